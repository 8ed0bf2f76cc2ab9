/*
 * Tests how the pricking-iron catalogue reads, writes and sets aside its irons file inside a
 * temporary folder. Most tests build a TPrickingIronCatalogue, call loadAtStartUp on the folder,
 * and then check three things: the groups, the returned message (empty means success), and what
 * save leaves on disk. The helpers here do four jobs: give the file path, list renamed ".bad-"
 * copies, collect group names in order, and build a file holding only the fourteen rows of the
 * full built-in list that are not among the newer irons. The final test feeds randomly damaged
 * copies of a good file straight to parseFileBytes.
 */
#include "TestSupport.h"
#include "stitching/PrickingIronCatalogue.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>

using testsupport::readFile;
using testsupport::writeFile;

namespace {

// Every test puts the irons file at this path: the folder joined with the catalogue's fixed file
// name.
QString ironsPath(const QTemporaryDir& dir) {
    return QDir(dir.path()).filePath(TPrickingIronCatalogue::kFileName);
}

// Files set aside by the start-up, newest last.
QStringList setAsideFiles(const QTemporaryDir& dir) {
    // The pattern matches only names that begin with the irons file name followed by ".bad-". The
    // irons file itself and any other file are not counted.
    return QDir(dir.path())
        .entryList({TPrickingIronCatalogue::kFileName + QStringLiteral(".bad-*")}, QDir::Files,
                   QDir::Name);
}

// Collects the iron names in catalogue order, so two catalogues can be compared element by
// element.
std::vector<QString> names(const TPrickingIronCatalogue& cat) {
    std::vector<QString> r;
    for (const auto& g : cat.FPrickingIronGroups)
        r.push_back(g->FPrickingIron->FName);
    return r;
}

// An irons file as a version before the six newer irons wrote it: the
// fourteen "full only" rows of the built-in list.
QByteArray olderCatalogueFile() {
    // Starts from the full built-in list. It then removes each group whose name appears in the
    // list that addBuiltInIrons gives when passed true.
    TPrickingIronCatalogue older;
    addBuiltInIrons(older.FPrickingIronGroups, false, QStringLiteral("en"));
    TPrickingIronGroups newer;
    addBuiltInIrons(newer, true, QStringLiteral("en"));
    auto& g = older.FPrickingIronGroups;
    for (const auto& n : newer) {
        // Erase-remove drops every group carrying that name, not only the first one.
        g.erase(std::remove_if(g.begin(), g.end(),
                               [&](const auto& x) {
                                   return x->FPrickingIron->FName == n->FPrickingIron->FName;
                               }),
                g.end());
    }
    // The full list has 20 rows and the newer list has 6, which leaves 14. The once-only test
    // relies on exactly these 14 rows.
    EXPECT_EQ(g.size(), 14u);
    // Serialised the same way save writes it, so loadAtStartUp reads it as a normal file.
    return older.toFileBytes();
}

} // namespace

TEST(IronsFile, FirstStartWithoutFileUsesTheFullBuiltInList) {
    QTemporaryDir dir;
    TPrickingIronCatalogue cat;
    // The new folder has no irons file, so loading falls back to the built-in list and still
    // reports success.
    EXPECT_TRUE(cat.loadAtStartUp(dir.path(), QStringLiteral("en")).isEmpty());
    // This reports that the fallback happened, as opposed to the groups being read from a file.
    EXPECT_TRUE(cat.builtInsAddedAtStartUp());
    ASSERT_EQ(cat.count(), 20);
    EXPECT_EQ(cat.group(0)->FPrickingIron->FName, "Diamond 3mm");
    EXPECT_EQ(cat.group(19)->FPrickingIron->FName, "Round 5mm");
    // The full list already holds the newer irons: nothing more is added.
    EXPECT_TRUE(cat.addNewerIronsOnce(false, QStringLiteral("en")));
    EXPECT_EQ(cat.count(), 20);
    // Reading alone never writes the file.
    EXPECT_FALSE(QFile::exists(ironsPath(dir)));
}

