#pragma once

// What lies under the cursor: snap targets (shape points, intersections,
// extra snap points, grid nodes), the shapes a click hits, the shapes a
// selection rectangle encloses, and the snap targets worth highlighting.
// Everything is searched through a grid index over the document, so a search
// costs the same whether the document holds ten shapes or ten thousand.
//
// Points are millimetres (y down). Tolerances are given in screen pixels and
// converted with the current scale (pixels per millimetre), so the same
// search snaps from farther away when zoomed out.

#include "base/Points.h"
#include "geometry/ShapeIndex.h"
#include "model/LinePalette.h"

#include <optional>
#include <vector>

class TDocumentSession;
class TPM_Path;
class TShapeList;

// The modifier keys of a mouse or key event.
struct TShiftState {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    friend bool operator==(const TShiftState&, const TShiftState&) = default;
};

// Which shapes the user sees and may work on besides the layer flags of the
// document: the line palette's visibility and the active layer.
struct TVisibilityContext {
    const TPalletList* pallets = nullptr; // not owned; null: every entry visible
    int activeLayer = 0;
    bool ignoreLayer = false; // layer-ignore mode: every layer counts as active
};

// Palette entry visible (as above) and the shape's layer visible.
bool isShapeShown(const TShapeList& doc, const TPM_Path& shape, const TPalletList* pallets);

enum class TSnapKind {
    ShapePoint,    // a control point of a shape (ends, quarter points, centres)
    ExtraPoint,    // a point of the extra snap list (tangent points, manual points)
    Intersection,  // a crossing or touching point of two shapes
    StitchPreview, // a point of the stitching preview
    MandalaCentre,
    GridNode,
    MandalaGuide,
};

struct TSnapTarget {
    TPointF point;
    TSnapKind kind = TSnapKind::ShapePoint;
    const TPM_Path* shape = nullptr; // for shape points: the shape offering it (not owned)
    float distance = 0.0f;           // from the cursor, millimetres
};

// The situation a snap search runs in.
struct TSnapQuery {
    float scale = 10.0f;   // pixels per millimetre
    float radiusPx = 5.0f; // search radius in pixels
    bool skipSelected = false;
    bool skipHoles = false;
    // Selected shapes are being dragged: their Bezier quarter points and their
    // intersections (which are stale until the drop) are passed over, and the
    // grid and mandala candidates use a third of the radius.
    bool draggingShapes = false;
    const std::vector<TPointF>* extraPoints = nullptr;         // not owned
    const std::vector<TPointF>* stitchPreviewPoints = nullptr; // not owned
    // The grid is shown and the situation offers grid nodes (a drawing tool,
    // or an end or control point being dragged).
    bool gridCandidate = false;
    float gridTick = 1.0f; // millimetres
    bool mandalaMode = false;
    bool choosingMandalaCentre = false;
    TPointF mandalaCentre;
    const std::vector<TPointF>* mandalaGuidePoints = nullptr; // not owned
};

struct THitTestQuery {
    float scale = 10.0f; // pixels per millimetre
    // Tolerance: a diagonal of 10 pixels with nearestOnly, else 4 pixels, or
    // 7 pixels with wideTolerance (the right-click test).
    bool wideTolerance = false;
    bool allLayers = false;   // not only shapes on the active layer
    bool insideTest = false;  // outlines and texts are also hit inside their boxes
    bool nearestOnly = false; // keep only the nearest hit (and those meeting it at a junction)
};

// A snap target to circle on the canvas.
struct TSnapHighlight {
    TPointF point;
    bool isSnapped = false; // the point the cursor snaps to (drawn yellow, others green)
};

// The search over one session's document. The index follows the document by
// itself: every search first checks the document's shapes against what was
// indexed (a pointer and a few values per shape) and re-indexes what changed,
// so edits, undo, redo and loads never leave it stale.
class TShapeSearch {
public:
    explicit TShapeSearch(TDocumentSession& session);
    ~TShapeSearch();
    TShapeSearch(const TShapeSearch&) = delete;
    TShapeSearch& operator=(const TShapeSearch&) = delete;

