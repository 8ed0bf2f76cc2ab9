/*
 * Writes numbers and SVG colour texts for the exchange formats. appendFixed does the number work
 * with std::to_chars in fixed notation, which takes no locale; formatFixed only wraps it in a new
 * string. svgStrokeOf picks between a colour name and svgHexRgb and returns the alpha on its own.
 */
#include "exchange/ExportText.h"

#include <charconv>
#include <cmath>
#include <limits>

void appendFixed(std::string& out, double v, int decimals) {
    if (std::isnan(v))
        v = 0.0;
    else if (std::isinf(v))
        v = v > 0 ? double(std::numeric_limits<float>::max())
                  : -double(std::numeric_limits<float>::max());
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    const char* begin = buf;
    // Example: -0.0004 with 3 decimals gives "-0.000", written as "0.000"; "-0.001" keeps its
    // sign.
    if (buf[0] == '-') {
        // "-0.000" is zero: write it without the sign.
        bool allZero = true;
        for (const char* p = buf + 1; p < r.ptr; ++p) {
            if (*p != '0' && *p != '.') {
                allZero = false;
                break;
            }
        }
        if (allZero)
            ++begin;
    }
    out.append(begin, size_t(r.ptr - begin));
}

std::string formatFixed(double v, int decimals) {
    std::string s;
    appendFixed(s, v, decimals);
    return s;
}

QString svgHexRgb(TAlphaColor c) {
    return QStringLiteral("#%1").arg(c & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
}

TSvgStroke svgStrokeOf(TAlphaColor c) {
    TSvgStroke s;
    s.alpha = int(c >> 24);
    // An opaque colour uses colorToText when that gives a name; a "#" text from it is replaced by
    // the six-digit form. A colour that is not opaque always gets the hex form.
    if (s.alpha == 0xFF) {
        const QString text = colorToText(c);
        s.color = text.startsWith(QLatin1Char('#')) ? svgHexRgb(c) : text;
    } else {
        s.color = svgHexRgb(c);
    }
    return s;
}
