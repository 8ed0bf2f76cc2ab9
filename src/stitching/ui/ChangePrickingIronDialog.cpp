/*
 * A modal toolbox for editing the pricking iron catalogue: a list of groups on the left, the
 * selected iron's fields and three previews on the right. Selecting a row refills the fields from
 * the catalogue while m_filling is set, so that the refill is not taken for an edit; real edits
 * enable Apply and repaint the previews, which draw the clone that previewIron builds from the
 * fields. Applying swaps in a new iron object and records the old and new pair for the caller.
 * Number boxes hold values in the display unit, converted to millimetres by boxValue and
 * setBoxValue (the angle is never converted). openToolbox resets the session state, runs the
 * dialog and returns a result.
 */
#include "stitching/ui/ChangePrickingIronDialog.h"

#include "model/ShapeRecord.h"
#include "stitching/HoleShapes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------------------
// Number boxes

TIronNumberBox::TIronNumberBox(QWidget* parent) : QDoubleSpinBox(parent) {
    // With keyboard tracking off, valueChanged is emitted only when the entry is finished (Enter
    // or focus loss), so markEdited and the evaluator run once per entry rather than on each
    // keystroke.
    setKeyboardTracking(false);
    setAccelerated(true);
}

// Formats with the box's decimals, then strips trailing zeros and a bare decimal point: with 5
// decimals, 3.85 gives "3.85000" and then "3.85", and 4 gives "4.00000" and then "4". The check
// for a decimal point keeps "10" from losing its zero when decimals is 0. Group separators are
// removed, so 1234.5 shows as "1234.5".
QString TIronNumberBox::textFromValue(double value) const {
    QString t = locale().toString(value, 'f', decimals());
    const QChar point = locale().decimalPoint().at(0);
    if (t.contains(point)) {
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(point))
            t.chop(1);
    }
    t.remove(locale().groupSeparator());
    return t;
}

// Strips the prefix and the unit suffix (" mm" or " in") so that the evaluator sees only the typed
// expression.
QString TIronNumberBox::bareText(const QString& text) const {
    QString t = text;
    if (!prefix().isEmpty() && t.startsWith(prefix()))
        t.remove(0, prefix().size());
    if (!suffix().isEmpty() && t.endsWith(suffix()))
        t.chop(suffix().size());
    return t.trimmed();
}

// The evaluator is tried first; when there is none, or it gives no value, the spin box's own
// parsing is used.
double TIronNumberBox::valueFromText(const QString& text) const {
    if (m_eval) {
        if (const auto v = m_eval(bareText(text)))
            return *v;
    }
    return QDoubleSpinBox::valueFromText(text);
}

// With an evaluator, text that does not evaluate, or evaluates outside the range, is Intermediate
// rather than Invalid, so that partly typed expressions can still be edited; only in-range results
// are Acceptable.
QValidator::State TIronNumberBox::validate(QString& text, int& pos) const {
    if (m_eval) {
        const auto v = m_eval(bareText(text));
        return v && *v >= minimum() && *v <= maximum() ? QValidator::Acceptable
                                                       : QValidator::Intermediate;
    }
    return QDoubleSpinBox::validate(text, pos);
}

// ---------------------------------------------------------------------------
// Previews

