/*
 * Runs the pelmora-cli commands. runCli picks a cmd function by the first argument, and each
 * command parses its own flags before doing any work. It then builds a CliContext, so loads can
 * resolve irons against the built-in catalogue, and loads the input with loadAnyPelmoraFile.
 * Results go to a file, written through writeFileAtomically or QSaveFile, and to a JSON line on
 * stdout where the command reports figures. Argument errors print the usage and return 2, while
 * failures of the work return 1. Exceptions from any command end in runCli, which prints them and
 * returns 1.
 */
#include "cli/CliCommands.h"
#include "cli/CliGenerate.h"
#include "stitching/PrickingIronCatalogue.h"

#include "app/Options.h"
#include "base/Error.h"
#include "base/JsonWriter.h"
#include "commands/StitchCommands.h"
#include "exchange/ExportDrawing.h"
#include "exchange/PrintLayout.h"
#include "exchange/PrintPage.h"
#include "geometry/Intersections.h"
#include "geometry/PathMeasure.h"
#include "model/LinePalette.h"
#include "model/ProjectFile.h"
#include "render/Renderer.h"
#include "render/ViewTransform.h"
#include "session/DocumentSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <tuple>

namespace {

// Printed together with kGenerateUsage: to stderr after a problem, to stdout for --help.
const char* const kUsage =
    "Usage:\n"
    "  pelmora-cli info [--intersections] FILE.pel\n"
    "  pelmora-cli convert IN OUT.pel\n"
    "  pelmora-cli export IN.pel OUT.svg|OUT.dxf [--r12] [--with-templates]\n"
    "              [--with-text] [--holes-as-dots|--holes-as-outlines]\n"
    "  pelmora-cli stitch IN.pel OUT.pel --shape ID --iron NAME [--blades N]\n"
    "                     [--pitch-mode auto|fixed|count] [--count N]\n"
    "  pelmora-cli render IN.pel OUT.png [--width W] [--height H]\n"
    "                     [--view-all | --scale S --offset X,Y] [--white] [--no-grid]\n"
    "  pelmora-cli print IN.pel OUT.pdf [--paper A4|Letter|A3] [--landscape] [--tiles]\n"
    "                    [--overlap MM] [--color] [--calibration X,Y]\n";

// Returns 2 so callers can write "return usage(...)"; a null problem prints the usage alone, as
// for an empty command line.
int usage(const char* problem) {
    if (problem)
        std::fprintf(stderr, "pelmora-cli: %s\n", problem);
    std::fputs(kUsage, stderr);
    std::fputs(kGenerateUsage, stderr);
    return 2;
}

// Shortest text that reads back as the same single-precision value.
std::string num(float v) {
    // JSON has no NaN or infinity, so non-finite values become null.
    if (!std::isfinite(v))
        return "null";
    char buf[32];
    // to_chars with no format gives the shortest text that round-trips the float; 32 bytes hold
    // any float this way.
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

struct CliContext {
    TPrickingIronGroups irons;
    TLoadContext load;
    CliContext(const CliContext&) = delete; // the resolver refers to this irons list
    CliContext& operator=(const CliContext&) = delete;
    // The irons list is filled before the resolver is made from it; each command keeps its context
    // alive while it loads.
    CliContext() {
        addBuiltInIrons(irons, false, QStringLiteral("en"));
        load.resolveIron = ironResolverFor(irons);
    }
};

// Prints one JSON object: layers, shapes with id, type, layer, guid, bounding box and length, the
// intersection count, optionally the intersection list, the print page count and the memo.
int cmdInfo(const QStringList& argsIn) {
    QStringList args = argsIn;
    // removeAll takes every copy of the flag wherever it stands, so exactly one file argument must
    // remain.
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
        // memberRaw receives text already in JSON form (numbers, true/false, arrays built here);
        // member receives the plain values.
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
        // The box is written as [left, top, right, bottom], each through num.
        w.memberRaw("bbox", "[" + num(b.left) + "," + num(b.top) + "," + num(b.right) + "," +
                                num(b.bottom) + "]");
        w.memberRaw("length", num(calcTotalLength(*s)));
        w.endObject();
    }
    w.endArray();
    // The count is always written; the list itself only with --intersections.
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
    // The JSON ends with one newline so the output is one line per run.
    const std::string& out = w.text();
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fputc('\n', stdout);
    return 0;
}

// Reads any file loadAnyPelmoraFile accepts and saves it as project bytes, backdrops included;
// exactly two arguments are accepted.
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
    // Flags and file names may be interleaved; any other argument starting with "--" is rejected
    // rather than taken as a file.
    for (const QString& a : args) {
        if (a == QLatin1String("--r12")) {
            r12 = true;
        } else if (a == QLatin1String("--with-templates")) {
            opt.FSVG_with_templates = true;
        } else if (a == QLatin1String("--with-text")) {
            opt.FSVG_with_text_shapes = true;
        } else if (a == QLatin1String("--holes-as-dots") ||
                   a == QLatin1String("--holes-as-outlines")) {
            // Repeating the same hole flag is accepted, two different ones are not:
            // "--holes-as-dots --holes-as-dots" passes, "--holes-as-dots --holes-as-outlines" is a
            // usage error. With neither, opt keeps its default.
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
    // The suffix decides the format regardless of case, so "OUT.DXF" exports DXF.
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
    // DXF is written as R14 unless --r12 was given.
    opt.FUseDXFR14 = !r12;

    CliContext c;
    TLoadedProject p = loadAnyPelmoraFile(files[0], c.load);
    const int written =
        exportDrawingToFile(files[1], *p.document, createDefaultPallets(false), opt, format);
    // Zero written items means the drawing had nothing to export; this exits 1, not 2.
    if (written == 0) {
        std::fprintf(stderr, "%s\n", kNothingToExportText);
        return 1;
    }
    return 0;
}

// Reads the value after an option; false when the option has none.
bool takeOption(QStringList& args, const QString& name, QString& value, bool& missingValue) {
    // Only the first occurrence is taken; a repeated option stays in args, counts as a file and
    // then fails the two-file check.
    const int i = args.indexOf(name);
    if (i < 0)
        return false;
    // An option in last place sets missingValue and is removed so it is not counted as a file;
    // missingValue is only ever set, so one flag covers every call.
    if (i + 1 >= args.size()) {
        missingValue = true;
        args.removeAt(i);
        return false;
    }
    // The next argument is taken whatever it is: "--shape --iron" reads "--iron" as the shape
    // text.
    value = args[i + 1];
    args.remove(i, 2);
    return true;
}

// Runtime failures exit 1, against 2 for usage errors.
int fail(const QString& text) {
    std::fprintf(stderr, "pelmora-cli: %s\n", qPrintable(text));
    return 1;
}

// Holes along one outline, as the stitching tool pricks it: a ring around a
// closed outline, the route from start to end along an open one.
int cmdStitch(const QStringList& argsIn) {
    QStringList args = argsIn;
    QString shapeText, ironName, bladesText, modeText, countText;
    bool missing = false;
    const bool hasShape = takeOption(args, QStringLiteral("--shape"), shapeText, missing);
    const bool hasIron = takeOption(args, QStringLiteral("--iron"), ironName, missing);
    const bool hasBlades = takeOption(args, QStringLiteral("--blades"), bladesText, missing);
    const bool hasMode = takeOption(args, QStringLiteral("--pitch-mode"), modeText, missing);
    const bool hasCount = takeOption(args, QStringLiteral("--count"), countText, missing);
    // Checked after all five options are taken, so any option without a value gives the same usage
    // error.
    if (missing)
        return usage("an option lacks its value");
    if (args.size() != 2)
        return usage("stitch takes an input and an output file");
    if (!hasShape || !hasIron)
        return usage("stitch needs --shape and --iron");
    bool ok = false;
    const int shapeId = shapeText.toInt(&ok);
    if (!ok)
        return usage("--shape takes a shape id");

    TStitchSettings settings;
    // Settings start from the default options; only the flags below change them.
    settings.applyOptions(TPM_Options());
    // Hole colour comes from the stitching-hole entry of the default palette.
    const TDrawPallet holePen = createDefaultPallets()[kPalletStitchingHole];
    settings.holeColor = settings.routeHoleColor = holePen.color();
    if (hasMode) {
        if (modeText == QLatin1String("auto"))
            settings.pitchMode = TPitchMode::AutoPitch;
        else if (modeText == QLatin1String("fixed"))
            settings.pitchMode = TPitchMode::FixedPitch;
        else if (modeText == QLatin1String("count"))
            settings.pitchMode = TPitchMode::SetNumOfHoles;
        else
            return usage("--pitch-mode is auto, fixed or count");
    }
    // The count is needed only in count mode, and is rejected in any other mode, including the
    // mode applyOptions gives when --pitch-mode is absent.
    if (settings.pitchMode == TPitchMode::SetNumOfHoles) {
        if (!hasCount)
            return usage("--pitch-mode count needs --count");
        settings.numOfHoles = countText.toInt(&ok);
        // The range of the tool's "Set # of holes:" field.
        if (!ok || settings.numOfHoles < 3 || settings.numOfHoles > 1000)
            return usage("--count takes a whole number from 3 to 1000");
    } else if (hasCount) {
        return usage("--count goes with --pitch-mode count");
    }

    CliContext c;
    const TPrickingIronGroup* group = nullptr;
    // The first iron whose name matches exactly, case included, is used.
    for (const auto& g : c.irons)
        if (g->FPrickingIron->FName == ironName) {
            group = g.get();
            break;
        }
    if (!group)
        return fail(QStringLiteral("no pricking iron named \"%1\"").arg(ironName));
    // Without --blades the first blade form the group lists is used.
    int blades = group->FAvailableBlades.front();
    if (hasBlades) {
        blades = bladesText.toInt(&ok);
        const auto& offered = group->FAvailableBlades;
        // The blade count must be one the group lists: with forms {2, 4}, "--blades 3" fails.
        if (!ok || std::find(offered.begin(), offered.end(), blades) == offered.end())
            return fail(
                QStringLiteral("the iron \"%1\" has no %2-blade form").arg(ironName, bladesText));
    }

    TDocumentSession session(c.load, QDir::tempPath());
    session.loadProject(args[0]);
    TPM_Path* shape = session.document().findById(shapeId);
    if (!shape)
        return fail(QStringLiteral("no shape with id %1").arg(shapeId));
    if (!shape->isLine() && !shape->isBezier() && !shape->isArc() && !shape->isEllipse())
        return fail(QStringLiteral("shape %1 is a %2, not an outline to stitch along")
                        .arg(shapeId)
                        .arg(shape->FShapeType));
    // stitchOutline works through the session, so its active layer is switched to the shape's own
    // layer first.
    session.setActiveLayer(shape->FLayerID);
    // An ellipse is always closed; another outline is closed when findClosedLoop finds a loop
    // through it.
    const bool closed = shape->isEllipse() || !findClosedLoop(session.document(), shape).empty();
    // Only a warning: the ring is still pricked, and --count has no effect on it.
    if (closed && settings.pitchMode == TPitchMode::SetNumOfHoles)
        std::fputs("pelmora-cli: a closed outline is pricked as a ring with the iron's pitch; "
                   "--count applies to open outlines\n",
                   stderr);
    const TStitchOutcome o = stitchOutline(session, shape, group->FPrickingIron, blades, settings);
    // No holes is a failure and nothing is written; without a message from the tool, the default
    // text names the usual cause.
    if (o.holesMade == 0)
        return fail(o.message.isEmpty()
                        ? QStringLiteral("no holes were placed (the outline already "
                                         "carries holes there)")
                        : o.message.english);
    // Holes were made but the tool had something to say; it goes to stderr and the file is still
    // written.
    if (!o.message.isEmpty())
        std::fprintf(stderr, "pelmora-cli: %s\n", qPrintable(o.message.english));
    // The output is written only after at least one hole was placed.
    writeFileAtomically(args[1], saveProjectToBytes(session.document(), session.backdrops()));
    TJsonWriter w;
    w.beginObject();
    w.member("kind", o.isRing ? QStringLiteral("ring") : QStringLiteral("route"));
    w.memberRaw("holes", std::to_string(o.holesMade));
    w.memberRaw("positions", std::to_string(o.positions));
    w.memberRaw("pitch", num(o.pitch));
    w.endObject();
    const std::string& out = w.text();
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fputc('\n', stdout);
    return 0;
}

// Image sizes the render command accepts, pixels per side.
constexpr int kMinImageSide = 16;
constexpr int kMaxImageSide = 16384;

// Two numbers "X,Y"; nothing unless both read.
std::optional<std::pair<double, double>> parseNumberPair(const std::optional<QString>& text) {
    const QStringList xy = text ? text->split(QLatin1Char(',')) : QStringList();
    bool okX = false, okY = false;
    const double x = xy.size() == 2 ? xy[0].toDouble(&okX) : 0.0;
    const double y = xy.size() == 2 ? xy[1].toDouble(&okY) : 0.0;
    if (!okX || !okY)
        return std::nullopt;
    return std::pair{x, y};
}

bool parsePositive(const QString& text, double& value) {
    bool ok = false;
    value = text.toDouble(&ok);
    // Zero, negative, NaN and infinite values are refused.
    return ok && std::isfinite(value) && value > 0.0;
}

int cmdRender(const QStringList& argsIn) {
    QStringList files;
    // Defaults: a 1600×1000 image on a dark background with the grid, framed by View All.
    int width = 1600, height = 1000;
    bool white = false, grid = true;
    // A fixed view instead of View All; plain values keep the compiler's
    // flow analysis quiet.
    bool fixedView = false, hasOffset = false;
    double scale = 10.0;
    TPointF offset;
    for (int i = 0; i < argsIn.size(); ++i) {
        const QString& a = argsIn[i];
        // Advances i past the value so it is not read again as a flag or file; nullopt when the
        // option is last.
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
            const auto xy = parseNumberPair(value());
            // Offsets beyond ±1e7 pixels are refused before conversion to float.
            if (!xy || std::fabs(xy->first) > 1e7 || std::fabs(xy->second) > 1e7)
                return usage("--offset takes two pixel numbers: X,Y");
            offset = TPointF{float(xy->first), float(xy->second)};
            hasOffset = true;
        } else if (a.startsWith(QLatin1String("--"))) {
            return usage("unknown option of render");
        } else {
            files << a;
        }
    }
    if (files.size() != 2)
        return usage("render takes an input and an output file");
    // An offset alone is refused: View All computes its own offset and would ignore it.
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
        // Fits the whole document into the chosen image size.
        view.viewAll(doc, width, height);
    }
    // The cursor stays out of the picture: rulers and marks follow it.
    view.FLastMousePos = {-100.0f, -100.0f};

