// The program's own dialogs behind DialogFactory: a fresh one for every call,
// run modally.
#pragma once

#include "DialogFactory.h"

class DialogService;

class QtDialogFactory final : public DialogFactory {
public:
    // The dialogs' own message boxes go through `dialogs`.
    explicit QtDialogFactory(DialogService& dialogs) : dialogs_(dialogs) {}

    std::optional<Entry> AskEntry(QWidget* owner, EntryKind kind, const std::optional<Entry>& current) override;
    std::optional<QString> AskExtractPath(QWidget* owner, const FileListView* lsvFile) override;
    void ShowPlacement(QWidget* owner, const FileListView* lsvFile, const QString& installDir) override;
    void ShowReport(QWidget* owner, const QString& text) override;

private:
    DialogService& dialogs_;
};
