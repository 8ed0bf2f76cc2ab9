// The route network built over a document and its own intersection list.

#include "SessionFixture.h"
#include "ShapeMakers.h"
#include "geometry/Intersections.h"
#include "geometry/RouteNetwork.h"
#include "model/ShapeList.h"

#include <gtest/gtest.h>

#include <cmath>

using fixtures::SessionFixture;

namespace {

double routeSum(const std::vector<const TJointInfo*>& route) {
    double sum = 0;
    for (const TJointInfo* j : route)
        sum += j->FLength;
    return sum;
}

} // namespace

TEST(RouteOnDocument, ThroughTheJunctionOfTwoShapes) {
    // L2 ends on the middle of L1: the document's intersection there is the
    // only place where a route can change from one line to the other.
    SessionFixture f;
    TPM_Path* l1 = f.line({0, 0}, {20, 0});
    TPM_Path* l2 = f.line({10, 10}, {10, 0});
    ASSERT_EQ(f.s().intersections().count(), 1);

    std::unique_ptr<TVertexNetwork> net = buildVertexNetwork(f.doc(), f.s().intersections());
    ASSERT_TRUE(net->dpConnect({10, 10}, {20, 0}));
    ASSERT_NE(net->FEndVertex, nullptr);
    const auto route = net->routeTo(net->FEndVertex);
    ASSERT_EQ(route.size(), 2u);
    EXPECT_EQ(route[0]->FPath, l2);
    EXPECT_EQ(route[1]->FPath, l1);
    EXPECT_FLOAT_EQ(net->routeLengthTo(net->FEndVertex), 20.0f);
    EXPECT_NEAR(routeSum(route), 20.0, 0.01);

    // Without the intersections nothing leads from one line to the other.
    TIntersections none;
    std::unique_ptr<TVertexNetwork> bare = buildVertexNetwork(f.doc(), none);
    ASSERT_TRUE(bare->dpConnect({10, 10}, {20, 0}));
    EXPECT_EQ(bare->FEndVertex, nullptr);
}

TEST(RouteOnDocument, TheShorterOfTwoWays) {
    SessionFixture f;
    TPM_Path* l1 = f.line({0, 0}, {20, 0});
    TPM_Path* l2 = f.line({10, 10}, {10, 0});
    TPM_Path* diagonal = f.line({10, 10}, {20, 0});
    std::unique_ptr<TVertexNetwork> net = buildVertexNetwork(f.doc(), f.s().intersections());

    // To (20, 0): along the diagonal, not down and along L1.
    ASSERT_TRUE(net->dpConnect({10, 10}, {20, 0}));
    ASSERT_NE(net->FEndVertex, nullptr);
    auto route = net->routeTo(net->FEndVertex);
    ASSERT_EQ(route.size(), 1u);
    EXPECT_EQ(route[0]->FPath, diagonal);
    EXPECT_NEAR(net->routeLengthTo(net->FEndVertex), std::sqrt(200.0), 0.01);

    // To (0, 0): down L2 and along half of L1.
    ASSERT_TRUE(net->dpConnect({10, 10}, {0, 0}));
    ASSERT_NE(net->FEndVertex, nullptr);
    route = net->routeTo(net->FEndVertex);
    ASSERT_EQ(route.size(), 2u);
    EXPECT_EQ(route[0]->FPath, l2);
    EXPECT_EQ(route[1]->FPath, l1);
    EXPECT_NEAR(net->routeLengthTo(net->FEndVertex), 20.0, 0.01);
    EXPECT_NEAR(routeSum(route), net->routeLengthTo(net->FEndVertex), 0.02);
}

TEST(RouteOnDocument, FromACrossingAlongAnArc) {
    // An arc of radius 10 about the origin from 0 to 180 degrees crosses the
    // upright line x = 0 at (0, 10). A route that starts on the crossing
    // follows the arc to its end.
    SessionFixture f;
    TPM_Path* arc = f.add(shapes::arc({0, 0}, 10, 0, 180));
    f.line({0, 0}, {0, 20});
    ASSERT_GE(f.s().intersections().count(), 1);
    TPointF crossing{};
    for (const auto& i : f.s().intersections())
        if (i->involves(arc))
            crossing = i->FPoint;
    ASSERT_NEAR(crossing.x, 0.0f, 0.05f);
    ASSERT_NEAR(crossing.y, 10.0f, 0.05f);

    std::unique_ptr<TVertexNetwork> net = buildVertexNetwork(f.doc(), f.s().intersections());
    ASSERT_TRUE(net->dpConnect(crossing, arc->FStartPt));
    ASSERT_NE(net->FEndVertex, nullptr);
    const auto route = net->routeTo(net->FEndVertex);
    ASSERT_EQ(route.size(), 1u);
    EXPECT_EQ(route[0]->FPath, arc);
    // A quarter of the circle, measured along the flattened outline.
    EXPECT_NEAR(net->routeLengthTo(net->FEndVertex), 10 * kPi / 2, 0.05);
}

TEST(RouteOnDocument, UnconnectedGoalHasNoRoute) {
    SessionFixture f;
    f.line({0, 0}, {20, 0});
    f.line({50, 50}, {60, 50});
    std::unique_ptr<TVertexNetwork> net = buildVertexNetwork(f.doc(), f.s().intersections());
    ASSERT_TRUE(net->dpConnect({0, 0}, {60, 50}));
    EXPECT_EQ(net->FEndVertex, nullptr);
    // A start and goal that coincide give no network at all.
    EXPECT_FALSE(net->dpConnect({0, 0}, {0.001f, 0}));
}
