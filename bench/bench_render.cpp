// Painting the 10,000-shape benchmark document: the whole drawing at View
// All and a close zoom, into images of a large canvas and a full-HD screen.

#include "BenchSupport.h"
#include "canvas/URenderer.h"

#include <QGuiApplication>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

struct Fixture {
    std::unique_ptr<TShapeList> doc = makeBenchmarkDocument(10000);
    TPalletList pallets = createDefaultPallets();
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// state.range(0), range(1): image size; range(2): 0 View All, else the close
// zoom in pixels per millimetre about the middle of the drawing.
void BM_PaintBenchmarkDocument(benchmark::State& state) {
    Fixture& f = fixture();
    const QSize size(int(state.range(0)), int(state.range(1)));
    TViewTransform view;
    view.setColorMode(true, f.pallets);
    view.viewAll(*f.doc, size.width(), size.height());
    if (state.range(2) > 0) {
        const TPointF middle{float(size.width()) / 2, float(size.height()) / 2};
        view.zoomAt(middle, float(state.range(2)));
    }
    view.FLastMousePos = {-100, -100};
    TRenderSettings settings;
    settings.pallets = &f.pallets;
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&img);
        paintCanvas(p, size, *f.doc, view, settings);
        p.end();
        benchmark::DoNotOptimize(img.constBits());
    }
    state.counters["scale"] = view.FScale.x;
}

void sizes(benchmark::internal::Benchmark* b) {
    for (int zoom : {0, 20}) {
        b->Args({1600, 1000, zoom});
        b->Args({1920, 1080, zoom});
    }
}

BENCHMARK(BM_PaintBenchmarkDocument)->Apply(sizes)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
