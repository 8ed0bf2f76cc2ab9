// The content of a shape (TPM_PathFields) is one list for copying, undo's
// sharing test and drag restore. This table changes each field in turn and
// checks that undo sees the change and that the project file's writer and
// reader keep it; the table must name every field exactly once.

#include "base/JsonWriter.h"
#include "model/JsonRead.h"
#include "model/ShapeRecord.h"
#include "session/DocumentSession.h"

#include <gtest/gtest.h>
#include <simdjson.h>

#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <utility>

namespace {

// The number of members of an aggregate: the most initialisers its braces take.
struct AnyMember {
    template <class T> operator T() const; // never called: unevaluated use only
};
template <class T, class... A> constexpr std::size_t memberCount() {
    if constexpr (requires { T{A{}..., AnyMember{}}; })
        return memberCount<T, A..., AnyMember>();
    else
        return sizeof...(A);
}

enum class Kept {
    FileAndUndo, // written to the project file and compared by undo
    UndoOnly,    // editing state: undo keeps it, files do not
};
enum class Base { Line, Hole };

struct FieldCase {
    std::string name;
    std::ptrdiff_t offset; // of the member in TPM_PathFields
    std::function<void(TPM_Path&)> change;
    Kept kept;
    Base base;
};

template <class T> std::ptrdiff_t offsetOfMember(T TPM_PathFields::*m) {
    static const TPM_PathFields probe{};
    return reinterpret_cast<const char*>(&(probe.*m)) - reinterpret_cast<const char*>(&probe);
}

// A case that sets the member to value (which differs from the base shape's).
template <class T>
FieldCase field(const char* name, T TPM_PathFields::*m, T value, Kept kept = Kept::FileAndUndo,
                Base base = Base::Line) {
    return {name, offsetOfMember(m), [m, value](TPM_Path& p) { p.*m = value; }, kept, base};
}

TPathData pathOf(const char* text) {
    TPathData d;
    EXPECT_TRUE(d.parse(std::string_view(text)));
    return d;
}

TPrickingIronPtr iron(const char* bladeType, float pitch) {
    auto i = std::make_shared<TPrickingIron>();
    i->FBladeType = QString::fromLatin1(bladeType);
    i->FPitch = pitch;
    return i;
}

std::vector<FieldCase> fieldCases() {
    const Kept undoOnly = Kept::UndoOnly;
    const Kept file = Kept::FileAndUndo;
    return {
        field("FColor", &TPM_PathFields::FColor, TAlphaColor(0xFF445566u)),
        field("FSelected", &TPM_PathFields::FSelected, true, undoOnly),
        field("FDash", &TPM_PathFields::FDash, TStrokeDash::DashDotDot),
        field("FShapeType", &TPM_PathFields::FShapeType, ShapeType::Arc),
        field("FCenter", &TPM_PathFields::FCenter, TPointF{9, 9}),
        field("FData", &TPM_PathFields::FData, pathOf("M1,2 L3,4 L7,7 ")),
        field("FRotation", &TPM_PathFields::FRotation, 3.0f),
        field("FWidth", &TPM_PathFields::FWidth, 3.0f),
        field("FHeight", &TPM_PathFields::FHeight, 3.0f),
        field("FStitchType", &TPM_PathFields::FStitchType, QStringLiteral("D")),
        field("FStitchInversed", &TPM_PathFields::FStitchInversed, true),
        field("FStartPt", &TPM_PathFields::FStartPt, TPointF{0, 0}),
        field("FEndPt", &TPM_PathFields::FEndPt, TPointF{0, 0}),
        field("FBezierCp2", &TPM_PathFields::FBezierCp2, TPointF{1, 1}),
        field("FBezierCp1", &TPM_PathFields::FBezierCp1, TPointF{1, 1}),
        field("FThickness", &TPM_PathFields::FThickness, 9.0f),
        field("FPrickingIron", &TPM_PathFields::FPrickingIron, iron("R", 3.38f)),
        field("FID", &TPM_PathFields::FID, 77),
        field("FLine_param_a", &TPM_PathFields::FLine_param_a, 5.0f),
        field("FLine_param_b", &TPM_PathFields::FLine_param_b, 5.0f),
        field("FIsVerticalLine", &TPM_PathFields::FIsVerticalLine, true),
        field("FIsHorizontalLine", &TPM_PathFields::FIsHorizontalLine, true),
        field("FClickedPoint", &TPM_PathFields::FClickedPoint, TPointF{5, 5}, undoOnly),
        field("FSweepAngle", &TPM_PathFields::FSweepAngle, 5.0f),
        field("FStartAngle", &TPM_PathFields::FStartAngle, 5.0f),
        field("FText", &TPM_PathFields::FText, QStringLiteral("t")),
        field("FFontSize", &TPM_PathFields::FFontSize, 5.0f),
        field("FFontFamily", &TPM_PathFields::FFontFamily, QStringLiteral("x")),
        field("FName", &TPM_PathFields::FName, QStringLiteral("n")),
        field("FGUID", &TPM_PathFields::FGUID,
              QUuid::fromString(QStringLiteral("{084540F9-99A5-440F-9553-56AC2390CBA8}"))),
        field("FGroupID", &TPM_PathFields::FGroupID, 4),
        field("FIsSymmetryTarget", &TPM_PathFields::FIsSymmetryTarget, true, undoOnly),
        field("FIsDimensionLine", &TPM_PathFields::FIsDimensionLine, true),
        field("FShowArrowSt", &TPM_PathFields::FShowArrowSt, true),
        field("FShowArrowEd", &TPM_PathFields::FShowArrowEd, true),
        // Stitch points and links are written for holes only.
        field("FStitchIn", &TPM_PathFields::FStitchIn, TPointF{1, 1}, file, Base::Hole),
        field("FStitchOut", &TPM_PathFields::FStitchOut, TPointF{1, 1}, file, Base::Hole),
        field("FPrevStitchID", &TPM_PathFields::FPrevStitchID, 3, file, Base::Hole),
        field("FNextStitchID", &TPM_PathFields::FNextStitchID, 3, file, Base::Hole),
        field("FMandalaID", &TPM_PathFields::FMandalaID, 3),
        field("FMandalaSectionID", &TPM_PathFields::FMandalaSectionID, 3),
        field("FMandalaCenter", &TPM_PathFields::FMandalaCenter, TPointF{1, 1}),
        field("FNumMandalaSections", &TPM_PathFields::FNumMandalaSections, 3),
        field("FMandalaRotation", &TPM_PathFields::FMandalaRotation, 3.0f),
        field("FLayerID", &TPM_PathFields::FLayerID, 3),
        field("FShowBezierOffsetSupport", &TPM_PathFields::FShowBezierOffsetSupport, true),
        field("FPalletIndex", &TPM_PathFields::FPalletIndex, 3),
        field("FOpacity", &TPM_PathFields::FOpacity, 0.9f),
        field("FTextStretch", &TPM_PathFields::FTextStretch, 2.0f),
        field("FTextRadius", &TPM_PathFields::FTextRadius, 2.0f),
        field("FCatalogGUID", &TPM_PathFields::FCatalogGUID,
              QUuid::fromString(QStringLiteral("{11111111-2222-3333-4444-555555555555}"))),
        // Thread colour and the simulator flag are written for other shapes than holes.
        field("FThreadColor", &TPM_PathFields::FThreadColor, TAlphaColor(0xFF010203u)),
        field("FCatalogRotation", &TPM_PathFields::FCatalogRotation, 2.0f),
        field("FAlwaysShowStitchSimulator", &TPM_PathFields::FAlwaysShowStitchSimulator, true),
    };
}

// A shape on which every member the writer leaves out under a condition is
// written: it has an iron, a mandala set and a catalogue entry.
TPM_PathPtr baseShape(Base base) {
    auto p = std::make_unique<TPM_Path>(2, 0xFF112233u, 1.5f, TStrokeDash::Dash, 41);
    p->drawLinePath({1, 2}, {3, 4});
    p->FPrickingIron = iron("D", 4.0f);
    p->FMandalaID = 2;
    p->FCatalogGUID = QUuid::fromString(QStringLiteral("{0A0B0C0D-0000-4000-8000-000000000001}"));
    if (base == Base::Hole)
        p->FShapeType = ShapeType::Hole;
    return p;
}

// Writes the shape object and reads it into a new shape, the iron resolved
// from its blade type and pitch as a catalogue would.
TPM_PathPtr throughFile(const TPM_Path& s) {
    TJsonWriter w;
    s.toJson(w);
    simdjson::dom::parser parser;
    simdjson::dom::element e;
    simdjson::dom::object o;
    EXPECT_FALSE(parser.parse(w.text()).get(e));
    EXPECT_FALSE(e.get_object().get(o));
    TPrickingIronPtr pr;
    simdjson::dom::object po;
    if (!o["pr"].get_object().get(po)) {
        const TJsonElement bt = po["bt"].value_unsafe();
        const TJsonElement pitch = po["p"].value_unsafe();
        pr = iron(jsonToString(bt).value_or(QString()).toLatin1().constData(),
                  float(jsonToFloat(pitch).value_or(0.0)));
    }
    auto back = std::make_unique<TPM_Path>();
    back->loadJson(o, pr);
    return back;
}

// What the file gives back of a shape, in the terms it is written in: the
// iron by its blade type and pitch, the editing state left at the original's.
void expectSameThroughFile(const TPM_Path& original, const TPM_Path& loaded,
                           const std::string& name) {
    TPM_PathFields got = loaded.fields();
    const TPM_PathFields& want = original.fields();
    ASSERT_EQ(bool(got.FPrickingIron), bool(want.FPrickingIron)) << name;
    if (want.FPrickingIron) {
        EXPECT_EQ(got.FPrickingIron->FBladeType, want.FPrickingIron->FBladeType) << name;
        EXPECT_EQ(got.FPrickingIron->FPitch, want.FPrickingIron->FPitch) << name;
    }
    got.FPrickingIron = want.FPrickingIron;
    got.FSelected = want.FSelected;
    got.FClickedPoint = want.FClickedPoint;
    got.FIsSymmetryTarget = want.FIsSymmetryTarget;
    EXPECT_TRUE(got == want) << name;
}

} // namespace

