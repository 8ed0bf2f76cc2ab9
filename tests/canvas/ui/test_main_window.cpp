// The main window's commands, menus, keys and language, driven through its
// actions as a user would.

#include "MainWindowFixture.h"

#include "app/ui/OptionsDialog.h"
#include "canvas/ui/CanvasWidget.h"
#include "canvas/ui/LaunchHud.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTimer>

using namespace fixtures;

namespace {

// Window title with no project file; a named project shows as its file name, a dash, then this
// text.
const QString kCaption = QStringLiteral("Pelmora ver3.0.0");
// Asked before New or Close discards unsaved changes; the tests compare the recorded questions
// with it.
const QString kSaveQuestion =
    QStringLiteral("Do you want to save the changes to the current project?");

// The action shortcuts, with Ctrl+Alt+H going to alignment and
// Ctrl+Alt+D to deleting a layer (one key cannot run two commands).
struct Shortcut {
    const char* action;
    // Key text in the form QKeySequence parses; an empty string means the action must have no
    // shortcut at all.
    const char* keys;
};
// Each listed action's shortcut must equal its entry exactly; the duplicate check in the same test
// runs over every command, listed here or not.
const Shortcut kShortcuts[] = {
    {"actSelectAll", "Ctrl+A"},
    {"actDeselectAll", "Ctrl+D"},
    {"actCopyToClipboard", "Ctrl+C"},
    {"actCutToClipboard", "Ctrl+X"},
    {"actPasteFromClipboard", "Ctrl+V"},
    {"actUndo", "Ctrl+Z"},
    {"actRedo", "Ctrl+Shift+Z"},
    {"actNewProject", "Ctrl+N"},
    {"actLoadProject", "Ctrl+O"},
    {"actSaveProject", "Ctrl+S"},
    {"actSaveProjectAs", "Ctrl+Shift+S"},
    {"actPrint", "Ctrl+P"},
    {"actResetView", "Ctrl+R"},
    {"actBackToSelectMode", "Ctrl+B"},
    {"actCreateGroup", "Ctrl+G"},
    {"actUngroup", "Ctrl+U"},
    {"actLineSymmetry", "Ctrl+L"},
    {"actFlipHorizontally", "Ctrl+I"},
    {"actFlipVertically", "Ctrl+J"},
    {"actReversePath", "Ctrl+F"},
    {"actChangeStitchingHoleShape", "Ctrl+H"},
    {"actDeleteStitchingHolesOnSelectedPaths", "Ctrl+Del"},
    {"actMoveOrCopyWithSetDistance", "Ctrl+Shift+C"},
    {"actMirrorMandalaItem", "Ctrl+Y"},
    {"actAlignLeft", "Ctrl+Alt+L"},
    {"actAlignRight", "Ctrl+Alt+R"},
    {"actAlignTop", "Ctrl+Alt+T"},
    {"actAlignBottom", "Ctrl+Alt+B"},
    {"actAlignMiddleH", "Ctrl+Alt+H"},
    {"actAlignMiddleV", "Ctrl+Alt+V"},
    {"actLayer_ChangeName", "Ctrl+Alt+C"},
    {"actLayer_HideOtherLayers", ""},
    {"actLayer_ShowAllLayers", "Ctrl+Alt+A"},
    {"actLayer_AddNewLayer", "Ctrl+Alt+N"},
    {"actLayer_MoveUp", "Ctrl+Alt+U"},
    {"actLayer_MoveDown", "Ctrl+Alt+J"},
    {"actLayer_MergeIntoBelow", "Ctrl+Alt+M"},
    {"actLayer_FlattenAllLayers", "Ctrl+Alt+F"},
    {"actLayer_DeleteLayer", "Ctrl+Alt+D"},
    {"actLayer_DuplicateSelectedShapesOnBelowLayer", ""},
    {"actLayer_MoveSelectedShapesToTheLayerBelow", "Ctrl+Alt+Y"},
    {"actLayer_IgnoreLayer", "Ctrl+Alt+I"},
    {"actLayer_MoveToAnotherLayer", "Ctrl+Alt+Q"},
    {"actLayer_HighlightShapesOnCurrentLayer", "Ctrl+Alt+E"},
    {"actShowHideDimensionLines", "F5"},
    {"actShowHideStitchingSimulator", "F6"},
    {"actShowHidePrintAreas", "F7"},
    {"actSeparateTemplateIntoShapes", "F8"},
    {"actConvertToPath", "F9"},
    {"actConvertACopyToPath", "F10"},
    {"actClose", "Alt+F4"},
};

// Every command the program names, and the tool buttons.
const char* const kCommands[] = {
    "actAddBackdrop", "actAlignBottom", "actAlignLeft", "actAlignMiddleH", "actAlignMiddleV",
    "actAlignRight", "actAlignTop", "actAlignment", "actBackToSelectMode",
    "actBezierCp_makeOpponentFlat", "actBezierCp_makeOpponentSameLength",
    "actBezierCp_makeOpponentSymmetric", "actBoxStitch", "actChangeStitchingHoleShape",
    "actChangeThreadColor", "actClearAll", "actClose", "actConvertACopyToPath",
    "actConvertArcToBezier", "actConvertToPath", "actCopyToClipboard",
    "actCountNumOfStitchingHolesOnSelectedPaths", "actCreateGroup", "actCutToClipboard",
    "actDeleteDuplicates", "actDeleteSelectedShapes", "actDeleteStitchingHolesOnSelectedPaths",
    "actDeselectAll", "actDesignHelper_GoldenRatio", "actDesignHelper_WhiteSilverRatio",
    "actDrawBoundary", "actDrawGoldenSpiral", "actEditFontList", "actEditLineAngle",
    "actEditShapeSize", "actEndsStitchHere", "actExportAsDXF", "actExportAsPDF", "actExportAsSVG",
    "actExportCatalog", "actExtendOrTrimLines", "actExtractAsBoxStitchLine", "actFixStitchingOrder",
    "actFlipHorizontally", "actFlipVertically", "actHowToUseMandala", "actImportCatalog",
    "actImportRepository", "actImportSVG", "actImportTranslationFile",
    "actLayer_ActivateLayerOfSelectedShape", "actLayer_AddNewLayer", "actLayer_ChangeName",
    "actLayer_DeleteLayer", "actLayer_DuplicateSelectedShapesOnBelowLayer",
    "actLayer_FlattenAllLayers", "actLayer_HideOtherLayers",
    "actLayer_HighlightShapesOnCurrentLayer", "actLayer_IgnoreLayer", "actLayer_MergeIntoBelow",
    "actLayer_MoveDown", "actLayer_MoveSelectedShapesToTheLayerBelow",
    "actLayer_MoveToAnotherLayer", "actLayer_MoveUp", "actLayer_ShowAllLayers",
    "actLayer_ToggleIndependentLayer", "actLeatherSim_RotateImage", "actLinePaletteSelectAll",
    "actLinePaletteShowHide", "actLinePaletteUnselectLineType", "actLinePaletteUnselectOthers",
    "actLineSymmetry", "actLoadProject", "actMakeSelectedLineHorizontal",
    "actMakeSelectedLineVertical", "actMirrorMandalaItem", "actMoveOrCopyWithSetDistance",
    "actNewProject", "actOpenDemoProject", "actOpenNewWindow", "actOpenOptions", "actOrder",
    "actOrder_BringToFront", "actOrder_SendToBack", "actPasteFromClipboard", "actPrint", "actRedo",
    "actResetView", "actReversePath", "actRotateCCW1Deg", "actRotateCCW5Deg", "actRotateCW1Deg",
    "actRotateCW5Deg", "actSaveProjectAs", "actSaveProject", "actScaleDown1", "actScaleDown5",
    "actScaleUp1", "actScaleUp5", "actSelectAll", "actSelectNextStitchingHole",
    "actSeparateTemplateIntoShapes", "actSetAsRotationCenter", "actSetAsSnapPoint",
    "actSetGridBackgroundBlack", "actSetGridBackgroundWhite", "actShowHideBeizerOffsetSupportLInes",
    "actShowHideDimensionLines", "actShowHideGrid", "actShowHidePrintAreas", "actShowHideScale",
    "actShowHideStitchingSimulator", "actSimulateWithLeatherPicture", "actSpecifyRotationAngle",
    "actSpecifyScaleRatioHorizontally", "actSpecifyScaleRatioVertically", "actSpecifyScaleRatio",
    "actToggleAlwaysShowStitchSimulator", "actUndo", "actUngroup", "actViewHotKeyList",
    "actVisitWebsite", "miToParts", "miBecomeATranslator", "actWatchBandWizard", "actJigsawPuzzle",
    "actBoxJointMaker", "actMakeDiceCup", "actLetterStampSimulator", "actOpenRepository",
    // the tool buttons
    "sbSelect", "sbDot", "sbLine", "sbBezier", "sbCircle", "sbArc", "sbRect", "sbText", "sbStitch",
    "sbMentori", "sbOffset", "sbCenterLine", "sbDistMarkLine", "sbTrimming", "sbDimensionLine",
    "sbMandala", "sbBackdrop", "sbLeatherSimulator"};

// The commands that work from the start with an empty drawing; undo, redo,
// the selection's commands and the web page follow the state (nothing to
// undo, nothing selected, no update address), and the layer commands that
// need a second layer wait for one.
const QSet<QString> kEnabledAtStart = {
    QStringLiteral("actNewProject"),
    QStringLiteral("actOpenDemoProject"),
    QStringLiteral("actPrint"),
    QStringLiteral("actExportAsPDF"),
    QStringLiteral("actShowHidePrintAreas"),
    QStringLiteral("actLoadProject"),
    QStringLiteral("actSaveProject"),
    QStringLiteral("actSaveProjectAs"),
    QStringLiteral("actExportAsSVG"),
    QStringLiteral("actExportAsDXF"),
    QStringLiteral("actOpenNewWindow"),
    QStringLiteral("actOpenOptions"),
    QStringLiteral("actClose"),
    QStringLiteral("actPasteFromClipboard"),
    QStringLiteral("actBackToSelectMode"),
    QStringLiteral("actBezierCp_makeOpponentFlat"),
    QStringLiteral("actBezierCp_makeOpponentSameLength"),
    QStringLiteral("actBezierCp_makeOpponentSymmetric"),
    QStringLiteral("actResetView"),
    QStringLiteral("actShowHideGrid"),
    QStringLiteral("actShowHideScale"),
    QStringLiteral("actSetGridBackgroundBlack"),
    QStringLiteral("actSetGridBackgroundWhite"),
    QStringLiteral("actDeleteStitchingHolesOnSelectedPaths"),
    QStringLiteral("actImportTranslationFile"),
    QStringLiteral("actAlignment"),
    QStringLiteral("actOrder"),
    QStringLiteral("actLayer_AddNewLayer"),
    QStringLiteral("actLayer_ChangeName"),
    QStringLiteral("actLayer_ToggleIndependentLayer"),
    QStringLiteral("actLayer_IgnoreLayer"),
    QStringLiteral("actLayer_HighlightShapesOnCurrentLayer"),
    QStringLiteral("actLayer_MoveToAnotherLayer"),
    QStringLiteral("actLinePaletteShowHide"),
    QStringLiteral("actLinePaletteSelectAll"),
    QStringLiteral("actLinePaletteUnselectLineType"),
    QStringLiteral("actLinePaletteUnselectOthers"),
    QStringLiteral("actWatchBandWizard"),
    QStringLiteral("actJigsawPuzzle"),
    QStringLiteral("actBoxJointMaker"),
    // the tools that are built
    QStringLiteral("sbSelect"),
    QStringLiteral("sbDot"),
    QStringLiteral("sbLine"),
    QStringLiteral("sbBezier"),
    QStringLiteral("sbCircle"),
    QStringLiteral("sbArc"),
    QStringLiteral("sbRect"),
    QStringLiteral("sbStitch"),
    QStringLiteral("sbMentori"),
    QStringLiteral("sbTrimming"),
};

using MainWindow = MainWindowTest;

TEST_F(MainWindow, EveryCommandExistsWithACaptionFromTheTranslationTable) {
    TfrmPelm& w = start();
    for (const char* name : kCommands) {
        // Looked up by object name; a null result means the command was never created, and the
        // test stops there.
        QAction* a = w.action(QString::fromLatin1(name));
        ASSERT_NE(a, nullptr) << name;
        EXPECT_TRUE(w.multiLang().hasKey(QString::fromLatin1(name))) << name;
        // The caption must equal the table's English entry for the same key.
        EXPECT_EQ(a->text(),
                  w.multiLang().findTranslation(QStringLiteral("en"), QString::fromLatin1(name)))
            << name;
    }
    // The count ties the list to the window: a command the window creates but the list lacks makes
    // the sizes differ.
    EXPECT_EQ(w.commandActions().size(), int(std::size(kCommands)));
}

TEST_F(MainWindow, CommandsNotBuiltYetAndThoseWithNothingToActOnAreDisabled) {
    TfrmPelm& w = start();
    // Enabled exactly when named in kEnabledAtStart; every other command, tool buttons included,
    // must start disabled.
    for (QAction* a : w.commandActions())
        EXPECT_EQ(a->isEnabled(), kEnabledAtStart.contains(a->objectName()))
            << a->objectName().toStdString();
}

TEST_F(MainWindow, ShortcutsAreTheListedOnesAndNoKeyRunsTwoCommands) {
    TfrmPelm& w = start();
    for (const Shortcut& s : kShortcuts) {
        QAction* a = w.action(QString::fromLatin1(s.action));
        ASSERT_NE(a, nullptr) << s.action;
        // An empty keys string builds an empty QKeySequence, so those actions must have no key.
        EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(s.keys))) << s.action;
    }
    QHash<QString, QString> owner;
    for (QAction* a : w.commandActions()) {
        // Every shortcut of an action is checked, not just the first, keyed by its portable text
        // so equal keys compare as equal strings.
        for (const QKeySequence& k : a->shortcuts()) {
            const QString text = k.toString(QKeySequence::PortableText);
            // On a clash the message names the key and both commands that claim it.
            EXPECT_FALSE(owner.contains(text))
                << text.toStdString() << ": " << owner.value(text).toStdString() << " and "
                << a->objectName().toStdString();
            owner.insert(text, a->objectName());
        }
    }
}

