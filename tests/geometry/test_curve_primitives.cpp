/*
 * Checks the low-level geometry helpers against fixed expectations. The helpers covered are the
 * two decimal text forms of floats and the strict reader that must read them back, the rounding
 * and point-comparison helpers, and the angle helpers with y growing downward. The remaining tests
 * cover SVG path text in TPathData and the way TPM_Path builds and flattens line, Bézier, arc,
 * ellipse and dot outlines, then derives centres, boundaries and control points from them. The
 * anonymous helpers parse with a failure message and compare points with a tolerance. The last
 * test checks both formatters against std::to_chars over a seeded sweep of float bit patterns.
 */
#include "base/NumberText.h"
#include "base/PathData.h"
#include "base/Points.h"
#include "model/ShapeRecord.h"

#include <charconv>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// Returns the data even when parse refuses the text, so the test keeps running and the caller's
// later size or point checks show the difference.
TPathData parsed(const char* text) {
    TPathData d;
    EXPECT_TRUE(d.parse(std::string_view(text))) << text;
    return d;
}

// Compares each coordinate within tol (default 1e-4), because flattened, rotated and
// quadratic-converted points carry float rounding.
void expectNear(TPointF a, TPointF b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
}

} // namespace

// Each value has a 17-significant-digit file form and a 15-digit path form. The file form keeps
// ".0" on whole numbers, both forms drop the sign of negative zero, and small magnitudes switch to
// an uppercase E exponent without leading zeros (1e-6 gives E-7).
TEST(FloatText, FileAndPathForms) {
    struct Case {
        float v;
        const char* file;
        const char* path;
    } cases[] = {
        {1.8f, "1.7999999523162842", "1.79999995231628"},
        {10.0f, "10.0", "10"},
        {0.5f, "0.5", "0.5"},
        {35.7818908691406f, "35.781890869140625", "35.7818908691406"},
        {0.0f, "0.0", "0"},
        {-0.0f, "0.0", "0"},
        {-2.25f, "-2.25", "-2.25"},
        {2147483648.0f, "2147483648.0", "2147483648"},
        {1e-6f, "9.9999999747524271E-7", "9.99999997475243E-7"},
    };
    // Besides the exact text, each form must read back through parseDecimal to the identical
    // float, so the shorter path form loses nothing once narrowed to single precision.
    for (const Case& c : cases) {
        EXPECT_EQ(formatFloat17(c.v), c.file);
        EXPECT_EQ(formatFloat15(c.v), c.path);
        // Both forms read back as the same single-precision value.
        EXPECT_EQ(float(*parseDecimal(std::string_view(c.file))), c.v);
        EXPECT_EQ(float(*parseDecimal(std::string_view(c.path))), c.v);
    }
}

// parseDecimal accepts a sign, a missing integer part and an uppercase exponent. It returns an
// empty optional for empty text, a comma decimal, words, non-finite spellings, trailing
// characters, a doubled sign and an exponent too large for a double.
TEST(FloatText, ReaderAcceptsOnlyDotDecimals) {
    EXPECT_DOUBLE_EQ(*parseDecimal(std::string_view("1.79999995231628")), 1.79999995231628);
    EXPECT_DOUBLE_EQ(*parseDecimal(std::string_view("10")), 10.0);
    EXPECT_DOUBLE_EQ(*parseDecimal(std::string_view("-.5")), -0.5);
    EXPECT_DOUBLE_EQ(*parseDecimal(std::string_view("1E3")), 1000.0);
    for (const char* bad : {"", "1,5", "abc", "nan", "inf", "1.5x", "--1", "1e999"})
        EXPECT_FALSE(parseDecimal(std::string_view(bad)).has_value()) << bad;
}

