/*
 * Carries out the Edit menu commands on the session's selection. Each command first gathers its
 * shapes: selectedOfTypes filters by FShapeType, and withMandalaSets adds the rest of any mandala
 * set. When there is nothing to act on it returns 0 or null; otherwise it opens one edit scope,
 * marks shapes with willChange, remove, insert or add, and commits. Commands that make shapes
 * start a counter at session.lastId() and store it back with setLastId, so later commands keep
 * counting from there.
 */
#include "commands/EditCommands.h"

#include "geometry/Offsets.h"
#include "geometry/PathOperations.h"
#include "geometry/ShapeTransform.h"
#include "session/DocumentSession.h"

#include <set>
#include <unordered_set>

namespace {

// A shape is listed once even when its type matches several entries, because the inner loop stops
// at the first match; the order is that of selectedShapes.
std::vector<TPM_Path*> selectedOfTypes(TDocumentSession& session,
                                       std::initializer_list<const char*> types) {
    std::vector<TPM_Path*> out;
    for (TPM_Path* p : session.selectedShapes()) {
        for (const char* t : types) {
            if (p->FShapeType == QLatin1String(t)) {
                out.push_back(p);
                break;
            }
        }
    }
    return out;
}

// The shapes plus every other member of the mandala sets among them.
std::vector<TPM_Path*> withMandalaSets(TShapeList& doc, const std::vector<TPM_Path*>& shapes) {
    // Only positive ids count as sets. The given shapes stay first in the result, and each other
    // member is appended once, in document order, because listed excludes shapes already given.
    std::set<int> sets;
    std::unordered_set<const TPM_Path*> listed(shapes.begin(), shapes.end());
    for (const TPM_Path* p : shapes) {
        if (p->FMandalaID > 0)
            sets.insert(p->FMandalaID);
    }
    std::vector<TPM_Path*> out = shapes;
    for (const auto& p : doc) {
        if (p->FMandalaID > 0 && sets.count(p->FMandalaID) && !listed.count(p.get()))
            out.push_back(p.get());
    }
    return out;
}

} // namespace

int deleteSelectedShapes(TDocumentSession& session) {
    // Only selected shapes on the active layer are chosen; the mandala partners added afterwards
    // are not filtered by layer.
    const int layer = session.activeLayer();
    std::vector<TPM_Path*> chosen;
    for (TPM_Path* p : session.selectedShapes()) {
        if (p->FLayerID == layer)
            chosen.push_back(p);
    }
    chosen = withMandalaSets(session.document(), chosen);
    if (chosen.empty())
        return 0;
    auto scope = session.beginEdit();
    for (TPM_Path* p : chosen)
        scope.remove(p);
    scope.commit();
    return int(chosen.size());
}

int selectAllShapes(TDocumentSession& session, const TPalletList* pallets) {
    TShapeList& doc = session.document();
    const int layer = session.activeLayer();
    int n = 0;
    for (const auto& p : doc) {
        // The visibility tests run per shape. Shapes selected before the call stay selected and
        // are counted too, so n can exceed the number selected here.
        if (p->FLayerID == layer && doc.GetlayerVisible(layer) && isPalletVisibleFor(*p, pallets))
            p->FSelected = true;
        n += p->FSelected ? 1 : 0;
    }
    return n;
}

int moveSelectionBy(TDocumentSession& session, TPointF d) {
    const std::vector<TPM_Path*> shapes = session.selectedShapes();
    // A zero offset returns before any scope opens, so it records no undo step.
    if (shapes.empty() || (d.x == 0.0f && d.y == 0.0f))
        return 0;
    auto scope = session.beginEdit();
    for (TPM_Path* p : shapes) {
        scope.willChange(p);
        moveShapeBy(*p, d);
    }
    scope.commit();
    return int(shapes.size());
}

int reverseSelectedPaths(TDocumentSession& session) {
    const auto paths = selectedOfTypes(session, {"LINE", "BEZIER", "ARC"});
    if (paths.empty())
        return 0;
    auto scope = session.beginEdit();
    int n = 0;
    for (TPM_Path* p : paths) {
        scope.willChange(p);
        // Every path is registered with willChange, but only those that reversePath accepts are
        // counted.
        n += reversePath(*p) == TGeomError::None ? 1 : 0;
    }
    scope.commit();
    return n;
}

