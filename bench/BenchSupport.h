#pragma once

// Shared input for the benchmark programs.

#include "model/UShapeList.h"

#include <memory>

// A leather-pattern document of exactly `shapes` shapes spread over about one
// square metre, the same on every run: pieces with a rounded cut outline
// (lines and corner arcs), the blank around it as a rectangle outline
// ("OTHER"), an inset stitching line, a curved flap, snap circles and a
// centre guide line; half of all shapes are stitching holes along the
// stitching lines. Ids run from 1 in list order.
std::unique_ptr<TShapeList> makeBenchmarkDocument(int shapes);

// Peak resident memory, in bytes, that running fn adds in a child process.
long long measurePeakMemoryBytes(void (*fn)(void*), void* arg);
