/*
 * Builds a graph over the document's shapes between two points and finds the shortest routes along
 * them. clearAll indexes the shape ends and intersections into one-millimetre grid cells.
 * dpConnect then floods outwards from the first point: each vertex is searched once for shape
 * ends, intersections or, failing those, shapes passing nearby, and each new stretch of a shape
 * becomes a joint whose far end is searched in turn. Joints are attached to the vertices at their
 * ends, and a label-correcting queue gives every reached vertex its shortest distance and the
 * joint it came by. routeTo and routeLengthTo read those results, so they are only meaningful
 * after dpConnect.
 */
#include "geometry/RouteNetwork.h"

#include "geometry/Intersections.h"
#include "geometry/PathMeasure.h"
#include "model/ShapeList.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <optional>
#include <set>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

namespace {

// A point counts as a shape's start or end within this distance.
constexpr float kEndTolerance = 0.02f;
// A point off every end and intersection joins a shape passing this near.
constexpr float kOnPathTolerance = 0.1f;

bool isFinitePt(TPointF p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

bool nearEnd(TPointF a, TPointF b) {
    return isSamePoint(a, b, kEndTolerance);
}

// Holes, text, dots and shapes whose start or end is not finite are left out, so every indexed end
// can be turned into a grid cell and a key.
bool takesPartInRoutes(const TPM_Path& s) {
    return !s.isHole() && s.FShapeType != ShapeType::Text && s.FShapeType != ShapeType::Dot &&
           isFinitePt(s.FStartPt) && isFinitePt(s.FEndPt);
}

// A coordinate in hundredths of a millimetre, as the same-point test rounds it.
long long hundredths(float v) {
    // The clamp keeps llround inside the range of long long. For example, a coordinate that round2
    // gives as 12.35 becomes 1235.
    const double r = std::clamp(round2(v) * 100.0, -4.0e15, 4.0e15);
    return std::llround(r);
}

struct TPointKey {
    long long x, y;
    friend bool operator==(const TPointKey&, const TPointKey&) = default;
};

struct TPointKeyHash {
    size_t operator()(const TPointKey& k) const {
        return std::hash<long long>()(k.x * 1000003LL ^ k.y);
    }
};

// Points whose coordinates round to the same hundredths share a key, and so share one vertex.
TPointKey keyOf(TPointF p) {
    return {hundredths(p.x), hundredths(p.y)};
}

// Millimetre grid cell of a point, for finding ends and intersections nearby.
TPointKey cellOf(double x, double y) {
    // The clamp keeps the cast in range. For example, x = -0.3 falls in cell -1 and x = 2.7 in
    // cell 2.
    auto c = [](double v) { return (long long)std::floor(std::clamp(v, -4.0e15, 4.0e15)); };
    return {c(x), c(y)};
}

} // namespace

// ---------------------------------------------------------------------------
// Connection points and joints

void TConnectionPointInfo::SetPoint(const TPM_Path* path, const TRouteIntersection* intersection,
                                    TPointF point) {
    FPath = path;
    FIntersection = intersection;
    FPoint = point;
}

void TConnectionPointInfo::SetPoint(const TPM_Path* path, TPointF point) {
    FPath = path;
    FPoint = point;
    FIsStartPt = false;
    FIsEndPt = false;
    if (path == nullptr)
        return;
    // A shape whose start and end both lie within tolerance of the point, such as a closed one, is
    // marked as a start only.
    if (nearEnd(point, path->FStartPt))
        FIsStartPt = true;
    else if (nearEnd(point, path->FEndPt))
        FIsEndPt = true;
}

void TJointInfo::SetJoint(const TConnectionPointInfo& pt1, const TConnectionPointInfo& pt2) {
    FPoints[0] = pt1;
    FPoints[1] = pt2;
    // The joint's shape comes from the second point; addJointAlong gives both points the same
    // shape.
    FPath = pt2.FPath;
}

TPointF TJointInfo::getOpponent(TPointF p) const {
    // Compares with the default tolerance of isSamePoint rather than kEndTolerance; a point
    // matching neither end gives the first.
    return isSamePoint(p, FPoints[0].FPoint) ? FPoints[1].FPoint : FPoints[0].FPoint;
}

bool TJointInfo::hasPoint(const TPM_Path* path, TPointF p) const {
    return path == FPath && (nearEnd(p, FPoints[0].FPoint) || nearEnd(p, FPoints[1].FPoint));
}

// Spanning the whole shape in either direction gives a copy of it. Otherwise the result is a new
// straight line between the two points, with the shape's palette values and layer; the caller owns
// the result.
TPM_PathPtr TJointInfo::getActualPath() const {
    if (FPath == nullptr)
        return nullptr;
    const TPointF a = FPoints[0].FPoint, b = FPoints[1].FPoint;
    if ((nearEnd(a, FPath->FStartPt) && nearEnd(b, FPath->FEndPt)) ||
        (nearEnd(a, FPath->FEndPt) && nearEnd(b, FPath->FStartPt)))
        return FPath->createCopy();
    // The piece of a line, and for any other shape the chord of the stretch.
    auto piece = std::make_unique<TPM_Path>();
    piece->copyPalletValuesFrom(*FPath);
    piece->FLayerID = FPath->FLayerID;
    piece->drawLinePath(a, b);
    return piece;
}

// ---------------------------------------------------------------------------
// Length along a shape

float lengthAlongShape(const TPM_Path& shape, TPointF a, TPointF b) {
    // A line is measured as the straight distance between the two points.
    if (shape.isLine())
        return calcDistance(a, b);
    if ((nearEnd(a, shape.FStartPt) && nearEnd(b, shape.FEndPt)) ||
        (nearEnd(a, shape.FEndPt) && nearEnd(b, shape.FStartPt)))
        return calcTotalLength(shape);
    const std::vector<TInterval> ivs = getIntervals(shape);
    double total = 0.0;
    for (const TInterval& i : ivs)
        total += intervalLength(i);
    // Position along the outline of a point on it: the first segment whose
    // length is at least the point's distance to each of its ends.
    auto positionOf = [&](TPointF p) -> std::optional<double> {
        double run = 0.0;
        for (const TInterval& i : ivs) {
            const double len = intervalLength(i);
            const double ds = calcDistance(p, intervalStart(i));
            // For example, on an interval from (0,0) to (10,0), the point (4,0) has ds = 4 and an
            // end distance of 6, both at most 10, so its position is run + 4.
            if (len >= ds && len >= calcDistance(p, intervalEnd(i)))
                return run + ds;
            run += len;
        }
        return std::nullopt;
    };
    std::optional<double> pa = positionOf(a), pb = positionOf(b);
    // A point not found on any interval is paired with the far end of the outline. For example, pa
    // = 3 with pb missing gives pb = 0 and a length of 3, while pa = 0 gives pb = total.
    if (!pa && !pb) {
        pa = 0.0;
        pb = total;
    } else if (!pa) {
        pa = *pb == 0.0 ? total : 0.0;
    } else if (!pb) {
        pb = *pa == 0.0 ? total : 0.0;
    }
    // Equal positions, as when both points are the same end of a closed outline, count as the
    // whole length.
    if (*pa == *pb)
        return float(total);
    return float(std::fabs(*pa - *pb));
}

// ---------------------------------------------------------------------------
// The network

struct TVertexNetwork::Index {
    std::vector<const TPM_Path*> shapes; // the shapes that take part, document order
    // Each shape is listed in the cell of its start and of its end; a shape whose ends share a
    // cell appears twice there, which near removes.
    std::unordered_map<TPointKey, std::vector<int>, TPointKeyHash> endCells;   // -> shapes index
    std::unordered_map<TPointKey, std::vector<int>, TPointKeyHash> crossCells; // -> FIntersections
    std::unordered_map<const TPM_Path*, std::vector<int>> crossOfShape;
    std::unordered_map<TPointKey, TRouteVertex*, TPointKeyHash> vertexAt;
    // Vertices whose surroundings have already been searched; addJointsFrom expands each vertex
    // only once.
    std::unordered_set<const TRouteVertex*> grown;
    // The shape and its two end keys in sorted order, so that a stretch walked in either direction
    // is stored once.
    std::set<std::tuple<const TPM_Path*, long long, long long, long long, long long>> jointKeys;

