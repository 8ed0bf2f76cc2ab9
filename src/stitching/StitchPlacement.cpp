/*
 * Places stitching holes on drawn outlines in three ways: a press lays the iron's blades in a
 * straight line from the last hole toward the click, a ring walk steps one pitch at a time around
 * a closed loop, and a route walk follows the outlines between two clicked points found through a
 * vertex network. TOutlineSet flattens the outlines into segments held in a grid, so each step
 * asks only nearby segments where a circle of one pitch meets them. THoleIndex keeps the layer's
 * holes in a point grid, so no hole is made within half a pitch of another. TStitchingTool::click
 * holds the state between clicks in FStitchingCount, FStitchRealOrigin and FStitchRealLastPos, and
 * chooses which placement runs. Each placement goes through one TPlacement, which opens an edit
 * scope, links new holes into a chain and commits only if something changed. The auto pitch modes
 * first run the walks without placing anything at trial pitches, then place holes only with the
 * pitch that left the smallest gap.
 */
#include "stitching/StitchPlacement.h"

#include "app/Options.h"
#include "base/UnitLengthFormat.h"
#include "geometry/Intersections.h"
#include "geometry/PathMeasure.h"
#include "geometry/RouteNetwork.h"
#include "model/LinePalette.h"
#include "model/ShapeList.h"
#include "model/ShapeRecord.h"
#include "session/DocumentSession.h"
#include "stitching/HoleShapes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <unordered_map>

namespace {

// ---------------------------------------------------------------------------
// Messages

const TStitchMessage kMsgNoIron{QStringLiteral("StitchNoIron"),
                                QStringLiteral("Please choose a pricking iron first.")};
const TStitchMessage kMsgBadPitch{
    QStringLiteral("StitchPitchTooSmall"),
    QStringLiteral("The pitch is too small: it must be at least 0.1 mm.")};
const TStitchMessage kMsgTooManyHoles{
    QStringLiteral("StitchTooManyHoles"),
    QStringLiteral("That many holes do not fit on this route: they would be less than 0.1 mm "
                   "apart.")};
const TStitchMessage kMsgNoRoute{
    QStringLiteral("StitchNoRoute"),
    QStringLiteral("There is no route along the outlines between these two points.")};
// Returned when a ring walk reaches its step limit or a route walk travels past kRouteWalkLimit.
const TStitchMessage kMsgEndlessLoop{QStringLiteral("endlessloop"),
                                     QStringLiteral("Endless loop error")};

// calcDistance without hypot's care for overflow, for the walks' inner loops
// (millimetre coordinates never come near it).
float distanceMm(TPointF p, TPointF q) {
    // The differences are taken in double, so squaring the difference of two nearby float
    // coordinates keeps its precision; the result is returned as float, like calcDistance.
    const double dx = double(p.x) - q.x, dy = double(p.y) - q.y;
    return float(std::sqrt(dx * dx + dy * dy));
}

bool isPitchUsable(float p) {
    // NaN and infinity fail isfinite, so a pitch that is not a number is rejected along with any
    // below kSmallestPitch; every walk steps by this value or divides by it.
    return std::isfinite(p) && p >= kSmallestPitch;
}

// Lines, Bezier curves and arcs: the shapes with two end points that chain
// into loops and routes.
bool hasEndPoints(const TPM_Path& s) {
    // Ellipses are not included: prickRing tests for them first and takes the whole ellipse as a
    // loop on its own.
    return s.isLine() || s.isBezier() || s.isArc();
}

// ---------------------------------------------------------------------------
// A hash grid of points, for "is anything near here" questions.

class TPointGrid {
public:
    // The cell is at least 0.05, so a zero or negative size from a caller cannot make cellOf
    // divide by zero.
    explicit TPointGrid(float cell) : m_cell(std::max(cell, 0.05f)) {}
    // Points are never removed, and only the caller's index is stored, so fn must look the point
    // up itself (THoleIndex uses m_centres).
    void add(TPointF p, int index) { m_cells[keyOf(cellOf(p.x), cellOf(p.y))].push_back(index); }
    // Calls fn(index) for every point added in a cell that the square
    // p +- r touches (a superset of the points within r).
    template <class Fn> bool anyNear(TPointF p, float r, Fn fn) const {
        const std::int64_t x0 = cellOf(p.x - r), x1 = cellOf(p.x + r);
        const std::int64_t y0 = cellOf(p.y - r), y1 = cellOf(p.y + r);
        // When the square spans more cells than four per occupied cell plus 16, visiting every
        // stored point costs less than probing empty cells. For example, with 10 occupied cells
        // the limit is 56, so a square covering 8 by 8 cells (64) scans all points instead.
        if ((x1 - x0 + 1) * (y1 - y0 + 1) > std::int64_t(m_cells.size()) * 4 + 16) {
            for (const auto& [k, v] : m_cells)
                for (int i : v)
                    if (fn(i))
                        return true;
            return false;
        }
        // Cells are probed with find rather than operator[], so a query never adds empty cells,
        // which would also change the size the test above uses.
        for (std::int64_t x = x0; x <= x1; ++x)
            for (std::int64_t y = y0; y <= y1; ++y) {
                const auto it = m_cells.find(keyOf(x, y));
                if (it == m_cells.end())
                    continue;
                for (int i : it->second)
                    if (fn(i))
                        return true;
            }
        return false;
    }

private:
    std::int64_t cellOf(float v) const {
        // Floor rather than truncation, so -0.3 with a cell of 1 falls in cell -1 and not in cell
        // 0 with 0.3. The clamp to +-1e9 keeps huge coordinates inside the 32-bit range that keyOf
        // packs.
        const double c = std::floor(double(v) / m_cell);
        return std::int64_t(std::clamp(c, -1e9, 1e9));
    }
    static std::uint64_t keyOf(std::int64_t x, std::int64_t y) {
        // x fills the high 32 bits and y the low 32; going through uint32 keeps the
        // two's-complement bits of negative cells, so (-1, 0) and (0, -1) get different keys.
        return (std::uint64_t(std::uint32_t(std::int32_t(x))) << 32) |
               std::uint32_t(std::int32_t(y));
    }
    float m_cell;
    // Key of a cell to the indexes added in it, in the order they were added.
    std::unordered_map<std::uint64_t, std::vector<int>> m_cells;
};

// The holes of one layer, as "a hole within r of p" asks for them; holes
// made during the placement are added as they come.
class THoleIndex {
public:
    // Seeds the index with every hole already on the given layer, so new holes are spaced against
    // old and new ones alike; holes on other layers are ignored.
    THoleIndex(const TShapeList& doc, int layer, float cell) : m_grid(cell) {
        for (const auto& s : doc)
            if (s->isHole() && s->FLayerID == layer)
                add(s->FCenter);
    }
    void add(TPointF c) {
        // The index handed to the grid is the hole's position in m_centres, which near uses to
        // fetch the exact centre.
        m_grid.add(c, int(m_centres.size()));
        m_centres.push_back(c);
    }
    bool near(TPointF p, float r) const {
        // The grid yields every point in the covering square; the lambda keeps only those strictly
        // closer than r, so a hole exactly r away does not count.
        return m_grid.anyNear(p, r,
                              [&](int i) { return calcDistance(m_centres[size_t(i)], p) < r; });
    }

private:
    TPointGrid m_grid;
    std::vector<TPointF> m_centres;
};

// ---------------------------------------------------------------------------
// The flattened outlines of a set of shapes, with a grid over their segments
// so that circle and nearest-segment questions look only at nearby ones.

class TOutlineSet {
public:
    struct THit {
        TPointF p;
        int shape;
    };

