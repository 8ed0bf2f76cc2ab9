/*
 * Loads and saves the three JSON file kinds: projects, single-shape templates and copied shapes.
 * Loading runs raw bytes through fileBytesToJsonText and simdjson, then through readers for
 * layers, shapes, tracing images and print areas, building a new TShapeList. Shapes pass through
 * iron resolution, palette resolution, id checks and renumbering, which must come before the
 * shapes are added. Saving writes members with TJsonWriter in a fixed order: meta, layers, shapes,
 * backdrops and print areas. Unreadable parts mostly throw through throwCorruptFile, while file
 * access failures throw TPelmoraError.
 */
#include "model/ProjectFile.h"

#include "base/Error.h"
#include "base/JsonWriter.h"
#include "base/NumberText.h"
#include "model/Duplicates.h"
#include "model/JsonRead.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <limits>
#include <simdjson.h>
#include <unordered_set>

namespace {

// Written as "version" into the meta of all three file kinds; none of the loaders here read it.
const char* const kVersion = "3.0.0";

using simdjson::dom::array;
using simdjson::dom::element;
using simdjson::dom::object;

// A parsed file: the parser owns the memory its elements point into.
struct ParsedRoot {
    simdjson::dom::parser parser;
    object root;
};

void parseRoot(const QByteArray& bytes, ParsedRoot& out) {
    const QByteArray text = fileBytesToJsonText(bytes);
    element doc;
    // Each simdjson get returns an error code that is true on failure. The || only tries
    // get_object once the parse has succeeded, and both failures throw with an empty detail text.
    if (out.parser.parse(text.constData(), size_t(text.size())).get(doc) ||
        doc.get_object().get(out.root))
        throwCorruptFile(QString());
}

// A member of an object, if present.
std::optional<element> member(const object& o, std::string_view key) {
    element e;
    // Any lookup failure, such as a missing key, gives no value rather than an error.
    if (o.at_key(key).get(e))
        return std::nullopt;
    return e;
}

std::string pointText(TPointF p) {
    // Point text is written raw by the callers for topleft, rotc and offset, so it appears in the
    // file as a JSON array of two numbers.
    return "[" + formatFloat17(p.x) + "," + formatFloat17(p.y) + "]";
}

const TPalletList& palletsOf(const TLoadContext& ctx) {
    // The built-in dark-mode entries are made once, on first use. They stand in when the context
    // carries no palette pointer.
    static const TPalletList builtIn = createDefaultPallets(true);
    return ctx.pallets ? *ctx.pallets : builtIn;
}

TPrickingIronPtr resolveIronWith(const TIronResolver& resolve, const QString& bladeType,
                                 float pitch, bool exactOnly) {
    // Without a resolver each reference becomes a new unknown iron, so two shapes with the same
    // reference do not share an iron.
    return resolve ? resolve(bladeType, pitch, exactOnly) : makeUnknownIron(bladeType, pitch);
}

// The minimal iron form "pr" of a shape object, if any.
bool readIronRef(const object& so, QString& bladeType, float& pitch) {
    // Returns false only when "pr" is absent; a "pr" that is not an object throws.
    const auto e = member(so, "pr");
    if (!e)
        return false;
    object pr;
    if (e->get_object().get(pr))
        throwCorruptFile(QStringLiteral("(the value of \"pr\" cannot be read)"));
    // Both outputs are reset first. A missing "bt" gives the empty text, and a missing or
    // unreadable "p" gives a pitch of 0.
    bladeType.clear();
    if (const auto bt = member(pr, "bt"))
        bladeType = jsonToString(*bt).value_or(QString());
    pitch = 0.0f;
    if (const auto p = member(pr, "p")) {
        if (auto v = jsonToFloat(*p)) {
            pitch = float(*v);
        } else if (auto t = jsonToString(*p)) {
            // Pitches written under a locale with decimal commas.
            t->replace(QLatin1Char(','), QLatin1Char('.'));
            if (auto w = parseDecimal(*t))
                pitch = float(*w);
        }
    }
    return true;
}

// Palette index of a freshly read shape: holes always use the hole entry;
// a missing or impossible index is resolved by colour and dash.
void resolvePallet(TPM_Path& s, const TLoadContext& ctx) {
    // A hole always takes entry 36, whatever index the file stored.
    if (s.isHole()) {
        s.FPalletIndex = kPalletStitchingHole;
        return;
    }
    // A stored index from 0 to 39 is kept even when its colour differs from the entry's colour.
    // resolvePalletIndex can still give -1 when no entry has the colour.
    if (s.FPalletIndex < 0 || s.FPalletIndex >= kPalletCount)
        s.FPalletIndex = resolvePalletIndex(palletsOf(ctx), s.FColor, s.FDash);
}

void applyCurrentStyle(TPM_Path& s, const TLoadContext& ctx) {
    // Used for the curves that replace an ellipse: they take the window's current pen, not the
    // ellipse's stored style.
    s.FPalletIndex = ctx.currentPalletIndex;
    s.FColor = ctx.currentColor;
    s.FThickness = ctx.currentThickness;
    s.FDash = ctx.currentDash;
}

TPM_PathPtr readShape(const element& v, const TIronResolver& irons, bool templateRule) {
    object so;
    if (v.get_object().get(so))
        throwCorruptFile(QStringLiteral("(a shape is not an object)"));
    QString bt;
    float pitch = 0.0f;
    TPrickingIronPtr iron;
    // A shape with "pr" gets the resolved iron. Under the template rule a shape without "pr" still
    // gets an unknown iron with empty blade type and pitch 0. Otherwise it gets a null iron.
    if (readIronRef(so, bt, pitch))
        iron = resolveIronWith(irons, bt, pitch, templateRule);
    else if (templateRule)
        iron = makeUnknownIron(QString(), 0.0f);
    auto s = std::make_unique<TPM_Path>();
    s->loadJson(so, std::move(iron));
    return s;
}

// The array under key, or none when absent; anything else is an error.
std::optional<array> arrayMember(const object& root, std::string_view key, const char* what) {
    const auto e = member(root, key);
    if (!e)
        return std::nullopt;
    array a;
    // An absent member lets callers treat the table as empty; a present member that is not an
    // array throws.
    if (e->get_array().get(a))
        throwCorruptFile(QStringLiteral("(%1 cannot be read)").arg(QLatin1String(what)));
    return a;
}

void readLayers(const object& root, TShapeList& doc) {
    const auto layers = arrayMember(root, "layers", "the layer table");
    if (!layers)
        return;
    // Each entry must be an object with an integer id from 0 to INT_MAX. A non-object entry leaves
    // the id empty and throws the same error.
    for (const element lv : *layers) {
        object lo;
        std::optional<long long> id;
        if (!lv.get_object().get(lo)) {
            if (const auto e = member(lo, "id"))
                id = jsonToInteger(*e);
        }
        if (!id || *id < 0 || *id > std::numeric_limits<int>::max())
            throwCorruptFile(QStringLiteral("(a layer has no readable id)"));
        bool visible = true;
        // A missing "chk" means visible and a missing "nam" means an empty name; a present value
        // that does not read throws.
        if (const auto e = member(lo, "chk")) {
            const auto v = jsonToBool(*e);
            if (!v)
                throwCorruptFile(QStringLiteral("(layer %1: visibility cannot be read)").arg(*id));
            visible = *v;
        }
        QString name;
        if (const auto e = member(lo, "nam")) {
            const auto v = jsonToString(*e);
            if (!v)
                throwCorruptFile(QStringLiteral("(layer %1: name cannot be read)").arg(*id));
            name = *v;
        }
        // The layer is added before its independence flag is set, since that call addresses it by
        // id.
        doc.addLayer(int(*id), name, visible);
        if (const auto e = member(lo, "indp")) {
            const auto v = jsonToBool(*e);
            if (!v)
                throwCorruptFile(
                    QStringLiteral("(layer %1: independence cannot be read)").arg(*id));
            doc.SetIsIndependentLayer(int(*id), *v);
        }
    }
}

void readBackdrops(const object& root, std::vector<TBackdropRecord>& out) {
    // Unlike the other tables, a missing or non-array "backdrops" and entries without "fullpath"
    // are skipped silently. A listed image whose placement does not read still throws.
    const auto e = member(root, "backdrops");
    array list;
    if (!e || e->get_array().get(list))
        return;
    for (const element bv : list) {
        object bo;
        if (bv.get_object().get(bo) || !member(bo, "fullpath"))
            continue;
        TBackdropRecord b;
        b.fullPath = jsonToString(*member(bo, "fullpath")).value_or(QString());
        // Absent and unreadable members both give no value, so the checks below treat them alike.
        auto get = [&bo](std::string_view key, auto conv) {
            const auto m = member(bo, key);
            return m ? conv(*m) : std::nullopt;
        };
        const auto tl = get("topleft", jsonToPoint);
        const auto angle = get("angle", jsonToFloat);
        const auto dpi = get("dpi", jsonToFloat);
        const auto w = get("w", jsonToFloat);
        const auto h = get("h", jsonToFloat);
        if (!tl || !angle || !dpi || !w || !h)
            throwCorruptFile(QStringLiteral("(a tracing image has no readable placement)"));
        b.topLeft = *tl;
        b.angle = float(*angle);
        b.dpi = float(*dpi);
        b.width = float(*w);
        b.height = float(*h);
        // "rotc" is optional when reading, and when it is absent the record keeps its default
        // centre. Saving always writes it.
        if (member(bo, "rotc")) {
            const auto rc = get("rotc", jsonToPoint);
            if (!rc)
                throwCorruptFile(
                    QStringLiteral("(a tracing image has no readable rotation centre)"));
            b.rotationCentre = *rc;
        }
        // A missing or unreadable "zipbmp" gives the empty text.
        b.zipBmp = get("zipbmp", jsonToString).value_or(QString());
        out.push_back(std::move(b));
    }
}

void readPrintAreas(const object& root, TShapeList& doc) {
    const auto areas = arrayMember(root, "printareas", "the print areas");
    if (!areas)
        return;
    // The print vectors are cleared only when "printareas" is present; without it the document
    // keeps its own.
    doc.FPrintOffset.clear();
    doc.FPrintTarget.clear();
    doc.FPrintScalePos.clear();
    for (const element pv : *areas) {
        object po;
        if (pv.get_object().get(po))
            throwCorruptFile(QStringLiteral("(a print area cannot be read)"));
        TPointF offset;
        // Defaults for missing members: the default offset, a targeted page and scale position 0.
        bool target = true;
        long long scalePos = 0;
        if (const auto e = member(po, "offset")) {
            const auto o = jsonToPoint(*e);
            if (!o)
                throwCorruptFile(QStringLiteral("(a print area has no readable offset)"));
            offset = *o;
        }
        if (const auto e = member(po, "target")) {
            const auto t = jsonToBool(*e);
            if (!t)
                throwCorruptFile(QStringLiteral("(a print area cannot be read)"));
            target = *t;
        }
        if (const auto e = member(po, "scalepos")) {
            const auto v = jsonToInteger(*e);
            if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max())
                throwCorruptFile(QStringLiteral("(a print area cannot be read)"));
            scalePos = *v;
        }
        doc.addPrintPage(offset, target, int(scalePos));
    }
    // An empty array leaves no pages, and the print page info is then reset as a whole.
    if (doc.printPageCount() == 0)
        doc.clearPrintPagesInfo();
}

