/*
 * Builds the main window and runs its whole life. The constructor makes every command as a named
 * QAction, then the menus, the tool bar, the panels and the status bar, and all of these find
 * commands again by object name through action(). startUp then reads the data folder, the irons,
 * the options and the language, and creates the document session. It opens a project, recovers
 * auto-saved work or starts empty, and finally starts the auto-save timer. File commands pass
 * through askToSaveChanges and the session, and every replacement of the document ends in
 * afterDocumentReplaced, which brings the memo, pen, tool, layers list and view back in step;
 * dialogs are reached only through m_prompts, so tests can answer them.
 */
#include "canvas/ui/MainWindow.h"

#include "app/AppPaths.h"
#include "app/DemoProject.h"
#include "app/LaunchAnotherInstance.h"
#include "app/UpdateCheck.h"
#include "app/ui/OptionsDialog.h"
#include "app/ui/UpdateChecker.h"
#include "base/Error.h"
#include "base/ui/TranslateWidgets.h"
#include "canvas/ui/CanvasWidget.h"
#include "canvas/ui/GeneratorMenu.h"
#include "canvas/ui/LaunchHud.h"
#include "canvas/ui/LayersPanel.h"
#include "canvas/ui/PalettePanel.h"
#include "canvas/ui/ToolTabs.h"
#include "commands/PaletteCommands.h"
#include "exchange/ui/PrintCommand.h"
#include "stitching/ui/PrickingIronsPanel.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

// The title when the session has no file name; updateCaption puts the file name and a dash in
// front of it otherwise.
const QString kCaptionBase = QStringLiteral("Pelmora ver3.0.0");
// The filter shared by the load and save dialogs, so both offer the same project files.
const QString kProjectFilter = QStringLiteral("Pelmora (*.pel)");
const QString kTranslationFilter = QStringLiteral("Pelmora Translation TSV File (*.tsv)");
// The timer fires every second; autoSaveTick asks the session each time whether anything is to be
// written.
constexpr int kAutoSaveIntervalMs = 1000;
// The heads-up message stays at least this long while a window starts.
constexpr int kNewWindowHudMs = 500;

} // namespace

// The commands whose behaviour exists; every other command stays disabled
// until it is built. The tools say themselves whether they are built.
bool isBuiltCommandName(const QString& name) {
    // Built once, on the first call. A name found here is enabled whatever the tool table says
    // about it.
    static const QStringList built = {
        QStringLiteral("actNewProject"),
        QStringLiteral("actLoadProject"),
        QStringLiteral("actSaveProject"),
        QStringLiteral("actSaveProjectAs"),
        QStringLiteral("actExportAsSVG"),
        QStringLiteral("actExportAsDXF"),
        QStringLiteral("actOpenDemoProject"),
        QStringLiteral("actShowHidePrintAreas"),
        QStringLiteral("actExportAsPDF"),
        QStringLiteral("actPrint"),
        QStringLiteral("actOpenNewWindow"),
        QStringLiteral("actOpenOptions"),
        QStringLiteral("actClose"),
        QStringLiteral("actUndo"),
        QStringLiteral("actRedo"),
        QStringLiteral("actCopyToClipboard"),
        QStringLiteral("actCutToClipboard"),
        QStringLiteral("actPasteFromClipboard"),
        QStringLiteral("actSelectAll"),
        QStringLiteral("actDeselectAll"),
        QStringLiteral("actDeleteSelectedShapes"),
        QStringLiteral("actReversePath"),
        QStringLiteral("actConvertArcToBezier"),
        QStringLiteral("actExtendOrTrimLines"),
        QStringLiteral("actDeleteDuplicates"),
        QStringLiteral("actConvertToPath"),
        QStringLiteral("actConvertACopyToPath"),
        QStringLiteral("actSeparateTemplateIntoShapes"),
        QStringLiteral("actBackToSelectMode"),
        QStringLiteral("actBezierCp_makeOpponentFlat"),
        QStringLiteral("actBezierCp_makeOpponentSameLength"),
        QStringLiteral("actBezierCp_makeOpponentSymmetric"),
        QStringLiteral("actResetView"),
        QStringLiteral("actShowHideGrid"),
        QStringLiteral("actShowHideScale"),
        QStringLiteral("actSetGridBackgroundBlack"),
        QStringLiteral("actSetGridBackgroundWhite"),
        QStringLiteral("actChangeStitchingHoleShape"),
        QStringLiteral("actDeleteStitchingHolesOnSelectedPaths"),
        QStringLiteral("actCountNumOfStitchingHolesOnSelectedPaths"),
        QStringLiteral("actDrawBoundary"),
        QStringLiteral("actWatchBandWizard"),
        QStringLiteral("actJigsawPuzzle"),
        QStringLiteral("actBoxJointMaker"),
        QStringLiteral("actImportTranslationFile"),
        QStringLiteral("actVisitWebsite"),
        QStringLiteral("actAlignment"),
        QStringLiteral("actOrder"),
    };
    // The test runs in three steps: this list, then the tool table by button name, then the two
    // panel prefixes. For example, actLayer_MoveUp is not in the list, so unless a tool's button
    // carries that name, the prefix test enables it. A name that none of the three steps matches
    // gives false, and its action starts disabled.
    if (built.contains(name))
        return true;
    // A tool's button matches by exact object name and returns that tool's own flag, even when the
    // flag is false, so the prefix test is never reached for it.
    for (const TToolInfo& t : toolTable()) {
        if (name == QLatin1String(t.buttonName))
            return t.available;
    }
    // The commands of the layers panel and the line palette are all built.
    return name.startsWith(QLatin1String("actLayer_")) ||
           name.startsWith(QLatin1String("actLinePalette"));
}

namespace {

// The pages of the top tab bar, one per tool that has settings.
const char* const kTopTabs[] = {
    "tabTop_Home",       "tabTop_Line",        "tabTop_Ellipse",  "tabTop_Arc",
    "tabTop_Rect",       "tabTop_Text",        "tabTop_Pricking", "tabTop_Offset",
    "tabTop_CenterLine", "tabTop_DistMarking", "tabTop_Trimming", "tabTop_Dimension",
    "tabTop_Backdrop",   "tabTop_Leather",
};

// The tool buttons of the left tool bar, one exclusive group.
const char* const kTools[] = {
    "sbSelect",       "sbDot",      "sbLine",
    "sbBezier",       "sbCircle",   "sbArc",
    "sbRect",         "sbText",     "sbStitch",
    "sbMentori",      "sbOffset",   "sbCenterLine",
    "sbDistMarkLine", "sbTrimming", "sbDimensionLine",
    "sbMandala",      "sbBackdrop", "sbLeatherSimulator",
};

} // namespace

