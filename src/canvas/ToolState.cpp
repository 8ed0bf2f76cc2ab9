/*
 * Builds the tool table once, looks up a tool's row by kind or by hot key, decides which tools
 * show intersection markers, and checks whether the top-bar values are usable. toolInfo indexes
 * the table directly by the enum value, so the table's row order must follow TToolKind.
 */
#include "canvas/ToolState.h"

#include "canvas/tools/ToolRegistry.h"

#include <cmath>

const std::vector<TToolInfo>& toolTable() {
    // The lambda runs once, on the first call; availability is read from the registry at that
    // moment and then fixed.
    static const std::vector<TToolInfo> table = [] {
        // Rows must follow TToolKind's order because toolInfo uses the kind as an index; for
        // example Stitch, value 8, must be the ninth row.
        std::vector<TToolInfo> t = {
            {TToolKind::Select, "sbSelect", u'A', "SELECT", "tabTop_Home", false, false},
            {TToolKind::Dot, "sbDot", u'D', "Dot", "tabTop_Home", false, true},
            {TToolKind::Line, "sbLine", u'L', "Line", "tabTop_Line", false, true},
            {TToolKind::Bezier, "sbBezier", u'B', "Bezier Curve", "tabTop_Home", false, true},
            {TToolKind::Ellipse, "sbCircle", u'E', "Ellipse", "tabTop_Ellipse", false, true},
            {TToolKind::Arc, "sbArc", u'V', "Arc", "tabTop_Arc", false, true},
            {TToolKind::Rect, "sbRect", u'R', "Rect", "tabTop_Rect", false, true},
            {TToolKind::Text, "sbText", u'T', "Text", "tabTop_Text", true, false},
            {TToolKind::Stitch, "sbStitch", u'P', "Stitching", "tabTop_Pricking", true, false},
            {TToolKind::Beveling, "sbMentori", u'X', "Beveling", "tabTop_Home", false, false},
            {TToolKind::Offset, "sbOffset", u'O', "Offset", "tabTop_Offset", true, false},
            {TToolKind::CenterLine, "sbCenterLine", u'C', "Center Line", "tabTop_CenterLine", true,
             true},
            {TToolKind::DistMarking, "sbDistMarkLine", u'M', "Marking", "tabTop_DistMarking", true,
             false},
            {TToolKind::Trimming, "sbTrimming", u'!', "Trimming", "tabTop_Trimming", true, false},
            {TToolKind::Dimension, "sbDimensionLine", u'#', "Dimension", "tabTop_Dimension", true,
             true},
            {TToolKind::Mandala, "sbMandala", u'Q', "Mandala", "tabTop_Home", true, false},
            {TToolKind::Tracing, "sbBackdrop", u'W', "Tracing", "tabTop_Backdrop", true, false},
            {TToolKind::LeatherSimulator, "sbLeatherSimulator", u'U', "Leather Simulator",
             "tabTop_Home", false, false},
        };
        for (TToolInfo& info : t)
            info.available = isToolBuilt(info.kind);
        return t;
    }();
    return table;
}

const TToolInfo& toolInfo(TToolKind kind) {
    return toolTable()[size_t(kind)];
}

std::optional<TToolKind> toolForKey(QChar ch) {
    // The character is upper-cased first, so 'l' and 'L' both give Line, while '!' and '#' pass
    // unchanged; the first matching row wins.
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
    // NaN and infinity fail isfinite; for example 0 or 100001 leaves the length inactive even when
    // checked.
    return lineLengthChecked && std::isfinite(lineLength) && lineLength > 0 &&
           lineLength <= kMaxToolLength;
}

bool TToolSettings::lineAngleActive() const {
    // Only the Relative mode counts, and 0 means no angle: -360 is active, 361 is not.
    return lineAngleMode == TLineAngleMode::Relative && std::isfinite(lineAngle) &&
           lineAngle != 0 && std::fabs(lineAngle) <= 360.0f;
}

bool validToolLength(float v) {
    return std::isfinite(v) && v > 0 && v <= kMaxToolLength;
}
