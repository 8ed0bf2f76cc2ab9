#pragma once

// The trimming and notch commands: each applies its plan from the trimming
// geometry through one edit scope (one undo step; nothing changes on error).

#include "geometry/Trimming.h"
#include "session/DocumentSession.h"

#include <functional>
#include <vector>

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

// Cuts the notch with its mouth at `mouth` towards p: the two edges, each
// shortened to its intersection nearest the tip with the outline under the
// mouth (full length where they meet none) and drawn in that outline's line
// style (the current pen when there is none), on the active layer, as one
// undo step. `made` receives the two new lines.
TGeomError addNotch(TDocumentSession& session, TPointF mouth, TPointF p, float depth,
                    float angleDeg, std::vector<TPM_Path*>* made = nullptr);
