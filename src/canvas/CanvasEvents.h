#pragma once

// What passes between the canvas widget, the tool controller and the tools:
// one mouse event in millimetres, the answer that tells the window what to
// refresh and report, the view facts and settings the tools read, and what
// the painter draws for the tools on top of the document.

#include "base/GeomResult.h"
#include "base/Points.h"
#include "base/UnitLengthFormat.h"
#include "canvas/Snapping.h"
#include "canvas/tools/ToolPreview.h"
#include "model/LinePalette.h"
#include "stitching/HolePlacement.h"

#include <QLocale>
#include <Qt>
#include <optional>
#include <vector>

class TPM_Path;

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
    // The stitching tool placed holes, or tried to and says why not.
    std::optional<TStitchOutcome> stitched;
    // A message for the user (empty key: none): a refused bevel or trim.
    TUserMessage message;
    bool hasMessage() const { return !message.key.isEmpty() || !message.english.isEmpty(); }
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

// The values of the tool tabs the beveling and trimming tools read.
struct TCornerToolSettings {
    float bevelRadius = 5.0f; // nbR, millimetres
    bool notchMode = false;   // chkTrim_NotchMode
    float notchDepth = 2.0f;  // nbNotchDepth1, millimetres
    float notchAngle = 45.0f; // nbNotchAngle, degrees
};

// Everything the painter draws for the tools on top of the document, in
// millimetres (the controller turns it into the renderer's overlay).
struct TCanvasOverlay {
    std::optional<TPointF> snappedPoint; // filled circle (none while Ctrl is held)
    std::vector<TPointF> clickedPoints;  // yellow circles of 1 pixel
    std::vector<TPointF> snapPoints;     // the extra snap points
    TToolPreview toolPreview;
    std::optional<TRectF> rangeRect; // the selection rectangle, millimetres
    std::vector<TSnapHighlight> highlights;
    std::optional<TPointF> gripPoint; // blue circle while shapes are dragged
    // Shapes as an end-point or control-point drag will leave them (owned by
    // the select tool; valid until the next event).
    std::vector<const TPM_Path*> dragPreviewShapes;
    // The Bezier whose control points are being edited (handles shown).
    const TPM_Path* editedBezier = nullptr;
    // While shapes are dragged their intersections are stale: skip them.
    bool hideIntersectionsOfSelected = false;
    // Lines a dragged circle touches or nearly touches (at most two).
    std::vector<const TPM_Path*> tangencyLines;
    bool showIntersections = false;
};

// Colours the overlay takes from the view and the palette.
struct TOverlayStyle {
    TLengthFormatSettings lengthFormat; // labels of the rubber bands
    QLocale locale;
    float currentThickness = 1.5f; // thickness of the current pen
};

// A point in millimetres rounded to 0.001 mm (half to even), as the view
// converts the cursor.
TPointF roundToMicron(TPointF p);

// The modifier keys of a Qt event.
TShiftState shiftStateFrom(Qt::KeyboardModifiers mods);
