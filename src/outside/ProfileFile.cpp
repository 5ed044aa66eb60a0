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

#include "outside/WriteProblem.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

#include <vector>

namespace {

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

QString Clean(QString text)
{
    for (QChar& c : text) {
        if (c == u'\r' || c == u'\n' || c == u'\0')
            c = u' ';
    }
    return text;
}

bool IsBlankChar(QChar c)
{
    return c == u' ' || c == u'\t';
}

QStringView TrimBlanks(QStringView s)
{
    while (!s.isEmpty() && IsBlankChar(s.front()))
        s = s.sliced(1);
    while (!s.isEmpty() && IsBlankChar(s.back()))
        s.chop(1);
    return s;
}

bool IsAscii(const QByteArray& bytes)
{
    for (char c : bytes) {
        if (uchar(c) >= 0x80)
            return false;
    }
    return true;
}

} // namespace

struct ProfileFile::Data {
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

    void clear()
    {
        encoding = Encoding::Utf8;
        eol.clear();
        store.clear();
        blocks.clear();
        sections.clear();
        sectionOf.clear();
        dirty = false;
        unreadable = false;
        nul = false;
        encodingKept = true;
    }

    int find(const QString& name) const
    {
        return sectionOf.value(name.toCaseFolded(), -1);
    }

    int findOrAdd(const QString& name)
    {
        const QString folded = name.toCaseFolded();
        const auto it = sectionOf.constFind(folded);
        if (it != sectionOf.cend())
            return *it;
        sectionOf.insert(folded, int(sections.size()));
        sections.push_back(Section{name, {}, {}, false});
        return int(sections.size()) - 1;
    }

    int addLine(StoredLine line)
    {
        store.push_back(std::move(line));
        return int(store.size()) - 1;
    }

    // A block of its own for a header, at the end of the file.
    void openBlock(int section, int headerId)
    {
        sections[size_t(section)].blocks.push_back(int(blocks.size()));
        blocks.push_back(Block{section, {headerId}});
    }

    void index(Section& s)
    {
        if (!s.stale)
            return;
        s.firstOfKey.clear();
        for (int b : s.blocks) {
            for (int id : blocks[size_t(b)].lines) {
                const StoredLine& l = store[size_t(id)];
                if (l.kind == Kind::Entry && !s.firstOfKey.contains(l.key))
                    s.firstOfKey.insert(l.key, id);
            }
        }
        s.stale = false;
    }

    int firstOf(int section, const QString& key)
    {
        Section& s = sections[size_t(section)];
        index(s);
        return s.firstOfKey.value(key, -1);
    }

    // Where a line stands: its block and place there.
    std::pair<size_t, size_t> place(int id) const
    {
        for (size_t b = 0; b < blocks.size(); ++b) {
            const std::vector<int>& lines = blocks[b].lines;
            for (size_t i = 0; i < lines.size(); ++i) {
                if (lines[i] == id)
                    return {b, i};
            }
        }
        return {blocks.size(), 0};
    }

    static StoredLine entryLine(int section, const QString& key, const QString& value)
    {
        StoredLine l;
        l.kind = Kind::Entry;
        l.section = section;
        l.key = Clean(key);
        l.value = Clean(value);
        l.text = l.key + u'=' + l.value;
        return l;
    }

    void classify(StoredLine& l, int& current)
    {
        QString text = l.text;
        text.remove(QChar(u'\0'));
        // A stray BOM inside the text would become the file's BOM when it
        // is written first, and then read differently.
        text.remove(QChar(0xFEFF));
        const QStringView trimmed = TrimBlanks(text);
        if (trimmed.isEmpty()) {
            l.kind = Kind::Blank;
            l.section = current;
            return;
        }
        if (trimmed.startsWith(u'[')) {
            const qsizetype close = trimmed.indexOf(u']');
            const QStringView after = close < 0 ? QStringView() : trimmed.sliced(close + 1);
            if (current < 0 || !after.contains(u'=')) {
                const QStringView name = close < 0 ? trimmed.sliced(1) : trimmed.sliced(1, close - 1);
                l.kind = Kind::Header;
                current = findOrAdd(TrimBlanks(name).toString());
                l.section = current;
                return;
            }
        }
        l.section = current;
        if (current < 0) {
            l.kind = Kind::Outside;
            return;
        }
        const qsizetype eq = text.indexOf(u'=');
        if (eq < 0) {
            l.kind = Kind::Other;
            l.key = trimmed.toString();
            return;
        }
        l.kind = Kind::Entry;
        l.key = TrimBlanks(QStringView(text).left(eq)).toString();
        l.value = text.mid(eq + 1);
    }

