// pelmora-cli print: pages at true size in a PDF, read back by an
// independent renderer (pdftoppm and pdfinfo from poppler-utils). A 100 mm
// line must measure 100 mm on the page, calibrated lengths must grow by
// their factor, and tiles must carry the drawing on by the printable size
// less the overlap.

#include "TestSupport.h"
#include "cli_run.h"
#include "model/LinePalette.h"
#include "model/ProjectFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace {

constexpr double kDpi = 300.0;
constexpr double kPxPerMm = kDpi / 25.4;

QString tool(const char* name) {
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

bool haveReaders() {
    return !tool("pdftoppm").isEmpty() && !tool("pdfinfo").isEmpty();
}

#define REQUIRE_READERS()                                                                          \
    if (!haveReaders())                                                                            \
    GTEST_SKIP() << "pdftoppm/pdfinfo are not installed (scripts/setup.sh installs poppler-utils)"

// A line in palette entry 1's light-background style (dark green, 1.5).
TPM_PathPtr line(TPointF a, TPointF b, int id) {
    auto s = std::make_unique<TPM_Path>(1, 0xFF006400u, 1.5f, TStrokeDash::Solid, id);
    s->drawLinePath(a, b);
    return s;
}

QString writeProject(const QTemporaryDir& dir, const QString& name,
                     const std::vector<std::pair<TPointF, TPointF>>& lines,
                     const std::vector<bool>& pageTargets = {}) {
    TShapeList doc;
    doc.clearAll();
    int id = 0;
    for (const auto& [a, b] : lines)
        doc.add(line(a, b, ++id), 0);
    if (!pageTargets.empty()) {
        // Free pages side by side, preview pixels apart (any spacing will do:
        // the test counts sheets).
        doc.FPrintOffset.clear();
        doc.FPrintTarget.clear();
        doc.FPrintScalePos.clear();
        for (size_t i = 0; i < pageTargets.size(); ++i)
            doc.addPrintPage({float(i) * 50.0f, 0.0f}, pageTargets[i], 0);
    }
    const QString path = QDir(dir.path()).filePath(name);
    writeFileAtomically(path, saveProjectToBytes(doc, {}));
    return path;
}

// A field of pdfinfo's report.
QByteArray pdfInfo(const QString& pdf, const QByteArray& field) {
    QProcess p;
    p.start(tool("pdfinfo"), {pdf});
    p.waitForFinished(60000);
    for (const QByteArray& row : p.readAllStandardOutput().split('\n')) {
        if (row.startsWith(field + ':'))
            return row.mid(field.size() + 1).trimmed();
    }
    return {};
}

int pdfPageCount(const QString& pdf) {
    bool ok = false;
    const int n = pdfInfo(pdf, "Pages").toInt(&ok);
    return ok ? n : -1;
}

// One page rendered at 300 dpi in grey.
QImage renderPage(const QString& pdf, int page, const QTemporaryDir& dir) {
    const QString prefix = dir.filePath(QStringLiteral("page%1").arg(page));
    QProcess p;
    p.start(tool("pdftoppm"), {"-r", QString::number(kDpi), "-gray", "-singlefile", "-f",
                               QString::number(page), "-l", QString::number(page), pdf, prefix});
    p.waitForFinished(60000);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QImage img(prefix + QStringLiteral(".pgm"));
    return img.convertToFormat(QImage::Format_Grayscale8);
}

bool dark(const QImage& img, int x, int y) {
    return qGray(img.pixel(x, y)) < 128;
}

// The dark run along the row nearest to yMm that holds the most dark pixels:
// its first and last column.
struct DarkRun {
    int first = -1, last = -1;
    double lengthMm() const { return (last - first + 1) / kPxPerMm; }
};
DarkRun horizontalRun(const QImage& img, double yMm) {
    const int y0 = int(yMm * kPxPerMm);
    DarkRun best;
    int bestCount = 0;
    for (int y = std::max(0, y0 - 8); y < std::min(img.height(), y0 + 8); ++y) {
        DarkRun r;
        int count = 0;
        for (int x = 0; x < img.width(); ++x) {
            if (dark(img, x, y)) {
                if (r.first < 0)
                    r.first = x;
                r.last = x;
                ++count;
            }
        }
        if (count > bestCount) {
            bestCount = count;
            best = r;
        }
    }
    return best;
}

// The column of a vertical line crossing row yMm between xFromMm and xToMm.
std::optional<double> verticalLineXMm(const QImage& img, double yMm, double xFromMm, double xToMm) {
    const int y = int(yMm * kPxPerMm);
    int first = -1, last = -1;
    for (int x = int(xFromMm * kPxPerMm); x < int(xToMm * kPxPerMm) && x < img.width(); ++x) {
        if (dark(img, x, y)) {
            if (first < 0)
                first = x;
            last = x;
        }
    }
    if (first < 0)
        return std::nullopt;
    return (first + last + 1) / 2.0 / kPxPerMm;
}

QJsonObject jsonOf(const QByteArray& out) {
    return QJsonDocument::fromJson(out).object();
}

} // namespace

