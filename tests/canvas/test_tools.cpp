// The drawing tools driven click by click as the canvas drives them, and the
// drags: the shapes they leave in the document, one undo step each.

#include "ToolFixture.h"

#include "geometry/Intersections.h"
#include "geometry/PathMeasure.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace fixtures;

namespace {

void expectNear(TPointF a, TPointF b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
}

} // namespace

// --- The tool switch

TEST(ToolSwitch, TableAndAvailability) {
    ToolFixture f;
    // Every built tool can be chosen; every other one is listed but refused.
    for (const TToolInfo& info : toolTable()) {
        EXPECT_EQ(f.t().chooseTool(info.kind).toolChanged, info.available) << info.buttonName;
        if (info.available)
            EXPECT_EQ(f.t().currentTool(), info.kind);
        else
            EXPECT_NE(f.t().currentTool(), info.kind);
    }
    for (TToolKind k : {TToolKind::Select, TToolKind::Dot, TToolKind::Line, TToolKind::Bezier,
                        TToolKind::Ellipse, TToolKind::Arc, TToolKind::Rect})
        EXPECT_TRUE(toolInfo(k).available);
    EXPECT_EQ(toolForKey(QChar('l')), TToolKind::Line);
    EXPECT_EQ(toolForKey(QChar('E')), TToolKind::Ellipse);
    EXPECT_EQ(toolForKey(QChar('V')), TToolKind::Arc);
    EXPECT_EQ(toolForKey(QChar('#')), TToolKind::Dimension);
    EXPECT_FALSE(toolForKey(QChar('9')));
    EXPECT_FALSE(f.t().chooseToolByKey(QChar('w')).toolChanged); // tracing images: not built yet
}

TEST(ToolSwitch, ModifiersFromQt) {
    EXPECT_EQ(shiftStateFrom(Qt::ShiftModifier | Qt::AltModifier),
              (TShiftState{true, false, true}));
    EXPECT_EQ(shiftStateFrom(Qt::ControlModifier), ctrl());
    EXPECT_EQ(shiftStateFrom(Qt::NoModifier), TShiftState{});
}

TEST(ToolSwitch, ChoosingATool) {
    ToolFixture f;
    f.t().chooseTool(TToolKind::Line);
    EXPECT_EQ(f.t().topTab(), "tabTop_Line");
    EXPECT_TRUE(f.t().showIntersections());
    f.click({0, 0});
    EXPECT_EQ(f.t().clickedPoints().size(), 1u);
    // Another tool abandons the shape in progress.
    f.t().chooseTool(TToolKind::Rect);
    EXPECT_TRUE(f.t().clickedPoints().empty());
    EXPECT_EQ(f.t().topTab(), "tabTop_Rect");
    f.t().chooseTool(TToolKind::Select);
    EXPECT_FALSE(f.t().showIntersections());
    EXPECT_EQ(f.t().lastUsedTool(), TToolKind::Rect);
}

// --- Lines

TEST(LineTool, TwoClicksSnapToAnExistingEnd) {
    ToolFixture f;
    f.line({0, 0}, {10, 0});
    const int undoBefore = f.s().undoCount();
    f.t().chooseTool(TToolKind::Line);
    f.click({20, 5});
    // 0.22 mm from the end at 10 px/mm: 2.2 pixels, within the snap radius.
    const auto r = f.click({10.2f, 0.1f});
    ASSERT_EQ(f.doc().count(), 2);
    TPM_Path* line = f.doc().at(1);
    EXPECT_TRUE(line->isLine());
    EXPECT_EQ(line->FStartPt, TPointF(20, 5));
    EXPECT_EQ(line->FEndPt, TPointF(10, 0));
    EXPECT_EQ(r.shapeInfo, line);
    EXPECT_TRUE(line->FSelected);
    EXPECT_EQ(f.selectedCount(), 1);
    EXPECT_TRUE(f.t().clickedPoints().empty());
    // Its intersection with the line it ends on is known, and it is one step.
    EXPECT_GE(f.s().intersections().count(), 1);
    EXPECT_EQ(f.s().undoCount(), undoBefore + 1);
    f.s().undo();
    EXPECT_EQ(f.doc().count(), 1);
}

TEST(LineTool, CtrlDisablesSnapping) {
    ToolFixture f;
    f.line({0, 0}, {10, 0});
    f.t().chooseTool(TToolKind::Line);
    f.click({20, 5});
    f.click({10.2f, 0.1f}, ctrl());
    ASSERT_EQ(f.doc().count(), 2);
    EXPECT_EQ(f.doc().at(1)->FEndPt, TPointF(10.2f, 0.1f));
}

