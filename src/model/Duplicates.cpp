/*
 * Finds shapes that repeat an earlier shape on the same layer. findDuplicates groups shapes by
 * layer and type, then sorts each group by a coordinate from duplicateKey. Only pairs whose keys
 * lie within a small window go to isIdentical, so most pairs in a large drawing are never
 * compared. The result lists single shapes by document index and mandala sets by id.
 */
#include "model/Duplicates.h"

#include "model/ShapeList.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace {

bool sameEnds(const TPM_Path& a, const TPM_Path& b) {
    return (isSamePoint(a.FStartPt, b.FStartPt) && isSamePoint(a.FEndPt, b.FEndPt)) ||
           (isSamePoint(a.FStartPt, b.FEndPt) && isSamePoint(a.FEndPt, b.FStartPt));
}

} // namespace

// Each type compares only the fields that define it. Lines, arcs and Beziers also match when drawn
// in the opposite direction, because sameEnds accepts swapped ends.
bool isIdentical(TPM_Path& a, TPM_Path& b) {
    if (a.FShapeType != b.FShapeType)
        return false;
    const QString& t = a.FShapeType;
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
        return sameEnds(a, b) && samePointF(a.FBezierCp1, b.FBezierCp1) &&
               samePointF(a.FBezierCp2, b.FBezierCp2);
    // Any other type matches on equal path data, or failing that on equal path text.
    return a.FData == b.FData || a.pathText() == b.pathText();
}

namespace {

// A coordinate that identical shapes share within a small tolerance, so that
// candidates can be sorted and compared only with near neighbours.
float duplicateKey(TPM_Path& p) {
    const QString& t = p.FShapeType;
    if (t == ShapeType::Line || t == ShapeType::Arc || t == ShapeType::Bezier)
        return std::min(p.FStartPt.x, p.FEndPt.x);
    if (t == ShapeType::Dot || t == ShapeType::Ellipse)
        return p.GetCenter().x;
    if (t == ShapeType::Hole)
        return p.FStartPt.x;
    // Other types use the x of their first path point, and 0 when the path is empty.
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
    // The bucket name is the layer id, a slash and the type word, so each bucket holds only shapes
    // that can match one another.
    std::unordered_map<QString, std::vector<Cand>> buckets;
    for (int i = 0; i < n; ++i) {
        TPM_Path* p = doc[i];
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
            // The window grows with the key so that float rounding at large coordinates still
            // falls inside it. Key 500 gives 2e-4·500 + 0.001 = 0.101; key 10 gives 0.003, so the
            // floor of 0.02 applies.
            const double window = std::max(0.02, 2e-4 * std::fabs(double(cands[a].key)) + 1e-3);
            for (size_t b = a + 1;
                 b < cands.size() && double(cands[b].key) - cands[a].key <= window; ++b) {
                const int lo = std::min(cands[a].index, cands[b].index);
                const int hi = std::max(cands[a].index, cands[b].index);
                // Only the later shape of a pair is noted, so the earliest of a group of identical
                // shapes stays unnoted. A shape already noted needs no further test.
                if (noted[size_t(hi)])
                    continue;
                if (isIdentical(*doc[lo], *doc[hi]))
                    noted[size_t(hi)] = true;
            }
        }
    }
    // A mandala set is reported once, in the order of its first noted member; shapes with
    // FMandalaID 0 are listed by index.
    std::unordered_set<int> notedSets;
    for (int j = 0; j < n; ++j) {
        if (!noted[size_t(j)])
            continue;
        const int set = doc[j]->FMandalaID;
        if (set != 0) {
            if (notedSets.insert(set).second)
                scan.mandalaIds.push_back(set);
        } else {
            scan.shapeIndices.push_back(j);
        }
    }
    return scan;
}

// ---------------------------------------------------------------------------
// Arcs