TEST(IronsFile, WrittenFileIsOneJsonLineWithMetaAndGroups) {
    QTemporaryDir dir;
    TPrickingIronCatalogue cat;
    cat.loadAtStartUp(dir.path(), QStringLiteral("en"));
    ASSERT_TRUE(cat.save().isEmpty());
    const QByteArray bytes = readFile(ironsPath(dir));
    // The file must start with the three UTF-8 byte order mark bytes and end with CR LF.
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    ASSERT_TRUE(bytes.endsWith("\r\n"));
    // Strips the 3 mark bytes and the 2 line-end bytes. For a 100-byte file, mid(3, 95) keeps
    // bytes 3 to 97.
    const QByteArray body = bytes.mid(3, bytes.size() - 5);
    EXPECT_FALSE(body.contains('\n'));
    // The meta object comes first, holding the file type and the version. Then comes the groups
    // array, and each group opens with its iron object.
    EXPECT_TRUE(body.startsWith(R"({"meta":{"file_type":"Pelmora_PrickingIronGroups",)"
                                R"("version":"3.0.0"},"pricking_iron_groups":[{"iron":)"));
    const QJsonObject root = QJsonDocument::fromJson(body).object();
    EXPECT_EQ(root.value("pricking_iron_groups").toArray().size(), 20);
}

TEST(IronsFile, RoundTripKeepsEveryGroupFieldAndOrder) {
    QTemporaryDir dir;
    TPrickingIronCatalogue cat;
    cat.loadAtStartUp(dir.path(), QStringLiteral("en"));
    // The new user group is appended, so its index equals the previous count.
    const int mine = cat.addNewGroup();
    TPrickingIron& iron = *cat.group(mine)->FPrickingIron;
    // Quotes, a slash and non-ASCII text check both JSON escaping and UTF-8 round-tripping.
    iron.FName = QString::fromUtf8("Mein \"Eisen\" 3/4 ✓ 菱目");
    iron.FBladeType = QStringLiteral("L");
    // 3.96875 is 127/32, exact in single precision. A width of zero and a negative angle test edge
    // values.
    iron.FPitch = 3.96875f;
    iron.FWidth = 0.0f;
    iron.FHeight = 2.35f;
    iron.FAngle = -12.3f;
    // The counts are deliberately unsorted, to show that reading keeps the stored order.
    cat.group(mine)->FAvailableBlades = {1, 6, 2};
    // Moving the user group up one place makes the test check the saved order, not just the
    // appended position.
    ASSERT_TRUE(cat.moveGroup(mine, -1));
    ASSERT_TRUE(cat.save().isEmpty());

    TPrickingIronCatalogue back;
    EXPECT_TRUE(back.loadAtStartUp(dir.path(), QStringLiteral("en")).isEmpty());
    // A file was found and read, so no built-in fallback is reported.
    EXPECT_FALSE(back.builtInsAddedAtStartUp());
    ASSERT_EQ(back.count(), cat.count());
    for (int i = 0; i < cat.count(); ++i) {
        const TPrickingIronGroup& a = *cat.group(i);
        const TPrickingIronGroup& b = *back.group(i);
        SCOPED_TRACE(a.FPrickingIron->FName.toStdString());
        EXPECT_EQ(b.FPrickingIron->FName, a.FPrickingIron->FName);
        EXPECT_EQ(b.FPrickingIron->FBladeType, a.FPrickingIron->FBladeType);
        EXPECT_EQ(b.FPrickingIron->FPitch, a.FPrickingIron->FPitch);
        EXPECT_EQ(b.FPrickingIron->FWidth, a.FPrickingIron->FWidth);
        EXPECT_EQ(b.FPrickingIron->FHeight, a.FPrickingIron->FHeight);
        EXPECT_EQ(b.FPrickingIron->FAngle, a.FPrickingIron->FAngle);
        EXPECT_EQ(b.FAvailableBlades, a.FAvailableBlades);
        EXPECT_EQ(b.FIsSystemGroup, a.FIsSystemGroup);
    }
    // Saving what was read gives the same bytes.
    EXPECT_EQ(back.toFileBytes(), cat.toFileBytes());
}

