// The file a document belongs to: loading it, saving into it, and the
// build's record of the installer it made. Nothing is ever written into a
// file that was not read as a pack list, or chosen as a new one:
//  - a load refuses a file that is no pack list (binary, not text in any
//    encoding the reader knows, or text with none of the six sections) and
//    leaves the document as it was;
//  - a save merges the document into what the file held when it was read
//    (PackListWriter.h), so keys and sections the program does not know,
//    lines it could not read, blanks and the file's encoding and line ends
//    stay; it refuses to replace an existing file that is no pack list;
//  - the build's record rewrites the PACK NAME and PATH lines only, and only
//    in a file that still reads as a pack list.
// The window keeps one PackListSource per document and hands the build the
// path only while it is Writable(); quorin-build never writes the list.
#pragma once

#include "document/FileKeys.h"
#include "document/PackList.h"
#include "document/PackListReader.h"
#include "outside/ProfileFile.h"

#include <QString>

// What the document was read from, and whether its file may be written.
class PackListSource {
public:
    enum class State {
        Untitled,  // never loaded or saved: no file belongs to it
        Loaded,    // read from path() as a pack list
        Saved,     // written to path() by a save (a file chosen in the save dialog)
    };
    State state() const { return state_; }
    QString path() const { return path_; }
    // Saves and builds may write into path().
    bool Writable() const { return state_ != State::Untitled && !path_.isEmpty(); }
    // What path() held when it was read or last written: the base of the
    // next save.
    const ProfileFile& text() const { return text_; }

    static PackListSource Loaded(const QString& path, const ProfileFile& text);
    static PackListSource Saved(const QString& path, const ProfileFile& text);

private:
    State state_ = State::Untitled;
    QString path_;
    ProfileFile text_;
};

namespace PackListFile {

// Why a file is no pack list, in the user's words; empty when it is one.
// An empty file (or blanks only) is an empty pack list.
QString NotAPackList(const ProfileFile& file);

struct Loaded {
    bool ok = false;
    QString reason;  // when not ok: why, in the user's words
    PackList doc;
    PackListReader::Problems problems;  // what was read other than it stands
    PackListSource source;
};
// `before` gives the archive's name and folder kept when the file names none.
Loaded Load(const QString& path, const PackList& before = {});
// The same from bytes that are no file (standard input); the source stays
// Untitled, so nothing is ever written.
Loaded LoadBytes(const QByteArray& bytes, const PackList& before = {});

struct Saved {
    bool ok = false;
    QString reason;             // when not ok, in the user's words
    bool encodingKept = true;   // false: the list's encoding could not hold a character and it is UTF-8 now
    PackListSource source;      // when ok: the document now belongs to the file written
};
// Writes `doc` to `path`, merged into what `from` was read from when `from`
// is Writable() (its file, or another one for "save as"); a fresh file
// otherwise.
Saved Save(const PackList& doc, const PackListSource& from, const QString& path);

// The build's record of the installer it made: PACK NAME and PATH, the rest
// of the file byte for byte. PATH keeps the list's own form: unchanged when
// it still names `folder`, relative when it was relative and `folder` lies
// under the list's folder, the Windows form of a mapping when it was a
// Windows path. False with the reason when the file is no pack list (then
// nothing is written) or cannot be written.
bool RecordArchive(const QString& listPath, const QString& exeName, const QString& folder,
                   const FileKeys::Mappings& maps, QString* reason);

} // namespace PackListFile
