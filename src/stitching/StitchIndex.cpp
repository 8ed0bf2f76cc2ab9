/*
 * Spatial lookups for stitching: the hole centres of one layer, and the outlines of path shapes
 * cut into straight segments. THoleIndex keeps centres in a list and their list positions in
 * m_grid. TOutlineSet files each segment in every cell its bounding box covers, using flat
 * start/item arrays, and answers two queries: where a circle crosses the outlines, and which
 * segment a point lies on. Both queries reuse scratch members (m_found, m_raw, m_pts, m_stamp,
 * m_query) from const methods. As a result, one set serves one query at a time, and each result
 * lasts only until the next query.
 */
#include "stitching/StitchIndex.h"

#include "geometry/Intersections.h"
#include "geometry/PathMeasure.h"
#include "model/ShapeList.h"
#include "model/ShapeRecord.h"

#include <limits>

// ---------------------------------------------------------------------------
// The holes of one layer

THoleIndex::THoleIndex(const TShapeList& doc, int layer, float cell) : m_grid(cell) {
    // Only holes of the requested layer are indexed; other shapes and layers are skipped.
    for (const auto& s : doc)
        if (s->isHole() && s->FLayerID == layer)
            add(s->FCenter);
}

void THoleIndex::add(TPointF c) {
    // The grid stores the index before the push, so it equals the centre's position in m_centres.
    m_grid.add(c, int(m_centres.size()));
    m_centres.push_back(c);
}

bool THoleIndex::near(TPointF p, float r) const {
    // The grid yields candidate indexes and the exact distance decides; a centre exactly r away
    // does not count.
    return m_grid.anyNear(p, r, [&](int i) { return calcDistance(m_centres[size_t(i)], p) < r; });
}

// ---------------------------------------------------------------------------
// The outlines

TOutlineSet::TOutlineSet(std::vector<const TPM_Path*> shapes, float cellHint)
    : m_shapes(std::move(shapes)) {
    TRectF box;
    bool first = true;
    m_first.resize(m_shapes.size());
    m_last.resize(m_shapes.size());
    for (size_t i = 0; i < m_shapes.size(); ++i) {
        // Without intervals, the shape's start point stands in for both ends, so m_first and
        // m_last always have an entry per shape.
        const std::vector<TInterval> iv = getIntervals(*m_shapes[i]);
        if (!iv.empty()) {
            m_first[i] = intervalStart(iv.front());
            m_last[i] = intervalEnd(iv.back());
        } else {
            m_first[i] = m_last[i] = m_shapes[i]->FStartPt;
        }
        for (const TInterval& v : iv) {
            TSeg s{intervalStart(v), intervalEnd(v), int(i)};
            // Zero-length pieces add no length and are never filed in the grid.
            if (s.a == s.b)
                continue;
            m_length += calcDistance(s.a, s.b);
            // The box is seeded from the first kept segment; with none, it keeps its default
            // value.
            if (first)
                box = TRectF(s.a, s.a);
            first = false;
            box.include(s.a);
            box.include(s.b);
            m_segs.push_back(s);
        }
    }
    buildGrid(box, cellHint);
    // Stamps start at 0 and m_query is incremented before use, so no segment counts as seen on the
    // first query.
    m_stamp.assign(m_segs.size(), 0);
}

