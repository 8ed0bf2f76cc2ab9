/*
 * Exercises a document session: undo and redo over recorded snapshots, edit scopes that either
 * commit or leave everything as it was, wheel steps folded into one snapshot, a clipboard kept in
 * a copy file, auto-save with recovery, loading and saving, and deletion of duplicates. Each case
 * builds a SessionFixture and reaches the session through s() and the document through doc(). The
 * fingerprint of the session is compared before and after a step to prove that a state came back.
 * Edits go through beginEdit, whose scope takes add, willChange and remove; changes in a scope
 * left without commit are undone. Two cases start this same test binary again as a child process,
 * chosen by an environment variable and a gtest filter, to share a data folder across processes.
 */
#include "SessionFixture.h"
#include "TestSupport.h"
#include "base/Error.h"
#include "model/Duplicates.h"
#include "session/DocumentSession.h"
#include "stitching/PrickingIronCatalogue.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>

using fixtures::fingerprint;
using fixtures::SessionFixture;

TEST(Session, UndoRedoWalkTheRecordedStates) {
    SessionFixture f;
    EXPECT_FALSE(f.s().canUndo());
    EXPECT_FALSE(f.doc().FIsChanged);
    // addLine both marks the document changed and records an undo step. The print page and memo
    // set afterwards show what undo restores and what it leaves alone.
    f.addLine({0, 0}, {10, 0});
    EXPECT_TRUE(f.s().canUndo());
    EXPECT_TRUE(f.doc().FIsChanged);
    f.doc().addPrintPage({100, 0}, true, 0);
    f.doc().FMemo = QStringLiteral("keep me");

    // One undo goes back to the empty start, so nothing further can be undone.
    f.s().undo();
    EXPECT_EQ(f.doc().count(), 0);
    EXPECT_TRUE(f.s().canRedo());
    EXPECT_FALSE(f.s().canUndo());
    EXPECT_EQ(f.doc().printPageCount(), 1); // undo resets the print pages
    EXPECT_EQ(f.doc().FPrintOffset[0], TPointF(0, 0));
    EXPECT_EQ(f.doc().FMemo, "keep me"); // but never loses the memo

    f.doc().FIsChanged = false;
    f.s().redo();
    EXPECT_EQ(f.doc().count(), 1);
    EXPECT_TRUE(f.doc().FIsChanged); // closing asks to save
    f.s().undo();
    f.addLine({0, 5}, {10, 5});
    EXPECT_FALSE(f.s().canRedo()); // a new change empties the redo stack
}

// Records a fingerprint after every step. It then undoes from the second-last state down to the
// first and redoes up to the last, and each step must match its recorded state.
TEST(Session, UndoThenRedoRestoresShapesIdsAndIntersections) {
    SessionFixture f;
    std::vector<std::string> states{fingerprint(f.s())};
    // Crossing lines, a circle, a layer of its own, a change and a delete.
    f.addLine({0, 0}, {20, 20});
    states.push_back(fingerprint(f.s()));
    TPM_Path* b = f.addLine({0, 20}, {20, 0});
    states.push_back(fingerprint(f.s()));
    {
        auto scope = f.s().beginEdit();
        // nextId hands out the id for the new circle, and the scope takes ownership of it through
        // add.
        auto c = std::make_unique<TPM_Path>(0, 0xFF00FF00u, 1, TStrokeDash::Dash, f.s().nextId());
        c->drawEllipsePath({10, 10}, 10, 10);
        scope.add(std::move(c), 0);
        scope.commit();
    }
    states.push_back(fingerprint(f.s()));
    {
        auto scope = f.s().beginEdit();
        // willChange is called before b is redrawn, so the scope holds the shape's state from
        // before the change.
        scope.willChange(b);
        b->drawLinePath({0, 15}, {20, 5});
        scope.commit();
    }
    states.push_back(fingerprint(f.s()));
    {
        auto scope = f.s().beginEdit();
        // Removes the shape that is first in the document, the first line.
        scope.remove(f.doc()[0]);
        scope.commit();
    }
    states.push_back(fingerprint(f.s()));
    // The crossing lines must leave intersections; otherwise the relinking check below would have
    // nothing to check.
    ASSERT_GT(f.s().intersections().count(), 0);

    for (int i = int(states.size()) - 2; i >= 0; --i) {
        f.s().undo();
        EXPECT_EQ(fingerprint(f.s()), states[size_t(i)]) << "undo to state " << i;
    }
    for (size_t i = 1; i < states.size(); ++i) {
        f.s().redo();
        EXPECT_EQ(fingerprint(f.s()), states[i]) << "redo to state " << i;
    }
    // Re-linked intersections point at live shapes of the document.
    for (const auto& i : f.s().intersections()) {
        EXPECT_GE(f.doc().indexOf(i->FPath1), 0);
        EXPECT_GE(f.doc().indexOf(i->FPath2), 0);
    }
}

