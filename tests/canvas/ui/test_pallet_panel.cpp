/*
 * Tests the palette panel of swatches over a TLinePalette through mouse clicks with and without
 * Ctrl, right clicks, double clicks and its edit button. Each test checks signals with QSignalSpy,
 * the palette's state and pixels grabbed from the swatches. The `Panel` fixture builds the panel
 * over its own palette, counts menu pop-ups instead of opening a menu, and waits until the window
 * is exposed so grabs paint. The last test connects the panel's signals to session commands and
 * checks their effect on shapes and on the undo count.
 */
#include "SessionFixture.h"
#include "base/MultiLang.h"
#include "base/WindowTranslation.h"
#include "canvas/ui/PalettePanel.h"
#include "commands/PaletteCommands.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct Panel {
    TLinePalette palette;
    // `palette` is declared first, so it is built before the panel and outlives it. Clicks on the
    // panel change `palette` directly.
    std::unique_ptr<TPalletPanel> panel;
    int popups = 0;

    Panel() {
        panel = std::make_unique<TPalletPanel>(palette);
        // The hook only counts, so a right click never runs a real menu that would block the test.
        panel->popupMenu = [this](QMenu*, QPoint) { ++popups; };
        panel->resize(200, 400);
        panel->show();
        // Until the window is exposed, `grab()` cannot be relied on to paint real pixels.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    }
    TPalletSwatch* box(int i) { return panel->swatch(i); }
    QImage image(int i) { return box(i)->grab().toImage(); }
};

} // namespace

TEST(PalletPanel, ClickingAnEntrySelectsItAsThePen) {
    Panel t;
    QSignalSpy selected(t.panel.get(), &TPalletPanel::entrySelected);
    QTest::mouseClick(t.box(5), Qt::LeftButton);
    ASSERT_EQ(selected.count(), 1);
    // The signal's first argument is the entry index.
    EXPECT_EQ(selected.at(0).at(0).toInt(), 5);
    EXPECT_EQ(t.palette.selectedIndex(), 5);
    // The selected flag moves from entry 0, the default pen, to entry 5.
    EXPECT_TRUE(t.palette.at(5).FIsSelected);
    EXPECT_FALSE(t.palette.at(0).FIsSelected);
    EXPECT_EQ(t.palette.currentColor(), t.palette.at(5).color());
}

TEST(PalletPanel, TheSelectedEntryIsFramedInRed) {
    Panel t;
    QTest::mouseClick(t.box(12), Qt::LeftButton);
    const QImage selected = t.image(12);
    const QImage other = t.image(13);
    // Row 1, at the middle column, lies on the swatch's frame.
    const int x = selected.width() / 2;
    EXPECT_EQ(selected.pixelColor(x, 1), QColor(255, 0, 0));
    EXPECT_EQ(other.pixelColor(x, 1), QColor(0, 0, 0)); // dark mode background
}

TEST(PalletPanel, CtrlClickHidesTheLineTypeAndCrossesTheSwatch) {
    Panel t;
    QSignalSpy visibility(t.panel.get(), &TPalletPanel::entryVisibilityChanged);
    QSignalSpy selected(t.panel.get(), &TPalletPanel::entrySelected);
    const int w = t.box(20)->width(), h = t.box(20)->height();
    // A point on a diagonal, away from the line across the middle.
    const QPoint onDiagonal(w / 8, h / 8);
    // Before hiding, this diagonal pixel shows the black background; after hiding, the cross turns
    // it white.
    EXPECT_EQ(t.image(20).pixelColor(onDiagonal), QColor(0, 0, 0));

    QTest::mouseClick(t.box(20), Qt::LeftButton, Qt::ControlModifier);
    ASSERT_EQ(visibility.count(), 1);
    EXPECT_EQ(visibility.at(0).at(0).toInt(), 20);
    EXPECT_FALSE(visibility.at(0).at(1).toBool());
    EXPECT_FALSE(t.palette.at(20).FIsVisible);
    // Ctrl-click only toggles visibility; it neither emits a selection nor moves the pen from
    // entry 0.
    EXPECT_EQ(selected.count(), 0);
    EXPECT_EQ(t.palette.selectedIndex(), 0);
    EXPECT_EQ(t.image(20).pixelColor(onDiagonal), QColor(255, 255, 255));

    QTest::mouseClick(t.box(20), Qt::LeftButton, Qt::ControlModifier);
    // A second Ctrl-click shows the entry again and emits true.
    EXPECT_TRUE(visibility.at(1).at(1).toBool());
    EXPECT_TRUE(t.palette.at(20).FIsVisible);
}

