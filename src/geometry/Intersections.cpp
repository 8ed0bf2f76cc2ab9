/*
 * Finds the points where two shapes' outlines meet and keeps the document's list of them.
 * calcIntersections tests the two shapes' LineTo pieces pairwise and adds rules for ellipse start
 * and end fields. circleTestIntersections handles a line, bezier or arc against a circle, and
 * updatePairIntersections combines the two. TIntersections owns the points in m_items, with
 * m_byPair as a per-pair lookup that rejects exact duplicates. Its spatial index m_index keeps
 * widened boxes and document positions and narrows which shapes are paired. updateOne only adds
 * points; removeIntersectionsOf drops a shape's old points and remembers its position for
 * orderHint.
 */
#include "geometry/Intersections.h"

#include "geometry/PathMeasure.h"
#include "model/ShapeList.h"

#include <algorithm>
#include <cmath>

namespace {

// How far beyond its bounding box a shape is entered into the spatial index.
// Every rule that pairs two shapes needs their boxes within 0.01 (the box
// test), an end point within 0.1 of the other's outline (circle test) or two
// ellipse end points within 0.1 of each other; 0.1 on each side covers all.
constexpr float kIndexMargin = 0.1f;

// Segments of 32 consecutive outline pieces share one box, so that a segment
// far from a whole run is rejected at once.
constexpr size_t kBlock = 32;

// Orders the edges so that left <= right and top <= bottom, whatever order getBoundary returns.
TRectF normalised(const TRectF& r) {
    return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
            std::max(r.top, r.bottom)};
}

// Where the index keeps a shape: its bounding box (with an ellipse's start
// and end fields, which the ellipse rules compare), widened by the margin.
TRectF indexBox(TPM_Path& s) {
    TRectF b = normalised(s.getBoundary(false));
    if (s.isEllipse()) {
        b.include(s.FStartPt);
        b.include(s.FEndPt);
    }
    return {b.left - kIndexMargin, b.top - kIndexMargin, b.right + kIndexMargin,
            b.bottom + kIndexMargin};
}

// Exact comparison with tolerance 0, used to tell a meeting of end points from a crossing.
bool isEndOf(const TPM_Path& s, TPointF pt) {
    return isSamePoint(pt, s.FStartPt, 0.0f) || isSamePoint(pt, s.FEndPt, 0.0f);
}

bool isLineBezierOrArc(const TPM_Path& s) {
    return s.isLine() || s.isBezier() || s.isArc();
}

// One outline piece with its coordinate ranges widened by 0.05, the slack a
// candidate point is allowed beyond a segment.
struct TSeg {
    TPointF a, b;
    float x0, y0, x1, y1;
};

// Example: a=(0,0) and b=(10,0) give x from -0.05 to 10.05 and y from -0.05 to 0.05.
TSeg makeSeg(TPointF a, TPointF b) {
    constexpr float w = 0.05f;
    return {a,
            b,
            std::min(a.x, b.x) - w,
            std::min(a.y, b.y) - w,
            std::max(a.x, b.x) + w,
            std::max(a.y, b.y) + w};
}

bool inRanges(const TSeg& s, TPointF p) {
    return p.x >= s.x0 && p.x <= s.x1 && p.y >= s.y0 && p.y <= s.y1;
}

// Necessary for a candidate to lie in the ranges of both segments; the
// additional slack keeps the test on the safe side of rounding.
bool rangesMeet(float ax0, float ay0, float ax1, float ay1, float bx0, float by0, float bx1,
                float by1) {
    // Ranges that miss each other by up to 0.01 still count as meeting.
    constexpr float slack = 0.01f;
    return ax0 <= bx1 + slack && bx0 <= ax1 + slack && ay0 <= by1 + slack && by0 <= ay1 + slack;
}

// Segment lies wholly beyond the box by more than 0.01 on one side.
bool outsideBox(TPointF a, TPointF b, const TRectF& box) {
    // Example: with box.left=5 and the segment's largest x at 4.98, the gap of 0.02 exceeds 0.01,
    // so the segment lies outside.
    return box.left - std::max(a.x, b.x) > 0.01f || std::min(a.x, b.x) - box.right > 0.01f ||
           box.top - std::max(a.y, b.y) > 0.01f || std::min(a.y, b.y) - box.bottom > 0.01f;
}

bool within(TPointF p, TPointF centre, float radius) {
    // Strict: a point exactly at the radius is not within.
    return calcDistance(p, centre) < radius;
}

// Close entries carry no position to compare and are skipped; the tolerance is 0.1.
bool nearAnyPathPoint(TPointF p, const TPM_Path& s) {
    for (const TPathPoint& q : s.FData.points)
        if (q.kind != TPathKind::Close && isSamePoint(p, q.pt, 0.1f))
            return true;
    return false;
}

} // namespace

