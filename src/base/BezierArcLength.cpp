/*
 * Measures cubic Bezier arc length by ten-point Gauss-Legendre quadrature of the speed, with nodes
 * mapped from [-1, 1] onto the parameter interval. bezierPointAtLength inverts the length: it
 * tabulates the cumulative length over 64 equal parameter steps, finds the step holding s and
 * bisects inside it.
 */
#include "base/BezierArcLength.h"

#include <array>
#include <cmath>

namespace {

// Standard ten-point Gauss-Legendre nodes and weights on [-1, 1].
constexpr std::array<double, 10> kNodes = {
    -0.9739065285171717, -0.8650633666889845, -0.6794095682990244, -0.4333953941292472,
    -0.1488743389816312, 0.1488743389816312,  0.4333953941292472,  0.6794095682990244,
    0.8650633666889845,  0.9739065285171717};
constexpr std::array<double, 10> kWeights = {
    0.0666713443086881, 0.1494513491505806, 0.2190863625159820, 0.2692667193099963,
    0.2955242247147529, 0.2955242247147529, 0.2692667193099963, 0.2190863625159820,
    0.1494513491505806, 0.0666713443086881};

// Magnitude of the derivative 3(1-t)²(p1-p0) + 6t(1-t)(p2-p1) + 3t²(p3-p2), with coordinates
// converted to double before subtracting.
double speed(const TBezier& b, double t) {
    const double mt = 1.0 - t;
    const double a = 3 * mt * mt;
    const double c = 6 * t * mt;
    const double d = 3 * t * t;
    const double dx = a * (double(b.p1.x) - b.p0.x) + c * (double(b.p2.x) - b.p1.x) +
                      d * (double(b.p3.x) - b.p2.x);
    const double dy = a * (double(b.p1.y) - b.p0.y) + c * (double(b.p2.y) - b.p1.y) +
                      d * (double(b.p3.y) - b.p2.y);
    return std::hypot(dx, dy);
}

} // namespace

TPointF bezierPointAt(const TBezier& b, double t) {
    return bezierPoint(b.p0, b.p1, b.p2, b.p3, t);
}

// Each node x maps to t = mid + half·x; for t1 = 1 and t0 = 0, half and mid are both 0.5. The sign
// follows t1 - t0.
double bezierLengthBetween(const TBezier& b, double t1, double t0) {
    const double half = (t1 - t0) / 2;
    const double mid = (t1 + t0) / 2;
    double sum = 0.0;
    for (size_t i = 0; i < kNodes.size(); ++i)
        sum += kWeights[i] * speed(b, mid + half * kNodes[i]);
    return sum * half;
}

TPointF bezierPointAtLength(const TBezier& b, double s, double& totalLength) {
    totalLength = bezierLength(b);
    // The negated comparison also catches a NaN length.
    if (!(totalLength > 0) || s <= 0)
        return b.p0;
    if (s >= totalLength)
        return b.p3;
    // cum[k] holds the length from t = 0 to k/64, with cum[0] = 0.
    std::array<double, 65> cum{};
    for (int k = 1; k <= 64; ++k)
        cum[k] = cum[k - 1] + bezierLengthBetween(b, k / 64.0, (k - 1) / 64.0);
    int k = 1;
    while (k < 64 && cum[k] < s)
        ++k;
    double lo = (k - 1) / 64.0;
    double hi = k / 64.0;
    const double base = cum[k - 1];
    const double t0 = lo;
    // 31 halvings shrink the 1/64 step to about 7e-12 in t. Each probe integrates only from the
    // step start t0, not from 0.
    for (int i = 0; i < 31; ++i) {
        const double m = (lo + hi) / 2;
        if (s > base + bezierLengthBetween(b, m, t0))
            lo = m;
        else
            hi = m;
    }
    return bezierPointAt(b, (lo + hi) / 2);
}
