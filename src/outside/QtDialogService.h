// The dialog service on Qt's own message boxes and file dialogs.
#pragma once

#include "DialogService.h"

#include <QStringList>

class QtDialogService final : public DialogService {
public:
    int MessageBox(QWidget* owner, const QString& text, int style, const QString& title) override;
    void AboutBox(QWidget* owner, const QString& appName, const QString& version) override;
    bool FileDialog(QWidget* owner, CommonDialog& dialog, int mode) override;

    // "desc | pattern | desc | pattern" as Qt name filters "desc (pattern)":
    // patterns shown in the caption are dropped from it, since Qt shows
    // them, and "*.*" becomes "*", every file, with a dot or without.
    static QStringList NameFilters(const QString& filter);
    // The chosen files as the dialog reports them: the full path of a single
    // file, or the folder that holds them all and each one's path from there,
    // joined by NUL (just the names when they share one folder).
    static QString JoinSelection(const QStringList& files);
};