std::vector<QPainterPath> buildIronPreview(TIronPreviewKind kind, const TPrickingIronPtr& iron,
                                           bool reversed, bool showAxis, QSizeF size) {
    // Returns no paths for a null iron or an empty widget size, so a dialog with no selection
    // paints only the black background.
    std::vector<QPainterPath> paths;
    if (!iron || size.isEmpty())
        return paths;
    constexpr float kAxisHalfLength = 3.0f;
    TPM_Path hole;
    // Every call reuses the one path object hole, so after a call hole.FWidth and hole.FHeight
    // describe the hole just built; the size checks below rely on this.
    auto holeAt = [&](TPointF centre, float rotation, float axis) {
        createStichPath(hole, centre, reversed, axis, rotation, iron);
        return hole.FData.toPainterPath();
    };
    const double w = size.width(), h = size.height();
    // One hole at the origin, centred in the widget and scaled so that the largest of the axis
    // half-length, width and height gives 95% of the width: in a 160-pixel box with an extent of 3
    // the scale is about 50.7 pixels per millimetre.
    if (kind == TIronPreviewKind::Magnified) {
        const float axis = showAxis ? kAxisHalfLength : 0.0f;
        const QPainterPath p = holeAt({0, 0}, 0, axis);
        const double extent = std::max<double>(axis, std::max(hole.FWidth, hole.FHeight));
        // Written as a negation so that a NaN extent also returns nothing.
        if (!(extent > 0))
            return paths;
        const double scale = 0.95 * w / extent;
        paths.push_back(QTransform().translate(w / 2, h / 2).scale(scale, scale).map(p));
        return paths;
    }
    const float pitch = iron->FPitch;
    // A pitch of zero, below zero or NaN returns nothing, since holes would never advance along
    // the row.
    if (!(pitch > 0))
        return paths;
    // This hole is built only to measure the hole size.
    holeAt({0, 0}, 0, 0);
    const double extent = std::max(hole.FWidth, hole.FHeight);
    if (!(extent > 0))
        return paths;
    // A pitch far below the hole size would draw thousands of overlapping holes.
    constexpr int kMaxHoles = 2000;
    const bool row = kind == TIronPreviewKind::Horizontal;
    // A row scales from the widget's height and walks along its width; a column does the reverse.
    // In the 330 by 48 row with an extent of 2, the scale is 19.2, and at pitch 4 holes sit at 2,
    // 6, 10 and 14 mm; 18 mm would land at 345.6 pixels, beyond 330, so the loop stops after four
    // holes.
    const double scale = 0.8 * (row ? h : w) / extent;
    const double length = row ? w : h;
    // A row starts at the left edge, halfway down; a column starts at the top edge, halfway
    // across.
    const QTransform toBox = row ? QTransform().translate(0, h / 2).scale(scale, scale)
                                 : QTransform().translate(w / 2, 0).scale(scale, scale);
    for (int i = 0; i < kMaxHoles; ++i) {
        // The first hole sits one hole size in, so that it is not cut by the edge.
        const double at = extent + double(i) * pitch;
        if (at * scale > length)
            break;
        // Rotation -90 is what stitchDirection gives for a stitch line running right, and 0 for
        // one running down, so each preview shows holes as they lie along that direction.
        const QPainterPath p = row ? holeAt({float(at), 0}, -90, 0) : holeAt({0, float(at)}, 0, 0);
        paths.push_back(toBox.map(p));
    }
    return paths;
}

class TIronPreview : public QWidget {
public:
    TIronPreview(TIronPreviewKind kind, const TfrmChangeStitchingHoleType* dialog, QWidget* parent)
        : QWidget(parent), m_kind(kind), m_dialog(dialog) {
        // paintEvent fills the whole rectangle, so Qt does not need to erase the background first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    // The paths are rebuilt on every paint from the dialog's current previewIron, so unapplied
    // edits and the two check boxes show at once.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(Qt::white);
        pen.setWidthF(1.0);
        pen.setCosmetic(true);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        for (const QPainterPath& p :
             buildIronPreview(m_kind, m_dialog->previewIron(), m_dialog->reverseBlade(),
                              m_dialog->showAxis(), QSizeF(size())))
            painter.drawPath(p);
    }

private:
    TIronPreviewKind m_kind;
    const TfrmChangeStitchingHoleType* m_dialog; // not owned; the dialog owns this widget
};

// ---------------------------------------------------------------------------
// Dialog

