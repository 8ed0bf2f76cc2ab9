#pragma once

// What the pattern generators share: the description of each number a
// generator takes (its dialog box, its command-line option, its default and
// its range), so that the dialogs and the command line cannot drift apart;
// and the reason a generator refuses a set of values, worded for the user.

#include "base/MultiLang.h"
#include "base/UnitLengthFormat.h"

#include <QLocale>
#include <QString>
#include <vector>

// One number of a generator. Lengths are millimetres.
struct TGeneratorNumber {
    const char* option;  // command-line option without the leading "--", kebab-case
    const char* control; // object name of the dialog's number box
    double defaultValue;
    double minimum;
    double maximum;
    int decimals;  // decimals the box shows and keeps
    bool isLength; // shown in inches in inch mode
};

// The value lies within the number's range.
bool isWithinRange(const TGeneratorNumber& n, double value);
// "from 5 to 40" with the limits in millimetres as plain numbers.
QString rangeText(const TGeneratorNumber& n);
// The number as the command line and messages write it: no trailing zeros,
// "." as decimal separator.
QString plainNumber(double v);

// Why a generator refuses its values. The English text may hold %1, %2 ...
// placeholders filled with the arguments: lengths are shown in the user's
// unit, counts as they are.
struct TGeneratorProblem {
    struct TArg {
        double value = 0.0;
        bool isLength = true;
    };
    QString key;
    QString english;
    std::vector<TArg> args;
    // The command-line option the problem is about (without "--").
    QString option;

    // The message in the language of tr, lengths formatted with the settings.
    QString text(const TTranslateFn& tr, const TLengthFormatSettings& settings,
                 const QLocale& locale = QLocale()) const;
    // The English message with lengths in millimetres, for the command line.
    QString englishText() const;
};

// Builds a problem (the arguments in order).
TGeneratorProblem generatorProblem(const char* key, const char* english, const char* option,
                                   std::vector<TGeneratorProblem::TArg> args = {});
inline TGeneratorProblem::TArg lengthArg(double mm) {
    return {mm, true};
}
inline TGeneratorProblem::TArg countArg(double n) {
    return {n, false};
}
