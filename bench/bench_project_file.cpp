// Load and save times of a 10,000-shape project and the memory a load needs.

#include "BenchSupport.h"
#include "model/ProjectFile.h"
#include "stitching/PrickingIronCatalogue.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace {

// Generates and saves the document once, so every benchmark loads the same bytes; irons is
// declared before ctx because its resolver is built from it in the constructor.
struct Fixture {
    TPrickingIronGroups irons;
    TLoadContext ctx;
    QByteArray bytes;
    Fixture() {
        addBuiltInIrons(irons, false, QStringLiteral("en"));
        ctx.resolveIron = ironResolverFor(irons);
        auto doc = makeBenchmarkDocument(10000);
        bytes = saveProjectToBytes(*doc, {});
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_LoadProject10k(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        TLoadedProject p = loadProjectFromBytes(f.bytes, f.ctx);
        benchmark::DoNotOptimize(p.document->count());
    }
    state.counters["file_MB"] = double(f.bytes.size()) / 1e6;
}
BENCHMARK(BM_LoadProject10k)->Unit(benchmark::kMillisecond);

void BM_SaveProject10k(benchmark::State& state) {
    Fixture& f = fixture();
    // The load happens once outside the loop, so only saving is timed, and the saved document and
    // backdrops are exactly what a load produces.
    TLoadedProject p = loadProjectFromBytes(f.bytes, f.ctx);
    for (auto _ : state) {
        QByteArray out = saveProjectToBytes(*p.document, p.backdrops);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_SaveProject10k)->Unit(benchmark::kMillisecond);

// Runs in the forked child of measurePeakMemoryBytes; the fixture was built in the parent before
// the fork, so its construction adds nothing to the measured growth.
void loadOnce(void* arg) {
    Fixture& f = *static_cast<Fixture*>(arg);
    TLoadedProject p = loadProjectFromBytes(f.bytes, f.ctx);
    benchmark::DoNotOptimize(p.document->count());
}

// Peak memory a load adds, against the size of the file.
void BM_LoadPeakMemory10k(benchmark::State& state) {
    Fixture& f = fixture();
    long long peak = 0;
    // Iterations(1) forks a single child, and peak is -1 if the pipe or the read failed, which
    // makes both counters negative.
    for (auto _ : state)
        peak = measurePeakMemoryBytes(&loadOnce, &f);
    state.counters["peak_MB"] = double(peak) / 1e6;
    // A 20 MB peak for a 4 MB file gives 5.
    state.counters["peak_per_file_size"] = double(peak) / double(f.bytes.size());
}
BENCHMARK(BM_LoadPeakMemory10k)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

// Runs the benchmarks on the offscreen Qt platform inside a QGuiApplication.
int main(int argc, char** argv) {
    return runGuiBenchmarks(argc, argv);
}
