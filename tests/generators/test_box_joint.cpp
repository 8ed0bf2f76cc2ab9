// The box joint generator: inner sizes and pin counts, the boards' outline
// sizes, kerf, lids and the raised floor, the values it refuses, and above
// all that the boards fit: the pins of every edge and the slots of the edge
// they go into have equal counts and the same places on the folded box.

#include "base/MultiLang.h"
#include "generators/BoxJoint.h"

#include <gtest/gtest.h>
#include <map>
#include <optional>

namespace {

TBoxJointParams defaults() {
    return TBoxJointParams{};
}

// The bounding box of the cut outline's points inside a panel's rectangle
// (grown by half the gap between panels).
TRectF outlineBox(const TBoxJointPattern& pat, int panel, float grow) {
    const TRectF r = pat.panelRect[size_t(panel - 1)];
    const TRectF zone(r.left - grow, r.top - grow, r.right + grow, r.bottom + grow);
    std::optional<TRectF> box;
    for (const TPathPoint& p : pat.cut.points) {
        if (p.kind == TPathKind::Close || !zone.contains(p.pt))
            continue;
        if (!box)
            box = TRectF(p.pt, p.pt);
        else
            box->include(p.pt);
    }
    return box.value_or(TRectF());
}

bool pathHasPoint(const TPathData& d, TPointF q, float tol = 1e-3f) {
    for (const TPathPoint& p : d.points)
        if (std::fabs(p.pt.x - q.x) <= tol && std::fabs(p.pt.y - q.y) <= tol)
            return true;
    return false;
}

// Where a point of the net lies on the folded box: x across the width from
// the left outer face, y in depth from the back outer face, z up from the
// bottom outer face. Each panel knows two of the three.
using Box3 = std::array<std::optional<double>, 3>;
Box3 foldPoint(const TBoxJointParams& p, const TBoxJointPattern& pat, int panel, TPointF net) {
    const TRectF r = pat.panelRect[size_t(panel - 1)];
    const double lx = double(net.x) - r.left;
    const double ly = double(net.y) - r.top;
    const double W = p.width, H = p.height;
    switch (panel) {
    case 1: // bottom, seen from outside below... laid flat: x across, y in depth
        return {lx, ly, std::nullopt};
    case 2: // right: folded up from the bottom's right edge
        return {std::nullopt, ly, lx};
    case 3: // front: folded down from the bottom's front edge
        return {lx, std::nullopt, ly};
    case 4: // back: folded up from the bottom's back edge
        return {lx, std::nullopt, H - ly};
    case 5: // left: folded from the bottom's left edge
        return {std::nullopt, ly, H - lx};
    default: // top: folded over from the right panel's top
        return {W - lx, ly, std::nullopt};
    }
}

struct FitCase {
    const char* name;
    std::array<float, 6> thickness;
    bool closed;
    TBoxLid lid;
    float kerf;
    float floor;
    float overhang;
};

void expectBoardsFit(const FitCase& fc) {
    SCOPED_TRACE(fc.name);
    TBoxJointParams p = defaults();
    p.width = 84.0f;
    p.height = 57.0f;
    p.depth = 66.5f;
    p.pinWidth = 6.0f;
    p.thickness = fc.thickness;
    p.closedBox = fc.closed;
    p.lid = fc.lid;
    p.kerf = fc.kerf;
    p.bottomOffset = fc.floor;
    p.pinOverhang = fc.overhang;
    ASSERT_FALSE(checkBoxJoint(p).has_value()) << checkBoxJoint(p)->englishText().toStdString();
    const TBoxJointPattern pat = buildBoxJoint(p);
    const float k = p.kerf, w = p.pinWidth;

    std::map<std::pair<int, int>, const TBoxJointEdge*> byPanels;
    for (const TBoxJointEdge& e : pat.edges)
        byPanels[{e.panel, e.mate}] = &e;
    int joints = 0;
    for (const TBoxJointEdge& e : pat.edges) {
        SCOPED_TRACE("edge " + std::to_string(e.number));
        // Every edge is drawn as the record says.
        for (float c : e.centres) {
            if (e.kind == TBoxJointEdge::Pins) {
                const TPointF base = e.start + e.u * (k + e.depth);
                EXPECT_TRUE(pathHasPoint(pat.cut, base + e.d * (c - w / 2 - k)));
                EXPECT_TRUE(pathHasPoint(pat.cut, base + e.d * (c + w / 2 + k)));
            } else if (e.kind == TBoxJointEdge::Slots) {
                const TPointF base = e.start + e.u * (e.depth - k);
                EXPECT_TRUE(pathHasPoint(pat.cut, base + e.d * (c - w / 2 + k)));
                EXPECT_TRUE(pathHasPoint(pat.cut, base + e.d * (c + w / 2 - k)));
            } else if (e.kind == TBoxJointEdge::Holes) {
                const TPointF corner = e.start + e.d * (c - w / 2 + k) + e.u * (e.floor + k);
                EXPECT_TRUE(pathHasPoint(pat.cut, corner));
                EXPECT_TRUE(
                    pathHasPoint(pat.cut, corner + e.d * (w - 2 * k) + e.u * (e.depth - 2 * k)));
            }
        }
        if (e.kind != TBoxJointEdge::Pins)
            continue;
        // The mating edge takes these pins in slots (or holes over a raised
        // floor), as many, as deep as this board is thick.
        const auto it = byPanels.find({e.mate, e.panel});
        ASSERT_NE(it, byPanels.end());
        const TBoxJointEdge& m = *it->second;
        ASSERT_TRUE(m.kind == TBoxJointEdge::Slots || m.kind == TBoxJointEdge::Holes)
            << "mate " << m.number;
        ASSERT_EQ(e.centres.size(), m.centres.size()) << "mate " << m.number;
        EXPECT_NEAR(e.depth, p.T(e.mate) + p.pinOverhang, 1e-4f);
        EXPECT_NEAR(m.depth, p.T(e.panel), 1e-4f);
        // The same places on the folded box, along the axis both share.
        std::vector<double> a, b;
        int axis = -1;
        for (size_t i = 0; i < e.centres.size(); ++i) {
            const Box3 pa = foldPoint(p, pat, e.panel, e.start + e.d * e.centres[i]);
            const Box3 pb = foldPoint(p, pat, m.panel, m.start + m.d * m.centres[i]);
            for (int ax = 0; ax < 3; ++ax)
                if (pa[size_t(ax)] && pb[size_t(ax)])
                    axis = ax;
            ASSERT_GE(axis, 0);
            a.push_back(*pa[size_t(axis)]);
            b.push_back(*pb[size_t(axis)]);
        }
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        for (size_t i = 0; i < a.size(); ++i)
            EXPECT_NEAR(a[i], b[i], 0.001)
                << "pin " << i << " of edge " << e.number << " against edge " << m.number;
        ++joints;
    }
    // Bottom: 4 joints; right, left: 2 each; a closed top: 4 more.
    EXPECT_EQ(joints, fc.closed ? 12 : 8);
}

} // namespace

