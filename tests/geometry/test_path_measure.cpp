/*
 * Tests for measuring paths: how paths split into intervals, total and partial lengths, lengths
 * from a point, hit tests against the path and against rectangles, and the Bezier arc-length and
 * nearest-point helpers. The interval list from getIntervals is the common reference. Indices
 * given to calcLengthBetween and the index reported by isOnPath are positions in that list, so
 * several tests read the list to build their expected values. Shapes come from the shapes makers,
 * plus hand-built dots and Bezier records.
 */
#include "ShapeMakers.h"

#include "base/BezierArcLength.h"
#include "geometry/PathMeasure.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace shapes;

namespace {

// Inclusive on both ends, with no bounds check; callers keep from and to inside the interval list.
double sumLengths(const std::vector<TInterval>& iv, int from, int to) {
    double s = 0.0;
    for (int i = from; i <= to; ++i)
        s += intervalLength(iv[size_t(i)]);
    return s;
}

} // namespace

// --- intervals and lengths

TEST(PathMeasure, ClosedSquareHasNoClosingInterval) {
    // The Z edge back to the start is not an interval, so three sides give length 30, while the
    // square drawn back explicitly has four sides and length 40.
    auto closed = outline("M0,0 L10,0 L10,10 L0,10 Z");
    EXPECT_EQ(getIntervals(*closed).size(), 3u);
    EXPECT_FLOAT_EQ(calcTotalLength(*closed), 30.0f);

    auto drawnBack = outline("M0,0 L10,0 L10,10 L0,10 L0,0");
    EXPECT_EQ(getIntervals(*drawnBack).size(), 4u);
    EXPECT_FLOAT_EQ(calcTotalLength(*drawnBack), 40.0f);
}

TEST(PathMeasure, ReversedIntervalsRunBackwards) {
    auto chain = outline("M0,0 L10,0 L10,5");
    const auto fwd = getIntervals(*chain);
    // Reversed interval i is forward interval n-1-i with its ends swapped; here reversed interval
    // 0 starts at (10,5), the end of the last forward interval.
    const auto rev = getIntervals(*chain, true);
    ASSERT_EQ(fwd.size(), rev.size());
    for (size_t i = 0; i < fwd.size(); ++i) {
        EXPECT_EQ(intervalStart(rev[i]), intervalEnd(fwd[fwd.size() - 1 - i]));
        EXPECT_EQ(intervalEnd(rev[i]), intervalStart(fwd[fwd.size() - 1 - i]));
    }
}

TEST(PathMeasure, CurvesAreMeasuredOnTheirFlattenedOutline) {
    // A dot keeps its curves; its intervals come from flattening with 0.25.
    auto dot = std::make_unique<TPM_Path>();
    dot->drawDotPath({0, 0}, 5.0f);
    EXPECT_NEAR(calcTotalLength(*dot), 2 * kPi * 5, 0.05);
}

TEST(PathMeasure, LengthBetweenOnALineChain) {
    // The segment lengths are 10, 10, 10 and 20. Intervals 1 to 3 inclusive give 10+10+20 = 40 in
    // either direction, and a walk from an interval to itself gives just that interval's 10.
    auto chain = outline("M0,0 L10,0 L10,10 L20,10 L20,30");
    const auto iv = getIntervals(*chain);
    ASSERT_EQ(iv.size(), 4u);
    EXPECT_FLOAT_EQ(*calcLengthBetween(*chain, 1, 3, +1), 40.0f);
    EXPECT_FLOAT_EQ(*calcLengthBetween(*chain, 3, 1, -1), 40.0f);
    EXPECT_FLOAT_EQ(*calcLengthBetween(*chain, 2, 2, -1), 10.0f);
    // A walk against the order of the indices has no length on an open chain.
    EXPECT_FALSE(calcLengthBetween(*chain, 3, 1, +1).has_value());
    EXPECT_FALSE(calcLengthBetween(*chain, 1, 3, -1).has_value());
}

