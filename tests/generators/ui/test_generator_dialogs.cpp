// The generator dialogs driven through their controls: the Watch Band
// Wizard's Calculate and Create, the jigsaw settings with Randomize Seed, and
// the Box Joint Maker's live preview, linked controls and refusals.

#include "base/MultiLang.h"
#include "generators/ui/BoxJointDialog.h"
#include "generators/ui/JigsawDialog.h"
#include "generators/ui/WatchWizardDialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Clicks a check box or radio button on its indicator, as a user does.
void clickButton(QAbstractButton* b) {
    // The click lands 8 pixels from the left edge, halfway down, so it hits the indicator rather
    // than the widget's centre, which on a wide button can be empty space past the caption.
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(8, b->height() / 2));
}

// Types a value into a number box as a user does: select, type, Enter.
void typeInto(TNumberBox* box, const QString& text) {
    // Focus comes first so the key clicks reach this box, and selectAll makes the typed text
    // replace the old value instead of adding to it.
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

// Default options with only the unit mode switched to inches, for the dialogs' setUnitMode.
TPM_Options inchOptions() {
    TPM_Options o;
    o.SetUnitMode(umIN);
    return o;
}

// A function-local static, so every test and both sides of the key check use the same translation
// table, built once.
const TMultiLang& table() {
    static TMultiLang t;
    return t;
}

} // namespace

TEST(GeneratorDialogs, WatchWizardCalculatesBeforeItCreates) {
    TfrmWatchWizard dlg;
    dlg.translate(table(), QStringLiteral("en"));
    dlg.setUnitMode(TPM_Options());
    dlg.prepareRun();
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), "Watch Band Wizard");
    EXPECT_EQ(dlg.findChild<QLabel*>("lblBandWidthBucke1")->text(), "Buckle inner width:");
    // Defaults, and Create waits for Calculate.
    EXPECT_DOUBLE_EQ(dlg.nbWatchLength1->value(), 44);
    EXPECT_DOUBLE_EQ(dlg.nbBandWidthWatch1->value(), 24);
    EXPECT_DOUBLE_EQ(dlg.nbBandWidthBucke1->value(), 18);
    EXPECT_DOUBLE_EQ(dlg.nbBackleLen1->value(), 10);
    EXPECT_DOUBLE_EQ(dlg.nbWristLength1->value(), 185);
    EXPECT_DOUBLE_EQ(dlg.nbWristLength1->minimum(), 50);
    EXPECT_DOUBLE_EQ(dlg.nbWristLength1->maximum(), 300);
    // Create starts disabled and is enabled only by a Calculate that succeeds.
    EXPECT_FALSE(dlg.btnWB_Create->isEnabled());

    QTest::mouseClick(dlg.btnWB_Calc, Qt::LeftButton);
    EXPECT_TRUE(dlg.btnWB_Create->isEnabled());
    // The expected text is built with the same millimetre formatter the dialog uses, so number
    // formatting cannot make the strings differ.
    const QString total =
        QStringLiteral("Total len = ") + formatLength(lengthFormatFor(umMM), true, false, 205.0);
    EXPECT_EQ(dlg.Memo1->toPlainText(), total);
    // Both straps' lengths: the buckle strap is cut too, though not drawn.
    const auto mm = [](double v) { return formatLength(lengthFormatFor(umMM), true, false, v); };
    EXPECT_TRUE(dlg.lblWB_Straps->text().contains(mm(81.8)))
        << dlg.lblWB_Straps->text().toStdString();
    EXPECT_TRUE(dlg.lblWB_Straps->text().contains(mm(116.2)));
    // A second Calculate adds a new line to the memo rather than replacing its text.
    QTest::mouseClick(dlg.btnWB_Calc, Qt::LeftButton);
    EXPECT_EQ(dlg.Memo1->toPlainText(), total + "\n" + total);

    // A changed value needs another Calculate before Create.
    typeInto(dlg.nbBandWidthWatch1, QStringLiteral("20"));
    // Committing a new value in any box disables Create again, even after a successful Calculate.
    EXPECT_FALSE(dlg.btnWB_Create->isEnabled());
    QTest::mouseClick(dlg.btnWB_Calc, Qt::LeftButton);
    ASSERT_TRUE(dlg.calculatedParams().has_value());
    // calculatedParams holds the values of the last Calculate, so the lug width now follows the 20
    // just typed.
    EXPECT_FLOAT_EQ(dlg.calculatedParams()->lugWidth, 20.0f);

    // Values that make no strap: the reason, and no Create.
    typeInto(dlg.nbWristLength1, QStringLiteral("50+10"));
    // With the wrist at 60 (inside the 50 to 300 range) and a 40 mm buckle length, no strap can be
    // made.
    typeInto(dlg.nbBackleLen1, QStringLiteral("40"));
    EXPECT_DOUBLE_EQ(dlg.nbWristLength1->value(), 60);
    QTest::mouseClick(dlg.btnWB_Calc, Qt::LeftButton);
    EXPECT_FALSE(dlg.btnWB_Create->isEnabled());
    EXPECT_TRUE(dlg.lblWB_Problem->isVisible());
    EXPECT_TRUE(dlg.lblWB_Problem->text().contains("too small"))
        << dlg.lblWB_Problem->text().toStdString();
    // On a failed Calculate the strap lengths are cleared, so no figures from the earlier success
    // remain.
    EXPECT_TRUE(dlg.lblWB_Straps->text().isEmpty());
    typeInto(dlg.nbWristLength1, QStringLiteral("170"));
    QTest::mouseClick(dlg.btnWB_Calc, Qt::LeftButton);
    // A valid wrist of 170 hides the problem label again and enables Create, which accepts the
    // dialog.
    EXPECT_FALSE(dlg.lblWB_Problem->isVisible());
    QTest::mouseClick(dlg.btnWB_Create, Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);

    // In inches the boxes show inches and the values stay millimetres.
    TfrmWatchWizard inch;
    // This dialog gets its unit mode before its texts and is never shown; the values are checked
    // on the hidden widgets.
    inch.setUnitMode(inchOptions());
    inch.translate(table(), QStringLiteral("en"));
    // Switched boxes take round inch values (a quarter inch above 100 mm).
    EXPECT_DOUBLE_EQ(inch.nbWristLength1->value(), roundedInchFromMm(185.0));
    // params converts the shown inch value back to millimetres by multiplying by 25.4.
    EXPECT_NEAR(inch.params().wrist, roundedInchFromMm(185.0) * 25.4, 1e-3);
    EXPECT_NEAR(inch.params().wrist, 185.0f, 25.4f / 8);
    // Some label must carry the unit text "in" once the unit mode is inches.
    bool inchLabel = false;
    for (QLabel* l : inch.findChildren<QLabel*>())
        inchLabel |= l->text() == QLatin1String("in");
    EXPECT_TRUE(inchLabel);
    // calculate is called directly here rather than through the button, and it returns whether a
    // strap could be made.
    EXPECT_TRUE(inch.calculate());
    EXPECT_TRUE(inch.Memo1->toPlainText().endsWith(" in"));
}