    void load(const ProfileText::Text& read)
    {
        encoding = read.encoding;
        nul = read.nul;
        blocks.push_back(Block{-1, {}});
        int current = -1;
        for (qsizetype i = 0; i < read.lines.size(); ++i) {
            const ProfileText::Line& in = read.lines[i];
            if (eol.isEmpty())
                eol = in.end;
            StoredLine l;
            l.number = int(i + 1);
            l.hasRaw = true;
            l.raw = in.raw;
            l.end = in.end;
            l.text = in.text;
            if (in.readable) {
                classify(l, current);
            } else {
                l.kind = Kind::Unreadable;
                l.section = current;
            }
            const bool header = l.kind == Kind::Header;
            const int section = l.section;
            const int id = addLine(std::move(l));
            if (header)
                openBlock(section, id);
            else
                blocks.back().lines.push_back(id);
        }
        for (Section& s : sections)
            s.stale = true;
    }

    int insertAt(size_t block, size_t at, StoredLine line)
    {
        const int id = addLine(std::move(line));
        std::vector<int>& lines = blocks[block].lines;
        lines.insert(lines.begin() + qsizetype(at), id);
        dirty = true;
        return id;
    }

    int append(const QString& name, StoredLine line)
    {
        const QString clean = Clean(name);
        int section = find(clean);
        if (section < 0) {
            section = findOrAdd(clean);
            StoredLine header;
            header.kind = Kind::Header;
            header.section = section;
            header.text = u'[' + clean + u']';
            openBlock(section, addLine(std::move(header)));
        }
        line.section = section;
        const size_t block = size_t(sections[size_t(section)].blocks.back());
        const std::vector<int>& lines = blocks[block].lines;
        // Before the blank lines that end the block, which keep it apart
        // from the next section.
        size_t at = lines.size();
        while (at > 1 && store[size_t(lines[at - 1])].kind == Kind::Blank)
            --at;
        Section& s = sections[size_t(section)];
        const bool first = !s.stale && line.kind == Kind::Entry && !s.firstOfKey.contains(line.key);
        const QString key = line.key;
        const int id = insertAt(block, at, std::move(line));
        if (first)
            s.firstOfKey.insert(key, id);
        return id;
    }

    QByteArray lineEnd(Encoding e) const
    {
        if (!eol.isEmpty() && e == encoding)
            return eol;
        QByteArray out;
        ProfileText::Encode(QStringLiteral("\r\n"), e, &out);
        return out;
    }

    std::vector<int> order() const
    {
        std::vector<int> ids;
        for (const Block& b : blocks) {
            for (int id : b.lines)
                ids.push_back(id);
        }
        return ids;
    }

    // The bytes in `e`; false when a line cannot be encoded there.
    bool compose(Encoding e, QByteArray* out) const
    {
        const std::vector<int> ids = order();
        const QByteArray newEnd = lineEnd(e);
        *out = ProfileText::Bom(e);
        for (size_t k = 0; k < ids.size(); ++k) {
            const StoredLine& l = store[size_t(ids[k])];
            QByteArray bytes;
            if (l.hasRaw && (e == encoding || l.kind == Kind::Unreadable)) {
                bytes = l.raw;
            } else if (!ProfileText::Encode(l.text, e, &bytes)) {
                return false;
            }
            *out += bytes;
            // A line read keeps its own end, also when edited; line ends as
            // read are ASCII in every encoding but UTF-16, which never gives
            // up its encoding. A new line ends like the file's first.
            QByteArray end = l.number > 0 ? l.end : newEnd;
            if (end.isEmpty() && k + 1 < ids.size())
                end = newEnd;
            *out += end;
        }
        return true;
    }
};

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

void ProfileFile::WriteValue(const QString& section, const QString& key, const QString& value)
{
    const int s = d->find(Clean(section));
    const int id = s < 0 ? -1 : d->firstOf(s, Clean(key));
    if (id >= 0)
        Replace(id, d->store[size_t(id)].key, value);
    else
        Append(section, key, value);
}

