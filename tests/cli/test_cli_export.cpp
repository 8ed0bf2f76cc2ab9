// pelmora-cli export: SVG, DXF R14 and R12 from a project file, the option
// flags, and the failures that must leave files alone.

#include "TestSupport.h"
#include "cli_run.h"
#include "model/ProjectFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

// Every shape but the hole shares this colour, width and dash; only the id differs.
TPM_PathPtr styled(int id) {
    return std::make_unique<TPM_Path>(1, 0xFF006400u, 1.5f, TStrokeDash::Solid, id);
}

// Two joined lines (0,0)-(40,0)-(40,30), a stitching hole, a text and a
// template; or, with onlyText, a single text shape.
QString writeProject(const QTemporaryDir& dir, bool onlyText = false) {
    TShapeList doc;
    doc.clearAll();
    int id = 0;
    auto text = styled(++id);
    text->FShapeType = ShapeType::Text;
    text->FText = QStringLiteral("A");
    text->FData.moveTo({5, 5});
    text->FData.lineTo({6, 9});
    text->FData.lineTo({7, 5});
    doc.add(std::move(text), 0);
    if (!onlyText) {
        auto a = styled(++id);
        a->drawLinePath({0, 0}, {40, 0});
        doc.add(std::move(a), 0);
        auto b = styled(++id);
        b->drawLinePath({40, 0}, {40, 30});
        doc.add(std::move(b), 0);
        // The hole's outline is a 0.5 by 2 rectangle around its centre, matching FWidth and
        // FHeight.
        auto hole = std::make_unique<TPM_Path>(36, 0xFFFFFFFFu, 1.0f, TStrokeDash::Solid, ++id);
        hole->FShapeType = ShapeType::Hole;
        hole->FCenter = hole->FStartPt = {20, 4};
        hole->FStitchType = QStringLiteral("L");
        hole->FWidth = 0.5f;
        hole->FHeight = 2;
        hole->FData.moveTo({19.75f, 3});
        hole->FData.lineTo({20.25f, 3});
        hole->FData.lineTo({20.25f, 5});
        hole->FData.lineTo({19.75f, 5});
        hole->FData.closePath();
        doc.add(std::move(hole), 0);
        auto tmpl = styled(++id);
        tmpl->FShapeType = ShapeType::Other;
        tmpl->FData.moveTo({10, 10});
        tmpl->FData.lineTo({20, 10});
        tmpl->FData.lineTo({20, 20});
        tmpl->FData.closePath();
        doc.add(std::move(tmpl), 0);
    }
    // Separate names let the text-only project sit next to the full one in the same folder.
    const QString path = QDir(dir.path()).filePath(onlyText ? "text.pel" : "sample.pel");
    writeFileAtomically(path, saveProjectToBytes(doc, {}));
    return path;
}

// Names of the elements inside the SVG's "g", and the root's width and height.
struct SvgSummary {
    QStringList elements;
    QString width, height;
};

// Depth 1 is the root, whose width and height are read. Depth 3 holds the children of the group at
// depth 2. Elements nested deeper, or placed directly under the root, are not collected.
SvgSummary summary(const QByteArray& svg) {
    SvgSummary s;
    QXmlStreamReader r(svg);
    int depth = 0;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            ++depth;
            if (depth == 1) {
                s.width = r.attributes().value(QLatin1String("width")).toString();
                s.height = r.attributes().value(QLatin1String("height")).toString();
            } else if (depth == 3) {
                s.elements << r.name().toString();
            }
        } else if (r.isEndElement()) {
            --depth;
        }
    }
    // Malformed SVG fails the calling test here and not later.
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return s;
}

} // namespace

