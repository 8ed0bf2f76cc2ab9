// The Pricking Iron Toolbox's result applied to the document's holes: one
// undo step, and undo brings back the old outlines together with the iron
// values they were punched with.

#include "SessionFixture.h"
#include "commands/PrickingIronCommands.h"
#include "model/ProjectFile.h"
#include "stitching/HoleShapes.h"
#include "stitching/PrickingIronCatalogue.h"

#include <gtest/gtest.h>

using fixtures::fingerprint;
using fixtures::SessionFixture;

namespace {

// A session and a catalogue of the built-in irons whose holes the tests punch.
struct IronFixture : SessionFixture {
    TPrickingIronCatalogue cat;

    IronFixture() { addBuiltInIrons(cat.FPrickingIronGroups, false, QStringLiteral("en")); }

    TPM_Path* punch(TPointF centre, const TPrickingIronPtr& iron, float rotation = 0) {
        auto h = std::make_unique<TPM_Path>(36, 0xFFFFFFFFu, 1.0f, TStrokeDash::Solid, 0);
        createStichPath(*h, centre, false, 0.0f, rotation, iron);
        return add(std::move(h));
    }
    // What the toolbox does on Apply: the group gets an edited copy of its iron.
    TPrickingIronPtr edit(int group, TIronReplacements& replaced, float width, float pitch) {
        TPrickingIronPtr edited = cat.group(group)->FPrickingIron->Clone();
        edited->FWidth = width;
        edited->FHeight = 3.0f;
        edited->FAngle = 20.0f;
        edited->FPitch = pitch;
        replaced.add(cat.replaceIron(group, edited), edited);
        return edited;
    }
    std::vector<TPathData> outlines() {
        std::vector<TPathData> out;
        for (TPM_Path* h : holes())
            out.push_back(h->FData);
        return out;
    }
};

// The outline the hole's own iron gives at its centre and rotation.
TPathData rebuiltOutline(const TPM_Path& hole) {
    auto copy = hole.createCopy();
    EXPECT_TRUE(rebuildHole(*copy, copy->FPrickingIron, copy->FStitchInversed));
    return copy->FData;
}

bool sameIronValues(const TPrickingIron& a, const TPrickingIron& b) {
    return a.FBladeType == b.FBladeType && a.FPitch == b.FPitch && a.FWidth == b.FWidth &&
           a.FHeight == b.FHeight && a.FAngle == b.FAngle && a.FName == b.FName;
}

} // namespace

