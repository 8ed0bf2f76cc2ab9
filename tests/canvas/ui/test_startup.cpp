// Start-up, command line, auto-save recovery, the auto-save timer and
// shutdown of the main window.

#include "MainWindowFixture.h"

#include "app/IniFile.h"
#include "app/LaunchAnotherInstance.h"
#include "app/UpdateCheck.h"
#include "app/ui/UpdateChecker.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTimer>

using namespace fixtures;

namespace {

// Window title with no project open; a named project puts its file name and " - " in front of it,
// as the later title checks show.
const QString kCaption = QStringLiteral("Pelmora ver3.0.0");

// One parse case: the arguments after the program path, then the project file, the
// additional-window flag and the instance id that the parser must return for them.
struct CommandLineCase {
    QStringList parameters;
    QString project;
    bool additional;
    QString instanceId;
};

class CommandLine : public ::testing::TestWithParam<CommandLineCase> {};

// The program path is put first because the parser receives the whole argument list, program
// included, as a started process would.
TEST_P(CommandLine, IsReadInOrder) {
    const CommandLineCase& c = GetParam();
    QStringList args = c.parameters;
    args.prepend(QStringLiteral("/usr/bin/pelmora"));
    const TCommandLine cl = parseCommandLine(args);
    EXPECT_EQ(cl.projectFile, c.project);
    EXPECT_EQ(cl.isAdditionalWindow, c.additional);
    EXPECT_EQ(cl.instanceId, c.instanceId);
}

// Traced cases: "a.pel --instance-id 9" keeps a.pel and still marks an additional window with id
// 9. A lone "--instance-id" marks an additional window with an empty id. No arguments give no
// file, no flag and no id.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLine,
    ::testing::Values(
        CommandLineCase{{}, {}, false, {}},
        CommandLineCase{{QStringLiteral("a.pel")}, QStringLiteral("a.pel"), false, {}},
        CommandLineCase{{QStringLiteral("--instance-id"), QStringLiteral("120000123")},
                        {},
                        true,
                        QStringLiteral("120000123")},
        // The option is recognised in any letter case.
        CommandLineCase{
            {QStringLiteral("--Instance-ID"), QStringLiteral("7")}, {}, true, QStringLiteral("7")},
        // Once the option came first, a later file is not opened.
        CommandLineCase{
            {QStringLiteral("--instance-id"), QStringLiteral("7"), QStringLiteral("b.pel")},
            {},
            true,
            QStringLiteral("7")},
        CommandLineCase{
            {QStringLiteral("a.pel"), QStringLiteral("--instance-id"), QStringLiteral("9")},
            QStringLiteral("a.pel"),
            true,
            QStringLiteral("9")},
        CommandLineCase{{QStringLiteral("--instance-id")}, {}, true, {}}));

// The id is hours, minutes, seconds and milliseconds, zero-padded to 2, 2, 2 and 3 digits. So
// 13:05:07.042 gives "130507042" and midnight gives nine zeros. The new-window arguments pass the
// id after the option.
TEST(NewWindow, IdIsTheTimeToTheMillisecond) {
    EXPECT_EQ(makeInstanceId(QTime(13, 5, 7, 42)), QStringLiteral("130507042"));
    EXPECT_EQ(makeInstanceId(QTime(0, 0, 0, 0)), QStringLiteral("000000000"));
    EXPECT_EQ(newWindowArguments(QStringLiteral("130507042")),
              (QStringList{QStringLiteral("--instance-id"), QStringLiteral("130507042")}));
}

// Starting a program that does not exist must return false and fill the reason string, not leave
// it empty.
TEST(NewWindow, AProgramThatCannotStartGivesTheReason) {
    QString why;
    EXPECT_FALSE(
        launchAnotherInstance(QStringLiteral("/nonexistent/pelmora"), QStringLiteral("1"), &why));
    EXPECT_FALSE(why.isEmpty());
}

using StartUp = MainWindowTest;

// A plain start gives an empty, unchanged document with one undo step and one print page. It
// creates both data folders, records no errors and runs the auto-save timer every 1000 ms.
TEST_F(StartUp, WithoutParametersTheDocumentIsEmptyUnchangedWithOneUndoStep) {
    TfrmPelm& w = start();
    EXPECT_EQ(w.windowTitle(), kCaption);
    EXPECT_TRUE(w.session().document().isEmpty());
    EXPECT_FALSE(w.session().document().FIsChanged);
    EXPECT_EQ(w.session().undoCount(), 1);
    EXPECT_EQ(w.session().document().printPageCount(), 1);
    EXPECT_TRUE(QFileInfo(dataFile(QStringLiteral("repository"))).isDir());
    EXPECT_TRUE(QFileInfo(dataFile(QStringLiteral("catalogs"))).isDir());
    EXPECT_TRUE(rec.errors.isEmpty()) << rec.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(w.autoSaveTimer()->isActive());
    EXPECT_EQ(w.autoSaveTimer()->interval(), 1000);
}

