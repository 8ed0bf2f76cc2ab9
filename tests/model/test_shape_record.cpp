/*
 * Tests TPM_Path construction defaults, what createCopy keeps, and that holes share ownership of
 * their iron. It also checks that colours and dash styles convert to text and back.
 */
#include "base/Colors.h"
#include "model/ShapeList.h"
#include "model/ShapeRecord.h"
#include <QColor>

#include <gtest/gtest.h>

TEST(ShapeRecord, NewShapeHasItsDefaults) {
    // Arguments are palette index, colour, thickness, dash and id. Everything else takes the
    // defaults listed below.
    TPM_Path p(3, 0xFF112233u, 1.5f, TStrokeDash::Dash, 42);
    EXPECT_EQ(p.FShapeType, "OTHER");
    EXPECT_EQ(p.FPalletIndex, 3);
    EXPECT_EQ(p.FColor, 0xFF112233u);
    EXPECT_FLOAT_EQ(p.FThickness, 1.5f);
    EXPECT_EQ(p.FDash, TStrokeDash::Dash);
    EXPECT_EQ(p.FID, 42);
    EXPECT_FLOAT_EQ(p.FOpacity, 0.5f);
    EXPECT_EQ(p.FFontFamily, "Meiryo UI");
    EXPECT_FLOAT_EQ(p.FFontSize, 10.0f);
    EXPECT_FLOAT_EQ(p.FTextStretch, 1.0f);
    EXPECT_FLOAT_EQ(p.FTextRadius, 0.0f);
    EXPECT_FLOAT_EQ(p.FArrowLen, 1.0f);
    EXPECT_EQ(p.FThreadColor, 0xFFFFFFFFu);
    EXPECT_EQ(p.FPrevStitchID, -1);
    EXPECT_EQ(p.FNextStitchID, -1);
    EXPECT_TRUE(p.FCatalogGUID.isNull());
    // Each construction generates a new GUID, so two shapes never start out equal.
    EXPECT_FALSE(p.FGUID.isNull());
    EXPECT_EQ(p.FPrickingIron, nullptr);
    EXPECT_TRUE(p.FData.isEmpty());
    EXPECT_EQ(p.FLayerID, 0);
    EXPECT_EQ(p.FGroupID, 0);
}

TEST(ShapeRecord, CopyKeepsIdentityAndSharesIron) {
    TPM_Path a(1, 0xFF00FF00u, 1.0f, TStrokeDash::Solid, 7);
    TPM_Path b(1, 0xFF00FF00u, 1.0f, TStrokeDash::Solid, 8);
    EXPECT_NE(a.FGUID, b.FGUID);

    a.drawLinePath({1, 2}, {30, 40});
    a.FSelected = true;
    a.FIsManuallyClicked = true;
    a.FArrowLen = 5.0f;
    a.FExportStrokeDashToSVG = true;
    a.FPrickingIron = std::make_shared<TPrickingIron>();
    a.FMandalaID = 4;
    a.FText = QStringLiteral("x/y");
    // Computes the cached boundary, so the copy can be shown not to inherit the cached flag.
    a.getBoundary(false);
    auto c = a.createCopy();
    EXPECT_EQ(c->FID, 7);
    EXPECT_EQ(c->FGUID, a.FGUID);
    // The copy points to the same iron object rather than its own copy.
    EXPECT_EQ(c->FPrickingIron.get(), a.FPrickingIron.get());
    EXPECT_EQ(c->FData, a.FData);
    EXPECT_EQ(c->pathText(), a.pathText());
    EXPECT_TRUE(c->FSelected);
    EXPECT_EQ(c->FMandalaID, 4);
    EXPECT_EQ(c->FText, a.FText);
    // Working state is not copied.
    EXPECT_FALSE(c->FIsManuallyClicked);
    EXPECT_FLOAT_EQ(c->FArrowLen, 1.0f);
    EXPECT_FALSE(c->FExportStrokeDashToSVG);
    EXPECT_FALSE(c->FIsBoundaryCalculated);
}