TEST_F(MainWindow, ToolButtonsAreOneExclusiveGroupWithSelectPressed) {
    TfrmPelm& w = start();
    QActionGroup* g = w.toolGroup();
    EXPECT_TRUE(g->isExclusive());
    // 18 matches the tool button names at the end of kCommands; exclusive and checkable means one
    // tool at a time, with Select checked at start.
    EXPECT_EQ(g->actions().size(), 18);
    for (QAction* a : g->actions())
        EXPECT_TRUE(a->isCheckable()) << a->objectName().toStdString();
    EXPECT_EQ(g->checkedAction(), w.action(QStringLiteral("sbSelect")));
}

TEST_F(MainWindow, TheLayerMenuHoldsTheLayerCommandsInTheirOrder) {
    TfrmPelm& w = start();
    QStringList names;
    // The same order and grouping as the layers panel's context menu, compared as one string with
    // | for separators.
    for (QAction* a : w.findChild<QMenu*>(QStringLiteral("miLayer"))->actions())
        names << (a->isSeparator() ? QStringLiteral("|") : a->objectName());
    EXPECT_EQ(names.join(QLatin1Char(' ')),
              QStringLiteral("actLayer_AddNewLayer actLayer_DeleteLayer | actLayer_ChangeName "
                             "actLayer_MoveUp actLayer_MoveDown actLayer_ToggleIndependentLayer | "
                             "actLayer_HideOtherLayers actLayer_ShowAllLayers actLayer_IgnoreLayer "
                             "actLayer_HighlightShapesOnCurrentLayer | actLayer_MergeIntoBelow "
                             "actLayer_FlattenAllLayers | "
                             "actLayer_MoveSelectedShapesToTheLayerBelow "
                             "actLayer_DuplicateSelectedShapesOnBelowLayer "
                             "actLayer_MoveToAnotherLayer"));
}

