#pragma once

// Shared input for the benchmark programs.

#include "model/ShapeList.h"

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

namespace benchmark {
class State;
}
#include <chrono>
#include <vector>

// Median, 95th percentile and maximum of per-event times as counters.
void setPercentiles(benchmark::State& state, std::vector<double> ms);
// Milliseconds since t0.
double msSince(std::chrono::steady_clock::time_point t0);
// The main of a benchmark program that paints or measures text: a GUI
// application on the offscreen platform around Google Benchmark.
int runGuiBenchmarks(int argc, char** argv);
