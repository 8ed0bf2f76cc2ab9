#pragma once

// Arithmetic in number boxes: the user may type 120/3+2 instead of a result.
// The grammar is small on purpose: numbers, + - * / ^ and parentheses, and the
// two functions SQRT( ) and SQR( ) on whole numbers. A minus sign is a
// subtraction except at the very start of the text. Characters that are none
// of these are skipped, so "12mm" reads as 12.
//
// Every failure (no number, division by zero, an operator without two
// operands, unmatched parentheses, a function argument that is not a whole
// number) throws TPelmoraError; the message key names the kind of failure and
// the detail is the text as the user typed it.

#include <QChar>
#include <QString>

class TExpressionParser {
public:
    // Every number box of the program uses "." and 2 decimals.
    explicit TExpressionParser(QChar decimalSeparator = QLatin1Char('.'), int maxDecimals = 2);

    void SetDecimalSeperator(QChar value) { FDecimalSeperator = value; }
    QChar decimalSeparator() const { return FDecimalSeperator; }
    int maxDecimals() const { return FMaxDec; }

    // The value of the expression, not rounded.
    double ParseExpressionToFloat(const QString& expression) const;
    // The value written with at most maxDecimals() decimals, trailing zeros
    // dropped.
    QString ParseExpressionToString(const QString& expression) const;

    // A value written as function results and ParseExpressionToString write it.
    QString formatValue(double value) const;

private:
    double evaluate(const QString& expression, const QString& original, int depth) const;
    QString replaceFunctions(QString text, const QString& name, const QString& original,
                             int depth) const;
    double evaluatePlain(const QString& text, const QString& original) const;

    QChar FDecimalSeperator;
    int FMaxDec;
};
