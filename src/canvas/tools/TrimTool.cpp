/*
 * Carries out the trimming tool's clicks. In normal mode a click trims the outline under the
 * cursor. In notching mode the first click stores a mouth on an outline and the second adds the
 * notch; the notch state holds the mouth in between. The trim tool forwards moves, Escape and
 * painting, so the notch preview follows ctx.hoverMm until the second click, Escape or a change of
 * tool clears the mouth.
 */
#include "canvas/tools/TrimTool.h"

#include "canvas/tools/ToolContext.h"
#include "canvas/tools/ToolGeometry.h"
#include "geometry/PathMeasure.h"
#include "model/ShapeList.h"
#include "render/Renderer.h"

#include <cmath>

namespace {

// Catches NaN and infinite coordinates before any shape search.
bool isFinitePt(TPointF p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// The hit tolerance of a trimming click, in pixels.
constexpr float kTrimHitPx = 4.0f;

} // namespace

// ---------------------------------------------------------------------------
// The notching mode

std::optional<TNotchGeometry> TNotchTool::preview(TPointF m, float depth, float angleDeg) const {
    // Without a mouth there is nothing to preview, and a geometry error from out-of-range values
    // also yields no preview.
    if (!m_mouth)
        return std::nullopt;
    TGeomResult<TNotchGeometry> g = notchGeometry(*m_mouth, m, depth, angleDeg);
    if (!g)
        return std::nullopt;
    return g.take();
}

TGeomError TNotchTool::notchClick(TDocumentSession& session, TPointF p, float depth, float angleDeg,
                                  std::vector<TPM_Path*>* made) {
    TShapeList& doc = session.document();
    // The first click only validates the point and stores it; the document is left unchanged.
    if (!m_mouth) {
        if (!isFinitePt(p))
            return TGeomError::NotFinite;
        TPM_Path* s = shapeUnderPoint(doc, p, kNotchMouthTolerance);
        if (s == nullptr)
            return TGeomError::NothingUnderPoint;
        int idx = -1;
        if (!isOnPath(*s, p, idx, kNotchMouthTolerance))
            return TGeomError::NotOnOutline;
        m_mouth = p;
        return TGeomError::None;
    }
    // The mouth is copied and cleared before addNotch, so it is gone whether the notch succeeds or
    // fails.
    const TPointF mouth = *m_mouth;
    m_mouth.reset();
    return addNotch(session, mouth, p, depth, angleDeg, made);
}

// ---------------------------------------------------------------------------
// The tool

void TTrimTool::mouseMove(TToolContext& ctx, const TPointerEvent& ev, TCanvasResponse& r) {
    TCanvasTool::mouseMove(ctx, ev, r);
    // A repaint is requested on every move, but only while a mouth waits.
    if (m_notch.mouth())
        r.repaint = true; // the notch preview follows the cursor
}

bool TTrimTool::click(TToolContext& ctx, TPointF pt, const TPointerEvent& ev, TCanvasResponse& r) {
    r.repaint = true;
    r.commandStatesChanged = true;
    if (ctx.corners.notchMode) {
        const TGeomError e =
            m_notch.notchClick(ctx.session, pt, ctx.corners.notchDepth, ctx.corners.notchAngle);
        // A click on empty canvas (NothingUnderPoint) stays silent; any other error is shown as
        // its English text.
        if (e != TGeomError::None && e != TGeomError::NothingUnderPoint)
            r.message = {QString(), QString::fromLatin1(geomErrorText(e))};
        return true;
    }
    // The point is rounded to 0.001 mm, and the pixel tolerance becomes a distance in the
    // document's units.
    const auto done = trimAt(ctx.session, roundToMicron(ev.mm), kTrimHitPx / ev.scale);
    if (!done && done.error() != TGeomError::NothingUnderPoint) {
        TUserMessage m = trimToolMessage(done.error());
        // When the error has no translation key, the message falls back to the error's English
        // text.
        if (m.key.isEmpty())
            m.english = QString::fromLatin1(geomErrorText(done.error()));
        r.message = m;
    }
    return true;
}

bool TTrimTool::escapePending(TToolContext&, TCanvasResponse& r) {
    // Returning false tells the caller that nothing was pending.
    if (!m_notch.mouth())
        return false;
    m_notch.cancel();
    r.repaint = true;
    return true;
}

void TTrimTool::paint(const TToolContext& ctx, TToolOverlay& t, const TViewTransform&,
                      const TOverlayStyle&) const {
    if (!m_notch.mouth())
        return;
    // The mouth is marked with a dot; when the hover position gives valid geometry, each edge is
    // drawn from the tip as a solid 1-pixel stroke.
    t.marks.push_back({*m_notch.mouth(), 3.0f, 1.0f, kNotchPreviewColor, true, 1.0f});
    if (const auto g =
            m_notch.preview(ctx.hoverMm, ctx.corners.notchDepth, ctx.corners.notchAngle)) {
        for (TPointF edge : {g->edge1, g->edge2}) {
            TOverlayStroke s;
            s.path = polyline({g->tip, edge});
            s.color = kNotchPreviewColor;
            s.widthPx = 1.0f;
            s.dash = TStrokeDash::Solid;
            t.strokes.push_back(std::move(s));
        }
    }
}