TEST(GeneratorDialogs, JigsawSettingsAndRandomSeed) {
    TfrmJigsaw dlg;
    dlg.translate(table(), QStringLiteral("en"));
    dlg.setUnitMode(TPM_Options());
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), "JigSaw Puzzle Piece Settings");
    const TJigsawParams d = dlg.params();
    EXPECT_FLOAT_EQ(d.pieceLength, 30.0f);
    EXPECT_EQ(d.piecesX, 2);
    EXPECT_EQ(d.piecesY, 2);
    // 65535 is the starting seed the dialog shows before any Randomize.
    EXPECT_EQ(d.seed, 65535);
    EXPECT_TRUE(d.straightEdges);
    EXPECT_FALSE(d.flattenPath);
    EXPECT_DOUBLE_EQ(dlg.nbJIGSAW_NumPiecesX->maximum(), 50);
    // The seed box reaches down to the smallest 32-bit integer, so the negative seed typed below
    // is accepted.
    EXPECT_DOUBLE_EQ(dlg.nbJIGSAW_RandomSeed->minimum(), -2147483648.0);
    const auto mm = [](double v) { return formatLength(lengthFormatFor(umMM), true, false, v); };
    // The size label shows the whole puzzle: 2 pieces of 30 mm give 60 mm.
    EXPECT_TRUE(dlg.lblJIGSAW_Size->text().contains(mm(60)));

    typeInto(dlg.nbJIGSAW_PieceLen1, QStringLiteral("25.5"));
    typeInto(dlg.nbJIGSAW_NumPiecesX, QStringLiteral("7"));
    typeInto(dlg.nbJIGSAW_RandomSeed, QStringLiteral("-42"));
    // Both clicks toggle the defaults, so straightEdges goes from true to false and flattenPath
    // from false to true.
    clickButton(dlg.chkJIGSAW_FlatEdge);
    clickButton(dlg.chkJIGSAW_FlattenPath);
    const TJigsawParams p = dlg.params();
    EXPECT_FLOAT_EQ(p.pieceLength, 25.5f);
    EXPECT_EQ(p.piecesX, 7);
    EXPECT_EQ(p.seed, -42);
    EXPECT_FALSE(p.straightEdges);
    EXPECT_TRUE(p.flattenPath);
    // 7 pieces of 25.5 mm give 178.5 mm, so the size label follows both the piece length and the
    // piece count.
    EXPECT_TRUE(dlg.lblJIGSAW_Size->text().contains(mm(178.5)))
        << dlg.lblJIGSAW_Size->text().toStdString();

    // Randomize: the seed the clock gives.
    dlg.clockSeed = [] { return std::int32_t(987654); };
    // clockSeed was replaced with a fixed function, so Randomize is repeatable; the seed it sets
    // is randomJigsawSeed of the clock value, not that value itself.
    QTest::mouseClick(dlg.btnJIGSAW_Random, Qt::LeftButton);
    EXPECT_EQ(dlg.params().seed, randomJigsawSeed(987654));

    // Cancel rejects the dialog but keeps the typed values in its boxes for the next run.
    QTest::mouseClick(dlg.btnCancel, Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    // Kept for the next run.
    EXPECT_EQ(dlg.params().piecesX, 7);
}

