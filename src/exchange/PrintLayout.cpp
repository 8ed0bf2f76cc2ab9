/*
 * Computes the print preview's sheet, calibration, print bounds, rulers, tile crosses and page
 * list. TPageSetup and calibrationRatio give the paper side; TPrintLayout turns them into one
 * page's area in document millimetres (printAreaSizeMm) and preview pixels (FPrintAreaRect), and
 * converts the document's per-page offsets between pixels and millimetres through FDPI. The
 * page-list operations edit the document's three parallel lists FPrintOffset, FPrintTarget and
 * FPrintScalePos together; with tile printing, resetTile re-places every page after the first from
 * the first page's offset. layoutFor (or setDpi) must have set FDPI before pixel offsets map to
 * millimetres.
 */
#include "exchange/PrintLayout.h"

#include "base/UnitLengthFormat.h"
#include "exchange/ExportGeometry.h"
#include "model/ShapeList.h"

#include <QPageSize>
#include <QSizeF>
#include <algorithm>
#include <cmath>

namespace {

// A dialog value as a usable length: finite and not negative.
double usableLength(double v) {
    // NaN, infinities, zero and negative values all become 0.
    return std::isfinite(v) && v > 0.0 ? v : 0.0;
}

// One printed ruler length as calibration takes it.
float usableCalibration(float printed) {
    // Example: 0 or NaN counts as 100, 160 becomes 150, 40 becomes 50.
    if (!std::isfinite(printed) || printed <= 0.0f)
        return 100.0f;
    return std::clamp(printed, 50.0f, 150.0f);
}

} // namespace

// ---------------------------------------------------------------------------
// The sheet

TPointF TPageSetup::printableSize() const {
    // Example: the default 297 x 210 sheet with 15 mm margins gives 267 x 180.
    return {FPageWidth - float(FMarginLeft + FMarginRight),
            FPageHeight - float(FMarginTop + FMarginBottom)};
}

TPageSetup TPageSetup::fromDialog(double left, double top, double right, double bottom,
                                  double pageWidth, double pageHeight) {
    TPageSetup s;
    s.FPageWidth = float(std::max(1.0, usableLength(pageWidth)));
    s.FPageHeight = float(std::max(1.0, usableLength(pageHeight)));
    // Whole millimetres, and never so wide that nothing of the sheet is left.
    auto fit = [](double a, double b, float page, int& ma, int& mb) {
        // Example: a 100 mm side with a 120 mm left margin gives left 99 and right 0; margins of
        // 10.7 and 20.2 become 10 and 20.
        const double limit = std::max(0.0, double(page) - 1.0);
        a = std::min(std::floor(usableLength(a)), limit);
        b = std::min(std::floor(usableLength(b)), std::floor(limit - a));
        ma = int(a);
        mb = int(std::max(0.0, b));
    };
    fit(left, right, s.FPageWidth, s.FMarginLeft, s.FMarginRight);
    fit(top, bottom, s.FPageHeight, s.FMarginTop, s.FMarginBottom);
    return s;
}

std::optional<TPointF> paperSizeMm(const QString& name) {
    // The name is trimmed and lowercased before matching; QPageSize reports its sizes in portrait.
    QPageSize::PageSizeId id;
    const QString n = name.trimmed().toLower();
    if (n == QLatin1String("a4"))
        id = QPageSize::A4;
    else if (n == QLatin1String("a3"))
        id = QPageSize::A3;
    else if (n == QLatin1String("letter"))
        id = QPageSize::Letter;
    else
        return std::nullopt;
    const QSizeF mm = QPageSize::size(id, QPageSize::Millimeter);
    return TPointF{float(mm.width()), float(mm.height())};
}

TPointF calibrationRatio(TPointF printedLengths, bool portraitPage) {
    // Example: rulers printed 102 mm wide and 98 mm high on a portrait sheet give factors of about
    // 0.980 and 1.020.
    const float cx = usableCalibration(printedLengths.x);
    const float cy = usableCalibration(printedLengths.y);
    // The rulers were measured on a portrait sheet; turned to landscape, the
    // printer's horizontal becomes the drawing's vertical.
    if (portraitPage)
        return {100.0f / cx, 100.0f / cy};
    return {100.0f / cy, 100.0f / cx};
}

std::optional<TRectF> printBounds(const TShapeList& doc) {
    if (doc.isEmpty())
        return std::nullopt;
    std::vector<TPM_Path*> all;
    all.reserve(size_t(doc.count()));
    for (const TPM_PathPtr& s : doc)
        all.push_back(s.get());
    const TRectF b = exportBounds(all);
    // Example: shapes spanning 0..100 mm across give print bounds from -5 to 110.
    return TRectF(b.left - 5.0f, b.top - 5.0f, b.right + 10.0f, b.bottom + 10.0f);
}