// Wires each prompt to a modal Qt dialog or a system call; a test fills its own TMainWindowPrompts
// with canned answers instead.
TMainWindowPrompts TMainWindowPrompts::standard() {
    TMainWindowPrompts p;
    // Returns the button that closed the box, with Yes as the default. askToSaveChanges treats
    // every answer other than Yes or No as a cancel.
    p.askYesNoCancel = [](QWidget* parent, const QString& text) {
        return QMessageBox::warning(parent, QStringLiteral("Pelmora"), text,
                                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                    QMessageBox::Yes);
    };
    // Any answer other than Yes, including closing the box, gives false.
    p.askYesNo = [](QWidget* parent, const QString& text) {
        return QMessageBox::question(parent, QStringLiteral("Pelmora"), text,
                                     QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
    // A local box, so that the question carries the information icon; only Yes gives true.
    p.askInformationYesNo = [](QWidget* parent, const QString& text) {
        QMessageBox box(QMessageBox::Information, QStringLiteral("Pelmora"), text,
                        QMessageBox::Yes | QMessageBox::No, parent);
        return box.exec() == QMessageBox::Yes;
    };
    p.error = [](QWidget* parent, const QString& text) {
        QMessageBox::critical(parent, QStringLiteral("Pelmora"), text);
    };
    p.information = [](QWidget* parent, const QString& text) {
        QMessageBox::information(parent, QStringLiteral("Pelmora"), text);
    };
    // Both file dialogs return an empty string when cancelled, and every caller tests for that
    // before going on.
    p.openFileName = [](QWidget* parent, const QString& caption, const QString& start,
                        const QString& filter) {
        return QFileDialog::getOpenFileName(parent, caption, start, filter);
    };
    p.saveFileName = [](QWidget* parent, const QString& caption, const QString& start,
                        const QString& filter) {
        return QFileDialog::getSaveFileName(parent, caption, start, filter);
    };
    // Starts another copy of the running executable with the given instance id. On failure the
    // reason goes into *error and false comes back.
    p.startNewWindow = [](const QString& instanceId, QString* error) {
        return launchAnotherInstance(QCoreApplication::applicationFilePath(), instanceId, error);
    };
    p.openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    // Gives nothing when the dialog is cancelled. An accepted empty field still comes back as an
    // empty string, which callers can tell apart from a cancel.
    p.askText = [](QWidget* parent, const QString& caption, const QString& prompt,
                   const QString& initial) -> std::optional<QString> {
        bool ok = false;
        const QString text =
            QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, initial, &ok);
        if (!ok)
            return std::nullopt;
        return text;
    };
    return p;
}

// ---------------------------------------------------------------------------
// Building the window

TfrmPelm::TfrmPelm(TMainWindowPrompts prompts, QWidget* parent)
    : QMainWindow(parent), m_prompts(std::move(prompts)) {
    setObjectName(QStringLiteral("frmPelm"));
    // The order matters: menus, the Home buttons and the tool bar look commands up by name through
    // action(), so createActions must run first, and createToolBars needs the tool group that
    // createActions fills.
    createActions();
    createMenus();
    createToolBars();
    createPanels();
    createStatusBar();
    m_frmOptions = new TfrmOptions(this);
    m_print = new TPrintCommand(this);
    new TGeneratorMenu(*this);

    // Created here but started only at the end of startUp, so ticks begin once the session exists.
    // autoSaveTick also returns at once while m_session is null.
    TimerAutoSave = new QTimer(this);
    TimerAutoSave->setObjectName(QStringLiteral("TimerAutoSave"));
    TimerAutoSave->setInterval(kAutoSaveIntervalMs);
    connect(TimerAutoSave, &QTimer::timeout, this, &TfrmPelm::autoSaveTick);

    m_updateChecker = new TUpdateChecker(this);
    // Called with the newest version number that was found. A Yes opens the download page through
    // visitWebsite.
    m_updateChecker->onNewerVersion = [this](int latest) {
        if (m_prompts.askInformationYesNo(this, newVersionQuestion(FMultiLang, FLangID, latest)))
            visitWebsite();
    };
    // Shop catalogues arrive with the leather catalogue, which is not built
    // yet: without an importer the check fetches none.

    rebuildLanguageMenu();
    // The texts here use FMultiLang and FLangID as they stand before startUp chooses the language;
    // setLanguage and startUp apply them again later.
    retranslate();
    updateCaption();
    resize(1280, 800);
}

TfrmPelm::~TfrmPelm() {
    // After a normal close, closeEvent has already run shutDown. This only catches a window
    // destroyed without closing it, and does nothing when no session was ever made.
    if (m_session && !m_shutDownDone)
        shutDown();
    // m_session is a member, so it is destroyed before the base class deletes the child widgets;
    // the canvas must stop pointing at it first.
    pbox->setSession(nullptr);
    // The panels refer to the catalogue, the palette and the session, which
    // go before the widgets do.
    delete m_ironsPanel;
    delete m_layersPanel;
    delete m_palletPanel;
    delete m_frmToolbox;
    m_tools.reset();
}

// Every command is made here. Its object name is its key for action() and for the enabled test.
// Keys are parsed as portable text, and a null keys argument leaves the command without a
// shortcut.
QAction* TfrmPelm::makeAction(const char* name, const char* keys) {
    auto* a = new QAction(this);
    a->setObjectName(QString::fromLatin1(name));
    if (keys)
        a->setShortcut(QKeySequence(QString::fromLatin1(keys), QKeySequence::PortableText));
    // A command that isBuiltCommandName does not name starts disabled, in every menu and button
    // that shows it.
    a->setEnabled(isBuiltCommandName(a->objectName()));
    addAction(a); // shortcuts work whichever menu holds the command
    // m_commands is the registry that action() searches. Menus, pop-ups and buttons all hold this
    // same QAction, so one change of text or enabled state shows everywhere.
    m_commands << a;
    return a;
}

// With a parent, the new menu becomes its submenu; without one it stands alone until createMenus
// puts it on the menu bar or into another menu.
QMenu* TfrmPelm::makeMenu(const char* name, QMenu* parent) {
    auto* m = new QMenu(this);
    m->setObjectName(QString::fromLatin1(name));
    if (parent)
        parent->addMenu(m);
    return m;
}

// A "-" entry adds a separator, and a name with no command is skipped without a word, so a
// misspelt name simply leaves its entry out.
void TfrmPelm::fillMenu(QMenu* menu, std::initializer_list<const char*> names) {
    for (const char* n : names) {
        if (qstrcmp(n, "-") == 0)
            menu->addSeparator();
        else if (QAction* a = action(QString::fromLatin1(n)))
            menu->addAction(a);
    }
}

// A linear search in creation order: the first command with that object name wins, and an unknown
// name gives null.
QAction* TfrmPelm::action(const QString& name) const {
    for (QAction* a : m_commands)
        if (a->objectName() == name)
            return a;
    return nullptr;
}

void TfrmPelm::createActions() {
    // File
    makeAction("actNewProject", "Ctrl+N");
    makeAction("actLoadProject", "Ctrl+O");
    makeAction("actOpenDemoProject");
    makeAction("actSaveProject", "Ctrl+S");
    makeAction("actSaveProjectAs", "Ctrl+Shift+S");
    makeAction("actImportSVG");
    makeAction("actExportAsSVG");
    makeAction("actExportAsDXF");
    makeAction("actExportAsPDF");
    makeAction("actPrint", "Ctrl+P");
    makeAction("actImportRepository");
    makeAction("miToParts");
    makeAction("actImportCatalog");
    makeAction("actExportCatalog");
    makeAction("actOpenNewWindow");
    makeAction("actOpenOptions");
    makeAction("actClose", "Alt+F4");
    // Edit
    makeAction("actUndo", "Ctrl+Z");
    makeAction("actRedo", "Ctrl+Shift+Z");
    makeAction("actCutToClipboard", "Ctrl+X");
    makeAction("actCopyToClipboard", "Ctrl+C");
    makeAction("actPasteFromClipboard", "Ctrl+V");
    makeAction("actSelectAll", "Ctrl+A");
    makeAction("actDeselectAll", "Ctrl+D");
    makeAction("actDeleteSelectedShapes");
    makeAction("actClearAll");
    makeAction("actCreateGroup", "Ctrl+G");
    makeAction("actUngroup", "Ctrl+U");
    makeAction("actAlignLeft", "Ctrl+Alt+L");
    makeAction("actAlignRight", "Ctrl+Alt+R");
    makeAction("actAlignTop", "Ctrl+Alt+T");
    makeAction("actAlignBottom", "Ctrl+Alt+B");
    // Ctrl+Alt+H also names "hide other layers"; one key cannot run two
    // commands, so alignment keeps it with its five siblings.
    makeAction("actAlignMiddleH", "Ctrl+Alt+H");
    makeAction("actAlignMiddleV", "Ctrl+Alt+V");
    makeAction("actOrder_BringToFront");
    makeAction("actOrder_SendToBack");
    makeAction("actRotateCW1Deg");
    makeAction("actRotateCW5Deg");
    makeAction("actRotateCCW1Deg");
    makeAction("actRotateCCW5Deg");
    makeAction("actSpecifyRotationAngle");
    makeAction("actScaleUp1");
    makeAction("actScaleUp5");
    makeAction("actScaleDown1");
    makeAction("actScaleDown5");
    makeAction("actSpecifyScaleRatio");
    makeAction("actSpecifyScaleRatioHorizontally");
    makeAction("actSpecifyScaleRatioVertically");
    makeAction("actSetAsRotationCenter");
    makeAction("actSetAsSnapPoint");
    makeAction("actFlipHorizontally", "Ctrl+I");
    makeAction("actFlipVertically", "Ctrl+J");
    makeAction("actLineSymmetry", "Ctrl+L");
    makeAction("actMoveOrCopyWithSetDistance", "Ctrl+Shift+C");
    makeAction("actEditShapeSize");
    makeAction("actEditLineAngle");
    makeAction("actMakeSelectedLineHorizontal");
    makeAction("actMakeSelectedLineVertical");
    makeAction("actReversePath", "Ctrl+F");
    makeAction("actConvertArcToBezier");
    makeAction("actExtendOrTrimLines");
    makeAction("actShowHideBeizerOffsetSupportLInes");
    makeAction("actDeleteDuplicates");
    makeAction("actConvertToPath", "F9");
    makeAction("actConvertACopyToPath", "F10");
    makeAction("actSeparateTemplateIntoShapes", "F8");
    makeAction("actEditFontList");
    makeAction("actBackToSelectMode", "Ctrl+B");
    makeAction("actBezierCp_makeOpponentFlat");
    makeAction("actBezierCp_makeOpponentSameLength");
    makeAction("actBezierCp_makeOpponentSymmetric");
    // View
    makeAction("actResetView", "Ctrl+R");
    makeAction("actShowHideGrid");
    makeAction("actShowHideScale");
    // The two background commands are kept in variables here so they can be grouped below.
    QAction* black = makeAction("actSetGridBackgroundBlack");
    QAction* white = makeAction("actSetGridBackgroundWhite");
    makeAction("actShowHideDimensionLines", "F5");
    makeAction("actShowHideStitchingSimulator", "F6");
    makeAction("actShowHidePrintAreas", "F7");
    // The layer commands and the line palette's commands belong to their
    // panels, which come with the document session (createSessionParts).
    // Stitching
    makeAction("actChangeStitchingHoleShape", "Ctrl+H");
    makeAction("actDeleteStitchingHolesOnSelectedPaths", "Ctrl+Del");
    makeAction("actCountNumOfStitchingHolesOnSelectedPaths");
    makeAction("actBoxStitch");
    makeAction("actExtractAsBoxStitchLine");
    makeAction("actSelectNextStitchingHole");
    makeAction("actEndsStitchHere");
    makeAction("actChangeThreadColor");
    makeAction("actFixStitchingOrder");
    makeAction("actToggleAlwaysShowStitchSimulator");
    // Tools
    makeAction("actWatchBandWizard");
    makeAction("actJigsawPuzzle");
    makeAction("actBoxJointMaker");
    makeAction("actMakeDiceCup");
    makeAction("actLetterStampSimulator");
    makeAction("actDesignHelper_GoldenRatio");
    makeAction("actDesignHelper_WhiteSilverRatio");
    makeAction("actDrawGoldenSpiral");
    makeAction("actDrawBoundary");
    makeAction("actOpenRepository");
    makeAction("actSimulateWithLeatherPicture");
    makeAction("actLeatherSim_RotateImage");
    makeAction("actAddBackdrop");
    makeAction("actMirrorMandalaItem", "Ctrl+Y");
    makeAction("actHowToUseMandala");
    // Language and help
    makeAction("actImportTranslationFile");
    makeAction("miBecomeATranslator");
    makeAction("actViewHotKeyList");
    makeAction("actVisitWebsite");

    // An exclusive group, so exactly one background stays checked; black starts checked, which
    // matches the setColorMode(true) call in startUp.
    m_backgroundGroup = new QActionGroup(this);
    for (QAction* a : {black, white}) {
        a->setCheckable(true);
        m_backgroundGroup->addAction(a);
    }
    black->setChecked(true);

    // Each tool is a checkable command in a single exclusive group, so choosing one tool unchecks
    // the previous one. The select tool starts checked.
    m_toolGroup = new QActionGroup(this);
    m_toolGroup->setObjectName(QStringLiteral("Shapes"));
    m_toolGroup->setExclusive(true);
    for (const char* t : kTools) {
        QAction* a = makeAction(t);
        a->setCheckable(true);
        m_toolGroup->addAction(a);
    }
    action(QStringLiteral("sbSelect"))->setChecked(true);

    // Connects a named command's triggered signal to a lambda that runs in the window's context,
    // so the connection ends together with the window.
    auto on = [this](const char* name, auto slot) {
        connect(action(QString::fromLatin1(name)), &QAction::triggered, this, slot);
    };
    on("actNewProject", [this] { newProject(); });
    on("actLoadProject", [this] { loadProject(); });
    on("actSaveProject", [this] { saveProject(); });
    on("actSaveProjectAs", [this] { saveProjectAs(); });
    on("actOpenNewWindow", [this] { openNewWindow(); });
    on("actOpenOptions", [this] { openOptions(); });
    on("actClose", [this] { close(); });
    on("actUndo", [this] { undo(); });
    on("actRedo", [this] { redo(); });
    // Copy and cut report a session error through showError, so the error does not leave the slot.
    on("actCopyToClipboard", [this] {
        try {
            m_session->copySelection();
        } catch (const TPelmoraError& e) {
            showError(e);
        }
    });
    on("actCutToClipboard", [this] {
        try {
            m_session->cutSelection();
        } catch (const TPelmoraError& e) {
            showError(e);
        }
    });
    on("actPasteFromClipboard", [this] { pasteFromClipboard(); });
    on("actResetView", [this] { resetView(); });
    on("actImportTranslationFile", [this] { importTranslationFile(); });
    on("actVisitWebsite", [this] { visitWebsite(); });
}

// Builds the menu bar from command names. One QAction may sit in several menus, as the
// stitching-simulator toggle does in View and in the stitch-pattern submenu.
void TfrmPelm::createMenus() {
    QMenu* file = makeMenu("miFile");
    fillMenu(file, {"actNewProject",
                    "actLoadProject",
                    "actOpenDemoProject",
                    "-",
                    "actSaveProject",
                    "actSaveProjectAs",
                    "-",
                    "actImportSVG",
                    "actExportAsSVG",
                    "actExportAsDXF",
                    "actExportAsPDF",
                    "-",
                    "actPrint",
                    "-",
                    "actImportRepository",
                    "miToParts",
                    "-",
                    "actImportCatalog",
                    "actExportCatalog",
                    "-",
                    "actOpenNewWindow",
                    "-",
                    "actOpenOptions",
                    "-",
                    "actClose"});

    QMenu* edit = makeMenu("miEdit");
    fillMenu(edit, {"actUndo", "actRedo", "-", "actCutToClipboard", "actCopyToClipboard",
                    "actPasteFromClipboard", "-", "actSelectAll", "actDeselectAll",
                    "actDeleteSelectedShapes", "actClearAll", "-", "actCreateGroup", "actUngroup"});
    // The parents of the alignment and order commands only open their submenus.
    QMenu* align = makeMenu("miAlignment", edit);
    // The submenu's own entry is renamed and registered, so action() and isBuiltCommandName find
    // it under the command name.
    align->menuAction()->setObjectName(QStringLiteral("actAlignment"));
    m_commands << align->menuAction();
    fillMenu(align, {"actAlignLeft", "actAlignRight", "actAlignTop", "actAlignBottom",
                     "actAlignMiddleH", "actAlignMiddleV"});
    QMenu* order = makeMenu("miOrder", edit);
    order->menuAction()->setObjectName(QStringLiteral("actOrder"));
    m_commands << order->menuAction();
    fillMenu(order, {"actOrder_BringToFront", "actOrder_SendToBack"});
    edit->addSeparator();
    // These submenus are created inline and attached to Edit at once. Only align, order and the
    // simulator are kept in variables, because the selection pop-up reuses them.
    fillMenu(makeMenu("miRotate", edit), {"actRotateCW1Deg", "actRotateCW5Deg", "actRotateCCW1Deg",
                                          "actRotateCCW5Deg", "-", "actSpecifyRotationAngle"});
    fillMenu(makeMenu("miScale", edit),
             {"actScaleUp1", "actScaleUp5", "actScaleDown1", "actScaleDown5", "-",
              "actSpecifyScaleRatio", "actSpecifyScaleRatioHorizontally",
              "actSpecifyScaleRatioVertically"});
    fillMenu(edit, {"actSetAsRotationCenter",
                    "actSetAsSnapPoint",
                    "-",
                    "actFlipHorizontally",
                    "actFlipVertically",
                    "actLineSymmetry",
                    "actMoveOrCopyWithSetDistance",
                    "actEditShapeSize",
                    "actEditLineAngle",
                    "actMakeSelectedLineHorizontal",
                    "actMakeSelectedLineVertical",
                    "-",
                    "actReversePath",
                    "actConvertArcToBezier",
                    "actExtendOrTrimLines",
                    "actShowHideBeizerOffsetSupportLInes",
                    "actDeleteDuplicates",
                    "-",
                    "actConvertToPath",
                    "actConvertACopyToPath",
                    "actSeparateTemplateIntoShapes",
                    "-",
                    "actEditFontList",
                    "-",
                    "actBackToSelectMode"});

    QMenu* view = makeMenu("miView");
    fillMenu(view, {"actResetView", "actShowHideGrid", "actShowHideScale", "-",
                    "actSetGridBackgroundBlack", "actSetGridBackgroundWhite", "-",
                    "actShowHideDimensionLines", "actShowHideStitchingSimulator",
                    "actShowHidePrintAreas"});

    // The Layer menu holds the layers panel's commands (createSessionParts).
    QMenu* layer = makeMenu("miLayer");
    // Stays empty here and is filled once the layers panel and its actions exist.
    m_layerMenu = layer;

    QMenu* stitching = makeMenu("miStitching");
    fillMenu(stitching, {"actChangeStitchingHoleShape", "actDeleteStitchingHolesOnSelectedPaths",
                         "actCountNumOfStitchingHolesOnSelectedPaths", "-", "actBoxStitch",
                         "actExtractAsBoxStitchLine", "-"});
    QMenu* simulator = makeMenu("miStitchPattern", stitching);
    fillMenu(simulator, {"actShowHideStitchingSimulator", "actSelectNextStitchingHole",
                         "actEndsStitchHere", "actChangeThreadColor", "actFixStitchingOrder",
                         "actToggleAlwaysShowStitchSimulator"});

    QMenu* tools = makeMenu("miTools");
    fillMenu(makeMenu("miGenerators", tools),
             {"actWatchBandWizard", "actJigsawPuzzle", "actBoxJointMaker", "actMakeDiceCup",
              "actLetterStampSimulator"});
    fillMenu(
        makeMenu("miDesignHelpers", tools),
        {"actDesignHelper_GoldenRatio", "actDesignHelper_WhiteSilverRatio", "actDrawGoldenSpiral"});
    fillMenu(tools, {"actDrawBoundary", "-", "actOpenRepository", "actAddBackdrop", "-"});
    fillMenu(makeMenu("miLeatherSimulator", tools),
             {"actSimulateWithLeatherPicture", "actLeatherSim_RotateImage"});
    fillMenu(makeMenu("miMandala", tools), {"actMirrorMandalaItem", "actHowToUseMandala"});

    m_languageMenu = makeMenu("miLanguage");

    QMenu* help = makeMenu("miHelp");
    fillMenu(help, {"actViewHotKeyList", "actVisitWebsite"});

    // The top-level menus go onto the bar in this order; each submenu was already attached to its
    // parent when it was made.
    for (QMenu* m : {file, edit, view, layer, stitching, tools, m_languageMenu, help})
        menuBar()->addMenu(m);

    // Pop-up menus of the Bezier control points and the selection (the
    // palette's menu is the palette panel's own).
    fillMenu(makeMenu("pmForBezierControlPoints"),
             {"actBezierCp_makeOpponentFlat", "actBezierCp_makeOpponentSameLength",
              "actBezierCp_makeOpponentSymmetric"});
    QMenu* selected = makeMenu("pmForSelectedItems");
    fillMenu(selected, {"actCutToClipboard", "actCopyToClipboard", "actPasteFromClipboard",
                        "actDeleteSelectedShapes", "-", "actCreateGroup", "actUngroup"});
    // The same align, order and simulator menus appear again in the selection pop-up, so they
    // share their actions and states with the menu bar.
    selected->addMenu(align);
    selected->addMenu(order);
    fillMenu(selected, {"-", "actFlipHorizontally", "actFlipVertically", "actLineSymmetry",
                        "actSetAsRotationCenter", "actSetAsSnapPoint", "-"});
    selected->addMenu(simulator);
    // An empty submenu for now; it is kept so that the layer commands for the selection can be put
    // into it later.
    m_selectionLayerMenu = makeMenu("miSelectionLayer", selected);
    fillMenu(selected, {"-", "actDrawGoldenSpiral", "miToParts"});
}

// The tool group's checkable actions become fixed, text-only buttons on the left edge of the
// window.
void TfrmPelm::createToolBars() {
    auto* tools = new QToolBar(this);
    tools->setObjectName(QStringLiteral("tbTools"));
    tools->setMovable(false);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (QAction* a : m_toolGroup->actions())
        tools->addAction(a);
    addToolBar(Qt::LeftToolBarArea, tools);
}

// Lays out the window: the top tab bar over a splitter that holds the canvas with its rulers, the
// side column, and the hidden tool panel.
void TfrmPelm::createPanels() {
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);

    // The top tab bar: Home with the common commands, and a page per tool
    // with settings; a tool's page is shown while the tool is chosen.
    tabTop = new QTabWidget(central);
    tabTop->setObjectName(QStringLiteral("tabTop"));
    tabTop->setDocumentMode(true);
    for (const char* name : kTopTabs) {
        auto* page = new QWidget(tabTop);
        page->setObjectName(QString::fromLatin1(name));
        tabTop->addTab(page, QString());
    }
    {
        QWidget* home = tabTop->widget(0);
        auto* row = new QHBoxLayout(home);
        row->setContentsMargins(4, 2, 4, 2);
        // Each Home button takes its command as its default action, so it follows that command's
        // text, enabled state and trigger. translationKey records which command's text the button
        // carries.
        auto button = [&](const char* name, const char* command) {
            auto* b = new QToolButton(home);
            b->setObjectName(QString::fromLatin1(name));
            b->setProperty("translationKey", QString::fromLatin1(command));
            b->setDefaultAction(action(QString::fromLatin1(command)));
            b->setToolButtonStyle(Qt::ToolButtonTextOnly);
            row->addWidget(b);
        };
        button("btnNewProject", "actNewProject");
        button("btnLoadProject", "actLoadProject");
        button("btnSaveProject", "actSaveProject");
        row->addSpacing(12);
        button("btnUndo", "actUndo");
        button("btnRedo", "actRedo");
        row->addSpacing(12);
        button("btnDelete", "actDeleteSelectedShapes");
        button("btnLineSymmetry", "actLineSymmetry");
        row->addSpacing(12);
        button("btnResetView", "actResetView");
        row->addStretch(1);
    }
    m_toolTabs = new TToolTabs(tabTop, this);
    // Index 0 is Home; every tool page from index 1 onwards starts hidden, so only Home shows
    // until a tool is chosen.
    for (int i = 1; i < tabTop->count(); ++i)
        tabTop->setTabVisible(i, false);
    // A fixed height, so the splitter below takes all the extra vertical space.
    tabTop->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    column->addWidget(tabTop);

    m_splitter = new QSplitter(Qt::Horizontal, central);
    m_splitter->setObjectName(QStringLiteral("splitMain"));
    column->addWidget(m_splitter, 1);

    // The canvas with its rulers above and beside it.
    auto* area = new QWidget(m_splitter);
    area->setObjectName(QStringLiteral("pnlCanvas"));
    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    pbox = new TCanvasWidget(area);
    // The rulers are given the canvas so they can follow its view. The corner widget fills the
    // cell where the two rulers meet and has their thickness in both directions.
    pbRulerX = new TRulerWidget(Qt::Horizontal, pbox, area);
    pbRulerY = new TRulerWidget(Qt::Vertical, pbox, area);
    auto* corner = new QWidget(area);
    corner->setObjectName(QStringLiteral("pnlRulerCorner"));
    corner->setFixedSize(TRulerWidget::kThickness, TRulerWidget::kThickness);
    corner->setAutoFillBackground(true);
    QPalette cp = corner->palette();
    cp.setColor(QPalette::Window, QColor::fromRgba(0xFF303030));
    corner->setPalette(cp);
    grid->addWidget(corner, 0, 0);
    grid->addWidget(pbRulerX, 0, 1);
    grid->addWidget(pbRulerY, 1, 0);
    grid->addWidget(pbox, 1, 1);
    m_splitter->addWidget(area);

    // The side column: layers, line palette and the project memo.
    pnlRightBase = new QWidget(m_splitter);
    pnlRightBase->setObjectName(QStringLiteral("pnlRightBase"));
    auto* side = new QVBoxLayout(pnlRightBase);
    side->setContentsMargins(4, 0, 2, 0);
    gbLayers = new QGroupBox(pnlRightBase);
    gbLayers->setObjectName(QStringLiteral("gbLayers"));
    // Layouts are set on the two group boxes now, and they stay empty here until the session's
    // panels are put into them.
    new QVBoxLayout(gbLayers);
    gbLayers->setMinimumHeight(160);
    // Stretch factors 2, 3 and 2 share the column's extra height among layers, palette and memo.
    // While the memo is collapsed, only layers and palette share it, in the ratio 2 to 3.
    side->addWidget(gbLayers, 2);
    gbLinePalette = new QGroupBox(pnlRightBase);
    gbLinePalette->setObjectName(QStringLiteral("gbLinePalette"));
    new QVBoxLayout(gbLinePalette);
    gbLinePalette->setMinimumHeight(220);
    side->addWidget(gbLinePalette, 3);
    btnProjectMemo = new QToolButton(pnlRightBase);
    btnProjectMemo->setObjectName(QStringLiteral("btnProjectMemo"));
    btnProjectMemo->setCheckable(true);
    btnProjectMemo->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    btnProjectMemo->setAutoRaise(true);
    side->addWidget(btnProjectMemo);
    memoProject = new QPlainTextEdit(pnlRightBase);
    memoProject->setObjectName(QStringLiteral("memoProject"));
    side->addWidget(memoProject, 2);
    connect(btnProjectMemo, &QToolButton::toggled, this, [this](bool on) { setMemoExpanded(on); });
    connect(memoProject, &QPlainTextEdit::textChanged, this, [this] {
        // Memo edits are part of the document: closing asks to save them.
        if (m_settingMemo || !m_session)
            return;
        m_session->document().FMemo = memoProject->toPlainText();
        m_session->markChanged();
    });
    m_splitter->addWidget(pnlRightBase);

    // The right-hand panel of the stitching and mandala tools.
    pnlRight2 = new QTabWidget(m_splitter);
    pnlRight2->setObjectName(QStringLiteral("pnlRight2"));
    // The irons panel is built on FIrons, which startUp fills later and then calls rebuild on.
    m_ironsPanel = new TPrickingIronsPanel(FIrons, pnlRight2);
    m_ironsPanel->setObjectName(QStringLiteral("tabPrickingIrons"));
    pnlRight2->addTab(m_ironsPanel, QString());
    auto* mandala = new QWidget(pnlRight2);
    mandala->setObjectName(QStringLiteral("tabMandala"));
    pnlRight2->addTab(mandala, QString());
    // The mandala tab and the whole panel start hidden; showRightPanel shows or hides the panel.
    pnlRight2->setTabVisible(1, false);
    m_splitter->addWidget(pnlRight2);
    pnlRight2->hide();

    // Only the canvas area grows when the window widens; the two side columns keep their widths.
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 0);
    m_splitter->setStretchFactor(2, 0);
    m_splitter->setSizes({960, 240, 220});
    setCentralWidget(central);
    // The memo starts collapsed, with the arrow and the button state matching that.
    setMemoExpanded(false);
}

