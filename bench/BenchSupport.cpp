#include "BenchSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// splitmix64: the same document on every platform and compiler.
class TRandom {
public:
    explicit TRandom(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (m_state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    double uniform(double lo, double hi) {
        return lo + (hi - lo) * double(next() >> 11) * 0x1.0p-53;
    }

private:
    std::uint64_t m_state;
};

constexpr std::uint64_t kSeed = 20240611;
constexpr float kSheet = 1000.0f; // mm: the pieces cover a square metre
constexpr float kStitchInset = 4.0f;
constexpr float kPitch = 3.85f;

TPM_PathPtr newShape(int id) {
    return std::make_unique<TPM_Path>(0, 0xFF000000, 0.3f, TStrokeDash::Solid, id);
}

// One pattern piece with its top-left corner at (x, y): the shapes in the
// order a person would draw them, and the stitching rectangle for its holes.
struct TPiece {
    std::vector<TPM_PathPtr> shapes;
    TPointF stitchTopLeft;
    float stitchW = 0, stitchH = 0;
};

TPiece makePiece(TRandom& rnd, float x, float y, float w, float h) {
    TPiece p;
    auto add = [&](TPM_PathPtr s) { p.shapes.push_back(std::move(s)); };
    const float r = float(rnd.uniform(3, 8)); // corner radius

    // The leather blank the piece is cut from.
    {
        auto s = newShape(0);
        const float m = 3.0f;
        s->FData.moveTo({x - m, y - m});
        s->FData.lineTo({x + w + m, y - m});
        s->FData.lineTo({x + w + m, y + h + m});
        s->FData.lineTo({x - m, y + h + m});
        s->FData.closePath();
        s->GetCenter();
        add(std::move(s));
    }
    // Cut outline: four edges and four corner arcs meeting end to end.
    const TPointF c[4] = {
        {x + r, y + r}, {x + w - r, y + r}, {x + w - r, y + h - r}, {x + r, y + h - r}};
    const float startAngle[4] = {180, 270, 0, 90};
    for (int k = 0; k < 4; ++k) {
        const TPointF& m = c[k];
        const double a0 = degToRad(startAngle[k]);
        const double a1 = degToRad(startAngle[k] + 90.0);
        const TPointF st{float(m.x + r * std::cos(a0)), float(m.y + r * std::sin(a0))};
        const TPointF ep{float(m.x + r * std::cos(a1)), float(m.y + r * std::sin(a1))};
        auto corner = newShape(0);
        corner->drawArcPath(m, {r, r}, st, ep, 90.0f);
        const TPointF& n = c[(k + 1) % 4];
        const TPointF edgeEnd{float(n.x + r * std::cos(a1)), float(n.y + r * std::sin(a1))};
        auto edge = newShape(0);
        edge->drawLinePath(ep, edgeEnd);
        add(std::move(corner));
        add(std::move(edge));
    }
    // Stitching line inside the cut outline.
    const TPointF s0{x + kStitchInset, y + kStitchInset};
    const TPointF s2{x + w - kStitchInset, y + h - kStitchInset};
    const TPointF sc[4] = {s0, {s2.x, s0.y}, s2, {s0.x, s2.y}};
    for (int k = 0; k < 4; ++k) {
        auto l = newShape(0);
        l->drawLinePath(sc[k], sc[(k + 1) % 4]);
        add(std::move(l));
    }
    p.stitchTopLeft = s0;
    p.stitchW = s2.x - s0.x;
    p.stitchH = s2.y - s0.y;
    // A curved flap line across the piece, beyond both sides.
    {
        const float fy = y + float(rnd.uniform(0.3, 0.6)) * h;
        auto b = newShape(0);
        b->drawBezierPath({x - 2, fy}, {x + w * 0.3f, fy + float(rnd.uniform(-0.3, 0.3)) * h},
                          {x + w * 0.7f, fy + float(rnd.uniform(-0.3, 0.3)) * h}, {x + w + 2, fy});
        add(std::move(b));
    }
    // A snap: two concentric circles, and a decorative curve through it.
    const TPointF snap{x + w * float(rnd.uniform(0.3, 0.7)), y + h * float(rnd.uniform(0.6, 0.8))};
    {
        const float d = float(rnd.uniform(8, 12));
        auto outer = newShape(0);
        outer->drawEllipsePath(snap, d, d);
        add(std::move(outer));
        auto inner = newShape(0);
        inner->drawEllipsePath(snap, d / 2, d / 2);
        add(std::move(inner));
        auto deco = newShape(0);
        deco->drawBezierPath({snap.x - 12, snap.y + 6}, {snap.x - 4, snap.y - 10},
                             {snap.x + 4, snap.y + 10}, {snap.x + 12, snap.y - 6});
        add(std::move(deco));
    }
    // A guide line down the middle, through everything.
    {
        auto g = newShape(0);
        g->drawLinePath({x + w / 2, y - 5}, {x + w / 2, y + h + 5});
        add(std::move(g));
    }
    return p;
}

// Holes walking round the stitching rectangle clockwise from its top-left
// corner, one pitch apart, each turned along its edge and linked to the
// previous one. Ids follow the list order.
void addHoles(TShapeList& doc, const TPiece& p, int count, const TPrickingIronPtr& iron) {
    const float perimeter = 2 * (p.stitchW + p.stitchH);
    const TPointF o = p.stitchTopLeft;
    int prevId = -1;
    TPM_Path* prev = nullptr;
    for (int k = 0; k < count; ++k) {
        float s = std::fmod(k * kPitch, perimeter);
        TPointF at;
        float angle;
        if (s < p.stitchW) {
            at = {o.x + s, o.y};
            angle = 0;
        } else if ((s -= p.stitchW) < p.stitchH) {
            at = {o.x + p.stitchW, o.y + s};
            angle = 90;
        } else if ((s -= p.stitchH) < p.stitchW) {
            at = {o.x + p.stitchW - s, o.y + p.stitchH};
            angle = 180;
        } else {
            s -= p.stitchW;
            at = {o.x, o.y + p.stitchH - s};
            angle = 270;
        }
        auto hole = newShape(doc.count() + 1);
        hole->FShapeType = ShapeType::Hole;
        hole->FCenter = hole->FStartPt = at;
        hole->FStitchType = QStringLiteral("D");
        hole->FPrickingIron = iron;
        hole->FRotation = angle;
        hole->FWidth = 1.0f;
        hole->FHeight = 2.0f;
        hole->FThickness = 1.0f;
        hole->FPalletIndex = 36;
        // A diamond of 1 by 2 mm slanted by 45 degrees against the edge.
        const TPointF tip = rotatePointAround({at.x + 1.0f, at.y}, at, angle + 45);
        const TPointF side = rotatePointAround({at.x + 0.5f, at.y}, at, angle + 135);
        hole->FData.moveTo(tip);
        hole->FData.lineTo(side);
        hole->FData.lineTo(at - (tip - at));
        hole->FData.lineTo(at - (side - at));
        hole->FData.closePath();
        hole->FStitchIn = tip;
        hole->FStitchOut = at - (tip - at);
        hole->FPrevStitchID = prevId;
        if (prev)
            prev->FNextStitchID = hole->FID;
        prevId = hole->FID;
        prev = hole.get();
        doc.add(std::move(hole), 0);
    }
}

} // namespace

std::unique_ptr<TShapeList> makeBenchmarkDocument(int shapes) {
    auto doc = std::make_unique<TShapeList>();
    shapes = std::max(shapes, 0);
    doc->reserve(shapes);
    TRandom rnd(kSeed);
    const int holes = shapes / 2;
    const int others = shapes - holes;
    // 17 shapes make a piece; lay the pieces out on a square grid.
    const int pieces = std::max(1, (others + 16) / 17);
    const int side = int(std::ceil(std::sqrt(double(pieces))));
    const float cell = kSheet / float(side);
    auto iron = std::make_shared<TPrickingIron>();
    iron->FBladeType = QStringLiteral("D");
    iron->FPitch = kPitch;

    int placedOthers = 0;
    int placedHoles = 0;
    for (int i = 0; i < pieces; ++i) {
        const float x = float(i % side) * cell + float(rnd.uniform(2, 6));
        const float y = float(i / side) * cell + float(rnd.uniform(2, 6));
        const float w = std::max(20.0f, cell - 8 - float(rnd.uniform(0, 10)));
        const float h = std::max(20.0f, cell - 8 - float(rnd.uniform(0, 10)));
        TPiece p = makePiece(rnd, x, y, w, h);
        for (TPM_PathPtr& s : p.shapes) {
            if (placedOthers == others)
                break;
            s->updateId(doc->count() + 1);
            doc->add(std::move(s), 0);
            ++placedOthers;
        }
        // This piece's share of the holes, the rest going to later pieces.
        const int share = (holes - placedHoles) / (pieces - i);
        addHoles(*doc, p, share, iron);
        placedHoles += share;
    }
    return doc;
}
namespace {

// A "kB" line of /proc/self/status.
long long statusKb(const char* name) {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return 0;
    char line[256];
    long long kb = 0;
    const size_t n = std::strlen(name);
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, name, n) == 0)
            kb = std::atoll(line + n);
    }
    std::fclose(f);
    return kb;
}

} // namespace

long long measurePeakMemoryBytes(void (*fn)(void*), void* arg) {
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        // Give back what earlier runs freed, then restart the peak count so
        // that only fn's own growth is measured.
        malloc_trim(0);
        if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
            std::fputs("5", f);
            std::fclose(f);
        }
        const long long before = statusKb("VmRSS:");
        fn(arg);
        const long long delta = (statusKb("VmHWM:") - before) * 1024LL;
        [[maybe_unused]] auto n = write(fds[1], &delta, sizeof delta);
        _exit(0);
    }
    close(fds[1]);
    long long delta = -1;
    if (read(fds[0], &delta, sizeof delta) != sizeof delta)
        delta = -1;
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return delta;
}

#include <QGuiApplication>
#include <benchmark/benchmark.h>

void setPercentiles(benchmark::State& state, std::vector<double> ms) {
    if (ms.empty())
        return;
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
    state.counters["max_ms"] = ms.back();
}

double msSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

int runGuiBenchmarks(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
