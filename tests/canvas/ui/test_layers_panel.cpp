/*
 * Drives a layers panel through real mouse clicks and its actions over a session fixture, then
 * checks the document's layers, the session's active layer and undo count, the list rows and the
 * panel's signals. The Panel helper builds the session with extra layers, a view state the panel
 * writes its window-only modes into, and prompt callbacks that record each question and return an
 * answer the test sets beforehand, so no modal dialog ever opens. Clicks go to points computed
 * inside the list's viewport: the centre of a row's check box toggles visibility, a point to its
 * right activates the row. Each test builds its own Panel, so no state carries over between tests.
 */
#include "SessionFixture.h"
#include "base/MultiLang.h"
#include "base/WindowTranslation.h"
#include "canvas/ui/LayersPanel.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using fixtures::SessionFixture;

namespace {

// A panel over a session with layers 0, 1, 2; its questions are recorded and
// answered by the test.
struct Panel {
    SessionFixture f;
    TLayerViewState state;
    // Declared after the session and the view state it is built over, so members are destroyed in
    // reverse order and the panel goes before the objects it refers to.
    std::unique_ptr<TLayersPanel> panel;
    // Every prompt shown, in order: the delete confirmation's text alone, or caption, prompt and
    // current name joined by | for a rename.
    QStringList questions;
    // Returned by the delete confirmation; false refuses the deletion and leaves layer and shapes
    // in place.
    bool deleteAnswer = false;
    // Returned by the rename prompt; nullopt acts as a cancelled prompt and the layer keeps its
    // name.
    std::optional<QString> nameAnswer;

    // The fixture starts with one layer, so the default of three adds two, giving layer ids 0, 1
    // and 2 in that row order.
    explicit Panel(int layers = 3) {
        f.addLayers(layers - 1);
        panel = std::make_unique<TLayersPanel>(f.s(), state);
        TLayerPanelPrompts p;
        // Each callback records the question first, so a test can count how many times the panel
        // asked even when the answer refuses.
        p.confirmDelete = [this](QWidget*, const QString& t) {
            questions << t;
            return deleteAnswer;
        };
        p.askLayerName = [this](QWidget*, const QString& caption, const QString& prompt,
                                const QString& current) {
            questions << caption + "|" + prompt + "|" + current;
            return nameAnswer;
        };
        panel->setPrompts(p);
        panel->resize(240, 300);
        // Shown and waited for so the list is laid out; the click points below come from row and
        // check box rectangles.
        panel->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    }
    TLayerListBox* list() { return panel->list(); }
    // The list's current row stands in for the active layer in the assertions, which compare it
    // with the session's active layer.
    int rowOfActive() { return list()->currentRow(); }
    QStringList rowTexts() {
        QStringList t;
        for (int i = 0; i < list()->count(); ++i)
            t << list()->item(i)->text();
        return t;
    }
    void clickCheckBox(int row) {
        // Aims at the centre of the rectangle the list reports for the row's check box, so the
        // click toggles visibility instead of activating the row.
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                          list()->checkBoxRect(row).center());
    }
    // What a double click delivers: a press and release, then the double
    // click (QTest sends the last event only).
    void doubleClickRow(int row) {
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, textPoint(row));
        QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, textPoint(row));
    }
    // A point on the row's text, away from its check box.
    QPoint textPoint(int row) {
        const QRect r = list()->visualItemRect(list()->item(row));
        // Thirty pixels past the check box's right edge at the row's vertical centre; a check box
        // ending at x 20 gives a click at x 50.
        return QPoint(list()->checkBoxRect(row).right() + 30, r.center().y());
    }
};

} // namespace

// Names follow the layer ids: ids 0, 1, 2 show as Layer 1, 2, 3; all start visible and the first
// row is active.
TEST(LayersPanel, ListsTheLayersWithTheActiveRowSelected) {
    Panel t;
    EXPECT_EQ(t.rowTexts(), (QStringList{"Layer 1", "Layer 2", "Layer 3"}));
    EXPECT_EQ(t.rowOfActive(), 0);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(t.list()->item(row)->checkState(), Qt::Checked);
}