void TOutlineSet::circleHits(TPointF c, float r, std::vector<THit>& out) const {
    out.clear();
    // The search box reaches 0.01 beyond the circle, so segments just touching its edge are still
    // gathered.
    gather(TRectF(c.x - r - 0.01f, c.y - r - 0.01f, c.x + r + 0.01f, c.y + r + 0.01f), c, r);
    m_raw.clear();
    std::vector<TPointF>& pts = m_pts;
    const double inner = std::max(0.0, double(r) - 1e-3);
    const double inner2 = inner * inner;
    const double outer2 = (double(r) + 1e-3) * (double(r) + 1e-3);
    for (int id : m_found) {
        const TSeg& s = m_segs[size_t(id)];
        // Both ends well inside the circle, or the circle well away: no meeting.
        const double ax = double(s.a.x) - c.x, ay = double(s.a.y) - c.y;
        const double bx0 = double(s.b.x) - c.x, by0 = double(s.b.y) - c.y;
        if (ax * ax + ay * ay < inner2 && bx0 * bx0 + by0 * by0 < inner2)
            continue;
        // bx is the x distance from the centre to the segment's bounding box, 0 when the centre
        // lies within its x range. For example, ax=2 and bx0=5 give max(2,0,-5)=2, while ax=-1 and
        // bx0=3 give 0.
        const double bx = std::max({std::min(ax, bx0), 0.0, -std::max(ax, bx0)});
        const double by = std::max({std::min(ay, by0), 0.0, -std::max(ay, by0)});
        if (bx * bx + by * by > outer2)
            continue;
        pts.clear();
        segmentCircleIntersection(s.a, s.b, c, 1e-12, pts, r);
        for (TPointF p : pts)
            m_raw.push_back({id, p});
    }
    // Outline order: by segment, and along each segment as found.
    std::stable_sort(m_raw.begin(), m_raw.end(),
                     [](const TRawHit& a, const TRawHit& b) { return a.seg < b.seg; });
    for (const TRawHit& h : m_raw) {
        // A hit within 0.01 (squared 1e-4) of one already kept is dropped, as where adjoining
        // segments both report their shared end. The first hit and its shape win.
        const bool seen = std::any_of(out.begin(), out.end(), [&](const THit& o) {
            const double dx = double(o.p.x) - h.p.x, dy = double(o.p.y) - h.p.y;
            return dx * dx + dy * dy < 1e-4;
        });
        if (!seen)
            out.push_back({h.p, m_segs[size_t(h.seg)].shape});
    }
}

std::pair<int, TPointF> TOutlineSet::nearest(TPointF p) const {
    constexpr float tol = 0.005f;
    // A negative radius turns off gather's ring test, so every segment in the small box is a
    // candidate.
    gather(TRectF(p.x - tol, p.y - tol, p.x + tol, p.y + tol), p, -1.0f);
    int best = -1;
    double bestScore = std::numeric_limits<double>::infinity();
    for (int id : m_found) {
        const TSeg& s = m_segs[size_t(id)];
        if (p.x < std::min(s.a.x, s.b.x) - tol || p.x > std::max(s.a.x, s.b.x) + tol ||
            p.y < std::min(s.a.y, s.b.y) - tol || p.y > std::max(s.a.y, s.b.y) + tol)
            continue;
        const float len = calcDistance(s.a, s.b);
        const float dq = calcDistance(p, s.a);
        const float dr = calcDistance(p, s.b);
        // p is accepted only when neither end is farther from it than the segment is long, after
        // round2, i.e. p lies roughly between the ends. Then dq+dr is smallest, equal to len, for
        // a point on the segment, and ties go to the lower segment id.
        const double rl = round2(len);
        if (rl < round2(dq) || rl < round2(dr))
            continue;
        const double score = double(dq) + dr;
        if (score < bestScore || (score == bestScore && id < best)) {
            bestScore = score;
            best = id;
        }
    }
    if (best < 0)
        return {-1, TPointF()};
    const TSeg& s = m_segs[size_t(best)];
    // The result is the owning shape and the segment's unit direction; no match gives -1.
    return {s.shape, unitVectorOf(s.a, s.b)};
}

