/*
 * Tests that projects, templates and copied shapes survive saving and loading, and that files are
 * written atomically. Catalogue holds the built-in irons and a load context that resolves file
 * irons against them. richDocument builds a varied document for round trips. projectWithShapes and
 * oldShape hand-write JSON in the older layout, to check defaults, id repair, layer restoring and
 * the rejection of bad input. Each load returns a TLoadedProject whose document, backdrops,
 * idCounter and duplicates fields the tests inspect.
 */
#include "TestSupport.h"
#include "base/Error.h"
#include "geometry/PathMeasure.h"
#include "model/ProjectFile.h"
#include "stitching/PrickingIronCatalogue.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Built-in irons plus a context whose resolver looks irons up in them. The round trip expects a
// hole's iron to come back as the very same shared object as the catalogue entry.
struct Catalogue {
    TPrickingIronGroups irons;
    TLoadContext ctx;
    // The resolver is made only after the irons are added, so it sees the full catalogue.
    Catalogue() {
        addBuiltInIrons(irons, false, QStringLiteral("en"));
        ctx.resolveIron = ironResolverFor(irons);
    }
};

// Constructor order is palette index, colour, thickness, dash, id, so this gives index 2, opaque
// white, 1.2 thickness, solid dash and the given id.
TPM_PathPtr shape(int id) {
    return std::make_unique<TPM_Path>(2, 0xFFFFFFFFu, 1.2f, TStrokeDash::Solid, id);
}

// A document with every shape type, unusual texts, several layers and pages.
std::unique_ptr<TShapeList> richDocument(const TPrickingIronGroups& irons) {
    auto doc = std::make_unique<TShapeList>();
    // clearAll creates print page 0, so FPrintOffset[0] below is a valid index. addPrintPage then
    // appends a second page.
    doc->clearAll();
    doc->SetLayerName(0, QString::fromUtf8("レイヤー \"1\" / back\\slash"));
    // The third argument is visibility: layer 3 starts hidden, and the round trip checks it stays
    // hidden and independent.
    doc->addLayer(3, QString::fromUtf8("Leder ß 😀"), false);
    doc->SetIsIndependentLayer(3, true);
    doc->FMemo = QString::fromUtf8("Wallet v2\r\nTab\there; ünïcode ✓");
    doc->FPrintOffset[0] = {10.5f, -3.25f};
    doc->addPrintPage({200, 0}, false, 3);

    auto line = shape(1);
    // Lines as the tools make them: loading normalises line ends to 0.0001 mm.
    line->drawLinePath({1.8f, 2}, {35.7819f, 61.663f});
    // A dimension line with an end arrow, so these flags reach the writer.
    line->FIsDimensionLine = true;
    line->FShowArrowEd = true;
    doc->add(std::move(line), 0);

    auto bez = shape(2);
    bez->drawBezierPath({0, 0}, {10, 20}, {30, 20}, {40, 0});
    bez->FShowBezierOffsetSupport = true;
    bez->FThreadColor = 0xFF77BB77u;
    // The only shape with this flag, so the loaded document's FNumAlwaysShowStitchSimulator must
    // be 1.
    bez->FAlwaysShowStitchSimulator = true;
    // 50 is larger than every shape id (1 to 8), so the loader's idCounter must come out as 50.
    bez->FGroupID = 50;
    doc->add(std::move(bez), 3);

    auto arc = shape(3);
    arc->drawArcPath({5, 5}, {8, 8}, {13, 5}, {5, 13}, 90);
    arc->FMandalaID = 9;
    arc->FMandalaSectionID = 2;
    arc->FMandalaCenter = {100, 100};
    arc->FNumMandalaSections = 6;
    arc->FMandalaRotation = 15;
    doc->add(std::move(arc), 0);

    auto circle = shape(4);
    circle->drawEllipsePath({50, 50}, 30, 30);
    // A random GUID is fine here because the loaded copy is compared with this same document.
    circle->FCatalogGUID = QUuid::createUuid();
    circle->FCatalogRotation = 33.3f;
    circle->FOpacity = 0.25f;
    doc->add(std::move(circle), 0);

    auto dot = shape(5);
    dot->drawDotPath({7, 7}, 0.5f);
    doc->add(std::move(dot), 0);

    auto hole = shape(6);
    hole->FShapeType = ShapeType::Hole;
    hole->FCenter = hole->FStartPt = {20, 20};
    hole->FStitchType = QStringLiteral("D");
    hole->FStitchInversed = true;
    hole->FRotation = 45;
    hole->FWidth = 0.8f;
    hole->FHeight = 2.2f;
    // The iron is shared with the catalogue entry, not copied, so the loader can match it back to
    // irons[1].
    hole->FPrickingIron = irons[1]->FPrickingIron;
    hole->FStitchIn = {19.5f, 20};
    hole->FStitchOut = {20.5f, 20};
    hole->FPrevStitchID = 7;
    hole->FPalletIndex = 36;
    // Holes have no draw helper, so the outline is parsed directly. EXPECT_TRUE inside a helper
    // records a failure but lets the build go on.
    EXPECT_TRUE(hole->FData.parse(std::string_view("M20,18.9 L20.4,20 L20,21.1 L19.6,20 Z")));
    doc->add(std::move(hole), 0);

    auto text = shape(7);
    text->FShapeType = ShapeType::Text;
    text->FText = QString::fromUtf8("A/B \"quoted\" ü");
    text->FFontFamily = QStringLiteral("DejaVu Sans");
    text->FFontSize = 12;
    text->FTextStretch = 1.5f;
    text->FTextRadius = 40;
    text->FName = QStringLiteral("name\u0001ctl");
    EXPECT_TRUE(text->FData.parse(std::string_view("M0,0 L1,1 ")));
    doc->add(std::move(text), 3);

    auto other = shape(8);
    EXPECT_TRUE(other->FData.parse(std::string_view("M0,0 L10,0 L10,10 L0,10 Z ")));
    other->GetCenter();
    other->FDash = TStrokeDash::DashDotDot;
    doc->add(std::move(other), 0);
    return doc;
}