int convertSelectedArcsToBeziers(TDocumentSession& session) {
    const auto arcs = selectedOfTypes(session, {"ARC"});
    if (arcs.empty())
        return 0;
    int counter = session.lastId();
    int n = 0;
    auto scope = session.beginEdit();
    for (TPM_Path* arc : arcs) {
        // Arcs that fail checkArcShape are skipped before willChange, so they are not registered
        // as changed.
        if (checkArcShape(*arc) != TGeomError::None)
            continue;
        scope.willChange(arc);
        auto pieces = convertArcToBeziers(*arc, counter);
        if (!pieces)
            continue;
        ++n;
        // The pieces come before the arc along it: keep that drawing order.
        int at = session.document().indexOf(arc);
        // The pieces are inserted from the arc's index with at++. For example, an arc at index 4
        // split into three pieces puts them at 4, 5 and 6, and the arc moves to 7.
        for (TPM_PathPtr& piece : pieces.value()) {
            piece->FGUID = QUuid::createUuid();
            piece->FSelected = true;
            scope.insert(at++, std::move(piece));
        }
    }
    // The counter is stored back once after the loop and covers the ids taken by every arc's
    // pieces.
    session.setLastId(counter);
    scope.commit();
    return n;
}

TPM_Path* convertSelectionToTemplate(TDocumentSession& session, const TLineStyle& style,
                                     bool keepOriginals) {
    std::vector<TPM_Path*> shapes = session.selectedShapes();
    if (shapes.empty())
        return nullptr;
    // Chaining may turn shapes round: they are changed shapes either way.
    auto scope = session.beginEdit();
    for (TPM_Path* p : shapes)
        scope.willChange(p);
    int counter = session.lastId();
    auto outline = combineIntoOutline(shapes, false, true, style, counter, &session.document());
    if (!outline) {
        scope.commit();
        return nullptr;
    }
    session.setLastId(counter);
    for (const auto& p : session.document())
        p->FSelected = false;
    // The originals and their mandala partners go only after the selection is cleared, so the new
    // outline ends up the only selected shape.
    if (!keepOriginals) {
        for (TPM_Path* p : withMandalaSets(session.document(), shapes))
            scope.remove(p);
    }
    // take moves the shape out of the result; scope.add returns the pointer that the document now
    // owns.
    TPM_PathPtr made = outline.take();
    made->FSelected = true;
    TPM_Path* added = scope.add(std::move(made), session.activeLayer());
    scope.commit();
    return added;
}

int separateSelectedTemplates(TDocumentSession& session, const TLineStyle& style) {
    const auto templates = selectedOfTypes(session, {"OTHER"});
    if (templates.empty())
        return 0;
    int counter = session.lastId();
    std::vector<TPM_PathPtr> made;
    // The shapes of every template are collected before the scope opens. A template that yields no
    // shapes is still removed below.
    for (TPM_Path* t : templates)
        outlineToShapes(t->FData, made, 1.0f, 0, style, counter);
    session.setLastId(counter);
    auto scope = session.beginEdit();
    for (const auto& p : session.document())
        p->FSelected = false;
    for (TPM_Path* p : withMandalaSets(session.document(), templates))
        scope.remove(p);
    // The count is taken before the loop moves the pointers out of made.
    const int n = int(made.size());
    for (TPM_PathPtr& s : made) {
        s->FSelected = true;
        scope.add(std::move(s), session.activeLayer());
    }
    scope.commit();
    return n;
}

TGeomResult<std::vector<TPM_Path*>> drawBoundaryRectangle(TDocumentSession& session, float margin,
                                                          const TLineStyle& style) {
    int counter = session.lastId();
    auto lines = makeDocumentBoundary(session.document(), margin, style, counter);
    // An error from makeDocumentBoundary returns before lastId or the document changes.
    if (!lines)
        return lines.error();
    session.setLastId(counter);
    std::vector<TPM_Path*> added;
    auto scope = session.beginEdit();
    for (TPM_PathPtr& l : lines.value())
        added.push_back(scope.add(std::move(l), session.activeLayer()));
    scope.commit();
    return added;
}
