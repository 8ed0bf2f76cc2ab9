// The view transform: mapping, zoom and pan, View All, grid steps and the
// colour modes.

#include "render/ViewTransform.h"
#include "test_render_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Builds a default view with the same scale on both axes and the given offset; all other fields
// keep their defaults.
TViewTransform viewAt(float scale, TPointF offset) {
    TViewTransform v;
    v.FScale = {scale, scale};
    v.FOffset = offset;
    return v;
}

// The unrounded world point under a screen point.
TPointF exactWorld(const TViewTransform& v, TPointF s) {
    // Inverts screen = world * scale + offset without the micron rounding of screenToWorld, so the
    // zoom check measures only the drift of the anchor.
    return {(s.x - v.FOffset.x) / v.FScale.x, (s.y - v.FOffset.y) / v.FScale.y};
}

} // namespace

TEST(ViewTransform, NewViewStartsAtScaleTenDarkWithGrid) {
    const TViewTransform v;
    EXPECT_EQ(v.FScale, (TPointF{10, 10}));
    EXPECT_EQ(v.FOffset, (TPointF{0, 0}));
    EXPECT_TRUE(v.FIsBlackBackgroundMode);
    EXPECT_TRUE(v.FShowGrid);
    EXPECT_FALSE(v.FShowRuler);
}

// The 0.0006 mm tolerance covers the rounding to 0.001 mm, which is at most half a micron, plus
// float error.
TEST(ViewTransform, ScreenToWorldInvertsWorldToScreen) {
    const TViewTransform v = viewAt(7.3f, {-120.5f, 44.25f});
    for (TPointF w : {TPointF{0, 0}, TPointF{12.345f, -6.789f}, TPointF{-250.5f, 999.125f}}) {
        const TPointF back = v.screenToWorld(v.worldToScreen(w));
        EXPECT_NEAR(back.x, w.x, 0.0006) << w.x;
        EXPECT_NEAR(back.y, w.y, 0.0006) << w.y;
    }
}

// 2.5 px is 0.0025 mm and rounds to the even 0.002. Likewise 3.5 px rounds to 0.004 and -2.5 px to
// -0.002, while 2.4 and 2.6 px round normally to 0.002 and 0.003.
TEST(ViewTransform, ScreenToWorldRoundsToMicronsHalfToEven) {
    // At 1000 px/mm one pixel is 0.001 mm, so half pixels are exact halves.
    const TViewTransform v = viewAt(1000.0f, {0, 0});
    struct Case {
        float px;
        float mm;
    };
    for (const Case& c : {Case{2.5f, 0.002f}, Case{3.5f, 0.004f}, Case{-2.5f, -0.002f},
                          Case{2.4f, 0.002f}, Case{2.6f, 0.003f}}) {
        const TPointF w = v.screenToWorld({c.px, c.px});
        EXPECT_FLOAT_EQ(w.x, c.mm) << c.px;
        EXPECT_FLOAT_EQ(w.y, c.mm) << c.px;
    }
}

// With snapping asked for, a point from FSnapHook replaces the plain conversion. Without snapping,
// with Ctrl held, or when the hook returns nothing, (101, 203) px at 10 px/mm gives (10.1, 20.3)
// mm.
TEST(ViewTransform, SnapTargetWinsUnlessCtrlIsHeld) {
    TViewTransform v = viewAt(10.0f, {0, 0});
    float askedRadius = 0.0f;
    v.FSnapHook = [&](TPointF, float radius) -> std::optional<TPointF> {
        askedRadius = radius;
        return TPointF{5.0f, 6.0f};
    };
    EXPECT_EQ(v.screenToWorld({101, 203}, true), (TPointF{5, 6}));
    EXPECT_EQ(askedRadius, 5.0f);
    EXPECT_EQ(v.screenToWorld({101, 203}, false), (TPointF{10.1f, 20.3f}));
    v.FCtrlHeld = true;
    EXPECT_EQ(v.screenToWorld({101, 203}, true), (TPointF{10.1f, 20.3f}));
    v.FCtrlHeld = false;
    v.FSnapHook = [](TPointF, float) -> std::optional<TPointF> { return std::nullopt; };
    EXPECT_EQ(v.screenToWorld({101, 203}, true), (TPointF{10.1f, 20.3f}));
}

