/*
 * Tests drive the pricking iron toolbox dialog and the irons tree panel through their widgets, on
 * a catalogue filled with the built-in irons. The Toolbox fixture swaps the dialog's message-box
 * prompts for lambdas that record each text and return an answer the test sets, so error and
 * confirmation paths run without modal boxes. Tests pick list rows, type into fields and click
 * buttons found by object name. They then check the catalogue groups, the dialog's changed mark
 * and toolboxResult. Edits stay in the fields until Apply, which puts a new iron object into the
 * group; buildIronPreview is also called directly to check its geometry.
 */
#include "stitching/PrickingIronCatalogue.h"
#include "stitching/PrickingIronTree.h"
#include "stitching/ui/ChangePrickingIronDialog.h"
#include "stitching/ui/PrickingIronsPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

// A toolbox on a built-in catalogue whose message boxes are recorded and
// answered by the test.
struct Toolbox {
    // Declared before dlg, so the catalogue is destroyed after the dialog that was built on it.
    TPrickingIronCatalogue cat;
    std::unique_ptr<TfrmChangeStitchingHoleType> dlg;
    // Prompt texts in the order shown; questions takes both the delete confirmation and the
    // apply-before-closing question.
    QStringList errors;
    QStringList questions;
    // What confirmDelete returns; a test sets false to refuse a deletion and check that nothing is
    // removed.
    bool deleteAnswer = true;
    // What askApply returns when OK is pressed with unapplied edits: Yes applies and closes, No
    // closes as cancelled, Cancel keeps the dialog open.
    QMessageBox::StandardButton applyAnswer = QMessageBox::Yes;

    Toolbox() {
        // Loads the built-in irons with English names; the tests rely on there being 20 groups in
        // their fixed order.
        addBuiltInIrons(cat.FPrickingIronGroups, false, QStringLiteral("en"));
        dlg = std::make_unique<TfrmChangeStitchingHoleType>(cat);
        TToolboxPrompts p;
        p.error = [this](QWidget*, const QString& t) { errors << t; };
        p.confirmDelete = [this](QWidget*, const QString& t) {
            questions << t;
            return deleteAnswer;
        };
        p.askApply = [this](QWidget*, const QString& t) {
            questions << t;
            return applyAnswer;
        };
        // Prompts are installed before refreshList and show, so no real message box can open
        // during a test.
        dlg->setPrompts(p);
        dlg->refreshList();
        dlg->show();
    }
    // Looks a widget up by objectName; a missing one fails the test with its name but still
    // returns null.
    template <typename T> T* get(const char* name) {
        T* w = dlg->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QListWidget* list() { return get<QListWidget>("lbPrickingIronGroups"); }
    QPushButton* button(const char* name) { return get<QPushButton>(name); }
    TIronNumberBox* box(const char* name) { return get<TIronNumberBox>(name); }
    // setCurrentRow changes the selection just as a user click does, so the dialog's selection
    // handling fills the fields.
    void select(int row) { list()->setCurrentRow(row); }
    void click(const char* name) { QTest::mouseClick(button(name), Qt::LeftButton); }
    // Types text into a field the way a user does: select all, type, Enter.
    void type(QWidget* w, const QString& text) {
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w, text);
        QTest::keyClick(w, Qt::Key_Return);
    }
    // Reads through the group's shared pointer, so after Apply this returns the replacement iron,
    // not the object held before.
    TPrickingIron& iron(int i) { return *cat.group(i)->FPrickingIron; }
};

} // namespace

