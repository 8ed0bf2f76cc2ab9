#include "render/Renderer.h"

#include "base/MultiLang.h"
#include "geometry/Intersections.h"
#include "geometry/PathMeasure.h"
#include "geometry/RouteNetwork.h"
#include "model/ShapeList.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <set>
#include <span>
#include <system_error>
#include <thread>

namespace {

QColor qc(TAlphaColor c) {
    return QColor::fromRgba(c);
}

// Strokes thinner than a pixel are drawn as one-pixel hairlines: the
// thinnest line stays visible at every zoom, and hairlines are what the
// raster engine draws fastest, dashed or not.
QPen makePen(TAlphaColor color, float width, TStrokeDash dash = TStrokeDash::Solid) {
    const QColor c = qc(color);
    if (width < 1.0f)
        width = 0.0f;
    QPen pen(c);
    pen.setWidthF(width);
    pen.setStyle(penStyleOf(dash));
    // Flat ends: a stroke covers exactly the pixels between its end points.
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

const TPalletList& defaultPallets() {
    static const TPalletList list = createDefaultPallets(true);
    return list;
}

const TPalletList& palletsOf(const TRenderSettings& s) {
    return s.pallets ? *s.pallets : defaultPallets();
}

TAlphaColor entryColor(const TDrawPallet& e, const TViewTransform& view) {
    return view.FIsBlackBackgroundMode ? e.FColor_BlackMode : e.FColor_WhiteMode;
}

QString translated(const TRenderSettings& s, const char* key, const char* english) {
    if (s.multiLang) {
        const QString t = s.multiLang->findTranslation(s.langId, QString::fromLatin1(key));
        if (!t.isEmpty())
            return t;
    }
    return QString::fromUtf8(english);
}

QPointF toQ(TPointF p) {
    return {double(p.x), double(p.y)};
}

// The outline mapped to the screen (each point scaled and moved by the
// view), appended to path. Inside a run of straight segments, a point closer
// than minStep pixels to the last one kept is left out: curves are stored
// flattened in steps of a fraction of a millimetre, and when the drawing is
// zoomed out those steps shrink far below a pixel, where they only cost time.
// The ends of every run are kept, so corners and joins stay where they are.
void appendScreenPath(QPainterPath& path, const TPathData& data, const TViewTransform& view,
                      double minStep = 0.0) {
    const auto& pts = data.points;
    const double minStep2 = minStep * minStep;
    QPointF start, last; // the subpath's first point and the last point added
    for (size_t i = 0; i < pts.size(); ++i) {
        const TPathPoint& p = pts[i];
        switch (p.kind) {
        case TPathKind::MoveTo:
            start = last = toQ(view.worldToScreen(p.pt));
            path.moveTo(last);
            break;
        case TPathKind::LineTo: {
            const QPointF q = toQ(view.worldToScreen(p.pt));
            const bool runGoesOn = i + 1 < pts.size() && pts[i + 1].kind == TPathKind::LineTo;
            const QPointF d = q - last;
            if (runGoesOn && d.x() * d.x() + d.y() * d.y() < minStep2)
                break;
            path.lineTo(q);
            last = q;
            break;
        }
        case TPathKind::CurveTo:
            if (i + 2 < pts.size()) {
                last = toQ(view.worldToScreen(pts[i + 2].pt));
                path.cubicTo(toQ(view.worldToScreen(p.pt)), toQ(view.worldToScreen(pts[i + 1].pt)),
                             last);
                i += 2;
            } else {
                last = toQ(view.worldToScreen(pts.back().pt));
                path.lineTo(last);
                i = pts.size();
            }
            break;
        case TPathKind::Close:
            path.closeSubpath();
            last = start;
            break;
        }
    }
}

QPainterPath screenPath(const TPathData& data, const TViewTransform& view, double minStep = 0.0) {
    QPainterPath path;
    appendScreenPath(path, data, view, minStep);
    return path;
}

void drawTextAt(QPainter& p, QPointF baseLeft, const QString& text, double fontPx,
                TAlphaColor color, double opacity = 1.0) {
    QFont f = p.font();
    f.setPixelSize(std::max(1, int(std::lround(fontPx))));
    p.setFont(f);
    p.setPen(qc(color));
    p.setOpacity(opacity);
    p.drawText(baseLeft, text);
}

// A 6 x 6 handle square centred on the screen point.
void drawHandle(QPainter& p, QPointF c, TAlphaColor color) {
    p.setPen(makePen(color, 1.0f));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(c.x() - 3.0, c.y() - 3.0, 6.0, 6.0));
}

// Two lines of the given screen length from tip, at +-30 degrees to dir.
void drawArrowHead(QPainter& p, QPointF tip, QPointF dir, double len) {
    const double l = std::hypot(dir.x(), dir.y());
    if (l == 0.0)
        return;
    const double ux = dir.x() / l, uy = dir.y() / l;
    const double c = std::cos(kPi / 6.0), s = std::sin(kPi / 6.0);
    const QPointF a(tip.x() + len * (ux * c - uy * s), tip.y() + len * (ux * s + uy * c));
    const QPointF b(tip.x() + len * (ux * c + uy * s), tip.y() + len * (-ux * s + uy * c));
    p.drawLine(tip, a);
    p.drawLine(tip, b);
}

struct Ctx {
    QPainter& p;
    QSize size;
    const TShapeList& doc;
    const TViewTransform& view;
    const TRenderSettings& settings;
    const TPalletList& pallets;
    bool printing;
    // Shortest step kept in flattened outlines, pixels (see appendScreenPath);
    // 0 keeps every point, as paper and PDF need.
    double minStep = 0.0;
};

void drawShapeIn(Ctx& c, const TPM_Path& s, bool useStroke);

// --- grid ---------------------------------------------------------------------

// One family of grid lines (vertical or horizontal) as a texture: a strip
// across the canvas, six pixels deep, holding every line's pixel with its
// opacity; dashed lines leave the last two pixels of each six out. Tiled over
// the canvas (the vertical lines) or along each line's row (the horizontal
// ones), it paints the whole family in a few fills, which cost far less than
// a thousand separate hairlines.
QImage gridLineStrip(int length, bool vertical, const std::vector<std::pair<int, int>>& lines,
                     QRgb color, int small) {
    constexpr int kPeriod = 6, kOn = 4;
    QImage strip = vertical ? QImage(length, kPeriod, QImage::Format_ARGB32_Premultiplied)
                            : QImage(kPeriod, length, QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    auto premul = [&](double alpha) {
        return qPremultiply(
            qRgba(qRed(color), qGreen(color), qBlue(color), int(alpha * 255 + 0.5)));
    };
    const QRgb major = premul(0.4), middle = premul(0.4 * 0.75), minor = premul(0.4 * 0.5);
    for (const auto& [pos, counter] : lines) {
        if (pos < 0 || pos >= length)
            continue;
        const bool dashed = counter != 0 && counter != small;
        const QRgb c = counter == 0 ? major : (counter == small ? middle : minor);
        for (int k = 0; k < (dashed ? kOn : kPeriod); ++k) {
            if (vertical)
                reinterpret_cast<QRgb*>(strip.scanLine(k))[pos] = c;
            else
                reinterpret_cast<QRgb*>(strip.scanLine(pos))[k] = c;
        }
    }
    return strip;
}

// The grid; withBackground fills the canvas with the background colour too
// (the vertical lines are laid over that colour in their strip, and the
// opaque strip is copied over the canvas: one plain copy instead of a fill
// and a blend of every pixel).
void paintGridImpl(QPainter& p, QSize size, const TViewTransform& view,
                   const TRenderSettings& settings, bool withBackground = false) {
    const float tick = view.gridTick(settings.lengthFormat.UnitMode);
    const int large = std::max(1, settings.lengthFormat.LargeTickInterval);
    const int small = settings.lengthFormat.SmallTickInterval;
    const double scale = view.FScale.x;
    const bool drawable = scale > 0.0 && tick > 0.0f && !size.isEmpty();
    const QRgb background = view.backgroundColor();
    if (withBackground && (!drawable || qAlpha(background) != 255)) {
        p.fillRect(QRect(QPoint(0, 0), size), qc(background));
        withBackground = false;
    }
    if (!drawable)
        return;
    // The major lines fall on multiples of the large interval so they stay put
    // while the view pans, in inches (8 ticks) as in millimetres (10).
    const double big = double(tick) * large;
    // Each line lands on the whole pixel its centre falls in; widths of 1,
    // 0.75 and 0.5 pixel become opacity.
    auto linesAlong = [&](bool vertical) {
        std::vector<std::pair<int, int>> lines;
        const double extent = vertical ? size.width() : size.height();
        const double off = vertical ? view.FOffset.x : view.FOffset.y;
        const double first = (0.0 - off) / scale;
        const double last = (extent - 1.0 - off) / scale;
        const double x0 = big * std::nearbyint(first / big) - big;
        const int maxLines = int(std::min(100000.0, (last - x0) / tick + 2.0));
        int i = 0;
        for (int k = 0; k < maxLines; ++k) {
            const double w = x0 + double(k) * tick;
            if (w > last)
                break;
            lines.emplace_back(int(std::floor(w * scale + off)), i);
            if (++i >= large)
                i = 0;
        }
        return lines;
    };
    const QRgb color = view.baseStrokeColor();
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setOpacity(1.0);
    QImage columns = gridLineStrip(size.width(), true, linesAlong(true), color, small);
    if (withBackground) {
        QImage opaque(columns.size(), QImage::Format_RGB32);
        opaque.fill(background);
        QPainter sp(&opaque);
        sp.drawImage(0, 0, columns);
        sp.end();
        columns = opaque;
    }
    p.fillRect(QRect(QPoint(0, 0), size), QBrush(columns));
    // The horizontal lines: only their rows are filled from their strip.
    const std::vector<std::pair<int, int>> rows = linesAlong(false);
    const QBrush rowStrip(gridLineStrip(size.height(), false, rows, color, small));
    for (const auto& [pos, counter] : rows) {
        if (pos >= 0 && pos < size.height())
            p.fillRect(QRect(0, pos, size.width(), 1), rowStrip);
    }
    p.restore();
}

// --- shapes -------------------------------------------------------------------

void drawHandlesAtBox(Ctx& c, const TRectF& box, TAlphaColor color) {
    QPainter& p = c.p;
    const QPointF a = toQ(c.view.worldToScreen(box.topLeft()));
    const QPointF b = toQ(c.view.worldToScreen(box.bottomRight()));
    p.setOpacity(1.0);
    for (QPointF q : {a, QPointF(b.x(), a.y()), b, QPointF(a.x(), b.y())})
        drawHandle(p, q, color);
    p.setOpacity(0.7);
    p.setPen(makePen(color, 1.0f, TStrokeDash::Dot));
    p.drawRect(QRectF(a, b).normalized());
}

// A hole's centre dot: its colour and opacity, and whether it is painted
// before the hole's outline. On paper (printing and the print preview, with
// nothing under the holes but white) the see-through dot is painted opaque,
// in the colour it shows over white, and under the outline, which is of the
// same colour there: a picture the very same as the see-through dot over the
// outline gives. Qt's PDF engine, which after a see-through fill draws every
// later outline as a filled shape of its own making, then keeps to plain
// strokes: far smaller and faster PDFs of drawings with many holes.
struct THoleDot {
    TAlphaColor color;
    float opacity;
    bool underOutline;
};

THoleDot holeDotOf(const Ctx& c, TAlphaColor fill, TAlphaColor outline, bool faded) {
    const float opacity = faded ? 0.1f : 0.6f;
    if (!c.printing || c.settings.hooks.backdrops || fill != outline)
        return {fill, opacity, false};
    const double a = opacity * qAlpha(fill) / 255.0;
    auto overWhite = [a](int v) { return int(std::lround(v * a + 255.0 * (1.0 - a))); };
    return {qRgb(overWhite(qRed(fill)), overWhite(qGreen(fill)), overWhite(qBlue(fill))), 1.0f,
            true};
}

void drawHoleOrDot(Ctx& c, const TPM_Path& s, const TShapeStroke& st, const QPen& pen,
                   float layerOpacity) {
    QPainter& p = c.p;
    const TViewTransform& v = c.view;
    const TRenderSettings& set = c.settings;
    const QPointF centre = toQ(v.worldToScreen(s.FCenter));
    if (c.printing && set.print.holesAsDots && s.isHole()) {
        const double r = 0.25 * v.FScale.x;
        p.setOpacity(1.0);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(centre, r, r);
        return;
    }
    const bool faded = s.isHole() && !s.FSelected &&
                       (set.stitchSimulatorShown || s.FAlwaysShowStitchSimulator) &&
                       !set.nextHoleSelectionMode;
    const bool placing = s.FID < 0; // a hole not yet placed: a yellow outline
    const QPen outlinePen = placing ? makePen(0xFFFFFF00u, 2.0f) : pen;
    const double lg = std::log10(std::max(1e-6, double(v.FScale.x)));
    const double r = faded ? (lg - 1.0) / 10.0 + 2.0 : lg + 2.0;
    const THoleDot dot = holeDotOf(c, st.fill, outlinePen.color().rgba(), faded);
    auto paintDot = [&] {
        if (r > 0.0) {
            p.setOpacity(dot.opacity);
            p.setPen(Qt::NoPen);
            p.setBrush(qc(dot.color));
            p.drawEllipse(centre, r, r);
        }
    };
    if (dot.underOutline)
        paintDot();
    p.setBrush(Qt::NoBrush);
    p.setOpacity(placing ? 1.0 : (faded ? 0.1 : layerOpacity));
    p.setPen(outlinePen);
    p.drawPath(screenPath(s.FData, v, c.minStep));
    if (!dot.underOutline)
        paintDot();
    p.setBrush(Qt::NoBrush);
    if (s.FSelected && !c.printing) {
        p.setOpacity(0.7);
        p.setPen(makePen(v.baseStrokeColor(), 1.0f));
        p.drawRect(QRectF(centre.x() - 3.0, centre.y() - 3.0, 6.0, 6.0));
    }
    if (s.FTemp_OnPath != nullptr) {
        // A short line across the path at the hole, showing where it sits.
        const TPointF n = unitVectorOf({0, 0}, {-s.FTemp_vector.y, s.FTemp_vector.x});
        const TPointF a = s.FCenter + n * 5.0f, b = s.FCenter - n * 5.0f;
        p.setOpacity(0.7);
        p.setPen(makePen(0xFF0000FFu, 1.0f));
        p.drawLine(toQ(v.worldToScreen(a)), toQ(v.worldToScreen(b)));
    }
}

void drawShapeIn(Ctx& c, const TPM_Path& s, bool useStroke) {
    QPainter& p = c.p;
    const TViewTransform& v = c.view;
    const TShapeStroke st = strokeForShape(s, v, c.pallets, c.settings);
    if (st.hidden)
        return;
    const float layerOp = layerOpacityOf(s, c.settings);
    const bool handles = s.FSelected && s.FGroupID <= 0 && !c.printing;
    const TAlphaColor hc = v.FHandleColor;
    const QPen pen = useStroke ? makePen(st.stroke, st.widthPx, st.dash) : p.pen();
    p.setBrush(Qt::NoBrush);
    auto scr = [&](TPointF w) { return toQ(v.worldToScreen(w)); };

    if (s.isLine()) {
        p.setOpacity(layerOp);
        p.setPen(pen);
        const QPointF a = scr(s.FStartPt), b = scr(s.FEndPt);
        p.drawLine(a, b);
        const double arrow = double(s.FArrowLen) * v.FScale.x;
        if (s.FShowArrowSt)
            drawArrowHead(p, a, b - a, arrow);
        if (s.FShowArrowEd)
            drawArrowHead(p, b, a - b, arrow);
        if (handles) {
            p.setOpacity(1.0);
            drawHandle(p, a, hc);
            drawHandle(p, b, hc);
        }
    } else if (s.isBezier()) {
        p.setOpacity(layerOp);
        p.setPen(pen);
        QPainterPath path(scr(s.FStartPt));
        path.cubicTo(scr(s.FBezierCp1), scr(s.FBezierCp2), scr(s.FEndPt));
        p.drawPath(path);
        if (handles) {
            p.setOpacity(0.7);
            p.setPen(makePen(hc, 1.0f));
            p.drawLine(scr(s.FStartPt), scr(s.FBezierCp1));
            p.drawLine(scr(s.FBezierCp2), scr(s.FEndPt));
            p.setOpacity(1.0);
            for (TPointF q : {s.FStartPt, s.FBezierCp1, s.FBezierCp2, s.FEndPt})
                drawHandle(p, scr(q), hc);
        }
    } else if (s.isArc()) {
        p.setOpacity(layerOp);
        p.setPen(pen);
        p.drawPath(screenPath(s.FData, v, c.minStep));
        if (handles) {
            p.setOpacity(1.0);
            p.setPen(makePen(hc, 1.0f, TStrokeDash::Dot));
            for (TPointF q : {s.FCenter, s.FStartPt, s.FEndPt})
                p.drawEllipse(scr(q), 3.0, 3.0);
            p.setOpacity(0.8);
            p.setPen(makePen(hc, 1.0f));
            p.drawLine(scr(s.FStartPt), scr(s.FCenter));
            p.drawLine(scr(s.FEndPt), scr(s.FCenter));
        }
    } else if (s.isEllipse()) {
        p.setOpacity(layerOp);
        p.setPen(pen);
        p.drawPath(screenPath(s.FData, v, c.minStep));
        if (handles) {
            const TPointF half{s.FWidth / 2, s.FHeight / 2};
            drawHandlesAtBox(c, TRectF(s.FCenter - half, s.FCenter + half), hc);
        }
    } else if (s.isHole() || s.isType(ShapeType::Dot)) {
        drawHoleOrDot(c, s, st, pen, layerOp);
    } else if (s.isType(ShapeType::Text) || s.isType(ShapeType::Other)) {
        const QPainterPath path = screenPath(s.FData, v, c.minStep);
        const bool other = s.isType(ShapeType::Other);
        const bool fillable = other && s.fillPath();
        if (fillable && c.settings.fillOn) {
            // The leather texture of a catalogue item is the leather
            // simulator's; here the fill colour stands for it.
            p.setOpacity(std::clamp(double(s.FOpacity), 0.0, 1.0) * layerOp);
            p.setPen(Qt::NoPen);
            p.setBrush(qc(st.fill));
            p.drawPath(path);
            p.setBrush(Qt::NoBrush);
        }
        if (!other || !fillable || s.FSelected || !c.settings.fillOn) {
            p.setOpacity(layerOp);
            p.setPen(pen);
            p.drawPath(path);
        }
        if (handles) {
            drawHandlesAtBox(c, s.getMinMaxRect(), hc);
            if (s.isType(ShapeType::Text) && s.FTextRadius > 0.0f) {
                p.setOpacity(1.0);
                drawHandle(p, scr(s.FStartPt + TPointF{s.FTextRadius, 0.0f}), hc);
            }
        }
    } else {
        // A type this program does not know: its outline in its own style.
        p.setOpacity(layerOp);
        p.setPen(makePen(s.FColor, s.FThickness * c.settings.printLineFactor, s.FDash));
        p.drawPath(screenPath(s.FData, v, c.minStep));
    }

    if (c.settings.showPathDirection &&
        (s.isLine() || s.isBezier() || s.isEllipse() || s.isArc())) {
        TPointF prev, last;
        s.getLastTwoPoints(prev, last);
        p.setOpacity(layerOp);
        p.setPen(pen);
        drawArrowHead(p, scr(last), scr(prev) - scr(last), 10.0);
    }
    p.setOpacity(1.0);
}

// Screen extent a shape's drawing can reach beyond its outline points:
// stroke widths, handles, hole centre dots and arrowheads.
constexpr float kCullMarginPx = 20.0f;

// The world rectangle of the points a shape is drawn from.
TRectF extentOf(const TPM_Path& s) {
    if (s.FData.isEmpty() && !s.isLine() && !s.isBezier())
        return TRectF(s.FCenter, s.FCenter);
    TRectF b = s.getMinMaxRect();
    if (s.isLine() || s.isBezier()) {
        // Lines and curves are drawn from their geometry points.
        for (TPointF q : {s.FStartPt, s.FEndPt})
            b.include(q);
        if (s.isBezier()) {
            b.include(s.FBezierCp1);
            b.include(s.FBezierCp2);
        }
    }
    return b;
}

// The world rectangle a shape's painting stays within: its extent grown by
// marginMm (strokes, handles, hole dots) and its arrowheads.
TRectF reachOf(const TPM_Path& s, const TRectF& extent, float marginMm) {
    if ((s.isLine() || s.isBezier()) && (s.FShowArrowSt || s.FShowArrowEd))
        marginMm += s.FArrowLen;
    return {extent.left - marginMm, extent.top - marginMm, extent.right + marginMm,
            extent.bottom + marginMm};
}

bool touchesView(const TPM_Path& s, const TRectF& reach, const TRectF& view) {
    if (s.FData.isEmpty() && !s.isLine() && !s.isBezier())
        return view.contains(s.FCenter);
    return reach.intersects(view);
}

bool shapeSkipped(Ctx& c, const TPM_Path& s, const TRectF& reach, const TRectF& visible) {
    const TRenderSettings& set = c.settings;
    if (c.printing && set.print.selectedOnly && !s.FSelected)
        return true;
    if (s.FIsDimensionLine && !set.showDimensionShapes)
        return true;
    if (!set.print.isPrinting && !touchesView(s, reach, visible))
        return true;
    return !isShapeVisible(s, c.doc, c.pallets, set);
}

// Filled circles of one radius and colour at many points. On a raster
// surface each is copied from a small prepared picture (one per quarter-pixel
// position), far cheaper than filling thousands of circles; elsewhere (paper,
// PDF) they are filled as circles.
void drawDots(QPainter& p, const std::vector<QPointF>& centres, float radius, TAlphaColor color) {
    const bool raster = p.paintEngine() && p.paintEngine()->type() == QPaintEngine::Raster &&
                        p.transform().type() <= QTransform::TxTranslate;
    if (!raster || centres.size() < 16) {
        p.setPen(Qt::NoPen);
        p.setBrush(qc(color));
        for (QPointF c : centres)
            p.drawEllipse(c, double(radius), double(radius));
        p.setBrush(Qt::NoBrush);
        return;
    }
    constexpr int kPhases = 4;
    const int margin = int(std::ceil(radius)) + 2;
    const int side = 2 * margin + 1;
    QImage sprites[kPhases][kPhases];
    for (int py = 0; py < kPhases; ++py) {
        for (int px = 0; px < kPhases; ++px) {
            QImage& img = sprites[py][px];
            img = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::transparent);
            QPainter sp(&img);
            sp.setRenderHint(QPainter::Antialiasing, p.testRenderHint(QPainter::Antialiasing));
            sp.setPen(Qt::NoPen);
            sp.setBrush(qc(color));
            sp.drawEllipse(QPointF(margin + double(px) / kPhases, margin + double(py) / kPhases),
                           double(radius), double(radius));
        }
    }
    for (QPointF c : centres) {
        const double fx = std::floor(c.x()), fy = std::floor(c.y());
        const int px = std::min(kPhases - 1, int((c.x() - fx) * kPhases + 0.5));
        const int py = std::min(kPhases - 1, int((c.y() - fy) * kPhases + 0.5));
        p.drawImage(QPoint(int(fx) - margin, int(fy) - margin), sprites[py][px]);
    }
}

// Consecutive shapes drawn the same way (same pen, opacity and dot fill,
// nothing but their outline) are painted as one path: one raster pass
// instead of thousands, which is what keeps a large drawing fast.
struct TStrokeBatch {
    TAlphaColor color = 0;
    float width = 0.0f;
    TStrokeDash dash = TStrokeDash::Solid;
    float opacity = 1.0f;
    TAlphaColor dotColor = 0;
    float dotOpacity = 0.0f;
    float dotRadius = 0.0f;
    bool dotsUnder = false; // dots painted before the outlines
    QPainterPath outlines;
    // Dots are filled one by one under one brush: a single path of
    // thousands of overlapping circles fills far slower.
    std::vector<QPointF> dots;
    bool active = false;

