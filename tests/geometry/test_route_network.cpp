// The route network: vertices at shape ends and intersections, shortest
// routes along the outlines.

#include "geometry/PathMeasure.h"
#include "geometry/RouteNetwork.h"
#include "model/ShapeList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <queue>
#include <random>

namespace {

TPM_Path* addLine(TShapeList& doc, TPointF s, TPointF e) {
    auto l = std::make_unique<TPM_Path>(1, 0xFF000000u, 1.0f, TStrokeDash::Solid, doc.count() + 1);
    l->drawLinePath(s, e);
    return doc[doc.add(std::move(l), 0)];
}

// The point lies within threshold of a segment of the outline, between the
// perpendiculars through its ends.
bool onOutline(const TPM_Path& shape, TPointF p, float threshold) {
    for (const TInterval& i : getIntervals(shape)) {
        const TPointF s = intervalStart(i), e = intervalEnd(i);
        const double len = intervalLength(i);
        if (len == 0.0)
            continue;
        const double t = dot(p - s, e - s) / (len * len);
        if (t < 0 || t > 1)
            continue;
        if (std::fabs(cross(e - s, p - s)) / len < threshold)
            return true;
    }
    return false;
}

double routeSum(const std::vector<const TJointInfo*>& route) {
    double sum = 0;
    for (const TJointInfo* j : route)
        sum += j->FLength;
    return sum;
}

} // namespace

TEST(RouteNetwork, CornerRouteFollowsBothLines) {
    TShapeList doc;
    TPM_Path* l1 = addLine(doc, {0, 0}, {10, 0});
    TPM_Path* l2 = addLine(doc, {10, 0}, {10, 20});
    TPM_Path* l3 = addLine(doc, {10, 0}, {30, 5});
    // The three meet end to end at the corner.
    std::vector<TRouteIntersection> ix{{{10, 0}, l1, l2}, {{10, 0}, l1, l3}, {{10, 0}, l2, l3}};
    TVertexNetwork net(doc, ix, onOutline);
    ASSERT_TRUE(net.dpConnect({0, 0}, {10, 20}));
    ASSERT_NE(net.FEndVertex, nullptr);
    EXPECT_EQ(net.FEndVertex->FPoint, (TPointF{10, 20}));
    const auto route = net.routeTo(net.FEndVertex);
    ASSERT_EQ(route.size(), 2u);
    EXPECT_EQ(route[0]->FPath, l1);
    EXPECT_EQ(route[1]->FPath, l2);
    EXPECT_FLOAT_EQ(net.routeLengthTo(net.FEndVertex), 30.0f);
    EXPECT_FLOAT_EQ(float(routeSum(route)), 30.0f);
    // Both stretches run from end to end: they are drawn as the whole lines.
    auto drawn = route[1]->getActualPath();
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->FStartPt, l2->FStartPt);
    EXPECT_EQ(drawn->FEndPt, l2->FEndPt);
}

TEST(RouteNetwork, GoalOnAnIntersectionEndsThere) {
    TShapeList doc;
    TPM_Path* l1 = addLine(doc, {0, 0}, {20, 0});
    TPM_Path* l2 = addLine(doc, {10, -5}, {10, 5});
    std::vector<TRouteIntersection> ix{{{10, 0}, l1, l2}};
    TVertexNetwork net(doc, ix, onOutline);
    ASSERT_TRUE(net.dpConnect({0, 0}, {10, 0}));
    ASSERT_NE(net.FEndVertex, nullptr);
    const auto route = net.routeTo(net.FEndVertex);
    ASSERT_EQ(route.size(), 1u);
    EXPECT_EQ(route[0]->FPath, l1);
    EXPECT_FLOAT_EQ(net.FEndVertex->FMinDist, 10.0f);
    auto piece = route[0]->getActualPath();
    EXPECT_TRUE(piece->isLine());
    EXPECT_EQ(piece->FStartPt, (TPointF{0, 0}));
    EXPECT_EQ(piece->FEndPt, (TPointF{10, 0}));

    // From the other shape's start the route turns onto nothing: it ends at
    // the intersection after 5 mm.
    ASSERT_TRUE(net.dpConnect({10, -5}, {10, 0}));
    ASSERT_NE(net.FEndVertex, nullptr);
    EXPECT_FLOAT_EQ(net.FEndVertex->FMinDist, 5.0f);

    // Starting on the intersection itself, both shapes lead away from it.
    ASSERT_TRUE(net.dpConnect({10, 0}, {10, 5}));
    ASSERT_NE(net.FEndVertex, nullptr);
    EXPECT_FLOAT_EQ(net.FEndVertex->FMinDist, 5.0f);
    ASSERT_NE(net.GetVertex({20, 0}), nullptr);
    EXPECT_FLOAT_EQ(net.GetVertex({20, 0})->FMinDist, 10.0f);
}

