#pragma once

// The rectangle tool: two opposite corners make four lines (one line when the
// corners share an x or a y); the width and height boxes fix the sides.

#include "canvas/tools/DrawingTool.h"

#include <utility>
#include <vector>

class TRectangleTool final : public TDrawingTool {
public:
    static constexpr TToolKind kKind = TToolKind::Rect;
    TRectangleTool() : TDrawingTool(kKind) {}

protected:
    std::vector<TPM_PathPtr> addPoint(TToolContext& ctx, TPointF pt,
                                      const TPointerEvent& ev) override;
    TToolPreview rubberBand(const std::vector<TPointF>& clicked, TPointF cursor, bool shift,
                            const TToolSettings& s) const override;
};

// The opposite corner after the width and height boxes.
TPointF constrainedRectCorner(TPointF first, TPointF cursor, const TToolSettings& s);
// The edges of the rectangle, each as (start, end): top, right, bottom, left;
// a single edge when the corners share an x or a y (within 0.0001).
std::vector<std::pair<TPointF, TPointF>> rectangleEdges(TPointF a, TPointF b);