    bool sameAs(TAlphaColor c, float w, TStrokeDash d, float o, TAlphaColor dc, float dop, float dr,
                bool du) const {
        return active && color == c && width == w && dash == d && opacity == o && dotColor == dc &&
               dotOpacity == dop && dotRadius == dr && dotsUnder == du;
    }
    void start(TAlphaColor c, float w, TStrokeDash d, float o, TAlphaColor dc, float dop, float dr,
               bool du) {
        dotRadius = dr;
        dotsUnder = du;
        color = c;
        width = w;
        dash = d;
        opacity = o;
        dotColor = dc;
        dotOpacity = dop;
        active = true;
    }
    void flush(QPainter& p) {
        if (!active)
            return;
        auto paintDots = [&] {
            if (!dots.empty()) {
                p.setOpacity(dotOpacity);
                drawDots(p, dots, dotRadius, dotColor);
            }
        };
        if (dotsUnder)
            paintDots();
        p.setBrush(Qt::NoBrush);
        if (!outlines.isEmpty()) {
            p.setOpacity(opacity);
            p.setPen(makePen(color, width, dash));
            p.drawPath(outlines);
        }
        if (!dotsUnder)
            paintDots();
        outlines.clear();
        dots.clear();
        active = false;
    }
};

// Adds a shape that needs nothing but its stroke (and, for a hole, its
// centre dot) to the batch; false when it must be drawn on its own.
bool addToBatch(Ctx& c, const TPM_Path& s, TStrokeBatch& batch) {
    if (s.FSelected || c.settings.showPathDirection)
        return false;
    const TViewTransform& v = c.view;
    const bool hole = s.isHole() || s.isType(ShapeType::Dot);
    const bool line = s.isLine(), bezier = s.isBezier();
    const bool plainType = line || bezier || s.isArc() || s.isEllipse() ||
                           s.isType(ShapeType::Text) ||
                           (s.isType(ShapeType::Other) && !(s.fillPath() && c.settings.fillOn));
    if (!hole && !plainType)
        return false;
    if (line && (s.FShowArrowSt || s.FShowArrowEd))
        return false;
    if (hole &&
        (s.FID < 0 || s.FTemp_OnPath != nullptr || (c.printing && c.settings.print.holesAsDots)))
        return false;
    const TShapeStroke st = strokeForShape(s, v, c.pallets, c.settings);
    if (st.hidden)
        return true;
    float opacity = layerOpacityOf(s, c.settings);
    TAlphaColor dotColor = 0;
    float dotOpacity = 0.0f, dotRadius = 0.0f;
    bool dotsUnder = false;
    if (hole) {
        const bool faded = s.isHole() &&
                           (c.settings.stitchSimulatorShown || s.FAlwaysShowStitchSimulator) &&
                           !c.settings.nextHoleSelectionMode;
        const double lg = std::log10(std::max(1e-6, double(v.FScale.x)));
        dotRadius = float(faded ? (lg - 1.0) / 10.0 + 2.0 : lg + 2.0);
        const THoleDot dot = holeDotOf(c, st.fill, st.stroke, faded);
        dotColor = dot.color;
        dotOpacity = dot.opacity;
        dotsUnder = dot.underOutline;
        if (faded)
            opacity = 0.1f;
    }
    if (!batch.sameAs(st.stroke, st.widthPx, st.dash, opacity, dotColor, dotOpacity, dotRadius,
                      dotsUnder)) {
        batch.flush(c.p);
        batch.start(st.stroke, st.widthPx, st.dash, opacity, dotColor, dotOpacity, dotRadius,
                    dotsUnder);
    }
    if (line) {
        batch.outlines.moveTo(toQ(v.worldToScreen(s.FStartPt)));
        batch.outlines.lineTo(toQ(v.worldToScreen(s.FEndPt)));
    } else if (bezier) {
        batch.outlines.moveTo(toQ(v.worldToScreen(s.FStartPt)));
        batch.outlines.cubicTo(toQ(v.worldToScreen(s.FBezierCp1)),
                               toQ(v.worldToScreen(s.FBezierCp2)), toQ(v.worldToScreen(s.FEndPt)));
    } else {
        appendScreenPath(batch.outlines, s.FData, v, c.minStep);
    }
    if (hole && dotRadius > 0.0f)
        batch.dots.push_back(toQ(v.worldToScreen(s.FCenter)));
    return true;
}

// A shape to paint, with what sharing the shapes out between threads needs:
// a rough measure of the work of painting it (its points and the pixels its
// outline spans) and the world rectangle its painting stays within.
struct TPaintItem {
    const TPM_Path* shape;
    double work;
    TRectF reach;
};

// The shapes the canvas shows, in paint order: holes first, as they lie
// under every other shape.
std::vector<TPaintItem> shapesToPaint(Ctx& c) {
    const TRectF visible = c.view.visibleWorldRect(c.size.width(), c.size.height());
    const float scale = std::max(1e-6f, c.view.FScale.x);
    const float marginMm = kCullMarginPx / scale;
    std::vector<TPaintItem> list;
    list.reserve(size_t(c.doc.count()));
    for (bool holes : {true, false}) {
        for (const TPM_PathPtr& s : c.doc) {
            if (s->isHole() != holes)
                continue;
            const TRectF extent = extentOf(*s);
            const TRectF reach = reachOf(*s, extent, marginMm);
            if (shapeSkipped(c, *s, reach, visible))
                continue;
            const double work = 8.0 + double(s->FData.points.size()) +
                                double(extent.width() + extent.height()) * scale;
            list.push_back({s.get(), work, reach});
        }
    }
    return list;
}

void paintShapes(Ctx& c, std::span<const TPaintItem> items) {
    TStrokeBatch batch;
    bool holes = true;
    for (const TPaintItem& item : items) {
        const TPM_Path* s = item.shape;
        // Nothing but holes goes under the holes' dots.
        if (s->isHole() != holes) {
            batch.flush(c.p);
            holes = s->isHole();
        }
        if (addToBatch(c, *s, batch))
            continue;
        batch.flush(c.p);
        drawShapeIn(c, *s, true);
    }
    batch.flush(c.p);
    c.p.setOpacity(1.0);
}

void paintGroupFrames(Ctx& c) {
    std::set<int> groups;
    for (const TPM_PathPtr& s : c.doc) {
        if (s->FSelected && s->FGroupID > 0)
            groups.insert(s->FGroupID);
    }
    if (groups.empty())
        return;
    QPainter& p = c.p;
    p.setOpacity(1.0);
    p.setBrush(Qt::NoBrush);
    // White on the dark background, black on the light one, so the frame
    // shows in both modes.
    p.setPen(makePen(c.view.baseStrokeColor(), 1.0f, TStrokeDash::Dot));
    for (int g : groups) {
        bool first = true;
        TRectF box;
        for (const TPM_PathPtr& s : c.doc) {
            if (s->FGroupID != g)
                continue;
            for (TPointF q : s->getControlPoints(false, false, false)) {
                if (first) {
                    box = TRectF(q, q);
                    first = false;
                } else {
                    box.include(q);
                }
            }
        }
        if (first)
            continue;
        const QPointF a = toQ(c.view.worldToScreen(box.topLeft()));
        const QPointF b = toQ(c.view.worldToScreen(box.bottomRight()));
        p.drawRect(QRectF(a, b).normalized().adjusted(-2.0, -2.0, 2.0, 2.0));
    }
}

void paintIntersections(Ctx& c) {
    const TIntersections* ix = c.settings.intersections;
    if (!c.settings.showIntersections || ix == nullptr)
        return;
    QPainter& p = c.p;
    p.setOpacity(1.0);
    p.setPen(Qt::NoPen);
    for (const auto& it : *ix) {
        const TIntersection& i = *it;
        if (i.FPath1 == nullptr || i.FPath2 == nullptr ||
            !isShapeVisible(*i.FPath1, c.doc, c.pallets, c.settings) ||
            !isShapeVisible(*i.FPath2, c.doc, c.pallets, c.settings))
            continue;
        p.setBrush(qc(i.FIsCrossing ? 0xFFFF0000u : 0xFF0000FFu));
        p.drawEllipse(toQ(c.view.worldToScreen(i.FPoint)), 3.0, 3.0);
    }
    p.setBrush(Qt::NoBrush);
}

void paintManualSnapPoints(Ctx& c) {
    if (c.settings.manualSnapPoints == nullptr)
        return;
    QPainter& p = c.p;
    p.setOpacity(1.0);
    for (TPointF w : *c.settings.manualSnapPoints) {
        const QPointF q = toQ(c.view.worldToScreen(w));
        p.setPen(Qt::NoPen);
        p.setBrush(qc(0xFF0000FFu));
        p.drawEllipse(q, 3.0, 3.0);
        p.setBrush(Qt::NoBrush);
        p.setPen(makePen(0xFFFF0000u, 2.0f));
        p.drawEllipse(q, 4.0, 4.0);
    }
}

void paintToolOverlay(Ctx& c, const TToolOverlay& o) {
    QPainter& p = c.p;
    const TViewTransform& v = c.view;
    if (o.snappedPoint && !o.ctrlHeld) {
        p.setOpacity(0.8);
        p.setPen(Qt::NoPen);
        p.setBrush(qc(v.FHandleColor));
        p.drawEllipse(toQ(v.worldToScreen(*o.snappedPoint)), 4.0, 4.0);
    }
    p.setOpacity(1.0);
    p.setBrush(Qt::NoBrush);
    p.setPen(makePen(0xFFFFFF00u, 1.0f));
    for (TPointF w : o.clickedPoints)
        p.drawEllipse(toQ(v.worldToScreen(w)), 1.0, 1.0);

    for (const TOverlayStroke& s : o.strokes) {
        const TAlphaColor color = s.color != 0 ? s.color : v.FColor_Drawing;
        const float width = s.widthPx > 0.0f ? s.widthPx : o.currentThickness * 1.5f;
        p.setOpacity(s.opacity);
        const QPainterPath path = screenPath(s.path, v);
        if (s.filled) {
            p.setPen(Qt::NoPen);
            p.setBrush(qc(color));
            p.drawPath(path);
            p.setBrush(Qt::NoBrush);
        } else {
            p.setPen(makePen(color, width, s.dash));
            p.drawPath(path);
        }
    }
    for (const TOverlayText& t : o.texts) {
        QPointF at = toQ(t.screenPos);
        if (t.centred) {
            QFont f = p.font();
            f.setPixelSize(std::max(1, int(std::lround(t.fontPx))));
            at.rx() -= QFontMetricsF(f).horizontalAdvance(t.text) / 2.0;
        }
        drawTextAt(p, at, t.text, t.fontPx, t.color != 0 ? t.color : v.FStrokeDefs.RulerTextColor,
                   t.opacity);
    }
    if (o.rangeSelection) {
        p.setOpacity(0.9);
        p.setPen(makePen(v.FColor_Drawing, 1.5f, TStrokeDash::Dot));
        p.drawRect(
            QRectF(toQ(o.rangeSelection->first), toQ(o.rangeSelection->second)).normalized());
    }
    p.setOpacity(1.0);
}

void paintOnCanvasScale(Ctx& c, const TToolOverlay& o) {
    QPainter& p = c.p;
    const TViewTransform& v = c.view;
    const TRenderSettings& set = c.settings;
    const TPointF a = v.FRulerRealSt;
    const TPointF e = o.scaleEnd ? *o.scaleEnd : v.screenToWorld(v.FLastMousePos, false);
    const double dx = double(e.x) - a.x, dy = double(e.y) - a.y;
    const double len = std::hypot(dx, dy);
    const double angle = std::atan2(dy, dx);
    const double total = len < 150.0 ? 150.0 : (std::floor(len / 10.0) + 1.0) * 10.0;
    const float tick = v.gridTick(set.lengthFormat.UnitMode);
    const int large = std::max(1, set.lengthFormat.LargeTickInterval);
    const int small = std::max(1, set.lengthFormat.SmallTickInterval);

    // Built along x in millimetres, then turned about the anchor and mapped.
    const double ca = std::cos(angle), sa = std::sin(angle);
    auto map = [&](double x, double y) {
        const TPointF w{float(a.x + x * ca - y * sa), float(a.y + x * sa + y * ca)};
        return toQ(v.worldToScreen(w));
    };
    QPainterPath path(map(0, 0));
    path.lineTo(map(total, 0));
    const int count = int(std::min(100000.0, std::floor(total / tick + 1e-6)));
    for (int k = 0; k <= count; ++k) {
        const double x = double(k) * tick;
        const double h = k % large == 0 ? 6.0 : (k % small == 0 ? 3.0 : 1.5);
        path.moveTo(map(x, 0));
        path.lineTo(map(x, -h));
    }
    p.setOpacity(1.0);
    p.setBrush(Qt::NoBrush);
    p.setPen(makePen(v.FStrokeDefs.RulerColor, v.FStrokeDefs.RulerThickness));
    p.drawPath(path);

    const QPointF cursor = toQ(v.FLastMousePos);
    drawTextAt(p, cursor + QPointF(20.0, 0.0),
               formatLength(set.lengthFormat, true, false, len, set.locale), 30,
               v.FStrokeDefs.RulerTextColor);

    // The route along the drawn shapes, when the far end is one of their
    // ends or crossings.
    if (len <= 0.0)
        return;
    std::vector<TRouteIntersection> ix;
    if (set.intersections) {
        for (const auto& i : *set.intersections)
            ix.push_back({i->FPoint, i->FPath1, i->FPath2});
    }
    TVertexNetwork net(c.doc, std::move(ix), [](const TPM_Path& s, TPointF pt, float threshold) {
        int idx = 0;
        return isOnPath(s, pt, idx, threshold);
    });
    if (!net.dpConnect(a, e) || net.FEndVertex == nullptr)
        return;
    p.setPen(makePen(v.FStrokeDefs.RulerPathColor, 2.0f));
    for (const TJointInfo* j : net.routeTo(net.FEndVertex)) {
        if (TPM_PathPtr piece = j->getActualPath())
            p.drawPath(screenPath(piece->FData, v));
    }
    const QString text =
        QStringLiteral("(") + translated(set, "TotalLen", "Total Len=") +
        formatLength(set.lengthFormat, true, false, net.routeLengthTo(net.FEndVertex), set.locale) +
        QStringLiteral(")");
    drawTextAt(p, cursor + QPointF(20.0, 40.0), text, 25, v.FStrokeDefs.RulerTextColor);
}

void paintSymmetryBanner(Ctx& c) {
    QPainter& p = c.p;
    QFont f = p.font();
    f.setPixelSize(16);
    p.setFont(f);
    p.setOpacity(1.0);
    p.setPen(qc(c.view.FColor_Centerline));
    const QString text =
        translated(c.settings, "symmetryMode",
                   "Symmetry Mode: Please click the symmetry line (Press ESC key to cancel)");
    const double h = QFontMetricsF(f).height();
    p.drawText(QRectF(5.0, 5.0, c.size.width() - 5.0, h), Qt::AlignLeft | Qt::AlignTop, text);
}

void runHook(const std::function<void(QPainter&)>& hook, QPainter& p) {
    if (hook) {
        p.save();
        hook(p);
        p.restore();
    }
}

// Selection extent along the ruler's axis, when shapes are selected.
bool selectionExtent(const TShapeList& doc, TRectF& box) {
    bool first = true;
    for (const TPM_PathPtr& s : doc) {
        if (!s->FSelected)
            continue;
        const TRectF b = s->getMinMaxRect();
        if (first) {
            box = b;
            first = false;
        } else {
            box.unite(b);
        }
    }
    return !first;
}

} // namespace

