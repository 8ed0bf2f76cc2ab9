// The watch band generator: strap lengths from the wrist, the drawn strap
// for the defaults, its closed outline and symmetry for other values, and the
// values that make no strap.

#include "base/MultiLang.h"
#include "generators/WatchBand.h"
#include "model/LinePalette.h"

#include <gtest/gtest.h>

namespace {

// Cut-line pen with palette index 0, which the drawn-strap test expects on the first 13 shapes.
const TLineStyle kPen{0, 0xFF00FFFFu, 1.5f, TStrokeDash::Solid};
// Fold pen with palette index 5, which the drawn-strap test expects on shapes 13 to 15.
const TLineStyle kFold{5, 0xFF808080u, 1.8f, TStrokeDash::DashDot};

// One wrist size, the band length A + B the calculation should give for it, and how close the
// result must be.
struct LengthCase {
    float wrist;
    float bandLength; // A + B
    float tolerance;
};

} // namespace

// The default wrist of 185 gives exactly 153, so it gets the tight tolerance; the other two wrists
// are checked only to two decimals.
TEST(WatchBand, BandLengthFromTheWrist) {
    const LengthCase cases[] = {
        {185.0f, 153.0f, 0.001f},
        {150.0f, 130.29f, 0.01f},
        {200.0f, 161.84f, 0.01f},
    };
    for (const LengthCase& c : cases) {
        TWatchBandParams p;
        p.wrist = c.wrist;
        EXPECT_NEAR(calcWatchBand(p).FA_plus_B, c.bandLength, c.tolerance) << c.wrist;
    }
}

// With the defaults, 0.6 × 153 = 91.8 less the 10 mm buckle gives the 81.8 buckle strap, and 0.4 ×
// 153 = 61.2 is the middle hole, so 61.2 + 55 = 116.2 is the tip.
TEST(WatchBand, StrapLengthsForTheDefaults) {
    const TWatchBandLengths l = calcWatchBand(TWatchBandParams{});
    EXPECT_NEAR(l.FA_plus_B, 153.0f, 1e-3f);
    EXPECT_NEAR(l.FA_Len, 81.8f, 1e-3f);
    EXPECT_NEAR(l.FB_Len_center, 61.2f, 1e-3f);
    EXPECT_NEAR(l.FB_Len_end, 116.2f, 1e-3f);
    EXPECT_FLOAT_EQ(l.FY_Center, 12.0f);
    EXPECT_FLOAT_EQ(l.FEndTaperLen, 23.0f);
    EXPECT_FLOAT_EQ(l.FCenterToEndLen, 55.0f);
    // The total is watch length + 8 + A + B, so 205 here is 153 + 52.
    EXPECT_NEAR(l.total, 205.0f, 1e-3f);
}

TEST(WatchBand, StrapLengthsFollowTheWristAndBuckle) {
    // The buckle strap takes three fifths of the band less the buckle, the
    // hole strap two fifths to its middle hole and 55 mm more to the tip.
    for (float wrist : {90.0f, 160.0f, 230.0f, 300.0f}) {
        for (float buckle : {1.0f, 10.0f, 25.0f}) {
            TWatchBandParams p;
            p.wrist = wrist;
            p.buckleLength = buckle;
            // The watch length is fixed at 38 so that the total can be checked as 38 + 8 + A + B.
            p.watchLength = 38.0f;
            const TWatchBandLengths l = calcWatchBand(p);
            EXPECT_NEAR(l.FA_Len + buckle + l.FB_Len_center, l.FA_plus_B, 1e-3f);
            EXPECT_NEAR(l.FB_Len_end - l.FB_Len_center, 55.0f, 1e-4f);
            EXPECT_NEAR(l.total, 38.0f + 8.0f + l.FA_plus_B, 1e-3f);
        }
    }
    // A larger wrist gives a longer band.
    TWatchBandParams a, b;
    a.wrist = 170.0f;
    b.wrist = 171.0f;
    // A 1 mm larger wrist must give a strictly longer band.
    EXPECT_LT(calcWatchBand(a).FA_plus_B, calcWatchBand(b).FA_plus_B);
}

