#pragma once

// The canvas renderer: paints the document, the grid, the on-canvas scale,
// the scale bar and the overlays of the tool in progress onto any QPainter,
// and the two rulers beside the canvas. The canvas widget, print pages, the
// print preview, PNG output and the tests all paint through it. It reads the
// document and never changes it, and keeps no state between calls.
//
// Coordinates: shapes and world points in millimetres, everything else in
// pixels of the painted surface (the canvas widget's or the image's).

#include "base/PathData.h"
#include "base/UnitLengthFormat.h"
#include "model/LinePalette.h"
#include "render/ViewTransform.h"

#include <QImage>
#include <QLocale>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QPainter;
class TShapeList;
class TPM_Path;
class TIntersections;
class TMultiLang;

// Printing mode of the renderer (print pages and the print preview).
struct TPrintRenderOptions {
    bool isPrinting = false;        // drawing goes to paper: white, no grid, no culling
    bool isPreviewing = false;      // the print preview is open
    bool selectedOnly = false;      // "Print selected shapes only"
    bool colorPrint = false;        // "Color Print": line-type colours instead of black
    bool holesAsDots = false;       // "Print stitching holes as dots"
    bool showIgnoredShapes = false; // preview's "Show shapes to be ignored at printing"
    bool printing() const { return isPrinting || isPreviewing; }
};

// Parts other subsystems paint at their place in the paint order. Each is
// called with the painter in screen pixels and may be empty.
struct TPaintHooks {
    std::function<void(QPainter&)> backdrops;       // tracing images, under the grid
    std::function<void(QPainter&)> printAreas;      // page frames on the canvas
    std::function<void(QPainter&)> mandalaGuides;   // after the group frames
    std::function<void(QPainter&)> stitchPreview;   // holes being placed
    std::function<void(QPainter&)> stitchSimulator; // thread through the holes
    std::function<void(QPainter&)> banners;         // warning banners, top left
};

// The window state the renderer reads besides the view.
struct TRenderSettings {
    const TPalletList* pallets = nullptr; // the 40 line types; null: the built-in ones
    int activeLayer = 0;
    bool ignoreLayer = false;        // layer-ignore mode: every layer at full opacity
    bool noLayerHighlight = false;   // "No layer highlight" checked
    bool showDimensionShapes = true; // dimension-line shapes drawn
    bool showPathDirection = false;  // arrowhead at the end of each outline
    bool showIntersections = false;
    const TIntersections* intersections = nullptr;          // markers and the scale's route
    const std::vector<TPointF>* manualSnapPoints = nullptr; // set by hand, millimetres
    bool fillOn = false;                                    // "Show filled shapes"
    bool simulatorOn = false;                               // "Show leather simulation"
    bool stitchSimulatorShown = false;  // the stitching simulator is switched on
    bool nextHoleSelectionMode = false; // simulator's next-hole selection mode
    float printLineFactor = 1.0f;       // thickness factor, 1 outside printing
    TPrintRenderOptions print;
    bool showScaleBar = true;
    bool antialiasing = true;
    TLengthFormatSettings lengthFormat;    // unit and tick intervals
    QLocale locale;                        // decimal separator of labels
    const TMultiLang* multiLang = nullptr; // null: English texts
    QString langId = QStringLiteral("en");
    TPaintHooks hooks;
};

// A preview stroke of the tool in progress, in millimetres. Colour 0 means
// the drawing colour of the mode, width 0 the current thickness x 1.5.
struct TOverlayStroke {
    TPathData path;
    TAlphaColor color = 0;
    float widthPx = 0.0f;
    TStrokeDash dash = TStrokeDash::Dot;
    float opacity = 1.0f;
    bool filled = false; // filled in the colour instead of stroked
};

// A text on the canvas: a size label of a rubber band or a banner. Colour 0
// means the ruler text colour of the mode.
struct TOverlayText {
    TPointF screenPos; // left end of the base line, pixels
    QString text;
    TAlphaColor color = 0;
    float fontPx = 20.0f;
    float opacity = 1.0f;
    bool centred = false; // screenPos is the middle of the base line
};

// A circle around a world point: snap-target highlights and similar marks.
struct TOverlayMark {
    TPointF world;
    float radiusPx = 7.0f;
    float widthPx = 2.0f;
    TAlphaColor color = 0xFFFFFF00u;
    bool filled = false;
    float opacity = 1.0f;
};

// What the tools and the snapping code hand to the painter each repaint.
struct TToolOverlay {
    std::optional<TPointF> snappedPoint; // the snapped point under the cursor
    std::vector<TPointF> clickedPoints;  // points of the tool in progress
    std::vector<TOverlayStroke> strokes; // rubber bands and previews
    std::vector<TOverlayText> texts;     // their size labels
    std::vector<TOverlayMark> marks;     // snap-target highlights, grips
    // Range selection between the press position and the cursor, pixels.
    std::optional<std::pair<TPointF, TPointF>> rangeSelection;
    // Far end of the on-canvas scale (snapped, Shift applied); the cursor's
    // world point when not given.
    std::optional<TPointF> scaleEnd;
    bool symmetryMode = false;     // line-symmetry mode banner
    bool ctrlHeld = false;         // hides the snapped point mark
    float currentThickness = 1.5f; // thickness of the current pen
};

// --- What the painter derives per shape ------------------------------------

