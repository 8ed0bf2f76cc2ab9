// Printing's page layout: calibration, the sheet, the print bounds, the
// preview's scale, free pages, tiles, rulers and alignment crosses.

#include "exchange/PrintLayout.h"
#include "export_samples.h"

#include <gtest/gtest.h>

using namespace samples;

namespace {

constexpr double kMmPerInch = 25.4;

// A document whose shapes span (x0, y0) to (x1, y1): two diagonal lines.
std::unique_ptr<TShapeList> drawing(float x0, float y0, float x1, float y1) {
    auto doc = emptyDocument();
    addLine(*doc, {x0, y0}, {x1, y1});
    addLine(*doc, {x0, y1}, {x1, y0});
    return doc;
}

// A layout over the document's print bounds with 1 preview pixel per
// millimetre (FDPI 25.4): offsets then read as millimetres.
TPrintLayout layoutFor(TShapeList& doc, TPageSetup setup = {}) {
    TPrintLayout l;
    l.FPageSetup = setup;
    l.FBoundary = *printBounds(doc);
    l.setDpi(float(kMmPerInch), doc);
    return l;
}

TPageSetup a4Portrait() {
    TPageSetup s;
    s.FPageWidth = 210;
    s.FPageHeight = 297;
    return s;
}

void expectNear(TPointF a, TPointF b, float tol, const char* what = "") {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
}

} // namespace

TEST(PrintLayout, CalibrationRatio) {
    struct Case {
        TPointF printed;
        bool portrait;
        TPointF ratio;
    };
    const Case cases[] = {
        {{100, 100}, true, {1, 1}},
        {{100, 100}, false, {1, 1}},
        // The horizontal ruler printed 98 mm: a portrait page is printed
        // 100 / 98 wider, a landscape page 100 / 98 taller.
        {{98, 100}, true, {100.0f / 98, 1}},
        {{98, 100}, false, {1, 100.0f / 98}},
        {{100, 102}, true, {1, 100.0f / 102}},
        {{100, 102}, false, {100.0f / 102, 1}},
        // Outside the options' range 50..150: limited to it.
        {{40, 200}, true, {100.0f / 50, 100.0f / 150}},
        // Not a usable length: no correction.
        {{0, -3}, true, {1, 1}},
        {{std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()},
         true,
         {1, 1}},
    };
    for (const Case& c : cases) {
        const TPointF r = calibrationRatio(c.printed, c.portrait);
        EXPECT_FLOAT_EQ(r.x, c.ratio.x) << c.printed.x << " " << c.printed.y << " " << c.portrait;
        EXPECT_FLOAT_EQ(r.y, c.ratio.y) << c.printed.x << " " << c.printed.y << " " << c.portrait;
    }
}

TEST(PrintLayout, PageSetupFromTheDialog) {
    // Margins truncated to whole millimetres; the sheet as given.
    TPageSetup s = TPageSetup::fromDialog(15.9, 10.2, 7.99, 0.5, 215.9, 279.4);
    EXPECT_EQ(s.FMarginLeft, 15);
    EXPECT_EQ(s.FMarginTop, 10);
    EXPECT_EQ(s.FMarginRight, 7);
    EXPECT_EQ(s.FMarginBottom, 0);
    EXPECT_FLOAT_EQ(s.FPageWidth, 215.9f);
    EXPECT_FLOAT_EQ(s.FPageHeight, 279.4f);
    EXPECT_TRUE(s.isPortrait());
    expectNear(s.printableSize(), {215.9f - 22, 279.4f - 10}, 1e-4f);

    // Margins wider than the sheet and values that are no lengths still
    // leave a print area.
    s = TPageSetup::fromDialog(150, -4, 150, std::nan(""), 210, 297);
    EXPECT_GE(s.printableSize().x, 1.0f);
    EXPECT_GE(s.printableSize().y, 1.0f);
    EXPECT_EQ(s.FMarginTop, 0);
    EXPECT_EQ(s.FMarginBottom, 0);
    s = TPageSetup::fromDialog(0, 0, 0, 0, 0, std::nan(""));
    EXPECT_GE(s.FPageWidth, 1.0f);
    EXPECT_GE(s.FPageHeight, 1.0f);
}