// The exception destroys the scope without a commit. The in-place redraw and the removal are
// undone and no undo step is added, while the print page added before the scope remains.
TEST(Session, FailedCommandLeavesTheDocumentAsItWas) {
    SessionFixture f;
    f.addLine({0, 0}, {20, 20});
    f.addLine({0, 20}, {20, 0});
    f.doc().addPrintPage({50, 50}, false, 1);
    const std::string before = fingerprint(f.s());
    const int undoCount = f.s().undoCount();
    try {
        auto scope = f.s().beginEdit();
        scope.willChange(f.doc()[0]);
        f.doc()[0]->drawLinePath({5, 5}, {6, 6});
        scope.remove(f.doc()[1]);
        throw TPelmoraError(QStringLiteral("x"), QStringLiteral("boom"));
    } catch (const TPelmoraError&) {
    }
    EXPECT_EQ(fingerprint(f.s()), before);
    EXPECT_EQ(f.s().undoCount(), undoCount);
    EXPECT_EQ(f.doc().printPageCount(), 2);
}

// The line is redrawn outside any scope, and requireSnapshotRotate is set to 3 to mark pending
// wheel steps. Undo first records them as one snapshot and then undoes that snapshot, so the count
// is n again and the end point is back at (10, 0).
TEST(Session, WheelStepsBecomeOneSnapshotBeforeUndo) {
    SessionFixture f;
    TPM_Path* l = f.addLine({0, 0}, {10, 0});
    const int n = f.s().undoCount();
    l->drawLinePath({0, 0}, {0, 10}); // a wheel rotation step changes the shape directly
    f.s().requireSnapshotRotate = 3;
    f.s().undo(); // records the pending steps first, then undoes them
    EXPECT_EQ(f.s().undoCount(), n);
    EXPECT_EQ(f.doc()[0]->FEndPt, TPointF(10, 0));
    // With requireSnapshotScale at 0, there is nothing pending to record.
    f.s().requireSnapshotScale = 0;
    f.s().flushWheelSteps(); // steps that cancelled out record nothing
    EXPECT_EQ(f.s().undoCount(), n);
}

// Snapshots hold shapes by pointer. After only the 50th line changes, the two newest snapshots
// share the first 49 objects and differ only at index 49.
TEST(Session, HistorySharesUnchangedShapes) {
    SessionFixture f;
    for (int i = 0; i < 50; ++i)
        f.addLine({0, float(i)}, {10, float(i)});
    TPM_Path* last = f.doc()[49];
    {
        auto scope = f.s().beginEdit();
        scope.willChange(last);
        last->drawLinePath({0, 49}, {12, 49});
        scope.commit();
    }
    const TUndoSnapshot& a = f.s().snapshotAt(f.s().undoCount() - 2);
    const TUndoSnapshot& b = f.s().snapshotAt(f.s().undoCount() - 1);
    for (int i = 0; i < 49; ++i)
        EXPECT_EQ(a.shapes[size_t(i)].get(), b.shapes[size_t(i)].get());
    EXPECT_NE(a.shapes[49].get(), b.shapes[49].get());
}

// Copying the selected line writes the copy file. Paste number k lands k * 5 mm from the original,
// selected and with an id not used before.
TEST(Clipboard, PastesLandFiveMillimetresApartWithNewIds) {
    SessionFixture f;
    TPM_Path* l = f.addLine({0, 0}, {10, 0});
    const int oldId = l->FID;
    l->FSelected = true;
    f.s().copySelection();
    ASSERT_TRUE(QFile::exists(f.s().copyFilePath()));
    std::vector<int> ids{oldId};
    for (int k = 1; k <= 3; ++k) {
        const auto pasted = f.s().paste();
        ASSERT_EQ(pasted.size(), 1u);
        EXPECT_EQ(pasted[0]->FStartPt, TPointF(5.0f * k, 5.0f * k));
        EXPECT_TRUE(pasted[0]->FSelected);
        EXPECT_EQ(std::count(ids.begin(), ids.end(), pasted[0]->FID), 0);
        ids.push_back(pasted[0]->FID);
        EXPECT_EQ(f.s().selectedShapes().size(), 1u); // only the new paste is selected
    }
    // Cut then paste puts the shapes back where they were, with new ids.
    f.s().cutSelection();
    EXPECT_EQ(f.doc().count(), 3);
    const auto back = f.s().paste();
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0]->FStartPt, TPointF(15, 15));
    EXPECT_EQ(std::count(ids.begin(), ids.end(), back[0]->FID), 0);
}

