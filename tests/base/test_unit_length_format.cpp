/*
 * Tests length formatting and unit conversion. The cases cover the per-unit settings, the text for
 * millimetres and the three inch display modes, gcd, mapping of steps and rounded values between
 * millimetres and inches, and switching number boxes between units. Lengths enter in millimetres,
 * and inch values are the millimetre value divided by 25.4. The box tests use TPlainNumberBox to
 * show that values, limits, steps, decimals and hints keep their meaning through a switch to
 * inches and back.
 */
#include "base/UnitLengthFormat.h"

#include <gtest/gtest.h>

namespace {

// The C locale fixes the decimal point as '.', whatever the system locale is.
const QLocale kC = QLocale::c();

// Starts from the inch defaults and replaces only the display mode and the fraction denominator.
TLengthFormatSettings inchSettings(TInchDisplayMode mode, int denom = 64) {
    TLengthFormatSettings s = lengthFormatFor(umIN);
    s.InchDisplayMode = mode;
    s.InchFractionDenom = denom;
    return s;
}

TEST(LengthFormat, UnitSettingsAreFilledForEachUnit) {
    const TLengthFormatSettings mm = lengthFormatFor(umMM);
    EXPECT_EQ(mm.UnitMode, umMM);
    EXPECT_EQ(mm.LargeTickInterval, 10);
    EXPECT_EQ(mm.SmallTickInterval, 5);
    EXPECT_EQ(mm.MmDecimalDigits, 2);
    const TLengthFormatSettings in = lengthFormatFor(umIN);
    EXPECT_EQ(in.UnitMode, umIN);
    EXPECT_EQ(in.LargeTickInterval, 8);
    EXPECT_EQ(in.SmallTickInterval, 4);
    EXPECT_EQ(in.InchDisplayMode, idmHybrid);
    EXPECT_EQ(in.InchDecimalDigits, 6);
    EXPECT_EQ(in.InchFractionDenom, 64);
}

// withUnit appends the unit name, and shortForm drops the decimal text in parentheses that hybrid
// mode adds.
struct FormatCase {
    TLengthFormatSettings settings;
    bool withUnit;
    bool shortForm;
    double mm;
    const char* expected;
};

class FormatLength : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatLength, WritesTheExpectedText) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(formatLength(c.settings, c.withUnit, c.shortForm, c.mm, kC),
              QString::fromUtf8(c.expected));
}

// Fractions are reduced, so 0.515625 in, which is 33/64, stays 33/64, and 1.5 in becomes "1 1/2".
// A denominator of 0 acts like 64. With denominator 8, 0.3 in times 8 is 2.4, which rounds to 2/8
// and reduces to 1/4. Hybrid mode adds the decimal form only when the value lies on the 1/64 grid.
// 10 mm is 25.2/64 in, so it is written as a plain decimal. An unknown display mode or unit gives
// two decimals and no unit.
INSTANTIATE_TEST_SUITE_P(
    Table, FormatLength,
    ::testing::Values(
        FormatCase{lengthFormatFor(umMM), true, false, 12.3456, "12.35 mm"},
        FormatCase{lengthFormatFor(umMM), false, false, 12.3456, "12.35"},
        FormatCase{lengthFormatFor(umMM), true, false, 12345.5, "12345.50 mm"},
        FormatCase{inchSettings(idmDecimal), true, false, 25.4, "1.000000 in"},
        FormatCase{inchSettings(idmDecimal), false, false, 10, "0.393701"},
        FormatCase{inchSettings(idmFraction), true, false, 0.515625 * 25.4, "33/64 in"},
        FormatCase{inchSettings(idmFraction), true, false, 1.5 * 25.4, "1 1/2 in"},
        FormatCase{inchSettings(idmFraction), true, false, -1.5 * 25.4, "-1 1/2 in"},
        FormatCase{inchSettings(idmFraction), false, false, 2 * 25.4, "2"},
        FormatCase{inchSettings(idmFraction), true, false, 0.0, "0 in"},
        FormatCase{inchSettings(idmFraction, 0), true, false, 25.4 / 64, "1/64 in"},
        FormatCase{inchSettings(idmFraction, 8), true, false, 0.3 * 25.4, "1/4 in"},
        // below 0.0001 in counts as 0
        FormatCase{inchSettings(idmDecimal), true, false, 0.00005 * 25.4, "0.000000 in"},
        FormatCase{inchSettings(idmHybrid), true, false, 25.4, "1 in (1.000000)"},
        FormatCase{inchSettings(idmHybrid), true, true, 25.4, "1 in"},
        FormatCase{inchSettings(idmHybrid), true, false, 12.7, "1/2 in (0.500000)"},
        FormatCase{inchSettings(idmHybrid), true, false, 10, "0.393701 in"},
        FormatCase{inchSettings(TInchDisplayMode(7)), true, false, 10, "10.00"},
        FormatCase{[] {
                       TLengthFormatSettings s;
                       s.UnitMode = TUnitMode(5);
                       return s;
                   }(),
                   true, false, 10, "10.00"}));