// round2 rounds halves away from zero, so 0.125 gives 0.13 and -0.125 gives -0.13. isSamePoint
// with tolerance 0 matches 1.004 with 0.996 but not 1.004 with 1.006, so it is not a plain
// distance test. A positive tolerance is a strict bound: 0.05 matches under 0.1, but 0.1 does not.
TEST(SharedFunctions, RoundingAndSamePoint) {
    EXPECT_DOUBLE_EQ(round2(1.006), 1.01);
    EXPECT_DOUBLE_EQ(round2(-1.006), -1.01);
    EXPECT_DOUBLE_EQ(round2(0.125), 0.13); // halves away from zero
    EXPECT_DOUBLE_EQ(round2(-0.125), -0.13);
    EXPECT_DOUBLE_EQ(round2(0.004), 0.0);
    // roundPoint4 rounds each coordinate to four decimals: 1.00006 becomes 1.0001 and -2.00004
    // becomes -2.0.
    EXPECT_EQ(roundPoint4({1.00006f, -2.00004f}), TPointF(1.0001f, -2.0f));
    EXPECT_TRUE(isSamePoint({1.004f, 2}, {0.996f, 2}, 0));
    EXPECT_FALSE(isSamePoint({1.004f, 2}, {1.006f, 2}, 0));
    EXPECT_TRUE(isSamePoint({0, 0}, {0.05f, 0}, 0.1f));
    EXPECT_FALSE(isSamePoint({0, 0}, {0.1f, 0}, 0.1f));
}

// A positive angle turns +x toward +y, so rotating (1,0) by 90 about the origin gives (0,1).
// vectorAngleRad returns 3π/2 for (0,-1), not -π/2.
TEST(SharedFunctions, AnglesTurnClockwiseOnScreen) {
    expectNear(rotatePointAround({1, 0}, {0, 0}, 90), {0, 1});
    expectNear(rotatePointAround({5, 3}, {4, 3}, 180), {3, 3});
    EXPECT_NEAR(vectorAngleRad({0, 1}), kPi / 2, 1e-9);
    EXPECT_NEAR(vectorAngleRad({0, -1}), 3 * kPi / 2, 1e-9);
    // Degenerate input gives fixed numbers instead of NaN: a zero vector has angle 0, and the unit
    // vector between two equal points is (0,0).
    EXPECT_EQ(vectorAngleRad({0, 0}), 0.0);
    EXPECT_EQ(unitVectorOf({1, 1}, {1, 1}), TPointF(0, 0));
    EXPECT_EQ(cosBetween({0, 0}, {1, 0}), -1.0);
    EXPECT_NEAR(angleBetweenDeg({1, 0}, {0, 1}), 90.0, 1e-9);
    // The flag picks the side: true gives (y, -x), false gives (-y, x).
    EXPECT_EQ(perpendicularOf({1, 2}, true), TPointF(2, -1));
    EXPECT_EQ(perpendicularOf({1, 2}, false), TPointF(-2, 1));
    // triangleHeight gives the height over the first side. For sides 4, 3, 5 the area is 6, so
    // height × 4 = 12. Sides 1, 1, 5 cannot form a triangle and give 0.
    EXPECT_NEAR(triangleHeight(4, 3, 5) * 4, 12.0, 1e-9); // right triangle: area 6
    EXPECT_EQ(triangleHeight(1, 1, 5), 0.0);
    // The same first vector against (0,1) and against its mirror (0,-1), about the origin, gives
    // opposite signs.
    EXPECT_EQ(turnDirection({1, 0}, {0, 1}, {0, 0}), 1);
    EXPECT_EQ(turnDirection({1, 0}, {0, -1}, {0, 0}), -1);
}

// With direction 0 the sweep follows the geometry: right to down is +90 the short way, and the
// flag asks for the long way, -270. A non-zero direction keeps the magnitude the flag picks but
// takes the direction's sign, so -1 turns +90 into -90 and 5 keeps +270.
TEST(SharedFunctions, ArcSweepBetween) {
    const TPointF c{0, 0}, right{10, 0}, down{0, 10}, up{0, -10};
    EXPECT_NEAR(arcSweepBetween(c, right, down, 0, false), 90, 1e-4);
    EXPECT_NEAR(arcSweepBetween(c, right, down, 0, true), -270, 1e-4);
    EXPECT_NEAR(arcSweepBetween(c, right, up, 0, false), -90, 1e-4);
    EXPECT_NEAR(arcSweepBetween(c, right, up, 0, true), 270, 1e-4);
    EXPECT_NEAR(arcSweepBetween(c, right, down, -1, false), -90, 1e-4);
    EXPECT_NEAR(arcSweepBetween(c, right, down, 5, true), 270, 1e-4);
}