// The edit panel stays disabled until a row is chosen. French 3.38mm is a system iron, so Delete
// is off, and Apply is off until a field is edited.
TEST(PrickingIronToolbox, SelectingAnIronFillsTheFields) {
    Toolbox t;
    EXPECT_FALSE(t.get<QWidget>("pnlEdit")->isEnabled());
    ASSERT_EQ(t.list()->count(), 20);
    EXPECT_EQ(t.list()->item(1)->text(), "Diamond 3.38mm");

    t.select(9); // French 3.38mm
    EXPECT_TRUE(t.get<QWidget>("pnlEdit")->isEnabled());
    EXPECT_EQ(t.get<QLineEdit>("edPrickingIronName")->text(), "French 3.38mm");
    EXPECT_EQ(t.get<QComboBox>("cmbStitchingHoleType")->currentIndex(), 1);
    EXPECT_NEAR(t.box("nbWidth1")->value(), 0.25, 1e-6);
    EXPECT_NEAR(t.box("nbHeight1")->value(), 2.0, 1e-6);
    EXPECT_NEAR(t.box("nbAngle")->value(), 45.0, 1e-6);
    EXPECT_NEAR(t.box("nbPitch1")->value(), 3.38, 1e-6);
    EXPECT_EQ(t.get<QLineEdit>("edNumOfBlades")->text(), "1 2 5 10");
    EXPECT_FALSE(t.button("btnDeletePrickingIronGroup")->isEnabled());
    EXPECT_FALSE(t.button("btnPTB_ApplyChange")->isEnabled());
}

TEST(PrickingIronToolbox, ApplyWritesTheEditedIronAndMarksTheDialogChanged) {
    Toolbox t;
    t.select(3); // Diamond 4mm
    // Kept so the test can show that Apply swaps in a new object and leaves this one as it was.
    const TPrickingIronPtr before = t.cat.group(3)->FPrickingIron;
    // Ctrl+A and typing replace the name without Enter; a text change alone is enough to enable
    // Apply.
    QTest::keyClick(t.get<QLineEdit>("edPrickingIronName"), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(t.get<QLineEdit>("edPrickingIronName"), "My diamond");
    EXPECT_TRUE(t.button("btnPTB_ApplyChange")->isEnabled());
    t.type(t.box("nbPitch1"), "3.5");
    t.type(t.box("nbWidth1"), "0.7");
    t.get<QComboBox>("cmbStitchingHoleType")->setCurrentIndex(2);
    // With "6 2 6" the stored list becomes {1, 6, 2}: 1 comes first, the second 6 is dropped and
    // the typed order is kept.
    t.type(t.get<QLineEdit>("edNumOfBlades"), "6 2 6");
    // Nothing reaches the iron before Apply.
    EXPECT_EQ(t.iron(3).FPitch, 4.0f);
    EXPECT_FALSE(t.dlg->isMarkedChanged());

    t.click("btnPTB_ApplyChange");
    EXPECT_TRUE(t.errors.isEmpty());
    // The group holds a new iron; the old object, which holes may share,
    // keeps its values until an edit scope moves the holes to the new one.
    EXPECT_NE(t.cat.group(3)->FPrickingIron, before);
    EXPECT_EQ(before->FName, "Diamond 4mm");
    EXPECT_EQ(before->FPitch, 4.0f);
    // replacedIrons maps the old iron to its replacement, so holes that still point at the old
    // object can be moved to the new one.
    EXPECT_EQ(t.dlg->toolboxResult().replacedIrons.latest(before), t.cat.group(3)->FPrickingIron);
    EXPECT_EQ(t.iron(3).FName, "My diamond");
    EXPECT_EQ(t.iron(3).FBladeType, "L");
    EXPECT_EQ(t.iron(3).FPitch, 3.5f);
    EXPECT_EQ(t.iron(3).FWidth, 0.7f);
    // Height 2.2 and angle 32 were not edited, so they are copied from the Diamond 4mm iron.
    EXPECT_EQ(t.iron(3).FHeight, 2.2f);
    EXPECT_EQ(t.iron(3).FAngle, 32.0f);
    EXPECT_EQ(t.cat.group(3)->FAvailableBlades, (std::vector<int>{1, 6, 2}));
    EXPECT_EQ(t.list()->item(3)->text(), "My diamond");
    // Apply turns itself off until the next edit, and the dialog is marked changed.
    EXPECT_FALSE(t.button("btnPTB_ApplyChange")->isEnabled());
    EXPECT_TRUE(t.dlg->isMarkedChanged());
}

// Applying a name change must not round the pitch or clamp the width through the number boxes that
// display them.
TEST(PrickingIronToolbox, UntouchedFieldsKeepTheIronsExactValues) {
    Toolbox t;
    // Values the boxes cannot show exactly: a long fraction and a width above the box range.
    t.iron(7).FPitch = 3.1234567f;
    t.iron(7).FWidth = 12.5f;
    // The iron was changed behind the dialog, so the list is refreshed before the row is selected.
    t.dlg->refreshList();
    t.select(7);
    // No Ctrl+A here, so the text is appended: "Diamond 5/32 inch" becomes "Diamond 5/32 inch x".
    QTest::keyClicks(t.get<QLineEdit>("edPrickingIronName"), " x");
    t.click("btnPTB_ApplyChange");
    EXPECT_EQ(t.iron(7).FName, "Diamond 5/32 inch x");
    EXPECT_EQ(t.iron(7).FPitch, 3.1234567f);
    EXPECT_EQ(t.iron(7).FWidth, 12.5f);
}

// One case has a token that is not a number, the other a zero count; each expects exactly one
// error text.
TEST(PrickingIronToolbox, BladeErrorsAreReportedAndNothingIsApplied) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"2 4 x", "Error in number of blades. Please put numbers separated by space."},
        {"0 3", "Please put 1 or larger number(s) in the numbers of blades field separated by "
                "space."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh fixture for each case, so errors start empty and the iron starts unchanged.
        Toolbox t;
        t.select(0);
        // The name edit enables Apply, so the click reaches the blade parsing.
        QTest::keyClicks(t.get<QLineEdit>("edPrickingIronName"), "!");
        t.type(t.get<QLineEdit>("edNumOfBlades"), QString::fromLatin1(c.text));
        t.click("btnPTB_ApplyChange");
        EXPECT_EQ(t.errors, QStringList{QString::fromLatin1(c.message)});
        EXPECT_EQ(t.iron(0).FName, "Diamond 3mm");
        EXPECT_EQ(t.cat.group(0)->FAvailableBlades, (std::vector<int>{1, 2, 5, 10}));
        // After a failed parse the edit stays pending: Apply is still enabled and the dialog is
        // not marked changed.
        EXPECT_TRUE(t.button("btnPTB_ApplyChange")->isEnabled());
        EXPECT_FALSE(t.dlg->isMarkedChanged());
    }
}

