#include "cli/CliCommands.h"

#include "canvas/UPM_Pallet.h"
#include "exchange/UExportDrawing.h"
#include "geometry/UIntersections.h"
#include "geometry/UPathMeasure.h"
#include "model/UError.h"
#include "model/UJsonWriter.h"
#include "model/UProjectFile.h"

#include <QFile>
#include <QFileInfo>
#include <charconv>
#include <cstdio>

namespace {

const char* const kUsage =
    "Usage:\n"
    "  pelmora-cli info [--intersections] FILE.pel\n"
    "  pelmora-cli convert IN OUT.pel\n"
    "  pelmora-cli export IN.pel OUT.svg|OUT.dxf [--r12] [--with-templates]\n"
    "              [--with-text] [--holes-as-dots|--holes-as-outlines]\n";

int usage(const char* problem) {
    if (problem)
        std::fprintf(stderr, "pelmora-cli: %s\n", problem);
    std::fputs(kUsage, stderr);
    return 2;
}

// Shortest text that reads back as the same single-precision value.
std::string num(float v) {
    if (!std::isfinite(v))
        return "null";
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

struct CliContext {
    TPrickingIronGroups irons;
    TLoadContext load;
    CliContext() {
        addBuiltInIrons(irons, false, QStringLiteral("en"));
        load.irons = &irons;
    }
};

int cmdInfo(const QStringList& argsIn) {
    QStringList args = argsIn;
    const bool listIntersections = args.removeAll(QStringLiteral("--intersections")) > 0;
    if (args.size() != 1)
        return usage("info takes one file");
    CliContext c;
    TLoadedProject p = loadAnyPelmoraFile(args[0], c.load);
    TShapeList& doc = *p.document;
    // A loaded document gets its intersections as the program keeps them.
    TIntersections intersections;
    intersections.recalcAllIntersections(doc);
    TJsonWriter w;
    w.beginObject();
    w.key("layers");
    w.beginArray();
    for (int id : doc.Layers()) {
        w.beginObject();
        w.memberRaw("id", std::to_string(id));
        w.member("name", doc.GetLayerName(id));
        w.memberRaw("visible", doc.GetlayerVisible(id) ? "true" : "false");
        w.memberRaw("independent", doc.GetIsIndependentLayer(id) ? "true" : "false");
        w.endObject();
    }
    w.endArray();
    w.key("shapes");
    w.beginArray();
    for (const auto& s : doc) {
        const TRectF b = s->getBoundary(false);
        w.beginObject();
        w.memberRaw("id", std::to_string(s->FID));
        w.member("type", s->FShapeType);
        w.memberRaw("layer", std::to_string(s->FLayerID));
        w.member("guid", guidToText(s->FGUID));
        w.memberRaw("bbox", "[" + num(b.left) + "," + num(b.top) + "," + num(b.right) + "," +
                                num(b.bottom) + "]");
        w.memberRaw("length", num(calcTotalLength(*s)));
        w.endObject();
    }
    w.endArray();
    w.memberRaw("intersections", std::to_string(intersections.count()));
    if (listIntersections) {
        w.key("intersectionList");
        w.beginArray();
        for (const auto& ict : intersections) {
            w.beginObject();
            w.memberRaw("x", num(ict->FPoint.x));
            w.memberRaw("y", num(ict->FPoint.y));
            w.memberRaw("ids", "[" + std::to_string(ict->FPathID1) + "," +
                                   std::to_string(ict->FPathID2) + "]");
            w.memberRaw("crossing", ict->FIsCrossing ? "true" : "false");
            w.endObject();
        }
        w.endArray();
    }
    w.memberRaw("printPages", std::to_string(doc.printPageCount()));
    w.member("memo", doc.FMemo);
    w.endObject();
    const std::string& out = w.text();
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fputc('\n', stdout);
    return 0;
}

int cmdConvert(const QStringList& args) {
    if (args.size() != 2)
        return usage("convert takes an input and an output file");
    CliContext c;
    TLoadedProject p = loadAnyPelmoraFile(args[0], c.load);
    writeFileAtomically(args[1], saveProjectToBytes(*p.document, p.backdrops));
    return 0;
}

// Export with the settings' defaults, changed by the flags. The palette is the
// built-in one in its light-background colours, the colours a drawing shows on
// white paper.
int cmdExport(const QStringList& args) {
    QStringList files;
    TExportOptions opt;
    bool r12 = false;
    bool holesChosen = false;
    for (const QString& a : args) {
        if (a == QLatin1String("--r12")) {
            r12 = true;
        } else if (a == QLatin1String("--with-templates")) {
            opt.FSVG_with_templates = true;
        } else if (a == QLatin1String("--with-text")) {
            opt.FSVG_with_text_shapes = true;
        } else if (a == QLatin1String("--holes-as-dots") ||
                   a == QLatin1String("--holes-as-outlines")) {
            const bool dots = a == QLatin1String("--holes-as-dots");
            if (holesChosen && opt.FSVG_as_dots != dots)
                return usage("--holes-as-dots and --holes-as-outlines exclude each other");
            holesChosen = true;
            opt.FSVG_as_dots = dots;
        } else if (a.startsWith(QLatin1String("--"))) {
            return usage("unknown export option");
        } else {
            files << a;
        }
    }
    if (files.size() != 2)
        return usage("export takes an input and an output file");
    const QString suffix = QFileInfo(files[1]).suffix().toLower();
    TExportFormat format;
    if (suffix == QLatin1String("svg"))
        format = TExportFormat::SVG;
    else if (suffix == QLatin1String("dxf"))
        format = TExportFormat::DXF;
    else
        return usage("the output file must end in .svg or .dxf");
    if (r12 && format != TExportFormat::DXF)
        return usage("--r12 applies to DXF output only");
    opt.FUseDXFR14 = !r12;

    CliContext c;
    TLoadedProject p = loadAnyPelmoraFile(files[0], c.load);
    const int written =
        exportDrawingToFile(files[1], *p.document, createDefaultPallets(false), opt, format);
    if (written == 0) {
        std::fprintf(stderr, "%s\n", kNothingToExportText);
        return 1;
    }
    return 0;
}

} // namespace

int runCli(const QStringList& args) {
    if (args.isEmpty())
        return usage(nullptr);
    const QString cmd = args.front();
    const QStringList rest = args.mid(1);
    try {
        if (cmd == QLatin1String("info"))
            return cmdInfo(rest);
        if (cmd == QLatin1String("convert"))
            return cmdConvert(rest);
        if (cmd == QLatin1String("export"))
            return cmdExport(rest);
        if (cmd == QLatin1String("--help") || cmd == QLatin1String("-h")) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        return usage("unknown command");
    } catch (const TPelmoraError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
