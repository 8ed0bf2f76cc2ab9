/*
 * Writes an R14 (AC1014) DXF in two stages. The Add methods append complete entities to FEntities
 * as they come. Each is opened by beginEntity, which gives it the next handle counting up from
 * kFirstEntityHandle, places it in model space, and records its layer in FLayers and its line type
 * in FLTypeDef. toBytes then writes the header, tables, blocks, the collected entities and a small
 * objects section. Table entries get the handles after the last entity's, and $HANDSEED is the
 * first handle left over. point() negates y, so screen coordinates with y down come out with y up.
 */
#include "exchange/DxfR14Writer.h"

#include "base/Error.h"
#include "base/NumberText.h"
#include "base/PathData.h"
#include "model/ProjectFile.h"

#include <cmath>

namespace {

// Handles of the fixed objects of every file; entity handles follow from
// kFirstEntityHandle, table entries after the entities.
constexpr unsigned kHandleBlockRecordTable = 0x1;
constexpr unsigned kHandleLayerTable = 0x2;
constexpr unsigned kHandleStyleTable = 0x3;
constexpr unsigned kHandleLTypeTable = 0x5;
constexpr unsigned kHandleViewTable = 0x6;
constexpr unsigned kHandleUcsTable = 0x7;
constexpr unsigned kHandleVPortTable = 0x8;
constexpr unsigned kHandleAppIdTable = 0x9;
constexpr unsigned kHandleDimStyleTable = 0xA;
constexpr unsigned kHandleRootDict = 0xC;
constexpr unsigned kHandleGroupDict = 0xD;
constexpr unsigned kHandleStyleStandard = 0x10;
constexpr unsigned kHandleAppIdAcad = 0x11;
constexpr unsigned kHandlePaperSpaceRecord = 0x1B;
constexpr unsigned kHandlePaperSpaceBlock = 0x1C;
constexpr unsigned kHandlePaperSpaceEnd = 0x1D;
constexpr unsigned kHandleModelSpaceRecord = 0x1F;
constexpr unsigned kHandleModelSpaceBlock = 0x20;
constexpr unsigned kHandleModelSpaceEnd = 0x21;
// Entity handles start at 0x100, above every fixed handle listed here; the highest of those is
// 0x21.
constexpr unsigned kFirstEntityHandle = 0x100;

std::string hex(unsigned h) {
    char buf[16];
    // Upper-case hex without leading zeros: 255 becomes FF.
    std::snprintf(buf, sizeof buf, "%X", h);
    return buf;
}

// Angle in degrees normalised to [0, 360).
double normalise360(double a) {
    // Example: -30 gives -30 - 360 * floor(-0.083) = -30 + 360 = 330. The two checks below catch
    // floating-point results that land just outside the range.
    double r = a - 360.0 * std::floor(a / 360.0);
    if (r < 0)
        r += 360.0;
    if (r >= 360.0)
        r -= 360.0;
    return r;
}

double angularDistance(double x, double y) {
    // The shortest way round between two normalised angles, in [0, 180]: 350 and 10 give 20.
    double d = std::fabs(x - y);
    if (d > 180.0)
        d = 360.0 - d;
    return d;
}

// A writer of group code and value lines into a string.
class TGroupText {
public:
    std::string s;
    void g(int code, const std::string& v) {
        s += std::to_string(code);
        s += "\r\n";
        s += v;
        s += "\r\n";
    }
    void g(int code, const char* v) { g(code, std::string(v)); }
    void g(int code, const QString& v) { g(code, v.toLatin1().toStdString()); }
    void h(int code, unsigned handle) { g(code, hex(handle)); }
    // n uses the same number formatting as the entities.
    void n(int code, double v) { g(code, dxfR14Number(v)); }
    void i(int code, int v) { g(code, std::to_string(v)); }
};

// Layer and line-type names are written as ASCII: anything else becomes "_".
QString asciiName(const QString& name) {
    QString r = name;
    for (QChar& c : r) {
        // Characters below space or above tilde, Latin-1 letters included, become underscores, and
        // the length is unchanged: "Café" gives "Caf_".
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            c = QLatin1Char('_');
    }
    return r;
}

} // namespace