// A new group is added at row 20 and selected. It is not a system group, so it can be deleted; it
// has blade count {1}, the name "Unknown" and a 4 mm pitch.
TEST(PrickingIronToolbox, AddNewAndDeleteWithConfirmation) {
    Toolbox t;
    t.click("btnCreateNewGroup");
    ASSERT_EQ(t.cat.count(), 21);
    EXPECT_EQ(t.list()->currentRow(), 20);
    EXPECT_TRUE(t.dlg->isMarkedChanged());
    const TPrickingIronGroup& g = *t.cat.group(20);
    EXPECT_FALSE(g.FIsSystemGroup);
    EXPECT_EQ(g.FAvailableBlades, std::vector<int>{1});
    EXPECT_EQ(t.get<QLineEdit>("edPrickingIronName")->text(), "Unknown");
    EXPECT_EQ(t.get<QComboBox>("cmbStitchingHoleType")->currentIndex(), 1);
    EXPECT_NEAR(t.box("nbPitch1")->value(), 4.0, 1e-9);
    EXPECT_TRUE(t.button("btnDeletePrickingIronGroup")->isEnabled());

    // Holds a shared reference, so the iron outlives the deletion of its group.
    const TPrickingIronPtr kept = g.FPrickingIron;
    // Refusing first shows that the question is asked and the catalogue keeps 21 groups.
    t.deleteAnswer = false;
    t.click("btnDeletePrickingIronGroup");
    EXPECT_EQ(t.questions, QStringList{"Are you sure to delete Unknown?"});
    EXPECT_EQ(t.cat.count(), 21);

    t.deleteAnswer = true;
    t.click("btnDeletePrickingIronGroup");
    EXPECT_EQ(t.cat.count(), 20);
    EXPECT_EQ(t.list()->count(), 20);
    EXPECT_EQ(kept->FName, "Unknown"); // still usable by holes that refer to it
}