    // cellHint: about the radius of the circles asked about.
    TOutlineSet(std::vector<const TPM_Path*> shapes, float cellHint) : m_shapes(std::move(shapes)) {
        // box is started from the first kept segment rather than from a default rectangle, so the
        // coordinate origin does not widen the grid when the drawing lies far from it.
        TRectF box;
        bool first = true;
        m_first.resize(m_shapes.size());
        m_last.resize(m_shapes.size());
        for (size_t i = 0; i < m_shapes.size(); ++i) {
            // Each shape is flattened into intervals, and each interval becomes a straight segment
            // tagged with the shape's index, so circleHits and nearest can answer in terms of
            // shapes.
            const std::vector<TInterval> iv = getIntervals(*m_shapes[i]);
            if (!iv.empty()) {
                m_first[i] = intervalStart(iv.front());
                m_last[i] = intervalEnd(iv.back());
            } else {
                // A shape with no intervals still gets end points for firstPoint and lastPoint
                // (its FStartPt), but adds no segments.
                m_first[i] = m_last[i] = m_shapes[i]->FStartPt;
            }
            for (const TInterval& v : iv) {
                TSeg s{intervalStart(v), intervalEnd(v), int(i)};
                // Zero-length segments are dropped: they add no length, have no direction for
                // nearest to return, and cannot be crossed by a circle.
                if (s.a == s.b)
                    continue;
                // The total counts only the kept segments; walkWithCompass sets its step limit
                // from it.
                m_length += calcDistance(s.a, s.b);
                if (first)
                    box = TRectF(s.a, s.a);
                first = false;
                box.include(s.a);
                box.include(s.b);
                m_segs.push_back(s);
            }
        }
        // If no segment was kept, box stays default; gather returns at once on an empty m_segs, so
        // that grid is never searched.
        buildGrid(box, cellHint);
        // One stamp per segment, all zero. gather increments m_query before its first use, so the
        // first query's stamp of 1 differs from all of these.
        m_stamp.assign(m_segs.size(), 0);
    }

    const std::vector<const TPM_Path*>& shapes() const { return m_shapes; }
    double totalLength() const { return m_length; }
    TPointF firstPoint(int shape) const { return m_first[size_t(shape)]; }
    TPointF lastPoint(int shape) const { return m_last[size_t(shape)]; }

    // Where the circle about c with radius r meets the outlines, in outline
    // order; a point met twice (a joint of two segments or two shapes) once.
    void circleHits(TPointF c, float r, std::vector<THit>& out) const {
        out.clear();
        // The bounding square of the circle, widened by 0.01 mm, matching the 0.01 mm band that
        // gather keeps around the circle.
        gather(TRectF(c.x - r - 0.01f, c.y - r - 0.01f, c.x + r + 0.01f, c.y + r + 0.01f), c, r);
        m_raw.clear();
        std::vector<TPointF>& pts = m_pts;
        // A band of 0.001 mm on each side of r. A segment with both ends inside r - 0.001, or
        // whose bounding box lies farther than r + 0.001 from c, cannot meet the circle and skips
        // the exact intersection. inner is clamped at zero so that a negative value cannot square
        // into a positive inner2.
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
            // bx and by are the distances from c to the segment's bounding box along each axis,
            // zero when c lies within that axis's span. For example, end offsets 3 and 5 give 3,
            // offsets -2 and 4 give 0, and offsets -5 and -3 give 3.
            const double bx = std::max({std::min(ax, bx0), 0.0, -std::max(ax, bx0)});
            const double by = std::max({std::min(ay, by0), 0.0, -std::max(ay, by0)});
            if (bx * bx + by * by > outer2)
                continue;
            pts.clear();
            // pts is cleared for each segment, so only this segment's points are tagged with id.
            segmentCircleIntersection(s.a, s.b, c, 1e-12, pts, r);
            for (TPointF p : pts)
                m_raw.push_back({id, p});
        }
        // Outline order: by segment, and along each segment as found.
        std::stable_sort(m_raw.begin(), m_raw.end(),
                         [](const TRawHit& a, const TRawHit& b) { return a.seg < b.seg; });
        // A point closer than 0.01 mm (squared distance 1e-4) to one already kept is dropped. The
        // shared end of two consecutive segments, found once on each, is therefore reported once,
        // with the shape of the earlier segment.
        for (const TRawHit& h : m_raw) {
            const bool seen = std::any_of(out.begin(), out.end(), [&](const THit& o) {
                const double dx = double(o.p.x) - h.p.x, dy = double(o.p.y) - h.p.y;
                return dx * dx + dy * dy < 1e-4;
            });
            if (!seen)
                out.push_back({h.p, m_segs[size_t(h.seg)].shape});
        }
    }

    // nearestSegment over these outlines: the shape index (-1 for none) and
    // the unit tangent.
    std::pair<int, TPointF> nearest(TPointF p) const {
        constexpr float tol = 0.005f;
        // A radius of -1 turns off gather's circle test, so every segment in the cells under the
        // 0.01 mm square around p is taken.
        gather(TRectF(p.x - tol, p.y - tol, p.x + tol, p.y + tol), p, -1.0f);
        int best = -1;
        double bestScore = std::numeric_limits<double>::infinity();
        for (int id : m_found) {
            const TSeg& s = m_segs[size_t(id)];
            // p must lie within the segment's bounding box, widened by tol on every side.
            if (p.x < std::min(s.a.x, s.b.x) - tol || p.x > std::max(s.a.x, s.b.x) + tol ||
                p.y < std::min(s.a.y, s.b.y) - tol || p.y > std::max(s.a.y, s.b.y) + tol)
                continue;
            const float len = calcDistance(s.a, s.b);
            const float dq = calcDistance(p, s.a);
            const float dr = calcDistance(p, s.b);
            const double rl = round2(len);
            // On lengths rounded to 0.01 mm, p is kept only if neither end is farther from it than
            // the segment is long, which rejects points beyond either end. For example, on a 10 mm
            // segment, p at 10.004 mm from one end rounds to 10.00 and passes.
            if (rl < round2(dq) || rl < round2(dr))
                continue;
            // The sum of the distances to the ends equals the length on the segment and grows as p
            // moves off it, so the smallest sum picks the segment p lies on or is nearest to; ties
            // go to the lower segment index.
            const double score = double(dq) + dr;
            if (score < bestScore || (score == bestScore && id < best)) {
                bestScore = score;
                best = id;
            }
        }
        if (best < 0)
            return {-1, TPointF()};
        const TSeg& s = m_segs[size_t(best)];
        // The tangent runs from a to b, the direction the outline was flattened in.
        return {s.shape, unitVectorOf(s.a, s.b)};
    }

private:
    struct TSeg {
        TPointF a, b;
        int shape;
    };
    struct TRawHit {
        int seg;
        TPointF p;
    };

