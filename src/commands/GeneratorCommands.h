#pragma once

// The pattern generators' commands: each checks its values, builds the
// pattern with its generator and adds it to the session's document through
// one edit scope (one undo step) on the active layer. A refused command
// changes nothing and records nothing. The window and the command line call
// the same functions, so a pattern lands in the same place from either.

#include "generators/BoxJoint.h"
#include "generators/Jigsaw.h"
#include "generators/WatchBand.h"
#include "session/DocumentSession.h"

#include <optional>
#include <vector>

struct TGeneratorOutcome {
    std::optional<TGeneratorProblem> problem; // set when nothing was added
    std::vector<TPM_Path*> added;             // the new shapes, owned by the document
    bool ok() const { return !problem; }
};

// The message of a watch band on a drawing that is not empty.
TGeneratorProblem requireNewProjectProblem();

// Watch Band: into an empty document only (RequireNewProject otherwise); the
// outline, holes and tab in pen, the fold line, the tab's end and the centre
// line in foldStyle (palette slot 5 in the window).
TGeneratorOutcome placeWatchBand(TDocumentSession& session, const TWatchBandParams& p,
                                 const TLineStyle& pen, const TLineStyle& foldStyle);

// Jigsaw Puzzle: added to the document as it is, its top-left corner at
// (0, 0).
TGeneratorOutcome placeJigsaw(TDocumentSession& session, const TJigsawParams& p,
                              const TLineStyle& pen);

// Where a box net goes: 5 mm to the right of the drawing's extent, level
// with its top; at (0, 0) in an empty document.
TPointF boxJointPlacement(const TShapeList& doc);

// Box Joint Maker: the cut, score and engrave lines in their three styles
// (palette entries 1, 2 and 3 in the window), placed at boxJointPlacement.
// The selection becomes the new shapes.
TGeneratorOutcome placeBoxJoint(TDocumentSession& session, const TBoxJointParams& p,
                                const std::array<TLineStyle, 3>& styles);
