#pragma once

// The shape record: one record type for every drawn object, told apart by
// its type word, each carrying its outline as path data.

#include "base/Colors.h"
#include "base/PathData.h"
#include "base/Points.h"
#include "model/PrickingIron.h"

#include <QString>
#include <QUuid>
#include <memory>
#include <vector>

class TJsonWriter;
namespace simdjson::dom {
class object;
}

// The type words of FShapeType.
namespace ShapeType {
inline const QString Line = QStringLiteral("LINE");
inline const QString Bezier = QStringLiteral("BEZIER");
inline const QString Arc = QStringLiteral("ARC");
inline const QString Ellipse = QStringLiteral("ELLIPSE");
inline const QString Dot = QStringLiteral("DOT");
inline const QString Hole = QStringLiteral("S_HOLE");
inline const QString Text = QStringLiteral("TEXT");
inline const QString Other = QStringLiteral("OTHER");
} // namespace ShapeType

// Registry form with braces and upper-case digits: {084540F9-99A5-440F-9553-56AC2390CBA8}.
QString guidToText(const QUuid& g);

// Slope standing for a vertical line.
constexpr float kVerticalSlope = 2147483648.0f;

// The content of a shape: every field a clone copies, undo compares and
// brings back, and a cancelled drag puts back. Adding a field here is all it
// takes for those three; the project file's writer and reader
// (TPM_Path::toJson / loadJson) name each member with its key and are checked
// field by field by the shape-record tests. FSelected, FClickedPoint and
// FIsSymmetryTarget are editing state that undo keeps but files do not.
// Points are millimetres, angles degrees.
struct TPM_PathFields {
    TAlphaColor FColor = 0;
    bool FSelected = false;
    TStrokeDash FDash = TStrokeDash::Solid;
    QString FShapeType = ShapeType::Other;
    TPointF FCenter;
    TPathData FData;
    float FRotation = 0.0f;
    float FWidth = 0.0f;
    float FHeight = 0.0f;
    QString FStitchType;
    bool FStitchInversed = false;
    TPointF FStartPt;
    TPointF FEndPt;
    TPointF FBezierCp2;
    TPointF FBezierCp1;
    float FThickness = 0.0f;
    TPrickingIronPtr FPrickingIron; // shared with every hole punched by the same iron
    int FID = 0;
    float FLine_param_a = 0.0f;
    float FLine_param_b = 0.0f;
    bool FIsVerticalLine = false;
    bool FIsHorizontalLine = false;
    TPointF FClickedPoint;
    float FSweepAngle = 0.0f;
    float FStartAngle = 0.0f;
    QString FText;
    float FFontSize = 10.0f;
    QString FFontFamily = QStringLiteral("Meiryo UI");
    QString FName;
    QUuid FGUID;
    int FGroupID = 0;
    bool FIsSymmetryTarget = false;
    bool FIsDimensionLine = false;
    bool FShowArrowSt = false;
    bool FShowArrowEd = false;
    TPointF FStitchIn;
    TPointF FStitchOut;
    int FPrevStitchID = -1;
    int FNextStitchID = -1;
    int FMandalaID = 0;
    int FMandalaSectionID = 0;
    TPointF FMandalaCenter;
    int FNumMandalaSections = 0;
    float FMandalaRotation = 0.0f;
    int FLayerID = 0;
    bool FShowBezierOffsetSupport = false;
    int FPalletIndex = 0;
    float FOpacity = 0.5f;
    float FTextStretch = 1.0f;
    float FTextRadius = 0.0f;
    QUuid FCatalogGUID;
    TAlphaColor FThreadColor = kColorNotSet;
    float FCatalogRotation = 0.0f;
    bool FAlwaysShowStitchSimulator = false;

    // Same content: the iron is compared by identity, the floats exactly.
    bool operator==(const TPM_PathFields&) const = default;
};

class TPM_Path : public TPM_PathFields {
public:
    // Working state of the editor and caches: never copied, compared or
    // saved; a clone starts with these values.
    bool FTemp_HasStichingHole = false;
    TPointF FTemp_vector;
    TPM_Path* FTemp_OnPath = nullptr; // not owned; valid during one hole placement only
    bool FIsBoundaryCalculated = false;
    TRectF FBoundaryCache;
    std::vector<TPointF> FControlPointsCache;
    int FClickedPathIndex = 0;
    float FArrowLen = 1.0f;
    bool FExportStrokeDashToSVG = false;
    bool FIsManuallyClicked = false;

