/*
 * Turns the exporter's own shape copies into what the writers need: arcs as cubic Bezier pieces,
 * lines, curves and arcs run backwards for joining, and the exported area. arcAsCubicPieces splits
 * the sweep with arcPieceCount, rotates the start point round the centre one step per piece, and
 * hands each pair of ends to arcPieceAsCubic. reverseForExport rebuilds the path data with
 * reversedPathData and swaps the end and control fields so the fields keep matching the outline.
 * exportBounds gathers control points and outline points, skipping any that are not finite.
 */
#include "exchange/ExportGeometry.h"

#include <algorithm>
#include <cmath>

// Example: 200 degrees gives floor(200 / 90) + 1 = 3 pieces of about 66.7 degrees; exactly 90
// gives 1, and a NaN sweep fails the test below and also gives 1.
int arcPieceCount(double sweepDeg) {
    const double a = std::fabs(sweepDeg);
    if (!(a > 90.0))
        return 1;
    // Beyond a full turn nothing new is drawn; the cap keeps absurd values cheap.
    return int(std::floor(std::min(a, 720.0) / 90.0)) + 1;
}

TCubicPiece arcPieceAsCubic(TPointF centre, TPointF start, TPointF end, double sweepDeg,
                            double radius) {
    // The usual arm factor for a circular arc; for 90 degrees it is 4/3 * tan(22.5 degrees), about
    // 0.5523.
    const double k = 4.0 / 3.0 * std::tan(degToRad(std::fabs(sweepDeg)) / 4.0);
    // The direction from the centre towards the middle of the arc.
    TPointF mid = unitVectorOf(centre, start) + unitVectorOf(centre, end);
    // For a half turn the two unit vectors cancel to zero, so the middle direction is taken from
    // the start direction turned a quarter turn the way the sweep runs.
    if (std::fabs(sweepDeg) == 180.0)
        mid = rotateUnitVector(unitVectorOf(centre, start), sweepDeg > 0 ? 90.0 : -90.0);
    const TPointF target = centre + mid;
    // The tangent at e that points towards the middle of the arc.
    auto tangentAt = [&](TPointF e) {
        // Of the two perpendiculars at e, the one whose tip lies nearer to the point on the middle
        // direction is the tangent pointing into the arc.
        const TPointF n = rotateUnitVector(unitVectorOf(centre, e), 90.0);
        const double dPlus = (e + n - target).length();
        const double dMinus = (e - n - target).length();
        return dMinus < dPlus ? -n : n;
    };
    // The radius is the arc's FWidth, as the caller passes it.
    const float arm = float(radius * k);
    return {start, start + tangentAt(start) * arm, end + tangentAt(end) * arm, end};
}

std::vector<TCubicPiece> arcAsCubicPieces(const TPM_Path& arc) {
    const double sweep = arc.FSweepAngle;
    const int n = arcPieceCount(sweep);
    // The step keeps the sweep's sign so each rotation follows the arc's direction; n is at least
    // 1, so the division is always defined.
    const double step = sweep / n;
    std::vector<TCubicPiece> pieces;
    pieces.reserve(size_t(n));
    TPointF from = arc.FStartPt;
    for (int i = 0; i < n; ++i) {
        // Inner piece ends come from rotation; the last piece ends at FEndPt itself, so rounding
        // in the repeated rotations leaves no gap at the end.
        const TPointF to = i + 1 < n ? rotatePointAround(from, arc.FCenter, step) : arc.FEndPt;
        pieces.push_back(arcPieceAsCubic(arc.FCenter, from, to, step, arc.FWidth));
        from = to;
    }
    return pieces;
}