namespace {

// The default prompts; setPrompts can replace them. confirmDelete is true for any answer but
// Cancel, and askApply returns the button that was clicked.
TToolboxPrompts messageBoxPrompts() {
    TToolboxPrompts p;
    p.error = [](QWidget* parent, const QString& text) {
        QMessageBox::critical(parent, QStringLiteral("Pelmora"), text);
    };
    p.confirmDelete = [](QWidget* parent, const QString& text) {
        return QMessageBox::question(parent, QStringLiteral("Pelmora"), text,
                                     QMessageBox::Yes | QMessageBox::Cancel) != QMessageBox::Cancel;
    };
    p.askApply = [](QWidget* parent, const QString& text) {
        return QMessageBox::question(parent, QStringLiteral("Pelmora"), text,
                                     QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    };
    return p;
}

} // namespace

// buildControls must run first: it fills m_captions, which translate reads, and creates the list
// that refreshList fills.
TfrmChangeStitchingHoleType::TfrmChangeStitchingHoleType(TPrickingIronCatalogue& catalogue,
                                                         QWidget* parent)
    : QDialog(parent), m_cat(catalogue), m_prompts(messageBoxPrompts()) {
    setObjectName(QStringLiteral("frmChangeStitchingHoleType"));
    buildControls();
    m_previewTimer = new QTimer(this);
    m_previewTimer->setInterval(100);
    // While the dialog is shown, the previews are also repainted every 100 ms; showEvent and
    // hideEvent start and stop the timer.
    connect(m_previewTimer, &QTimer::timeout, this, [this] { repaintPreviews(); });
    translate();
    refreshList();
}

TfrmChangeStitchingHoleType::~TfrmChangeStitchingHoleType() = default;

void TfrmChangeStitchingHoleType::buildControls() {
    // Only widgets given an English caption are recorded in m_captions and retranslated; the
    // others keep their text.
    auto named = [this](auto* w, const char* name, const char* english = nullptr) {
        w->setObjectName(QString::fromLatin1(name));
        if (english)
            m_captions.emplace_back(w, QString::fromUtf8(english));
        return w;
    };
    auto label = [&](const char* name, const char* english) {
        return named(new QLabel(QString::fromUtf8(english), this), name, english);
    };

    // Left: the irons in catalogue order.
    lbPrickingIronGroups = named(new QListWidget(this), "lbPrickingIronGroups");
    lbPrickingIronGroups->setMinimumWidth(200);
    btnCreateNewGroup = named(new QPushButton(this), "btnCreateNewGroup", "Add New");
    btnDeletePrickingIronGroup =
        named(new QPushButton(this), "btnDeletePrickingIronGroup", "Delete");
    btnUp = named(new QPushButton(this), "btnUp", "△");
    btnDown = named(new QPushButton(this), "btnDown", "▽");
    auto* listButtons = new QHBoxLayout;
    for (QPushButton* b : {btnCreateNewGroup, btnDeletePrickingIronGroup, btnUp, btnDown})
        listButtons->addWidget(b);
    auto* left = new QVBoxLayout;
    left->addWidget(lbPrickingIronGroups, 1);
    left->addLayout(listButtons);

    // Right: the fields of the selected iron and its previews.
    pnlEdit = named(new QWidget(this), "pnlEdit");
    edPrickingIronName = named(new QLineEdit(pnlEdit), "edPrickingIronName");
    cmbStitchingHoleType = named(new QComboBox(pnlEdit), "cmbStitchingHoleType");
    // The kind names are shown as they stand in every language.
    cmbStitchingHoleType->addItems({QString::fromUtf8("菱目 (Diamond Shape)"),
                                    QString::fromUtf8("ヨーロッパ目 (French Style)"),
                                    QString::fromUtf8("平目 (Flat)"),
                                    QString::fromUtf8("丸目 (Round)")});
    nbWidth1 = named(new TIronNumberBox(pnlEdit), "nbWidth1");
    nbHeight1 = named(new TIronNumberBox(pnlEdit), "nbHeight1");
    nbAngle = named(new TIronNumberBox(pnlEdit), "nbAngle");
    nbPitch1 = named(new TIronNumberBox(pnlEdit), "nbPitch1");
    // The angle is in degrees and is not converted by the length unit; its range stays at plus or
    // minus 45.
    nbAngle->setRange(-45.0, 45.0);
    nbAngle->setDecimals(1);
    nbAngle->setSingleStep(1.0);
    // Free text; it is only parsed by parseBladeCounts when changes are applied.
    edNumOfBlades = named(new QLineEdit(pnlEdit), "edNumOfBlades");

    auto* form = new QGridLayout;
    int row = 0;
    // Labels are moved into pnlEdit so that disabling the panel greys them out along with their
    // fields.
    auto addRow = [&](QLabel* l, QWidget* field) {
        l->setParent(pnlEdit);
        l->setBuddy(field);
        form->addWidget(l, row, 0);
        form->addWidget(field, row, 1);
        ++row;
    };
    addRow(label("lblPrickingIronName", "Name:"), edPrickingIronName);
    addRow(label("lblStitchingHoleType", "Kind:"), cmbStitchingHoleType);
    addRow(label("lblWidth1", "Width:"), nbWidth1);
    addRow(label("lblHeight1", "Height:"), nbHeight1);
    addRow(label("lblAngle", "Rotation:"), nbAngle);
    addRow(label("lblPitch1", "Pitch:"), nbPitch1);
    addRow(label("lblNumOfBlades", "Blades:"), edNumOfBlades);

    // The previews keep a pointer to this dialog and ask it for previewIron, reverseBlade and
    // showAxis when they paint.
    pbMag = named(new TIronPreview(TIronPreviewKind::Magnified, this, pnlEdit), "pbMag");
    pbMag->setFixedSize(160, 160);
    pbHorizontal =
        named(new TIronPreview(TIronPreviewKind::Horizontal, this, pnlEdit), "pbHorizontal");
    pbHorizontal->setFixedSize(330, 48);
    pbVertical = named(new TIronPreview(TIronPreviewKind::Vertical, this, pnlEdit), "pbVertical");
    pbVertical->setFixedSize(48, 210);
    chkShow5mm = named(new QCheckBox(pnlEdit), "chkShow5mm", "Show Axis");
    chkShow5mm->setChecked(true);

    auto* previews = new QGridLayout;
    previews->addWidget(pbMag, 0, 0);
    previews->addWidget(pbVertical, 0, 1, 2, 1);
    previews->addWidget(chkShow5mm, 1, 0);
    previews->addWidget(pbHorizontal, 2, 0, 1, 2);
    auto* right = new QVBoxLayout(pnlEdit);
    right->setContentsMargins(0, 0, 0, 0);
    right->addLayout(form);
    right->addLayout(previews);
    right->addStretch(1);

    // Bottom.
    chkPTB_Invert = named(new QCheckBox(this), "chkPTB_Invert", "Reverse Blade");
    btnPTB_ApplyChange = named(new QPushButton(this), "btnPTB_ApplyChange", "Apply Changes Made");
    Button1 = named(new QPushButton(this), "Button1", "OK");
    Button2 = named(new QPushButton(this), "Button2", "Cancel");
    // Enter belongs to the fields (it evaluates a number box), never to a button.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(chkPTB_Invert);
    bottom->addStretch(1);
    bottom->addWidget(btnPTB_ApplyChange);
    bottom->addWidget(Button1);
    bottom->addWidget(Button2);

    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addWidget(pnlEdit);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top, 1);
    all->addLayout(bottom);