// Copies the point, both shape pointers and the crossing flag. The ids stay as the constructor
// sets them; snapshot fills them in afterwards.
TIntersection TIntersection::createCopy() const {
    TIntersection c(FPoint, FPath1, FPath2);
    c.FIsCrossing = FIsCrossing;
    return c;
}

// ---------------------------------------------------------------------------
// Primitives

bool lineLineIntersection(TPointF p1, TPointF p2, TPointF p3, TPointF p4, TPointF& pt) {
    // All coordinates are rounded to four decimals before the slopes and intercepts are taken.
    const double x1 = round4(p1.x), y1 = round4(p1.y), x2 = round4(p2.x), y2 = round4(p2.y);
    const double x3 = round4(p3.x), y3 = round4(p3.y), x4 = round4(p4.x), y4 = round4(p4.y);
    // A piece whose x extent is within 0.001 counts as vertical, and one whose y extent is within
    // 0.001 as horizontal. A vertical piece gets slope 0 as a placeholder, and only its x is used.
    const bool pVert = std::fabs(x2 - x1) <= 0.001;
    const bool pHorz = std::fabs(y2 - y1) <= 0.001;
    const bool qVert = std::fabs(x4 - x3) <= 0.001;
    const bool qHorz = std::fabs(y4 - y3) <= 0.001;
    const double sP = pVert ? 0.0 : (y2 - y1) / (x2 - x1);
    const double sQ = qVert ? 0.0 : (y4 - y3) / (x4 - x3);
    const double cP = y1 - x1 * sP;
    const double cQ = y3 - x3 * sQ;
    // This parallel test applies only when both slopes exceed 0.001 in size. Nearly level pairs go
    // to the horizontal branches or to the relative test further down.
    if (!pVert && !qVert && std::fabs(sP - sQ) <= 0.001 && std::fabs(sP) > 0.001 &&
        std::fabs(sQ) > 0.001)
        return false; // parallel
    double x, y;
    if (pHorz) {
        if (qHorz)
            return false;
        // A horizontal P has the mean of its end heights as y. Two horizontal pieces give no
        // point.
        y = (y1 + y2) / 2;
        if (qVert) {
            x = (x3 + x4) / 2;
        } else {
            // Q's line taken at P's height; P's intercept would stand for
            // that height only when P is exactly level.
            if (sQ == 0.0)
                return false;
            // Example: Q from (0,0) to (2,2) has sQ=1 and cQ=0, so a horizontal P at y=1 gives
            // x=1.
            x = (y - cQ) / sQ;
        }
    } else if (qHorz) {
        y = (y3 + y4) / 2;
        if (pVert) {
            x = (x1 + x2) / 2;
        } else {
            if (sP == 0.0)
                return false;
            x = (y - cP) / sP;
        }
    } else if (!pVert) {
        if (qVert) {
            // A vertical Q fixes x at its first point's x; y comes from P's line.
            x = x3;
        } else {
            // Nearly level lines escape the parallel test above; slopes equal
            // but for rounding still never meet.
            if (std::fabs(sP - sQ) <= 1e-12 * std::max({1.0, std::fabs(sP), std::fabs(sQ)}))
                return false;
            x = (cQ - cP) / (sP - sQ);
        }
        y = cP + x * sP;
    } else {
        // P is vertical. If Q is vertical too, sQ is 0 and the point is (x1, y3);
        // calcIntersections rejects two vertical pieces itself under force and otherwise relies on
        // its range test.
        x = x1;
        y = cQ + x1 * sQ;
    }
    // Results beyond 3e38 are refused so the narrowing to float stays finite.
    if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 3e38 || std::fabs(y) > 3e38)
        return false;
    pt = {float(x), float(y)};
    return true;
}

