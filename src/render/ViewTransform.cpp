/*
 * Implements the view's arithmetic. It converts screen pixels to millimetres, running the snapping
 * search first when asked, and picks the grid step. It zooms about a point, pans by wheel, drag
 * and arrow keys, fits the drawing into the canvas, and sets the colours of a background mode. All
 * state lives in the TViewTransform fields. Zooming anchors on FLastMousePos, which mouseMoved and
 * panByArrowKey keep current. A drag pan needs beginPan, then mouseMoved calls, then endPan.
 */
#include "render/ViewTransform.h"

#include "model/ShapeList.h"

#include <algorithm>
#include <cmath>

namespace {

// Round half to even, as the view's rounding of millimetres and pixels does.
double roundEven(double v) {
    return std::nearbyint(v);
}

} // namespace

// Dark mode keeps the struct's defaults; light mode replaces only the ruler colour, the ruler text
// colour and the offset preview colour.
TStrokeDefs strokeDefsFor(bool darkMode) {
    TStrokeDefs d;
    if (!darkMode) {
        d.RulerColor = 0xFFFF8C00u;
        d.RulerTextColor = 0xFF333333u;
        d.OffsetTempColor = 0xFFBB00BBu;
    }
    return d;
}

// Example in millimetres at 10 px/mm: 0.1 mm gives 1 px and 0.5 mm gives 5 px, so 1 mm (10 px) is
// chosen. At 0.5 px/mm no step reaches 10 px, so the 10 mm fallback stays.
float gridStepFor(float scale, TUnitMode unitMode) {
    static constexpr double kMm[] = {0.1, 0.5, 1.0, 5.0, 10.0};
    static constexpr double kInch[] = {1.0 / 64, 1.0 / 32, 1.0 / 16, 1.0 / 8, 1.0 / 4};
    const bool inch = unitMode == umIN;
    const double* steps = inch ? kInch : kMm;
    const double unit = inch ? kMmPerInch : 1.0;
    double chosen = steps[4] * unit;
    for (int i = 0; i < 5; ++i) {
        const double step = steps[i] * unit;
        // Compared in single precision like the scale itself, so 0.1 mm at
        // 100 px/mm counts as the 10 pixels it is meant to be.
        if (float(step * double(scale)) >= 10.0f) {
            chosen = step;
            break;
        }
    }
    return float(chosen);
}

TPointF TViewTransform::screenToWorld(TPointF s, bool snap) const {
    // Snapping needs a hook and Ctrl released; a hook that finds nothing falls through to the
    // plain conversion.
    if (snap && FSnapHook && !FCtrlHeld) {
        if (std::optional<TPointF> target = FSnapHook(s, kSnapRadiusPx))
            return *target;
    }
    const double x = (double(s.x) - FOffset.x) / FScale.x;
    const double y = (double(s.y) - FOffset.y) / FScale.y;
    // Example: offset (100, 50), scale 10 and x 123.4567 give 2.34567 mm; times 1000 is 2345.67,
    // rounded to 2346, so 2.346 mm.
    return {float(roundEven(x * 1000.0) / 1000.0), float(roundEven(y * 1000.0) / 1000.0)};
}

TRectF TViewTransform::visibleWorldRect(int canvasWidth, int canvasHeight) const {
    // Both axes are divided by FScale.x, which holds because the two scale components are kept
    // equal.
    return {-FOffset.x / FScale.x, -FOffset.y / FScale.x,
            (float(canvasWidth) - FOffset.x) / FScale.x,
            (float(canvasHeight) - FOffset.y) / FScale.x};
}