// ---------------------------------------------------------------------------

int palletIndexOf(const TPM_Path& shape, const TPalletList& pallets) {
    const int n = int(pallets.size());
    if (shape.FPalletIndex >= 0 && shape.FPalletIndex < n)
        return shape.FPalletIndex;
    if (shape.isHole())
        return kPalletStitchingHole < n ? kPalletStitchingHole : -1;
    if (shape.FPalletIndex < 1)
        return resolvePalletIndex(pallets, shape.FColor, shape.FDash);
    return -1;
}

bool isShapeVisible(const TPM_Path& shape, const TShapeList& doc, const TPalletList& pallets,
                    const TRenderSettings& settings) {
    if (!doc.GetlayerVisible(shape.FLayerID))
        return false;
    const int idx = palletIndexOf(shape, pallets);
    if (idx < 0 || pallets[size_t(idx)].FIsVisible)
        return true;
    return !shape.FCatalogGUID.isNull() && settings.simulatorOn && settings.fillOn;
}

float layerOpacityOf(const TPM_Path& shape, const TRenderSettings& settings) {
    if (settings.print.printing() || settings.noLayerHighlight || settings.ignoreLayer ||
        shape.FLayerID == settings.activeLayer)
        return 1.0f;
    return 0.5f;
}

float strokeWidthPx(float scale, float thickness) {
    const double w = std::log10(std::max(1e-6, double(scale))) / 2.0 + (double(thickness) - 0.5);
    return w > 0.0 ? float(w) : 0.0f;
}

