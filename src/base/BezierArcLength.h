#pragma once

// Arc length of cubic Bezier curves: ten-point Gauss-Legendre quadrature of
// the speed, the point at a given arc length, and sampling helpers.

#include "base/Points.h"

struct TBezier {
    TPointF p0, p1, p2, p3;
};

// Point at parameter t in Bernstein form.
TPointF bezierPointAt(const TBezier& b, double t);
// Arc length between parameters t0 and t1.
double bezierLengthBetween(const TBezier& b, double t1, double t0);
inline double bezierLength(const TBezier& b) {
    return bezierLengthBetween(b, 1.0, 0.0);
}
// The point at arc length s from p0; totalLength receives the curve's length.
TPointF bezierPointAtLength(const TBezier& b, double s, double& totalLength);
