// Path operations: splitting arcs, arcs and ellipses as Bezier curves,
// reversing, duplicates, path text of shapes, combining and separating.

#include "base/BezierArcLength.h"
#include "geometry/PathOperations.h"
#include "model/Duplicates.h"
#include "model/ShapeList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <random>
#include <set>

namespace {

// Builds an arc of radius r around c, starting at the angle startDeg on the circle, with the end
// found by turning the start a further sweepDeg about c. The id 7 given here is the value the
// split and conversion tests later expect every piece to keep.
TPM_PathPtr makeArc(TPointF c, float r, float startDeg, float sweepDeg) {
    // The start is the point r to the right of the centre turned by startDeg about c, so startDeg
    // 0 puts it at (c.x + r, c.y).
    const TPointF s = rotatePointAround({c.x + r, c.y}, c, startDeg);
    const TPointF e = rotatePointAround(s, c, sweepDeg);
    auto a = std::make_unique<TPM_Path>(3, 0xFF112233u, 0.5f, TStrokeDash::Solid, 7);
    a->drawArcPath(c, {r, r}, s, e, sweepDeg);
    return a;
}

// A plain black line of thickness 1; the id defaults to 1 and is only passed where a test tells
// shapes apart by FID.
TPM_PathPtr makeLine(TPointF s, TPointF e, int id = 1) {
    auto l = std::make_unique<TPM_Path>(1, 0xFF000000u, 1.0f, TStrokeDash::Solid, id);
    l->drawLinePath(s, e);
    return l;
}

// A black cubic Bezier of thickness 1 from p0 to p3 with controls c1 and c2.
TPM_PathPtr makeBezier(TPointF p0, TPointF c1, TPointF c2, TPointF p3, int id = 1) {
    auto b = std::make_unique<TPM_Path>(1, 0xFF000000u, 1.0f, TStrokeDash::Solid, id);
    b->drawBezierPath(p0, c1, c2, p3);
    return b;
}

// An ellipse of the given width and height around c; for a circle the later tests expect FEndPt to
// be the centre plus half the size, e.g. (0,0) with 10 × 10 gives (5,5).
TPM_PathPtr makeEllipse(TPointF c, float w, float h, int id = 1) {
    auto e = std::make_unique<TPM_Path>(1, 0xFF000000u, 1.0f, TStrokeDash::Solid, id);
    e->drawEllipsePath(c, w, h);
    return e;
}

// A free-form outline ("OTHER") with the given path text.
TPM_PathPtr makeOutline(const char* text) {
    // The parse result is ignored, and no draw call is made, so every field other than the path
    // data keeps what the default constructor sets.
    auto o = std::make_unique<TPM_Path>();
    o->FData.parse(std::string_view(text));
    return o;
}

// The point list of an outline with consecutive equal points merged.
std::vector<TPointF> outlinePoints(const TPathData& d) {
    std::vector<TPointF> res;
    for (const TPathPoint& p : d.points) {
        if (p.kind == TPathKind::Close)
            continue;
        if (res.empty() || !samePointF(res.back(), p.pt))
            res.push_back(p.pt);
    }
    return res;
}

// Computed in double so that float rounding of the subtraction does not eat into the 1e-3
// tolerances used with it.
double distToCentre(TPointF p, TPointF c) {
    return std::hypot(double(p.x) - c.x, double(p.y) - c.y);
}

// The style handed to combining and separating; tests check that results carry its palette index
// 5, colour, dash and thickness 0.8.
const TLineStyle kStyle{5, 0xFFFF0000u, 0.8f, TStrokeDash::Dash};

} // namespace

// --- splitting arcs --------------------------------------------------------

struct SplitCase {
    float sweep;
    // The sweep in degrees as passed to makeArc.
    int pieces; // shapes after the split, the arc itself included
};

class SplitArcTable : public ::testing::TestWithParam<SplitCase> {};

// splitArc returns the new pieces and changes the arc itself in place; gathering the returned
// pieces and then the arc gives the pieces in order from start to end, and each must be an arc on
// the same circle with an equal share of the sweep.
TEST_P(SplitArcTable, PiecesAreEqualAndFollowTheArc) {
    const SplitCase c = GetParam();
    const TPointF centre{20, 30};
    auto arc = makeArc(centre, 10, 30, c.sweep);
    arc->FLayerID = 4;
    // Start, end and GUID are saved before the call because the arc is altered by the split and
    // ends up as the last piece.
    const TPointF start = arc->FStartPt, end = arc->FEndPt;
    const QUuid guid = arc->FGUID;

    auto res = splitArc(*arc);
    ASSERT_TRUE(res.ok());
    std::vector<TPM_Path*> all;
    for (auto& p : res.value())
        all.push_back(p.get());
    // The original arc goes last: the checks below expect it to end exactly at the saved end
    // point.
    all.push_back(arc.get());
    ASSERT_EQ(int(all.size()), c.pieces);
    // One piece means splitArc returned nothing, and then the arc must keep its whole sweep.
    if (c.pieces == 1) {
        EXPECT_FLOAT_EQ(arc->FSweepAngle, c.sweep);
        return;
    }
    // The first start is compared with a tolerance, but the last end must be exactly the original
    // end.
    EXPECT_TRUE(isSamePoint(all.front()->FStartPt, start));
    EXPECT_EQ(all.back()->FEndPt, end);
    for (size_t i = 0; i < all.size(); ++i) {
        const TPM_Path& p = *all[i];
        EXPECT_TRUE(p.isArc());
        // Each piece takes an equal signed share, e.g. -200 in 3 pieces gives about -66.667
        // degrees each.
        EXPECT_NEAR(p.FSweepAngle, c.sweep / c.pieces, 1e-3);
        EXPECT_NEAR(distToCentre(p.FStartPt, centre), 10.0, 1e-3);
        EXPECT_NEAR(distToCentre(p.FEndPt, centre), 10.0, 1e-3);
        // All pieces, new ones included, keep id 7, the source GUID and layer 4; by contrast
        // convertArcToBeziers numbers its new pieces from a counter.
        EXPECT_EQ(p.FID, 7);
        EXPECT_EQ(p.FGUID, guid);
        EXPECT_EQ(p.FLayerID, 4);
        if (i + 1 < all.size()) {
            EXPECT_TRUE(isSamePoint(p.FEndPt, all[i + 1]->FStartPt));
        }
    }
}

