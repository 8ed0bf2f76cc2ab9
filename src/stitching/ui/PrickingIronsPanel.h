#pragma once

// The "Pricking Irons" side panel: the irons tree with one node per iron and
// its blade counts below it, and the button that opens the toolbox. Choosing
// a blade count makes that iron and count the stitching tool's.

#include "stitching/PrickingIronCatalogue.h"

#include <QWidget>
#include <functional>

class QKeyEvent;
class QPushButton;
class QStandardItemModel;
class QTreeView;

class TPrickingIronsPanel : public QWidget {
    Q_OBJECT
public:
    explicit TPrickingIronsPanel(TPrickingIronCatalogue& catalogue, QWidget* parent = nullptr);

    // Rebuilds the tree from the catalogue and shows the selected iron and
    // count (the default iron when the selection is no longer in the catalogue).
    void rebuild();
    void translate(const TTranslateFn& tr);

    // A click on a node of the tree. A group node that is not expanded
    // collapses the others, expands and chooses its first count; a count node
    // chooses its iron and count.
    void clickNode(const QModelIndex& index);

    // Key presses in the tree go to the main window's key handler; true when handled.
    std::function<bool(QKeyEvent*)> keyHandler;

    QTreeView* tree() const { return tvPrickingIrons; }
    QStandardItemModel* model() const { return m_model; }

Q_SIGNALS:
    // The catalogue's selected iron or blade count was chosen in the tree: the
    // stitching tool takes the iron's pitch and recomputes its candidates.
    void ironChosen();
    void toolboxRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showSelection();

    TPrickingIronCatalogue& m_cat;
    QStandardItemModel* m_model = nullptr; // owned through the Qt parent
    QTreeView* tvPrickingIrons = nullptr;
    QPushButton* btnOpenPrickingToolbox = nullptr;
};
