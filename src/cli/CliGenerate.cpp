/*
 * Runs the generate command: the first argument picks one of three option tables, readOptions
 * sorts the rest into valued options, flags and the output path, and a per-kind reader turns them
 * into generator parameters within their dialog ranges. Any usage error is thrown as TUsageError
 * and caught in cmdGenerate, which prints it with the usage lines and returns 2 before a session
 * exists. A valid set of values is placed into a document session, optionally on top of a loaded
 * drawing, and the new shapes get GUIDs derived from the parameter values. The .pel file is
 * written first; the JSON summary goes to standard output only after that.
 */
#include "cli/CliGenerate.h"

#include "base/JsonWriter.h"
#include "commands/GeneratorCommands.h"
#include "commands/LayerCommands.h"
#include "model/LinePalette.h"
#include "model/ProjectFile.h"
#include "stitching/PrickingIronCatalogue.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

// Printed to standard error after every usage error, and to standard output for "generate --help".
const char* const kGenerateUsage =
    "  pelmora-cli generate watchband|jigsaw|boxjoint OUT.pel [--append IN.pel]\n"
    "                       [--OPTION VALUE ...]   (generate KIND --help lists them)\n";

namespace {

// A usage error: nothing is written.
struct TUsageError {
    // The message alone; cmdGenerate adds the "pelmora-cli: " prefix and the usage lines.
    QString text;
};

// Unwinds out of whichever reader found the error to the catch in cmdGenerate, so no reader needs
// a return path for bad input.
[[noreturn]] void usageError(const QString& text) {
    throw TUsageError{text};
}

// One option of a generator on the command line.
struct TCliOption {
    QString name;  // with the leading "--"
    QString value; // what the help shows as its value ("MM", "X,Y"); empty for a flag
    QString help;  // one line
};

// The options given, by name, and the other arguments.
struct TGivenOptions {
    // Options that take a value, keyed by the name with its "--".
    QHash<QString, QString> values;
    // Options declared with an empty value, such as --flatten.
    QSet<QString> flags;
    // Every argument not starting with "--", in order; cmdGenerate requires exactly one, the
    // output file.
    QStringList positional;
    // Covers both kinds, so a repeat is caught whether the option is a flag or takes a value.
    bool has(const QString& name) const { return values.contains(name) || flags.contains(name); }
};

// Only options in `known` are accepted, each at most once. For example "out.pel --seed 7
// --flatten" gives positional [out.pel], values {--seed: 7} and flags {--flatten}. A single-dash
// argument such as "-x" counts as positional and then fails the one-output-file check.
TGivenOptions readOptions(const QStringList& args, const QString& kind,
                          const std::vector<TCliOption>& known) {
    TGivenOptions g;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (!a.startsWith(QLatin1String("--"))) {
            g.positional << a;
            continue;
        }
        const auto it = std::find_if(known.begin(), known.end(),
                                     [&](const TCliOption& o) { return o.name == a; });
        if (it == known.end())
            usageError(QStringLiteral("%1 is no option of generate %2 (generate %2 --help lists "
                                      "them)")
                           .arg(a, kind));
        if (g.has(a))
            usageError(QStringLiteral("%1 is given twice").arg(a));
        if (it->value.isEmpty()) {
            g.flags.insert(a);
            continue;
        }
        if (i + 1 >= args.size())
            usageError(QStringLiteral("%1 needs a value (%2)").arg(a, it->value));
        // The next argument is consumed as the value even if it starts with "--", so "--seed
        // --flatten" sets the seed to "--flatten" and fails later as a number.
        g.values.insert(a, args[++i]);
    }
    return g;
}

// A number within the range of its dialog box, rounded to the box's decimals
// as the box would keep it.
double readNumber(const TGeneratorNumber& n, const QString& option, const QString& text,
                  const QString& what) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    const bool whole = n.decimals == 0;
    // The range is checked on the typed value before rounding; a box with no decimals also rejects
    // any fractional part, so "2.5" for a whole number is an error, not 3.
    if (!ok || !isWithinRange(n, v) || (whole && v != std::floor(v)))
        usageError(QStringLiteral("%1 takes %2 %3").arg(option, what, rangeText(n)));
    // Rounds to the box's decimals: with decimals 1, "12.34" gives 123.4, rounded to 123, so 12.3.
    const double f = std::pow(10.0, n.decimals);
    return std::round(v * f) / f;
}

