/*
 * Runs the built command-line program through cli() on project files written to a temporary
 * folder, then checks exit status and output. writeSample builds a document in memory and saves
 * it. The info test parses the JSON printed on standard output. The convert test compares files
 * byte for byte and reads a converted template back through info. The error test expects status 1
 * for unreadable input and 2 for usage mistakes, with nothing on standard output when loading
 * fails.
 */
#include "TestSupport.h"
#include "cli_run.h"
#include "model/ProjectFile.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A small project: a line on a hidden independent layer, a circle with a
// Japanese layer name, two print pages and a memo.
QString writeSample(const QTemporaryDir& dir) {
    // Starts from a cleared list; the layer, shape and page counts checked by the info test assume
    // only what is added below.
    TShapeList doc;
    doc.clearAll();
    doc.SetLayerName(0, QString::fromUtf8("表"));
    doc.addLayer(2, QStringLiteral("Back"), false);
    doc.SetIsIndependentLayer(2, true);
    // Order {2, 0} puts layer 2 first, and the info test expects it as layers[0].
    doc.setLayerOrder({2, 0});
    auto line = std::make_unique<TPM_Path>(0, 0xFF00FFFFu, 1.5f, TStrokeDash::Solid, 3);
    // From (0,0) to (30,40): by the 3-4-5 triangle the length is 50, and the box ends at right 30,
    // bottom 40.
    line->drawLinePath({0, 0}, {30, 40});
    doc.add(std::move(line), 2);
    auto circle = std::make_unique<TPM_Path>(0, 0xFF00FFFFu, 1.5f, TStrokeDash::Solid, 4);
    circle->drawEllipsePath({50, 50}, 20, 20);
    doc.add(std::move(circle), 0);
    // One page is added here; info is expected to report two pages in total.
    doc.addPrintPage({190, 0}, true, 1);
    doc.FMemo = QStringLiteral("card case / v1");
    const QString path = QDir(dir.path()).filePath("sample.pel");
    writeFileAtomically(path, saveProjectToBytes(doc, {}));
    return path;
}

} // namespace

TEST(Cli, InfoPrintsTheDocumentAsJson) {
    QTemporaryDir dir;
    const CliRun r = cli({"info", writeSample(dir)});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QJsonParseError pe{};
    const QJsonObject o = QJsonDocument::fromJson(r.out, &pe).object();
    ASSERT_EQ(pe.error, QJsonParseError::NoError) << r.out.toStdString();

    // Layers come in drawing order, so the hidden independent layer 2 is listed first.
    // toBool(true) makes a missing "visible" key read as true and fail the check.
    const QJsonArray layers = o["layers"].toArray();
    ASSERT_EQ(layers.size(), 2);
    EXPECT_EQ(layers[0]["id"].toInt(), 2);
    EXPECT_EQ(layers[0]["name"].toString(), "Back");
    EXPECT_EQ(layers[0]["visible"].toBool(true), false);
    EXPECT_EQ(layers[0]["independent"].toBool(), true);
    EXPECT_EQ(layers[1]["name"].toString(), QString::fromUtf8("表"));

    const QJsonArray shapes = o["shapes"].toArray();
    ASSERT_EQ(shapes.size(), 2);
    EXPECT_EQ(shapes[0]["id"].toInt(), 3);
    EXPECT_EQ(shapes[0]["type"].toString(), "LINE");
    EXPECT_EQ(shapes[0]["layer"].toInt(), 2);
    EXPECT_TRUE(shapes[0]["guid"].toString().startsWith('{'));
    EXPECT_DOUBLE_EQ(shapes[0]["length"].toDouble(), 50.0);
    const QJsonArray bbox = shapes[0]["bbox"].toArray();
    ASSERT_EQ(bbox.size(), 4);
    EXPECT_DOUBLE_EQ(bbox[2].toDouble(), 30.0);
    EXPECT_DOUBLE_EQ(bbox[3].toDouble(), 40.0);
    // The circle's expected length is π times 20, about 62.83, within 0.1.
    EXPECT_NEAR(shapes[1]["length"].toDouble(), 20 * 3.14159265, 0.1);
    EXPECT_TRUE(o["intersections"].isDouble());
    EXPECT_EQ(o["printPages"].toInt(), 2);
    EXPECT_EQ(o["memo"].toString(), "card case / v1");
}

TEST(Cli, ConvertWritesAProjectFromAnyLayout) {
    QTemporaryDir dir;
    const QString sample = writeSample(dir);
    const QString out = QDir(dir.path()).filePath("out.pel");
    ASSERT_EQ(cli({"convert", sample, out}).exitCode, 0);
    // Converting a project into a project must reproduce its bytes exactly.
    EXPECT_EQ(testsupport::readFile(out), testsupport::readFile(sample));

    // A template file becomes a one-shape project.
    TPM_Path shape(0, 0xFF00FF00u, 1, TStrokeDash::Dash, 12);
    shape.drawLinePath({1, 1}, {2, 2});
    const QString tmpl = QDir(dir.path()).filePath("t.pelr");
    writeFileAtomically(tmpl, saveTemplateToBytes(shape));
    // A template file converts to a project whose single shape keeps its id, 12.
    ASSERT_EQ(cli({"convert", tmpl, out}).exitCode, 0);
    const CliRun info = cli({"info", out});
    const QJsonArray shapes = QJsonDocument::fromJson(info.out).object()["shapes"].toArray();
    ASSERT_EQ(shapes.size(), 1);
    EXPECT_EQ(shapes[0]["id"].toInt(), 12);
}

TEST(Cli, ErrorsAndUsage) {
    QTemporaryDir dir;
    const QString bad = QDir(dir.path()).filePath("bad.pel");
    // The id is given as a string instead of a number, which loading must reject.
    ASSERT_TRUE(testsupport::writeFile(bad, "{\"shapes\":[{\"id\":\"1\"}]}"));
    const QString out = QDir(dir.path()).filePath("out.pel");

    CliRun r = cli({"info", bad});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.startsWith("Not a Pelmora file or the file is corrupted."))
        << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());

    r = cli({"convert", bad, out});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_FALSE(QFile::exists(out));

    r = cli({"info", QDir(dir.path()).filePath("missing.pel")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_FALSE(r.err.isEmpty());

    // Status 2 for no subcommand, an unknown one, or too few file arguments.
    EXPECT_EQ(cli({}).exitCode, 2);
    EXPECT_EQ(cli({"frobnicate"}).exitCode, 2);
    EXPECT_EQ(cli({"info"}).exitCode, 2);
    EXPECT_EQ(cli({"convert", bad}).exitCode, 2);
}