TEST(RouteNetwork, ShortestOfTwoWaysRoundARectangle) {
    TShapeList doc;
    addLine(doc, {0, 0}, {30, 0});
    addLine(doc, {30, 0}, {30, 10});
    addLine(doc, {0, 10}, {30, 10}); // drawn the other way round
    addLine(doc, {0, 10}, {0, 0});
    TVertexNetwork net(doc, {}, onOutline);
    struct Case {
        TPointF goal;
        float length;
        size_t pieces;
    };
    for (const Case& c : {Case{{30, 0}, 30, 1}, Case{{0, 10}, 10, 1}, Case{{30, 10}, 40, 2}}) {
        ASSERT_TRUE(net.dpConnect({0, 0}, c.goal));
        ASSERT_NE(net.FEndVertex, nullptr);
        EXPECT_FLOAT_EQ(net.FEndVertex->FMinDist, c.length);
        EXPECT_EQ(net.routeTo(net.FEndVertex).size(), c.pieces);
    }
}

TEST(RouteNetwork, CurvesMeasureAlongTheirOutline) {
    TShapeList doc;
    auto b = std::make_unique<TPM_Path>();
    b->drawBezierPath({0, 0}, {0, -10}, {20, -10}, {20, 0});
    const float bezierLength = calcTotalLength(*b);
    doc.add(std::move(b), 0);
    auto a = std::make_unique<TPM_Path>();
    a->drawArcPath({30, 0}, {10, 10}, {20, 0}, {40, 0}, 180);
    const float arcLength = calcTotalLength(*a);
    doc.add(std::move(a), 0);
    TVertexNetwork net(doc, {}, onOutline);
    ASSERT_TRUE(net.dpConnect({0, 0}, {40, 0}));
    ASSERT_NE(net.FEndVertex, nullptr);
    EXPECT_NEAR(net.FEndVertex->FMinDist, bezierLength + arcLength, 0.01);
    EXPECT_NEAR(arcLength, 10 * kPi, 0.05);
}

TEST(RouteNetwork, StartInTheMiddleOfAShapeGoesToTheFartherEnd) {
    TShapeList doc;
    addLine(doc, {0, 0}, {20, 0});
    TVertexNetwork net(doc, {}, onOutline);
    ASSERT_TRUE(net.dpConnect({5, 0.05f}, {20, 0}));
    ASSERT_NE(net.FEndVertex, nullptr);
    EXPECT_NEAR(net.FEndVertex->FMinDist, 15.0, 0.01);
    // Only the farther end is joined to the start, so the nearer end is
    // reached over the farther one and back along the whole line.
    ASSERT_TRUE(net.dpConnect({5, 0}, {0, 0}));
    ASSERT_NE(net.FEndVertex, nullptr);
    EXPECT_NEAR(net.FEndVertex->FMinDist, 35.0, 0.01);
    EXPECT_EQ(net.routeTo(net.FEndVertex).size(), 2u);
}

TEST(RouteNetwork, NoRouteAndDegeneratePoints) {
    TShapeList doc;
    addLine(doc, {0, 0}, {10, 0});
    addLine(doc, {50, 50}, {60, 50});
    auto dot = std::make_unique<TPM_Path>();
    dot->drawDotPath({10, 0}, 1);
    doc.add(std::move(dot), 0);
    TVertexNetwork net(doc, {}, onOutline);
    ASSERT_TRUE(net.dpConnect({0, 0}, {60, 50}));
    EXPECT_EQ(net.FEndVertex, nullptr);
    EXPECT_TRUE(net.routeTo(net.GetVertex({60, 50})).empty());

    EXPECT_FALSE(net.dpConnect({0, 0}, {0.004f, 0}));
    EXPECT_EQ(net.vertexCount(), 0);
    EXPECT_FALSE(net.dpConnect({NAN, 0}, {10, 0}));
    EXPECT_FALSE(net.dpConnect({0, 0}, {INFINITY, 0}));

    // A point on nothing, with no on-path test: nothing to grow from.
    TVertexNetwork bare(doc, {}, {});
    ASSERT_TRUE(bare.dpConnect({5, 5}, {10, 0}));
    EXPECT_EQ(bare.FEndVertex, nullptr);
    EXPECT_EQ(bare.jointCount(), 0);
}

