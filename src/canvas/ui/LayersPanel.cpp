/*
 * Shows the drawing's layers as a checkable list and runs the layer commands on the session.
 * TLayerListBox handles clicks on the check boxes itself, so a click there toggles visibility
 * without choosing the row, and a right click never chooses a row. TLayersPanel fills one row per
 * layer, with the layer id in the item data, and calls free layer functions on the session. After
 * each command it refills the list and emits signals so the window repaints, deselects or updates
 * its modes. m_updating marks changes the panel makes to the list itself, so rowChanged and
 * checkChanged ignore the signals those changes fire.
 */
#include "canvas/ui/LayersPanel.h"

#include "base/MultiLang.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QVBoxLayout>

namespace {

constexpr int kLayerIdRole = Qt::UserRole;
// Rows of independent layers are drawn in opaque red.
constexpr QRgb kIndependentRowColor = 0xFFFF0000u;

// A null item gives -1.
int layerIdOf(const QListWidgetItem* item) {
    return item ? item->data(kLayerIdRole).toInt() : -1;
}

} // namespace

// ---------------------------------------------------------------------------

TLayerListBox::TLayerListBox(QWidget* parent) : QListWidget(parent) {
    setObjectName(QStringLiteral("lbLayers"));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setContextMenuPolicy(Qt::CustomContextMenu);
}

// Builds the option the way the view paints the row, with both a check indicator and text, so the
// rectangle the style returns matches the box that is drawn.
QRect TLayerListBox::checkBoxRect(int row) const {
    const QListWidgetItem* it = item(row);
    if (!it)
        return {};
    QStyleOptionViewItem opt;
    initViewItemOption(&opt);
    const QModelIndex idx = indexFromItem(it);
    opt.rect = visualRect(idx);
    opt.index = idx;
    opt.features |= QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    opt.checkState = it->checkState();
    opt.text = it->text();
    return style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, this);
}

// Returns -1 when pos is over no row, or over a row but outside its check box.
int TLayerListBox::checkBoxRowAt(QPoint pos) const {
    const int row = indexAt(pos).row();
    return row >= 0 && checkBoxRect(row).contains(pos) ? row : -1;
}

void TLayerListBox::mousePressEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    if (e->button() == Qt::LeftButton) {
        // A press on a check box is only recorded and swallowed, so the current row stays as it
        // is. The toggle happens on release.
        m_pressedCheckRow = checkBoxRowAt(pos);
        if (m_pressedCheckRow >= 0) {
            e->accept();
            return;
        }
    } else if (e->button() == Qt::RightButton) {
        // The context menu acts on the active layer and the selected shapes;
        // a right click must not choose another layer.
        e->accept();
        return;
    }
    QListWidget::mousePressEvent(e);
}