    // Behaviour.
    connect(lbPrickingIronGroups, &QListWidget::currentRowChanged, this,
            [this] { fillFromSelection(); });
    connect(btnCreateNewGroup, &QPushButton::clicked, this, [this] { addNewGroup(); });
    connect(btnDeletePrickingIronGroup, &QPushButton::clicked, this,
            [this] { deleteSelectedGroup(); });
    connect(btnUp, &QPushButton::clicked, this, [this] { moveSelectedGroup(-1); });
    connect(btnDown, &QPushButton::clicked, this, [this] { moveSelectedGroup(1); });
    // textEdited fires only for user typing, not for setText, while the combo box and number boxes
    // also signal on programmatic changes; markEdited ignores those through m_filling.
    connect(edPrickingIronName, &QLineEdit::textEdited, this, [this] { markEdited(); });
    connect(edNumOfBlades, &QLineEdit::textEdited, this, [this] { markEdited(); });
    connect(cmbStitchingHoleType, &QComboBox::currentIndexChanged, this, [this] { markEdited(); });
    for (TIronNumberBox* nb : {nbWidth1, nbHeight1, nbAngle, nbPitch1})
        connect(nb, &QDoubleSpinBox::valueChanged, this, [this] { markEdited(); });
    // Reverse Blade and Show Axis are not iron fields, so they only repaint and never enable
    // Apply.
    connect(chkPTB_Invert, &QCheckBox::toggled, this, [this] { repaintPreviews(); });
    connect(chkShow5mm, &QCheckBox::toggled, this, [this] { repaintPreviews(); });
    connect(btnPTB_ApplyChange, &QPushButton::clicked, this, [this] { applyChanges(); });
    connect(Button1, &QPushButton::clicked, this, [this] { confirmAndClose(); });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    // Sets the millimetre ranges, steps and suffixes for the first time.
    setLengthUnitInches(false);
}

void TfrmChangeStitchingHoleType::setTranslation(TTranslateFn tr, QString langId) {
    m_tr = std::move(tr);
    m_lang = std::move(langId);
}

