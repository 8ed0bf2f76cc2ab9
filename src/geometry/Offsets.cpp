/*
 * Builds parallel copies of lines, arcs, ellipses and Bezier curves, and the four-line boundary
 * rectangle around a set of shapes. Each "By" function checks the shape's type and finiteness and
 * then draws a fresh path at a signed distance. The "Towards" functions pick the sign from the
 * mouse position: arcs, ellipses and most Beziers go through their "By" function, while lines and
 * axis-aligned Beziers are built directly. offsetShapeTowards dispatches on the shape type, and
 * makeOffsetShapes runs it over a list, styling each result and taking ids from the caller's
 * counter. boundaryBoxOf gathers points that makeBoundaryLines grows by the margin and turns into
 * lines, and makeDocumentBoundary chooses which shapes to pass.
 */
#include "geometry/Offsets.h"

#include "geometry/PathOperations.h"
#include "model/ShapeList.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

bool isFinitePt(TPointF p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// The point p shifted dist times along dir, computed in double and narrowed to float; dist is a
// true distance only when dir is a unit vector, e.g. p (1, 2), dir (0, 1), dist 3 gives (1, 5).
TPointF moved(TPointF p, TPointF dir, double dist) {
    return {float(p.x + dir.x * dist), float(p.y + dir.y * dist)};
}

// Differences below this count as no direction at all.
constexpr double kNoDirection = 1e-6;

double lengthOf(TPointF v) {
    return std::hypot(double(v.x), double(v.y));
}

// The first of the candidate directions that has a length.
std::optional<TPointF> firstDirection(std::initializer_list<TPointF> candidates) {
    for (TPointF v : candidates) {
        // The list order is the priority: a later candidate is used only when every earlier one is
        // shorter than kNoDirection.
        if (lengthOf(v) > kNoDirection)
            return v;
    }
    return std::nullopt;
}

// Where the line through a with direction u meets the line through b with
// direction v; none when they are parallel.
std::optional<TPointF> meetingPoint(TPointF a, TPointF u, TPointF b, TPointF v) {
    // The parallel test is relative to |u| |v|, so scaling either direction does not change
    // whether the lines count as parallel; s is the step along u from a to the meeting point.
    const double denom = cross(u, v);
    if (std::fabs(denom) <= 1e-9 * lengthOf(u) * lengthOf(v))
        return std::nullopt;
    const TPointF ab = b - a;
    const double s = (double(ab.x) * v.y - double(ab.y) * v.x) / denom;
    const TPointF p{float(a.x + u.x * s), float(a.y + u.y * s)};
    // A tiny but non-zero denominator can push the point beyond float range, and this check
    // reports that case as no meeting.
    if (!isFinitePt(p))
        return std::nullopt;
    return p;
}

TGeomResult<TPM_PathPtr> newLine(TPointF s, TPointF e) {
    auto p = std::make_unique<TPM_Path>();
    p->drawLinePath(s, e);
    return p;
}

TGeomResult<TPM_PathPtr> newBezier(TPointF p0, TPointF c1, TPointF c2, TPointF p3) {
    auto p = std::make_unique<TPM_Path>();
    p->drawBezierPath(p0, c1, c2, p3);
    return p;
}

// Distance from p to the nearest segment of the shape's outline.
double distanceToOutline(const TPM_Path& shape, TPointF p) {
    // A path with no points leaves infinity, so it never counts as nearer than another outline.
    double best = std::numeric_limits<double>::infinity();
    TPointF cur;
    for (const TPathPoint& q : shape.FData.points) {
        // A MoveTo counts as a point on its own, so a subpath that is a single point still has a
        // distance.
        if (q.kind == TPathKind::MoveTo) {
            best = std::min(best, double(calcDistance(q.pt, p)));
        } else if (q.kind != TPathKind::Close) {
            const double vx = double(q.pt.x) - cur.x, vy = double(q.pt.y) - cur.y;
            const double wx = double(p.x) - cur.x, wy = double(p.y) - cur.y;
            const double len2 = vx * vx + vy * vy;
            // t is the projection of p onto the segment, clamped to its ends; e.g. segment
            // (0,0)-(10,0) and p (15,3) give t 1.5, clamped to 1, and a distance of hypot(5, 3) ≈
            // 5.83. A zero-length segment uses its start.
            const double t = len2 > 0 ? std::clamp((wx * vx + wy * vy) / len2, 0.0, 1.0) : 0.0;
            best = std::min(best, std::hypot(wx - t * vx, wy - t * vy));
        }
        cur = q.pt;
    }
    return best;
}

} // namespace

