#pragma once

// The Tools menu's pattern generators in the main window: Watch Band, Jigsaw
// Puzzle and Box Joint Maker. Each opens its dialog (created once, with the
// window, and reused) and hands the values to its command, which adds the
// pattern as one undo step; the window then shows what came of it.

#include <QObject>
#include <functional>

class QDialog;
class TfrmBoxJoint;
class TfrmJigsaw;
class TfrmPelm;
class TfrmWatchWizard;

class TGeneratorMenu : public QObject {
    Q_OBJECT
public:
    // Connects the three commands of the window (which owns this object).
    explicit TGeneratorMenu(TfrmPelm& window);

    void runWatchBand(); // actWatchBandWizard
    void runJigsaw();    // actJigsawPuzzle
    void runBoxJoint();  // actBoxJointMaker

    TfrmWatchWizard* watchWizard() const { return m_watch; }
    TfrmJigsaw* jigsaw() const { return m_jigsaw; }
    TfrmBoxJoint* boxJoint() const { return m_box; }

    // Shows a dialog modally and returns its result; tests drive the dialog
    // here instead.
    std::function<int(QDialog& dialog)> execDialog;

private:
    void afterPlacing();
    TfrmPelm& m_window;
    TfrmWatchWizard* m_watch = nullptr;
    TfrmJigsaw* m_jigsaw = nullptr;
    TfrmBoxJoint* m_box = nullptr;
};
