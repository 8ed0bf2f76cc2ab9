// The snap search: which targets exist, their priority, the pixel radius at
// different scales, and the index following every kind of document change.

#include "ToolFixture.h"

#include "geometry/Intersections.h"
#include "geometry/ShapeTransform.h"

#include <gtest/gtest.h>

using namespace fixtures;

namespace {

TSnapQuery query(float scale, float radiusPx = 5.0f) {
    TSnapQuery q;
    q.scale = scale;
    q.radiusPx = radiusPx;
    return q;
}

} // namespace

// The radius is 5 pixels whatever the zoom: the same millimetre distance
// snaps when zoomed out and does not when zoomed in.
TEST(SnapSearch, RadiusIsFivePixelsAtEveryScale) {
    struct Case {
        float scale;    // px/mm
        float offsetMm; // cursor distance from the line end
        bool snaps;
    } cases[] = {
        {10.0f, 0.4f, true},   // 4 px
        {100.0f, 0.4f, false}, // 40 px
        {10.0f, 0.49f, true},  // 4.9 px
        {10.0f, 0.5f, true},   // 5 px: the radius itself counts
        {10.0f, 0.51f, false}, // 5.1 px
        {1.0f, 4.9f, true},    {0.5f, 9.9f, true}, {200.0f, 0.03f, false}, // 6 px
    };
    ToolFixture f;
    f.line({100, 100}, {100, 200}); // far from the cursor except at its start
    for (const Case& c : cases) {
        const TPointF cursor{100.0f - c.offsetMm, 100.0f};
        const auto t = f.search().findSnapTarget(cursor, query(c.scale));
        EXPECT_EQ(bool(t), c.snaps) << "scale " << c.scale << " offset " << c.offsetMm;
        if (t && c.snaps) {
            EXPECT_EQ(t->point, TPointF(100, 100));
        }
    }
}

TEST(SnapSearch, PointUnderTheCursorIsNotATarget) {
    ToolFixture f;
    f.line({0, 0}, {40, 0});
    // Exactly on the start: that target is ignored, and nothing else is near.
    EXPECT_FALSE(f.search().findSnapTarget({0, 0}, query(10)));
}

// Every kind of target a shape offers.
TEST(SnapSearch, TargetsOfEachShapeType) {
    struct Case {
        const char* what;
        TPointF target;
    } cases[] = {
        {"line quarter point", {10, 0}}, {"line midpoint", {20, 0}},
        {"line end", {40, 0}},           {"arc centre", {100, 100}},
        {"arc start", {110, 100}},       {"circle top", {200, 190}},
        {"circle centre", {200, 200}},   {"circle 45 degree point", {207.0710678f, 192.9289322f}},
        {"dot centre", {300, 300}},
    };
    ToolFixture f;
    f.line({0, 0}, {40, 0});
    f.add(shapes::arc({100, 100}, 10, 0, 90));
    f.add(shapes::circle({200, 200}, 20));
    auto dot = std::make_unique<TPM_Path>();
    dot->drawDotPath({300, 300}, 0.45f);
    f.add(std::move(dot));
    for (const Case& c : cases) {
        const TPointF cursor = c.target + TPointF(0.2f, 0.1f);
        const auto t = f.search().findSnapTarget(cursor, query(10));
        ASSERT_TRUE(t) << c.what;
        EXPECT_NEAR(t->point.x, c.target.x, 1e-3) << c.what;
        EXPECT_NEAR(t->point.y, c.target.y, 1e-3) << c.what;
        EXPECT_EQ(t->kind, TSnapKind::ShapePoint) << c.what;
    }
}

TEST(SnapSearch, BezierQuarterPointsExceptWhileItIsDragged) {
    ToolFixture f;
    TPM_Path* b = f.add(shapes::bezier({0, 0}, {0, 30}, {60, 30}, {60, 0}));
    const TPointF quarter = b->getControlPoints(true, false, true)[3]; // the middle one
    const TPointF cursor = quarter + TPointF(0.2f, 0.0f);
    auto t = f.search().findSnapTarget(cursor, query(10));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->point, quarter);

    b->FSelected = true;
    TSnapQuery q = query(10);
    q.draggingShapes = true;
    EXPECT_FALSE(f.search().findSnapTarget(cursor, q));
    q.draggingShapes = false; // selected but not dragged: still offered
    EXPECT_TRUE(f.search().findSnapTarget(cursor, q));
}

