/*
 * Makes the ellipse tool: the first click is the centre and the second a corner, reduced to radii
 * by ellipseFromClicks. Near-circles are made as one ellipse shape, and other ellipses as four
 * quarter Bezier shapes from ellipseQuarterCurves, which the rubber band chains into one path.
 * setSelectedEllipsesSize applies the size boxes to the selected ellipses in a single edit scope.
 */
#include "canvas/tools/EllipseTool.h"

#include "canvas/tools/ToolContext.h"
#include "session/DocumentSession.h"

#include <algorithm>
#include <cmath>

std::vector<TPM_PathPtr> TEllipseTool::addPoint(TToolContext& ctx, TPointF pt,
                                                const TPointerEvent& ev) {
    std::vector<TPM_PathPtr> out;
    if (ctx.clicked.empty()) {
        ctx.clicked.push_back(pt);
        return out;
    }
    const TEllipseSpec e = ellipseFromClicks(ctx.clicked.front(), pt, ev.mods.shift, ctx.settings);
    if (e.isCircle()) {
        // A circle of radius 0.0005 or less is no shape; the click is dropped.
        if (!(e.rx > 0.0005f))
            return out;
        auto s = newToolShape(ctx.session);
        s->drawEllipsePath(e.centre, 2 * e.rx, 2 * e.rx);
        out.push_back(std::move(s));
    } else {
        if (!(std::min(e.rx, e.ry) > 0.0005f))
            return out; // a flat ellipse is no shape: click again
        for (const auto& q : ellipseQuarterCurves(e)) {
            auto s = newToolShape(ctx.session);
            s->drawBezierPath(q[0], q[1], q[2], q[3]);
            out.push_back(std::move(s));
        }
    }
    return out;
}

TToolPreview TEllipseTool::rubberBand(const std::vector<TPointF>& clicked, TPointF cursor,
                                      bool shift, const TToolSettings& s) const {
    TToolPreview pv;
    const TPointF first = clicked.front();
    const TEllipseSpec e = ellipseFromClicks(first, cursor, shift, s);
    TPathData d;
    const auto quarters = ellipseQuarterCurves(e);
    d.moveTo(quarters.front()[0]);
    for (const auto& q : quarters)
        d.curveTo(q[1], q[2], q[3]);
    pv.strokes.push_back(d);
    pv.labels.push_back({first, -30.0f, QStringLiteral("Width="), 2.0 * e.rx});
    pv.labels.push_back({first, 0.0f, QStringLiteral("Height="), 2.0 * e.ry});
    pv.dots.push_back(first);
    return pv;
}

// ---------------------------------------------------------------------------
// Geometry

bool TEllipseSpec::isCircle() const {
    // Radii 5.000 and 5.005 count as a circle, which is then drawn with 2 × rx.
    return std::fabs(rx - ry) < 0.01f;
}

TEllipseSpec ellipseFromClicks(TPointF centre, TPointF corner, bool shift, const TToolSettings& s) {
    // A checked diameter overrides the cursor. Example: diameter 20 with height unchecked puts the
    // corner at centre + (10,10), giving a circle of radius 10; a checked height of 10 gives rx 10
    // and ry 5.
    if (s.ellipseDiameterChecked && validToolLength(s.ellipseDiameter)) {
        const float h = s.ellipseHeightChecked && validToolLength(s.ellipseHeight)
                            ? s.ellipseHeight
                            : s.ellipseDiameter;
        corner = centre + TPointF(s.ellipseDiameter / 2, h / 2);
    }
    TEllipseSpec e{centre, std::fabs(corner.x - centre.x), std::fabs(corner.y - centre.y)};
    // Shift makes a circle from the larger of the two radii.
    if (shift)
        e.rx = e.ry = std::max(e.rx, e.ry);
    return e;
}

std::vector<std::array<TPointF, 4>> ellipseQuarterCurves(const TEllipseSpec& e) {
    // The standard arm length for a quarter: 4/3 tan(90 deg / 4).
    const double k = 4.0 / 3.0 * std::tan(kPi / 8.0);
    const double cx = e.centre.x, cy = e.centre.y, rx = e.rx, ry = e.ry;
    auto at = [&](double t) {
        return TPointF{float(cx + rx * std::cos(t)), float(cy + ry * std::sin(t))};
    };
    auto tangent = [&](double t) {
        return TPointF{float(-rx * std::sin(t)), float(ry * std::cos(t))};
    };
    std::vector<std::array<TPointF, 4>> res;
    for (int q = 0; q < 4; ++q) {
        // From the bottom (90 degrees) clockwise on the screen.
        const double t0 = kPi / 2 + q * kPi / 2;
        const double t1 = t0 + kPi / 2;
        const TPointF p0 = at(t0), p3 = at(t1);
        // The control arms run along the tangent, scaled by k. Each quarter ends where the next
        // begins, so the four join into a closed outline.
        res.push_back({p0, p0 + tangent(t0) * float(k), p3 - tangent(t1) * float(k), p3});
    }
    return res;
}

// ---------------------------------------------------------------------------
// The size boxes

int setSelectedEllipsesSize(TDocumentSession& session, const TToolSettings& s) {
    const bool d = s.ellipseDiameterChecked && validToolLength(s.ellipseDiameter);
    const bool h = s.ellipseHeightChecked && validToolLength(s.ellipseHeight);
    if (!d && !h)
        return 0;
    // One valid box sets both sizes: a diameter of 20 alone gives 20 × 20, a height of 8 alone
    // gives 8 × 8, and both together give 20 × 8.
    const float w = d ? s.ellipseDiameter : s.ellipseHeight;
    const float ht = h ? s.ellipseHeight : s.ellipseDiameter;
    std::vector<TPM_Path*> ellipses;
    for (TPM_Path* p : session.selectedShapes()) {
        if (p->isEllipse())
            ellipses.push_back(p);
    }
    // With no selected ellipse the session is left untouched and 0 is returned.
    if (ellipses.empty())
        return 0;
    auto scope = session.beginEdit();
    for (TPM_Path* p : ellipses) {
        // Each shape is announced to the scope before its path is redrawn around its existing
        // centre.
        scope.willChange(p);
        p->drawEllipsePath(p->FCenter, w, ht);
    }
    scope.commit();
    return int(ellipses.size());
}