// The German locale gives a decimal comma and no grouping separator.
TEST(LengthFormat, DecimalsFollowTheLocale) {
    EXPECT_EQ(formatLength(lengthFormatFor(umMM), true, false, 1234.5, QLocale(QLocale::German)),
              QStringLiteral("1234,50 mm"));
}

// Signs are ignored, gcd(x, 0) is |x| and gcd(0, 0) is 0.
TEST(LengthFormat, GreatestCommonDivisor) {
    EXPECT_EQ(gcd(12, 18), 6);
    EXPECT_EQ(gcd(-12, 18), 6);
    EXPECT_EQ(gcd(12, -18), 6);
    EXPECT_EQ(gcd(5, 0), 5);
    EXPECT_EQ(gcd(-5, 0), 5);
    EXPECT_EQ(gcd(0, 0), 0);
    EXPECT_EQ(gcd(17, 64), 1);
}

struct StepCase {
    double in;
    double out;
};

class MmToInchStep : public ::testing::TestWithParam<StepCase> {};
TEST_P(MmToInchStep, MapsToRoundInches) {
    EXPECT_DOUBLE_EQ(mmToInchStep(GetParam().in), GetParam().out) << GetParam().in;
}
INSTANTIATE_TEST_SUITE_P(Table, MmToInchStep,
                         ::testing::Values(StepCase{0.04, 0.04 / 25.4}, StepCase{0.05, 1.0 / 64},
                                           StepCase{0.1, 1.0 / 64}, StepCase{0.11, 1.0 / 32},
                                           StepCase{0.5, 1.0 / 32}, StepCase{1, 1.0 / 16},
                                           StepCase{3.125, 1.0 / 8}, StepCase{4, 5.0 / 32},
                                           StepCase{5, 3.0 / 16}, StepCase{7.5, 0.25},
                                           StepCase{10, 3.0 / 8}, StepCase{15, 0.5},
                                           StepCase{30, 1}, StepCase{60, 2}, StepCase{100, 4},
                                           StepCase{120.1, 120.1 / 25.4}, StepCase{150, 150 / 25.4},
                                           StepCase{0, 0}, StepCase{-10, -10 / 25.4}));

class InchToMmStep : public ::testing::TestWithParam<StepCase> {};
TEST_P(InchToMmStep, MapsToRoundMillimetres) {
    EXPECT_DOUBLE_EQ(inchToMmStep(GetParam().in), GetParam().out) << GetParam().in;
}
// This is the reverse mapping. Both 0.05 and 1/16 in give 1 mm, and both 5/32 and 11/64 give 4 mm.
// 0.01 in and 5 in fall outside and are multiplied by 25.4.
INSTANTIATE_TEST_SUITE_P(
    Table, InchToMmStep,
    ::testing::Values(StepCase{0.01, 0.254}, StepCase{1.0 / 64, 0.1}, StepCase{1.0 / 32, 0.5},
                      StepCase{0.05, 1}, StepCase{1.0 / 16, 1}, StepCase{1.0 / 8, 3},
                      StepCase{5.0 / 32, 4}, StepCase{11.0 / 64, 4}, StepCase{3.0 / 16, 5},
                      StepCase{0.25, 7.5}, StepCase{3.0 / 8, 10}, StepCase{0.5, 15},
                      StepCase{1, 25}, StepCase{2, 50}, StepCase{4, 100}, StepCase{5, 5 * 25.4}));

TEST(UnitSteps, EveryRoundInchStepMapsBackToItsMillimetreRow) {
    // A box's limits and steps survive a switch to inches and back.
    for (double mm : {0.1, 0.5, 1.0, 3.0, 4.0, 5.0, 7.5, 10.0, 15.0, 25.0, 50.0, 100.0})
        EXPECT_DOUBLE_EQ(inchToMmStep(mmToInchStep(mm)), mm) << mm;
}