// With the "ja" language the translated text follows the name instead of being put around it.
TEST(PrickingIronToolbox, DeleteQuestionPutsTheNameFirstInJapanese) {
    Toolbox t;
    t.dlg->setTranslation(
        [](const QString& key) {
            return key == QLatin1String("OK2DeletePrickingIron")
                       ? QString::fromUtf8("を削除しますか？")
                       : QString();
        },
        QStringLiteral("ja"));
    // Called directly rather than through the buttons.
    t.dlg->addNewGroup();
    t.deleteAnswer = false;
    t.dlg->deleteSelectedGroup();
    EXPECT_EQ(t.questions, QStringList{QString::fromUtf8("Unknownを削除しますか？")});
}

// Row 4 is a system iron; calling deleteSelectedGroup directly gets past the disabled button and
// shows an error, without asking first.
TEST(PrickingIronToolbox, SystemIronsCannotBeDeleted) {
    Toolbox t;
    t.select(4);
    EXPECT_FALSE(t.button("btnDeletePrickingIronGroup")->isEnabled());
    t.dlg->deleteSelectedGroup();
    EXPECT_EQ(t.errors,
              QStringList{"This pricking iron group is defined by system. Cannot be deleted."});
    EXPECT_TRUE(t.questions.isEmpty());
    EXPECT_EQ(t.cat.count(), 20);
    EXPECT_FALSE(t.dlg->isMarkedChanged());
}

// Up on row 0 cannot move and marks nothing. Two Downs carry Diamond 3mm to row 2 in both list and
// catalogue, and Down on the last row 19 leaves it in place.
TEST(PrickingIronToolbox, UpAndDownMoveTheIronInListAndCatalogue) {
    Toolbox t;
    t.select(0);
    t.click("btnUp");
    EXPECT_FALSE(t.dlg->isMarkedChanged());
    t.click("btnDown");
    t.click("btnDown");
    EXPECT_EQ(t.list()->currentRow(), 2);
    EXPECT_EQ(t.list()->item(2)->text(), "Diamond 3mm");
    EXPECT_EQ(t.iron(2).FName, "Diamond 3mm");
    EXPECT_EQ(t.iron(0).FName, "Diamond 3.38mm");
    EXPECT_TRUE(t.dlg->isMarkedChanged());
    t.select(19);
    t.click("btnDown");
    EXPECT_EQ(t.iron(19).FName, "Round 5mm");
}

// Button1 is the OK button; each block checks one answer to the apply question.
TEST(PrickingIronToolbox, OkAsksAboutUnappliedEdits) {
    {
        Toolbox t; // Yes: applied and closed with OK
        t.select(9);
        t.type(t.box("nbPitch1"), "3.2");
        t.applyAnswer = QMessageBox::Yes;
        t.click("Button1");
        EXPECT_EQ(t.questions, QStringList{"Do you want to apply changes before closing?"});
        EXPECT_FALSE(t.dlg->isVisible());
        const TPrickingIronToolboxResult r = t.dlg->toolboxResult();
        EXPECT_TRUE(r.accepted);
        EXPECT_TRUE(r.changed);
        EXPECT_EQ(r.selectedIron, t.cat.group(9)->FPrickingIron);
        EXPECT_EQ(t.iron(9).FPitch, 3.2f);
    }
    {
        Toolbox t; // No: closed as cancelled, nothing applied
        t.select(9);
        t.type(t.box("nbPitch1"), "3.2");
        t.applyAnswer = QMessageBox::No;
        t.click("Button1");
        EXPECT_FALSE(t.dlg->isVisible());
        EXPECT_FALSE(t.dlg->toolboxResult().accepted);
        EXPECT_EQ(t.iron(9).FPitch, 3.38f);
    }
    {
        Toolbox t; // Cancel: the dialog stays open with the edit
        t.select(9);
        t.type(t.box("nbPitch1"), "3.2");
        t.applyAnswer = QMessageBox::Cancel;
        t.click("Button1");
        EXPECT_TRUE(t.dlg->isVisible());
        EXPECT_TRUE(t.button("btnPTB_ApplyChange")->isEnabled());
    }
    {
        // applyAnswer is still Yes, so Apply runs, the "x" blade list fails, one error is shown
        // and the dialog stays open.
        Toolbox t; // Yes with a bad blade list: the error shows and the dialog stays open
        t.select(9);
        t.type(t.get<QLineEdit>("edNumOfBlades"), "x");
        t.click("Button1");
        EXPECT_EQ(t.errors.size(), 1);
        EXPECT_TRUE(t.dlg->isVisible());
    }
    {
        Toolbox t; // Nothing pending: closes with OK at once
        // Toggling Invert is not an iron edit, so Apply stays off and OK asks nothing; with no row
        // chosen selectedIron is null.
        QTest::mouseClick(t.get<QCheckBox>("chkPTB_Invert"), Qt::LeftButton);
        EXPECT_FALSE(t.button("btnPTB_ApplyChange")->isEnabled());
        t.click("Button1");
        EXPECT_TRUE(t.questions.isEmpty());
        const TPrickingIronToolboxResult r = t.dlg->toolboxResult();
        EXPECT_TRUE(r.accepted);
        EXPECT_FALSE(r.changed);
        EXPECT_EQ(r.selectedIron, nullptr);
        EXPECT_TRUE(r.reverseBlade);
    }
}

