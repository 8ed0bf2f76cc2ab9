#pragma once

// Colours are 32-bit ARGB values (alpha in the top byte); stroke dash styles
// are one of six names. Both have a text form used by every file format.

#include <QString>
#include <cstdint>
#include <optional>

using TAlphaColor = std::uint32_t;

constexpr TAlphaColor kColorNull = 0x00000000u;
constexpr TAlphaColor kColorNotSet = 0xFFFFFFFFu;

enum class TStrokeDash : std::int8_t {
    Unknown = -1,
    Solid = 0,
    Dash = 1,
    Dot = 2,
    DashDot = 3,
    DashDotDot = 4,
    Custom = 5,
};

// The colour keyword when the value is one of the named colours (the
// alphabetically first where several share it, e.g. "Aqua"), "Null" for 0,
// otherwise "#AARRGGBB" in upper-case hexadecimal.
QString colorToText(TAlphaColor c);
// Accepts a colour keyword (any case), "#" with hexadecimal digits, or a
// decimal integer; anything else gives no value.
std::optional<TAlphaColor> textToColor(const QString& text);

QString dashToText(TStrokeDash d);
// Matches the name without regard to case; an unknown name gives Unknown.
TStrokeDash textToDash(const QString& text);