// Solves |start + t·(end − start) − centre|² = radius² for t within [−eps, 1+eps]. Points are
// appended to points, and the count appended is returned. Example: start (−2,0), end (2,0), centre
// (0,0) and radius 1 give a=16, b=−16, c=3 and disc=64, so t=0.25 and t=0.75 yield (−1,0) and
// (1,0).
int segmentCircleIntersection(TPointF start, TPointF end, TPointF centre, double eps,
                              std::vector<TPointF>& points, double radius) {
    const double dx = double(end.x) - start.x;
    const double dy = double(end.y) - start.y;
    const double fx = double(start.x) - centre.x;
    const double fy = double(start.y) - centre.y;
    const double r2 = radius * radius;
    const double a = dx * dx + dy * dy;
    // A segment of no length contributes its start only when that point lies on the circle to
    // within 1e-9 of r².
    if ((std::fabs(dx) < eps && std::fabs(dy) < eps) || a == 0.0) {
        if (std::fabs(fx * fx + fy * fy - r2) <= 1e-9) {
            points.push_back(start);
            return 1;
        }
        return 0;
    }
    const double b = 2 * (dx * fx + dy * fy);
    const double c = fx * fx + fy * fy - r2;
    const double disc = b * b - 4 * a * c;
    if (!std::isfinite(disc) || disc < -eps)
        return 0;
    double ts[2];
    int nt = 0;
    // A discriminant within eps of zero is treated as a tangent with one root.
    if (std::fabs(disc) <= eps) {
        ts[nt++] = -b / (2 * a);
    } else {
        const double root = std::sqrt(disc);
        ts[nt++] = (-b - root) / (2 * a);
        ts[nt++] = (-b + root) / (2 * a);
    }
    int added = 0;
    bool haveFirst = false;
    TPointF first;
    for (int i = 0; i < nt; ++i) {
        const double t = ts[i];
        if (t < -eps || t > 1 + eps)
            continue;
        const TPointF p{float(start.x + t * dx), float(start.y + t * dy)};
        // A second root landing within 1e-5 of the first point is dropped.
        if (haveFirst && std::fabs(double(p.x) - first.x) <= 1e-5 &&
            std::fabs(double(p.y) - first.y) <= 1e-5)
            continue;
        if (!haveFirst) {
            haveFirst = true;
            first = p;
        }
        points.push_back(p);
        ++added;
    }
    return added;
}

bool doesItIntersectWith(TPM_Path& a, TPM_Path& b) {
    const TRectF ra = a.getBoundary(false);
    const TRectF rb = b.getBoundary(false);
    // The boxes are apart only when separated by more than 0.01 on some side, so touching boxes
    // count as intersecting.
    const bool apart = double(ra.left) - rb.right > 0.01 || double(rb.left) - ra.right > 0.01 ||
                       double(ra.top) - rb.bottom > 0.01 || double(rb.top) - ra.bottom > 0.01;
    return !apart;
}

// Works from the lines' stored slope FLine_param_a and intercept FLine_param_b. A vertical line's
// x is taken from its start point.
std::optional<TPointF> calcCrossPointWith(const TPM_Path& line1, const TPM_Path& line2) {
    const bool h1 = line1.FIsHorizontalLine, v1 = line1.FIsVerticalLine;
    const bool h2 = line2.FIsHorizontalLine, v2 = line2.FIsVerticalLine;
    if ((h1 && h2) || (v1 && v2))
        return std::nullopt;
    const double a1 = line1.FLine_param_a, b1 = line1.FLine_param_b;
    const double a2 = line2.FLine_param_a, b2 = line2.FLine_param_b;
    // Slopes that round to the same value at two decimals give no crossing.
    if (round2(a2 - a1) == 0.0)
        return std::nullopt;
    double x, y;
    if (h2) {
        y = b2;
        if (v1) {
            x = line1.FStartPt.x;
        } else {
            if (a1 == 0.0)
                return std::nullopt;
            x = (b2 - b1) / a1;
        }
    } else if (v2) {
        x = line2.FStartPt.x;
        y = a1 * x + b1;
    } else if (h1) {
        y = b1;
        if (a2 == 0.0)
            return std::nullopt;
        x = (b1 - b2) / a2;
    } else if (v1) {
        x = line1.FStartPt.x;
        y = a2 * x + b2;
    } else {
        x = (b2 - b1) / (a1 - a2);
        y = a1 * x + b1;
    }
    if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 3e38 || std::fabs(y) > 3e38)
        return std::nullopt;
    return TPointF{float(x), float(y)};
}

bool neverIntersects(const TPM_Path& shape) {
    // Shapes of type Other, Text or Hole take part in no intersection.
    return shape.FShapeType == ShapeType::Other || shape.FShapeType == ShapeType::Text ||
           shape.FShapeType == ShapeType::Hole;
}

bool isCircular(const TPM_Path& shape) {
    // Only an ellipse or arc whose width and height agree to within 0.01 counts as circular.
    return (shape.isEllipse() || shape.isArc()) &&
           std::fabs(double(shape.FWidth) - shape.FHeight) <= 0.01;
}

// ---------------------------------------------------------------------------
// The pairwise computation