TEST_F(MainWindow, TheLanguageMenuSwitchesAndRetranslates) {
    TfrmPelm& w = start();
    auto* file = w.findChild<QMenu*>(QStringLiteral("miFile"));
    EXPECT_EQ(file->title(), QStringLiteral("&File"));
    QAction* japanese = nullptr;
    int languages = 0;
    // Language entries come first, up to the first separator; thirteen are expected before it.
    for (QAction* a : w.languageMenu()->actions()) {
        if (a->isSeparator())
            break;
        ++languages;
        if (a->text() == QStringLiteral("日本語"))
            japanese = a;
    }
    EXPECT_EQ(languages, 13);
    ASSERT_NE(japanese, nullptr);
    // Triggering the entry sets the language id, retranslates the menus and checks that entry.
    japanese->trigger();
    EXPECT_EQ(w.languageId(), QStringLiteral("ja"));
    EXPECT_EQ(file->title(), QStringLiteral("ファイル(&f)"));
    EXPECT_TRUE(japanese->isChecked());
    // A key without a Japanese text shows the English one.
    EXPECT_EQ(w.action(QStringLiteral("actNewProject"))->text(), QStringLiteral("New"));
    // Switching back by code rather than through the menu still unchecks the Japanese entry.
    w.setLanguage(QStringLiteral("en"));
    EXPECT_EQ(file->title(), QStringLiteral("&File"));
    EXPECT_FALSE(japanese->isChecked());
    // The menu ends with the translator invitation and the import command.
    const QList<QAction*> items = w.languageMenu()->actions();
    EXPECT_EQ(items.last(), w.action(QStringLiteral("actImportTranslationFile")));
    EXPECT_EQ(items[items.size() - 2], w.action(QStringLiteral("miBecomeATranslator")));
}

