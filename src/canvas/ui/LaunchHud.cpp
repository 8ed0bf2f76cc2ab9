/*
 * Keeps at most one overlay, in s_hud. Because s_hud is a QPointer, it becomes null by itself when
 * the overlay is destroyed together with its owner. Show creates or reuses the overlay, fits it to
 * the whole owner, shows it on top and starts a timer. Every 50 ms the timer advances the spinner
 * by 30 degrees and repaints only the panel. An event filter on the owner refits the overlay
 * whenever the owner is resized.
 */
#include "canvas/ui/LaunchHud.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

QPointer<TLaunchHUD> TLaunchHUD::s_hud;

namespace {
constexpr int kPanelWidth = 340;
constexpr int kPanelHeight = 120;
constexpr int kPanelRadius = 16;
constexpr int kSpinnerTop = 16;
constexpr int kSpinnerHeight = 40;
} // namespace

// The constructor is private, so overlays come only from Show.
TLaunchHUD::TLaunchHUD(QWidget* owner) : QWidget(owner) {
    setObjectName(QStringLiteral("LaunchHUD"));
    // Catches every mouse event meant for the window below.
    setAttribute(Qt::WA_NoMousePropagation);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("lblLaunchHUD"));
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    // The label passes clicks through to the overlay, so the text cannot let any through to the
    // owner.
    m_text->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont f = m_text->font();
    f.setPixelSize(14);
    m_text->setFont(f);
    QPalette p = m_text->palette();
    p.setColor(QPalette::WindowText, Qt::white);
    m_text->setPalette(p);
    m_spin = new QTimer(this);
    m_spin->setInterval(50);
    connect(m_spin, &QTimer::timeout, this, [this] {
        // The angle steps through 0, 30, …, 330 degrees, twelve ticks of 50 ms, so the spinner
        // turns once every 600 ms.
        m_angle = (m_angle + 30) % 360;
        update(panelRect());
    });
    // The filter on the owner lets eventFilter see its resizes.
    owner->installEventFilter(this);
    hide();
}

TLaunchHUD* TLaunchHUD::instance() {
    return s_hud.data();
}

void TLaunchHUD::Show(QWidget* owner, const QString& message) {
    if (!owner)
        return;
    // An overlay belonging to another owner is deleted, and a new one is built for this owner
    // below.
    if (s_hud && s_hud->parentWidget() != owner) {
        delete s_hud.data();
        s_hud.clear();
    }
    if (!s_hud)
        s_hud = new TLaunchHUD(owner);
    s_hud->m_text->setText(message);
    s_hud->fitOwner();
    s_hud->show();
    // Raising keeps the overlay above siblings created after it.
    s_hud->raise();
    s_hud->m_spin->start();
}

void TLaunchHUD::Hide() {
    if (!s_hud)
        return;
    s_hud->m_spin->stop();
    s_hud->hide();
}

bool TLaunchHUD::IsShown() {
    return s_hud && s_hud->isVisible();
}

QString TLaunchHUD::message() const {
    return m_text->text();
}

// Centred in the overlay. On an owner smaller than 340 × 120 the left or top becomes negative and
// the panel is clipped.
QRect TLaunchHUD::panelRect() const {
    return QRect((width() - kPanelWidth) / 2, (height() - kPanelHeight) / 2, kPanelWidth,
                 kPanelHeight);
}

void TLaunchHUD::fitOwner() {
    setGeometry(parentWidget()->rect());
    const QRect panel = panelRect();
    // The text starts 8 pixels below the spinner, at panel top + 64, and is 316 pixels wide. Since
    // QRect::bottom is top + 119, its height is 119 - 12 - 64 = 43 pixels.
    const int textTop = panel.top() + kSpinnerTop + kSpinnerHeight + 8;
    m_text->setGeometry(panel.left() + 12, textTop, panel.width() - 24,
                        panel.bottom() - 12 - textTop);
}

bool TLaunchHUD::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        fitOwner();
    return QWidget::eventFilter(watched, event);
}

void TLaunchHUD::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The 0x66 alpha dims the owner without hiding it.
    p.fillRect(rect(), QColor::fromRgba(0x66000000));
    const QRect panel = panelRect();
    QPainterPath rounded;
    rounded.addRoundedRect(panel, kPanelRadius, kPanelRadius);
    p.fillPath(rounded, QColor::fromRgba(0xEE222222));
    // The spinner: twelve spokes fading behind the leading one.
    const QPointF centre(panel.center().x(), panel.top() + kSpinnerTop + kSpinnerHeight / 2.0);
    const double r = kSpinnerHeight / 2.0;
    for (int i = 0; i < 12; ++i) {
        QColor c(Qt::white);
        // With k = m_angle / 30, spoke i fades by (12 + i - k) % 12. For example, m_angle 90 gives
        // k = 3: spoke 2 is fully opaque, spoke 1 has alpha about 0.92, and spoke 3 is faintest at
        // 0.15.
        c.setAlphaF(0.15 + 0.85 * double((12 + i - m_angle / 30) % 12) / 11.0);
        QPen pen(c, 3.0, Qt::SolidLine, Qt::RoundCap);
        p.setPen(pen);
        p.save();
        p.translate(centre);
        p.rotate(i * 30.0);
        // Each spoke runs from 9 to 19 pixels out from the centre, 45 % to 95 % of the radius of
        // 20.
        p.drawLine(QPointF(0, -r * 0.45), QPointF(0, -r * 0.95));
        p.restore();
    }
}
