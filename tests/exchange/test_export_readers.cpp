// Independent readers accept the exported files: rsvg-convert renders the SVG
// at its size in millimetres, and ezdxf reads both DXF flavours without
// errors, with the expected entities and extents. The tools come from the
// project's set-up (librsvg2-bin, python3-ezdxf); without them the tests skip.

#include "TestSupport.h"
#include "exchange/ExportDrawing.h"
#include "export_parse.h"
#include "export_samples.h"

#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace samples;

namespace {

// started stays false if the program could not launch. exitCode stays -1 unless the process exits
// normally.
struct ToolRun {
    bool started = false;
    int exitCode = -1;
    QByteArray out, err;
};

// Waits up to 10 s for the program to start and up to 120 s for it to finish, then reads all of
// stdout and stderr. A crash leaves exitCode at -1.
ToolRun run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    ToolRun r;
    r.started = p.waitForStarted(10000);
    if (!r.started)
        return r;
    p.waitForFinished(120000);
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// Returns an empty string when rsvg-convert is not on the search path, and the SVG tests then
// skip.
QString rsvgConvert() {
    return QStandardPaths::findExecutable(QStringLiteral("rsvg-convert"));
}

// Reads a DXF with ezdxf and reports what it found, as JSON.
const char* const kEzdxfProbe = R"PY(
import json, sys
try:
    import ezdxf
    from ezdxf import bbox
except ImportError:
    print(json.dumps({"noEzdxf": True}))
    sys.exit(0)
try:
    doc = ezdxf.readfile(sys.argv[1])
except Exception as e:
    print(json.dumps({"readError": str(e)}))
    sys.exit(0)
msp = doc.modelspace()
auditor = doc.audit()
counts = {}
for e in msp:
    counts[e.dxftype()] = counts.get(e.dxftype(), 0) + 1
ext = bbox.extents(msp)
print(json.dumps({
    "errors": [str(x.message) for x in auditor.errors],
    "fixes": [str(x.message) for x in auditor.fixes],
    "counts": counts,
    "extmin": [ext.extmin.x, ext.extmin.y],
    "extmax": [ext.extmax.x, ext.extmax.y],
    "insunits": doc.header.get("$INSUNITS", -1),
    "layers": sorted(l.dxf.name for l in doc.layers),
}))
)PY";

// available is false when python3 is missing, when the probe cannot run or exits with an error, or
// when ezdxf cannot be imported.
struct EzdxfReport {
    bool available = false;
    QJsonObject json;
};

EzdxfReport ezdxfRead(const QString& dxfPath, const QTemporaryDir& dir) {
    EzdxfReport rep;
    const QString python = QStringLiteral("/usr/bin/python3");
    if (!QFileInfo::exists(python))
        return rep;
    // The probe script is written into the test's temporary directory and receives the DXF path as
    // its first argument.
    const QString script = dir.filePath(QStringLiteral("probe.py"));
    testsupport::writeFile(script, kEzdxfProbe);
    const ToolRun r = run(python, {script, dxfPath});
    if (!r.started || r.exitCode != 0)
        return rep;
    // If stdout is not a JSON object, json is empty and available is still true.
    rep.json = QJsonDocument::fromJson(r.out).object();
    rep.available = !rep.json.contains(QLatin1String("noEzdxf"));
    return rep;
}

// Counts the entities by type using the project's own DXF parser, so they can be compared with
// ezdxf's counts.
QMap<QString, int> countsOf(const parse::Dxf& d) {
    QMap<QString, int> m;
    for (const auto& e : d.entities)
        ++m[QString::fromStdString(e.type)];
    return m;
}

// A dark pixel: any channel well below white.
bool dark(QRgb c) {
    // The threshold is 200 per channel, so antialiased edge pixels that are only partly grey still
    // count as dark.
    return qRed(c) < 200 || qGreen(c) < 200 || qBlue(c) < 200;
}

} // namespace

