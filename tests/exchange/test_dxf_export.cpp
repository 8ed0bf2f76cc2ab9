// DXF export: the R14 writer (header, tables, entity groups, numbers), the R12
// writer (line segments, circles, y inversion) and shapes to entities.

#include "exchange/DxfR12Writer.h"
#include "exchange/DxfR14Writer.h"
#include "exchange/ExportDrawing.h"
#include "export_parse.h"
#include "export_samples.h"

#include <gtest/gtest.h>

using namespace samples;

namespace {

// A parse failure is recorded as a non-fatal failure carrying the parser's error text, but the
// result is still returned, so the calling test goes on and its own checks fail against the empty
// parts.
parse::Dxf parsed(const QByteArray& bytes) {
    parse::Dxf d = parse::readDxf(bytes);
    EXPECT_TRUE(d.ok) << d.error.toStdString();
    return d;
}

// The version and y-inversion flags overwrite whatever the given options hold. The export then
// runs through the full exportDrawing path with the light palette, so it covers shape conversion
// and not just the writer.
parse::Dxf exportDxf(const TShapeList& doc, bool r14, bool invertY = true,
                     TExportOptions opt = TExportOptions{}) {
    opt.FUseDXFR14 = r14;
    opt.FDXFExportInvertY = invertY;
    return parsed(exportDrawing(doc, lightPallets(), opt, TExportFormat::DXF).bytes);
}

std::vector<std::string> names(const std::vector<parse::Record>& records) {
    std::vector<std::string> r;
    for (const auto& e : records)
        r.push_back(e.first(2).value_or(""));
    return r;
}

std::vector<std::string> types(const parse::Dxf& d) {
    std::vector<std::string> r;
    for (const auto& e : d.entities)
        r.push_back(e.type);
    return r;
}

} // namespace

// ---------------------------------------------------------------------------
// R14

TEST(DxfR14, FileLayoutAndMillimetreHeader) {
    TDXFR14Writer w;
    w.AddLine({0, 0}, {1, 1});
    const parse::Dxf d = parsed(w.toBytes());
    EXPECT_EQ(d.sectionNames, (std::vector<std::string>{"HEADER", "CLASSES", "TABLES", "BLOCKS",
                                                        "ENTITIES", "OBJECTS"}));
    ASSERT_FALSE(d.header.empty());
    EXPECT_EQ(d.header.front().first, "$ACADVER");
    EXPECT_EQ(d.headerValue("$ACADVER", 1), "AC1014");
    EXPECT_EQ(d.headerValue("$INSUNITS", 70), "4");
    EXPECT_EQ(d.headerValue("$MEASUREMENT", 70), "1");
    EXPECT_TRUE(d.headerValue("$HANDSEED", 5).has_value());
    ASSERT_NE(d.table("LTYPE"), nullptr);
    ASSERT_NE(d.table("LAYER"), nullptr);
    ASSERT_NE(d.table("BLOCK_RECORD"), nullptr);
    EXPECT_EQ(names(*d.table("BLOCK_RECORD")),
              (std::vector<std::string>{"*Model_Space", "*Paper_Space"}));
}

// Fifty lines cycle through six dash styles and seven layer names. This fills the handle space
// with entities, layers and line types.
TEST(DxfR14, HandlesAreUniqueAndBelowTheSeed) {
    TDXFR14Writer w;
    for (int i = 0; i < 50; ++i)
        w.AddLine({float(i), 0}, {float(i), 5}, TStrokeDash(i % 6), 256, QString::number(i % 7));
    const parse::Dxf d = parsed(w.toBytes());
    // Handles are hexadecimal, so every one is parsed in base 16.
    const unsigned long seed = std::stoul(*d.headerValue("$HANDSEED", 5), nullptr, 16);
    std::set<unsigned long> seen;
    // Every "5" group after the header is a handle.
    size_t i = 0;
    // The scan starts at the end of the header, because $HANDSEED is itself a "5" group there and
    // equals the seed rather than lying below it.
    while (d.groups[i].value != "ENDSEC")
        ++i;
    for (; i < d.groups.size(); ++i) {
        if (d.groups[i].code != 5)
            continue;
        const unsigned long h = std::stoul(d.groups[i].value, nullptr, 16);
        EXPECT_TRUE(seen.insert(h).second) << "handle " << d.groups[i].value << " twice";
        EXPECT_LT(h, seed);
    }
    // Fifty entity handles and seven layer handles give 57; the floor asks for at least five more.
    EXPECT_GE(seen.size(), 50u + 7u + 5u);
}

