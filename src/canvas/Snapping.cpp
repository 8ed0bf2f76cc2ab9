/*
 * Finds what lies under or near the cursor: snap targets, shapes to click, shapes inside a rubber
 * band, and the points to highlight; it also holds small geometry helpers. TShapeSearch keeps a
 * spatial index of each shape's search box, stored under the shape's position in the document, and
 * beside it a print of each shape taken when it was indexed. Each search first calls autoSync,
 * which syncs when automatic syncing is on or nothing is indexed yet. Syncing reindexes shapes
 * whose print no longer matches, or rebuilds everything when shapes were added, removed, replaced
 * or reordered. Intersections are copied from the session into a cache that is refreshed only when
 * its key changes.
 */
#include "canvas/Snapping.h"

#include "geometry/Intersections.h"
#include "geometry/PathMeasure.h"
#include "model/ShapeList.h"
#include "session/DocumentSession.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

namespace {

constexpr float kSqrt2 = 1.41421356237f;
// Highlighting looks this far for a snap target, and draws the points of an
// outline no closer together than this (pixels).
constexpr float kHighlightReachPx = 150.0f;
constexpr float kHighlightSpacingPx = 13.0f;

// The box a shape must be found in: its outline and every point a snap
// search may take from it (an arc's centre, a circular text's centre, a
// Bezier's control points, which hold the curve between its samples).
std::optional<TRectF> searchBoxOf(const TPM_Path& p) {
    // Non-finite points are skipped, so a NaN cannot spoil the box; the result is empty when the
    // shape has no finite point at all.
    std::optional<TRectF> box;
    auto inc = [&](TPointF q) {
        if (!std::isfinite(q.x) || !std::isfinite(q.y))
            return;
        if (!box)
            box = TRectF(q, q);
        else
            box->include(q);
    };
    // Close entries are skipped: the hit test below returns to the subpath start on Close and
    // never uses their own point.
    for (const TPathPoint& pp : p.FData.points) {
        if (pp.kind != TPathKind::Close)
            inc(pp.pt);
    }
    // This is the same point the snap search offers for a circular text, so it has to lie inside
    // the box.
    if (p.FShapeType == ShapeType::Text) {
        if (p.FTextRadius > 0)
            inc(p.FStartPt + TPointF(p.FTextRadius, 0));
    } else if (p.isLine()) {
        inc(p.FStartPt);
        inc(p.FEndPt);
    } else if (p.isBezier()) {
        inc(p.FStartPt);
        inc(p.FEndPt);
        inc(p.FBezierCp1);
        inc(p.FBezierCp2);
    } else if (p.isArc()) {
        inc(p.FStartPt);
        inc(p.FEndPt);
        inc(p.FCenter);
    } else if (p.FShapeType != ShapeType::Other) {
        inc(p.FCenter);
    }
    return box;
}

// The order is the document index given at rebuild, so ascending means document order and
// descending means the topmost shape first.
void sortByOrder(std::vector<TShapeIndex::THit>& hits, bool descending) {
    std::sort(hits.begin(), hits.end(), [descending](const auto& a, const auto& b) {
        return descending ? a.order > b.order : a.order < b.order;
    });
}

// A point within distance r of c always lies in this square; its corners, up to r times √2 away,
// are let through and left to the exact distance checks.
TRectF squareAround(TPointF c, float r) {
    return {c.x - r, c.y - r, c.x + r, c.y + r};
}

} // namespace

// ---------------------------------------------------------------------------

bool isShapeShown(const TShapeList& doc, const TPM_Path& shape, const TPalletList* pallets) {
    return isPalletVisibleFor(shape, pallets) && doc.GetlayerVisible(shape.FLayerID);
}

// The !(> 0) test also catches NaN, so a zero, negative or NaN tick returns p unchanged. Example:
// x 7.4 with tick 5 gives nearbyint(1.48) = 1, so x becomes 5. Halves follow the current rounding
// mode, which rounds to even by default.
TPointF nearestGridNode(TPointF p, float gridTick) {
    if (!(gridTick > 0))
        return p;
    return {float(std::nearbyint(double(p.x) / gridTick) * gridTick),
            float(std::nearbyint(double(p.y) / gridTick) * gridTick)};
}

