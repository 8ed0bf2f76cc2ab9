/*
 * Canvas and ruler widgets. The canvas maps world points to screen points through FScale and
 * FOffset, paints the shapes of visible layers as outlines and reports each mouse position in
 * screen coordinates. The session is not owned and may be null, in which case only the background
 * is painted. Each ruler reads the canvas it was given for its background.
 */
#include "canvas/ui/fCanvas.h"

#include "model/UDocumentSession.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

TCanvasWidget::TCanvasWidget(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pbox"));
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // An opaque paint event means paintEvent must fill the whole widget, which it does first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(200, 150);
}

void TCanvasWidget::setSession(const TDocumentSession* session) {
    m_session = session;
    update();
}

TPointF TCanvasWidget::worldToScreen(TPointF p) const {
    return {p.x * FScale.x + FOffset.x, p.y * FScale.y + FOffset.y};
}

// The inverse of worldToScreen, rounded to three decimals: 12.34567 becomes 12.346.
TPointF TCanvasWidget::screenToWorld(TPointF s) const {
    auto r = [](float v) { return float(std::nearbyint(double(v) * 1000.0) / 1000.0); };
    return {r((s.x - FOffset.x) / FScale.x), r((s.y - FOffset.y) / FScale.y)};
}

TAlphaColor TCanvasWidget::backgroundColor() const {
    return FIsBlackBackgroundMode ? 0xFF000000u : FWhiteBGColor;
}

void TCanvasWidget::fitAll() {
    // Stands in for the view transform's "View All" until that is wired in.
    FScale = {10.0f, 10.0f};
    FOffset = {0.0f, 0.0f};
    // With box x 5..105 and y 5..55 in an 800x600 widget: w = 110, h = 60, m = min(10, 7.27), s =
    // round(73.2) / 10 = 7.3, offsets -5 and -5, leaving a 5-unit world margin.
    if (m_session && !m_session->document().isEmpty()) {
        const TShapeList& doc = m_session->document();
        TRectF box = doc.at(0)->getBoundary(false);
        for (int i = 1; i < doc.count(); ++i)
            box.unite(doc.at(i)->getBoundary(false));
        const float w = std::max(10.0f, box.width() + 10.0f);
        const float h = std::max(10.0f, box.height() + 10.0f);
        const double m = std::min(height() / double(h), width() / double(w));
        const float s = float(std::round((m + 0.05) * 10.0) / 10.0);
        FScale = {s, s};
        FOffset = {float(std::round(-(box.left - 5.0f) * s) - 5.0),
                   float(std::round(-(box.top - 5.0f) * s) - 5.0)};
    }
    update();
}

void TCanvasWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(backgroundColor()));
    if (!m_session)
        return;
    // Plain outlines until the shape renderer is wired in.
    painter.setRenderHint(QPainter::Antialiasing);
    const QTransform view(FScale.x, 0, 0, FScale.y, FOffset.x, FOffset.y);
    const TShapeList& doc = m_session->document();
    for (const auto& s : doc) {
        if (!doc.GetlayerVisible(s->FLayerID))
            continue;
        // The pen is at least one pixel wide.
        QPen pen(QColor::fromRgba(s->FColor), std::max(1.0, double(s->FThickness)));
        painter.setPen(pen);
        // Only the path is transformed, so the pen width does not grow with the zoom.
        painter.drawPath(view.map(s->FData.toPainterPath()));
    }
}

void TCanvasWidget::mouseMoveEvent(QMouseEvent* event) {
    m_lastMouse = {float(event->position().x()), float(event->position().y())};
    Q_EMIT mouseMovedTo(m_lastMouse);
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
    // Only the background until the ruler painting of the view is wired in.
    const TAlphaColor bg = m_canvas->FIsBlackBackgroundMode ? 0xFF303030u : m_canvas->FWhiteBGColor;
    painter.fillRect(rect(), QColor::fromRgba(bg));
}
