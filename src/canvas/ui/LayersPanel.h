#pragma once

// The layers panel: the list lbLayers (one row per layer in display order,
// the check box showing its visibility, the selected row the active layer),
// the buttons btnAddLayer and btnDeleteLayer, the check box
// chkHighlightActiveLayer and the context menu pmnLayerList. The panel owns
// the layer commands (actLayer_...); the main window puts the same actions
// into its Layer menu and the canvas menu's Layer submenu, so the commands,
// their shortcuts and their enabled states exist once.
//
// Every command works through the core layer commands over the session, so
// each change of the document is one undo step. The window keeps the list in
// step with the document by calling rebuildLayerList after new, load, undo
// and redo, and updateLayerCommandStates when the selection changes.

#include "commands/LayerCommands.h"

#include <QListWidget>
#include <QWidget>
#include <functional>
#include <optional>

class QAction;
class QCheckBox;
class QMenu;
class QPushButton;
class TMultiLang;

// The list box: a click on a row's check box toggles only the check, never
// the selected row, so toggling a layer's visibility leaves the active layer
// alone.
class TLayerListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TLayerListBox(QWidget* parent = nullptr);
    // The check box of a row, in viewport coordinates (empty for no row).
    QRect checkBoxRect(int row) const;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    int checkBoxRowAt(QPoint pos) const;
    int m_pressedCheckRow = -1;
};

// The questions the panel asks; tests answer them.
struct TLayerPanelPrompts {
    // Yes: true.
    std::function<bool(QWidget* parent, const QString& text)> confirmDelete;
    // The new name, or nothing when cancelled.
    std::function<std::optional<QString>(QWidget* parent, const QString& caption,
                                         const QString& prompt, const QString& current)>
        askLayerName;
};

class TLayersPanel : public QWidget {
    Q_OBJECT
public:
    // The session and the state are not owned and must outlive the panel.
    TLayersPanel(TDocumentSession& session, TLayerViewState& state, QWidget* parent = nullptr);

    // The table questions are worded with (not owned; null: English).
    void setTranslation(const TMultiLang* table, const QString& langId);
    void setPrompts(TLayerPanelPrompts prompts);

    // Refills the list from the document; the active layer's row is selected
    // (an active layer that no longer exists is replaced, see
    // ensureActiveLayerValid). Updates the command states.
    void rebuildLayerList();
    // Enables the commands that need a second layer, a row above or below,
    // or selected shapes.
    void updateLayerCommandStates();

    // The commands (also reached through the actions).
    void addLayer();
    void deleteLayer(); // asks first when the layer holds shapes
    void changeLayerName();
    void moveLayerUp();
    void moveLayerDown();
    void toggleIndependentLayer();
    void hideOtherLayers();
    void showAllLayers();
    void toggleIgnoreLayer();
    void toggleHighlight();
    void mergeIntoBelow();
    void flattenAllLayers();
    void moveSelectionBelow();
    void duplicateSelectionBelow();
    void startMoveToAnotherLayer();
    // Esc in layer-move mode.
    void cancelMoveMode();
    // actLayer_ActivateLayerOfSelectedShape, with the shapes the window hit
    // under the last mouse position (all layers; inside test when none).
    void activateLayerOfHits(const std::vector<const TPM_Path*>& hits);

    // The Layer menu's entries in order, a null entry standing for a separator.
    QList<QAction*> layerMenuActions() const;
    // The canvas context menu's Layer submenu.
    QList<QAction*> canvasLayerMenuActions() const;

    TLayerListBox* list() const { return lbLayers; }
    QMenu* contextMenu() const { return pmnLayerList; }

    QPushButton* btnAddLayer = nullptr;
    QPushButton* btnDeleteLayer = nullptr;
    QCheckBox* chkHighlightActiveLayer = nullptr;

    QAction* actLayer_AddNewLayer = nullptr;
    QAction* actLayer_DeleteLayer = nullptr;
    QAction* actLayer_ChangeName = nullptr;
    QAction* actLayer_MoveUp = nullptr;
    QAction* actLayer_MoveDown = nullptr;
    QAction* actLayer_ToggleIndependentLayer = nullptr;
    QAction* actLayer_HideOtherLayers = nullptr;
    QAction* actLayer_ShowAllLayers = nullptr;
    QAction* actLayer_IgnoreLayer = nullptr;
    QAction* actLayer_HighlightShapesOnCurrentLayer = nullptr;
    QAction* actLayer_MergeIntoBelow = nullptr;
    QAction* actLayer_FlattenAllLayers = nullptr;
    QAction* actLayer_MoveSelectedShapesToTheLayerBelow = nullptr;
    QAction* actLayer_DuplicateSelectedShapesOnBelowLayer = nullptr;
    QAction* actLayer_MoveToAnotherLayer = nullptr;
    QAction* actLayer_ActivateLayerOfSelectedShape = nullptr;

Q_SIGNALS:
    // Another layer became active (the window repaints and refreshes the
    // banners; new shapes go there through the session).
    void activeLayerChanged(int layerId);
    // The command cleared the selection of shapes: the window ends text
    // editing and the other selection-bound modes (deselectAllShapes).
    void shapesDeselected();
    // The canvas must be painted again: visibility, highlight, ignore or move
    // mode changed (changes of the document also repaint through the session).
    void canvasRepaintRequested();
    // Layer-ignore mode, layer-move mode or the highlight setting changed.
    void layerModesChanged();
    // actLayer_ActivateLayerOfSelectedShape was chosen: the window hit-tests
    // the last mouse position and calls activateLayerOfHits.
    void activateLayerUnderCursorRequested();

private:
    QAction* makeAction(const char* name, const char* caption, const QKeySequence& keys);
    QString text(const char* key, const char* english) const;
    // The rows from the document, the active layer's selected.
    void refillList();
    // Runs a command; when it changed anything, the list and the signals
    // follow (a change of the active layer also clears the selection).
    bool runCommand(const std::function<bool()>& command, bool clearsSelection);
    // After a command: list, command states and the signals for what changed.
    void afterCommand(int activeBefore, bool deselected);
    void rowChanged(QListWidgetItem* current);
    void checkChanged(QListWidgetItem* item);
    void rowDoubleClicked(QListWidgetItem* item);

    TDocumentSession& m_session;
    TLayerViewState& m_state;
    TLayerPanelPrompts m_prompts;
    const TMultiLang* m_table = nullptr; // not owned
    QString m_lang = QStringLiteral("en");
    bool m_updating = false;

    TLayerListBox* lbLayers = nullptr;
    QMenu* pmnLayerList = nullptr;
};