// The status bar holds a stretching message label on the left and five fixed value labels, each
// starting as "-".
void TfrmPelm::createStatusBar() {
    auto label = [this](QLabel*& l, const char* name, const QString& text) {
        l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
    };
    label(lblStatus, "lblStatus", QStringLiteral("-"));
    label(lblID, "lblID", QStringLiteral("-"));
    label(lblLength, "lblLength", QStringLiteral("-"));
    label(lblRange, "lblRange", QStringLiteral("-"));
    label(lblNumOfStitches, "lblNumOfStitches", QStringLiteral("-"));
    label(lblTotalLength, "lblTotalLength", QStringLiteral("-"));
    // lblStatus takes the free width. The others are permanent widgets, placed on the right in the
    // order listed.
    statusBar()->addWidget(lblStatus, 1);
    for (QLabel* l : {lblID, lblLength, lblRange, lblNumOfStitches, lblTotalLength})
        statusBar()->addPermanentWidget(l);
}

// ---------------------------------------------------------------------------
// Start-up and shutdown

void TfrmPelm::startUp(const QStringList& arguments) {
    // The translation table, the language menu and the options record (at
    // its defaults) came with the window. The order below matters: the irons
    // and the options are read before the language is chosen, the language
    // before the document session (new layers are named in it), the session
    // before anything is opened into it.
    // The data folder and its subfolders first: everything after reads there.
    FAppDataPath = appDataFolder();
    appDataSubFolder(QStringLiteral("repository"));
    appDataSubFolder(QStringLiteral("catalogs"));
    // There is no session yet, so the caption is still the base title.
    updateCaption();
    // Pricking irons from their file, or the whole built-in set; a problem
    // with the file is reported once the language is known.
    const TIronsFileMessage ironsMessage = FIrons.loadAtStartUp(FAppDataPath, FLangID);
    // The program starts with the selection tool and the Home tab.
    action(QStringLiteral("sbSelect"))->setChecked(true);
    tabTop->setCurrentIndex(0);
    // Options and the stored line palette.
    loadOptionsFile(optionsFilePath(), FOptions, FIniSettings);
    // The stored line palette is read from the ini settings that loadOptionsFile has just filled.
    m_palette.loadStored(FIniSettings.FPallets);
    // Irons added to the built-in set by later versions join a catalogue
    // from an older file once (the options remember it); the irons tree
    // starts on the default iron.
    FOptions.FNewPrickingIronsAdded =
        FIrons.builtInsAddedAtStartUp()
            ? true
            : FIrons.addNewerIronsOnce(FOptions.FNewPrickingIronsAdded, FLangID);
    FIrons.selectDefaultIron();
    m_ironsPanel->rebuild();
    // The font list is kept in the settings and gathered again on request.
    if (FIniSettings.FRebuildFontList || FIniSettings.FFontList.isEmpty()) {
        // The list is gathered again when the settings ask for it or hold none. Clearing the flag
        // lets later starts reuse the stored list.
        FIniSettings.FFontList = QFontDatabase::families();
        FIniSettings.FRebuildFontList = false;
    }
    // The language: the saved choice, else the system's when there is a
    // translation for it, else English. Choosing it also renames the irons'
    // kind words, which is why the irons are read first.
    setLanguage(chooseStartupLanguage(FMultiLang, FOptions.FLangID, systemLanguageCode()));
    // Shown only now, after setLanguage, so the message about the irons file comes in the chosen
    // language.
    if (!ironsMessage.isEmpty())
        m_prompts.error(this,
                        ironsMessage.text([this](const QString& k) { return translated(k); }));
    // A default font for text shapes that exists on this system.
    if (FOptions.FDefaultFont.isEmpty()) {
        // The Japanese language gets a fixed font. Other languages get Helvetica when it is
        // installed, and Arial otherwise; Arial is not checked against the system's fonts.
        if (FLangID == QLatin1String("ja"))
            FOptions.FDefaultFont = QStringLiteral("メイリオ");
        else if (QFontDatabase::families().contains(QStringLiteral("Helvetica")))
            FOptions.FDefaultFont = QStringLiteral("Helvetica");
        else
            FOptions.FDefaultFont = QStringLiteral("Arial");
    }
    // The document session, resolving irons, palette entries and layer names
    // from what was set up above.
    TLoadContext ctx;
    // The context hands the session the irons, the palette entries and the language table it needs
    // to resolve references while loading.
    ctx.resolveIron = ironResolverFor(FIrons.FPrickingIronGroups);
    ctx.pallets = &m_palette.entries();
    ctx.multiLang = &FMultiLang;
    ctx.langId = FLangID;
    // From here on, m_session exists. setLanguage, autoSaveTick and closeEvent behave differently
    // before and after this point.
    m_session = std::make_unique<TDocumentSession>(ctx, FAppDataPath);
    // The session calls back into the window to repaint and to refresh the command states after
    // its own changes.
    m_session->onRepaint = [this] { repaintCanvas(); };
    m_session->onCommandStateChanged = [this] { refreshCommandStates(); };
    // The canvas gets the session before createSessionParts runs, and the pen of palette entry 0
    // is applied only after those parts exist.
    pbox->setSession(m_session.get());
    createSessionParts();
    m_palette.selectEntry(0);
    applyCurrentPen(*m_session, m_palette);
    setMemoExpanded(false);
    // The project of the command line, else auto-saved work (never in a
    // further window, which must not take another window's files), else an
    // empty document as the first undo step.
    const TCommandLine commandLine = parseCommandLine(arguments);
    // A project named on the command line that fails to open leaves opened false, so recovery and
    // the empty start still run.
    const bool opened =
        !commandLine.projectFile.isEmpty() && openProjectFile(commandLine.projectFile);
    bool restored = false;
    // Recovery is tried only when nothing was opened and this is the first window.
    if (!opened && !commandLine.isAdditionalWindow)
        restoreAutoSavedWork(&restored);
    if (!opened && !restored)
        m_session->resetHistory();
    // A new program version unpacks its demo projects.
    unpackDemoProjects(FAppDataPath, FOptions.FLastVersion != QLatin1String("3.0.0"));
    // Recorded after the comparison above, so a version change unpacks the demos once and the next
    // start compares equal.
    FOptions.FLastVersion = QStringLiteral("3.0.0");
    // The layers list shows the document now in the session.
    m_layersPanel->rebuildLayerList();
    // The demo at start-up, unless a project was opened or work was
    // recovered (the demo must never replace them) or this is a further
    // window, which starts empty; else the single default print page.
    if (FOptions.FLoadDemoProjectAtStartup && !opened && !restored &&
        !commandLine.isAdditionalWindow)
        openDemoProject();
    // Tested last, so it sees whichever document ended up in the session after opening, recovery
    // or the demo.
    if (m_session->document().printPageCount() == 0)
        m_session->document().clearPrintPagesInfo();

    // The number boxes of the tool pages show the unit of the options.
    if (FOptions.FUnitMode == umIN)
        convertNumberBoxes(m_toolTabs->lengthBoxes(), FOptions.FLengthFormatSettings);
    m_toolTabs->setFixedPitchDefault(FOptions.FIsFixedPitchDefault);
    m_tools->stitching().settings.applyOptions(FOptions);
    if (FIrons.FSelectedPrickingIron)
        m_toolTabs->showIronPitch(FIrons.FSelectedPrickingIron->FPitch,
                                  FOptions.FLengthFormatSettings);
    readToolSettings();
    // The black background is the starting mode, matching the checked background command.
    setColorMode(true);
    retranslate();
    // Auto-save starts only after everything above, so its first tick sees a complete session.
    TimerAutoSave->start();
    // The checker starts only when setUpdateUrl accepts the URL from the options.
    if (m_updateChecker->setUpdateUrl(FOptions.FUpdateURL))
        m_updateChecker->start();
    updateCaption();
    refreshCommandStates();
}

