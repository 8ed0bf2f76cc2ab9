/*
 * Handles the arc tool's clicks, its rubber band and the arc geometry behind both. Clicks collect
 * in ctx.clicked. In three-point mode the second click is kept as it is, and the third click gives
 * the arc through all three points via circumcentre. In radius and semicircle modes the second
 * click is moved by fitArcEnd so that a circle of the mode's radius can join it to the start, and
 * the third click only chooses the side, through arcTowardsSide. rubberBand runs the same geometry
 * on the cursor, so the preview shows what the next click would make; wheel changes the settings
 * that arcModeRadius reads on every later event.
 */
#include "canvas/tools/ArcTool.h"

#include "canvas/tools/ToolContext.h"
#include "canvas/tools/ToolGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

// Builds the path from the start angle seen from the centre plus the sweep, so the end point
// follows from the sweep rather than from a.end.
TPathData arcPath(const TArcGeometry& a) {
    return arcPath(a.centre, a.radius, angleOfDeg(a.start - a.centre), a.sweep);
}

} // namespace

// Only Alt on its own steps a value. In radius or semicircle mode the wheel counts as used even
// when the step is refused: with radius 1 and step 2, turning down gives -1, so the radius stays 1
// and true is still returned. Three-point mode returns false.
bool TArcTool::wheel(TToolContext& ctx, int delta, TShiftState mods) {
    if (!mods.alt || mods.ctrl || mods.shift || delta == 0)
        return false;
    TToolSettings& settings = ctx.settings;
    const float sign = delta > 0 ? 1.0f : -1.0f;
    if (settings.arcMode == TArcMode::Radius) {
        const float v = settings.arcRadius + sign * settings.arcRadiusStep;
        // The radius must stay in (0, kMaxToolLength]; the semicircle ratio below has only a lower
        // bound.
        if (v > 0 && v <= kMaxToolLength)
            settings.arcRadius = v;
        return true;
    }
    if (settings.arcMode == TArcMode::Semicircle) {
        const float v = settings.arcHalfMoonRatio + sign * settings.arcHalfMoonStep;
        if (v > 0)
            settings.arcHalfMoonRatio = v;
        return true;
    }
    return false;
}

std::vector<TPM_PathPtr> TArcTool::addPoint(TToolContext& ctx, TPointF pt, const TPointerEvent&) {
    std::vector<TPM_PathPtr> out;
    std::vector<TPointF>& clicked = ctx.clicked;
    const TToolSettings& settings = ctx.settings;
    if (clicked.empty()) {
        clicked.push_back(pt);
        return out;
    }
    const TPointF start = clicked.front();
    const bool threePoints = settings.arcMode == TArcMode::ThreePoints;
    if (clicked.size() == 1) {
        if (threePoints) {
            clicked.push_back(pt);
        } else if (const auto end =
                       fitArcEnd(start, pt, arcModeRadius(settings, calcDistance(start, pt)))) {
            clicked.push_back(*end);
        }
        return out;
    }
    std::optional<TArcGeometry> a;
    if (threePoints) {
        a = arcThroughPoints(start, clicked[1], pt);
    } else {
        // The radius and the fitted end are worked out again, because Alt+wheel may have changed
        // the settings since the second click. clicked[1] is overwritten even if no arc follows.
        const float rad = arcModeRadius(settings, calcDistance(start, clicked[1]));
        if (const auto end = fitArcEnd(start, clicked[1], rad)) {
            clicked[1] = *end;
            a = arcTowardsSide(start, *end, rad, pt);
        }
    }
    if (!a)
        return out; // the third click is dropped; the user clicks again
    auto s = newToolShape(ctx.session);
    s->drawArcPath(a->centre, {a->radius, a->radius}, a->start, a->end, a->sweep);
    out.push_back(std::move(s));
    return out;
}

