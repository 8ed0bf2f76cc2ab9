#pragma once

// The Edit menu's commands on the selection, each one check, one edit scope
// and one undo step over the document session: delete, select all, move by
// the arrow keys, reverse, arcs to Bezier curves, template objects made of
// the selection and separated again, and the boundary rectangle. Commands
// that find nothing to act on change nothing and return 0 (or an error).

#include "base/GeomResult.h"
#include "model/LinePalette.h"
#include "model/LineStyle.h"

#include <vector>

class TDocumentSession;
class TPM_Path;

// Delete: every selected shape on the active layer, and the other members of
// a mandala set one of them belongs to. Returns how many shapes went.
int deleteSelectedShapes(TDocumentSession& session);

// Select All: every shape on the active layer whose layer is visible and
// whose palette entry is visible (or that has none). Returns how many shapes
// are selected afterwards. No undo step: the selection is no edit.
int selectAllShapes(TDocumentSession& session, const TPalletList* pallets);

// Ctrl + arrow keys: every selected shape moves by d millimetres. Returns how
// many moved.
int moveSelectionBy(TDocumentSession& session, TPointF d);

// Reverses every selected line, Bezier curve and arc. Returns how many.
int reverseSelectedPaths(TDocumentSession& session);

// Every selected arc becomes Bezier curves (arcs over 90 degrees split
// first; the new pieces get new ids and join the arc's layer, selected).
// Returns how many arcs were converted.
int convertSelectedArcsToBeziers(TDocumentSession& session);

// F9 / F10: the selected shapes combined into one template object ("OTHER")
// in the style, added to the active layer and selected. Without
// keepOriginals the shapes that went into it are deleted (a mandala member
// with its whole set). Returns the new shape, or null when nothing combined.
TPM_Path* convertSelectionToTemplate(TDocumentSession& session, const TLineStyle& style,
                                     bool keepOriginals);

// F8: every selected template object is replaced by its lines and Bezier
// curves in the style, selected, on the active layer. Returns how many
// shapes were made.
int separateSelectedTemplates(TDocumentSession& session, const TLineStyle& style);

// Draw Boundary: four lines around the selected shapes (every shape when
// none is selected), margin millimetres away, in the style, on the active
// layer. NoShapes for an empty document.
TGeomResult<std::vector<TPM_Path*>> drawBoundaryRectangle(TDocumentSession& session, float margin,
                                                          const TLineStyle& style);
