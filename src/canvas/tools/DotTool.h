#pragma once

// The dot tool: each click makes a dot of kDotRadius there.

#include "canvas/tools/DrawingTool.h"

class TDotTool final : public TDrawingTool {
public:
    static constexpr TToolKind kKind = TToolKind::Dot;
    TDotTool() : TDrawingTool(kKind) {}

protected:
    std::vector<TPM_PathPtr> addPoint(TToolContext& ctx, TPointF pt,
                                      const TPointerEvent& ev) override;
    TToolPreview rubberBand(const std::vector<TPointF>&, TPointF, bool,
                            const TToolSettings&) const override {
        return {};
    }
};