class RoundedInch : public ::testing::TestWithParam<StepCase> {};
TEST_P(RoundedInch, UsesTheGridOfItsSize) {
    EXPECT_DOUBLE_EQ(roundedInchFromMm(GetParam().in), GetParam().out) << GetParam().in;
}
// The grid gets coarser as the value grows. For example, 19 mm is 0.748 in, times 32 is 23.94,
// giving 24/32. Likewise 90 mm is 3.543 in, times 8 is 28.35, giving 28/8. The sign is kept.
INSTANTIATE_TEST_SUITE_P(Table, RoundedInch,
                         ::testing::Values(StepCase{12.7, 0.5},       // 1/32 grid
                                           StepCase{1.0, 3.0 / 64},   // 1/64 grid
                                           StepCase{19.0, 24.0 / 32}, // 0.748 in
                                           StepCase{40.0, 25.0 / 16}, // 1.575 in
                                           StepCase{90.0, 28.0 / 8},  // 3.543 in
                                           StepCase{300.0, 47.0 / 4}, // 11.811 in
                                           StepCase{-12.7, -0.5}));

class RoundedMm : public ::testing::TestWithParam<StepCase> {};
TEST_P(RoundedMm, KeepsFewerDecimalsTheLargerItIs) {
    EXPECT_NEAR(roundedMmFromInch(GetParam().in), GetParam().out, 1e-12) << GetParam().in;
}
// The digits kept depend on the millimetre size, and the sign is kept.
INSTANTIATE_TEST_SUITE_P(Table, RoundedMm,
                         ::testing::Values(StepCase{10, 250},       // tens above 100 mm
                                           StepCase{0.5, 13},       // 12.7 -> whole mm
                                           StepCase{0.1, 2.5},      // 2.54 -> one decimal
                                           StepCase{0.01, 0.25},    // 0.254 -> two decimals
                                           StepCase{0.001, 0.025},  // 0.0254 -> three
                                           StepCase{100, 2500},     // 2540 -> hundreds
                                           StepCase{1000, 25400},   // whole millimetres
                                           StepCase{1.0 / 64, 0.4}, // 0.396875 -> 0.4
                                           StepCase{-10, -250}));

// 12.7 mm becomes 0.5 in with 6 decimals, and the 100 mm limit becomes 4 in, the same as the step
// table. The 150 mm limit has no round inch value, so it becomes 150/25.4 and returns to exactly
// 150. The value set to 10 in comes back as 250 mm, not 254.
TEST(NumberBoxes, SwitchingToInchesAndBackKeepsTheValues) {
    TPlainNumberBox value(0, 1000, 12.7, 2);
    TPlainNumberBox limit100(0, 100, 50, 2);
    TPlainNumberBox limit150(0, 150, 150, 2);
    convertNumberBoxes({&value, &limit100, &limit150}, lengthFormatFor(umIN));
    EXPECT_DOUBLE_EQ(value.value(), 0.5);
    EXPECT_EQ(value.decimals(), 6);
    EXPECT_DOUBLE_EQ(limit100.maximum(), 4.0);
    EXPECT_NEAR(limit150.maximum(), 150 / 25.4, 1e-6);

    value.setValue(10.0);
    convertNumberBoxes({&value, &limit100, &limit150}, lengthFormatFor(umMM));
    EXPECT_DOUBLE_EQ(value.value(), 250.0);
    EXPECT_EQ(value.decimals(), 2);
    EXPECT_DOUBLE_EQ(limit100.maximum(), 100.0);
    EXPECT_DOUBLE_EQ(limit150.maximum(), 150.0);
    EXPECT_DOUBLE_EQ(limit150.value(), 150.0);
}

// Both steps follow the mmToInchStep and inchToMmStep rows, so 1 and 10 mm return exactly.
TEST(NumberBoxes, StepsAreConvertedToRoundValues) {
    TPlainNumberBox box(0, 1000, 10, 2);
    box.setSteps(1, 10);
    convertNumberBoxes({&box}, lengthFormatFor(umIN));
    EXPECT_DOUBLE_EQ(box.smallStep(), 1.0 / 16);
    EXPECT_DOUBLE_EQ(box.bigStep(), 3.0 / 8);
    convertNumberBoxes({&box}, lengthFormatFor(umMM));
    EXPECT_DOUBLE_EQ(box.smallStep(), 1);
    EXPECT_DOUBLE_EQ(box.bigStep(), 10);
}