// The shape's palette entry: its own index when valid; else the stitching-hole
// entry for a hole; else, for an index below 1, the first entry of the same
// colour and dash, or of the same colour; else none (-1).
int palletIndexOf(const TPM_Path& shape, const TPalletList& pallets);
// The shape is drawn: its entry is visible (or it has none, or it carries a
// catalogue item while both leather boxes are on) and its layer is visible.
bool isShapeVisible(const TPM_Path& shape, const TShapeList& doc, const TPalletList& pallets,
                    const TRenderSettings& settings);
// 0.5 for shapes of other layers while highlighting is active, else 1.
float layerOpacityOf(const TPM_Path& shape, const TRenderSettings& settings);
// Screen width of a stroke: log10(scale) / 2 + (thickness - 0.5), at least 0.
float strokeWidthPx(float scale, float thickness);

// Stroke and fill of one shape (what setStrokeForShape decides).
struct TShapeStroke {
    TAlphaColor stroke = 0xFF000000u;
    TAlphaColor fill = 0xFF000000u;
    float widthPx = 1.0f;
    TStrokeDash dash = TStrokeDash::Solid;
    bool hidden = false; // printing: a line type marked "Ignore at printing"
};
TShapeStroke strokeForShape(const TPM_Path& shape, const TViewTransform& view,
                            const TPalletList& pallets, const TRenderSettings& settings);

// --- Painting ----------------------------------------------------------------

// Labels of a ruler stand every stride ticks: the smallest of 1, 2, 5, 10…
// (inches: 1, 2, 4, 8…) at which labels of the given width keep 6 pixels
// clear of each other.
long long rulerLabelStride(double tickPx, double widestLabelPx, bool inch);

// The whole canvas of the given size: the drawing layer, then the overlay
// layer on top of it.
void paintCanvas(QPainter& painter, QSize size, const TShapeList& doc, const TViewTransform& view,
                 const TRenderSettings& settings, const TToolOverlay& overlay = {});
// The two layers of paintCanvas, for a canvas that keeps the drawing as a
// picture and paints only the overlays again while the cursor moves. The
// drawing layer is the background, grid, shapes, group frames, intersections
// and manual snap points; it depends on the document, the view and the
// settings only. The overlay layer is everything that follows the tools and
// the cursor: previews, the on-canvas scale, banners, marks and the scale bar.
void paintCanvasDrawing(QPainter& painter, QSize size, const TShapeList& doc,
                        const TViewTransform& view, const TRenderSettings& settings);
void paintCanvasOverlay(QPainter& painter, QSize size, const TShapeList& doc,
                        const TViewTransform& view, const TRenderSettings& settings,
                        const TToolOverlay& overlay);
// The drawing layer painted into image, whose device pixel ratio gives the
// image pixels per canvas pixel (size), by several threads side by side: a
// large drawing is ready in a fraction of the time one thread needs, and
// looks as one painter paints it. threads: how many may paint, 0 as many as
// pay off (one per processor core, one for a small drawing). Hooks run on
// the calling thread. Returns the threads that painted.
int paintCanvasDrawingImage(QImage& image, QSize size, const TShapeList& doc,
                            const TViewTransform& view, const TRenderSettings& settings,
                            int threads = 0);
// One shape with its selection extras; useStroke false keeps the pen the
// caller set.
void drawShape(QPainter& painter, const TPM_Path& shape, const TViewTransform& view,
               const TRenderSettings& settings, bool useStroke = true);
// A ruler: horizontal (above the canvas, its pixel 0 over the canvas's pixel
// 0) or vertical (left of it). Its thickness is the smaller side of size.
void paintRuler(QPainter& painter, QSize size, Qt::Orientation orientation, const TShapeList& doc,
                const TViewTransform& view, const TRenderSettings& settings,
                const TToolOverlay& overlay = {});
// The grid alone (the canvas paints it when the grid is on).
void paintGrid(QPainter& painter, QSize size, const TViewTransform& view,
               const TRenderSettings& settings);
// The scale bar in the top-right corner.
void paintScaleBar(QPainter& painter, QSize size, const TViewTransform& view,
                   const TRenderSettings& settings);

// The canvas painted into a new ARGB image of the given size.
QImage renderCanvasImage(QSize size, const TShapeList& doc, const TViewTransform& view,
                         const TRenderSettings& settings, const TToolOverlay& overlay = {});

// The on-canvas scale's far end with Shift: on the horizontal or vertical
// through the anchor, whichever lies closer to e.
TPointF constrainScaleEnd(TPointF anchor, TPointF e);

// The text of a ruler label for distance mm from the zero point: the long
// form without unit, inches as fractions, millimetres with one decimal and
// every ".0" dropped. Empty when that tick carries no label (a millimetre
// value that is not whole; an inch tick off the small interval).
QString rulerLabelText(double mm, int tickCounter, const TLengthFormatSettings& format,
                       const QLocale& locale);

// The length of the scale bar: the count of grid ticks it spans (n) and its
// pixel length, halving n from 20 (millimetres) or 16 (inches) until the bar
// is at most a quarter of the canvas width.
struct TScaleBar {
    double ticks = 0.0;
    double lengthPx = 0.0;
};
TScaleBar scaleBarFor(int canvasWidth, float gridTick, float scale, TUnitMode unitMode);
