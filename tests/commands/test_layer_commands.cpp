/*
 * Tests the layer commands against a live document session. Each test builds a fixture session
 * with extra layers and lines, runs commands, and then checks several results: the display order
 * from order(), the active layer, the layer ids of shapes, the intersections and the undo count.
 * fingerprint() captures the document before a command so that an undo can be compared against it
 * exactly. The two helpers read the layer order and count the crossings between two given paths.
 * The last tests call the pure helpers layerToActivateFromHits and layerCommandStates on plain
 * paths or a document, without running any command.
 */
#include "SessionFixture.h"
#include "commands/LayerCommands.h"

#include <functional>
#include <gtest/gtest.h>

using fixtures::fingerprint;
using fixtures::SessionFixture;

namespace {

// Layer ids in display order, row 0 first; the tests index rows into this vector and compare whole
// orders against it.
std::vector<int> order(const SessionFixture& f) {
    return f.session->document().Layers();
}

// Counts the intersection records that join a and b. Each record is tested in both field orders
// because nothing here fixes which path is stored as FPath1.
int intersectionsBetween(const TDocumentSession& s, const TPM_Path* a, const TPM_Path* b) {
    int n = 0;
    for (const auto& i : s.intersections())
        n += (i->FPath1 == a && i->FPath2 == b) || (i->FPath1 == b && i->FPath2 == a) ? 1 : 0;
    return n;
}

} // namespace