void TOutlineSet::buildGrid(const TRectF& box, float cellHint) {
    m_x0 = box.left;
    m_y0 = box.top;
    // The cell is half the hint when that is finite and above 1, else 0.5, and is then widened to
    // keep about 256 cells per side. For example, a 1000-wide box with hint 4 gives max(2,
    // 3.90625), so m_nx = 257.
    float cell = std::isfinite(cellHint) && cellHint > 1.0f ? cellHint / 2 : 0.5f;
    // At most about 256 cells along each side.
    cell = std::max({cell, box.width() / 256.0f, box.height() / 256.0f});
    m_cell = cell;
    m_nx = int(box.width() / cell) + 1;
    m_ny = int(box.height() / cell) + 1;
    // Counts go into slot c+1 and are then summed, so m_cellStart[c] and m_cellStart[c+1] bound
    // cell c's items.
    std::vector<int> counts(size_t(m_nx) * size_t(m_ny) + 1, 0);
    auto forCells = [&](const TSeg& s, auto fn) {
        const int x0 = cellX(std::min(s.a.x, s.b.x)), x1 = cellX(std::max(s.a.x, s.b.x));
        const int y0 = cellY(std::min(s.a.y, s.b.y)), y1 = cellY(std::max(s.a.y, s.b.y));
        for (int x = x0; x <= x1; ++x)
            for (int y = y0; y <= y1; ++y)
                fn(size_t(y) * size_t(m_nx) + size_t(x));
    };
    for (const TSeg& s : m_segs)
        forCells(s, [&](size_t c) { ++counts[c + 1]; });
    for (size_t i = 1; i < counts.size(); ++i)
        counts[i] += counts[i - 1];
    m_cellStart = counts;
    m_cellItems.assign(size_t(counts.back()), 0);
    // fill holds each cell's next free slot while the second pass writes segment ids.
    std::vector<int> fill(counts.begin(), counts.end() - 1);
    for (size_t i = 0; i < m_segs.size(); ++i)
        forCells(m_segs[i], [&](size_t c) { m_cellItems[size_t(fill[c]++)] = int(i); });
}

void TOutlineSet::gather(const TRectF& rect, TPointF c, float r) const {
    m_found.clear();
    if (m_segs.empty())
        return;
    const int x0 = cellX(rect.left), x1 = cellX(rect.right);
    const int y0 = cellY(rect.top), y1 = cellY(rect.bottom);
    // When the box spans more cells than there are segments, listing every segment is cheaper, and
    // the ring test is skipped.
    if (std::int64_t(x1 - x0 + 1) * (y1 - y0 + 1) > std::int64_t(m_segs.size())) {
        for (size_t i = 0; i < m_segs.size(); ++i)
            m_found.push_back(int(i));
        return;
    }
    const double inner = r >= 0 ? std::max(0.0, double(r) - 0.01) : -1.0;
    const double outer = double(r) + 0.01;
    // A fresh query number marks segments already added, so one spanning several cells is reported
    // once.
    ++m_query;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            if (r >= 0) {
                const double cl = m_x0 + double(x) * m_cell - c.x, cr = cl + m_cell;
                const double ct = m_y0 + double(y) * m_cell - c.y, cb = ct + m_cell;
                const double fx = std::max(std::fabs(cl), std::fabs(cr));
                const double fy = std::max(std::fabs(ct), std::fabs(cb));
                // A crossing point lies in a cell that is neither wholly inside nor wholly outside
                // the ring, so skipping such cells loses no crossings.
                if (fx * fx + fy * fy < inner * inner)
                    continue; // wholly inside
                const double nx = std::max({cl, 0.0, -cr}), ny = std::max({ct, 0.0, -cb});
                if (nx * nx + ny * ny > outer * outer)
                    continue; // wholly outside
            }
            const size_t cell = size_t(y) * size_t(m_nx) + size_t(x);
            for (int k = m_cellStart[cell]; k < m_cellStart[cell + 1]; ++k) {
                const int id = m_cellItems[size_t(k)];
                if (m_stamp[size_t(id)] != m_query) {
                    m_stamp[size_t(id)] = m_query;
                    m_found.push_back(id);
                }
            }
        }
}
