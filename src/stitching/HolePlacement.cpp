/*
 * Plans where stitching holes go: rings around closed loops of outlines, single presses of a
 * pricking iron, and routes along the outline network between two points; it also builds the
 * labels and previews shown for them. Each planner reads the document, checks iron and pitch, does
 * dry walks to pick a pitch, then feeds the chosen positions through a TPlanner, which drops any
 * position within half a pitch of a hole already on the layer or one planned earlier. A failure
 * leaves a message in the plan's outcome rather than throwing. None of the planners changes the
 * document; holesOnPaths only sets the temporary hole flag on the outlines it is given.
 */
#include "stitching/HolePlacement.h"

#include "app/Options.h"
#include "base/UnitLengthFormat.h"
#include "geometry/Intersections.h"
#include "geometry/PathMeasure.h"
#include "geometry/RouteNetwork.h"
#include "model/LinePalette.h"
#include "model/ShapeList.h"
#include "model/ShapeRecord.h"
#include "stitching/HoleShapes.h"
#include "stitching/StitchIndex.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// ---------------------------------------------------------------------------
// Messages

const TStitchMessage kMsgNoIron{QStringLiteral("StitchNoIron"),
                                QStringLiteral("Please choose a pricking iron first.")};
// Each message pairs a translation key with its English text; a planner that fails stores one in
// the outcome and returns at once.
const TStitchMessage kMsgBadPitch{
    QStringLiteral("StitchPitchTooSmall"),
    QStringLiteral("The pitch is too small: it must be at least 0.1 mm.")};
const TStitchMessage kMsgTooManyHoles{
    QStringLiteral("StitchTooManyHoles"),
    QStringLiteral("That many holes do not fit on this route: they would be less than 0.1 mm "
                   "apart.")};
const TStitchMessage kMsgNoRoute{
    QStringLiteral("StitchNoRoute"),
    QStringLiteral("There is no route along the outlines between these two points.")};
const TStitchMessage kMsgEndlessLoop{QStringLiteral("endlessloop"),
                                     QStringLiteral("Endless loop error")};

// Collects the holes of a plan, leaving out those within half a pitch of a
// hole of the layer or of one planned before.
struct TPlanner {
    // Not owned: add() appends to this plan's hole list.
    THolePlan& plan;
    // Starts with the layer's existing holes, and each planned hole is added too, so later
    // candidates are checked against both.
    THoleIndex holes;

    // Callers pass the pitch they plan with as the cell size.
    TPlanner(THolePlan& p, const TShapeList& doc, int layer, float cell)
        : plan(p), holes(doc, layer, cell) {}
    // True when the hole is planned.
    bool add(TPointF centre, float rotation, float nearR) {
        // A candidate closer than nearR to any known hole is dropped and not recorded.
        if (holes.near(centre, nearR))
            return false;
        plan.holes.push_back({centre, rotation});
        holes.add(centre);
        return true;
    }
};

} // namespace

// ---------------------------------------------------------------------------
// Settings and labels

void TStitchSettings::applyOptions(const TPM_Options& o) {
    // Only these five fields are set from the options; the pitch, colours and hole count keep
    // their values.
    pitchMode = o.FIsFixedPitchDefault ? TPitchMode::FixedPitch : TPitchMode::AutoPitch;
    autoPitchPrecision = o.FAutoPitchPrecision;
    autoPitchSteps = o.FAutoPitchSteps;
    autoPitchStopGap = o.FAutoPitchStopGap;
    forceFitLastPrick = o.FForceFitLastPrick;
}

QString stitchCountLabel(const TStitchOutcome& o, const TTranslateFn& tr) {
    // Presses produce neither a ring nor a route, so they get no label; the two trailing spaces
    // separate this label from the next one.
    if (!o.isRing && !o.isRoute)
        return QString();
    return translatedText(tr, QStringLiteral("#ofAutoPricks"),
                          QStringLiteral("# of Pricked Holes:")) +
           QString::number(o.holesMade) + QStringLiteral("  ");
}

QString stitchPitchLabel(const TStitchOutcome& o, const TTranslateFn& tr,
                         const TLengthFormatSettings& fmt) {
    if (!o.isRing && !o.isRoute)
        return QString();
    // pitchIsEstimate is set only for fixed-pitch routes, where the pitch shown is the one the
    // search would have started from rather than the one used.
    const QString head =
        o.pitchIsEstimate
            ? translatedText(tr, QStringLiteral("EstimatedBestPitch"),
                             QStringLiteral("Estimated best pitch: "))
            : translatedText(tr, QStringLiteral("AutoPitch"), QStringLiteral("Auto pitch: "));
    return head + formatLength(fmt, true, false, o.pitch) + QStringLiteral("  ");
}

