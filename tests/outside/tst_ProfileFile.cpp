#include "outside/ProfileFile.h"
#include "outside/WriteProblem.h"
#include "TestFiles.h"
#include "WriteFailure.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>


using Encoding = ProfileText::Encoding;
Q_DECLARE_METATYPE(ProfileText::Encoding)

namespace {

const QString kData = QStringLiteral(QUORIN_DATA_DIR);

QByteArray Fixture(const QString& name)
{
    QFile file(kData + u'/' + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(file.fileName()));
    return file.readAll();
}

// A profile file read from the given bytes, as a load reads it from disk.
struct Loaded {
    QTemporaryDir dir;
    ProfileFile file;
    explicit Loaded(const QByteArray& bytes)
    {
        const QString path = dir.filePath(QStringLiteral("list.qrnl"));
        WriteAll(path, bytes);
        file.setFileName(path);
    }
};

QByteArray Crlf(const char* text)
{
    return QByteArray(text).replace("\n", "\r\n");
}

// Bytes with NUL characters inside.
template <size_t N>
QByteArray Bytes(const char (&text)[N])
{
    return QByteArray(text, N - 1);
}

QString Nul(QString text)
{
    return text.replace(u'|', QChar(u'\0'));
}

} // namespace

class tst_ProfileFile : public QObject {
    Q_OBJECT
private slots:
    void encodings_data();
    void encodings();
    void cp932FixtureMatchesItsSource();

    void entriesKeepTheOrderOfWriting();
    void duplicatesRepeatedSectionsAndBareKeys();
    void sectionNamesIgnoreCaseKeysDoNot();
    void savesUtf8WithoutBomAndCrLf();
    void textThatWouldReadAsCp932GetsABom_data();
    void textThatWouldReadAsCp932GetsABom();
    void emptyStartReplacesWholeFile();
    void lineBreaksInValuesCannotSplitEntries();
    void manyEntries();

    void badInput_data();
    void badInput();

    void failedFlushKeepsOldFile_data();
    void failedFlushKeepsOldFile();
    void failedFlushTellsWhy_data();
    void failedFlushTellsWhy();
    void tooLargeToReadBackIsNotWritten();

    void editsKeepEncodingAndLineEnds_data();
    void editsKeepEncodingAndLineEnds();
    void oneBadByteNamesItsLine_data();
    void oneBadByteNamesItsLine();
    void linesOfEveryKind();
    void replaceEntriesKeepsWhatStays();
    void copiesAreIndependent();
};