TEST(LineTool, ConstraintsTable) {
    struct Case {
        const char* what;
        bool lengthChecked;
        float length;
        TLineAngleMode mode;
        bool shift;
        TPointF cursor;
        TPointF expectedEnd;
    } cases[] = {
        {"free", false, 10, TLineAngleMode::None, false, {3, 4}, {3, 4}},
        {"length 25 with the cursor 10 mm away",
         true,
         25,
         TLineAngleMode::None,
         false,
         {6, 8},
         {15, 20}},
        {"shift: vertical wins", false, 10, TLineAngleMode::None, true, {2, 7}, {0, 7}},
        {"shift: horizontal wins", false, 10, TLineAngleMode::None, true, {-7, 2}, {-7, 0}},
        {"horizontal or vertical option",
         false,
         10,
         TLineAngleMode::HorizontalOrVertical,
         false,
         {5, -3},
         {5, 0}},
        {"shift with a length", true, 12, TLineAngleMode::None, true, {1, -30}, {0, -12}},
        {"a wrong length box counts as unchecked",
         true,
         -4,
         TLineAngleMode::None,
         false,
         {3, 4},
         {3, 4}},
    };
    for (const Case& c : cases) {
        ToolFixture f;
        f.t().settings.lineLengthChecked = c.lengthChecked;
        f.t().settings.lineLength = c.length;
        f.t().settings.lineAngleMode = c.mode;
        f.t().chooseTool(TToolKind::Line);
        f.click({0, 0}, c.shift ? shift() : TShiftState{});
        f.click(c.cursor, c.shift ? shift() : TShiftState{});
        ASSERT_EQ(f.doc().count(), 1) << c.what;
        expectNear(f.doc().at(0)->FEndPt, c.expectedEnd);
        EXPECT_EQ(f.doc().at(0)->FStartPt, TPointF(0, 0)) << c.what;
    }
}

TEST(LineTool, RelativeAngleToALineEndingAtTheStart) {
    ToolFixture f;
    f.line({-10, 0}, {0, 0}); // reference direction from (0, 0): towards -x
    f.t().settings.lineAngleMode = TLineAngleMode::Relative;
    f.t().settings.lineAngle = 90;
    f.t().settings.lineLengthChecked = true;
    f.t().settings.lineLength = 5;
    f.t().chooseTool(TToolKind::Line);
    f.click({0.1f, 0.1f}); // snaps to (0, 0)
    ASSERT_EQ(f.t().clickedPoints().front(), TPointF(0, 0));
    // The cursor below: the candidate turned towards it wins.
    f.click({1, 8}, ctrl());
    ASSERT_EQ(f.doc().count(), 2);
    expectNear(f.doc().at(1)->FEndPt, {0, 5});
    // The preview shows the small arc at the start.
    f.click({0.1f, 0.1f});
    f.move({2, -9}, ctrl());
    const TCanvasOverlay o = f.t().overlay();
    EXPECT_EQ(o.toolPreview.strokes.size(), 2u);
}

TEST(LineTool, SecondClickOnTheSamePointSelectsInstead) {
    ToolFixture f;
    TPM_Path* existing = f.line({0, 0}, {10, 0});
    f.t().chooseTool(TToolKind::Line);
    f.click({5, 0.004f}, ctrl());  // on the existing line, no snapping
    f.click({5, 0.001f}, ctrl());  // the same point to 0.01 mm
    EXPECT_EQ(f.doc().count(), 1); // no zero-length line
    EXPECT_TRUE(existing->FSelected);
    EXPECT_FALSE(f.t().shapeCreated());
}

TEST(LineTool, TangentPointsOfCirclesBecomeSnapTargets) {
    ToolFixture f;
    f.add(shapes::circle({0, 0}, 20)); // radius 10
    f.t().chooseTool(TToolKind::Line);
    f.click({20, 0}, ctrl());
    ASSERT_EQ(f.t().snapPoints().size(), 3u); // two tangent points and the start
    // The tangent point (5, 8.66) is a snap target now.
    f.click({5.1f, 8.7f});
    ASSERT_EQ(f.doc().count(), 2);
    expectNear(f.doc().at(1)->FEndPt, {5, 8.660254f});
    EXPECT_TRUE(f.t().snapPoints().empty()); // cleared with the finished line
}

// --- Rectangles

TEST(RectTool, FourLinesInOrderOneUndoStep) {
    ToolFixture f;
    f.t().chooseTool(TToolKind::Rect);
    const int undoBefore = f.s().undoCount();
    f.click({0, 0}, ctrl());
    f.click({30, 20}, ctrl());
    ASSERT_EQ(f.doc().count(), 4);
    const std::pair<TPointF, TPointF> expected[] = {
        {{0, 0}, {30, 0}}, {{30, 0}, {30, 20}}, {{30, 20}, {0, 20}}, {{0, 20}, {0, 0}}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(f.doc().at(i)->isLine());
        EXPECT_EQ(f.doc().at(i)->FStartPt, expected[i].first) << i;
        EXPECT_EQ(f.doc().at(i)->FEndPt, expected[i].second) << i;
        EXPECT_TRUE(f.doc().at(i)->FSelected);
    }
    EXPECT_EQ(f.s().undoCount(), undoBefore + 1);
    f.s().undo();
    EXPECT_EQ(f.doc().count(), 0);
}

