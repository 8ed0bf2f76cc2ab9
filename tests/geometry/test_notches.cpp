// Notches: a V cut into an outline from a tip inside the material.

#include "SessionFixture.h"
#include "ShapeMakers.h"
#include "canvas/tools/TrimTool.h"
#include "commands/CornerCommands.h"
#include "model/ShapeList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using fixtures::expectPoint;
using fixtures::fingerprint;
using fixtures::SessionFixture;

namespace {

// Quiet NaN used as an input that notchGeometry must refuse with NotFinite, whether it is the
// depth, the angle or a coordinate.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Builds a line whose colour is derived from its pallet index: pallet 9 gives 0xFF000009. The
// notch tests can then tell the outline's style apart from the session's current style.
TPM_PathPtr styledLine(TPointF a, TPointF b, int pallet) {
    auto l = shapes::line(a, b);
    l->FPalletIndex = pallet;
    l->FColor = 0xFF000000u + unsigned(pallet);
    return l;
}

} // namespace

// The tip lies depth 5 from the mouth (20,0) toward the mouse, at (20,5). The 45 degree opening
// splits into 22.5 degrees each side of the line pointing back out. The expected edge length is
// 7.5, which is 1.5 × depth.
TEST(NotchGeometry, DepthFiveAngleFortyFiveOnALevelEdge) {
    // Clicked from inside, below the edge y = 0.
    TGeomResult<TNotchGeometry> g = notchGeometry({20, 0}, {20, 10}, 5, 45);
    ASSERT_TRUE(g.ok());
    expectPoint(g->tip, {20, 5});
    // Each edge 7.5 long, slanted 22.5 degrees off the upright, one each side.
    for (TPointF e : {g->edge1, g->edge2}) {
        EXPECT_NEAR(calcDistance(g->tip, e), 7.5, 1e-4);
        EXPECT_NEAR(angleBetweenDeg(e - g->tip, {0, -1}), 22.5, 1e-3);
    }
    // Mirror images about x = 20, so the two x values sum to 40.
    EXPECT_NEAR(g->edge1.x + g->edge2.x, 40.0, 1e-4);
    EXPECT_GT(g->edge1.x, 20.0f); // +22.5 degrees turns clockwise on the screen
}

// With the mouse on the mouth there is no direction to follow. The tip still moves depth 2 along
// +x, from (3,4) to (5,4), and each edge opens 30 degrees, half of 60, around −x.
TEST(NotchGeometry, MouseOnTheMouthPointsAlongMinusX) {
    TGeomResult<TNotchGeometry> g = notchGeometry({3, 4}, {3, 4}, 2, 60);
    ASSERT_TRUE(g.ok());
    expectPoint(g->tip, {5, 4});
    EXPECT_NEAR(angleBetweenDeg(g->edge1 - g->tip, {-1, 0}), 30, 1e-3);
    EXPECT_NEAR(angleBetweenDeg(g->edge2 - g->tip, {-1, 0}), 30, 1e-3);
}

// The accepted ranges are inclusive: depth from 0.5 up, and angle from 5 to 120. A NaN or an
// infinity in any input is reported as NotFinite before any range check.
TEST(NotchGeometry, ValuesOutOfRangeAreRefused) {
    struct Case {
        TPointF mouth, mouse;
        float depth, angle;
        TGeomError error;
    };
    const Case cases[] = {
        {{0, 0}, {0, 5}, 0.5f, 45, TGeomError::None},
        {{0, 0}, {0, 5}, 0.49f, 45, TGeomError::InvalidDistance},
        {{0, 0}, {0, 5}, -3, 45, TGeomError::InvalidDistance},
        {{0, 0}, {0, 5}, 5, 5, TGeomError::None},
        {{0, 0}, {0, 5}, 5, 120, TGeomError::None},
        {{0, 0}, {0, 5}, 5, 4.9f, TGeomError::InvalidAngle},
        {{0, 0}, {0, 5}, 5, 120.1f, TGeomError::InvalidAngle},
        {{0, 0}, {0, 5}, kNaN, 45, TGeomError::NotFinite},
        {{0, 0}, {0, 5}, 5, kNaN, TGeomError::NotFinite},
        {{kNaN, 0}, {0, 5}, 5, 45, TGeomError::NotFinite},
        {{0, 0}, {0, std::numeric_limits<float>::infinity()}, 5, 45, TGeomError::NotFinite},
    };
    for (const Case& c : cases) {
        TGeomResult<TNotchGeometry> g = notchGeometry(c.mouth, c.mouse, c.depth, c.angle);
        // Printing depth and angle identifies which row failed.
        EXPECT_EQ(g.ok() ? TGeomError::None : g.error(), c.error) << c.depth << " " << c.angle;
    }
}

