/*
 * Geometry of the drawing tools and their rubber bands. Functions here take clicked points, the
 * cursor and the tool-box settings and return constrained points, arc and ellipse geometry, or
 * paths. Most of them keep no state and do not touch the document. Apart from the angle helpers,
 * the exceptions are newToolShape, which builds a shape from the session's current pen, and the
 * two box commands, which resize selected shapes inside one edit scope. toolPreview ties the
 * helpers together for each tool: it turns the clicks so far and the cursor into strokes, labels
 * and dots, which the overlay builder then converts for the renderer.
 */
#include "canvas/DrawingTools.h"

#include "canvas/Snapping.h"
#include "geometry/PathMeasure.h"
#include "session/DocumentSession.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Rejects NaN, infinity, zero, negative values and anything above kMaxToolLength. A box holding
// such a value therefore constrains nothing.
bool validLength(float v) {
    return std::isfinite(v) && v > 0 && v <= kMaxToolLength;
}

// The path starts at the point at startDeg; the sign of sweepDeg sets the direction.
TPathData arcPath(TPointF centre, float r, double startDeg, double sweepDeg) {
    TPathData d;
    const double a0 = degToRad(startDeg);
    d.moveTo(ellipsePoint(centre, r, r, a0));
    appendArcCurves(d, centre, r, r, a0, degToRad(sweepDeg));
    return d;
}

TPathData arcPath(const TArcGeometry& a) {
    // The start angle comes from the start point's direction as seen from the centre.
    return arcPath(a.centre, a.radius, angleOfDeg(a.start - a.centre), a.sweep);
}

TPathData polyline(std::initializer_list<TPointF> pts, bool close = false) {
    // The first point opens the path and the rest join it with lines; an empty list gives an empty
    // path.
    TPathData d;
    bool first = true;
    for (const TPointF& p : pts) {
        if (first)
            d.moveTo(p);
        else
            d.lineTo(p);
        first = false;
    }
    if (close)
        d.closePath();
    return d;
}

TPointF midpoint(TPointF a, TPointF b) {
    return (a + b) / 2.0f;
}

} // namespace

double angleOfDeg(TPointF v) {
    return radToDeg(vectorAngleRad(v));
}

double wrapDeg360(double a) {
    // fmod keeps the sign of its argument, so -30 wraps to 330 and 720 to 0.
    a = std::fmod(a, 360.0);
    return a < 0 ? a + 360.0 : a;
}

double wrapDeg180(double a) {
    // The result lies in (-180, 180]: 270 becomes -90, and 180 stays 180.
    a = wrapDeg360(a);
    return a > 180.0 ? a - 360.0 : a;
}

// ---------------------------------------------------------------------------
// Line

std::vector<TPointF> referenceDirections(const std::vector<TPM_Path*>& lines, TPointF start) {
    // Collects unit directions leading from start along every line that touches it. A line ending
    // at start gives one direction, towards its far end. A line passing through start gives both
    // directions. Lines that are not lines, and null entries, are skipped.
    std::vector<TPointF> res;
    for (const TPM_Path* p : lines) {
        if (!p || !p->isLine())
            continue;
        const bool atStart = isSamePoint(p->FStartPt, start);
        const bool atEnd = isSamePoint(p->FEndPt, start);
        if (atStart && atEnd)
            continue; // a line of no length points nowhere
        if (atStart) {
            res.push_back(unitVectorOf(start, p->FEndPt));
        } else if (atEnd) {
            res.push_back(unitVectorOf(start, p->FStartPt));
        } else {
            // Passing through the start (a point lies on a line within 0.1 mm).
            const auto d = distanceToSegment(start, p->FStartPt, p->FEndPt);
            // The distance may be absent; such a line gives no direction.
            if (d && *d < 0.1f) {
                res.push_back(unitVectorOf(start, p->FEndPt));
                res.push_back(unitVectorOf(start, p->FStartPt));
            }
        }
    }
    return res;
}