std::vector<TIntersection> calcIntersections(TPM_Path& path1, TPM_Path& path2,
                                             const TShapeList* shapeList, bool force) {
    std::vector<TIntersection> result;
    if (neverIntersects(path1) || neverIntersects(path2))
        return result;
    // When a list is given, shapes on different layers do not meet if either layer is independent.
    // With a null list this rule is skipped.
    if (shapeList && path1.FLayerID != path2.FLayerID &&
        (shapeList->GetIsIndependentLayer(path1.FLayerID) ||
         shapeList->GetIsIndependentLayer(path2.FLayerID)))
        return result;

    // Points reach the result only when none lies within 0.1 already.
    auto addToResult = [&](TIntersection ict) {
        for (const TIntersection& r : result)
            if (isSamePoint(r.FPoint, ict.FPoint, 0.1f))
                return;
        ict.FPathID1 = path1.FID;
        ict.FPathID2 = path2.FID;
        result.push_back(ict);
    };

    // Two ellipses whose start or end points meet (concentric circles, an
    // ellipse drawn from another's corner).
    bool used1[2] = {false, false};
    bool used2[2] = {false, false};
    const TPointF ends1[2] = {path1.FStartPt, path1.FEndPt};
    const TPointF ends2[2] = {path2.FStartPt, path2.FEndPt};
    // This rule runs before the dimension-line and box checks, so it applies to those pairs too.
    if (path1.isEllipse() && path2.isEllipse()) {
        for (int i = 0; i < 2; ++i) {
            for (int j = 0; j < 2; ++j) {
                if (isSamePoint(ends1[i], ends2[j], 0.1f)) {
                    addToResult(TIntersection(ends1[i], &path1, &path2));
                    // Marked ends are left out of the end-field rule at the end of the function.
                    used1[i] = used2[j] = true;
                }
            }
        }
    }

    if (path1.FIsDimensionLine || path2.FIsDimensionLine)
        return result;
    if (!force && !doesItIntersectWith(path1, path2))
        return result;

    // Around an ellipse only the other shape's pieces near its centre are
    // tested (lines are exempt: theirs is one long piece).
    const bool useR1 = path1.isEllipse() && !path2.isLine();
    const bool useR2 = path2.isEllipse() && !path1.isLine();
    // Example: a 30×20 ellipse gives r=20. A piece of the other shape is kept only when both of
    // its ends lie closer than 20 to the ellipse's centre.
    const float r1 = useR1 ? std::max(path1.FWidth, path1.FHeight) / 1.5f : 0.0f;
    const float r2 = useR2 ? std::max(path2.FWidth, path2.FHeight) / 1.5f : 0.0f;

    const TRectF box1 = path1.getBoundary(false);
    const TRectF box2 = path2.getBoundary(false);

    // path1's pieces, end points rounded to 0.0001.
    std::vector<TSeg> segs1;
    {
        const auto& pts = path1.FData.points;
        for (size_t k = 1; k < pts.size(); ++k) {
            const TPointF pRaw = pts[k - 1].pt, qRaw = pts[k].pt;
            // The radius filter looks at the raw points and runs before the kind check.
            if (useR2 && !(within(pRaw, path2.FCenter, r2) && within(qRaw, path2.FCenter, r2)))
                continue;
            if (pts[k].kind != TPathKind::LineTo)
                continue;
            const TPointF p = roundPoint4(pRaw), q = roundPoint4(qRaw);
            // path1 drops pieces shorter than 0.01 after rounding, while path2 below drops only
            // pieces whose ends are exactly equal.
            if (calcDistance(p, q) < 0.01f)
                continue;
            // As infinite lines (force) two lines meet wherever their boxes lie.
            if (path1.isLine() && !force && outsideBox(p, q, box2))
                continue;
            segs1.push_back(makeSeg(p, q));
        }
    }
    // path2's pieces as they stand.
    std::vector<TSeg> segs2;
    {
        const auto& pts = path2.FData.points;
        for (size_t k = 1; k < pts.size(); ++k) {
            const TPointF p = pts[k - 1].pt, q = pts[k].pt;
            if (useR1 && !(within(p, path1.FCenter, r1) && within(q, path1.FCenter, r1)))
                continue;
            if (p == q || pts[k].kind != TPathKind::LineTo)
                continue;
            if (path2.isLine() && !force && outsideBox(p, q, box1))
                continue;
            segs2.push_back(makeSeg(p, q));
        }
    }
    if (segs1.empty() || segs2.empty())
        return result;

    // Boxes of runs of path2's pieces. Without force a candidate must lie in
    // the widened ranges of both pieces, so runs and pieces whose ranges miss
    // the ranges of path1's piece cannot give one and are passed over.
    struct TBlockBox {
        float x0, y0, x1, y1;
    };
    std::vector<TBlockBox> blocks;
    if (!force) {
        // Blocks are built only without force; with force, every pair of pieces is tried.
        for (size_t s = 0; s < segs2.size(); s += kBlock) {
            TBlockBox bb{segs2[s].x0, segs2[s].y0, segs2[s].x1, segs2[s].y1};
            for (size_t k = s + 1; k < std::min(segs2.size(), s + kBlock); ++k) {
                bb.x0 = std::min(bb.x0, segs2[k].x0);
                bb.y0 = std::min(bb.y0, segs2[k].y0);
                bb.x1 = std::max(bb.x1, segs2[k].x1);
                bb.y1 = std::max(bb.y1, segs2[k].y1);
            }
            blocks.push_back(bb);
        }
    }

    std::vector<TIntersection> working;
    auto tryPair = [&](const TSeg& P, const TSeg& Q) {
        TPointF cand;
        // When the pieces share an end point exactly, that point is the candidate without solving,
        // with P.a checked before P.b.
        if (isSamePoint(P.a, Q.a, 0.0f) || isSamePoint(P.a, Q.b, 0.0f)) {
            cand = P.a;
        } else if (isSamePoint(P.b, Q.a, 0.0f) || isSamePoint(P.b, Q.b, 0.0f)) {
            cand = P.b;
        } else {
            if (force) {
                // As infinite lines two vertical pieces are parallel and never
                // meet, like two horizontal or two slanted ones.
                const bool pVert = std::fabs(round4(P.b.x) - round4(P.a.x)) <= 0.001;
                const bool qVert = std::fabs(round4(Q.b.x) - round4(Q.a.x)) <= 0.001;
                if (pVert && qVert)
                    return;
            }
            if (!lineLineIntersection(P.a, P.b, Q.a, Q.b, cand))
                return;
        }
        // Without force the candidate must lie in both pieces' widened ranges. With force it may
        // lie anywhere on the infinite lines.
        if (!force && !(inRanges(P, cand) && inRanges(Q, cand)))
            return;
        // Exact duplicates are dropped here; addToResult later also drops points within 0.1 of one
        // already in the result.
        for (const TIntersection& w : working)
            if (isSamePoint(w.FPoint, cand, 0.0f))
                return;
        TIntersection ict(cand, &path1, &path2);
        // A point counts as a crossing unless it is exactly an end point of both shapes.
        ict.FIsCrossing = !(isEndOf(path1, cand) && isEndOf(path2, cand));
        working.push_back(ict);
    };

    for (const TSeg& P : segs1) {
        if (force) {
            for (const TSeg& Q : segs2)
                tryPair(P, Q);
            continue;
        }
        for (size_t bi = 0; bi < blocks.size(); ++bi) {
            const TBlockBox& bb = blocks[bi];
            if (!rangesMeet(P.x0, P.y0, P.x1, P.y1, bb.x0, bb.y0, bb.x1, bb.y1))
                continue;
            // Block bi covers segs2 from bi·32 up to the smaller of the size and (bi+1)·32,
            // matching how the blocks were built.
            const size_t e = std::min(segs2.size(), (bi + 1) * kBlock);
            for (size_t k = bi * kBlock; k < e; ++k) {
                const TSeg& Q = segs2[k];
                if (rangesMeet(P.x0, P.y0, P.x1, P.y1, Q.x0, Q.y0, Q.x1, Q.y1))
                    tryPair(P, Q);
            }
        }
    }

    // Merged after the ellipse end-point matches, so those win when a point from the pieces lies
    // within 0.1 of them.
    for (const TIntersection& w : working)
        addToResult(w);

    // An ellipse's start and end fields (its centre and its box corner) lying
    // on a point of the other outline.
    if (path1.isEllipse()) {
        // Only the end fields not already matched to the other ellipse's ends are tested.
        for (int i = 0; i < 2; ++i)
            if (!used1[i] && nearAnyPathPoint(ends1[i], path2))
                addToResult(TIntersection(ends1[i], &path1, &path2));
    }
    if (path2.isEllipse()) {
        for (int j = 0; j < 2; ++j)
            if (!used2[j] && nearAnyPathPoint(ends2[j], path1))
                addToResult(TIntersection(ends2[j], &path1, &path2));
    }
    return result;
}