    void buildGrid(const TRectF& box, float cellHint) {
        m_x0 = box.left;
        m_y0 = box.top;
        // Cells are half the hint when the hint exceeds 1 mm, and 0.5 mm otherwise; a NaN or
        // infinite hint also gives 0.5. For example, a hint of 4 gives 2 mm cells, but a box 1000
        // mm wide raises the cell to about 3.9 mm.
        float cell = std::isfinite(cellHint) && cellHint > 1.0f ? cellHint / 2 : 0.5f;
        // At most about 256 cells along each side.
        cell = std::max({cell, box.width() / 256.0f, box.height() / 256.0f});
        m_cell = cell;
        // Adding one gives the right and bottom edges, at exactly width / cell, a cell of their
        // own; cellX and cellY clamp anything beyond the box to the border cells.
        m_nx = int(box.width() / cell) + 1;
        m_ny = int(box.height() / cell) + 1;
        // A compressed layout: each cell's count is stored one place ahead, then prefix sums make
        // counts[c] to counts[c + 1] the range of cell c in m_cellItems. For example, cells
        // holding 2, 0 and 3 segments get starts 0, 2, 2 and 5.
        std::vector<int> counts(size_t(m_nx) * size_t(m_ny) + 1, 0);
        // A segment is registered in every cell its bounding box touches, a superset of the cells
        // the line crosses.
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
        // fill holds each cell's next free slot, starting at the cell's start. The second pass
        // writes segment indices in increasing order, so the indices within each cell ascend.
        std::vector<int> fill(counts.begin(), counts.end() - 1);
        for (size_t i = 0; i < m_segs.size(); ++i)
            forCells(m_segs[i], [&](size_t c) { m_cellItems[size_t(fill[c]++)] = int(i); });
    }
    // Points outside the box clamp to the edge cells, so a query rectangle reaching past the
    // drawing still searches the border cells.
    int cellX(float x) const { return std::clamp(int((x - m_x0) / m_cell), 0, m_nx - 1); }
    int cellY(float y) const { return std::clamp(int((y - m_y0) / m_cell), 0, m_ny - 1); }

