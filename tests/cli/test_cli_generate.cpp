// pelmora-cli generate: the three generators from the command line with the
// dialogs' defaults, reproducible puzzles, appending to a drawing, usage
// errors that write nothing, and SVG exports that an independent renderer
// draws.

#include "TestSupport.h"
#include "cli_run.h"
#include "generators/BoxJoint.h"
#include "generators/Jigsaw.h"
#include "generators/WatchBand.h"
#include "model/ProjectFile.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Invalid text yields an empty object, so a field read from it is undefined and the comparison
// fails instead of crashing.
QJsonObject json(const QByteArray& text) {
    return QJsonDocument::fromJson(text).object();
}

// The project's shapes as "pelmora-cli info" lists them.
QJsonArray shapesOf(const QString& file) {
    // A failing info run is reported here and gives an empty array.
    const CliRun r = cli({"info", file});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return json(r.out)[QLatin1String("shapes")].toArray();
}

// One line with id 7 from (-30,12) to (20,40), used as the drawing to append to.
QString writeOneLine(const QTemporaryDir& dir) {
    TShapeList doc;
    auto l = std::make_unique<TPM_Path>(0, 0xFF00FFFFu, 1.5f, TStrokeDash::Solid, 7);
    l->drawLinePath({-30, 12}, {20, 40});
    doc.add(std::move(l), 0);
    const QString path = dir.filePath(QStringLiteral("drawing.pel"));
    writeFileAtomically(path, saveProjectToBytes(doc, {}));
    return path;
}

} // namespace

TEST(CliGenerate, WatchBandWithTheDialogsDefaults) {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("strap.pel"));
    const CliRun r = cli({"generate", "watchband", out});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonObject o = json(r.out);
    // Defaults give 16 shapes, a total of 205 mm and a hole strap of 116.2 mm.
    EXPECT_EQ(o[QLatin1String("shapes")].toInt(), 16);
    EXPECT_NEAR(o[QLatin1String("total")].toDouble(), 205.0, 1e-3);
    EXPECT_NEAR(o[QLatin1String("holeStrap")].toDouble(), 116.2, 1e-3);
    const QJsonArray shapes = shapesOf(out);
    ASSERT_EQ(shapes.size(), 16);
    // From the tab's end at x = -10 to the tip at 116.2, 24 mm wide.
    double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
    // Union of all bounding boxes; each bbox is left, top, right, bottom.
    for (const auto& s : shapes) {
        const QJsonArray b = s.toObject()[QLatin1String("bbox")].toArray();
        left = std::min(left, b[0].toDouble());
        top = std::min(top, b[1].toDouble());
        right = std::max(right, b[2].toDouble());
        bottom = std::max(bottom, b[3].toDouble());
    }
    EXPECT_NEAR(left, -10.0, 1e-3);
    EXPECT_NEAR(right, 121.2, 1e-3); // the centre line runs 5 mm past the tip
    EXPECT_NEAR(top, 0.0, 1e-3);
    EXPECT_NEAR(bottom, 24.0, 1e-3);

    // Other values: a larger wrist, a longer strap.
    const CliRun big =
        cli({"generate", "watchband", out, "--wrist", "200", "--band-width", "20", "--buckle-width",
             "16", "--buckle-length", "12", "--watch-length", "40"});
    ASSERT_EQ(big.exitCode, 0) << big.err.toStdString();
    // The same values are set directly. --band-width feeds lugWidth, and the printed total must
    // equal what calcWatchBand gives for them.
    TWatchBandParams p;
    p.wrist = 200;
    p.lugWidth = 20;
    p.buckleWidth = 16;
    p.buckleLength = 12;
    p.watchLength = 40;
    EXPECT_NEAR(json(big.out)[QLatin1String("total")].toDouble(), calcWatchBand(p).total, 1e-3);
}