TEST(PrintLayout, PaperSizes) {
    expectNear(*paperSizeMm("A4"), {210, 297}, 0.01f);
    expectNear(*paperSizeMm("a3"), {297, 420}, 0.01f);
    expectNear(*paperSizeMm("Letter"), {215.9f, 279.4f}, 0.05f);
    EXPECT_FALSE(paperSizeMm("A5").has_value());
    EXPECT_FALSE(paperSizeMm("").has_value());
}

TEST(PrintLayout, PrintBoundsAreTheShapesWidenedFiveAndTenMillimetres) {
    auto doc = drawing(10, 20, 110, 60);
    const std::optional<TRectF> b = printBounds(*doc);
    ASSERT_TRUE(b.has_value());
    EXPECT_EQ(*b, TRectF(5, 15, 120, 70));
    EXPECT_FALSE(printBounds(*emptyDocument()).has_value());
}

TEST(PrintLayout, PreviewShowsTheLargerOfDrawingAndSheet) {
    struct Case {
        float w, h;    // drawing
        double cw, ch; // canvas
    };
    const Case cases[] = {{400, 300, 800, 500},
                          {50, 40, 800, 500},
                          {1000, 100, 600, 900},
                          {100, 900, 1200, 300},
                          {297, 210, 297, 210}};
    for (const Case& c : cases) {
        auto doc = drawing(0, 0, c.w, c.h);
        TPrintLayout l;
        l.FBoundary = *printBounds(*doc);
        l.layoutFor(c.cw, c.ch, *doc);
        const double s = l.previewScale();
        const double w = std::max(double(l.FBoundary.width()), 297.0);
        const double h = std::max(double(l.FBoundary.height()), 210.0);
        // Fits the canvas and fills it in one direction.
        EXPECT_LE(w * s, c.cw * (1 + 1e-6));
        EXPECT_LE(h * s, c.ch * (1 + 1e-6));
        EXPECT_NEAR(std::max(w * s / c.cw, h * s / c.ch), 1.0, 1e-6);
        EXPECT_NEAR(l.FDPI, s * kMmPerInch, 1e-3);
        // One page's print area: the sheet inside the margins.
        EXPECT_EQ(l.FPrintAreaRect.topLeft(), (TPointF{0, 0}));
        EXPECT_NEAR(l.FPrintAreaRect.width(), 267 * s, 1e-3);
        EXPECT_NEAR(l.FPrintAreaRect.height(), 180 * s, 1e-3);
    }
}

TEST(PrintLayout, PrintAreaShrinksByTheCalibration) {
    auto doc = drawing(0, 0, 100, 100);
    TPrintLayout l = layoutFor(*doc);
    l.FCalibrationRatio = {1.25f, 0.8f};
    l.updatePrintAreaRect();
    expectNear(l.printAreaSizeMm(), {267 / 1.25f, 180 / 0.8f}, 1e-3f);
    EXPECT_NEAR(l.FPrintAreaRect.width(), 267 / 1.25f, 1e-3);
    EXPECT_NEAR(l.FPrintAreaRect.height(), 180 / 0.8f, 1e-3);
}

TEST(PrintLayout, OffsetsArePreviewPixelsFromTheBoundsCorner) {
    auto doc = drawing(10, 20, 110, 60);
    TPrintLayout l = layoutFor(*doc);
    doc->FPrintOffset[0] = {30, 40};
    expectNear(l.getOffsetRealPt(*doc, 0), {5 + 30, 15 + 40}, 1e-4f);
    // Two pixels per millimetre: half as far.
    l.FDPI = float(2 * kMmPerInch);
    expectNear(l.getOffsetRealPt(*doc, 0), {5 + 15, 15 + 20}, 1e-4f);
    const TRectF a = l.pageAreaMm(*doc, 0);
    expectNear(a.topLeft(), {20, 35}, 1e-4f);
    expectNear(a.bottomRight(), {20 + 267, 35 + 180}, 1e-3f);
}

