// The corner, trimming and notch commands on generated documents full of
// degenerate shapes (zero-length lines, coincident points, arcs and circles
// without radius, parallel lines): every command either changes the document
// as one undo step or refuses with a reason and changes nothing; no shape ever
// gets a coordinate that is not a finite number; undoing everything gives
// back the document as it was.

#include "SessionFixture.h"
#include "ShapeMakers.h"
#include "canvas/tools/TrimTool.h"
#include "commands/CornerCommands.h"
#include "geometry/PathMeasure.h"
#include "model/ShapeList.h"

#include <gtest/gtest.h>

#include <cmath>

using fixtures::fingerprint;
using fixtures::SessionFixture;

namespace {

bool finite(TPointF p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

bool allFinite(const TShapeList& doc) {
    for (const auto& p : doc) {
        if (!finite(p->FStartPt) || !finite(p->FEndPt) || !finite(p->FCenter) ||
            !std::isfinite(p->FWidth) || !std::isfinite(p->FHeight) ||
            !std::isfinite(p->FSweepAngle))
            return false;
        for (const TPathPoint& q : p->FData.points)
            if (q.kind != TPathKind::Close && !finite(q.pt))
                return false;
    }
    return true;
}

// A point on the grid of whole millimetres, so that ends often coincide and
// lines often run parallel.
TPointF gridPoint(shapes::TRandom& rnd) {
    return {float(rnd.below(9) * 5), float(rnd.below(9) * 5)};
}

TPM_PathPtr randomShape(shapes::TRandom& rnd) {
    const TPointF a = gridPoint(rnd), b = rnd.below(6) == 0 ? a : gridPoint(rnd);
    switch (rnd.below(6)) {
    case 0:
    case 1:
    case 2:
        return shapes::line(a, b);
    case 3:
        return shapes::arc(a, float(rnd.below(4) * 5), rnd.below(8) * 45.0,
                           rnd.below(9) * 45.0 - 180);
    case 4:
        return shapes::circle(a, float(rnd.below(3) * 10));
    default:
        return shapes::bezier(a, rnd.below(2) ? a : gridPoint(rnd), gridPoint(rnd), b);
    }
}

// A point on a shape's outline (or its start when it has none).
TPointF pointOn(const TPM_Path& s, shapes::TRandom& rnd) {
    const std::vector<TInterval> ivs = getIntervals(s);
    if (ivs.empty())
        return s.FStartPt;
    const TInterval& i = ivs[size_t(rnd.below(int(ivs.size())))];
    return lerp(intervalStart(i), intervalEnd(i), rnd.uniform(0, 1));
}

TPM_Path* randomLine(TShapeList& doc, shapes::TRandom& rnd) {
    std::vector<TPM_Path*> lines;
    for (const auto& p : doc)
        if (p->isLine())
            lines.push_back(p.get());
    return lines.empty() ? nullptr : lines[size_t(rnd.below(int(lines.size())))];
}

} // namespace

TEST(EditingDegenerate, CommandsChangeAllOrNothing) {
    // How often each command went ahead and was refused: the generated
    // documents must exercise both ways of every command.
    int done[4] = {0, 0, 0, 0}, refused[4] = {0, 0, 0, 0};
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        shapes::TRandom rnd(seed);
        SessionFixture f;
        for (int k = 0; k < 14; ++k)
            f.add(randomShape(rnd));
        const std::string initial = fingerprint(f.s());
        const int baseSteps = f.s().undoCount();
        TNotchTool notch;
        for (int op = 0; op < 40 && f.doc().count() > 0; ++op) {
            const std::string before = fingerprint(f.s());
            const int steps = f.s().undoCount();
            TPM_Path* target = f.doc().at(rnd.below(f.doc().count()));
            TGeomError error = TGeomError::None;
            const int kind = rnd.below(4);
            switch (kind) {
            case 0: {
                auto r = trimAt(f.s(), pointOn(*target, rnd), 0.5f);
                error = r.ok() ? TGeomError::None : r.error();
                break;
            }
            case 1: {
                TPM_Path* a = randomLine(f.doc(), rnd);
                TPM_Path* b = randomLine(f.doc(), rnd);
                auto r = bevelCorner(f.s(), a, b, float(rnd.below(4) * 2.5));
                error = r.ok() ? TGeomError::None : r.error();
                break;
            }
            case 2: {
                auto r =
                    extendOrTrimLines(f.s(), randomLine(f.doc(), rnd), randomLine(f.doc(), rnd));
                error = r.ok() ? TGeomError::None : r.error();
                break;
            }
            default: {
                const TPointF at = notch.mouth() ? gridPoint(rnd) : pointOn(*target, rnd);
                error = notch.notchClick(f.s(), at, float(rnd.uniform(0.3, 6)),
                                         float(rnd.uniform(3, 125)));
                break;
            }
            }
            ASSERT_TRUE(allFinite(f.doc())) << "seed " << seed << " op " << op;
            ++(error == TGeomError::None ? done : refused)[kind];
            if (error != TGeomError::None) {
                EXPECT_EQ(fingerprint(f.s()), before) << geomErrorText(error);
                EXPECT_EQ(f.s().undoCount(), steps);
            } else {
                EXPECT_LE(f.s().undoCount(), steps + 1);
            }
        }
        while (f.s().undoCount() > baseSteps)
            f.s().undo();
        EXPECT_EQ(fingerprint(f.s()), initial) << "seed " << seed;
    }
    for (int k = 0; k < 4; ++k) {
        EXPECT_GT(done[k], 0) << k;
        EXPECT_GT(refused[k], 0) << k;
    }
}