TEST_F(MainWindow, AnImportedTranslationFileRebuildsTheLanguageMenu) {
    TfrmPelm& w = start();
    const QString tsv = dataFile(QStringLiteral("mine.tsv"));
    // Three tab-separated rows, each starting with a tab: the language codes, their display names,
    // and the File menu's title in each language.
    ASSERT_TRUE(writeBytes(tsv, "\ttwo-letter-codes\ten\txx\n"
                                "\tLanguageName\tEnglish\tXish\n"
                                "\tmiFile\t&File\t&Fichier\n"));
    // The recorder hands this path to the next open-file dialog.
    rec.openFiles << tsv;
    w.action(QStringLiteral("actImportTranslationFile"))->trigger();
    QStringList captions;
    // Language entries are told apart from the other items by their empty object names; after the
    // import they are exactly the file's two languages.
    for (QAction* a : w.languageMenu()->actions())
        if (!a->isSeparator() && a->objectName().isEmpty())
            captions << a->text();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("English"), QStringLiteral("Xish")}));
    auto* file = w.findChild<QMenu*>(QStringLiteral("miFile"));
    // Importing keeps the current language, English, until it is switched to the imported code.
    EXPECT_EQ(file->title(), QStringLiteral("&File"));
    w.setLanguage(QStringLiteral("xx"));
    EXPECT_EQ(file->title(), QStringLiteral("&Fichier"));
}

