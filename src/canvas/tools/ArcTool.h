#pragma once

// The arc tool, in three modes: through three points; by radius (start, end,
// then the side it bulges to); by semicircle ratio (the radius follows from
// the chord). Alt + wheel steps the radius or the ratio.

#include "canvas/tools/DrawingTool.h"

#include <optional>
#include <vector>

class TArcTool final : public TDrawingTool {
public:
    static constexpr TToolKind kKind = TToolKind::Arc;
    TArcTool() : TDrawingTool(kKind) {}

    bool wheel(TToolContext& ctx, int delta, TShiftState mods) override;

protected:
    std::vector<TPM_PathPtr> addPoint(TToolContext& ctx, TPointF pt,
                                      const TPointerEvent& ev) override;
    TToolPreview rubberBand(const std::vector<TPointF>& clicked, TPointF cursor, bool shift,
                            const TToolSettings& s) const override;
};

struct TArcGeometry {
    TPointF centre;
    float radius = 0.0f;
    TPointF start;
    TPointF end;
    float sweep = 0.0f; // degrees, positive clockwise on the screen
};

// The radius the radius and semicircle modes give for a chord.
float arcModeRadius(const TToolSettings& s, float chord);
// The end after the second click in the radius and semicircle modes: pulled
// along the chord to 2r at most, shortened to 0.9999 x 2r when rounding
// leaves no centre; nothing when there still is none.
std::optional<TPointF> fitArcEnd(TPointF start, TPointF end, float radius);
// The centres at distance r from both points (one when the chord is 2r).
std::vector<TPointF> arcCentres(TPointF start, TPointF end, float radius);
// The arc of radius r from start to end that bulges towards side.
std::optional<TArcGeometry> arcTowardsSide(TPointF start, TPointF end, float radius, TPointF side);
// The arc from start to end through third; nothing for collinear points.
std::optional<TArcGeometry> arcThroughPoints(TPointF start, TPointF end, TPointF third);