TEST(Session, UndoContentCoversEveryCopiedField) {
    const std::vector<FieldCase> cases = fieldCases();
    // Every member of the content, each named once.
    EXPECT_EQ(cases.size(), memberCount<TPM_PathFields>());
    std::set<std::ptrdiff_t> offsets;
    for (const FieldCase& c : cases)
        EXPECT_TRUE(offsets.insert(c.offset).second) << c.name << " is in the table twice";

    for (const FieldCase& c : cases) {
        const TPM_PathPtr base = baseShape(c.base);
        auto copy = base->createCopy();
        EXPECT_TRUE(sameUndoContent(*base, *copy)) << c.name;
        c.change(*copy);
        EXPECT_FALSE(sameUndoContent(*base, *copy)) << c.name;
        // A clone carries the change on.
        EXPECT_TRUE(sameUndoContent(*copy, *copy->createCopy())) << c.name;

        const TPM_PathPtr loaded = throughFile(*copy);
        if (c.kept == Kept::FileAndUndo) {
            expectSameThroughFile(*copy, *loaded, c.name);
        } else {
            // Not written: the file gives back the unchanged shape.
            expectSameThroughFile(*base, *loaded, c.name);
        }
    }
}

TEST(Session, WorkingStateIsNeitherCopiedNorCompared) {
    const TPM_PathPtr base = baseShape(Base::Line);
    auto copy = base->createCopy();
    copy->FTemp_HasStichingHole = true;
    copy->FTemp_vector = {1, 1};
    copy->FTemp_OnPath = base.get();
    copy->FClickedPathIndex = 3;
    copy->FArrowLen = 4;
    copy->FExportStrokeDashToSVG = true;
    copy->FIsManuallyClicked = true;
    copy->getBoundary(false);
    ASSERT_TRUE(copy->FIsBoundaryCalculated);
    EXPECT_TRUE(sameUndoContent(*base, *copy));

    const auto clone = copy->createCopy();
    EXPECT_FALSE(clone->FTemp_HasStichingHole);
    EXPECT_EQ(clone->FTemp_vector, TPointF(0, 0));
    EXPECT_EQ(clone->FTemp_OnPath, nullptr);
    EXPECT_EQ(clone->FClickedPathIndex, 0);
    EXPECT_FLOAT_EQ(clone->FArrowLen, 1.0f);
    EXPECT_FALSE(clone->FExportStrokeDashToSVG);
    EXPECT_FALSE(clone->FIsManuallyClicked);
    EXPECT_FALSE(clone->FIsBoundaryCalculated);
    EXPECT_TRUE(clone->FControlPointsCache.empty());
}

TEST(Session, RestoreFieldsPutsBackTheContentAndDropsTheCaches) {
    const TPM_PathPtr shape = baseShape(Base::Line);
    const TPM_PathFields before = shape->fields();
    const TRectF boxBefore = shape->getBoundary(false);
    shape->drawBezierPath({0, 0}, {10, 20}, {30, 20}, {40, 0});
    shape->FSelected = true;
    shape->getBoundary(false);
    shape->restoreFields(before);
    EXPECT_TRUE(shape->fields() == before);
    EXPECT_FALSE(shape->FIsBoundaryCalculated);
    EXPECT_EQ(shape->getBoundary(false), boxBefore);
}
