#pragma once

// The ellipse tool: the centre, then a corner of the bounding box; Shift makes
// a circle. A circle is one shape, any other ellipse four quarter curves. The
// diameter and height boxes fix the size.

#include "canvas/tools/DrawingTool.h"

#include <array>
#include <vector>

class TEllipseTool final : public TDrawingTool {
public:
    static constexpr TToolKind kKind = TToolKind::Ellipse;
    TEllipseTool() : TDrawingTool(kKind) {}

protected:
    std::vector<TPM_PathPtr> addPoint(TToolContext& ctx, TPointF pt,
                                      const TPointerEvent& ev) override;
    TToolPreview rubberBand(const std::vector<TPointF>& clicked, TPointF cursor, bool shift,
                            const TToolSettings& s) const override;
};

struct TEllipseSpec {
    TPointF centre;
    float rx = 0.0f;
    float ry = 0.0f;
    bool isCircle() const;
};
TEllipseSpec ellipseFromClicks(TPointF centre, TPointF corner, bool shift, const TToolSettings& s);
// The four quarter curves of the ellipse, each as start, control 1, control
// 2, end, beginning at (cx, cy + ry) and turning clockwise on the screen.
std::vector<std::array<TPointF, 4>> ellipseQuarterCurves(const TEllipseSpec& e);

// Enter in an ellipse size box: every selected ELLIPSE keeps its centre and
// gets width = diameter box and height = height box when both are checked,
// or both the checked box's value. Nothing changes when neither is checked.
int setSelectedEllipsesSize(TDocumentSession& session, const TToolSettings& s);
