/*
 * Builds the "Edit Line Settings" dialog and the example figure it draws. The dialog edits its own
 * working copies of the palette entries: setPalletList fills them, initPallet fills the line-type
 * box, and loadEntry puts the chosen entry into the controls. Every control change then runs
 * updatePallet, which writes all the controls back into that working entry and refreshes the red,
 * green and blue boxes, the colour text and the example. m_filling keeps the signals the controls
 * fire while loadEntry sets them from writing half-loaded values back. editPalette runs the whole
 * sequence, and applyResult decides what reaches the real palette.
 */
#include "canvas/ui/EditPaletteDialog.h"

#include "base/MultiLang.h"
#include "base/ui/NumberBox.h"
#include "base/ui/TranslateWidgets.h"
#include "canvas/ui/ColorPicker.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

// ---------------------------------------------------------------------------

TPalletExample::TPalletExample(QWidget* parent) : QWidget(parent) {
    // Keeps the fixed-position figures in view: the circle at (150, 75) with radius 50 reaches x
    // 200 and y 125, and the triangle reaches x 80 and y 120.
    setMinimumSize(240, 200);
}

// Stores its own copy of the entry and repaints. loadEntry and updatePallet call this after each
// change, so the figure always shows the shown entry.
void TPalletExample::setEntry(const TDrawPallet& entry) {
    m_entry = entry;
    update();
}

void TPalletExample::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The background is fully opaque, so a translucent entry colour is drawn over black and not
    // over the widget behind.
    p.fillRect(rect(), QColor::fromRgba(0xFF000000u));
    p.setRenderHint(QPainter::Antialiasing);
    // The pen takes the entry's colour with its alpha, FThickness as the width and the dash mapped
    // by penStyleOf. Flat caps keep the dashes and the line ends at their exact length.
    QPen pen(QColor::fromRgba(m_entry.color()), double(m_entry.FThickness),
             penStyleOf(m_entry.FDash), Qt::FlatCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const double w = width();
    const double h = height();
    // A line along the top, a triangle, a circle of radius 50 pixels, fifteen
    // lines getting shorter and a curve: every kind of stroke the type draws.
    p.drawLine(QPointF(10, 10), QPointF(w - 10, 10));
    const QPointF tri[3] = {{20, 120}, {80, 120}, {50, 30}};
    p.drawPolygon(tri, 3);
    p.drawEllipse(QPointF(150, 75), 50, 50);
    // Rows start at y 140, 5 pixels apart, and stop once a row would come within 30 pixels of the
    // bottom. At the minimum height of 200 the limit is 170, so only rows 0 to 6 are drawn.
    for (int i = 0; i < 15; ++i) {
        const double y = 140 + i * 5.0;
        if (y > h - 30)
            break;
        // Each row is a fifteenth shorter than the one before. Row 0 spans the full w - 40, and
        // row 14 would span (w - 40) / 15.
        p.drawLine(QPointF(20, y), QPointF(20 + (w - 40) * (15 - i) / 15.0, y));
    }
    QPainterPath curve(QPointF(10, h - 10));
    // The second control point lies 30 pixels below the widget, which pulls the curve's right half
    // down before it ends 25 pixels above the bottom.
    curve.cubicTo(QPointF(w * 0.3, h - 60), QPointF(w * 0.7, h + 30), QPointF(w - 10, h - 25));
    p.drawPath(curve);
}

// ---------------------------------------------------------------------------