// Starting at 100, the 16 shapes take ids 101 to 116 and leave the counter at 116.
TEST(WatchBand, DefaultStrapAsDrawn) {
    int counter = 100;
    const auto shapes = makeWatchBand(TWatchBandParams{}, kPen, kFold, counter);
    ASSERT_EQ(shapes.size(), 16u);
    EXPECT_EQ(counter, 116);
    for (size_t i = 0; i < shapes.size(); ++i) {
        EXPECT_EQ(shapes[i]->FID, 101 + int(i));
        EXPECT_EQ(shapes[i]->FPalletIndex, i < 13 ? 0 : 5) << i;
        // Shapes 6 to 10 are the five holes, drawn as dots; every other shape is not a dot.
        EXPECT_EQ(shapes[i]->isType(ShapeType::Dot), i >= 6 && i < 11) << i;
    }
    auto line = [&](size_t i) { return std::pair{shapes[i]->FStartPt, shapes[i]->FEndPt}; };
    // An absolute tolerance of 1e-3 covers float results such as 93.2 that cannot be stored
    // exactly.
    auto near = [](TPointF a, TPointF b) {
        return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f;
    };
    // The outline: taper to 18 mm, the long sides y 3 and 21 from x 20 to
    // 93.2, the tip at (116.2, 12).
    const std::pair<TPointF, TPointF> outline[] = {
        {{0, 0}, {20, 3}},           {{20, 3}, {93.2f, 3}},   {{93.2f, 3}, {116.2f, 12}},
        {{116.2f, 12}, {93.2f, 21}}, {{93.2f, 21}, {20, 21}}, {{20, 21}, {0, 24}},
    };
    // Shapes 0 to 5 run around the outline in order: 3 and 21 come from the 24 mm lug and the 18
    // mm buckle width, and 93.2 is the 116.2 tip less the 23 mm end taper.
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_TRUE(near(line(i).first, outline[i].first)) << i;
        EXPECT_TRUE(near(line(i).second, outline[i].second)) << i;
    }
    // The middle hole sits at FB_Len_center (61.2), with two holes 7 mm apart on each side.
    const float holes[] = {47.2f, 54.2f, 61.2f, 68.2f, 75.2f};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_TRUE(near(shapes[6 + i]->FCenter, {holes[i], 12})) << i;
        EXPECT_FLOAT_EQ(shapes[6 + i]->FWidth, 1.0f);
    }
    // Tab sides, fold line, the tab's end and the centre line.
    const std::pair<TPointF, TPointF> rest[] = {
        {{0, 0}, {-10, 0}},    {{0, 24}, {-10, 24}},     {{0, 0}, {0, 24}},
        {{-10, 0}, {-10, 24}}, {{-5, 12}, {121.2f, 12}},
    };
    // Shapes 11 to 15 form a 10 mm tab left of x = 0, and a centre line that reaches 5 mm past
    // each end.
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_TRUE(near(line(11 + i).first, rest[i].first)) << i;
        EXPECT_TRUE(near(line(11 + i).second, rest[i].second)) << i;
    }
}

