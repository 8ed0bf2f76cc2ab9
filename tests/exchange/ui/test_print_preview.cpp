// The print preview window and the print command: controls and texts, page
// editing with buttons and the mouse, tile printing, the layout kept through
// a resize, and whole jobs into a PDF with the dialogs replaced.

#include "app/Options.h"
#include "base/MultiLang.h"
#include "base/ui/NumberBox.h"
#include "exchange/ui/PrintCommand.h"
#include "exchange/ui/PrintPreviewWindow.h"
#include "model/LinePalette.h"
#include "model/ShapeList.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPageLayout>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Builds a single straight line shape from a to b and hands it to the caller through the returned
// owning pointer; the tests give each line its own id so the two shapes in a Job stay distinct.
TPM_PathPtr line(TPointF a, TPointF b, int id) {
    auto s = std::make_unique<TPM_Path>(1, 0xFF006400u, 1.5f, TStrokeDash::Solid, id);
    s->drawLinePath(a, b);
    return s;
}

// Bundles what a preview or a print command needs: a document with two lines meeting at the
// origin, the default palettes, options and a paint context, plus pageChanges, which every
// page-change callback from the window or the command increments.
struct Job {
    TShapeList doc;
    TPalletList pallets = createDefaultPallets(false);
    TPM_Options options;
    TPrintPaintContext paint;
    int pageChanges = 0;

    explicit Job(float width = 500, float height = 300) {
        // clearAll runs first so the document holds only these two lines, whose extent is width by
        // height; with the defaults that is 500 by 300 drawing units.
        doc.clearAll();
        doc.add(line({0, 0}, {width, 0}, 1), 0);
        doc.add(line({0, 0}, {0, height}, 2), 0);
        paint.colourView.setColorMode(false, pallets);
        // The paint context points into this Job's own palette list, so a Job must outlive any
        // window or command that was given its paint context.
        paint.base.pallets = &pallets;
    }
    void prepare(TfrmPreview& w) {
        // The callback captures this, so the Job must stay alive while the window can still report
        // page changes.
        w.prepare(&doc, paint, options, [this] { ++pageChanges; });
    }
    // document and options go in as pointers into this Job, so whatever the command changes shows
    // up later in doc and options; paint is assigned into the bundle by value.
    TPrintServices services() {
        TPrintServices s;
        s.document = &doc;
        s.options = &options;
        s.paint = paint;
        s.onPagesChanged = [this] { ++pageChanges; };
        return s;
    }
};

QPoint toPoint(TPointF p) {
    // std::lround rounds halves away from zero, so (12.5, -3.5) becomes (13, -4).
    return {int(std::lround(p.x)), int(std::lround(p.y))};
}

// A point inside a page, in paint-box pixels.
QPoint inside(const TfrmPreview& w, const TShapeList& doc, int page, float fx = 0.3f,
              float fy = 0.3f) {
    // fx and fy are fractions of the page's pixel rectangle; for a rectangle with left 100 and
    // width 200, the default 0.3 gives x = 160, well clear of the page edges.
    const TRectF r = w.layout().pageRectPx(doc, page);
    return toPoint({r.left + r.width() * fx, r.top + r.height() * fy});
}

// The window shown on the offscreen screen at that size.
bool show(TfrmPreview& w, int width, int height) {
    // The size is set before the window is shown, so the window is already at this size when it
    // first appears; tests call prepare only after this returns.
    w.resize(width, height);
    w.show();
    // Returns false if the window is not exposed within QTest's default timeout; callers assert on
    // it so that mouse events are never sent to a widget that is not on screen.
    return QTest::qWaitForWindowExposed(&w);
}

int pdfPages(const QByteArray& pdf) {
    // Counts page objects in the raw bytes by matching "/Type /Page" with any whitespace between
    // the two names; the trailing \b keeps "/Pages" from matching, because an "s" after "Page" is
    // a word character.
    return int(
        QString::fromLatin1(pdf).count(QRegularExpression(QStringLiteral("/Type\\s*/Page\\b"))));
}

} // namespace

