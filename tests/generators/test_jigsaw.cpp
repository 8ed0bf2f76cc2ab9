// The jigsaw generator: the random source, the default puzzle, tabs on every
// inner edge with the knob's geometry, reproducible seeds, the border and
// flattening choices.

#include "generators/Jigsaw.h"

#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

const TLineStyle kPen{0, 0xFF00FFFFu, 1.5f, TStrokeDash::Solid};

std::vector<TPM_PathPtr> puzzle(const TJigsawParams& p, int counter = 0) {
    return makeJigsaw(p, kPen, counter);
}

int countType(const std::vector<TPM_PathPtr>& s, const QString& type) {
    return int(
        std::count_if(s.begin(), s.end(), [&](const auto& p) { return p->FShapeType == type; }));
}

// A shape's geometry without its id and GUID.
std::string geometry(const TPM_Path& s) {
    return s.FShapeType.toStdString() + " " + s.pathText();
}

// The shapes of each group, by group id.
std::map<int, std::vector<const TPM_Path*>> groups(const std::vector<TPM_PathPtr>& s) {
    std::map<int, std::vector<const TPM_Path*>> g;
    for (const auto& p : s)
        g[p->FGroupID].push_back(p.get());
    return g;
}

} // namespace

TEST(JigsawRandom, FollowsTheProgramsLinearCongruentialSource) {
    // Seed 0, integer draws below 100: the classic sequence of this source.
    TJigsawRandom r(0);
    const std::uint32_t expected[] = {0, 3, 86, 20, 27, 67, 31, 16, 37, 42};
    for (std::uint32_t e : expected)
        EXPECT_EQ(r.below(100), e);
    // A real draw is the state over 2^32, after advancing it.
    TJigsawRandom a(12345), b(12345);
    const double u = a.real();
    b.below(2);
    EXPECT_DOUBLE_EQ(u, double(b.state()) / 4294967296.0);
    EXPECT_GE(u, 0.0);
    EXPECT_LT(u, 1.0);
    // A negative seed is its two's complement state.
    EXPECT_EQ(TJigsawRandom(-1).state(), 0xFFFFFFFFu);
}

TEST(JigsawRandom, RandomizeGivesSeedsOfBothSignsWithinTheRange) {
    bool negative = false, positive = false;
    for (std::int32_t clock = 0; clock < 2000; ++clock) {
        const std::int32_t s = randomJigsawSeed(clock * 7919);
        EXPECT_GE(s, -2147483646);
        EXPECT_LE(s, 2147483646);
        negative |= s < 0;
        positive |= s > 0;
    }
    EXPECT_TRUE(negative);
    EXPECT_TRUE(positive);
}

TEST(Jigsaw, DefaultPuzzleHasStraightBordersAndTabbedInnerEdges) {
    const auto s = puzzle(TJigsawParams{});
    // Rows j = 0 and 2 and columns i = 0 and 2: two straight lines each;
    // row 1 and column 1: two tabbed edges each.
    EXPECT_EQ(s.size(), 20u);
    EXPECT_EQ(countType(s, ShapeType::Line), 8);
    EXPECT_EQ(countType(s, ShapeType::Bezier), 8);
    EXPECT_EQ(countType(s, ShapeType::Arc), 4);
    const auto g = groups(s);
    ASSERT_EQ(g.size(), 6u);
    std::vector<size_t> sizes;
    for (const auto& [id, members] : g) {
        EXPECT_NE(id, 0);
        sizes.push_back(members.size());
    }
    EXPECT_EQ(sizes, (std::vector<size_t>{2, 6, 2, 2, 6, 2}));
    // The straight lines make the 60 mm square's border.
    for (const auto& p : s) {
        if (!p->isLine())
            continue;
        const bool horizontal = p->FStartPt.y == p->FEndPt.y;
        const float fixed = horizontal ? p->FStartPt.y : p->FStartPt.x;
        EXPECT_TRUE(fixed == 0.0f || fixed == 60.0f) << fixed;
        EXPECT_NEAR(calcDistance(p->FStartPt, p->FEndPt), 30.0f, 1e-4f);
    }
    // Ids: unique; group ids are taken from the same counter.
    std::set<int> ids;
    for (const auto& p : s)
        EXPECT_TRUE(ids.insert(p->FID).second);
    for (const auto& [id, members] : g)
        EXPECT_FALSE(ids.count(id));
}

