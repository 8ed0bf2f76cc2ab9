/*
 * Computes where stitching holes land: hole rotations from a direction, walks that step one pitch
 * at a time round a closed loop (walkWithCompass) or along a route toward a goal (walkRoute), and
 * which blades of the iron a press uses. Each step asks the outline set for the points where a
 * circle of one pitch around the current position meets the outlines, then picks one of them. The
 * ring walk hands each position to a caller's callback, while the route walk collects positions
 * and tangents and derives a pitch estimate from the gap left at the goal.
 */
#include "stitching/StitchWalk.h"

#include "geometry/Intersections.h"
#include "geometry/PathMeasure.h"
#include "stitching/StitchIndex.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// calcDistance without hypot's care for overflow, for the walks' inner loops
// (millimetre coordinates never come near it).
float distanceMm(TPointF p, TPointF q) {
    const double dx = double(p.x) - q.x, dy = double(p.y) - q.y;
    return float(std::sqrt(dx * dx + dy * dy));
}

} // namespace

TStitchDirection stitchDirection(TPointF from, TPointF to) {
    const TPointF d = to - from;
    // Any non-zero horizontal part goes through atan2; only an exactly vertical or zero difference
    // takes the fixed cases below.
    if (d.x != 0.0f) {
        const double t = std::atan2(double(d.y), double(d.x));
        return {TPointF(float(std::cos(t)), float(std::sin(t))), float(radToDeg(t) - 90.0)};
    }
    if (d.y >= 0.0f)
        return {TPointF(0.0f, 1.0f), 0.0f};
    return {TPointF(0.0f, -1.0f), 180.0f};
}

float holeRotationAt(const TOutlineSet& set, TPointF p) {
    // The tangent of the segment nearest p, taken as a direction from the origin, sets the blade
    // across the outline there.
    return stitchDirection(TPointF(0, 0), set.nearest(p).second).rotation;
}

// ---------------------------------------------------------------------------
// Round a closed loop

TRingWalk walkWithCompass(const TOutlineSet& loop, TPointF start, float pitch,
                          const std::function<void(TPointF, float)>& place) {
    TRingWalk w;
    // A walk that went round once has taken about length / pitch steps; a
    // hundredfold plus a margin only guards against a walk that never closes.
    const double limitD = 100.0 * loop.totalLength() / pitch + 100.0;
    // Example: a 100 mm loop at 4 mm pitch allows 100 * 25 + 100 = 2600 steps; the cap keeps the
    // int conversion in range for tiny pitches.
    const int limit = int(std::min(limitD, 5.0e6));
    TPointF centre = start;
    // On the first step the way back points from the start to the document origin, so that origin
    // decides which way a ring runs.
    TPointF previous(0.0f, 0.0f);
    TPointF next = start;
    std::vector<TPointF> visited;
    TPointGrid visitedGrid(pitch);
    float longestPair = 0.0f;
    std::vector<TOutlineSet::THit> hits;
    std::vector<TPointF> cands;
    for (;;) {
        // Back between two earlier positions: the walk has come round.
        if (visited.size() >= 2) {
            // Stops when centre lies between two consecutive visited positions, no farther from
            // either than they are from each other (all rounded by round2); the search radius
            // covers the longest step taken so far.
            const bool stop = visitedGrid.anyNear(centre, longestPair + 0.02f, [&](int i) {
                if (size_t(i) + 1 >= visited.size())
                    return false;
                const TPointF a = visited[size_t(i)], b = visited[size_t(i) + 1];
                const double ab = round2(distanceMm(a, b));
                return ab >= round2(distanceMm(a, centre)) && ab >= round2(distanceMm(b, centre));
            });
            if (stop)
                break;
        }
        if (w.count >= limit) {
            w.ended = false;
            break;
        }
        loop.circleHits(centre, pitch, hits);
        cands.clear();
        for (const auto& h : hits)
            cands.push_back(h.p);
        // With only one circle hit the walk may be near an open end, so the nearer end of the
        // nearest segment is also offered.
        if (hits.size() == 1) {
            const int s = loop.nearest(centre).first;
            if (s >= 0) {
                const TPointF a = loop.firstPoint(s), b = loop.lastPoint(s);
                cands.push_back(calcDistance(centre, a) <= calcDistance(centre, b) ? a : b);
            }
        }
        if (cands.size() == 1) {
            next = cands.front();
        } else if (cands.size() >= 2) {
            // The largest angle between the way back and the way on: the
            // smallest cosine; a zero vector counts as pointing straight back.
            const TPointF back = previous - centre;
            double bestCos = std::numeric_limits<double>::infinity();
            for (TPointF c : cands) {
                const double cs = cosBetween(back, c - centre);
                if (cs < bestCos) {
                    bestCos = cs;
                    next = c;
                }
            }
        }
        if (place)
            place(centre, holeRotationAt(loop, centre));
        ++w.count;
        if (!visited.empty())
            longestPair = std::max(longestPair, distanceMm(visited.back(), centre));
        visitedGrid.add(centre, int(visited.size()));
        visited.push_back(centre);
        previous = centre;
        centre = next;
    }
    // The gap is how far the last hole falls from the start.
    w.gap = visited.empty() ? 0.0f : calcDistance(start, visited.back());
    return w;
}