// Wraps shapes in the smallest accepted project: a file type, and one visible layer 0 named "L".
// There is no version, memo, backdrops or printareas, so loading must fill in defaults.
QByteArray projectWithShapes(const QByteArray& shapesJson) {
    return QByteArray("{\"meta\":{\"file_type\":\"Pelmora\"},\"layers\":[{\"id\":0,\"chk\":\"-1\","
                      "\"nam\":\"L\"}],"
                      "\"shapes\":[") +
           shapesJson + "]}";
}

// A minimal shape object as earlier versions wrote it: 15 digits, "fidx",
// none of the newer members.
QByteArray oldShape(const char* id, const char* type, const char* sp, const char* ep,
                    const char* extra = "") {
    // The path is built from sp and ep with their brackets stripped, so "[0,0]" and "[10,0]" give
    // "M0,0 L10,0 ". A thickness of 1.79999995231628 is 1.8f written with 15 digits. extra is
    // spliced inside the object and must start with a comma.
    return QByteArray("{\"id\":\"") + id + "\",\"type\":\"" + type + "\",\"sp\":" + sp +
           ",\"ep\":" + ep +
           ",\"ct\":[0,0],\"w\":\"30\",\"h\":\"20\",\"color\":\"Aqua\",\"dash\":\"Solid\",\"path\":"
           "\"M" +
           QByteArray(sp).mid(1).chopped(1) + " L" + QByteArray(ep).mid(1).chopped(1) +
           " \",\"rt\":\"0\",\"st\":\"\",\"inv\":\"0\",\"bz1\":[0,0],\"bz2\":[0,0],\"thk\":\"1."
           "79999995231628\","
           "\"la\":\"0\",\"lb\":\"0\",\"iv\":\"0\",\"ih\":\"0\",\"sta\":\"0\",\"swa\":\"0\","
           "\"fidx\":\"3\"" +
           extra + "}";
}

} // namespace

