// SVG export: the document skeleton in millimetres, one element per shape,
// joined outlines, the shared selection and the edge cases of each element.

#include "TestSupport.h"
#include "exchange/ExportDrawing.h"
#include "exchange/SvgWriter.h"
#include "export_parse.h"
#include "export_samples.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <clocale>
#include <gtest/gtest.h>

using namespace samples;

namespace {

// Supplies default-constructed export options, both as the default argument of svgOf and wherever
// a check needs the plain settings. The selection cases below show that these defaults skip hidden
// line types and leave out text shapes and dimension lines.
TExportOptions defaults() {
    return TExportOptions{};
}

// Exports the document as SVG and parses the bytes. A parse failure is only a non-fatal
// expectation that prints the error and the raw output. The parsed result is returned either way,
// so the caller's size assertions stop the check afterwards. The pallets default to the light set.
parse::Svg svgOf(const TShapeList& doc, const TExportOptions& opt = defaults(),
                 const TPalletList& pallets = lightPallets()) {
    const TExportResult r = exportDrawing(doc, pallets, opt, TExportFormat::SVG);
    parse::Svg s = parse::readSvg(r.bytes);
    EXPECT_TRUE(s.ok) << s.error.toStdString() << "\n" << r.bytes.toStdString();
    return s;
}

// Number of path-data commands of each letter.
int commands(const QString& d, QChar letter) {
    // Counts every occurrence of the character anywhere in the path data. This matches the number
    // of commands only because the checked numbers are fixed decimals made of digits, signs,
    // points and commas.
    return int(d.count(letter));
}

} // namespace

// The two lines span x from -5 to 60 and y from 20 to 120. The root therefore gets width 65 mm,
// height 100 mm and a viewBox whose origin is the minimum corner (-5, 20), so one user unit is one
// millimetre.
TEST(SvgExport, RootIsInMillimetresWithMatchingViewBox) {
    auto doc = emptyDocument();
    addLine(*doc, {10, 20}, {60, 45});
    addLine(*doc, {-5, 30}, {10, 120});
    const parse::Svg s = svgOf(*doc);
    EXPECT_EQ(s.rootName, "svg");
    EXPECT_EQ(s.rootNamespace, "http://www.w3.org/2000/svg");
    EXPECT_NE(std::find(s.nsPrefixes.begin(), s.nsPrefixes.end(), "svg"), s.nsPrefixes.end());
    // The order of the root attributes is checked after the xmlns declarations are filtered out,
    // so only the position of the plain attributes is fixed.
    const std::vector<QString> order{"width", "height", "version", "viewBox",
                                     "preserveAspectRatio"};
    std::vector<QString> plain;
    for (const QString& a : s.rootAttrOrder) {
        if (!a.startsWith(QLatin1String("xmlns")))
            plain.push_back(a);
    }
    EXPECT_EQ(plain, order);
    EXPECT_EQ(s.rootAttrs["width"], "65.000mm");
    EXPECT_EQ(s.rootAttrs["height"], "100.000mm");
    EXPECT_EQ(s.rootAttrs["version"], "1.1");
    EXPECT_EQ(s.rootAttrs["viewBox"], "-5.000 20.000 65.000 100.000");
    EXPECT_EQ(s.rootAttrs["preserveAspectRatio"], "none");
    EXPECT_EQ(s.desc, "Created with Pelmora v3.0.0 by Tanvelle.");
    EXPECT_EQ(s.groupCount, 1);
}

TEST(SvgExport, BoundsCoverCurveControlPointsAndOutlines) {
    auto doc = emptyDocument();
    // The control points lie outside the curve's own extent.
    addBezier(*doc, {0, 0}, {0, -40}, {30, -40}, {30, 0});
    // A circle's outline reaches its full width.
    addEllipse(*doc, {50, 0}, 20, 20);
    const parse::Svg s = svgOf(*doc);
    // Flattened Bezier points lie on the curve (its top is y = -30, between
    // two samples); the circle spans 40..60 and -10..10.
    const QStringList box = s.rootAttrs["viewBox"].split(' ');
    ASSERT_EQ(box.size(), 4);
    EXPECT_EQ(box[0], "0.000");
    EXPECT_NEAR(box[1].toDouble(), -30.0, 0.01);
    EXPECT_EQ(box[2], "60.000");
    EXPECT_NEAR(box[3].toDouble(), 10.0 - box[1].toDouble(), 0.0011);
}

