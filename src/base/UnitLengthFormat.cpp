/*
 * Formats millimetre lengths as millimetre or inch text and moves number boxes between the two
 * units. formatLength renders a length with the settings that lengthFormatFor builds. The step
 * tables and the two rounding functions supply the round limits, steps and values that
 * convertNumberBoxes writes into each box. For its whole run, convertNumberBoxes raises a shared
 * depth counter, which numberBoxConversionDepth reports to change handlers. TPlainNumberBox copies
 * a spin box's rounding and clamping so the same code runs without widgets.
 */
#include "base/UnitLengthFormat.h"

#include "base/NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Count of convertNumberBoxes calls in progress; only its DepthGuard changes it.
int g_conversionDepth = 0;

// Rounds to `digits` decimals (negative: tens, hundreds), ties to even.
double roundToDigits(double x, int digits) {
    if (digits >= 0) {
        const double f = std::pow(10.0, digits);
        return std::nearbyint(x * f) / f;
    }
    // For negative digits, dividing by a whole power of ten replaces multiplying by a fraction.
    // Under the default rounding mode, digits -2 takes 1250 to 12.5, which ties to even as 12,
    // giving 1200.
    const double f = std::pow(10.0, -digits);
    return std::nearbyint(x / f) * f;
}

QString fixed(double v, int decimals, const QLocale& locale) {
    // Out-of-range decimal settings are clamped to 0..15 before they reach QLocale.
    return locale.toString(v, 'f', std::clamp(decimals, 0, 15));
}

// Comparisons of limits that were rounded to six decimals.
constexpr double kEps = 1e-9;

} // namespace

TLengthFormatSettings lengthFormatFor(TUnitMode mode) {
    TLengthFormatSettings s;
    s.UnitMode = mode;
    const bool inch = mode == umIN;
    s.LargeTickInterval = inch ? 8 : 10;
    s.SmallTickInterval = inch ? 4 : 5;
    s.InchDisplayMode = idmHybrid;
    s.InchDecimalDigits = 6;
    s.InchFractionDenom = 64;
    s.MmDecimalDigits = 2;
    return s;
}

// Euclid's remainder loop on the magnitudes; gcd(0, 0) is 0.
long long gcd(long long a, long long b) {
    a = a < 0 ? -a : a;
    b = b < 0 ? -b : b;
    while (b != 0) {
        const long long r = a % b;
        a = b;
        b = r;
    }
    return a;
}

QString formatLength(const TLengthFormatSettings& settings, bool withUnit, bool shortForm,
                     double mm, const QLocale& locale) {
    QLocale loc = locale;
    // Without group separators, 1234.5 mm reads "1234.50" rather than "1,234.50".
    loc.setNumberOptions(QLocale::OmitGroupSeparator);
    const QString mmUnit = withUnit ? QStringLiteral(" mm") : QString();
    const QString inUnit = withUnit ? QStringLiteral(" in") : QString();
    if (settings.UnitMode == umMM)
        return fixed(mm, settings.MmDecimalDigits, loc) + mmUnit;
    // Any unit mode other than the two known ones prints two millimetre decimals with no unit.
    if (settings.UnitMode != umIN)
        return fixed(mm, 2, loc);

    double inch = mm / kMmPerInch;
    // Conversion noise below 0.0001 in is printed as zero.
    if (std::abs(inch) < 0.0001)
        inch = 0.0;
    const long long d = settings.InchFractionDenom <= 0 ? 64 : settings.InchFractionDenom;
    const QString decimal = fixed(inch, settings.InchDecimalDigits, loc);
    auto fraction = [&]() {
        // Lengths beyond what a long long of 1/d steps holds keep the decimal form.
        const double scaled = std::nearbyint(double(d) * std::abs(inch));
        // The negated test also sends NaN and infinite lengths to the decimal form.
        if (!(scaled < 9.0e18))
            return decimal + inUnit;
        // Example with d 64 and 1.375 in: n is 88, so whole is 1 and rest is 24. gcd(24, 64) is 8,
        // which reduces this to 3/8 and gives "1 3/8".
        const long long n = (long long)scaled;
        const long long whole = n / d;
        long long rest = n % d;
        long long denom = d;
        const long long g = gcd(rest, denom);
        if (g > 1) {
            rest /= g;
            denom /= g;
        }
        // The minus sign depends on the rounded n, so -0.001 in, which rounds to 0 steps, prints
        // "0" and not "-0".
        QString s = inch < 0 && n != 0 ? QStringLiteral("-") : QString();
        const QString part = QString::number(rest) + QLatin1Char('/') + QString::number(denom);
        // Three shapes: a fraction alone ("3/8"), a whole number ("2", and "0" when both parts are
        // zero), or both ("1 3/8").
        if (whole == 0 && rest != 0)
            s += part;
        else if (rest == 0)
            s += QString::number(whole);
        else
            s += QString::number(whole) + QLatin1Char(' ') + part;
        return s + inUnit;
    };
    switch (settings.InchDisplayMode) {
    case idmDecimal:
        return decimal + inUnit;
    case idmFraction:
        return fraction();
    case idmHybrid: {
        const double steps = inch * double(d);
        // The fraction is used only when the length lies within 0.0002 of a 1/d step. With the
        // defaults, 9.525 mm is exactly 24/64 in and long form gives "3/8 in (0.375000)": the
        // decimal in parentheses has no unit. 10 mm is 25.197 steps and stays decimal.
        if (std::abs(steps - std::nearbyint(steps)) <= 0.0002) {
            QString s = fraction();
            if (!shortForm)
                s += QStringLiteral(" (") + decimal + QLatin1Char(')');
            return s;
        }
        return decimal + inUnit;
    }
    }
    // Reached only when InchDisplayMode holds a value outside its three enumerators.
    return fixed(mm, 2, loc);
}