TEST(IronsFile, SavingReplacesTheWholeFileAndLeavesNoTemporaryFiles) {
    QTemporaryDir dir;
    TPrickingIronCatalogue cat;
    cat.loadAtStartUp(dir.path(), QStringLiteral("en"));
    // With 30 user groups added, the first save writes a file of 50 groups.
    for (int i = 0; i < 30; ++i)
        cat.addNewGroup();
    ASSERT_TRUE(cat.save().isEmpty());
    // Deleting from index 49 down to 20 keeps every remaining index valid while groups are
    // removed.
    for (int i = 49; i >= 20; --i)
        ASSERT_TRUE(cat.deleteGroup(i));
    ASSERT_TRUE(cat.save().isEmpty());
    // The shorter second save must replace the whole longer file, with no leftover tail from the
    // first write.
    EXPECT_EQ(readFile(ironsPath(dir)), cat.toFileBytes());
    // Only the irons file may remain, with no temporary or backup file beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
              QStringList{TPrickingIronCatalogue::kFileName});
}

TEST(IronsFile, OlderCatalogueGetsTheNewerIronsExactlyOnce) {
    QTemporaryDir dir;
    ASSERT_TRUE(writeFile(ironsPath(dir), olderCatalogueFile()));

    TPrickingIronCatalogue first;
    EXPECT_TRUE(first.loadAtStartUp(dir.path(), QStringLiteral("en")).isEmpty());
    // Only the fourteen older rows are read, and no fallback happens because the file is readable.
    EXPECT_EQ(first.count(), 14);
    bool flag = false;
    // The flag starts false, so the six newer irons are appended and the returned flag becomes
    // true.
    flag = first.addNewerIronsOnce(flag, QStringLiteral("en"));
    EXPECT_TRUE(flag);
    ASSERT_EQ(first.count(), 20);
    const std::vector<QString> all = names(first);
    // The appended irons sit after the file's rows, in the order of the newer list.
    const std::vector<QString> tail(all.begin() + 14, all.end());
    EXPECT_EQ(tail,
              (std::vector<QString>{"Diamond 4.5mm", "Diamond 5mm", "Diamond 1/8 inch",
                                    "Diamond 5/32 inch", "French 1/8 inch", "French 5/32 inch"}));
    ASSERT_TRUE(first.save().isEmpty());

    // Next start: the flag was saved as true, so nothing is appended again.
    TPrickingIronCatalogue second;
    second.loadAtStartUp(dir.path(), QStringLiteral("en"));
    // Passed true, the call adds nothing and returns true again, so both starts end with the same
    // names.
    EXPECT_TRUE(second.addNewerIronsOnce(flag, QStringLiteral("en")));
    EXPECT_EQ(names(second), names(first));
}

TEST(IronsFile, NewerIronsAreAppendedEvenWhenEqualOnesExist) {
    QTemporaryDir dir;
    TPrickingIronCatalogue full;
    addBuiltInIrons(full.FPrickingIronGroups, false, QStringLiteral("en"));
    ASSERT_TRUE(writeFile(ironsPath(dir), full.toFileBytes()));
    TPrickingIronCatalogue cat;
    cat.loadAtStartUp(dir.path(), QStringLiteral("en"));
    cat.addNewerIronsOnce(false, QStringLiteral("en"));
    // Appending does not compare names: the 20 full rows plus the 6 newer ones give 26.
    EXPECT_EQ(cat.count(), 26);
}

TEST(IronsFile, EmptyGroupListFallsBackToTheBuiltInList) {
    QTemporaryDir dir;
    // A groups array that is present but empty, with no meta, still counts as readable.
    ASSERT_TRUE(writeFile(ironsPath(dir), R"({"pricking_iron_groups":[]})"));
    TPrickingIronCatalogue cat;
    EXPECT_TRUE(cat.loadAtStartUp(dir.path(), QStringLiteral("en")).isEmpty());
    // An empty list is replaced by the 20 built-in groups instead of leaving the catalogue empty.
    EXPECT_EQ(cat.count(), 20);
    EXPECT_TRUE(cat.builtInsAddedAtStartUp());
}

