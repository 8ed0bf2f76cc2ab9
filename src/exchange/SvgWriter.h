#pragma once

// The SVG writer: one element per shape, joined outlines as one "path", and
// the document skeleton in true millimetres (the user unit is 1 mm, y down,
// so no coordinate is transformed).

#include "exchange/ExportDrawing.h"

#include <QByteArray>
#include <string>

class QXmlStreamWriter;

// The path-data piece of a "LINE", "BEZIER" or "ARC" inside a joined outline;
// with skipM false it begins with a move-to its start point. Lines and curves
// use three decimals; an arc is written as cubic pieces of at most 90 degrees
// with four decimals. Other types give an empty piece.
std::string ToSVG_path(const TPM_Path& shape, bool skipM);

// Adds "stroke-dasharray" to the element being written when the shape asks
// for its dash pattern (FExportStrokeDashToSVG) and has one.
void setDashArrayForSVG(const TPM_Path& shape, QXmlStreamWriter& w);

// Writes one element for the shape on its own, with its stroke.
void addToSVG(const TPM_Path& shape, QXmlStreamWriter& w, bool convertHolesToDots, float dotRadius);

// The area the SVG shows: the plan's bounds. A side that would be written as
// 0.000 (a single horizontal or vertical line, one point) makes the file
// unreadable to renderers, so it is widened about its middle to the largest
// stroke width of the exported shapes, at least 0.1 mm.
TRectF svgViewRect(const TExportPlan& plan);

// The SVG document of a plan.
QByteArray writeSVG(const TExportPlan& plan, const TExportOptions& opt);

// Text of the "desc" element.
inline constexpr const char* kSvgDescription = "Created with Pelmora v3.0.0 by Tanvelle.";