// Each shape kind maps to its own element. A 10 × 10 ellipse becomes a circle of r 5, because the
// size arguments are halved into radii. The text and the template both come out as paths that
// repeat their own path data.
TEST(SvgExport, SingleElementsByShapeType) {
    auto doc = emptyDocument();
    addLine(*doc, {1, 2}, {3, 4}, 2);
    addBezier(*doc, {10, 0}, {12, 5}, {18, 5}, {20, 0}, 2);
    addEllipse(*doc, {30, 30}, 10, 10, 2);
    addEllipse(*doc, {50, 30}, 16, 8, 2);
    addText(*doc, {70, 10}, 2);
    addTemplateRect(*doc, {80, 10}, 4, 6, 2);
    TExportOptions opt;
    opt.FSVG_with_text_shapes = true;
    opt.FSVG_with_templates = true;
    const parse::Svg s = svgOf(*doc, opt);
    ASSERT_EQ(s.shapes.size(), 6u);

    EXPECT_EQ(s.shapes[0].name, "line");
    EXPECT_EQ(s.shapes[0].attr("x1"), "1.000");
    EXPECT_EQ(s.shapes[0].attr("y1"), "2.000");
    EXPECT_EQ(s.shapes[0].attr("x2"), "3.000");
    EXPECT_EQ(s.shapes[0].attr("y2"), "4.000");
    EXPECT_EQ(s.shapes[0].attr("stroke"), "Black");
    EXPECT_EQ(s.shapes[0].attr("stroke-width"), "0.120");

    EXPECT_EQ(s.shapes[1].name, "path");
    EXPECT_EQ(s.shapes[1].attr("d"), "M10.000,0.000 C12.000,5.000 18.000,5.000 20.000,0.000");
    EXPECT_EQ(s.shapes[1].attr("fill"), "none");

    EXPECT_EQ(s.shapes[2].name, "circle");
    EXPECT_EQ(s.shapes[2].attr("cx"), "30.000");
    EXPECT_EQ(s.shapes[2].attr("r"), "5.000");

    EXPECT_EQ(s.shapes[3].name, "ellipse");
    EXPECT_EQ(s.shapes[3].attr("rx"), "8.000");
    EXPECT_EQ(s.shapes[3].attr("ry"), "4.000");
    // An unrotated ellipse carries no transform attribute at all, not even rotate(0).
    EXPECT_FALSE(s.shapes[3].attrs.contains("transform"));

    for (int i : {4, 5}) {
        EXPECT_EQ(s.shapes[size_t(i)].name, "path");
        EXPECT_EQ(s.shapes[size_t(i)].attr("d"),
                  QString::fromStdString(doc->at(i)->FData.toText()));
    }
}

TEST(SvgExport, RotatedEllipseTurnsAboutItsCentre) {
    auto doc = emptyDocument();
    addEllipse(*doc, {10, 20}, 16, 8).FRotation = 30;
    const parse::Svg s = svgOf(*doc);
    ASSERT_EQ(s.shapes.size(), 1u);
    // SVG's three-argument rotate turns the ellipse by 30 degrees about its own centre (10, 20)
    // rather than about the origin.
    EXPECT_EQ(s.shapes[0].attr("transform"), "rotate(30.000 10.000 20.000)");
}

