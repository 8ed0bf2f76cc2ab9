/*
 * Reads and writes the project, template and copied-shapes files, each a JSON object with a meta
 * member. A project load turns the bytes into JSON text, parses the root, and then fills a new
 * TShapeList with layers, shapes, tracing images and print areas in that order. Shapes pass
 * through readShapes, which resolves irons and palettes and repairs or converts some geometry, and
 * then through renumber, which gives marked shapes fresh ids. Saving writes the same sections
 * through TJsonWriter, with each shape writing itself through toJson.
 */
#include "model/UProjectFile.h"

#include "geometry/UNumberText.h"
#include "geometry/UPathOperations.h"
#include "model/UError.h"
#include "model/UJsonRead.h"
#include "model/UJsonWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <algorithm>
#include <limits>
#include <unordered_set>

namespace {

const char* const kVersion = "3.0.0";

QJsonObject parseRoot(const QByteArray& bytes) {
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(fileBytesToJsonText(bytes), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        throwCorruptFile(QString());
    return doc.object();
}

std::string pointText(TPointF p) {
    return "[" + formatFloat17(p.x) + "," + formatFloat17(p.y) + "]";
}

// Without caller palettes, the built-in set is made once on first use and shared by all later
// calls.
const TPalletList& palletsOf(const TLoadContext& ctx) {
    static const TPalletList builtIn = createDefaultPallets(true);
    return ctx.pallets ? *ctx.pallets : builtIn;
}

const TPrickingIronGroups& ironsOf(const TPrickingIronGroups* irons) {
    static const TPrickingIronGroups none;
    return irons ? *irons : none;
}

// The minimal iron form "pr" of a shape object, if any.
bool readIronRef(const QJsonObject& so, QString& bladeType, float& pitch) {
    const auto it = so.constFind(QLatin1String("pr"));
    if (it == so.constEnd())
        return false;
    if (!it->isObject())
        throwCorruptFile(QStringLiteral("(the value of \"pr\" cannot be read)"));
    const QJsonObject pr = it->toObject();
    // A present pr counts as a reference even when it is unusable: a missing or non-text bt
    // becomes an empty blade type.
    bladeType = pr.value(QLatin1String("bt")).toString();
    pitch = 0.0f;
    // The pitch is tried first as a number or decimal text, then as text with a decimal comma, so
    // "2,7" gives 2.7. Anything else leaves 0.
    const QJsonValue p = pr.value(QLatin1String("p"));
    if (auto v = jsonToFloat(p)) {
        pitch = float(*v);
    } else if (p.isString()) {
        QString t = p.toString();
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        if (auto w = parseDecimal(t))
            pitch = float(*w);
    }
    return true;
}

// Palette index of a freshly read shape: holes always use the hole entry;
// a missing or impossible index is resolved by colour and dash.
void resolvePallet(TPM_Path& s, const TLoadContext& ctx) {
    if (s.isHole()) {
        s.FPalletIndex = kPalletStitchingHole;
        return;
    }
    // Only an index outside 0..kPalletCount-1 is resolved. A valid index is kept even when the
    // shape's colour does not match it.
    if (s.FPalletIndex < 0 || s.FPalletIndex >= kPalletCount)
        s.FPalletIndex = resolvePalletIndex(palletsOf(ctx), s.FColor, s.FDash);
}

void applyCurrentStyle(TPM_Path& s, const TLoadContext& ctx) {
    s.FPalletIndex = ctx.currentPalletIndex;
    s.FColor = ctx.currentColor;
    s.FThickness = ctx.currentThickness;
    s.FDash = ctx.currentDash;
}

// The iron is found before the shape is filled, so loadJson receives it. The template rule wants
// an exact match or makes an unknown iron, even for a shape without pr. Otherwise findIronGroup is
// used, and a shape without pr has no iron.
TPM_PathPtr readShape(const QJsonValue& v, const TPrickingIronGroups& irons, bool templateRule) {
    if (!v.isObject())
        throwCorruptFile(QStringLiteral("(a shape is not an object)"));
    const QJsonObject so = v.toObject();
    QString bt;
    float pitch = 0.0f;
    TPrickingIronPtr iron;
    if (readIronRef(so, bt, pitch))
        iron = templateRule ? findExactIronOrUnknown(irons, bt, pitch)
                            : findIronGroup(irons, bt, pitch);
    else if (templateRule)
        iron = makeUnknownIron(QString(), 0.0f);
    auto s = std::make_unique<TPM_Path>();
    s->loadJson(so, std::move(iron));
    return s;
}

void readLayers(const QJsonObject& root, TShapeList& doc) {
    const auto it = root.constFind(QLatin1String("layers"));
    if (it == root.constEnd())
        return;
    if (!it->isArray())
        throwCorruptFile(QStringLiteral("(the layer table cannot be read)"));
    for (const QJsonValue& lv : it->toArray()) {
        const QJsonObject lo = lv.toObject();
        const auto id = jsonToInteger(lo.value(QLatin1String("id")));
        // A non-object entry, or an id that is not an integer from 0 to INT_MAX, ends the load.
        if (!lv.isObject() || !id || *id < 0 || *id > std::numeric_limits<int>::max())
            throwCorruptFile(QStringLiteral("(a layer has no readable id)"));
        bool visible = true;
        // Visibility defaults to true. A present chk reads like any flag, so "-1" shows the layer
        // and "0" hides it.
        if (lo.contains(QLatin1String("chk"))) {
            const auto v = jsonToBool(lo.value(QLatin1String("chk")));
            if (!v)
                throwCorruptFile(QStringLiteral("(layer %1: visibility cannot be read)").arg(*id));
            visible = *v;
        }
        const QJsonValue nam = lo.value(QLatin1String("nam"));
        if (!nam.isUndefined() && !nam.isString())
            throwCorruptFile(QStringLiteral("(layer %1: name cannot be read)").arg(*id));
        doc.addLayer(int(*id), nam.toString(), visible);
        if (lo.contains(QLatin1String("indp"))) {
            const auto v = jsonToBool(lo.value(QLatin1String("indp")));
            if (!v)
                throwCorruptFile(
                    QStringLiteral("(layer %1: independence cannot be read)").arg(*id));
            doc.SetIsIndependentLayer(int(*id), *v);
        }
    }
}

// Unlike the other sections, a missing or non-array list is ignored, and entries without fullpath
// are skipped, non-objects included. An entry with fullpath must have every placement member
// readable; rotc may be absent, which leaves TBackdropRecord's default.
void readBackdrops(const QJsonObject& root, std::vector<TBackdropRecord>& out) {
    const auto it = root.constFind(QLatin1String("backdrops"));
    if (it == root.constEnd() || !it->isArray())
        return;
    for (const QJsonValue& bv : it->toArray()) {
        const QJsonObject bo = bv.toObject();
        if (!bo.contains(QLatin1String("fullpath")))
            continue;
        TBackdropRecord b;
        b.fullPath = bo.value(QLatin1String("fullpath")).toString();
        const auto tl = jsonToPoint(bo.value(QLatin1String("topleft")));
        const auto angle = jsonToFloat(bo.value(QLatin1String("angle")));
        const auto dpi = jsonToFloat(bo.value(QLatin1String("dpi")));
        const auto w = jsonToFloat(bo.value(QLatin1String("w")));
        const auto h = jsonToFloat(bo.value(QLatin1String("h")));
        if (!tl || !angle || !dpi || !w || !h)
            throwCorruptFile(QStringLiteral("(a tracing image has no readable placement)"));
        b.topLeft = *tl;
        b.angle = float(*angle);
        b.dpi = float(*dpi);
        b.width = float(*w);
        b.height = float(*h);
        if (bo.contains(QLatin1String("rotc"))) {
            const auto rc = jsonToPoint(bo.value(QLatin1String("rotc")));
            if (!rc)
                throwCorruptFile(
                    QStringLiteral("(a tracing image has no readable rotation centre)"));
            b.rotationCentre = *rc;
        }
        b.zipBmp = bo.value(QLatin1String("zipbmp")).toString();
        out.push_back(std::move(b));
    }
}

void readPrintAreas(const QJsonObject& root, TShapeList& doc) {
    const auto it = root.constFind(QLatin1String("printareas"));
    if (it == root.constEnd())
        return;
    if (!it->isArray())
        throwCorruptFile(QStringLiteral("(the print areas cannot be read)"));
    // The three parallel print lists are emptied together, so none of the document's earlier pages
    // survive next to the file's pages.
    doc.FPrintOffset.clear();
    doc.FPrintTarget.clear();
    doc.FPrintScalePos.clear();
    for (const QJsonValue& pv : it->toArray()) {
        // A non-object entry reads as an empty object and so adds a page with the defaults: a
        // default offset, target on and scale position 0.
        const QJsonObject po = pv.toObject();
        TPointF offset;
        bool target = true;
        long long scalePos = 0;
        if (po.contains(QLatin1String("offset"))) {
            const auto o = jsonToPoint(po.value(QLatin1String("offset")));
            if (!o)
                throwCorruptFile(QStringLiteral("(a print area has no readable offset)"));
            offset = *o;
        }
        if (po.contains(QLatin1String("target"))) {
            const auto t = jsonToBool(po.value(QLatin1String("target")));
            if (!t)
                throwCorruptFile(QStringLiteral("(a print area cannot be read)"));
            target = *t;
        }
        if (po.contains(QLatin1String("scalepos"))) {
            const auto s = jsonToInteger(po.value(QLatin1String("scalepos")));
            if (!s || *s < std::numeric_limits<int>::min() || *s > std::numeric_limits<int>::max())
                throwCorruptFile(QStringLiteral("(a print area cannot be read)"));
            scalePos = *s;
        }
        doc.addPrintPage(offset, target, int(scalePos));
    }
    if (doc.printPageCount() == 0)
        doc.clearPrintPagesInfo();
}

// The shape steps of loading, shared by projects and copy files: resolve
// irons and palette, mark ids for renewal, drop zero-length lines, turn
// unequal ellipses into curves, normalise lines. Marked shapes get id -1 and
// are renumbered by the caller.
std::vector<TPM_PathPtr> readShapes(const QJsonObject& root, const TLoadContext& ctx,
                                    std::vector<bool>& needsNewId) {
    std::vector<TPM_PathPtr> shapes;
    const auto it = root.constFind(QLatin1String("shapes"));
    if (it == root.constEnd())
        return shapes;
    if (!it->isArray())
        throwCorruptFile(QStringLiteral("(the shape list cannot be read)"));
    const QJsonArray arr = it->toArray();
    shapes.reserve(size_t(arr.size()));
    needsNewId.reserve(size_t(arr.size()));
    std::unordered_set<int> usedIds;
    usedIds.reserve(size_t(arr.size()) * 2);
    const TPrickingIronGroups& irons = ironsOf(ctx.irons);
    for (const QJsonValue& v : arr) {
        TPM_PathPtr s = readShape(v, irons, false);
        resolvePallet(*s, ctx);
        // The first shape with a given id keeps it; a negative id or any later repeat is marked
        // for renewal. The id is recorded before the zero-length test, so a dropped line still
        // reserves its id.
        bool renew = false;
        if (s->FID < 0 || usedIds.count(s->FID))
            renew = true;
        else
            usedIds.insert(s->FID);

        // A dropped line pushes nothing, which keeps shapes and needsNewId index-aligned.
        if (s->isLine() && isSamePoint(s->FStartPt, s->FEndPt, 0.0f))
            continue;
        // When width and height differ by more than 0.01, the ellipse becomes Bezier curves over a
        // full turn, with u ending at (cx, cy + H/2) and v at (cx + W/2, cy). For example, a 20
        // wide, 10 high ellipse at (0,0) starts at (0,5). The curves take the caller's current
        // style and active layer and keep only the ellipse's selection; they always need new ids,
        // and the ellipse itself is discarded.
        if (s->isEllipse() && std::fabs(double(s->FWidth) - s->FHeight) > 0.01) {
            const TPointF c = s->FCenter;
            auto curves = ellipseToBeziers(c, {c.x, c.y + s->FHeight / 2}, 2 * kPi, 0.0,
                                           {c.x + s->FWidth / 2, c.y});
            for (auto& b : curves) {
                applyCurrentStyle(*b, ctx);
                b->FSelected = s->FSelected;
                b->FLayerID = ctx.activeLayer;
                b->FID = -1;
                shapes.push_back(std::move(b));
                needsNewId.push_back(true);
            }
            continue;
        }
        // A line's centre and both ends are rounded by roundPoint4, and drawLinePath rebuilds the
        // outline from the rounded ends.
        if (s->isLine()) {
            s->FCenter = roundPoint4(s->FCenter);
            s->drawLinePath(roundPoint4(s->FStartPt), roundPoint4(s->FEndPt));
        }
        shapes.push_back(std::move(s));
        needsNewId.push_back(renew);
    }
    return shapes;
}

// Sets the id counter to the largest id or group id and renumbers the marked shapes.
int renumber(std::vector<TPM_PathPtr>& shapes, const std::vector<bool>& needsNewId) {
    // The counter starts at the largest unmarked id or the largest group id of any shape, so new
    // ids clash with neither. For example, kept ids 3 and 7, group id 9 and two marked shapes give
    // the marked shapes 10 and 11, and 11 is returned. The long long counter lets the INT_MAX test
    // run before an increment could overflow.
    long long counter = 0;
    for (size_t i = 0; i < shapes.size(); ++i) {
        if (!needsNewId[i])
            counter = std::max<long long>(counter, shapes[i]->FID);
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
    // A UTF-8 byte-order mark is stripped, and pure ASCII passes unchanged. Any other bytes are
    // read as Latin-1, one character per byte, and re-encoded as UTF-8, so byte 0xE9 becomes C3
    // A9.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return bytes.mid(3);
    // Without a byte-order mark the text is single-byte text.
    bool ascii =
        std::all_of(bytes.begin(), bytes.end(), [](char c) { return (unsigned char)c < 128; });
    if (ascii)
        return bytes;
    return QString::fromLatin1(bytes).toUtf8();
}

TLoadedProject loadProjectFromBytes(const QByteArray& bytes, const TLoadContext& ctx) {
    const QJsonObject root = parseRoot(bytes);
    TLoadedProject res;
    res.document = std::make_unique<TShapeList>(ctx.multiLang, ctx.langId);
    TShapeList& doc = *res.document;
    // The new document is emptied and its first layer removed, so layers come only from the file.
    // If the file has none, one is added with id -1 and an empty name.
    doc.clearAll();
    doc.deleteLayer(doc.Layers().front());

    const QJsonObject meta = root.value(QLatin1String("meta")).toObject();
    if (meta.contains(QLatin1String("memo")))
        doc.FMemo = meta.value(QLatin1String("memo")).toString();

    readLayers(root, doc);
    if (doc.Layers().empty())
        doc.addLayer(-1, QString(), true);

    // Layers are read before shapes arrive because each shape goes to the layer its FLayerID
    // names. Shapes are renumbered first, so the document only sees final ids.
    std::vector<bool> needsNewId;
    std::vector<TPM_PathPtr> shapes = readShapes(root, ctx, needsNewId);
    res.idCounter = renumber(shapes, needsNewId);
    doc.reserve(int(shapes.size()));
    for (auto& s : shapes) {
        const int layer = s->FLayerID;
        doc.add(std::move(s), layer);
    }

    readBackdrops(root, res.backdrops);
    readPrintAreas(root, doc);

    // Once all content is in, layers are restored and the stitch-simulator count is refreshed. The
    // document is then marked unchanged with both times set to zero. Duplicates are only counted
    // for the caller, not removed.
    doc.restoreLayers();
    doc.countNumOfAlwaysShowStitchSimulator();
    doc.FIsChanged = false;
    doc.FLastChangeTime = 0.0;
    doc.FLastSavedTime = 0.0;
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

// A root with repository and no shapes is a template file, as saveTemplateToBytes writes it;
// anything else loads as a project.
TLoadedProject loadAnyPelmoraFile(const QString& fileName, const TLoadContext& ctx) {
    const QByteArray bytes = readWholeFile(fileName);
    const QJsonObject root = parseRoot(bytes);
    if (root.contains(QLatin1String("repository")) && !root.contains(QLatin1String("shapes"))) {
        // The template becomes a one-shape document. Its palette is resolved here because
        // loadTemplateFromBytes does not do it, a negative id becomes 1, and the counter is the
        // larger of id and group id. Unlike project loading, no layer is deleted here.
        TLoadedProject res;
        res.document = std::make_unique<TShapeList>(ctx.multiLang, ctx.langId);
        res.document->clearAll();
        TPM_PathPtr s = loadTemplateFromBytes(bytes, ctx.irons);
        resolvePallet(*s, ctx);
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

TPM_PathPtr loadTemplateFromBytes(const QByteArray& bytes, const TPrickingIronGroups* irons) {
    const QJsonObject root = parseRoot(bytes);
    const auto it = root.constFind(QLatin1String("repository"));
    if (it == root.constEnd())
        throwCorruptFile(QStringLiteral("(the template shape is missing)"));
    return readShape(*it, ironsOf(irons), true);
}

// The renewal marks are dropped, so ellipse curves come back with id -1 and repeated ids stay as
// read.
std::vector<TPM_PathPtr> loadCopiedShapesFromBytes(const QByteArray& bytes,
                                                   const TLoadContext& ctx) {
    const QJsonObject root = parseRoot(bytes);
    std::vector<bool> needsNewId;
    return readShapes(root, ctx, needsNewId);
}

// Sections follow the order in which the loader reads them. chk and indp carry -1 or 0, which
// jsonToBool reads back through its integer path.
QByteArray saveProjectToBytes(const TShapeList& doc,
                              const std::vector<TBackdropRecord>& backdrops) {
    TJsonWriter w;
    w.beginObject();
    w.key("meta");
    w.beginObject();
    w.memberAscii("file_type", "Pelmora");
    w.memberAscii("version", kVersion);
    w.member("memo", doc.FMemo);
    w.endObject();

    w.key("layers");
    w.beginArray();
    for (int id : doc.Layers()) {
        w.beginObject();
        w.memberRaw("id", std::to_string(id));
        w.memberAscii("chk", doc.GetlayerVisible(id) ? "-1" : "0");
        w.member("nam", doc.GetLayerName(id));
        w.memberAscii("indp", doc.GetIsIndependentLayer(id) ? "-1" : "0");
        w.endObject();
    }
    w.endArray();

    w.key("shapes");
    w.beginArray();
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
    // The three print lists are indexed up to printPageCount, so each must hold at least that many
    // entries.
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

// QSaveFile replaces the target only on commit, so a failed open, a short write or a failed commit
// leaves the old file in place. The error carries the file name and Qt's message.
void writeFileAtomically(const QString& fileName, const QByteArray& bytes) {
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw TPelmoraError(
            QStringLiteral("FileNotWritable"), QStringLiteral("The file cannot be written:"),
            fileName + QStringLiteral(" (") + f.errorString() + QStringLiteral(")"));
}
