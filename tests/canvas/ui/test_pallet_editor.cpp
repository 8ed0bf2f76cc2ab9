/*
 * Drives the line-palette editor dialog and the colour-picker dialog through real key and mouse
 * events, then checks what lands in the dialog's working list, in its widgets and, after the modal
 * run ends, in the TLinePalette passed in. `Editor` fills a dialog from a default palette and
 * shows it without blocking, so a test can touch widgets and read `workingList()` straight away.
 * `runEditor` instead queues the test's actions to run inside `editPalette`'s modal loop. Those
 * actions must end by closing the dialog, or `editPalette` never returns.
 */
#include "base/MultiLang.h"
#include "base/ui/NumberBox.h"
#include "canvas/ui/ColorPicker.h"
#include "canvas/ui/EditPaletteDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Compares every field the editor can touch, entry by entry over all kPalletCount entries. Cancel
// tests use it to show that nothing at all was written back.
bool samePalette(const TLinePalette& a, const TLinePalette& b) {
    for (int i = 0; i < kPalletCount; ++i) {
        const TDrawPallet& x = a.at(i);
        const TDrawPallet& y = b.at(i);
        if (x.FThickness != y.FThickness || x.FDash != y.FDash || x.FIsSelected != y.FIsSelected ||
            x.FIgnoreInPrinting != y.FIgnoreInPrinting || x.FIsVisible != y.FIsVisible ||
            x.FIsBlackBackgroundMode != y.FIsBlackBackgroundMode ||
            x.FColor_BlackMode != y.FColor_BlackMode || x.FColor_WhiteMode != y.FColor_WhiteMode)
            return false;
    }
    // Even with every entry equal, the palettes still differ if the pen points at another entry.
    return a.selectedIndex() == b.selectedIndex();
}

// Types into a line edit as a user does.
void typeInto(QLineEdit* e, const QString& text) {
    e->setFocus();
    // Selecting all first makes the key clicks replace the old text instead of appending to it.
    // Each character then passes through the edit's change handling, as real typing would.
    e->selectAll();
    QTest::keyClicks(e, text);
}

// The dialog filled with a palette, shown without blocking.
struct Editor {
    TLinePalette palette;
    TfrmEditPallet dlg;
    // The list is loaded before `initPallet`, which then shows the palette's selected entry (entry
    // 0 for a default palette).
    Editor() {
        dlg.setPalletList(palette.entries());
        dlg.initPallet(palette.selectedIndex());
        dlg.show();
    }
    // Reads the dialog's own copy of the entries, not `palette`, at the entry now on display.
    const TDrawPallet& shown() { return dlg.workingList()[size_t(dlg.shownIndex())]; }
};

// Runs the editor modally; `act` runs inside it and closes it.
int runEditor(TfrmEditPallet& dlg, TLinePalette& palette, const std::function<void()>& act) {
    // A zero-delay single-shot runs only once the event loop spins, which is after `editPalette`
    // has entered its modal loop. `act` must close the dialog (a button, `close` or `reject`) or
    // the call below never returns.
    QTimer::singleShot(0, &dlg, act);
    return dlg.editPalette(palette);
}

} // namespace

TEST(PalletEditor, ChoosingALineTypeShowsItsValues) {
    Editor t;
    // There is one combo item per entry, numbered from 1, so item 39 reads "Line Type #40".
    ASSERT_EQ(t.dlg.cmbLineTypeNum->count(), kPalletCount);
    EXPECT_EQ(t.dlg.cmbLineTypeNum->itemText(0), "Line Type #1");
    EXPECT_EQ(t.dlg.cmbLineTypeNum->itemText(39), "Line Type #40");
    EXPECT_EQ(t.dlg.cmbLineTypeNum->currentIndex(), 0);

    t.dlg.cmbLineTypeNum->setCurrentIndex(8); // 0xFFA52A2A, 1.8, Dash
    // The text drops the FF alpha byte and shows only RGB. The three boxes split the same bytes:
    // A5, 2A, 2A.
    EXPECT_EQ(t.dlg.edColor->text(), "#A52A2A");
    EXPECT_EQ(t.dlg.nbPaletteR->value(), 0xA5);
    EXPECT_EQ(t.dlg.nbPaletteG->value(), 0x2A);
    EXPECT_EQ(t.dlg.nbPaletteB->value(), 0x2A);
    EXPECT_NEAR(t.dlg.nbThickness->value(), 1.8, 1e-6);
    EXPECT_TRUE(t.dlg.rbDash->isChecked());
    EXPECT_FALSE(t.dlg.chkIgnoreInPrinting->isChecked());
    EXPECT_EQ(t.dlg.colorPicker->color(), 0xFFA52A2Au);
    // Showing an entry changes none of it.
    EXPECT_EQ(t.dlg.workingList()[8].FColor_BlackMode, 0xFFA52A2Au);
}

