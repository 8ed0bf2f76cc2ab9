/*
 * Checks how intersections between shapes are found and kept. It covers the segment/line and
 * segment/circle primitives, calcIntersections with and without force, and the analytic circle
 * route of updatePairIntersections. It also covers the rules that exclude pairs (shape types,
 * dimension lines, independent and hidden layers, circular pairs too far apart) and the
 * TIntersections list, which refuses near duplicates, removes by shape and relinks snapshots by
 * id. The helpers measure distance to flattened outlines in double precision, turn entries into
 * comparable keys, and redo rebuild and update as plain loops over all pairs. Seeded generated
 * documents then compare the indexed list with those loops.
 */
#include "ShapeMakers.h"

#include "geometry/Intersections.h"
#include "geometry/PathMeasure.h"
#include "model/ShapeList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

using namespace shapes;

namespace {

// Distance from p to the segment a-b, in double precision.
double segmentDistance(TPointF p, TPointF a, TPointF b) {
    // Projects p onto the segment as a parameter t clamped to [0,1], so points past an end measure
    // to that end. A zero-length segment uses t = 0, which is the distance to a.
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((double(p.x) - a.x) * dx + (double(p.y) - a.y) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y);
}

// Minimum over the straight pieces getIntervals gives. A shape with no pieces leaves 1e30, so
// nothing counts as lying on its outline.
double distanceToOutline(TPointF p, const TPM_Path& s) {
    double best = 1e30;
    for (const TInterval& iv : getIntervals(s))
        best = std::min(best, segmentDistance(p, intervalStart(iv), intervalEnd(iv)));
    return best;
}

// On the shape within 0.1: on its outline, or (for the ellipse rules, which
// compare an ellipse's or dot's start and end fields, its centre and box
// corner) at one of those fields.
bool liesOn(TPointF p, const TPM_Path& s) {
    // 0.1 covers the flattening, since computed points may sit on the curve rather than on its
    // chords.
    if (distanceToOutline(p, s) <= 0.1)
        return true;
    const bool centred = s.isEllipse() || s.FShapeType == ShapeType::Dot;
    return centred && (calcDistance(p, s.FStartPt) <= 0.1f || calcDistance(p, s.FEndPt) <= 0.1f);
}

using TKey = std::tuple<int, int, float, float, bool>;

// Both shape ids (-1 for an empty link), the exact point and the crossing flag. Points compare
// exactly, so two lists agree only when they computed identical floats.
TKey keyOf(const TIntersection& i) {
    return {i.FPath1 ? i.FPath1->FID : -1, i.FPath2 ? i.FPath2->FID : -1, i.FPoint.x, i.FPoint.y,
            i.FIsCrossing};
}

// Sorted, so lists filled in different orders compare equal.
std::vector<TKey> sortedKeys(const TIntersections& list) {
    std::vector<TKey> res;
    for (const auto& i : list)
        res.push_back(keyOf(*i));
    std::sort(res.begin(), res.end());
    return res;
}

// Kept in list order, for checks where the order must match too.
std::vector<TKey> orderedKeys(const TIntersections& list) {
    std::vector<TKey> res;
    for (const auto& i : list)
        res.push_back(keyOf(*i));
    return res;
}

// doc.add takes the pointer, so the raw pointer is read before the move.
TPM_Path* addTo(TShapeList& doc, TPM_PathPtr s, int layer = 0) {
    TPM_Path* raw = s.get();
    doc.add(std::move(s), layer);
    return raw;
}

// The plain loops over every pair of shapes of the document: the list the
// spatial index must reproduce.
void naiveRebuild(const TShapeList& doc, TIntersections& out) {
    out.clear();
    for (int i = 0; i < doc.count(); ++i) {
        // j > i visits each pair once, with the earlier shape first.
        for (int j = i + 1; j < doc.count(); ++j) {
            TPM_Path& a = *doc.at(i);
            TPM_Path& b = *doc.at(j);
            // Layer rules come only through passing &doc. Hidden layers are not skipped here,
            // which matches the rebuild test below.
            if (neverIntersects(a) || neverIntersects(b) || rebuildSkipsCircularPair(a, b))
                continue;
            for (const TIntersection& ict : calcIntersections(a, b, &doc, false))
                out.Add(ict);
        }
    }
}

// Plain version of the update for one shape: updatePairsWith picks the pairs, and the shape
// earlier in the document is passed first.
void naiveUpdate(const TShapeList& doc, TPM_Path* shape, TIntersections& out) {
    const int mine = doc.indexOf(shape);
    for (int i = 0; i < doc.count(); ++i) {
        TPM_Path& other = *doc.at(i);
        if (!updatePairsWith(doc, *shape, other))
            continue;
        const auto found = i < mine ? updatePairIntersections(other, *shape)
                                    : updatePairIntersections(*shape, other);
        for (const TIntersection& ict : found)
            out.Add(ict);
    }
}

// A crowded, seeded mix of every shape type over a 200 mm square, with
// chains meeting end to end, lines from circle centres and concentric
// circles, spread over three layers.
void generateDocument(TShapeList& doc, std::uint64_t seed, int n) {
    // The fixed seed makes each document repeatable, and ids run from 1 in creation order.
    TRandom rnd(seed);
    int id = 1;
    TPointF lastEnd{50, 50};
    TPointF lastCentre{100, 100};
    for (int k = 0; k < n; ++k) {
        TPM_PathPtr s;
        // Twelve kinds: kinds 0–1 and 4–5 give plain lines and Béziers twice the weight, and the
        // default takes kind 11.
        const int kind = rnd.below(12);
        switch (kind) {
        case 0:
        case 1:
            s = line(rnd.point(0, 200), rnd.point(0, 200), id);
            break;
        case 2: { // a chain: starts where the last shape ended
            s = line(lastEnd, rnd.point(0, 200), id);
            break;
        }
        case 3: { // axis-parallel lines
            const TPointF a = rnd.point(0, 200);
            const float len = float(rnd.uniform(5, 80));
            s = rnd.below(2) ? line(a, {a.x + len, a.y}, id) : line(a, {a.x, a.y + len}, id);
            break;
        }
        case 4:
        case 5:
            s = bezier(rnd.point(0, 200), rnd.point(0, 200), rnd.point(0, 200), rnd.point(0, 200),
                       id);
            break;
        case 6:
            s = circle(rnd.point(20, 180), float(rnd.uniform(2, 60)), id);
            // Only this case moves lastCentre, so concentric circles and centre lines refer to the
            // last freely placed circle, or to (100,100) before any.
            lastCentre = s->FCenter;
            break;
        case 7: // concentric with the last circle
            s = circle(lastCentre, float(rnd.uniform(2, 60)), id);
            break;
        case 8: // a line from the last circle's centre
            s = line(lastCentre, rnd.point(0, 200), id);
            break;
        case 9:
            s = arc(rnd.point(20, 180), float(rnd.uniform(1, 50)), rnd.uniform(-180, 180),
                    rnd.uniform(-350, 350), id);
            break;
        case 10:
            s = ellipse(rnd.point(20, 180), float(rnd.uniform(5, 60)), float(rnd.uniform(5, 60)),
                        id);
            break;
        default: { // shapes that never intersect
            const TPointF c = rnd.point(0, 200);
            // The rectangle is drawn at the origin and moved by c, and about half become holes.
            s = outline("M0,0 L20,0 L20,10 L0,10 Z", id);
            s->FData.translate(c);
            if (rnd.below(2))
                s->FShapeType = ShapeType::Hole;
            break;
        }
        }
        // Each shape's end becomes the start of the next chain line.
        lastEnd = s->FEndPt;
        ++id;
        // The layer is drawn from 0–2, so threeLayers must run first.
        doc.add(std::move(s), rnd.below(3));
    }
}

// Adds layers 1 and 2 beside layer 0, so generated shapes can go on any of the three.
TShapeList& threeLayers(TShapeList& doc) {
    doc.addLayer(1, QStringLiteral("B"), true);
    doc.addLayer(2, QStringLiteral("C"), true);
    return doc;
}

} // namespace