double mmToInchStep(double mm) {
    struct Row {
        double below;
        double inch;
    };
    static constexpr Row rows[] = {
        {0.11, 1.0 / 64}, {0.51, 1.0 / 32}, {1.1, 1.0 / 16}, {3.126, 1.0 / 8},
        {4.1, 5.0 / 32},  {5.1, 3.0 / 16},  {7.6, 1.0 / 4},  {10.1, 3.0 / 8},
        {15.1, 1.0 / 2},  {30.1, 1.0},      {60.1, 2.0},     {120.1, 4.0},
    };
    // Lengths below 0.05 mm, negatives included, and lengths from 120.1 mm up are converted
    // exactly; the rest take the inch of the first row whose bound exceeds mm. For example, 2 mm
    // becomes 1/8 in and 10 mm becomes 3/8 in.
    if (mm < 0.05)
        return mm / kMmPerInch;
    for (const Row& r : rows) {
        if (mm < r.below)
            return r.inch;
    }
    return mm / kMmPerInch;
}

double inchToMmStep(double inch) {
    struct Row {
        double upTo;
        double mm;
    };
    static constexpr Row rows[] = {
        {1.0 / 32, 0.5}, {1.0 / 16, 1.0}, {1.0 / 8, 3.0},  {11.0 / 64, 4.0},
        {3.0 / 16, 5.0}, {1.0 / 4, 7.5},  {3.0 / 8, 10.0}, {1.0 / 2, 15.0},
        {1.0, 25.0},     {2.0, 50.0},     {4.0, 100.0},
    };
    // kEps absorbs the six-decimal rounding of inch limits, so 0.015625 still counts as 1/64 and
    // maps to 0.1 mm. Smaller values, including zero and negatives, convert exactly. For example,
    // 3/8 in maps back to 10 mm.
    if (inch < 1.0 / 64 - kEps)
        return inch * kMmPerInch;
    if (inch <= 1.0 / 64 + kEps)
        return 0.1;
    for (const Row& r : rows) {
        if (inch <= r.upTo + kEps)
            return r.mm;
    }
    return inch * kMmPerInch;
}

double roundedInchFromMm(double mm) {
    const double a = std::abs(mm);
    // The grid is chosen by magnitude. For 12 mm the grid is 32: 12 / 25.4 * 32 is 15.118, which
    // rounds to 15, giving 15/32 = 0.46875 in.
    const double grid = a < 5 ? 64 : a < 20 ? 32 : a < 50 ? 16 : a < 100 ? 8 : 4;
    return std::nearbyint(mm / kMmPerInch * grid) / grid;
}

double roundedMmFromInch(double inch) {
    const double c = inch * kMmPerInch;
    const double a = std::abs(c);
    int digits = 0;
    // For example, 0.46875 in is 11.90625 mm, which falls under 100 and rounds to 12 mm. From
    // 10000 mm up, digits stays 0.
    if (a < 0.0001)
        digits = 6;
    else if (a < 0.001)
        digits = 5;
    else if (a < 0.01)
        digits = 4;
    else if (a < 0.1)
        digits = 3;
    else if (a < 1)
        digits = 2;
    else if (a < 10)
        digits = 1;
    else if (a < 100)
        digits = 0;
    else if (a < 1000)
        digits = -1;
    else if (a < 10000)
        digits = -2;
    return roundToDigits(c, digits);
}

