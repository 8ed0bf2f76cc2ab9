// The canvas tools as one object: the tools that act on what is drawn
// (stitching, beveling, trimming, notches) reached through clicks, the Esc
// order with a stitch in progress, and the overlay handed to the renderer.
// Also the Edit menu's commands on the selection.

#include "SessionFixture.h"
#include "canvas/ToolController.h"
#include "canvas/tools/StitchingTool.h"
#include "canvas/tools/TrimTool.h"
#include "commands/EditCommands.h"
#include "render/Renderer.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Fixture wraps the session fixture with a tool controller bound to its session. The tests draw
// and read shapes through the inherited helpers (line, add, ofType, doc) and drive the tools only
// through ev and click.
struct Fixture : fixtures::SessionFixture {
    std::unique_ptr<TToolController> tools;
    // This is the scale carried by every event that ev builds, and no test here changes it.
    float scale = 10.0f;

    // Base classes are constructed before this body runs, so *session already exists when the
    // controller is bound to it.
    Fixture() { tools = std::make_unique<TToolController>(*session); }
    // ev builds a left-button event at a document point, with no modifiers unless some are given.
    TPointerEvent ev(TPointF mm, TShiftState m = {}) const {
        return {mm, m, scale, TMouseButton::Left};
    }
    // A click is a move, a press and a release at one point, so no tool sees a drag. Only the
    // release's response is returned, and the tests read messages, stitch reports and
    // command-state flags from it.
    TCanvasResponse click(TPointF mm, TShiftState m = {}) {
        tools->mouseMove(ev(mm, m));
        tools->mouseDown(ev(mm, m));
        return tools->mouseUp(ev(mm, m));
    }
    // The four lines are chained so that each one ends where the next begins, closing back at a.
    // For example, a=(0,0) and b=(100,60) go (0,0)→(100,0)→(100,60)→(0,60)→(0,0). Document index 0
    // is the edge at a.y and index 2 is the edge at b.y.
    void rectangle(TPointF a, TPointF b) {
        line(a, {b.x, a.y});
        line({b.x, a.y}, b);
        line(b, {a.x, b.y});
        line({a.x, b.y}, a);
    }
};

// Both coordinates must differ by strictly less than tol, so a difference of exactly 0.01 fails
// with the default.
bool near(TPointF a, TPointF b, float tol = 0.01f) {
    return std::fabs(a.x - b.x) < tol && std::fabs(a.y - b.y) < tol;
}

// The endpoints may match in either order, so a tool that shortens a line and flips its direction
// still passes.
bool joins(const TPM_Path& l, TPointF a, TPointF b) {
    return (near(l.FStartPt, a) && near(l.FEndPt, b)) || (near(l.FStartPt, b) && near(l.FEndPt, a));
}

} // namespace

// --- Beveling

TEST(CanvasToolsBevel, ClickingTwoLinesOfACornerRoundsIt) {
    Fixture f;
    f.line({0, 0}, {50, 0});
    f.line({0, 0}, {0, 50});
    ASSERT_TRUE(f.tools->chooseTool(TToolKind::Beveling).toolChanged);
    // The radius is set after the tool is chosen and before either click.
    f.tools->corners.bevelRadius = 5.0f;
    const int undoBefore = f.session->undoCount();
    f.click({25, 0});
    EXPECT_TRUE(f.ofType(ShapeType::Arc).empty()); // one line: nothing yet
    // Two perpendicular lines meet at the origin and the radius is 5, so the arc's centre is
    // (5,5). It touches the lines at (5,0) and (0,5), and each line is cut back to start there.
    const TCanvasResponse r = f.click({0, 25});
    EXPECT_FALSE(r.hasMessage());
    const auto arcs = f.ofType(ShapeType::Arc);
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_TRUE(near(arcs[0]->FCenter, {5, 5}));
    const auto lines = f.ofType(ShapeType::Line);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(joins(*lines[0], {5, 0}, {50, 0}));
    EXPECT_TRUE(joins(*lines[1], {0, 5}, {0, 50}));
    // The arc and both shortened lines count as a single undo step, so one undo removes the whole
    // bevel.
    EXPECT_EQ(f.session->undoCount(), undoBefore + 1);
    f.session->undo();
    EXPECT_TRUE(f.ofType(ShapeType::Arc).empty());
}

