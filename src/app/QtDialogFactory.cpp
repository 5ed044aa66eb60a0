#include "QtDialogFactory.h"

#include "build/frmResult.h"
#include "entries/frmInput.h"
#include "files/frmMeltPath.h"
#include "files/frmMeltView.h"

std::optional<Entry> QtDialogFactory::AskEntry(QWidget* owner, EntryKind kind, const std::optional<Entry>& current)
{
    frmInput dialog({owner, kind, &dialogs_});
    return dialog.ShowEx(current);
}

std::optional<QString> QtDialogFactory::AskExtractPath(QWidget* owner, const FileListView* lsvFile)
{
    frmMeltPath dialog(owner, lsvFile, dialogs_);
    return dialog.ShowEx();
}

void QtDialogFactory::ShowPlacement(QWidget* owner, const FileListView* lsvFile, const QString& installDir)
{
    frmMeltView view(owner, lsvFile, installDir);
    view.ShowEx();
}

void QtDialogFactory::ShowReport(QWidget* owner, const QString& text)
{
    frmResult result;
    result.Text(text);
    result.ShowEx(owner);
}