// --- primitives

// Two segments (or the lines of two LINE shapes) and where they meet.
struct TTwoSegmentCase {
    const char* what;
    TPointF a1, b1, a2, b2;
    bool found;
    TPointF pt;
};

// lineLineIntersection works on the infinite lines, so segments meeting beyond their ends still
// give (5,5). Parallel lines give false, even when they overlap or rise only 0.05 over 100.
TEST(LineLineIntersection, Table) {
    const TTwoSegmentCase cases[] = {
        {"X", {0, 0}, {10, 10}, {0, 10}, {10, 0}, true, {5, 5}},
        {"level and upright", {0, 5}, {10, 5}, {3, 0}, {3, 10}, true, {3, 5}},
        {"upright and level", {3, 0}, {3, 10}, {0, 5}, {10, 5}, true, {3, 5}},
        {"level and slanted", {0, 2}, {10, 2}, {0, 0}, {4, 4}, true, {2, 2}},
        {"upright and slanted", {1, -5}, {1, 5}, {0, 0}, {4, 8}, true, {1, 2}},
        {"lines meet beyond the segments", {0, 0}, {1, 1}, {10, 0}, {9, 1}, true, {5, 5}},
        {"both level", {0, 0}, {10, 0}, {0, 1}, {10, 1}, false, {}},
        {"slanted parallel", {0, 0}, {10, 5}, {0, 1}, {10, 6}, false, {}},
        {"slanted parallel, overlapping", {0, 0}, {10, 5}, {2, 1}, {12, 6}, false, {}},
        {"nearly level, equal slopes", {0, 0}, {100, 0.05f}, {0, 1}, {100, 1.05f}, false, {}},
    };
    for (const auto& c : cases) {
        // Preset far away, so a found case cannot pass on a value the call never wrote.
        TPointF pt{-99, -99};
        EXPECT_EQ(lineLineIntersection(c.a1, c.b1, c.a2, c.b2, pt), c.found) << c.what;
        if (c.found) {
            EXPECT_NEAR(pt.x, c.pt.x, 1e-4) << c.what;
            EXPECT_NEAR(pt.y, c.pt.y, 1e-4) << c.what;
        }
    }
}

