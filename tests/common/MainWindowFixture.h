#pragma once

// Shared by the main-window tests: a window whose questions, dialogs and
// outside services answer from queues and record what they were asked, and
// small project files written with the program's own writer.

#include "SessionFixture.h"
#include "app/AppPaths.h"
#include "canvas/ui/MainWindow.h"
#include "model/ProjectFile.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

namespace fixtures {

struct TRecordedPrompts {
    QStringList questions; // every Yes/No(/Cancel) question, in order
    QStringList errors;
    QStringList informations;
    QList<QMessageBox::StandardButton> yesNoCancel; // answers; Cancel when empty
    QList<bool> yesNo;                              // answers; No when empty
    QStringList openFiles;                          // answers; cancelled when empty
    QStringList saveFiles;
    QStringList startedIds;
    QString startFailure; // when set, starting a window fails with it
    QList<QUrl> openedUrls;

    TMainWindowPrompts prompts() {
        TMainWindowPrompts p;
        p.askYesNoCancel = [this](QWidget*, const QString& t) {
            questions << t;
            return yesNoCancel.isEmpty() ? QMessageBox::Cancel : yesNoCancel.takeFirst();
        };
        p.askYesNo = [this](QWidget*, const QString& t) {
            questions << t;
            return !yesNo.isEmpty() && yesNo.takeFirst();
        };
        p.askInformationYesNo = p.askYesNo;
        p.error = [this](QWidget*, const QString& t) { errors << t; };
        p.information = [this](QWidget*, const QString& t) { informations << t; };
        p.openFileName = [this](QWidget*, const QString&, const QString&, const QString&) {
            return openFiles.isEmpty() ? QString() : openFiles.takeFirst();
        };
        p.saveFileName = [this](QWidget*, const QString&, const QString&, const QString&) {
            return saveFiles.isEmpty() ? QString() : saveFiles.takeFirst();
        };
        p.startNewWindow = [this](const QString& id, QString* error) {
            if (!startFailure.isEmpty()) {
                *error = startFailure;
                return false;
            }
            startedIds << id;
            return true;
        };
        p.openUrl = [this](const QUrl& u) { openedUrls << u; };
        return p;
    }
};

// A document of the given lines (start and end points in millimetres).
inline QByteArray projectBytes(const std::vector<std::pair<TPointF, TPointF>>& lines,
                               const QString& memo = {}) {
    TShapeList doc;
    doc.clearAll();
    int id = 0;
    for (const auto& [a, b] : lines) {
        auto s = std::make_unique<TPM_Path>(0, 0xFF00FFFF, 1.5f, TStrokeDash::Solid, ++id);
        s->drawLinePath(a, b);
        doc.add(std::move(s), 0);
    }
    doc.FMemo = memo;
    return saveProjectToBytes(doc, {});
}

inline bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Each test starts with an empty application-data folder.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        QDir(appDataFolder()).removeRecursively();
        dataFolder = appDataFolder();
        // The demo project opens at start-up by default; these tests start
        // from an empty drawing unless they ask for the demo.
        if (!startWithDemo)
            writeBytes(dataFile(QStringLiteral("pm_options.ini")), "[Demo]\r\nLoadAtStartup=0\r\n");
    }
    void TearDown() override { window.reset(); }

    TfrmPelm& start(QStringList parameters = {}) {
        TMainWindowPrompts prompts = rec.prompts();
        if (adjustPrompts)
            adjustPrompts(prompts);
        window = std::make_unique<TfrmPelm>(prompts);
        parameters.prepend(QStringLiteral("pelmora"));
        window->startUp(parameters);
        return *window;
    }
    QString dataFile(const QString& name) const { return QDir(dataFolder).filePath(name); }
    // Adds one line in the starting pen through the session's edit pattern
    // (one undo step).
    void addLine(TPointF a, TPointF b) {
        fixtures::addShape(window->session(), fixtures::penLine(a, b));
    }

    TRecordedPrompts rec;
    // Changes the recorded prompts before the window is made (dialogs that
    // the recorder does not answer).
    std::function<void(TMainWindowPrompts&)> adjustPrompts;
    QString dataFolder;
    bool startWithDemo = false;
    std::unique_ptr<TfrmPelm> window;
};

} // namespace fixtures