// toText writes absolute commands in the 15-digit form, with a comma inside each point and a
// trailing space after each group. Parsing that text must give a TPathData equal to the original.
TEST(PathText, WritesAndReadsAbsoluteCommands) {
    TPathData d;
    d.moveTo({35.7818908691406f, 61.6630401611328f});
    d.lineTo({35.7818908691406f, 53.6630249023438f});
    EXPECT_EQ(d.toText(), "M35.7818908691406,61.6630401611328 L35.7818908691406,53.6630249023438 ");
    d.curveTo({1, 2}, {3, 4}, {5, 6});
    d.closePath();
    const std::string text = d.toText();
    // The last 15 characters hold the curve, whose three points share one C, and the close
    // command.
    EXPECT_EQ(text.substr(text.size() - 15), "C1,2 3,4 5,6 Z ");
    TPathData back;
    ASSERT_TRUE(back.parse(text));
    EXPECT_EQ(back, d);
}

// Relative commands add to the current point, H and V keep the other coordinate, and extra pairs
// after M become lines. Z is stored as a Close point carrying the subpath start, and each cubic
// becomes three CurveTo points: two controls, then the end.
TEST(PathText, ParsesSvgCommands) {
    struct Case {
        const char* text;
        std::vector<TPathPoint> expected;
    };
    using K = TPathKind;
    // Worked values: S reflects (2,1) about (3,0) to give (4,-1). T reflects the control (3,3)
    // about (6,0) to (9,-3), whose cubic controls are (6,0) + 2/3·(3,-3) = (8,-2) and (12,0) +
    // 2/3·(-3,-3) = (10,-2). In the last case a second '.' starts a new number, so ".5.5" is two
    // coordinates.
    const Case cases[] = {
        {"M1,2 3,4 5,6", {{K::MoveTo, {1, 2}}, {K::LineTo, {3, 4}}, {K::LineTo, {5, 6}}}},
        {"m1 2 l3 4 h5 v-6 z",
         {{K::MoveTo, {1, 2}},
          {K::LineTo, {4, 6}},
          {K::LineTo, {9, 6}},
          {K::LineTo, {9, 0}},
          {K::Close, {1, 2}}}},
        {"M0,0 H10 V5 L0,5 Z",
         {{K::MoveTo, {0, 0}},
          {K::LineTo, {10, 0}},
          {K::LineTo, {10, 5}},
          {K::LineTo, {0, 5}},
          {K::Close, {0, 0}}}},
        // S reflects the previous second control point.
        {"M0,0 C1,1 2,1 3,0 S5,-1 6,0",
         {{K::MoveTo, {0, 0}},
          {K::CurveTo, {1, 1}},
          {K::CurveTo, {2, 1}},
          {K::CurveTo, {3, 0}},
          {K::CurveTo, {4, -1}},
          {K::CurveTo, {5, -1}},
          {K::CurveTo, {6, 0}}}},
        // A quadratic becomes the cubic with controls 2/3 of the way to its control point.
        {"M0,0 Q3,3 6,0",
         {{K::MoveTo, {0, 0}}, {K::CurveTo, {2, 2}}, {K::CurveTo, {4, 2}}, {K::CurveTo, {6, 0}}}},
        {"M0,0 Q3,3 6,0 T12,0",
         {{K::MoveTo, {0, 0}},
          {K::CurveTo, {2, 2}},
          {K::CurveTo, {4, 2}},
          {K::CurveTo, {6, 0}},
          {K::CurveTo, {8, -2}},
          {K::CurveTo, {10, -2}},
          {K::CurveTo, {12, 0}}}},
        {"M1e1,-2.5e-1L.5.5", {{K::MoveTo, {10, -0.25f}}, {K::LineTo, {0.5f, 0.5f}}}},
    };
    // The point kinds must match exactly, while the positions only need to match within the
    // tolerance.
    for (const Case& c : cases) {
        const TPathData d = parsed(c.text);
        ASSERT_EQ(d.points.size(), c.expected.size()) << c.text;
        for (size_t i = 0; i < d.points.size(); ++i) {
            EXPECT_EQ(d.points[i].kind, c.expected[i].kind) << c.text << " #" << i;
            expectNear(d.points[i].pt, c.expected[i].pt);
        }
    }
}

