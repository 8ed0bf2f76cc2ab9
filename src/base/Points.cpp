/*
 * Plane geometry helpers for TPointF: conversion to and from Qt points, growing rectangles,
 * distances, rounding, angles, rotations, arc sweeps, cubic Bezier evaluation and tolerant
 * comparison. The arithmetic is done in double and results are narrowed to float.
 */
#include "base/Points.h"

#include <QPointF>
#include <algorithm>

QPointF TPointF::toQPointF() const {
    return QPointF(x, y);
}

TPointF TPointF::fromQPointF(const QPointF& p) {
    return {float(p.x()), float(p.y())};
}

// Each edge moves outward only as far as it must to reach p; a rect that already holds p is
// unchanged.
void TRectF::include(TPointF p) {
    left = std::min(left, p.x);
    top = std::min(top, p.y);
    right = std::max(right, p.x);
    bottom = std::max(bottom, p.y);
}

void TRectF::unite(const TRectF& r) {
    left = std::min(left, r.left);
    top = std::min(top, r.top);
    right = std::max(right, r.right);
    bottom = std::max(bottom, r.bottom);
}

float calcDistance(TPointF p, TPointF q) {
    return float(std::hypot(double(p.x) - q.x, double(p.y) - q.y));
}

// Rounds half away from zero at two decimals: -1.236 gives trunc(-124.1) / 100 = -1.24.
double round2(double v) {
    return v >= 0 ? std::trunc(100.0 * v + 0.5) / 100.0 : std::trunc(100.0 * v - 0.5) / 100.0;
}

double round4(double v) {
    return v >= 0 ? std::trunc(10000.0 * v + 0.5) / 10000.0
                  : std::trunc(10000.0 * v - 0.5) / 10000.0;
}

TPointF roundPoint4(TPointF p) {
    return {float(round4(p.x)), float(round4(p.y))};
}

// A non-zero tolerance means a distance strictly below it; zero means both coordinates are equal
// after rounding to two decimals.
bool isSamePoint(TPointF p, TPointF q, float tolerance) {
    if (tolerance != 0.0f)
        return calcDistance(p, q) < tolerance;
    return round2(p.x) == round2(q.x) && round2(p.y) == round2(q.y);
}

TPointF unitVectorOf(TPointF from, TPointF to) {
    const double dx = double(to.x) - from.x;
    const double dy = double(to.y) - from.y;
    const double len = std::hypot(dx, dy);
    // A zero-length vector yields (0,0) rather than dividing by zero.
    if (len == 0.0)
        return {0.0f, 0.0f};
    return {float(dx / len), float(dy / len)};
}

double vectorAngleRad(TPointF v) {
    const double len = v.length();
    if (len == 0.0)
        return 0.0;
    // acos gives 0..pi, and negative y mirrors that to pi..2pi; a result of 2pi or more folds to
    // 0, so the range is [0, 2pi), measured from +x towards +y.
    const double a = std::acos(std::clamp(double(v.x) / len, -1.0, 1.0));
    if (v.y < 0) {
        const double r = 2 * kPi - a;
        return r >= 2 * kPi ? 0.0 : r;
    }
    return a;
}

TPointF rotateUnitVector(TPointF v, double degrees) {
    const double a = vectorAngleRad(v) + degToRad(degrees);
    return {float(std::cos(a)), float(std::sin(a))};
}

double cosBetween(TPointF u, TPointF v) {
    const double lu = u.length();
    const double lv = v.length();
    // A zero vector gives -1, so angleBetweenDeg reports 180 degrees for it.
    if (lu == 0.0 || lv == 0.0)
        return -1.0;
    return dot(u, v) / (lu * lv);
}

double angleBetweenDeg(TPointF u, TPointF v) {
    return radToDeg(std::acos(std::clamp(cosBetween(u, v), -1.0, 1.0)));
}

TPointF rotatePointAround(TPointF p, TPointF centre, double degrees) {
    const double a = degToRad(degrees);
    const double dx = double(p.x) - centre.x;
    const double dy = double(p.y) - centre.y;
    const double c = std::cos(a);
    const double s = std::sin(a);
    return {float(centre.x + c * dx - s * dy), float(centre.y + s * dx + c * dy)};
}

// flag picks the side: (1,0) gives (0,-1) with flag true and (0,1) without it.
TPointF perpendicularOf(TPointF v, bool flag) {
    return flag ? TPointF{v.y, -v.x} : TPointF{-v.y, v.x};
}

double triangleHeight(double a, double b, double c) {
    if (a == 0.0)
        return 0.0;
    // Heron's formula gives the area, and twice the area over a is the height onto side a; side
    // lengths that form no triangle make the product negative and return 0.
    const double s = (a + b + c) / 2;
    const double prod = s * (s - a) * (s - b) * (s - c);
    if (prod < 0)
        return 0.0;
    return 2 * std::sqrt(prod) / a;
}

int turnDirection(TPointF p1, TPointF p2, TPointF centre) {
    const double e = angleBetweenDeg(p1 - centre, p2 - centre);
    const TPointF plus = rotatePointAround(p1, centre, e);
    const TPointF minus = rotatePointAround(p1, centre, -e);
    // The unsigned angle is tried both ways round; whichever rotation of p1 lands nearer p2 sets
    // the sign, and a tie counts as +1.
    return calcDistance(plus, p2) <= calcDistance(minus, p2) ? 1 : -1;
}

double arcSweepBetween(TPointF centre, TPointF p1, TPointF p2, double sweepHint, bool large) {
    const double e = angleBetweenDeg(p1 - centre, p2 - centre);
    // A hint supplies only the sign; large takes the complement 360 - e.
    if (sweepHint != 0.0) {
        const double mag = large ? 360.0 - e : e;
        return sweepHint > 0 ? mag : -mag;
    }
    const double r2 = calcDistance(centre, p2);
    const TPointF dir = unitVectorOf(centre, p1);
    // Without a hint, p1's direction is turned by +e and then -e at p2's distance from the centre
    // and compared with p2 at two decimals; a large arc goes the other way round, so its sign
    // flips. If neither lands, e is returned as it is.
    auto landsAt = [&](double deg) {
        const TPointF u = rotateUnitVector(dir, deg);
        const TPointF q{float(centre.x + u.x * r2), float(centre.y + u.y * r2)};
        return isSamePoint(q, p2, 0.0f);
    };
    if (landsAt(e))
        return large ? -(360.0 - e) : e;
    if (landsAt(-e))
        return large ? 360.0 - e : -e;
    return e;
}

TPointF bezierPoint(TPointF p0, TPointF p1, TPointF p2, TPointF p3, double t) {
    const double mt = 1.0 - t;
    const double a = mt * mt * mt;
    const double b = 3 * mt * mt * t;
    const double c = 3 * mt * t * t;
    const double d = t * t * t;
    return {float(a * p0.x + b * p1.x + c * p2.x + d * p3.x),
            float(a * p0.y + b * p1.y + c * p2.y + d * p3.y)};
}

bool sameValueF(float a, float b) {
    // The tolerance is 1e-4 times the smaller magnitude but never below 1e-4: 1000 and 1000.09
    // compare equal with a tolerance of 0.1, while 0.5 and 0.5002 do not.
    const double tol = std::max(std::min(std::fabs(double(a)), std::fabs(double(b))) * 1e-4, 1e-4);
    return std::fabs(double(a) - double(b)) <= tol;
}