std::string dxfR14Number(double v) {
    // Every R14 number goes through formatFloatText with precision 15.
    return formatFloatText(v, 15, false);
}

// Building a line type from a dash always sets m_given, even when the name is CONTINUOUS.
TDxfLineType::TDxfLineType(TStrokeDash dash) : m_name(dxfLineTypeNameOf(dash)), m_given(true) {}

QString dxfLineTypeNameOf(TStrokeDash dash) {
    switch (dash) {
    case TStrokeDash::Dash:
    // Custom dashes share the PM_DASH name, and so the plain dash pattern.
    case TStrokeDash::Custom:
        return QStringLiteral("PM_DASH");
    case TStrokeDash::Dot:
        return QStringLiteral("PM_DOT");
    case TStrokeDash::DashDot:
        return QStringLiteral("PM_DASHDOT");
    case TStrokeDash::DashDotDot:
        return QStringLiteral("PM_DASHDOTDOT");
    default:
        // Solid, and any style not listed, fall back to CONTINUOUS, which has an empty pattern.
        return QStringLiteral("CONTINUOUS");
    }
}

std::vector<double> dxfLineTypePatternOf(const QString& name) {
    // Positive elements are dash lengths and negative ones are gaps: PM_DASH is a 0.5 dash
    // followed by a 0.25 gap.
    if (name == QLatin1String("PM_DASH"))
        return {0.5, -0.25};
    if (name == QLatin1String("PM_DOT"))
        return {0.05, -0.25};
    if (name == QLatin1String("PM_DASHDOT"))
        return {0.5, -0.2, 0.05, -0.2};
    if (name == QLatin1String("PM_DASHDOTDOT"))
        return {0.5, -0.2, 0.05, -0.2, 0.05, -0.2};
    // Unknown names get no elements, so their LTYPE record has a total length of 0.
    return {};
}

TDXFR14Writer::TDXFR14Writer() {
    Clear();
}

void TDXFR14Writer::Clear() {
    FEntities.clear();
    FLayers.clear();
    FLTypeDef.clear();
    // Layer 0 and CONTINUOUS are present even in an empty drawing. Clear also resets the handle
    // counter, so a cleared writer numbers entities from 0x100 again.
    FLayers[QStringLiteral("0")] = true;
    FLTypeDef[QStringLiteral("CONTINUOUS")] = {};
    m_entityCount = 0;
    m_nextHandle = kFirstEntityHandle;
}

void TDXFR14Writer::group(int code, const char* value) {
    FEntities += std::to_string(code);
    FEntities += "\r\n";
    FEntities += value;
    FEntities += "\r\n";
}

void TDXFR14Writer::group(int code, const std::string& value) {
    group(code, value.c_str());
}

void TDXFR14Writer::group(int code, const QString& value) {
    group(code, value.toLatin1().toStdString());
}

void TDXFR14Writer::number(int code, double value) {
    group(code, dxfR14Number(value));
}

void TDXFR14Writer::point(int code, TPointF p) {
    number(code, double(p.x));
    // y is negated and z is 0. The codes follow the base code: base 11 writes 11, 21 and 31.
    number(code + 10, -double(p.y));
    number(code + 20, 0.0);
}

void TDXFR14Writer::registerLineType(const QString& name) {
    // A pattern is registered the first time its name is used, never replaced.
    if (FLTypeDef.find(name) == FLTypeDef.end())
        FLTypeDef[name] = dxfLineTypePatternOf(name);
}

void TDXFR14Writer::beginEntity(const char* name, const char* subclass,
                                const TDxfLineType& lineType, int colorACI, const QString& layer) {
    // An empty name goes to layer 0. Other names are made ASCII first, so two names that differ
    // only in non-ASCII characters share one layer.
    const QString layerName = layer.isEmpty() ? QStringLiteral("0") : asciiName(layer);
    // emplace does not overwrite, so a layer is listed once however many entities use it.
    FLayers.emplace(layerName, true);
    group(0, name);
    // Every entity takes the next handle, and its owner (330) is the model space record.
    group(5, hex(m_nextHandle++));
    group(330, hex(kHandleModelSpaceRecord));
    group(100, "AcDbEntity");
    group(8, layerName);
    // The 62 colour group is written only for an explicit colour; kDxfColorByLayer leaves it out.
    if (colorACI != kDxfColorByLayer)
        group(62, std::to_string(colorACI));
    // Without a given line type no 6 group is written, and the entity uses its layer's line type.
    if (lineType.isGiven()) {
        const QString lt = asciiName(lineType.name());
        registerLineType(lt);
        group(6, lt);
    }
    group(100, subclass);
    ++m_entityCount;
}