TEST(RectTool, CornersOnOneAxisMakeOneLine) {
    ToolFixture f;
    f.t().chooseTool(TToolKind::Rect);
    f.click({0, 0}, ctrl());
    f.click({0, 20}, ctrl());
    ASSERT_EQ(f.doc().count(), 1);
    EXPECT_EQ(f.doc().at(0)->FEndPt, TPointF(0, 20));
}

TEST(RectTool, FixedWidthAndHeightGrowRightAndDown) {
    ToolFixture f;
    f.t().settings.rectWidthChecked = true;
    f.t().settings.rectWidth = 30;
    f.t().settings.rectHeightChecked = true;
    f.t().settings.rectHeight = 15;
    f.t().chooseTool(TToolKind::Rect);
    f.click({10, 10}, ctrl());
    f.click({-50, -50}, ctrl());
    ASSERT_EQ(f.doc().count(), 4);
    EXPECT_EQ(f.doc().at(1)->FStartPt, TPointF(40, 10));
    EXPECT_EQ(f.doc().at(1)->FEndPt, TPointF(40, 25));
}

// --- Ellipses

TEST(EllipseTool, CircleOrFourQuarterCurves) {
    struct Case {
        float ry;
        bool circle;
    } cases[] = {{10.005f, true}, {10.02f, false}};
    for (const Case& c : cases) {
        ToolFixture f;
        f.t().chooseTool(TToolKind::Ellipse);
        const int undoBefore = f.s().undoCount();
        f.click({50, 50}, ctrl());
        f.click({60, 50 + c.ry}, ctrl());
        EXPECT_EQ(f.s().undoCount(), undoBefore + 1);
        if (c.circle) {
            ASSERT_EQ(f.doc().count(), 1);
            const TPM_Path* e = f.doc().at(0);
            EXPECT_TRUE(e->isEllipse());
            EXPECT_EQ(e->FWidth, 20.0f);
            EXPECT_EQ(e->FHeight, 20.0f);
            EXPECT_EQ(e->FCenter, TPointF(50, 50));
        } else {
            ASSERT_EQ(f.doc().count(), 4);
            expectNear(f.doc().at(0)->FStartPt, {50, 50 + c.ry}); // starts at the bottom
            for (int i = 0; i < 4; ++i) {
                const TPM_Path* q = f.doc().at(i);
                EXPECT_TRUE(q->isBezier());
                // Each quarter ends where the next begins.
                expectNear(q->FEndPt, f.doc().at((i + 1) % 4)->FStartPt);
                // The curve's middle lies on the ellipse.
                const TPointF m =
                    bezierPoint(q->FStartPt, q->FBezierCp1, q->FBezierCp2, q->FEndPt, 0.5);
                const double u = (m.x - 50) / 10.0, v = (m.y - 50) / c.ry;
                EXPECT_NEAR(u * u + v * v, 1.0, 1e-3);
            }
        }
    }
}

TEST(EllipseTool, DiameterBoxesAndShift) {
    ToolFixture f;
    f.t().chooseTool(TToolKind::Ellipse);
    f.click({0, 0}, ctrl());
    f.click({3, 8}, {true, true, false}); // Shift: both radii the larger
    ASSERT_EQ(f.doc().count(), 1);
    EXPECT_EQ(f.doc().at(0)->FWidth, 16.0f);

    ToolFixture g;
    g.t().settings.ellipseDiameterChecked = true;
    g.t().settings.ellipseDiameter = 12;
    g.t().chooseTool(TToolKind::Ellipse);
    g.click({0, 0}, ctrl());
    g.click({40, 1}, ctrl());
    ASSERT_EQ(g.doc().count(), 1);
    EXPECT_EQ(g.doc().at(0)->FWidth, 12.0f);
    EXPECT_EQ(g.doc().at(0)->FHeight, 12.0f);
}

// --- Arcs