void TViewTransform::setColorMode(bool dark, TPalletList& pallets, TAlphaColor whiteBGColor) {
    FIsBlackBackgroundMode = dark;
    FStrokeDefs = strokeDefsFor(dark);
    FWhiteBGColor = whiteBGColor;
    FHandleColor = dark ? 0xFFFFFFFFu : 0xFF666666u;
    FColor_Drawing = dark ? 0xFF00FFFFu : 0xFF00BBBBu;
    FColor_Centerline = dark ? 0xFFFFC0CBu : 0xFFFF4500u;
    FMandalaSectionColor = dark ? 0xFFFFFFFFu : 0xFFA9A9A9u;
    FMandalaSectionColor2 = 0xFFFF0000u;
    // Each palette entry's mode flag follows the view, so entries pick their black- or white-mode
    // colours.
    for (TDrawPallet& p : pallets)
        p.FIsBlackBackgroundMode = dark;
    // A palette too short to hold the stitching-hole entry falls back to fixed hole colours.
    if (int(pallets.size()) > kPalletStitchingHole) {
        const TDrawPallet& hole = pallets[size_t(kPalletStitchingHole)];
        FColor_StitchingHole = dark ? hole.FColor_BlackMode : hole.FColor_WhiteMode;
    } else {
        FColor_StitchingHole = dark ? 0xFFFFFFFFu : 0xFFD2691Eu;
    }
}

TAlphaColor TViewTransform::backgroundColor(bool printing) const {
    if (printing)
        return 0xFFFFFFFFu;
    return FIsBlackBackgroundMode ? 0xFF000000u : FWhiteBGColor;
}

void TViewTransform::zoomAt(TPointF screenPos, float newScale) {
    // The world point is read at the old scale, before FScale changes.
    const TPointF p = screenToWorld(screenPos, false);
    float s = newScale;
    // NaN compares false everywhere: keep the old scale then.
    if (!(s == s))
        s = FScale.x;
    if (s < kMinViewScale)
        s = kMinViewScale;
    else if (s > kMaxViewScale)
        s = kMaxViewScale;
    FScale = {s, s};
    // Example: at scale 10 with offset 0, the cursor at 100 px is world 10 mm. At scale 20 that
    // point maps to 200 px, so the offset becomes -100 and 10 mm maps back to 100 px.
    FOffset += screenPos - worldToScreen(p);
}

void TViewTransform::zoomByWheel(int delta, bool reverseDirection) {
    const double d = reverseDirection ? -double(delta) : double(delta);
    // One notch (delta 120) multiplies the scale by 2^(120/500), about 1.18; the reverse option
    // makes it a division.
    zoomAt(FLastMousePos, float(double(FScale.x) * std::pow(2.0, d / 500.0)));
}

TWheelAction TViewTransform::wheelActionFor(Qt::KeyboardModifiers mods, bool arcToolActive) {
    const bool ctrl = mods.testFlag(Qt::ControlModifier);
    const bool shift = mods.testFlag(Qt::ShiftModifier);
    const bool alt = mods.testFlag(Qt::AltModifier);
    // The order of the tests settles overlapping combinations: Ctrl+Shift (with or without Alt)
    // scales, Ctrl+Alt rotates, and Shift+Alt is tested before Shift alone.
    if (ctrl && shift)
        return TWheelAction::ScaleSelection;
    if (ctrl)
        return TWheelAction::RotateSelection;
    if (shift && alt)
        return TWheelAction::PanVertical;
    if (shift)
        return TWheelAction::PanHorizontal;
    if (alt)
        return arcToolActive ? TWheelAction::ArcToolStep : TWheelAction::ThicknessStep;
    return TWheelAction::Zoom;
}

TWheelAction TViewTransform::handleWheel(int delta, Qt::KeyboardModifiers mods, bool arcToolActive,
                                         bool reverseZoomDirection) {
    const TWheelAction a = wheelActionFor(mods, arcToolActive);
    switch (a) {
    case TWheelAction::Zoom:
        zoomByWheel(delta, reverseZoomDirection);
        break;
    case TWheelAction::PanVertical:
        // Integer division truncates toward zero, as the pan steps are meant.
        FOffset.y += float(-delta / 2);
        break;
    case TWheelAction::PanHorizontal:
        FOffset.x += float(delta / 2);
        break;
    // The other actions leave the view alone; the caller runs them from the returned value.
    default:
        break;
    }
    return a;
}

void TViewTransform::beginPan(TPointF screenPos) {
    FIsScreenDragging = true;
    // mouseMoved computes the offset from this start offset plus the whole mouse displacement, so
    // per-move steps never add up errors.
    FOriginalOffset = FOffset;
    FFirstMousePos = screenPos;
    FLastMousePos = screenPos;
}

