#pragma once

// Moving shapes as a whole. Millimetres, y down.

#include "base/Points.h"

class TPM_Path;

// Moves every point of the shape (defining points, control points, thread
// points and the outline) by d, and drops its cached boundary.
void moveShapeBy(TPM_Path& shape, TPointF d);
