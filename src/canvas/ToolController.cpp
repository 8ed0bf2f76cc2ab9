#include "canvas/ToolController.h"

#include "geometry/PathMeasure.h"
#include "geometry/ShapeTransform.h"
#include "session/DocumentSession.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

namespace {

// Pixel distances of the interaction: how near the cursor must come to
// snap, grab an end or a handle, or make a dragged circle touch a line.
constexpr float kSnapRadiusPx = 5.0f;
constexpr float kDragSnapRadiusPx = 3.0f;
constexpr float kEndGrabPx = 10.0f;
constexpr float kHandleGrabPx = 7.0f;
constexpr float kTangencyPx = 8.0f;

float pixelsBetween(TPointF a, TPointF b, float scale) {
    return calcDistance(a, b) * scale;
}

// The arc sweep while an end is dragged: to a multiple of 5 degrees within
// 1 degree of it, else to a whole degree within 0.1 degree.
double roundSweep(double a) {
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
        const TPointF fixed = atStart ? s.FEndPt : s.FStartPt;
        const TPointF moved = atStart ? s.FStartPt : s.FEndPt;
        TPointF np = target;
        if (mods.shift) {
            // Keep the direction; only the length follows the cursor.
            const TPointF dir = unitVectorOf(fixed, moved);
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
        const float r = s.FWidth;
        if (!(r > 0) || isSamePoint(target, c))
            return false;
        const TPointF fixed = atStart ? s.FEndPt : s.FStartPt;
        // The sweep keeps its direction and reaches the cursor's angle.
        double raw = atStart ? angleOfDeg(fixed - c) - angleOfDeg(target - c)
                             : angleOfDeg(target - c) - angleOfDeg(fixed - c);
        double a = wrapDeg360(raw);
        if (s.FSweepAngle < 0)
            a -= 360.0;
        if (!mods.ctrl)
            a = roundSweep(a);
        if (a == 0.0 || std::fabs(a) >= 360.0)
            return false;
        const TPointF u = unitVectorOf(c, fixed);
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
    if (p.FShapeType == ShapeType::Text) {
        const TRectF b = p.getBoundary(false);
        const TPointF m = b.centerPoint();
        return {b.topLeft(),     {m.x, b.top},    {b.right, b.top},   {b.right, m.y},
                b.bottomRight(), {m.x, b.bottom}, {b.left, b.bottom}, {b.left, m.y}};
    }
    std::vector<TPointF> pts = p.getControlPoints(true, false, false);
    if (p.isEllipse() || p.isArc())
        pts.push_back(p.FCenter);
    if (p.isArc()) {
        pts.push_back(p.FStartPt);
        pts.push_back(p.FEndPt);
    }
    return pts;
}

bool isCircleShape(const TPM_Path& p) {
    return p.isEllipse() && std::fabs(p.FWidth - p.FHeight) < 0.01f;
}

} // namespace

TShiftState shiftStateFrom(Qt::KeyboardModifiers mods) {
    return {mods.testFlag(Qt::ShiftModifier), mods.testFlag(Qt::ControlModifier),
            mods.testFlag(Qt::AltModifier)};
}

TPointF roundToMicron(TPointF p) {
    return {float(std::nearbyint(double(p.x) * 1000.0) / 1000.0),
            float(std::nearbyint(double(p.y) * 1000.0) / 1000.0)};
}

struct TToolController::TShapeDrag {
    std::vector<TPM_Path*> shapes;
    std::vector<TPM_PathFields> saved; // each shape as the drag found it
    std::optional<TPointF> gripStart;
    TPointF grip;
    TPointF applied;            // displacement applied to the shapes so far
    TPM_Path* circle = nullptr; // the single dragged circle, if that is what is dragged
};

struct TToolController::TEdgeDrag {
    TPM_Path* shape = nullptr;
    bool atStart = false;
    TPM_PathPtr preview;
};

struct TToolController::TCpEdit {
    TCpRef ref;
    TPM_PathPtr preview;
};

TToolController::TToolController(TDocumentSession& session)
    : m_session(session), m_search(session) {
    // Several searches run per event: the index is checked against the
    // document once at the start of each, and shapes this class moves are
    // reported to it as they move.
    m_search.setAutoSync(false);
}

TToolController::~TToolController() = default;

// ---------------------------------------------------------------------------
// Small helpers

TVisibilityContext TToolController::visibility() const {
    TVisibilityContext v;
    v.pallets = options.pallets ? options.pallets : m_session.loadContext().pallets;
    v.activeLayer = m_session.activeLayer();
    v.ignoreLayer = options.ignoreLayer;
    return v;
}

TSnapQuery TToolController::stickyQuery(float scale) const {
    TSnapQuery q;
    q.scale = scale;
    q.radiusPx = kSnapRadiusPx;
    q.extraPoints = &m_snapPoints;
    q.draggingShapes = bool(m_shapeDrag);
    // Grid nodes are offered to the drawing tools and to dragged end and
    // control points; stitching and trimming act on the outlines only.
    q.gridCandidate =
        options.showGrid && (toolInfo(m_tool).drawsShapes || !m_edges.empty() || bool(m_cpEdit));
    q.gridTick = options.gridTick;
    q.stitchPreviewPoints = options.stitchPreviewPoints;
    return q;
}

void TToolController::updateSticky(const TPointerEvent& ev) {
    m_sticky = m_search.findSnapTarget(roundToMicron(ev.mm), stickyQuery(ev.scale));
}

std::optional<TPointF> TToolController::stickyPoint() const {
    if (!m_sticky)
        return std::nullopt;
    return m_sticky->point;
}

TPointF TToolController::snappedCursor() const {
    if (m_sticky && !m_lastMods.ctrl)
        return m_sticky->point;
    return roundToMicron(m_lastMm);
}

void TToolController::updateHighlights(const TPointerEvent& ev) {
    m_highlights.clear();
    const bool situation = toolInfo(m_tool).drawsShapes || m_shapeDrag || !m_edges.empty() ||
                           m_cpEdit || options.scaleShown || m_manualGrip;
    if (!options.highlightSnapTargets || !situation || ev.mods.ctrl)
        return;
    m_highlights = m_search.snapHighlights(roundToMicron(ev.mm), stickyPoint(), ev.scale,
                                           bool(m_shapeDrag), visibility().pallets);
}

bool TToolController::anySelected() const {
    for (const auto& p : m_session.document()) {
        if (p->FSelected)
            return true;
    }
    return false;
}

bool TToolController::keepsSelectionOnClick(TShiftState m) const {
    return m.shift || m.ctrl || m_tool == TToolKind::Offset || options.incrementalSelectionMode ||
           (m_tool == TToolKind::Beveling && options.mentoriWithoutCtrl);
}

void TToolController::deselectAllShapes() {
    for (const auto& p : m_session.document()) {
        p->FIsManuallyClicked = false;
        if (p->FSelected) {
            p->FSelected = false;
            p->clearTempParams();
        }
    }
}

void TToolController::setManualGripPoint(std::optional<TPointF> p) {
    m_manualGrip = p;
}

void TToolController::rememberDragStart() {
    m_guard = {&m_session.document(), m_session.undoCount(), m_session.redoCount()};
}

bool TToolController::sessionUnchangedSinceDragStart() const {
    return m_guard.doc == &m_session.document() && m_guard.undo == m_session.undoCount() &&
           m_guard.redo == m_session.redoCount();
}

void TToolController::abandonDrags() {
    // Shapes moved by an unfinished drag go back to where they were, unless
    // the document was replaced meanwhile (then they no longer exist).
    if (m_shapeDrag && sessionUnchangedSinceDragStart()) {
        for (size_t i = 0; i < m_shapeDrag->shapes.size(); ++i) {
            m_shapeDrag->shapes[i]->restoreFields(m_shapeDrag->saved[i]);
            m_search.shapeChanged(m_shapeDrag->shapes[i]);
        }
    }
    m_shapeDrag.reset();
    m_edges.clear();
    m_cpEdit.reset();
    m_rangeSelecting = false;
    m_tangencyLines.clear();
}

std::vector<TPM_Path*> TToolController::hitTestShapes(TPointF pt, float scale, bool wideTolerance,
                                                      bool allLayers, bool insideTest,
                                                      bool nearestOnly) {
    m_search.sync();
    THitTestQuery q;
    q.scale = scale;
    q.wideTolerance = wideTolerance;
    q.allLayers = allLayers;
    q.insideTest = insideTest;
    q.nearestOnly = nearestOnly;
    const TSnapQuery sq = stickyQuery(scale);
    return m_search.hitTestShapes(pt, q, visibility(), &sq);
}

// ---------------------------------------------------------------------------
// Tools

bool TToolController::chooseTool(TToolKind kind, TCanvasResponse* response) {
    const TToolInfo& info = toolInfo(kind);
    if (!info.available)
        return false;
    abandonDrags();
    m_showIntersections = toolShowsIntersections(kind);
    m_clicked.clear();
    m_snapPoints.clear();
    m_refDirs.clear();
    m_topTab = QString::fromLatin1(info.topTab);
    if (info.clearsSelection)
        deselectAllShapes();
    m_tool = kind;
    if (kind != TToolKind::Select)
        m_lastUsedTool = kind;
    if (response) {
        response->repaint = true;
        response->commandStatesChanged = true;
        response->toolChanged = true;
    }
    return true;
}

bool TToolController::chooseToolByKey(QChar ch, TCanvasResponse* response) {
    const auto kind = toolForKey(ch);
    return kind && chooseTool(*kind, response);
}

TCanvasResponse TToolController::escape() {
    TCanvasResponse r;
    r.repaint = true;
    r.commandStatesChanged = true;
    if (!m_edges.empty()) {
        m_edges.clear();
        m_snapPoints.clear();
        m_clicked.clear();
        deselectAllShapes();
        return r;
    }
    if (m_shapeDrag)
        return r; // Esc does not interrupt a shape drag
    m_cpEdit.reset();
    m_snapPoints.clear();
    m_rangeSelecting = false;
    if (m_tool == TToolKind::Select) {
        if (!m_clicked.empty() || anySelected() || !m_lastUsedTool) {
            m_clicked.clear();
            deselectAllShapes();
        } else {
            chooseTool(*m_lastUsedTool, &r);
        }
        return r;
    }
    if (!m_clicked.empty()) {
        m_clicked.clear();
        m_refDirs.clear();
    } else if (anySelected()) {
        deselectAllShapes();
    } else {
        chooseTool(TToolKind::Select, &r);
    }
    return r;
}

bool TToolController::wheel(int delta, TShiftState mods) {
    if (!mods.alt || mods.ctrl || mods.shift || m_tool != TToolKind::Arc || delta == 0)
        return false;
    const float sign = delta > 0 ? 1.0f : -1.0f;
    if (settings.arcMode == TArcMode::Radius) {
        const float v = settings.arcRadius + sign * settings.arcRadiusStep;
        if (v > 0 && v <= kMaxToolLength)
            settings.arcRadius = v;
        return true;
    }
    if (settings.arcMode == TArcMode::Semicircle) {
        const float v = settings.arcHalfMoonRatio + sign * settings.arcHalfMoonStep;
        if (v > 0)
            settings.arcHalfMoonRatio = v;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Mouse events

void TToolController::beginEvent(const TPointerEvent& ev) {
    m_search.sync();
    m_lastMods = ev.mods;
    m_scale = ev.scale;
    m_lastMm = ev.mm;
    // A drag whose document was replaced under it (undo, load) is dropped.
    if ((m_shapeDrag || !m_edges.empty() || m_cpEdit) && !sessionUnchangedSinceDragStart())
        abandonDrags();
}

TCanvasResponse TToolController::mouseDown(const TPointerEvent& ev) {
    beginEvent(ev);
    TCanvasResponse r;
    m_firstMm = ev.mm;
    m_pressButton = ev.button;
    m_pressMoved = false;
    m_dragTried = false;
    if (ev.button != TMouseButton::Left)
        return r; // right and middle buttons pan the view
    m_mouseDown = true;
    updateSticky(ev);
    m_pressSticky = m_sticky;
    if (const auto cp = controlPointAt(ev.mm, ev.scale)) {
        m_cpEdit = std::make_unique<TCpEdit>();
        m_cpEdit->ref = *cp;
        rememberDragStart();
        r.repaint = true;
    } else if (ev.mods.ctrl || ev.mods.alt) {
        m_rangeSelecting = true;
    }
    return r;
}

TCanvasResponse TToolController::mouseMove(const TPointerEvent& ev) {
    TCanvasResponse r;
    const bool hadSticky = bool(m_sticky);
    const TPointF oldSticky = m_sticky ? m_sticky->point : TPointF();
    beginEvent(ev);
    updateSticky(ev);

    if (m_mouseDown && pixelsBetween(ev.mm, m_firstMm, ev.scale) >= 1.0f)
        m_pressMoved = true;
    if (m_shapeDrag) {
        dragShapes(ev);
        r.repaint = true;
    } else if (m_cpEdit || !m_edges.empty()) {
        updateEdgePreviews(ev);
        r.repaint = true;
    } else if (m_rangeSelecting) {
        r.repaint = true;
    } else if (m_mouseDown && m_pressMoved && !m_dragTried) {
        m_dragTried = true;
        tryStartDrag(ev, r);
    }
    updateHighlights(ev);
    if (hadSticky != bool(m_sticky) || (m_sticky && !(m_sticky->point == oldSticky)) ||
        !m_clicked.empty() || !m_highlights.empty())
        r.repaint = true;
    return r;
}

TCanvasResponse TToolController::mouseUp(const TPointerEvent& ev) {
    beginEvent(ev);
    TCanvasResponse r;
    const bool wasDown = m_mouseDown;
    m_mouseDown = false;
    if (ev.button != TMouseButton::Left) {
        if (ev.button == TMouseButton::Right && m_pressButton == TMouseButton::Right &&
            pixelsBetween(ev.mm, m_firstMm, ev.scale) < 1.0f)
            rightClick(ev, r);
        return r;
    }
    if (m_doubleClicked) {
        // The release that follows a double click belongs to it.
        m_doubleClicked = false;
        abandonDrags();
        return r;
    }
    if (!wasDown)
        return r;
    updateSticky(ev);
    const float awayPx = pixelsBetween(ev.mm, m_firstMm, ev.scale);
    if (m_shapeDrag) {
        dropShapes(ev, r);
    } else if (m_cpEdit) {
        dropControlPoint(ev, r);
    } else if (!m_edges.empty()) {
        dropEdges(ev, r);
    } else if (m_rangeSelecting && awayPx >= 1.0f) {
        m_rangeSelecting = false;
        selectInRectangle(roundToMicron(m_firstMm), roundToMicron(ev.mm), ev.mods);
        r.repaint = true;
        r.commandStatesChanged = true;
    } else if (awayPx < 1.0f) {
        m_rangeSelecting = false;
        handleClick(ev, r);
    } else {
        m_rangeSelecting = false;
        r.releaseAwayPx = awayPx;
    }
    m_tangencyLines.clear();
    return r;
}

TCanvasResponse TToolController::doubleClick(const TPointerEvent& ev) {
    beginEvent(ev);
    TCanvasResponse r;
    m_doubleClicked = true;
    if (m_tool == TToolKind::Stitch)
        return r;
    r.repaint = true;
    r.commandStatesChanged = true;
    if (const auto cp = controlPointAt(ev.mm, ev.scale)) {
        m_cpMenuTarget = cp;
        applyToOpponent(true, true);
        return r;
    }
    const auto hits =
        hitTestShapes(roundToMicron(ev.mm), ev.scale, false, ev.mods.ctrl, false, false);
    TPM_Path* first = nullptr;
    for (TPM_Path* p : hits) {
        if (p->isLine() || p->isBezier() || p->isArc()) {
            first = p;
            break;
        }
    }
    if (first) {
        for (TPM_Path* p : connectedChain(first, ev.mods.ctrl))
            p->FSelected = true;
        if (completeGroups(m_session.document()) > 0) {
            auto scope = m_session.beginEdit();
            scope.commit(true);
        }
    }
    if (!anySelected())
        r.activateLayerOfShapeUnderCursor = true;
    return r;
}

// ---------------------------------------------------------------------------
// Clicks

void TToolController::handleClick(const TPointerEvent& ev, TCanvasResponse& r) {
    m_shapeCreated = false;
    r.repaint = true;
    r.commandStatesChanged = true;
    const TToolInfo& info = toolInfo(m_tool);
    if (!ev.mods.alt && onToolClick) {
        const TPointF pt = m_sticky && !ev.mods.ctrl ? m_sticky->point : roundToMicron(ev.mm);
        if (onToolClick(pt, ev, r))
            return;
    }
    if (!ev.mods.alt && info.drawsShapes && info.available) {
        if (!keepsSelectionOnClick(ev.mods))
            deselectAllShapes();
        const TPointF pt = m_sticky && !ev.mods.ctrl ? m_sticky->point : roundToMicron(ev.mm);
        if (m_clicked.empty() || !isSamePoint(m_clicked.back(), pt)) {
            toolPoint(pt, ev, r);
            m_shapeCreated = true;
            return;
        }
    }
    selectionClick(ev, r);
}

TPM_Path* TToolController::addShapes(std::vector<TPM_PathPtr> shapes) {
    if (shapes.empty())
        return nullptr;
    TPM_Path* last = nullptr;
    auto scope = m_session.beginEdit();
    for (auto& s : shapes) {
        s->FSelected = true;
        last = scope.add(std::move(s), m_session.activeLayer());
    }
    scope.commit();
    return last;
}

void TToolController::startLine(TPointF start) {
    m_clicked = {start};
    // Tangent points from the start to every visible circle become snap
    // targets, and so does the start itself.
    m_snapPoints.clear();
    const TShapeList& doc = m_session.document();
    for (const auto& p : doc) {
        if (!p->isEllipse() || std::fabs(p->FWidth - p->FHeight) >= 0.01f ||
            !doc.GetlayerVisible(p->FLayerID))
            continue;
        for (const TPointF& t : tangentPoints(start, p->FCenter, p->FWidth / 2))
            m_snapPoints.push_back(t);
    }
    if (!m_snapPoints.empty() && std::none_of(m_snapPoints.begin(), m_snapPoints.end(),
                                              [&](TPointF t) { return isSamePoint(t, start); }))
        m_snapPoints.push_back(start);
    // Lines ending at or passing through the start give the relative angle.
    const float e = 0.1f;
    std::vector<TPM_Path*> lines;
    for (TPM_Path* p : m_search.shapesNear({start.x - e, start.y - e, start.x + e, start.y + e})) {
        if (p->isLine())
            lines.push_back(p);
    }
    m_refDirs = referenceDirections(lines, start);
}

void TToolController::toolPoint(TPointF pt, const TPointerEvent& ev, TCanvasResponse& r) {
    auto make = [&]() { return newToolShape(m_session); };
    std::vector<TPM_PathPtr> out;
    switch (m_tool) {
    case TToolKind::Dot: {
        auto s = make();
        s->drawDotPath(pt, kDotRadius);
        out.push_back(std::move(s));
        break;
    }
    case TToolKind::Line: {
        if (m_clicked.empty()) {
            startLine(pt);
            return;
        }
        const auto e =
            constrainedLineEnd(m_clicked.front(), pt, ev.mods.shift, settings, m_refDirs);
        if (!e)
            return;
        auto s = make();
        s->drawLinePath(m_clicked.front(), e->end);
        out.push_back(std::move(s));
        break;
    }
    case TToolKind::Rect: {
        if (m_clicked.empty()) {
            m_clicked.push_back(pt);
            return;
        }
        const TPointF a = m_clicked.front();
        const TPointF b = constrainedRectCorner(a, pt, settings);
        if (isSamePoint(a, b))
            return;
        for (const auto& [p, q] : rectangleEdges(a, b)) {
            auto s = make();
            s->drawLinePath(p, q);
            out.push_back(std::move(s));
        }
        break;
    }
    case TToolKind::Ellipse: {
        if (m_clicked.empty()) {
            m_clicked.push_back(pt);
            return;
        }
        const TEllipseSpec e = ellipseFromClicks(m_clicked.front(), pt, ev.mods.shift, settings);
        if (e.isCircle()) {
            if (!(e.rx > 0.0005f))
                return;
            auto s = make();
            s->drawEllipsePath(e.centre, 2 * e.rx, 2 * e.rx);
            out.push_back(std::move(s));
        } else {
            if (!(std::min(e.rx, e.ry) > 0.0005f))
                return; // a flat ellipse is no shape: click again
            for (const auto& q : ellipseQuarterCurves(e)) {
                auto s = make();
                s->drawBezierPath(q[0], q[1], q[2], q[3]);
                out.push_back(std::move(s));
            }
        }
        break;
    }
    case TToolKind::Arc: {
        if (m_clicked.empty()) {
            m_clicked.push_back(pt);
            return;
        }
        const TPointF start = m_clicked.front();
        const bool threePoints = settings.arcMode == TArcMode::ThreePoints;
        if (m_clicked.size() == 1) {
            if (threePoints) {
                m_clicked.push_back(pt);
            } else if (const auto end =
                           fitArcEnd(start, pt, arcModeRadius(settings, calcDistance(start, pt)))) {
                m_clicked.push_back(*end);
            }
            return;
        }
        std::optional<TArcGeometry> a;
        if (threePoints) {
            a = arcThroughPoints(start, m_clicked[1], pt);
        } else {
            const float rad = arcModeRadius(settings, calcDistance(start, m_clicked[1]));
            if (const auto end = fitArcEnd(start, m_clicked[1], rad)) {
                m_clicked[1] = *end;
                a = arcTowardsSide(start, *end, rad, pt);
            }
        }
        if (!a)
            return; // the third click is dropped; the user clicks again
        auto s = make();
        s->drawArcPath(a->centre, {a->radius, a->radius}, a->start, a->end, a->sweep);
        out.push_back(std::move(s));
        break;
    }
    case TToolKind::Bezier: {
        if (m_clicked.size() < 3) {
            m_clicked.push_back(pt);
            return;
        }
        auto s = make();
        s->drawBezierPath(m_clicked[0], m_clicked[1], m_clicked[2], pt);
        out.push_back(std::move(s));
        break;
    }
    default:
        return;
    }
    m_clicked.clear();
    m_refDirs.clear();
    m_snapPoints.clear();
    r.shapeInfo = addShapes(std::move(out));
}

void TToolController::selectionClick(const TPointerEvent& ev, TCanvasResponse& r) {
    const TShiftState m = ev.mods;
    const TPointF pt = roundToMicron(ev.mm);
    r.repaint = true;
    r.commandStatesChanged = true;

    // Alt + Ctrl picks the line type of the shape under the cursor.
    if (m.alt && m.ctrl) {
        const auto hits = hitTestShapes(pt, ev.scale, false, true, false, true);
        if (!hits.empty() && hits.front()->FPalletIndex >= 0 &&
            hits.front()->FPalletIndex < kPalletCount)
            r.pickPalletIndex = hits.front()->FPalletIndex;
        return;
    }
    // Alt with a Bezier selected adds the Bezier joined to it at the cursor.
    if (m.alt) {
        for (TPM_Path* b : m_session.selectedShapes()) {
            if (!b->isBezier())
                continue;
            for (bool atStart : {true, false}) {
                const TPointF end = atStart ? b->FStartPt : b->FEndPt;
                if (pixelsBetween(end, pt, ev.scale) > kEndGrabPx)
                    continue;
                if (TPM_Path* n = joinedBezier(b, atStart)) {
                    n->FSelected = true;
                    auto scope = m_session.beginEdit();
                    scope.commit(true);
                    return;
                }
            }
        }
    }
    if (!keepsSelectionOnClick(m))
        deselectAllShapes();

    const bool allLayers = m.alt || m_tool == TToolKind::Offset;
    auto hits = hitTestShapes(pt, ev.scale, false, allLayers, false, !m.ctrl && !m.shift);
    if (hits.empty())
        hits = hitTestShapes(pt, ev.scale, false, allLayers, true, !m.ctrl && !m.shift);

    const TVisibilityContext vis = visibility();
    TPM_Path* firstSelected = nullptr;
    for (TPM_Path* h : hits) {
        const bool outlineOrText =
            h->FShapeType == ShapeType::Other || h->FShapeType == ShapeType::Text;
        if (m_tool == TToolKind::Offset && !outlineOrText)
            continue;
        if (!m.ctrl) {
            h->FSelected = true;
        } else if (isPalletVisibleFor(*h, vis.pallets) &&
                   (h->FLayerID == vis.activeLayer || m.alt || vis.ignoreLayer)) {
            h->FSelected = !h->FSelected;
        }
        h->FClickedPoint = pt;
        h->FIsManuallyClicked = true;
        if (h->FSelected && !firstSelected)
            firstSelected = h;
        if (h->FSelected && h->FShapeType == ShapeType::Text && !r.editText)
            r.editText = h;
    }
    if (hits.empty()) {
        if ((m_tool == TToolKind::Select || m_tool == TToolKind::LeatherSimulator) && !m.ctrl) {
            deselectAllShapes();
            m_showIntersections = false;
        } else if (m_tool == TToolKind::Text) {
            r.startTextAt = m_sticky ? m_sticky->point : pt;
        } else if (m_tool == TToolKind::Beveling) {
            deselectAllShapes();
        }
        return;
    }
    if (completeGroups(m_session.document()) > 0) {
        auto scope = m_session.beginEdit();
        scope.commit(true);
    }
    r.shapeInfo = firstSelected;
}

int TToolController::selectInRectangle(TPointF a, TPointF b, TShiftState mods) {
    m_search.sync();
    if (!mods.ctrl)
        deselectAllShapes();
    const TShapeList& doc = m_session.document();
    const TVisibilityContext vis = visibility();
    for (TPM_Path* p : m_search.shapesInside(a, b)) {
        if (!doc.GetlayerVisible(p->FLayerID))
            continue;
        if (mods.alt) {
            p->FSelected = true;
            continue;
        }
        if (mods.shift && p->isHole())
            continue;
        if (isPalletVisibleFor(*p, vis.pallets) && p->FLayerID == vis.activeLayer)
            p->FSelected = true;
    }
    if (completeGroups(m_session.document()) > 0) {
        auto scope = m_session.beginEdit();
        scope.commit(true);
    }
    int n = 0;
    for (const auto& p : m_session.document())
        n += p->FSelected ? 1 : 0;
    return n;
}

void TToolController::rightClick(const TPointerEvent& ev, TCanvasResponse& r) {
    const TPointF pt = roundToMicron(ev.mm);
    if (const auto cp = controlPointAt(ev.mm, ev.scale)) {
        m_cpMenuTarget = cp;
        r.contextMenu = TContextMenu::BezierControlPoint;
        return;
    }
    bool nonDotSelected = false;
    for (const auto& p : m_session.document()) {
        if (p->FSelected && p->FShapeType != ShapeType::Dot) {
            nonDotSelected = true;
            break;
        }
    }
    const auto hits = hitTestShapes(pt, ev.scale, true, true, false, false);
    const int active = m_session.activeLayer();
    const bool otherLayer =
        std::any_of(hits.begin(), hits.end(), [&](TPM_Path* p) { return p->FLayerID != active; });
    if (!nonDotSelected && !otherLayer)
        return;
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

TPM_Path* TToolController::lastRightClickItem() const {
    if (!m_lastRightClickItem || m_session.document().indexOf(m_lastRightClickItem) < 0)
        return nullptr;
    return m_lastRightClickItem;
}

std::vector<TPM_Path*> TToolController::connectedChain(TPM_Path* first, bool anyLayer) {
    const TShapeList& doc = m_session.document();
    const TPalletList* pallets = visibility().pallets;
    std::vector<TPM_Path*> chain{first};
    std::unordered_set<const TPM_Path*> seen{first};
    for (size_t i = 0; i < chain.size(); ++i) {
        const TPM_Path* p = chain[i];
        for (TPointF end : {p->FStartPt, p->FEndPt}) {
            const float e = 0.01f;
            for (TPM_Path* q : m_search.shapesNear({end.x - e, end.y - e, end.x + e, end.y + e})) {
                if (seen.count(q) || !(q->isLine() || q->isBezier() || q->isArc()))
                    continue;
                if (!anyLayer && q->FLayerID != first->FLayerID)
                    continue;
                if (!isShapeShown(doc, *q, pallets))
                    continue;
                if (isSamePoint(q->FStartPt, end) || isSamePoint(q->FEndPt, end)) {
                    seen.insert(q);
                    chain.push_back(q);
                }
            }
        }
    }
    return chain;
}

// ---------------------------------------------------------------------------
// Drags

void TToolController::tryStartDrag(const TPointerEvent& ev, TCanvasResponse& r) {
    if (startEdgeDrag(ev) || startShapeDrag(ev)) {
        m_showIntersections = true;
        rememberDragStart();
        r.repaint = true;
        if (m_shapeDrag)
            dragShapes(ev);
        else
            updateEdgePreviews(ev);
        return;
    }
    if (m_tool == TToolKind::Select || m_tool == TToolKind::Beveling ||
        m_tool == TToolKind::LeatherSimulator || ev.mods.alt) {
        m_rangeSelecting = true;
        r.repaint = true;
    }
}

bool TToolController::startEdgeDrag(const TPointerEvent& ev) {
    if (!m_pressSticky)
        return false;
    const float reach = kEndGrabPx / ev.scale;
    const TPointF at = m_firstMm;
    for (TPM_Path* p :
         m_search.shapesNear({at.x - reach, at.y - reach, at.x + reach, at.y + reach})) {
        if (!p->FSelected || !(p->isLine() || p->isBezier() || p->isArc()))
            continue;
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
    m_snapPoints.clear();
    const TShapeList& doc = m_session.document();
    for (const TEdgeDrag& e : m_edges) {
        if (!e.shape->isLine())
            continue;
        const TPointF fixed = e.atStart ? e.shape->FEndPt : e.shape->FStartPt;
        for (const auto& c : doc) {
            if (isCircleShape(*c) && c.get() != e.shape)
                for (const TPointF& t : tangentPoints(fixed, c->FCenter, c->FWidth / 2))
                    m_snapPoints.push_back(t);
        }
    }
    return true;
}

bool TToolController::startShapeDrag(const TPointerEvent& ev) {
    const TPointF at = roundToMicron(m_firstMm);
    auto hits = hitTestShapes(at, ev.scale, false, false, false, true);
    if (hits.empty())
        hits = hitTestShapes(at, ev.scale, false, false, true, true);
    bool grabbed = std::any_of(hits.begin(), hits.end(), [](TPM_Path* p) { return p->FSelected; });
    const std::vector<TPM_Path*> selected = m_session.selectedShapes();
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

    auto d = std::make_unique<TShapeDrag>();
    d->shapes = selected;
    d->saved.reserve(selected.size());
    for (TPM_Path* p : selected)
        d->saved.push_back(p->fields());
    if (m_manualGrip) {
        d->gripStart = *m_manualGrip;
    } else if (gripOverride) {
        d->gripStart = *gripOverride;
    } else {
        // The characteristic point of the selection nearest to the cursor.
        const TPointF cur = m_pressSticky ? m_pressSticky->point : at;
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
    if (selected.size() == 1 && isCircleShape(*selected[0]))
        d->circle = selected[0];
    m_shapeDrag = std::move(d);
    return true;
}

void TToolController::dragShapes(const TPointerEvent& ev) {
    TShapeDrag& d = *m_shapeDrag;
    const TPointF raw = roundToMicron(ev.mm) - roundToMicron(m_firstMm);
    TPointF total = raw;
    m_tangencyLines.clear();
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
        q.extraPoints = &m_snapPoints;
        const float gridReach = kDragSnapRadiusPx / ev.scale;
        if (d.gripStart) {
            const TPointF g = *d.gripStart + raw;
            const auto t = m_search.findSnapTarget(g, q);
            if (t && !(t->point == g)) {
                c = t->point - g;
            } else if (options.showGrid) {
                const TPointF n = nearestGridNode(g, options.gridTick);
                if (calcDistance(n, g) <= gridReach)
                    c = n - g;
            }
        } else {
            float best = std::numeric_limits<float>::infinity();
            for (size_t i = 0; i < d.shapes.size(); ++i) {
                if (d.shapes[i]->isHole())
                    continue;
                for (TPointF e : {d.saved[i].FStartPt, d.saved[i].FEndPt}) {
                    const TPointF g = e + raw;
                    const auto t = m_search.findSnapTarget(g, q);
                    if (t && t->distance < best) {
                        best = t->distance;
                        c = t->point - g;
                    }
                }
            }
        }
        total = raw + c;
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
            for (TPM_Path* p : m_search.shapesNear(
                     {centre.x - reach, centre.y - reach, centre.x + reach, centre.y + reach})) {
                if (!p->isLine() || p->FSelected)
                    continue;
                TPointF normal, foot;
                float dist = 0;
                if (!perpendicularFootOnLine(centre, *p, normal, foot, dist))
                    continue;
                const float gapPx = std::fabs(dist - r) * ev.scale;
                if (gapPx < kTangencyPx)
                    nears.push_back({p, gapPx, foot - normal * r});
            }
            std::sort(nears.begin(), nears.end(),
                      [](const TNear& a, const TNear& b) { return a.gapPx < b.gapPx; });
            for (size_t i = 0; i < nears.size() && i < 2; ++i)
                m_tangencyLines.push_back(nears[i].line);
            if (!nears.empty())
                total = nears.front().centre - d.saved[ci].FCenter;
        }
    }
    const TPointF step = total - d.applied;
    if (step == TPointF(0, 0))
        return;
    for (TPM_Path* p : d.shapes) {
        moveShapeBy(*p, step);
        m_search.shapeChanged(p);
    }
    d.applied = total;
    if (d.gripStart)
        d.grip = *d.gripStart + total;
}

void TToolController::dropShapes(const TPointerEvent& ev, TCanvasResponse& r) {
    std::unique_ptr<TShapeDrag> d = std::move(m_shapeDrag);
    r.repaint = true;
    r.commandStatesChanged = true;
    const bool atPress = pixelsBetween(ev.mm, m_firstMm, ev.scale) < 1.0f;
    if (!atPress) {
        m_shapeDrag = std::move(d);
        dragShapes(ev);
        d = std::move(m_shapeDrag);
    }
    // Put every shape back exactly, then move it once by the final amount,
    // so a long drag leaves no rounding drift.
    for (size_t i = 0; i < d->shapes.size(); ++i)
        d->shapes[i]->restoreFields(d->saved[i]);
    if (atPress || d->applied == TPointF(0, 0))
        return; // a drag that ends where it started changes nothing
    auto scope = m_session.beginEdit();
    for (TPM_Path* p : d->shapes) {
        scope.willChange(p);
        moveShapeBy(*p, d->applied);
    }
    scope.commit();
    r.shapeInfo = d->shapes.front();
}

void TToolController::updateEdgePreviews(const TPointerEvent& ev) {
    const TPointF target = m_sticky && !ev.mods.ctrl ? m_sticky->point : roundToMicron(ev.mm);
    for (TEdgeDrag& e : m_edges) {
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

void TToolController::dropEdges(const TPointerEvent& ev, TCanvasResponse& r) {
    std::vector<TEdgeDrag> edges = std::move(m_edges);
    m_edges.clear();
    m_snapPoints.clear();
    r.repaint = true;
    r.commandStatesChanged = true;
    if (pixelsBetween(ev.mm, m_firstMm, ev.scale) < 1.0f)
        return;
    const TPointF target = m_sticky && !ev.mods.ctrl ? m_sticky->point : roundToMicron(ev.mm);
    auto scope = m_session.beginEdit();
    for (TEdgeDrag& e : edges) {
        auto probe = e.shape->createCopy();
        if (!moveShapeEnd(*probe, e.atStart, target, ev.mods))
            continue;
        scope.willChange(e.shape);
        moveShapeEnd(*e.shape, e.atStart, target, ev.mods);
        r.shapeInfo = e.shape;
    }
    scope.commit();
}

void TToolController::dropControlPoint(const TPointerEvent& ev, TCanvasResponse& r) {
    std::unique_ptr<TCpEdit> edit = std::move(m_cpEdit);
    r.repaint = true;
    if (pixelsBetween(ev.mm, m_firstMm, ev.scale) < 1.0f)
        return;
    r.commandStatesChanged = true;
    TPM_Path* b = edit->ref.shape;
    const TPointF target = m_sticky && !ev.mods.ctrl ? m_sticky->point : roundToMicron(ev.mm);
    auto scope = m_session.beginEdit();
    scope.willChange(b);
    if (edit->ref.isCP1)
        b->drawBezierPath(b->FStartPt, target, b->FBezierCp2, b->FEndPt);
    else
        b->drawBezierPath(b->FStartPt, b->FBezierCp1, target, b->FEndPt);
    if (ev.mods.shift) {
        // The Bezier joined at that end mirrors its control point.
        const bool atStart = edit->ref.isCP1;
        if (TPM_Path* n = joinedBezier(b, atStart)) {
            const TPointF j = atStart ? b->FStartPt : b->FEndPt;
            const TPointF mirrored = j * 2.0f - target;
            scope.willChange(n);
            if (isSamePoint(n->FStartPt, j))
                n->drawBezierPath(n->FStartPt, mirrored, n->FBezierCp2, n->FEndPt);
            else
                n->drawBezierPath(n->FStartPt, n->FBezierCp1, mirrored, n->FEndPt);
        }
    }
    scope.commit();
    r.shapeInfo = b;
}

std::optional<TToolController::TCpRef> TToolController::controlPointAt(TPointF pt, float scale) {
    const float reach = kHandleGrabPx / scale;
    for (TPM_Path* p :
         m_search.shapesNear({pt.x - reach, pt.y - reach, pt.x + reach, pt.y + reach})) {
        if (!p->FSelected || !p->isBezier() || p->FGroupID != 0)
            continue;
        if (pixelsBetween(p->FBezierCp1, pt, scale) <= kHandleGrabPx)
            return TCpRef{p, true};
        if (pixelsBetween(p->FBezierCp2, pt, scale) <= kHandleGrabPx)
            return TCpRef{p, false};
    }
    return std::nullopt;
}

TPM_Path* TToolController::joinedBezier(const TPM_Path* bezier, bool atStart) {
    const TPointF j = atStart ? bezier->FStartPt : bezier->FEndPt;
    const float e = 0.01f;
    for (TPM_Path* q : m_search.shapesNear({j.x - e, j.y - e, j.x + e, j.y + e})) {
        if (q != bezier && q->isBezier() &&
            (isSamePoint(q->FStartPt, j) || isSamePoint(q->FEndPt, j)))
            return q;
    }
    return nullptr;
}

bool TToolController::applyToOpponent(bool flat, bool sameLength) {
    if (!m_cpMenuTarget)
        return false;
    TPM_Path* b = m_cpMenuTarget->shape;
    if (m_session.document().indexOf(b) < 0 || !b->isBezier())
        return false;
    const bool atStart = m_cpMenuTarget->isCP1;
    TPM_Path* n = joinedBezier(b, atStart);
    if (!n)
        return false;
    const TPointF j = atStart ? b->FStartPt : b->FEndPt;
    const TPointF arm = (atStart ? b->FBezierCp1 : b->FBezierCp2) - j;
    const bool nAtStart = isSamePoint(n->FStartPt, j);
    const TPointF nArm = (nAtStart ? n->FBezierCp1 : n->FBezierCp2) - j;
    const float armLen = float(arm.length());
    const float nLen = float(nArm.length());
    TPointF dir = nLen > 0 ? nArm / nLen : TPointF();
    if (flat) {
        if (!(armLen > 0))
            return false;
        dir = arm * (-1.0f / armLen);
    }
    const float len = sameLength ? armLen : nLen;
    const TPointF cp = j + dir * len;
    auto scope = m_session.beginEdit();
    scope.willChange(n);
    if (nAtStart)
        n->drawBezierPath(n->FStartPt, cp, n->FBezierCp2, n->FEndPt);
    else
        n->drawBezierPath(n->FStartPt, n->FBezierCp1, cp, n->FEndPt);
    scope.commit();
    return true;
}

bool TToolController::bezierCpMakeOpponentFlat() {
    return applyToOpponent(true, false);
}

bool TToolController::bezierCpMakeOpponentSameLength() {
    return applyToOpponent(false, true);
}

bool TToolController::bezierCpMakeOpponentSymmetric() {
    return applyToOpponent(true, true);
}

// ---------------------------------------------------------------------------
// Painting

void TToolController::modifiersChanged(TShiftState mods, TCanvasResponse* response) {
    m_lastMods = mods;
    if (response && (!m_clicked.empty() || !m_edges.empty() || m_cpEdit))
        response->repaint = true;
}

TCanvasOverlay TToolController::overlay() const {
    TCanvasOverlay o;
    // Shapes a drag refers to may be gone when the document was replaced
    // under it (undo during a drag); then only owned previews are shown.
    const bool live = sessionUnchangedSinceDragStart();
    if (m_sticky && !m_lastMods.ctrl)
        o.snappedPoint = m_sticky->point;
    o.clickedPoints = m_clicked;
    o.snapPoints = m_snapPoints;
    o.toolPreview = toolPreview(m_tool, m_clicked, snappedCursor(), m_lastMods.shift, settings,
                                m_refDirs, m_scale);
    if (m_rangeSelecting && m_pressMoved) {
        const TPointF a = m_firstMm, b = m_lastMm;
        o.rangeRect =
            TRectF(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
    }
    o.highlights = m_highlights;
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
        if (m_cpEdit->preview) {
            o.editedBezier = m_cpEdit->preview.get();
            o.dragPreviewShapes.push_back(m_cpEdit->preview.get());
        } else if (live) {
            o.editedBezier = m_cpEdit->ref.shape;
        }
    }
    if (live)
        o.tangencyLines = m_tangencyLines;
    o.showIntersections = m_showIntersections;
    return o;
}