void TDXFR14Writer::extrusion() {
    // Extrusion direction (0, 0, 1): the entity lies in the XY plane.
    group(210, "0");
    group(220, "0");
    group(230, "1");
}

void TDXFR14Writer::AddLine(TPointF p1, TPointF p2, const TDxfLineType& lineType, int colorACI,
                            const QString& layer) {
    beginEntity("LINE", "AcDbLine", lineType, colorACI, layer);
    point(10, p1);
    point(11, p2);
    extrusion();
}

void TDXFR14Writer::AddCircle(TPointF center, double radius, const TDxfLineType& lineType,
                              int colorACI, const QString& layer) {
    beginEntity("CIRCLE", "AcDbCircle", lineType, colorACI, layer);
    point(10, center);
    number(40, radius);
    extrusion();
}

void TDXFR14Writer::AddEllipse(TPointF center, double rotationDeg, double rx, double ry,
                               const TDxfLineType& lineType, int colorACI, const QString& layer) {
    // Radii are taken as absolute values. A zero or non-finite radius writes nothing and uses no
    // handle.
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    if (rx == 0.0 || ry == 0.0 || !std::isfinite(rx) || !std::isfinite(ry))
        return;
    // y up: a clockwise turn on the screen is a negative angle here.
    double a = degToRad(-rotationDeg);
    double major = rx, ratio = ry / rx;
    // Example: rx 2 and ry 5 give major 5 and ratio 0.4, and the axis turns back by 90°, to where
    // ry's axis lies with y up.
    if (ry > rx) {
        // DXF wants the major axis first and a ratio of at most 1.
        major = ry;
        ratio = rx / ry;
        a -= kPi / 2;
    }
    beginEntity("ELLIPSE", "AcDbEllipse", lineType, colorACI, layer);
    point(10, center);
    // The major-axis end point is given relative to the centre, rounded through float.
    number(11, double(float(major * std::cos(a))));
    number(21, double(float(major * std::sin(a))));
    number(31, 0.0);
    extrusion();
    // 40 is the minor-to-major ratio; 41 and 42 are the start and end parameters 0 and 2π, which
    // make a full ellipse.
    number(40, ratio);
    number(41, 0.0);
    group(42, "6.283185307179586");
}

void TDXFR14Writer::AddBezierSpline(TPointF p0, TPointF p1, TPointF p2, TPointF p3,
                                    const TDxfLineType& lineType, int colorACI,
                                    const QString& layer) {
    beginEntity("SPLINE", "AcDbSpline", lineType, colorACI, layer);
    extrusion();
    // One cubic Bézier written as a spline: flag 8 (planar), degree 3, eight knots
    // 0,0,0,0,1,1,1,1, and four control points that are the curve's own points.
    group(70, "8");
    group(71, "3");
    group(72, "8");
    group(73, "4");
    group(74, "0");
    for (const char* k : {"0", "0", "0", "0", "1", "1", "1", "1"})
        group(40, k);
    // The control points go through point(), so their y is negated like every other coordinate.
    for (TPointF p : {p0, p1, p2, p3})
        point(10, p);
}

