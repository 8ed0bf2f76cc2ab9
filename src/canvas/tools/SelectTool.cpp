/*
 * Implements the selection tool's pointer gestures: clicking selects or toggles shapes, and
 * dragging moves the selection, moves line, curve or arc ends, moves a Bezier control point, or
 * sweeps a selection rectangle. A press starts a control-point edit or a range selection at once.
 * Other drags are decided on the first move of a pixel or more by tryStartDrag, which tries an end
 * drag, then a shape drag, then a rubber band. During a move, a shape drag changes the live shapes
 * and keeps their saved fields, while end and control-point drags change owned copies; the release
 * applies the final change in one edit scope. The guard taken at drag start lets checkDocument and
 * gestureOverlay notice that the document changed underneath.
 */
#include "canvas/tools/SelectTool.h"

#include "canvas/tools/ToolContext.h"
#include "canvas/tools/ToolGeometry.h"
#include "geometry/PathMeasure.h"
#include "geometry/ShapeTransform.h"
#include "session/DocumentSession.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

namespace {

// Pixel distances of the interaction: how near the cursor must come to
// grab an end or a handle, snap while shapes are dragged, or make a dragged
// circle touch a line.
constexpr float kDragSnapRadiusPx = 3.0f;
constexpr float kEndGrabPx = 10.0f;
// The same pixel reach serves ellipse handles when a shape drag starts and Bezier control points
// in controlPointAt.
constexpr float kHandleGrabPx = 7.0f;
constexpr float kTangencyPx = 8.0f;

// Multiplies a document distance by the view scale, so each pixel threshold stays the same on
// screen at any zoom: 2 units at scale 4 are 8 pixels.
float pixelsBetween(TPointF a, TPointF b, float scale) {
    return calcDistance(a, b) * scale;
}

// The arc sweep while an end is dragged: to a multiple of 5 degrees within
// 1 degree of it, else to a whole degree within 0.1 degree.
double roundSweep(double a) {
    // Examples: 94.2 becomes 95. 92.05 is 2.95 from 95, so it misses the 5-degree step, but it is
    // 0.05 from 92, so it becomes 92. 92.7 misses both tests and stays as it is.
    const double n5 = std::round(a / 5.0) * 5.0;
    if (std::fabs(a - n5) <= 1.0)
        return n5;
    const double n1 = std::round(a);
    if (std::fabs(a - n1) <= 0.1)
        return n1;
    return a;
}

// Moves one end of a line, curve or arc to target as an end-point drag
// does; false (shape unchanged) when the result would be degenerate.
bool moveShapeEnd(TPM_Path& s, bool atStart, TPointF target, TShiftState mods) {
    if (s.isLine()) {
        // The end that is not dragged stays where it is; the other end goes to the target.
        const TPointF fixed = atStart ? s.FEndPt : s.FStartPt;
        const TPointF moved = atStart ? s.FStartPt : s.FEndPt;
        TPointF np = target;
        if (mods.shift) {
            // Keep the direction; only the length follows the cursor.
            const TPointF dir = unitVectorOf(fixed, moved);
            // A line of no length has no direction to keep, so with Shift it simply takes the
            // target.
            if (!(dir == TPointF(0, 0)))
                np = fixed + dir * calcDistance(fixed, target);
        }
        if (isSamePoint(np, fixed))
            return false;
        if (atStart)
            s.drawLinePath(np, fixed);
        else
            s.drawLinePath(fixed, np);
        return true;
    }
    // Without Shift, the control point beside the moved end moves by the same offset, so that arm
    // keeps its shape. For example, start (0, 0), control 1 at (2, 0) and target (1, 1) give
    // control 1 at (3, 1). With Shift both control points stay put.
    if (s.isBezier()) {
        TPointF st = s.FStartPt, c1 = s.FBezierCp1, c2 = s.FBezierCp2, ep = s.FEndPt;
        if (atStart) {
            if (!mods.shift)
                c1 += target - st;
            st = target;
        } else {
            if (!mods.shift)
                c2 += target - ep;
            ep = target;
        }
        if (isSamePoint(st, ep))
            return false;
        s.drawBezierPath(st, c1, c2, ep);
        return true;
    }
    if (s.isArc()) {
        const TPointF c = s.FCenter;
        // The arc's radius is taken from FWidth.
        const float r = s.FWidth;
        if (!(r > 0) || isSamePoint(target, c))
            return false;
        const TPointF fixed = atStart ? s.FEndPt : s.FStartPt;
        // The sweep keeps its direction and reaches the cursor's angle.
        double raw = atStart ? angleOfDeg(fixed - c) - angleOfDeg(target - c)
                             : angleOfDeg(target - c) - angleOfDeg(fixed - c);
        double a = wrapDeg360(raw);
        // A clockwise arc (negative sweep) is kept clockwise: for example, 270 becomes -90.
        if (s.FSweepAngle < 0)
            a -= 360.0;
        if (!mods.ctrl)
            a = roundSweep(a);
        // A sweep rounded to 0, or reaching a full turn, is rejected.
        if (a == 0.0 || std::fabs(a) >= 360.0)
            return false;
        const TPointF u = unitVectorOf(c, fixed);
        // The moved end is rebuilt from the rounded sweep at radius r, so it lies on the circle
        // rather than at the cursor.
        const TPointF np = c + rotateUnitVector(u, atStart ? -a : a) * r;
        if (atStart)
            s.drawArcPath(c, {s.FWidth, s.FHeight}, np, fixed, float(a));
        else
            s.drawArcPath(c, {s.FWidth, s.FHeight}, fixed, np, float(a));
        return true;
    }
    return false;
}

// The points a drag may grip a shape by.
std::vector<TPointF> gripCandidates(TPM_Path& p) {
    // Text is gripped by the four corners and four edge midpoints of its boundary.
    if (p.FShapeType == ShapeType::Text) {
        const TRectF b = p.getBoundary(false);
        const TPointF m = b.centerPoint();
        return {b.topLeft(),     {m.x, b.top},    {b.right, b.top},   {b.right, m.y},
                b.bottomRight(), {m.x, b.bottom}, {b.left, b.bottom}, {b.left, m.y}};
    }
    std::vector<TPointF> pts = p.getControlPoints(true, false, false);
    // Ellipses and arcs add their centre; arcs also add both ends.
    if (p.isEllipse() || p.isArc())
        pts.push_back(p.FCenter);
    if (p.isArc()) {
        pts.push_back(p.FStartPt);
        pts.push_back(p.FEndPt);
    }
    return pts;
}

bool isCircleShape(const TPM_Path& p) {
    // Uses the same 0.01 tolerance that the line tool uses to recognise circles.
    return p.isEllipse() && std::fabs(p.FWidth - p.FHeight) < 0.01f;
}

} // namespace

