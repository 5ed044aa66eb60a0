// The lines of a profile file as read, kept in blocks (ProfileFile.cpp says
// how), for the files that implement ProfileFile.
#pragma once

#include "outside/ProfileFile.h"

#include <QHash>

#include <utility>
#include <vector>

namespace ProfileLines {

using Kind = ProfileFile::Kind;
using Encoding = ProfileText::Encoding;

constexpr qint64 kMaxFileBytes = ProfileFile::kMaxBytes;

struct StoredLine {
    Kind kind = Kind::Blank;
    int number = 0;
    bool hasRaw = false;  // raw and end are the bytes as read
    bool removed = false;
    QByteArray raw, end;
    QString text;
    int section = -1;     // -1: before the first header
    QString key, value;
};

struct Block {
    int section = -1;
    std::vector<int> lines;
};

struct Section {
    QString name;
    std::vector<int> blocks;
    QHash<QString, int> firstOfKey;
    bool stale = false;  // firstOfKey needs a rebuild
};

// Line breaks and NUL characters, which a line cannot carry, as blanks.
QString Clean(QString text);
QStringView TrimBlanks(QStringView s);  // blanks and tabs
bool IsAscii(const QByteArray& bytes);

}  // namespace ProfileLines

struct ProfileFile::Data {
    using StoredLine = ProfileLines::StoredLine;
    using Block = ProfileLines::Block;
    using Section = ProfileLines::Section;
    using Encoding = ProfileText::Encoding;

    QString path;
    Encoding encoding = Encoding::Utf8;
    QByteArray eol;  // the file's line end as bytes; empty: CR LF
    std::vector<StoredLine> store;
    std::vector<Block> blocks;
    std::vector<Section> sections;
    QHash<QString, int> sectionOf;  // folded name -> index
    bool dirty = false;
    bool unreadable = false;
    bool nul = false;
    mutable bool encodingKept = true;

    void clear();

    int find(const QString& name) const;

    int findOrAdd(const QString& name);

    int addLine(StoredLine line);

    // A block of its own for a header, at the end of the file.
    void openBlock(int section, int headerId);

    void index(Section& s);

    int firstOf(int section, const QString& key);

    // Where a line stands: its block and place there.
    std::pair<size_t, size_t> place(int id) const;

    static StoredLine entryLine(int section, const QString& key, const QString& value);

    void classify(StoredLine& l, int& current);

    void load(const ProfileText::Text& read);

    int insertAt(size_t block, size_t at, StoredLine line);

    int append(const QString& name, StoredLine line);

    QByteArray lineEnd(Encoding e) const;

    std::vector<int> order() const;

    // The bytes in `e`; false when a line cannot be encoded there.
    bool compose(Encoding e, QByteArray* out) const;
};
