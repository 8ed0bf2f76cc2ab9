/*
 * Puts the tool controller together with the stitching, notching and beveling tools behind one
 * event interface. Each mouse event goes to the controller first. Clicks the controller hands back
 * through its onToolClick hook reach toolClick, which stores its outcome in the pending members,
 * and mouseUp copies those into the response. After any event that repaints or changes command
 * states, the selection order is brought in line with the document's selected flags, and the
 * beveling tool reads pairs of lines from it. overlay merges the controller's marks with the
 * stitch and notch previews, which are drawn at the last hovered cursor.
 */
#include "canvas/CanvasTools.h"

#include "session/DocumentSession.h"

#include <algorithm>
#include <unordered_set>

namespace {

// Colours of the tool marks.
constexpr TAlphaColor kSnapTargetColor = 0xFFFFFF00u;      // the highlighted target snapped to
constexpr TAlphaColor kNearTargetColor = 0xFF00FF00u;      // other targets nearby
constexpr TAlphaColor kGripColor = 0xFF0000FFu;            // the point a drag holds the shapes by
constexpr TAlphaColor kExtraSnapColor = 0xFF00BFFFu;       // tangent points and the like
constexpr TAlphaColor kTangencyColor = 0xFFFF00FFu;        // lines a dragged circle touches
constexpr TAlphaColor kReachColor = 0xFFADFF2Fu;           // how far the next press reaches
constexpr TAlphaColor kStitchCandidateColor = 0xFFADFF2Fu; // where the next press may go

// A two-point open path, used for Bezier handles and the sides of the notch preview.
TPathData segmentPath(TPointF a, TPointF b) {
    TPathData d;
    d.moveTo(a);
    d.lineTo(b);
    return d;
}

// A full circle that starts at its rightmost point and sweeps 2π from angle 0. It is closed so the
// stroke has no gap at the seam.
TPathData circlePath(TPointF centre, float radius) {
    TPathData d;
    d.moveTo({centre.x + radius, centre.y});
    appendArcCurves(d, centre, radius, radius, 0.0, 2.0 * kPi);
    d.closePath();
    return d;
}

TUserMessage messageOf(const TStitchMessage& m) {
    return {m.key, m.english};
}

} // namespace

// The controller reads the stitching tool's candidate points through a pointer, so they become
// snap targets. The click hook captures this. Both refer into this object, so it must stay where
// it was built.
TCanvasTools::TCanvasTools(TDocumentSession& session)
    : m_session(session), m_tools(session), m_stitch(session) {
    m_tools.options.stitchPreviewPoints = &m_stitch.FStitchIntersections;
    m_tools.onToolClick = [this](TPointF pt, const TPointerEvent& ev, TCanvasResponse& r) {
        return toolClick(pt, ev, r);
    };
}

// ---------------------------------------------------------------------------
// The tool switch

TCanvasToolResponse TCanvasTools::chooseTool(TToolKind kind) {
    TCanvasToolResponse r;
    // When the controller refuses the tool, the empty response goes back and the notch and stitch
    // state are left alone.
    if (!m_tools.chooseTool(kind, &r))
        return r;
    // Every accepted switch drops a notch waiting for its second click. The stitching tool is
    // activated again each time it is chosen.
    m_notch.cancel();
    if (kind == TToolKind::Stitch)
        m_stitch.activate();
    afterEvent(r);
    return r;
}

TCanvasToolResponse TCanvasTools::chooseToolByKey(QChar ch) {
    const auto kind = toolForKey(ch);
    // A key with no tool gives a default response, so nothing is repainted.
    if (!kind)
        return {};
    return chooseTool(*kind);
}

TCanvasToolResponse TCanvasTools::escape() {
    TCanvasToolResponse r;
    // The stitch and notch cases of Esc apply only when the controller has nothing of its own to
    // cancel: a tool other than Select, no clicked points and no drag.
    const bool toolWithoutPoints = currentTool() != TToolKind::Select &&
                                   m_tools.clickedPoints().empty() && !m_tools.isEdgeDragging() &&
                                   !m_tools.isShapeDragging();
    if (toolWithoutPoints && currentTool() == TToolKind::Stitch && m_stitch.FStitchingCount > 0) {
        // The stitch in progress ends; the holes placed stay.
        m_stitch.escape();
        r.repaint = true;
        r.commandStatesChanged = true;
        return r;
    }
    if (toolWithoutPoints && currentTool() == TToolKind::Trimming && m_notch.mouth()) {
        m_notch.cancel();
        r.repaint = true;
        return r;
    }
    // Only the base part is assigned, so stitched and message stay empty for an Esc handled by the
    // controller.
    static_cast<TCanvasResponse&>(r) = m_tools.escape();
    // If Esc changed the tool, the same follow-up as chooseTool applies.
    if (r.toolChanged) {
        m_notch.cancel();
        if (currentTool() == TToolKind::Stitch)
            m_stitch.activate();
    }
    afterEvent(r);
    return r;
}

