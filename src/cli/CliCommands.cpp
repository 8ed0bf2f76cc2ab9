#include "cli/CliCommands.h"

#include "canvas/URenderer.h"
#include "canvas/UViewTransform.h"
#include "geometry/UIntersections.h"
#include "geometry/UPathMeasure.h"
#include "model/UError.h"
#include "model/UJsonWriter.h"
#include "model/UProjectFile.h"

#include <QFile>
#include <QSaveFile>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

namespace {

const char* const kUsage =
    "Usage:\n"
    "  pelmora-cli info [--intersections] FILE.pel\n"
    "  pelmora-cli convert IN OUT.pel\n"
    "  pelmora-cli render IN.pel OUT.png [--width W] [--height H]\n"
    "                     [--view-all | --scale S --offset X,Y] [--white] [--no-grid]\n";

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

// Image sizes the render command accepts, pixels per side.
constexpr int kMinImageSide = 16;
constexpr int kMaxImageSide = 16384;

bool parsePositive(const QString& text, double& value) {
    bool ok = false;
    value = text.toDouble(&ok);
    return ok && std::isfinite(value) && value > 0.0;
}

int cmdRender(const QStringList& argsIn) {
    QStringList files;
    int width = 1600, height = 1000;
    bool white = false, grid = true;
    // A fixed view instead of View All; plain values keep the compiler's
    // flow analysis quiet.
    bool fixedView = false, hasOffset = false;
    double scale = 10.0;
    TPointF offset;
    for (int i = 0; i < argsIn.size(); ++i) {
        const QString& a = argsIn[i];
        auto value = [&]() -> std::optional<QString> {
            if (i + 1 >= argsIn.size())
                return std::nullopt;
            return argsIn[++i];
        };
        if (a == QLatin1String("--width") || a == QLatin1String("--height")) {
            const std::optional<QString> v = value();
            bool ok = false;
            const int n = v ? v->toInt(&ok) : 0;
            if (!ok || n < kMinImageSide || n > kMaxImageSide)
                return usage("--width and --height take a whole number of pixels from 16 to 16384");
            (a == QLatin1String("--width") ? width : height) = n;
        } else if (a == QLatin1String("--view-all")) {
            fixedView = false;
            hasOffset = false;
        } else if (a == QLatin1String("--white")) {
            white = true;
        } else if (a == QLatin1String("--no-grid")) {
            grid = false;
        } else if (a == QLatin1String("--scale")) {
            const std::optional<QString> v = value();
            double s = 0.0;
            if (!v || !parsePositive(*v, s) || s < kMinViewScale || s > kMaxViewScale)
                return usage("--scale takes pixels per millimetre from 0.5 to 200");
            scale = s;
            fixedView = true;
        } else if (a == QLatin1String("--offset")) {
            const std::optional<QString> v = value();
            const QStringList xy = v ? v->split(QLatin1Char(',')) : QStringList();
            bool okX = false, okY = false;
            const double x = xy.size() == 2 ? xy[0].toDouble(&okX) : 0.0;
            const double y = xy.size() == 2 ? xy[1].toDouble(&okY) : 0.0;
            if (!okX || !okY || std::fabs(x) > 1e7 || std::fabs(y) > 1e7)
                return usage("--offset takes two pixel numbers: X,Y");
            offset = TPointF{float(x), float(y)};
            hasOffset = true;
        } else if (a.startsWith(QLatin1String("--"))) {
            return usage("unknown option of render");
        } else {
            files << a;
        }
    }
    if (files.size() != 2)
        return usage("render takes an input and an output file");
    if (hasOffset && !fixedView)
        return usage("--offset needs --scale");
    CliContext c;
    TLoadedProject p = loadAnyPelmoraFile(files[0], c.load);
    const TShapeList& doc = *p.document;

    TPalletList pallets = createDefaultPallets(true);
    TViewTransform view;
    view.setColorMode(!white, pallets);
    view.FShowGrid = grid;
    if (fixedView) {
        view.FScale = {float(scale), float(scale)};
        view.FOffset = offset;
    } else {
        view.viewAll(doc, width, height);
    }
    // The cursor stays out of the picture: rulers and marks follow it.
    view.FLastMousePos = {-100.0f, -100.0f};

    TIntersections intersections;
    intersections.recalcAllIntersections(doc);
    TRenderSettings settings;
    settings.pallets = &pallets;
    settings.intersections = &intersections;
    settings.activeLayer = doc.Layers().empty() ? 0 : doc.Layers().front();
    // Every layer at full strength: a picture of the whole project.
    settings.noLayerHighlight = true;
    settings.locale = QLocale::c();
    const QImage img = renderCanvasImage(QSize(width, height), doc, view, settings);

    QSaveFile out(files[1]);
    if (!out.open(QIODevice::WriteOnly) || !img.save(&out, "PNG") || !out.commit()) {
        std::fprintf(stderr, "pelmora-cli: cannot write %s\n", qPrintable(files[1]));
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
        if (cmd == QLatin1String("render"))
            return cmdRender(rest);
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
