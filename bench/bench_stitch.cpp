// Pricking a ring of holes around a large closed outline: every pitch the
// automatic search tries is a full walk of the outline, and the last walk
// places the holes and records the undo step. The goal is a ring around a
// 2 m outline of Bezier curves in under 50 ms.

#include "canvas/tools/StitchingTool.h"
#include "geometry/PathMeasure.h"
#include "model/ShapeList.h"
#include "session/DocumentSession.h"
#include "stitching/PrickingIronCatalogue.h"

#include <QDir>
#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// A wavy closed outline of `pieces` Bezier curves (Catmull-Rom through points
// of r = R (1 + 0.08 sin 7t)), scaled so that its length is `length` mm.
// Returns the first curve.
TPM_Path* addWavyLoop(TDocumentSession& s, int pieces, double length) {
    auto pointAt = [&](int i, double scale) {
        const double t = 2 * kPi * double((i % pieces + pieces) % pieces) / pieces;
        const double r = scale * (1 + 0.08 * std::sin(7 * t));
        return TPointF(float(r * std::cos(t)), float(r * std::sin(t)));
    };
    auto build = [&](double scale) {
        std::vector<TPM_PathPtr> curves;
        for (int i = 0; i < pieces; ++i) {
            const TPointF p0 = pointAt(i - 1, scale), p1 = pointAt(i, scale),
                          p2 = pointAt(i + 1, scale), p3 = pointAt(i + 2, scale);
            auto c = std::make_unique<TPM_Path>(0, 0xFF00FFFFu, 1.5f, TStrokeDash::Solid, 0);
            c->drawBezierPath(p1, p1 + (p2 - p0) / 6.0f, p2 - (p3 - p1) / 6.0f, p2);
            curves.push_back(std::move(c));
        }
        return curves;
    };
    double total = 0;
    for (const auto& c : build(100.0))
        total += calcTotalLength(*c);
    std::vector<TPM_PathPtr> curves = build(100.0 * length / total);
    auto scope = s.beginEdit();
    TPM_Path* first = nullptr;
    for (auto& c : curves) {
        c->FID = s.nextId();
        TPM_Path* p = scope.add(std::move(c), 0);
        if (!first)
            first = p;
    }
    scope.commit();
    return first;
}

struct RingBench {
    TPrickingIronGroups irons;
    std::unique_ptr<TDocumentSession> session;
    TPM_Path* loop = nullptr;
    double loopLength = 0;

    RingBench() {
        addBuiltInIrons(irons, false, QStringLiteral("en"));
        TLoadContext ctx;
        ctx.resolveIron = ironResolverFor(irons);
        session = std::make_unique<TDocumentSession>(ctx, QDir::tempPath());
        loop = addWavyLoop(*session, 40, 2000.0);
        for (const auto& p : session->document())
            loopLength += calcTotalLength(*p);
    }
    TPrickingIronPtr iron(const char* name) const {
        for (const auto& g : irons)
            if (g->FPrickingIron->FName == QLatin1String(name))
                return g->FPrickingIron;
        return nullptr;
    }
};

// range(0): 0 the 4 mm diamond iron, 1 the 3 mm one; range(1): 1 auto pitch, 0 fixed.
void BM_RingAround2mBezierOutline(benchmark::State& state) {
    RingBench b;
    TStitchingTool tool(*b.session);
    tool.chooseIron(b.iron(state.range(0) == 0 ? "Diamond 4mm" : "Diamond 3mm"), 1);
    tool.settings.pitchMode = state.range(1) == 1 ? TPitchMode::AutoPitch : TPitchMode::FixedPitch;
    TStitchOutcome o;
    const int loopId = b.loop->FID;
    for (auto _ : state) {
        o = tool.prickRing(b.loop);
        state.PauseTiming();
        if (o.holesMade == 0) {
            state.SkipWithError("no ring was pricked");
            break;
        }
        // The next round pricks the bare outline again; undo rebuilds the shapes.
        b.session->undo();
        b.loop = b.session->document().findById(loopId);
        state.ResumeTiming();
    }
    state.counters["holes"] = o.holesMade;
    state.counters["pitch_um"] = std::round(o.pitch * 1000.0);
    state.counters["outline_mm"] = std::round(b.loopLength);
    state.counters["curves"] = b.session->document().count();
}

} // namespace

BENCHMARK(BM_RingAround2mBezierOutline)
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