// ---------------------------------------------------------------------------
// Rulers and crosses

std::vector<TSegmentF> rulerSegments(const TRectF& area, int pos, bool inside) {
    if (pos < rpBottomRight || pos > rpTopRight)
        return {};
    // Rulers outside the area start 5 mm beyond the chosen corner on both axes.
    const float out = inside ? 0.0f : 5.0f;
    const bool right = pos == rpBottomRight || pos == rpTopRight;
    const bool bottom = pos == rpBottomRight || pos == rpBottomLeft;
    const TPointF corner{right ? area.right + out : area.left - out,
                         bottom ? area.bottom + out : area.top - out};
    // Towards the page: leftwards from a right corner, upwards from a
    // bottom corner.
    const float dx = right ? -1.0f : 1.0f;
    const float dy = bottom ? -1.0f : 1.0f;
    std::vector<TSegmentF> segs;
    segs.reserve(24);
    // The two 100 mm lines first, then 11 ticks on each, 24 strokes in all.
    segs.push_back({corner, {corner.x + dx * 100.0f, corner.y}});
    segs.push_back({corner, {corner.x, corner.y + dy * 100.0f}});
    for (int axis = 0; axis < 2; ++axis) {
        for (int k = 0; k <= 10; ++k) {
            const float len = (k == 0 || k == 5 || k == 10) ? 4.0f : 2.0f;
            const float d = float(k) * 10.0f;
            if (axis == 0) {
                const TPointF a{corner.x + dx * d, corner.y};
                segs.push_back({a, {a.x, a.y + dy * len}});
            } else {
                const TPointF a{corner.x, corner.y + dy * d};
                segs.push_back({a, {a.x + dx * len, a.y}});
            }
        }
    }
    return segs;
}

std::vector<TSegmentF> tileCrossSegments(const TRectF& area, float overlapMm) {
    const float o = std::max(0.0f, overlapMm);
    const float h = o / 2.0f;
    // Example: an overlap of 10 gives h = 5 and r = 10, so the top-left cross is a stroke at y =
    // top + 5 from x - 10 to x + 10 and one at x = left + 5; an overlap of 0 still gives 8 mm
    // strokes, on the edges.
    const float r = std::clamp(o, 8.0f, 16.0f);
    const TPointF corners[4] = {
        area.topLeft(), {area.right, area.top}, area.bottomRight(), {area.left, area.bottom}};
    std::vector<TSegmentF> segs;
    segs.reserve(8);
    for (const TPointF c : corners) {
        const bool top = c.y == area.top;
        const bool left = c.x == area.left;
        const float y = top ? c.y + h : c.y - h;
        const float x = left ? c.x + h : c.x - h;
        segs.push_back({{c.x - r, y}, {c.x + r, y}});
        segs.push_back({{x, c.y - r}, {x, c.y + r}});
    }
    return segs;
}

// ---------------------------------------------------------------------------
// The layout

TPointF TPrintLayout::printAreaSizeMm() const {
    const TPointF printable = FPageSetup.printableSize();
    // The printer enlarges by the ratio, so the document area is the printable size divided by it:
    // 267 mm at a ratio of 1.02 covers about 261.8 document mm.
    return {printable.x / FCalibrationRatio.x, printable.y / FCalibrationRatio.y};
}

void TPrintLayout::updatePrintAreaRect() {
    const TPointF mm = printAreaSizeMm();
    const double s = previewScale();
    FPrintAreaRect = TRectF(0.0f, 0.0f, float(mm.x * s), float(mm.y * s));
}

bool TPrintLayout::setDpi(float dpi, TShapeList& doc) {
    bool changed = false;
    // Offsets are rescaled only between two positive, differing DPI values, so the first layout
    // from FDPI 0 keeps them; 96 to 48 DPI turns (200, 100) into (100, 50). changed is true only
    // when at least one page exists.
    if (FDPI > 0.0f && dpi > 0.0f && dpi != FDPI) {
        // Offsets are preview pixels: at a new scale the same place on the
        // drawing lies at proportionally other pixels.
        const float k = dpi / FDPI;
        for (TPointF& o : doc.FPrintOffset) {
            o = {o.x * k, o.y * k};
            changed = true;
        }
    }
    FDPI = dpi;
    updatePrintAreaRect();
    return changed;
}

