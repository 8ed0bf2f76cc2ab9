/*
 * Turns stitching clicks and whole-outline requests into holes. planRing, planPress and planRoute
 * decide where the holes go. makePlannedHoles then adds them in one edit scope on the active
 * layer, links each to the hole before it when that hole is close enough, and moves FLastStitch
 * forward. stitchClick steps through FStitchingCount: the first click records the origin, later
 * clicks press toward candidate points or walk a route to a vertex, and the candidates are rebuilt
 * after each accepted click. stitchOutline takes the same paths from a fresh state.
 */
#include "commands/StitchCommands.h"

#include "geometry/PathMeasure.h"
#include "model/LinePalette.h"
#include "model/ShapeList.h"
#include "model/ShapeRecord.h"
#include "session/DocumentSession.h"
#include "stitching/HoleShapes.h"

#include <algorithm>

namespace {

// Makes the holes of a plan in one edit of the session and chains each to
// the hole before it (FLastStitch at first) when it is near enough; returns
// how many were made.
int makePlannedHoles(TDocumentSession& session, TStitchState& state,
                     const TStitchSettings& settings, const THolePlan& plan) {
    auto scope = session.beginEdit();
    TShapeList& doc = session.document();
    const int layer = session.activeLayer();
    TPM_Path* last = nullptr; // FLastStitch when it is still in the document
    // A negative FLastStitch means there is no earlier hole. An id that is gone, or that no longer
    // names a hole, starts a new chain.
    if (state.FLastStitch >= 0) {
        last = doc.findById(state.FLastStitch);
        if (last && !last->isHole())
            last = nullptr;
    }
    TPM_Path* first = nullptr;
    int made = 0;
    for (const TPlannedHole& planned : plan.holes) {
        auto h = std::make_unique<TPM_Path>(kPalletStitchingHole, plan.colour, 1.0f,
                                            TStrokeDash::Solid, session.nextId());
        createStichPath(*h, planned.centre, settings.reversed, 0.0f, planned.rotation, state.iron);
        TPM_Path* p = scope.add(std::move(h), layer);
        // Holes are linked only within 1.8 times the chain pitch. With a pitch of 4 the limit is
        // 7.2: a hole 7 away from the last one is chained, and one 8 away starts a new chain.
        if (last && calcDistance(last->FCenter, p->FCenter) < 1.8f * plan.chainPitch) {
            // The earlier hole may come from before this scope, so it is recorded before its next
            // link is written.
            scope.willChange(last);
            p->FPrevStitchID = last->FID;
            last->FNextStitchID = p->FID;
        }
        last = p;
        // FLastStitch advances with every hole, so the next plan or click continues from here.
        state.FLastStitch = p->FID;
        if (!first)
            first = p;
        ++made;
    }
    // Close the chain into a ring (a single hole is not linked to itself).
    if (plan.closesRing && made >= 2) {
        last->FNextStitchID = first->FID;
        // If first was already chained to a hole made before this plan, that back link is kept,
        // and only last points forward to first.
        if (first->FPrevStitchID < 0)
            first->FPrevStitchID = last->FID;
    }
    // A plan with no holes touches nothing, so no undo step is recorded.
    if (scope.touchedAnything())
        scope.commit();
    return made;
}

TStitchOutcome applied(TDocumentSession& session, TStitchState& state,
                       const TStitchSettings& settings, const THolePlan& plan) {
    // The plan's outcome is returned with holesMade set to the number of holes actually made.
    TStitchOutcome out = plan.outcome;
    out.holesMade = makePlannedHoles(session, state, settings, plan);
    return out;
}

} // namespace

TStitchOutcome prickRing(TDocumentSession& session, TStitchState& state,
                         const TStitchSettings& settings, TPM_Path* shape) {
    const THolePlan plan =
        planRing(session.document(), session.activeLayer(), shape, state.iron, settings);
    if (!plan.closesRing)
        return plan.outcome; // refused before any walk: nothing to make
    return applied(session, state, settings, plan);
}

TStitchOutcome pressIron(TDocumentSession& session, TStitchState& state,
                         const TStitchSettings& settings, TPointF target, bool shift) {
    const TPressPlan press =
        planPress(session.document(), session.activeLayer(), state, settings, target, shift);
    // A press that did not happen leaves the state untouched and reports the plan's outcome.
    if (!press.pressed)
        return press.plan.outcome;
    const TStitchOutcome out = applied(session, state, settings, press.plan);
    // FStitchRealLastPos moves only when the press made holes; the next position and the direction
    // are updated either way.
    if (!press.plan.holes.empty())
        state.FStitchRealLastPos = press.plan.holes.back().centre;
    state.FStitchNextPos = press.nextPos;
    state.FStitchLastDirection = press.direction;
    return out;
}

