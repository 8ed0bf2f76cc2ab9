#pragma once

// Number and colour texts of the exchange formats. Every number uses "." as
// the decimal separator whatever the user's locale: nothing here consults the
// C or Qt locale.

#include "base/Colors.h"

#include <QString>
#include <string>

// v with exactly `decimals` decimals, as printf's "%.Nf" would write it in the
// C locale ("12.500"). A negative zero is written without its sign, NaN as 0
// and infinities as the largest single-precision value of their sign, so a
// reader never meets a number it cannot take.
std::string formatFixed(double v, int decimals);
// Appends the same text to out.
void appendFixed(std::string& out, double v, int decimals);

// The "stroke" text of one exported SVG element: the colour's name where it
// has one ("Black", "Aqua"), otherwise "#" and six upper-case hexadecimal
// digits for red, green and blue. The alpha is returned separately: an
// opaque colour gives 255. (SVG 1.1 knows no eight-digit colour, and CSS reads
// eight digits as RRGGBBAA, so the alpha never goes into the colour text.)
struct TSvgStroke {
    QString color;
    int alpha = 255;
};
TSvgStroke svgStrokeOf(TAlphaColor c);

// "#" and six upper-case hexadecimal digits for red, green and blue; the
// alpha is dropped.
QString svgHexRgb(TAlphaColor c);