TEST(SvgExport, ArcsOnTheirOwn) {
    auto doc = emptyDocument();
    // 120 degrees from angle 0 about (0, 0), radius 10.
    addArc(*doc, {0, 0}, 10, 0, 120);
    const parse::Svg s120 = svgOf(*doc);
    ASSERT_EQ(s120.shapes.size(), 1u);
    const QString d = s120.shapes[0].attr("d");
    // An arc of at most 90 degrees becomes one cubic. For 120 degrees the check expects one as
    // well, so the split below applies only inside joined outlines.
    EXPECT_EQ(commands(d, 'C'), 1);
    // Control arm length r * 4/3 * tan(30 deg), along the tangent.
    const double arm = 10 * 4.0 / 3.0 * std::tan(kPi / 6);
    EXPECT_TRUE(
        d.startsWith(QStringLiteral("M10.000,0.000 C10.000,%1 ").arg(QString::number(arm, 'f', 3))))
        << d.toStdString();

    auto doc2 = emptyDocument();
    TPM_Path& big = addArc(*doc2, {0, 0}, 10, 0, 200);
    const parse::Svg s200 = svgOf(*doc2);
    ASSERT_EQ(s200.shapes.size(), 1u);
    EXPECT_EQ(s200.shapes[0].name, "path");
    // On its own, a 200-degree arc is written as its stored path data, unlike the split pieces
    // checked further down.
    EXPECT_EQ(s200.shapes[0].attr("d"), QString::fromStdString(big.FData.toText()));
}

TEST(SvgExport, HolesAsDotsAndAsOutlines) {
    auto doc = emptyDocument();
    TPM_Path& hole = addHole(*doc, {10, 10});
    addDot(*doc, {20, 10}, 0.3f);
    TExportOptions opt;
    opt.FSVG_as_dots = true;
    // A radius of 0.6 mm is written with two decimals ("0.60"), unlike the three used for
    // coordinates.
    opt.FSVGDotRadius = 1.2f / 2;
    parse::Svg s = svgOf(*doc, opt);
    ASSERT_EQ(s.shapes.size(), 2u);
    for (const auto& e : s.shapes) {
        EXPECT_EQ(e.name, "circle");
        EXPECT_EQ(e.attr("r"), "0.60");
        EXPECT_FALSE(e.attrs.contains("stroke-dasharray"));
    }
    EXPECT_EQ(s.shapes[0].attr("cx"), "10.000");

    opt.FSVG_as_dots = false;
    s = svgOf(*doc, opt);
    ASSERT_EQ(s.shapes.size(), 2u);
    EXPECT_EQ(s.shapes[0].name, "path");
    EXPECT_EQ(s.shapes[0].attr("d"), QString::fromStdString(hole.FData.toText()));
    // Turning FSVG_as_dots off changes holes back into their outline path. The dot is unaffected
    // because it is a circle in any case.
    EXPECT_EQ(s.shapes[1].name, "circle"); // a dot stays a dot
}

// A hole's stroke is taken from the palette of the chosen background rather than from the hole's
// own FColor. The same hole gives Chocolate on light and White on dark, and the shape keeps its
// own colour.
TEST(SvgExport, HolesTakeTheHoleColourOfTheCurrentBackground) {
    auto doc = emptyDocument();
    TPM_Path& hole = addHole(*doc, {10, 10});
    hole.FColor = 0xFF123456u;
    TPalletList light = createDefaultPallets(false);
    TPalletList dark = createDefaultPallets(true);
    EXPECT_EQ(svgOf(*doc, defaults(), light).shapes.at(0).attr("stroke"), "Chocolate");
    EXPECT_EQ(svgOf(*doc, defaults(), dark).shapes.at(0).attr("stroke"), "White");
    EXPECT_EQ(hole.FColor, 0xFF123456u); // the document keeps its own colour
}