TEST(PalletPanel, RightClickOpensTheMenuForThatEntryWithoutChangingThePen) {
    Panel t;
    QSignalSpy selectAll(t.panel.get(), &TPalletPanel::selectAllOfEntryRequested);
    QSignalSpy unselect(t.panel.get(), &TPalletPanel::unselectEntryRequested);
    QSignalSpy others(t.panel.get(), &TPalletPanel::unselectOthersRequested);
    QSignalSpy visibility(t.panel.get(), &TPalletPanel::entryVisibilityChanged);
    QTest::mouseClick(t.box(7), Qt::RightButton);
    EXPECT_EQ(t.popups, 1);
    // The right-clicked entry is kept as the context index, and the menu actions use it while the
    // pen stays on 0.
    EXPECT_EQ(t.palette.contextIndex(), 7);
    EXPECT_EQ(t.palette.selectedIndex(), 0);

    // Each action acts on context entry 7. Show/hide also flips the palette's visibility itself
    // before emitting.
    t.panel->actLinePaletteSelectAll->trigger();
    t.panel->actLinePaletteUnselectLineType->trigger();
    t.panel->actLinePaletteUnselectOthers->trigger();
    t.panel->actLinePaletteShowHide->trigger();
    EXPECT_EQ(selectAll.at(0).at(0).toInt(), 7);
    EXPECT_EQ(unselect.at(0).at(0).toInt(), 7);
    EXPECT_EQ(others.at(0).at(0).toInt(), 7);
    EXPECT_FALSE(t.palette.at(7).FIsVisible);
    EXPECT_EQ(visibility.at(0).at(0).toInt(), 7);

    QStringList names;
    for (QAction* a : t.panel->contextMenu()->actions())
        names << a->objectName();
    // The menu's order is fixed: show/hide first, then the three selection actions.
    EXPECT_EQ(names,
              (QStringList{"actLinePaletteShowHide", "actLinePaletteSelectAll",
                           "actLinePaletteUnselectLineType", "actLinePaletteUnselectOthers"}));
}

TEST(PalletPanel, DoubleClickAsksForTheBannerAndEditButtonForTheEditor) {
    Panel t;
    QSignalSpy dbl(t.panel.get(), &TPalletPanel::entryDoubleClicked);
    QSignalSpy edit(t.panel.get(), &TPalletPanel::editPaletteRequested);
    QTest::mouseDClick(t.box(3), Qt::LeftButton);
    ASSERT_EQ(dbl.count(), 1);
    EXPECT_EQ(dbl.at(0).at(0).toInt(), 3);
    QTest::mouseClick(t.panel->btnEditPalette, Qt::LeftButton);
    EXPECT_EQ(edit.count(), 1);
}