void TCanvasTools::setNotchMode(bool on) {
    corners.notchMode = on;
    // A waiting notch is dropped on every switch, in either direction.
    m_notch.cancel();
}

void TCanvasTools::chooseIron(const TPrickingIronPtr& iron, int blades) {
    m_stitch.chooseIron(iron, blades);
}

// ---------------------------------------------------------------------------
// Events

TCanvasToolResponse TCanvasTools::mouseDown(const TPointerEvent& ev) {
    TCanvasToolResponse r;
    // The controller handles the press; this object adds nothing to it beyond the selection
    // bookkeeping.
    static_cast<TCanvasResponse&>(r) = m_tools.mouseDown(ev);
    afterEvent(r);
    return r;
}

TCanvasToolResponse TCanvasTools::mouseMove(const TPointerEvent& ev) {
    TCanvasToolResponse r;
    static_cast<TCanvasResponse&>(r) = m_tools.mouseMove(ev);
    // The modifiers and snapped cursor are kept because overlay draws the stitch press and notch
    // preview at this point with these keys.
    m_mods = ev.mods;
    m_hoverMm = m_tools.snappedCursor();
    // Set only here, so the route and press previews appear only after the first move.
    m_hovering = true;
    // The previews of the stitching and notching tools follow the cursor.
    if ((currentTool() == TToolKind::Stitch && m_stitch.FStitchingCount > 0) ||
        (currentTool() == TToolKind::Trimming && m_notch.mouth()))
        r.repaint = true;
    return r;
}

TCanvasToolResponse TCanvasTools::mouseUp(const TPointerEvent& ev) {
    TCanvasToolResponse r;
    // The click hook may fill these during the controller's mouseUp. Clearing them first keeps an
    // earlier event's outcome out of this response.
    m_pendingStitch.reset();
    m_pendingMessage = {};
    m_bevelClick = false;
    static_cast<TCanvasResponse&>(r) = m_tools.mouseUp(ev);
    // A moved-from optional stays engaged, so it is reset a second time.
    r.stitched = std::move(m_pendingStitch);
    m_pendingStitch.reset();
    r.message = m_pendingMessage;
    m_mods = ev.mods;
    m_hoverMm = m_tools.snappedCursor();
    // The order is updated before beveling, so the line selected by this click counts as the
    // latest.
    trackSelectionOrder();
    // m_bevelClick is set only by toolClick for the Beveling tool.
    if (m_bevelClick)
        bevelIfReady(r);
    afterEvent(r);
    return r;
}

TCanvasToolResponse TCanvasTools::doubleClick(const TPointerEvent& ev) {
    TCanvasToolResponse r;
    static_cast<TCanvasResponse&>(r) = m_tools.doubleClick(ev);
    trackSelectionOrder();
    // A double click with the Beveling tool also tries the bevel, without waiting for the click
    // flag.
    if (currentTool() == TToolKind::Beveling)
        bevelIfReady(r);
    afterEvent(r);
    return r;
}

void TCanvasTools::modifiersChanged(TShiftState mods, TCanvasResponse* response) {
    m_mods = mods;
    m_tools.modifiersChanged(mods, response);
    // Only a stitch in progress repaints on a modifier change.
    if (response && currentTool() == TToolKind::Stitch && m_stitch.FStitchingCount > 0)
        response->repaint = true; // Shift skips the first blade of the next press
}

void TCanvasTools::afterEvent(TCanvasToolResponse& r) {
    // The selection can only have changed when the response asks for a repaint or a command-state
    // refresh.
    if (r.commandStatesChanged || r.repaint)
        trackSelectionOrder();
}

