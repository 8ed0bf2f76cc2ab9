/*
 * Generates a flat cut pattern for a six-board box whose boards join with interlocking fingers.
 * The boxjoint namespace describes each parameter as a TGeneratorNumber, and field maps a
 * descriptor to its member of TBoxJointParams. checkBoxJoint reports the first parameter problem
 * it finds. buildBoxJoint computes the shared sizes in TBoxSizes, places the six panels as an
 * unfolded net and uses TBuilder to trace each jointed edge into the cut outline and an edge
 * record. It then adds a top, a lift-off lid or a sliding lid. makeBoxJointShapes moves the cut,
 * score and engrave outlines into place and turns them into shapes.
 */
#include "generators/BoxJoint.h"

#include "geometry/PathOperations.h"

#include <algorithm>
#include <cmath>

namespace boxjoint {

const TGeneratorNumber kWidth{"width", "nbBJ_BoxWidth", 45, 1, 10000, 2, true};
const TGeneratorNumber kHeight{"height", "nbBJ_BoxHeight", 50, 1, 10000, 2, true};
const TGeneratorNumber kDepth{"depth", "nbBJ_BoxDepth", 60, 1, 10000, 2, true};
const TGeneratorNumber kPinWidth{"pin-width", "nbBJ_PinWidth", 5, 1, 10000, 2, true};
const TGeneratorNumber kPinOverhang{"pin-overhang", "nbBJ_PinOverhang", 0, 0, 100, 2, true};
const TGeneratorNumber kBottomOffset{"bottom-offset", "nbBJ_BottomOffset", 0, 0, 10, 2, true};
const TGeneratorNumber kKerf{"kerf", "nbBJ_Kerf", 0, 0, 5, 3, true};
const TGeneratorNumber kGrooveOffset{"groove-offset", "nbBJ_GrooveOffset", 2, 0, 5, 2, true};
const TGeneratorNumber kGrooveDepth{"groove-depth", "nbBJ_GrooveDepth", 1.4, 0, 5, 2, true};

namespace {
// Ordered by panel number, so the entry for panel n is at index n - 1.
const TGeneratorNumber kThickness[6] = {
    {"bottom-thickness", "nbBJ_Thickness_1", 3, 0.1, 10000, 2, true},
    {"right-thickness", "nbBJ_Thickness_2", 3, 0.1, 10000, 2, true},
    {"front-thickness", "nbBJ_Thickness_3", 3, 0.1, 10000, 2, true},
    {"back-thickness", "nbBJ_Thickness_4", 3, 0.1, 10000, 2, true},
    {"left-thickness", "nbBJ_Thickness_5", 3, 0.1, 10000, 2, true},
    {"top-thickness", "nbBJ_Thickness_6", 3, 0.1, 10000, 2, true},
};
} // namespace

// Out-of-range panel numbers are clamped: 0 gives the bottom (panel 1) and 9 gives the top (panel
// 6).
const TGeneratorNumber& thickness(int panel) {
    return kThickness[std::clamp(panel, 1, 6) - 1];
}

// Every parameter descriptor is listed exactly once, 15 in all, with the six thicknesses between
// the bottom offset and the kerf.
const std::vector<const TGeneratorNumber*>& numbers() {
    static const std::vector<const TGeneratorNumber*> all = {
        &kWidth,        &kHeight,       &kDepth,        &kPinWidth,     &kPinOverhang,
        &kBottomOffset, &kThickness[0], &kThickness[1], &kThickness[2], &kThickness[3],
        &kThickness[4], &kThickness[5], &kKerf,         &kGrooveOffset, &kGrooveDepth,
    };
    return all;
}

// Descriptors are matched by address, so only these constant objects select a field. Any other
// TGeneratorNumber, including a copy, falls through to grooveDepth.
float& field(TBoxJointParams& p, const TGeneratorNumber& n) {
    for (int i = 0; i < 6; ++i)
        if (&n == &kThickness[i])
            return p.thickness[size_t(i)];
    if (&n == &kWidth)
        return p.width;
    if (&n == &kHeight)
        return p.height;
    if (&n == &kDepth)
        return p.depth;
    if (&n == &kPinWidth)
        return p.pinWidth;
    if (&n == &kPinOverhang)
        return p.pinOverhang;
    if (&n == &kBottomOffset)
        return p.bottomOffset;
    if (&n == &kKerf)
        return p.kerf;
    if (&n == &kGrooveOffset)
        return p.grooveOffset;
    return p.grooveDepth;
}

} // namespace boxjoint