TEST(PalletPanel, SwatchesSitInTheirColumnsWithTheirHintsAndDigitLabels) {
    Panel t;
    QWidget* left = t.panel->findChild<QWidget*>("pnlPalletLeft");
    QWidget* right = t.panel->findChild<QWidget*>("pnlPalletRight");
    ASSERT_TRUE(left && right);
    for (int i = 0; i < kPalletCount; ++i) {
        SCOPED_TRACE(i);
        TPalletSwatch* s = t.panel->findChild<TPalletSwatch*>(
            QStringLiteral("pbPallet%1").arg(i, 2, 10, QLatin1Char('0')));
        ASSERT_EQ(s, t.box(i));
        const int number = i + 1;
        // Numbers 1–5 and 11–25 sit on the left, and 6–10 and 26–40 on the right. For example,
        // number 6 goes on the right.
        const bool leftColumn = number <= 5 || (number >= 11 && number <= 25);
        EXPECT_EQ(s->parentWidget(), leftColumn ? left : right);
        // Only the first 36 hints are a bare number; the last four also carry a name.
        if (i < 36) {
            EXPECT_EQ(s->toolTip(), QStringLiteral("#%1").arg(number, 2, 10, QLatin1Char('0')));
        }
    }
    EXPECT_EQ(t.box(36)->toolTip(), "#37 Stitching Hole");
    EXPECT_EQ(t.box(39)->toolTip(), "#40 Offset Preview");
    // Entries run down each column in order.
    EXPECT_LT(t.box(4)->y(), t.box(10)->y());
    // Index 9 (number 10) and index 25 (number 26) are both on the right, with number 10 above.
    EXPECT_LT(t.box(9)->y(), t.box(25)->y());
    // A label shows the last digit of the entry's number, padded, so number 10 shows "  0".
    EXPECT_EQ(t.panel->findChild<QLabel*>("lblPallet00")->text(), "  1");
    EXPECT_EQ(t.panel->findChild<QLabel*>("lblPallet09")->text(), "  0");

    TMultiLang table;
    table.setTranslation("de", "LinePaletteHintBoundary", "#38 Begrenzung");
    table.setTranslation("de", "btnEditPalette", "Palette bearbeiten");
    // Keys missing from the table keep their English text, as the show/hide action shows.
    translateObjectTree(t.panel.get(), table, "de", umMM);
    EXPECT_EQ(t.box(37)->toolTip(), "#38 Begrenzung");
    EXPECT_EQ(t.panel->btnEditPalette->text(), "Palette bearbeiten");
    EXPECT_EQ(t.panel->actLinePaletteShowHide->text(), "Show/hide this line type");
}

TEST(PalletPanel, LightModeSwatchesPaintOnWhite) {
    Panel t;
    t.palette.setBlackBackgroundMode(false);
    // The panel is repainted after the mode switch so the swatch grabs reflect light mode.
    t.panel->repaintPalette();
    const QImage img = t.image(30);
    EXPECT_EQ(img.pixelColor(img.width() / 2, 1), QColor(255, 255, 255));
    // The line across the middle in the entry's light-mode colour.
    EXPECT_EQ(img.pixelColor(img.width() / 2, img.height() / 2).rgba(),
              QColor::fromRgba(t.palette.at(30).FColor_WhiteMode).rgba());
}

// The panel wired to a session the way the main window wires it: a click
// restyles the selection (one undo step) and becomes the pen; hiding a line
// type unselects its shapes, and showing it again selects nothing.
TEST(PalletPanel, WiredToASessionClicksRestyleAndHideShapes) {
    Panel t;
    fixtures::SessionFixture f;
    TPM_Path* a = f.addLine({0, 0}, {10, 0}, 0, true);
    TPM_Path* b = f.addLine({0, 2}, {10, 2}, 0, true);
    // This selection handler does what the main window does: it restyles the selected shapes, then
    // makes the entry the pen.
    QObject::connect(t.panel.get(), &TPalletPanel::entrySelected, [&](int index) {
        restyleSelectionWithEntry(f.s(), t.palette, index);
        applyCurrentPen(f.s(), t.palette);
    });
    QObject::connect(t.panel.get(), &TPalletPanel::entryVisibilityChanged,
                     [&](int index, bool visible) {
                         if (!visible)
                             unselectShapesOfEntry(f.doc(), index);
                     });
    // The baseline lets the test count only the steps the clicks add.
    const int steps = f.s().undoCount();
    QTest::mouseClick(t.box(11), Qt::LeftButton);
    EXPECT_EQ(a->FPalletIndex, 11);
    EXPECT_EQ(b->FColor, t.palette.at(11).color());
    // Restyling both lines counts as a single undo step.
    EXPECT_EQ(f.s().undoCount(), steps + 1);
    // `applyCurrentPen` stores the new pen index in the session's load context.
    EXPECT_EQ(f.s().loadContext().currentPalletIndex, 11);

    // `a` is marked selected so the test can see hiding the entry unselect it.
    a->FSelected = true;
    QTest::mouseClick(t.box(11), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_FALSE(a->FSelected);
    QTest::mouseClick(t.box(11), Qt::LeftButton, Qt::ControlModifier);
    // Showing the entry again selects nothing, so `a` stays unselected.
    EXPECT_FALSE(a->FSelected);
    EXPECT_TRUE(t.palette.at(11).FIsVisible);
    // Hiding and showing add no undo steps.
    EXPECT_EQ(f.s().undoCount(), steps + 1);
}
