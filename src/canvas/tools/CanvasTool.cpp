/*
 * Gives every tool the Select tool's gestures by default: each mouse event is forwarded to
 * ctx.select(), and move and up also pass this tool so that its hooks shape the gesture. escape
 * clears one level per press: first the clicked points, then the selection, and only then does it
 * return Select.
 */
#include "canvas/tools/CanvasTool.h"

#include "canvas/tools/SelectTool.h"
#include "canvas/tools/ToolContext.h"

void TCanvasTool::mouseDown(TToolContext& ctx, const TPointerEvent& ev, TCanvasResponse& r) {
    ctx.select().pointerDown(ctx, ev, r);
}

void TCanvasTool::mouseMove(TToolContext& ctx, const TPointerEvent& ev, TCanvasResponse& r) {
    ctx.select().pointerMove(ctx, ev, r, *this);
}

void TCanvasTool::mouseUp(TToolContext& ctx, const TPointerEvent& ev, TCanvasResponse& r) {
    ctx.select().pointerUp(ctx, ev, r, *this);
}

void TCanvasTool::doubleClick(TToolContext& ctx, const TPointerEvent& ev, TCanvasResponse& r) {
    ctx.select().pointerDoubleClick(ctx, ev, r);
}

std::optional<TToolKind> TCanvasTool::escape(TToolContext& ctx) {
    if (!ctx.clicked.empty()) {
        ctx.clicked.clear();
        // Points derived from the clicked ones, such as a fitted arc end, are dropped along with
        // them.
        resetShapeInProgress();
    } else if (ctx.anySelected()) {
        ctx.deselectAllShapes();
    } else {
        return TToolKind::Select;
    }
    return std::nullopt;
}

bool TCanvasTool::keepsSelectionOnClick(const TToolContext& ctx, TShiftState m) const {
    return m.shift || m.ctrl || ctx.options.incrementalSelectionMode;
}
