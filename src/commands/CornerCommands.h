#pragma once

// The corner commands: extend or trim two lines to their crossing, and bevel
// corners. Each applies its plan from the corner geometry to the session's
// document through one edit scope, so every command is one undo step and a
// refused command leaves the document as it was.

#include "geometry/Corners.h"
#include "session/DocumentSession.h"

#include <vector>

// The command over a session: both lines changed in one edit scope (their
// intersections recomputed, one undo step). Nothing changes on error.
TGeomResult<TPointF> extendOrTrimLines(TDocumentSession& session, TPM_Path* line1, TPM_Path* line2);
// The action "Extend or tim two lines to intersection": exactly two shapes
// selected, both lines (NotEnoughShapes or WrongShapeType otherwise).
TGeomResult<TPointF> extendOrTrimSelectedLines(TDocumentSession& session);

// What a bevel command made.
struct TBevelResult {
    TPM_Path* arc = nullptr;   // the new arc (owned by the document)
    TPM_Path* line1 = nullptr; // the first line, or null when it was removed
    TPM_Path* line2 = nullptr; // the second line, or null when it was removed
};

// Bevels the corner of two lines of the session's document with radius R:
// the plan above applied in one edit scope (joined lines removed, lines
// shortened or removed, the arc added on the active layer in the first
// line's style with a new id, the selection cleared, one undo step). The
// reference points are bevelReferencePoint of each line. Nothing changes on
// error.
TGeomResult<TBevelResult> bevelCorner(TDocumentSession& session, TPM_Path* line1, TPM_Path* line2,
                                      float radius);

// The beveling tool with two or more lines selected; `selection` lists the
// selected shapes in the order they were selected (shapes other than lines
// are ignored). Two lines: one bevel. More: every pair, in selection order,
// that forms a corner (not identical, an end of one on an end of the other
// to 0.01 mm, directions neither equal nor opposite) is beveled in turn,
// skipping pairs whose lines no longer exist. All bevels of one call are one
// undo step. Returns the arcs made; NotEnoughShapes with fewer than two lines,
// the first error when no corner could be beveled (nothing changes then).
TGeomResult<std::vector<TPM_Path*>> bevelSelectedLines(TDocumentSession& session,
                                                       const std::vector<TPM_Path*>& selection,
                                                       float radius);

// The session's current pen as a line style: the style of the shapes the
// corner, trimming and notch commands make.
TLineStyle currentLineStyle(const TDocumentSession& session);
