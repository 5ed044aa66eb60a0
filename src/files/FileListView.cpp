#include "FileListView.h"

#include "outside/Twips.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>

#include <algorithm>

FileListView::FileListView(QWidget* parent, FileRefresh::Reader read)
    : QTreeView(parent), refresh_(rows_, std::move(read))
{
    setModel(&rows_);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setIconSize(QSize(16, 16));
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    // Clicks sort through FileSort, not the view's own sorting.
    header()->setSectionsClickable(true);
    static constexpr int widthsTwips[FileRows::ColumnCount] = {2000, 1440, 300, 1440, 1440, 2000, 2000, 1440};
    for (int i = 0; i < FileRows::ColumnCount; ++i)
        setColumnWidth(i, TwipsToPixels(this, widthsTwips[i]));

    // A load or an emptied document ends sorted mode.
    connect(&rows_, &FileRows::Cleared, this, [this] { header()->setSortIndicatorShown(false); });
    // Rows just added that a sort moved are brought into view where they went.
    connect(&refresh_, &FileRefresh::Filled, this, [this](int firstAdded) {
        if (firstAdded >= 0 && rows_.SortColumn() >= 0)
            ShowRow(firstAdded);
    });
    // Files edited in another program while this one was in the background:
    // read them again when the user comes back.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive && rows_.Count() > 0 && !refresh_.Busy())
            refresh_.StartAll();
    });
}

FileListView::~FileListView()
{
    // The view lets go of the rows before they go.
    setModel(nullptr);
}

QList<int> FileListView::SelectedPositions() const
{
    QList<int> positions;
    const QItemSelection selection = selectionModel()->selection();
    for (const QItemSelectionRange& range : selection) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            positions.append(row);
    }
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    return positions;
}

bool FileListView::IsSelected(int position) const
{
    return selectionModel()->isRowSelected(position, QModelIndex());
}

void FileListView::Select(int position, bool on)
{
    selectionModel()->select(rows_.index(position, 0), (on ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                                                          QItemSelectionModel::Rows);
}

int FileListView::CurrentPosition() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

void FileListView::SetCurrent(int position)
{
    selectionModel()->setCurrentIndex(rows_.index(position, 0), QItemSelectionModel::NoUpdate);
}

int FileListView::SelectedRow() const
{
    const int current = CurrentPosition();
    if (current >= 0 && IsSelected(current))
        return current;
    const QList<int> selected = SelectedPositions();
    return selected.isEmpty() ? -1 : selected.front();
}

int FileListView::RemoveSelected()
{
    const QList<int> gone = SelectedPositions();
    if (gone.isEmpty())
        return 0;
    const int current = CurrentPosition();
    // A kept row moves up by the removed rows above it; a removed current
    // row gives way to the first kept row after it, which lands on the same
    // place, or when there is none to the last kept row.
    const int above = int(std::lower_bound(gone.cbegin(), gone.cend(), current) - gone.cbegin());
    const int removed = rows_.Remove(gone);
    selectionModel()->clearSelection();
    if (current >= 0 && rows_.Count() > 0) {
        const int next = std::min(current - above, rows_.Count() - 1);
        SetCurrent(next);
        Select(next);
        ShowRow(next);
    }
    return removed;
}

void FileListView::ShowRow(int position)
{
    if (position >= 0 && position < rows_.Count())
        scrollTo(rows_.index(position, 0), QAbstractItemView::EnsureVisible);
}