void tst_ProfileFile::encodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Encoding>("encoding");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    const QByteArray cp932 = Fixture(QStringLiteral("legacy-cp932.qrnl"));
    QTest::newRow("CP932: wave dash is U+FF5E")
        << cp932 << Encoding::Cp932 << "SET" << "$InstallTitle" << QStringLiteral("ビューア 1.0 ～ 表示ソフト");
    // ソ, 機能 and 表 end in byte 0x5C, the backslash: a reader that splits
    // the raw bytes at "\" breaks these names apart.
    QTest::newRow("CP932: 0x5C trail bytes")
        << cp932 << Encoding::Cp932 << "FILE" << QStringLiteral("C:\\作業\\ビューア\\ソフト機能表.txt")
        << QStringLiteral("文書\\ソフト機能表.txt");
    QTest::newRow("CP932: half-width katakana")
        << cp932 << Encoding::Cp932 << "SET" << "$GroupTitle" << QStringLiteral("ﾋﾞｭｰｱ");
    QTest::newRow("CP932: NEC circled digit")
        << cp932 << Encoding::Cp932 << "GROUP" << "2$Group"
        << QStringLiteral("ビューア,お読みください①,文書\\ソフト機能表.txt,viewer.exe");

    const QByteArray bom = Fixture(QStringLiteral("utf8-bom.qrnl"));
    QTest::newRow("UTF-8 BOM, LF, outside the BMP")
        << bom << Encoding::Utf8Bom << "SET" << "$WindowTitle" << QStringLiteral("写真ビューア 📷");
    QTest::newRow("UTF-8 BOM: first section found")
        << bom << Encoding::Utf8Bom << "SET" << "$InstallTitle" << QStringLiteral("Ünïcödé — 한국어");

    QTest::newRow("UTF-8 without BOM")
        << QStringLiteral("[SET]\r\n$Command=起動.exe\r\n").toUtf8() << Encoding::Utf8 << "SET" << "$Command"
        << QStringLiteral("起動.exe");
    QTest::newRow("ASCII") << QByteArray("[PACK]\r\nNAME=a.exe\r\n") << Encoding::Utf8 << "PACK" << "NAME"
                           << "a.exe";
    const QString utf16 = QStringLiteral("\uFEFF[SET]\r\n$Command=実行\r\n");
    QTest::newRow("UTF-16LE BOM")
        << QByteArray(reinterpret_cast<const char*>(utf16.utf16()), utf16.size() * 2) << Encoding::Utf16LE << "SET"
        << "$Command" << QStringLiteral("実行");
    // Bytes valid in both: legacy CP932 half-width katakana in pairs that
    // form UTF-8 (ﾃｽ is C3 BD, "ý"), against real UTF-8 whose accented and
    // foreign letters read as CP932 would be half-width kana.
    const struct { const char* name; QByteArray value; Encoding encoding; QString text; } both[] = {
        {"CP932 ﾃｽ, as UTF-8 ý", "\xC3\xBD", Encoding::Cp932, QStringLiteral("ﾃｽ")},
        {"CP932 ﾃｽﾄｿ, as UTF-8 ýĿ", "\xC3\xBD\xC4\xBF", Encoding::Cp932, QStringLiteral("ﾃｽﾄｿ")},
        {"CP932 ﾅｲ ﾃｽ 2, as UTF-8 Ų ý 2", "\xC5\xB2 \xC3\xBD 2", Encoding::Cp932, QStringLiteral("ﾅｲ ﾃｽ 2")},
        {"CP932 ﾃｽ.exe", "\xC3\xBD.exe", Encoding::Cp932, QStringLiteral("ﾃｽ.exe")},
        {"UTF-8 Café Setup", "Caf\xC3\xA9 Setup", Encoding::Utf8, QStringLiteral("Café Setup")},
        {"UTF-8 Müller GmbH", "M\xC3\xBCller GmbH", Encoding::Utf8, QStringLiteral("Müller GmbH")},
        {"UTF-8 naïve résumé", "na\xC3\xAFve r\xC3\xA9sum\xC3\xA9", Encoding::Utf8, QStringLiteral("naïve résumé")},
        {"UTF-8 Straße", "Stra\xC3\x9F" "e", Encoding::Utf8, QStringLiteral("Straße")},
        {"UTF-8 © 2024", "\xC2\xA9 2024", Encoding::Utf8, QStringLiteral("© 2024")},
        {"UTF-8 Greek word", QStringLiteral("Ελληνικά").toUtf8(), Encoding::Utf8, QStringLiteral("Ελληνικά")},
        {"UTF-8 Cyrillic word", QStringLiteral("Привет").toUtf8(), Encoding::Utf8, QStringLiteral("Привет")},
        {"UTF-8 kana and kanji", QStringLiteral("日本語テキスト").toUtf8(), Encoding::Utf8, QStringLiteral("日本語テキスト")},
        {"UTF-8 half-width kana", QStringLiteral("ｾｯﾄｱｯﾌﾟ").toUtf8(), Encoding::Utf8, QStringLiteral("ｾｯﾄｱｯﾌﾟ")},
    };
    for (const auto& row : both)
        QTest::newRow(row.name) << "[SET]\r\n$WindowTitle=" + row.value + "\r\n" << row.encoding << "SET"
                                << "$WindowTitle" << row.text;
    // A truncated UTF-8 file still reads as UTF-8, not as CP932 mojibake.
    QTest::newRow("UTF-8 cut inside a character")
        << QStringLiteral("[SET]\r\n$WindowTitle=日本語").toUtf8().chopped(1) << Encoding::Utf8 << "SET"
        << "$WindowTitle" << QStringLiteral("日本");
}

void tst_ProfileFile::encodings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Encoding, encoding);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);

    QCOMPARE(ProfileText::Detect(bytes), encoding);
    Loaded loaded(bytes);
    QCOMPARE(loaded.file.ReadValue(section, key), value);
}

void tst_ProfileFile::cp932FixtureMatchesItsSource()
{
    // The fixture was made from its UTF-8 source with iconv; both converters
    // must give that source back character for character.
    const QByteArray cp932 = Fixture(QStringLiteral("legacy-cp932.qrnl"));
    const QString source = QString::fromUtf8(Fixture(QStringLiteral("legacy-cp932.utf8.txt")));
    QCOMPARE(ProfileText::DecodeCp932(cp932), source);
    QCOMPARE(ProfileText::DecodeCp932Iconv(cp932), source);
}

