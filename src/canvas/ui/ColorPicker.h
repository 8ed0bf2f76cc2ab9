#pragma once

// Picking a colour: a hue bar (ColorPicker1), a saturation-value square for
// that hue (ColorQuad1) and a sample box (ColorBox1) showing the picked
// colour. The sample keeps the exact colour it was given (alpha included)
// until the user picks another one in the square or on the bar, so showing a
// colour and reading it back never changes it.
//
// TfrmColorPicker is the stand-alone "Color Picker" dialog: OK (result 1) and
// Cancel (result 2); the caller reads the sample colour.

#include "base/Colors.h"

#include <QDialog>
#include <QWidget>
#include <optional>

class QLineEdit;
class QPushButton;
class TMultiLang;

// The vertical hue bar: hue 0 at the top to 359 at the bottom.
class THueBar : public QWidget {
    Q_OBJECT
public:
    explicit THueBar(QWidget* parent = nullptr);
    int hue() const { return m_hue; }
    void setHue(int hue);
    QSize sizeHint() const override { return {22, 160}; }

Q_SIGNALS:
    // The user moved the hue.
    void hueChanged(int hue);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    void pick(int y);
    int m_hue = 0;
};

// Saturation grows to the right, value upwards.
class TColorQuad : public QWidget {
    Q_OBJECT
public:
    explicit TColorQuad(QWidget* parent = nullptr);
    int hue() const { return m_hue; }
    int saturation() const { return m_sat; }
    int value() const { return m_val; }
    void setHue(int hue);
    void setSaturationValue(int sat, int val);
    QSize sizeHint() const override { return {160, 160}; }

Q_SIGNALS:
    // The user picked a point of the square.
    void picked(int sat, int val);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    void pick(QPoint p);
    int m_hue = 0;
    int m_sat = 0;
    int m_val = 255;
};

// The sample of the picked colour.
class TColorBox : public QWidget {
    Q_OBJECT
public:
    explicit TColorBox(QWidget* parent = nullptr);
    TAlphaColor color() const { return m_color; }
    void setColor(TAlphaColor c);
    QSize sizeHint() const override { return {48, 48}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    TAlphaColor m_color = 0xFF000000u;
};

// The three together.
class TColorPickerPanel : public QWidget {
    Q_OBJECT
public:
    explicit TColorPickerPanel(QWidget* parent = nullptr);

    TAlphaColor color() const;
    // Shows the colour without emitting colorPicked.
    void setColor(TAlphaColor c);

    THueBar* hueBar() const { return ColorPicker1; }
    TColorQuad* quad() const { return ColorQuad1; }
    TColorBox* sample() const { return ColorBox1; }

Q_SIGNALS:
    // The user picked a colour in the square or on the hue bar.
    void colorPicked(TAlphaColor c);

private:
    void pickedFromQuad();

    THueBar* ColorPicker1 = nullptr;
    TColorQuad* ColorQuad1 = nullptr;
    TColorBox* ColorBox1 = nullptr;
};

class TfrmColorPicker : public QDialog {
    Q_OBJECT
public:
    enum Result { ResultOK = 1, ResultCancel = 2 };

    explicit TfrmColorPicker(QWidget* parent = nullptr);

    // Translated each time before it is shown.
    void translate(const TMultiLang& table, const QString& langId);

    TAlphaColor color() const;
    void setColor(TAlphaColor c);
    // Shows the colour, runs the dialog; the picked colour on OK.
    std::optional<TAlphaColor> pickColor(TAlphaColor start);

    TColorPickerPanel* picker() const { return m_picker; }
    QLineEdit* colorText() const { return edColor; }

public Q_SLOTS:
    // Closing the window counts as Cancel.
    void reject() override { done(ResultCancel); }

private:
    TColorPickerPanel* m_picker = nullptr;
    QLineEdit* edColor = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
};
