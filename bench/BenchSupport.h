#pragma once

// Generated documents for the benchmarks: plausible pattern geometry spread
// over about one square metre, the same for the same arguments.

#include "model/UShapeList.h"
#include "stitching/UPrickingIrons.h"

#include <memory>

// A document of `shapes` shapes: half stitching holes (using the given iron),
// the rest lines, Bezier curves, arcs, circles and rectangles as outlines.
std::unique_ptr<TShapeList> makeBenchmarkDocument(int shapes, const TPrickingIronPtr& iron);

// Peak resident memory, in bytes, that running fn adds in a child process.
long long measurePeakMemoryBytes(void (*fn)(void*), void* arg);