TEST(IronsFile, ReadsValuesWrittenByHandAndByEarlierVersions) {
    QTemporaryDir dir;
    // The values come in mixed forms: a decimal-comma pitch string, a plain number, numeric
    // strings, and a blades array that mixes numbers and strings.
    ASSERT_TRUE(writeFile(ironsPath(dir),
                          R"({"meta":{"file_type":"Pelmora_PrickingIronGroups","version":"2.1"},)"
                          R"("pricking_iron_groups":[{"iron":{"nm":"Old","bt":"D","p":"3,85",)"
                          R"("w":0.7,"h":"2.5","a":"30"},"blades":[1,"4",2]}]})"));
    TPrickingIronCatalogue cat;
    EXPECT_TRUE(cat.loadAtStartUp(dir.path(), QStringLiteral("en")).isEmpty());
    ASSERT_EQ(cat.count(), 1);
    const TPrickingIron& iron = *cat.group(0)->FPrickingIron;
    EXPECT_EQ(iron.FName, "Old");
    EXPECT_EQ(iron.FPitch, 3.85f);
    EXPECT_EQ(iron.FWidth, 0.7f);
    EXPECT_EQ(iron.FHeight, 2.5f);
    EXPECT_EQ(iron.FAngle, 30.0f);
    // The counts keep their stored order, and "4" is read as the number 4.
    EXPECT_EQ(cat.group(0)->FAvailableBlades, (std::vector<int>{1, 4, 2}));
    // The group has no "system_iron" member, so it is read as a user group.
    EXPECT_FALSE(cat.group(0)->FIsSystemGroup);
}

// An unreadable irons file must never be replaced by the built-in list: it is
// renamed, the user is told where it went, and the catalogue still works.
TEST(IronsFile, UnreadableFileIsSetAsideAndReported) {
    // The cases cover an empty file, non-JSON text, a byte order mark before truncated JSON, and a
    // top-level array. They also cover a wrong file type, meta without groups, groups as an
    // object, a non-object entry, and a group without an iron.
    const char* cases[] = {
        "",
        "not json at all",
        "\xEF\xBB\xBF{\"pricking_iron_groups\":[{\"iron\":{\"nm\":\"Mine\"",
        "[1,2,3]",
        R"({"meta":{"file_type":"Pelmora_Repository"},"pricking_iron_groups":[]})",
        R"({"meta":{"file_type":"Pelmora_PrickingIronGroups"}})",
        R"({"pricking_iron_groups":{"iron":{}}})",
        R"({"pricking_iron_groups":[{"iron":{"nm":"Mine"}},42]})",
        R"({"pricking_iron_groups":[{"blades":["1"]}]})",
    };
    for (const char* content : cases) {
        SCOPED_TRACE(content);
        QTemporaryDir dir;
        const QByteArray original(content);
        ASSERT_TRUE(writeFile(ironsPath(dir), original));

        TPrickingIronCatalogue cat;
        const TIronsFileMessage msg = cat.loadAtStartUp(dir.path(), QStringLiteral("en"));
        EXPECT_EQ(msg.key, "PrickingIronsFileSetAside");
        const QStringList aside = setAsideFiles(dir);
        ASSERT_EQ(aside.size(), 1);
        // The message detail names the set-aside file so the user can find it.
        EXPECT_TRUE(msg.detail.contains(aside[0]));
        // With no translation table, the shown text begins with the English text.
        EXPECT_TRUE(msg.text(nullptr).startsWith(msg.english));
        EXPECT_EQ(readFile(QDir(dir.path()).filePath(aside[0])), original);
        // The original name is freed, so the next save creates a new file there.
        EXPECT_FALSE(QFile::exists(ironsPath(dir)));
        // After setting the file aside, the catalogue works on the built-in list.
        EXPECT_EQ(cat.count(), 20);

        // Writing back creates a fresh file and leaves the set-aside one alone.
        EXPECT_TRUE(cat.save().isEmpty());
        EXPECT_EQ(readFile(ironsPath(dir)), cat.toFileBytes());
        EXPECT_EQ(readFile(QDir(dir.path()).filePath(aside[0])), original);
    }
}

TEST(IronsFile, SetAsideNeverOverwritesAnEarlierSetAsideFile) {
    QTemporaryDir dir;
    for (int i = 0; i < 3; ++i) {
        // Every start writes a different broken file to the same path. Each rename must therefore
        // choose a name not already taken.
        ASSERT_TRUE(writeFile(ironsPath(dir), "broken " + QByteArray::number(i)));
        TPrickingIronCatalogue cat;
        EXPECT_FALSE(cat.loadAtStartUp(dir.path(), QStringLiteral("en")).isEmpty());
    }
    const QStringList aside = setAsideFiles(dir);
    ASSERT_EQ(aside.size(), 3);
    // A set compares the contents regardless of how the renamed files sort.
    QSet<QByteArray> contents;
    for (const QString& f : aside)
        contents.insert(readFile(QDir(dir.path()).filePath(f)));
    EXPECT_EQ(contents, (QSet<QByteArray>{"broken 0", "broken 1", "broken 2"}));
}

