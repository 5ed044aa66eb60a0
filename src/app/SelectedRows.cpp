#include "SelectedRows.h"

#include <QItemSelectionModel>
#include <QTreeWidget>

int RemoveSelectedRows(QTreeWidget* list, const std::function<void(QTreeWidgetItem*)>& forget)
{
    QTreeWidgetItem* current = list->currentItem();
    const int count = list->topLevelItemCount();
    QList<bool> selected(count);
    int removed = 0;
    int currentAt = -1;
    for (int i = 0; i < count; ++i) {
        const QTreeWidgetItem* row = list->topLevelItem(i);
        selected[i] = row->isSelected();
        removed += selected[i] ? 1 : 0;
        if (row == current)
            currentAt = i;
    }
    if (removed == 0)
        return 0;

    // Put back in the order they had; sorted mode would sort them once more.
    const bool sorted = list->isSortingEnabled();
    list->setSortingEnabled(false);
    const QList<QTreeWidgetItem*> rows = list->invisibleRootItem()->takeChildren();
    QList<QTreeWidgetItem*> kept;
    kept.reserve(count - removed);
    QTreeWidgetItem* nextCurrent = nullptr;
    for (int i = 0; i < rows.size(); ++i) {
        if (!selected[i]) {
            kept.append(rows[i]);
            if (currentAt >= 0 && !nextCurrent && (i >= currentAt))
                nextCurrent = rows[i];
            continue;
        }
        if (forget)
            forget(rows[i]);
        delete rows[i];
    }
    if (currentAt >= 0 && !nextCurrent && !kept.isEmpty())
        nextCurrent = kept.back();
    list->addTopLevelItems(kept);
    list->setSortingEnabled(sorted);
    // Taken-out rows lose their selection; none of the kept ones had one.
    list->clearSelection();
    if (nextCurrent)
        list->selectionModel()->setCurrentIndex(list->indexFromItem(nextCurrent), QItemSelectionModel::NoUpdate);
    return removed;
}

QTreeWidgetItem* SelectedRow(const QTreeWidget* list)
{
    if (QTreeWidgetItem* current = list->currentItem(); current && current->isSelected())
        return current;
    const QList<QTreeWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}
