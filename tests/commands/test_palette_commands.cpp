/*
 * Tests the line palette model and the palette commands. TLinePalette holds kPalletCount entries,
 * one of them selected, and that entry sets the pen. It also keeps a separate context index and a
 * colour mode that picks each entry's black- or white-mode colour. The PalletCommands tests use a
 * fixture session to restyle the selection, set the pen for new shapes, select shapes by entry,
 * and decide visibility and print exclusion for a shape. The colour-text tests cover reading and
 * writing six hex digits, with or without a hash.
 */
#include "SessionFixture.h"
#include "app/Options.h"
#include "commands/LayerCommands.h"
#include "commands/PaletteCommands.h"

#include <gtest/gtest.h>

using fixtures::fingerprint;
using fixtures::SessionFixture;

namespace {

// Counts the entries flagged as selected, used to check that exactly one entry is selected at a
// time.
int selectedCount(const TLinePalette& p) {
    int n = 0;
    for (const TDrawPallet& e : p.entries())
        n += e.FIsSelected ? 1 : 0;
    return n;
}

} // namespace

TEST(LinePalette, StartsWithEntryZeroSelectedAllVisibleInDarkMode) {
    TLinePalette p;
    ASSERT_EQ(p.count(), kPalletCount);
    EXPECT_EQ(selectedCount(p), 1);
    EXPECT_TRUE(p.at(0).FIsSelected);
    for (const TDrawPallet& e : p.entries()) {
        EXPECT_TRUE(e.FIsVisible);
        EXPECT_TRUE(e.FIsBlackBackgroundMode);
        EXPECT_FALSE(e.FIgnoreInPrinting);
    }
    // The pen reads from entry 0, the entry selected at start.
    EXPECT_EQ(p.currentColor(), 0xFF00FFFFu);
    EXPECT_FLOAT_EQ(p.currentThickness(), 1.5f);
    EXPECT_EQ(p.currentDash(), TStrokeDash::Solid);
    // The fixed-purpose entries.
    EXPECT_EQ(p.at(kPalletStitchingHole).FDash, TStrokeDash::Dot);
    EXPECT_EQ(p.at(kPalletBoundary).FColor_WhiteMode, 0xFFEE82EEu);
    EXPECT_FLOAT_EQ(p.at(kPalletScale).FThickness, 2.0f);
    EXPECT_EQ(p.at(kPalletOffsetPreview).FColor_BlackMode, 0xFFFF00FFu);
}

TEST(LinePalette, SelectingAnEntryMakesItTheOnlySelectedOneAndThePen) {
    TLinePalette p;
    for (int i : {3, 39, 0, 17}) {
        // After each call, exactly one entry is selected, and the pen reads that entry's colour,
        // thickness and dash.
        p.selectEntry(i);
        EXPECT_EQ(selectedCount(p), 1);
        EXPECT_TRUE(p.at(i).FIsSelected);
        EXPECT_EQ(p.selectedIndex(), i);
        EXPECT_EQ(p.currentColor(), p.at(i).color());
        EXPECT_EQ(p.currentThickness(), p.at(i).FThickness);
        EXPECT_EQ(p.currentDash(), p.at(i).FDash);
    }
    // Index 39 is accepted above but 40 and -1 are ignored, so 17 stays selected.
    p.selectEntry(40);
    p.selectEntry(-1);
    EXPECT_EQ(p.selectedIndex(), 17);
}

TEST(LinePalette, TheContextEntryDoesNotChangeThePen) {
    TLinePalette p;
    p.selectEntry(2);
    // The context index is kept apart from the selection, so it neither selects the entry nor
    // moves the pen.
    p.setContextIndex(9);
    EXPECT_EQ(p.contextIndex(), 9);
    EXPECT_EQ(p.selectedIndex(), 2);
    EXPECT_TRUE(p.at(2).FIsSelected);
    EXPECT_FALSE(p.at(9).FIsSelected);
}

