// Offsets of lines, arcs, ellipses and Bezier curves, and the boundary
// rectangle.

#include "base/BezierArcLength.h"
#include "geometry/Offsets.h"
#include "model/ShapeList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

// Each maker returns a new owned path so tests can hand the offset functions a plain reference
// with *ptr.
TPM_PathPtr line(TPointF s, TPointF e) {
    auto l = std::make_unique<TPM_Path>();
    l->drawLinePath(s, e);
    return l;
}

// The start point is the point at distance r on the positive x side of the centre, rotated by
// startDeg; the end is the start rotated by sweepDeg more, so both ends lie on the circle of
// radius r and the sweep passes to drawArcPath unchanged.
TPM_PathPtr arc(TPointF c, float r, float startDeg, float sweepDeg) {
    const TPointF s = rotatePointAround({c.x + r, c.y}, c, startDeg);
    const TPointF e = rotatePointAround(s, c, sweepDeg);
    auto a = std::make_unique<TPM_Path>();
    a->drawArcPath(c, {r, r}, s, e, sweepDeg);
    return a;
}

TPM_PathPtr ellipse(TPointF c, float w, float h) {
    auto e = std::make_unique<TPM_Path>();
    e->drawEllipsePath(c, w, h);
    return e;
}

TPM_PathPtr bezier(TPointF p0, TPointF c1, TPointF c2, TPointF p3) {
    auto b = std::make_unique<TPM_Path>();
    b->drawBezierPath(p0, c1, c2, p3);
    return b;
}

// Builds a path straight from path-data text, for shapes that are not drawn by one of the draw
// calls.
TPM_PathPtr outlineOf(const char* text) {
    auto o = std::make_unique<TPM_Path>();
    o->FData.parse(std::string_view(text));
    return o;
}

// Copies the four points in curve order (start, first control, second control, end) so the
// sampling helpers can evaluate the path as a curve.
TBezier curveOf(const TPM_Path& b) {
    return {b.FStartPt, b.FBezierCp1, b.FBezierCp2, b.FEndPt};
}

// Distance from p to the curve, by dense sampling.
double distanceToCurve(const TBezier& b, TPointF p) {
    // Samples 2001 evenly spaced parameters, t = i/2000, and keeps the nearest; the huge start
    // value lets the first sample win, and the accuracy is limited by the step.
    double best = 1e30;
    for (int i = 0; i <= 2000; ++i)
        best = std::min(best, double(calcDistance(bezierPointAt(b, i / 2000.0), p)));
    return best;
}

// Each coordinate is compared on its own, so the tolerance bounds x and y errors separately rather
// than the distance.
void expectPoint(TPointF actual, TPointF expected, double tol = 1e-4) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
}

// Later tests read these fields back from generated shapes; palette index 37 is checked directly
// in the boundary test.
const TLineStyle kBoundaryStyle{37, 0xFFEE82EEu, 1.5f, TStrokeDash::Dash};

} // namespace

// --- lines ----------------------------------------------------------------------------

struct LineCase {
    // The mouse only selects the side of the offset; d is its size, and expS and expE are the
    // expected moved ends.
    const char* name;
    TPointF s, e, mouse;
    float d;
    TPointF expS, expE;
};

class OffsetLineTable : public ::testing::TestWithParam<LineCase> {};

// Each case must return a line whose two ends have both moved by d to the side chosen by the
// mouse.
TEST_P(OffsetLineTable, MovesTowardsTheMouse) {
    const LineCase& c = GetParam();
    auto l = line(c.s, c.e);
    auto r = offsetLineTowards(*l, c.d, c.mouse);
    ASSERT_TRUE(r.ok()) << c.name;
    EXPECT_TRUE(r.value()->isLine());
    expectPoint(r.value()->FStartPt, c.expS);
    expectPoint(r.value()->FEndPt, c.expE);
}

