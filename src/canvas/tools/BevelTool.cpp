/*
 * Makes the beveling tool act on the ordinary selection gestures. click() only raises m_clicked;
 * after the base mouseUp has run, a release that was a click calls bevelIfReady, and a double
 * click always calls it. bevelIfReady takes the selected lines in the order they were selected,
 * hands them to bevelSelectedLines with the corner radius, and reports a refusal as a message. The
 * selection order is tracked again after every step so that the next pair is read in the right
 * order.
 */
#include "canvas/tools/BevelTool.h"

#include "canvas/tools/ToolContext.h"
#include "commands/CornerCommands.h"
#include "geometry/Corners.h"

void TBevelTool::mouseUp(TToolContext& ctx, const TPointerEvent& ev, TCanvasResponse& r) {
    // The flag is cleared before the base gestures run, so only a click() during this release
    // leaves it set.
    m_clicked = false;
    TCanvasTool::mouseUp(ctx, ev, r);
    ctx.trackSelectionOrder();
    if (m_clicked)
        bevelIfReady(ctx, r);
}

void TBevelTool::doubleClick(TToolContext& ctx, const TPointerEvent& ev, TCanvasResponse& r) {
    TCanvasTool::doubleClick(ctx, ev, r);
    ctx.trackSelectionOrder();
    bevelIfReady(ctx, r);
}

bool TBevelTool::click(TToolContext&, TPointF, const TPointerEvent&, TCanvasResponse&) {
    // The click selects as usual; the bevel follows once two lines are
    // selected.
    m_clicked = true;
    return false;
}

bool TBevelTool::keepsSelectionOnClick(const TToolContext& ctx, TShiftState mods) const {
    // The selection click adds to the selection with the usual modifiers, or always when
    // mentoriWithoutCtrl is on.
    return TCanvasTool::keepsSelectionOnClick(ctx, mods) || ctx.options.mentoriWithoutCtrl;
}

void TBevelTool::emptySelectionClick(TToolContext& ctx, TPointF, TShiftState, TCanvasResponse&) {
    ctx.deselectAllShapes();
}

// Shapes other than lines are left out. With fewer than two lines the response is left untouched.
void TBevelTool::bevelIfReady(TToolContext& ctx, TCanvasResponse& r) {
    std::vector<TPM_Path*> lines;
    for (TPM_Path* p : ctx.selectionOrder()) {
        if (p->isLine())
            lines.push_back(p);
    }
    if (lines.size() < 2)
        return;
    const auto done = bevelSelectedLines(ctx.session, lines, ctx.corners.bevelRadius);
    r.repaint = true;
    r.commandStatesChanged = true;
    // The info is cleared first and then set only to the last shape returned on success.
    r.shapeInfo = nullptr; // the clicked line may be gone
    if (!done) {
        TUserMessage m = bevelToolMessage(done.error());
        // A refusal with no message key falls back to the English geometry error text.
        if (m.key.isEmpty())
            m.english = QString::fromLatin1(geomErrorText(done.error()));
        r.message = m;
    } else if (!done->empty()) {
        r.shapeInfo = done->back();
    }
    ctx.trackSelectionOrder();
}
