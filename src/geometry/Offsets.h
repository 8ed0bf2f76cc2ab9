#pragma once

// Parallel copies of lines, arcs, circles, ellipses and Bezier curves (the
// offset tool), and the boundary rectangle around shapes. Millimetres, y down.
//
// The "By" functions offset by a signed distance in a fixed sense and are
// exact inverses of themselves with the opposite sign where the geometry
// allows; the "Towards" functions choose the side from the mouse position as
// the offset tool does. Both return a new shape with id 0 in the default
// style; makeOffsetShapes gives the tool's shapes their style and ids.

#include "base/GeomResult.h"
#include "model/LineStyle.h"
#include "model/ShapeRecord.h"

#include <vector>

class TShapeList;

// The unit normal (dy, -dx) / |(dx, dy)| of the direction (dx, dy).
TPointF unitNormalOf(TPointF direction);

// A line moved by dist along its unit normal unitNormalOf(end - start).
TGeomResult<TPM_PathPtr> offsetLineBy(const TPM_Path& line, float dist);
// An arc with the same centre and sweep, radii grown by dist (outward when
// positive) and ends moved by dist away from the centre. RadiusNotPositive
// when a radius would not stay above 0.
TGeomResult<TPM_PathPtr> offsetArcBy(const TPM_Path& arc, float dist);
// An ellipse with the same centre, width and height grown by 2 dist.
TGeomResult<TPM_PathPtr> offsetEllipseBy(const TPM_Path& ellipse, float dist);
// A Bezier built by moving its control polygon by dist: the ends along the
// curve's end normals (unitNormalOf the end tangents), the middle leg along
// its own normal; the new control points are where the moved middle leg meets
// the moved end legs. Where they do not meet (parallel legs, a degenerate
// leg, or a meeting point more than 20 dist away), the control point is moved
// by dist along its end normal instead.
TGeomResult<TPM_PathPtr> offsetBezierBy(const TPM_Path& bezier, float dist);

// The offset tool's rule for one shape, d > 0, mouse m:
// - line: moved by d towards m (horizontal and vertical lines tested on
//   coordinates rounded to 0.01 mm);
// - arc: outward when the segment from the centre to m crosses the arc,
//   otherwise inward;
// - ellipse: outward when |m - centre| > width / 2, otherwise inward;
// - Bezier: a curve whose four x (or y) coordinates are equal moves along x
//   (or y) towards m; otherwise of the offsets by +d and -d the one whose
//   outline passes nearer to m (+d on a tie).
// Dots, holes, text and outlines give WrongShapeType.
TGeomResult<TPM_PathPtr> offsetShapeTowards(const TPM_Path& shape, float d, TPointF mouse);
TGeomResult<TPM_PathPtr> offsetLineTowards(const TPM_Path& line, float d, TPointF mouse);
TGeomResult<TPM_PathPtr> offsetArcTowards(const TPM_Path& arc, float d, TPointF mouse);
TGeomResult<TPM_PathPtr> offsetEllipseTowards(const TPM_Path& ellipse, float d, TPointF mouse);
TGeomResult<TPM_PathPtr> offsetBezierTowards(const TPM_Path& bezier, float d, TPointF mouse);

// True when the segment from the arc's centre to p crosses the arc.
bool segmentFromCentreCrossesArc(const TPM_Path& arc, TPointF p);

// The offset tool placing (or previewing) its shapes: one offset per shape
// that can be offset, each in the style with a new id from idCounter, in the
// order of `shapes`. Shapes that give no offset are left out. InvalidDistance
// for d <= 0, NotFinite for a non-finite d or mouse position.
TGeomResult<std::vector<TPM_PathPtr>> makeOffsetShapes(const std::vector<TPM_Path*>& shapes,
                                                       float d, TPointF mouse,
                                                       const TLineStyle& style, int& idCounter);

// The smallest axis-aligned rectangle around the shapes' control points (with
// a Bezier's two control points, and every point of a line's outline).
// NoShapes for an empty list, NotFinite when a point is not finite.
TGeomResult<TRectF> boundaryBoxOf(const std::vector<TPM_Path*>& shapes);

// The four lines of the boundary rectangle: the box of the shapes grown by
// margin on every side, as top edge left to right, right edge top to bottom,
// bottom edge right to left and left edge bottom to top, in the style (the
// palette's boundary entry) with new ids. EmptyBox when the grown box has no
// width or height.
TGeomResult<std::vector<TPM_PathPtr>> makeBoundaryLines(const std::vector<TPM_Path*>& shapes,
                                                        float margin, const TLineStyle& style,
                                                        int& idCounter);

// "Draw Boundary" over a document: the selected shapes, or every shape when
// none is selected. NoShapes for an empty document (the caller shows the
// message of key Require1Shape).
TGeomResult<std::vector<TPM_PathPtr>> makeDocumentBoundary(const TShapeList& doc, float margin,
                                                           const TLineStyle& style, int& idCounter);
