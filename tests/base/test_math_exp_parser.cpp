/*
 * Checks the expression parser against tables. One table pairs texts with their expected values,
 * and another pairs texts with the error key each must raise. Further tests cover the string
 * result, the decimal separator and random arithmetic checked against C++ arithmetic. Each table
 * row builds a fresh default parser and parses that row's text. A failure is caught as
 * TPelmoraError and judged by its key and by its detail, which must be the whole input text.
 */
#include "base/Error.h"
#include "base/MathExpParser.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

// One input text and the value it must give. The tolerance of 1e-12 means a rounded result such as
// 1.41 has to match the two-decimal value, not the exact square root.
struct ValueCase {
    const char* text;
    double expected;
};

class ExpressionValue : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ExpressionValue, EvaluatesToTheExpectedValue) {
    const TExpressionParser parser;
    EXPECT_NEAR(parser.ParseExpressionToFloat(QString::fromUtf8(GetParam().text)),
                GetParam().expected, 1e-12)
        << GetParam().text;
}

// "2^3^2" gives 512, so ^ groups to the right as 2^9, while "10-4-3" gives 3, so minus groups to
// the left. "SQRT(2)*100" gives 141 rather than 141.42, so SQRT rounds to two decimals before the
// product. "12mm" and "1x0" show that other letters are dropped, so "1x0" reads as 10.
INSTANTIATE_TEST_SUITE_P(
    Table, ExpressionValue,
    ::testing::Values(
        // precedence and associativity
        ValueCase{"1+2 * 3", 7}, ValueCase{"(1+2 * 3) * 2", 14}, ValueCase{"2 * 3^2+1", 19},
        ValueCase{"10-4-3", 3}, ValueCase{"2^3^2", 512}, ValueCase{"8/2/2", 2},
        ValueCase{"120/3+2", 42}, ValueCase{"2*(0-3)", -6}, ValueCase{"((2))", 2},
        ValueCase{"2^(1+1)*3", 12},
        // leading minus and "--"
        ValueCase{"-5+2", -3}, ValueCase{"5--2", 7}, ValueCase{" -5", -5}, ValueCase{"5 - -2", 7},
        // functions, case-insensitive, results with two decimals
        ValueCase{"sqrt(16)+1", 5}, ValueCase{"SQR(3)", 9}, ValueCase{"SQRT(2)", 1.41},
        ValueCase{"Sqrt(2)*100", 141}, ValueCase{"SQRT(4/2)", 1.41}, ValueCase{"SQRT(SQR(4))", 4},
        ValueCase{"sqr(sqrt(16))", 16}, ValueCase{"SQR(0-3)", 9},
        // blanks and ignored characters
        ValueCase{" 1 0 ", 10}, ValueCase{"12mm", 12}, ValueCase{"1x0", 10},
        // decimals
        ValueCase{"1.5*2", 3}, ValueCase{".5+1", 1.5}, ValueCase{"1/3", 1.0 / 3.0}));

struct ErrorCase {
    const char* text;
    const char* key;
};

class ExpressionError : public ::testing::TestWithParam<ErrorCase> {};

// If the parse returns normally, the row fails. A thrown error must carry the row's key and the
// unchanged input as its detail.
TEST_P(ExpressionError, FailsWithTheKeyOfItsKind) {
    const TExpressionParser parser;
    const QString text = QString::fromUtf8(GetParam().text);
    try {
        parser.ParseExpressionToFloat(text);
        FAIL() << "no error for " << GetParam().text;
    } catch (const TPelmoraError& e) {
        EXPECT_EQ(e.key(), QLatin1String(GetParam().key)) << GetParam().text;
        EXPECT_EQ(e.detail(), text);
    }
}

