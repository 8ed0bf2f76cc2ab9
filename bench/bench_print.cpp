// Printing the 10,000-shape benchmark document (about one square metre) to
// PDF on A4 tiles covering the whole drawing, in memory (the file write is a
// single atomic save); and, for comparison, one A4 page of it painted into a
// 300 dpi image.
//
// Holes as outlines and as dots are measured apart: a translucent fill on a
// page once made Qt's PDF engine stroke every later outline as a filled
// shape, so on paper the hole dots are painted opaque.

#include "BenchSupport.h"
#include "exchange/PrintPage.h"
#include "model/LinePalette.h"

#include <QGuiApplication>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

struct Fixture {
    std::unique_ptr<TShapeList> doc = makeBenchmarkDocument(10000);
    TPalletList pallets = createDefaultPallets(false);
    TPrintPaintContext ctx;
    TPrintLayout layout;

    Fixture() {
        ctx.colourView.setColorMode(false, pallets);
        ctx.base.pallets = &pallets;
        layout.FPageSetup.FPageWidth = 210;
        layout.FPageSetup.FPageHeight = 297;
        layout.FBoundary = *printBounds(*doc);
        layout.layoutFor(kNominalPreviewWidth, kNominalPreviewHeight, *doc);
        layout.coverWithTiles(*doc);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_PrintPdfA4Tiles10k(benchmark::State& state) {
    Fixture& f = fixture();
    TPrintOptions opt;
    opt.FHolesAsDots = state.range(0) != 0;
    qint64 size = 0;
    for (auto _ : state) {
        const QByteArray pdf = printToPdf(*f.doc, f.layout, opt, f.ctx);
        size = pdf.size();
        benchmark::DoNotOptimize(pdf.data());
    }
    state.counters["pages"] = double(f.doc->printPageCount());
    state.counters["file_MB"] = double(size) / 1e6;
}
BENCHMARK(BM_PrintPdfA4Tiles10k)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("holesAsDots")
    ->Unit(benchmark::kMillisecond);

void BM_PrintPageImage300dpi10k(benchmark::State& state) {
    Fixture& f = fixture();
    QImage img(2481, 3508, QImage::Format_RGB32);
    // A tile in the middle of the drawing.
    const int page = f.doc->printPageCount() / 2;
    for (auto _ : state) {
        QPainter p(&img);
        paintPrintPage(p, *f.doc, f.layout, page, 300, 300, {}, f.ctx);
        p.end();
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_PrintPageImage300dpi10k)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return runGuiBenchmarks(argc, argv);
}