// The shape steps of loading, shared by projects and copy files: resolve
// irons and palette, mark ids for renewal, drop zero-length lines, turn
// unequal ellipses into curves, normalise lines. Marked shapes get id -1 and
// are renumbered by the caller.
std::vector<TPM_PathPtr> readShapes(const object& root, const TLoadContext& ctx,
                                    std::vector<bool>& needsNewId) {
    std::vector<TPM_PathPtr> shapes;
    const auto arr = arrayMember(root, "shapes", "the shape list");
    if (!arr)
        return shapes;
    shapes.reserve(arr->size());
    needsNewId.reserve(arr->size());
    // The first shape with a given id keeps it. Later shapes with that id, and negative ids, are
    // marked: ids 3, 3, -1 keep the first 3 and mark the other two.
    std::unordered_set<int> usedIds;
    usedIds.reserve(arr->size() * 2);
    const TIronResolver& irons = ctx.resolveIron;
    for (const element v : *arr) {
        TPM_PathPtr s = readShape(v, irons, false);
        resolvePallet(*s, ctx);
        bool renew = false;
        // The id is recorded before the zero-length check, so a dropped line still reserves its
        // id, and a later shape with that id is marked.
        if (s->FID < 0 || usedIds.count(s->FID))
            renew = true;
        else
            usedIds.insert(s->FID);

        // The tolerance is 0, so only lines whose ends are exactly the same point are dropped.
        if (s->isLine() && isSamePoint(s->FStartPt, s->FEndPt, 0.0f))
            continue;
        // Width and height that differ by more than 0.01 turn the ellipse into curves, and the
        // ellipse itself is dropped. For width 10 and height 6 the radius points are (c.x, c.y +
        // 3) and (c.x + 5, c.y), with a full 2π sweep.
        if (s->isEllipse() && std::fabs(double(s->FWidth) - s->FHeight) > 0.01) {
            const TPointF c = s->FCenter;
            auto curves = ellipseToBeziers(c, {c.x, c.y + s->FHeight / 2}, 2 * kPi, 0.0,
                                           {c.x + s->FWidth / 2, c.y});
            for (auto& b : curves) {
                applyCurrentStyle(*b, ctx);
                b->FSelected = s->FSelected;
                b->FLayerID = ctx.activeLayer;
                // Each curve is marked for a new id and goes to the active layer, keeping only the
                // ellipse's selection.
                b->FID = -1;
                shapes.push_back(std::move(b));
                needsNewId.push_back(true);
            }
            continue;
        }
        if (s->isLine()) {
            // A kept line has its centre and ends rounded with roundPoint4 and its path rebuilt
            // from the rounded ends.
            s->FCenter = roundPoint4(s->FCenter);
            s->drawLinePath(roundPoint4(s->FStartPt), roundPoint4(s->FEndPt));
        }
        shapes.push_back(std::move(s));
        // One flag is pushed per kept shape, so needsNewId stays index-aligned with shapes.
        needsNewId.push_back(renew);
    }
    return shapes;
}

