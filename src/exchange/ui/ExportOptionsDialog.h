#pragma once

// The export options dialog shared by SVG and DXF export. Created once and
// reused: the three choices that are not saved (only the selection, skip
// hidden line types, no dash arrays) keep their state between openings.

#include "exchange/ExportOptions.h"

#include <QDialog>
#include <QDoubleSpinBox>
#include <functional>
#include <optional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;

// Evaluates the arithmetic a number box accepts: numbers with "." as decimal
// separator, + - * /, unary signs and parentheses. No value for anything else
// (including a division by zero).
std::optional<double> evaluateNumberBoxExpression(const QString& text);

// A number box that accepts an arithmetic expression: Enter evaluates the
// text and puts the result back (without closing the dialog), and a click
// selects the whole text.
class TExpressionNumberBox : public QDoubleSpinBox {
    Q_OBJECT
public:
    explicit TExpressionNumberBox(QWidget* parent = nullptr);
    QValidator::State validate(QString& input, int& pos) const override;
    double valueFromText(const QString& text) const override;
    void fixup(QString& input) const override;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
};

class TfrmSVGExportOptions : public QDialog {
    Q_OBJECT
public:
    // Text of a translation key; an empty text (or the key itself) keeps the
    // English text.
    using TTranslate = std::function<QString(const QString& key)>;

    explicit TfrmSVGExportOptions(QWidget* parent = nullptr);

    // Readies the dialog for one export: caption, which controls show, the
    // texts (translated), and the saved settings loaded into the controls.
    void prepare(TExportFormat format, const TExportOptions& opt, const TTranslate& tr = {});
    // The settings the controls show, on top of those given to prepare.
    TExportOptions options() const;
    // prepare, show modally; the settings on "Export", nothing on "Cancel".
    std::optional<TExportOptions> execute(TExportFormat format, const TExportOptions& opt,
                                          const TTranslate& tr = {});

    // The English texts of the translation keys the dialog uses, in order.
    static const std::vector<std::pair<QString, QString>>& textKeys();

private:
    TExportOptions m_base;
    QGroupBox* gbSVG_StitchingHole = nullptr;
    QLabel* lblSVG_HoleShape = nullptr;
    QRadioButton* rbHole_AsIs = nullptr;
    QRadioButton* rbHole_AsDot = nullptr;
    QLabel* lblSVG_Diameter = nullptr;
    TExpressionNumberBox* nbSVGDotRadius = nullptr; // shows the diameter
    QLabel* lblSVG_BladeAsLine = nullptr;
    QGroupBox* gbSVG_Options = nullptr;
    QCheckBox* chkSVG_Out_Text = nullptr;
    QCheckBox* chkSVG_Out_Template = nullptr;
    QCheckBox* chkSVGOPT_ExportOnlySelected = nullptr;
    QCheckBox* chkSVGOPT_DoNotOutputStrokeDash = nullptr;
    QCheckBox* chkSVGOPT_DoNotExportHiddenLineType = nullptr;
    QWidget* pnlDXF = nullptr;
    QCheckBox* chkDXFExportFlipY = nullptr;
    QRadioButton* rbDxfR12 = nullptr;
    QRadioButton* rbDxfR14 = nullptr;
    QPushButton* btnExport = nullptr;
    QPushButton* btnCancel = nullptr;

    void translate(const TTranslate& tr);
};