// The table pins the counts: 45 and ±90 stay whole, 135 gives 2, 180 and -200 give 3, 270 and -359
// give 4, so a negative sweep is split like a positive one of the same size.
INSTANTIATE_TEST_SUITE_P(Sweeps, SplitArcTable,
                         ::testing::Values(SplitCase{90, 1}, SplitCase{-90, 1}, SplitCase{45, 1},
                                           SplitCase{135, 2}, SplitCase{180, 3}, SplitCase{-200, 3},
                                           SplitCase{270, 4}, SplitCase{-359, 4}));

// A non-arc is not an error: splitArc succeeds with no pieces. A broken arc reports why: zero
// width gives ZeroRadius, a NaN width gives NotFinite.
TEST(SplitArc, OtherShapesAndBrokenArcs) {
    auto line = makeLine({0, 0}, {10, 0});
    auto r = splitArc(*line);
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r.value().empty());

    auto arc = makeArc({0, 0}, 10, 0, 200);
    arc->FWidth = 0;
    EXPECT_EQ(splitArc(*arc).error(), TGeomError::ZeroRadius);
    arc->FWidth = NAN;
    EXPECT_EQ(splitArc(*arc).error(), TGeomError::NotFinite);
}

// --- arc to Bezier ------------------------------------------------------------

TEST(ConvertArcToBezier, SemicircleControlPointsAtFourThirdsOfTheRadius) {
    // Both turning directions, each from (6,0) over a half turn.
    for (float sweep : {180.0f, -180.0f}) {
        const TPointF c{0, 0};
        auto arc = makeArc(c, 6, 0, sweep); // from (6, 0) through the middle at 90 or -90 degrees
        ASSERT_EQ(convertArcToBezier(*arc), TGeomError::None);
        EXPECT_TRUE(arc->isBezier());
        // For a semicircle of radius 6 each control lies 4/3 × 6 = 8 from its end point.
        EXPECT_NEAR(calcDistance(arc->FBezierCp1, arc->FStartPt), 8.0, 1e-3);
        EXPECT_NEAR(calcDistance(arc->FBezierCp2, arc->FEndPt), 8.0, 1e-3);
        // Both on the side of the arc's middle, (0, 6) for +180 and (0, -6) for -180.
        const float side = sweep > 0 ? 1.0f : -1.0f;
        EXPECT_NEAR(arc->FBezierCp1.y, 8.0f * side, 1e-3);
        EXPECT_NEAR(arc->FBezierCp2.y, 8.0f * side, 1e-3);
        // Only the shape form changes; the stored sweep is still ±180.
        EXPECT_FLOAT_EQ(arc->FSweepAngle, sweep); // angles stay
    }
}

// Random arcs with a fixed seed of 11 so that a failure repeats; sweeps stay within a half turn,
// the limit of a single cubic. The first four rounds are forced to just under ±180, but the skip
// of sweeps under 0.5 runs before that override.
TEST(ConvertArcToBezier, CurveFollowsTheArcForManySweeps) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> sw(-180.0f, 180.0f), st(-180.0f, 180.0f),
        rad(0.5f, 200.0f), pos(-500.0f, 500.0f);
    for (int i = 0; i < 300; ++i) {
        float sweep = sw(rng);
        if (std::fabs(sweep) < 0.5f)
            continue;
        if (i < 4)
            sweep = i % 2 ? 179.9999f : -179.9999f;
        const TPointF c{pos(rng), pos(rng)};
        const float r = rad(rng);
        auto arc = makeArc(c, r, st(rng), sweep);
        // The start is saved before conversion, so the expected middle is taken from the arc as
        // drawn.
        const TPointF s = arc->FStartPt;
        ASSERT_EQ(convertArcToBezier(*arc), TGeomError::None);
        const TBezier b{arc->FStartPt, arc->FBezierCp1, arc->FBezierCp2, arc->FEndPt};
        for (double t : {0.25, 0.5, 0.75}) {
            const TPointF p = bezierPointAt(b, t);
            // A single cubic stays within 2 % of the radius up to a half turn.
            EXPECT_NEAR(distToCentre(p, c), r, 0.02 * r + 1e-3) << sweep;
            // and runs on the arc's side: the middle lies at half the sweep.
            if (t == 0.5) {
                // The arc's middle is the start turned by half the sweep about the centre, e.g. 60
                // degrees further on for a sweep of 120.
                const TPointF mid = rotatePointAround(s, c, sweep / 2);
                EXPECT_NEAR(calcDistance(p, mid), 0.0, 0.02 * r + 1e-3) << sweep;
            }
        }
    }
}

// Each refused shape must come back untouched, with the same path text and shape type as before
// the call.
TEST(ConvertArcToBezier, RefusesWhatItCannotConvert) {
    struct Case {
        TPM_PathPtr shape;
        TGeomError error;
    };
    std::vector<Case> cases;
    // 190 degrees is past the half turn a single cubic may cover.
    cases.push_back({makeArc({0, 0}, 5, 0, 190), TGeomError::SweepTooLarge});
    cases.push_back({makeLine({0, 0}, {1, 1}), TGeomError::WrongShapeType});
    auto zeroRadius = makeArc({0, 0}, 5, 0, 90);
    // Here the radius is made zero by putting the start on the centre, whereas the split tests
    // used FWidth.
    zeroRadius->FStartPt = zeroRadius->FCenter;
    cases.push_back({std::move(zeroRadius), TGeomError::ZeroRadius});
    auto zeroSweep = makeArc({0, 0}, 5, 0, 90);
    zeroSweep->FSweepAngle = 0;
    cases.push_back({std::move(zeroSweep), TGeomError::ZeroSweep});
    for (Case& c : cases) {
        const std::string before = c.shape->pathText();
        const QString type = c.shape->FShapeType;
        EXPECT_EQ(convertArcToBezier(*c.shape), c.error);
        EXPECT_EQ(c.shape->pathText(), before);
        EXPECT_EQ(c.shape->FShapeType, type);
    }
}

