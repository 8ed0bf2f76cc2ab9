// The renderer painted into small images: where strokes land, which shapes
// are drawn, in which colours, and the grid and ruler ticks.

#include "base/MultiLang.h"
#include "geometry/Intersections.h"
#include "model/ProjectFile.h"
#include "render/Renderer.h"
#include "test_render_support.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <thread>

using rendertest::lineIn;
using rendertest::pixel;

namespace {

constexpr QRgb kRed = 0xFFFF0000u;
constexpr int kRedPallet = 10; // red on both backgrounds

// A canvas with one document, the default palette, no grid and no scale bar,
// and the mouse out of sight.
struct Canvas {
    TShapeList doc;
    TPalletList pallets = createDefaultPallets();
    TViewTransform view;
    TRenderSettings settings;
    TToolOverlay overlay;

    explicit Canvas(bool dark = true) {
        view.setColorMode(dark, pallets);
        view.FShowGrid = false;
        view.FScale = {10, 10};
        view.FOffset = {5.0f, 7.5f};
        view.FLastMousePos = {-100, -100};
        settings.pallets = &pallets;
        settings.showScaleBar = false;
    }
    TPM_Path* add(TPM_PathPtr s, int layer = 0) { return doc[doc.add(std::move(s), layer)]; }
    QImage render(QSize size = {200, 120}) const {
        return renderCanvasImage(size, doc, view, settings, overlay);
    }
    QRgb background() const { return view.backgroundColor(settings.print.printing()); }
};

int countPixels(const QImage& img, QRgb color) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += pixel(img, x, y) == color;
    return n;
}

bool allPixels(const QImage& img, QRgb color) {
    return countPixels(img, color) == img.width() * img.height();
}

int channelNear(QRgb c, int red, int green, int blue, int tol = 2) {
    return std::abs(qRed(c) - red) <= tol && std::abs(qGreen(c) - green) <= tol &&
           std::abs(qBlue(c) - blue) <= tol;
}

// Columns whose pixel in the given row is brighter than the threshold.
std::set<int> litColumns(const QImage& img, int row, int threshold) {
    std::set<int> cols;
    for (int x = 0; x < img.width(); ++x)
        if (qRed(pixel(img, x, row)) > threshold)
            cols.insert(x);
    return cols;
}

// A paint device that paints nothing and notes the opacity of every drawing
// call, as a printer's or PDF writer's engine sees them.
class TOpacityRecorder : public QPaintDevice {
public:
    std::vector<double> drawnAt; // the opacity of each drawing call

    QPaintEngine* paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth:
            return 200;
        case PdmHeight:
            return 120;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        default:
            return QPaintDevice::metric(m);
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        explicit Engine(TOpacityRecorder& device)
            : QPaintEngine(QPaintEngine::AllFeatures), m_device(device) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        Type type() const override { return QPaintEngine::User; }
        void updateState(const QPaintEngineState& state) override {
            if (state.state() & QPaintEngine::DirtyOpacity)
                m_opacity = state.opacity();
        }
        void drawPath(const QPainterPath&) override { note(); }
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override { note(); }
        void drawRects(const QRectF*, int) override { note(); }
        void drawEllipse(const QRectF&) override { note(); }
        void drawLines(const QLineF*, int) override { note(); }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { note(); }
        void drawImage(const QRectF&, const QImage&, const QRectF&,
                       Qt::ImageConversionFlags) override {
            note();
        }
        void drawTextItem(const QPointF&, const QTextItem&) override { note(); }

    private:
        void note() { m_device.drawnAt.push_back(m_opacity); }
        TOpacityRecorder& m_device;
        double m_opacity = 1.0;
    };
    mutable Engine m_engine{*this};
};

} // namespace

