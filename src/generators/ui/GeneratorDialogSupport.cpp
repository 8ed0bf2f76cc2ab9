/*
 * Shared help for the generator dialogs: number boxes built from value descriptions, one unit
 * state per dialog for its length boxes, the problem label and a translator. TGeneratorUnits
 * remembers each length box with its description, converts them all when the unit mode changes and
 * restores their own decimals and ranges on the way back to millimetres. valueMm and setValueMm
 * let a dialog keep its parameters in millimetres whatever the boxes show.
 */
#include "generators/ui/GeneratorDialogSupport.h"

#include "base/MultiLang.h"

#include <cmath>

TNumberBox* makeGeneratorBox(QWidget* parent, const TGeneratorNumber& n) {
    auto* box = new TNumberBox(parent);
    box->setObjectName(QString::fromLatin1(n.control));
    box->setDecimals(n.decimals);
    box->setRange(n.minimum, n.maximum);
    // Three or more decimals step 0.01; two decimals with a maximum of at most 10 step 0.1; all
    // else steps 1. The second step is ten times the first, e.g. 0.01 and 0.1 for a three-decimal
    // kerf.
    const double step = n.decimals >= 3 ? 0.01 : (n.decimals == 2 && n.maximum <= 10 ? 0.1 : 1.0);
    box->setSteps(step, step * 10);
    box->setValue(n.defaultValue);
    box->setSelectAllOnFocus(true);
    box->setMinimumWidth(90);
    return box;
}

void TGeneratorUnits::addLengthBox(TNumberBox* box, const TGeneratorNumber& n) {
    m_boxes.emplace_back(box, &n);
    box->setLengthHintSettings(&m_settings);
}

bool TGeneratorUnits::setUnitMode(const TPM_Options& options) {
    // The format settings are taken on every call, even when the unit stays the same and no box is
    // touched.
    m_settings = options.FLengthFormatSettings;
    if (options.FUnitMode == FCurrentUnitMode)
        return false;
    FCurrentUnitMode = options.FUnitMode;
    std::vector<TAbstractNumberBox*> boxes;
    for (auto& [box, n] : m_boxes)
        boxes.push_back(box);
    convertNumberBoxes(boxes, m_settings);
    // Back in millimetres every box shows its own decimals again (the kerf
    // keeps three).
    if (FCurrentUnitMode == umMM) {
        for (auto& [box, n] : m_boxes) {
            // The value is read first because changing decimals and range can round or clamp it;
            // it is set back afterwards.
            const double v = box->value();
            box->setDecimals(n->decimals);
            box->setRange(n->minimum, n->maximum);
            box->setValue(v);
        }
    }
    return true;
}

double TGeneratorUnits::valueMm(const TNumberBox* box) const {
    return numberBoxValueMm(*box, FCurrentUnitMode);
}

void TGeneratorUnits::setValueMm(TNumberBox* box, double mm) {
    // Only inch mode divides; any other mode shows the millimetres unchanged.
    box->setValue(FCurrentUnitMode == umIN ? mm / kMmPerInch : mm);
}

QLabel* makeProblemLabel(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setWordWrap(true);
    l->setStyleSheet(QStringLiteral("QLabel { color: #C62828; font-weight: bold; }"));
    l->hide();
    return l;
}

void showProblem(QLabel* label, const QString& text) {
    label->setText(text);
    label->setVisible(!text.isEmpty());
}

TTranslateFn translatorFor(const TMultiLang* table, const QString& langId) {
    if (!table)
        return {};
    // The lambda keeps the table pointer, so the table has to outlive the translator.
    return [table, langId](const QString& key) { return table->findTranslation(langId, key); };
}