TEST(SnapSearch, OutlinesNeverAndTextsOnlyOnACircle) {
    ToolFixture f;
    f.add(shapes::outline("M 0 0 L 10 0 L 10 10 Z"));
    EXPECT_FALSE(f.search().findSnapTarget({10.2f, 0.1f}, query(10)));

    auto text = std::make_unique<TPM_Path>();
    text->FShapeType = ShapeType::Text;
    text->FStartPt = {50, 50};
    text->FData.parse(std::string_view("M 50 48 L 54 48 L 54 50 Z"));
    TPM_Path* tx = f.add(std::move(text));
    EXPECT_FALSE(f.search().findSnapTarget({54.1f, 48.1f}, query(10)));
    EXPECT_FALSE(f.search().findSnapTarget({60.1f, 50.1f}, query(10)));
    tx->FTextRadius = 10; // text on a circle offers the circle's centre
    const auto t = f.search().findSnapTarget({60.1f, 50.1f}, query(10));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->point, TPointF(60, 50));
}

TEST(SnapSearch, SkippingSelectedShapesAndHoles) {
    ToolFixture f;
    TPM_Path* a = f.line({0, 0}, {40, 0});
    auto hole = std::make_unique<TPM_Path>();
    hole->FShapeType = ShapeType::Hole;
    hole->FCenter = {100, 100};
    hole->FData.parse(std::string_view("M 99.5 100 L 100 99.5 L 100.5 100 L 100 100.5 Z"));
    f.add(std::move(hole));

    TSnapQuery q = query(10);
    EXPECT_TRUE(f.search().findSnapTarget({100.2f, 100}, q));
    q.skipHoles = true;
    EXPECT_FALSE(f.search().findSnapTarget({100.2f, 100}, q));

    a->FSelected = true;
    q.skipSelected = true;
    EXPECT_FALSE(f.search().findSnapTarget({0.2f, 0}, q));
    q.skipSelected = false;
    EXPECT_TRUE(f.search().findSnapTarget({0.2f, 0}, q));
}

// Intersections compete with shape points; a later candidate wins only when
// strictly nearer.
TEST(SnapSearch, IntersectionsAndTheirPriority) {
    ToolFixture f;
    // Two lines crossing at (5, 5), away from their control points.
    f.line({0, 0}, {10, 10});
    f.line({0, 10}, {10, 0});
    ASSERT_GE(f.s().intersections().count(), 1);
    // The crossing (5, 5) is also the midpoint of both lines: the shape point
    // comes first and the intersection at the same distance does not replace it.
    auto t = f.search().findSnapTarget({5.2f, 5.0f}, query(10));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->point, TPointF(5, 5));
    EXPECT_EQ(t->kind, TSnapKind::ShapePoint);

    // A crossing that is no control point of either line.
    ToolFixture h;
    h.line({0, 0}, {10, 0});
    h.line({6, -3}, {6, 17}); // crossing (6, 0); its points at y -3, 2, 7, 12, 17
    t = h.search().findSnapTarget({6.1f, 0.1f}, query(10));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->point, TPointF(6, 0));
    EXPECT_EQ(t->kind, TSnapKind::Intersection);
    // Nearer to the line's midpoint (5, 0) than to the crossing: the shape point.
    t = h.search().findSnapTarget({5.3f, 0.0f}, query(10));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->point, TPointF(5, 0));
}

TEST(SnapSearch, GridNodesOnlyWhenNothingElseIsNear) {
    ToolFixture f;
    f.line({0.3f, 0}, {40, 0});
    TSnapQuery q = query(10);
    q.gridCandidate = true;
    q.gridTick = 1.0f;
    // The grid node (0, 0) is nearer than the line's start (0.3, 0), but a
    // shape point in reach keeps the grid out.
    auto t = f.search().findSnapTarget({0.1f, 0.1f}, q);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->point, TPointF(0.3f, 0));
    // Far from every shape: the nearest grid node within the radius.
    t = f.search().findSnapTarget({20.2f, 10.3f}, q);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->kind, TSnapKind::GridNode);
    EXPECT_EQ(t->point, TPointF(20, 10));
    // No grid candidate (the Select tool): nothing.
    q.gridCandidate = false;
    EXPECT_FALSE(f.search().findSnapTarget({20.2f, 10.3f}, q));
    // While shapes are dragged the grid reach is a third: 0.36 mm > 5/3 px.
    q.gridCandidate = true;
    q.draggingShapes = true;
    EXPECT_FALSE(f.search().findSnapTarget({20.2f, 10.3f}, q));
    EXPECT_TRUE(f.search().findSnapTarget({20.1f, 10.1f}, q));
}