// "10^400" overflows and reports ExprNoNumber, the same key as "abc". A minus after * is a missing
// operand, yet "5 - -2" in the value table is accepted. SQRT(2.25) fails with ExprNotWholeNumber
// although SQRT(2) works, so only the argument must be whole. The last row nests 33 SQRT calls to
// reach ExprTooDeep.
INSTANTIATE_TEST_SUITE_P(
    Table, ExpressionError,
    ::testing::Values(
        ErrorCase{"", "ExprNoNumber"}, ErrorCase{"abc", "ExprNoNumber"},
        ErrorCase{"1.2.3", "ExprNoNumber"}, ErrorCase{".", "ExprNoNumber"},
        ErrorCase{"(", "ExprNoNumber"}, ErrorCase{"10^400", "ExprNoNumber"},
        ErrorCase{"SQRT(0-4)", "ExprNoNumber"}, ErrorCase{"1/0", "ExprDivisionByZero"},
        ErrorCase{"1/(2-2)", "ExprDivisionByZero"}, ErrorCase{"2 * -3", "ExprMissingOperand"},
        ErrorCase{"2+", "ExprMissingOperand"}, ErrorCase{"*2", "ExprMissingOperand"},
        ErrorCase{"2(3)", "ExprMissingOperand"}, ErrorCase{"(2)3", "ExprMissingOperand"},
        ErrorCase{"()", "ExprMissingOperand"}, ErrorCase{"(1+2", "ExprParentheses"},
        ErrorCase{"1+2)", "ExprParentheses"}, ErrorCase{")", "ExprParentheses"},
        ErrorCase{"SQRT(16", "ExprParentheses"}, ErrorCase{"SQRT(2.25)", "ExprNotWholeNumber"},
        ErrorCase{"SQRT(5/2)", "ExprNotWholeNumber"}, ErrorCase{"SQR()", "ExprNotWholeNumber"},
        ErrorCase{"SQRT(SQRT(SQRT(SQRT(SQRT(SQRT(SQRT(SQRT(SQRT(SQRT(SQRT(SQRT(SQRT(SQRT(SQRT("
                  "SQRT(SQRT(SQRT(SQRT(SQRT(SQRT(SQRT(SQRT(SQRT(SQRT(SQRT(SQRT(SQRT(SQRT(SQRT("
                  "SQRT(SQRT(SQRT(1+1)))))))))))))))))))))))))))))))))",
                  "ExprTooDeep"}));

// The default parser writes at most two decimals and cuts trailing zeros. "0-0.001" rounds to zero
// and is written "0" with no sign. The two-argument constructor takes the separator and the
// maximum number of decimals, so 1/3 with 4 decimals gives "0.3333".
TEST(ExpressionParser, StringResultHasAtMostTheMaximumDecimalsAndNoTrailingZeros) {
    const TExpressionParser parser;
    EXPECT_EQ(parser.ParseExpressionToString(QStringLiteral("SQRT(2)")), QStringLiteral("1.41"));
    EXPECT_EQ(parser.ParseExpressionToString(QStringLiteral("10/4")), QStringLiteral("2.5"));
    EXPECT_EQ(parser.ParseExpressionToString(QStringLiteral("4/2")), QStringLiteral("2"));
    EXPECT_EQ(parser.ParseExpressionToString(QStringLiteral("0-0.001")), QStringLiteral("0"));
    EXPECT_EQ(TExpressionParser(QLatin1Char('.'), 4).ParseExpressionToString("1/3"),
              QStringLiteral("0.3333"));
}

// The separator applies both to reading numbers and to writing the result, so the comma parser
// writes SQRT(2) as "1,41".
TEST(ExpressionParser, NumbersAreReadWithTheParsersDecimalSeparator) {
    const TExpressionParser comma(QLatin1Char(','), 2);
    EXPECT_DOUBLE_EQ(comma.ParseExpressionToFloat(QStringLiteral("1,5+1")), 2.5);
    EXPECT_EQ(comma.ParseExpressionToString(QStringLiteral("SQRT(2)")), QStringLiteral("1,41"));
    EXPECT_DOUBLE_EQ(comma.ParseExpressionToFloat(QStringLiteral("SQRT(2)*100")), 141.0);
    // With a point separator a comma is an ignored character.
    EXPECT_DOUBLE_EQ(TExpressionParser().ParseExpressionToFloat(QStringLiteral("1,5")), 15.0);
}

// The fixed seed makes the 500 draws the same on every run. The division is real division and a-c
// may be negative. For example, a=1, b=2, c=5 gives "1+2*5-(1-5)/2", which is 1+10+2 = 13.
TEST(ExpressionParser, WrittenArithmeticMatchesComputedArithmetic) {
    QRandomGenerator rng(20240607);
    const TExpressionParser parser;
    for (int i = 0; i < 500; ++i) {
        const int a = rng.bounded(1, 1000), b = rng.bounded(1, 1000), c = rng.bounded(1, 1000);
        const QString text = QStringLiteral("%1+%2*%3-(%1-%3)/%2").arg(a).arg(b).arg(c);
        const double expected = a + double(b) * c - double(a - c) / b;
        EXPECT_NEAR(parser.ParseExpressionToFloat(text), expected, 1e-9) << text.toStdString();
    }
}

} // namespace
