/*
 * Routes drawing tools' clicks to addPoint and adds the shapes it finishes to the document. Before
 * any shape is finished, each new point is kept or dropped by the tool. overlay builds the rubber
 * band from the clicked points, the snapped cursor and the shift state. newToolShape takes the pen
 * from the session's load context.
 */
#include "canvas/tools/DrawingTool.h"

#include "canvas/tools/ToolContext.h"
#include "session/DocumentSession.h"

bool TDrawingTool::click(TToolContext& ctx, TPointF pt, const TPointerEvent& ev,
                         TCanvasResponse& r) {
    // Without a selection modifier, each drawing click first clears the selection.
    if (!keepsSelectionOnClick(ctx, ev.mods))
        ctx.deselectAllShapes();
    // A second click on the last point clicked selects instead.
    if (!ctx.clicked.empty() && isSamePoint(ctx.clicked.back(), pt))
        return false;
    // The flag is raised even when the point is only stored.
    ctx.shapeCreated = true;
    std::vector<TPM_PathPtr> shapes = addPoint(ctx, pt, ev);
    if (shapes.empty())
        return true;
    // Everything from the finished shape is cleared before the new shapes are added, so the next
    // click starts afresh.
    ctx.clicked.clear();
    ctx.snapPoints.clear();
    resetShapeInProgress();
    r.shapeInfo = ctx.addShapes(std::move(shapes));
    return true;
}

void TDrawingTool::overlay(const TToolContext& ctx, TCanvasOverlay& o) const {
    // No preview is built before a view scale is known.
    if (ctx.scale > 0)
        o.toolPreview = preview(ctx.clicked, ctx.snappedCursor(), ctx.mods.shift, ctx.settings);
}

TToolPreview TDrawingTool::preview(const std::vector<TPointF>& clicked, TPointF cursor, bool shift,
                                   const TToolSettings& s) const {
    if (clicked.empty())
        return {};
    return rubberBand(clicked, cursor, shift, s);
}

TPM_PathPtr newToolShape(TDocumentSession& session) {
    const TLoadContext& c = session.loadContext();
    return std::make_unique<TPM_Path>(c.currentPalletIndex, c.currentColor, c.currentThickness,
                                      c.currentDash, session.nextId());
}