TEST(LineLineIntersection, NearlyLevelSegmentFarFromTheOrigin) {
    // A piece of a flattened curve that counts as level (it rises 0.0008 over
    // 0.3 mm) 500 mm from the origin, crossed by a steep piece: the point lies
    // on both.
    const TPointF p1{500, 100}, p2{500.3f, 100.0008f};
    const TPointF p3{500.1f, 99.8f}, p4{500.2f, 100.2f};
    TPointF pt;
    // The point is checked by its distance to each segment, and both argument orders must give a
    // point on both.
    ASSERT_TRUE(lineLineIntersection(p1, p2, p3, p4, pt));
    EXPECT_LT(segmentDistance(pt, p1, p2), 1e-3);
    EXPECT_LT(segmentDistance(pt, p3, p4), 1e-3);
    // The same with the roles swapped.
    ASSERT_TRUE(lineLineIntersection(p3, p4, p1, p2, pt));
    EXPECT_LT(segmentDistance(pt, p1, p2), 1e-3);
    EXPECT_LT(segmentDistance(pt, p3, p4), 1e-3);
}

struct TCircleCase {
    const char* what;
    TPointF a, b;
    double r;
    std::vector<TPointF> expected;
};

// The returned count equals the number of points appended, listed in order from a. A tangent gives
// one point. A zero-length segment counts only when it sits on the circle, and radius 0 meets a
// segment through the centre at the centre.
TEST(SegmentCircleIntersection, Table) {
    const TCircleCase cases[] = {
        {"through the centre", {-10, 0}, {10, 0}, 5, {{-5, 0}, {5, 0}}},
        {"the other way", {10, 0}, {-10, 0}, 5, {{5, 0}, {-5, 0}}},
        {"tangent", {-10, 5}, {10, 5}, 5, {{0, 5}}},
        {"passing by", {-10, 6}, {10, 6}, 5, {}},
        {"ends inside", {-10, 0}, {0, 0}, 5, {{-5, 0}}},
        {"wholly inside", {-1, 0}, {1, 0}, 5, {}},
        {"a point on the circle", {0, 5}, {0, 5}, 5, {{0, 5}}},
        {"a point off the circle", {0, 4}, {0, 4}, 5, {}},
        {"no radius, through the centre", {-1, 0}, {1, 0}, 0, {{0, 0}}},
    };
    for (const auto& c : cases) {
        std::vector<TPointF> pts;
        const int n = segmentCircleIntersection(c.a, c.b, {0, 0}, 1e-12, pts, c.r);
        ASSERT_EQ(n, int(c.expected.size())) << c.what;
        ASSERT_EQ(pts.size(), c.expected.size()) << c.what;
        for (size_t i = 0; i < pts.size(); ++i) {
            EXPECT_NEAR(pts[i].x, c.expected[i].x, 1e-5) << c.what;
            EXPECT_NEAR(pts[i].y, c.expected[i].y, 1e-5) << c.what;
        }
    }
}

// calcCrossPointWith also uses the infinite lines of two LINE shapes. It finds nothing for level
// or upright parallels, or when one line (0.001 by 0.001) is too short to have a direction.
TEST(CalcCrossPointWith, Table) {
    const TTwoSegmentCase cases[] = {
        {"X", {0, 0}, {10, 10}, {0, 10}, {10, 0}, true, {5, 5}},
        {"slanted and level", {0, 0}, {10, 10}, {0, 3}, {10, 3}, true, {3, 3}},
        {"slanted and upright", {0, 0}, {10, 20}, {4, 0}, {4, 1}, true, {4, 8}},
        {"level and slanted", {0, 3}, {10, 3}, {0, 0}, {10, 10}, true, {3, 3}},
        {"upright and slanted", {4, 0}, {4, 1}, {0, 0}, {10, 20}, true, {4, 8}},
        {"upright and level", {4, 0}, {4, 1}, {0, 3}, {10, 3}, true, {4, 3}},
        {"level and upright", {0, 3}, {10, 3}, {4, 0}, {4, 1}, true, {4, 3}},
        {"the segments need not reach", {0, 0}, {1, 1}, {10, 0}, {9, 1}, true, {5, 5}},
        {"both level", {0, 0}, {10, 0}, {0, 1}, {10, 1}, false, {}},
        {"both upright", {0, 0}, {0, 10}, {1, 0}, {1, 10}, false, {}},
        {"parallel", {0, 0}, {10, 5}, {0, 1}, {10, 6}, false, {}},
        {"a line too short to have a direction",
         {0, 0},
         {0.001f, 0.001f},
         {5, 0},
         {5, 9},
         false,
         {}},
    };
    for (const auto& c : cases) {
        auto l1 = line(c.a1, c.b1);
        auto l2 = line(c.a2, c.b2);
        const auto pt = calcCrossPointWith(*l1, *l2);
        ASSERT_EQ(pt.has_value(), c.found) << c.what;
        if (c.found) {
            EXPECT_NEAR(pt->x, c.pt.x, 1e-4) << c.what;
            EXPECT_NEAR(pt->y, c.pt.y, 1e-4) << c.what;
        }
    }
}

// Boxes closer than 0.01 count as touching: a gap of 0.009 touches and 0.02 does not, in either
// order.
TEST(DoesItIntersectWith, BoxesWithin001Touch) {
    auto a = line({0, 0}, {10, 0});
    auto touching = line({10.009f, -5}, {10.009f, 5});
    auto apart = line({10.02f, -5}, {10.02f, 5});
    EXPECT_TRUE(doesItIntersectWith(*a, *touching));
    EXPECT_FALSE(doesItIntersectWith(*a, *apart));
    EXPECT_FALSE(doesItIntersectWith(*apart, *a));
}

