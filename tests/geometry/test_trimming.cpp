// Trimming: removing the stretch of a shape between the cut points around a
// click, through the document session.

#include "SessionFixture.h"
#include "ShapeMakers.h"
#include "canvas/tools/TrimTool.h"
#include "commands/CornerCommands.h"
#include "geometry/Intersections.h"
#include "geometry/PathMeasure.h"
#include "model/ShapeList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

using fixtures::expectPoint;
using fixtures::fingerprint;
using fixtures::SessionFixture;

namespace {

// Nearest distance from p to the shape's outline.
double distanceToOutline(const TPM_Path& shape, TPointF p) {
    // Starts at infinity, so a shape with no intervals reports an infinite distance.
    double best = std::numeric_limits<double>::infinity();
    for (const TInterval& i : getIntervals(shape)) {
        const TPointF a = intervalStart(i), b = intervalEnd(i);
        const double len2 = dot(b - a, b - a);
        // Clamping t to [0, 1] measures to the segment, not its infinite line; a zero-length
        // segment measures to its start.
        const double t = len2 > 0 ? std::clamp(dot(p - a, b - a) / len2, 0.0, 1.0) : 0.0;
        best = std::min(best, (p - lerp(a, b, t)).length());
    }
    return best;
}

// Angle in degrees from the +x axis, turning toward +y.
TPointF onCircle(TPointF c, float r, double deg) {
    return {float(c.x + r * std::cos(degToRad(deg))), float(c.y + r * std::sin(degToRad(deg)))};
}

// Runs one trim and checks what every trim must keep: one undo step that
// brings the document back, the shape gone, the pieces in its place.
struct TTrimRun {
    // Starts as an error until trimShapeAt fills it.
    TGeomResult<std::vector<TPM_Path*>> result{TGeomError::NoShapes};
    // Session fingerprint before the trim, compared after a failure and again after undo.
    std::string before;
    int steps = 0;
};

TTrimRun trimAndCheck(SessionFixture& f, TPM_Path* shape, TPointF click) {
    TTrimRun run;
    run.before = fingerprint(f.s());
    run.steps = f.s().undoCount();
    // Taken before the trim: piece k must land at the shape's old index plus k, with an id above
    // every earlier one.
    const int index = f.doc().indexOf(shape);
    const int lastId = f.s().lastId();
    run.result = trimShapeAt(f.s(), shape, click);
    // A refused trim must leave both the document and the undo stack as they were.
    if (!run.result.ok()) {
        EXPECT_EQ(fingerprint(f.s()), run.before);
        EXPECT_EQ(f.s().undoCount(), run.steps);
        return run;
    }
    // A trim, however many pieces it leaves, is exactly one undo step.
    EXPECT_EQ(f.s().undoCount(), run.steps + 1);
    for (size_t k = 0; k < run.result->size(); ++k) {
        TPM_Path* piece = (*run.result)[k];
        EXPECT_EQ(f.doc().indexOf(piece), index + int(k));
        EXPECT_GT(piece->FID, lastId);
    }
    return run;
}

// One undo must bring back the fingerprint taken before the trim.
void expectUndoRestores(SessionFixture& f, const TTrimRun& run) {
    f.s().undo();
    EXPECT_EQ(fingerprint(f.s()), run.before);
}

} // namespace

// --- lines -------------------------------------------------------------------------

struct LineTrimCase {
    const char* name;
    std::vector<float> crossings; // x of upright lines crossing y = 0
    float clickX;
    std::vector<std::pair<float, float>> pieces; // x ranges kept
};

// Names the case in test output.
void PrintTo(const LineTrimCase& c, std::ostream* os) {
    *os << c.name;
}

// Parameterised over the table below; each case builds its own session.
class LineTrim : public ::testing::TestWithParam<LineTrimCase> {};

