// Which shapes a click hits and selects, rectangle selection, double clicks
// and the line-type pick.

#include "ToolFixture.h"

#include "model/LinePalette.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace fixtures;

namespace {

std::vector<TPM_Path*> hits(ToolFixture& f, TPointF pt, float scale, bool nearestOnly,
                            bool wide = false, bool allLayers = false, bool inside = false) {
    return f.t().hitTestShapes(pt, scale, wide, allLayers, inside, nearestOnly);
}

} // namespace

// The tolerance is the diagonal of a square of c pixels: 10 with
// nearestOnly, 4 otherwise, 7 for the right-click test.
TEST(HitTest, ToleranceTable) {
    struct Case {
        bool nearestOnly;
        bool wide;
        float px; // tolerance in pixels along the diagonal
    } cases[] = {{true, false, 10.0f}, {false, false, 4.0f}, {false, true, 7.0f}};
    const float scales[] = {1.0f, 10.0f, 80.0f};
    for (const Case& c : cases) {
        for (float scale : scales) {
            ToolFixture f;
            f.line({0, 0}, {100, 0});
            const float tol = c.px * std::sqrt(2.0f) / scale;
            EXPECT_EQ(hits(f, {50, tol * 0.98f}, scale, c.nearestOnly, c.wide).size(), 1u)
                << c.px << " px at " << scale;
            EXPECT_TRUE(hits(f, {50, tol * 1.02f}, scale, c.nearestOnly, c.wide).empty())
                << c.px << " px at " << scale;
            // Beyond an end the distance is to that end.
            EXPECT_EQ(hits(f, {100 + tol * 0.7f, tol * 0.7f}, scale, c.nearestOnly, c.wide).size(),
                      1u);
            EXPECT_TRUE(
                hits(f, {100 + tol * 0.72f, tol * 0.72f}, scale, c.nearestOnly, c.wide).empty());
        }
    }
}

TEST(HitTest, JunctionKeepsEveryShapeMeetingThere) {
    ToolFixture f;
    TPM_Path* a = f.line({0, 0}, {10, 0});
    TPM_Path* b = f.line({10, 0}, {10, 10});
    f.line({0, 0.3f}, {10, 0.3f}); // a parallel line nearby, meeting nothing
    // At the junction both lines are kept; the parallel line is not.
    auto h = hits(f, {10.05f, 0.02f}, 10, true);
    ASSERT_EQ(h.size(), 2u);
    EXPECT_TRUE(std::find(h.begin(), h.end(), a) != h.end());
    EXPECT_TRUE(std::find(h.begin(), h.end(), b) != h.end());
    // Exactly on the junction as well.
    EXPECT_EQ(hits(f, {10, 0}, 10, true).size(), 2u);
    // The middle of one line: only the nearest.
    h = hits(f, {5, 0.05f}, 10, true);
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h[0], a);
    // Without nearestOnly every shape within the tolerance, nearest first.
    h = hits(f, {5, 0.1f}, 10, false);
    ASSERT_EQ(h.size(), 2u);
    EXPECT_EQ(h[0], a);
}

TEST(HitTest, ClickedSegmentIsRemembered) {
    ToolFixture f;
    TPM_Path* p = f.add(shapes::outline("M 0 0 L 10 0 L 10 10 L 0 10 Z"));
    const auto h = hits(f, {10.05f, 5}, 10, true);
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(p->FClickedPathIndex, 2); // the line-to ending at (10, 10)
    EXPECT_EQ(p->FData.points[size_t(p->FClickedPathIndex)].pt, TPointF(10, 10));
}

TEST(HitTest, DotsEllipseCentresAndInsideTest) {
    ToolFixture f;
    auto dot = std::make_unique<TPM_Path>();
    dot->drawDotPath({50, 50}, 0.45f);
    TPM_Path* d = f.add(std::move(dot));
    TPM_Path* e = f.add(shapes::circle({100, 100}, 20));
    TPM_Path* o = f.add(shapes::outline("M 200 200 L 220 200 L 220 220 L 200 220 Z"));

    ASSERT_EQ(hits(f, {50.5f, 50}, 10, true).size(), 1u);
    EXPECT_EQ(hits(f, {50.5f, 50}, 10, true)[0], d);
    // An ellipse is hit on its outline and at its centre, not in between.
    EXPECT_EQ(hits(f, {100, 100}, 10, true).size(), 1u);
    EXPECT_EQ(hits(f, {100, 100}, 10, true)[0], e);
    EXPECT_TRUE(hits(f, {104, 100}, 10, true).empty());
    // Inside an outline only with the inside test.
    EXPECT_TRUE(hits(f, {210, 210}, 10, true).empty());
    const auto in = hits(f, {210, 210}, 10, true, false, false, true);
    ASSERT_EQ(in.size(), 1u);
    EXPECT_EQ(in[0], o);
}