TStitchOutcome prickRoute(TDocumentSession& session, TStitchState& state,
                          const TStitchSettings& settings, TPointF goal) {
    const TRoutePlan route = planRoute(session.document(), session.intersections(),
                                       session.activeLayer(), state, settings, goal);
    if (!route.endsStitch)
        return route.plan.outcome;
    // A walked route ends the stitch: the count and the candidate points are reset before the
    // holes are made.
    state.FStitchingCount = 0;
    state.FStitchIntersections.clear();
    return applied(session, state, settings, route.plan);
}

TStitchOutcome stitchClick(TDocumentSession& session, TStitchState& state,
                           const TStitchSettings& settings, TPointF p,
                           const std::vector<TPM_Path*>& shapesUnderCursor, bool shift) {
    const TShapeList& doc = session.document();
    // Shape ends and intersections at the click.
    bool atJoint = false;
    // A click within 0.1 of a shape end or an intersection counts as a joint, and a joint rules
    // out the one-click ring below.
    for (const auto& s : doc)
        if (hasEndPoints(*s) &&
            (calcDistance(s->FStartPt, p) < 0.1f || calcDistance(s->FEndPt, p) < 0.1f)) {
            atJoint = true;
            break;
        }
    if (!atJoint)
        for (const auto& i : session.intersections())
            if (calcDistance(i->FPoint, p) < 0.1f) {
                atJoint = true;
                break;
            }

    // With no stitch in progress, a click on exactly one shape, away from any joint, pricks a ring
    // and leaves FStitchingCount at 0.
    if (state.FStitchingCount == 0 && !atJoint && shapesUnderCursor.size() == 1)
        return prickRing(session, state, settings, shapesUnderCursor.front());

    // isSamePoint is called with tolerance 0, so a candidate counts only when p equals it.
    const bool onCandidate =
        std::any_of(state.FStitchIntersections.begin(), state.FStitchIntersections.end(),
                    [&](TPointF c) { return isSamePoint(c, p, 0.0f); });
    bool isVertex = false;
    // The vertex test runs only during a stitch and only when p is not a candidate, so a candidate
    // click presses the iron rather than walking a route.
    if (state.FStitchingCount > 0 && !onCandidate)
        isVertex = isRouteVertex(doc, session.intersections(), state.FStitchRealOrigin, p);
    // During a stitch, a click that is neither a candidate nor a vertex does nothing and returns
    // an empty outcome.
    if (state.FStitchingCount != 0 && !onCandidate && !isVertex)
        return {};

    TStitchOutcome out;
    // The count is raised before the branch, so a first click (the count becomes 1) only records
    // the origin and the last position.
    ++state.FStitchingCount;
    if (state.FStitchingCount == 1) {
        state.FStitchRealOrigin = state.FStitchRealLastPos = p;
    } else if (isVertex) {
        out = prickRoute(session, state, settings, p);
        // A route that could not be walked leaves the stitch as it was.
        if (!out.message.isEmpty() && out.holesMade == 0 && state.FStitchingCount > 0)
            --state.FStitchingCount;
    } else {
        out = pressIron(session, state, settings, p, shift);
    }
    // The candidates are rebuilt after every accepted click, including after a route that cleared
    // them.
    state.FStitchIntersections.clear();
    updateStitchCandidates(session.document(), state, settings);
    return out;
}

TStitchOutcome stitchOutline(TDocumentSession& session, TPM_Path* shape,
                             const TPrickingIronPtr& iron, int blades,
                             const TStitchSettings& settings) {
    // As choosing the iron in the tool does: the base pitch follows it.
    TStitchSettings s = settings;
    // A null iron keeps the base pitch it was given.
    if (iron)
        s.basePitch = iron->FPitch;
    TStitchState state;
    state.iron = iron;
    // blades is raised to at least 1.
    state.blades = std::max(blades, 1);
    // An ellipse, or a shape that is part of a closed loop in the document, counts as closed.
    const bool closed =
        shape && (shape->isEllipse() || !findClosedLoop(session.document(), shape).empty());
    // Closed shapes, a null shape and shapes without end points all go to prickRing, and its plan
    // decides what can be made.
    if (closed || !shape || !hasEndPoints(*shape))
        return prickRing(session, state, s, shape);
    // Otherwise the state is set up as if a first click had landed on the shape's start, so
    // prickRoute walks from FStartPt to FEndPt.
    state.FStitchingCount = 1;
    state.FStitchRealOrigin = state.FStitchRealLastPos = shape->FStartPt;
    return prickRoute(session, state, s, shape->FEndPt);
}

int deleteHolesOnSelectedPaths(TDocumentSession& session) {
    // When no hole lies on the selected outlines, the function returns before a scope is opened.
    const std::vector<TPM_Path*> holes =
        holesOnPaths(session.document(), selectedOutlines(session.document()));
    if (holes.empty())
        return 0;
    auto scope = session.beginEdit();
    for (TPM_Path* h : holes)
        scope.remove(h);
    scope.commit();
    return int(holes.size());
}