// --- the pairwise computation

struct TPairCase {
    const char* what;
    TPointF a1, b1, a2, b2;
    int count;
    bool crossing;
};

// Points must lie on both lines and carry the shapes and ids in argument order. Meeting end to end
// is not a crossing, but ending on the other's middle is. A 0.008 gap still gives a point since
// the boxes touch, while 0.04 does not.
TEST(CalcIntersections, TwoLinesTable) {
    const TPairCase cases[] = {
        {"X", {0, 0}, {10, 10}, {0, 10}, {10, 0}, 1, true},
        {"end to end", {0, 0}, {10, 0}, {10, 0}, {10, 10}, 1, false},
        {"end to end, second reversed", {0, 0}, {10, 0}, {10, 10}, {10, 0}, 1, false},
        {"one ends on the middle of the other", {0, 0}, {10, 0}, {5, 0}, {5, 10}, 1, true},
        {"one ends 0.008 short: the boxes touch", {0, 0}, {10, 0}, {5, 0.008f}, {5, 10}, 1, true},
        {"one ends 0.04 short: the boxes are apart",
         {0, 0},
         {10, 0},
         {5, 0.04f},
         {5, 10},
         0,
         false},
        {"one crosses the other by 0.04", {0, 0}, {10, 0}, {5, 1}, {5, -0.04f}, 1, true},
        {"slanted parallel, overlapping", {0, 0}, {10, 5}, {2, 1}, {12, 6}, 0, false},
        {"far apart", {0, 0}, {10, 0}, {0, 20}, {10, 30}, 0, false},
        {"zero length", {3, 3}, {3, 3}, {0, 0}, {10, 10}, 0, false},
    };
    for (const auto& c : cases) {
        auto l1 = line(c.a1, c.b1, 1);
        auto l2 = line(c.a2, c.b2, 2);
        const auto res = calcIntersections(*l1, *l2, nullptr, false);
        ASSERT_EQ(int(res.size()), c.count) << c.what;
        for (const auto& ict : res) {
            EXPECT_EQ(ict.FIsCrossing, c.crossing) << c.what;
            EXPECT_EQ(ict.FPath1, l1.get());
            EXPECT_EQ(ict.FPath2, l2.get());
            EXPECT_EQ(ict.FPathID1, 1);
            EXPECT_EQ(ict.FPathID2, 2);
            EXPECT_TRUE(liesOn(ict.FPoint, *l1) && liesOn(ict.FPoint, *l2)) << c.what;
        }
    }
}

// With force the lines are extended: in "level and upright apart" the point (10,0) lies past both
// segments.
TEST(CalcIntersections, ForceTreatsLinesAsInfinite) {
    const TTwoSegmentCase cases[] = {
        {"crossing beyond both ends", {0, 0}, {1, 1}, {10, 0}, {9, 1}, true, {5, 5}},
        {"level and upright apart", {0, 0}, {4, 0}, {10, 3}, {10, 8}, true, {10, 0}},
        {"slanted parallel", {0, 0}, {10, 5}, {0, 3}, {10, 8}, false, {}},
        {"level parallel", {0, 0}, {10, 0}, {0, 3}, {10, 3}, false, {}},
        {"upright parallel", {0, 0}, {0, 10}, {3, 20}, {3, 30}, false, {}},
        {"corner with a gap", {0, 0}, {10, 0}, {15, 5}, {15, 20}, true, {15, 0}},
    };
    for (const auto& c : cases) {
        auto l1 = line(c.a1, c.b1);
        auto l2 = line(c.a2, c.b2);
        const auto res = calcIntersections(*l1, *l2, nullptr, true);
        ASSERT_EQ(res.size(), c.found ? 1u : 0u) << c.what;
        if (c.found) {
            EXPECT_NEAR(res[0].FPoint.x, c.pt.x, 1e-4) << c.what;
            EXPECT_NEAR(res[0].FPoint.y, c.pt.y, 1e-4) << c.what;
        }
        // Without force, segments that do not reach each other give nothing.
        EXPECT_TRUE(calcIntersections(*l1, *l2, nullptr, false).empty()) << c.what;
    }
}

// Other, Text and Hole shapes give nothing in either argument position, with or without force.
TEST(CalcIntersections, TypesThatNeverIntersect) {
    auto l = line({0, 5}, {20, 5});
    for (const QString& type : {ShapeType::Other, ShapeType::Text, ShapeType::Hole}) {
        auto s = outline("M5,0 L10,0 L10,10 L5,10 Z");
        s->FShapeType = type;
        EXPECT_TRUE(calcIntersections(*l, *s, nullptr, false).empty()) << type.toStdString();
        EXPECT_TRUE(calcIntersections(*s, *l, nullptr, true).empty()) << type.toStdString();
    }
}

TEST(CalcIntersections, DimensionLinesGetNone) {
    auto l = line({0, 0}, {10, 10});
    auto dim = line({0, 10}, {10, 0});
    dim->FIsDimensionLine = true;
    EXPECT_TRUE(calcIntersections(*l, *dim, nullptr, false).empty());
    EXPECT_TRUE(calcIntersections(*dim, *l, nullptr, true).empty());
}