TEST_F(MainWindow, ABrokenTranslationFileIsReportedAndChangesNothing) {
    TfrmPelm& w = start();
    const QString tsv = dataFile(QStringLiteral("twice.tsv"));
    // The same key appears twice, which the import rejects with one error.
    ASSERT_TRUE(writeBytes(tsv, "\ttwo-letter-codes\ten\txx\n"
                                "\tmiFile\t&File\t&Fichier\n"
                                "\tmiFile\t&File\t&Fichier\n"));
    rec.openFiles << tsv;
    w.action(QStringLiteral("actImportTranslationFile"))->trigger();
    EXPECT_EQ(rec.errors.size(), 1);
    // Japanese is still supported, so the table already loaded was kept.
    EXPECT_TRUE(w.multiLang().isSupported(QStringLiteral("ja")));
}

TEST_F(MainWindow, NewWithUnsavedChangesAsksAndCancelKeepsTheDrawing) {
    TfrmPelm& w = start();
    addLine({0, 0}, {10, 0});
    QAction* newProject = w.action(QStringLiteral("actNewProject"));

    // Cancel: the question is asked once and the drawing and its changed flag stay.
    rec.yesNoCancel << QMessageBox::Cancel;
    newProject->trigger();
    EXPECT_EQ(rec.questions, QStringList{kSaveQuestion});
    EXPECT_EQ(w.session().document().count(), 1);
    EXPECT_TRUE(w.session().document().FIsChanged);

    // No: the drawing goes, and so does this window's auto-save file.
    ASSERT_TRUE(writeBytes(w.session().autoSaveFilePath(), projectBytes({})));
    rec.yesNoCancel << QMessageBox::No;
    newProject->trigger();
    EXPECT_TRUE(w.session().document().isEmpty());
    EXPECT_FALSE(w.session().document().FIsChanged);
    EXPECT_EQ(w.session().undoCount(), 1);
    EXPECT_FALSE(QFile::exists(w.session().autoSaveFilePath()));
    EXPECT_EQ(w.windowTitle(), kCaption);
}

TEST_F(MainWindow, NewWithYesSavesAnUnnamedDrawingThroughSaveAsFirst) {
    TfrmPelm& w = start();
    addLine({0, 0}, {10, 0});
    const QString target = dataFile(QStringLiteral("first.pel"));
    // Yes on an unnamed drawing runs Save As first; the queued path answers that file dialog.
    rec.yesNoCancel << QMessageBox::Yes;
    rec.saveFiles << target;
    w.action(QStringLiteral("actNewProject"))->trigger();
    ASSERT_TRUE(QFile::exists(target));
    TLoadContext ctx;
    // The saved file is loaded back on its own to show it holds the one line, while the window has
    // moved on to an empty drawing.
    EXPECT_EQ(loadProjectFromFile(target, ctx).document->count(), 1);
    EXPECT_TRUE(w.session().document().isEmpty());

    // Cancelling the file dialog after Yes cancels the command.
    addLine({0, 0}, {5, 5});
    // No save path is queued this time, so the file dialog is cancelled and New stops with the
    // line still there.
    rec.yesNoCancel << QMessageBox::Yes;
    w.action(QStringLiteral("actNewProject"))->trigger();
    EXPECT_EQ(w.session().document().count(), 1);
}

