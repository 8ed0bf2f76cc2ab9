/*
 * Builds a three-line drawing, saves it as a project file, and runs the command-line tool's info
 * command on it twice: once plain and once with --intersections. runInfo starts the built CLI
 * binary with "info" in front of the given arguments and parses its standard output as a JSON
 * object. The plain run must give only the intersection count. The listed run must also give each
 * point's position, the ids of the two shapes that meet there, and whether they cross.
 */
#include "geometry/Intersections.h"
#include "model/ProjectFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The id passed in is what the listed intersections report back in their ids array, so each line
// gets a distinct one.
TPM_PathPtr makeLine(TPointF a, TPointF b, int id) {
    auto s = std::make_unique<TPM_Path>(0, 0xFF000000, 0.3f, TStrokeDash::Solid, id);
    s->drawLinePath(a, b);
    return s;
}

// A timeout or a nonzero exit fails the calling test, but parsing still runs; output that is not
// JSON gives an empty object.
QJsonObject runInfo(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(PELMORA_CLI_PATH), QStringList{QStringLiteral("info")} + args);
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

} // namespace

TEST(CliInfo, ReportsAndListsIntersections) {
    // An X of two lines and a third line meeting the first end to end.
    TShapeList doc;
    doc.add(makeLine({0, 0}, {10, 10}, 4), 0);
    doc.add(makeLine({0, 10}, {10, 0}, 5), 0);
    doc.add(makeLine({10, 10}, {20, 10}, 6), 0);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("x.pel"));
    writeFileAtomically(file, saveProjectToBytes(doc, {}));

    const QJsonObject plain = runInfo({file});
    EXPECT_EQ(plain.value(QStringLiteral("intersections")).toInt(), 2);
    EXPECT_FALSE(plain.contains(QStringLiteral("intersectionList")));

    const QJsonObject listed = runInfo({QStringLiteral("--intersections"), file});
    EXPECT_EQ(listed.value(QStringLiteral("intersections")).toInt(), 2);
    const QJsonArray list = listed.value(QStringLiteral("intersectionList")).toArray();
    ASSERT_EQ(list.size(), 2);
    struct TExpected {
        double x, y;
        int id1, id2;
        bool crossing;
    };
    // The crossing at (5,5) is expected first, then the touch at (10,10), with the smaller id
    // first in each pair.
    const TExpected expected[] = {{5, 5, 4, 5, true}, {10, 10, 4, 6, false}};
    for (int i = 0; i < 2; ++i) {
        const QJsonObject o = list[i].toObject();
        EXPECT_NEAR(o.value(QStringLiteral("x")).toDouble(), expected[i].x, 1e-4);
        EXPECT_NEAR(o.value(QStringLiteral("y")).toDouble(), expected[i].y, 1e-4);
        const QJsonArray ids = o.value(QStringLiteral("ids")).toArray();
        ASSERT_EQ(ids.size(), 2);
        EXPECT_EQ(ids[0].toInt(), expected[i].id1);
        EXPECT_EQ(ids[1].toInt(), expected[i].id2);
        EXPECT_EQ(o.value(QStringLiteral("crossing")).toBool(), expected[i].crossing);
    }
}