// State of a move of the selection. saved matches shapes by index and holds each shape's fields
// from the moment the drag began; abandonDrags and dropShapes restore from it. When no grip point
// is found, gripStart stays empty and dragShapes snaps the shapes' ends instead.
struct TSelectTool::TShapeDrag {
    std::vector<TPM_Path*> shapes;
    std::vector<TPM_PathFields> saved; // each shape as the drag found it
    std::optional<TPointF> gripStart;
    TPointF grip;
    TPointF applied;            // displacement applied to the shapes so far
    TPM_Path* circle = nullptr; // the single dragged circle, if that is what is dragged
};

// The dragged shape stays untouched until the drop; preview is an owned copy rebuilt on every
// move.
struct TSelectTool::TEdgeDrag {
    TPM_Path* shape = nullptr;
    bool atStart = false;
    TPM_PathPtr preview;
};

// As with end drags, the Bezier itself changes only on the drop; preview is an owned copy.
struct TSelectTool::TCpEdit {
    TCpRef ref;
    TPM_PathPtr preview;
};

TSelectTool::TSelectTool() : TCanvasTool(kKind) {}

TSelectTool::~TSelectTool() = default;

// ---------------------------------------------------------------------------
// The Select tool's own ways

void TSelectTool::emptySelectionClick(TToolContext& ctx, TPointF, TShiftState mods,
                                      TCanvasResponse&) {
    // With Ctrl a click on empty space keeps the selection.
    if (!mods.ctrl) {
        ctx.deselectAllShapes();
        ctx.showIntersections = false;
    }
}

std::optional<TToolKind> TSelectTool::escape(TToolContext& ctx) {
    // A first Esc clears the clicks and the selection and keeps this tool. The last used tool is
    // returned only when there is nothing left to clear and such a tool exists.
    if (!ctx.clicked.empty() || ctx.anySelected() || !ctx.lastUsedTool) {
        ctx.clicked.clear();
        ctx.deselectAllShapes();
        return std::nullopt;
    }
    return ctx.lastUsedTool;
}

// ---------------------------------------------------------------------------
// Drags: the document guard

void TSelectTool::rememberDragStart(const TToolContext& ctx) {
    // A drag is tied to this document and to its undo and redo counts; a change in any of the
    // three breaks the match.
    m_guard = {&ctx.session.document(), ctx.session.undoCount(), ctx.session.redoCount()};
}

bool TSelectTool::sessionUnchangedSinceDragStart(const TToolContext& ctx) const {
    return m_guard.doc == &ctx.session.document() && m_guard.undo == ctx.session.undoCount() &&
           m_guard.redo == ctx.session.redoCount();
}

void TSelectTool::abandonDrags(TToolContext& ctx) {
    // Shapes moved by an unfinished drag go back to where they were, unless
    // the document was replaced meanwhile (then they no longer exist).
    if (m_shapeDrag && sessionUnchangedSinceDragStart(ctx)) {
        // Uses the index pairing of shapes and saved. shapeChanged tells the search index about
        // each restored shape.
        for (size_t i = 0; i < m_shapeDrag->shapes.size(); ++i) {
            m_shapeDrag->shapes[i]->restoreFields(m_shapeDrag->saved[i]);
            ctx.search.shapeChanged(m_shapeDrag->shapes[i]);
        }
    }
    // Every kind of gesture state is dropped, whether or not the shapes could be restored.
    m_shapeDrag.reset();
    m_edges.clear();
    m_cpEdit.reset();
    m_rangeSelecting = false;
    m_tangencyLines.clear();
}

bool TSelectTool::isEdgeDragging() const {
    return !m_edges.empty();
}

bool TSelectTool::isDragging() const {
    return isShapeDragging() || isEdgeDragging() || isControlPointEditing();
}

void TSelectTool::checkDocument(TToolContext& ctx) {
    // Drags are abandoned only when one is active and the guard no longer matches.
    if (isDragging() && !sessionUnchangedSinceDragStart(ctx))
        abandonDrags(ctx);
}

bool TSelectTool::escapeDrags(TToolContext& ctx) {
    // An end drag is cancelled together with the clicks, snap points and selection. The result is
    // true only for an end drag or a shape drag.
    if (!m_edges.empty()) {
        m_edges.clear();
        ctx.snapPoints.clear();
        ctx.clicked.clear();
        ctx.deselectAllShapes();
        return true;
    }
    if (m_shapeDrag)
        return true; // Esc does not interrupt a shape drag
    m_cpEdit.reset();
    ctx.snapPoints.clear();
    m_rangeSelecting = false;
    return false;
}

// ---------------------------------------------------------------------------
// The gestures

void TSelectTool::pointerDown(TToolContext& ctx, const TPointerEvent& ev, TCanvasResponse& r) {
    if (ev.button != TMouseButton::Left)
        return; // right and middle buttons pan the view
    ctx.mouseDown = true;
    ctx.updateSticky(ev);
    // The snap under the press is kept: startEdgeDrag requires it, and startShapeDrag grips from
    // its point.
    ctx.pressSticky = ctx.sticky;
    // A press on a control point starts the edit at once, before any movement. Ctrl or Alt starts
    // a range selection at once.
    if (const auto cp = controlPointAt(ctx, ev.mm, ev.scale)) {
        m_cpEdit = std::make_unique<TCpEdit>();
        m_cpEdit->ref = *cp;
        rememberDragStart(ctx);
        r.repaint = true;
    } else if (ev.mods.ctrl || ev.mods.alt) {
        m_rangeSelecting = true;
    }
}

