#pragma once

// Numbers in files always use "." whatever the user's locale. These helpers
// never consult the C or Qt locale.

#include <QString>
#include <optional>
#include <string>

// A single-precision value converted to double in general format with at most
// `digits` significant digits, trailing zeros dropped, "E" exponent only for
// very small or very large magnitudes. With appendPointZero, ".0" is added when
// the text holds neither "." nor "E" (10 -> "10.0"). Non-finite values are
// never written as text a reader would refuse: NaN becomes 0 and infinities the
// largest float of their sign.
std::string formatFloatText(double value, int digits, bool appendPointZero);
// The same text written into buf (at least kFloatTextBufSize chars); returns its end.
constexpr int kFloatTextBufSize = 40;
char* formatFloatTo(char* buf, double value, int digits, bool appendPointZero);

// The file format of floats: 17 significant digits and ".0".
inline std::string formatFloat17(float v) {
    return formatFloatText(v, 17, true);
}
// The path-text format: 15 significant digits, no ".0".
inline std::string formatFloat15(float v) {
    return formatFloatText(v, 15, false);
}

// Reads a decimal number with "." as separator (optional sign, digits,
// fraction, exponent; surrounding blanks allowed). Refuses anything else,
// including "," separators and non-finite values.
std::optional<double> parseDecimal(std::string_view text);
std::optional<double> parseDecimal(const QString& text);
// Reads a decimal integer (optional sign); refuses fractions and overflow.
std::optional<long long> parseInteger(std::string_view text);
std::optional<long long> parseInteger(const QString& text);
