/*
 * Sizes and draws a watch strap: calcWatchBand derives the strap lengths from the wrist
 * circumference, checkWatchBand refuses values that leave no buckle strap, and makeWatchBand draws
 * the outline, five holes, a fold-over tab and fold and centre lines as separate line shapes in
 * order.
 */
#include "generators/WatchBand.h"

namespace watchband {

const TGeneratorNumber kWatchLength{"watch-length", "nbWatchLength1", 44, 10, 100, 2, true};
const TGeneratorNumber kLugWidth{"band-width", "nbBandWidthWatch1", 24, 5, 40, 2, true};
const TGeneratorNumber kBuckleWidth{"buckle-width", "nbBandWidthBucke1", 18, 5, 40, 2, true};
const TGeneratorNumber kBuckleLength{"buckle-length", "nbBackleLen1", 10, 1, 40, 2, true};
const TGeneratorNumber kWrist{"wrist", "nbWristLength1", 185, 50, 300, 2, true};

const std::array<const TGeneratorNumber*, 5>& numbers() {
    static const std::array<const TGeneratorNumber*, 5> all = {
        &kWatchLength, &kLugWidth, &kBuckleWidth, &kBuckleLength, &kWrist};
    return all;
}

// Picks the params field by the number's address, so only these five objects map correctly; any
// other number falls through to the wrist.
float& field(TWatchBandParams& p, const TGeneratorNumber& n) {
    if (&n == &kWatchLength)
        return p.watchLength;
    if (&n == &kLugWidth)
        return p.lugWidth;
    if (&n == &kBuckleWidth)
        return p.buckleWidth;
    if (&n == &kBuckleLength)
        return p.buckleLength;
    return p.wrist;
}

} // namespace watchband

TWatchBandLengths calcWatchBand(const TWatchBandParams& p) {
    TWatchBandLengths r;
    // The factor is held in single precision, as the strap tables were made.
    const float k = float(0.827027 - 0.0011869273 * (double(p.wrist) - 185.0));
    // At the default 185 mm wrist k is 0.827027, so A + B is about 153, the buckle strap 91.8 - 10
    // = 81.8 and the tongue strap's centre 61.2; total is 44 + 8 + 153 = 205.
    r.FA_plus_B = p.wrist * k;
    r.FA_Len = r.FA_plus_B / 5.0f * 3.0f - p.buckleLength;
    r.FB_Len_center = r.FA_plus_B / 5.0f * 2.0f;
    r.FB_Len_end = r.FB_Len_center + r.FCenterToEndLen;
    r.FY_Center = p.lugWidth / 2.0f;
    r.total = p.watchLength + 4.0f + 4.0f + r.FA_plus_B;
    return r;
}

std::optional<TGeneratorProblem> checkWatchBand(const TWatchBandParams& p) {
    const TWatchBandLengths l = calcWatchBand(p);
    // Written as a negated test so a NaN length is refused too; for example a 50 mm wrist gives A
    // + B of about 49.4, and a 40 mm buckle length then gives a strap of -10.4.
    if (!(l.FA_Len > 0.0f))
        return generatorProblem(
            "WB_ErrBuckleStrap",
            "The wrist is too small for this buckle: the buckle strap would be %1 long. Enter a "
            "larger wrist circumference or a shorter buckle.",
            "wrist", {lengthArg(l.FA_Len)});
    return std::nullopt;
}

std::vector<TPM_PathPtr> makeWatchBand(const TWatchBandParams& p, const TLineStyle& pen,
                                       const TLineStyle& foldStyle, int& idCounter) {
    const TWatchBandLengths l = calcWatchBand(p);
    const float W1 = p.lugWidth;
    const float W2 = p.buckleWidth;
    // D centres the buckle-width strap on the lug width: 24 and 18 give 3 on each side.
    const float D = (W1 - W2) / 2.0f;
    const float c = l.FB_Len_center;
    const float E = l.FB_Len_end;
    const float T = l.FEndTaperLen;
    const float Y = l.FY_Center;
    const float taper = kWatchBandTaperLen;
    const float tab = kWatchBandTabLen;

    std::vector<TPM_PathPtr> out;
    auto line = [&](const TLineStyle& style, TPointF a, TPointF b) {
        TPM_PathPtr s = newShapeInStyle(style, idCounter);
        s->drawLinePath(a, b);
        out.push_back(std::move(s));
    };
    // The outline: taper, long side, the tip's two flanks, long side, taper.
    line(pen, {0, 0}, {taper, D});
    line(pen, {taper, D}, {E - T, D});
    // The tip narrows over T to the point (E, Y), the lug width's middle.
    line(pen, {E - T, D}, {E, Y});
    line(pen, {E, Y}, {E - T, D + W2});
    line(pen, {E - T, D + W2}, {taper, D + W2});
    line(pen, {taper, D + W2}, {0, W1});
    // The tongue holes, the middle one at c.
    for (int i = 0; i < 5; ++i) {
        TPM_PathPtr dot = newShapeInStyle(pen, idCounter);
        // Holes sit one pitch apart, from c - 2 pitch to c + 2 pitch, on the centre line Y.
        dot->drawDotPath({c - 2 * kWatchBandHolePitch + kWatchBandHolePitch * float(i), Y},
                         kWatchBandHoleRadius);
        out.push_back(std::move(dot));
    }
    // The sides of the fold-over tab.
    line(pen, {0, 0}, {-tab, 0});
    line(pen, {0, W1}, {-tab, W1});
    // Fold line, the tab's end and the centre line.
    line(foldStyle, {0, 0}, {0, W1});
    line(foldStyle, {-tab, 0}, {-tab, W1});
    line(foldStyle, {-tab / 2.0f, W1 / 2.0f}, {E + 5.0f, W1 / 2.0f});
    return out;
}
