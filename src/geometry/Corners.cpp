#include "geometry/Corners.h"

#include "geometry/Intersections.h"
#include "geometry/PathOperations.h"
#include "model/Duplicates.h"
#include "model/ShapeList.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace {

bool isFinitePt(TPointF p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// Shorter than this, a line has no direction; the pairwise computation
// ignores such segments too.
constexpr float kMinLineLength = 0.01f;

bool isDegenerateLine(const TPM_Path& line) {
    return calcDistance(line.FStartPt, line.FEndPt) < kMinLineLength;
}

bool sameOrOppositeDirection(TPointF u, TPointF v) {
    return samePointF(u, v) || samePointF(u, -v);
}

// Double-precision vector helpers for the bevel construction.
struct TVec {
    double x = 0.0, y = 0.0;
};

TVec vec(TPointF from, TPointF to) {
    return {double(to.x) - from.x, double(to.y) - from.y};
}

double dotV(TVec a, TVec b) {
    return a.x * b.x + a.y * b.y;
}

double lengthV(TVec a) {
    return std::hypot(a.x, a.y);
}

TVec unitV(TVec a) {
    const double l = lengthV(a);
    return l > 0.0 ? TVec{a.x / l, a.y / l} : TVec{};
}

TPointF offsetPt(TPointF p, TVec d, double k) {
    return {float(p.x + d.x * k), float(p.y + d.y * k)};
}

// One side of the corner: a line's ends after joining its continuations.
struct TSide {
    TPointF start, end;
};

// Joins the lines of line's layer that continue it end to end in the same or
// the opposite direction, repeatedly. A continuation must reach beyond the
// end it touches (a line folding back over this one is not joined). Lines in
// `taken` are passed over and the joined ones are added to it.
TSide joinContinuations(const TShapeList& doc, const TPM_Path& line, const TPM_Path& other,
                        std::vector<TPM_Path*>& taken) {
    TSide side{line.FStartPt, line.FEndPt};
    if (!doc.GetlayerVisible(line.FLayerID))
        return side;
    bool joined = true;
    while (joined) {
        joined = false;
        const TPointF u = unitVectorOf(side.start, side.end);
        for (const TPM_PathPtr& q : doc) {
            TPM_Path* n = q.get();
            if (n == &line || n == &other || !n->isLine() || n->FIsDimensionLine ||
                n->FLayerID != line.FLayerID ||
                std::find(taken.begin(), taken.end(), n) != taken.end())
                continue;
            if (!isFinitePt(n->FStartPt) || !isFinitePt(n->FEndPt) || isDegenerateLine(*n))
                continue;
            if (!sameOrOppositeDirection(u, unitVectorOf(n->FStartPt, n->FEndPt)))
                continue;
            const TPointF ends[2] = {n->FStartPt, n->FEndPt};
            for (int k = 0; k < 2 && !joined; ++k) {
                const TPointF touch = ends[k], far = ends[1 - k];
                if (isSamePoint(touch, side.end) &&
                    dot(far - side.end, side.end - side.start) > 0) {
                    side.end = far;
                    joined = true;
                } else if (isSamePoint(touch, side.start) &&
                           dot(far - side.start, side.start - side.end) > 0) {
                    side.start = far;
                    joined = true;
                }
            }
            if (joined) {
                taken.push_back(n);
                break;
            }
        }
    }
    return side;
}

// A working copy of a line with other ends, for measuring without touching
// the document.
TPM_PathPtr lineCopy(const TPM_Path& line, TSide side) {
    TPM_PathPtr c = line.createCopy();
    c->drawLinePath(side.start, side.end);
    return c;
}

// Where a line of the corner goes: the end on the corner side (the one that
// lies farther from the tangent point than from the crossing) moves to the
// tangent point; a line that does not reach beyond the tangent point is
// removed.
TBevelLineChange shortenLine(TPM_Path* line, TPointF start, TPointF end, TPointF corner,
                             TPointF tangent) {
    TBevelLineChange c;
    c.line = line;
    c.start = start;
    c.end = end;
    const TVec toT = vec(corner, tangent);
    const double b = lengthV(toT);
    const TVec dir = unitV(toT);
    auto qualifies = [&](TPointF p) { return calcDistance(p, tangent) > calcDistance(p, corner); };
    auto along = [&](TPointF p) { return dotV(vec(corner, p), dir); };
    const bool moveStart = qualifies(start), moveEnd = qualifies(end);
    if (!moveStart && !moveEnd)
        return c;
    // Both can only qualify when the whole line lies off the arc's side; the
    // end nearer the corner side is the one to move.
    const bool startMoves = moveStart && (!moveEnd || along(start) < along(end));
    const TPointF far = startMoves ? end : start;
    if (round2(along(far)) <= round2(b) || isSamePoint(far, tangent)) {
        c.removed = true;
        return c;
    }
    if (startMoves)
        c.start = tangent;
    else
        c.end = tangent;
    return c;
}

TGeomError checkCornerLine(const TPM_Path* line) {
    if (line == nullptr || !line->isLine())
        return TGeomError::WrongShapeType;
    if (line->FGroupID != 0)
        return TGeomError::GroupedShape;
    if (!isFinitePt(line->FStartPt) || !isFinitePt(line->FEndPt))
        return TGeomError::NotFinite;
    if (isDegenerateLine(*line))
        return TGeomError::ZeroLength;
    return TGeomError::None;
}

} // namespace

