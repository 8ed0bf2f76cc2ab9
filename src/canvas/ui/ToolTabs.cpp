/*
 * Fills the existing pages of the top tab widget with the tool controls, finding each page by
 * object name and skipping a page that is absent. Every box made by makeBox is recorded and relays
 * its value changes as settingsChanged; boxes that hold lengths are also kept apart so the window
 * can convert them when the unit changes. The readInto overloads copy the current choices into the
 * tools' settings records, turning lengths into millimetres, while showArcValues and showIronPitch
 * write values back with the boxes' signals blocked. readInto uses controls from every page, so
 * each of those pages must have been found, or the pointers stay null.
 */
#include "canvas/ui/ToolTabs.h"

#include "geometry/Trimming.h"

#include "base/ui/NumberBox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

namespace {

// Linear search by object name; nullptr makes the constructor skip that page.
QWidget* pageNamed(QTabWidget* tabs, const char* name) {
    for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->widget(i)->objectName() == QLatin1String(name))
            return tabs->widget(i);
    }
    return nullptr;
}

// The row layout of a page, made on first use.
QHBoxLayout* rowOf(QWidget* page) {
    // Reuses a horizontal layout the page already has; otherwise makes one with small margins.
    if (auto* row = qobject_cast<QHBoxLayout*>(page->layout()))
        return row;
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(4, 2, 4, 2);
    return row;
}

// T must take a text and a parent (check box, radio button, label); widgets line up left to right
// in call order.
template <class T> T* add(QWidget* page, const char* name, const char* text) {
    auto* w = new T(QString::fromUtf8(text), page);
    w->setObjectName(QString::fromLatin1(name));
    rowOf(page)->addWidget(w);
    return w;
}

// The trailing stretch keeps the controls packed to the left; anything added after it would land
// right of the gap.
void finish(QWidget* page) {
    rowOf(page)->addStretch(1);
}

} // namespace

// Decimals come before range and value because the spin box rounds both to the current decimals.
// The page step is ten single steps, e.g. 0.5 gives 5.0.
TNumberBox* TToolTabs::makeBox(QWidget* page, const char* name, double min, double max,
                               double value, int decimals, double step) {
    auto* b = new TNumberBox(page);
    b->setObjectName(QString::fromLatin1(name));
    b->setDecimals(decimals);
    b->setRange(min, max);
    b->setValue(value);
    b->setSteps(step, step * 10.0);
    b->setSelectAllOnFocus(true);
    b->setMinimumWidth(80);
    rowOf(page)->addWidget(b);
    m_boxes.push_back(b);
    // The valueChanged argument is dropped; settingsChanged carries none.
    connect(b, &QDoubleSpinBox::valueChanged, this, &TToolTabs::settingsChanged);
    return b;
}

// textEdited fires only when the user types, so values set by code never tick the choice; with no
// line edit, or a choice that is no button, nothing happens.
void TToolTabs::typingChooses(TNumberBox* box, QWidget* choice) {
    if (auto* edit = box->findChild<QLineEdit*>()) {
        connect(edit, &QLineEdit::textEdited, this, [choice] {
            if (auto* c = qobject_cast<QAbstractButton*>(choice))
                c->setChecked(true);
        });
    }
}

// signal is a member-function pointer, so one helper serves every Enter command; focus is checked
// at the moment editing finishes.
void TToolTabs::enterSignals(TNumberBox* box, void (TToolTabs::*signal)()) {
    // Enter keeps the focus in the box; leaving the box also finishes the
    // edit but is no command.
    connect(box, &QAbstractSpinBox::editingFinished, this, [this, box, signal] {
        if (box->hasFocus())
            Q_EMIT(this->*signal)();
    });
}

