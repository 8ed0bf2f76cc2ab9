/*
 * Builds the options dialog in code and moves values between it and a TPM_Options record. edit
 * runs a fixed order: translate, loadFrom, exec and then, only on acceptance, applyTo, so a
 * rejected dialog leaves the record untouched. loadFrom stores the unit in force in m_unitAtOpen.
 * The box stitch distance is shown in that unit, and applyTo converts it back with the same unit
 * even when the user picked the other unit button. A unit change is not written into the record;
 * it is handed back to the caller.
 */
#include "app/ui/OptionsDialog.h"

#include "base/MultiLang.h"
#include "base/ui/NumberBox.h"
#include "base/ui/TranslateWidgets.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Sets the widget's object name and returns the same pointer, so a widget can be created, named
// and assigned in one expression.
template <class T> T* named(T* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QGroupBox* group(QWidget* parent, const char* name, const QString& title) {
    return named(new QGroupBox(title, parent), name);
}

// The second step is ten times the first, for example 0.001 and 0.01 for the precision box.
TNumberBox* numberBox(QWidget* parent, const char* name, double min, double max, int decimals,
                      double step) {
    auto* nb = named(new TNumberBox(parent), name);
    nb->setDecimals(decimals);
    nb->setRange(min, max);
    nb->setSteps(step, step * 10);
    return nb;
}

} // namespace

