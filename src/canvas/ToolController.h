#pragma once

// The canvas's tools without a window: one object of each built tool (see
// canvas/tools/CanvasTool.h), the active one, and the routing of the canvas
// widget's events to it. The widget converts each Qt event into millimetres
// (the view transform without snapping) and forwards it with the modifiers
// and the current scale; the answer tells the window what to refresh and what
// to report. The controller notes the pointer in the shared tool context
// before each event and keeps the selection order after it; what a click, a
// drag or Esc does is the active tool's business. It also turns what the
// tools draw into the renderer's overlay.

#include "canvas/CanvasEvents.h"
#include "canvas/Snapping.h"
#include "canvas/ToolState.h"
#include "canvas/tools/ToolContext.h"

#include <QChar>
#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class TCanvasTool;
class TDocumentSession;
class TNotchTool;
class TSelectTool;
class TStitchingTool;
class TTrimTool;
class TViewTransform;
struct TToolOverlay;

class TToolController {
public:
    // The session is not owned and must outlive the controller.
    explicit TToolController(TDocumentSession& session);
    ~TToolController();
    TToolController(const TToolController&) = delete;
    TToolController& operator=(const TToolController&) = delete;

    TToolSettings settings;      // the top tab bar's values
    TCornerToolSettings corners; // the beveling and trimming tabs
    TCanvasOptions options;

    // --- tools
    // The tool button click (also after a hot key). A tool that is not built
    // is refused: toolChanged stays false and nothing changes.
    TCanvasResponse chooseTool(TToolKind kind);
    // A typed character: the tool of its hot key, when it has one.
    TCanvasResponse chooseToolByKey(QChar ch);
    TToolKind currentTool() const;
    // The built tool of that kind, or null.
    TCanvasTool* tool(TToolKind kind) const;
    // Puts a tool in place of the one of its kind, or adds a kind not built
    // (a tool under construction, a test's probe). When the replaced tool is
    // active, Select is chosen first. The Select tool, whose gestures every
    // tool shares, is not replaced: false.
    bool installTool(std::unique_ptr<TCanvasTool> tool);
    std::optional<TToolKind> lastUsedTool() const { return m_ctx.lastUsedTool; }
    const QString& topTab() const { return m_topTab; }
    const std::vector<TPointF>& clickedPoints() const { return m_ctx.clicked; }
    const std::vector<TPointF>& snapPoints() const { return m_ctx.snapPoints; }
    // actSetAsSnapPoint: the point becomes an extra snap target.
    void addSnapPoint(TPointF p) { m_ctx.snapPoints.push_back(p); }
    bool showIntersections() const { return m_ctx.showIntersections; }
    void setShowIntersections(bool on) { m_ctx.showIntersections = on; }
    // Intersection markers are drawn now: shown, and no shapes dragged (their
    // intersections are stale until the drop).
    bool intersectionMarkersShown() const;
    bool shapeCreated() const { return m_ctx.shapeCreated; }

    // The stitching tool, the notching mode of the trimming tool.
    TStitchingTool& stitching();
    const TNotchTool& notch() const;
    // "Notching Mode" switched: a waiting notch is dropped.
    void setNotchMode(bool on);
    // An iron or blade count was chosen in the irons tree: the stitching tool
    // takes it and recomputes its candidate points.
    void chooseIron(const TPrickingIronPtr& iron, int blades);

    // --- events (millimetres, modifiers, scale)
    TCanvasResponse mouseDown(const TPointerEvent& ev);
    TCanvasResponse mouseMove(const TPointerEvent& ev);
    TCanvasResponse mouseUp(const TPointerEvent& ev);
    TCanvasResponse doubleClick(const TPointerEvent& ev);
    // Esc: first a step of the tool's own (a stitch in progress ends, a notch
    // waiting for its second click is dropped), then drags, then the clicked
    // points, the selection, and back to Select or to the last tool.
    TCanvasResponse escape();
    // A modifier key went down or up without a mouse event (Shift shows its
    // constraint in the rubber band at once).
    void modifiersChanged(TShiftState mods, TCanvasResponse* response = nullptr);
    // The wheel with modifiers (Alt + wheel with the arc tool steps the radius
    // or semicircle box); true when the active tool used it.
    bool wheel(int delta, TShiftState mods);

    // --- state for painting and the status bar
    // The snap target under the cursor (FStickyPoint), if any.
    std::optional<TPointF> stickyPoint() const;
    // The cursor as the tools take it: the snapped point unless Ctrl is
    // held, else the cursor rounded to 0.001 mm.
    TPointF snappedCursor() const { return m_ctx.snappedCursor(); }
    // What the tools draw, in millimetres.
    TCanvasOverlay overlay() const;
    // The same in the renderer's terms at this view, with what the active
    // tool paints itself.
    TToolOverlay overlay(const TViewTransform& view, const TOverlayStyle& style) const;
    bool isShapeDragging() const;
    bool isEdgeDragging() const;
    bool isControlPointEditing() const;
    bool isRangeSelecting() const;
    // The grip point set by the user for the next drags (actSetAsSnapPoint on
    // the selection); cleared with nullopt.
    void setManualGripPoint(std::optional<TPointF> p);

    // --- selection
    void deselectAllShapes() { m_ctx.deselectAllShapes(); }
    // Selects the shapes wholly inside the rectangle (see
    // TSelectTool::selectInRectangle); returns the number selected afterwards.
    int selectInRectangle(TPointF a, TPointF b, TShiftState mods);
    // The shapes under a point (see TShapeSearch::hitTestShapes).
    std::vector<TPM_Path*> hitTestShapes(TPointF pt, float scale, bool wideTolerance,
                                         bool allLayers, bool insideTest, bool nearestOnly) {
        return m_ctx.hitTestShapes(pt, scale, wideTolerance, allLayers, insideTest, nearestOnly);
    }
    // The selected shapes in the order they were selected.
    const std::vector<TPM_Path*>& selectionOrder() const { return m_ctx.selectionOrder(); }

    // --- the control-point menu (after a right click on a control point)
    bool bezierCpMakeOpponentFlat();
    bool bezierCpMakeOpponentSameLength();
    bool bezierCpMakeOpponentSymmetric();
    // The selected shape remembered by the last right click, if it is still
    // in the document.
    TPM_Path* lastRightClickItem() const;

    // The controller's own search. It is checked against the document only
    // at the start of each event: call sync() on it before a search made at
    // any other time.
    TShapeSearch& search() { return m_search; }

private:
    // Every mouse event starts here: the index is checked, the modifiers and
    // cursor noted, and a drag whose document was replaced is dropped.
    void beginEvent(const TPointerEvent& ev);
    // After an event that may have changed the selection.
    void afterEvent(const TCanvasResponse& r);
    bool switchTool(TToolKind kind, TCanvasResponse& r);
    TCanvasTool& active() const { return *m_ctx.m_active; }
    TSelectTool& select() const { return *m_ctx.m_select; }
    TTrimTool* trimTool() const;

    TDocumentSession& m_session;
    TShapeSearch m_search;
    TToolContext m_ctx;
    std::map<TToolKind, std::unique_ptr<TCanvasTool>> m_tools;
    QString m_topTab = QStringLiteral("tabTop_Home");
};