// A 270-degree arc becomes 3 new Beziers plus the arc turned into a Bezier, 4 curves chained from
// the old start to the old end.
TEST(ConvertArcToBeziers, SplitsLargeArcsAndNumbersThePieces) {
    auto arc = makeArc({0, 0}, 10, 0, 270);
    const TPointF start = arc->FStartPt, end = arc->FEndPt;
    int counter = 100;
    auto res = convertArcToBeziers(*arc, counter);
    ASSERT_TRUE(res.ok());
    ASSERT_EQ(res.value().size(), 3u);
    // The counter is raised once per new piece and each piece takes the raised value: 100 becomes
    // 101, 102, 103, while the arc keeps its id 7.
    EXPECT_EQ(counter, 103);
    std::vector<TPM_Path*> all;
    for (auto& p : res.value())
        all.push_back(p.get());
    all.push_back(arc.get());
    EXPECT_EQ(all[0]->FID, 101);
    EXPECT_EQ(all[2]->FID, 103);
    EXPECT_EQ(arc->FID, 7);
    EXPECT_TRUE(isSamePoint(all.front()->FStartPt, start));
    EXPECT_EQ(all.back()->FEndPt, end);
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_TRUE(all[i]->isBezier());
        if (i + 1 < all.size()) {
            EXPECT_TRUE(isSamePoint(all[i]->FEndPt, all[i + 1]->FStartPt));
        }
    }

    // A negative width is refused as ZeroRadius, and a refused call changes neither the shape's
    // text nor the counter, which stays at 103.
    auto bad = makeArc({0, 0}, 10, 0, 270);
    bad->FWidth = -1;
    const std::string before = bad->pathText();
    EXPECT_EQ(convertArcToBeziers(*bad, counter).error(), TGeomError::ZeroRadius);
    EXPECT_EQ(bad->pathText(), before);
    EXPECT_EQ(counter, 103);
}

// --- ellipse to Beziers ----------------------------------------------------------

TEST(EllipseToBeziers, PieceCountsAndStart) {
    // The arguments are the centre, the point u, a sweep in radians, a start angle and the point
    // v. A full turn gives 4 pieces; 1.6 (just over π/2) gives 2 and 1.5 gives 1, so a piece
    // covers at most a quarter turn; -1.6 splits like 1.6, and 100 is held to a full turn's 4
    // pieces. A zero or NaN sweep, or axes collapsed onto the centre, give nothing.
    const TPointF c{10, 10};
    // The ellipse tool: u below the centre, v to the right, a full turn.
    auto full = ellipseToBeziers(c, {10, 14}, 2 * kPi, 0.0, {16, 10});
    ASSERT_EQ(full.size(), 4u);
    // With start angle 0 the first piece begins exactly at u, (10,14); the last returns there only
    // within tolerance.
    EXPECT_EQ(full.front()->FStartPt, (TPointF{10, 14}));
    EXPECT_TRUE(isSamePoint(full.back()->FEndPt, {10, 14}));
    // Neighbouring pieces share their joint exactly, not just within tolerance.
    for (size_t i = 0; i + 1 < full.size(); ++i)
        EXPECT_EQ(full[i]->FEndPt, full[i + 1]->FStartPt);

    EXPECT_EQ(ellipseToBeziers(c, {10, 14}, 1.6, 0.0, {16, 10}).size(), 2u);
    EXPECT_EQ(ellipseToBeziers(c, {10, 14}, 1.5, 0.0, {16, 10}).size(), 1u);
    EXPECT_EQ(ellipseToBeziers(c, {10, 14}, -1.6, 0.0, {16, 10}).size(), 2u);
    EXPECT_EQ(ellipseToBeziers(c, {10, 14}, 100.0, 0.0, {16, 10}).size(), 4u);
    EXPECT_TRUE(ellipseToBeziers(c, {10, 14}, 0.0, 0.0, {16, 10}).empty());
    EXPECT_TRUE(ellipseToBeziers(c, {10, 14}, NAN, 0.0, {16, 10}).empty());
    EXPECT_TRUE(ellipseToBeziers(c, c, 2 * kPi, 0.0, c).empty());
}

// A circle of radius 5 (u and v both 5 from the centre) at several start angles; nine points per
// quarter-turn cubic must stay within 0.002 of the radius.
TEST(EllipseToBeziers, CirclePointsStayOnTheCircle) {
    const TPointF c{-3, 7};
    for (double start : {0.0, 0.4, -2.0}) {
        auto curves = ellipseToBeziers(c, {c.x, c.y + 5}, 2 * kPi, start, {c.x + 5, c.y});
        ASSERT_EQ(curves.size(), 4u);
        for (auto& b : curves) {
            const TBezier z{b->FStartPt, b->FBezierCp1, b->FBezierCp2, b->FEndPt};
            for (double t = 0; t <= 1.0; t += 0.125)
                EXPECT_NEAR(distToCentre(bezierPointAt(z, t), c), 5.0, 0.002);
        }
    }
}

// --- reversing ----------------------------------------------------------------------