// Every command that changes the document is exactly one undo step, and
// undoing it brings back the document as it was.
TEST(LayerCommands, EachChangeIsOneUndoStepThatUndoRestores) {
    // activeRow is a row in display order, not a layer id. run returns whether the command
    // reported a change.
    struct Case {
        const char* name;
        int activeRow;
        std::function<bool(SessionFixture&, TLayerViewState&)> run;
    };
    // One case per command that changes the document. Only the selection commands and move mode
    // use the view state passed in.
    const std::vector<Case> cases = {
        {"add", 0,
         [](SessionFixture& f, TLayerViewState&) {
             addLayerBelowActive(f.s());
             return true;
         }},
        {"delete middle", 1,
         [](SessionFixture& f, TLayerViewState&) { return deleteActiveLayer(f.s()); }},
        {"rename", 1,
         [](SessionFixture& f, TLayerViewState&) {
             return renameLayer(f.s(), 1, QStringLiteral("Lining"));
         }},
        {"move up", 1,
         [](SessionFixture& f, TLayerViewState&) { return moveActiveLayer(f.s(), -1); }},
        {"move down", 1,
         [](SessionFixture& f, TLayerViewState&) { return moveActiveLayer(f.s(), +1); }},
        {"independent", 1,
         [](SessionFixture& f, TLayerViewState&) { return toggleIndependentLayer(f.s(), 1); }},
        {"hide one", 0,
         [](SessionFixture& f, TLayerViewState&) { return setLayerVisible(f.s(), 2, false); }},
        {"hide others", 0,
         [](SessionFixture& f, TLayerViewState&) { return hideOtherLayers(f.s()); }},
        {"merge", 0, [](SessionFixture& f, TLayerViewState&) { return mergeIntoBelow(f.s()); }},
        {"flatten", 2, [](SessionFixture& f, TLayerViewState&) { return flattenAllLayers(f.s()); }},
        {"move selection below", 0,
         [](SessionFixture& f, TLayerViewState& st) {
             return moveSelectionToLayerBelow(f.s(), st);
         }},
        {"duplicate below", 0,
         [](SessionFixture& f, TLayerViewState& st) {
             return duplicateSelectionOnLayerBelow(f.s(), st);
         }},
        {"move mode", 0,
         [](SessionFixture& f, TLayerViewState& st) {
             // Move mode turns activating layer 2 into a move of the selection, so movedSelection
             // is what reports the change here.
             st.FIsLayerMoveMode = true;
             return activateLayer(f.s(), st, 2).movedSelection;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh fixture per case, so every command starts from the same three layers and three
        // lines.
        SessionFixture f;
        f.addLayers(2);
        // A line on each layer, crossing the others; the one on layer 0 selected.
        f.addLine({0, 5}, {20, 5}, 0, true, 7);
        f.addLine({5, 0}, {5, 20}, 1);
        f.addLine({10, 0}, {10, 20}, 2);
        // The horizontal line on layer 0 crosses both verticals, at x=5 and x=10, while the two
        // parallel verticals never meet. That gives commands that merge layers or make a layer
        // independent some crossings to change.
        ASSERT_EQ(f.s().intersections().count(), 2);
        // Fresh layers are ordered 0,1,2, so here the row number equals the layer id.
        f.s().setActiveLayer(order(f)[size_t(c.activeRow)]);
        // The snapshot is taken after all setup, so only the command's own change and its own undo
        // step are measured.
        const std::string before = fingerprint(f.s());
        const int steps = f.s().undoCount();
        TLayerViewState state;

        // ASSERT stops this case when the command reports no change, since the undo checks below
        // would then be meaningless.
        ASSERT_TRUE(c.run(f, state));
        EXPECT_EQ(f.s().undoCount(), steps + 1);
        EXPECT_NE(fingerprint(f.s()), before);
        f.s().undo();
        // A single undo must restore the exact fingerprint, including the intersections the
        // command removed or added.
        EXPECT_EQ(fingerprint(f.s()), before);
    }
}

TEST(LayerCommands, AddPutsTheNewLayerRightBelowTheActiveOne) {
    struct Case {
        int active;
        std::vector<int> expected;
    };
    // Two added layers give ids 0,1,2. The new layer always gets id 3 and is placed right after
    // the active id, so active 1 gives 0,1,3,2, and active 2 (the last row) appends it.
    for (const Case& c : {Case{0, {0, 3, 1, 2}}, Case{1, {0, 1, 3, 2}}, Case{2, {0, 1, 2, 3}}}) {
        SessionFixture f;
        f.addLayers(2);
        f.s().setActiveLayer(c.active);
        const int id = addLayerBelowActive(f.s());
        EXPECT_EQ(id, 3);
        EXPECT_EQ(order(f), c.expected);
        // Adding does not make the new layer active.
        EXPECT_EQ(f.s().activeLayer(), c.active);
        EXPECT_EQ(f.doc().GetLayerName(id), "Layer 4");
        EXPECT_TRUE(f.doc().GetlayerVisible(id));
    }
}

TEST(LayerCommands, DeleteRemovesTheShapesAndActivatesTheRowThatTakesItsPlace) {
    struct Case {
        int active;
        int expectedActive;
    };
    // Middle row: the next layer moves into its place; last row: the previous one.
    for (const Case& c : {Case{0, 1}, Case{1, 2}, Case{2, 1}}) {
        SessionFixture f;
        f.addLayers(2);
        // One line per layer, plus a second line on the layer to be deleted, giving 4 shapes.
        // Deleting removes that layer's 2 shapes and leaves 2.
        for (int layer = 0; layer < 3; ++layer)
            f.addLine({0, float(layer)}, {10, float(layer)}, layer);
        f.addLine({0, 9}, {10, 9}, c.active);
        f.s().setActiveLayer(c.active);

        ASSERT_TRUE(deleteActiveLayer(f.s()));
        // The layer id itself disappears from the document, not only its shapes.
        EXPECT_FALSE(f.doc().hasLayer(c.active));
        EXPECT_EQ(f.countOnLayer(c.active), 0);
        EXPECT_EQ(f.doc().count(), 2);
        // With active 2, the last row, no layer follows, so the previous row (id 1) becomes
        // active.
        EXPECT_EQ(f.s().activeLayer(), c.expectedActive);
    }
}

TEST(LayerCommands, CommandsThatNeedAnotherLayerDoNothing) {
    // A new document has layer 0 only. Each command that needs a second layer must return false,
    // add no undo step and leave the fingerprint unchanged.
    SessionFixture f;
    f.addLine({0, 0}, {10, 0}, 0, true);
    const int steps = f.s().undoCount();
    const std::string before = fingerprint(f.s());
    TLayerViewState state;
    EXPECT_FALSE(deleteActiveLayer(f.s()));
    EXPECT_FALSE(moveActiveLayer(f.s(), -1));
    EXPECT_FALSE(moveActiveLayer(f.s(), +1));
    EXPECT_FALSE(mergeIntoBelow(f.s()));
    EXPECT_FALSE(flattenAllLayers(f.s()));
    EXPECT_FALSE(moveSelectionToLayerBelow(f.s(), state));
    EXPECT_FALSE(duplicateSelectionOnLayerBelow(f.s(), state));
    EXPECT_EQ(f.s().undoCount(), steps);
    EXPECT_EQ(fingerprint(f.s()), before);
}

TEST(LayerCommands, RenameKeepsTheOldNameForAnEmptyText) {
    SessionFixture f;
    const int steps = f.s().undoCount();
    // An empty text is rejected rather than stored as a blank name; the default name of layer 0
    // stays.
    EXPECT_FALSE(renameLayer(f.s(), 0, QString()));
    EXPECT_EQ(f.doc().GetLayerName(0), "Layer 1");
    EXPECT_EQ(f.s().undoCount(), steps);
    EXPECT_TRUE(renameLayer(f.s(), 0, QStringLiteral("Outer")));
    EXPECT_EQ(f.doc().GetLayerName(0), "Outer");
}

TEST(LayerCommands, MovingARowKeepsTheActiveLayer) {
    struct Case {
        int active;
        int delta;
        bool moves;
        std::vector<int> expected;
    };
    // A delta of -1 moves toward row 0. Moving row 0 up or the last row down returns false and
    // keeps 0,1,2. For example, active 1 with +1 swaps ids 1 and 2, giving 0,2,1.
    const std::vector<Case> cases = {
        {0, -1, false, {0, 1, 2}}, {0, +1, true, {1, 0, 2}},  {1, -1, true, {1, 0, 2}},
        {1, +1, true, {0, 2, 1}},  {2, +1, false, {0, 1, 2}}, {2, -1, true, {0, 2, 1}},
    };
    for (const Case& c : cases) {
        SessionFixture f;
        f.addLayers(2);
        f.s().setActiveLayer(c.active);
        EXPECT_EQ(moveActiveLayer(f.s(), c.delta), c.moves);
        EXPECT_EQ(order(f), c.expected);
        // The active id follows the moved layer to its new row.
        EXPECT_EQ(f.s().activeLayer(), c.active);
    }
}

TEST(LayerCommands, AnIndependentLayerKeepsNoIntersectionsWithOtherLayers) {
    SessionFixture f;
    f.addLayers(1);
    // a lies on layer 0 at y=5. b and c are verticals on layer 1 at x=5 and x=10, and d lies on
    // layer 1 at y=15, so d crosses both b and c.
    TPM_Path* a = f.addLine({0, 5}, {20, 5}, 0);
    TPM_Path* b = f.addLine({5, 0}, {5, 20}, 1);
    TPM_Path* c = f.addLine({10, 0}, {10, 20}, 1);
    const TPM_Path* d = f.addLine({0, 15}, {20, 15}, 1);
    ASSERT_EQ(intersectionsBetween(f.s(), a, b), 1);

    ASSERT_TRUE(toggleIndependentLayer(f.s(), 1));
    EXPECT_TRUE(f.doc().GetIsIndependentLayer(1));
    // An independent layer's row text is wrapped in "** " markers.
    EXPECT_EQ(layerRowText(f.doc(), 1), "** Layer 2 **");
    // Crossings between the independent layer and any other layer are dropped.
    EXPECT_EQ(intersectionsBetween(f.s(), a, b), 0);
    EXPECT_EQ(intersectionsBetween(f.s(), a, c), 0);
    // Within the layer the crossings stay.
    EXPECT_EQ(intersectionsBetween(f.s(), b, d), 1);
    EXPECT_EQ(intersectionsBetween(f.s(), c, d), 1);

    // Toggling a second time clears the flag and rebuilds the cross-layer crossings a-b and a-c.
    ASSERT_TRUE(toggleIndependentLayer(f.s(), 1));
    EXPECT_EQ(layerRowText(f.doc(), 1), "Layer 2");
    EXPECT_EQ(intersectionsBetween(f.s(), a, b), 1);
    EXPECT_EQ(intersectionsBetween(f.s(), a, c), 1);
}

TEST(LayerCommands, VisibilityCommandsNeverChangeTheActiveLayer) {
    SessionFixture f;
    f.addLayers(2);
    f.s().setActiveLayer(1);
    EXPECT_TRUE(setLayerVisible(f.s(), 2, false));
    EXPECT_FALSE(f.doc().GetlayerVisible(2));
    EXPECT_FALSE(setLayerVisible(f.s(), 2, false)); // no change, no step
    // With id 1 active, ids 0 and 2 are hidden and id 1 stays visible.
    EXPECT_TRUE(hideOtherLayers(f.s()));
    for (int id : {0, 1, 2})
        EXPECT_EQ(f.doc().GetlayerVisible(id), id == 1);
    // Every layer becomes visible again, and a second call that finds nothing to show returns
    // false.
    EXPECT_TRUE(showAllLayers(f.s()));
    for (int id : {0, 1, 2})
        EXPECT_TRUE(f.doc().GetlayerVisible(id));
    EXPECT_FALSE(showAllLayers(f.s()));
    EXPECT_EQ(f.s().activeLayer(), 1);
}

TEST(LayerCommands, DoubleClickShowsOnlyThatLayerUnlessAllAreVisible) {
    SessionFixture f;
    f.addLayers(2);
    const int steps = f.s().undoCount();
    // All three layers are already visible, so the double click changes nothing and records no
    // undo step.
    EXPECT_FALSE(soloLayerOnDoubleClick(f.s(), 2));
    EXPECT_EQ(f.s().undoCount(), steps);
    for (int id : {0, 1, 2})
        EXPECT_TRUE(f.doc().GetlayerVisible(id));

    // Once any layer is hidden, a double click on 0 leaves 0 as the only visible layer, even
    // though 0 itself was the hidden one.
    setLayerVisible(f.s(), 0, false);
    EXPECT_TRUE(soloLayerOnDoubleClick(f.s(), 0));
    for (int id : {0, 1, 2})
        EXPECT_EQ(f.doc().GetlayerVisible(id), id == 0);
}

TEST(LayerCommands, MergeMovesTheShapesOfTheLayerBelowOntoTheActiveOne) {
    SessionFixture f;
    f.addLayers(2);
    TPM_Path* a = f.addLine({0, 5}, {20, 5}, 0);
    TPM_Path* b = f.addLine({5, 0}, {5, 20}, 1);
    f.addLine({0, 7}, {3, 7}, 2);
    // Making layer 1 independent removes the a-b crossing first, so the final count shows that the
    // merge rebuilds it.
    toggleIndependentLayer(f.s(), 1);
    ASSERT_EQ(intersectionsBetween(f.s(), a, b), 0);

    f.s().setActiveLayer(0);
    ASSERT_TRUE(mergeIntoBelow(f.s()));
    // Id 1, the row below active 0, is removed and its shape b now carries id 0. Id 2 and its one
    // shape are untouched.
    EXPECT_EQ(order(f), (std::vector<int>{0, 2}));
    EXPECT_EQ(b->FLayerID, 0);
    EXPECT_EQ(f.countOnLayer(2), 1);
    // On one layer now, the two lines cross again.
    EXPECT_EQ(intersectionsBetween(f.s(), a, b), 1);
}

TEST(LayerCommands, FlattenPutsEverythingOnTheFirstLayerAndActivatesIt) {
    SessionFixture f;
    f.addLayers(3);
    moveActiveLayer(f.s(), +1); // display order 1, 0, 2, 3
    // One selected line on each of the four layers.
    for (int layer = 0; layer < 4; ++layer)
        f.addLine({0, float(layer)}, {10, float(layer)}, layer, true);
    f.s().setActiveLayer(3);

    // Every shape lands on id 1, the first row in display order, rather than on id 0 or on the
    // active id 3, and the selection is cleared.
    ASSERT_TRUE(flattenAllLayers(f.s()));
    EXPECT_EQ(order(f), std::vector<int>{1});
    EXPECT_EQ(f.countOnLayer(1), 4);
    EXPECT_EQ(f.s().activeLayer(), 1);
    EXPECT_TRUE(f.s().selectedShapes().empty());
}

TEST(LayerCommands, MovingTheSelectionBelowTakesMandalaSetsAlongAndActivatesTheLayer) {
    SessionFixture f;
    f.addLayers(1);
    TPM_Path* sel = f.addLine({0, 0}, {10, 0}, 0, true);
    TPM_Path* other = f.addLine({0, 2}, {10, 2}, 0);
    TPM_Path* member = f.addLine({0, 4}, {10, 4}, 0, true);
    TPM_Path* copy = f.addLine({0, 6}, {10, 6}, 0);
    // member and copy share mandala id 900. copy is not selected, yet it must move with member,
    // while other stays behind.
    member->FMandalaID = copy->FMandalaID = 900;
    TLayerViewState state;

    ASSERT_TRUE(moveSelectionToLayerBelow(f.s(), state));
    EXPECT_EQ(sel->FLayerID, 1);
    EXPECT_EQ(member->FLayerID, 1);
    EXPECT_EQ(copy->FLayerID, 1);
    EXPECT_EQ(other->FLayerID, 0);
    EXPECT_EQ(f.s().activeLayer(), 1);
    EXPECT_TRUE(f.s().selectedShapes().empty());
}

TEST(LayerCommands, DuplicatesGoToAnIndependentLayerWithNewIdsAndOneNewIdPerGroup) {
    SessionFixture f;
    f.addLayers(1);
    f.s().setLastId(100);
    TPM_Path* g1 = f.addLine({0, 0}, {10, 0}, 0, true, 7);
    TPM_Path* g2 = f.addLine({0, 2}, {10, 2}, 0, true, 7);
    TPM_Path* loose = f.addLine({0, 4}, {10, 4}, 0, true);
    TPM_Path* h1 = f.addHole({0, 8}, 0, true);
    TPM_Path* h2 = f.addHole({4, 8}, 0, true);
    TPM_Path* h3 = f.addHole({8, 8}, 0, false);
    // Stitch chain h1 -> h2 -> h3, linked by ids. Only h1 and h2 are selected, so the copied chain
    // has to stop after the copy of h2.
    h1->FNextStitchID = h2->FID;
    h2->FPrevStitchID = h1->FID;
    h2->FNextStitchID = h3->FID;
    h3->FPrevStitchID = h2->FID;
    TLayerViewState state;
    const int before = f.doc().count();

    ASSERT_TRUE(duplicateSelectionOnLayerBelow(f.s(), state));
    EXPECT_TRUE(f.doc().GetIsIndependentLayer(1));
    EXPECT_EQ(f.s().activeLayer(), 1);
    // Five selected shapes give five copies, appended after the existing shapes in their
    // originals' order: g1, g2, loose, h1, h2.
    ASSERT_EQ(f.doc().count(), before + 5);
    const TPM_Path* c1 = f.doc().at(before);
    const TPM_Path* c2 = f.doc().at(before + 1);
    const TPM_Path* c3 = f.doc().at(before + 2);
    const TPM_Path* ch1 = f.doc().at(before + 3);
    const TPM_Path* ch2 = f.doc().at(before + 4);
    for (const TPM_Path* c : {c1, c2, c3, ch1, ch2}) {
        EXPECT_EQ(c->FLayerID, 1);
        // Every copy gets a new id above the last shape made before duplicating.
        EXPECT_GT(c->FID, h3->FID);
    }
    EXPECT_EQ(c1->pathText(), g1->pathText());
    // Both members of group 7 share one new positive group id. The ungrouped copy keeps group 0.
    EXPECT_EQ(c1->FGroupID, c2->FGroupID);
    EXPECT_NE(c1->FGroupID, 7);
    EXPECT_GT(c1->FGroupID, 0);
    EXPECT_EQ(c3->FGroupID, 0);
    EXPECT_EQ(g2->FGroupID, 7); // the originals keep theirs
    // Duplicating leaves the originals where they were.
    EXPECT_EQ(loose->FLayerID, 0);
    // The copied pair stays linked; the link to the hole left behind is cut.
    EXPECT_EQ(ch1->FNextStitchID, ch2->FID);
    EXPECT_EQ(ch2->FPrevStitchID, ch1->FID);
    // -1 marks "no next hole".
    EXPECT_EQ(ch2->FNextStitchID, -1);
    EXPECT_EQ(h2->FNextStitchID, h3->FID);
    // Copies on the independent layer do not cross the originals.
    for (const auto& i : f.s().intersections())
        EXPECT_EQ(i->FPath1->FLayerID, i->FPath2->FLayerID);
}

TEST(LayerCommands, DuplicatingAMandalaMemberCopiesItsWholeSetUnderANewSetId) {
    SessionFixture f;
    f.addLayers(1);
    TPM_Path* m0 = f.addLine({0, 0}, {10, 0}, 0, true);
    TPM_Path* m1 = f.addLine({0, 0}, {0, 10}, 0, true);
    TPM_Path* m2 = f.addLine({0, 0}, {-10, 0}, 0);
    for (TPM_Path* m : {m0, m1, m2}) {
        m->FMandalaID = 55;
        // Section id 1 for the vertical m1 (both x are 0) and 0 for the two horizontals.
        m->FMandalaSectionID = int(m->FStartPt.x == 0 && m->FEndPt.x == 0);
    }
    // Only m0 and m1 are selected, but all three members of set 55 must be copied to layer 1.
    ASSERT_TRUE(duplicateSelectionToLayer(f.s(), 1));
    ASSERT_EQ(f.countOnLayer(1), 3);
    // newSet takes the first copy's mandala id, and every later copy must carry the same one.
    int newSet = 0;
    for (const auto& p : f.doc()) {
        if (p->FLayerID != 1)
            continue;
        EXPECT_NE(p->FMandalaID, 55);
        if (newSet == 0)
            newSet = p->FMandalaID;
        EXPECT_EQ(p->FMandalaID, newSet);
    }
}

TEST(LayerCommands, ChoosingALayerInMoveModeMovesTheSelectionThereAndEndsTheMode) {
    SessionFixture f;
    f.addLayers(2);
    TPM_Path* a = f.addLine({0, 0}, {10, 0}, 0, true);
    TLayerViewState state;
    state.FIsLayerMoveMode = true;
    // In move mode, activating layer 2 moves the one selected line there, reports it as
    // deselected, ends the mode and activates 2.
    const TLayerActivation r = activateLayer(f.s(), state, 2);
    EXPECT_TRUE(r.changed);
    EXPECT_TRUE(r.movedSelection);
    EXPECT_EQ(r.deselected, 1);
    EXPECT_EQ(a->FLayerID, 2);
    EXPECT_FALSE(state.FIsLayerMoveMode);
    EXPECT_EQ(f.s().activeLayer(), 2);

    // Outside the mode, choosing a layer only activates it.
    a->FSelected = true;
    // Outside move mode, activation deselects the shape but leaves it on layer 2 and records no
    // undo step.
    const int steps = f.s().undoCount();
    EXPECT_TRUE(activateLayer(f.s(), state, 1).changed);
    EXPECT_EQ(a->FLayerID, 2);
    EXPECT_FALSE(a->FSelected);
    EXPECT_EQ(f.s().undoCount(), steps);
    EXPECT_FALSE(activateLayer(f.s(), state, 1).changed); // already active
    // Id 9 is not in the document, so nothing changes.
    EXPECT_FALSE(activateLayer(f.s(), state, 9).changed); // no such layer
}

TEST(LayerCommands, TheLayerOfTheFirstHitOffTheActiveLayerIsActivated) {
    TPM_Path a, b, c;
    a.FLayerID = 0;
    b.FLayerID = 2;
    c.FLayerID = 1;
    // The result is the layer of the first hit whose layer differs from the active one: hits on
    // 0,2,1 with active 0 give 2. Hits only on the active layer, or no hits, give nullopt.
    EXPECT_EQ(layerToActivateFromHits({&a, &b, &c}, 0), 2);
    EXPECT_EQ(layerToActivateFromHits({&b, &c}, 2), 1);
    EXPECT_EQ(layerToActivateFromHits({&a}, 0), std::nullopt);
    EXPECT_EQ(layerToActivateFromHits({}, 0), std::nullopt);
}

TEST(LayerCommands, CommandStatesFollowTheActiveRow) {
    struct Case {
        int layers;
        int activeRow;
        bool up, down, several;
    };
    // up is false on row 0 and down is false on the last row. The commands that need several
    // layers are off when only one layer exists.
    const std::vector<Case> cases = {
        {1, 0, false, false, false},
        {3, 0, false, true, true},
        {3, 1, true, true, true},
        {3, 2, true, false, true},
    };
    for (const Case& c : cases) {
        SessionFixture f;
        f.addLayers(c.layers - 1);
        const int active = f.doc().Layers()[size_t(c.activeRow)];
        TLayerCommandStates s = layerCommandStates(f.doc(), active);
        EXPECT_EQ(s.moveUp, c.up);
        EXPECT_EQ(s.moveDown, c.down);
        // Merging into the layer below is enabled exactly when moving down is.
        EXPECT_EQ(s.mergeIntoBelow, c.down);
        for (bool b : {s.flatten, s.deleteLayer, s.hideOthers, s.showAll})
            EXPECT_EQ(b, c.several);
        // With nothing selected, moving or duplicating the selection below stays off. After a
        // selected line is added on the active layer, it follows down.
        EXPECT_FALSE(s.moveOrDuplicateSelectionBelow);
        f.addLine({0, 0}, {1, 0}, active, true);
        s = layerCommandStates(f.doc(), active);
        EXPECT_EQ(s.moveOrDuplicateSelectionBelow, c.down);
    }
}

TEST(LayerCommands, AnActiveLayerThatWentAwayFallsBackToTheFirstVisibleOne) {
    SessionFixture f;
    f.addLayers(2);
    f.s().setActiveLayer(2);
    addLayerBelowActive(f.s());
    setLayerVisible(f.s(), 0, false);
    // The two undos reverse the steps in turn: first layer 0's visibility, then the addition of id
    // 3. The active id is left pointing at a layer that no longer exists.
    f.s().setActiveLayer(3);
    f.s().undo(); // layer 0 visible again
    f.s().undo(); // layer 3 gone
    // All layers are visible again, so the fallback is the first visible row, id 0.
    EXPECT_EQ(ensureActiveLayerValid(f.s()), 0);

    // Only the active id 0 stays visible, and then 0 is hidden too, so no layer is visible.
    hideOtherLayers(f.s());
    setLayerVisible(f.s(), 0, false);
    f.s().setActiveLayer(42);
    EXPECT_EQ(ensureActiveLayerValid(f.s()), 0); // none visible: the first
    f.s().setActiveLayer(1);
    // Id 1 exists, though hidden, so it is kept as it is.
    EXPECT_EQ(ensureActiveLayerValid(f.s()), 1);
}