TEST(BoxJoint, DefaultInnerSizeAndPinCounts) {
    const TBoxJointPattern pat = buildBoxJoint(defaults());
    EXPECT_FLOAT_EQ(pat.innerWidth, 39.0f);
    EXPECT_FLOAT_EQ(pat.innerHeight, 44.0f);
    EXPECT_FLOAT_EQ(pat.innerDepth, 54.0f);
    EXPECT_EQ(pat.NW, 3);
    EXPECT_EQ(pat.ND, 4);
    EXPECT_EQ(pat.NH, 3);
    EXPECT_EQ(pat.edges.size(), 24u);
    EXPECT_TRUE(pat.score.isEmpty());
    EXPECT_TRUE(pat.engrave.isEmpty());
}

TEST(BoxJoint, PinCountHasAtLeastOnePin) {
    const struct {
        float L, w;
        int n;
    } cases[] = {{39, 5, 3}, {54, 5, 4}, {44, 5, 3},   {5, 5, 1},   {14.9f, 5, 1},
                 {15, 5, 1}, {25, 5, 2}, {100, 10, 4}, {7, 6.5f, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(boxPinCount(c.L, c.w), c.n) << c.L << " " << c.w;
}

TEST(BoxJoint, BoardOutlineSizes) {
    struct Case {
        const char* name;
        TBoxJointParams p;
        // Width and height of each panel's outline, bottom ... top; the top
        // as 0 by 0 when there is none.
        std::array<std::pair<float, float>, 6> sizes;
    };
    auto with = [](auto change) {
        TBoxJointParams p = defaults();
        change(p);
        return p;
    };
    const Case cases[] = {
        {"defaults", defaults(), {{{45, 60}, {50, 60}, {45, 50}, {45, 50}, {50, 60}, {45, 60}}}},
        {"kerf 0.1",
         with([](TBoxJointParams& p) { p.kerf = 0.1f; }),
         {{{45.2f, 60.2f},
           {50.2f, 60.2f},
           {45.2f, 50.2f},
           {45.2f, 50.2f},
           {50.2f, 60.2f},
           {45.2f, 60.2f}}}},
        {"overhang 1",
         with([](TBoxJointParams& p) { p.pinOverhang = 1; }),
         // Bottom and top: pins on all four sides; right and left: pins
         // into front and back only.
         {{{47, 62}, {50, 62}, {45, 50}, {45, 50}, {50, 62}, {47, 62}}}},
        {"120 x 80 x 50",
         with([](TBoxJointParams& p) {
             p.width = 120;
             p.height = 80;
             p.depth = 50;
             p.pinWidth = 10;
         }),
         {{{120, 50}, {80, 50}, {120, 80}, {120, 80}, {80, 50}, {120, 50}}}},
        {"open, no lid",
         with([](TBoxJointParams& p) { p.closedBox = false; }),
         {{{45, 60}, {50, 60}, {45, 50}, {45, 50}, {50, 60}, {0, 0}}}},
        {"sliding lid",
         with([](TBoxJointParams& p) {
             p.closedBox = false;
             p.lid = TBoxLid::Sliding;
         }),
         // The front is lowered by the lid and the groove offset (3 + 2);
         // the lid reaches from the front's outer face into the back
         // wall's groove: D - T4 + g deep.
         {{{45, 60}, {50, 60}, {45, 45}, {45, 50}, {50, 60}, {45, 58.4f}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(checkBoxJoint(c.p).has_value());
        const TBoxJointPattern pat = buildBoxJoint(c.p);
        for (int panel = 1; panel <= 6; ++panel) {
            const TRectF b = outlineBox(pat, panel, 2.0f);
            EXPECT_NEAR(b.width(), c.sizes[size_t(panel - 1)].first, 1e-3f) << "panel " << panel;
            EXPECT_NEAR(b.height(), c.sizes[size_t(panel - 1)].second, 1e-3f) << "panel " << panel;
        }
    }
}

TEST(BoxJoint, KerfWidensPinsAndNarrowsSlots) {
    TBoxJointParams p = defaults();
    p.kerf = 0.1f;
    const TBoxJointPattern pat = buildBoxJoint(p);
    int pins = 0, slots = 0;
    const auto& pts = pat.cut.points;
    for (const TBoxJointEdge& e : pat.edges) {
        for (size_t i = 1; i < pts.size(); ++i) {
            if (pts[i].kind != TPathKind::LineTo)
                continue;
            const TPointF seg = pts[i].pt - pts[i - 1].pt;
            // Segments along the edge and within it, out at the pins' or the
            // slots' depth.
            if (std::fabs(cross(seg, e.d)) > 1e-4)
                continue;
            auto within = [&](TPointF q) {
                const double along = dot(q - e.start, e.d);
                return along >= -0.101 && along <= e.length + 0.101;
            };
            if (!within(pts[i].pt) || !within(pts[i - 1].pt))
                continue;
            const float depth = float(dot(pts[i].pt - e.start, e.u));
            if (e.kind == TBoxJointEdge::Pins && std::fabs(depth - (e.depth + 0.1f)) < 1e-3f &&
                std::fabs(std::fabs(float(dot(seg, e.d))) - 5.2f) < 1e-3f)
                ++pins;
            if (e.kind == TBoxJointEdge::Slots && std::fabs(depth - (e.depth - 0.1f)) < 1e-3f &&
                std::fabs(std::fabs(float(dot(seg, e.d))) - 4.8f) < 1e-3f)
                ++slots;
        }
    }
    // 2 NW + 2 ND pins on the bottom and the top, 2 NH on each side wall.
    const int expectedPins = 2 * (2 * 3 + 2 * 4) + 2 * (2 * 3);
    EXPECT_EQ(pins, expectedPins);
    EXPECT_EQ(slots, expectedPins);
}

TEST(BoxJoint, BoardsFitForEveryLidAndThickness) {
    const std::array<float, 6> same{3, 3, 3, 3, 3, 3};
    const std::array<float, 6> mixed{3, 2, 4, 5, 2.5f, 3.5f};
    const std::array<float, 6> mixed2{6, 4.5f, 2, 3, 5, 1.5f};
    const FitCase cases[] = {
        {"closed, same", same, true, TBoxLid::None, 0, 0, 0},
        {"closed, mixed", mixed, true, TBoxLid::None, 0, 0, 0},
        {"closed, mixed, kerf", mixed2, true, TBoxLid::None, 0.12f, 0, 0},
        {"closed, mixed, floor, overhang", mixed, true, TBoxLid::None, 0.1f, 2, 1.5f},
        {"open, same", same, false, TBoxLid::None, 0, 0, 0},
        {"open, mixed", mixed, false, TBoxLid::None, 0.05f, 0, 0},
        {"lid, same", same, false, TBoxLid::Lid, 0.1f, 0, 0},
        {"lid, mixed", mixed2, false, TBoxLid::Lid, 0, 3, 0},
        {"sliding, same", same, false, TBoxLid::Sliding, 0, 0, 0},
        {"sliding, mixed", mixed, false, TBoxLid::Sliding, 0.1f, 0, 0},
        {"sliding, mixed, floor", mixed2, false, TBoxLid::Sliding, 0.08f, 2.5f, 1},
    };
    for (const FitCase& c : cases)
        expectBoardsFit(c);
}

TEST(BoxJoint, OpenBoxWithoutLidHasPlainTopEdges) {
    TBoxJointParams p = defaults();
    p.closedBox = false;
    const TBoxJointPattern pat = buildBoxJoint(p);
    EXPECT_EQ(pat.edges.size(), 20u);
    for (const TBoxJointEdge& e : pat.edges) {
        const bool top = e.mate == 6;
        EXPECT_EQ(e.kind == TBoxJointEdge::Plain, top) << e.number;
    }
    EXPECT_FALSE(pat.panelUse[5]);
    EXPECT_FALSE(pat.showsTop);
    EXPECT_FLOAT_EQ(pat.innerHeight, 47.0f);
    EXPECT_TRUE(pat.score.isEmpty());
    EXPECT_TRUE(pat.engrave.isEmpty());
}

TEST(BoxJoint, RaisedFloorTurnsTheWallSlotsIntoHoles) {
    TBoxJointParams p = defaults();
    p.bottomOffset = 2.0f;
    p.kerf = 0.1f;
    const TBoxJointPattern pat = buildBoxJoint(p);
    int holes = 0;
    for (const TBoxJointEdge& e : pat.edges) {
        const bool meetsBottom = e.mate == 1;
        EXPECT_EQ(e.kind == TBoxJointEdge::Holes, meetsBottom) << e.number;
        if (!meetsBottom)
            continue;
        // The edge itself is one straight line k outside its nominal line.
        EXPECT_TRUE(pathHasPoint(pat.cut, e.start - e.d * 0.1f - e.u * 0.1f));
        EXPECT_TRUE(pathHasPoint(pat.cut, e.start + e.d * (e.length + 0.1f) - e.u * 0.1f));
        for (float c : e.centres) {
            // Each hole starts 2 + k in from the edge.
            EXPECT_TRUE(pathHasPoint(pat.cut, e.start + e.d * (c - 2.5f + 0.1f) + e.u * 2.1f));
            ++holes;
        }
    }
    EXPECT_EQ(holes, 2 * 3 + 2 * 4);
}

TEST(BoxJoint, WithLidCutsLidAndLocatingPlate) {
    TBoxJointParams p = defaults();
    p.closedBox = false;
    p.lid = TBoxLid::Lid;
    p.kerf = 0.1f;
    const TBoxJointPattern pat = buildBoxJoint(p);
    EXPECT_TRUE(pat.showsTop);
    const TPointF O6 = pat.panelRect[5].topLeft();
    // The lid, (W + 2k) by (D + 2k), and below it the plate (Win + 2k) by
    // (Din + 2k) at the inner corner.
    EXPECT_TRUE(pathHasPoint(pat.cut, O6 - TPointF{0.1f, 0.1f}));
    EXPECT_TRUE(pathHasPoint(pat.cut, O6 + TPointF{45.1f, 60.1f}));
    const TPointF plate = O6 + TPointF{0, 65} - TPointF{0.1f, 0.1f} + TPointF{3, 3};
    EXPECT_TRUE(pathHasPoint(pat.cut, plate));
    EXPECT_TRUE(pathHasPoint(pat.cut, plate + TPointF{39.2f, 54.2f}));
    // Scored: the inner rectangle and two crosses of 4 mm.
    EXPECT_TRUE(pathHasPoint(pat.score, O6 + TPointF{2.9f, 2.9f}));
    EXPECT_TRUE(pathHasPoint(pat.score, O6 + TPointF{2.9f + 39, 2.9f + 54}));
    EXPECT_TRUE(pathHasPoint(pat.score, O6 - TPointF{0.1f, 0.1f} + TPointF{20.5f, 28}));
    EXPECT_EQ(pat.score.count(), 5 + 2 * 4);
    EXPECT_TRUE(pat.engrave.isEmpty());
}

TEST(BoxJoint, SlidingLidLowersTheFrontAndClosesOnItself) {
    for (const std::array<float, 6>& t :
         {std::array<float, 6>{3, 3, 3, 3, 3, 3}, std::array<float, 6>{3, 2, 4, 5, 2.5f, 3.5f}}) {
        TBoxJointParams p = defaults();
        p.closedBox = false;
        p.lid = TBoxLid::Sliding;
        p.thickness = t;
        p.kerf = 0.1f;
        const TBoxJointPattern pat = buildBoxJoint(p);
        const float drop = p.T(6) + p.grooveOffset;
        for (const TBoxJointEdge& e : pat.edges) {
            const bool front = e.panel == 3 && e.mate != 1;
            EXPECT_FLOAT_EQ(e.drop, front ? drop : 0.0f) << e.number;
        }
        // The front's top edge runs at H - drop, k outside.
        const TPointF O3 = pat.panelRect[2].topLeft();
        EXPECT_TRUE(pathHasPoint(pat.cut, O3 + TPointF{-0.1f, 50 - drop + 0.1f}));
        EXPECT_TRUE(pathHasPoint(pat.cut, O3 + TPointF{45.1f, 50 - drop + 0.1f}));
        // The lid: a closed loop from its first point back to it.
        const TPointF O6 = pat.panelRect[5].topLeft();
        const TPointF lidStart = O6 + TPointF{45.2f, 60.2f};
        size_t at = 0;
        while (at < pat.cut.points.size() && !(pat.cut.points[at].kind == TPathKind::MoveTo &&
                                               samePointF(pat.cut.points[at].pt, lidStart)))
            ++at;
        ASSERT_LT(at, pat.cut.points.size());
        ASSERT_LT(at + 8, pat.cut.points.size());
        EXPECT_TRUE(samePointF(pat.cut.points[at + 8].pt, lidStart));
        // The left board governs the tongue and the back wall's groove: both
        // start T5 - g from the left.
        const float g = p.grooveDepth;
        EXPECT_TRUE(pathHasPoint(pat.cut, O6 + TPointF{p.T(5) - g, 60.2f - p.T(3) - 0.2f}));
        const TPointF O4 = pat.panelRect[3].topLeft();
        EXPECT_TRUE(
            pathHasPoint(pat.engrave, O4 + TPointF{p.T(5) - g - 0.1f, p.grooveOffset - 0.1f}));
        // The groove runs 0.1 beyond the tongue on either side.
        const float Win = pat.innerWidth;
        EXPECT_TRUE(pathHasPoint(pat.engrave,
                                 O4 + TPointF{p.T(5) + Win + g + 0.1f, p.grooveOffset - 0.1f}));
        EXPECT_TRUE(pathHasPoint(pat.cut, O6 + TPointF{p.T(5) + Win + g + 0.2f, p.T(4) - g}));
        EXPECT_FALSE(pat.engrave.isEmpty());
    }
}

TEST(BoxJoint, RefusesBoxesThatCannotBeBuilt) {
    struct Case {
        const char* name;
        void (*change)(TBoxJointParams&);
        const char* key; // nullptr: accepted
        const char* option;
    };
    const Case cases[] = {
        {"defaults", [](TBoxJointParams&) {}, nullptr, ""},
        {"boards wider than the box", [](TBoxJointParams& p) { p.width = 6; }, "BJ_ErrInnerWidth",
         "width"},
        {"boards taller than the box", [](TBoxJointParams& p) { p.height = 5; },
         "BJ_ErrInnerHeight", "height"},
        {"boards deeper than the box", [](TBoxJointParams& p) { p.depth = 4; }, "BJ_ErrInnerDepth",
         "depth"},
        {"pin wider than the board", [](TBoxJointParams& p) { p.pinWidth = 40; }, "BJ_ErrPinWidth",
         "pin-width"},
        {"pin as wide as the board", [](TBoxJointParams& p) { p.pinWidth = 39; }, nullptr, ""},
        {"kerf closes the slots", [](TBoxJointParams& p) { p.kerf = 2.5f; }, "BJ_ErrKerf", "kerf"},
        {"kerf closes the floor holes",
         [](TBoxJointParams& p) {
             p.bottomOffset = 2;
             p.thickness[0] = 1;
             p.kerf = 0.6f;
         },
         "BJ_ErrKerfFloor", "kerf"},
        {"floor above the top",
         [](TBoxJointParams& p) {
             p.height = 12;
             p.bottomOffset = 6;
         },
         "BJ_ErrFloorTooHigh", "bottom-offset"},
        {"groove through the wall",
         [](TBoxJointParams& p) {
             p.closedBox = false;
             p.lid = TBoxLid::Sliding;
             p.grooveDepth = 3;
         },
         "BJ_ErrGrooveDepth", "groove-depth"},
        {"groove depth ignored without a sliding lid",
         [](TBoxJointParams& p) { p.grooveDepth = 5; }, nullptr, ""},
        {"lid lowers the front into its joint",
         [](TBoxJointParams& p) {
             p.closedBox = false;
             p.lid = TBoxLid::Sliding;
             p.thickness[5] = 8;
         },
         "BJ_ErrSlidingDrop", "groove-offset"},
    };
    for (const Case& c : cases) {
        TBoxJointParams p = defaults();
        c.change(p);
        const auto problem = checkBoxJoint(p);
        ASSERT_EQ(problem.has_value(), c.key != nullptr) << c.name;
        if (!problem) {
            EXPECT_FALSE(buildBoxJoint(p).cut.isEmpty()) << c.name;
            continue;
        }
        EXPECT_EQ(problem->key, QLatin1String(c.key)) << c.name;
        EXPECT_EQ(problem->option, QLatin1String(c.option)) << c.name;
        EXPECT_FALSE(problem->englishText().contains(QLatin1Char('%'))) << c.name;
        // The translation table has the message, in the same English words.
        static const TMultiLang table;
        EXPECT_EQ(table.findTranslation(QStringLiteral("en"), problem->key), problem->english)
            << c.name;
    }
}

TEST(BoxJoint, ShapesAreTheOutlinesSeparatedAndPlaced) {
    TBoxJointParams p = defaults();
    p.closedBox = false;
    p.lid = TBoxLid::Sliding;
    const TBoxJointPattern pat = buildBoxJoint(p);
    const std::array<TLineStyle, 3> styles = {TLineStyle{1, 0xFF00FF00u, 1.5f, TStrokeDash::Solid},
                                              TLineStyle{2, 0xFFFFFFFFu, 1.2f, TStrokeDash::Solid},
                                              TLineStyle{3, 0xFFFFFF00u, 1.1f, TStrokeDash::Dash}};
    int counter = 7;
    const auto shapes = makeBoxJointShapes(pat, {100, 20}, styles, counter);
    ASSERT_FALSE(shapes.empty());
    int cut = 0, engrave = 0;
    TRectF netBox(pat.cut.points.front().pt, pat.cut.points.front().pt);
    for (const TPathPoint& q : pat.cut.points)
        netBox.include(q.pt);
    for (const auto& s : shapes) {
        EXPECT_TRUE(s->isLine());
        EXPECT_GT(s->FID, 7);
        cut += s->FPalletIndex == 1;
        engrave += s->FPalletIndex == 3;
        EXPECT_NE(s->FPalletIndex, 2);
        if (s->FPalletIndex == 1) {
            EXPECT_GE(s->FStartPt.x, netBox.left + 100 - 1e-3f);
            EXPECT_GE(s->FStartPt.y, netBox.top + 20 - 1e-3f);
        }
    }
    EXPECT_GT(cut, 100);
    EXPECT_EQ(engrave, 12); // three grooves of four lines
    // One id for each outline as a template object, then one per line.
    EXPECT_EQ(counter, 7 + 2 + int(shapes.size()));
}

TEST(BoxJoint, DialogRangesMatchTheParameters) {
    TBoxJointParams p;
    for (const TGeneratorNumber* n : boxjoint::numbers()) {
        EXPECT_FLOAT_EQ(boxjoint::field(p, *n), float(n->defaultValue)) << n->option;
        EXPECT_TRUE(isWithinRange(*n, n->defaultValue)) << n->option;
    }
    EXPECT_EQ(boxjoint::numbers().size(), 15u);
    EXPECT_EQ(boxjoint::kKerf.decimals, 3);
    EXPECT_EQ(boxjoint::kBottomOffset.maximum, 10);
    EXPECT_EQ(boxjoint::thickness(3).minimum, 0.1);
}