TEST(ExportReaders, RsvgRendersTheWalletAtItsSizeInMillimetres) {
    const QString rsvg = rsvgConvert();
    if (rsvg.isEmpty())
        GTEST_SKIP() << "rsvg-convert is not installed (scripts/setup.sh installs librsvg2-bin)";
    QTemporaryDir dir;
    auto doc = walletDocument();
    TExportOptions opt;
    opt.FSVG_with_text_shapes = true;
    opt.FSVG_with_templates = true;
    // There are two runs. One exports holes as dots with solid strokes; the other exports holes as
    // outlines with dash arrays.
    for (bool dots : {true, false}) {
        opt.FSVG_as_dots = dots;
        opt.FNoStrokeDash = dots; // dash arrays in one of the two runs
        const QString svg = dir.filePath(QStringLiteral("wallet.svg"));
        const QString png = dir.filePath(QStringLiteral("wallet.png"));
        // The export is expected to return a positive value.
        ASSERT_GT(exportDrawingToFile(svg, *doc, lightPallets(), opt, TExportFormat::SVG), 0);
        // 254 dots per inch: exactly 10 pixels per millimetre.
        const ToolRun r =
            run(rsvg, {QStringLiteral("-d"), QStringLiteral("254"), QStringLiteral("-p"),
                       QStringLiteral("254"), QStringLiteral("-b"), QStringLiteral("white"), svg,
                       QStringLiteral("-o"), png});
        ASSERT_TRUE(r.started);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QImage img(png);
        ASSERT_FALSE(img.isNull());
        // 950 × 800 px at 10 px/mm means the SVG declares 95 × 80 mm.
        EXPECT_EQ(img.width(), 950);
        EXPECT_EQ(img.height(), 800);
        // The fold line crosses the whole piece at y = 40 mm; dashed "3 1"
        // in millimetres it covers three quarters of it.
        int onFold = 0;
        // Pixel row 400 is y = 40 mm, the fold line.
        for (int x = 0; x < 950; ++x)
            onFold += dark(img.pixel(x, 400));
        if (opt.FNoStrokeDash) {
            // Allowing 5 of the 950 pixels to be light leaves room for the ends of the line.
            EXPECT_GE(onFold, 945);
        } else {
            // A dash of 3 on and 1 off gives 3 / 4 = 0.75 coverage, within ±0.03.
            EXPECT_NEAR(onFold / 950.0, 0.75, 0.03);
        }
        // The snap hole: a circle of radius 6 mm about (47.5, 60); its
        // middle is empty.
        EXPECT_TRUE(dark(img.pixel(475, 540)) || dark(img.pixel(475, 541)));
        // Pixel (475, 600) is the circle's centre, which must stay white.
        EXPECT_FALSE(dark(img.pixel(475, 600)));
    }
}

TEST(ExportReaders, RsvgAcceptsEveryShapeKindAlone) {
    const QString rsvg = rsvgConvert();
    if (rsvg.isEmpty())
        GTEST_SKIP() << "rsvg-convert is not installed (scripts/setup.sh installs librsvg2-bin)";
    QTemporaryDir dir;
    // Each maker adds a single shape to an empty document, including degenerate cases.
    const std::vector<std::function<void(TShapeList&)>> makers = {
        [](TShapeList& d) {
            addLine(d, {0, 0}, {20, 0});
        }, // zero height
        [](TShapeList& d) {
            addLine(d, {3, 3}, {3, 3});
        }, // a single point
        [](TShapeList& d) {
            addArc(d, {0, 0}, 10, 0, 200);
        },
        [](TShapeList& d) {
            // The rotation is set through the reference that addEllipse returns.
            addEllipse(d, {0, 0}, 10, 4).FRotation = 20;
        },
        [](TShapeList& d) {
            addHole(d, {0, 0});
        },
        [](TShapeList& d) {
            addDot(d, {0, 0}, 1);
        },
    };
    int k = 0;
    for (const auto& make : makers) {
        auto doc = emptyDocument();
        make(*doc);
        // Each case gets its own SVG, while the PNG is overwritten every time.
        const QString svg = dir.filePath(QStringLiteral("s%1.svg").arg(k));
        ASSERT_GT(
            exportDrawingToFile(svg, *doc, lightPallets(), TExportOptions{}, TExportFormat::SVG),
            0);
        const ToolRun r =
            run(rsvg, {svg, QStringLiteral("-o"), dir.filePath(QStringLiteral("s.png"))});
        // A non-fatal check, so every shape kind is tried even after one fails.
        EXPECT_EQ(r.exitCode, 0) << "case " << k << ": " << r.err.toStdString();
        ++k;
    }
}

