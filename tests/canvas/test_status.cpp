// The status bar texts, the warning banners and the enabled state of the
// selection-dependent commands.

#include "ToolFixture.h"

#include "base/MultiLang.h"
#include "canvas/StatusInfo.h"
#include "geometry/PathMeasure.h"

#include <gtest/gtest.h>

using namespace fixtures;

namespace {

// Builds the translation table once on first use and shares it across every test here. A
// function-local static is constructed a single time and outlives each test.
const TMultiLang& table() {
    static const TMultiLang t;
    return t;
}

// Formats a length in millimetres with the C locale, so the expected strings come from the same
// formatter the code under test uses. withUnit and shortForm are passed straight through to
// formatLength.
QString mm(double v, bool withUnit, bool shortForm) {
    return formatLength(lengthFormatFor(umMM), withUnit, shortForm, v, QLocale::c());
}

} // namespace

// --- Banners

TEST(Banners, EachConditionItsTextAndColour) {
    // Each case sets one banner flag alone and pins the banner kind, its English text and its
    // 32-bit colour value.
    struct Case {
        TBannerState state;
        TBannerKind kind;
        const char* text;
        TAlphaColor colour;
    } cases[] = {
        {{.nextHoleMode = true},
         TBannerKind::NextHole,
         "Please click the next stitching hole. (Press ESC key to exit)",
         0xFFFF0000u},
        {{.selectedPalletHidden = true},
         TBannerKind::PalletHidden,
         "Warning: The selected line palette is set as invisible.",
         0xFFFF0000u},
        {{.dblClickWarning = true},
         TBannerKind::DblClickLineType,
         "Please use CTRL + Click instead of double-click to show/hide the shapes with a specific "
         "line type",
         0xFFFF0000u},
        {{.activeLayerHidden = true},
         TBannerKind::LayerHidden,
         "Warning: The selected layer is set as invisible. Nothing will be shown even if you draw "
         "something.",
         0xFFFF0000u},
        {{.ignoreLayer = true},
         TBannerKind::LayerIgnored,
         "Warning: Layer ignore mode(Press Ctrl + Alt + i to cancel)",
         0xFFFF0000u},
        {{.layerMoveMode = true},
         TBannerKind::LayerMoveMode,
         "Select the shapes you want to move to other layer, then click the destination layer in "
         "the layer list (Press ESC to cancel)",
         0xFFFFA500u},
        {{.activeLayerIndependent = true},
         TBannerKind::IndependentLayer,
         "** Independent Layer **",
         0xFF008000u},
    };
    // A single flag must yield exactly one banner. ASSERT_EQ ends the whole test at the first case
    // that gives none or several, and the case's text is printed with the failure.
    for (const Case& c : cases) {
        const auto b = warningBanners(c.state, table(), QStringLiteral("en"));
        ASSERT_EQ(b.size(), 1u) << c.text;
        EXPECT_EQ(b[0].kind, c.kind);
        EXPECT_EQ(b[0].text, QString::fromUtf8(c.text));
        EXPECT_EQ(b[0].color, c.colour) << c.text;
    }
    // A default state, with every flag false, yields an empty banner list.
    EXPECT_TRUE(warningBanners({}, table(), QStringLiteral("en")).empty());
}

// With two flags set, both banners appear, and the palette banner comes before the layer banner.
TEST(Banners, HiddenPaletteAndLayerStackInOrder) {
    TBannerState s;
    s.selectedPalletHidden = true;
    s.activeLayerHidden = true;
    const auto b = warningBanners(s, table(), QStringLiteral("en"));
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0].kind, TBannerKind::PalletHidden);
    EXPECT_EQ(b[1].kind, TBannerKind::LayerHidden);
    // With the Select tool a hidden palette entry is no warning.
    s.selectToolActive = true;
    // The same state is evaluated again with selectToolActive set. Only the palette banner drops
    // out; the layer warning stays.
    const auto c = warningBanners(s, table(), QStringLiteral("en"));
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].kind, TBannerKind::LayerHidden);
}

