#pragma once

// Small helpers the tools share: angles in degrees as the screen turns them
// (positive clockwise, y down) and the paths of rubber bands and marks.

#include "base/PathData.h"
#include "base/Points.h"

#include <initializer_list>

// Angle of v in degrees, 0..360, clockwise on the screen from +x.
double angleOfDeg(TPointF v);
// a brought into [0, 360) and into (-180, 180].
double wrapDeg360(double a);
double wrapDeg180(double a);

TPointF midpoint(TPointF a, TPointF b);

// Points joined by straight segments, closed on request.
TPathData polyline(std::initializer_list<TPointF> pts, bool close = false);
// The arc of radius r about centre from startDeg turning sweepDeg.
TPathData arcPath(TPointF centre, float r, double startDeg, double sweepDeg);
// A whole circle.
TPathData circlePath(TPointF centre, float radius);
