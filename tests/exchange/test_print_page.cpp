// Printed pages painted onto images of known resolution: true size and
// calibration, what printing leaves out (ignored line types, unselected
// shapes with "selected only"), holes as dots, white margins, rulers, colour,
// and the preview's and canvas's page pictures.

#include "base/Error.h"
#include "exchange/PrintPage.h"
#include "export_samples.h"

#include <QPainter>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace samples;

namespace {

struct Fixture {
    TPalletList pallets = lightPallets();
    TPrintPaintContext ctx;
    std::unique_ptr<TShapeList> doc = emptyDocument();
    TPrintLayout layout;

    Fixture() {
        ctx.colourView.setColorMode(false, pallets);
        ctx.base.pallets = &pallets;
    }
    // Lays out over the document's shapes, one preview pixel per millimetre.
    void lay() {
        layout.FBoundary = *printBounds(*doc);
        layout.setDpi(25.4f, *doc);
    }
    QImage page(int index = 0, const TPrintOptions& opt = {}, double dpi = 100) const {
        const TPageSetup& ps = layout.FPageSetup;
        QImage img(int(std::ceil(ps.FPageWidth * dpi / 25.4)),
                   int(std::ceil(ps.FPageHeight * dpi / 25.4)), QImage::Format_RGB32);
        img.fill(Qt::gray); // the page paints its own white
        QPainter p(&img);
        paintPrintPage(p, *doc, layout, index, dpi, dpi, opt, ctx);
        p.end();
        return img;
    }
};

bool dark(const QImage& img, double xMm, double yMm, double dpi = 100) {
    const int x = int(xMm * dpi / 25.4), y = int(yMm * dpi / 25.4);
    if (x < 0 || y < 0 || x >= img.width() || y >= img.height())
        return false;
    return qGray(img.pixel(x, y)) < 160;
}

// Dark pixels inside a rectangle of paper millimetres.
int darkCount(const QImage& img, double x0, double y0, double x1, double y1, double dpi = 100) {
    int n = 0;
    for (int y = int(y0 * dpi / 25.4); y <= int(y1 * dpi / 25.4) && y < img.height(); ++y)
        for (int x = int(x0 * dpi / 25.4); x <= int(x1 * dpi / 25.4) && x < img.width(); ++x)
            if (x >= 0 && y >= 0 && qGray(img.pixel(x, y)) < 160)
                ++n;
    return n;
}

// First and last dark column on the row at yMm.
std::pair<int, int> darkSpan(const QImage& img, double yMm, double dpi) {
    const int y = int(std::lround(yMm * dpi / 25.4));
    int best = -1, first = -1, last = -1;
    for (int yy = y - 2; yy <= y + 2; ++yy) {
        int f = -1, l = -1, count = 0;
        for (int x = 0; x < img.width(); ++x) {
            if (qGray(img.pixel(x, yy)) < 128) {
                if (f < 0)
                    f = x;
                l = x;
                ++count;
            }
        }
        if (count > best) {
            best = count;
            first = f;
            last = l;
        }
    }
    return {first, last};
}

} // namespace

TEST(PrintPage, ALineIsPrintedAtTrueSizeAndCalibrated) {
    for (const double dpi : {100.0, 200.0}) {
        for (const TPointF ratio : {TPointF{1, 1}, TPointF{1.05f, 1}, TPointF{0.96f, 1.1f}}) {
            Fixture f;
            addLine(*f.doc, {10, 20}, {110, 20});
            f.lay();
            f.layout.FCalibrationRatio = ratio;
            f.layout.updatePrintAreaRect();
            const QImage img = f.page(0, {}, dpi);
            // The bounds start 5 mm before the line; the page at the 15 mm
            // margins: the line starts 20 mm in, on a row 15 + 5 x ratio
            // down, and is 100 x ratio long.
            const auto [first, last] = darkSpan(img, 15 + 5 * ratio.y, dpi);
            const double pxPerMm = dpi / 25.4;
            EXPECT_NEAR(last - first + 1, 100 * ratio.x * pxPerMm, 1.5) << dpi << " " << ratio.x;
            EXPECT_NEAR(first, (15 + 5 * ratio.x) * pxPerMm, 1.5) << dpi << " " << ratio.x;
        }
    }
}