TEST(CliPrint, AHundredMillimetreLineMeasuresAHundredMillimetres) {
    REQUIRE_READERS();
    QTemporaryDir dir;
    const QString in = writeProject(dir, "line.pel", {{{10, 20}, {110, 20}}});
    const QString out = dir.filePath("line.pdf");
    const CliRun r = cli({"print", in, out});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(jsonOf(r.out).value("pages").toInt(), 1);
    ASSERT_EQ(pdfPageCount(out), 1);
    EXPECT_EQ(pdfInfo(out, "Title"), "line");

    const QImage page = renderPage(out, 1, dir);
    // A4 portrait at 300 dpi.
    EXPECT_NEAR(page.width(), 210 * kPxPerMm, 2.0);
    EXPECT_NEAR(page.height(), 297 * kPxPerMm, 2.0);
    // The print bounds start 5 mm left of and above the line, and the page's
    // print area starts at the 15 mm margins: the line lies 20 mm in.
    const DarkRun run = horizontalRun(page, 20.0);
    ASSERT_GE(run.first, 0);
    EXPECT_NEAR(run.lengthMm() * kPxPerMm, 100.0 * kPxPerMm, 2.0);
    EXPECT_NEAR(run.first, 20.0 * kPxPerMm, 2.0);
}

TEST(CliPrint, CalibrationEnlargesByItsFactorAndSwapsOnLandscape) {
    REQUIRE_READERS();
    QTemporaryDir dir;
    const QString in = writeProject(dir, "line.pel", {{{10, 20}, {110, 20}}});
    const QString out = dir.filePath("line.pdf");
    struct Case {
        QStringList flags;
        double expectedMm; // the printed length of the 100 mm line
    };
    const Case cases[] = {
        // The horizontal ruler printed 98 mm long: a portrait page prints 100 / 98 wider.
        {{"--calibration", "98,100"}, 100.0 * 100.0 / 98.0},
        {{"--calibration", "100,98"}, 100.0},
        // On a landscape sheet the vertical ruler's factor applies across.
        {{"--calibration", "100,98", "--landscape"}, 100.0 * 100.0 / 98.0},
        {{"--calibration", "98,100", "--landscape"}, 100.0},
    };
    for (const Case& c : cases) {
        const CliRun r = cli(QStringList{"print", in, out} + c.flags);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const DarkRun run = horizontalRun(renderPage(out, 1, dir), 20.0);
        ASSERT_GE(run.first, 0);
        EXPECT_NEAR(run.lengthMm() * kPxPerMm, c.expectedMm * kPxPerMm, 2.0)
            << c.flags.join(' ').toStdString();
    }
}

