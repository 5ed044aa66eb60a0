#include "outside/ProfileText.h"

#include "outside/TextPlausibility.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace ProfileText {

namespace {

constexpr char kCp932[] = "windows-31j";

bool IsAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char b) { return uchar(b) < 0x80; });
}

// Decodes one line; false when a byte does not decode. The last line of a
// file may end inside a UTF-8 character (a file cut short): what stands
// before it counts.
bool DecodeLine(QByteArrayView bytes, Encoding encoding, bool last, QString* out)
{
    switch (encoding) {
    case Encoding::Utf8:
    case Encoding::Utf8Bom: {
        QStringDecoder decoder(QStringDecoder::Utf8, last ? QStringConverter::Flag::Default : QStringConverter::Flag::Stateless);
        *out = decoder.decode(bytes);
        return !decoder.hasError();
    }
    case Encoding::Utf16LE:
    case Encoding::Utf16BE: {
        QStringDecoder decoder(encoding == Encoding::Utf16LE ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                               QStringConverter::Flag::Stateless);
        *out = decoder.decode(bytes);
        return !decoder.hasError();
    }
    case Encoding::Cp932: {
        QStringDecoder decoder(kCp932, QStringConverter::Flag::Stateless);
        if (!decoder.isValid()) {
            *out = DecodeCp932Iconv(bytes);
            return !out->contains(QChar(QChar::ReplacementCharacter));
        }
        *out = decoder.decode(bytes);
        return !decoder.hasError() && !out->contains(QChar(QChar::ReplacementCharacter));
    }
    }
    return false;
}

// Valid UTF-8 that is also valid CP932 (only bytes above 0x7F make the two
// differ): the reading that looks more like text wins.
bool LooksLikeCp932(QByteArrayView bytes, const QString& asUtf8)
{
    if (IsAscii(bytes))
        return false;
    QString asCp932;
    if (!DecodeLine(bytes, Encoding::Cp932, false, &asCp932))
        return false;
    // Legacy text that forms UTF-8 is ASCII and half-width katakana; any
    // other character in the CP932 reading speaks for UTF-8.
    const bool onlyKana = std::all_of(asCp932.cbegin(), asCp932.cend(), [](QChar c) {
        return c.unicode() < 0x80 || (c.unicode() >= 0xFF61 && c.unicode() <= 0xFF9F);
    });
    return onlyKana && TextPlausibility::Cp932Score(asCp932) > TextPlausibility::Utf8Score(asUtf8);
}

// The body split at CR LF, LF and CR; `unit` is 2 for UTF-16.
QList<Line> SplitLines(QByteArrayView body, int unit, bool bigEndian)
{
    QList<Line> lines;
    const auto at = [&](qsizetype i) -> char16_t {
        if (unit == 1)
            return uchar(body[i]);
        const uchar a = uchar(body[i]), b = uchar(body[i + 1]);
        return bigEndian ? char16_t(a << 8 | b) : char16_t(b << 8 | a);
    };
    const qsizetype usable = body.size() - body.size() % unit;
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < usable) {
        const char16_t c = at(i);
        if (c != u'\n' && c != u'\r') {
            i += unit;
            continue;
        }
        qsizetype end = i + unit;
        if (c == u'\r' && end < usable && at(end) == u'\n')
            end += unit;
        lines.append(Line{{}, body.sliced(start, i - start).toByteArray(), body.sliced(i, end - i).toByteArray(), true});
        start = i = end;
    }
    if (start < body.size())
        lines.append(Line{{}, body.sliced(start).toByteArray(), {}, true});
    return lines;
}

// Each line with non-ASCII bytes votes: valid UTF-8 for UTF-8 unless it
// reads as legacy katakana, invalid UTF-8 for CP932 when it reads there. A
// file whose every line is valid UTF-8 is weighed as one piece, as before
// there was a vote.
Encoding Choose(const QList<Line>& lines)
{
    int utf8 = 0, cp932 = 0;
    bool invalid = false;
    QString text;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray& raw = lines[i].raw;
        if (IsAscii(raw))
            continue;
        if (DecodeLine(raw, Encoding::Utf8, i == lines.size() - 1, &text)) {
            ++(LooksLikeCp932(raw, text) ? cp932 : utf8);
        } else {
            invalid = true;
            if (DecodeLine(raw, Encoding::Cp932, false, &text))
                ++cp932;
        }
    }
    if (!invalid) {
        QByteArray all;
        for (const Line& line : lines)
            all += line.raw + '\n';
        DecodeLine(all, Encoding::Utf8, true, &text);
        return LooksLikeCp932(all, text) ? Encoding::Cp932 : Encoding::Utf8;
    }
    return utf8 > cp932 || (utf8 == 0 && cp932 == 0) ? Encoding::Utf8 : Encoding::Cp932;
}

}  // namespace