// Holes hold their iron by shared ownership. After the local pointer is reset and one hole is
// removed, the other still keeps it alive.
TEST(ShapeRecord, DestroyingAHoleLeavesItsIronUsable) {
    auto iron = std::make_shared<TPrickingIron>();
    iron->FPitch = 3.38f;
    TShapeList doc;
    for (int i = 0; i < 2; ++i) {
        auto h = std::make_unique<TPM_Path>();
        h->FShapeType = ShapeType::Hole;
        h->FPrickingIron = iron;
        doc.add(std::move(h), 0);
    }
    iron.reset();
    doc.removeAt(0);
    ASSERT_NE(doc[0]->FPrickingIron, nullptr);
    EXPECT_FLOAT_EQ(doc[0]->FPrickingIron->FPitch, 3.38f);
}

// Each case is checked both ways. Colours with a keyword use it, shared values take the
// alphabetically first name, and other values become #AARRGGBB.
TEST(ColorText, WritesNamesAndHex) {
    struct Case {
        TAlphaColor value;
        const char* text;
    } cases[] = {
        {0xFF00FFFFu, "Aqua"},     // shared with Cyan: the alphabetically first
        {0xFFFF00FFu, "Fuchsia"},  // shared with Magenta
        {0xFFA9A9A9u, "Darkgray"}, // gray/grey pairs
        {0xFF808080u, "Gray"},
        {0xFFF0F8FFu, "Aliceblue"},
        {0xFFFAFAD2u, "Lightgoldenrodyellow"},
        {0x00000000u, "Null"},
        {0xFF77BB77u, "#FF77BB77"},
        {0x80FF0000u, "#80FF0000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(colorToText(c.value), QString::fromLatin1(c.text)) << c.text;
        EXPECT_EQ(textToColor(QString::fromLatin1(c.text)), c.value) << c.text;
    }
}

TEST(ColorText, ReadsAnyCaseHexAndDecimal) {
    EXPECT_EQ(textToColor(QStringLiteral("aqua")), 0xFF00FFFFu);
    EXPECT_EQ(textToColor(QStringLiteral("CYAN")), 0xFF00FFFFu);
    EXPECT_EQ(textToColor(QStringLiteral("#ff00ffff")), 0xFF00FFFFu);
    // A decimal value is read as the 32-bit number: 4278190335 is 0xFF0000FF, and -1 sets every
    // bit.
    EXPECT_EQ(textToColor(QStringLiteral("4278190335")), 0xFF0000FFu);
    EXPECT_EQ(textToColor(QStringLiteral("-1")), 0xFFFFFFFFu);
    for (const char* bad : {"", "Aquamarine2", "#", "#GG000000", "#123456789", "1.5", "red green"})
        EXPECT_FALSE(textToColor(QString::fromLatin1(bad)).has_value()) << bad;
    // 147 keywords plus Null.
    int named = 0;
    for (const QString& n : QColor::colorNames())
        named += n != QLatin1String("transparent");
    EXPECT_EQ(named, 147);
}

TEST(DashText, NamesReadWithoutCase) {
    const char* names[] = {"Solid", "Dash", "Dot", "DashDot", "DashDotDot", "Custom"};
    // The enum values 0 to 5 follow the order of these names, so TStrokeDash(i) pairs with
    // names[i].
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(dashToText(TStrokeDash(i)), QString::fromLatin1(names[i]));
        EXPECT_EQ(int(textToDash(QString::fromLatin1(names[i]).toLower())), i);
    }
    EXPECT_EQ(textToDash(QStringLiteral("dashdot")), TStrokeDash::DashDot);
    // An unknown name gives TStrokeDash::Unknown rather than an error.
    EXPECT_EQ(textToDash(QStringLiteral("Dotted")), TStrokeDash::Unknown);
}