// The auto-save file is written before start and still exists afterwards, which shows that opening
// a project skips recovery. The memo is visible because the project carries memo text.
TEST_F(StartUp, AProjectOnTheCommandLineIsOpenedAndRecoveryIsSkipped) {
    const QString project = dataFile(QStringLiteral("wallet.pel"));
    ASSERT_TRUE(writeBytes(project, projectBytes({{{0, 0}, {10, 0}}, {{0, 0}, {0, 20}}},
                                                 QStringLiteral("card case"))));
    const QString autosave = dataFile(QStringLiteral("autosave_12.tmp"));
    ASSERT_TRUE(writeBytes(autosave, projectBytes({{{5, 5}, {6, 6}}})));

    TfrmPelm& w = start({project});
    EXPECT_EQ(w.windowTitle(), QStringLiteral("wallet.pel - ") + kCaption);
    EXPECT_EQ(w.session().document().count(), 2);
    EXPECT_EQ(w.session().fileName(), project);
    EXPECT_FALSE(w.session().document().FIsChanged);
    EXPECT_EQ(w.memo()->toPlainText(), QStringLiteral("card case"));
    EXPECT_FALSE(w.memo()->isHidden());
    EXPECT_TRUE(QFile::exists(autosave));
}

// The missing project is reported once, by name. Recovery still runs afterwards: the one-line
// auto-save is loaded and its file removed.
TEST_F(StartUp, AProjectThatCannotBeOpenedIsReportedAndAutoSavedWorkComesBack) {
    const QString autosave = dataFile(QStringLiteral("autosave_12.tmp"));
    ASSERT_TRUE(writeBytes(autosave, projectBytes({{{5, 5}, {6, 6}}})));
    TfrmPelm& w = start({dataFile(QStringLiteral("missing.pel"))});
    ASSERT_EQ(rec.errors.size(), 1);
    EXPECT_TRUE(rec.errors[0].contains(QStringLiteral("missing.pel")));
    EXPECT_EQ(w.session().document().count(), 1);
    EXPECT_FALSE(QFile::exists(autosave));
}

// Recovered work has no file name and stays marked changed, so the title shows no file and closing
// must ask.
TEST_F(StartUp, AutoSavedWorkIsRestoredAsAnUnnamedChangedDocument) {
    const QString autosave = dataFile(QStringLiteral("autosave_4711.tmp"));
    ASSERT_TRUE(writeBytes(autosave, projectBytes({{{0, 0}, {30, 0}}, {{30, 0}, {30, 20}}},
                                                  QStringLiteral("left over"))));
    TfrmPelm& w = start();
    EXPECT_EQ(w.session().document().count(), 2);
    EXPECT_TRUE(w.session().fileName().isEmpty());
    EXPECT_TRUE(w.session().document().FIsChanged);
    EXPECT_EQ(w.windowTitle(), kCaption);
    EXPECT_EQ(w.memo()->toPlainText(), QStringLiteral("left over"));
    // The file was renamed, loaded and deleted.
    EXPECT_FALSE(QFile::exists(autosave));
    EXPECT_FALSE(QFile::exists(dataFile(QStringLiteral("delete_anytime_4711.tmp"))));
    EXPECT_TRUE(rec.errors.isEmpty());
    // Closing asks, since the restored work was never saved.
    rec.yesNoCancel << QMessageBox::Cancel;
    // Cancel is queued as the answer, so close returns false and exactly one question is recorded.
    EXPECT_FALSE(w.close());
    EXPECT_EQ(rec.questions.size(), 1);
}

// The first auto-save file holds a shape with no fields. It is reported and kept under its
// delete_anytime name, and the message gives that path. Loading then goes on to the second, valid
// file.
TEST_F(StartUp, ADamagedAutoSaveFileIsReportedKeptAndTheNextOneIsTried) {
    ASSERT_TRUE(writeBytes(dataFile(QStringLiteral("autosave_1.tmp")), "{\"shapes\":[{}]}"));
    ASSERT_TRUE(
        writeBytes(dataFile(QStringLiteral("autosave_2.tmp")), projectBytes({{{0, 0}, {1, 1}}})));
    TfrmPelm& w = start();
    ASSERT_EQ(rec.errors.size(), 1);
    EXPECT_TRUE(rec.errors[0].startsWith(QStringLiteral("Autosave data error: \n")));
    const QString kept = dataFile(QStringLiteral("delete_anytime_1.tmp"));
    EXPECT_TRUE(rec.errors[0].contains(kept));
    EXPECT_TRUE(QFile::exists(kept));
    EXPECT_EQ(w.session().document().count(), 1);
}

