#pragma once

// The tools of the left tool bar: which exist, their hot keys, captions and
// top tabs, which are built in this version, and the values of the top tab
// bar that the geometric tools read (lengths in millimetres, angles in
// degrees).

#include <QChar>
#include <QString>
#include <optional>
#include <vector>

enum class TToolKind : int {
    Select,
    Dot,
    Line,
    Bezier,
    Ellipse,
    Arc,
    Rect,
    Text,
    Stitch,
    Beveling,
    Offset,
    CenterLine,
    DistMarking,
    Trimming,
    Dimension,
    Mandala,
    Tracing,
    LeatherSimulator,
};

struct TToolInfo {
    TToolKind kind;
    const char* buttonName;  // the tool button; also the translation key of its caption
    char16_t hotKey;         // upper-case letter, '!' or '#'
    const char* captionText; // English caption
    const char* topTab;      // tab of the top bar shown when the tool is chosen
    bool clearsSelection;    // choosing the tool clears the selection
    bool drawsShapes;        // a drawing tool: its clicks make shapes and never select
    // Built in this version (a tool class is registered in
    // canvas/tools/ToolRegistry.cpp); the others are shown disabled.
    bool available = false;
};

// Every tool of the tool group, in tool-bar order.
const std::vector<TToolInfo>& toolTable();
const TToolInfo& toolInfo(TToolKind kind);
// The tool a typed character chooses (letters in either case, "!" and "#").
std::optional<TToolKind> toolForKey(QChar ch);
// Intersection markers are shown while this tool is active.
bool toolShowsIntersections(TToolKind kind);

enum class TLineAngleMode {
    None,                 // rbLineAngleNone
    Relative,             // rbLineRelativeAngle
    HorizontalOrVertical, // rbLineHorizontal
};

enum class TArcMode {
    Radius,      // rbArc_R
    Semicircle,  // rbArc_HalfMoonRatio
    ThreePoints, // rbArc_3_points
};

// The values of the top tab bar's boxes, as the window has converted them
// (lengths in millimetres whatever the unit shown).
struct TToolSettings {
    // tabTop_Line
    bool lineLengthChecked = false; // chkLineLength
    float lineLength = 10.0f;       // nbLineLength1
    TLineAngleMode lineAngleMode = TLineAngleMode::None;
    float lineAngle = 45.0f; // nbLineAngle, -360 .. 360
    // tabTop_Rect
    bool rectWidthChecked = false; // chkRectWidth
    float rectWidth = 30.0f;       // nbRectWidth1
    bool rectHeightChecked = false;
    float rectHeight = 30.0f;
    // tabTop_Ellipse
    bool ellipseDiameterChecked = false; // chkEllipseXlen
    float ellipseDiameter = 10.0f;       // nbEllipseXlen1
    bool ellipseHeightChecked = false;   // chkEllipseYlen (only while the diameter is checked)
    float ellipseHeight = 10.0f;         // nbEllipseYlen1
    // tabTop_Arc
    TArcMode arcMode = TArcMode::ThreePoints;
    float arcRadius = 20.0f;         // nbRforArc1
    float arcHalfMoonRatio = 100.0f; // nbArc_HalfMoonRatio, percent
    float arcRadiusStep = 0.5f;      // the boxes' own increments (Alt + wheel)
    float arcHalfMoonStep = 0.5f;

    // Usable values: a length box that holds no positive finite number (a
    // wrong value typed into it) is taken as unchecked, and an angle outside
    // -360..360 as no angle, so a bad box never yields a broken shape.
    bool lineLengthActive() const;
    bool lineAngleActive() const;
};

// The largest value the length boxes accept.
constexpr float kMaxToolLength = 100000.0f;
// A length a box may hold: positive, finite and at most kMaxToolLength.
bool validToolLength(float v);
// Radius of a dot made by the dot tool (millimetres).
constexpr float kDotRadius = 0.45f;