TEST(PathMeasure, LengthBetweenWrapsRoundAnEllipse) {
    // Past the last interval, a forward walk goes on from interval 0, and a backward walk from
    // interval 0 goes on from the last one. So from n-1 to 0 forward is only the last and first
    // intervals.
    auto c = circle({0, 0}, 20);
    const auto iv = getIntervals(*c);
    const int n = int(iv.size());
    ASSERT_GT(n, 10);
    const double total = calcTotalLength(*c);
    // From 3 onwards past the end and round to 1 leaves out interval 2 only.
    EXPECT_NEAR(*calcLengthBetween(*c, 3, 1, +1), total - intervalLength(iv[2]), 1e-3);
    EXPECT_NEAR(*calcLengthBetween(*c, 1, 3, -1), total - intervalLength(iv[2]), 1e-3);
    EXPECT_NEAR(*calcLengthBetween(*c, 1, 3, +1), sumLengths(iv, 1, 3), 1e-4);
    EXPECT_NEAR(*calcLengthBetween(*c, n - 1, 0, +1),
                intervalLength(iv[size_t(n - 1)]) + intervalLength(iv[0]), 1e-5);
}

TEST(PathMeasure, LengthBetweenRejectsWhatCannotBeWalked) {
    // The chain has two intervals, so index 2 is out of range. The empty path has no intervals at
    // all, so even 0 to 0 fails.
    auto chain = outline("M0,0 L10,0 L10,10");
    auto c = circle({0, 0}, 20);
    auto empty = std::make_unique<TPM_Path>();
    EXPECT_FALSE(calcLengthBetween(*chain, 0, 2, +1).has_value()); // index past the end
    EXPECT_FALSE(calcLengthBetween(*chain, -1, 1, +1).has_value());
    EXPECT_FALSE(calcLengthBetween(*chain, 0, 1, 0).has_value()); // no direction
    EXPECT_FALSE(calcLengthBetween(*c, 0, 100000, +1).has_value());
    EXPECT_FALSE(calcLengthBetween(*empty, 0, 0, +1).has_value());
}

TEST(PathMeasure, LengthFromAPoint) {
    // The chain's segments are 10, 10 and 20. The point (10,4) is 4 along the second one, so
    // forward gives 6+20 = 26 and backward gives 10+4 = 14, which add up to the total of 40.
    auto l = line({0, 0}, {10, 0});
    EXPECT_FLOAT_EQ(calcLengthFromAPoint(*l, {5, 0}, +1), 5.0f);
    EXPECT_FLOAT_EQ(calcLengthFromAPoint(*l, {5, 0}, -1), 5.0f);

    auto chain = outline("M0,0 L10,0 L10,10 L30,10");
    EXPECT_FLOAT_EQ(calcLengthFromAPoint(*chain, {10, 4}, +1), 26.0f);
    EXPECT_FLOAT_EQ(calcLengthFromAPoint(*chain, {10, 4}, -1), 14.0f);
    // Off the path: 0.
    EXPECT_EQ(calcLengthFromAPoint(*chain, {5, 3}, +1), 0.0f);
}

TEST(PathMeasure, LengthsFromAPointAddUpToTheTotal) {
    auto b = bezier({0, 0}, {20, 40}, {60, -30}, {80, 10});
    const auto iv = getIntervals(*b);
    const float total = calcTotalLength(*b);
    // Starting at interval 1 and stepping by 37 samples points along the curve. The forward and
    // backward lengths from each point must add up to the total.
    for (size_t k = 1; k < iv.size(); k += 37) {
        const TPointF p = intervalStart(iv[k]);
        EXPECT_NEAR(calcLengthFromAPoint(*b, p, +1) + calcLengthFromAPoint(*b, p, -1), total, 1e-3)
            << "at interval " << k;
    }
}

// --- point on path

struct TOnPathCase {
    const char* what;
    TPointF pt;
    float threshold;
    bool expected;
    // Only read when expected is true; a point off the path leaves nothing to compare.
    int interval;
};

