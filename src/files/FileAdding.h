// Getting files into the file list: what the file dialog and a drop hand us,
// and turning those paths into rows.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class FileListView;
class QMimeData;

namespace FileAdding {

// A file to list: its full path (the row's key) and the name the row shows.
struct Candidate {
    QString path;
    QString name;
};

// What a confirmed file dialog chose, and the folder to start from next time.
struct DialogChoice {
    QString folder;
    QList<Candidate> files;
};

// fileName is one full path, or for a multiple selection the folder and the
// names joined by NUL; fileTitle is the chosen name of a single selection.
DialogChoice ParseDialogResult(const QString& fileName, const QString& fileTitle);

// The files of a drop, in the order given; folders and paths that cannot be
// read are left out. No value when the data carries no file list at all
// (plain text, web links), which means the drop is not ours.
std::optional<QList<Candidate>> DroppedFiles(const QMimeData* data);

// Whether the pack list and the build can carry the path (see
// build/ListedPath.h): no "=", CR, LF, NUL, "\" or double quote.
bool CanBeListed(const QString& path);

// Appends a row for each file not listed yet, scrolls the first of them
// into view and starts reading every given file (FileRefresh); files that
// cannot be listed are left out and returned.
QStringList AddOrRefresh(FileListView& list, const QList<Candidate>& files);

// The one message naming the files AddOrRefresh refused.
QString RefusedMessage(const QStringList& refused);

}  // namespace FileAdding
