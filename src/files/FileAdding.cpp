#include "FileAdding.h"

#include "FileListView.h"
#include "ParallelFor.h"
#include "build/ListedPath.h"
#include "outside/FileInfo.h"
#include "outside/PathTools.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace {

QString Join(const QString& folder, const QString& name)
{
    // A selection in the root folder already ends with the separator.
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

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
    QStringList paths;
    const QList<QUrl> urls = data->urls();
    for (const QUrl& url : urls) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    if (paths.isEmpty())
        return std::nullopt;
    // A drop of a whole folder's files asks the disk about each of them:
    // several at once, as the window waits for the answer.
    std::vector<char> listed(size_t(paths.size()));
    ParallelFor(paths.size(), [&](qsizetype i) { listed[size_t(i)] = FileInfo::IsListable(paths[i]); });
    QList<Candidate> files;
    files.reserve(paths.size());
    for (qsizetype i = 0; i < paths.size(); ++i) {
        if (listed[size_t(i)])
            files.append({paths[i], FileInfo::NameOf(paths[i]).toString()});
    }
    return files;
}

bool CanBeListed(const QString& path) { return ListedPath::CanBeListed(path); }

QStringList AddOrRefresh(FileListView& list, const QList<Candidate>& files)
{
    QStringList refused;
    std::vector<FileRows::Row> rows;
    rows.reserve(size_t(files.size()));
    for (const Candidate& file : files) {
        if (!CanBeListed(file.path)) {
            refused << file.path;
            continue;
        }
        FileRows::Row row;
        row.SourcePath = file.path;
        row.Name = file.name;
        rows.push_back(std::move(row));
    }
    const int before = list.Rows().Count();
    const QList<int> positions = list.Rows().Append(std::move(rows));
    const int firstAdded = list.Rows().Count() > before ? before : -1;
    list.Refresh().Start(positions, firstAdded);
    list.ShowRow(firstAdded);
    return refused;
}

QString RefusedMessage(const QStringList& refused) { return ListedPath::RefusedMessage(refused); }

}  // namespace FileAdding
