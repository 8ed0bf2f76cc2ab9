#pragma once

// The walks of a pricking iron along the outlines: round a closed loop and
// along a route from one point to another. Neighbouring positions are one
// pitch apart in a straight line (a chord), never along the curve: the next
// position is where a circle of one pitch around the current one meets the
// outline, as the next prong of a real iron lands. Millimetres and degrees;
// y points down. The walks only compute positions; placing holes is left to
// their callers.

#include "base/Points.h"
#include "geometry/RouteNetwork.h"

#include <functional>
#include <utility>
#include <vector>

class TIntersections;
class THoleIndex;
class TOutlineSet;
class TPM_Path;

// A route walk gives up beyond this length walked.
inline constexpr float kRouteWalkLimit = 5000.0f;

// Unit vector from -> to and the hole rotation that goes with it (the blade
// across the stitch line): atan2 of the direction minus 90 degrees; a
// vertical direction gives (0, 1) and 0 degrees downward (also for no
// direction at all), (0, -1) and 180 degrees upward.
struct TStitchDirection {
    TPointF vector;
    float rotation = 0.0f;
};
TStitchDirection stitchDirection(TPointF from, TPointF to);

// The rotation of a hole at p: across the outline segment nearest to it.
float holeRotationAt(const TOutlineSet& set, TPointF p);

// --- Round a closed loop

struct TRingWalk {
    int count = 0;     // positions visited
    float gap = 0.0f;  // from the last position back to the start
    bool ended = true; // false: gave up after the step limit
};

// Walks the loop from start in steps of one pitch (chords) until it comes
// round between two earlier positions. place, when given, is called with
// each position and the hole rotation there.
TRingWalk walkWithCompass(const TOutlineSet& loop, TPointF start, float pitch,
                          const std::function<void(TPointF, float)>& place = {});

// --- Along a route

struct TRouteWalk {
    std::vector<TPointF> positions;
    std::vector<TPointF> tangents; // the outline's direction at each position
    float gap = 0.0f;              // what is left to the goal
    int count = 0;
    float estimate = 0.0f; // the pitch that would close the gap; 0: not usable
    float pitch = 0.0f;
    bool hadSecondCandidate = false; // the first step could go two ways
    bool endless = false;            // gave up beyond kRouteWalkLimit
};

// Walks the route's outlines from origin towards goal with pitch p, never
// within p / 2 of a position already taken or of an existing hole, and never
// back onto a shape met before the latest one. pass 1 takes the other way at
// the first step when there are two.
TRouteWalk walkRoute(const TOutlineSet& route, TPointF origin, TPointF goal, float p, int pass,
                     const THoleIndex& holes);

// --- Presses of the iron

// The positions R + i pitch (i = 0 .. FNextHoleCnt) of a press that get a
// hole: [first, last]. The first press (the second click; while previewing,
// before it) starts on the first click, later ones one pitch beyond the last
// hole; a one-blade iron's first press also marks the first click. Shift
// leaves out the first blade.
std::pair<int, int> pressBladeRange(int stitchingCount, int blades, bool previewing, bool shift);

// --- The route network over the document

// The document's intersections as the route network takes them.
std::vector<TRouteIntersection> routeIntersectionsOf(const TIntersections& ix);
// The route network's on-path test.
bool onPathTest(const TPM_Path& shape, TPointF p, float threshold);