TEST(ArcTool, SemicircleBulgesTowardsTheThirdClick) {
    for (float side : {5.0f, -5.0f}) {
        ToolFixture f;
        f.t().settings.arcMode = TArcMode::Semicircle;
        f.t().settings.arcHalfMoonRatio = 100;
        f.t().chooseTool(TToolKind::Arc);
        f.click({0, 0}, ctrl());
        f.click({20, 0}, ctrl());
        f.click({10, side}, ctrl());
        ASSERT_EQ(f.doc().count(), 1);
        const TPM_Path* a = f.doc().at(0);
        EXPECT_TRUE(a->isArc());
        EXPECT_NEAR(a->FWidth, 10, 1e-4);
        EXPECT_NEAR(std::fabs(a->FSweepAngle), 180, 1e-3);
        // Its middle lies on the side of the click.
        const auto pts = const_cast<TPM_Path*>(a)->getControlPoints(false, false, false);
        const TPointF mid = pts[2];
        EXPECT_NEAR(mid.x, 10, 1e-3);
        EXPECT_NEAR(mid.y, side > 0 ? 10 : -10, 1e-3);
    }
}

TEST(ArcTool, RadiusModeKeepsTheChordWithinTheDiameter) {
    ToolFixture f;
    f.t().settings.arcMode = TArcMode::Radius;
    f.t().settings.arcRadius = 5;
    f.t().chooseTool(TToolKind::Arc);
    f.click({0, 0}, ctrl());
    f.click({30, 0}, ctrl()); // 30 > 2r: the end comes to 10 (shortened a hair)
    ASSERT_EQ(f.t().clickedPoints().size(), 2u);
    EXPECT_NEAR(f.t().clickedPoints()[1].x, 10, 0.002);
    f.click({5, -3}, ctrl());
    ASSERT_EQ(f.doc().count(), 1);
    EXPECT_NEAR(f.doc().at(0)->FWidth, 5, 1e-5);
}

TEST(ArcTool, ThreePointsPassThroughTheThird) {
    ToolFixture f;
    f.t().chooseTool(TToolKind::Arc); // three points is the default mode
    f.click({0, 0}, ctrl());
    f.click({20, 0}, ctrl());
    f.click({10, 10}, ctrl());
    // An exact half circle is nudged: still one arc near the circle of radius 10.
    ASSERT_EQ(f.doc().count(), 1);
    TPM_Path* a = f.doc().at(0);
    EXPECT_NEAR(a->FWidth, 10, 0.01);
    EXPECT_EQ(a->FStartPt, TPointF(0, 0));
    EXPECT_EQ(a->FEndPt, TPointF(20, 0));

    ToolFixture g;
    g.t().chooseTool(TToolKind::Arc);
    g.click({0, 0}, ctrl());
    g.click({20, 0}, ctrl());
    g.click({16, -6}, ctrl()); // the circle about (10, 2.333)
    ASSERT_EQ(g.doc().count(), 1);
    TPM_Path* b = g.doc().at(0);
    int idx = 0;
    EXPECT_TRUE(isOnPath(*b, {16, -6}, idx, 0.1f)); // the outline passes the third click
    EXPECT_NEAR(b->FCenter.y, 7.0f / 3.0f, 1e-3);

    // Three points on a line make no arc: the third click is dropped.
    ToolFixture h;
    h.t().chooseTool(TToolKind::Arc);
    h.click({0, 0}, ctrl());
    h.click({20, 0}, ctrl());
    h.click({30, 0}, ctrl());
    EXPECT_EQ(h.doc().count(), 0);
    EXPECT_EQ(h.t().clickedPoints().size(), 2u);
}

TEST(ArcTool, AltWheelStepsTheRadiusBox) {
    ToolFixture f;
    f.t().settings.arcMode = TArcMode::Radius;
    f.t().chooseTool(TToolKind::Arc);
    EXPECT_TRUE(f.t().wheel(120, alt()));
    EXPECT_FLOAT_EQ(f.t().settings.arcRadius, 20.5f);
    EXPECT_TRUE(f.t().wheel(-120, alt()));
    EXPECT_TRUE(f.t().wheel(-120, alt()));
    EXPECT_FLOAT_EQ(f.t().settings.arcRadius, 19.5f);
    EXPECT_FALSE(f.t().wheel(120, {})); // plain wheel zooms: not ours
}

// --- Bezier and dot

TEST(BezierTool, FourClicks) {
    ToolFixture f;
    f.t().chooseTool(TToolKind::Bezier);
    const TPointF pts[] = {{0, 0}, {5, 10}, {15, 10}, {20, 0}};
    for (int i = 0; i < 3; ++i) {
        f.click(pts[i], ctrl());
        EXPECT_EQ(f.doc().count(), 0);
    }
    // While in progress the preview draws back from the cursor through the
    // clicked points, one label per segment.
    f.move({20, 0}, ctrl());
    EXPECT_EQ(f.t().overlay().toolPreview.labels.size(), 3u);
    f.click(pts[3], ctrl());
    ASSERT_EQ(f.doc().count(), 1);
    const TPM_Path* b = f.doc().at(0);
    EXPECT_EQ(b->FStartPt, pts[0]);
    EXPECT_EQ(b->FBezierCp1, pts[1]);
    EXPECT_EQ(b->FBezierCp2, pts[2]);
    EXPECT_EQ(b->FEndPt, pts[3]);
}

