#pragma once

// The controls of the top tab bar's tool pages: the length, angle and mode
// boxes of the line, rectangle, ellipse and arc tools, the bevel radius on the
// Home page, the stitching page and the notch settings of the trimming page.
// Length boxes show the user's unit and are read in millimetres; every value
// goes to the tools through the settings records, never straight into the
// document.

#include "base/UnitLengthFormat.h"
#include "canvas/ToolController.h"

#include <QObject>
#include <vector>

class QCheckBox;
class QLabel;
class QRadioButton;
class QTabWidget;
class QWidget;
class TNumberBox;

class TToolTabs : public QObject {
    Q_OBJECT
public:
    // Builds the controls into the pages of tabTop (found by object name).
    explicit TToolTabs(QTabWidget* tabTop, QObject* parent = nullptr);

    // The values as the tools read them (lengths in millimetres).
    void readInto(TToolSettings& s, TUnitMode unit) const;
    void readInto(TStitchSettings& s, TUnitMode unit) const;
    void readInto(TCornerToolSettings& s, TUnitMode unit) const;
    // Shows the arc boxes after Alt + wheel changed them in the settings.
    void showArcValues(const TToolSettings& s, const TLengthFormatSettings& fmt);
    // The fixed-pitch box takes the chosen iron's pitch.
    void showIronPitch(float pitchMm, const TLengthFormatSettings& fmt);
    // The start-up pitch mode of the options.
    void setFixedPitchDefault(bool fixed);

    // The boxes that hold lengths (converted when the unit changes).
    std::vector<TAbstractNumberBox*> lengthBoxes() const;
    // Every number box (expression errors are worded by the window).
    std::vector<TNumberBox*> numberBoxes() const;

    // tabTop_Line
    QCheckBox* chkLineLength = nullptr;
    TNumberBox* nbLineLength1 = nullptr;
    QLabel* lblLineAngle = nullptr;
    QRadioButton* rbLineAngleNone = nullptr;
    QRadioButton* rbLineRelativeAngle = nullptr;
    QRadioButton* rbLineHorizontal = nullptr;
    TNumberBox* nbLineAngle = nullptr;
    // tabTop_Rect
    QCheckBox* chkRectWidth = nullptr;
    TNumberBox* nbRectWidth1 = nullptr;
    QCheckBox* chkRectHeight = nullptr;
    TNumberBox* nbRectHeight1 = nullptr;
    // tabTop_Ellipse
    QCheckBox* chkEllipseXlen = nullptr;
    TNumberBox* nbEllipseXlen1 = nullptr;
    QCheckBox* chkEllipseYlen = nullptr;
    TNumberBox* nbEllipseYlen1 = nullptr;
    // tabTop_Arc
    QRadioButton* rbArc_R = nullptr;
    TNumberBox* nbRforArc1 = nullptr;
    QRadioButton* rbArc_HalfMoonRatio = nullptr;
    TNumberBox* nbArc_HalfMoonRatio = nullptr;
    QRadioButton* rbArc_3_points = nullptr;
    // tabTop_Home
    QLabel* lblR = nullptr;
    TNumberBox* nbR = nullptr;
    // tabTop_Pricking
    QCheckBox* chkInverted = nullptr;
    QCheckBox* chkReduceOneBlade = nullptr;
    QLabel* lblAutoPrickingMode = nullptr;
    QRadioButton* rbAutoPitchAdjust = nullptr;
    QRadioButton* rbFixedPitch = nullptr;
    TNumberBox* nbFixedPitchLen1 = nullptr;
    QRadioButton* rbSetNumOfHoles = nullptr;
    TNumberBox* nbNumOfStitchingHoles = nullptr;
    // tabTop_Trimming
    QCheckBox* chkTrim_NotchMode = nullptr;
    QLabel* lblNotchDepth = nullptr;
    TNumberBox* nbNotchDepth1 = nullptr;
    QLabel* lblNotchAngle = nullptr;
    TNumberBox* nbNotchAngle = nullptr;

Q_SIGNALS:
    // Any value of the tool pages changed.
    void settingsChanged();
    // Enter in the line length box: the selected lines take the length.
    void lineLengthEntered();
    // Enter in an ellipse size box: the selected ellipses take the size.
    void ellipseSizeEntered();
    // "Reduce 1 Blade" or the notch mode changed (the tools react at once).
    void reduceOneBladeChanged(bool on);
    void notchModeChanged(bool on);

private:
    TNumberBox* makeBox(QWidget* page, const char* name, double min, double max, double value,
                        int decimals, double step);
    // Typing into box also ticks check (or chooses the radio button).
    void typingChooses(TNumberBox* box, QWidget* choice);
    void enterSignals(TNumberBox* box, void (TToolTabs::*signal)());

    std::vector<TNumberBox*> m_boxes;
    std::vector<TNumberBox*> m_lengthBoxes;
};