// Direction (3, 4) has length 5 and gives (0.8, -0.6); a zero direction gives (0, 0), which makes
// moved() return its point unchanged.
TPointF unitNormalOf(TPointF direction) {
    const double len = lengthOf(direction);
    if (len == 0.0)
        return {0.0f, 0.0f};
    return {float(direction.y / len), float(-direction.x / len)};
}

// ---------------------------------------------------------------------------
// Lines

TGeomResult<TPM_PathPtr> offsetLineBy(const TPM_Path& line, float dist) {
    if (!line.isLine())
        return TGeomError::WrongShapeType;
    if (!isFinitePt(line.FStartPt) || !isFinitePt(line.FEndPt) || !std::isfinite(dist))
        return TGeomError::NotFinite;
    // Rejecting coincident ends first keeps unitNormalOf from being handed a zero direction.
    if (isSamePoint(line.FStartPt, line.FEndPt))
        return TGeomError::ZeroLength;
    // E.g. (0,0)-(10,0) with dist 2 has normal (0, -1) and gives the line (0,-2)-(10,-2).
    const TPointF n = unitNormalOf(line.FEndPt - line.FStartPt);
    return newLine(moved(line.FStartPt, n, dist), moved(line.FEndPt, n, dist));
}

TGeomResult<TPM_PathPtr> offsetLineTowards(const TPM_Path& line, float d, TPointF mouse) {
    if (!line.isLine())
        return TGeomError::WrongShapeType;
    const TPointF s = line.FStartPt, e = line.FEndPt;
    if (!isFinitePt(s) || !isFinitePt(e) || !isFinitePt(mouse) || !std::isfinite(d))
        return TGeomError::NotFinite;
    // Rounding to 0.01 makes nearly axis-aligned lines move straight along y or x, so both ends
    // keep the same coordinate instead of drifting.
    const bool vertical = round2(s.x) == round2(e.x);
    const bool horizontal = round2(s.y) == round2(e.y);
    if (vertical && horizontal)
        return TGeomError::ZeroLength;
    if (horizontal) {
        // With y pointing down, a mouse on or below the line moves it down by d; a mouse exactly
        // level with it also goes down.
        const float dy = s.y <= mouse.y ? d : -d;
        return newLine({s.x, s.y + dy}, {e.x, e.y + dy});
    }
    if (vertical) {
        // A mouse exactly level in x moves the line right.
        const float dx = mouse.x >= s.x ? d : -d;
        return newLine({s.x + dx, s.y}, {e.x + dx, e.y});
    }
    const TPointF n = unitNormalOf(e - s);
    // Each end takes whichever of p + d n and p - d n is nearer the mouse, +d on a tie; both ends
    // choose the same side because n is perpendicular to e - s, so n·(mouse - s) equals n·(mouse -
    // e) up to rounding.
    auto towards = [&](TPointF p) {
        const TPointF plus = moved(p, n, d);
        const TPointF minus = moved(p, n, -d);
        return calcDistance(minus, mouse) < calcDistance(plus, mouse) ? minus : plus;
    };
    return newLine(towards(s), towards(e));
}

// ---------------------------------------------------------------------------
// Arcs

TGeomResult<TPM_PathPtr> offsetArcBy(const TPM_Path& arc, float dist) {
    if (const TGeomError e = checkArcShape(arc); e != TGeomError::None)
        return e;
    if (!std::isfinite(dist))
        return TGeomError::NotFinite;
    if (arc.FSweepAngle == 0.0f)
        return TGeomError::ZeroSweep;
    // Both radii change by dist, so a negative dist shrinks them; e.g. radii (5, 3) with dist -3
    // give (2, 0), rejected next. The negated test also rejects NaN.
    const TPointF radius{arc.FWidth + dist, arc.FHeight + dist};
    if (!(radius.x > 0.0f) || !(radius.y > 0.0f))
        return TGeomError::RadiusNotPositive;
    // Each end moves radially from the centre, so on a circle it lands on the new radius.
    const TPointF s = moved(arc.FStartPt, unitVectorOf(arc.FCenter, arc.FStartPt), dist);
    const TPointF e = moved(arc.FEndPt, unitVectorOf(arc.FCenter, arc.FEndPt), dist);
    auto p = std::make_unique<TPM_Path>();
    p->drawArcPath(arc.FCenter, radius, s, e, arc.FSweepAngle);
    return TGeomResult<TPM_PathPtr>(std::move(p));
}