// ---------------------------------------------------------------------------
// Along a route

TRouteWalk walkRoute(const TOutlineSet& route, TPointF origin, TPointF goal, float p, int pass,
                     const THoleIndex& holes) {
    TRouteWalk w;
    w.pitch = p;
    TPointF current = origin;
    // Starting one pitch below zero makes travelled count (positions - 1) * p, the length walked
    // between holes.
    double travelled = -double(p);
    std::vector<int> met;
    std::vector<TOutlineSet::THit> hits;
    std::vector<TOutlineSet::THit> cands;
    TPointGrid collected(p);
    float a = 0.0f;
    for (int step = 0;; ++step) {
        route.circleHits(current, p, hits);
        cands.clear();
        for (const auto& h : hits) {
            // Hits within half a pitch of a position already taken or an existing hole are
            // dropped, so the walk never steps back or doubles a hole.
            const bool nearCollected = collected.anyNear(h.p, p / 2, [&](int i) {
                return calcDistance(w.positions[size_t(i)], h.p) < p / 2;
            });
            if (nearCollected || holes.near(h.p, p / 2))
                continue;
            if (std::find(met.begin(), met.end(), h.shape) == met.end())
                met.push_back(h.shape);
            cands.push_back(h);
        }
        // Never back onto a shape met before the latest one.
        if (!met.empty())
            std::erase_if(cands, [&](const TOutlineSet::THit& h) { return h.shape != met.back(); });
        int chosen = -1;
        float bestD = std::numeric_limits<float>::infinity();
        for (size_t i = 0; i < cands.size(); ++i) {
            const float d = calcDistance(cands[i].p, goal);
            if (d < bestD) {
                bestD = d;
                chosen = int(i);
            }
        }
        if (step == 0) {
            w.hadSecondCandidate = cands.size() >= 2;
            // Pass 1 tries the other way out of the origin: index 1 when the best was 0, otherwise
            // 0.
            if (pass == 1 && w.hadSecondCandidate)
                chosen = chosen == 0 ? 1 : 0;
        }
        collected.add(current, int(w.positions.size()));
        w.positions.push_back(current);
        w.tangents.push_back(route.nearest(current).second);
        travelled += p;
        if (travelled > kRouteWalkLimit) {
            w.endless = true;
            w.estimate = 0.0f;
            return w;
        }
        a = calcDistance(goal, current);
        // Ends once the goal is closer than one pitch or no candidate is left.
        if (p > a || chosen < 0)
            break;
        current = cands[size_t(chosen)].p;
    }
    w.gap = a;
    w.count = int(w.positions.size());
    if (a < p / 2) {
        // The last position stands in for the goal; example p = 4, 11 positions, a = 1 gives 4 + 1
        // / 10 = 4.1.
        w.estimate = w.count > 1 ? p + a / float(w.count - 1) : p;
    } else {
        // The goal becomes an extra hole; example p = 4, 10 positions, a = 3 gives 4 - 1 / 10 =
        // 3.9.
        w.estimate = p - (p - a) / float(w.count);
        w.positions.push_back(goal);
        w.tangents.push_back(route.nearest(goal).second);
        w.count = int(w.positions.size());
        if (a > p / 2)
            w.gap = std::fabs(a - p);
    }
    return w;
}

// ---------------------------------------------------------------------------
// Presses and the route network

std::pair<int, int> pressBladeRange(int stitchingCount, int blades, bool previewing, bool shift) {
    // While previewing, the click that will place the press is still to come.
    const int count = previewing ? stitchingCount + 1 : stitchingCount;
    // Example: with 4 blades the second click presses blades 0 to 3, later clicks blades 1 to 4,
    // skipping the hole the previous press already made.
    int first = 1, last = blades;
    if (blades < 2) {
        // A single blade places one hole per press; before the third click the range is 0 to 0, or
        // empty while previewing.
        last = previewing ? (count > 2 ? 1 : 0) : 1;
        first = count > 2 ? 1 : 0;
    } else if (count == 2) {
        first = 0;
        last = blades - 1;
    }
    // Shift drops the first blade of the range.
    return {shift ? first + 1 : first, last};
}

std::vector<TRouteIntersection> routeIntersectionsOf(const TIntersections& ix) {
    std::vector<TRouteIntersection> r;
    r.reserve(size_t(ix.count()));
    for (const auto& i : ix)
        r.push_back({i->FPoint, i->FPath1, i->FPath2});
    return r;
}

bool onPathTest(const TPM_Path& shape, TPointF p, float threshold) {
    int idx = 0;
    // The segment index isOnPath reports is discarded.
    return isOnPath(shape, p, idx, threshold);
}