TEST(Jigsaw, EveryEdgeIsTwoNeckCurvesAndAKnob) {
    TJigsawRandom rnd(4242);
    for (int i = 0; i < 300; ++i) {
        const bool vertical = i % 2 == 1;
        const float L = 5.0f + float(i % 7) * 20.0f;
        const TPointF at{float(i % 5) * L, float(i % 3) * L};
        const std::uint32_t before = rnd.state();
        int counter = 10;
        TPM_JigsawEdge e = makeJigsawEdge(rnd, vertical, L, at, kPen, counter);
        // Three ids and nine draws.
        EXPECT_EQ(counter, 13);
        EXPECT_EQ(e.FBezier1->FID, 11);
        EXPECT_EQ(e.FLoop->FID, 13);
        TJigsawRandom nine{std::int32_t(before)};
        for (int d = 0; d < 9; ++d)
            nine.below(2);
        EXPECT_EQ(rnd.state(), nine.state());

        const TPointF along = vertical ? TPointF{0, 1} : TPointF{1, 0};
        const TPointF end = at + along * L;
        const float tol = 1e-3f * std::max(1.0f, L);
        // From the grid point to the next, without a gap.
        EXPECT_TRUE(isSamePoint(e.FBezier1->FStartPt, at, tol));
        EXPECT_TRUE(isSamePoint(e.FBezier2->FEndPt, end, tol));
        EXPECT_TRUE(isSamePoint(e.FBezier1->FEndPt, e.FLoop->FStartPt, tol));
        EXPECT_TRUE(isSamePoint(e.FLoop->FEndPt, e.FBezier2->FStartPt, tol));
        // The knob: radius 0.15 L about a centre L/6 off the edge's middle;
        // the neck points lie on its circle; it sweeps 270 to 290 degrees.
        const TPointF C = e.FLoop->FCenter;
        const TPointF mid = at + along * (L / 2.0f);
        EXPECT_NEAR(calcDistance(C, mid), L / 6.0f, tol);
        EXPECT_NEAR(e.FLoop->FWidth, 0.15f * L, tol);
        EXPECT_NEAR(calcDistance(C, e.FLoop->FStartPt), 0.15f * L, tol);
        EXPECT_NEAR(calcDistance(C, e.FLoop->FEndPt), 0.15f * L, tol);
        EXPECT_GT(std::fabs(e.FLoop->FSweepAngle), 270.0f);
        EXPECT_LT(std::fabs(e.FLoop->FSweepAngle), 290.0f);
        // Its outermost point is L/6 + 0.15 L from the edge line.
        const TPointF normal{along.y, -along.x};
        float far = 0.0f;
        for (const TPathPoint& pp : e.FLoop->FData.points)
            far = std::max(far, float(std::fabs(dot(pp.pt - at, normal))));
        EXPECT_NEAR(far, L / 6.0f + 0.15f * L, 0.01f * L);
        EXPECT_LE(far, L / 6.0f + 0.15f * L + tol);
    }
}

TEST(Jigsaw, KnobsLieOnBothSides) {
    TJigsawParams p;
    p.piecesX = p.piecesY = 6;
    const auto s = puzzle(p);
    int up = 0, down = 0;
    for (const auto& a : s) {
        // A horizontal edge's knob centre is over the middle of its edge and
        // L/6 above or below its row.
        if (!a->isArc() || std::fabs(std::fmod(a->FCenter.x, 30.0f) - 15.0f) > 0.01f)
            continue;
        const float row = std::round(a->FCenter.y / 30.0f) * 30.0f;
        (a->FCenter.y < row ? up : down)++;
    }
    EXPECT_GT(up, 3);
    EXPECT_GT(down, 3);
}

TEST(Jigsaw, SameSeedSamePuzzleAndBordersDoNotChangeInnerEdges) {
    TJigsawParams p;
    p.piecesX = 4;
    p.piecesY = 3;
    p.seed = 777;
    const auto a = puzzle(p, 50);
    const auto b = puzzle(p, 50);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(geometry(*a[i]), geometry(*b[i]));
        EXPECT_EQ(a[i]->FID, b[i]->FID);
        EXPECT_EQ(a[i]->FGroupID, b[i]->FGroupID);
    }
    // Another seed: other tabs.
    TJigsawParams q = p;
    q.seed = 778;
    const auto c = puzzle(q, 50);
    int differ = 0;
    for (size_t i = 0; i < a.size(); ++i)
        differ += geometry(*a[i]) != geometry(*c[i]);
    EXPECT_GT(differ, 10);
    // Tabbed borders: every inner edge stays as it was.
    TJigsawParams t = p;
    t.straightEdges = false;
    const auto d = puzzle(t, 50);
    std::multiset<std::string> inner, tabbed;
    for (const auto& s : a)
        if (!s->isLine())
            inner.insert(geometry(*s));
    for (const auto& s : d)
        tabbed.insert(geometry(*s));
    EXPECT_EQ(countType(d, ShapeType::Line), 0);
    EXPECT_EQ(d.size(), size_t(3 * (4 * 4 + 5 * 3)));
    for (const std::string& g : inner)
        EXPECT_TRUE(tabbed.count(g)) << g;
}

