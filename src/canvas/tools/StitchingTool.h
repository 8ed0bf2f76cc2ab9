#pragma once

// The stitching tool: a click on a closed outline pricks a ring of holes
// round it; otherwise the first click starts a stitch, each click on a
// candidate point presses the iron toward it, and a click on a vertex of the
// route network pricks the route from the first click. While a stitch is in
// progress the candidates, the next press and its reach, and the route to the
// cursor are previewed. The placement itself is in commands/StitchCommands.h;
// the tool keeps the stitch in progress (TStitchState) and the tab's settings.

#include "canvas/tools/CanvasTool.h"
#include "stitching/HolePlacement.h"

#include <memory>
#include <vector>

class TDocumentSession;

class TStitchingTool final : public TCanvasTool, public TStitchState {
public:
    static constexpr TToolKind kKind = TToolKind::Stitch;
    // The session is not owned and must outlive the tool.
    explicit TStitchingTool(TDocumentSession& session);

    TStitchSettings settings;

    // The iron chosen in the irons tree, and its blade count.
    const TPrickingIronPtr& selectedIron() const { return iron; }
    int selectedNumOfBlades() const { return blades; }
    // Chooses the iron: the base pitch becomes its pitch and the candidates
    // are recomputed.
    void chooseIron(const TPrickingIronPtr& iron, int blades);
    // "Reduce 1 Blade" changed.
    void setReduceOneBlade(bool on);

    // No stitch in progress, no candidates (the tool was chosen).
    void activate();
    // The stitch in progress ends; holes already placed stay.
    void escape();

    // A left click at p (see stitchClick).
    TStitchOutcome click(TPointF p, const std::vector<TPM_Path*>& shapesUnderCursor, bool shift);
    // Recomputes FNextHoleCnt and the candidate points around the last hole.
    void updateStitchCandidates();
    // The actions a click leads to (see commands/StitchCommands.h).
    TStitchOutcome prickRing(TPM_Path* shape);
    TStitchOutcome pressIron(TPointF target, bool shift);
    TStitchOutcome prickRoute(TPointF goal);

    // What to draw while hovering at p: the next press and its reach.
    TStitchPreview previewPress(TPointF hovered, bool shift) const;
    // The stretches of the route from the origin to hovered, for drawing.
    std::vector<std::unique_ptr<TPM_Path>> routePreview(TPointF hovered) const;

    // The hole new holes are chained to (FLastStitch); -1 for none.
    int lastStitchId() const { return FLastStitch; }

    // --- as a canvas tool
    using TCanvasTool::click;
    using TCanvasTool::escape;
    void activate(TToolContext&) override { activate(); }
    bool click(TToolContext& ctx, TPointF pt, const TPointerEvent& ev, TCanvasResponse& r) override;
    void mouseMove(TToolContext& ctx, const TPointerEvent& ev, TCanvasResponse& r) override;
    // A double click does nothing here: its clicks already pricked.
    void doubleClick(TToolContext&, const TPointerEvent&, TCanvasResponse&) override {}
    void modifiersChanged(TToolContext& ctx, TShiftState mods, TCanvasResponse* r) override;
    bool escapePending(TToolContext& ctx, TCanvasResponse& r) override;
    void paint(const TToolContext& ctx, TToolOverlay& o, const TViewTransform& view,
               const TOverlayStyle& style) const override;

private:
    TDocumentSession& m_session; // not owned
};