// Derives the option name from the descriptor, and the message wording from whether it is a
// length.
double readNumber(const TGeneratorNumber& n, const QString& text) {
    const QString option = QStringLiteral("--") + QString::fromLatin1(n.option);
    return readNumber(n, option, text,
                      n.isLength ? QStringLiteral("millimetres")
                                 : QStringLiteral("a whole number"));
}

// "X,Y" or "W,H,D": each part a number of its box.
std::vector<double> readList(const std::vector<const TGeneratorNumber*>& parts,
                             const QString& option, const QString& text, const QString& what) {
    // Every part is read with the same option name and wording; the first failing part clears the
    // result, so one bad part reports the whole list as wrong.
    const QStringList items = text.split(QLatin1Char(','));
    std::vector<double> out;
    for (int i = 0; i < items.size() && size_t(i) < parts.size(); ++i) {
        try {
            out.push_back(readNumber(*parts[size_t(i)], option, items[i], what));
        } catch (const TUsageError&) {
            out.clear();
            break;
        }
    }
    // Too few or too many parts are errors too: "3,4,5" for X,Y reads two numbers but has three
    // items. The message shows only the first part's range.
    if (size_t(items.size()) != parts.size() || out.size() != parts.size())
        usageError(QStringLiteral("%1 takes %2 %3").arg(option, what, rangeText(*parts.front())));
    return out;
}

// The help line of one number option: its description, its default and its range.
QString lengthHelp(const TGeneratorNumber& n, const QString& what) {
    return QStringLiteral("%1 (default %2, %3)")
        .arg(what, plainNumber(n.defaultValue), rangeText(n));
}

// Lengths show "MM" as their value, counts "N"; never empty, so a number option is never taken as
// a flag.
TCliOption numberOption(const TGeneratorNumber& n, const QString& what) {
    return {QStringLiteral("--") + QString::fromLatin1(n.option),
            n.isLength ? QStringLiteral("MM") : QStringLiteral("N"), lengthHelp(n, what)};
}

// Listed in each table so readOptions accepts it; cmdGenerate reads it, not the per-kind readers.
const TCliOption kAppendOption{QStringLiteral("--append"), QStringLiteral("IN.pel"),
                               QStringLiteral("add to this drawing instead of a new one")};

// --- the three generators' options

std::vector<TCliOption> watchBandOptions() {
    using namespace watchband;
    // The order here is the order printed by --help.
    return {numberOption(kWatchLength, QStringLiteral("watch body length")),
            numberOption(kLugWidth, QStringLiteral("watch lug inner width")),
            numberOption(kBuckleWidth, QStringLiteral("buckle inner width")),
            numberOption(kBuckleLength, QStringLiteral("buckle inner length")),
            numberOption(kWrist, QStringLiteral("wrist circumference")),
            kAppendOption};
}

// The options other than --piece-length are read by their literal names in readJigsaw, so a name
// changed here must change there too.
std::vector<TCliOption> jigsawOptions() {
    using namespace jigsaw;
    return {
        numberOption(kPieceLength, QStringLiteral("side of one square piece")),
        {QStringLiteral("--pieces"), QStringLiteral("X,Y"),
         QStringLiteral("pieces across and down (default 2,2, each %1)").arg(rangeText(kPiecesX))},
        {QStringLiteral("--seed"), QStringLiteral("N|random"),
         QStringLiteral("random seed (default 65535, %1; random: from the clock)")
             .arg(rangeText(kSeed))},
        {QStringLiteral("--tabbed-borders"), QString(),
         QStringLiteral("tabs on the border edges too (default: straight borders)")},
        {QStringLiteral("--flatten"), QString(),
         QStringLiteral("each row and column as one vector path instead of Bezier curves")},
        kAppendOption};
}

