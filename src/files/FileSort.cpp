#include "FileSort.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace {

// The order lives on the list itself: the header's indicator cannot hold it,
// because the header flips that on its own before our handler runs.
constexpr const char* OrderProperty = "quorinSortOrder";

}  // namespace

namespace FileSort {

void ColumnClick(QTreeWidget* list, int column)
{
    const QVariant stored = list->property(OrderProperty);
    const auto was = stored.isValid() ? Qt::SortOrder(stored.toInt()) : Qt::AscendingOrder;
    const auto order = was == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    list->setProperty(OrderProperty, int(order));
    // Sorted mode sorts by the header's indicator, so set that first.
    list->header()->setSortIndicator(column, order);
    list->setSortingEnabled(true);
    list->sortItems(column, order);
}

}  // namespace FileSort
