/*
 * Implements the line tool's two clicks and the geometry behind them. The first click goes through
 * startLine, which records the start, gathers tangent points to visible circles as extra snap
 * targets and stores in m_refDirs the directions of lines that touch the start. The second click
 * and every rubber-band frame pass those stored directions to constrainedLineEnd, so the preview
 * and the finished line come from the same calculation. setSelectedLinesLength applies the length
 * box to lines that already exist, inside one edit scope.
 */
#include "canvas/tools/LineTool.h"

#include "canvas/tools/ToolContext.h"
#include "canvas/tools/ToolGeometry.h"
#include "geometry/PathMeasure.h"
#include "session/DocumentSession.h"

#include <algorithm>
#include <cmath>
#include <limits>

std::vector<TPM_PathPtr> TLineTool::addPoint(TToolContext& ctx, TPointF pt,
                                             const TPointerEvent& ev) {
    std::vector<TPM_PathPtr> out;
    // An empty click list means this is the first click: it only sets up the start and returns no
    // shape.
    if (ctx.clicked.empty()) {
        startLine(ctx, pt);
        return out;
    }
    const auto e =
        constrainedLineEnd(ctx.clicked.front(), pt, ev.mods.shift, ctx.settings, m_refDirs);
    // When constrainedLineEnd finds no usable end (no direction, or a zero length), this click
    // returns no shape.
    if (!e)
        return out;
    auto s = newToolShape(ctx.session);
    s->drawLinePath(ctx.clicked.front(), e->end);
    out.push_back(std::move(s));
    return out;
}

// Replaces any earlier clicks with the single start point; the snap points and m_refDirs set here
// stay in use until the end is chosen.
void TLineTool::startLine(TToolContext& ctx, TPointF start) {
    ctx.clicked = {start};
    // Tangent points from the start to every visible circle become snap
    // targets, and so does the start itself.
    ctx.snapPoints.clear();
    const TShapeList& doc = ctx.session.document();
    for (const auto& p : doc) {
        // Only circles count: an ellipse whose width and height differ by less than 0.01, on a
        // visible layer. Half the width is passed as the radius.
        if (!p->isEllipse() || std::fabs(p->FWidth - p->FHeight) >= 0.01f ||
            !doc.GetlayerVisible(p->FLayerID))
            continue;
        for (const TPointF& t : tangentPoints(start, p->FCenter, p->FWidth / 2))
            ctx.snapPoints.push_back(t);
    }
    // The start joins the snap targets only when at least one tangent point exists, and only once:
    // it is skipped if a tangent point already coincides with it.
    if (!ctx.snapPoints.empty() && std::none_of(ctx.snapPoints.begin(), ctx.snapPoints.end(),
                                                [&](TPointF t) { return isSamePoint(t, start); }))
        ctx.snapPoints.push_back(start);
    // Lines ending at or passing through the start give the relative angle.
    const float e = 0.1f;
    std::vector<TPM_Path*> lines;
    // The box of plus or minus 0.1 around the start is only a coarse search; referenceDirections
    // then keeps just the lines that end exactly at the start or pass within 0.1 of it.
    for (TPM_Path* p :
         ctx.search.shapesNear({start.x - e, start.y - e, start.x + e, start.y + e})) {
        if (p->isLine())
            lines.push_back(p);
    }
    // These directions feed every later constrainedLineEnd call for this line; deactivate and
    // resetShapeInProgress clear them.
    m_refDirs = referenceDirections(lines, start);
}