void TfrmPelm::restoreAutoSavedWork(bool* restored) {
    const TDocumentSession::TRecovery r = m_session->recoverAutoSave();
    // failedFiles and failureTexts are read in step with each other. value(i) yields an empty text
    // when the second list is shorter, so each failed file still gets its own error box.
    for (int i = 0; i < r.failedFiles.size(); ++i)
        m_prompts.error(this, translated(QStringLiteral("AutosaveDataError")) + QLatin1Char('\n') +
                                  r.failedFiles[i] + QLatin1Char('\n') + r.failureTexts.value(i));
    // The window is refreshed only when a document was actually recovered; otherwise startUp goes
    // on to the empty start.
    if (r.restored)
        afterDocumentReplaced();
    *restored = r.restored;
}

void TfrmPelm::shutDown() {
    // Runs at most once: closeEvent calls it, and the destructor calls it only if it has not run
    // yet. The flag is set before any step, so an error box shown below cannot start it a second
    // time.
    if (m_shutDownDone || !m_session)
        return;
    m_shutDownDone = true;
    TimerAutoSave->stop();
    m_updateChecker->timer()->stop();
    // The window disappears first, while the options and irons files are being written.
    hide();
    // The language in use is copied into the options so that the next start picks it again.
    FOptions.FLangID = FLangID;
    m_palette.storeInto(FIniSettings.FPallets);
    // A failure writing the options is reported, and the irons are still saved afterwards.
    try {
        saveOptionsFile(optionsFilePath(), FOptions, FIniSettings);
    } catch (const TPelmoraError& e) {
        showError(e);
    }
    // Shop catalogues and the template repository are written here once they exist.
    const TIronsFileMessage irons = FIrons.save();
    if (!irons.isEmpty())
        m_prompts.error(this, irons.text([this](const QString& k) { return translated(k); }));
}