TEST(PrintLayout, ANewScaleKeepsEveryPageOnItsPlaceOfTheDrawing) {
    auto doc = drawing(0, 0, 600, 400);
    TPrintLayout l;
    l.FBoundary = *printBounds(*doc);
    l.layoutFor(900, 600, *doc);
    l.addPage(*doc);
    l.addPage(*doc);
    doc->FPrintOffset[1] = {37.5f, 12.25f};
    std::vector<TPointF> before;
    for (int i = 0; i < doc->printPageCount(); ++i)
        before.push_back(l.getOffsetRealPt(*doc, i));
    for (const auto& [w, h] : {std::pair{400.0, 300.0}, {1700.0, 1200.0}, {900.0, 600.0}}) {
        // Free pages: nothing moves on the drawing.
        EXPECT_FALSE(l.layoutFor(w, h, *doc));
        for (int i = 0; i < doc->printPageCount(); ++i)
            expectNear(l.getOffsetRealPt(*doc, i), before[size_t(i)], 1e-3f);
    }
    // Offsets in other pixels, the same places.
    const TPointF o1 = doc->FPrintOffset[1];
    EXPECT_TRUE(l.setDpi(l.FDPI * 2, *doc));
    expectNear(doc->FPrintOffset[1], o1 * 2.0f, 1e-3f);
    EXPECT_FALSE(l.setDpi(l.FDPI, *doc));
}

TEST(PrintLayout, PagePlusFillsARowThenStartsTheNext) {
    // A drawing between one and two print areas (267 mm) wide.
    auto doc = drawing(0, 0, 450, 100);
    TPrintLayout l = layoutFor(*doc);
    const float w = l.FPrintAreaRect.width(), h = l.FPrintAreaRect.height();
    l.addPage(*doc);
    l.addPage(*doc);
    l.addPage(*doc);
    ASSERT_EQ(doc->printPageCount(), 4);
    expectNear(doc->FPrintOffset[1], {w, 0}, 1e-3f);
    // The third page would start at -5 + 534 mm, beyond the bounds' right
    // edge at 460: it starts a new row under the first.
    expectNear(doc->FPrintOffset[2], {0, h}, 1e-3f);
    expectNear(doc->FPrintOffset[3], {w, h}, 1e-3f);
    for (int i = 1; i < 4; ++i) {
        EXPECT_TRUE(doc->FPrintTarget[size_t(i)]);
        EXPECT_EQ(doc->FPrintScalePos[size_t(i)], rpBottomRight);
    }
    // The new row follows the first page's x.
    doc->FPrintOffset[0] = {-20, 0};
    doc->FPrintOffset[3] = {2 * w, 3 * h};
    l.addPage(*doc);
    expectNear(doc->FPrintOffset[4], {-20, 4 * h}, 1e-3f);
}

TEST(PrintLayout, PageMinusKeepsOnePageAndSomeRulers) {
    auto doc = drawing(0, 0, 100, 100);
    TPrintLayout l = layoutFor(*doc);
    EXPECT_FALSE(l.removeLastPage(*doc));
    EXPECT_EQ(doc->printPageCount(), 1);
    l.addPage(*doc);
    l.addPage(*doc);
    doc->FPrintScalePos = {rpNone, rpNone, rpTopLeft};
    EXPECT_TRUE(l.removeLastPage(*doc));
    // No page shows rulers any more: the last one gets them.
    EXPECT_EQ(doc->FPrintScalePos, (std::vector<int>{rpNone, rpBottomRight}));
    doc->FPrintScalePos = {rpTopRight, rpBottomLeft};
    EXPECT_TRUE(l.removeLastPage(*doc));
    EXPECT_EQ(doc->FPrintScalePos, (std::vector<int>{rpTopRight}));
    EXPECT_EQ(doc->FPrintTarget.size(), 1u);
    EXPECT_EQ(doc->FPrintOffset.size(), 1u);
}