// Fits pins and gaps of width w alternately with the pins at both ends, at least one pin and at
// most a million. For example, L = 39 and w = 5 give trunc(34 / 10) = 3 pins. L = 4 gives a
// negative quotient and still 1 pin.
int boxPinCount(float L, float w) {
    const double n = std::trunc((double(L) - w) / (2.0 * w));
    return n < 1.0 ? 1 : int(std::min(n, 1.0e6));
}

namespace {

// The sizes every part of the pattern reads.
struct TBoxSizes {
    float W, H, D, w, k, ov, b;
    float T1, T2, T3, T4, T5, T6;
    float t6; // the top board when there is one, else 0
    float Win, Hin, Din;
    int NW, ND, NH;
    float drop; // the front's top lowered for a sliding lid

    // With the defaults (45 × 50 × 60, boards 3 thick, pins 5 wide), Win = 39 and Din = 54. A
    // closed box has Hin = 44, giving NW = 3, ND = 4 and NH = 3. An open box has Hin = 47 and NH =
    // 4.
    explicit TBoxSizes(const TBoxJointParams& p) {
        W = p.width;
        H = p.height;
        D = p.depth;
        w = p.pinWidth;
        k = p.kerf;
        ov = p.pinOverhang;
        b = p.bottomOffset;
        T1 = p.T(1);
        T2 = p.T(2);
        T3 = p.T(3);
        T4 = p.T(4);
        T5 = p.T(5);
        T6 = p.T(6);
        // An open box has no top board, so the inner height reaches the top edge.
        t6 = p.closedBox ? T6 : 0.0f;
        Win = W - T5 - T2;
        Hin = H - T1 - t6;
        Din = D - T3 - T4;
        NW = boxPinCount(Win, w);
        ND = boxPinCount(Din, w);
        NH = boxPinCount(Hin, w);
        // For example, a top board 3 thick and a groove offset of 2 lower the front by 5.
        drop = (!p.closedBox && p.lid == TBoxLid::Sliding) ? T6 + p.grooveOffset : 0.0f;
    }
    // The free length at either end of an edge of length e whose n pins are
    // centred on it.
    float margin(float e, int n) const { return (e - float(2 * n - 1) * w) / 2.0f; }
};

// Writes outlines by moves relative to the current point.
class TPen {
public:
    // Keeps the current point so that line can take vectors relative to it. The target path is
    // held by reference and must outlive the pen.
    explicit TPen(TPathData& d) : m_d(d) {}
    void moveTo(TPointF p) {
        m_at = p;
        m_d.moveTo(p);
    }
    void line(TPointF v) {
        m_at = m_at + v;
        m_d.lineTo(m_at);
    }
    // A rectangle: a move to the first corner and four relative lines.
    void rect(TPointF corner, TPointF size) {
        moveTo(corner);
        line({size.x, 0});
        line({0, size.y});
        line({-size.x, 0});
        line({0, -size.y});
    }

private:
    TPathData& m_d;
    TPointF m_at;
};

// start is relative to the panel's origin. d runs along the edge and u points to the side the pins
// stand out on or the slots cut into. e is the edge length and n is the number of pins. The
// positional initialisers in buildBoxJoint fill the fields in declaration order.
struct TEdgeSpec {
    int number, panel, mate;
    TPointF start, d, u;
    TBoxJointEdge::Kind kind; // Pins or Slots (Plain when n is 0)
    float c;                  // the mating board's thickness
    float e;
    int n;
    float a = 0.0f; // top drop
    float b = 0.0f; // floor offset
    // Where the middle of the pins lies along the edge; the edge's middle
    // when negative.
    float centre = -1.0f;
};

class TBuilder {
public:
    TBuilder(const TBoxSizes& s, TBoxJointPattern& out) : m_s(s), m_out(out), m_cut(out.cut) {}