TEST(LayersPanel, ClickingARowCheckBoxHidesTheLayerAndKeepsTheActiveLayer) {
    Panel t;
    // The last argument selects the line, so the test can check that hiding a layer leaves the
    // selection alone.
    t.f.addLine({0, 0}, {10, 0}, 0, true);
    QSignalSpy repaint(t.panel.get(), &TLayersPanel::canvasRepaintRequested);
    QSignalSpy active(t.panel.get(), &TLayersPanel::activeLayerChanged);
    const int steps = t.f.s().undoCount();

    // Row 2 holds layer 2, not the active one; a click on its check box must neither activate it
    // nor emit activeLayerChanged.
    t.clickCheckBox(2);
    EXPECT_FALSE(t.f.doc().GetlayerVisible(2));
    EXPECT_EQ(t.list()->item(2)->checkState(), Qt::Unchecked);
    EXPECT_EQ(t.f.s().activeLayer(), 0);
    EXPECT_EQ(t.rowOfActive(), 0);
    EXPECT_EQ(active.count(), 0);
    EXPECT_GE(repaint.count(), 1);
    // Visibility is a document change: each check box click adds exactly one undo step.
    EXPECT_EQ(t.f.s().undoCount(), steps + 1);
    EXPECT_EQ(t.f.s().selectedShapes().size(), 1u); // the selection stays

    t.clickCheckBox(2);
    EXPECT_TRUE(t.f.doc().GetlayerVisible(2));
    EXPECT_EQ(t.f.s().activeLayer(), 0);
}

TEST(LayersPanel, AddButtonAddsALayerBelowTheActiveOne) {
    Panel t;
    QTest::mouseClick(t.list()->viewport(), Qt::LeftButton, {}, t.textPoint(1));
    ASSERT_EQ(t.f.s().activeLayer(), 1);

    QTest::mouseClick(t.panel->btnAddLayer, Qt::LeftButton);
    // The new layer takes the next free id, 3, and is inserted right after the active layer's
    // position, so the order becomes 0, 1, 3, 2; its name follows its id, Layer 4, not its row.
    EXPECT_EQ(t.f.doc().Layers(), (std::vector<int>{0, 1, 3, 2}));
    EXPECT_EQ(t.rowTexts(), (QStringList{"Layer 1", "Layer 2", "Layer 4", "Layer 3"}));
    EXPECT_EQ(t.f.s().activeLayer(), 1);
    EXPECT_EQ(t.rowOfActive(), 1);
    EXPECT_EQ(t.list()->item(2)->checkState(), Qt::Checked);
}

TEST(LayersPanel, ClickingARowActivatesItsLayerAndClearsTheSelection) {
    Panel t;
    t.f.addLine({0, 0}, {10, 0}, 0, true);
    QSignalSpy active(t.panel.get(), &TLayersPanel::activeLayerChanged);
    QSignalSpy deselected(t.panel.get(), &TLayersPanel::shapesDeselected);

    // Activating another layer emits its id once and clears the selection, announced by one
    // shapesDeselected signal.
    QTest::mouseClick(t.list()->viewport(), Qt::LeftButton, {}, t.textPoint(2));
    EXPECT_EQ(t.f.s().activeLayer(), 2);
    ASSERT_EQ(active.count(), 1);
    EXPECT_EQ(active.at(0).at(0).toInt(), 2);
    EXPECT_EQ(deselected.count(), 1);
    EXPECT_TRUE(t.f.s().selectedShapes().empty());
    // The row below the last one is gone: move down and merge are disabled.
    EXPECT_FALSE(t.panel->actLayer_MoveDown->isEnabled());
    EXPECT_FALSE(t.panel->actLayer_MergeIntoBelow->isEnabled());
    EXPECT_TRUE(t.panel->actLayer_MoveUp->isEnabled());

    // A right click on a row leaves the active layer alone.
    QTest::mouseClick(t.list()->viewport(), Qt::RightButton, {}, t.textPoint(0));
    EXPECT_EQ(t.f.s().activeLayer(), 2);
}

