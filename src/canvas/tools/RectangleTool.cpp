/*
 * Turns two opposite corners into the rectangle's edge lines and draws the rubber band with the
 * side lengths as labels. addPoint and rubberBand both pass the cursor through
 * constrainedRectCorner, so the preview and the committed shapes use the same corner.
 * rectangleEdges then splits the box into one line shape per edge.
 */
#include "canvas/tools/RectangleTool.h"

#include "canvas/tools/ToolContext.h"
#include "canvas/tools/ToolGeometry.h"

#include <cmath>

std::vector<TPM_PathPtr> TRectangleTool::addPoint(TToolContext& ctx, TPointF pt,
                                                  const TPointerEvent&) {
    std::vector<TPM_PathPtr> out;
    // The first click only records the fixed corner.
    if (ctx.clicked.empty()) {
        ctx.clicked.push_back(pt);
        return out;
    }
    const TPointF a = ctx.clicked.front();
    const TPointF b = constrainedRectCorner(a, pt, ctx.settings);
    // Corners that coincide make nothing.
    if (isSamePoint(a, b))
        return out;
    for (const auto& [p, q] : rectangleEdges(a, b)) {
        auto s = newToolShape(ctx.session);
        s->drawLinePath(p, q);
        out.push_back(std::move(s));
    }
    return out;
}

TToolPreview TRectangleTool::rubberBand(const std::vector<TPointF>& clicked, TPointF cursor, bool,
                                        const TToolSettings& s) const {
    TToolPreview pv;
    const TPointF first = clicked.front();
    const TPointF c = constrainedRectCorner(first, cursor, s);
    // The preview is one closed outline through the four corners, starting at the first corner.
    pv.strokes.push_back(polyline({first, {c.x, first.y}, c, {first.x, c.y}}, true));
    const double w = std::fabs(c.x - first.x), h = std::fabs(c.y - first.y);
    // The top and bottom edges are labelled with the width and the left and right edges with the
    // height, both as absolute values.
    pv.labels.push_back({midpoint(first, {c.x, first.y}), 0, {}, w});
    pv.labels.push_back({midpoint({first.x, c.y}, c), 0, {}, w});
    pv.labels.push_back({midpoint(first, {first.x, c.y}), 0, {}, h});
    pv.labels.push_back({midpoint({c.x, first.y}, c), 0, {}, h});
    return pv;
}

// ---------------------------------------------------------------------------
// Geometry

TPointF constrainedRectCorner(TPointF first, TPointF cursor, const TToolSettings& s) {
    // The boxes add to the first corner, so they override the cursor. For example, first corner
    // (10, 20), a checked width of 30 and cursor (5, 50) give the corner (40, 50).
    TPointF c = cursor;
    if (s.rectWidthChecked && validToolLength(s.rectWidth))
        c.x = first.x + s.rectWidth;
    if (s.rectHeightChecked && validToolLength(s.rectHeight))
        c.y = first.y + s.rectHeight;
    return c;
}

std::vector<std::pair<TPointF, TPointF>> rectangleEdges(TPointF a, TPointF b) {
    // A rectangle flat in either axis becomes the single line from a to b. For example, a (0, 0)
    // and b (5, 0.00005) give one edge.
    if (std::fabs(a.x - b.x) < 0.0001f || std::fabs(a.y - b.y) < 0.0001f)
        return {{a, b}};
    return {{{a.x, a.y}, {b.x, a.y}},
            {{b.x, a.y}, {b.x, b.y}},
            {{b.x, b.y}, {a.x, b.y}},
            {{a.x, b.y}, {a.x, a.y}}};
}
