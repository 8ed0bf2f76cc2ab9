/*
 * Builds and compares shapes. ellipseToBeziers approximates an elliptic arc with cubic Bezier
 * shapes, and isIdentical decides, by shape type, whether two shapes coincide. findDuplicates
 * groups a document's shapes by layer and type and sorts each group by a key coordinate. It then
 * compares only neighbours within a small window and reports each repeated shape either by its
 * index or once for its mandala set.
 */
#include "geometry/UPathOperations.h"

#include "model/UShapeList.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

std::vector<TPM_PathPtr> ellipseToBeziers(TPointF centre, TPointF uEnd, double sweep,
                                          double startAngle, TPointF vEnd) {
    std::vector<TPM_PathPtr> res;
    // A zero or non-finite sweep yields no pieces.
    if (sweep == 0.0 || !std::isfinite(sweep))
        return res;
    // u and v are semi-axis vectors from the centre; the point at angle t is centre + u cos t + v
    // sin t.
    double ux = double(uEnd.x) - centre.x, uy = double(uEnd.y) - centre.y;
    double vx = double(vEnd.x) - centre.x, vy = double(vEnd.y) - centre.y;
    // Turning both vectors by startAngle (radians) moves the start of the arc along the ellipse
    // while keeping its shape.
    if (startAngle != 0.0) {
        const double c = std::cos(startAngle), s = std::sin(startAngle);
        const double nux = ux * c + vx * s, nuy = uy * c + vy * s;
        const double nvx = vx * c - ux * s, nvy = vy * c - uy * s;
        ux = nux, uy = nuy, vx = nvx, vy = nvy;
    }
    // A negative sweep is traced forwards with v negated, which visits the same points turning the
    // other way.
    if (sweep < 0) {
        sweep = -sweep;
        vx = -vx, vy = -vy;
    }
    sweep = std::min(sweep, 2 * kPi);
    // The arc is split into pieces of at most a quarter turn. For example, a sweep of 3.49 rad
    // gives n = ceil(3.49 / 1.571) = 3; a sweep within 0.001 of a full turn uses exactly 4 pieces.
    int n = 1;
    if (sweep > kPi / 2)
        n = std::fabs(sweep - 2 * kPi) <= 0.001 ? 4 : int(std::ceil(sweep / (kPi / 2)));
    const double phi = sweep / n;
    // k is the control-arm length for a piece of angle phi in the u, v frame; for phi = pi/2, k is
    // about 0.552.
    const double k = 4.0 / 3.0 * std::tan(phi / 4);
    const double c = std::cos(phi), s = std::sin(phi);
    auto P = [&](double x, double y) { return TPointF{float(centre.x + x), float(centre.y + y)}; };
    for (int i = 0; i < n; ++i) {
        const TPointF S = P(ux, uy);
        const TPointF c1 = P(ux + k * vx, uy + k * vy);
        // u and v are turned by phi at each step, so each piece starts where the previous one
        // ended; c2 lies k v back from E, along the end tangent.
        const double nux = ux * c + vx * s, nuy = uy * c + vy * s;
        const double nvx = vx * c - ux * s, nvy = vy * c - uy * s;
        ux = nux, uy = nuy, vx = nvx, vy = nvy;
        const TPointF E = P(ux, uy);
        const TPointF c2 = P(ux - k * vx, uy - k * vy);
        auto b = std::make_unique<TPM_Path>();
        b->drawBezierPath(S, c1, c2, E);
        res.push_back(std::move(b));
    }
    return res;
}

namespace {

// Both helpers accept the ends in either order; sameEnds compares with isSamePoint, and equalEnds
// with samePointF.
bool sameEnds(const TPM_Path& a, const TPM_Path& b) {
    return (isSamePoint(a.FStartPt, b.FStartPt) && isSamePoint(a.FEndPt, b.FEndPt)) ||
           (isSamePoint(a.FStartPt, b.FEndPt) && isSamePoint(a.FEndPt, b.FStartPt));
}

bool equalEnds(const TPM_Path& a, const TPM_Path& b) {
    return (samePointF(a.FStartPt, b.FStartPt) && samePointF(a.FEndPt, b.FEndPt)) ||
           (samePointF(a.FStartPt, b.FEndPt) && samePointF(a.FEndPt, b.FStartPt));
}

} // namespace