TEST(LayersPanel, DeletingALayerWithShapesAsksFirst) {
    Panel t;
    // The line sits on layer 1, so deleting layer 1 has shapes to lose and must ask.
    t.f.addLine({0, 0}, {10, 0}, 1);
    QTest::mouseClick(t.list()->viewport(), Qt::LeftButton, {}, t.textPoint(1));

    t.deleteAnswer = false;
    QTest::mouseClick(t.panel->btnDeleteLayer, Qt::LeftButton);
    // The refused question leaves all three layers and the line untouched.
    ASSERT_EQ(t.questions.size(), 1);
    EXPECT_TRUE(t.questions[0].startsWith("Deleting this layer will also delete all the shapes"));
    EXPECT_EQ(t.f.doc().Layers().size(), 3u);
    EXPECT_EQ(t.f.doc().count(), 1);

    t.deleteAnswer = true;
    QTest::mouseClick(t.panel->btnDeleteLayer, Qt::LeftButton);
    // Layer 1 and its line are gone; ids are not renumbered, so 0 and 2 remain.
    EXPECT_EQ(t.f.doc().Layers(), (std::vector<int>{0, 2}));
    EXPECT_EQ(t.f.doc().count(), 0);
    EXPECT_EQ(t.f.s().activeLayer(), 2); // the row that moved into its place
    EXPECT_EQ(t.rowOfActive(), 1);

    // An empty layer goes without a question; the last one cannot go.
    QTest::mouseClick(t.panel->btnDeleteLayer, Qt::LeftButton);
    // The question count stays at two: layer 2 held nothing, so it went without asking and layer 0
    // is left alone, with both delete commands disabled.
    EXPECT_EQ(t.questions.size(), 2);
    EXPECT_EQ(t.f.doc().Layers(), std::vector<int>{0});
    EXPECT_FALSE(t.panel->btnDeleteLayer->isEnabled());
    EXPECT_FALSE(t.panel->actLayer_DeleteLayer->isEnabled());
}

TEST(LayersPanel, RenamingOffersTheCurrentNameAndKeepsItWhenCancelled) {
    Panel t;
    t.nameAnswer = std::nullopt;
    t.panel->actLayer_ChangeName->trigger();
    ASSERT_EQ(t.questions.size(), 1);
    // The rename prompt receives caption, prompt and the current name, Layer 1 for the first row.
    EXPECT_EQ(t.questions[0], "Change Layer Name|New layer name:|Layer 1");
    EXPECT_EQ(t.f.doc().GetLayerName(0), "Layer 1");

    t.nameAnswer = QStringLiteral("Lining");
    t.panel->actLayer_ChangeName->trigger();
    EXPECT_EQ(t.f.doc().GetLayerName(0), "Lining");
    EXPECT_EQ(t.list()->item(0)->text(), "Lining");
}

TEST(LayersPanel, AnIndependentLayerIsMarkedInRed) {
    Panel t;
    QTest::mouseClick(t.list()->viewport(), Qt::LeftButton, {}, t.textPoint(1));
    QSignalSpy modes(t.panel.get(), &TLayersPanel::layerModesChanged);
    t.panel->actLayer_ToggleIndependentLayer->trigger();
    // Independent mode wraps the name in double asterisks and paints the row pure red; the second
    // toggle restores the plain name.
    EXPECT_EQ(t.list()->item(1)->text(), "** Layer 2 **");
    EXPECT_EQ(t.list()->item(1)->foreground().color(), QColor(255, 0, 0));
    // The panel announces the mode change once through layerModesChanged.
    EXPECT_EQ(modes.count(), 1);
    t.panel->actLayer_ToggleIndependentLayer->trigger();
    EXPECT_EQ(t.list()->item(1)->text(), "Layer 2");
}

TEST(LayersPanel, DoubleClickingARowShowsOnlyItsLayerWhenOthersWereHidden) {
    Panel t;
    // With every layer visible, a double click changes nothing.
    t.doubleClickRow(1);
    for (int id : {0, 1, 2})
        EXPECT_TRUE(t.f.doc().GetlayerVisible(id)); // all were visible: no change

    // Hiding layer 0 first makes the double click on row 2 isolate it: only layer 2 stays visible,
    // and layer 1 is hidden too, with the check boxes following.
    t.clickCheckBox(0);
    t.doubleClickRow(2);
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(t.f.doc().GetlayerVisible(row), row == 2);
        EXPECT_EQ(t.list()->item(row)->checkState() == Qt::Checked, row == 2);
    }
}

TEST(LayersPanel, HideOthersAndShowAllFollowTheActiveLayer) {
    Panel t;
    QTest::mouseClick(t.list()->viewport(), Qt::LeftButton, {}, t.textPoint(1));
    // Hide others keys off the active layer, layer 1 after the click on row 1; show all leaves the
    // active layer where it was.
    t.panel->actLayer_HideOtherLayers->trigger();
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(t.list()->item(row)->checkState() == Qt::Checked, row == 1);
    t.panel->actLayer_ShowAllLayers->trigger();
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(t.list()->item(row)->checkState(), Qt::Checked);
    EXPECT_EQ(t.f.s().activeLayer(), 1);
}