// Checks 48 combinations of lug width, buckle width and wrist.
TEST(WatchBand, OutlineIsClosedAndSymmetricForEveryValue) {
    for (float lug : {5.0f, 18.0f, 24.0f, 40.0f}) {
        for (float buckle : {5.0f, 16.0f, 24.0f, 40.0f}) {
            for (float wrist : {110.0f, 185.0f, 300.0f}) {
                TWatchBandParams p;
                p.lugWidth = lug;
                p.buckleWidth = buckle;
                p.wrist = wrist;
                int counter = 0;
                const auto s = makeWatchBand(p, kPen, kFold, counter);
                // Outline lines 0-5, tab sides 11 and 12, the tab's end 14:
                // one loop from (0, 0) back to (0, 0).
                const size_t loop[] = {0, 1, 2, 3, 4, 5};
                // Neighbouring outline lines share their end and start points exactly, with no
                // tolerance.
                for (size_t i = 0; i + 1 < 6; ++i)
                    EXPECT_EQ(s[loop[i]]->FEndPt, s[loop[i + 1]]->FStartPt);
                EXPECT_EQ(s[5]->FEndPt, (TPointF{0, lug}));
                // The tab's end line joins the free ends of both tab sides, closing the loop
                // through (0, 0) and (0, lug).
                EXPECT_EQ(s[14]->FStartPt, s[11]->FEndPt);
                EXPECT_EQ(s[14]->FEndPt, s[12]->FEndPt);
                // Mirror image about the centre line y = lug / 2.
                for (size_t i = 0; i < 6; ++i) {
                    const TPM_Path& a = *s[i];
                    const TPM_Path& b = *s[5 - i];
                    EXPECT_NEAR(a.FStartPt.x, b.FEndPt.x, 1e-4f);
                    EXPECT_NEAR(a.FStartPt.y, lug - b.FEndPt.y, 1e-4f);
                }
                // The holes lie on the centre line, 7 mm apart, inside the strap.
                for (size_t i = 6; i < 11; ++i) {
                    EXPECT_FLOAT_EQ(s[i]->FCenter.y, lug / 2.0f);
                    EXPECT_GT(s[i]->FCenter.x, 0.0f);
                    EXPECT_LT(s[i]->FCenter.x, s[2]->FStartPt.x);
                }
                EXPECT_NEAR(s[7]->FCenter.x - s[6]->FCenter.x, 7.0f, 1e-4f);
            }
        }
    }
}

// When the lug and buckle widths are equal, the taper lines have no slope, so both are flagged as
// horizontal.
TEST(WatchBand, EqualWidthsGiveStraightTaperLines) {
    TWatchBandParams p;
    p.lugWidth = p.buckleWidth = 20.0f;
    int counter = 0;
    const auto s = makeWatchBand(p, kPen, kFold, counter);
    EXPECT_TRUE(s[0]->FIsHorizontalLine);
    EXPECT_TRUE(s[5]->FIsHorizontalLine);
}

TEST(WatchBand, RefusesAWristTooSmallForTheBuckle) {
    struct Case {
        float wrist, buckle;
        bool refused;
    };
    const Case cases[] = {
        {185, 10, false}, {50, 1, false}, {50, 30, true}, {60, 40, true}, {90, 40, false},
    };
    for (const Case& c : cases) {
        TWatchBandParams p;
        p.wrist = c.wrist;
        p.buckleLength = c.buckle;
        const auto problem = checkWatchBand(p);
        EXPECT_EQ(problem.has_value(), c.refused) << c.wrist << " " << c.buckle;
        // A wrist is refused exactly when the buckle strap length comes out zero or negative.
        EXPECT_EQ(problem.has_value(), !(calcWatchBand(p).FA_Len > 0.0f));
        if (problem) {
            EXPECT_EQ(problem->option, "wrist");
            // The message's key must translate to its own English text.
            EXPECT_EQ(TMultiLang().findTranslation(QStringLiteral("en"), problem->key),
                      problem->english);
            EXPECT_TRUE(problem->englishText().contains(" mm long"))
                << problem->englishText().toStdString();
        }
    }
}

TEST(WatchBand, DialogRangesAndDefaultsMatchTheParameters) {
    TWatchBandParams p;
    // Each dialog number's default must equal the matching field of a default TWatchBandParams,
    // lie within its own range and be a length.
    for (const TGeneratorNumber* n : watchband::numbers()) {
        EXPECT_FLOAT_EQ(watchband::field(p, *n), float(n->defaultValue)) << n->option;
        EXPECT_TRUE(isWithinRange(*n, n->defaultValue));
        EXPECT_TRUE(n->isLength);
    }
    EXPECT_EQ(watchband::kLugWidth.minimum, 5);
    EXPECT_EQ(watchband::kLugWidth.maximum, 40);
    EXPECT_EQ(watchband::kWrist.minimum, 50);
    EXPECT_EQ(watchband::kWrist.maximum, 300);
    EXPECT_EQ(watchband::kWatchLength.minimum, 10);
}
