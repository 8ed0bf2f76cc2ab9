// Placing stitching holes: rings around closed outlines, presses of the iron
// and routes along the outlines, with the figures that follow from the walk
// rules (holes one pitch apart as chords, the pitch adjusted until the ring
// closes within the gap allowance).

#include "SessionFixture.h"
#include "base/MultiLang.h"
#include "base/UnitLengthFormat.h"
#include "canvas/tools/StitchingTool.h"
#include "commands/StitchCommands.h"
#include "geometry/PathMeasure.h"
#include "model/ShapeList.h"
#include "model/ShapeRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

namespace {

// The shared session with the stitching tool active; shapes go on the active layer.
struct StitchFixture : fixtures::SessionFixture {
    std::unique_ptr<TStitchingTool> tool;

    StitchFixture() {
        tool = std::make_unique<TStitchingTool>(*session);
        tool->activate();
    }
    void choose(const char* name, int blades = 1) { tool->chooseIron(iron(name), blades); }

    TPM_Path* add(TPM_PathPtr p) { return SessionFixture::add(std::move(p), s().activeLayer()); }
    TPM_PathPtr newShape() {
        return std::make_unique<TPM_Path>(0, 0xFF00FFFFu, 1.5f, TStrokeDash::Solid, 0);
    }
    TPM_Path* line(TPointF a, TPointF b) {
        auto p = newShape();
        p->drawLinePath(a, b);
        return add(std::move(p));
    }
    TPM_Path* circle(TPointF c, float d) {
        auto p = newShape();
        p->drawEllipsePath(c, d, d);
        return add(std::move(p));
    }
    // A rectangle of four lines drawn clockwise from the top-left corner; the
    // top edge is returned.
    TPM_Path* rectangle(float w, float h) {
        TPM_Path* top = line({0, 0}, {w, 0});
        line({w, 0}, {w, h});
        line({w, h}, {0, h});
        line({0, h}, {0, 0});
        return top;
    }
};

double segmentDistance(TPointF p, TPointF a, TPointF b) {
    const TPointF d = b - a;
    const double len2 = dot(d, d);
    const double t = len2 > 0 ? std::clamp(dot(p - a, d) / len2, 0.0, 1.0) : 0.0;
    return std::hypot(p.x - (a.x + t * d.x), p.y - (a.y + t * d.y));
}

double distanceToShapes(const std::vector<TPM_Path*>& shapes, TPointF p) {
    double best = 1e30;
    for (const TPM_Path* s : shapes)
        for (const TInterval& i : getIntervals(*s))
            best = std::min(best, segmentDistance(p, intervalStart(i), intervalEnd(i)));
    return best;
}

// The holes in thread order from the first, following the next ids.
std::vector<const TPM_Path*> threadFrom(const TShapeList& doc, const TPM_Path* first) {
    std::vector<const TPM_Path*> order;
    std::set<int> seen;
    for (const TPM_Path* h = first; h && seen.insert(h->FID).second;
         h = h->FNextStitchID >= 0 ? doc.findById(h->FNextStitchID) : nullptr)
        order.push_back(h);
    return order;
}

// Every link goes both ways: a's next names b exactly when b's previous names a.
void expectSymmetricLinks(const TShapeList& doc) {
    for (const auto& h : doc) {
        if (!h->isHole())
            continue;
        if (h->FNextStitchID >= 0) {
            const TPM_Path* n = doc.findById(h->FNextStitchID);
            ASSERT_NE(n, nullptr);
            EXPECT_EQ(n->FPrevStitchID, h->FID);
        }
        if (h->FPrevStitchID >= 0) {
            const TPM_Path* p = doc.findById(h->FPrevStitchID);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->FNextStitchID, h->FID);
        }
    }
}

} // namespace

// --- Rings -----------------------------------------------------------------------

// Around a circle of diameter D the ring closes with the whole number n of
// pitches nearest to what fits (pi / asin(pitch / D)), each a chord of
// D sin(pi / n); the search stops once the walk ends within the gap allowance
// (0.1 mm) of its start, which leaves the pitch within 0.1 / n of that chord.
// Around the 100 x 60 mm rectangle the chords cut the corners, so the gap
// jumps with the pitch: with the 4 mm iron the search from 4 mm reaches the
// allowance with 80 holes; with the 3.38 mm iron it does not within its 50
// steps of 0.001 mm, and the best pitch tried, 3.37118 mm, leaves 94 holes and
// a last gap 0.1704 mm longer than the pitch (worked out by walking the
// rectangle's exact edges by the same rules).
struct RingCase {
    const char* name;
    bool circle;
    const char* iron;
    int holes;
    double pitch;
    double pitchTolerance;
    double closingExcess; // last hole to first minus the pitch; < 0: within the allowance
};

