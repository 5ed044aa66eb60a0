// The dialogs the main window opens, each returning what the user chose; the
// window applies it to its rows. The window gets them from its services, so
// tests replace them and need no modal loop.
#pragma once

#include "entries/Entry.h"

#include <QString>

#include <optional>

class FileListView;
class QWidget;

class DialogFactory {
public:
    virtual ~DialogFactory() = default;

    // The entry dialog. current: the entry Modify changes; none for a new
    // one. The entry the user confirmed, none when cancelled.
    virtual std::optional<Entry> AskEntry(QWidget* owner, EntryKind kind, const std::optional<Entry>& current) = 0;
    // The extraction path dialog over the file list's selected rows: the
    // path the user confirmed, none when cancelled.
    virtual std::optional<QString> AskExtractPath(QWidget* owner, const FileListView* lsvFile) = 0;
    // The placement view of the file rows under the install folder.
    virtual void ShowPlacement(QWidget* owner, const FileListView* lsvFile, const QString& installDir) = 0;
    // The build's report, lines separated by CR LF.
    virtual void ShowReport(QWidget* owner, const QString& text) = 0;
};
