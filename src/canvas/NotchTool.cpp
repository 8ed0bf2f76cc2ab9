/*
 * Handles the two clicks of the notching tool. The first click checks that the point lies on a
 * shape's outline and stores it as the mouth. The second click passes the mouth and the new point
 * to addNotch.
 */
#include "canvas/NotchTool.h"

#include "geometry/PathMeasure.h"
#include "model/ShapeList.h"

#include <cmath>

namespace {

bool isFinitePt(TPointF p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

} // namespace

std::optional<TNotchGeometry> TNotchTool::preview(TPointF m, float depth, float angleDeg) const {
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
    const TPointF mouth = *m_mouth;
    // The mouth is cleared before addNotch runs, so the next click starts afresh whatever addNotch
    // returns.
    m_mouth.reset();
    return addNotch(session, mouth, p, depth, angleDeg, made);
}