// Left = (0 - 100) / 4 = -25, top = (0 + 40) / 4 = 10, right = (800 - 100) / 4 = 175, bottom =
// (600 + 40) / 4 = 160.
TEST(ViewTransform, VisibleWorldRectangleCoversTheCanvas) {
    const TViewTransform v = viewAt(4.0f, {100, -40});
    const TRectF r = v.visibleWorldRect(800, 600);
    EXPECT_EQ(r, (TRectF{-25, 10, 175, 160}));
}

// The scale stays within 0.5 to 200 px/mm. One notch up from 180 would give about 212 and stops at
// 200; one notch down from 0.55 would give about 0.466 and stops at 0.5.
TEST(ViewTransform, WheelZoomStopsAtTheLimits) {
    struct Case {
        float from;
        int delta;
        float expected;
    };
    for (const Case& c : {Case{180, 120, 200}, Case{199, 120, 200}, Case{200, 600, 200},
                          Case{0.55f, -120, 0.5f}, Case{0.5f, -120, 0.5f}}) {
        TViewTransform v = viewAt(c.from, {0, 0});
        v.FLastMousePos = {300, 200};
        v.zoomByWheel(c.delta, false);
        EXPECT_EQ(v.FScale.x, c.expected) << c.from << " " << c.delta;
        EXPECT_EQ(v.FScale.y, c.expected);
    }
}

// A 120 delta multiplies the scale by 2^0.24, about 1.18; the reverse flag turns the same delta
// into the inverse factor.
TEST(ViewTransform, WheelZoomOneNotchAndItsReverse) {
    TViewTransform v = viewAt(10.0f, {0, 0});
    v.zoomByWheel(120, false);
    EXPECT_NEAR(v.FScale.x, 10.0 * std::pow(2.0, 0.24), 1e-4);
    v.zoomByWheel(120, true);
    EXPECT_NEAR(v.FScale.x, 10.0, 1e-4);
}

// The world point under the cursor must stay within 0.0011 mm. The scales include both limits, so
// clamped zooms are covered, and so is a one-unit delta.
TEST(ViewTransform, PointUnderTheCursorStaysDuringZoom) {
    const TPointF cursors[] = {{0, 0}, {313, 177}, {1599, 999}, {-40, 25}};
    const int deltas[] = {120, -120, 360, -720, 1};
    for (float scale : {0.5f, 3.3f, 10.0f, 57.0f, 200.0f}) {
        for (TPointF cursor : cursors) {
            for (int d : deltas) {
                TViewTransform v = viewAt(scale, {-312.7f, 88.1f});
                v.FLastMousePos = cursor;
                const TPointF before = v.screenToWorld(cursor);
                v.zoomByWheel(d, false);
                const TPointF after = exactWorld(v, cursor);
                EXPECT_NEAR(after.x, before.x, 0.0011) << scale << " " << d;
                EXPECT_NEAR(after.y, before.y, 0.0011) << scale << " " << d;
            }
        }
    }
}