TEST(DotTool, OneClickOneDot) {
    ToolFixture f;
    f.t().chooseTool(TToolKind::Dot);
    f.click({3, 4}, ctrl());
    ASSERT_EQ(f.doc().count(), 1);
    EXPECT_EQ(f.doc().at(0)->FShapeType, ShapeType::Dot);
    EXPECT_EQ(f.doc().at(0)->FCenter, TPointF(3, 4));
    EXPECT_FLOAT_EQ(f.doc().at(0)->FWidth, 0.9f);
}

TEST(DrawingTools, NewShapesTakeThePenLayerAndIds) {
    ToolFixture f;
    f.s().setCurrentStyle(4, 0xFF112233u, 2.5f, TStrokeDash::Dash);
    f.doc().addLayer(3, QStringLiteral("cut"), true);
    f.s().setActiveLayer(3);
    const int lastId = f.s().lastId();
    f.t().chooseTool(TToolKind::Dot);
    f.click({1, 1}, ctrl());
    const TPM_Path* d = f.doc().at(0);
    EXPECT_EQ(d->FPalletIndex, 4);
    EXPECT_EQ(d->FColor, 0xFF112233u);
    EXPECT_EQ(d->FThickness, 2.5f);
    EXPECT_EQ(d->FDash, TStrokeDash::Dash);
    EXPECT_EQ(d->FLayerID, 3);
    EXPECT_EQ(d->FID, lastId + 1);
}

TEST(DrawingTools, NewShapeIsTheOnlySelectionUnlessShiftIsHeld) {
    ToolFixture f;
    TPM_Path* old = f.line({50, 50}, {60, 50});
    old->FSelected = true;
    f.t().chooseTool(TToolKind::Dot);
    f.click({1, 1});
    EXPECT_FALSE(old->FSelected);
    EXPECT_EQ(f.selectedCount(), 1);
    old->FSelected = true;
    f.click({5, 5}, shift());
    EXPECT_TRUE(old->FSelected);
    EXPECT_EQ(f.selectedCount(), 3);
}

// --- Esc

TEST(Escape, DropsClicksThenSelectionThenTheTool) {
    ToolFixture f;
    f.t().chooseTool(TToolKind::Line);
    f.click({0, 0}, ctrl());
    ASSERT_EQ(f.t().clickedPoints().size(), 1u);
    f.t().escape();
    EXPECT_TRUE(f.t().clickedPoints().empty());
    EXPECT_EQ(f.t().currentTool(), TToolKind::Line);
    EXPECT_EQ(f.doc().count(), 0);
    f.t().escape();
    EXPECT_EQ(f.t().currentTool(), TToolKind::Select);
    // In Select with nothing in progress or selected: back to the last tool.
    f.t().escape();
    EXPECT_EQ(f.t().currentTool(), TToolKind::Line);

    // With a selection, Esc in a tool clears it before leaving the tool.
    f.click({0, 0}, ctrl());
    f.click({10, 0}, ctrl());
    ASSERT_EQ(f.selectedCount(), 1);
    f.t().escape();
    EXPECT_EQ(f.selectedCount(), 0);
    EXPECT_EQ(f.t().currentTool(), TToolKind::Line);
}

// --- Dragging shapes

TEST(ShapeDrag, MovesTheShapeAndItsIntersectionsInOneStep) {
    ToolFixture f;
    f.t().options.showGrid = false;
    TPM_Path* moving = f.line({0, 0}, {20, 0});
    f.line({10, -10}, {10, 10}); // crosses at (10, 0)
    ASSERT_EQ(f.s().intersections().count(), 1);
    f.click({3, 0});
    ASSERT_TRUE(moving->FSelected);
    const int undoBefore = f.s().undoCount();
    const auto r = f.drag({3, 0}, {3, 4.37f});
    EXPECT_EQ(moving->FStartPt, TPointF(0, 4.37f));
    EXPECT_EQ(moving->FEndPt, TPointF(20, 4.37f));
    EXPECT_EQ(r.shapeInfo, moving);
    ASSERT_EQ(f.s().intersections().count(), 1);
    expectNear(f.s().intersections().at(0)->FPoint, {10, 4.37f});
    EXPECT_EQ(f.s().undoCount(), undoBefore + 1);
    f.s().undo();
    EXPECT_EQ(f.doc().at(0)->FStartPt, TPointF(0, 0));
    expectNear(f.s().intersections().at(0)->FPoint, {10, 0});
}