TEST(PrintLayout, ClicksCycleTheRulerPosition) {
    auto doc = drawing(0, 0, 100, 100);
    TPrintLayout l = layoutFor(*doc);
    // The only page with rulers never loses them: 3 goes back to 0.
    std::vector<int> seen;
    for (int k = 0; k < 6; ++k) {
        l.cycleRulerPosition(*doc, 0);
        seen.push_back(doc->FPrintScalePos[0]);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 0, 1, 2}));
    // With another page showing rulers the cycle passes through "none".
    l.addPage(*doc);
    doc->FPrintScalePos = {rpTopRight, rpBottomRight};
    l.cycleRulerPosition(*doc, 0);
    EXPECT_EQ(doc->FPrintScalePos[0], rpNone);
    l.cycleRulerPosition(*doc, 0);
    EXPECT_EQ(doc->FPrintScalePos[0], rpBottomRight);
    // Now page 1 is not the only one either.
    doc->FPrintScalePos = {rpNone, rpTopRight};
    l.cycleRulerPosition(*doc, 1);
    EXPECT_EQ(doc->FPrintScalePos[1], rpBottomRight);
    EXPECT_FALSE(l.cycleRulerPosition(*doc, 2));
    EXPECT_FALSE(l.cycleRulerPosition(*doc, -1));
}

TEST(PrintLayout, RightClickTogglesAndTheLastPageUnderTheMouseWins) {
    auto doc = drawing(0, 0, 100, 100);
    TPrintLayout l = layoutFor(*doc);
    l.addPage(*doc);
    // Page 1 overlaps page 0 by half.
    const float w = l.FPrintAreaRect.width();
    doc->FPrintOffset[1] = {w / 2, 0};
    EXPECT_EQ(l.pageAt(*doc, {w / 4, 10}), 0);
    EXPECT_EQ(l.pageAt(*doc, {w * 3 / 4, 10}), 1);
    EXPECT_EQ(l.pageAt(*doc, {w * 1.25f, 10}), 1);
    EXPECT_EQ(l.pageAt(*doc, {w * 2, 10}), -1);
    EXPECT_EQ(l.pageAt(*doc, {10, -1}), -1);
    EXPECT_TRUE(l.toggleTarget(*doc, 1));
    EXPECT_FALSE(doc->FPrintTarget[1]);
    EXPECT_TRUE(l.toggleTarget(*doc, 1));
    EXPECT_TRUE(doc->FPrintTarget[1]);
    EXPECT_FALSE(l.toggleTarget(*doc, 5));
}

TEST(PrintLayout, TwoColumnTilesOverlapByTheOverlapLength) {
    auto doc = drawing(0, 0, 600, 500);
    TPrintLayout l;
    l.FBoundary = *printBounds(*doc);
    l.layoutFor(1000, 800, *doc);
    l.FTiles = {true, 2, 10.0f};
    for (int i = 0; i < 5; ++i)
        l.addPage(*doc);
    const double s = l.previewScale();
    const TRectF p0 = l.pageRectPx(*doc, 0);
    for (int i = 1; i < 6; ++i) {
        const auto [col, row] = l.getTileColRow(i);
        EXPECT_EQ(col, i % 2);
        EXPECT_EQ(row, i / 2);
        const TRectF p = l.pageRectPx(*doc, i);
        // Each column starts 10 mm (at preview scale) left of the right edge
        // of the column before; each row 10 mm above the bottom of the row
        // before.
        EXPECT_NEAR(p.left, p0.left + col * (p0.width() - 10 * s), 1e-3) << i;
        EXPECT_NEAR(p.top, p0.top + row * (p0.height() - 10 * s), 1e-3) << i;
    }
    EXPECT_NEAR(l.pageRectPx(*doc, 1).left, p0.right - 10 * s, 1e-3);
    // In millimetres: neighbours share exactly 10 mm.
    EXPECT_NEAR(l.pageAreaMm(*doc, 0).right - l.pageAreaMm(*doc, 1).left, 10, 1e-3);
    EXPECT_NEAR(l.pageAreaMm(*doc, 0).bottom - l.pageAreaMm(*doc, 2).top, 10, 1e-3);

    // Dragging the first page takes the grid along.
    l.movePage(*doc, 0, {30, 20});
    EXPECT_NEAR(l.pageRectPx(*doc, 3).left, 30 + (p0.width() - 10 * s), 1e-3);
    EXPECT_NEAR(l.pageRectPx(*doc, 3).top, 20 + (p0.height() - 10 * s), 1e-3);
    // Without tile printing the pages stay where they are.
    l.FTiles.FTilePrint = false;
    const TPointF third = doc->FPrintOffset[3];
    l.movePage(*doc, 0, {0, 0});
    EXPECT_EQ(doc->FPrintOffset[3], third);
    EXPECT_FALSE(l.resetTile(*doc));
}

