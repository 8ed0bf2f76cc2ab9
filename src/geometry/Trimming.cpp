#include "geometry/Trimming.h"

#include "base/BezierArcLength.h"
#include "geometry/Intersections.h"
#include "geometry/PathMeasure.h"
#include "geometry/PathOperations.h"
#include "model/ShapeList.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

bool isFinitePt(TPointF p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// A point counts as lying on an outline within this distance.
constexpr double kOnOutline = 0.1;
// A line piece is kept when longer than this (rounded to 0.01 mm), and so is
// an arc piece when longer than kMinArcPiece.
constexpr double kMinLinePiece = 0.1;
constexpr double kMinArcPiece = 0.4;
// The ends of a Bezier curve count as cut points within this distance.
constexpr float kBezierEndTolerance = 0.1f;

struct TFoot {
    double position = 0.0; // length along the outline
    double distance = 0.0; // from the point to the outline
};

// An outline as straight segments with their running lengths.
class TOutline {
public:
    explicit TOutline(const TPM_Path& shape) : m_ivs(getIntervals(shape)) {
        m_start.reserve(m_ivs.size());
        for (const TInterval& i : m_ivs) {
            m_start.push_back(m_total);
            m_total += std::hypot(double(i.right) - i.left, double(i.bottom) - i.top);
        }
    }
    double total() const { return m_total; }
    bool empty() const { return m_ivs.empty(); }

    // The nearest point of the outline to p (the earlier segment on ties).
    TFoot footOf(TPointF p) const {
        TFoot best{0.0, std::numeric_limits<double>::infinity()};
        for (size_t k = 0; k < m_ivs.size(); ++k) {
            const TInterval& i = m_ivs[k];
            const double dx = double(i.right) - i.left, dy = double(i.bottom) - i.top;
            const double len2 = dx * dx + dy * dy;
            double t = 0.0;
            if (len2 > 0.0)
                t = std::clamp(((p.x - double(i.left)) * dx + (p.y - double(i.top)) * dy) / len2,
                               0.0, 1.0);
            const double fx = i.left + t * dx, fy = i.top + t * dy;
            const double d = std::hypot(p.x - fx, p.y - fy);
            if (d < best.distance)
                best = {m_start[k] + t * std::sqrt(len2), d};
        }
        return best;
    }

private:
    std::vector<TInterval> m_ivs;
    std::vector<double> m_start;
    double m_total = 0.0;
};

// Distance from p to the segment a-b (to the nearer end beyond its ends); a
// zero-length segment never counts.
std::optional<double> segmentDistance(TPointF p, TPointF a, TPointF b) {
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    const double len2 = dx * dx + dy * dy;
    if (len2 == 0.0)
        return std::nullopt;
    const double t =
        std::clamp(((p.x - double(a.x)) * dx + (p.y - double(a.y)) * dy) / len2, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// The intersections of the shape that lie on its outline (an ellipse's
// centre and box corner also take part in intersections; they are no cut
// points).
std::vector<TPointF> cutPointsOf(const TIntersections& intersections, const TPM_Path& shape,
                                 const TOutline& outline) {
    std::vector<TPointF> pts;
    for (const auto& i : intersections) {
        if (!i->involves(&shape) || !isFinitePt(i->FPoint))
            continue;
        if (outline.footOf(i->FPoint).distance <= kOnOutline)
            pts.push_back(i->FPoint);
    }
    return pts;
}

// A new piece of a trimmed shape: its line style, layer and group.
TPM_PathPtr newPiece(const TPM_Path& shape) {
    auto p = std::make_unique<TPM_Path>(shape.FPalletIndex, shape.FColor, shape.FThickness,
                                        shape.FDash, 0);
    p->FLayerID = shape.FLayerID;
    p->FGroupID = shape.FGroupID;
    return p;
}

double degOf(double rad) {
    return rad * 180.0 / kPi;
}

// --- the cut points before and after the click along an outline

struct TCuts {
    TPointF a, b;                  // the cut points; the shape's start and end where there is none
    double posA = 0.0, posB = 0.0; // their lengths along the outline
    double total = 0.0;            // the outline's length
    bool foundA = false, foundB = false;
};

// The nearest cut points before and after the click by length along the
// shape's outline. ZeroLength for an outline without length.
TGeomResult<TCuts> cutsAroundClick(const TIntersections& ix, const TPM_Path& shape, TPointF p) {
    const TOutline outline(shape);
    if (outline.empty() || outline.total() < 0.01)
        return TGeomError::ZeroLength;
    TCuts c;
    c.a = shape.FStartPt;
    c.b = shape.FEndPt;
    c.total = outline.total();
    c.posB = c.total;
    const double sp = outline.footOf(p).position;
    for (TPointF q : cutPointsOf(ix, shape, outline)) {
        const double s = outline.footOf(q).position;
        if (s <= sp) {
            if (!c.foundA || s > c.posA) {
                c.a = q;
                c.posA = s;
                c.foundA = true;
            }
        } else if (!c.foundB || s < c.posB) {
            c.b = q;
            c.posB = s;
            c.foundB = true;
        }
    }
    return c;
}

// --- lines

TGeomResult<TTrimPlan> planLineTrim(const TIntersections& ix, TPM_Path& line, TPointF p) {
    const TPointF S = line.FStartPt, E = line.FEndPt;
    if (!isFinitePt(S) || !isFinitePt(E))
        return TGeomError::NotFinite;
    const double dx = double(E.x) - S.x, dy = double(E.y) - S.y;
    const double len2 = dx * dx + dy * dy;
    if (std::sqrt(len2) < 0.01)
        return TGeomError::ZeroLength;
    const TOutline outline(line);
    const std::vector<TPointF> cuts = cutPointsOf(ix, line, outline);

    TTrimPlan plan;
    plan.shape = &line;
    // Distances are measured on the line: the click and the cut points are
    // taken at their feet on it (the click may lie a little beside it).
    auto foot = [&](TPointF q) {
        const double t =
            std::clamp(((q.x - double(S.x)) * dx + (q.y - double(S.y)) * dy) / len2, 0.0, 1.0);
        return TPointF{float(S.x + t * dx), float(S.y + t * dy)};
    };
    const TPointF click = foot(p);
    const float dp = calcDistance(S, click);
    TPointF A = S, B = E;
    float bestA = calcDistance(click, S), bestB = calcDistance(click, E);
    for (TPointF cut : cuts) {
        const TPointF q = foot(cut);
        const float dq = calcDistance(click, q);
        if (calcDistance(S, q) < dp) {
            if (dq < bestA) {
                A = q;
                bestA = dq;
            }
        } else if (dq < bestB) {
            B = q;
            bestB = dq;
        }
    }
    plan.cutA = A;
    plan.cutB = B;
    TPointF first = A, second = B;
    if (calcDistance(S, second) < calcDistance(S, first))
        std::swap(first, second);
    auto keep = [&](TPointF from, TPointF to) {
        if (round2(calcDistance(from, to)) > kMinLinePiece) {
            TPM_PathPtr piece = newPiece(line);
            piece->drawLinePath(from, to);
            plan.pieces.push_back(std::move(piece));
        }
    };
    keep(S, first);
    keep(second, E);
    return plan;
}

// --- Bezier curves

void splitBezier(const TBezier& b, double t, TBezier& left, TBezier& right) {
    const TPointF p01 = lerp(b.p0, b.p1, t), p12 = lerp(b.p1, b.p2, t), p23 = lerp(b.p2, b.p3, t);
    const TPointF p012 = lerp(p01, p12, t), p123 = lerp(p12, p23, t);
    const TPointF mid = lerp(p012, p123, t);
    left = {b.p0, p01, p012, mid};
    right = {mid, p123, p23, b.p3};
}

TGeomResult<TTrimPlan> planBezierTrim(const TIntersections& ix, TPM_Path& curve, TPointF p) {
    const TBezier bz{curve.FStartPt, curve.FBezierCp1, curve.FBezierCp2, curve.FEndPt};
    for (TPointF q : {bz.p0, bz.p1, bz.p2, bz.p3})
        if (!isFinitePt(q))
            return TGeomError::NotFinite;
    const TGeomResult<TCuts> c = cutsAroundClick(ix, curve, p);
    if (!c)
        return c.error();
    TTrimPlan plan;
    plan.shape = &curve;
    plan.cutA = c->a;
    plan.cutB = c->b;
    const bool aAtStart = isSamePoint(plan.cutA, bz.p0, kBezierEndTolerance);
    const bool bAtEnd = isSamePoint(plan.cutB, bz.p3, kBezierEndTolerance);
    if (aAtStart && bAtEnd)
        return plan; // the whole curve goes
    // The curve split at the parameter of a cut point; keepLeft keeps the
    // part before it, otherwise the part after it.
    auto keepPart = [&](TPointF cut, bool keepLeft) {
        TPointF actual;
        TBezier left, right;
        splitBezier(bz, findNearestBezierT(curve, cut, actual), left, right);
        const TBezier& b = keepLeft ? left : right;
        TPM_PathPtr piece = newPiece(curve);
        piece->drawBezierPath(b.p0, b.p1, b.p2, b.p3);
        plan.pieces.push_back(std::move(piece));
    };
    if (!aAtStart)
        keepPart(plan.cutA, true);
    if (!bAtEnd)
        keepPart(plan.cutB, false);
    return plan;
}

// --- arcs

// The angle of q on the arc's ellipse, degrees (the parameter of the
// ellipse centre + (rx cos a, ry sin a)).
double paramAngleDeg(const TPM_Path& arc, TPointF q) {
    return degOf(std::atan2((double(q.y) - arc.FCenter.y) / arc.FHeight,
                            (double(q.x) - arc.FCenter.x) / arc.FWidth));
}

TPointF arcPointAt(const TPM_Path& arc, double deg) {
    const double a = deg * kPi / 180.0;
    return {float(arc.FCenter.x + arc.FWidth * std::cos(a)),
            float(arc.FCenter.y + arc.FHeight * std::sin(a))};
}

// How far q lies from the arc's start, in degrees in the arc's sense of
// turning (0 .. |sweep|); a point just before the start counts as the start.
double turnFromStart(const TPM_Path& arc, TPointF q) {
    const double sweep = std::fabs(double(arc.FSweepAngle));
    const double sign = arc.FSweepAngle < 0 ? -1.0 : 1.0;
    double off =
        std::fmod(sign * (paramAngleDeg(arc, q) - paramAngleDeg(arc, arc.FStartPt)), 360.0);
    if (off < 0)
        off += 360.0;
    if (off > sweep)
        off = off > sweep + (360.0 - sweep) / 2 ? 0.0 : sweep;
    return off;
}

TGeomResult<TTrimPlan> planArcTrim(const TIntersections& ix, TPM_Path& arc, TPointF p) {
    const TGeomError e = checkArcShape(arc);
    if (e != TGeomError::None)
        return e;
    if (!std::isfinite(arc.FSweepAngle) || !isFinitePt(arc.FEndPt))
        return TGeomError::NotFinite;
    if (std::fabs(arc.FSweepAngle) < 1e-6f)
        return TGeomError::ZeroSweep;
    const TGeomResult<TCuts> c = cutsAroundClick(ix, arc, p);
    if (!c)
        return c.error();
    TTrimPlan plan;
    plan.shape = &arc;
    plan.cutA = c->a;
    plan.cutB = c->b;
    const double sign = arc.FSweepAngle < 0 ? -1.0 : 1.0;
    const double a0 = paramAngleDeg(arc, arc.FStartPt);
    const TPointF radii{arc.FWidth, arc.FHeight};
    if (c->foundA && round2(c->posA) > kMinArcPiece && !isSamePoint(plan.cutA, arc.FStartPt)) {
        const double turn = sign * turnFromStart(arc, plan.cutA);
        TPM_PathPtr piece = newPiece(arc);
        piece->drawArcPath(arc.FCenter, radii, arc.FStartPt, arcPointAt(arc, a0 + turn),
                           float(turn));
        plan.pieces.push_back(std::move(piece));
    }
    if (c->foundB && round2(c->total - c->posB) > kMinArcPiece &&
        !isSamePoint(plan.cutB, arc.FEndPt)) {
        const double turn = sign * turnFromStart(arc, plan.cutB);
        TPM_PathPtr piece = newPiece(arc);
        piece->drawArcPath(arc.FCenter, radii, arcPointAt(arc, a0 + turn), arc.FEndPt,
                           float(double(arc.FSweepAngle) - turn));
        plan.pieces.push_back(std::move(piece));
    }
    return plan;
}

// --- circles

TGeomResult<TTrimPlan> planCircleTrim(const TIntersections& ix, TPM_Path& circle, TPointF p) {
    if (!isFinitePt(circle.FCenter) || !std::isfinite(circle.FWidth) ||
        !std::isfinite(circle.FHeight))
        return TGeomError::NotFinite;
    if (round2(circle.FWidth) != round2(circle.FHeight))
        return TGeomError::NotCircular;
    if (!(circle.FWidth > 0.0f))
        return TGeomError::ZeroRadius;
    const TPointF c = circle.FCenter;
    const double r = circle.FWidth / 2.0;
    // The outline runs the positive way round (clockwise on the screen); the
    // cut points are searched round it, across the seam where it starts.
    auto angleOf = [&](TPointF q) {
        return degOf(std::atan2(double(q.y) - c.y, double(q.x) - c.x));
    };
    auto wrap = [](double a) {
        a = std::fmod(a, 360.0);
        return a < 0 ? a + 360.0 : a;
    };
    std::vector<TPointF> cuts;
    for (const auto& i : ix) {
        if (!i->involves(&circle) || !isFinitePt(i->FPoint))
            continue;
        if (std::fabs(calcDistance(i->FPoint, c) - r) <= kOnOutline)
            cuts.push_back(i->FPoint);
    }
    TTrimPlan plan;
    plan.shape = &circle;
    if (cuts.empty())
        return plan; // no cut point: the whole circle goes
    const double ap = angleOf(p);
    size_t ia = 0, ib = 0;
    double backA = 1e9, forwardB = 1e9;
    for (size_t k = 0; k < cuts.size(); ++k) {
        const double aq = angleOf(cuts[k]);
        const double back = wrap(ap - aq);
        double forward = wrap(aq - ap);
        if (forward == 0.0)
            forward = 360.0;
        if (back < backA) {
            backA = back;
            ia = k;
        }
        if (forward < forwardB) {
            forwardB = forward;
            ib = k;
        }
    }
    plan.cutA = cuts[ia];
    plan.cutB = cuts[ib];
    if (isSamePoint(plan.cutA, plan.cutB))
        return plan; // one cut point only: nothing is left outside the click's stretch
    const double thetaA = angleOf(plan.cutA), thetaB = angleOf(plan.cutB);
    const double sweep = wrap(thetaA - thetaB);
    if (round2(sweep * kPi / 180.0 * r) <= kMinArcPiece)
        return plan;
    TPM_PathPtr piece = newPiece(circle);
    const TPointF st{float(c.x + r * std::cos(thetaB * kPi / 180.0)),
                     float(c.y + r * std::sin(thetaB * kPi / 180.0))};
    const TPointF ep{float(c.x + r * std::cos(thetaA * kPi / 180.0)),
                     float(c.y + r * std::sin(thetaA * kPi / 180.0))};
    piece->drawArcPath(c, {float(r), float(r)}, st, ep, float(sweep));
    plan.pieces.push_back(std::move(piece));
    return plan;
}

} // namespace

TUserMessage trimToolMessage(TGeomError e) {
    if (e == TGeomError::WrongShapeType)
        return {QStringLiteral("TrimmingNotSupported"),
                QStringLiteral("Trimming is only available for line, Bezier curve, arc or circle "
                               "in this version.")};
    if (e == TGeomError::NotCircular)
        return {QStringLiteral("OvalTrimmingNotSupported"),
                QStringLiteral("Only circles can be trimmed, not ovals.")};
    return {};
}

TPM_Path* shapeUnderPoint(const TShapeList& doc, TPointF p, float tolerance) {
    if (!isFinitePt(p) || !(tolerance > 0.0f))
        return nullptr;
    TPM_Path* best = nullptr;
    double bestDist = tolerance;
    for (int k = doc.count() - 1; k >= 0; --k) {
        TPM_Path* s = doc.at(k);
        if (!doc.GetlayerVisible(s->FLayerID))
            continue;
        const TRectF b = s->getBoundary(false);
        const float l = std::min(b.left, b.right), r = std::max(b.left, b.right);
        const float t = std::min(b.top, b.bottom), bt = std::max(b.top, b.bottom);
        if (p.x < l - tolerance || p.x > r + tolerance || p.y < t - tolerance ||
            p.y > bt + tolerance)
            continue;
        for (const TInterval& i : getIntervals(*s)) {
            const std::optional<double> d = segmentDistance(p, intervalStart(i), intervalEnd(i));
            if (d && *d < bestDist) {
                bestDist = *d;
                best = s;
            }
        }
    }
    return best;
}

TGeomResult<TTrimPlan> planTrim(const TIntersections& intersections, TPM_Path& shape, TPointF p) {
    if (!isFinitePt(p))
        return TGeomError::NotFinite;
    if (shape.isLine())
        return planLineTrim(intersections, shape, p);
    if (shape.isBezier())
        return planBezierTrim(intersections, shape, p);
    if (shape.isArc())
        return planArcTrim(intersections, shape, p);
    if (shape.isEllipse())
        return planCircleTrim(intersections, shape, p);
    return TGeomError::WrongShapeType;
}

// ---------------------------------------------------------------------------
// Notches

TGeomResult<TNotchGeometry> notchGeometry(TPointF mouth, TPointF m, float depth, float angleDeg) {
    if (!isFinitePt(mouth) || !isFinitePt(m) || !std::isfinite(depth) || !std::isfinite(angleDeg))
        return TGeomError::NotFinite;
    if (depth < kMinNotchDepth)
        return TGeomError::InvalidDistance;
    if (angleDeg < kMinNotchAngle || angleDeg > kMaxNotchAngle)
        return TGeomError::InvalidAngle;
    TPointF u = unitVectorOf(m, mouth);
    if (u == TPointF{0.0f, 0.0f})
        u = {-1.0f, 0.0f};
    const TPointF u1 = rotateUnitVector(u, angleDeg / 2.0);
    const TPointF u2 = rotateUnitVector(u, -angleDeg / 2.0);
    TNotchGeometry g;
    g.tip = mouth - u * depth;
    g.edge1 = g.tip + u1 * (1.5f * depth);
    g.edge2 = g.tip + u2 * (1.5f * depth);
    if (!isFinitePt(g.tip) || !isFinitePt(g.edge1) || !isFinitePt(g.edge2))
        return TGeomError::NotFinite;
    return g;
}

std::vector<TPM_PathPtr> makeNotchLines(const TShapeList& doc, const TNotchGeometry& g,
                                        TPM_Path* outline, const TLineStyle& style, int layer) {
    const TLineStyle s = outline ? TLineStyle::of(*outline) : style;
    std::vector<TPM_PathPtr> lines;
    for (TPointF edge : {g.edge1, g.edge2}) {
        auto line = std::make_unique<TPM_Path>(s.palletIndex, s.color, s.thickness, s.dash, 0);
        line->FLayerID = layer;
        line->drawLinePath(g.tip, edge);
        if (outline) {
            std::optional<TPointF> nearest;
            float best = 0.0f;
            for (const TIntersection& i : calcIntersections(*line, *outline, &doc, false)) {
                const float d = calcDistance(g.tip, i.FPoint);
                // A crossing at the tip itself would leave no edge.
                if (d < 0.01f || !isFinitePt(i.FPoint))
                    continue;
                if (!nearest || d < best) {
                    nearest = i.FPoint;
                    best = d;
                }
            }
            if (nearest)
                line->drawLinePath(g.tip, *nearest);
        }
        lines.push_back(std::move(line));
    }
    return lines;
}