TToolTabs::TToolTabs(QTabWidget* tabTop, QObject* parent) : QObject(parent) {
    // Connected at the end of the constructor to every check box and radio button toggle.
    auto changed = [this] { Q_EMIT settingsChanged(); };

    // Line
    if (QWidget* page = pageNamed(tabTop, "tabTop_Line")) {
        chkLineLength = add<QCheckBox>(page, "chkLineLength", "Length:");
        nbLineLength1 = makeBox(page, "nbLineLength1", 0.01, kMaxToolLength, 10.0, 2, 1.0);
        rowOf(page)->addSpacing(12);
        lblLineAngle = add<QLabel>(page, "lblLineAngle", "Angle:");
        rbLineAngleNone = add<QRadioButton>(page, "rbLineAngleNone", "None");
        rbLineRelativeAngle = add<QRadioButton>(page, "rbLineRelativeAngle", "Relative:");
        nbLineAngle = makeBox(page, "nbLineAngle", -360.0, 360.0, 45.0, 3, 1.0);
        rbLineHorizontal = add<QRadioButton>(page, "rbLineHorizontal", "Horizontal or Vertical");
        // Radio buttons sharing a page are auto-exclusive in Qt, so these three angle modes
        // exclude one another.
        rbLineAngleNone->setChecked(true);
        finish(page);
        typingChooses(nbLineLength1, chkLineLength);
        typingChooses(nbLineAngle, rbLineRelativeAngle);
        enterSignals(nbLineLength1, &TToolTabs::lineLengthEntered);
        // The angle box holds degrees, not a length, so it is left out of the converted boxes.
        m_lengthBoxes.push_back(nbLineLength1);
    }
    // Rectangle
    if (QWidget* page = pageNamed(tabTop, "tabTop_Rect")) {
        chkRectWidth = add<QCheckBox>(page, "chkRectWidth", "Width:");
        nbRectWidth1 = makeBox(page, "nbRectWidth1", 0.01, kMaxToolLength, 30.0, 2, 1.0);
        chkRectHeight = add<QCheckBox>(page, "chkRectHeight", "Height:");
        nbRectHeight1 = makeBox(page, "nbRectHeight1", 0.01, kMaxToolLength, 30.0, 2, 1.0);
        finish(page);
        typingChooses(nbRectWidth1, chkRectWidth);
        typingChooses(nbRectHeight1, chkRectHeight);
        m_lengthBoxes.push_back(nbRectWidth1);
        m_lengthBoxes.push_back(nbRectHeight1);
    }
    // Ellipse
    if (QWidget* page = pageNamed(tabTop, "tabTop_Ellipse")) {
        chkEllipseXlen = add<QCheckBox>(page, "chkEllipseXlen", "Diameter:");
        nbEllipseXlen1 = makeBox(page, "nbEllipseXlen1", 0.01, kMaxToolLength, 10.0, 2, 1.0);
        chkEllipseYlen = add<QCheckBox>(page, "chkEllipseYlen", "Height (Ellipse Only):");
        nbEllipseYlen1 = makeBox(page, "nbEllipseYlen1", 0.01, kMaxToolLength, 10.0, 2, 1.0);
        finish(page);
        // The height stays disabled until a diameter is ticked; readInto also requires it enabled,
        // so a ticked but disabled height reads as unchecked.
        chkEllipseYlen->setEnabled(false);
        connect(chkEllipseXlen, &QCheckBox::toggled, chkEllipseYlen, &QWidget::setEnabled);
        typingChooses(nbEllipseXlen1, chkEllipseXlen);
        enterSignals(nbEllipseXlen1, &TToolTabs::ellipseSizeEntered);
        // Enter in either size box gives the same command.
        enterSignals(nbEllipseYlen1, &TToolTabs::ellipseSizeEntered);
        m_lengthBoxes.push_back(nbEllipseXlen1);
        m_lengthBoxes.push_back(nbEllipseYlen1);
    }
    // Arc
    if (QWidget* page = pageNamed(tabTop, "tabTop_Arc")) {
        rbArc_R = add<QRadioButton>(page, "rbArc_R", "Arc Radius:");
        nbRforArc1 = makeBox(page, "nbRforArc1", 0.01, kMaxToolLength, 20.0, 2, 0.5);
        rbArc_HalfMoonRatio = add<QRadioButton>(page, "rbArc_HalfMoonRatio", "Semicircle:");
        // The semicircle ratio is a percentage from 1 to 1000 and is never unit-converted.
        nbArc_HalfMoonRatio = makeBox(page, "nbArc_HalfMoonRatio", 1.0, 1000.0, 100.0, 1, 0.5);
        add<QLabel>(page, "lblArcPercent", "%");
        rbArc_3_points = add<QRadioButton>(page, "rbArc_3_points", "3 Points");
        rbArc_3_points->setChecked(true);
        finish(page);
        typingChooses(nbRforArc1, rbArc_R);
        typingChooses(nbArc_HalfMoonRatio, rbArc_HalfMoonRatio);
        // Only the radius is a length on this page.
        m_lengthBoxes.push_back(nbRforArc1);
    }
    // Home: the beveling tool's radius.
    if (QWidget* page = pageNamed(tabTop, "tabTop_Home")) {
        auto* row = rowOf(page);
        // The Home page ends with a stretch: the radius goes before it.
        const int at = row->count() > 0 ? row->count() - 1 : 0;
        lblR = new QLabel(QStringLiteral("Bevel Radius:"), page);
        lblR->setObjectName(QStringLiteral("lblR"));
        nbR = makeBox(page, "nbR", 0.01, 1000.0, 5.0, 2, 0.5);
        row->insertWidget(at, lblR);
        row->insertWidget(at + 1, nbR);
        m_lengthBoxes.push_back(nbR);
    }
    // Stitching
    if (QWidget* page = pageNamed(tabTop, "tabTop_Pricking")) {
        chkInverted = add<QCheckBox>(page, "chkInverted", "Reverse");
        chkReduceOneBlade = add<QCheckBox>(page, "chkReduceOneBlade", "Reduce 1 Blade");
        chkReduceOneBlade->setChecked(true);
        rowOf(page)->addSpacing(12);
        lblAutoPrickingMode = add<QLabel>(page, "lblAutoPrickingMode", "Auto Pricking Mode:");
        rbAutoPitchAdjust = add<QRadioButton>(page, "rbAutoPitchAdjust", "Auto Pitch");
        rbFixedPitch = add<QRadioButton>(page, "rbFixedPitch", "Fixed Pitch:");
        nbFixedPitchLen1 = makeBox(page, "nbFixedPitchLen1", 0.5, 1000.0, 4.0, 3, 0.1);
        rbSetNumOfHoles = add<QRadioButton>(page, "rbSetNumOfHoles", "Set # of holes:");
        nbNumOfStitchingHoles = makeBox(page, "nbNumOfStitchingHoles", 3, 1000, 10, 0, 1);
        rbAutoPitchAdjust->setChecked(true);
        // Auto pitch starts checked, so the fixed-pitch box starts disabled and follows the Fixed
        // Pitch button afterwards.
        nbFixedPitchLen1->setEnabled(false);
        finish(page);
        connect(rbFixedPitch, &QRadioButton::toggled, nbFixedPitchLen1, &QWidget::setEnabled);
        // Unlike typingChooses, this reacts to any value change, including ones set by code.
        connect(nbNumOfStitchingHoles, &QDoubleSpinBox::valueChanged, this,
                [this] { rbSetNumOfHoles->setChecked(true); });
        // These two toggles also reach settingsChanged through the loop at the end.
        connect(chkReduceOneBlade, &QCheckBox::toggled, this, &TToolTabs::reduceOneBladeChanged);
        m_lengthBoxes.push_back(nbFixedPitchLen1);
    }
    // Trimming: the notches.
    if (QWidget* page = pageNamed(tabTop, "tabTop_Trimming")) {
        chkTrim_NotchMode = add<QCheckBox>(page, "chkTrim_NotchMode", "Notching Mode");
        lblNotchDepth = add<QLabel>(page, "lblNotchDepth", "Depth:");
        nbNotchDepth1 = makeBox(page, "nbNotchDepth1", kMinNotchDepth, 1000.0, 2.0, 2, 0.5);
        lblNotchAngle = add<QLabel>(page, "lblNotchAngle", "Angle:");
        nbNotchAngle = makeBox(page, "nbNotchAngle", kMinNotchAngle, kMaxNotchAngle, 45.0, 1, 1.0);
        finish(page);
        connect(chkTrim_NotchMode, &QCheckBox::toggled, this, &TToolTabs::notchModeChanged);
        // The notch angle is in degrees and is not converted.
        m_lengthBoxes.push_back(nbNotchDepth1);
    }

    // Runs after all pages are built and covers every checkable check box and radio button under
    // tabTop, not only those made here. Switching radio buttons toggles two of them, so one choice
    // can emit settingsChanged twice.
    for (QAbstractButton* b : tabTop->findChildren<QAbstractButton*>()) {
        if (b->isCheckable() && (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b)))
            connect(b, &QAbstractButton::toggled, this, changed);
    }
}

