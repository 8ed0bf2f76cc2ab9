#pragma once

// A uniform grid over the bounding boxes of a document's shapes: finds the
// shapes whose boxes come near a given box without walking the whole
// document. The index knows every shape it was given; shapes entered without
// a box are known but never found. Boxes that are not finite or span very many
// cells are kept aside and returned by every query, so a query never misses a
// shape whose stored box meets the query box.

#include "base/Points.h"

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

class TPM_Path;

class TShapeIndex {
public:
    // cellSize in millimetres (at least 1).
    explicit TShapeIndex(float cellSize = 32.0f);

    void clear();
    // Number of shapes known, with or without a box.
    int size() const { return int(m_slot.size()); }
    bool contains(const TPM_Path* shape) const { return m_slot.count(shape) > 0; }

    // Enters the shape (not owned) or replaces its entry. box is where queries
    // find it; without a box the shape is only known. order is the caller's
    // position hint (the shape's index in the document).
    void insert(TPM_Path* shape, std::optional<TRectF> box, int order);
    void remove(const TPM_Path* shape);

    // The stored position hint, or -1 for an unknown shape.
    int order(const TPM_Path* shape) const;
    void setOrder(const TPM_Path* shape, int order);

    struct THit {
        TPM_Path* shape; // not owned; as entered, never dereferenced by the index
        int order;
    };
    // Every shape whose stored box meets box (edges touching count), once
    // each, in no particular order. A box that is not finite meets everything.
    std::vector<THit> query(const TRectF& box);

private:
    struct TEntry {
        TPM_Path* shape = nullptr;
        TRectF box;
        int order = -1;
        int cx0 = 0, cy0 = 0, cx1 = -1, cy1 = -1; // cells covered; empty when not in the grid
        bool aside = false;                       // kept in m_aside instead of the grid
        bool hasBox = false;
        std::uint32_t stamp = 0;
    };
    struct TCellHash {
        std::size_t operator()(std::uint64_t k) const;
    };

    float m_cellSize;
    std::vector<TEntry> m_entries;
    std::vector<int> m_free;
    std::unordered_map<const TPM_Path*, int> m_slot;
    std::unordered_map<std::uint64_t, std::vector<int>, TCellHash> m_cells;
    std::vector<int> m_aside;
    std::uint32_t m_stamp = 0;

    bool cellRange(const TRectF& box, int& cx0, int& cy0, int& cx1, int& cy1) const;
    void unlink(int slot);
};