void TSelectTool::pointerMove(TToolContext& ctx, const TPointerEvent& ev, TCanvasResponse& r,
                              TCanvasTool& tool) {
    // The old sticky state is captured first so a change of the snap target can trigger a repaint.
    const bool hadSticky = bool(ctx.sticky);
    const TPointF oldSticky = ctx.sticky ? ctx.sticky->point : TPointF();
    ctx.updateSticky(ev);

    // The press counts as moved once the cursor is a pixel or more from where it went down.
    if (ctx.mouseDown && pixelsBetween(ev.mm, ctx.firstMm, ev.scale) >= 1.0f)
        ctx.pressMoved = true;
    if (m_shapeDrag) {
        dragShapes(ctx, ev);
        r.repaint = true;
    } else if (m_cpEdit || !m_edges.empty()) {
        updateEdgePreviews(ctx, ev);
        r.repaint = true;
    } else if (m_rangeSelecting) {
        r.repaint = true;
    } else if (ctx.mouseDown && ctx.pressMoved && !ctx.dragTried) {
        ctx.dragTried = true;
        tryStartDrag(ctx, ev, r, tool);
    }
    ctx.updateHighlights(ev);
    // A repaint is also needed while a snap target appears, disappears or moves, or while clicks
    // or highlights are shown.
    if (hadSticky != bool(ctx.sticky) || (ctx.sticky && !(ctx.sticky->point == oldSticky)) ||
        !ctx.clicked.empty() || !ctx.highlights.empty())
        r.repaint = true;
}

void TSelectTool::pointerUp(TToolContext& ctx, const TPointerEvent& ev, TCanvasResponse& r,
                            TCanvasTool& tool) {
    // mouseDown is cleared before any early return, so no later move treats the button as held.
    const bool wasDown = ctx.mouseDown;
    ctx.mouseDown = false;
    if (ev.button != TMouseButton::Left) {
        // A right click counts only when the press was also right and the release is within a
        // pixel of it.
        if (ev.button == TMouseButton::Right && ctx.pressButton == TMouseButton::Right &&
            pixelsBetween(ev.mm, ctx.firstMm, ev.scale) < 1.0f)
            rightClick(ctx, ev, r);
        return;
    }
    if (ctx.doubleClicked) {
        // The release that follows a double click belongs to it.
        ctx.doubleClicked = false;
        abandonDrags(ctx);
        return;
    }
    // A release without a matching left press does nothing.
    if (!wasDown)
        return;
    ctx.updateSticky(ev);
    const float awayPx = pixelsBetween(ev.mm, ctx.firstMm, ev.scale);
    if (m_shapeDrag) {
        dropShapes(ctx, ev, r);
    } else if (m_cpEdit) {
        dropControlPoint(ctx, ev, r);
    } else if (!m_edges.empty()) {
        dropEdges(ctx, ev, r);
    } else if (m_rangeSelecting && awayPx >= 1.0f) {
        m_rangeSelecting = false;
        selectInRectangle(ctx, roundToMicron(ctx.firstMm), roundToMicron(ev.mm), ev.mods);
        r.repaint = true;
        r.commandStatesChanged = true;
    } else if (awayPx < 1.0f) {
        m_rangeSelecting = false;
        handleClick(ctx, ev, r, tool);
    } else {
        // A release away from the press with no gesture running reports its distance in
        // releaseAwayPx.
        m_rangeSelecting = false;
        r.releaseAwayPx = awayPx;
    }
    m_tangencyLines.clear();
}

void TSelectTool::pointerDoubleClick(TToolContext& ctx, const TPointerEvent& ev,
                                     TCanvasResponse& r) {
    r.repaint = true;
    r.commandStatesChanged = true;
    // A double click on a control point makes the joined Bezier's arm point the opposite way with
    // the same length.
    if (const auto cp = controlPointAt(ctx, ev.mm, ev.scale)) {
        m_cpMenuTarget = cp;
        applyToOpponent(ctx, true, true);
        return;
    }
    const auto hits =
        ctx.hitTestShapes(roundToMicron(ev.mm), ev.scale, false, ev.mods.ctrl, false, false);
    // The chain grows from the first line, curve or arc among the hits; Ctrl lets it cross layers.
    TPM_Path* first = nullptr;
    for (TPM_Path* p : hits) {
        if (p->isLine() || p->isBezier() || p->isArc()) {
            first = p;
            break;
        }
    }
    if (first) {
        for (TPM_Path* p : connectedChain(ctx, first, ev.mods.ctrl))
            p->FSelected = true;
        if (completeGroups(ctx.session.document()) > 0) {
            auto scope = ctx.session.beginEdit();
            scope.commit(true);
        }
    }
    // When nothing is selected, the response asks for the layer of the shape under the cursor to
    // be made active.
    if (!ctx.anySelected())
        r.activateLayerOfShapeUnderCursor = true;
}

void TSelectTool::handleClick(TToolContext& ctx, const TPointerEvent& ev, TCanvasResponse& r,
                              TCanvasTool& tool) {
    ctx.shapeCreated = false;
    r.repaint = true;
    r.commandStatesChanged = true;
    // The active tool gets the click first unless Alt is held; when it consumes the click, the
    // selection does not change.
    if (!ev.mods.alt && tool.click(ctx, ctx.clickPoint(ev), ev, r))
        return;
    selectionClick(ctx, ev, r, tool);
}

