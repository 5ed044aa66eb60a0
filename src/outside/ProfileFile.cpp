// The profile file keeps the parsed file as a list of sections, each a list of
// entries in file order, with a hash from the section's folded name and from
// each key to its first place. Writing therefore costs O(1) per entry however
// many entries there are, and reading back costs one pass.
//
// Reading is lenient, because pack lists come from hand edits and from other
// programs: any of CR LF, LF or CR ends a line; a line whose first non-blank
// character is "[" starts a section (the name ends at "]" or at the end of
// the line); a repeated section is merged into its first occurrence, as
// Windows does; blank lines are skipped; a line without "=" is kept as it
// stands, so ReadSection shows it and the readers skip it; lines before the
// first section are kept and written back. NUL characters are dropped, since
// ReadSection uses NUL to separate entries, and so are stray BOMs. A file
// larger than kMaxFileBytes counts as unreadable instead of exhausting memory.
#include "outside/ProfileFile.h"

#include "outside/TextPlausibility.h"
#include "outside/WriteProblem.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <vector>

namespace {

constexpr qint64 kMaxFileBytes = ProfileFile::kMaxBytes;

struct Entry {
    QString key;
    QString value;
    bool hasEquals = true;
};

struct Section {
    QString name;
    std::vector<Entry> entries;
    QHash<QString, qsizetype> firstOfKey;  // only entries with "="
};

QString Clean(QString text)
{
    for (QChar& c : text) {
        if (c == u'\r' || c == u'\n' || c == u'\0')
            c = u' ';
    }
    return text;
}

bool IsBlank(QStringView line)
{
    for (QChar c : line) {
        if (c != u' ' && c != u'\t')
            return false;
    }
    return true;
}

} // namespace

struct ProfileFile::Data {
    QString path;
    QStringList preamble;
    std::vector<Section> sections;
    QHash<QString, qsizetype> sectionOf;  // folded name -> index
    bool dirty = false;
    bool unreadable = false;

    void clear()
    {
        preamble.clear();
        sections.clear();
        sectionOf.clear();
        dirty = false;
        unreadable = false;
    }

    const Section* find(const QString& name) const
    {
        const auto it = sectionOf.constFind(name.toCaseFolded());
        return it == sectionOf.cend() ? nullptr : &sections[size_t(*it)];
    }

    Section& findOrAdd(const QString& name)
    {
        const QString folded = name.toCaseFolded();
        const auto it = sectionOf.constFind(folded);
        if (it != sectionOf.cend())
            return sections[size_t(*it)];
        sectionOf.insert(folded, qsizetype(sections.size()));
        sections.push_back(Section{name, {}, {}});
        return sections.back();
    }

    static void append(Section& section, Entry entry)
    {
        if (entry.hasEquals && !section.firstOfKey.contains(entry.key))
            section.firstOfKey.insert(entry.key, qsizetype(section.entries.size()));
        section.entries.push_back(std::move(entry));
    }

    void parseLine(QStringView line, Section*& current)
    {
        if (IsBlank(line))
            return;
        const QStringView trimmed = line.trimmed();
        if (trimmed.startsWith(u'[')) {
            qsizetype close = trimmed.indexOf(u']');
            if (close < 0)
                close = trimmed.size();
            current = &findOrAdd(trimmed.mid(1, close - 1).trimmed().toString());
            return;
        }
        if (!current) {
            preamble.append(line.toString());
            return;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            append(*current, Entry{line.toString(), QString(), false});
        else
            append(*current, Entry{line.left(eq).toString(), line.mid(eq + 1).toString(), true});
    }

    void parse(QString text)
    {
        text.remove(QChar(u'\0'));
        // A stray BOM inside the text would become the file's BOM when it
        // is written first, and then read differently.
        text.remove(QChar(0xFEFF));
        qsizetype pos = 0;
        Section* current = nullptr;
        const QStringView all(text);
        while (pos < all.size()) {
            qsizetype end = pos;
            while (end < all.size() && all[end] != u'\n' && all[end] != u'\r')
                ++end;
            // Adding a section may move the others; current is taken afresh
            // from findOrAdd whenever that happens.
            parseLine(all.mid(pos, end - pos), current);
            if (end < all.size() && all[end] == u'\r' && end + 1 < all.size() && all[end + 1] == u'\n')
                ++end;
            pos = end + 1;
        }
    }
};

ProfileFile::ProfileFile() : d(std::make_unique<Data>()) {}
ProfileFile::~ProfileFile() = default;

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
    d->parse(ProfileText::Decode(bytes));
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
    d->parse(text);
}

void ProfileFile::WriteValue(const QString& section, const QString& key, const QString& value)
{
    Section& s = d->findOrAdd(Clean(section));
    const QString k = Clean(key);
    d->dirty = true;
    const auto it = s.firstOfKey.constFind(k);
    if (it != s.firstOfKey.cend()) {
        s.entries[size_t(*it)].value = Clean(value);
        return;
    }
    Data::append(s, Entry{k, Clean(value), true});
}

void ProfileFile::WriteValue(const QString& section, const QString& key, qint64 value)
{
    WriteValue(section, key, QString::number(value));
}

QString ProfileFile::ReadSection(const QString& section) const
{
    const Section* s = d->find(section);
    if (!s)
        return {};
    QString out;
    for (size_t i = 0; i < s->entries.size(); ++i) {
        const Entry& e = s->entries[i];
        if (i > 0)
            out += QChar(u'\0');
        out += e.key;
        if (e.hasEquals) {
            out += u'=';
            out += e.value;
        }
    }
    return out;
}

