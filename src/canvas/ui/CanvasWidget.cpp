/*
 * Implements the canvas and its rulers. Painting keeps the drawing in an image, tagged with the
 * view values it was made with. The image is redrawn only when those values change or
 * invalidateDrawing has cleared the valid flag, and the overlay is painted over it on every paint.
 * Mouse and wheel events record the last pixel position and are re-emitted as signals, so tool
 * handling belongs to whoever connects them. Each ruler paints from its canvas's view, render
 * settings and overlay.
 */
#include "canvas/ui/CanvasWidget.h"

#include "session/DocumentSession.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace {

TPointF pointOf(const QPointF& p) {
    return {float(p.x()), float(p.y())};
}

} // namespace

TCanvasWidget::TCanvasWidget(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pbox"));
    // Mouse tracking delivers moves with no button held, which the hover previews need.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Every paint covers the whole rectangle, either with the cached image or with the background
    // fill, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(200, 150);
}

void TCanvasWidget::setSession(const TDocumentSession* session) {
    m_session = session;
    // Any image made for the previous session is stale.
    invalidateDrawing();
}

void TCanvasWidget::invalidateDrawing() {
    m_drawingValid = false;
    update();
}

void TCanvasWidget::viewAll() {
    // With no session the view is left as it is, but the drawing is still invalidated.
    if (m_session)
        view.viewAll(m_session->document(), width(), height());
    invalidateDrawing();
}

TCanvasWidget::TDrawingKey TCanvasWidget::currentKey() const {
    TDrawingKey k;
    k.scale = view.FScale;
    k.offset = view.FOffset;
    k.size = size();
    k.dpr = devicePixelRatioF();
    k.grid = view.FShowGrid;
    k.dark = view.FIsBlackBackgroundMode;
    k.lightBg = view.FWhiteBGColor;
    k.gridTick = view.FGridTick;
    return k;
}

void TCanvasWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The grid tick is chosen before the key is taken, so a new tick is part of the key and forces
    // a redraw.
    view.chooseGridTick(renderSettings.lengthFormat.UnitMode);
    if (!m_session) {
        painter.fillRect(rect(), QColor::fromRgba(view.backgroundColor()));
        return;
    }
    const TShapeList& doc = m_session->document();
    const TDrawingKey key = currentKey();
    if (!m_drawingValid || !(key == m_drawingKey)) {
        // The image is sized in device pixels: an 800×600 widget at a ratio of 1.5 gives 1200×900.
        // It is reallocated only when that size changes and reused otherwise.
        const QSize pixels = (QSizeF(size()) * key.dpr).toSize();
        if (m_drawing.size() != pixels)
            m_drawing = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_drawing.setDevicePixelRatio(key.dpr);
        paintCanvasDrawingImage(m_drawing, size(), doc, view, renderSettings);
        m_drawingKey = key;
        m_drawingValid = true;
        // Counts the redraws so tests can check that moving the cursor does not repaint the
        // drawing.
        ++m_drawingPaints;
    }
    painter.drawImage(QPointF(0, 0), m_drawing);
    paintCanvasOverlay(painter, size(), doc, view, renderSettings, overlay);
}

void TCanvasWidget::mousePressEvent(QMouseEvent* event) {
    m_lastMouse = pointOf(event->position());
    Q_EMIT mousePressed(m_lastMouse, event->button(), event->modifiers());
}

void TCanvasWidget::mouseMoveEvent(QMouseEvent* event) {
    m_lastMouse = pointOf(event->position());
    Q_EMIT mouseMovedTo(m_lastMouse, event->buttons(), event->modifiers());
}

void TCanvasWidget::mouseReleaseEvent(QMouseEvent* event) {
    m_lastMouse = pointOf(event->position());
    Q_EMIT mouseReleased(m_lastMouse, event->button(), event->modifiers());
}

void TCanvasWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    m_lastMouse = pointOf(event->position());
    Q_EMIT mouseDoubleClicked(m_lastMouse, event->button(), event->modifiers());
}

void TCanvasWidget::wheelEvent(QWheelEvent* event) {
    m_lastMouse = pointOf(event->position());
    Q_EMIT wheelTurned(m_lastMouse, event->angleDelta(), event->modifiers());
    // Accepting the event keeps the wheel from also reaching the parent widget.
    event->accept();
}

void TCanvasWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Only the flag is cleared here; the repaint that follows a resize draws the image at the new
    // size.
    m_drawingValid = false;
    Q_EMIT resized();
}

TRulerWidget::TRulerWidget(Qt::Orientation orientation, TCanvasWidget* canvas, QWidget* parent)
    : QWidget(parent), m_orientation(orientation), m_canvas(canvas) {
    setObjectName(orientation == Qt::Horizontal ? QStringLiteral("pbRulerX")
                                                : QStringLiteral("pbRulerY"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (orientation == Qt::Horizontal)
        setFixedHeight(kThickness);
    else
        setFixedWidth(kThickness);
}

void TRulerWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Without a session the ruler is given this static empty list, so paintRuler always receives a
    // document.
    static const TShapeList empty;
    // The ruler reads the document only for the on-canvas scale's route.
    const TDocumentSession* session = m_canvas->session();
    paintRuler(painter, size(), m_orientation, session ? session->document() : empty,
               m_canvas->view, m_canvas->renderSettings, m_canvas->overlay);
}