TfrmEditPallet::TfrmEditPallet(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmEditPallet"));
    setWindowTitle(QStringLiteral("Edit Line Settings"));

    cmbLineTypeNum = new QComboBox(this);
    cmbLineTypeNum->setObjectName(QStringLiteral("cmbLineTypeNum"));
    colorPicker = new TColorPickerPanel(this);

    auto* lblColor = new QLabel(QStringLiteral("Color:"), this);
    lblColor->setObjectName(QStringLiteral("lblEditPalletColor"));
    edColor = new QLineEdit(this);
    edColor->setObjectName(QStringLiteral("edColor"));
    // Seven characters is exactly the "#RRGGBB" form, for example "#3366CC".
    edColor->setMaxLength(7);
    // The channel boxes only display values: they are read-only, have no buttons and never take
    // focus. updateColorValues is the only thing that writes them.
    auto makeChannel = [this](const char* name) {
        auto* b = new TNumberBox(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setRange(0, 255);
        b->setDecimals(0);
        b->setReadOnly(true);
        b->setButtonSymbols(QAbstractSpinBox::NoButtons);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    nbPaletteR = makeChannel("nbPaletteR");
    nbPaletteG = makeChannel("nbPaletteG");
    nbPaletteB = makeChannel("nbPaletteB");

    auto* lblThickness = new QLabel(QStringLiteral("Thickness:"), this);
    lblThickness->setObjectName(QStringLiteral("lblEditPalletThickness"));
    nbThickness = new TNumberBox(this);
    nbThickness->setObjectName(QStringLiteral("nbThickness"));
    nbThickness->setRange(0.5, 5.0);
    nbThickness->setDecimals(1);
    nbThickness->setSteps(0.1, 1.0);
    // This value shows only until loadEntry puts the first entry's thickness in.
    nbThickness->setValue(1.5);

    auto* gbDash = new QGroupBox(QStringLiteral("Line Style"), this);
    gbDash->setObjectName(QStringLiteral("gbEditPalletDash"));
    auto makeRadio = [gbDash](const char* name, const char* caption) {
        auto* r = new QRadioButton(QString::fromLatin1(caption), gbDash);
        r->setObjectName(QString::fromLatin1(name));
        return r;
    };
    rbSolid = makeRadio("rbSolid", "Solid");
    rbDash = makeRadio("rbDash", "Dash");
    rbDot = makeRadio("rbDot", "Dot");
    rbDashDot = makeRadio("rbDashDot", "Dash-Dot");
    rbDashDotDot = makeRadio("rbDashDotDot", "Dash-Dot-Dot");
    // The five radio buttons share the group box as parent, so Qt's auto-exclusivity lets only one
    // of them be checked at a time.
    auto* dashLayout = new QVBoxLayout(gbDash);
    for (QRadioButton* r : {rbSolid, rbDash, rbDot, rbDashDot, rbDashDotDot})
        dashLayout->addWidget(r);

    chkIgnoreInPrinting = new QCheckBox(QStringLiteral("Ignore at printing"), this);
    chkIgnoreInPrinting->setObjectName(QStringLiteral("chkIgnoreInPrinting"));
    pbExample = new TPalletExample(this);
    pbExample->setObjectName(QStringLiteral("pbExample"));

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnDefault = new QPushButton(QStringLiteral("Default"), this);
    btnDefault->setObjectName(QStringLiteral("btnDefault"));

    // Layout: the line type on top; picker and values on the left, style and
    // example on the right; buttons at the bottom.
    auto* values = new QGridLayout;
    values->addWidget(lblColor, 0, 0);
    values->addWidget(edColor, 0, 1, 1, 3);
    values->addWidget(nbPaletteR, 1, 1);
    values->addWidget(nbPaletteG, 1, 2);
    values->addWidget(nbPaletteB, 1, 3);
    values->addWidget(lblThickness, 2, 0);
    values->addWidget(nbThickness, 2, 1, 1, 3);
    auto* left = new QVBoxLayout;
    left->addWidget(colorPicker, 1);
    left->addLayout(values);
    auto* right = new QVBoxLayout;
    right->addWidget(gbDash);
    right->addWidget(chkIgnoreInPrinting);
    right->addWidget(pbExample, 1);
    auto* middle = new QHBoxLayout;
    middle->addLayout(left, 1);
    middle->addLayout(right, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnDefault);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cmbLineTypeNum);
    layout->addLayout(middle, 1);
    layout->addLayout(buttons);

    // A new line type loads that entry. initPallet blocks this signal while it refills the box and
    // then calls loadEntry itself.
    connect(cmbLineTypeNum, &QComboBox::currentIndexChanged, this, [this](int i) { loadEntry(i); });
    // The picked colour itself is ignored, because updatePallet reads the panel's current colour.
    connect(colorPicker, &TColorPickerPanel::colorPicked, this,
            [this](TAlphaColor) { updatePallet(false); });
    connect(nbThickness, &QDoubleSpinBox::valueChanged, this,
            [this](double) { updatePallet(false); });
    for (QRadioButton* r : {rbSolid, rbDash, rbDot, rbDashDot, rbDashDotDot}) {
        // Switching buttons fires toggled for the button turned off as well. Reacting only to the
        // one turned on writes once, with the new dash already checked, and never writes a moment
        // with no button checked.
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                updatePallet(false);
        });
    }
    connect(chkIgnoreInPrinting, &QCheckBox::toggled, this, [this](bool) { updatePallet(false); });
    // textEdited fires only for the user's typing, not for setText, so updateColorValues rewriting
    // the text does not loop back here.
    connect(edColor, &QLineEdit::textEdited, this, &TfrmEditPallet::colorTextEdited);
    // Each button closes the dialog with its Result code. Default closes with 5, and applyResult
    // turns that into a reset of the palette.
    connect(btnOK, &QPushButton::clicked, this, [this] { done(ResultOK); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(ResultCancel); });
    connect(btnDefault, &QPushButton::clicked, this, [this] { done(ResultDefault); });
}