// Sets the id counter to the largest id or group id and renumbers the marked shapes.
int renumber(std::vector<TPM_PathPtr>& shapes, const std::vector<bool>& needsNewId) {
    // The counter uses long long so that the check below can see INT_MAX before ++ would overflow
    // an int.
    long long counter = 0;
    for (size_t i = 0; i < shapes.size(); ++i) {
        if (!needsNewId[i])
            counter = std::max<long long>(counter, shapes[i]->FID);
        // Group ids count even for marked shapes, so new ids never equal any group id. Kept ids 2
        // and 7 with group id 9 give two marked shapes ids 10 and 11, and 11 is returned.
        counter = std::max<long long>(counter, shapes[i]->FGroupID);
    }
    for (size_t i = 0; i < shapes.size(); ++i) {
        if (needsNewId[i]) {
            if (counter >= std::numeric_limits<int>::max())
                throwCorruptFile(QStringLiteral("(no free shape id is left)"));
            shapes[i]->FID = int(++counter);
        }
    }
    return int(counter);
}

} // namespace

QByteArray fileBytesToJsonText(const QByteArray& bytes) {
    // A UTF-8 byte-order mark is stripped and the rest is taken as UTF-8.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return bytes.mid(3);
    // Without a byte-order mark the text is single-byte text.
    bool ascii =
        std::all_of(bytes.begin(), bytes.end(), [](char c) { return (unsigned char)c < 128; });
    // Pure ASCII reads the same in Latin-1 and UTF-8 and passes unchanged. Otherwise each byte is
    // read as Latin-1 and re-encoded, so byte 0xE9 becomes the two UTF-8 bytes C3 A9.
    if (ascii)
        return bytes;
    return QString::fromLatin1(bytes).toUtf8();
}

