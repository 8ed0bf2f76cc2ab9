/*
 * Collects the holes that have a pricking iron and that the toolbox result reaches, records each
 * in one edit scope, lets applyToolboxToHoles rebuild them, and commits.
 */
#include "commands/PrickingIronCommands.h"

TToolboxHoleUpdate applyToolboxResult(TDocumentSession& session,
                                      const TPrickingIronToolboxResult& result) {
    std::vector<TPM_Path*> holes;
    for (const auto& p : session.document()) {
        // With changed set, every hole with an iron qualifies; with accepted alone, only the
        // selected ones do.
        if (p->isHole() && p->FPrickingIron &&
            ((result.accepted && p->FSelected) || result.changed))
            holes.push_back(p.get());
    }
    if (holes.empty())
        return {};
    auto scope = session.beginEdit();
    for (TPM_Path* h : holes)
        scope.willChange(h);
    const TToolboxHoleUpdate r =
        applyToolboxToHoles(session.document(), result.accepted, result.changed,
                            result.selectedIron, result.reverseBlade, result.replacedIrons);
    scope.commit();
    return r;
}