TEST_P(LineTrim, RemovesTheStretchAroundTheClick) {
    const LineTrimCase& c = GetParam();
    SessionFixture f;
    // Visible layer 1 holds the line, so the pieces can be checked to stay on it.
    f.doc().addLayer(1, QStringLiteral("cut"), true);
    auto styled = shapes::line({0, 0}, {30, 0});
    styled->FPalletIndex = 7;
    styled->FColor = 0xFF123456u;
    styled->FThickness = 0.6f;
    styled->FDash = TStrokeDash::DashDot;
    styled->FGroupID = 4;
    TPM_Path* line = f.add(std::move(styled), 1);
    for (float x : c.crossings)
        f.line({x, -5}, {x, 5});

    // The click is 0.02 mm above y = 0, near enough to count at its foot on the line.
    const TTrimRun run = trimAndCheck(f, line, {c.clickX, 0.02f});
    ASSERT_TRUE(run.result.ok()) << geomErrorText(run.result.error());
    ASSERT_EQ(run.result->size(), c.pieces.size());
    for (size_t k = 0; k < c.pieces.size(); ++k) {
        const TPM_Path* p = (*run.result)[k];
        EXPECT_TRUE(p->isLine());
        expectPoint(p->FStartPt, {c.pieces[k].first, 0});
        expectPoint(p->FEndPt, {c.pieces[k].second, 0});
        // The pieces copy the line's style, layer and group.
        EXPECT_EQ(p->FPalletIndex, 7);
        EXPECT_EQ(p->FColor, 0xFF123456u);
        EXPECT_FLOAT_EQ(p->FThickness, 0.6f);
        EXPECT_EQ(p->FDash, TStrokeDash::DashDot);
        EXPECT_EQ(p->FLayerID, 1);
        EXPECT_EQ(p->FGroupID, 4);
    }
    expectUndoRestores(f, run);
}

