/*
 * Tests a box index of shapes against a brute-force overlap check, how it replaces and removes
 * entries, and how it treats boxes that are not finite; a last test checks that intersection
 * finding over degenerate shapes yields only finite points. Each index test inserts paths with a
 * box, or none, and an order number. It then compares the sorted orders that query returns with
 * the orders whose boxes meet the query box.
 */
#include "ShapeMakers.h"

#include "geometry/Intersections.h"
#include "geometry/ShapeIndex.h"
#include "model/ShapeList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

using namespace shapes;

namespace {

// Sorting the orders lets the result be compared with an ascending expected list, whatever order
// query returns hits in.
std::vector<int> hitOrders(TShapeIndex& index, const TRectF& box) {
    std::vector<int> res;
    for (const auto& h : index.query(box))
        res.push_back(h.order);
    std::sort(res.begin(), res.end());
    return res;
}

} // namespace

TEST(ShapeIndex, FindsExactlyTheBoxesThatMeetTheQuery) {
    TShapeIndex index(10.0f);
    TRandom rnd(11);
    std::vector<TPM_PathPtr> owners;
    std::vector<TRectF> boxes;
    for (int i = 0; i < 300; ++i) {
        owners.push_back(std::make_unique<TPM_Path>());
        const TPointF a = rnd.point(-200, 200);
        const TRectF b(a.x, a.y, a.x + float(rnd.uniform(0, 40)), a.y + float(rnd.uniform(0, 40)));
        boxes.push_back(b);
        // The order given is i, so the expected hits below are just indices into boxes.
        index.insert(owners.back().get(), b, i);
    }
    // One box larger than the grid takes, and one shape known without a box.
    owners.push_back(std::make_unique<TPM_Path>());
    boxes.push_back(TRectF(-5000, -5000, 5000, 5000));
    index.insert(owners.back().get(), boxes.back(), 300);
    owners.push_back(std::make_unique<TPM_Path>());
    // Inserted with no box: it counts toward size, but boxes has no entry for order 301, so no
    // query may ever return it.
    index.insert(owners.back().get(), std::nullopt, 301);
    // 300 random boxes, the huge one and the boxless one.
    EXPECT_EQ(index.size(), 302);

    for (int q = 0; q < 100; ++q) {
        const TPointF a = rnd.point(-250, 250);
        const TRectF box(a.x, a.y, a.x + float(rnd.uniform(0, 60)),
                         a.y + float(rnd.uniform(0, 60)));
        std::vector<int> expected;
        // Brute force over every box, in ascending order, which matches the sorted hits.
        for (size_t i = 0; i < boxes.size(); ++i)
            if (boxes[i].intersects(box))
                expected.push_back(int(i));
        EXPECT_EQ(hitOrders(index, box), expected);
    }
}

TEST(ShapeIndex, ReplaceAndRemove) {
    TShapeIndex index(10.0f);
    TPM_Path a, b;
    index.insert(&a, TRectF(0, 0, 5, 5), 0);
    index.insert(&b, TRectF(100, 100, 105, 105), 1);
    EXPECT_EQ(hitOrders(index, TRectF(1, 1, 2, 2)), std::vector<int>{0});
    // Inserting a path that is already indexed replaces its box and order instead of adding a
    // second entry, so size stays 2.
    index.insert(&a, TRectF(200, 200, 205, 205), 7); // moved
    EXPECT_TRUE(hitOrders(index, TRectF(1, 1, 2, 2)).empty());
    EXPECT_EQ(hitOrders(index, TRectF(201, 201, 202, 202)), std::vector<int>{7});
    EXPECT_EQ(index.size(), 2);
    index.remove(&a);
    EXPECT_EQ(index.size(), 1);
    EXPECT_FALSE(index.contains(&a));
    // A path that is not in the index has order -1.
    EXPECT_EQ(index.order(&a), -1);
    EXPECT_TRUE(hitOrders(index, TRectF(201, 201, 202, 202)).empty());
}

TEST(ShapeIndex, BoxesThatAreNotFiniteMeetEverything) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    TShapeIndex index(10.0f);
    TPM_Path a, b, c;
    index.insert(&a, TRectF(nan, 0, 1, 1), 0);
    index.insert(&b, TRectF(0, 0, inf, 1), 1);
    index.insert(&c, TRectF(50, 50, 51, 51), 2);
    // A NaN or infinite coordinate makes a box meet a query far from it; c's finite box does not.
    EXPECT_EQ(hitOrders(index, TRectF(-300, -300, -299, -299)), (std::vector<int>{0, 1}));
    // A NaN query meets every box, c's included.
    EXPECT_EQ(hitOrders(index, TRectF(nan, nan, nan, nan)), (std::vector<int>{0, 1, 2}));
}

TEST(Intersections, DegenerateDocumentsFinishWithFinitePoints) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    TShapeList doc;
    doc.add(line({0, 0}, {50, 50}, 1), 0);
    doc.add(line({0, 50}, {50, 0}, 2), 0);
    doc.add(line({nan, 0}, {50, 50}, 3), 0);
    doc.add(line({-inf, 25}, {inf, 25}, 4), 0);
    doc.add(line({-1e30f, 10}, {1e30f, 10}, 5), 0);
    doc.add(line({20, 20}, {20, 20}, 6), 0);
    doc.add(circle({25, 25}, 0, 7), 0);
    doc.add(circle({25, 25}, 0, 8), 0); // the same again
    doc.add(arc({25, 25}, 0, 0, 90, 9), 0);
    doc.add(bezier({nan, nan}, {1, 1}, {2, 2}, {3, 3}, 10), 0);
    doc.add(bezier({5, 5}, {5, 5}, {5, 5}, {5, 5}, 11), 0);
    doc.add(circle({25, 25}, 20, 12), 0);
    TIntersections list;
    // Recomputes everything, then drops and re-finds each shape's intersections one shape at a
    // time, so the incremental path also meets every degenerate shape.
    list.recalcAllIntersections(doc);
    for (const auto& s : doc) {
        list.removeIntersectionsOf(s.get());
        list.updateIntersectionsOf(doc, s.get());
    }
    EXPECT_GT(list.count(), 0);
    for (const auto& i : list)
        EXPECT_TRUE(std::isfinite(i->FPoint.x) && std::isfinite(i->FPoint.y))
            << i->FPathID1 << " " << i->FPathID2;
}