    // A shape of type "OTHER" with an empty outline, a new random GUID and the
    // given line style and id.
    TPM_Path(int palletIdx, TAlphaColor color, float thickness, TStrokeDash dash, int id);
    // A default-styled shape (palette 0, no colour, thickness 0, solid, id 0).
    TPM_Path() : TPM_Path(0, 0, 0.0f, TStrokeDash::Solid, 0) {}

    // A full clone for undo and the clipboard: same content (id and GUID
    // included, iron shared), working state as a new shape has it.
    std::unique_ptr<TPM_Path> createCopy() const;
    const TPM_PathFields& fields() const { return *this; }
    // Puts back content taken with fields() and drops the caches.
    void restoreFields(const TPM_PathFields& f);
    void copyPalletValuesFrom(const TPM_Path& src);
    void updateId(int newId) { FID = newId; }
    void clearTempParams();
    void resetBoundary();

    bool isType(const QString& t) const { return FShapeType == t; }
    bool isLine() const { return FShapeType == ShapeType::Line; }
    bool isBezier() const { return FShapeType == ShapeType::Bezier; }
    bool isArc() const { return FShapeType == ShapeType::Arc; }
    bool isEllipse() const { return FShapeType == ShapeType::Ellipse; }
    bool isHole() const { return FShapeType == ShapeType::Hole; }
    // An ellipse whose axes agree within 0.001.
    bool isCircle() const;

    // Outline builders; each sets the type word and resets the caches.
    void drawLinePath(TPointF st, TPointF ep);
    void drawBezierPath(TPointF st, TPointF cp1, TPointF cp2, TPointF ep);
    void drawArcPath(TPointF center, TPointF radius, TPointF startPt, TPointF endPt,
                     float sweepAngle);
    void drawEllipsePath(TPointF center, float width, float height);
    void drawDotPath(TPointF center, float radius);

    // Derived geometry.
    void calcLineParam();
    std::vector<TPointF> getControlPoints(bool includeCenterForArc, bool forceEachPathPoints,
                                          bool doBezierQuaters);
    // The Center property: recomputed and stored for LINE, BEZIER and OTHER.
    TPointF GetCenter();
    TRectF getBoundary(bool setStartEndCenter);
    TRectF getMinMaxRect() const;
    void getFirstTwoPoints(TPointF& pt1, TPointF& pt2) const;
    void getLastTwoPoints(TPointF& pt1, TPointF& pt2) const;
    bool fillPath() const { return FData.endsWithClose(); }
    TPointF calcCenter();
    void flattenAndClean(float flatness);
    void cleanPathData() { FData.clean(); }

    // The shape's path data text (absolute M, L, C, Z).
    std::string pathText() const { return FData.toText(); }

    // Project-file shape object.
    void toJson(TJsonWriter& w) const;
    // Fills this newly constructed shape from a shape object; pr is the
    // already resolved iron or none. Throws TPelmoraError when a required
    // member is missing or a value does not convert.
    void loadJson(const simdjson::dom::object& jo, TPrickingIronPtr pr);

private:
    explicit TPM_Path(const TPM_PathFields& f) : TPM_PathFields(f) {}
    TPM_Path(const TPM_Path&) = delete;
    TPM_Path& operator=(const TPM_Path&) = delete;
};

using TPM_PathPtr = std::unique_ptr<TPM_Path>;

// An ellipse or elliptical arc centre + u cos t + v sin t, t from 0 to sweep
// (radians), with u = uEnd - centre and v = vEnd - centre, as Bezier shapes of
// at most 90 degrees each. The shapes carry id 0 and the default line style;
// the caller gives them ids, style and layer. Empty for a zero or non-finite
// sweep and when both u and v are zero.
std::vector<TPM_PathPtr> ellipseToBeziers(TPointF centre, TPointF uEnd, double sweep,
                                          double startAngle, TPointF vEnd);
