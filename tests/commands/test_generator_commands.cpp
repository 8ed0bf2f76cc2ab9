// The generators' commands over a session: one undo step each, placed where
// the window places them, and refusals that change nothing.

#include "SessionFixture.h"
#include "commands/GeneratorCommands.h"

#include <gtest/gtest.h>

using fixtures::fingerprint;
using fixtures::SessionFixture;

namespace {

// kPen goes to every generator that draws plain outlines, and kFold is passed as the watch band's
// second style.
const TLineStyle kPen{0, 0xFF00FFFFu, 1.5f, TStrokeDash::Solid};
const TLineStyle kFold{5, 0xFF808080u, 1.8f, TStrokeDash::DashDot};
// Three styles for the box joint. The test below expects every added shape to carry palette index
// 1, the first entry's index.
const std::array<TLineStyle, 3> kBoxStyles = {TLineStyle{1, 0xFF00FF00u, 1.5f, TStrokeDash::Solid},
                                              TLineStyle{2, 0xFFFFFFFFu, 1.2f, TStrokeDash::Solid},
                                              TLineStyle{3, 0xFFFFFF00u, 1.1f, TStrokeDash::Dash}};

} // namespace

TEST(GeneratorCommands, WatchBandIsOneUndoStepOnAnEmptyDrawing) {
    SessionFixture f;
    // A second layer is made active so that the layer check below shows the band lands on the
    // active layer.
    f.addLayers(1);
    f.s().setActiveLayer(f.doc().Layers().back());
    const std::string before = fingerprint(f.s());
    const int undoBefore = f.s().undoCount();
    const TGeneratorOutcome o = placeWatchBand(f.s(), TWatchBandParams{}, kPen, kFold);
    ASSERT_TRUE(o.ok());
    // The default watch band parameters give 16 shapes, all added in one step.
    EXPECT_EQ(o.added.size(), 16u);
    EXPECT_EQ(f.doc().count(), 16);
    EXPECT_EQ(f.s().undoCount(), undoBefore + 1);
    for (const auto& s : f.doc())
        EXPECT_EQ(s->FLayerID, f.s().activeLayer());
    // lastId follows the newest shape, which is the band's sixteenth.
    EXPECT_EQ(f.s().lastId(), f.doc().at(15)->FID);
    // The lines meet: the outline's corners are intersections.
    EXPECT_GT(f.s().intersections().count(), 0);
    // Undo must restore the fingerprint exactly, and redo must put all 16 shapes back.
    f.s().undo();
    EXPECT_EQ(fingerprint(f.s()), before);
    f.s().redo();
    EXPECT_EQ(f.doc().count(), 16);
}

TEST(GeneratorCommands, WatchBandNeedsANewProject) {
    SessionFixture f;
    f.addLine({0, 0}, {10, 0}, 0);
    const std::string before = fingerprint(f.s());
    const int undoBefore = f.s().undoCount();
    const TGeneratorOutcome o = placeWatchBand(f.s(), TWatchBandParams{}, kPen, kFold);
    ASSERT_FALSE(o.ok());
    // The refusal carries both a key and its English message.
    EXPECT_EQ(o.problem->key, "RequireNewProject");
    EXPECT_EQ(o.problem->englishText(),
              "To use this feature, please perform \"New Project\" first.");
    EXPECT_EQ(fingerprint(f.s()), before);
    EXPECT_EQ(f.s().undoCount(), undoBefore);

    // Refused values change nothing either.
    SessionFixture g;
    // A wrist of 50 with a 40 mm buckle is refused, even on an empty drawing.
    TWatchBandParams tiny;
    tiny.wrist = 50;
    tiny.buckleLength = 40;
    EXPECT_FALSE(placeWatchBand(g.s(), tiny, kPen, kFold).ok());
    EXPECT_TRUE(g.doc().isEmpty());
    // The refused call leaves the fresh session's undo count at 1, so no step was recorded.
    EXPECT_EQ(g.s().undoCount(), 1);
}

