/*
 * Keeps each shape's entry in a slot vector whose freed slots are reused, with a map from shape to
 * slot, and lists slots in a hash of grid cells keyed by packed cell coordinates; boxes that
 * cannot be gridded go in a side list. insert unlinks any old entry before entering the new box,
 * and remove unlinks and frees the slot. query marks each entry it meets with a fresh stamp, so a
 * shape covering several cells is reported once.
 */
#include "geometry/ShapeIndex.h"

#include <algorithm>
#include <cmath>

namespace {

// A box covering more cells than this is kept aside: a few huge outlines are
// cheaper to test every time than to enter into thousands of cells.
constexpr double kMaxCellsPerEntry = 256.0;

std::uint64_t cellKey(int cx, int cy) {
    // Casting through uint32 keeps negative cells apart: cx = -1 fills the high half with ones
    // instead of sign-extending over the y half.
    return (std::uint64_t(std::uint32_t(cx)) << 32) | std::uint32_t(cy);
}

bool isFiniteBox(const TRectF& b) {
    return std::isfinite(b.left) && std::isfinite(b.top) && std::isfinite(b.right) &&
           std::isfinite(b.bottom);
}

} // namespace

std::size_t TShapeIndex::TCellHash::operator()(std::uint64_t k) const {
    // splitmix64 finaliser: neighbouring cells spread over the buckets.
    k ^= k >> 30;
    k *= 0xbf58476d1ce4e5b9ULL;
    k ^= k >> 27;
    k *= 0x94d049bb133111ebULL;
    k ^= k >> 31;
    return std::size_t(k);
}

TShapeIndex::TShapeIndex(float cellSize) : m_cellSize(std::max(cellSize, 1.0f)) {}

void TShapeIndex::clear() {
    m_entries.clear();
    m_free.clear();
    m_slot.clear();
    m_cells.clear();
    m_aside.clear();
    m_stamp = 0;
}

bool TShapeIndex::cellRange(const TRectF& box, int& cx0, int& cy0, int& cx1, int& cy1) const {
    if (!isFiniteBox(box))
        return false;
    // With 32 mm cells, a box from x = -1 to 40 floors to cells -1 through 1; min and max accept
    // boxes whose edges are swapped.
    const double x0 = std::floor(double(std::min(box.left, box.right)) / m_cellSize);
    const double x1 = std::floor(double(std::max(box.left, box.right)) / m_cellSize);
    const double y0 = std::floor(double(std::min(box.top, box.bottom)) / m_cellSize);
    const double y1 = std::floor(double(std::max(box.top, box.bottom)) / m_cellSize);
    // With 32 mm cells, a 600 by 600 box spans 19 by 19 = 361 cells, over the limit, so it is kept
    // aside.
    if ((x1 - x0 + 1) * (y1 - y0 + 1) > kMaxCellsPerEntry)
        return false;
    // Cells far outside the int range cannot be keyed; such boxes go aside.
    constexpr double lim = 1e9;
    if (x0 < -lim || x1 > lim || y0 < -lim || y1 > lim)
        return false;
    cx0 = int(x0);
    cx1 = int(x1);
    cy0 = int(y0);
    cy1 = int(y1);
    return true;
}

void TShapeIndex::unlink(int slot) {
    TEntry& e = m_entries[size_t(slot)];
    if (e.aside) {
        // insert pushes a slot onto m_aside exactly when it sets aside, so the slot is found here.
        m_aside.erase(std::find(m_aside.begin(), m_aside.end(), slot));
    } else {
        for (int cx = e.cx0; cx <= e.cx1; ++cx) {
            for (int cy = e.cy0; cy <= e.cy1; ++cy) {
                auto it = m_cells.find(cellKey(cx, cy));
                if (it == m_cells.end())
                    continue;
                std::vector<int>& v = it->second;
                auto pos = std::find(v.begin(), v.end(), slot);
                if (pos != v.end()) {
                    *pos = v.back();
                    v.pop_back();
                }
                // Empty cells are erased so the map holds only occupied cells.
                if (v.empty())
                    m_cells.erase(it);
            }
        }
    }
    // The range 0..-1 covers no cell, so a second unlink of the same slot walks nothing.
    e.aside = false;
    e.hasBox = false;
    e.cx0 = e.cy0 = 0;
    e.cx1 = e.cy1 = -1;
}

