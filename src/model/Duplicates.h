#pragma once

// Duplicated shapes: two shapes of the same type and defining geometry on
// one layer. Loading counts them; the delete-duplicates command removes them.

#include "model/ShapeRecord.h"

#include <vector>

class TShapeList;

// The duplicate test: same type and the same defining geometry.
bool isIdentical(TPM_Path& a, TPM_Path& b);

// Indices of the shapes that duplicate an earlier shape on the same layer;
// for shapes of a mandala set the set's id is noted instead (once per set).
struct TDuplicateScan {
    std::vector<int> shapeIndices; // noted single shapes
    std::vector<int> mandalaIds;   // noted mandala sets
    int count() const { return int(shapeIndices.size() + mandalaIds.size()); }
};
TDuplicateScan findDuplicates(TShapeList& doc);