TEST(PathMeasure, IsOnPathTable) {
    auto chain = outline("M0,0 L10,0 L10,10");
    // A point at the shared joint is reported as interval 0, the earlier segment. A point 0.02
    // beyond either end of the chain is refused although the threshold is 0.1, so the ends are not
    // extended.
    const TOnPathCase cases[] = {
        {"0.05 off the first segment", {5, 0.05f}, 0.1f, true, 0},
        {"0.15 off the first segment", {5, 0.15f}, 0.1f, false, -1},
        {"on the second segment", {10.05f, 6}, 0.1f, true, 1},
        {"the joint belongs to the earlier segment", {10, 0}, 0.1f, true, 0},
        {"the start", {0, 0}, 0.1f, true, 0},
        {"0.02 beyond the start, on the extension", {-0.02f, 0}, 0.1f, false, -1},
        {"0.02 beyond the end of the chain", {10, 10.02f}, 0.1f, false, -1},
        {"a larger threshold reaches further", {5, 0.15f}, 0.2f, true, 0},
    };
    for (const auto& c : cases) {
        int idx = -1;
        EXPECT_EQ(isOnPath(*chain, c.pt, idx, c.threshold), c.expected) << c.what;
        if (c.expected) {
            EXPECT_EQ(idx, c.interval) << c.what;
        }
    }
}

TEST(PathMeasure, PointBeyondASegmentEndBelongsToTheNextOnly) {
    // (10.02, 0) lies on the extension of the first segment, 0.02 beyond its
    // end; the second segment turns back along it.
    auto chain = outline("M0,0 L10,0 L20,0");
    // The point is 0.02 past the end of the first segment but inside the second. The single line
    // shows that the extension alone does not match, so index 1 comes from the second segment
    // itself.
    int idx = -1;
    ASSERT_TRUE(isOnPath(*chain, {10.02f, 0}, idx, 0.1f));
    EXPECT_EQ(idx, 1);
    auto single = line({0, 0}, {10, 0});
    EXPECT_FALSE(isOnPath(*single, {10.02f, 0}, idx, 0.1f));
}

TEST(PathMeasure, ZeroLengthIntervalsNeverQualify) {
    // Even the exact point of a zero-length interval is refused.
    auto dotLike = outline("M3,3 L3,3");
    int idx = -1;
    EXPECT_FALSE(isOnPath(*dotLike, {3, 3}, idx, 0.1f));
}

// --- rectangles

TEST(PathMeasure, InRangeWhollyInside) {
    // With partial false the whole shape must fit. The corners may be given in either order and
    // the shape may touch the edges, but a right edge at 19 cuts off the line's end at x = 20.
    auto l = line({10, 10}, {20, 15});
    EXPECT_TRUE(inRange(*l, {0, 0}, {30, 30}, false));
    EXPECT_TRUE(inRange(*l, {30, 30}, {0, 0}, false));   // any two opposite corners
    EXPECT_TRUE(inRange(*l, {10, 10}, {20, 15}, false)); // edges may touch
    EXPECT_FALSE(inRange(*l, {0, 0}, {19, 30}, false));
}

TEST(PathMeasure, InRangePartial) {
    // The view is the rectangle (0,0)-(100,100).
    auto farRightSameHeight = line({500, 40}, {520, 60});
    auto farAway = line({500, 400}, {520, 460});
    EXPECT_TRUE(inRange(*farRightSameHeight, {0, 0}, {100, 100}, true));
    EXPECT_FALSE(inRange(*farAway, {0, 0}, {100, 100}, true));

    // For holes, a shared y range is not enough; the hole whose corner (99,48) lies inside the
    // view counts.
    auto hole = outline("M498,48 L502,48 L502,52 L498,52 Z");
    hole->FShapeType = ShapeType::Hole;
    EXPECT_FALSE(inRange(*hole, {0, 0}, {100, 100}, true)); // same height, no corner inside
    auto holeOnEdge = outline("M99,48 L103,48 L103,52 L99,52 Z");
    holeOnEdge->FShapeType = ShapeType::Hole;
    EXPECT_TRUE(inRange(*holeOnEdge, {0, 0}, {100, 100}, true));
}

TEST(PathMeasure, PointInsideShapeBox) {
    auto b = bezier({0, 0}, {10, 20}, {20, 20}, {30, 0});
    // The test is against the boundary box, inclusive of its edges, so a point 0.01 right of the
    // box is outside.
    const TRectF box = b->getBoundary(false);
    EXPECT_TRUE(isAPointInsideShape(*b, box.centerPoint()));
    EXPECT_TRUE(isAPointInsideShape(*b, box.topLeft())); // on the box counts
    EXPECT_FALSE(isAPointInsideShape(*b, {box.right + 0.01f, box.top}));
}

