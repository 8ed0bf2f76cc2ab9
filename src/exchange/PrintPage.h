#pragma once

// Painting printed pages at true size, the print preview's picture, and the
// page frames on the canvas. Every drawing of the document goes through the
// canvas renderer in its printing mode; this unit adds what belongs to paper:
// the page's view, the white margins, the tile crosses and the rulers.
//
// A sheet is painted from its top-left paper corner in device pixels of the
// given resolution; document millimetres map to the sheet so that the
// page's print area fills exactly the part of the sheet inside the margins,
// enlarged by the calibration ratio.

#include "exchange/PrintLayout.h"
#include "render/Renderer.h"
#include "render/ViewTransform.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <functional>

class QPagedPaintDevice;
class QPainter;
class TShapeList;

// The preview's choices that change what is painted.
struct TPrintOptions {
    float FLineFactor = 1.0f;     // "Thickness: x", 0.1..10
    bool FHolesAsDots = false;    // "Print stitching holes as dots"
    bool FShowIgnored = true;     // "Show shapes to be ignored at printing" (preview only)
    bool FRulerInside = false;    // "Print ruler inside"
    bool FPrintIntoMargin = true; // "Print shapes outside the print area"
    bool FSelectedOnly = false;   // "Print selected shapes only"
    bool FColorPrint = false;     // "Color Print"
};

// What painting takes from the window besides the document and the layout.
struct TPrintPaintContext {
    // The renderer's window state: palette, layers, leather fill. Its print
    // fields and thickness factor are set for each use.
    TRenderSettings base;
    // The background mode whose line-type colours colour printing uses.
    TViewTransform colourView;
    // Tracing images, painted under the drawing with the page's view; may
    // be empty.
    std::function<void(QPainter&, const TViewTransform&)> backdrops;
};

// Stroke widths are given in pixels of a 300 dpi sheet; on other
// resolutions they are scaled so that a line prints equally thick.
constexpr double kReferencePrintDpi = 300.0;

// The view that puts page pageIndex of the layout on a sheet of the given
// resolution (pixels per inch).
TViewTransform pageView(const TShapeList& doc, const TPrintLayout& layout, int pageIndex,
                        double dpiX, double dpiY);

// Paints one page onto a sheet of the given resolution: the drawing, white
// margins (with tile printing, or when shapes outside the print area are not
// printed), the tile crosses (with tile printing) and the page's rulers.
void paintPrintPage(QPainter& painter, const TShapeList& doc, const TPrintLayout& layout,
                    int pageIndex, double dpiX, double dpiY, const TPrintOptions& opt,
                    const TPrintPaintContext& ctx);

// The pages marked printed, in order.
std::vector<int> printedPages(const TShapeList& doc);

// Paints every page marked printed onto the device, one sheet each (no
// sheet for a skipped page). The device's page layout must be the layout's
// sheet in full-page mode. Returns the number of sheets.
int printPages(QPagedPaintDevice& device, const TShapeList& doc, const TPrintLayout& layout,
               const TPrintOptions& opt, const TPrintPaintContext& ctx);

// The printed pages as a PDF document at 300 dpi on the layout's sheet.
// Throws TPelmoraError when no page is marked printed.
QByteArray printToPdf(const TShapeList& doc, const TPrintLayout& layout, const TPrintOptions& opt,
                      const TPrintPaintContext& ctx, const QString& title = QString());
// printToPdf written to a file through a temporary name; throws
// TPelmoraError when it cannot be written (an existing file stays as it was).
void printToPdfFile(const QString& fileName, const TShapeList& doc, const TPrintLayout& layout,
                    const TPrintOptions& opt, const TPrintPaintContext& ctx,
                    const QString& title = QString());

// --- the preview -------------------------------------------------------------

// The view of the preview: the layout's preview scale, the print bounds'
// top-left corner at pixel (0, 0).
TViewTransform previewView(const TPrintLayout& layout);
// The drawing as the preview shows it (FCache), rendered in the renderer's
// preview mode.
QImage renderPreviewDrawing(QSize size, const TShapeList& doc, const TPrintLayout& layout,
                            const TPrintOptions& opt, const TPrintPaintContext& ctx);
// The pages over the preview picture: each page's rectangle filled and
// framed (blue when printed, red when skipped), its ruler mark, its number,
// and a diagonal across a skipped page.
void paintPreviewPages(QPainter& painter, const TShapeList& doc, const TPrintLayout& layout);
// The ruler mark of a page rectangle (preview pixels): a red L in the corner
// of the ruler position, each arm a third of the rectangle's shorter side,
// with ten ticks of 8 pixels; nothing for rpNone.
void paintScale(QPainter& painter, const TRectF& pageRect, int pos);

// --- the canvas --------------------------------------------------------------

// Every page's print area on the canvas (blue, dash-dot-dot), with the tile
// crosses when tile printing is on.
void paintPageFrames(QPainter& painter, const TViewTransform& view, const TShapeList& doc,
                     const TPrintLayout& layout);
