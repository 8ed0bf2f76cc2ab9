/*
 * Tests how createStichPath builds a hole for each blade type (diamond "D", French "F", flat "L",
 * round "R"): its outline, its thread in and out points, an optional axis cross, and the fields it
 * writes. Expected points come from `turned`, a separate rotation that does not use the code under
 * test. `kinds` compares only the sequence of path commands. The later tests cover
 * calcStitchInOutPos on a hole with no iron, rebuildHole, and applyToolboxToHoles, which rebuilds
 * holes across a TShapeList.
 */
#include "model/ShapeList.h"
#include "model/ShapeRecord.h"
#include "stitching/HoleShapes.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// Absolute tolerance, in document units, used for every coordinate comparison here.
constexpr float kTol = 1e-4f;

// Each call makes a new shared iron. Pitch defaults to 4.0 because no test in this file passes
// one.
TPrickingIronPtr makeIron(const char* type, float w, float h, float angle, float pitch = 4.0f) {
    auto iron = std::make_shared<TPrickingIron>();
    iron->FBladeType = QString::fromLatin1(type);
    iron->FWidth = w;
    iron->FHeight = h;
    iron->FAngle = angle;
    iron->FPitch = pitch;
    return iron;
}

// p turned about the origin by deg (positive: +x toward +y), then moved to c;
// computed independently of the code under test.
TPointF turned(TPointF p, double deg, TPointF c) {
    // Degrees are converted to radians. For example, turned({0, -1.1}, -32, {0, 0}) gives x =
    // -(-1.1)·sin(-32°) = -0.5829 and y = -1.1·cos(-32°) = -0.9328.
    const double a = deg * 3.14159265358979323846 / 180.0;
    return {float(c.x + p.x * std::cos(a) - p.y * std::sin(a)),
            float(c.y + p.x * std::sin(a) + p.y * std::cos(a))};
}

// Checks x and y separately, so a failure names the axis and the label in `what`.
void expectNear(TPointF got, TPointF want, const char* what) {
    EXPECT_NEAR(got.x, want.x, kTol) << what;
    EXPECT_NEAR(got.y, want.y, kTol) << what;
}

// Only the command kinds are collected, so a path's structure can be checked apart from its
// coordinates.
std::vector<TPathKind> kinds(const TPathData& d) {
    std::vector<TPathKind> k;
    for (const TPathPoint& p : d.points)
        k.push_back(p.kind);
    return k;
}

// An outline has five points: a move, three lines and a close. The tests read points[4] as the
// closing point, which sits at the first corner.
const std::vector<TPathKind> kClosedQuad{TPathKind::MoveTo, TPathKind::LineTo, TPathKind::LineTo,
                                         TPathKind::LineTo, TPathKind::Close};
// A single segment, which zero-width blades produce.
const std::vector<TPathKind> kSlit{TPathKind::MoveTo, TPathKind::LineTo};

} // namespace

