// Drawing on the real canvas as a user does: tool keys, mouse presses and
// releases in pixels, typed lengths, Escape, drags; then the document, the
// undo history and the painted pixels are checked.

#include "CanvasFixture.h"

#include "base/ui/NumberBox.h"
#include "canvas/ui/LayersPanel.h"
#include "canvas/ui/ToolTabs.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>

using namespace fixtures;

namespace {

using CanvasDrawing = CanvasTest;

// Two points count as the same when each coordinate differs by less than 1e-4, so float results of
// snapping, moving or nudging compare equal to the exact values written in the tests.
bool samePoint(TPointF a, TPointF b) {
    return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f;
}

// The line's two ends, in either order, are a and b.
bool lineJoins(const TPM_Path& line, TPointF a, TPointF b) {
    return line.isLine() && ((samePoint(line.FStartPt, a) && samePoint(line.FEndPt, b)) ||
                             (samePoint(line.FStartPt, b) && samePoint(line.FEndPt, a)));
}

// Scans every intersection the session holds and returns true at the first one within 0.01 of p on
// both axes; an empty list gives false.
bool hasIntersectionAt(const TDocumentSession& s, TPointF p) {
    for (const auto& i : s.intersections()) {
        if (std::fabs(i->FPoint.x - p.x) < 0.01f && std::fabs(i->FPoint.y - p.y) < 0.01f)
            return true;
    }
    return false;
}

} // namespace

TEST_F(CanvasDrawing, ALineFromTwoClicksSnapsToAnExistingEndPoint) {
    TfrmPelm& w = startShown();
    addLine({0, 0}, {20, 0});
    const int undoBefore = w.session().undoCount();
    key('l');
    EXPECT_TRUE(w.action(QStringLiteral("sbLine"))->isChecked());
    EXPECT_TRUE(w.topTabs()->currentWidget()->objectName() == QStringLiteral("tabTop_Line"));
    // The first click is away from the existing line, so the new line starts where it was clicked.
    click({30, 10});
    // Three pixels (0.75 mm) beside the end point: within the snap radius.
    click({20.5f, 0.5f});
    ASSERT_EQ(shapeCount(), 2);
    // The end lands exactly on (20, 0) rather than the clicked (20.5, 0.5), which shows the snap;
    // its length, sqrt(10² + 10²) ≈ 14.14, is what the status bar check below looks for.
    EXPECT_TRUE(lineJoins(*shape(1), {30, 10}, {20, 0}));
    EXPECT_TRUE(shape(1)->FSelected); // a new shape is the selection
    EXPECT_EQ(w.session().undoCount(), undoBefore + 1);
    // The status bar tells the new line's length.
    EXPECT_TRUE(
        w.statusLabel(QStringLiteral("lblLength"))->text().contains(QStringLiteral("14.14")))
        << w.statusLabel(QStringLiteral("lblLength"))->text().toStdString();

    // Undo takes away only the new line, leaving the first line as it was.
    w.action(QStringLiteral("actUndo"))->trigger();
    EXPECT_EQ(shapeCount(), 1);
    EXPECT_TRUE(lineJoins(*shape(0), {0, 0}, {20, 0}));
}

TEST_F(CanvasDrawing, ARectangleFromTwoClicksIsFourLinesInOneUndoStep) {
    TfrmPelm& w = startShown();
    const int undoBefore = w.session().undoCount();
    key('r');
    click({10, 10});
    click({40, 30});
    // The sides run from the first corner clockwise: (10,10), (40,10), (40,30), (10,30), and each
    // side is its own shape.
    ASSERT_EQ(shapeCount(), 4);
    EXPECT_TRUE(lineJoins(*shape(0), {10, 10}, {40, 10}));
    EXPECT_TRUE(lineJoins(*shape(1), {40, 10}, {40, 30}));
    EXPECT_TRUE(lineJoins(*shape(2), {40, 30}, {10, 30}));
    EXPECT_TRUE(lineJoins(*shape(3), {10, 30}, {10, 10}));
    // All four sides form one undo step, so one undo removes them together and one redo brings all
    // four back.
    EXPECT_EQ(w.session().undoCount(), undoBefore + 1);
    // The total is 30 + 20 + 30 + 20 = 100.
    EXPECT_TRUE(
        w.statusLabel(QStringLiteral("lblTotalLength"))->text().contains(QStringLiteral("100")));

    w.action(QStringLiteral("actUndo"))->trigger();
    EXPECT_EQ(shapeCount(), 0);
    w.action(QStringLiteral("actRedo"))->trigger();
    EXPECT_EQ(shapeCount(), 4);
}