TEST(ReversePath, FlattenedBezierLosesItsRepeatedFirstPoint) {
    // Flattening a curve stores its start twice, so the point list has at least four entries with
    // the first two equal.
    auto b = makeBezier({0, 0}, {0, 10}, {10, 10}, {10, 0});
    const auto& pts = b->FData.points;
    ASSERT_GT(pts.size(), 3u);
    ASSERT_EQ(pts[0].pt, pts[1].pt); // a flattened curve repeats its start
    const std::vector<TPathPoint> original = pts;

    ASSERT_EQ(reversePath(*b), TGeomError::None);
    const auto& rev = b->FData.points;
    // Reversal drops the repeated start, so the list is one shorter, runs from the old last point
    // to the old first, and has no neighbouring equal points.
    EXPECT_EQ(rev.size(), original.size() - 1);
    EXPECT_EQ(rev.front().kind, TPathKind::MoveTo);
    EXPECT_EQ(rev.front().pt, original.back().pt);
    EXPECT_EQ(rev.back().pt, original.front().pt);
    for (size_t i = 1; i < rev.size(); ++i)
        EXPECT_FALSE(samePointF(rev[i].pt, rev[i - 1].pt));
    // The ends swap and so do the controls: the new first control is the old second one, (10,10).
    EXPECT_EQ(b->FStartPt, (TPointF{10, 0}));
    EXPECT_EQ(b->FBezierCp1, (TPointF{10, 10}));

    // A second reversal restores the fields exactly; the dropped repeat does not come back, so the
    // point lists are compared after merging repeats.
    ASSERT_EQ(reversePath(*b), TGeomError::None);
    EXPECT_EQ(b->FStartPt, (TPointF{0, 0}));
    EXPECT_EQ(b->FEndPt, (TPointF{10, 0}));
    EXPECT_EQ(b->FBezierCp1, (TPointF{0, 10}));
    EXPECT_EQ(b->FBezierCp2, (TPointF{10, 10}));
    EXPECT_EQ(outlinePoints(b->FData), outlinePoints(TPathData{original}));
}

// An ellipse is refused with WrongShapeType and left as it was.
TEST(ReversePath, OnlyLinesBeziersAndArcs) {
    auto e = makeEllipse({0, 0}, 10, 10);
    const std::string before = e->pathText();
    EXPECT_EQ(reversePath(*e), TGeomError::WrongShapeType);
    EXPECT_EQ(e->pathText(), before);

    // Reversing an arc negates its sweep, 120 to -120, keeps FStartAngle as it was, and starts the
    // point list at the new start.
    auto arc = makeArc({0, 0}, 10, 0, 120);
    const float startAngle = arc->FStartAngle;
    ASSERT_EQ(reversePath(*arc), TGeomError::None);
    EXPECT_FLOAT_EQ(arc->FSweepAngle, -120.0f);
    EXPECT_FLOAT_EQ(arc->FStartAngle, startAngle);
    EXPECT_TRUE(isSamePoint(arc->FData.points.front().pt, arc->FStartPt));
}

TEST(ReversePath, CurvesAndClosedSubPathsKeepTheirShape) {
    // Outlines of these types are flat in practice; an unflattened one must
    // still come out whole rather than cut at its first curve.
    TPM_Path p;
    p.drawLinePath({0, 0}, {1, 0});
    p.FData.clear();
    p.FData.moveTo({0, 0});
    p.FData.lineTo({5, 0});
    p.FData.curveTo({6, 0}, {7, 1}, {7, 2});
    p.FData.moveTo({20, 0});
    p.FData.lineTo({25, 0});
    p.FData.lineTo({25, 5});
    p.FData.closePath();
    const TPathData original = p.FData;
    ASSERT_EQ(reversePath(p), TGeomError::None);
    // Sub-paths come out in reverse order, each reversed; the closed one gets an explicit edge
    // back to its start, L20,0, before Z, and the curve's controls swap to C7,1 6,0.
    EXPECT_EQ(p.FData.toText(), "M20,0 L25,5 L25,0 L20,0 Z M7,2 C7,1 6,0 5,0 L0,0 ");
    ASSERT_EQ(reversePath(p), TGeomError::None);
    EXPECT_EQ(outlinePoints(p.FData).front(), (TPointF{0, 0}));
    // The explicit closing edge added by the first reversal stays after the second, so the list is
    // one entry longer than before.
    EXPECT_EQ(p.FData.count(), original.count() + 1); // the closing edge is now explicit
}

// 200 shapes cycling through lines, Beziers and arcs from seed 5; one reversal must swap the ends,
// and a second must restore every field exactly.
TEST(ReversePath, TwiceRestoresGeneratedShapes) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> pos(-300, 300), sweep(-350, 350), rad(0.2f, 80);
    for (int i = 0; i < 200; ++i) {
        TPM_PathPtr s;
        switch (i % 3) {
        case 0:
            s = makeLine({pos(rng), pos(rng)}, {pos(rng), pos(rng)});
            break;
        case 1:
            s = makeBezier({pos(rng), pos(rng)}, {pos(rng), pos(rng)}, {pos(rng), pos(rng)},
                           {pos(rng), pos(rng)});
            break;
        default:
            s = makeArc({pos(rng), pos(rng)}, rad(rng), pos(rng), sweep(rng));
            break;
        }
        auto copy = s->createCopy();
        ASSERT_EQ(reversePath(*s), TGeomError::None);
        EXPECT_EQ(s->FStartPt, copy->FEndPt);
        ASSERT_EQ(reversePath(*s), TGeomError::None);
        EXPECT_EQ(s->FStartPt, copy->FStartPt);
        EXPECT_EQ(s->FEndPt, copy->FEndPt);
        EXPECT_EQ(s->FBezierCp1, copy->FBezierCp1);
        EXPECT_EQ(s->FBezierCp2, copy->FBezierCp2);
        EXPECT_EQ(s->FSweepAngle, copy->FSweepAngle);
        EXPECT_EQ(s->FLine_param_a, copy->FLine_param_a);
        // The points come back in their order; only points equal within
        // single-precision tolerance (relative to their magnitude) to a
        // neighbour may have been merged.
        std::vector<TPointF> orig;
        for (const TPathPoint& p : copy->FData.points)
            orig.push_back(p.pt);
        const std::vector<TPointF> back = outlinePoints(s->FData);
        ASSERT_FALSE(back.empty());
        EXPECT_EQ(back.front(), orig.front());
        EXPECT_EQ(back.back(), orig.back());
        // k walks the merged list: each original point is either the next kept point or equal
        // within samePointF to the last kept point or the next one. The first points were checked
        // equal, so k is at least 1 before the fallback is reached.
        size_t k = 0;
        for (const TPointF& p : orig) {
            if (k < back.size() && p == back[k])
                ++k;
            else
                EXPECT_TRUE(samePointF(p, back[k - 1]) ||
                            (k < back.size() && samePointF(p, back[k])));
        }
        // k must reach the end, so every kept point was matched by an original one in order.
        EXPECT_EQ(k, back.size()) << "the kept points are the original points in order";
    }
}