TEST(PalletEditor, ColourTextSetsTheShownEntrysColourInEitherForm) {
    // The colour is accepted both with and without '#', and in lower as well as upper case.
    for (const char* typed : {"#1a2b3c", "1A2B3C"}) {
        SCOPED_TRACE(typed);
        Editor t;
        t.dlg.cmbLineTypeNum->setCurrentIndex(4);
        typeInto(t.dlg.edColor, QString::fromLatin1(typed));
        // The default palette is in dark mode, so typed text writes the black-mode colour, with
        // alpha FF added.
        EXPECT_EQ(t.shown().FColor_BlackMode, 0xFF1A2B3Cu);
        EXPECT_EQ(t.shown().FColor_WhiteMode, 0xFF9400D3u); // the other mode's stays
        EXPECT_EQ(t.dlg.colorPicker->color(), 0xFF1A2B3Cu);
        EXPECT_EQ(t.dlg.nbPaletteG->value(), 0x2B);
        // Valid text is not reformatted, so the lower-case form with '#' stays as typed.
        EXPECT_EQ(t.dlg.edColor->text(), QString::fromLatin1(typed)); // left as typed
    }
    Editor t;
    // A three-digit "#123" is not taken as a colour, so entry 0 keeps its default black-mode value
    // of 0xFF00FFFF.
    typeInto(t.dlg.edColor, QStringLiteral("#123"));
    EXPECT_EQ(t.shown().FColor_BlackMode, 0xFF00FFFFu);
}

TEST(PalletEditor, StyleControlsWriteTheShownEntry) {
    Editor t;
    t.dlg.cmbLineTypeNum->setCurrentIndex(2);
    t.dlg.rbDashDotDot->click();
    EXPECT_EQ(t.shown().FDash, TStrokeDash::DashDotDot);
    t.dlg.chkIgnoreInPrinting->click();
    EXPECT_TRUE(t.shown().FIgnoreInPrinting);
    t.dlg.nbThickness->setFocus();
    t.dlg.nbThickness->selectAll();
    // The number box evaluates the typed expression on Return: 1+1.5 gives 2.5.
    QTest::keyClicks(t.dlg.nbThickness, "1+1.5");
    QTest::keyClick(t.dlg.nbThickness, Qt::Key_Return);
    EXPECT_FLOAT_EQ(t.shown().FThickness, 2.5f);
    // The box keeps to 0.5 .. 5.
    t.dlg.nbThickness->setValue(9);
    EXPECT_FLOAT_EQ(t.shown().FThickness, 5.0f);
    // Other entries are untouched.
    EXPECT_EQ(t.dlg.workingList()[3].FDash, TStrokeDash::Dash);
}

TEST(PalletEditor, PickingInTheSquareSetsTheColourOfTheCurrentMode) {
    Editor t;
    // After switching to light mode, the list is loaded again and entry 0 is shown again, so the
    // dialog edits white-mode colours.
    t.palette.setBlackBackgroundMode(false);
    t.dlg.setPalletList(t.palette.entries());
    t.dlg.initPallet(0);
    TColorQuad* quad = t.dlg.colorPicker->quad();
    // The top right corner: full saturation and value of the hue.
    QTest::mouseClick(quad, Qt::LeftButton, {}, QPoint(quad->width() - 1, 0));
    const TAlphaColor picked = t.dlg.colorPicker->color();
    EXPECT_EQ(t.shown().FColor_WhiteMode, picked);
    // Only the current mode's colour changes; the black-mode default 0xFF00FFFF stays.
    EXPECT_EQ(t.shown().FColor_BlackMode, 0xFF00FFFFu);
    // The pick rewrites the edit box in the same form that `rgbColorText` produces.
    EXPECT_EQ(t.dlg.edColor->text(), rgbColorText(picked));
    // The bottom row is black whatever the hue.
    QTest::mouseClick(quad, Qt::LeftButton, {}, QPoint(quad->width() / 2, quad->height() - 1));
    EXPECT_EQ(t.shown().FColor_WhiteMode, 0xFF000000u);
}