// --size and --thickness are composites over the single options that follow them; readBoxJoint
// resolves the precedence between them.
std::vector<TCliOption> boxJointOptions() {
    using namespace boxjoint;
    std::vector<TCliOption> o = {
        {QStringLiteral("--size"), QStringLiteral("W,H,D"),
         QStringLiteral("outer width, height and depth (default 45,50,60, each %1)")
             .arg(rangeText(kWidth))},
        numberOption(kWidth, QStringLiteral("outer width (instead of --size)")),
        numberOption(kHeight, QStringLiteral("outer height (instead of --size)")),
        numberOption(kDepth, QStringLiteral("outer depth (instead of --size)")),
        numberOption(kPinWidth, QStringLiteral("pin width")),
        numberOption(kPinOverhang, QStringLiteral("pin overhanging")),
        numberOption(kBottomOffset, QStringLiteral("bottom offset (raised floor)")),
        {QStringLiteral("--thickness"), QStringLiteral("MM"),
         QStringLiteral("every board's thickness (default 3, %1)").arg(rangeText(thickness(1)))},
    };
    // Indexed by panel - 1, so thickness(1) is the bottom and thickness(6) the top.
    const char* const boards[] = {"bottom", "right", "front", "back", "left", "top"};
    for (int panel = 1; panel <= 6; ++panel)
        o.push_back(numberOption(
            thickness(panel),
            QStringLiteral("%1 board thickness (instead of --thickness)").arg(boards[panel - 1])));
    o.push_back(numberOption(kKerf, QStringLiteral("laser kerf loss per side")));
    o.push_back({QStringLiteral("--box"), QStringLiteral("closed|open"),
                 QStringLiteral("closed box or open top box (default closed)")});
    o.push_back({QStringLiteral("--lid"), QStringLiteral("none|lid|sliding"),
                 QStringLiteral("lid of an open top box (default none; lid and sliding make the "
                                "box open)")});
    o.push_back(numberOption(kGrooveOffset, QStringLiteral("sliding lid: groove offset from top")));
    o.push_back(numberOption(kGrooveDepth, QStringLiteral("sliding lid: groove depth")));
    o.push_back(kAppendOption);
    return o;
}

// The option column is padded to 26 characters; a longer name pushes its help text right on that
// line.
void printHelp(const QString& kind, const QString& about, const std::vector<TCliOption>& opts) {
    std::printf("Usage: pelmora-cli generate %s OUT.pel [--append IN.pel] [options]\n\n%s\n\n"
                "Options (lengths in millimetres; defaults as in the dialog):\n",
                qPrintable(kind), qPrintable(about));
    for (const TCliOption& o : opts) {
        const QString head = o.value.isEmpty() ? o.name : o.name + QLatin1Char(' ') + o.value;
        std::printf("  %-26s %s\n", qPrintable(head), qPrintable(o.help));
    }
    std::printf("\nA value outside its range is a usage error (exit 2) and nothing is written.\n");
}

// --- reading each generator's values

TWatchBandParams readWatchBand(const TGivenOptions& g) {
    // Starts from the default-constructed parameters and overwrites only the options given.
    TWatchBandParams p;
    for (const TGeneratorNumber* n : watchband::numbers()) {
        const QString name = QStringLiteral("--") + QString::fromLatin1(n->option);
        if (g.values.contains(name))
            watchband::field(p, *n) = float(readNumber(*n, g.values[name]));
    }
    return p;
}

TJigsawParams readJigsaw(const TGivenOptions& g) {
    using namespace jigsaw;
    // Unlike the other generators, only the piece length is read through a descriptor; the other
    // fields are set explicitly below.
    TJigsawParams p;
    if (g.values.contains(QStringLiteral("--piece-length")))
        p.pieceLength = float(readNumber(kPieceLength, g.values[QStringLiteral("--piece-length")]));
    if (g.values.contains(QStringLiteral("--pieces"))) {
        const auto xy = readList({&kPiecesX, &kPiecesY}, QStringLiteral("--pieces"),
                                 g.values[QStringLiteral("--pieces")],
                                 QStringLiteral("two whole numbers X,Y, each"));
        p.piecesX = int(xy[0]);
        p.piecesY = int(xy[1]);
    }
    if (g.values.contains(QStringLiteral("--seed"))) {
        const QString s = g.values[QStringLiteral("--seed")];
        if (s == QLatin1String("random"))
            p.seed = randomJigsawSeed(std::int32_t(QDateTime::currentMSecsSinceEpoch()));
        else
            p.seed = std::int32_t(readNumber(kSeed, QStringLiteral("--seed"), s,
                                             QStringLiteral("random or a whole number")));
    }
    // Straight borders are the default; only the flag turns them into tabbed ones.
    p.straightEdges = !g.flags.contains(QStringLiteral("--tabbed-borders"));
    p.flattenPath = g.flags.contains(QStringLiteral("--flatten"));
    return p;
}