// ---------------------------------------------------------------------------
// Shared helpers

bool isPitchUsable(float p) {
    // Rejects NaN and infinities as well as pitches below kSmallestPitch.
    return std::isfinite(p) && p >= kSmallestPitch;
}

bool hasEndPoints(const TPM_Path& s) {
    // Only these three types have start and end points; ellipses, holes and the rest never join a
    // loop or count as route ends here.
    return s.isLine() || s.isBezier() || s.isArc();
}

TNearestSegment nearestSegment(const std::vector<const TPM_Path*>& shapes, TPointF p) {
    const TOutlineSet set(shapes, 5.0f);
    const auto [s, t] = set.nearest(p);
    // A negative index means no shape was found; the result is then empty.
    if (s < 0)
        return {};
    return {shapes[size_t(s)], t};
}

const TPM_Path* holeNear(const TShapeList& doc, int layer, TPointF p, float r) {
    // A linear scan in document order: the first hole on the layer whose centre is strictly closer
    // than r wins, not the nearest.
    for (const auto& s : doc)
        if (s->isHole() && s->FLayerID == layer && calcDistance(s->FCenter, p) < r)
            return s.get();
    return nullptr;
}

// Breadth-first over end points: every point reached must hold exactly two shape ends (within
// 0.1), else the chain is open or branches and the result is empty. For a square of four lines,
// each corner holds two ends and the loop grows to four shapes; a single closed Bézier whose start
// equals its end counts twice at that point and returns just itself.
std::vector<TPM_Path*> findClosedLoop(const TShapeList& doc, TPM_Path* shape) {
    if (!shape || !hasEndPoints(*shape))
        return {};
    std::vector<TPM_Path*> loop{shape};
    std::vector<TPointF> queue{shape->FStartPt, shape->FEndPt};
    std::vector<TPM_Path*> atPoint;
    for (size_t qi = 0; qi < queue.size(); ++qi) {
        const TPointF q = queue[qi];
        atPoint.clear();
        for (const auto& s : doc) {
            if (!hasEndPoints(*s))
                continue;
            if (calcDistance(s->FStartPt, q) < 0.1f)
                atPoint.push_back(s.get());
            if (calcDistance(s->FEndPt, q) < 0.1f)
                atPoint.push_back(s.get());
        }
        if (atPoint.size() != 2)
            return {};
        for (TPM_Path* s : atPoint) {
            // Shapes already in the loop are skipped, which is what lets the walk end once it
            // comes back round.
            if (std::find(loop.begin(), loop.end(), s) != loop.end())
                continue;
            // Only the ends that are not exactly the point reached are queued, so a shape's far
            // end is visited next.
            for (TPointF e : {s->FStartPt, s->FEndPt})
                if (!isSamePoint(e, q, 0.0f))
                    queue.push_back(e);
            loop.push_back(s);
        }
    }
    return loop;
}

// ---------------------------------------------------------------------------
// Holes on selected outlines

std::vector<TPM_Path*> selectedOutlines(const TShapeList& doc) {
    std::vector<TPM_Path*> r;
    std::vector<int> sets;
    for (const auto& s : doc) {
        // Holes and dots are never outlines; unselected shapes are left out.
        if (!s->FSelected || s->isHole() || s->FShapeType == ShapeType::Dot)
            continue;
        // Of the shapes sharing one nonzero FMandalaID, only the first in document order is kept.
        if (s->FMandalaID != 0) {
            if (std::find(sets.begin(), sets.end(), s->FMandalaID) != sets.end())
                continue;
            sets.push_back(s->FMandalaID);
        }
        r.push_back(s.get());
    }
    return r;
}