    // The segments registered in the grid cells that the rectangle touches,
    // in no particular order. With r >= 0, cells wholly inside or outside the
    // circle about c are left out: a segment that meets the circle is also
    // registered in a cell the circle passes through.
    void gather(const TRectF& rect, TPointF c, float r) const {
        m_found.clear();
        if (m_segs.empty())
            return;
        const int x0 = cellX(rect.left), x1 = cellX(rect.right);
        const int y0 = cellY(rect.top), y1 = cellY(rect.bottom);
        // When the rectangle spans more cells than there are segments, listing every segment costs
        // less; these come in index order and are not stamped.
        if (std::int64_t(x1 - x0 + 1) * (y1 - y0 + 1) > std::int64_t(m_segs.size())) {
            for (size_t i = 0; i < m_segs.size(); ++i)
                m_found.push_back(int(i));
            return;
        }
        // inner is -1 when r < 0, for nearest. Otherwise the band is 0.01 mm on each side, wider
        // than circleHits' 0.001 mm, so no segment that circleHits would keep is dropped here.
        const double inner = r >= 0 ? std::max(0.0, double(r) - 0.01) : -1.0;
        const double outer = double(r) + 0.01;
        // A fresh stamp for this query lets a segment registered in several cells enter m_found
        // once, without clearing m_stamp.
        ++m_query;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                if (r >= 0) {
                    const double cl = m_x0 + double(x) * m_cell - c.x, cr = cl + m_cell;
                    const double ct = m_y0 + double(y) * m_cell - c.y, cb = ct + m_cell;
                    // fx and fy are the farthest distances of the cell from c along each axis; if
                    // the farthest corner lies inside inner, the whole cell does too.
                    const double fx = std::max(std::fabs(cl), std::fabs(cr));
                    const double fy = std::max(std::fabs(ct), std::fabs(cb));
                    if (fx * fx + fy * fy < inner * inner)
                        continue; // wholly inside
                    // nx and ny are the nearest distances of the cell from c along each axis, zero
                    // when c lies within that span, as in circleHits.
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

    std::vector<const TPM_Path*> m_shapes;
    std::vector<TSeg> m_segs;
    std::vector<TPointF> m_first, m_last;
    double m_length = 0;
    float m_x0 = 0, m_y0 = 0, m_cell = 1;
    int m_nx = 1, m_ny = 1;
    std::vector<int> m_cellStart, m_cellItems;
    // Scratch buffers that const queries rewrite, so two queries on the same set cannot overlap;
    // gather fills m_found and its caller reads it at once.
    mutable std::vector<int> m_found;
    mutable std::vector<TRawHit> m_raw;
    mutable std::vector<TPointF> m_pts;
    mutable std::vector<std::uint32_t> m_stamp;
    mutable std::uint32_t m_query = 0;
};

float holeRotationAt(const TOutlineSet& set, TPointF p) {
    // The hole's rotation follows the tangent of the segment nearest p. With no such segment the
    // zero vector goes to stitchDirection, which gives 0 degrees for it.
    return stitchDirection(TPointF(0, 0), set.nearest(p).second).rotation;
}

// ---------------------------------------------------------------------------
// The compass walk around a closed loop

struct TRingWalk {
    // The number of positions the walk stood on, including any where place declined to make a
    // hole.
    int count = 0;
    // The distance from the start to the last position.
    float gap = 0.0f;
    bool ended = true; // false: gave up after the step limit
};

// Walks the loop from start in steps of one pitch (chords). place, when
// given, is called with each position and the hole rotation there.
template <class PlaceFn>
TRingWalk walkWithCompass(const TOutlineSet& loop, TPointF start, float pitch, PlaceFn* place) {
    TRingWalk w;
    // A walk that went round once has taken about length / pitch steps; a
    // hundredfold plus a margin only guards against a walk that never closes.
    const double limitD = 100.0 * loop.totalLength() / pitch + 100.0;
    // For example, a 200 mm loop at a 4 mm pitch allows 100 * 50 + 100 = 5100 steps; the 5e6 cap
    // keeps the int conversion in range for tiny pitches.
    const int limit = int(std::min(limitD, 5.0e6));
    TPointF centre = start;
    TPointF previous(0.0f, 0.0f);
    TPointF next = start;
    std::vector<TPointF> visited;
    // With cells one pitch wide, the closure search, whose radius is about the longest step,
    // touches only a few cells.
    TPointGrid visitedGrid(pitch);
    float longestPair = 0.0f;
    std::vector<TOutlineSet::THit> hits;
    std::vector<TPointF> cands;
    for (;;) {
        // Back between two earlier positions: the walk has come round.
        if (visited.size() >= 2) {
            // The walk stops when neither of two consecutive positions a and b is farther from
            // centre than they are from each other (rounded to 0.01 mm), that is, when centre lies
            // within the band of an earlier chord. Such a centre is within one step of a, which
            // bounds the search. The last position has no successor and is skipped.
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
            // Reaching the limit marks the walk unfinished; prickRing then reports an endless
            // loop, or, during the pitch search, skips that pitch.
            w.ended = false;
            break;
        }
        loop.circleHits(centre, pitch, hits);
        cands.clear();
        for (const auto& h : hits)
            cands.push_back(h.p);
        // With a single crossing, the end point of the nearest shape that lies closer to centre is
        // added as a second candidate, so the choice below can take it.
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
            // Any finite cosine beats infinity. On the first step previous is the point (0, 0), so
            // back runs from centre toward the coordinate origin.
            double bestCos = std::numeric_limits<double>::infinity();
            for (TPointF c : cands) {
                const double cs = cosBetween(back, c - centre);
                if (cs < bestCos) {
                    bestCos = cs;
                    next = c;
                }
            }
        }
        // The hole is offered at centre before moving on. place may decline it, but count rises
        // either way.
        if (place)
            (*place)(centre, holeRotationAt(loop, centre));
        ++w.count;
        if (!visited.empty())
            longestPair = std::max(longestPair, distanceMm(visited.back(), centre));
        visitedGrid.add(centre, int(visited.size()));
        visited.push_back(centre);
        previous = centre;
        centre = next;
    }
    // Zero when nothing was visited.
    w.gap = visited.empty() ? 0.0f : calcDistance(start, visited.back());
    return w;
}

// ---------------------------------------------------------------------------
// The route walk

struct TRouteWalk {
    std::vector<TPointF> positions;
    std::vector<TPointF> tangents;
    float gap = 0.0f;
    int count = 0;
    // walkRoute sets it from the gap left at the goal; the endless case leaves it 0, and
    // prickRoute's judge skips such walks.
    float estimate = 0.0f; // 0: not usable
    float pitch = 0.0f;
    // Set when the first step had two or more candidates, so prickRoute also tries pass 1 from the
    // same origin.
    bool hadSecondCandidate = false;
    bool endless = false;
};

TRouteWalk walkRoute(const TOutlineSet& route, TPointF origin, TPointF goal, float p, int pass,
                     const THoleIndex& holes) {
    TRouteWalk w;
    w.pitch = p;
    TPointF current = origin;
    // Starting at -p makes the origin, the first position recorded, add nothing, so travelled is
    // the distance along the recorded positions.
    double travelled = -double(p);
    std::vector<int> met;
    std::vector<TOutlineSet::THit> hits;
    std::vector<TOutlineSet::THit> cands;
    // Indexes into w.positions; it lets each crossing check the positions already taken.
    TPointGrid collected(p);
    float a = 0.0f;
    for (int step = 0;; ++step) {
        route.circleHits(current, p, hits);
        cands.clear();
        for (const auto& h : hits) {
            // A crossing within half a pitch of a position already taken, or of an existing hole
            // on the layer, is dropped, so the walk cannot step back onto its own trail.
            const bool nearCollected = collected.anyNear(h.p, p / 2, [&](int i) {
                return calcDistance(w.positions[size_t(i)], h.p) < p / 2;
            });
            if (nearCollected || holes.near(h.p, p / 2))
                continue;
            // met lists shapes in the order a candidate on them was first seen, which the filter
            // below depends on.
            if (std::find(met.begin(), met.end(), h.shape) == met.end())
                met.push_back(h.shape);
            cands.push_back(h);
        }
        // Never back onto a shape met before the latest one.
        if (!met.empty())
            std::erase_if(cands, [&](const TOutlineSet::THit& h) { return h.shape != met.back(); });
        // Of the remaining candidates, the one nearest the goal is chosen.
        int chosen = -1;
        float bestD = std::numeric_limits<float>::infinity();
        for (size_t i = 0; i < cands.size(); ++i) {
            const float d = calcDistance(cands[i].p, goal);
            if (d < bestD) {
                bestD = d;
                chosen = int(i);
            }
        }
        // Pass 1 takes another of the first candidates instead: index 1 when the nearest was index
        // 0, else index 0. Both ways out of the origin are walked this way.
        if (step == 0) {
            w.hadSecondCandidate = cands.size() >= 2;
            if (pass == 1 && w.hadSecondCandidate)
                chosen = chosen == 0 ? 1 : 0;
        }
        // The current point is recorded, with its tangent, before the walk moves on.
        collected.add(current, int(w.positions.size()));
        w.positions.push_back(current);
        w.tangents.push_back(route.nearest(current).second);
        travelled += p;
        // Past kRouteWalkLimit of travel, the walk is marked endless with an estimate of 0.
        if (travelled > kRouteWalkLimit) {
            w.endless = true;
            w.estimate = 0.0f;
            return w;
        }
        a = calcDistance(goal, current);
        // The walk stops when the goal is less than one pitch away or no candidate is left.
        if (p > a || chosen < 0)
            break;
        current = cands[size_t(chosen)].p;
    }
    w.gap = a;
    w.count = int(w.positions.size());
    // A leftover under half a pitch is spread over the count - 1 intervals: p 4, a 1 and 6
    // positions give 4.2. Otherwise the goal is appended and the pitch shrinks so that count
    // intervals cover the route: p 4, a 3 and 5 positions give 4 - 1 / 5 = 3.8.
    if (a < p / 2) {
        w.estimate = w.count > 1 ? p + a / float(w.count - 1) : p;
    } else {
        w.estimate = p - (p - a) / float(w.count);
        w.positions.push_back(goal);
        w.tangents.push_back(route.nearest(goal).second);
        w.count = int(w.positions.size());
        // The gap becomes how far the final interval falls short of a whole pitch, for example 1
        // for a 3 and p 4; when a is exactly p / 2 it stays a.
        if (a > p / 2)
            w.gap = std::fabs(a - p);
    }
    return w;
}

// The positions R + i pitch (i = 0 .. FNextHoleCnt) of a press that get a
// hole: [first, last]. The first press (the second click; while previewing,
// before it) starts on the first click, later ones one pitch beyond the last
// hole; a one-blade iron's first press also marks the first click. Shift
// leaves out the first blade.
std::pair<int, int> pressBladeRange(int stitchingCount, int blades, bool previewing, bool shift) {
    // While previewing, the click that will place the press is still to come.
    const int count = previewing ? stitchingCount + 1 : stitchingCount;
    // For example, with 4 blades and no preview, the first press (count 2) gives [0, 3] and later
    // ones give [1, 4]. A one-blade iron gives [0, 1] on the first press and [1, 1] after.
    // Previewing after the first click gives [0, 0].
    int first = 1, last = blades;
    if (blades < 2) {
        last = previewing ? (count > 2 ? 1 : 0) : 1;
        first = count > 2 ? 1 : 0;
    } else if (count == 2) {
        first = 0;
        last = blades - 1;
    }
    return {shift ? first + 1 : first, last};
}

std::vector<TRouteIntersection> routeIntersectionsOf(const TIntersections& ix) {
    // Copies the session's intersections into the records TVertexNetwork takes: the point and its
    // two paths.
    std::vector<TRouteIntersection> r;
    r.reserve(size_t(ix.count()));
    for (const auto& i : ix)
        r.push_back({i->FPoint, i->FPath1, i->FPath2});
    return r;
}

bool onPathTest(const TPM_Path& shape, TPointF p, float threshold) {
    // Adapts isOnPath to the callback TVertexNetwork expects, discarding the index it writes.
    int idx = 0;
    return isOnPath(shape, p, idx, threshold);
}

} // namespace

// ---------------------------------------------------------------------------
// Settings and labels

void TStitchSettings::applyOptions(const TPM_Options& o) {
    // Only these five fields are taken from the options; the other settings are unchanged.
    pitchMode = o.FIsFixedPitchDefault ? TPitchMode::FixedPitch : TPitchMode::AutoPitch;
    autoPitchPrecision = o.FAutoPitchPrecision;
    autoPitchSteps = o.FAutoPitchSteps;
    autoPitchStopGap = o.FAutoPitchStopGap;
    forceFitLastPrick = o.FForceFitLastPrick;
}

