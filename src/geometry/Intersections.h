#pragma once

// The points where shapes cross or touch: the pairwise computation on the
// shapes' outlines (with an analytic treatment of lines against circles) and
// the document's list of them, kept up to date shape by shape. The points are
// snap targets and stops for stitching and trimming. Millimetres, y down.
//
// A document owner keeps one TIntersections next to its TShapeList and follows
// one pattern: removeIntersectionsOf(shape) before a shape is changed or
// deleted, updateIntersectionsOf(doc, shape) after it was changed or added,
// recalcAllIntersections(doc) after a load, and clear() whenever the
// document's shapes are replaced wholesale (new document, undo, redo).

#include "base/Points.h"
#include "geometry/ShapeIndex.h"

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class TPM_Path;
class TShapeList;

// A crossing or touching point of two shapes.
struct TIntersection {
    TPointF FPoint;
    TPM_Path* FPath1 = nullptr; // not owned
    TPM_Path* FPath2 = nullptr; // not owned
    // False when the point is an end point of both shapes (they meet end to
    // end); true when they cross or one ends on the other.
    bool FIsCrossing = false;
    // Ids of the two shapes, -1 until set; they re-link copies to the shapes
    // of a restored document.
    int FPathID2 = -1;
    int FPathID1 = -1;

    TIntersection() = default;
    TIntersection(TPointF pt, TPM_Path* path1, TPM_Path* path2)
        : FPoint(pt), FPath1(path1), FPath2(path2) {}
    // Same point, shapes and crossing flag; the ids are left at -1.
    TIntersection createCopy() const;
    bool involves(const TPM_Path* shape) const { return FPath1 == shape || FPath2 == shape; }
};

// --- The pairwise computation and its parts ----------------------------------

// Crossing of the lines through segments p1-p2 and p3-p4 (coordinates rounded
// to 0.0001 first; segments within 0.001 of vertical or horizontal count as
// such). False for parallel lines and where no finite point results.
bool lineLineIntersection(TPointF p1, TPointF p2, TPointF p3, TPointF p4, TPointF& pt);

// Points where the segment start-end meets the circle about centre with the
// given radius, in the order of the parameter along the segment; eps is the
// tolerance (callers pass 1e-12). Returns the number of points appended.
int segmentCircleIntersection(TPointF start, TPointF end, TPointF centre, double eps,
                              std::vector<TPointF>& points, double radius);

// False when the two shapes' bounding boxes are separated, along x or y, by
// more than 0.01.
bool doesItIntersectWith(TPM_Path& a, TPM_Path& b);

// Crossing of the infinite lines of two LINE shapes, from their line
// parameters; nothing for parallel lines.
std::optional<TPointF> calcCrossPointWith(const TPM_Path& line1, const TPM_Path& line2);

// Types that never take part in intersections: free-form outlines, text and
// stitching holes.
bool neverIntersects(const TPM_Path& shape);
// An ellipse or arc whose width and height agree within 0.01.
bool isCircular(const TPM_Path& shape);

// The intersections of two shapes' outlines. With shapeList, shapes on
// different layers of which one is independent give none. force treats two
// segments as infinite lines (no bounding-box and range checks); two lines
// then give their crossing, wherever it lies. The result carries both ids.
std::vector<TIntersection> calcIntersections(TPM_Path& path1, TPM_Path& path2,
                                             const TShapeList* shapeList, bool force);

// The circle test of the incremental update: the ends of s lying on the circle
// or circular arc c, then (for a LINE against a full circle) the analytic
// crossings of the line with the circle. FPath1 is s, FPath2 is c.
std::vector<TIntersection> circleTestIntersections(TPM_Path& s, TPM_Path& c);

// What the incremental update records for one pair, `earlier` standing before
// `later` in the document: the circle test where one of them is a circle or
// circular arc and the other a line, curve or arc; then, unless that found two
// points, the outlines' intersections that lie 0.3 or more from its points.
std::vector<TIntersection> updatePairIntersections(TPM_Path& earlier, TPM_Path& later);