TEST(CliGenerate, SameSeedGivesTheSameFileByteForByte) {
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.pel"));
    const QString b = dir.filePath(QStringLiteral("b.pel"));
    const QString c = dir.filePath(QStringLiteral("c.pel"));
    // args[5] is the seed's value, which is replaced further down.
    const QStringList args = {"--pieces", "4,3",   "--piece-length",  "30",
                              "--seed",   "65535", "--tabbed-borders"};
    ASSERT_EQ(cli(QStringList{"generate", "jigsaw", a} + args).exitCode, 0);
    ASSERT_EQ(cli(QStringList{"generate", "jigsaw", b} + args).exitCode, 0);
    const QByteArray bytesA = testsupport::readFile(a);
    EXPECT_FALSE(bytesA.isEmpty());
    // Both runs must give identical bytes. In the count below, 31 tabbed edges of three shapes
    // each give 93 shapes.
    EXPECT_EQ(bytesA, testsupport::readFile(b));
    // Every edge tabbed: 4 * 4 horizontal and 5 * 3 vertical edges.
    EXPECT_EQ(shapesOf(a).size(), 3 * (4 * 4 + 5 * 3));
    // Another seed, another puzzle.
    QStringList other = args;
    // A negative seed is accepted and must give a different file.
    other[5] = QStringLiteral("-12");
    ASSERT_EQ(cli(QStringList{"generate", "jigsaw", c} + other).exitCode, 0);
    EXPECT_NE(testsupport::readFile(c), bytesA);
}