// Checks the whole output byte for byte. It is a byte-order mark, then compact JSON with every
// shape member, then CR LF. Points and floats always carry a decimal ("10.0"), while the path text
// uses the shortest form ("M10,0.5").
TEST(ProjectFile, ExactBytesOfASmallProject) {
    TShapeList doc;
    doc.clearAll();
    auto line = std::make_unique<TPM_Path>(0, 0xFF00FFFFu, 1.5f, TStrokeDash::Solid, 829);
    line->drawLinePath({10, 0.5f}, {20, 0.5f});
    // A fixed GUID keeps the output deterministic, because the constructor otherwise makes a new
    // random one.
    line->FGUID = QUuid::fromString(QStringLiteral("{084540F9-99A5-440F-9553-56AC2390CBA8}"));
    doc.add(std::move(line), 0);
    // No backdrops are passed, hence "backdrops":[] in the expected text.
    const QByteArray bytes = saveProjectToBytes(doc, {});
    // The single print area comes from clearAll: offset zero, target true, scale position 0.
    const QByteArray expected =
        "\xEF\xBB\xBF"
        "{\"meta\":{\"file_type\":\"Pelmora\",\"version\":\"3.0.0\",\"memo\":\"\"},"
        "\"layers\":[{\"id\":0,\"chk\":\"-1\",\"nam\":\"Layer 1\",\"indp\":\"0\"}],"
        "\"shapes\":[{\"id\":\"829\",\"type\":\"LINE\",\"sp\":[10.0,0.5],\"ep\":[20.0,0.5],\"ct\":["
        "0.0,0.0],"
        "\"w\":\"0.0\",\"h\":\"0.0\",\"color\":\"Aqua\",\"dash\":\"Solid\",\"opc\":\"0.5\","
        "\"path\":\"M10,0.5 L20,0.5 \",\"rt\":\"0.0\",\"st\":\"\",\"inv\":\"0\",\"bz1\":[0.0,0.0],"
        "\"bz2\":[0.0,0.0],\"thk\":\"1.5\",\"la\":\"0.0\",\"lb\":\"0.5\",\"iv\":\"0\",\"ih\":\"-"
        "1\","
        "\"sta\":\"0.0\",\"swa\":\"0.0\",\"tx\":\"\",\"fs\":\"10.0\",\"ff\":\"Meiryo "
        "UI\",\"txst\":\"1.0\","
        "\"txrd\":\"0.0\",\"guid\":\"{084540F9-99A5-440F-9553-56AC2390CBA8}\",\"nm\":\"\",\"gid\":"
        "\"0\","
        "\"dim\":\"0\",\"arst\":\"0\",\"ared\":\"0\",\"layer\":\"0\",\"plidx\":\"0\",\"asss\":"
        "\"0\"}],"
        "\"backdrops\":[],\"printareas\":[{\"offset\":[0.0,0.0],\"target\":true,\"scalepos\":0}]}"
        "\r\n";
    EXPECT_EQ(bytes, expected);
}

