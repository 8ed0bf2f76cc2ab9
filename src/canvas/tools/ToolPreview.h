#pragma once

// What the canvas draws for a shape in progress (the rubber band): dotted
// strokes in the drawing colour (or the centre-line colour), length labels,
// and filled dots of 3 pixels.

#include "base/PathData.h"
#include "base/Points.h"
#include "base/UnitLengthFormat.h"

#include <QLocale>
#include <QString>
#include <vector>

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

struct TToolPreview {
    std::vector<TPathData> strokes;
    bool centrelineColour = false;
    std::vector<TPreviewLabel> labels;
    std::vector<TPointF> dots;
    bool isEmpty() const { return strokes.empty() && labels.empty() && dots.empty(); }
};