    // Traces one edge into the cut outline and records it. The traced line starts k before the
    // edge and ends k after it, and the pins widen by 2k while the gaps narrow by 2k. With three
    // 5-wide pins, k = 0.1 and e = 39: 7 + 3·5.2 + 2·4.8 + 7 = 39.2 = e + 2k.
    void edge(const TEdgeSpec& sp, TPointF origin) {
        const float k = m_s.k;
        const float w = m_s.w;
        const TPointF S = origin + sp.start;
        const TPointF d = sp.d;
        const TPointF u = sp.u;
        TBoxJointEdge rec;
        rec.number = sp.number;
        rec.panel = sp.panel;
        rec.mate = sp.mate;
        rec.start = S;
        rec.d = d;
        rec.u = u;
        rec.length = sp.e;
        rec.drop = sp.a;
        rec.floor = sp.b;
        const int n = sp.n;
        // No pins means a straight cut, offset by k to the outside: along u for a pins edge and
        // against it for a slots edge. It is shifted a toward smaller y for a lowered top.
        if (n == 0) {
            const TPointF o = sp.kind == TBoxJointEdge::Pins ? u : -u;
            m_cut.moveTo(S - k * d + k * o - TPointF{0.0f, sp.a});
            m_cut.line((sp.e + 2 * k) * d);
            rec.kind = TBoxJointEdge::Plain;
            m_out.edges.push_back(rec);
            return;
        }
        const float span = float(2 * n - 1) * w;
        // For example, e = 39, n = 3 and w = 5 centred give span 25 and mStart = mEnd = 7, so the
        // centres are at 9.5, 19.5 and 29.5.
        const float centre = sp.centre < 0.0f ? sp.e / 2.0f : sp.centre;
        const float mStart = centre - span / 2.0f;
        const float mEnd = sp.e - centre - span / 2.0f;
        for (int i = 0; i < n; ++i)
            rec.centres.push_back(mStart + w / 2.0f + 2.0f * w * float(i));
        if (sp.kind == TBoxJointEdge::Pins) {
            // Pins reach the mating board's thickness plus the overhang, so they stand out past
            // the mating board by ov.
            const float c = sp.c + m_s.ov;
            rec.kind = TBoxJointEdge::Pins;
            rec.depth = c;
            m_cut.moveTo(S - k * d + k * u);
            m_cut.line(mStart * d);
            for (int i = 0; i < n; ++i) {
                m_cut.line(c * u);
                m_cut.line((w + 2 * k) * d);
                m_cut.line(-c * u);
                if (i + 1 < n)
                    m_cut.line((w - 2 * k) * d);
            }
            m_cut.line(mEnd * d);
        } else if (sp.b <= 0.0f) {
            const float c = sp.c;
            rec.kind = TBoxJointEdge::Slots;
            rec.depth = c;
            // The slots narrow to w - 2k while the teeth between them widen to w + 2k. The run
            // ends a before the end of the edge, leaving room for the lowered top edge.
            m_cut.moveTo(S - k * d - k * u);
            m_cut.line((mStart + 2 * k) * d);
            for (int i = 0; i < n; ++i) {
                m_cut.line(c * u);
                m_cut.line((w - 2 * k) * d);
                m_cut.line(-c * u);
                if (i + 1 < n)
                    m_cut.line((w + 2 * k) * d);
            }
            m_cut.line((mEnd - sp.a + 2 * k) * d);
        } else {
            // A raised floor: the edge stays whole and each slot becomes a
            // hole b in from it.
            const float c = sp.c;
            rec.kind = TBoxJointEdge::Holes;
            rec.depth = c;
            m_cut.moveTo(S - k * d - k * u);
            // The edge is one straight cut of length e + 2k. Each hole is shrunk by k on every
            // side: a slot 3 deep and 5 wide with k = 0.1 becomes a 2.8 × 4.8 rectangle starting b
            // + k in from the edge.
            m_cut.line((sp.e + 2 * k) * d);
            for (int i = 0; i < n; ++i) {
                const TPointF corner = S + (mStart + k + 2.0f * w * float(i)) * d + (sp.b + k) * u;
                m_cut.moveTo(corner);
                m_cut.line((c - 2 * k) * u);
                m_cut.line((w - 2 * k) * d);
                m_cut.line(-(c - 2 * k) * u);
                m_cut.line(-(w - 2 * k) * d);
            }
        }
        m_out.edges.push_back(rec);
    }

private:
    const TBoxSizes& m_s;
    TBoxJointPattern& m_out;
    TPen m_cut;
};

// A cross 4 across, centred on c.
void drawX(TPen& pen, TPointF c) {
    pen.moveTo(c + TPointF{-2, -2});
    pen.line({4, 4});
    pen.moveTo(c + TPointF{2, -2});
    pen.line({-4, 4});
}

} // namespace