// The outline of each blade type: its corners around the centre turned by the total
// angle (rotation -/+ iron angle for diamond and French, rotation alone for flat).
TEST(HoleShapes, OutlinePointsPerBladeType) {
    // totalAngle is rotation minus the iron angle, or rotation plus it when reversed, for D and F.
    // Flat blades use rotation alone. Examples: 90 - 32 = 58, -90 + 32 = -58, 30 + 45 = 75.
    struct Case {
        const char* name;
        const char* type;
        float w, h, angle, rotation;
        bool reversed;
        TPointF centre;
        double totalAngle;
    } cases[] = {
        {"diamond", "D", 0.8f, 2.2f, 32, 0, false, {0, 0}, -32},
        {"diamond reversed", "D", 0.8f, 2.2f, 32, 0, true, {0, 0}, 32},
        {"diamond turned", "D", 0.8f, 2.2f, 32, 90, false, {10, 5}, 58},
        {"diamond reversed turned", "D", 0.6f, 2.2f, 32, -90, true, {-3, 7.5f}, -58},
        {"French", "F", 0.25f, 2.0f, 45, 0, false, {0, 0}, -45},
        {"French reversed turned", "F", 0.25f, 2.0f, 45, 30, true, {1, 2}, 75},
        {"flat ignores the iron angle", "L", 0.3f, 2.0f, 10, 20, true, {4, -4}, 20},
        {"flat", "L", 0.3f, 2.0f, 0, 180, false, {0, 0}, 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPM_Path hole;
        // A fourth argument of 0 gives no axis cross, so the path is only the five-point outline.
        createStichPath(hole, c.centre, c.reversed, 0, c.rotation,
                        makeIron(c.type, c.w, c.h, c.angle));
        const float w = c.w, h = c.h;
        std::vector<TPointF> corners;
        // A diamond's corners are the midpoints of the w × h box's sides, starting at the top. The
        // other types use the box corners, starting at the top left.
        if (c.type[0] == 'D')
            corners = {{0, -h / 2}, {w / 2, 0}, {0, h / 2}, {-w / 2, 0}};
        else
            corners = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}};
        ASSERT_EQ(kinds(hole.FData), kClosedQuad);
        for (size_t i = 0; i < 4; ++i)
            expectNear(hole.FData.points[i].pt, turned(corners[i], c.totalAngle, c.centre),
                       "corner");
        expectNear(hole.FData.points[4].pt, turned(corners[0], c.totalAngle, c.centre), "close");
    }
}

TEST(HoleShapes, DiamondOfTheBuiltInSizeIsTurnedByMinus32Degrees) {
    TPM_Path hole;
    createStichPath(hole, {0, 0}, false, 0, 0, makeIron("D", 0.8f, 2.2f, 32));
    // (0, -1.1) and (0.4, 0) turned by -32 degrees.
    expectNear(hole.FData.points[0].pt, {-0.582911f, -0.932848f}, "top");
    expectNear(hole.FData.points[1].pt, {0.339219f, -0.211968f}, "right");
    TPM_Path reversed;
    createStichPath(reversed, {0, 0}, true, 0, 0, makeIron("D", 0.8f, 2.2f, 32));
    // Reversing turns the blade by +32 instead, which mirrors the top corner's x: (0.5829,
    // -0.9328).
    expectNear(reversed.FData.points[0].pt, {0.582911f, -0.932848f}, "top reversed");
}

// A width of 0 makes every type, diamond included, a slit from (0, -1) to (0, 1) around the
// centre. For example, F at rotation 90 gives 90 - 45 = 45, and D at 10 gives 10 - 45 = -35.
TEST(HoleShapes, ZeroWidthBladesAreSingleLines) {
    struct Case {
        const char* type;
        float rotation;
        bool reversed;
        double totalAngle;
    } cases[] = {
        {"F", 0, false, -45}, {"F", 0, true, 45}, {"F", 90, false, 45}, {"D", 10, false, -35},
        {"L", 0, false, 0},   {"L", 0, true, 0},  {"L", 30, false, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.rotation));
        TPM_Path hole;
        const TPointF centre{2, 3};
        createStichPath(hole, centre, c.reversed, 0, c.rotation, makeIron(c.type, 0, 2.0f, 45));
        ASSERT_EQ(kinds(hole.FData), kSlit);
        expectNear(hole.FData.points[0].pt, turned({0, -1}, c.totalAngle, centre), "start");
        expectNear(hole.FData.points[1].pt, turned({0, 1}, c.totalAngle, centre), "end");
        EXPECT_NEAR(calcDistance(hole.FData.points[0].pt, hole.FData.points[1].pt), 2.0f, kTol);
        // A slit has no area to fill.
        EXPECT_FALSE(hole.fillPath());
    }
}

