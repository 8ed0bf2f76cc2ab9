#pragma once

// The view of the canvas: the mapping between document millimetres and
// screen pixels (screen = world x scale + offset, y down in both), zooming and
// panning, "View All", the grid step, and the colours of the two background
// modes. Plain state and arithmetic: the canvas widget converts its events and
// forwards them here; the renderer reads it.

#include "base/Colors.h"
#include "base/Points.h"
#include "base/UnitLengthFormat.h"
#include "model/LinePalette.h"

#include <Qt>
#include <functional>
#include <optional>

class TShapeList;

// Colours and widths of rulers, selection and auxiliary strokes; the values
// depend only on the colour mode.
struct TStrokeDefs {
    TAlphaColor RulerColor = 0xFFFFA500u;
    TAlphaColor RulerTextColor = 0xFFFFFFFFu;
    TAlphaColor SelectionColor = 0xFFFF5500u;
    float SelectionThickness = 2.0f;
    float DotRadius = 0.45f;
    float RulerThickness = 1.0f;
    TAlphaColor RulerPathColor = 0xFF0000FFu;
    TAlphaColor OffsetTempColor = 0xFFFF00FFu;
};

// The stroke definitions of the dark (true) or light background.
TStrokeDefs strokeDefsFor(bool darkMode);

// Zoom limits of the wheel, pixels per millimetre.
constexpr float kMinViewScale = 0.5f;
constexpr float kMaxViewScale = 200.0f;
// Radius of the snapping search when a screen point is converted with snap.
constexpr float kSnapRadiusPx = 5.0f;
// Step of an arrow-key pan, pixels.
constexpr float kArrowPanStepPx = 50.0f;

// What a wheel event does, decided on its modifier keys. The view handles
// Zoom and the two pans itself; the others belong to the edit commands and
// tools, which the caller runs.
enum class TWheelAction {
    Zoom,
    ScaleSelection,  // Ctrl+Shift: by 1.01 for delta > 0, else 0.99
    RotateSelection, // Ctrl: -1 degree for delta > 0, else +1
    PanVertical,     // Shift+Alt
    PanHorizontal,   // Shift
    ArcToolStep,     // Alt with the arc tool active: radius or ratio box step
    ThicknessStep,   // Alt otherwise: stroke thickness of the selection
};

// Arrow keys for panning.
enum class TArrowKey { Left, Right, Up, Down };

// The grid step, millimetres: the first step of the unit's table (0.1, 0.5,
// 1, 5, 10 mm, or 1/64 .. 1/4 inch) that spans at least 10 pixels at the
// scale, else the last step.
float gridStepFor(float scale, TUnitMode unitMode);

class TViewTransform {
public:
    // View state.
    TPointF FScale{10.0f, 10.0f}; // pixels per millimetre; both components kept equal
    TPointF FOffset{0.0f, 0.0f};  // screen position of the world origin
    TPointF FPrevScale{0.0f, 0.0f};
    float FGridTick = 1.0f; // mm; chosen again whenever the scale changed
    bool FShowGrid = true;
    bool FIsBlackBackgroundMode = true;
    TStrokeDefs FStrokeDefs = strokeDefsFor(true);
    bool FIsScreenDragging = false;
    TPointF FOriginalOffset;
    TPointF FFirstMousePos;
    TPointF FLastMousePos;
    bool FShowRuler = false;
    bool FRulerFixed = false;
    TPointF FRulerRealSt;

    // Auxiliary drawing colours of the mode.
    TAlphaColor FHandleColor = 0xFFFFFFFFu;
    TAlphaColor FColor_Drawing = 0xFF00FFFFu;
    TAlphaColor FColor_Centerline = 0xFFFFC0CBu;
    TAlphaColor FColor_StitchingHole = 0xFFFFFFFFu;
    TAlphaColor FMandalaSectionColor = 0xFFFFFFFFu;
    TAlphaColor FMandalaSectionColor2 = 0xFFFF0000u;

    // Light-mode canvas background (the option's value).
    TAlphaColor FWhiteBGColor = 0xFFF8F8F8u;

    // Ctrl as of the last mouse or key event; it turns snapping off.
    bool FCtrlHeld = false;

    // The snapping search: given a screen point and a radius in pixels, the
    // world point of the nearest snap target, or nothing. Not set: no
    // snapping.
    std::function<std::optional<TPointF>(TPointF screenPos, float radiusPx)> FSnapHook;

    // --- mapping
    TPointF worldToScreen(TPointF p) const {
        return {p.x * FScale.x + FOffset.x, p.y * FScale.y + FOffset.y};
    }
    // Millimetres rounded to 0.001 (halves to even). With snap the snapping
    // search runs first and its target wins unless Ctrl is held.
    TPointF screenToWorld(TPointF s, bool snap = false) const;
    // Screen length of a world length along x.
    float toPixels(float mm) const { return mm * FScale.x; }
    // The world rectangle the canvas of that size shows.
    TRectF visibleWorldRect(int canvasWidth, int canvasHeight) const;

    // --- colour modes
    // Sets the mode, its stroke definitions and auxiliary colours, the
    // light background colour, and the mode of every palette entry. The hole
    // colour comes from the stitching-hole entry of the palette.
    void setColorMode(bool dark, TPalletList& pallets, TAlphaColor whiteBGColor = 0xFFF8F8F8u);
    // The canvas background: black, the light background colour, or white
    // for printing.
    TAlphaColor backgroundColor(bool printing = false) const;
    // White in dark mode, black in light mode: the grid and ruler base strokes.
    TAlphaColor baseStrokeColor() const {
        return FIsBlackBackgroundMode ? 0xFFFFFFFFu : 0xFF000000u;
    }

    // --- zoom and pan
    // One wheel zoom step of delta (120 per notch, positive away from the
    // user) about FLastMousePos, within the zoom limits.
    void zoomByWheel(int delta, bool reverseDirection);
    // Sets the scale (clamped to the zoom limits) keeping the world point
    // under the screen point in place.
    void zoomAt(TPointF screenPos, float newScale);
    // Which gesture a wheel event with these modifiers is.
    static TWheelAction wheelActionFor(Qt::KeyboardModifiers mods, bool arcToolActive);
    // Runs the view's part of a wheel event (zoom or pan) and returns what the
    // event is, so the caller can run the other gestures.
    TWheelAction handleWheel(int delta, Qt::KeyboardModifiers mods, bool arcToolActive,
                             bool reverseZoomDirection);
    // Right or middle button: pan while the mouse moves.
    void beginPan(TPointF screenPos);
    // Mouse move: updates FLastMousePos and, while panning, the offset.
    void mouseMoved(TPointF screenPos);
    void endPan() { FIsScreenDragging = false; }
    // Arrow key pan by 50 pixels (-50 with the reverse option); the last
    // mouse position travels along.
    void panByArrowKey(TArrowKey key, bool reverseOption);
    // Fits the document's shapes into the canvas (scale 10 and offset 0 for
    // an empty document).
    void viewAll(const TShapeList& doc, int canvasWidth, int canvasHeight);

    // The grid step for the current scale (pure).
    float gridTick(TUnitMode unitMode) const { return gridStepFor(FScale.x, unitMode); }
    // Chooses FGridTick again when the scale changed since the last choice.
    float chooseGridTick(TUnitMode unitMode);
};

// The bounding rectangle "View All" fits and group frames use: the union of
// the shapes' control points plus, for lines, every outline point. False when
// there are no shapes.
bool shapesExtent(const TShapeList& doc, TRectF& extent);