TEST_F(MainWindow, CancelInTheCloseQuestionKeepsTheWindow) {
    TfrmPelm& w = start();
    w.show();
    addLine({0, 0}, {10, 0});
    rec.yesNoCancel << QMessageBox::Cancel;
    // close() returns false when the close event is refused, and the window stays visible with its
    // drawing.
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.session().document().count(), 1);
    // No shutdown happened: the options file is still the one the test wrote.
    const auto optionsBytes = [] {
        QFile f(optionsFilePath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // The bytes the fixture wrote, with CRLF line ends; any other content means the shutdown ran
    // and wrote the options.
    const QByteArray before = QByteArray("[Demo]\r\nLoadAtStartup=0\r\n");
    EXPECT_EQ(optionsBytes(), before);
    rec.yesNoCancel << QMessageBox::No;
    EXPECT_TRUE(w.close());
    EXPECT_NE(optionsBytes(), before);
}

TEST_F(MainWindow, OpenLoadsTheChosenProjectWithItsCaptionAndMemo) {
    TfrmPelm& w = start();
    const QString project = dataFile(QStringLiteral("holder.pel"));
    // Two line shapes and a memo text go into the file.
    ASSERT_TRUE(writeBytes(project, projectBytes({{{0, 0}, {80, 0}}, {{80, 0}, {80, 50}}},
                                                 QStringLiteral("two pieces"))));
    rec.openFiles << project;
    w.action(QStringLiteral("actLoadProject"))->trigger();
    EXPECT_EQ(w.session().document().count(), 2);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("holder.pel - ") + kCaption);
    // The file's memo appears in the memo widget, which is not hidden.
    EXPECT_EQ(w.memo()->toPlainText(), QStringLiteral("two pieces"));
    EXPECT_FALSE(w.memo()->isHidden());
    EXPECT_TRUE(rec.questions.isEmpty()); // nothing unsaved, nothing asked
}

TEST_F(MainWindow, ADamagedFileIsReportedAndTheOpenDrawingStays) {
    TfrmPelm& w = start();
    const QString good = dataFile(QStringLiteral("good.pel"));
    ASSERT_TRUE(writeBytes(good, projectBytes({{{0, 0}, {10, 0}}})));
    // Opened directly rather than through the dialog, so the test can check that this project
    // survives the failed load.
    ASSERT_TRUE(w.openProjectFile(good));
    const QString bad = dataFile(QStringLiteral("bad.pel"));
    ASSERT_TRUE(writeBytes(bad, "this is not JSON"));
    rec.openFiles << bad;
    w.action(QStringLiteral("actLoadProject"))->trigger();
    ASSERT_EQ(rec.errors.size(), 1);
    // The message only has to begin with this sentence; more may follow.
    EXPECT_TRUE(
        rec.errors[0].startsWith(QStringLiteral("Not a Pelmora file or the file is corrupted.")));
    EXPECT_EQ(w.session().document().count(), 1);
    EXPECT_EQ(w.session().fileName(), good);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("good.pel - ") + kCaption);
}

TEST_F(MainWindow, DuplicatesFoundAfterLoadingAreDeletedOnYes) {
    TfrmPelm& w = start();
    const QString project = dataFile(QStringLiteral("dups.pel"));
    // Three identical lines and one apart: two copies duplicate the first line, so two shapes
    // remain after deleting them.
    ASSERT_TRUE(writeBytes(
        project,
        projectBytes(
            {{{0, 0}, {10, 0}}, {{0, 0}, {10, 0}}, {{0, 0}, {10, 0}}, {{0, 5}, {10, 5}}})));
    // Answers the duplicates question with yes.
    rec.yesNo << true;
    ASSERT_TRUE(w.openProjectFile(project));
    ASSERT_EQ(rec.questions.size(), 1);
    EXPECT_EQ(rec.questions[0],
              QStringLiteral("There exists duplicates at the same location on the same layer: "
                             "2\r\nDo you want to delete them?"));
    EXPECT_EQ(w.session().document().count(), 2);
    EXPECT_EQ(rec.informations, QStringList{QStringLiteral("Number of deleted duplicates: 2")});
    // One undo step brings them back.
    w.action(QStringLiteral("actUndo"))->trigger();
    EXPECT_EQ(w.session().document().count(), 4);
}

TEST_F(MainWindow, SaveAsWritesTheFileNamesTheWindowAndRemovesTheAutoSaveFile) {
    TfrmPelm& w = start();
    addLine({0, 0}, {10, 0});
    ASSERT_TRUE(writeBytes(w.session().autoSaveFilePath(), projectBytes({})));
    // Given without an extension; Save As adds .pel to the stored name.
    rec.saveFiles << dataFile(QStringLiteral("strap"));
    w.action(QStringLiteral("actSaveProjectAs"))->trigger();
    const QString saved = dataFile(QStringLiteral("strap.pel"));
    EXPECT_TRUE(QFile::exists(saved));
    EXPECT_EQ(w.session().fileName(), saved);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("strap.pel - ") + kCaption);
    EXPECT_FALSE(w.session().document().FIsChanged);
    EXPECT_FALSE(QFile::exists(w.session().autoSaveFilePath()));
    // The status bar names the saved file without its folder.
    EXPECT_EQ(w.statusLabel()->text(), QStringLiteral("Saved strap.pel"));

    // Save keeps the name without asking.
    addLine({0, 0}, {0, 10});
    // Save writes to the remembered name without a queued file dialog answer; loading the file
    // back finds both lines.
    w.action(QStringLiteral("actSaveProject"))->trigger();
    TLoadContext ctx;
    EXPECT_EQ(loadProjectFromFile(saved, ctx).document->count(), 2);
}