TLoadedProject loadProjectFromBytes(const QByteArray& bytes, const TLoadContext& ctx) {
    ParsedRoot parsed;
    parseRoot(bytes, parsed);
    const object& root = parsed.root;
    TLoadedProject res;
    res.document = std::make_unique<TShapeList>(ctx.multiLang, ctx.langId);
    TShapeList& doc = *res.document;
    doc.clearAll();
    // The first layer left by clearAll is deleted so that only the file's layers remain. When the
    // file brings none, one layer with id -1 is added.
    doc.deleteLayer(doc.Layers().front());

    object meta;
    // A missing or non-object "meta", or an unreadable "memo", leaves the memo empty.
    if (const auto m = member(root, "meta"); m && !m->get_object().get(meta)) {
        if (const auto memo = member(meta, "memo"))
            doc.FMemo = jsonToString(*memo).value_or(QString());
    }

    readLayers(root, doc);
    if (doc.Layers().empty())
        doc.addLayer(-1, QString(), true);

    std::vector<bool> needsNewId;
    std::vector<TPM_PathPtr> shapes = readShapes(root, ctx, needsNewId);
    // Renumbering comes before the shapes are added, so each shape enters the document with its
    // final id. The counter is returned for the ids of later new shapes.
    res.idCounter = renumber(shapes, needsNewId);
    doc.reserve(int(shapes.size()));
    for (auto& s : shapes) {
        const int layer = s->FLayerID;
        // Each shape goes to its own stored layer; curves made from ellipses go to the context's
        // active layer.
        doc.add(std::move(s), layer);
    }

    readBackdrops(root, res.backdrops);
    readPrintAreas(root, doc);

    doc.restoreLayers();
    doc.countNumOfAlwaysShowStitchSimulator();
    // A freshly loaded document counts as unchanged.
    doc.FIsChanged = false;
    doc.FLastChangeTime = 0.0;
    doc.FLastSavedTime = 0.0;
    // Only the count of duplicates found is returned with the result.
    res.duplicates = findDuplicates(doc).count();
    return res;
}

