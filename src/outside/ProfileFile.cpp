// The profile file keeps every line it read with its bytes and line end, in
// blocks: the lines before the first header, then one block per header, in
// file order. A section that appears twice has two blocks, and its entries
// are read across both, as Windows merges them; a new entry goes to the end
// of its last block. Lines are kept in one store and named by their place
// there (the id), which edits never move; a removed line stays in the store
// and leaves its block. Each section keeps a hash from a key to its first
// entry, rebuilt after an edit that may change which entry is first, so
// writing costs O(1) per new entry however many there are.
//
// Writing puts back the bytes of every line that was not edited; an edited
// or new line is encoded in the file's encoding and ends like the file's
// first line. Should that encoding not hold a character, or should the
// result not read back in it, the whole file is written as UTF-8.
//
// Reading is lenient, because pack lists come from hand edits and from other
// programs: any of CR LF, LF or CR ends a line; a line whose first non-blank
// character is "[" starts a section (the name ends at "]" or at the end of
// the line) unless what follows the "]" holds a "=": that is an entry whose
// key starts with "[", as older writers wrote them. Blank lines are kept, a
// line without "=" is kept as it stands, NUL characters and stray BOMs do not
// count. A file larger than kMaxFileBytes counts as unreadable instead of
// exhausting memory.
#include "outside/ProfileFile.h"

#include "outside/ProfileLines.h"
#include "outside/SystemError.h"
#include "outside/WriteProblem.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

using namespace ProfileLines;

namespace {

struct Text {
    Q_DECLARE_TR_FUNCTIONS(ProfileFile)
};

}  // namespace

ProfileFile::ProfileFile() : d(std::make_unique<Data>()) {}

ProfileFile::~ProfileFile() = default;

ProfileFile::ProfileFile(const ProfileFile& other) : d(std::make_unique<Data>(*other.d)) {}

ProfileFile& ProfileFile::operator=(const ProfileFile& other)
{
    if (this != &other)
        *d = *other.d;
    return *this;
}

void ProfileFile::setFileName(const QString& path, Start start)
{
    d->clear();
    d->path = path;
    if (path.isEmpty())
        return;
    if (start == Start::Empty) {
        d->dirty = true;
        return;
    }
    const QFileInfo info(path);
    if (!info.exists())
        return;
    QFile file(path);
    if (info.isDir() || !file.open(QIODevice::ReadOnly)) {
        d->unreadable = true;
        return;
    }
    const QByteArray bytes = file.read(kMaxFileBytes + 1);
    if (bytes.size() > kMaxFileBytes || file.error() != QFileDevice::NoError) {
        d->unreadable = true;
        return;
    }
    d->load(ProfileText::Read(bytes));
}

void ProfileFile::setTarget(const QString& path)
{
    d->path = path;
    d->unreadable = false;
    d->dirty = true;
}

QString ProfileFile::fileName() const
{
    return d->path;
}