std::vector<TPM_Path*> holesOnPaths(const TShapeList& doc, const std::vector<TPM_Path*>& outlines) {
    std::vector<std::vector<TInterval>> intervals;
    intervals.reserve(outlines.size());
    for (TPM_Path* o : outlines) {
        // The flag is cleared on every outline first, so afterwards it marks exactly those that
        // got a hole in this pass.
        o->FTemp_HasStichingHole = false;
        intervals.push_back(getIntervals(*o));
    }
    std::vector<TPM_Path*> found;
    for (const auto& h : doc) {
        // Holes on hidden layers are ignored; the hole's layer is not compared with the outline's.
        if (!h->isHole() || !doc.GetlayerVisible(h->FLayerID))
            continue;
        const TPointF c = h->FCenter;
        int nearest = -1;
        double nearestDist = std::numeric_limits<double>::infinity();
        for (size_t k = 0; k < outlines.size(); ++k) {
            const TPM_Path& o = *outlines[k];
            double d = std::numeric_limits<double>::infinity();
            // A hole centred exactly on an outline's end point counts as distance 0.
            if (hasEndPoints(o) &&
                (isSamePoint(c, o.FStartPt, 0.0f) || isSamePoint(c, o.FEndPt, 0.0f)))
                d = 0.0;
            for (const TInterval& i : intervals[k]) {
                const TPointF q = intervalStart(i), r = intervalEnd(i);
                const float b = calcDistance(q, r);
                if (b == 0.0f)
                    continue;
                const float qc = calcDistance(q, c), rc = calcDistance(r, c);
                // The hole must be no farther from either end than the segment is long (after
                // round2), so it lies beside the segment rather than past it: with base 10, sides
                // 3 and 8 are kept, sides 3 and 11 are skipped.
                if (round2(b) < round2(qc) || round2(b) < round2(rc))
                    continue;
                const double height = triangleHeight(b, qc, rc);
                // Only heights under 0.1 count as on the outline; otherwise d stays infinite for
                // this segment.
                if (height < 0.1)
                    d = std::min(d, height);
            }
            // The comparison is strict and starts at infinity, so an outline the hole is not on
            // can never win, and each hole is given to one outline at most.
            if (d < nearestDist) {
                nearestDist = d;
                nearest = int(k);
            }
        }
        if (nearest >= 0) {
            outlines[size_t(nearest)]->FTemp_HasStichingHole = true;
            found.push_back(h.get());
        }
    }
    return found;
}

QString selectedHolesLabel(int count, const TTranslateFn& tr) {
    return translatedText(tr, QStringLiteral("SelectedHoles"),
                          QStringLiteral("# of selected holes:")) +
           QString::number(count) + QStringLiteral("  ");
}

QString numOfStitchingHolesText(int count, const TTranslateFn& tr) {
    return translatedText(tr, QStringLiteral("numOfStitchingHoles"),
                          QStringLiteral("Number of stitching holes: ")) +
           QString::number(count);
}

// ---------------------------------------------------------------------------
// A stitch in progress

void updateStitchCandidates(const TShapeList& doc, TStitchState& st,
                            const TStitchSettings& settings) {
    // With fewer than two blades every blade is used; on the first stitch, or with reduceOneBlade,
    // one fewer: a four-blade iron gives 3, otherwise 4.
    const int n = st.blades;
    if (n < 2)
        st.FNextHoleCnt = n;
    else if (st.FStitchingCount == 1 || settings.reduceOneBlade)
        st.FNextHoleCnt = n - 1;
    else
        st.FNextHoleCnt = n;
    // Cleared before the iron check so no stale hits survive when there is no usable iron.
    st.FStitchIntersections.clear();
    if (!st.iron || !isPitchUsable(st.iron->FPitch))
        return;
    // The circle meets every outline the intersections are kept for.
    std::vector<const TPM_Path*> shapes;
    // Only outlines that can intersect, are not dimension lines and lie on visible layers give
    // candidates.
    for (const auto& s : doc)
        if (!neverIntersects(*s) && !s->FIsDimensionLine && doc.GetlayerVisible(s->FLayerID))
            shapes.push_back(s.get());
    const TOutlineSet set(std::move(shapes), st.iron->FPitch);
    std::vector<TOutlineSet::THit> hits;
    // The candidates are where a circle of one pitch around the last real position meets those
    // outlines.
    set.circleHits(st.FStitchRealLastPos, st.iron->FPitch, hits);
    for (const auto& h : hits)
        st.FStitchIntersections.push_back(h.p);
}

// ---------------------------------------------------------------------------
// Plans

