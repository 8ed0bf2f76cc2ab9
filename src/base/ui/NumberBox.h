#pragma once

// The program's number box: a spin box whose text may be an arithmetic
// expression (120/3+2, sqrt(16)+1). Enter or leaving the box evaluates it;
// a bad expression is reported with a clear message and the box keeps its old
// value. Escape puts the old text back. Numbers are shown and read with a
// point as decimal separator, the one expressions use, whatever the locale.

#include "base/UnitLengthFormat.h"

#include <QDoubleSpinBox>
#include <functional>

class TPelmoraError;

class TNumberBox : public QDoubleSpinBox, public TAbstractNumberBox {
    Q_OBJECT
public:
    explicit TNumberBox(QWidget* parent = nullptr);

    // TAbstractNumberBox
    double value() const override { return QDoubleSpinBox::value(); }
    void setValue(double v) override { QDoubleSpinBox::setValue(v); }
    int decimals() const override { return QDoubleSpinBox::decimals(); }
    void setDecimals(int d) override { QDoubleSpinBox::setDecimals(d); }
    double minimum() const override { return QDoubleSpinBox::minimum(); }
    double maximum() const override { return QDoubleSpinBox::maximum(); }
    void setRange(double minimum, double maximum) override {
        QDoubleSpinBox::setRange(minimum, maximum);
    }
    double smallStep() const override { return singleStep(); }
    double bigStep() const override { return m_bigStep; }
    void setSteps(double small, double big) override {
        setSingleStep(small);
        m_bigStep = big;
    }
    bool isEditing() const override { return hasFocus(); }
    QString editText() const override { return text(); }
    void setHint(const QString& hint) override { setToolTip(hint); }
    void beginUpdate() override { setUpdatesEnabled(false); }
    void endUpdate() override { setUpdatesEnabled(true); }

    // Evaluates the text as typed: on success the box takes the value (within
    // its limits) and true is returned; otherwise the old value comes back,
    // expressionFailed is emitted and, unless turned off, a message box shows.
    bool evaluateText();

    // Message boxes for bad expressions (on by default; tests turn them off).
    void setShowsErrorMessages(bool on) { m_showErrors = on; }
    // Select the whole text when the box gets the focus.
    void setSelectAllOnFocus(bool on) { m_selectAllOnFocus = on; }
    // With settings (not owned; they must outlive the box), hovering shows
    // the length in both units as hint.
    void setLengthHintSettings(const TLengthFormatSettings* settings) { m_hintSettings = settings; }

    // How every number box words an error (the main window installs the
    // translation table's wording); by default the English text and detail.
    static void setMessageFormatter(std::function<QString(const TPelmoraError&)> formatter);

Q_SIGNALS:
    void expressionFailed(const QString& message);

protected:
    QValidator::State validate(QString& text, int& pos) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void stepBy(int steps) override;

private:
    bool textIsModified() const;
    void revertText();

    double m_bigStep = 10.0;
    bool m_showErrors = true;
    bool m_selectAllOnFocus = false;
    const TLengthFormatSettings* m_hintSettings = nullptr; // not owned
};