// --- duplicates ---------------------------------------------------------------------

struct IdenticalCase {
    // The name is printed on failure; a and b build fresh shapes for each run.
    const char* name;
    std::function<TPM_PathPtr()> a, b;
    bool identical;
};

class IsIdenticalTable : public ::testing::TestWithParam<IdenticalCase> {};

// Shapes are built inside the test so that one case cannot alter another's shapes.
TEST_P(IsIdenticalTable, Decides) {
    auto a = GetParam().a();
    auto b = GetParam().b();
    EXPECT_EQ(isIdentical(*a, *b), GetParam().identical) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IsIdenticalTable,
    ::testing::Values(IdenticalCase{"line same",
                                    [] {
                                        return makeLine({0, 0}, {10, 5});
                                    },
                                    [] {
                                        // Offset 0.004 in x, inside the tolerance that the 0.006
                                        // of the next case exceeds.
                                        return makeLine({0.004f, 0}, {10, 5});
                                    },
                                    true},
                      IdenticalCase{"line reversed",
                                    [] {
                                        return makeLine({0, 0}, {10, 5});
                                    },
                                    [] {
                                        return makeLine({10, 5}, {0, 0});
                                    },
                                    true},
                      IdenticalCase{"line apart",
                                    [] {
                                        return makeLine({0, 0}, {10, 5});
                                    },
                                    [] {
                                        return makeLine({0.006f, 0}, {10, 5});
                                    },
                                    false},
                      IdenticalCase{"types differ",
                                    [] {
                                        return makeLine({0, 0}, {10, 0});
                                    },
                                    [] {
                                        return makeBezier({0, 0}, {3, 0}, {7, 0}, {10, 0});
                                    },
                                    false},
                      IdenticalCase{"bezier reversed ends, same controls",
                                    [] {
                                        return makeBezier({0, 0}, {1, 5}, {9, 5}, {10, 0});
                                    },
                                    [] {
                                        // Ends swapped but controls kept in the same order counts
                                        // as identical, while the true reversal below, with the
                                        // controls swapped too, does not.
                                        return makeBezier({10, 0}, {1, 5}, {9, 5}, {0, 0});
                                    },
                                    true},
                      IdenticalCase{"bezier reversed",
                                    [] {
                                        return makeBezier({0, 0}, {1, 5}, {9, 5}, {10, 0});
                                    },
                                    [] {
                                        return makeBezier({10, 0}, {9, 5}, {1, 5}, {0, 0});
                                    },
                                    false},
                      IdenticalCase{"bezier control moved",
                                    [] {
                                        return makeBezier({0, 0}, {1, 5}, {9, 5}, {10, 0});
                                    },
                                    [] {
                                        // A control moved by 0.01 is enough to differ.
                                        return makeBezier({0, 0}, {1, 5.01f}, {9, 5}, {10, 0});
                                    },
                                    false},
                      IdenticalCase{"arc reversed",
                                    [] {
                                        return makeArc({0, 0}, 5, 0, 90);
                                    },
                                    [] {
                                        auto a = makeArc({0, 0}, 5, 0, 90);
                                        // The reversal's result is ignored; the table only needs
                                        // the reversed arc.
                                        reversePath(*a);
                                        return a;
                                    },
                                    true},
                      IdenticalCase{"arc other radius",
                                    [] {
                                        return makeArc({0, 0}, 5, 0, 90);
                                    },
                                    [] {
                                        auto a = makeArc({0, 0}, 5, 0, 90);
                                        a->FHeight = 6;
                                        return a;
                                    },
                                    false},
                      IdenticalCase{"ellipse",
                                    [] {
                                        return makeEllipse({1, 1}, 4, 6);
                                    },
                                    [] {
                                        return makeEllipse({1, 1}, 4, 6);
                                    },
                                    true},
                      IdenticalCase{"ellipse rotated",
                                    [] {
                                        return makeEllipse({1, 1}, 4, 6);
                                    },
                                    [] {
                                        auto e = makeEllipse({1, 1}, 4, 6);
                                        e->FRotation = 10;
                                        return e;
                                    },
                                    false},
                      IdenticalCase{"other same text",
                                    [] { return makeOutline("M0,0 L3,0 L3,3 Z"); },
                                    [] { return makeOutline("M0,0 L3,0 L3,3 Z"); }, true},
                      IdenticalCase{"other different text",
                                    [] { return makeOutline("M0,0 L3,0 L3,3 Z"); },
                                    [] { return makeOutline("M0,0 L3,0 L3,3"); }, false}));

// --- shape to path text ------------------------------------------------------------