TShapeStroke strokeForShape(const TPM_Path& shape, const TViewTransform& view,
                            const TPalletList& pallets, const TRenderSettings& settings) {
    TShapeStroke st;
    const bool valid = shape.FPalletIndex >= 0 && shape.FPalletIndex < int(pallets.size());
    const TDrawPallet* entry = valid ? &pallets[size_t(shape.FPalletIndex)] : nullptr;
    const TAlphaColor color = entry ? entryColor(*entry, view) : shape.FColor;
    const TStrokeDash dash = entry ? entry->FDash : shape.FDash;
    const TPrintRenderOptions& pr = settings.print;
    if (pr.printing()) {
        st.stroke = st.fill = pr.colorPrint ? color : 0xFF000000u;
        st.widthPx = shape.FThickness * settings.printLineFactor;
        st.dash = shape.FDash;
        if (!(pr.isPreviewing && pr.showIgnoredShapes)) {
            for (const TDrawPallet& e : pallets) {
                if (e.FIgnoreInPrinting && entryColor(e, view) == shape.FColor &&
                    sameValueF(e.FThickness, shape.FThickness) && e.FDash == shape.FDash) {
                    st.hidden = true;
                    break;
                }
            }
        }
        return st;
    }
    st.fill = color;
    st.widthPx = strokeWidthPx(view.FScale.x, shape.FThickness);
    st.dash = dash;
    if (shape.FIsSymmetryTarget) {
        st.stroke = view.FColor_Centerline;
        st.widthPx = 2.5f;
        st.dash = TStrokeDash::Dot;
    } else if (shape.FSelected) {
        st.stroke = view.FStrokeDefs.SelectionColor;
    } else {
        st.stroke = color;
    }
    return st;
}

