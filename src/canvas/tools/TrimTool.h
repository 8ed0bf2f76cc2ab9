#pragma once

// The trimming tool: a click removes the stretch of the outline under the
// cursor between the crossings around it. In notching mode the first click
// fixes the mouth of a notch on an outline and the second cuts the V towards
// the mouse, previewed in between.

#include "canvas/tools/CanvasTool.h"
#include "commands/TrimCommands.h"

#include <optional>
#include <vector>

// The notching mode's state: the mouth waiting for the second click.
class TNotchTool {
public:
    // The mouth fixed by the first click, if any.
    const std::optional<TPointF>& mouth() const { return m_mouth; }
    // Escape or a change of tool.
    void cancel() { m_mouth.reset(); }

    // The edges drawn while hovering at m (none without a mouth or with
    // values out of range).
    std::optional<TNotchGeometry> preview(TPointF m, float depth, float angleDeg) const;

    // A click at p. Without a mouth: fixes it when p lies within 0.5 mm of
    // the outline of a shape under p (NothingUnderPoint or NotOnOutline
    // otherwise); nothing in the document changes. With a mouth: adds the two
    // edges, each shortened to its intersection nearest the tip with the
    // outline under the mouth (full length where they meet none) and drawn in
    // that outline's line style (the current pen when there is none), on the
    // active layer, as one undo step; the mouth is cleared either way. `made`
    // receives the two new lines.
    TGeomError notchClick(TDocumentSession& session, TPointF p, float depth, float angleDeg,
                          std::vector<TPM_Path*>* made = nullptr);

private:
    std::optional<TPointF> m_mouth;
};

class TTrimTool final : public TCanvasTool {
public:
    static constexpr TToolKind kKind = TToolKind::Trimming;
    TTrimTool() : TCanvasTool(kKind) {}

    const TNotchTool& notch() const { return m_notch; }
    // A waiting notch is dropped (the notching mode was switched).
    void cancelNotch() { m_notch.cancel(); }

    void activate(TToolContext&) override { m_notch.cancel(); }
    void deactivate(TToolContext&) override { m_notch.cancel(); }
    void mouseMove(TToolContext& ctx, const TPointerEvent& ev, TCanvasResponse& r) override;
    bool click(TToolContext& ctx, TPointF pt, const TPointerEvent& ev, TCanvasResponse& r) override;
    bool escapePending(TToolContext& ctx, TCanvasResponse& r) override;
    void paint(const TToolContext& ctx, TToolOverlay& o, const TViewTransform& view,
               const TOverlayStyle& style) const override;

private:
    TNotchTool m_notch;
};