// Oblique worked example: (0,0)-(30,40) has length 50, so d = 5 moves both ends by (4,-3) towards
// the mouse at (40,0), giving (4,-3) and (34,37). With the mouse on the line or its extension, the
// cases expect +y for a horizontal line and +x for a vertical one. The reversed case gives the
// same moved line with its ends swapped, so the side comes from the mouse and not from the
// direction of drawing.
INSTANTIATE_TEST_SUITE_P(
    Cases, OffsetLineTable,
    ::testing::Values(
        LineCase{"horizontal, mouse below", {0, 10}, {50, 10}, {25, 20}, 3, {0, 13}, {50, 13}},
        LineCase{"horizontal, mouse above", {0, 10}, {50, 10}, {25, 0}, 3, {0, 7}, {50, 7}},
        LineCase{"horizontal, mouse on it", {0, 10}, {50, 10}, {80, 10}, 3, {0, 13}, {50, 13}},
        LineCase{"nearly horizontal", {0, 10}, {50, 10.004f}, {25, 0}, 3, {0, 7}, {50, 7.004f}},
        LineCase{"vertical, mouse right", {10, 0}, {10, 50}, {20, 5}, 3, {13, 0}, {13, 50}},
        LineCase{"vertical, mouse left", {10, 0}, {10, 50}, {0, 5}, 3, {7, 0}, {7, 50}},
        LineCase{"vertical, mouse on it", {10, 0}, {10, 50}, {10, 80}, 3, {13, 0}, {13, 50}},
        LineCase{"oblique, right side", {0, 0}, {30, 40}, {40, 0}, 5, {4, -3}, {34, 37}},
        LineCase{"oblique, left side", {0, 0}, {30, 40}, {0, 40}, 5, {-4, 3}, {26, 43}},
        LineCase{"oblique reversed", {30, 40}, {0, 0}, {0, 40}, 5, {26, 43}, {-4, 3}}));

// The "dot" ends are about 0.0036 apart and still count as ZeroLength, for both the mouse-driven
// and the signed variants. A NaN mouse or an infinite distance gives NotFinite, and an ellipse
// passed to the line offset gives WrongShapeType.
TEST(OffsetLine, DegenerateLines) {
    auto dot = line({5, 5}, {5.003f, 5.002f});
    EXPECT_EQ(offsetLineTowards(*dot, 3, {0, 0}).error(), TGeomError::ZeroLength);
    EXPECT_EQ(offsetLineBy(*dot, 3).error(), TGeomError::ZeroLength);
    auto l = line({0, 0}, {10, 0});
    EXPECT_EQ(offsetLineTowards(*l, 3, {NAN, 0}).error(), TGeomError::NotFinite);
    EXPECT_EQ(offsetLineBy(*l, INFINITY).error(), TGeomError::NotFinite);
    EXPECT_EQ(offsetLineBy(*ellipse({0, 0}, 4, 4), 1).error(), TGeomError::WrongShapeType);
}

// --- ellipses and circles ---------------------------------------------------------------

TEST(OffsetEllipse, OutsideGrowsInsideShrinks) {
    // FWidth and FHeight are full sizes, so an offset of 3 changes each by 6: the circle of width
    // 40 becomes 46 with the mouse outside at (30,0), and 34 with the mouse inside at (5,0). The
    // centre is kept.
    auto c = ellipse({0, 0}, 40, 40);
    auto out = offsetEllipseTowards(*c, 3, {30, 0});
    ASSERT_TRUE(out.ok());
    EXPECT_FLOAT_EQ(out.value()->FWidth, 46);
    EXPECT_FLOAT_EQ(out.value()->FHeight, 46);
    EXPECT_EQ(out.value()->FCenter, (TPointF{0, 0}));
    auto in = offsetEllipseTowards(*c, 3, {5, 0});
    ASSERT_TRUE(in.ok());
    EXPECT_FLOAT_EQ(in.value()->FWidth, 34);

    // A mouse at (31,2) is 30 to the right of the centre (1,2) and beyond the 20 half-width, so
    // both sizes grow: 40x20 becomes 46x26.
    auto e = ellipse({1, 2}, 40, 20);
    auto eo = offsetEllipseTowards(*e, 3, {31, 2});
    ASSERT_TRUE(eo.ok());
    EXPECT_FLOAT_EQ(eo.value()->FWidth, 46);
    EXPECT_FLOAT_EQ(eo.value()->FHeight, 26);

    // An inward offset of 20 would bring the circle's width of 40 to 0, and 10 would bring the
    // ellipse's height of 20 to 0; both are RadiusNotPositive. A shape that already has zero size
    // is ZeroRadius instead.
    EXPECT_EQ(offsetEllipseTowards(*c, 20, {0, 0}).error(), TGeomError::RadiusNotPositive);
    EXPECT_EQ(offsetEllipseTowards(*e, 10, {0, 0}).error(), TGeomError::RadiusNotPositive);
    EXPECT_EQ(offsetEllipseBy(*ellipse({0, 0}, 0, 0), 3).error(), TGeomError::ZeroRadius);
}