TEST(CliGenerate, JigsawDefaultsAndFlattening) {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("p.pel"));
    CliRun r = cli({"generate", "jigsaw", out});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Without --seed, the seed 65535 is used and printed.
    EXPECT_EQ(json(r.out)[QLatin1String("seed")].toInt(), 65535);
    QJsonArray shapes = shapesOf(out);
    int lines = 0;
    for (const auto& s : shapes)
        lines += s.toObject()[QLatin1String("type")].toString() == QLatin1String("LINE");
    EXPECT_EQ(shapes.size(), 20);
    EXPECT_EQ(lines, 8);

    // Flattening is expected to make one OTHER shape per full grid line: 2 rows give 3 horizontal
    // lines and 5 columns give 6 vertical ones, 9 shapes in all.
    r = cli({"generate", "jigsaw", out, "--flatten", "--pieces", "5,2"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    shapes = shapesOf(out);
    ASSERT_EQ(shapes.size(), (2 + 1) + (5 + 1));
    for (const auto& s : shapes)
        EXPECT_EQ(s.toObject()[QLatin1String("type")].toString(), QLatin1String("OTHER"));

    // A random seed is reported so the puzzle can be made again.
    r = cli({"generate", "jigsaw", out, "--seed", "random"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const int seed = json(r.out)[QLatin1String("seed")].toInt();
    const QByteArray first = testsupport::readFile(out);
    // Passing the reported seed back must rebuild the same bytes.
    ASSERT_EQ(cli({"generate", "jigsaw", out, "--seed", QString::number(seed)}).exitCode, 0);
    EXPECT_EQ(testsupport::readFile(out), first);
}

TEST(CliGenerate, BoxJointAppendedRightOfTheDrawing) {
    QTemporaryDir dir;
    const QString in = writeOneLine(dir);
    const QByteArray inBytes = testsupport::readFile(in);
    const QString out = dir.filePath(QStringLiteral("box.pel"));
    // The outer size 120,80,50 with 3 mm boards gives inner 114, 77 and 44: 120 and 50 each lose
    // two thicknesses, 80 loses one.
    const CliRun r = cli({"generate", "boxjoint", out, "--size", "120,80,50", "--pin-width", "10",
                          "--thickness", "3", "--kerf", "0.1", "--lid", "sliding", "--append", in});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonObject o = json(r.out);
    auto numbers = [](const QJsonValue& v) {
        std::vector<double> out;
        for (const auto& x : v.toArray())
            out.push_back(x.toDouble());
        return out;
    };
    EXPECT_EQ(numbers(o[QLatin1String("inner")]), (std::vector<double>{114, 77, 44}));
    // The drawing spans x from -30 to 20 and y from 12 to 40. The net starts at (25, 12), 5 mm
    // right of its right edge and level with its top.
    EXPECT_EQ(numbers(o[QLatin1String("at")]), (std::vector<double>{25, 12}));
    const QJsonArray shapes = shapesOf(out);
    EXPECT_EQ(shapes.size(), 1 + o[QLatin1String("shapes")].toInt());
    // The drawing's line first and unchanged; the net right of it.
    EXPECT_EQ(shapes[0].toObject()[QLatin1String("id")].toInt(), 7);
    double left = 1e9;
    for (int i = 1; i < shapes.size(); ++i) {
        const QJsonObject s = shapes[i].toObject();
        EXPECT_GT(s[QLatin1String("id")].toInt(), 7);
        left = std::min(left, s[QLatin1String("bbox")].toArray()[0].toDouble());
    }
    EXPECT_NEAR(left, 25.0 - 0.1, 1e-3); // the kerf reaches 0.1 beyond
    // Appending only reads the input project; its bytes stay the same.
    EXPECT_EQ(testsupport::readFile(in), inBytes);

    // A watch band needs an empty drawing: a failure, nothing written.
    const QString strap = dir.filePath(QStringLiteral("strap.pel"));
    const CliRun w = cli({"generate", "watchband", strap, "--append", in});
    EXPECT_EQ(w.exitCode, 1);
    EXPECT_TRUE(w.err.contains("New Project")) << w.err.toStdString();
    EXPECT_FALSE(QFile::exists(strap));
}

TEST(CliGenerate, BadValuesAreUsageErrorsNamingTheOptionAndWriteNothing) {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.pel"));
    // Arguments after "generate", and a text the error message must contain.
    struct Case {
        QStringList args;
        const char* says; // what the message must contain
    };
    const QList<Case> cases = {
        {{"watchband", out, "--wrist", "20"}, "--wrist takes millimetres from 50 to 300"},
        {{"watchband", out, "--wrist", "abc"}, "--wrist"},
        {{"watchband", out, "--band-width", "41"}, "--band-width takes millimetres from 5 to 40"},
        {{"watchband", out, "--wrist", "60", "--buckle-length", "40"}, "--wrist:"},
        {{"watchband", out, "--wrist"}, "--wrist needs a value"},
        {{"watchband", out, "--wrist", "190", "--wrist", "200"}, "given twice"},
        {{"jigsaw", out, "--pieces", "0,3"},
         "--pieces takes two whole numbers X,Y, each from 1 to 50"},
        {{"jigsaw", out, "--pieces", "4"}, "--pieces"},
        {{"jigsaw", out, "--pieces", "2.5,2"}, "--pieces"},
        {{"jigsaw", out, "--seed", "1.5"}, "--seed"},
        {{"jigsaw", out, "--seed", "2147483648"}, "from -2147483648 to 2147483647"},
        {{"jigsaw", out, "--piece-length", "4"}, "--piece-length takes millimetres from 5 to 1000"},
        {{"jigsaw", out, "--straight"}, "--straight is no option of generate jigsaw"},
        {{"boxjoint", out, "--size", "120,80"}, "--size takes three lengths"},
        {{"boxjoint", out, "--size", "120,80,50", "--width", "30"}, "exclude each other"},
        {{"boxjoint", out, "--kerf", "6"}, "--kerf takes millimetres from 0 to 5"},
        {{"boxjoint", out, "--bottom-offset", "11"},
         "--bottom-offset takes millimetres from 0 to 10"},
        {{"boxjoint", out, "--thickness", "0"}, "--thickness takes millimetres from 0.1 to 10000"},
        {{"boxjoint", out, "--lid", "hinged"}, "--lid takes none, lid or sliding"},
        {{"boxjoint", out, "--box", "closed", "--lid", "sliding"}, "needs an open top box"},
        {{"boxjoint", out, "--groove-depth", "1"}, "--groove-depth goes with --lid sliding"},
        {{"boxjoint", out, "--pin-width", "100"}, "--pin-width: The pin width (100 mm)"},
        {{"boxjoint", out, "--size", "6,50,60"}, "--width: The left and right boards"},
        {{"boxjoint", out, "--lid", "sliding", "--groove-depth", "3"}, "--groove-depth:"},
        {{"boxjoint", dir.filePath(QStringLiteral("out.svg"))}, "must end in .pel"},
        {{"boxjoint"}, "takes one output file"},
        {{"dicecup", out}, "unknown kind"},
        {{}, "needs a kind"},
    };
    // Every case must exit with 2, name its problem and leave no output file.
    for (const Case& c : cases) {
        const CliRun r = cli(QStringList{"generate"} + c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.says)) << c.args.join(' ').toStdString() << "\n"
                                            << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(out)) << c.args.join(' ').toStdString();
    }
    // A file that was there stays as it was.
    ASSERT_TRUE(testsupport::writeFile(out, "previous"));
    // 51 is outside the pieces range of 1 to 50, so the existing file must stay as it was.
    EXPECT_EQ(cli({"generate", "jigsaw", out, "--pieces", "51,2"}).exitCode, 2);
    EXPECT_EQ(testsupport::readFile(out), "previous");
}

TEST(CliGenerate, HelpListsEveryValueWithItsDefault) {
    struct Kind {
        const char* name;
        std::vector<const TGeneratorNumber*> numbers;
    };
    // Copies the watch band's number descriptions into a vector so that all three kinds share one
    // type.
    std::vector<const TGeneratorNumber*> band(watchband::numbers().begin(),
                                              watchband::numbers().end());
    const Kind kinds[] = {
        {"watchband", band},
        {"jigsaw", {&jigsaw::kPieceLength, &jigsaw::kPiecesX, &jigsaw::kSeed}},
        {"boxjoint", boxjoint::numbers()},
    };
    for (const Kind& k : kinds) {
        // Each kind's help must exit with 0 and list every option, its default formatted by
        // plainNumber, and --append.
        const CliRun r = cli({"generate", k.name, "--help"});
        EXPECT_EQ(r.exitCode, 0) << k.name;
        const QString text = QString::fromUtf8(r.out);
        for (const TGeneratorNumber* n : k.numbers) {
            EXPECT_TRUE(text.contains(QStringLiteral("--") + QString::fromLatin1(n->option)))
                << k.name << " " << n->option;
            EXPECT_TRUE(text.contains(QStringLiteral("default ") + plainNumber(n->defaultValue)))
                << k.name << " " << n->option;
        }
        EXPECT_TRUE(text.contains("--append IN.pel")) << k.name;
    }
    // The top-level help must name all three kinds.
    const CliRun all = cli({"--help"});
    EXPECT_TRUE(all.out.contains("generate watchband|jigsaw|boxjoint"));
}

TEST(CliGenerate, ExportedSvgOfEachPatternRenders) {
    // Without the external renderer the test is skipped, not failed.
    const QString rsvg = QStandardPaths::findExecutable(QStringLiteral("rsvg-convert"));
    if (rsvg.isEmpty())
        GTEST_SKIP() << "rsvg-convert is not installed (scripts/setup.sh installs librsvg2-bin)";
    QTemporaryDir dir;
    const QList<QStringList> patterns = {
        {"watchband"},
        {"jigsaw", "--pieces", "3,2", "--tabbed-borders"},
        {"jigsaw", "--flatten"},
        {"boxjoint"},
        {"boxjoint", "--lid", "lid", "--kerf", "0.1"},
        {"boxjoint", "--lid", "sliding", "--bottom-offset", "2"},
    };
    for (const QStringList& pattern : patterns) {
        SCOPED_TRACE(pattern.join(' ').toStdString());
        const QString pel = dir.filePath(QStringLiteral("p.pel"));
        const QString svg = dir.filePath(QStringLiteral("p.svg"));
        const QString png = dir.filePath(QStringLiteral("p.png"));
        // Old files are removed so that a run writing nothing cannot pass on the previous
        // pattern's output.
        QFile::remove(pel);
        QFile::remove(png);
        ASSERT_EQ(cli(QStringList{"generate", pattern[0], pel} + pattern.mid(1)).exitCode, 0);
        const CliRun e = cli({"export", pel, svg, "--with-templates"});
        ASSERT_EQ(e.exitCode, 0) << e.err.toStdString();
        QProcess p;
        // -d and -p set both resolutions to 254 dpi, 10 pixels per millimetre, and -b paints a
        // white background.
        p.start(rsvg, {QStringLiteral("-d"), QStringLiteral("254"), QStringLiteral("-p"),
                       QStringLiteral("254"), QStringLiteral("-b"), QStringLiteral("white"), svg,
                       QStringLiteral("-o"), png});
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        const QImage img(png);
        ASSERT_FALSE(img.isNull());
        // The picture holds the pattern: coloured strokes on white.
        int drawn = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QRgb c = img.pixel(x, y);
                // A pixel counts as drawn when any channel is below 200, so strokes of any colour
                // count on the white background.
                drawn += qRed(c) < 200 || qGreen(c) < 200 || qBlue(c) < 200;
            }
        EXPECT_GT(drawn, 1000);
        // More than 200 pixels wide is more than 20 mm at 10 pixels per millimetre.
        EXPECT_GT(img.width(), 200);
    }
}
