// Facts about one file, as the file list shows them. A file's own facts come
// from the disk and may be read on any thread, so a long list is read by
// several at once. Its kind's type name and picture come from the MIME
// database and the icon theme, want the GUI thread, and are the same for
// every file of one kind, so the caller asks once per kind.
#pragma once

#include <QPixmap>
#include <QString>
#include <QStringView>

namespace FileInfo {

// Every text a list of many files would hold once per file is left empty
// where the path already says it, so reading a long list allocates next to
// nothing on the reading threads.
struct Facts {
    bool exists = false;  // an existing file, not a folder
    // The folder as an absolute, clean path; empty when it is FolderOf(path).
    QString folder;
    qint64 size = 0;
    // Seconds since 1970 UTC: turning them into local time takes the time
    // zone rules, which the C library guards with one lock for all threads.
    qint64 created = 0;
    qint64 modified = 0;
    // Equal for files of one kind: "." and the name suffix, or for a file
    // without one, judged by its content, "*" and its MIME type. Empty when
    // it is "." + SuffixOf(path).
    QString kind;
};

// Whether a dropped path can become a row: it is there and is no folder (a
// link counts as what it points to). Any thread.
bool IsListable(const QString& path);

// The part of a path after its last "/".
QStringView NameOf(QStringView path);

// The part of a path before its last "/" ("/" for a file in the root), and
// the part of its name after the name's last "." (empty without one).
QStringView FolderOf(QStringView path);
QStringView SuffixOf(QStringView path);

// Any thread. Everything but exists is empty for a file that is not there.
Facts Gather(const QString& path);

struct Kind {
    QString typeName;
    QPixmap icon;  // 16 by 16 pixels
};

// The GUI thread only. sample: a file of the kind.
Kind KindOf(const QString& sample);

}  // namespace FileInfo