void drawShape(QPainter& painter, const TPM_Path& shape, const TViewTransform& view,
               const TRenderSettings& settings, bool useStroke) {
    static const TShapeList emptyDoc;
    Ctx c{
        painter, QSize(), emptyDoc, view, settings, palletsOf(settings), settings.print.printing()};
    drawShapeIn(c, shape, useStroke);
}

void paintGrid(QPainter& painter, QSize size, const TViewTransform& view,
               const TRenderSettings& settings) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, settings.antialiasing);
    paintGridImpl(painter, size, view, settings);
    painter.restore();
}

TScaleBar scaleBarFor(int canvasWidth, float gridTick, float scale, TUnitMode unitMode) {
    TScaleBar bar;
    double n = unitMode == umIN ? 16.0 : 20.0;
    const double quarter = double(canvasWidth) / 4.0;
    double length = 0.0;
    for (int guard = 0; guard < 64; ++guard) {
        n /= 2.0;
        length = n * double(gridTick) * scale;
        if (length <= quarter)
            break;
    }
    bar.ticks = n;
    bar.lengthPx = length;
    return bar;
}

void paintScaleBar(QPainter& p, QSize size, const TViewTransform& view,
                   const TRenderSettings& settings) {
    const TPalletList& pallets = palletsOf(settings);
    const float tick = view.gridTick(settings.lengthFormat.UnitMode);
    const TScaleBar bar =
        scaleBarFor(size.width(), tick, view.FScale.x, settings.lengthFormat.UnitMode);
    const double x2 = size.width() - 10.0;
    const double x1 = x2 - bar.lengthPx;
    const double y = 10.0;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, settings.antialiasing);
    p.setOpacity(0.5);
    p.fillRect(QRectF(QPointF(x1 - 3.0, y - 7.0), QPointF(x2 + 3.0, y + 17.0)),
               qc(view.FIsBlackBackgroundMode ? 0xFF000000u : 0xFFFFFFFFu));
    p.setOpacity(1.0);
    TDrawPallet style;
    if (int(pallets.size()) > kPalletScale)
        style = pallets[size_t(kPalletScale)];
    const TAlphaColor color = entryColor(style, view);
    p.setPen(makePen(color, style.FThickness, style.FDash));
    p.drawLine(QPointF(x1, y), QPointF(x2, y));
    p.drawLine(QPointF(x1, y - 5.0), QPointF(x1, y + 5.0));
    p.drawLine(QPointF(x2, y - 5.0), QPointF(x2, y + 5.0));

    TLengthFormatSettings fmt = settings.lengthFormat;
    const double value = bar.ticks * double(tick);
    if (fmt.UnitMode == umMM) {
        // Whole millimetres carry no decimals; a bar of half a millimetre
        // keeps the decimals it needs instead of reading "0 mm".
        fmt.MmDecimalDigits = 0;
        while (fmt.MmDecimalDigits < 3 &&
               std::fabs(value * std::pow(10.0, fmt.MmDecimalDigits) -
                         std::nearbyint(value * std::pow(10.0, fmt.MmDecimalDigits))) > 1e-6)
            ++fmt.MmDecimalDigits;
    }
    QFont f = p.font();
    f.setPixelSize(15);
    p.setFont(f);
    p.setPen(qc(color));
    const QString label = formatLength(fmt, true, false, value, settings.locale);
    const double textW = QFontMetricsF(f).horizontalAdvance(label);
    const double cx = (x1 + x2) / 2.0;
    p.drawText(QRectF(std::min(x1, cx - textW / 2.0), y + 2.0, std::max(x2 - x1, textW), 15.0),
               Qt::AlignHCenter | Qt::AlignVCenter, label);
    p.restore();
}

