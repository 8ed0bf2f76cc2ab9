// pelmora-cli render: a project painted into a PNG file.

#include "model/ProjectFile.h"
#include "test_render_support.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

// Outcome of one CLI run: the exit code, left at -1 until a run fills it in, and all of standard
// error, which the assertions print when a run fails.
struct CliRun {
    int exitCode = -1;
    QByteArray err;
};

// Starts the binary at the build-time path PELMORA_CLI_PATH with the given arguments, then waits
// up to 60 seconds before reading the exit code and standard error.
CliRun cli(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(PELMORA_CLI_PATH), args);
    p.waitForFinished(60000);
    return {p.exitCode(), p.readAllStandardError()};
}

// Saves the support header's wallet document as wallet.pel in the temporary folder and returns its
// path, so every case renders the same project.
QString writeWallet(const QTemporaryDir& dir) {
    const QString path = QDir(dir.path()).filePath("wallet.pel");
    writeFileAtomically(path, saveProjectToBytes(*rendertest::makeWalletDocument(), {}));
    return path;
}

} // namespace

TEST(RenderCli, PaintsTheProjectFittedIntoTheImage) {
    QTemporaryDir dir;
    const QString wallet = writeWallet(dir);
    // Renders twice, dark background then white, with the grid off so that only the drawing and
    // the background colour appear.
    for (bool white : {false, true}) {
        const QString png = dir.filePath(white ? "white.png" : "dark.png");
        QStringList args{"render", wallet, png, "--width", "320", "--height", "200", "--no-grid"};
        if (white)
            args << "--white";
        const CliRun r = cli(args);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QImage img(png);
        ASSERT_EQ(img.size(), QSize(320, 200));
        // The background fills most of the picture.
        std::map<QRgb, int> histogram;
        // Counts each colour over the whole 320 x 200 image; the most frequent one is taken as the
        // background.
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                ++histogram[rendertest::pixel(img, x, y)];
        const auto most = std::max_element(histogram.begin(), histogram.end(),
                                           [](auto& a, auto& b) { return a.second < b.second; });
        // White mode paints 0xFFF8F8F8 and dark mode opaque black; pixel() forces full alpha, so
        // only the RGB part decides.
        EXPECT_EQ(most->first, white ? 0xFFF8F8F8u : 0xFF000000u);
        // Fitted like View All: the wallet's middle, its fold line, lies in
        // the middle of the picture, drawn over most of the height.
        int rows = 0;
        // Scans an 11-pixel band, columns 155 to 165, around x = 160, the middle of the image, and
        // counts the rows that hold any non-background pixel; the inner loop stops at the first
        // such pixel.
        for (int y = 0; y < img.height(); ++y) {
            bool ink = false;
            for (int x = 155; x <= 165 && !ink; ++x)
                ink = rendertest::pixel(img, x, y) != most->first;
            rows += ink;
        }
        EXPECT_GT(rows, 80) << white;
    }
}

TEST(RenderCli, AFixedViewPlacesTheDrawingWhereAsked) {
    QTemporaryDir dir;
    const QString png = dir.filePath("fixed.png");
    // 10 px/mm with the world origin at (20, 30): the outer edge's top line
    // (y = 0 mm) lies on row 30 from x = 20 + 80 on.
    const CliRun r = cli({"render", writeWallet(dir), png, "--width", "400", "--height", "120",
                          "--scale", "10", "--offset", "20,30.5"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QImage img(png);
    // Column 200 is 180 pixels, or 18 mm, right of the origin. That lies inside the top edge,
    // between the corner arcs, where the outer edge's dark-mode colour is expected.
    EXPECT_EQ(rendertest::pixel(img, 200, 30), 0xFF00FFFFu);
}

// Each bad case must exit with its code, write a message to standard error and leave no output
// picture. The code is 2 for rejected arguments and 1 for a project that is missing or cannot be
// read.
TEST(RenderCli, BadInputIsReportedAndWritesNothing) {
    QTemporaryDir dir;
    const QString wallet = writeWallet(dir);
    const QString png = dir.filePath("out.png");
    struct Case {
        QStringList args;
        int exitCode;
    };
    // The corrupt project is unterminated JSON text.
    const QString corrupt = dir.filePath("corrupt.pel");
    QFile f(corrupt);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\"not\": \"a project");
    f.close();
    for (const Case& c :
         {Case{{"render", wallet}, 2}, Case{{"render", wallet, png, "--width", "0"}, 2},
          Case{{"render", wallet, png, "--width", "abc"}, 2},
          Case{{"render", wallet, png, "--height", "99999"}, 2},
          Case{{"render", wallet, png, "--scale", "1000"}, 2},
          Case{{"render", wallet, png, "--offset", "1,2"}, 2},
          Case{{"render", wallet, png, "--bogus"}, 2},
          Case{{"render", dir.filePath("missing.pel"), png}, 1},
          Case{{"render", corrupt, png}, 1}}) {
        const CliRun r = cli(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty());
        EXPECT_FALSE(QFile::exists(png)) << c.args.join(' ').toStdString();
    }
    // An existing picture survives a failed render.
    ASSERT_EQ(cli({"render", wallet, png}).exitCode, 0);
    QFile before(png);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray bytes = before.readAll();
    before.close();
    EXPECT_EQ(cli({"render", corrupt, png}).exitCode, 1);
    QFile after(png);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), bytes);
}
