#pragma once

// Finishing the corners of a cutting outline: making two lines meet at their
// crossing (extend or trim), and beveling a corner, which replaces the corner
// of two lines by an arc tangent to both and shortens the lines to the
// tangent points. Millimetres, degrees, y down; positive sweeps turn
// clockwise on the screen.
//
// Each operation comes in two layers: a plan computed from the shapes without
// changing them (what the tests and previews use), and a command that applies
// the plan to a document session through one edit scope, so that every
// command is one undo step and a refused command leaves the document as it
// was.

#include "geometry/UGeomResult.h"
#include "geometry/ULineStyle.h"
#include "model/UDocumentSession.h"

#include <QString>
#include <vector>

// A message for the user: its translation key and the English text to fall
// back on.
struct TUserMessage {
    QString key;
    QString english;
};

// The message the beveling tool shows for an error: the refusal to bevel
// ("CantMentori") for NotConnected. Other errors have no documented message
// (empty key); callers show geomErrorText then.
TUserMessage bevelToolMessage(TGeomError e);

// --- Extend or trim two lines ----------------------------------------------

// Where two lines meet and where their ends go.
struct TLineMeeting {
    TPointF point;        // the crossing of the two infinite lines
    TPointF start1, end1; // line 1 afterwards
    TPointF start2, end2; // line 2 afterwards
};

// The crossing of the infinite lines through two LINE shapes, and each line
// with its end nearer to the crossing (the start when strictly nearer, else
// the end) moved onto it. The shapes are not changed. Errors: WrongShapeType
// (not two lines), NotFinite, ZeroLength (a line shorter than 0.01),
// Parallel (no single crossing), AlreadyMeet (the crossing is an end point of
// both lines, compared to 0.01).
TGeomResult<TLineMeeting> planExtendOrTrimLines(TPM_Path& line1, TPM_Path& line2);

// Applies the plan to the two lines (drawLinePath) and returns the crossing.
// The document's intersections are the caller's; the session command below
// keeps them up to date.
TGeomResult<TPointF> extendOrTrimLines(TPM_Path& line1, TPM_Path& line2);

// The command over a session: both lines changed in one edit scope (their
// intersections recomputed, one undo step). Nothing changes on error.
TGeomResult<TPointF> extendOrTrimLines(TDocumentSession& session, TPM_Path* line1, TPM_Path* line2);
// The action "Extend or tim two lines to intersection": exactly two shapes
// selected, both lines (NotEnoughShapes or WrongShapeType otherwise).
TGeomResult<TPointF> extendOrTrimSelectedLines(TDocumentSession& session);

// --- Beveling ----------------------------------------------------------------

// A line of the corner as the bevel leaves it.
struct TBevelLineChange {
    TPM_Path* line = nullptr; // the document's line (not owned)
    bool removed = false;     // the line shrank to nothing
    TPointF start, end;       // its new ends when kept
};

// Everything one bevel does to the document.
struct TBevelPlan {
    TPointF corner;                // X, the crossing of the two lines
    TPointF centre;                // C, the arc's centre
    TPointF tangent1;              // the arc's start, on line 1
    TPointF tangent2;              // the arc's end, on line 2
    float radius = 0.0f;           // R
    float sweep = 0.0f;            // of the arc, degrees, |sweep| < 180
    TBevelLineChange line1;        // the first line
    TBevelLineChange line2;        // the second line
    std::vector<TPM_Path*> joined; // lines of the document merged into line 1 or 2
    TLineStyle arcStyle;           // the first line's style
};

// The point a line's bevel side is judged from when the user did not click
// the line: the clicked point when it was selected by a click, otherwise its
// midpoint.
TPointF bevelReferencePoint(const TPM_Path& line);

// The bevel of the corner of line1 and line2 with radius R (pure: nothing in
// doc changes):
// 1. each line is joined with the lines of its layer (a visible layer) that
//    continue it end to end in the same or the opposite direction, so each
//    side of the corner is one line (dimension lines are never joined);
// 2. lines that do not meet are extended or trimmed to their crossing;
// 3. the centre is the one of the four points at distance R from both lines
//    whose direction from the crossing X lies nearest to the bisector of the
//    directions towards the reference points ref1 and ref2 (where X is an end
//    of a line, its reference point is the quarter point from that end);
// 4. the tangent points lie at sqrt(|XC|^2 - R^2) from X on the centre's side;
// 5. each line's end on the corner side moves to its tangent point; a line
//    that does not reach beyond its tangent point is removed.
// Errors: WrongShapeType, GroupedShape (a grouped line), NotFinite,
// ZeroRadius (R not above 0), ZeroLength, NotConnected (the lines neither
// meet nor cross, even extended).
TGeomResult<TBevelPlan> planBevelCorner(const TShapeList& doc, TPM_Path& line1, TPM_Path& line2,
                                        TPointF ref1, TPointF ref2, float radius);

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

// --- Shared by the corner and trimming tools ---------------------------------

// The session's current pen as a line style.
TLineStyle currentLineStyle(const TDocumentSession& session);