TEST(PrintPreview, ControlsStartWithTheirDefaults) {
    // The window is checked without prepare, so every value here comes from its construction
    // alone; the page setup starts as a 297 by 210 sheet with 15 mm margins.
    TfrmPreview w;
    EXPECT_EQ(w.windowTitle(), "Print Preview");
    EXPECT_DOUBLE_EQ(w.nbPrintLineThickFactor->value(), 1.0);
    EXPECT_DOUBLE_EQ(w.nbPrintLineThickFactor->minimum(), 0.1);
    EXPECT_DOUBLE_EQ(w.nbPrintLineThickFactor->maximum(), 10.0);
    EXPECT_FALSE(w.chkPrintStitchingHoleAsDot->isChecked());
    EXPECT_TRUE(w.chkShowNotForPrintLines->isChecked());
    EXPECT_TRUE(w.chkPrintIntoMergin->isChecked());
    EXPECT_FALSE(w.chkPrintSelectedShapesOnly->isChecked());
    EXPECT_FALSE(w.btnRemovePage->isEnabled());
    EXPECT_FALSE(w.chkTilePrint->isChecked());
    EXPECT_DOUBLE_EQ(w.nbPreview_TileX->value(), 2);
    EXPECT_DOUBLE_EQ(w.nbPreview_TileX->minimum(), 1);
    EXPECT_DOUBLE_EQ(w.nbPreview_TileX->maximum(), 20);
    EXPECT_DOUBLE_EQ(w.nbTileOverlapLen->value(), 10);
    EXPECT_DOUBLE_EQ(w.nbTileOverlapLen->maximum(), 20);
    EXPECT_EQ(w.btnAddPage->text(), "Page +");
    EXPECT_EQ(w.lblTilesOverlap->text(), "Overlap length (mm):");
    const TPageSetup& ps = w.pageSetupValues();
    EXPECT_EQ(ps.FMarginLeft, 15);
    EXPECT_EQ(ps.FMarginBottom, 15);
    EXPECT_FLOAT_EQ(ps.FPageWidth, 297);
    EXPECT_FLOAT_EQ(ps.FPageHeight, 210);
}

TEST(PrintPreview, EveryTextKeyIsAControlAndInTheTranslationTable) {
    TfrmPreview w;
    const TMultiLang table;
    for (const auto& [key, english] : TfrmPreview::textKeys()) {
        // findChild searches only the window's children, never the window itself, so the key that
        // names the window (its title text) is skipped.
        if (key != w.objectName()) {
            EXPECT_NE(w.findChild<QWidget*>(key), nullptr) << key.toStdString();
        }
        // Each English text listed by the window must equal the "en" entry of the default
        // translation table, so the two cannot drift apart.
        EXPECT_EQ(table.findTranslation(QStringLiteral("en"), key), english) << key.toStdString();
    }
    // These are message and action keys with no control behind them; only their presence in the
    // table is checked.
    for (const char* key : {"Nothing2Print", "MSPrint2PDF", "NoPrinter", "NoPageToPrint",
                            "PrintFailed", "actExportAsPDF"})
        EXPECT_TRUE(table.hasKey(QString::fromLatin1(key))) << key;
    // A translation shows; the overlap label keeps "(mm)" in inch mode.
    TMultiLang de;
    // A table holding a single German entry is enough to show that translate takes a control's
    // text from the table it is given.
    de.setTranslation(QStringLiteral("de"), QStringLiteral("btnAddPage"),
                      QStringLiteral("Seite +"));
    w.translate(de, QStringLiteral("de"), umIN);
    EXPECT_EQ(w.btnAddPage->text(), "Seite +");
    w.translate(table, QStringLiteral("en"), umIN);
    EXPECT_EQ(w.lblTilesOverlap->text(), "Overlap length (mm):");
}

TEST(PrintPreview, PagePlusAndMinus) {
    Job job;
    TfrmPreview w;
    job.prepare(w);
    // The page count is read from the document rather than the window, which shows that the
    // buttons edit the document's own page list.
    EXPECT_EQ(job.doc.printPageCount(), 1);
    EXPECT_FALSE(w.btnRemovePage->isEnabled());
    QTest::mouseClick(w.btnAddPage, Qt::LeftButton);
    QTest::mouseClick(w.btnAddPage, Qt::LeftButton);
    EXPECT_EQ(job.doc.printPageCount(), 3);
    EXPECT_TRUE(w.btnRemovePage->isEnabled());
    // At least one notification per added page is required; further notifications are allowed.
    EXPECT_GE(job.pageChanges, 2);
    QTest::mouseClick(w.btnRemovePage, Qt::LeftButton);
    QTest::mouseClick(w.btnRemovePage, Qt::LeftButton);
    EXPECT_EQ(job.doc.printPageCount(), 1);
    // Removing pages stops at one page, and the remove button is disabled again once only one is
    // left.
    EXPECT_FALSE(w.btnRemovePage->isEnabled());
}