void tst_ProfileFile::entriesKeepTheOrderOfWriting()
{
    ProfileFile file;
    file.WriteValue("B", "k1", "x");
    file.WriteValue("A", "k2", "y");
    file.WriteValue("B", "k3", qint64(4096));
    file.WriteValue("B", "k1", "replaced");  // keeps its place
    file.WriteValue("A", "k4", qint64(-1));
    QCOMPARE(file.toBytes(), Crlf("[B]\nk1=replaced\nk3=4096\n[A]\nk2=y\nk4=-1\n"));
    QCOMPARE(file.ReadSection("B"), Nul("k1=replaced|k3=4096"));
    QCOMPARE(file.ReadSection("missing"), QString());
    QCOMPARE(file.ReadValue("A", "missing"), QString());
}

void tst_ProfileFile::duplicatesRepeatedSectionsAndBareKeys()
{
    ProfileFile file;
    file.setText(QStringLiteral("[FILE]\n/a=1\n/b=2\n[SET]\nx=0\n[FILE]\n/a=3\nno equals\n=empty key\n/c=v=w\n"));
    // The second [FILE] joins the first; every entry comes back in file
    // order, the duplicate and the line without "=" included.
    QCOMPARE(file.ReadSection("FILE"), Nul("/a=1|/b=2|/a=3|no equals|=empty key|/c=v=w"));
    QCOMPARE(file.ReadValue("FILE", "/a"), "1");
    QCOMPARE(file.ReadValue("FILE", "/c"), "v=w");
    QCOMPARE(file.ReadValue("FILE", "no equals"), QString());

    file.WriteValue("FILE", "/a", "new");
    QCOMPARE(file.ReadSection("FILE"), Nul("/a=new|/b=2|/a=3|no equals|=empty key|/c=v=w"));
    // Written back as it stands, the second [FILE] where it was, with the
    // file's own line ends; only the edited line is new.
    QCOMPARE(file.toBytes(), QByteArray("[FILE]\n/a=new\n/b=2\n[SET]\nx=0\n[FILE]\n/a=3\nno equals\n=empty key\n/c=v=w\n"));
    // A new entry goes to the end of the section's last occurrence.
    file.WriteValue("FILE", "/d", "4");
    QCOMPARE(file.toBytes(), QByteArray("[FILE]\n/a=new\n/b=2\n[SET]\nx=0\n[FILE]\n/a=3\nno equals\n=empty key\n/c=v=w\n/d=4\n"));
}

void tst_ProfileFile::sectionNamesIgnoreCaseKeysDoNot()
{
    ProfileFile file;
    file.setText(QStringLiteral("[Pack]\nNAME=a.exe\n[pack]\nname=b.exe\n"));
    QCOMPARE(file.ReadSection("PACK"), Nul("NAME=a.exe|name=b.exe"));
    QCOMPARE(file.ReadValue("PACK", "NAME"), "a.exe");
    QCOMPARE(file.ReadValue("PACK", "name"), "b.exe");
    // Two files whose paths differ only in case stay two entries.
    file.WriteValue("FILE", "/w/A.txt", "A.txt");
    file.WriteValue("FILE", "/w/a.txt", "a.txt");
    QCOMPARE(file.ReadSection("FILE"), Nul("/w/A.txt=A.txt|/w/a.txt=a.txt"));
}

void tst_ProfileFile::savesUtf8WithoutBomAndCrLf()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("list.qrnl");
    {
        ProfileFile file;
        file.setFileName(path, ProfileFile::Start::Empty);
        file.WriteValue("SET", "$WindowTitle", QStringLiteral(" 写真ビューア 📷 "));
        file.WriteValue("TELOP", "0", QString());
        QString error;
        QVERIFY2(file.Flush(&error), qPrintable(error));
    }
    QCOMPARE(ReadAll(path), QStringLiteral("[SET]\r\n$WindowTitle= 写真ビューア 📷 \r\n[TELOP]\r\n0=\r\n").toUtf8());
    ProfileFile again;
    again.setFileName(path);
    QCOMPARE(again.ReadValue("SET", "$WindowTitle"), QStringLiteral(" 写真ビューア 📷 "));
    QCOMPARE(again.ReadSection("TELOP"), "0=");
}

// What is written reads back the same, also where its UTF-8 alone would be
// taken for legacy CP932.
void tst_ProfileFile::textThatWouldReadAsCp932GetsABom_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("bom");
    QTest::newRow("a lone ý") << QStringLiteral("ý") << true;
    QTest::newRow("Ų ý 2") << QStringLiteral("Ų ý 2") << true;
    QTest::newRow("café") << QStringLiteral("café") << false;
    QTest::newRow("ﾃｽ") << QStringLiteral("ﾃｽ") << false;
    QTest::newRow("日本語") << QStringLiteral("日本語") << false;
    QTest::newRow("a CJK and a Cyrillic letter") << QStringLiteral("\u3B5D\u050A") << false;
}