    TIntersections intersections;
    intersections.recalcAllIntersections(doc);
    TRenderSettings settings;
    settings.pallets = &pallets;
    settings.intersections = &intersections;
    // The first layer counts as active, or 0 for a document without layers.
    settings.activeLayer = doc.Layers().empty() ? 0 : doc.Layers().front();
    // Every layer at full strength: a picture of the whole project.
    settings.noLayerHighlight = true;
    settings.locale = QLocale::c();
    const QImage img = renderCanvasImage(QSize(width, height), doc, view, settings);

    QSaveFile out(files[1]);
    // QSaveFile replaces the target only on commit, so a failed open or save leaves an existing
    // file untouched.
    if (!out.open(QIODevice::WriteOnly) || !img.save(&out, "PNG") || !out.commit()) {
        std::fprintf(stderr, "pelmora-cli: cannot write %s\n", qPrintable(files[1]));
        return 1;
    }
    return 0;
}

// The pages of a project as a PDF at true size, as the print preview lays
// them out: the project's own pages, or with --tiles a grid of overlapping
// tiles over the whole drawing. Margins are 15 mm; the calibration is the
// printed length of the two 100 mm rulers (100,100: none).
int cmdPrint(const QStringList& argsIn) {
    QStringList files;
    QString paper = QStringLiteral("A4");
    bool landscape = false, tiles = false, color = false, hasOverlap = false;
    double overlap = 10.0;
    TPointF calibration{100.0f, 100.0f};
    for (int i = 0; i < argsIn.size(); ++i) {
        const QString& a = argsIn[i];
        auto value = [&]() -> std::optional<QString> {
            if (i + 1 >= argsIn.size())
                return std::nullopt;
            return argsIn[++i];
        };
        if (a == QLatin1String("--paper")) {
            const std::optional<QString> v = value();
            // paperSizeMm also checks the name: unknown papers give nullopt.
            if (!v || !paperSizeMm(*v))
                return usage("--paper takes A4, Letter or A3");
            paper = *v;
        } else if (a == QLatin1String("--landscape")) {
            landscape = true;
        } else if (a == QLatin1String("--tiles")) {
            tiles = true;
        } else if (a == QLatin1String("--color")) {
            color = true;
        } else if (a == QLatin1String("--overlap")) {
            const std::optional<QString> v = value();
            bool ok = false;
            // A missing value reads as −1 so it falls out of range.
            const double o = v ? v->toDouble(&ok) : -1.0;
            // The range of the preview's "Overlap length (mm):" box.
            if (!ok || !std::isfinite(o) || o < 0.0 || o > 20.0)
                return usage("--overlap takes millimetres from 0 to 20");
            overlap = o;
            hasOverlap = true;
        } else if (a == QLatin1String("--calibration")) {
            const auto xy = parseNumberPair(value());
            // The range of the options' calibration boxes.
            auto inRange = [](double v) { return v >= 50.0 && v <= 150.0; };
            if (!xy || !inRange(xy->first) || !inRange(xy->second))
                return usage("--calibration takes the two printed ruler lengths X,Y in mm, "
                             "each from 50 to 150");
            calibration = {float(xy->first), float(xy->second)};
        } else if (a.startsWith(QLatin1String("--"))) {
            return usage("unknown option of print");
        } else {
            files << a;
        }
    }
    if (files.size() != 2)
        return usage("print takes an input and an output file");
    if (QFileInfo(files[1]).suffix().toLower() != QLatin1String("pdf"))
        return usage("the output file must end in .pdf");
    // Without --tiles the overlap flag is refused, though the 10 mm default is still stored in the
    // layout.
    if (hasOverlap && !tiles)
        return usage("--overlap goes with --tiles");

    CliContext c;
    TLoadedProject p = loadAnyPelmoraFile(files[0], c.load);
    TShapeList& doc = *p.document;
    // No printable bounds means nothing to print: exit 1 with no PDF.
    const std::optional<TRectF> bounds = printBounds(doc);
    if (!bounds) {
        std::fputs("There is nothing to print.\n", stderr);
        return 1;
    }
    TPrintLayout layout;
    const TPointF sheet = *paperSizeMm(paper);
    // Landscape swaps the sheet's two sides; portrait keeps width = x, height = y.
    layout.FPageSetup.FPageWidth = landscape ? sheet.y : sheet.x;
    layout.FPageSetup.FPageHeight = landscape ? sheet.x : sheet.y;
    layout.FBoundary = *bounds;
    // The calibration ratio depends on the page orientation, so it is computed after the sides are
    // set.
    layout.FCalibrationRatio = calibrationRatio(calibration, layout.FPageSetup.isPortrait());
    layout.FTiles.FOverlap = float(overlap);
    // Saved pages are preview pixels; read them as a preview of the nominal
    // size lays them out.
    layout.layoutFor(kNominalPreviewWidth, kNominalPreviewHeight, doc);
    int columns = 1, rows = 1;
    if (tiles) {
        // The grid size is read before coverWithTiles; it fails when covering the drawing would
        // pass kMaxPrintPages.
        std::tie(columns, rows) = layout.tilesToCover();
        if (!layout.coverWithTiles(doc))
            return fail(
                QStringLiteral("the drawing would need more than %1 pages").arg(kMaxPrintPages));
    }
    // Printing uses the light palette and the non-dark colour mode; --color only sets FColorPrint.
    TPalletList pallets = createDefaultPallets(false);
    TPrintPaintContext ctx;
    ctx.colourView.setColorMode(false, pallets);
    ctx.base.pallets = &pallets;
    ctx.base.locale = QLocale::c();
    TPrintOptions opt;
    opt.FColorPrint = color;
    // The PDF is titled with the input name up to its last suffix, e.g. "bag.v2.pel" gives
    // "bag.v2".
    printToPdfFile(files[1], doc, layout, opt, ctx, QFileInfo(files[0]).completeBaseName());

    TJsonWriter w;
    w.beginObject();
    // Columns and rows stay 1 without --tiles.
    w.memberRaw("pages", std::to_string(printedPages(doc).size()));
    w.memberRaw("columns", std::to_string(columns));
    w.memberRaw("rows", std::to_string(rows));
    w.memberRaw("paper", "[" + num(layout.FPageSetup.FPageWidth) + "," +
                             num(layout.FPageSetup.FPageHeight) + "]");
    w.endObject();
    const std::string& out = w.text();
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fputc('\n', stdout);
    return 0;
}

} // namespace

int runCli(const QStringList& args) {
    // No command at all prints the usage with no problem line and returns 2.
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
        if (cmd == QLatin1String("stitch"))
            return cmdStitch(rest);
        if (cmd == QLatin1String("render"))
            return cmdRender(rest);
        if (cmd == QLatin1String("print"))
            return cmdPrint(rest);
        if (cmd == QLatin1String("generate"))
            return cmdGenerate(rest);
        // Help is recognised only as the first argument and goes to stdout with exit 0.
        if (cmd == QLatin1String("--help") || cmd == QLatin1String("-h")) {
            std::fputs(kUsage, stdout);
            std::fputs(kGenerateUsage, stdout);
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
