#pragma once

// The line tool: two clicks make a line. Shift (or the horizontal-or-vertical
// option) keeps it on an axis, the length box fixes its length, and the
// relative angle turns it from a line that ends at or passes through its
// start. While the end is sought, the tangent points from the start to every
// visible circle are extra snap targets.

#include "canvas/tools/DrawingTool.h"

#include <optional>
#include <vector>

class TLineTool final : public TDrawingTool {
public:
    static constexpr TToolKind kKind = TToolKind::Line;
    TLineTool() : TDrawingTool(kKind) {}

    void deactivate(TToolContext&) override { m_refDirs.clear(); }
    void resetShapeInProgress() override { m_refDirs.clear(); }

protected:
    std::vector<TPM_PathPtr> addPoint(TToolContext& ctx, TPointF pt,
                                      const TPointerEvent& ev) override;
    TToolPreview rubberBand(const std::vector<TPointF>& clicked, TPointF cursor, bool shift,
                            const TToolSettings& s) const override;

private:
    void startLine(TToolContext& ctx, TPointF start);
    std::vector<TPointF> m_refDirs; // reference directions at the line's start
};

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

// Enter in the line length box: every selected LINE gets that length,
// keeping its start and direction. One undo step; returns how many changed.
int setSelectedLinesLength(TDocumentSession& session, float length);