THolePlan planRing(const TShapeList& doc, int layer, TPM_Path* shape, const TPrickingIronPtr& iron,
                   const TStitchSettings& settings) {
    THolePlan plan;
    TStitchOutcome& out = plan.outcome;
    // An empty plan with isRing false means the shape cannot carry a ring.
    if (!shape)
        return plan;
    std::vector<TPM_Path*> loop;
    TPointF start;
    // An ellipse is a loop by itself; its walk starts at the beginning of its first interval.
    if (shape->isEllipse()) {
        loop = {shape};
        const std::vector<TInterval> iv = getIntervals(*shape);
        if (iv.empty())
            return plan;
        start = intervalStart(iv.front());
    } else if (hasEndPoints(*shape)) {
        loop = findClosedLoop(doc, shape);
        start = shape->FStartPt;
    }
    if (loop.empty())
        return plan; // open chains, branches and other types make no ring
    // Set before the iron and pitch checks, so a ring without iron still reports its message
    // through the ring labels.
    out.isRing = true;
    if (!iron) {
        out.message = kMsgNoIron;
        return plan;
    }
    // Rings use the settings' base pitch, not the iron's.
    const float e = settings.basePitch;
    if (!isPitchUsable(e)) {
        out.message = kMsgBadPitch;
        return plan;
    }
    const TOutlineSet set(std::vector<const TPM_Path*>(loop.begin(), loop.end()), e);
    auto dry = [&](float pitch) { return walkWithCompass(set, start, pitch); };

    // A dry walk at the base pitch gives the hole count and the gap left before the first hole.
    const TRingWalk w0 = dry(e);
    if (!w0.ended) {
        out.message = kMsgEndlessLoop;
        return plan;
    }
    // The estimate: a small gap is spread over the holes there are (the
    // last position falls on the first hole); a larger one makes room for one
    // more hole, shrinking the pitch so that count holes fill count pitches.
    const int n = w0.count;
    const float c = w0.gap;
    float f = e;
    // With e = 4 and n = 10: a gap of 1 gives 4 + 1/9, about 4.111; a gap of 3 gives 4 − 1/10 =
    // 3.9. Fewer than two holes keep e.
    if (n >= 2)
        f = c < e / 2 ? e + c / float(n - 1) : e - (e - c) / float(n);
    float bestPitch = e, bestGap = c;
    // Outside AutoPitch the base pitch is used as it is.
    if (settings.pitchMode == TPitchMode::AutoPitch && f > 0) {
        auto tryPitch = [&](float pitch) {
            if (!isPitchUsable(pitch))
                return;
            const TRingWalk w = dry(pitch);
            // Only a walk that ends with a strictly smaller gap than the base walk's replaces the
            // best, so an unhelpful search keeps the base pitch.
            if (w.ended && w.gap < bestGap) {
                bestGap = w.gap;
                bestPitch = pitch;
            }
        };
        // With precision 0.01 and 3 steps the trials are f, f+0.01, f−0.01, f+0.02, f−0.02; the
        // loop stops early once the gap is below the stop gap.
        for (int i = 0; i < settings.autoPitchSteps && bestGap >= settings.autoPitchStopGap; ++i) {
            const float h = float(i) * settings.autoPitchPrecision;
            tryPitch(f + h);
            if (h > 0)
                tryPitch(f - h);
        }
    }

    plan.colour = settings.holeColor;
    plan.chainPitch = bestPitch;
    plan.closesRing = true;
    TPlanner planner(plan, doc, layer, bestPitch);
    const TRingWalk wf =
        walkWithCompass(set, start, bestPitch, [&](TPointF centre, float rotation) {
            // Dropped positions still count in wf.count, so positions can exceed the planned
            // holes.
            planner.add(centre, rotation, bestPitch / 2);
        });
    out.positions = wf.count;
    out.pitch = bestPitch;
    return plan;
}

TPressPlan planPress(const TShapeList& doc, int layer, const TStitchState& st,
                     const TStitchSettings& settings, TPointF target, bool shift) {
    TPressPlan press;
    TStitchOutcome& out = press.plan.outcome;
    if (!st.iron) {
        out.message = kMsgNoIron;
        return press;
    }
    const float p = st.iron->FPitch;
    if (!isPitchUsable(p)) {
        out.message = kMsgBadPitch;
        return press;
    }
    // Holes go from the last real position towards the target, one pitch per blade index.
    const TPointF r = st.FStitchRealLastPos;
    const TStitchDirection dir = stitchDirection(r, target);
    const auto [first, last] = pressBladeRange(st.FStitchingCount, st.blades, false, shift);
    // The overlap radius comes from the base pitch, while spacing uses the iron's own pitch.
    const float nearR = settings.basePitch / 2;
    press.plan.colour = settings.holeColor;
    press.plan.chainPitch = p;
    // The cell is kept at least kSmallestPitch.
    TPlanner planner(press.plan, doc, layer, std::max(p, kSmallestPitch));
    for (int i = 0; i <= st.FNextHoleCnt; ++i) {
        // Indexes 0 to FNextHoleCnt outside the inclusive range given by pressBladeRange are
        // skipped.
        if (i < first || i > last)
            continue;
        planner.add(r + dir.vector * (float(i) * p), dir.rotation, nearR);
    }
    press.pressed = true;
    // With pitch 4 and FNextHoleCnt 3, blades sit at 0, 4, 8 and 12 along the direction and the
    // next position is 16.
    press.nextPos = r + dir.vector * (float(st.FNextHoleCnt + 1) * p);
    press.direction = dir.vector;
    out.positions = int(press.plan.holes.size());
    out.pitch = p;
    return press;
}

