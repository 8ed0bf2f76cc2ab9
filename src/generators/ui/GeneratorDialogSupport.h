#pragma once

// What the generator dialogs share: number boxes made from the generators'
// value descriptions (name, range, decimals, default), the length unit of
// their boxes, and the red line that says why values are refused.

#include "app/Options.h"
#include "base/ui/NumberBox.h"
#include "generators/GeneratorValues.h"

#include <QLabel>
#include <vector>

class QWidget;
class TMultiLang;

template <class T> T* namedWidget(T* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A number box for the value: its control name, decimals, range, steps and
// default value.
TNumberBox* makeGeneratorBox(QWidget* parent, const TGeneratorNumber& n);

// The unit a dialog's length boxes are expressed in. The boxes are made in
// millimetres; setUnitMode converts them to the options' unit when it
// differs and remembers the settings for hints and texts.
class TGeneratorUnits {
public:
    void addLengthBox(TNumberBox* box, const TGeneratorNumber& n);
    // Returns true when the boxes were converted.
    bool setUnitMode(const TPM_Options& options);
    TUnitMode unitMode() const { return FCurrentUnitMode; }
    const TLengthFormatSettings& settings() const { return m_settings; }
    // The box's value in millimetres (its text while it is being typed).
    double valueMm(const TNumberBox* box) const;
    // Shows a millimetre value in the box's unit.
    void setValueMm(TNumberBox* box, double mm);

private:
    TUnitMode FCurrentUnitMode = umMM;
    TLengthFormatSettings m_settings = lengthFormatFor(umMM);
    std::vector<std::pair<TNumberBox*, const TGeneratorNumber*>> m_boxes;
};

// The red line under a dialog's boxes that says why the values make no
// pattern; hidden while they do.
QLabel* makeProblemLabel(QWidget* parent, const char* name);
void showProblem(QLabel* label, const QString& text);

// The translation lookup of a table and language.
TTranslateFn translatorFor(const TMultiLang* table, const QString& langId);
