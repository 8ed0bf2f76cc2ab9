/*
 * Builds the default pallet list and finds a pallet by colour and dash. The list holds ten
 * hand-set rows, then 26 colours that share both modes at 1.5 thickness with a solid line, then
 * four final rows, 40 entries in all. Every entry records whether the black-background mode is on.
 */
#include "canvas/UPM_Pallet.h"

TPalletList createDefaultPallets(bool blackBackgroundMode) {
    struct Row {
        TAlphaColor black;
        TAlphaColor white;
        float thickness;
        TStrokeDash dash;
    };
    using D = TStrokeDash;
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
    for (TAlphaColor c : middle)
        add({c, c, 1.5f, D::Solid});
    for (const Row& r : last)
        add(r);
    return list;
}

int resolvePalletIndex(const TPalletList& pallets, TAlphaColor color, TStrokeDash dash) {
    // An exact match on colour and dash wins, so the two entries sharing a colour at positions 5
    // and 6 are told apart by their dash: DashDotDot gives 6.
    for (size_t i = 0; i < pallets.size(); ++i) {
        if (pallets[i].color() == color && pallets[i].FDash == dash)
            return int(i);
    }
    // Otherwise the first entry of that colour is taken whatever its dash, so Solid with that
    // shared colour falls back to 5; -1 means no entry has the colour.
    for (size_t i = 0; i < pallets.size(); ++i) {
        if (pallets[i].color() == color)
            return int(i);
    }
    return -1;
}
