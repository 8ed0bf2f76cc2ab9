#pragma once

// The notching mode of the trimming tool: the first click fixes the mouth on
// an outline, the second click cuts the notch towards the mouse.

#include "commands/TrimCommands.h"

#include <optional>
#include <vector>

class TNotchTool {
public:
    // The mouth fixed by the first click, if any.
    const std::optional<TPointF>& mouth() const { return m_mouth; }
    // Escape or a change of tool.
    void cancel() { m_mouth.reset(); }

    // The edges drawn while hovering at m (none without a mouth or with
    // values out of range).
    std::optional<TNotchGeometry> preview(TPointF m, float depth, float angleDeg) const;

    // A click at p. Without a mouth: fixes it when p lies within 0.5 mm of
    // the outline of a shape under p (NothingUnderPoint or NotOnOutline
    // otherwise); nothing in the document changes. With a mouth: adds the two
    // edges, each shortened to its intersection nearest the tip with the
    // outline under the mouth (full length where they meet none) and drawn in
    // that outline's line style (the current pen when there is none), on the
    // active layer, as one undo step; the mouth is cleared either way. `made`
    // receives the two new lines.
    TGeomError notchClick(TDocumentSession& session, TPointF p, float depth, float angleDeg,
                          std::vector<TPM_Path*>* made = nullptr);

private:
    std::optional<TPointF> m_mouth;
};