TEST(PrintPreview, MouseTogglesDragsAndCyclesRulers) {
    Job job;
    TfrmPreview w;
    // The window is shown before prepare, so the layout is computed for a paint box that is on
    // screen and has a real size.
    ASSERT_TRUE(show(w, 1000, 700));
    job.prepare(w);
    QWidget* box = w.findChild<QWidget*>(QStringLiteral("pbPreview"));
    ASSERT_NE(box, nullptr);

    // Right button: skipped, and back.
    QTest::mouseClick(box, Qt::RightButton, {}, inside(w, job.doc, 0));
    // FPrintTarget holds one print flag per page; a right click inverts it, so two right clicks
    // restore the original flag.
    EXPECT_FALSE(job.doc.FPrintTarget[0]);
    QTest::mouseClick(box, Qt::RightButton, {}, inside(w, job.doc, 0));
    EXPECT_TRUE(job.doc.FPrintTarget[0]);

    // A click: rulers move on, the page stays.
    const TPointF before = w.getOffsetRealPt(0);
    QTest::mouseClick(box, Qt::LeftButton, {}, inside(w, job.doc, 0));
    // A click without movement advances the ruler position to rpBottomLeft; the starting position
    // itself is not asserted.
    EXPECT_EQ(job.doc.FPrintScalePos[0], rpBottomLeft);
    EXPECT_EQ(w.getOffsetRealPt(0), before);

    // A drag by (40, 25) pixels moves the page that far on the drawing.
    const QPoint from = inside(w, job.doc, 0);
    QTest::mousePress(box, Qt::LeftButton, {}, from);
    // The move is sent in two steps; only the total counts, and it is converted at previewScale
    // pixels per drawing unit, so a scale of 2 moves the page by 20 by 12.5 units, in the same
    // direction as the mouse.
    QTest::mouseMove(box, from + QPoint(20, 10));
    QTest::mouseMove(box, from + QPoint(40, 25));
    QTest::mouseRelease(box, Qt::LeftButton, {}, from + QPoint(40, 25));
    const double s = w.layout().previewScale();
    const TPointF after = w.getOffsetRealPt(0);
    EXPECT_NEAR(after.x - before.x, 40 / s, 1e-3);
    EXPECT_NEAR(after.y - before.y, 25 / s, 1e-3);
    // A press, move and release counts as a drag, not a click, so the rulers stay at the position
    // the earlier click gave them.
    EXPECT_EQ(job.doc.FPrintScalePos[0], rpBottomLeft);
}

