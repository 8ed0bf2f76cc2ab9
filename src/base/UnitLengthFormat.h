#pragma once

// The length-unit layer: the document always keeps millimetres; lengths are
// shown in millimetres or inches (decimal, fractional or both), and number
// boxes are converted with round values when the user switches units.
//
// Number boxes are reached through TAbstractNumberBox so that this layer (and
// its tests) need no widgets; the Qt number box implements it.

#include <QLocale>
#include <QString>
#include <vector>

enum TUnitMode : int { umMM = 0, umIN = 1 };
enum TInchDisplayMode : int { idmDecimal = 0, idmFraction = 1, idmHybrid = 2 };

constexpr double kMmPerInch = 25.4;

struct TLengthFormatSettings {
    TUnitMode UnitMode = umMM;
    TInchDisplayMode InchDisplayMode = idmHybrid;
    int InchDecimalDigits = 6;
    int InchFractionDenom = 64; // values <= 0 mean 64
    int MmDecimalDigits = 2;
    int LargeTickInterval = 10;
    int SmallTickInterval = 5;
};

// The complete settings of a unit: ticks 8/4 for inches and 10/5 for
// millimetres, hybrid inch display with 6 decimals and 1/64, 2 mm decimals.
TLengthFormatSettings lengthFormatFor(TUnitMode mode);

// A length given in millimetres as the user reads it. Decimals follow the
// locale's separator (no group separators). withUnit appends " mm" or " in";
// shortForm drops the decimal part that follows a hybrid fraction.
QString formatLength(const TLengthFormatSettings& settings, bool withUnit, bool shortForm,
                     double mm, const QLocale& locale = QLocale());

// Greatest common divisor of |a| and |b|; gcd(a, 0) = |a|.
long long gcd(long long a, long long b);

// Round inch values for the limits and steps of a box switched to inches, and
// the round millimetre values they map back to.
double mmToInchStep(double mm);
double inchToMmStep(double inch);

// The value of a box switched to inches: mm / 25.4 on a grid of 1/64 in
// (below 5 mm), 1/32 (below 20), 1/16 (below 50), 1/8 (below 100), else 1/4.
double roundedInchFromMm(double mm);
// The value of a box switched to millimetres: inch * 25.4 rounded (ties to
// even) to fewer decimals the larger it is: 6 decimals below 0.0001 mm down to
// tens below 1000 and hundreds below 10000; whole millimetres otherwise.
double roundedMmFromInch(double inch);

// What the unit layer needs from a number box (a spin box with minimum,
// maximum, decimals and two increments).
class TAbstractNumberBox {
public:
    virtual ~TAbstractNumberBox() = default;
    virtual double value() const = 0;
    virtual void setValue(double v) = 0;
    virtual int decimals() const = 0;
    virtual void setDecimals(int d) = 0;
    virtual double minimum() const = 0;
    virtual double maximum() const = 0;
    virtual void setRange(double minimum, double maximum) = 0;
    virtual double smallStep() const = 0;
    virtual double bigStep() const = 0;
    virtual void setSteps(double small, double big) = 0;
    // True while the user edits the box; its text is then newer than value().
    virtual bool isEditing() const = 0;
    virtual QString editText() const = 0;
    virtual void setHint(const QString& hint) = 0;
    // Bracket a batch of changes (the widget stops repainting meanwhile).
    virtual void beginUpdate() {}
    virtual void endUpdate() {}
};

// A number box without a window, for headless code and tests. Like a spin box
// it rounds its limits and value to its decimals and keeps the value within
// the limits.
class TPlainNumberBox : public TAbstractNumberBox {
public:
    TPlainNumberBox(double minimum = 0.0, double maximum = 99.99, double value = 0.0,
                    int decimals = 2);
    double value() const override { return m_value; }
    void setValue(double v) override;
    int decimals() const override { return m_decimals; }
    void setDecimals(int d) override;
    double minimum() const override { return m_min; }
    double maximum() const override { return m_max; }
    void setRange(double minimum, double maximum) override;
    double smallStep() const override { return m_small; }
    double bigStep() const override { return m_big; }
    void setSteps(double small, double big) override {
        m_small = small;
        m_big = big;
    }
    bool isEditing() const override { return m_editing; }
    QString editText() const override { return m_text; }
    void setHint(const QString& hint) override { m_hint = hint; }
    QString hint() const { return m_hint; }
    // Simulates typing into the box.
    void setEditing(bool editing, const QString& text = {}) {
        m_editing = editing;
        m_text = text;
    }

private:
    double round(double v) const;
    double m_min, m_max, m_value;
    int m_decimals;
    double m_small = 1.0;
    double m_big = 10.0;
    bool m_editing = false;
    QString m_text;
    QString m_hint;
};

// The box's length in millimetres: its value, or its text while it is being
// edited (the value when the text is not a number), times 25.4 in inches.
double numberBoxValueMm(const TAbstractNumberBox& box, TUnitMode unitMode);
// Shows a millimetre length in the unit of the settings (with that unit's
// decimals); returns the value set, in that unit.
double setNumberBoxFromMm(TAbstractNumberBox& box, const TLengthFormatSettings& settings,
                          double mm);
// The hint of a box: its length in the current unit, then the other unit in
// parentheses.
void setLengthHint(TAbstractNumberBox& box, const TLengthFormatSettings& settings,
                   const QLocale& locale = QLocale());
// Switches every box to the unit of settings (they must hold the other unit),
// with round limits, steps and values in the new unit.
void convertNumberBoxes(const std::vector<TAbstractNumberBox*>& boxes,
                        const TLengthFormatSettings& settings);
// Non-zero while convertNumberBoxes runs, so change handlers of the boxes can
// ignore the changes it makes.
int numberBoxConversionDepth();