QString stitchCountLabel(const TStitchOutcome& o, const TTranslateFn& tr) {
    // Empty unless the outcome came from a ring or a route, so a press shows no label.
    if (!o.isRing && !o.isRoute)
        return QString();
    return translatedText(tr, QStringLiteral("#ofAutoPricks"),
                          QStringLiteral("# of Pricked Holes:")) +
           QString::number(o.holesMade) + QStringLiteral("  ");
}

QString stitchPitchLabel(const TStitchOutcome& o, const TTranslateFn& tr,
                         const TLengthFormatSettings& fmt) {
    if (!o.isRing && !o.isRoute)
        return QString();
    // pitchIsEstimate is set only by prickRoute in fixed pitch mode.
    const QString head =
        o.pitchIsEstimate
            ? translatedText(tr, QStringLiteral("EstimatedBestPitch"),
                             QStringLiteral("Estimated best pitch: "))
            : translatedText(tr, QStringLiteral("AutoPitch"), QStringLiteral("Auto pitch: "));
    return head + formatLength(fmt, true, false, o.pitch) + QStringLiteral("  ");
}

// ---------------------------------------------------------------------------
// Shared helpers

TStitchDirection stitchDirection(TPointF from, TPointF to) {
    const TPointF d = to - from;
    if (d.x != 0.0f) {
        // The angle comes from atan2 with y pointing down, and the rotation is that angle in
        // degrees less 90: straight right (0 rad) gives -90.
        const double t = std::atan2(double(d.y), double(d.x));
        return {TPointF(float(std::cos(t)), float(std::sin(t))), float(radToDeg(t) - 90.0)};
    }
    // A vertical direction is handled without atan2: down gives 0 degrees and up 180, and a zero
    // vector counts as down.
    if (d.y >= 0.0f)
        return {TPointF(0.0f, 1.0f), 0.0f};
    return {TPointF(0.0f, -1.0f), 180.0f};
}

TNearestSegment nearestSegment(const std::vector<const TPM_Path*>& shapes, TPointF p) {
    // A temporary set for a single query, built with a 5 mm hint. The result is empty when no
    // segment holds p.
    const TOutlineSet set(shapes, 5.0f);
    const auto [s, t] = set.nearest(p);
    if (s < 0)
        return {};
    return {shapes[size_t(s)], t};
}

const TPM_Path* holeNear(const TShapeList& doc, int layer, TPointF p, float r) {
    // A linear scan that returns the first hole in document order strictly within r.
    for (const auto& s : doc)
        if (s->isHole() && s->FLayerID == layer && calcDistance(s->FCenter, p) < r)
            return s.get();
    return nullptr;
}

std::vector<TPM_Path*> findClosedLoop(const TShapeList& doc, TPM_Path* shape) {
    if (!shape || !hasEndPoints(*shape))
        return {};
    std::vector<TPM_Path*> loop{shape};
    std::vector<TPointF> queue{shape->FStartPt, shape->FEndPt};
    std::vector<TPM_Path*> atPoint;
    // Each queued point must be touched by exactly two end points within 0.1 mm: the shape that
    // brought the search there and one other. Any other count means an open end or a branch, so no
    // closed loop and an empty result.
    for (size_t qi = 0; qi < queue.size(); ++qi) {
        const TPointF q = queue[qi];
        atPoint.clear();
        for (const auto& s : doc) {
            if (!hasEndPoints(*s))
                continue;
            if (calcDistance(s->FStartPt, q) < 0.1f)
                atPoint.push_back(s.get());
            if (calcDistance(s->FEndPt, q) < 0.1f)
                atPoint.push_back(s.get());
        }
        if (atPoint.size() != 2)
            return {};
        // Shapes already in the loop are not expanded again. A new shape queues its end points
        // that are not exactly at q, so its far end is checked next.
        for (TPM_Path* s : atPoint) {
            if (std::find(loop.begin(), loop.end(), s) != loop.end())
                continue;
            for (TPointF e : {s->FStartPt, s->FEndPt})
                if (!isSamePoint(e, q, 0.0f))
                    queue.push_back(e);
            loop.push_back(s);
        }
    }
    // Every queued point passed the two-ends check; the clicked shape comes first.
    return loop;
}

// ---------------------------------------------------------------------------
// Holes on selected outlines

std::vector<TPM_Path*> selectedOutlines(const TShapeList& doc) {
    std::vector<TPM_Path*> r;
    std::vector<int> sets;
    for (const auto& s : doc) {
        // Holes, dots and unselected shapes are skipped. Of shapes sharing a nonzero FMandalaID,
        // only the first in document order is taken.
        if (!s->FSelected || s->isHole() || s->FShapeType == ShapeType::Dot)
            continue;
        if (s->FMandalaID != 0) {
            if (std::find(sets.begin(), sets.end(), s->FMandalaID) != sets.end())
                continue;
            sets.push_back(s->FMandalaID);
        }
        r.push_back(s.get());
    }
    return r;
}

std::vector<TPM_Path*> holesOnPaths(const TShapeList& doc, const std::vector<TPM_Path*>& outlines) {
    std::vector<std::vector<TInterval>> intervals;
    intervals.reserve(outlines.size());
    for (TPM_Path* o : outlines) {
        // All flags are cleared first, so afterwards only the outlines that won a hole are marked.
        o->FTemp_HasStichingHole = false;
        intervals.push_back(getIntervals(*o));
    }
    std::vector<TPM_Path*> found;
    for (const auto& h : doc) {
        if (!h->isHole() || !doc.GetlayerVisible(h->FLayerID))
            continue;
        const TPointF c = h->FCenter;
        int nearest = -1;
        double nearestDist = std::numeric_limits<double>::infinity();
        for (size_t k = 0; k < outlines.size(); ++k) {
            const TPM_Path& o = *outlines[k];
            double d = std::numeric_limits<double>::infinity();
            // A hole exactly on an end point of the outline is at distance 0.
            if (hasEndPoints(o) &&
                (isSamePoint(c, o.FStartPt, 0.0f) || isSamePoint(c, o.FEndPt, 0.0f)))
                d = 0.0;
            for (const TInterval& i : intervals[k]) {
                const TPointF q = intervalStart(i), r = intervalEnd(i);
                const float b = calcDistance(q, r);
                if (b == 0.0f)
                    continue;
                const float qc = calcDistance(q, c), rc = calcDistance(r, c);
                // The same end test as TOutlineSet::nearest: a segment whose ends are farther from
                // the hole than it is long is ignored.
                if (round2(b) < round2(qc) || round2(b) < round2(rc))
                    continue;
                const double height = triangleHeight(b, qc, rc);
                // Only heights under 0.1 mm count; a hole farther from every segment of every
                // outline keeps infinite distances and is not returned.
                if (height < 0.1)
                    d = std::min(d, height);
            }
            // The comparison is strict, so on a tie the earlier outline gets the flag.
            if (d < nearestDist) {
                nearestDist = d;
                nearest = int(k);
            }
        }
        if (nearest >= 0) {
            outlines[size_t(nearest)]->FTemp_HasStichingHole = true;
            found.push_back(h.get());
        }
    }
    return found;
}

QString selectedHolesLabel(int count, const TTranslateFn& tr) {
    return translatedText(tr, QStringLiteral("SelectedHoles"),
                          QStringLiteral("# of selected holes:")) +
           QString::number(count) + QStringLiteral("  ");
}

QString numOfStitchingHolesText(int count, const TTranslateFn& tr) {
    return translatedText(tr, QStringLiteral("numOfStitchingHoles"),
                          QStringLiteral("Number of stitching holes: ")) +
           QString::number(count);
}