// Holes 10, 11 and 12 form a chain. Holes 10 and 11 are copied together with an empty shape, and
// after setLastId(300) the paste gives them new ids.
TEST(Clipboard, StitchLinksAndGroupsAreRenumbered) {
    SessionFixture f;
    auto scope = f.s().beginEdit();
    std::vector<TPM_Path*> holes;
    for (int i = 0; i < 3; ++i) {
        auto h = std::make_unique<TPM_Path>(36, 0xFFFFFFFFu, 1, TStrokeDash::Dot, 10 + i);
        h->FShapeType = ShapeType::Hole;
        h->FStartPt = h->FCenter = {float(4 * i), 0};
        h->FData.moveTo(h->FStartPt);
        h->FData.lineTo(h->FStartPt + TPointF{0.5f, 0});
        holes.push_back(scope.add(std::move(h), 0));
    }
    holes[0]->FNextStitchID = 11;
    holes[1]->FPrevStitchID = 10;
    holes[1]->FNextStitchID = 12; // the third hole is not copied
    holes[2]->FPrevStitchID = 11;
    holes[0]->FGroupID = 100;
    holes[1]->FGroupID = 200;
    for (int i = 0; i < 2; ++i)
        holes[size_t(i)]->FSelected = true;
    TPM_Path* lone = scope.add(std::make_unique<TPM_Path>(), 0);
    lone->FSelected = true;
    scope.commit();
    f.s().setLastId(300);

    f.s().copySelection();
    const auto pasted = f.s().paste();
    ASSERT_EQ(pasted.size(), 3u);
    // Links between copied holes follow the new ids, and the link to the uncopied hole 12 becomes
    // -1. Groups 100 and 200 get two distinct new ids above 300, while group 0 stays 0.
    EXPECT_EQ(pasted[0]->FNextStitchID, pasted[1]->FID);
    EXPECT_EQ(pasted[1]->FPrevStitchID, pasted[0]->FID);
    EXPECT_EQ(pasted[1]->FNextStitchID, -1);
    EXPECT_EQ(pasted[0]->FPrevStitchID, -1);
    EXPECT_GT(pasted[0]->FGroupID, 300);
    EXPECT_GT(pasted[1]->FGroupID, 300);
    EXPECT_NE(pasted[0]->FGroupID, pasted[1]->FGroupID);
    EXPECT_EQ(pasted[2]->FGroupID, 0);
}

// No copy has been made in this fixture's data folder, so paste must throw TPelmoraError without
// changing anything.
TEST(Clipboard, MissingCopyFileIsReportedAndChangesNothing) {
    SessionFixture f;
    f.addLine({0, 0}, {10, 0});
    const std::string before = fingerprint(f.s());
    EXPECT_THROW(f.s().paste(), TPelmoraError);
    EXPECT_EQ(fingerprint(f.s()), before);
}

// Another running program pastes what this one copied: a second process
// writes the copy file into the shared data folder.
TEST(Clipboard, ShapesCopiedInOneProcessPasteInAnother) {
    // When PELMORA_TEST_COPY_CHILD names a folder, this process is the child: it copies a line
    // from (1, 2) to (30, 40) into that folder and ends.
    if (qEnvironmentVariableIsSet("PELMORA_TEST_COPY_CHILD")) {
        SessionFixture f(qEnvironmentVariable("PELMORA_TEST_COPY_CHILD"));
        TPM_Path* l = f.addLine({1, 2}, {30, 40});
        l->FSelected = true;
        f.s().copySelection();
        return;
    }
    QTemporaryDir shared;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PELMORA_TEST_COPY_CHILD"), shared.path());
    child.setProcessEnvironment(env);
    // The parent restarts the test binary, filtered to this case and with the variable set, and
    // waits up to 60 seconds.
    child.start(
        QCoreApplication::applicationFilePath(),
        {QStringLiteral("--gtest_filter=Clipboard.ShapesCopiedInOneProcessPasteInAnother")});
    ASSERT_TRUE(child.waitForFinished(60000));
    ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();

    SessionFixture f(shared.path());
    const auto pasted = f.s().paste();
    ASSERT_EQ(pasted.size(), 1u);
    // The paste lands 5 mm off: (1, 2) becomes (6, 7) and (30, 40) becomes (35, 45).
    EXPECT_EQ(pasted[0]->FStartPt, TPointF(6, 7));
    EXPECT_EQ(pasted[0]->FEndPt, TPointF(35, 45));
}