// The current style (pallet 2) must not reach the edges. They copy the outline's pallet 9 and
// colour, and they land on the active layer 3.
TEST(NotchTool, TwoClicksCutTheNotchIntoTheOutline) {
    SessionFixture f;
    f.s().setCurrentStyle(2, 0xFFABCDEFu, 0.4f, TStrokeDash::Dot);
    f.doc().addLayer(3, QStringLiteral("notches"), true);
    f.s().setActiveLayer(3);
    f.add(styledLine({0, 0}, {40, 0}, 9));
    TNotchTool tool;
    // No mouth has been stored yet, so there is nothing to preview.
    EXPECT_FALSE(tool.preview({20, 10}, 5, 45).has_value());
    const std::string before = fingerprint(f.s());
    const int steps = f.s().undoCount();

    EXPECT_EQ(tool.notchClick(f.s(), {20, 0}, 5, 45), TGeomError::None);
    ASSERT_TRUE(tool.mouth().has_value());
    // The first click stores the mouth only: the document and the undo stack stay as they were.
    EXPECT_EQ(fingerprint(f.s()), before); // the first click only remembers
    EXPECT_EQ(f.s().undoCount(), steps);
    const std::optional<TNotchGeometry> pv = tool.preview({20, 10}, 5, 45);
    ASSERT_TRUE(pv.has_value());
    expectPoint(pv->tip, {20, 5});

    std::vector<TPM_Path*> made;
    // The second click clears the mouth and adds both edges as a single undo step.
    EXPECT_EQ(tool.notchClick(f.s(), {20, 10}, 5, 45, &made), TGeomError::None);
    EXPECT_FALSE(tool.mouth().has_value());
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(f.s().undoCount(), steps + 1);
    // Each edge runs from the tip to the outline: 5 tan 22.5 to each side.
    const float half = 5.0f * std::tan(float(degToRad(22.5)));
    std::vector<float> ends;
    for (TPM_Path* l : made) {
        EXPECT_TRUE(l->isLine());
        expectPoint(l->FStartPt, {20, 5});
        EXPECT_NEAR(l->FEndPt.y, 0.0f, 1e-3f);
        ends.push_back(l->FEndPt.x);
        // The outline's style, the active layer.
        EXPECT_EQ(l->FPalletIndex, 9);
        EXPECT_EQ(l->FColor, 0xFF000009u);
        EXPECT_EQ(l->FLayerID, 3);
    }
    std::sort(ends.begin(), ends.end());
    EXPECT_NEAR(ends[0], 20 - half, 1e-3);
    EXPECT_NEAR(ends[1], 20 + half, 1e-3);
    // Both edges meet the outline, and each other at the tip.
    EXPECT_EQ(f.s().intersections().count(), 3);

    f.s().undo();
    EXPECT_EQ(fingerprint(f.s()), before);
}

// At 120 degrees the half angle is 60, so an edge of 6 (1.5 × 4) reaches back only 6·cos 60 = 3,
// short of depth 4. At 45 degrees it would reach 6·cos 22.5 ≈ 5.54 and cross the edge, but a
// free-form outline yields no crossing. In both cases the length stays 6.
TEST(NotchTool, EdgesThatMeetNoOutlineKeepTheirLength) {
    // A wide notch on a straight edge: the edges reach back 0.75 d only and
    // never come out of the material. A free-form outline takes part in no
    // intersections at all.
    struct Case {
        bool freeForm;
        float angle;
    };
    for (const Case c : {Case{false, 120}, Case{true, 45}}) {
        SessionFixture f;
        TPM_PathPtr edge =
            c.freeForm ? shapes::outline("M0,0 L40,0 ") : shapes::line({0, 0}, {40, 0});
        edge->FPalletIndex = 12;
        f.add(std::move(edge));
        TNotchTool tool;
        ASSERT_EQ(tool.notchClick(f.s(), {20, 0}, 4, c.angle), TGeomError::None);
        std::vector<TPM_Path*> made;
        ASSERT_EQ(tool.notchClick(f.s(), {20, 10}, 4, c.angle, &made), TGeomError::None);
        ASSERT_EQ(made.size(), 2u);
        for (TPM_Path* l : made) {
            EXPECT_NEAR(calcDistance(l->FStartPt, l->FEndPt), 6.0f, 1e-4f);
            EXPECT_EQ(l->FPalletIndex, 12);
        }
    }
}

