/*
 * Builds the outline path and the thread entry and exit points of stitching holes for the four
 * blade types, and rebuilds existing holes when the Pricking Iron Toolbox closes. createStichPath
 * picks a builder by the iron's blade type. Each builder starts with beginHole, which writes the
 * common fields and clears the old outline, then appends the blade (and, for previews, an axis
 * cross) through place. It ends with finishHole, which recomputes the thread points from the
 * fields just written and drops the cached boundary. rebuildHole and applyToolboxToHoles reuse
 * that path at a hole's own centre and rotation.
 */
#include "stitching/HoleShapes.h"

#include "model/ShapeList.h"
#include "model/ShapeRecord.h"

namespace {

// p turned about the origin by degrees, then moved to centre.
TPointF place(TPointF p, double degrees, TPointF centre) {
    // Rotation comes first and is about the origin, because every outline point is given relative
    // to the hole centre; moving first would swing the hole around the document origin.
    return rotatePointAround(p, {0.0f, 0.0f}, degrees) + centre;
}

// The two open strokes of the preview's axis cross.
void appendAxisCross(TPathData& d, float len, double degrees, TPointF centre) {
    d.moveTo(place({-len, 0.0f}, degrees, centre));
    d.lineTo(place({len, 0.0f}, degrees, centre));
    d.moveTo(place({0.0f, -len}, degrees, centre));
    d.lineTo(place({0.0f, len}, degrees, centre));
}

// The closed polygon through corners, or the slit along the blade when the
// blade has no width.
void appendBlade(TPathData& d, std::initializer_list<TPointF> corners, float w, float h,
                 double degrees, TPointF centre) {
    // A zero-width blade would give a polygon of no area, so a single stroke along the local y
    // axis stands for it; with h = 2 it runs from (0, -1) to (0, 1) before turning.
    if (w == 0.0f) {
        d.moveTo(place({0.0f, -h / 2}, degrees, centre));
        d.lineTo(place({0.0f, h / 2}, degrees, centre));
        return;
    }
    // The first corner starts a new subpath, so the blade is not joined to the end of an axis
    // cross drawn before it.
    bool first = true;
    for (TPointF c : corners) {
        if (first)
            d.moveTo(place(c, degrees, centre));
        else
            d.lineTo(place(c, degrees, centre));
        first = false;
    }
    d.closePath();
}

// Fields every known blade type writes before its outline.
void beginHole(TPM_Path& hole, const QString& stitchType, TPointF centre,
               const TPrickingIronPtr& iron, float rotation) {
    hole.FPrickingIron = iron;
    hole.FShapeType = ShapeType::Hole;
    hole.FStitchType = stitchType;
    hole.FDash = TStrokeDash::Solid;
    hole.FCenter = centre;
    hole.FStartPt = centre;
    hole.FRotation = rotation;
    // Clearing here drops any earlier outline, so a rebuilt hole never carries the strokes of its
    // previous blade type or an old axis cross.
    hole.FData.clear();
}

void finishHole(TPM_Path& hole) {
    // Must run after size, centre, rotation and the reversed flag are written, since the thread
    // points are computed from those fields.
    calcStitchInOutPos(hole);
    hole.resetBoundary();
}

// Diamond and French holes slant by the iron angle, to the other side when reversed.
double slantedAngle(float rotation, const TPrickingIron& iron, bool reversed) {
    // With rotation 90 and an iron angle of 10 this gives 80, or 100 when reversed;
    // calcStitchInOutPos uses the same sign, so the thread points follow the slanted outline.
    return reversed ? double(rotation) + iron.FAngle : double(rotation) - iron.FAngle;
}

// Shared by French and flat holes. degrees is the angle the outline is turned by: the French
// builder slants it and the flat builder passes the rotation unchanged.
void setAsRectangleHole(TPM_Path& hole, const QString& stitchType, TPointF centre,
                        const TPrickingIronPtr& iron, float axisLength, float rotation,
                        double degrees) {
    beginHole(hole, stitchType, centre, iron, rotation);
    const float w = iron->FWidth;
    const float h = iron->FHeight;
    hole.FWidth = w;
    hole.FHeight = h;
    if (axisLength > 0)
        appendAxisCross(hole.FData, axisLength, degrees, centre);
    appendBlade(hole.FData, {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}}, w,
                h, degrees, centre);
    finishHole(hole);
}

} // namespace

void setAsDiamondHole(TPM_Path& hole, TPointF centre, const TPrickingIronPtr& iron,
                      float axisLength, float rotation, bool reversed) {
    beginHole(hole, QStringLiteral("D"), centre, iron, rotation);
    // Set before finishHole, so the thread points computed there turn to the same side as the
    // outline.
    hole.FStitchInversed = reversed;
    const float w = iron->FWidth;
    const float h = iron->FHeight;
    hole.FWidth = w;
    hole.FHeight = h;
    const double degrees = slantedAngle(rotation, *iron, reversed);
    if (axisLength > 0)
        appendAxisCross(hole.FData, axisLength, degrees, centre);
    appendBlade(hole.FData, {{0.0f, -h / 2}, {w / 2, 0.0f}, {0.0f, h / 2}, {-w / 2, 0.0f}}, w, h,
                degrees, centre);
    finishHole(hole);
}

