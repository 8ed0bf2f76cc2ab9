// Painting the 10,000-shape benchmark document: the whole drawing at View
// All and a close zoom, into images of a large canvas and a full-HD screen,
// on one thread and on as many as pay off.

#include "BenchSupport.h"
#include "render/Renderer.h"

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
// zoom in pixels per millimetre about the middle of the drawing; range(3):
// threads that may paint the drawing side by side, 0 as many as pay off (as
// the canvas paints it). CPU time counts every thread.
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
    const int threads = int(state.range(3));
    int painting = 0;
    for (auto _ : state) {
        painting = paintCanvasDrawingImage(img, size, *f.doc, view, settings, threads);
        QPainter p(&img);
        paintCanvasOverlay(p, size, *f.doc, view, settings, {});
        p.end();
        benchmark::DoNotOptimize(img.constBits());
    }
    state.counters["scale"] = view.FScale.x;
    state.counters["threads"] = painting;
}

// A cursor move over the same canvas as the main window paints it: the
// drawing kept as a picture is copied, and only the overlays (a rubber band
// with its labels, snap marks and the scale bar) are painted on top.
void BM_PaintCursorMoveOverCachedDrawing(benchmark::State& state) {
    Fixture& f = fixture();
    const QSize size(int(state.range(0)), int(state.range(1)));
    TViewTransform view;
    view.setColorMode(true, f.pallets);
    view.viewAll(*f.doc, size.width(), size.height());
    if (state.range(2) > 0) {
        const TPointF middle{float(size.width()) / 2, float(size.height()) / 2};
        view.zoomAt(middle, float(state.range(2)));
    }
    view.FLastMousePos = {float(size.width()) / 2, float(size.height()) / 2};
    TRenderSettings settings;
    settings.pallets = &f.pallets;
    QImage drawing(size, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter p(&drawing);
        paintCanvasDrawing(p, size, *f.doc, view, settings);
    }
    TToolOverlay overlay;
    const TPointF a = view.screenToWorld({100, 100});
    const TPointF b = view.screenToWorld(view.FLastMousePos);
    overlay.clickedPoints = {a};
    overlay.snappedPoint = b;
    TOverlayStroke band;
    band.path.moveTo(a);
    band.path.lineTo({b.x, a.y});
    band.path.lineTo(b);
    band.path.lineTo({a.x, b.y});
    band.path.closePath();
    overlay.strokes.push_back(band);
    overlay.texts.push_back(
        {view.FLastMousePos, QStringLiteral("123.45 mm"), 0, 20.0f, 1.0f, true});
    overlay.marks.push_back({b, 7.0f, 2.0f, 0xFFFFFF00u, false, 1.0f});
    QImage screen(size, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&screen);
        p.drawImage(QPointF(0, 0), drawing);
        paintCanvasOverlay(p, size, *f.doc, view, settings, overlay);
        p.end();
        benchmark::DoNotOptimize(screen.constBits());
    }
}

void sizes(benchmark::internal::Benchmark* b) {
    for (int zoom : {0, 20}) {
        b->Args({1600, 1000, zoom});
        b->Args({1920, 1080, zoom});
    }
}

void sizesAndThreads(benchmark::internal::Benchmark* b) {
    for (int threads : {1, 0})
        for (int zoom : {0, 20}) {
            b->Args({1600, 1000, zoom, threads});
            b->Args({1920, 1080, zoom, threads});
        }
}

BENCHMARK(BM_PaintBenchmarkDocument)
    ->Apply(sizesAndThreads)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(BM_PaintCursorMoveOverCachedDrawing)
    ->Apply(sizes)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return runGuiBenchmarks(argc, argv);
}