// The checks run in order and the first failure is returned. Each test is written as !(x > 0) or
// !(x < y), so a NaN size also fails. buildBoxJoint computes with whatever it gets, so its input
// needs this check first.
std::optional<TGeneratorProblem> checkBoxJoint(const TBoxJointParams& p) {
    const TBoxSizes s(p);
    if (!(s.Win > 0.0f))
        return generatorProblem("BJ_ErrInnerWidth",
                                "The left and right boards leave no room inside: the inner width "
                                "would be %1. Make the box wider or the boards thinner.",
                                "width", {lengthArg(s.Win)});
    if (!(s.Hin > 0.0f))
        return generatorProblem("BJ_ErrInnerHeight",
                                "The bottom and top boards leave no room inside: the inner height "
                                "would be %1. Make the box taller or the boards thinner.",
                                "height", {lengthArg(s.Hin)});
    if (!(s.Din > 0.0f))
        return generatorProblem("BJ_ErrInnerDepth",
                                "The front and back boards leave no room inside: the inner depth "
                                "would be %1. Make the box deeper or the boards thinner.",
                                "depth", {lengthArg(s.Din)});
    const float shortest = std::min({s.Win, s.Hin, s.Din});
    if (s.w > shortest)
        return generatorProblem("BJ_ErrPinWidth",
                                "The pin width (%1) is larger than the shortest inner edge of the "
                                "box (%2): no pin fits on it.",
                                "pin-width", {lengthArg(s.w), lengthArg(shortest)});
    // Slots are cut w - 2k wide, so 2k must stay below w.
    if (!(2.0f * s.k < s.w))
        return generatorProblem("BJ_ErrKerf",
                                "The kerf (%1) must be less than half the pin width (%2), or the "
                                "slots would have no width left.",
                                "kerf", {lengthArg(s.k), lengthArg(s.w)});
    // The holes of a raised floor are T1 - 2k high, so the kerf must leave that positive.
    if (s.b > 0.0f && !(2.0f * s.k < s.T1))
        return generatorProblem("BJ_ErrKerfFloor",
                                "The kerf (%1) must be less than half the bottom board's "
                                "thickness (%2), or the holes for the raised floor would have no "
                                "height left.",
                                "kerf", {lengthArg(s.k), lengthArg(s.T1)});
    if (s.b > 0.0f && !(s.b < s.Hin))
        return generatorProblem("BJ_ErrFloorTooHigh",
                                "The raised floor (%1) would reach the top of the box: the inner "
                                "height is only %2.",
                                "bottom-offset", {lengthArg(s.b), lengthArg(s.Hin)});
    if (!p.closedBox && p.lid == TBoxLid::Sliding) {
        const float g = p.grooveDepth;
        // The grooves are cut into the right, back and left walls, so the depth must stay below
        // the thinnest of those three.
        const float thinnest = std::min({s.T2, s.T4, s.T5});
        if (!(g < thinnest))
            return generatorProblem("BJ_ErrGrooveDepth",
                                    "The groove depth (%1) must be less than the thickness of the "
                                    "walls it is cut into (%2).",
                                    "groove-depth", {lengthArg(g), lengthArg(thinnest)});
        // The margin above the top pin on a side joint of length H must hold the whole drop. For
        // an open default box, 4 pins span 35 and leave 7.5, and a drop of 5 fits.
        const float free = s.margin(s.H, s.NH);
        if (s.drop > free)
            return generatorProblem(
                "BJ_ErrSlidingDrop",
                "The sliding lid lowers the front by %1 (lid thickness and groove offset), more "
                "than the %2 above the top finger of its side joints. Make the box taller, the "
                "top board thinner or the groove offset smaller.",
                "groove-offset", {lengthArg(s.drop), lengthArg(free)});
        // The lowered front must still rise above the raised floor plus the bottom board.
        if (!(s.b + s.T1 < s.H - s.drop))
            return generatorProblem("BJ_ErrSlidingFloor",
                                    "The lowered front (%1 high) would not reach above the floor "
                                    "(%2).",
                                    "groove-offset",
                                    {lengthArg(s.H - s.drop), lengthArg(s.b + s.T1)});
    }
    return std::nullopt;
}