std::optional<TLineEnd> constrainedLineEnd(TPointF start, TPointF cursor, bool shift,
                                           const TToolSettings& s,
                                           const std::vector<TPointF>& referenceDirs) {
    TLineEnd res;
    TPointF target = cursor;
    // Shift, or the horizontal-or-vertical mode, keeps the larger of the two offsets. A tie goes
    // horizontal. For start (0,0) and cursor (3,5) the target is (0,5).
    if (shift || s.lineAngleMode == TLineAngleMode::HorizontalOrVertical) {
        if (std::fabs(cursor.y - start.y) > std::fabs(cursor.x - start.x))
            target = {start.x, cursor.y};
        else
            target = {cursor.x, start.y};
        res.direction = unitVectorOf(start, target);
    } else if (s.lineAngleActive() && !referenceDirs.empty()) {
        // Each reference direction is turned both ways by the box angle. The direction whose point
        // one unit from start lies nearest the cursor wins, and its reference is recorded for the
        // angle arc.
        float best = std::numeric_limits<float>::infinity();
        for (const TPointF& ref : referenceDirs) {
            for (double sign : {1.0, -1.0}) {
                const TPointF dir = rotateUnitVector(ref, sign * s.lineAngle);
                const float d = calcDistance(start + dir, cursor);
                if (d < best) {
                    best = d;
                    res.direction = dir;
                    res.referenceDirection = ref;
                }
            }
        }
    } else {
        res.direction = unitVectorOf(start, target);
    }
    // The direction is zero when the target equals start, for example a cursor exactly on the
    // start.
    if (res.direction == TPointF(0, 0))
        return std::nullopt;
    // In angle mode without a length box, the cursor's distance is kept: a cursor 10 mm away gives
    // an end 10 mm along the chosen direction.
    const float length = s.lineLengthActive() ? s.lineLength : calcDistance(start, target);
    // Without a length or angle the end is the (snapped) target itself, not
    // a recomputation of it that could miss a snapped point by a rounding.
    res.end =
        s.lineLengthActive() || res.referenceDirection ? start + res.direction * length : target;
    // !(length > 0) also catches a NaN length.
    if (!(length > 0) || isSamePoint(res.end, start))
        return std::nullopt;
    return res;
}

// ---------------------------------------------------------------------------
// Rectangle

TPointF constrainedRectCorner(TPointF first, TPointF cursor, const TToolSettings& s) {
    TPointF c = cursor;
    // The box sizes are added to the first click, so a fixed rectangle always extends towards +x
    // and +y. First (10,10) with width 20 puts the corner's x at 30, wherever the cursor is.
    if (s.rectWidthChecked && validLength(s.rectWidth))
        c.x = first.x + s.rectWidth;
    if (s.rectHeightChecked && validLength(s.rectHeight))
        c.y = first.y + s.rectHeight;
    return c;
}

std::vector<std::pair<TPointF, TPointF>> rectangleEdges(TPointF a, TPointF b) {
    // A rectangle flatter than 0.0001 mm gives the single edge a–b instead of four edges, two of
    // them of no length.
    if (std::fabs(a.x - b.x) < 0.0001f || std::fabs(a.y - b.y) < 0.0001f)
        return {{a, b}};
    return {{{a.x, a.y}, {b.x, a.y}},
            {{b.x, a.y}, {b.x, b.y}},
            {{b.x, b.y}, {a.x, b.y}},
            {{a.x, b.y}, {a.x, a.y}}};
}

// ---------------------------------------------------------------------------
// Ellipse

bool TEllipseSpec::isCircle() const {
    // Radii within 0.01 mm count as a circle.
    return std::fabs(rx - ry) < 0.01f;
}

TEllipseSpec ellipseFromClicks(TPointF centre, TPointF corner, bool shift, const TToolSettings& s) {
    // The diameter box overrides the cursor. The corner is placed half the diameter and half the
    // height from the centre, and a missing height falls back to the diameter. Diameter 20 alone
    // gives rx = ry = 10.
    if (s.ellipseDiameterChecked && validLength(s.ellipseDiameter)) {
        const float h = s.ellipseHeightChecked && validLength(s.ellipseHeight) ? s.ellipseHeight
                                                                               : s.ellipseDiameter;
        corner = centre + TPointF(s.ellipseDiameter / 2, h / 2);
    }
    TEllipseSpec e{centre, std::fabs(corner.x - centre.x), std::fabs(corner.y - centre.y)};
    // Shift comes after the box sizes and makes a circle of the larger radius.
    if (shift)
        e.rx = e.ry = std::max(e.rx, e.ry);
    return e;
}