// A point inside the circle by more than 1e-4 has no tangent and gives nothing; a point on the
// circle within 1e-4 is its own tangent point. Otherwise the tangent points lie acos(r/d) either
// side of the centre-to-p direction. Example: r 3 and d 6 give ±60°.
std::vector<TPointF> tangentPoints(TPointF p, TPointF centre, float radius) {
    const double d = calcDistance(p, centre);
    if (!(radius > 0) || d < radius - 1e-4)
        return {};
    if (d <= radius + 1e-4)
        return {p};
    const double alpha = radToDeg(std::acos(double(radius) / d));
    const TPointF u = unitVectorOf(centre, p);
    std::vector<TPointF> res;
    for (double sign : {1.0, -1.0}) {
        const TPointF v = rotateUnitVector(u, sign * alpha);
        res.push_back({centre.x + v.x * radius, centre.y + v.y * radius});
    }
    return res;
}

// A zero-length segment gives nothing. t is p's projection along ab, clamped to the ends. Inside
// the segment the distance is |cross| / |ab|. Example: a (0,0), b (10,0), p (4,3) gives t 0.4 and
// 30 / 10 = 3.
std::optional<float> distanceToSegment(TPointF p, TPointF a, TPointF b) {
    const TPointF ab = b - a;
    const double len2 = dot(ab, ab);
    if (len2 <= 0.0)
        return std::nullopt;
    const double t = dot(p - a, ab) / len2;
    if (t <= 0.0)
        return calcDistance(p, a);
    if (t >= 1.0)
        return calcDistance(p, b);
    return float(std::fabs(cross(ab, p - a)) / std::sqrt(len2));
}

// Group ids of zero or less are ignored. Every unselected member of a group that has any selected
// shape gets selected, and the result counts only these newly selected shapes.
int completeGroups(TShapeList& doc) {
    std::unordered_set<int> groups;
    for (const auto& p : doc) {
        if (p->FSelected && p->FGroupID > 0)
            groups.insert(p->FGroupID);
    }
    int added = 0;
    if (groups.empty())
        return 0;
    for (const auto& p : doc) {
        if (!p->FSelected && p->FGroupID > 0 && groups.count(p->FGroupID)) {
            p->FSelected = true;
            ++added;
        }
    }
    return added;
}

// ---------------------------------------------------------------------------
// The index and its check against the document

// What a shape looked like when it was indexed. Any edit of a shape's
// geometry changes at least one of these values: outlines are rebuilt into a
// new buffer or with new defining points or new first and last points, and
// moves carry the defining points along.
struct TShapeSearch::TPrint {
    TPM_Path* shape = nullptr;
    // The buffer address catches an outline rebuilt into new storage even when its size is
    // unchanged; first and last catch in-place rewrites.
    const TPathPoint* data = nullptr;
    size_t count = 0;
    TPointF first, last, st, ep, centre, cp1, cp2;
    float width = 0.0f, height = 0.0f, textRadius = 0.0f;

    static TPrint of(TPM_Path* p) {
        const auto& pts = p->FData.points;
        TPrint r{p,
                 pts.data(),
                 pts.size(),
                 {},
                 {},
                 p->FStartPt,
                 p->FEndPt,
                 p->FCenter,
                 p->FBezierCp1,
                 p->FBezierCp2,
                 p->FWidth,
                 p->FHeight,
                 p->FTextRadius};
        // An empty outline leaves first and last at their defaults, and matches() skips them when
        // count is 0.
        if (!pts.empty()) {
            r.first = pts.front().pt;
            r.last = pts.back().pt;
        }
        return r;
    }
    bool matches(const TPM_Path& p) const {
        const auto& pts = p.FData.points;
        return data == pts.data() && count == pts.size() && st == p.FStartPt && ep == p.FEndPt &&
               centre == p.FCenter && cp1 == p.FBezierCp1 && cp2 == p.FBezierCp2 &&
               width == p.FWidth && height == p.FHeight && textRadius == p.FTextRadius &&
               (count == 0 || (first == pts.front().pt && last == pts.back().pt));
    }
};