void tst_ProfileFile::textThatWouldReadAsCp932GetsABom()
{
    QFETCH(QString, value);
    QFETCH(bool, bom);
    ProfileFile file;
    file.WriteValue("SET", "$WindowTitle", value);
    const QByteArray bytes = file.toBytes();
    QCOMPARE(bytes.startsWith("\xEF\xBB\xBF"), bom);
    Loaded back(bytes);
    QCOMPARE(back.file.ReadValue("SET", "$WindowTitle"), value);
}

void tst_ProfileFile::emptyStartReplacesWholeFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("list.qrnl");
    QVERIFY(WriteAll(path, "[FILE]\r\n/old=old\r\n[PACK]\r\nNAME=old.exe\r\n"));

    ProfileFile update;  // as the build records the archive in the list
    update.setFileName(path);
    update.WriteValue("PACK", "NAME", "new.exe");
    QVERIFY(update.Flush());
    QCOMPARE(ReadAll(path), Crlf("[FILE]\n/old=old\n[PACK]\nNAME=new.exe\n"));

    ProfileFile save;
    save.setFileName(path, ProfileFile::Start::Empty);
    QCOMPARE(save.ReadSection("FILE"), QString());
    save.WriteValue("PACK", "PATH", "/out");
    QVERIFY(save.Flush());
    QCOMPARE(ReadAll(path), Crlf("[PACK]\nPATH=/out\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"list.qrnl"});
}

void tst_ProfileFile::lineBreaksInValuesCannotSplitEntries()
{
    ProfileFile file;
    file.WriteValue("SET", "$Command", QStringLiteral("a\r\n[PACK]\nNAME=evil"));
    const QByteArray bytes = file.toBytes();
    ProfileFile again;
    again.setText(QString::fromUtf8(bytes));
    QCOMPARE(again.ReadSection("PACK"), QString());
    QCOMPARE(again.ReadValue("SET", "$Command"), QStringLiteral("a  [PACK] NAME=evil"));
}

void tst_ProfileFile::manyEntries()
{
    // A quadratic writer would take hours here; this one takes a moment.
    constexpr int kCount = 100000;
    ProfileFile file;
    for (int i = 0; i < kCount; ++i)
        file.WriteValue("FILE", QStringLiteral("/files/%1").arg(kCount - i), QString::number(i));
    file.WriteValue("FILE", "/files/1", "last written, first replaced");
    ProfileFile again;
    again.setText(QString::fromUtf8(file.toBytes()));
    const QStringList pieces = again.ReadSection("FILE").split(QChar(u'\0'));
    QCOMPARE(pieces.size(), kCount);
    QCOMPARE(pieces.first(), QStringLiteral("/files/%1=0").arg(kCount));
    QCOMPARE(pieces.last(), "/files/1=last written, first replaced");
    QCOMPARE(again.ReadValue("FILE", "/files/50000"), QString::number(kCount - 50000));
}

void tst_ProfileFile::badInput_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("section");
    QTest::addColumn<int>("pieces");     // -1: whatever can be read
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");  // ReadValue(section, key)

    const quint32 seed = 20240611;
    QRandomGenerator random(seed);
    QByteArray garbage(64 * 1024, Qt::Uninitialized);
    for (char& c : garbage) {
        const quint32 r = random.bounded(256u);
        // Plenty of structure characters, so the parser's branches all run.
        c = r < 16 ? "[]=\n\r\0"[r % 6] : char(r);
    }
    QTest::newRow(qPrintable(QStringLiteral("binary garbage, seed %1").arg(seed)))
        << garbage << "SET" << -1 << "" << "";
    QTest::newRow("NUL bytes inside a line")
        << Bytes("[SET]\r\n$Window\0Title=a\0b\r\n") << "SET" << 1 << "$WindowTitle" << "ab";
    QTest::newRow("NUL bytes only") << QByteArray(4096, '\0') << "SET" << 0 << "x" << "";
    QTest::newRow("truncated in a key")
        << QByteArray("[SET]\r\n$WindowTitle=abc\r\n$Comm") << "SET" << 2 << "$WindowTitle" << "abc";
    QTest::newRow("truncated in a header")
        << QByteArray("[SET]\r\n$Flag=1\r\n[PA") << "PA" << 0 << "x" << "";
    QTest::newRow("old Mac line ends") << QByteArray("[SET]\r$Flag=1\r$Command=x\r") << "SET" << 2 << "$Command"
                                       << "x";
    QByteArray longLine = "[TELOP]\n0=";
    longLine += QByteArray(4 * 1024 * 1024, 'x');
    longLine += "\n1=after";
    QTest::newRow("4 MiB line") << longLine << "TELOP" << 2 << "1" << "after";
    QByteArray many = "[FILE]\n";
    for (int i = 0; i < 100000; ++i)
        many += "/f/" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\n";
    QTest::newRow("100 000 entries") << many << "FILE" << 100000 << "/f/99999" << "99999";
    QTest::newRow("section repeated")
        << QByteArray("[SET]\n$Flag=1\n[PACK]\nNAME=a\n[SET]\n$Flag=2\n[set]\n$Command=c\n") << "SET" << 3 << "$Flag"
        << "1";
    QTest::newRow("keys without =") << QByteArray("[SET]\nbare\n\n   \n$Command=c\n") << "SET" << 2 << "$Command"
                                    << "c";
    QTest::newRow("entries before any section") << QByteArray("x=1\n[SET]\nx=2\n") << "SET" << 1 << "x" << "2";
    // Found by the fuzzer: the BOM came first on writing and was then taken
    // for the file's own.
    QTest::newRow("BOM after a line break") << QByteArray("\n\xEF\xBB\xBF[[STEE") << "[STEE" << 0 << "x" << "";
    QTest::newRow("header without ]") << QByteArray("[SET\nx=2\n") << "SET" << 1 << "x" << "2";
}