// Height 5 is ignored: both width and height become 1.2, so the radius is 0.6.
TEST(HoleShapes, RoundHoleIsACircleOfTheIronWidthWhateverItsHeight) {
    const TPointF centre{3, 4};
    TPM_Path hole;
    createStichPath(hole, centre, false, 0, 30, makeIron("R", 1.2f, 5.0f, 0));
    EXPECT_EQ(hole.FWidth, 1.2f);
    EXPECT_EQ(hole.FHeight, 1.2f);
    const auto& pts = hole.FData.points;
    // 14 points: a move, four curves of two control points and an end point each, and a close. The
    // on-curve points are therefore at indices 0, 3, 6, 9 and 12.
    ASSERT_EQ(pts.size(), 14u);
    EXPECT_EQ(pts.front().kind, TPathKind::MoveTo);
    EXPECT_EQ(pts.back().kind, TPathKind::Close);
    // The on-curve points: left, top, right, bottom and back to the left.
    const TPointF onCurve[] = {{2.4f, 4}, {3, 3.4f}, {3.6f, 4}, {3, 4.6f}, {2.4f, 4}};
    for (int i = 0; i < 5; ++i) {
        expectNear(pts[size_t(3 * i)].pt, onCurve[i], "on curve");
        if (i > 0) {
            EXPECT_EQ(pts[size_t(3 * i)].kind, TPathKind::CurveTo);
        }
    }
    // Every point of the flattened circle lies on the circle.
    for (const TPathPoint& p : hole.FData.flattened(0.01f).points)
        EXPECT_NEAR(calcDistance(p.pt, centre), 0.6f, 2e-3f);
    // Thread points 0.45 mm before and after the centre along the turned y axis.
    expectNear(hole.FStitchIn, turned({0, -0.45f}, 30, centre), "in");
    expectNear(hole.FStitchOut, turned({0, 0.45f}, 30, centre), "out");
}

TEST(HoleShapes, ThreadPointsPerBladeType) {
    struct Case {
        const char* type;
        float w, h, angle;
        // These offsets scale with the hole's size. A French blade of 0.25 × 2.0 gives (0.0375,
        // -0.75). The no-iron test below, at 1 × 2, gives (0.15, -0.75).
        TPointF in, out; // before turning, for the hole's own width and height
    } cases[] = {
        {"R", 1.2f, 3.0f, 10, {0, -0.45f}, {0, 0.45f}},
        {"D", 0.8f, 2.2f, 32, {0.12f, -0.715f}, {-0.12f, 0.715f}},
        {"F", 0.25f, 2.0f, 45, {0.0375f, -0.75f}, {-0.0375f, 0.75f}},
        {"L", 0.3f, 2.0f, 20, {0.015f, -0.75f}, {-0.015f, 0.75f}},
    };
    const TPointF centre{-5, 12};
    const float rotation = 15;
    for (const Case& c : cases) {
        for (bool reversed : {false, true}) {
            SCOPED_TRACE(std::string(c.type) + (reversed ? " reversed" : ""));
            TPM_Path hole;
            createStichPath(hole, centre, reversed, 0, rotation,
                            makeIron(c.type, c.w, c.h, c.angle));
            // Flat and round holes keep their reversed flag (false here); the
            // others take it. Every type turns its thread points by the iron angle.
            const bool inv = (c.type[0] == 'D' || c.type[0] == 'F') && reversed;
            EXPECT_EQ(hole.FStitchInversed, inv);
            // Example: a reversed diamond turns by 15 + 32 = 47, and a plain flat blade by 15 - 20
            // = -5.
            const double deg = rotation + (inv ? c.angle : -c.angle);
            expectNear(hole.FStitchIn, turned(c.in, deg, centre), "in");
            expectNear(hole.FStitchOut, turned(c.out, deg, centre), "out");
        }
    }
}

// With no iron, the hole's own type, size and rotation decide the thread points. Nothing adds an
// iron angle, so they are turned by 90 alone.
TEST(HoleShapes, HoleWithoutIronHasUnturnedThreadPoints) {
    TPM_Path hole;
    hole.FStitchType = QStringLiteral("F");
    hole.FWidth = 1;
    hole.FHeight = 2;
    hole.FCenter = {1, 1};
    hole.FRotation = 90;
    calcStitchInOutPos(hole);
    expectNear(hole.FStitchIn, turned({0.15f, -0.75f}, 90, {1, 1}), "in");
    expectNear(hole.FStitchOut, turned({-0.15f, 0.75f}, 90, {1, 1}), "out");
}