int deleteHolesOnSelectedPaths(TDocumentSession& session) {
    const std::vector<TPM_Path*> holes =
        holesOnPaths(session.document(), selectedOutlines(session.document()));
    // No edit scope is begun when there is nothing to delete.
    if (holes.empty())
        return 0;
    auto scope = session.beginEdit();
    for (TPM_Path* h : holes)
        scope.remove(h);
    scope.commit();
    return int(holes.size());
}

// ---------------------------------------------------------------------------
// One placement: the edit scope, the holes of the active layer and the chain.

struct TStitchingTool::TPlacement {
    TStitchingTool& tool;
    TDocumentSession::TEditScope scope;
    TShapeList& doc;
    int layer;
    // Points to the hole the tool linked last, or is null when that id is gone or no longer a
    // hole.
    TPM_Path* last = nullptr;  // FLastStitch when it is still in the document
    TPM_Path* first = nullptr; // the first hole made
    int made = 0;

    // The edit scope opens here; nothing reaches the document until commit.
    explicit TPlacement(TStitchingTool& t)
        : tool(t), scope(t.m_session.beginEdit()), doc(t.m_session.document()),
          layer(t.m_session.activeLayer()) {
        if (tool.m_lastStitchId >= 0) {
            last = doc.findById(tool.m_lastStitchId);
            if (last && !last->isHole())
                last = nullptr;
        }
    }

    TPM_Path* makeHole(TPointF centre, float rotation, TAlphaColor colour, float chainPitch) {
        auto h = std::make_unique<TPM_Path>(kPalletStitchingHole, colour, 1.0f, TStrokeDash::Solid,
                                            tool.m_session.nextId());
        createStichPath(*h, centre, tool.settings.reversed, 0.0f, rotation, tool.m_iron);
        TPM_Path* p = scope.add(std::move(h), layer);
        // A new hole is chained to the previous one only when their centres are closer than 1.8
        // pitches (under 7.2 mm for a 4 mm pitch); farther away it starts a new chain. willChange
        // is called before the old hole's link changes.
        if (last && calcDistance(last->FCenter, p->FCenter) < 1.8f * chainPitch) {
            scope.willChange(last);
            p->FPrevStitchID = last->FID;
            last->FNextStitchID = p->FID;
        }
        last = p;
        // The tool remembers the newest hole, so the next placement continues its chain.
        tool.m_lastStitchId = p->FID;
        if (!first)
            first = p;
        ++made;
        return p;
    }

    void commit() {
        // A placement that made nothing leaves the document as it was.
        if (scope.touchedAnything())
            scope.commit();
    }
};

// ---------------------------------------------------------------------------
// The tool

TStitchingTool::TStitchingTool(TDocumentSession& session) : m_session(session) {}
TStitchingTool::~TStitchingTool() = default;

void TStitchingTool::chooseIron(const TPrickingIronPtr& iron, int blades) {
    m_iron = iron;
    // An iron always has at least one blade; basePitch follows the iron only when one is given.
    m_blades = std::max(blades, 1);
    if (iron)
        settings.basePitch = iron->FPitch;
    updateStitchCandidates();
}

void TStitchingTool::setReduceOneBlade(bool on) {
    settings.reduceOneBlade = on;
    updateStitchCandidates();
}

void TStitchingTool::activate() {
    FStitchingCount = 0;
    FStitchIntersections.clear();
}

void TStitchingTool::escape() {
    if (FStitchingCount > 0) {
        FStitchingCount = 0;
        FStitchIntersections.clear();
    }
}

void TStitchingTool::updateStitchCandidates() {
    const int n = m_blades;
    // The number of pitches the next press can reach. For example, 4 blades give 3 when the stitch
    // has just started (count 1) or reduceOneBlade is on, and 4 otherwise; one blade gives 1.
    if (n < 2)
        FNextHoleCnt = n;
    else if (FStitchingCount == 1 || settings.reduceOneBlade)
        FNextHoleCnt = n - 1;
    else
        FNextHoleCnt = n;
    FStitchIntersections.clear();
    if (!m_iron || !isPitchUsable(m_iron->FPitch))
        return;
    // The circle meets every outline the intersections are kept for.
    const TShapeList& doc = m_session.document();
    std::vector<const TPM_Path*> shapes;
    // Shapes that never intersect, dimension lines and shapes on hidden layers are left out.
    for (const auto& s : doc)
        if (!neverIntersects(*s) && !s->FIsDimensionLine && doc.GetlayerVisible(s->FLayerID))
            shapes.push_back(s.get());
    const TOutlineSet set(std::move(shapes), m_iron->FPitch);
    std::vector<TOutlineSet::THit> hits;
    // The candidates are the points one pitch from the last hole where that circle meets the
    // outlines; click accepts a click on one of them.
    set.circleHits(FStitchRealLastPos, m_iron->FPitch, hits);
    for (const auto& h : hits)
        FStitchIntersections.push_back(h.p);
}

TStitchOutcome TStitchingTool::click(TPointF p, const std::vector<TPM_Path*>& shapesUnderCursor,
                                     bool shift) {
    m_lastShift = shift;
    const TShapeList& doc = m_session.document();
    // Shape ends and intersections at the click.
    bool atJoint = false;
    // The click counts as a joint when it lies within 0.1 mm of any shape end or session
    // intersection.
    for (const auto& s : doc)
        if (hasEndPoints(*s) &&
            (calcDistance(s->FStartPt, p) < 0.1f || calcDistance(s->FEndPt, p) < 0.1f)) {
            atJoint = true;
            break;
        }
    if (!atJoint)
        for (const auto& i : m_session.intersections())
            if (calcDistance(i->FPoint, p) < 0.1f) {
                atJoint = true;
                break;
            }

    // A first click on a single shape, away from any joint, pricks that shape's ring and does not
    // start a stitch.
    if (FStitchingCount == 0 && !atJoint && shapesUnderCursor.size() == 1)
        return prickRing(shapesUnderCursor.front());

    // Tolerance 0: a click counts as a candidate only when it equals one exactly.
    const bool onCandidate = std::any_of(FStitchIntersections.begin(), FStitchIntersections.end(),
                                         [&](TPointF c) { return isSamePoint(c, p, 0.0f); });
    bool isVertex = false;
    if (FStitchingCount > 0 && !onCandidate) {
        TVertexNetwork net(doc, routeIntersectionsOf(m_session.intersections()), onPathTest);
        // A later click that is not on a candidate must be a vertex of the outline network that
        // can be reached from the origin.
        isVertex = net.dpConnect(FStitchRealOrigin, p) && net.GetVertex(p) != nullptr;
    }
    // Any other later click changes nothing but m_lastShift.
    if (FStitchingCount != 0 && !onCandidate && !isVertex)
        return {};

    TStitchOutcome out;
    // The count rises before dispatch, so the first press sees count 2 in pressBladeRange.
    ++FStitchingCount;
    if (FStitchingCount == 1) {
        FStitchRealOrigin = FStitchRealLastPos = p;
    } else if (isVertex) {
        out = prickRoute(p);
        // A route that could not be walked leaves the stitch as it was.
        if (!out.message.isEmpty() && out.holesMade == 0 && FStitchingCount > 0)
            --FStitchingCount;
    } else {
        out = pressIron(p, shift);
    }
    // The candidates are recomputed around FStitchRealLastPos after every accepted click.
    FStitchIntersections.clear();
    updateStitchCandidates();
    return out;
}

