/*
 * Routes each pointer, key and wheel event to the active tool through one shared tool context,
 * while the Select tool stays reachable for the drags and selection gestures that every tool
 * shares. Each mouse event calls beginEvent first, which syncs the shape search with the document
 * and records modifiers, scale and cursor in the context. afterEvent then refreshes the selection
 * order when the response asks for a repaint or a command-state update. Tool changes all go
 * through switchTool, which winds down the old tool before activating the new one. Painting
 * gathers the context's marks into a millimetre overlay and then converts it into screen strokes,
 * marks and labels.
 */
#include "canvas/ToolController.h"

#include "canvas/tools/CanvasTool.h"
#include "canvas/tools/SelectTool.h"
#include "canvas/tools/StitchingTool.h"
#include "canvas/tools/ToolGeometry.h"
#include "canvas/tools/ToolRegistry.h"
#include "canvas/tools/TrimTool.h"
#include "render/Renderer.h"
#include "session/DocumentSession.h"

#include <algorithm>

namespace {

// Colours of the tool marks.
constexpr TAlphaColor kSnapTargetColor = 0xFFFFFF00u; // the highlighted target snapped to
constexpr TAlphaColor kNearTargetColor = 0xFF00FF00u; // other targets nearby
constexpr TAlphaColor kGripColor = 0xFF0000FFu;       // the point a drag holds the shapes by
constexpr TAlphaColor kExtraSnapColor = 0xFF00BFFFu;  // tangent points and the like
constexpr TAlphaColor kTangencyColor = 0xFFFF00FFu;   // lines a dragged circle touches

} // namespace

// The context keeps references to m_search and to the public settings, corners and options; all of
// them are declared before m_ctx, so they are constructed first.
TToolController::TToolController(TDocumentSession& session)
    : m_session(session), m_search(session), m_ctx(session, m_search, settings, corners, options) {
    // Several searches run per event: the index is checked against the
    // document once at the start of each, and shapes the tools move are
    // reported to it as they move.
    m_search.setAutoSync(false);
    // One tool is made per registered factory, keyed by kind; a later factory of the same kind
    // replaces an earlier one.
    for (const TToolFactory& f : builtTools())
        m_tools[f.kind] = f.make(session);
    // at() throws when no Select tool was built, and the cast assumes that entry is a TSelectTool;
    // Select becomes the first active tool.
    m_ctx.m_select = static_cast<TSelectTool*>(m_tools.at(TToolKind::Select).get());
    m_ctx.m_active = m_ctx.m_select;
    // The candidates of the stitching tool's next press are snap targets.
    options.stitchPreviewPoints = &stitching().FStitchIntersections;
}

// Defined here, where TCanvasTool is complete, so the unique_ptrs in m_tools can delete their
// tools.
TToolController::~TToolController() = default;

// ---------------------------------------------------------------------------
// Tools

TCanvasTool* TToolController::tool(TToolKind kind) const {
    const auto it = m_tools.find(kind);
    // A kind that has no built or installed tool gives null.
    return it == m_tools.end() ? nullptr : it->second.get();
}

TToolKind TToolController::currentTool() const {
    return active().kind();
}

bool TToolController::installTool(std::unique_ptr<TCanvasTool> t) {
    // Select is refused because m_ctx.m_select points into the map entry it would replace.
    if (!t || t->kind() == TToolKind::Select)
        return false;
    const TToolKind kind = t->kind();
    // Switching away first deactivates the old tool and moves m_ctx.m_active off it, so it is not
    // left dangling when the assignment below destroys it; the response of that switch is
    // discarded.
    if (tool(kind) == &active()) {
        TCanvasResponse ignored;
        switchTool(TToolKind::Select, ignored);
    }
    m_tools[kind] = std::move(t);
    return true;
}

TStitchingTool& TToolController::stitching() {
    // at() throws when Stitch is not built, and the cast assumes the tool is a TStitchingTool; the
    // constructor already relies on this.
    return *static_cast<TStitchingTool*>(m_tools.at(TToolKind::Stitch).get());
}

TTrimTool* TToolController::trimTool() const {
    // Null when Trimming is not built or has been replaced by a tool of another class through
    // installTool.
    return dynamic_cast<TTrimTool*>(tool(TToolKind::Trimming));
}

