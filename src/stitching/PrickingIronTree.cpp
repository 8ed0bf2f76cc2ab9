/*
 * Turns the pricking-iron catalogue into the items of a Qt tree model and finds nodes in it again.
 * Each group becomes a top item carrying its catalogue index and tag 0, with one child per blade
 * count tagged with that count. Lookups go by row, so the model must have been built from the same
 * groups in the same order.
 */
#include "stitching/PrickingIronTree.h"

QString ironTreeChildText(const TPrickingIron& iron, int count) {
    return iron.FName + QLatin1Char('(') + QString::number(count) + QLatin1Char(')');
}

// Clearing first means a rebuild after any catalogue edit replaces every stale index and tag.
void buildPrickingIronTree(QStandardItemModel& model, const TPrickingIronGroups& groups) {
    model.clear();
    for (int i = 0; i < int(groups.size()); ++i) {
        const TPrickingIronGroup& g = *groups[size_t(i)];
        auto* top = new QStandardItem(g.FPrickingIron->FName);
        top->setEditable(false);
        top->setData(i, IronTreeRole::GroupIndex);
        top->setData(0, IronTreeRole::Tag);
        for (int n : g.FAvailableBlades) {
            auto* child = new QStandardItem(ironTreeChildText(*g.FPrickingIron, n));
            child->setEditable(false);
            child->setData(i, IronTreeRole::GroupIndex);
            child->setData(n, IronTreeRole::Tag);
            top->appendRow(child);
        }
        model.appendRow(top);
    }
}

// Tag 0 returns the group row itself; otherwise the first child whose tag equals the blade count
// is returned.
QModelIndex findIronTreeNode(const QStandardItemModel& model, int groupIndex, int tag) {
    if (groupIndex < 0 || groupIndex >= model.rowCount())
        return {};
    const QModelIndex top = model.index(groupIndex, 0);
    if (tag == 0)
        return top;
    for (int r = 0; r < model.rowCount(top); ++r) {
        const QModelIndex child = model.index(r, 0, top);
        if (child.data(IronTreeRole::Tag).toInt() == tag)
            return child;
    }
    return {};
}