TStitchOutcome TStitchingTool::pressIron(TPointF target, bool shift) {
    TStitchOutcome out;
    if (!m_iron) {
        out.message = kMsgNoIron;
        return out;
    }
    const float p = m_iron->FPitch;
    if (!isPitchUsable(p)) {
        out.message = kMsgBadPitch;
        return out;
    }
    const TPointF r = FStitchRealLastPos;
    const TStitchDirection dir = stitchDirection(r, target);
    const auto [first, last] = pressBladeRange(FStitchingCount, m_blades, false, shift);
    // A blade position within half of settings.basePitch of any hole on the layer, old or made by
    // this press, is skipped.
    const float nearR = settings.basePitch / 2;
    TPlacement pl(*this);
    THoleIndex holes(pl.doc, pl.layer, std::max(p, kSmallestPitch));
    for (int i = 0; i <= FNextHoleCnt; ++i) {
        if (i < first || i > last)
            continue;
        const TPointF pos = r + dir.vector * (float(i) * p);
        if (holes.near(pos, nearR))
            continue;
        pl.makeHole(pos, dir.rotation, settings.holeColor, p);
        holes.add(pos);
        // FStitchRealLastPos follows the last hole made, so when the last blade is skipped it
        // stays at the previous hole.
        FStitchRealLastPos = pos;
    }
    // One pitch past the highest blade position, whatever was skipped.
    FStitchNextPos = r + dir.vector * (float(FNextHoleCnt + 1) * p);
    FStitchLastDirection = dir.vector;
    pl.commit();
    out.holesMade = pl.made;
    out.positions = pl.made;
    out.pitch = p;
    return out;
}

TStitchOutcome TStitchingTool::prickRing(TPM_Path* shape) {
    TStitchOutcome out;
    if (!shape)
        return out;
    std::vector<TPM_Path*> loop;
    TPointF start;
    // An ellipse is its own loop, starting at its first interval; a chained shape starts at its
    // start point.
    if (shape->isEllipse()) {
        loop = {shape};
        const std::vector<TInterval> iv = getIntervals(*shape);
        if (iv.empty())
            return out;
        start = intervalStart(iv.front());
    } else if (hasEndPoints(*shape)) {
        loop = findClosedLoop(m_session.document(), shape);
        start = shape->FStartPt;
    }
    if (loop.empty())
        return out; // open chains, branches and other types make no ring
    out.isRing = true;
    if (!m_iron) {
        out.message = kMsgNoIron;
        return out;
    }
    const float e = settings.basePitch;
    if (!isPitchUsable(e)) {
        out.message = kMsgBadPitch;
        return out;
    }
    const TOutlineSet set(std::vector<const TPM_Path*>(loop.begin(), loop.end()), e);
    using TPlaceFn = void (*)(TPointF, float);
    // A walk without holes: the null TPlaceFn pointer makes walkWithCompass only measure count and
    // gap.
    auto dry = [&](float pitch) { return walkWithCompass<TPlaceFn>(set, start, pitch, nullptr); };

    const TRingWalk w0 = dry(e);
    // If the walk at the base pitch never closes, nothing is placed.
    if (!w0.ended) {
        out.message = kMsgEndlessLoop;
        return out;
    }
    // The estimate: a small gap is spread over the holes there are (the
    // last position falls on the first hole); a larger one makes room for one
    // more hole, shrinking the pitch so that count holes fill count pitches.
    const int n = w0.count;
    const float c = w0.gap;
    float f = e;
    // For example, with e 4 and n 25, a gap of 1 gives 4 + 1 / 24 (about 4.042), and a gap of 3
    // gives 4 - 1 / 25 = 3.96.
    if (n >= 2)
        f = c < e / 2 ? e + c / float(n - 1) : e - (e - c) / float(n);
    float bestPitch = e, bestGap = c;
    // Tries f, then f plus and minus one precision, then two, and so on for autoPitchSteps steps,
    // stopping once the gap is under autoPitchStopGap. The base pitch's walk is the first best, so
    // a trial wins only with a strictly smaller gap from a walk that closed.
    if (settings.pitchMode == TPitchMode::AutoPitch && f > 0) {
        auto tryPitch = [&](float pitch) {
            if (!isPitchUsable(pitch))
                return;
            const TRingWalk w = dry(pitch);
            if (w.ended && w.gap < bestGap) {
                bestGap = w.gap;
                bestPitch = pitch;
            }
        };
        for (int i = 0; i < settings.autoPitchSteps && bestGap >= settings.autoPitchStopGap; ++i) {
            const float h = float(i) * settings.autoPitchPrecision;
            tryPitch(f + h);
            if (h > 0)
                tryPitch(f - h);
        }
    }

    TPlacement pl(*this);
    THoleIndex holes(pl.doc, pl.layer, bestPitch);
    auto place = [&](TPointF centre, float rotation) {
        // Positions within half the chosen pitch of any hole, old or just made, get none.
        if (holes.near(centre, bestPitch / 2))
            return;
        pl.makeHole(centre, rotation, settings.holeColor, bestPitch);
        holes.add(centre);
    };
    const TRingWalk wf = walkWithCompass(set, start, bestPitch, &place);
    // Close the chain into a ring (a single hole is not linked to itself).
    if (pl.made >= 2) {
        pl.last->FNextStitchID = pl.first->FID;
        // The first hole's back link is set only if makeHole has not already chained it to an
        // earlier hole.
        if (pl.first->FPrevStitchID < 0)
            pl.first->FPrevStitchID = pl.last->FID;
    }
    pl.commit();
    out.holesMade = pl.made;
    // The walk's positions, which may outnumber the holes made.
    out.positions = wf.count;
    out.pitch = bestPitch;
    return out;
}