void TSelectTool::selectionClick(TToolContext& ctx, const TPointerEvent& ev, TCanvasResponse& r,
                                 TCanvasTool& tool) {
    const TShiftState m = ev.mods;
    const TPointF pt = roundToMicron(ev.mm);
    r.repaint = true;
    r.commandStatesChanged = true;

    // Alt + Ctrl picks the line type of the shape under the cursor.
    if (m.alt && m.ctrl) {
        // Alt with Ctrl only reads the pallet index of the first hit, and only when it lies in the
        // range 0 to kPalletCount - 1.
        const auto hits = ctx.hitTestShapes(pt, ev.scale, false, true, false, true);
        if (!hits.empty() && hits.front()->FPalletIndex >= 0 &&
            hits.front()->FPalletIndex < kPalletCount)
            r.pickPalletIndex = hits.front()->FPalletIndex;
        return;
    }
    // Alt with a Bezier selected adds the Bezier joined to it at the cursor.
    if (m.alt) {
        // Both ends of each selected Bezier are checked within kEndGrabPx of the cursor; the first
        // joined Bezier found is added to the selection and the click ends there.
        for (TPM_Path* b : ctx.session.selectedShapes()) {
            if (!b->isBezier())
                continue;
            for (bool atStart : {true, false}) {
                const TPointF end = atStart ? b->FStartPt : b->FEndPt;
                if (pixelsBetween(end, pt, ev.scale) > kEndGrabPx)
                    continue;
                if (TPM_Path* n = joinedBezier(ctx, b, atStart)) {
                    n->FSelected = true;
                    auto scope = ctx.session.beginEdit();
                    scope.commit(true);
                    return;
                }
            }
        }
    }
    if (!tool.keepsSelectionOnClick(ctx, m))
        ctx.deselectAllShapes();

    const bool allLayers = m.alt || tool.clickSelectsOnAllLayers();
    auto hits = ctx.hitTestShapes(pt, ev.scale, false, allLayers, false, !m.ctrl && !m.shift);
    // When the first hit test finds nothing, it is repeated with its fifth flag set.
    if (hits.empty())
        hits = ctx.hitTestShapes(pt, ev.scale, false, allLayers, true, !m.ctrl && !m.shift);

    const TVisibilityContext vis = ctx.visibility();
    TPM_Path* firstSelected = nullptr;
    for (TPM_Path* h : hits) {
        if (!tool.clickSelects(*h))
            continue;
        // Without Ctrl every accepted hit becomes selected. With Ctrl a hit is toggled only when
        // its pallet is visible and it lies on the active layer, unless Alt is held or layers are
        // ignored.
        if (!m.ctrl) {
            h->FSelected = true;
        } else if (isPalletVisibleFor(*h, vis.pallets) &&
                   (h->FLayerID == vis.activeLayer || m.alt || vis.ignoreLayer)) {
            h->FSelected = !h->FSelected;
        }
        // Every accepted hit gets the clicked point and the manual-click mark, including a hit
        // that Ctrl toggled off.
        h->FClickedPoint = pt;
        h->FIsManuallyClicked = true;
        if (h->FSelected && !firstSelected)
            firstSelected = h;
        // The first selected text becomes the text to edit.
        if (h->FSelected && h->FShapeType == ShapeType::Text && !r.editText)
            r.editText = h;
    }
    if (hits.empty()) {
        tool.emptySelectionClick(ctx, pt, m, r);
        return;
    }
    if (completeGroups(ctx.session.document()) > 0) {
        auto scope = ctx.session.beginEdit();
        scope.commit(true);
    }
    // shapeInfo is null when no hit ended up selected, for example when Ctrl toggled them all off.
    r.shapeInfo = firstSelected;
}

int TSelectTool::selectInRectangle(TToolContext& ctx, TPointF a, TPointF b, TShiftState mods) {
    // The search index is synced before it is queried for the rectangle.
    ctx.search.sync();
    if (!mods.ctrl)
        ctx.deselectAllShapes();
    const TShapeList& doc = ctx.session.document();
    const TVisibilityContext vis = ctx.visibility();
    for (TPM_Path* p : ctx.search.shapesInside(a, b)) {
        if (!doc.GetlayerVisible(p->FLayerID))
            continue;
        // Shapes on hidden layers are never selected. Alt selects every other shape inside,
        // whatever its pallet or layer; Shift leaves holes out.
        if (mods.alt) {
            p->FSelected = true;
            continue;
        }
        if (mods.shift && p->isHole())
            continue;
        if (isPalletVisibleFor(*p, vis.pallets) && p->FLayerID == vis.activeLayer)
            p->FSelected = true;
    }
    if (completeGroups(ctx.session.document()) > 0) {
        auto scope = ctx.session.beginEdit();
        scope.commit(true);
    }
    // The count covers every selected shape in the document, so with Ctrl it includes the earlier
    // selection.
    int n = 0;
    for (const auto& p : ctx.session.document())
        n += p->FSelected ? 1 : 0;
    return n;
}

void TSelectTool::rightClick(TToolContext& ctx, const TPointerEvent& ev, TCanvasResponse& r) {
    const TPointF pt = roundToMicron(ev.mm);
    // A control point under the cursor takes priority and opens the Bezier control-point menu.
    if (const auto cp = controlPointAt(ctx, ev.mm, ev.scale)) {
        m_cpMenuTarget = cp;
        r.contextMenu = TContextMenu::BezierControlPoint;
        return;
    }
    bool nonDotSelected = false;
    for (const auto& p : ctx.session.document()) {
        if (p->FSelected && p->FShapeType != ShapeType::Dot) {
            nonDotSelected = true;
            break;
        }
    }
    const auto hits = ctx.hitTestShapes(pt, ev.scale, true, true, false, false);
    const int active = ctx.session.activeLayer();
    const bool otherLayer =
        std::any_of(hits.begin(), hits.end(), [&](TPM_Path* p) { return p->FLayerID != active; });
    // The menu opens only when something other than a dot is selected, or when a shape from
    // another layer lies under the cursor.
    if (!nonDotSelected && !otherLayer)
        return;
    // The item is the first selected hit; it stays null when the hits include no selected shape,
    // and then both line-specific flags are false.
    m_lastRightClickItem = nullptr;
    for (TPM_Path* p : hits) {
        if (p->FSelected) {
            m_lastRightClickItem = p;
            break;
        }
    }
    r.contextMenu = TContextMenu::SelectedItems;
    r.contextLineCommands = m_lastRightClickItem && m_lastRightClickItem->isLine();
    r.contextGoldenSpiral = m_lastRightClickItem && m_lastRightClickItem->isArc();
}

