/*
 * Angle arithmetic in degrees and small path builders for straight polylines, arcs and whole
 * circles, which the tools use for rubber bands and marks.
 */
#include "canvas/tools/ToolGeometry.h"

#include <cmath>

double angleOfDeg(TPointF v) {
    return radToDeg(vectorAngleRad(v));
}

// std::fmod keeps the sign of a, so a negative remainder is shifted up by one turn: -30 gives 330,
// and 720 gives 0.
double wrapDeg360(double a) {
    a = std::fmod(a, 360.0);
    return a < 0 ? a + 360.0 : a;
}

// Going through [0, 360) first means only values above 180 move down: 270 gives -90, while exactly
// 180 stays 180.
double wrapDeg180(double a) {
    a = wrapDeg360(a);
    return a > 180.0 ? a - 360.0 : a;
}

TPointF midpoint(TPointF a, TPointF b) {
    return (a + b) / 2.0f;
}

TPathData polyline(std::initializer_list<TPointF> pts, bool close) {
    TPathData d;
    bool first = true;
    // The first point opens the subpath and each later one adds a straight segment; an empty list
    // gives an empty path.
    for (const TPointF& p : pts) {
        if (first)
            d.moveTo(p);
        else
            d.lineTo(p);
        first = false;
    }
    if (close)
        d.closePath();
    return d;
}

TPathData arcPath(TPointF centre, float r, double startDeg, double sweepDeg) {
    TPathData d;
    const double a0 = degToRad(startDeg);
    d.moveTo(ellipsePoint(centre, r, r, a0));
    appendArcCurves(d, centre, r, r, a0, degToRad(sweepDeg));
    return d;
}

TPathData circlePath(TPointF centre, float radius) {
    TPathData d;
    // The circle starts at angle 0, the rightmost point, so the full 2π sweep ends where the pen
    // started.
    d.moveTo({centre.x + radius, centre.y});
    appendArcCurves(d, centre, radius, radius, 0.0, 2.0 * kPi);
    d.closePath();
    return d;
}