// --- arcs ---------------------------------------------------------------------------------

struct ArcCase {
    // outward is both the expected result of the centre-to-mouse crossing test and the side on
    // which the offset arc must lie.
    const char* name;
    float startDeg, sweepDeg;
    TPointF mouse;
    bool outward;
};

class OffsetArcTable : public ::testing::TestWithParam<ArcCase> {};

// With radius 10 and d = 3 the offset arc has radius 13 outward or 7 inward. The centre is the
// origin, so the expected ends are the old ends scaled by radius/10; for example, (10,0) becomes
// (13,0) or (7,0). Every stored point of the result must lie within 0.01 of the new radius.
TEST_P(OffsetArcTable, SideFromTheSegmentToTheMouse) {
    const ArcCase& c = GetParam();
    const TPointF centre{0, 0};
    auto a = arc(centre, 10, c.startDeg, c.sweepDeg);
    EXPECT_EQ(segmentFromCentreCrossesArc(*a, c.mouse), c.outward) << c.name;
    auto r = offsetArcTowards(*a, 3, c.mouse);
    ASSERT_TRUE(r.ok()) << c.name;
    const TPM_Path& o = *r.value();
    const float radius = c.outward ? 13.0f : 7.0f;
    EXPECT_TRUE(o.isArc());
    EXPECT_FLOAT_EQ(o.FWidth, radius);
    EXPECT_FLOAT_EQ(o.FHeight, radius);
    EXPECT_FLOAT_EQ(o.FSweepAngle, a->FSweepAngle);
    EXPECT_EQ(o.FCenter, centre);
    expectPoint(o.FStartPt, a->FStartPt * (radius / 10.0f), 1e-3);
    expectPoint(o.FEndPt, a->FEndPt * (radius / 10.0f), 1e-3);
    for (const TPathPoint& p : o.FData.points)
        EXPECT_NEAR(calcDistance(p.pt, centre), radius, 0.01);
}

// The half-turn cases span 170 to 210 degrees, across the point where angles wrap, and the large
// arc sweeps 300 degrees, so the crossing test cannot rely on a simple angle range.
INSTANTIATE_TEST_SUITE_P(
    Cases, OffsetArcTable,
    ::testing::Values(ArcCase{"outside within the sweep", 0, 90, {20, 20}, true},
                      ArcCase{"inside", 0, 90, {5, 5}, false},
                      // Outside the circle but beside the arc: the segment
                      // misses it, so the offset goes inward.
                      ArcCase{"outside beside the arc", 0, 90, {-20, -20}, false},
                      ArcCase{"negative sweep", 0, -90, {20, -20}, true},
                      ArcCase{"negative sweep, other side", 0, -90, {20, 20}, false},
                      ArcCase{"across the half turn", 170, 40, {-20, 0}, true},
                      ArcCase{"across the half turn, opposite", 170, 40, {20, 0}, false},
                      ArcCase{"large arc", -30, 300, {-4, -20}, true}));

// The mouse at (1,1) is inside, so the radius shrinks: d = 10 leaves 0 and d = 12 leaves -2, both
// refused, while 9.5 leaves 0.5 and succeeds. Setting only FWidth to 0 is enough for ZeroRadius,
// even with a mouse outside.
TEST(OffsetArc, RefusesRadiiThatVanish) {
    auto a = arc({0, 0}, 10, 0, 90);
    EXPECT_EQ(offsetArcTowards(*a, 10, {1, 1}).error(), TGeomError::RadiusNotPositive);
    EXPECT_EQ(offsetArcTowards(*a, 12, {1, 1}).error(), TGeomError::RadiusNotPositive);
    EXPECT_TRUE(offsetArcTowards(*a, 9.5f, {1, 1}).ok());
    auto flat = arc({0, 0}, 10, 0, 90);
    flat->FWidth = 0;
    EXPECT_EQ(offsetArcTowards(*flat, 1, {20, 20}).error(), TGeomError::ZeroRadius);
}

// --- Bezier curves -------------------------------------------------------------------------