TEST(NotchTool, FirstClickMustLieOnAnOutline) {
    SessionFixture f;
    f.line({0, 0}, {40, 0});
    TNotchTool tool;
    // One unit off the line finds no shape at all. The point 0.4 off is accepted further down.
    EXPECT_EQ(tool.notchClick(f.s(), {20, 1}, 5, 45), TGeomError::NothingUnderPoint);
    EXPECT_FALSE(tool.mouth().has_value());
    // Near the end but beyond it: not on the outline.
    EXPECT_EQ(tool.notchClick(f.s(), {40.3f, 0}, 5, 45), TGeomError::NotOnOutline);
    EXPECT_FALSE(tool.mouth().has_value());
    EXPECT_EQ(tool.notchClick(f.s(), {20, 0.4f}, 5, 45), TGeomError::None);
    EXPECT_TRUE(tool.mouth().has_value());
    // cancel drops a stored mouth without touching the document.
    tool.cancel();
    EXPECT_FALSE(tool.mouth().has_value());
}

TEST(NotchTool, RefusedSecondClickChangesNothing) {
    SessionFixture f;
    f.line({0, 0}, {40, 0});
    TNotchTool tool;
    ASSERT_EQ(tool.notchClick(f.s(), {20, 0}, 5, 45), TGeomError::None);
    const std::string before = fingerprint(f.s());
    const int steps = f.s().undoCount();
    // Depth 0.2 is below the 0.5 minimum. The refusal still clears the mouth, so the next click
    // starts over.
    EXPECT_EQ(tool.notchClick(f.s(), {20, 10}, 0.2f, 45), TGeomError::InvalidDistance);
    EXPECT_FALSE(tool.mouth().has_value());
    EXPECT_EQ(fingerprint(f.s()), before);
    EXPECT_EQ(f.s().undoCount(), steps);
}

TEST(NotchTool, GeneratedNotchesEndOnTheEdge) {
    // A fixed seed keeps the 60 random cases repeatable.
    shapes::TRandom rnd(5);
    for (int n = 0; n < 60; ++n) {
        SessionFixture f;
        const TPointF a = rnd.point(-50, 50);
        const double dirAngle = rnd.uniform(0, 2 * kPi);
        const TPointF dir{float(std::cos(dirAngle)), float(std::sin(dirAngle))};
        const TPointF b = a + dir * 80.0f;
        f.line(a, b);
        // Keeping the mouth within the middle 30–70 % of the 80-long line keeps the notch away
        // from the line's ends.
        const TPointF mouth = lerp(a, b, rnd.uniform(0.3, 0.7));
        // The mouse falls 3 to 20 units off the line, on a randomly chosen side.
        const TPointF side = perpendicularOf(dir, rnd.below(2) == 0) * float(rnd.uniform(3, 20));
        const float depth = float(rnd.uniform(0.5, 8));
        // The angle stays at or below 90, so the half angle is at most 45. An edge of 1.5·d then
        // reaches back at least 1.5·d·cos 45 ≈ 1.06·d, past the line, and is always trimmed to it.
        const float angle = float(rnd.uniform(5, 90));
        TNotchTool tool;
        ASSERT_EQ(tool.notchClick(f.s(), mouth, depth, angle), TGeomError::None);
        std::vector<TPM_Path*> made;
        ASSERT_EQ(tool.notchClick(f.s(), mouth + side, depth, angle, &made), TGeomError::None);
        ASSERT_EQ(made.size(), 2u);
        // The tip lies depth into the material; both edges end on the edge
        // line, at equal distances from the tip.
        const TPointF tip = made[0]->FStartPt;
        EXPECT_NEAR(calcDistance(tip, mouth), depth, 1e-3);
        EXPECT_NEAR(calcDistance(made[0]->FStartPt, made[0]->FEndPt),
                    calcDistance(made[1]->FStartPt, made[1]->FEndPt), 2e-3);
        for (TPM_Path* l : made)
            EXPECT_LT(std::fabs(cross(b - a, l->FEndPt - a)) / (b - a).length(), 2e-3);
    }
}