TEST(ShapeDrag, GripPointSnapsToATarget) {
    ToolFixture f;
    f.t().options.showGrid = false;
    TPM_Path* moving = f.line({0, 0}, {20, 0});
    f.line({30, 7}, {40, 7});
    f.click({1, 0});
    // Grabbed near its start; dropped 0.25 mm from (30, 7): the grip (the
    // start) lands on the other line's start.
    f.drag({1, 0}, {31.25f, 7});
    EXPECT_EQ(moving->FStartPt, TPointF(30, 7));
}

TEST(ShapeDrag, ShiftKeepsTheDominantAxis) {
    ToolFixture f;
    f.t().options.showGrid = false;
    TPM_Path* moving = f.line({0, 0}, {20, 0});
    f.click({3, 0});
    f.move({3, 0});
    f.down({3, 0});
    f.move({6, 2}); // diagonal without Shift
    f.move({9, 1}, shift());
    f.up({9, 1}, shift());
    EXPECT_EQ(moving->FStartPt, TPointF(6, 0)); // the y movement went back
}

TEST(ShapeDrag, DropAtThePressChangesNothing) {
    ToolFixture f;
    TPM_Path* moving = f.line({0, 0}, {20, 0});
    f.click({3, 0});
    const int undoBefore = f.s().undoCount();
    f.pressAndMove({3, 0}, {8, 5});
    EXPECT_TRUE(f.t().isShapeDragging());
    EXPECT_NE(moving->FStartPt, TPointF(0, 0)); // moved while dragging
    f.up({3, 0});
    EXPECT_EQ(moving->FStartPt, TPointF(0, 0));
    EXPECT_EQ(moving->FEndPt, TPointF(20, 0));
    EXPECT_EQ(f.s().undoCount(), undoBefore);
}

TEST(ShapeDrag, CircleClingsToANearLine) {
    ToolFixture f;
    f.t().options.showGrid = false;
    TPM_Path* c = f.add(shapes::circle({0, 0}, 10)); // radius 5
    f.line({-20, 20}, {20, 20});
    f.click({5, 0}); // on the circle's outline
    ASSERT_TRUE(c->FSelected);
    // Moved 14.6 down: the gap to the line is 0.4 mm = 4 pixels: it touches.
    f.drag({5, 0}, {5, 14.6f});
    EXPECT_NEAR(c->FCenter.y, 15, 1e-4);
    EXPECT_NEAR(c->FCenter.x, 0, 1e-4);
}

// --- Dragging ends and control points

TEST(EndDrag, LineEndSnapsAndIsOneStep) {
    ToolFixture f;
    TPM_Path* a = f.line({0, 0}, {10, 0});
    f.line({20, 5}, {30, 5});
    f.click({5, 0});
    const int undoBefore = f.s().undoCount();
    // Grab the end (snapped under the cursor) and drop it near (20, 5).
    f.drag({10.05f, 0}, {20.1f, 5.1f});
    EXPECT_EQ(a->FStartPt, TPointF(0, 0));
    EXPECT_EQ(a->FEndPt, TPointF(20, 5));
    EXPECT_EQ(f.s().undoCount(), undoBefore + 1);
}

TEST(EndDrag, ShiftKeepsTheLineDirection) {
    ToolFixture f;
    TPM_Path* a = f.line({0, 0}, {10, 0});
    f.click({5, 0});
    f.drag({10.05f, 0}, {14, 3}, shift());
    EXPECT_EQ(a->FStartPt, TPointF(0, 0));
    // Same direction; the length is the distance from the fixed end to the cursor.
    expectNear(a->FEndPt, {float(std::hypot(14.0, 3.0)), 0});
}

TEST(EndDrag, EscapeCancels) {
    ToolFixture f;
    TPM_Path* a = f.line({0, 0}, {10, 0});
    f.click({5, 0});
    f.pressAndMove({10.05f, 0}, {15, 5});
    ASSERT_TRUE(f.t().isEdgeDragging());
    EXPECT_EQ(f.t().overlay().dragPreviewShapes.size(), 1u);
    f.t().escape();
    f.up({15, 5});
    EXPECT_EQ(a->FEndPt, TPointF(10, 0));
    EXPECT_EQ(f.selectedCount(), 0);
}

TEST(EndDrag, ArcSweepRoundsNearWholeAngles) {
    struct Case {
        double cursorDeg; // where the cursor is, seen from the centre
        bool ctrlHeld;
        double expectedSweep;
    } cases[] = {
        {90.7, false, 90.0},  // within 1 degree of a multiple of 5
        {90.7, true, 90.7},   // Ctrl: no rounding
        {62.05, false, 62.0}, // within 0.1 of a whole degree
        {62.3, false, 62.3},
    };
    for (const Case& c : cases) {
        ToolFixture f;
        f.t().options.showGrid = false;
        TPM_Path* a = f.add(shapes::arc({0, 0}, 10, 0, 45)); // from (10, 0) clockwise
        a->FSelected = true;
        const TPointF end = a->FEndPt + TPointF(0.03f, 0.03f); // near the end: it snaps
        const double t = degToRad(c.cursorDeg);
        const TPointF cursor{float(12 * std::cos(t)), float(12 * std::sin(t))};
        f.move(end);
        f.down(end);
        f.move(cursor, c.ctrlHeld ? ctrl() : TShiftState{});
        f.up(cursor, c.ctrlHeld ? ctrl() : TShiftState{});
        EXPECT_NEAR(a->FSweepAngle, c.expectedSweep, 0.01) << c.cursorDeg;
        EXPECT_NEAR(calcDistance(a->FEndPt, {0, 0}), 10, 1e-4);
    }
}