// Values are read in millimetres with the old factor and written back with the new one: a 1 mm
// width becomes 1 / 25.4, shown with 6 decimals as "0.03937 in". m_filling is saved and restored,
// so the setValue calls are not taken for edits even if this runs during a refill.
void TfrmChangeStitchingHoleType::setLengthUnitInches(bool inches) {
    // Keep the millimetre values while the unit changes.
    const bool filling = m_filling;
    m_filling = true;
    const double w = boxValue(nbWidth1), h = boxValue(nbHeight1), p = boxValue(nbPitch1);
    m_unitMm = inches ? 25.4 : 1.0;
    const QString suffix = inches ? QStringLiteral(" in") : QStringLiteral(" mm");
    // Ranges and steps in millimetres, shown in the unit.
    struct BoxRange {
        TIronNumberBox* box;
        double min, max, step;
    } ranges[] = {
        {nbWidth1, 0.0, 10.0, 0.1}, {nbHeight1, 0.1, 10.0, 0.1}, {nbPitch1, 0.1, 100.0, 0.05}};
    for (const BoxRange& s : ranges) {
        s.box->setDecimals(inches ? 6 : 5);
        s.box->setRange(s.min / m_unitMm, s.max / m_unitMm);
        s.box->setSingleStep(s.step / m_unitMm);
        s.box->setSuffix(suffix);
    }
    setBoxValue(nbWidth1, w);
    setBoxValue(nbHeight1, h);
    setBoxValue(nbPitch1, p);
    m_filling = filling;
    // When a row is selected, the fields are refilled from the iron, which also takes the new
    // unit's rounding as the untouched baseline.
    fillFromSelection();
}

// All four number boxes share one evaluator.
void TfrmChangeStitchingHoleType::setExpressionEvaluator(const TIronNumberBox::TEvaluator& eval) {
    for (TIronNumberBox* nb : {nbWidth1, nbHeight1, nbAngle, nbPitch1})
        nb->setEvaluator(eval);
}

void TfrmChangeStitchingHoleType::setPrompts(TToolboxPrompts prompts) {
    m_prompts = std::move(prompts);
}

QString TfrmChangeStitchingHoleType::text(const char* key, const char* english) const {
    return translatedText(m_tr, QString::fromLatin1(key), QString::fromUtf8(english));
}

// The title and every recorded caption are looked up by object name, with the English text as
// fallback.
void TfrmChangeStitchingHoleType::translate() {
    setWindowTitle(translatedText(m_tr, objectName(), QStringLiteral("Pricking Iron Toolbox")));
    for (const auto& [w, english] : m_captions) {
        const QString t = translatedText(m_tr, w->objectName(), english);
        if (auto* l = qobject_cast<QLabel*>(w))
            l->setText(t);
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            b->setText(t);
    }
}

// Signals are blocked so that clearing and refilling the list does not refill the fields for each
// change. The old row is kept while the catalogue still has it: row 5 in a catalogue now of 3
// becomes -1. The single fillFromSelection afterwards makes fields and list agree.
void TfrmChangeStitchingHoleType::refreshList() {
    const int keep = lbPrickingIronGroups->currentRow();
    {
        const QSignalBlocker block(lbPrickingIronGroups);
        lbPrickingIronGroups->clear();
        for (const auto& g : m_cat.FPrickingIronGroups)
            lbPrickingIronGroups->addItem(g->FPrickingIron->FName);
        lbPrickingIronGroups->setCurrentRow(keep < m_cat.count() ? keep : -1);
    }
    fillFromSelection();
}

// Yields -1 when the list and the catalogue disagree in length, so that m_cat.group never receives
// a row it does not have.
int TfrmChangeStitchingHoleType::selectedRow() const {
    const int row = lbPrickingIronGroups->currentRow();
    return row >= 0 && row < m_cat.count() ? row : -1;
}

// An inch box showing 0.15748 gives about 4.0 mm.
double TfrmChangeStitchingHoleType::boxValue(const TIronNumberBox* box) const {
    return box == nbAngle ? box->value() : box->value() * m_unitMm;
}

void TfrmChangeStitchingHoleType::setBoxValue(TIronNumberBox* box, double v) {
    box->setValue(box == nbAngle ? v : v / m_unitMm);
}

