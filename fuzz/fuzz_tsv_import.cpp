// Translation files come from outside: an import either replaces the table or
// fails and leaves it exactly as it was.
#include "base/Error.h"
#include "base/MultiLang.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

bool sameTable(const TMultiLang& a, const TMultiLang& b) {
    if (a.languageCodes() != b.languageCodes())
        return false;
    for (const QString& code : a.languageCodes()) {
        if (*a.language(code) != *b.language(code))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const TMultiLang builtIn;
    TMultiLang table = builtIn;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const int added = table.importTSVText(bytes);
        if (added == 0 && !sameTable(table, builtIn))
            std::abort(); // nothing imported: the built-in table is back
        for (const TLanguageMenuEntry& e : languageMenuEntries(table)) {
            if (e.caption.isEmpty() || e.switchCode.isEmpty())
                std::abort();
        }
    } catch (const TPelmoraError&) {
        if (!sameTable(table, builtIn))
            std::abort(); // a failed import changed the table
    }
    return 0;
}