// Before the second click the cursor stands in for the end, and in radius modes both candidate
// arcs are drawn. After it, only the arc towards the cursor is drawn, and it is flagged for the
// centreline colour.
TToolPreview TArcTool::rubberBand(const std::vector<TPointF>& clicked, TPointF cursor, bool,
                                  const TToolSettings& s) const {
    TToolPreview pv;
    const TPointF first = clicked.front();
    if (s.arcMode == TArcMode::ThreePoints) {
        if (clicked.size() == 1) {
            pv.strokes.push_back(polyline({first, cursor}));
        } else if (const auto a = arcThroughPoints(first, clicked[1], cursor)) {
            pv.strokes.push_back(arcPath(*a));
        }
        return pv;
    }
    const TPointF endRaw = clicked.size() == 1 ? cursor : clicked[1];
    const float r = arcModeRadius(s, calcDistance(first, endRaw));
    const auto end = fitArcEnd(first, endRaw, r);
    if (!end)
        return pv;
    std::optional<TArcGeometry> chosen;
    if (clicked.size() == 1) {
        // Both arcs the next clicks can still make.
        for (const TPointF& c : arcCentres(first, *end, r)) {
            // The arc bulging away from centre c has the other centre:
            // take the side point mirrored through the chord.
            const TPointF side = midpoint(first, *end) * 2.0f - c;
            if (const auto a = arcTowardsSide(first, *end, r, side)) {
                pv.strokes.push_back(arcPath(*a));
                chosen = a;
            }
        }
    } else {
        pv.centrelineColour = true;
        chosen = arcTowardsSide(first, *end, r, cursor);
        if (chosen)
            pv.strokes.push_back(arcPath(*chosen));
    }
    // The chord length and radius labels are placed at the chord's midpoint, the second 30 further
    // along, and only when some arc was drawn.
    if (chosen) {
        const TPointF m = midpoint(first, *end);
        pv.labels.push_back(
            {m, 0.0f, QStringLiteral("Distance="), double(calcDistance(first, *end)), 0.8f});
        pv.labels.push_back({m, 30.0f, QStringLiteral("R = "), double(r), 0.8f});
    }
    return pv;
}

// ---------------------------------------------------------------------------
// Geometry

float arcModeRadius(const TToolSettings& s, float chord) {
    // The ratio is a percentage: a chord of 20 with ratio 100 gives r = 10, an exact half circle,
    // and ratio 50 gives r = 20, a flatter arc. A ratio that is not a positive finite number gives
    // 0, which fitArcEnd then rejects.
    if (s.arcMode == TArcMode::Semicircle) {
        if (!(std::isfinite(s.arcHalfMoonRatio) && s.arcHalfMoonRatio > 0))
            return 0.0f;
        return (chord / 2) / (s.arcHalfMoonRatio / 100.0f);
    }
    // An invalid radius also gives 0, so the arc is refused rather than drawn with a bad value.
    return validToolLength(s.arcRadius) ? s.arcRadius : 0.0f;
}

// Works in double to limit rounding. Example: start (0,0), end (6,0), r 5: half 3, h2 = 25 - 9 =
// 16, h 4, midpoint (3,0), normal (0,1), so the centres are (3,4) and (3,-4). A chord longer than
// 2r makes h2 negative and gives no centre.
std::vector<TPointF> arcCentres(TPointF start, TPointF end, float radius) {
    const double chord = calcDistance(start, end);
    if (!(radius > 0) || chord <= 0)
        return {};
    const double half = chord / 2;
    const double h2 = double(radius) * radius - half * half;
    if (h2 < 0)
        return {};
    const TPointF m = midpoint(start, end);
    const double h = std::sqrt(h2);
    // A nearly zero height means start and end are opposite ends of a diameter: the one centre is
    // the chord's midpoint.
    if (h < 1e-5)
        return {m};
    const TPointF u = unitVectorOf(start, end);
    const TPointF n{-u.y, u.x};
    return {m + n * float(h), m - n * float(h)};
}

std::optional<TPointF> fitArcEnd(TPointF start, TPointF end, float radius) {
    if (!(radius > 0) || !std::isfinite(radius))
        return std::nullopt;
    const float chord = calcDistance(start, end);
    if (chord <= 0)
        return std::nullopt;
    const TPointF u = unitVectorOf(start, end);
    // Example: start (0,0), click (30,0), r 10: the end is pulled back along the same direction to
    // (20,0).
    if (chord > 2 * radius)
        end = start + u * (2 * radius);
    // At exactly 2r, float rounding can leave h2 just below zero, so the end is shortened once
    // more; a second failure gives up.
    if (arcCentres(start, end, radius).empty()) {
        end = start + u * (0.9999f * 2 * radius);
        if (arcCentres(start, end, radius).empty())
            return std::nullopt;
    }
    return end;
}

