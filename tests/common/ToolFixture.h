#pragma once

// The shared document session with the canvas tool logic on top, driven the
// way the canvas widget drives it: mouse events in millimetres with modifiers
// and the current scale.

#include "SessionFixture.h"
#include "canvas/ToolController.h"
#include "canvas/tools/ArcTool.h"
#include "canvas/tools/EllipseTool.h"
#include "canvas/tools/LineTool.h"
#include "canvas/tools/RectangleTool.h"

#include <memory>

namespace fixtures {

inline TShiftState shift() {
    return {true, false, false};
}
inline TShiftState ctrl() {
    return {false, true, false};
}
inline TShiftState alt() {
    return {false, false, true};
}

struct ToolFixture : SessionFixture {
    std::unique_ptr<TToolController> tools;
    float scale = 10.0f; // pixels per millimetre

    ToolFixture() { tools = std::make_unique<TToolController>(*session); }
    TToolController& t() { return *tools; }
    // A search of its own, checking the document before every search.
    TShapeSearch& search() {
        if (!ownSearch)
            ownSearch = std::make_unique<TShapeSearch>(*session);
        return *ownSearch;
    }
    std::unique_ptr<TShapeSearch> ownSearch;

    TPointerEvent ev(TPointF mm, TShiftState m = {}, TMouseButton b = TMouseButton::Left) const {
        return {mm, m, scale, b};
    }
    TCanvasResponse down(TPointF mm, TShiftState m = {}) { return tools->mouseDown(ev(mm, m)); }
    TCanvasResponse move(TPointF mm, TShiftState m = {}) { return tools->mouseMove(ev(mm, m)); }
    TCanvasResponse up(TPointF mm, TShiftState m = {}) { return tools->mouseUp(ev(mm, m)); }
    // A click as the user makes it: the cursor arrives, presses, releases.
    TCanvasResponse click(TPointF mm, TShiftState m = {}) {
        move(mm, m);
        down(mm, m);
        return up(mm, m);
    }
    // Press at a and move in steps to b, the button still held.
    void pressAndMove(TPointF a, TPointF b, TShiftState m = {}, int steps = 5) {
        move(a, m);
        down(a, m);
        for (int i = 1; i <= steps; ++i)
            move(a + (b - a) * (float(i) / float(steps)), m);
    }
    // Press at a, move in steps to b, release at b.
    TCanvasResponse drag(TPointF a, TPointF b, TShiftState m = {}, int steps = 5) {
        pressAndMove(a, b, m, steps);
        return up(b, m);
    }
};

} // namespace fixtures