void TLayerListBox::mouseReleaseEvent(QMouseEvent* e) {
    if (m_pressedCheckRow >= 0) {
        const int row = m_pressedCheckRow;
        m_pressedCheckRow = -1;
        // The box toggles only when the mouse is released over the same row's box, so dragging off
        // cancels the toggle. setCheckState fires itemChanged, which reaches checkChanged.
        if (checkBoxRowAt(e->position().toPoint()) == row) {
            QListWidgetItem* it = item(row);
            it->setCheckState(it->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        }
        e->accept();
        return;
    }
    QListWidget::mouseReleaseEvent(e);
}

void TLayerListBox::mouseDoubleClickEvent(QMouseEvent* e) {
    // A quick second click on a check box toggles it again.
    if (e->button() == Qt::LeftButton && checkBoxRowAt(e->position().toPoint()) >= 0) {
        // Routing the event through mousePressEvent means the following release toggles the box.
        // The base handler is skipped, so no itemDoubleClicked and no soloing happens.
        mousePressEvent(e);
        return;
    }
    QListWidget::mouseDoubleClickEvent(e);
}

// ---------------------------------------------------------------------------

TLayersPanel::TLayersPanel(TDocumentSession& session, TLayerViewState& state, QWidget* parent)
    : QWidget(parent), m_session(session), m_state(state) {
    setObjectName(QStringLiteral("pnlLayers"));
    lbLayers = new TLayerListBox(this);

    btnAddLayer = new QPushButton(QStringLiteral("+"), this);
    btnAddLayer->setObjectName(QStringLiteral("btnAddLayer"));
    btnAddLayer->setToolTip(QStringLiteral("Add a new layer"));
    btnAddLayer->setProperty("hintKey", QStringLiteral("actLayer_AddNewLayer"));
    btnDeleteLayer = new QPushButton(QStringLiteral("-"), this);
    btnDeleteLayer->setObjectName(QStringLiteral("btnDeleteLayer"));
    btnDeleteLayer->setToolTip(QStringLiteral("Delete the current layer"));
    btnDeleteLayer->setProperty("hintKey", QStringLiteral("actLayer_DeleteLayer"));
    for (QPushButton* b : {btnAddLayer, btnDeleteLayer})
        b->setFixedWidth(b->fontMetrics().height() * 2);
    chkHighlightActiveLayer = new QCheckBox(QStringLiteral("No layer highlight"), this);
    chkHighlightActiveLayer->setObjectName(QStringLiteral("chkHighlightActiveLayer"));
    chkHighlightActiveLayer->setToolTip(QStringLiteral("Highlight the shapes on the active layer"));
    chkHighlightActiveLayer->setProperty("hintKey",
                                         QStringLiteral("actLayer_HighlightShapesOnCurrentLayer"));
    // The box's checked state is FNoLayerHighlight itself, as the toggled handler below keeps it.
    chkHighlightActiveLayer->setChecked(m_state.FNoLayerHighlight);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(btnAddLayer);
    buttons->addWidget(btnDeleteLayer);
    buttons->addWidget(chkHighlightActiveLayer, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(lbLayers, 1);
    layout->addLayout(buttons);

    // Every shortcut is Ctrl+Alt plus a letter.
    const auto key = [](int k) { return QKeySequence(Qt::CTRL | Qt::ALT | k); };
    actLayer_AddNewLayer = makeAction("actLayer_AddNewLayer", "Add a new layer", key(Qt::Key_N));
    // Ctrl+Alt+D belongs to deleting; the duplicate command is reached
    // through the menus (one key cannot start two commands).
    actLayer_DeleteLayer = makeAction("actLayer_DeleteLayer", "Delete layer", key(Qt::Key_D));
    actLayer_ChangeName = makeAction("actLayer_ChangeName", "Change layer name", key(Qt::Key_C));
    actLayer_MoveUp = makeAction("actLayer_MoveUp", "Move layer one up", key(Qt::Key_U));
    actLayer_MoveDown = makeAction("actLayer_MoveDown", "Move layer one down", key(Qt::Key_J));
    actLayer_ToggleIndependentLayer = makeAction(
        "actLayer_ToggleIndependentLayer", "Set or Unset as Independent Layer", QKeySequence());
    actLayer_HideOtherLayers =
        makeAction("actLayer_HideOtherLayers", "Hide other layers", key(Qt::Key_H));
    actLayer_ShowAllLayers =
        makeAction("actLayer_ShowAllLayers", "Show all layers", key(Qt::Key_A));
    actLayer_IgnoreLayer =
        makeAction("actLayer_IgnoreLayer", "Toggle \"Ignore Laser\" mode", key(Qt::Key_I));
    actLayer_HighlightShapesOnCurrentLayer =
        makeAction("actLayer_HighlightShapesOnCurrentLayer",
                   "Toggle Highlighting the shapes on the active layer", key(Qt::Key_E));
    actLayer_MergeIntoBelow =
        makeAction("actLayer_MergeIntoBelow", "Merge with below layer", key(Qt::Key_M));
    actLayer_FlattenAllLayers =
        makeAction("actLayer_FlattenAllLayers", "Flatten all layers", key(Qt::Key_F));
    actLayer_MoveSelectedShapesToTheLayerBelow =
        makeAction("actLayer_MoveSelectedShapesToTheLayerBelow",
                   "Move the selected shapes to the layer below", key(Qt::Key_Y));
    actLayer_DuplicateSelectedShapesOnBelowLayer =
        makeAction("actLayer_DuplicateSelectedShapesOnBelowLayer",
                   "Duplicate the selected shapes on the layer below", QKeySequence());
    actLayer_MoveToAnotherLayer = makeAction(
        "actLayer_MoveToAnotherLayer", "Move selected shapes to another layer", key(Qt::Key_Q));
    actLayer_ActivateLayerOfSelectedShape =
        makeAction("actLayer_ActivateLayerOfSelectedShape",
                   "Activate the layer of the shape under the mouse cursor", QKeySequence());

    // The null entries of layerMenuActions become separators.
    pmnLayerList = new QMenu(this);
    pmnLayerList->setObjectName(QStringLiteral("pmnLayerList"));
    for (QAction* a : layerMenuActions()) {
        if (a)
            pmnLayerList->addAction(a);
        else
            pmnLayerList->addSeparator();
    }
    connect(lbLayers, &QWidget::customContextMenuRequested, this,
            [this](QPoint at) { pmnLayerList->popup(lbLayers->viewport()->mapToGlobal(at)); });

    // Activating the layer under the cursor is connected separately, because it only asks the
    // window through a signal.
    const std::pair<QAction*, void (TLayersPanel::*)()> handlers[] = {
        {actLayer_AddNewLayer, &TLayersPanel::addLayer},
        {actLayer_DeleteLayer, &TLayersPanel::deleteLayer},
        {actLayer_ChangeName, &TLayersPanel::changeLayerName},
        {actLayer_MoveUp, &TLayersPanel::moveLayerUp},
        {actLayer_MoveDown, &TLayersPanel::moveLayerDown},
        {actLayer_ToggleIndependentLayer, &TLayersPanel::toggleIndependentLayer},
        {actLayer_HideOtherLayers, &TLayersPanel::hideOtherLayers},
        {actLayer_ShowAllLayers, &TLayersPanel::showAllLayers},
        {actLayer_IgnoreLayer, &TLayersPanel::toggleIgnoreLayer},
        {actLayer_HighlightShapesOnCurrentLayer, &TLayersPanel::toggleHighlight},
        {actLayer_MergeIntoBelow, &TLayersPanel::mergeIntoBelow},
        {actLayer_FlattenAllLayers, &TLayersPanel::flattenAllLayers},
        {actLayer_MoveSelectedShapesToTheLayerBelow, &TLayersPanel::moveSelectionBelow},
        {actLayer_DuplicateSelectedShapesOnBelowLayer, &TLayersPanel::duplicateSelectionBelow},
        {actLayer_MoveToAnotherLayer, &TLayersPanel::startMoveToAnotherLayer},
    };
    for (const auto& [action, handler] : handlers)
        connect(action, &QAction::triggered, this, handler);
    connect(actLayer_ActivateLayerOfSelectedShape, &QAction::triggered, this,
            &TLayersPanel::activateLayerUnderCursorRequested);

    connect(btnAddLayer, &QPushButton::clicked, this, &TLayersPanel::addLayer);
    connect(btnDeleteLayer, &QPushButton::clicked, this, &TLayersPanel::deleteLayer);
    // toggleHighlight also goes through this handler, since it toggles the box. The action and the
    // box therefore share one path.
    connect(chkHighlightActiveLayer, &QCheckBox::toggled, this, [this](bool checked) {
        m_state.FNoLayerHighlight = checked;
        Q_EMIT layerModesChanged();
        Q_EMIT canvasRepaintRequested();
    });
    connect(lbLayers, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem* current, QListWidgetItem*) { rowChanged(current); });
    // itemChanged also fires for every check state refillList sets, and m_updating filters those
    // out in checkChanged.
    connect(lbLayers, &QListWidget::itemChanged, this, &TLayersPanel::checkChanged);
    connect(lbLayers, &QListWidget::itemDoubleClicked, this, &TLayersPanel::rowDoubleClicked);

    // The default prompts, which setPrompts can replace one by one.
    m_prompts.confirmDelete = [](QWidget* parent, const QString& text) {
        return QMessageBox::question(parent, QStringLiteral("Pelmora"), text,
                                     QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No) == QMessageBox::Yes;
    };
    m_prompts.askLayerName = [](QWidget* parent, const QString& caption, const QString& prompt,
                                const QString& current) -> std::optional<QString> {
        bool ok = false;
        const QString name =
            QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, current, &ok);
        // Cancel gives no name. OK with an empty field gives an empty string.
        if (!ok)
            return std::nullopt;
        return name;
    };
    // The list is filled before the panel is first shown.
    rebuildLayerList();
}