// Stitch and Trimming handle the click here and return true. Beveling and every other tool return
// false.
bool TCanvasTools::toolClick(TPointF pt, const TPointerEvent& ev, TCanvasResponse& r) {
    switch (currentTool()) {
    case TToolKind::Stitch: {
        // Shapes are hit-tested at the raw cursor rounded to 0.001 mm, while the stitch itself is
        // placed at pt as the controller passes it.
        const auto hits =
            m_tools.hitTestShapes(roundToMicron(ev.mm), ev.scale, false, false, false, false);
        const TStitchOutcome o = m_stitch.click(pt, hits, ev.mods.shift);
        if (!o.message.isEmpty())
            m_pendingMessage = messageOf(o.message);
        // Kept for mouseUp to copy into the response. The message is set only when the outcome
        // carries one.
        m_pendingStitch = o;
        r.repaint = true;
        r.commandStatesChanged = true;
        return true;
    }
    case TToolKind::Trimming: {
        r.repaint = true;
        r.commandStatesChanged = true;
        if (corners.notchMode) {
            const TGeomError e =
                m_notch.notchClick(m_session, pt, corners.notchDepth, corners.notchAngle);
            // A click on empty canvas (NothingUnderPoint) reports nothing; any other failure
            // becomes an English message with no key.
            if (e != TGeomError::None && e != TGeomError::NothingUnderPoint)
                m_pendingMessage = {QString(), QString::fromLatin1(geomErrorText(e))};
            return true;
        }
        // The hit tolerance of a click: 4 pixels.
        const auto done = trimAt(m_session, roundToMicron(ev.mm), 4.0f / ev.scale);
        // At 10 pixels per millimetre the tolerance is 0.4 mm. A miss stays silent, like the notch
        // case.
        if (!done && done.error() != TGeomError::NothingUnderPoint) {
            TUserMessage m = trimToolMessage(done.error());
            // An empty key means there is no specific wording for this error, so the generic error
            // text is used.
            if (m.key.isEmpty())
                m.english = QString::fromLatin1(geomErrorText(done.error()));
            m_pendingMessage = m;
        }
        return true;
    }
    case TToolKind::Beveling:
        // The click selects as usual; the bevel follows once two lines are
        // selected.
        m_bevelClick = true;
        return false;
    default:
        return false;
    }
}

void TCanvasTools::bevelIfReady(TCanvasToolResponse& r) {
    // Only lines are kept, in the order they were selected. With fewer than two, nothing happens,
    // so the first click of a pair simply selects.
    std::vector<TPM_Path*> lines;
    for (TPM_Path* p : m_selectionOrder) {
        if (p->isLine())
            lines.push_back(p);
    }
    if (lines.size() < 2)
        return;
    const auto done = bevelSelectedLines(m_session, lines, corners.bevelRadius);
    r.repaint = true;
    r.commandStatesChanged = true;
    r.shapeInfo = nullptr; // the clicked line may be gone
    if (!done) {
        TUserMessage m = bevelToolMessage(done.error());
        if (m.key.isEmpty())
            m.english = QString::fromLatin1(geomErrorText(done.error()));
        r.message = m;
    } else if (!done->empty()) {
        // The last shape the bevel returns is shown in the shape info.
        r.shapeInfo = done->back();
    }
    // The bevel changes the document, so the order is refreshed against it again.
    trackSelectionOrder();
}

void TCanvasTools::trackSelectionOrder() {
    // Keeps m_selectionOrder equal to the selected set while keeping first-selected order.
    // Unselected shapes are dropped, then newly selected ones are appended in document order. For
    // example, [A, B] with {B, C} now selected becomes [B, C]. Shapes no longer in the document
    // are dropped as well.
    std::unordered_set<const TPM_Path*> selected;
    for (const auto& p : m_session.document()) {
        if (p->FSelected)
            selected.insert(p.get());
    }
    std::erase_if(m_selectionOrder, [&](TPM_Path* p) { return selected.count(p) == 0; });
    std::unordered_set<const TPM_Path*> listed(m_selectionOrder.begin(), m_selectionOrder.end());
    for (const auto& p : m_session.document()) {
        // insert(...).second is true only for a shape not yet listed, so no shape is appended
        // twice.
        if (p->FSelected && listed.insert(p.get()).second)
            m_selectionOrder.push_back(p.get());
    }
}

// ---------------------------------------------------------------------------
// Painting

bool TCanvasTools::showIntersections() const {
    return m_tools.showIntersections() && !m_tools.isShapeDragging();
}

