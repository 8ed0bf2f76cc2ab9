#pragma once

// The line palette: 40 line types (colour per background mode, thickness,
// dash, visibility, ignore-at-printing). Shapes refer to an entry by index.

#include "model/UColors.h"

#include <memory>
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
    void copyFrom(const TDrawPallet& p) { *this = p; }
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