TEST(SnapSearch, ExtraSnapPointsAndGridNodeRounding) {
    ToolFixture f;
    std::vector<TPointF> extra{{7.77f, 3.33f}};
    TSnapQuery q = query(10);
    q.extraPoints = &extra;
    const auto t = f.search().findSnapTarget({7.8f, 3.3f}, q);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->kind, TSnapKind::ExtraPoint);
    EXPECT_EQ(t->point, extra[0]);
    // Half way between nodes rounds to the even one, as the view rounds.
    EXPECT_EQ(nearestGridNode({2.5f, -3.5f}, 1.0f), TPointF(2, -4));
    EXPECT_EQ(nearestGridNode({1.26f, 0.74f}, 0.5f), TPointF(1.5f, 0.5f));
}

// The index must follow the document through every change: committed edits,
// in-place moves during a drag, undo and redo, a new document.
TEST(SnapSearch, IndexFollowsTheDocument) {
    ToolFixture f;
    TPM_Path* a = f.line({0, 0}, {10, 0});
    TShapeSearch& s = f.search();
    EXPECT_TRUE(s.findSnapTarget({10.1f, 0}, query(10)));

    moveShapeBy(*a, {100, 0}); // in place, no edit scope
    EXPECT_FALSE(s.findSnapTarget({10.1f, 0}, query(10)));
    EXPECT_TRUE(s.findSnapTarget({110.1f, 0}, query(10)));
    moveShapeBy(*a, {-100, 0});

    {
        auto scope = f.s().beginEdit();
        scope.willChange(a);
        a->drawLinePath({50, 50}, {60, 50});
        scope.commit();
    }
    EXPECT_FALSE(s.findSnapTarget({10.1f, 0}, query(10)));
    EXPECT_TRUE(s.findSnapTarget({60.1f, 50}, query(10)));

    f.s().undo(); // every shape is a new object now
    EXPECT_TRUE(s.findSnapTarget({10.1f, 0}, query(10)));
    EXPECT_FALSE(s.findSnapTarget({60.1f, 50}, query(10)));
    f.s().redo();
    EXPECT_TRUE(s.findSnapTarget({60.1f, 50}, query(10)));

    f.s().newProject();
    EXPECT_FALSE(s.findSnapTarget({60.1f, 50}, query(10)));
    f.line({1, 1}, {2, 2});
    EXPECT_TRUE(s.findSnapTarget({2.1f, 2}, query(10)));
}

namespace {

// The priority rules of findSnapTarget written as a plain walk over the
// whole document, without the spatial index.
std::optional<TPointF> fullScan(TDocumentSession& s, TPointF cursor, const TSnapQuery& q) {
    const float r = q.radiusPx / q.scale;
    std::optional<TPointF> best;
    float bestD = std::numeric_limits<float>::infinity();
    auto offer = [&](TPointF p, float radius) {
        const float d = calcDistance(p, cursor);
        if (d > 0 && d <= radius && d < bestD) {
            bestD = d;
            best = p;
        }
    };
    for (const auto& p : s.document()) {
        if ((q.skipSelected && p->FSelected) || p->FShapeType == ShapeType::Other)
            continue;
        for (TPointF pt : p->getControlPoints(true, false, true))
            offer(pt, r);
    }
    for (const auto& i : s.intersections()) {
        if (q.skipSelected && (i->FPath1->FSelected || i->FPath2->FSelected))
            continue;
        offer(i->FPoint, r);
    }
    if (!best && q.gridCandidate)
        offer(nearestGridNode(cursor, q.gridTick), r);
    return best;
}

} // namespace

