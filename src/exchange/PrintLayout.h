#pragma once

// Printing's page layout: the sheet and its margins, the calibration of the
// printer, the print bounds around the drawing, and the document's list of
// pages (free pages or a regular grid of overlapping tiles) with the rulers
// each page carries.
//
// Units: the document in millimetres; page offsets, as the document keeps
// them, in preview pixels measured from the top-left corner of the print
// bounds (FDPI preview pixels per inch). Paper lengths (sheet, margins) are
// millimetres on paper; a document length L is printed as L x the
// calibration ratio.

#include "base/Points.h"

#include <QString>
#include <optional>
#include <utility>
#include <vector>

class TShapeList;

// Where a page's 100 mm rulers go (the document's FPrintScalePos values).
enum TRulerPosition : int {
    rpBottomRight = 0,
    rpBottomLeft = 1,
    rpTopLeft = 2,
    rpTopRight = 3,
    rpNone = 4,
};

// The sheet: paper size and margins, millimetres on paper.
struct TPageSetup {
    int FMarginLeft = 15;
    int FMarginTop = 15;
    int FMarginRight = 15;
    int FMarginBottom = 15;
    float FPageWidth = 297.0f;
    float FPageHeight = 210.0f;

    bool isPortrait() const { return FPageWidth < FPageHeight; }
    // The sheet inside the margins, millimetres on paper.
    TPointF printableSize() const;
    // From a page-setup dialog's values in millimetres: the margins are
    // truncated to whole millimetres. Values that are not finite or are
    // negative become 0; the print area keeps at least 1 mm each way (the
    // margins give way).
    static TPageSetup fromDialog(double left, double top, double right, double bottom,
                                 double pageWidth, double pageHeight);
};

// A named paper size ("A4", "Letter", "A3", case-insensitive), portrait,
// millimetres; nothing for another name.
std::optional<TPointF> paperSizeMm(const QString& name);

// Calibration: the factors by which document lengths are enlarged on paper,
// from the printed lengths (mm) of the horizontal and vertical 100 mm rulers
// measured on a portrait sheet. On a landscape sheet the two swap. Lengths
// outside the options' range 50..150 are limited to it; a length that is not
// a positive number counts as 100.
TPointF calibrationRatio(TPointF printedLengths, bool portraitPage);

// The print bounds: the bounds of every shape as export takes them, widened
// by 5 mm to the left and top and 10 mm to the right and bottom. Nothing for
// a document without shapes.
std::optional<TRectF> printBounds(const TShapeList& doc);

// A straight stroke, millimetres.
struct TSegmentF {
    TPointF a;
    TPointF b;
};

// The two 100 mm rulers of a page whose print area (document mm) is area,
// at ruler position pos: the horizontal line, the vertical line, then the 11
// ticks of each (every 10 mm, 4 mm long at 0, 50 and 100 mm, else 2 mm,
// pointing into the page). The rulers start at the corner of the area moved
// 5 mm outwards, or at the corner itself with inside. Empty for rpNone (and
// any other value).
std::vector<TSegmentF> rulerSegments(const TRectF& area, int pos, bool inside);

// The alignment crosses of a tile whose print area is area, for the overlap
// (mm): at each corner a horizontal stroke of 2r centred on the corner's x,
// half the overlap inside the top or bottom edge, and a vertical one of 2r
// centred on the corner's y, half the overlap inside the left or right edge;
// r is the overlap limited to 8..16 mm. Eight strokes: top-left horizontal
// and vertical, then top-right, bottom-right, bottom-left.
std::vector<TSegmentF> tileCrossSegments(const TRectF& area, float overlapMm);

// Tile printing: a regular grid of overlapping pages.
struct TTileSettings {
    bool FTilePrint = false;
    int FNumTilesX = 2;     // "# of horizontal tiles", 1..20
    float FOverlap = 10.0f; // mm, 0..20
};