TEST(PrintPage, PaintsWhatTheRenderersPrintingModePaints) {
    Fixture f;
    f.doc = walletDocument();
    for (const auto& s : *f.doc)
        s->FSelected = false;
    f.doc->FPrintScalePos[0] = rpNone;
    f.lay();
    TPrintOptions opt;
    opt.FLineFactor = 1.5f;
    const double dpi = kReferencePrintDpi;
    const QImage page = f.page(0, opt, dpi);

    QImage direct(page.size(), QImage::Format_RGB32);
    direct.fill(Qt::gray);
    TViewTransform view = f.ctx.colourView;
    const TViewTransform pv = pageView(*f.doc, f.layout, 0, dpi, dpi);
    view.FScale = pv.FScale;
    view.FOffset = pv.FOffset;
    view.FShowGrid = false;
    TRenderSettings settings = f.ctx.base;
    settings.print.isPrinting = true;
    settings.printLineFactor = 1.5f;
    settings.showScaleBar = false;
    QPainter p(&direct);
    paintCanvas(p, direct.size(), *f.doc, view, settings);
    p.end();
    EXPECT_GT(darkCount(page, 0, 0, 297, 210, dpi), 1000);
    EXPECT_TRUE(page == direct);
}

TEST(PrintPage, LineTypesIgnoredAtPrintingAreLeftOut) {
    Fixture f;
    f.pallets[1].FIgnoreInPrinting = true;
    addLine(*f.doc, {10, 20}, {110, 20}, 1);
    addLine(*f.doc, {10, 40}, {110, 40}, 2);
    f.lay();
    const QImage img = f.page();
    EXPECT_FALSE(dark(img, 70, 20));
    EXPECT_TRUE(dark(img, 70, 40));

    // The preview shows them while "Show shapes to be ignored at printing"
    // is checked.
    f.layout.layoutFor(600, 400, *f.doc);
    const double s = f.layout.previewScale();
    auto previewDark = [&](const QImage& img, TPointF mm) {
        const TPointF px{float((mm.x - f.layout.FBoundary.left) * s),
                         float((mm.y - f.layout.FBoundary.top) * s)};
        return qGray(img.pixel(int(px.x), int(px.y))) < 160;
    };
    TPrintOptions opt;
    opt.FShowIgnored = true;
    QImage preview = renderPreviewDrawing(QSize(600, 400), *f.doc, f.layout, opt, f.ctx);
    EXPECT_TRUE(previewDark(preview, {70, 20}));
    EXPECT_TRUE(previewDark(preview, {70, 40}));
    opt.FShowIgnored = false;
    preview = renderPreviewDrawing(QSize(600, 400), *f.doc, f.layout, opt, f.ctx);
    EXPECT_FALSE(previewDark(preview, {70, 20}));
    EXPECT_TRUE(previewDark(preview, {70, 40}));
}

TEST(PrintPage, SelectedShapesOnly) {
    Fixture f;
    addLine(*f.doc, {10, 20}, {110, 20});
    addLine(*f.doc, {10, 40}, {110, 40}).FSelected = true;
    f.lay();
    TPrintOptions opt;
    QImage img = f.page(0, opt);
    EXPECT_TRUE(dark(img, 70, 20));
    EXPECT_TRUE(dark(img, 70, 40));
    opt.FSelectedOnly = true;
    img = f.page(0, opt);
    EXPECT_FALSE(dark(img, 70, 20));
    EXPECT_TRUE(dark(img, 70, 40));
}

TEST(PrintPage, HolesAsDots) {
    Fixture f;
    // A diamond hole reaching 1.1 mm from its centre, turned by 45 degrees.
    addHole(*f.doc, {20, 20});
    addLine(*f.doc, {0, 0}, {1, 0});
    f.lay();
    const double dpi = 600;
    // The hole's centre on paper: 15 + (20 - (-5)) = 40 mm.
    TPrintOptions opt;
    QImage img = f.page(0, opt, dpi);
    const int outline = darkCount(img, 40 - 1.3, 40 - 1.3, 40 + 1.3, 40 + 1.3, dpi) -
                        darkCount(img, 40 - 0.5, 40 - 0.5, 40 + 0.5, 40 + 0.5, dpi);
    EXPECT_GT(outline, 10);
    opt.FHolesAsDots = true;
    img = f.page(0, opt, dpi);
    // A circle of 0.25 mm radius: nothing beyond 0.5 mm from the centre.
    EXPECT_GT(darkCount(img, 40 - 0.5, 40 - 0.5, 40 + 0.5, 40 + 0.5, dpi), 5);
    EXPECT_EQ(darkCount(img, 40 - 1.3, 40 - 1.3, 40 + 1.3, 40 + 1.3, dpi) -
                  darkCount(img, 40 - 0.5, 40 - 0.5, 40 + 0.5, 40 + 0.5, dpi),
              0);
}

