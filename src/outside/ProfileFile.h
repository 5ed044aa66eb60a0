// An INI-style file of sections and key=value entries, kept in the order of
// writing. The whole file is held in memory; Flush() replaces the file on disk
// in one step, so a failed write never leaves half a file behind.
//
// Reading accepts what Windows' profile functions and older versions of this
// program wrote: the Japanese ANSI code page (CP932) with CR LF, UTF-8 with or
// without BOM, and UTF-16 with BOM. Writing is always UTF-8 without BOM, CR LF
// (docs/pack-list-format.md says why). Section names match without regard to
// case, as on Windows; keys match exactly, because the "FILE" keys are file
// paths and on this platform "A.txt" and "a.txt" are two files.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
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
    ProfileFile(const ProfileFile&) = delete;
    ProfileFile& operator=(const ProfileFile&) = delete;

    // Selects the file. FromDisk reads what is there (a missing or unreadable
    // file reads as empty); Empty starts a new file that replaces the old one
    // at the next Flush(). An empty name reads empty and writes nothing.
    void setFileName(const QString& path, Start start = Start::FromDisk);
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

    // False when the file exists but could not be read at FromDisk: a
    // folder, no permission, or larger than the reader takes (64 MB).
    bool Readable() const;

    // Writes the file when anything was written since the last flush (an
    // Empty start counts). Returns false with the reason, in Japanese for the
    // user, when the file could not be written; the old file is then left as
    // it was. A file that exists but could not be read at FromDisk is never
    // overwritten, since that would drop what it holds, and a text larger
    // than the reader takes is never written, since it would not load again.
    bool Flush(QString* error = nullptr);

    // Parses profile text as it would be read from a file; for tests and
    // the fuzz target, which need no file.
    void setText(const QString& text);
    // The file's content as Flush() writes it: UTF-8 without BOM, unless the
    // bytes would read back as CP932 (Detect below); those get a BOM.
    QByteArray toBytes() const;

private:
    struct Data;
    std::unique_ptr<Data> d;
};

// Telling and decoding the encodings a profile file may come in.
namespace ProfileText {
enum class Encoding { Utf8, Utf8Bom, Utf16LE, Utf16BE, Cp932 };

// A BOM decides; else text that is not valid UTF-8 is CP932 (a sequence cut
// off by the end of the file still counts as valid); else text that is valid
// in both is CP932 when its CP932 reading is ASCII and half-width katakana
// only and looks more like text than its UTF-8 reading (TextPlausibility.h);
// otherwise it is UTF-8.
Encoding Detect(QByteArrayView bytes);
QString Decode(QByteArrayView bytes, Encoding* found = nullptr);
// CP932 (Windows' Shift_JIS, with NEC and IBM extensions) through Qt's ICU
// converter, or through glibc's iconv when Qt was built without ICU.
QString DecodeCp932(QByteArrayView bytes);
QString DecodeCp932Iconv(QByteArrayView bytes);
}