TPM_Path* TSelectTool::lastRightClickItem(const TToolContext& ctx) const {
    // The stored pointer is returned only while the document still holds that shape.
    if (!m_lastRightClickItem || ctx.session.document().indexOf(m_lastRightClickItem) < 0)
        return nullptr;
    return m_lastRightClickItem;
}

std::vector<TPM_Path*> TSelectTool::connectedChain(TToolContext& ctx, TPM_Path* first,
                                                   bool anyLayer) {
    const TShapeList& doc = ctx.session.document();
    const TPalletList* pallets = ctx.visibility().pallets;
    std::vector<TPM_Path*> chain{first};
    std::unordered_set<const TPM_Path*> seen{first};
    // A breadth-first walk: chain grows while it is traversed, so it is indexed rather than
    // iterated, because push_back may invalidate iterators. seen keeps each shape to one entry.
    for (size_t i = 0; i < chain.size(); ++i) {
        const TPM_Path* p = chain[i];
        for (TPointF end : {p->FStartPt, p->FEndPt}) {
            const float e = 0.01f;
            for (TPM_Path* q :
                 ctx.search.shapesNear({end.x - e, end.y - e, end.x + e, end.y + e})) {
                if (seen.count(q) || !(q->isLine() || q->isBezier() || q->isArc()))
                    continue;
                if (!anyLayer && q->FLayerID != first->FLayerID)
                    continue;
                if (!isShapeShown(doc, *q, pallets))
                    continue;
                // The 0.01 search box only gathers candidates; a shape joins the chain only when
                // one of its ends matches the current end by isSamePoint.
                if (isSamePoint(q->FStartPt, end) || isSamePoint(q->FEndPt, end)) {
                    seen.insert(q);
                    chain.push_back(q);
                }
            }
        }
    }
    return chain;
}

void TSelectTool::tryStartDrag(TToolContext& ctx, const TPointerEvent& ev, TCanvasResponse& r,
                               TCanvasTool& tool) {
    // An end drag is tried before a shape drag, so a press on a selected end stretches the shape
    // rather than moving it. On success the first frame is applied at once, so the shapes follow
    // the cursor from this move on.
    if (startEdgeDrag(ctx, ev) || startShapeDrag(ctx, ev)) {
        ctx.showIntersections = true;
        rememberDragStart(ctx);
        r.repaint = true;
        if (m_shapeDrag)
            dragShapes(ctx, ev);
        else
            updateEdgePreviews(ctx, ev);
        return;
    }
    if (tool.rubberBandOnDrag() || ev.mods.alt) {
        m_rangeSelecting = true;
        r.repaint = true;
    }
}

bool TSelectTool::startEdgeDrag(TToolContext& ctx, const TPointerEvent& ev) {
    // End drags start only when the press snapped to something.
    if (!ctx.pressSticky)
        return false;
    const float reach = kEndGrabPx / ev.scale;
    const TPointF at = ctx.firstMm;
    for (TPM_Path* p :
         ctx.search.shapesNear({at.x - reach, at.y - reach, at.x + reach, at.y + reach})) {
        if (!p->FSelected || !(p->isLine() || p->isBezier() || p->isArc()))
            continue;
        // Every selected line, curve or arc with an end within kEndGrabPx joins in, so ends that
        // meet at a shared point move together. Each shape drags its nearer end, and a tie picks
        // the start.
        const float ds = pixelsBetween(p->FStartPt, at, ev.scale);
        const float de = pixelsBetween(p->FEndPt, at, ev.scale);
        if (std::min(ds, de) > kEndGrabPx)
            continue;
        TEdgeDrag e;
        e.shape = p;
        e.atStart = ds <= de;
        m_edges.push_back(std::move(e));
    }
    if (m_edges.empty())
        return false;
    // A dragged line end can land on a tangent of any circle.
    ctx.snapPoints.clear();
    const TShapeList& doc = ctx.session.document();
    for (const TEdgeDrag& e : m_edges) {
        if (!e.shape->isLine())
            continue;
        const TPointF fixed = e.atStart ? e.shape->FEndPt : e.shape->FStartPt;
        // Tangent points are taken from the fixed end of each dragged line to every circle except
        // that line itself.
        for (const auto& c : doc) {
            if (isCircleShape(*c) && c.get() != e.shape)
                for (const TPointF& t : tangentPoints(fixed, c->FCenter, c->FWidth / 2))
                    ctx.snapPoints.push_back(t);
        }
    }
    return true;
}