// Ctrl with Shift scales, whatever else is held; Ctrl without Shift rotates. Shift pans,
// vertically when Alt is added. Alt alone steps the arc tool when it is active and the line
// thickness otherwise. No modifier zooms.
TEST(ViewTransform, WheelModifiersChooseTheGesture) {
    using M = Qt::KeyboardModifier;
    struct Case {
        Qt::KeyboardModifiers mods;
        bool arcTool;
        TWheelAction action;
    };
    for (const Case& c : {
             Case{Qt::NoModifier, false, TWheelAction::Zoom},
             Case{M::ControlModifier | M::ShiftModifier, false, TWheelAction::ScaleSelection},
             Case{M::ControlModifier | M::ShiftModifier | M::AltModifier, true,
                  TWheelAction::ScaleSelection},
             Case{M::ControlModifier, false, TWheelAction::RotateSelection},
             Case{M::ControlModifier | M::AltModifier, false, TWheelAction::RotateSelection},
             Case{M::ShiftModifier | M::AltModifier, true, TWheelAction::PanVertical},
             Case{M::ShiftModifier, false, TWheelAction::PanHorizontal},
             Case{M::AltModifier, true, TWheelAction::ArcToolStep},
             Case{M::AltModifier, false, TWheelAction::ThicknessStep},
         }) {
        EXPECT_EQ(TViewTransform::wheelActionFor(c.mods, c.arcTool), c.action) << int(c.mods);
    }
}

// The pan is delta / 2 truncated toward zero, so 121 and -121 move 60 and -60 pixels. With Alt
// added the pan is vertical and of the opposite sign.
TEST(ViewTransform, ShiftWheelPansByHalfTheDeltaTruncated) {
    struct Case {
        Qt::KeyboardModifiers mods;
        int delta;
        TPointF offset;
    };
    for (const Case& c :
         {Case{Qt::ShiftModifier, 120, {60, 0}}, Case{Qt::ShiftModifier, -121, {-60, 0}},
          Case{Qt::ShiftModifier, 121, {60, 0}},
          Case{Qt::ShiftModifier | Qt::AltModifier, 120, {0, -60}},
          Case{Qt::ShiftModifier | Qt::AltModifier, -121, {0, 60}}}) {
        TViewTransform v = viewAt(10.0f, {0, 0});
        v.handleWheel(c.delta, c.mods, false, false);
        EXPECT_EQ(v.FOffset, c.offset) << c.delta;
        EXPECT_EQ(v.FScale.x, 10.0f);
    }
    // The gestures of the edit commands leave the view alone.
    TViewTransform v = viewAt(10.0f, {3, 4});
    // handleWheel returns the action it chose; the edit gestures are left to the caller.
    EXPECT_EQ(v.handleWheel(120, Qt::ControlModifier, false, false), TWheelAction::RotateSelection);
    EXPECT_EQ(v.FOffset, (TPointF{3, 4}));
    EXPECT_EQ(v.FScale.x, 10.0f);
}

// Each move adds the cursor's motion to the offset: (15, -5) plus (30, -20) gives (45, -25), then
// plus (-40, 30) gives (5, 5). After endPan a move only updates FLastMousePos.
TEST(ViewTransform, MousePanFollowsTheCursorUntilRelease) {
    TViewTransform v = viewAt(10.0f, {15, -5});
    v.beginPan({100, 100});
    v.mouseMoved({130, 80});
    EXPECT_EQ(v.FOffset, (TPointF{45, -25}));
    v.mouseMoved({90, 110});
    EXPECT_EQ(v.FOffset, (TPointF{5, 5}));
    v.endPan();
    v.mouseMoved({0, 0});
    EXPECT_EQ(v.FOffset, (TPointF{5, 5}));
    EXPECT_EQ(v.FLastMousePos, (TPointF{0, 0}));
}

// Each key shifts the offset by 50 pixels and moves FLastMousePos by the same amount; the reverse
// flag sends Right and Up the opposite way.
TEST(ViewTransform, ArrowKeysPanFiftyPixels) {
    struct Case {
        TArrowKey key;
        bool reverse;
        TPointF offset;
    };
    for (const Case& c :
         {Case{TArrowKey::Right, false, {50, 0}}, Case{TArrowKey::Left, false, {-50, 0}},
          Case{TArrowKey::Down, false, {0, 50}}, Case{TArrowKey::Up, false, {0, -50}},
          Case{TArrowKey::Right, true, {-50, 0}}, Case{TArrowKey::Up, true, {0, 50}}}) {
        TViewTransform v = viewAt(10.0f, {0, 0});
        v.FLastMousePos = {200, 100};
        v.panByArrowKey(c.key, c.reverse);
        EXPECT_EQ(v.FOffset, c.offset);
        EXPECT_EQ(v.FLastMousePos, (TPointF{200, 100}) + c.offset);
    }
    // Option off: Right moves the drawing 50 pixels to the right.
    TViewTransform v = viewAt(10.0f, {0, 0});
    const TPointF before = v.worldToScreen({3, 3});
    v.panByArrowKey(TArrowKey::Right, false);
    EXPECT_EQ(v.worldToScreen({3, 3}).x - before.x, 50.0f);
}

