#pragma once

// Shared by the tests that use the canvas as a person does: the real main
// window shown on the offscreen platform, a known view (so millimetres map to
// known pixels), and mouse presses, moves and releases in pixels on pbox.

#include "MainWindowFixture.h"

#include "canvas/ui/CanvasWidget.h"

#include <QTest>
#include <cmath>

namespace fixtures {

class CanvasTest : public MainWindowTest {
protected:
    // The window shown and active, with scale pixels per millimetre and the
    // world origin at origin (pixels of the canvas).
    TfrmPelm& startShown(float scale = 4.0f, TPointF origin = {40.0f, 40.0f}) {
        TfrmPelm& w = start();
        w.resize(1280, 800);
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
        w.activateWindow();
        canvas = w.canvas();
        canvas->setFocus();
        setView(scale, origin);
        return w;
    }
    void setView(float scale, TPointF origin) {
        canvas->view.FScale = {scale, scale};
        canvas->view.FOffset = origin;
        canvas->invalidateDrawing();
    }
    QPoint px(TPointF mm) const {
        const TPointF s = canvas->view.worldToScreen(mm);
        return {int(std::lround(s.x)), int(std::lround(s.y))};
    }
    // A mouse event at the point: the cursor goes there first, as a real
    // mouse would, so the snapping sees it before the button does.
    void press(TPointF mm, Qt::KeyboardModifiers mods = {}, Qt::MouseButton b = Qt::LeftButton) {
        QTest::mouseMove(canvas, px(mm));
        QTest::mousePress(canvas, b, mods, px(mm));
    }
    void moveTo(TPointF mm) { QTest::mouseMove(canvas, px(mm)); }
    void release(TPointF mm, Qt::KeyboardModifiers mods = {}, Qt::MouseButton b = Qt::LeftButton) {
        QTest::mouseRelease(canvas, b, mods, px(mm));
    }
    void click(TPointF mm, Qt::KeyboardModifiers mods = {}) {
        press(mm, mods);
        release(mm, mods);
    }
    // A press, a drag in steps and a release.
    void drag(TPointF from, TPointF to, int steps = 8) {
        press(from);
        for (int i = 1; i <= steps; ++i) {
            const float t = float(i) / float(steps);
            moveTo({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
        }
        release(to);
    }
    void key(char c) { QTest::keyClick(canvas, c); }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(canvas, k, mods); }

    int shapeCount() { return window->session().document().count(); }
    TPM_Path* shape(int i) { return window->session().document().at(i); }
    // The canvas as painted now.
    QImage painted() { return canvas->grab().toImage(); }

    TCanvasWidget* canvas = nullptr;
};

} // namespace fixtures