// --- TPlainNumberBox

TPlainNumberBox::TPlainNumberBox(double minimum, double maximum, double value, int decimals)
    : m_min(0), m_max(0), m_value(0), m_decimals(std::clamp(decimals, 0, 15)) {
    // The range is set first, so the value is clamped to the given limits rather than to the zero
    // placeholders.
    setRange(minimum, maximum);
    setValue(value);
}

double TPlainNumberBox::round(double v) const {
    const double f = std::pow(10.0, m_decimals);
    // Halves round away from zero here, unlike the ties-to-even roundToDigits.
    return std::round(v * f) / f;
}

void TPlainNumberBox::setValue(double v) {
    m_value = round(std::clamp(v, m_min, m_max));
}

void TPlainNumberBox::setDecimals(int d) {
    m_decimals = std::clamp(d, 0, 15);
    // Re-applying the range re-rounds the limits and, through setRange, the value to the new
    // decimals; any precision dropped by fewer decimals is lost.
    setRange(m_min, m_max);
}

void TPlainNumberBox::setRange(double minimum, double maximum) {
    m_min = round(minimum);
    // Reversed limits collapse to the minimum.
    m_max = std::max(m_min, round(maximum));
    setValue(m_value);
}

// --- boxes

double numberBoxValueMm(const TAbstractNumberBox& box, TUnitMode unitMode) {
    double v = box.value();
    if (box.isEditing()) {
        // Number boxes show a point; a box in the user's locale is read too.
        bool ok = false;
        // The period reading is tried first and the locale reading second. When both fail, or the
        // typed number is infinite, the stored value stands.
        if (const auto p = parseDecimal(box.editText()))
            v = *p;
        else if (const double typed = QLocale().toDouble(box.editText().trimmed(), &ok);
                 ok && std::isfinite(typed))
            v = typed;
    }
    return unitMode == umIN ? v * kMmPerInch : v;
}

double setNumberBoxFromMm(TAbstractNumberBox& box, const TLengthFormatSettings& settings,
                          double mm) {
    const bool inch = settings.UnitMode == umIN;
    const double v = inch ? mm / kMmPerInch : mm;
    // The decimals are set before the value, so the value is rounded to the unit's decimals.
    box.setDecimals(inch ? settings.InchDecimalDigits : settings.MmDecimalDigits);
    box.setValue(v);
    return v;
}

void setLengthHint(TAbstractNumberBox& box, const TLengthFormatSettings& settings,
                   const QLocale& locale) {
    const double mm = numberBoxValueMm(box, settings.UnitMode);
    TLengthFormatSettings other = settings;
    other.UnitMode = settings.UnitMode == umIN ? umMM : umIN;
    // Only UnitMode changes for the other half. For 25.4 mm in millimetres the hint is "25.40 mm
    // (1 in (1.000000))".
    box.setHint(formatLength(settings, true, false, mm, locale) + QStringLiteral(" (") +
                formatLength(other, true, false, mm, locale) + QLatin1Char(')'));
}

int numberBoxConversionDepth() {
    return g_conversionDepth;
}

void convertNumberBoxes(const std::vector<TAbstractNumberBox*>& boxes,
                        const TLengthFormatSettings& settings) {
    // The destructor restores the counter even if a box call throws.
    struct DepthGuard {
        DepthGuard() { ++g_conversionDepth; }
        ~DepthGuard() { --g_conversionDepth; }
    } guard;
    const bool toInch = settings.UnitMode == umIN;
    for (TAbstractNumberBox* box : boxes) {
        if (!box)
            continue;
        // Read everything first: changing the decimals re-rounds the value.
        const double min = box->minimum();
        const double max = box->maximum();
        const double value = box->value();
        const double small = box->smallStep();
        const double big = box->bigStep();
        box->beginUpdate();
        // Limits and steps go through the step tables, while the value goes through grid rounding.
        // The value is set after the new range, so it is clamped to the converted limits.
        if (toInch) {
            box->setDecimals(settings.InchDecimalDigits);
            box->setRange(mmToInchStep(min), mmToInchStep(max));
            box->setValue(roundedInchFromMm(value));
            box->setSteps(mmToInchStep(small), mmToInchStep(big));
        } else {
            box->setDecimals(settings.MmDecimalDigits);
            box->setRange(inchToMmStep(min), inchToMmStep(max));
            box->setValue(roundedMmFromInch(value));
            box->setSteps(inchToMmStep(small), inchToMmStep(big));
        }
        box->endUpdate();
    }
}