// Saves the varied document, loads it, and saves again. The check covers both identical bytes and
// the fields that matter to the model.
TEST(ProjectFile, RoundTripGivesIdenticalBytesAndFields) {
    Catalogue c;
    auto doc = richDocument(c.irons);
    const QByteArray first = saveProjectToBytes(*doc, {});
    // Pure ASCII on one line after the byte-order mark, ending with CR LF.
    ASSERT_TRUE(first.startsWith("\xEF\xBB\xBF"));
    ASSERT_TRUE(first.endsWith("\r\n"));
    // Drops the three-byte byte-order mark and the two-byte line end, leaving only the JSON text
    // to scan.
    const QByteArray body = first.mid(3).chopped(2);
    EXPECT_TRUE(
        std::all_of(body.begin(), body.end(), [](char ch) { return ch >= 32 && ch < 127; }));
    EXPECT_TRUE(body.contains("\\u30EC\\u30A4\\u30E4\\u30FC"));
    EXPECT_TRUE(body.contains("\\uD83D\\uDE00")); // one escape per UTF-16 unit
    // Slash and quote are both escaped, giving \/ and \".
    EXPECT_TRUE(body.contains("A\\/B \\\"quoted\\\" \\u00FC"));
    EXPECT_TRUE(body.contains("name\\u0001ctl"));
    EXPECT_TRUE(body.contains("Wallet v2\\r\\nTab\\there"));

    TLoadedProject loaded = loadProjectFromBytes(first, c.ctx);
    // A second save must match the first exactly, so every written member has to be read back.
    EXPECT_EQ(saveProjectToBytes(*loaded.document, loaded.backdrops), first);

    const TShapeList& back = *loaded.document;
    EXPECT_EQ(back.Layers(), doc->Layers());
    EXPECT_EQ(back.GetLayerName(0), doc->GetLayerName(0));
    EXPECT_EQ(back.GetLayerName(3), doc->GetLayerName(3));
    EXPECT_FALSE(back.GetlayerVisible(3));
    EXPECT_TRUE(back.GetIsIndependentLayer(3));
    EXPECT_EQ(back.FMemo, doc->FMemo);
    EXPECT_EQ(back.FPrintOffset, doc->FPrintOffset);
    EXPECT_EQ(back.FPrintTarget, doc->FPrintTarget);
    EXPECT_EQ(back.FPrintScalePos, doc->FPrintScalePos);
    ASSERT_EQ(back.count(), doc->count());
    // Shapes come back in the order they were added, whatever their layer, so index i matches on
    // both sides.
    for (int i = 0; i < back.count(); ++i) {
        EXPECT_EQ(back[i]->FID, (*doc)[i]->FID);
        EXPECT_EQ(back[i]->FShapeType, (*doc)[i]->FShapeType);
        EXPECT_EQ(back[i]->FGUID, (*doc)[i]->FGUID);
        EXPECT_EQ(back[i]->FData, (*doc)[i]->FData) << i;
        EXPECT_EQ(back[i]->FLayerID, (*doc)[i]->FLayerID);
    }
    EXPECT_EQ(loaded.idCounter, 50); // the group id is the largest
    EXPECT_EQ(back.FNumAlwaysShowStitchSimulator, 1);
    // The hole kept its iron by reference into the catalogue.
    EXPECT_EQ(back[5]->FPrickingIron, c.irons[1]->FPrickingIron);
    // back[1] is the Bezier curve, the second shape added.
    EXPECT_EQ(back[1]->FThreadColor, 0xFF77BB77u);
    EXPECT_TRUE(back[1]->FShowBezierOffsetSupport);
    EXPECT_EQ(back[2]->FNumMandalaSections, 6);
    EXPECT_EQ(back[3]->FCatalogGUID, (*doc)[3]->FCatalogGUID);
    EXPECT_EQ(back[6]->FText, (*doc)[6]->FText);
}

// Loads shapes written in the older layout, with "fidx" and no newer members, and checks which
// defaults fill the gaps.
TEST(ProjectFile, EarlierVersionsLoadWithDefaults) {
    Catalogue c;
    const QByteArray file =
        projectWithShapes(oldShape("1", "LINE", "[1.79999995231628,2]", "[10,2]") + "," +
                          oldShape("2", "OTHER", "[0,0]", "[5,5]", ",\"plidx\":\"45\""));
    TLoadedProject p = loadProjectFromBytes(file, c.ctx);
    ASSERT_EQ(p.document->count(), 2);
    const TPM_Path& a = *p.document->at(0);
    // Line ends are rounded to four decimals, so 1.79999995231628 loads as 1.8f.
    EXPECT_EQ(a.FStartPt, TPointF(1.8f, 2));
    EXPECT_FLOAT_EQ(a.FThickness, 1.8f);
    EXPECT_FLOAT_EQ(a.FTextStretch, 1.0f);
    EXPECT_FLOAT_EQ(a.FTextRadius, 0.0f);
    EXPECT_EQ(a.FThreadColor, kColorNotSet);
    EXPECT_FALSE(a.FAlwaysShowStitchSimulator);
    EXPECT_FLOAT_EQ(a.FOpacity, 0.5f);
    EXPECT_EQ(a.FFontFamily, "Meiryo UI");
    // No palette index: resolved by colour (Aqua is entry 0 on black) and dash.
    EXPECT_EQ(a.FPalletIndex, 0);
    // An impossible index counts as missing.
    EXPECT_EQ(p.document->at(1)->FPalletIndex, 0);
    // A file with no printareas still gets one page at offset (0,0).
    EXPECT_EQ(p.document->printPageCount(), 1);
    EXPECT_EQ(p.document->FPrintOffset[0], TPointF(0, 0));
}

