/*
 * Builds the built-in line palette and keeps the user's edited copy in TLinePalette.
 * createDefaultPallets lays out 40 entries: 10 styled rows, 26 plain colours and 4 styled rows at
 * the end. TLinePalette holds the entries, the selected and context indices and a cached current
 * pen. reset, selectEntry, setBlackBackgroundMode and copyCoreFrom each end with
 * refreshCurrentPen, so the pen follows the selected entry. Free helpers convert colours to and
 * from #RRGGBB text, map dashes to Qt pen styles and decide whether a shape's palette entry is
 * shown.
 */
#include "model/LinePalette.h"

#include "model/ShapeRecord.h"

namespace {

struct Row {
    TAlphaColor black;
    TAlphaColor white;
    float thickness;
    TStrokeDash dash;
};

// Entries whose built-in dash is part of the table; the others are solid
// only until the user gives them a dash, which a reset keeps.
bool hasNamedDash(int index) {
    // In the first table these are the indices with a non-solid dash (3 to 6, 8 and 9). Every
    // index from kPalletStitchingHole onwards is included as well.
    return (index >= 3 && index <= 6) || index == 8 || index == 9 || index >= kPalletStitchingHole;
}

} // namespace

TPalletList createDefaultPallets(bool blackBackgroundMode) {
    using D = TStrokeDash;
    // Each row holds the colour for the black background, the colour for the white one, the
    // thickness and the dash.
    static const Row first[] = {
        {0xFF00FFFF, 0xFF00008B, 1.5f, D::Solid},      {0xFF00FF00, 0xFF006400, 1.5f, D::Solid},
        {0xFFFFFFFF, 0xFF000000, 1.2f, D::Solid},      {0xFFFFFF00, 0xFFBDB76B, 1.1f, D::Dash},
        {0xFFEE82EE, 0xFF9400D3, 1.5f, D::Dot},        {0xFF808080, 0xFFA9A9A9, 1.8f, D::DashDot},
        {0xFF808080, 0xFFA9A9A9, 1.8f, D::DashDotDot}, {0xFFFFA500, 0xFFFF8C00, 1.5f, D::Solid},
        {0xFFA52A2A, 0xFFE9967A, 1.8f, D::Dash},       {0xFFFFC0CB, 0xFF8B008B, 1.5f, D::Dash},
    };
    static const TAlphaColor middle[] = {
        0xFFFF0000, 0xFF000077, 0xFF0000BB, 0xFF0000FF, 0xFF007700, 0xFF0077BB, 0xFF00BB00,
        0xFF00BB77, 0xFF00BBBB, 0xFF770000, 0xFF770077, 0xFF7700BB, 0xFF777700, 0xFF777777,
        0xFF7777BB, 0xFF77BB00, 0xFF77BB77, 0xFF77BBBB, 0xFFBB0000, 0xFFBB0077, 0xFFBB00BB,
        0xFFBB7700, 0xFFBB7777, 0xFFBB77BB, 0xFFBBBB77, 0xFFBBBBBB,
    };
    static const Row last[] = {
        {0xFFFFFFFF, 0xFFD2691E, 1.0f, D::Dot},
        {0xFFEE82EE, 0xFFEE82EE, 1.5f, D::Dash},
        {0xFFFFFFFF, 0xFF000000, 2.0f, D::Solid},
        {0xFFFF00FF, 0xFFFF40FF, 1.5f, D::Solid},
    };
    TPalletList list;
    list.reserve(kPalletCount);
    auto add = [&](const Row& r) {
        TDrawPallet p;
        p.FColor_BlackMode = r.black;
        p.FColor_WhiteMode = r.white;
        p.FThickness = r.thickness;
        p.FDash = r.dash;
        p.FIsBlackBackgroundMode = blackBackgroundMode;
        list.push_back(p);
    };
    for (const Row& r : first)
        add(r);
    // The plain colours use one colour for both backgrounds, a thickness of 1.5 and a solid line.
    for (TAlphaColor c : middle)
        add({c, c, 1.5f, D::Solid});
    for (const Row& r : last)
        add(r);
    return list;
}

int resolvePalletIndex(const TPalletList& pallets, TAlphaColor color, TStrokeDash dash) {
    for (size_t i = 0; i < pallets.size(); ++i) {
        // An entry with the same colour and dash wins. Failing that, the first entry with the
        // colour alone is used, and -1 when no colour matches.
        if (pallets[i].color() == color && pallets[i].FDash == dash)
            return int(i);
    }
    for (size_t i = 0; i < pallets.size(); ++i) {
        if (pallets[i].color() == color)
            return int(i);
    }
    return -1;
}

// ---------------------------------------------------------------------------

TLinePalette::TLinePalette() {
    reset(true);
}