QAction* TLayersPanel::makeAction(const char* name, const char* caption, const QKeySequence& keys) {
    auto* a = new QAction(QString::fromLatin1(caption), this);
    a->setObjectName(QString::fromLatin1(name));
    a->setShortcut(keys);
    // With WindowShortcut, the keys work anywhere in the window that contains the panel.
    a->setShortcutContext(Qt::WindowShortcut);
    // Shortcuts work wherever the panel is shown, also before the window
    // puts the actions into its menus.
    addAction(a);
    return a;
}

QString TLayersPanel::text(const char* key, const char* english) const {
    const QString t =
        m_table ? m_table->findTranslation(m_lang, QString::fromLatin1(key)) : QString();
    return t.isEmpty() ? QString::fromLatin1(english) : t;
}

void TLayersPanel::setTranslation(const TMultiLang* table, const QString& langId) {
    m_table = table;
    m_lang = langId;
}

// Only functions that are set replace the defaults, so passing one prompt keeps the other.
void TLayersPanel::setPrompts(TLayerPanelPrompts prompts) {
    if (prompts.confirmDelete)
        m_prompts.confirmDelete = std::move(prompts.confirmDelete);
    if (prompts.askLayerName)
        m_prompts.askLayerName = std::move(prompts.askLayerName);
}