std::vector<TIntersection> circleTestIntersections(TPM_Path& s, TPM_Path& c) {
    std::vector<TIntersection> res;
    // An arc's FWidth is its radius; an ellipse's FWidth is its diameter.
    const double r = c.isArc() ? double(c.FWidth) : double(c.FWidth) / 2;
    // A circle of no size has no outline to meet.
    if (!(r > 0.0) || !std::isfinite(r))
        return res;
    const TPointF m = c.FCenter;
    auto add = [&](TPointF p, bool crossing) {
        TIntersection ict(p, &s, &c);
        ict.FIsCrossing = crossing;
        ict.FPathID1 = s.FID;
        ict.FPathID2 = c.FID;
        res.push_back(ict);
    };
    const std::vector<TInterval> outline = getIntervals(c);
    for (const TPointF p : {s.FStartPt, s.FEndPt}) {
        // dd = |p − m|² − r² is a coarse filter before isOnPath with tolerance 0.1. Example: with
        // r=10 and |p − m|=10.01, dd is about 0.2, so the point passes.
        const double dd = dot(p - m, p - m) - r * r;
        int idx = -1;
        // End points that lie on the circle's outline are recorded as meetings, not crossings.
        if (std::fabs(dd) < 0.28 && isOnPath(outline, p, idx, 0.1f))
            add(p, false);
    }
    // The line against the full circle is solved only when c is an ellipse and fewer than two end
    // points were found; these points are marked as crossings.
    if (res.size() < 2 && c.isEllipse() && s.isLine()) {
        std::vector<TPointF> pts;
        segmentCircleIntersection(s.FStartPt, s.FEndPt, m, 1e-12, pts, double(c.FWidth) / 2);
        for (const TPointF p : pts)
            add(p, true);
    }
    return res;
}