void TLinePalette::reset(bool create) {
    // Defaults are always taken in black mode. Only the colour, thickness and dash fields are
    // copied from them below, so reset(false) leaves the mode flag of existing entries unchanged.
    const TPalletList defaults = createDefaultPallets(true);
    // A full reset (create, or a list of the wrong size) clears every entry, selects entry 0 and
    // sets black mode. reset(false) on a list of the right size keeps the selection, the other
    // entry fields and the user's dashes on entries without a named dash.
    if (create || m_entries.size() != defaults.size()) {
        // Assigned element by element once the list exists, so that its
        // storage (which the loader may point at) never moves.
        if (m_entries.size() != defaults.size())
            m_entries.assign(defaults.size(), TDrawPallet());
        for (size_t i = 0; i < m_entries.size(); ++i) {
            m_entries[i] = TDrawPallet();
            m_entries[i].FIsBlackBackgroundMode = true;
        }
        m_selected = 0;
        m_context = 0;
        m_entries.front().FIsSelected = true;
    }
    for (size_t i = 0; i < m_entries.size(); ++i) {
        TDrawPallet& e = m_entries[i];
        const TDrawPallet& d = defaults[i];
        e.FThickness = d.FThickness;
        e.FColor_BlackMode = d.FColor_BlackMode;
        e.FColor_WhiteMode = d.FColor_WhiteMode;
        if (hasNamedDash(int(i)))
            e.FDash = d.FDash;
    }
    refreshCurrentPen();
}

void TLinePalette::selectEntry(int index) {
    if (!isValidIndex(index))
        return;
    for (size_t i = 0; i < m_entries.size(); ++i)
        m_entries[i].FIsSelected = int(i) == index;
    m_selected = index;
    m_context = index;
    refreshCurrentPen();
}

void TLinePalette::setContextIndex(int index) {
    // Moves only the context index; the selection and current pen stay as they are.
    if (isValidIndex(index))
        m_context = index;
}

void TLinePalette::refreshCurrentPen() {
    const TDrawPallet& e = selected();
    m_currentColor = e.color();
    m_currentThickness = e.FThickness;
    m_currentDash = e.FDash;
}

bool TLinePalette::toggleVisibility(int index) {
    if (!isValidIndex(index))
        return false;
    TDrawPallet& e = entry(index);
    e.FIsVisible = !e.FIsVisible;
    // Returns the new visibility. An invalid index also gives false, the same as a hidden entry.
    return e.FIsVisible;
}

void TLinePalette::setBlackBackgroundMode(bool black) {
    for (TDrawPallet& e : m_entries)
        e.FIsBlackBackgroundMode = black;
    // New shapes take the colour the selected entry shows now.
    refreshCurrentPen();
}

void TLinePalette::loadStored(const TPalletList& stored) {
    copyCoreFrom(stored);
}

void TLinePalette::storeInto(TPalletList& stored) const {
    // stored is resized to match when needed, and each entry gets the fields copyCore copies.
    if (stored.size() != m_entries.size())
        stored.assign(m_entries.size(), TDrawPallet());
    for (size_t i = 0; i < m_entries.size(); ++i)
        stored[i].copyCore(m_entries[i]);
}

void TLinePalette::copyCoreFrom(const TPalletList& edited) {
    // A list of a different length is ignored entirely, leaving the entries and pen as they were.
    if (edited.size() != m_entries.size())
        return;
    for (size_t i = 0; i < m_entries.size(); ++i)
        m_entries[i].copyCore(edited[i]);
    refreshCurrentPen();
}

// ---------------------------------------------------------------------------

std::optional<TAlphaColor> parseRgbColorText(const QString& text) {
    QString t = text;
    // Accepts six hex digits with an optional leading #, and the result is always opaque. For
    // "#1A2B3C" the pairs 1A, 2B and 3C land at shifts 16, 8 and 0, giving 0xFF1A2B3C.
    if (t.startsWith(QLatin1Char('#')))
        t.remove(0, 1);
    if (t.size() != 6)
        return std::nullopt;
    auto hexDigit = [](QChar ch) {
        const char16_t u = ch.unicode();
        if (u >= u'0' && u <= u'9')
            return int(u - u'0');
        if (u >= u'a' && u <= u'f')
            return int(u - u'a' + 10);
        if (u >= u'A' && u <= u'F')
            return int(u - u'A' + 10);
        return -1;
    };
    TAlphaColor c = 0xFF000000u;
    for (int i = 0; i < 3; ++i) {
        const int hi = hexDigit(t[i * 2]);
        const int lo = hexDigit(t[i * 2 + 1]);
        if (hi >= 0 && lo >= 0)
            c |= TAlphaColor(hi * 16 + lo) << (16 - 8 * i);
    }
    return c;
}

QString rgbColorText(TAlphaColor color) {
    // The alpha byte is dropped: 0xFF1A2B3C gives "#1A2B3C" in upper case, which parseRgbColorText
    // reads back.
    return QStringLiteral("#%1%2%3")
        .arg((color >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((color >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg(color & 0xFF, 2, 16, QLatin1Char('0'))
        .toUpper();
}

Qt::PenStyle penStyleOf(TStrokeDash dash) {
    switch (dash) {
    case TStrokeDash::Dash:
        return Qt::DashLine;
    case TStrokeDash::Dot:
        return Qt::DotLine;
    case TStrokeDash::DashDot:
        return Qt::DashDotLine;
    case TStrokeDash::DashDotDot:
        return Qt::DashDotDotLine;
    default:
        // Solid and any other value draw a solid line.
        return Qt::SolidLine;
    }
}

bool isPalletVisibleFor(const TPM_Path& shape, const TPalletList* pallets) {
    // A shape from a catalog, a missing palette list or an index outside the list counts as
    // visible. Only a valid palette index defers to its entry's FIsVisible.
    if (!pallets || !shape.FCatalogGUID.isNull())
        return true;
    if (shape.FPalletIndex < 0 || shape.FPalletIndex >= int(pallets->size()))
        return true;
    return (*pallets)[size_t(shape.FPalletIndex)].FIsVisible;
}