TEST(PrintPreview, TilePrintingLaysAGridAndKeepsTheMarginsWhite) {
    Job job(700, 500);
    TfrmPreview w;
    ASSERT_TRUE(show(w, 1000, 700));
    job.prepare(w);
    for (int i = 0; i < 3; ++i)
        w.addPage();
    // Tile printing forces print-into-margin off and disables its box; both the control and
    // printOptions() reflect this at once.
    w.chkTilePrint->setChecked(true);
    EXPECT_FALSE(w.chkPrintIntoMergin->isChecked());
    EXPECT_FALSE(w.chkPrintIntoMergin->isEnabled());
    EXPECT_FALSE(w.printOptions().FPrintIntoMargin);
    const double s = w.layout().previewScale();
    const TRectF p0 = w.layout().pageRectPx(job.doc, 0);
    // With the default 10 mm overlap, page 1 starts 10 units to the left of page 0's right edge
    // and page 2 starts 10 units above page 0's bottom edge, so pages 0 and 1 share a row and page
    // 2 begins the next.
    EXPECT_NEAR(w.layout().pageRectPx(job.doc, 1).left, p0.right - 10 * s, 1e-3);
    EXPECT_NEAR(w.layout().pageRectPx(job.doc, 2).top, p0.bottom - 10 * s, 1e-3);

    // Three columns and a 20 mm overlap, typed and confirmed with Enter.
    w.nbPreview_TileX->setFocus();
    w.nbPreview_TileX->selectAll();
    QTest::keyClicks(w.nbPreview_TileX, "1+2");
    QTest::keyClick(w.nbPreview_TileX, Qt::Key_Return);
    w.nbTileOverlapLen->setValue(20);
    EXPECT_EQ(w.getNumTileX(), 3);
    // With 3 columns, page index 3 sits at row 1, column 0, because 3 = 1 * 3 + 0.
    EXPECT_EQ(w.getTileColRow(3), (std::pair<int, int>{0, 1}));
    // Page 2 is in column 2, so its left edge is two steps of (page width - overlap) to the right;
    // a 200 px page at scale 1 with 20 mm overlap gives p0.left + 360.
    EXPECT_NEAR(w.layout().pageRectPx(job.doc, 2).left, p0.left + 2 * (p0.width() - 20 * s), 1e-3);
    EXPECT_NEAR(w.layout().pageRectPx(job.doc, 3).top, p0.top + (p0.height() - 20 * s), 1e-3);

    // Dragging any tile moves the grid by its first page.
    QWidget* box = w.findChild<QWidget*>(QStringLiteral("pbPreview"));
    // The press lands on page 2 rather than page 0, yet the drag must move the whole grid.
    const QPoint from = inside(w, job.doc, 2, 0.5f, 0.7f);
    const TPointF first = job.doc.FPrintOffset[0];
    QTest::mousePress(box, Qt::LeftButton, {}, from);
    QTest::mouseMove(box, from + QPoint(-15, 12));
    QTest::mouseRelease(box, Qt::LeftButton, {}, from + QPoint(-15, 12));
    // The grid is anchored at page 0's stored offset, which must move by the drag's delta (-15,
    // +12).
    EXPECT_NEAR(job.doc.FPrintOffset[0].x, first.x - 15, 1e-3);
    EXPECT_NEAR(job.doc.FPrintOffset[0].y, first.y + 12, 1e-3);
    // After the drag, page 2 keeps the same spacing from the moved page 0 as before.
    EXPECT_NEAR(w.layout().pageRectPx(job.doc, 2).left,
                w.layout().pageRectPx(job.doc, 0).left + 2 * (p0.width() - 20 * s), 1e-3);

    w.chkTilePrint->setChecked(false);
    // Turning tile printing off makes print-into-margin editable again; its checked state is not
    // asserted here.
    EXPECT_TRUE(w.chkPrintIntoMergin->isEnabled());
}

TEST(PrintPreview, ResizingKeepsEveryPageOnTheDrawing) {
    Job job(900, 600);
    TfrmPreview w;
    ASSERT_TRUE(show(w, 900, 650));
    job.prepare(w);
    w.addPage();
    w.addPage();
    // Page 1's offset is written straight into the document before the offsets are captured, so
    // the pages do not all sit in their default places.
    job.doc.FPrintOffset[1] = {33, 21};
    std::vector<TPointF> before;
    for (int i = 0; i < 3; ++i)
        before.push_back(w.getOffsetRealPt(i));
    // The layout's FDPI and the page-change count are recorded so the resize can be checked for a
    // changed pixel mapping and an unchanged document.
    const float dpi = w.layout().FDPI;
    const int changes = job.pageChanges;
    w.resize(1400, 900);
    // The short wait and the event processing let the resize and any relayout it triggers finish
    // before the checks run.
    QTest::qWait(50);
    QCoreApplication::processEvents();
    // The DPI must differ after the resize; otherwise matching offsets would prove nothing about
    // the conversion to drawing units.
    EXPECT_NE(w.layout().FDPI, dpi);
    for (int i = 0; i < 3; ++i) {
        // The 1e-2 tolerance covers rounding in the conversion through pixels at the new DPI.
        EXPECT_NEAR(w.getOffsetRealPt(i).x, before[size_t(i)].x, 1e-2);
        EXPECT_NEAR(w.getOffsetRealPt(i).y, before[size_t(i)].y, 1e-2);
    }
    // The same pages in other pixels: the document did not change.
    EXPECT_EQ(job.pageChanges, changes);
    // The cache covers the paint box.
    EXPECT_EQ(w.cache().size(), w.pbPreview->size());
}

