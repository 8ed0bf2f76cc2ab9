/*
 * Writes an export plan as an SVG document measured in millimetres. writeSVG sizes the root from
 * svgViewRect, then writes every plan item into one group. A single shape goes through addToSVG,
 * which chooses a line, path, circle or ellipse element. A joined item becomes one path made by
 * concatenating its members' ToSVG_path pieces. Path text is built in a std::string with fixed
 * decimals, and stroke colour, width and dashes follow each element's geometry as attributes.
 */
#include "exchange/SvgWriter.h"

#include "exchange/ExportGeometry.h"
#include "exchange/ExportText.h"

#include <QXmlStreamWriter>
#include <algorithm>
#include <cmath>

namespace {

const QString kSvgNamespace = QStringLiteral("http://www.w3.org/2000/svg");

QString fixed3(double v) {
    return QString::fromLatin1(formatFixed(v, 3));
}

// x "," y with the given decimals.
void appendPoint(std::string& s, TPointF p, int decimals) {
    appendFixed(s, p.x, decimals);
    s += ',';
    appendFixed(s, p.y, decimals);
}

// The letter, x "," y and a blank.
void appendCommand(std::string& s, char letter, TPointF p, int decimals) {
    s += letter;
    appendPoint(s, p, decimals);
    s += ' ';
}

// "C" and the three points of a cubic, each followed by a blank.
void appendCurve(std::string& s, TPointF c1, TPointF c2, TPointF end, int decimals) {
    appendCommand(s, 'C', c1, decimals);
    appendPoint(s, c2, decimals);
    s += ' ';
    appendPoint(s, end, decimals);
    s += ' ';
}

// "M" x0 "," y0 " C" x1 "," y1 " " x2 "," y2 " " x3 "," y3: three decimals,
// no blank at the end.
std::string bezierElementPath(const TCubicPiece& c) {
    std::string d;
    appendCommand(d, 'M', c.p0, 3);
    appendCurve(d, c.p1, c.p2, c.p3, 3);
    // Drops the blank that appendCurve leaves at the end.
    d.pop_back();
    return d;
}

void writeStroke(const TPM_Path& shape, QXmlStreamWriter& w, const QString& colorText, int alpha) {
    w.writeAttribute(QStringLiteral("stroke"), colorText);
    // The width is a tenth of FThickness in user units, so a thickness of 5 gives 0.500.
    w.writeAttribute(QStringLiteral("stroke-width"), fixed3(double(shape.FThickness) * 0.1));
    // Opacity is written only for translucent colours: alpha 128 gives 0.502.
    if (alpha != 0xFF)
        w.writeAttribute(QStringLiteral("stroke-opacity"),
                         QString::fromLatin1(formatFixed(alpha / 255.0, 3)));
}

void writeOwnStroke(const TPM_Path& shape, QXmlStreamWriter& w) {
    const TSvgStroke s = svgStrokeOf(shape.FColor);
    writeStroke(shape, w, s.color, s.alpha);
}

void writePathElement(QXmlStreamWriter& w, const std::string& d) {
    w.writeEmptyElement(QStringLiteral("path"));
    w.writeAttribute(QStringLiteral("d"), QString::fromLatin1(d));
    w.writeAttribute(QStringLiteral("fill"), QStringLiteral("none"));
}

} // namespace

// Arcs use four decimals and one C per cubic piece; lines and Béziers use three. skipM drops the
// leading move so a joined outline continues from the previous end. Any other shape type gives an
// empty string.
std::string ToSVG_path(const TPM_Path& shape, bool skipM) {
    std::string s;
    if (shape.isArc()) {
        if (!skipM)
            appendCommand(s, 'M', shape.FStartPt, 4);
        for (const TCubicPiece& c : arcAsCubicPieces(shape))
            appendCurve(s, c.p1, c.p2, c.p3, 4);
        return s;
    }
    if (!shape.isLine() && !shape.isBezier())
        return s;
    if (!skipM)
        appendCommand(s, 'M', shape.FStartPt, 3);
    if (shape.isLine())
        appendCommand(s, 'L', shape.FEndPt, 3);
    else
        appendCurve(s, shape.FBezierCp1, shape.FBezierCp2, shape.FEndPt, 3);
    return s;
}