TEST(PalletEditor, ChangingAnotherValueKeepsAnUnusualColourExactly) {
    TLinePalette palette;
    palette.entry(6).FColor_BlackMode = 0x80123457u; // translucent, no exact HSV
    TfrmEditPallet dlg;
    dlg.setPalletList(palette.entries());
    dlg.initPallet(6);
    // Changing only the dash must not push the colour through the picker's HSV. The stored value,
    // alpha 0x80 included, stays bit for bit.
    dlg.rbSolid->click();
    EXPECT_EQ(dlg.workingList()[6].FColor_BlackMode, 0x80123457u);
}

TEST(PalletEditor, CancelLeavesThePaletteExactlyAsBefore) {
    TLinePalette palette;
    palette.selectEntry(3);
    TLinePalette before = palette;
    TfrmEditPallet dlg;
    // Entry 3 is edited first, then entry 20; Cancel must discard the edits to both.
    const int result = runEditor(dlg, palette, [&dlg] {
        EXPECT_EQ(dlg.cmbLineTypeNum->currentIndex(), 3); // the selected entry
        dlg.rbDot->click();
        typeInto(dlg.edColor, QStringLiteral("#FF0000"));
        dlg.cmbLineTypeNum->setCurrentIndex(20);
        dlg.chkIgnoreInPrinting->click();
        QTest::mouseClick(dlg.btnCancel, Qt::LeftButton);
    });
    EXPECT_EQ(result, TfrmEditPallet::ResultCancel);
    EXPECT_TRUE(samePalette(palette, before));

    // Closing the window is a Cancel too.
    runEditor(dlg, palette, [&dlg] {
        dlg.rbDot->click();
        dlg.close();
    });
    EXPECT_TRUE(samePalette(palette, before));
}

TEST(PalletEditor, OkHandsTheEditedEntriesBackAndThePenFollows) {
    TLinePalette palette;
    palette.selectEntry(3);
    // Hiding entry 20 first lets the test check that OK leaves visibility as the palette had it.
    palette.toggleVisibility(20);
    TfrmEditPallet dlg;
    const int result = runEditor(dlg, palette, [&dlg] {
        // This edits entry 3, the selected one, because the dialog opens there; the later changes
        // go to entry 20.
        typeInto(dlg.edColor, QStringLiteral("#010203"));
        dlg.rbSolid->click();
        dlg.cmbLineTypeNum->setCurrentIndex(20);
        dlg.chkIgnoreInPrinting->click();
        QTest::mouseClick(dlg.btnOK, Qt::LeftButton);
    });
    EXPECT_EQ(result, TfrmEditPallet::ResultOK);
    EXPECT_EQ(palette.at(3).FColor_BlackMode, 0xFF010203u);
    EXPECT_EQ(palette.at(3).FDash, TStrokeDash::Solid);
    EXPECT_TRUE(palette.at(20).FIgnoreInPrinting);
    EXPECT_FALSE(palette.at(20).FIsVisible); // visibility is not the editor's
    EXPECT_EQ(palette.selectedIndex(), 3);
    // Because entry 3 is still the pen, the current colour and dash follow its edited values.
    EXPECT_EQ(palette.currentColor(), 0xFF010203u);
    EXPECT_EQ(palette.currentDash(), TStrokeDash::Solid);
}