void ProfileFile::WriteValue(const QString& section, const QString& key, qint64 value)
{
    WriteValue(section, key, QString::number(value));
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

void ProfileFile::Replace(int id, const QString& key, const QString& value)
{
    StoredLine& l = d->store[size_t(id)];
    const QString k = Clean(key), v = Clean(value);
    if (l.kind == Kind::Entry && l.key == k && l.value == v)
        return;
    const StoredLine fresh = Data::entryLine(l.section, k, v);
    if (l.key != k)
        d->sections[size_t(l.section)].stale = true;
    l.kind = fresh.kind;
    l.key = fresh.key;
    l.value = fresh.value;
    l.text = fresh.text;
    l.hasRaw = false;
    d->dirty = true;
}

void ProfileFile::Remove(int id)
{
    StoredLine& l = d->store[size_t(id)];
    const auto [block, at] = d->place(id);
    if (block >= d->blocks.size() || l.kind == Kind::Header)
        return;
    d->blocks[block].lines.erase(d->blocks[block].lines.begin() + qsizetype(at));
    l.removed = true;
    if (l.section >= 0)
        d->sections[size_t(l.section)].stale = true;
    d->dirty = true;
}

int ProfileFile::InsertBefore(int id, const QString& key, const QString& value)
{
    const auto [block, at] = d->place(id);
    const int section = d->store[size_t(id)].section;
    // Nothing goes before a header but into the block above it.
    if (block >= d->blocks.size() || d->store[size_t(id)].kind == Kind::Header || section < 0)
        return Append(section < 0 ? QString() : d->sections[size_t(section)].name, key, value);
    d->sections[size_t(section)].stale = true;
    return d->insertAt(block, at, Data::entryLine(section, key, value));
}

int ProfileFile::InsertAfter(int id, const QString& key, const QString& value)
{
    const auto [block, at] = d->place(id);
    const int section = d->store[size_t(id)].section;
    if (block >= d->blocks.size() || section < 0)
        return Append(section < 0 ? QString() : d->sections[size_t(section)].name, key, value);
    d->sections[size_t(section)].stale = true;
    return d->insertAt(block, at + 1, Data::entryLine(section, key, value));
}

int ProfileFile::Append(const QString& section, const QString& key, const QString& value)
{
    return d->append(section, Data::entryLine(-1, key, value));
}

void ProfileFile::ReplaceEntries(const QString& section, const QList<KeyValue>& entries)
{
    const int s = d->find(Clean(section));
    if (s < 0) {
        for (const KeyValue& e : entries)
            Append(section, e.key, e.value);
        return;
    }
    Section& sec = d->sections[size_t(s)];
    // The old entries in order; the new ones go where the first stood.
    std::vector<int> old;
    for (int b : sec.blocks) {
        for (int id : d->blocks[size_t(b)].lines) {
            if (d->store[size_t(id)].kind == Kind::Entry)
                old.push_back(id);
        }
    }
    if (old.empty()) {
        for (const KeyValue& e : entries)
            Append(section, e.key, e.value);
        return;
    }
    // Which old lines stay as they are: the longest run of matches found
    // walking both lists, an old line skipped when the new entry stands
    // further on among the old ones.
    QHash<QString, std::vector<size_t>> oldAt;  // key=value -> places among old
    for (size_t i = 0; i < old.size(); ++i) {
        const StoredLine& l = d->store[size_t(old[i])];
        oldAt[l.key + u'\0' + l.value].push_back(i);
    }
    std::vector<int> placed;  // ids in the new order
    std::vector<bool> kept(old.size(), false);
    size_t next = 0;
    bool changed = entries.size() != qsizetype(old.size());
    for (const KeyValue& e : entries) {
        const QString k = Clean(e.key), v = Clean(e.value);
        int id = -1;
        auto it = oldAt.find(k + u'\0' + v);
        if (it != oldAt.end()) {
            for (size_t i : it.value()) {
                if (i >= next && !kept[i]) {
                    if (i != next)
                        changed = true;
                    kept[i] = true;
                    next = i + 1;
                    id = old[i];
                    break;
                }
            }
        }
        if (id < 0) {
            changed = true;
            id = d->addLine(Data::entryLine(s, k, v));
        }
        placed.push_back(id);
    }
    if (!changed)
        return;
    // The first old entry's block gets the new list in its place; the old
    // entries leave their blocks.
    const int firstOld = old.front();
    for (int b : sec.blocks) {
        std::vector<int>& lines = d->blocks[size_t(b)].lines;
        std::vector<int> rebuilt;
        rebuilt.reserve(lines.size() + placed.size());
        for (int id : lines) {
            if (id == firstOld)
                rebuilt.insert(rebuilt.end(), placed.begin(), placed.end());
            if (d->store[size_t(id)].kind != Kind::Entry)
                rebuilt.push_back(id);
        }
        lines = std::move(rebuilt);
    }
    for (size_t i = 0; i < old.size(); ++i) {
        if (!kept[i])
            d->store[size_t(old[i])].removed = true;
    }
    sec.stale = true;
    d->dirty = true;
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
        return fail(QFileInfo(d->path).isDir() ? QStringLiteral("同じ名前のフォルダがあります")
                                               : QStringLiteral("読み込めないファイルなので上書きしません"));
    const QByteArray bytes = toBytes();
    // What could not be read back is not written.
    if (bytes.size() > kMaxFileBytes)
        return fail(QStringLiteral("大きすぎて読み直せません(%1 MB まで)").arg(kMaxFileBytes / (1024 * 1024)));
    const auto why = [this, &bytes](const QString& systemText) {
        return WriteProblem::Reason(d->path, bytes.size(), systemText);
    };
    // QSaveFile writes a temporary file beside the target and renames it over
    // the target only when everything was written.
    QSaveFile file(d->path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(why(file.errorString()));
    if (file.write(bytes) != bytes.size()) {
        const QString systemText = file.errorString();
        file.cancelWriting();
        return fail(why(systemText));
    }
    if (!file.commit())
        return fail(why(file.errorString()));
    // From now on the file holds these bytes; the next write starts there.
    const bool kept = d->encodingKept;
    setBytes(bytes);
    d->encodingKept = kept;
    return true;
}
