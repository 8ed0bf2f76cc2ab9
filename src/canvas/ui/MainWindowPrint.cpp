// The main window's printing commands (print, export as PDF, page frames on
// the canvas) and the demo project. The work is done by TPrintCommand and the
// core; the window lends its document, options and painting state.

#include "canvas/ui/MainWindow.h"

#include "app/AppPaths.h"
#include "app/DemoProject.h"
#include "canvas/ui/CanvasWidget.h"
#include "canvas/ui/LayersPanel.h"
#include "exchange/ui/PrintCommand.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>

bool TfrmPelm::isKeyRepeat(const QString& key) {
    if (!m_keyClock.isValid())
        m_keyClock.start();
    const qint64 now = m_keyClock.elapsed();
    const auto it = m_lastKeyRun.constFind(key);
    const bool repeat = it != m_lastKeyRun.constEnd() && now - it.value() < 400;
    m_lastKeyRun[key] = now; // every run counts, ignored or not
    return repeat;
}

TPrintServices TfrmPelm::printServices() {
    TPrintServices s;
    s.parent = this;
    s.document = &m_session->document();
    s.options = &FOptions;
    s.paint.base = pbox->renderSettings;
    s.paint.colourView = pbox->view;
    s.multiLang = &FMultiLang;
    s.langId = FLangID;
    s.unitMode = FOptions.FUnitMode;
    s.title = m_session->fileName().isEmpty() ? QStringLiteral("Pelmora")
                                              : QFileInfo(m_session->fileName()).completeBaseName();
    s.prepareWindow = [this] { chooseTool(TToolKind::Select); };
    s.onPagesChanged = [this] {
        m_session->markChanged();
        updateCaption();
    };
    s.showStatus = [this](const QString& text) { showStatus(text); };
    s.repaintCanvas = [this] { repaintCanvas(); };
    return s;
}

bool TfrmPelm::printDocument() {
    const bool done = m_print->print(printServices());
    refreshCommandStates();
    return done;
}

bool TfrmPelm::exportAsPdf() {
    const bool done = m_print->exportAsPdf(printServices());
    refreshCommandStates();
    return done;
}

bool TfrmPelm::openDemoProject() {
    if (!askToSaveChanges())
        return false;
    const QString path = demoProjectPath(FAppDataPath, FLangID);
    if (!QFile::exists(path))
        unpackDemoProjects(FAppDataPath, false);
    if (!QFile::exists(path)) {
        m_prompts.error(this, QStringLiteral("Demo project file not found."));
        return false;
    }
    // The demo shows every layer at full strength.
    if (auto* box = findChild<QCheckBox*>(QStringLiteral("chkHighlightActiveLayer")))
        box->setChecked(true);
    if (!openProjectFile(path))
        return false;
    // Saving goes to a name of the user's choice, never over the demo.
    m_session->setFileName(QString());
    updateCaption();
    setMemoExpanded(false);
    return true;
}