bool TSelectTool::startShapeDrag(TToolContext& ctx, const TPointerEvent& ev) {
    const TPointF at = roundToMicron(ctx.firstMm);
    auto hits = ctx.hitTestShapes(at, ev.scale, false, false, false, true);
    if (hits.empty())
        hits = ctx.hitTestShapes(at, ev.scale, false, false, true, true);
    // The press must hit a selected shape, or else grab a handle or centre as checked below.
    bool grabbed = std::any_of(hits.begin(), hits.end(), [](TPM_Path* p) { return p->FSelected; });
    const std::vector<TPM_Path*> selected = ctx.session.selectedShapes();
    std::optional<TPointF> gripOverride;
    if (!grabbed) {
        // A handle of a selected ellipse, or the centre of the only selected
        // dot or hole.
        for (TPM_Path* p : selected) {
            if (p->isEllipse()) {
                const auto handles = p->getControlPoints(true, false, false);
                for (size_t i = 0; i < handles.size(); ++i) {
                    if (pixelsBetween(handles[i], at, ev.scale) <= kHandleGrabPx) {
                        grabbed = true;
                        // Index 0 of an ellipse's control points grips the ellipse by its centre.
                        if (i == 0)
                            gripOverride = p->FCenter;
                        break;
                    }
                }
            }
            if (grabbed)
                break;
        }
        if (!grabbed && selected.size() == 1 &&
            (selected[0]->FShapeType == ShapeType::Dot || selected[0]->isHole()) &&
            pixelsBetween(selected[0]->FCenter, at, ev.scale) <= kHandleGrabPx)
            grabbed = true;
    }
    if (!grabbed || selected.empty())
        return false;

    // The whole selection moves, not just the shapes under the press.
    auto d = std::make_unique<TShapeDrag>();
    d->shapes = selected;
    d->saved.reserve(selected.size());
    for (TPM_Path* p : selected)
        d->saved.push_back(p->fields());
    // The grip comes from m_manualGrip first, then from an ellipse handle, then from the nearest
    // candidate point. gripStart stays empty when the selection offers no candidate points.
    if (m_manualGrip) {
        d->gripStart = *m_manualGrip;
    } else if (gripOverride) {
        d->gripStart = *gripOverride;
    } else {
        // The characteristic point of the selection nearest to the cursor.
        const TPointF cur = ctx.pressSticky ? ctx.pressSticky->point : at;
        float best = std::numeric_limits<float>::infinity();
        for (TPM_Path* p : selected) {
            for (const TPointF& q : gripCandidates(*p)) {
                const float dd = calcDistance(q, cur);
                if (dd < best) {
                    best = dd;
                    d->gripStart = q;
                }
            }
        }
    }
    if (d->gripStart)
        d->grip = *d->gripStart;
    // Tangency clinging applies only when the selection is exactly one circle.
    if (selected.size() == 1 && isCircleShape(*selected[0]))
        d->circle = selected[0];
    m_shapeDrag = std::move(d);
    return true;
}

void TSelectTool::dragShapes(TToolContext& ctx, const TPointerEvent& ev) {
    TShapeDrag& d = *m_shapeDrag;
    // raw is the whole offset since the press, both ends rounded to microns; total is the absolute
    // displacement wanted for this frame.
    const TPointF raw = roundToMicron(ev.mm) - roundToMicron(ctx.firstMm);
    TPointF total = raw;
    m_tangencyLines.clear();
    // Shift locks the move to one axis and uses no snapping or tangency at all.
    if (ev.mods.shift) {
        // Only the axis of the larger movement since the press; the other
        // coordinate goes back to where it started.
        if (std::fabs(raw.x) >= std::fabs(raw.y))
            total = {float(round2(raw.x)), 0.0f};
        else
            total = {0.0f, float(round2(raw.y))};
    } else {
        TPointF c;
        TSnapQuery q;
        q.scale = ev.scale;
        q.radiusPx = kDragSnapRadiusPx;
        q.skipSelected = true;
        q.draggingShapes = true;
        q.extraPoints = &ctx.snapPoints;
        const float gridReach = kDragSnapRadiusPx / ev.scale;
        // The grip point snaps to a target when one exists that is not the grip point itself.
        // Otherwise, with the grid shown, it snaps to the nearest grid node within
        // kDragSnapRadiusPx, which is 1.5 units at scale 2.
        if (d.gripStart) {
            const TPointF g = *d.gripStart + raw;
            const auto t = ctx.search.findSnapTarget(g, q);
            if (t && !(t->point == g)) {
                c = t->point - g;
            } else if (ctx.options.showGrid) {
                const TPointF n = nearestGridNode(g, ctx.options.gridTick);
                if (calcDistance(n, g) <= gridReach)
                    c = n - g;
            }
        } else {
            // Without a grip point, the saved start and end of each shape that is not a hole are
            // tried at their dragged position, and the nearest snap target wins.
            float best = std::numeric_limits<float>::infinity();
            for (size_t i = 0; i < d.shapes.size(); ++i) {
                if (d.shapes[i]->isHole())
                    continue;
                for (TPointF e : {d.saved[i].FStartPt, d.saved[i].FEndPt}) {
                    const TPointF g = e + raw;
                    const auto t = ctx.search.findSnapTarget(g, q);
                    if (t && t->distance < best) {
                        best = t->distance;
                        c = t->point - g;
                    }
                }
            }
        }
        total = raw + c;
        // The circle's position comes from its saved centre plus raw, so snapping is ignored
        // there. Lines that are not selected and within r + kTangencyPx are tested.
        if (d.circle) {
            // A dragged circle clings to a line it nearly touches.
            const TPM_Path& circle = *d.circle;
            const size_t ci =
                size_t(std::find(d.shapes.begin(), d.shapes.end(), d.circle) - d.shapes.begin());
            const TPointF centre = d.saved[ci].FCenter + raw;
            const float r = circle.FWidth / 2;
            const float reach = r + kTangencyPx / ev.scale;
            struct TNear {
                const TPM_Path* line;
                float gapPx;
                TPointF centre;
            };
            std::vector<TNear> nears;
            for (TPM_Path* p : ctx.search.shapesNear(
                     {centre.x - reach, centre.y - reach, centre.x + reach, centre.y + reach})) {
                if (!p->isLine() || p->FSelected)
                    continue;
                TPointF normal, foot;
                float dist = 0;
                if (!perpendicularFootOnLine(centre, *p, normal, foot, dist))
                    continue;
                // For example, with r = 5, a centre 5.5 from the line and scale 4, the gap is 2
                // pixels, under 8, so the line counts.
                const float gapPx = std::fabs(dist - r) * ev.scale;
                if (gapPx < kTangencyPx)
                    nears.push_back({p, gapPx, foot - normal * r});
            }
            std::sort(nears.begin(), nears.end(),
                      [](const TNear& a, const TNear& b) { return a.gapPx < b.gapPx; });
            for (size_t i = 0; i < nears.size() && i < 2; ++i)
                m_tangencyLines.push_back(nears[i].line);
            // The nearest line overrides any snap and puts the centre one radius from the line, at
            // the side given by the foot and normal. Up to two lines are kept for highlighting.
            if (!nears.empty())
                total = nears.front().centre - d.saved[ci].FCenter;
        }
    }
    // Shapes move by the difference from what is already applied, so each frame moves them only by
    // the change.
    const TPointF step = total - d.applied;
    if (step == TPointF(0, 0))
        return;
    for (TPM_Path* p : d.shapes) {
        // Every moved shape is reported to the search index so later queries see its new place.
        moveShapeBy(*p, step);
        ctx.search.shapeChanged(p);
    }
    d.applied = total;
    if (d.gripStart)
        d.grip = *d.gripStart + total;
}

