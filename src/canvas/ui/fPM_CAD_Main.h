#pragma once

// The main window. It owns the objects of one running program (the document
// session, the options, the translation table, the pricking-iron catalogue,
// the line palette), builds them in the documented start-up order, writes the
// persistent ones back at shutdown, and turns menu commands and Qt events
// into calls on them. Every command of the program exists as a named action
// with its shortcut; the ones whose behaviour is not built yet are disabled.

#include "app/uMultiLang.h"
#include "app/uOptions.h"
#include "model/UDocumentSession.h"
#include "stitching/UPrickingIrons.h"

#include <QMainWindow>
#include <QMessageBox>
#include <functional>
#include <memory>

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
class TCanvasWidget;
class TPrickingIronsPanel;
class TRulerWidget;
class TUpdateChecker;
class TfrmOptions;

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

    static TMainWindowPrompts standard();
};

class TfrmPelm : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmPelm(TMainWindowPrompts prompts = TMainWindowPrompts::standard(),
                      QWidget* parent = nullptr);
    ~TfrmPelm() override;

    // The documented start-up with the program's parameters (arguments[0] is
    // the program itself): folders, irons, options, language, document, the
    // project of the command line or auto-saved work, timers.
    void startUp(const QStringList& arguments);

    // --- commands
    bool newProject();                             // actNewProject
    bool loadProject();                            // actLoadProject: asks for the file
    bool openProjectFile(const QString& fileName); // loads, then the duplicates question
    bool saveProject();                            // actSaveProject
    bool saveProjectAs();                          // actSaveProjectAs
    // The question before New, Open and closing: false when the user cancelled.
    bool askToSaveChanges();
    void openNewWindow();         // actOpenNewWindow
    void openOptions();           // actOpenOptions
    void importTranslationFile(); // actImportTranslationFile
    void visitWebsite();          // actVisitWebsite
    void undo();                  // actUndo
    void redo();                  // actRedo
    void pasteFromClipboard();    // actPasteFromClipboard
    void resetView();             // actResetView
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
    TDocumentSession& session() { return *m_session; }
    TPM_Options& options() { return FOptions; }
    TMainWindowIniSettings& iniSettings() { return FIniSettings; }
    TPalletList& pallets() { return FIniSettings.FPallets; }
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
    QPlainTextEdit* memo() const { return memoProject; }
    QTimer* autoSaveTimer() const { return TimerAutoSave; }
    TUpdateChecker* updateChecker() const { return m_updateChecker; }
    QLabel* statusLabel() const { return lblStatus; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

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
    void selectPaletteEntryAsPen(int index);
    void updateStatusPosition(float x, float y);
    void showStatus(const QString& text);
    void showError(const TPelmoraError& e);

    TMainWindowPrompts m_prompts;

    // What one running program owns.
    TPM_Options FOptions;
    TMainWindowIniSettings FIniSettings; // the line palette lives here as FPallets
    TMultiLang FMultiLang;
    QString FLangID = QStringLiteral("en");
    TPrickingIronCatalogue FIrons;
    std::unique_ptr<TDocumentSession> m_session;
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
    QLabel* lblStatus = nullptr;
    QLabel* lblID = nullptr;
    QLabel* lblLength = nullptr;
    QLabel* lblRange = nullptr;
    QLabel* lblNumOfStitches = nullptr;
    QLabel* lblTotalLength = nullptr;
    QTimer* TimerAutoSave = nullptr;
    TUpdateChecker* m_updateChecker = nullptr;
    TfrmOptions* m_frmOptions = nullptr;
};
