/*
 * Implements the layers panel's queries and commands over the layer table of TShapeList (the
 * Layers() order, visibility, independence and names) and over the session's active layer.
 * Commands check their preconditions first and return false without opening a scope. Otherwise
 * they change the document inside session.beginEdit() and commit, registering each shape with
 * willChange before its FLayerID changes. The "below" commands reuse moveSelectionToLayer or
 * duplicateSelectionToLayer and then activateLayer, which clears the canvas selection through
 * deselectAllShapesInDocument.
 */
#include "commands/LayerCommands.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

std::vector<TPM_Path*> shapesOnLayer(const TShapeList& doc, int layerId) {
    std::vector<TPM_Path*> res;
    for (const auto& p : doc) {
        if (p->FLayerID == layerId)
            res.push_back(p.get());
    }
    return res;
}

// The selected shapes and, for each mandala set among them, every other
// member of the set: the members of a set always share their layer.
std::vector<TPM_Path*> selectionWithMandalaSets(const TShapeList& doc) {
    // The first pass collects the sets that have a selected member. The second pass keeps document
    // order and adds each shape once, even when it is both selected and a set member.
    std::set<int> sets;
    for (const auto& p : doc) {
        if (p->FSelected && p->FMandalaID != 0)
            sets.insert(p->FMandalaID);
    }
    std::vector<TPM_Path*> res;
    for (const auto& p : doc) {
        if (p->FSelected || (p->FMandalaID != 0 && sets.count(p->FMandalaID)))
            res.push_back(p.get());
    }
    return res;
}

// Moves one id to a new position in the display order.
void placeLayerAt(TShapeList& doc, int layerId, int row) {
    // For example, order [1, 2, 3, 4] with new layer 4 placed at row 1 becomes [1, 4, 2, 3]. A row
    // past the end is clamped, so the id is appended.
    std::vector<int> order = doc.Layers();
    order.erase(std::remove(order.begin(), order.end(), layerId), order.end());
    row = std::clamp(row, 0, int(order.size()));
    order.insert(order.begin() + row, layerId);
    doc.setLayerOrder(order);
}

} // namespace

// ---------------------------------------------------------------------------
// Queries

int layerRow(const TShapeList& doc, int layerId) {
    const auto& l = doc.Layers();
    const auto it = std::find(l.begin(), l.end(), layerId);
    // The row is the index in Layers(); -1 marks an id that is not in the table, and callers test
    // for it.
    return it == l.end() ? -1 : int(it - l.begin());
}

bool layerHasShapes(const TShapeList& doc, int layerId) {
    return std::any_of(doc.begin(), doc.end(),
                       [layerId](const auto& p) { return p->FLayerID == layerId; });
}

std::optional<int> layerBelow(const TShapeList& doc, int layerId) {
    const int row = layerRow(doc, layerId);
    // An unknown layer and the last row both give no layer below.
    if (row < 0 || row + 1 >= int(doc.Layers().size()))
        return std::nullopt;
    return doc.Layers()[size_t(row + 1)];
}

QString layerRowText(const TShapeList& doc, int layerId) {
    const QString name = doc.GetLayerName(layerId);
    // Only the row text is decorated; the stored name stays as it is.
    if (doc.GetIsIndependentLayer(layerId))
        return QStringLiteral("** ") + name + QStringLiteral(" **");
    return name;
}

TLayerCommandStates layerCommandStates(const TShapeList& doc, int activeLayer) {
    TLayerCommandStates s;
    const int rows = int(doc.Layers().size());
    // When the active layer is missing, row is -1, so the moves, the merge and the selection
    // commands are off. For example, with three layers and the active layer at row 2, moveUp is
    // true while moveDown and mergeIntoBelow are false.
    const int row = layerRow(doc, activeLayer);
    const bool several = rows >= 2;
    s.moveUp = several && row > 0;
    s.moveDown = several && row >= 0 && row < rows - 1;
    s.mergeIntoBelow = s.moveDown;
    s.flatten = s.deleteLayer = s.hideOthers = s.showAll = several;
    const bool anySelected =
        std::any_of(doc.begin(), doc.end(), [](const auto& p) { return p->FSelected; });
    s.moveOrDuplicateSelectionBelow = anySelected && s.moveDown;
    return s;
}