// An axis-cross argument of 3 puts two segments of length 6 through the centre, ahead of the
// outline. Nine points in all: four for the cross, then the diamond's five.
TEST(HoleShapes, AxisCrossTurnsWithTheBladeButNotWithACircle) {
    const TPointF centre{1, 2};
    TPM_Path diamond;
    createStichPath(diamond, centre, false, 3, 0, makeIron("D", 0.8f, 2.2f, 32));
    const auto& d = diamond.FData.points;
    ASSERT_EQ(d.size(), 9u);
    EXPECT_EQ(d[0].kind, TPathKind::MoveTo);
    EXPECT_EQ(d[1].kind, TPathKind::LineTo);
    EXPECT_EQ(d[2].kind, TPathKind::MoveTo);
    EXPECT_EQ(d[3].kind, TPathKind::LineTo);
    expectNear(d[0].pt, turned({-3, 0}, -32, centre), "x axis start");
    expectNear(d[1].pt, turned({3, 0}, -32, centre), "x axis end");
    expectNear(d[2].pt, turned({0, -3}, -32, centre), "y axis start");
    expectNear(d[3].pt, turned({0, 3}, -32, centre), "y axis end");
    EXPECT_EQ(d[4].kind, TPathKind::MoveTo);
    EXPECT_EQ(d[8].kind, TPathKind::Close);

    TPM_Path round;
    createStichPath(round, centre, false, 3, 40, makeIron("R", 1.2f, 1.2f, 0));
    const auto& r = round.FData.points;
    // The round hole's cross stays axis-aligned despite rotation 40, for example from (1 - 3, 2)
    // to (1 + 3, 2).
    expectNear(r[0].pt, {-2, 2}, "x axis start");
    expectNear(r[1].pt, {4, 2}, "x axis end");
    expectNear(r[2].pt, {1, -1}, "y axis start");
    expectNear(r[3].pt, {1, 5}, "y axis end");
}

TEST(HoleShapes, CreateWritesTheHoleFields) {
    for (const char* type : {"D", "F", "L", "R"}) {
        SCOPED_TRACE(type);
        const TPrickingIronPtr iron = makeIron(type, 0.8f, 2.2f, 32);
        TPM_Path hole(5, 0xFF00FF00u, 2.5f, TStrokeDash::Dash, 9);
        hole.FLine_param_a = 3;
        hole.FLine_param_b = 4;
        hole.FIsVerticalLine = true;
        hole.FIsHorizontalLine = true;
        hole.FStitchInversed = true;
        // Fills the boundary cache first, so the check below shows that createStichPath clears it.
        hole.getBoundary(false);
        createStichPath(hole, {7, 8}, false, 0, 12.5f, iron);
        EXPECT_EQ(hole.FShapeType, "S_HOLE");
        EXPECT_EQ(hole.FStitchType, QString::fromLatin1(type));
        EXPECT_EQ(hole.FPrickingIron, iron); // the same object, not a copy
        EXPECT_EQ(hole.FCenter, (TPointF{7, 8}));
        EXPECT_EQ(hole.FStartPt, (TPointF{7, 8}));
        EXPECT_EQ(hole.FRotation, 12.5f);
        EXPECT_EQ(hole.FThickness, 1.0f);
        EXPECT_EQ(hole.FDash, TStrokeDash::Solid);
        // Creating a hole resets the line parameters, the vertical and horizontal flags, the
        // thickness and the dash, whatever the shape held before.
        EXPECT_EQ(hole.FLine_param_a, 0.0f);
        EXPECT_EQ(hole.FLine_param_b, 0.0f);
        EXPECT_FALSE(hole.FIsVerticalLine);
        EXPECT_FALSE(hole.FIsHorizontalLine);
        EXPECT_FALSE(hole.FIsBoundaryCalculated);
        EXPECT_EQ(hole.FWidth, 0.8f);
        EXPECT_EQ(hole.FHeight, type[0] == 'R' ? 0.8f : 2.2f);
        // Only diamond and French holes take the reversed flag.
        const bool takesFlag = type[0] == 'D' || type[0] == 'F';
        // FStitchInversed was set to true beforehand. L and R keep it, while D and F overwrite it
        // with the false passed here.
        EXPECT_EQ(hole.FStitchInversed, !takesFlag);
        EXPECT_TRUE(hole.fillPath());
        // The outline lies around its centre, within half the blade's diagonal.
        EXPECT_TRUE(hole.getBoundary(false).contains({7, 8}));
        // About 1.171: half the diagonal of a 0.8 × 2.2 box.
        const float reach = std::hypot(0.8f, 2.2f) / 2 + kTol;
        for (const TPathPoint& p : hole.FData.flattened(0.01f).points)
            EXPECT_LE(calcDistance(p.pt, {7, 8}), reach);
    }
}