TStitchOutcome TStitchingTool::prickRoute(TPointF goal) {
    TStitchOutcome out;
    out.isRoute = true;
    const TPointF origin = FStitchRealOrigin;
    // Resets the stitch; it runs only after a route has been placed.
    auto endStitch = [&] {
        FStitchingCount = 0;
        FStitchIntersections.clear();
    };
    if (!m_iron) {
        out.message = kMsgNoIron;
        return out;
    }
    const TShapeList& doc = m_session.document();
    TVertexNetwork net(doc, routeIntersectionsOf(m_session.intersections()), onPathTest);
    const TRouteVertex* end = net.dpConnect(origin, goal) ? net.FEndVertex : nullptr;
    const std::vector<const TJointInfo*> joints =
        end ? net.routeTo(end) : std::vector<const TJointInfo*>{};
    // No route, or a goal that cannot be reached, leaves the stitch open.
    if (joints.empty()) {
        out.message = kMsgNoRoute;
        return out;
    }
    // The route's shapes, collected from the goal back to the origin.
    std::vector<const TPM_Path*> shapes;
    // Each shape is taken once, in reverse joint order; TOutlineSet keeps this order for its
    // segments, and circleHits reports hits in it.
    for (auto it = joints.rbegin(); it != joints.rend(); ++it)
        if (std::find(shapes.begin(), shapes.end(), (*it)->FPath) == shapes.end())
            shapes.push_back((*it)->FPath);
    const float length = net.routeLengthTo(end);
    const TPitchMode mode = settings.pitchMode;
    const int wanted = settings.numOfHoles;
    float p0 = settings.basePitch;
    if (mode == TPitchMode::SetNumOfHoles) {
        if (wanted < 2) {
            out.message = kMsgTooManyHoles;
            return out;
        }
        // The pitch that puts wanted holes on the route, ends included: for example, 100 mm and 26
        // holes give 4 mm. Fewer than two holes are rejected before the division.
        p0 = length / float(wanted - 1);
        if (!isPitchUsable(p0)) {
            out.message = kMsgTooManyHoles;
            return out;
        }
    } else if (!isPitchUsable(p0)) {
        out.message = kMsgBadPitch;
        return out;
    }

    const TOutlineSet set(shapes, p0);
    const int layer = m_session.activeLayer();
    // The layer's existing holes, shared by every trial walk; the trials add no holes to it.
    const THoleIndex existing(doc, layer, p0);
    std::optional<TRouteWalk> best;
    bool sawEndless = false;
    auto judge = [&](TRouteWalk&& w) {
        sawEndless = sawEndless || w.endless;
        if (!(w.estimate > 0))
            return;
        // The first usable walk is always taken. After that, in every mode, a walk with exactly
        // wanted positions replaces a best without that count. Otherwise SetNumOfHoles needs both
        // a smaller gap and the wanted count, and the other modes need only a smaller gap.
        const bool better =
            !best || (mode != TPitchMode::SetNumOfHoles && w.gap < best->gap) ||
            (mode == TPitchMode::SetNumOfHoles && w.gap < best->gap && w.count == wanted) ||
            (w.count == wanted && best->count != wanted);
        if (better)
            best = std::move(w);
    };
    auto evaluate = [&](float p) {
        if (!isPitchUsable(p))
            return;
        TRouteWalk w0 = walkRoute(set, origin, goal, p, 0, existing);
        // Read before w0 is moved into judge.
        const bool second = w0.hadSecondCandidate;
        judge(std::move(w0));
        if (second)
            judge(walkRoute(set, origin, goal, p, 1, existing));
    };
    evaluate(p0);
    // The estimate from the base pitch's walks; every trial pitch centres on it, not on later
    // improvements.
    const float outEstimate = best ? best->estimate : 0.0f;
    const float stopGap = settings.autoPitchStopGap;
    // Fixed pitch searches nothing: it keeps p0's walk but reports the estimate.
    if (outEstimate > 0 && mode != TPitchMode::FixedPitch) {
        for (int i = 0; i < settings.autoPitchSteps; ++i) {
            if (mode == TPitchMode::SetNumOfHoles) {
                if (best->gap < stopGap && best->count == wanted)
                    break;
            } else if (best->gap < stopGap) {
                break;
            }
            const float h = float(i) * settings.autoPitchPrecision;
            evaluate(outEstimate + h);
            if (h > 0)
                evaluate(outEstimate - h);
        }
    }
    if (!best) {
        out.message = sawEndless ? kMsgEndlessLoop : kMsgNoRoute;
        return out;
    }

    const float est = best->estimate;
    std::vector<TPointF> positions = best->positions;
    // Only in AutoPitch, with forceFitLastPrick set, a last position within half the estimate of
    // the goal is moved onto the goal.
    if (!positions.empty() && calcDistance(positions.back(), goal) < est / 2 &&
        mode == TPitchMode::AutoPitch && settings.forceFitLastPrick)
        positions.back() = goal;
    {
        TPlacement pl(*this);
        // The positions come from the best walk at its own trial pitch; est is used only for the
        // spacing check, the chain linking and the reported pitch.
        THoleIndex holes(pl.doc, pl.layer, est);
        for (size_t i = 0; i < positions.size(); ++i) {
            if (holes.near(positions[i], est / 2))
                continue;
            pl.makeHole(positions[i], stitchDirection(TPointF(0, 0), best->tangents[i]).rotation,
                        settings.routeHoleColor, est);
            holes.add(positions[i]);
        }
        // The stitch is reset before the commit, even when every position was skipped.
        endStitch();
        pl.commit();
        out.holesMade = pl.made;
    }
    out.positions = int(positions.size());
    out.pitchIsEstimate = mode == TPitchMode::FixedPitch;
    // In fixed pitch mode the reported pitch is the estimate, which the pitch label calls the
    // estimated best pitch.
    out.pitch = out.pitchIsEstimate ? outEstimate : est;
    // Reported even when holes were placed, if any trial walk was endless.
    if (sawEndless)
        out.message = kMsgEndlessLoop;
    return out;
}

TStitchPreview TStitchingTool::previewPress(TPointF hovered, bool shift) const {
    TStitchPreview pv;
    if (FStitchingCount == 0 || !m_iron || !isPitchUsable(m_iron->FPitch))
        return pv;
    const float p = m_iron->FPitch;
    const TPointF r = FStitchRealLastPos;
    const TStitchDirection dir = stitchDirection(r, hovered);
    // previewing is true, so the range is the one the next click would give; the preview holes are
    // not checked against existing holes.
    const auto [first, last] = pressBladeRange(FStitchingCount, m_blades, true, shift);
    for (int i = first; i <= std::min(last, FNextHoleCnt); ++i) {
        // Id 0 and no edit scope: these holes only draw and never enter the document.
        auto h = std::make_unique<TPM_Path>(kPalletStitchingHole, settings.holeColor, 1.0f,
                                            TStrokeDash::Solid, 0);
        createStichPath(*h, r + dir.vector * (float(i) * p), settings.reversed, 0.0f, dir.rotation,
                        m_iron);
        pv.holes.push_back(std::move(h));
    }
    pv.showReach = true;
    pv.reachCentre = r;
    // FNextHoleCnt pitches, the farthest the press can reach.
    pv.reachRadius = float(FNextHoleCnt) * p;
    return pv;
}

std::vector<std::unique_ptr<TPM_Path>> TStitchingTool::routePreview(TPointF hovered) const {
    std::vector<std::unique_ptr<TPM_Path>> out;
    if (FStitchingCount == 0)
        return out;
    TVertexNetwork net(m_session.document(), routeIntersectionsOf(m_session.intersections()),
                       onPathTest);
    // Empty unless the hovered point is a network vertex reachable from the origin.
    if (!net.dpConnect(FStitchRealOrigin, hovered) || !net.FEndVertex || !net.GetVertex(hovered))
        return out;
    for (const TJointInfo* j : net.routeTo(net.FEndVertex))
        if (auto piece = j->getActualPath())
            out.push_back(std::move(piece));
    return out;
}

// ---------------------------------------------------------------------------
// Batch use

TStitchOutcome stitchOutline(TDocumentSession& session, TPM_Path* shape,
                             const TPrickingIronPtr& iron, int blades,
                             const TStitchSettings& settings) {
    TStitchingTool tool(session);
    tool.settings = settings;
    tool.activate();
    tool.chooseIron(iron, blades);
    // A shape counts as closed when it is an ellipse or belongs to a closed loop. A null shape, or
    // a shape without end points, also goes to prickRing, which returns an empty outcome for it.
    const bool closed =
        shape && (shape->isEllipse() || !findClosedLoop(session.document(), shape).empty());
    if (closed || !shape || !hasEndPoints(*shape))
        return tool.prickRing(shape);
    // An open shape is stitched as a route from its start point to its end point, as if the user
    // had clicked both.
    tool.FStitchingCount = 1;
    tool.FStitchRealOrigin = tool.FStitchRealLastPos = shape->FStartPt;
    return tool.prickRoute(shape->FEndPt);
}