TEST(GeneratorDialogs, BoxJointPreviewFollowsTheValues) {
    TfrmBoxJoint dlg;
    dlg.translate(table(), QStringLiteral("en"));
    dlg.setUnitMode(TPM_Options());
    dlg.show();
    // Waiting until the window is exposed lets the preview paint before it is grabbed below.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    // Defaults: a closed box, the inner size in the preview.
    ASSERT_TRUE(dlg.pattern().has_value());
    // The preview states the inner sizes, so the outer size less the walls gives 39, 44 and 54.
    const auto mm = [](double v) { return formatLength(lengthFormatFor(umMM), true, false, v); };
    EXPECT_EQ(dlg.pbBoxJoint->innerText(),
              QStringLiteral("Inner Dimension: Width=%1 / Height=%2 / Depth=%3")
                  .arg(mm(39), mm(44), mm(54)));
    EXPECT_TRUE(dlg.btnBJ_MakePattern->isEnabled());
    // For a closed box the lid choices and groove boxes are disabled, and with the same thickness
    // for all walls only the first thickness box is enabled.
    EXPECT_FALSE(dlg.rbBJ_WithLid->isEnabled());
    EXPECT_FALSE(dlg.nbBJ_GrooveDepth->isEnabled());
    for (size_t i = 1; i < 6; ++i)
        EXPECT_FALSE(dlg.nbBJ_Thickness[i]->isEnabled());
    // The preview shows white cut lines on black.
    const QImage shot = dlg.pbBoxJoint->grab().toImage();
    int white = 0;
    for (int y = 0; y < shot.height(); y += 2)
        for (int x = 0; x < shot.width(); x += 2)
            white += qGray(shot.pixel(x, y)) > 200;
    EXPECT_GT(white, 200);

    // "Same thickness": the first box sets all six.
    typeInto(dlg.nbBJ_Thickness[0], QStringLiteral("4"));
    // Typing into the first box copies its value to all six while "Same thickness" is checked.
    for (size_t i = 0; i < 6; ++i)
        EXPECT_DOUBLE_EQ(dlg.nbBJ_Thickness[i]->value(), 4.0);
    EXPECT_FLOAT_EQ(dlg.pattern()->innerWidth, 37.0f);
    clickButton(dlg.chkBJ_IsSameThickness);
    EXPECT_TRUE(dlg.nbBJ_Thickness[3]->isEnabled());
    typeInto(dlg.nbBJ_Thickness[4], QStringLiteral("2"));
    // Setting box 4 to 2 moves the inner width from 37 to 39, two less wall, so that box counts
    // toward the width.
    EXPECT_FLOAT_EQ(dlg.pattern()->innerWidth, 39.0f);
    EXPECT_FLOAT_EQ(dlg.params().thickness[4], 2.0f);

    // Open top with a sliding lid: the lid choices and the groove boxes.
    clickButton(dlg.rbBJ_OpenBox);
    // An open top enables the lid choices, but the groove boxes stay disabled until a sliding lid
    // is chosen.
    EXPECT_TRUE(dlg.rbBJ_WithLid->isEnabled());
    EXPECT_FALSE(dlg.nbBJ_GrooveOffset->isEnabled());
    clickButton(dlg.rbBJ_WithSlidingLid);
    EXPECT_TRUE(dlg.nbBJ_GrooveOffset->isEnabled());
    EXPECT_TRUE(dlg.nbBJ_GrooveDepth->isEnabled());
    ASSERT_TRUE(dlg.pattern().has_value());
    // A sliding lid adds engrave lines to the pattern.
    EXPECT_FALSE(dlg.pattern()->engrave.isEmpty());
    EXPECT_EQ(dlg.params().lid, TBoxLid::Sliding);
    EXPECT_FALSE(dlg.params().closedBox);

    // A pin wider than the board: refused, with the reason.
    typeInto(dlg.nbBJ_PinWidth, QStringLiteral("100"));
    // An impossible pin width gives no pattern at all, disables the button and shows the reason.
    EXPECT_FALSE(dlg.pattern().has_value());
    EXPECT_FALSE(dlg.btnBJ_MakePattern->isEnabled());
    EXPECT_TRUE(dlg.lblBJ_Problem->isVisible());
    EXPECT_TRUE(dlg.lblBJ_Problem->text().contains("pin width"))
        << dlg.lblBJ_Problem->text().toStdString();
    typeInto(dlg.nbBJ_PinWidth, QStringLiteral("5"));
    // A valid value clears the refusal at once, with no other action needed.
    EXPECT_TRUE(dlg.btnBJ_MakePattern->isEnabled());
    EXPECT_FALSE(dlg.lblBJ_Problem->isVisible());
    QTest::mouseClick(dlg.btnBJ_MakePattern, Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);

    // setParams shows a parameter set as it is.
    TBoxJointParams p;
    // Only width, kerf and thickness change from the defaults, and the thicknesses are unequal.
    p.width = 120;
    p.kerf = 0.125f;
    p.thickness = {3, 2, 4, 5, 2.5f, 3.5f};
    dlg.setParams(p);
    // Unequal thicknesses leave "Same thickness" unchecked, so all six values can be shown as they
    // are.
    EXPECT_FALSE(dlg.chkBJ_IsSameThickness->isChecked());
    EXPECT_TRUE(dlg.rbBJ_ClosedBox->isChecked());
    const TBoxJointParams back = dlg.params();
    EXPECT_FLOAT_EQ(back.width, 120.0f);
    EXPECT_FLOAT_EQ(back.kerf, 0.125f);
    EXPECT_EQ(back.thickness, p.thickness);
}