TEST(CanvasToolsBevel, ParallelLinesAreRefusedWithAMessageAndStayAsTheyWere) {
    Fixture f;
    f.line({0, 0}, {50, 0});
    f.line({0, 10}, {50, 10});
    f.tools->chooseTool(TToolKind::Beveling);
    // The first click only picks a line, so the undo count is sampled after it.
    f.click({25, 0});
    const int undoBefore = f.session->undoCount();
    const TCanvasResponse r = f.click({25, 10});
    EXPECT_TRUE(r.hasMessage());
    EXPECT_TRUE(f.ofType(ShapeType::Arc).empty());
    EXPECT_TRUE(joins(*f.doc().at(0), {0, 0}, {50, 0}));
    EXPECT_TRUE(joins(*f.doc().at(1), {0, 10}, {50, 10}));
    // A refused bevel records no undo step.
    EXPECT_EQ(f.session->undoCount(), undoBefore);
}

// --- Trimming and notches

TEST(CanvasToolsTrim, AClickRemovesTheStretchBetweenTheCrossingsAroundIt) {
    Fixture f;
    f.line({0, 0}, {30, 0});
    f.line({10, -5}, {10, 5});
    f.line({20, -5}, {20, 5});
    ASSERT_TRUE(f.tools->chooseTool(TToolKind::Trimming).toolChanged);
    const int undoBefore = f.session->undoCount();
    // The line from 0 to 30 is crossed at x=10 and x=20, so a click at 15 removes the stretch from
    // 10 to 20 and leaves two pieces.
    const TCanvasResponse r = f.click({15, 0});
    EXPECT_FALSE(r.hasMessage());
    std::vector<TPM_Path*> horizontal;
    // The vertical crossing lines stay, so only the horizontal pieces are collected. Their order
    // is not assumed, hence the either-or checks below.
    for (TPM_Path* l : f.ofType(ShapeType::Line)) {
        if (std::fabs(l->FStartPt.y - l->FEndPt.y) < 1e-4f)
            horizontal.push_back(l);
    }
    ASSERT_EQ(horizontal.size(), 2u);
    EXPECT_TRUE(joins(*horizontal[0], {0, 0}, {10, 0}) || joins(*horizontal[1], {0, 0}, {10, 0}));
    EXPECT_TRUE(joins(*horizontal[0], {20, 0}, {30, 0}) || joins(*horizontal[1], {20, 0}, {30, 0}));
    EXPECT_EQ(f.session->undoCount(), undoBefore + 1);
}

TEST(CanvasToolsTrim, AnOvalIsRefusedWithItsMessage) {
    Fixture f;
    f.add(shapes::ellipse({0, 0}, 30, 20));
    f.tools->chooseTool(TToolKind::Trimming);
    const TCanvasResponse r = f.click({15, 0});
    EXPECT_EQ(r.message.key, QStringLiteral("OvalTrimmingNotSupported"));
    EXPECT_EQ(f.doc().count(), 1);
}

TEST(CanvasToolsTrim, NotchModeCutsAVFromTwoClicksWithAPreviewBetween) {
    Fixture f;
    f.line({0, 0}, {40, 0});
    f.tools->chooseTool(TToolKind::Trimming);
    f.tools->setNotchMode(true);
    f.tools->corners.notchDepth = 5.0f;
    f.tools->corners.notchAngle = 45.0f;
    // The first click only records the notch's mouth on the line and changes no shape.
    f.click({20, 0});
    EXPECT_EQ(f.doc().count(), 1);
    ASSERT_TRUE(f.tools->notch().mouth());
    // While the mouth waits, moving the cursor gives a preview V in the overlay.
    f.tools->mouseMove(f.ev({20, 10}));
    const TToolOverlay o = f.tools->overlay(TViewTransform(), {});
    EXPECT_EQ(o.strokes.size(), 2u); // the two edges of the V
    f.click({20, 10});
    EXPECT_EQ(f.doc().count(), 3);
    EXPECT_FALSE(f.tools->notch().mouth());
    // Esc drops a waiting notch before anything else.
    f.click({10, 0});
    ASSERT_TRUE(f.tools->notch().mouth());
    f.tools->escape();
    EXPECT_FALSE(f.tools->notch().mouth());
    EXPECT_EQ(f.tools->currentTool(), TToolKind::Trimming);
}

// --- Stitching

TEST(CanvasToolsStitch, AClickOnAClosedOutlinePricksARingAndReportsIt) {
    Fixture f;
    f.rectangle({0, 0}, {100, 60});
    f.tools->chooseTool(TToolKind::Stitch);
    f.tools->chooseIron(f.irons.front()->FPrickingIron, 1);
    // (50,0) is the middle of the rectangle's top edge, which is one of the four chained lines.
    const TCanvasResponse r = f.click({50, 0});
    ASSERT_TRUE(r.stitched);
    EXPECT_TRUE(r.stitched->isRing);
    EXPECT_GT(r.stitched->holesMade, 10);
    // The reported hole count must match the Hole shapes actually added.
    EXPECT_EQ(int(f.ofType(ShapeType::Hole).size()), r.stitched->holesMade);
    EXPECT_TRUE(r.commandStatesChanged);
}

