#pragma once

// The geometry of the drawing tools: where a constrained line ends, the
// edges of a rectangle, an ellipse as one circle or four curves, arcs by
// radius, by semicircle ratio or through three points, and the rubber-band
// previews the canvas draws while a shape is in progress. Plain functions
// over points; millimetres, degrees, positive angles clockwise on the screen.

#include "base/PathData.h"
#include "base/Points.h"
#include "base/UnitLengthFormat.h"
#include "canvas/ToolState.h"
#include "model/ShapeRecord.h"

#include <array>
#include <optional>
#include <utility>
#include <vector>

class TDocumentSession;

// Angle of v in degrees, 0..360, clockwise on the screen from +x.
double angleOfDeg(TPointF v);
// a brought into [0, 360) and into (-180, 180].
double wrapDeg360(double a);
double wrapDeg180(double a);

// --- Line

// Directions from start along every LINE that ends at start or passes
// through it (a line through it gives both ways).
std::vector<TPointF> referenceDirections(const std::vector<TPM_Path*>& lines, TPointF start);

struct TLineEnd {
    TPointF end;
    TPointF direction;                         // unit vector from the start
    std::optional<TPointF> referenceDirection; // the line the relative angle was taken from
};

// The end of a line from start towards the cursor: Shift (or the
// horizontal-or-vertical option) keeps the axis of the larger distance; a
// relative angle turns a reference direction by +/- the angle, whichever
// lands nearer the cursor; a checked length replaces the distance.
// Nothing when the direction cannot be told (cursor on the start).
std::optional<TLineEnd> constrainedLineEnd(TPointF start, TPointF cursor, bool shift,
                                           const TToolSettings& s,
                                           const std::vector<TPointF>& referenceDirs);

// --- Rectangle

// The opposite corner after the width and height boxes.
TPointF constrainedRectCorner(TPointF first, TPointF cursor, const TToolSettings& s);
// The edges of the rectangle, each as (start, end): top, right, bottom, left;
// a single edge when the corners share an x or a y (within 0.0001).
std::vector<std::pair<TPointF, TPointF>> rectangleEdges(TPointF a, TPointF b);

// --- Ellipse

struct TEllipseSpec {
    TPointF centre;
    float rx = 0.0f;
    float ry = 0.0f;
    bool isCircle() const;
};
TEllipseSpec ellipseFromClicks(TPointF centre, TPointF corner, bool shift, const TToolSettings& s);
// The four quarter curves of the ellipse, each as start, control 1, control
// 2, end, beginning at (cx, cy + ry) and turning clockwise on the screen.
std::vector<std::array<TPointF, 4>> ellipseQuarterCurves(const TEllipseSpec& e);

// --- Arc

struct TArcGeometry {
    TPointF centre;
    float radius = 0.0f;
    TPointF start;
    TPointF end;
    float sweep = 0.0f; // degrees, positive clockwise on the screen
};

// The radius the radius and semicircle modes give for a chord.
float arcModeRadius(const TToolSettings& s, float chord);
// The end after the second click in the radius and semicircle modes: pulled
// along the chord to 2r at most, shortened to 0.9999 x 2r when rounding
// leaves no centre; nothing when there still is none.
std::optional<TPointF> fitArcEnd(TPointF start, TPointF end, float radius);
// The centres at distance r from both points (one when the chord is 2r).
std::vector<TPointF> arcCentres(TPointF start, TPointF end, float radius);
// The arc of radius r from start to end that bulges towards side.
std::optional<TArcGeometry> arcTowardsSide(TPointF start, TPointF end, float radius, TPointF side);
// The arc from start to end through third; nothing for collinear points.
std::optional<TArcGeometry> arcThroughPoints(TPointF start, TPointF end, TPointF third);

// --- Shapes

// A new shape in the session's current pen with the next id.
TPM_PathPtr newToolShape(TDocumentSession& session);

// --- Commands of the tab bar's boxes

// Enter in the line length box: every selected LINE gets that length,
// keeping its start and direction. One undo step; returns how many changed.
int setSelectedLinesLength(TDocumentSession& session, float length);
// Enter in an ellipse size box: every selected ELLIPSE keeps its centre and
// gets width = diameter box and height = height box when both are checked,
// or both the checked box's value. Nothing changes when neither is checked.
int setSelectedEllipsesSize(TDocumentSession& session, const TToolSettings& s);

// --- Previews

// A length written on the canvas: prefix + the length in the user's unit.
struct TPreviewLabel {
    TPointF at;             // millimetres
    float offsetYPx = 0.0f; // moved by this many pixels on the screen (negative: up)
    QString prefix;         // "Width=", "R = "...; empty for a bare length
    double length = 0.0;    // millimetres
    float opacity = 1.0f;
};

// The label's text: prefix + the length with unit in the long form.
QString previewLabelText(const TPreviewLabel& label, const TLengthFormatSettings& settings,
                         const QLocale& locale = QLocale());

// What the canvas draws for the shape in progress: dotted strokes in the
// drawing colour (or the centre-line colour), labels, and filled dots of
// 3 pixels.
struct TToolPreview {
    std::vector<TPathData> strokes;
    bool centrelineColour = false;
    std::vector<TPreviewLabel> labels;
    std::vector<TPointF> dots;
    bool isEmpty() const { return strokes.empty() && labels.empty() && dots.empty(); }
};

// The rubber band of tool after the clicked points, with the (snapped)
// cursor. scale converts the few pixel distances of the labels.
TToolPreview toolPreview(TToolKind tool, const std::vector<TPointF>& clicked, TPointF cursor,
                         bool shift, const TToolSettings& s,
                         const std::vector<TPointF>& referenceDirs, float scale);
