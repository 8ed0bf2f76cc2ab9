#pragma once

// Where stitching holes go, the way a leatherworker walks a pricking iron
// along a seam: single presses of the iron, whole closed outlines (rings) and
// routes along the outlines between two points, with a fixed pitch, an
// automatically adjusted pitch or a set number of holes. Pure functions over
// the document: they return the holes to make (a plan) and what to report;
// the commands (commands/StitchCommands.h) add them in one edit of the
// session and chain them into the thread order. Millimetres and degrees;
// y points down.

#include "base/Colors.h"
#include "base/Points.h"
#include "stitching/PrickingIronCatalogue.h"
#include "stitching/StitchWalk.h"

#include <QString>
#include <memory>
#include <vector>

class TIntersections;
class TPM_Options;
class TPM_Path;
class TShapeList;
struct TLengthFormatSettings;

// How the pitch of rings and routes is chosen.
enum class TPitchMode {
    AutoPitch,     // "Auto Pitch": adjusted so that the holes close up evenly
    FixedPitch,    // "Fixed Pitch:": the base pitch as it stands
    SetNumOfHoles, // "Set # of holes:": routes get that many holes
};

// Pitches below this are refused: it is the smallest pitch the iron toolbox
// accepts, and it keeps every walk to a bounded number of steps.
inline constexpr float kSmallestPitch = 0.1f;

// The stitching tool's settings: the controls of its tab and the options of
// the options record that the placement uses.
struct TStitchSettings {
    TPitchMode pitchMode = TPitchMode::AutoPitch;
    float basePitch = 4.0f;              // "Fixed Pitch:" field, mm; follows the chosen iron
    int numOfHoles = 10;                 // "Set # of holes:" field
    bool reversed = false;               // "Reverse": new holes are made reversed
    bool reduceOneBlade = true;          // "Reduce 1 Blade": later presses re-use the last hole
    float autoPitchPrecision = 0.001f;   // search step, mm
    int autoPitchSteps = 50;             // search steps (two walks each)
    float autoPitchStopGap = 0.1f;       // a gap this small ends the search, mm
    bool forceFitLastPrick = true;       // the last hole of an auto-pitch route goes on its end
    TAlphaColor holeColor = 0xFFFFFFFFu; // rings and presses (the painter's hole colour)
    TAlphaColor routeHoleColor = 0xFFFFFFFFu; // routes (line palette entry 36)

    // The persisted options: search parameters, forced fit, and the pitch mode
    // the tool starts in (fixed when FIsFixedPitchDefault).
    void applyOptions(const TPM_Options& o);
};

// A user-visible outcome by translation key, with its English text.
struct TStitchMessage {
    QString key;
    QString english;
    bool isEmpty() const { return key.isEmpty(); }
    QString text(const TTranslateFn& tr) const { return translatedText(tr, key, english); }
};

// What one click or placement did.
struct TStitchOutcome {
    int holesMade = 0;            // holes added to the document (one undo step when > 0)
    int positions = 0;            // positions the final walk visited
    float pitch = 0.0f;           // the pitch used (routes: the best estimate)
    bool pitchIsEstimate = false; // fixed-pitch route: the pitch that would have fitted
    bool isRing = false;
    bool isRoute = false;
    // Why nothing was placed (an impossible request), or what went wrong in
    // a search; empty when all went well.
    TStitchMessage message;
};

// "# of Pricked Holes:" with the count, and "Auto pitch: " (or "Estimated best
// pitch: ") with the pitch in the current length unit, each followed by two
// blanks, as the tool's result labels show them. Empty when nothing was pricked.
QString stitchCountLabel(const TStitchOutcome& o, const TTranslateFn& tr);
QString stitchPitchLabel(const TStitchOutcome& o, const TTranslateFn& tr,
                         const TLengthFormatSettings& fmt);

// --- Helpers shared with the box-stitch helper and the generators ---------------

// A pitch the walks accept: finite and at least kSmallestPitch.
bool isPitchUsable(float p);

// Lines, Bezier curves and arcs: the shapes with two end points that chain
// into loops and routes.
bool hasEndPoints(const TPM_Path& s);

// The flattened segment of the shapes nearest to p: one whose bounding box
// holds p (within 0.005 mm, the rounding of the document) and that p does not
// lie beyond (rounded to 0.01 mm), with the smallest sum of distances from p
// to its ends. shape is null when there is none; tangent is its unit
// direction.
struct TNearestSegment {
    const TPM_Path* shape = nullptr;
    TPointF tangent;
};
TNearestSegment nearestSegment(const std::vector<const TPM_Path*>& shapes, TPointF p);

// The first stitching hole on the layer whose centre is nearer than r to p.
const TPM_Path* holeNear(const TShapeList& doc, int layer, TPointF p, float r);

// The closed loop a line, Bezier curve or arc belongs to: every joint (ends
// within 0.1 mm) must join exactly two lines, curves or arcs. Empty for open
// chains, branches and other shape types. The shape itself comes first.
std::vector<TPM_Path*> findClosedLoop(const TShapeList& doc, TPM_Path* shape);