void tst_ProfileFile::badInput()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, section);
    QFETCH(int, pieces);
    QFETCH(QString, key);
    QFETCH(QString, value);

    Loaded loaded(bytes);
    const QString text = loaded.file.ReadSection(section);
    if (pieces >= 0)
        QCOMPARE(text.isEmpty() ? 0 : text.count(QChar(u'\0')) + 1, pieces);
    QCOMPARE(loaded.file.ReadValue(section, key), value);

    // Whatever was read is written back as it was, and reads the same.
    const QByteArray written = loaded.file.toBytes();
    QCOMPARE(written, bytes);
    ProfileFile again;
    again.setBytes(written);
    QCOMPARE(again.ReadSection(section), text);
    QCOMPARE(again.toBytes(), written);
}

void tst_ProfileFile::failedFlushKeepsOldFile_data()
{
    WriteFailure::AddRows();
}

void tst_ProfileFile::failedFlushKeepsOldFile()
{
    QFETCH(QString, how);
    QTemporaryDir dir;
    const QByteArray old = "[PACK]\r\nNAME=old.exe\r\n";
    QVERIFY(WriteAll(dir.filePath("list.qrnl"), old));
    const QString path = WriteFailure::Target(how, dir.path(), "list.qrnl");
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

    ProfileFile file;
    file.setFileName(path, how == "target-folder" ? ProfileFile::Start::FromDisk : ProfileFile::Start::Empty);
    file.WriteValue("PACK", "NAME", QString(1024 * 1024, u'n'));

    QString error;
    bool ok = true;
    WriteFailure::Limited(how, [&] { ok = file.Flush(&error); });

    QVERIFY(!ok);
    // Told in the UI's language, also where the system's own words would be
    // in the locale's (a file size limit).
    const QString expected = how == "parent-file"     ? QStringLiteral("フォルダではありません(%1)").arg(dir.filePath("list.qrnl"))
                             : how == "target-folder" ? QStringLiteral("同じ名前のフォルダがあります")
                                                      : QStringLiteral("ファイルが大きすぎます");
    QCOMPARE(error, expected);
    QCOMPARE(ReadAll(dir.filePath("list.qrnl")), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
}

// The common reasons a save fails, each told from the disk as it stands.
void tst_ProfileFile::failedFlushTellsWhy_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("reason");  // {dir} is the test folder
    QTest::newRow("a file where a folder should be") << "parent-file" << "フォルダではありません({dir}/old.qrnl)";
    QTest::newRow("folder missing") << "missing-folder" << "フォルダが見つかりません({dir}/gone/deeper)";
    QTest::newRow("a folder of that name") << "target-folder" << "同じ名前のフォルダがあります";
    QTest::newRow("read-only file") << "read-only-file" << "読み取り専用のファイルです";
    QTest::newRow("folder without write permission") << "locked-folder" << "アクセス権がありません";
    QTest::newRow("no space left") << "no-space" << "ディスクの空き容量が足りません";
    QTest::newRow("any other cause, as the system says") << "other" << "Some system text";
}

