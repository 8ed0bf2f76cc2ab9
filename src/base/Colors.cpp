/*
 * Converts colours and dash styles to and from text. Colour names come from a table built once
 * from Qt's colour keywords without "transparent", plus "Null" for zero. Names are looked up by
 * lower-case key, so any case matches. Because the names are sorted first, a value shared by
 * several keywords maps to the alphabetically first one. Dash styles map by index into a fixed
 * array of six names.
 */
#include "base/Colors.h"

#include <QColor>
#include <QHash>
#include <QStringList>
#include <algorithm>

namespace {

struct ColorTables {
    QHash<QString, TAlphaColor> byLowerName; // every keyword, lower case
    QHash<TAlphaColor, QString> byValue;     // value -> written name
};

// Only the first letter is raised: "darkblue" becomes "Darkblue".
QString capitalised(const QString& lower) {
    return lower.left(1).toUpper() + lower.mid(1);
}

const ColorTables& tables() {
    // A function-local static is built on first use, and C++11 makes that initialisation
    // thread-safe.
    static const ColorTables t = [] {
        ColorTables r;
        // Qt's list is the SVG 1.1 colour keywords (the CSS level 3 set).
        QStringList names = QColor::colorNames();
        names.removeAll(QStringLiteral("transparent"));
        std::sort(names.begin(), names.end());
        for (const QString& n : names) {
            const TAlphaColor v = QColor::fromString(n).rgba();
            r.byLowerName.insert(n.toLower(), v);
            // For shared values such as aqua and cyan, the first sorted name wins.
            if (!r.byValue.contains(v))
                r.byValue.insert(v, capitalised(n.toLower()));
        }
        r.byLowerName.insert(QStringLiteral("null"), kColorNull);
        r.byValue.insert(kColorNull, QStringLiteral("Null"));
        return r;
    }();
    return t;
}

const char* const kDashNames[] = {"Solid", "Dash", "Dot", "DashDot", "DashDotDot", "Custom"};

} // namespace

QString colorToText(TAlphaColor c) {
    const auto& t = tables();
    const auto it = t.byValue.constFind(c);
    if (it != t.byValue.constEnd())
        return it.value();
    // The fallback is eight zero-padded hex digits: 0x80FF0000 gives "#80FF0000".
    return QStringLiteral("#%1").arg(c, 8, 16, QLatin1Char('0')).toUpper();
}

std::optional<TAlphaColor> textToColor(const QString& text) {
    const QString s = text.trimmed();
    if (s.isEmpty())
        return std::nullopt;
    // Short hex is read as the plain number, so "#FF" gives 0x000000FF, whose alpha byte is 0.
    if (s.startsWith(QLatin1Char('#'))) {
        const QString hex = s.mid(1);
        if (hex.isEmpty() || hex.size() > 8)
            return std::nullopt;
        bool ok = false;
        const uint v = hex.toUInt(&ok, 16);
        if (!ok)
            return std::nullopt;
        return TAlphaColor(v);
    }
    const auto& t = tables();
    const auto it = t.byLowerName.constFind(s.toLower());
    if (it != t.byLowerName.constEnd())
        return it.value();
    bool ok = false;
    const qlonglong v = s.toLongLong(&ok, 10);
    // Both the signed and unsigned 32-bit ranges are accepted, so -1 wraps to 0xFFFFFFFF, which
    // equals kColorNotSet.
    if (ok && v >= -2147483648LL && v <= 0xFFFFFFFFLL)
        return TAlphaColor(std::uint32_t(v));
    return std::nullopt;
}

QString dashToText(TStrokeDash d) {
    const int i = int(d);
    // Unknown (-1) and any other out-of-range value give "Solid".
    if (i < 0 || i > 5)
        return QString::fromLatin1(kDashNames[0]);
    return QString::fromLatin1(kDashNames[i]);
}

TStrokeDash textToDash(const QString& text) {
    // The array index equals the enumerator value, so a match casts the index directly.
    for (int i = 0; i < 6; ++i) {
        if (text.compare(QLatin1String(kDashNames[i]), Qt::CaseInsensitive) == 0)
            return TStrokeDash(i);
    }
    return TStrokeDash::Unknown;
}
