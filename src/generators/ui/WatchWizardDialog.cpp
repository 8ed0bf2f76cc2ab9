/*
 * Builds and drives the watch band dialog. The constructor lays out one labelled number box per
 * row of kRows, followed by Calculate, the memo, the strap label, the problem label and
 * Create/Close. calculate() reads the boxes through params(), checks them with checkWatchBand and,
 * on success, stores the lengths in m_lengths and the exact parameters in m_calculated. That
 * stored set is what Create accepts. valuesEdited() and prepareRun() clear m_calculated, so Create
 * is enabled only while the boxes still hold the values last calculated.
 */
#include "generators/ui/WatchWizardDialog.h"

#include "base/ui/TranslateWidgets.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One grid row: the number's description (box() later finds the box by its control name), the
// label's object name for translation, and the English label text shown until translate runs.
struct TRow {
    const TGeneratorNumber* number;
    const char* label;
    const char* english;
};

const TRow kRows[] = {
    {&watchband::kWatchLength, "lblWatchLength1", "Watch Body Length:"},
    {&watchband::kLugWidth, "lblBandWidthWatch1", "Watch lug inner width:"},
    {&watchband::kBuckleWidth, "lblBandWidthBucke1", "Buckle inner width:"},
    {&watchband::kBuckleLength, "lblBackleLen1", "Buckle inner length:"},
    {&watchband::kWrist, "lblWristLength1", "Wrist Circumference:"},
};

// Compares all five fields exactly as floats, so any change, however small, counts as different.
bool sameParams(const TWatchBandParams& a, const TWatchBandParams& b) {
    return a.watchLength == b.watchLength && a.lugWidth == b.lugWidth &&
           a.buckleWidth == b.buckleWidth && a.buckleLength == b.buckleLength && a.wrist == b.wrist;
}

} // namespace

TfrmWatchWizard::TfrmWatchWizard(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmWatchWizard"));
    setWindowTitle(QStringLiteral("Watch Band Wizard"));
    auto* main = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    int row = 0;
    for (const TRow& r : kRows) {
        // The object name is what translateWidget uses to replace the English text.
        auto* label = namedWidget(new QLabel(QString::fromLatin1(r.english), this), r.label);
        TNumberBox* nb = makeGeneratorBox(this, *r.number);
        label->setBuddy(nb);
        // Registering the box lets m_units convert between millimetres and the shown unit in
        // setUnitMode, valueMm and setValueMm.
        m_units.addLengthBox(nb, *r.number);
        grid->addWidget(label, row, 0);
        grid->addWidget(nb, row, 1);
        grid->addWidget(new QLabel(QStringLiteral("mm"), this), row, 2);
        // Every edit goes through valuesEdited, which may invalidate the last Calculate.
        connect(nb, &QDoubleSpinBox::valueChanged, this, [this] { valuesEdited(); });
        ++row;
    }
    grid->setColumnStretch(1, 1);
    main->addLayout(grid);
    // The public pointers are looked up only after the loop, through box(), which searches the
    // dialog's children by each number's control name.
    nbWatchLength1 = box(watchband::kWatchLength);
    nbBandWidthWatch1 = box(watchband::kLugWidth);
    nbBandWidthBucke1 = box(watchband::kBuckleWidth);
    nbBackleLen1 = box(watchband::kBuckleLength);
    nbWristLength1 = box(watchband::kWrist);

    btnWB_Calc = namedWidget(new QPushButton(QStringLiteral("Calculate"), this), "btnWB_Calc");
    // With autoDefault off, the button does not become the dialog's default button when it has
    // focus.
    btnWB_Calc->setAutoDefault(false);
    main->addWidget(btnWB_Calc);
    Memo1 = namedWidget(new QPlainTextEdit(this), "Memo1");
    Memo1->setReadOnly(true);
    Memo1->setMinimumHeight(90);
    // A stretch of 1 gives the memo the dialog's spare height.
    main->addWidget(Memo1, 1);
    lblWB_Straps = new QLabel(this);
    lblWB_Straps->setObjectName(QStringLiteral("lblWB_Straps"));
    lblWB_Straps->setWordWrap(true);
    main->addWidget(lblWB_Straps);
    lblWB_Problem = makeProblemLabel(this, "lblWB_Problem");
    main->addWidget(lblWB_Problem);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnWB_Create = namedWidget(new QPushButton(QStringLiteral("Create"), this), "btnWB_Create");
    btnWB_Close = namedWidget(new QPushButton(QStringLiteral("Close"), this), "btnWB_Close");
    btnWB_Create->setAutoDefault(false);
    btnWB_Close->setAutoDefault(false);
    buttons->addWidget(btnWB_Create);
    buttons->addWidget(btnWB_Close);
    main->addLayout(buttons);

    connect(btnWB_Calc, &QPushButton::clicked, this, [this] { calculate(); });
    connect(btnWB_Create, &QPushButton::clicked, this, [this] {
        // Accepts only while m_calculated holds values, matching the button's enabled state.
        if (m_calculated)
            accept();
    });
    connect(btnWB_Close, &QPushButton::clicked, this, &QDialog::reject);
    // Disabled until the first successful Calculate.
    btnWB_Create->setEnabled(false);
    setMinimumWidth(380);
}

