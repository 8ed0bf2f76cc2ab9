#pragma once

// The box joint generator: a rectangular box of six flat boards joined by box
// (finger) joints, for laser cutting, laid out as a net (a cross with the top
// beside the right panel). It gives three outlines: the cut lines, the score
// lines and the engrave lines. Millimetres, y down.
//
// Panels are numbered 1 bottom, 2 right, 3 front, 4 back, 5 left, 6 top. The
// bottom and the top carry pins on all four sides; the walls carry pins into
// the front and back walls and slots for the bottom and the top. The laser's
// kerf k is compensated per side: every edge lies k outside its nominal line,
// pins are 2k wider and slots 2k narrower than the pin width.
//
// Unequal boards: a joint's pins and slots are centred on the same point of
// the box, the middle of the inside between the two boards the joint runs
// between. For the bottom and top joints along the width that is the middle
// between the left and right boards, so the front and back walls place their
// slots there rather than in their own middle (the two agree when the left
// and right boards are equally thick). For the sliding lid the left board
// governs: the lid's tongue starts T5 - g from the lid's left edge and the
// back wall's groove starts T5 - g - 0.1 from the back wall's left edge.

#include "base/PathData.h"
#include "generators/GeneratorValues.h"
#include "model/LineStyle.h"

#include <array>
#include <optional>
#include <vector>

enum class TBoxLid { None, Lid, Sliding };

struct TBoxJointParams {
    float width = 45.0f;  // outer size W
    float height = 50.0f; // outer size H
    float depth = 60.0f;  // outer size D
    float pinWidth = 5.0f;
    float pinOverhang = 0.0f;  // extra length of every pin beyond the mating board
    float bottomOffset = 0.0f; // raised floor: height of the bottom above the walls' edge
    // Board thickness T1 ... T6: bottom, right, front, back, left, top.
    std::array<float, 6> thickness{3.0f, 3.0f, 3.0f, 3.0f, 3.0f, 3.0f};
    float kerf = 0.0f;     // laser kerf loss, per side
    bool closedBox = true; // else an open top box, with or without a lid
    TBoxLid lid = TBoxLid::None;
    float grooveOffset = 2.0f; // sliding lid: groove distance from the top edge
    float grooveDepth = 1.4f;  // sliding lid: groove depth g
    // The thickness of panel 1 ... 6.
    float T(int panel) const { return thickness[size_t(panel - 1)]; }
};

namespace boxjoint {
extern const TGeneratorNumber kWidth;
extern const TGeneratorNumber kHeight;
extern const TGeneratorNumber kDepth;
extern const TGeneratorNumber kPinWidth;
extern const TGeneratorNumber kPinOverhang;
extern const TGeneratorNumber kBottomOffset;
// Thickness of panel 1 ... 6.
const TGeneratorNumber& thickness(int panel);
extern const TGeneratorNumber kKerf;
extern const TGeneratorNumber kGrooveOffset;
extern const TGeneratorNumber kGrooveDepth;
// Every length box of the dialog, in the dialog's order.
const std::vector<const TGeneratorNumber*>& numbers();
float& field(TBoxJointParams& p, const TGeneratorNumber& n);

// Gap between the panels of the net, before the pin overhang is added.
constexpr float kPanelGap = 5.0f;
// The palette entries of the cut, score and engrave lines.
constexpr int kCutPallet = 1;
constexpr int kScorePallet = 2;
constexpr int kEngravePallet = 3;
} // namespace boxjoint

// Pins of an inner edge length L with pin width w: trunc((L - w) / 2w), at
// least 1.
int boxPinCount(float L, float w);

// One joint edge as it was drawn (for the preview's labels and for checks).
struct TBoxJointEdge {
    enum Kind { Plain, Pins, Slots, Holes };
    int number = 0; // 1 ... 24 in drawing order
    int panel = 0;  // the panel it belongs to
    int mate = 0;   // the panel it joins
    Kind kind = Plain;
    TPointF start; // nominal start, in the net's coordinates
    TPointF d;     // direction along the edge
    TPointF u;     // normal: outward for pins, into the panel for slots
    float length = 0.0f;
    float depth = 0.0f; // pin length (with overhang) or slot depth
    float drop = 0.0f;  // the edge's far end lowered by this much
    float floor = 0.0f; // raised floor: holes this far in from the edge
    // Middle of each pin or slot, measured along d from start.
    std::vector<float> centres;
};

struct TBoxJointPattern {
    TPathData cut;     // CutPath
    TPathData score;   // ScorePath
    TPathData engrave; // EngravePath
    float innerWidth = 0.0f, innerHeight = 0.0f, innerDepth = 0.0f;
    int NW = 0, ND = 0, NH = 0;
    // Panel 1 ... 6 present (the top only for a closed box).
    std::array<bool, 6> panelUse{};
    // Each panel's rectangle in the net (index panel - 1); the top's is the
    // lid's place for an open box.
    std::array<TRectF, 6> panelRect{};
    std::vector<TBoxJointEdge> edges;
    // The top panel's place shows a top, a lid or a sliding lid.
    bool showsTop = false;
};

// Values the box ranges allow but no box can have: boards that leave no
// room inside, a pin wider than an inner edge, a kerf that closes the slots,
// a raised floor above the top, a sliding lid that lowers the front into its
// joint or a groove through a wall.
std::optional<TGeneratorProblem> checkBoxJoint(const TBoxJointParams& p);

// The three outlines of the net (the values must pass checkBoxJoint).
TBoxJointPattern buildBoxJoint(const TBoxJointParams& p);

// The pattern as shapes placed with its net's origin at `at`: the cut
// outline in the cut style, then score and engrave, each separated into
// lines as "Separate a template into shapes" does. Ids come from idCounter
// (one for each template object as it is made, then one per line).
std::vector<TPM_PathPtr> makeBoxJointShapes(const TBoxJointPattern& pattern, TPointF at,
                                            const std::array<TLineStyle, 3>& styles,
                                            int& idCounter);
