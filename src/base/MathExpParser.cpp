/*
 * Evaluates the arithmetic that users type into number boxes. evaluate tidies the text (blanks
 * removed, a leading minus, double minus, upper case). replaceFunctions then turns each SQRT( )
 * and SQR( ) call into its value, sending an argument that holds operators back through evaluate
 * one level deeper. evaluatePlain computes what remains with explicit stacks. formatValue writes
 * both the function results put back into the text and the final string result, so a function
 * result is already rounded to the set decimals. Every failure throws TPelmoraError carrying the
 * text as first typed.
 */
#include "base/MathExpParser.h"

#include "base/Error.h"
#include "base/NumberText.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Nested function calls are evaluated recursively; hostile text must not be
// able to exhaust the stack.
constexpr int kMaxFunctionNesting = 32;

[[noreturn]] void fail(const char* key, const char* english, const QString& original) {
    throw TPelmoraError(QString::fromLatin1(key), QString::fromLatin1(english), original);
}

[[noreturn]] void failNoNumber(const QString& original) {
    fail("ExprNoNumber", "This is not a number or a calculation:", original);
}

int precedence(QChar op) {
    switch (op.unicode()) {
    case '^':
        return 4;
    case '*':
    case '/':
        return 3;
    case '+':
    case '-':
        return 2;
    default:
        return 1; // parentheses
    }
}

bool isRightAssociative(QChar op) {
    return op == QLatin1Char('^');
}

bool isOperatorChar(QChar c) {
    return c == QLatin1Char('^') || c == QLatin1Char('+') || c == QLatin1Char('-') ||
           c == QLatin1Char('*') || c == QLatin1Char('/') || c == QLatin1Char('(') ||
           c == QLatin1Char(')');
}

} // namespace

// A requested count outside 0..15 is clamped: 20 gives 15 and -1 gives 0.
TExpressionParser::TExpressionParser(QChar decimalSeparator, int maxDecimals)
    : FDecimalSeperator(decimalSeparator), FMaxDec(std::clamp(maxDecimals, 0, 15)) {}

// Fixed notation comes first. Trailing zeros are dropped only when there is a point, so "100"
// keeps its zeros. With 2 decimals, 2.5 gives "2.50" then "2.5", 3 gives "3", and -0.001 gives
// "-0.00", then "-0", then "0".
QString TExpressionParser::formatValue(double value) const {
    QString s = QString::number(value, 'f', FMaxDec);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    s.replace(QLatin1Char('.'), FDecimalSeperator);
    return s;
}

double TExpressionParser::ParseExpressionToFloat(const QString& expression) const {
    return evaluate(expression, expression, 0);
}

QString TExpressionParser::ParseExpressionToString(const QString& expression) const {
    return formatValue(ParseExpressionToFloat(expression));
}

double TExpressionParser::evaluate(const QString& expression, const QString& original,
                                   int depth) const {
    if (depth > kMaxFunctionNesting)
        fail("ExprTooDeep", "The calculation is nested too deeply:", original);
    // Blanks go first, so that " -5" and "5 - -2" read as the user meant.
    QString text = expression;
    text.remove(QLatin1Char(' '));
    // A leading minus becomes a subtraction from zero ("-5" reads "0-5"), and "5--2" becomes
    // "5+2", because evaluatePlain knows only the binary minus.
    if (text.startsWith(QLatin1Char('-')))
        text.prepend(QLatin1Char('0'));
    text.replace(QStringLiteral("--"), QStringLiteral("+"));
    text = text.toUpper();
    // SQRT first: "SQR(" never matches inside "SQRT(".
    text = replaceFunctions(text, QStringLiteral("SQRT"), original, depth);
    text = replaceFunctions(text, QStringLiteral("SQR"), original, depth);
    return evaluatePlain(text, original);
}

QString TExpressionParser::replaceFunctions(QString text, const QString& name,
                                            const QString& original, int depth) const {
    const QString call = name + QLatin1Char('(');
    for (;;) {
        const qsizetype at = text.indexOf(call);
        if (at < 0)
            return text;
        const qsizetype argStart = at + call.size();
        qsizetype end = -1;
        // The counter skips nested pairs, so in "SQRT(SQRT(16))" the argument is "SQRT(16)". That
        // argument holds operator characters, so it is evaluated one level deeper to "4", and the
        // outer call then gives 2.
        int open = 1;
        for (qsizetype i = argStart; i < text.size(); ++i) {
            if (text[i] == QLatin1Char('('))
                ++open;
            else if (text[i] == QLatin1Char(')') && --open == 0) {
                end = i;
                break;
            }
        }
        if (end < 0)
            fail("ExprParentheses", "The brackets do not match in the calculation:", original);
        QString arg = text.mid(argStart, end - argStart);
        if (std::any_of(arg.cbegin(), arg.cend(), isOperatorChar))
            arg = formatValue(evaluate(arg, original, depth + 1));
        // The argument must be a whole number as written. Once SQRT has run, "SQR(SQRT(2))" has
        // become "SQR(1.41)" with 2 decimals, which fails here. An integer too large for long long
        // also fails here.
        const std::optional<long long> whole = parseInteger(arg);
        if (!whole)
            fail("ExprNotWholeNumber",
                 "SQRT and SQR need a whole number in the calculation:", original);
        const double x = double(*whole);
        const double v = name == QLatin1String("SQRT") ? std::sqrt(x) : x * x;
        // SQRT of a negative argument gives NaN, and SQR of a large one overflows; both end as no
        // number. For example, "SQRT(-4)" evaluates its argument to -4 and then fails.
        if (!std::isfinite(v))
            failNoNumber(original);
        text.replace(at, end + 1 - at, formatValue(v));
    }
}

