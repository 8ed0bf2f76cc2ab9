/*
 * Shows the catalogue's irons as a two-level tree and keeps it in step with the catalogue's
 * selection in both directions: rebuild and showSelection copy the selection into the tree, and
 * clickNode writes a click back with selectIron and emits ironChosen. Key presses in the tree
 * reach keyHandler through the event filter installed on the tree.
 */
#include "stitching/ui/PrickingIronsPanel.h"

#include "stitching/PrickingIronTree.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

TPrickingIronsPanel::TPrickingIronsPanel(TPrickingIronCatalogue& catalogue, QWidget* parent)
    : QWidget(parent), m_cat(catalogue) {
    setObjectName(QStringLiteral("pnlPrickingIrons"));
    m_model = new QStandardItemModel(this);
    tvPrickingIrons = new QTreeView(this);
    tvPrickingIrons->setObjectName(QStringLiteral("tvPrickingIrons"));
    tvPrickingIrons->setModel(m_model);
    tvPrickingIrons->setHeaderHidden(true);
    // Items are labels only, so no click or key starts editing their text.
    tvPrickingIrons->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Lets eventFilter see the tree's key presses before the tree itself handles them.
    tvPrickingIrons->installEventFilter(this);
    btnOpenPrickingToolbox = new QPushButton(this);
    btnOpenPrickingToolbox->setObjectName(QStringLiteral("btnOpenPrickingToolbox"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tvPrickingIrons, 1);
    layout->addWidget(btnOpenPrickingToolbox);
    connect(tvPrickingIrons, &QTreeView::clicked, this,
            [this](const QModelIndex& i) { clickNode(i); });
    connect(btnOpenPrickingToolbox, &QPushButton::clicked, this,
            &TPrickingIronsPanel::toolboxRequested);
    // Sets the caption once at construction, with no translator, so the button has a caption
    // before translate is called with one.
    translate(nullptr);
}

void TPrickingIronsPanel::translate(const TTranslateFn& tr) {
    btnOpenPrickingToolbox->setText(translatedText(
        tr, btnOpenPrickingToolbox->objectName(), QStringLiteral("Open Pricking Iron Toolbox...")));
}

void TPrickingIronsPanel::rebuild() {
    buildPrickingIronTree(*m_model, m_cat.FPrickingIronGroups);
    // Runs after the tree is rebuilt and before showSelection, so a selection no longer in the
    // catalogue is replaced before its node is looked up.
    m_cat.ensureSelectionValid();
    showSelection();
}

void TPrickingIronsPanel::showSelection() {
    // With no selected iron the group index is -1; when no node matches, the tree's expansion and
    // current item are left as they were.
    const int group =
        m_cat.FSelectedPrickingIron ? m_cat.indexOfIron(m_cat.FSelectedPrickingIron.get()) : -1;
    const QModelIndex node = findIronTreeNode(*m_model, group, m_cat.FSelectedNumOfBlades);
    if (!node.isValid())
        return;
    // Collapsing first leaves only the selected count's iron expanded.
    tvPrickingIrons->collapseAll();
    tvPrickingIrons->expand(node.parent());
    tvPrickingIrons->setCurrentIndex(node);
}

void TPrickingIronsPanel::clickNode(const QModelIndex& index) {
    if (!index.isValid())
        return;
    const int tag = index.data(IronTreeRole::Tag).toInt();
    // Tag 0 marks an iron node; any other tag is the blade count passed to selectIron.
    if (tag == 0) {
        // A click on an iron that is already open, or that has no counts below it, changes
        // nothing.
        if (tvPrickingIrons->isExpanded(index) || m_model->rowCount(index) == 0)
            return;
        tvPrickingIrons->collapseAll();
        tvPrickingIrons->expand(index);
        const QModelIndex first = m_model->index(0, 0, index);
        // setCurrentIndex does not emit clicked, so the first count is chosen by calling clickNode
        // directly; for example, clicking a closed iron whose first child has tag 8 selects that
        // iron with count 8.
        tvPrickingIrons->setCurrentIndex(first);
        clickNode(first);
        return;
    }
    m_cat.selectIron(index.data(IronTreeRole::GroupIndex).toInt(), tag);
    Q_EMIT ironChosen();
}

bool TPrickingIronsPanel::eventFilter(QObject* watched, QEvent* event) {
    // The handler's answer is returned, so true swallows the key and false lets the tree handle it
    // as well.
    if (watched == tvPrickingIrons && event->type() == QEvent::KeyPress && keyHandler)
        return keyHandler(static_cast<QKeyEvent*>(event));
    return QWidget::eventFilter(watched, event);
}