TEST(IronsFile, FileThatCannotBeSetAsideIsNeverOverwritten) {
    QTemporaryDir dir;
    const QByteArray original("{ broken");
    ASSERT_TRUE(writeFile(ironsPath(dir), original));
    // Forbid renaming inside the folder.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    // The probe tells whether the permission change is really enforced. If a file can still be
    // created, renaming would also succeed.
    const bool protectedFolder =
        !QFile(QDir(dir.path()).filePath("probe")).open(QIODevice::WriteOnly);
    if (!protectedFolder) {
        // Permissions are restored before skipping so the temporary folder can still be removed.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        GTEST_SKIP() << "folder permissions are not enforced for this user";
    }
    TPrickingIronCatalogue cat;
    const TIronsFileMessage msg = cat.loadAtStartUp(dir.path(), QStringLiteral("en"));
    // The rename failed, so the key differs from the set-aside case, yet the built-in list is
    // still in use.
    EXPECT_EQ(msg.key, "PrickingIronsFileUnreadable");
    EXPECT_EQ(cat.count(), 20);
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Even with the folder writable again, this run refuses to write the file.
    EXPECT_EQ(cat.save().key, "PrickingIronsNotSaved");
    // The unreadable file stays byte for byte as it was.
    EXPECT_EQ(readFile(ironsPath(dir)), original);
}

TEST(IronsFile, FailedSaveIsReported) {
    QTemporaryDir dir;
    TPrickingIronCatalogue cat;
    // The folder does not exist, so reading falls back and the later write fails.
    cat.loadAtStartUp(QDir(dir.path()).filePath("missing/folder"), QStringLiteral("en"));
    const TIronsFileMessage msg = cat.save();
    EXPECT_EQ(msg.key, "PrickingIronsSaveFailed");
    // A failure message must always carry readable text, even with no translation table.
    EXPECT_FALSE(msg.text(nullptr).isEmpty());

    TPrickingIronCatalogue neverLoaded;
    // A catalogue that never learned a folder cannot save, and it says so instead of returning
    // success.
    EXPECT_FALSE(neverLoaded.save().isEmpty());
}

// Damaged files of every kind either read as a catalogue or give a reason;
// reading never fails silently and never crashes.
TEST(IronsFile, MutatedFilesReadOrGiveAReason) {
    TPrickingIronCatalogue full;
    addBuiltInIrons(full.FPrickingIronGroups, false, QStringLiteral("en"));
    const QByteArray good = full.toFileBytes();
    // A fixed seed makes every run apply the same edits, so a failure can be repeated.
    std::mt19937 rng(20240611);
    int refused = 0;
    for (int round = 0; round < 2000; ++round) {
        QByteArray bytes = good;
        // Each round applies one to four edits, and stops early if the bytes are used up.
        const int edits = 1 + int(rng() % 4);
        for (int e = 0; e < edits && !bytes.isEmpty(); ++e) {
            // The position always lies within the current size, which shrinks as bytes are removed
            // or truncated.
            const int at = int(rng() % uint32_t(bytes.size()));
            switch (rng() % 3) {
            case 0:
                bytes[at] = char(rng() % 256);
                break;
            case 1:
                // Removes 1 to 16 bytes. Qt clamps a length that runs past the end.
                bytes.remove(at, 1 + int(rng() % 16));
                break;
            default:
                bytes.truncate(at);
                break;
            }
        }
        QString why;
        // Parses without touching disk. A null result means refused, and why must then hold a
        // reason.
        const auto groups = TPrickingIronCatalogue::parseFileBytes(bytes, &why);
        if (!groups) {
            ++refused;
            EXPECT_FALSE(why.isEmpty());
            continue;
        }
        // Every accepted group must own an iron and hold only counts above zero.
        for (const auto& g : *groups) {
            ASSERT_NE(g->FPrickingIron, nullptr);
            for (int n : g->FAvailableBlades)
                EXPECT_GT(n, 0);
        }
    }
    // At least one refusal shows the edits really produced damaged files.
    EXPECT_GT(refused, 0);
}