TEST(LayersPanel, MoveModeMovesTheSelectionToTheNextChosenLayer) {
    Panel t;
    TPM_Path* a = t.f.addLine({0, 0}, {10, 0}, 0, true);
    // Move mode turns the next row click into moving the selection to that row's layer; afterwards
    // the flag is cleared and the target becomes active.
    t.panel->actLayer_MoveToAnotherLayer->trigger();
    EXPECT_TRUE(t.state.FIsLayerMoveMode);
    QTest::mouseClick(t.list()->viewport(), Qt::LeftButton, {}, t.textPoint(2));
    EXPECT_EQ(a->FLayerID, 2);
    EXPECT_FALSE(t.state.FIsLayerMoveMode);
    EXPECT_EQ(t.f.s().activeLayer(), 2);

    // Esc ends the mode without moving anything.
    a->FSelected = true;
    t.panel->actLayer_MoveToAnotherLayer->trigger();
    t.panel->cancelMoveMode();
    QTest::mouseClick(t.list()->viewport(), Qt::LeftButton, {}, t.textPoint(0));
    EXPECT_EQ(a->FLayerID, 2);
}

TEST(LayersPanel, SelectionCommandsNeedSelectedShapesAndALayerBelow) {
    Panel t;
    EXPECT_FALSE(t.panel->actLayer_MoveSelectedShapesToTheLayerBelow->isEnabled());
    TPM_Path* a = t.f.addLine({0, 0}, {10, 0}, 0, true);
    // Recomputes the commands' enabled states after the selected line was added, before checking
    // them.
    t.panel->updateLayerCommandStates();
    ASSERT_TRUE(t.panel->actLayer_MoveSelectedShapesToTheLayerBelow->isEnabled());
    ASSERT_TRUE(t.panel->actLayer_DuplicateSelectedShapesOnBelowLayer->isEnabled());

    t.panel->actLayer_MoveSelectedShapesToTheLayerBelow->trigger();
    // The line moves from layer 0 to layer 1, the next row down, and the list's current row
    // follows it to row 1.
    EXPECT_EQ(a->FLayerID, 1);
    EXPECT_EQ(t.rowOfActive(), 1);
}

TEST(LayersPanel, ActivatingTheLayerOfTheShapeUnderTheCursor) {
    Panel t;
    TPM_Path* onActive = t.f.addLine({0, 0}, {10, 0}, 0);
    TPM_Path* other = t.f.addLine({0, 0}, {10, 0}, 2);
    QSignalSpy asked(t.panel.get(), &TLayersPanel::activateLayerUnderCursorRequested);
    // The action only emits a request; the shapes found are handed back through
    // activateLayerOfHits.
    t.panel->actLayer_ActivateLayerOfSelectedShape->trigger();
    EXPECT_EQ(asked.count(), 1);

    // Hits on the active layer alone leave layer 0 active; with a hit on layer 2 among them, layer
    // 2 becomes active and the list follows.
    t.panel->activateLayerOfHits({onActive});
    EXPECT_EQ(t.f.s().activeLayer(), 0);
    t.panel->activateLayerOfHits({onActive, other});
    EXPECT_EQ(t.f.s().activeLayer(), 2);
    EXPECT_EQ(t.rowOfActive(), 2);
}

TEST(LayersPanel, HighlightAndIgnoreModesAreWindowStateOnly) {
    Panel t;
    const int steps = t.f.s().undoCount();
    // The action and the check box both toggle state.FNoLayerHighlight; the unchanged undo count
    // at the end shows none of these modes touch the document.
    t.panel->actLayer_HighlightShapesOnCurrentLayer->trigger();
    EXPECT_TRUE(t.panel->chkHighlightActiveLayer->isChecked());
    EXPECT_TRUE(t.state.FNoLayerHighlight);
    QTest::mouseClick(t.panel->chkHighlightActiveLayer, Qt::LeftButton);
    EXPECT_FALSE(t.state.FNoLayerHighlight);
    t.panel->actLayer_IgnoreLayer->trigger();
    EXPECT_TRUE(t.state.FIgnoreLayer);
    t.panel->actLayer_IgnoreLayer->trigger();
    EXPECT_FALSE(t.state.FIgnoreLayer);
    EXPECT_EQ(t.f.s().undoCount(), steps);
}