TEST(PrintPage, MarginsAreWhiteWithTilesOrWhenAskedTo) {
    Fixture f;
    // A page placed 30 mm into a drawing: the line at y = 40 starts in its
    // left margin.
    addLine(*f.doc, {0, 40}, {200, 40});
    addLine(*f.doc, {0, 0}, {0, 1});
    f.lay();
    f.doc->FPrintOffset[0] = {30, 0}; // mm at one pixel per mm
    // The line at y = 40 prints on the row 15 + 45 = 60 mm; the page's print
    // area starts at doc x = 25, so x = 0..25 fall into the left margin.
    struct Case {
        bool tiles, intoMargin, marginPrinted;
    };
    for (const Case c : {Case{false, true, true}, Case{false, false, false},
                         Case{true, true, false}, Case{true, false, false}}) {
        f.layout.FTiles.FTilePrint = c.tiles;
        TPrintOptions opt;
        opt.FPrintIntoMargin = c.intoMargin;
        const QImage img = f.page(0, opt);
        EXPECT_EQ(dark(img, 7, 60), c.marginPrinted) << c.tiles << c.intoMargin;
        EXPECT_TRUE(dark(img, 100, 60)) << c.tiles << c.intoMargin;
    }
}

TEST(PrintPage, RulersAtTheirPosition) {
    Fixture f;
    addLine(*f.doc, {0, 0}, {1, 1});
    f.lay();
    // A4 landscape: the print area ends at 15 + 267 = 282 and 15 + 180 = 195 mm.
    struct Case {
        int pos;
        bool inside;
        TPointF corner; // on paper
        float dx, dy;
    };
    const Case cases[] = {{rpBottomRight, false, {287, 200}, -1, -1},
                          {rpBottomRight, true, {282, 195}, -1, -1},
                          {rpTopLeft, false, {10, 10}, 1, 1},
                          {rpTopRight, true, {282, 15}, -1, 1},
                          {rpBottomLeft, false, {10, 200}, 1, -1}};
    for (const Case& c : cases) {
        f.doc->FPrintScalePos[0] = c.pos;
        TPrintOptions opt;
        opt.FRulerInside = c.inside;
        const QImage img = f.page(0, opt, 200);
        // Along both lines, and not beyond their 100 mm.
        for (const float d : {1.0f, 33.0f, 99.0f}) {
            EXPECT_TRUE(dark(img, c.corner.x + c.dx * d, c.corner.y, 200)) << c.pos << " " << d;
            EXPECT_TRUE(dark(img, c.corner.x, c.corner.y + c.dy * d, 200)) << c.pos << " " << d;
        }
        EXPECT_FALSE(dark(img, c.corner.x + c.dx * 101, c.corner.y, 200)) << c.pos;
        EXPECT_FALSE(dark(img, c.corner.x, c.corner.y + c.dy * 101, 200)) << c.pos;
        // The long tick at 50 mm points into the page, 4 mm long.
        EXPECT_TRUE(dark(img, c.corner.x + c.dx * 50, c.corner.y + c.dy * 3.5f, 200)) << c.pos;
        EXPECT_FALSE(dark(img, c.corner.x + c.dx * 50, c.corner.y - c.dy * 1.0f, 200)) << c.pos;
    }
    f.doc->FPrintScalePos[0] = rpNone;
    const QImage img = f.page(0, {}, 200);
    EXPECT_EQ(darkCount(img, 150, 100, 297, 210, 200), 0);
}