TEST(PrintLayout, TilesCoverADrawingLargerThanASheet) {
    struct Case {
        float w, h; // drawing, mm
        TPageSetup sheet;
        float overlap;
        int columns, rows; // from the rules: ceil((bounds - area) / (area - overlap)) + 1
    };
    TPageSetup a4p = a4Portrait();
    TPageSetup a4l;
    const Case cases[] = {
        // Bounds 415 x 315; A4 portrait prints 180 x 267.
        {400, 300, a4p, 10, 3, 2},
        // A drawing that fits one sheet's print area exactly.
        {165, 252, a4p, 10, 1, 1},
        {166, 252, a4p, 10, 2, 1},
        // A4 landscape prints 267 x 180: 415 needs 2 columns, 315 two rows.
        {400, 300, a4l, 10, 2, 2},
        {400, 300, a4l, 0, 2, 2},
        // 1000 x 700 on landscape with 20 mm overlap: (1015-267)/247 -> 4+1,
        // (715-180)/160 -> 4+1.
        {1000, 700, a4l, 20, 5, 5},
    };
    for (const Case& c : cases) {
        auto doc = drawing(0, 0, c.w, c.h);
        TPrintLayout l = layoutFor(*doc, c.sheet);
        l.FTiles.FOverlap = c.overlap;
        const auto [cols, rows] = l.tilesToCover();
        EXPECT_EQ(cols, c.columns) << c.w << "x" << c.h;
        EXPECT_EQ(rows, c.rows) << c.w << "x" << c.h;
        ASSERT_TRUE(l.coverWithTiles(*doc));
        ASSERT_EQ(doc->printPageCount(), cols * rows);
        EXPECT_TRUE(l.FTiles.FTilePrint);
        EXPECT_EQ(l.getNumTileX(), cols);
        // The last tile reaches the bounds' far corner; one column or row
        // fewer would not.
        const TRectF last = l.pageAreaMm(*doc, cols * rows - 1);
        EXPECT_GE(last.right, l.FBoundary.right - 1e-3);
        EXPECT_GE(last.bottom, l.FBoundary.bottom - 1e-3);
        const TPointF area = l.printAreaSizeMm();
        if (cols > 1) {
            EXPECT_LT(l.FBoundary.left + (cols - 2) * (area.x - c.overlap) + area.x,
                      l.FBoundary.right);
        }
        if (rows > 1) {
            EXPECT_LT(l.FBoundary.top + (rows - 2) * (area.y - c.overlap) + area.y,
                      l.FBoundary.bottom);
        }
        expectNear(l.getOffsetRealPt(*doc, 0), l.FBoundary.topLeft(), 1e-4f);
        for (int i = 0; i < doc->printPageCount(); ++i) {
            EXPECT_TRUE(doc->FPrintTarget[size_t(i)]);
            EXPECT_EQ(doc->FPrintScalePos[size_t(i)], rpBottomRight);
        }
    }
}

TEST(PrintLayout, AGridOfTooManyPagesIsRefused) {
    auto doc = drawing(0, 0, 60000, 60000);
    TPrintLayout l = layoutFor(*doc);
    const std::vector<TPointF> before = doc->FPrintOffset;
    EXPECT_FALSE(l.coverWithTiles(*doc));
    EXPECT_EQ(doc->FPrintOffset, before);
    EXPECT_FALSE(l.FTiles.FTilePrint);
}

