// The export options dialog: what it shows for SVG and DXF, the settings it
// loads and returns, the choices it keeps, its texts, and the diameter box.

#include "exchange/ui/ExportOptionsDialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Looks up a named descendant of type T and records a test failure that names the missing child.
template <typename T> T* child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(QLatin1String(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

TExportOptions sampleOptions() {
    TExportOptions o;
    o.FSVG_with_text_shapes = true;
    o.FSVG_with_templates = false;
    o.FSVG_as_dots = false;
    // In the dialog a radius of 0.6 appears as 1.2 in the diameter box, as the next test checks.
    o.FSVGDotRadius = 0.6f;
    o.FDXFExportInvertY = false;
    o.FUseDXFR14 = true;
    return o;
}

} // namespace

TEST(SvgExportOptions, SvgHidesTheDxfControlsAndLoadsTheSettings) {
    TfrmSVGExportOptions dlg;
    dlg.prepare(TExportFormat::SVG, sampleOptions());
    EXPECT_EQ(dlg.windowTitle(), "SVG Export Options");
    // isVisibleTo asks whether the panel would show once the dialog does, which works even though
    // the dialog is never shown here.
    EXPECT_FALSE(child<QWidget>(dlg, "pnlDXF")->isVisibleTo(&dlg));
    EXPECT_TRUE(child<QCheckBox>(dlg, "chkSVG_Out_Text")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(dlg, "chkSVG_Out_Template")->isChecked());
    // With FSVG_as_dots false, the as-is hole button is the one selected.
    EXPECT_TRUE(child<QRadioButton>(dlg, "rbHole_AsIs")->isChecked());
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(dlg, "nbSVGDotRadius")->value(), 1.2);
    const TExportOptions back = dlg.options();
    EXPECT_TRUE(back.FSVG_with_text_shapes);
    EXPECT_FALSE(back.FSVG_as_dots);
    // The diameter shown as 1.2 goes back as a radius of 0.6, so the conversion works in both
    // directions.
    EXPECT_FLOAT_EQ(back.FSVGDotRadius, 0.6f);
    EXPECT_TRUE(back.FUseDXFR14); // untouched by an SVG export
}

TEST(SvgExportOptions, DxfFlavourControlsTheYInversionBox) {
    // Only R12 allows the Y flip: the checkbox is enabled while R12 is selected and disabled again
    // as soon as R14 is picked.
    TfrmSVGExportOptions dlg;
    TExportOptions o = sampleOptions();
    dlg.prepare(TExportFormat::DXF, o);
    EXPECT_EQ(dlg.windowTitle(), "DXF Export Options");
    EXPECT_TRUE(child<QWidget>(dlg, "pnlDXF")->isVisibleTo(&dlg));
    auto* flip = child<QCheckBox>(dlg, "chkDXFExportFlipY");
    auto* r12 = child<QRadioButton>(dlg, "rbDxfR12");
    auto* r14 = child<QRadioButton>(dlg, "rbDxfR14");
    EXPECT_TRUE(r14->isChecked());
    EXPECT_FALSE(flip->isEnabled());
    r12->setChecked(true);
    EXPECT_TRUE(flip->isEnabled());
    flip->setChecked(true);
    TExportOptions back = dlg.options();
    EXPECT_FALSE(back.FUseDXFR14);
    EXPECT_TRUE(back.FDXFExportInvertY);
    r14->setChecked(true);
    EXPECT_FALSE(flip->isEnabled());

    o.FUseDXFR14 = false;
    // A second prepare with FUseDXFR14 false selects R12 and enables the flip box, so the enabled
    // state follows the loaded option as well as clicks.
    dlg.prepare(TExportFormat::DXF, o);
    EXPECT_TRUE(r12->isChecked());
    EXPECT_TRUE(flip->isEnabled());
}

TEST(SvgExportOptions, UnsavedChoicesKeepTheirStateBetweenOpenings) {
    TfrmSVGExportOptions dlg;
    // At first only-selected is off while skip-hidden and no-stroke-dash are on, even though the
    // options were default-constructed.
    dlg.prepare(TExportFormat::SVG, TExportOptions{});
    TExportOptions first = dlg.options();
    EXPECT_FALSE(first.FExportOnlySelected);
    EXPECT_TRUE(first.FSkipHiddenLineTypes);
    EXPECT_TRUE(first.FNoStrokeDash);
    child<QCheckBox>(dlg, "chkSVGOPT_ExportOnlySelected")->setChecked(true);
    child<QCheckBox>(dlg, "chkSVGOPT_DoNotOutputStrokeDash")->setChecked(false);
    // The settings passed in do not reset them.
    dlg.prepare(TExportFormat::DXF, TExportOptions{});
    const TExportOptions second = dlg.options();
    EXPECT_TRUE(second.FExportOnlySelected);
    EXPECT_FALSE(second.FNoStrokeDash);
    EXPECT_TRUE(second.FSkipHiddenLineTypes);
}