void tst_ProfileFile::failedFlushTellsWhy()
{
    QFETCH(QString, how);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    reason.replace("{dir}", dir.path());
    QVERIFY(WriteAll(dir.filePath("old.qrnl"), "[PACK]\r\n"));
    const bool root = ::geteuid() == 0;
    if (root && (how == "read-only-file" || how == "locked-folder"))
        QSKIP("permissions do not bind root");
    QString target;
    qint64 bytes = 100;
    if (how == "parent-file") {
        target = dir.filePath("old.qrnl/inner.qrnl");
    } else if (how == "missing-folder") {
        target = dir.filePath("gone/deeper/list.qrnl");
    } else if (how == "target-folder") {
        QVERIFY(QDir(dir.path()).mkdir("folder.qrnl"));
        target = dir.filePath("folder.qrnl");
    } else if (how == "read-only-file") {
        target = dir.filePath("old.qrnl");
        QVERIFY(QFile::setPermissions(target, QFile::ReadOwner));
    } else if (how == "locked-folder") {
        QVERIFY(QDir(dir.path()).mkdir("locked"));
        QVERIFY(QFile::setPermissions(dir.filePath("locked"), QFile::ReadOwner | QFile::ExeOwner));
        target = dir.filePath("locked/list.qrnl");
    } else if (how == "no-space") {
        // More than any disk holds.
        target = dir.filePath("new.qrnl");
        bytes = qint64(1) << 62;
    } else {
        target = dir.filePath("new.qrnl");
    }
    QCOMPARE(WriteProblem::Reason(target, bytes, "Some system text"), reason);

    // Through a real flush where the disk can show it.
    if (how == "parent-file" || how == "missing-folder" || how == "read-only-file" || how == "locked-folder") {
        ProfileFile file;
        file.setFileName(target, ProfileFile::Start::Empty);
        file.WriteValue("PACK", "NAME", "a.exe");
        QString error;
        QVERIFY(!file.Flush(&error));
        QCOMPARE(error, reason);
    }
}

// Text larger than the reader takes would be saved but never load again: it
// is refused, and the old file stays.
void tst_ProfileFile::tooLargeToReadBackIsNotWritten()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("list.qrnl");
    const QByteArray old = "[PACK]\r\nNAME=old.exe\r\n";
    QVERIFY(WriteAll(path, old));
    ProfileFile file;
    file.setFileName(path, ProfileFile::Start::Empty);
    file.WriteValue("TELOP", "0", QString(int(ProfileFile::kMaxBytes), u'x'));
    QString error;
    QVERIFY(!file.Flush(&error));
    QCOMPARE(error, QStringLiteral("大きすぎて読み直せません(64 MB まで)"));
    QCOMPARE(ReadAll(path), old);
}

namespace {

QByteArray Cp932(const QString& text)
{
    QByteArray out;
    if (!ProfileText::Encode(text, Encoding::Cp932, &out))
        qFatal("not CP932: %s", qPrintable(text));
    return out;
}

QByteArray Utf16Le(const QString& text)
{
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

}  // namespace

// An edit writes one line in the file's own encoding and line ends; every
// other byte stays. Where the encoding cannot hold a character, the whole
// file becomes UTF-8 and says so.
void tst_ProfileFile::editsKeepEncodingAndLineEnds_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<bool>("kept");