TEST(GeneratorCommands, JigsawIsAddedToTheDrawingAsOneStep) {
    SessionFixture f;
    // The true argument leaves this line selected, so the test can see that the jigsaw leaves the
    // selection alone.
    TPM_Path* existing = f.addLine({-20, -20}, {-5, -5}, 0, true);
    const int lastId = f.s().lastId();
    const int undoBefore = f.s().undoCount();
    TJigsawParams p;
    p.piecesX = 3;
    const TGeneratorOutcome o = placeJigsaw(f.s(), p, kPen);
    ASSERT_TRUE(o.ok());
    EXPECT_EQ(f.s().undoCount(), undoBefore + 1);
    EXPECT_EQ(f.doc().count(), 1 + int(o.added.size()));
    EXPECT_TRUE(existing->FSelected); // the selection stays as it was
    for (const TPM_Path* s : o.added) {
        // Every new shape gets an id and a group id above the previous lastId.
        EXPECT_GT(s->FID, lastId);
        EXPECT_GT(s->FGroupID, lastId);
        EXPECT_FALSE(s->FSelected);
        const TRectF b = s->getMinMaxRect();
        // With three pieces across, the border runs from 0 to 90, and knobs may reach up to 15 mm
        // past it.
        EXPECT_GE(b.left, -0.001f - 15.0f); // knobs reach L/3 beyond the border at most
        EXPECT_LE(b.right, 90.0f + 15.0f);
    }
    f.s().undo();
    EXPECT_EQ(f.doc().count(), 1);
}

TEST(GeneratorCommands, BoxJointGoesRightOfTheDrawingAndIsSelected) {
    SessionFixture f;
    TPM_Path* existing = f.addLine({10, 7}, {40, 30}, 0, true);
    const int undoBefore = f.s().undoCount();
    // The line spans x 10..40 and y 7..30, so the net goes 5 mm right of its right edge (40 + 5 =
    // 45) at its top (7).
    const TPointF at = boxJointPlacement(f.doc());
    EXPECT_EQ(at, (TPointF{45, 7}));
    const TGeneratorOutcome o = placeBoxJoint(f.s(), TBoxJointParams{}, kBoxStyles);
    ASSERT_TRUE(o.ok());
    EXPECT_EQ(f.s().undoCount(), undoBefore + 1);
    // Placing the box joint moves the selection onto the new shapes only, so the old line is
    // deselected.
    EXPECT_FALSE(existing->FSelected);
    TRectF box = o.added.front()->getMinMaxRect();
    for (const TPM_Path* s : o.added) {
        EXPECT_TRUE(s->FSelected);
        EXPECT_EQ(s->FPalletIndex, 1);
        box.unite(s->getMinMaxRect());
    }
    // The net's top-left corner at the placement point.
    EXPECT_NEAR(box.left, 45.0f, 1e-3f);
    EXPECT_NEAR(box.top, 7.0f, 1e-3f);
    EXPECT_EQ(f.s().selectedShapes().size(), o.added.size());

    // In an empty drawing the net starts at the origin.
    SessionFixture g;
    // With no shapes there are no bounds, so the placement falls back to the origin.
    EXPECT_EQ(boxJointPlacement(g.doc()), (TPointF{0, 0}));
}

TEST(GeneratorCommands, RefusedBoxChangesNothing) {
    SessionFixture f;
    f.addLine({0, 0}, {10, 0}, 0, true);
    const std::string before = fingerprint(f.s());
    const int undoBefore = f.s().undoCount();
    TBoxJointParams p;
    // A pin width of 100 is refused and reported against the option "pin-width", and the existing
    // selection stays as it was.
    p.pinWidth = 100;
    const TGeneratorOutcome o = placeBoxJoint(f.s(), p, kBoxStyles);
    ASSERT_FALSE(o.ok());
    EXPECT_EQ(o.problem->option, "pin-width");
    EXPECT_EQ(fingerprint(f.s()), before);
    EXPECT_EQ(f.s().undoCount(), undoBefore);
    EXPECT_TRUE(f.doc().at(0)->FSelected);
}