void TfrmPelm::closeEvent(QCloseEvent* event) {
    // A cancel, or a save that failed, keeps the window open. Without a session there is nothing
    // to save, and the window closes at once.
    if (m_session && !askToSaveChanges()) {
        event->ignore();
        return;
    }
    shutDown();
    event->accept();
}

void TfrmPelm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Every show brings the window back from the minimized state and to the front.
    if (windowState() & Qt::WindowMinimized)
        setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
    // Only the first show fits the view; later shows only raise the window.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // The canvas has its real size only now: fit a drawing loaded before.
    QTimer::singleShot(0, this, [this] {
        if (m_session && !m_session->document().isEmpty())
            resetView();
    });
}

// ---------------------------------------------------------------------------
// Files

bool TfrmPelm::askToSaveChanges() {
    // Returns true when the caller may replace the document. An unchanged document goes on without
    // any question.
    if (!m_session->document().FIsChanged)
        return true;
    const auto answer = m_prompts.askYesNoCancel(this, translated(QStringLiteral("SaveProject?")));
    // Cancel, or any other answer than Yes or No, stops the caller.
    if (answer != QMessageBox::Yes && answer != QMessageBox::No)
        return false;
    if (answer == QMessageBox::Yes && !saveProject())
        return false;
    // Past this point the auto-save file is dropped: after Yes because the save worked, after No
    // because the changes were given up.
    m_session->removeAutoSaveFile();
    return true;
}

