// The Tools menu's generators in the main window: each command opens its
// dialog and adds the pattern as one undo step; the watch band asks for a
// new project first.

#include "MainWindowFixture.h"
#include "canvas/ui/GeneratorMenu.h"
#include "canvas/ui/PalettePanel.h"
#include "generators/ui/BoxJointDialog.h"
#include "generators/ui/JigsawDialog.h"
#include "generators/ui/WatchWizardDialog.h"

#include <QAction>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace fixtures;

namespace {

class GeneratorMenu : public MainWindowTest {
protected:
    TGeneratorMenu& menu(TfrmPelm& w) {
        auto* m = w.findChild<TGeneratorMenu*>(QStringLiteral("generatorMenu"));
        EXPECT_NE(m, nullptr);
        return *m;
    }
    // What the dialogs were shown with, and how they end.
    QStringList shown;
};

} // namespace

TEST_F(GeneratorMenu, WatchBandFromTheMenu) {
    TfrmPelm& w = start();
    QAction* act = w.action(QStringLiteral("actWatchBandWizard"));
    ASSERT_TRUE(act->isEnabled());
    menu(w).execDialog = [this](QDialog& d) {
        shown << d.objectName();
        d.show();
        auto& wiz = static_cast<TfrmWatchWizard&>(d);
        EXPECT_FALSE(wiz.btnWB_Create->isEnabled());
        QTest::mouseClick(wiz.btnWB_Calc, Qt::LeftButton);
        QTest::mouseClick(wiz.btnWB_Create, Qt::LeftButton);
        return d.result();
    };
    const int undoBefore = w.session().undoCount();
    act->trigger();
    EXPECT_EQ(shown, QStringList{"frmWatchWizard"});
    EXPECT_EQ(w.session().document().count(), 16);
    EXPECT_EQ(w.session().undoCount(), undoBefore + 1);
    // The fold and centre lines in line type 5; the pen is then line type 1.
    EXPECT_EQ(w.session().document().at(15)->FPalletIndex, 5);
    EXPECT_EQ(w.linePalette().selectedIndex(), 1);
    EXPECT_TRUE(rec.errors.isEmpty());

    // With a drawing: the message, no dialog, nothing changes.
    act->trigger();
    EXPECT_EQ(shown.size(), 1);
    EXPECT_EQ(w.session().document().count(), 16);
    ASSERT_EQ(rec.errors.size(), 1);
    EXPECT_EQ(rec.errors[0], "To use this feature, please perform \"New Project\" first.");
}

TEST_F(GeneratorMenu, JigsawAddsToTheDrawingAndCancelChangesNothing) {
    TfrmPelm& w = start();
    addLine({-40, -40}, {-10, -10});
    bool accept = false;
    menu(w).execDialog = [&](QDialog& d) {
        shown << d.objectName();
        d.show();
        auto& dlg = static_cast<TfrmJigsaw&>(d);
        QTest::mouseClick(accept ? dlg.btnOK : dlg.btnCancel, Qt::LeftButton);
        return d.result();
    };
    QAction* act = w.action(QStringLiteral("actJigsawPuzzle"));
    const int undoBefore = w.session().undoCount();
    act->trigger();
    EXPECT_EQ(w.session().document().count(), 1);
    EXPECT_EQ(w.session().undoCount(), undoBefore);
    accept = true;
    act->trigger();
    EXPECT_EQ(shown, (QStringList{"frmJigsaw", "frmJigsaw"}));
    EXPECT_EQ(w.session().document().count(), 1 + 20);
    EXPECT_EQ(w.session().undoCount(), undoBefore + 1);
    w.undo();
    EXPECT_EQ(w.session().document().count(), 1);
}

TEST_F(GeneratorMenu, BoxJointPlacesTheNetRightOfTheDrawing) {
    TfrmPelm& w = start();
    addLine({0, 0}, {30, 20});
    menu(w).execDialog = [this](QDialog& d) {
        shown << d.windowTitle();
        d.show();
        auto& dlg = static_cast<TfrmBoxJoint&>(d);
        for (QRadioButton* rb : {dlg.rbBJ_OpenBox, dlg.rbBJ_WithLid})
            QTest::mouseClick(rb, Qt::LeftButton, Qt::NoModifier, QPoint(8, rb->height() / 2));
        QTest::mouseClick(dlg.btnBJ_MakePattern, Qt::LeftButton);
        return d.result();
    };
    const int undoBefore = w.session().undoCount();
    w.action(QStringLiteral("actBoxJointMaker"))->trigger();
    // The dialog's caption is the command's.
    EXPECT_EQ(shown, QStringList{w.action(QStringLiteral("actBoxJointMaker"))->text()});
    const TShapeList& doc = w.session().document();
    ASSERT_GT(doc.count(), 100);
    EXPECT_EQ(w.session().undoCount(), undoBefore + 1);
    EXPECT_FALSE(doc.at(0)->FSelected);
    int cut = 0, score = 0;
    float left = 1e9f;
    for (int i = 1; i < doc.count(); ++i) {
        EXPECT_TRUE(doc.at(i)->FSelected);
        cut += doc.at(i)->FPalletIndex == 1;
        score += doc.at(i)->FPalletIndex == 2;
        left = std::min(left, doc.at(i)->getMinMaxRect().left);
    }
    EXPECT_GT(cut, 0);
    EXPECT_GT(score, 0); // the lid's inner rectangle and crosses
    EXPECT_NEAR(left, 35.0f, 1e-3f);
    // The pen is the last line type used.
    EXPECT_EQ(w.linePalette().selectedIndex(), 2);
}
