// An INI-style file of sections and key=value entries that keeps every line
// as it was read: what a program does not change is written back byte for
// byte, in the file's own encoding and with its own line ends, so a list
// that Windows tools wrote (CP932, CR LF) stays one they can read. The whole
// file is held in memory; Flush() replaces the file on disk in one step, so
// a failed write never leaves half a file behind.
//
// Reading accepts what Windows' profile functions and older versions of this
// program wrote (ProfileText.h tells the encodings apart). Section names
// match without regard to case, as on Windows; keys match exactly, because
// the "FILE" keys are file paths and on this platform "A.txt" and "a.txt"
// are two files. Blanks and tabs around a key do not count, as in the old
// profile reader; the value is everything after the first "=", and the
// reader of each section decides about its blanks.
//
// A new file, and new lines in a file without line ends, are UTF-8 with
// CR LF (docs/pack-list-format.md says why).
#pragma once

#include "outside/ProfileText.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <memory>

class ProfileFile {
public:
    enum class Start { FromDisk, Empty };
    // The largest file read; pack lists are a few kilobytes, and this leaves
    // room for lines of megabytes while refusing a runaway file or device.
    static constexpr qint64 kMaxBytes = 64 * 1024 * 1024;

    ProfileFile();
    ~ProfileFile();
    ProfileFile(const ProfileFile& other);
    ProfileFile& operator=(const ProfileFile& other);

    // Selects the file. FromDisk reads what is there (a missing or unreadable
    // file reads as empty); Empty starts a new file that replaces the old one
    // at the next Flush(). An empty name reads empty and writes nothing.
    void setFileName(const QString& path, Start start = Start::FromDisk);
    // Another file to write to, keeping what was read.
    void setTarget(const QString& path);
    QString fileName() const;

    // Adds or replaces the entry; a new section goes to the end of the file,
    // a new key to the end of its section, a replaced key keeps its place.
    // Line breaks and NUL characters, which the file cannot carry, become
    // blanks.
    void WriteValue(const QString& section, const QString& key, const QString& value);
    void WriteValue(const QString& section, const QString& key, qint64 value);

    // Every entry of the section as key=value, in file order, joined by one
    // NUL character; empty text for a missing section. A line without "="
    // comes back as it stands, and a key that occurs twice comes back twice.
    QString ReadSection(const QString& section) const;
    // The value, or empty text when the entry is missing. Of a key that
    // occurs twice, the first.
    QString ReadValue(const QString& section, const QString& key) const;

    // One line as read, for readers that report problems by line.
    enum class Kind {
        Blank,
        Header,      // "[name]"; `section` is the name
        Entry,       // "key=value"
        Other,       // neither: no "=" in it
        Outside,     // before the first header
        Unreadable,  // bytes that do not decode (ProfileText.h)
    };
    struct Line {
        Kind kind = Kind::Blank;
        int number = 0;   // from 1 in the file as read; 0 for a line written since
        int id = -1;      // for the edits below
        QString section;  // the section it stands in (Header: the one it opens)
        QString text;
        QString key, value;
    };
    // Every line in file order.
    QList<Line> Lines() const;
    // The entries of a section in file order, every occurrence of the
    // section included.
    QList<Line> Entries(const QString& section) const;
    // Section names in file order, each once, as first spelt.
    QStringList Sections() const;

    // Edits by line, of lines in a section (an insert beside another line
    // gives -1 for one outside any); an edit that changes nothing keeps the
    // line's bytes.
    void Replace(int id, const QString& key, const QString& value);
    void Remove(int id);
    int InsertBefore(int id, const QString& key, const QString& value);
    int InsertAfter(int id, const QString& key, const QString& value);
    // At the end of the section's last occurrence, before its trailing blank
    // lines; a new section goes to the end of the file.
    int Append(const QString& section, const QString& key, const QString& value);
    struct KeyValue {
        QString key, value;
    };
    // The section's entries become these, in this order: where an old entry
    // has the key and value of the new one at its turn it stays as it was;
    // lines without an entry stay where they stand; the new entries stand
    // where the first old one stood.
    void ReplaceEntries(const QString& section, const QList<KeyValue>& entries);

    // False when the file exists but could not be read at FromDisk: a
    // folder, no permission, or larger than the reader takes (64 MB).
    bool Readable() const;
    // NUL bytes in a file that is not UTF-16: a binary file.
    bool HoldsNul() const;
    ProfileText::Encoding encoding() const;

    // Writes the file when anything was written since the last flush (an
    // Empty start counts). Returns false with the reason, in Japanese for the
    // user, when the file could not be written; the old file is then left as
    // it was. A file that exists but could not be read at FromDisk is never
    // overwritten, since that would drop what it holds, and a text larger
    // than the reader takes is never written, since it would not load again.
    bool Flush(QString* error = nullptr);

    // Parses profile text as it would be read from a file, for tests and
    // the fuzz target, which need no file: setText as UTF-8 text, setBytes
    // as the bytes of a file.
    void setText(const QString& text);
    void setBytes(const QByteArray& bytes);
    // The file's content as Flush() writes it: what was read, with the
    // edits in the file's encoding. Where the encoding cannot hold a new
    // character (CP932 and an emoji), the whole file becomes UTF-8, and
    // encodingKept() says so until the next toBytes(). A new file is UTF-8
    // without BOM, unless the bytes would read back as CP932; those get one.
    QByteArray toBytes() const;
    bool encodingKept() const;

private:
    struct Data;
    std::unique_ptr<Data> d;
};