TRoutePlan planRoute(const TShapeList& doc, const TIntersections& ix, int layer,
                     const TStitchState& st, const TStitchSettings& settings, TPointF goal) {
    TRoutePlan route;
    TStitchOutcome& out = route.plan.outcome;
    // Set before any check, so every route outcome gets the route labels.
    out.isRoute = true;
    const TPointF origin = st.FStitchRealOrigin;
    if (!st.iron) {
        out.message = kMsgNoIron;
        return route;
    }
    TVertexNetwork net(doc, routeIntersectionsOf(ix), onPathTest);
    const TRouteVertex* end = net.dpConnect(origin, goal) ? net.FEndVertex : nullptr;
    const std::vector<const TJointInfo*> joints =
        end ? net.routeTo(end) : std::vector<const TJointInfo*>{};
    // No connection, or a connection with no joints, gives the no-route message.
    if (joints.empty()) {
        out.message = kMsgNoRoute;
        return route;
    }
    // The route's shapes, collected from the goal back to the origin.
    std::vector<const TPM_Path*> shapes;
    // Each shape is kept once, however many joints lie on it.
    for (auto it = joints.rbegin(); it != joints.rend(); ++it)
        if (std::find(shapes.begin(), shapes.end(), (*it)->FPath) == shapes.end())
            shapes.push_back((*it)->FPath);
    const float length = net.routeLengthTo(end);
    const TPitchMode mode = settings.pitchMode;
    const int wanted = settings.numOfHoles;
    float p0 = settings.basePitch;
    if (mode == TPitchMode::SetNumOfHoles) {
        if (wanted < 2) {
            out.message = kMsgTooManyHoles;
            return route;
        }
        // Both ends carry a hole, so wanted holes fill wanted − 1 pitches: a length of 100 and 21
        // holes give 5.
        p0 = length / float(wanted - 1);
        if (!isPitchUsable(p0)) {
            out.message = kMsgTooManyHoles;
            return route;
        }
    } else if (!isPitchUsable(p0)) {
        out.message = kMsgBadPitch;
        return route;
    }

    const TOutlineSet set(shapes, p0);
    // Built once at the starting pitch and reused for every trial walk.
    const THoleIndex existing(doc, layer, p0);
    std::optional<TRouteWalk> best;
    bool sawEndless = false;
    auto judge = [&](TRouteWalk&& w) {
        sawEndless = sawEndless || w.endless;
        // Walks whose estimate is zero, negative or NaN are never kept, though an endless one is
        // still noted.
        if (!(w.estimate > 0))
            return;
        // The first kept walk always wins; then a smaller gap wins, in SetNumOfHoles only with the
        // exact count; and in any mode a walk with the wanted count beats one without.
        const bool better =
            !best || (mode != TPitchMode::SetNumOfHoles && w.gap < best->gap) ||
            (mode == TPitchMode::SetNumOfHoles && w.gap < best->gap && w.count == wanted) ||
            (w.count == wanted && best->count != wanted);
        if (better)
            best = std::move(w);
    };
    auto evaluate = [&](float p) {
        if (!isPitchUsable(p))
            return;
        TRouteWalk w0 = walkRoute(set, origin, goal, p, 0, existing);
        const bool second = w0.hadSecondCandidate;
        judge(std::move(w0));
        // A walk that reports a second candidate is tried again with that candidate, and both are
        // judged.
        if (second)
            judge(walkRoute(set, origin, goal, p, 1, existing));
    };
    evaluate(p0);
    // The search centres on the first walk's estimate, not on p0; in FixedPitch it is skipped.
    const float outEstimate = best ? best->estimate : 0.0f;
    const float stopGap = settings.autoPitchStopGap;
    if (outEstimate > 0 && mode != TPitchMode::FixedPitch) {
        for (int i = 0; i < settings.autoPitchSteps; ++i) {
            if (mode == TPitchMode::SetNumOfHoles) {
                // best is set here, since a positive outEstimate requires it.
                if (best->gap < stopGap && best->count == wanted)
                    break;
            } else if (best->gap < stopGap) {
                break;
            }
            const float h = float(i) * settings.autoPitchPrecision;
            evaluate(outEstimate + h);
            if (h > 0)
                evaluate(outEstimate - h);
        }
    }
    if (!best) {
        out.message = sawEndless ? kMsgEndlessLoop : kMsgNoRoute;
        return route;
    }

    const float est = best->estimate;
    std::vector<TPointF> positions = best->positions;
    // Only in AutoPitch with the option on: a last hole within half the estimate of the goal is
    // moved onto it.
    if (!positions.empty() && calcDistance(positions.back(), goal) < est / 2 &&
        mode == TPitchMode::AutoPitch && settings.forceFitLastPrick)
        positions.back() = goal;
    route.plan.colour = settings.routeHoleColor;
    route.plan.chainPitch = est;
    TPlanner planner(route.plan, doc, layer, est);
    for (size_t i = 0; i < positions.size(); ++i)
        planner.add(positions[i], stitchDirection(TPointF(0, 0), best->tangents[i]).rotation,
                    est / 2);
    route.endsStitch = true;
    out.positions = int(positions.size());
    out.pitchIsEstimate = mode == TPitchMode::FixedPitch;
    // In FixedPitch the reported pitch is the first walk's estimate, shown as the estimated best
    // pitch.
    out.pitch = out.pitchIsEstimate ? outEstimate : est;
    // The endless-loop message is kept even when a plan was made.
    if (sawEndless)
        out.message = kMsgEndlessLoop;
    return route;
}