TShapeSearch::TShapeSearch(TDocumentSession& session) : m_session(session), m_index(16.0f) {}

TShapeSearch::~TShapeSearch() = default;

// A null m_doc makes the next autoSync sync whatever m_autoSync says. The sync then rebuilds,
// because the document's address can never equal null.
void TShapeSearch::invalidate() {
    m_doc = nullptr;
    m_prints.clear();
    m_index.clear();
}

// Prints are kept parallel to the document, and the order given to the index is the document index
// i. Increasing m_rebuilds changes the crossings key, so the crossings are copied again after any
// rebuild.
void TShapeSearch::rebuild() {
    const TShapeList& doc = m_session.document();
    m_index.clear();
    m_prints.clear();
    m_prints.reserve(size_t(doc.count()));
    for (int i = 0; i < doc.count(); ++i) {
        TPM_Path* p = doc.at(i);
        m_prints.push_back(TPrint::of(p));
        m_index.insert(p, searchBoxOf(*p), i);
    }
    m_doc = &doc;
    ++m_rebuilds;
}

// The print is refreshed and the shape is inserted again with its new box, under the same order.
void TShapeSearch::reindex(int order) {
    TPM_Path* p = m_prints[size_t(order)].shape;
    m_prints[size_t(order)] = TPrint::of(p);
    m_index.insert(p, searchBoxOf(*p), order);
}

void TShapeSearch::autoSync() {
    if (m_autoSync || !m_doc)
        sync();
}

// Only a shape the index knows, and whose print still sits at that order, is reindexed; any other
// shape is left for the next sync to find.
void TShapeSearch::shapeChanged(TPM_Path* shape) {
    const int order = m_index.order(shape);
    if (order >= 0 && order < int(m_prints.size()) && m_prints[size_t(order)].shape == shape)
        reindex(order);
}

void TShapeSearch::syncCrossings() {
    const TIntersections& list = m_session.intersections();
    // The key changes when the document object, the rebuild count, the undo or redo count, or the
    // number of intersections changes. While it stays the same, the cached copy is reused.
    const TCrossingsKey key{&m_session.document(), m_rebuilds, m_session.undoCount(),
                            m_session.redoCount(), list.count()};
    if (key == m_crossingsKey)
        return;
    m_crossings.clear();
    m_crossings.reserve(size_t(list.count()));
    for (const auto& ict : list)
        m_crossings.push_back({ict->FPoint, ict->FPath1, ict->FPath2});
    m_crossingsKey = key;
}

void TShapeSearch::sync() {
    const TShapeList& doc = m_session.document();
    const int n = doc.count();
    // A different document or a changed shape count cannot be patched slot by slot, so everything
    // is rebuilt.
    if (&doc != m_doc || n != int(m_prints.size())) {
        rebuild();
        return;
    }
    for (int i = 0; i < n; ++i) {
        const TPM_Path* p = doc.at(i);
        const TPrint& pr = m_prints[size_t(i)];
        // A different shape at the same slot means shapes were replaced or reordered, and the
        // orders stored in the index would be wrong, so everything is rebuilt.
        if (p != pr.shape) {
            rebuild();
            return;
        }
        if (!pr.matches(*p))
            reindex(i);
    }
}

std::vector<TShapeIndex::THit> TShapeSearch::candidates(const TRectF& box) {
    return m_index.query(box);
}

// ---------------------------------------------------------------------------
// Snap search

