/*
 * Builds a minimal R12 (AC1009) DXF. Entities are appended to m_entities as code/value line pairs
 * with CRLF endings as they are added, all on the one layer given at construction. toBytes wraps
 * them in a fixed header, a line-type table holding CONTINUOUS, and a layer table holding that
 * single layer. Coordinates have three decimals, and every y passes through y(), which is built
 * with m_invertY.
 */
#include "exchange/DxfR12Writer.h"

#include "base/PathData.h"
#include "exchange/ExportText.h"

#include <cmath>

TDXFR12Writer::TDXFR12Writer(bool invertY, QString layer)
    : m_invertY(invertY), m_layer(std::move(layer)) {}

void TDXFR12Writer::group(int code, const std::string& value) {
    m_entities += std::to_string(code);
    m_entities += "\r\n";
    m_entities += value;
    m_entities += "\r\n";
}

void TDXFR12Writer::coord(int code, double v) {
    m_entities += std::to_string(code);
    m_entities += "\r\n";
    // Each coordinate is written with three decimal places.
    appendFixed(m_entities, v, 3);
    m_entities += "\r\n";
}

void TDXFR12Writer::addLine(TPointF p1, TPointF p2) {
    group(0, "LINE");
    group(8, m_layer.toLatin1().toStdString());
    coord(10, p1.x);
    coord(20, y(p1.y));
    coord(11, p2.x);
    coord(21, y(p2.y));
    ++m_entityCount;
}

void TDXFR12Writer::addCircle(TPointF center, double radius) {
    group(0, "CIRCLE");
    group(8, m_layer.toLatin1().toStdString());
    coord(10, center.x);
    coord(20, y(center.y));
    coord(40, radius);
    ++m_entityCount;
}

void TDXFR12Writer::addFlattenedPath(const TPathData& path) {
    // Curves are flattened with 0.25 before the walk, so CurveTo points are already line ends and
    // each one becomes one LINE.
    const TPathData flat = path.flattened(0.25f);
    TPointF cur, start;
    for (const TPathPoint& p : flat.points) {
        switch (p.kind) {
        case TPathKind::MoveTo:
            cur = start = p.pt;
            break;
        case TPathKind::LineTo:
        case TPathKind::CurveTo:
            addLine(cur, p.pt);
            cur = p.pt;
            break;
        case TPathKind::Close:
            // A closed outline keeps its last side.
            if (std::fabs(double(cur.x) - start.x) > 0.000001 ||
                std::fabs(double(cur.y) - start.y) > 0.000001)
                addLine(cur, start);
            // The pen returns to the start, so a following LineTo continues from there. The
            // closing LINE is left out when the pen is already within 0.000001 of the start on
            // both axes.
            cur = start;
            break;
        }
    }
}

QByteArray TDXFR12Writer::toBytes() const {
    std::string s;
    auto g = [&s](int code, const std::string& v) {
        s += std::to_string(code);
        s += "\r\n";
        s += v;
        s += "\r\n";
    };
    // 999 groups are comments in DXF; the header declares version AC1009.
    g(999, kDxfR12Comment);
    g(999, "Units: millimetres");
    g(0, "SECTION");
    g(2, "HEADER");
    g(9, "$ACADVER");
    g(1, "AC1009");
    g(9, "$LUNITS");
    g(70, "2");
    g(0, "ENDSEC");
    g(0, "SECTION");
    g(2, "TABLES");
    g(0, "TABLE");
    g(2, "LTYPE");
    g(70, "1");
    g(0, "LTYPE");
    g(2, "CONTINUOUS");
    g(70, "0");
    g(3, "Solid line");
    g(72, "65");
    g(73, "0");
    g(40, "0.000");
    g(0, "ENDTAB");
    g(0, "TABLE");
    g(2, "LAYER");
    g(70, "1");
    g(0, "LAYER");
    // The layer table holds one entry, the writer's layer name, the same name every entity carries
    // in its 8 group.
    g(2, m_layer.toLatin1().toStdString());
    g(70, "0");
    g(62, "5");
    g(6, "CONTINUOUS");
    g(0, "ENDTAB");
    g(0, "ENDSEC");
    g(0, "SECTION");
    g(2, "ENTITIES");
    // The entities come out in the order they were added.
    s += m_entities;
    g(0, "ENDSEC");
    g(0, "EOF");
    return QByteArray::fromStdString(s);
}
