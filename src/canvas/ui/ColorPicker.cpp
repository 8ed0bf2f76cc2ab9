/*
 * Builds a colour picker from a vertical hue bar, a saturation/value square for the current hue
 * and a sample box. The panel links them: a hue from the bar is passed to the square, and any pick
 * rebuilds an opaque colour from the square's hue, saturation and value, shows it in the box and
 * emits colorPicked. setColor works the other way, splitting a colour into HSV for both pickers
 * without emitting anything. The dialog adds a text field, OK and Cancel around the panel, and
 * pickColor runs it modally.
 */
#include "canvas/ui/ColorPicker.h"

#include "base/ui/TranslateWidgets.h"
#include "model/LinePalette.h"

#include <QColor>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

QColor toQColor(TAlphaColor c) {
    return QColor::fromRgba(c);
}

TAlphaColor fromQColor(const QColor& c) {
    return TAlphaColor(c.rgba());
}

} // namespace

// ---------------------------------------------------------------------------

THueBar::THueBar(QWidget* parent) : QWidget(parent) {
    setMinimumSize(16, 100);
    setCursor(Qt::CrossCursor);
}

void THueBar::setHue(int hue) {
    // Hues outside 0..359 are clamped, not wrapped: 400 becomes 359.
    m_hue = std::clamp(hue, 0, 359);
    update();
}

void THueBar::pick(int y) {
    // Maps rows linearly, with the top row giving hue 0 and the bottom row 359; the max(1, …)
    // keeps the divisor above zero. For a height of 101 and y = 50: 50 * 359 / 100 = 179.
    const int h = std::max(1, height() - 1);
    // Clamping keeps drags above or below the bar within range.
    const int hue = std::clamp(y * 359 / h, 0, 359);
    // Only a real change of hue emits a signal, so dragging within one row stays quiet.
    if (hue == m_hue)
        return;
    setHue(hue);
    Q_EMIT hueChanged(m_hue);
}

void THueBar::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton)
        pick(int(e->position().y()));
}

void THueBar::mouseMoveEvent(QMouseEvent* e) {
    // buttons() holds the state during the move, so holding the left button drags the hue.
    if (e->buttons() & Qt::LeftButton)
        pick(int(e->position().y()));
}

void THueBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    // Seven stops, 60 degrees apart; the last one (360 % 360 = 0) repeats red, so the bar runs
    // from red to red like the hue scale.
    for (int i = 0; i <= 6; ++i)
        g.setColorAt(i / 6.0, QColor::fromHsv((i * 60) % 360, 255, 255));
    p.fillRect(rect(), g);
    // The inverse of pick's mapping. The marker is a black box 5 pixels high with a white centre
    // line.
    const int y = m_hue * std::max(1, height() - 1) / 359;
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(0, y - 2, width() - 1, 4);
    p.setPen(QPen(Qt::white, 1));
    p.drawLine(1, y, width() - 2, y);
}

// ---------------------------------------------------------------------------

TColorQuad::TColorQuad(QWidget* parent) : QWidget(parent) {
    setMinimumSize(100, 100);
    setCursor(Qt::CrossCursor);
}

void TColorQuad::setHue(int hue) {
    m_hue = std::clamp(hue, 0, 359);
    update();
}

void TColorQuad::setSaturationValue(int sat, int val) {
    m_sat = std::clamp(sat, 0, 255);
    m_val = std::clamp(val, 0, 255);
    update();
}

void TColorQuad::pick(QPoint pt) {
    // x gives saturation from 0 at the left to 255 at the right, and y gives value from 255 at the
    // top to 0 at the bottom. For a width of 101 and x = 50: 50 * 255 / 100 = 127.
    const int w = std::max(1, width() - 1);
    const int h = std::max(1, height() - 1);
    setSaturationValue(pt.x() * 255 / w, 255 - pt.y() * 255 / h);
    // Unlike the hue bar, this emits on every pick, even when the values have not changed.
    Q_EMIT picked(m_sat, m_val);
}

void TColorQuad::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton)
        pick(e->position().toPoint());
}

void TColorQuad::mouseMoveEvent(QMouseEvent* e) {
    if (e->buttons() & Qt::LeftButton)
        pick(e->position().toPoint());
}

void TColorQuad::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The square is drawn in two layers: white to the full hue across gives saturation, then a
    // transparent-to-black overlay darkens it towards the bottom, giving value.
    QLinearGradient across(0, 0, width(), 0);
    across.setColorAt(0, Qt::white);
    across.setColorAt(1, QColor::fromHsv(m_hue, 255, 255));
    p.fillRect(rect(), across);
    QLinearGradient down(0, 0, 0, height());
    down.setColorAt(0, QColor(0, 0, 0, 0));
    down.setColorAt(1, QColor(0, 0, 0, 255));
    p.fillRect(rect(), down);
    const int x = m_sat * std::max(1, width() - 1) / 255;
    const int y = (255 - m_val) * std::max(1, height() - 1) / 255;
    p.setRenderHint(QPainter::Antialiasing);
    // The ring is black over bright colours (value above 128) and white over dark ones, so it
    // stays visible.
    p.setPen(QPen(m_val > 128 ? Qt::black : Qt::white, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(x, y), 5, 5);
}