// Each case is named after its name field. With no crossing the whole line goes and no piece is
// left. A crossing at 0.1 leaves a rest of 0.1 at the start, which is dropped, while 0.12 is kept.
// A crossing at x = 30 sits on the line's end, so nothing is kept past it.
INSTANTIATE_TEST_SUITE_P(
    Table, LineTrim,
    ::testing::Values(LineTrimCase{"BetweenTwoCrossings", {10, 20}, 15, {{0, 10}, {20, 30}}},
                      LineTrimCase{"BeforeTheFirst", {10, 20}, 5, {{10, 30}}},
                      LineTrimCase{"AfterTheLast", {10, 20}, 25, {{0, 20}}},
                      LineTrimCase{"NothingCrosses", {}, 12, {}},
                      // A rest of 0.1 mm or less at an end is no piece.
                      LineTrimCase{"RestOfPointOneAtStart", {0.1f, 20}, 10, {{20, 30}}},
                      LineTrimCase{"RestJustLonger", {0.12f, 20}, 10, {{0, 0.12f}, {20, 30}}},
                      LineTrimCase{"RestOfPointOneAtEnd", {10, 29.9f}, 20, {{0, 10}}},
                      LineTrimCase{"CrossingAtTheEnd", {10, 30}, 15, {{0, 10}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LineTrimSides, CutsPickedByDistanceToTheStart) {
    // Three crossings; the nearest on each side of the click wins.
    SessionFixture f;
    // The start is (30, 0), so distances to the start run opposite to x.
    TPM_Path* line = f.line({30, 0}, {0, 0}); // drawn right to left
    for (float x : {5.0f, 12.0f, 18.0f, 25.0f})
        f.line({x, -5}, {x, 5});
    const TTrimRun run = trimAndCheck(f, line, {14, 0});
    ASSERT_TRUE(run.result.ok());
    ASSERT_EQ(run.result->size(), 2u);
    // The click is 16 from the start, and the crossings at x 25, 18, 12 and 5 are 5, 12, 18 and 25
    // from it. The nearest on each side are 12 (x = 18) and 18 (x = 12), so 30..18 and 12..0
    // remain, in start-to-end order.
    expectPoint((*run.result)[0]->FStartPt, {30, 0});
    expectPoint((*run.result)[0]->FEndPt, {18, 0});
    expectPoint((*run.result)[1]->FStartPt, {12, 0});
    expectPoint((*run.result)[1]->FEndPt, {0, 0});
    expectUndoRestores(f, run);
}

TEST(LineTrimSides, ClickBesideTheLineCountsAtItsFoot) {
    // 2 mm beside the line, just before the crossing at x = 10: the click is
    // farther from the start than the crossing, its foot is not.
    SessionFixture f;
    TPM_Path* line = f.line({0, 0}, {30, 0});
    f.line({10, -5}, {10, 5});
    f.line({20, -5}, {20, 5});
    // The click is sqrt(9.8² + 2²) ≈ 10.002 from the start, past the crossing at 10, but its foot
    // is at x = 9.8. So the stretch from the start to 10 goes and only 10..30 stays.
    const TTrimRun run = trimAndCheck(f, line, {9.8f, 2});
    ASSERT_TRUE(run.result.ok());
    ASSERT_EQ(run.result->size(), 1u);
    expectPoint((*run.result)[0]->FStartPt, {10, 0});
    expectPoint((*run.result)[0]->FEndPt, {30, 0});
}

// --- arcs ------------------------------------------------------------------------

struct ArcTrimCase {
    const char* name;
    double sweep;                  // of the arc about (0, 0), radius 10, from 0 degrees
    std::vector<double> crossings; // angles of radial lines crossing the arc
    double clickDeg;
    std::vector<std::pair<double, double>> pieces; // kept (from, to) angles
};

// Names the case in test output.
void PrintTo(const ArcTrimCase& c, std::ostream* os) {
    *os << c.name;
}

// Parameterised over the arc table below; each case builds its own session.
class ArcTrim : public ::testing::TestWithParam<ArcTrimCase> {};

TEST_P(ArcTrim, KeepsTheOuterArcs) {
    const ArcTrimCase& c = GetParam();
    SessionFixture f;
    TPM_Path* arc = f.add(shapes::arc({0, 0}, 10, 0, c.sweep));
    for (double a : c.crossings)
        f.line(onCircle({0, 0}, 5, a), onCircle({0, 0}, 15, a));
    // The click lies exactly on the arc at clickDeg.
    const TTrimRun run = trimAndCheck(f, arc, onCircle({0, 0}, 10, c.clickDeg));
    ASSERT_TRUE(run.result.ok()) << geomErrorText(run.result.error());
    ASSERT_EQ(run.result->size(), c.pieces.size());
    for (size_t k = 0; k < c.pieces.size(); ++k) {
        const TPM_Path* p = (*run.result)[k];
        EXPECT_TRUE(p->isArc());
        expectPoint(p->FCenter, {0, 0});
        EXPECT_FLOAT_EQ(p->FWidth, 10.0f);
        EXPECT_FLOAT_EQ(p->FHeight, 10.0f);
        expectPoint(p->FStartPt, onCircle({0, 0}, 10, c.pieces[k].first), 0.01f);
        expectPoint(p->FEndPt, onCircle({0, 0}, 10, c.pieces[k].second), 0.01f);
        // The sweep of each piece is to minus from, so it is negative for the NegativeSweep case.
        EXPECT_NEAR(p->FSweepAngle, c.pieces[k].second - c.pieces[k].first, 0.05);
    }
    expectUndoRestores(f, run);
}

// Every arc has radius 10 about the origin and starts at 0 degrees. NegativeSweep mirrors
// BetweenTwoCrossings. Wide sweeps 300 degrees, more than half a turn, and the click at 200 lies
// between the crossings at 100 and 250.
INSTANTIATE_TEST_SUITE_P(
    Table, ArcTrim,
    ::testing::Values(ArcTrimCase{"BetweenTwoCrossings", 180, {60, 120}, 90, {{0, 60}, {120, 180}}},
                      ArcTrimCase{"FromTheStart", 180, {90}, 45, {{90, 180}}},
                      ArcTrimCase{"ToTheEnd", 180, {90}, 135, {{0, 90}}},
                      ArcTrimCase{"NothingCrosses", 180, {}, 30, {}},
                      // 2 degrees of radius 10 is 0.35 mm: not longer than 0.4.
                      ArcTrimCase{"ShortRestAtStart", 180, {2, 120}, 60, {{120, 180}}},
                      ArcTrimCase{"RestJustLonger", 180, {3, 120}, 60, {{0, 3}, {120, 180}}},
                      ArcTrimCase{
                          "NegativeSweep", -180, {-60, -120}, -90, {{0, -60}, {-120, -180}}},
                      ArcTrimCase{"Wide", 300, {100, 250}, 200, {{0, 100}, {250, 300}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ArcTrimElliptical, PiecesStayOnTheEllipse) {
    // Radii 20 and 10: the upright line x = 5 crosses the arc where the
    // ellipse's parameter is acos(5 / 20).
    SessionFixture f;
    auto shape = std::make_unique<TPM_Path>();
    // Centre, radii 20 and 10, start (20, 0), end (-20, 0) and a sweep of 180 degrees.
    shape->drawArcPath({0, 0}, {20, 10}, {20, 0}, {-20, 0}, 180);
    TPM_Path* arc = f.add(std::move(shape));
    f.line({5, -5}, {5, 20});
    // The click is the ellipse point at parameter 120: 20·cos 120 = -10 and 10·sin 120 ≈ 8.66.
    // That lies past the crossing at parameter about 75.5, so the stretch from 75.5 to 180 goes.
    const TTrimRun run = trimAndCheck(f, arc, {-10, 10 * std::sqrt(0.75f)});
    ASSERT_TRUE(run.result.ok());
    ASSERT_EQ(run.result->size(), 1u);
    const TPM_Path* piece = run.result->front();
    const double t = radToDeg(std::acos(0.25));
    expectPoint(piece->FStartPt, {20, 0});
    expectPoint(piece->FEndPt, {5, float(10 * std::sin(degToRad(t)))}, 0.01f);
    // The sweep equals the parameter angle t, about 75.5 degrees, and not the polar angle of the
    // end point (5, about 9.68), which is near 62.7.
    EXPECT_NEAR(piece->FSweepAngle, t, 0.05);
    EXPECT_FLOAT_EQ(piece->FWidth, 20.0f);
    EXPECT_FLOAT_EQ(piece->FHeight, 10.0f);
    expectUndoRestores(f, run);
}

// --- circles -------------------------------------------------------------------------

TEST(CircleTrim, DropsTheArcWithTheClick) {
    struct Case {
        TPointF lineStart, lineEnd;
        double clickDeg;
        double keptFrom, keptSweep; // the kept arc, degrees
    };
    // A line across the centre cuts the circle in two halves; the one
    // clicked goes. The outline starts at the left; the search runs across.
    const Case cases[] = {
        {{-20, 0}, {20, 0}, -90, 0, 180},   // click at the top: the bottom half stays
        {{-20, 0}, {20, 0}, 90, 180, 180},  // click at the bottom: the top half stays
        {{0, -20}, {0, 20}, 180, -90, 180}, // click at the left, on the seam
        {{0, -20}, {0, 20}, 0, 90, 180},
    };
    // Each case gets a fresh session, so the four trims do not see one another.
    for (const Case& c : cases) {
        SessionFixture f;
        TPM_Path* circle = f.add(shapes::circle({0, 0}, 20));
        f.line(c.lineStart, c.lineEnd);
        // Clicks at radius 10, the FWidth that the kept arc is expected to keep.
        const TTrimRun run = trimAndCheck(f, circle, onCircle({0, 0}, 10, c.clickDeg));
        ASSERT_TRUE(run.result.ok()) << geomErrorText(run.result.error());
        ASSERT_EQ(run.result->size(), 1u);
        const TPM_Path* arc = run.result->front();
        EXPECT_TRUE(arc->isArc());
        expectPoint(arc->FCenter, {0, 0});
        EXPECT_FLOAT_EQ(arc->FWidth, 10.0f);
        // For example, with the line along y = 0 and the click at -90, the kept arc starts at 0
        // degrees and sweeps 180 through 90.
        expectPoint(arc->FStartPt, onCircle({0, 0}, 10, c.keptFrom), 0.01f);
        EXPECT_NEAR(arc->FSweepAngle, c.keptSweep, 0.05);
        // The kept arc runs through the side opposite the click.
        EXPECT_LT(distanceToOutline(*arc, onCircle({0, 0}, 10, c.clickDeg + 180)), 0.05);
        EXPECT_GT(distanceToOutline(*arc, onCircle({0, 0}, 10, c.clickDeg)), 5.0);
        expectUndoRestores(f, run);
    }
}

TEST(CircleTrim, FewerThanTwoCutPointsRemoveTheCircle) {
    // No crossing; one crossing (the line from the centre also meets the
    // circle's centre field, which is no cut point).
    for (bool withLine : {false, true}) {
        SessionFixture f;
        TPM_Path* circle = f.add(shapes::circle({0, 0}, 20));
        if (withLine)
            f.line({0, 0}, {0, -20});
        // The click at (10, 0) is on the outline; the upright line's only crossing is at (0, -10).
        const TTrimRun run = trimAndCheck(f, circle, {10, 0});
        ASSERT_TRUE(run.result.ok());
        // No pieces and the circle gone, yet trimAndCheck still expects one undo step, and undo
        // brings the circle back.
        EXPECT_TRUE(run.result->empty());
        EXPECT_EQ(f.doc().indexOf(circle), -1);
        expectUndoRestores(f, run);
    }
}

TEST(CircleTrim, UnsupportedShapesShowTheirMessage) {
    SessionFixture f;
    TPM_Path* oval = f.add(shapes::ellipse({0, 0}, 30, 20));
    auto newDot = std::make_unique<TPM_Path>();
    newDot->drawDotPath({50, 50}, 1);
    TPM_Path* dot = f.add(std::move(newDot));
    TPM_Path* outline = f.add(shapes::outline("M0,0 L10,0 L10,10 Z"));
    // Width and height equal after rounding to 0.01: a circle.
    TPM_Path* circle = f.add(shapes::ellipse({100, 0}, 20.004f, 20.0f));

    // An oval 30 by 20 is refused as not circular and gets a message key of its own.
    TTrimRun run = trimAndCheck(f, oval, {15, 0});
    EXPECT_EQ(run.result.error(), TGeomError::NotCircular);
    EXPECT_EQ(trimToolMessage(run.result.error()).key, "OvalTrimmingNotSupported");
    EXPECT_FALSE(trimToolMessage(run.result.error()).english.isEmpty());
    for (TPM_Path* s : {dot, outline}) {
        // Dot and outline are clicked at their start points and refused by shape type;
        // trimAndCheck confirms that nothing changed.
        run = trimAndCheck(f, s, s->FStartPt);
        EXPECT_EQ(run.result.error(), TGeomError::WrongShapeType);
        EXPECT_EQ(trimToolMessage(run.result.error()).key, "TrimmingNotSupported");
        EXPECT_EQ(trimToolMessage(run.result.error()).english,
                  "Trimming is only available for line, Bezier curve, arc or circle in this "
                  "version.");
    }
    // Counted as a circle with no crossings, this trim succeeds.
    run = trimAndCheck(f, circle, {110, 0});
    EXPECT_TRUE(run.result.ok());
}

// --- Bezier curves ----------------------------------------------------------------------

TEST(BezierTrim, KeepsTheOuterPiecesOfTheCurve) {
    // The control points' x values are evenly spaced, so the curve has x = 30t and y = 60t(1 - t),
    // symmetric about x = 15.
    const TPointF p0{0, 0}, p1{10, 20}, p2{20, 20}, p3{30, 0};
    struct Case {
        std::vector<float> crossings;
        TPointF click;
        int pieces;
        bool keepsStart, keepsEnd;
    };
    // The clicks are curve points: (15, 15) is t = 1/2, (20, 40/3) is t = 2/3 and (5, 25/3) is t =
    // 1/6. The crossings at x = 10 and 20 are t = 1/3 and 2/3. So a click after the only crossing
    // keeps the start, and a click before it keeps the end.
    const Case cases[] = {
        {{10, 20}, {15, 15}, 2, true, true},
        {{10}, {20, 40.0f / 3}, 1, true, false},
        {{20}, {5, 25.0f / 3}, 1, false, true},
        {{}, {15, 15}, 0, false, false},
    };
    for (const Case& c : cases) {
        SessionFixture f;
        TPM_Path* curve = f.add(shapes::bezier(p0, p1, p2, p3));
        // A separate copy of the curve, to measure the pieces against once the shape in the
        // document is gone.
        auto original = shapes::bezier(p0, p1, p2, p3);
        for (float x : c.crossings)
            f.line({x, -5}, {x, 30});
        const TTrimRun run = trimAndCheck(f, curve, c.click);
        ASSERT_TRUE(run.result.ok());
        ASSERT_EQ(int(run.result->size()), c.pieces);
        size_t k = 0;
        // A kept start piece comes first in the result and a kept end piece last.
        if (c.keepsStart) {
            const TPM_Path* first = (*run.result)[k++];
            EXPECT_TRUE(first->isBezier());
            EXPECT_EQ(first->FStartPt, p0);
            EXPECT_NEAR(first->FEndPt.x, c.crossings.front(), 0.1);
        }
        if (c.keepsEnd) {
            const TPM_Path* last = (*run.result)[k++];
            EXPECT_EQ(last->FEndPt, p3);
            EXPECT_NEAR(last->FStartPt.x, c.crossings.back(), 0.1);
        }
        // The pieces follow the original curve.
        for (const TPM_Path* piece : *run.result) {
            // Points inside each piece, not only its ends, must lie within 0.05 of the original
            // outline.
            for (double t : {0.25, 0.5, 0.75}) {
                const TPointF q = bezierPoint(piece->FStartPt, piece->FBezierCp1, piece->FBezierCp2,
                                              piece->FEndPt, t);
                EXPECT_LT(distanceToOutline(*original, q), 0.05);
            }
        }
        expectUndoRestores(f, run);
    }
}

// --- the click and the document -------------------------------------------------------

TEST(TrimClick, TopmostShapeOnAVisibleLayer) {
    SessionFixture f;
    // Layer 1 is hidden, so the line placed on it must never be picked.
    f.doc().addLayer(1, QStringLiteral("hidden"), false);
    TPM_Path* lower = f.line({0, 0}, {30, 0});
    TPM_Path* upper = f.line({0, 0.2f}, {30, 0.2f});
    TPM_Path* hidden = f.line({0, 0.1f}, {30, 0.1f}, 1);
    // At y = 0.1 both visible lines are 0.1 away, and the one added later wins; the hidden line,
    // at distance 0, is skipped.
    EXPECT_EQ(shapeUnderPoint(f.doc(), {15, 0.1f}, 0.5f), upper); // equally near: the later
    EXPECT_EQ(shapeUnderPoint(f.doc(), {15, 0.02f}, 0.5f), lower);
    // 3 away from every line, beyond the 0.5 tolerance.
    EXPECT_EQ(shapeUnderPoint(f.doc(), {15, 3}, 0.5f), nullptr);
    // A NaN tolerance picks no shape.
    EXPECT_EQ(shapeUnderPoint(f.doc(), {15, 0.1f}, std::numeric_limits<float>::quiet_NaN()),
              nullptr);

    const std::string before = fingerprint(f.s());
    // A click on nothing is refused and leaves the session unchanged.
    EXPECT_EQ(trimAt(f.s(), {15, 3}, 0.5f).error(), TGeomError::NothingUnderPoint);
    EXPECT_EQ(fingerprint(f.s()), before);
    // The click is nearest the upper line; with nothing crossing it, the whole line is removed
    // while the other two stay.
    TGeomResult<std::vector<TPM_Path*>> r = trimAt(f.s(), {15, 0.19f}, 0.5f);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(f.doc().indexOf(upper), -1);
    EXPECT_NE(f.doc().indexOf(lower), -1);
    EXPECT_NE(f.doc().indexOf(hidden), -1);
}

TEST(TrimClick, MandalaMemberLeavesItsSet) {
    SessionFixture f;
    auto member = shapes::line({0, 0}, {30, 0});
    member->FMandalaID = 7;
    member->FNumMandalaSections = 2;
    TPM_Path* a = f.add(std::move(member));
    auto other = shapes::line({0, 0}, {-30, 0});
    other->FMandalaID = 7;
    other->FNumMandalaSections = 2;
    TPM_Path* b = f.add(std::move(other));
    f.line({10, -5}, {10, 5});
    int added = 0;
    // The callback counts each piece and adds it through the edit scope on the piece's own layer.
    const auto addPiece = [&](TDocumentSession::TEditScope& scope, TPM_PathPtr piece) {
        ++added;
        const int layer = piece->FLayerID;
        return scope.add(std::move(piece), layer);
    };
    // The crossing at x = 10 and the click at 20 keep only 0..10, so the callback runs once.
    TGeomResult<std::vector<TPM_Path*>> r = trimShapeAt(f.s(), a, {20, 0}, addPiece);
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r->size(), 1u);
    EXPECT_EQ(added, 1);
    // The piece is taken out of the mandala set, while the other member keeps its id.
    EXPECT_EQ(r->front()->FMandalaID, 0);
    EXPECT_EQ(b->FMandalaID, 7);
}

TEST(TrimPlan, LeavesTheDocumentAlone) {
    TShapeList doc;
    TIntersections ix;
    TPM_Path* line = doc[doc.add(shapes::line({0, 0}, {30, 0}, 1), 0)];
    TPM_Path* cross = doc[doc.add(shapes::line({10, -5}, {10, 5}, 2), 0)];
    ix.recalcAllIntersections(doc);
    // The click at 20 lies between the crossing at 10 and the line's end at 30, so that stretch is
    // planned for removal and one piece is planned.
    TGeomResult<TTrimPlan> plan = planTrim(ix, *line, {20, 0});
    ASSERT_TRUE(plan.ok());
    expectPoint(plan->cutA, {10, 0});
    expectPoint(plan->cutB, {30, 0});
    EXPECT_EQ(plan->pieces.size(), 1u);
    // Planning changed neither the line nor the intersection list.
    EXPECT_EQ(line->FEndPt, (TPointF{30, 0}));
    EXPECT_EQ(ix.count(), 1);
    // Degenerate shapes are refused with a reason.
    line->drawLinePath({3, 3}, {3, 3});
    EXPECT_EQ(planTrim(ix, *line, {3, 3}).error(), TGeomError::ZeroLength);
    // A click at infinity is refused before any geometry is done.
    EXPECT_EQ(planTrim(ix, *cross, {std::numeric_limits<float>::infinity(), 0}).error(),
              TGeomError::NotFinite);
    auto flat = shapes::arc({0, 0}, 0, 0, 90);
    EXPECT_EQ(planTrim(ix, *flat, {0, 0}).error(), TGeomError::ZeroRadius);
    auto point = shapes::circle({0, 0}, 0);
    EXPECT_EQ(planTrim(ix, *point, {0, 0}).error(), TGeomError::ZeroRadius);
}
