#pragma once

// The Box Joint Maker: outer size, pin width and overhang, raised floor,
// board thicknesses (all the same or each its own), kerf, closed or open box
// and the lid, with the net drawn live in the preview as the values change.
// Values that make no box are refused: the reason shows in red under the
// preview and "Make Pattern" stays disabled. Created once and reused.

#include "generators/BoxJoint.h"
#include "generators/ui/GeneratorDialogSupport.h"

#include <QDialog>
#include <array>
#include <optional>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

// The preview: the three outlines fitted into the widget (cut white, score
// purple, engrave yellow on black), the inner size at the top left and the
// panel names in sky blue.
class TBoxJointPreview : public QWidget {
    Q_OBJECT
public:
    explicit TBoxJointPreview(QWidget* parent = nullptr);
    void setPattern(const std::optional<TBoxJointPattern>& pattern, const QString& innerText,
                    const std::array<QString, 6>& panelNames);
    const QString& innerText() const { return m_innerText; }
    QSize sizeHint() const override { return {520, 400}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<TBoxJointPattern> m_pattern;
    QString m_innerText;
    std::array<QString, 6> m_names;
};

class TfrmBoxJoint : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBoxJoint(QWidget* parent = nullptr);

    void setUnitMode(const TPM_Options& options);
    // The table and language for the texts and the preview's labels.
    void translate(const TMultiLang& table, const QString& langId);

    // The values shown (lengths in millimetres).
    TBoxJointParams params() const;
    void setParams(const TBoxJointParams& p);
    // The pattern of the values shown, or nothing when they are refused.
    const std::optional<TBoxJointPattern>& pattern() const { return m_pattern; }
    const std::optional<TGeneratorProblem>& problem() const { return m_problem; }
    // readInputs, buildPattern and repaint of the preview.
    void rebuild();

    // Box Dimensions (Outer)
    QGroupBox* gbBJ_Dimensions = nullptr;
    TNumberBox* nbBJ_BoxWidth = nullptr;
    TNumberBox* nbBJ_BoxHeight = nullptr;
    TNumberBox* nbBJ_BoxDepth = nullptr;
    TNumberBox* nbBJ_PinWidth = nullptr;
    TNumberBox* nbBJ_PinOverhang = nullptr;
    TNumberBox* nbBJ_BottomOffset = nullptr;
    // Board Thickness and Kerf
    QGroupBox* gbBJ_Thickness = nullptr;
    QCheckBox* chkBJ_IsSameThickness = nullptr;
    std::array<TNumberBox*, 6> nbBJ_Thickness{};
    std::array<QLabel*, 6> lblBJ_Thickness{};
    TNumberBox* nbBJ_Kerf = nullptr;
    // Lid Options
    QGroupBox* gbBJ_LidOptions = nullptr;
    QRadioButton* rbBJ_ClosedBox = nullptr;
    QRadioButton* rbBJ_OpenBox = nullptr;
    QRadioButton* rbBJ_NoLid = nullptr;
    QRadioButton* rbBJ_WithLid = nullptr;
    QRadioButton* rbBJ_WithSlidingLid = nullptr;
    TNumberBox* nbBJ_GrooveOffset = nullptr;
    TNumberBox* nbBJ_GrooveDepth = nullptr;
    TBoxJointPreview* pbBoxJoint = nullptr;
    QLabel* lblBJ_Problem = nullptr;
    QPushButton* btnBJ_MakePattern = nullptr;
    QPushButton* btnBJ_Cancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void thicknessOneChanged();
    void sameThicknessToggled(bool on);
    void updateEnabled();
    QString innerText() const;

    TGeneratorUnits m_units;
    TTranslateFn m_tr;
    bool FUpdating = false;
    std::optional<TBoxJointPattern> m_pattern;
    std::optional<TGeneratorProblem> m_problem;
};