// The circle test is tried first in whichever orientation fits, and two or more points from it are
// the whole answer. Otherwise the general computation runs with earlier as path1, whose points are
// rounded. Its points within 0.3 of a circle-test point are dropped.
std::vector<TIntersection> updatePairIntersections(TPM_Path& earlier, TPM_Path& later) {
    // The roles of the update of `later` against `other`.
    TPM_Path& shape = later;
    TPM_Path& other = earlier;
    std::vector<TIntersection> res;
    if (isLineBezierOrArc(shape) && isCircular(other))
        res = circleTestIntersections(shape, other);
    else if (isLineBezierOrArc(other) && isCircular(shape))
        res = circleTestIntersections(other, shape);
    if (res.size() >= 2)
        return res;
    const size_t fromCircle = res.size();
    for (const TIntersection& ict : calcIntersections(other, shape, nullptr, false)) {
        bool nearCircle = false;
        for (size_t k = 0; k < fromCircle; ++k)
            nearCircle = nearCircle || isSamePoint(ict.FPoint, res[k].FPoint, 0.3f);
        if (!nearCircle)
            res.push_back(ict);
    }
    return res;
}

bool updatePairsWith(const TShapeList& doc, const TPM_Path& shape, const TPM_Path& other) {
    if (&shape == &other)
        return false;
    // Only other's layer visibility is checked, not shape's. The independent-layer rule is the
    // same as in calcIntersections.
    if (neverIntersects(shape) || shape.FIsDimensionLine || neverIntersects(other) ||
        other.FIsDimensionLine)
        return false;
    if (!doc.GetlayerVisible(other.FLayerID))
        return false;
    if (shape.FLayerID != other.FLayerID &&
        (doc.GetIsIndependentLayer(shape.FLayerID) || doc.GetIsIndependentLayer(other.FLayerID)))
        return false;
    return true;
}

bool rebuildSkipsCircularPair(const TPM_Path& a, const TPM_Path& b) {
    if (!isCircular(a) || !isCircular(b))
        return false;
    // The diameter: an ellipse's width is its diameter, an arc's its radius.
    auto diameter = [](const TPM_Path& s) {
        return s.isArc() ? 2.0 * double(s.FWidth) : double(s.FWidth);
    };
    const double d = calcDistance(a.FCenter, b.FCenter);
    // Skipped only when the centres are farther apart than 1.1 times both diameters. Example: two
    // circles of diameter 10 with centres 12 apart: 12 > 11, so the pair is skipped.
    return d > 1.1 * diameter(a) && d > 1.1 * diameter(b);
}

// ---------------------------------------------------------------------------
// The document's list

TIntersections::TIntersections() = default;
TIntersections::~TIntersections() = default;

std::size_t TIntersections::TPairHash::operator()(const TPairKey& k) const {
    const std::size_t a = std::hash<const void*>()(k.a);
    const std::size_t b = std::hash<const void*>()(k.b);
    // Mixes the two pointer hashes; the key is already ordered, so the mixing need not be
    // symmetric.
    return a ^ (b + 0x9e3779b97f4a7c15ULL + (a << 6) + (a >> 2));
}

TIntersections::TPairKey TIntersections::keyOf(const TPM_Path* p, const TPM_Path* q) {
    // Orders the pointers so that (p, q) and (q, p) share one entry.
    return std::less<const TPM_Path*>()(p, q) ? TPairKey{p, q} : TPairKey{q, p};
}

// Returns the new item's index, or −1 when the same pair already has exactly this point. m_byPair
// holds raw pointers to the items owned by m_items' unique_ptrs.
int TIntersections::Add(const TIntersection& ict) {
    std::vector<const TIntersection*>& same = m_byPair[keyOf(ict.FPath1, ict.FPath2)];
    for (const TIntersection* x : same)
        if (isSamePoint(x->FPoint, ict.FPoint, 0.0f))
            return -1;
    m_items.push_back(std::make_unique<TIntersection>(ict));
    same.push_back(m_items.back().get());
    return int(m_items.size()) - 1;
}

void TIntersections::clear() {
    m_items.clear();
    m_byPair.clear();
    m_index.clear();
    m_removedOrder.clear();
}