TEST(PrintLayout, RulersAtEachCorner) {
    const TRectF a(20, 30, 220, 190);
    struct Case {
        int pos;
        TPointF corner; // outside by 5 mm
        float dx, dy;   // towards the page
    };
    const Case cases[] = {{rpBottomRight, {225, 195}, -1, -1},
                          {rpBottomLeft, {15, 195}, 1, -1},
                          {rpTopLeft, {15, 25}, 1, 1},
                          {rpTopRight, {225, 25}, -1, 1}};
    for (const Case& c : cases) {
        for (const bool inside : {false, true}) {
            const std::vector<TSegmentF> s = rulerSegments(a, c.pos, inside);
            ASSERT_EQ(s.size(), 24u);
            const TPointF corner =
                inside ? TPointF{c.corner.x + 5 * c.dx, c.corner.y + 5 * c.dy} : c.corner;
            EXPECT_EQ(s[0].a, corner);
            EXPECT_EQ(s[0].b, (TPointF{corner.x + 100 * c.dx, corner.y}));
            EXPECT_EQ(s[1].a, corner);
            EXPECT_EQ(s[1].b, (TPointF{corner.x, corner.y + 100 * c.dy}));
            for (int k = 0; k <= 10; ++k) {
                const float len = (k == 0 || k == 5 || k == 10) ? 4 : 2;
                const TSegmentF& h = s[size_t(2 + k)];
                EXPECT_EQ(h.a, (TPointF{corner.x + 10 * k * c.dx, corner.y}));
                EXPECT_EQ(h.b, (TPointF{h.a.x, corner.y + len * c.dy}));
                const TSegmentF& v = s[size_t(13 + k)];
                EXPECT_EQ(v.a, (TPointF{corner.x, corner.y + 10 * k * c.dy}));
                EXPECT_EQ(v.b, (TPointF{corner.x + len * c.dx, v.a.y}));
            }
        }
    }
    EXPECT_TRUE(rulerSegments(a, rpNone, false).empty());
    EXPECT_TRUE(rulerSegments(a, 7, false).empty());
    EXPECT_TRUE(rulerSegments(a, -1, true).empty());
}

TEST(PrintLayout, TileCrossesSitHalfTheOverlapInside) {
    const TRectF a(0, 0, 180, 267);
    for (const auto& [overlap, r] :
         {std::pair{0.0f, 8.0f}, {4.0f, 8.0f}, {10.0f, 10.0f}, {16.0f, 16.0f}, {20.0f, 16.0f}}) {
        const std::vector<TSegmentF> s = tileCrossSegments(a, overlap);
        ASSERT_EQ(s.size(), 8u);
        const float h = overlap / 2;
        // Top-left: horizontal at y = h around x = 0, vertical at x = h around y = 0.
        EXPECT_EQ(s[0].a, (TPointF{-r, h}));
        EXPECT_EQ(s[0].b, (TPointF{r, h}));
        EXPECT_EQ(s[1].a, (TPointF{h, -r}));
        EXPECT_EQ(s[1].b, (TPointF{h, r}));
        // Bottom-right.
        EXPECT_EQ(s[4].a, (TPointF{180 - r, 267 - h}));
        EXPECT_EQ(s[5].a, (TPointF{180 - h, 267 - r}));
        EXPECT_EQ(s[5].b, (TPointF{180 - h, 267 + r}));
    }
}

TEST(PrintLayout, CrossesOfNeighbouringTilesMeet) {
    auto doc = drawing(0, 0, 700, 500);
    TPrintLayout l = layoutFor(*doc, a4Portrait());
    l.FTiles.FOverlap = 12;
    l.FCalibrationRatio = {1.03f, 0.98f};
    l.updatePrintAreaRect();
    ASSERT_TRUE(l.coverWithTiles(*doc));
    const int n = l.getNumTileX();
    ASSERT_GE(n, 2);
    ASSERT_GE(doc->printPageCount(), n + 1);
    auto cross = [&](int page, int corner) {
        // The crossing point of a corner's two strokes.
        const auto s = tileCrossSegments(l.pageAreaMm(*doc, page), l.effectiveOverlapMm());
        return TPointF{s[size_t(2 * corner + 1)].a.x, s[size_t(2 * corner)].a.y};
    };
    // Right corners of tile 0 = left corners of tile 1; bottom corners of
    // tile 0 = top corners of the tile below.
    expectNear(cross(0, 1), cross(1, 0), 1e-3f, "top right / top left");
    expectNear(cross(0, 2), cross(1, 3), 1e-3f, "bottom right / bottom left");
    expectNear(cross(0, 3), cross(n, 0), 1e-3f, "bottom left / top left");
    expectNear(cross(0, 2), cross(n, 1), 1e-3f, "bottom right / top right");
}