// The list order is the context menu's order, and each null marks a separator.
QList<QAction*> TLayersPanel::layerMenuActions() const {
    return {actLayer_AddNewLayer,
            actLayer_DeleteLayer,
            nullptr,
            actLayer_ChangeName,
            actLayer_MoveUp,
            actLayer_MoveDown,
            actLayer_ToggleIndependentLayer,
            nullptr,
            actLayer_HideOtherLayers,
            actLayer_ShowAllLayers,
            actLayer_IgnoreLayer,
            actLayer_HighlightShapesOnCurrentLayer,
            nullptr,
            actLayer_MergeIntoBelow,
            actLayer_FlattenAllLayers,
            nullptr,
            actLayer_MoveSelectedShapesToTheLayerBelow,
            actLayer_DuplicateSelectedShapesOnBelowLayer,
            actLayer_MoveToAnotherLayer};
}

// The canvas menu holds these four commands in this order, without separators.
QList<QAction*> TLayersPanel::canvasLayerMenuActions() const {
    return {actLayer_ActivateLayerOfSelectedShape, actLayer_MoveSelectedShapesToTheLayerBelow,
            actLayer_DuplicateSelectedShapesOnBelowLayer, actLayer_MoveToAnotherLayer};
}

// ---------------------------------------------------------------------------
// The list

void TLayersPanel::rebuildLayerList() {
    // refillList may choose another active layer through ensureActiveLayerValid, and the signal is
    // sent only when that happens.
    const int before = m_session.activeLayer();
    refillList();
    if (m_session.activeLayer() != before)
        Q_EMIT activeLayerChanged(m_session.activeLayer());
}

void TLayersPanel::refillList() {
    const int active = ensureActiveLayerValid(m_session);
    const TShapeList& doc = m_session.document();
    // While this is set, clearing, filling and choosing the current row do not reach rowChanged or
    // checkChanged.
    m_updating = true;
    lbLayers->clear();
    for (int id : doc.Layers()) {
        auto* item = new QListWidgetItem(layerRowText(doc, id));
        item->setData(kLayerIdRole, id);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(doc.GetlayerVisible(id) ? Qt::Checked : Qt::Unchecked);
        if (doc.GetIsIndependentLayer(id))
            item->setForeground(QColor::fromRgba(kIndependentRowColor));
        lbLayers->addItem(item);
    }
    // The row comes from the layer id, not from the position in the list.
    lbLayers->setCurrentRow(layerRow(doc, active));
    m_updating = false;
    // The command states are computed after the list is filled, from the active layer that is now
    // valid.
    updateLayerCommandStates();
}