// The half-turn arc is stored as a MoveTo followed by two cubic segments of three points each.
// Point 3 ends the first segment, at the top of the half circle.
TEST(PathText, ArcCommandBecomesCurvesEndingOnTarget) {
    // Half circle of radius 10 from (0,0) to (20,0), clockwise on screen (through y = -10).
    const TPathData d = parsed("M0,0 A10,10 0 0,1 20,0");
    ASSERT_EQ(d.points.size(), 1u + 2 * 3);
    expectNear(d.points.back().pt, {20, 0});
    expectNear(d.points[3].pt, {10, -10}, 1e-3f);
    // Relative form with flags run together.
    const TPathData r = parsed("m0,0 a10,10 0 01 20,0");
    // The relative form, with the two flags written together as "01", must give the same points as
    // the absolute one.
    ASSERT_EQ(r.points.size(), d.points.size());
    for (size_t i = 0; i < r.points.size(); ++i)
        expectNear(r.points[i].pt, d.points[i].pt);
}

// parse returns false for an unknown letter, a missing y, coordinates before any command, an arc
// flag other than 0 or 1, and numbers after Z. Blank text is accepted and leaves the path empty.
TEST(PathText, RejectsMalformedText) {
    for (const char* bad : {"X1,2", "M1", "M1,2 L3", "1,2", "M1,2 A1,1 0 2,0 3,3", "Z 1,2"}) {
        TPathData d;
        EXPECT_FALSE(d.parse(std::string_view(bad))) << bad;
    }
    TPathData empty;
    EXPECT_TRUE(empty.parse(std::string_view("  ")));
    EXPECT_TRUE(empty.isEmpty());
}

// drawLinePath sets slope a and intercept b. An x change of 0.004 over 50 counts as vertical, and
// when both changes are tiny (the 0.001 by 0.001 case) vertical wins. Vertical lines store
// kVerticalSlope and intercept 0, while (0,1)–(2,5) gives slope 4/2 = 2 and intercept 1.
TEST(LineParameters, VerticalTestComesFirst) {
    struct Case {
        TPointF s, e;
        bool vertical, horizontal;
        float a, b;
    } cases[] = {
        {{10, 0}, {10.004f, 50}, true, false, 2147483648.0f, 0},
        {{0, 0}, {0.001f, 0.001f}, true, false, 2147483648.0f, 0},
        {{0, 5}, {50, 5.004f}, false, true, 0, 5},
        {{0, 1}, {2, 5}, false, false, 2, 1},
    };
    for (const Case& c : cases) {
        TPM_Path p;
        p.drawLinePath(c.s, c.e);
        EXPECT_EQ(p.FIsVerticalLine, c.vertical);
        EXPECT_EQ(p.FIsHorizontalLine, c.horizontal);
        EXPECT_FLOAT_EQ(p.FLine_param_a, c.a);
        EXPECT_FLOAT_EQ(p.FLine_param_b, c.b);
    }
    EXPECT_EQ(formatFloat17(kVerticalSlope), "2147483648.0");
}

// The flattened Bézier starts with a MoveTo and a LineTo back to the same start point, then
// continues with short lines ending exactly on the end point. No piece reaches 0.4.
TEST(Outlines, FlattenedCurveStartsWithItsOwnStartAndShortCurvesCollapse) {
    TPM_Path b;
    b.drawBezierPath({0, 0}, {10, 20}, {30, 20}, {40, 0});
    const auto& pts = b.FData.points;
    ASSERT_GT(pts.size(), 10u);
    EXPECT_EQ(pts[0].kind, TPathKind::MoveTo);
    EXPECT_EQ(pts[1].kind, TPathKind::LineTo);
    EXPECT_EQ(pts[1].pt, TPointF(0, 0));
    EXPECT_EQ(pts.back().pt, TPointF(40, 0));
    for (size_t i = 2; i < pts.size(); ++i)
        EXPECT_LT(calcDistance(pts[i - 1].pt, pts[i].pt), 0.4f);

    // Estimated length 0.7 < 2.5 x 0.3: one segment.
    TPM_Path s;
    s.drawBezierPath({1, 1}, {1.2f, 1.1f}, {1.5f, 1.1f}, {1.7f, 1});
    // 1.7f prints as 1.70000004768372 in the 15-digit form, and this short curve keeps no LineTo
    // back to its start.
    EXPECT_EQ(s.pathText(), "M1,1 L1.70000004768372,1 ");
}