TEST(CliPrint, TilesCoverTheDrawingAndContinueItAtTheTileStep) {
    REQUIRE_READERS();
    QTemporaryDir dir;
    // A 400 x 300 mm frame and a vertical line at x = 170 mm.
    const QString in = writeProject(dir, "large.pel",
                                    {{{0, 0}, {400, 0}},
                                     {{400, 0}, {400, 300}},
                                     {{400, 300}, {0, 300}},
                                     {{0, 300}, {0, 0}},
                                     {{170, 50}, {170, 100}},
                                     {{105, 200}, {105, 290}}});
    const QString out = dir.filePath("large.pdf");
    const CliRun r = cli({"print", in, out, "--tiles"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Print bounds -5..410 x -5..310 mm (415 x 315); an A4 portrait page
    // prints 180 x 267 mm; tiles advance by that less the 10 mm overlap:
    // 3 columns, 2 rows.
    const QJsonObject j = jsonOf(r.out);
    EXPECT_EQ(j.value("columns").toInt(), 3);
    EXPECT_EQ(j.value("rows").toInt(), 2);
    EXPECT_EQ(j.value("pages").toInt(), 6);
    ASSERT_EQ(pdfPageCount(out), 6);

    // The first tile shows x = -5..175, the second 165..345: the line lies in
    // their overlap and shows on both, one tile step (170 mm) apart on paper.
    // Its y = 50..100 prints at 70..120 mm.
    const QImage first = renderPage(out, 1, dir);
    const QImage second = renderPage(out, 2, dir);
    const std::optional<double> x1 = verticalLineXMm(first, 90.0, 100.0, 194.0);
    const std::optional<double> x2 = verticalLineXMm(second, 90.0, 16.0, 100.0);
    ASSERT_TRUE(x1.has_value());
    ASSERT_TRUE(x2.has_value());
    EXPECT_NEAR(*x1 * kPxPerMm, (15.0 + 175.0) * kPxPerMm, 2.0);
    EXPECT_NEAR(*x2 * kPxPerMm, (15.0 + 5.0) * kPxPerMm, 2.0);
    // The frame's left side (x = 0) is on the first column only, 20 mm in.
    EXPECT_TRUE(verticalLineXMm(first, 90.0, 16.0, 30.0).has_value());
    // Tile printing whitens the margins: the line at x = 105 runs on below
    // the first row's print area (y up to 262, on paper 282 mm) but stops at
    // the bottom margin (clear of the ruler's ticks at 120 and 130 mm).
    EXPECT_TRUE(verticalLineXMm(first, 250.0, 115.0, 135.0).has_value());
    for (const double y : {283.0, 284.5, 286.0})
        EXPECT_FALSE(verticalLineXMm(first, y, 122.0, 128.0).has_value()) << y;
}

TEST(CliPrint, SkippedPagesFeedNoSheet) {
    REQUIRE_READERS();
    QTemporaryDir dir;
    const QString in = writeProject(dir, "pages.pel", {{{0, 0}, {500, 0}}}, {true, false, true});
    const QString out = dir.filePath("pages.pdf");
    const CliRun r = cli({"print", in, out});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(jsonOf(r.out).value("pages").toInt(), 2);
    EXPECT_EQ(pdfPageCount(out), 2);
}

TEST(CliPrint, ColourPrintingUsesTheLineTypeColour) {
    REQUIRE_READERS();
    QTemporaryDir dir;
    const QString in = writeProject(dir, "line.pel", {{{10, 20}, {110, 20}}});
    const QString out = dir.filePath("line.pdf");
    for (const bool color : {false, true}) {
        QStringList args{"print", in, out};
        if (color)
            args << "--color";
        const CliRun r = cli(args);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QString prefix = dir.filePath("colour");
        QProcess p;
        p.start(tool("pdftoppm"), {"-r", "300", "-singlefile", "-png", out, prefix});
        p.waitForFinished(60000);
        const QImage img(prefix + ".png");
        ASSERT_FALSE(img.isNull());
        // The middle of the line.
        const QColor c = img.pixelColor(int(70 * kPxPerMm), int(20 * kPxPerMm));
        if (color) {
            // Entry 1 on white paper: dark green 0x006400.
            EXPECT_LT(c.red(), 60);
            EXPECT_GT(c.green(), c.red() + 40);
            EXPECT_LT(c.blue(), 60);
        } else {
            EXPECT_LT(c.red() + c.green() + c.blue(), 150);
            EXPECT_LT(std::abs(c.green() - c.red()), 30);
        }
    }
}

TEST(CliPrint, BadInputLeavesTheOutputAlone) {
    QTemporaryDir dir;
    const QString in = writeProject(dir, "line.pel", {{{10, 20}, {110, 20}}});
    const QString empty = writeProject(dir, "empty.pel", {});
    const QString out = dir.filePath("keep.pdf");
    ASSERT_TRUE(testsupport::writeFile(out, "old"));
    QFile corrupt(dir.filePath("corrupt.pel"));
    ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly));
    corrupt.write("{\"meta\": ");
    corrupt.close();

    struct Case {
        QStringList args;
        int exitCode;
    };
    const Case cases[] = {
        {{"print", in}, 2},
        {{"print", in, out, "--paper", "A5"}, 2},
        {{"print", in, out, "--paper"}, 2},
        {{"print", in, dir.filePath("out.png")}, 2},
        {{"print", in, out, "--overlap", "5"}, 2}, // overlap without tiles
        {{"print", in, out, "--tiles", "--overlap", "25"}, 2},
        {{"print", in, out, "--calibration", "0,100"}, 2},
        {{"print", in, out, "--calibration", "100"}, 2},
        {{"print", in, out, "--bogus"}, 2},
        {{"print", empty, out}, 1},
        {{"print", corrupt.fileName(), out}, 1},
        {{"print", dir.filePath("missing.pel"), out}, 1},
    };
    for (const Case& c : cases) {
        const CliRun r = cli(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty()) << c.args.join(' ').toStdString();
        EXPECT_EQ(testsupport::readFile(out), QByteArray("old")) << c.args.join(' ').toStdString();
    }
    EXPECT_TRUE(cli({"print", empty, out}).err.contains("There is nothing to print."));
}