// An instance id marks a further window, which must neither load nor delete the auto-save file
// left by another window.
TEST_F(StartUp, AFurtherWindowStartsEmptyWithoutRecovery) {
    const QString autosave = dataFile(QStringLiteral("autosave_12.tmp"));
    ASSERT_TRUE(writeBytes(autosave, projectBytes({{{5, 5}, {6, 6}}})));
    TfrmPelm& w = start({QStringLiteral("--instance-id"), QStringLiteral("101010101")});
    EXPECT_TRUE(w.session().document().isEmpty());
    EXPECT_FALSE(w.session().document().FIsChanged);
    EXPECT_TRUE(QFile::exists(autosave));
}

// Unit=1 is expected to read as inches. The translated menu title shows that the stored language
// is applied to the interface at start.
TEST_F(StartUp, SavedOptionsAreReadAndTheLanguageApplied) {
    ASSERT_TRUE(writeBytes(optionsFilePath(), "[General]\nLangID=ja\nUnit=1\n"));
    TfrmPelm& w = start();
    EXPECT_EQ(w.languageId(), QStringLiteral("ja"));
    EXPECT_EQ(w.options().FUnitMode, umIN);
    EXPECT_EQ(w.findChild<QMenu*>(QStringLiteral("miFile"))->title(),
              QStringLiteral("ファイル(&f)"));
}

// Only checks that the resulting language is a supported one; which language is chosen is not
// fixed here.
TEST_F(StartUp, AnUnknownSavedLanguageFallsBackToAKnownOne) {
    ASSERT_TRUE(writeBytes(optionsFilePath(), "[General]\nLangID=xx\n"));
    TfrmPelm& w = start();
    EXPECT_TRUE(w.multiLang().isSupported(w.languageId()));
}

// A language and a notch depth changed before a clean close must both reach the options file.
// NewSet=1, an empty UpdateURL and the irons file are written with them.
TEST_F(StartUp, ShutdownWritesTheOptionsAndTheIrons) {
    TfrmPelm& w = start();
    w.setLanguage(QStringLiteral("de"));
    w.options().FNotchDepth = 3.5f;
    w.show();
    EXPECT_TRUE(w.close());
    EXPECT_TRUE(rec.questions.isEmpty()); // nothing changed, nothing asked
    TIniFile ini;
    QFile f(optionsFilePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    ini.loadFromBytes(f.readAll());
    // Values are read back as text, so the float 3.5 must be written as "3.5".
    EXPECT_EQ(ini.value(QStringLiteral("General"), QStringLiteral("LangID")), QStringLiteral("de"));
    EXPECT_EQ(ini.value(QStringLiteral("Notch"), QStringLiteral("NotchDepth")),
              QStringLiteral("3.5"));
    EXPECT_EQ(ini.value(QStringLiteral("General"), QStringLiteral("NewSet")), QStringLiteral("1"));
    EXPECT_EQ(ini.value(QStringLiteral("General"), QStringLiteral("UpdateURL")), QString());
    EXPECT_TRUE(QFile::exists(w.irons().filePath()));
    // The next start reads both back.
    window.reset();
    // The first window is destroyed first, so this second start has to read back the files written
    // at shutdown.
    TfrmPelm& again = start();
    EXPECT_EQ(again.languageId(), QStringLiteral("de"));
    EXPECT_EQ(again.options().FNotchDepth, 3.5f);
    EXPECT_FALSE(again.irons().FPrickingIronGroups.empty());
}

// The session clock counts days, so 1/86400 is one second; the test moves it by hand instead of
// waiting.
TEST_F(StartUp, AutoSaveWritesTheAutoSaveFileAfterAPauseAndTheDocumentStaysChanged) {
    TfrmPelm& w = start();
    double now = 1000.0;
    w.session().clock = [&] { return now; };
    addLine({0, 0}, {10, 10});
    const QString autosave = w.session().autoSaveFilePath();

    now += 1.0 / 86400.0; // one second after the edit: still editing
    w.autoSaveTick();
    EXPECT_FALSE(QFile::exists(autosave));

    // Four seconds after the edit the pause is long enough and the file is written. The document
    // stays changed because the auto-save file is not the project.
    now += 3.0 / 86400.0;
    w.autoSaveTick();
    ASSERT_TRUE(QFile::exists(autosave));
    EXPECT_EQ(w.statusLabel()->text(), QStringLiteral("Saved ") + QFileInfo(autosave).fileName());
    EXPECT_TRUE(w.session().document().FIsChanged);
    EXPECT_EQ(w.windowTitle(), kCaption);

    // Answering No to the close question removes the auto-save file.
    rec.yesNoCancel << QMessageBox::No;
    w.show();
    EXPECT_TRUE(w.close());
    EXPECT_EQ(rec.questions, QStringList{QStringLiteral(
                                 "Do you want to save the changes to the current project?")});
    EXPECT_FALSE(QFile::exists(autosave));
}

// With the option on, a named document is auto-saved into its own project file. No separate
// auto-save file appears, the project reloads with both lines, and the title still shows only the
// name.
TEST_F(StartUp, AutoSaveOfANamedDocumentWithTheOptionWritesItsOwnFile) {
    const QString project = dataFile(QStringLiteral("own.pel"));
    ASSERT_TRUE(writeBytes(project, projectBytes({{{0, 0}, {10, 0}}})));
    TfrmPelm& w = start({project});
    w.options().FUseAutoSave = true;
    double now = 1000.0;
    w.session().clock = [&] { return now; };
    addLine({0, 0}, {0, 10});
    now += 4.0 / 86400.0;
    w.autoSaveTick();
    EXPECT_FALSE(QFile::exists(w.session().autoSaveFilePath()));
    TLoadContext ctx;
    EXPECT_EQ(loadProjectFromFile(project, ctx).document->count(), 2);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("own.pel - ") + kCaption);
}