TEST_F(CanvasDrawing, ALengthTypedInTheBoxAsAnExpressionFixesTheLine) {
    TfrmPelm& w = startShown();
    key('l');
    TNumberBox* box = w.toolTabs()->nbLineLength1;
    // Error messages are switched off for the box before anything is typed into it.
    box->setShowsErrorMessages(false);
    box->setFocus();
    // Selecting all makes the typed text replace whatever the box held.
    box->selectAll();
    // Typing checks "Length:"; Enter evaluates the expression.
    QTest::keyClicks(box, QStringLiteral("50/2"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_TRUE(w.toolTabs()->chkLineLength->isChecked());
    // The expression 50/2 is evaluated to 25.
    EXPECT_DOUBLE_EQ(box->value(), 25.0);

    // Focus goes back to the canvas so the following clicks reach the line tool rather than the
    // box.
    canvas->setFocus();
    click({0, 0});
    click({10, 0}); // the cursor sets the direction, the box the length
    ASSERT_EQ(shapeCount(), 1);
    // The click at (10, 0) only gives the direction along +x; the end is placed 25 from the start.
    EXPECT_TRUE(lineJoins(*shape(0), {0, 0}, {25, 0}));

    w.action(QStringLiteral("actUndo"))->trigger();
    EXPECT_EQ(shapeCount(), 0);
}

TEST_F(CanvasDrawing, EscapeDropsTheClickThenReturnsToSelectAndBackToTheLastTool) {
    TfrmPelm& w = startShown();
    key('l');
    click({5, 5});
    // One click leaves one pending point in the tool.
    EXPECT_EQ(w.tools().clickedPoints().size(), 1u);
    // The first Escape drops the pending point but keeps the Line tool.
    key(Qt::Key_Escape);
    EXPECT_TRUE(w.tools().clickedPoints().empty());
    EXPECT_EQ(w.tools().currentTool(), TToolKind::Line);
    // A second Escape, with nothing pending, switches to Select and shows the Home tab.
    key(Qt::Key_Escape);
    EXPECT_EQ(w.tools().currentTool(), TToolKind::Select);
    EXPECT_TRUE(w.action(QStringLiteral("sbSelect"))->isChecked());
    EXPECT_EQ(w.topTabs()->currentWidget()->objectName(), QStringLiteral("tabTop_Home"));
    // Esc in Select with nothing in progress goes back to the last tool.
    key(Qt::Key_Escape);
    EXPECT_EQ(w.tools().currentTool(), TToolKind::Line);
    // None of the Escapes turned the dropped click into a shape.
    EXPECT_EQ(shapeCount(), 0);
}

TEST_F(CanvasDrawing, ADragMovesTheSelectedShapeAndItsIntersections) {
    TfrmPelm& w = startShown();
    addLine({0, 0}, {20, 20});
    addLine({0, 20}, {20, 0});
    // The diagonals (0,0)-(20,20) and (0,20)-(20,0) cross at (10,10).
    ASSERT_TRUE(hasIntersectionAt(w.session(), {10, 10}));
    click({5, 5}); // selects the first line
    ASSERT_TRUE(shape(0)->FSelected);
    ASSERT_FALSE(shape(1)->FSelected);
    const int undoBefore = w.session().undoCount();

    // Dragging from (5,5) to (15,5) moves the selected line by (10, 0), so its ends become (10,0)
    // and (30,20); the unselected line stays.
    drag({5, 5}, {15, 5});
    EXPECT_TRUE(lineJoins(*shape(0), {10, 0}, {30, 20}));
    EXPECT_TRUE(lineJoins(*shape(1), {0, 20}, {20, 0}));
    // The moved line is y = x - 10 and the other is y = 20 - x; they meet at (15,5), and the old
    // crossing no longer exists.
    EXPECT_TRUE(hasIntersectionAt(w.session(), {15, 5}));
    EXPECT_FALSE(hasIntersectionAt(w.session(), {10, 10}));
    EXPECT_EQ(w.session().undoCount(), undoBefore + 1);

    // Undo restores both the line's position and the old intersection.
    w.action(QStringLiteral("actUndo"))->trigger();
    EXPECT_TRUE(lineJoins(*shape(0), {0, 0}, {20, 20}));
    EXPECT_TRUE(hasIntersectionAt(w.session(), {10, 10}));
    EXPECT_FALSE(hasIntersectionAt(w.session(), {15, 5}));
}

TEST_F(CanvasDrawing, HidingALayerInThePanelHidesItsShapesOnTheCanvas) {
    TfrmPelm& w = startShown(4.0f, {40, 40});
    // A black background and no grid leave one uniform colour, so a pixel on the line that differs
    // from it shows the line was painted.
    w.action(QStringLiteral("actSetGridBackgroundBlack"))->trigger();
    w.action(QStringLiteral("actShowHideGrid"))->trigger(); // no grid: clean background
    addLine({10, 20}, {90, 20});
    const QRgb background = QColor::fromRgba(canvas->view.backgroundColor()).rgb();
    const QPoint onLine = px({50, 20});
    // The lambda reads a freshly painted image each time it is called, so it reflects the current
    // layer state.
    auto lineShown = [&] { return painted().pixelColor(onLine).rgb() != background; };
    ASSERT_TRUE(lineShown());

    QListWidget* list = w.layersPanel()->list();
    ASSERT_EQ(list->count(), 1);
    // Only the row's check box is changed; the document's layer visibility follows from that.
    list->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(w.session().document().GetlayerVisible(shape(0)->FLayerID));
    EXPECT_FALSE(lineShown());

    // Hiding the layer was recorded as an undo step; undoing it shows the line again and puts the
    // panel's check box back.
    w.action(QStringLiteral("actUndo"))->trigger();
    EXPECT_TRUE(w.session().document().GetlayerVisible(shape(0)->FLayerID));
    EXPECT_TRUE(lineShown());
    EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
}

TEST_F(CanvasDrawing, DigitKeysChooseThePenOfTheNextShape) {
    TfrmPelm& w = startShown();
    // Digit keys count palette entries from 1, so '2' gives index 1 and '0' gives index 9.
    key('2');
    EXPECT_EQ(w.linePalette().selectedIndex(), 1);
    key('0'); // the tenth entry
    EXPECT_EQ(w.linePalette().selectedIndex(), 9);
    // After 'd', one click creates a shape, which takes the selected palette index and that
    // entry's colour.
    key('d');
    click({5, 5});
    ASSERT_EQ(shapeCount(), 1);
    EXPECT_EQ(shape(0)->FPalletIndex, 9);
    EXPECT_EQ(shape(0)->FColor, w.linePalette().at(9).color());
}

TEST_F(CanvasDrawing, DeleteAndArrowKeysActOnTheSelection) {
    TfrmPelm& w = startShown();
    addLine({0, 0}, {10, 0});
    addLine({0, 5}, {10, 5});
    click({5, 0});
    ASSERT_TRUE(shape(0)->FSelected);
    // Ctrl+Right moves the selection 1 along x and Ctrl+Shift+Down moves it 0.1 along y, as the
    // expected ends (1, 0.1) and (11, 0.1) show.
    key(Qt::Key_Right, Qt::ControlModifier);
    key(Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(lineJoins(*shape(0), {1, 0.1f}, {11, 0.1f}));
    // Delete removes only the selected first line; the second line becomes shape 0.
    key(Qt::Key_Delete);
    ASSERT_EQ(shapeCount(), 1);
    EXPECT_TRUE(lineJoins(*shape(0), {0, 5}, {10, 5}));
    w.action(QStringLiteral("actUndo"))->trigger();
    EXPECT_EQ(shapeCount(), 2);
}

TEST_F(CanvasDrawing, TheWheelZoomsAboutTheCursorAndViewAllFitsTheDrawing) {
    TfrmPelm& w = startShown(4.0f, {40, 40});
    addLine({0, 0}, {100, 50});
    const QPoint at = px({20, 10});
    // The world point under the cursor is taken before zooming, to compare with the point after.
    const TPointF before = canvas->view.screenToWorld({float(at.x()), float(at.y())});
    // One wheel notch, an angle delta of 120 upward, is sent at the cursor position.
    QWheelEvent wheel(QPointF(at), canvas->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(canvas, &wheel);
    EXPECT_GT(canvas->view.FScale.x, 4.0f);
    const TPointF after = canvas->view.screenToWorld({float(at.x()), float(at.y())});
    // The world point under the cursor moves by less than 0.05, so the zoom pivots on the cursor.
    EXPECT_NEAR(after.x, before.x, 0.05f);
    EXPECT_NEAR(after.y, before.y, 0.05f);

    // Both ends of the line are checked to map inside the widget's rectangle after the view is
    // reset.
    w.action(QStringLiteral("actResetView"))->trigger();
    // The whole line lies inside the canvas.
    for (TPointF p : {TPointF{0, 0}, TPointF{100, 50}}) {
        const QPoint q = px(p);
        EXPECT_TRUE(canvas->rect().contains(q)) << q.x() << "," << q.y();
    }
}

TEST_F(CanvasDrawing, MovingTheCursorRepaintsOnlyTheOverlays) {
    startShown();
    addLine({0, 0}, {50, 0});
    // Pending events are handled first so the count starts from a settled state.
    QApplication::processEvents();
    canvas->repaint();
    // Cursor moves followed by repaints must leave this count unchanged.
    const int drawings = canvas->drawingPaintCount();
    for (int i = 0; i < 10; ++i) {
        moveTo({float(10 + i), 20});
        canvas->repaint();
    }
    EXPECT_EQ(canvas->drawingPaintCount(), drawings);
    // A change of the view paints the drawing again.
    canvas->view.FOffset = {60, 60};
    canvas->repaint();
    EXPECT_EQ(canvas->drawingPaintCount(), drawings + 1);
}

TEST_F(CanvasDrawing, TheWhiteBackgroundCommandRepaintsInTheLightColour) {
    TfrmPelm& w = startShown();
    // With the grid off, the sampled pixel (300,300) shows bare background.
    w.action(QStringLiteral("actShowHideGrid"))->trigger();
    w.action(QStringLiteral("actSetGridBackgroundWhite"))->trigger();
    EXPECT_FALSE(w.linePalette().isBlackBackgroundMode());
    EXPECT_EQ(painted().pixelColor(300, 300).rgb(),
              QColor::fromRgba(w.options().FWhiteBGColor).rgb());
    // In black mode the background is plain black, not a colour from the options.
    w.action(QStringLiteral("actSetGridBackgroundBlack"))->trigger();
    EXPECT_EQ(painted().pixelColor(300, 300).rgb(), QColor(Qt::black).rgb());
}

TEST_F(CanvasDrawing, ExportWritesTheChosenFormatAndTellsWhere) {
    std::vector<TExportFormat> asked;
    // The export options prompt is replaced so that it records each format asked for and accepts
    // the current options unchanged.
    adjustPrompts = [&](TMainWindowPrompts& p) {
        p.exportOptions = [&](QWidget*, TExportFormat format, const TExportOptions& current) {
            asked.push_back(format);
            return std::optional<TExportOptions>(current);
        };
    };
    TfrmPelm& w = startShown();
    // Nothing drawn: nothing to export, and no file is asked for.
    w.action(QStringLiteral("actExportAsSVG"))->trigger();
    ASSERT_EQ(rec.informations.size(), 1);
    EXPECT_EQ(rec.informations.last(), QStringLiteral("There is nothing to export."));

    addLine({0, 0}, {30, 0});
    const QString svg = dataFile(QStringLiteral("pattern"));
    // The queued save path has no extension.
    rec.saveFiles << svg;
    w.action(QStringLiteral("actExportAsSVG"))->trigger();
    const QString written = svg + QStringLiteral(".svg"); // the extension is added
    ASSERT_TRUE(QFileInfo::exists(written));
    QFile f(written);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("<svg"));
    EXPECT_TRUE(rec.informations.last().startsWith(QStringLiteral("Exported as SVG format:")));

    // This queued path already ends in .dxf, so it is used as it is.
    const QString dxf = dataFile(QStringLiteral("pattern.dxf"));
    rec.saveFiles << dxf;
    w.action(QStringLiteral("actExportAsDXF"))->trigger();
    EXPECT_TRUE(QFileInfo::exists(dxf));
    EXPECT_TRUE(rec.informations.last().startsWith(QStringLiteral("Exported as DXF format:")));
    // The first SVG entry comes from the empty export, so the options prompt ran then too; the
    // export below comes after this check.
    EXPECT_EQ(asked, (std::vector<TExportFormat>{TExportFormat::SVG, TExportFormat::SVG,
                                                 TExportFormat::DXF}));
    // Cancelling the file dialog writes nothing.
    const int before = rec.informations.size();
    // No save path is queued any more, so this export meets a cancelled dialog and adds no
    // message.
    w.action(QStringLiteral("actExportAsDXF"))->trigger();
    EXPECT_EQ(rec.informations.size(), before);
}

TEST_F(CanvasDrawing, TheBoundaryCommandAsksForTheMarginAndDrawsFourLines) {
    // There is only one answer: the first boundary gets a margin of 2, and the next prompt finds
    // the list empty and returns no value.
    QStringList answers{QStringLiteral("2")};
    adjustPrompts = [&](TMainWindowPrompts& p) {
        p.askText = [&](QWidget*, const QString&, const QString&, const QString& initial) {
            // Every prompt offers 5 as its initial margin.
            EXPECT_EQ(initial, QStringLiteral("5"));
            if (answers.isEmpty())
                return std::optional<QString>();
            return std::optional<QString>(answers.takeFirst());
        };
    };
    TfrmPelm& w = startShown();
    w.action(QStringLiteral("actDrawBoundary"))->trigger(); // disabled: no shapes
    EXPECT_EQ(shapeCount(), 0);
    addLine({0, 0}, {10, 10});
    ASSERT_TRUE(w.action(QStringLiteral("actDrawBoundary"))->isEnabled());
    w.action(QStringLiteral("actDrawBoundary"))->trigger();
    // The boundary adds four lines around the drawing's extent (0,0)-(10,10) grown by 2, for
    // example the top side (-2,-2)-(12,-2), using the boundary palette entry.
    ASSERT_EQ(shapeCount(), 5);
    EXPECT_TRUE(lineJoins(*shape(1), {-2, -2}, {12, -2}));
    EXPECT_EQ(shape(1)->FPalletIndex, kPalletBoundary);
    // The prompt now returns no value, so no lines are added.
    w.action(QStringLiteral("actDrawBoundary"))->trigger(); // cancelled
    EXPECT_EQ(shapeCount(), 5);
}

TEST_F(CanvasDrawing, ToolKeysWorkWhileTheLayerListHasTheFocus) {
    TfrmPelm& w = startShown();
    QListWidget* list = w.layersPanel()->list();
    list->setFocus();
    // The key goes to the list, not the canvas, yet it still switches the tool.
    QTest::keyClick(list, 'r');
    EXPECT_EQ(w.tools().currentTool(), TToolKind::Rect);
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_EQ(w.tools().currentTool(), TToolKind::Select);
    // The arrow keys still move through the rows.
    list->setCurrentRow(0);
    // With a single layer row, Down stays on row 0.
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->currentRow(), 0);
}

TEST_F(CanvasDrawing, ThePaletteIsKeptInTheOptionsFileBetweenRuns) {
    TfrmPelm& w = startShown();
    // Entry 4 is edited directly, without any dialog.
    w.linePalette().entry(4).FThickness = 3.5f;
    w.linePalette().entry(4).FColor_BlackMode = 0xFF123456u;
    // The window is shut down before it is destroyed so that its options are written; start then
    // builds a new window that reads them.
    w.shutDown();
    window.reset();
    TfrmPelm& again = start();
    EXPECT_FLOAT_EQ(again.linePalette().at(4).FThickness, 3.5f);
    EXPECT_EQ(again.linePalette().at(4).FColor_BlackMode, 0xFF123456u);
}