TEST(PrintPreview, OptionsInAndOut) {
    Job job;
    job.options.FPrintInColor = true;
    job.options.FPrintRulerInside = true;
    // The calibration pair {98, 100} becomes a ratio of 100/98, about 1.0204, applied to one axis
    // only.
    job.options.FPrintCalibration = {98, 100};
    TfrmPreview w;
    job.prepare(w);
    EXPECT_TRUE(w.chkPrintInColor->isChecked());
    EXPECT_TRUE(w.chkPreview_RulerInside->isChecked());
    // A landscape sheet: the horizontal ruler's factor applies to y.
    EXPECT_FLOAT_EQ(w.layout().FCalibrationRatio.x, 1.0f);
    EXPECT_FLOAT_EQ(w.layout().FCalibrationRatio.y, 100.0f / 98);
    TPageSetup portrait;
    portrait.FPageWidth = 210;
    portrait.FPageHeight = 297;
    // On a 210 by 297 portrait sheet the same factor moves to x; y is not checked here.
    w.applyPageSetup(portrait);
    EXPECT_FLOAT_EQ(w.layout().FCalibrationRatio.x, 100.0f / 98);
    w.chkPrintInColor->setChecked(false);
    TPM_Options back;
    // storeOptions writes the controls back into the options it is given: the colour box just
    // unchecked reads false, while ruler-inside, left untouched, keeps the true it was loaded
    // with.
    w.storeOptions(back);
    EXPECT_FALSE(back.FPrintInColor);
    EXPECT_TRUE(back.FPrintRulerInside);
}

// --- whole jobs ----------------------------------------------------------------

namespace {

// Stands in for every dialog and message box of TPrintCommand: it records errors and information
// messages, always accepts the print and page setup dialogs, and runs optional hooks on the
// printer and on the preview; the lambdas capture this, so a Prompts must outlive the command
// built from it.
struct Prompts {
    QStringList errors, infos;
    QString pdfFile;
    bool acceptPreview = true;
    int previews = 0;
    std::function<void(TfrmPreview&)> inPreview;
    std::function<void(QPrinter&)> inPrintDialog;
    TPrintPrompts make() {
        TPrintPrompts p;
        p.error = [this](QWidget*, const QString& t) { errors << t; };
        p.information = [this](QWidget*, const QString& t) { infos << t; };
        p.printDialog = [this](QWidget*, QPrinter& printer) {
            if (inPrintDialog)
                inPrintDialog(printer);
            return true;
        };
        p.pageSetupDialog = [](QWidget*, QPrinter& printer) {
            printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                              QMarginsF(10, 12, 10, 12), QPageLayout::Millimeter));
            return true;
        };
        // Both string arguments are ignored; the answer is always pdfFile.
        p.pdfFileName = [this](QWidget*, const QString&, const QString&) { return pdfFile; };
        // Takes the place of the modal preview: it counts the run, lets the hook act on the
        // prepared window, and returns acceptPreview as the user's choice.
        p.runPreview = [this](TfrmPreview& w) {
            ++previews;
            if (inPreview)
                inPreview(w);
            return acceptPreview;
        };
        return p;
    }
};

} // namespace

TEST(PrintCommand, NothingToPrint) {
    Prompts prompts;
    QWidget parent;
    TPrintCommand cmd(&parent, prompts.make());
    Job job;
    // clearShapes empties the drawing, so both commands refuse it, each reporting the same error
    // once, before any preview is opened.
    job.doc.clearShapes();
    EXPECT_FALSE(cmd.print(job.services()));
    EXPECT_FALSE(cmd.exportAsPdf(job.services()));
    EXPECT_EQ(prompts.errors,
              (QStringList{"There is nothing to print.", "There is nothing to print."}));
    EXPECT_EQ(prompts.previews, 0);
    EXPECT_FALSE(cmd.isPrintAreaAvailable());
}