// Circle and Bézier meet on their flattened outlines, so each point is only checked within 0.1 of
// each shape.
TEST(CalcIntersections, BezierCrossingACircleOnTheFlattenedOutlines) {
    auto c = circle({50, 50}, 40);
    auto b = bezier({0, 40}, {30, 10}, {70, 70}, {100, 40});
    const auto res = calcIntersections(*c, *b, nullptr, false);
    ASSERT_EQ(res.size(), 2u);
    for (const auto& ict : res) {
        EXPECT_TRUE(ict.FIsCrossing);
        EXPECT_LT(distanceToOutline(ict.FPoint, *c), 0.1);
        EXPECT_LT(distanceToOutline(ict.FPoint, *b), 0.1);
    }
}

// The second argument of circle is a diameter, so the outlines (radii 10 and 5) never meet. The
// shared centre is still recorded, as a non-crossing point.
TEST(CalcIntersections, ConcentricCirclesMeetAtTheirCentre) {
    auto a = circle({30, 30}, 20, 1);
    auto b = circle({30, 30}, 10, 2);
    const auto res = calcIntersections(*a, *b, nullptr, false);
    ASSERT_EQ(res.size(), 1u);
    EXPECT_EQ(res[0].FPoint, TPointF(30, 30));
    EXPECT_FALSE(res[0].FIsCrossing);
}

// The outline crossing comes first, at radius 10 (diameter 20), and the centre second.
TEST(CalcIntersections, LineFromACircleCentre) {
    // The line starts at the centre and leaves through the outline: the
    // centre and the crossing.
    auto c = circle({0, 0}, 20, 1);
    auto l = line({0, 0}, {30, 0}, 2);
    const auto res = calcIntersections(*c, *l, nullptr, false);
    ASSERT_EQ(res.size(), 2u);
    EXPECT_NEAR(res[0].FPoint.x, 10, 0.01);
    EXPECT_EQ(res[1].FPoint, TPointF(0, 0));
}

TEST(CalcIntersections, ArcsAndLines) {
    // A half circle over the top, crossed by an upright line.
    auto a = arc({0, 0}, 10, 180, 180);
    auto l = line({0, -20}, {0, 20});
    const auto res = calcIntersections(*a, *l, nullptr, false);
    ASSERT_EQ(res.size(), 1u);
    // The single point lies 10 above the arc's centre, within 0.02 for the flattening.
    EXPECT_NEAR(res[0].FPoint.y, a->FCenter.y - 10, 0.02);
}

// Layer 1 is independent: a on layer 0 and b on layer 1 give nothing with the document passed,
// while b and c share layer 1 and meet.
TEST(CalcIntersections, IndependentLayers) {
    TShapeList doc;
    threeLayers(doc);
    doc.SetIsIndependentLayer(1, true);
    TPM_Path* a = addTo(doc, line({0, 0}, {10, 10}, 1), 0);
    TPM_Path* b = addTo(doc, line({0, 10}, {10, 0}, 2), 1);
    TPM_Path* c = addTo(doc, line({0, 5}, {10, 5}, 3), 1);
    EXPECT_TRUE(calcIntersections(*a, *b, &doc, false).empty());
    EXPECT_EQ(calcIntersections(*b, *c, &doc, false).size(), 1u);    // the same independent layer
    EXPECT_EQ(calcIntersections(*a, *b, nullptr, false).size(), 1u); // no list, no layer rule
}

// Degenerate shapes are run against each other and against normal ones, in both computations, with
// and without force. Counts are not checked; only that each point is finite.
TEST(CalcIntersections, DegenerateShapesGiveOnlyFinitePoints) {
    std::vector<TPM_PathPtr> odd;
    odd.push_back(line({5, 5}, {5, 5}));
    odd.push_back(circle({5, 5}, 0));
    odd.push_back(arc({5, 5}, 0, 0, 90));
    odd.push_back(bezier({5, 5}, {5, 5}, {5, 5}, {5, 5}));
    odd.push_back(ellipse({5, 5}, 0, 10));
    std::vector<TPM_PathPtr> normal;
    normal.push_back(line({0, 0}, {10, 10}));
    normal.push_back(line({5, 0}, {5, 10}));
    normal.push_back(circle({5, 5}, 10));
    normal.push_back(arc({5, 5}, 3, 0, 270));
    for (auto& a : odd) {
        for (auto* others : {&odd, &normal}) {
            for (auto& b : *others) {
                for (bool force : {false, true}) {
                    for (const auto& ict : calcIntersections(*a, *b, nullptr, force)) {
                        EXPECT_TRUE(std::isfinite(ict.FPoint.x) && std::isfinite(ict.FPoint.y));
                    }
                    for (const auto& ict : updatePairIntersections(*a, *b))
                        EXPECT_TRUE(std::isfinite(ict.FPoint.x) && std::isfinite(ict.FPoint.y));
                }
            }
        }
    }
}

// --- the circle test

