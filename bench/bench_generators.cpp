// The pattern generators at their largest: the 50 x 50 jigsaw (5100 edges of
// three shapes each) built alone and placed into a session (one edit scope,
// its intersections computed and one undo step recorded), and a large box
// joint net placed beside it. The goal is that the largest puzzle appears
// within a second of OK.

#include "commands/GeneratorCommands.h"

#include <QDir>
#include <benchmark/benchmark.h>

namespace {

const TLineStyle kPen{0, 0xFF00FFFFu, 1.5f, TStrokeDash::Solid};

void BM_JigsawBuild50x50(benchmark::State& state) {
    TJigsawParams p;
    p.piecesX = p.piecesY = 50;
    p.straightEdges = false;
    for (auto _ : state) {
        int counter = 0;
        auto shapes = makeJigsaw(p, kPen, counter);
        benchmark::DoNotOptimize(shapes.data());
    }
}
BENCHMARK(BM_JigsawBuild50x50)->Unit(benchmark::kMillisecond);

void BM_JigsawPlace50x50(benchmark::State& state) {
    TJigsawParams p;
    p.piecesX = p.piecesY = 50;
    p.straightEdges = false;
    p.flattenPath = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        TDocumentSession session(TLoadContext{}, QDir::tempPath());
        session.resetHistory();
        state.ResumeTiming();
        const TGeneratorOutcome o = placeJigsaw(session, p, kPen);
        benchmark::DoNotOptimize(o.added.data());
    }
}
BENCHMARK(BM_JigsawPlace50x50)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_BoxJointPlace(benchmark::State& state) {
    TBoxJointParams p;
    p.width = 600;
    p.height = 400;
    p.depth = 500;
    p.pinWidth = 4;
    p.kerf = 0.1f;
    const std::array<TLineStyle, 3> styles = {kPen, kPen, kPen};
    for (auto _ : state) {
        state.PauseTiming();
        TDocumentSession session(TLoadContext{}, QDir::tempPath());
        session.resetHistory();
        state.ResumeTiming();
        const TGeneratorOutcome o = placeBoxJoint(session, p, styles);
        benchmark::DoNotOptimize(o.added.data());
    }
}
BENCHMARK(BM_BoxJointPlace)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