TEST(SvgExport, StrokeColourTexts) {
    struct Case {
        TAlphaColor color;
        const char* stroke;
        const char* opacity; // nullptr: no attribute
    };
    // Colours are ARGB with alpha in the top byte. Named colours keep their name, others become
    // #RRGGBB. Any alpha below FF adds stroke-opacity = alpha / 255: 0x80 gives 128 / 255 = 0.502,
    // and alpha 0 gives 0.000.
    const Case cases[] = {
        {0xFF000000u, "Black", nullptr},   {0xFF00FFFFu, "Aqua", nullptr},
        {0xFF0000BBu, "#0000BB", nullptr}, {0xFF123456u, "#123456", nullptr},
        {0x80FF0000u, "#FF0000", "0.502"}, {0x00000000u, "#000000", "0.000"},
    };
    for (const Case& c : cases) {
        auto doc = emptyDocument();
        addLine(*doc, {0, 0}, {10, 10}).FColor = c.color;
        const parse::Svg s = svgOf(*doc);
        ASSERT_EQ(s.shapes.size(), 1u);
        EXPECT_EQ(s.shapes[0].attr("stroke"), c.stroke) << std::hex << c.color;
        if (c.opacity)
            EXPECT_EQ(s.shapes[0].attr("stroke-opacity"), c.opacity);
        else
            EXPECT_FALSE(s.shapes[0].attrs.contains("stroke-opacity"));
    }
}

TEST(SvgExport, DashArraysOnlyWhenAskedFor) {
    struct Case {
        TStrokeDash dash;
        const char* array; // nullptr: none
    };
    // Dash arrays are in units of one dash step. Solid and Custom get no array even when dashes
    // are allowed.
    const Case cases[] = {
        {TStrokeDash::Solid, nullptr},
        {TStrokeDash::Dash, "3 1"},
        {TStrokeDash::Dot, "1"},
        {TStrokeDash::DashDot, "3 1 1 1"},
        {TStrokeDash::DashDotDot, "3 1 1 1 1 1"},
        {TStrokeDash::Custom, nullptr},
    };
    for (const Case& c : cases) {
        auto doc = emptyDocument();
        addLine(*doc, {0, 0}, {10, 10}).FDash = c.dash;
        TExportOptions opt;
        opt.FNoStrokeDash = false;
        const parse::Svg with = svgOf(*doc, opt);
        ASSERT_EQ(with.shapes.size(), 1u);
        if (c.array)
            EXPECT_EQ(with.shapes[0].attr("stroke-dasharray"), c.array);
        else
            EXPECT_FALSE(with.shapes[0].attrs.contains("stroke-dasharray"));
        // FNoStrokeDash suppresses the array for every dash style.
        opt.FNoStrokeDash = true;
        EXPECT_FALSE(svgOf(*doc, opt).shapes.at(0).attrs.contains("stroke-dasharray"));
    }
}

TEST(SvgExport, TwoTouchingLinesJoinIntoOnePath) {
    auto doc = emptyDocument();
    addLine(*doc, {0, 0}, {10, 0});
    // The distance to the first line's end is √(0.1² + 0.1²) ≈ 0.141 mm. The joined path continues
    // from (10, 0), so the second line's own start point is not written.
    addLine(*doc, {10.1f, 0.1f}, {10, 20}); // 0.14 mm away: joins
    const parse::Svg s = svgOf(*doc);
    ASSERT_EQ(s.shapes.size(), 1u);
    EXPECT_EQ(s.shapes[0].name, "path");
    EXPECT_EQ(s.shapes[0].attr("d"), "M0.000,0.000 L10.000,0.000 L10.000,20.000 ");
    EXPECT_EQ(s.shapes[0].attr("fill"), "none");
    // A joined outline carries its colour as digits.
    EXPECT_EQ(s.shapes[0].attr("stroke"), "#006400");
    // shapeCount counts the document shapes that were exported (two), not the SVG elements written
    // (one).
    EXPECT_EQ(exportDrawing(*doc, lightPallets(), defaults(), TExportFormat::SVG).shapeCount, 2);
}