// The context's current palette index and colour are 7 and orange here. Shapes created during
// loading take them, which the checks on the ellipse curves below rely on.
TEST(ProjectFile, IdRepairZeroLinesEllipsesAndHoles) {
    Catalogue c;
    c.ctx.currentPalletIndex = 7;
    c.ctx.currentColor = 0xFFFFA500u;
    const QByteArray file = projectWithShapes(
        oldShape("5", "LINE", "[0,0]", "[10,0]", ",\"gid\":\"12\"") + "," +
        oldShape("5", "LINE", "[0,1]", "[10,1]") + "," +        // repeated id
        oldShape("-1", "LINE", "[0,2]", "[10,2]") + "," +       // negative id
        oldShape("6", "LINE", "[3,3]", "[3.004,3.001]") + "," + // zero length: dropped
        oldShape("7", "ARC", "[3,3]", "[3,3]") + "," +          // zero-length arc stays
        oldShape("8", "ELLIPSE", "[0,0]", "[15,10]") + "," +    // 30 x 20: four curves
        oldShape("9", "S_HOLE", "[0,0]", "[0,0]",
                 ",\"plidx\":\"2\",\"pr\":{\"bt\":\"F\",\"p\":\"3.38\"}") +
        "," + oldShape("10", "LINE", "[1.00004,2.00005]", "[9,9]"));
    TLoadedProject p = loadProjectFromBytes(file, c.ctx);
    const TShapeList& d = *p.document;
    // The count is 3 kept lines, 1 arc, 4 curves from the ellipse, 1 hole and 1 rounded line, with
    // the short line dropped.
    ASSERT_EQ(d.count(), 3 + 1 + 4 + 1 + 1);
    // The first shape keeps id 5, and its gid of 12 raises the ceiling for new ids. The duplicate
    // therefore gets 13 and the negative id gets 14.
    EXPECT_EQ(d[0]->FID, 5);
    // Marked shapes get ids above the largest id or group id, in file order.
    EXPECT_EQ(d[1]->FID, 13);
    EXPECT_EQ(d[2]->FID, 14);
    EXPECT_EQ(d[3]->FShapeType, "ARC");
    // The ellipse is replaced by four Bezier curves with fresh ids 15 to 18, in the context's
    // palette index and colour.
    for (int i = 4; i < 8; ++i) {
        EXPECT_EQ(d[i]->FShapeType, "BEZIER");
        EXPECT_EQ(d[i]->FPalletIndex, 7);
        EXPECT_EQ(d[i]->FColor, 0xFFFFA500u);
        EXPECT_EQ(d[i]->FID, 11 + i); // 15..18
    }
    // The centre is [0,0] and h is 20, so the first curve starts half the height, 10, away from
    // it.
    EXPECT_EQ(d[4]->FStartPt, TPointF(0, 10)); // the curves start below the centre
    EXPECT_EQ(d[8]->FShapeType, "S_HOLE");
    // The file says plidx 2, but the loaded hole reports palette index 36.
    EXPECT_EQ(d[8]->FPalletIndex, 36);
    // Blade type F with pitch 3.38 resolves to the built-in catalogue iron of that name.
    EXPECT_EQ(d[8]->FPrickingIron->FName, "French 3.38mm");
    // Lines are normalised to four decimals and rebuilt.
    EXPECT_EQ(d[9]->FStartPt, TPointF(1.0f, 2.0001f));
    // rfind at position 0 tests for a prefix. 2.00009989738464 is the float 2.0001f printed with
    // 15 significant digits.
    EXPECT_EQ(d[9]->pathText().rfind("M1,2.00009989738464 L9,9 ", 0), 0u);
    // idCounter is the highest id handed out, 18.
    EXPECT_EQ(p.idCounter, 18);
}