TEST(Banners, LayoutStacksFromTheTop) {
    TBannerState s;
    s.nextHoleMode = true;
    s.activeLayerHidden = true;
    s.layerMoveMode = true;
    const auto b = warningBanners(s, table(), QStringLiteral("en"));
    // layoutBanners takes one measured text size per banner, in the same order as the banners.
    const auto boxes = layoutBanners(b, {QSizeF(100, 20), QSizeF(50, 18), QSizeF(70, 18)});
    ASSERT_EQ(boxes.size(), 3u);
    // The fill is the text size padded by 2 on each side, so a 100 x 20 text gives a fill from 0
    // to 104 by 0 to 24, and the text rectangle sits 2 in from each fill edge.
    EXPECT_EQ(boxes[0].fill, TRectF(0, 0, 104, 24));
    EXPECT_EQ(boxes[0].text, TRectF(2, 2, 102, 22));
    EXPECT_EQ(boxes[1].fill.top, 25.0f); // 20 + 5 after the next-hole banner
    EXPECT_EQ(boxes[2].fill.top, 49.0f); // 25 + 18 + 6 after the others
    // The third fill's right edge is 70 + 4 = 74, so each box is as wide as its own text, not the
    // widest banner.
    EXPECT_EQ(boxes[2].fill.right, 74.0f);
}

// --- The position label

TEST(StatusPosition, StickySuffixAndPendingWheelSteps) {
    // The arguments to statusPositionText are scale, position, sticky flag, pending rotate steps,
    // pending scale steps, length settings and locale.
    const TLengthFormatSettings mmSettings = lengthFormatFor(umMM);
    const QLocale c = QLocale::c();
    const QString pos = QStringLiteral("Pos: (") + mm(12.5, true, true) + QStringLiteral(", ") +
                        mm(-3, true, true) + QStringLiteral(")");
    // With zero rotate steps and zero scale steps, nothing follows the closing parenthesis.
    EXPECT_EQ(statusPositionText(10, {12.5f, -3}, false, 0, 0, mmSettings, c),
              QStringLiteral("Scale 10, ") + pos);
    EXPECT_EQ(statusPositionText(10, {12.5f, -3}, true, 0, 0, mmSettings, c),
              QStringLiteral("Scale 10, ") + pos + QStringLiteral("<Sticky>"));
    EXPECT_EQ(statusPositionText(10, {12.5f, -3}, false, 2, 0, mmSettings, c),
              QStringLiteral("Scale 10, ") + pos + QStringLiteral(";  Rotate: 2"));
    // The sticky marker comes right after the position and before the wheel parts. A negative step
    // count such as -1 is still shown, because only zero is left out.
    EXPECT_EQ(statusPositionText(10, {12.5f, -3}, true, -1, 3, mmSettings, c),
              QStringLiteral("Scale 10, ") + pos +
                  QStringLiteral("<Sticky>;  Rotate: -1; Scale: 3"));
    // The scale is cut (not rounded) to two decimals.
    EXPECT_TRUE(statusPositionText(12.349f, {0, 0}, false, 0, 0, mmSettings, c)
                    .startsWith(QStringLiteral("Scale 12.34, ")));
    // 0.5 prints as "0.5", not "0.50", so trailing zeros after the cut are dropped.
    EXPECT_TRUE(statusPositionText(0.5f, {0, 0}, false, 0, 0, mmSettings, c)
                    .startsWith(QStringLiteral("Scale 0.5, ")));
    // Scales that a float holds just below their decimal value.
    for (const auto& [scale, text] :
         {std::pair{4.6f, "Scale 4.6, "}, std::pair{0.29f, "Scale 0.29, "},
          std::pair{2.345f, "Scale 2.34, "}})
        EXPECT_TRUE(statusPositionText(scale, {0, 0}, false, 0, 0, mmSettings, c)
                        .startsWith(QString::fromLatin1(text)))
            << text;
    // The locale's decimal separator.
    EXPECT_TRUE(statusPositionText(12.5f, {0, 0}, false, 0, 0, mmSettings, QLocale(QLocale::German))
                    .startsWith(QStringLiteral("Scale 12,5, ")));
}