class RingFigures : public ::testing::TestWithParam<RingCase> {};

TEST_P(RingFigures, HoleCountPitchAndRing) {
    const RingCase& c = GetParam();
    StitchFixture f;
    f.choose(c.iron);
    TPM_Path* clicked = c.circle ? f.circle({50, 50}, 30) : f.rectangle(100, 60);
    std::vector<TPM_Path*> outline;
    for (const auto& p : f.doc())
        outline.push_back(p.get());
    const int undoBefore = f.s().undoCount();

    const TStitchOutcome o =
        f.tool->click(c.circle ? TPointF(65, 50) : TPointF(30, 0), {clicked}, false);
    EXPECT_TRUE(o.message.isEmpty()) << o.message.english.toStdString();
    EXPECT_TRUE(o.isRing);
    EXPECT_EQ(o.holesMade, c.holes);
    EXPECT_NEAR(o.pitch, c.pitch, c.pitchTolerance);
    EXPECT_EQ(f.s().undoCount(), undoBefore + 1); // one undo step
    EXPECT_EQ(f.tool->FStitchingCount, 0);

    const auto holes = f.holes();
    ASSERT_EQ(int(holes.size()), c.holes);
    for (const TPM_Path* h : holes) {
        EXPECT_LT(distanceToShapes(outline, h->FCenter), 0.01);
        EXPECT_EQ(h->FShapeType, ShapeType::Hole);
        EXPECT_EQ(h->FPalletIndex, 36);
        EXPECT_EQ(h->FColor, f.tool->settings.holeColor);
        EXPECT_EQ(h->FPrickingIron, f.iron(c.iron));
        EXPECT_EQ(h->FStitchType, QStringLiteral("D"));
    }
    // The thread runs through every hole once and closes into a ring.
    const auto order = threadFrom(f.doc(), holes.front());
    ASSERT_EQ(order.size(), holes.size());
    EXPECT_EQ(order.back()->FNextStitchID, holes.front()->FID);
    expectSymmetricLinks(f.doc());
    // Neighbours are one pitch apart as chords; only the last gap differs.
    for (size_t i = 0; i + 1 < order.size(); ++i)
        EXPECT_NEAR(calcDistance(order[i]->FCenter, order[i + 1]->FCenter), o.pitch, 1e-3) << i;
    const double closing = calcDistance(order.back()->FCenter, order.front()->FCenter);
    if (c.closingExcess < 0)
        EXPECT_LT(std::fabs(closing - o.pitch), 0.1);
    else
        EXPECT_NEAR(closing - o.pitch, c.closingExcess, 2e-3);
}