const TNotchTool& TToolController::notch() const {
    // Requires a TTrimTool installed under Trimming.
    return trimTool()->notch();
}

void TToolController::setNotchMode(bool on) {
    // The flag is stored even when there is no trimming tool to cancel a notch on.
    corners.notchMode = on;
    if (TTrimTool* t = trimTool())
        t->cancelNotch();
}

void TToolController::chooseIron(const TPrickingIronPtr& iron, int blades) {
    stitching().chooseIron(iron, blades);
}

bool TToolController::switchTool(TToolKind kind, TCanvasResponse& r) {
    TCanvasTool* next = tool(kind);
    if (!next)
        return false;
    // Drags are abandoned while the old tool is still active, so a half-finished drag does not
    // carry over into the next tool. Choosing the already active kind still runs the whole
    // sequence, deactivating and reactivating it.
    select().abandonDrags(m_ctx);
    m_ctx.showIntersections = toolShowsIntersections(kind);
    m_ctx.clicked.clear();
    m_ctx.snapPoints.clear();
    active().deactivate(m_ctx);
    const TToolInfo& info = toolInfo(kind);
    m_topTab = QString::fromLatin1(info.topTab);
    if (info.clearsSelection)
        m_ctx.deselectAllShapes();
    m_ctx.m_active = next;
    // Only kinds other than Select are remembered, so lastUsedTool names the last tool that was
    // not Select.
    if (kind != TToolKind::Select)
        m_ctx.lastUsedTool = kind;
    r.repaint = true;
    r.commandStatesChanged = true;
    r.toolChanged = true;
    next->activate(m_ctx);
    return true;
}

TCanvasResponse TToolController::chooseTool(TToolKind kind) {
    TCanvasResponse r;
    // An unbuilt kind returns a default response with no flags set, and afterEvent is skipped.
    if (switchTool(kind, r))
        afterEvent(r);
    return r;
}

TCanvasResponse TToolController::chooseToolByKey(QChar ch) {
    const auto kind = toolForKey(ch);
    // A character without a hot key returns a default response; a hot key whose tool is not built
    // is refused by chooseTool.
    if (!kind)
        return {};
    return chooseTool(*kind);
}

TCanvasResponse TToolController::escape() {
    TCanvasResponse r;
    // The tool's own pending step only gets the first chance when it is not Select, has no clicked
    // points and no drag is running. If the tool handles it, the response is returned without
    // afterEvent.
    const bool toolWithoutPoints = &active() != &select() && m_ctx.clicked.empty() &&
                                   !select().isEdgeDragging() && !select().isShapeDragging();
    if (toolWithoutPoints && active().escapePending(m_ctx, r))
        return r;
    r.repaint = true;
    r.commandStatesChanged = true;
    // A running drag absorbs the Esc; only when there was none does the tool's escape run and
    // possibly name a tool to switch to.
    if (!select().escapeDrags(m_ctx)) {
        if (const auto next = active().escape(m_ctx))
            switchTool(*next, r);
    }
    afterEvent(r);
    return r;
}

bool TToolController::wheel(int delta, TShiftState mods) {
    // beginEvent is not called, so the search is not synced for wheel handling.
    return active().wheel(m_ctx, delta, mods);
}

// ---------------------------------------------------------------------------
// Mouse events

void TToolController::beginEvent(const TPointerEvent& ev) {
    // Auto-sync is off (see the constructor), so this is where the index catches up with the
    // document before any tool searches.
    m_search.sync();
    m_ctx.mods = ev.mods;
    m_ctx.scale = ev.scale;
    m_ctx.lastMm = ev.mm;
    // Runs before every tool handler, so no handler sees a drag left over from a replaced
    // document.
    select().checkDocument(m_ctx);
}

void TToolController::afterEvent(const TCanvasResponse& r) {
    // Moves and wheel events never reach this, so the selection order is only updated after
    // presses, releases, double clicks, Esc and tool changes.
    if (r.commandStatesChanged || r.repaint)
        m_ctx.trackSelectionOrder();
}

