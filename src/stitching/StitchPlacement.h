#pragma once

// Placing stitching holes the way a leatherworker walks a pricking iron along
// a seam: single presses of the iron, whole closed outlines (rings) and routes
// along the outlines between two points, with a fixed pitch, an automatically
// adjusted pitch or a set number of holes.
//
// Neighbouring holes are one pitch apart in a straight line (a chord), never
// along the curve: the next position is always where a circle of one pitch
// around the current position meets the outline, as the next prong of a real
// iron lands. Millimetres and degrees; y points down.
//
// Every placement is one edit of the document session (one undo step), and
// the new holes are chained into the thread order (FPrevStitchID /
// FNextStitchID) for the stitching simulator.

#include "base/Colors.h"
#include "base/Points.h"
#include "stitching/PrickingIronCatalogue.h"

#include <QString>
#include <memory>
#include <vector>

class TDocumentSession;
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
// A route walk gives up beyond this length walked.
inline constexpr float kRouteWalkLimit = 5000.0f;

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

// Unit vector from -> to and the hole rotation that goes with it (the blade
// across the stitch line): atan2 of the direction minus 90 degrees; a
// vertical direction gives (0, 1) and 0 degrees downward (also for no
// direction at all), (0, -1) and 180 degrees upward.
struct TStitchDirection {
    TPointF vector;
    float rotation = 0.0f;
};
TStitchDirection stitchDirection(TPointF from, TPointF to);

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
// Deletes the holes on the selected outlines in one edit (one undo step when
// any went); returns how many.
int deleteHolesOnSelectedPaths(TDocumentSession& session);

// --- The stitching tool ---------------------------------------------------------

// What the canvas draws while the tool waits for the next press.
struct TStitchPreview {
    std::vector<std::unique_ptr<TPM_Path>> holes; // the holes of the next press
    bool showReach = false;
    TPointF reachCentre;   // the last hole placed
    float reachRadius = 0; // how far the next press reaches
};

// The stitching tool's state and actions. The canvas converts mouse events to
// millimetres (snapped as usual) and hit-tests the shapes; everything else
// happens here. The session is not owned and must outlive the tool.
class TStitchingTool {
public:
    explicit TStitchingTool(TDocumentSession& session);
    ~TStitchingTool();
    TStitchingTool(const TStitchingTool&) = delete;
    TStitchingTool& operator=(const TStitchingTool&) = delete;

    TStitchSettings settings;

    // --- state (reset when the tool is chosen)
    int FStitchingCount = 0;                   // clicks of the current stitch; 0 = none in progress
    TPointF FStitchRealOrigin;                 // the first click
    TPointF FStitchRealLastPos;                // the last hole placed: where the iron sits
    TPointF FStitchNextPos;                    // one pitch beyond the last press
    TPointF FStitchLastDirection;              // direction of the last press
    int FNextHoleCnt = 0;                      // positions a press spans beyond its reference
    std::vector<TPointF> FStitchIntersections; // candidate points of the next press

    // The iron chosen in the irons tree, and its blade count.
    const TPrickingIronPtr& selectedIron() const { return m_iron; }
    int selectedNumOfBlades() const { return m_blades; }
    // Chooses the iron: the base pitch becomes its pitch and the candidates
    // are recomputed.
    void chooseIron(const TPrickingIronPtr& iron, int blades);
    // "Reduce 1 Blade" changed.
    void setReduceOneBlade(bool on);

    // The tool was chosen: no stitch in progress, no candidates.
    void activate();
    // Escape: the stitch in progress ends; holes already placed stay.
    void escape();

    // A left click at p (mm, already snapped). shapesUnderCursor are the shapes
    // the canvas's hit test finds there. shift: Shift was held (a press then
    // skips its first blade).
    //  - no stitch in progress and no shape end or intersection at p: a click
    //    on exactly one shape pricks its closed loop as a ring;
    //  - otherwise the first click starts a stitch, a click on a candidate
    //    point presses the iron toward it, and a click on a vertex of the
    //    route network pricks the whole route from the first click.
    TStitchOutcome click(TPointF p, const std::vector<TPM_Path*>& shapesUnderCursor, bool shift);

    // Recomputes FNextHoleCnt and the candidate points around the last hole.
    void updateStitchCandidates();

    // The actions a click leads to, also usable directly.
    // The ring around the closed loop of shape, pitch per settings.
    TStitchOutcome prickRing(TPM_Path* shape);
    // One press of the iron from the last hole toward target.
    TStitchOutcome pressIron(TPointF target, bool shift);
    // The route along the outlines from the stitch's origin to goal, which
    // ends the stitch.
    TStitchOutcome prickRoute(TPointF goal);

    // What to draw while hovering at p: the next press and its reach.
    TStitchPreview previewPress(TPointF hovered, bool shift) const;
    // The stretches of the route from the origin to hovered when that point
    // is a vertex of the route network (empty otherwise), for drawing.
    std::vector<std::unique_ptr<TPM_Path>> routePreview(TPointF hovered) const;

    // The hole new holes are chained to (FLastStitch); -1 for none.
    int lastStitchId() const { return m_lastStitchId; }

private:
    struct TPlacement;
    TDocumentSession& m_session; // not owned
    TPrickingIronPtr m_iron;
    int m_blades = 1;
    int m_lastStitchId = -1;
    bool m_lastShift = false;
};

// Pricks one outline of the session's document as the stitching tool does: a
// ring when the shape closes a loop, otherwise the route from its start to
// its end. The base pitch is the iron's pitch, as choosing the iron sets it;
// the other settings are taken as given.
TStitchOutcome stitchOutline(TDocumentSession& session, TPM_Path* shape,
                             const TPrickingIronPtr& iron, int blades,
                             const TStitchSettings& settings);