void ProfileFile::setText(const QString& text)
{
    const QString path = d->path;
    d->clear();
    d->path = path;
    ProfileText::Text read;
    qsizetype pos = 0;
    while (pos < text.size()) {
        qsizetype end = pos;
        while (end < text.size() && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        qsizetype next = end;
        if (next < text.size())
            next += text[next] == u'\r' && next + 1 < text.size() && text[next + 1] == u'\n' ? 2 : 1;
        const QString line = text.mid(pos, end - pos);
        read.lines.append(ProfileText::Line{line, line.toUtf8(), text.mid(end, next - end).toLatin1(), true});
        pos = next;
    }
    d->load(read);
}

void ProfileFile::setBytes(const QByteArray& bytes)
{
    const QString path = d->path;
    d->clear();
    d->path = path;
    d->load(ProfileText::Read(bytes));
}

QString ProfileFile::ReadSection(const QString& section) const
{
    const int s = d->find(section);
    if (s < 0)
        return {};
    QString out;
    bool first = true;
    for (int b : d->sections[size_t(s)].blocks) {
        for (int id : d->blocks[size_t(b)].lines) {
            const StoredLine& l = d->store[size_t(id)];
            if (l.kind != Kind::Entry && l.kind != Kind::Other)
                continue;
            if (!first)
                out += QChar(u'\0');
            first = false;
            out += l.key;
            if (l.kind == Kind::Entry)
                out += u'=' + l.value;
        }
    }
    return out;
}

QString ProfileFile::ReadValue(const QString& section, const QString& key) const
{
    const int s = d->find(section);
    if (s < 0)
        return {};
    const int id = d->firstOf(s, key);
    return id < 0 ? QString() : d->store[size_t(id)].value;
}

QList<ProfileFile::Line> ProfileFile::Lines() const
{
    QList<Line> out;
    for (int id : d->order()) {
        const StoredLine& l = d->store[size_t(id)];
        out.append(Line{l.kind, l.number, id, l.section < 0 ? QString() : d->sections[size_t(l.section)].name, l.text,
                        l.key, l.value});
    }
    return out;
}

QList<ProfileFile::Line> ProfileFile::Entries(const QString& section) const
{
    QList<Line> out;
    const int s = d->find(section);
    if (s < 0)
        return out;
    for (int b : d->sections[size_t(s)].blocks) {
        for (int id : d->blocks[size_t(b)].lines) {
            const StoredLine& l = d->store[size_t(id)];
            if (l.kind == Kind::Entry)
                out.append(Line{l.kind, l.number, id, d->sections[size_t(s)].name, l.text, l.key, l.value});
        }
    }
    return out;
}

QStringList ProfileFile::Sections() const
{
    QStringList names;
    for (const Section& s : d->sections)
        names << s.name;
    return names;
}

bool ProfileFile::Readable() const
{
    return !d->unreadable;
}

bool ProfileFile::HoldsNul() const
{
    return d->nul;
}

ProfileText::Encoding ProfileFile::encoding() const
{
    return d->encoding;
}

bool ProfileFile::encodingKept() const
{
    return d->encodingKept;
}

QByteArray ProfileFile::toBytes() const
{
    QByteArray bytes;
    d->encodingKept = true;
    // Kept when the bytes read back in the same encoding; ASCII reads the
    // same in all of them but UTF-16.
    if (d->compose(d->encoding, &bytes)
        && (ProfileText::Read(bytes).encoding == d->encoding
            || (IsAscii(bytes) && d->encoding != Encoding::Utf16LE && d->encoding != Encoding::Utf16BE)))
        return bytes;
    // UTF-8 holds every character. Rare text whose UTF-8 would read back as
    // legacy CP932 (a lone "ý" comes back as "ﾃｽ") gets a BOM, so that a
    // file reads as it was written.
    d->encodingKept = d->encoding == Encoding::Utf8;
    d->compose(Encoding::Utf8, &bytes);
    if (ProfileText::Read(bytes).encoding != Encoding::Utf8)
        d->compose(Encoding::Utf8Bom, &bytes);
    return bytes;
}

bool ProfileFile::Flush(QString* error)
{
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (d->path.isEmpty() || !d->dirty)
        return true;
    if (d->unreadable)
        return fail(QFileInfo(d->path).isDir() ? Text::tr("同じ名前のフォルダがあります")
                                               : Text::tr("読み込めないファイルなので上書きしません"));
    const QByteArray bytes = toBytes();
    // What could not be read back is not written.
    if (bytes.size() > kMaxFileBytes)
        return fail(Text::tr("大きすぎて読み直せません(%1 MB まで)").arg(kMaxFileBytes / (1024 * 1024)));
    const auto why = [this, &bytes](const QString& systemText) {
        return WriteProblem::Reason(d->path, bytes.size(), systemText);
    };
    // QSaveFile writes a temporary file beside the target and renames it over
    // the target only when everything was written.
    QSaveFile file(d->path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(why(SystemError::Reason(errno)));
    if (file.write(bytes) != bytes.size()) {
        const QString systemText = SystemError::Reason(errno);
        file.cancelWriting();
        return fail(why(systemText));
    }
    if (!file.commit())
        return fail(why(SystemError::Reason(errno)));
    // From now on the file holds these bytes; the next write starts there.
    const bool kept = d->encodingKept;
    setBytes(bytes);
    d->encodingKept = kept;
    return true;
}