void setDashArrayForSVG(const TPM_Path& shape, QXmlStreamWriter& w) {
    // Dashes are written only for flagged shapes; solid and any other style write no attribute.
    // The patterns are in user units, so Dash is 3 on, 1 off.
    if (!shape.FExportStrokeDashToSVG)
        return;
    const char* dash = nullptr;
    switch (shape.FDash) {
    case TStrokeDash::Dash:
        dash = "3 1";
        break;
    case TStrokeDash::Dot:
        dash = "1";
        break;
    case TStrokeDash::DashDot:
        dash = "3 1 1 1";
        break;
    case TStrokeDash::DashDotDot:
        dash = "3 1 1 1 1 1";
        break;
    default:
        break;
    }
    if (dash)
        w.writeAttribute(QStringLiteral("stroke-dasharray"), QLatin1String(dash));
}

void addToSVG(const TPM_Path& shape, QXmlStreamWriter& w, bool convertHolesToDots,
              float dotRadius) {
    auto attr = [&w](const char* name, double v) {
        w.writeAttribute(QLatin1String(name), fixed3(v));
    };
    if (shape.isLine()) {
        w.writeEmptyElement(QStringLiteral("line"));
        attr("x1", shape.FStartPt.x);
        attr("y1", shape.FStartPt.y);
        attr("x2", shape.FEndPt.x);
        attr("y2", shape.FEndPt.y);
        setDashArrayForSVG(shape, w);
    } else if (shape.isBezier()) {
        writePathElement(w, bezierElementPath({shape.FStartPt, shape.FBezierCp1, shape.FBezierCp2,
                                               shape.FEndPt}));
        setDashArrayForSVG(shape, w);
    } else if (shape.isEllipse()) {
        if (shape.isCircle()) {
            w.writeEmptyElement(QStringLiteral("circle"));
            attr("cx", shape.FCenter.x);
            attr("cy", shape.FCenter.y);
            attr("r", shape.FWidth / 2.0);
        } else {
            w.writeEmptyElement(QStringLiteral("ellipse"));
            attr("cx", shape.FCenter.x);
            attr("cy", shape.FCenter.y);
            attr("rx", shape.FWidth / 2.0);
            attr("ry", shape.FHeight / 2.0);
            // A rotation is written, about the centre, only when it is non-zero and finite.
            if (shape.FRotation != 0.0f && std::isfinite(shape.FRotation)) {
                // Positive angles turn clockwise on the screen in both systems.
                w.writeAttribute(QStringLiteral("transform"),
                                 QStringLiteral("rotate(%1 %2 %3)")
                                     .arg(fixed3(shape.FRotation), fixed3(shape.FCenter.x),
                                          fixed3(shape.FCenter.y)));
            }
        }
        w.writeAttribute(QStringLiteral("fill"), QStringLiteral("none"));
        setDashArrayForSVG(shape, w);
    } else if (shape.isArc()) {
        // Arcs up to a half turn become one cubic piece; larger sweeps use the shape's stored
        // outline text.
        if (std::fabs(shape.FSweepAngle) <= 180.0f) {
            writePathElement(
                w, bezierElementPath(arcPieceAsCubic(shape.FCenter, shape.FStartPt, shape.FEndPt,
                                                     shape.FSweepAngle, shape.FWidth)));
        } else {
            writePathElement(w, shape.FData.toText());
        }
        setDashArrayForSVG(shape, w);
    } else if (shape.FShapeType == ShapeType::Dot || (shape.isHole() && convertHolesToDots)) {
        w.writeEmptyElement(QStringLiteral("circle"));
        attr("cx", shape.FCenter.x);
        attr("cy", shape.FCenter.y);
        w.writeAttribute(QStringLiteral("r"), QString::fromLatin1(formatFixed(dotRadius, 2)));
        w.writeAttribute(QStringLiteral("fill"), QStringLiteral("none"));
    } else {
        // Holes as they are, texts (their glyph outlines), templates and
        // anything else: the outline itself.
        writePathElement(w, shape.FData.toText());
        setDashArrayForSVG(shape, w);
    }
    writeOwnStroke(shape, w);
}

