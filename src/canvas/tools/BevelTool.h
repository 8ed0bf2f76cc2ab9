#pragma once

// The beveling tool: clicks select lines as usual (without Ctrl when the
// option says so); as soon as two lines are selected, the corner between them
// is rounded with the bevel radius, pairs taken in the order the lines were
// selected. A refusal (parallel lines, a radius that does not fit) comes back
// as a message and changes nothing.

#include "canvas/tools/CanvasTool.h"

class TBevelTool final : public TCanvasTool {
public:
    static constexpr TToolKind kKind = TToolKind::Beveling;
    TBevelTool() : TCanvasTool(kKind) {}

    void mouseUp(TToolContext& ctx, const TPointerEvent& ev, TCanvasResponse& r) override;
    void doubleClick(TToolContext& ctx, const TPointerEvent& ev, TCanvasResponse& r) override;
    bool click(TToolContext& ctx, TPointF pt, const TPointerEvent& ev, TCanvasResponse& r) override;
    bool keepsSelectionOnClick(const TToolContext& ctx, TShiftState mods) const override;
    bool rubberBandOnDrag() const override { return true; }
    void emptySelectionClick(TToolContext& ctx, TPointF pt, TShiftState mods,
                             TCanvasResponse& r) override;

private:
    void bevelIfReady(TToolContext& ctx, TCanvasResponse& r);
    bool m_clicked = false; // the current release was a click
};