// --- Shape information

TEST(ShapeInfo, LineArcAndEllipse) {
    const TLengthFormatSettings s = lengthFormatFor(umMM);
    const QLocale c = QLocale::c();
    const QString en = QStringLiteral("en");

    // The last argument of shapes::line becomes the shape's id, which shows as "ID=5; ".
    auto line = shapes::line({0, 0}, {10, 0}, 5);
    // Palette index 2 is shown as Palette=3, so the label counts palettes from one.
    line->FPalletIndex = 2;
    line->FColor = 0xFF00FFFFu;
    // The second argument is the selection count. A count of 1 adds no prefix, while 3 prefixes
    // the id text with "(Sel=3) ".
    TShapeInfoTexts t = shapeInfoTexts(*line, 1, s, table(), en, c);
    EXPECT_EQ(t.id, "ID=5; ");
    EXPECT_EQ(t.length, QStringLiteral("Length=") + mm(10, true, false) + QStringLiteral("; "));
    EXPECT_EQ(t.range, QStringLiteral("Range=(") + mm(0, false, true) + ", " + mm(0, false, true) +
                           ")-(" + mm(10, false, true) + ", " + mm(0, false, true) +
                           ");  Palette=3; Color=Aqua; ");
    EXPECT_EQ(shapeInfoTexts(*line, 3, s, table(), en, c).id, "(Sel=3) ID=5; ");

    // The arc sweeps from 0 to -90 and is reported as "90.0deg", the size of the sweep, next to
    // its radius and its measured length.
    auto arc = shapes::arc({0, 0}, 10, 0, -90, 6);
    t = shapeInfoTexts(*arc, 1, s, table(), en, c);
    EXPECT_EQ(t.length, QStringLiteral("R=") + mm(10, true, false) + ", 90.0deg, Circumference=" +
                            mm(calcTotalLength(*arc), true, false) + " ");

    auto circle = shapes::circle({5, 5}, 20, 7);
    // A circle reports its diameter in place of a length. Its range text starts directly with "
    // Palette=" and carries no corner coordinates.
    t = shapeInfoTexts(*circle, 1, s, table(), en, c);
    EXPECT_EQ(t.length, QStringLiteral("Diameter=") + mm(20, true, false) +
                            "; Circumference=" + mm(calcTotalLength(*circle), true, false) + " ");
    EXPECT_TRUE(t.range.startsWith(QStringLiteral(" Palette=")));
    auto ellipse = shapes::ellipse({5, 5}, 20, 8, 8);
    // An ellipse reports both of its diameters, dx = 20 and dy = 8, under one "Diameter=" label.
    t = shapeInfoTexts(*ellipse, 1, s, table(), en, c);
    EXPECT_TRUE(t.length.startsWith(QStringLiteral("Diameter=dx=") + mm(20, true, false) +
                                    ";dy=" + mm(8, true, false) + "; "));
}

TEST(ShapeInfo, ClickingTheSameEllipseTwiceShowsTheSameRange) {
    ToolFixture f;
    TPM_Path* e = f.add(shapes::ellipse({50, 50}, 20, 10));
    const auto s = lengthFormatFor(umMM);
    // Both clicks hit the same point on the ellipse's right end. Each must report this shape, and
    // the range text computed after the second click must equal the first.
    const auto r1 = f.click({60, 50});
    ASSERT_EQ(r1.shapeInfo, e);
    const QString first = shapeInfoTexts(*e, 1, s, table(), "en", QLocale::c()).range;
    const auto r2 = f.click({60, 50});
    ASSERT_EQ(r2.shapeInfo, e);
    EXPECT_EQ(shapeInfoTexts(*e, 1, s, table(), "en", QLocale::c()).range, first);
}