// Auto-save number 4711 names the file autosave_4711.tmp. An edit every 2 seconds keeps putting
// off the save, which happens only after 3 quiet seconds.
TEST(AutoSave, WaitsForAThreeSecondPauseAndKeepsTheDocumentChanged) {
    SessionFixture f;
    f.s().setAutoSaveNumber(4711);
    EXPECT_FALSE(f.s().autoSaveTick(false)); // nothing changed
    for (int i = 0; i < 5; ++i) {
        f.advanceSeconds(2);
        f.addLine({0, float(i)}, {10, float(i)}); // an edit every 2 seconds
        EXPECT_FALSE(f.s().autoSaveTick(false));
    }
    f.advanceSeconds(3);
    EXPECT_TRUE(f.s().autoSaveTick(false));
    EXPECT_TRUE(QFile::exists(QDir(f.dir.path()).filePath("autosave_4711.tmp")));
    // An auto-save neither clears FIsChanged nor gives the document a file name.
    EXPECT_TRUE(f.doc().FIsChanged);
    EXPECT_TRUE(f.s().fileName().isEmpty());
    f.advanceSeconds(10);
    EXPECT_FALSE(f.s().autoSaveTick(false)); // saved already, nothing new
    f.s().removeAutoSaveFile();
    EXPECT_FALSE(QFile::exists(f.s().autoSaveFilePath()));
}

// With the option off, the tick writes only the auto-save file and the project file keeps its
// bytes. With the option on, the project file itself is rewritten, yet the document stays changed.
TEST(AutoSave, OptionDecidesBetweenOwnFileAndAutoSaveFile) {
    SessionFixture f;
    const QString own = QDir(f.dir.path()).filePath("wallet.pel");
    f.addLine({0, 0}, {10, 0});
    f.s().saveProject(own);
    const QByteArray saved = testsupport::readFile(own);
    f.advanceSeconds(5);
    f.addLine({0, 5}, {10, 5});
    f.advanceSeconds(5);
    EXPECT_TRUE(f.s().autoSaveTick(false));
    EXPECT_EQ(testsupport::readFile(own), saved);
    EXPECT_TRUE(QFile::exists(f.s().autoSaveFilePath()));
    EXPECT_EQ(f.s().fileName(), own);

    f.advanceSeconds(5);
    f.addLine({0, 9}, {10, 9});
    f.advanceSeconds(5);
    EXPECT_TRUE(f.s().autoSaveTick(true));
    EXPECT_NE(testsupport::readFile(own), saved);
    EXPECT_TRUE(f.doc().FIsChanged);
}