TEST(GeneratorDialogs, EveryTextHasItsKeyInTheTranslationTable) {
    TfrmWatchWizard watch;
    TfrmJigsaw puzzle;
    TfrmBoxJoint box;
    for (QDialog* d : std::initializer_list<QDialog*>{&watch, &puzzle, &box}) {
        // The English texts the controls are made with are the table's.
        QList<QWidget*> named;
        // Only captioned widgets with an object name are checked; the problem labels and the size
        // and strap labels are left out.
        for (QWidget* w : d->findChildren<QWidget*>()) {
            const bool captioned = qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) ||
                                   qobject_cast<QGroupBox*>(w);
            if (captioned && !w->objectName().isEmpty() && !w->objectName().endsWith("_Problem") &&
                w->objectName() != QLatin1String("lblJIGSAW_Size") &&
                w->objectName() != QLatin1String("lblWB_Straps"))
                named << w;
        }
        // More than five matches guards against a filter that lets nothing through and so checks
        // nothing.
        ASSERT_GT(named.size(), 5) << d->objectName().toStdString();
        for (QWidget* w : named) {
            const QString key = w->objectName();
            // A group box keeps its caption in the title property, and labels and buttons keep
            // theirs in text.
            const QString text = qobject_cast<QGroupBox*>(w) ? w->property("title").toString()
                                                             : w->property("text").toString();
            EXPECT_EQ(table().findTranslation(QStringLiteral("en"), key), text)
                << key.toStdString();
        }
    }
    // Window titles are looked up under the form names.
    EXPECT_EQ(table().findTranslation(QStringLiteral("en"), QStringLiteral("frmWatchWizard")),
              watch.windowTitle());
    EXPECT_EQ(table().findTranslation(QStringLiteral("en"), QStringLiteral("frmJigsaw")),
              puzzle.windowTitle());
    // Texts built at run time (totals, sizes, inner dimensions) use these keys, so each must have
    // a non-empty English entry.
    for (const char* key : {"WB_TotalLen", "WB_StrapLengths", "JIGSAW_Size", "BJ_STR_INNER_DIM",
                            "Width=", "Height=", "Depth=", "RequireNewProject"})
        EXPECT_FALSE(
            table().findTranslation(QStringLiteral("en"), QString::fromLatin1(key)).isEmpty())
            << key;
}
