#pragma once

// The Watch Band Wizard: five body measurements, "Calculate" (which appends
// the total band length to the memo and enables "Create"), "Create" and
// "Close". Created once and reused: the memo lines and the values stay
// between runs. Create draws exactly the values that were calculated: any
// change of a value after Calculate disables Create until the next Calculate.

#include "generators/WatchBand.h"
#include "generators/ui/GeneratorDialogSupport.h"

#include <QDialog>
#include <optional>

class QPlainTextEdit;
class QPushButton;

class TfrmWatchWizard : public QDialog {
    Q_OBJECT
public:
    explicit TfrmWatchWizard(QWidget* parent = nullptr);

    // Remembers the options' length format and shows the boxes in its unit.
    void setUnitMode(const TPM_Options& options);
    // Texts of the table's language ("mm" labels read "in" in inch mode).
    void translate(const TMultiLang& table, const QString& langId);
    // Ready for a run: Create disabled until Calculate.
    void prepareRun();

    // The values the boxes show, in millimetres.
    TWatchBandParams params() const;
    void setParams(const TWatchBandParams& p);
    // Calculate: refuses values that make no strap (the reason in red),
    // otherwise appends "Total len = ..." to the memo and enables Create.
    // Returns whether Create is enabled now.
    bool calculate();
    // The lengths of the last successful Calculate.
    const std::optional<TWatchBandLengths>& lengths() const { return m_lengths; }
    // The values of the last successful Calculate (what Create draws).
    const std::optional<TWatchBandParams>& calculatedParams() const { return m_calculated; }

    TNumberBox* nbWatchLength1 = nullptr;
    TNumberBox* nbBandWidthWatch1 = nullptr;
    TNumberBox* nbBandWidthBucke1 = nullptr;
    TNumberBox* nbBackleLen1 = nullptr;
    TNumberBox* nbWristLength1 = nullptr;
    QPushButton* btnWB_Calc = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QLabel* lblWB_Problem = nullptr;
    // The two straps' lengths of the last Calculate (the buckle strap is
    // not drawn, but it has to be cut too).
    QLabel* lblWB_Straps = nullptr;
    QPushButton* btnWB_Create = nullptr;
    QPushButton* btnWB_Close = nullptr;

private:
    void valuesEdited();
    TNumberBox* box(const TGeneratorNumber& n) const;

    TGeneratorUnits m_units;
    TTranslateFn m_tr;
    std::optional<TWatchBandLengths> m_lengths;
    std::optional<TWatchBandParams> m_calculated;
};