// The writer leaves autosave_2.tmp with one line and autosave_3.tmp with two. An unreadable
// autosave_1.tmp and a leftover delete_anytime_2.tmp are then added beside them.
TEST(AutoSave, RecoveryRenamesLoadsAndSkipsBrokenFiles) {
    // A data folder whose own path contains "autosave": only file names change.
    QTemporaryDir root;
    const QString folder = QDir(root.path()).filePath("autosave_dir.tmp");
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        SessionFixture writer(folder);
        writer.s().setAutoSaveNumber(2);
        writer.addLine({0, 0}, {10, 0});
        writer.advanceSeconds(5);
        ASSERT_TRUE(writer.s().autoSaveTick(false));
        writer.s().setAutoSaveNumber(3);
        writer.advanceSeconds(1);
        writer.addLine({0, 5}, {10, 5});
        writer.advanceSeconds(5);
        ASSERT_TRUE(writer.s().autoSaveTick(false));
    }
    ASSERT_TRUE(testsupport::writeFile(QDir(folder).filePath("autosave_1.tmp"), "not a project"));
    ASSERT_TRUE(
        testsupport::writeFile(QDir(folder).filePath("delete_anytime_2.tmp"), "older leftover"));

    // Recovery renames the autosave files to delete_anytime names and takes delete_anytime_2a
    // because delete_anytime_2 already exists. The broken file is reported under its new name and
    // kept, the loaded file is deleted, and the folder named autosave_dir.tmp stays.
    SessionFixture first(folder);
    const auto r = first.s().recoverAutoSave();
    EXPECT_TRUE(r.restored);
    ASSERT_EQ(r.failedFiles.size(), 1);
    EXPECT_EQ(r.failedFiles[0], QDir(folder).filePath("delete_anytime_1.tmp"));
    EXPECT_TRUE(QFile::exists(r.failedFiles[0])); // kept, never deleted
    EXPECT_EQ(r.restoredFrom, QDir(folder).filePath("delete_anytime_2a.tmp"));
    EXPECT_FALSE(QFile::exists(r.restoredFrom));
    EXPECT_EQ(first.doc().count(), 1);
    EXPECT_TRUE(first.doc().FIsChanged);
    EXPECT_TRUE(first.s().fileName().isEmpty());
    EXPECT_TRUE(QDir(folder).exists());

    // Each later session recovers the next file, here the two lines from the second save, until
    // none is left.
    SessionFixture second(folder);
    const auto r2 = second.s().recoverAutoSave();
    EXPECT_TRUE(r2.restored);
    EXPECT_EQ(second.doc().count(), 2);
    SessionFixture third(folder);
    EXPECT_FALSE(third.s().recoverAutoSave().restored);
}

// A program killed after an auto-save loses nothing that was saved: the
// next start recovers it.
TEST(AutoSave, KilledProgramIsRecoveredAtNextStart) {
    // As the child, with the real clock, it adds five lines and ticks auto-save every 200 ms until
    // it is killed.
    if (qEnvironmentVariableIsSet("PELMORA_TEST_CRASH_CHILD")) {
        SessionFixture f(qEnvironmentVariable("PELMORA_TEST_CRASH_CHILD"));
        f.session->clock = nowAsDateTime; // the real clock, as in the program
        for (int i = 0; i < 5; ++i)
            f.addLine({0, float(i)}, {20, float(i)});
        for (;;) {
            f.s().autoSaveTick(false);
            QThread::msleep(200);
        }
    }
    QTemporaryDir shared;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PELMORA_TEST_CRASH_CHILD"), shared.path());
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=AutoSave.KilledProgramIsRecoveredAtNextStart")});
    ASSERT_TRUE(child.waitForStarted());
    bool saved = false;
    // The parent polls every 100 ms, for up to about 15 seconds, for an autosave file. It then
    // kills the child with SIGKILL, which gives the child no chance to run exit handlers.
    for (int i = 0; i < 150 && !saved; ++i) {
        QThread::msleep(100);
        saved = !QDir(shared.path())
                     .entryList({QStringLiteral("autosave_*.tmp")}, QDir::Files)
                     .isEmpty();
    }
    ASSERT_TRUE(saved);
    ::kill(pid_t(child.processId()), SIGKILL);
    child.waitForFinished();

    // A new session in that folder must recover all five lines.
    SessionFixture next(shared.path());
    EXPECT_TRUE(next.s().recoverAutoSave().restored);
    EXPECT_EQ(next.doc().count(), 5);
}

// The bad file holds a LINE shape with only an id and a type. Loading it throws and leaves the
// shapes, the memo and the undo history as they were.
TEST(SessionFiles, FailedLoadKeepsTheOpenDocument) {
    SessionFixture f;
    f.addLine({0, 0}, {10, 0});
    f.doc().FMemo = QStringLiteral("mine");
    const QString bad = QDir(f.dir.path()).filePath("bad.pel");
    ASSERT_TRUE(testsupport::writeFile(bad, "{\"shapes\":[{\"id\":\"1\",\"type\":\"LINE\"}]}"));
    const std::string before = fingerprint(f.s());
    const int undo = f.s().undoCount();
    EXPECT_THROW(f.s().loadProject(bad), TPelmoraError);
    EXPECT_EQ(fingerprint(f.s()), before);
    EXPECT_EQ(f.doc().FMemo, "mine");
    EXPECT_EQ(f.s().undoCount(), undo);
}