TEST(StatusTexts, ReleaseAwayFromThePress) {
    // releaseAwayText appends the distance, formatted with the given locale, to a fixed sentence.
    EXPECT_EQ(releaseAwayText(3.5, QLocale::c()),
              QStringLiteral("Mouse up pos is not same as the first pos. 3.5"));
    ToolFixture f;
    f.t().chooseTool(TToolKind::Line);
    f.down({0, 0});
    // The offset is 0.5 in document units, yet 5.0 pixels is expected, so this fixture's view maps
    // one unit to ten pixels.
    const auto r = f.up({0.3f, 0.4f}); // 5 pixels away, no drag started
    ASSERT_TRUE(r.releaseAwayPx);
    EXPECT_NEAR(*r.releaseAwayPx, 5.0, 1e-4);
    // The press and release alone draw no line.
    EXPECT_EQ(f.doc().count(), 0);
}

// --- Command states

TEST(CommandStates, TotalLengthAndLabels) {
    // computeCommandStates fills only the labels it decides to change. An empty optional means the
    // label keeps its current text.
    ToolFixture f;
    TPM_Path* line = f.line({0, 0}, {10, 0});
    TPM_Path* arc = f.add(shapes::arc({0, 0}, 10, 0, 90));
    auto dot1 = std::make_unique<TPM_Path>();
    dot1->drawDotPath({30, 30}, 0.45f);
    TPM_Path* d1 = f.add(std::move(dot1));
    auto dot2 = std::make_unique<TPM_Path>();
    dot2->drawDotPath({40, 30}, 0.45f);
    dot2->FPalletIndex = 9;
    dot2->FColor = 0xFFFF0000u;
    TPM_Path* d2 = f.add(std::move(dot2));
    const auto s = lengthFormatFor(umMM);

    line->FSelected = arc->FSelected = true;
    // With two shapes selected, the total-length label shows the sum of their measured lengths.
    TCommandStates st = computeCommandStates(f.s(), {}, s, QLocale::c());
    ASSERT_TRUE(st.totalLength);
    EXPECT_EQ(*st.totalLength, QStringLiteral("Total Length=") +
                                   mm(calcTotalLength(*line) + calcTotalLength(*arc), true, false) +
                                   "  ");
    EXPECT_FALSE(st.range); // the shape labels keep their texts

    arc->FSelected = false;
    st = computeCommandStates(f.s(), {}, s, QLocale::c());
    ASSERT_TRUE(st.totalLength);
    // With only one shape selected, the total label is set to an empty string rather than left
    // unchanged.
    EXPECT_TRUE(st.totalLength->isEmpty());

    // Only dots: the labels are emptied, then lblRange names the last one.
    line->FSelected = false;
    d1->FSelected = d2->FSelected = true;
    // With only dots selected, the id and length labels are cleared. The range label names the
    // last dot, and its palette index 9 shows as Palette=10.
    st = computeCommandStates(f.s(), {}, s, QLocale::c());
    ASSERT_TRUE(st.range && st.id && st.length);
    EXPECT_TRUE(st.id->isEmpty());
    EXPECT_EQ(*st.range, QStringLiteral("ID=%1; Palette=10; Color=Red; ").arg(d2->FID));
}

