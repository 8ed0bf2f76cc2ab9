// The snap search on every mouse move over the 10,000-shape pattern, at a
// few zoom levels: what the canvas does each time the cursor moves (snap
// target, highlights), the search alone, the hit test of a click, and the
// index's own costs (the check against the document before each search, and
// a rebuild after the document was replaced).

#include "BenchSupport.h"

#include "canvas/ToolController.h"
#include "session/DocumentSession.h"
#include "stitching/PrickingIronCatalogue.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr int kShapes = 10000;

// One session holding the benchmark document with its intersections, as a
// loaded project has them.
struct TBenchSession {
    QTemporaryDir dir;
    TPrickingIronGroups irons;
    std::unique_ptr<TDocumentSession> session;
    TBenchSession() {
        addBuiltInIrons(irons, false, QStringLiteral("en"));
        TLoadContext ctx;
        ctx.resolveIron = ironResolverFor(irons);
        session = std::make_unique<TDocumentSession>(ctx, dir.path());
        const QString file = dir.filePath(QStringLiteral("bench.pel"));
        writeFileAtomically(file, saveProjectToBytes(*makeBenchmarkDocument(kShapes), {}));
        session->loadProject(file);
    }
};

TBenchSession& benchSession() {
    static TBenchSession s;
    return s;
}

// A mouse path over the pattern: a random walk in steps of a few pixels
// with a jump now and then, the same on every run.
std::vector<TPointF> mousePath(float scale, int moves) {
    std::uint64_t state = 12345;
    auto next = [&]() {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return double(state >> 11) * 0x1.0p-53;
    };
    std::vector<TPointF> pts;
    TPointF p{500, 500};
    for (int i = 0; i < moves; ++i) {
        if (i % 200 == 0)
            p = {float(next() * 1000), float(next() * 1000)};
        const float stepMm = 4.0f / scale; // about 4 pixels per event
        p += TPointF(float((next() - 0.5) * 2 * stepMm), float((next() - 0.5) * 2 * stepMm));
        pts.push_back(p);
    }
    return pts;
}

// The whole mouse-move handling with the line tool active (snap target with
// grid nodes, snap-target highlights). Argument: the scale in pixels per
// millimetre times 10.
void BM_MouseMove(benchmark::State& state) {
    TBenchSession& b = benchSession();
    const float scale = float(state.range(0)) / 10.0f;
    TToolController tools(*b.session);
    tools.chooseTool(TToolKind::Line);
    const auto path = mousePath(scale, 4000);
    tools.mouseMove({path[0], {}, scale, TMouseButton::Left}); // builds the index
    std::vector<double> samples;
    size_t k = 0;
    int snapped = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const auto r = tools.mouseMove({path[k], {}, scale, TMouseButton::Left});
        samples.push_back(msSince(t0));
        benchmark::DoNotOptimize(r.repaint);
        snapped += tools.stickyPoint() ? 1 : 0;
        k = (k + 1) % path.size();
    }
    setPercentiles(state, std::move(samples));
    state.counters["snapped_pct"] = 100.0 * snapped / double(state.iterations());
    state.counters["shapes"] = b.session->document().count();
    state.counters["intersections"] = b.session->intersections().count();
}
BENCHMARK(BM_MouseMove)
    ->ArgName("scale_x10")
    ->Arg(5)
    ->Arg(20)
    ->Arg(100)
    ->Arg(500)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(4000);

// The snap search alone (Select tool: no grid).
void BM_FindSnapTarget(benchmark::State& state) {
    TBenchSession& b = benchSession();
    const float scale = float(state.range(0)) / 10.0f;
    TShapeSearch search(*b.session);
    const auto path = mousePath(scale, 4000);
    TSnapQuery q;
    q.scale = scale;
    search.sync();
    std::vector<double> samples;
    size_t k = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const auto t = search.findSnapTarget(path[k], q);
        samples.push_back(msSince(t0));
        benchmark::DoNotOptimize(t);
        k = (k + 1) % path.size();
    }
    setPercentiles(state, std::move(samples));
}
BENCHMARK(BM_FindSnapTarget)
    ->ArgName("scale_x10")
    ->Arg(5)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(4000);

// The hit test of a click (nearest only, then the junction snap).
void BM_HitTest(benchmark::State& state) {
    TBenchSession& b = benchSession();
    const float scale = float(state.range(0)) / 10.0f;
    TToolController tools(*b.session);
    const auto path = mousePath(scale, 4000);
    tools.search().sync();
    std::vector<double> samples;
    size_t k = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const auto hits = tools.hitTestShapes(path[k], scale, false, false, false, true);
        samples.push_back(msSince(t0));
        benchmark::DoNotOptimize(hits.size());
        k = (k + 1) % path.size();
    }
    setPercentiles(state, std::move(samples));
}
BENCHMARK(BM_HitTest)
    ->ArgName("scale_x10")
    ->Arg(5)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(4000);

// The check of the index against an unchanged document, part of every search.
void BM_IndexCheck(benchmark::State& state) {
    TBenchSession& b = benchSession();
    TShapeSearch search(*b.session);
    search.sync();
    for (auto _ : state)
        search.sync();
    state.counters["rebuilds"] = search.rebuildCount();
}
BENCHMARK(BM_IndexCheck)->Unit(benchmark::kMicrosecond);

// Building the index from scratch: once after a load, undo or redo.
void BM_IndexRebuild(benchmark::State& state) {
    TBenchSession& b = benchSession();
    TShapeSearch search(*b.session);
    for (auto _ : state) {
        search.invalidate();
        search.sync();
    }
}
BENCHMARK(BM_IndexRebuild)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
