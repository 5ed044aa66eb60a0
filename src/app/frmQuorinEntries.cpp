// Start-menu and association entries: the entry dialog gives the entry, the
// window puts it into the list of the page shown.
#include "frmQuorin.h"

#include "DialogFactory.h"
#include "SelectedRows.h"

#include <QTreeWidget>

bool frmQuorin::ShowInput(int mode)
{
    const bool group = PageShown(Page::Group);
    if (!group && !PageShown(Page::Class))
        return false;
    QTreeWidget* list = group ? lsvGroup : lsvClass;
    QTreeWidgetItem* row = nullptr;
    std::optional<Entry> current;
    if (mode == 1) {
        row = SelectedRow(list);
        if (!row)
            return false;
        current.emplace();
        for (size_t i = 0; i < current->Fields.size(); ++i)
            current->Fields[i] = row->text(int(i));
    }
    const std::optional<Entry> typed = windows().AskEntry(this, group ? EntryKind::Group : EntryKind::Class, current);
    if (!typed)
        return false;
    if (!row) {
        row = new QTreeWidgetItem;
        list->addTopLevelItem(row);
    }
    for (size_t i = 0; i < typed->Fields.size(); ++i)
        row->setText(int(i), typed->Fields[i]);
    return true;
}
