// The recently used pack list files, shown in menu slots. A slot in use is
// captioned with the file's plain full path, marked when no file is there
// any more (a drive not attached may bring it back); unused slots are
// hidden.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QAction;

class RecentFileList {
public:
    void setAppName(const QString& name);
    // Adds a menu slot; from the first slot on, the list shows what was kept
    // from earlier runs.
    void AddMenuSlot(QAction* item);
    // The path becomes the most recent entry; an equal older entry goes.
    void AddFile(const QString& path);
    void RemoveFile(const QString& path);
    // Looks again which files are gone; for when the menu opens.
    void Refresh();
    void Save();

    QStringList Files() const { return files_; }
    // The path a slot stands for (its caption without menu escaping).
    static QString PathOf(const QAction* item);

private:
    void Load();
    void Show();

    QString appName_;
    QList<QAction*> slots_;
    QStringList files_;
    bool loaded_ = false;
};
