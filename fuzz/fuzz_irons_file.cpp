// The pricking-irons file reader on arbitrary bytes: an unreadable file must
// be refused with a reason, never crash, hang or run away with memory.

#include "stitching/PrickingIronCatalogue.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QString why;
    const auto groups = TPrickingIronCatalogue::parseFileBytes(bytes, &why);
    if (!groups && why.isEmpty())
        __builtin_trap(); // a refusal always says why
    return 0;
}