TEST(DxfR14, SolidLineOnPaletteThree) {
    auto doc = emptyDocument();
    TPM_Path& line = addLine(*doc, {1, 2}, {3, 4}, 3);
    // The solid dash overrides the dash that palette entry 3 normally carries, so CONTINUOUS is
    // the only line type.
    line.FDash = TStrokeDash::Solid;
    const parse::Dxf d = exportDxf(*doc, true);
    // Layer "0" is listed besides the layer named after the palette index.
    EXPECT_EQ(names(*d.table("LAYER")), (std::vector<std::string>{"0", "3"}));
    EXPECT_EQ(names(*d.table("LTYPE")), (std::vector<std::string>{"CONTINUOUS"}));
    ASSERT_EQ(d.entities.size(), 1u);
    const parse::Record& e = d.entities[0];
    EXPECT_EQ(e.type, "LINE");
    EXPECT_EQ(e.first(8), "3");
    EXPECT_EQ(e.first(6), "CONTINUOUS");
    EXPECT_FALSE(e.has(62)); // colour of the layer
    EXPECT_EQ(e.first(10), "1");
    // Source y values 2 and 4 come out negated, as -2 and -4.
    EXPECT_EQ(e.first(20), "-2");
    EXPECT_EQ(e.first(30), "0");
    EXPECT_EQ(e.first(11), "3");
    EXPECT_EQ(e.first(21), "-4");
    EXPECT_EQ(e.first(210), "0");
    EXPECT_EQ(e.first(220), "0");
    EXPECT_EQ(e.first(230), "1");
    // Layers are listed with colour 7 and a continuous line.
    for (const auto& layer : *d.table("LAYER")) {
        EXPECT_EQ(layer.first(70), "0");
        EXPECT_EQ(layer.first(62), "7");
        EXPECT_EQ(layer.first(6), "CONTINUOUS");
    }
}

// Group 40 holds the pattern's total length, the sum of the absolute element lengths. For example,
// 0.5 + 0.2 + 0.05 + 0.2 = 0.95 for dash-dot, and 0.5 + 0.25 = 0.75 for dash. A custom dash reuses
// the plain dash pattern.
TEST(DxfR14, LineTypePatternsByDashStyle) {
    struct Case {
        TStrokeDash dash;
        const char* name;
        std::vector<std::string> elements;
        const char* total;
    };
    const Case cases[] = {
        {TStrokeDash::Dash, "PM_DASH", {"0.5", "-0.25"}, "0.75"},
        {TStrokeDash::Custom, "PM_DASH", {"0.5", "-0.25"}, "0.75"},
        {TStrokeDash::Dot, "PM_DOT", {"0.05", "-0.25"}, "0.3"},
        {TStrokeDash::DashDot, "PM_DASHDOT", {"0.5", "-0.2", "0.05", "-0.2"}, "0.95"},
        {TStrokeDash::DashDotDot,
         "PM_DASHDOTDOT",
         {"0.5", "-0.2", "0.05", "-0.2", "0.05", "-0.2"},
         "1.2"},
    };
    for (const Case& c : cases) {
        TDXFR14Writer w;
        w.AddLine({0, 0}, {1, 0}, c.dash);
        const parse::Dxf d = parsed(w.toBytes());
        const auto* lt = d.table("LTYPE");
        ASSERT_NE(lt, nullptr);
        EXPECT_EQ(names(*lt), (std::vector<std::string>{"CONTINUOUS", c.name}));
        // Entry 0 is CONTINUOUS, so the pattern the line asked for is the second entry.
        const parse::Record& rec = (*lt)[1];
        EXPECT_EQ(rec.first(3), "PM dash");
        EXPECT_EQ(rec.first(72), "65");
        EXPECT_EQ(rec.first(73), std::to_string(c.elements.size()));
        EXPECT_EQ(rec.first(40), c.total);
        EXPECT_EQ(rec.all(49), c.elements);
        EXPECT_EQ(d.entities.at(0).first(6), c.name);
        // The head of the table counts its entries.
        bool counted = false;
        for (const auto& g : *d.tableHead("LTYPE"))
            counted |= g.code == 70 && g.value == "2";
        EXPECT_TRUE(counted);
    }
}

