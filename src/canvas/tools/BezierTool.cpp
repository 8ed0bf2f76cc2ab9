/*
 * Collects the Bezier tool's first three clicks in ctx.clicked and makes the cubic curve on the
 * fourth, in the order start, first control, second control, end. The rubber band is a polyline
 * that runs from the cursor back through the clicked points, newest first, with each segment's
 * length shown at its midpoint.
 */
#include "canvas/tools/BezierTool.h"

#include "canvas/tools/ToolContext.h"
#include "canvas/tools/ToolGeometry.h"

std::vector<TPM_PathPtr> TBezierTool::addPoint(TToolContext& ctx, TPointF pt,
                                               const TPointerEvent&) {
    std::vector<TPM_PathPtr> out;
    if (ctx.clicked.size() < 3) {
        ctx.clicked.push_back(pt);
        return out;
    }
    auto s = newToolShape(ctx.session);
    s->drawBezierPath(ctx.clicked[0], ctx.clicked[1], ctx.clicked[2], pt);
    out.push_back(std::move(s));
    return out;
}

TToolPreview TBezierTool::rubberBand(const std::vector<TPointF>& clicked, TPointF cursor, bool,
                                     const TToolSettings&) const {
    TToolPreview pv;
    TPathData d;
    d.moveTo(cursor);
    TPointF prev = cursor;
    for (auto it = clicked.rbegin(); it != clicked.rend(); ++it) {
        d.lineTo(*it);
        pv.labels.push_back({midpoint(prev, *it), 0, {}, double(calcDistance(prev, *it))});
        prev = *it;
    }
    pv.strokes.push_back(d);
    return pv;
}
