#pragma once

// Measuring along a shape's outline: the intervals (straight segments of the
// flattened outline), lengths, points on the path, rectangle tests.

#include "geometry/UGeometry.h"

#include <vector>

class TPM_Path;

// One straight segment of an outline, direction kept: start (left, top) and
// end (right, bottom) in the order of the rectangle record.
using TInterval = TRectF;

inline TPointF intervalStart(const TInterval& i) {
    return {i.left, i.top};
}
inline TPointF intervalEnd(const TInterval& i) {
    return {i.right, i.bottom};
}
inline float intervalLength(const TInterval& i) {
    return calcDistance(intervalStart(i), intervalEnd(i));
}

// The outline flattened with flatness 0.25 as segments; close points add
// nothing. With doReverse the list is reversed and each segment turned round.
std::vector<TInterval> getIntervals(const TPM_Path& shape, bool doReverse = false);
// Sum of the interval lengths.
float calcTotalLength(const TPM_Path& shape);