std::vector<TAbstractNumberBox*> TToolTabs::lengthBoxes() const {
    // Each stored pointer is converted to the base type TAbstractNumberBox.
    return {m_lengthBoxes.begin(), m_lengthBoxes.end()};
}

std::vector<TNumberBox*> TToolTabs::numberBoxes() const {
    return m_boxes;
}

void TToolTabs::readInto(TToolSettings& s, TUnitMode unit) const {
    auto mm = [unit](const TNumberBox* b) { return float(numberBoxValueMm(*b, unit)); };
    s.lineLengthChecked = chkLineLength->isChecked();
    s.lineLength = mm(nbLineLength1);
    // The buttons are tested in order, so Relative wins over Horizontal; with neither checked the
    // mode is None.
    s.lineAngleMode = rbLineRelativeAngle->isChecked() ? TLineAngleMode::Relative
                      : rbLineHorizontal->isChecked()  ? TLineAngleMode::HorizontalOrVertical
                                                       : TLineAngleMode::None;
    // Degrees are taken as shown, without unit conversion.
    s.lineAngle = float(nbLineAngle->value());
    s.rectWidthChecked = chkRectWidth->isChecked();
    s.rectWidth = mm(nbRectWidth1);
    s.rectHeightChecked = chkRectHeight->isChecked();
    s.rectHeight = mm(nbRectHeight1);
    s.ellipseDiameterChecked = chkEllipseXlen->isChecked();
    s.ellipseDiameter = mm(nbEllipseXlen1);
    s.ellipseHeightChecked = chkEllipseYlen->isChecked() && chkEllipseYlen->isEnabled();
    s.ellipseHeight = mm(nbEllipseYlen1);
    s.arcMode = rbArc_R->isChecked()               ? TArcMode::Radius
                : rbArc_HalfMoonRatio->isChecked() ? TArcMode::Semicircle
                                                   : TArcMode::ThreePoints;
    s.arcRadius = mm(nbRforArc1);
    s.arcHalfMoonRatio = float(nbArc_HalfMoonRatio->value());
    // The box's step is in the user's unit, so inches are scaled to millimetres: a 0.5 in step
    // becomes 12.7 mm; any other unit is taken as is.
    s.arcRadiusStep = float(nbRforArc1->singleStep() * (unit == umIN ? 25.4 : 1.0));
    s.arcHalfMoonStep = float(nbArc_HalfMoonRatio->singleStep());
}