TEST(SvgExport, JoiningNeedsTheSameLineTypeAndDistanceBelowTheLimit) {
    struct Case {
        const char* what;
        TPointF secondStart;
        int secondPallet;
        int groupOfSecond;
        int expectedElements;
    };
    // Joining requires the same palette entry, the same group and a gap below the limit. Here
    // 0.141 mm joins and 0.25 mm does not, so the limit lies between the two.
    const Case cases[] = {
        {"same line type, touching", {10, 0}, 1, 0, 1},
        {"other line type", {10, 0}, 2, 0, 2},
        {"0.25 mm apart", {10.25f, 0}, 1, 0, 2},
        {"other group batch", {10, 0}, 1, 7, 2},
    };
    for (const Case& c : cases) {
        auto doc = emptyDocument();
        addLine(*doc, {0, 0}, {10, 0});
        TPM_Path& b = addLine(*doc, c.secondStart, {10, 20}, c.secondPallet);
        b.FGroupID = c.groupOfSecond;
        EXPECT_EQ(int(svgOf(*doc).shapes.size()), c.expectedElements) << c.what;
    }
}

TEST(SvgExport, PredecessorDrawnTheOtherWayIsTurnedOnlyInTheExport) {
    auto doc = emptyDocument();
    addLine(*doc, {10, 0}, {20, 0});
    // Starts where the first line starts: the chain runs through it backwards.
    TPM_Path& first = addLine(*doc, {10, 0}, {0, 0});
    const TPointF startBefore = first.FStartPt;
    const parse::Svg s = svgOf(*doc);
    ASSERT_EQ(s.shapes.size(), 1u);
    EXPECT_EQ(s.shapes[0].attr("d"), "M0.000,0.000 L10.000,0.000 L20.000,0.000 ");
    // The document is not changed by an export.
    EXPECT_EQ(first.FStartPt, startBefore);
    EXPECT_EQ(first.FData.points.front().pt, startBefore);
}

// The loop is emitted as one move and four line-tos with no closepath. The return to (0, 0) is
// therefore an explicit L to the start point.
TEST(SvgExport, ClosedLoopOfFourLinesIsOneOpenPath) {
    auto doc = emptyDocument();
    addLine(*doc, {0, 0}, {10, 0});
    addLine(*doc, {10, 0}, {10, 10});
    addLine(*doc, {10, 10}, {0, 10});
    addLine(*doc, {0, 10}, {0, 0});
    const parse::Svg s = svgOf(*doc);
    ASSERT_EQ(s.shapes.size(), 1u);
    const QString d = s.shapes[0].attr("d");
    EXPECT_EQ(commands(d, 'M'), 1);
    EXPECT_EQ(commands(d, 'L'), 4);
    EXPECT_FALSE(d.contains('Z') || d.contains('z'));
}

TEST(SvgExport, ArcInsideAnOutlineBecomesCubicPiecesOfAtMostNinetyDegrees) {
    auto doc = emptyDocument();
    // The line starts exactly at the arc's end, so the two join into one outline and the arc must
    // be written as cubics.
    TPM_Path& arc = addArc(*doc, {0, 0}, 10, 0, 200);
    addLine(*doc, arc.FEndPt, {-20, 20});
    const parse::Svg s = svgOf(*doc);
    ASSERT_EQ(s.shapes.size(), 1u);
    const QString d = s.shapes[0].attr("d");
    // The fewest pieces of at most 90 degrees for 200 degrees is ceil(200 / 90) = 3, each 66.67
    // degrees.
    EXPECT_EQ(commands(d, 'C'), 3);
    EXPECT_EQ(commands(d, 'L'), 1);
    // The arc's own move-to and pieces use four decimals.
    EXPECT_TRUE(d.startsWith(QLatin1String("M10.0000,0.0000 C"))) << d.toStdString();
    // Every piece ends on the circle, 66.67 degrees further on.
    const QRegularExpression piece(QStringLiteral("C\\S+ \\S+ (\\S+),(\\S+) "));
    auto it = piece.globalMatch(d);
    int k = 0;
    while (it.hasNext()) {
        const auto m = it.next();
        ++k;
        // Piece k should end at angle 200k/3 on radius 10. For example, k = 1 is about 66.67°,
        // which gives (3.970, 9.178).
        const double a = degToRad(200.0 * k / 3);
        EXPECT_NEAR(m.captured(1).toDouble(), 10 * std::cos(a), 2e-3);
        EXPECT_NEAR(m.captured(2).toDouble(), 10 * std::sin(a), 2e-3);
    }
    EXPECT_EQ(k, 3);
}