TfrmOptions::TfrmOptions(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("Options"));
    auto* main = new QVBoxLayout(this);

    // Default pitch mode
    auto* gbPitch =
        group(this, "gbOP_DefaultPitchMode", QStringLiteral("Default Auto Stitching Mode"));
    auto* pitchLayout = new QGridLayout(gbPitch);
    pitchLayout->addWidget(
        named(new QLabel(QStringLiteral("Default Pitch Mode:")), "lblOP_DefaultPitchMode"), 0, 0);
    // The two pitch radios share a button group, so checking one unchecks the other. loadFrom
    // picks Fixed when FIsFixedPitchDefault is set.
    rbAutoPitchAuto = named(new QRadioButton(QStringLiteral("Auto Pitch")), "rbAutoPitchAuto");
    rbAutoPitchFixed = named(new QRadioButton(QStringLiteral("Fixed Pitch")), "rbAutoPitchFixed");
    auto* pitchGroup = new QButtonGroup(gbPitch);
    pitchGroup->addButton(rbAutoPitchAuto);
    pitchGroup->addButton(rbAutoPitchFixed);
    pitchLayout->addWidget(rbAutoPitchAuto, 0, 1);
    pitchLayout->addWidget(rbAutoPitchFixed, 0, 2);
    chkForceFitLastPrick =
        named(new QCheckBox(QStringLiteral("Force fit the last stitching hole to the end")),
              "chkForceFitLastPrick");
    pitchLayout->addWidget(chkForceFitLastPrick, 1, 0, 1, 3);
    main->addWidget(gbPitch);

    // Automatic pitch parameters (millimetres whatever the display unit)
    auto* gbAuto =
        group(this, "gbOP_AutoPitchParameters", QStringLiteral("Auto Pitch Related Parameters"));
    auto* autoLayout = new QGridLayout(gbAuto);
    // The limits are 0.001 .. 0.1 mm with three decimals, 1 .. 100000 whole trials, and 0.01 .. 1
    // mm with two decimals. These boxes are never converted to inches.
    nbOP_AutoPitchPrecision = numberBox(gbAuto, "nbOP_AutoPitchPrecision", 0.001, 0.1, 3, 0.001);
    nbOP_AutoPitchSteps = numberBox(gbAuto, "nbOP_AutoPitchSteps", 1, 100000, 0, 1);
    nbOP_AutoPitchGapAllowance = numberBox(gbAuto, "nbOP_AutoPitchGapAllowance", 0.01, 1, 2, 0.01);
    autoLayout->addWidget(
        named(new QLabel(QStringLiteral("Precision:")), "lblOP_AutoPitchPrecision"), 0, 0);
    autoLayout->addWidget(nbOP_AutoPitchPrecision, 0, 1);
    autoLayout->addWidget(new QLabel(QStringLiteral("(mm)")), 0, 2);
    autoLayout->addWidget(named(new QLabel(QStringLiteral("Trial Count:")), "lblOP_AutoPitchSteps"),
                          1, 0);
    autoLayout->addWidget(nbOP_AutoPitchSteps, 1, 1);
    autoLayout->addWidget(
        named(new QLabel(QStringLiteral("Gap Allowance")), "lblOP_AutoPitchGapAllowance"), 2, 0);
    autoLayout->addWidget(nbOP_AutoPitchGapAllowance, 2, 1);
    autoLayout->addWidget(new QLabel(QStringLiteral("(mm)")), 2, 2);
    main->addWidget(gbAuto);

    auto* gbSave = group(this, "gbOP_AutoSave", QStringLiteral("Auto Save"));
    auto* saveLayout = new QVBoxLayout(gbSave);
    chkUseAutoSave = named(new QCheckBox(QStringLiteral(
                               "Save automatically when 5 seconds passed after the last edit.")),
                           "chkUseAutoSave");
    saveLayout->addWidget(chkUseAutoSave);
    main->addWidget(gbSave);

    auto* gbEdit = group(this, "gbOP_EditOptions", QStringLiteral("Editing Related Options"));
    auto* editLayout = new QVBoxLayout(gbEdit);
    chkIncrementalSelection =
        named(new QCheckBox(
                  QStringLiteral("Do not require holding CTRL key for multiple shape selection")),
              "chkIncrementalSelection");
    chkMentoriWithoutCtrl =
        named(new QCheckBox(QStringLiteral(
                  "Allow multiple line selection without CTRL key for Beveling feature")),
              "chkMentoriWithoutCtrl");
    editLayout->addWidget(chkIncrementalSelection);
    editLayout->addWidget(chkMentoriWithoutCtrl);
    main->addWidget(gbEdit);

    // Print calibration: always millimetres ("mm." is not a unit label).
    auto* gbPrint = group(this, "gbOP_PrintCalibration", QStringLiteral("Print Scale Calibration"));
    auto* printOuter = new QVBoxLayout(gbPrint);
    auto* printLayout = new QGridLayout;
    auto* note = named(
        new QLabel(QStringLiteral(
            "NOTE: Before calibration, please set both values to 100mm. Then print a page with "
            "\"Portrait Orientation\" and type in the actual printed length for horizontal and "
            "vertical scale below.")),
        "lblOP_PrintCalibrationNote");
    note->setWordWrap(true);
    // Kept so that fitNote can resize the note after construction and again after each
    // translation.
    m_note = note;
    printOuter->addWidget(note);
    printOuter->addLayout(printLayout);
    // The range 50 .. 150 surrounds the 100 mm calibration rulers; the default record holds 100
    // for both axes.
    nbPrintCalibrationX = numberBox(gbPrint, "nbPrintCalibrationX", 50, 150, 2, 0.1);
    nbPrintCalibrationY = numberBox(gbPrint, "nbPrintCalibrationY", 50, 150, 2, 0.1);
    nbPrintCalibrationX->setSelectAllOnFocus(true);
    nbPrintCalibrationY->setSelectAllOnFocus(true);
    printLayout->addWidget(
        named(new QLabel(QStringLiteral("Printed horizontal scale actual length:")),
              "lblOP_ActualScaleLengthX"),
        1, 0);
    printLayout->addWidget(nbPrintCalibrationX, 1, 1);
    printLayout->addWidget(new QLabel(QStringLiteral("mm.")), 1, 2);
    printLayout->addWidget(
        named(new QLabel(QStringLiteral("Printed vertical scale actual length:")),
              "lblOP_ActualScaleLengthY"),
        2, 0);
    printLayout->addWidget(nbPrintCalibrationY, 2, 1);
    printLayout->addWidget(new QLabel(QStringLiteral("mm.")), 2, 2);
    main->addWidget(gbPrint);

    // Box stitch distance, in the display unit.
    auto* gbBox = group(this, "gbOP_BoxStitchHelper", QStringLiteral("Box Stitch Helper"));
    auto* boxLayout = new QGridLayout(gbBox);
    auto* boxLabel = named(
        new QLabel(QStringLiteral("Distance to look for the box stitch pairing line candidates:")),
        "lblBoxStitchSearchDistance");
    boxLabel->setWordWrap(true);
    // These construction limits are in millimetres. loadFrom replaces the decimals and the range
    // to suit the record's unit.
    nbBoxStitchDistance = numberBox(gbBox, "nbBoxStitchDistance", 0.1, 1000, 1, 1);
    lblBoxStitchDistanceUnit = new QLabel(QStringLiteral("mm"));
    boxLayout->addWidget(boxLabel, 0, 0);
    boxLayout->addWidget(nbBoxStitchDistance, 0, 1);
    boxLayout->addWidget(lblBoxStitchDistanceUnit, 0, 2);
    main->addWidget(gbBox);

    auto* gbZoom = group(this, "gbOP_ZoomAndScroll", QStringLiteral("Zoom and Scroll"));
    auto* zoomLayout = new QVBoxLayout(gbZoom);
    chkOP_ReverseZoomDirection =
        named(new QCheckBox(QStringLiteral("Reverse mouse wheel zoom direction")),
              "chkOP_ReverseZoomDirection");
    chkOP_ReverseKeyboardPanDirection =
        named(new QCheckBox(QStringLiteral("Reverse grid area moving direction by cursor keys")),
              "chkOP_ReverseKeyboardPanDirection");
    zoomLayout->addWidget(chkOP_ReverseZoomDirection);
    zoomLayout->addWidget(chkOP_ReverseKeyboardPanDirection);
    main->addWidget(gbZoom);

    auto* gbUnit = group(this, "gbOP_Unit", QStringLiteral("Length Unit"));
    auto* unitLayout = new QHBoxLayout(gbUnit);
    rbUnitModeMetrics =
        named(new QRadioButton(QStringLiteral("Metrics (mm)")), "rbUnitModeMetrics");
    rbUnitModeImperial =
        named(new QRadioButton(QStringLiteral("Imperial (Inch)")), "rbUnitModeImperial");
    // A separate button group keeps the unit choice independent of the pitch choice.
    auto* unitGroup = new QButtonGroup(gbUnit);
    unitGroup->addButton(rbUnitModeMetrics);
    unitGroup->addButton(rbUnitModeImperial);
    unitLayout->addWidget(rbUnitModeMetrics);
    unitLayout->addWidget(rbUnitModeImperial);
    main->addWidget(gbUnit);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(named(new QPushButton(QStringLiteral("OK")), "btnOK"),
                       QDialogButtonBox::AcceptRole);
    buttons->addButton(named(new QPushButton(QStringLiteral("Cancel")), "btnCancel"),
                       QDialogButtonBox::RejectRole);
    // OK and Cancel end exec with Accepted or Rejected, and edit applies the values only on
    // Accepted.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    main->addWidget(buttons);
    fitNote();
}