void TSelectTool::dropShapes(TToolContext& ctx, const TPointerEvent& ev, TCanvasResponse& r) {
    // The drag is taken out of the member at once, and the member is emptied, whatever happens
    // below.
    std::unique_ptr<TShapeDrag> d = std::move(m_shapeDrag);
    r.repaint = true;
    r.commandStatesChanged = true;
    const bool atPress = pixelsBetween(ev.mm, ctx.firstMm, ev.scale) < 1.0f;
    // dragShapes reads m_shapeDrag, so the drag is put back for one last frame at the release
    // position.
    if (!atPress) {
        m_shapeDrag = std::move(d);
        dragShapes(ctx, ev);
        d = std::move(m_shapeDrag);
    }
    // Put every shape back exactly, then move it once by the final amount,
    // so a long drag leaves no rounding drift.
    for (size_t i = 0; i < d->shapes.size(); ++i)
        d->shapes[i]->restoreFields(d->saved[i]);
    if (atPress || d->applied == TPointF(0, 0))
        return; // a drag that ends where it started changes nothing
    // The shapes already have their pre-drag fields here, so each willChange sees the state from
    // before the drag. shapes is not empty, because a drag starts only with a selection.
    auto scope = ctx.session.beginEdit();
    for (TPM_Path* p : d->shapes) {
        scope.willChange(p);
        moveShapeBy(*p, d->applied);
    }
    scope.commit();
    r.shapeInfo = d->shapes.front();
}

void TSelectTool::updateEdgePreviews(TToolContext& ctx, const TPointerEvent& ev) {
    // Ctrl ignores the snap target and uses the raw cursor.
    const TPointF target = ctx.sticky && !ev.mods.ctrl ? ctx.sticky->point : roundToMicron(ev.mm);
    for (TEdgeDrag& e : m_edges) {
        // Each frame copies the unchanged shape again, so moves never pile up; a rejected move
        // leaves the copy equal to the shape.
        e.preview = e.shape->createCopy();
        moveShapeEnd(*e.preview, e.atStart, target, ev.mods);
    }
    if (m_cpEdit) {
        const TPM_Path& b = *m_cpEdit->ref.shape;
        m_cpEdit->preview = b.createCopy();
        if (m_cpEdit->ref.isCP1)
            m_cpEdit->preview->drawBezierPath(b.FStartPt, target, b.FBezierCp2, b.FEndPt);
        else
            m_cpEdit->preview->drawBezierPath(b.FStartPt, b.FBezierCp1, target, b.FEndPt);
    }
}

void TSelectTool::dropEdges(TToolContext& ctx, const TPointerEvent& ev, TCanvasResponse& r) {
    std::vector<TEdgeDrag> edges = std::move(m_edges);
    m_edges.clear();
    ctx.snapPoints.clear();
    r.repaint = true;
    r.commandStatesChanged = true;
    // A release within a pixel of the press changes nothing, though the drag state is already
    // cleared.
    if (pixelsBetween(ev.mm, ctx.firstMm, ev.scale) < 1.0f)
        return;
    const TPointF target = ctx.sticky && !ev.mods.ctrl ? ctx.sticky->point : roundToMicron(ev.mm);
    auto scope = ctx.session.beginEdit();
    for (TEdgeDrag& e : edges) {
        // A copy is tried first so willChange is recorded only for shapes that the move really
        // changes.
        auto probe = e.shape->createCopy();
        if (!moveShapeEnd(*probe, e.atStart, target, ev.mods))
            continue;
        scope.willChange(e.shape);
        moveShapeEnd(*e.shape, e.atStart, target, ev.mods);
        r.shapeInfo = e.shape;
    }
    scope.commit();
}

void TSelectTool::dropControlPoint(TToolContext& ctx, const TPointerEvent& ev, TCanvasResponse& r) {
    std::unique_ptr<TCpEdit> edit = std::move(m_cpEdit);
    r.repaint = true;
    if (pixelsBetween(ev.mm, ctx.firstMm, ev.scale) < 1.0f)
        return;
    r.commandStatesChanged = true;
    TPM_Path* b = edit->ref.shape;
    const TPointF target = ctx.sticky && !ev.mods.ctrl ? ctx.sticky->point : roundToMicron(ev.mm);
    auto scope = ctx.session.beginEdit();
    scope.willChange(b);
    if (edit->ref.isCP1)
        b->drawBezierPath(b->FStartPt, target, b->FBezierCp2, b->FEndPt);
    else
        b->drawBezierPath(b->FStartPt, b->FBezierCp1, target, b->FEndPt);
    // With Shift the joined Bezier's control point at the joint is mirrored through the joint:
    // joint (10, 0) and target (12, 3) give (8, -3). Control point 1 belongs to the start, so it
    // is mirrored at the start.
    if (ev.mods.shift) {
        // The Bezier joined at that end mirrors its control point.
        const bool atStart = edit->ref.isCP1;
        if (TPM_Path* n = joinedBezier(ctx, b, atStart)) {
            const TPointF j = atStart ? b->FStartPt : b->FEndPt;
            const TPointF mirrored = j * 2.0f - target;
            scope.willChange(n);
            // Which control point of the joined curve changes depends on whether that curve starts
            // or ends at the joint.
            if (isSamePoint(n->FStartPt, j))
                n->drawBezierPath(n->FStartPt, mirrored, n->FBezierCp2, n->FEndPt);
            else
                n->drawBezierPath(n->FStartPt, n->FBezierCp1, mirrored, n->FEndPt);
        }
    }
    scope.commit();
    r.shapeInfo = b;
}