// With no group, the panel and Delete are disabled, but the shown values are still taken as the
// baseline.
void TfrmChangeStitchingHoleType::fillFromSelection() {
    const TPrickingIronGroup* g = m_cat.group(selectedRow());
    m_filling = true;
    pnlEdit->setEnabled(g != nullptr);
    btnDeletePrickingIronGroup->setEnabled(g && !g->FIsSystemGroup);
    if (g) {
        const TPrickingIron& iron = *g->FPrickingIron;
        edPrickingIronName->setText(iron.FName);
        // An unknown blade letter gives -1, which leaves the combo box with no item selected.
        cmbStitchingHoleType->setCurrentIndex(bladeTypeToIndex(iron.FBladeType));
        setBoxValue(nbWidth1, iron.FWidth);
        setBoxValue(nbHeight1, iron.FHeight);
        setBoxValue(nbAngle, iron.FAngle);
        setBoxValue(nbPitch1, iron.FPitch);
        edNumOfBlades->setText(bladeCountsText(g->FAvailableBlades));
    }
    // What the boxes show now (rounded to their decimals and clamped to their
    // ranges) stands for the iron's exact values until the user changes it.
    m_shownWidth = nbWidth1->value();
    m_shownHeight = nbHeight1->value();
    m_shownAngle = nbAngle->value();
    m_shownPitch = nbPitch1->value();
    m_shownKind = cmbStitchingHoleType->currentIndex();
    // Apply stays disabled until the next user edit.
    btnPTB_ApplyChange->setEnabled(false);
    m_filling = false;
    repaintPreviews();
}

// Programmatic changes during a refill are ignored; Apply is enabled only when a row is selected.
void TfrmChangeStitchingHoleType::markEdited() {
    if (m_filling)
        return;
    btnPTB_ApplyChange->setEnabled(selectedRow() >= 0);
    repaintPreviews();
}

void TfrmChangeStitchingHoleType::repaintPreviews() {
    for (QWidget* w : {static_cast<QWidget*>(pbMag), static_cast<QWidget*>(pbHorizontal),
                       static_cast<QWidget*>(pbVertical)})
        w->update();
}

float TfrmChangeStitchingHoleType::editedValue(const TIronNumberBox* box, float original) const {
    const double shown = box == nbWidth1    ? m_shownWidth
                         : box == nbHeight1 ? m_shownHeight
                         : box == nbAngle   ? m_shownAngle
                                            : m_shownPitch;
    // An untouched box keeps the iron's exact value: the box rounds to its
    // decimals and clamps to its range, which must not change an iron by itself.
    if (box->value() == shown)
        return original;
    return float(boxValue(box));
}

// Edits go to a copy, never to the catalogue iron. The blade type changes only when the combo box
// differs from the kind shown at the last refill, but the name is always taken from the line edit.
TPrickingIronPtr TfrmChangeStitchingHoleType::previewIron() const {
    const TPrickingIronGroup* g = m_cat.group(selectedRow());
    if (!g)
        return nullptr;
    TPrickingIronPtr iron = g->FPrickingIron->Clone();
    const int kind = cmbStitchingHoleType->currentIndex();
    if (kind != m_shownKind)
        iron->FBladeType = indexToBladeType(kind);
    iron->FWidth = editedValue(nbWidth1, iron->FWidth);
    iron->FHeight = editedValue(nbHeight1, iron->FHeight);
    iron->FAngle = editedValue(nbAngle, iron->FAngle);
    iron->FPitch = editedValue(nbPitch1, iron->FPitch);
    iron->FName = edPrickingIronName->text();
    return iron;
}

bool TfrmChangeStitchingHoleType::reverseBlade() const {
    return chkPTB_Invert->isChecked();
}

bool TfrmChangeStitchingHoleType::showAxis() const {
    return chkShow5mm->isChecked();
}

// The blade list is checked before anything is changed, so a bad list leaves the catalogue
// untouched; returns false then, and also when no row is selected.
bool TfrmChangeStitchingHoleType::applyChanges() {
    const int row = selectedRow();
    TPrickingIronGroup* g = m_cat.group(row);
    if (!g)
        return false;
    const TBladeCountsParse blades = parseBladeCounts(edNumOfBlades->text());
    if (!blades.ok()) {
        m_prompts.error(this, translatedText(m_tr, blades.errorKey, blades.errorEnglish));
        return false;
    }
    const TPrickingIronPtr edited = previewIron();
    g->FAvailableBlades = blades.counts;
    // A new iron object: holes keep the old one until the caller moves them
    // to this one inside an edit scope, so that undo can bring both back.
    m_replaced.add(m_cat.replaceIron(row, edited), edited);
    // Only the changed row's text is updated, which keeps the current row and avoids a full
    // refresh.
    lbPrickingIronGroups->item(row)->setText(edited->FName);
    m_changed = true;
    // Takes the applied values as the new baseline and disables Apply.
    fillFromSelection();
    return true;
}

