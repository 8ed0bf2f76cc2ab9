/*
 * Measures along a shape's outline by flattening it into straight intervals, which the length,
 * on-path and foot computations then walk. calcLengthBetween sums a run of intervals, and
 * calcLengthFromAPoint finds its start interval with isOnPath before summing towards one end.
 * perpendicularFootOnLine uses isOnPath to judge whether its foot lands on the segment. inRange
 * and isAPointInsideShape test only the shape's bounding box, and findNearestBezierT samples the
 * cubic directly instead of using intervals.
 */
#include "geometry/PathMeasure.h"

#include "model/ShapeRecord.h"

#include <algorithm>

std::vector<TInterval> getIntervals(const TPM_Path& shape, bool doReverse) {
    const TPathData flat = shape.FData.flattened(0.25f);
    std::vector<TInterval> res;
    res.reserve(flat.points.size());
    TPointF cur;
    // After flattening, a CurveTo is a straight segment like a LineTo; a MoveTo starts a subpath
    // without a segment, so the gap between subpaths adds no length.
    for (const TPathPoint& p : flat.points) {
        switch (p.kind) {
        case TPathKind::MoveTo:
            cur = p.pt;
            break;
        case TPathKind::LineTo:
        case TPathKind::CurveTo:
            res.push_back(TInterval(cur, p.pt));
            cur = p.pt;
            break;
        case TPathKind::Close:
            break;
        }
    }
    if (doReverse) {
        // Turning each interval round as well as reversing the list keeps every interval ending
        // where the next one starts.
        std::reverse(res.begin(), res.end());
        for (TInterval& i : res)
            i = TInterval(intervalEnd(i), intervalStart(i));
    }
    return res;
}

float calcTotalLength(const TPM_Path& shape) {
    double sum = 0.0;
    for (const TInterval& i : getIntervals(shape))
        sum += intervalLength(i);
    return float(sum);
}

std::optional<float> calcLengthBetween(const std::vector<TInterval>& intervals, bool isEllipse,
                                       int fromIndex, int toIndex, int direction) {
    const int n = int(intervals.size());
    if (direction == 0 || fromIndex < 0 || fromIndex >= n || toIndex < 0 || toIndex >= n)
        return std::nullopt;
    const int dir = direction > 0 ? 1 : -1;
    // Any positive or negative direction collapses to ±1. E.g. eight intervals on an ellipse, from
    // 5 to 2 with +1, walk 5, 6, 7, 0, 1, 2, six intervals; equal indices give just that one
    // interval.
    const bool againstOrder = (fromIndex < toIndex && dir < 0) || (toIndex < fromIndex && dir > 0);
    if (againstOrder && !isEllipse)
        return std::nullopt;
    // Both indices lie in the list, so the walk (wrapping round on a closed
    // ellipse) reaches toIndex within n steps.
    double sum = 0.0;
    int i = fromIndex;
    for (;;) {
        sum += intervalLength(intervals[size_t(i)]);
        if (i == toIndex)
            break;
        i += dir;
        if (i >= n)
            i = 0;
        else if (i < 0)
            i = n - 1;
    }
    return float(sum);
}

std::optional<float> calcLengthBetween(const TPM_Path& shape, int fromIndex, int toIndex,
                                       int direction) {
    return calcLengthBetween(getIntervals(shape), shape.isEllipse(), fromIndex, toIndex, direction);
}

float calcLengthFromAPoint(const TPM_Path& shape, TPointF fromPt, int direction) {
    const std::vector<TInterval> intervals = getIntervals(shape);
    int idx = -1;
    // A point off the path gives 0, the same as a point at the outline's end.
    if (!isOnPath(intervals, fromPt, idx, 0.1f))
        return 0.0f;
    const int dir = direction < 0 ? -1 : 1;
    const TInterval& first = intervals[size_t(idx)];
    // Only the part of the point's interval ahead of it counts, then whole intervals beyond it;
    // e.g. three intervals of length 4, the point 1 into interval 1, direction +1: 3 + 4 = 7.
    double sum = calcDistance(fromPt, dir < 0 ? intervalStart(first) : intervalEnd(first));
    for (int i = idx + dir; i >= 0 && i < int(intervals.size()); i += dir)
        sum += intervalLength(intervals[size_t(i)]);
    return float(sum);
}