INSTANTIATE_TEST_SUITE_P(Placement, RingFigures,
                         ::testing::Values(RingCase{"Rectangle_Diamond4", false, "Diamond 4mm", 80,
                                                    4.0, 0.05, -1},
                                           RingCase{"Rectangle_Diamond338", false, "Diamond 3.38mm",
                                                    94, 3.371182, 2e-4, 0.1704},
                                           RingCase{"Circle_Diamond4", true, "Diamond 4mm", 23,
                                                    30 * std::sin(kPi / 23), 0.1 / 23, -1},
                                           RingCase{"Circle_Diamond338", true, "Diamond 3.38mm", 28,
                                                    30 * std::sin(kPi / 28), 0.1 / 28, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Placement, RingHolesLieAcrossTheOutline) {
    StitchFixture f;
    f.choose("Flat 4mm");
    f.tool->prickRing(f.rectangle(100, 60));
    int checked = 0;
    for (const TPM_Path* h : f.holes()) {
        const TPointF c = h->FCenter;
        // Edges drawn right, down, left and up: the blade stands across each.
        float expected = 1000;
        if (c.y == 0 && c.x > 1 && c.x < 99)
            expected = -90;
        else if (c.x == 100 && c.y > 1 && c.y < 59)
            expected = 0;
        else if (c.y == 60 && c.x > 1 && c.x < 99)
            expected = 90;
        else if (c.x == 0 && c.y > 1 && c.y < 59)
            expected = 180;
        if (expected == 1000)
            continue;
        EXPECT_NEAR(h->FRotation, expected, 1e-3) << c.x << "," << c.y;
        ++checked;
    }
    EXPECT_GT(checked, 70);
}

// With a fixed pitch the holes stand every pitch (chord) round the circle;
// the position that comes round to the start is dropped when it falls within
// half a pitch of the first hole. For diameter D and pitch p the step angle is
// 2 asin(p / D); k whole steps fit, and the position after them lies
// D sin(rest / 2) before the start.
TEST(Placement, FixedPitchRingDropsALastHoleTooNearTheFirst) {
    for (float circumference : {100.0f, 98.0f}) {
        StitchFixture f;
        f.choose("Diamond 4mm");
        f.tool->settings.pitchMode = TPitchMode::FixedPitch;
        const double d = circumference / kPi;
        TPM_Path* c = f.circle({0, 0}, float(d));
        const double step = 2 * std::asin(4.0 / d);
        const int k = int(2 * kPi / step);
        const double lastToFirst = d * std::sin((2 * kPi - k * step) / 2);
        const int expected = lastToFirst < 2.0 ? k : k + 1;

        const TStitchOutcome o = f.tool->prickRing(c);
        EXPECT_EQ(o.holesMade, expected) << circumference;
        EXPECT_FLOAT_EQ(o.pitch, 4.0f);
        const auto order = threadFrom(f.doc(), f.holes().front());
        ASSERT_EQ(int(order.size()), expected);
        for (size_t i = 0; i + 1 < order.size(); ++i)
            EXPECT_NEAR(calcDistance(order[i]->FCenter, order[i + 1]->FCenter), 4.0, 1e-3);
    }
    // 100 mm: the 25th hole stays 3.73 mm before the first; 98 mm: it would
    // stand 1.73 mm before it and is dropped.
}

TEST(Placement, RingReportLabels) {
    StitchFixture f;
    f.choose("Diamond 4mm");
    const TStitchOutcome o = f.tool->prickRing(f.rectangle(100, 60));
    EXPECT_EQ(stitchCountLabel(o, nullptr), QStringLiteral("# of Pricked Holes:80  "));
    const QString pitch = stitchPitchLabel(o, nullptr, lengthFormatFor(umMM));
    EXPECT_TRUE(pitch.startsWith(QStringLiteral("Auto pitch: "))) << pitch.toStdString();
    EXPECT_TRUE(pitch.endsWith(QStringLiteral(" mm  "))) << pitch.toStdString();
    EXPECT_TRUE(stitchCountLabel(TStitchOutcome(), nullptr).isEmpty());
}

TEST(Placement, ClickOnAnOpenLineMakesNoRingButItsEndStartsAStitch) {
    StitchFixture f;
    f.choose("Diamond 4mm");
    TPM_Path* l = f.line({0, 0}, {50, 0});
    const int undoBefore = f.s().undoCount();
    TStitchOutcome o = f.tool->click({25, 0}, {l}, false);
    EXPECT_EQ(o.holesMade, 0);
    EXPECT_TRUE(o.message.isEmpty());
    EXPECT_EQ(f.tool->FStitchingCount, 0);
    EXPECT_EQ(f.s().undoCount(), undoBefore);

    o = f.tool->click({0, 0}, {l}, false);
    EXPECT_EQ(o.holesMade, 0);
    EXPECT_EQ(f.tool->FStitchingCount, 1);
    EXPECT_EQ(f.tool->FStitchRealOrigin, (TPointF{0, 0}));
    // The next press may land one pitch along the line.
    ASSERT_EQ(f.tool->FStitchIntersections.size(), 1u);
    EXPECT_NEAR(f.tool->FStitchIntersections[0].x, 4.0, 1e-4);
    f.tool->escape();
    EXPECT_EQ(f.tool->FStitchingCount, 0);
    EXPECT_TRUE(f.tool->FStitchIntersections.empty());
}

TEST(Placement, LoopOfLinesIsFoundAndBranchesAreNot) {
    StitchFixture f;
    TPM_Path* top = f.rectangle(20, 10);
    EXPECT_EQ(findClosedLoop(f.doc(), top).size(), 4u);
    f.line({20, 0}, {40, 0}); // a branch at a corner
    EXPECT_TRUE(findClosedLoop(f.doc(), top).empty());
    EXPECT_TRUE(findClosedLoop(f.doc(), f.circle({0, 0}, 5)).empty()); // not a line, curve or arc
}

// --- Undo --------------------------------------------------------------------------

TEST(Placement, UndoRemovesAPlacementInOneStep) {
    StitchFixture f;
    f.choose("Diamond 4mm");
    TPM_Path* c = f.circle({0, 0}, 30);
    const int shapesBefore = f.doc().count();
    const int undoBefore = f.s().undoCount();
    const TStitchOutcome o = f.tool->prickRing(c);
    ASSERT_EQ(o.holesMade, 23);
    std::vector<int> ids;
    for (const TPM_Path* h : f.holes())
        ids.push_back(h->FID);

    f.s().undo();
    EXPECT_EQ(f.doc().count(), shapesBefore);
    EXPECT_TRUE(f.holes().empty());
    EXPECT_EQ(f.s().undoCount(), undoBefore);

    f.s().redo();
    std::vector<int> back;
    for (const TPM_Path* h : f.holes())
        back.push_back(h->FID);
    EXPECT_EQ(back, ids);
}

// --- Presses -------------------------------------------------------------------------

// A four-blade iron: the first press punches all four blades from the first
// click; with "Reduce 1 Blade" every later press puts the first blade back
// into the last hole and adds three, without it four starting one pitch on.
TEST(Placement, PressesOfAFourBladeIron) {
    for (bool reduce : {true, false}) {
        StitchFixture f;
        f.choose("Diamond 4mm", 4);
        f.tool->setReduceOneBlade(reduce);
        f.line({0, 0}, {100, 0});
        f.tool->click({0, 0}, {}, false);
        ASSERT_EQ(f.tool->FStitchingCount, 1);
        const int undoBefore = f.s().undoCount();

        TStitchOutcome o = f.tool->click({4, 0}, {}, false);
        EXPECT_EQ(o.holesMade, 4);
        EXPECT_EQ(f.s().undoCount(), undoBefore + 1);
        EXPECT_EQ(f.tool->FStitchRealLastPos, (TPointF{12, 0}));

        o = f.tool->click({16, 0}, {}, false);
        EXPECT_EQ(o.holesMade, reduce ? 3 : 4) << reduce;
        const auto holes = f.holes();
        std::vector<float> xs;
        for (const TPM_Path* h : holes) {
            xs.push_back(h->FCenter.x);
            EXPECT_EQ(h->FCenter.y, 0.0f);
            EXPECT_FLOAT_EQ(h->FRotation, -90.0f);
        }
        const std::vector<float> expected = reduce
                                                ? std::vector<float>{0, 4, 8, 12, 16, 20, 24}
                                                : std::vector<float>{0, 4, 8, 12, 16, 20, 24, 28};
        EXPECT_EQ(xs, expected);
        // Chained in the order they were punched.
        EXPECT_EQ(threadFrom(f.doc(), holes.front()).size(), holes.size());
        expectSymmetricLinks(f.doc());
    }
}

TEST(Placement, PressSkipsPositionsOnExistingHolesAndShiftSkipsTheFirstBlade) {
    StitchFixture f;
    f.choose("Diamond 4mm", 2);
    f.line({0, 0}, {100, 0});
    f.tool->click({0, 0}, {}, false);
    EXPECT_EQ(f.tool->click({4, 0}, {}, false).holesMade, 2); // holes at 0 and 4
    // With Reduce a two-blade press adds one hole; Shift leaves out its first blade.
    EXPECT_EQ(f.tool->click({8, 0}, {}, true).holesMade, 0);
    EXPECT_EQ(f.tool->click({8, 0}, {}, false).holesMade, 1);
    f.tool->escape();
    // Starting again at the first hole, the first press falls on the holes there.
    f.tool->click({0, 0}, {}, false);
    const int undo = f.s().undoCount();
    EXPECT_EQ(f.tool->click({4, 0}, {}, false).holesMade, 0);
    EXPECT_EQ(f.holes().size(), 3u);
    EXPECT_EQ(f.s().undoCount(), undo); // nothing changed, no undo step
}

TEST(Placement, PreviewShowsTheNextPressAndItsReach) {
    StitchFixture f;
    f.choose("Diamond 4mm", 4);
    f.line({0, 0}, {100, 0});
    EXPECT_TRUE(f.tool->previewPress({10, 0}, false).holes.empty()); // no stitch yet
    f.tool->click({0, 0}, {}, false);
    const TStitchPreview pv = f.tool->previewPress({10, 10}, false);
    ASSERT_EQ(pv.holes.size(), 4u);
    EXPECT_TRUE(pv.showReach);
    EXPECT_FLOAT_EQ(pv.reachRadius, 12.0f); // three pitches beyond the first blade
    EXPECT_NEAR(pv.holes[3]->FCenter.x, 12 / std::sqrt(2.0), 1e-4);
    EXPECT_EQ(f.holes().size(), 0u); // previews add nothing
}

// --- Routes --------------------------------------------------------------------------

// "Set # of holes:" 10 on a 90 mm route over two lines: the first pitch is
// 90 / 9 = 10 mm, which lands on the corner and on the end.
TEST(Placement, RouteWithASetNumberOfHolesAcrossTwoShapes) {
    StitchFixture f;
    f.choose("Diamond 4mm");
    f.tool->settings.pitchMode = TPitchMode::SetNumOfHoles;
    f.tool->settings.numOfHoles = 10;
    f.line({0, 0}, {50, 0});
    f.line({50, 0}, {50, 40});
    f.tool->click({0, 0}, {}, false);
    const int undoBefore = f.s().undoCount();
    const TStitchOutcome o = f.tool->click({50, 40}, {}, false);
    EXPECT_TRUE(o.isRoute);
    EXPECT_EQ(o.holesMade, 10);
    EXPECT_NEAR(o.pitch, 10.0, 1e-4);
    EXPECT_EQ(f.s().undoCount(), undoBefore + 1);
    EXPECT_EQ(f.tool->FStitchingCount, 0); // a route ends the stitch

    const std::vector<TPointF> expected{{0, 0},  {10, 0},  {20, 0},  {30, 0},  {40, 0},
                                        {50, 0}, {50, 10}, {50, 20}, {50, 30}, {50, 40}};
    const auto holes = f.holes();
    ASSERT_EQ(holes.size(), expected.size());
    for (size_t i = 0; i < holes.size(); ++i) {
        EXPECT_NEAR(holes[i]->FCenter.x, expected[i].x, 1e-3) << i;
        EXPECT_NEAR(holes[i]->FCenter.y, expected[i].y, 1e-3) << i;
        EXPECT_EQ(holes[i]->FColor, f.tool->settings.routeHoleColor);
    }
    // Blades across the first line, then across the second.
    EXPECT_FLOAT_EQ(holes[2]->FRotation, -90.0f);
    EXPECT_FLOAT_EQ(holes[8]->FRotation, 0.0f);
    EXPECT_EQ(threadFrom(f.doc(), holes.front()).size(), 10u);
    EXPECT_EQ(holes.back()->FNextStitchID, -1); // a route is an open chain
}

// Auto pitch on a route of 30 + 25 mm round a corner with the 4 mm iron: the
// walk at 4 mm ends 1.536 mm short of the end after 14 positions (eight on the
// first line, the corner cut by a chord), so the estimate is
// 4 + 1.536 / 13 = 4.118 mm; the search then finds a walk that ends within
// the gap allowance and the last hole is moved onto the end.
TEST(Placement, AutoPitchRouteForcesTheLastHoleOntoTheEnd) {
    for (bool forceFit : {true, false}) {
        StitchFixture f;
        f.choose("Diamond 4mm");
        f.tool->settings.forceFitLastPrick = forceFit;
        f.line({0, 0}, {30, 0});
        f.line({30, 0}, {30, 25});
        f.tool->click({0, 0}, {}, false);
        const TStitchOutcome o = f.tool->click({30, 25}, {}, false);
        EXPECT_EQ(o.holesMade, 14);
        EXPECT_NEAR(o.pitch, 4.118, 0.06);
        const auto holes = f.holes();
        ASSERT_EQ(holes.size(), 14u);
        const double lastGap = calcDistance(holes.back()->FCenter, {30, 25});
        if (forceFit) {
            EXPECT_EQ(holes.back()->FCenter, (TPointF{30, 25}));
        } else {
            EXPECT_GT(lastGap, 0.0);
            EXPECT_LT(lastGap, 0.1);
        }
        // Equal chords up to the last hole.
        const double chord = calcDistance(holes[0]->FCenter, holes[1]->FCenter);
        for (size_t i = 0; i + 2 < holes.size(); ++i)
            EXPECT_NEAR(calcDistance(holes[i]->FCenter, holes[i + 1]->FCenter), chord, 1e-3);
    }
}

// "Fixed Pitch:" keeps 4 mm chords and reports the pitch that would have fitted.
TEST(Placement, FixedPitchRouteReportsTheEstimatedBestPitch) {
    StitchFixture f;
    f.choose("Diamond 4mm");
    f.tool->settings.pitchMode = TPitchMode::FixedPitch;
    f.line({0, 0}, {30, 0});
    f.line({30, 0}, {30, 25});
    f.tool->click({0, 0}, {}, false);
    const TStitchOutcome o = f.tool->click({30, 25}, {}, false);
    const double shortfall = 25 - (std::sqrt(12.0) + 5 * 4); // last position to the end
    EXPECT_EQ(o.holesMade, 14);
    EXPECT_TRUE(o.pitchIsEstimate);
    EXPECT_NEAR(o.pitch, 4 + shortfall / 13, 1e-4);
    const auto holes = f.holes();
    ASSERT_EQ(holes.size(), 14u);
    EXPECT_NEAR(holes.back()->FCenter.y, 25 - shortfall, 1e-3);
    EXPECT_TRUE(stitchPitchLabel(o, nullptr, lengthFormatFor(umMM))
                    .startsWith(QStringLiteral("Estimated best pitch: ")));
}

TEST(Placement, RoutePreviewFollowsTheShortestRoute) {
    StitchFixture f;
    f.choose("Diamond 4mm");
    f.line({0, 0}, {50, 0});
    f.line({50, 0}, {50, 40});
    EXPECT_TRUE(f.tool->routePreview({50, 40}).empty()); // no stitch in progress
    f.tool->click({0, 0}, {}, false);
    EXPECT_EQ(f.tool->routePreview({50, 40}).size(), 2u);
    EXPECT_TRUE(f.tool->routePreview({50, 20}).empty()); // not a vertex
}

// --- Impossible requests change nothing --------------------------------------------

TEST(Placement, ImpossibleRequestsGiveAMessageAndChangeNothing) {
    struct Case {
        const char* name;
        const char* key;
        std::function<void(StitchFixture&)> draw;
        std::function<TStitchOutcome(StitchFixture&)> act;
    };
    const std::vector<Case> cases{
        {"no route between unconnected lines", "StitchNoRoute",
         [](StitchFixture& f) {
             f.line({0, 0}, {10, 0});
             f.line({20, 20}, {30, 20});
             f.tool->click({0, 0}, {}, false);
         },
         [](StitchFixture& f) {
             return f.tool->prickRoute({30, 20});
         }},
        {"more holes than fit", "StitchTooManyHoles",
         [](StitchFixture& f) {
             f.tool->settings.pitchMode = TPitchMode::SetNumOfHoles;
             f.tool->settings.numOfHoles = 1000; // 50 / 999 mm apart
             f.line({0, 0}, {50, 0});
             f.tool->click({0, 0}, {}, false);
         },
         [](StitchFixture& f) {
             return f.tool->prickRoute({50, 0});
         }},
        {"no iron", "StitchNoIron",
         [](StitchFixture& f) {
             f.tool->chooseIron(nullptr, 1);
             f.circle({0, 0}, 30);
         },
         [](StitchFixture& f) { return f.tool->prickRing(f.doc()[0]); }},
        {"zero pitch", "StitchPitchTooSmall",
         [](StitchFixture& f) {
             f.tool->settings.basePitch = 0;
             f.circle({0, 0}, 30);
         },
         [](StitchFixture& f) { return f.tool->prickRing(f.doc()[0]); }},
        {"pitch not a number", "StitchPitchTooSmall",
         [](StitchFixture& f) {
             f.tool->settings.basePitch = std::nanf("");
             f.circle({0, 0}, 30);
         },
         [](StitchFixture& f) { return f.tool->prickRing(f.doc()[0]); }},
        {"route longer than the walk allows", "endlessloop",
         [](StitchFixture& f) {
             f.line({0, 0}, {6000, 0});
             f.tool->click({0, 0}, {}, false);
         },
         [](StitchFixture& f) {
             return f.tool->prickRoute({6000, 0});
         }},
    };
    for (const Case& c : cases) {
        StitchFixture f;
        f.choose("Diamond 4mm");
        c.draw(f);
        const int undo = f.s().undoCount();
        const int shapes = f.doc().count();
        const TStitchOutcome o = c.act(f);
        EXPECT_EQ(o.message.key, QLatin1String(c.key)) << c.name;
        EXPECT_FALSE(o.message.english.isEmpty()) << c.name;
        // The translation table holds the same English text.
        EXPECT_EQ(TMultiLang().findTranslation("en", o.message.key), o.message.english) << c.name;
        EXPECT_EQ(o.holesMade, 0) << c.name;
        EXPECT_TRUE(f.holes().empty()) << c.name;
        EXPECT_EQ(f.s().undoCount(), undo) << c.name;
        EXPECT_EQ(f.doc().count(), shapes) << c.name;
    }
}

TEST(Placement, AFailedRouteLeavesTheStitchInProgress) {
    StitchFixture f;
    f.choose("Diamond 4mm");
    f.line({0, 0}, {10, 0});
    TPM_Path* other = f.line({20, 20}, {30, 20});
    f.tool->click({0, 0}, {}, false);
    const int undo = f.s().undoCount();
    // Not a vertex reachable from the origin and not a candidate: nothing.
    EXPECT_EQ(f.tool->click({30, 20}, {other}, false).holesMade, 0);
    EXPECT_EQ(f.tool->FStitchingCount, 1);
    EXPECT_EQ(f.s().undoCount(), undo);
}

// --- Bounded searches and walks ----------------------------------------------------

// The largest search the options allow (100000 steps of 0.1 mm) reaches far
// below zero around a 4 mm pitch; pitches under 0.1 mm are never walked and
// the search still ends with a ring.
TEST(Placement, PitchSearchSkipsPitchesBelowTheSmallestAndEnds) {
    StitchFixture f;
    f.choose("Diamond 4mm");
    f.tool->settings.autoPitchSteps = 100000;
    f.tool->settings.autoPitchPrecision = 0.1f;
    f.tool->settings.autoPitchStopGap = 0.01f;
    const TStitchOutcome o = f.tool->prickRing(f.rectangle(100, 60));
    EXPECT_TRUE(o.message.isEmpty());
    EXPECT_GT(o.holesMade, 0);
    EXPECT_GE(o.pitch, kSmallestPitch);
}

// A circle too small for the pitch: the compass meets it nowhere, the walk
// stays put and ends at once with a single hole (not linked to itself).
TEST(Placement, WalkAroundAnOutlineSmallerThanThePitchEnds) {
    StitchFixture f;
    f.choose("Diamond 4mm");
    const TStitchOutcome o = f.tool->prickRing(f.circle({0, 0}, 1));
    EXPECT_EQ(o.holesMade, 1);
    ASSERT_EQ(f.holes().size(), 1u);
    EXPECT_EQ(f.holes()[0]->FNextStitchID, -1);
    EXPECT_EQ(f.holes()[0]->FPrevStitchID, -1);
}

// --- Helpers ---------------------------------------------------------------------------

TEST(Placement, StitchDirectionTable) {
    struct Case {
        TPointF to;
        TPointF vector;
        float rotation;
    };
    const Case cases[] = {
        {{1, 0}, {1, 0}, -90},  {{0, 1}, {0, 1}, 0}, {{0, -1}, {0, -1}, 180},
        {{-1, 0}, {-1, 0}, 90}, {{0, 0}, {0, 1}, 0}, {{1, 1}, {0.70710677f, 0.70710677f}, -45},
    };
    for (const Case& c : cases) {
        const TStitchDirection d = stitchDirection({0, 0}, c.to);
        EXPECT_NEAR(d.vector.x, c.vector.x, 1e-6) << c.to.x << "," << c.to.y;
        EXPECT_NEAR(d.vector.y, c.vector.y, 1e-6);
        EXPECT_NEAR(d.rotation, c.rotation, 1e-4);
    }
}

TEST(Placement, NearestSegmentAndHoleNear) {
    StitchFixture f;
    TPM_Path* a = f.line({0, 0}, {10, 0});
    TPM_Path* b = f.line({10, 0}, {10, 10});
    const TNearestSegment n = nearestSegment({a, b}, {10, 4});
    EXPECT_EQ(n.shape, b);
    EXPECT_EQ(n.tangent, (TPointF{0, 1}));
    EXPECT_EQ(nearestSegment({a, b}, {20, 20}).shape, nullptr);

    f.choose("Diamond 4mm", 2);
    f.tool->click({0, 0}, {}, false);
    f.tool->click({4, 0}, {}, false);
    EXPECT_NE(holeNear(f.doc(), 0, {4.5f, 0}, 1.0f), nullptr);
    EXPECT_EQ(holeNear(f.doc(), 0, {6.0f, 0}, 1.0f), nullptr);
    EXPECT_EQ(holeNear(f.doc(), 1, {4.0f, 0}, 1.0f), nullptr); // another layer
}

// --- Counting and deleting the holes on selected outlines ----------------------------

TEST(Placement, CountAndDeleteHolesOnSelectedOutlines) {
    StitchFixture f;
    f.choose("Diamond 4mm");
    TPM_Path* top = f.rectangle(100, 60);
    TPM_Path* apart = f.line({0, 200}, {50, 200});
    EXPECT_TRUE(holesOnPaths(f.doc(), {apart}).empty());
    EXPECT_EQ(numOfStitchingHolesText(0, nullptr), QStringLiteral("Number of stitching holes: 0"));

    f.tool->prickRing(top);
    top = f.doc()[0];
    int onTop = 0;
    for (const TPM_Path* h : f.holes())
        onTop += h->FCenter.y == 0.0f;
    ASSERT_GT(onTop, 20);

    top->FSelected = true;
    ASSERT_EQ(selectedOutlines(f.doc()), std::vector<TPM_Path*>{top});
    const auto onIt = holesOnPaths(f.doc(), selectedOutlines(f.doc()));
    EXPECT_EQ(int(onIt.size()), onTop);
    EXPECT_TRUE(top->FTemp_HasStichingHole);
    EXPECT_EQ(selectedHolesLabel(onTop, nullptr),
              QStringLiteral("# of selected holes:%1  ").arg(onTop));

    // A hidden layer's holes do not count.
    f.doc().SetlayerVisible(0, false);
    EXPECT_TRUE(holesOnPaths(f.doc(), {top}).empty());
    f.doc().SetlayerVisible(0, true);

    const int all = int(f.holes().size());
    const int undo = f.s().undoCount();
    EXPECT_EQ(deleteHolesOnSelectedPaths(f.s()), onTop);
    EXPECT_EQ(int(f.holes().size()), all - onTop);
    EXPECT_EQ(f.s().undoCount(), undo + 1);
    EXPECT_EQ(deleteHolesOnSelectedPaths(f.s()), 0);
    EXPECT_EQ(f.s().undoCount(), undo + 1);
    f.s().undo();
    EXPECT_EQ(int(f.holes().size()), all);
}

// Every text the placement shows is in the translation table, in English as
// the code falls back to it.
TEST(Placement, MessagesAndLabelsAreTranslated) {
    const TMultiLang ml;
    const TTranslateFn tr = [&ml](const QString& key) { return ml.getTranslation("en", key); };
    StitchFixture f;
    const TStitchOutcome noIron = f.tool->prickRing(f.circle({0, 0}, 30));
    for (const QString& key :
         {QStringLiteral("#ofAutoPricks"), QStringLiteral("AutoPitch"),
          QStringLiteral("EstimatedBestPitch"), QStringLiteral("endlessloop"),
          QStringLiteral("SelectedHoles"), QStringLiteral("numOfStitchingHoles"),
          QStringLiteral("StitchNoIron"), QStringLiteral("StitchPitchTooSmall"),
          QStringLiteral("StitchTooManyHoles"), QStringLiteral("StitchNoRoute")})
        EXPECT_TRUE(ml.hasKey(key)) << key.toStdString();
    EXPECT_EQ(noIron.message.text(tr), noIron.message.english);
    EXPECT_EQ(selectedHolesLabel(3, tr), selectedHolesLabel(3, nullptr));
    EXPECT_EQ(numOfStitchingHolesText(3, tr), numOfStitchingHolesText(3, nullptr));
    f.choose("Diamond 4mm");
    const TStitchOutcome o = f.tool->prickRing(f.doc()[0]);
    EXPECT_EQ(stitchCountLabel(o, tr), stitchCountLabel(o, nullptr));
    EXPECT_EQ(stitchPitchLabel(o, tr, lengthFormatFor(umMM)),
              stitchPitchLabel(o, nullptr, lengthFormatFor(umMM)));
}

// A one-blade iron: the first press marks the first click and one pitch on,
// every later press one hole.
TEST(Placement, PressesOfAOneBladeIron) {
    StitchFixture f;
    f.choose("Diamond 4mm", 1);
    f.line({0, 0}, {100, 0});
    f.tool->click({0, 0}, {}, false);
    EXPECT_EQ(f.tool->previewPress({4, 0}, false).holes.size(), 1u);
    EXPECT_EQ(f.tool->click({4, 0}, {}, false).holesMade, 2);
    EXPECT_EQ(f.tool->click({8, 0}, {}, false).holesMade, 1);
    EXPECT_EQ(f.tool->FStitchRealLastPos, (TPointF{8, 0}));
}

// A route over a line and a quarter circle: every hole on the route, equal
// chords, and with forced fit the last hole on the route's end.
TEST(Placement, AutoPitchRouteOverALineAndAnArc) {
    StitchFixture f;
    f.choose("Diamond 3.38mm");
    std::vector<TPM_Path*> route{f.line({0, 0}, {20, 0})};
    auto arc = f.newShape();
    arc->drawArcPath({20, 10}, {10, 10}, {20, 0}, {30, 10}, 90);
    route.push_back(f.add(std::move(arc)));
    f.tool->click({0, 0}, {}, false);
    const TStitchOutcome o = f.tool->click({30, 10}, {}, false);
    EXPECT_TRUE(o.message.isEmpty());
    const auto holes = f.holes();
    ASSERT_EQ(int(holes.size()), o.holesMade);
    // 20 + 15.71 mm at about 3.38 mm: eleven pitches, twelve holes.
    EXPECT_EQ(o.holesMade, 12);
    EXPECT_EQ(holes.back()->FCenter, (TPointF{30, 10}));
    const double chord = calcDistance(holes[0]->FCenter, holes[1]->FCenter);
    for (size_t i = 0; i < holes.size(); ++i) {
        EXPECT_LT(distanceToShapes(route, holes[i]->FCenter), 0.01) << i;
        if (i + 2 < holes.size()) {
            EXPECT_NEAR(calcDistance(holes[i]->FCenter, holes[i + 1]->FCenter), chord, 1e-3) << i;
        }
    }
    EXPECT_LT(std::fabs(calcDistance(holes[10]->FCenter, holes[11]->FCenter) - chord), chord / 2);
    EXPECT_EQ(threadFrom(f.doc(), holes.front()).size(), holes.size());
}
