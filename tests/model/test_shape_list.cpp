/*
 * Tests how TShapeList manages layers and print pages. A new document has visible layer 0, named
 * "Layer 1", and no pages. clearAll brings back that layer, adds one default page, and clears the
 * shapes, memo and change flag. The other tests cover how new layers get their ids and names,
 * restoreLayers, queries for unknown layers, and copying layers between documents.
 */
#include "base/MultiLang.h"
#include "model/ShapeList.h"

#include <gtest/gtest.h>

TEST(ShapeList, NewDocumentHasLayerOneAndOnePageAfterClear) {
    TShapeList doc;
    ASSERT_EQ(doc.Layers(), std::vector<int>{0});
    EXPECT_TRUE(doc.GetlayerVisible(0));
    EXPECT_FALSE(doc.GetIsIndependentLayer(0));
    EXPECT_EQ(doc.GetLayerName(0), "Layer 1");
    EXPECT_EQ(doc.printPageCount(), 0); // filled by clearAll or the loader

    // Five layers with automatic ids, so clearAll has extra layers to remove.
    for (int i = 0; i < 5; ++i)
        doc.addLayer(-1, QString(), false);
    doc.add(std::make_unique<TPM_Path>(), 3);
    doc.addPrintPage({10, 10}, false, 2);
    doc.FMemo = QStringLiteral("memo");
    doc.FIsChanged = true;
    doc.clearAll();
    EXPECT_EQ(doc.Layers(), std::vector<int>{0});
    EXPECT_EQ(doc.count(), 0);
    ASSERT_EQ(doc.printPageCount(), 1);
    EXPECT_EQ(doc.FPrintOffset[0], TPointF(0, 0));
    EXPECT_TRUE(doc.FPrintTarget[0]);
    EXPECT_EQ(doc.FPrintScalePos[0], 0);
    EXPECT_TRUE(doc.FMemo.isEmpty());
    EXPECT_FALSE(doc.FIsChanged);
}

TEST(ShapeList, NewLayerTakesNextIdAndTranslatedName) {
    TMultiLang lang;
    lang.setTranslation(QStringLiteral("de"), QStringLiteral("lblLayerCaption"),
                        QStringLiteral("Ebene"));
    TShapeList doc(&lang, QStringLiteral("de"));
    doc.clearAll();
    doc.addLayer(3, QStringLiteral("three"), false);
    doc.addLayer(2, QStringLiteral("two"), true);
    // -1 asks for the next id after the largest existing one (3 gives 4). The name and visibility
    // arguments are overridden: the name is the translated caption plus id+1, and the layer is
    // visible.
    const int id = doc.addLayer(-1, QStringLiteral("ignored"), false);
    EXPECT_EQ(id, 4);
    // Layers keep the order they were added in, not sorted order.
    EXPECT_EQ(doc.Layers(), (std::vector<int>{0, 3, 2, 4}));
    EXPECT_EQ(doc.GetLayerName(4), "Ebene 5");
    EXPECT_TRUE(doc.GetlayerVisible(4));
    EXPECT_FALSE(doc.GetlayerVisible(3));
}

TEST(ShapeList, RestoreLayersUsesFixedEnglishName) {
    TMultiLang lang;
    lang.setTranslation(QStringLiteral("de"), QStringLiteral("lblLayerCaption"),
                        QStringLiteral("Ebene"));
    TShapeList doc(&lang, QStringLiteral("de"));
    doc.add(std::make_unique<TPM_Path>(), 7);
    // Adds a layer for each shape's layer id that is missing. The name stays English ("Layer 8"
    // for id 7) even with a German translation loaded.
    doc.restoreLayers();
    EXPECT_EQ(doc.Layers(), (std::vector<int>{0, 7}));
    EXPECT_EQ(doc.GetLayerName(7), "Layer 8");
    EXPECT_TRUE(doc.GetlayerVisible(7));
}

TEST(ShapeList, UnknownLayerQueriesAreFalseOrEmpty) {
    TShapeList doc;
    EXPECT_FALSE(doc.GetlayerVisible(99));
    EXPECT_FALSE(doc.GetIsIndependentLayer(99));
    EXPECT_TRUE(doc.GetLayerName(99).isEmpty());
    // Layer 0 can be deleted, leaving no layers at all.
    doc.deleteLayer(0);
    EXPECT_TRUE(doc.Layers().empty());
    EXPECT_FALSE(doc.GetlayerVisible(0));
}

TEST(ShapeList, CopyLayersKeepsOrderAndFlags) {
    TShapeList a;
    a.addLayer(5, QStringLiteral("five"), false);
    a.SetIsIndependentLayer(5, true);
    // Layer 5 is now first. copyLayersFrom must keep this order, plus the name and both flags.
    a.setLayerOrder({5, 0});
    TShapeList b;
    b.copyLayersFrom(a);
    EXPECT_EQ(b.Layers(), (std::vector<int>{5, 0}));
    EXPECT_EQ(b.GetLayerName(5), "five");
    EXPECT_TRUE(b.GetIsIndependentLayer(5));
    EXPECT_FALSE(b.GetlayerVisible(5));
}