void TfrmOptions::fitNote() {
    // A window's layout does not ask a wrapped label for its height at the
    // width it gets, so the note reserves the lines its text needs.
    constexpr int width = 440;
    // heightForWidth(440) gives the height of the wrapped text at 440 pixels, and that becomes the
    // minimum height, so a longer translated note reserves more lines.
    m_note->setMinimumSize(width, m_note->heightForWidth(width));
}

void TfrmOptions::translate(const TMultiLang& table, const QString& langId, TUnitMode unitMode) {
    translateWidget(this, table, langId, unitMode);
    // After translation the note can wrap to a different number of lines, so its minimum size is
    // computed again.
    fitNote();
}

void TfrmOptions::loadFrom(const TPM_Options& o) {
    // Set before any box is filled. applyTo reads it, so applyTo is only meaningful after a
    // loadFrom.
    m_unitAtOpen = o.FUnitMode;
    (o.FIsFixedPitchDefault ? rbAutoPitchFixed : rbAutoPitchAuto)->setChecked(true);
    chkForceFitLastPrick->setChecked(o.FForceFitLastPrick);
    nbOP_AutoPitchPrecision->setValue(o.FAutoPitchPrecision);
    nbOP_AutoPitchSteps->setValue(o.FAutoPitchSteps);
    nbOP_AutoPitchGapAllowance->setValue(o.FAutoPitchStopGap);
    chkUseAutoSave->setChecked(o.FUseAutoSave);
    chkIncrementalSelection->setChecked(o.FIncrementalSelectionMode);
    chkMentoriWithoutCtrl->setChecked(o.FMentoriWithoutCtrl);
    nbPrintCalibrationX->setValue(o.FPrintCalibration.x);
    nbPrintCalibrationY->setValue(o.FPrintCalibration.y);
    const bool inch = o.FUnitMode == umIN;
    // In inch mode the distance box shows inches: its millimetre limits 0.1 .. 1000 are divided by
    // kMmPerInch, and the decimals follow the record's inch or millimetre digit setting.
    const double perUnit = inch ? kMmPerInch : 1.0;
    // Decimals first: the limits are rounded to them.
    nbBoxStitchDistance->setDecimals(inch ? o.FLengthFormatSettings.InchDecimalDigits
                                          : o.FLengthFormatSettings.MmDecimalDigits);
    nbBoxStitchDistance->setRange(0.1 / perUnit, 1000.0 / perUnit);
    // FBoxStitchDistance is kept in millimetres, whatever unit the box shows.
    setNumberBoxFromMm(*nbBoxStitchDistance, o.FLengthFormatSettings, o.FBoxStitchDistance);
    chkOP_ReverseZoomDirection->setChecked(o.FReverseMouseWheelZoomDirection);
    chkOP_ReverseKeyboardPanDirection->setChecked(o.FReverseCursorKeyGridAreaMove);
    (o.FUnitMode == umIN ? rbUnitModeImperial : rbUnitModeMetrics)->setChecked(true);
}

