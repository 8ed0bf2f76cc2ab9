#pragma once

// What every tool works with: the session, the search over its shapes, the
// tab bar's values and view options, the pointer as the controller noted it
// (the snap target under the cursor, where the button went down), the points
// clicked for the shape in progress and the extra snap targets. The tool
// controller owns it and passes it to the active tool with each event.

#include "canvas/CanvasEvents.h"
#include "canvas/Snapping.h"
#include "canvas/ToolState.h"
#include "model/ShapeRecord.h"

#include <optional>
#include <vector>

class TCanvasTool;
class TDocumentSession;
class TSelectTool;
class TShapeSearch;

class TToolContext {
public:
    TToolContext(TDocumentSession& session, TShapeSearch& search, TToolSettings& settings,
                 TCornerToolSettings& corners, TCanvasOptions& options);
    TToolContext(const TToolContext&) = delete;
    TToolContext& operator=(const TToolContext&) = delete;

    TDocumentSession& session;
    // Checked against the document at the start of each event; shapes a tool
    // moves are reported to it as they move.
    TShapeSearch& search;
    TToolSettings& settings;
    TCornerToolSettings& corners;
    TCanvasOptions& options;

    // --- the shape in progress and the tool switch
    std::vector<TPointF> clicked;    // points clicked so far
    std::vector<TPointF> snapPoints; // extra snap targets (tangent points and the like)
    bool showIntersections = false;
    bool shapeCreated = false; // the last click went to a drawing tool
    std::optional<TToolKind> lastUsedTool;

    // --- the pointer
    bool mouseDown = false; // the left button is down
    TMouseButton pressButton = TMouseButton::Left;
    TPointF firstMm; // where the last press was
    TPointF lastMm;  // the cursor of the last event
    TShiftState mods;
    float scale = 10.0f;
    std::optional<TSnapTarget> sticky;      // the snap target under the cursor (FStickyPoint)
    std::optional<TSnapTarget> pressSticky; // the snap target when the button went down
    std::vector<TSnapHighlight> highlights;
    bool doubleClicked = false; // the next release belongs to a double click
    bool pressMoved = false;    // the cursor left the press point by a pixel
    bool dragTried = false;     // this press already looked for something to drag
    // The cursor and modifiers of the last move or release, for the previews
    // of the tools that follow the cursor.
    TPointF hoverMm;
    TShiftState hoverMods;
    bool hovering = false;

    // --- the tools
    TCanvasTool& activeTool() const { return *m_active; }
    // The select tool: its gestures are every tool's default.
    TSelectTool& select() const { return *m_select; }

    // --- helpers
    TVisibilityContext visibility() const;
    // The snap search's situation at this scale.
    TSnapQuery stickyQuery(float scale) const;
    void updateSticky(const TPointerEvent& ev);
    void updateHighlights(const TPointerEvent& ev);
    // The point a click takes: the snap target unless Ctrl is held, else the
    // cursor rounded to 0.001 mm.
    TPointF clickPoint(const TPointerEvent& ev) const;
    // The same for the cursor of the last event.
    TPointF snappedCursor() const;
    bool anySelected() const;
    void deselectAllShapes();
    // The shapes under a point (see TShapeSearch::hitTestShapes).
    std::vector<TPM_Path*> hitTestShapes(TPointF pt, float scale, bool wideTolerance,
                                         bool allLayers, bool insideTest, bool nearestOnly);
    // Adds the shapes to the active layer, selected, in one edit; returns the
    // last one (null for none).
    TPM_Path* addShapes(std::vector<TPM_PathPtr> shapes);

    // The selected shapes in the order they were selected (the beveling tool
    // bevels pairs in that order); brought up to date after each event.
    const std::vector<TPM_Path*>& selectionOrder() const { return m_selectionOrder; }
    void trackSelectionOrder();

private:
    friend class TToolController;
    TCanvasTool* m_active = nullptr;
    TSelectTool* m_select = nullptr;
    std::vector<TPM_Path*> m_selectionOrder;
};
