// pelmora-cli stitch: holes along one outline as the stitching tool pricks it.

#include "TestSupport.h"
#include "model/ProjectFile.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct StitchRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

StitchRun cli(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(PELMORA_CLI_PATH), args);
    p.waitForFinished(60000);
    return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

// A 100 x 60 mm rectangle of four lines (ids 1 to 4) and, apart from it, an
// open stitching line of 90 mm (id 5) and a text (id 6).
QString writePattern(const QTemporaryDir& dir) {
    TShapeList doc;
    doc.clearAll();
    const TPointF corners[] = {{0, 0}, {100, 0}, {100, 60}, {0, 60}};
    for (int i = 0; i < 4; ++i) {
        auto l = std::make_unique<TPM_Path>(0, 0xFF00FFFFu, 1.5f, TStrokeDash::Solid, i + 1);
        l->drawLinePath(corners[i], corners[(i + 1) % 4]);
        doc.add(std::move(l), 0);
    }
    auto open = std::make_unique<TPM_Path>(0, 0xFF00FFFFu, 1.5f, TStrokeDash::Solid, 5);
    open->drawLinePath({0, 100}, {90, 100});
    doc.add(std::move(open), 0);
    auto text = std::make_unique<TPM_Path>(0, 0xFF00FFFFu, 1.5f, TStrokeDash::Solid, 6);
    text->FShapeType = ShapeType::Text;
    text->FText = QStringLiteral("A");
    doc.add(std::move(text), 0);
    const QString path = QDir(dir.path()).filePath("pattern.pel");
    writeFileAtomically(path, saveProjectToBytes(doc, {}));
    return path;
}

int holesIn(const QString& file) {
    const StitchRun info = cli({"info", file});
    int n = 0;
    for (const auto& s : QJsonDocument::fromJson(info.out).object()["shapes"].toArray())
        n += s.toObject()["type"].toString() == "S_HOLE";
    return n;
}

} // namespace

TEST(CliStitch, RingAroundAClosedOutline) {
    QTemporaryDir dir;
    const QString in = writePattern(dir);
    const QByteArray before = testsupport::readFile(in);
    const QString out = QDir(dir.path()).filePath("out.pel");
    const StitchRun r = cli({"stitch", in, out, "--shape", "2", "--iron", "Diamond 4mm"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonObject o = QJsonDocument::fromJson(r.out).object();
    EXPECT_EQ(o["kind"].toString(), "ring");
    EXPECT_EQ(o["holes"].toInt(), 80); // 320 mm at about 4 mm
    EXPECT_NEAR(o["pitch"].toDouble(), 4.0, 0.05);
    EXPECT_EQ(holesIn(out), 80);
    EXPECT_EQ(testsupport::readFile(in), before);
}

// A set number of holes along an open outline: 10 holes on 90 mm are 10 mm apart.
TEST(CliStitch, RouteAlongAnOpenOutlineWithASetNumberOfHoles) {
    QTemporaryDir dir;
    const QString in = writePattern(dir);
    const QString out = QDir(dir.path()).filePath("out.pel");
    const StitchRun r = cli({"stitch", in, out, "--shape", "5", "--iron", "French 3.85mm",
                             "--blades", "5", "--pitch-mode", "count", "--count", "10"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonObject o = QJsonDocument::fromJson(r.out).object();
    EXPECT_EQ(o["kind"].toString(), "route");
    EXPECT_EQ(o["holes"].toInt(), 10);
    EXPECT_NEAR(o["pitch"].toDouble(), 10.0, 1e-4);
    EXPECT_EQ(holesIn(out), 10);

    // Fixed pitch: the iron's 3.85 mm from the start; 23 pitches leave 1.45 mm
    // to the end, less than half a pitch, so no hole goes on the end itself.
    const StitchRun f = cli(
        {"stitch", in, out, "--shape", "5", "--iron", "French 3.85mm", "--pitch-mode", "fixed"});
    ASSERT_EQ(f.exitCode, 0) << f.err.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(f.out).object()["holes"].toInt(), 24);
}

TEST(CliStitch, BadRequestsWriteNothing) {
    QTemporaryDir dir;
    const QString in = writePattern(dir);
    const QString out = QDir(dir.path()).filePath("out.pel");
    struct Case {
        QStringList args;
        int exitCode;
    };
    const Case cases[] = {
        {{"--shape", "1", "--iron", "Diamond 9mm"}, 1},                  // no such iron
        {{"--shape", "99", "--iron", "Diamond 4mm"}, 1},                 // no such shape
        {{"--shape", "6", "--iron", "Diamond 4mm"}, 1},                  // a text is no outline
        {{"--shape", "1", "--iron", "Diamond 4mm", "--blades", "3"}, 1}, // not offered
        {{"--shape", "5", "--iron", "Diamond 4mm", "--pitch-mode", "count", "--count", "2000"}, 2},
        {{"--shape", "5", "--iron", "Diamond 4mm", "--pitch-mode", "count"}, 2},
        {{"--shape", "5", "--iron", "Diamond 4mm", "--pitch-mode", "even"}, 2},
        {{"--shape", "x", "--iron", "Diamond 4mm"}, 2},
        {{"--iron", "Diamond 4mm"}, 2},
        {{"--shape", "1", "--iron"}, 2},
    };
    for (const Case& c : cases) {
        const StitchRun r = cli(QStringList{"stitch", in, out} + c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty()) << c.args.join(' ').toStdString();
        EXPECT_FALSE(QFile::exists(out)) << c.args.join(' ').toStdString();
    }
    // A file that is not a project.
    const QString bad = QDir(dir.path()).filePath("bad.pel");
    ASSERT_TRUE(testsupport::writeFile(bad, "not json"));
    EXPECT_EQ(cli({"stitch", bad, out, "--shape", "1", "--iron", "Diamond 4mm"}).exitCode, 1);
    EXPECT_FALSE(QFile::exists(out));
}
