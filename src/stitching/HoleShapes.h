#pragma once

// Stitching-hole outlines: the cut one prong of a pricking iron leaves in the
// leather, and the two points where the thread enters and leaves it. Every
// hole of the program is built or rebuilt through createStichPath.
//
// Frame: the outline is made around the origin with the blade's length along
// y (down on the canvas), turned about the origin by its total angle (positive
// degrees turn +x toward +y, clockwise on the screen) and moved to the centre.
// Millimetres and degrees throughout.

#include "base/Points.h"
#include "stitching/PrickingIronCatalogue.h"

class TPM_Path;
class TShapeList;

// Makes hole an "S_HOLE" of the iron's blade type at centre: stores the iron
// (shared, not copied) and builds outline and thread points. axisLength > 0
// adds an axis cross of that half-length (toolbox preview only). An iron of
// unknown blade type (or none) leaves outline and stitch type as they were;
// centre, start point, thickness 1, cleared line parameters and rotation are
// written in every case.
void createStichPath(TPM_Path& hole, TPointF centre, bool reversed, float axisLength,
                     float rotation, const TPrickingIronPtr& iron);

// The outline builders createStichPath dispatches to. Each stores the iron,
// writes type, stitch type, size, centre, rotation and solid dash, ends by
// computing the thread points and resets the cached boundary.
// A rhombus turned by rotation -/+ the iron angle (reversed: +).
void setAsDiamondHole(TPM_Path& hole, TPointF centre, const TPrickingIronPtr& iron,
                      float axisLength, float rotation, bool reversed);
// A slit rectangle turned by rotation -/+ the iron angle (reversed: +).
void setAsFrenchHole(TPM_Path& hole, TPointF centre, const TPrickingIronPtr& iron, float axisLength,
                     float rotation, bool reversed);
// An upright rectangle turned by the rotation only; the reversed flag is kept.
void setAsFlatHole(TPM_Path& hole, TPointF centre, const TPrickingIronPtr& iron, float axisLength,
                   float rotation);
// A circle whose diameter is the iron's width; height and angle are not used.
void setAsRoundHole(TPM_Path& hole, TPointF centre, const TPrickingIronPtr& iron, float axisLength,
                    float rotation);

// Recomputes FStitchIn and FStitchOut from the hole's stitch type, size,
// centre, rotation, reversed flag and its iron's angle.
void calcStitchInOutPos(TPM_Path& hole);

// Rebuilds an existing hole at its own centre and rotation with iron and the
// reversed flag; false (nothing changed) when there is no iron.
bool rebuildHole(TPM_Path& hole, const TPrickingIronPtr& iron, bool reversed);

// What the Pricking Iron Toolbox reports when it closes.
struct TPrickingIronToolboxResult {
    bool accepted = false;         // closed with OK
    bool changed = false;          // the catalogue was edited while the dialog was open
    TPrickingIronPtr selectedIron; // the iron of the group selected at closing, or none
    bool reverseBlade = false;     // "Reverse Blade"
    // The irons that edits replaced in the catalogue, old to new; the old
    // objects keep their values for the holes (and undo snapshots) that share them.
    TIronReplacements replacedIrons;
};

// What closing the Pricking Iron Toolbox does to the document's holes.
struct TToolboxHoleUpdate {
    int selectedRebuilt = 0; // selected holes given the dialog's iron and "Reverse Blade"
    int allRebuilt = 0;      // holes rebuilt from their own iron after catalogue edits
};
// closedWithOk: every selected hole takes dialogIron (its own when that is
// null) and reverseBlade. catalogueChanged: then every hole is rebuilt from
// its own iron and reversed flag, so edited irons show on all their holes.
// A hole's own iron is the newest one replaced names for it. Holes without
// an iron are left alone.
TToolboxHoleUpdate applyToolboxToHoles(TShapeList& doc, bool closedWithOk, bool catalogueChanged,
                                       const TPrickingIronPtr& dialogIron, bool reverseBlade,
                                       const TIronReplacements& replaced = {});
