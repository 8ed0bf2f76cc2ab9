#pragma once

// The drawing surface of the main window (pbox) and its two rulers
// (pbRulerX above it, pbRulerY beside it). The canvas holds the view, the
// render settings and the tool overlay that the window fills, paints them
// through the renderer and turns Qt's mouse events into signals; what is
// painted comes from the document session, which the canvas only reads.
//
// The drawing (grid, shapes, intersections) is kept as a picture and painted
// again only when it changed; moving the cursor repaints the overlays alone.

#include "base/Points.h"
#include "render/Renderer.h"
#include "render/ViewTransform.h"

#include <QImage>
#include <QWidget>

class TDocumentSession;

class TCanvasWidget : public QWidget {
    Q_OBJECT
public:
    explicit TCanvasWidget(QWidget* parent = nullptr);

    // The session whose document is painted (not owned; may be null).
    void setSession(const TDocumentSession* session);
    const TDocumentSession* session() const { return m_session; }

    // What is painted, filled by the window.
    TViewTransform view;
    TRenderSettings renderSettings;
    TToolOverlay overlay;

    // The drawing changed (document, selection, a setting the renderer
    // reads): the next paint draws it anew. Changes of the view's scale,
    // offset, grid and colour mode are noticed without this.
    void invalidateDrawing();
    // View All for the canvas's current size.
    void viewAll();
    TPointF lastMousePos() const { return m_lastMouse; }
    // How many times the drawing was painted anew (tests, benchmarks).
    int drawingPaintCount() const { return m_drawingPaints; }

Q_SIGNALS:
    // Positions in pixels of the canvas.
    void mousePressed(TPointF pos, Qt::MouseButton button, Qt::KeyboardModifiers mods);
    void mouseMovedTo(TPointF pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods);
    void mouseReleased(TPointF pos, Qt::MouseButton button, Qt::KeyboardModifiers mods);
    void mouseDoubleClicked(TPointF pos, Qt::MouseButton button, Qt::KeyboardModifiers mods);
    void wheelTurned(TPointF pos, QPoint angleDelta, Qt::KeyboardModifiers mods);
    void resized();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The view values the cached drawing was painted with.
    struct TDrawingKey {
        TPointF scale, offset;
        QSize size;
        qreal dpr = 1.0;
        bool grid = true, dark = true;
        TAlphaColor lightBg = 0;
        float gridTick = 0.0f;
        bool operator==(const TDrawingKey&) const = default;
    };
    TDrawingKey currentKey() const;

    const TDocumentSession* m_session = nullptr; // not owned
    TPointF m_lastMouse{0.0f, 0.0f};
    QImage m_drawing;
    TDrawingKey m_drawingKey;
    bool m_drawingValid = false;
    int m_drawingPaints = 0;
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