std::optional<TSnapTarget> TShapeSearch::findSnapTarget(TPointF cursor, const TSnapQuery& q) {
    autoSync();
    if (!(q.scale > 0) || !std::isfinite(cursor.x) || !std::isfinite(cursor.y))
        return std::nullopt;
    // The pixel radius is converted to document units. Example: radiusPx 8 at scale 4 gives r 2.
    const float r = q.radiusPx / q.scale;
    std::optional<TSnapTarget> best;
    float bestD = std::numeric_limits<float>::infinity();
    // The cheap box test rejects most points before the square root is taken. d > 0 passes over a
    // point exactly under the cursor. The strict < means that of two equally near points the one
    // offered first wins, so the order of the offers below sets their priority.
    auto offer = [&](TPointF pt, TSnapKind kind, const TPM_Path* shape, float radius) {
        if (std::fabs(pt.x - cursor.x) > radius || std::fabs(pt.y - cursor.y) > radius)
            return;
        const float d = calcDistance(pt, cursor);
        if (d > 0 && d <= radius && d < bestD) {
            bestD = d;
            best = TSnapTarget{pt, kind, shape, d};
        }
    };

    // Points of the shapes come first, in document order, then the extra points.
    auto hits = candidates(squareAround(cursor, r));
    sortByOrder(hits, false);
    for (const auto& h : hits) {
        TPM_Path* p = h.shape;
        if (q.skipSelected && p->FSelected)
            continue;
        if (p->FShapeType == ShapeType::Other)
            continue;
        if (p->FShapeType == ShapeType::Text) {
            if (p->FTextRadius > 0)
                offer(p->FStartPt + TPointF(p->FTextRadius, 0), TSnapKind::ShapePoint, p, r);
            continue;
        }
        if (q.skipHoles && p->isHole())
            continue;
        // The third argument is false only for a selected Bezier while shapes are being dragged.
        const bool quarters = !(p->isBezier() && p->FSelected && q.draggingShapes);
        for (const TPointF& pt : p->getControlPoints(true, false, quarters))
            offer(pt, TSnapKind::ShapePoint, p, r);
    }
    if (q.extraPoints) {
        for (const TPointF& pt : *q.extraPoints)
            offer(pt, TSnapKind::ExtraPoint, nullptr, r);
    }

    // Then intersections. While shapes are dragged those of the dragged
    // shapes are stale and passed over.
    syncCrossings();
    const bool skipSelectedPairs = q.skipSelected || q.draggingShapes;
    for (const TCrossing& x : m_crossings) {
        // The box test is repeated here to skip the pair checks for far crossings.
        if (std::fabs(x.point.x - cursor.x) > r || std::fabs(x.point.y - cursor.y) > r)
            continue;
        if (skipSelectedPairs && ((x.a && x.a->FSelected) || (x.b && x.b->FSelected)))
            continue;
        offer(x.point, TSnapKind::Intersection, nullptr, r);
    }

    // Then the points of the stitching preview.
    if (q.stitchPreviewPoints) {
        for (const TPointF& pt : *q.stitchPreviewPoints)
            offer(pt, TSnapKind::StitchPreview, nullptr, r);
    }

    // Only when nothing else is near: the mandala centre or a grid node, so
    // that the grid never pulls the cursor off a shape.
    const float rLate = q.draggingShapes ? r / 3 : r;
    if (!best) {
        if (q.mandalaMode && !q.choosingMandalaCentre)
            offer(q.mandalaCentre, TSnapKind::MandalaCentre, nullptr, r);
        else if (q.gridCandidate)
            offer(nearestGridNode(cursor, q.gridTick), TSnapKind::GridNode, nullptr, rLate);
    }

    // Last the mandala guide points.
    if (q.mandalaMode && q.mandalaGuidePoints) {
        // These points are offered even when a target was already found, but they replace it only
        // when strictly nearer.
        for (const TPointF& pt : *q.mandalaGuidePoints)
            offer(pt, TSnapKind::MandalaGuide, nullptr, rLate);
    }
    return best;
}

// ---------------------------------------------------------------------------
// Hit test