std::optional<TUnitMode> TfrmOptions::applyTo(TPM_Options& o) const {
    o.FIsFixedPitchDefault = rbAutoPitchFixed->isChecked();
    o.FForceFitLastPrick = chkForceFitLastPrick->isChecked();
    o.FAutoPitchPrecision = float(nbOP_AutoPitchPrecision->value());
    // The steps box holds a double, so the value is rounded to the nearest whole trial instead of
    // being truncated.
    o.FAutoPitchSteps = int(std::lround(nbOP_AutoPitchSteps->value()));
    o.FAutoPitchStopGap = float(nbOP_AutoPitchGapAllowance->value());
    o.FUseAutoSave = chkUseAutoSave->isChecked();
    o.FIncrementalSelectionMode = chkIncrementalSelection->isChecked();
    o.FMentoriWithoutCtrl = chkMentoriWithoutCtrl->isChecked();
    o.FPrintCalibration =
        TPointF(float(nbPrintCalibrationX->value()), float(nbPrintCalibrationY->value()));
    // Uses m_unitAtOpen rather than the unit button, because the number in the box was entered in
    // the unit shown when the dialog opened.
    o.FBoxStitchDistance = float(numberBoxValueMm(*nbBoxStitchDistance, m_unitAtOpen));
    o.FReverseMouseWheelZoomDirection = chkOP_ReverseZoomDirection->isChecked();
    o.FReverseCursorKeyGridAreaMove = chkOP_ReverseKeyboardPanDirection->isChecked();
    // Only a difference from the record's current unit is reported. FUnitMode is left unchanged
    // here and SetUnitMode is not called, so the record's length format stays as it was.
    const TUnitMode chosen = rbUnitModeImperial->isChecked() ? umIN : umMM;
    if (chosen != o.FUnitMode)
        return chosen;
    return std::nullopt;
}

bool TfrmOptions::edit(TPM_Options& options, const TMultiLang& table, const QString& langId,
                       std::optional<TUnitMode>* newUnit) {
    // Translation gets the unit in force, the same unit in which loadFrom shows the distance.
    translate(table, langId, options.FUnitMode);
    loadFrom(options);
    // On Cancel or close, the record is left untouched and newUnit is not written.
    if (exec() != QDialog::Accepted)
        return false;
    const std::optional<TUnitMode> unit = applyTo(options);
    // newUnit may be null. When it is given, it receives nothing if the unit is unchanged.
    if (newUnit)
        *newUnit = unit;
    return true;
}