TEST(PrintPage, TileCrossesAreRed) {
    Fixture f;
    addLine(*f.doc, {0, 0}, {1, 1});
    f.lay();
    f.layout.FTiles.FTilePrint = true;
    f.doc->FPrintScalePos[0] = rpNone;
    const QImage img = f.page(0, {}, 200);
    // Top-left crossing: 5 mm inside the print area's corner (15, 15).
    const QColor c = img.pixelColor(int(20 * 200 / 25.4), int(20 * 200 / 25.4));
    EXPECT_GT(c.red(), 200);
    EXPECT_LT(c.green(), 80);
    EXPECT_LT(c.blue(), 80);
}

TEST(PrintPage, ColourPrintingUsesTheLineTypeColourOnPaper) {
    Fixture f;
    addLine(*f.doc, {10, 20}, {110, 20}, 1); // dark green on white
    f.lay();
    TPrintOptions opt;
    opt.FLineFactor = 3;
    const int y = int(20 * 200 / 25.4), x = int(70 * 200 / 25.4);
    QColor c = f.page(0, opt, 200).pixelColor(x, y);
    EXPECT_EQ(c, QColor(0, 0, 0));
    opt.FColorPrint = true;
    c = f.page(0, opt, 200).pixelColor(x, y);
    EXPECT_EQ(c, QColor::fromRgba(f.pallets[1].FColor_WhiteMode));
}

TEST(PrintPage, SkippedPagesAreNotPrinted) {
    Fixture f;
    addLine(*f.doc, {0, 0}, {600, 0});
    f.lay();
    f.layout.addPage(*f.doc);
    f.layout.addPage(*f.doc);
    f.doc->FPrintTarget[1] = false;
    EXPECT_EQ(printedPages(*f.doc), (std::vector<int>{0, 2}));
    const QByteArray pdf = printToPdf(*f.doc, f.layout, {}, f.ctx);
    ASSERT_TRUE(pdf.startsWith("%PDF-"));
    // Page objects (not the page tree).
    EXPECT_EQ(
        QString::fromLatin1(pdf).count(QRegularExpression(QStringLiteral("/Type\\s*/Page\\b"))), 2);

    for (int i = 0; i < 3; ++i)
        f.doc->FPrintTarget[size_t(i)] = false;
    EXPECT_TRUE(printedPages(*f.doc).empty());
    try {
        printToPdf(*f.doc, f.layout, {}, f.ctx);
        ADD_FAILURE() << "printed without pages";
    } catch (const TPelmoraError& e) {
        EXPECT_EQ(e.key(), QStringLiteral("NoPageToPrint"));
    }
}

TEST(PrintPage, PreviewPagesAreBlueWhenPrintedAndRedWhenSkipped) {
    Fixture f;
    addLine(*f.doc, {0, 0}, {600, 300});
    f.layout.FBoundary = *printBounds(*f.doc);
    f.layout.layoutFor(800, 500, *f.doc);
    f.layout.addPage(*f.doc);
    f.layout.toggleTarget(*f.doc, 1);
    QImage img(800, 500, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    paintPreviewPages(p, *f.doc, f.layout);
    p.end();
    // Inside each page, away from its number, mark and diagonal.
    auto probe = [&](int page) {
        const TRectF r = f.layout.pageRectPx(*f.doc, page);
        return img.pixelColor(int(r.left + r.width() * 0.8), int(r.top + r.height() * 0.15));
    };
    const QColor printed = probe(0), skipped = probe(1);
    EXPECT_GT(printed.blue(), printed.red() + 30);
    EXPECT_GT(skipped.red(), skipped.blue() + 30);
}

TEST(PrintPage, PageFramesOnTheCanvas) {
    Fixture f;
    addLine(*f.doc, {0, 0}, {100, 100});
    f.lay();
    TViewTransform view;
    view.FScale = {2, 2};
    view.FOffset = {50, 40};
    QImage img(900, 600, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    paintPageFrames(p, view, *f.doc, f.layout);
    p.end();
    // The left edge of the print area at document x = -5.
    const TPointF tl = view.worldToScreen(f.layout.pageAreaMm(*f.doc, 0).topLeft());
    int blue = 0;
    for (int y = int(tl.y) + 2; y < int(tl.y) + 300; ++y) {
        const QColor c = img.pixelColor(int(std::lround(tl.x)), y);
        if (c.blue() > 200 && c.red() < 150)
            ++blue;
    }
    // Dash-dot-dot: blue for much of the way, not all of it.
    EXPECT_GT(blue, 100);
    EXPECT_LT(blue, 298);
}