TUserMessage bevelToolMessage(TGeomError e) {
    if (e == TGeomError::NotConnected)
        return {QStringLiteral("CantMentori"),
                QStringLiteral("Can not perform corner beveling since two lines are not "
                               "connected or crossed.")};
    return {};
}

// ---------------------------------------------------------------------------
// Extend or trim

TGeomResult<TLineMeeting> planExtendOrTrimLines(TPM_Path& line1, TPM_Path& line2) {
    if (!line1.isLine() || !line2.isLine())
        return TGeomError::WrongShapeType;
    for (const TPM_Path* l : {&line1, &line2}) {
        if (!isFinitePt(l->FStartPt) || !isFinitePt(l->FEndPt))
            return TGeomError::NotFinite;
        if (isDegenerateLine(*l))
            return TGeomError::ZeroLength;
    }
    // As infinite lines two lines meet in one point unless they are parallel.
    const std::vector<TIntersection> pts = calcIntersections(line1, line2, nullptr, true);
    if (pts.size() != 1)
        return TGeomError::Parallel;
    const TPointF p = pts.front().FPoint;
    if (!isFinitePt(p))
        return TGeomError::Parallel;
    auto isEnd = [&](const TPM_Path& l) {
        return isSamePoint(p, l.FStartPt) || isSamePoint(p, l.FEndPt);
    };
    if (isEnd(line1) && isEnd(line2))
        return TGeomError::AlreadyMeet;
    TLineMeeting m;
    m.point = p;
    auto moveNearer = [&](const TPM_Path& l, TPointF& st, TPointF& ep) {
        st = l.FStartPt;
        ep = l.FEndPt;
        if (calcDistance(st, p) < calcDistance(ep, p))
            st = p;
        else
            ep = p;
    };
    moveNearer(line1, m.start1, m.end1);
    moveNearer(line2, m.start2, m.end2);
    return m;
}

TGeomResult<TPointF> extendOrTrimLines(TPM_Path& line1, TPM_Path& line2) {
    TGeomResult<TLineMeeting> m = planExtendOrTrimLines(line1, line2);
    if (!m)
        return m.error();
    line1.drawLinePath(m->start1, m->end1);
    line2.drawLinePath(m->start2, m->end2);
    return m->point;
}

// ---------------------------------------------------------------------------
// Beveling