TRectF svgViewRect(const TExportPlan& plan) {
    // Any axis thinner than 0.0005 is widened around its middle so the viewBox never has zero
    // width or height. The new side is the widest finite stroke width, at least 0.1. For example,
    // a vertical line at x = 20 with thickness 10 gets left 19.5 and right 20.5.
    TRectF b = plan.bounds;
    double minSide = 0.1;
    for (const auto& s : plan.shapes) {
        if (std::isfinite(s->FThickness))
            minSide = std::max(minSide, double(s->FThickness) * 0.1);
    }
    const double half = minSide / 2;
    if (double(b.right) - b.left < 0.0005) {
        const double mid = (double(b.left) + b.right) / 2;
        b.left = float(mid - half);
        b.right = float(mid + half);
    }
    if (double(b.bottom) - b.top < 0.0005) {
        const double mid = (double(b.top) + b.bottom) / 2;
        b.top = float(mid - half);
        b.bottom = float(mid + half);
    }
    return b;
}

QByteArray writeSVG(const TExportPlan& plan, const TExportOptions& opt) {
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("svg"));
    // The namespace is declared both as default and with the svg prefix.
    w.writeDefaultNamespace(kSvgNamespace);
    w.writeNamespace(kSvgNamespace, QStringLiteral("svg"));
    const TRectF b = svgViewRect(plan);
    const double width = double(b.right) - b.left;
    const double height = double(b.bottom) - b.top;
    // Width and height in millimetres equal the viewBox size, so one user unit prints as one
    // millimetre.
    w.writeAttribute(QStringLiteral("width"), fixed3(width) + QStringLiteral("mm"));
    w.writeAttribute(QStringLiteral("height"), fixed3(height) + QStringLiteral("mm"));
    w.writeAttribute(QStringLiteral("version"), QStringLiteral("1.1"));
    w.writeAttribute(QStringLiteral("viewBox"),
                     QStringLiteral("%1 %2 %3 %4")
                         .arg(fixed3(b.left), fixed3(b.top), fixed3(width), fixed3(height)));
    w.writeAttribute(QStringLiteral("preserveAspectRatio"), QStringLiteral("none"));
    w.writeTextElement(QStringLiteral("desc"), QString::fromLatin1(kSvgDescription));
    w.writeStartElement(QStringLiteral("g"));
    for (const TExportItem& item : plan.items) {
        // A single item writes only its first member.
        if (!item.joined) {
            addToSVG(plan.shape(item.members.front()), w, opt.FSVG_as_dots, opt.FSVGDotRadius);
            continue;
        }
        std::string d;
        // Only the first member starts with a move; later ones continue from the current point, so
        // members must run end to start in order.
        for (size_t i = 0; i < item.members.size(); ++i)
            d += ToSVG_path(plan.shape(item.members[i]), i > 0);
        // A joined path takes its dash and colour from its last member.
        const TPM_Path& last = plan.shape(item.members.back());
        writePathElement(w, d);
        setDashArrayForSVG(last, w);
        // A joined outline carries its colour as six hexadecimal digits, alpha dropped.
        writeStroke(last, w, svgHexRgb(last.FColor), 0xFF);
    }
    w.writeEndElement(); // g
    w.writeEndElement(); // svg
    w.writeEndDocument();
    return out;
}