TEST(DxfR14, NamesSortWithoutRegardToCaseAndRegisterOnce) {
    TDXFR14Writer w;
    for (const char* layer : {"2", "10", "1", "b", "A", "B", ""})
        w.AddCircle({0, 0}, 1, {}, 256, QString::fromLatin1(layer));
    w.AddLine({0, 0}, {1, 0}, QStringLiteral("pm_dash"));
    w.AddLine({0, 0}, {1, 0}, TStrokeDash::Dash);
    w.AddLine({0, 0}, {1, 0}, QStringLiteral("MyType"));
    // The names sort as text without regard to case, so "10" comes before "2". "B" is dropped as a
    // repeat of "b", keeping the spelling met first. The empty name does not appear as a layer of
    // its own; it maps to "0".
    EXPECT_EQ(w.layers(), (std::vector<QString>{"0", "1", "10", "2", "A", "b"}));
    // "pm_dash" is upper-cased to PM_DASH; the later Dash style resolves to the same name and is
    // not added again.
    EXPECT_EQ(w.lineTypes(), (std::vector<QString>{"CONTINUOUS", "MYTYPE", "PM_DASH"}));
    const parse::Dxf d = parsed(w.toBytes());
    // An explicit name met first registers the known pattern under it.
    EXPECT_EQ((*d.table("LTYPE"))[2].first(73), "2");
    // MYTYPE has no known pattern, so it gets zero elements, while PM_DASH gets the two elements
    // of the dash pattern even though it was registered by name.
    EXPECT_EQ((*d.table("LTYPE"))[1].first(73), "0");
    // A circle without a line type carries no "6" group.
    EXPECT_FALSE(d.entities[0].has(6));
    EXPECT_EQ(d.entities.back().first(6), "MYTYPE");
    // Entity 6 is the seventh circle, the one given the empty layer name.
    EXPECT_EQ(d.entities[6].first(8), "0"); // the empty layer name
}

TEST(DxfR14, ColourGroupOnlyWhenNotByLayer) {
    TDXFR14Writer w;
    // Colour 1 is written as a "62" group; 256 leaves the group out so that the layer's colour
    // applies.
    w.AddLine({0, 0}, {1, 0}, {}, 1, QStringLiteral("L"));
    w.AddLine({0, 0}, {1, 0}, {}, 256, QStringLiteral("L"));
    const parse::Dxf d = parsed(w.toBytes());
    EXPECT_EQ(d.entities[0].first(62), "1");
    EXPECT_FALSE(d.entities[1].has(62));
}

