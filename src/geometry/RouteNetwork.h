#pragma once

// The route network: the outlines as a graph whose vertices are shape ends
// and intersection points, grown outward from a start point, with the
// shortest route along the outlines from the start to every vertex reached.
// Route stitching pricks a whole route with one click. Millimetres.
//
// The network refers to the document's shapes and intersections without
// owning them; it is rebuilt before every use.

#include "model/ShapeRecord.h"

#include <functional>
#include <memory>
#include <vector>

class TShapeList;
class TIntersections;

// One intersection of the document as the network reads it: the point and
// the two shapes (not owned).
struct TRouteIntersection {
    TPointF FPoint;
    const TPM_Path* FPath1 = nullptr;
    const TPM_Path* FPath2 = nullptr;
};

// The point-on-path test used where a route point lies on no shape end and no
// intersection: true when the point lies within threshold of the outline.
using TOnPathTest = std::function<bool(const TPM_Path& shape, TPointF point, float threshold)>;

// A place where a route can enter a shape.
class TConnectionPointInfo {
public:
    const TPM_Path* FPath = nullptr;
    bool FIsStartPt = false;
    bool FIsEndPt = false;
    const TRouteIntersection* FIntersection = nullptr; // not owned
    TPointF FPoint{-10000.0f, -10000.0f};

    void SetPoint(const TPM_Path* path, const TRouteIntersection* intersection, TPointF point);
    // Marks the start (tested first) or end point when within 0.02 mm of it.
    void SetPoint(const TPM_Path* path, TPointF point);
};

// An edge: one stretch of one shape between two connection points.
class TJointInfo {
public:
    const TPM_Path* FPath = nullptr;
    float FLength = 0.0f;
    TConnectionPointInfo FPoints[2];

    // Stores both ends and takes the shape from the second.
    void SetJoint(const TConnectionPointInfo& pt1, const TConnectionPointInfo& pt2);
    // The position of the other end: the second end's when p is the first
    // end's position (same point to 0.01 mm), else the first end's.
    TPointF getOpponent(TPointF p) const;
    // The stretch lies on path and has an end within 0.02 mm of p.
    bool hasPoint(const TPM_Path* path, TPointF p) const;
    // A new shape for drawing the stretch: a copy of the whole shape from end
    // to end, the piece of a line, otherwise the straight line between the
    // two points.
    TPM_PathPtr getActualPath() const;
};

class TRouteVertex {
public:
    TPointF FPoint;                   // rounded to 0.01 mm
    std::vector<TJointInfo*> FJoints; // not owned
    float FMinDist = 0.0f;            // 0 = not reached
    TJointInfo* FMinDistJoint = nullptr;
    TRouteVertex* FMinDistFromVertex = nullptr;
};

struct TRouteQueuePair {
    TRouteVertex* Vertex = nullptr;
    TJointInfo* Joint = nullptr;
};

class TVertexNetwork {
public:
    // shapes and intersections are read, not owned; onPath may be empty (then
    // a point off every shape end and intersection connects to nothing).
    TVertexNetwork(const TShapeList& shapes, std::vector<TRouteIntersection> intersections,
                   TOnPathTest onPath);
    ~TVertexNetwork();
    TVertexNetwork(const TVertexNetwork&) = delete;
    TVertexNetwork& operator=(const TVertexNetwork&) = delete;

    void clearAll();
    // The first vertex at the point (both coordinates equal after rounding
    // to 0.01 mm), or null.
    TRouteVertex* GetVertex(TPointF p) const;
    TRouteVertex* addVertex(TPointF p);

    // Grows the graph from rp1 and computes the shortest routes from it.
    // False (and an empty network) when the points coincide or are not
    // finite. FEndVertex is the vertex at rp2, or null when rp2 was not
    // reached.
    bool dpConnect(TPointF rp1, TPointF rp2);

    // The route from the start to v, in order from the start; empty when v is
    // the start or was not reached.
    std::vector<const TJointInfo*> routeTo(const TRouteVertex* v) const;
    // Length of that route (the vertex's FMinDist).
    float routeLengthTo(const TRouteVertex* v) const;

    int vertexCount() const { return int(m_vertices.size()); }
    TRouteVertex* vertex(int i) const { return m_vertices[size_t(i)].get(); }
    int jointCount() const { return int(FJoints.size()); }
    const TJointInfo* joint(int i) const { return FJoints[size_t(i)].get(); }

    std::vector<TRouteQueuePair> FVertexQueue;
    const TShapeList& FPathList;
    std::vector<std::unique_ptr<TJointInfo>> FJoints;
    std::vector<TRouteIntersection> FIntersections;
    TRouteVertex* FStartVertex = nullptr;
    TRouteVertex* FEndVertex = nullptr;

private:
    struct Index;
    void addJointsFrom(TPointF point, TPointF goal);
    std::vector<TConnectionPointInfo> searchEdgeAndIntersections(TPointF p) const;
    void addJointAlong(const TConnectionPointInfo& from, TPointF towards, TPointF goal,
                       std::vector<TPointF>& grow);
    void computeShortestRoutes();

    std::vector<std::unique_ptr<TRouteVertex>> m_vertices;
    TOnPathTest m_onPath;
    std::unique_ptr<Index> m_index;
};

// Length along the shape between two points on it: |AB| for a line, the
// whole length when they are its two ends, otherwise the difference of their
// positions along the flattened outline (the whole length when they fall
// together).
float lengthAlongShape(const TPM_Path& shape, TPointF a, TPointF b);

// The network over a document and its intersection list (both read, not
// owned; they must outlive the network): every intersection of the list is
// a place where routes can change shapes, and a point off every shape end
// and intersection joins the shapes whose outline passes within 0.1 mm
// (isOnPath). Rebuild it after the document changes.
std::unique_ptr<TVertexNetwork> buildVertexNetwork(const TShapeList& doc,
                                                   const TIntersections& intersections);
