#pragma once

// What the Pricking Iron Toolbox's result does to the document, as one
// command over the session.

#include "session/DocumentSession.h"
#include "stitching/HoleShapes.h"

// Rebuilds the holes the toolbox's result reaches in one edit scope (one undo
// step): with OK every selected hole takes the chosen iron and "Reverse
// Blade"; after catalogue edits every hole is rebuilt from its own iron, or
// from the iron an edit replaced it with. Undo brings back the old outlines
// with the irons they were made with. A document without a hole the result
// reaches is left alone and records nothing.
TToolboxHoleUpdate applyToolboxResult(TDocumentSession& session,
                                      const TPrickingIronToolboxResult& result);
