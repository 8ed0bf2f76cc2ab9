#pragma once

// What the line palette does to the document: restyling the selected shapes
// with an entry, selecting and unselecting shapes by line type, and the
// palette's say in what is shown and printed.

#include "model/LinePalette.h"
#include "session/DocumentSession.h"

// The selected shapes, stitching holes excepted, take the entry's index,
// colour (of the current mode), thickness and dash; the other members of a
// mandala set follow their selected member. When any shape was restyled the
// selection is cleared, and the change is one undo step. Returns how many
// shapes were restyled (0: nothing happened).
int restyleSelectionWithEntry(TDocumentSession& session, const TLinePalette& palette, int index);

// The session's pen for new shapes becomes the palette's selected entry.
void applyCurrentPen(TDocumentSession& session, const TLinePalette& palette);

// The context menu's selections (no undo step). Each returns how many shapes
// changed their selection.
// Every shape with this palette index, on any layer, shown or not.
int selectShapesOfEntry(TShapeList& doc, int index);
// The selected shapes with this index.
int unselectShapesOfEntry(TShapeList& doc, int index);
// The selected shapes with another index.
int unselectShapesNotOfEntry(TShapeList& doc, int index);

// A shape whose line type is hidden is neither drawn nor hit. Indices
// outside the palette count as shown.
bool isShapeVisibleInPalette(const TLinePalette& palette, const TPM_Path& shape);
// A shape is not printed when some entry marked "Ignore at printing" has its
// colour (of the current mode), thickness and dash.
bool isShapeIgnoredAtPrinting(const TLinePalette& palette, const TPM_Path& shape);
