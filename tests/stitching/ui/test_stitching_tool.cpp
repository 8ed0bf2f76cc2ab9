// The stitching tool on the real canvas: the irons tree chooses the iron, a
// click on an outline pricks a ring of holes, Escape ends a stitch, and the
// toolbox's changes reach the holes as one undo step.

#include "CanvasFixture.h"

#include "base/ui/NumberBox.h"
#include "canvas/tools/StitchingTool.h"
#include "canvas/ui/ToolTabs.h"
#include "commands/StitchCommands.h"
#include "stitching/ui/PrickingIronsPanel.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTreeView>

using namespace fixtures;

namespace {

using StitchingTool = CanvasTest;

std::vector<TPM_Path*> holesOf(TDocumentSession& s) {
    std::vector<TPM_Path*> out;
    for (const auto& p : s.document()) {
        if (p->isHole())
            out.push_back(p.get());
    }
    return out;
}

} // namespace

TEST_F(StitchingTool, AClickOnARectanglePricksARingAroundItInOneUndoStep) {
    TfrmPelm& w = startShown(4.0f, {40, 40});
    // A 100 x 60 mm rectangle of four lines.
    key('r');
    click({0, 0});
    click({100, 60});
    ASSERT_EQ(shapeCount(), 4);

    key('p');
    EXPECT_EQ(w.tools().currentTool(), TToolKind::Stitch);
    EXPECT_TRUE(w.ironsPanel()->isVisible()); // the irons tree comes with the tool
    EXPECT_EQ(w.topTabs()->currentWidget()->objectName(), QStringLiteral("tabTop_Pricking"));
    ASSERT_TRUE(w.irons().FSelectedPrickingIron);
    const float pitch = w.irons().FSelectedPrickingIron->FPitch;
    const int undoBefore = w.session().undoCount();

    click({50, 0}); // on the top edge, away from its ends
    const std::vector<TPM_Path*> holes = holesOf(w.session());
    // An even ring of holes around 320 mm of outline, about one pitch apart.
    ASSERT_GT(holes.size(), 10u);
    EXPECT_NEAR(double(holes.size()), 320.0 / pitch, 2.0);
    for (TPM_Path* h : holes) {
        const bool onOutline =
            std::fabs(h->FCenter.y) < 0.05f || std::fabs(h->FCenter.y - 60) < 0.05f ||
            std::fabs(h->FCenter.x) < 0.05f || std::fabs(h->FCenter.x - 100) < 0.05f;
        EXPECT_TRUE(onOutline) << h->FCenter.x << "," << h->FCenter.y;
        EXPECT_EQ(h->FPrickingIron, w.irons().FSelectedPrickingIron);
    }
    EXPECT_EQ(w.session().undoCount(), undoBefore + 1);
    // The result labels tell the count and the pitch.
    EXPECT_TRUE(w.statusLabel(QStringLiteral("lblNumOfStitches"))
                    ->text()
                    .contains(QString::number(holes.size())))
        << w.statusLabel(QStringLiteral("lblNumOfStitches"))->text().toStdString();
    EXPECT_FALSE(w.statusLabel(QStringLiteral("lblLength"))->text().isEmpty());

    w.action(QStringLiteral("actUndo"))->trigger();
    EXPECT_TRUE(holesOf(w.session()).empty());
    EXPECT_EQ(shapeCount(), 4);
}

TEST_F(StitchingTool, ChoosingAnIronInTheTreeSetsTheFixedPitchAndTheRingFollowsIt) {
    TfrmPelm& w = startShown(4.0f, {40, 40});
    key('r');
    click({0, 0});
    click({100, 60});
    key('p');
    // The second iron of the tree.
    TPrickingIronsPanel* panel = w.ironsPanel();
    const QModelIndex second = panel->model()->index(1, 0);
    ASSERT_TRUE(second.isValid());
    panel->clickNode(second);
    const TPrickingIronPtr iron = w.irons().FSelectedPrickingIron;
    ASSERT_TRUE(iron);
    EXPECT_EQ(iron.get(), w.irons().group(1)->FPrickingIron.get());
    EXPECT_NEAR(w.toolTabs()->nbFixedPitchLen1->value(), iron->FPitch, 1e-3);

    // Fixed pitch: the walk keeps the iron's pitch between neighbours.
    w.toolTabs()->rbFixedPitch->setChecked(true);
    click({50, 0});
    const auto holes = holesOf(w.session());
    ASSERT_GT(holes.size(), 10u);
    for (TPM_Path* h : holes)
        EXPECT_EQ(h->FPrickingIron, iron);
}

TEST_F(StitchingTool, EscapeEndsAStitchInProgressAndKeepsItsHoles) {
    TfrmPelm& w = startShown(4.0f, {40, 40});
    addLine({0, 0}, {100, 0});
    key('p');
    click({0, 0}); // the line's end: a stitch starts here
    EXPECT_EQ(w.tools().stitching().FStitchingCount, 1);
    EXPECT_FALSE(w.tools().stitching().FStitchIntersections.empty());
    // The candidate points are painted as marks for the user to aim at.
    EXPECT_FALSE(w.canvas()->overlay.marks.empty());
    key(Qt::Key_Escape);
    EXPECT_EQ(w.tools().stitching().FStitchingCount, 0);
    EXPECT_EQ(w.tools().currentTool(), TToolKind::Stitch);
    key(Qt::Key_Escape); // nothing left: back to Select
    EXPECT_EQ(w.tools().currentTool(), TToolKind::Select);
}