Text Read(QByteArrayView bytes)
{
    Text read;
    QByteArrayView body = bytes;
    int unit = 1;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        read.encoding = Encoding::Utf8Bom;
        body = bytes.sliced(3);
    } else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        read.encoding = bytes.startsWith("\xFF\xFE") ? Encoding::Utf16LE : Encoding::Utf16BE;
        body = bytes.sliced(2);
        unit = 2;
    }
    read.nul = unit == 1 && body.contains('\0');
    read.lines = SplitLines(body, unit, read.encoding == Encoding::Utf16BE);
    if (unit == 1 && read.encoding != Encoding::Utf8Bom)
        read.encoding = Choose(read.lines);
    for (qsizetype i = 0; i < read.lines.size(); ++i) {
        Line& line = read.lines[i];
        line.readable = DecodeLine(line.raw, read.encoding, i == read.lines.size() - 1, &line.text);
        // An odd byte at the end of UTF-16 text cannot be read either.
        if (unit == 2 && i == read.lines.size() - 1 && line.raw.size() % 2)
            line.readable = false;
    }
    return read;
}

Encoding Detect(QByteArrayView bytes)
{
    return Read(bytes).encoding;
}

QString Decode(QByteArrayView bytes, Encoding* found)
{
    const Text read = Read(bytes);
    if (found)
        *found = read.encoding;
    QString text;
    for (const Line& line : read.lines) {
        QString end;
        DecodeLine(line.end, read.encoding, false, &end);
        text += line.text + end;
    }
    return text;
}

bool Encode(const QString& text, Encoding encoding, QByteArray* out)
{
    switch (encoding) {
    case Encoding::Utf8:
    case Encoding::Utf8Bom:
        *out = text.toUtf8();
        return true;
    case Encoding::Utf16LE:
    case Encoding::Utf16BE: {
        QStringEncoder encoder(encoding == Encoding::Utf16LE ? QStringEncoder::Utf16LE : QStringEncoder::Utf16BE);
        *out = encoder.encode(text);
        return !encoder.hasError();
    }
    case Encoding::Cp932: {
        QStringEncoder encoder(kCp932);
        if (encoder.isValid()) {
            *out = encoder.encode(text);
            return !encoder.hasError();
        }
        iconv_t cd = iconv_open("CP932", "UTF-8");
        if (cd == reinterpret_cast<iconv_t>(-1))
            return false;
        QByteArray in = text.toUtf8();
        QByteArray buffer(in.size() * 2 + 4, Qt::Uninitialized);
        char* from = in.data();
        size_t fromLeft = size_t(in.size());
        char* to = buffer.data();
        size_t toLeft = size_t(buffer.size());
        const bool ok = iconv(cd, &from, &fromLeft, &to, &toLeft) != size_t(-1);
        iconv_close(cd);
        buffer.truncate(qsizetype(to - buffer.data()));
        *out = buffer;
        return ok && fromLeft == 0;
    }
    }
    return false;
}

QByteArray Bom(Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf8Bom: return QByteArray("\xEF\xBB\xBF");
    case Encoding::Utf16LE: return QByteArray("\xFF\xFE");
    case Encoding::Utf16BE: return QByteArray("\xFE\xFF");
    case Encoding::Utf8:
    case Encoding::Cp932: return {};
    }
    return {};
}

QString DecodeCp932(QByteArrayView bytes)
{
    // Named as the Windows table, because converters differ on plain
    // "Shift_JIS": glibc's turns 0x5C into a yen sign and 0x8160 into U+301C,
    // where Windows has a backslash and U+FF5E.
    QStringDecoder decoder(kCp932);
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

}  // namespace ProfileText
