// Memory of the undo history: 200 single-shape edits on a 10,000-shape
// document, against what full document copies per snapshot would need.

#include "BenchSupport.h"
#include "session/DocumentSession.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Writes one 10,000-shape project file to a temporary folder and has every benchmark load its own
// fresh session from it. The memory benchmarks measure the peak of a load-only run and subtract it
// from the peak of a run that also builds 200 undo steps, or 20 full copies of every shape, so the
// difference is what the history or the copies cost. The timing benchmarks time one edit with its
// snapshot, and an undo followed by a redo. Every edit goes through editSession, which names the
// shape to its edit scope before changing it and commits after.
struct Fixture {
    QTemporaryDir dir;
    QString file;
    Fixture() {
        file = QDir(dir.path()).filePath("bench.pel");
        writeFileAtomically(file, saveProjectToBytes(*makeBenchmarkDocument(10000), {}));
    }
};

// A function-local static writes the file once, on first use, and every benchmark then shares that
// file and its folder until the program ends.
Fixture& fixture() {
    static Fixture f;
    return f;
}

// Moves one shape a little in each of `edits` separate undo steps.
void editSession(TDocumentSession& s, int edits) {
    for (int i = 0; i < edits; ++i) {
        // The stride of 37 spreads the edits over the document: with 10,000 shapes, edits 0 to 199
        // touch shapes 0, 37, ... 7363, all different, because 37 and 10,000 have no common
        // factor.
        TPM_Path* p = s.document()[(i * 37) % s.document().count()];
        auto scope = s.beginEdit();
        // The shape is handed to the scope before any of its fields change, and the step is closed
        // only after all three changes.
        scope.willChange(p);
        p->FData.translate({0.5f, 0.25f});
        p->FStartPt += TPointF{0.5f, 0.25f};
        // This runs after both the path data and the start point have moved by the same offset.
        p->resetBoundary();
        scope.commit();
    }
}

struct Run {
    int edits;
};

void historyRun(void* arg) {
    const int edits = static_cast<Run*>(arg)->edits;
    // Each run owns its session, so the history it builds is freed when the function returns and
    // does not inflate the next measurement.
    TDocumentSession s(TLoadContext{}, fixture().dir.path());
    s.loadProject(fixture().file);
    editSession(s, edits);
    benchmark::DoNotOptimize(s.undoCount());
}

void fullCopyRun(void* arg) {
    // History without sharing: every snapshot a complete copy of every shape,
    // the cost the shared snapshots are measured against.
    const int edits = static_cast<Run*>(arg)->edits;
    TDocumentSession s(TLoadContext{}, fixture().dir.path());
    s.loadProject(fixture().file);
    // All copies are kept until the function ends, so the peak includes every one of the 20
    // snapshots at once.
    std::vector<std::vector<TPM_PathPtr>> copies;
    for (int i = 0; i < edits; ++i) {
        std::vector<TPM_PathPtr> snap;
        snap.reserve(size_t(s.document().count()));
        for (const auto& p : s.document())
            snap.push_back(p->createCopy());
        copies.push_back(std::move(snap));
    }
    benchmark::DoNotOptimize(copies.size());
}

void loadOnly(void*) {
    TDocumentSession s(TLoadContext{}, fixture().dir.path());
    s.loadProject(fixture().file);
    benchmark::DoNotOptimize(s.document().count());
}

void BM_UndoHistory200Edits(benchmark::State& state) {
    Run run{200};
    long long peak = 0, base = 0;
    for (auto _ : state) {
        // The baseline is measured in the same iteration, and history_MB is the peak minus that
        // baseline.
        base = measurePeakMemoryBytes(&loadOnly, nullptr);
        peak = measurePeakMemoryBytes(&historyRun, &run);
    }
    state.counters["peak_MB"] = double(peak) / 1e6;
    state.counters["history_MB"] = double(peak - base) / 1e6;
}
BENCHMARK(BM_UndoHistory200Edits)->Iterations(1)->Unit(benchmark::kMillisecond);

// Twenty full copies, to extrapolate what 200 would need.
void BM_FullCopySnapshots20(benchmark::State& state) {
    Run run{20};
    long long peak = 0, base = 0;
    for (auto _ : state) {
        base = measurePeakMemoryBytes(&loadOnly, nullptr);
        peak = measurePeakMemoryBytes(&fullCopyRun, &run);
    }
    state.counters["peak_MB"] = double(peak) / 1e6;
    // For example, a peak of 500 MB and a base of 100 MB give 400e6 / 20e6 = 20 MB per snapshot,
    // and 20 × 200 + 100 = 4100 MB extrapolated.
    state.counters["per_snapshot_MB"] = double(peak - base) / 20e6;
    state.counters["extrapolated_200_MB"] = double(peak - base) / 20e6 * 200 + double(base) / 1e6;
}
BENCHMARK(BM_FullCopySnapshots20)->Iterations(1)->Unit(benchmark::kMillisecond);

// Time of one edit (snapshot included) on the large document.
void BM_OneEditWithSnapshot(benchmark::State& state) {
    TDocumentSession s(TLoadContext{}, fixture().dir.path());
    s.loadProject(fixture().file);
    // Each iteration adds another undo step, so the history keeps growing while the timing runs.
    for (auto _ : state)
        editSession(s, 1);
}
BENCHMARK(BM_OneEditWithSnapshot)->Unit(benchmark::kMillisecond);

void BM_UndoOnLargeDocument(benchmark::State& state) {
    TDocumentSession s(TLoadContext{}, fixture().dir.path());
    s.loadProject(fixture().file);
    // One edit is made first so that undo has a step to take; undo followed by redo restores that
    // state, so every iteration starts from the same document.
    editSession(s, 1);
    for (auto _ : state) {
        s.undo();
        s.redo();
    }
}
BENCHMARK(BM_UndoOnLargeDocument)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return runGuiBenchmarks(argc, argv);
}