TEST_F(StartUp, AFailingAutoSaveIsReportedOnceUntilItWorksAgain) {
    TfrmPelm& w = start();
    double now = 1000.0;
    w.session().clock = [&] { return now; };
    addLine({0, 0}, {10, 10});
    // A folder where the auto-save file should be makes every save fail.
    ASSERT_TRUE(QDir().mkpath(w.session().autoSaveFilePath()));
    // Three failing ticks, four seconds apart, must record a single error; the timer keeps running
    // and the document stays changed.
    for (int i = 0; i < 3; ++i) {
        now += 4.0 / 86400.0;
        w.autoSaveTick();
    }
    EXPECT_EQ(rec.errors.size(), 1);
    EXPECT_TRUE(w.autoSaveTimer()->isActive());
    EXPECT_TRUE(w.session().document().FIsChanged);
    // Once the folder is gone, the next tick writes a real file and the error count stays at one.
    QDir(w.session().autoSaveFilePath()).removeRecursively();
    now += 4.0 / 86400.0;
    w.autoSaveTick();
    EXPECT_TRUE(QFileInfo(w.session().autoSaveFilePath()).isFile());
    EXPECT_EQ(rec.errors.size(), 1);
}

// Only the https address enables the update checker. No address and the http address both leave
// the checker, its timer and the website action off.
TEST_F(StartUp, TheUpdateCheckRunsOnlyWithASafeUpdateAddress) {
    {
        TfrmPelm& w = start();
        EXPECT_FALSE(w.updateChecker()->isEnabled());
        EXPECT_FALSE(w.updateChecker()->timer()->isActive());
        EXPECT_FALSE(w.action(QStringLiteral("actVisitWebsite"))->isEnabled());
        // Each start must read the options file as it stands at that moment, so the previous
        // window is destroyed first.
        window.reset();
    }
    ASSERT_TRUE(writeBytes(optionsFilePath(),
                           "[General]\nUpdateURL=http://updates.example.com/versions.txt\n"));
    EXPECT_FALSE(start().updateChecker()->isEnabled());
    window.reset();

    ASSERT_TRUE(writeBytes(optionsFilePath(),
                           "[General]\nUpdateURL=https://updates.example.com/pm/versions.txt\n"));
    TfrmPelm& w = start();
    EXPECT_TRUE(w.updateChecker()->isEnabled());
    EXPECT_TRUE(w.updateChecker()->timer()->isActive());
    // With an accepted address, the first check is scheduled after kUpdateFirstDelayMs.
    EXPECT_EQ(w.updateChecker()->timer()->interval(), kUpdateFirstDelayMs);
    QAction* visit = w.action(QStringLiteral("actVisitWebsite"));
    ASSERT_TRUE(visit->isEnabled());
    // Triggering the action must open the update address cut down to its scheme and host with the
    // root path.
    visit->trigger();
    EXPECT_EQ(rec.openedUrls, QList<QUrl>{QUrl(QStringLiteral("https://updates.example.com/"))});
}

} // namespace