bool isRouteVertex(const TShapeList& doc, const TIntersections& ix, TPointF origin, TPointF p) {
    TVertexNetwork net(doc, routeIntersectionsOf(ix), onPathTest);
    // True only when origin connects to p and p is itself a vertex of the network.
    return net.dpConnect(origin, p) && net.GetVertex(p) != nullptr;
}

// ---------------------------------------------------------------------------
// Previews

TStitchPreview previewPress(const TStitchState& st, const TStitchSettings& settings,
                            TPointF hovered, bool shift) {
    TStitchPreview pv;
    // Nothing is shown before the first stitch or without a usable iron.
    if (st.FStitchingCount == 0 || !st.iron || !isPitchUsable(st.iron->FPitch))
        return pv;
    const float p = st.iron->FPitch;
    const TPointF r = st.FStitchRealLastPos;
    const TStitchDirection dir = stitchDirection(r, hovered);
    const auto [first, last] = pressBladeRange(st.FStitchingCount, st.blades, true, shift);
    // The preview range is capped at FNextHoleCnt.
    for (int i = first; i <= std::min(last, st.FNextHoleCnt); ++i) {
        // These holes belong to the preview, not the document.
        auto h = std::make_unique<TPM_Path>(kPalletStitchingHole, settings.holeColor, 1.0f,
                                            TStrokeDash::Solid, 0);
        createStichPath(*h, r + dir.vector * (float(i) * p), settings.reversed, 0.0f, dir.rotation,
                        st.iron);
        pv.holes.push_back(std::move(h));
    }
    pv.showReach = true;
    pv.reachCentre = r;
    // With pitch 4 and FNextHoleCnt 3 the reach circle has radius 12.
    pv.reachRadius = float(st.FNextHoleCnt) * p;
    return pv;
}

std::vector<std::unique_ptr<TPM_Path>> routePreview(const TShapeList& doc, const TIntersections& ix,
                                                    const TStitchState& st, TPointF hovered) {
    std::vector<std::unique_ptr<TPM_Path>> out;
    // Nothing is shown before the first stitch.
    if (st.FStitchingCount == 0)
        return out;
    TVertexNetwork net(doc, routeIntersectionsOf(ix), onPathTest);
    // Like isRouteVertex, the hovered point must be a vertex the origin connects to.
    if (!net.dpConnect(st.FStitchRealOrigin, hovered) || !net.FEndVertex || !net.GetVertex(hovered))
        return out;
    for (const TJointInfo* j : net.routeTo(net.FEndVertex))
        if (auto piece = j->getActualPath())
            out.push_back(std::move(piece));
    return out;
}