    const QByteArray legacy = Fixture(QStringLiteral("legacy-cp932.qrnl"));
    QByteArray legacyAfter = legacy;
    legacyAfter.replace(Cp932(QStringLiteral("$InstallDir=%ProgramFiles%\\ビューア\r\n")),
                        Cp932(QStringLiteral("$InstallDir=%ProgramFiles%\\表示ソフト\r\n")));
    QVERIFY(legacyAfter != legacy);
    QTest::newRow("CP932 CR LF: one line new, in CP932") << legacy << "SET" << "$InstallDir"
                                                         << QStringLiteral("%ProgramFiles%\\表示ソフト") << legacyAfter << true;
    QTest::newRow("LF stays LF") << QByteArray("[SET]\n$A=1\n$B=2\n") << "SET" << "$B" << "3"
                                 << QByteArray("[SET]\n$A=1\n$B=3\n") << true;
    QTest::newRow("a new key ends like the file's lines") << QByteArray("[SET]\n$A=1\n") << "SET" << "$C" << "4"
                                                          << QByteArray("[SET]\n$A=1\n$C=4\n") << true;
    QTest::newRow("CR alone stays CR") << QByteArray("[SET]\r$A=1\r") << "SET" << "$A" << "2"
                                       << QByteArray("[SET]\r$A=2\r") << true;
    QTest::newRow("no line end at the end: the last line gets one before a new one")
        << QByteArray("[SET]\r\n$A=1") << "SET" << "$B" << "2" << QByteArray("[SET]\r\n$A=1\r\n$B=2\r\n") << true;
    QTest::newRow("a new key before the blank lines that end its section")
        << QByteArray("[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n") << "A" << "z" << "3"
        << QByteArray("[A]\r\nx=1\r\nz=3\r\n\r\n[B]\r\ny=2\r\n") << true;
    QTest::newRow("blanks around a key: the line is found, rewritten plain")
        << QByteArray("[SET]\r\n  $A = 1 \r\n$B=2\r\n") << "SET" << "$A" << "5"
        << QByteArray("[SET]\r\n$A=5\r\n$B=2\r\n") << true;
    QTest::newRow("UTF-16 LE with BOM")
        << QByteArray("\xFF\xFE") + Utf16Le(QStringLiteral("[SET]\r\n$A=表\r\n")) << "SET" << "$A" << QStringLiteral("😀")
        << QByteArray("\xFF\xFE") + Utf16Le(QStringLiteral("[SET]\r\n$A=😀\r\n")) << true;
    const QByteArray bom = Fixture(QStringLiteral("utf8-bom.qrnl"));
    QByteArray bomAfter = bom;
    bomAfter.replace("Ünïcödé — 한국어", "x");
    QTest::newRow("UTF-8 with BOM and LF") << bom << "SET" << "$InstallTitle" << "x" << bomAfter << true;
    QTest::newRow("CP932 cannot hold an emoji: all of it UTF-8")
        << Cp932(QStringLiteral("[SET]\r\n$A=表\r\n")) << "SET" << "$B" << QStringLiteral("😀")
        << QStringLiteral("[SET]\r\n$A=表\r\n$B=😀\r\n").toUtf8() << false;
}

void tst_ProfileFile::editsKeepEncodingAndLineEnds()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);
    QFETCH(bool, kept);

    Loaded loaded(before);
    QCOMPARE(loaded.file.toBytes(), before);  // nothing edited, nothing changed
    QVERIFY(loaded.file.encodingKept());
    loaded.file.WriteValue(section, key, value);
    QString error;
    QVERIFY2(loaded.file.Flush(&error), qPrintable(error));
    QCOMPARE(loaded.file.encodingKept(), kept);
    QCOMPARE(ReadAll(loaded.file.fileName()), after);
    ProfileFile back;
    back.setFileName(loaded.file.fileName());
    QCOMPARE(back.ReadValue(section, key), value);
}

// A list in one encoding with a line that does not decode keeps that
// encoding, names the line and writes it back as it was.
void tst_ProfileFile::oneBadByteNamesItsLine_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Encoding>("encoding");
    QTest::addColumn<int>("badLine");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    QTest::newRow("UTF-8 with a Latin-1 byte")
        << QByteArray("[SET]\r\n$WindowTitle=") + QStringLiteral("ビューア").toUtf8() + "\r\n$Command=caf\xE9.exe\r\n"
           "$InstallTitle=" + QStringLiteral("表示ソフト").toUtf8() + "\r\n"
        << Encoding::Utf8 << 3 << "$InstallTitle" << QStringLiteral("表示ソフト");
    QTest::newRow("UTF-8 cut in the middle of a line")
        << QByteArray("[FILE]\n/a/") + QStringLiteral("説明書").toUtf8().chopped(2) + "=x\n/b/"
               + QStringLiteral("機能").toUtf8() + "=y\n/c/" + QStringLiteral("表").toUtf8() + "=z\n"
        << Encoding::Utf8 << 2 << "/c/表" << "z";
    // E3 82 A2 is "ア" in UTF-8, and a kanji and "｢" in CP932.
    QTest::newRow("CP932 whose one line forms UTF-8 stays CP932")
        << Cp932(QStringLiteral("[SET]\r\n$A=表示\r\n$B=機能\r\n")) + "$C=\xE3\x82\xA2\r\n" + Cp932(QStringLiteral("$D=ソフト\r\n"))
        << Encoding::Cp932 << 0 << "$D" << QStringLiteral("ソフト");
    QTest::newRow("CP932 with a lead byte alone")
        << Cp932(QStringLiteral("[SET]\r\n$A=表示\r\n")) + "$B=\x81\r\n" + Cp932(QStringLiteral("$C=機能\r\n"))
        << Encoding::Cp932 << 3 << "$C" << QStringLiteral("機能");
}