// With nothing to fit, viewAll returns to the default scale of 10 and a zero offset.
TEST(ViewTransform, ViewAllOfAnEmptyDocumentResetsTheView) {
    TShapeList doc;
    TViewTransform v = viewAt(33.0f, {-500, 20});
    v.viewAll(doc, 800, 600);
    EXPECT_EQ(v.FScale, (TPointF{10, 10}));
    EXPECT_EQ(v.FOffset, (TPointF{0, 0}));
}

// The line spans 47 x 23 mm. Five millimetres on each side make 57 x 33 mm from (-2, 2), and the
// width decides because 800 / 57 is below 600 / 33.
TEST(ViewTransform, ViewAllFitsALineWithAFiveMillimetreMargin) {
    TShapeList doc;
    doc.add(rendertest::lineIn(0, {3, 7}, {50, 30}), 0);
    TViewTransform v;
    // Corner x is -2 * 14.1 = -28.2 px, so an offset of 23.2 puts it at -5. The y corner at 28.2
    // px needs -33.2. Both offsets are kept as whole pixels, 23 and -33.
    v.viewAll(doc, 800, 600);
    // 57 x 33 mm with the margin: 800 / 57 = 14.04 px/mm, one decimal up.
    EXPECT_FLOAT_EQ(v.FScale.x, 14.1f);
    EXPECT_EQ(v.FScale.y, v.FScale.x);
    // The grown rectangle's corner (-2, 2) lands 5 pixels beyond the canvas
    // corner (whole pixels).
    EXPECT_EQ(v.FOffset, (TPointF{23, -33}));
}

// A 0.5 mm dot at (100, 40) is fitted as a 10 mm square from (95, 35). On a 2000-pixel width the
// height always decides, so the scale is h / 10 rounded up to one decimal, at most 0.1 more.
TEST(ViewTransform, ViewAllOfASingleDotUsesTenMillimetres) {
    TShapeList doc;
    auto dot = std::make_unique<TPM_Path>(0, 0xFFFFFFFFu, 1.0f, TStrokeDash::Solid, 1);
    dot->drawDotPath({100, 40}, 0.5f);
    doc.add(std::move(dot), 0);
    for (int h : {300, 437, 1000}) {
        TViewTransform v;
        v.viewAll(doc, 2000, h);
        // The extent is 10 mm both ways: the height decides the scale.
        const double m = h / 10.0;
        EXPECT_GE(v.FScale.x, m - 1e-4) << h;
        EXPECT_LE(v.FScale.x, m + 0.1 + 1e-4) << h;
        // The grown corner (95, 35) sits 5 pixels out, to the whole pixel.
        const TPointF corner = v.worldToScreen({95, 35});
        EXPECT_NEAR(corner.x, -5.0f, 0.5f) << h;
        EXPECT_NEAR(corner.y, -5.0f, 0.5f) << h;
    }
}

// A zero-sized canvas must still leave a positive scale, so that mapping back yields finite
// numbers.
TEST(ViewTransform, ViewAllOnACanvasWithoutSizeKeepsAUsableScale) {
    TShapeList doc;
    doc.add(rendertest::lineIn(0, {0, 0}, {100, 0}), 0);
    TViewTransform v;
    v.viewAll(doc, 0, 0);
    EXPECT_GT(v.FScale.x, 0.0f);
    const TPointF back = v.screenToWorld(v.worldToScreen({100, 0}));
    EXPECT_TRUE(std::isfinite(back.x));
}