void setAsFrenchHole(TPM_Path& hole, TPointF centre, const TPrickingIronPtr& iron, float axisLength,
                     float rotation, bool reversed) {
    // Written before the shared builder, because beginHole leaves this flag untouched and
    // finishHole reads it.
    hole.FStitchInversed = reversed;
    setAsRectangleHole(hole, QStringLiteral("F"), centre, iron, axisLength, rotation,
                       slantedAngle(rotation, *iron, reversed));
}

void setAsFlatHole(TPM_Path& hole, TPointF centre, const TPrickingIronPtr& iron, float axisLength,
                   float rotation) {
    setAsRectangleHole(hole, QStringLiteral("L"), centre, iron, axisLength, rotation, rotation);
}

void setAsRoundHole(TPM_Path& hole, TPointF centre, const TPrickingIronPtr& iron, float axisLength,
                    float rotation) {
    beginHole(hole, QStringLiteral("R"), centre, iron, rotation);
    const float d = iron->FWidth;
    hole.FWidth = d;
    hole.FHeight = d;
    // A circle looks the same at any rotation, and so does its axis cross.
    if (axisLength > 0)
        appendAxisCross(hole.FData, axisLength, 0.0, centre);
    const double r = d / 2.0;
    hole.FData.moveTo(ellipsePoint(centre, r, r, kPi));
    appendArcCurves(hole.FData, centre, r, r, kPi, 2 * kPi);
    hole.FData.closePath();
    finishHole(hole);
}

void calcStitchInOutPos(TPM_Path& hole) {
    const float w = hole.FWidth;
    const float h = hole.FHeight;
    // Without an iron, the thread points turn by the rotation alone.
    double a = 0.0;
    if (hole.FPrickingIron)
        a = hole.FStitchInversed ? hole.FPrickingIron->FAngle : -hole.FPrickingIron->FAngle;
    TPointF in, out;
    // Offsets are in the unturned frame, with y along the blade. For a diamond of width 1 and
    // height 2, the thread enters at (0.15, -0.65) and leaves at (-0.15, 0.65) before the turn, so
    // entry and exit sit at opposite ends and slightly to opposite sides.
    if (hole.FStitchType == QLatin1String("R")) {
        in = {0.0f, -0.75f * h / 2};
        out = {0.0f, 0.75f * h / 2};
    } else if (hole.FStitchType == QLatin1String("D")) {
        in = {0.15f * w, -0.65f * h / 2};
        out = {-0.15f * w, 0.65f * h / 2};
    } else if (hole.FStitchType == QLatin1String("F")) {
        in = {0.15f * w, -0.75f * h / 2};
        out = {-0.15f * w, 0.75f * h / 2};
    } else {
        in = {0.05f * w, -0.75f * h / 2};
        out = {-0.05f * w, 0.75f * h / 2};
    }
    const double degrees = double(hole.FRotation) + a;
    hole.FStitchIn = place(in, degrees, hole.FCenter);
    hole.FStitchOut = place(out, degrees, hole.FCenter);
}

void createStichPath(TPM_Path& hole, TPointF centre, bool reversed, float axisLength,
                     float rotation, const TPrickingIronPtr& iron) {
    hole.FPrickingIron = iron;
    if (iron) {
        const QString& bt = iron->FBladeType;
        if (bt == QLatin1String("D"))
            setAsDiamondHole(hole, centre, iron, axisLength, rotation, reversed);
        else if (bt == QLatin1String("F"))
            setAsFrenchHole(hole, centre, iron, axisLength, rotation, reversed);
        else if (bt == QLatin1String("L"))
            setAsFlatHole(hole, centre, iron, axisLength, rotation);
        else if (bt == QLatin1String("R"))
            setAsRoundHole(hole, centre, iron, axisLength, rotation);
    }
    // Written after the builder so they hold even when no builder ran, either because the blade
    // type is unknown or because the iron is null.
    hole.FCenter = centre;
    hole.FStartPt = centre;
    hole.FThickness = 1.0f;
    hole.FLine_param_a = 0.0f;
    hole.FLine_param_b = 0.0f;
    hole.FIsVerticalLine = false;
    hole.FIsHorizontalLine = false;
    hole.FRotation = rotation;
}

bool rebuildHole(TPM_Path& hole, const TPrickingIronPtr& iron, bool reversed) {
    if (!iron)
        return false;
    // Axis length 0: a rebuilt hole in the document never gets the toolbox preview's axis cross.
    createStichPath(hole, hole.FCenter, reversed, 0.0f, hole.FRotation, iron);
    return true;
}

TToolboxHoleUpdate applyToolboxToHoles(TShapeList& doc, bool closedWithOk, bool catalogueChanged,
                                       const TPrickingIronPtr& dialogIron, bool reverseBlade,
                                       const TIronReplacements& replaced) {
    TToolboxHoleUpdate r;
    // Selected holes take the dialog's iron, or, when none was chosen, the newest replacement of
    // their own iron, together with the dialog's Reverse Blade setting.
    if (closedWithOk) {
        for (const auto& s : doc) {
            if (s->FSelected && s->isHole() &&
                rebuildHole(*s, dialogIron ? dialogIron : replaced.latest(s->FPrickingIron),
                            reverseBlade))
                ++r.selectedRebuilt;
        }
    }
    // This pass runs after the one above and also covers the holes just rebuilt there, now from
    // the iron they were given; such a hole is counted in both totals.
    if (catalogueChanged) {
        for (const auto& s : doc) {
            if (s->isHole() &&
                rebuildHole(*s, replaced.latest(s->FPrickingIron), s->FStitchInversed))
                ++r.allRebuilt;
        }
    }
    return r;
}