std::optional<TSelectTool::TCpRef> TSelectTool::controlPointAt(TToolContext& ctx, TPointF pt,
                                                               float scale) {
    const float reach = kHandleGrabPx / scale;
    for (TPM_Path* p :
         ctx.search.shapesNear({pt.x - reach, pt.y - reach, pt.x + reach, pt.y + reach})) {
        // Only selected Beziers outside any group (FGroupID 0) offer control points. Control point
        // 1 is tested before control point 2, and the first match wins.
        if (!p->FSelected || !p->isBezier() || p->FGroupID != 0)
            continue;
        if (pixelsBetween(p->FBezierCp1, pt, scale) <= kHandleGrabPx)
            return TCpRef{p, true};
        if (pixelsBetween(p->FBezierCp2, pt, scale) <= kHandleGrabPx)
            return TCpRef{p, false};
    }
    return std::nullopt;
}

TPM_Path* TSelectTool::joinedBezier(TToolContext& ctx, const TPM_Path* bezier, bool atStart) {
    const TPointF j = atStart ? bezier->FStartPt : bezier->FEndPt;
    const float e = 0.01f;
    for (TPM_Path* q : ctx.search.shapesNear({j.x - e, j.y - e, j.x + e, j.y + e})) {
        // Returns the first other Bezier with an end on the joint, whatever its layer or
        // selection.
        if (q != bezier && q->isBezier() &&
            (isSamePoint(q->FStartPt, j) || isSamePoint(q->FEndPt, j)))
            return q;
    }
    return nullptr;
}

bool TSelectTool::applyToOpponent(TToolContext& ctx, bool flat, bool sameLength) {
    if (!m_cpMenuTarget)
        return false;
    TPM_Path* b = m_cpMenuTarget->shape;
    // The menu target may have been deleted since the menu opened, so it is checked against the
    // document.
    if (ctx.session.document().indexOf(b) < 0 || !b->isBezier())
        return false;
    const bool atStart = m_cpMenuTarget->isCP1;
    TPM_Path* n = joinedBezier(ctx, b, atStart);
    if (!n)
        return false;
    const TPointF j = atStart ? b->FStartPt : b->FEndPt;
    const TPointF arm = (atStart ? b->FBezierCp1 : b->FBezierCp2) - j;
    const bool nAtStart = isSamePoint(n->FStartPt, j);
    const TPointF nArm = (nAtStart ? n->FBezierCp1 : n->FBezierCp2) - j;
    const float armLen = float(arm.length());
    const float nLen = float(nArm.length());
    TPointF dir = nLen > 0 ? nArm / nLen : TPointF();
    // flat reverses this arm's direction; sameLength copies this arm's length, otherwise the
    // joined arm keeps its own. For example, with arm (3, 4) and joined arm (0, 2): both flags
    // give (-3, -4), flat alone gives (-1.2, -1.6), and sameLength alone gives (0, 5).
    if (flat) {
        if (!(armLen > 0))
            return false;
        dir = arm * (-1.0f / armLen);
    }
    // Without flat, a joined arm of length 0 keeps its zero direction, so the new control point
    // lands on the joint.
    const float len = sameLength ? armLen : nLen;
    const TPointF cp = j + dir * len;
    auto scope = ctx.session.beginEdit();
    scope.willChange(n);
    if (nAtStart)
        n->drawBezierPath(n->FStartPt, cp, n->FBezierCp2, n->FEndPt);
    else
        n->drawBezierPath(n->FStartPt, n->FBezierCp1, cp, n->FEndPt);
    scope.commit();
    return true;
}

bool TSelectTool::bezierCpMakeOpponentFlat(TToolContext& ctx) {
    return applyToOpponent(ctx, true, false);
}

bool TSelectTool::bezierCpMakeOpponentSameLength(TToolContext& ctx) {
    return applyToOpponent(ctx, false, true);
}

bool TSelectTool::bezierCpMakeOpponentSymmetric(TToolContext& ctx) {
    return applyToOpponent(ctx, true, true);
}

void TSelectTool::gestureOverlay(const TToolContext& ctx, TCanvasOverlay& o) const {
    // Shapes a drag refers to may be gone when the document was replaced
    // under it (undo during a drag); then only owned previews are shown.
    const bool live = sessionUnchangedSinceDragStart(ctx);
    // The range rectangle is drawn only once the press has moved.
    if (m_rangeSelecting && ctx.pressMoved) {
        const TPointF a = ctx.firstMm, b = ctx.lastMm;
        o.rangeRect =
            TRectF(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
    }
    if (m_shapeDrag) {
        if (m_shapeDrag->gripStart)
            o.gripPoint = m_shapeDrag->grip;
        o.hideIntersectionsOfSelected = true;
    }
    for (const TEdgeDrag& e : m_edges) {
        if (e.preview)
            o.dragPreviewShapes.push_back(e.preview.get());
    }
    if (m_cpEdit) {
        // An owned preview is drawn if one exists; otherwise the real Bezier is shown, but only
        // while the document is unchanged.
        if (m_cpEdit->preview) {
            o.editedBezier = m_cpEdit->preview.get();
            o.dragPreviewShapes.push_back(m_cpEdit->preview.get());
        } else if (live) {
            o.editedBezier = m_cpEdit->ref.shape;
        }
    }
    // The tangency lines point into the document, so they are passed on only while the guard still
    // matches.
    if (live)
        o.tangencyLines = m_tangencyLines;
}