bool isIdentical(TPM_Path& a, TPM_Path& b) {
    if (a.FShapeType != b.FShapeType)
        return false;
    const QString& t = a.FShapeType;
    // A line drawn in the reverse direction counts as identical to the original.
    if (t == ShapeType::Line)
        return sameEnds(a, b);
    if (t == ShapeType::Dot)
        return samePointF(a.FCenter, b.GetCenter());
    if (t == ShapeType::Ellipse)
        return samePointF(a.FCenter, b.FCenter) && a.FWidth == b.FWidth && a.FHeight == b.FHeight &&
               a.FRotation == b.FRotation;
    if (t == ShapeType::Hole)
        return samePointF(a.FStartPt, b.FStartPt);
    if (t == ShapeType::Arc)
        return sameEnds(a, b) && isSamePoint(a.FCenter, b.FCenter) &&
               sameValueF(a.FWidth, b.FWidth) && sameValueF(a.FHeight, b.FHeight);
    if (t == ShapeType::Bezier)
        return equalEnds(a, b) && samePointF(a.FBezierCp1, b.FBezierCp1) &&
               samePointF(a.FBezierCp2, b.FBezierCp2);
    // Other types match when their path data or their path text are equal.
    return a.FData == b.FData || a.pathText() == b.pathText();
}

namespace {

// A coordinate that identical shapes share within a small tolerance, so that
// candidates can be sorted and compared only with near neighbours.
float duplicateKey(TPM_Path& p) {
    const QString& t = p.FShapeType;
    // For these types the smaller end x is used, so a reversed shape gets the same key.
    if (t == ShapeType::Line || t == ShapeType::Arc || t == ShapeType::Bezier)
        return std::min(p.FStartPt.x, p.FEndPt.x);
    if (t == ShapeType::Dot || t == ShapeType::Ellipse)
        return p.GetCenter().x;
    if (t == ShapeType::Hole)
        return p.FStartPt.x;
    return p.FData.isEmpty() ? 0.0f : p.FData.points.front().pt.x;
}

} // namespace

TDuplicateScan findDuplicates(TShapeList& doc) {
    TDuplicateScan scan;
    const int n = doc.count();
    // Only shapes of the same type on the same layer can be identical.
    struct Cand {
        float key;
        int index;
    };
    std::unordered_map<QString, std::vector<Cand>> buckets;
    for (int i = 0; i < n; ++i) {
        TPM_Path* p = doc[i];
        // The bucket name is the layer id, then "/", then the type.
        buckets[QString::number(p->FLayerID) + QLatin1Char('/') + p->FShapeType].push_back(
            {duplicateKey(*p), i});
    }
    // A shape is noted when an earlier shape is identical to it; which pairs
    // are looked at first does not change the set.
    std::vector<bool> noted(size_t(n), false);
    for (auto& [name, cands] : buckets) {
        std::sort(cands.begin(), cands.end(),
                  [](const Cand& a, const Cand& b) { return a.key < b.key; });
        for (size_t a = 0; a < cands.size(); ++a) {
            // The window grows with the key's size: a key of 500 gives max(0.02, 0.1 + 0.001) =
            // 0.101, while a key near 0 gives 0.02.
            const double window = std::max(0.02, 2e-4 * std::fabs(double(cands[a].key)) + 1e-3);
            for (size_t b = a + 1;
                 b < cands.size() && double(cands[b].key) - cands[a].key <= window; ++b) {
                // hi is always the later shape, so in each identical group the first shape stays
                // un-noted and only the later ones are noted.
                const int lo = std::min(cands[a].index, cands[b].index);
                const int hi = std::max(cands[a].index, cands[b].index);
                if (noted[size_t(hi)])
                    continue;
                if (isIdentical(*doc[lo], *doc[hi]))
                    noted[size_t(hi)] = true;
            }
        }
    }
    std::unordered_set<int> notedSets;
    for (int j = 0; j < n; ++j) {
        if (!noted[size_t(j)])
            continue;
        const int set = doc[j]->FMandalaID;
        // A shape in a mandala set (id above 0) adds its set once, through notedSets; all other
        // noted shapes are listed by index in document order.
        if (set > 0) {
            if (notedSets.insert(set).second)
                scan.mandalaIds.push_back(set);
        } else {
            scan.shapeIndices.push_back(j);
        }
    }
    return scan;
}