namespace {

// Shortest step kept in flattened outlines for this painter: half a pixel of
// the device (the widget's image may have two device pixels per pixel), which
// moves no line visibly; paper and PDF keep every point.
double minStepFor(const QPainter& painter, bool printing) {
    const double deviceScale = std::sqrt(std::fabs(painter.deviceTransform().determinant()));
    return printing || !(deviceScale > 0.0) ? 0.0 : 0.5 / deviceScale;
}

// The painter set up for the drawing layer; undone by painter.restore().
void beginDrawingLayer(QPainter& painter, QSize size, const TRenderSettings& settings) {
    painter.save();
    // Qt's raster engine writes hairlines straight into the pixels only
    // while the painter has a clip rectangle of its own; without one every
    // pixel of a hairline goes through a general span blender, several times
    // slower. A clip round the whole canvas changes nothing else.
    if (painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Raster &&
        !painter.hasClipping())
        painter.setClipRect(QRect(QPoint(0, 0), size));
    painter.setRenderHint(QPainter::Antialiasing, settings.antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setOpacity(1.0);
}

// What the drawing layer paints under the shapes.
void paintUnderShapes(Ctx& c) {
    QPainter& painter = c.p;
    const bool grid = c.view.FShowGrid && !c.printing;
    if (grid && !c.settings.hooks.backdrops) {
        paintGridImpl(painter, c.size, c.view, c.settings, true);
    } else {
        painter.fillRect(QRect(QPoint(0, 0), c.size), qc(c.view.backgroundColor(c.printing)));
        runHook(c.settings.hooks.backdrops, painter);
        if (grid)
            paintGridImpl(painter, c.size, c.view, c.settings);
    }
    if (!c.printing)
        runHook(c.settings.hooks.printAreas, painter);
}

// What the drawing layer paints over the shapes.
void paintOverShapes(Ctx& c) {
    if (c.printing)
        return;
    paintGroupFrames(c);
    runHook(c.settings.hooks.mandalaGuides, c.p);
    paintIntersections(c);
    paintManualSnapPoints(c);
}

// Cuts the items into parts runs of about equal work, the first one smaller
// by firstShare; returns where each run starts, and the end.
std::vector<size_t> cutIntoRuns(std::span<const TPaintItem> items, int parts, double firstShare) {
    std::vector<double> upTo(items.size()); // work of items 0..i
    double total = 0.0;
    for (size_t i = 0; i < items.size(); ++i)
        upTo[i] = total += items[i].work;
    std::vector<size_t> cuts{0};
    const double shares = firstShare + parts - 1;
    for (int k = 1; k < parts; ++k) {
        const double target = total * (firstShare + k - 1) / shares;
        cuts.push_back(size_t(std::upper_bound(upTo.begin(), upTo.end(), target) - upTo.begin()));
    }
    cuts.push_back(items.size());
    return cuts;
}

// The device pixels of image that the items' painting can reach.
QRect devicePixelsReached(std::span<const TPaintItem> items, const TViewTransform& view,
                          const QImage& image) {
    if (items.empty())
        return {};
    TRectF r = items.front().reach;
    for (const TPaintItem& item : items)
        r.unite(item.reach);
    const double dpr = image.devicePixelRatio();
    const TPointF a = view.worldToScreen(r.topLeft()), b = view.worldToScreen(r.bottomRight());
    const QRectF device(QPointF(a.x * dpr, a.y * dpr), QPointF(b.x * dpr, b.y * dpr));
    return device.normalized().toAlignedRect() & image.rect();
}

} // namespace

void paintCanvasDrawing(QPainter& painter, QSize size, const TShapeList& doc,
                        const TViewTransform& view, const TRenderSettings& settings) {
    Ctx c{painter, size, doc, view, settings, palletsOf(settings), settings.print.printing()};
    c.minStep = minStepFor(painter, c.printing);
    beginDrawingLayer(painter, size, settings);
    paintUnderShapes(c);
    paintShapes(c, shapesToPaint(c));
    paintOverShapes(c);
    painter.restore();
}

int paintCanvasDrawingImage(QImage& image, QSize size, const TShapeList& doc,
                            const TViewTransform& view, const TRenderSettings& settings,
                            int threads) {
    QPainter painter(&image);
    Ctx c{painter, size, doc, view, settings, palletsOf(settings), settings.print.printing()};
    c.minStep = minStepFor(painter, c.printing);
    beginDrawingLayer(painter, size, settings);
    const std::vector<TPaintItem> items = shapesToPaint(c);

    // The shapes in paint order are cut into runs of about equal work. The
    // first run is painted on this thread straight into image, over the
    // background and grid; each further run on a thread of its own into a
    // clear layer over the part of the image it can reach, laid over image
    // in turn. Painting over is associative, so the picture is the one a
    // single painter paints (to the rounding of a colour step), with no seam
    // anywhere, dash patterns included; the hooks run on this thread only.
    if (threads <= 0) {
        // Below this much work a thread costs more than it saves (a unit is
        // about a point or a pixel of outline): a close zoom on a few large
        // shapes stays on one thread.
        constexpr double kMinWorkPerThread = 100000.0;
        double total = 0.0;
        for (const TPaintItem& item : items)
            total += item.work;
        const int cores = int(std::thread::hardware_concurrency());
        threads = std::clamp(int(total / kMinWorkPerThread), 1, std::clamp(cores, 1, 4));
    }
    threads = std::clamp(threads, 1, std::max(1, int(items.size())));
    // This thread also paints the background and grid and lays the layers
    // over: it takes a smaller share of the shapes.
    constexpr double kOwnShare = 0.8;
    const std::vector<size_t> cuts = cutIntoRuns(items, threads, kOwnShare);
    const std::span<const TPaintItem> all(items);
    auto run = [&](size_t k) { return all.subspan(cuts[k], cuts[k + 1] - cuts[k]); };

    struct TLayer {
        QRect pixels; // of image
        QImage image;
        bool painted = false; // by a thread of its own
    };
    std::vector<TLayer> layers(size_t(threads - 1));
    std::vector<std::thread> helpers;
    const qreal dpr = image.devicePixelRatio();
    for (size_t k = 0; k < layers.size(); ++k) {
        layers[k].pixels = devicePixelsReached(run(k + 1), view, image);
        if (layers[k].pixels.isEmpty())
            continue;
        auto paintLayer = [&, k] {
            TLayer& layer = layers[k];
            layer.image = QImage(layer.pixels.size(), QImage::Format_ARGB32_Premultiplied);
            layer.image.setDevicePixelRatio(dpr);
            layer.image.fill(Qt::transparent);
            QPainter lp(&layer.image);
            // Whole device pixels apart: each shape lands on the same pixels.
            lp.translate(-layer.pixels.x() / dpr, -layer.pixels.y() / dpr);
            Ctx lc{lp, size, doc, view, settings, c.pallets, c.printing};
            lc.minStep = c.minStep;
            beginDrawingLayer(lp, size, settings);
            paintShapes(lc, run(k + 1));
            lp.restore();
        };
        try {
            helpers.emplace_back(paintLayer);
            layers[k].painted = true;
        } catch (const std::system_error&) {
            // No thread to be had: this thread paints the run in its turn.
        }
    }
    paintUnderShapes(c);
    paintShapes(c, run(0));
    for (std::thread& helper : helpers)
        helper.join();
    for (size_t k = 0; k < layers.size(); ++k) {
        const TLayer& layer = layers[k];
        if (layer.painted)
            painter.drawImage(QPointF(layer.pixels.x() / dpr, layer.pixels.y() / dpr), layer.image);
        else if (!layer.pixels.isEmpty())
            paintShapes(c, run(k + 1));
    }
    paintOverShapes(c);
    painter.restore();
    return threads;
}

void paintCanvasOverlay(QPainter& painter, QSize size, const TShapeList& doc,
                        const TViewTransform& view, const TRenderSettings& settings,
                        const TToolOverlay& overlay) {
    Ctx c{painter, size, doc, view, settings, palletsOf(settings), settings.print.printing()};
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, settings.antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setOpacity(1.0);
    if (!c.printing) {
        runHook(settings.hooks.stitchPreview, painter);
        paintToolOverlay(c, overlay);
        if (view.FShowRuler)
            paintOnCanvasScale(c, overlay);
        if (overlay.symmetryMode)
            paintSymmetryBanner(c);
    }
    runHook(settings.hooks.stitchSimulator, painter);
    if (!c.printing) {
        runHook(settings.hooks.banners, painter);
        painter.setOpacity(1.0);
        for (const TOverlayMark& m : overlay.marks) {
            if (m.filled) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(qc(m.color));
            } else {
                painter.setPen(makePen(m.color, m.widthPx));
                painter.setBrush(Qt::NoBrush);
            }
            painter.setOpacity(m.opacity);
            painter.drawEllipse(toQ(view.worldToScreen(m.world)), m.radiusPx, m.radiusPx);
        }
        painter.setBrush(Qt::NoBrush);
        painter.setOpacity(1.0);
        if (settings.showScaleBar)
            paintScaleBar(painter, size, view, settings);
    }
    painter.restore();
}