namespace {

QByteArray readWholeFile(const QString& fileName) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw TPelmoraError(QStringLiteral("FileNotReadable"),
                            QStringLiteral("The file cannot be read:"), fileName);
    return f.readAll();
}

} // namespace

TLoadedProject loadProjectFromFile(const QString& fileName, const TLoadContext& ctx) {
    return loadProjectFromBytes(readWholeFile(fileName), ctx);
}

TLoadedProject loadAnyPelmoraFile(const QString& fileName, const TLoadContext& ctx) {
    const QByteArray bytes = readWholeFile(fileName);
    bool isTemplate = false;
    {
        ParsedRoot parsed;
        parseRoot(bytes, parsed);
        isTemplate = member(parsed.root, "repository") && !member(parsed.root, "shapes");
    }
    if (isTemplate) {
        TLoadedProject res;
        res.document = std::make_unique<TShapeList>(ctx.multiLang, ctx.langId);
        res.document->clearAll();
        TPM_PathPtr s = loadTemplateFromBytes(bytes, ctx.resolveIron);
        resolvePallet(*s, ctx);
        // Only a negative template id is raised to 1. The counter is the larger of the shape's id
        // and group id, with no renumbering.
        if (s->FID < 0)
            s->FID = 1;
        res.idCounter = std::max(s->FID, s->FGroupID);
        const int layer = s->FLayerID;
        res.document->add(std::move(s), layer);
        res.document->restoreLayers();
        return res;
    }
    return loadProjectFromBytes(bytes, ctx);
}

TPM_PathPtr loadTemplateFromBytes(const QByteArray& bytes, const TIronResolver& resolveIron) {
    ParsedRoot parsed;
    parseRoot(bytes, parsed);
    const auto shape = member(parsed.root, "repository");
    if (!shape)
        throwCorruptFile(QStringLiteral("(the template shape is missing)"));
    // Loaded under the template rule: irons must match exactly, and a shape without "pr" still
    // gets an unknown iron.
    return readShape(*shape, resolveIron, true);
}