TEST(HitTest, ZeroLengthSegmentNeverHits) {
    ToolFixture f;
    f.add(shapes::outline("M 5 5 L 5 5"));
    EXPECT_TRUE(hits(f, {5, 5}, 10, true).empty());
}

TEST(HitTest, PaletteAndLayerRules) {
    ToolFixture f;
    TPalletList pallets = createDefaultPallets();
    f.t().options.pallets = &pallets;
    f.doc().addLayer(1, QStringLiteral("second"), true);
    TPM_Path* a = f.line({0, 0}, {10, 0});
    a->FPalletIndex = 3;
    TPM_Path* b = f.line({0, 20}, {10, 20}, 1);

    EXPECT_EQ(hits(f, {5, 0}, 10, true).size(), 1u);
    pallets[3].FIsVisible = false;
    EXPECT_TRUE(hits(f, {5, 0}, 10, true).empty());
    a->FCatalogGUID = QUuid::createUuid(); // catalogue items always show
    EXPECT_EQ(hits(f, {5, 0}, 10, true).size(), 1u);

    // Another layer: only with allLayers, and never while it is hidden.
    EXPECT_TRUE(hits(f, {5, 20}, 10, true).empty());
    EXPECT_EQ(hits(f, {5, 20}, 10, true, false, true).size(), 1u);
    f.doc().SetlayerVisible(1, false);
    EXPECT_TRUE(hits(f, {5, 20}, 10, true, false, true).empty());
    (void)b;
}

// --- Selecting by click

TEST(ClickSelection, ClickSelectsShiftAddsEmptyClickClears) {
    ToolFixture f;
    TPM_Path* a = f.line({0, 0}, {10, 0});
    TPM_Path* b = f.line({0, 20}, {10, 20});
    f.click({5, 0.05f});
    EXPECT_TRUE(a->FSelected);
    EXPECT_FALSE(b->FSelected);
    EXPECT_TRUE(a->FIsManuallyClicked);
    EXPECT_EQ(a->FClickedPoint, TPointF(5, 0.05f));
    f.click({5, 20}, shift());
    EXPECT_TRUE(a->FSelected);
    EXPECT_TRUE(b->FSelected);
    f.click({5, 20}); // plain click on b: only b
    EXPECT_FALSE(a->FSelected);
    EXPECT_TRUE(b->FSelected);
    f.click({50, 50}); // empty canvas
    EXPECT_EQ(f.selectedCount(), 0);
}

TEST(ClickSelection, CtrlTogglesOnlyOnTheActiveLayer) {
    ToolFixture f;
    f.doc().addLayer(1, QStringLiteral("second"), true);
    TPM_Path* a = f.line({0, 0}, {10, 0});
    TPM_Path* other = f.line({0, 20}, {10, 20}, 1);
    f.click({5, 0}, ctrl());
    EXPECT_TRUE(a->FSelected);
    f.click({5, 0}, ctrl());
    EXPECT_FALSE(a->FSelected);
    // A shape on an inactive layer: Ctrl-click changes nothing...
    f.click({5, 20}, ctrl());
    EXPECT_FALSE(other->FSelected);
    // ...and Ctrl + Alt picks its line type instead.
    other->FPalletIndex = 7;
    const auto r = f.click({5, 20}, {false, true, true});
    ASSERT_TRUE(r.pickPalletIndex);
    EXPECT_EQ(*r.pickPalletIndex, 7);
    EXPECT_FALSE(other->FSelected);
}

TEST(ClickSelection, GroupsAreSelectedWhole) {
    ToolFixture f;
    TPM_Path* a = f.line({0, 0}, {10, 0});
    TPM_Path* b = f.line({0, 20}, {10, 20});
    TPM_Path* c = f.line({0, 40}, {10, 40});
    a->FGroupID = b->FGroupID = 99;
    const int undoBefore = f.s().undoCount();
    f.click({5, 0});
    EXPECT_TRUE(a->FSelected);
    EXPECT_TRUE(b->FSelected);
    EXPECT_FALSE(c->FSelected);
    EXPECT_EQ(f.s().undoCount(), undoBefore + 1); // completing the group is recorded
}

TEST(ClickSelection, AltClickAddsTheJoinedBezier) {
    ToolFixture f;
    TPM_Path* a = f.add(shapes::bezier({0, 0}, {5, 5}, {10, 5}, {20, 0}));
    TPM_Path* b = f.add(shapes::bezier({20, 0}, {25, -5}, {30, -5}, {40, 0}));
    f.click({8.125f, 3.75f}); // on the first curve
    ASSERT_TRUE(a->FSelected);
    f.click({20.1f, 0}, alt());
    EXPECT_TRUE(a->FSelected);
    EXPECT_TRUE(b->FSelected);
}

// --- Rectangle selection