void paintCanvas(QPainter& painter, QSize size, const TShapeList& doc, const TViewTransform& view,
                 const TRenderSettings& settings, const TToolOverlay& overlay) {
    paintCanvasDrawing(painter, size, doc, view, settings);
    paintCanvasOverlay(painter, size, doc, view, settings, overlay);
}

QImage renderCanvasImage(QSize size, const TShapeList& doc, const TViewTransform& view,
                         const TRenderSettings& settings, const TToolOverlay& overlay) {
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    paintCanvasDrawingImage(img, size, doc, view, settings);
    QPainter p(&img);
    paintCanvasOverlay(p, size, doc, view, settings, overlay);
    p.end();
    return img;
}

TPointF constrainScaleEnd(TPointF anchor, TPointF e) {
    if (std::fabs(double(e.x) - anchor.x) >= std::fabs(double(e.y) - anchor.y))
        return {e.x, anchor.y};
    return {anchor.x, e.y};
}

QString rulerLabelText(double mm, int tickCounter, const TLengthFormatSettings& format,
                       const QLocale& locale) {
    TLengthFormatSettings f = format;
    f.InchDisplayMode = idmFraction;
    f.MmDecimalDigits = 1;
    if (f.UnitMode == umIN) {
        const int small = std::max(1, f.SmallTickInterval);
        if (tickCounter % small != 0)
            return {};
        return formatLength(f, false, false, mm, locale);
    }
    QString text = formatLength(f, false, false, mm, locale);
    const QString point = locale.decimalPoint();
    text.remove(point + QLatin1Char('0'));
    if (text.contains(point))
        return {};
    // "-0" of a tiny negative distance reads as 0.
    if (text == QStringLiteral("-0"))
        text = QStringLiteral("0");
    return text;
}

