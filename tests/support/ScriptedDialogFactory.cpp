#include "ScriptedDialogFactory.h"

std::optional<Entry> ScriptedDialogFactory::AskEntry(QWidget*, EntryKind kind, const std::optional<Entry>& current)
{
    opened << QStringLiteral("frmInput");
    entryRequests.append({kind, current});
    return onEntry ? onEntry(entryRequests.back()) : std::nullopt;
}

std::optional<QString> ScriptedDialogFactory::AskExtractPath(QWidget*, const FileListView* lsvFile)
{
    opened << QStringLiteral("frmMeltPath");
    ++pathRequests;
    return onPath ? onPath(lsvFile) : std::nullopt;
}

void ScriptedDialogFactory::ShowPlacement(QWidget*, const FileListView*, const QString& installDir)
{
    opened << QStringLiteral("frmMeltView");
    placementViews << installDir;
}

void ScriptedDialogFactory::ShowReport(QWidget*, const QString& text)
{
    opened << QStringLiteral("frmResult");
    reports << text;
}