    // Indices found in the cells around p within radius r, sorted, unique.
    static std::vector<int>
    near(const std::unordered_map<TPointKey, std::vector<int>, TPointKeyHash>& cells, TPointF p,
         double r) {
        std::vector<int> res;
        // For example, p = (5.01, 3.0) and r = 0.02 cover cells x 4 to 5 and y 2 to 3.
        const TPointKey lo = cellOf(p.x - r, p.y - r), hi = cellOf(p.x + r, p.y + r);
        for (long long x = lo.x; x <= hi.x; ++x) {
            for (long long y = lo.y; y <= hi.y; ++y) {
                const auto it = cells.find({x, y});
                if (it != cells.end())
                    res.insert(res.end(), it->second.begin(), it->second.end());
            }
        }
        std::sort(res.begin(), res.end());
        res.erase(std::unique(res.begin(), res.end()), res.end());
        return res;
    }
};

TVertexNetwork::TVertexNetwork(const TShapeList& shapes,
                               std::vector<TRouteIntersection> intersections, TOnPathTest onPath)
    : FPathList(shapes), FIntersections(std::move(intersections)), m_onPath(std::move(onPath)) {
    clearAll();
}

TVertexNetwork::~TVertexNetwork() = default;

// Clears the route state and rebuilds the index from the document and the intersections; dpConnect
// calls this first on every run.
void TVertexNetwork::clearAll() {
    FVertexQueue.clear();
    FJoints.clear();
    m_vertices.clear();
    FStartVertex = nullptr;
    FEndVertex = nullptr;
    m_index = std::make_unique<Index>();
    Index& ix = *m_index;
    for (const TPM_PathPtr& p : FPathList) {
        if (!takesPartInRoutes(*p))
            continue;
        // k indexes ix.shapes rather than the document, because shapes that take no part are
        // skipped.
        const int k = int(ix.shapes.size());
        ix.shapes.push_back(p.get());
        ix.endCells[cellOf(p->FStartPt.x, p->FStartPt.y)].push_back(k);
        ix.endCells[cellOf(p->FEndPt.x, p->FEndPt.y)].push_back(k);
    }
    for (size_t i = 0; i < FIntersections.size(); ++i) {
        const TRouteIntersection& c = FIntersections[i];
        // Intersections with a non-finite point or a missing shape are never indexed, so they are
        // never found.
        if (!isFinitePt(c.FPoint) || c.FPath1 == nullptr || c.FPath2 == nullptr)
            continue;
        ix.crossCells[cellOf(c.FPoint.x, c.FPoint.y)].push_back(int(i));
        ix.crossOfShape[c.FPath1].push_back(int(i));
        ix.crossOfShape[c.FPath2].push_back(int(i));
    }
}

TRouteVertex* TVertexNetwork::GetVertex(TPointF p) const {
    if (!isFinitePt(p))
        return nullptr;
    const auto it = m_index->vertexAt.find(keyOf(p));
    return it == m_index->vertexAt.end() ? nullptr : it->second;
}

TRouteVertex* TVertexNetwork::addVertex(TPointF p) {
    auto v = std::make_unique<TRouteVertex>();
    v->FPoint = {float(round2(p.x)), float(round2(p.y))};
    TRouteVertex* raw = v.get();
    m_vertices.push_back(std::move(v));
    // emplace keeps an entry that is already there; addJointsFrom calls GetVertex before adding.
    // The vertices are owned by m_vertices, and the raw pointers stay valid until clearAll.
    m_index->vertexAt.emplace(keyOf(p), raw); // the first vertex at a place wins
    return raw;
}

std::vector<TConnectionPointInfo> TVertexNetwork::searchEdgeAndIntersections(TPointF p) const {
    const Index& ix = *m_index;
    std::vector<TConnectionPointInfo> res;
    // First source: shapes with an end within 0.02 of p.
    for (int k : Index::near(ix.endCells, p, kEndTolerance)) {
        const TPM_Path* s = ix.shapes[size_t(k)];
        if (nearEnd(p, s->FStartPt) || nearEnd(p, s->FEndPt)) {
            TConnectionPointInfo c;
            c.SetPoint(s, p);
            res.push_back(c);
        }
    }
    for (int i : Index::near(ix.crossCells, p, kEndTolerance)) {
        const TRouteIntersection& c = FIntersections[size_t(i)];
        if (!isSamePoint(c.FPoint, p))
            continue;
        auto isEndOf = [&](const TPM_Path* s) {
            return nearEnd(p, s->FStartPt) || nearEnd(p, s->FEndPt);
        };
        if (isEndOf(c.FPath1) && isEndOf(c.FPath2))
            continue; // the shapes meet end to end: their ends connect already
        TConnectionPointInfo cp;
        // Only the first shape is recorded; addJointsFrom walks along both shapes of the
        // intersection.
        cp.SetPoint(c.FPath1, &c, p);
        res.push_back(cp);
    }
    // The on-path test runs over all indexed shapes, and only when no end or intersection matched.
    if (res.empty() && m_onPath) {
        for (const TPM_Path* s : ix.shapes) {
            if (m_onPath(*s, p, kOnPathTolerance)) {
                TConnectionPointInfo c;
                c.SetPoint(s, p);
                res.push_back(c);
            }
        }
    }
    return res;
}

void TVertexNetwork::addJointAlong(const TConnectionPointInfo& from, TPointF towards, TPointF goal,
                                   std::vector<TPointF>& grow) {
    Index& ix = *m_index;
    const TPM_Path* s = from.FPath;
    const TPointF a = from.FPoint;
    TPointF target = towards;
    // A goal on an intersection of this shape ends the stretch there.
    if (const auto it = ix.crossOfShape.find(s); it != ix.crossOfShape.end()) {
        for (int i : it->second) {
            const TPointF c = FIntersections[size_t(i)].FPoint;
            if (nearEnd(c, goal) && !nearEnd(c, a)) {
                target = goal;
                break;
            }
        }
    }
    TPointKey ka = keyOf(a), kb = keyOf(target);
    if (std::tie(kb.x, kb.y) < std::tie(ka.x, ka.y))
        std::swap(ka, kb);
    if (!ix.jointKeys.insert({s, ka.x, ka.y, kb.x, kb.y}).second)
        return; // this stretch of this shape is in the network already
    TConnectionPointInfo to;
    to.SetPoint(s, target);
    auto j = std::make_unique<TJointInfo>();
    j->SetJoint(from, to);
    j->FLength = lengthAlongShape(*s, a, target);
    FJoints.push_back(std::move(j));
    // The far end is queued so that its vertex gets searched as well.
    grow.push_back(target);
}

void TVertexNetwork::addJointsFrom(TPointF point, TPointF goal) {
    std::vector<TPointF> grow{point};
    while (!grow.empty()) {
        // Taking from the back makes the flood depth-first; the order has no effect on which
        // joints exist.
        const TPointF p = grow.back();
        grow.pop_back();
        TRouteVertex* v = GetVertex(p);
        if (v == nullptr)
            v = addVertex(p);
        if (!m_index->grown.insert(v).second)
            continue;
        for (const TConnectionPointInfo& cp : searchEdgeAndIntersections(p)) {
            if (cp.FIntersection) {
                // An intersection gives up to four joints: along each of its two shapes, towards
                // both ends.
                for (const TPM_Path* s : {cp.FIntersection->FPath1, cp.FIntersection->FPath2}) {
                    TConnectionPointInfo along = cp;
                    along.FPath = s;
                    addJointAlong(along, s->FStartPt, goal, grow);
                    addJointAlong(along, s->FEndPt, goal, grow);
                }
            } else if (cp.FIsStartPt) {
                addJointAlong(cp, cp.FPath->FEndPt, goal, grow);
            } else if (cp.FIsEndPt) {
                addJointAlong(cp, cp.FPath->FStartPt, goal, grow);
            } else {
                const TPM_Path* s = cp.FPath;
                // A point in the middle of a shape goes towards its farther end only. For example,
                // 2 mm from the start and 8 mm from the end leads to the end.
                const bool endFarther = calcDistance(p, s->FEndPt) >= calcDistance(p, s->FStartPt);
                addJointAlong(cp, endFarther ? s->FEndPt : s->FStartPt, goal, grow);
            }
        }
    }
}

bool TVertexNetwork::dpConnect(TPointF rp1, TPointF rp2) {
    clearAll();
    // False for a non-finite point or two points that are the same; otherwise true, even when the
    // goal is never reached.
    if (!isFinitePt(rp1) || !isFinitePt(rp2) || isSamePoint(rp1, rp2))
        return false;
    addJointsFrom(rp1, rp2);
    for (const auto& j : FJoints) {
        TRouteVertex* v0 = GetVertex(j->FPoints[0].FPoint);
        TRouteVertex* v1 = GetVertex(j->FPoints[1].FPoint);
        // A joint whose two ends share a vertex is attached to it once.
        if (v0)
            v0->FJoints.push_back(j.get());
        if (v1 && v1 != v0)
            v1->FJoints.push_back(j.get());
    }
    FEndVertex = GetVertex(rp2);
    // The goal was not reached, so FStartVertex stays null and no distances are computed.
    if (FEndVertex == nullptr)
        return true;
    FStartVertex = GetVertex(rp1);
    computeShortestRoutes();
    return true;
}

void TVertexNetwork::computeShortestRoutes() {
    TRouteVertex* start = FStartVertex;
    std::unordered_set<const TRouteVertex*> reached{start};
    // Mirrors the queue, so that each pair of vertex and joint waits in it at most once.
    std::set<std::pair<const TRouteVertex*, const TJointInfo*>> queued;
    std::deque<TRouteQueuePair> queue;
    auto far = [&](TRouteVertex* from, const TJointInfo* j) {
        return GetVertex(j->getOpponent(from->FPoint));
    };
    auto sameStretch = [](const TJointInfo* a, const TJointInfo* b) {
        return a == b || (a->FPath == b->FPath &&
                          ((isSamePoint(a->FPoints[0].FPoint, b->FPoints[0].FPoint) &&
                            isSamePoint(a->FPoints[1].FPoint, b->FPoints[1].FPoint)) ||
                           (isSamePoint(a->FPoints[0].FPoint, b->FPoints[1].FPoint) &&
                            isSamePoint(a->FPoints[1].FPoint, b->FPoints[0].FPoint))));
    };
    // Skips the stretch just used and never queues the start, so the start never gets a parent
    // joint.
    auto enqueueFrom = [&](TRouteVertex* x, const TJointInfo* except) {
        for (TJointInfo* j : x->FJoints) {
            if (except && sameStretch(j, except))
                continue;
            TRouteVertex* v = far(x, j);
            if (v == nullptr || v == start)
                continue;
            if (queued.insert({v, j}).second)
                queue.push_back({v, j});
        }
    };
    enqueueFrom(start, nullptr);
    // Every improvement shortens a route by at least 0.01 mm, so the queue
    // empties; the bound only guards against the unforeseen.
    const size_t maxSteps = 64 * (m_vertices.size() + FJoints.size()) + 1000;
    for (size_t step = 0; !queue.empty() && step < maxSteps; ++step) {
        const TRouteQueuePair pair = queue.front();
        queue.pop_front();
        queued.erase({pair.Vertex, pair.Joint});
        TRouteVertex* v = pair.Vertex;
        TJointInfo* e = pair.Joint;
        TRouteVertex* u = far(v, e);
        if (u == nullptr || u == v || !reached.count(u))
            continue;
        // For example, with u at 3.00 and a joint of 2.50, viaU is 5.50; v at 6.00 then takes 5.50
        // with u as its parent.
        const double viaU = round2(double(u->FMinDist) + e->FLength);
        TRouteVertex* updated = nullptr;
        if (!reached.count(v) || round2(v->FMinDist) > viaU) {
            v->FMinDist = float(viaU);
            v->FMinDistJoint = e;
            v->FMinDistFromVertex = u;
            updated = v;
        } else if (u != start && round2(u->FMinDist) > round2(double(v->FMinDist) + e->FLength)) {
            u->FMinDist = float(round2(double(v->FMinDist) + e->FLength));
            u->FMinDistJoint = e;
            u->FMinDistFromVertex = v;
            updated = u;
        }
        if (updated) {
            reached.insert(updated);
            enqueueFrom(updated, e);
        }
    }
}

std::vector<const TJointInfo*> TVertexNetwork::routeTo(const TRouteVertex* v) const {
    std::vector<const TJointInfo*> route;
    // The guard limits the walk to one step per vertex plus one, so a loop among the parents ends
    // it.
    size_t guard = m_vertices.size() + 1;
    while (v && v->FMinDistJoint && guard-- > 0) {
        route.push_back(v->FMinDistJoint);
        v = v->FMinDistFromVertex;
    }
    // A chain that does not end at the start gives an empty route; the start itself also gives an
    // empty one.
    if (v != FStartVertex)
        return {}; // not reached from the start
    std::reverse(route.begin(), route.end());
    return route;
}

float TVertexNetwork::routeLengthTo(const TRouteVertex* v) const {
    // Gives the stored distance without checking that v was reached; a null vertex gives 0.
    return v ? v->FMinDist : 0.0f;
}

std::unique_ptr<TVertexNetwork> buildVertexNetwork(const TShapeList& doc,
                                                   const TIntersections& intersections) {
    std::vector<TRouteIntersection> ix;
    ix.reserve(size_t(intersections.count()));
    for (const auto& i : intersections)
        ix.push_back({i->FPoint, i->FPath1, i->FPath2});
    // The on-path test wraps isOnPath and discards the index it reports.
    auto onPath = [](const TPM_Path& shape, TPointF point, float threshold) {
        int index = -1;
        return isOnPath(shape, point, index, threshold);
    };
    return std::make_unique<TVertexNetwork>(doc, std::move(ix), onPath);
}
