#pragma once

// DXF R14 writer: collects entities with true curves (LINE, CIRCLE, ARC,
// ELLIPSE, SPLINE) and writes the whole file at the end. Points come in
// document millimetres with y down; every drawing operation negates y, so
// the file always has y up. The file declares millimetres ($INSUNITS 4,
// $MEASUREMENT 1) and carries what R14 readers need besides the entities:
// handles, subclass markers, the symbol tables (line types and layers among
// them), the model and paper space blocks and the root dictionary.

#include "base/Colors.h"
#include "base/Points.h"

#include <QByteArray>
#include <QString>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The line type of one drawing operation: none, the one of a dash style, or
// one named explicitly (written in upper case).
class TDxfLineType {
public:
    TDxfLineType() = default;
    TDxfLineType(TStrokeDash dash); // NOLINT: a dash style stands for its line type
    TDxfLineType(const QString& name) : m_name(name.toUpper()), m_given(true) {} // NOLINT
    TDxfLineType(const char* name) : TDxfLineType(QString::fromLatin1(name)) {}  // NOLINT
    bool isGiven() const { return m_given; }
    const QString& name() const { return m_name; }

private:
    QString m_name;
    bool m_given = false;
};

// "CONTINUOUS", "PM_DASH", "PM_DOT", "PM_DASHDOT" or "PM_DASHDOTDOT".
QString dxfLineTypeNameOf(TStrokeDash dash);
// The dash pattern of those names in drawing units (positive dash, negative
// gap, 0 dot); empty for "CONTINUOUS" and names of no dash style.
std::vector<double> dxfLineTypePatternOf(const QString& name);

// Colour number meaning "the colour of the layer": no colour group is written.
constexpr int kDxfColorByLayer = 256;

class TDXFR14Writer {
public:
    TDXFR14Writer();

    // Empties entities, layers and line types and puts back layer "0" and
    // line type "CONTINUOUS".
    void Clear();

    void AddLine(TPointF p1, TPointF p2, const TDxfLineType& lineType = {},
                 int colorACI = kDxfColorByLayer, const QString& layer = QString());
    void AddCircle(TPointF center, double radius, const TDxfLineType& lineType = {},
                   int colorACI = kDxfColorByLayer, const QString& layer = QString());
    // rotationDeg turns the rx axis clockwise on the screen. Nothing is
    // written when rx or ry is 0. The longer of the two axes becomes the
    // major axis, so the ratio never exceeds 1.
    void AddEllipse(TPointF center, double rotationDeg, double rx, double ry,
                    const TDxfLineType& lineType = {}, int colorACI = kDxfColorByLayer,
                    const QString& layer = QString());
    // One cubic Bezier with ends p0, p3 and control points p1, p2.
    void AddBezierSpline(TPointF p0, TPointF p1, TPointF p2, TPointF p3,
                         const TDxfLineType& lineType = {}, int colorACI = kDxfColorByLayer,
                         const QString& layer = QString());
    // The arc about center from ptA to ptB that spans absSweepDeg; written
    // counter-clockwise (y up) from its start to its end angle. Nothing is
    // written when both points lie on the centre or the sweep is a whole
    // number of turns. The two end points and the sweep leave a half circle
    // undecided (either side spans 180 degrees): clockwiseOnScreen, when
    // given, decides it; without it the arc runs counter-clockwise from ptA.
    void AddArcCenterTwoPointsAbsSweep(TPointF center, TPointF ptA, TPointF ptB, double absSweepDeg,
                                       double radiusTol = 0.0001, double angleTolDeg = 0.00001,
                                       const TDxfLineType& lineType = {},
                                       int colorACI = kDxfColorByLayer,
                                       const QString& layer = QString(),
                                       std::optional<bool> clockwiseOnScreen = std::nullopt);
    // Every segment of the path data: lines as LINE, curves as SPLINE, a
    // close as a LINE back to the start of the sub-path when it is not there.
    void AddPathData(const class TPathData& path, const TDxfLineType& lineType = {},
                     int colorACI = kDxfColorByLayer, const QString& layer = QString());

    // Names in the order the tables list them (case-insensitive text order).
    std::vector<QString> layers() const;
    std::vector<QString> lineTypes() const;
    int entityCount() const { return m_entityCount; }

    // The whole file, lines ending with CR LF.
    QByteArray toBytes() const;
    // Writes the file through a temporary name; throws TPelmoraError on failure.
    void SaveToFile(const QString& fileName) const;

private:
    struct CaseInsensitiveLess {
        bool operator()(const QString& a, const QString& b) const {
            return QString::compare(a, b, Qt::CaseInsensitive) < 0;
        }
    };

    // ENTITIES section body.
    std::string FEntities;
    std::map<QString, bool, CaseInsensitiveLess> FLayers;
    std::map<QString, std::vector<double>, CaseInsensitiveLess> FLTypeDef;
    int m_entityCount = 0;
    unsigned m_nextHandle = 0;

    void group(int code, const char* value);
    void group(int code, const std::string& value);
    void group(int code, const QString& value);
    void number(int code, double value);
    void point(int code, TPointF p); // x, y negated, z 0
    void beginEntity(const char* name, const char* subclass, const TDxfLineType& lineType,
                     int colorACI, const QString& layer);
    void extrusion();
    void registerLineType(const QString& name);
};

// Number text of the R14 file: shortest general form with up to 15
// significant digits, "." as separator.
std::string dxfR14Number(double v);