TCanvasResponse TToolController::mouseDown(const TPointerEvent& ev) {
    beginEvent(ev);
    TCanvasResponse r;
    // The press state is reset before the tool sees the press, so the tool reads this press's
    // start point and button.
    m_ctx.firstMm = ev.mm;
    m_ctx.pressButton = ev.button;
    m_ctx.pressMoved = false;
    m_ctx.dragTried = false;
    active().mouseDown(m_ctx, ev, r);
    afterEvent(r);
    return r;
}

TCanvasResponse TToolController::mouseMove(const TPointerEvent& ev) {
    beginEvent(ev);
    TCanvasResponse r;
    active().mouseMove(m_ctx, ev, r);
    // The hover state is written after the tool has handled the move, so snappedCursor uses the
    // snap state this move produced; no afterEvent runs on moves.
    m_ctx.hoverMods = ev.mods;
    m_ctx.hoverMm = m_ctx.snappedCursor();
    m_ctx.hovering = true;
    return r;
}

TCanvasResponse TToolController::mouseUp(const TPointerEvent& ev) {
    beginEvent(ev);
    TCanvasResponse r;
    active().mouseUp(m_ctx, ev, r);
    m_ctx.hoverMods = ev.mods;
    m_ctx.hoverMm = m_ctx.snappedCursor();
    // The selection order is tracked on every release; afterEvent may track it again.
    m_ctx.trackSelectionOrder();
    afterEvent(r);
    return r;
}

TCanvasResponse TToolController::doubleClick(const TPointerEvent& ev) {
    beginEvent(ev);
    TCanvasResponse r;
    // The flag is set here and is not reset by the controller.
    m_ctx.doubleClicked = true;
    active().doubleClick(m_ctx, ev, r);
    m_ctx.trackSelectionOrder();
    afterEvent(r);
    return r;
}

void TToolController::modifiersChanged(TShiftState mods, TCanvasResponse* response) {
    m_ctx.mods = mods;
    m_ctx.hoverMods = mods;
    // Repaint is asked for only while points are clicked, an edge is dragged or a control point is
    // edited, the states whose previews depend on the modifiers. A null response still updates the
    // modifiers and notifies the tool.
    if (response &&
        (!m_ctx.clicked.empty() || select().isEdgeDragging() || select().isControlPointEditing()))
        response->repaint = true;
    active().modifiersChanged(m_ctx, mods, response);
}

// ---------------------------------------------------------------------------
// Drags, selection and the control-point menu

std::optional<TPointF> TToolController::stickyPoint() const {
    if (!m_ctx.sticky)
        return std::nullopt;
    return m_ctx.sticky->point;
}

bool TToolController::isShapeDragging() const {
    return select().isShapeDragging();
}

bool TToolController::isEdgeDragging() const {
    return select().isEdgeDragging();
}

bool TToolController::isControlPointEditing() const {
    return select().isControlPointEditing();
}

bool TToolController::isRangeSelecting() const {
    return select().isRangeSelecting();
}

bool TToolController::intersectionMarkersShown() const {
    // Markers are hidden for the length of a shape drag even when they are switched on.
    return m_ctx.showIntersections && !select().isShapeDragging();
}

void TToolController::setManualGripPoint(std::optional<TPointF> p) {
    select().setManualGripPoint(p);
}

int TToolController::selectInRectangle(TPointF a, TPointF b, TShiftState mods) {
    return select().selectInRectangle(m_ctx, a, b, mods);
}

bool TToolController::bezierCpMakeOpponentFlat() {
    return select().bezierCpMakeOpponentFlat(m_ctx);
}

bool TToolController::bezierCpMakeOpponentSameLength() {
    return select().bezierCpMakeOpponentSameLength(m_ctx);
}

bool TToolController::bezierCpMakeOpponentSymmetric() {
    return select().bezierCpMakeOpponentSymmetric(m_ctx);
}

TPM_Path* TToolController::lastRightClickItem() const {
    return select().lastRightClickItem(m_ctx);
}

// ---------------------------------------------------------------------------
// Painting

TCanvasOverlay TToolController::overlay() const {
    TCanvasOverlay o;
    // While Ctrl is held no snapped point is reported, matching snappedCursor, which ignores
    // snapping under Ctrl.
    if (m_ctx.sticky && !m_ctx.mods.ctrl)
        o.snappedPoint = m_ctx.sticky->point;
    o.clickedPoints = m_ctx.clicked;
    o.snapPoints = m_ctx.snapPoints;
    o.highlights = m_ctx.highlights;
    o.showIntersections = m_ctx.showIntersections;
    active().overlay(m_ctx, o);
    // The Select tool's gesture overlay is applied after the active tool's overlay.
    select().gestureOverlay(m_ctx, o);
    return o;
}