TEST(ExportReaders, EzdxfReadsR14AndR12WithoutErrors) {
    QTemporaryDir dir;
    auto doc = walletDocument();
    struct Case {
        const char* what;
        bool r14, invertY, dots;
        double ymin, ymax;
    };
    // These rows cover R14 and R12, with and without an inverted y axis. Only R12 with y down is
    // expected to span 0..80; the others span -80..0.
    const Case cases[] = {
        {"R14", true, false, true, -80, 0},
        {"R14 holes as outlines", true, false, false, -80, 0},
        {"R12 y inverted", false, true, true, -80, 0},
        {"R12 y down", false, false, false, 0, 80},
    };
    for (const Case& c : cases) {
        TExportOptions opt;
        opt.FUseDXFR14 = c.r14;
        opt.FDXFExportInvertY = c.invertY;
        opt.FSVG_as_dots = c.dots;
        opt.FSVG_with_templates = true;
        opt.FSVG_with_text_shapes = true;
        // Every case writes to the same path, overwriting the previous file.
        const QString path = dir.filePath(QStringLiteral("wallet.dxf"));
        ASSERT_GT(exportDrawingToFile(path, *doc, lightPallets(), opt, TExportFormat::DXF), 0);
        const EzdxfReport rep = ezdxfRead(path, dir);
        // Skipping inside the loop ends the whole test at the first case.
        if (!rep.available)
            GTEST_SKIP() << "python3-ezdxf is not installed (scripts/setup.sh installs it)";
        // readError means ezdxf could not open the file at all.
        ASSERT_FALSE(rep.json.contains(QLatin1String("readError")))
            << c.what << ": " << rep.json["readError"].toString().toStdString();
        // The audit must report neither errors nor repairs.
        EXPECT_TRUE(rep.json["errors"].toArray().isEmpty())
            << c.what << ": " << QJsonDocument(rep.json["errors"].toArray()).toJson().toStdString();
        EXPECT_TRUE(rep.json["fixes"].toArray().isEmpty())
            << c.what << ": " << QJsonDocument(rep.json["fixes"].toArray()).toJson().toStdString();
        // ezdxf finds exactly the entities the file holds.
        const parse::Dxf own = parse::readDxf(testsupport::readFile(path));
        ASSERT_TRUE(own.ok);
        const QJsonObject counts = rep.json["counts"].toObject();
        const QMap<QString, int> expected = countsOf(own);
        // The number of entity types and each type's count must match the project's own parser.
        EXPECT_EQ(counts.size(), expected.size()) << c.what;
        for (auto it = expected.begin(); it != expected.end(); ++it)
            EXPECT_EQ(counts[it.key()].toInt(), it.value())
                << c.what << " " << it.key().toStdString();
        if (c.r14) {
            EXPECT_EQ(counts["ARC"].toInt(), 4) << c.what;
            EXPECT_EQ(counts["SPLINE"].toInt(), 1) << c.what;
            EXPECT_EQ(counts["ELLIPSE"].toInt(), 1) << c.what;
            // An INSUNITS value of 4 is the DXF code for millimetres.
            EXPECT_EQ(rep.json["insunits"].toInt(), 4) << c.what;
        } else {
            // QJsonObject keys come back sorted, so R12 must contain exactly CIRCLE and LINE.
            EXPECT_EQ(counts.keys(), (QStringList{"CIRCLE", "LINE"})) << c.what;
        }
        // Holes as dots, the snap hole and the dot are circles.
        EXPECT_EQ(counts["CIRCLE"].toInt(), c.dots ? 22 : 2) << c.what;
        const QJsonArray mn = rep.json["extmin"].toArray(), mx = rep.json["extmax"].toArray();
        EXPECT_NEAR(mn[0].toDouble(), 0, 1e-3) << c.what;
        // The x extents run from 0 to 95 mm in every case.
        EXPECT_NEAR(mx[0].toDouble(), 95, 1e-3) << c.what;
        EXPECT_NEAR(mn[1].toDouble(), c.ymin, 1e-3) << c.what;
        EXPECT_NEAR(mx[1].toDouble(), c.ymax, 1e-3) << c.what;
    }
}