void TToolTabs::readInto(TStitchSettings& s, TUnitMode unit) const {
    // Fixed pitch is tested before the hole count; with neither checked the mode is auto pitch.
    s.pitchMode = rbFixedPitch->isChecked()      ? TPitchMode::FixedPitch
                  : rbSetNumOfHoles->isChecked() ? TPitchMode::SetNumOfHoles
                                                 : TPitchMode::AutoPitch;
    s.basePitch = float(numberBoxValueMm(*nbFixedPitchLen1, unit));
    // The box has no decimals, so the int conversion loses nothing.
    s.numOfHoles = int(nbNumOfStitchingHoles->value());
    s.reversed = chkInverted->isChecked();
}

void TToolTabs::readInto(TCornerToolSettings& s, TUnitMode unit) const {
    s.bevelRadius = float(numberBoxValueMm(*nbR, unit));
    s.notchMode = chkTrim_NotchMode->isChecked();
    s.notchDepth = float(numberBoxValueMm(*nbNotchDepth1, unit));
    s.notchAngle = float(nbNotchAngle->value());
}

void TToolTabs::showArcValues(const TToolSettings& s, const TLengthFormatSettings& fmt) {
    // The blockers keep settingsChanged and the box's other links quiet while the values are
    // written; they release at the end of the function.
    const QSignalBlocker a(nbRforArc1), b(nbArc_HalfMoonRatio);
    setNumberBoxFromMm(*nbRforArc1, fmt, s.arcRadius);
    nbArc_HalfMoonRatio->setValue(s.arcHalfMoonRatio);
}

void TToolTabs::showIronPitch(float pitchMm, const TLengthFormatSettings& fmt) {
    const QSignalBlocker block(nbFixedPitchLen1);
    setNumberBoxFromMm(*nbFixedPitchLen1, fmt, pitchMm);
}

// Checking one exclusive radio button unchecks the other, and their toggles are not blocked, so
// settingsChanged follows.
void TToolTabs::setFixedPitchDefault(bool fixed) {
    (fixed ? rbFixedPitch : rbAutoPitchAdjust)->setChecked(true);
}
