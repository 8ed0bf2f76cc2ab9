#pragma once

// Path data: the outline every shape carries. A list of points of kind
// move-to, line-to, curve-to (three consecutive points per cubic segment:
// first control, second control, end) and close. Millimetres, y down.

#include "base/Points.h"

#include <QString>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class QPainterPath;

enum class TPathKind : std::uint8_t { MoveTo = 0, LineTo = 1, CurveTo = 2, Close = 3 };

struct TPathPoint {
    TPathKind kind = TPathKind::MoveTo;
    TPointF pt;
    friend bool operator==(const TPathPoint&, const TPathPoint&) = default;
};

class TPathData {
public:
    std::vector<TPathPoint> points;

    bool isEmpty() const { return points.empty(); }
    int count() const { return int(points.size()); }
    void clear() { points.clear(); }
    void moveTo(TPointF p) { points.push_back({TPathKind::MoveTo, p}); }
    void lineTo(TPointF p) { points.push_back({TPathKind::LineTo, p}); }
    void curveTo(TPointF c1, TPointF c2, TPointF end);
    // Adds a close point (its coordinates are the sub-path start) that returns
    // the current point to the start of the sub-path.
    void closePath();
    // The last point that is not a close point, or the start of its sub-path.
    TPointF lastPoint() const;
    // Appends the points of another path data.
    void append(const TPathData& other);
    // Moves every point by d.
    void translate(TPointF d);

    // Text form: "M", "L", "C", "Z" with absolute coordinates in up to 15
    // significant digits, each command followed by one blank.
    std::string toText() const;
    // Appends the text form to out.
    void appendText(std::string& out) const;
    QString toQString() const { return QString::fromLatin1(toText()); }
    // Parses SVG path syntax (M L H V C S Q T A Z, absolute and relative) into
    // the four kinds; replaces the whole previous content. On a syntax error
    // returns false and leaves the points read up to the error.
    bool parse(std::string_view text);
    bool parse(const QString& text);

    // Curves replaced by line segments as the program flattens them (see
    // flattenCurveInto), followed by the cleaning rule.
    TPathData flattened(float flatness) const;
    // Drops leading "M0,0 " while the text begins with "M0,0 M".
    void clean();
    // True when the last point is a close point.
    bool endsWithClose() const { return !points.empty() && points.back().kind == TPathKind::Close; }

    QPainterPath toPainterPath() const;
    static TPathData fromPainterPath(const QPainterPath& path);

    friend bool operator==(const TPathData&, const TPathData&) = default;
};

// Appends the line-to points that replace the cubic curve p0..p3, as the
// flattening rule gives them: n = (estimated length / F) rounded, F at least
// 0.05; n > 2 gives B(0), B(k/(n-1)) for k = 1..n-2 and p3, otherwise p3 alone.
// The number of segments of one curve is capped so that absurd coordinates
// cannot exhaust memory.
void flattenCurveInto(std::vector<TPathPoint>& out, TPointF p0, TPointF p1, TPointF p2, TPointF p3,
                      float flatness);

// Largest number of segments one flattened curve may have.
constexpr int kMaxFlattenSegments = 20000;

// The cubic pieces of an elliptical arc about centre with radii (rx, ry),
// from startRad through sweepRad (radians, positive clockwise on the screen),
// each at most 90 degrees; the arc's start point is not added. The ellipse's
// axes are turned by rotationRad. Pieces of exactly 90 degrees follow one
// another until the rest is within 90 degrees + 0.01 radian.
void appendArcCurves(TPathData& data, TPointF centre, double rx, double ry, double startRad,
                     double sweepRad, double rotationRad = 0.0);
// The point at angle a (radians) on that ellipse.
TPointF ellipsePoint(TPointF centre, double rx, double ry, double a, double rotationRad = 0.0);