void TIntersections::removeIntersectionsOf(const TPM_Path* shape) {
    const int order = m_index.order(shape);
    m_index.remove(shape);
    if (order >= 0) {
        // Once 4096 positions are remembered, the map is emptied before the new one is added.
        if (m_removedOrder.size() >= 4096) // shapes deleted for good never come back
            m_removedOrder.clear();
        m_removedOrder[shape] = order;
    }
    // Compacts m_items in place, keeping the order of the remaining items. Each removed item also
    // leaves its pair's vector in m_byPair, and an emptied vector is erased.
    size_t w = 0;
    for (size_t r = 0; r < m_items.size(); ++r) {
        std::unique_ptr<TIntersection>& it = m_items[r];
        if (it->involves(shape)) {
            auto pos = m_byPair.find(keyOf(it->FPath1, it->FPath2));
            if (pos != m_byPair.end()) {
                auto& v = pos->second;
                v.erase(std::find(v.begin(), v.end(), it.get()));
                if (v.empty())
                    m_byPair.erase(pos);
            }
            it.reset();
        } else {
            if (w != r)
                m_items[w] = std::move(it);
            ++w;
        }
    }
    m_items.resize(w);
}

void TIntersections::removeIntersectionsOf(const std::vector<TPM_Path*>& shapes) {
    for (const TPM_Path* s : shapes)
        removeIntersectionsOf(s);
}

void TIntersections::enterShape(TPM_Path* shape, int order) {
    // A shape that never intersects is entered without a box (std::nullopt), which keeps the
    // index's size equal to the document's count.
    if (neverIntersects(*shape))
        m_index.insert(shape, std::nullopt, order);
    else
        m_index.insert(shape, indexBox(*shape), order);
}

// Chooses the position for re-entering a shape: its current index position, else the position
// remembered at its removal (used up here), else the last place in the document.
int TIntersections::orderHint(const TShapeList& doc, const TPM_Path* shape) {
    int hint = m_index.order(shape);
    if (hint >= 0)
        return hint;
    auto it = m_removedOrder.find(shape);
    if (it != m_removedOrder.end()) {
        hint = it->second;
        m_removedOrder.erase(it);
        return hint;
    }
    // Example: with 5 shapes in the document, the hint is 4.
    return doc.count() - 1; // a new shape usually stands last
}

void TIntersections::syncIndex(const TShapeList& doc) {
    m_index.clear();
    m_removedOrder.clear();
    for (int i = 0; i < doc.count(); ++i)
        enterShape(doc.at(i), i);
}

// When the sizes match and every shape is present, each shape's order is set to its position.
// Otherwise the index is rebuilt from the document. Returns true only when no rebuild was needed.
bool TIntersections::refreshOrders(const TShapeList& doc) {
    bool same = m_index.size() == doc.count();
    for (int i = 0; same && i < doc.count(); ++i) {
        if (!m_index.contains(doc.at(i)))
            same = false;
        else
            m_index.setOrder(doc.at(i), i);
    }
    // The index has fallen out of step with the document (shapes added or
    // deleted without telling it): enter the document afresh.
    if (!same)
        syncIndex(doc);
    return same;
}

int TIntersections::orderOf(const TShapeList& doc, const TPM_Path* shape) {
    // A position counts only when the document has this very shape there. After one refresh, −1
    // means the shape is not in the document.
    auto valid = [&](int k) { return k >= 0 && k < doc.count() && doc.at(k) == shape; };
    int k = m_index.order(shape);
    if (valid(k))
        return k;
    refreshOrders(doc);
    k = m_index.order(shape);
    return valid(k) ? k : -1;
}

std::vector<TShapeIndex::THit> TIntersections::candidates(const TShapeList& doc, TPM_Path& shape) {
    const TRectF box = indexBox(shape);
    std::vector<TShapeIndex::THit> hits = m_index.query(box);
    auto valid = [&](const TShapeIndex::THit& h) {
        return h.order >= 0 && h.order < doc.count() && doc.at(h.order) == h.shape;
    };
    // Positions move when shapes are inserted or deleted before them; a hit
    // whose position does not check out (which also catches a shape deleted
    // without its removal) makes the index re-read the document once. The
    // shape behind a hit is only touched after its position checked out.
    if (!std::all_of(hits.begin(), hits.end(), valid)) {
        refreshOrders(doc);
        hits = m_index.query(box);
    }
    // Hits are returned in document order.
    std::sort(hits.begin(), hits.end(),
              [](const auto& a, const auto& b) { return a.order < b.order; });
    return hits;
}

