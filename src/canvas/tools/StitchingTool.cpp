/*
 * Adapts the stitch placement in commands/StitchCommands.h to the canvas. Each public method
 * passes the session, the tool itself (as the TStitchState that holds the stitch in progress) and
 * settings to the free function of the same name. The TToolContext overloads handle canvas events.
 * A click hit-tests the shapes under the cursor and copies the outcome into the response. Moves
 * and modifier changes ask for a repaint while a stitch is in progress. paint draws the
 * candidates, the route to the cursor, the next press's holes and its reach.
 */
#include "canvas/tools/StitchingTool.h"

#include "canvas/tools/ToolContext.h"
#include "canvas/tools/ToolGeometry.h"
#include "commands/StitchCommands.h"
#include "model/ShapeRecord.h"
#include "render/Renderer.h"
#include "session/DocumentSession.h"

#include <algorithm>

namespace {

// Colours of the tool's marks.
constexpr TAlphaColor kReachColor = 0xFFADFF2Fu;           // how far the next press reaches
constexpr TAlphaColor kStitchCandidateColor = 0xFFADFF2Fu; // where the next press may go

} // namespace

TStitchingTool::TStitchingTool(TDocumentSession& session)
    : TCanvasTool(kKind), m_session(session) {}

// blades is clamped to at least 1, so chooseIron(iron, 0) gives one blade. A null iron keeps the
// previous base pitch. The candidates are recomputed in every case because they depend on the
// iron, the blade count and the pitch.
void TStitchingTool::chooseIron(const TPrickingIronPtr& newIron, int newBlades) {
    iron = newIron;
    blades = std::max(newBlades, 1);
    if (newIron)
        settings.basePitch = newIron->FPitch;
    updateStitchCandidates();
}

void TStitchingTool::setReduceOneBlade(bool on) {
    settings.reduceOneBlade = on;
    updateStitchCandidates();
}

void TStitchingTool::activate() {
    FStitchingCount = 0;
    FStitchIntersections.clear();
}

// When no stitch is in progress the state is left untouched. Holes already pricked belong to the
// document and are not removed here.
void TStitchingTool::escape() {
    if (FStitchingCount > 0) {
        FStitchingCount = 0;
        FStitchIntersections.clear();
    }
}

TStitchOutcome TStitchingTool::click(TPointF p, const std::vector<TPM_Path*>& shapesUnderCursor,
                                     bool shift) {
    return stitchClick(m_session, *this, settings, p, shapesUnderCursor, shift);
}

// The leading :: selects the free function. An unqualified call here would find this member again
// and recurse.
void TStitchingTool::updateStitchCandidates() {
    ::updateStitchCandidates(m_session.document(), *this, settings);
}

TStitchOutcome TStitchingTool::prickRing(TPM_Path* shape) {
    return ::prickRing(m_session, *this, settings, shape);
}

TStitchOutcome TStitchingTool::pressIron(TPointF target, bool shift) {
    return ::pressIron(m_session, *this, settings, target, shift);
}

TStitchOutcome TStitchingTool::prickRoute(TPointF goal) {
    return ::prickRoute(m_session, *this, settings, goal);
}

TStitchPreview TStitchingTool::previewPress(TPointF hovered, bool shift) const {
    return ::previewPress(*this, settings, hovered, shift);
}

std::vector<std::unique_ptr<TPM_Path>> TStitchingTool::routePreview(TPointF hovered) const {
    return ::routePreview(m_session.document(), m_session.intersections(), *this, hovered);
}

// ---------------------------------------------------------------------------
// As a canvas tool

bool TStitchingTool::click(TToolContext& ctx, TPointF pt, const TPointerEvent& ev,
                           TCanvasResponse& r) {
    // The hit test uses the micron-rounded raw cursor rather than the snapped pt. All four flags
    // are off: no wide tolerance, no all-layer search, no inside test, and every hit rather than
    // only the nearest.
    const auto hits = ctx.hitTestShapes(roundToMicron(ev.mm), ev.scale, false, false, false, false);
    const TStitchOutcome o = click(pt, hits, ev.mods.shift);
    // An empty outcome message leaves any message already in the response as it was.
    if (!o.message.isEmpty())
        r.message = {o.message.key, o.message.english};
    r.stitched = o;
    r.repaint = true;
    r.commandStatesChanged = true;
    // The click is always reported as handled, whatever the outcome.
    return true;
}

void TStitchingTool::mouseMove(TToolContext& ctx, const TPointerEvent& ev, TCanvasResponse& r) {
    // The default handling runs first. The extra repaint only adds to it.
    TCanvasTool::mouseMove(ctx, ev, r);
    if (FStitchingCount > 0)
        r.repaint = true; // the next press follows the cursor
}

void TStitchingTool::modifiersChanged(TToolContext&, TShiftState, TCanvasResponse* r) {
    if (r && FStitchingCount > 0)
        r->repaint = true; // Shift skips the first blade of the next press
}

bool TStitchingTool::escapePending(TToolContext&, TCanvasResponse& r) {
    if (FStitchingCount == 0)
        return false;
    // The stitch in progress ends; the holes placed stay.
    escape();
    r.repaint = true;
    r.commandStatesChanged = true;
    return true;
}

void TStitchingTool::paint(const TToolContext& ctx, TToolOverlay& t, const TViewTransform& view,
                           const TOverlayStyle&) const {
    // The candidate points are drawn even when the cursor is off the canvas. activate and escape
    // clear them.
    for (TPointF p : FStitchIntersections)
        t.marks.push_back({p, 4.0f, 1.5f, kStitchCandidateColor, false, 0.9f});
    // Everything after this point depends on the hover position and on a stitch in progress.
    if (!ctx.hovering || FStitchingCount == 0)
        return;
    // The stretches a click here would prick as a route.
    for (const auto& piece : routePreview(ctx.hoverMm)) {
        TOverlayStroke s;
        s.path = piece->FData;
        s.color = view.FStrokeDefs.RulerPathColor;
        s.widthPx = 2.0f;
        s.dash = TStrokeDash::Solid;
        s.opacity = 0.8f;
        t.strokes.push_back(std::move(s));
    }
    // The holes of the next press and how far it reaches.
    const TStitchPreview press = previewPress(ctx.hoverMm, ctx.hoverMods.shift);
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
    // The reach circle is skipped when the preview hides it or when its radius is zero or
    // negative.
    if (press.showReach && press.reachRadius > 0.0f) {
        TOverlayStroke s;
        s.path = circlePath(press.reachCentre, press.reachRadius);
        s.color = kReachColor;
        s.widthPx = 0.8f;
        s.dash = TStrokeDash::Solid;
        t.strokes.push_back(std::move(s));
    }
}
