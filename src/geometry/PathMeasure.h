#pragma once

// Measuring along a shape's outline: the intervals (straight segments of the
// flattened outline), lengths, points on the path, rectangle tests, the
// nearest point of a Bezier and the perpendicular foot on a line.
// Millimetres, y down; directions are +1 (towards the end of the outline) or
// -1 (towards its start).

#include "base/Points.h"

#include <optional>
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

// Length of the intervals fromIndex .. toIndex walked in the given direction,
// both included. A closed ellipse wraps round its end; on any other shape a
// walk against the order of the indices has no length (nullopt), and so have
// indices outside the list and a direction of 0.
std::optional<float> calcLengthBetween(const TPM_Path& shape, int fromIndex, int toIndex,
                                       int direction);
std::optional<float> calcLengthBetween(const std::vector<TInterval>& intervals, bool isEllipse,
                                       int fromIndex, int toIndex, int direction);

// Length along the outline from fromPt (which must lie on it within 0.1) to
// the outline's end (+1) or start (-1); 0 when the point is not on the path.
float calcLengthFromAPoint(const TPM_Path& shape, TPointF fromPt, int direction);

// True when rp lies on an interval: between the perpendiculars through its
// ends (judged to 0.01) and nearer than threshold to its line. intervalIdx
// receives the interval whose nearer end is nearest to rp (the earlier one on
// equal distances). Zero-length intervals never qualify.
bool isOnPath(const std::vector<TInterval>& intervals, TPointF rp, int& intervalIdx,
              float threshold);
bool isOnPath(const TPM_Path& shape, TPointF rp, int& intervalIdx, float threshold);

// Rectangle test against the shape's bounding box; rsp and rep are any two
// opposite corners. Without allowPartial the box must lie wholly inside
// (edges may touch). With allowPartial a stitching hole needs a corner of its
// box inside; any other shape needs its box to overlap the rectangle's
// horizontal extent or its vertical extent (either suffices), which is the
// cheap "maybe visible" test used while painting.
bool inRange(TPM_Path& shape, TPointF rsp, TPointF rep, bool allowPartial);

// pt lies inside or on the shape's bounding box.
bool isAPointInsideShape(TPM_Path& shape, TPointF pt);

// The parameter of the shape's Bezier (start, first and second control
// point, end) whose point is nearest to pt, sampled in steps of 0.0001 in
// single precision; the first of equally near samples wins. actualPt
// receives that point. Meant for single user actions (ten thousand samples).
float findNearestBezierT(const TPM_Path& shape, TPointF pt, TPointF& actualPt);

// The foot of the perpendicular from pt onto the line of a LINE shape: foot,
// the unit normal pointing from pt towards the line, and the distance. True
// when the foot lies on the line's segment (within 0.1). A zero-length line
// has no direction: the foot is pt itself, and the result is false.
bool perpendicularFootOnLine(TPointF pt, const TPM_Path& line, TPointF& normal, TPointF& foot,
                             float& distance);
