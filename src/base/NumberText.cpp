/*
 * Converts between numbers and the project files' text. formatFloatTo writes a value with the
 * requested significant digits. When exactFloatDigits can give the value's exact decimal digits
 * through 128-bit integer arithmetic, formatFloatTo rounds and lays them out itself; otherwise it
 * falls back to std::to_chars. The output uses "E" with an unpadded exponent, and whole numbers
 * can take ".0". The parse functions accept a number only when it fills the whole trimmed text.
 */
#include "base/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

__extension__ typedef unsigned __int128 TUInt128;

// Writes the decimal digits of n (no leading zeros; "0" for 0) and returns their count.
int writeUInt64(char* out, std::uint64_t n) {
    char tmp[24];
    int len = 0;
    do {
        tmp[len++] = char('0' + n % 10);
        n /= 10;
    } while (n != 0);
    for (int i = 0; i < len; ++i)
        out[i] = tmp[len - 1 - i];
    return len;
}

// The exact decimal digits of a value that is a single-precision number,
// when they fit the integer arithmetic: digits (no leading zeros) and the
// number of digits before the decimal point. Returns the digit count, or 0
// when the value is out of the range handled here.
int exactFloatDigits(double value, char* digits, int& pointPos) {
    int e2 = 0;
    const double fr = std::frexp(value, &e2); // value = fr * 2^e2, 0.5 <= fr < 1
    // m is fr scaled to 24 bits. It is a whole number exactly when the value has at most 24
    // significant bits, as every float does.
    std::uint64_t m = std::uint64_t(std::ldexp(fr, 24));
    if (double(m) != std::ldexp(fr, 24))
        return 0; // not a single-precision value
    int e = e2 - 24;
    // Dropping trailing zero bits keeps n small. 0.75 gives m 3 and e -2, so k is 2, n is 3·5² =
    // 75, and the digits are "75" with pointPos 0.
    while (m != 0 && (m & 1) == 0) {
        m >>= 1;
        ++e;
    }
    TUInt128 n;
    int k = 0; // value = n / 10^k
    if (e >= 0) {
        // m is below 2^24, so a shift of at most 100 stays below 2^124, and m·5^44 stays below
        // about 2^127; both fit the 128-bit n. The smallest subnormal floats, needing k up to 149,
        // return 0 here.
        if (e > 100)
            return 0;
        n = TUInt128(m) << e;
    } else {
        k = -e;
        if (k > 44)
            return 0;
        n = m;
        for (int i = 0; i < k; ++i)
            n *= 5;
    }
    // Split into two 64-bit halves of at most 19 digits each.
    constexpr std::uint64_t kTen19 = 10000000000000000000ULL;
    // Within those limits n / 10^19 is below 10^19 and fits 64 bits. lo is padded to 19 digits, so
    // a lo of 5 adds eighteen zeros and then the 5.
    const std::uint64_t hi = std::uint64_t(n / kTen19);
    const std::uint64_t lo = std::uint64_t(n % kTen19);
    int len = 0;
    if (hi != 0) {
        len = writeUInt64(digits, hi);
        char tmp[24];
        const int l2 = writeUInt64(tmp, lo);
        for (int i = 0; i < 19 - l2; ++i)
            digits[len++] = '0';
        for (int i = 0; i < l2; ++i)
            digits[len++] = tmp[i];
    } else {
        len = writeUInt64(digits, lo);
    }
    pointPos = len - k;
    return len;
}

} // namespace