TEST(LinePalette, ColourModeSwitchChangesWhatEntriesAndThePenAnswer) {
    TLinePalette p;
    p.selectEntry(1);
    // In white mode, color() of each entry returns its white-mode value, and the pen follows.
    p.setBlackBackgroundMode(false);
    for (const TDrawPallet& e : p.entries())
        EXPECT_EQ(e.color(), e.FColor_WhiteMode);
    EXPECT_EQ(p.currentColor(), 0xFF006400u);
    // Writing the colour writes the current mode's only.
    p.entry(1).setColor(0xFF123456u);
    EXPECT_EQ(p.at(1).FColor_WhiteMode, 0xFF123456u);
    EXPECT_EQ(p.at(1).FColor_BlackMode, 0xFF00FF00u);
    // Back in black mode, the pen reads entry 1's untouched black-mode colour.
    p.setBlackBackgroundMode(true);
    EXPECT_EQ(p.currentColor(), 0xFF00FF00u);
}

TEST(LinePalette, ResetRestoresColoursAndThicknessButOnlyTheNamedDashes) {
    TLinePalette p;
    for (int i = 0; i < kPalletCount; ++i) {
        TDrawPallet& e = p.entry(i);
        e.FColor_BlackMode = e.FColor_WhiteMode = 0xFF010203u;
        e.FThickness = 4.5f;
        e.FDash = TStrokeDash::DashDotDot;
        e.FIgnoreInPrinting = true;
    }
    // Selection and visibility are changed before the reset to show which of them each kind of
    // reset keeps.
    p.selectEntry(5);
    p.toggleVisibility(6);
    p.reset(false);
    const TPalletList defaults = createDefaultPallets();
    for (int i = 0; i < kPalletCount; ++i) {
        SCOPED_TRACE(i);
        const TDrawPallet& e = p.at(i);
        EXPECT_EQ(e.FColor_BlackMode, defaults[size_t(i)].FColor_BlackMode);
        EXPECT_EQ(e.FColor_WhiteMode, defaults[size_t(i)].FColor_WhiteMode);
        EXPECT_EQ(e.FThickness, defaults[size_t(i)].FThickness);
        // Dashes that reset(false) leaves as the user set them: entries 0-2, 7 and 10-35. Every
        // other index gets its default dash back.
        const bool keepsUserDash = i <= 2 || i == 7 || (i >= 10 && i <= 35);
        EXPECT_EQ(e.FDash, keepsUserDash ? TStrokeDash::DashDotDot : defaults[size_t(i)].FDash);
        // reset(false) leaves the print flag set.
        EXPECT_TRUE(e.FIgnoreInPrinting);
    }
    // A reset without create keeps the selection and the visibility.
    EXPECT_EQ(p.selectedIndex(), 5);
    EXPECT_FALSE(p.at(6).FIsVisible);
    EXPECT_EQ(p.currentColor(), defaults[5].FColor_BlackMode);

    // A reset with create also selects entry 0 again, shows every entry, and restores the dash of
    // entry 0.
    p.reset(true);
    EXPECT_EQ(p.selectedIndex(), 0);
    EXPECT_TRUE(p.at(6).FIsVisible);
    EXPECT_EQ(p.at(0).FDash, TStrokeDash::Solid);
}

TEST(LinePalette, StoredEntriesCarryStyleButNotSelectionOrVisibility) {
    TLinePalette p;
    p.selectEntry(4);
    p.toggleVisibility(4);
    TMainWindowIniSettings settings;
    TDrawPallet& s = settings.FPallets[4];
    s.FColor_BlackMode = 0xFFAABBCCu;
    s.FColor_WhiteMode = 0xFF112233u;
    s.FThickness = 3.5f;
    s.FDash = TStrokeDash::DashDot;
    s.FIgnoreInPrinting = true;
    // Loading copies colours, thickness, dash and the print flag, but entry 4 keeps its current
    // selection and hidden state.
    p.loadStored(settings.FPallets);
    EXPECT_EQ(p.at(4).FColor_BlackMode, 0xFFAABBCCu);
    EXPECT_EQ(p.at(4).FColor_WhiteMode, 0xFF112233u);
    EXPECT_FLOAT_EQ(p.at(4).FThickness, 3.5f);
    EXPECT_EQ(p.at(4).FDash, TStrokeDash::DashDot);
    EXPECT_TRUE(p.at(4).FIgnoreInPrinting);
    EXPECT_TRUE(p.at(4).FIsSelected);
    EXPECT_FALSE(p.at(4).FIsVisible);
    // Entry 4 is the selected one, so loading also updates the pen.
    EXPECT_EQ(p.currentColor(), 0xFFAABBCCu);

    TMainWindowIniSettings back;
    p.storeInto(back.FPallets);
    EXPECT_EQ(back.FPallets[4].FColor_BlackMode, 0xFFAABBCCu);
    EXPECT_TRUE(back.FPallets[4].FIgnoreInPrinting);

    // A list of another length is no palette and changes nothing.
    p.loadStored(TPalletList(3));
    EXPECT_EQ(p.at(4).FColor_BlackMode, 0xFFAABBCCu);
}