TEST(Render, StrokeWidthFollowsScaleAndThickness) {
    EXPECT_FLOAT_EQ(strokeWidthPx(10, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(strokeWidthPx(100, 1.0f), 1.5f);
    EXPECT_FLOAT_EQ(strokeWidthPx(1, 1.5f), 1.0f);
    // Too thin to have a width: a hairline, never a negative width.
    EXPECT_FLOAT_EQ(strokeWidthPx(0.5f, 0.3f), 0.0f);
}

TEST(Render, ALineLandsOnThePixelsTheViewGivesIt) {
    struct Case {
        float scale;
        TPointF offset;
        TPointF a, b; // millimetres
    };
    for (const Case& c :
         {Case{10, {5, 7.5f}, {2, 3}, {12, 3}}, Case{100, {-10, 0.5f}, {0.5f, 1}, {2.5f, 1}},
          Case{1, {60, 100.5f}, {-20, 3}, {200, 3}}}) {
        Canvas cv;
        cv.view.FScale = {c.scale, c.scale};
        cv.view.FOffset = c.offset;
        // Thickness chosen for a stroke exactly one pixel wide.
        const float thickness = 1.5f - float(std::log10(c.scale)) / 2.0f;
        cv.add(lineIn(kRedPallet, c.a, c.b, thickness));
        const QImage img = cv.render({300, 160});
        const int x0 = int(c.a.x * c.scale + c.offset.x), x1 = int(c.b.x * c.scale + c.offset.x);
        const int row = int(c.a.y * c.scale + c.offset.y);
        for (int x = x0; x < x1; ++x)
            ASSERT_EQ(pixel(img, x, row), kRed) << c.scale << " x=" << x;
        // Nothing else is painted.
        EXPECT_EQ(countPixels(img, kRed), x1 - x0) << c.scale;
        EXPECT_EQ(countPixels(img, cv.background()) + (x1 - x0), 300 * 160) << c.scale;
    }
}

TEST(Render, ALineReachingFarBeyondTheCanvasIsStillDrawn) {
    Canvas cv;
    cv.add(lineIn(kRedPallet, {-1000, 3}, {1000, 3}));
    const QImage img = cv.render();
    EXPECT_EQ(countPixels(img, kRed), img.width());
}

TEST(Render, HiddenLayersAndLineTypesAreNotDrawn) {
    struct Case {
        bool layerVisible;
        bool entryVisible;
        bool catalogueItem;
        bool leatherBoxes;
        bool drawn;
    };
    for (const Case& c :
         {Case{true, true, false, false, true}, Case{false, true, false, false, false},
          Case{false, true, true, true, false}, Case{true, false, false, false, false},
          Case{true, false, true, false, false}, Case{true, false, true, true, true}}) {
        Canvas cv;
        const int layer = cv.doc.addLayer(-1, QString(), true);
        cv.doc.SetlayerVisible(layer, c.layerVisible);
        cv.settings.activeLayer = layer;
        cv.pallets[kRedPallet].FIsVisible = c.entryVisible;
        TPM_Path* s = cv.add(lineIn(kRedPallet, {2, 3}, {12, 3}), layer);
        if (c.catalogueItem)
            s->FCatalogGUID = QUuid::createUuid();
        cv.settings.fillOn = cv.settings.simulatorOn = c.leatherBoxes;
        const QImage img = cv.render();
        EXPECT_EQ(countPixels(img, kRed) > 0, c.drawn)
            << c.layerVisible << c.entryVisible << c.catalogueItem << c.leatherBoxes;
    }
}

TEST(Render, SelectedLineShowsSelectionColourAndHandlesOutsideGroups) {
    for (int group : {0, 7}) {
        Canvas cv;
        TPM_Path* s = cv.add(lineIn(kRedPallet, {2, 3}, {12, 3}));
        s->FSelected = true;
        s->FGroupID = group;
        const QImage img = cv.render();
        EXPECT_EQ(pixel(img, 75, 37), cv.view.FStrokeDefs.SelectionColor);
        EXPECT_EQ(countPixels(img, kRed), 0);
        // Handles: 6 x 6 squares in the handle colour at both ends; their top
        // and bottom edges lie on rows 34 and 40 (a group's frame lies 2
        // pixels out from the line, on rows 35 and 39).
        int handlePixels = 0;
        for (int y : {34, 40})
            for (int x : {22, 23, 24, 25, 26, 27, 122, 123, 124, 125, 126, 127})
                handlePixels += pixel(img, x, y) == cv.view.FHandleColor;
        if (group == 0)
            EXPECT_GT(handlePixels, 10);
        else
            EXPECT_EQ(handlePixels, 0) << "a grouped shape has no end handles";
    }
}

TEST(Render, HolesUseTheStitchingHoleColourAndLieUnderOtherShapes) {
    for (bool dark : {true, false}) {
        Canvas cv(dark);
        cv.settings.antialiasing = false;
        cv.view.FScale = {20, 20};
        cv.view.FOffset = {0.5f, 0.5f};
        cv.add(rendertest::holeAt({5, 3}, rendertest::ironOf("R", 2.0f, 2.0f)));
        const QImage img = cv.render();
        const QRgb hole = cv.view.FColor_StitchingHole;
        EXPECT_GT(countPixels(img, hole), 20) << dark;
        // The centre dot: the hole colour at opacity 0.6 over the background.
        const QRgb bg = cv.background();
        const QRgb centre = pixel(img, 100, 60);
        EXPECT_TRUE(channelNear(centre, int(0.6 * qRed(hole) + 0.4 * qRed(bg)),
                                int(0.6 * qGreen(hole) + 0.4 * qGreen(bg)),
                                int(0.6 * qBlue(hole) + 0.4 * qBlue(bg))))
            << std::hex << centre;

        // A line added before the hole is still drawn over it.
        cv.doc.insert(0, lineIn(kRedPallet, {0, 3}, {10, 3}, 2.0f));
        cv.doc[0]->FLayerID = 0;
        const QImage over = cv.render();
        EXPECT_EQ(pixel(over, 100, 60), kRed) << dark;
    }
}

TEST(Render, ShapesOfOtherLayersAreHalfTransparentWhileHighlighting) {
    struct Case {
        bool onActiveLayer;
        bool noHighlight;
        bool ignoreLayer;
        bool printing;
        int red;
    };
    for (const Case& c :
         {Case{true, false, false, false, 255}, Case{false, false, false, false, 128},
          Case{false, true, false, false, 255}, Case{false, false, true, false, 255},
          Case{false, false, false, true, 255}}) {
        Canvas cv;
        const int other = cv.doc.addLayer(-1, QString(), true);
        cv.settings.activeLayer = c.onActiveLayer ? other : 0;
        cv.settings.noLayerHighlight = c.noHighlight;
        cv.settings.ignoreLayer = c.ignoreLayer;
        cv.settings.print.isPrinting = c.printing;
        cv.settings.print.colorPrint = true;
        cv.settings.printLineFactor = 1.0f;
        cv.add(lineIn(kRedPallet, {2, 3}, {12, 3}), other);
        const QRgb p = pixel(cv.render(), 75, 37);
        const int bg = c.printing ? 255 : 0;
        EXPECT_TRUE(channelNear(p, c.red, (255 - c.red) * bg / 255, (255 - c.red) * bg / 255))
            << std::hex << p << " case red " << std::dec << c.red;
    }
}

TEST(Render, ClosedOutlineIsFilledAtItsOpacity) {
    for (bool fillOn : {false, true}) {
        Canvas cv;
        TPM_Path* s = cv.add(rendertest::polygonIn(kRedPallet, {{2, 2}, {12, 2}, {12, 9}, {2, 9}}));
        s->FOpacity = 0.5f;
        cv.settings.fillOn = fillOn;
        const QImage img = cv.render();
        const QRgb inside = pixel(img, 70, 60);
        if (fillOn)
            EXPECT_TRUE(channelNear(inside, 128, 0, 0)) << std::hex << inside;
        else
            EXPECT_EQ(inside, cv.background());
        // The outline is stroked unless the filling stands for it.
        EXPECT_EQ(pixel(img, 70, 27) == kRed, !fillOn);
    }
}

TEST(Render, PrintingPaintsOnWhiteWithoutGridOrScaleBar) {
    for (bool colour : {false, true}) {
        Canvas cv;
        cv.view.FShowGrid = true;
        cv.settings.showScaleBar = true;
        cv.settings.print.isPrinting = true;
        cv.settings.print.colorPrint = colour;
        cv.settings.printLineFactor = 3.0f;
        cv.add(lineIn(kRedPallet, {2, 3}, {12, 3}, 1.0f));
        const QImage img = cv.render();
        const QRgb ink = colour ? kRed : 0xFF000000u;
        // Thickness 1 times the factor 3: three rows.
        for (int row : {36, 37, 38})
            EXPECT_EQ(pixel(img, 75, row), ink) << row;
        EXPECT_EQ(countPixels(img, ink), 3 * 100);
        EXPECT_EQ(countPixels(img, 0xFFFFFFFFu), 200 * 120 - 300);
    }
}

TEST(Render, OnPaperHoleDotsAreOpaqueAndThePageLooksTheSame) {
    // A see-through fill makes a PDF writer draw every later outline as a
    // filled shape. On white paper the hole's dot is painted opaque, in the
    // colour it shows over white, under the hole's outline: nothing on the
    // page is see-through, and it looks as the see-through dot over the
    // outline looks, also where a slit hole's outline runs through its dot.
    // Over a tracing image (here one that paints nothing) the dot stays
    // see-through, as on screen.
    auto canvas = [](bool printing, bool tracingImage, bool oneByOne) {
        auto cv = std::make_unique<Canvas>(false);
        cv->view.FScale = {20, 20};
        cv->view.FOffset = {0.5f, 0.5f};
        cv->settings.print.isPreviewing = printing;
        cv->settings.print.colorPrint = true;
        // Holes are painted together, or one by one (as with the path
        // direction shown).
        cv->settings.showPathDirection = oneByOne;
        if (tracingImage)
            cv->settings.hooks.backdrops = [](QPainter&) {};
        // Slits a quarter of a millimetre wide: the dot covers the outline.
        const TPrickingIronPtr slit = rendertest::ironOf("D", 0.25f, 2.0f);
        for (int k = 0; k < 20; ++k)
            cv->add(rendertest::holeAt({1.0f + 0.45f * float(k), 1}, slit, 30.0f, k + 1));
        cv->add(lineIn(kRedPallet, {0, 4}, {10, 4}, 1.0f, 49));
        return cv;
    };
    struct Case {
        bool printing, tracingImage, seeThrough;
    };
    for (bool oneByOne : {false, true}) {
        for (const Case& c :
             {Case{true, false, false}, Case{true, true, true}, Case{false, false, true}}) {
            const auto cv = canvas(c.printing, c.tracingImage, oneByOne);
            TOpacityRecorder device;
            QPainter p(&device);
            paintCanvas(p, QSize(200, 120), cv->doc, cv->view, cv->settings, cv->overlay);
            p.end();
            ASSERT_FALSE(device.drawnAt.empty());
            const bool seeThrough = std::any_of(device.drawnAt.begin(), device.drawnAt.end(),
                                                [](double o) { return o < 1.0; });
            EXPECT_EQ(seeThrough, c.seeThrough) << c.printing << c.tracingImage << oneByOne;
        }

        const QImage opaque = canvas(true, false, oneByOne)->render();
        const QImage seeThrough = canvas(true, true, oneByOne)->render();
        int worst = 0;
        for (int y = 0; y < opaque.height(); ++y)
            for (int x = 0; x < opaque.width(); ++x) {
                const QRgb a = pixel(opaque, x, y), b = pixel(seeThrough, x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)),
                                  std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
            }
        EXPECT_LE(worst, 2) << oneByOne;
        EXPECT_GT(countPixels(opaque, 0xFFFFFFFFu), 1000);
        EXPECT_LT(countPixels(opaque, 0xFFFFFFFFu), 200 * 120 - 1000);
    }
}

TEST(Render, LineTypesIgnoredAtPrintingStayOffPaper) {
    struct Case {
        bool printing;
        bool previewShowsThem;
        bool drawn;
    };
    for (const Case& c :
         {Case{false, false, true}, Case{true, false, false}, Case{true, true, true}}) {
        Canvas cv;
        cv.pallets[kRedPallet].FIgnoreInPrinting = true;
        // Same colour, thickness and dash as the line type.
        cv.add(lineIn(kRedPallet, {2, 3}, {12, 3}, cv.pallets[kRedPallet].FThickness));
        cv.settings.print.isPreviewing = c.printing;
        cv.settings.print.showIgnoredShapes = c.previewShowsThem;
        cv.settings.print.colorPrint = true;
        EXPECT_EQ(countPixels(cv.render(), kRed) > 0, c.drawn) << c.printing << c.previewShowsThem;
    }
}

TEST(Render, PrintSelectedOnlySkipsTheOthers) {
    Canvas cv;
    cv.settings.print.isPrinting = true;
    cv.settings.print.selectedOnly = true;
    cv.settings.print.colorPrint = true;
    cv.add(lineIn(kRedPallet, {2, 3}, {12, 3}));
    TPM_Path* picked = cv.add(lineIn(kRedPallet, {2, 6}, {12, 6}));
    picked->FSelected = true;
    const QImage img = cv.render();
    EXPECT_EQ(pixel(img, 75, 37), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(img, 75, 67), kRed);
}

TEST(Render, CrossingsAreMarkedWhenAsked) {
    Canvas cv;
    cv.add(lineIn(kRedPallet, {2, 3}, {12, 3}));
    cv.add(lineIn(2, {7, 0}, {7, 8}));
    TIntersections ix;
    ix.recalcAllIntersections(cv.doc);
    ASSERT_EQ(ix.count(), 1);
    cv.settings.intersections = &ix;
    cv.settings.showIntersections = true;
    const QImage img = cv.render();
    // A red dot of radius 3 around (75, 37.5) hides the white line there.
    EXPECT_EQ(pixel(img, 75, 36), kRed);
    EXPECT_EQ(pixel(img, 75, 39), kRed);
}

TEST(Render, GridMajorLinesStayOnTheLargeIntervalWhilePanning) {
    struct Case {
        TUnitMode unit;
        int majorPx; // large interval x tick x scale
    };
    for (const Case& c : {Case{umMM, 100}, Case{umIN, 127}}) {
        for (int pan : {0, 37, -300}) {
            Canvas cv;
            cv.view.FShowGrid = true;
            cv.settings.lengthFormat = lengthFormatFor(c.unit);
            cv.view.FOffset = {0.5f + float(pan), 0.5f};
            const QImage img = cv.render({600, 80});
            // Major vertical lines: solid, 1 pixel, 0.4 white: lit in every row.
            std::set<int> major;
            for (int x = 0; x < img.width(); ++x) {
                bool lit = true;
                for (int y = 0; y < img.height() && lit; ++y)
                    lit = qRed(pixel(img, x, y)) >= 100;
                if (lit)
                    major.insert(x);
            }
            std::set<int> expected;
            for (int x = 0; x < img.width(); ++x)
                if (((x - pan) % c.majorPx + c.majorPx) % c.majorPx == 0)
                    expected.insert(x);
            EXPECT_EQ(major, expected) << c.unit << " pan " << pan;
        }
    }
}

TEST(Render, TheGridLiesOverTheBackgroundColour) {
    // Between the lines the background (in light mode the paper colour the
    // user chose), on a major line 40 % of the line colour over it; the same
    // whether or not a tracing image is painted between the two.
    for (bool dark : {false, true}) {
        Canvas cv(dark);
        cv.view.FWhiteBGColor = 0xFFF4E8D0u;
        cv.view.FShowGrid = true;
        cv.view.FOffset = {0.5f, 0.5f};
        const QImage plain = cv.render({300, 200});
        cv.settings.hooks.backdrops = [](QPainter&) {};
        EXPECT_EQ(cv.render({300, 200}), plain) << dark;

        const QRgb bg = cv.background(), line = cv.view.baseStrokeColor();
        auto over = [&](int channel, int b) { return int(std::lround(channel * 0.4 + b * 0.6)); };
        // Column 0 holds a major line; rows 0 and 10 hold lines, row 5 none.
        EXPECT_TRUE(channelNear(pixel(plain, 0, 5), over(qRed(line), qRed(bg)),
                                over(qGreen(line), qGreen(bg)), over(qBlue(line), qBlue(bg))))
            << dark << " " << std::hex << pixel(plain, 0, 5);
        EXPECT_EQ(pixel(plain, 5, 5), bg) << dark;
    }
}

TEST(Render, RulerLongTicksRestartAtTheLargeIntervalFromTheZeroPoint) {
    struct Case {
        TUnitMode unit;
        int majorPx;
        float zeroMm; // first clicked point of the tool in progress
        int zeroPx;
    };
    for (const Case& c :
         {Case{umMM, 100, 0, 0}, Case{umIN, 127, 0, 0}, Case{umMM, 100, 3.3f, 33}}) {
        Canvas cv;
        cv.settings.lengthFormat = lengthFormatFor(c.unit);
        cv.view.FOffset = {0.5f, 0.5f};
        if (c.zeroMm != 0)
            cv.overlay.clickedPoints = {{c.zeroMm, 1}};
        QImage img(1000, 60, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&img);
        paintRuler(p, img.size(), Qt::Horizontal, cv.doc, cv.view, cv.settings, cv.overlay);
        p.end();
        // Halfway across the ruler only the long ticks reach (r/3 = 20 px).
        std::set<int> expected;
        for (int x = c.zeroPx % c.majorPx; x < 1000; x += c.majorPx)
            expected.insert(x);
        EXPECT_EQ(litColumns(img, 30, 100), expected) << c.unit << " zero " << c.zeroMm;
    }
}

TEST(Render, RulerLabels) {
    const QLocale c = QLocale::c();
    const QLocale de(QLocale::German);
    const TLengthFormatSettings mm = lengthFormatFor(umMM);
    const TLengthFormatSettings in = lengthFormatFor(umIN);
    struct Case {
        double mm;
        int q;
        const TLengthFormatSettings* fmt;
        const QLocale* loc;
        const char* text;
    };
    for (const Case& k :
         {Case{10.0, 0, &mm, &c, "10"}, Case{-20.0, 0, &mm, &c, "-20"}, Case{0.5, 5, &mm, &c, ""},
          Case{1.5, 5, &mm, &c, ""}, Case{100.0, 0, &mm, &de, "100"}, Case{0.5, 5, &mm, &de, ""},
          Case{0.0, 0, &mm, &c, "0"},
          // Inches: fractions, only on every fourth tick.
          Case{25.4 / 4, 4, &in, &c, "1/4"}, Case{25.4 / 2, 0, &in, &c, "1/2"},
          Case{25.4 * 1.5, 0, &in, &c, "1 1/2"}, Case{25.4 / 16, 1, &in, &c, ""},
          Case{25.4 * 3 / 16, 3, &in, &c, ""}}) {
        EXPECT_EQ(rulerLabelText(k.mm, k.q, *k.fmt, *k.loc), QString::fromUtf8(k.text)) << k.mm;
    }
}

TEST(Render, ScaleBarHalvesUntilAQuarterOfTheCanvas) {
    struct Case {
        int width;
        float tick, scale;
        TUnitMode unit;
        double ticks;
    };
    for (const Case& c :
         {Case{1600, 1, 10, umMM, 10}, Case{300, 1, 10, umMM, 5}, Case{100, 1, 10, umMM, 2.5},
          Case{1600, 1.5875f, 10, umIN, 8}, Case{200, 1.5875f, 10, umIN, 2}}) {
        const TScaleBar bar = scaleBarFor(c.width, c.tick, c.scale, c.unit);
        EXPECT_DOUBLE_EQ(bar.ticks, c.ticks) << c.width;
        EXPECT_LE(bar.lengthPx, c.width / 4.0);
    }
}

TEST(Render, PaintingKeepsThePaintersClipAndLeavesItAsItWas) {
    Canvas cv;
    cv.add(lineIn(kRedPallet, {-10, 3}, {30, 3}));
    for (bool clipped : {false, true}) {
        QImage img(200, 120, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::green);
        QPainter p(&img);
        if (clipped)
            p.setClipRect(QRect(0, 0, 100, 120));
        paintCanvas(p, img.size(), cv.doc, cv.view, cv.settings, cv.overlay);
        EXPECT_EQ(p.hasClipping(), clipped);
        EXPECT_EQ(p.clipRegion(), clipped ? QRegion(0, 0, 100, 120) : QRegion());
        p.end();
        EXPECT_EQ(pixel(img, 50, 37), kRed);
        EXPECT_EQ(pixel(img, 150, 37), clipped ? QRgb(0xFF00FF00u) : kRed);
        EXPECT_EQ(pixel(img, 150, 80), clipped ? QRgb(0xFF00FF00u) : cv.background());
    }
}

TEST(Render, PaintingLeavesTheDocumentAsItWas) {
    auto doc = rendertest::makeWalletDocument();
    (*doc)[3]->FSelected = true;
    const QByteArray before = saveProjectToBytes(*doc, {});
    TPalletList pallets = createDefaultPallets();
    TViewTransform view;
    view.viewAll(*doc, 640, 400);
    view.FShowRuler = true;
    view.FRulerRealSt = {0, 0};
    TRenderSettings settings;
    settings.pallets = &pallets;
    settings.fillOn = true;
    settings.showIntersections = true;
    const QImage img = renderCanvasImage({640, 400}, *doc, view, settings);
    EXPECT_FALSE(allPixels(img, 0xFF000000u));
    EXPECT_EQ(saveProjectToBytes(*doc, {}), before);
}

TEST(Render, ShapesPaintedTogetherLookAsWhenPaintedOneByOne) {
    // Many holes, lines and arcs that do not touch: the canvas paints runs of
    // alike shapes in one go and hole dots from prepared pictures; the result
    // must match drawing each shape on its own.
    Canvas cv;
    cv.view.FOffset = {0.25f, 0.75f};
    const TPrickingIronPtr iron = rendertest::ironOf("D", 1.0f, 2.0f);
    for (int k = 0; k < 24; ++k)
        cv.add(rendertest::holeAt({2.0f + 1.525f * float(k % 12), 2.0f + 2.5f * float(k / 12)},
                                  iron, 15.0f * float(k)));
    for (int k = 0; k < 6; ++k)
        cv.add(lineIn(k % 3, {1, 8.0f + float(k)}, {18, 9.0f + float(k)}, 1.0f + 0.2f * float(k)));
    auto arc = lineIn(4, {0, 0}, {1, 1}, 1.5f);
    arc->drawArcPath({10, 4}, {2, 2}, {12, 4}, {8, 4}, 180.0f);
    cv.add(std::move(arc));

    const QImage together = cv.render();
    QImage single(together.size(), QImage::Format_ARGB32_Premultiplied);
    single.fill(cv.background());
    QPainter p(&single);
    p.setRenderHint(QPainter::Antialiasing, true);
    for (bool holes : {true, false})
        for (const TPM_PathPtr& s : cv.doc)
            if (s->isHole() == holes)
                drawShape(p, *s, cv.view, cv.settings);
    p.end();
    int worst = 0;
    for (int y = 0; y < single.height(); ++y)
        for (int x = 0; x < single.width(); ++x) {
            const QRgb a = pixel(together, x, y), b = pixel(single, x, y);
            worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
        }
    EXPECT_LE(worst, 3);
    EXPECT_FALSE(allPixels(together, cv.background()));
}

TEST(Render, CanvasTextsAreInTheTranslationTable) {
    const TMultiLang table;
    for (const char* key : {"TotalLen", "symmetryMode"})
        EXPECT_TRUE(table.hasKey(QString::fromLatin1(key))) << key;
}

TEST(Render, AZoomedOutCurveStaysOnItsLine) {
    // Circles and arcs stored as hundreds of steps a fraction of a pixel
    // long: every pixel painted lies on the curve, and the curve is painted
    // all along, up to its ends.
    struct Case {
        float scale, radius, sweep; // px per mm, mm, degrees (360: a circle)
    };
    for (const Case& c : {Case{0.6f, 80.0f, 360}, Case{0.2f, 250.0f, 360}, Case{0.2f, 20.0f, 360},
                          Case{1.2f, 40.0f, 90}, Case{0.5f, 12.0f, 180}}) {
        Canvas cv;
        cv.view.FScale = {c.scale, c.scale};
        cv.view.FOffset = {100.3f, 60.7f};
        auto curve = lineIn(kRedPallet, {0, 0}, {1, 1});
        if (c.sweep >= 360.0f)
            curve->drawEllipsePath({0, 0}, 2 * c.radius, 2 * c.radius);
        else
            curve->drawArcPath({0, 0}, {c.radius, c.radius}, {c.radius, 0},
                               rotatePointAround({c.radius, 0}, {0, 0}, c.sweep), c.sweep);
        ASSERT_GT(curve->FData.points.size(), size_t(c.sweep / 4)) << "steps of the stored curve";
        cv.add(std::move(curve));
        const QImage img = cv.render();
        const double r = c.radius * c.scale;
        const QString at = QStringLiteral("scale %1 radius %2").arg(c.scale).arg(c.radius);
        double worst = 0.0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qRed(pixel(img, x, y)) > 32)
                    worst =
                        std::max(worst, std::abs(std::hypot(x + 0.5 - 100.3, y + 0.5 - 60.7) - r));
        EXPECT_LE(worst, 1.3) << at.toStdString();
        for (int k = 0; k <= int(c.sweep); ++k) {
            const double a = k * kPi / 180.0;
            const int x = int(std::floor(100.3 + r * std::cos(a)));
            const int y = int(std::floor(60.7 + r * std::sin(a)));
            if (x < 1 || y < 1 || x + 1 >= img.width() || y + 1 >= img.height())
                continue;
            int brightest = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    brightest = std::max(brightest, qRed(pixel(img, x + dx, y + dy)));
            EXPECT_GT(brightest, 100) << at.toStdString() << " at " << k << " degrees";
        }
    }
}