QString ProfileFile::ReadValue(const QString& section, const QString& key) const
{
    const Section* s = d->find(section);
    if (!s)
        return {};
    const auto it = s->firstOfKey.constFind(key);
    return it == s->firstOfKey.cend() ? QString() : s->entries[size_t(*it)].value;
}

QByteArray ProfileFile::toBytes() const
{
    static const QString kEol = QStringLiteral("\r\n");
    QString text;
    for (const QString& line : d->preamble)
        text += line + kEol;
    for (const Section& s : d->sections) {
        text += u'[' + s.name + u']' + kEol;
        for (const Entry& e : s.entries) {
            text += e.key;
            if (e.hasEquals) {
                text += u'=';
                text += e.value;
            }
            text += kEol;
        }
    }
    QByteArray bytes = text.toUtf8();
    // Rare text whose UTF-8 would read back as legacy CP932 (a lone "ý"
    // comes back as "ﾃｽ") gets a BOM, so that a file reads as it was written.
    if (ProfileText::Detect(bytes) != ProfileText::Encoding::Utf8)
        bytes.prepend("\xEF\xBB\xBF");
    return bytes;
}

bool ProfileFile::Readable() const
{
    return !d->unreadable;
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
    d->dirty = false;
    return true;
}

namespace ProfileText {

namespace {

// Decodes as UTF-8 and tells whether the bytes were valid. The decoder is
// stateful, so an incomplete sequence at the very end (a truncated file) is
// held back rather than counted as an error.
bool TryUtf8(QByteArrayView bytes, QString* out)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return false;
    if (out)
        *out = std::move(text);
    return true;
}

// Decodes as CP932 and tells whether every byte was a defined character.
bool TryCp932(QByteArrayView bytes, QString* out)
{
    QStringDecoder decoder("windows-31j");
    QString text = decoder.isValid() ? decoder.decode(bytes) : DecodeCp932Iconv(bytes);
    if (decoder.hasError() || text.contains(QChar(QChar::ReplacementCharacter)))
        return false;
    *out = std::move(text);
    return true;
}

// Valid UTF-8 that is also valid CP932 (only bytes above 0x7F make the two
// differ): the reading that looks more like text wins.
bool LooksLikeCp932(QByteArrayView bytes, const QString& asUtf8)
{
    if (std::all_of(bytes.begin(), bytes.end(), [](char b) { return uchar(b) < 0x80; }))
        return false;
    QString asCp932;
    if (!TryCp932(bytes, &asCp932))
        return false;
    // Legacy text that forms UTF-8 is ASCII and half-width katakana; any
    // other character in the CP932 reading speaks for UTF-8.
    const bool onlyKana = std::all_of(asCp932.cbegin(), asCp932.cend(), [](QChar c) {
        return c.unicode() < 0x80 || (c.unicode() >= 0xFF61 && c.unicode() <= 0xFF9F);
    });
    return onlyKana && TextPlausibility::Cp932Score(asCp932) > TextPlausibility::Utf8Score(asUtf8);
}

} // namespace

Encoding Detect(QByteArrayView bytes)
{
    Encoding found = Encoding::Utf8;
    Decode(bytes, &found);
    return found;
}

QString Decode(QByteArrayView bytes, Encoding* found)
{
    auto with = [found](Encoding e, QString text) {
        if (found)
            *found = e;
        return text;
    };
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return with(Encoding::Utf8Bom, QStringDecoder(QStringDecoder::Utf8).decode(bytes.sliced(3)));
    if (bytes.startsWith("\xFF\xFE"))
        return with(Encoding::Utf16LE, QStringDecoder(QStringDecoder::Utf16LE).decode(bytes.sliced(2)));
    if (bytes.startsWith("\xFE\xFF"))
        return with(Encoding::Utf16BE, QStringDecoder(QStringDecoder::Utf16BE).decode(bytes.sliced(2)));
    QString text;
    if (TryUtf8(bytes, &text) && !LooksLikeCp932(bytes, text))
        return with(Encoding::Utf8, std::move(text));
    return with(Encoding::Cp932, DecodeCp932(bytes));
}

QString DecodeCp932(QByteArrayView bytes)
{
    // Named as the Windows table, because converters differ on plain
    // "Shift_JIS": glibc's turns 0x5C into a yen sign and 0x8160 into U+301C,
    // where Windows has a backslash and U+FF5E.
    QStringDecoder decoder("windows-31j");
    if (!decoder.isValid())
        return DecodeCp932Iconv(bytes);
    return decoder.decode(bytes);
}

QString DecodeCp932Iconv(QByteArrayView bytes)
{
    iconv_t cd = iconv_open("UTF-8", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return QString::fromLatin1(bytes);
    // One CP932 byte gives at most three UTF-8 bytes, and so does the
    // replacement character put in for a byte that does not convert.
    QByteArray out(bytes.size() * 3 + 3, Qt::Uninitialized);
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = size_t(bytes.size());
    char* to = out.data();
    size_t toLeft = size_t(out.size());
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &to, &toLeft) != size_t(-1))
            break;
        if (errno != EILSEQ && errno != EINVAL)
            break;
        if (toLeft < 3)
            break;
        *to++ = '\xEF';
        *to++ = '\xBF';
        *to++ = '\xBD';
        toLeft -= 3;
        ++in;
        --inLeft;
    }
    iconv_close(cd);
    out.truncate(qsizetype(to - out.data()));
    return QString::fromUtf8(out);
}

} // namespace ProfileText