// drawArcPath records type ARC, the start angle and the sweep. For radius 8 a quarter turn is
// 2π·8/4 ≈ 12.57 long, and the count is one MoveTo plus two quarters of 42 points.
TEST(Outlines, ArcFlatnessFollowsRadius) {
    TPM_Path big;
    big.drawArcPath({0, 0}, {8, 8}, {8, 0}, {-8, 0}, 180);
    EXPECT_EQ(big.FShapeType, "ARC");
    EXPECT_NEAR(big.FStartAngle, 0, 1e-6);
    EXPECT_FLOAT_EQ(big.FSweepAngle, 180);
    // Flatness 0.3: each quarter of length 12.57 has round(12.57 / 0.3) = 42 points.
    EXPECT_EQ(big.FData.count(), 1 + 2 * 42);

    // Radius 0.4 asks for 0.02, which the flattening raises to its floor of 0.05:
    // each quarter (0.628 long) becomes 13 points instead of one segment at 0.3.
    TPM_Path tiny;
    // A sweep of exactly 360 comes back as 0, so a nearly full sweep is used to see the
    // flattening.
    tiny.drawArcPath({0, 0}, {0.4f, 0.4f}, {0.4f, 0}, {0.4f, 0}, 360);
    EXPECT_FLOAT_EQ(tiny.FSweepAngle, 0); // 360 loses one turn
    TPM_Path tinyFull;
    tinyFull.drawArcPath({0, 0}, {0.4f, 0.4f}, {0.4f, 0}, {0.4f, 0}, 359.9f);
    // Four quarters at the floor flatness each give about 13 points, so the count exceeds 48. The
    // ceiling 0.3 would give about one segment per quarter.
    EXPECT_GT(tinyFull.FData.count(), 4 * 12);
}

// A sweep of -450 loses one turn and becomes -90. The start point (10,5) lies straight above the
// centre (10,10), so the start angle is -90 rather than 270.
TEST(Outlines, ArcStartAngleAndSweepReduction) {
    TPM_Path a;
    a.drawArcPath({10, 10}, {5, 5}, {10, 5}, {15, 10}, -450);
    EXPECT_NEAR(a.FStartAngle, -90, 1e-4); // start above the centre
    EXPECT_FLOAT_EQ(a.FSweepAngle, -90);
    const auto& pts = a.FData.points;
    expectNear(pts.front().pt, {10, 5});
    expectNear(pts.back().pt, {5, 10},
               1e-3f); // -90 from the top turns counter-clockwise to the left
}

// The ellipse text begins with a MoveTo at the centre and then its own MoveTo at the leftmost
// point. Only at the origin is that leading "M0,0" removed. FEndPt is the centre plus half the
// size: (5+10, 5+5).
TEST(Outlines, EllipseLeadingMoveIsCleanedOnlyAtOrigin) {
    TPM_Path atOrigin;
    atOrigin.drawEllipsePath({0, 0}, 20, 10);
    EXPECT_NE(atOrigin.pathText().rfind("M0,0 ", 0), 0u);
    EXPECT_EQ(atOrigin.pathText().rfind("M-10,0 ", 0), 0u);
    TPM_Path elsewhere;
    elsewhere.drawEllipsePath({5, 5}, 20, 10);
    EXPECT_EQ(elsewhere.pathText().rfind("M5,5 M-5,5 ", 0), 0u);
    EXPECT_EQ(elsewhere.FEndPt, TPointF(15, 10));

    // A dot of radius 1 keeps its curves and gets width 2.
    TPM_Path dot;
    dot.drawDotPath({0, 0}, 1);
    EXPECT_EQ(dot.pathText().rfind("M0,0 M-1,0 C", 0), 0u); // dots are not flattened
    EXPECT_FLOAT_EQ(dot.FWidth, 2);
}

