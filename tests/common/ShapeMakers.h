#pragma once

// Small builders for the geometry tests: shapes made with the program's own
// outline builders, and a deterministic source of numbers for generated input.

#include "base/Points.h"
#include "model/ShapeRecord.h"

#include <cmath>
#include <cstdint>
#include <memory>

namespace shapes {

inline TPM_PathPtr line(TPointF a, TPointF b, int id = 0) {
    auto s = std::make_unique<TPM_Path>(0, 0xFF000000, 0.3f, TStrokeDash::Solid, id);
    s->drawLinePath(a, b);
    return s;
}

inline TPM_PathPtr bezier(TPointF a, TPointF c1, TPointF c2, TPointF b, int id = 0) {
    auto s = std::make_unique<TPM_Path>(0, 0xFF000000, 0.3f, TStrokeDash::Solid, id);
    s->drawBezierPath(a, c1, c2, b);
    return s;
}

// A circle: an ellipse of equal axes, diameter d.
inline TPM_PathPtr circle(TPointF centre, float d, int id = 0) {
    auto s = std::make_unique<TPM_Path>(0, 0xFF000000, 0.3f, TStrokeDash::Solid, id);
    s->drawEllipsePath(centre, d, d);
    return s;
}

inline TPM_PathPtr ellipse(TPointF centre, float w, float h, int id = 0) {
    auto s = std::make_unique<TPM_Path>(0, 0xFF000000, 0.3f, TStrokeDash::Solid, id);
    s->drawEllipsePath(centre, w, h);
    return s;
}

// A circular arc of radius r from the start angle through the sweep (degrees,
// positive clockwise on the screen).
inline TPM_PathPtr arc(TPointF centre, float r, double startDeg, double sweepDeg, int id = 0) {
    auto s = std::make_unique<TPM_Path>(0, 0xFF000000, 0.3f, TStrokeDash::Solid, id);
    const double a0 = degToRad(startDeg), a1 = degToRad(startDeg + sweepDeg);
    const TPointF st{float(centre.x + r * std::cos(a0)), float(centre.y + r * std::sin(a0))};
    const TPointF ep{float(centre.x + r * std::cos(a1)), float(centre.y + r * std::sin(a1))};
    s->drawArcPath(centre, {r, r}, st, ep, float(sweepDeg));
    return s;
}

// A free-form outline from path text.
inline TPM_PathPtr outline(const char* text, int id = 0) {
    auto s = std::make_unique<TPM_Path>(0, 0xFF000000, 0.3f, TStrokeDash::Solid, id);
    s->FData.parse(std::string_view(text));
    return s;
}

// splitmix64: the same numbers on every platform and compiler.
class TRandom {
public:
    explicit TRandom(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (m_state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // Uniform in [lo, hi).
    double uniform(double lo, double hi) {
        return lo + (hi - lo) * double(next() >> 11) * 0x1.0p-53;
    }
    int below(int n) { return int(next() % std::uint64_t(n)); }
    TPointF point(double lo, double hi) { return {float(uniform(lo, hi)), float(uniform(lo, hi))}; }

private:
    std::uint64_t m_state;
};

} // namespace shapes
