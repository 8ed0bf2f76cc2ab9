// The route network is rebuilt on every repaint while a stitch is in
// progress: growing it over a large connected drawing and finding the routes.

#include "geometry/RouteNetwork.h"
#include "model/ShapeList.h"

#include <benchmark/benchmark.h>

namespace {

// A grid of n x n cells drawn as lines between neighbouring grid points.
void fillGrid(TShapeList& doc, int n) {
    int id = 0;
    for (int i = 0; i <= n; ++i) {
        for (int j = 0; j < n; ++j) {
            for (int dir = 0; dir < 2; ++dir) {
                auto l = std::make_unique<TPM_Path>(1, 0xFF000000u, 1.0f, TStrokeDash::Solid, ++id);
                const TPointF a = dir ? TPointF{float(i * 10), float(j * 10)}
                                      : TPointF{float(j * 10), float(i * 10)};
                const TPointF b = dir ? TPointF{float(i * 10), float(j * 10 + 10)}
                                      : TPointF{float(j * 10 + 10), float(i * 10)};
                l->drawLinePath(a, b);
                doc.add(std::move(l), 0);
            }
        }
    }
}

void BM_RouteAcrossGrid(benchmark::State& state) {
    const int n = int(state.range(0));
    TShapeList doc;
    fillGrid(doc, n);
    TVertexNetwork net(doc, {}, {});
    for (auto _ : state) {
        net.dpConnect({0, 0}, {float(n * 10), float(n * 10)});
        benchmark::DoNotOptimize(net.FEndVertex);
    }
    state.counters["shapes"] = double(doc.count());
    state.counters["vertices"] = double(net.vertexCount());
}

} // namespace

// 2 x 20 x 21 = 840 shapes up to 2 x 70 x 71 = 9940 shapes.
BENCHMARK(BM_RouteAcrossGrid)->Arg(20)->Arg(70)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
