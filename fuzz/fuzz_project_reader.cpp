// Project, template and copy-file readers on arbitrary bytes: a malformed
// file must give an error, never a crash, a hang or runaway memory.

#include "base/Error.h"
#include "model/ProjectFile.h"
#include "stitching/PrickingIronCatalogue.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static TPrickingIronGroups irons = [] {
        TPrickingIronGroups g;
        addBuiltInIrons(g, false, QStringLiteral("en"));
        return g;
    }();
    TLoadContext ctx;
    ctx.resolveIron = ironResolverFor(irons);
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        TLoadedProject p = loadProjectFromBytes(bytes, ctx);
        // What loads must save and load again.
        const QByteArray saved = saveProjectToBytes(*p.document, p.backdrops);
        TLoadedProject again = loadProjectFromBytes(saved, ctx);
        if (again.document->count() != p.document->count())
            __builtin_trap();
    } catch (const TPelmoraError&) {
    }
    try {
        loadTemplateFromBytes(bytes, ironResolverFor(irons));
    } catch (const TPelmoraError&) {
    }
    try {
        loadCopiedShapesFromBytes(bytes, ctx);
    } catch (const TPelmoraError&) {
    }
    return 0;
}
