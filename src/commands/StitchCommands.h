#pragma once

// The stitching commands: holes placed by the stitching tool's clicks, whole
// outlines pricked at once (the command line does that), and holes deleted
// from the selected outlines. Each adds or removes its holes in one edit of
// the session (one undo step; none when nothing changes), and new holes are
// chained into the thread order (FPrevStitchID / FNextStitchID) for the
// stitching simulator.

#include "stitching/HolePlacement.h"

#include <vector>

class TDocumentSession;
class TPM_Path;

// A left click of the stitching tool at p (mm, already snapped).
// shapesUnderCursor are the shapes the canvas's hit test finds there; shift:
// Shift was held (a press then skips its first blade).
//  - no stitch in progress and no shape end or intersection at p: a click on
//    exactly one shape pricks its closed loop as a ring;
//  - otherwise the first click starts a stitch, a click on a candidate point
//    presses the iron toward it, and a click on a vertex of the route network
//    pricks the whole route from the first click.
TStitchOutcome stitchClick(TDocumentSession& session, TStitchState& state,
                           const TStitchSettings& settings, TPointF p,
                           const std::vector<TPM_Path*>& shapesUnderCursor, bool shift);

// The actions a click leads to, also usable directly.
// The ring around the closed loop of shape, pitch per settings.
TStitchOutcome prickRing(TDocumentSession& session, TStitchState& state,
                         const TStitchSettings& settings, TPM_Path* shape);
// One press of the iron from the last hole toward target.
TStitchOutcome pressIron(TDocumentSession& session, TStitchState& state,
                         const TStitchSettings& settings, TPointF target, bool shift);
// The route along the outlines from the stitch's origin to goal, which ends
// the stitch.
TStitchOutcome prickRoute(TDocumentSession& session, TStitchState& state,
                          const TStitchSettings& settings, TPointF goal);

// Pricks one outline of the session's document as the stitching tool does: a
// ring when the shape closes a loop, otherwise the route from its start to
// its end. The base pitch is the iron's pitch, as choosing the iron sets it;
// the other settings are taken as given.
TStitchOutcome stitchOutline(TDocumentSession& session, TPM_Path* shape,
                             const TPrickingIronPtr& iron, int blades,
                             const TStitchSettings& settings);

// Deletes the holes on the selected outlines in one edit (one undo step when
// any went); returns how many.
int deleteHolesOnSelectedPaths(TDocumentSession& session);