// The centre is the plain mean of the listed points. The closed square lists 4 corners, giving
// 1.5. The open square repeats its start, giving 6/5 = 1.2. The split version lists 11 points
// summing to 18 per coordinate. FStartPt and FEndPt come out as the box corners in every case.
TEST(DerivedGeometry, CentreOfOtherOutlinesCountsListedPoints) {
    struct Case {
        const char* text;
        size_t listed;
        TPointF centre;
    } cases[] = {
        {"M0,0 L3,0 L3,3 L0,3 Z ", 4, {1.5f, 1.5f}},
        {"M0,0 L3,0 L3,3 L0,3 L0,0 ", 5, {1.2f, 1.2f}},
        {"M0,0 L3,0 M3,0 L3,3 M3,3 L0,3 M0,3 L0,0 ", 11, {18.0f / 11, 18.0f / 11}},
    };
    for (const Case& c : cases) {
        TPM_Path p;
        ASSERT_TRUE(p.FData.parse(std::string_view(c.text)));
        EXPECT_EQ(p.getControlPoints(false, true, false).size(), c.listed) << c.text;
        expectNear(p.GetCenter(), c.centre);
        EXPECT_EQ(p.FStartPt, TPointF(0, 0));
        EXPECT_EQ(p.FEndPt, TPointF(3, 3));
    }
}

// getBoundary keeps its first result: changing FStartPt and the path data directly has no effect
// until resetBoundary.
TEST(DerivedGeometry, BoundaryIsCachedUntilReset) {
    TPM_Path p;
    p.drawLinePath({0, 0}, {10, 5});
    EXPECT_EQ(p.getBoundary(false), TRectF(0, 0, 10, 5));
    p.FStartPt = {-100, -100};
    p.FData.points[0].pt = {-100, -100};
    EXPECT_EQ(p.getBoundary(false), TRectF(0, 0, 10, 5));
    p.resetBoundary();
    EXPECT_EQ(p.getBoundary(false), TRectF(-100, -100, 10, 5));
}

// A line lists 5 points, with the quarter points at 2 and 6. The circle lists 9: top, top-right,
// right and onward clockwise, then the centre. With the first flag the arc lists 6, the midpoint
// of the sweep at index 2 and the centre last. With the third flag the Bézier adds its half-length
// point and fills FControlPointsCache with 3 entries.
TEST(DerivedGeometry, ControlPointsPerType) {
    TPM_Path line;
    line.drawLinePath({0, 0}, {8, 0});
    const auto lp = line.getControlPoints(false, false, false);
    ASSERT_EQ(lp.size(), 5u);
    EXPECT_EQ(lp[1], TPointF(2, 0));
    EXPECT_EQ(lp[3], TPointF(6, 0));

    TPM_Path circle;
    circle.drawEllipsePath({0, 0}, 10, 10);
    const auto cp = circle.getControlPoints(false, false, false);
    ASSERT_EQ(cp.size(), 9u);
    expectNear(cp[0], {0, -5});
    expectNear(cp[2], {5, 0}); // clockwise on screen: top, top-right, right
    expectNear(cp[8], {0, 0});

    TPM_Path arc;
    arc.drawArcPath({0, 0}, {10, 10}, {10, 0}, {-10, 0}, 180);
    const auto ap = arc.getControlPoints(true, false, false);
    ASSERT_EQ(ap.size(), 6u);
    expectNear(ap[2], {0, 10}); // half of a clockwise sweep from the right: below the centre
    EXPECT_EQ(ap[5], TPointF(0, 0));

    TPM_Path bez;
    bez.drawBezierPath({0, 0}, {0, 0}, {30, 0}, {30, 0});
    const auto bp = bez.getControlPoints(false, false, true);
    ASSERT_EQ(bp.size(), 5u);
    expectNear(bp[3], {15, 0}, 1e-3f); // half of the arc length
    EXPECT_EQ(bez.FControlPointsCache.size(), 3u);
}

// getFirstTwoPoints and getLastTwoPoints skip repeated neighbours, so the doubled start and end
// still give two distinct points. fillPath is false for the open path and true once it is closed
// with z.
TEST(DerivedGeometry, FirstAndLastTwoPointsSkipRepeats) {
    TPM_Path p;
    ASSERT_TRUE(p.FData.parse(std::string_view("M1,1 L1,1 L4,5 L7,7 L7,7 ")));
    TPointF a, b;
    p.getFirstTwoPoints(a, b);
    EXPECT_EQ(a, TPointF(1, 1));
    EXPECT_EQ(b, TPointF(4, 5));
    p.getLastTwoPoints(a, b);
    EXPECT_EQ(a, TPointF(4, 5));
    EXPECT_EQ(b, TPointF(7, 7));
    EXPECT_FALSE(p.fillPath());
    ASSERT_TRUE(p.FData.parse(std::string_view("M0,0 L1,0 L1,1 z")));
    EXPECT_TRUE(p.fillPath());
}

