#pragma once

// The canvas's mouse and tool logic without a window: the current tool and
// its clicked points, the snapped cursor, clicks that draw shapes or select
// them, selection rectangles, double clicks, and dragging shapes, end points
// and Bezier control points. The canvas widget converts each Qt event into
// millimetres (the view transform without snapping) and forwards it with the
// modifiers and the current scale; the answer tells the window what to
// refresh. Every change of the document goes through the session's edit
// scope, so each finished shape, drop or edit is one undo step.

#include "canvas/DrawingTools.h"
#include "canvas/Snapping.h"
#include "canvas/ToolState.h"

#include <Qt>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TDocumentSession;

enum class TMouseButton { Left, Right, Middle };

// One mouse event as the canvas passes it on.
struct TPointerEvent {
    TPointF mm;          // cursor in millimetres, converted without snapping
    TShiftState mods;    // modifier keys held
    float scale = 10.0f; // pixels per millimetre (the view's horizontal scale)
    TMouseButton button = TMouseButton::Left;
};

enum class TContextMenu {
    None,
    BezierControlPoint, // pmForBezierControlPoints
    SelectedItems,      // pmForSelectedItems
};

// What the window does after an event.
struct TCanvasResponse {
    bool repaint = false;              // repaint the canvas
    bool commandStatesChanged = false; // refreshCommandStates
    TPM_Path* shapeInfo = nullptr;     // showShapeInfo for this shape (not owned)
    // Alt + Ctrl click: the line type of the shape under the cursor becomes
    // the selected palette entry.
    std::optional<int> pickPalletIndex;
    // A double click found nothing on the active layer: activate the layer of
    // the shape under the cursor (actLayer_ActivateLayerOfSelectedShape).
    bool activateLayerOfShapeUnderCursor = false;
    // Text tool clicked on empty canvas: start a new text here.
    std::optional<TPointF> startTextAt;
    // A text shape became selected by a click: start editing it.
    TPM_Path* editText = nullptr;
    TContextMenu contextMenu = TContextMenu::None;
    bool contextLineCommands = false; // the right-clicked shape is a LINE
    bool contextGoldenSpiral = false; // the right-clicked shape is an ARC
    // A release 1 pixel or more from its press that ended nothing: the
    // distance in pixels (the status bar reports it).
    std::optional<double> releaseAwayPx;
    bool toolChanged = false;
};

// The settings and view facts the canvas logic reads besides the tab bar.
struct TCanvasOptions {
    const TPalletList* pallets = nullptr; // not owned; null: the session's palette
    bool ignoreLayer = false;             // layer-ignore mode
    bool showGrid = true;
    float gridTick = 1.0f;   // millimetres
    bool scaleShown = false; // the on-canvas scale is shown (highlights follow it)
    bool highlightSnapTargets = true;
    bool incrementalSelectionMode = false;
    bool mentoriWithoutCtrl = true;
    // Candidate points of the stitching tool's next press (not owned; may be
    // null): snap targets after the shapes' own points.
    const std::vector<TPointF>* stitchPreviewPoints = nullptr;
};

// Everything the painter draws for the tools on top of the document.
struct TCanvasOverlay {
    std::optional<TPointF> snappedPoint; // filled circle (none while Ctrl is held)
    std::vector<TPointF> clickedPoints;  // yellow circles of 1 pixel
    std::vector<TPointF> snapPoints;     // the extra snap points
    TToolPreview toolPreview;
    std::optional<TRectF> rangeRect; // the selection rectangle, millimetres
    std::vector<TSnapHighlight> highlights;
    std::optional<TPointF> gripPoint; // blue circle while shapes are dragged
    // Shapes as an end-point or control-point drag will leave them (owned by
    // the controller; valid until the next event).
    std::vector<const TPM_Path*> dragPreviewShapes;
    // The Bezier whose control points are being edited (handles shown).
    const TPM_Path* editedBezier = nullptr;
    // While shapes are dragged their intersections are stale: skip them.
    bool hideIntersectionsOfSelected = false;
    // Lines a dragged circle touches or nearly touches (at most two).
    std::vector<const TPM_Path*> tangencyLines;
    bool showIntersections = false;
};

class TToolController {
public:
    explicit TToolController(TDocumentSession& session);
    ~TToolController();
    TToolController(const TToolController&) = delete;
    TToolController& operator=(const TToolController&) = delete;

    TToolSettings settings;
    TCanvasOptions options;

    // The click of a tool whose clicks act on what is drawn rather than make
    // shapes here (stitching, trimming): called with the click point (the
    // snapped point unless Ctrl is held) before the selection click; true
    // when the click was used, which skips the selection click.
    std::function<bool(TPointF pt, const TPointerEvent& ev, TCanvasResponse& r)> onToolClick;

    // --- tools
    // The tool button click (also after a hot key). Tools not built yet are
    // refused (false) and change nothing.
    bool chooseTool(TToolKind kind, TCanvasResponse* response = nullptr);
    // A typed character: the tool of its hot key, when it has one.
    bool chooseToolByKey(QChar ch, TCanvasResponse* response = nullptr);
    TToolKind currentTool() const { return m_tool; }
    std::optional<TToolKind> lastUsedTool() const { return m_lastUsedTool; }
    const QString& topTab() const { return m_topTab; }
    const std::vector<TPointF>& clickedPoints() const { return m_clicked; }
    const std::vector<TPointF>& snapPoints() const { return m_snapPoints; }
    // actSetAsSnapPoint: the point becomes an extra snap target.
    void addSnapPoint(TPointF p) { m_snapPoints.push_back(p); }
    bool showIntersections() const { return m_showIntersections; }
    void setShowIntersections(bool on) { m_showIntersections = on; }
    bool shapeCreated() const { return m_shapeCreated; }

