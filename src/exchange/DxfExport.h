#pragma once

// Shapes into DXF: each shape of an export plan is handed on its own to the
// R14 or the R12 writer (joining outlines changes nothing in DXF).

#include "exchange/ExportDrawing.h"

class TDXFR12Writer;
class TDXFR14Writer;

// Writes one shape into exactly one of the two writers (the other is null).
// R14: layer = the shape's palette index, line type from its dash style,
// colour of the layer. R12: the writer's layer and y direction.
void addToDXF(const TPM_Path& shape, TDXFR12Writer* dxfR12, TDXFR14Writer* dxfR14, float dotRadius,
              bool convertHolesToDots);

// The DXF file of a plan, R14 or R12 by opt.FUseDXFR14.
QByteArray writeDXF(const TExportPlan& plan, const TExportOptions& opt);
