#include "canvas/ToolState.h"

#include <cmath>

const std::vector<TToolInfo>& toolTable() {
    static const std::vector<TToolInfo> table = {
        {TToolKind::Select, "sbSelect", u'A', "SELECT", "tabTop_Home", false, true, false},
        {TToolKind::Dot, "sbDot", u'D', "Dot", "tabTop_Home", false, true, true},
        {TToolKind::Line, "sbLine", u'L', "Line", "tabTop_Line", false, true, true},
        {TToolKind::Bezier, "sbBezier", u'B', "Bezier Curve", "tabTop_Home", false, true, true},
        {TToolKind::Ellipse, "sbCircle", u'E', "Ellipse", "tabTop_Ellipse", false, true, true},
        {TToolKind::Arc, "sbArc", u'V', "Arc", "tabTop_Arc", false, true, true},
        {TToolKind::Rect, "sbRect", u'R', "Rect", "tabTop_Rect", false, true, true},
        {TToolKind::Text, "sbText", u'T', "Text", "tabTop_Text", true, false, false},
        {TToolKind::Stitch, "sbStitch", u'P', "Stitching", "tabTop_Pricking", true, true, false},
        {TToolKind::Beveling, "sbMentori", u'X', "Beveling", "tabTop_Home", false, true, false},
        {TToolKind::Offset, "sbOffset", u'O', "Offset", "tabTop_Offset", true, false, false},
        {TToolKind::CenterLine, "sbCenterLine", u'C', "Center Line", "tabTop_CenterLine", true,
         false, true},
        {TToolKind::DistMarking, "sbDistMarkLine", u'M', "Marking", "tabTop_DistMarking", true,
         false, false},
        {TToolKind::Trimming, "sbTrimming", u'!', "Trimming", "tabTop_Trimming", true, true, false},
        {TToolKind::Dimension, "sbDimensionLine", u'#', "Dimension", "tabTop_Dimension", true,
         false, true},
        {TToolKind::Mandala, "sbMandala", u'Q', "Mandala", "tabTop_Home", true, false, false},
        {TToolKind::Tracing, "sbBackdrop", u'W', "Tracing", "tabTop_Backdrop", true, false, false},
        {TToolKind::LeatherSimulator, "sbLeatherSimulator", u'U', "Leather Simulator",
         "tabTop_Home", false, false, false},
    };
    return table;
}

const TToolInfo& toolInfo(TToolKind kind) {
    return toolTable()[size_t(kind)];
}

std::optional<TToolKind> toolForKey(QChar ch) {
    const char16_t c = ch.toUpper().unicode();
    for (const TToolInfo& t : toolTable()) {
        if (t.hotKey == c)
            return t.kind;
    }
    return std::nullopt;
}

bool toolShowsIntersections(TToolKind kind) {
    return kind != TToolKind::Select && kind != TToolKind::Tracing && kind != TToolKind::Text &&
           kind != TToolKind::LeatherSimulator;
}

bool TToolSettings::lineLengthActive() const {
    return lineLengthChecked && std::isfinite(lineLength) && lineLength > 0 &&
           lineLength <= kMaxToolLength;
}

bool TToolSettings::lineAngleActive() const {
    return lineAngleMode == TLineAngleMode::Relative && std::isfinite(lineAngle) &&
           lineAngle != 0 && std::fabs(lineAngle) <= 360.0f;
}
