/*
 * Builds jigsaw puzzles from one seeded linear congruential source: each edge is a tab made of two
 * neck Beziers and a knob arc, placed by mirroring and turning one horizontal template. makeJigsaw
 * makes every edge in a fixed order so the draws stay reproducible, then hands rows and columns to
 * placeRun, which either groups their shapes or merges them into one flattened path. Ids come from
 * the shared idCounter throughout.
 */
#include "generators/Jigsaw.h"

#include <cmath>

double TJigsawRandom::real() {
    advance();
    return double(m_state) / 4294967296.0;
}

std::uint32_t TJigsawRandom::below(std::uint32_t n) {
    advance();
    return std::uint32_t((std::uint64_t(m_state) * n) >> 32);
}

namespace jigsaw {

const TGeneratorNumber kPieceLength{"piece-length", "nbJIGSAW_PieceLen1", 30, 5, 1000, 2, true};
const TGeneratorNumber kPiecesX{"pieces", "nbJIGSAW_NumPiecesX", 2, 1, 50, 0, false};
const TGeneratorNumber kPiecesY{"pieces", "nbJIGSAW_NumPiecesY", 2, 1, 50, 0, false};
const TGeneratorNumber kSeed{"seed", "nbJIGSAW_RandomSeed", 65535, -2147483648.0, 2147483647.0, 0,
                             false};

const std::array<const TGeneratorNumber*, 4>& numbers() {
    static const std::array<const TGeneratorNumber*, 4> all = {&kPieceLength, &kPiecesX, &kPiecesY,
                                                               &kSeed};
    return all;
}

} // namespace jigsaw

TJigsawNeck makeNeckCurve(TJigsawRandom& rnd, TPointF C, float r, float L) {
    TJigsawNeck n;
    // Theta lies in [35, 45) degrees; the draws run theta, tangent handle, start handle height,
    // start handle length, and this order is part of every seed's puzzle.
    n.theta = 40.0 + (10.0 * rnd.real() - 5.0);
    const TPointF P = rotatePointAround(C + TPointF{0.0f, r}, C, n.theta);
    // The circle's tangent at P.
    const TPointF t = rotateUnitVector(unitVectorOf(C, P), -90.0);
    // The handle reaches 1.05r to 1.15r along the tangent; with L = 30, r = 4.5, so h falls in
    // [4.725, 5.175).
    const double h = r + r * (0.1 * rnd.real() + 0.05);
    n.c2 = {float(P.x + h * t.x), float(P.y + h * t.y)};
    const double y1 = (0.1 * rnd.real() + 0.05) * L;
    const double x1 = (0.2 * rnd.real() + 0.2) * L;
    n.start = {0.0f, 0.0f};
    n.c1 = {float(x1), float(y1)};
    n.end = P;
    return n;
}

TPM_JigsawEdge::TPM_JigsawEdge(const TLineStyle& pen, int firstId)
    : FBezier1(
          std::make_unique<TPM_Path>(pen.palletIndex, pen.color, pen.thickness, pen.dash, firstId)),
      FBezier2(std::make_unique<TPM_Path>(pen.palletIndex, pen.color, pen.thickness, pen.dash,
                                          firstId + 1)),
      FLoop(std::make_unique<TPM_Path>(pen.palletIndex, pen.color, pen.thickness, pen.dash,
                                       firstId + 2)) {}

TPM_JigsawEdge makeJigsawEdge(TJigsawRandom& rnd, bool vertical, float L, TPointF at,
                              const TLineStyle& pen, int& idCounter) {
    // The edge's three shapes take ids idCounter + 1 to + 3; makeJigsaw later renumbers the curved
    // ones, but the counter still advances here.
    TPM_JigsawEdge edge(pen, idCounter + 1);
    idCounter += 3;
    // The knob's circle: for L = 30, centre (15, -5) and radius 4.5.
    const TPointF C{L / 2.0f, -L / 6.0f};
    const float r = 0.15f * L;
    const TJigsawNeck n1 = makeNeckCurve(rnd, C, r, L);
    const TJigsawNeck n2 = makeNeckCurve(rnd, C, r, L);
    // The second neck mirrored about x = L/2 and reversed: it runs from the
    // right neck point to the edge's end.
    const TPointF b2s{L - n2.end.x, n2.end.y};
    const TPointF b2c1{L - n2.c2.x, n2.c2.y};
    const TPointF b2c2{L - n2.c1.x, n2.c1.y};
    const TPointF b2e{L, 0.0f};
    // Round the far side of the circle: the knob lies on the negative-y side.
    float sweep = float(360.0 - n1.theta - n2.theta);
    // One draw chooses the side of the knob; a vertical edge is the
    // horizontal one turned by +90 degrees, (x, y) -> (-y, x).
    const bool mirror = rnd.below(2) == 0;
    // Flipping y puts the knob on the other side, so the sweep's sign flips too, keeping the arc
    // round the far side.
    if (mirror)
        sweep = -sweep;
    auto place = [&](TPointF p) {
        if (mirror)
            p.y = -p.y;
        if (vertical)
            p = {-p.y, p.x};
        return p + at;
    };
    edge.FBezier1->drawBezierPath(place(n1.start), place(n1.c1), place(n1.c2), place(n1.end));
    edge.FBezier2->drawBezierPath(place(b2s), place(b2c1), place(b2c2), place(b2e));
    edge.FLoop->drawArcPath(place(C), {r, r}, place(n1.end), place(b2s), sweep);
    return edge;
}