// ---------------------------------------------------------------------------

TColorBox::TColorBox(QWidget* parent) : QWidget(parent) {
    setMinimumSize(24, 24);
}

void TColorBox::setColor(TAlphaColor c) {
    m_color = c;
    update();
}

void TColorBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), toQColor(m_color));
    p.setPen(palette().color(QPalette::Mid));
    // The border is drawn one pixel in from the right and bottom so those edges fall inside the
    // widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// ---------------------------------------------------------------------------

TColorPickerPanel::TColorPickerPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pnlColorPicker"));
    ColorQuad1 = new TColorQuad(this);
    ColorQuad1->setObjectName(QStringLiteral("ColorQuad1"));
    ColorPicker1 = new THueBar(this);
    ColorPicker1->setObjectName(QStringLiteral("ColorPicker1"));
    ColorBox1 = new TColorBox(this);
    ColorBox1->setObjectName(QStringLiteral("ColorBox1"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ColorQuad1, 1);
    layout->addWidget(ColorPicker1);
    auto* sampleColumn = new QVBoxLayout;
    sampleColumn->addWidget(ColorBox1);
    sampleColumn->addStretch(1);
    layout->addLayout(sampleColumn);

    connect(ColorPicker1, &THueBar::hueChanged, this, [this](int hue) {
        // The square takes the new hue before the colour is rebuilt, so the emitted colour uses
        // it.
        ColorQuad1->setHue(hue);
        pickedFromQuad();
    });
    connect(ColorQuad1, &TColorQuad::picked, this, [this](int, int) { pickedFromQuad(); });
    // The panel starts at opaque black.
    setColor(0xFF000000u);
}

TAlphaColor TColorPickerPanel::color() const {
    return ColorBox1->color();
}

void TColorPickerPanel::setColor(TAlphaColor c) {
    const QColor q = toQColor(c);
    int h = 0, s = 0, v = 0;
    // For greys QColor reports a hue of -1, which the check below skips.
    q.getHsv(&h, &s, &v);
    // A grey has no hue of its own: the bar stays where it was.
    if (h >= 0) {
        ColorPicker1->setHue(h);
        ColorQuad1->setHue(h);
    }
    // Saturation and value are set in every case, so a grey still moves the ring.
    ColorQuad1->setSaturationValue(s, v);
    ColorBox1->setColor(c);
}

void TColorPickerPanel::pickedFromQuad() {
    const QColor q =
        QColor::fromHsv(ColorQuad1->hue(), ColorQuad1->saturation(), ColorQuad1->value());
    // The alpha bits are forced on, so a picked colour is always opaque.
    const TAlphaColor c = fromQColor(q) | 0xFF000000u;
    ColorBox1->setColor(c);
    Q_EMIT colorPicked(c);
}

// ---------------------------------------------------------------------------

TfrmColorPicker::TfrmColorPicker(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmColorPicker"));
    setWindowTitle(QStringLiteral("Color Picker"));
    m_picker = new TColorPickerPanel(this);
    edColor = new QLineEdit(this);
    edColor->setObjectName(QStringLiteral("edColor"));
    edColor->setMaxLength(7);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(edColor);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_picker, 1);
    layout->addLayout(buttons);

    // Only the picker sets the colour; the text shows it.
    connect(m_picker, &TColorPickerPanel::colorPicked, this,
            [this](TAlphaColor c) { edColor->setText(rgbColorText(c)); });
    // pickColor compares exec()'s result with ResultOK, so these two codes decide its outcome.
    connect(btnOK, &QPushButton::clicked, this, [this] { done(ResultOK); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(ResultCancel); });
}

void TfrmColorPicker::translate(const TMultiLang& table, const QString& langId) {
    translateWidget(this, table, langId, umMM);
}

TAlphaColor TfrmColorPicker::color() const {
    return m_picker->color();
}

void TfrmColorPicker::setColor(TAlphaColor c) {
    m_picker->setColor(c);
    // The panel's setColor emits nothing, so the text is set here directly.
    edColor->setText(rgbColorText(c));
}

std::optional<TAlphaColor> TfrmColorPicker::pickColor(TAlphaColor start) {
    setColor(start);
    // Cancel, and any other result than ResultOK, returns no colour.
    if (exec() != ResultOK)
        return std::nullopt;
    return color();
}