TEST(RouteNetwork, LengthAlongShape) {
    auto b = std::make_unique<TPM_Path>();
    b->drawBezierPath({0, 0}, {0, -10}, {20, -10}, {20, 0});
    const float total = calcTotalLength(*b);
    EXPECT_FLOAT_EQ(lengthAlongShape(*b, {0, 0}, {20, 0}), total);
    EXPECT_FLOAT_EQ(lengthAlongShape(*b, {20, 0}, {0, 0}), total);
    // The top of the symmetric arch lies half way.
    EXPECT_NEAR(lengthAlongShape(*b, {0, 0}, {10, -7.5f}), total / 2, 0.01);
    EXPECT_NEAR(lengthAlongShape(*b, {10, -7.5f}, {20, 0}), total / 2, 0.01);
    // A point off the outline counts as its start (or its end when the other
    // point is the start).
    EXPECT_NEAR(lengthAlongShape(*b, {100, 100}, {10, -7.5f}), total / 2, 0.01);
    auto l = std::make_unique<TPM_Path>();
    l->drawLinePath({0, 0}, {10, 0});
    EXPECT_FLOAT_EQ(lengthAlongShape(*l, {2, 0}, {5, 0}), 3.0f);
}

TEST(RouteNetwork, RoutesAreShortestAndAddUpOnGeneratedGraphs) {
    // Lines between points of a small set; without intersections the network
    // is exactly the graph of the lines, so its routes must match a plain
    // shortest-path search, and each route's length is the sum of its pieces.
    std::mt19937 rng(23);
    std::uniform_real_distribution<float> pos(-50, 50);
    int checked = 0;
    for (int round = 0; round < 30; ++round) {
        const int n = 6 + round % 7;
        std::vector<TPointF> pts;
        for (int i = 0; i < n; ++i)
            pts.push_back({float(round2(pos(rng))), float(round2(pos(rng)))});
        TShapeList doc;
        std::vector<std::vector<std::pair<int, double>>> adj(static_cast<size_t>(n));
        const int m = n + int(rng() % size_t(2 * n));
        for (int k = 0; k < m; ++k) {
            const int a = int(rng() % size_t(n)), b = int(rng() % size_t(n));
            if (a == b)
                continue;
            TPM_Path* l = addLine(doc, pts[size_t(a)], pts[size_t(b)]);
            const double len = calcDistance(l->FStartPt, l->FEndPt);
            adj[size_t(a)].push_back({b, len});
            adj[size_t(b)].push_back({a, len});
        }
        std::vector<double> dist(size_t(n), 1e30);
        std::priority_queue<std::pair<double, int>, std::vector<std::pair<double, int>>,
                            std::greater<>>
            pq;
        dist[0] = 0;
        pq.push({0, 0});
        while (!pq.empty()) {
            auto [d, u] = pq.top();
            pq.pop();
            if (d > dist[size_t(u)])
                continue;
            for (auto [v, w] : adj[size_t(u)]) {
                if (d + w < dist[size_t(v)]) {
                    dist[size_t(v)] = d + w;
                    pq.push({d + w, v});
                }
            }
        }
        for (int g = 1; g < n; ++g) {
            TVertexNetwork net(doc, {}, onOutline);
            if (isSamePoint(pts[0], pts[size_t(g)])) {
                EXPECT_FALSE(net.dpConnect(pts[0], pts[size_t(g)]));
                continue;
            }
            ASSERT_TRUE(net.dpConnect(pts[0], pts[size_t(g)]));
            if (dist[size_t(g)] >= 1e30 || adj[0].empty()) {
                EXPECT_EQ(net.FEndVertex, nullptr);
                continue;
            }
            ASSERT_NE(net.FEndVertex, nullptr) << round << " " << g;
            const auto route = net.routeTo(net.FEndVertex);
            ASSERT_FALSE(route.empty());
            // Sums are rounded to 0.01 mm at each step.
            const double slack = 0.006 * double(route.size() + 1);
            EXPECT_NEAR(net.FEndVertex->FMinDist, dist[size_t(g)], slack) << round << " " << g;
            EXPECT_NEAR(net.FEndVertex->FMinDist, routeSum(route), slack);
            // The pieces join up from the start to the goal.
            TPointF at = net.FStartVertex->FPoint;
            for (const TJointInfo* j : route)
                at = j->getOpponent(at);
            EXPECT_TRUE(isSamePoint(at, net.FEndVertex->FPoint));
            ++checked;
        }
    }
    EXPECT_GT(checked, 100); // the generated graphs do connect
}
