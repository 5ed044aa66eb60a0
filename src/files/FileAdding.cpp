#include "FileAdding.h"

#include "FileRefresh.h"
#include "FileRows.h"
#include "build/ListedPath.h"
#include "outside/PathTools.h"

#include <QFileInfo>
#include <QMimeData>
#include <QTreeWidget>
#include <QUrl>

namespace {

QString Join(const QString& folder, const QString& name)
{
    // A selection in the root folder already ends with the separator.
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

// Sorted mode re-sorts the list as rows arrive; switched off while a batch
// goes in, the list is sorted once at the end instead.
class SortPause {
public:
    explicit SortPause(QTreeWidget* list) : list_(list), wasOn_(list->isSortingEnabled())
    {
        if (wasOn_)
            list_->setSortingEnabled(false);
    }
    ~SortPause()
    {
        if (wasOn_)
            list_->setSortingEnabled(true);
    }
    SortPause(const SortPause&) = delete;
    SortPause& operator=(const SortPause&) = delete;

private:
    QTreeWidget* list_;
    bool wasOn_;
};

}  // namespace

namespace FileAdding {

DialogChoice ParseDialogResult(const QString& fileName, const QString& fileTitle)
{
    DialogChoice choice;
    const QStringList pieces = fileName.split(QChar(u'\0'));
    if (pieces.size() > 1) {
        choice.folder = pieces.front();
        for (qsizetype i = 1; i < pieces.size(); ++i) {
            if (!pieces[i].isEmpty())  // the end of a NUL-terminated buffer
                choice.files.append({Join(choice.folder, pieces[i]), pieces[i]});
        }
    } else {
        choice.folder = PathTools::FolderOf(fileName);
        choice.files.append({fileName, fileTitle.isEmpty() ? PathTools::NameOf(fileName) : fileTitle});
    }
    return choice;
}

std::optional<QList<Candidate>> DroppedFiles(const QMimeData* data)
{
    if (!data || !data->hasFormat(QStringLiteral("text/uri-list")))
        return std::nullopt;
    QList<Candidate> files;
    bool anyLocal = false;
    const QList<QUrl> urls = data->urls();
    for (const QUrl& url : urls) {
        if (!url.isLocalFile())
            continue;
        anyLocal = true;
        const QString path = url.toLocalFile();
        const QFileInfo fi(path);
        if (!fi.exists() || fi.isDir())
            continue;
        files.append({path, fi.fileName()});
    }
    if (!anyLocal)
        return std::nullopt;
    return files;
}

bool CanBeListed(const QString& path) { return ListedPath::CanBeListed(path); }

QStringList AddOrRefresh(QTreeWidget* list, FileIconList& icons, const QList<Candidate>& files)
{
    QStringList refused;
    const SortPause pause(list);
    for (const Candidate& file : files) {
        if (!CanBeListed(file.path)) {
            refused << file.path;
            continue;
        }
        QTreeWidgetItem* row = FileRows::Find(list, file.path);
        if (!row)
            row = FileRows::Add(list, file.path, file.name);
        FileRefresh::RefreshFileRow(row, icons);
    }
    return refused;
}

QString RefusedMessage(const QStringList& refused) { return ListedPath::RefusedMessage(refused); }

}  // namespace FileAdding
