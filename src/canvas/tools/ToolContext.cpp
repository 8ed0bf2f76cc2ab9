/*
 * Holds what a tool sees during one event: the session, the shape search, the settings and
 * options, the current snap target (sticky), the snap highlights, and the order in which shapes
 * were selected. updateSticky fills sticky, and clickPoint and snappedCursor then read it, with
 * Ctrl bypassing it. stickyQuery and updateHighlights ask the active tool (m_active) and the
 * Select tool (m_select) which drags are under way, so both pointers must be set before these are
 * called.
 */
#include "canvas/tools/ToolContext.h"

#include "canvas/tools/CanvasTool.h"
#include "canvas/tools/SelectTool.h"
#include "session/DocumentSession.h"

#include <unordered_set>

namespace {

// Pixel distance of the snap target search.
constexpr float kSnapRadiusPx = 5.0f;

} // namespace

TToolContext::TToolContext(TDocumentSession& s, TShapeSearch& sr, TToolSettings& st,
                           TCornerToolSettings& c, TCanvasOptions& o)
    : session(s), search(sr), settings(st), corners(c), options(o) {}

TVisibilityContext TToolContext::visibility() const {
    TVisibilityContext v;
    // A palette set in the canvas options takes precedence over the palettes of the loaded
    // document.
    v.pallets = options.pallets ? options.pallets : session.loadContext().pallets;
    v.activeLayer = session.activeLayer();
    v.ignoreLayer = options.ignoreLayer;
    return v;
}

TSnapQuery TToolContext::stickyQuery(float sc) const {
    TSnapQuery q;
    q.scale = sc;
    q.radiusPx = kSnapRadiusPx;
    q.extraPoints = &snapPoints;
    q.draggingShapes = m_select->isShapeDragging();
    // Grid nodes are offered to the drawing tools and to dragged end and
    // control points; stitching and trimming act on the outlines only.
    q.gridCandidate = options.showGrid && (m_active->drawsShapes() || m_select->isEdgeDragging() ||
                                           m_select->isControlPointEditing());
    q.gridTick = options.gridTick;
    q.stitchPreviewPoints = options.stitchPreviewPoints;
    return q;
}

void TToolContext::updateSticky(const TPointerEvent& ev) {
    sticky = search.findSnapTarget(roundToMicron(ev.mm), stickyQuery(ev.scale));
}

void TToolContext::updateHighlights(const TPointerEvent& ev) {
    highlights.clear();
    // Highlights are computed only while drawing, dragging, showing the scale or holding a manual
    // grip point. Ctrl suppresses them.
    const bool situation = m_active->drawsShapes() || m_select->isShapeDragging() ||
                           m_select->isEdgeDragging() || m_select->isControlPointEditing() ||
                           options.scaleShown || m_select->hasManualGripPoint();
    if (!options.highlightSnapTargets || !situation || ev.mods.ctrl)
        return;
    const std::optional<TPointF> stuck =
        sticky ? std::optional<TPointF>(sticky->point) : std::nullopt;
    highlights = search.snapHighlights(roundToMicron(ev.mm), stuck, ev.scale,
                                       m_select->isShapeDragging(), visibility().pallets);
}

TPointF TToolContext::clickPoint(const TPointerEvent& ev) const {
    // Ctrl ignores the snap target and returns the cursor rounded to a micron.
    return sticky && !ev.mods.ctrl ? sticky->point : roundToMicron(ev.mm);
}

TPointF TToolContext::snappedCursor() const {
    // This reads the context's stored modifiers and last cursor position, so it works without an
    // event.
    if (sticky && !mods.ctrl)
        return sticky->point;
    return roundToMicron(lastMm);
}

bool TToolContext::anySelected() const {
    for (const auto& p : session.document()) {
        if (p->FSelected)
            return true;
    }
    return false;
}

void TToolContext::deselectAllShapes() {
    for (const auto& p : session.document()) {
        // The manual-click flag is cleared on every shape. Temporary parameters are cleared only
        // on shapes that were selected.
        p->FIsManuallyClicked = false;
        if (p->FSelected) {
            p->FSelected = false;
            p->clearTempParams();
        }
    }
}

std::vector<TPM_Path*> TToolContext::hitTestShapes(TPointF pt, float sc, bool wideTolerance,
                                                   bool allLayers, bool insideTest,
                                                   bool nearestOnly) {
    // The search is synced first so the hit test sees the latest document edits.
    search.sync();
    THitTestQuery q;
    q.scale = sc;
    q.wideTolerance = wideTolerance;
    q.allLayers = allLayers;
    q.insideTest = insideTest;
    q.nearestOnly = nearestOnly;
    const TSnapQuery sq = stickyQuery(sc);
    return search.hitTestShapes(pt, q, visibility(), &sq);
}

TPM_Path* TToolContext::addShapes(std::vector<TPM_PathPtr> shapes) {
    // An empty list opens no edit scope and returns nullptr. Otherwise every shape goes onto the
    // active layer, already selected, within a single committed scope, and the last shape added is
    // returned.
    if (shapes.empty())
        return nullptr;
    TPM_Path* last = nullptr;
    auto scope = session.beginEdit();
    for (auto& s : shapes) {
        s->FSelected = true;
        last = scope.add(std::move(s), session.activeLayer());
    }
    scope.commit();
    return last;
}

void TToolContext::trackSelectionOrder() {
    std::unordered_set<const TPM_Path*> selected;
    for (const auto& p : session.document()) {
        if (p->FSelected)
            selected.insert(p.get());
    }
    // First the shapes that are no longer selected are dropped. Then newly selected shapes are
    // appended in document order, so earlier picks keep their places. For example, [A, B] with B
    // and C now selected becomes [B, C].
    std::erase_if(m_selectionOrder, [&](TPM_Path* p) { return selected.count(p) == 0; });
    std::unordered_set<const TPM_Path*> listed(m_selectionOrder.begin(), m_selectionOrder.end());
    for (const auto& p : session.document()) {
        if (p->FSelected && listed.insert(p.get()).second)
            m_selectionOrder.push_back(p.get());
    }
}