int ensureActiveLayerValid(TDocumentSession& session) {
    TShapeList& doc = session.document();
    // A document without layers gets one first, so front() below always has an element.
    if (doc.Layers().empty())
        doc.addLayer(-1, QString(), true);
    if (doc.hasLayer(session.activeLayer()))
        return session.activeLayer();
    // The first layer stays the choice when no layer is visible.
    int chosen = doc.Layers().front();
    for (int id : doc.Layers()) {
        if (doc.GetlayerVisible(id)) {
            chosen = id;
            break;
        }
    }
    session.setActiveLayer(chosen);
    return chosen;
}

int deselectAllShapesInDocument(TShapeList& doc) {
    int n = 0;
    for (const auto& p : doc) {
        // The clicked mark is cleared on every shape, but only selected shapes drop their
        // temporary values and are counted.
        p->FIsManuallyClicked = false;
        if (p->FSelected) {
            p->FSelected = false;
            p->clearTempParams();
            ++n;
        }
    }
    return n;
}

// ---------------------------------------------------------------------------
// The layer table

int addLayerBelowActive(TDocumentSession& session) {
    TShapeList& doc = session.document();
    const int activeRow = layerRow(doc, session.activeLayer());
    auto scope = session.beginEdit();
    // The layer is made first and then moved right after the active row. With no valid active row
    // it stays where addLayer put it.
    const int id = doc.addLayer(-1, QString(), true);
    if (activeRow >= 0)
        placeLayerAt(doc, id, activeRow + 1);
    scope.commit(true);
    return id;
}

bool deleteActiveLayer(TDocumentSession& session) {
    TShapeList& doc = session.document();
    const int active = session.activeLayer();
    const int row = layerRow(doc, active);
    // With a single layer, or an active layer missing from the table, the command is refused
    // before a scope opens.
    if (doc.Layers().size() < 2 || row < 0)
        return false;
    auto scope = session.beginEdit();
    for (TPM_Path* p : shapesOnLayer(doc, active))
        scope.remove(p);
    doc.deleteLayer(active);
    // For example, deleting row 2 of three layers leaves two, so row min(2, 1) = 1 becomes active.
    // Deleting row 0 makes the former row 1, now row 0, active.
    const int newRow = std::min(row, int(doc.Layers().size()) - 1);
    session.setActiveLayer(doc.Layers()[size_t(newRow)]);
    // Choosing another row clears the selection on the canvas.
    deselectAllShapesInDocument(doc);
    scope.commit(true);
    return true;
}

bool renameLayer(TDocumentSession& session, int layerId, const QString& newName) {
    TShapeList& doc = session.document();
    // A missing layer or an unchanged name also returns false without an undo step.
    if (newName.isEmpty() || !doc.hasLayer(layerId) || doc.GetLayerName(layerId) == newName)
        return false;
    auto scope = session.beginEdit();
    doc.SetLayerName(layerId, newName);
    scope.commit(true);
    return true;
}

bool moveActiveLayer(TDocumentSession& session, int delta) {
    TShapeList& doc = session.document();
    const int active = session.activeLayer();
    const int row = layerRow(doc, active);
    const int target = row + delta;
    // For example, with three layers, row 0 and delta -1 give target -1 and are refused, while row
    // 1 and delta +1 swap rows 1 and 2. A larger delta swaps the two rows directly and leaves the
    // rows between them in place.
    if (row < 0 || delta == 0 || target < 0 || target >= int(doc.Layers().size()))
        return false;
    auto scope = session.beginEdit();
    std::vector<int> order = doc.Layers();
    std::swap(order[size_t(row)], order[size_t(target)]);
    doc.setLayerOrder(order);
    scope.commit(true);
    return true;
}

bool toggleIndependentLayer(TDocumentSession& session, int layerId) {
    TShapeList& doc = session.document();
    if (!doc.hasLayer(layerId))
        return false;
    auto scope = session.beginEdit();
    // Only pairs with a shape of this layer depend on its independence, so
    // those shapes' intersections are computed again.
    for (TPM_Path* p : shapesOnLayer(doc, layerId))
        scope.willChange(p);
    // The flag is flipped after the shapes are registered, inside the same scope.
    doc.SetIsIndependentLayer(layerId, !doc.GetIsIndependentLayer(layerId));
    scope.commit(true);
    return true;
}

// ---------------------------------------------------------------------------
// Visibility

namespace {

// Sets every layer's visibility from want(id); one undo step when anything
// changed.
template <typename F> bool setVisibilities(TDocumentSession& session, F want) {
    TShapeList& doc = session.document();
    bool changed = false;
    // The first pass only finds whether any layer would change, and the || stops calling want once
    // one differs. With no change no scope opens, so no empty undo step is recorded.
    for (int id : doc.Layers())
        changed = changed || doc.GetlayerVisible(id) != want(id);
    if (!changed)
        return false;
    auto scope = session.beginEdit();
    for (int id : doc.Layers())
        doc.SetlayerVisible(id, want(id));
    scope.commit(true);
    return true;
}

} // namespace