// The translator passed to prepare supplies the control texts; an empty answer or an answer equal
// to the key falls back to English, so btnCancel shows "Cancel" and rbHole_AsIs shows "Export as
// is".
TEST(SvgExportOptions, TextsComeFromTheTranslationWithEnglishAsFallback) {
    TfrmSVGExportOptions dlg;
    dlg.prepare(TExportFormat::DXF, TExportOptions{}, [](const QString& key) {
        if (key == QLatin1String("rbHole_AsDot"))
            return QStringLiteral("Als Punkte exportieren");
        if (key == QLatin1String("gbSVG_Options"))
            return QStringLiteral("Exportoptionen");
        if (key == QLatin1String("btnCancel"))
            return key; // a table without the key answers with the key
        return QString();
    });
    EXPECT_EQ(child<QRadioButton>(dlg, "rbHole_AsDot")->text(), "Als Punkte exportieren");
    EXPECT_EQ(child<QGroupBox>(dlg, "gbSVG_Options")->title(), "Exportoptionen");
    EXPECT_EQ(child<QPushButton>(dlg, "btnCancel")->text(), "Cancel");
    EXPECT_EQ(child<QRadioButton>(dlg, "rbHole_AsIs")->text(), "Export as is");
    EXPECT_EQ(child<QCheckBox>(dlg, "chkSVGOPT_DoNotExportHiddenLineType")->text(),
              "Do not export the shapes with hidden line type(s).");
    // Every key names a control of the dialog.
    for (const auto& [key, english] : TfrmSVGExportOptions::textKeys())
        EXPECT_NE(dlg.findChild<QWidget*>(key), nullptr) << key.toStdString();
}

TEST(SvgExportOptions, ExpressionsInTheDiameterBox) {
    // Accepted: spaces, a leading dot, unary signs and the usual precedence ("120/3+2" is 42).
    // Refused with nullopt: division by zero, letters, a comma as decimal separator, empty text,
    // unbalanced parentheses and a trailing operator.
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"1.2", 1.2},          {"120/3+2", 42.0},  {"2*(1+0.5)", 3.0},     {"-1+3", 2.0},
        {" 0.6 * 2 ", 1.2},    {"+.5", 0.5},       {"1/0", std::nullopt},  {"abc", std::nullopt},
        {"1,5", std::nullopt}, {"", std::nullopt}, {"((1)", std::nullopt}, {"2*", std::nullopt},
    };
    for (const auto& [text, value] : cases) {
        const auto v = evaluateNumberBoxExpression(QString::fromLatin1(text));
        ASSERT_EQ(v.has_value(), value.has_value()) << text;
        if (value) {
            EXPECT_DOUBLE_EQ(*v, *value) << text;
        }
    }
    // Deep nesting is refused, not a crash.
    EXPECT_FALSE(evaluateNumberBoxExpression(QString(5000, '(') + "1" + QString(5000, ')')));
}

TEST(SvgExportOptions, EnterEvaluatesTheBoxWithoutClosingTheDialog) {
    TfrmSVGExportOptions dlg;
    dlg.prepare(TExportFormat::SVG, TExportOptions{});
    dlg.show();
    auto* box = child<QDoubleSpinBox>(dlg, "nbSVGDotRadius");
    auto* edit = box->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    struct Case {
        const char* typed;
        double value;
    };
    // Return clamps the result to the box's range and rounds it to two decimals: "5" becomes 3.0,
    // "0" becomes 0.01 and "1/3" becomes 0.33.
    const Case cases[] = {{"0.6*2", 1.2}, {"5", 3.0}, {"0", 0.01}, {"1/3", 0.33}};
    for (const Case& c : cases) {
        box->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_DOUBLE_EQ(box->value(), c.value) << c.typed;
        EXPECT_EQ(edit->text(), QString::number(c.value, 'f', 2)) << c.typed;
        // The dialog stays visible, so Return in the box only evaluates the text and never closes
        // the dialog.
        EXPECT_TRUE(dlg.isVisible()) << c.typed;
    }
    // Typed without Enter, the text still counts.
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("0.4+0.4"));
    // The pending text "0.4+0.4" is a diameter of 0.8, which options() returns as a radius of 0.4
    // without Enter having been pressed.
    EXPECT_FLOAT_EQ(dlg.options().FSVGDotRadius, 0.4f);
    dlg.hide();
}

TEST(SvgExportOptions, ExportReturnsTheSettingsAndCancelReturnsNothing) {
    TfrmSVGExportOptions dlg;
    // execute runs the dialog modally; a zero-delay single shot fires once its event loop runs and
    // clicks a button for the user.
    QTimer::singleShot(0, &dlg, [&dlg] {
        child<QRadioButton>(dlg, "rbHole_AsDot")->setChecked(true);
        child<QPushButton>(dlg, "btnExport")->click();
    });
    const auto done = dlg.execute(TExportFormat::SVG, sampleOptions());
    ASSERT_TRUE(done.has_value());
    EXPECT_TRUE(done->FSVG_as_dots);

    QTimer::singleShot(0, &dlg, [&dlg] { child<QPushButton>(dlg, "btnCancel")->click(); });
    // Cancel makes execute return no value at all rather than the options it was given.
    EXPECT_FALSE(dlg.execute(TExportFormat::SVG, sampleOptions()).has_value());
}