TEST(OffsetBezier, StraightCurvesAlongAnAxisMoveAlongTheOtherAxis) {
    // EXPECT_EQ is exact here, so axis-aligned curves must move by exact whole offsets. The
    // vertical curve at x = 5 goes to x = 8 or x = 2 by the mouse side. The horizontal one goes to
    // y = 6 for a mouse below, and to y = 2 for a mouse lying exactly on the curve.
    auto v = bezier({5, 0}, {5, 3}, {5, 7}, {5, 10});
    auto right = offsetBezierTowards(*v, 3, {10, 5});
    ASSERT_TRUE(right.ok());
    EXPECT_EQ(right.value()->FStartPt, (TPointF{8, 0}));
    EXPECT_EQ(right.value()->FBezierCp2, (TPointF{8, 7}));
    auto left = offsetBezierTowards(*v, 3, {0, 5});
    ASSERT_TRUE(left.ok());
    EXPECT_EQ(left.value()->FEndPt, (TPointF{2, 10}));

    auto h = bezier({0, 4}, {3, 4}, {7, 4}, {10, 4});
    auto below = offsetBezierTowards(*h, 2, {5, 9});
    ASSERT_TRUE(below.ok());
    EXPECT_EQ(below.value()->FBezierCp1, (TPointF{3, 6}));
    auto above = offsetBezierTowards(*h, 2, {5, 4});
    ASSERT_TRUE(above.ok());
    EXPECT_EQ(above.value()->FBezierCp1, (TPointF{3, 2}));
}

TEST(OffsetBezier, TakesTheCurveOnTheMouseSide) {
    // An arch: its end normals point outward for +d.
    auto b = bezier({0, 0}, {0, -10}, {20, -10}, {20, 0});
    struct Case {
        TPointF mouse;
        bool outer;
    };
    // Just outside the top of the arch the outer curve is taken, although
    // the inner curve's ends are nearer to the mouse.
    for (const Case& c : {Case{{10, -9}, true}, Case{{10, -20}, true}, Case{{-10, 0}, true},
                          Case{{10, -5}, false}, Case{{10, 0}, false}, Case{{2, -1}, false}}) {
        auto r = offsetBezierTowards(*b, 3, c.mouse);
        ASSERT_TRUE(r.ok());
        expectPoint(r.value()->FStartPt, {c.outer ? -3.0f : 3.0f, 0});
        expectPoint(r.value()->FEndPt, {c.outer ? 23.0f : 17.0f, 0});
    }
    // A quarter circle with the mouse outside near its middle.
    const float k = 0.5522847498f * 50;
    auto q = bezier({50, 0}, {50, k}, {k, 50}, {0, 50});
    auto out = offsetBezierTowards(*q, 3, {40, 40});
    ASSERT_TRUE(out.ok());
    expectPoint(out.value()->FStartPt, {53, 0});
}

TEST(OffsetBezier, QuarterCircleStaysNearTheOffsetCircle) {
    const float k = 0.5522847498f * 50;
    auto q = bezier({50, 0}, {50, k}, {k, 50}, {0, 50});
    // Moving the control polygon keeps a quarter circle within 8 % of the
    // distance of the true offset circle (the middle bulges least).
    for (float d : {3.0f, -3.0f, 10.0f}) {
        auto r = offsetBezierBy(*q, d);
        ASSERT_TRUE(r.ok());
        const TBezier b = curveOf(*r.value());
        for (double t = 0; t <= 1.0; t += 0.05) {
            const TPointF p = bezierPointAt(b, t);
            EXPECT_NEAR(calcDistance(p, {0, 0}), 50 + d, 0.08 * std::fabs(d)) << d << " " << t;
            EXPECT_NEAR(distanceToCurve(curveOf(*q), p), std::fabs(d), 0.08 * std::fabs(d));
        }
    }
}

TEST(OffsetBezier, StraightObliqueCurveStaysStraight) {
    // The moved legs are parallel to the moved middle leg: the control points
    // are moved along the end normals instead.
    auto b = bezier({0, 0}, {10, 10}, {20, 20}, {30, 30});
    auto r = offsetBezierBy(*b, 2);
    ASSERT_TRUE(r.ok());
    const TPM_Path& o = *r.value();
    for (TPointF p : {o.FStartPt, o.FBezierCp1, o.FBezierCp2, o.FEndPt})
        EXPECT_NEAR(std::fabs(p.x - p.y) / std::sqrt(2.0), 2.0, 1e-4);
    expectPoint(o.FBezierCp1, {10 + std::sqrt(2.0f), 10 - std::sqrt(2.0f)});
}