    // Forget the index; the next search rebuilds it.
    void invalidate();
    // Brings the index up to date with the document. Every search does this
    // first unless auto-sync is off: an owner that runs several searches per
    // event turns it off, calls sync() once at the start of each event and
    // reports the shapes it moves itself with shapeChanged().
    void sync();
    void setAutoSync(bool on) { m_autoSync = on; }
    // Re-indexes one shape of the document that was just changed in place.
    void shapeChanged(TPM_Path* shape);
    // How many times the index was built from scratch (for tests and benchmarks).
    int rebuildCount() const { return m_rebuilds; }

    // The nearest snap target within the radius of the cursor, in this order
    // of priority: shape points, extra points,
    // intersections, stitching-preview points; then, only when none of those
    // is near, the mandala centre or the nearest grid node; then the mandala
    // guide points. A later candidate wins only when strictly nearer, and a
    // candidate exactly under the cursor never counts.
    std::optional<TSnapTarget> findSnapTarget(TPointF cursor, const TSnapQuery& q);

    // The shapes a click at pt hits, the nearest first, then the others from
    // the last in the document to the first. Each hit shape's
    // FClickedPathIndex receives the index in its outline of the nearest
    // line-to point. snapQuery is the search used to find a junction under the
    // cursor with nearestOnly (5 pixels by default).
    std::vector<TPM_Path*> hitTestShapes(TPointF pt, const THitTestQuery& q,
                                         const TVisibilityContext& vis,
                                         const TSnapQuery* junctionSnap = nullptr);

    // Shapes whose bounding boxes lie wholly inside the rectangle with
    // corners a and b (edges may touch), in document order.
    std::vector<TPM_Path*> shapesInside(TPointF a, TPointF b);
    // Shapes whose search boxes meet the box, in document order.
    std::vector<TPM_Path*> shapesNear(const TRectF& box);

    // The snap targets to circle around the cursor: the shape point nearest
    // to the cursor (all points, thinned to 13 pixels apart, of an outline or
    // text) when it lies within 150 pixels. Shapes on hidden layers or with
    // hidden palette entries are passed over, and selected shapes while
    // shapes are dragged.
    std::vector<TSnapHighlight> snapHighlights(TPointF cursor, std::optional<TPointF> snapped,
                                               float scale, bool draggingShapes,
                                               const TPalletList* pallets);

private:
    struct TPrint;
    struct TCrossing {
        TPointF point;
        const TPM_Path* a; // not owned
        const TPM_Path* b; // not owned
    };
    void autoSync();
    void rebuild();
    void reindex(int order);
    void syncCrossings();
    std::vector<TShapeIndex::THit> candidates(const TRectF& box);

    TDocumentSession& m_session;
    const TShapeList* m_doc = nullptr; // the document last indexed (not owned)
    std::vector<TPrint> m_prints;
    TShapeIndex m_index;
    int m_rebuilds = 0;
    bool m_autoSync = true;
    // The document's intersections as one flat list, refreshed whenever the
    // session recorded or restored a state or the shapes were re-read.
    std::vector<TCrossing> m_crossings;
    struct TCrossingsKey {
        const void* doc = nullptr;
        int rebuilds = -1, undo = -1, redo = -1, count = -1;
        friend bool operator==(const TCrossingsKey&, const TCrossingsKey&) = default;
    } m_crossingsKey;
};

// The grid node nearest to p for a grid step (round half to even, as the
// view does).
TPointF nearestGridNode(TPointF p, float gridTick);

// The points where the tangents from p touch the circle (centre, radius);
// none when p lies inside, one when it lies on the circle.
std::vector<TPointF> tangentPoints(TPointF p, TPointF centre, float radius);

// Distance from p to the segment a-b: the perpendicular when its foot lies
// on the segment, else the distance to the nearer end; nullopt for a
// zero-length segment.
std::optional<float> distanceToSegment(TPointF p, TPointF a, TPointF b);

// Selects every member of each group that has a selected member; returns how
// many shapes this added.
int completeGroups(TShapeList& doc);
