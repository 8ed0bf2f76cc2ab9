#pragma once

// Operations that change the kind or the direction of shapes: splitting arcs,
// arcs and ellipses as Bezier curves, reversing, combining shapes
// into one free-form outline and separating it again. Millimetres, degrees,
// positive angles clockwise on the screen.

#include "base/GeomResult.h"
#include "model/LineStyle.h"
#include "model/ShapeRecord.h"

#include <string>
#include <vector>

class TShapeList;

// The checks every arc operation shares: WrongShapeType, NotFinite, or
// ZeroRadius (a radius not above 0, or an end at the centre); None when the
// arc can be worked on.
TGeomError checkArcShape(const TPM_Path& arc);

// Splits an arc of more than 90 degrees into n = floor(|sweep| / 90) + 1 equal
// pieces. Returns the first n - 1 pieces in order along the arc; the arc
// itself becomes the last piece. The pieces keep the arc's id, GUID and
// layer (callers give them new ids). An empty list, arc unchanged, for other
// shapes and arcs of at most 90 degrees; an error for an arc without radius.
TGeomResult<std::vector<TPM_PathPtr>> splitArc(TPM_Path& arc);

// Turns an arc of at most 180 degrees into one Bezier curve in place (type
// "BEZIER"; centre, sizes and angles stay). Refuses other shapes, larger
// sweeps, arcs without radius or sweep; the shape is then unchanged.
TGeomError convertArcToBezier(TPM_Path& arc);

// The arc to Bezier command for one arc: an arc over 90 degrees is split
// first. The arc itself becomes the last curve; the returned curves come
// before it along the arc and carry new ids from idCounter (same GUID and
// layer as the arc until the caller changes them). Nothing changes on error.
TGeomResult<std::vector<TPM_PathPtr>> convertArcToBeziers(TPM_Path& arc, int& idCounter);

// Reverses a line, Bezier or arc: the outline is rebuilt from its last point
// to its first (repeated points dropped), start and end and the two control
// points swap, the sweep changes sign. Other types are left unchanged
// (WrongShapeType).
TGeomError reversePath(TPM_Path& shape);

// The shape as path text with four decimals: a Bezier as one curve, an arc as
// one curve per piece of at most 90 degrees, a circle as four curves (closed
// with "z" when closeCircle), a line as its own path text (with its move even
// when continueChain), anything else as the segment from start to end.
// continueChain leaves out the leading move.
std::string shapeToPathText(const TPM_Path& shape, bool continueChain, bool closeCircle);

// Combines the shapes into one "OTHER" outline in the given style with a new
// id: groups are kept together, touching lines, curves and arcs (ends within
// 0.2 mm) are chained into one sub-path (closed when closeChains and the chain
// returns to its start), every other shape is a sub-path of its own. Chaining
// may reverse the given shapes. `shapes` is refilled with the shapes that went
// into the outline, in the order used. doc (not owned, may be null) gives the
// order of the groups. With moveToOrigin the top-left of the outline's box is
// moved to (0, 0). NoShapes when nothing could be combined.
TGeomResult<TPM_PathPtr> combineIntoOutline(std::vector<TPM_Path*>& shapes, bool moveToOrigin,
                                            bool closeChains, const TLineStyle& style,
                                            int& idCounter, const TShapeList* doc = nullptr);

// Separates path data into lines and Bezier curves, every point multiplied by
// scale; each new shape gets groupId, the style and a new id. Segments that
// do not move the pen make no shape. Appends to `shapes`.
TGeomError outlineToShapes(const TPathData& pathData, std::vector<TPM_PathPtr>& shapes, float scale,
                           int groupId, const TLineStyle& style, int& idCounter);