std::vector<std::array<TPointF, 4>> ellipseQuarterCurves(const TEllipseSpec& e) {
    // The standard arm length for a quarter: 4/3 tan(90 deg / 4).
    const double k = 4.0 / 3.0 * std::tan(kPi / 8.0);
    // 4/3·tan(π/8) is about 0.5523. tangent(t) is the derivative of at(t), so k times it gives the
    // arm length for a quarter.
    const double cx = e.centre.x, cy = e.centre.y, rx = e.rx, ry = e.ry;
    auto at = [&](double t) {
        return TPointF{float(cx + rx * std::cos(t)), float(cy + ry * std::sin(t))};
    };
    auto tangent = [&](double t) {
        return TPointF{float(-rx * std::sin(t)), float(ry * std::cos(t))};
    };
    std::vector<std::array<TPointF, 4>> res;
    for (int q = 0; q < 4; ++q) {
        // From the bottom (90 degrees) clockwise on the screen.
        const double t0 = kPi / 2 + q * kPi / 2;
        const double t1 = t0 + kPi / 2;
        const TPointF p0 = at(t0), p3 = at(t1);
        // The second control point sits back along the tangent at the quarter's end.
        res.push_back({p0, p0 + tangent(t0) * float(k), p3 - tangent(t1) * float(k), p3});
    }
    return res;
}

// ---------------------------------------------------------------------------
// Arc

float arcModeRadius(const TToolSettings& s, float chord) {
    // The ratio is a percentage of the radius: radius = half chord / (ratio / 100). With a 40 mm
    // chord, ratio 100 gives r = 20, a half circle, and ratio 50 gives r = 40, a flatter arc. A
    // bad ratio gives 0, and the arc helpers then return nothing.
    if (s.arcMode == TArcMode::Semicircle) {
        if (!(std::isfinite(s.arcHalfMoonRatio) && s.arcHalfMoonRatio > 0))
            return 0.0f;
        return (chord / 2) / (s.arcHalfMoonRatio / 100.0f);
    }
    // A bad radius in the box also gives 0.
    return validLength(s.arcRadius) ? s.arcRadius : 0.0f;
}

std::vector<TPointF> arcCentres(TPointF start, TPointF end, float radius) {
    // Centres lie on the chord's perpendicular bisector at h = √(r² − (chord/2)²). For start
    // (0,0), end (6,0) and r = 5, h = 4 and the centres are (3,4) and (3,-4). A chord longer than
    // the diameter gives none, and h under 1e-5 gives the midpoint alone.
    const double chord = calcDistance(start, end);
    if (!(radius > 0) || chord <= 0)
        return {};
    const double half = chord / 2;
    const double h2 = double(radius) * radius - half * half;
    if (h2 < 0)
        return {};
    const TPointF m = midpoint(start, end);
    const double h = std::sqrt(h2);
    if (h < 1e-5)
        return {m};
    const TPointF u = unitVectorOf(start, end);
    const TPointF n{-u.y, u.x};
    // The first centre lies on the side of the normal (-u.y, u.x).
    return {m + n * float(h), m - n * float(h)};
}

// A chord longer than the diameter is cut to the diameter along the same direction. With r = 5 and
// a cursor 14 mm away, the end comes out 10 mm from start.
std::optional<TPointF> fitArcEnd(TPointF start, TPointF end, float radius) {
    if (!(radius > 0) || !std::isfinite(radius))
        return std::nullopt;
    const float chord = calcDistance(start, end);
    if (chord <= 0)
        return std::nullopt;
    const TPointF u = unitVectorOf(start, end);
    if (chord > 2 * radius)
        end = start + u * (2 * radius);
    if (arcCentres(start, end, radius).empty()) {
        // At exactly the diameter, float rounding can leave no centre, so the end is pulled back
        // to 0.9999 of the diameter.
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
        // The sweep is wrapped into (-180, 180], the shorter way round the chosen centre.
        a.sweep = float(wrapDeg180(angleOfDeg(end - a.centre) - angleOfDeg(start - a.centre)));
    } else {
        // A half circle: the side decides the direction.
        a.centre = cs[0];
        const TPointF u = unitVectorOf(a.centre, start);
        const TPointF mPlus = a.centre + rotateUnitVector(u, 90.0) * radius;
        const TPointF mMinus = a.centre + rotateUnitVector(u, -90.0) * radius;
        // A tie between the two sides gives +180.
        a.sweep = calcDistance(mPlus, side) <= calcDistance(mMinus, side) ? 180.0f : -180.0f;
    }
    if (a.sweep == 0.0f)
        return std::nullopt;
    return a;
}