// A single black line keeps the name Black. A joined outline of the same palette entry writes
// #000000, as all joined outlines do.
TEST(SvgExport, BlackIsANameAloneAndDigitsInAnOutline) {
    auto doc = emptyDocument();
    addLine(*doc, {0, 0}, {10, 0}, 2); // light-background entry 2 is black
    addLine(*doc, {50, 0}, {60, 0}, 2);
    addLine(*doc, {60, 0}, {60, 10}, 2);
    const parse::Svg s = svgOf(*doc);
    ASSERT_EQ(s.shapes.size(), 2u);
    EXPECT_EQ(s.shapes[0].attr("stroke"), "Black");
    EXPECT_EQ(s.shapes[1].attr("stroke"), "#000000");
}

TEST(SvgExport, SelectionFilters) {
    struct Case {
        const char* what;
        std::function<void(TShapeList&, TPalletList&, TExportOptions&)> setup;
        int expected; // exported shapes of the three lines
    };
    // Three separate lines on palette entries 1, 3 (dashed) and 7.
    const Case cases[] = {
        {"everything", [](TShapeList&, TPalletList&, TExportOptions&) {}, 3},
        {"hidden layer",
         [](TShapeList& d, TPalletList&, TExportOptions& o) {
             // The final argument false makes layer 5 hidden. Moving the first line onto it
             // removes that line even with the options set to keep everything.
             d.addLayer(5, QStringLiteral("off"), false);
             d.at(0)->FLayerID = 5;
             o.FSkipHiddenLineTypes = false;
             o.FExportOnlySelected = false;
         },
         2},
        {"hidden line type skipped",
         [](TShapeList&, TPalletList& p, TExportOptions&) { p[3].FIsVisible = false; }, 2},
        {"hidden line type kept",
         [](TShapeList&, TPalletList& p, TExportOptions& o) {
             p[3].FIsVisible = false;
             o.FSkipHiddenLineTypes = false;
         },
         3},
        {"only selected",
         [](TShapeList& d, TPalletList&, TExportOptions& o) {
             d.at(2)->FSelected = true;
             o.FExportOnlySelected = true;
         },
         1},
        {"dimension line hidden in the view",
         [](TShapeList& d, TPalletList&, TExportOptions& o) {
             // A dimension line is exported only when text shapes are included and
             // FShowDimensionShapes is not turned off. With the defaults it is dropped, as the
             // following case shows.
             d.at(1)->FIsDimensionLine = true;
             o.FSVG_with_text_shapes = true;
             o.FShowDimensionShapes = false;
         },
         2},
        {"dimension line without text shapes",
         [](TShapeList& d, TPalletList&, TExportOptions&) { d.at(1)->FIsDimensionLine = true; }, 2},
        {"dimension line with text shapes",
         [](TShapeList& d, TPalletList&, TExportOptions& o) {
             d.at(1)->FIsDimensionLine = true;
             o.FSVG_with_text_shapes = true;
         },
         3},
    };
    for (const Case& c : cases) {
        auto doc = emptyDocument();
        addLine(*doc, {0, 0}, {10, 0}, 1);
        addLine(*doc, {0, 10}, {10, 10}, 3);
        addLine(*doc, {0, 20}, {10, 20}, 7);
        TPalletList pallets = lightPallets();
        TExportOptions opt;
        c.setup(*doc, pallets, opt);
        EXPECT_EQ(exportDrawing(*doc, pallets, opt, TExportFormat::SVG).shapeCount, c.expected)
            << c.what;
    }
}