TEST_F(MainWindow, ASaveThatFailsIsReportedAndTheDrawingStaysUnsaved) {
    TfrmPelm& w = start();
    addLine({0, 0}, {10, 0});
    // A path under folders that do not exist, so the write fails.
    rec.saveFiles << dataFile(QStringLiteral("no/such/folder/x.pel"));
    w.action(QStringLiteral("actSaveProjectAs"))->trigger();
    EXPECT_EQ(rec.errors.size(), 1);
    // After the failure no file name is kept, the drawing stays changed and the title shows no
    // project.
    EXPECT_TRUE(w.session().fileName().isEmpty());
    EXPECT_TRUE(w.session().document().FIsChanged);
    EXPECT_EQ(w.windowTitle(), kCaption);
}

TEST_F(MainWindow, UndoAndRedoFollowTheHistory) {
    TfrmPelm& w = start();
    QAction* undo = w.action(QStringLiteral("actUndo"));
    QAction* redo = w.action(QStringLiteral("actRedo"));
    EXPECT_FALSE(undo->isEnabled());
    addLine({0, 0}, {10, 0});
    // Undo enables as soon as a step exists and disables once the only step is used up, which
    // enables redo.
    EXPECT_TRUE(undo->isEnabled());
    undo->trigger();
    EXPECT_TRUE(w.session().document().isEmpty());
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_TRUE(redo->isEnabled());
    redo->trigger();
    EXPECT_EQ(w.session().document().count(), 1);
}

TEST_F(MainWindow, TypingInTheMemoIsAnUnsavedChange) {
    TfrmPelm& w = start();
    // Setting the memo text is enough to mark the document changed and copy the text into FMemo;
    // New then asks to save.
    w.memo()->setPlainText(QStringLiteral("stitch with 0.6 mm thread"));
    EXPECT_TRUE(w.session().document().FIsChanged);
    EXPECT_EQ(w.session().document().FMemo, QStringLiteral("stitch with 0.6 mm thread"));
    rec.yesNoCancel << QMessageBox::Cancel;
    w.action(QStringLiteral("actNewProject"))->trigger();
    EXPECT_EQ(rec.questions, QStringList{kSaveQuestion});
}

TEST_F(MainWindow, OpenNewWindowStartsAProcessBehindTheHeadsUpMessage) {
    TfrmPelm& w = start();
    w.show();
    w.action(QStringLiteral("actOpenNewWindow"))->trigger();
    ASSERT_EQ(rec.startedIds.size(), 1);
    // The new process is started with an id of exactly nine digits.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^[0-9]{9}$")).match(rec.startedIds[0]).hasMatch());
    ASSERT_TRUE(TLaunchHUD::IsShown());
    EXPECT_EQ(TLaunchHUD::instance()->message(), QStringLiteral("Opening a new window…"));
    // The heads-up overlay covers the window's rectangle and hides itself again within three
    // seconds.
    EXPECT_EQ(TLaunchHUD::instance()->geometry(), w.rect());
    QTRY_VERIFY_WITH_TIMEOUT(!TLaunchHUD::IsShown(), 3000);
}

TEST_F(MainWindow, AWindowThatCannotStartIsReported) {
    TfrmPelm& w = start();
    w.show();
    // Makes the next process start fail with this text; the error is reported as given and the
    // overlay never shows.
    rec.startFailure = QStringLiteral("No such file or directory");
    w.action(QStringLiteral("actOpenNewWindow"))->trigger();
    EXPECT_FALSE(TLaunchHUD::IsShown());
    EXPECT_EQ(rec.errors, QStringList{QStringLiteral("No such file or directory")});
}

