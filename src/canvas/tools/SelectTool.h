#pragma once

// The Select tool, and the selection gestures every tool shares unless it
// says otherwise: a click selects what is under the cursor (Shift and Ctrl
// add and toggle, Alt reaches every layer, Alt + Ctrl picks the line type), a
// drag on a selected shape moves the selection, a drag on an end of a
// selected line, curve or arc moves that end, a drag on a control point of a
// selected Bezier moves it, a drag from nothing draws a selection rectangle,
// a double click selects the connected chain, and a right click asks for the
// context menus (the control-point menu's commands live here too). Every
// change of the document goes through the session's edit scope: each drop or
// edit is one undo step.

#include "canvas/tools/CanvasTool.h"

#include <memory>
#include <optional>
#include <vector>

class TSelectTool final : public TCanvasTool {
public:
    static constexpr TToolKind kKind = TToolKind::Select;
    TSelectTool();
    ~TSelectTool() override;

    // --- the Select tool's own ways
    bool rubberBandOnDrag() const override { return true; }
    void emptySelectionClick(TToolContext& ctx, TPointF pt, TShiftState mods,
                             TCanvasResponse& r) override;
    // Esc: the clicked points and the selection go; with nothing to drop, back
    // to the last tool used.
    std::optional<TToolKind> escape(TToolContext& ctx) override;

    // --- the gestures (the defaults of TCanvasTool's events); tool is the
    // active tool, asked for its clicks and its ways of selecting.
    void pointerDown(TToolContext& ctx, const TPointerEvent& ev, TCanvasResponse& r);
    void pointerMove(TToolContext& ctx, const TPointerEvent& ev, TCanvasResponse& r,
                     TCanvasTool& tool);
    void pointerUp(TToolContext& ctx, const TPointerEvent& ev, TCanvasResponse& r,
                   TCanvasTool& tool);
    void pointerDoubleClick(TToolContext& ctx, const TPointerEvent& ev, TCanvasResponse& r);

    // --- drags
    bool isShapeDragging() const { return bool(m_shapeDrag); }
    bool isEdgeDragging() const;
    bool isControlPointEditing() const { return bool(m_cpEdit); }
    bool isRangeSelecting() const { return m_rangeSelecting; }
    bool isDragging() const;
    // At the start of each event: a drag whose document was replaced under it
    // (undo, load) is dropped.
    void checkDocument(TToolContext& ctx);
    // Shapes moved by an unfinished drag go back; every drag ends.
    void abandonDrags(TToolContext& ctx);
    // Esc, as far as drags go: true when an end-point drag was dropped or a
    // shape drag goes on (Esc does not interrupt it); otherwise a control
    // point edit and a selection rectangle end and false lets the tool go on.
    bool escapeDrags(TToolContext& ctx);
    // The grip point set by the user for the next drags; cleared with nullopt.
    void setManualGripPoint(std::optional<TPointF> p) { m_manualGrip = p; }
    bool hasManualGripPoint() const { return bool(m_manualGrip); }
    // What the gestures draw: the selection rectangle, the grip, the shapes as
    // a drag leaves them, the edited Bezier's handles, tangent lines.
    void gestureOverlay(const TToolContext& ctx, TCanvasOverlay& o) const;

    // --- selection
    // Selects the shapes wholly inside the rectangle on visible layers: on the
    // active layer with a visible palette entry, every layer with Alt, no
    // holes with Shift; Ctrl adds to the selection. Groups are completed.
    // Returns the number of shapes selected afterwards.
    int selectInRectangle(TToolContext& ctx, TPointF a, TPointF b, TShiftState mods);

    // --- the control-point menu (after a right click on a control point)
    bool bezierCpMakeOpponentFlat(TToolContext& ctx);
    bool bezierCpMakeOpponentSameLength(TToolContext& ctx);
    bool bezierCpMakeOpponentSymmetric(TToolContext& ctx);
    // The selected shape remembered by the last right click, if it is still
    // in the document.
    TPM_Path* lastRightClickItem(const TToolContext& ctx) const;

private:
    struct TShapeDrag;
    struct TEdgeDrag;
    struct TCpEdit;
    struct TCpRef {
        TPM_Path* shape = nullptr;
        bool isCP1 = true;
    };

    bool sessionUnchangedSinceDragStart(const TToolContext& ctx) const;
    void rememberDragStart(const TToolContext& ctx);

    // clicks
    void handleClick(TToolContext& ctx, const TPointerEvent& ev, TCanvasResponse& r,
                     TCanvasTool& tool);
    void selectionClick(TToolContext& ctx, const TPointerEvent& ev, TCanvasResponse& r,
                        TCanvasTool& tool);
    void rightClick(TToolContext& ctx, const TPointerEvent& ev, TCanvasResponse& r);
    std::vector<TPM_Path*> connectedChain(TToolContext& ctx, TPM_Path* first, bool anyLayer);

    // drags
    void tryStartDrag(TToolContext& ctx, const TPointerEvent& ev, TCanvasResponse& r,
                      TCanvasTool& tool);
    bool startEdgeDrag(TToolContext& ctx, const TPointerEvent& ev);
    bool startShapeDrag(TToolContext& ctx, const TPointerEvent& ev);
    void dragShapes(TToolContext& ctx, const TPointerEvent& ev);
    void dropShapes(TToolContext& ctx, const TPointerEvent& ev, TCanvasResponse& r);
    void updateEdgePreviews(TToolContext& ctx, const TPointerEvent& ev);
    void dropEdges(TToolContext& ctx, const TPointerEvent& ev, TCanvasResponse& r);
    void dropControlPoint(TToolContext& ctx, const TPointerEvent& ev, TCanvasResponse& r);
    std::optional<TCpRef> controlPointAt(TToolContext& ctx, TPointF pt, float scale);
    TPM_Path* joinedBezier(TToolContext& ctx, const TPM_Path* bezier, bool atStart);
    bool applyToOpponent(TToolContext& ctx, bool flat, bool sameLength);

    bool m_rangeSelecting = false;
    std::unique_ptr<TShapeDrag> m_shapeDrag;
    std::vector<TEdgeDrag> m_edges;
    std::unique_ptr<TCpEdit> m_cpEdit;
    std::optional<TPointF> m_manualGrip;
    struct TGuard {
        const void* doc = nullptr;
        int undo = 0;
        int redo = 0;
    } m_guard;
    std::vector<const TPM_Path*> m_tangencyLines;

    // menus
    TPM_Path* m_lastRightClickItem = nullptr; // checked against the document before use
    std::optional<TCpRef> m_cpMenuTarget;
};
