/*
 * Helpers behind generator numbers and problems: range checks, number text for the command line,
 * and turning a problem's English or translated template into a message by filling its
 * placeholders from its arguments in order.
 */
#include "generators/GeneratorValues.h"

#include <algorithm>
#include <cmath>

bool isWithinRange(const TGeneratorNumber& n, double value) {
    return std::isfinite(value) && value >= n.minimum && value <= n.maximum;
}

QString plainNumber(double v) {
    // Zero returns at once because trimming "0.000000" would strip the zeros and then the point,
    // leaving nothing.
    if (v == 0.0)
        return QStringLiteral("0");
    // Six fixed decimals, then trailing zeros and a bare point are trimmed: 2.5 gives "2.500000"
    // and then "2.5", and 40 gives "40".
    QString s = QString::number(v, 'f', 6);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s;
}

QString rangeText(const TGeneratorNumber& n) {
    return QStringLiteral("from %1 to %2").arg(plainNumber(n.minimum), plainNumber(n.maximum));
}

namespace {

QString fill(QString text, const std::vector<TGeneratorProblem::TArg>& args,
             const std::function<QString(const TGeneratorProblem::TArg&)>& format) {
    for (const auto& a : args)
        text = text.arg(format(a));
    return text;
}

} // namespace

QString TGeneratorProblem::text(const TTranslateFn& tr, const TLengthFormatSettings& settings,
                                const QLocale& locale) const {
    return fill(translatedText(tr, key, english), args, [&](const TArg& a) {
        if (a.isLength)
            return formatLength(settings, true, false, a.value, locale);
        return locale.toString(qlonglong(std::llround(a.value)));
    });
}

QString TGeneratorProblem::englishText() const {
    return fill(english, args, [](const TArg& a) {
        return a.isLength
                   ? plainNumber(std::round(a.value * 1000.0) / 1000.0) + QStringLiteral(" mm")
                   : plainNumber(a.value);
    });
}

TGeneratorProblem generatorProblem(const char* key, const char* english, const char* option,
                                   std::vector<TGeneratorProblem::TArg> args) {
    TGeneratorProblem p;
    p.key = QString::fromLatin1(key);
    p.english = QString::fromUtf8(english);
    p.option = QString::fromLatin1(option);
    p.args = std::move(args);
    return p;
}