TEST_F(MainWindow, TheOptionsDialogChangesTheOptionsAndTheUnitLabels) {
    TfrmPelm& w = start();
    auto* dialog = w.findChild<TfrmOptions*>();
    ASSERT_NE(dialog, nullptr);
    // A zero-delay timer queued before the trigger runs once the dialog's own event loop is
    // running, sets the fields and closes it.
    QTimer::singleShot(0, dialog, [dialog] {
        dialog->rbUnitModeImperial->setChecked(true);
        dialog->chkUseAutoSave->setChecked(true);
        dialog->accept();
    });
    w.action(QStringLiteral("actOpenOptions"))->trigger();
    // The imperial radio button maps to umIN, and auto-save is stored as checked.
    EXPECT_EQ(w.options().FUnitMode, umIN);
    EXPECT_TRUE(w.options().FUseAutoSave);
    // Cancel changes nothing.
    QTimer::singleShot(0, dialog, [dialog] {
        dialog->chkUseAutoSave->setChecked(false);
        dialog->reject();
    });
    w.action(QStringLiteral("actOpenOptions"))->trigger();
    EXPECT_TRUE(w.options().FUseAutoSave);
}

TEST_F(MainWindow, TheCanvasAndRulersAreInPlace) {
    TfrmPelm& w = start();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    TCanvasWidget* pbox = w.canvas();
    EXPECT_EQ(pbox->objectName(), QStringLiteral("pbox"));
    EXPECT_EQ(w.rulerX()->objectName(), QStringLiteral("pbRulerX"));
    EXPECT_EQ(w.rulerY()->objectName(), QStringLiteral("pbRulerY"));
    // The x ruler runs along the canvas's top, the y ruler along its left side.
    EXPECT_EQ(w.rulerX()->width(), pbox->width());
    EXPECT_EQ(w.rulerY()->height(), pbox->height());
    // Ruler x's bottom-left corner and ruler y's top-right corner both land on the canvas's
    // top-left, so the rulers sit flush on its top and left edges.
    EXPECT_EQ(w.rulerX()->mapTo(&w, QPoint(0, w.rulerX()->height())), pbox->mapTo(&w, QPoint()));
    EXPECT_EQ(w.rulerY()->mapTo(&w, QPoint(w.rulerY()->width(), 0)), pbox->mapTo(&w, QPoint()));
    // Moving over an empty canvas at scale 10 shows the position in millimetres.
    QTest::mouseMove(pbox, QPoint(100, 50));
    TLengthFormatSettings mm = lengthFormatFor(umMM);
    // The expected text is built with the same formatter the status label is compared against, set
    // to decimal inches.
    mm.InchDisplayMode = idmDecimal;
    EXPECT_EQ(w.statusLabel()->text(),
              QStringLiteral("Scale 10, Pos: (") + formatLength(mm, true, true, 10.0) +
                  QStringLiteral(", ") + formatLength(mm, true, true, 5.0) + QStringLiteral(")"));
    // The scale shows two decimals, cut off.
    pbox->view.FScale = {4.6f, 4.6f};
    QTest::mouseMove(pbox, QPoint(46, 46));
    EXPECT_TRUE(w.statusLabel()->text().startsWith(QStringLiteral("Scale 4.6, Pos: (")))
        << w.statusLabel()->text().toStdString();
    // 2.345 shows as 2.34, not 2.35: digits past the second decimal are dropped rather than
    // rounded.
    pbox->view.FScale = {2.345f, 2.345f};
    QTest::mouseMove(pbox, QPoint(47, 47));
    EXPECT_TRUE(w.statusLabel()->text().startsWith(QStringLiteral("Scale 2.34, Pos: (")))
        << w.statusLabel()->text().toStdString();
}

} // namespace

// The demo opens at start-up by default, unnamed, so that saving never
// overwrites it; a project on the command line is never replaced by it.
TEST_F(MainWindow, DemoOpensAtStartUpUnlessAProjectWasOpened) {
    // Removing the app data folder leaves no stored options, so start-up runs with the defaults.
    QDir(appDataFolder()).removeRecursively();
    TfrmPelm& w = start();
    int holes = 0;
    for (const auto& s : w.session().document())
        holes += s->isHole();
    // More than fifty holes in the opened drawing mark it as the demo; it has no file name and
    // counts as unchanged.
    EXPECT_GT(holes, 50);
    EXPECT_TRUE(w.session().fileName().isEmpty());
    EXPECT_FALSE(w.session().document().FIsChanged);

    const QString file = dataFile(QStringLiteral("mine.pel"));
    TShapeList doc;
    // An empty document saved to a file becomes the project passed on the command line.
    doc.clearAll();
    writeFileAtomically(file, saveProjectToBytes(doc, {}));
    // The first window is destroyed before the second one starts.
    window.reset();
    TfrmPelm& w2 = start({file});
    // The command-line project stays open, empty and named: no demo shapes were loaded over it.
    EXPECT_EQ(w2.session().document().count(), 0);
    EXPECT_EQ(w2.session().fileName(), file);
}