void TDXFR14Writer::AddArcCenterTwoPointsAbsSweep(TPointF center, TPointF ptA, TPointF ptB,
                                                  double absSweepDeg, double radiusTol,
                                                  double angleTolDeg, const TDxfLineType& lineType,
                                                  int colorACI, const QString& layer,
                                                  std::optional<bool> clockwiseOnScreen) {
    (void)radiusTol; // kept for callers; the result does not depend on it
    // Work with y up.
    const double cx = center.x, cy = -double(center.y);
    // Both end points are taken relative to the centre, with y negated as in point().
    const double ax = double(ptA.x) - cx, ay = -double(ptA.y) - cy;
    const double bx = double(ptB.x) - cx, by = -double(ptB.y) - cy;
    double rA = std::hypot(ax, ay);
    double rB = std::hypot(bx, by);
    // With both radii zero nothing is written. With one zero, the other is used for both, and the
    // radius written is their mean.
    if (rA <= 0 && rB <= 0)
        return;
    if (rA <= 0)
        rA = rB;
    if (rB <= 0)
        rB = rA;
    // The directions of A and B from the centre, in degrees in [0, 360).
    const double alphaA = normalise360(radToDeg(std::atan2(ay, ax)));
    const double alphaB = normalise360(radToDeg(std::atan2(by, bx)));
    // A sweep of 360 normalises to 0 and writes nothing, like a sweep of 0.
    const double s = normalise360(absSweepDeg);
    if (s == 0.0 || !std::isfinite(s))
        return;
    // ccwAB is how far A must turn counter-clockwise to reach B, and the arc starts at A when that
    // span is the closer match to the sweep. Example: A at 0, B at 90, sweep 90 gives ccwAB 90 (dA
    // 0) and ccwBA 270 (dB 180), so the arc runs from 0 to 90.
    const double ccwAB = normalise360(alphaB - alphaA);
    const double ccwBA = normalise360(alphaA - alphaB);
    const double dA = angularDistance(s, ccwAB);
    const double dB = angularDistance(s, ccwBA);
    const double radius = (rA + rB) / 2;
    double startAngle = alphaB, endAngle = alphaA;
    bool fromA = dB > dA;
    if (std::fabs(dA - dB) <= angleTolDeg) {
        // Both ways round span the sweep. Clockwise on the screen is
        // clockwise with y up as well, so such an arc runs from B to A.
        fromA = !clockwiseOnScreen.value_or(false);
    }
    // DXF arcs run counter-clockwise from angle 50 to angle 51, so the start is whichever end the
    // chosen span begins at.
    if (fromA) {
        startAngle = alphaA;
        endAngle = alphaB;
    }
    beginEntity("ARC", "AcDbCircle", lineType, colorACI, layer);
    point(10, center);
    number(40, radius);
    extrusion();
    // The ARC carries AcDbCircle for its centre and radius, then AcDbArc for its angles.
    group(100, "AcDbArc");
    number(50, startAngle);
    number(51, endAngle);
}

void TDXFR14Writer::AddPathData(const TPathData& path, const TDxfLineType& lineType, int colorACI,
                                const QString& layer) {
    const auto& pts = path.points;
    TPointF cur, start;
    for (size_t i = 0; i < pts.size(); ++i) {
        const TPathPoint& p = pts[i];
        switch (p.kind) {
        case TPathKind::MoveTo:
            cur = start = p.pt;
            break;
        case TPathKind::LineTo:
            AddLine(cur, p.pt, lineType, colorACI, layer);
            cur = p.pt;
            break;
        // CurveTo takes this point and the next two as control, control and end point, then skips
        // those two.
        case TPathKind::CurveTo:
            if (i + 2 >= pts.size())
                return; // a curve without its two following points ends the walk
            AddBezierSpline(cur, p.pt, pts[i + 1].pt, pts[i + 2].pt, lineType, colorACI, layer);
            cur = pts[i + 2].pt;
            i += 2;
            break;
        case TPathKind::Close:
            // Unlike the R12 walk, curves stay splines here. The closing side is left out when the
            // pen is already within 0.000001 of the start.
            if (std::fabs(double(cur.x) - start.x) > 0.000001 ||
                std::fabs(double(cur.y) - start.y) > 0.000001)
                AddLine(cur, start, lineType, colorACI, layer);
            cur = start;
            break;
        }
    }
}

std::vector<QString> TDXFR14Writer::layers() const {
    std::vector<QString> r;
    // Names come out in the container's own order, the same order toBytes uses when it hands out
    // table handles.
    for (const auto& [name, used] : FLayers)
        r.push_back(name);
    return r;
}

std::vector<QString> TDXFR14Writer::lineTypes() const {
    std::vector<QString> r;
    for (const auto& [name, pattern] : FLTypeDef)
        r.push_back(name);
    return r;
}

