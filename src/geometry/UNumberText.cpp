/*
 * Converts numbers to and from the text form used in files. formatFloatText writes a double with
 * `digits` significant digits in general notation, using an upper-case exponent without a plus
 * sign or leading zeros. parseDecimal and parseInteger trim blanks and a leading plus, then refuse
 * any text that is not consumed in full. The QString overloads convert to Latin-1 and pass the
 * bytes on to the string_view versions.
 */
#include "geometry/UNumberText.h"

#include <charconv>
#include <cmath>
#include <limits>

std::string formatFloatText(double value, int digits, bool appendPointZero) {
    // NaN is written as 0, and infinities are clamped to plus or minus the largest float, so the
    // text is always a finite number.
    if (std::isnan(value))
        value = 0.0;
    else if (std::isinf(value))
        value = value > 0 ? double(std::numeric_limits<float>::max())
                          : -double(std::numeric_limits<float>::max());
    if (value == 0.0)
        value = 0.0; // drops the sign of -0
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, digits);
    std::string s(buf, res.ptr);
    // to_chars writes "1.5e-06"; files carry "1.5E-6".
    const auto e = s.find('e');
    if (e != std::string::npos) {
        std::string mant = s.substr(0, e);
        std::string exp = s.substr(e + 1);
        bool neg = false;
        // A plus sign is dropped and only a minus is kept, so "e+05" turns into "E5".
        if (!exp.empty() && (exp[0] == '+' || exp[0] == '-')) {
            neg = exp[0] == '-';
            exp.erase(0, 1);
        }
        // Leading zeros are stripped but at least one digit stays, so "e-06" gives "6".
        while (exp.size() > 1 && exp[0] == '0')
            exp.erase(0, 1);
        s = mant + "E" + (neg ? "-" : "") + exp;
    } else if (appendPointZero && s.find('.') == std::string::npos) {
        s += ".0";
    }
    return s;
}

std::optional<double> parseDecimal(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    // from_chars would accept "inf" and "nan"; files never hold them.
    const char c0 = text.front() == '-' && text.size() > 1 ? text[1] : text.front();
    if (!(std::isdigit(static_cast<unsigned char>(c0)) || c0 == '.'))
        return std::nullopt;
    double v = 0.0;
    auto res =
        std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
    // Trailing characters, range errors and non-finite results all give nullopt; for example,
    // "1.5x" stops before the x and fails.
    if (res.ec != std::errc() || res.ptr != text.data() + text.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<double> parseDecimal(const QString& text) {
    const QByteArray b = text.toLatin1();
    return parseDecimal(std::string_view(b.constData(), size_t(b.size())));
}

std::optional<long long> parseInteger(std::string_view text) {
    // Unlike parseDecimal, only spaces are trimmed here, not tabs.
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    long long v = 0;
    auto res = std::from_chars(text.data(), text.data() + text.size(), v);
    // Empty text is refused, as is text with anything left after the digits, such as "12.5".
    if (text.empty() || res.ec != std::errc() || res.ptr != text.data() + text.size())
        return std::nullopt;
    return v;
}

std::optional<long long> parseInteger(const QString& text) {
    const QByteArray b = text.toLatin1();
    return parseInteger(std::string_view(b.constData(), size_t(b.size())));
}