void TViewTransform::mouseMoved(TPointF screenPos) {
    // Recorded even without a drag, because the wheel zoom anchors on it.
    FLastMousePos = screenPos;
    if (FIsScreenDragging)
        FOffset = FOriginalOffset + (screenPos - FFirstMousePos);
}

void TViewTransform::panByArrowKey(TArrowKey key, bool reverseOption) {
    const float g = reverseOption ? -kArrowPanStepPx : kArrowPanStepPx;
    TPointF v;
    switch (key) {
    case TArrowKey::Right:
        v = {g, 0};
        break;
    case TArrowKey::Left:
        v = {-g, 0};
        break;
    case TArrowKey::Down:
        v = {0, g};
        break;
    case TArrowKey::Up:
        v = {0, -g};
        break;
    }
    // Moving the offset and the mouse position by the same vector keeps the world point under the
    // stored mouse position unchanged, so the next wheel zoom anchors on the same drawing point.
    FOffset += v;
    FLastMousePos += v;
}

bool shapesExtent(const TShapeList& doc, TRectF& extent) {
    // first stays true until a point is seen. With no shapes, extent is left untouched and false
    // is returned.
    bool first = true;
    auto include = [&](TPointF p) {
        if (first) {
            extent = TRectF(p, p);
            first = false;
        } else {
            extent.include(p);
        }
    };
    for (const TPM_PathPtr& s : doc) {
        // The control points are cached on the shape; reading them does not
        // change the drawing.
        for (TPointF p : s->getControlPoints(false, false, false))
            include(p);
        if (s->isLine()) {
            // Only the LineTo and CurveTo points of a line's outline are added, never its MoveTo
            // points.
            for (const TPathPoint& pp : s->FData.points) {
                if (pp.kind == TPathKind::LineTo || pp.kind == TPathKind::CurveTo)
                    include(pp.pt);
            }
        }
    }
    return !first;
}

void TViewTransform::viewAll(const TShapeList& doc, int canvasWidth, int canvasHeight) {
    TRectF r;
    if (!shapesExtent(doc, r)) {
        FScale = {10.0f, 10.0f};
        FOffset = {0.0f, 0.0f};
        return;
    }
    // Example: shapes spanning 0..100 by 0..50 mm become -5..105 by -5..55, which is 110 by 60 mm.
    // An 800 by 600 canvas fits 7.27 px/mm across and 10 down, so m is 7.27.
    r = {r.left - 5.0f, r.top - 5.0f, r.right + 5.0f, r.bottom + 5.0f};
    // At least 10 mm per side, so a single point or an axis-parallel line does not divide by zero.
    const double w = std::max(double(r.width()), 10.0);
    const double h = std::max(double(r.height()), 10.0);
    const double a = double(canvasHeight) / h;
    const double b = double(canvasWidth) / w;
    const double m = std::min(a, b);
    // Adding 0.05 before rounding to tenths pushes the result toward the next tenth up: 7.27 and
    // 7.21 both give 7.3. A canvas of width 0 gives m 0, and 0.5 rounds half-to-even to 0.
    double s = roundEven((m + 0.05) * 10.0) / 10.0;
    // A canvas without size or a drawing of absurd extent would give scale 0
    // (and then divisions by zero): keep the smallest scale the rule can give.
    if (!(s > 0.0) || !std::isfinite(s))
        s = 0.1;
    FScale = {float(s), float(s)};
    // Continuing the example: 5 × 7.3 = 36.5 rounds half-to-even to 36, so both offsets are 31.
    FOffset = {float(roundEven(-double(r.left) * s) - 5.0),
               float(roundEven(-double(r.top) * s) - 5.0)};
}

float TViewTransform::chooseGridTick(TUnitMode unitMode) {
    // FPrevScale starts at (0, 0), so the first call with a nonzero scale always chooses a step.
    if (!(FScale == FPrevScale)) {
        FGridTick = gridStepFor(FScale.x, unitMode);
        FPrevScale = FScale;
    }
    return FGridTick;
}