TEST(LayersPanel, UndoneLayersLeaveTheListOnAnExistingLayer) {
    Panel t;
    // Activates row 2, adds layer 3 after it, then activates the new layer, which sits at row 3.
    QTest::mouseClick(t.list()->viewport(), Qt::LeftButton, {}, t.textPoint(2));
    QTest::mouseClick(t.panel->btnAddLayer, Qt::LeftButton);
    QTest::mouseClick(t.list()->viewport(), Qt::LeftButton, {}, t.textPoint(3));
    ASSERT_EQ(t.f.s().activeLayer(), 3);
    QSignalSpy active(t.panel.get(), &TLayersPanel::activeLayerChanged);
    // Undo removes layer 3 under the panel; rebuilding the list must move the active layer to one
    // that exists, here layer 0, and announce it once.
    t.f.s().undo();
    t.panel->rebuildLayerList();
    EXPECT_EQ(t.list()->count(), 3);
    EXPECT_EQ(t.f.s().activeLayer(), 0);
    EXPECT_EQ(t.rowOfActive(), 0);
    EXPECT_EQ(active.count(), 1);
}

TEST(LayersPanel, MenusHoldTheCommandsInTheirOrder) {
    Panel t;
    QStringList names;
    // Separators become | so order and grouping compare as one string.
    for (QAction* a : t.panel->contextMenu()->actions())
        names << (a->isSeparator() ? QStringLiteral("|") : a->objectName());
    EXPECT_EQ(names.join(' '),
              "actLayer_AddNewLayer actLayer_DeleteLayer | actLayer_ChangeName actLayer_MoveUp "
              "actLayer_MoveDown actLayer_ToggleIndependentLayer | actLayer_HideOtherLayers "
              "actLayer_ShowAllLayers actLayer_IgnoreLayer actLayer_HighlightShapesOnCurrentLayer "
              "| actLayer_MergeIntoBelow actLayer_FlattenAllLayers | "
              "actLayer_MoveSelectedShapesToTheLayerBelow "
              "actLayer_DuplicateSelectedShapesOnBelowLayer actLayer_MoveToAnotherLayer");
    // The canvas menu's commands begin with activating the layer of the shape under the cursor.
    EXPECT_EQ(t.panel->canvasLayerMenuActions().first()->objectName(),
              "actLayer_ActivateLayerOfSelectedShape");
    // No two commands share a key.
    QList<QKeySequence> keys;
    // Null entries and commands without a key are skipped; each remaining shortcut must be new to
    // the list, and a clash names the command.
    for (QAction* a : t.panel->layerMenuActions()) {
        if (!a || a->shortcut().isEmpty())
            continue;
        EXPECT_FALSE(keys.contains(a->shortcut())) << a->objectName().toStdString();
        keys << a->shortcut();
    }
}

TEST(LayersPanel, CaptionsAndHintsComeFromTheTranslationTable) {
    Panel t;
    TMultiLang table;
    ASSERT_TRUE(table.hasKey("actLayer_AddNewLayer"));
    // Only two German texts are set; every other key falls back.
    table.setTranslation("de", "actLayer_AddNewLayer", "Neue Ebene");
    table.setTranslation("de", "chkHighlightActiveLayer", "Keine Hervorhebung");
    translateObjectTree(t.panel.get(), table, "de", umMM);
    EXPECT_EQ(t.panel->actLayer_AddNewLayer->text(), "Neue Ebene");
    // Translating the tree sets the add command's text and the add button's tooltip from the same
    // key, while the button's + caption is left as it is.
    EXPECT_EQ(t.panel->btnAddLayer->toolTip(), "Neue Ebene");
    EXPECT_EQ(t.panel->btnAddLayer->text(), "+");
    EXPECT_EQ(t.panel->chkHighlightActiveLayer->text(), "Keine Hervorhebung");
    // Keys without a German text fall back to English.
    EXPECT_EQ(t.panel->actLayer_FlattenAllLayers->text(), "Flatten all layers");

    // Prompt texts are looked up through the table handed to setTranslation; the line on layer 0
    // makes deleteLayer ask, so the German question reaches the recorder.
    table.setTranslation("de", "confirmDeleteLayer", "Wirklich löschen?");
    t.panel->setTranslation(&table, "de");
    t.f.addLine({0, 0}, {1, 0}, 0);
    t.panel->deleteLayer();
    ASSERT_EQ(t.questions.size(), 1);
    EXPECT_EQ(t.questions[0], "Wirklich löschen?");
}