TToolOverlay TCanvasTools::overlay(const TViewTransform& view, const TOverlayStyle& style) const {
    // The controller's overlay is in millimetres. Texts and the range rectangle are converted to
    // screen points here; marks and strokes keep millimetres.
    const TCanvasOverlay o = m_tools.overlay();
    TToolOverlay t;
    t.snappedPoint = o.snappedPoint;
    t.clickedPoints = o.clickedPoints;
    t.ctrlHeld = m_mods.ctrl;
    t.currentThickness = style.currentThickness;

    for (TPointF p : o.snapPoints)
        t.marks.push_back({p, 3.0f, 1.0f, kExtraSnapColor, false, 1.0f});

    // The rubber band of the shape in progress.
    for (const TPathData& path : o.toolPreview.strokes) {
        TOverlayStroke s;
        s.path = path;
        // The view's centreline colour is used only when the preview asks for it, as in the arc's
        // second stage; otherwise 0 is passed.
        s.color = o.toolPreview.centrelineColour ? view.FColor_Centerline : 0;
        t.strokes.push_back(std::move(s));
    }
    for (const TPreviewLabel& l : o.toolPreview.labels) {
        TOverlayText text;
        const TPointF at = view.worldToScreen(l.at);
        // The offset is added after conversion, so it stays in pixels at any zoom. The ellipse's
        // labels at -30 and 0 stay 30 pixels apart.
        text.screenPos = {at.x, at.y + l.offsetYPx};
        text.text = previewLabelText(l, style.lengthFormat, style.locale);
        text.opacity = l.opacity;
        text.centred = true;
        t.texts.push_back(std::move(text));
    }
    for (TPointF d : o.toolPreview.dots)
        t.marks.push_back({d, 3.0f, 1.0f, view.FColor_Drawing, true, 1.0f});

    if (o.rangeRect) {
        // The rectangle is passed as its two converted corners.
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
        // The width never drops below 1 pixel, so thin shapes stay visible when zoomed out.
        s.widthPx = std::max(1.0f, strokeWidthPx(view.FScale.x, p->FThickness));
        s.dash = TStrokeDash::Solid;
        t.strokes.push_back(std::move(s));
    }
    if (const TPM_Path* b = o.editedBezier) {
        // Each end point is joined to its own control point: start to cp1, and cp2 to end.
        for (const auto& [from, to] :
             {std::pair{b->FStartPt, b->FBezierCp1}, std::pair{b->FBezierCp2, b->FEndPt}}) {
            TOverlayStroke s;
            s.path = segmentPath(from, to);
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

    // The stitch preview is added whenever the Stitch tool is current; appendStitchPreview decides
    // which parts apply.
    if (currentTool() == TToolKind::Stitch)
        appendStitchPreview(t, view);

    if (currentTool() == TToolKind::Trimming && m_notch.mouth()) {
        t.marks.push_back({*m_notch.mouth(), 3.0f, 1.0f, kNotchPreviewColor, true, 1.0f});
        // The mouth is always marked. The two sides appear only when preview returns a notch for
        // the hovered point.
        if (const auto g = m_notch.preview(m_hoverMm, corners.notchDepth, corners.notchAngle)) {
            for (TPointF edge : {g->edge1, g->edge2}) {
                TOverlayStroke s;
                s.path = segmentPath(g->tip, edge);
                s.color = kNotchPreviewColor;
                s.widthPx = 1.0f;
                s.dash = TStrokeDash::Solid;
                t.strokes.push_back(std::move(s));
            }
        }
    }
    return t;
}

void TCanvasTools::appendStitchPreview(TToolOverlay& t, const TViewTransform& view) const {
    // Candidate points are drawn even with no stitch in progress. The route and press previews
    // need a hover and a started stitch.
    for (TPointF p : m_stitch.FStitchIntersections)
        t.marks.push_back({p, 4.0f, 1.5f, kStitchCandidateColor, false, 0.9f});
    if (!m_hovering || m_stitch.FStitchingCount == 0)
        return;
    // The stretches a click here would prick as a route.
    for (const auto& piece : m_stitch.routePreview(m_hoverMm)) {
        TOverlayStroke s;
        s.path = piece->FData;
        s.color = view.FStrokeDefs.RulerPathColor;
        s.widthPx = 2.0f;
        s.dash = TStrokeDash::Solid;
        s.opacity = 0.8f;
        t.strokes.push_back(std::move(s));
    }
    // The holes of the next press and how far it reaches.
    const TStitchPreview press = m_stitch.previewPress(m_hoverMm, m_mods.shift);
    // Each hole is drawn twice: a mark at its centre and its own outline.
    for (const auto& hole : press.holes) {
        t.marks.push_back({hole->FCenter, 3.0f, 1.0f, hole->FColor, true, 0.6f});
        TOverlayStroke s;
        s.path = hole->FData;
        s.color = hole->FColor;
        s.widthPx = 1.5f;
        s.dash = TStrokeDash::Solid;
        s.opacity = 0.7f;
        t.strokes.push_back(std::move(s));
    }
    // The reach circle is drawn only when the preview asks for it and its radius is positive.
    if (press.showReach && press.reachRadius > 0.0f) {
        TOverlayStroke s;
        s.path = circlePath(press.reachCentre, press.reachRadius);
        s.color = kReachColor;
        s.widthPx = 0.8f;
        s.dash = TStrokeDash::Solid;
        t.strokes.push_back(std::move(s));
    }
}