bool TfrmPelm::newProject() {
    if (!askToSaveChanges())
        return false;
    // The memo box is emptied through the guard, so clearing it does not mark the new document
    // changed.
    setMemoText(QString());
    m_session->newProject();
    afterDocumentReplaced();
    return true;
}

bool TfrmPelm::loadProject() {
    if (!askToSaveChanges())
        return false;
    // The dialog opens in the folder of the current file. With no file name it gets an empty start
    // and uses its own default folder.
    const QString start = QFileInfo(m_session->fileName()).absolutePath();
    const QString f =
        m_prompts.openFileName(this, action(QStringLiteral("actLoadProject"))->text(),
                               m_session->fileName().isEmpty() ? QString() : start, kProjectFilter);
    if (f.isEmpty())
        return false;
    return openProjectFile(f);
}

bool TfrmPelm::openProjectFile(const QString& fileName) {
    int duplicates = 0;
    // Each path out of this method restores the wait cursor before any message box appears.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // loadProject returns how many duplicate shapes it found. On a throw the method returns
        // false, without refreshing the window or asking about duplicates.
        duplicates = m_session->loadProject(fileName);
    } catch (const TPelmoraError& e) {
        QApplication::restoreOverrideCursor();
        showError(e);
        return false;
    }
    QApplication::restoreOverrideCursor();
    afterDocumentReplaced();
    askAboutDuplicates(duplicates);
    return true;
}