// The layout the preview works with: the sheet, the calibration, the print
// bounds, the preview's pixels per inch and the tile settings. The page list
// itself belongs to the document; the operations that change it take the
// document and return whether they changed anything (the caller marks the
// document changed).
class TPrintLayout {
public:
    TPageSetup FPageSetup;
    TRectF FBoundary; // print bounds, mm
    TPointF FCalibrationRatio{1.0f, 1.0f};
    float FDPI = 0.0f;     // preview pixels per inch; 0 until the first layout
    TRectF FPrintAreaRect; // one page's print area in preview pixels, from (0, 0)
    TTileSettings FTiles;

    // One page's print area in document millimetres: the sheet inside the
    // margins divided by the calibration ratio, so that it fills exactly the
    // part of the sheet inside the margins.
    TPointF printAreaSizeMm() const;
    // Preview pixels per millimetre.
    double previewScale() const { return double(FDPI) / 25.4; }

    // Lays the preview out for a canvas of that many pixels: the scale that
    // shows the larger of the print bounds and one sheet, FDPI and
    // FPrintAreaRect. When FDPI changes from an earlier layout the pages'
    // offsets are rescaled so that every page keeps its place on the drawing:
    // the same layout in other pixels, which is no change of it. Tiles are
    // reset; the return value says whether that moved a page.
    bool layoutFor(double canvasWidth, double canvasHeight, TShapeList& doc);
    // Sets FDPI directly (rescaling the offsets as layoutFor does) and
    // recomputes FPrintAreaRect; true when offsets were rescaled.
    bool setDpi(float dpi, TShapeList& doc);
    // FPrintAreaRect for the current FDPI, sheet and calibration.
    void updatePrintAreaRect();

    // A page's top-left corner in document millimetres.
    TPointF getOffsetRealPt(const TShapeList& doc, int pageIndex) const;
    // A page's print area in document millimetres.
    TRectF pageAreaMm(const TShapeList& doc, int pageIndex) const;
    // A page's print area in preview pixels.
    TRectF pageRectPx(const TShapeList& doc, int pageIndex) const;

    // The tile overlap as the grid uses it: the overlap setting, limited to
    // half the print area's shorter side so that tiles always advance.
    float effectiveOverlapMm() const;
    // "# of horizontal tiles", at least 1.
    int getNumTileX() const;
    // Column and row of page index in the tile grid.
    std::pair<int, int> getTileColRow(int pageIndex) const;
    // With tile printing: every page after the first moves to its place in
    // the grid from the first page's offset.
    bool resetTile(TShapeList& doc) const;

    // "Page +": a printed page with rulers bottom-right, right of the last
    // one, or at the start of the next row when it would begin beyond the
    // right edge of the print bounds. Tiles are reset.
    void addPage(TShapeList& doc) const;
    // "Page -": removes the last page unless only one is left; when then no
    // page shows rulers, the last page gets them bottom-right.
    bool removeLastPage(TShapeList& doc) const;
    // Right button on a page: printed <-> skipped.
    bool toggleTarget(TShapeList& doc, int pageIndex) const;
    // A click on a page: ruler position 0 -> 1 -> 2 -> 3 -> 4 -> 0, except
    // that it goes from 3 to 0 while no other page shows rulers.
    bool cycleRulerPosition(TShapeList& doc, int pageIndex) const;
    // The last page in list order whose rectangle holds the preview point,
    // or -1.
    int pageAt(const TShapeList& doc, TPointF previewPx) const;
    // Puts a page at an offset (preview pixels); with tile printing the grid
    // follows.
    bool movePage(TShapeList& doc, int pageIndex, TPointF offset) const;

    // The number of columns and rows of tiles that, laid from the print
    // bounds' top-left corner, cover the whole print bounds.
    std::pair<int, int> tilesToCover() const;
    // Makes the document's pages that covering grid: tile printing on with
    // its columns, the first page at the print bounds' top-left, every page
    // printed with rulers bottom-right. False (and nothing changed) when the
    // grid would have more than kMaxPrintPages pages.
    bool coverWithTiles(TShapeList& doc);
};

// The most pages one covering grid may have: more means a drawing far larger
// than anything one would print.
constexpr int kMaxPrintPages = 1000;

// A canvas size the preview lays out for when there is no window (the
// command-line program reading a document's saved free pages).
constexpr double kNominalPreviewWidth = 1000.0;
constexpr double kNominalPreviewHeight = 700.0;