std::vector<TPM_Path*> TShapeSearch::hitTestShapes(TPointF pt, const THitTestQuery& q,
                                                   const TVisibilityContext& vis,
                                                   const TSnapQuery* junctionSnap) {
    autoSync();
    if (!(q.scale > 0) || !std::isfinite(pt.x) || !std::isfinite(pt.y))
        return {};
    // The tolerance is 10, 7 or 4 pixels, times √2, divided by the scale. Example: 4 pixels at
    // scale 2 give about 2.83.
    const float c = q.nearestOnly ? 10.0f : (q.wideTolerance ? 7.0f : 4.0f);
    const float tol = c * kSqrt2 / q.scale;
    const TShapeList& doc = m_session.document();

    auto hits = candidates(squareAround(pt, tol));
    // Because shapes are tested topmost first and only a strictly smaller distance replaces the
    // nearest, the topmost shape wins ties.
    sortByOrder(hits, true); // from the last shape to the first

    struct THit {
        TPM_Path* shape;
        float distance;
    };
    std::vector<THit> found;
    int nearest = -1;
    for (const auto& h : hits) {
        TPM_Path* p = h.shape;
        if (!isPalletVisibleFor(*p, vis.pallets) || !doc.GetlayerVisible(p->FLayerID))
            continue;
        // Shapes on other layers count only when the query covers all layers or the visibility
        // context ignores the layer.
        if (!(q.allLayers || vis.ignoreLayer || p->FLayerID == vis.activeLayer))
            continue;

        // The straight segments of the outline.
        float bestSeg = std::numeric_limits<float>::infinity();
        int segIndex = -1;
        TPointF cur, subStart;
        const auto& pts = p->FData.points;
        // Only straight segments are measured. A curve just moves the current point, and Close
        // returns to the subpath start without measuring the closing edge.
        for (size_t i = 0; i < pts.size(); ++i) {
            const TPathPoint& pp = pts[i];
            switch (pp.kind) {
            case TPathKind::MoveTo:
                cur = subStart = pp.pt;
                break;
            case TPathKind::LineTo: {
                const auto d = distanceToSegment(pt, cur, pp.pt);
                if (d && *d < tol && *d < bestSeg) {
                    bestSeg = *d;
                    segIndex = int(i);
                }
                cur = pp.pt;
                break;
            }
            case TPathKind::CurveTo:
                cur = pp.pt;
                break;
            case TPathKind::Close:
                cur = subStart;
                break;
            }
        }
        float d = std::numeric_limits<float>::infinity();
        if (segIndex >= 0) {
            d = bestSeg;
            // As a side effect, the shape records the index of the nearest segment that was
            // clicked.
            p->FClickedPathIndex = segIndex;
        } else if (p->FShapeType == ShapeType::Dot || p->isHole()) {
            const float dc = calcDistance(p->FCenter, pt);
            if (dc < tol)
                d = dc;
        } else if (p->isEllipse()) {
            // An ellipse without a near straight segment is hit only when the point counts as the
            // same point as its centre.
            if (isSamePoint(p->FCenter, pt))
                d = calcDistance(p->FCenter, pt);
        } else if (q.insideTest &&
                   (p->FShapeType == ShapeType::Other || p->FShapeType == ShapeType::Text) &&
                   isAPointInsideShape(*p, pt)) {
            // Inside a box is no nearer than any outline; among boxes the
            // topmost (tested first) wins.
            d = tol;
        }
        if (!std::isfinite(d))
            continue;
        found.push_back({p, d});
        if (nearest < 0 || d < found[size_t(nearest)].distance)
            nearest = int(found.size()) - 1;
    }

    std::vector<TPM_Path*> res;
    if (found.empty())
        return res;
    res.push_back(found[size_t(nearest)].shape);
    if (q.nearestOnly && found.size() > 1) {
        // A click on a junction keeps every shape that starts or ends there.
        // The junction is the snapped point, or the cursor itself when it
        // lies exactly on an end (the snap search passes over that point).
        const bool onAnEnd = std::any_of(found.begin(), found.end(), [&](const THit& h) {
            return isSamePoint(h.shape->FStartPt, pt) || isSamePoint(h.shape->FEndPt, pt);
        });
        std::optional<TSnapTarget> snap;
        if (!onAnEnd) {
            // Start from the caller's snap settings when given, but always use this query's scale.
            // The findSnapTarget call syncs again, which finds nothing new.
            TSnapQuery sq;
            if (junctionSnap)
                sq = *junctionSnap;
            sq.scale = q.scale;
            snap = findSnapTarget(pt, sq);
        }
        const TPointF junction = snap ? snap->point : pt;
        for (size_t i = 0; i < found.size(); ++i) {
            if (int(i) == nearest)
                continue;
            const TPM_Path* p = found[i].shape;
            if (isSamePoint(p->FStartPt, junction) || isSamePoint(p->FEndPt, junction))
                res.push_back(found[i].shape);
        }
        return res;
    }
    // Without nearestOnly, every other hit follows the nearest, topmost first.
    for (size_t i = 0; i < found.size(); ++i) {
        if (int(i) != nearest)
            res.push_back(found[i].shape);
    }
    return res;
}