TEST(Render, TheDrawingPaintedByThreadsLooksAsPaintedByOne) {
    // The wallet under a fan of dashed and dotted lines on two layers (the
    // other layer half transparent), painted by one thread and by several,
    // each taking a run of the shapes: the same picture to the rounding of a
    // colour step, dash patterns and overlaps included, on screens of one and
    // of two device pixels per pixel.
    auto doc = rendertest::makeWalletDocument();
    const int otherLayer = doc->Layers().back();
    ASSERT_NE(otherLayer, 0);
    for (int k = 0; k < 300; ++k) {
        const float t = float(k) * 0.3f;
        doc->add(lineIn(k % 2 ? 3 : 4, {-5, t}, {195, 95 - t}, 1.2f, 1000 + k),
                 k % 3 == 0 ? otherLayer : 0);
    }
    TPalletList pallets = createDefaultPallets();
    TRenderSettings settings;
    settings.pallets = &pallets;
    settings.fillOn = true;
    for (qreal dpr : {1.0, 2.0}) {
        const QSize size(640, 397);
        TViewTransform view;
        view.setColorMode(true, pallets);
        view.viewAll(*doc, size.width(), size.height());
        view.chooseGridTick(settings.lengthFormat.UnitMode);
        auto paint = [&](int threads) {
            QImage img((QSizeF(size) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
            img.setDevicePixelRatio(dpr);
            img.fill(Qt::transparent);
            EXPECT_EQ(paintCanvasDrawingImage(img, size, *doc, view, settings, threads), threads);
            return img;
        };
        const QImage one = paint(1);
        for (int threads : {2, 3, 4}) {
            const QImage several = paint(threads);
            int worst = 0, beyondRounding = 0;
            for (int y = 0; y < one.height(); ++y)
                for (int x = 0; x < one.width(); ++x) {
                    const QRgb a = pixel(one, x, y), b = pixel(several, x, y);
                    const int d =
                        std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b))});
                    worst = std::max(worst, d);
                    beyondRounding += d > 2;
                }
            // Colour steps rounded in a layer add up where many translucent
            // strokes cross: a few steps in a handful of pixels.
            EXPECT_LE(worst, 8) << dpr << " " << threads;
            EXPECT_LE(beyondRounding, one.width() * one.height() / 1000) << dpr << " " << threads;
        }
        // A painter of its own paints the same as the single thread.
        QImage direct(one.size(), QImage::Format_ARGB32_Premultiplied);
        direct.setDevicePixelRatio(dpr);
        QPainter p(&direct);
        paintCanvasDrawing(p, size, *doc, view, settings);
        p.end();
        EXPECT_EQ(direct, one) << dpr;
        EXPECT_GT(countPixels(one, view.backgroundColor()), 0);
        EXPECT_FALSE(allPixels(one, view.backgroundColor()));
    }
}