bool segmentFromCentreCrossesArc(const TPM_Path& arc, TPointF p) {
    if (checkArcShape(arc) != TGeomError::None || !isFinitePt(p))
        return false;
    // In the arc's own parameter (x = rx cos t, y = ry sin t, the outline's
    // construction) the segment reaches the arc when p lies on or outside the
    // ellipse and p's parameter lies within the sweep.
    const double qx = (double(p.x) - arc.FCenter.x) / arc.FWidth;
    // Dividing by the radii maps the ellipse onto the unit circle, so hypot below 1 means p is
    // strictly inside.
    const double qy = (double(p.y) - arc.FCenter.y) / arc.FHeight;
    if (std::hypot(qx, qy) < 1.0)
        return false;
    const double t = std::atan2(qy, qx);
    const double a0 = degToRad(arc.FStartAngle);
    const double sweep = degToRad(arc.FSweepAngle);
    // For a negative sweep the angle is measured the other way. E.g. start 0°, sweep 90°, p at
    // parameter 45°: rel π/4 ≤ π/2 gives true; with sweep -90°, rel is -π/4, wrapped to 7π/4,
    // which gives false.
    double rel = sweep >= 0 ? t - a0 : a0 - t;
    rel = std::fmod(rel, 2 * kPi);
    if (rel < 0)
        rel += 2 * kPi;
    // The small tolerance keeps a point exactly on the end angle inside the sweep.
    return rel <= std::fabs(sweep) + 1e-9;
}

TGeomResult<TPM_PathPtr> offsetArcTowards(const TPM_Path& arc, float d, TPointF mouse) {
    if (!isFinitePt(mouse) || !std::isfinite(d))
        return TGeomError::NotFinite;
    // Outward by d only when the mouse is beyond the arc within its sweep; a mouse inside the
    // ellipse or outside the sweep gives an inward offset.
    return offsetArcBy(arc, segmentFromCentreCrossesArc(arc, mouse) ? d : -d);
}

// ---------------------------------------------------------------------------
// Ellipses

TGeomResult<TPM_PathPtr> offsetEllipseBy(const TPM_Path& ellipse, float dist) {
    if (!ellipse.isEllipse())
        return TGeomError::WrongShapeType;
    if (!isFinitePt(ellipse.FCenter) || !std::isfinite(ellipse.FWidth) ||
        !std::isfinite(ellipse.FHeight) || !std::isfinite(dist))
        return TGeomError::NotFinite;
    if (!(ellipse.FWidth > 0.0f) || !(ellipse.FHeight > 0.0f))
        return TGeomError::ZeroRadius;
    // Width and height are full diameters, so they grow by twice the distance to keep each side
    // dist away.
    const float w = ellipse.FWidth + 2 * dist;
    const float h = ellipse.FHeight + 2 * dist;
    if (!(w > 0.0f) || !(h > 0.0f))
        return TGeomError::RadiusNotPositive;
    auto p = std::make_unique<TPM_Path>();
    p->FRotation = ellipse.FRotation;
    p->drawEllipsePath(ellipse.FCenter, w, h);
    return TGeomResult<TPM_PathPtr>(std::move(p));
}

TGeomResult<TPM_PathPtr> offsetEllipseTowards(const TPM_Path& ellipse, float d, TPointF mouse) {
    if (!isFinitePt(mouse) || !std::isfinite(d))
        return TGeomError::NotFinite;
    const float r = calcDistance(mouse, ellipse.FCenter);
    // Only half the width is compared, whatever the height; e.g. width 10 with the mouse 6 from
    // the centre gives outward, and exactly 5 gives inward.
    return offsetEllipseBy(ellipse, r > ellipse.FWidth / 2 ? d : -d);
}

// ---------------------------------------------------------------------------
// Bezier curves