namespace {

// The path data run backwards: each sub-path from its last point to its first,
// curves with their control points swapped, sub-paths in reverse order.
TPathData reversedPathData(const TPathData& d) {
    // One segment with its own start point, which the backward pass needs as the point to draw to.
    struct Seg {
        TPathKind kind;
        TPointF from, c1, c2, to;
    };
    std::vector<std::vector<Seg>> subPaths;
    std::vector<TPointF> subStarts;
    TPointF cur, start;
    const auto& pts = d.points;
    for (size_t i = 0; i < pts.size(); ++i) {
        const TPathPoint& p = pts[i];
        switch (p.kind) {
        case TPathKind::MoveTo:
            cur = start = p.pt;
            subPaths.emplace_back();
            subStarts.push_back(p.pt);
            break;
        case TPathKind::LineTo:
        case TPathKind::Close:
            // A segment before any MoveTo opens a sub-path at the current point.
            if (subPaths.empty()) {
                subPaths.emplace_back();
                subStarts.push_back(cur);
            }
            {
                // Close becomes an explicit line back to the sub-path's start, so the reversed
                // data has no Close.
                const TPointF to = p.kind == TPathKind::Close ? start : p.pt;
                subPaths.back().push_back({TPathKind::LineTo, cur, {}, {}, to});
                cur = to;
            }
            break;
        case TPathKind::CurveTo:
            if (subPaths.empty()) {
                subPaths.emplace_back();
                subStarts.push_back(cur);
            }
            // Three CurveTo points in a row form one cubic (two control points and the end) and i
            // skips the two consumed; a CurveTo point without two more after it is taken as a
            // straight line to that point.
            if (i + 2 < pts.size() && pts[i + 1].kind == TPathKind::CurveTo &&
                pts[i + 2].kind == TPathKind::CurveTo) {
                subPaths.back().push_back(
                    {TPathKind::CurveTo, cur, p.pt, pts[i + 1].pt, pts[i + 2].pt});
                cur = pts[i + 2].pt;
                i += 2;
            } else {
                subPaths.back().push_back({TPathKind::LineTo, cur, {}, {}, p.pt});
                cur = p.pt;
            }
            break;
        }
    }
    TPathData out;
    // Second pass: sub-paths from last to first, each starting where its last segment ended, or at
    // its own start when it has no segments.
    for (size_t s = subPaths.size(); s-- > 0;) {
        const auto& segs = subPaths[s];
        out.moveTo(segs.empty() ? subStarts[s] : segs.back().to);
        // Segments backwards, each drawn to its own start point; a curve's control points go in
        // swapped order.
        for (size_t j = segs.size(); j-- > 0;) {
            const Seg& g = segs[j];
            if (g.kind == TPathKind::CurveTo)
                out.curveTo(g.c2, g.c1, g.from);
            else if (!samePointF(out.points.back().pt, g.from))
                out.lineTo(g.from); // a repeated point is not written twice
        }
    }
    return out;
}

} // namespace

void reverseForExport(TPM_Path& shape) {
    // Only these three types have a direction to turn; any other shape keeps its data and fields.
    if (!shape.isLine() && !shape.isBezier() && !shape.isArc())
        return;
    shape.FData = reversedPathData(shape.FData);
    std::swap(shape.FStartPt, shape.FEndPt);
    std::swap(shape.FBezierCp1, shape.FBezierCp2);
    shape.FSweepAngle = -shape.FSweepAngle;
    // Called after all the geometry fields have changed, so it works from the reversed shape.
    shape.resetBoundary();
}

TRectF exportBounds(const std::vector<TPM_Path*>& shapes) {
    // The first finite point sets the box; later ones widen it, so a NaN or infinite coordinate
    // never enters it.
    bool first = true;
    TRectF box;
    auto add = [&](TPointF p) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return;
        if (first) {
            box = TRectF(p, p);
            first = false;
        } else {
            box.include(p);
        }
    };
    for (TPM_Path* s : shapes) {
        for (TPointF p : s->getControlPoints(false, false, false))
            add(p);
        // A "LINE" contributes its control points only.
        if (s->isLine())
            continue;
        // MoveTo points are not added; CurveTo entries include the curve's control points as well
        // as its ends.
        for (const TPathPoint& p : s->FData.points) {
            if (p.kind == TPathKind::LineTo || p.kind == TPathKind::CurveTo)
                add(p.pt);
        }
    }
    return box;
}