// At scale 25, 0.5 mm is 12.5 px; at 19.99 it is only 9.995 px, so 1 mm is chosen. 10 mm is taken
// at 0.5 px/mm despite giving 5 px, and 0.1 mm at 200 despite giving 20 px, marking the coarsest
// and finest steps. In inches, 1/64 in at 26 is 10.3 px, 1/8 in at 3.2 is 10.2 px, and 1/4 in
// stays at 1.5 and 0.5 even below 10 px.
TEST(ViewTransform, GridStepIsTheFirstOfTenPixelsOrMore) {
    struct Case {
        float scale;
        TUnitMode unit;
        double step;
    };
    for (const Case& c :
         {Case{10, umMM, 1.0}, Case{25, umMM, 0.5}, Case{0.5f, umMM, 10.0}, Case{100, umMM, 0.1},
          Case{19.99f, umMM, 1.0}, Case{2, umMM, 5.0}, Case{200, umMM, 0.1},
          Case{10, umIN, 25.4 / 16}, Case{26, umIN, 25.4 / 64}, Case{0.5f, umIN, 25.4 / 4},
          Case{1.5f, umIN, 25.4 / 4}, Case{3.2f, umIN, 25.4 / 8}}) {
        EXPECT_FLOAT_EQ(gridStepFor(c.scale, c.unit), float(c.step)) << c.scale;
    }
}

// chooseGridTick stores FPrevScale and recomputes only when FScale differs from it, so a tick set
// by hand survives until the scale changes.
TEST(ViewTransform, GridTickIsChosenAgainOnlyWhenTheScaleChanged) {
    TViewTransform v = viewAt(10.0f, {0, 0});
    EXPECT_FLOAT_EQ(v.chooseGridTick(umMM), 1.0f);
    EXPECT_EQ(v.FPrevScale, v.FScale);
    v.FScale = {25, 25};
    EXPECT_FLOAT_EQ(v.chooseGridTick(umMM), 0.5f);
    v.FGridTick = 3.0f; // unchanged scale: the stored tick stays
    EXPECT_FLOAT_EQ(v.chooseGridTick(umMM), 3.0f);
}

// setColorMode switches the mode of every palette entry in place and takes the auxiliary colours
// for that mode. backgroundColor() returns the background passed in, while backgroundColor(true)
// gives 0xFFFFFFFF here.
TEST(ViewTransform, ColourModeSetsStrokesAuxiliaryColoursAndThePalette) {
    TPalletList pallets = createDefaultPallets(true);
    TViewTransform v;
    v.setColorMode(false, pallets, 0xFFEEEEEEu);
    EXPECT_FALSE(v.FIsBlackBackgroundMode);
    EXPECT_EQ(v.FStrokeDefs.RulerTextColor, 0xFF333333u);
    EXPECT_EQ(v.FHandleColor, 0xFF666666u);
    EXPECT_EQ(v.backgroundColor(), 0xFFEEEEEEu);
    EXPECT_EQ(v.backgroundColor(true), 0xFFFFFFFFu);
    // The hole colour follows the stitching-hole line type, edited or not.
    EXPECT_EQ(v.FColor_StitchingHole, pallets[kPalletStitchingHole].FColor_WhiteMode);
    for (const TDrawPallet& p : pallets)
        EXPECT_FALSE(p.FIsBlackBackgroundMode);
    // The hole colour is read from the palette at each switch, so an edited dark-mode colour
    // appears once the view switches to dark.
    pallets[kPalletStitchingHole].FColor_BlackMode = 0xFF123456u;
    v.setColorMode(true, pallets);
    EXPECT_EQ(v.FColor_StitchingHole, 0xFF123456u);
    EXPECT_EQ(v.backgroundColor(), 0xFF000000u);
    for (const TDrawPallet& p : pallets)
        EXPECT_TRUE(p.FIsBlackBackgroundMode);
}
