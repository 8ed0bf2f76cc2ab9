#pragma once

// One tool of the left tool bar. The tool controller holds one object of each
// built tool, routes every mouse and key event to the active one and paints
// what it adds to the canvas; the tools share one TToolContext (the session,
// the tab bar's values, the snapped cursor, the clicked points, the snap
// search). Every event has a default: the selection gestures of the Select
// tool (TSelectTool), so that each tool selects, drags shapes, drags their end
// points and edits control points the same way unless it says otherwise.
//
// How to add a tool:
//  1. Its row in toolTable() (canvas/ToolState.cpp) gives its kind, button,
//     hot key, caption and top tab; most planned tools have theirs already.
//  2. Write canvas/tools/<Name>Tool.{h,cpp}: a class derived from TCanvasTool
//     (or TDrawingTool for a tool whose clicks make shapes from points) with
//     `static constexpr TToolKind kKind`, overriding only what it does
//     differently: click() for what a click does, escapePending() for a step
//     of its own that Esc cancels, overlay() or paint() for what it draws,
//     activate()/deactivate() for state kept between clicks, the selection
//     hooks for how its clicks select. Changes to the document go through a
//     command (commands/), which opens one edit scope on the session.
//  3. Add one line, tool<TNameTool>(), to builtTools() in
//     canvas/tools/ToolRegistry.cpp. The tool is then shown enabled and can be
//     chosen; until then it is refused. A test can drive it through
//     TToolController like the window does (tests/common/ToolFixture.h).

#include "canvas/CanvasEvents.h"
#include "canvas/ToolState.h"

#include <optional>

class TToolContext;
class TViewTransform;
struct TToolOverlay;

class TCanvasTool {
public:
    explicit TCanvasTool(TToolKind kind) : m_kind(kind) {}
    virtual ~TCanvasTool() = default;
    TCanvasTool(const TCanvasTool&) = delete;
    TCanvasTool& operator=(const TCanvasTool&) = delete;

    TToolKind kind() const { return m_kind; }
    const TToolInfo& info() const { return toolInfo(m_kind); }
    // A drawing tool: grid nodes are snap targets and snap targets are
    // highlighted while it is active.
    bool drawsShapes() const { return info().drawsShapes; }

    // --- life cycle
    // The tool was chosen (also again while it was active).
    virtual void activate(TToolContext&) {}
    // Another tool is chosen, or this one again.
    virtual void deactivate(TToolContext&) {}

    // --- events; the controller has noted the cursor, modifiers and scale in
    // the context first. The defaults are the selection gestures.
    virtual void mouseDown(TToolContext& ctx, const TPointerEvent& ev, TCanvasResponse& r);
    virtual void mouseMove(TToolContext& ctx, const TPointerEvent& ev, TCanvasResponse& r);
    virtual void mouseUp(TToolContext& ctx, const TPointerEvent& ev, TCanvasResponse& r);
    virtual void doubleClick(TToolContext& ctx, const TPointerEvent& ev, TCanvasResponse& r);
    // A modifier key went down or up without a mouse event; response may be null.
    virtual void modifiersChanged(TToolContext&, TShiftState, TCanvasResponse*) {}
    // The wheel with modifiers; true when the tool used it.
    virtual bool wheel(TToolContext&, int /*delta*/, TShiftState) { return false; }

    // A click: the left button pressed and released on the same spot (less
    // than a pixel apart) with nothing dragged and without Alt. pt is the
    // snapped point unless Ctrl is held. True when the click was used; false
    // lets the selection click follow.
    virtual bool click(TToolContext&, TPointF /*pt*/, const TPointerEvent&, TCanvasResponse&) {
        return false;
    }

    // --- Esc
    // First asked, while no shape is in progress and nothing is dragged: a
    // step of the tool's own to cancel (a stitch in progress, a notch waiting
    // for its second click). True when there was one.
    virtual bool escapePending(TToolContext&, TCanvasResponse&) { return false; }
    // Then, when no drag took the key: the clicked points go, else the
    // selection, else the tool gives way to the one returned (Select).
    virtual std::optional<TToolKind> escape(TToolContext& ctx);
    // The clicked points were dropped: forget what was derived from them.
    virtual void resetShapeInProgress() {}

    // --- the selection click of this tool
    // The click keeps the selection and adds to it.
    virtual bool keepsSelectionOnClick(const TToolContext& ctx, TShiftState mods) const;
    // The selection click reaches every layer, as it does with Alt.
    virtual bool clickSelectsOnAllLayers() const { return false; }
    // A shape the selection click may select.
    virtual bool clickSelects(const TPM_Path&) const { return true; }
    // A drag that starts on nothing draws a selection rectangle (with Alt it
    // always does).
    virtual bool rubberBandOnDrag() const { return false; }
    // The selection click hit nothing.
    virtual void emptySelectionClick(TToolContext&, TPointF /*pt*/, TShiftState, TCanvasResponse&) {
    }

    // --- painting
    // What the tool adds in millimetres (a rubber band, say).
    virtual void overlay(const TToolContext&, TCanvasOverlay&) const {}
    // What the tool adds in the renderer's terms, after everything else.
    virtual void paint(const TToolContext&, TToolOverlay&, const TViewTransform&,
                       const TOverlayStyle&) const {}

private:
    TToolKind m_kind;
};
