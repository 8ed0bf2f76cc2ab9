#pragma once

// The jigsaw generator: the cutting lines of a rectangular puzzle of nx by ny
// square pieces. Every inner edge gets a tab (a knob on a narrow neck) made
// of two cubic Beziers and a circular arc; border edges are straight or
// tabbed. The shapes are random but reproducible: one seeded generator and a
// fixed order of draws, so the same seed gives the same puzzle. Millimetres,
// y down; the puzzle's top-left corner is at (0, 0).

#include "generators/GeneratorValues.h"
#include "model/LineStyle.h"

#include <array>
#include <cstdint>
#include <vector>

// The program's random source: a 32-bit state advanced by
// s := s * 134775813 + 1 (mod 2^32) before every draw.
class TJigsawRandom {
public:
    explicit TJigsawRandom(std::int32_t seed = 0) { setSeed(seed); }
    void setSeed(std::int32_t seed) { m_state = std::uint32_t(seed); }
    std::uint32_t state() const { return m_state; }
    // A real draw in [0, 1): s / 2^32.
    double real();
    // An integer draw below n: floor(s n / 2^32).
    std::uint32_t below(std::uint32_t n);

private:
    void advance() { m_state = m_state * 134775813u + 1u; }
    std::uint32_t m_state = 0;
};

struct TJigsawParams {
    float pieceLength = 30.0f; // side of one square piece
    int piecesX = 2;           // pieces across
    int piecesY = 2;           // pieces down
    std::int32_t seed = 65535;
    bool straightEdges = true; // the border edges are straight lines
    bool flattenPath = false;  // each row and column one vector path
};

namespace jigsaw {
extern const TGeneratorNumber kPieceLength;
extern const TGeneratorNumber kPiecesX;
extern const TGeneratorNumber kPiecesY;
extern const TGeneratorNumber kSeed;
const std::array<const TGeneratorNumber*, 4>& numbers();
// The palette index of a flattened row or column.
constexpr int kFlattenedPalletIndex = 36;
} // namespace jigsaw

// One neck curve: the Bezier from (0, 0) through c1 and c2 to the neck point
// on the knob's circle, and the neck's angle in degrees (35 to 45).
struct TJigsawNeck {
    TPointF start, c1, c2, end;
    double theta = 40.0;
};
// Four draws: the angle, the tangent handle, the start handle's height and
// its length. C is the knob's centre, r its radius, L the edge length.
TJigsawNeck makeNeckCurve(TJigsawRandom& rnd, TPointF C, float r, float L);

// One edge of one piece in building: two neck curves and the knob's arc.
struct TPM_JigsawEdge {
    TPM_PathPtr FBezier1; // the edge's start to the left neck point
    TPM_PathPtr FBezier2; // the right neck point to the edge's end
    TPM_PathPtr FLoop;    // the knob, from neck point to neck point
    // The three shapes in the pen with the ids firstId, firstId + 1, firstId + 2.
    TPM_JigsawEdge(const TLineStyle& pen, int firstId);
};

// An edge of length L (nine draws), from `at` along +x, or along +y when
// vertical; its three shapes take three ids of idCounter.
TPM_JigsawEdge makeJigsawEdge(TJigsawRandom& rnd, bool vertical, float L, TPointF at,
                              const TLineStyle& pen, int& idCounter);

// The whole puzzle: the rows of horizontal edges top to bottom, then the
// columns of vertical edges left to right. Unflattened, each row and column
// is one group (FGroupID); flattened, each is one "OTHER" shape on palette
// index 36 in the pen's colour, thickness and dash. Ids, group ids included,
// come from idCounter in the documented order.
std::vector<TPM_PathPtr> makeJigsaw(const TJigsawParams& p, const TLineStyle& pen, int& idCounter);

// "Randomize Seed": the generator seeded with clockSeed draws a below
// 2147483647 and b below 2; the seed is a when b is not 0, else -a.
std::int32_t randomJigsawSeed(std::int32_t clockSeed);