void TfrmPelm::afterDocumentReplaced() {
    // The memo opens expanded only when the new document has text in it.
    const QString memo = m_session->document().FMemo;
    setMemoText(memo);
    setMemoExpanded(!memo.isEmpty());
    // Every new document starts with palette entry 0 as the pen and the select tool. The layers
    // list, the tool interface and the caption are then rebuilt, and the view is fitted.
    m_palette.selectEntry(0);
    applyCurrentPen(*m_session, m_palette);
    m_palletPanel->repaintPalette();
    m_tools->chooseTool(TToolKind::Select);
    m_layersPanel->rebuildLayerList();
    syncToolUi();
    updateCaption();
    resetView();
}

void TfrmPelm::askAboutDuplicates(int count) {
    // Zero or fewer duplicates ask nothing. For example, with a count of 3 the question shows the
    // number 3, and after a Yes the number actually removed is reported.
    if (count <= 0)
        return;
    const QString question = translated(QStringLiteral("num_duplicates")) + QLatin1Char(' ') +
                             QString::number(count) + QStringLiteral("\r\n") +
                             translated(QStringLiteral("ask_duplicates_deleted"));
    if (!m_prompts.askYesNo(this, question))
        return;
    const int deleted = m_session->deleteDuplicates();
    m_prompts.information(this, translated(QStringLiteral("duplicates_deleted")) +
                                    QLatin1Char(' ') + QString::number(deleted));
}

bool TfrmPelm::saveProject() {
    // With no file name, saveProjectAs sets one and calls back into this method, which then finds
    // the name set, so the recursion ends after one round.
    if (m_session->fileName().isEmpty())
        return saveProjectAs();
    // The memo box and FMemo are brought level before writing, so the file holds exactly what the
    // box shows.
    if (m_session->document().FMemo != memoProject->toPlainText())
        m_session->document().FMemo = memoProject->toPlainText();
    try {
        m_session->saveProject();
    } catch (const TPelmoraError& e) {
        showError(e);
        return false;
    }
    updateCaption();
    showStatus(translated(QStringLiteral("Saved")) + QFileInfo(m_session->fileName()).fileName());
    // QTimer::start on a running timer restarts it, so the next auto-save tick comes a full
    // interval after this save.
    TimerAutoSave->start();
    m_session->removeAutoSaveFile();
    refreshCommandStates();
    return true;
}

bool TfrmPelm::saveProjectAs() {
    // The dialog starts at the current file name. A cancel returns false and leaves the name
    // unchanged.
    QString f = m_prompts.saveFileName(this, action(QStringLiteral("actSaveProjectAs"))->text(),
                                       m_session->fileName(), kProjectFilter);
    if (f.isEmpty())
        return false;
    // A name without a suffix gets .pel, so "bag" becomes "bag.pel", while "bag.v2" is kept as it
    // stands.
    if (QFileInfo(f).suffix().isEmpty())
        f += QStringLiteral(".pel");
    const QString previous = m_session->fileName();
    // saveProject writes to the session's file name, so the new name is set first and the previous
    // one is put back if the save fails.
    m_session->setFileName(f);
    if (!saveProject()) {
        m_session->setFileName(previous);
        updateCaption();
        return false;
    }
    return true;
}

void TfrmPelm::autoSaveTick() {
    if (!m_session)
        return;
    // With auto-save on and a named file, the status names the project file; otherwise it names
    // the session's auto-save file. The name is worked out before the tick, so the message names
    // the file that this tick was meant to write.
    const bool ownFile = FOptions.FUseAutoSave && !m_session->fileName().isEmpty();
    const QString target = ownFile ? m_session->fileName() : m_session->autoSaveFilePath();
    try {
        // False means nothing was written in this tick, and the method returns without touching
        // the status line or the caption.
        if (!m_session->autoSaveTick(FOptions.FUseAutoSave))
            return;
        // A save that works ends the failing state, so the next failure is reported again.
        m_autoSaveFailing = false;
        showStatus(translated(QStringLiteral("Saved")) + QFileInfo(target).fileName());
    } catch (const TPelmoraError& e) {
        // Tried again every second; told once until a save works again.
        if (!m_autoSaveFailing) {
            m_autoSaveFailing = true;
            // The timer is stopped while the error prompt is open, so no tick runs beneath the
            // prompt; it then starts again to keep retrying.
            TimerAutoSave->stop();
            showError(e);
            TimerAutoSave->start();
        }
    }
    updateCaption();
}

// ---------------------------------------------------------------------------
// Other commands