TEST(Render, DrawingHooksRunOnceOnTheCallingThread) {
    // Hooks paint window state, which only the window's thread may touch.
    Canvas cv;
    for (int k = 0; k < 400; ++k)
        cv.add(lineIn(kRedPallet, {2, 3}, {12, 3}, 1.0f, k + 1));
    std::vector<std::thread::id> calls;
    auto record = [&](QPainter&) { calls.push_back(std::this_thread::get_id()); };
    cv.settings.hooks.backdrops = record;
    cv.settings.hooks.printAreas = record;
    cv.settings.hooks.mandalaGuides = record;
    QImage img(800, 600, QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(paintCanvasDrawingImage(img, img.size(), cv.doc, cv.view, cv.settings, 4), 4);
    ASSERT_EQ(calls.size(), size_t(3));
    for (std::thread::id id : calls)
        EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_EQ(pixel(img, 30, 37), kRed);
}

// Ruler labels stand at a regular stride wide enough for the widest label:
// "80 85 90", never "100 103 106".
TEST(RulerLabels, StrideIsTheSmallestRegularStepThatFits) {
    struct Case {
        double tickPx, widest;
        bool inch;
        long long stride;
    } cases[] = {
        {15.0, 25.0, false, 5}, // 1 mm ticks at 15 px/mm, "100"
        {15.0, 8.0, false, 1},  // narrow labels fit every tick
        {15.0, 20.0, false, 2},  {10.0, 40.0, false, 5},
        {10.0, 60.0, false, 10}, {10.0, 300.0, false, 50}, // wide labels at low zoom
        {12.0, 20.0, true, 4},                             // inch steps: 1, 2, 4, 8
        {12.0, 50.0, true, 8},   {12.0, 120.0, true, 16},
        {0.0, 20.0, false, 1}, // nothing to space
    };
    for (const Case& c : cases)
        EXPECT_EQ(rulerLabelStride(c.tickPx, c.widest, c.inch), c.stride)
            << c.tickPx << " " << c.widest << " " << c.inch;
}