// The depth is above zero only while convertNumberBoxes runs. An overridden setValue can use it to
// tell a unit switch from a user change, and the depth is back to 0 afterwards.
TEST(NumberBoxes, ChangeHandlersSeeTheConversionInProgress) {
    struct Watching : TPlainNumberBox {
        Watching() : TPlainNumberBox(0, 100, 10, 2) {}
        void setValue(double v) override {
            depthSeen = numberBoxConversionDepth();
            TPlainNumberBox::setValue(v);
        }
        int depthSeen = -1;
    } box;
    EXPECT_EQ(numberBoxConversionDepth(), 0);
    convertNumberBoxes({&box}, lengthFormatFor(umIN));
    EXPECT_GT(box.depthSeen, 0);
    EXPECT_EQ(numberBoxConversionDepth(), 0);
}

// In inches, the box value is multiplied by 25.4. While editing, the typed text is used instead,
// but text that does not parse, such as "3+", falls back to the stored value. Under the German
// locale both "1.250" and "1,5" read the separator as a decimal mark. The default locale is
// restored so later tests are not affected.
TEST(NumberBoxes, ValueInMillimetres) {
    TPlainNumberBox box(0, 1000, 2, 6);
    EXPECT_DOUBLE_EQ(numberBoxValueMm(box, umMM), 2.0);
    EXPECT_DOUBLE_EQ(numberBoxValueMm(box, umIN), 2.0 * 25.4);
    // While edited, the typed text counts; text that is not a number does not.
    box.setEditing(true, QStringLiteral("3"));
    EXPECT_DOUBLE_EQ(numberBoxValueMm(box, umIN), 3.0 * 25.4);
    box.setEditing(true, QStringLiteral("3+"));
    EXPECT_DOUBLE_EQ(numberBoxValueMm(box, umMM), 2.0);
    // A point is a decimal point even where the locale groups digits with it.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German));
    box.setEditing(true, QStringLiteral("1.250"));
    EXPECT_DOUBLE_EQ(numberBoxValueMm(box, umMM), 1.25);
    box.setEditing(true, QStringLiteral("1,5"));
    EXPECT_DOUBLE_EQ(numberBoxValueMm(box, umMM), 1.5);
    QLocale::setDefault(saved);
}

// The return value is the unrounded value in the target unit, 12.345, while the box keeps it
// rounded to its new decimals, 12.35. Decimals follow the unit: 6 for inches and 2 for
// millimetres. 76.2 mm is 3 in, so the round trip is exact.
TEST(NumberBoxes, SetFromMillimetresUsesTheUnitAndItsDecimals) {
    TPlainNumberBox box(0, 1000, 0, 2);
    EXPECT_DOUBLE_EQ(setNumberBoxFromMm(box, lengthFormatFor(umIN), 25.4), 1.0);
    EXPECT_DOUBLE_EQ(box.value(), 1.0);
    EXPECT_EQ(box.decimals(), 6);
    EXPECT_DOUBLE_EQ(setNumberBoxFromMm(box, lengthFormatFor(umMM), 12.345), 12.345);
    EXPECT_EQ(box.decimals(), 2);
    EXPECT_DOUBLE_EQ(box.value(), 12.35);
    // round trip through the box
    setNumberBoxFromMm(box, lengthFormatFor(umIN), 76.2);
    EXPECT_NEAR(numberBoxValueMm(box, umIN), 76.2, 1e-9);
}

// The hint gives the box value in its own unit and the other unit in parentheses. For the
// millimetre box, that inner text is the full hybrid inch text.
TEST(NumberBoxes, LengthHintNamesBothUnits) {
    TPlainNumberBox box(0, 1000, 25.4, 2);
    setLengthHint(box, lengthFormatFor(umMM), kC);
    EXPECT_EQ(box.hint(), QStringLiteral("25.40 mm (1 in (1.000000))"));
    setNumberBoxFromMm(box, lengthFormatFor(umIN), 10);
    setLengthHint(box, lengthFormatFor(umIN), kC);
    EXPECT_EQ(box.hint(), QStringLiteral("0.393701 in (10.00 mm)"));
}

} // namespace