// --- Bezier measurement

TEST(BezierArcLength, StraightCurveHasItsChordLength) {
    // With evenly spaced controls the parameter is proportional to distance, so the first half is
    // exactly 15. The later parameter is passed before the earlier one.
    const TBezier b{{0, 0}, {10, 0}, {20, 0}, {30, 0}};
    EXPECT_NEAR(bezierLength(b), 30.0, 1e-9);
    EXPECT_NEAR(bezierLengthBetween(b, 0.5, 0.0), 15.0, 1e-9);
}

TEST(BezierArcLength, QuarterCircleApproximation) {
    // The standard cubic quarter circle of radius 10 is about 0.03% longer
    // than the true quarter circle.
    const double k = 0.5522847498 * 10;
    // About 0.03% of π·5 ≈ 15.708 is under 0.005, inside the tolerance of 0.01.
    const TBezier b{{10, 0}, {10, float(k)}, {float(k), 10}, {0, 10}};
    EXPECT_NEAR(bezierLength(b), kPi * 10 / 2, 0.01);
}

TEST(BezierArcLength, LengthIsAdditive) {
    // Ten-point quadrature over each part agrees with the whole to well under
    // a hundredth of a millimetre on a curve of about 63 mm.
    const TBezier b{{0, 0}, {5, 30}, {40, -20}, {50, 10}};
    // The split points are uneven so that the check does not depend on symmetry.
    for (double t : {0.1, 0.37, 0.5, 0.81})
        EXPECT_NEAR(bezierLengthBetween(b, t, 0) + bezierLengthBetween(b, 1, t), bezierLength(b),
                    2e-3);
}

TEST(BezierArcLength, PointAtLengthEnds) {
    // Lengths at or beyond the total clamp to p3 and lengths at or below 0 clamp to p0; each call
    // also writes the full curve length to total.
    const TBezier b{{1, 2}, {5, 30}, {40, -20}, {50, 10}};
    double total = 0;
    const double len = bezierLength(b);
    EXPECT_EQ(bezierPointAtLength(b, len, total), b.p3);
    EXPECT_EQ(bezierPointAtLength(b, len + 5, total), b.p3);
    EXPECT_EQ(bezierPointAtLength(b, 0, total), b.p0);
    EXPECT_EQ(bezierPointAtLength(b, -1, total), b.p0);
    EXPECT_DOUBLE_EQ(total, len);
}

TEST(BezierArcLength, PointAtLengthLiesThatFarAlong) {
    const TBezier b{{0, 0}, {5, 30}, {40, -20}, {50, 10}};
    double total = 0;
    const double len = bezierLength(b);
    for (double f : {0.1, 0.25, 0.5, 0.75, 0.9}) {
        const TPointF p = bezierPointAtLength(b, f * len, total);
        // Find the parameter of p and measure the length up to it.
        double bestT = 0, bestD = 1e9;
        for (int i = 0; i <= 100000; ++i) {
            const double t = i / 100000.0;
            const double d = calcDistance(bezierPointAt(b, t), p);
            if (d < bestD) {
                bestD = d;
                bestT = t;
            }
        }
        EXPECT_LT(bestD, 1e-3);
        EXPECT_NEAR(bezierLengthBetween(b, bestT, 0), f * len, 2e-3);
    }
}

TEST(BezierArcLength, DegenerateCurveHasNoLength) {
    // total starts at -1 so that the test sees the function overwrite it with 0.
    const TBezier b{{3, 3}, {3, 3}, {3, 3}, {3, 3}};
    double total = -1;
    EXPECT_EQ(bezierPointAtLength(b, 1.0, total), b.p0);
    EXPECT_EQ(total, 0.0);
}

TEST(PathMeasure, NearestBezierParameter) {
    // A straight curve with evenly spaced control points: t is the fraction
    // of the way along.
    auto b = bezier({0, 0}, {10, 0}, {20, 0}, {30, 0});
    TPointF actual;
    EXPECT_NEAR(findNearestBezierT(*b, {15, 4}, actual), 0.5, 1e-3);
    EXPECT_NEAR(actual.x, 15, 0.01);
    EXPECT_NEAR(actual.y, 0, 1e-6);
    EXPECT_EQ(findNearestBezierT(*b, {-5, 1}, actual), 0.0f); // before the start
    EXPECT_EQ(actual, TPointF(0, 0));
    EXPECT_NEAR(findNearestBezierT(*b, {40, 1}, actual), 1.0, 2e-4); // beyond the end
    EXPECT_NEAR(actual.x, 30, 0.01);
}