// A hidden layer removes the shapes even when every option would include them, including the
// selection of the line.
TEST(SvgExport, HiddenLayerWinsOverEveryDialogChoice) {
    auto doc = emptyDocument();
    doc->addLayer(4, QStringLiteral("hidden"), false);
    addLine(*doc, {0, 0}, {10, 0}, 1, 4).FSelected = true;
    addText(*doc, {0, 0}, 2, 4);
    TExportOptions opt;
    opt.FSkipHiddenLineTypes = false;
    opt.FSVG_with_text_shapes = true;
    opt.FSVG_with_templates = true;
    opt.FExportOnlySelected = true;
    EXPECT_EQ(exportDrawing(*doc, lightPallets(), opt, TExportFormat::SVG).shapeCount, 0);
}

TEST(SvgExport, TextsAndTemplatesOnlyWhenIncluded) {
    for (bool text : {false, true}) {
        for (bool templ : {false, true}) {
            auto doc = emptyDocument();
            addText(*doc, {0, 0});
            addTemplateRect(*doc, {10, 0}, 5, 5);
            addLine(*doc, {0, 20}, {10, 20});
            TExportOptions opt;
            opt.FSVG_with_text_shapes = text;
            opt.FSVG_with_templates = templ;
            const parse::Svg s = svgOf(*doc, opt);
            // Each included kind adds exactly one element to the always-present line.
            EXPECT_EQ(int(s.shapes.size()), 1 + int(text) + int(templ));
        }
    }
}

TEST(SvgExport, ExcludedDimensionLineNeitherJoinsNorWidensTheArea) {
    auto doc = emptyDocument();
    addLine(*doc, {0, 0}, {10, 0});
    TPM_Path& dim = addLine(*doc, {10, 0}, {10, 500});
    dim.FIsDimensionLine = true;
    const parse::Svg s = svgOf(*doc);
    ASSERT_EQ(s.shapes.size(), 1u);
    // The excluded dimension line neither joins the line, which would make it a path, nor counts
    // toward the bounds.
    EXPECT_EQ(s.shapes[0].name, "line");
    // Zero height widened to the stroke (thickness 1.5: 0.15 mm), not to 500.
    EXPECT_EQ(s.rootAttrs["viewBox"].split(' ').at(3), "0.150");
}

// Each of the four separate lines is its own item. The two lines of group 9 come first, before
// group 4, in the order their groups first appear. The group-0 line comes last here even though it
// is first in the document.
TEST(SvgExport, GroupsFormBatchesInDocumentOrder) {
    auto doc = emptyDocument();
    addLine(*doc, {0, 0}, {1, 0}).FGroupID = 0;
    addLine(*doc, {0, 10}, {1, 10}).FGroupID = 9;
    addLine(*doc, {0, 20}, {1, 20}).FGroupID = 4;
    addLine(*doc, {0, 30}, {1, 30}).FGroupID = 9;
    const TExportPlan plan = planExport(*doc, lightPallets(), defaults());
    std::vector<float> ys;
    for (const TExportItem& item : plan.items)
        ys.push_back(plan.shape(item.members.front()).FStartPt.y);
    EXPECT_EQ(ys, (std::vector<float>{10, 30, 20, 0}));
}

// An empty export returns 0 and leaves an existing file untouched. This holds for the SVG export
// of an empty document and for the DXF export of a text-only document, whose text is excluded by
// default.
TEST(SvgExport, NothingToExportWritesNoFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.svg"));
    ASSERT_TRUE(testsupport::writeFile(path, "keep me"));
    auto empty = emptyDocument();
    EXPECT_EQ(exportDrawingToFile(path, *empty, lightPallets(), defaults(), TExportFormat::SVG), 0);
    auto onlyText = emptyDocument();
    addText(*onlyText, {0, 0});
    EXPECT_EQ(exportDrawing(*onlyText, lightPallets(), defaults(), TExportFormat::SVG).bytes,
              QByteArray());
    EXPECT_EQ(exportDrawingToFile(path, *onlyText, lightPallets(), defaults(), TExportFormat::DXF),
              0);
    EXPECT_EQ(testsupport::readFile(path), "keep me");
}