    // --- events (millimetres, modifiers, scale)
    TCanvasResponse mouseDown(const TPointerEvent& ev);
    TCanvasResponse mouseMove(const TPointerEvent& ev);
    TCanvasResponse mouseUp(const TPointerEvent& ev);
    TCanvasResponse doubleClick(const TPointerEvent& ev);
    // Esc, as far as tools, drags and the selection go.
    TCanvasResponse escape();
    // A modifier key went down or up without a mouse event (Shift shows its
    // constraint in the rubber band at once).
    void modifiersChanged(TShiftState mods, TCanvasResponse* response = nullptr);
    // Alt + wheel with the arc tool steps the radius or semicircle box;
    // true when the wheel was used here.
    bool wheel(int delta, TShiftState mods);

    // --- state for painting and the status bar
    // The snap target under the cursor (FStickyPoint), if any.
    std::optional<TPointF> stickyPoint() const;
    // The cursor as the tools take it: the snapped point unless Ctrl is
    // held, else the cursor rounded to 0.001 mm.
    TPointF snappedCursor() const;
    TCanvasOverlay overlay() const;
    bool isShapeDragging() const { return bool(m_shapeDrag); }
    bool isEdgeDragging() const { return !m_edges.empty(); }
    bool isControlPointEditing() const { return bool(m_cpEdit); }
    bool isRangeSelecting() const { return m_rangeSelecting; }
    // The grip point set by the user for the next drags (actSetAsSnapPoint on
    // the selection); cleared with nullopt.
    void setManualGripPoint(std::optional<TPointF> p);

    // --- selection
    void deselectAllShapes();
    // Selects the shapes wholly inside the rectangle on visible layers: on the
    // active layer with a visible palette entry, every layer with Alt, no
    // holes with Shift; Ctrl adds to the selection. Groups are completed.
    // Returns the number of shapes selected afterwards.
    int selectInRectangle(TPointF a, TPointF b, TShiftState mods);
    // The shapes under a point (see TShapeSearch::hitTestShapes).
    std::vector<TPM_Path*> hitTestShapes(TPointF pt, float scale, bool wideTolerance,
                                         bool allLayers, bool insideTest, bool nearestOnly);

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
    struct TShapeDrag;
    struct TEdgeDrag;
    struct TCpEdit;
    struct TCpRef {
        TPM_Path* shape = nullptr;
        bool isCP1 = true;
    };

    // Every mouse event starts here: the index is checked, the modifiers and
    // cursor noted, and a drag whose document was replaced is dropped.
    void beginEvent(const TPointerEvent& ev);
    TVisibilityContext visibility() const;
    TSnapQuery stickyQuery(float scale) const;
    void updateSticky(const TPointerEvent& ev);
    void updateHighlights(const TPointerEvent& ev);
    bool anySelected() const;
    bool keepsSelectionOnClick(TShiftState m) const;
    bool sessionUnchangedSinceDragStart() const;
    void abandonDrags();
    void rememberDragStart();

    // clicks
    void handleClick(const TPointerEvent& ev, TCanvasResponse& r);
    void toolPoint(TPointF pt, const TPointerEvent& ev, TCanvasResponse& r);
    void selectionClick(const TPointerEvent& ev, TCanvasResponse& r);
    void rightClick(const TPointerEvent& ev, TCanvasResponse& r);
    TPM_Path* addShapes(std::vector<TPM_PathPtr> shapes);
    void startLine(TPointF start);

    // drags
    void tryStartDrag(const TPointerEvent& ev, TCanvasResponse& r);
    bool startEdgeDrag(const TPointerEvent& ev);
    bool startShapeDrag(const TPointerEvent& ev);
    void dragShapes(const TPointerEvent& ev);
    void dropShapes(const TPointerEvent& ev, TCanvasResponse& r);
    void updateEdgePreviews(const TPointerEvent& ev);
    void dropEdges(const TPointerEvent& ev, TCanvasResponse& r);
    void dropControlPoint(const TPointerEvent& ev, TCanvasResponse& r);
    std::optional<TCpRef> controlPointAt(TPointF pt, float scale);
    TPM_Path* joinedBezier(const TPM_Path* bezier, bool atStart);
    bool applyToOpponent(bool flat, bool sameLength);
    std::vector<TPM_Path*> connectedChain(TPM_Path* first, bool anyLayer);

    TDocumentSession& m_session;
    TShapeSearch m_search;

    TToolKind m_tool = TToolKind::Select;
    std::optional<TToolKind> m_lastUsedTool;
    QString m_topTab = QStringLiteral("tabTop_Home");
    std::vector<TPointF> m_clicked;
    std::vector<TPointF> m_snapPoints;
    std::vector<TPointF> m_refDirs; // reference directions at the line's start
    bool m_shapeCreated = false;
    bool m_showIntersections = false;

    // pointer state
    bool m_mouseDown = false;
    TMouseButton m_pressButton = TMouseButton::Left;
    TPointF m_firstMm;
    TPointF m_lastMm;
    TShiftState m_lastMods;
    float m_scale = 10.0f;
    std::optional<TSnapTarget> m_sticky;
    std::optional<TSnapTarget> m_pressSticky; // the snap target when the button went down
    std::vector<TSnapHighlight> m_highlights;
    bool m_doubleClicked = false;
    bool m_rangeSelecting = false;
    bool m_pressMoved = false;
    bool m_dragTried = false; // this press already looked for something to drag

    // drags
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

// A point in millimetres rounded to 0.001 mm (half to even), as the view
// converts the cursor.
TPointF roundToMicron(TPointF p);

// The modifier keys of a Qt event.
TShiftState shiftStateFrom(Qt::KeyboardModifiers mods);