TToolOverlay TToolController::overlay(const TViewTransform& view,
                                      const TOverlayStyle& style) const {
    const TCanvasOverlay o = overlay();
    TToolOverlay t;
    t.snappedPoint = o.snappedPoint;
    t.clickedPoints = o.clickedPoints;
    t.ctrlHeld = m_ctx.hoverMods.ctrl;
    t.currentThickness = style.currentThickness;

    for (TPointF p : o.snapPoints)
        t.marks.push_back({p, 3.0f, 1.0f, kExtraSnapColor, false, 1.0f});

    // The rubber band of the shape in progress.
    for (const TPathData& path : o.toolPreview.strokes) {
        TOverlayStroke s;
        s.path = path;
        // Preview strokes take the view's centreline colour only when the preview asks for it;
        // otherwise the colour stays 0.
        s.color = o.toolPreview.centrelineColour ? view.FColor_Centerline : 0;
        t.strokes.push_back(std::move(s));
    }
    for (const TPreviewLabel& l : o.toolPreview.labels) {
        TOverlayText text;
        const TPointF at = view.worldToScreen(l.at);
        // The label is centred on the screen position of its world point, shifted vertically by
        // offsetYPx screen pixels.
        text.screenPos = {at.x, at.y + l.offsetYPx};
        text.text = previewLabelText(l, style.lengthFormat, style.locale);
        text.opacity = l.opacity;
        text.centred = true;
        t.texts.push_back(std::move(text));
    }
    for (TPointF d : o.toolPreview.dots)
        t.marks.push_back({d, 3.0f, 1.0f, view.FColor_Drawing, true, 1.0f});

    if (o.rangeRect) {
        t.rangeSelection = std::make_pair(view.worldToScreen(o.rangeRect->topLeft()),
                                          view.worldToScreen(o.rangeRect->bottomRight()));
    }
    for (const TSnapHighlight& h : o.highlights)
        t.marks.push_back(
            {h.point, 7.0f, 2.0f, h.isSnapped ? kSnapTargetColor : kNearTargetColor, false, 1.0f});
    if (o.gripPoint)
        t.marks.push_back({*o.gripPoint, 5.0f, 2.0f, kGripColor, false, 1.0f});

    // Shapes as an end-point or control-point drag leaves them.
    for (const TPM_Path* p : o.dragPreviewShapes) {
        TOverlayStroke s;
        s.path = p->FData;
        s.color = p->FColor;
        // The stroke width scales with the view, but never drops below 1 pixel.
        s.widthPx = std::max(1.0f, strokeWidthPx(view.FScale.x, p->FThickness));
        s.dash = TStrokeDash::Solid;
        t.strokes.push_back(std::move(s));
    }
    // A bezier being edited gets two handle lines, start to first control point and second control
    // point to end, plus a dot on each of its four points.
    if (const TPM_Path* b = o.editedBezier) {
        for (const auto& [from, to] :
             {std::pair{b->FStartPt, b->FBezierCp1}, std::pair{b->FBezierCp2, b->FEndPt}}) {
            TOverlayStroke s;
            s.path = polyline({from, to});
            s.color = view.FHandleColor;
            s.widthPx = 1.0f;
            s.dash = TStrokeDash::Solid;
            s.opacity = 0.7f;
            t.strokes.push_back(std::move(s));
        }
        for (TPointF p : {b->FStartPt, b->FBezierCp1, b->FBezierCp2, b->FEndPt})
            t.marks.push_back({p, 3.0f, 1.0f, view.FHandleColor, true, 1.0f});
    }
    for (const TPM_Path* line : o.tangencyLines) {
        TOverlayStroke s;
        s.path = line->FData;
        s.color = kTangencyColor;
        s.widthPx = 2.0f;
        s.dash = TStrokeDash::Solid;
        t.strokes.push_back(std::move(s));
    }

    // The active tool paints last, after every shared mark has been added.
    active().paint(m_ctx, t, view, style);
    return t;
}
