#pragma once

// The main window. It owns the objects of one running program (the document
// session, the options, the translation table, the pricking-iron catalogue,
// the line palette), builds them in the order they depend on each other, writes the
// persistent ones back at shutdown, and turns menu commands and Qt events
// into calls on them. Every command of the program exists as a named action
// with its shortcut; the ones whose behaviour is not built yet are disabled.

#include "app/Options.h"
#include "base/MultiLang.h"
#include "canvas/ToolController.h"
#include "canvas/tools/StitchingTool.h"
#include "commands/LayerCommands.h"
#include "exchange/ExportOptions.h"
#include "model/LinePalette.h"
#include "session/DocumentSession.h"
#include "stitching/PrickingIronCatalogue.h"
#include "stitching/ui/ChangePrickingIronDialog.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMainWindow>
#include <QMessageBox>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QActionGroup;
class QGroupBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QSplitter;
class QTabWidget;
class QTimer;
class QToolButton;
class QKeyEvent;
class TCanvasWidget;
class TLayersPanel;
class TPalletPanel;
class TPrickingIronsPanel;
class TRulerWidget;
class TToolTabs;
class TUpdateChecker;
class TfrmEditPallet;
class TfrmOptions;
class TPrintCommand;
struct TPrintServices;
class TfrmSVGExportOptions;

// The commands whose behaviour is built (the others stay disabled).
bool isBuiltCommandName(const QString& name);

// The questions, dialogs and outside services the window uses; standard()
// gives message boxes, file dialogs, process start and the web browser.
// Tests replace them.
struct TMainWindowPrompts {
    // Yes, No or Cancel (a warning).
    std::function<QMessageBox::StandardButton(QWidget* parent, const QString& text)> askYesNoCancel;
    // A confirmation with Yes and No; true for Yes.
    std::function<bool(QWidget* parent, const QString& text)> askYesNo;
    // An information with Yes and No; true for Yes.
    std::function<bool(QWidget* parent, const QString& text)> askInformationYesNo;
    std::function<void(QWidget* parent, const QString& text)> error;
    std::function<void(QWidget* parent, const QString& text)> information;
    // The chosen file, or empty when cancelled.
    std::function<QString(QWidget* parent, const QString& caption, const QString& start,
                          const QString& filter)>
        openFileName;
    std::function<QString(QWidget* parent, const QString& caption, const QString& start,
                          const QString& filter)>
        saveFileName;
    // Starts a further window with the id; false with the reason on failure.
    std::function<bool(const QString& instanceId, QString* error)> startNewWindow;
    std::function<void(const QUrl& url)> openUrl;
    // A one-line text prompt; nothing when cancelled.
    std::function<std::optional<QString>(QWidget* parent, const QString& caption,
                                         const QString& prompt, const QString& initial)>
        askText;
    // The export options of one SVG or DXF export; nothing when cancelled.
    // Not set: the window's own options dialog.
    std::function<std::optional<TExportOptions>(QWidget* parent, TExportFormat format,
                                                const TExportOptions& current)>
        exportOptions;
    // Runs the Pricking Iron Toolbox. Not set: the dialog shows modally.
    std::function<TPrickingIronToolboxResult(TfrmChangeStitchingHoleType& toolbox)> runToolbox;

    static TMainWindowPrompts standard();
};

