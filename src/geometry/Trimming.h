#pragma once

// Trimming and notches. A trimming click removes the stretch of a line,
// Bezier curve, arc or circle between the two cut points on either side of
// the click (the shape's crossings with other shapes, or its own ends). A
// notch is a V cut into an outline: two short lines from a tip inside the
// material out to the outline. Points are millimetres on the canvas, angles
// degrees; y down.
//
// As with the corner tools, each operation here is a plan that leaves the
// document alone; the commands apply them through one edit scope.

#include "geometry/Corners.h"

#include <functional>
#include <optional>
#include <vector>

class TIntersections;

// The message the trimming tool shows for an error: "TrimmingNotSupported"
// for WrongShapeType, "OvalTrimmingNotSupported" for NotCircular; other
// errors have no message of the tool (empty key); callers show
// geomErrorText then.
TUserMessage trimToolMessage(TGeomError e);

// The topmost shape (the last in the document) on a visible layer whose
// outline passes within tolerance of p, the nearest one where several do;
// null when there is none. Stands in for the canvas hit test, which converts
// its pixel tolerance to millimetres.
TPM_Path* shapeUnderPoint(const TShapeList& doc, TPointF p, float tolerance);

// --- Trimming ----------------------------------------------------------------

// What trimming one shape does: the cut points around the click and the
// pieces that replace the shape (none when the whole shape goes). Pieces are
// new shapes with id 0, in the shape's line style, layer and group, outside
// every mandala set.
struct TTrimPlan {
    TPM_Path* shape = nullptr; // the trimmed shape (not owned)
    TPointF cutA;              // the cut point before the click along the shape
    TPointF cutB;              // the cut point after it
    std::vector<TPM_PathPtr> pieces;
};

// The cut points are the shape's intersections in `intersections` and its
// own ends:
// - line: A is the one nearest p of the start and the intersections nearer
//   to the start than p, B the one nearest p of the end and the others
//   (all measured at their feet on the line); the
//   pieces start-A and B-end are kept when longer than 0.1 mm (rounded to
//   0.01);
// - Bezier: A and B are the nearest intersections before and after the click
//   by length along the outline (else the start and end); the whole curve
//   goes when A and B are its ends (within 0.1 mm), else the outer pieces of
//   the curve split at A and B are kept;
// - arc: as for a Bezier; the arcs start-A and B-end (same centre and radii)
//   are kept when longer than 0.4 mm and A (B) is not the start (end);
// - circle (an ellipse of equal width and height to 0.01): the search runs
//   round the closed outline; of the two arcs between A and B the one with
//   the click goes and the other is kept. With fewer than two cut points the
//   whole circle goes.
// Errors: WrongShapeType (other shape types), NotCircular (an oval),
// NotFinite, ZeroLength / ZeroRadius (a shape without extent).
TGeomResult<TTrimPlan> planTrim(const TIntersections& intersections, TPM_Path& shape, TPointF p);

// --- Notches -----------------------------------------------------------------

constexpr float kMinNotchDepth = 0.5f;
constexpr float kMinNotchAngle = 5.0f;
constexpr float kMaxNotchAngle = 120.0f;
// The first click must lie this near an outline.
constexpr float kNotchMouthTolerance = 0.5f;

// The colour of the notch preview's two edges (opaque yellow, 1 pixel).
constexpr TAlphaColor kNotchPreviewColor = 0xFFFFFF00u;

// The V of a notch: the tip and the far ends of its two edges.
struct TNotchGeometry {
    TPointF tip;
    TPointF edge1;
    TPointF edge2;
};

// The notch with its mouth at `mouth` on the outline and the mouse at m:
// u is the unit vector from m towards the mouth ((-1, 0) when they
// coincide); the tip lies depth into the material (towards m), tip =
// mouth - depth u; the edges end at tip + 1.5 depth (u turned by +angle/2)
// and tip + 1.5 depth (u turned by -angle/2). Errors: NotFinite,
// InvalidDistance (depth below 0.5 mm), InvalidAngle (outside 5..120).
TGeomResult<TNotchGeometry> notchGeometry(TPointF mouth, TPointF m, float depth, float angleDeg);

// The notch lines themselves (pure): two lines tip-edge1 and tip-edge2, each
// shortened to its intersection nearest the tip with `outline` (none: full
// length), in the outline's style (or `style` without an outline), id 0.
// doc gives the layer rules of the intersection test; the lines are taken to
// lie on `layer`.
std::vector<TPM_PathPtr> makeNotchLines(const TShapeList& doc, const TNotchGeometry& g,
                                        TPM_Path* outline, const TLineStyle& style, int layer);