// calcCenter moves only the path data so its box is centred on the origin: box 10..20 by 10..30,
// centre (15,20), becomes -5..5 by -10..10. It returns (0,0) here and leaves FCenter at (1,1).
TEST(DerivedGeometry, CalcCenterMovesOnlyThePathData) {
    TPM_Path p;
    ASSERT_TRUE(p.FData.parse(std::string_view("M10,10 L20,10 L20,30 Z")));
    p.FCenter = {1, 1};
    EXPECT_EQ(p.calcCenter(), TPointF(0, 0));
    p.resetBoundary();
    EXPECT_EQ(p.getMinMaxRect(), TRectF(-5, -10, 5, 10));
    EXPECT_EQ(p.FCenter, TPointF(1, 1));
}

// Control points near 3e30 would need an enormous number of pieces at flatness 0.3. flattened caps
// the result at kMaxFlattenSegments plus two points.
TEST(Flattening, HugeCurvesAreCapped) {
    TPathData d;
    d.moveTo({0, 0});
    d.curveTo({3e30f, 0}, {-3e30f, 1e30f}, {1e30f, 1e30f});
    const TPathData f = d.flattened(0.3f);
    EXPECT_LE(f.count(), kMaxFlattenSegments + 2);
}

// The fast exact formatter must agree with the general conversion for every
// single-precision value, including ties and values near powers of ten.
TEST(FloatText, AgreesWithGeneralConversionOnManyFloats) {
    // Builds the expected text with std::to_chars in general format at the given precision. It
    // rewrites the exponent as "E", keeps only a minus sign, drops the exponent's leading zeros
    // and, for the file form, adds ".0" to whole numbers.
    auto reference = [](float v, int digits, bool pointZero) {
        char tmp[64];
        const double d = v == 0.0f ? 0.0 : double(v); // files never carry -0
        auto res = std::to_chars(tmp, tmp + sizeof tmp, d, std::chars_format::general, digits);
        std::string t(tmp, res.ptr);
        const auto e = t.find('e');
        if (e != std::string::npos) {
            std::string exp = t.substr(e + 1);
            const bool neg = exp[0] == '-';
            exp.erase(0, 1);
            while (exp.size() > 1 && exp[0] == '0')
                exp.erase(0, 1);
            t = t.substr(0, e) + "E" + (neg ? "-" : "") + exp;
        } else if (pointZero && t.find('.') == std::string::npos) {
            t += ".0";
        }
        return t;
    };
    // A fixed seed keeps the sweep repeatable. Each linear congruential step gives a bit pattern
    // reused as a float, skipped when not finite, and a three-decimal value in [-1000, 999.999].
    std::uint32_t state = 12345;
    // Includes values beyond the exact integer range (tiny and huge magnitudes).
    std::vector<float> values = {1.8f,         0.1f,
                                 0.3f,         1e-5f,
                                 9.99999e-5f,  1e-4f,
                                 123456789.0f, 1e16f,
                                 1e17f,        99999999999999999.0f,
                                 0.00012345f,  35.7818908691406f,
                                 1e-30f,       3e38f};
    for (int i = 0; i < 200000; ++i) {
        state = state * 1664525u + 1013904223u;
        float v;
        std::uint32_t bits = state;
        std::memcpy(&v, &bits, sizeof v);
        if (std::isfinite(v))
            values.push_back(v);
        values.push_back(float(int(state % 2000000) - 1000000) / 1000.0f);
    }
    for (float v : values) {
        // ASSERT stops at the first mismatch and prints the float, rather than reporting every
        // failure in the roughly 400,000 values.
        ASSERT_EQ(formatFloat17(v), reference(v, 17, true)) << v;
        ASSERT_EQ(formatFloat15(v), reference(v, 15, false)) << v;
    }
}