TEST(HoleShapes, UnknownBladeTypeKeepsThePreviousOutline) {
    const TPrickingIronPtr iron = makeIron("D", 0.8f, 2.2f, 32);
    TPM_Path hole;
    createStichPath(hole, {0, 0}, false, 0, 0, iron);
    const TPathData before = hole.FData;
    const TPointF inBefore = hole.FStitchIn;
    const TPrickingIronPtr odd = makeIron("Q", 1, 1, 0);
    // Type "Q" matches no blade. The outline, stitch type and thread points from the diamond stay.
    // Centre, start point, rotation and iron are still written.
    createStichPath(hole, {5, 5}, true, 0, 45, odd);
    EXPECT_EQ(hole.FData, before);
    EXPECT_EQ(hole.FStitchType, "D");
    EXPECT_EQ(hole.FStitchIn, inBefore);
    EXPECT_EQ(hole.FCenter, (TPointF{5, 5}));
    EXPECT_EQ(hole.FStartPt, (TPointF{5, 5}));
    EXPECT_EQ(hole.FRotation, 45.0f);
    EXPECT_EQ(hole.FPrickingIron, odd);

    TPM_Path fresh;
    createStichPath(fresh, {1, 1}, false, 0, 0, odd);
    // On a new shape an unknown type leaves the shape type "OTHER" and the path empty.
    EXPECT_EQ(fresh.FShapeType, "OTHER");
    EXPECT_TRUE(fresh.FData.isEmpty());
}

// Reversing a slanted blade mirrors its slant: reversed at rotation r is the
// plain blade at rotation r + 2 * angle.
TEST(HoleShapes, ReversedSlantEqualsPlainSlantTurnedByTwiceTheAngle) {
    for (const char* type : {"D", "F"}) {
        for (float rotation : {-135.0f, -30.0f, 0.0f, 17.5f, 90.0f, 270.0f}) {
            for (float angle : {0.0f, 12.0f, 32.0f, 45.0f}) {
                const TPrickingIronPtr iron = makeIron(type, 0.7f, 2.1f, angle);
                TPM_Path a, b;
                createStichPath(a, {3, -2}, true, 0, rotation, iron);
                // Reversed total is r + angle, and plain at r + 2·angle is (r + 2·angle) - angle,
                // the same value. For example, r = 0 and angle = 32 both give 32.
                createStichPath(b, {3, -2}, false, 0, rotation + 2 * angle, iron);
                ASSERT_EQ(a.FData.count(), b.FData.count());
                for (int i = 0; i < a.FData.count(); ++i)
                    expectNear(a.FData.points[size_t(i)].pt, b.FData.points[size_t(i)].pt, type);
                expectNear(a.FStitchIn, b.FStitchIn, "in");
                expectNear(a.FStitchOut, b.FStitchOut, "out");
            }
        }
    }
}