class TfrmPelm : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmPelm(TMainWindowPrompts prompts = TMainWindowPrompts::standard(),
                      QWidget* parent = nullptr);
    ~TfrmPelm() override;

    // Starts the program with its parameters (arguments[0] is the program
    // itself): folders, irons, options, language, document, the project of
    // the command line or auto-saved work, timers.
    void startUp(const QStringList& arguments);

    // --- commands
    bool newProject();                             // actNewProject
    bool loadProject();                            // actLoadProject: asks for the file
    bool openProjectFile(const QString& fileName); // loads, then the duplicates question
    bool openDemoProject();                        // actOpenDemoProject
    bool printDocument();                          // actPrint
    bool exportAsPdf();                            // actExportAsPDF
    bool saveProject();                            // actSaveProject
    bool saveProjectAs();                          // actSaveProjectAs
    // The question before New, Open and closing: false when the user cancelled.
    bool askToSaveChanges();
    void openNewWindow();                     // actOpenNewWindow
    void openOptions();                       // actOpenOptions
    void importTranslationFile();             // actImportTranslationFile
    void visitWebsite();                      // actVisitWebsite
    void undo();                              // actUndo
    void redo();                              // actRedo
    void pasteFromClipboard();                // actPasteFromClipboard
    void resetView();                         // actResetView
    void exportDrawing(TExportFormat format); // actExportAsSVG, actExportAsDXF
    void openPrickingToolbox();               // actChangeStitchingHoleShape
    // A tool button (also after its hot key); false when the tool is not built.
    bool chooseTool(TToolKind kind);
    // Shows the interface in the language of the code and remembers it.
    void setLanguage(const QString& code);
    // One tick of the auto-save timer.
    void autoSaveTick();
    // Writes back the options and the irons; runs once.
    void shutDown();

    // --- window operations
    void updateCaption();
    void repaintCanvas(bool rulersOnly = false);
    void refreshCommandStates();
    // Shows or hides the right-hand panel of the irons tree and the mandala.
    void showRightPanel(bool show);

    // --- what the window owns
    const TMainWindowPrompts& prompts() const { return m_prompts; }
    TDocumentSession& session() { return *m_session; }
    TPM_Options& options() { return FOptions; }
    TMainWindowIniSettings& iniSettings() { return FIniSettings; }
    const TPalletList& pallets() const { return m_palette.entries(); }
    TLinePalette& linePalette() { return m_palette; }
    TToolController& tools() { return *m_tools; }
    TLayerViewState& layerState() { return m_layerState; }
    TPrickingIronCatalogue& irons() { return FIrons; }
    const TMultiLang& multiLang() const { return FMultiLang; }
    const QString& languageId() const { return FLangID; }
    QString translated(const QString& key) const { return FMultiLang.getTranslation(FLangID, key); }

    // --- parts of the window (for wiring and tests)
    QAction* action(const QString& name) const;
    QList<QAction*> commandActions() const { return m_commands; }
    QActionGroup* toolGroup() const { return m_toolGroup; }
    QMenu* languageMenu() const { return m_languageMenu; }
    TCanvasWidget* canvas() const { return pbox; }
    TRulerWidget* rulerX() const { return pbRulerX; }
    TRulerWidget* rulerY() const { return pbRulerY; }
    QGroupBox* layersPanelHost() const { return gbLayers; }
    QGroupBox* palettePanelHost() const { return gbLinePalette; }
    TPrickingIronsPanel* ironsPanel() const { return m_ironsPanel; }
    TLayersPanel* layersPanel() const { return m_layersPanel; }
    TPalletPanel* palettePanel() const { return m_palletPanel; }
    TToolTabs* toolTabs() const { return m_toolTabs; }
    QTabWidget* topTabs() const { return tabTop; }
    TfrmChangeStitchingHoleType* toolbox() const { return m_frmToolbox; }
    QPlainTextEdit* memo() const { return memoProject; }
    QTimer* autoSaveTimer() const { return TimerAutoSave; }
    TUpdateChecker* updateChecker() const { return m_updateChecker; }
    QLabel* statusLabel() const { return lblStatus; }
    QLabel* statusLabel(const QString& name) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // The single keys of the canvas: tools, palette entries, Delete, arrows.
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    // The layer list would take typed letters for its own search: the
    // program's single keys go to the window instead.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createActions();
    void createMenus();
    void createToolBars();
    void createPanels();
    void createStatusBar();
    QAction* makeAction(const char* name, const char* keys = nullptr);
    QMenu* makeMenu(const char* name, QMenu* parent = nullptr);
    void fillMenu(QMenu* menu, std::initializer_list<const char*> names);
    void rebuildLanguageMenu();
    void retranslate();
    void restoreAutoSavedWork(bool* restored);
    void afterDocumentReplaced();
    void askAboutDuplicates(int count);
    void setMemoText(const QString& text);
    void setMemoExpanded(bool expanded);
    void updateStatusPosition();
    void showStatus(const QString& text);
    void showError(const TPelmoraError& e);
    void showMessage(const TUserMessage& m, bool isError);

    // --- wiring (fPM_CAD_Canvas.cpp)
    void createSessionParts();
    void connectCanvas();
    void connectPanels();
    void connectCommands();
    TPointerEvent pointerEvent(TPointF pos, Qt::KeyboardModifiers mods, Qt::MouseButton button);
    // After an event of the tools: what the response asks for; hoverOnly
    // repaints the overlays alone.
    void handleToolResponse(const TCanvasResponse& r, bool hoverOnly = false);
    void canvasPressed(TPointF pos, Qt::MouseButton button, Qt::KeyboardModifiers mods);
    void canvasMoved(TPointF pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods);
    void canvasReleased(TPointF pos, Qt::MouseButton button, Qt::KeyboardModifiers mods);
    void canvasDoubleClicked(TPointF pos, Qt::MouseButton button, Qt::KeyboardModifiers mods);
    void canvasWheel(TPointF pos, QPoint angleDelta, Qt::KeyboardModifiers mods);
    void escapePressed();
    // The tool bar and the tab bar show the current tool.
    void syncToolUi();
    // The tab values into the tools.
    void readToolSettings();
    // The render settings and the overlay from the window's state.
    void updateRenderSettings();
    void updateOverlay();
    void showShapeInfo(const TPM_Path* shape);
    void showStitchOutcome(const TStitchOutcome& o);
    void setColorMode(bool dark);
    // A command of the palette panel changed the pen or the selection.
    void paletteEntrySelected(int index);
    void activateLayerUnderCursor();
    bool toolKeepsStyles() const;
    void runEdit(const std::function<void()>& command);
    // What a print command borrows from the window.
    TPrintServices printServices();
    // Keys F5 to F9 act once per press: a run less than 400 ms after the
    // previous one of the same key is ignored (auto-repeat of a held key).
    bool isKeyRepeat(const QString& key);

    TMainWindowPrompts m_prompts;

    // What one running program owns.
    TPM_Options FOptions;
    TMainWindowIniSettings FIniSettings; // the line palette lives here as FPallets
    TMultiLang FMultiLang;
    QString FLangID = QStringLiteral("en");
    TPrickingIronCatalogue FIrons;
    TLinePalette m_palette; // its stored values live in FIniSettings.FPallets
    TLayerViewState m_layerState;
    std::unique_ptr<TDocumentSession> m_session;
    std::unique_ptr<TToolController> m_tools;
    TExportOptions m_exportOptions;
    bool m_dblClickWarning = false; // a double click on a palette entry was refused
    bool m_middlePressed = false;
    TPointF m_middlePressPos;
    QString FAppDataPath;
    bool m_shutDownDone = false;
    bool m_settingMemo = false;
    bool m_autoSaveFailing = false;
    bool m_shownOnce = false;

    // Widgets and timers, owned through the Qt parent.
    QList<QAction*> m_commands;
    QActionGroup* m_toolGroup = nullptr;
    QActionGroup* m_languageGroup = nullptr;
    QActionGroup* m_backgroundGroup = nullptr;
    QMenu* m_languageMenu = nullptr;
    QTabWidget* tabTop = nullptr;
    QSplitter* m_splitter = nullptr;
    TCanvasWidget* pbox = nullptr;
    TRulerWidget* pbRulerX = nullptr;
    TRulerWidget* pbRulerY = nullptr;
    QWidget* pnlRightBase = nullptr;
    QGroupBox* gbLayers = nullptr;
    QGroupBox* gbLinePalette = nullptr;
    QToolButton* btnProjectMemo = nullptr;
    QPlainTextEdit* memoProject = nullptr;
    QTabWidget* pnlRight2 = nullptr;
    TPrickingIronsPanel* m_ironsPanel = nullptr;
    TLayersPanel* m_layersPanel = nullptr;
    TPalletPanel* m_palletPanel = nullptr;
    TToolTabs* m_toolTabs = nullptr;
    QMenu* m_layerMenu = nullptr;
    QMenu* m_selectionLayerMenu = nullptr;
    TfrmEditPallet* m_frmEditPallet = nullptr;
    TfrmChangeStitchingHoleType* m_frmToolbox = nullptr;
    TfrmSVGExportOptions* m_frmExport = nullptr;
    QLabel* lblStatus = nullptr;
    QLabel* lblID = nullptr;
    QLabel* lblLength = nullptr;
    QLabel* lblRange = nullptr;
    QLabel* lblNumOfStitches = nullptr;
    QLabel* lblTotalLength = nullptr;
    QTimer* TimerAutoSave = nullptr;
    TUpdateChecker* m_updateChecker = nullptr;
    TfrmOptions* m_frmOptions = nullptr;
    TPrintCommand* m_print = nullptr;
    bool FShowPrintAreas = true;
    QElapsedTimer m_keyClock;
    QHash<QString, qint64> m_lastKeyRun;
};