QByteArray TDXFR14Writer::toBytes() const {
    // Table handles are counted on from m_nextHandle in a local, so the writer is not changed and
    // two calls give the same bytes.
    unsigned next = m_nextHandle;
    TGroupText t;
    // Table heads have no owner (330 is 0) and give their record count in 70.
    auto tableHead = [&t](const char* name, unsigned handle, size_t count) {
        t.g(0, "TABLE");
        t.g(2, name);
        t.h(5, handle);
        t.h(330, 0);
        t.g(100, "AcDbSymbolTable");
        t.i(70, int(count));
    };
    auto recordHead = [&t](const char* type, unsigned handle, unsigned owner,
                           const char* subclass) {
        t.g(0, type);
        t.h(5, handle);
        t.h(330, owner);
        t.g(100, "AcDbSymbolTableRecord");
        t.g(100, subclass);
    };

    // Handles of the table entries made now, after every entity handle.
    std::vector<unsigned> ltypeHandles, layerHandles;
    // Line types take the first handles after the entities, then the layers come. Example: with 5
    // entities (0x100–0x104), 2 line types and 3 layers, the line types get 0x105–0x106, the
    // layers get 0x107–0x109, and $HANDSEED is 0x10A.
    for (size_t i = 0; i < FLTypeDef.size(); ++i)
        ltypeHandles.push_back(next++);
    for (size_t i = 0; i < FLayers.size(); ++i)
        layerHandles.push_back(next++);

    t.g(0, "SECTION");
    t.g(2, "HEADER");
    t.g(9, "$ACADVER");
    t.g(1, "AC1014");
    t.g(9, "$HANDSEED");
    t.h(5, next);
    t.g(9, "$INSUNITS");
    t.i(70, 4); // millimetres
    t.g(9, "$MEASUREMENT");
    t.i(70, 1); // metric
    t.g(0, "ENDSEC");

    t.g(0, "SECTION");
    t.g(2, "CLASSES");
    t.g(0, "ENDSEC");

    t.g(0, "SECTION");
    t.g(2, "TABLES");

    // Empty tables are still written, with their fixed handles.
    tableHead("VPORT", kHandleVPortTable, 0);
    t.g(0, "ENDTAB");

    tableHead("LTYPE", kHandleLTypeTable, FLTypeDef.size());
    size_t k = 0;
    for (const auto& [name, pattern] : FLTypeDef) {
        // ltypeHandles is read in FLTypeDef's iteration order; it was filled by count, so each
        // record gets a distinct handle.
        recordHead("LTYPE", ltypeHandles[k++], kHandleLTypeTable, "AcDbLinetypeTableRecord");
        t.g(2, name);
        t.i(70, 0);
        t.g(3, "PM dash");
        t.i(72, 65);
        t.i(73, int(pattern.size()));
        // 40 is the pattern's total length, the sum of the element lengths taken as absolute
        // values: PM_DASHDOT gives 0.5 + 0.2 + 0.05 + 0.2 = 0.95.
        double total = 0;
        for (double e : pattern)
            total += std::fabs(e);
        t.n(40, total);
        for (double e : pattern) {
            t.n(49, e);
            // 74 is 0 for each element, a plain dash or gap with no embedded text or shape.
            t.i(74, 0);
        }
    }
    t.g(0, "ENDTAB");

    tableHead("LAYER", kHandleLayerTable, FLayers.size());
    k = 0;
    for (const auto& [name, used] : FLayers) {
        recordHead("LAYER", layerHandles[k++], kHandleLayerTable, "AcDbLayerTableRecord");
        t.g(2, name);
        t.i(70, 0);
        // Every layer is written with colour 7 and the CONTINUOUS line type.
        t.i(62, 7);
        t.g(6, "CONTINUOUS");
    }
    t.g(0, "ENDTAB");

    tableHead("STYLE", kHandleStyleTable, 1);
    recordHead("STYLE", kHandleStyleStandard, kHandleStyleTable, "AcDbTextStyleTableRecord");
    t.g(2, "STANDARD");
    t.i(70, 0);
    t.n(40, 0);
    t.n(41, 1);
    t.n(50, 0);
    t.i(71, 0);
    t.n(42, 2.5);
    t.g(3, "txt");
    t.g(4, "");
    t.g(0, "ENDTAB");

    tableHead("VIEW", kHandleViewTable, 0);
    t.g(0, "ENDTAB");
    tableHead("UCS", kHandleUcsTable, 0);
    t.g(0, "ENDTAB");

    tableHead("APPID", kHandleAppIdTable, 1);
    recordHead("APPID", kHandleAppIdAcad, kHandleAppIdTable, "AcDbRegAppTableRecord");
    t.g(2, "ACAD");
    t.i(70, 0);
    t.g(0, "ENDTAB");

    tableHead("DIMSTYLE", kHandleDimStyleTable, 0);
    t.g(0, "ENDTAB");

    // The block records use the fixed handles that each entity's 330 group and the BLOCKS section
    // refer to.
    tableHead("BLOCK_RECORD", kHandleBlockRecordTable, 2);
    recordHead("BLOCK_RECORD", kHandleModelSpaceRecord, kHandleBlockRecordTable,
               "AcDbBlockTableRecord");
    t.g(2, "*Model_Space");
    recordHead("BLOCK_RECORD", kHandlePaperSpaceRecord, kHandleBlockRecordTable,
               "AcDbBlockTableRecord");
    t.g(2, "*Paper_Space");
    t.g(0, "ENDTAB");
    t.g(0, "ENDSEC");

    t.g(0, "SECTION");
    t.g(2, "BLOCKS");
    // Each block is a BLOCK/ENDBLK pair with its own begin and end handles, owned by its record;
    // the paper space pair carries 67 = 1.
    auto block = [&t](const char* name, unsigned record, unsigned begin, unsigned end, bool paper) {
        t.g(0, "BLOCK");
        t.h(5, begin);
        t.h(330, record);
        t.g(100, "AcDbEntity");
        if (paper)
            t.i(67, 1);
        t.g(8, "0");
        t.g(100, "AcDbBlockBegin");
        t.g(2, name);
        t.i(70, 0);
        t.n(10, 0);
        t.n(20, 0);
        t.n(30, 0);
        t.g(3, name);
        t.g(1, "");
        t.g(0, "ENDBLK");
        t.h(5, end);
        t.h(330, record);
        t.g(100, "AcDbEntity");
        if (paper)
            t.i(67, 1);
        t.g(8, "0");
        t.g(100, "AcDbBlockEnd");
    };
    block("*Model_Space", kHandleModelSpaceRecord, kHandleModelSpaceBlock, kHandleModelSpaceEnd,
          false);
    block("*Paper_Space", kHandlePaperSpaceRecord, kHandlePaperSpaceBlock, kHandlePaperSpaceEnd,
          true);
    t.g(0, "ENDSEC");

    t.g(0, "SECTION");
    t.g(2, "ENTITIES");
    // The entities are appended as raw bytes after the ENTITIES head, so they keep the order they
    // were added in.
    QByteArray out = QByteArray::fromStdString(t.s);
    out.append(FEntities.data(), qsizetype(FEntities.size()));

    TGroupText tail;
    tail.g(0, "ENDSEC");
    tail.g(0, "SECTION");
    tail.g(2, "OBJECTS");
    // A root dictionary that holds an empty ACAD_GROUP dictionary, using the fixed handles 0xC and
    // 0xD.
    tail.g(0, "DICTIONARY");
    tail.h(5, kHandleRootDict);
    tail.h(330, 0);
    tail.g(100, "AcDbDictionary");
    tail.g(3, "ACAD_GROUP");
    tail.h(350, kHandleGroupDict);
    tail.g(0, "DICTIONARY");
    tail.h(5, kHandleGroupDict);
    tail.h(330, kHandleRootDict);
    tail.g(100, "AcDbDictionary");
    tail.g(0, "ENDSEC");
    tail.g(0, "EOF");
    out.append(QByteArray::fromStdString(tail.s));
    return out;
}

void TDXFR14Writer::SaveToFile(const QString& fileName) const {
    // The whole file is built in memory by toBytes, then passed to writeFileAtomically.
    writeFileAtomically(fileName, toBytes());
}