// Looks the key up in the translation table. An empty result, or no table at all, falls back to
// the English text.
QString TfrmEditPallet::text(const char* key, const char* english) const {
    const QString t =
        m_table ? m_table->findTranslation(m_lang, QString::fromLatin1(key)) : QString();
    return t.isEmpty() ? QString::fromLatin1(english) : t;
}

void TfrmEditPallet::setTranslation(const TMultiLang* table, const QString& langId) {
    m_table = table;
    m_lang = langId;
}

// Translating the widgets would overwrite the line-type items, so they are relabelled afterwards
// as the prefix plus a 1-based number, for example "Line Type #1" for index 0.
void TfrmEditPallet::translate() {
    if (m_table)
        translateWidget(this, *m_table, m_lang, umMM);
    const QString prefix = text("LineTypeNumber", "Line Type #");
    for (int i = 0; i < cmbLineTypeNum->count(); ++i)
        cmbLineTypeNum->setItemText(i, prefix + QString::number(i + 1));
}

// Every entry goes through copyFrom into a fresh TDrawPallet. Edits then touch only m_working
// until copyTo hands it back.
void TfrmEditPallet::setPalletList(const TPalletList& entries) {
    m_working.clear();
    m_working.reserve(entries.size());
    for (const TDrawPallet& e : entries) {
        TDrawPallet copy;
        copy.copyFrom(e);
        m_working.push_back(copy);
    }
}

void TfrmEditPallet::initPallet(int selectedIndex) {
    {
        // Blocking the box stops clear, addItem and setCurrentIndex from each calling loadEntry.
        // The one loadEntry call below replaces them.
        const QSignalBlocker block(cmbLineTypeNum);
        cmbLineTypeNum->clear();
        const QString prefix = text("LineTypeNumber", "Line Type #");
        for (int i = 0; i < int(m_working.size()); ++i)
            cmbLineTypeNum->addItem(prefix + QString::number(i + 1), i);
        // The clamp keeps the index inside the list: -3 becomes 0, and 99 with 40 entries becomes
        // 39. With no entries the bound is max(0, -1) = 0, the empty box keeps index -1, and
        // loadEntry then ignores it.
        cmbLineTypeNum->setCurrentIndex(
            std::clamp(selectedIndex, 0, std::max(0, int(m_working.size()) - 1)));
    }
    loadEntry(cmbLineTypeNum->currentIndex());
}

// Returns -1 when the box shows nothing or an index outside the working list, so updatePallet
// writes nowhere.
int TfrmEditPallet::shownIndex() const {
    const int i = cmbLineTypeNum->currentIndex();
    return i >= 0 && i < int(m_working.size()) ? i : -1;
}