TEST(PathMeasure, NearestBezierParameterKeepsTheFirstOfEqualSamples) {
    // A curve that comes back on itself: (0,0) -> (10,0) -> (0,0); the start
    // and the end are equally near the point left of the start.
    auto b = bezier({0, 0}, {13.3333f, 0}, {13.3333f, 0}, {0, 0});
    TPointF actual;
    EXPECT_EQ(findNearestBezierT(*b, {-3, 0}, actual), 0.0f);
}

// --- perpendicular foot

struct TFootCase {
    const char* what;
    TPointF pt;
    TPointF foot;
    TPointF normal;
    float distance;
    // onSegment is the return value: whether the foot lies within the segment's ends. The foot
    // itself is still given on the infinite line.
    bool onSegment;
};

TEST(PathMeasure, PerpendicularFootTable) {
    auto l = line({0, 0}, {10, 0});
    // The normal points from the point to the foot: from (4,3) it is (0,-1). For a point on the
    // line the distance is 0, and the normal is not checked because no direction is defined.
    const TFootCase cases[] = {
        {"below the line", {4, 3}, {4, 0}, {0, -1}, 3, true},
        {"above the line", {4, -3}, {4, 0}, {0, 1}, 3, true},
        {"beyond the end", {12, 3}, {12, 0}, {0, -1}, 3, false},
        {"on the line", {6, 0}, {6, 0}, {0, 1}, 0, true},
    };
    for (const auto& c : cases) {
        TPointF normal, foot;
        float distance = -1;
        EXPECT_EQ(perpendicularFootOnLine(c.pt, *l, normal, foot, distance), c.onSegment) << c.what;
        EXPECT_NEAR(foot.x, c.foot.x, 1e-4) << c.what;
        EXPECT_NEAR(foot.y, c.foot.y, 1e-4) << c.what;
        EXPECT_NEAR(distance, c.distance, 1e-4) << c.what;
        if (c.distance > 0) {
            EXPECT_NEAR(normal.x, c.normal.x, 1e-6) << c.what;
            EXPECT_NEAR(normal.y, c.normal.y, 1e-6) << c.what;
        }
    }
}

TEST(PathMeasure, PerpendicularFootOnSlantedLines) {
    // The seed fixes the 200 cases. The return value is ignored because feet beyond the segment's
    // ends must still meet all three checks.
    TRandom rnd(7);
    for (int i = 0; i < 200; ++i) {
        auto l = line(rnd.point(-100, 100), rnd.point(-100, 100));
        const TPointF p = rnd.point(-100, 100);
        TPointF normal, foot;
        float distance = 0;
        perpendicularFootOnLine(p, *l, normal, foot, distance);
        // The foot lies on the line, at the given distance from the point,
        // and the normal leads from the point to the foot.
        const TPointF dir = unitVectorOf(l->FStartPt, l->FEndPt);
        // A zero cross product with the unit direction means the foot lies on the infinite line
        // through the segment.
        EXPECT_NEAR(cross(dir, foot - l->FStartPt), 0.0, 2e-3);
        EXPECT_NEAR(calcDistance(p, foot), distance, 2e-3);
        EXPECT_NEAR(calcDistance(p + normal * distance, foot), 0.0, 2e-3);
    }
}

TEST(PathMeasure, PerpendicularFootOnAZeroLengthLine) {
    auto l = line({5, 5}, {5, 5});
    // The normal starts at (9,9). After the call it must hold no NaN, the foot is the point itself
    // and the distance is 0, and the call returns false.
    TPointF normal{9, 9}, foot;
    float distance = -1;
    EXPECT_FALSE(perpendicularFootOnLine({8, 9}, *l, normal, foot, distance));
    EXPECT_EQ(foot, TPointF(8, 9));
    EXPECT_EQ(distance, 0.0f);
    EXPECT_FALSE(std::isnan(normal.x) || std::isnan(normal.y));
}