TEST(CanvasToolsStitch, EscapeEndsTheStitchFirstThenLeavesTheTool) {
    Fixture f;
    f.line({0, 0}, {100, 0});
    f.tools->chooseTool(TToolKind::Stitch);
    f.tools->chooseIron(f.irons.front()->FPrickingIron, 4);
    // A click at the line's start begins a stitch, and the tool then offers candidate points.
    f.click({0, 0});
    ASSERT_EQ(f.tools->stitching().FStitchingCount, 1);
    // The candidates are snap targets and marks of the overlay; the next
    // press is previewed at the cursor.
    ASSERT_FALSE(f.tools->stitching().FStitchIntersections.empty());
    f.tools->mouseMove(f.ev({20, 0}));
    const TToolOverlay o = f.tools->overlay(TViewTransform(), {});
    EXPECT_FALSE(o.marks.empty());
    EXPECT_FALSE(o.strokes.empty());
    // The first Esc ends the stitch in progress, and only a second Esc leaves the tool for Select.
    f.tools->escape();
    EXPECT_EQ(f.tools->stitching().FStitchingCount, 0);
    EXPECT_EQ(f.tools->currentTool(), TToolKind::Stitch);
    f.tools->escape();
    EXPECT_EQ(f.tools->currentTool(), TToolKind::Select);
}

TEST(CanvasToolsOverlay, TheRubberBandAndItsCentredLabels) {
    Fixture f;
    f.tools->chooseTool(TToolKind::Rect);
    // One click fixes the first corner, and the move afterwards stretches the rubber band to
    // (30,20).
    f.click({0, 0});
    f.tools->mouseMove(f.ev({30, 20}));
    TViewTransform view;
    const TToolOverlay o = f.tools->overlay(view, {});
    ASSERT_FALSE(o.strokes.empty());
    ASSERT_EQ(o.texts.size(), 4u);
    for (const TOverlayText& t : o.texts)
        EXPECT_TRUE(t.centred);
    // Only the fixed first corner counts as a clicked point; the cursor position does not.
    EXPECT_EQ(o.clickedPoints.size(), 1u);
}

// --- Edit commands

TEST(EditCommands, DeleteTakesTheSelectedShapesOfTheActiveLayerInOneStep) {
    Fixture f;
    // The layer helper's third argument places b on layer 1, while a and the third line use the
    // active layer.
    f.doc().addLayer(1, QStringLiteral("Other"), true);
    TPM_Path* a = f.line({0, 0}, {10, 0});
    TPM_Path* b = f.line({0, 5}, {10, 5}, 1);
    f.line({0, 9}, {10, 9});
    a->FSelected = b->FSelected = true;
    const int undoBefore = f.session->undoCount();
    // Of the two selected shapes only a is on the active layer, so one shape is deleted. b then
    // moves up to index 0.
    EXPECT_EQ(deleteSelectedShapes(*f.session), 1);
    EXPECT_EQ(f.doc().count(), 2);
    EXPECT_EQ(f.doc().indexOf(b), 0); // the other layer's shape stays
    EXPECT_EQ(f.session->undoCount(), undoBefore + 1);
    // A delete that finds nothing adds no undo step.
    EXPECT_EQ(deleteSelectedShapes(*f.session), 0); // nothing selected on this layer
    EXPECT_EQ(f.session->undoCount(), undoBefore + 1);
}

TEST(EditCommands, DeletingAMemberOfAMandalaSetTakesTheWholeSet) {
    Fixture f;
    for (int i = 0; i < 6; ++i) {
        auto l = shapes::line({float(i), 0}, {float(i), 5});
        if (i == 2 || i == 4)
            l->FMandalaID = 9;
        f.add(std::move(l)); // ids 1 to 6
    }
    // Selecting ids 1 and 3 pulls in id 5, which shares mandala 9 with id 3. That makes three
    // deletions, leaving ids 2, 4 and 6.
    f.doc()[0]->FSelected = true;
    f.doc()[2]->FSelected = true;
    EXPECT_EQ(deleteSelectedShapes(*f.session), 3);
    std::vector<int> ids;
    for (const auto& p : f.doc())
        ids.push_back(p->FID);
    EXPECT_EQ(ids, (std::vector<int>{2, 4, 6}));
}