void TIntersections::updateOne(const TShapeList& doc, TPM_Path* shape) {
    // Keep the index in step: the shape's new box, and the document's count.
    enterShape(shape, orderHint(doc, shape));
    if (m_index.size() != doc.count())
        syncIndex(doc);
    if (neverIntersects(*shape) || shape->FIsDimensionLine)
        return;
    int mine = orderOf(doc, shape);
    if (mine < 0)
        mine = doc.count(); // not in the document: as if it stood last
    for (const TShapeIndex::THit& h : candidates(doc, *shape)) {
        if (h.shape == shape)
            continue;
        TPM_Path& other = *h.shape;
        if (!updatePairsWith(doc, *shape, other))
            continue;
        // The shape at the lower position is passed as earlier, which becomes path1, the same
        // orientation recalcAllIntersections uses for the pair.
        const std::vector<TIntersection> found = h.order < mine
                                                     ? updatePairIntersections(other, *shape)
                                                     : updatePairIntersections(*shape, other);
        for (const TIntersection& ict : found)
            Add(ict);
    }
}

void TIntersections::updateIntersectionsOf(const TShapeList& doc, TPM_Path* shape) {
    if (shape)
        updateOne(doc, shape);
}

void TIntersections::updateIntersectionsOf(const TShapeList& doc,
                                           const std::vector<TPM_Path*>& shapes) {
    // Enter every changed shape first, so that each is paired with the others'
    // new geometry.
    for (TPM_Path* s : shapes) {
        if (!s)
            continue;
        enterShape(s, orderHint(doc, s));
    }
    for (TPM_Path* s : shapes)
        if (s)
            updateOne(doc, s);
}

void TIntersections::recalcAllIntersections(const TShapeList& doc) {
    m_items.clear();
    m_byPair.clear();
    // syncIndex also empties m_removedOrder.
    syncIndex(doc);
    for (int i = 0; i < doc.count(); ++i) {
        TPM_Path& a = *doc.at(i);
        if (neverIntersects(a))
            continue;
        std::vector<TShapeIndex::THit> hits = m_index.query(indexBox(a));
        // Keeps only the shapes after i, so each pair is computed once, with the lower position as
        // path1.
        std::erase_if(hits, [&](const auto& h) { return h.order <= i; });
        std::sort(hits.begin(), hits.end(),
                  [](const auto& x, const auto& y) { return x.order < y.order; });
        for (const TShapeIndex::THit& h : hits) {
            TPM_Path& b = *h.shape;
            // This distance rule is applied only in the full rebuild; updateOne and
            // probeIntersections do not use it.
            if (rebuildSkipsCircularPair(a, b))
                continue;
            // Passing the document makes calcIntersections apply the independent-layer rule.
            for (const TIntersection& ict : calcIntersections(a, b, &doc, false))
                Add(ict);
        }
    }
}

// The probe is neither indexed nor added to the list; its points are only returned.
std::vector<TIntersection> TIntersections::probeIntersections(const TShapeList& doc,
                                                              TPM_Path& probe) {
    std::vector<TIntersection> res;
    if (neverIntersects(probe) || probe.FIsDimensionLine)
        return res;
    if (m_index.size() != doc.count())
        syncIndex(doc);
    for (const TShapeIndex::THit& h : candidates(doc, probe)) {
        if (h.shape == &probe)
            continue;
        TPM_Path& other = *h.shape;
        if (!updatePairsWith(doc, probe, other))
            continue;
        // Duplicates are checked only among the points found with the same other shape.
        const size_t firstOfPair = res.size();
        for (const TIntersection& ict : updatePairIntersections(other, probe)) {
            bool dup = false;
            for (size_t k = firstOfPair; k < res.size() && !dup; ++k)
                dup = isSamePoint(res[k].FPoint, ict.FPoint, 0.0f);
            if (!dup)
                res.push_back(ict);
        }
    }
    return res;
}

std::vector<TIntersection> TIntersections::snapshot() const {
    std::vector<TIntersection> res;
    res.reserve(m_items.size());
    for (const auto& it : m_items) {
        TIntersection c = it->createCopy();
        // Ids are taken from the current shapes, or −1 where a pointer is null.
        c.FPathID1 = it->FPath1 ? it->FPath1->FID : -1;
        c.FPathID2 = it->FPath2 ? it->FPath2->FID : -1;
        res.push_back(c);
    }
    return res;
}

void TIntersections::restoreSnapshot(const std::vector<TIntersection>& snap,
                                     const TShapeList& doc) {
    clear();
    std::unordered_map<int, TPM_Path*> byId;
    for (int i = 0; i < doc.count(); ++i)
        byId.emplace(doc.at(i)->FID, doc.at(i)); // the first shape with an id wins
    auto find = [&](int id) -> TPM_Path* {
        auto it = byId.find(id);
        return it == byId.end() ? nullptr : it->second;
    };
    for (const TIntersection& s : snap) {
        TIntersection c = s.createCopy();
        // An id with no shape in the document leaves a null pointer, while the saved id is kept.
        c.FPath1 = find(s.FPathID1);
        c.FPath2 = find(s.FPathID2);
        c.FPathID1 = s.FPathID1;
        c.FPathID2 = s.FPathID2;
        Add(c);
    }
}
