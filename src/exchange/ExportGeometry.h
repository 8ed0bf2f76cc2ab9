#pragma once

// Small path helpers the exporters need. They work on copies the exporter
// owns and never on the document. The arc pieces follow the program's arc
// splitting and arc-to-Bezier rules; once the shared path operations offer
// splitArc, convertArcToBezier and reversePath, these can call them instead.

#include "model/ShapeRecord.h"

#include <vector>

// One cubic Bezier: start, first control point, second control point, end.
struct TCubicPiece {
    TPointF p0, p1, p2, p3;
};

// Number of equal pieces an arc of this sweep (degrees) is split into so that
// none exceeds 90 degrees: 1 up to 90, else floor(|sweep| / 90) + 1.
int arcPieceCount(double sweepDeg);

// The arc between start and end about centre (sweep in degrees, positive
// clockwise on the screen, radius the arc's FWidth) as one cubic: control
// points at radius * 4/3 * tan(|sweep| / 4) along the end tangents, on the
// side of the arc's middle. Meant for |sweep| <= 180.
TCubicPiece arcPieceAsCubic(TPointF centre, TPointF start, TPointF end, double sweepDeg,
                            double radius);

// An "ARC" shape split into arcPieceCount equal pieces, each as a cubic. The
// pieces run from the arc's start point; the last one ends at its end point.
std::vector<TCubicPiece> arcAsCubicPieces(const TPM_Path& arc);

// Turns a "LINE", "BEZIER" or "ARC" round in place: the outline runs from
// the last point to the first, start and end points and the two control
// points swap, the sweep changes sign. Other types are left unchanged.
void reverseForExport(TPM_Path& shape);

// The exported area of a set of shapes: the control points of each shape
// (arc centres and Bezier quarter points left out) and, for every shape that
// is not a "LINE", the line-to and curve-to points of its outline. An empty
// set gives the empty rectangle at the origin.
TRectF exportBounds(const std::vector<TPM_Path*>& shapes);