TEST(LinePalette, ColourTextsWithOrWithoutHashInEitherCaseGiveTheSameOpaqueColour) {
    struct Case {
        const char* text;
        std::optional<TAlphaColor> expected;
    };
    // A text of six characters, or seven when it starts with '#', is read as three two-digit
    // pairs, and alpha is forced opaque. For example, "1A+12B" splits into 1A, +1 and 2B; the
    // middle pair reads as 0, giving 0xFF1A002B.
    const std::vector<Case> cases = {
        {"#1a2B3c", 0xFF1A2B3Cu},
        {"1A2B3C", 0xFF1A2B3Cu},
        {"#1A2B3C", 0xFF1A2B3Cu},
        {"#000000", 0xFF000000u},
        {"ffffff", 0xFFFFFFFFu},
        // A pair that is no hexadecimal number reads as 0.
        {"#GG2B3C", 0xFF002B3Cu},
        {"1A+12B", 0xFF1A002Bu},
        {"1A 12B", 0xFF1A002Bu},
        // Any other length is ignored.
        {"#123", std::nullopt},
        {"", std::nullopt},
        {"#", std::nullopt},
        {"#1A2B3C4D", std::nullopt},
        {"##1A2B3C", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseRgbColorText(QString::fromLatin1(c.text)), c.expected);
    }
    // Writing gives seven upper-case characters that read back to the same RGB. Alpha is not kept,
    // so 0x80FEDCBA reads back with alpha FF.
    for (TAlphaColor c : {0xFF000000u, 0xFF1A2B3Cu, 0x80FEDCBAu}) {
        const QString t = rgbColorText(c);
        EXPECT_EQ(t.size(), 7);
        EXPECT_EQ(t, t.toUpper());
        EXPECT_EQ(parseRgbColorText(t), c | 0xFF000000u);
    }
}

TEST(PalletCommands, RestylingChangesTheSelectedShapesButNotHolesInOneUndoStep) {
    SessionFixture f;
    TLinePalette palette;
    // Only the thickness of entry 12 differs from its default, so the check below shows the
    // entry's value being copied.
    palette.entry(12).FThickness = 2.5f;
    TPM_Path* sel = f.addLine({0, 0}, {10, 0}, 0, true);
    TPM_Path* unsel = f.addLine({0, 2}, {10, 2}, 0);
    TPM_Path* hole = f.addHole({0, 5}, 0, true);
    TPM_Path* member = f.addLine({0, 4}, {10, 4}, 0, true);
    TPM_Path* copy = f.addLine({0, 6}, {10, 6}, 0);
    // member is selected and copy is not; sharing mandala id 77 makes copy restyled too.
    member->FMandalaID = copy->FMandalaID = 77;
    f.s().recordUndoSnapshot();
    const std::string before = fingerprint(f.s());
    const int steps = f.s().undoCount();

    // 3 counts sel, member and copy. The selected hole is skipped and keeps index 36 and its
    // dotted dash.
    EXPECT_EQ(restyleSelectionWithEntry(f.s(), palette, 12), 3);
    for (const TPM_Path* p : {sel, member, copy}) {
        EXPECT_EQ(p->FPalletIndex, 12);
        EXPECT_EQ(p->FColor, palette.at(12).color());
        EXPECT_FLOAT_EQ(p->FThickness, 2.5f);
        EXPECT_EQ(p->FDash, palette.at(12).FDash);
    }
    EXPECT_EQ(unsel->FPalletIndex, 0);
    EXPECT_EQ(hole->FPalletIndex, 36);
    EXPECT_EQ(hole->FDash, TStrokeDash::Dot);
    // Restyling clears the selection.
    EXPECT_TRUE(f.s().selectedShapes().empty());
    EXPECT_EQ(f.s().undoCount(), steps + 1);

    f.s().undo();
    EXPECT_EQ(fingerprint(f.s()), before);
}