// --- Holes on selected outlines -------------------------------------------------

// The selection's outlines: selected shapes other than dots and holes, one
// shape per mandala set.
std::vector<TPM_Path*> selectedOutlines(const TShapeList& doc);
// The holes on visible layers that lie on the outlines: on a line's, curve's
// or arc's end point (same point to 0.01 mm), or within 0.1 mm of a segment of
// an outline and not beyond its ends. Each outline's FTemp_HasStichingHole
// is cleared first and then set on the outline each hole lies nearest to.
std::vector<TPM_Path*> holesOnPaths(const TShapeList& doc, const std::vector<TPM_Path*>& outlines);
// "# of selected holes:" with the count and two blanks.
QString selectedHolesLabel(int count, const TTranslateFn& tr);
// "Number of stitching holes: " with the count, the message the count shows.
QString numOfStitchingHolesText(int count, const TTranslateFn& tr);

// --- A stitch in progress -------------------------------------------------------

// The iron chosen for stitching and where it sits: what the clicks of the
// stitching tool read and advance.
struct TStitchState {
    TPrickingIronPtr iron; // the iron chosen in the irons tree
    int blades = 1;        // and its blade count

    int FStitchingCount = 0;                   // clicks of the current stitch; 0 = none in progress
    TPointF FStitchRealOrigin;                 // the first click
    TPointF FStitchRealLastPos;                // the last hole placed: where the iron sits
    TPointF FStitchNextPos;                    // one pitch beyond the last press
    TPointF FStitchLastDirection;              // direction of the last press
    int FNextHoleCnt = 0;                      // positions a press spans beyond its reference
    std::vector<TPointF> FStitchIntersections; // candidate points of the next press
    int FLastStitch = -1;                      // id of the hole new holes are chained to; -1: none
};

// Recomputes FNextHoleCnt and the candidate points around the last hole:
// where a circle of one pitch about it meets the visible outlines.
void updateStitchCandidates(const TShapeList& doc, TStitchState& state,
                            const TStitchSettings& settings);

// --- Plans ----------------------------------------------------------------------

// A hole to make: where, and how it is turned.
struct TPlannedHole {
    TPointF centre;
    float rotation = 0.0f;
};

// The holes one placement makes, in thread order, left out where an existing
// hole of the layer (or an earlier hole of the plan) lies within half a pitch.
struct THolePlan {
    std::vector<TPlannedHole> holes;
    TAlphaColor colour = 0;
    // A new hole is chained to the one before it when nearer than 1.8 times this.
    float chainPitch = 0.0f;
    // The last hole is chained back to the first (a ring).
    bool closesRing = false;
    // What to report; holesMade is left to whoever makes the holes.
    TStitchOutcome outcome;
};

// The ring around the closed loop of shape (an ellipse is a loop of its
// own), pitch per settings, on the layer's holes. No holes and no isRing for
// open chains, branches and other shape types; a message without holes when
// there is no iron, the pitch is unusable or the walk never closes.
THolePlan planRing(const TShapeList& doc, int layer, TPM_Path* shape, const TPrickingIronPtr& iron,
                   const TStitchSettings& settings);

// One press of the iron from the last hole toward target.
struct TPressPlan {
    THolePlan plan;
    bool pressed = false; // false: refused (plan.outcome says why)
    TPointF nextPos;      // FStitchNextPos after the press
    TPointF direction;    // FStitchLastDirection after the press
};
TPressPlan planPress(const TShapeList& doc, int layer, const TStitchState& state,
                     const TStitchSettings& settings, TPointF target, bool shift);

// The route along the outlines from the stitch's origin to goal, with the
// pitch searched per settings.
struct TRoutePlan {
    THolePlan plan;
    bool endsStitch = false; // a route was found: the stitch ends with it
};
TRoutePlan planRoute(const TShapeList& doc, const TIntersections& ix, int layer,
                     const TStitchState& state, const TStitchSettings& settings, TPointF goal);

// The point is a vertex of the route network reachable from the stitch's
// origin (a click there pricks the route).
bool isRouteVertex(const TShapeList& doc, const TIntersections& ix, TPointF origin, TPointF p);

// --- Previews -------------------------------------------------------------------

// What the canvas draws while the tool waits for the next press.
struct TStitchPreview {
    std::vector<std::unique_ptr<TPM_Path>> holes; // the holes of the next press
    bool showReach = false;
    TPointF reachCentre;   // the last hole placed
    float reachRadius = 0; // how far the next press reaches
};

// The next press when the cursor is at hovered, and its reach.
TStitchPreview previewPress(const TStitchState& state, const TStitchSettings& settings,
                            TPointF hovered, bool shift);
// The stretches of the route from the origin to hovered when that point is a
// vertex of the route network (empty otherwise), for drawing.
std::vector<std::unique_ptr<TPM_Path>> routePreview(const TShapeList& doc, const TIntersections& ix,
                                                    const TStitchState& state, TPointF hovered);