TEST_F(StitchingTool, TheToolboxRebuildsTheSelectedHolesAsOneUndoStep) {
    // OK with "Reverse Blade" ticked turns every selected hole round.
    bool reverse = false;
    int toolboxRuns = 0;
    adjustPrompts = [&](TMainWindowPrompts& p) {
        p.runToolbox = [&](TfrmChangeStitchingHoleType&) {
            ++toolboxRuns;
            TPrickingIronToolboxResult r;
            r.accepted = true;
            r.selectedIron = window->irons().FSelectedPrickingIron;
            r.reverseBlade = reverse;
            return r;
        };
    };
    TfrmPelm& w = startShown(4.0f, {40, 40});
    key('r');
    click({0, 0});
    click({100, 60});
    key('p');
    click({50, 0});
    const auto holes = holesOf(w.session());
    ASSERT_FALSE(holes.empty());
    const bool reversedBefore = holes.front()->FStitchInversed;
    reverse = !reversedBefore;
    for (TPM_Path* h : holes)
        h->FSelected = true;
    const int undoBefore = w.session().undoCount();

    w.action(QStringLiteral("actChangeStitchingHoleShape"))->trigger();
    EXPECT_EQ(toolboxRuns, 1);
    for (TPM_Path* h : holesOf(w.session()))
        EXPECT_EQ(h->FStitchInversed, !reversedBefore);
    EXPECT_EQ(w.session().undoCount(), undoBefore + 1);
    w.action(QStringLiteral("actUndo"))->trigger();
    for (TPM_Path* h : holesOf(w.session()))
        EXPECT_EQ(h->FStitchInversed, reversedBefore);
}

TEST_F(StitchingTool, AnIronEditedInTheToolboxReachesItsHolesAndUndoBringsBackTheOldIron) {
    adjustPrompts = [&](TMainWindowPrompts& p) {
        p.runToolbox = [&](TfrmChangeStitchingHoleType& t) {
            // The user picks the iron the holes were punched with, widens it
            // by half a millimetre and applies the change.
            TPrickingIronCatalogue& irons = window->irons();
            const int row = irons.indexOfIron(irons.FSelectedPrickingIron.get());
            EXPECT_GE(row, 0);
            t.refreshList();
            t.findChild<QListWidget*>(QStringLiteral("lbPrickingIronGroups"))->setCurrentRow(row);
            auto* width = t.findChild<TIronNumberBox*>(QStringLiteral("nbWidth1"));
            width->setValue(width->value() + 0.5);
            EXPECT_TRUE(t.applyChanges());
            return t.toolboxResult();
        };
    };
    TfrmPelm& w = startShown(4.0f, {40, 40});
    key('r');
    click({0, 0});
    click({100, 60});
    key('p');
    click({50, 0});
    ASSERT_FALSE(holesOf(w.session()).empty());
    const TPM_Path& first = *holesOf(w.session()).front();
    const TPrickingIronPtr oldIron = first.FPrickingIron;
    ASSERT_TRUE(oldIron);
    const TPrickingIron oldValues = *oldIron;
    const TPathData oldOutline = first.FData;
    const int undoBefore = w.session().undoCount();

    w.action(QStringLiteral("actChangeStitchingHoleShape"))->trigger();
    EXPECT_EQ(w.session().undoCount(), undoBefore + 1);
    const TPM_Path& edited = *holesOf(w.session()).front();
    ASSERT_TRUE(edited.FPrickingIron);
    EXPECT_NE(edited.FPrickingIron, oldIron);
    EXPECT_NEAR(edited.FPrickingIron->FWidth, oldValues.FWidth + 0.5f, 1e-4);
    EXPECT_NE(edited.FData, oldOutline);
    EXPECT_EQ(edited.FPrickingIron, w.irons().FSelectedPrickingIron); // the tool punches with it
    const TPathData newOutline = edited.FData;

    w.action(QStringLiteral("actUndo"))->trigger();
    const TPM_Path& undone = *holesOf(w.session()).front();
    EXPECT_EQ(undone.FData, oldOutline);
    ASSERT_EQ(undone.FPrickingIron, oldIron);
    EXPECT_EQ(undone.FPrickingIron->FWidth, oldValues.FWidth);
    EXPECT_EQ(undone.FPrickingIron->FPitch, oldValues.FPitch);

    w.action(QStringLiteral("actRedo"))->trigger();
    const TPM_Path& redone = *holesOf(w.session()).front();
    EXPECT_EQ(redone.FData, newOutline);
    EXPECT_NEAR(redone.FPrickingIron->FWidth, oldValues.FWidth + 0.5f, 1e-4);
}