// In inch mode the boxes show millimetres divided by 25.4, and typed text goes through the
// expression evaluator.
TEST(PrickingIronToolbox, LengthsInInchesAndExpressions) {
    Toolbox t;
    t.dlg->setLengthUnitInches(true);
    // Reads "a/b" as a fraction when both parts are numbers and b is non-zero, otherwise as a
    // plain number, else gives no value.
    t.dlg->setExpressionEvaluator([](const QString& text) -> std::optional<double> {
        const QStringList parts = text.split(QLatin1Char('/'));
        bool ok1 = false, ok2 = false;
        if (parts.size() == 2) {
            const double a = parts[0].toDouble(&ok1), b = parts[1].toDouble(&ok2);
            if (ok1 && ok2 && b != 0)
                return a / b;
        }
        const double v = text.toDouble(&ok1);
        return ok1 ? std::optional<double>(v) : std::nullopt;
    });
    t.select(3); // Diamond 4mm
    // 4 mm shows as 4 / 25.4, about 0.1575 in.
    EXPECT_NEAR(t.box("nbPitch1")->value(), 4.0 / 25.4, 1e-6);
    EXPECT_TRUE(t.box("nbPitch1")->suffix().contains(QStringLiteral("in")));
    t.type(t.box("nbPitch1"), "1/8");
    EXPECT_NEAR(t.box("nbPitch1")->value(), 0.125, 1e-9);
    t.click("btnPTB_ApplyChange");
    // Stored in millimetres: 1/8 in = 0.125 × 25.4 = 3.175 mm.
    EXPECT_EQ(t.iron(3).FPitch, 3.175f);
    EXPECT_EQ(t.iron(3).FWidth, 0.8f);
}

// The magnified preview draws on black with a light hole (over 50 bright pixels). The row preview
// follows the unapplied pitch through previewIron, while the catalogue iron keeps 4.5.
TEST(PrickingIronToolbox, PreviewsDrawTheEditedIron) {
    Toolbox t;
    t.select(4); // Diamond 4.5mm: 0.8 x 2.2
    QImage img = t.get<QWidget>("pbMag")->grab().toImage();
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.pixelColor(0, 0), QColor(Qt::black));
    int white = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            white += img.pixelColor(x, y).lightness() > 128;
    EXPECT_GT(white, 50);

    // The row shows the unapplied pitch at once.
    const QSizeF strip(t.get<QWidget>("pbHorizontal")->size());
    const size_t before =
        buildIronPreview(TIronPreviewKind::Horizontal, t.dlg->previewIron(), false, false, strip)
            .size();
    t.type(t.box("nbPitch1"), "9");
    const size_t after =
        buildIronPreview(TIronPreviewKind::Horizontal, t.dlg->previewIron(), false, false, strip)
            .size();
    // Raising the pitch from 4.5 to 9 fits fewer holes into the same strip, so fewer paths are
    // built.
    EXPECT_LT(after, before);
    EXPECT_EQ(t.iron(4).FPitch, 4.5f);
}