TEST(OffsetBezier, DegenerateCurves) {
    // A curve collapsed to one point has no tangent, so both variants report ZeroLength.
    auto point = bezier({3, 3}, {3, 3}, {3, 3}, {3, 3});
    EXPECT_EQ(offsetBezierTowards(*point, 1, {0, 0}).error(), TGeomError::ZeroLength);
    EXPECT_EQ(offsetBezierBy(*point, 1).error(), TGeomError::ZeroLength);

    // Control points on their ends: the tangents come from the other points.
    auto onEnds = bezier({0, 0}, {0, 0}, {10, 10}, {10, 10});
    auto r = offsetBezierBy(*onEnds, 1);
    ASSERT_TRUE(r.ok());
    const float s = 1 / std::sqrt(2.0f);
    expectPoint(r.value()->FStartPt, {s, -s});
    expectPoint(r.value()->FBezierCp1, {s, -s});
    expectPoint(r.value()->FEndPt, {10 + s, 10 - s});

    // A folded control polygon: the meeting points would run away.
    auto folded = bezier({0, 0}, {10, 0.01f}, {0, 0.02f}, {10, 0.03f});
    auto f = offsetBezierBy(*folded, 1);
    ASSERT_TRUE(f.ok());
    for (TPointF p : {f.value()->FBezierCp1, f.value()->FBezierCp2})
        EXPECT_LT(calcDistance(p, {5, 0}), 25.0f);
}

// --- invariants over generated shapes ------------------------------------------------------

TEST(OffsetInvariants, OffsetThenBackComesHome) {
    // The fixed seed makes the 300 rounds the same on every run. d alternates sign: odd rounds are
    // positive and even rounds are negative, with a size from 0.2 to 8.
    std::mt19937 rng(17);
    std::uniform_real_distribution<float> pos(-200, 200), dist(0.2f, 8), turn(-1.0f, 1.0f),
        leg(10, 60), ang(0, 2 * float(kPi)), sw(-340, 340);
    for (int i = 0; i < 300; ++i) {
        const float d = dist(rng) * (i % 2 ? 1 : -1);
        // Lines.
        auto l = line({pos(rng), pos(rng)}, {pos(rng), pos(rng)});
        auto l1 = offsetLineBy(*l, d);
        ASSERT_TRUE(l1.ok());
        // |cross(direction, shift of start)| / length is the perpendicular distance of the moved
        // start from the original line, and it must equal |d|.
        EXPECT_NEAR(std::fabs(cross(l->FEndPt - l->FStartPt, l1.value()->FStartPt - l->FStartPt)) /
                        calcDistance(l->FStartPt, l->FEndPt),
                    std::fabs(d), 1e-3);
        // Offsetting by -d must undo the first offset, end for end, within 1e-3.
        auto l2 = offsetLineBy(*l1.value(), -d);
        ASSERT_TRUE(l2.ok());
        expectPoint(l2.value()->FStartPt, l->FStartPt, 1e-3);
        expectPoint(l2.value()->FEndPt, l->FEndPt, 1e-3);

        // Arcs and ellipses whose size stays positive.
        const float r = std::fabs(d) + leg(rng);
        auto a = arc({pos(rng), pos(rng)}, r, pos(rng), sw(rng));
        auto a1 = offsetArcBy(*a, d);
        ASSERT_TRUE(a1.ok());
        auto a2 = offsetArcBy(*a1.value(), -d);
        ASSERT_TRUE(a2.ok());
        EXPECT_NEAR(a2.value()->FWidth, r, 1e-4);
        expectPoint(a2.value()->FStartPt, a->FStartPt, 1e-3);
        expectPoint(a2.value()->FEndPt, a->FEndPt, 1e-3);
        // The ellipse is 2r by 3r; after offsetting by d and back by -d, the width must be 2r
        // again.
        auto e = ellipse({pos(rng), pos(rng)}, 2 * r, 3 * r);
        auto e1 = offsetEllipseBy(*e, d);
        ASSERT_TRUE(e1.ok());
        auto e2 = offsetEllipseBy(*e1.value(), -d);
        ASSERT_TRUE(e2.ok());
        EXPECT_NEAR(e2.value()->FWidth, 2 * r, 1e-4);

        // Beziers with a control polygon that turns by less than 60 degrees
        // per corner and legs much longer than the distance.
        double a0 = ang(rng);
        TPointF pts[4];
        pts[0] = {pos(rng), pos(rng)};
        for (int k = 1; k < 4; ++k) {
            const float len = leg(rng);
            pts[k] = {float(pts[k - 1].x + len * std::cos(a0)),
                      float(pts[k - 1].y + len * std::sin(a0))};
            a0 += turn(rng);
        }
        auto b = bezier(pts[0], pts[1], pts[2], pts[3]);
        auto b1 = offsetBezierBy(*b, d);
        ASSERT_TRUE(b1.ok());
        // The new ends lie at the distance from the old ones.
        EXPECT_NEAR(calcDistance(b1.value()->FStartPt, pts[0]), std::fabs(d), 1e-3);
        EXPECT_NEAR(calcDistance(b1.value()->FEndPt, pts[3]), std::fabs(d), 1e-3);
        // The round trip must restore all four points, controls included, within 2e-3.
        auto b2 = offsetBezierBy(*b1.value(), -d);
        ASSERT_TRUE(b2.ok());
        expectPoint(b2.value()->FStartPt, pts[0], 2e-3);
        expectPoint(b2.value()->FBezierCp1, pts[1], 2e-3);
        expectPoint(b2.value()->FBezierCp2, pts[2], 2e-3);
        expectPoint(b2.value()->FEndPt, pts[3], 2e-3);
    }
}