TEST(ControlPointDrag, MovesTheHandleAndMirrorsTheJoinedCurveWithShift) {
    ToolFixture f;
    f.t().options.showGrid = false;
    TPM_Path* a = f.add(shapes::bezier({0, 0}, {5, 5}, {15, 5}, {20, 0}));
    TPM_Path* b = f.add(shapes::bezier({20, 0}, {25, -5}, {35, -5}, {40, 0}));
    a->FSelected = true;
    const int undoBefore = f.s().undoCount();
    f.drag({15, 5}, {16, 8}, ctrl());
    EXPECT_EQ(a->FBezierCp2, TPointF(16, 8));
    EXPECT_EQ(b->FBezierCp1, TPointF(25, -5)); // untouched without Shift
    EXPECT_EQ(f.s().undoCount(), undoBefore + 1);
    f.drag({16, 8}, {14, 6}, {true, true, false});
    EXPECT_EQ(a->FBezierCp2, TPointF(14, 6));
    EXPECT_EQ(b->FBezierCp1, TPointF(26, -6)); // mirrored through the joint (20, 0)
}

TEST(ControlPointMenu, OpponentArmFlatSameLengthSymmetric) {
    struct Case {
        int command; // 0 flat, 1 same length, 2 symmetric
        TPointF expected;
    } cases[] = {
        {0, {20 + 3 * 0.6f, -3 * 0.8f}},  // b's arm (length 3) continues a's line
        {1, {20 + 10 * 0.6f, 10 * 0.8f}}, // b keeps its direction, a's length 10
        {2, {20 + 6, -8}},                // both
    };
    for (const Case& c : cases) {
        ToolFixture f;
        // a's second arm from the joint (20, 0): (-6, 8), length 10.
        TPM_Path* a = f.add(shapes::bezier({0, 0}, {5, 5}, {14, 8}, {20, 0}));
        // b's first arm: (1.8, 2.4), length 3.
        TPM_Path* b = f.add(shapes::bezier({20, 0}, {21.8f, 2.4f}, {35, -5}, {40, 0}));
        a->FSelected = true;
        f.t().mouseDown(f.ev({14, 8}, {}, TMouseButton::Right));
        const auto menu = f.t().mouseUp(f.ev({14, 8}, {}, TMouseButton::Right));
        ASSERT_EQ(menu.contextMenu, TContextMenu::BezierControlPoint);
        bool done = false;
        if (c.command == 0)
            done = f.t().bezierCpMakeOpponentFlat();
        else if (c.command == 1)
            done = f.t().bezierCpMakeOpponentSameLength();
        else
            done = f.t().bezierCpMakeOpponentSymmetric();
        EXPECT_TRUE(done);
        expectNear(b->FBezierCp1, c.expected);
    }
}

TEST(ShapeDrag, AnotherToolOrAnUndoEndsItSafely) {
    ToolFixture f;
    TPM_Path* moving = f.line({0, 0}, {20, 0});
    f.click({3, 0});
    const int undoBefore = f.s().undoCount();
    f.pressAndMove({3, 0}, {8, 5});
    ASSERT_TRUE(f.t().isShapeDragging());
    // A tool key in the middle of a drag: the shape goes back, nothing recorded.
    f.t().chooseTool(TToolKind::Line);
    EXPECT_FALSE(f.t().isShapeDragging());
    EXPECT_EQ(moving->FStartPt, TPointF(0, 0));
    EXPECT_EQ(f.s().undoCount(), undoBefore);

    // An undo replaces every shape: the drag is dropped without touching them.
    f.t().chooseTool(TToolKind::Select);
    f.click({3, 0});
    f.pressAndMove({3, 0}, {8, 5});
    ASSERT_TRUE(f.t().isShapeDragging());
    f.s().undo();
    const TCanvasOverlay o = f.t().overlay(); // painting in between is safe
    EXPECT_TRUE(o.tangencyLines.empty());
    f.move({9, 6});
    f.up({9, 6});
    EXPECT_FALSE(f.t().isShapeDragging());
    EXPECT_EQ(f.doc().count(), 0);
}