// With no resolver in the context, the iron is created new, named after its pitch and keeping the
// pitch.
TEST(ProjectFile, UnknownIronIsNamedAfterItsPitch) {
    TLoadContext ctx; // empty catalogue
    TLoadedProject p =
        loadProjectFromBytes(projectWithShapes(oldShape("1", "S_HOLE", "[0,0]", "[0,0]",
                                                        ",\"pr\":{\"bt\":\"F\",\"p\":\"3.38\"}")),
                             ctx);
    ASSERT_EQ(p.document->count(), 1);
    ASSERT_NE(p.document->at(0)->FPrickingIron, nullptr);
    EXPECT_EQ(p.document->at(0)->FPrickingIron->FName,
              QStringLiteral("Unknown ") + QLocale().toString(3.38) + "mm");
    EXPECT_FLOAT_EQ(p.document->at(0)->FPrickingIron->FPitch, 3.38f);
}

// Shapes on layer 7, which the layers list lacks, make the loader add that layer back.
TEST(ProjectFile, MissingLayersAreRestoredAndDuplicatesCounted) {
    TLoadContext ctx;
    const QByteArray file = projectWithShapes(
        oldShape("1", "LINE", "[0,0]", "[10,0]", ",\"layer\":\"7\"") + "," +
        oldShape("2", "LINE", "[10,0]", "[0,0]", ",\"layer\":\"7\"") + "," + // reversed duplicate
        oldShape("3", "LINE", "[0,0]", "[10,0]", ",\"layer\":\"7\"") + "," +
        oldShape("4", "LINE", "[0,0]", "[10,0]", ",\"layer\":\"0\"")); // other layer
    TLoadedProject p = loadProjectFromBytes(file, ctx);
    EXPECT_EQ(p.document->Layers(), (std::vector<int>{0, 7}));
    // Restored layers are named "Layer" plus the id plus 1.
    EXPECT_EQ(p.document->GetLayerName(7), "Layer 8");
    // Shapes 2 and 3 repeat shape 1's line on the same layer, with shape 2 reversed, giving 2.
    // Shape 4 is on another layer and is not counted.
    EXPECT_EQ(p.duplicates, 2);
}

// Every malformed input must throw TPelmoraError with the key NotPELFile and its English text.
// Loading without an exception is reported as a failure.
TEST(ProjectFile, BadFilesFailWithTheirError) {
    TLoadContext ctx;
    const QByteArray good = oldShape("1", "LINE", "[0,0]", "[10,0]");
    struct Case {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"not json", "hello"},
        {"array root", "[1,2]"},
        {"truncated", projectWithShapes(good).chopped(5)},
        {"missing required member",
         projectWithShapes(QByteArray(good).replace("\"rt\":\"0\",", ""))},
        {"unknown colour", projectWithShapes(QByteArray(good).replace("Aqua", "Aquamarine2"))},
        {"comma number",
         projectWithShapes(QByteArray(good).replace("\"w\":\"30\"", "\"w\":\"3,5\""))},
        {"bad path", projectWithShapes(QByteArray(good).replace("\"path\":\"M", "\"path\":\"X"))},
        {"bad point", projectWithShapes(QByteArray(good).replace("\"sp\":[0,0]", "\"sp\":[0]"))},
        {"unknown type", projectWithShapes(QByteArray(good).replace("LINE", "CIRCLE"))},
        {"infinite number",
         projectWithShapes(QByteArray(good).replace("\"w\":\"30\"", "\"w\":\"1e39\""))},
        {"repeated layer id", "{\"layers\":[{\"id\":2,\"chk\":\"-1\",\"nam\":\"a\"},{\"id\":2,"
                              "\"chk\":\"0\",\"nam\":\"b\"}]}"},
        {"layer without id", "{\"layers\":[{\"chk\":\"-1\",\"nam\":\"a\"}]}"},
        {"shape not an object", projectWithShapes("17")},
    };
    for (const Case& c : cases) {
        try {
            loadProjectFromBytes(c.bytes, ctx);
            ADD_FAILURE() << c.name << ": loaded";
        } catch (const TPelmoraError& e) {
            EXPECT_EQ(e.key(), "NotPELFile") << c.name;
            EXPECT_EQ(e.englishText(), "Not a Pelmora file or the file is corrupted.") << c.name;
        }
    }
}