// Whether the incremental update of `shape` pairs it with `other`: other lies
// on a visible layer, neither takes no part in intersections or is a
// dimension line, and the independence of their layers allows it.
bool updatePairsWith(const TShapeList& doc, const TPM_Path& shape, const TPM_Path& other);

// Whether the full rebuild skips a pair of circles or circular arcs whose
// centres lie too far apart to meet.
bool rebuildSkipsCircularPair(const TPM_Path& a, const TPM_Path& b);

// --- The document's list -------------------------------------------------------

class TIntersections {
public:
    TIntersections();
    ~TIntersections();
    TIntersections(const TIntersections&) = delete;
    TIntersections& operator=(const TIntersections&) = delete;

    int count() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.empty(); }
    TIntersection* at(int i) const { return m_items[size_t(i)].get(); }
    TIntersection* operator[](int i) const { return at(i); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

    // Appends the intersection and returns its index, or returns -1 and drops
    // it when an entry with the same two shapes (in either order) and the same
    // point (to 0.01) exists.
    int Add(const TIntersection& ict);

    // Destroys every intersection and forgets the document's shapes.
    void clear();

    // Before a shape is changed or deleted: destroys every intersection of the
    // shape and forgets the shape.
    void removeIntersectionsOf(const TPM_Path* shape);
    void removeIntersectionsOf(const std::vector<TPM_Path*>& shapes);

    // After a shape of doc was added or changed: computes its intersections
    // with the other shapes of doc and adds them. Stitching holes, outlines,
    // text and dimension lines get none. Several changed shapes are best
    // given together.
    void updateIntersectionsOf(const TShapeList& doc, TPM_Path* shape);
    void updateIntersectionsOf(const TShapeList& doc, const std::vector<TPM_Path*>& shapes);

    // Rebuilds the whole list: every pair of shapes of doc, hidden layers
    // included.
    void recalcAllIntersections(const TShapeList& doc);

    // The intersections a shape that is not part of doc (a temporary circle)
    // would get by the incremental update, as if it stood last in doc. Nothing
    // is stored.
    std::vector<TIntersection> probeIntersections(const TShapeList& doc, TPM_Path& probe);

    // Copies of every intersection with the ids of their shapes, in order: the
    // list an undo snapshot keeps.
    std::vector<TIntersection> snapshot() const;
    // Replaces the list by the snapshot's intersections, each re-linked to the
    // first shape of doc with its id (none when there is no such shape).
    void restoreSnapshot(const std::vector<TIntersection>& snap, const TShapeList& doc);

private:
    struct TPairKey {
        const TPM_Path* a;
        const TPM_Path* b;
        friend bool operator==(const TPairKey&, const TPairKey&) = default;
    };
    struct TPairHash {
        std::size_t operator()(const TPairKey& k) const;
    };
    static TPairKey keyOf(const TPM_Path* p, const TPM_Path* q);

    std::vector<std::unique_ptr<TIntersection>> m_items;
    std::unordered_map<TPairKey, std::vector<const TIntersection*>, TPairHash> m_byPair;
    TShapeIndex m_index;
    // Positions of shapes whose intersections were removed, kept as hints for
    // their return after the change (checked against the document on use).
    std::unordered_map<const TPM_Path*, int> m_removedOrder;

    void enterShape(TPM_Path* shape, int order);
    int orderHint(const TShapeList& doc, const TPM_Path* shape);
    void syncIndex(const TShapeList& doc);
    bool refreshOrders(const TShapeList& doc);
    int orderOf(const TShapeList& doc, const TPM_Path* shape);
    std::vector<TShapeIndex::THit> candidates(const TShapeList& doc, TPM_Path& shape);
    void updateOne(const TShapeList& doc, TPM_Path* shape);
};