std::vector<TPM_PathPtr> loadCopiedShapesFromBytes(const QByteArray& bytes,
                                                   const TLoadContext& ctx) {
    ParsedRoot parsed;
    parseRoot(bytes, parsed);
    std::vector<bool> needsNewId;
    // The renewal flags are dropped here. Shapes come back with the ids as read, and curves made
    // from ellipses come back with -1.
    return readShapes(parsed.root, ctx, needsNewId);
}

QByteArray saveProjectToBytes(const TShapeList& doc,
                              const std::vector<TBackdropRecord>& backdrops) {
    TJsonWriter w;
    w.beginObject();
    w.key("meta");
    w.beginObject();
    // The file_type text names the kind: Pelmora, Pelmora_Repository or Pelmora_Copied_Shapes.
    // Loading tells templates apart by their members, not by this text.
    w.memberAscii("file_type", "Pelmora");
    w.memberAscii("version", kVersion);
    w.member("memo", doc.FMemo);
    w.endObject();

    w.key("layers");
    w.beginArray();
    for (int id : doc.Layers()) {
        w.beginObject();
        w.memberRaw("id", std::to_string(id));
        // Visibility and independence are written as -1 for true and 0 for false.
        w.memberAscii("chk", doc.GetlayerVisible(id) ? "-1" : "0");
        w.member("nam", doc.GetLayerName(id));
        w.memberAscii("indp", doc.GetIsIndependentLayer(id) ? "-1" : "0");
        w.endObject();
    }
    w.endArray();

    w.key("shapes");
    w.beginArray();
    // Shapes are written in the document's iteration order.
    for (const auto& s : doc)
        s->toJson(w);
    w.endArray();

    w.key("backdrops");
    w.beginArray();
    for (const TBackdropRecord& b : backdrops) {
        w.beginObject();
        w.member("fullpath", b.fullPath);
        w.memberRaw("topleft", pointText(b.topLeft));
        w.memberAscii("angle", formatFloat17(b.angle));
        w.memberRaw("rotc", pointText(b.rotationCentre));
        w.memberAscii("dpi", formatFloat17(b.dpi));
        w.memberAscii("w", formatFloat17(b.width));
        w.memberAscii("h", formatFloat17(b.height));
        w.member("zipbmp", b.zipBmp);
        w.endObject();
    }
    w.endArray();

    w.key("printareas");
    w.beginArray();
    // The three print vectors are read in parallel, one index per page, up to printPageCount.
    for (int i = 0; i < doc.printPageCount(); ++i) {
        w.beginObject();
        w.memberRaw("offset", pointText(doc.FPrintOffset[size_t(i)]));
        w.key("target");
        w.boolean(doc.FPrintTarget[size_t(i)]);
        w.memberRaw("scalepos", std::to_string(doc.FPrintScalePos[size_t(i)]));
        w.endObject();
    }
    w.endArray();
    w.endObject();
    return w.toFileBytes();
}

QByteArray saveTemplateToBytes(const TPM_Path& shape) {
    TJsonWriter w;
    w.beginObject();
    w.key("meta");
    w.beginObject();
    w.memberAscii("file_type", "Pelmora_Repository");
    w.memberAscii("version", kVersion);
    w.endObject();
    w.key("repository");
    shape.toJson(w);
    w.endObject();
    return w.toFileBytes();
}

QByteArray saveCopiedShapesToBytes(const std::vector<const TPM_Path*>& shapes) {
    TJsonWriter w;
    w.beginObject();
    w.key("meta");
    w.beginObject();
    w.memberAscii("file_type", "Pelmora_Copied_Shapes");
    w.memberAscii("version", kVersion);
    w.endObject();
    w.key("shapes");
    w.beginArray();
    for (const TPM_Path* s : shapes)
        s->toJson(w);
    w.endArray();
    w.endObject();
    return w.toFileBytes();
}

void writeFileAtomically(const QString& fileName, const QByteArray& bytes) {
    QSaveFile f(fileName);
    // QSaveFile writes to a temporary file that commit moves over the target. A failed open, a
    // short write or a failed commit leaves the old file in place and throws with Qt's error text
    // appended.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw TPelmoraError(
            QStringLiteral("FileNotWritable"), QStringLiteral("The file cannot be written:"),
            fileName + QStringLiteral(" (") + f.errorString() + QStringLiteral(")"));
}
