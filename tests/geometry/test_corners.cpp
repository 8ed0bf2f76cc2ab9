// Extending or trimming two lines to their crossing, and beveling corners.

#include "SessionFixture.h"
#include "ShapeMakers.h"
#include "commands/CornerCommands.h"
#include "geometry/Intersections.h"
#include "model/ShapeList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

using fixtures::expectPoint;
using fixtures::fingerprint;
using fixtures::SessionFixture;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Distance from p to the infinite line through a and b.
double distanceToLine(TPointF p, TPointF a, TPointF b) {
    return std::fabs(cross(b - a, p - a)) / (b - a).length();
}

} // namespace

// --- extend or trim ------------------------------------------------------------

struct ExtendCase {
    const char* name;
    TPointF s1, e1, s2, e2;
    TGeomError error;
    TPointF point;    // the crossing, when there is one
    TPointF ns1, ne1; // line 1 afterwards
    TPointF ns2, ne2; // line 2 afterwards
};

// Names the case in test output.
void PrintTo(const ExtendCase& c, std::ostream* os) {
    *os << c.name;
}

class ExtendOrTrim : public ::testing::TestWithParam<ExtendCase> {};

TEST_P(ExtendOrTrim, FollowsTheMeetingRules) {
    const ExtendCase& c = GetParam();
    auto l1 = shapes::line(c.s1, c.e1);
    auto l2 = shapes::line(c.s2, c.e2);
    const std::string before1 = l1->pathText(), before2 = l2->pathText();
    TGeomResult<TPointF> r = extendOrTrimLines(*l1, *l2);
    if (c.error != TGeomError::None) {
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), c.error);
        // A refused operation leaves both lines as they were.
        EXPECT_EQ(l1->pathText(), before1);
        EXPECT_EQ(l2->pathText(), before2);
        return;
    }
    ASSERT_TRUE(r.ok()) << geomErrorText(r.error());
    expectPoint(*r, c.point);
    expectPoint(l1->FStartPt, c.ns1);
    expectPoint(l1->FEndPt, c.ne1);
    expectPoint(l2->FStartPt, c.ns2);
    expectPoint(l2->FEndPt, c.ne2);
    // The outlines are rebuilt from the new ends.
    EXPECT_EQ(l1->FData.points.back().pt, l1->FEndPt);
    EXPECT_EQ(l2->FData.points.front().pt, l2->FStartPt);
    // Once they meet, a second call changes nothing.
    EXPECT_EQ(extendOrTrimLines(*l1, *l2).error(), TGeomError::AlreadyMeet);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, ExtendOrTrim, ::testing::Values(
    //         name                 line 1             line 2                 error                     crossing  line 1 after      line 2 after
    ExtendCase{"EndToEnd",          {0, 0}, {10, 0},   {10, 0}, {10, 10},     TGeomError::AlreadyMeet, {}, {}, {}, {}, {}},
    ExtendCase{"EndToEndWithin001", {0, 0}, {10, 0},   {10.004f, 0}, {10, 10}, TGeomError::AlreadyMeet, {}, {}, {}, {}, {}},
    // Crossing lines: each keeps its longer part (the nearer end moves).
    ExtendCase{"Crossing",          {-10, 0}, {20, 0}, {0, -5}, {0, 30},      TGeomError::None, {0, 0},   {0, 0}, {20, 0},  {0, 0}, {0, 30}},
    // A line ending short of another is extended to it; the other one's end
    // nearer to the crossing (the end on a tie) moves there as well.
    ExtendCase{"EndsShort",         {0, 0}, {20, 0},   {10, 5}, {10, 20},     TGeomError::None, {10, 0},  {0, 0}, {10, 0},  {10, 0}, {10, 20}},
    ExtendCase{"BothExtended",      {0, 0}, {10, 10},  {30, 0}, {20, 10},     TGeomError::None, {15, 15}, {0, 0}, {15, 15}, {30, 0}, {15, 15}},
    ExtendCase{"EndOnTheOther",     {0, 0}, {10, 0},   {10, -5}, {10, 5},     TGeomError::None, {10, 0},  {0, 0}, {10, 0},  {10, -5}, {10, 0}},
    ExtendCase{"ParallelLevel",     {0, 0}, {10, 0},   {0, 5}, {10, 5},       TGeomError::Parallel, {}, {}, {}, {}, {}},
    ExtendCase{"ParallelUpright",   {0, 0}, {0, 10},   {5, 0}, {5, 10},       TGeomError::Parallel, {}, {}, {}, {}, {}},
    ExtendCase{"ParallelSlanted",   {0, 0}, {10, 10},  {0, 5}, {10, 15},      TGeomError::Parallel, {}, {}, {}, {}, {}},
    ExtendCase{"OnOneLine",         {0, 0}, {10, 0},   {20, 0}, {30, 0},      TGeomError::Parallel, {}, {}, {}, {}, {}},
    ExtendCase{"ZeroLength",        {5, 5}, {5, 5},    {0, 0}, {0, 10},       TGeomError::ZeroLength, {}, {}, {}, {}, {}},
    ExtendCase{"NotFinite",         {0, 0}, {kNaN, 3}, {0, 0}, {0, 10},       TGeomError::NotFinite, {}, {}, {}, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(ExtendOrTrimShapes, OnlyLines) {
    auto arc = shapes::arc({0, 0}, 10, 0, 90);
    auto line = shapes::line({0, 0}, {10, 0});
    EXPECT_EQ(extendOrTrimLines(*arc, *line).error(), TGeomError::WrongShapeType);
    EXPECT_EQ(extendOrTrimLines(*line, *arc).error(), TGeomError::WrongShapeType);
}

TEST(ExtendOrTrimShapes, GeneratedPairsMeetAtTheCrossing) {
    shapes::TRandom rnd(7);
    int checked = 0;
    for (int n = 0; n < 300; ++n) {
        auto l1 = shapes::line(rnd.point(-100, 100), rnd.point(-100, 100));
        auto l2 = shapes::line(rnd.point(-100, 100), rnd.point(-100, 100));
        const TPointF s1 = l1->FStartPt, e1 = l1->FEndPt, s2 = l2->FStartPt, e2 = l2->FEndPt;
        // Nearly parallel pairs meet far away; keep to clear corners.
        if (angleBetweenDeg(e1 - s1, e2 - s2) < 10 || angleBetweenDeg(e1 - s1, e2 - s2) > 170)
            continue;
        TGeomResult<TPointF> r = extendOrTrimLines(*l1, *l2);
        ASSERT_TRUE(r.ok()) << geomErrorText(r.error());
        ++checked;
        // The crossing lies on both original lines, and each line now has an
        // end there while its other end stayed.
        EXPECT_LT(distanceToLine(*r, s1, e1), 0.01);
        EXPECT_LT(distanceToLine(*r, s2, e2), 0.01);
        for (auto [line, st, ep] : {std::tuple{l1.get(), s1, e1}, std::tuple{l2.get(), s2, e2}}) {
            const bool startMoved = isSamePoint(line->FStartPt, *r) && line->FEndPt == ep;
            const bool endMoved = isSamePoint(line->FEndPt, *r) && line->FStartPt == st;
            EXPECT_TRUE(startMoved || endMoved);
        }
    }
    EXPECT_GT(checked, 200);
}

TEST(ExtendOrTrimCommand, SelectedLinesOneUndoStep) {
    SessionFixture f;
    TPM_Path* a = f.line({0, 0}, {20, 0});
    TPM_Path* b = f.line({10, 5}, {10, 20});
    EXPECT_EQ(f.s().intersections().count(), 0);
    const std::string before = fingerprint(f.s());
    const int steps = f.s().undoCount();

    // Nothing selected: the action is not available.
    EXPECT_EQ(extendOrTrimSelectedLines(f.s()).error(), TGeomError::NotEnoughShapes);
    EXPECT_EQ(f.s().undoCount(), steps);

    a->FSelected = b->FSelected = true;
    TGeomResult<TPointF> r = extendOrTrimSelectedLines(f.s());
    ASSERT_TRUE(r.ok());
    expectPoint(*r, {10, 0});
    EXPECT_EQ(f.s().undoCount(), steps + 1);
    // The lines now meet: their intersection is in the document's list.
    ASSERT_EQ(f.s().intersections().count(), 1);
    expectPoint(f.s().intersections().at(0)->FPoint, {10, 0});

    f.s().undo();
    EXPECT_EQ(fingerprint(f.s()), before);
}

TEST(ExtendOrTrimCommand, RefusedWithoutChange) {
    SessionFixture f;
    TPM_Path* a = f.line({0, 0}, {10, 0});
    TPM_Path* b = f.line({0, 5}, {10, 5});
    TPM_Path* arc = f.add(shapes::arc({0, 0}, 10, 0, 90));
    const std::string before = fingerprint(f.s());
    const int steps = f.s().undoCount();
    EXPECT_EQ(extendOrTrimLines(f.s(), a, b).error(), TGeomError::Parallel);
    a->FSelected = arc->FSelected = true;
    EXPECT_EQ(extendOrTrimSelectedLines(f.s()).error(), TGeomError::WrongShapeType);
    EXPECT_EQ(fingerprint(f.s()), before);
    EXPECT_EQ(f.s().undoCount(), steps);
}

// --- beveling ------------------------------------------------------------------

struct BevelCase {
    const char* name;
    TPointF s1, e1, s2, e2;
    TPointF ref1, ref2; // where the lines were clicked
    float radius;
    TPointF centre;
    TPointF tangent1, tangent2;
    float sweepMagnitude;
    bool line1Removed, line2Removed;
    TPointF ns1, ne1, ns2, ne2; // kept lines afterwards
};

// Names the case in test output.
void PrintTo(const BevelCase& c, std::ostream* os) {
    *os << c.name;
}

class BevelPlan : public ::testing::TestWithParam<BevelCase> {};

TEST_P(BevelPlan, FollowsTheConstruction) {
    const BevelCase& c = GetParam();
    TShapeList doc;
    TPM_Path* l1 = doc[doc.add(shapes::line(c.s1, c.e1, 1), 0)];
    TPM_Path* l2 = doc[doc.add(shapes::line(c.s2, c.e2, 2), 0)];
    TGeomResult<TBevelPlan> plan = planBevelCorner(doc, *l1, *l2, c.ref1, c.ref2, c.radius);
    ASSERT_TRUE(plan.ok()) << geomErrorText(plan.error());
    expectPoint(plan->centre, c.centre);
    expectPoint(plan->tangent1, c.tangent1);
    expectPoint(plan->tangent2, c.tangent2);
    EXPECT_NEAR(std::fabs(plan->sweep), c.sweepMagnitude, 1e-3);
    EXPECT_EQ(plan->line1.removed, c.line1Removed);
    EXPECT_EQ(plan->line2.removed, c.line2Removed);
    if (!c.line1Removed) {
        expectPoint(plan->line1.start, c.ns1);
        expectPoint(plan->line1.end, c.ne1);
    }
    if (!c.line2Removed) {
        expectPoint(plan->line2.start, c.ns2);
        expectPoint(plan->line2.end, c.ne2);
    }
    // The plan leaves the document alone.
    EXPECT_EQ(l1->FStartPt, c.s1);
    EXPECT_EQ(l2->FEndPt, c.e2);
    EXPECT_TRUE(plan->joined.empty());
}

const float kSqrt75 = std::sqrt(75.0f);

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, BevelPlan, ::testing::Values(
    //        name                      line 1              line 2                clicked at          R  centre        tangent 1         tangent 2               sweep removed      line 1 after                line 2 after
    BevelCase{"RightAngle",             {0, 0}, {50, 0},    {0, 0}, {0, 50},      {25, 0}, {0, 25},   5, {5, 5},       {5, 0},           {0, 5},                 90, false, false, {5, 0}, {50, 0},            {0, 5}, {0, 50}},
    BevelCase{"RightAngleEndsAtCorner", {50, 0}, {0, 0},    {0, 50}, {0, 0},      {25, 0}, {0, 25},   5, {5, 5},       {5, 0},           {0, 5},                 90, false, false, {50, 0}, {5, 0},            {0, 50}, {0, 5}},
    // Lines that only meet when extended.
    BevelCase{"Extended",               {3, 0}, {50, 0},    {0, 4}, {0, 50},      {25, 0}, {0, 25},   5, {5, 5},       {5, 0},           {0, 5},                 90, false, false, {5, 0}, {50, 0},            {0, 5}, {0, 50}},
    // Crossing lines: the clicked parts choose the quadrant, the parts beyond
    // the crossing go.
    BevelCase{"CrossingLowerRight",     {-50, 0}, {50, 0},  {0, -50}, {0, 50},    {20, 0}, {0, 20},   5, {5, 5},       {5, 0},           {0, 5},                 90, false, false, {5, 0}, {50, 0},            {0, 5}, {0, 50}},
    BevelCase{"CrossingUpperLeft",      {-50, 0}, {50, 0},  {0, -50}, {0, 50},    {-20, 0}, {0, -20}, 5, {-5, -5},     {-5, 0},          {0, -5},                90, false, false, {-50, 0}, {-5, 0},          {0, -50}, {0, -5}},
    // A 60-degree corner: the centre lies on the bisector at R / sin 30 = 10
    // from the corner, the tangent points at sqrt(100 - 25) from it.
    BevelCase{"SixtyDegrees",           {0, 0}, {50, 0},    {0, 0}, {25, 43.30127f}, {25, 0}, {12, 20}, 5, {kSqrt75, 5}, {kSqrt75, 0},     {kSqrt75 / 2, 7.5f},   120, false, false, {kSqrt75, 0}, {50, 0},      {kSqrt75 / 2, 7.5f}, {25, 43.30127f}},
    // A radius larger than a line is long removes that line; a line that
    // shrinks to a point is removed too.
    BevelCase{"LineShorterThanTangent", {0, 0}, {4, 0},     {0, 0}, {0, 50},      {2, 0}, {0, 25},    5, {5, 5},       {5, 0},           {0, 5},                 90, true, false,  {}, {},                     {0, 5}, {0, 50}},
    BevelCase{"LineShrinksToAPoint",    {0, 0}, {5, 0},     {0, 0}, {0, 50},      {2, 0}, {0, 25},    5, {5, 5},       {5, 0},           {0, 5},                 90, true, false,  {}, {},                     {0, 5}, {0, 50}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(BevelPlanRefusals, DegenerateInputGivesAReason) {
    TShapeList doc;
    TPM_Path* a = doc[doc.add(shapes::line({0, 0}, {50, 0}, 1), 0)];
    TPM_Path* b = doc[doc.add(shapes::line({0, 0}, {0, 50}, 2), 0)];
    TPM_Path* parallel = doc[doc.add(shapes::line({0, 5}, {50, 5}, 3), 0)];
    TPM_Path* onLine = doc[doc.add(shapes::line({60, 0}, {80, 0}, 4), 1)];
    TPM_Path* point = doc[doc.add(shapes::line({3, 3}, {3, 3}, 5), 0)];
    TPM_Path* arc = doc[doc.add(shapes::arc({0, 0}, 5, 0, 90, 6), 0)];
    const TPointF r{1, 1};
    EXPECT_EQ(planBevelCorner(doc, *a, *b, r, r, 0.0f).error(), TGeomError::ZeroRadius);
    EXPECT_EQ(planBevelCorner(doc, *a, *b, r, r, -2.0f).error(), TGeomError::ZeroRadius);
    EXPECT_EQ(planBevelCorner(doc, *a, *b, r, r, kNaN).error(), TGeomError::NotFinite);
    EXPECT_EQ(planBevelCorner(doc, *a, *b, {kNaN, 0}, r, 5).error(), TGeomError::NotFinite);
    EXPECT_EQ(planBevelCorner(doc, *a, *parallel, r, r, 5).error(), TGeomError::NotConnected);
    // On one line (on another layer, so not joined): they touch nowhere and
    // have no crossing.
    EXPECT_EQ(planBevelCorner(doc, *a, *onLine, r, r, 5).error(), TGeomError::NotConnected);
    EXPECT_EQ(planBevelCorner(doc, *a, *point, r, r, 5).error(), TGeomError::ZeroLength);
    EXPECT_EQ(planBevelCorner(doc, *a, *arc, r, r, 5).error(), TGeomError::WrongShapeType);
    EXPECT_EQ(planBevelCorner(doc, *a, *a, r, r, 5).error(), TGeomError::NotEnoughShapes);
    b->FGroupID = 9;
    EXPECT_EQ(planBevelCorner(doc, *a, *b, r, r, 5).error(), TGeomError::GroupedShape);
    EXPECT_EQ(bevelToolMessage(TGeomError::NotConnected).key, "CantMentori");
    EXPECT_EQ(bevelToolMessage(TGeomError::NotConnected).english,
              "Can not perform corner beveling since two lines are not connected or crossed.");
}

TEST(BevelPlanJoins, ContinuationsOnTheLayerBecomeOneSide) {
    TShapeList doc;
    doc.addLayer(1, QStringLiteral("other"), true);
    TPM_Path* a = doc[doc.add(shapes::line({0, 0}, {20, 0}, 1), 0)];
    TPM_Path* b = doc[doc.add(shapes::line({0, 0}, {0, 50}, 2), 0)];
    // Same direction, and the opposite direction, end to end.
    TPM_Path* c1 = doc[doc.add(shapes::line({20, 0}, {30, 0}, 3), 0)];
    TPM_Path* c2 = doc[doc.add(shapes::line({50, 0}, {30, 0}, 4), 0)];
    // Not joined: another layer, a fold back over the line, a dimension line.
    doc.add(shapes::line({50, 0}, {70, 0}, 5), 1);
    doc.add(shapes::line({50, 0}, {40, 0}, 6), 0);
    TPM_Path* dim = doc[doc.add(shapes::line({50, 0}, {60, 0}, 7), 0)];
    dim->FIsDimensionLine = true;

    TGeomResult<TBevelPlan> plan = planBevelCorner(doc, *a, *b, {10, 0}, {0, 25}, 5);
    ASSERT_TRUE(plan.ok());
    ASSERT_EQ(plan->joined.size(), 2u);
    EXPECT_EQ(plan->joined[0], c1);
    EXPECT_EQ(plan->joined[1], c2);
    expectPoint(plan->line1.start, {5, 0});
    expectPoint(plan->line1.end, {50, 0});

    // On a hidden layer nothing is joined.
    doc.SetlayerVisible(0, false);
    plan = planBevelCorner(doc, *a, *b, {10, 0}, {0, 25}, 5);
    ASSERT_TRUE(plan.ok());
    EXPECT_TRUE(plan->joined.empty());
    expectPoint(plan->line1.end, {20, 0});
}

TEST(BevelPlanInvariants, ArcIsTangentToBothLines) {
    shapes::TRandom rnd(11);
    int checked = 0;
    for (int n = 0; n < 300; ++n) {
        const TPointF X = rnd.point(-50, 50);
        const double a1 = rnd.uniform(0, 2 * kPi);
        const double turn = rnd.uniform(degToRad(15), degToRad(165)) * (rnd.below(2) ? 1 : -1);
        const double a2 = a1 + turn;
        const float len1 = float(rnd.uniform(30, 80)), len2 = float(rnd.uniform(30, 80));
        const TPointF e1{float(X.x + len1 * std::cos(a1)), float(X.y + len1 * std::sin(a1))};
        const TPointF e2{float(X.x + len2 * std::cos(a2)), float(X.y + len2 * std::sin(a2))};
        const float R = float(rnd.uniform(0.5, 3));
        TShapeList doc;
        TPM_Path* l1 = doc[doc.add(shapes::line(X, e1, 1), 0)];
        TPM_Path* l2 = doc[doc.add(shapes::line(e2, X, 2), 0)];
        TGeomResult<TBevelPlan> plan =
            planBevelCorner(doc, *l1, *l2, bevelReferencePoint(*l1), bevelReferencePoint(*l2), R);
        ASSERT_TRUE(plan.ok()) << geomErrorText(plan.error());
        ++checked;
        const TBevelPlan& p = *plan;
        // The centre lies at R from both lines, inside the corner.
        EXPECT_NEAR(distanceToLine(p.centre, X, e1), R, 2e-3);
        EXPECT_NEAR(distanceToLine(p.centre, X, e2), R, 2e-3);
        EXPECT_GT(cosBetween(p.centre - X, e1 - X), 0.0);
        EXPECT_GT(cosBetween(p.centre - X, e2 - X), 0.0);
        // Tangent points: on the lines, at R from the centre, the radius
        // perpendicular to the line.
        EXPECT_LT(distanceToLine(p.tangent1, X, e1), 2e-3);
        EXPECT_LT(distanceToLine(p.tangent2, X, e2), 2e-3);
        EXPECT_NEAR(calcDistance(p.centre, p.tangent1), R, 2e-3);
        EXPECT_NEAR(calcDistance(p.centre, p.tangent2), R, 2e-3);
        EXPECT_NEAR(std::fabs(cosBetween(p.tangent1 - p.centre, e1 - X)), 0.0, 1e-3);
        // The arc turns by 180 degrees less the corner's angle.
        EXPECT_NEAR(std::fabs(p.sweep), 180.0 - std::fabs(radToDeg(turn)), 0.05);
        // Both lines keep their far ends and now end at the tangent points.
        ASSERT_FALSE(p.line1.removed);
        ASSERT_FALSE(p.line2.removed);
        EXPECT_EQ(p.line1.start, p.tangent1);
        EXPECT_EQ(p.line1.end, e1);
        EXPECT_EQ(p.line2.start, e2);
        EXPECT_EQ(p.line2.end, p.tangent2);
    }
    EXPECT_EQ(checked, 300);
}

TEST(BevelCommand, RightAngleCornerAndUndo) {
    SessionFixture f;
    f.s().setCurrentStyle(3, 0xFF112233u, 0.7f, TStrokeDash::Dash);
    auto first = shapes::line({0, 0}, {50, 0});
    first->FPalletIndex = 5;
    first->FColor = 0xFF445566u;
    TPM_Path* a = f.add(std::move(first));
    TPM_Path* b = f.line({0, 0}, {0, 50});
    a->FSelected = b->FSelected = true;
    const std::string before = fingerprint(f.s());
    const int steps = f.s().undoCount();

    TGeomResult<std::vector<TPM_Path*>> r = bevelSelectedLines(f.s(), {a, b}, 5.0f);
    ASSERT_TRUE(r.ok()) << geomErrorText(r.error());
    ASSERT_EQ(r->size(), 1u);
    TPM_Path* arc = r->front();
    EXPECT_TRUE(arc->isArc());
    expectPoint(arc->FCenter, {5, 5});
    EXPECT_FLOAT_EQ(arc->FWidth, 5.0f);
    EXPECT_FLOAT_EQ(arc->FHeight, 5.0f);
    expectPoint(arc->FStartPt, {5, 0});
    expectPoint(arc->FEndPt, {0, 5});
    EXPECT_NEAR(std::fabs(arc->FSweepAngle), 90.0f, 1e-3f);
    // The arc takes the first line's style, a new id, the active layer.
    EXPECT_EQ(arc->FPalletIndex, 5);
    EXPECT_EQ(arc->FColor, 0xFF445566u);
    EXPECT_EQ(arc->FID, f.s().lastId());
    EXPECT_GT(arc->FID, b->FID);
    expectPoint(a->FStartPt, {5, 0});
    expectPoint(b->FStartPt, {0, 5});
    // One undo step; the arc meets both lines end to end; nothing selected.
    EXPECT_EQ(f.s().undoCount(), steps + 1);
    EXPECT_EQ(f.s().intersections().count(), 2);
    for (const auto& p : f.doc())
        EXPECT_FALSE(p->FSelected);

    f.s().undo();
    EXPECT_EQ(fingerprint(f.s()), before);
}

TEST(BevelCommand, RefusalLeavesTheDocumentAsItWas) {
    SessionFixture f;
    TPM_Path* a = f.line({0, 0}, {50, 0});
    TPM_Path* b = f.line({0, 5}, {50, 5});
    // A continuation that would be joined if the bevel went ahead.
    f.line({50, 0}, {60, 0});
    const std::string before = fingerprint(f.s());
    const int steps = f.s().undoCount();
    TGeomResult<TBevelResult> r = bevelCorner(f.s(), a, b, 5.0f);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), TGeomError::NotConnected);
    EXPECT_EQ(fingerprint(f.s()), before);
    EXPECT_EQ(f.s().undoCount(), steps);
    // Fewer than two lines selected.
    TPM_Path* arc = f.add(shapes::arc({0, 0}, 5, 0, 90));
    EXPECT_EQ(bevelSelectedLines(f.s(), {a, arc}, 5.0f).error(), TGeomError::NotEnoughShapes);
}

TEST(BevelCommand, JoinsAndBevelAreOneUndoStep) {
    SessionFixture f;
    TPM_Path* a = f.line({0, 0}, {20, 0});
    f.line({20, 0}, {50, 0});
    TPM_Path* b = f.line({0, 0}, {0, 50});
    const std::string before = fingerprint(f.s());
    const int steps = f.s().undoCount();
    TGeomResult<TBevelResult> r = bevelCorner(f.s(), a, b, 5.0f);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(f.doc().count(), 3); // two lines and the arc
    expectPoint(a->FStartPt, {5, 0});
    expectPoint(a->FEndPt, {50, 0});
    EXPECT_EQ(f.s().undoCount(), steps + 1);
    f.s().undo();
    EXPECT_EQ(fingerprint(f.s()), before);
}

TEST(BevelCommand, ShortLineIsRemoved) {
    SessionFixture f;
    TPM_Path* a = f.line({0, 0}, {4, 0});
    TPM_Path* b = f.line({0, 0}, {0, 50});
    const std::string before = fingerprint(f.s());
    TGeomResult<TBevelResult> r = bevelCorner(f.s(), a, b, 5.0f);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r->line1, nullptr);
    EXPECT_EQ(r->line2, b);
    EXPECT_EQ(f.doc().count(), 2);
    EXPECT_EQ(f.doc().indexOf(r->arc), 1);
    f.s().undo();
    EXPECT_EQ(fingerprint(f.s()), before);
}

TEST(BevelCommand, EveryCornerOfASelectedRectangle) {
    SessionFixture f;
    // Drawn the way the rectangle tool draws: four lines end to end.
    std::vector<TPM_Path*> sel{f.line({0, 0}, {40, 0}), f.line({40, 0}, {40, 30}),
                               f.line({40, 30}, {0, 30}), f.line({0, 30}, {0, 0})};
    const std::string before = fingerprint(f.s());
    const int steps = f.s().undoCount();
    TGeomResult<std::vector<TPM_Path*>> r = bevelSelectedLines(f.s(), sel, 3.0f);
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r->size(), 4u);
    EXPECT_EQ(f.s().undoCount(), steps + 1);
    expectPoint(sel[0]->FStartPt, {3, 0});
    expectPoint(sel[0]->FEndPt, {37, 0});
    expectPoint(sel[1]->FStartPt, {40, 3});
    expectPoint(sel[1]->FEndPt, {40, 27});
    expectPoint(sel[2]->FStartPt, {37, 30});
    expectPoint(sel[2]->FEndPt, {3, 30});
    expectPoint(sel[3]->FStartPt, {0, 27});
    expectPoint(sel[3]->FEndPt, {0, 3});
    const TPointF centres[4] = {{37, 3}, {3, 3}, {37, 27}, {3, 27}};
    for (TPointF c : centres) {
        int found = 0;
        for (TPM_Path* arc : *r)
            found += isSamePoint(arc->FCenter, c) ? 1 : 0;
        EXPECT_EQ(found, 1) << c.x << "," << c.y;
    }
    // The outline is closed again: every arc meets two lines end to end.
    EXPECT_EQ(f.s().intersections().count(), 8);
    f.s().undo();
    EXPECT_EQ(fingerprint(f.s()), before);
}

TEST(BevelCommand, PairsOfManyLinesNeedACorner) {
    SessionFixture f;
    TPM_Path* a = f.line({0, 0}, {40, 0});
    TPM_Path* b = f.line({0, 10}, {40, 10}); // parallel, touches nothing
    TPM_Path* c = f.line({100, 0}, {100, 40});
    const std::string before = fingerprint(f.s());
    EXPECT_EQ(bevelSelectedLines(f.s(), {a, b, c}, 3.0f).error(), TGeomError::NotConnected);
    EXPECT_EQ(fingerprint(f.s()), before);
}