TEST(SvgExport, ZeroSizedAreaIsWidenedToTheStroke) {
    auto doc = emptyDocument();
    addLine(*doc, {10, 5}, {30, 5}); // thickness 1.5: stroke 0.15 mm
    const parse::Svg s = svgOf(*doc);
    EXPECT_EQ(s.rootAttrs["width"], "20.000mm");
    EXPECT_EQ(s.rootAttrs["height"], "0.150mm");
    // The stroke is 0.15 mm, so the box is centred on y = 5: 5 - 0.075 = 4.925, with height 0.150.
    EXPECT_EQ(s.rootAttrs["viewBox"], "10.000 4.925 20.000 0.150");
}

// Both Qt's default locale and the C numeric locale are switched to German, whose decimal
// separator is a comma, so that a number formatted through either locale would show it.
TEST(SvgExport, NumbersUseAPointInEveryLocale) {
    const QLocale before;
    const std::string cBefore = std::setlocale(LC_NUMERIC, nullptr);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // setlocale returns null when the locale is not installed. The check then still runs, covering
    // only Qt's locale.
    const bool haveGerman = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    auto doc = emptyDocument();
    addLine(*doc, {12.5f, 0}, {20, 7.25f});
    const QByteArray svg =
        exportDrawing(*doc, lightPallets(), defaults(), TExportFormat::SVG).bytes;
    TExportOptions r12;
    r12.FUseDXFR14 = false;
    const QByteArray dxf12 = exportDrawing(*doc, lightPallets(), r12, TExportFormat::DXF).bytes;
    const QByteArray dxf14 =
        exportDrawing(*doc, lightPallets(), defaults(), TExportFormat::DXF).bytes;
    // Both locales are restored right after the exports and before the expectations, so later
    // checks run under the original settings.
    std::setlocale(LC_NUMERIC, cBefore.c_str());
    QLocale::setDefault(before);
    EXPECT_TRUE(svg.contains("x1=\"12.500\"")) << svg.toStdString();
    EXPECT_FALSE(svg.contains("12,5"));
    // R12 DXF writes fixed three decimals, while R14 writes the shortest form and holds the 7.25
    // value with a minus sign.
    EXPECT_TRUE(dxf12.contains("\r\n12.500\r\n"));
    EXPECT_TRUE(dxf14.contains("\r\n12.5\r\n"));
    EXPECT_TRUE(dxf14.contains("\r\n-7.25\r\n"));
    if (!haveGerman)
        GTEST_LOG_(INFO) << "de_DE.UTF-8 is not installed; only Qt's default locale was changed";
}

TEST(SvgExport, EveryElementIsOneOfTheWrittenKinds) {
    auto doc = walletDocument();
    TExportOptions opt;
    opt.FSVG_with_text_shapes = true;
    opt.FSVG_with_templates = true;
    opt.FNoStrokeDash = false;
    for (bool dots : {false, true}) {
        opt.FSVG_as_dots = dots;
        const parse::Svg s = svgOf(*doc, opt);
        int written = 0;
        // Every stroke-width must be a plain fixed number with exactly three decimals and an
        // optional minus sign.
        const QRegularExpression number(QStringLiteral("^-?\\d+\\.\\d{3}$"));
        for (const auto& e : s.shapes) {
            EXPECT_TRUE(QStringList({"line", "path", "circle", "ellipse"}).contains(e.name));
            EXPECT_TRUE(number.match(e.attr("stroke-width")).hasMatch());
            EXPECT_FALSE(e.attr("stroke").isEmpty());
            if (e.name != QLatin1String("line")) {
                EXPECT_EQ(e.attr("fill"), "none");
            }
            ++written;
        }
        // The eight outline pieces are one path; every other shape one element.
        EXPECT_EQ(written, doc->count() - 8 + 1);
    }
}