long long rulerLabelStride(double tickPx, double widestLabelPx, bool inch) {
    if (!(tickPx > 0.0))
        return 1;
    long long stride = 1;
    for (long long decade = 1;
         double(stride) * tickPx < widestLabelPx + 6.0 && decade < 1000000000LL;
         decade *= inch ? 8 : 10) {
        for (long long m :
             {decade, decade * 2, decade * (inch ? 4 : 5), decade * (inch ? 8 : 10)}) {
            stride = m;
            if (double(m) * tickPx >= widestLabelPx + 6.0)
                break;
        }
    }
    return stride;
}

void paintRuler(QPainter& p, QSize size, Qt::Orientation orientation, const TShapeList& doc,
                const TViewTransform& view, const TRenderSettings& settings,
                const TToolOverlay& overlay) {
    const bool horiz = orientation == Qt::Horizontal;
    const double r = std::min(size.width(), size.height());
    const double along = horiz ? size.width() : size.height();
    const double scale = view.FScale.x;
    const double off = horiz ? view.FOffset.x : view.FOffset.y;
    const TLengthFormatSettings& fmt = settings.lengthFormat;
    const int large = std::max(1, fmt.LargeTickInterval);
    const int small = fmt.SmallTickInterval;

    p.save();
    p.setRenderHint(QPainter::Antialiasing, settings.antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.fillRect(QRect(QPoint(0, 0), size),
               qc(view.FIsBlackBackgroundMode ? 0xFF303030u : view.FWhiteBGColor));
    const TAlphaColor base = view.baseStrokeColor();
    const float tick = view.gridTick(fmt.UnitMode);
    if (!(scale > 0.0) || !(tick > 0.0f)) {
        p.restore();
        return;
    }
    auto toScreen = [&](double w) { return w * scale + off; };

    // Zero point: the first click of the tool in progress, else the edge of
    // the selection (marked in the ruler), else the world origin.
    double zero = 0.0;
    TRectF sel;
    if (!overlay.clickedPoints.empty()) {
        zero = horiz ? overlay.clickedPoints.front().x : overlay.clickedPoints.front().y;
    } else if (selectionExtent(doc, sel)) {
        zero = horiz ? sel.left : sel.top;
        const double a = toScreen(horiz ? sel.left : sel.top);
        const double b = toScreen(horiz ? sel.right : sel.bottom);
        p.setOpacity(0.6);
        const QRectF bar = horiz ? QRectF(QPointF(a, r - 10.0), QPointF(b, r - 1.0))
                                 : QRectF(QPointF(r - 10.0, a), QPointF(r - 1.0, b));
        p.fillRect(bar.normalized(), qc(0xFF0000FFu));
        p.setOpacity(1.0);
    }

    // Cursor mark.
    const TPointF cursor =
        overlay.snappedPoint ? view.worldToScreen(*overlay.snappedPoint) : view.FLastMousePos;
    const double cpos = horiz ? cursor.x : cursor.y;
    p.setPen(makePen(0xFFFFFF00u, 2.0f));
    if (horiz)
        p.drawLine(QPointF(cpos, 0.0), QPointF(cpos, r));
    else
        p.drawLine(QPointF(0.0, cpos), QPointF(r, cpos));

    // Ticks and labels.
    const double start = (0.0 - off) / scale;
    const double end = (along - off) / scale;
    const double kd = std::trunc((zero - start) / tick);
    const double n = std::trunc(kd / large) + 1.0;
    const double first = zero - n * large * tick;
    QFont f = p.font();
    f.setPixelSize(15);
    p.setFont(f);
    const QFontMetricsF fm(f);
    const QPen tickPen = makePen(base, 0.75f);
    const int maxTicks = int(std::min(100000.0, (end - first) / tick + 2.0));
    // Labels stand at a regular stride of ticks (1, 2, 5, 10… in millimetres,
    // 1, 2, 4, 8… in inches), the smallest at which the widest visible label
    // keeps 6 pixels clear of its neighbours, so that they read 80 85 90 and
    // never 100 103 106.
    double widest = 0.0;
    for (int k = 0; k < maxTicks; ++k) {
        const double t = first + double(k) * tick;
        if (t > end)
            break;
        const QString label = rulerLabelText(t - zero, 0, fmt, settings.locale);
        if (!label.isEmpty())
            widest = std::max(widest, fm.horizontalAdvance(label));
    }
    const double tickPx = tick * scale;
    const bool inch = large % 5 != 0; // 8 ticks to the long tick
    const long long stride = rulerLabelStride(tickPx, widest, inch);
    int q = 0;
    for (int k = 0; k < maxTicks; ++k) {
        const double t = first + double(k) * tick;
        if (t > end)
            break;
        const double s = toScreen(t);
        const double len = q == 0 ? r : (q == small ? r / 3.0 : r / 5.0);
        p.setOpacity(0.4);
        p.setPen(tickPen);
        if (horiz)
            p.drawLine(QPointF(s, r), QPointF(s, r - len));
        else
            p.drawLine(QPointF(r, s), QPointF(r - len, s));
        const long long index = std::llround((t - zero) / tick);
        const QString label =
            index % stride == 0 ? rulerLabelText(t - zero, q, fmt, settings.locale) : QString();
        if (!label.isEmpty()) {
            const double w = fm.horizontalAdvance(label);
            p.setOpacity(1.0);
            p.setPen(qc(view.FStrokeDefs.RulerTextColor));
            if (horiz) {
                p.drawText(QPointF(s - w / 2.0, fm.ascent()), label);
            } else {
                p.save();
                p.translate(fm.ascent(), s + w / 2.0);
                p.rotate(-90.0);
                p.drawText(QPointF(0.0, 0.0), label);
                p.restore();
            }
        }
        if (++q >= large)
            q = 0;
    }
    p.restore();
}
