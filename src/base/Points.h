#pragma once

// Basic value types and the small geometric functions shared by all geometry
// and editing code. Units are millimetres, the y axis points down and angles
// are degrees unless a name says radians; positive angles turn clockwise on
// the screen.

#include <cmath>
#include <limits>

class QPointF;

struct TPointF {
    float x = 0.0f;
    float y = 0.0f;

    constexpr TPointF() = default;
    constexpr TPointF(float ax, float ay) : x(ax), y(ay) {}

    friend constexpr bool operator==(TPointF a, TPointF b) { return a.x == b.x && a.y == b.y; }
    friend constexpr TPointF operator+(TPointF a, TPointF b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr TPointF operator-(TPointF a, TPointF b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr TPointF operator-(TPointF a) { return {-a.x, -a.y}; }
    friend constexpr TPointF operator*(TPointF a, float k) { return {a.x * k, a.y * k}; }
    friend constexpr TPointF operator*(float k, TPointF a) { return {a.x * k, a.y * k}; }
    friend constexpr TPointF operator/(TPointF a, float k) { return {a.x / k, a.y / k}; }
    TPointF& operator+=(TPointF b) {
        x += b.x;
        y += b.y;
        return *this;
    }
    TPointF& operator-=(TPointF b) {
        x -= b.x;
        y -= b.y;
        return *this;
    }

    double length() const { return std::hypot(double(x), double(y)); }
    QPointF toQPointF() const;
    static TPointF fromQPointF(const QPointF& p);
};

// Axis-aligned rectangle given by its edges (top < bottom on the screen).
struct TRectF {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    constexpr TRectF() = default;
    constexpr TRectF(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}
    constexpr TRectF(TPointF topLeft, TPointF bottomRight)
        : left(topLeft.x), top(topLeft.y), right(bottomRight.x), bottom(bottomRight.y) {}

    friend constexpr bool operator==(const TRectF&, const TRectF&) = default;
    constexpr float width() const { return right - left; }
    constexpr float height() const { return bottom - top; }
    constexpr TPointF topLeft() const { return {left, top}; }
    constexpr TPointF bottomRight() const { return {right, bottom}; }
    constexpr TPointF centerPoint() const { return {(left + right) / 2, (top + bottom) / 2}; }
    // Grow to include p.
    void include(TPointF p);
    // Grow to include r.
    void unite(const TRectF& r);
    bool contains(TPointF p) const {
        return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
    }
    bool intersects(const TRectF& r) const {
        return left <= r.right && r.left <= right && top <= r.bottom && r.top <= bottom;
    }
};

constexpr double kPi = 3.14159265358979323846;

inline double degToRad(double d) {
    return d * kPi / 180.0;
}
inline double radToDeg(double r) {
    return r * 180.0 / kPi;
}

// Euclidean distance, rounded to single precision.
float calcDistance(TPointF p, TPointF q);
// v rounded to 0.01, halves away from zero.
double round2(double v);
// v rounded to 0.0001, halves away from zero.
double round4(double v);
// Both coordinates rounded to 0.0001, halves away from zero.
TPointF roundPoint4(TPointF p);
// The program's same-point test: with tolerance 0 both coordinates agree after
// rounding to 0.01 mm; otherwise the distance is below the tolerance.
bool isSamePoint(TPointF p, TPointF q, float tolerance = 0.0f);
// (to - from) divided by its length; (0, 0) when the points coincide.
TPointF unitVectorOf(TPointF from, TPointF to);
// Angle of v in radians in [0, 2 pi); 0 for the zero vector.
double vectorAngleRad(TPointF v);
// The unit vector at the angle of v plus the given degrees.
TPointF rotateUnitVector(TPointF v, double degrees);
// Cosine of the angle between u and v; -1 when either is the zero vector.
double cosBetween(TPointF u, TPointF v);
// Angle between u and v in degrees, 0..180.
double angleBetweenDeg(TPointF u, TPointF v);
// p turned about centre; positive degrees turn clockwise on the screen.
TPointF rotatePointAround(TPointF p, TPointF centre, double degrees);
// (y, -x) when flag is set, (-y, x) otherwise.
TPointF perpendicularOf(TPointF v, bool flag);
// Height over side a of the triangle with sides a, b, c; 0 when degenerate.
double triangleHeight(double a, double b, double c);
// +1 when turning p1 about centre in the positive direction by the angle
// between them lands at least as near p2 as the negative direction, else -1.
int turnDirection(TPointF p1, TPointF p2, TPointF centre);
// Signed angle in degrees that carries p1 to p2 about centre.
double arcSweepBetween(TPointF centre, TPointF p1, TPointF p2, double sweepHint, bool large);
// Dot product and length helpers in double precision.
inline double dot(TPointF a, TPointF b) {
    return double(a.x) * b.x + double(a.y) * b.y;
}
inline double cross(TPointF a, TPointF b) {
    return double(a.x) * b.y - double(a.y) * b.x;
}
// Linear interpolation a + (b - a) t.
inline TPointF lerp(TPointF a, TPointF b, double t) {
    return {float(a.x + (double(b.x) - a.x) * t), float(a.y + (double(b.y) - a.y) * t)};
}
// Point of the cubic Bezier p0, p1, p2, p3 at t, computed in double precision.
TPointF bezierPoint(TPointF p0, TPointF p1, TPointF p2, TPointF p3, double t);

// Equality within single-precision tolerance: the difference is at most
// 1e-4 times the smaller magnitude, and at least 1e-4 is allowed.
bool sameValueF(float a, float b);
// Both coordinates equal within single-precision tolerance.
inline bool samePointF(TPointF a, TPointF b) {
    return sameValueF(a.x, b.x) && sameValueF(a.y, b.y);
}
