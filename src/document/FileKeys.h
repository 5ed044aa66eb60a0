// Where the file a pack list's key names lies on this machine, and what key
// to save for a row, so that pack lists travel with the product they pack.
//  - A relative key counts from the pack list's folder, never from the
//    current folder of the process.
//  - A Windows key (C:\..., \\server\...) names a file here only through a
//    mapping of its leading folder; without one it names nothing.
//  - Absolute keys stay as they are.
// Qt Core only: the window and quorin-build share it.
#pragma once

#include <QList>
#include <QString>

namespace FileKeys {

// Key prefix "from" (compared without regard to case) read as the local
// folder "to"; below the prefix "\" is read as "/".
struct Mapping {
    QString from;
    QString to;

    friend bool operator==(const Mapping&, const Mapping&) = default;
};
using Mappings = QList<Mapping>;

// "C:\Work=/home/me/work". False with a Japanese reason when either side
// is empty or the local side is not an absolute path.
bool ParseMapping(const QString& text, Mapping* out, QString* reason);
// The same text back, for settings and messages.
QString MappingText(const Mapping& m);

// "X:\", "X:/", "X:" alone, or "\\server\share".
bool IsWindowsKey(const QString& key);
// Neither an absolute local path nor a Windows key.
bool IsRelativeKey(const QString& key);
// The drive or share a Windows key starts with ("C:", "\\server\share"),
// for offering a mapping; empty for other keys.
QString WindowsRoot(const QString& key);

// The local path of the file a key names; empty when the key is a Windows
// key that no mapping covers. The longest matching prefix wins.
QString Resolve(const QString& key, const QString& listFolder, const Mappings& maps = {});

// The key to save for a row whose file is at localPath (as Resolve gave it),
// into a pack list in listFolder. loadedKey is the key the row was read
// with, empty for a row the user added:
//  - added: relative when the file lies under listFolder, else localPath;
//  - relative: kept when it still names the file from listFolder, else
//    rewritten relative to listFolder ("../" where needed);
//  - absolute or Windows: kept, so no mapping is ever written into the list.
QString ForSave(const QString& localPath, const QString& loadedKey, const QString& listFolder);

// The text to record for the local folder `folder` in a pack list in
// listFolder whose text for it was `stored` before, so the list keeps its
// own form: `stored` itself when it still names the folder; a Windows path
// through the mapping that covers the folder when `stored` was one; a path
// relative to listFolder when `stored` was relative and the folder lies
// under listFolder; else the folder as it stands.
QString FolderForSave(const QString& folder, const QString& stored, const QString& listFolder, const Mappings& maps = {});

}  // namespace FileKeys
