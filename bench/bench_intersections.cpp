// The document's intersections on a 10,000-shape leather pattern: keeping
// them up to date for one changed shape, rebuilding them all, and loading
// the document with its intersections.

#include "BenchSupport.h"

#include "geometry/Intersections.h"
#include "model/ProjectFile.h"
#include "stitching/PrickingIronCatalogue.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

constexpr int kShapes = 10000;

// Moves a shape by d, rebuilding its outline as an edit command does.
void moveShape(TPM_Path& s, TPointF d) {
    if (s.isLine())
        s.drawLinePath(s.FStartPt + d, s.FEndPt + d);
    else if (s.isBezier())
        s.drawBezierPath(s.FStartPt + d, s.FBezierCp1 + d, s.FBezierCp2 + d, s.FEndPt + d);
    else if (s.isArc())
        s.drawArcPath(s.FCenter + d, {s.FWidth, s.FHeight}, s.FStartPt + d, s.FEndPt + d,
                      s.FSweepAngle);
    else if (s.isEllipse())
        s.drawEllipsePath(s.FCenter + d, s.FWidth, s.FHeight);
}

// Every 25th shape that an edit can move: lines, curves, arcs and circles.
std::vector<TPM_Path*> editTargets(const TShapeList& doc) {
    std::vector<TPM_Path*> res;
    int k = 0;
    for (const auto& s : doc)
        if ((s->isLine() || s->isBezier() || s->isArc() || s->isEllipse()) && k++ % 25 == 0)
            res.push_back(s.get());
    return res;
}

// Remove the shape's intersections, move it (argument 1) or leave it (0),
// compute its intersections: what every edit of one shape costs, and the
// part of it that is intersection work.
void BM_UpdateOneChangedShape(benchmark::State& state) {
    const bool move = state.range(0) != 0;
    auto doc = makeBenchmarkDocument(kShapes);
    TIntersections list;
    list.recalcAllIntersections(*doc);
    const std::vector<TPM_Path*> targets = editTargets(*doc);
    std::vector<double> samples;
    size_t k = 0;
    float step = 0.5f;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        TPM_Path* s = targets[k];
        list.removeIntersectionsOf(s);
        if (move)
            moveShape(*s, {step, step});
        list.updateIntersectionsOf(*doc, s);
        samples.push_back(msSince(t0));
        if (++k == targets.size()) {
            k = 0;
            step = -step; // and back again
        }
    }
    setPercentiles(state, std::move(samples));
    state.counters["intersections"] = list.count();
    state.counters["shapes"] = doc->count();
}
BENCHMARK(BM_UpdateOneChangedShape)
    ->ArgName("move")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2000);

void BM_FullRebuild(benchmark::State& state) {
    auto doc = makeBenchmarkDocument(kShapes);
    TIntersections list;
    for (auto _ : state) {
        list.recalcAllIntersections(*doc);
        benchmark::DoNotOptimize(list.count());
    }
    state.counters["intersections"] = list.count();
}
BENCHMARK(BM_FullRebuild)->Unit(benchmark::kMillisecond);

struct TLoadInput {
    TPrickingIronGroups irons;
    TLoadContext ctx;
    QByteArray bytes;
    TLoadInput() {
        addBuiltInIrons(irons, false, QStringLiteral("en"));
        ctx.resolveIron = ironResolverFor(irons);
        bytes = saveProjectToBytes(*makeBenchmarkDocument(kShapes), {});
    }
};

void BM_LoadDocument(benchmark::State& state) {
    TLoadInput in;
    for (auto _ : state) {
        TLoadedProject p = loadProjectFromBytes(in.bytes, in.ctx);
        benchmark::DoNotOptimize(p.document->count());
    }
    state.counters["file_kB"] = in.bytes.size() / 1024.0;
}
BENCHMARK(BM_LoadDocument)->Unit(benchmark::kMillisecond);

// Loading a document as the program does: read it, then its intersections.
void BM_LoadDocumentWithIntersections(benchmark::State& state) {
    TLoadInput in;
    int found = 0;
    for (auto _ : state) {
        TLoadedProject p = loadProjectFromBytes(in.bytes, in.ctx);
        TIntersections list;
        list.recalcAllIntersections(*p.document);
        found = list.count();
        benchmark::DoNotOptimize(found);
    }
    state.counters["intersections"] = found;
}
BENCHMARK(BM_LoadDocumentWithIntersections)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