// --- the offset tool ---------------------------------------------------------------------

TEST(MakeOffsetShapes, StyleIdsAndSkippedShapes) {
    // Of the six selection entries, only the line and the circle give shapes. The dot, the parsed
    // outline, the zero-length line and the null pointer are skipped without failing the call.
    auto l = line({0, 10}, {50, 10});
    auto dot = std::make_unique<TPM_Path>();
    dot->drawDotPath({5, 5}, 1);
    auto c = ellipse({0, 0}, 40, 40);
    auto other = outlineOf("M0,0 L1,1");
    auto broken = line({1, 1}, {1, 1});
    std::vector<TPM_Path*> sel{l.get(), dot.get(), c.get(), other.get(), broken.get(), nullptr};
    int counter = 10;
    // counter goes from 10 to 12 and the new IDs are 11 and 12 in selection order, so the counter
    // is raised before each ID is given. Every style field is copied from the style.
    auto r = makeOffsetShapes(sel, 3, {25, 20}, kBoundaryStyle, counter);
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.value().size(), 2u);
    EXPECT_EQ(counter, 12);
    EXPECT_EQ(r.value()[0]->FID, 11);
    EXPECT_EQ(r.value()[1]->FID, 12);
    EXPECT_TRUE(r.value()[0]->isLine());
    EXPECT_TRUE(r.value()[1]->isEllipse());
    for (auto& p : r.value()) {
        EXPECT_EQ(p->FPalletIndex, kBoundaryStyle.palletIndex);
        EXPECT_EQ(p->FColor, kBoundaryStyle.color);
        EXPECT_EQ(p->FThickness, kBoundaryStyle.thickness);
        EXPECT_EQ(p->FDash, kBoundaryStyle.dash);
    }
    // A distance of 0 or -2 is InvalidDistance and NaN is NotFinite. These failing calls leave
    // counter at 12.
    EXPECT_EQ(makeOffsetShapes(sel, 0, {0, 0}, kBoundaryStyle, counter).error(),
              TGeomError::InvalidDistance);
    EXPECT_EQ(makeOffsetShapes(sel, -2, {0, 0}, kBoundaryStyle, counter).error(),
              TGeomError::InvalidDistance);
    EXPECT_EQ(makeOffsetShapes(sel, NAN, {0, 0}, kBoundaryStyle, counter).error(),
              TGeomError::NotFinite);
    EXPECT_EQ(counter, 12);
}

// --- boundary rectangle ------------------------------------------------------------------

