#pragma once

// The options dialog ("Settings..."): created once, translated and loaded
// from the options record each time it opens; OK writes the record back,
// Cancel changes nothing. A change of the length unit is not applied here:
// the caller switches the unit of the whole window.

#include "app/Options.h"

#include <QDialog>
#include <optional>

class QCheckBox;
class QLabel;
class QRadioButton;
class TMultiLang;
class TNumberBox;

class TfrmOptions : public QDialog {
    Q_OBJECT
public:
    explicit TfrmOptions(QWidget* parent = nullptr);

    // Translates the dialog (captions, and "mm" labels in the record's unit).
    void translate(const TMultiLang& table, const QString& langId, TUnitMode unitMode);
    // Shows the record's values; lengths in the record's unit.
    void loadFrom(const TPM_Options& options);
    // Writes the shown values into the record, except the unit. Returns the
    // chosen unit when it differs from the record's.
    std::optional<TUnitMode> applyTo(TPM_Options& options) const;

    // Translates, loads, shows modally; on OK applies. Returns whether OK was
    // pressed; newUnit receives a changed unit choice.
    bool edit(TPM_Options& options, const TMultiLang& table, const QString& langId,
              std::optional<TUnitMode>* newUnit);

    QRadioButton* rbAutoPitchAuto = nullptr;
    QRadioButton* rbAutoPitchFixed = nullptr;
    QCheckBox* chkForceFitLastPrick = nullptr;
    TNumberBox* nbOP_AutoPitchPrecision = nullptr;
    TNumberBox* nbOP_AutoPitchSteps = nullptr;
    TNumberBox* nbOP_AutoPitchGapAllowance = nullptr;
    QCheckBox* chkUseAutoSave = nullptr;
    QCheckBox* chkIncrementalSelection = nullptr;
    QCheckBox* chkMentoriWithoutCtrl = nullptr;
    TNumberBox* nbPrintCalibrationX = nullptr;
    TNumberBox* nbPrintCalibrationY = nullptr;
    TNumberBox* nbBoxStitchDistance = nullptr;
    QLabel* lblBoxStitchDistanceUnit = nullptr;
    QCheckBox* chkOP_ReverseZoomDirection = nullptr;
    QCheckBox* chkOP_ReverseKeyboardPanDirection = nullptr;
    QRadioButton* rbUnitModeMetrics = nullptr;
    QRadioButton* rbUnitModeImperial = nullptr;

private:
    void fitNote();
    TUnitMode m_unitAtOpen = umMM;
    QLabel* m_note = nullptr;
};
