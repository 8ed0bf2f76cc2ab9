/*
 * Paints a document's print pages onto a paged device or into a PDF, draws the print preview's
 * picture and page marks, and draws page frames on the canvas. sheetMapping turns document
 * millimetres into sheet pixels for one page. paintPrintPage hands that mapping to the canvas
 * renderer through uniformView and printSettings, then paints margins, tile crosses and rulers
 * over the drawing. printPages calls paintPrintPage once per page that printedPages returns, and
 * printToPdf runs printPages on a PDF writer over an in-memory buffer. The preview functions work
 * in the preview pixels of previewView instead of sheet pixels.
 */
#include "exchange/PrintPage.h"

#include "base/Error.h"
#include "model/ProjectFile.h"
#include "model/ShapeList.h"

#include <QBuffer>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>

namespace {

QPointF toQ(TPointF p) {
    return {double(p.x), double(p.y)};
}

// Document millimetres to sheet pixels for one page.
struct TSheetMapping {
    double sx = 1.0, sy = 1.0; // pixels per document millimetre
    double ox = 0.0, oy = 0.0; // sheet pixel of the document origin
    QPointF map(TPointF p) const { return {p.x * sx + ox, p.y * sy + oy}; }
};

// The scale is device pixels per millimetre times the calibration ratio of each axis. The offset
// then moves the page's top-left document point onto the margin corner. With ratio 1, a 10 mm left
// margin and a page starting at document x = 50, document x 50 lands on the 10 mm pixel and x 60
// on the 20 mm pixel.
TSheetMapping sheetMapping(const TShapeList& doc, const TPrintLayout& layout, int pageIndex,
                           double dpiX, double dpiY) {
    const TPointF ratio = layout.FCalibrationRatio;
    const TPointF tl = layout.getOffsetRealPt(doc, pageIndex);
    TSheetMapping m;
    m.sx = dpiX / kMmPerInch * ratio.x;
    m.sy = dpiY / kMmPerInch * ratio.y;
    // The page's top-left corner lands on the margins' corner: margins are
    // paper and are not calibrated.
    m.ox = layout.FPageSetup.FMarginLeft * dpiX / kMmPerInch - tl.x * m.sx;
    m.oy = layout.FPageSetup.FMarginTop * dpiY / kMmPerInch - tl.y * m.sy;
    return m;
}

// This one pen style serves tile crosses, rulers, preview frames and scale marks; miter joins keep
// their corners square.
QPen solidPen(QColor color, double width) {
    QPen pen(color);
    pen.setWidthF(width);
    pen.setStyle(Qt::SolidLine);
    // Flat ends: a 100 mm ruler ends exactly at 100 mm.
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

// The renderer's state for paper or for the preview.
TRenderSettings printSettings(const TPrintPaintContext& ctx, const TPrintOptions& opt, bool paper,
                              double lineFactor) {
    // Starting from the window's settings keeps palette, layers and fill. Every print field is
    // then reset before the ones used here are set.
    TRenderSettings s = ctx.base;
    s.print = {};
    // The renderer's preview mode paints exactly as its paper mode (white,
    // print colours and widths, no selection marks) but leaves out shapes
    // that do not touch the painted area. Pages are painted in it, with the
    // ignored line types hidden as on paper, so that a sheet holds only the
    // shapes that reach it and not the whole drawing once per page.
    s.print.isPrinting = false;
    s.print.isPreviewing = true;
    // On paper, ignored line types are always hidden; the preview follows the option.
    s.print.showIgnoredShapes = paper ? false : opt.FShowIgnored;
    s.print.selectedOnly = opt.FSelectedOnly;
    s.print.colorPrint = opt.FColorPrint;
    s.print.holesAsDots = opt.FHolesAsDots;
    s.printLineFactor = float(lineFactor);
    // Scale bar, intersections and snap points are window aids and are switched off.
    s.showScaleBar = false;
    s.showIntersections = false;
    s.intersections = nullptr;
    s.manualSnapPoints = nullptr;
    // Only the tracing images belong on paper; the caller's other hooks
    // paint window state.
    s.hooks = {};
    return s;
}

// The view the renderer gets: equal scales on both axes (the renderer's
// culling and widths assume that); a calibration that differs per axis is
// applied as a painter transform.
TViewTransform uniformView(const TViewTransform& colourView, double scale, double ox, double oy) {
    // The copy keeps the colour view's background mode, so line-type colours match it. Only scale,
    // offset, grid, ruler and mouse position are replaced.
    TViewTransform v = colourView;
    v.FScale = {float(scale), float(scale)};
    v.FOffset = {float(ox), float(oy)};
    v.FShowGrid = false;
    v.FShowRuler = false;
    v.FLastMousePos = {-1e6f, -1e6f};
    return v;
}

} // namespace

// The scales here are per axis, taken straight from the sheet mapping, unlike the uniform view
// that paintPrintPage gives the renderer.
TViewTransform pageView(const TShapeList& doc, const TPrintLayout& layout, int pageIndex,
                        double dpiX, double dpiY) {
    const TSheetMapping m = sheetMapping(doc, layout, pageIndex, dpiX, dpiY);
    TViewTransform v;
    v.FScale = {float(m.sx), float(m.sy)};
    v.FOffset = {float(m.ox), float(m.oy)};
    return v;
}

void paintPrintPage(QPainter& p, const TShapeList& doc, const TPrintLayout& layout, int pageIndex,
                    double dpiX, double dpiY, const TPrintOptions& opt,
                    const TPrintPaintContext& ctx) {
    const TSheetMapping m = sheetMapping(doc, layout, pageIndex, dpiX, dpiY);
    const TPageSetup& ps = layout.FPageSetup;
    const double sheetW = ps.FPageWidth * dpiX / kMmPerInch;
    const double sheetH = ps.FPageHeight * dpiY / kMmPerInch;
    // Widths scale with resolution against 300 dpi, after the user factor is clamped to 0.1..10.
    // For example, a factor of 1 at 600 dpi gives 2.
    const double factor =
        std::clamp(double(opt.FLineFactor), 0.1, 10.0) * dpiX / kReferencePrintDpi;

    // The drawing, through the renderer, with y stretched by the painter
    // when the two axes are calibrated differently.
    const double stretch = m.sy / m.sx;
    const TViewTransform view = uniformView(ctx.colourView, m.sx, m.ox, m.oy / stretch);
    TRenderSettings settings = printSettings(ctx, opt, true, factor);
    if (ctx.backdrops)
        settings.hooks.backdrops = [&](QPainter& painter) { ctx.backdrops(painter, view); };
    p.save();
    p.scale(1.0, stretch);
    // Sizes are in pre-stretch pixels, so the height is divided by the stretch to cover the whole
    // sheet once scaled.
    const QSize painted(int(std::ceil(sheetW)), int(std::ceil(sheetH / stretch)));
    paintCanvas(p, painted, doc, view, settings);
    p.restore();

    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setOpacity(1.0);
    // White strips cover whatever the renderer drew in the margins. This happens when tiling, or
    // when shapes outside the print area are not printed.
    if (layout.FTiles.FTilePrint || !opt.FPrintIntoMargin) {
        const double l = ps.FMarginLeft * dpiX / kMmPerInch;
        const double r = ps.FMarginRight * dpiX / kMmPerInch;
        const double t = ps.FMarginTop * dpiY / kMmPerInch;
        const double b = ps.FMarginBottom * dpiY / kMmPerInch;
        // Antialiasing is off for the strips so their edges fill whole pixels. It is switched back
        // on for the lines.
        p.setRenderHint(QPainter::Antialiasing, false);
        for (const QRectF& strip : {QRectF(0, 0, l, sheetH), QRectF(sheetW - r, 0, r, sheetH),
                                    QRectF(0, 0, sheetW, t), QRectF(0, sheetH - b, sheetW, b)})
            p.fillRect(strip, Qt::white);
        p.setRenderHint(QPainter::Antialiasing, true);
    }
    const TRectF area = layout.pageAreaMm(doc, pageIndex);
    if (layout.FTiles.FTilePrint) {
        p.setPen(solidPen(QColor(255, 0, 0), 2.0 * factor));
        for (const TSegmentF& s : tileCrossSegments(area, layout.effectiveOverlapMm()))
            p.drawLine(m.map(s.a), m.map(s.b));
    }
    // FPrintScalePos needs an entry for every page index; an empty ruler draws nothing.
    const int pos = doc.FPrintScalePos[size_t(pageIndex)];
    const std::vector<TSegmentF> ruler = rulerSegments(area, pos, opt.FRulerInside);
    if (!ruler.empty()) {
        p.setPen(solidPen(Qt::black, 3.0 * factor));
        for (const TSegmentF& s : ruler)
            p.drawLine(m.map(s.a), m.map(s.b));
    }
    p.restore();
}

std::vector<int> printedPages(const TShapeList& doc) {
    std::vector<int> pages;
    for (int i = 0; i < doc.printPageCount(); ++i) {
        if (doc.FPrintTarget[size_t(i)])
            pages.push_back(i);
    }
    return pages;
}

int printPages(QPagedPaintDevice& device, const TShapeList& doc, const TPrintLayout& layout,
               const TPrintOptions& opt, const TPrintPaintContext& ctx) {
    const std::vector<int> pages = printedPages(doc);
    // With no page marked, the device is never begun and 0 is returned.
    if (pages.empty())
        return 0;
    QPainter p;
    if (!p.begin(&device))
        throw TPelmoraError(QStringLiteral("PrintFailed"),
                            QStringLiteral("The pages could not be printed."));
    const double dpiX = device.logicalDpiX();
    const double dpiY = device.logicalDpiY();
    int sheets = 0;
    for (const int i : pages) {
        // The device starts on its first sheet, so a new sheet is requested only before the second
        // and later pages. On failure the painter is ended before throwing.
        if (sheets > 0 && !device.newPage()) {
            p.end();
            throw TPelmoraError(QStringLiteral("PrintFailed"),
                                QStringLiteral("The pages could not be printed."));
        }
        paintPrintPage(p, doc, layout, i, dpiX, dpiY, opt, ctx);
        ++sheets;
    }
    p.end();
    return sheets;
}

QByteArray printToPdf(const TShapeList& doc, const TPrintLayout& layout, const TPrintOptions& opt,
                      const TPrintPaintContext& ctx, const QString& title) {
    // Checked before any writer exists, so no PDF bytes are produced for an empty selection.
    if (printedPages(doc).empty())
        throw TPelmoraError(QStringLiteral("NoPageToPrint"),
                            QStringLiteral("No page is marked for printing."));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        // At this resolution the sheet's logical dpi equals kReferencePrintDpi, so stroke widths
        // use the user factor unscaled.
        writer.setResolution(int(kReferencePrintDpi));
        writer.setCreator(QStringLiteral("Pelmora"));
        if (!title.isEmpty())
            writer.setTitle(title);
        const TPageSetup& ps = layout.FPageSetup;
        const double w = ps.FPageWidth, h = ps.FPageHeight;
        // The size is given short side first, and the orientation says which side is wider. A 297
        // × 210 mm page becomes a 210 × 297 size in landscape.
        const QPageSize size(QSizeF(std::min(w, h), std::max(w, h)), QPageSize::Millimeter);
        // Zero margins give the full-page layout that printPages expects; paintPrintPage paints
        // margins itself.
        writer.setPageLayout(QPageLayout(size,
                                         w > h ? QPageLayout::Landscape : QPageLayout::Portrait,
                                         QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
        printPages(writer, doc, layout, opt, ctx);
    }
    buffer.close();
    return bytes;
}

void printToPdfFile(const QString& fileName, const TShapeList& doc, const TPrintLayout& layout,
                    const TPrintOptions& opt, const TPrintPaintContext& ctx, const QString& title) {
    const QByteArray bytes = printToPdf(doc, layout, opt, ctx, title);
    // The whole PDF is built in memory first, so a painting failure throws before the file is
    // touched.
    writeFileAtomically(fileName, bytes);
}

// ---------------------------------------------------------------------------
// The preview

TViewTransform previewView(const TPrintLayout& layout) {
    // The offset puts the print bounds' top-left at pixel (0, 0). With scale 0.5 and a left bound
    // of 100, the x offset is -50.
    const double s = layout.previewScale();
    TViewTransform v;
    v.FScale = {float(s), float(s)};
    v.FOffset = {float(-s * layout.FBoundary.left), float(-s * layout.FBoundary.top)};
    return v;
}

QImage renderPreviewDrawing(QSize size, const TShapeList& doc, const TPrintLayout& layout,
                            const TPrintOptions& opt, const TPrintPaintContext& ctx) {
    // expandedTo keeps the image at least 1 × 1 when the requested size is empty.
    QImage img(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    const TViewTransform pv = previewView(layout);
    const TViewTransform view =
        uniformView(ctx.colourView, pv.FScale.x, pv.FOffset.x, pv.FOffset.y);
    // Not paper: ignored shapes follow the option, and the line factor is used without the
    // resolution scaling of printed sheets.
    TRenderSettings settings = printSettings(ctx, opt, false, opt.FLineFactor);
    if (ctx.backdrops)
        settings.hooks.backdrops = [&](QPainter& painter) { ctx.backdrops(painter, view); };
    QPainter p(&img);
    paintCanvas(p, img.size(), doc, view, settings);
    p.end();
    return img;
}

void paintScale(QPainter& p, const TRectF& r, int pos) {
    // Anything outside rpBottomRight..rpTopRight, such as rpNone, paints nothing. The test relies
    // on the four corner values lying in that range.
    if (pos < rpBottomRight || pos > rpTopRight)
        return;
    const bool right = pos == rpBottomRight || pos == rpTopRight;
    const bool bottom = pos == rpBottomRight || pos == rpBottomLeft;
    // fabs accepts rectangles given in either corner order. A 300 × 150 rectangle gets arms of 50
    // and ticks every 5 pixels.
    const double arm = std::min(std::fabs(r.width()), std::fabs(r.height())) / 3.0;
    const QPointF c(right ? r.right : r.left, bottom ? r.bottom : r.top);
    // The directions point from the chosen corner into the rectangle, so the L and its ticks stay
    // inside the page.
    const double dx = right ? -1.0 : 1.0, dy = bottom ? -1.0 : 1.0;
    p.save();
    p.setOpacity(1.0);
    p.setPen(solidPen(QColor(255, 0, 0), 1.0));
    p.drawLine(c, c + QPointF(dx * arm, 0));
    p.drawLine(c, c + QPointF(0, dy * arm));
    // Ten ticks are placed at tenths of the arm, the last at its end. Each tick runs 8 pixels
    // inward, across its arm.
    for (int k = 1; k <= 10; ++k) {
        const double d = arm * k / 10.0;
        p.drawLine(c + QPointF(dx * d, 0), c + QPointF(dx * d, dy * 8.0));
        p.drawLine(c + QPointF(0, dy * d), c + QPointF(dx * 8.0, dy * d));
    }
    p.restore();
}

void paintPreviewPages(QPainter& p, const TShapeList& doc, const TPrintLayout& layout) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    QFont font = p.font();
    font.setPointSize(40);
    for (int i = 0; i < doc.printPageCount(); ++i) {
        const TRectF r = layout.pageRectPx(doc, i);
        const QRectF q(toQ(r.topLeft()), toQ(r.bottomRight()));
        const bool printed = doc.FPrintTarget[size_t(i)];
        const QColor color = printed ? QColor(0, 0, 255) : QColor(255, 0, 0);
        // Opacity carries over between parts and pages, so it is set before each part: fill 0.2,
        // frame 0.5, number 0.8, diagonal full.
        p.setOpacity(0.2);
        p.fillRect(q, color);
        p.setOpacity(0.5);
        p.setPen(solidPen(color, 1.0));
        p.setBrush(Qt::NoBrush);
        p.drawRect(q);
        paintScale(p, r, doc.FPrintScalePos[size_t(i)]);
        p.setOpacity(0.8);
        p.setFont(font);
        p.setPen(color);
        p.drawText(q, Qt::AlignCenter, QStringLiteral("#%1").arg(i + 1));
        if (!printed) {
            p.setOpacity(1.0);
            p.setPen(solidPen(color, 1.0));
            p.drawLine(q.topLeft(), q.bottomRight());
        }
    }
    p.restore();
}

// ---------------------------------------------------------------------------
// The canvas

void paintPageFrames(QPainter& p, const TViewTransform& view, const TShapeList& doc,
                     const TPrintLayout& layout) {
    // A layout whose DPI is zero, negative or NaN draws no frames.
    if (!(layout.FDPI > 0.0f))
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    auto scr = [&](TPointF w) { return toQ(view.worldToScreen(w)); };
    for (int i = 0; i < doc.printPageCount(); ++i) {
        const TRectF a = layout.pageAreaMm(doc, i);
        QPen pen(QColor(0, 0, 255));
        pen.setWidthF(1.0);
        pen.setStyle(Qt::DashDotDotLine);
        p.setOpacity(0.9);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // normalized keeps the rectangle valid when the view flips an axis.
        p.drawRect(QRectF(scr(a.topLeft()), scr(a.bottomRight())).normalized());
        if (layout.FTiles.FTilePrint) {
            p.setOpacity(1.0);
            p.setPen(solidPen(QColor(255, 0, 0), 1.0));
            for (const TSegmentF& s : tileCrossSegments(a, layout.effectiveOverlapMm()))
                p.drawLine(scr(s.a), scr(s.b));
        }
    }
    p.restore();
}