TPointF bevelReferencePoint(const TPM_Path& line) {
    if (line.FIsManuallyClicked && isFinitePt(line.FClickedPoint))
        return line.FClickedPoint;
    return lerp(line.FStartPt, line.FEndPt, 0.5);
}

TGeomResult<TBevelPlan> planBevelCorner(const TShapeList& doc, TPM_Path& line1, TPM_Path& line2,
                                        TPointF ref1, TPointF ref2, float radius) {
    if (&line1 == &line2)
        return TGeomError::NotEnoughShapes;
    for (const TPM_Path* l : {&line1, &line2}) {
        const TGeomError e = checkCornerLine(l);
        if (e != TGeomError::None)
            return e;
    }
    if (!std::isfinite(radius) || !isFinitePt(ref1) || !isFinitePt(ref2))
        return TGeomError::NotFinite;
    if (!(radius > 0.0f))
        return TGeomError::ZeroRadius;

    TBevelPlan plan;
    plan.radius = radius;
    plan.arcStyle = TLineStyle::of(line1);

    // Each side of the corner as one line: the lines that continue it end to
    // end are joined in, so the arc cuts the whole side and not one piece.
    const TSide side1 = joinContinuations(doc, line1, line2, plan.joined);
    const TSide side2 = joinContinuations(doc, line2, line1, plan.joined);
    TPM_PathPtr w1 = lineCopy(line1, side1);
    TPM_PathPtr w2 = lineCopy(line2, side2);

    // Lines that do not meet are extended or trimmed until they do.
    if (calcIntersections(*w1, *w2, nullptr, false).empty()) {
        if (!extendOrTrimLines(*w1, *w2))
            return TGeomError::NotConnected;
    }
    // The corner X is the crossing of the two lines. calcCrossPointWith
    // decides whether there is one; the point itself is computed from the end
    // points in double precision, which the lines' single-precision slope and
    // intercept would blur for steep lines.
    const std::optional<TPointF> cross = calcCrossPointWith(*w1, *w2);
    if (!cross || !isFinitePt(*cross))
        return TGeomError::NotConnected;
    const TVec dir1 = vec(w1->FStartPt, w1->FEndPt), dir2 = vec(w2->FStartPt, w2->FEndPt);
    const double denom = dir1.x * dir2.y - dir1.y * dir2.x;
    if (denom == 0.0)
        return TGeomError::NotConnected;
    const TVec s12 = vec(w1->FStartPt, w2->FStartPt);
    const TPointF X = offsetPt(w1->FStartPt, dir1, (s12.x * dir2.y - s12.y * dir2.x) / denom);
    if (!isFinitePt(X))
        return TGeomError::NotConnected;
    plan.corner = X;

    // The inside of the corner is judged from a reference point on each side:
    // the quarter point from the corner when the line ends there, otherwise
    // the caller's ref1 / ref2.
    auto reference = [&](const TPM_Path& w, TPointF ref) {
        if (isSamePoint(X, w.FStartPt))
            return lerp(w.FStartPt, w.FEndPt, 0.25);
        if (isSamePoint(X, w.FEndPt))
            return lerp(w.FEndPt, w.FStartPt, 0.25);
        return ref;
    };
    const TPointF r1 = reference(*w1, ref1);
    const TPointF r2 = reference(*w2, ref2);

    // The centre is one of the four points at distance R from both lines.
    // Each line's normal is taken with its direction pointing to +x (to +y
    // when vertical), so the order of the candidates does not depend on the
    // lines' directions.
    auto orientedDir = [](const TPM_Path& w) {
        TVec d = unitV(vec(w.FStartPt, w.FEndPt));
        if (d.x < 0.0 || (d.x == 0.0 && d.y < 0.0))
            d = {-d.x, -d.y};
        return d;
    };
    const TVec d1 = orientedDir(*w1), d2 = orientedDir(*w2);
    const TVec n1{-d1.y, d1.x}, n2{-d2.y, d2.x};
    const double det = n1.x * n2.y - n1.y * n2.x;
    if (std::fabs(det) < 1e-9)
        return TGeomError::NotConnected;
    const double R = radius;
    TVec candidates[4];
    {
        int k = 0;
        for (double s1 : {1.0, -1.0}) {
            for (double s2 : {1.0, -1.0}) {
                candidates[k++] = {(s1 * R * n2.y - s2 * R * n1.y) / det,
                                   (s2 * R * n1.x - s1 * R * n2.x) / det};
            }
        }
    }
    // The centre inside the corner: the candidate whose direction from X lies
    // nearest to the bisector of the directions towards the reference points.
    const TVec u1 = unitV(vec(X, r1)), u2 = unitV(vec(X, r2));
    const TVec bisector = unitV({u1.x + u2.x, u1.y + u2.y});
    int best = 0;
    double bestScore = -2.0;
    for (int k = 0; k < 4; ++k) {
        const double score = dotV(unitV(candidates[k]), bisector);
        if (score > bestScore) {
            bestScore = score;
            best = k;
        }
    }
    const TVec v = candidates[best];
    plan.centre = offsetPt(X, v, 1.0);

    // The tangent points lie at b = sqrt(|XC|^2 - R^2) from the corner, on
    // the centre's side along each line.
    const double a = lengthV(v);
    const double b = std::sqrt(std::max(0.0, a * a - R * R));
    auto tangentOn = [&](TVec d) {
        const double side = dotV(d, v) >= 0.0 ? 1.0 : -1.0;
        return offsetPt(X, d, side * b);
    };
    plan.tangent1 = tangentOn(d1);
    plan.tangent2 = tangentOn(d2);
    if (!isFinitePt(plan.centre) || !isFinitePt(plan.tangent1) || !isFinitePt(plan.tangent2))
        return TGeomError::NotFinite;

    // The arc runs from the first tangent point to the second the short way.
    const TVec c1 = vec(plan.centre, plan.tangent1), c2 = vec(plan.centre, plan.tangent2);
    plan.sweep = float(radToDeg(std::atan2(c1.x * c2.y - c1.y * c2.x, dotV(c1, c2))));

    // The lines end at the tangent points instead of at the corner.
    plan.line1 = shortenLine(&line1, w1->FStartPt, w1->FEndPt, X, plan.tangent1);
    plan.line2 = shortenLine(&line2, w2->FStartPt, w2->FEndPt, X, plan.tangent2);
    return plan;
}