TEST(PalletCommands, RestylingWithoutAChangeIsNoUndoStep) {
    SessionFixture f;
    TLinePalette palette;
    f.addLine({0, 0}, {10, 0}, 0); // nothing selected
    f.addHole({0, 5}, 0, true);    // only a hole selected
    const int steps = f.s().undoCount();
    // With only a hole selected, nothing is restyled, and entry 40, out of range, restyles nothing
    // either.
    EXPECT_EQ(restyleSelectionWithEntry(f.s(), palette, 3), 0);
    EXPECT_EQ(restyleSelectionWithEntry(f.s(), palette, 40), 0);
    EXPECT_EQ(f.s().undoCount(), steps);
    // When nothing was restyled, the hole stays selected.
    EXPECT_EQ(f.s().selectedShapes().size(), 1u);
}

TEST(PalletCommands, TheNewShapePenFollowsTheSelectedEntry) {
    SessionFixture f;
    TLinePalette palette;
    palette.selectEntry(8);
    // Copies the selected entry's index, colour, thickness and dash into the session's load
    // context, which new shapes are made from.
    applyCurrentPen(f.s(), palette);
    const TLoadContext& ctx = f.s().loadContext();
    EXPECT_EQ(ctx.currentPalletIndex, 8);
    EXPECT_EQ(ctx.currentColor, palette.at(8).color());
    EXPECT_EQ(ctx.currentThickness, palette.at(8).FThickness);
    EXPECT_EQ(ctx.currentDash, palette.at(8).FDash);
}

TEST(PalletCommands, SelectingByLineTypeReachesEveryLayer) {
    SessionFixture f;
    f.addLayers(1);
    TPM_Path* a = f.addLine({0, 0}, {1, 0}, 0);
    TPM_Path* b = f.addLine({0, 1}, {1, 1}, 1, true);
    TPM_Path* c = f.addLine({0, 2}, {1, 2}, 1, true);
    a->FPalletIndex = b->FPalletIndex = 5;
    setLayerVisible(f.s(), 1, false);
    const int steps = f.s().undoCount();

    // The count is of newly selected shapes: a only, since b was already selected. Layer 1 being
    // hidden does not stop the selection.
    EXPECT_EQ(selectShapesOfEntry(f.doc(), 5), 1);
    EXPECT_TRUE(a->FSelected && b->FSelected && c->FSelected);
    // c is the only selected shape not of entry 5.
    EXPECT_EQ(unselectShapesNotOfEntry(f.doc(), 5), 1);
    EXPECT_FALSE(c->FSelected);
    // Unselects both a and b, one on each layer.
    EXPECT_EQ(unselectShapesOfEntry(f.doc(), 5), 2);
    EXPECT_FALSE(a->FSelected || b->FSelected);
    EXPECT_EQ(f.s().undoCount(), steps); // selections are no undo steps
}

TEST(PalletCommands, HiddenEntriesAndEntriesIgnoredAtPrinting) {
    TLinePalette palette;
    TPM_Path shape(4, palette.at(4).color(), palette.at(4).FThickness, palette.at(4).FDash, 1);
    EXPECT_TRUE(isShapeVisibleInPalette(palette, shape));
    // toggleVisibility returns the entry's new visibility.
    EXPECT_FALSE(palette.toggleVisibility(4));
    EXPECT_FALSE(isShapeVisibleInPalette(palette, shape));
    EXPECT_TRUE(palette.toggleVisibility(4));
    // An index that matches no entry counts as visible.
    shape.FPalletIndex = 99;
    EXPECT_TRUE(isShapeVisibleInPalette(palette, shape));

    EXPECT_FALSE(isShapeIgnoredAtPrinting(palette, shape));
    palette.entry(4).FIgnoreInPrinting = true;
    // Matched by style, whatever the stored index.
    EXPECT_TRUE(isShapeIgnoredAtPrinting(palette, shape));
    // Thickness must match exactly, so a difference of 0.1 is enough to stop the match.
    shape.FThickness += 0.1f;
    EXPECT_FALSE(isShapeIgnoredAtPrinting(palette, shape));
    shape.FThickness = palette.at(4).FThickness;
    palette.setBlackBackgroundMode(false); // the entry answers its light colour now
    EXPECT_FALSE(isShapeIgnoredAtPrinting(palette, shape));
}