TEST(EditCommands, SelectAllTakesTheVisibleShapesOfTheActiveLayer) {
    Fixture f;
    f.doc().addLayer(1, QStringLiteral("Other"), true);
    TPM_Path* a = f.line({0, 0}, {10, 0});
    TPM_Path* hiddenType = f.line({0, 5}, {10, 5});
    hiddenType->FPalletIndex = 3;
    TPM_Path* other = f.line({0, 9}, {10, 9}, 1);
    TPalletList pallets = createDefaultPallets();
    pallets[3].FIsVisible = false;
    // The line type of hiddenType (index 3) is made invisible and other is on layer 1, so only a
    // is selected.
    EXPECT_EQ(selectAllShapes(*f.session, &pallets), 1);
    EXPECT_TRUE(a->FSelected);
    EXPECT_FALSE(hiddenType->FSelected);
    EXPECT_FALSE(other->FSelected);
}

TEST(EditCommands, MovingReversingAndArcsToCurvesEachAreOneStep) {
    Fixture f;
    TPM_Path* l = f.line({0, 0}, {10, 0});
    TPM_Path* a = f.add(shapes::arc({0, 0}, 10, 0, 180));
    l->FSelected = a->FSelected = true;
    int steps = f.session->undoCount();

    // Both selected shapes move. The line from (0,0) to (10,0) becomes (0.1,-1) to (10.1,-1).
    EXPECT_EQ(moveSelectionBy(*f.session, {0.1f, -1}), 2);
    EXPECT_TRUE(joins(*l, {0.1f, -1}, {10.1f, -1}));
    EXPECT_EQ(f.session->undoCount(), ++steps);

    // Reversing swaps the endpoints, so the line now starts at (10.1,-1).
    EXPECT_EQ(reverseSelectedPaths(*f.session), 2);
    EXPECT_TRUE(near(l->FStartPt, {10.1f, -1}));
    EXPECT_EQ(f.session->undoCount(), ++steps);

    // 180 degrees: split into pieces of at most 90, each a curve.
    EXPECT_EQ(convertSelectedArcsToBeziers(*f.session), 1);
    EXPECT_TRUE(f.ofType(ShapeType::Arc).empty());
    EXPECT_GE(f.ofType(ShapeType::Bezier).size(), 2u);
    std::set<int> ids;
    for (const auto& p : f.doc())
        ids.insert(p->FID);
    EXPECT_EQ(int(ids.size()), f.doc().count()); // every piece has its own id
    EXPECT_EQ(f.session->undoCount(), ++steps);
}

TEST(EditCommands, ARectangleMadeATemplateAndSeparatedIsFourLinesAgain) {
    Fixture f;
    f.rectangle({0, 0}, {20, 10});
    for (const auto& p : f.doc())
        p->FSelected = true;
    TLineStyle style;
    style.color = 0xFF00FFFFu;
    style.thickness = 1.5f;
    // With copy false, the four selected lines are replaced by one template shape of type Other,
    // which is left selected.
    TPM_Path* t = convertSelectionToTemplate(*f.session, style, false);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(f.doc().count(), 1);
    EXPECT_EQ(t->FShapeType, ShapeType::Other);
    EXPECT_TRUE(t->FSelected);
    EXPECT_EQ(separateSelectedTemplates(*f.session, style), 4);
    ASSERT_EQ(f.ofType(ShapeType::Line).size(), 4u);
    EXPECT_TRUE(f.ofType(ShapeType::Other).empty());

    // A copy keeps the originals.
    for (const auto& p : f.doc())
        p->FSelected = true;
    // With copy true the four lines stay, so the document holds the four lines plus the new
    // template.
    ASSERT_NE(convertSelectionToTemplate(*f.session, style, true), nullptr);
    EXPECT_EQ(f.doc().count(), 5);
}

TEST(EditCommands, TheBoundaryOfASquareWithAMargin) {
    Fixture f;
    f.rectangle({0, 0}, {10, 10});
    f.doc().at(0)->FSelected = true;
    f.doc().at(2)->FSelected = true;
    TLineStyle style;
    const auto lines = drawBoundaryRectangle(*f.session, 5.0f, style);
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), 4u);
    EXPECT_TRUE(joins(*lines->at(0), {-5, -5}, {15, -5}));
    EXPECT_TRUE(joins(*lines->at(2), {15, 15}, {-5, 15}));

    Fixture empty;
    // A session with no shapes gives the NoShapes error instead of lines.
    EXPECT_EQ(drawBoundaryRectangle(*empty.session, 5.0f, style).error(), TGeomError::NoShapes);
}