TNumberBox* TfrmWatchWizard::box(const TGeneratorNumber& n) const {
    // Returns null when no child has that object name.
    return findChild<TNumberBox*>(QString::fromLatin1(n.control));
}

void TfrmWatchWizard::setUnitMode(const TPM_Options& options) {
    m_units.setUnitMode(options);
}

void TfrmWatchWizard::translate(const TMultiLang& table, const QString& langId) {
    // Keeps the translator for the texts that calculate builds later.
    m_tr = translatorFor(&table, langId);
    translateWidget(this, table, langId, m_units.unitMode());
}

void TfrmWatchWizard::prepareRun() {
    btnWB_Create->setEnabled(false);
    // Only the calculated state is reset. The memo keeps its lines from earlier runs.
    m_calculated.reset();
    lblWB_Straps->clear();
    showProblem(lblWB_Problem, QString());
}

TWatchBandParams TfrmWatchWizard::params() const {
    TWatchBandParams p;
    for (const TRow& r : kRows)
        watchband::field(p, *r.number) = float(m_units.valueMm(box(*r.number)));
    return p;
}

void TfrmWatchWizard::setParams(const TWatchBandParams& p) {
    // watchband::field is used on a non-const copy because p is const.
    TWatchBandParams copy = p;
    for (const TRow& r : kRows)
        m_units.setValueMm(box(*r.number), watchband::field(copy, *r.number));
}

bool TfrmWatchWizard::calculate() {
    const TWatchBandParams p = params();
    // On a problem the reason is shown, the strap text is cleared and Create is disabled. The memo
    // is left as it is, and the function returns false.
    if (const auto problem = checkWatchBand(p)) {
        showProblem(lblWB_Problem, problem->text(m_tr, m_units.settings()));
        lblWB_Straps->clear();
        m_calculated.reset();
        btnWB_Create->setEnabled(false);
        return false;
    }
    showProblem(lblWB_Problem, QString());
    m_lengths = calcWatchBand(p);
    // m_calculated is set only here, after a passed check, so Create draws exactly these values.
    m_calculated = p;
    // Appends rather than replaces, so each successful Calculate adds one line.
    Memo1->appendPlainText(
        translatedText(m_tr, QStringLiteral("WB_TotalLen"), QStringLiteral("Total len = ")) +
        formatLength(m_units.settings(), true, false, m_lengths->total));
    const auto len = [this](float mm) { return formatLength(m_units.settings(), true, false, mm); };
    lblWB_Straps->setText(translatedText(m_tr, QStringLiteral("WB_StrapLengths"),
                                         QStringLiteral("Buckle strap: %1, hole strap: %2 "
                                                        "(fold line to tip)"))
                              .arg(len(m_lengths->FA_Len), len(m_lengths->FB_Len_end)));
    btnWB_Create->setEnabled(true);
    return true;
}

void TfrmWatchWizard::valuesEdited() {
    // Changes made while a number box conversion is in progress (depth above zero) leave the
    // calculated state alone.
    if (numberBoxConversionDepth() > 0)
        return;
    // Once reset, m_calculated stays empty, so typing the old values back in does not re-enable
    // Create; a new Calculate is needed.
    if (m_calculated && !sameParams(*m_calculated, params())) {
        m_calculated.reset();
        lblWB_Straps->clear();
        btnWB_Create->setEnabled(false);
    }
}