// --- The boxes of the tab bar acting on the selection

TEST(TabBoxes, LineLengthAndEllipseSize) {
    ToolFixture f;
    TPM_Path* a = f.line({1, 1}, {4, 5}); // length 5
    TPM_Path* b = f.line({0, 0}, {0, -2});
    TPM_Path* e = f.add(shapes::ellipse({10, 10}, 4, 6));
    a->FSelected = b->FSelected = e->FSelected = true;
    const int undoBefore = f.s().undoCount();
    EXPECT_EQ(setSelectedLinesLength(f.s(), 10), 2);
    EXPECT_EQ(f.s().undoCount(), undoBefore + 1);
    EXPECT_EQ(a->FStartPt, TPointF(1, 1));
    expectNear(a->FEndPt, {7, 9});
    expectNear(b->FEndPt, {0, -10});
    EXPECT_EQ(setSelectedLinesLength(f.s(), -1), 0); // a wrong value changes nothing

    struct Case {
        bool diameter, height;
        float w, h;
    } cases[] = {{true, true, 8, 3}, {true, false, 8, 8}, {false, true, 3, 3}};
    for (const Case& c : cases) {
        TToolSettings s;
        s.ellipseDiameterChecked = c.diameter;
        s.ellipseDiameter = 8;
        s.ellipseHeightChecked = c.height;
        s.ellipseHeight = 3;
        EXPECT_EQ(setSelectedEllipsesSize(f.s(), s), 1);
        EXPECT_EQ(e->FWidth, c.w);
        EXPECT_EQ(e->FHeight, c.h);
        EXPECT_EQ(e->FCenter, TPointF(10, 10));
    }
    // Neither box checked: the ellipses stay as they are.
    const int steps = f.s().undoCount();
    EXPECT_EQ(setSelectedEllipsesSize(f.s(), TToolSettings{}), 0);
    EXPECT_EQ(e->FWidth, 3.0f);
    EXPECT_EQ(f.s().undoCount(), steps);
}

// --- Rubber bands

TEST(Previews, WhatEachToolShowsInProgress) {
    TToolSettings s;
    // Rectangle: the outline and four length labels.
    TToolPreview p = TRectangleTool().preview({{0, 0}}, {30, 20}, false, s);
    ASSERT_EQ(p.strokes.size(), 1u);
    ASSERT_EQ(p.labels.size(), 4u);
    EXPECT_EQ(p.labels[0].length, 30.0);
    EXPECT_EQ(p.labels[0].at, TPointF(15, 0));
    EXPECT_EQ(p.labels[2].length, 20.0);
    // Ellipse: width 30 px above the centre, height at it, a dot at it.
    p = TEllipseTool().preview({{5, 5}}, {8, 9}, false, s);
    ASSERT_EQ(p.labels.size(), 2u);
    EXPECT_EQ(p.labels[0].prefix, "Width=");
    EXPECT_EQ(p.labels[0].length, 6.0);
    EXPECT_EQ(p.labels[0].offsetYPx, -30.0f);
    EXPECT_EQ(p.labels[1].prefix, "Height=");
    EXPECT_EQ(p.labels[1].length, 8.0);
    ASSERT_EQ(p.dots.size(), 1u);
    EXPECT_EQ(previewLabelText(p.labels[0], lengthFormatFor(umMM), QLocale::c()),
              QStringLiteral("Width=") +
                  formatLength(lengthFormatFor(umMM), true, false, 6.0, QLocale::c()));
    // Arc by radius: both possible arcs after one point, the chosen one in
    // the centre-line colour after two.
    s.arcMode = TArcMode::Radius;
    s.arcRadius = 10;
    p = TArcTool().preview({{0, 0}}, {12, 0}, false, s);
    EXPECT_EQ(p.strokes.size(), 2u);
    EXPECT_FALSE(p.centrelineColour);
    p = TArcTool().preview({{0, 0}, {12, 0}}, {6, 5}, false, s);
    EXPECT_EQ(p.strokes.size(), 1u);
    EXPECT_TRUE(p.centrelineColour);
    ASSERT_EQ(p.labels.size(), 2u);
    EXPECT_EQ(p.labels[0].prefix, "Distance=");
    EXPECT_EQ(p.labels[1].prefix, "R = ");
    EXPECT_EQ(p.labels[1].length, 10.0);
    // Three points: a line after one point.
    s.arcMode = TArcMode::ThreePoints;
    p = TArcTool().preview({{0, 0}}, {12, 0}, false, s);
    ASSERT_EQ(p.strokes.size(), 1u);
    EXPECT_EQ(p.strokes[0].count(), 2);
    // Nothing in progress: nothing to draw.
    EXPECT_TRUE(TLineTool().preview({}, {1, 1}, false, s).isEmpty());
}