TEST(SnapSearch, IndexedSearchAgreesWithAFullScan) {
    ToolFixture f;
    shapes::TRandom rnd(77);
    for (int i = 0; i < 300; ++i) {
        const TPointF a = rnd.point(0, 200);
        switch (rnd.below(4)) {
        case 0:
            f.line(a, a + rnd.point(-30, 30));
            break;
        case 1:
            f.add(shapes::circle(a, float(rnd.uniform(1, 20))));
            break;
        case 2:
            f.add(shapes::arc(a, float(rnd.uniform(1, 20)), rnd.uniform(0, 360),
                              rnd.uniform(-270, 270)));
            break;
        default:
            f.add(shapes::bezier(a, a + rnd.point(-20, 20), a + rnd.point(-20, 20),
                                 a + rnd.point(-20, 20)));
        }
        if (rnd.below(5) == 0)
            f.doc().at(f.doc().count() - 1)->FSelected = true;
    }
    const float scales[] = {0.5f, 2.0f, 10.0f, 50.0f};
    int found = 0;
    for (int k = 0; k < 2000; ++k) {
        const TPointF c = rnd.point(-5, 205);
        TSnapQuery q = query(scales[k % 4]);
        q.skipSelected = k % 3 == 0;
        q.gridCandidate = k % 5 == 0;
        const auto got = f.search().findSnapTarget(c, q);
        const auto want = fullScan(f.s(), c, q);
        ASSERT_EQ(bool(got), bool(want)) << k;
        if (got) {
            // Equally near candidates may differ in kind only at equal points.
            EXPECT_EQ(calcDistance(got->point, c), calcDistance(*want, c)) << k;
            ++found;
        }
    }
    EXPECT_GT(found, 300);
}

TEST(SnapSearch, HighlightsTheNearestTargetWithin150Pixels) {
    ToolFixture f;
    f.line({0, 0}, {40, 0});
    f.add(shapes::outline("M 100 100 L 101 100 L 101 101 L 100 101 Z"));
    TShapeSearch& s = f.search();
    // 12 mm from the line's end at 10 px/mm: 120 px, within reach.
    auto h = s.snapHighlights({52, 0}, std::nullopt, 10, false, nullptr);
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h[0].point, TPointF(40, 0));
    EXPECT_FALSE(h[0].isSnapped);
    // 16 mm: 160 px, too far.
    EXPECT_TRUE(s.snapHighlights({56, 0}, std::nullopt, 10, false, nullptr).empty());
    // The snapped point is marked.
    h = s.snapHighlights({40.2f, 0}, TPointF(40, 0), 10, false, nullptr);
    ASSERT_EQ(h.size(), 1u);
    EXPECT_TRUE(h[0].isSnapped);
    // An outline shows its points, thinned to 13 px apart: the corners of a
    // 1 mm square are 10 px apart at 10 px/mm, so not all four show.
    h = s.snapHighlights({100.5f, 99}, std::nullopt, 10, false, nullptr);
    EXPECT_GE(h.size(), 1u);
    EXPECT_LT(h.size(), 4u);
    h = s.snapHighlights({100.5f, 99}, std::nullopt, 100, false, nullptr);
    EXPECT_EQ(h.size(), 4u);
}

TEST(SnapGeometry, TangentPoints) {
    // From (20, 0) to the circle of radius 10 about the origin: the tangents
    // touch at 60 degrees either side.
    const auto t = tangentPoints({20, 0}, {0, 0}, 10);
    ASSERT_EQ(t.size(), 2u);
    for (const TPointF& p : t) {
        EXPECT_NEAR(calcDistance(p, {0, 0}), 10, 1e-4);
        EXPECT_NEAR(p.x, 5, 1e-4);
        // Radius and tangent are perpendicular.
        EXPECT_NEAR(dot(p, TPointF(20, 0) - p), 0, 1e-3);
    }
    EXPECT_TRUE(tangentPoints({1, 0}, {0, 0}, 10).empty());
    EXPECT_EQ(tangentPoints({10, 0}, {0, 0}, 10).size(), 1u);
}

// The tool logic checks the document once per event: changes made between
// events (another command, undo) are seen by the next event.
TEST(SnapSearch, ToolsSeeChangesMadeBetweenEvents) {
    ToolFixture f;
    TPM_Path* a = f.line({0, 0}, {10, 0});
    f.move({10.1f, 0});
    ASSERT_TRUE(f.t().stickyPoint());
    EXPECT_EQ(*f.t().stickyPoint(), TPointF(10, 0));
    moveShapeBy(*a, {0, 50});
    f.move({10.1f, 0.01f});
    EXPECT_FALSE(f.t().stickyPoint());
    f.move({10.1f, 50});
    ASSERT_TRUE(f.t().stickyPoint());
    EXPECT_EQ(*f.t().stickyPoint(), TPointF(10, 50));
    f.s().undo(); // the line is gone, every pointer to it too
    f.move({10.1f, 50.01f});
    EXPECT_FALSE(f.t().stickyPoint());
}