TEST(CircleTest, LineThroughACircleGivesTheTwoAnalyticPoints) {
    // The analytic route puts both points on the exact circle of radius 20 (diameter 40) within
    // 1e-3. It records the line as FPath1 even though the line was passed second.
    auto c = circle({50, 50}, 40, 1);
    auto l = line({0, 45}, {100, 55}, 2);
    const auto res = updatePairIntersections(*c, *l);
    ASSERT_EQ(res.size(), 2u);
    for (const auto& ict : res) {
        EXPECT_TRUE(ict.FIsCrossing);
        EXPECT_EQ(ict.FPath1, l.get());
        EXPECT_EQ(ict.FPath2, c.get());
        EXPECT_NEAR(calcDistance(ict.FPoint, {50, 50}), 20.0, 1e-3); // on the true circle
        EXPECT_LT(distanceToOutline(ict.FPoint, *l), 1e-3);
    }
}

TEST(CircleTest, LineEndingOnACircle) {
    auto c = circle({0, 0}, 20, 1);
    auto l = line({-30, 0}, {-10, 0}, 2);
    const auto res = updatePairIntersections(*c, *l);
    ASSERT_GE(res.size(), 1u);
    EXPECT_EQ(res[0].FPoint, TPointF(-10, 0));
    EXPECT_FALSE(res[0].FIsCrossing);
    for (const auto& ict : res)
        EXPECT_LT(calcDistance(ict.FPoint, {-10, 0}), 0.02f);
}

// Both arcs share the point where a ends and b starts, and the first result lies within 0.01 of
// it.
TEST(CircleTest, ArcEndingOnAnArc) {
    // Two arcs of the same circle meeting end to end.
    auto a = arc({0, 0}, 10, 0, 90, 1);
    auto b = arc({0, 0}, 10, 90, 90, 2);
    const auto res = updatePairIntersections(*a, *b);
    ASSERT_FALSE(res.empty());
    EXPECT_LT(calcDistance(res[0].FPoint, a->FEndPt), 0.01f);
}

// With radius 0, even a line through the centre gets no point.
TEST(CircleTest, ZeroRadiusCircleHasNoOutlineToMeet) {
    auto c = circle({0, 0}, 0);
    auto l = line({-10, 0}, {10, 0});
    EXPECT_TRUE(circleTestIntersections(*l, *c).empty());
}

// --- circular pairs in the rebuild

TEST(Rebuild, CircularPairsTooFarApartAreSkipped) {
    // Diameters of 10 give radii 5 + 5 = 10: centres 12 apart are skipped and 10 apart are not.
    auto a = circle({0, 0}, 10);
    auto far = circle({12, 0}, 10);
    auto near = circle({10, 0}, 10);
    EXPECT_TRUE(rebuildSkipsCircularPair(*a, *far));
    EXPECT_FALSE(rebuildSkipsCircularPair(*a, *near));
    // Arcs keep their radius in the width: arcs of radius 5 whose centres
    // are 8 apart cross and are not skipped.
    auto arcA = arc({0, 0}, 5, -90, 180);
    auto arcB = arc({8, 0}, 5, 90, 180);
    EXPECT_FALSE(rebuildSkipsCircularPair(*arcA, *arcB));
    auto arcFar = arc({12, 0}, 5, 90, 180);
    EXPECT_TRUE(rebuildSkipsCircularPair(*arcA, *arcFar));

    // In the rebuild, the right half of arcA and the left half of arcB meet twice, at (4, ±3) for
    // circles of radius 5 with centres 8 apart.
    TShapeList doc;
    addTo(doc, std::move(arcA), 0);
    addTo(doc, std::move(arcB), 0);
    addTo(doc, std::move(near), 0);
    TIntersections list;
    list.recalcAllIntersections(doc);
    int arcPairs = 0;
    for (const auto& i : list)
        arcPairs += (i->FPath1 == doc.at(0) && i->FPath2 == doc.at(1)) ? 1 : 0;
    EXPECT_EQ(arcPairs, 2);
}

// --- the list

TEST(Intersections, AddRefusesDuplicates) {
    auto a = line({0, 0}, {10, 10});
    auto b = line({0, 10}, {10, 0});
    auto c = line({0, 5}, {10, 5});
    TIntersections list;
    // Add returns the new index, or -1 for a duplicate. The same shapes in either order 0.004 off
    // per coordinate count as a duplicate, a point 0.02 off does not, and other shapes always give
    // a new entry.
    EXPECT_EQ(list.Add(TIntersection({5, 5}, a.get(), b.get())), 0);
    EXPECT_EQ(list.Add(TIntersection({5, 5}, a.get(), b.get())), -1);
    EXPECT_EQ(list.Add(TIntersection({5.004f, 4.996f}, b.get(), a.get())), -1); // either order
    EXPECT_EQ(list.Add(TIntersection({5.02f, 5}, a.get(), b.get())), 1);        // 0.02 away
    EXPECT_EQ(list.Add(TIntersection({5, 5}, a.get(), c.get())), 2);            // other shapes
    EXPECT_EQ(list.count(), 3);
}