void TfrmPelm::openNewWindow() {
    // The heads-up message and the wait cursor go up before the launch, and the done lambda takes
    // both down again.
    TLaunchHUD::Show(this, translated(QStringLiteral("OpeningNewWindow")));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString why;
    // The instance id is made from the current time and passed to the new process.
    const bool started = m_prompts.startNewWindow(makeInstanceId(QTime::currentTime()), &why);
    auto done = [] {
        TLaunchHUD::Hide();
        QApplication::restoreOverrideCursor();
    };
    if (!started) {
        // On failure both are removed at once, before the reason is shown.
        done();
        m_prompts.error(this, why);
        return;
    }
    // On success, both stay up for kNewWindowHudMs longer and are then removed by a single-shot
    // timer.
    QTimer::singleShot(kNewWindowHudMs, this, done);
}

void TfrmPelm::openOptions() {
    std::optional<TUnitMode> newUnit;
    // Nothing is applied when edit returns false. newUnit is filled only when the unit was changed
    // in the dialog.
    if (!m_frmOptions->edit(FOptions, FMultiLang, FLangID, &newUnit))
        return;
    if (newUnit) {
        // The number boxes are converted to the new unit, and the texts are applied again because
        // translateWidget takes the unit mode too.
        FOptions.SetUnitMode(*newUnit);
        convertNumberBoxes(m_toolTabs->lengthBoxes(), FOptions.FLengthFormatSettings);
        retranslate();
    }
    m_tools->stitching().settings.applyOptions(FOptions);
    readToolSettings();
    // The current background mode is kept here, unlike the fixed black chosen at start.
    setColorMode(pbox->view.FIsBlackBackgroundMode);
    updateStatusPosition();
}

void TfrmPelm::importTranslationFile() {
    const QString f =
        m_prompts.openFileName(this, action(QStringLiteral("actImportTranslationFile"))->text(),
                               QString(), kTranslationFilter);
    if (f.isEmpty())
        return;
    // The cursor is restored on both the error path and the success path.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        FMultiLang.importTSV(f);
    } catch (const TPelmoraError& e) {
        QApplication::restoreOverrideCursor();
        showError(e);
        return;
    }
    QApplication::restoreOverrideCursor();
    // The texts shown stay until the user picks a language.
    rebuildLanguageMenu();
}

void TfrmPelm::visitWebsite() {
    // Does nothing unless the update checker is enabled; the page address is derived from the
    // checker's update URL.
    if (m_updateChecker->isEnabled())
        m_prompts.openUrl(downloadPageUrl(m_updateChecker->updateUrl()));
}

void TfrmPelm::undo() {
    // The layers list is rebuilt from the document the undo left behind, before the canvas
    // repaints and the command states are refreshed.
    m_session->undo();
    m_layersPanel->rebuildLayerList();
    repaintCanvas();
    refreshCommandStates();
}

void TfrmPelm::redo() {
    // Mirrors undo: the list, the canvas and the command states follow the restored document.
    m_session->redo();
    m_layersPanel->rebuildLayerList();
    repaintCanvas();
    refreshCommandStates();
}

void TfrmPelm::pasteFromClipboard() {
    // Nothing was ever copied: nothing to paste.
    if (!QFileInfo::exists(m_session->copyFilePath()))
        return;
    try {
        // A session error while pasting is shown to the user and leaves the window as it was.
        m_session->paste();
    } catch (const TPelmoraError& e) {
        showError(e);
    }
}

void TfrmPelm::resetView() {
    // The view is fitted to the drawing, and then the rulers, the position readout and the command
    // states follow it.
    pbox->viewAll();
    repaintCanvas();
    updateStatusPosition();
    refreshCommandStates();
}

// ---------------------------------------------------------------------------
// Language

void TfrmPelm::rebuildLanguageMenu() {
    // Called again after each translation import. QMenu::clear deletes the language entries the
    // menu owns, while the two window commands, owned by the window, survive and are added back
    // below.
    m_languageMenu->clear();
    // The old group goes along with its old entries; a fresh group keeps the new entries
    // exclusive.
    delete m_languageGroup;
    m_languageGroup = new QActionGroup(this);
    for (const TLanguageMenuEntry& e : languageMenuEntries(FMultiLang)) {
        QAction* a = m_languageMenu->addAction(e.caption);
        a->setCheckable(true);
        // The entry of the current language starts checked.
        a->setChecked(e.switchCode == FLangID);
        a->setData(e.switchCode);
        m_languageGroup->addAction(a);
        const QString code = e.switchCode;
        // code is captured by value, so each entry switches to its own language.
        connect(a, &QAction::triggered, this, [this, code] { setLanguage(code); });
    }
    m_languageMenu->addSeparator();
    // These two window commands are added back after each clear, below the language entries.
    m_languageMenu->addAction(action(QStringLiteral("miBecomeATranslator")));
    m_languageMenu->addAction(action(QStringLiteral("actImportTranslationFile")));
}

void TfrmPelm::setLanguage(const QString& code) {
    // The language is stored in the options at once, so it is saved even if another language is
    // never chosen.
    FLangID = code;
    FOptions.FLangID = code;
    if (m_session)
        m_session->setLanguage(code);
    // Entries are checked by the code stored in their data, so the right one is ticked even when
    // the change does not come from the menu.
    for (QAction* a : m_languageGroup->actions())
        a->setChecked(a->data().toString() == code);
    retranslate();
    // The iron names are converted before the panel rebuilds, so the tree shows the words of the
    // new language.
    convertIronNamesForLanguage(FIrons.FPrickingIronGroups, code);
    m_ironsPanel->rebuild();
    m_ironsPanel->translate([this](const QString& k) { return translated(k); });
    // startUp calls this before the session and the layers panel exist, which is why both are
    // tested for null.
    if (m_layersPanel) {
        m_layersPanel->setTranslation(&FMultiLang, code);
        m_layersPanel->rebuildLayerList();
        repaintCanvas();
    }
}

void TfrmPelm::retranslate() {
    // Texts are applied by object name from the table for the current language and unit, and the
    // caption is updated afterwards.
    translateWidget(this, FMultiLang, FLangID, FOptions.FUnitMode);
    updateCaption();
}

// ---------------------------------------------------------------------------
// Window operations

void TfrmPelm::updateCaption() {
    // For a file such as a/b/bag.pel, the title reads bag.pel, a dash, and the base caption;
    // without a session or a file name it is the base caption alone.
    const QString name = m_session ? m_session->fileName() : QString();
    setWindowTitle(name.isEmpty()
                       ? kCaptionBase
                       : QFileInfo(name).fileName() + QStringLiteral(" - ") + kCaptionBase);
}

void TfrmPelm::repaintCanvas(bool rulersOnly) {
    // With rulersOnly set, only the rulers are repainted; the render settings, the overlay and the
    // drawing are left as they are.
    if (!rulersOnly) {
        updateRenderSettings();
        updateOverlay();
        pbox->invalidateDrawing();
    }
    pbRulerX->update();
    pbRulerY->update();
}

void TfrmPelm::showRightPanel(bool show) {
    pnlRight2->setVisible(show);
}

void TfrmPelm::setMemoText(const QString& text) {
    // The flag keeps the memo's textChanged handler from writing into the document and marking it
    // changed.
    m_settingMemo = true;
    memoProject->setPlainText(text);
    m_settingMemo = false;
}

void TfrmPelm::setMemoExpanded(bool expanded) {
    // The button is set only when its state differs; the arrow and the box's visibility always
    // follow expanded.
    if (btnProjectMemo->isChecked() != expanded)
        btnProjectMemo->setChecked(expanded);
    btnProjectMemo->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    memoProject->setVisible(expanded);
}

void TfrmPelm::showStatus(const QString& text) {
    lblStatus->setText(text);
}

void TfrmPelm::showError(const TPelmoraError& e) {
    // The error is turned into a message in the current language before it is shown.
    m_prompts.error(this, FMultiLang.errorMessage(FLangID, e));
}
