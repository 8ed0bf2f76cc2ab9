#pragma once

// The line palette: 40 line types (colour per background mode, thickness,
// dash, visibility, ignore-at-printing). Shapes refer to an entry by index.

#include "base/Colors.h"

#include <QString>
#include <Qt>
#include <memory>
#include <optional>
#include <vector>

class TDrawPallet {
public:
    float FThickness = 2.0f;
    TStrokeDash FDash = TStrokeDash::Solid;
    bool FIsSelected = false;
    bool FIgnoreInPrinting = false;
    bool FIsVisible = true;
    bool FIsBlackBackgroundMode = true;
    TAlphaColor FColor_BlackMode = 0xFFFFFFFFu;
    TAlphaColor FColor_WhiteMode = 0xFF000000u;

    // The colour of the current background mode.
    TAlphaColor color() const {
        return FIsBlackBackgroundMode ? FColor_BlackMode : FColor_WhiteMode;
    }
    // Writes the colour of the current background mode only.
    void setColor(TAlphaColor c) {
        (FIsBlackBackgroundMode ? FColor_BlackMode : FColor_WhiteMode) = c;
    }
    // All eight fields.
    void copyFrom(const TDrawPallet& p) { *this = p; }
    // What the palette editor changes: both colours, thickness, dash and
    // "Ignore at printing". Selection, visibility and the colour mode belong
    // to the window and stay.
    void copyCore(const TDrawPallet& p) {
        FColor_BlackMode = p.FColor_BlackMode;
        FColor_WhiteMode = p.FColor_WhiteMode;
        FThickness = p.FThickness;
        FDash = p.FDash;
        FIgnoreInPrinting = p.FIgnoreInPrinting;
    }
};

constexpr int kPalletCount = 40;
constexpr int kPalletStitchingHole = 36;
constexpr int kPalletBoundary = 37;
constexpr int kPalletScale = 38;
constexpr int kPalletOffsetPreview = 39;

using TPalletList = std::vector<TDrawPallet>;

// The 40 built-in entries, in the given background mode.
TPalletList createDefaultPallets(bool blackBackgroundMode = true);

// Index of the first entry with the same colour (current mode) and dash, else
// of the first with the same colour, else -1.
int resolvePalletIndex(const TPalletList& pallets, TAlphaColor color, TStrokeDash dash);

// The window's line palette: the 40 entries, which one is the pen for new
// shapes, and which one the palette's context menu acts on. The entries keep
// their storage for the palette's whole life, so a pointer to entries() (the
// loader's palette) stays valid.
class TLinePalette {
public:
    // Made as at start-up: the default entries, entry 0 selected, all
    // visible, dark mode.
    TLinePalette();

    const TPalletList& entries() const { return m_entries; }
    int count() const { return int(m_entries.size()); }
    const TDrawPallet& at(int index) const { return m_entries[size_t(index)]; }
    // For edits of one entry's style; the selection goes through selectEntry.
    TDrawPallet& entry(int index) { return m_entries[size_t(index)]; }
    static bool isValidIndex(int index) { return index >= 0 && index < kPalletCount; }

    // Writes the built-in table into the entries: thickness and both colours
    // always, the dash only of entries whose built-in dash is named (3-6,
    // 8, 9, 36-39), so a user's dash on the other entries stays. With create
    // the entries are first made anew (entry 0 selected, all visible, dark
    // mode). The current pen follows the selected entry.
    void reset(bool create);

    // Marks the entry selected and the others not; it becomes the pen for new
    // shapes and the target of the context menu. Out-of-range indices do
    // nothing.
    void selectEntry(int index);
    int selectedIndex() const { return m_selected; }
    const TDrawPallet& selected() const { return at(m_selected); }

    // The entry the context menu acts on: the one last right-clicked, or the
    // selected one.
    int contextIndex() const { return m_context; }
    void setContextIndex(int index);

    // The pen of new shapes, copied from the selected entry when it was
    // selected, after the palette editor and after a colour-mode switch.
    TAlphaColor currentColor() const { return m_currentColor; }
    float currentThickness() const { return m_currentThickness; }
    TStrokeDash currentDash() const { return m_currentDash; }
    void refreshCurrentPen();

    // Inverts the entry's visibility; returns the new visibility.
    bool toggleVisibility(int index);

    // Every entry answers the colour of this mode; the pen follows.
    void setBlackBackgroundMode(bool black);
    bool isBlackBackgroundMode() const { return m_entries.front().FIsBlackBackgroundMode; }

    // The values the settings file keeps (colours, thickness, dash, ignore at
    // printing), from and to the options' list of 40 entries. A list of
    // another length is ignored.
    void loadStored(const TPalletList& stored);
    void storeInto(TPalletList& stored) const;

    // The editor's result: every entry takes the core values of the entry at
    // the same index of edited (a list of another length changes nothing).
    void copyCoreFrom(const TPalletList& edited);

private:
    TPalletList m_entries;
    int m_selected = 0;
    int m_context = 0;
    TAlphaColor m_currentColor = 0;
    float m_currentThickness = 0.0f;
    TStrokeDash m_currentDash = TStrokeDash::Solid;
};

// The colour of a colour text: an optional leading "#" and then exactly six
// characters, read as three two-digit hexadecimal numbers (red, green, blue;
// a pair that is not hexadecimal reads as 0); always opaque. Any other length
// gives no colour.
std::optional<TAlphaColor> parseRgbColorText(const QString& text);
// "#RRGGBB" in upper-case hexadecimal; the alpha is not shown.
QString rgbColorText(TAlphaColor color);

// The pen style that draws a dash style (custom and unknown dashes as solid).
Qt::PenStyle penStyleOf(TStrokeDash dash);

class TPM_Path;
// The shape's palette entry is visible, or it has none (index out of range),
// or it carries a catalogue item (those are always shown).
bool isPalletVisibleFor(const TPM_Path& shape, const TPalletList* pallets);