TEST(RectangleSelection, WholeInsideOnly) {
    ToolFixture f;
    TPM_Path* inside = f.line({10, 10}, {20, 10});
    TPM_Path* crossing = f.line({15, 15}, {50, 15});
    TPM_Path* outside = f.line({100, 100}, {110, 100});
    f.drag({5, 5}, {30, 30});
    EXPECT_TRUE(inside->FSelected);
    EXPECT_FALSE(crossing->FSelected); // a rectangle that only crosses a shape leaves it
    EXPECT_FALSE(outside->FSelected);
    // A new rectangle without Ctrl starts a new selection; with Ctrl it adds.
    f.drag({95, 95}, {120, 120});
    EXPECT_FALSE(inside->FSelected);
    EXPECT_TRUE(outside->FSelected);
    f.drag({5, 5}, {30, 30}, ctrl());
    EXPECT_TRUE(inside->FSelected);
    EXPECT_TRUE(outside->FSelected);
}

TEST(RectangleSelection, LayerPaletteHoleAndAltRules) {
    ToolFixture f;
    TPalletList pallets = createDefaultPallets();
    f.t().options.pallets = &pallets;
    f.doc().addLayer(1, QStringLiteral("second"), true);
    TPM_Path* plain = f.line({10, 10}, {20, 10});
    TPM_Path* hidden = f.line({10, 12}, {20, 12});
    hidden->FPalletIndex = 5;
    pallets[5].FIsVisible = false;
    TPM_Path* otherLayer = f.line({10, 14}, {20, 14}, 1);
    auto hole = std::make_unique<TPM_Path>();
    hole->FShapeType = ShapeType::Hole;
    hole->FCenter = {15, 16};
    hole->FData.parse(std::string_view("M 14.5 16 L 15 15.5 L 15.5 16 L 15 16.5 Z"));
    TPM_Path* h = f.add(std::move(hole));

    EXPECT_EQ(f.t().selectInRectangle({0, 0}, {30, 30}, {}), 2);
    EXPECT_TRUE(plain->FSelected);
    EXPECT_TRUE(h->FSelected);
    EXPECT_FALSE(hidden->FSelected);
    EXPECT_FALSE(otherLayer->FSelected);

    f.t().selectInRectangle({0, 0}, {30, 30}, shift()); // holes left out
    EXPECT_TRUE(plain->FSelected);
    EXPECT_FALSE(h->FSelected);

    f.t().selectInRectangle({0, 0}, {30, 30}, alt()); // everything visible
    EXPECT_EQ(f.selectedCount(), 4);
    f.doc().SetlayerVisible(1, false);
    f.t().selectInRectangle({0, 0}, {30, 30}, alt());
    EXPECT_FALSE(otherLayer->FSelected);
}

TEST(RectangleSelection, ReleaseAtThePressIsAClick) {
    ToolFixture f;
    TPM_Path* a = f.line({0, 0}, {10, 0});
    // A Ctrl press starts a rectangle, but released in place it toggles.
    f.click({5, 0}, ctrl());
    EXPECT_TRUE(a->FSelected);
    EXPECT_FALSE(f.t().isRangeSelecting());
}

// --- Double click

TEST(DoubleClick, SelectsTheChainJoinedEndToEnd) {
    ToolFixture f;
    f.doc().addLayer(1, QStringLiteral("second"), true);
    TPM_Path* a = f.line({0, 0}, {10, 0});
    TPM_Path* b = f.add(shapes::arc({10, 10}, 10, -90, 90)); // (10, 0) to (20, 10)
    TPM_Path* c = f.line({20, 10}, {20, 30});
    TPM_Path* loose = f.line({40, 0}, {50, 0});
    TPM_Path* otherLayer = f.line({20, 30}, {0, 30}, 1);
    f.click({5, 0});
    const auto r = f.t().doubleClick(f.ev({5, 0}));
    f.up({5, 0}); // the release after a double click does nothing more
    EXPECT_TRUE(a->FSelected);
    EXPECT_TRUE(b->FSelected);
    EXPECT_TRUE(c->FSelected);
    EXPECT_FALSE(loose->FSelected);
    EXPECT_FALSE(otherLayer->FSelected);
    EXPECT_FALSE(r.activateLayerOfShapeUnderCursor);

    // With Ctrl the chain crosses layers.
    f.t().deselectAllShapes();
    f.t().doubleClick(f.ev({5, 0}, ctrl()));
    EXPECT_TRUE(otherLayer->FSelected);

    // On a shape of another layer with nothing selected: activate its layer.
    f.t().deselectAllShapes();
    const auto r2 = f.t().doubleClick(f.ev({10, 30}));
    EXPECT_TRUE(r2.activateLayerOfShapeUnderCursor);
}

TEST(ClickSelection, IncrementalModeKeepsTheSelection) {
    ToolFixture f;
    f.t().options.incrementalSelectionMode = true;
    TPM_Path* a = f.line({0, 0}, {10, 0});
    TPM_Path* b = f.line({0, 20}, {10, 20});
    f.click({5, 0});
    f.click({5, 20});
    EXPECT_TRUE(a->FSelected);
    EXPECT_TRUE(b->FSelected);
}
