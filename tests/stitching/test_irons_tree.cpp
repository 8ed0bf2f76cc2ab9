/*
 * Checks how buildPrickingIronTree turns groups into a QStandardItemModel and how findIronTreeNode
 * finds rows in it. Each group becomes a top-level row named after its iron, with tag 0 and its
 * group index. Below it comes one child per blade count, whose text adds the count in brackets and
 * whose tag is the count.
 */
#include "stitching/PrickingIronCatalogue.h"
#include "stitching/PrickingIronTree.h"

#include <gtest/gtest.h>

TEST(IronsTree, OneNodePerGroupWithOneChildPerBladeCount) {
    TPrickingIronGroups groups;
    addBuiltInIrons(groups, false, QStringLiteral("en"));
    QStandardItemModel model;
    buildPrickingIronTree(model, groups);
    ASSERT_EQ(model.rowCount(), 20);
    const QModelIndex first = model.index(0, 0);
    EXPECT_EQ(first.data().toString(), "Diamond 3mm");
    // Tag 0 marks the group row itself, while children carry their blade count as the tag.
    EXPECT_EQ(first.data(IronTreeRole::Tag).toInt(), 0);
    EXPECT_EQ(first.data(IronTreeRole::GroupIndex).toInt(), 0);
    ASSERT_EQ(model.rowCount(first), 4);
    const struct {
        const char* text;
        int tag;
    } children[] = {{"Diamond 3mm(1)", 1},
                    {"Diamond 3mm(2)", 2},
                    {"Diamond 3mm(5)", 5},
                    {"Diamond 3mm(10)", 10}};
    for (int r = 0; r < 4; ++r) {
        const QModelIndex c = model.index(r, 0, first);
        EXPECT_EQ(c.data().toString(), QString::fromLatin1(children[r].text));
        EXPECT_EQ(c.data(IronTreeRole::Tag).toInt(), children[r].tag);
        EXPECT_EQ(c.data(IronTreeRole::GroupIndex).toInt(), 0);
        // Blade-count rows are not editable.
        EXPECT_FALSE(model.itemFromIndex(c)->isEditable());
    }
    for (int i = 0; i < 20; ++i) {
        const QModelIndex top = model.index(i, 0);
        EXPECT_EQ(top.data(IronTreeRole::GroupIndex).toInt(), i);
        EXPECT_EQ(model.rowCount(top), int(groups[size_t(i)]->FAvailableBlades.size()));
    }
    // The second group, Diamond 3.38mm, has counts 1, 2, 5, 10, so child row 2 is count 5.
    EXPECT_EQ(model.index(2, 0, model.index(1, 0)).data().toString(), "Diamond 3.38mm(5)");
}

TEST(IronsTree, RebuildReplacesTheContentAndKeepsBladeOrder) {
    TPrickingIronGroups groups;
    groups.push_back(std::make_unique<TPrickingIronGroup>());
    groups[0]->FAvailableBlades = {1, 6, 2};
    QStandardItemModel model;
    buildPrickingIronTree(model, groups);
    // Building twice must replace the rows, not add a second copy.
    buildPrickingIronTree(model, groups);
    ASSERT_EQ(model.rowCount(), 1);
    // Children keep stored order 1, 6, 2, so count 6 is row 1.
    EXPECT_EQ(findIronTreeNode(model, 0, 6).data().toString(), "Unknown(6)");
    EXPECT_EQ(findIronTreeNode(model, 0, 6).row(), 1);
    // Tag 0 finds the group row.
    EXPECT_EQ(findIronTreeNode(model, 0, 0), model.index(0, 0));
    EXPECT_FALSE(findIronTreeNode(model, 0, 7).isValid());
    EXPECT_FALSE(findIronTreeNode(model, 1, 0).isValid());
    EXPECT_FALSE(findIronTreeNode(model, -1, 1).isValid());
}