TEST(ShapeToPathText, Forms) {
    // With the first flag false a Bezier's text starts with M; with it true the M is left out and
    // the text starts at C. Numbers are written with four decimals.
    auto b = makeBezier({1, 2}, {3.5f, 4}, {5, 6.25f}, {7, 8});
    EXPECT_EQ(shapeToPathText(*b, false, false),
              "M1.0000,2.0000 C3.5000,4.0000 5.0000,6.2500 7.0000,8.0000 ");
    EXPECT_EQ(shapeToPathText(*b, true, false), "C3.5000,4.0000 5.0000,6.2500 7.0000,8.0000 ");

    auto l = makeLine({1.5f, 2}, {3, -4});
    // A line is written in short number form and keeps its M even with the first flag true.
    EXPECT_EQ(shapeToPathText(*l, true, false), "M1.5,2 L3,-4 ");

    // A Dot with no path data is written as a straight step from FStartPt to FEndPt.
    auto other = std::make_unique<TPM_Path>();
    other->FShapeType = ShapeType::Dot;
    other->FStartPt = {1, 1};
    other->FEndPt = {2, 2};
    EXPECT_EQ(shapeToPathText(*other, false, false), "M1.0000,1.0000 L2.0000,2.0000 ");
    EXPECT_EQ(shapeToPathText(*other, true, false), "L2.0000,2.0000 ");

    // A circle of size 10 has radius 5 and its text starts at (-5,0) with four C pieces; the
    // second flag adds a closing lowercase z, and with the first flag true the text starts at the
    // first C.
    auto circle = makeEllipse({0, 0}, 10, 10);
    const std::string t = shapeToPathText(*circle, false, true);
    EXPECT_EQ(t.rfind("M-5.0000,0.0000 C", 0), 0u);
    EXPECT_EQ(std::count(t.begin(), t.end(), 'C'), 4);
    EXPECT_EQ(t.substr(t.size() - 2), "z ");
    EXPECT_EQ(shapeToPathText(*circle, true, false).find('z'), std::string::npos);
    EXPECT_EQ(shapeToPathText(*circle, true, false).front(), 'C');

    // A half-turn arc is written as 3 curves, the count splitArc gives for 180, but the shape
    // itself stays one arc with its full sweep.
    auto arc = makeArc({0, 0}, 10, 0, 180);
    const std::string at = shapeToPathText(*arc, false, false);
    EXPECT_EQ(std::count(at.begin(), at.end(), 'C'), 3);
    EXPECT_EQ(at.rfind("M10.0000,0.0000 ", 0), 0u);
    EXPECT_TRUE(arc->isArc()); // the shape itself is not split
    EXPECT_FLOAT_EQ(arc->FSweepAngle, 180.0f);
}

TEST(ShapeToPathText, CircleTextTracesTheCircle) {
    // A height of 10.005 makes this a near circle rather than an exact one; its text must still
    // parse.
    auto circle = makeEllipse({3, 4}, 10, 10.005f);
    TPathData d;
    ASSERT_TRUE(d.parse(std::string_view(shapeToPathText(*circle, false, true))));
    // Flattened with 0.1; every point but the closes must lie within 0.01 of radius 5.
    const TPathData flat = d.flattened(0.1f);
    for (const TPathPoint& p : flat.points) {
        if (p.kind != TPathKind::Close) {
            EXPECT_NEAR(distToCentre(p.pt, {3, 4}), 5.0, 0.01);
        }
    }
}

// --- combining and separating ------------------------------------------------------

namespace {

// Four Beziers, ids 1 to 4, forming a closed loop (0,0), (10,0), (10,10), (0,10); the controls
// reach -2 and 12, which sets the box checked later.
std::vector<TPM_PathPtr> closedBezierChain() {
    std::vector<TPM_PathPtr> v;
    v.push_back(makeBezier({0, 0}, {3, -2}, {7, -2}, {10, 0}, 1));
    v.push_back(makeBezier({10, 0}, {12, 3}, {12, 7}, {10, 10}, 2));
    v.push_back(makeBezier({10, 10}, {7, 12}, {3, 12}, {0, 10}, 3));
    v.push_back(makeBezier({0, 10}, {-2, 7}, {-2, 3}, {0, 0}, 4));
    return v;
}

// Raw pointers for the calls that take a list; the vector keeps ownership.
std::vector<TPM_Path*> ptrs(const std::vector<TPM_PathPtr>& v) {
    std::vector<TPM_Path*> r;
    for (auto& p : v)
        r.push_back(p.get());
    return r;
}

} // namespace

// Swapping two shapes and reversing one means the chain must be found and turned the right way; it
// comes out as one sub-path under a single M.
TEST(CombineIntoOutline, ClosedBezierChainRoundTrip) {
    auto shapes = closedBezierChain();
    // Shuffle and reverse one so that the chain has to be found.
    std::swap(shapes[0], shapes[2]);
    reversePath(*shapes[1]);
    auto given = ptrs(shapes);
    int counter = 40;
    auto res = combineIntoOutline(given, false, true, kStyle, counter);
    ASSERT_TRUE(res.ok());
    TPM_Path& o = *res.value();
    EXPECT_EQ(o.FShapeType, ShapeType::Other);
    // The counter starts at 40 and the outline takes 41.
    EXPECT_EQ(o.FID, 41);
    EXPECT_EQ(o.FPalletIndex, kStyle.palletIndex);
    EXPECT_EQ(o.FColor, kStyle.color);
    EXPECT_EQ(o.FDash, kStyle.dash);
    EXPECT_TRUE(o.fillPath());
    const std::string text = o.pathText();
    EXPECT_EQ(std::count(text.begin(), text.end(), 'M'), 1);
    EXPECT_EQ(given.size(), 4u);
    // The box runs over all stored points, controls included, so it spans -2 to 12 rather than 0
    // to 10.
    EXPECT_EQ(o.FStartPt, (TPointF{-2, -2})); // box of the path points, controls included
    EXPECT_EQ(o.FEndPt, (TPointF{12, 12}));

    std::vector<TPM_PathPtr> parts;
    // Separation at scale 1 and group 0 gives one Bezier per curve and raises the counter from 41
    // to 45; each piece must equal one of the original four in its original direction.
    ASSERT_EQ(outlineToShapes(o.FData, parts, 1.0f, 0, kStyle, counter), TGeomError::None);
    ASSERT_EQ(parts.size(), 4u); // the close creates no shape
    EXPECT_EQ(counter, 45);
    for (auto& p : parts) {
        EXPECT_TRUE(p->isBezier());
        bool found = false;
        for (auto& s : closedBezierChain()) {
            found = found ||
                    (samePointF(p->FStartPt, s->FStartPt) && samePointF(p->FEndPt, s->FEndPt) &&
                     samePointF(p->FBezierCp1, s->FBezierCp1) &&
                     samePointF(p->FBezierCp2, s->FBezierCp2));
        }
        EXPECT_TRUE(found);
    }
}

