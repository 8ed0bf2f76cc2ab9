#pragma once

// The items of the "Pricking Irons" tree: one top node per catalogue group,
// under it one node per blade count. A view (or the main window's side panel)
// shows the model; clicks are handled by whoever owns the view.

#include "stitching/PrickingIronCatalogue.h"

#include <QStandardItemModel>

namespace IronTreeRole {
// Index of the node's group in catalogue order.
constexpr int GroupIndex = Qt::UserRole + 1;
// 0 for a group node, the blade count for a blade-count node.
constexpr int Tag = Qt::UserRole + 2;
} // namespace IronTreeRole

// "Diamond 3.38mm(5)": the iron name and the count, no blank before "(".
QString ironTreeChildText(const TPrickingIron& iron, int count);

// Replaces the model's content with the tree of the catalogue's groups.
// Nodes are not editable.
void buildPrickingIronTree(QStandardItemModel& model, const TPrickingIronGroups& groups);

// The node of a group (tag 0) or of one of its blade counts; invalid when absent.
QModelIndex findIronTreeNode(const QStandardItemModel& model, int groupIndex, int tag);
