#pragma once

// Operations that change the kind or the direction of shapes: ellipses and
// arcs as Bezier curves, reversing, duplicates, combining and separating.

#include "model/UPelmora.h"

#include <vector>

class TShapeList;

// An ellipse or elliptical arc centre + u cos t + v sin t, t from 0 to sweep
// (radians), with u = uEnd - centre and v = vEnd - centre, as Bezier shapes of
// at most 90 degrees each. The shapes carry id 0 and the default line style;
// the caller gives them ids, style and layer.
std::vector<TPM_PathPtr> ellipseToBeziers(TPointF centre, TPointF uEnd, double sweep,
                                          double startAngle, TPointF vEnd);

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