TEST(PrintCommand, ExportAsPdfWritesTheChosenFile) {
    QTemporaryDir dir;
    Prompts prompts;
    // The name is given without an extension, and the file is expected to appear as pattern.pdf.
    prompts.pdfFile = dir.filePath(QStringLiteral("pattern")); // ".pdf" is added
    prompts.inPreview = [](TfrmPreview& w) {
        w.addPage();
        w.chkPrintInColor->setChecked(true);
    };
    QWidget parent;
    TPrintCommand cmd(&parent, prompts.make());
    Job job;
    bool prepared = false;
    TPrintServices s = job.services();
    s.prepareWindow = [&] { prepared = true; };
    // The hook set on prepareWindow must run during the export.
    ASSERT_TRUE(cmd.exportAsPdf(s));
    EXPECT_TRUE(prepared);
    // A successful export gives exactly one information message and no errors.
    EXPECT_EQ(prompts.infos.size(), 1);
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join('\n').toStdString();
    QFile f(dir.filePath(QStringLiteral("pattern.pdf")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    // The document's single page plus the one added in the preview gives two PDF pages.
    EXPECT_EQ(pdfPages(pdf), 2);
    // The dialog's sheet and margins reached the layout.
    EXPECT_FLOAT_EQ(cmd.preview()->pageSetupValues().FPageWidth, 210);
    EXPECT_EQ(cmd.preview()->pageSetupValues().FMarginLeft, 10);
    EXPECT_EQ(cmd.preview()->pageSetupValues().FMarginTop, 12);
    // "Color Print" went back to the options; the page list to the document.
    EXPECT_TRUE(job.options.FPrintInColor);
    EXPECT_EQ(job.doc.printPageCount(), 2);
    EXPECT_GT(job.pageChanges, 0);
    EXPECT_TRUE(cmd.isPrintAreaAvailable());
}

TEST(PrintCommand, ClosingThePreviewOrSkippingEveryPageWritesNothing) {
    QTemporaryDir dir;
    Prompts prompts;
    prompts.pdfFile = dir.filePath(QStringLiteral("out.pdf"));
    QFile old(prompts.pdfFile);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    QWidget parent;
    TPrintCommand cmd(&parent, prompts.make());
    Job job;
    // The first export is aborted by rejecting the preview; it writes nothing and, as the error
    // list later shows, reports no error.
    prompts.acceptPreview = false;
    EXPECT_FALSE(cmd.exportAsPdf(job.services()));
    prompts.acceptPreview = true;
    // The hook right-clicks the only page, so it is skipped; the second export then stops with the
    // one error checked below.
    prompts.inPreview = [&](TfrmPreview& w) {
        QWidget* box = w.findChild<QWidget*>(QStringLiteral("pbPreview"));
        QTest::mouseClick(box, Qt::RightButton, {}, inside(w, job.doc, 0));
    };
    EXPECT_FALSE(cmd.exportAsPdf(job.services()));
    EXPECT_EQ(prompts.errors, (QStringList{"No page is marked for printing."}));
    QFile f(prompts.pdfFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file that existed beforehand still holds "old", so neither aborted run opened it for
    // writing.
    EXPECT_EQ(f.readAll(), QByteArray("old"));
}

TEST(PrintCommand, PrintsThroughThePrinterTheDialogChose) {
    // Qt's print dialog offers a PDF file as a printer: the job paints on
    // whatever printer the dialog chose.
    QTemporaryDir dir;
    Prompts prompts;
    const QString file = dir.filePath(QStringLiteral("printed.pdf"));
    prompts.inPrintDialog = [&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
    };
    prompts.inPreview = [](TfrmPreview& w) {
        w.chkTilePrint->setChecked(true);
        w.addPage();
        w.addPage();
    };
    QWidget parent;
    TPrintCommand cmd(&parent, prompts.make());
    Job job;
    QString status;
    TPrintServices s = job.services();
    s.showStatus = [&](const QString& t) { status = t; };
    ASSERT_TRUE(cmd.print(s));
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join('\n').toStdString();
    // The status text the command reports has to start with "Active DPI[".
    EXPECT_TRUE(status.startsWith(QStringLiteral("Active DPI["))) << status.toStdString();
    EXPECT_EQ(cmd.printer().resolution(), 300);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // One page from the document plus the two added in the tiled preview gives three PDF pages.
    EXPECT_EQ(pdfPages(f.readAll()), 3);
}