// ---------------------------------------------------------------------------
// Rectangles and neighbourhoods

std::vector<TPM_Path*> TShapeSearch::shapesNear(const TRectF& box) {
    autoSync();
    auto hits = candidates(box);
    sortByOrder(hits, false);
    std::vector<TPM_Path*> res;
    res.reserve(hits.size());
    for (const auto& h : hits)
        res.push_back(h.shape);
    return res;
}

std::vector<TPM_Path*> TShapeSearch::shapesInside(TPointF a, TPointF b) {
    // The corners are normalised so that any two opposite corners work. Box overlap only
    // preselects shapes; inRange then decides with the original corners, and empty outlines are
    // dropped.
    const TRectF r(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
    std::vector<TPM_Path*> res;
    for (TPM_Path* p : shapesNear(r)) {
        if (!p->FData.isEmpty() && inRange(*p, a, b, false))
            res.push_back(p);
    }
    return res;
}

// ---------------------------------------------------------------------------
// Highlighting

std::vector<TSnapHighlight> TShapeSearch::snapHighlights(TPointF cursor,
                                                         std::optional<TPointF> snapped,
                                                         float scale, bool draggingShapes,
                                                         const TPalletList* pallets) {
    autoSync();
    std::vector<TSnapHighlight> res;
    if (!(scale > 0))
        return res;
    const TShapeList& doc = m_session.document();
    const TPointF at = snapped ? *snapped : cursor;
    const float reach = kHighlightReachPx / scale;

    // Widen the search until the nearest point found lies within the searched
    // square: no shape outside it can have a nearer point.
    TPM_Path* bestShape = nullptr;
    float bestD = std::numeric_limits<float>::infinity();
    TPointF bestPt;
    // The square starts at 10 pixels and doubles up to the reach. At scale 1 the radii are 10, 20,
    // 40, 80 and 150. A point outside the square is farther than r, so the search stops once the
    // best distance is at most r.
    for (float r = std::min(10.0f / scale, reach);; r = std::min(r * 2, reach)) {
        auto hits = candidates(squareAround(at, r));
        sortByOrder(hits, false);
        for (const auto& h : hits) {
            TPM_Path* p = h.shape;
            if (!isShapeShown(doc, *p, pallets) || (draggingShapes && p->FSelected))
                continue;
            for (const TPointF& pt : p->getControlPoints(true, false, true)) {
                const float d = calcDistance(pt, at);
                if (d < bestD) {
                    bestD = d;
                    bestShape = p;
                    bestPt = pt;
                }
            }
        }
        if (bestD <= r || r >= reach)
            break;
    }
    // Nothing is highlighted when the nearest point lies beyond the reach.
    if (!bestShape || bestD > reach)
        return res;

    auto add = [&](TPointF pt) { res.push_back({pt, snapped && *snapped == pt}); };
    // A box or a text has its whole outline highlighted, thinned to one point per 13 pixels; any
    // other shape has only its nearest point highlighted.
    if (bestShape->FShapeType == ShapeType::Other || bestShape->FShapeType == ShapeType::Text) {
        const float spacing = kHighlightSpacingPx / scale;
        std::optional<TPointF> last;
        for (const TPointF& pt : bestShape->getControlPoints(true, false, true)) {
            // Spacing is measured from the last point kept, not the last point seen, so a run of
            // close points keeps one point every spacing.
            if (last && calcDistance(*last, pt) < spacing)
                continue;
            add(pt);
            last = pt;
        }
    } else {
        add(bestPt);
    }
    return res;
}