// Saving clears FIsChanged. Loading into a session whose counter is 500 returns 0 and sets the
// counter to 2, the largest id in the file. It also recomputes the one crossing and starts the
// history with no undo step.
TEST(SessionFiles, LoadSetsIdCounterIntersectionsAndBaseSnapshot) {
    SessionFixture f;
    f.addLine({0, 0}, {20, 20});
    f.addLine({0, 20}, {20, 0});
    f.s().setLastId(40);
    const QString file = QDir(f.dir.path()).filePath("x.pel");
    f.s().saveProject(file);
    EXPECT_FALSE(f.doc().FIsChanged);

    SessionFixture g;
    g.s().setLastId(500);
    EXPECT_EQ(g.s().loadProject(file), 0);
    EXPECT_EQ(g.s().lastId(), 2);
    EXPECT_EQ(g.s().intersections().count(), 1);
    EXPECT_FALSE(g.s().canUndo());
    EXPECT_FALSE(g.doc().FIsChanged);
    EXPECT_EQ(g.s().fileName(), file);

    // newProject empties the document and the file name but keeps the id counter.
    g.s().newProject();
    EXPECT_EQ(g.doc().count(), 0);
    EXPECT_EQ(g.s().lastId(), 2); // the counter keeps its value
    EXPECT_TRUE(g.s().fileName().isEmpty());
}

// --- Deleting duplicates: the session's command is the one way to delete them.

namespace {

// Collects ids in document order, which shows which shapes survived.
std::vector<int> idsOf(const TShapeList& doc) {
    std::vector<int> ids;
    for (const auto& p : doc)
        ids.push_back(p->FID);
    return ids;
}

} // namespace

TEST(Duplicates, ThreeIdenticalLinesCountTwiceAndOneRemains) {
    SessionFixture f;
    f.addLayers(1);
    for (int i = 0; i < 3; ++i)
        f.line({0, 0}, {10, 10}); // ids 1, 2, 3
    f.line({0, 0}, {10, 11});     // 4
    f.line({0, 0}, {10, 10}, 1);  // 5: another layer, no duplicate
    EXPECT_EQ(findDuplicates(f.doc()).count(), 2);
    EXPECT_EQ(f.doc().count(), 5);
    const std::string before = fingerprint(f.s());
    const int undoBefore = f.s().undoCount();

    // The first identical line, id 1, is kept and the other two are deleted in one undo step. A
    // second call finds nothing and records no step.
    EXPECT_EQ(f.s().deleteDuplicates(), 2);
    EXPECT_EQ(idsOf(f.doc()), (std::vector<int>{1, 4, 5}));
    EXPECT_EQ(findDuplicates(f.doc()).count(), 0);
    EXPECT_EQ(f.s().undoCount(), undoBefore + 1); // one undo step

    // Nothing left to delete: no change and no undo step.
    EXPECT_EQ(f.s().deleteDuplicates(), 0);
    EXPECT_EQ(f.s().undoCount(), undoBefore + 1);

    f.s().undo();
    EXPECT_EQ(fingerprint(f.s()), before);
}

// Shapes 10, 11 and 12 form mandala set 50, a line rotated by 0, 120 and 240 degrees. Shape 10 and
// shape 20, which is also in set 50, both repeat shape 1, yet the set counts as one duplicate.
TEST(Duplicates, AMandalaDuplicateTakesItsWholeSet) {
    SessionFixture f;
    {
        auto scope = f.s().beginEdit();
        scope.add(shapes::line({0, 0}, {10, 0}, 1), 0);
        // A set of three: its first member duplicates shape 1.
        for (int k = 0; k < 3; ++k) {
            auto l = shapes::line({0, 0}, rotatePointAround({10, 0}, {0, 0}, 120.0 * k), 10 + k);
            l->FMandalaID = 50;
            scope.add(std::move(l), 0);
        }
        auto again = shapes::line({0, 0}, {10, 0}, 20);
        again->FMandalaID = 50;
        scope.add(std::move(again), 0); // the set counts once
        scope.add(shapes::line({5, 5}, {6, 6}, 30), 0);
        scope.commit();
    }
    f.s().setLastId(50);
    EXPECT_EQ(findDuplicates(f.doc()).count(), 1);
    const std::string before = fingerprint(f.s());
    // Deleting that duplicate removes the whole set, ids 10, 11, 12 and 20, leaving 1 and 30.
    EXPECT_EQ(f.s().deleteDuplicates(), 1);
    EXPECT_EQ(idsOf(f.doc()), (std::vector<int>{1, 30}));
    f.s().undo();
    EXPECT_EQ(fingerprint(f.s()), before);
}