namespace {

// A row or column as it goes into the document: one group, or one flattened
// vector path.
void placeRun(std::vector<TPM_PathPtr>& run, const TJigsawParams& p, const TLineStyle& pen,
              int& idCounter, std::vector<TPM_PathPtr>& out) {
    if (!p.flattenPath) {
        // Unflattened, the run's shapes move into out unchanged except for one fresh shared group
        // id.
        const int group = ++idCounter;
        for (TPM_PathPtr& s : run) {
            s->FGroupID = group;
            out.push_back(std::move(s));
        }
        return;
    }
    TPM_PathPtr other = std::make_unique<TPM_Path>(jigsaw::kFlattenedPalletIndex, pen.color,
                                                   pen.thickness, pen.dash, ++idCounter);
    other->FShapeType = ShapeType::Other;
    // The merged path's start, end and centre come from the bounding box of every point in the
    // run.
    TRectF box;
    bool first = true;
    for (const TPM_PathPtr& s : run) {
        other->FData.append(s->FData);
        for (const TPathPoint& pt : s->FData.points) {
            if (first)
                box = TRectF(pt.pt, pt.pt);
            else
                box.include(pt.pt);
            first = false;
        }
    }
    other->FStartPt = box.topLeft();
    other->FEndPt = box.bottomRight();
    other->FCenter = box.centerPoint();
    out.push_back(std::move(other));
}

} // namespace

std::vector<TPM_PathPtr> makeJigsaw(const TJigsawParams& p, const TLineStyle& pen, int& idCounter) {
    const int nx = p.piecesX;
    const int ny = p.piecesY;
    const float L = p.pieceLength;
    TJigsawRandom rnd(p.seed);
    rnd.below(2); // the first draw after seeding is thrown away

    // Every edge, borders included, so that the inner edges of a seed do not
    // depend on the border choice.
    std::vector<std::vector<TPM_JigsawEdge>> rows(static_cast<size_t>(ny + 1));
    // Columns are stored by row index j, each holding nx + 1 vertical edges; they are read back as
    // columns[j][i].
    std::vector<std::vector<TPM_JigsawEdge>> columns(static_cast<size_t>(ny));
    // Edges are made grid point by grid point, a horizontal then a vertical one, each taking nine
    // draws; changing this order changes the puzzle for every seed.
    for (int j = 0; j <= ny; ++j) {
        for (int i = 0; i <= nx; ++i) {
            const TPointF at{float(i) * L, float(j) * L};
            if (i < nx)
                rows[size_t(j)].push_back(makeJigsawEdge(rnd, false, L, at, pen, idCounter));
            if (j < ny)
                columns[size_t(j)].push_back(makeJigsawEdge(rnd, true, L, at, pen, idCounter));
        }
    }

    std::vector<TPM_PathPtr> out;
    auto collect = [&](TPM_JigsawEdge& e, bool straight, std::vector<TPM_PathPtr>& run) {
        // A straight border edge becomes one new line from the first curve's start to the second's
        // end; its three tab shapes, already drawn, are dropped.
        if (straight) {
            TPM_PathPtr line = newShapeInStyle(pen, idCounter);
            line->drawLinePath(e.FBezier1->FStartPt, e.FBezier2->FEndPt);
            run.push_back(std::move(line));
            return;
        }
        for (TPM_PathPtr* s : {&e.FBezier1, &e.FBezier2, &e.FLoop}) {
            (*s)->updateId(++idCounter);
            run.push_back(std::move(*s));
        }
    };
    for (int j = 0; j <= ny; ++j) {
        std::vector<TPM_PathPtr> run;
        // Only the first and last rows can be straight, and only when straightEdges is set.
        const bool straight = p.straightEdges && (j == 0 || j == ny);
        for (int i = 0; i < nx; ++i)
            collect(rows[size_t(j)][size_t(i)], straight, run);
        placeRun(run, p, pen, idCounter, out);
    }
    for (int i = 0; i <= nx; ++i) {
        std::vector<TPM_PathPtr> run;
        const bool straight = p.straightEdges && (i == 0 || i == nx);
        for (int j = 0; j < ny; ++j)
            collect(columns[size_t(j)][size_t(i)], straight, run);
        placeRun(run, p, pen, idCounter, out);
    }
    return out;
}

std::int32_t randomJigsawSeed(std::int32_t clockSeed) {
    TJigsawRandom rnd(clockSeed);
    // a lies in [0, 2147483646] and b chooses its sign, so the seed fits the seed range.
    const std::int32_t a = std::int32_t(rnd.below(2147483647u));
    const std::uint32_t b = rnd.below(2);
    return b != 0 ? a : -a;
}