TGeomResult<TPM_PathPtr> offsetBezierBy(const TPM_Path& bezier, float dist) {
    if (!bezier.isBezier())
        return TGeomError::WrongShapeType;
    const TPointF p0 = bezier.FStartPt, c1 = bezier.FBezierCp1, c2 = bezier.FBezierCp2,
                  p3 = bezier.FEndPt;
    if (!isFinitePt(p0) || !isFinitePt(c1) || !isFinitePt(c2) || !isFinitePt(p3) ||
        !std::isfinite(dist))
        return TGeomError::NotFinite;
    // The end tangents; where a control point sits on its end the curve
    // leaves towards the next distinct point.
    const auto t0 = firstDirection({c1 - p0, c2 - p0, p3 - p0});
    const auto t1 = firstDirection({p3 - c2, p3 - c1, p3 - p0});
    if (!t0 || !t1)
        return TGeomError::ZeroLength;
    const TPointF n0 = unitNormalOf(*t0);
    const TPointF n1 = unitNormalOf(*t1);
    // The new ends are exactly dist from the old ones along the end normals.
    const TPointF q0 = moved(p0, n0, dist);
    const TPointF q3 = moved(p3, n1, dist);
    // Fallback: the control point moved along its end normal.
    TPointF k1 = moved(c1, n0, dist);
    TPointF k2 = moved(c2, n1, dist);
    const TPointF mid = c2 - c1;
    // The middle leg c1→c2 is moved along its own normal; each new control point is where an end
    // leg through a moved end meets it.
    if (lengthOf(mid) > kNoDirection) {
        const TPointF midStart = moved(c1, unitNormalOf(mid), dist);
        // Rejecting far meeting points keeps nearly parallel legs from flinging a control point
        // away; e.g. dist 2 rejects any point more than 40 from the original control point,
        // keeping the fallback.
        const double maxShift = 20.0 * std::fabs(double(dist));
        auto meet = [&](TPointF legStart, TPointF legDir, TPointF original, TPointF& result) {
            // A control point on its own end has no leg direction, so its fallback stays.
            if (lengthOf(legDir) <= kNoDirection)
                return;
            const auto m = meetingPoint(legStart, legDir, midStart, mid);
            if (m && calcDistance(*m, original) <= maxShift)
                result = *m;
        };
        meet(q0, c1 - p0, c1, k1);
        meet(q3, p3 - c2, c2, k2);
    }
    return newBezier(q0, k1, k2, q3);
}

TGeomResult<TPM_PathPtr> offsetBezierTowards(const TPM_Path& bezier, float d, TPointF mouse) {
    if (!bezier.isBezier())
        return TGeomError::WrongShapeType;
    if (!isFinitePt(mouse) || !std::isfinite(d))
        return TGeomError::NotFinite;
    const TPointF p0 = bezier.FStartPt, c1 = bezier.FBezierCp1, c2 = bezier.FBezierCp2,
                  p3 = bezier.FEndPt;
    // Exact equality is used here, with no rounding as for lines.
    const bool sameX = p0.x == c1.x && p0.x == c2.x && p0.x == p3.x;
    const bool sameY = p0.y == c1.y && p0.y == c2.y && p0.y == p3.y;
    if (sameX && sameY)
        return TGeomError::ZeroLength;
    if (sameX || sameY) {
        // The general branch leaves the finiteness checks to offsetBezierBy.
        if (!isFinitePt(p0) || !isFinitePt(c1) || !isFinitePt(c2) || !isFinitePt(p3))
            return TGeomError::NotFinite;
        const TPointF shift =
            sameX ? TPointF{mouse.x > p0.x ? d : -d, 0.0f} : TPointF{0.0f, mouse.y > p0.y ? d : -d};
        return newBezier(p0 + shift, c1 + shift, c2 + shift, p3 + shift);
    }
    // Both sides are built, and an error from either one is returned before any comparison.
    auto plus = offsetBezierBy(bezier, d);
    if (!plus)
        return plus;
    auto minus = offsetBezierBy(bezier, -d);
    if (!minus)
        return minus;
    // The side is the one whose curve passes nearer to the mouse. (Comparing
    // only the two end points would pick the inner curve of an arch or a
    // quarter circle even with the mouse just outside its middle.)
    const double dPlus = distanceToOutline(*plus.value(), mouse);
    const double dMinus = distanceToOutline(*minus.value(), mouse);
    return dMinus < dPlus ? std::move(minus) : std::move(plus);
}

// ---------------------------------------------------------------------------
// The offset tool

TGeomResult<TPM_PathPtr> offsetShapeTowards(const TPM_Path& shape, float d, TPointF mouse) {
    // A shape that answered to more than one test would take the first matching branch.
    if (shape.isLine())
        return offsetLineTowards(shape, d, mouse);
    if (shape.isArc())
        return offsetArcTowards(shape, d, mouse);
    if (shape.isEllipse())
        return offsetEllipseTowards(shape, d, mouse);
    if (shape.isBezier())
        return offsetBezierTowards(shape, d, mouse);
    return TGeomError::WrongShapeType;
}