double TExpressionParser::evaluatePlain(const QString& text, const QString& original) const {
    // Shunting-yard with explicit stacks: no recursion, so any length of text
    // and any nesting of parentheses is safe.
    std::vector<double> values;
    std::vector<QChar> ops;
    // True wherever a number or "(" must come next; every check against a misplaced operator or
    // number rests on it.
    bool expectOperand = true;

    // Pops one operator and its two operands, b from the top and a beneath it, and leaves the
    // result in a's place, so the value stack shrinks by one.
    auto apply = [&]() {
        const QChar op = ops.back();
        ops.pop_back();
        if (values.size() < 2)
            fail("ExprMissingOperand",
                 "An operator is missing a number in the calculation:", original);
        const double b = values.back();
        values.pop_back();
        const double a = values.back();
        double r = 0.0;
        switch (op.unicode()) {
        case '+':
            r = a + b;
            break;
        case '-':
            r = a - b;
            break;
        case '*':
            r = a * b;
            break;
        case '/':
            if (b == 0.0)
                fail("ExprDivisionByZero", "Division by zero in the calculation:", original);
            r = a / b;
            break;
        default:
            // Only ^ reaches this branch. A negative base with a fractional exponent, such as
            // (0-8)^0.5, gives NaN and fails below.
            r = std::pow(a, b);
            break;
        }
        if (!std::isfinite(r))
            failNoNumber(original);
        values.back() = r;
    };
    auto missingOperand = [&]() {
        fail("ExprMissingOperand", "An operator is missing a number in the calculation:", original);
    };

    QString number;
    auto flushNumber = [&]() {
        if (number.isEmpty())
            return;
        QString t = number;
        number.clear();
        t.replace(FDecimalSeperator, QLatin1Char('.'));
        const std::optional<double> v = parseDecimal(t);
        if (!v)
            failNoNumber(original);
        if (!expectOperand)
            missingOperand(); // a number right after ")"
        values.push_back(*v);
        expectOperand = false;
    };

    for (const QChar c : text) {
        if (c.unicode() >= '0' && c.unicode() <= '9') {
            number += c;
            continue;
        }
        if (c == FDecimalSeperator) {
            number += c;
            continue;
        }
        if (!isOperatorChar(c))
            continue; // anything else is ignored, so "12mm" is 12
        flushNumber();
        if (c == QLatin1Char('(')) {
            if (!expectOperand)
                missingOperand(); // "2(3)": no operator between
            ops.push_back(c);
            expectOperand = true;
        } else if (c == QLatin1Char(')')) {
            // A ")" straight after an operator or "(" lacks an operand. Only when nothing at all
            // came before, as in ")", is it reported as unmatched brackets.
            if (expectOperand) {
                if (values.empty() && ops.empty())
                    fail("ExprParentheses",
                         "The brackets do not match in the calculation:", original);
                missingOperand();
            }
            while (!ops.empty() && ops.back() != QLatin1Char('('))
                apply();
            if (ops.empty())
                fail("ExprParentheses", "The brackets do not match in the calculation:", original);
            ops.pop_back();
            expectOperand = false;
        } else {
            if (expectOperand)
                missingOperand();
            const int p = precedence(c);
            // Pending operators of higher precedence are applied first, and so are those of equal
            // precedence when c is left-associative. "8-3-2" applies 8-3 before pushing the second
            // minus and gives 3, while "2^3^2" keeps both ^ stacked and gives 2^9 = 512.
            while (!ops.empty() && ops.back() != QLatin1Char('(')) {
                const int top = precedence(ops.back());
                if (top > p || (top == p && !isRightAssociative(c)))
                    apply();
                else
                    break;
            }
            ops.push_back(c);
            expectOperand = true;
        }
    }
    flushNumber();
    // Empty text, or text made only of ignored characters, leaves no value. A trailing operator,
    // as in "2+", leaves expectOperand set.
    if (values.empty())
        failNoNumber(original);
    if (expectOperand)
        missingOperand();
    while (!ops.empty()) {
        // A "(" still stacked at the end has no ")", as in "(2".
        if (ops.back() == QLatin1Char('('))
            fail("ExprParentheses", "The brackets do not match in the calculation:", original);
        apply();
    }
    return values.back();
}