char* formatFloatTo(char* buf, double value, int digits, bool appendPointZero) {
    if (std::isnan(value))
        value = 0.0;
    else if (std::isinf(value))
        value = value > 0 ? double(std::numeric_limits<float>::max())
                          : -double(std::numeric_limits<float>::max());
    char* out = buf;
    if (value == 0.0) {
        *out++ = '0'; // also drops the sign of -0
        if (appendPointZero) {
            *out++ = '.';
            *out++ = '0';
        }
        return out;
    }
    char d[48];
    int pointPos = 0;
    int len = exactFloatDigits(std::fabs(value), d, pointPos);
    if (len == 0) {
        // Outside the exact integer range: the general conversion.
        char tmp[kFloatTextBufSize];
        const auto res =
            std::to_chars(tmp, tmp + sizeof tmp, value, std::chars_format::general, digits);
        bool hasPoint = false;
        for (const char* p = tmp; p < res.ptr; ++p) {
            // The exponent loses its plus sign and leading zeros but keeps its last digit: "1e+20"
            // gives "1E20" and "1e+00" gives "1E0". The exponent form returns before ".0" could be
            // added.
            if (*p == 'e') {
                // to_chars writes "1.5e-06"; files carry "1.5E-6".
                *out++ = 'E';
                ++p;
                if (*p == '-')
                    *out++ = '-';
                if (*p == '-' || *p == '+')
                    ++p;
                while (p + 1 < res.ptr && *p == '0')
                    ++p;
                while (p < res.ptr)
                    *out++ = *p++;
                return out;
            }
            hasPoint |= *p == '.';
            *out++ = *p;
        }
        if (appendPointZero && !hasPoint) {
            *out++ = '.';
            *out++ = '0';
        }
        return out;
    }
    // Round to the requested significant digits, ties to even, as printf does.
    if (len > digits) {
        bool up = false;
        // d[digits] is the first dropped digit. A 5 followed only by zeros is a tie: rounded to 3
        // digits, "1225" keeps "122" and "1235" becomes "124".
        if (d[digits] > '5') {
            up = true;
        } else if (d[digits] == '5') {
            bool rest = false;
            for (int i = digits + 1; i < len; ++i)
                rest |= d[i] != '0';
            up = rest || ((d[digits - 1] - '0') & 1);
        }
        len = digits;
        if (up) {
            // A carry runs through trailing nines. Digits "9999" with pointPos 1, rounded to 3,
            // become "100" with pointPos 2, which prints as "10", or "10.0" when asked.
            int i = len - 1;
            while (i >= 0 && d[i] == '9')
                d[i--] = '0';
            if (i >= 0) {
                ++d[i];
            } else {
                // 999.. rounded up to 1000..: one more digit before the point.
                d[0] = '1';
                for (int j = 1; j < len; ++j)
                    d[j] = '0';
                ++pointPos;
            }
        }
    }
    while (len > 1 && d[len - 1] == '0')
        --len;
    if (value < 0)
        *out++ = '-';
    const int exp10 = pointPos - 1;
    // As with printf's %g, the exponent form is used below 1E-4 and from 10^digits up: digits
    // "125" with pointPos -4 give exp10 -5 and "1.25E-5".
    if (exp10 < -4 || exp10 >= digits) {
        *out++ = d[0];
        if (len > 1) {
            *out++ = '.';
            for (int i = 1; i < len; ++i)
                *out++ = d[i];
        }
        *out++ = 'E';
        out += std::to_chars(out, out + 8, exp10).ptr - out;
        return out;
    }
    // The point comes before the first digit: digits "5" with pointPos -2 give "0.005".
    if (pointPos <= 0) {
        *out++ = '0';
        *out++ = '.';
        for (int i = 0; i < -pointPos; ++i)
            *out++ = '0';
        for (int i = 0; i < len; ++i)
            *out++ = d[i];
        return out;
    }
    // Digits past len are zeros: "12" with pointPos 4 gives "1200".
    for (int i = 0; i < pointPos; ++i)
        *out++ = i < len ? d[i] : '0';
    if (len > pointPos) {
        *out++ = '.';
        for (int i = pointPos; i < len; ++i)
            *out++ = d[i];
    } else if (appendPointZero) {
        *out++ = '.';
        *out++ = '0';
    }
    return out;
}

std::string formatFloatText(double value, int digits, bool appendPointZero) {
    char buf[kFloatTextBufSize];
    return std::string(buf, formatFloatTo(buf, value, digits, appendPointZero));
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
    // The first character after an optional minus must be a digit or '.', which also turns away a
    // lone "-".
    if (!(std::isdigit(static_cast<unsigned char>(c0)) || c0 == '.'))
        return std::nullopt;
    double v = 0.0;
    auto res =
        std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
    // The whole text must be used, so "1,5" and "12mm" give nothing, while exponents such as "1e3"
    // are accepted.
    if (res.ec != std::errc() || res.ptr != text.data() + text.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<double> parseDecimal(const QString& text) {
    const QByteArray b = text.toLatin1();
    return parseDecimal(std::string_view(b.constData(), size_t(b.size())));
}

std::optional<long long> parseInteger(std::string_view text) {
    // Only blanks are trimmed here, not tabs. from_chars takes a leading minus itself, and "2.0"
    // or a value beyond long long gives nothing.
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    long long v = 0;
    auto res = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || res.ec != std::errc() || res.ptr != text.data() + text.size())
        return std::nullopt;
    return v;
}

std::optional<long long> parseInteger(const QString& text) {
    const QByteArray b = text.toLatin1();
    return parseInteger(std::string_view(b.constData(), size_t(b.size())));
}