TGeomResult<std::vector<TPM_PathPtr>> makeOffsetShapes(const std::vector<TPM_Path*>& shapes,
                                                       float d, TPointF mouse,
                                                       const TLineStyle& style, int& idCounter) {
    // NaN also fails d > 0, so the order of these checks decides that NaN reports NotFinite.
    if (!std::isfinite(d) || !isFinitePt(mouse))
        return TGeomError::NotFinite;
    if (!(d > 0.0f))
        return TGeomError::InvalidDistance;
    std::vector<TPM_PathPtr> res;
    for (const TPM_Path* s : shapes) {
        // Null entries and shapes whose offset fails are skipped, and they consume no ids.
        if (s == nullptr)
            continue;
        auto r = offsetShapeTowards(*s, d, mouse);
        if (!r)
            continue;
        TPM_PathPtr p = r.take();
        style.applyTo(*p);
        // Pre-increment: a counter at 7 gives the first new shape id 8 and ends at 7 plus the
        // number of results.
        p->updateId(++idCounter);
        res.push_back(std::move(p));
    }
    return res;
}

// ---------------------------------------------------------------------------
// Boundary rectangle

TGeomResult<TRectF> boundaryBoxOf(const std::vector<TPM_Path*>& shapes) {
    // The first flag lets the box start at the first point rather than at a default rectangle.
    bool first = true;
    TRectF box;
    bool finite = true;
    auto include = [&](TPointF p) {
        // A non-finite point is still added, but it is remembered and reported only after every
        // point has been gathered.
        finite = finite && isFinitePt(p);
        if (first) {
            box = TRectF(p, p);
            first = false;
        } else {
            box.include(p);
        }
    };
    for (TPM_Path* s : shapes) {
        if (s == nullptr)
            continue;
        for (TPointF p : s->getControlPoints(false, false, false))
            include(p);
        if (s->isBezier()) {
            include(s->FBezierCp1);
            include(s->FBezierCp2);
        } else if (s->isLine()) {
            for (const TPathPoint& p : s->FData.points) {
                if (p.kind != TPathKind::Close)
                    include(p.pt);
            }
        }
    }
    // A list holding only null entries, or shapes with no points, also gives NoShapes.
    if (first)
        return TGeomError::NoShapes;
    if (!finite)
        return TGeomError::NotFinite;
    return box;
}

TGeomResult<std::vector<TPM_PathPtr>> makeBoundaryLines(const std::vector<TPM_Path*>& shapes,
                                                        float margin, const TLineStyle& style,
                                                        int& idCounter) {
    if (!std::isfinite(margin))
        return TGeomError::NotFinite;
    auto boxResult = boundaryBoxOf(shapes);
    if (!boxResult)
        return boxResult.error();
    const TRectF b = boxResult.value();
    // A negative margin shrinks the box; e.g. a box 10 wide with margin -5 collapses to zero width
    // and gives EmptyBox, as does a single point with margin 0.
    const TRectF box(b.left - margin, b.top - margin, b.right + margin, b.bottom + margin);
    if (!(box.right > box.left) || !(box.bottom > box.top))
        return TGeomError::EmptyBox;
    const TPointF tl{box.left, box.top}, tr{box.right, box.top};
    const TPointF br{box.right, box.bottom}, bl{box.left, box.bottom};
    // Each edge ends where the next one starts, so the four lines form a closed loop.
    const TPointF edges[4][2] = {{tl, tr}, {tr, br}, {br, bl}, {bl, tl}};
    std::vector<TPM_PathPtr> lines;
    for (const auto& e : edges) {
        TPM_PathPtr l = newShapeInStyle(style, idCounter);
        l->drawLinePath(e[0], e[1]);
        lines.push_back(std::move(l));
    }
    return lines;
}

TGeomResult<std::vector<TPM_PathPtr>>
makeDocumentBoundary(const TShapeList& doc, float margin, const TLineStyle& style, int& idCounter) {
    std::vector<TPM_Path*> selected, all;
    for (const TPM_PathPtr& p : doc) {
        all.push_back(p.get());
        if (p->FSelected)
            selected.push_back(p.get());
    }
    // An empty document leaves both lists empty, so boundaryBoxOf returns NoShapes.
    return makeBoundaryLines(selected.empty() ? all : selected, margin, style, idCounter);
}