TBoxJointParams readBoxJoint(const TGivenOptions& g) {
    using namespace boxjoint;
    TBoxJointParams p;
    auto value = [&](const TGeneratorNumber& n, float& target) {
        const QString name = QStringLiteral("--") + QString::fromLatin1(n.option);
        if (g.values.contains(name))
            target = float(readNumber(n, g.values[name]));
    };
    // --size sets all three outer lengths; naming any single one besides it is an error rather
    // than an override.
    if (g.values.contains(QStringLiteral("--size"))) {
        for (const char* single : {"--width", "--height", "--depth"})
            if (g.has(QString::fromLatin1(single)))
                usageError(QStringLiteral("--size and %1 exclude each other").arg(single));
        const auto whd = readList({&kWidth, &kHeight, &kDepth}, QStringLiteral("--size"),
                                  g.values[QStringLiteral("--size")],
                                  QStringLiteral("three lengths W,H,D in millimetres, each"));
        p.width = float(whd[0]);
        p.height = float(whd[1]);
        p.depth = float(whd[2]);
    }
    value(kWidth, p.width);
    value(kHeight, p.height);
    value(kDepth, p.depth);
    value(kPinWidth, p.pinWidth);
    value(kPinOverhang, p.pinOverhang);
    value(kBottomOffset, p.bottomOffset);
    // Read with the first board's descriptor, so the common thickness is held to that board's
    // range.
    if (g.values.contains(QStringLiteral("--thickness"))) {
        const float t = float(readNumber(thickness(1), QStringLiteral("--thickness"),
                                         g.values[QStringLiteral("--thickness")],
                                         QStringLiteral("millimetres")));
        // All six boards take the common value first; the per-board options below then override
        // single boards.
        p.thickness.fill(t);
    }
    for (int panel = 1; panel <= 6; ++panel)
        value(thickness(panel), p.thickness[size_t(panel - 1)]);
    value(kKerf, p.kerf);
    if (g.values.contains(QStringLiteral("--box"))) {
        const QString b = g.values[QStringLiteral("--box")];
        if (b != QLatin1String("closed") && b != QLatin1String("open"))
            usageError(QStringLiteral("--box takes closed or open"));
        // Any other value has already raised an error, so this is true only for "closed".
        p.closedBox = b == QLatin1String("closed");
    }
    if (g.values.contains(QStringLiteral("--lid"))) {
        const QString l = g.values[QStringLiteral("--lid")];
        if (l == QLatin1String("none"))
            p.lid = TBoxLid::None;
        else if (l == QLatin1String("lid"))
            p.lid = TBoxLid::Lid;
        else if (l == QLatin1String("sliding"))
            p.lid = TBoxLid::Sliding;
        else
            usageError(QStringLiteral("--lid takes none, lid or sliding"));
        // A lid forces an open box; an explicit --box open is accepted, an explicit --box closed
        // is an error.
        if (p.lid != TBoxLid::None) {
            if (g.values.value(QStringLiteral("--box")) == QLatin1String("closed"))
                usageError(
                    QStringLiteral("--lid %1 needs an open top box, not --box closed").arg(l));
            p.closedBox = false;
        }
    }
    // Checked after --lid is read, so the order of the options on the command line does not
    // matter.
    for (const char* groove : {"--groove-offset", "--groove-depth"})
        if (g.has(QString::fromLatin1(groove)) && p.lid != TBoxLid::Sliding)
            usageError(QStringLiteral("%1 goes with --lid sliding").arg(groove));
    value(kGrooveOffset, p.grooveOffset);
    value(kGrooveDepth, p.grooveDepth);
    return p;
}

// The parameters as text, for the shapes' name-based GUIDs.
QString canonical(const QString& kind, const std::vector<double>& values) {
    // The kind followed by each value, space-separated, in the order the caller lists them;
    // changing that order changes every GUID derived from it.
    QString s = kind;
    for (double v : values)
        s += QLatin1Char(' ') + plainNumber(v);
    return s;
}

// Name-based GUIDs: the same values give the same file, byte for byte.
void giveStableGuids(const std::vector<TPM_Path*>& shapes, const QString& base) {
    // A fixed namespace: changing it changes the GUID of every shape generated from then on.
    static const QUuid ns(QStringLiteral("{6A0E2C5B-3F8D-4B71-9C2E-5D4F8A1B7E63}"));
    for (TPM_Path* s : shapes)
        s->FGUID = QUuid::createUuidV5(ns, base + QLatin1Char('#') + QString::number(s->FID));
}