// Scales traced: magnified height 0.95 × 200 = 190, doubled to 380 with the axis flag. In the row
// the scale is 0.8 × 44 / 2.2 = 16 px per mm, so centres are 4 × 16 = 64 apart, and the turned
// hole is 2.2 × 16 = 35.2 wide.
TEST(PrickingIronToolbox, PreviewGeometryFollowsItsScales) {
    auto iron = std::make_shared<TPrickingIron>();
    iron->FBladeType = QStringLiteral("D");
    iron->FWidth = 0.8f;
    iron->FHeight = 2.2f;
    iron->FAngle = 0;
    iron->FPitch = 4.0f;
    // Magnified: the larger of axis half-length and hole size spans 95 % of the width.
    auto mag = buildIronPreview(TIronPreviewKind::Magnified, iron, false, false, {200, 200});
    ASSERT_EQ(mag.size(), 1u);
    EXPECT_NEAR(mag[0].boundingRect().height(), 0.95 * 200, 1e-3);
    EXPECT_NEAR(mag[0].boundingRect().center().x(), 100, 1e-3);
    auto axis = buildIronPreview(TIronPreviewKind::Magnified, iron, false, true, {200, 200});
    EXPECT_NEAR(axis[0].boundingRect().height(), 2 * 0.95 * 200, 1e-3);
    // Row: scale 80 % of the height over the hole size; holes one pitch apart.
    auto row = buildIronPreview(TIronPreviewKind::Horizontal, iron, false, false, {300, 44});
    const double scale = 0.8 * 44 / 2.2;
    ASSERT_GE(row.size(), 2u);
    EXPECT_NEAR(row[1].boundingRect().center().x() - row[0].boundingRect().center().x(),
                4.0 * scale, 1e-3);
    EXPECT_NEAR(row[0].boundingRect().width(), 2.2 * scale, 1e-3); // turned by -90 degrees
    for (const QPainterPath& p : row)
        EXPECT_LE(p.boundingRect().center().x(), 300.0);
    auto column = buildIronPreview(TIronPreviewKind::Vertical, iron, false, false, {44, 300});
    EXPECT_EQ(column.size(), row.size());
    // A zero pitch gives no holes in either strip.
    iron->FPitch = 0;
    EXPECT_TRUE(
        buildIronPreview(TIronPreviewKind::Horizontal, iron, false, false, {300, 44}).empty());
    EXPECT_TRUE(
        buildIronPreview(TIronPreviewKind::Vertical, iron, false, false, {44, 300}).empty());
}

// Keys missing from the table come back unchanged, and those captions stay in English ("Apply
// Changes Made", "Pitch:").
TEST(PrickingIronToolbox, CaptionsComeFromTheTranslation) {
    Toolbox t;
    t.dlg->setTranslation(
        [](const QString& key) {
            if (key == QLatin1String("btnCreateNewGroup"))
                return QStringLiteral("Neu");
            if (key == QLatin1String("frmChangeStitchingHoleType"))
                return QStringLiteral("Werkzeug");
            return key; // a table without the key hands back the key
        },
        QStringLiteral("de"));
    t.dlg->translate();
    EXPECT_EQ(t.button("btnCreateNewGroup")->text(), "Neu");
    EXPECT_EQ(t.dlg->windowTitle(), "Werkzeug");
    EXPECT_EQ(t.button("btnPTB_ApplyChange")->text(), "Apply Changes Made");
    EXPECT_EQ(t.get<QLabel>("lblPitch1")->text(), "Pitch:");
}