void TLayersPanel::updateLayerCommandStates() {
    const TLayerCommandStates s = layerCommandStates(m_session.document(), m_session.activeLayer());
    actLayer_MoveUp->setEnabled(s.moveUp);
    actLayer_MoveDown->setEnabled(s.moveDown);
    actLayer_MergeIntoBelow->setEnabled(s.mergeIntoBelow);
    actLayer_FlattenAllLayers->setEnabled(s.flatten);
    actLayer_DeleteLayer->setEnabled(s.deleteLayer);
    btnDeleteLayer->setEnabled(s.deleteLayer);
    actLayer_HideOtherLayers->setEnabled(s.hideOthers);
    actLayer_ShowAllLayers->setEnabled(s.showAll);
    actLayer_MoveSelectedShapesToTheLayerBelow->setEnabled(s.moveOrDuplicateSelectionBelow);
    actLayer_DuplicateSelectedShapesOnBelowLayer->setEnabled(s.moveOrDuplicateSelectionBelow);
}

void TLayersPanel::rowChanged(QListWidgetItem* current) {
    if (m_updating || !current)
        return;
    // activateLayer may change FIsLayerMoveMode, so the old value is kept to detect that and emit
    // layerModesChanged.
    const bool moveMode = m_state.FIsLayerMoveMode;
    const TLayerActivation r = activateLayer(m_session, m_state, layerIdOf(current));
    // When the activation changed nothing, no states are updated and no signals are emitted.
    if (!r.changed)
        return;
    updateLayerCommandStates();
    if (moveMode != m_state.FIsLayerMoveMode)
        Q_EMIT layerModesChanged();
    Q_EMIT activeLayerChanged(m_session.activeLayer());
    Q_EMIT shapesDeselected();
    Q_EMIT canvasRepaintRequested();
}

void TLayersPanel::checkChanged(QListWidgetItem* item) {
    if (m_updating || !item)
        return;
    // A repaint is asked for only when setLayerVisible reports a change.
    if (setLayerVisible(m_session, layerIdOf(item), item->checkState() == Qt::Checked))
        Q_EMIT canvasRepaintRequested();
}

void TLayersPanel::rowDoubleClicked(QListWidgetItem* item) {
    // When soloLayerOnDoubleClick changes nothing, the rows are left as they are.
    if (!item || !soloLayerOnDoubleClick(m_session, layerIdOf(item)))
        return;
    // The check boxes follow in place: the list is in the middle of handling
    // the double click.
    const TShapeList& doc = m_session.document();
    // Without this flag, each setCheckState would run checkChanged and set the layer's visibility
    // again.
    m_updating = true;
    for (int row = 0; row < lbLayers->count(); ++row) {
        QListWidgetItem* it = lbLayers->item(row);
        it->setCheckState(doc.GetlayerVisible(layerIdOf(it)) ? Qt::Checked : Qt::Unchecked);
    }
    m_updating = false;
    Q_EMIT canvasRepaintRequested();
}

bool TLayersPanel::runCommand(const std::function<bool()>& command, bool clearsSelection) {
    const int before = m_session.activeLayer();
    // A command that reports false leaves the list, the selection and the canvas as they were.
    if (!command())
        return false;
    // A change of active layer also counts as deselecting, even for commands that keep the
    // selection.
    afterCommand(before, clearsSelection || m_session.activeLayer() != before);
    return true;
}

void TLayersPanel::afterCommand(int activeBefore, bool deselected) {
    // The refill runs first, so the comparison sees the active layer after ensureActiveLayerValid.
    refillList();
    if (m_session.activeLayer() != activeBefore)
        Q_EMIT activeLayerChanged(m_session.activeLayer());
    if (deselected)
        Q_EMIT shapesDeselected();
    Q_EMIT canvasRepaintRequested();
}

// ---------------------------------------------------------------------------
// The commands

void TLayersPanel::addLayer() {
    runCommand(
        [this] {
            // Adding a layer is always reported as done.
            addLayerBelowActive(m_session);
            return true;
        },
        false);
}

