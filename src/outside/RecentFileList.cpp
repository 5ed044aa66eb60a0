#include "RecentFileList.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>

namespace {
// Enough to remember for a few more slots than any menu shows.
constexpr int kRemembered = 9;

QString Caption(QString path)
{
    // "&" would underline the next letter; doubled it shows as itself.
    return path.replace(QLatin1Char('&'), QLatin1String("&&"));
}
}  // namespace

void RecentFileList::setAppName(const QString& name) { appName_ = name; }

void RecentFileList::Load()
{
    if (loaded_)
        return;
    loaded_ = true;
    const QString name = appName_.isEmpty() ? QStringLiteral("quorin") : appName_;
    const QSettings s(QSettings::IniFormat, QSettings::UserScope, name, name);
    for (const QString& f : s.value(QStringLiteral("Recent/Files")).toStringList())
        if (!f.isEmpty() && !files_.contains(f) && files_.size() < kRemembered)
            files_ << f;
}

void RecentFileList::AddMenuSlot(QAction* item)
{
    Load();
    slots_ << item;
    Show();
}

void RecentFileList::AddFile(const QString& path)
{
    Load();
    files_.removeAll(path);
    files_.prepend(path);
    while (files_.size() > kRemembered)
        files_.removeLast();
    Show();
}

void RecentFileList::RemoveFile(const QString& path)
{
    Load();
    files_.removeAll(path);
    Show();
}

void RecentFileList::Refresh()
{
    Load();
    Show();
}

void RecentFileList::Save()
{
    Load();
    const QString name = appName_.isEmpty() ? QStringLiteral("quorin") : appName_;
    QSettings s(QSettings::IniFormat, QSettings::UserScope, name, name);
    s.setValue(QStringLiteral("Recent/Files"), files_);
    s.sync();
}

QString RecentFileList::PathOf(const QAction* item) { return item->data().toString(); }

void RecentFileList::Show()
{
    for (int i = 0; i < slots_.size(); ++i) {
        QAction* slot = slots_[i];
        if (i < files_.size()) {
            const bool gone = !QFileInfo(files_[i]).isFile();
            slot->setText(gone ? QCoreApplication::translate("RecentFileList", "%1（見つかりません）").arg(Caption(files_[i]))
                               : Caption(files_[i]));
            slot->setData(files_[i]);
            slot->setVisible(true);
        } else {
            slot->setText(QString());
            slot->setData(QString());
            slot->setVisible(false);
        }
    }
}