// rebuild chooses group 0 with count 1 and shows nodes as "name(count)". Clicking a collapsed
// group expands it alone and chooses its first count. A count node chooses that count, French's
// counts 1 2 5 10 at rows 0–3, and ironChosen fires once per choice.
TEST(PrickingIronsPanel, TreeShowsTheDefaultIronAndClicksChooseIronAndCount) {
    TPrickingIronCatalogue cat;
    addBuiltInIrons(cat.FPrickingIronGroups, false, QStringLiteral("en"));
    TPrickingIronsPanel panel(cat);
    panel.show();
    QSignalSpy chosen(&panel, &TPrickingIronsPanel::ironChosen);
    panel.rebuild();
    QTreeView* tree = panel.findChild<QTreeView*>(QStringLiteral("tvPrickingIrons"));
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(cat.FSelectedPrickingIron, cat.group(0)->FPrickingIron);
    EXPECT_EQ(tree->currentIndex().data().toString(), "Diamond 3mm(1)");
    EXPECT_TRUE(tree->isExpanded(panel.model()->index(0, 0)));

    // A collapsed group node: collapse the others, expand it, choose its first count.
    const QModelIndex french = panel.model()->index(9, 0);
    panel.clickNode(french);
    EXPECT_TRUE(tree->isExpanded(french));
    EXPECT_FALSE(tree->isExpanded(panel.model()->index(0, 0)));
    EXPECT_EQ(tree->currentIndex().data().toString(), "French 3.38mm(1)");
    EXPECT_EQ(cat.FSelectedPrickingIron, cat.group(9)->FPrickingIron);
    EXPECT_EQ(cat.FSelectedNumOfBlades, 1);
    EXPECT_EQ(chosen.count(), 1);

    // A count node chooses that count; the expanded group node does nothing.
    panel.clickNode(panel.model()->index(2, 0, french));
    // Row 2 of French's counts is 5.
    EXPECT_EQ(cat.FSelectedNumOfBlades, 5);
    panel.clickNode(french);
    EXPECT_EQ(cat.FSelectedNumOfBlades, 5);
    EXPECT_EQ(chosen.count(), 2);

    // Through the view, as the user clicks it.
    tree->scrollTo(panel.model()->index(3, 0, french));
    const QRect r = tree->visualRect(panel.model()->index(3, 0, french));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, r.center());
    // Row 3 of French's counts is 10, chosen here through a real mouse click.
    EXPECT_EQ(cat.FSelectedNumOfBlades, 10);
    EXPECT_EQ(chosen.count(), 3);

    // After the toolbox deleted the chosen iron, the rebuilt tree shows the default.
    const int mine = cat.addNewGroup();
    cat.group(mine)->addPrickingIron(3);
    panel.rebuild();
    panel.clickNode(findIronTreeNode(*panel.model(), mine, 0));
    EXPECT_EQ(cat.FSelectedPrickingIron, cat.group(mine)->FPrickingIron);
    ASSERT_TRUE(cat.deleteGroup(mine));
    panel.rebuild();
    // The chosen group is gone, so rebuild falls back to the first iron with count 1.
    EXPECT_EQ(cat.FSelectedPrickingIron, cat.group(0)->FPrickingIron);
    EXPECT_EQ(tree->currentIndex().data().toString(), "Diamond 3mm(1)");
}

// Keys pressed in the tree go to keyHandler, and the button only emits toolboxRequested.
TEST(PrickingIronsPanel, KeysGoToTheMainWindowAndTheButtonAsksForTheToolbox) {
    TPrickingIronCatalogue cat;
    addBuiltInIrons(cat.FPrickingIronGroups, false, QStringLiteral("en"));
    TPrickingIronsPanel panel(cat);
    panel.rebuild();
    panel.show();
    QList<int> keys;
    panel.keyHandler = [&](QKeyEvent* e) {
        keys << e->key();
        return true;
    };
    QTest::keyClick(panel.tree(), Qt::Key_P);
    EXPECT_EQ(keys, QList<int>{Qt::Key_P});
    QSignalSpy toolbox(&panel, &TPrickingIronsPanel::toolboxRequested);
    QPushButton* btn = panel.findChild<QPushButton*>(QStringLiteral("btnOpenPrickingToolbox"));
    ASSERT_NE(btn, nullptr);
    EXPECT_EQ(btn->text(), "Open Pricking Iron Toolbox...");
    QTest::mouseClick(btn, Qt::LeftButton);
    EXPECT_EQ(toolbox.count(), 1);
}