std::optional<TArcGeometry> arcTowardsSide(TPointF start, TPointF end, float radius, TPointF side) {
    const std::vector<TPointF> cs = arcCentres(start, end, radius);
    if (cs.empty())
        return std::nullopt;
    TArcGeometry a;
    a.radius = radius;
    a.start = start;
    a.end = end;
    if (cs.size() == 2) {
        // The centre away from the click: the arc then bulges towards it.
        a.centre = calcDistance(cs[1], side) > calcDistance(cs[0], side) ? cs[1] : cs[0];
        // Wrapping to within 180 degrees keeps the minor arc; with the centre taken on the far
        // side from the click, that arc bulges towards the click.
        a.sweep = float(wrapDeg180(angleOfDeg(end - a.centre) - angleOfDeg(start - a.centre)));
    } else {
        // A half circle: the side decides the direction.
        a.centre = cs[0];
        const TPointF u = unitVectorOf(a.centre, start);
        // mPlus and mMinus are the midpoints of the two possible half circles. The one nearer the
        // side point sets the sign of the sweep, and a tie gives +180.
        const TPointF mPlus = a.centre + rotateUnitVector(u, 90.0) * radius;
        const TPointF mMinus = a.centre + rotateUnitVector(u, -90.0) * radius;
        a.sweep = calcDistance(mPlus, side) <= calcDistance(mMinus, side) ? 180.0f : -180.0f;
    }
    // A zero sweep (start equal to end) is refused.
    if (a.sweep == 0.0f)
        return std::nullopt;
    return a;
}

namespace {

// Takes the circumcentre as the intersection of the perpendicular bisectors. The collinearity test
// is scaled by the square of the points' spread, so it does not depend on units. Example: (0,0),
// (2,0), (0,2) give d = 8, ux = 8/8 = 1 and uy = 8/8 = 1, so the centre is (1,1).
std::optional<TPointF> circumcentre(TPointF a, TPointF b, TPointF c) {
    const double ax = a.x, ay = a.y, bx = b.x, by = b.y, cx = c.x, cy = c.y;
    const double d = 2 * (ax * (by - cy) + bx * (cy - ay) + cx * (ay - by));
    const double scale = std::max(
        {std::fabs(bx - ax), std::fabs(by - ay), std::fabs(cx - ax), std::fabs(cy - ay), 1e-9});
    if (std::fabs(d) < 1e-9 * scale * scale)
        return std::nullopt;
    const double a2 = ax * ax + ay * ay, b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
    const double ux = (a2 * (by - cy) + b2 * (cy - ay) + c2 * (ay - by)) / d;
    const double uy = (a2 * (cx - bx) + b2 * (ax - cx) + c2 * (bx - ax)) / d;
    if (!std::isfinite(ux) || !std::isfinite(uy))
        return std::nullopt;
    return TPointF{float(ux), float(uy)};
}

} // namespace

// Repeated points and collinear points give no arc.
std::optional<TArcGeometry> arcThroughPoints(TPointF start, TPointF end, TPointF third) {
    if (isSamePoint(start, end) || isSamePoint(start, third) || isSamePoint(end, third))
        return std::nullopt;
    auto c = circumcentre(start, end, third);
    if (!c)
        return std::nullopt;
    // Without this step a third point on the diameter line could leave the direction of the half
    // circle undecided; the slightly larger circle through the moved point puts the centre off the
    // chord.
    if (isSamePoint(*c, midpoint(start, end))) {
        // An exact half circle has no side to turn to: pull the third point
        // a little inside and take the circle through it.
        const float r = calcDistance(*c, start);
        third = *c + unitVectorOf(*c, third) * (0.9999f * r);
        c = circumcentre(start, end, third);
        if (!c)
            return std::nullopt;
    }
    TArcGeometry a;
    a.centre = *c;
    a.radius = calcDistance(*c, start);
    a.start = start;
    a.end = end;
    // Angles are taken from the start angle and wrapped into [0,360). If the third point comes
    // before the end in that direction, the sweep is positive; otherwise it goes the other way
    // round. Example: toEnd 90 and toThird 270 give a sweep of 90 - 360 = -270.
    const double aS = angleOfDeg(start - *c);
    const double toEnd = wrapDeg360(angleOfDeg(end - *c) - aS);
    const double toThird = wrapDeg360(angleOfDeg(third - *c) - aS);
    a.sweep = float(toThird < toEnd ? toEnd : toEnd - 360.0);
    if (a.sweep == 0.0f || !(a.radius > 0))
        return std::nullopt;
    return a;
}
