#pragma once

// The spatial indexes of hole placement: a hash grid of points ("is anything
// near here"), the holes of one layer, and the flattened outlines of a set of
// shapes with a grid over their segments, so that "where does this circle
// meet the outlines" and "which segment is nearest" look only at nearby
// segments. Millimetres; y points down.

#include "base/Points.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

class TPM_Path;
class TShapeList;

// A hash grid of points, each with the index its caller gave it.
class TPointGrid {
public:
    explicit TPointGrid(float cell) : m_cell(std::max(cell, 0.05f)) {}
    void add(TPointF p, int index) { m_cells[keyOf(cellOf(p.x), cellOf(p.y))].push_back(index); }
    // Calls fn(index) for every point added in a cell that the square
    // p +- r touches (a superset of the points within r); true as soon as fn
    // returns true.
    template <class Fn> bool anyNear(TPointF p, float r, Fn fn) const {
        const std::int64_t x0 = cellOf(p.x - r), x1 = cellOf(p.x + r);
        const std::int64_t y0 = cellOf(p.y - r), y1 = cellOf(p.y + r);
        if ((x1 - x0 + 1) * (y1 - y0 + 1) > std::int64_t(m_cells.size()) * 4 + 16) {
            for (const auto& [k, v] : m_cells)
                for (int i : v)
                    if (fn(i))
                        return true;
            return false;
        }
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
        const double c = std::floor(double(v) / m_cell);
        return std::int64_t(std::clamp(c, -1e9, 1e9));
    }
    static std::uint64_t keyOf(std::int64_t x, std::int64_t y) {
        return (std::uint64_t(std::uint32_t(std::int32_t(x))) << 32) |
               std::uint32_t(std::int32_t(y));
    }
    float m_cell;
    std::unordered_map<std::uint64_t, std::vector<int>> m_cells;
};

// The holes of one layer, as "a hole within r of p" asks for them; holes
// made during a placement are added as they come.
class THoleIndex {
public:
    THoleIndex(const TShapeList& doc, int layer, float cell);
    void add(TPointF c);
    bool near(TPointF p, float r) const;

private:
    TPointGrid m_grid;
    std::vector<TPointF> m_centres;
};

// The flattened outlines of a set of shapes, with a grid over their segments.
class TOutlineSet {
public:
    struct THit {
        TPointF p;
        int shape; // index into shapes()
    };

    // cellHint: about the radius of the circles asked about.
    TOutlineSet(std::vector<const TPM_Path*> shapes, float cellHint);

    const std::vector<const TPM_Path*>& shapes() const { return m_shapes; }
    double totalLength() const { return m_length; }
    // The first and last point of a shape's flattened outline.
    TPointF firstPoint(int shape) const { return m_first[size_t(shape)]; }
    TPointF lastPoint(int shape) const { return m_last[size_t(shape)]; }

    // Where the circle about c with radius r meets the outlines, in outline
    // order; a point met twice (a joint of two segments or two shapes) once.
    void circleHits(TPointF c, float r, std::vector<THit>& out) const;

    // The segment nearest to p: one whose bounding box holds p (within
    // 0.005 mm) and that p does not lie beyond (rounded to 0.01 mm), with the
    // smallest sum of distances from p to its ends. The shape index (-1 for
    // none) and the segment's unit tangent.
    std::pair<int, TPointF> nearest(TPointF p) const;

private:
    struct TSeg {
        TPointF a, b;
        int shape;
    };
    struct TRawHit {
        int seg;
        TPointF p;
    };

    void buildGrid(const TRectF& box, float cellHint);
    int cellX(float x) const { return std::clamp(int((x - m_x0) / m_cell), 0, m_nx - 1); }
    int cellY(float y) const { return std::clamp(int((y - m_y0) / m_cell), 0, m_ny - 1); }
    // The segments registered in the grid cells that the rectangle touches,
    // in no particular order. With r >= 0, cells wholly inside or outside the
    // circle about c are left out: a segment that meets the circle is also
    // registered in a cell the circle passes through.
    void gather(const TRectF& rect, TPointF c, float r) const;

    std::vector<const TPM_Path*> m_shapes;
    std::vector<TSeg> m_segs;
    std::vector<TPointF> m_first, m_last;
    double m_length = 0;
    float m_x0 = 0, m_y0 = 0, m_cell = 1;
    int m_nx = 1, m_ny = 1;
    std::vector<int> m_cellStart, m_cellItems;
    mutable std::vector<int> m_found;
    mutable std::vector<TRawHit> m_raw;
    mutable std::vector<TPointF> m_pts;
    mutable std::vector<std::uint32_t> m_stamp;
    mutable std::uint32_t m_query = 0;
};