// Four lines closing a rectangle are written as four separate M–L pairs, not one chained sub-path
// as with the Beziers, and separate back into four lines.
TEST(CombineIntoOutline, RectangleOfLinesKeepsFourMoveLinePairs) {
    std::vector<TPM_PathPtr> lines;
    lines.push_back(makeLine({0, 0}, {10, 0}));
    lines.push_back(makeLine({10, 0}, {10, 5}));
    lines.push_back(makeLine({10, 5}, {0, 5}));
    lines.push_back(makeLine({0, 5}, {0, 0}));
    auto given = ptrs(lines);
    int counter = 0;
    auto res = combineIntoOutline(given, false, true, kStyle, counter);
    ASSERT_TRUE(res.ok());
    const std::string t = res.value()->pathText();
    EXPECT_EQ(std::count(t.begin(), t.end(), 'M'), 4);
    EXPECT_EQ(std::count(t.begin(), t.end(), 'L'), 4);

    std::vector<TPM_PathPtr> parts;
    ASSERT_EQ(outlineToShapes(res.value()->FData, parts, 1.0f, 0, kStyle, counter),
              TGeomError::None);
    EXPECT_EQ(parts.size(), 4u);
    for (auto& p : parts)
        EXPECT_TRUE(p->isLine());
}

// With the second flag true and a document given, the list is rewritten: the free outline and the
// dimension line are dropped, the members of group 8 come first in their order, then the circle.
// The outline is moved so its box starts at 0; the width 35 runs from x 20 (the line) to 55 (the
// circle's right edge at 50 + 5).
TEST(CombineIntoOutline, GroupsOthersAndOrigin) {
    TShapeList doc;
    auto a = makeLine({20, 20}, {30, 20}, 1);
    a->FGroupID = 8;
    auto b = makeEllipse({50, 50}, 10, 10, 2);
    auto c = makeLine({30, 20}, {30, 30}, 3);
    c->FGroupID = 8;
    auto templ = makeOutline("M0,0 L1,1");
    auto dim = makeLine({0, 100}, {5, 100}, 5);
    dim->FIsDimensionLine = true;
    std::vector<TPM_Path*> given{b.get(), a.get(), templ.get(), c.get(), dim.get()};
    // The document takes ownership of a, b and c; the pointers in given stay valid because the
    // document holds them.
    doc.add(std::move(a), 0);
    doc.add(std::move(b), 0);
    doc.add(std::move(c), 0);
    int counter = 0;
    auto res = combineIntoOutline(given, true, true, kStyle, counter, &doc);
    ASSERT_TRUE(res.ok());
    // The group comes first, then the circle; the template and the dimension
    // line are left out.
    ASSERT_EQ(given.size(), 3u);
    EXPECT_EQ(given[0]->FID, 1);
    EXPECT_EQ(given[1]->FID, 3);
    EXPECT_EQ(given[2]->FID, 2);
    TPM_Path& o = *res.value();
    const TRectF box = o.getBoundary(false);
    EXPECT_NEAR(box.left, 0.0f, 1e-4);
    EXPECT_NEAR(box.top, 0.0f, 1e-4);
    EXPECT_NEAR(box.right, 35.0f, 1e-3); // 20..55 in x
    EXPECT_EQ(o.FStartPt, box.topLeft());

    // When filtering leaves nothing, the call reports NoShapes and empties the list it was given.
    std::vector<TPM_Path*> nothing{templ.get()};
    EXPECT_EQ(combineIntoOutline(nothing, false, true, kStyle, counter).error(),
              TGeomError::NoShapes);
    EXPECT_TRUE(nothing.empty());
}

// A circle's outline must stay its own closed sub-path, even though the curve starts at the
// circle's end field (5,5).
TEST(CombineIntoOutline, ACircleNeverJoinsAChain) {
    // A circle's end field (centre + half its size) is not on its outline: a
    // curve starting there must keep its own start.
    auto circle = makeEllipse({0, 0}, 10, 10);
    ASSERT_EQ(circle->FEndPt, (TPointF{5, 5}));
    auto b = makeBezier({5, 5}, {10, 0}, {15, 10}, {20, 5});
    std::vector<TPM_Path*> given{circle.get(), b.get()};
    int counter = 0;
    auto res = combineIntoOutline(given, false, true, kStyle, counter);
    ASSERT_TRUE(res.ok());
    std::vector<TPM_PathPtr> parts;
    ASSERT_EQ(outlineToShapes(res.value()->FData, parts, 1.0f, 0, kStyle, counter),
              TGeomError::None);
    // Four circle pieces plus the curve, which comes last with its own start and first control.
    ASSERT_EQ(parts.size(), 5u);
    EXPECT_TRUE(samePointF(parts.back()->FStartPt, {5, 5}));
    EXPECT_TRUE(samePointF(parts.back()->FBezierCp1, {10, 0}));
    // Entry 13 is one MoveTo plus 4 curves of 3 points each, so the circle is closed before the
    // curve starts.
    EXPECT_TRUE(res.value()->FData.points[size_t(1 + 12)].kind == TPathKind::Close);
}