void tst_ProfileFile::oneBadByteNamesItsLine()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Encoding, encoding);
    QFETCH(int, badLine);
    QFETCH(QString, key);
    QFETCH(QString, value);

    Loaded loaded(bytes);
    QCOMPARE(loaded.file.encoding(), encoding);
    QList<int> unreadable;
    for (const ProfileFile::Line& l : loaded.file.Lines()) {
        if (l.kind == ProfileFile::Kind::Unreadable)
            unreadable << l.number;
    }
    QCOMPARE(unreadable, badLine ? QList<int>{badLine} : QList<int>{});
    const QString section = loaded.file.Sections().value(0);
    QCOMPARE(loaded.file.ReadValue(section, key), value);
    QCOMPARE(loaded.file.toBytes(), bytes);
}

void tst_ProfileFile::linesOfEveryKind()
{
    ProfileFile file;
    file.setBytes("before=1\r\n[FILE]\r\n[old]/a.txt=a.txt\r\n  key with blanks  = value \r\nno equals\r\n\r\n"
                  "\xFF\xFE\xFD\r\n[Other] note\r\n");
    const QList<ProfileFile::Line> lines = file.Lines();
    QCOMPARE(lines.size(), 8);
    using Kind = ProfileFile::Kind;
    const QList<Kind> kinds{Kind::Outside, Kind::Header, Kind::Entry, Kind::Entry, Kind::Other, Kind::Blank,
                            Kind::Unreadable, Kind::Header};
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QCOMPARE(lines[i].kind, kinds[i]);
        QCOMPARE(lines[i].number, int(i + 1));
    }
    // A line that starts with "[" and holds "=" after its "]" is a key,
    // as older writers wrote one for a folder named "[old]".
    QCOMPARE(lines[2].key, "[old]/a.txt");
    QCOMPARE(lines[2].section, "FILE");
    QCOMPARE(lines[3].key, "key with blanks");
    QCOMPARE(lines[3].value, " value ");  // the reader of the section decides
    QCOMPARE(lines[7].section, "Other");
    QCOMPARE(file.Sections(), (QStringList{"FILE", "Other"}));
    QCOMPARE(file.Entries("FILE").size(), 2);
}

void tst_ProfileFile::replaceEntriesKeepsWhatStays()
{
    const QByteArray before = "[L]\r\n a = 1\r\njunk\r\nb=2\r\nc=3\r\n[M]\r\nm=1\r\n[L]\r\nd=4\r\n";
    ProfileFile file;
    file.setBytes(before);
    const auto entries = [&file] {
        QList<ProfileFile::KeyValue> out;
        for (const ProfileFile::Line& e : file.Entries("L"))
            out.append({e.key, e.value});
        return out;
    };
    file.ReplaceEntries("L", entries());
    QCOMPARE(file.toBytes(), before);  // the same entries: not a byte moves

    // "a" (as it stood), then "c", "x" and "d": "b" goes, "x" is new, "d"
    // joins the first block; the line without "=" stays where it stood.
    QList<ProfileFile::KeyValue> wanted = entries();
    wanted.removeAt(1);
    wanted.insert(2, {"x", "9"});
    file.ReplaceEntries("L", wanted);
    QCOMPARE(file.toBytes(), QByteArray("[L]\r\n a = 1\r\nc=3\r\nx=9\r\nd=4\r\njunk\r\n[M]\r\nm=1\r\n[L]\r\n"));
    QCOMPARE(file.ReadSection("L"), Nul("a= 1|c=3|x=9|d=4|junk"));
}

void tst_ProfileFile::copiesAreIndependent()
{
    ProfileFile a;
    a.setBytes("[S]\r\nk=1\r\n");
    ProfileFile b = a;
    b.WriteValue("S", "k", "2");
    b.WriteValue("T", "n", "3");
    QCOMPARE(a.toBytes(), QByteArray("[S]\r\nk=1\r\n"));
    QCOMPARE(b.toBytes(), QByteArray("[S]\r\nk=2\r\n[T]\r\nn=3\r\n"));
    a = b;
    QCOMPARE(a.ReadValue("T", "n"), "3");
}

QTEST_GUILESS_MAIN(tst_ProfileFile)
#include "tst_ProfileFile.moc"