TEST(DxfR14, NumbersInShortestGeneralForm) {
    struct Case {
        double v;
        const char* text;
    };
    const Case cases[] = {
        {0.0, "0"},
        {1.0, "1"},
        {12.5, "12.5"},
        {-3.25, "-3.25"},
        {double(12.3f), "12.3000001907349"},
        {-0.0, "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dxfR14Number(c.v), c.text) << c.v;
}

// One cubic needs four control points and 4 + 3 + 1 = 8 knots, clamped as four 0s then four 1s;
// the y values of the control points are negated.
TEST(DxfR14, SplineOfOneCubic) {
    TDXFR14Writer w;
    w.AddBezierSpline({0, 0}, {1, 2}, {3, 2}, {4, 0});
    const parse::Dxf d = parsed(w.toBytes());
    ASSERT_EQ(d.entities.size(), 1u);
    const parse::Record& s = d.entities[0];
    EXPECT_EQ(s.type, "SPLINE");
    EXPECT_EQ(s.first(70), "8");
    EXPECT_EQ(s.first(71), "3");
    EXPECT_EQ(s.first(72), "8");
    EXPECT_EQ(s.first(73), "4");
    EXPECT_EQ(s.first(74), "0");
    EXPECT_EQ(s.all(40), (std::vector<std::string>{"0", "0", "0", "0", "1", "1", "1", "1"}));
    EXPECT_EQ(s.all(10), (std::vector<std::string>{"0", "1", "3", "4"}));
    EXPECT_EQ(s.all(20), (std::vector<std::string>{"0", "-2", "-2", "0"}));
    EXPECT_EQ(s.all(30), (std::vector<std::string>{"0", "0", "0", "0"}));
}

TEST(DxfR14, EllipseRatioAndMajorAxis) {
    struct Case {
        float w, h, rotation;
        double ax, ay, ratio;
    };
    const double s30 = std::sin(kPi / 6), c30 = std::cos(kPi / 6);
    const Case cases[] = {
        {40, 20, 30, 20 * c30, -20 * s30, 0.5},
        {40, 20, 0, 20, 0, 0.5},
        // Taller than wide: the vertical axis is the major one, ratio below 1.
        {20, 40, 0, 0, -20, 0.5},
        {20, 40, 30, -20 * s30, -20 * c30, 0.5},
    };
    for (const Case& c : cases) {
        TDXFR14Writer w;
        w.AddEllipse({5, 5}, c.rotation, c.w / 2, c.h / 2);
        const parse::Dxf d = parsed(w.toBytes());
        ASSERT_EQ(d.entities.size(), 1u);
        const parse::Record& e = d.entities[0];
        EXPECT_EQ(e.type, "ELLIPSE");
        EXPECT_EQ(e.first(10), "5");
        EXPECT_EQ(e.first(20), "-5");
        EXPECT_NEAR(e.num(11), c.ax, 1e-5);
        EXPECT_NEAR(e.num(21), c.ay, 1e-5);
        EXPECT_EQ(e.first(31), "0");
        EXPECT_DOUBLE_EQ(e.num(40), c.ratio);
        EXPECT_EQ(e.first(41), "0");
        // The parameters run from 0 to 2 pi, so the whole ellipse is written.
        EXPECT_EQ(e.first(42), "6.283185307179586");
    }
    // Radii 20 and 10 turned by 30 degrees: the major axis end (17.3205..., -10)
    // is written with the figures of its single-precision values.
    TDXFR14Writer w;
    // Here the radii are passed directly, 20 and 10, where the loop above passes half of w and h.
    w.AddEllipse({0, 0}, 30, 20, 10);
    const parse::Dxf d = parsed(w.toBytes());
    // The expected text is built from the float value, so the check follows the single-precision
    // figures rather than the exact cosine.
    EXPECT_EQ(d.entities[0].first(11), dxfR14Number(double(float(20 * c30))));
    EXPECT_EQ(d.entities[0].first(21), "-10");
}

TEST(DxfR14, DegenerateShapesWriteNothing) {
    TDXFR14Writer w;
    w.AddEllipse({0, 0}, 0, 0, 5);                                // no width
    w.AddEllipse({0, 0}, 0, 5, 0);                                // no height
    w.AddArcCenterTwoPointsAbsSweep({1, 1}, {1, 1}, {1, 1}, 90);  // points on the centre
    w.AddArcCenterTwoPointsAbsSweep({0, 0}, {5, 0}, {0, 5}, 360); // sweep normalises to 0
    w.AddArcCenterTwoPointsAbsSweep({0, 0}, {5, 0}, {0, 5}, 0);
    // Zero radii, end points on the centre and a zero sweep each produce nothing, and the file has
    // no entities.
    EXPECT_EQ(w.entityCount(), 0);
    EXPECT_TRUE(parsed(w.toBytes()).entities.empty());
}

TEST(DxfR14, ArcAnglesRunCounterClockwiseOverTheSweep) {
    struct Case {
        const char* what;
        float startDeg, sweepDeg; // on the screen, clockwise positive
        double start, end;        // expected DXF angles, y up
    };
    // A clockwise screen arc from 0 through 90 covers screen angles 0 to 90; negated, these are 0
    // and -90, that is 270. Counter-clockwise in DXF it then runs from 270 to 0.
    const Case cases[] = {
        // Screen angles are the negated DXF angles.
        {"90 clockwise from 0", 0, 90, 270, 0},
        {"90 counter-clockwise from 0", 0, -90, 0, 90},
        {"270 clockwise from 0", 0, 270, 90, 0},
        {"45 clockwise from 90", 90, 45, 225, 270},
        // A half circle: the sign of the sweep decides the side.
        {"180 clockwise from 0", 0, 180, 180, 0},
        {"180 counter-clockwise from 0", 0, -180, 0, 180},
    };
    for (const Case& c : cases) {
        auto doc = emptyDocument();
        addArc(*doc, {10, 10}, 5, c.startDeg, c.sweepDeg);
        const parse::Dxf d = exportDxf(*doc, true);
        ASSERT_EQ(d.entities.size(), 1u) << c.what;
        const parse::Record& a = d.entities[0];
        EXPECT_EQ(a.type, "ARC");
        EXPECT_EQ(a.first(10), "10");
        EXPECT_EQ(a.first(20), "-10");
        EXPECT_NEAR(a.num(40), 5, 1e-5);
        EXPECT_NEAR(a.num(50), c.start, 1e-3) << c.what;
        EXPECT_NEAR(a.num(51), c.end, 1e-3) << c.what;
        // The counter-clockwise span, taken modulo 360, must equal the size of the sweep whatever
        // its sign; for example (0 - 90 + 360) mod 360 = 270 for the 270-degree case.
        const double span = std::fmod(a.num(51) - a.num(50) + 360.0, 360.0);
        EXPECT_NEAR(span, std::fabs(c.sweepDeg), 1e-3) << c.what;
    }
}

TEST(DxfR14, PathDataWalk) {
    TPathData p;
    p.moveTo({0, 0});
    p.lineTo({10, 0});
    p.curveTo({12, 2}, {12, 8}, {10, 10});
    p.lineTo({0, 10});
    p.closePath();
    p.moveTo({20, 0});
    p.lineTo({30, 0});
    p.lineTo({20, 0}); // already back at the start: the close adds nothing
    p.closePath();
    TDXFR14Writer w;
    w.AddPathData(p);
    const parse::Dxf d = parsed(w.toBytes());
    // First sub-path: line, curve, line, then the close line from (0,10) back to (0,0). Second
    // sub-path: its two lines only.
    EXPECT_EQ(types(d),
              (std::vector<std::string>{"LINE", "SPLINE", "LINE", "LINE", "LINE", "LINE"}));
    // The close of the first sub-path returns to its start.
    EXPECT_EQ(d.entities[3].first(11), "0");
    EXPECT_EQ(d.entities[3].first(21), "0");

    // A curve without its two following points ends the walk.
    TPathData broken;
    broken.moveTo({0, 0});
    broken.lineTo({1, 0});
    // A curve point pushed on its own has none of the two points a full curveTo adds after it.
    broken.points.push_back({TPathKind::CurveTo, {2, 0}});
    broken.lineTo({3, 0});
    TDXFR14Writer w2;
    w2.AddPathData(broken);
    // Only the first line is written; the lineTo after the broken curve is dropped as well.
    EXPECT_EQ(w2.entityCount(), 1);
}

TEST(DxfR14, ShapesToEntities) {
    struct Case {
        const char* what;
        std::function<void(TShapeList&)> add;
        bool holesAsDots;
        std::vector<std::string> entities;
    };
    const Case cases[] = {
        {"line",
         [](TShapeList& d) {
             addLine(d, {0, 0}, {5, 5});
         },
         true,
         {"LINE"}},
        {"Bezier",
         [](TShapeList& d) {
             addBezier(d, {0, 0}, {1, 5}, {4, 5}, {5, 0});
         },
         true,
         {"SPLINE"}},
        {"circle",
         [](TShapeList& d) {
             addEllipse(d, {0, 0}, 8, 8);
         },
         true,
         {"CIRCLE"}},
        {"ellipse",
         [](TShapeList& d) {
             addEllipse(d, {0, 0}, 8, 4);
         },
         true,
         {"ELLIPSE"}},
        {"arc",
         [](TShapeList& d) {
             addArc(d, {0, 0}, 5, 0, 120);
         },
         true,
         {"ARC"}},
        {"dot",
         [](TShapeList& d) {
             addDot(d, {0, 0}, 0.2f);
         },
         false,
         {"CIRCLE"}},
        {"hole as dot",
         [](TShapeList& d) {
             addHole(d, {0, 0});
         },
         true,
         {"CIRCLE"}},
        {"hole as is",
         [](TShapeList& d) {
             addHole(d, {0, 0});
         },
         false,
         {"LINE", "LINE", "LINE", "LINE"}},
        {"template rectangle closed by Z",
         [](TShapeList& d) {
             addTemplateRect(d, {0, 0}, 4, 3);
         },
         true,
         {"LINE", "LINE", "LINE", "LINE"}},
    };
    for (const Case& c : cases) {
        auto doc = emptyDocument();
        c.add(*doc);
        TExportOptions opt;
        // The dot and the hole-as-dot cases both come out with radius 0.75 from FSVGDotRadius,
        // even though the dot was drawn with radius 0.2. Templates are exported only because
        // FSVG_with_templates is set.
        opt.FSVG_as_dots = c.holesAsDots;
        opt.FSVG_with_templates = true;
        opt.FSVGDotRadius = 0.75f;
        const parse::Dxf d = exportDxf(*doc, true, true, opt);
        EXPECT_EQ(types(d), c.entities) << c.what;
        if (std::string(c.what) == "dot" || std::string(c.what) == "hole as dot") {
            EXPECT_EQ(d.entities.at(0).first(40), "0.75") << c.what;
        }
    }
}

TEST(DxfR14, LayerIsThePaletteIndexAndLineTypeTheDash) {
    auto doc = emptyDocument();
    addLine(*doc, {0, 0}, {5, 0}, 3);  // dashed entry
    addLine(*doc, {0, 9}, {5, 9}, 12); // solid
    addHole(*doc, {20, 20});           // entry 36, solid
    const parse::Dxf d = exportDxf(*doc, true);
    // Layer names are palette indices sorted as text, so "12" comes before "3" and "36", and "0"
    // is always listed.
    EXPECT_EQ(names(*d.table("LAYER")), (std::vector<std::string>{"0", "12", "3", "36"}));
    EXPECT_EQ(names(*d.table("LTYPE")), (std::vector<std::string>{"CONTINUOUS", "PM_DASH"}));
    EXPECT_EQ(d.entities[0].first(6), "PM_DASH");
    EXPECT_EQ(d.entities[1].first(6), "CONTINUOUS");
    // The hole is exported on layer 36, the index of its stitching-hole palette entry.
    EXPECT_EQ(d.entities[2].first(8), "36");
}

TEST(DxfR14, JoinedOutlineIsWrittenShapeByShapeAndKeepsYUp) {
    auto doc = walletDocument();
    for (bool invert : {false, true}) {
        // The pocket spans y 0 to 80 on the screen. Since R14 negates y whatever the flag says,
        // every y is 0 or below in both passes, within rounding.
        const parse::Dxf d = exportDxf(*doc, true, invert);
        int lines = 0, arcs = 0;
        for (const auto& e : d.entities) {
            lines += e.type == "LINE";
            arcs += e.type == "ARC";
            // R14 always has y up: every point of the pocket lies at y <= 0.
            for (const std::string& y : e.all(20))
                EXPECT_LE(std::stod(y), 1e-4);
        }
        // Lines and arcs stay one entity per shape and are not merged into a joined outline.
        EXPECT_EQ(lines, 4 + 1); // outline sides and the fold line
        EXPECT_EQ(arcs, 4);
    }
}

// ---------------------------------------------------------------------------
// R12

TEST(DxfR12, FileLayout) {
    TDXFR12Writer w(false);
    w.addLine({0, 0}, {1, 0});
    const parse::Dxf d = parsed(w.toBytes());
    // Comment group 999 carries the generator line.
    EXPECT_EQ(d.comments.at(0), "DXF R12 generated by Pelmora v3.0.0.");
    EXPECT_EQ(d.sectionNames, (std::vector<std::string>{"HEADER", "TABLES", "ENTITIES"}));
    EXPECT_EQ(d.headerValue("$ACADVER", 1), "AC1009");
    EXPECT_EQ(d.headerValue("$LUNITS", 70), "2");
    ASSERT_NE(d.table("LAYER"), nullptr);
    ASSERT_EQ(d.table("LAYER")->size(), 1u);
    const parse::Record& layer = d.table("LAYER")->at(0);
    EXPECT_EQ(layer.first(2), "Layer1");
    EXPECT_EQ(layer.first(70), "0");
    EXPECT_EQ(layer.first(62), "5");
    EXPECT_EQ(layer.first(6), "CONTINUOUS");
    ASSERT_NE(d.table("LTYPE"), nullptr);
    EXPECT_EQ(names(*d.table("LTYPE")), (std::vector<std::string>{"CONTINUOUS"}));
}

TEST(DxfR12, LineAndYInversion) {
    auto doc = emptyDocument();
    addLine(*doc, {0, 10}, {5, 10});
    for (bool invert : {false, true}) {
        const parse::Dxf d = exportDxf(*doc, false, invert);
        ASSERT_EQ(d.entities.size(), 1u);
        const parse::Record& e = d.entities[0];
        EXPECT_EQ(e.type, "LINE");
        EXPECT_EQ(e.first(8), "Layer1");
        EXPECT_EQ(e.first(10), "0.000");
        // R12 follows the inversion flag, unlike R14, and writes fixed three-decimal numbers.
        EXPECT_EQ(e.first(20), invert ? "-10.000" : "10.000");
        EXPECT_EQ(e.first(11), "5.000");
        EXPECT_EQ(e.first(21), invert ? "-10.000" : "10.000");
        // No z values, colours or line types in R12.
        EXPECT_FALSE(e.has(30) || e.has(31) || e.has(62) || e.has(6));
    }
}

TEST(DxfR12, ShapesToEntities) {
    struct Case {
        const char* what;
        std::function<void(TShapeList&)> add;
        bool holesAsDots;
        const char* onlyType;
        int minCount;
    };
    const Case cases[] = {
        {"circle",
         [](TShapeList& d) {
             addEllipse(d, {0, 0}, 8, 8);
         },
         true, "CIRCLE", 1},
        {"dot",
         [](TShapeList& d) {
             addDot(d, {0, 0}, 0.2f);
         },
         false, "CIRCLE", 1},
        {"hole as dot",
         [](TShapeList& d) {
             addHole(d, {0, 0});
         },
         true, "CIRCLE", 1},
        {"Bezier",
         [](TShapeList& d) {
             // R12 has no spline, arc or ellipse entities here: curves come out as runs of at
             // least 20 LINE entities, while circles stay as one CIRCLE.
             addBezier(d, {0, 0}, {10, 30}, {40, 30}, {50, 0});
         },
         true, "LINE", 20},
        {"arc",
         [](TShapeList& d) {
             addArc(d, {0, 0}, 20, 0, 200);
         },
         true, "LINE", 20},
        {"ellipse",
         [](TShapeList& d) {
             addEllipse(d, {0, 0}, 30, 10);
         },
         true, "LINE", 20},
    };
    for (const Case& c : cases) {
        auto doc = emptyDocument();
        c.add(*doc);
        TExportOptions opt;
        opt.FSVG_as_dots = c.holesAsDots;
        const parse::Dxf d = exportDxf(*doc, false, true, opt);
        ASSERT_GE(int(d.entities.size()), c.minCount) << c.what;
        for (const auto& e : d.entities)
            EXPECT_EQ(e.type, c.onlyType) << c.what;
        // Cases with a count of 1 must produce exactly one entity.
        if (c.minCount == 1) {
            EXPECT_EQ(d.entities.size(), 1u) << c.what;
        }
    }
}

TEST(DxfR12, FlattenedOutlineIsConnectedAndClosedOutlinesKeepTheirLastSide) {
    auto doc = emptyDocument();
    addTemplateRect(*doc, {0, 0}, 10, 5);
    TExportOptions opt;
    opt.FSVG_with_templates = true;
    // The y axis is not inverted here, so the coordinates are the rectangle's own values.
    const parse::Dxf d = exportDxf(*doc, false, false, opt);
    ASSERT_EQ(d.entities.size(), 4u);
    // Each segment starts where the previous one ended; the last ends at the start.
    for (size_t i = 0; i < d.entities.size(); ++i) {
        const auto& e = d.entities[i];
        const auto& n = d.entities[(i + 1) % d.entities.size()];
        EXPECT_EQ(e.first(11), n.first(10));
        EXPECT_EQ(e.first(21), n.first(20));
    }
}

TEST(DxfR12, BezierIsManyLinesInR12AndOneSplineInR14) {
    auto doc = emptyDocument();
    addBezier(*doc, {0, 0}, {10, 30}, {40, 30}, {50, 0});
    // The same Bezier is flattened into more than ten lines in R12 and kept as one SPLINE in R14.
    EXPECT_GT(exportDxf(*doc, false).entities.size(), 10u);
    EXPECT_EQ(types(exportDxf(*doc, true)), (std::vector<std::string>{"SPLINE"}));
}