bool TPrintLayout::layoutFor(double canvasWidth, double canvasHeight, TShapeList& doc) {
    // Each extent is the larger of the bounds and one sheet; the axis needing more millimetres per
    // pixel sets the scale so both fit. Example: 400 x 300 mm on 800 x 500 pixels gives max(0.5,
    // 0.6) = 0.6 mm per pixel, about 1.667 pixels per mm.
    const double w = std::max(double(FBoundary.width()), double(FPageSetup.FPageWidth));
    const double h = std::max(double(FBoundary.height()), double(FPageSetup.FPageHeight));
    const double cw = std::max(1.0, canvasWidth);
    const double ch = std::max(1.0, canvasHeight);
    const double mmPerPx = std::max(w / cw, h / ch);
    const double s = mmPerPx > 0.0 ? 1.0 / mmPerPx : 1.0;
    setDpi(float(s * kMmPerInch), doc);
    // Only the tile reset is reported; the rescale from setDpi is not counted as a change.
    return resetTile(doc);
}

TPointF TPrintLayout::getOffsetRealPt(const TShapeList& doc, int pageIndex) const {
    // The index is not checked here, so it must be a valid page; before any layout every page maps
    // to the bounds' top-left.
    const TPointF o = doc.FPrintOffset[size_t(pageIndex)];
    if (!(FDPI > 0.0f))
        return FBoundary.topLeft();
    const double k = kMmPerInch / double(FDPI);
    return {float(FBoundary.left + o.x * k), float(FBoundary.top + o.y * k)};
}

TRectF TPrintLayout::pageAreaMm(const TShapeList& doc, int pageIndex) const {
    const TPointF tl = getOffsetRealPt(doc, pageIndex);
    const TPointF size = printAreaSizeMm();
    return TRectF(tl, tl + size);
}

TRectF TPrintLayout::pageRectPx(const TShapeList& doc, int pageIndex) const {
    const TPointF o = doc.FPrintOffset[size_t(pageIndex)];
    return TRectF(FPrintAreaRect.left + o.x, FPrintAreaRect.top + o.y, FPrintAreaRect.right + o.x,
                  FPrintAreaRect.bottom + o.y);
}

int TPrintLayout::getNumTileX() const {
    return std::max(1, FTiles.FNumTilesX);
}

std::pair<int, int> TPrintLayout::getTileColRow(int pageIndex) const {
    const int n = getNumTileX();
    // Example: with 3 columns, page 4 is column 1, row 1.
    return {pageIndex % n, pageIndex / n};
}

float TPrintLayout::effectiveOverlapMm() const {
    const TPointF area = printAreaSizeMm();
    // Half the shorter side of the print area keeps every step at least half a page; a NaN overlap
    // counts as 0.
    const float half = std::max(0.0f, 0.5f * std::min(area.x, area.y));
    const float o = std::isfinite(FTiles.FOverlap) ? FTiles.FOverlap : 0.0f;
    return std::clamp(o, 0.0f, half);
}

bool TPrintLayout::resetTile(TShapeList& doc) const {
    if (!FTiles.FTilePrint || doc.printPageCount() == 0)
        return false;
    // The step between tiles in pixels is one page minus the overlap converted from millimetres.
    const double overlapPx = double(effectiveOverlapMm()) / kMmPerInch * double(FDPI);
    const double stepX = double(FPrintAreaRect.width()) - overlapPx;
    const double stepY = double(FPrintAreaRect.height()) - overlapPx;
    const TPointF first = doc.FPrintOffset.front();
    bool changed = false;
    for (int i = 1; i < doc.printPageCount(); ++i) {
        const auto [col, row] = getTileColRow(i);
        const TPointF o{float(first.x + col * stepX), float(first.y + row * stepY)};
        // Only offsets that differ are written, so the result reports real moves only.
        if (!(doc.FPrintOffset[size_t(i)] == o)) {
            doc.FPrintOffset[size_t(i)] = o;
            changed = true;
        }
    }
    return changed;
}

void TPrintLayout::addPage(TShapeList& doc) const {
    if (doc.printPageCount() == 0) {
        // With no pages the document's clearPrintPagesInfo is called instead of adding one here.
        doc.clearPrintPagesInfo();
        return;
    }
    const TPointF last = doc.FPrintOffset.back();
    TPointF o{last.x + FPrintAreaRect.width(), last.y};
    // The candidate's left edge in millimetres decides whether the row is full; then the page goes
    // to the first page's x, one page height below the last.
    const double realLeft =
        FDPI > 0.0f ? FBoundary.left + double(o.x) * kMmPerInch / double(FDPI) : FBoundary.left;
    if (realLeft > double(FBoundary.right))
        o = {doc.FPrintOffset.front().x, last.y + FPrintAreaRect.height()};
    doc.addPrintPage(o, true, rpBottomRight);
    // With tile printing this re-places the new page in the grid, overriding the position chosen
    // above.
    resetTile(doc);
}

