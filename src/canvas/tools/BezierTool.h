#pragma once

// The Bezier tool: four clicks (start, two control points, end) make a cubic
// Bezier curve.

#include "canvas/tools/DrawingTool.h"

class TBezierTool final : public TDrawingTool {
public:
    static constexpr TToolKind kKind = TToolKind::Bezier;
    TBezierTool() : TDrawingTool(kKind) {}

protected:
    std::vector<TPM_PathPtr> addPoint(TToolContext& ctx, TPointF pt,
                                      const TPointerEvent& ev) override;
    TToolPreview rubberBand(const std::vector<TPointF>& clicked, TPointF cursor, bool shift,
                            const TToolSettings& s) const override;
};