TEST(Boundary, SquareWithMargin) {
    // The square is given twice: as four lines and as one closed outline. Both must give the same
    // result: the 10x10 box grows by margin 5 to (-5,-5)-(15,15), and four lines run from the
    // top-left corner along the top, right, bottom and left sides, with IDs 1 to 4 taken from a
    // counter starting at 0.
    std::vector<TPM_PathPtr> square;
    square.push_back(line({0, 0}, {10, 0}));
    square.push_back(line({10, 0}, {10, 10}));
    square.push_back(line({10, 10}, {0, 10}));
    square.push_back(line({0, 10}, {0, 0}));
    auto outline = outlineOf("M0,0 L10,0 L10,10 L0,10 Z");
    for (int form = 0; form < 2; ++form) {
        std::vector<TPM_Path*> sel;
        if (form == 0) {
            for (auto& p : square)
                sel.push_back(p.get());
        } else {
            sel.push_back(outline.get());
        }
        int counter = 0;
        auto r = makeBoundaryLines(sel, 5, kBoundaryStyle, counter);
        ASSERT_TRUE(r.ok());
        const auto& ls = r.value();
        ASSERT_EQ(ls.size(), 4u);
        const TPointF expected[4][2] = {
            {{-5, -5}, {15, -5}}, {{15, -5}, {15, 15}}, {{15, 15}, {-5, 15}}, {{-5, 15}, {-5, -5}}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_TRUE(ls[size_t(i)]->isLine());
            EXPECT_EQ(ls[size_t(i)]->FStartPt, expected[i][0]);
            EXPECT_EQ(ls[size_t(i)]->FEndPt, expected[i][1]);
            EXPECT_EQ(ls[size_t(i)]->FID, i + 1);
            EXPECT_EQ(ls[size_t(i)]->FPalletIndex, 37);
        }
    }
}

TEST(Boundary, BezierControlPointsCount) {
    // At t = 0.5 the curve reaches only y = 0.375·(-20)·2 = -15, but the box reaches -20, the
    // control points' y, so controls are counted as well as the curve.
    auto b = bezier({0, 0}, {5, -20}, {10, -20}, {10, 0});
    auto box = boundaryBoxOf({b.get()});
    ASSERT_TRUE(box.ok());
    EXPECT_EQ(box.value(), (TRectF{0, -20, 10, 0}));
}

TEST(Boundary, NothingOrNoArea) {
    int counter = 0;
    // An empty selection is NoShapes. A horizontal line has a box of height 0, so margin 0 leaves
    // it empty, while margin 1 gives it height 2.
    EXPECT_EQ(makeBoundaryLines({}, 5, kBoundaryStyle, counter).error(), TGeomError::NoShapes);
    auto h = line({0, 0}, {10, 0});
    EXPECT_EQ(makeBoundaryLines({h.get()}, 0, kBoundaryStyle, counter).error(),
              TGeomError::EmptyBox);
    EXPECT_TRUE(makeBoundaryLines({h.get()}, 1, kBoundaryStyle, counter).ok());
    // Margin -5 shrinks the 10-wide square to width 0, giving EmptyBox; a NaN margin is NotFinite.
    auto sq = outlineOf("M0,0 L10,0 L10,10 L0,10 Z");
    EXPECT_EQ(makeBoundaryLines({sq.get()}, -5, kBoundaryStyle, counter).error(),
              TGeomError::EmptyBox);
    EXPECT_EQ(makeBoundaryLines({sq.get()}, NAN, kBoundaryStyle, counter).error(),
              TGeomError::NotFinite);
    // Only the one successful call made lines, so the counter rose by 4; the failing calls did not
    // raise it.
    EXPECT_EQ(counter, 4);
}

TEST(Boundary, SelectionOrWholeDocument) {
    TShapeList doc;
    int counter = 0;
    // An empty document is NoShapes. With nothing selected, every shape counts: the box
    // (0,0)-(110,120) with margin 1 gives a first line starting at (-1,-1) and a second line
    // ending at (111,121).
    EXPECT_EQ(makeDocumentBoundary(doc, 5, kBoundaryStyle, counter).error(), TGeomError::NoShapes);
    doc.add(line({0, 0}, {10, 10}), 0);
    doc.add(line({100, 100}, {110, 120}), 0);
    auto all = makeDocumentBoundary(doc, 1, kBoundaryStyle, counter);
    ASSERT_TRUE(all.ok());
    EXPECT_EQ(all.value()[0]->FStartPt, (TPointF{-1, -1}));
    EXPECT_EQ(all.value()[1]->FEndPt, (TPointF{111, 121}));
    // Once one shape is selected, only the selected shapes count, so the box starts at (99,99).
    doc[1]->FSelected = true;
    auto sel = makeDocumentBoundary(doc, 1, kBoundaryStyle, counter);
    ASSERT_TRUE(sel.ok());
    EXPECT_EQ(sel.value()[0]->FStartPt, (TPointF{99, 99}));
}
