#include "BenchSupport.h"

#include <QRandomGenerator>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

std::unique_ptr<TShapeList> makeBenchmarkDocument(int shapes, const TPrickingIronPtr& iron) {
    auto doc = std::make_unique<TShapeList>();
    doc->clearAll();
    doc->addLayer(1, QStringLiteral("Holes"), true);
    doc->reserve(shapes);
    QRandomGenerator rng(20261213);
    auto coord = [&](double span) { return float(rng.bounded(span)); };
    const int holes = shapes / 2;
    int id = 0;
    for (int i = 0; i < shapes - holes; ++i) {
        const TPointF o{coord(1000), coord(1000)};
        auto p = std::make_unique<TPM_Path>(i % 10, 0xFF00FFFFu, 1.5f, TStrokeDash::Solid, ++id);
        switch (i % 5) {
        case 0:
            p->drawLinePath(roundPoint4(o), roundPoint4({o.x + coord(80) - 40, o.y + coord(80) - 40}));
            break;
        case 1:
            p->drawBezierPath(o, {o.x + 20, o.y - coord(30)}, {o.x + 40, o.y + coord(30)}, {o.x + 60, o.y});
            break;
        case 2: {
            const float r = 5 + coord(30);
            const float sweep = 30 + coord(240);
            const TPointF end = rotatePointAround({o.x + r, o.y}, o, sweep);
            p->drawArcPath(o, {r, r}, {o.x + r, o.y}, end, sweep);
            break;
        }
        case 3:
            p->drawEllipsePath(o, 10 + coord(40), 0);
            p->drawEllipsePath(o, p->FWidth, p->FWidth);
            break;
        default: {
            const float w = 20 + coord(100), h = 20 + coord(60);
            p->FData.moveTo(o);
            p->FData.lineTo({o.x + w, o.y});
            p->FData.lineTo({o.x + w, o.y + h});
            p->FData.lineTo({o.x, o.y + h});
            p->FData.closePath();
            p->GetCenter();
            break;
        }
        }
        doc->add(std::move(p), 0);
    }
    // Holes in rows, as a pricking iron leaves them along straight seams.
    const float pitch = iron ? iron->FPitch : 4.0f;
    for (int i = 0; i < holes; ++i) {
        const int row = i / 200;
        const TPointF c{10 + (i % 200) * pitch, 10 + row * 40.0f};
        auto h = std::make_unique<TPM_Path>(36, 0xFFFFFFFFu, 1.0f, TStrokeDash::Dot, ++id);
        h->FShapeType = ShapeType::Hole;
        h->FCenter = h->FStartPt = c;
        h->FStitchType = QStringLiteral("D");
        h->FWidth = 0.8f;
        h->FHeight = 2.2f;
        h->FRotation = 45;
        h->FThickness = 1;
        h->FPrickingIron = iron;
        h->FPrevStitchID = i > 0 ? id - 1 : -1;
        h->FNextStitchID = i + 1 < holes ? id + 1 : -1;
        // A slanted diamond of the iron's size.
        const TPointF tip = rotatePointAround({c.x, c.y - 1.1f}, c, 45);
        const TPointF side = rotatePointAround({c.x + 0.4f, c.y}, c, 45);
        h->FData.moveTo(tip);
        h->FData.lineTo(side);
        h->FData.lineTo(c * 2.0f - tip);
        h->FData.lineTo(c * 2.0f - side);
        h->FData.closePath();
        h->FStitchIn = side;
        h->FStitchOut = c * 2.0f - side;
        doc->add(std::move(h), 1);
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