// Rounds to four decimals before formatting, so 12.345678 prints as 12.3457 in the JSON.
std::string num(double v) {
    return plainNumber(std::round(v * 10000.0) / 10000.0).toStdString();
}

} // namespace

int cmdGenerate(const QStringList& args) {
    // Every usage error leaves by this path: the message, the usage lines, exit status 2.
    auto usage = [](const QString& text) {
        std::fprintf(stderr, "pelmora-cli: %s\n", qPrintable(text));
        std::fputs("Usage:\n", stderr);
        std::fputs(kGenerateUsage, stderr);
        return 2;
    };
    if (args.isEmpty())
        return usage(QStringLiteral("generate needs a kind: watchband, jigsaw or boxjoint"));
    // The kind must come first; "generate out.pel watchband" is rejected as an unknown kind.
    const QString kind = args.front();
    std::vector<TCliOption> known;
    QString about;
    if (kind == QLatin1String("watchband")) {
        known = watchBandOptions();
        about = QStringLiteral("The long (hole) side of a two-piece watch strap for the wrist: a "
                               "tapered strap with a pointed tip, five buckle-tongue holes, a "
                               "10 mm fold-over tab and a centre line. Needs an empty drawing.");
    } else if (kind == QLatin1String("jigsaw")) {
        known = jigsawOptions();
        about = QStringLiteral("The cutting lines of a jigsaw puzzle of square pieces; the same "
                               "seed gives the same puzzle. Its top-left corner is at (0, 0).");
    } else if (kind == QLatin1String("boxjoint")) {
        known = boxJointOptions();
        about = QStringLiteral("The net of a box of six boards joined by box joints, for laser "
                               "cutting: cut, score and engrave lines on the line types #2, #3 "
                               "and #4 of the palette, placed 5 mm right of the drawing.");
    } else if (kind == QLatin1String("--help") || kind == QLatin1String("-h")) {
        std::fputs("Usage:\n", stdout);
        std::fputs(kGenerateUsage, stdout);
        return 0;
    } else {
        return usage(QStringLiteral("unknown kind of pattern \"%1\": watchband, jigsaw or "
                                    "boxjoint")
                         .arg(kind));
    }
    const QStringList rest = args.mid(1);
    // Checked before any parsing, so --help wins even next to unknown options or a missing output
    // file.
    if (rest.contains(QStringLiteral("--help")) || rest.contains(QStringLiteral("-h"))) {
        printHelp(kind, about, known);
        return 0;
    }

    // Declared outside the try so the values read survive into generation.
    TGivenOptions given;
    TWatchBandParams band;
    TJigsawParams puzzle;
    TBoxJointParams box;
    try {
        given = readOptions(rest, kind, known);
        if (given.positional.size() != 1)
            usageError(QStringLiteral("generate %1 takes one output file").arg(kind));
        // The suffix comparison ignores case, so OUT.PEL is accepted.
        if (QFileInfo(given.positional[0]).suffix().toLower() != QLatin1String("pel"))
            usageError(QStringLiteral("the output file must end in .pel"));
        // Any other kind has returned above, so the final else is the box joint.
        if (kind == QLatin1String("watchband"))
            band = readWatchBand(given);
        else if (kind == QLatin1String("jigsaw"))
            puzzle = readJigsaw(given);
        else
            box = readBoxJoint(given);
    } catch (const TUsageError& e) {
        return usage(e.text);
    }
    // Values each within its range that still make no pattern are usage
    // errors too: the message names the option to change.
    std::optional<TGeneratorProblem> problem;
    // Only the watch band and the box joint have this check; a jigsaw within its ranges goes
    // straight to generation.
    if (kind == QLatin1String("watchband"))
        problem = checkWatchBand(band);
    else if (kind == QLatin1String("boxjoint"))
        problem = checkBoxJoint(box);
    if (problem)
        return usage(QStringLiteral("--%1: %2").arg(problem->option, problem->englishText()));

    TPrickingIronGroups irons;
    // The built-in irons back the load context's iron resolver, which is used when --append loads
    // a drawing.
    addBuiltInIrons(irons, false, QStringLiteral("en"));
    TLoadContext ctx;
    ctx.resolveIron = ironResolverFor(irons);
    // The window's palette as it starts: dark background, entry 0 the pen.
    TLinePalette palette;
    // The session's working directory is the system temporary directory.
    TDocumentSession session(ctx, QDir::tempPath());
    // The new shapes' current style is palette entry 0, as the window's pen starts.
    session.setCurrentStyle(0, palette.currentColor(), palette.currentThickness(),
                            palette.currentDash());
    if (given.values.contains(QStringLiteral("--append"))) {
        session.loadProject(given.values[QStringLiteral("--append")]);
        // Run after loading so the generated shapes go into a valid active layer of the appended
        // drawing.
        ensureActiveLayerValid(session);
    }
    // Turns a palette index into a line style; the generators receive only these styles.
    auto style = [&](int index) { return TLineStyle::fromPallet(palette.at(index), index); };

    TGeneratorOutcome outcome;
    QString base;
    // The JSON is built alongside generation but printed only after the file is written.
    TJsonWriter w;
    w.beginObject();
    w.member("kind", kind);
    if (kind == QLatin1String("watchband")) {
        // The strap is drawn in palette entry 0 and its centre line in entry 5.
        outcome = placeWatchBand(session, band, style(0), style(5));
        const TWatchBandLengths l = calcWatchBand(band);
        // Built from the parameters as read and rounded, so repeating the same command gives the
        // same GUIDs.
        base = canonical(kind, {band.watchLength, band.lugWidth, band.buckleWidth,
                                band.buckleLength, band.wrist});
        w.memberRaw("total", num(l.total));
        w.memberRaw("bandLength", num(l.FA_plus_B));
        w.memberRaw("buckleStrap", num(l.FA_Len));
        w.memberRaw("holeStrap", num(l.FB_Len_end));
    } else if (kind == QLatin1String("jigsaw")) {
        outcome = placeJigsaw(session, puzzle, style(0));
        base = canonical(kind, {puzzle.pieceLength, double(puzzle.piecesX), double(puzzle.piecesY),
                                double(puzzle.seed), puzzle.straightEdges ? 1.0 : 0.0,
                                puzzle.flattenPath ? 1.0 : 0.0});
        w.memberRaw("seed", std::to_string(puzzle.seed));
    } else {
        // Taken before the net is placed, so "at" reports where the net starts relative to the
        // drawing as it was.
        const TPointF at = boxJointPlacement(session.document());
        outcome = placeBoxJoint(session, box,
                                {style(boxjoint::kCutPallet), style(boxjoint::kScorePallet),
                                 style(boxjoint::kEngravePallet)});
        std::vector<double> v = {box.width,
                                 box.height,
                                 box.depth,
                                 box.pinWidth,
                                 box.pinOverhang,
                                 box.bottomOffset,
                                 box.kerf,
                                 box.closedBox ? 1.0 : 0.0,
                                 double(int(box.lid)),
                                 box.grooveOffset,
                                 box.grooveDepth};
        // The six board thicknesses go at the end, after the eleven other values.
        v.insert(v.end(), box.thickness.begin(), box.thickness.end());
        base = canonical(kind, v);
        // Built again only for the report: the inner size and the three pin counts.
        const TBoxJointPattern pattern = buildBoxJoint(box);
        w.memberRaw("inner", "[" + num(pattern.innerWidth) + "," + num(pattern.innerHeight) + "," +
                                 num(pattern.innerDepth) + "]");
        w.memberRaw("pins", "[" + std::to_string(pattern.NW) + "," + std::to_string(pattern.NH) +
                                "," + std::to_string(pattern.ND) + "]");
        w.memberRaw("at", "[" + num(at.x) + "," + num(at.y) + "]");
    }
    // A failing generator gives exit status 1; no file is written and the JSON is dropped.
    if (!outcome.ok()) {
        std::fprintf(stderr, "pelmora-cli: %s\n", qPrintable(outcome.problem->englishText()));
        return 1;
    }
    // Replaces the GUIDs of only the shapes just added, before the document is saved; shapes from
    // an appended drawing keep theirs.
    giveStableGuids(outcome.added, base);
    w.memberRaw("shapes", std::to_string(outcome.added.size()));
    w.endObject();
    // The file is written before anything goes to standard output, so a printed summary follows a
    // written file.
    writeFileAtomically(given.positional[0],
                        saveProjectToBytes(session.document(), session.backdrops()));
    const std::string& out = w.text();
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fputc('\n', stdout);
    return 0;
}