TEST(PalletEditor, DefaultBringsBackTheBuiltInValues) {
    TLinePalette palette;
    palette.entry(0).FDash = TStrokeDash::Dot;
    palette.entry(0).FThickness = 4.0f;
    palette.entry(3).FDash = TStrokeDash::Solid;
    TfrmEditPallet dlg;
    const int result =
        runEditor(dlg, palette, [&dlg] { QTest::mouseClick(dlg.btnDefault, Qt::LeftButton); });
    // Default is its own result code, separate from OK.
    EXPECT_EQ(result, TfrmEditPallet::ResultDefault);
    EXPECT_FLOAT_EQ(palette.at(0).FThickness, 1.5f);
    EXPECT_EQ(palette.at(0).FDash, TStrokeDash::Dot); // a user's dash on entry 1 stays
    // Entry 3's dash, changed to Solid above, goes back to Dash.
    EXPECT_EQ(palette.at(3).FDash, TStrokeDash::Dash);
    EXPECT_FLOAT_EQ(palette.currentThickness(), 1.5f);
}

TEST(PalletEditor, TranslatedCaptionsAndItems) {
    TMultiLang table;
    // Each key is an object name, or the "LineTypeNumber" prefix that gets the item number
    // appended, as in "Linientyp #5".
    table.setTranslation("de", "frmEditPallet", "Linien bearbeiten");
    table.setTranslation("de", "LineTypeNumber", "Linientyp #");
    table.setTranslation("de", "rbDashDot", "Strich-Punkt");
    TLinePalette palette;
    TfrmEditPallet dlg;
    dlg.setTranslation(&table, "de");
    runEditor(dlg, palette, [&dlg] {
        EXPECT_EQ(dlg.windowTitle(), "Linien bearbeiten");
        EXPECT_EQ(dlg.cmbLineTypeNum->itemText(4), "Linientyp #5");
        EXPECT_EQ(dlg.rbDashDot->text(), "Strich-Punkt");
        // A caption with no translation in the table keeps its English text.
        EXPECT_EQ(dlg.chkIgnoreInPrinting->text(), "Ignore at printing");
        dlg.reject();
    });
}

TEST(ColorPicker, TheSquareWritesTheColourTextButTypingDoesNotChangeTheColour) {
    TfrmColorPicker dlg;
    dlg.setColor(0xFF336699u);
    dlg.show();
    EXPECT_EQ(dlg.colorText()->text(), "#336699");
    TColorQuad* quad = dlg.picker()->quad();
    const QPoint bottomLeft(0, quad->height() - 1); // black whatever the hue
    QTest::mouseClick(quad, Qt::LeftButton, {}, bottomLeft);
    EXPECT_EQ(dlg.color(), 0xFF000000u);
    EXPECT_EQ(dlg.colorText()->text(), "#000000");
    // Typing in the picker's text box does not set the colour; only the square and the bar do.
    typeInto(dlg.colorText(), QStringLiteral("#FFFFFF"));
    EXPECT_EQ(dlg.color(), 0xFF000000u);

    // The top right corner is the pure hue; moving the hue changes it.
    QTest::mouseClick(quad, Qt::LeftButton, {}, QPoint(quad->width() - 1, 0));
    const TAlphaColor before = dlg.color();
    EXPECT_EQ(before, QColor::fromHsv(210, 255, 255).rgba()); // the hue of #336699
    THueBar* bar = dlg.picker()->hueBar();
    // A click a third of the way down the bar selects a different hue, which changes the pure-hue
    // colour.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() / 3));
    EXPECT_NE(dlg.color(), before);
    EXPECT_EQ(dlg.colorText()->text(), rgbColorText(dlg.color()));
}

TEST(ColorPicker, OkGivesThePickedColourAndCancelNone) {
    TfrmColorPicker dlg;
    // This is queued before `pickColor` opens its modal loop. It picks near the black bottom row,
    // then presses OK, found by its object name.
    QTimer::singleShot(0, &dlg, [&dlg] {
        TColorQuad* quad = dlg.picker()->quad();
        QTest::mouseClick(quad, Qt::LeftButton, {}, QPoint(1, quad->height() - 1));
        QTest::mouseClick(dlg.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
    });
    // The starting colour is discarded; OK returns what was picked, and `reject` returns nullopt.
    EXPECT_EQ(dlg.pickColor(0xFF102030u), std::optional<TAlphaColor>(0xFF000000u));
    QTimer::singleShot(0, &dlg, [&dlg] { dlg.reject(); });
    EXPECT_EQ(dlg.pickColor(0xFF102030u), std::nullopt);
}
