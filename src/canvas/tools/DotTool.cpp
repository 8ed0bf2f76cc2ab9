/*
 * Makes one dot per click; it never stores points in ctx.clicked.
 */
#include "canvas/tools/DotTool.h"

#include "canvas/tools/ToolContext.h"

std::vector<TPM_PathPtr> TDotTool::addPoint(TToolContext& ctx, TPointF pt, const TPointerEvent&) {
    auto s = newToolShape(ctx.session);
    s->drawDotPath(pt, kDotRadius);
    std::vector<TPM_PathPtr> out;
    out.push_back(std::move(s));
    return out;
}
