#pragma once

// The layer commands of the layers panel and the Layer menu, over a document
// session. The active layer is the session's (activeLayer / setActiveLayer);
// the panel's own modes live in TLayerViewState. Every command that changes
// the document goes through one edit scope and so is one undo step; changes
// of the layer table alone record their snapshot too. Commands that cannot
// act (another layer is needed, nothing is selected) change nothing and
// return false.

#include "session/DocumentSession.h"

#include <QString>
#include <optional>
#include <vector>

// Window state of the layers panel that is not part of the document and is
// not saved.
struct TLayerViewState {
    // Every layer drawn at full opacity and Ctrl-click selection reaching
    // every layer.
    bool FIgnoreLayer = false;
    // The next choice of a layer row moves the selected shapes there.
    bool FIsLayerMoveMode = false;
    // The check box "No layer highlight": checked draws every layer at full
    // opacity, unchecked draws the shapes of other layers half transparent.
    bool FNoLayerHighlight = false;
};

// --- queries

// Position of the layer in display order, or -1.
int layerRow(const TShapeList& doc, int layerId);
bool layerHasShapes(const TShapeList& doc, int layerId);
// The layer after the given one in display order, if any.
std::optional<int> layerBelow(const TShapeList& doc, int layerId);
// The text of a layer's row: its name, or "** name **" for an independent layer.
QString layerRowText(const TShapeList& doc, int layerId);

// What the layer commands can do with the active layer's row selected.
struct TLayerCommandStates {
    bool moveUp = false;   // the row is not the first
    bool moveDown = false; // the row is not the last
    bool mergeIntoBelow = false;
    bool flatten = false; // at least two layers (also delete, hide others, show all)
    bool deleteLayer = false;
    bool hideOthers = false;
    bool showAll = false;
    bool moveOrDuplicateSelectionBelow = false; // shapes are selected and a layer lies below
};
TLayerCommandStates layerCommandStates(const TShapeList& doc, int activeLayer);

// Keeps the active layer a layer of the document, as rebuilding the list
// does: when it is not, the first visible layer becomes active, or the first
// layer when none is visible (a document without layers first gets one).
// Returns the active layer.
int ensureActiveLayerValid(TDocumentSession& session);

// The selection on the canvas is cleared: no shape selected or marked as
// clicked, and the drag values of the selected ones dropped. Returns how many
// shapes were selected.
int deselectAllShapesInDocument(TShapeList& doc);

// --- commands changing the layer table

// A new layer (next free id, "Layer n", visible) right after the active
// layer in display order. The active layer stays. Returns the new id.
int addLayerBelowActive(TDocumentSession& session);
// Deletes the active layer with every shape on it (nothing with fewer than
// two layers). The layer now at the deleted row's position becomes active,
// or the previous one when the last row was deleted.
bool deleteActiveLayer(TDocumentSession& session);
// Renames a layer. An empty (or unchanged) name changes nothing.
bool renameLayer(TDocumentSession& session, int layerId, const QString& newName);
// Moves the active layer one row up (delta -1) or down (+1); nothing at
// either end. The active layer stays.
bool moveActiveLayer(TDocumentSession& session, int delta);
// Inverts the independence of a layer and recomputes the intersections, as
// none are kept between an independent layer and the others.
bool toggleIndependentLayer(TDocumentSession& session, int layerId);

// --- visibility
bool setLayerVisible(TDocumentSession& session, int layerId, bool visible);
// Only the active layer visible.
bool hideOtherLayers(TDocumentSession& session);
bool showAllLayers(TDocumentSession& session);
// A double click on a row: with every layer visible nothing changes;
// otherwise only the double-clicked layer stays visible.
bool soloLayerOnDoubleClick(TDocumentSession& session, int layerId);

// --- merging
// The shapes of the layer below the active one move onto it and that layer
// goes.
bool mergeIntoBelow(TDocumentSession& session);
// Every shape onto the first layer, every other layer removed; the first
// layer becomes active.
bool flattenAllLayers(TDocumentSession& session);

// --- the selection and layers
// Every selected shape (and the other members of its mandala set) moves to
// the layer.
bool moveSelectionToLayer(TDocumentSession& session, int layerId);
// Copies of the selected shapes on the layer, which becomes independent. The
// copies get new ids; each group of the selection becomes one new group; of a
// mandala set the whole set is copied under one new set id; stitching-order
// links survive only between holes copied together.
bool duplicateSelectionToLayer(TDocumentSession& session, int layerId);
// The two above with the layer below the active one, which then becomes
// active (the selection is cleared).
bool moveSelectionToLayerBelow(TDocumentSession& session, TLayerViewState& state);
bool duplicateSelectionOnLayerBelow(TDocumentSession& session, TLayerViewState& state);

// --- the active layer
struct TLayerActivation {
    bool changed = false;        // another layer became active
    bool movedSelection = false; // layer-move mode moved the selection there
    int deselected = 0;          // shapes that were selected before
};
// The list selection moved to a layer's row. In layer-move mode the
// selection first moves to that layer and the mode ends. The layer becomes
// active and the selection on the canvas is cleared.
TLayerActivation activateLayer(TDocumentSession& session, TLayerViewState& state, int layerId);
// The layer of the first hit that is not on the active layer (the shapes
// under the cursor, in hit order), if any.
std::optional<int> layerToActivateFromHits(const std::vector<const TPM_Path*>& hits,
                                           int activeLayer);
