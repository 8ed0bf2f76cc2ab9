// Number boxes evaluate whatever the user types or pastes.
#include "base/Error.h"
#include "base/MathExpParser.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Feeds arbitrary bytes, decoded as UTF-8, to the expression parser once with "." and once with
// "," as the decimal separator. Each parse must either give a finite number and a non-empty text,
// or throw a TPelmoraError whose key is not empty; anything else aborts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QChar separator : {QLatin1Char('.'), QLatin1Char(',')}) {
        const TExpressionParser parser(separator, 2);
        try {
            const double v = parser.ParseExpressionToFloat(text);
            if (!std::isfinite(v))
                std::abort(); // every result is a number
            const QString s = parser.ParseExpressionToString(text);
            if (s.isEmpty())
                std::abort();
        } catch (const TPelmoraError& e) {
            if (e.key().isEmpty())
                std::abort();
        }
    }
    return 0;
}
