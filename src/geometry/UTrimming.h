#pragma once

// Trimming and notches. A trimming click removes the stretch of a line,
// Bezier curve, arc or circle between the two cut points on either side of
// the click (the shape's crossings with other shapes, or its own ends). A
// notch is a V cut into an outline: two short lines from a tip inside the
// material out to the outline. Points are millimetres on the canvas, angles
// degrees; y down.
//
// As with the corner tools, each operation has a plan that leaves the
// document alone and a command that applies it through one edit scope (one
// undo step; nothing changes on error).

#include "geometry/UCorners.h"

#include <functional>
#include <optional>
#include <vector>

class TIntersections;

// The message the trimming tool shows for an error: "TrimmingNotSupported"
// for WrongShapeType, "OvalTrimmingNotSupported" for NotCircular; other
// errors have no documented message (empty key).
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

// Adds one piece to the document instead of the plain insertion (mandala
// mode adds pieces as mandala items); returns the shape it added.
using TAddTrimPieceFn =
    std::function<TPM_Path*(TDocumentSession::TEditScope& scope, TPM_PathPtr piece)>;

// Trims `shape` of the session's document at p: a mandala member is first
// taken out of its set, then the shape is replaced by the plan's pieces (at
// its place in the drawing order, with new ids, intersections updated, one
// undo step). addPiece, when given, adds the pieces instead. Returns the
// pieces.
TGeomResult<std::vector<TPM_Path*>> trimShapeAt(TDocumentSession& session, TPM_Path* shape,
                                                TPointF p, const TAddTrimPieceFn& addPiece = {});

// The trimming click: the shape under p (shapeUnderPoint with tolerance)
// trimmed at p. NothingUnderPoint when no shape is there.
TGeomResult<std::vector<TPM_Path*>> trimAt(TDocumentSession& session, TPointF p, float tolerance,
                                           const TAddTrimPieceFn& addPiece = {});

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

// The notching mode of the trimming tool: the first click fixes the mouth on
// an outline, the second click cuts the notch towards the mouse.
class TNotchTool {
public:
    // The mouth fixed by the first click, if any.
    const std::optional<TPointF>& mouth() const { return m_mouth; }
    // Escape or a change of tool.
    void cancel() { m_mouth.reset(); }

    // The edges drawn while hovering at m (none without a mouth or with
    // values out of range).
    std::optional<TNotchGeometry> preview(TPointF m, float depth, float angleDeg) const;

    // A click at p. Without a mouth: fixes it when p lies within 0.5 mm of
    // the outline of a shape under p (NothingUnderPoint or NotOnOutline
    // otherwise); nothing in the document changes. With a mouth: adds the two
    // edges, each shortened to its intersection nearest the tip with the
    // outline under the mouth (full length where they meet none) and drawn in
    // that outline's line style (the current pen when there is none), on the
    // active layer, as one undo step; the mouth is cleared either way. `made`
    // receives the two new lines.
    TGeomError notchClick(TDocumentSession& session, TPointF p, float depth, float angleDeg,
                          std::vector<TPM_Path*>* made = nullptr);

private:
    std::optional<TPointF> m_mouth;
};

// The notch lines themselves (pure): two lines tip-edge1 and tip-edge2, each
// shortened to its intersection nearest the tip with `outline` (none: full
// length), in the outline's style (or `style` without an outline), id 0.
// doc gives the layer rules of the intersection test; the lines are taken to
// lie on `layer`.
std::vector<TPM_PathPtr> makeNotchLines(const TShapeList& doc, const TNotchGeometry& g,
                                        TPM_Path* outline, const TLineStyle& style, int layer);