bool isOnPath(const std::vector<TInterval>& intervals, TPointF rp, int& intervalIdx,
              float threshold) {
    int best = -1;
    float bestScore = 0.0f;
    for (size_t k = 0; k < intervals.size(); ++k) {
        const TPointF s = intervalStart(intervals[k]);
        const TPointF e = intervalEnd(intervals[k]);
        const float len = calcDistance(s, e);
        if (len == 0.0f)
            continue;
        const float toStart = calcDistance(s, rp);
        const float toEnd = calcDistance(e, rp);
        // rp must lie in the band between the perpendiculars through both ends.
        const double l2 = round2(len);
        if (!(l2 >= round2(toStart) && l2 >= round2(toEnd)))
            continue;
        // triangleHeight of the three side lengths is rp's distance from the interval's line; the
        // negated test also rejects NaN.
        if (!(threshold > triangleHeight(len, toEnd, toStart)))
            continue;
        const float score = std::min(toStart, toEnd);
        // The strict < keeps the earlier interval when distances are equal.
        if (best < 0 || score < bestScore) {
            best = int(k);
            bestScore = score;
        }
    }
    if (best < 0)
        return false;
    intervalIdx = best;
    return true;
}

bool isOnPath(const TPM_Path& shape, TPointF rp, int& intervalIdx, float threshold) {
    return isOnPath(getIntervals(shape), rp, intervalIdx, threshold);
}

bool inRange(TPM_Path& shape, TPointF rsp, TPointF rep, bool allowPartial) {
    const TRectF r(std::min(rsp.x, rep.x), std::min(rsp.y, rep.y), std::max(rsp.x, rep.x),
                   std::max(rsp.y, rep.y));
    const TRectF b = shape.getBoundary(false);
    if (!allowPartial)
        return b.left >= r.left && b.right <= r.right && b.top >= r.top && b.bottom <= r.bottom;
    // A hole needs a corner of its box inside the rectangle, even with allowPartial.
    if (shape.isHole()) {
        return r.contains(b.topLeft()) || r.contains({b.right, b.top}) ||
               r.contains(b.bottomRight()) || r.contains({b.left, b.bottom});
    }
    const bool overlapsX = b.left <= r.right && b.right >= r.left;
    const bool overlapsY = b.top <= r.bottom && b.bottom >= r.top;
    return overlapsX || overlapsY;
}

bool isAPointInsideShape(TPM_Path& shape, TPointF pt) {
    return shape.getBoundary(false).contains(pt);
}

float findNearestBezierT(const TPM_Path& shape, TPointF pt, TPointF& actualPt) {
    const TPointF p0 = shape.FStartPt;
    const TPointF p1 = shape.FBezierCp1;
    const TPointF p2 = shape.FBezierCp2;
    const TPointF p3 = shape.FEndPt;
    auto at = [&](float t) {
        const float mt = 1.0f - t;
        const float a = mt * mt * mt;
        const float b = 3.0f * mt * mt * t;
        const float c = 3.0f * mt * t * t;
        const float d = t * t * t;
        return TPointF{a * p0.x + b * p1.x + c * p2.x + d * p3.x,
                       a * p0.y + b * p1.y + c * p2.y + d * p3.y};
    };
    float bestT = 0.0f;
    // The start point (t = 0) is the first candidate, so a nearer sample must beat it strictly.
    TPointF bestPt = at(0.0f);
    float bestDist = calcDistance(bestPt, pt);
    // The step is far above the spacing of floats near 1, so t always grows
    // and the loop ends after about ten thousand samples.
    for (float t = 0.0001f; t <= 1.0f; t += 0.0001f) {
        const TPointF q = at(t);
        const float d = calcDistance(q, pt);
        if (d < bestDist) {
            bestDist = d;
            bestT = t;
            bestPt = q;
        }
    }
    actualPt = bestPt;
    return bestT;
}

bool perpendicularFootOnLine(TPointF pt, const TPM_Path& line, TPointF& normal, TPointF& foot,
                             float& distance) {
    const TPointF st = line.FStartPt;
    const TPointF ep = line.FEndPt;
    const TPointF n = perpendicularOf(unitVectorOf(st, ep), false);
    // The distance is the height of the triangle formed by pt and the line's two ends, that is,
    // pt's distance from the line.
    distance =
        float(triangleHeight(calcDistance(st, ep), calcDistance(pt, ep), calcDistance(pt, st)));
    const TPointF plus = pt + n * distance;
    const TPointF minus = pt - n * distance;
    // Of the two points at that distance on either side of pt, the one nearer the line's start
    // becomes the foot, and the normal is flipped to point the same way.
    if (calcDistance(plus, st) <= calcDistance(minus, st)) {
        foot = plus;
        normal = n;
    } else {
        foot = minus;
        normal = -n;
    }
    int idx = -1;
    // Whether the foot lies on the segment is judged with tolerance 0.1 by the interval test.
    return isOnPath(line, foot, idx, 0.1f);
}