TPM_PathPtr makeBevelArc(const TBevelPlan& plan, int id) {
    auto arc = std::make_unique<TPM_Path>(plan.arcStyle.palletIndex, plan.arcStyle.color,
                                          plan.arcStyle.thickness, plan.arcStyle.dash, id);
    arc->drawArcPath(plan.centre, {plan.radius, plan.radius}, plan.tangent1, plan.tangent2,
                     plan.sweep);
    return arc;
}

std::vector<std::pair<size_t, size_t>> bevelCornerPairs(const std::vector<TPM_Path*>& lines) {
    std::vector<std::pair<size_t, size_t>> pairs;
    if (lines.size() == 2) {
        pairs.emplace_back(0, 1);
    } else {
        for (size_t i = 0; i < lines.size(); ++i) {
            for (size_t j = i + 1; j < lines.size(); ++j) {
                TPM_Path& a = *lines[i];
                TPM_Path& b = *lines[j];
                if (isIdentical(a, b))
                    continue;
                const bool touch =
                    isSamePoint(a.FStartPt, b.FStartPt) || isSamePoint(a.FStartPt, b.FEndPt) ||
                    isSamePoint(a.FEndPt, b.FStartPt) || isSamePoint(a.FEndPt, b.FEndPt);
                if (!touch)
                    continue;
                if (sameOrOppositeDirection(unitVectorOf(a.FStartPt, a.FEndPt),
                                            unitVectorOf(b.FStartPt, b.FEndPt)))
                    continue;
                pairs.emplace_back(i, j);
            }
        }
    }
    return pairs;
}
