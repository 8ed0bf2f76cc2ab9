#pragma once

// Finishing the corners of a cutting outline: making two lines meet at their
// crossing (extend or trim), and beveling a corner, which replaces the corner
// of two lines by an arc tangent to both and shortens the lines to the
// tangent points. Millimetres, degrees, y down; positive sweeps turn
// clockwise on the screen.
//
// Each operation is a plan computed from the shapes without changing them
// (what the tests and previews use); the commands that apply a plan to a
// document session through one edit scope live with the other commands.

#include "base/GeomResult.h"
#include "model/LineStyle.h"
#include "model/ShapeList.h"

#include <QString>
#include <utility>
#include <vector>

// The message the beveling tool shows for an error: the refusal to bevel
// ("CantMentori") for NotConnected. Other errors have no message of the tool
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
// The document's intersections are the caller's; the session command keeps
// them up to date.
TGeomResult<TPointF> extendOrTrimLines(TPM_Path& line1, TPM_Path& line2);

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

// The arc of a bevel plan in the plan's style, with the given id.
TPM_PathPtr makeBevelArc(const TBevelPlan& plan, int id);

// The pairs (by index into lines) that the beveling tool rounds when more
// than two lines are selected: not identical, an end of one on an end of the
// other to 0.01 mm, directions neither equal nor opposite. Two lines always
// form the one pair (0, 1).
std::vector<std::pair<size_t, size_t>> bevelCornerPairs(const std::vector<TPM_Path*>& lines);
