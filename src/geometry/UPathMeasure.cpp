/*
 * Measures outlines by flattening them into straight segments. getIntervals walks the flattened
 * path while tracking the current point, and calcTotalLength adds up the segment lengths.
 */
#include "geometry/UPathMeasure.h"

#include "model/UPelmora.h"

#include <algorithm>

std::vector<TInterval> getIntervals(const TPM_Path& shape, bool doReverse) {
    const TPathData flat = shape.FData.flattened(0.25f);
    std::vector<TInterval> res;
    res.reserve(flat.points.size());
    TPointF cur;
    for (const TPathPoint& p : flat.points) {
        switch (p.kind) {
        // A MoveTo starts a new subpath without a segment, so the gap between separate pieces adds
        // no length.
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
        std::reverse(res.begin(), res.end());
        for (TInterval& i : res)
            i = TInterval(intervalEnd(i), intervalStart(i));
    }
    return res;
}

float calcTotalLength(const TPM_Path& shape) {
    // The sum is kept in double and narrowed to float only at the end.
    double sum = 0.0;
    for (const TInterval& i : getIntervals(shape))
        sum += intervalLength(i);
    return float(sum);
}
