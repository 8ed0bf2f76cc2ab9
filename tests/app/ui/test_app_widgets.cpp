#include "app/ui/OptionsDialog.h"
#include "base/Error.h"
#include "base/MultiLang.h"
#include "base/ui/NumberBox.h"
#include "base/ui/TranslateWidgets.h"

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

template <class T> T* add(QWidget* parent, const char* name, const QString& text) {
    auto* w = new T(text, parent);
    w->setObjectName(QString::fromLatin1(name));
    parent->layout()->addWidget(w);
    return w;
}

struct NumberBoxFixture : ::testing::Test {
    NumberBoxFixture() {
        auto* layout = new QVBoxLayout(&window);
        box = new TNumberBox(&window);
        other = new QLineEdit(&window);
        layout->addWidget(box);
        layout->addWidget(other);
        box->setDecimals(2);
        box->setRange(0, 1000);
        box->setValue(10);
        box->setShowsErrorMessages(false);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        box->setFocus();
    }
    void type(const QString& text) {
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    QWidget window;
    TNumberBox* box = nullptr;
    QLineEdit* other = nullptr;
};

TEST_F(NumberBoxFixture, EnterEvaluatesTheExpression) {
    type(QStringLiteral("120/3+2"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(box->value(), 42.0);
    EXPECT_EQ(box->text(), QStringLiteral("42.00"));
    type(QStringLiteral("sqrt(16)+1"));
    QTest::keyClick(box, Qt::Key_Enter);
    EXPECT_DOUBLE_EQ(box->value(), 5.0);
}

TEST_F(NumberBoxFixture, ABadExpressionIsReportedAndTheOldValueStays) {
    QSignalSpy failed(box, &TNumberBox::expressionFailed);
    type(QStringLiteral("1/0"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(box->value(), 10.0);
    EXPECT_EQ(box->text(), QStringLiteral("10.00"));
    ASSERT_EQ(failed.count(), 1);
    EXPECT_TRUE(failed.at(0).at(0).toString().startsWith(
        QStringLiteral("Division by zero in the calculation:")));
}

TEST_F(NumberBoxFixture, MessagesUseTheInstalledWording) {
    const TMultiLang table;
    TNumberBox::setMessageFormatter(
        [&](const TPelmoraError& e) { return table.errorMessage(QStringLiteral("en"), e); });
    QSignalSpy failed(box, &TNumberBox::expressionFailed);
    type(QStringLiteral("2*-3"));
    QTest::keyClick(box, Qt::Key_Return);
    TNumberBox::setMessageFormatter({});
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed.at(0).at(0).toString(),
              QStringLiteral("An operator is missing a number in the calculation: 2*-3"));
}

TEST_F(NumberBoxFixture, LeavingTheBoxEvaluatesToo) {
    type(QStringLiteral("2*3"));
    ASSERT_TRUE(box->hasFocus());
    other->setFocus();
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(box->value(), 6.0);
}

TEST_F(NumberBoxFixture, EscapePutsTheOldTextBack) {
    type(QStringLiteral("99+1"));
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_EQ(box->text(), QStringLiteral("10.00"));
    EXPECT_DOUBLE_EQ(box->value(), 10.0);
}

TEST_F(NumberBoxFixture, ResultsStayWithinTheLimitsAndOtherCharactersAreRefused) {
    type(QStringLiteral("500*3"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(box->value(), 1000.0);
    type(QStringLiteral("1,5"));
    EXPECT_EQ(box->text(), QStringLiteral("15")); // the comma is not accepted
}

TEST(NumberBoxUnits, ConvertsThroughTheUnitLayer) {
    TNumberBox box;
    box.setDecimals(2);
    box.setRange(0, 100);
    box.setValue(12.7);
    convertNumberBoxes({&box}, lengthFormatFor(umIN));
    EXPECT_DOUBLE_EQ(box.value(), 0.5);
    EXPECT_DOUBLE_EQ(box.maximum(), 4.0);
    EXPECT_EQ(box.decimals(), 6);
    convertNumberBoxes({&box}, lengthFormatFor(umMM));
    EXPECT_DOUBLE_EQ(box.maximum(), 100.0);
    EXPECT_DOUBLE_EQ(box.value(), 13.0);
}

struct TranslatedDialog : ::testing::Test {
    TranslatedDialog() {
        dialog.setObjectName(QStringLiteral("dlgTest"));
        dialog.setWindowTitle(QStringLiteral("Design caption"));
        new QVBoxLayout(&dialog);
        label = add<QLabel>(&dialog, "lblGap", QStringLiteral("Gap:"));
        unit = add<QLabel>(&dialog, "lblGapUnit", QStringLiteral("mm"));
        unitDot = add<QLabel>(&dialog, "lblCalUnit", QStringLiteral("mm."));
        check = add<QCheckBox>(&dialog, "chkThing", QStringLiteral("Thing"));
        radio = add<QRadioButton>(&dialog, "rbThing", QStringLiteral("Radio"));
        button = add<QPushButton>(&dialog, "btnGo", QStringLiteral("Go"));
        group = add<QGroupBox>(&dialog, "gbGroup", QStringLiteral("Group"));
        untouched = add<QLabel>(&dialog, "lblNoKey", QStringLiteral("Stays"));
        edit = new QLineEdit(QStringLiteral("user text"), &dialog);
        edit->setObjectName(QStringLiteral("lblGap")); // a key, but an input control
        tabs = new QTabWidget(&dialog);
        page = new QWidget;
        page->setObjectName(QStringLiteral("tabPage"));
        tabs->addTab(page, QStringLiteral("Page"));
        dialog.layout()->addWidget(tabs);

        const std::pair<const char*, const char*> de[] = {
            {"dlgTest", "Prüfung"}, {"lblGap", "Abstand:"}, {"lblGapUnit", "mm"},
            {"chkThing", "Ding"},   {"rbThing", "Knopf"},   {"btnGo", "Los"},
            {"gbGroup", "Gruppe"},  {"tabPage", "Seite"},
        };
        for (const auto& [k, v] : de)
            table.setTranslation(QStringLiteral("de"), QString::fromUtf8(k), QString::fromUtf8(v));
    }
    TMultiLang table;
    QDialog dialog;
    QLabel *label, *unit, *unitDot, *untouched;
    QCheckBox* check;
    QRadioButton* radio;
    QPushButton* button;
    QGroupBox* group;
    QLineEdit* edit;
    QTabWidget* tabs;
    QWidget* page;
};

TEST_F(TranslatedDialog, CaptionsComeFromTheControlNames) {
    translateWidget(&dialog, table, QStringLiteral("de"), umMM);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Prüfung"));
    EXPECT_EQ(label->text(), QStringLiteral("Abstand:"));
    EXPECT_EQ(check->text(), QStringLiteral("Ding"));
    EXPECT_EQ(radio->text(), QStringLiteral("Knopf"));
    EXPECT_EQ(button->text(), QStringLiteral("Los"));
    EXPECT_EQ(group->title(), QStringLiteral("Gruppe"));
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Seite"));
    EXPECT_EQ(untouched->text(), QStringLiteral("Stays"));
    EXPECT_EQ(edit->text(), QStringLiteral("user text"));
}

TEST_F(TranslatedDialog, UnitLabelsFollowTheUnit) {
    translateWidget(&dialog, table, QStringLiteral("de"), umIN);
    EXPECT_EQ(unit->text(), QStringLiteral("in"));
    EXPECT_EQ(unitDot->text(), QStringLiteral("mm."));
    translateWidget(&dialog, table, QStringLiteral("de"), umIN); // again: stays
    EXPECT_EQ(unit->text(), QStringLiteral("in"));
    translateWidget(&dialog, table, QStringLiteral("de"), umMM);
    EXPECT_EQ(unit->text(), QStringLiteral("mm"));
}

TEST_F(TranslatedDialog, ALanguageSwitchInInchesRestoresTheNewLanguage) {
    label->setText(QStringLiteral("Gap: mm"));
    table.setTranslation(QStringLiteral("de"), QStringLiteral("lblGap"),
                         QStringLiteral("Abstand: mm"));
    table.setTranslation(QStringLiteral("fr"), QStringLiteral("lblGap"),
                         QStringLiteral("Écart : mm"));
    translateWidget(&dialog, table, QStringLiteral("de"), umIN);
    EXPECT_EQ(label->text(), QStringLiteral("Abstand: in"));
    translateWidget(&dialog, table, QStringLiteral("fr"), umIN);
    EXPECT_EQ(label->text(), QStringLiteral("Écart : in"));
    translateWidget(&dialog, table, QStringLiteral("fr"), umMM);
    EXPECT_EQ(label->text(), QStringLiteral("Écart : mm"));
}

TEST(OptionsDialog, EveryNamedControlHasAnEnglishText) {
    const TMultiLang table;
    TfrmOptions dialog;
    EXPECT_TRUE(table.hasKey(dialog.objectName()));
    for (QObject* o : dialog.findChildren<QObject*>()) {
        const QString name = o->objectName();
        if (name.startsWith(QLatin1String("lbl")) || name.startsWith(QLatin1String("chk")) ||
            name.startsWith(QLatin1String("rb")) || name.startsWith(QLatin1String("gb")) ||
            name.startsWith(QLatin1String("btn"))) {
            EXPECT_TRUE(table.hasKey(name)) << name.toStdString();
        }
    }
}

TEST(OptionsDialog, OkWritesTheShownValuesAndReportsAUnitChange) {
    TPM_Options o;
    TfrmOptions dialog;
    dialog.loadFrom(o);
    EXPECT_TRUE(dialog.rbAutoPitchAuto->isChecked());
    EXPECT_DOUBLE_EQ(dialog.nbBoxStitchDistance->value(), 100.0);
    dialog.rbAutoPitchFixed->setChecked(true);
    dialog.nbOP_AutoPitchSteps->setValue(20.4);
    dialog.nbPrintCalibrationX->setValue(99.5);
    dialog.nbBoxStitchDistance->setValue(50.0);
    dialog.rbUnitModeImperial->setChecked(true);
    const std::optional<TUnitMode> unit = dialog.applyTo(o);
    EXPECT_TRUE(o.FIsFixedPitchDefault);
    EXPECT_EQ(o.FAutoPitchSteps, 20);
    EXPECT_FLOAT_EQ(o.FPrintCalibration.x, 99.5f);
    EXPECT_FLOAT_EQ(o.FBoxStitchDistance, 50.0f);
    ASSERT_TRUE(unit.has_value());
    EXPECT_EQ(*unit, umIN);
    EXPECT_EQ(o.FUnitMode, umMM); // the caller switches the unit
}

TEST(OptionsDialog, BoxStitchDistanceIsShownAndReadInTheUnitAtOpening) {
    TPM_Options o;
    o.SetUnitMode(umIN);
    o.FBoxStitchDistance = 50.8f;
    TfrmOptions dialog;
    dialog.loadFrom(o);
    EXPECT_DOUBLE_EQ(dialog.nbBoxStitchDistance->value(), 2.0);
    dialog.nbBoxStitchDistance->setValue(3.0);
    dialog.applyTo(o);
    EXPECT_FLOAT_EQ(o.FBoxStitchDistance, 76.2f);
}

TEST(OptionsDialog, CancelLeavesEveryFieldUnchanged) {
    TPM_Options o;
    o.FAutoPitchSteps = 33;
    TfrmOptions dialog;
    const TMultiLang table;
    QTimer::singleShot(0, &dialog, [&] {
        dialog.nbOP_AutoPitchSteps->setValue(5);
        dialog.rbUnitModeImperial->setChecked(true);
        dialog.reject();
    });
    std::optional<TUnitMode> unit;
    EXPECT_FALSE(dialog.edit(o, table, QStringLiteral("en"), &unit));
    EXPECT_EQ(o.FAutoPitchSteps, 33);
    EXPECT_EQ(o.FUnitMode, umMM);
    EXPECT_FALSE(unit.has_value());
}

} // namespace