// Without a byte-order mark the bytes are read as single-byte text, so 0xE9 becomes é. A file with
// no layers member still gets layer 0.
TEST(ProjectFile, FileWithoutByteOrderMarkIsSingleByteText) {
    TLoadContext ctx;
    QByteArray latin1 = "{\"meta\":{\"memo\":\"caf\xE9\"}}";
    TLoadedProject p = loadProjectFromBytes(latin1, ctx);
    EXPECT_EQ(p.document->FMemo, QString::fromUtf8("café"));
    EXPECT_EQ(p.document->Layers(), std::vector<int>{0});
}

// Covers single-shape templates ("Pelmora_Repository") and clipboard copies
// ("Pelmora_Copied_Shapes"), and how irons are resolved in each.
TEST(ProjectFile, TemplateAndCopyFiles) {
    Catalogue c;
    auto doc = richDocument(c.irons);
    // Template: the iron is resolved exactly or made new, also without "pr".
    const QByteArray tmpl = saveTemplateToBytes(*doc->at(0));
    EXPECT_TRUE(tmpl.contains(
        "{\"meta\":{\"file_type\":\"Pelmora_Repository\",\"version\":\"3.0.0\"},\"repository\":{"));
    // The line has no iron, yet loading still produces one: named "Unknown" with pitch 0 and an
    // empty blade type.
    TPM_PathPtr t = loadTemplateFromBytes(tmpl, ironResolverFor(c.irons));
    ASSERT_NE(t->FPrickingIron, nullptr);
    EXPECT_EQ(t->FPrickingIron->FName, QStringLiteral("Unknown ") + QLocale().toString(0.0) + "mm");
    EXPECT_TRUE(t->FPrickingIron->FBladeType.isEmpty());
    EXPECT_EQ(t->FData, doc->at(0)->FData);

    const TPM_Path* hole = doc->at(5);
    auto holeCopy = hole->createCopy();
    // The copy shares the catalogue iron, so a fresh iron is made before the pitch is changed.
    // Otherwise irons[1] itself would be altered.
    holeCopy->FPrickingIron = std::make_shared<TPrickingIron>(*hole->FPrickingIron);
    holeCopy->FPrickingIron->FPitch = 3.39f; // no built-in D iron of that pitch
    TPM_PathPtr th =
        loadTemplateFromBytes(saveTemplateToBytes(*holeCopy), ironResolverFor(c.irons));
    EXPECT_EQ(th->FPrickingIron->FBladeType, "D");
    // No catalogue match exists, so a new iron keeps blade type D and gets an "Unknown" name.
    EXPECT_TRUE(th->FPrickingIron->FName.startsWith("Unknown "));

    std::vector<const TPM_Path*> copied{doc->at(1), doc->at(5)};
    const QByteArray copy = saveCopiedShapesToBytes(copied);
    EXPECT_TRUE(copy.contains("\"file_type\":\"Pelmora_Copied_Shapes\""));
    auto shapes = loadCopiedShapesFromBytes(copy, c.ctx);
    ASSERT_EQ(shapes.size(), 2u);
    // The copied hole resolves back to the shared catalogue iron, and the curve keeps its GUID.
    EXPECT_EQ(shapes[1]->FPrickingIron, c.irons[1]->FPrickingIron);
    EXPECT_EQ(shapes[0]->FGUID, doc->at(1)->FGUID);
}

// The file content is replaced and only one file is left in the folder, so no side file remains
// after the write.
TEST(ProjectFile, AtomicWriteReplacesWholeFilesOnly) {
    QTemporaryDir dir;
    const QString target = QDir(dir.path()).filePath("p.pel");
    ASSERT_TRUE(testsupport::writeFile(target, "old"));
    writeFileAtomically(target, "new contents");
    EXPECT_EQ(testsupport::readFile(target), "new contents");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
    // A folder that does not exist: an error, and nothing is written.
    EXPECT_THROW(writeFileAtomically(QDir(dir.path()).filePath("missing/p.pel"), "x"),
                 TPelmoraError);
}