void TLayersPanel::deleteLayer() {
    const TShapeList& doc = m_session.document();
    const int before = m_session.activeLayer();
    // The last remaining layer is never deleted. Confirmation is asked only when the layer has
    // shapes.
    if (doc.Layers().size() < 2)
        return;
    if (layerHasShapes(doc, before) &&
        !m_prompts.confirmDelete(
            this, text("confirmDeleteLayer",
                       "Deleting this layer will also delete all the shapes on the layer. "
                       "Are you sure you want to delete this layer?")))
        return;
    // Deleting always deselects.
    if (deleteActiveLayer(m_session))
        afterCommand(before, true);
}

void TLayersPanel::changeLayerName() {
    const int layer = m_session.activeLayer();
    const std::optional<QString> name = m_prompts.askLayerName(
        this, text("CaptionLayerChangeName", "Change Layer Name"),
        text("QLayerChangeName", "New layer name:"), m_session.document().GetLayerName(layer));
    // With no name, nothing is renamed, but the list is still refilled without deselecting.
    if (name)
        renameLayer(m_session, layer, *name);
    afterCommand(layer, false);
}

void TLayersPanel::moveLayerUp() {
    // -1 moves toward the top and +1 toward the bottom. At the edge the command reports false and
    // nothing happens.
    runCommand([this] { return moveActiveLayer(m_session, -1); }, false);
}

void TLayersPanel::moveLayerDown() {
    runCommand([this] { return moveActiveLayer(m_session, +1); }, false);
}

void TLayersPanel::toggleIndependentLayer() {
    // The leading :: calls the free function, not this member of the same name. layerModesChanged
    // is emitted only after a change.
    if (runCommand([this] { return ::toggleIndependentLayer(m_session, m_session.activeLayer()); },
                   false))
        Q_EMIT layerModesChanged();
}

void TLayersPanel::hideOtherLayers() {
    runCommand([this] { return ::hideOtherLayers(m_session); }, false);
}

void TLayersPanel::showAllLayers() {
    runCommand([this] { return ::showAllLayers(m_session); }, false);
}

void TLayersPanel::toggleIgnoreLayer() {
    // Only the view state changes: the document is not touched and the list is not refilled.
    m_state.FIgnoreLayer = !m_state.FIgnoreLayer;
    Q_EMIT layerModesChanged();
    Q_EMIT canvasRepaintRequested();
}

void TLayersPanel::toggleHighlight() {
    // Toggling the box runs its toggled handler, which updates FNoLayerHighlight and emits the
    // signals.
    chkHighlightActiveLayer->toggle();
}

void TLayersPanel::mergeIntoBelow() {
    runCommand([this] { return ::mergeIntoBelow(m_session); }, false);
}

void TLayersPanel::flattenAllLayers() {
    runCommand([this] { return ::flattenAllLayers(m_session); }, false);
}

void TLayersPanel::moveSelectionBelow() {
    // The moved shapes are no longer selected afterwards.
    runCommand([this] { return moveSelectionToLayerBelow(m_session, m_state); }, true);
}

void TLayersPanel::duplicateSelectionBelow() {
    runCommand([this] { return duplicateSelectionOnLayerBelow(m_session, m_state); }, true);
}

void TLayersPanel::startMoveToAnotherLayer() {
    // Move mode stays on until cancelMoveMode or another change of FIsLayerMoveMode ends it.
    m_state.FIsLayerMoveMode = true;
    Q_EMIT layerModesChanged();
    Q_EMIT canvasRepaintRequested();
}

void TLayersPanel::cancelMoveMode() {
    // When move mode is not on, nothing is emitted.
    if (!m_state.FIsLayerMoveMode)
        return;
    m_state.FIsLayerMoveMode = false;
    Q_EMIT layerModesChanged();
    Q_EMIT canvasRepaintRequested();
}

void TLayersPanel::activateLayerOfHits(const std::vector<const TPM_Path*>& hits) {
    const std::optional<int> layer = layerToActivateFromHits(hits, m_session.activeLayer());
    if (!layer)
        return;
    // Choosing the row makes its layer active, as a click on it would.
    lbLayers->setCurrentRow(layerRow(m_session.document(), *layer));
}