TEST(CommandStates, EnabledTable) {
    ToolFixture f;
    TPM_Path* a = f.line({0, 0}, {10, 0});
    TPM_Path* b = f.line({0, 5}, {10, 5});
    TPM_Path* arc = f.add(shapes::arc({0, 0}, 10, 0, 90));
    TPM_Path* bez = f.add(shapes::bezier({0, 0}, {1, 1}, {2, 1}, {3, 0}));
    const auto s = lengthFormatFor(umMM);
    // The lambda recomputes the states from the session's current selection, with an empty command
    // context unless one is passed in.
    auto states = [&](TCommandContext ctx = {}) { return computeCommandStates(f.s(), ctx, s); };

    // With nothing selected, every selection-dependent command is off, paste stays on, and undo is
    // on because shapes were added.
    TCommandStates st = states();
    for (const char* name :
         {"actCopyToClipboard", "actDeleteSelectedShapes", "actAlignLeft", "actCreateGroup",
          "actUngroup", "actConvertArcToBezier", "btnLineSymmetry", "actExtendOrTrimLines"})
        EXPECT_FALSE(st.isEnabled(name)) << name;
    EXPECT_TRUE(st.isEnabled("actPasteFromClipboard"));
    EXPECT_TRUE(st.isEnabled("actUndo")); // four shapes added: four steps
    EXPECT_FALSE(st.isEnabled("actRedo"));
    EXPECT_EQ(st.enabled.count("actSimulateWithLeatherPicture"), 0u); // kept as it was

    // A single ungrouped line enables copy and line symmetry, but not alignment, which needs more
    // than one shape.
    a->FSelected = true;
    st = states();
    EXPECT_TRUE(st.isEnabled("actCopyToClipboard"));
    EXPECT_FALSE(st.isEnabled("actAlignLeft"));
    EXPECT_FALSE(st.isEnabled("actCreateGroup")); // one ungrouped shape
    EXPECT_TRUE(st.isEnabled("btnLineSymmetry"));

    b->FSelected = true;
    st = states();
    EXPECT_TRUE(st.isEnabled("actAlignLeft"));
    EXPECT_TRUE(st.isEnabled("actCreateGroup"));
    EXPECT_TRUE(st.isEnabled("actExtendOrTrimLines")); // exactly two lines
    EXPECT_TRUE(st.isEnabled("actEditLineAngle"));
    EXPECT_FALSE(st.isEnabled("actShowHideBeizerOffsetSupportLInes"));

    // Adding an arc and a bezier to the two lines disables extend/trim, which needs exactly two
    // lines. It enables the arc conversion and the bezier support-line toggle.
    arc->FSelected = bez->FSelected = true;
    st = states();
    EXPECT_FALSE(st.isEnabled("actExtendOrTrimLines"));
    EXPECT_TRUE(st.isEnabled("actConvertArcToBezier"));
    EXPECT_TRUE(st.isEnabled("actShowHideBeizerOffsetSupportLInes"));

    // One group and nothing else: ungroup yes, group no; a group and a loose
    // shape: both.
    a->FSelected = b->FSelected = true;
    arc->FSelected = bez->FSelected = false;
    // Giving both selected lines group id 50 makes the selection one whole group.
    a->FGroupID = b->FGroupID = 50;
    st = states();
    EXPECT_TRUE(st.isEnabled("actUngroup"));
    EXPECT_FALSE(st.isEnabled("actCreateGroup"));
    arc->FSelected = true;
    // One more loose shape in the selection turns grouping back on.
    EXPECT_TRUE(states().isEnabled("actCreateGroup"));

    // Mandala members count once per set.
    a->FGroupID = b->FGroupID = 0;
    arc->FSelected = false;
    // Two lines sharing mandala id 3 count as a single member. The selection then acts like one
    // shape, and mirroring becomes available.
    a->FMandalaID = b->FMandalaID = 3;
    st = states();
    EXPECT_TRUE(st.isEnabled("actMirrorMandalaItem"));
    EXPECT_FALSE(st.isEnabled("actAlignLeft")); // one representative

    TCommandContext ctx;
    // These two context flags come from outside the selection. The last layer row blocks moving
    // shapes to the layer below, and a first selected shape on a closed loop enables the leather
    // simulation.
    ctx.selectedLayerRowIsLast = true;
    ctx.firstSelectedOnClosedLoop = true;
    st = states(ctx);
    EXPECT_FALSE(st.isEnabled("actLayer_MoveSelectedShapesToTheLayerBelow"));
    EXPECT_TRUE(st.isEnabled("actSimulateWithLeatherPicture"));

    // One undo makes redo available. The deselect shows that the redo state does not depend on
    // what is selected.
    f.s().undo();
    f.t().deselectAllShapes();
    EXPECT_TRUE(states().isEnabled("actRedo"));
}
