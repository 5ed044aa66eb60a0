#include "outside/ProfileLines.h"

namespace ProfileLines {

QString Clean(QString text)
{
    for (QChar& c : text) {
        if (c == u'\r' || c == u'\n' || c == u'\0')
            c = u' ';
    }
    return text;
}

static bool IsBlankChar(QChar c)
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

}  // namespace ProfileLines

using namespace ProfileLines;

void ProfileFile::Data::clear()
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

int ProfileFile::Data::find(const QString& name) const
{
    return sectionOf.value(name.toCaseFolded(), -1);
}

int ProfileFile::Data::findOrAdd(const QString& name)
{
    const QString folded = name.toCaseFolded();
    const auto it = sectionOf.constFind(folded);
    if (it != sectionOf.cend())
        return *it;
    sectionOf.insert(folded, int(sections.size()));
    sections.push_back(Section{name, {}, {}, false});
    return int(sections.size()) - 1;
}

int ProfileFile::Data::addLine(StoredLine line)
{
    store.push_back(std::move(line));
    return int(store.size()) - 1;
}

void ProfileFile::Data::openBlock(int section, int headerId)
{
    sections[size_t(section)].blocks.push_back(int(blocks.size()));
    blocks.push_back(Block{section, {headerId}});
}

void ProfileFile::Data::index(Section& s)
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

int ProfileFile::Data::firstOf(int section, const QString& key)
{
    Section& s = sections[size_t(section)];
    index(s);
    return s.firstOfKey.value(key, -1);
}

std::pair<size_t, size_t> ProfileFile::Data::place(int id) const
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

StoredLine ProfileFile::Data::entryLine(int section, const QString& key, const QString& value)
{
    StoredLine l;
    l.kind = Kind::Entry;
    l.section = section;
    l.key = Clean(key);
    l.value = Clean(value);
    l.text = l.key + u'=' + l.value;
    return l;
}

void ProfileFile::Data::classify(StoredLine& l, int& current)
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

void ProfileFile::Data::load(const ProfileText::Text& read)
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

int ProfileFile::Data::insertAt(size_t block, size_t at, StoredLine line)
{
    const int id = addLine(std::move(line));
    std::vector<int>& lines = blocks[block].lines;
    lines.insert(lines.begin() + qsizetype(at), id);
    dirty = true;
    return id;
}

int ProfileFile::Data::append(const QString& name, StoredLine line)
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

QByteArray ProfileFile::Data::lineEnd(Encoding e) const
{
    if (!eol.isEmpty() && e == encoding)
        return eol;
    QByteArray out;
    ProfileText::Encode(QStringLiteral("\r\n"), e, &out);
    return out;
}

std::vector<int> ProfileFile::Data::order() const
{
    std::vector<int> ids;
    for (const Block& b : blocks) {
        for (int id : b.lines)
            ids.push_back(id);
    }
    return ids;
}

bool ProfileFile::Data::compose(Encoding e, QByteArray* out) const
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