void TfrmEditPallet::loadEntry(int index) {
    if (index < 0 || index >= int(m_working.size()))
        return;
    const TDrawPallet& e = m_working[size_t(index)];
    // Setting the thickness, the radios and the check box fires their change signals, and
    // updatePallet would otherwise write the still-old dash or flag into this entry. The panel's
    // setColor emits nothing by itself.
    m_filling = true;
    colorPicker->setColor(e.color());
    nbThickness->setValue(double(e.FThickness));
    switch (e.FDash) {
    case TStrokeDash::Dash:
        rbDash->setChecked(true);
        break;
    case TStrokeDash::Dot:
        rbDot->setChecked(true);
        break;
    case TStrokeDash::DashDot:
        rbDashDot->setChecked(true);
        break;
    case TStrokeDash::DashDotDot:
        rbDashDotDot->setChecked(true);
        break;
    // Any dash value without its own button, Solid included, shows as Solid.
    default:
        rbSolid->setChecked(true);
        break;
    }
    chkIgnoreInPrinting->setChecked(e.FIgnoreInPrinting);
    m_filling = false;
    // Runs only after m_filling is cleared and fills both the channel boxes and the colour text
    // from the loaded colour.
    updateColorValues(true);
    pbExample->setEntry(e);
}

void TfrmEditPallet::updatePallet(bool fromColorText) {
    const int index = shownIndex();
    if (m_filling || index < 0)
        return;
    // Writes every control, not only the one that changed, so the working entry always matches
    // what the dialog shows.
    TDrawPallet& e = m_working[size_t(index)];
    e.setColor(colorPicker->color());
    e.FThickness = float(nbThickness->value());
    if (rbDash->isChecked())
        e.FDash = TStrokeDash::Dash;
    else if (rbDot->isChecked())
        e.FDash = TStrokeDash::Dot;
    else if (rbDashDot->isChecked())
        e.FDash = TStrokeDash::DashDot;
    else if (rbDashDotDot->isChecked())
        e.FDash = TStrokeDash::DashDotDot;
    else
        e.FDash = TStrokeDash::Solid;
    e.FIgnoreInPrinting = chkIgnoreInPrinting->isChecked();
    // The text being typed is left as the user has it.
    updateColorValues(!fromColorText);
    pbExample->setEntry(e);
}

// The colour holds red, green and blue in its low 24 bits. For example, 0xFF336699 gives R 0x33 =
// 51, G 0x66 = 102 and B 0x99 = 153.
void TfrmEditPallet::updateColorValues(bool withText) {
    const TAlphaColor c = colorPicker->color();
    nbPaletteR->setValue((c >> 16) & 0xFF);
    nbPaletteG->setValue((c >> 8) & 0xFF);
    nbPaletteB->setValue(c & 0xFF);
    if (withText)
        edColor->setText(rgbColorText(c));
}

void TfrmEditPallet::colorTextEdited(const QString& typed) {
    // Text that does not parse is ignored, and so is the colour already shown, so nothing is
    // written back for them.
    const std::optional<TAlphaColor> c = parseRgbColorText(typed);
    if (!c || *c == colorPicker->color())
        return;
    // The panel's setColor emits no colorPicked, so updatePallet is called directly. Passing true
    // keeps the typed text as it is.
    colorPicker->setColor(*c);
    updatePallet(true);
}

void TfrmEditPallet::copyTo(TLinePalette& palette) const {
    palette.copyCoreFrom(m_working);
}

// Any result other than OK or Default, Cancel included, leaves the entries untouched. The current
// pen is refreshed for every result.
void TfrmEditPallet::applyResult(int result, TLinePalette& palette) const {
    if (result == ResultOK)
        copyTo(palette);
    else if (result == ResultDefault)
        palette.reset(false);
    palette.refreshCurrentPen();
}

int TfrmEditPallet::editPalette(TLinePalette& palette) {
    // The order matters: the copies come first, the box is filled at the palette's selected entry,
    // and translate then relabels the items just added. applyResult runs only after exec returns.
    setPalletList(palette.entries());
    initPallet(palette.selectedIndex());
    translate();
    const int result = exec();
    applyResult(result, palette);
    return result;
}
