#pragma once

// The base of the tools whose clicks make shapes from points (dot, line,
// rectangle, ellipse, arc, Bezier curve): a click that is not on the last
// point clicked goes to the tool, which keeps it or finishes its shapes; the
// finished shapes go to the active layer in the current pen, selected, as one
// undo step. While points are clicked the tool draws its rubber band.

#include "canvas/tools/CanvasTool.h"
#include "canvas/tools/ToolPreview.h"
#include "model/ShapeRecord.h"

#include <vector>

class TDocumentSession;

class TDrawingTool : public TCanvasTool {
public:
    using TCanvasTool::TCanvasTool;

    bool click(TToolContext& ctx, TPointF pt, const TPointerEvent& ev, TCanvasResponse& r) override;
    void overlay(const TToolContext& ctx, TCanvasOverlay& o) const override;

    // The rubber band after the clicked points with the (snapped) cursor;
    // empty while no point is clicked.
    TToolPreview preview(const std::vector<TPointF>& clicked, TPointF cursor, bool shift,
                         const TToolSettings& s) const;

protected:
    // A point of the shape in progress (ctx.clicked holds the earlier ones).
    // Returns the shapes it finishes; none when the point is kept in
    // ctx.clicked or dropped (then the user clicks again).
    virtual std::vector<TPM_PathPtr> addPoint(TToolContext& ctx, TPointF pt,
                                              const TPointerEvent& ev) = 0;
    // The rubber band with at least one point clicked.
    virtual TToolPreview rubberBand(const std::vector<TPointF>& clicked, TPointF cursor, bool shift,
                                    const TToolSettings& s) const = 0;
};

// A new shape in the session's current pen with the next id.
TPM_PathPtr newToolShape(TDocumentSession& session);