TToolPreview TLineTool::rubberBand(const std::vector<TPointF>& clicked, TPointF cursor, bool shift,
                                   const TToolSettings& s) const {
    TToolPreview pv;
    // The caller must pass at least one clicked point; front() on an empty vector is undefined.
    const TPointF first = clicked.front();
    const auto e = constrainedLineEnd(first, cursor, shift, s, m_refDirs);
    if (!e)
        return pv;
    pv.strokes.push_back(polyline({first, e->end}));
    // With a relative angle in use, a small arc of radius 3 around the start is drawn from the
    // reference line's angle, sweeping by the turn to the new direction.
    if (e->referenceDirection) {
        const double a0 = angleOfDeg(*e->referenceDirection);
        const double sweep = wrapDeg180(angleOfDeg(e->direction) - a0);
        pv.strokes.push_back(arcPath(first, 3.0f, a0, sweep));
    }
    return pv;
}

// ---------------------------------------------------------------------------
// Geometry

std::vector<TPointF> referenceDirections(const std::vector<TPM_Path*>& lines, TPointF start) {
    std::vector<TPointF> res;
    for (const TPM_Path* p : lines) {
        if (!p || !p->isLine())
            continue;
        const bool atStart = isSamePoint(p->FStartPt, start);
        const bool atEnd = isSamePoint(p->FEndPt, start);
        // A line counts as ending at the start when isSamePoint matches one of its ends; a line
        // that matches at both ends is skipped.
        if (atStart && atEnd)
            continue; // a line of no length points nowhere
        if (atStart) {
            res.push_back(unitVectorOf(start, p->FEndPt));
        } else if (atEnd) {
            res.push_back(unitVectorOf(start, p->FStartPt));
        } else {
            // Passing through the start (a point lies on a line within 0.1 mm).
            const auto d = distanceToSegment(start, p->FStartPt, p->FEndPt);
            // A line through the start gives two directions, one towards each of its ends; no
            // direction is added when distanceToSegment returns nothing.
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
    // Shift overrides the relative angle. The larger offset picks the axis, and ties go
    // horizontal: start (0, 0) and cursor (3, 5) give target (0, 5), so the line is vertical.
    if (shift || s.lineAngleMode == TLineAngleMode::HorizontalOrVertical) {
        if (std::fabs(cursor.y - start.y) > std::fabs(cursor.x - start.x))
            target = {start.x, cursor.y};
        else
            target = {cursor.x, start.y};
        res.direction = unitVectorOf(start, target);
    } else if (s.lineAngleActive() && !referenceDirs.empty()) {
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
    // A zero direction means the target sits on the start, so there is nothing to draw.
    if (res.direction == TPointF(0, 0))
        return std::nullopt;
    // In angle mode the target is still the raw cursor, so without a length box the line has the
    // cursor's distance but lies along the turned direction.
    const float length = s.lineLengthActive() ? s.lineLength : calcDistance(start, target);
    // Without a length or angle the end is the (snapped) target itself, not
    // a recomputation of it that could miss a snapped point by a rounding.
    res.end =
        s.lineLengthActive() || res.referenceDirection ? start + res.direction * length : target;
    // The negated test also rejects a NaN length.
    if (!(length > 0) || isSamePoint(res.end, start))
        return std::nullopt;
    return res;
}

// ---------------------------------------------------------------------------
// The length box

int setSelectedLinesLength(TDocumentSession& session, float length) {
    // An invalid length changes nothing and reports 0.
    if (!validToolLength(length))
        return 0;
    std::vector<TPM_Path*> lines;
    for (TPM_Path* p : session.selectedShapes()) {
        // Lines of no length are left out because they have no direction to keep.
        if (p->isLine() && !isSamePoint(p->FStartPt, p->FEndPt))
            lines.push_back(p);
    }
    if (lines.empty())
        return 0;
    // All lines change within one edit scope. willChange is called before each line is redrawn, so
    // the scope is told about the line while it still has its old shape.
    auto scope = session.beginEdit();
    for (TPM_Path* p : lines) {
        const TPointF dir = unitVectorOf(p->FStartPt, p->FEndPt);
        scope.willChange(p);
        p->drawLinePath(p->FStartPt, p->FStartPt + dir * length);
    }
    scope.commit();
    // The result counts the lines that were passed to drawLinePath.
    return int(lines.size());
}