bool TPrintLayout::removeLastPage(TShapeList& doc) const {
    if (doc.printPageCount() <= 1)
        return false;
    // The three parallel lists shrink together so they keep equal lengths.
    doc.FPrintOffset.pop_back();
    doc.FPrintTarget.pop_back();
    doc.FPrintScalePos.pop_back();
    // The list keeps at least one page with rulers after the removal.
    const bool anyRulers = std::any_of(doc.FPrintScalePos.begin(), doc.FPrintScalePos.end(),
                                       [](int p) { return p != rpNone; });
    if (!anyRulers)
        doc.FPrintScalePos.back() = rpBottomRight;
    return true;
}

bool TPrintLayout::toggleTarget(TShapeList& doc, int pageIndex) const {
    if (pageIndex < 0 || pageIndex >= doc.printPageCount())
        return false;
    doc.FPrintTarget[size_t(pageIndex)] = !doc.FPrintTarget[size_t(pageIndex)];
    return true;
}

bool TPrintLayout::cycleRulerPosition(TShapeList& doc, int pageIndex) const {
    if (pageIndex < 0 || pageIndex >= doc.printPageCount())
        return false;
    int& pos = doc.FPrintScalePos[size_t(pageIndex)];
    // rpNone and any invalid value go back to rpBottomRight; the others advance by one.
    int next = (pos < rpBottomRight || pos >= rpNone) ? rpBottomRight : pos + 1;
    if (next == rpNone) {
        bool otherShows = false;
        for (int i = 0; i < doc.printPageCount(); ++i) {
            if (i != pageIndex && doc.FPrintScalePos[size_t(i)] != rpNone)
                otherShows = true;
        }
        if (!otherShows)
            next = rpBottomRight;
    }
    pos = next;
    return true;
}

int TPrintLayout::pageAt(const TShapeList& doc, TPointF previewPx) const {
    // Searching from the end lets later pages win where pages overlap.
    for (int i = doc.printPageCount() - 1; i >= 0; --i) {
        if (pageRectPx(doc, i).contains(previewPx))
            return i;
    }
    return -1;
}

bool TPrintLayout::movePage(TShapeList& doc, int pageIndex, TPointF offset) const {
    if (pageIndex < 0 || pageIndex >= doc.printPageCount())
        return false;
    bool changed = !(doc.FPrintOffset[size_t(pageIndex)] == offset);
    doc.FPrintOffset[size_t(pageIndex)] = offset;
    // resetTile runs first in the expression, so the grid always follows even when the page did
    // not move.
    changed = resetTile(doc) || changed;
    return changed;
}

std::pair<int, int> TPrintLayout::tilesToCover() const {
    const TPointF area = printAreaSizeMm();
    const double o = effectiveOverlapMm();
    auto count = [&](double extent, double tile) {
        if (!(tile > 0.0) || extent <= tile)
            return 1;
        // Example: 500 mm of bounds, 180 mm tiles and 10 mm overlap give ceil(320 / 170) + 1 = 3
        // tiles; the small epsilon keeps an exact fit from taking an extra tile, and tile - o
        // stays positive because the overlap is at most half the tile.
        const double n = std::ceil((extent - tile) / (tile - o) - 1e-9) + 1.0;
        return int(std::min(n, 1e6));
    };
    return {count(FBoundary.width(), area.x), count(FBoundary.height(), area.y)};
}

bool TPrintLayout::coverWithTiles(TShapeList& doc) {
    const auto [cols, rows] = tilesToCover();
    // The product is taken in 64 bits so a huge grid cannot overflow before the check.
    if (qint64(cols) * rows > kMaxPrintPages)
        return false;
    FTiles.FTilePrint = true;
    FTiles.FNumTilesX = cols;
    doc.FPrintOffset.clear();
    doc.FPrintTarget.clear();
    doc.FPrintScalePos.clear();
    // Every page starts at offset (0, 0), the print bounds' top-left, and resetTile then spreads
    // all pages after the first into the grid.
    for (int i = 0; i < cols * rows; ++i)
        doc.addPrintPage({0.0f, 0.0f}, true, rpBottomRight);
    resetTile(doc);
    return true;
}
