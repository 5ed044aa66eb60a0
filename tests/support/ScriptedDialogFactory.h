// The main window's dialogs for tests: each request is recorded and answered
// by the test's hook, so no modal loop ever runs. Without a hook the entry
// and path dialogs answer "cancelled".
#pragma once

#include "app/DialogFactory.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class ScriptedDialogFactory final : public DialogFactory {
public:
    struct EntryRequest {
        EntryKind kind = EntryKind::Group;
        std::optional<Entry> current;
    };
    QList<EntryRequest> entryRequests;
    std::function<std::optional<Entry>(const EntryRequest&)> onEntry;

    int pathRequests = 0;
    std::function<std::optional<QString>(const FileListView* lsvFile)> onPath;

    QStringList placementViews;  // the install folder of each
    QStringList reports;

    // Every dialog asked for, by its design name, in order.
    QStringList opened;

    std::optional<Entry> AskEntry(QWidget* owner, EntryKind kind, const std::optional<Entry>& current) override;
    std::optional<QString> AskExtractPath(QWidget* owner, const FileListView* lsvFile) override;
    void ShowPlacement(QWidget* owner, const FileListView* lsvFile, const QString& installDir) override;
    void ShowReport(QWidget* owner, const QString& text) override;
};