TEST(Jigsaw, OneStraightPieceIsASquare) {
    TJigsawParams p;
    p.piecesX = p.piecesY = 1;
    p.pieceLength = 42.5f;
    const auto s = puzzle(p);
    ASSERT_EQ(s.size(), 4u);
    std::set<std::pair<float, float>> corners;
    for (const auto& l : s) {
        ASSERT_TRUE(l->isLine());
        corners.insert({l->FStartPt.x, l->FStartPt.y});
        corners.insert({l->FEndPt.x, l->FEndPt.y});
    }
    EXPECT_EQ(corners, (std::set<std::pair<float, float>>{
                           {0.0f, 0.0f}, {42.5f, 0.0f}, {0.0f, 42.5f}, {42.5f, 42.5f}}));
}

TEST(Jigsaw, FlattenedRowsAndColumnsAreVectorPaths) {
    for (bool straight : {true, false}) {
        TJigsawParams p;
        p.piecesX = 3;
        p.piecesY = 5;
        p.straightEdges = straight;
        p.flattenPath = true;
        const auto flat = puzzle(p);
        ASSERT_EQ(flat.size(), size_t((5 + 1) + (3 + 1)));
        p.flattenPath = false;
        const auto plain = puzzle(p);
        const auto g = groups(plain);
        size_t run = 0;
        for (const auto& [id, members] : g) {
            const TPM_Path& f = *flat[run++];
            EXPECT_TRUE(f.isType(ShapeType::Other));
            EXPECT_EQ(f.FPalletIndex, 36);
            EXPECT_EQ(f.FColor, kPen.color);
            EXPECT_EQ(f.FGroupID, 0);
            // The outline is the members' outlines one after the other.
            TPathData joined;
            for (const TPM_Path* m : members)
                joined.append(m->FData);
            EXPECT_EQ(f.FData, joined);
            TRectF box(joined.points.front().pt, joined.points.front().pt);
            for (const TPathPoint& pt : joined.points)
                box.include(pt.pt);
            EXPECT_EQ(f.FStartPt, box.topLeft());
            EXPECT_EQ(f.FEndPt, box.bottomRight());
            EXPECT_EQ(f.FCenter, box.centerPoint());
            for (const TPathPoint& pt : f.FData.points)
                EXPECT_NE(pt.kind, TPathKind::CurveTo);
        }
    }
}

TEST(Jigsaw, LargestPuzzle) {
    TJigsawParams p;
    p.piecesX = p.piecesY = 50;
    p.pieceLength = 5.0f;
    p.straightEdges = false;
    const auto s = puzzle(p);
    // 50 * 51 horizontal and 51 * 50 vertical edges of three shapes each.
    EXPECT_EQ(s.size(), size_t(3 * 5100));
    EXPECT_EQ(groups(s).size(), 102u);
}

TEST(Jigsaw, DialogRanges) {
    TJigsawParams p;
    EXPECT_FLOAT_EQ(p.pieceLength, float(jigsaw::kPieceLength.defaultValue));
    EXPECT_EQ(p.piecesX, int(jigsaw::kPiecesX.defaultValue));
    EXPECT_EQ(p.piecesY, int(jigsaw::kPiecesY.defaultValue));
    EXPECT_EQ(p.seed, int(jigsaw::kSeed.defaultValue));
    EXPECT_EQ(jigsaw::kPieceLength.minimum, 5);
    EXPECT_EQ(jigsaw::kPieceLength.maximum, 1000);
    EXPECT_EQ(jigsaw::kPiecesX.maximum, 50);
    EXPECT_EQ(jigsaw::kSeed.minimum, -2147483648.0);
    EXPECT_EQ(jigsaw::kSeed.maximum, 2147483647.0);
}