bool setLayerVisible(TDocumentSession& session, int layerId, bool visible) {
    TShapeList& doc = session.document();
    if (!doc.hasLayer(layerId))
        return false;
    // Every other layer keeps its current visibility, so only the given layer's flag can differ.
    return setVisibilities(
        session, [&](int id) { return id == layerId ? visible : doc.GetlayerVisible(id); });
}

bool hideOtherLayers(TDocumentSession& session) {
    const int active = session.activeLayer();
    return setVisibilities(session, [active](int id) { return id == active; });
}

bool showAllLayers(TDocumentSession& session) {
    return setVisibilities(session, [](int) { return true; });
}

bool soloLayerOnDoubleClick(TDocumentSession& session, int layerId) {
    TShapeList& doc = session.document();
    if (!doc.hasLayer(layerId))
        return false;
    // allVisible is read before anything changes. With every layer visible, the wanted state
    // equals the current one and setVisibilities returns false; otherwise every other layer is
    // hidden and this one shown.
    const bool allVisible = std::all_of(doc.Layers().begin(), doc.Layers().end(),
                                        [&](int id) { return doc.GetlayerVisible(id); });
    return setVisibilities(session, [&](int id) { return id == layerId ? true : allVisible; });
}

// ---------------------------------------------------------------------------
// Merging

bool mergeIntoBelow(TDocumentSession& session) {
    TShapeList& doc = session.document();
    const int active = session.activeLayer();
    const std::optional<int> below = layerBelow(doc, active);
    if (!below)
        return false;
    auto scope = session.beginEdit();
    // The shapes of the layer below are registered and moved onto the active layer before that
    // layer is deleted, so no shape keeps the deleted id.
    for (TPM_Path* p : shapesOnLayer(doc, *below)) {
        scope.willChange(p);
        p->FLayerID = active;
    }
    doc.deleteLayer(*below);
    scope.commit(true);
    return true;
}

bool flattenAllLayers(TDocumentSession& session) {
    TShapeList& doc = session.document();
    if (doc.Layers().size() < 2)
        return false;
    // The first layer in display order receives every shape.
    const int first = doc.Layers().front();
    auto scope = session.beginEdit();
    for (const auto& p : doc) {
        if (p->FLayerID != first) {
            scope.willChange(p.get());
            p->FLayerID = first;
        }
    }
    // The ids are copied out because deleteLayer changes the table that Layers() refers to; they
    // are then deleted from the last row backwards.
    const std::vector<int> others(doc.Layers().begin() + 1, doc.Layers().end());
    for (auto it = others.rbegin(); it != others.rend(); ++it)
        doc.deleteLayer(*it);
    // The selection is cleared only when the active layer actually changes, as happens when
    // another row is chosen.
    if (session.activeLayer() != first) {
        session.setActiveLayer(first);
        deselectAllShapesInDocument(doc);
    }
    scope.commit(true);
    return true;
}

// ---------------------------------------------------------------------------
// The selection and layers

bool moveSelectionToLayer(TDocumentSession& session, int layerId) {
    TShapeList& doc = session.document();
    if (!doc.hasLayer(layerId))
        return false;
    auto scope = session.beginEdit();
    for (TPM_Path* p : selectionWithMandalaSets(doc)) {
        if (p->FLayerID == layerId)
            continue;
        scope.willChange(p);
        p->FLayerID = layerId;
    }
    // When every shape was already on the target layer, or nothing was selected, no shape was
    // registered and nothing is committed.
    if (!scope.touchedAnything())
        return false;
    scope.commit();
    return true;
}

