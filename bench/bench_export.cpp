// Export times of the 10,000-shape benchmark document: SVG, DXF R14 and
// DXF R12, bytes in memory (the file write is a single atomic save).

#include "BenchSupport.h"
#include "exchange/ExportDrawing.h"
#include "model/LinePalette.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace {

// Built once, on the first call of fixture(), so generating the document and the default palettes
// stays outside every timed loop.
struct Fixture {
    std::unique_ptr<TShapeList> doc = makeBenchmarkDocument(10000);
    TPalletList pallets = createDefaultPallets(false);
};

// A function-local static is built on first use, which happens inside a benchmark and so after
// runGuiBenchmarks has created the QGuiApplication; all three benchmarks share it.
Fixture& fixture() {
    static Fixture f;
    return f;
}

// r14 only picks the DXF flavour, and SVG always passes true; size and shapes keep the values from
// the last iteration and are reported after the loop, while DoNotOptimize keeps the result from
// being dropped.
void runExport(benchmark::State& state, TExportFormat format, bool r14, bool holesAsDots) {
    Fixture& f = fixture();
    TExportOptions opt;
    opt.FUseDXFR14 = r14;
    opt.FSVG_as_dots = holesAsDots;
    opt.FSVG_with_templates = true;
    qint64 size = 0;
    int shapes = 0;
    for (auto _ : state) {
        const TExportResult r = exportDrawing(*f.doc, f.pallets, opt, format);
        size = r.bytes.size();
        shapes = r.shapeCount;
        benchmark::DoNotOptimize(r.bytes.data());
    }
    // Decimal megabytes, so 2,500,000 bytes reports 2.5.
    state.counters["file_MB"] = double(size) / 1e6;
    state.counters["shapes"] = shapes;
}

void BM_ExportSvg10k(benchmark::State& state) {
    runExport(state, TExportFormat::SVG, true, state.range(0) != 0);
}
// The two Args give two runs, state.range(0) of 1 and then 0, which become holesAsDots true and
// false.
BENCHMARK(BM_ExportSvg10k)->Arg(1)->Arg(0)->ArgName("holesAsDots")->Unit(benchmark::kMillisecond);

void BM_ExportDxfR14_10k(benchmark::State& state) {
    runExport(state, TExportFormat::DXF, true, state.range(0) != 0);
}
BENCHMARK(BM_ExportDxfR14_10k)
    ->Arg(1)
    ->Arg(0)
    ->ArgName("holesAsDots")
    ->Unit(benchmark::kMillisecond);

void BM_ExportDxfR12_10k(benchmark::State& state) {
    runExport(state, TExportFormat::DXF, false, state.range(0) != 0);
}
BENCHMARK(BM_ExportDxfR12_10k)
    ->Arg(1)
    ->Arg(0)
    ->ArgName("holesAsDots")
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return runGuiBenchmarks(argc, argv);
}