// The item is added with signals blocked; setCurrentRow then runs unblocked, so currentRowChanged
// fills the fields from the new group.
void TfrmChangeStitchingHoleType::addNewGroup() {
    const int row = m_cat.addNewGroup();
    {
        const QSignalBlocker block(lbPrickingIronGroups);
        lbPrickingIronGroups->addItem(m_cat.group(row)->FPrickingIron->FName);
    }
    m_changed = true;
    lbPrickingIronGroups->setCurrentRow(row);
}

void TfrmChangeStitchingHoleType::deleteSelectedGroup() {
    const int row = selectedRow();
    const TPrickingIronGroup* g = m_cat.group(row);
    if (!g)
        return;
    if (g->FIsSystemGroup) {
        // Only groups marked as system groups are refused, which includes every built-in iron.
        m_prompts.error(this, text("CannotDeleteSystePrickingIrons",
                                   "This pricking iron group is defined by system. Cannot be "
                                   "deleted."));
        return;
    }
    const QString question = text("OK2DeletePrickingIron", "Are you sure to delete ");
    const QString& name = g->FPrickingIron->FName;
    // Japanese puts the name before the question text; otherwise a custom iron named "My iron"
    // gives "Are you sure to delete My iron?".
    const QString ask =
        m_lang == QLatin1String("ja") ? name + question : question + name + QLatin1Char('?');
    if (!m_prompts.confirmDelete(this, ask))
        return;
    m_cat.deleteGroup(row);
    {
        const QSignalBlocker block(lbPrickingIronGroups);
        // takeItem hands the item over, so it is deleted here; the cleared selection then disables
        // the panel in fillFromSelection.
        delete lbPrickingIronGroups->takeItem(row);
        lbPrickingIronGroups->setCurrentRow(-1);
    }
    m_changed = true;
    fillFromSelection();
}

void TfrmChangeStitchingHoleType::moveSelectedGroup(int delta) {
    const int row = selectedRow();
    // Does nothing without a selection or when the catalogue refuses the move.
    if (row < 0 || !m_cat.moveGroup(row, delta))
        return;
    {
        // Same group, same fields: unapplied edits stay in place.
        const QSignalBlocker block(lbPrickingIronGroups);
        QListWidgetItem* item = lbPrickingIronGroups->takeItem(row);
        lbPrickingIronGroups->insertItem(row + delta, item);
        lbPrickingIronGroups->setCurrentRow(row + delta);
    }
    m_changed = true;
}

// An enabled Apply button is what marks unapplied edits; without them the dialog is accepted
// straight away. Cancel, or closing the question box, keeps the dialog open.
void TfrmChangeStitchingHoleType::confirmAndClose() {
    if (!btnPTB_ApplyChange->isEnabled()) {
        accept();
        return;
    }
    switch (m_prompts.askApply(
        this, text("applychanges", "Do you want to apply changes before closing?"))) {
    case QMessageBox::Yes:
        // A blade list that does not read keeps the dialog open with the
        // user's text, rather than closing and dropping the other edits.
        if (applyChanges())
            accept();
        break;
    case QMessageBox::No:
        reject();
        break;
    default:
        break;
    }
}

// selectedIron is the catalogue's current iron for the selected row, which after Apply is the
// replacement object.
TPrickingIronToolboxResult TfrmChangeStitchingHoleType::toolboxResult() const {
    TPrickingIronToolboxResult r;
    r.accepted = QDialog::result() == QDialog::Accepted;
    r.changed = m_changed;
    r.replacedIrons = m_replaced;
    if (const TPrickingIronGroup* g = m_cat.group(selectedRow()))
        r.selectedIron = g->FPrickingIron;
    r.reverseBlade = reverseBlade();
    return r;
}

// The changed flag and replaced irons are per session; retranslating here picks up a translation
// set since the last opening.
TPrickingIronToolboxResult TfrmChangeStitchingHoleType::openToolbox() {
    m_changed = false;
    m_replaced.clear();
    translate();
    refreshList();
    exec();
    return toolboxResult();
}

// Starts the preview repaint timer only while the dialog is visible.
void TfrmChangeStitchingHoleType::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    m_previewTimer->start();
}

void TfrmChangeStitchingHoleType::hideEvent(QHideEvent* e) {
    m_previewTimer->stop();
    QDialog::hideEvent(e);
}
