/*
 * Edits the corner between two line shapes, either extending or trimming both to meet or cutting
 * the corner with a bevel arc. Each operation computes its plan from the current geometry before
 * opening an edit scope, so a failed plan returns its error with the document unchanged. Changes
 * go through the scope, with willChange before a line is redrawn, and are committed once, so a
 * whole selection of corners becomes one committed edit.
 */
#include "commands/CornerCommands.h"

#include "model/ShapeList.h"

#include <algorithm>
#include <unordered_set>

namespace {

// Applies one bevel plan inside an edit scope. Shapes removed are added to
// `gone`.
TBevelResult applyBevel(TDocumentSession& session, TDocumentSession::TEditScope& scope,
                        const TBevelPlan& plan, std::unordered_set<const TPM_Path*>& gone) {
    // Removes the shapes the plan joins, then for each of the two lines either removes it or
    // redraws it between its new end points, and adds the arc to the active layer. Every removed
    // shape goes into `gone`, so the caller can skip later pairs that use it.
    TBevelResult r;
    for (TPM_Path* n : plan.joined) {
        scope.remove(n);
        gone.insert(n);
    }
    TPM_Path** results[2] = {&r.line1, &r.line2};
    const TBevelLineChange* changes[2] = {&plan.line1, &plan.line2};
    for (int i = 0; i < 2; ++i) {
        const TBevelLineChange& c = *changes[i];
        if (c.removed) {
            scope.remove(c.line);
            gone.insert(c.line);
        } else {
            scope.willChange(c.line);
            // Only a redrawn line is reported back; a removed one leaves its result field
            // untouched.
            c.line->drawLinePath(c.start, c.end);
            *results[i] = c.line;
        }
    }
    r.arc = scope.add(makeBevelArc(plan, session.nextId()), session.activeLayer());
    return r;
}

// Each bevel leaves every shape of the document unselected, including shapes it did not touch.
void clearSelection(TShapeList& doc) {
    for (const TPM_PathPtr& p : doc)
        p->FSelected = false;
}

} // namespace

// The style the session's load context holds as current: palette index, colour, thickness and
// dash.
TLineStyle currentLineStyle(const TDocumentSession& session) {
    const TLoadContext& c = session.loadContext();
    return {c.currentPalletIndex, c.currentColor, c.currentThickness, c.currentDash};
}

TGeomResult<TPointF> extendOrTrimLines(TDocumentSession& session, TPM_Path* line1,
                                       TPM_Path* line2) {
    // The same line twice counts as too few shapes, as does a null.
    if (line1 == nullptr || line2 == nullptr || line1 == line2)
        return TGeomError::NotEnoughShapes;
    // Planned before the edit scope opens, so a failure leaves both lines as they were.
    TGeomResult<TLineMeeting> m = planExtendOrTrimLines(*line1, *line2);
    if (!m)
        return m.error();
    auto scope = session.beginEdit();
    scope.willChange(line1);
    scope.willChange(line2);
    line1->drawLinePath(m->start1, m->end1);
    line2->drawLinePath(m->start2, m->end2);
    scope.commit();
    return m->point;
}

TGeomResult<TPointF> extendOrTrimSelectedLines(TDocumentSession& session) {
    const std::vector<TPM_Path*> sel = session.selectedShapes();
    // Exactly two shapes, both lines; any other selection fails before planning.
    if (sel.size() != 2)
        return TGeomError::NotEnoughShapes;
    if (!sel[0]->isLine() || !sel[1]->isLine())
        return TGeomError::WrongShapeType;
    return extendOrTrimLines(session, sel[0], sel[1]);
}

TGeomResult<TBevelResult> bevelCorner(TDocumentSession& session, TPM_Path* line1, TPM_Path* line2,
                                      float radius) {
    if (line1 == nullptr || line2 == nullptr || line1 == line2)
        return TGeomError::NotEnoughShapes;
    // Each line's reference point is taken from that line as it is now.
    TGeomResult<TBevelPlan> plan =
        planBevelCorner(session.document(), *line1, *line2, bevelReferencePoint(*line1),
                        bevelReferencePoint(*line2), radius);
    if (!plan)
        return plan.error();
    std::unordered_set<const TPM_Path*> gone;
    auto scope = session.beginEdit();
    const TBevelResult r = applyBevel(session, scope, *plan, gone);
    clearSelection(session.document());
    scope.commit();
    return r;
}

TGeomResult<std::vector<TPM_Path*>> bevelSelectedLines(TDocumentSession& session,
                                                       const std::vector<TPM_Path*>& selection,
                                                       float radius) {
    std::vector<TPM_Path*> lines;
    // Drops nulls, non-line shapes and repeats, keeping the selection order.
    for (TPM_Path* p : selection) {
        if (p != nullptr && p->isLine() && std::find(lines.begin(), lines.end(), p) == lines.end())
            lines.push_back(p);
    }
    if (lines.size() < 2)
        return TGeomError::NotEnoughShapes;
    // The reference points are fixed before any line changes.
    std::vector<TPointF> refs;
    for (TPM_Path* l : lines)
        refs.push_back(bevelReferencePoint(*l));

    // Each pair indexes into `lines`, so `refs[i]` stays the reference point of `lines[i]`.
    const std::vector<std::pair<size_t, size_t>> pairs = bevelCornerPairs(lines);
    if (pairs.empty())
        return TGeomError::NotConnected;

    std::vector<TPM_Path*> arcs;
    TGeomError firstError = TGeomError::None;
    std::unordered_set<const TPM_Path*> gone;
    auto scope = session.beginEdit();
    for (const auto& [i, j] : pairs) {
        // A line removed by an earlier bevel is skipped; a redrawn line is planned again from its
        // new geometry with its original reference point.
        if (gone.count(lines[i]) || gone.count(lines[j]))
            continue;
        TGeomResult<TBevelPlan> plan =
            planBevelCorner(session.document(), *lines[i], *lines[j], refs[i], refs[j], radius);
        // Only the first failure is kept; the remaining pairs are still tried.
        if (!plan) {
            if (firstError == TGeomError::None)
                firstError = plan.error();
            continue;
        }
        arcs.push_back(applyBevel(session, scope, *plan, gone).arc);
    }
    // When no bevel succeeded, nothing was applied and the scope is not committed; the first
    // failure is returned, or NotConnected if none was recorded.
    if (arcs.empty())
        return firstError == TGeomError::None ? TGeomError::NotConnected : firstError;
    clearSelection(session.document());
    scope.commit();
    return arcs;
}