// Three crossing lines give three points. Removing c drops both of its entries, and the update
// adds them again.
TEST(Intersections, RemoveDropsEveryEntryOfTheShape) {
    TShapeList doc;
    TPM_Path* a = addTo(doc, line({0, 0}, {10, 10}, 1));
    TPM_Path* b = addTo(doc, line({0, 10}, {10, 0}, 2));
    TPM_Path* c = addTo(doc, line({0, 5}, {10, 5}, 3));
    TIntersections list;
    list.recalcAllIntersections(doc);
    ASSERT_EQ(list.count(), 3);
    list.removeIntersectionsOf(c);
    ASSERT_EQ(list.count(), 1);
    EXPECT_TRUE(list.at(0)->involves(a) && list.at(0)->involves(b));
    // Removed entries can be added again: the duplicate test forgot them.
    list.updateIntersectionsOf(doc, c);
    EXPECT_EQ(list.count(), 3);
}

// The update, not only updatePairIntersections, stores the analytic points on the true circle.
TEST(Intersections, LineAndCircleTakeTheAnalyticPointsInTheUpdate) {
    TShapeList doc;
    addTo(doc, circle({50, 50}, 40, 1));
    TPM_Path* l = addTo(doc, line({0, 45}, {100, 55}, 2));
    TIntersections list;
    list.updateIntersectionsOf(doc, l);
    ASSERT_EQ(list.count(), 2);
    for (const auto& i : list)
        EXPECT_NEAR(calcDistance(i->FPoint, {50, 50}), 20.0, 1e-3);
}

// A shape on hidden layer 1 gets no points from the update, but the full rebuild still includes
// it.
TEST(Intersections, UpdateSkipsHiddenLayersButTheRebuildDoesNot) {
    TShapeList doc;
    threeLayers(doc);
    doc.SetlayerVisible(1, false);
    addTo(doc, line({0, 0}, {10, 10}, 1), 1);
    TPM_Path* b = addTo(doc, line({0, 10}, {10, 0}, 2), 0);
    TIntersections list;
    list.updateIntersectionsOf(doc, b);
    EXPECT_EQ(list.count(), 0);
    list.recalcAllIntersections(doc);
    EXPECT_EQ(list.count(), 1);
}

// c on independent layer 1 meets only b on the same layer. The entry lists the earlier shape
// first, with ids 2 then 3.
TEST(Intersections, IndependentLayersInTheUpdate) {
    TShapeList doc;
    threeLayers(doc);
    doc.SetIsIndependentLayer(1, true);
    addTo(doc, line({0, 0}, {10, 10}, 1), 0);
    addTo(doc, line({0, 5}, {10, 5}, 2), 1);
    TPM_Path* c = addTo(doc, line({0, 10}, {10, 0}, 3), 1);
    TIntersections list;
    list.updateIntersectionsOf(doc, c);
    ASSERT_EQ(list.count(), 1); // only with the shape of its own independent layer
    EXPECT_EQ(list.at(0)->FPathID1, 2);
    EXPECT_EQ(list.at(0)->FPathID2, 3);
}

// A hole and a dimension line get no entries from either the update or the rebuild.
TEST(Intersections, ShapesThatTakeNoPartGetNoneInTheUpdate) {
    TShapeList doc;
    addTo(doc, line({0, 5}, {20, 5}, 1));
    TPM_Path* hole = addTo(doc, outline("M5,0 L10,0 L10,10 L5,10 Z", 2));
    hole->FShapeType = ShapeType::Hole;
    TPM_Path* dim = addTo(doc, line({3, 0}, {3, 10}, 3));
    dim->FIsDimensionLine = true;
    TIntersections list;
    list.updateIntersectionsOf(doc, hole);
    list.updateIntersectionsOf(doc, dim);
    EXPECT_EQ(list.count(), 0);
    list.recalcAllIntersections(doc);
    EXPECT_EQ(list.count(), 0);
}

// The snapshot stores ids instead of pointers. Restoring looks the ids up in the new document: the
// clone keeps id 7, id 9 is absent and gives nullptr, and the point is kept as stored.
TEST(Intersections, SnapshotRelinksById) {
    TShapeList doc;
    addTo(doc, line({0, 0}, {10, 10}, 7));
    addTo(doc, line({0, 10}, {10, 0}, 9));
    TIntersections list;
    list.recalcAllIntersections(doc);
    const auto snap = list.snapshot();
    ASSERT_EQ(snap.size(), 1u);
    EXPECT_EQ(snap[0].FPathID1, 7);
    EXPECT_EQ(snap[0].FPathID2, 9);

    // A restored document holds clones; a missing id links to nothing.
    TShapeList restored;
    TPM_Path* clone = addTo(restored, doc.at(0)->createCopy());
    list.restoreSnapshot(snap, restored);
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.at(0)->FPath1, clone);
    EXPECT_EQ(list.at(0)->FPath2, nullptr);
    EXPECT_EQ(list.at(0)->FPoint, snap[0].FPoint);
}

// The probe circle of radius 2 crosses each of the two diagonals twice, giving four points. The
// list keeps its single entry.
TEST(Intersections, ProbeDoesNotChangeTheList) {
    TShapeList doc;
    addTo(doc, line({0, 0}, {10, 10}, 1));
    addTo(doc, line({0, 10}, {10, 0}, 2));
    TIntersections list;
    list.recalcAllIntersections(doc);
    auto probe = circle({5, 5}, 4);
    const auto found = list.probeIntersections(doc, *probe);
    EXPECT_EQ(found.size(), 4u);
    EXPECT_EQ(list.count(), 1);
    for (const auto& i : found)
        EXPECT_NEAR(calcDistance(i.FPoint, {5, 5}), 2.0, 1e-3);
}