namespace {

std::optional<TPointF> circumcentre(TPointF a, TPointF b, TPointF c) {
    const double ax = a.x, ay = a.y, bx = b.x, by = b.y, cx = c.x, cy = c.y;
    const double d = 2 * (ax * (by - cy) + bx * (cy - ay) + cx * (ay - by));
    // The collinearity test is scaled by the squared extent of the points, so it does not depend
    // on the size of the figure. The 1e-9 floor keeps the threshold above zero when the points
    // nearly coincide.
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

std::optional<TArcGeometry> arcThroughPoints(TPointF start, TPointF end, TPointF third) {
    // Any two coincident points have no circle through them.
    if (isSamePoint(start, end) || isSamePoint(start, third) || isSamePoint(end, third))
        return std::nullopt;
    auto c = circumcentre(start, end, third);
    if (!c)
        return std::nullopt;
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
    const double aS = angleOfDeg(start - *c);
    // Both angles are measured from start in the positive direction. If third comes before end,
    // the arc runs positive by toEnd; otherwise it runs the other way. With end at 90 degrees,
    // third at 45 gives a sweep of 90, and third at 200 gives -270.
    const double toEnd = wrapDeg360(angleOfDeg(end - *c) - aS);
    const double toThird = wrapDeg360(angleOfDeg(third - *c) - aS);
    a.sweep = float(toThird < toEnd ? toEnd : toEnd - 360.0);
    if (a.sweep == 0.0f || !(a.radius > 0))
        return std::nullopt;
    return a;
}

// ---------------------------------------------------------------------------
// Shapes and box commands

TPM_PathPtr newToolShape(TDocumentSession& session) {
    // The new shape takes the session's current palette index, colour, thickness and dash and a
    // fresh id. The caller owns it.
    const TLoadContext& c = session.loadContext();
    return std::make_unique<TPM_Path>(c.currentPalletIndex, c.currentColor, c.currentThickness,
                                      c.currentDash, session.nextId());
}

// Returns the number of lines changed, and 0 for an invalid length. Lines of no length have no
// direction and are skipped. Each start stays put and the end moves along the old direction:
// (0,0)–(3,4) at length 10 becomes (0,0)–(6,8).
int setSelectedLinesLength(TDocumentSession& session, float length) {
    if (!validLength(length))
        return 0;
    std::vector<TPM_Path*> lines;
    for (TPM_Path* p : session.selectedShapes()) {
        if (p->isLine() && !isSamePoint(p->FStartPt, p->FEndPt))
            lines.push_back(p);
    }
    if (lines.empty())
        return 0;
    auto scope = session.beginEdit();
    for (TPM_Path* p : lines) {
        const TPointF dir = unitVectorOf(p->FStartPt, p->FEndPt);
        // willChange is called before each shape is redrawn, and the scope is committed once for
        // all of them.
        scope.willChange(p);
        p->drawLinePath(p->FStartPt, p->FStartPt + dir * length);
    }
    scope.commit();
    return int(lines.size());
}

int setSelectedEllipsesSize(TDocumentSession& session, const TToolSettings& s) {
    const bool d = s.ellipseDiameterChecked && validLength(s.ellipseDiameter);
    const bool h = s.ellipseHeightChecked && validLength(s.ellipseHeight);
    if (!d && !h)
        return 0;
    // Either box alone is enough, and a missing size copies the other: height 12 alone gives 12 ×
    // 12.
    const float w = d ? s.ellipseDiameter : s.ellipseHeight;
    const float ht = h ? s.ellipseHeight : s.ellipseDiameter;
    std::vector<TPM_Path*> ellipses;
    for (TPM_Path* p : session.selectedShapes()) {
        if (p->isEllipse())
            ellipses.push_back(p);
    }
    if (ellipses.empty())
        return 0;
    auto scope = session.beginEdit();
    for (TPM_Path* p : ellipses) {
        scope.willChange(p);
        // Each ellipse keeps its centre.
        p->drawEllipsePath(p->FCenter, w, ht);
    }
    scope.commit();
    return int(ellipses.size());
}

// ---------------------------------------------------------------------------
// Previews

QString previewLabelText(const TPreviewLabel& label, const TLengthFormatSettings& settings,
                         const QLocale& locale) {
    // The prefix (such as "Width=") is followed by the length formatted with the length settings
    // and locale.
    return label.prefix + formatLength(settings, true, false, label.length, locale);
}

TToolPreview toolPreview(TToolKind tool, const std::vector<TPointF>& clicked, TPointF cursor,
                         bool shift, const TToolSettings& s,
                         const std::vector<TPointF>& referenceDirs, float scale) {
    TToolPreview pv;
    // Nothing is drawn before the first click, or when the scale is not positive.
    if (clicked.empty() || !(scale > 0))
        return pv;
    const TPointF first = clicked.front();
    switch (tool) {
    case TToolKind::Line: {
        const auto e = constrainedLineEnd(first, cursor, shift, s, referenceDirs);
        if (!e)
            break;
        pv.strokes.push_back(polyline({first, e->end}));
        // In angle mode a 3 mm arc at the start runs from the reference direction to the line,
        // showing the angle.
        if (e->referenceDirection) {
            const double a0 = angleOfDeg(*e->referenceDirection);
            const double sweep = wrapDeg180(angleOfDeg(e->direction) - a0);
            pv.strokes.push_back(arcPath(first, 3.0f, a0, sweep));
        }
        break;
    }
    case TToolKind::Rect: {
        const TPointF c = constrainedRectCorner(first, cursor, s);
        pv.strokes.push_back(polyline({first, {c.x, first.y}, c, {first.x, c.y}}, true));
        const double w = std::fabs(c.x - first.x), h = std::fabs(c.y - first.y);
        // Both horizontal edges carry the width and both vertical edges the height, each label at
        // its edge's midpoint.
        pv.labels.push_back({midpoint(first, {c.x, first.y}), 0, {}, w});
        pv.labels.push_back({midpoint({first.x, c.y}, c), 0, {}, w});
        pv.labels.push_back({midpoint(first, {first.x, c.y}), 0, {}, h});
        pv.labels.push_back({midpoint({c.x, first.y}, c), 0, {}, h});
        break;
    }
    case TToolKind::Ellipse: {
        const TEllipseSpec e = ellipseFromClicks(first, cursor, shift, s);
        TPathData d;
        const auto quarters = ellipseQuarterCurves(e);
        d.moveTo(quarters.front()[0]);
        for (const auto& q : quarters)
            d.curveTo(q[1], q[2], q[3]);
        pv.strokes.push_back(d);
        pv.labels.push_back({first, -30.0f, QStringLiteral("Width="), 2.0 * e.rx});
        pv.labels.push_back({first, 0.0f, QStringLiteral("Height="), 2.0 * e.ry});
        // The centre is marked by a dot, and its two labels sit 30 pixels apart.
        pv.dots.push_back(first);
        break;
    }
    case TToolKind::Arc: {
        if (s.arcMode == TArcMode::ThreePoints) {
            // After one click the preview is a straight line to the cursor; after two, the arc
            // through start, second click and cursor.
            if (clicked.size() == 1) {
                pv.strokes.push_back(polyline({first, cursor}));
            } else if (const auto a = arcThroughPoints(first, clicked[1], cursor)) {
                pv.strokes.push_back(arcPath(*a));
            }
            break;
        }
        // The cursor sets the chord until the second click fixes it.
        const TPointF endRaw = clicked.size() == 1 ? cursor : clicked[1];
        const float r = arcModeRadius(s, calcDistance(first, endRaw));
        const auto end = fitArcEnd(first, endRaw, r);
        if (!end)
            break;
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
            // In the second stage the cursor picks the side, and the arc takes the centreline
            // colour.
            pv.centrelineColour = true;
            chosen = arcTowardsSide(first, *end, r, cursor);
            if (chosen)
                pv.strokes.push_back(arcPath(*chosen));
        }
        // The labels show the fitted chord and the radius at the chord's midpoint, 30 pixels
        // apart.
        if (chosen) {
            const TPointF m = midpoint(first, *end);
            pv.labels.push_back(
                {m, 0.0f, QStringLiteral("Distance="), double(calcDistance(first, *end)), 0.8f});
            pv.labels.push_back({m, 30.0f, QStringLiteral("R = "), double(r), 0.8f});
        }
        break;
    }
    case TToolKind::Bezier: {
        TPathData d;
        d.moveTo(cursor);
        TPointF prev = cursor;
        // The path runs from the cursor back through the clicks in reverse, and each leg is
        // labelled with its length.
        for (auto it = clicked.rbegin(); it != clicked.rend(); ++it) {
            d.lineTo(*it);
            pv.labels.push_back({midpoint(prev, *it), 0, {}, double(calcDistance(prev, *it))});
            prev = *it;
        }
        pv.strokes.push_back(d);
        break;
    }
    default:
        break;
    }
    return pv;
}
