// Hole placement as plans: the pure functions say where the holes go and
// leave the document as it is; the stitching commands make exactly the
// planned holes in one undo step and chain them.

#include "SessionFixture.h"
#include "commands/StitchCommands.h"
#include "model/ShapeList.h"
#include "model/ShapeRecord.h"
#include "stitching/HolePlacement.h"

#include <gtest/gtest.h>

namespace {

// The shared session, the first catalogue iron and settings at its pitch.
struct PlanFixture : fixtures::SessionFixture {
    TPrickingIronPtr iron;
    TStitchSettings settings;

    PlanFixture() {
        iron = irons.front()->FPrickingIron;
        settings.basePitch = iron->FPitch;
    }
    TPM_Path* line(TPointF a, TPointF b) { return addLine(a, b, session->activeLayer()); }
};

} // namespace

TEST(HolePlans, ARingPlanChangesNothingAndTheCommandMakesExactlyIt) {
    PlanFixture f;
    TPM_Path* top = f.line({0, 0}, {100, 0});
    f.line({100, 0}, {100, 60});
    f.line({100, 60}, {0, 60});
    f.line({0, 60}, {0, 0});
    const int shapes = f.doc().count();
    const int steps = f.session->undoCount();

    const THolePlan plan = planRing(f.doc(), f.session->activeLayer(), top, f.iron, f.settings);
    EXPECT_EQ(f.doc().count(), shapes);
    EXPECT_EQ(f.session->undoCount(), steps);
    ASSERT_GT(plan.holes.size(), 10u);
    EXPECT_TRUE(plan.closesRing);
    EXPECT_TRUE(plan.outcome.isRing);
    EXPECT_TRUE(plan.outcome.message.isEmpty());
    EXPECT_EQ(plan.colour, f.settings.holeColor);

    TStitchState state;
    state.iron = f.iron;
    const TStitchOutcome o = prickRing(*f.session, state, f.settings, top);
    EXPECT_EQ(o.holesMade, int(plan.holes.size()));
    EXPECT_EQ(o.positions, plan.outcome.positions);
    EXPECT_EQ(o.pitch, plan.outcome.pitch);
    EXPECT_EQ(f.session->undoCount(), steps + 1);
    const std::vector<TPM_Path*> made = f.holes();
    ASSERT_EQ(made.size(), plan.holes.size());
    for (size_t i = 0; i < made.size(); ++i) {
        EXPECT_EQ(made[i]->FCenter, plan.holes[i].centre) << i;
        // Chained in plan order, the last back to the first.
        const TPM_Path* next = made[(i + 1) % made.size()];
        EXPECT_EQ(made[i]->FNextStitchID, next->FID) << i;
        EXPECT_EQ(next->FPrevStitchID, made[i]->FID) << i;
    }
    EXPECT_EQ(state.FLastStitch, made.back()->FID);

    // Every position is now taken: planned again, the ring has no holes.
    EXPECT_TRUE(planRing(f.doc(), f.session->activeLayer(), top, f.iron, f.settings).holes.empty());
}

TEST(HolePlans, RefusedPlansSayWhyAndTheCommandsRecordNothing) {
    PlanFixture f;
    f.line({0, 0}, {50, 0});
    const int steps = f.session->undoCount();
    TStitchState noIron;
    noIron.FStitchingCount = 1;
    const TPressPlan press = planPress(f.doc(), 0, noIron, f.settings, {10, 0}, false);
    EXPECT_FALSE(press.pressed);
    EXPECT_EQ(press.plan.outcome.message.key, QStringLiteral("StitchNoIron"));
    EXPECT_TRUE(press.plan.holes.empty());

    TStitchState state;
    state.iron = f.iron;
    state.FStitchingCount = 1;
    TStitchSettings tooFine = f.settings;
    tooFine.pitchMode = TPitchMode::SetNumOfHoles;
    tooFine.numOfHoles = 1000; // 50 / 999 mm apart
    const TRoutePlan route =
        planRoute(f.doc(), f.session->intersections(), 0, state, tooFine, {50, 0});
    EXPECT_FALSE(route.endsStitch);
    EXPECT_EQ(route.plan.outcome.message.key, QStringLiteral("StitchTooManyHoles"));
    const TStitchOutcome o = prickRoute(*f.session, state, tooFine, {50, 0});
    EXPECT_EQ(o.holesMade, 0);
    EXPECT_EQ(state.FStitchingCount, 1); // the stitch goes on
    EXPECT_EQ(f.session->undoCount(), steps);
}

TEST(HolePlans, APressPlanMovesTheIronAlongItsDirection) {
    PlanFixture f;
    f.line({0, 0}, {50, 0});
    TStitchState state;
    state.iron = f.iron;
    state.blades = 4;
    state.FStitchingCount = 2; // the first press: it starts on the first click
    state.FNextHoleCnt = 3;
    const float p = f.iron->FPitch;
    const TPressPlan press = planPress(f.doc(), 0, state, f.settings, {50, 0}, false);
    ASSERT_TRUE(press.pressed);
    ASSERT_EQ(press.plan.holes.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(press.plan.holes[i].centre.x, float(i) * p, 1e-4) << i;
    EXPECT_EQ(press.direction, TPointF(1, 0));
    EXPECT_NEAR(press.nextPos.x, 4 * p, 1e-4);
    EXPECT_EQ(f.doc().count(), 1);
}
