#pragma once

// The watch band generator: from five body measurements, the strap lengths
// by a fixed empirical formula on the wrist circumference, and the flat
// pattern of the long (hole) side of a two-piece strap: a tapered strap with
// a pointed tip, five buckle-tongue holes 7 mm apart, a 10 mm tab at the lug
// end that folds round the spring bar, and a centre line. Millimetres; x runs
// along the strap from the fold line (x = 0) to the tip, y across it.

#include "generators/GeneratorValues.h"
#include "model/LineStyle.h"

#include <array>
#include <optional>
#include <vector>

struct TWatchBandParams {
    float watchLength = 44.0f;  // watch body length
    float lugWidth = 24.0f;     // watch lug inner width: the strap's width at the watch
    float buckleWidth = 18.0f;  // buckle inner width: the strap's width along its length
    float buckleLength = 10.0f; // buckle inner length
    float wrist = 185.0f;       // wrist circumference
};

namespace watchband {
// The dialog's boxes and the command line's options, in the dialog's order.
extern const TGeneratorNumber kWatchLength;
extern const TGeneratorNumber kLugWidth;
extern const TGeneratorNumber kBuckleWidth;
extern const TGeneratorNumber kBuckleLength;
extern const TGeneratorNumber kWrist;
const std::array<const TGeneratorNumber*, 5>& numbers();
// The parameter a number stands for.
float& field(TWatchBandParams& p, const TGeneratorNumber& n);
} // namespace watchband

// The lengths the wizard's Calculate derives (field names as the dialog has
// them).
struct TWatchBandLengths {
    float FA_plus_B = 0.0f;        // usable band length on the wrist, both straps
    float FB_Len_center = 0.0f;    // lug end of the hole strap to its middle hole
    float FA_Len = 0.0f;           // length of the buckle strap (not drawn)
    float FB_Len_end = 0.0f;       // lug end of the hole strap to its tip
    float FY_Center = 0.0f;        // half the lug width: the strap's centre line
    float FEndTaperLen = 23.0f;    // length of the pointed tip
    float FCenterToEndLen = 55.0f; // middle hole to the tip
    float total = 0.0f;            // watch body + 4 mm at each lug + both straps
};

// Length of the taper from the lug width to the buckle width.
constexpr float kWatchBandTaperLen = 20.0f;
// Length of the fold-over tab beyond the fold line.
constexpr float kWatchBandTabLen = 10.0f;
// Distance between two tongue holes, and their radius.
constexpr float kWatchBandHolePitch = 7.0f;
constexpr float kWatchBandHoleRadius = 0.5f;

// Calculate: k = 0.827027 - 0.0011869273 (wrist - 185) in single precision,
// A + B = wrist k, the buckle strap 3/5 of it less the buckle length, the
// hole strap's middle hole at 2/5 of it and its tip 55 mm further.
TWatchBandLengths calcWatchBand(const TWatchBandParams& p);

// Values the box ranges allow but no strap can have: a wrist too short for
// the buckle, whose strap would have no length. Ranges themselves are the
// boxes' business.
std::optional<TGeneratorProblem> checkWatchBand(const TWatchBandParams& p);

// The pattern, in drawing order: six outline lines, five tongue holes (dots),
// the two sides of the tab, all in pen; then in foldStyle the fold line, the
// tab's end and the centre line. Each shape takes the next id of idCounter.
std::vector<TPM_PathPtr> makeWatchBand(const TWatchBandParams& p, const TLineStyle& pen,
                                       const TLineStyle& foldStyle, int& idCounter);