// By default the two joined lines become one path and the hole a circle. The size, 40 by 30 mm, is
// the extent of the lines, which contains the hole and the text.
TEST(CliExport, SvgWithDefaultsAndFlags) {
    QTemporaryDir dir;
    const QString in = writeProject(dir);
    const QString out = dir.filePath(QStringLiteral("out.svg"));

    CliRun r = cli({"export", in, out});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    SvgSummary s = summary(testsupport::readFile(out));
    // Joined lines, the hole as a dot; text and template left out.
    EXPECT_EQ(s.elements, (QStringList{"path", "circle"}));
    EXPECT_EQ(s.width, "40.000mm");
    EXPECT_EQ(s.height, "30.000mm");

    // With all three flags, the hole outline, the text and the template each add a path next to
    // the lines: four paths.
    r = cli({"export", in, out, "--holes-as-outlines", "--with-text", "--with-templates"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    s = summary(testsupport::readFile(out));
    EXPECT_EQ(s.elements, (QStringList{"path", "path", "path", "path"}));

    // The text adds a second path while the hole stays a circle.
    r = cli({"export", in, out, "--holes-as-dots", "--with-text"});
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(summary(testsupport::readFile(out)).elements,
              (QStringList{"path", "path", "circle"}));
}

TEST(CliExport, DxfFlavours) {
    QTemporaryDir dir;
    const QString in = writeProject(dir);
    // The upper-case extension still selects DXF output.
    const QString out = dir.filePath(QStringLiteral("OUT.DXF"));
    CliRun r = cli({"export", in, out});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QByteArray dxf = testsupport::readFile(out);
    // The default is R14 (AC1014), with CRLF line ends and a closing EOF record.
    EXPECT_TRUE(dxf.contains("\r\n$ACADVER\r\n1\r\nAC1014\r\n"));
    EXPECT_TRUE(dxf.contains("\r\nCIRCLE\r\n")); // the hole as a dot
    EXPECT_TRUE(dxf.endsWith("0\r\nEOF\r\n"));

    // R12 with outlines writes no CIRCLE.
    r = cli({"export", in, out, "--r12", "--holes-as-outlines"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    dxf = testsupport::readFile(out);
    EXPECT_TRUE(dxf.contains("\r\nAC1009\r\n"));
    EXPECT_FALSE(dxf.contains("\r\nCIRCLE\r\n"));
    // Two lines and the four sides of the hole; R12 inverts y by default.
    EXPECT_EQ(dxf.count("\r\nLINE\r\n"), 6);
    // Group code 21 holds a line's end y. The line ending at (40,30) must be written with y
    // -30.000.
    EXPECT_TRUE(dxf.contains("\r\n21\r\n-30.000\r\n"));
}

TEST(CliExport, FailuresLeaveFilesAlone) {
    QTemporaryDir dir;
    const QString in = writeProject(dir);
    const QString out = dir.filePath(QStringLiteral("out.svg"));

    // Nothing to export: message, status 1, no file.
    CliRun r = cli({"export", writeProject(dir, true), out});
    // The text-only project has nothing that a default export includes, since text is left out
    // without --with-text.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("There is nothing to export.")) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(out));

    // A corrupt project: status 1, an existing output untouched.
    ASSERT_TRUE(testsupport::writeFile(out, "previous"));
    const QString bad = dir.filePath(QStringLiteral("bad.pel"));
    ASSERT_TRUE(testsupport::writeFile(bad, "{\"shapes\":[{\"id\":\"1\"}]}"));
    r = cli({"export", bad, out});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_FALSE(r.err.isEmpty());
    EXPECT_EQ(testsupport::readFile(out), "previous");

    // An output that cannot be written: status 1 and the reason.
    r = cli({"export", in, dir.filePath(QStringLiteral("no/such/folder/out.svg"))});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.startsWith("The file cannot be written:")) << r.err.toStdString();

    // Usage errors.
    const QString png = dir.filePath(QStringLiteral("out.png"));
    // Usage errors: no output, a .png output, --r12 with an SVG output, both hole flags, an
    // unknown flag, and a third file argument.
    const QList<QStringList> usage = {
        {"export", in},
        {"export", in, png},
        {"export", in, out, "--r12"},
        {"export", in, out, "--holes-as-dots", "--holes-as-outlines"},
        {"export", in, out, "--bogus"},
        {"export", in, out, dir.filePath(QStringLiteral("third.svg"))},
    };
    for (const QStringList& args : usage) {
        r = cli(args);
        EXPECT_EQ(r.exitCode, 2) << args.join(' ').toStdString();
    }
    // None of the usage errors may create the PNG or touch the earlier output.
    EXPECT_FALSE(QFile::exists(png));
    EXPECT_EQ(testsupport::readFile(out), "previous");
}