TEST(PrickingIronCommands, UndoBringsBackTheOldOutlinesWithTheOldIronValues) {
    IronFixture f;
    const TPrickingIronPtr diamond = f.cat.group(3)->FPrickingIron; // "Diamond 4mm"
    const TPrickingIronPtr other = f.cat.group(1)->FPrickingIron;
    const TPrickingIron diamondBefore = *diamond;
    for (int i = 0; i < 3; ++i)
        f.punch({4.0f * float(i), 0}, diamond, 30);
    f.punch({0, 10}, other);
    const std::vector<TPathData> oldOutlines = f.outlines();
    const std::string before = fingerprint(f.s());
    const int undoBefore = f.s().undoCount();

    TPrickingIronToolboxResult res;
    res.changed = true;
    const TPrickingIronPtr edited = f.edit(3, res.replacedIrons, 1.2f, 5.0f);
    // The edit alone changes nothing in the document.
    EXPECT_EQ(fingerprint(f.s()), before);
    EXPECT_TRUE(sameIronValues(*diamond, diamondBefore));

    const TToolboxHoleUpdate r = applyToolboxResult(f.s(), res);
    EXPECT_EQ(r.allRebuilt, 4);
    EXPECT_EQ(f.s().undoCount(), undoBefore + 1);
    const std::vector<TPM_Path*> holes = f.holes();
    ASSERT_EQ(holes.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(holes[size_t(i)]->FPrickingIron, edited) << i;
        EXPECT_NE(holes[size_t(i)]->FData, oldOutlines[size_t(i)]) << i;
        EXPECT_FLOAT_EQ(holes[size_t(i)]->FWidth, 1.2f) << i;
    }
    EXPECT_EQ(holes[3]->FPrickingIron, other);
    EXPECT_EQ(holes[3]->FData, oldOutlines[3]);
    const std::vector<TPathData> newOutlines = f.outlines();
    const std::string after = fingerprint(f.s());

    f.s().undo();
    EXPECT_EQ(fingerprint(f.s()), before);
    EXPECT_EQ(f.outlines(), oldOutlines);
    for (TPM_Path* h : f.holes()) {
        ASSERT_TRUE(h->FPrickingIron);
        // Outline and iron agree: rebuilding from the iron changes nothing.
        EXPECT_EQ(rebuiltOutline(*h), h->FData);
    }
    for (int i = 0; i < 3; ++i) {
        const TPM_Path& h = *f.holes()[size_t(i)];
        EXPECT_EQ(h.FPrickingIron, diamond) << i;
        EXPECT_TRUE(sameIronValues(*h.FPrickingIron, diamondBefore)) << i;
    }
    // The project file stores the pitch the holes were punched with.
    const QByteArray saved = saveProjectToBytes(f.doc(), {});
    EXPECT_TRUE(saved.contains("\"pr\":{\"bt\":\"D\",\"p\":\"4.0\"}")) << saved.constData();
    EXPECT_FALSE(saved.contains("\"p\":\"5.0\""));

    f.s().redo();
    EXPECT_EQ(fingerprint(f.s()), after);
    EXPECT_EQ(f.outlines(), newOutlines);
    for (int i = 0; i < 3; ++i) {
        const TPM_Path& h = *f.holes()[size_t(i)];
        EXPECT_EQ(h.FPrickingIron, edited) << i;
        EXPECT_EQ(rebuiltOutline(h), h.FData) << i;
    }
    // The catalogue keeps the edit through undo and redo: it is the program's
    // list of irons, saved to its own file, not part of the document.
    EXPECT_EQ(f.cat.group(3)->FPrickingIron, edited);
}

TEST(PrickingIronCommands, EditsMadeOneAfterAnotherReachTheHolesAsTheLastOne) {
    IronFixture f;
    const TPrickingIronPtr diamond = f.cat.group(3)->FPrickingIron;
    TPM_Path* selected = f.punch({0, 0}, diamond);
    TPM_Path* plain = f.punch({4, 0}, diamond);
    selected->FSelected = true;

    TPrickingIronToolboxResult res;
    res.changed = true;
    res.accepted = true; // OK with no iron chosen: the selected holes keep their own
    res.reverseBlade = true;
    f.edit(3, res.replacedIrons, 1.2f, 5.0f);
    const TPrickingIronPtr last = f.edit(3, res.replacedIrons, 0.9f, 4.5f);
    const int undoBefore = f.s().undoCount();
    const TToolboxHoleUpdate r = applyToolboxResult(f.s(), res);
    EXPECT_EQ(r.selectedRebuilt, 1);
    EXPECT_EQ(r.allRebuilt, 2);
    EXPECT_EQ(f.s().undoCount(), undoBefore + 1);
    selected = f.holes()[0];
    plain = f.holes()[1];
    EXPECT_EQ(selected->FPrickingIron, last);
    EXPECT_EQ(plain->FPrickingIron, last);
    EXPECT_TRUE(selected->FStitchInversed);
    EXPECT_FALSE(plain->FStitchInversed);
    EXPECT_FLOAT_EQ(plain->FWidth, 0.9f);
}

TEST(PrickingIronCommands, AResultThatReachesNoHoleRecordsNothing) {
    IronFixture f;
    f.line({0, 0}, {10, 0});
    const int undoBefore = f.s().undoCount();
    TPrickingIronToolboxResult res;
    res.changed = true;
    f.edit(3, res.replacedIrons, 1.2f, 5.0f);
    EXPECT_EQ(applyToolboxResult(f.s(), res).allRebuilt, 0);
    EXPECT_EQ(f.s().undoCount(), undoBefore);

    // Holes, but a dialog closed without edits and without OK.
    f.punch({0, 5}, f.cat.group(1)->FPrickingIron);
    const int withHole = f.s().undoCount();
    EXPECT_EQ(applyToolboxResult(f.s(), TPrickingIronToolboxResult{}).allRebuilt, 0);
    EXPECT_EQ(f.s().undoCount(), withHole);
}