TEST(Intersections, KeepsStepWhenShapesComeAndGoWithoutNotice) {
    // Shapes inserted before others and deleted without removal first: the
    // index re-reads the document instead of trusting stale entries.
    TShapeList doc;
    addTo(doc, line({0, 0}, {10, 10}, 1));
    TIntersections list;
    list.recalcAllIntersections(doc);
    // Inserting at 0 shifts the first line to index 1, which removeAt then deletes. c meets only
    // the new first line, at (5,5).
    doc.insert(0, line({0, 10}, {10, 0}, 2));
    doc.removeAt(1); // deleted without removeIntersectionsOf (its list entries: none)
    TPM_Path* c = addTo(doc, line({0, 5}, {10, 5}, 3));
    list.updateIntersectionsOf(doc, c);
    ASSERT_EQ(list.count(), 1);
    EXPECT_TRUE(list.at(0)->involves(doc.at(0)));
}

// --- invariants over generated documents

class GeneratedDocuments : public ::testing::TestWithParam<std::uint64_t> {};

// More than 50 points are required, so the check is not vacuous. Each point must lie on both of
// its shapes, from the rebuild and again from updating each shape in turn.
TEST_P(GeneratedDocuments, EveryPointLiesOnBothShapes) {
    TShapeList doc;
    generateDocument(threeLayers(doc), GetParam(), 150);
    TIntersections list;
    list.recalcAllIntersections(doc);
    ASSERT_GT(list.count(), 50);
    for (const auto& i : list) {
        EXPECT_TRUE(liesOn(i->FPoint, *i->FPath1))
            << "id " << i->FPathID1 << " at " << i->FPoint.x << "," << i->FPoint.y;
        EXPECT_TRUE(liesOn(i->FPoint, *i->FPath2))
            << "id " << i->FPathID2 << " at " << i->FPoint.x << "," << i->FPoint.y;
    }
    // The same for what the incremental update records.
    TIntersections incremental;
    for (const auto& s : doc)
        incremental.updateIntersectionsOf(doc, s.get());
    for (const auto& i : incremental) {
        EXPECT_TRUE(liesOn(i->FPoint, *i->FPath1)) << "id " << i->FPathID1;
        EXPECT_TRUE(liesOn(i->FPoint, *i->FPath2)) << "id " << i->FPathID2;
    }
}

// Layer 2 is independent. Removing and re-adding any one shape must restore exactly the same keys.
TEST_P(GeneratedDocuments, RemovingThenUpdatingGivesBackTheSameList) {
    TShapeList doc;
    generateDocument(threeLayers(doc), GetParam(), 150);
    doc.SetIsIndependentLayer(2, true);
    TIntersections list;
    for (const auto& s : doc) // as shapes are added one by one
        list.updateIntersectionsOf(doc, s.get());
    const auto before = sortedKeys(list);
    ASSERT_GT(before.size(), 50u);
    for (const auto& s : doc) {
        list.removeIntersectionsOf(s.get());
        list.updateIntersectionsOf(doc, s.get());
        ASSERT_EQ(sortedKeys(list), before) << "after shape " << s->FID;
    }
}

// With an independent and a hidden layer, the indexed rebuild must match the plain loop entry for
// entry, in the same order.
TEST_P(GeneratedDocuments, IndexedRebuildEqualsThePlainLoop) {
    TShapeList doc;
    generateDocument(threeLayers(doc), GetParam(), 150);
    doc.SetIsIndependentLayer(1, true);
    doc.SetlayerVisible(2, false);
    TIntersections fast, slow;
    fast.recalcAllIntersections(doc);
    naiveRebuild(doc, slow);
    EXPECT_EQ(orderedKeys(fast), orderedKeys(slow));
}

// Each step removes a shape's entries, moves a line's start by (3,2) and updates it again. Only
// the entries involving that shape are compared with the plain update.
TEST_P(GeneratedDocuments, IndexedUpdateEqualsThePlainLoop) {
    TShapeList doc;
    generateDocument(threeLayers(doc), GetParam(), 150);
    doc.SetIsIndependentLayer(1, true);
    doc.SetlayerVisible(2, false);
    TIntersections fast, slow;
    fast.recalcAllIntersections(doc);
    TRandom rnd(GetParam());
    for (int k = 0; k < 40; ++k) {
        TPM_Path* s = doc.at(rnd.below(doc.count()));
        // Move the shape, as an edit command would.
        fast.removeIntersectionsOf(s);
        if (s->isLine())
            s->drawLinePath(s->FStartPt + TPointF(3, 2), s->FEndPt);
        fast.updateIntersectionsOf(doc, s);
        TIntersections expected;
        naiveUpdate(doc, s, expected);
        TIntersections got;
        for (const auto& i : fast)
            if (i->involves(s))
                got.Add(*i);
        EXPECT_EQ(sortedKeys(got), sortedKeys(expected)) << "shape " << s->FID;
    }
}

// Four seeds, each giving its own repeatable 150-shape document.
INSTANTIATE_TEST_SUITE_P(Seeds, GeneratedDocuments, ::testing::Values(1u, 2u, 3u, 42u));
