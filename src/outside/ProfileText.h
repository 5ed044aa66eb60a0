// Telling and decoding the encodings a profile file may come in, line by
// line, so that a file is written back in its own encoding and one bad line
// does not change how the others read.
//
// Detection: a BOM decides (UTF-8, UTF-16 LE or BE). Otherwise:
//  - when every line is valid UTF-8 (a sequence cut off by the end of the
//    file still counts as valid), the text is UTF-8, unless its CP932
//    reading is ASCII and half-width katakana only and looks more like text
//    than its UTF-8 reading (TextPlausibility.h): then CP932;
//  - else each line with non-ASCII bytes votes: valid UTF-8 for UTF-8
//    (unless it reads as legacy katakana, as above), invalid UTF-8 for CP932
//    when it decodes there. More UTF-8 votes, or none at all, give UTF-8;
//    otherwise CP932, as Windows writes. So a UTF-8 list with one bad byte
//    stays UTF-8 and names that line, and a CP932 list in which one line
//    happens to form UTF-8 stays CP932.
// A line that does not decode in the encoding found is unreadable: its bytes
// are kept as they were and its text holds replacement characters.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

namespace ProfileText {

enum class Encoding { Utf8, Utf8Bom, Utf16LE, Utf16BE, Cp932 };

struct Line {
    QString text;     // decoded, without the line end
    QByteArray raw;   // the bytes as read, without the line end
    QByteArray end;   // the line end as read: CR LF, LF, CR, or empty at the end
    bool readable = true;
};

struct Text {
    Encoding encoding = Encoding::Utf8;
    QList<Line> lines;
    bool nul = false;  // NUL bytes outside UTF-16: a binary file, not text
};

Text Read(QByteArrayView bytes);

Encoding Detect(QByteArrayView bytes);
QString Decode(QByteArrayView bytes, Encoding* found = nullptr);
// The bytes of `text` in `encoding` (no BOM); false when a character has no
// code there (CP932 holds no emoji, most accented letters or Hangul).
bool Encode(const QString& text, Encoding encoding, QByteArray* out);
// The BOM a file of this encoding starts with, or none.
QByteArray Bom(Encoding encoding);

// CP932 (Windows' Shift_JIS, with NEC and IBM extensions) through Qt's ICU
// converter, or through glibc's iconv when Qt was built without ICU.
QString DecodeCp932(QByteArrayView bytes);
QString DecodeCp932Iconv(QByteArrayView bytes);

}  // namespace ProfileText