// Seed 3, 40 rounds of 3 to 7 random corners; each edge is a line or a Bezier, then the shapes are
// shuffled and about a third reversed.
TEST(CombineIntoOutline, ChainsOfGeneratedPolygonsSurviveSeparation) {
    // Closed polygons of lines and Beziers, shuffled and partly reversed, go
    // into one outline and come back as the same segments.
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> pos(-100, 100);
    for (int round = 0; round < 40; ++round) {
        const int n = 3 + round % 5;
        std::vector<TPointF> corners;
        for (int i = 0; i < n; ++i)
            corners.push_back({pos(rng), pos(rng)});
        std::vector<TPM_PathPtr> shapes;
        for (int i = 0; i < n; ++i) {
            const TPointF s = corners[size_t(i)], e = corners[size_t((i + 1) % n)];
            if (rng() % 2)
                shapes.push_back(makeBezier(s, {pos(rng), pos(rng)}, {pos(rng), pos(rng)}, e));
            else
                shapes.push_back(makeLine(s, e));
        }
        std::shuffle(shapes.begin(), shapes.end(), rng);
        for (auto& s : shapes) {
            if (rng() % 3 == 0)
                reversePath(*s);
        }
        // Segments are recorded after the reversals, so they describe the shapes as given; a line
        // is stored with its ends doubled.
        std::vector<std::array<TPointF, 4>> segs;
        for (auto& s : shapes) {
            if (s->isLine())
                segs.push_back({s->FStartPt, s->FStartPt, s->FEndPt, s->FEndPt});
            else
                segs.push_back({s->FStartPt, s->FBezierCp1, s->FBezierCp2, s->FEndPt});
        }
        auto given = ptrs(shapes);
        int counter = 0;
        auto res = combineIntoOutline(given, false, true, kStyle, counter);
        ASSERT_TRUE(res.ok());
        // No shape is filtered out here, so the list keeps its size.
        EXPECT_EQ(given.size(), shapes.size());
        std::vector<TPM_PathPtr> parts;
        ASSERT_EQ(outlineToShapes(res.value()->FData, parts, 1.0f, 3, kStyle, counter),
                  TGeomError::None);
        ASSERT_EQ(parts.size(), shapes.size());
        auto close = [](TPointF a, TPointF b) { return calcDistance(a, b) < 2e-4f; };
        for (const auto& sg : segs) {
            bool found = false;
            for (auto& p : parts) {
                EXPECT_EQ(p->FGroupID, 3);
                // A line may come back either way round; a Bezier must come back forward with the
                // same controls, or backward with the controls swapped, within 2e-4.
                const bool fwd = close(p->FStartPt, sg[0]) && close(p->FEndPt, sg[3]);
                const bool back = close(p->FStartPt, sg[3]) && close(p->FEndPt, sg[0]);
                if (p->isLine())
                    found = found || fwd || back;
                else if (fwd)
                    found = found || (close(p->FBezierCp1, sg[1]) && close(p->FBezierCp2, sg[2]));
                else if (back)
                    found = found || (close(p->FBezierCp1, sg[2]) && close(p->FBezierCp2, sg[1]));
            }
            EXPECT_TRUE(found) << "round " << round;
        }
    }
}

TEST(OutlineToShapes, ScaleGroupAndDegenerateInput) {
    TPathData d;
    // The repeated L1,1 makes no line; everything is scaled by 2, so the line runs from (2,2) to
    // (6,2) and the curve's second control (4,3) becomes (8,6).
    ASSERT_TRUE(d.parse(std::string_view("M1,1 L1,1 L3,1 C3,2 4,3 5,5 Z L2,2")));
    std::vector<TPM_PathPtr> shapes;
    int counter = 10;
    ASSERT_EQ(outlineToShapes(d, shapes, 2.0f, 6, kStyle, counter), TGeomError::None);
    // The repeated point makes no line; after the close drawing goes on from
    // the sub-path start.
    ASSERT_EQ(shapes.size(), 3u);
    EXPECT_TRUE(shapes[0]->isLine());
    EXPECT_EQ(shapes[0]->FStartPt, (TPointF{2, 2}));
    EXPECT_EQ(shapes[0]->FEndPt, (TPointF{6, 2}));
    EXPECT_TRUE(shapes[1]->isBezier());
    EXPECT_EQ(shapes[1]->FBezierCp2, (TPointF{8, 6}));
    EXPECT_EQ(shapes[2]->FStartPt, (TPointF{2, 2}));
    EXPECT_EQ(shapes[2]->FEndPt, (TPointF{4, 4}));
    // Ids run 11 to 13 from the counter's 10, each shape has group 6, and the thickness comes from
    // the style.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(shapes[size_t(i)]->FID, 11 + i);
        EXPECT_EQ(shapes[size_t(i)]->FGroupID, 6);
        EXPECT_EQ(shapes[size_t(i)]->FThickness, kStyle.thickness);
    }

    std::vector<TPM_PathPtr> none;
    // Zero scale gives InvalidScale, and a NaN scale or an infinite coordinate gives NotFinite;
    // entry 2 is the L3,1 point.
    EXPECT_EQ(outlineToShapes(d, none, 0.0f, 0, kStyle, counter), TGeomError::InvalidScale);
    EXPECT_EQ(outlineToShapes(d, none, NAN, 0, kStyle, counter), TGeomError::NotFinite);
    TPathData bad = d;
    bad.points[2].pt.x = INFINITY;
    EXPECT_EQ(outlineToShapes(bad, none, 1.0f, 0, kStyle, counter), TGeomError::NotFinite);
    // Refused calls add no shapes and leave the counter at 13.
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(counter, 13);
}
