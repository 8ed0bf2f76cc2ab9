#pragma once

// The drawing surface of the main window (pbox) and its two rulers
// (pbRulerX above it, pbRulerY beside it). The widgets hold the view state
// and turn Qt events into signals; what is painted comes from the document
// session, which the canvas only reads.

#include "geometry/UGeometry.h"
#include "model/UColors.h"

#include <QWidget>

class TDocumentSession;

class TCanvasWidget : public QWidget {
    Q_OBJECT
public:
    explicit TCanvasWidget(QWidget* parent = nullptr);

    // The session whose document is painted (not owned; may be null).
    void setSession(const TDocumentSession* session);

    // The view: screen = world * FScale + FOffset (pixels per millimetre).
    TPointF FScale{10.0f, 10.0f};
    TPointF FOffset{0.0f, 0.0f};
    bool FIsBlackBackgroundMode = true;
    TAlphaColor FWhiteBGColor = 0xFFF8F8F8u;

    TPointF worldToScreen(TPointF p) const;
    TPointF screenToWorld(TPointF s) const;
    // Fits the drawing into the canvas with a 5 mm margin (scale 10 and
    // offset 0 for an empty document).
    void fitAll();
    TAlphaColor backgroundColor() const;
    TPointF lastMousePos() const { return m_lastMouse; }

Q_SIGNALS:
    // The cursor moved over the canvas (pixels).
    void mouseMovedTo(TPointF screenPos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    const TDocumentSession* m_session = nullptr; // not owned
    TPointF m_lastMouse{0.0f, 0.0f};
};

class TRulerWidget : public QWidget {
    Q_OBJECT
public:
    // Rulers are this thick in pixels.
    static constexpr int kThickness = 24;
    TRulerWidget(Qt::Orientation orientation, TCanvasWidget* canvas, QWidget* parent = nullptr);
    Qt::Orientation orientation() const { return m_orientation; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::Orientation m_orientation;
    TCanvasWidget* m_canvas; // not owned; the canvas the ruler measures
};