TEST(HoleShapes, RebuildKeepsCentreAndRotation) {
    const TPrickingIronPtr first = makeIron("F", 0.25f, 2.0f, 45);
    const TPrickingIronPtr second = makeIron("R", 1.5f, 1.5f, 0);
    TPM_Path hole;
    createStichPath(hole, {4, 4}, false, 0, 60, first);
    EXPECT_TRUE(rebuildHole(hole, second, false));
    EXPECT_EQ(hole.FCenter, (TPointF{4, 4}));
    EXPECT_EQ(hole.FRotation, 60.0f);
    EXPECT_EQ(hole.FStitchType, "R");
    EXPECT_EQ(hole.FWidth, 1.5f);
    // A null iron returns false and leaves the previous iron in place.
    EXPECT_FALSE(rebuildHole(hole, nullptr, false));
    EXPECT_EQ(hole.FPrickingIron, second);
}

TEST(HoleShapes, ToolboxResultRebuildsSelectedThenAllHoles) {
    TShapeList doc;
    const TPrickingIronPtr french = makeIron("F", 0.25f, 2.0f, 45);
    const TPrickingIronPtr diamond = makeIron("D", 0.8f, 2.2f, 32);
    auto addHole = [&](TPointF c, bool selected, const TPrickingIronPtr& iron) {
        auto h =
            std::make_unique<TPM_Path>(36, 0xFFFFFFFFu, 1.0f, TStrokeDash::Solid, doc.count() + 1);
        createStichPath(*h, c, false, 0, 0, iron);
        h->FShapeType = ShapeType::Hole;
        h->FSelected = selected;
        return doc.add(std::move(h), 0);
    };
    const int a = addHole({0, 0}, true, french);
    const int b = addHole({4, 0}, false, french);
    const int noIron = addHole({8, 0}, false, nullptr);
    auto line = std::make_unique<TPM_Path>();
    line->drawLinePath({0, 0}, {10, 0});
    line->FSelected = true;
    doc.add(std::move(line), 0);

    // Closed with OK and a group selected: selected holes take its iron and "Reverse Blade".
    TToolboxHoleUpdate r = applyToolboxToHoles(doc, true, false, diamond, true);
    // Only hole a is counted: the selected line is not a hole, and b and the hole without an iron
    // are not selected.
    EXPECT_EQ(r.selectedRebuilt, 1);
    EXPECT_EQ(r.allRebuilt, 0);
    EXPECT_EQ(doc[a]->FPrickingIron, diamond);
    EXPECT_EQ(doc[a]->FStitchType, "D");
    EXPECT_TRUE(doc[a]->FStitchInversed);
    EXPECT_EQ(doc[b]->FPrickingIron, french);
    EXPECT_EQ(doc[noIron]->FPrickingIron, nullptr);
    // The line at index 3 keeps its type.
    EXPECT_EQ(doc[3]->FShapeType, "LINE");

    // Closed with OK without a group: selected holes keep their own iron.
    r = applyToolboxToHoles(doc, true, false, nullptr, false);
    EXPECT_EQ(r.selectedRebuilt, 1);
    EXPECT_EQ(doc[a]->FPrickingIron, diamond);
    EXPECT_FALSE(doc[a]->FStitchInversed);

    // An edited iron shows on every hole punched with it, whatever the result.
    french->FWidth = 0;
    // Nothing selected is rebuilt. Both holes with an iron, a and b, are rebuilt with their own
    // irons, while the hole without one is not counted. Hole b's French iron, now zero-width,
    // turns it into a slit. The reverse argument does not flip a.
    r = applyToolboxToHoles(doc, false, true, diamond, true);
    EXPECT_EQ(r.selectedRebuilt, 0);
    EXPECT_EQ(r.allRebuilt, 2);
    EXPECT_EQ(kinds(doc[b]->FData), kSlit);
    EXPECT_FALSE(doc[a]->FStitchInversed);
}