bool duplicateSelectionToLayer(TDocumentSession& session, int layerId) {
    TShapeList& doc = session.document();
    if (!doc.hasLayer(layerId))
        return false;
    const std::vector<TPM_Path*> selection = session.selectedShapes();
    if (selection.empty())
        return false;

    auto scope = session.beginEdit();
    // A target layer that is already independent is left as it is.
    if (!doc.GetIsIndependentLayer(layerId)) {
        // The shapes already there must lose their intersections with the
        // other layers.
        for (TPM_Path* p : shapesOnLayer(doc, layerId))
            scope.willChange(p);
        doc.SetIsIndependentLayer(layerId, true);
    }

    std::map<int, int> newGroup;
    // Group ids of 0 or below are kept, and each positive group gets one new id on first use. For
    // example, copies of shapes in groups 7, 7 and 0 get groups N, N and 0, where N is one fresh
    // nextId.
    auto groupOf = [&](int oldGroup) {
        if (oldGroup <= 0)
            return oldGroup;
        auto it = newGroup.find(oldGroup);
        if (it == newGroup.end())
            it = newGroup.emplace(oldGroup, session.nextId()).first;
        return it->second;
    };
    std::map<int, int> newHoleId;
    std::vector<TPM_Path*> copies;
    // Each copy gets a fresh FID. A hole also records source id to copy id in newHoleId for the
    // relinking pass below.
    auto addCopy = [&](const TPM_Path& src, int group, int mandalaId) {
        TPM_PathPtr c = src.createCopy();
        c->FGroupID = group;
        c->FID = session.nextId();
        c->FMandalaID = mandalaId;
        if (c->isHole())
            newHoleId[src.FID] = c->FID;
        copies.push_back(scope.add(std::move(c), layerId));
    };

    std::set<int> copiedSets;
    for (TPM_Path* p : selection) {
        if (p->FMandalaID == 0) {
            addCopy(*p, groupOf(p->FGroupID), 0);
            continue;
        }
        // insert returns false for a set already copied through an earlier selected member, so
        // each set is copied once however many of its members are selected.
        if (!copiedSets.insert(p->FMandalaID).second)
            continue;
        // The whole set comes along: its members are the sections the copy
        // of the first one would generate.
        const int group = groupOf(p->FGroupID);
        const int mandalaId = session.nextId();
        std::vector<const TPM_Path*> members;
        for (const auto& q : doc) {
            if (q->FMandalaID == p->FMandalaID)
                members.push_back(q.get());
        }
        for (const TPM_Path* q : members)
            addCopy(*q, group, mandalaId);
    }
    // A copied hole keeps its place in the thread only next to holes that
    // were copied with it.
    for (TPM_Path* c : copies) {
        if (!c->isHole())
            continue;
        auto relink = [&newHoleId](int id) {
            const auto it = newHoleId.find(id);
            return it == newHoleId.end() ? -1 : it->second;
        };
        // For example, with holes 10 → 11 → 12 of which 10 and 11 are copied, the copy of 10 links
        // forward to the copy of 11. The copy of 11 gets -1, because 12 was not copied.
        c->FPrevStitchID = relink(c->FPrevStitchID);
        c->FNextStitchID = relink(c->FNextStitchID);
    }
    scope.commit(true);
    return true;
}

bool moveSelectionToLayerBelow(TDocumentSession& session, TLayerViewState& state) {
    const std::optional<int> below = layerBelow(session.document(), session.activeLayer());
    if (!below || session.selectedShapes().empty())
        return false;
    // The command reports true and activates the layer below once such a layer exists and shapes
    // are selected.
    moveSelectionToLayer(session, *below);
    activateLayer(session, state, *below);
    return true;
}

bool duplicateSelectionOnLayerBelow(TDocumentSession& session, TLayerViewState& state) {
    const std::optional<int> below = layerBelow(session.document(), session.activeLayer());
    // The layer below is activated only after the duplication succeeds.
    if (!below || !duplicateSelectionToLayer(session, *below))
        return false;
    activateLayer(session, state, *below);
    return true;
}

// ---------------------------------------------------------------------------
// The active layer

TLayerActivation activateLayer(TDocumentSession& session, TLayerViewState& state, int layerId) {
    TLayerActivation r;
    TShapeList& doc = session.document();
    // An unknown layer or the already active one returns the unchanged result and leaves the move
    // mode on.
    if (!doc.hasLayer(layerId) || layerId == session.activeLayer())
        return r;
    if (state.FIsLayerMoveMode) {
        // The move runs before the layer becomes active, and the move mode ends whether or not
        // anything moved.
        r.movedSelection = moveSelectionToLayer(session, layerId);
        state.FIsLayerMoveMode = false;
    }
    session.setActiveLayer(layerId);
    r.deselected = deselectAllShapesInDocument(doc);
    r.changed = true;
    return r;
}

std::optional<int> layerToActivateFromHits(const std::vector<const TPM_Path*>& hits,
                                           int activeLayer) {
    for (const TPM_Path* p : hits) {
        // Null entries are skipped, and hits already on the active layer are passed over.
        if (p && p->FLayerID != activeLayer)
            return p->FLayerID;
    }
    return std::nullopt;
}