void TShapeIndex::insert(TPM_Path* shape, std::optional<TRectF> box, int order) {
    int slot;
    auto it = m_slot.find(shape);
    if (it != m_slot.end()) {
        slot = it->second;
        // A known shape keeps its slot; its old cells are cleared first so it is never listed
        // twice.
        unlink(slot);
    } else {
        if (!m_free.empty()) {
            slot = m_free.back();
            m_free.pop_back();
        } else {
            slot = int(m_entries.size());
            m_entries.emplace_back();
        }
        m_slot.emplace(shape, slot);
    }
    TEntry& e = m_entries[size_t(slot)];
    e.shape = shape;
    e.order = order;
    // Stamp 0 is never a current query stamp, because query skips 0 when it wraps.
    e.stamp = 0;
    // A boxless entry is in no cell and not aside, and the full walk skips it, so no query returns
    // it.
    if (!box)
        return;
    e.hasBox = true;
    e.box = *box;
    if (!cellRange(*box, e.cx0, e.cy0, e.cx1, e.cy1)) {
        e.aside = true;
        m_aside.push_back(slot);
        return;
    }
    for (int cx = e.cx0; cx <= e.cx1; ++cx)
        for (int cy = e.cy0; cy <= e.cy1; ++cy)
            m_cells[cellKey(cx, cy)].push_back(slot);
}

void TShapeIndex::remove(const TPM_Path* shape) {
    auto it = m_slot.find(shape);
    if (it == m_slot.end())
        return;
    const int slot = it->second;
    unlink(slot);
    // A null shape marks a free slot, which the full walk in query skips.
    m_entries[size_t(slot)].shape = nullptr;
    m_entries[size_t(slot)].order = -1;
    m_slot.erase(it);
    m_free.push_back(slot);
}

int TShapeIndex::order(const TPM_Path* shape) const {
    auto it = m_slot.find(shape);
    return it == m_slot.end() ? -1 : m_entries[size_t(it->second)].order;
}

void TShapeIndex::setOrder(const TPM_Path* shape, int order) {
    auto it = m_slot.find(shape);
    if (it != m_slot.end())
        m_entries[size_t(it->second)].order = order;
}

std::vector<TShapeIndex::THit> TShapeIndex::query(const TRectF& box) {
    std::vector<THit> res;
    // Each query takes a new stamp; an entry already carrying it has been considered.
    if (++m_stamp == 0) {
        // The stamp wrapped round: forget every old mark.
        for (TEntry& e : m_entries)
            e.stamp = 0;
        m_stamp = 1;
    }
    auto consider = [&](int slot) {
        TEntry& e = m_entries[size_t(slot)];
        if (e.stamp == m_stamp)
            return;
        e.stamp = m_stamp;
        // An entry aside with a box that is not finite meets every query.
        if (!isFiniteBox(e.box) || e.box.intersects(box))
            res.push_back({e.shape, e.order});
    };
    int cx0, cy0, cx1, cy1;
    if (!isFiniteBox(box) || !cellRange(box, cx0, cy0, cx1, cy1)) {
        // A query too large for the grid, or one that is not finite (which
        // meets everything), walks every entry.
        const bool all = !isFiniteBox(box);
        for (size_t s = 0; s < m_entries.size(); ++s) {
            TEntry& e = m_entries[s];
            if (!e.shape || !e.hasBox)
                continue;
            if (all) {
                // Every entry is taken without a box test, because a query that is not finite
                // meets everything.
                e.stamp = m_stamp;
                res.push_back({e.shape, e.order});
            } else {
                consider(int(s));
            }
        }
        return res;
    }
    for (int cx = cx0; cx <= cx1; ++cx) {
        for (int cy = cy0; cy <= cy1; ++cy) {
            auto it = m_cells.find(cellKey(cx, cy));
            if (it == m_cells.end())
                continue;
            for (int slot : it->second)
                consider(slot);
        }
    }
    // Aside entries are in no cell, so each gridded query tests them all.
    for (int slot : m_aside)
        consider(slot);
    return res;
}