TBoxJointPattern buildBoxJoint(const TBoxJointParams& p) {
    const TBoxSizes s(p);
    TBoxJointPattern out;
    out.innerWidth = s.Win;
    out.innerHeight = s.Hin;
    out.innerDepth = s.Din;
    out.NW = s.NW;
    out.ND = s.ND;
    out.NH = s.NH;
    for (int i = 0; i < 6; ++i)
        out.panelUse[size_t(i)] = i < 5 || p.closedBox;
    out.showsTop = p.closedBox || p.lid != TBoxLid::None;

    const float W = s.W, H = s.H, D = s.D;
    const float T1 = s.T1, T2 = s.T2, T3 = s.T3, T4 = s.T4, T5 = s.T5, T6 = s.T6;
    // The gap includes the overhang because pins stick out of their panel rectangle by ov. The
    // neighbours then keep kPanelGap clear of the pin tips.
    const float gap = boxjoint::kPanelGap + p.pinOverhang;
    // Panel origins of the net, index panel - 1.
    const std::array<TPointF, 6> O = {
        TPointF{H + gap, H + gap},             // 1 bottom
        TPointF{H + W + 2 * gap, H + gap},     // 2 right
        TPointF{H + gap, H + D + 2 * gap},     // 3 front
        TPointF{H + gap, 0.0f},                // 4 back
        TPointF{0.0f, H + gap},                // 5 left
        TPointF{2 * H + W + 3 * gap, H + gap}, // 6 top
    };
    const std::array<TPointF, 6> extent = {TPointF{W, D}, TPointF{H, D}, TPointF{W, H},
                                           TPointF{W, H}, TPointF{H, D}, TPointF{W, D}};
    for (size_t i = 0; i < 6; ++i)
        out.panelRect[i] = TRectF(O[i], O[i] + extent[i]);

    using K = TBoxJointEdge::Kind;
    const TPointF X{1, 0}, Y{0, 1};
    // When the box is open, the edges that would meet the top get zero pins and are traced as
    // plain cuts.
    const int NWc = p.closedBox ? s.NW : 0;
    const int NDc = p.closedBox ? s.ND : 0;
    // The slots of the front and back walls that take the bottom's and the
    // top's pins sit under those pins: in the middle between the left and
    // right boards.
    const float widthCentre = T5 + s.Win / 2.0f;
    const float a = s.drop;
    const float b = s.b;
    // Fields in order: number, panel, mate, start, d, u, kind, mating thickness, length, pin
    // count, then the optional drop a, floor offset b and pin centre. Only the front's edges carry
    // the drop.
    const std::vector<TEdgeSpec> walls = {
        {1, 1, 4, {T5, T4}, X, -Y, K::Pins, T4, s.Win, s.NW},
        {2, 1, 3, {T5, D - T3}, X, Y, K::Pins, T3, s.Win, s.NW},
        {3, 1, 2, {W - T2, T4}, Y, X, K::Pins, T2, s.Din, s.ND},
        {4, 1, 5, {T5, T4}, Y, -X, K::Pins, T5, s.Din, s.ND},
        {5, 2, 4, {0, T4}, X, -Y, K::Pins, T4, H, s.NH},
        {6, 2, 3, {0, D - T3}, X, Y, K::Pins, T3, H, s.NH},
        {7, 2, 6, {H, T4}, Y, -X, K::Slots, T6, s.Din, NDc},
        {8, 2, 1, {0, T4}, Y, X, K::Slots, T1, s.Din, s.ND, 0, b},
        {9, 3, 1, {0, 0}, X, Y, K::Slots, T1, W, s.NW, 0, b, widthCentre},
        {10, 3, 6, {0, H}, X, -Y, K::Slots, T6, W, NWc, a, 0, widthCentre},
        {11, 3, 2, {W, 0}, Y, -X, K::Slots, T2, H, s.NH, a},
        {12, 3, 5, {0, 0}, Y, X, K::Slots, T5, H, s.NH, a},
        {13, 4, 6, {0, 0}, X, Y, K::Slots, T6, W, NWc, 0, 0, widthCentre},
        {14, 4, 1, {0, H}, X, -Y, K::Slots, T1, W, s.NW, 0, b, widthCentre},
        {15, 4, 2, {W, 0}, Y, -X, K::Slots, T2, H, s.NH},
        {16, 4, 5, {0, 0}, Y, X, K::Slots, T5, H, s.NH},
        {17, 5, 4, {0, T4}, X, -Y, K::Pins, T4, H, s.NH},
        {18, 5, 3, {0, D - T3}, X, Y, K::Pins, T3, H, s.NH},
        {19, 5, 1, {H, T4}, Y, -X, K::Slots, T1, s.Din, s.ND, 0, b},
        {20, 5, 6, {0, T4}, Y, X, K::Slots, T6, s.Din, NDc},
    };
    TBuilder builder(s, out);
    for (const TEdgeSpec& e : walls)
        builder.edge(e, O[size_t(e.panel - 1)]);

    const TPointF O6 = O[5];
    const float k = s.k;
    if (p.closedBox) {
        // The top mirrors the bottom: its left side meets the right panel.
        const std::vector<TEdgeSpec> top = {
            {21, 6, 4, {T2, T4}, X, -Y, K::Pins, T4, s.Win, s.NW},
            {22, 6, 3, {T2, D - T3}, X, Y, K::Pins, T3, s.Win, s.NW},
            {23, 6, 5, {W - T5, T4}, Y, X, K::Pins, T5, s.Din, s.ND},
            {24, 6, 2, {T2, T4}, Y, -X, K::Pins, T2, s.Din, s.ND},
        };
        for (const TEdgeSpec& e : top)
            builder.edge(e, O6);
    } else if (p.lid == TBoxLid::Lid) {
        TPen cut(out.cut), score(out.score);
        const TPointF kk{k, k};
        // The lid's outline is cut k outside its W × D rectangle. The score marks the inner Win ×
        // Din area and an X at the centre.
        cut.rect(O6 - kk, {W + 2 * k, D + 2 * k});
        score.rect(O6 - kk + TPointF{T2, T4}, {s.Win, s.Din});
        drawX(score, O6 - kk + TPointF{W / 2, D / 2});
        // A second piece of the inner size is cut one panel gap below the lid and marked with its
        // own X.
        const TPointF O2nd = O6 + TPointF{0, D + boxjoint::kPanelGap};
        cut.rect(O2nd - kk + TPointF{T2, T4}, {s.Win + 2 * k, s.Din + 2 * k});
        drawX(score, O2nd - kk + TPointF{W / 2, D / 2});
    } else if (p.lid == TBoxLid::Sliding) {
        TPen cut(out.cut), engrave(out.engrave);
        const float g = p.grooveDepth;
        const float go = p.grooveOffset;
        // The lid: a front tab the full width and the front board deep, and a
        // tongue Win + 2g wide that runs in the grooves.
        cut.moveTo(O6 + TPointF{W + 2 * k, D + 2 * k});
        cut.line({-W - 2 * k, 0});
        cut.line({0, -(T3 + 2 * k)});
        cut.line({T5 - g, 0});
        cut.line({0, -(s.Din + g)});
        cut.line({s.Win + 2 * k + 2 * g, 0});
        cut.line({0, s.Din + g});
        cut.line({T2 - g, 0});
        cut.line({0, T3 + 2 * k});
        // A separate strip, W + 2k wide and go + 2k deep, is cut one panel gap below the lid.
        cut.rect(O6 + TPointF{0, D + boxjoint::kPanelGap}, {W + 2 * k, go + 2 * k});
        // The grooves, engraved: across the back wall and along both sides.
        engrave.rect(O[3] + TPointF{T5 - g - 0.1f, go - 0.1f}, {s.Win + 2 * g + 0.2f, T6 + 0.2f});
        // The side grooves run the inner depth, go in from the edge that meets the top: x = H on
        // the right panel and x = 0 on the left. The right groove's rectangle has a negative
        // width.
        const TPointF r1 = O[1] + TPointF{H - go + 0.1f, T4};
        const TPointF r2 = O[1] + TPointF{H - go - T6 - 0.1f, T4 + s.Din};
        engrave.rect(r1, r2 - r1);
        const TPointF l1 = O[4] + TPointF{go - 0.1f, T4};
        const TPointF l2 = O[4] + TPointF{go + T6 + 0.1f, T4 + s.Din};
        engrave.rect(l1, l2 - l1);
    }
    return out;
}

// Each non-empty outline among cut, score and engrave uses styles[i] and a fresh id from
// idCounter, which the caller keeps across calls. The outlines are copied before they are moved,
// so the pattern itself is unchanged.
std::vector<TPM_PathPtr> makeBoxJointShapes(const TBoxJointPattern& pattern, TPointF at,
                                            const std::array<TLineStyle, 3>& styles,
                                            int& idCounter) {
    std::vector<TPM_PathPtr> out;
    const TPathData* outlines[3] = {&pattern.cut, &pattern.score, &pattern.engrave};
    for (size_t i = 0; i < 3; ++i) {
        if (outlines[i]->isEmpty())
            continue;
        // Made as one template object, moved into place and separated.
        ++idCounter;
        TPathData moved = *outlines[i];
        moved.translate(at);
        outlineToShapes(moved, out, 1.0f, 0, styles[i], idCounter);
    }
    return out;
}
