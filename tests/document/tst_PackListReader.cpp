#include "document/PackListReader.h"
#include "document/PackListWriter.h"
#include "outside/ProfileFile.h"

#include <QFile>
#include <QTest>

Q_DECLARE_METATYPE(PackList)

// Readable failure output for whole documents.
char* toString(const PackList& doc)
{
    QStringList out;
    for (const PackFile& f : doc.Files)
        out << "file " + f.SourcePath + " | " + f.Name + " | " + f.ExtractPath;
    out << "set " + QStringList{doc.WindowTitle, doc.InstallTitle, doc.InstallDir, doc.ClassTitle, doc.GroupTitle,
                                doc.Command, doc.Version, doc.Publisher}.join(" | ");
    out << QStringLiteral("flag 0x%1 ask %2").arg(doc.Flag, 4, 16, QChar(u'0')).arg(doc.AskRegist);
    for (const ClassEntry& c : doc.Classes)
        out << "class " + QStringList{c.Extension, c.Title, c.File, c.RegKey}.join(" | ");
    for (const GroupEntry& g : doc.Groups)
        out << "group " + QStringList{g.Menu, g.Title, g.File, g.IconFile}.join(" | ");
    out << "telop " + QString(doc.Telop).replace("\r\n", "\\r\\n");
    out << "pack " + doc.ArchiveName + " | " + doc.ArchiveFolder;
    return qstrdup(out.join("\n").toUtf8().constData());
}

namespace {

PackList ReadText(const QString& text, const PackList& before = {})
{
    ProfileFile file;
    file.setText(text);
    PackList doc = before;
    PackListReader::Read(file, doc);
    return doc;
}

QByteArray Written(const PackList& doc)
{
    ProfileFile file;
    PackListWriter::Write(doc, file);
    return file.toBytes();
}

} // namespace

class tst_PackListReader : public QObject {
    Q_OBJECT
private slots:
    void sections_data();
    void sections();
    void roundTrip();
    void legacyCp932List();
};

void tst_PackListReader::sections_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<PackList>("expected");

    // Every row starts from the document in sections(): only its archive
    // name and folder may survive.
    PackList doc;
    doc.ArchiveName = "previous.exe";
    doc.ArchiveFolder = "/previous";
    QTest::newRow("no sections: cleared, archive kept") << QString("garbage\n") << doc;

    PackList files = doc;
    files.Files = {{"/w/readme.txt", "readme.txt", "doc"}, {"/w/viewer.exe", "viewer.exe", ""},
                   {"/w/deep", "x", "a\\b"}};
    QTest::newRow("FILE: split value, duplicate keeps first, no = skipped")
        << "[FILE]\n/w/readme.txt=doc\\readme.txt\n/w/viewer.exe=viewer.exe\nstray\n"
           "/w/readme.txt=other\\name.txt\n/w/deep=a\\b\\x\n"
        << files;

    PackList ownName = doc;
    ownName.Files = {{"C:\\src\\a.txt", "a.txt", ""}, {"/src/b.txt", "b.txt", ""}, {"rel/c.txt", "c.txt", ""},
                     {"C:/src/d.txt", "d.txt", ""}, {"rel\\e.txt", "rel\\e.txt", ""}};
    // A backslash separates only in a Windows key; on this platform it is
    // part of a name.
    QTest::newRow("FILE: an empty value is the file's own name at the install root")
        << "[FILE]\nC:\\src\\a.txt=\n/src/b.txt=\nrel/c.txt=\nC:/src/d.txt= \nrel\\e.txt=\n" << ownName;

    PackList hand = doc;
    hand.WindowTitle = "X";
    hand.InstallTitle = "Y";
    hand.Command = "a  b";
    hand.Files = {{"/w/a.txt", "a.txt", "doc"}, {"/w/b c.txt", "b c.txt", ""}};
    QTest::newRow("hand-edited lines: blanks around keys and values go, inner ones stay")
        << "[SET]\n$WindowTitle = X\n  $InstallTitle=Y\n\t$Command = a  b \t\n[FILE]\n /w/a.txt = doc\\a.txt \n"
           "\"/w/b c.txt\"=b c.txt\n"
        << hand;

    auto flag = [&doc](quint16 word, bool ask = false) {
        PackList d = doc;
        d.Flag = word;
        d.AskRegist = ask;
        return d;
    };
    QTest::newRow("$Flag 257") << "[SET]\n$Flag=257\n" << flag(0x0101);
    QTest::newRow("$Flag abc") << "[SET]\n$Flag=abc\n" << flag(0);
    QTest::newRow("$Flag leading number") << "[SET]\n$Flag=257abc\n" << flag(0x0101);
    QTest::newRow("$Flag rounds half to even") << "[SET]\n$Flag=2.5\n" << flag(0x0002);
    QTest::newRow("$Flag bits of no box ignored") << "[SET]\n$Flag=65535\n" << flag(0x1B1B);
    QTest::newRow("$Flag twice: bits of both") << "[SET]\n$Flag=1\n$Flag=4096\n" << flag(0x1001);
    QTest::newRow("$Flag three ways: 1, 256, &H200") << "[SET]\n$Flag=1\n$Flag=256\n$Flag=&H200\n" << flag(0x0301);
    QTest::newRow("$AskRegist 0 still counts") << "[SET]\n$AskRegist=0\n" << flag(0, true);
    QTest::newRow("$AskRegist without value") << "[SET]\n$AskRegist=\n" << flag(0, true);
    QTest::newRow("$AskRegist without = is no entry") << "[SET]\n$AskRegist\n" << flag(0);

    PackList set = doc;
    set.WindowTitle = "second";
    set.InstallTitle = "spaced";
    set.InstallDir = "%ProgramFiles%\\x";
    set.ClassTitle = "a=b";
    set.GroupTitle = QStringLiteral("グループ");
    set.Command = "run.exe";
    set.Version = "1.2.0-beta=2";
    set.Publisher = QStringLiteral("\"株式会社\" & Co.");
    QTest::newRow("SET: exact keys, later wins, other case ignored, blanks around values go")
        << QStringLiteral("[SET]\n$WindowTitle=first\n$windowtitle=ignored\n$WindowTitle=second\n"
                          "$InstallTitle= spaced \n$InstallDir=%ProgramFiles%\\x\n$ClassTitle=a=b\n"
                          "$GroupTitle=グループ\n$Command=run.exe\n$Unknown=1\nWindowTitle=no dollar\n"
                          "$Version=0.9\n$version=ignored\n$Version=1.2.0-beta=2\n"
                          "$Publisher=\"株式会社\" & Co.\n")
        << set;

    PackList entries = doc;
    entries.Classes = {{"a", "b", "", ""}, {"a", "b", "c", "d"}, {"", "", "", ""}};
    entries.Groups = {{"m", "t", "f", ""}, {"m", "t", "f", "i"}};
    QTest::newRow("CLASS/GROUP: piece counts, empty value adds no row")
        << "[CLASS]\n1$Class=a,b\n2$Class=a,b,c,d,e\n3$Class=\n9$Class=,,,\n"
           "[GROUP]\n1$Group=\n2$Group=m,t,f\n1$Group=m,t,f,i,x\n"
        << entries;

    PackList telop = doc;
    telop.Telop = "b\r\na\r\n\r\n";
    QTest::newRow("TELOP: file order, keys unused") << "[TELOP]\n1=b\n0=a\n2=\n" << telop;

    PackList pack = doc;
    pack.ArchiveName = "new.exe";
    QTest::newRow("PACK: empty PATH keeps the folder") << "[PACK]\nNAME=new.exe\nPATH=\n" << pack;
    QTest::newRow("empty file") << QString() << doc;
}

void tst_PackListReader::sections()
{
    QFETCH(QString, text);
    QFETCH(PackList, expected);

    PackList before;
    before.ArchiveName = "previous.exe";
    before.ArchiveFolder = "/previous";
    before.WindowTitle = "from the previous document";
    before.Flag = 0x0002;
    before.AskRegist = true;
    before.Files = {{"/old", "old", ""}};
    before.Classes = {{"o", "o", "o", "o"}};
    before.Telop = "old\r\n";
    QCOMPARE(ReadText(text, before), expected);
}

void tst_PackListReader::roundTrip()
{
    PackList doc;
    doc.Files = {{QStringLiteral("/home/u/作業/説明書.txt"), QStringLiteral("説明書.txt"), QStringLiteral("文書\\日本語")},
                 {"/home/u/a b.exe", "a b.exe", ""}};
    doc.WindowTitle = QStringLiteral(" セットアップ ");
    doc.InstallTitle = QStringLiteral("表示ソフト 😀");
    doc.InstallDir = "%ProgramFiles%\\Viewer";
    doc.Flag = 0x0101;
    doc.ClassTitle = "  two leading blanks";
    doc.AskRegist = true;
    doc.GroupTitle = QStringLiteral("ビューア");
    doc.Command = "viewer.exe /s";
    doc.Version = QStringLiteral(" 2.0 (ベータ) ");
    doc.Publisher = QStringLiteral("-Acme, \"Inc.\"...");
    doc.Classes = {{"vwd", QStringLiteral("文書"), "viewer.exe", "Viewer.Document"}, {"x", "", "", ""}};
    doc.Groups = {{"m", "t", "f", ""}, {"m", "t", "f", "icon.ico"}};
    doc.Telop = QStringLiteral("一行目\r\n\r\n\r\n最後 = last\r\n");
    doc.ArchiveName = "setup.exe";
    doc.ArchiveFolder = "/out";

    const QByteArray first = Written(doc);
    ProfileFile file;
    file.setBytes(first);
    PackList loaded;
    PackListReader::Read(file, loaded);
    // As written but for the blanks around single-line settings, which the
    // reader drops as the old profile reader and the installer do; the
    // telop already ended in CR LF.
    PackList expected = doc;
    expected.WindowTitle = QStringLiteral("セットアップ");
    expected.ClassTitle = "two leading blanks";
    expected.Version = QStringLiteral("2.0 (ベータ)");
    QCOMPARE(loaded, expected);
    // Saved again into what it was read from: the same bytes.
    PackListWriter::Write(loaded, file);
    QCOMPARE(file.toBytes(), first);
}

void tst_PackListReader::legacyCp932List()
{
    QFile source(QStringLiteral(QUORIN_DATA_DIR "/legacy-cp932.qrnl"));
    QVERIFY(source.open(QIODevice::ReadOnly));
    ProfileFile file;
    file.setText(ProfileText::Decode(source.readAll()));
    PackList doc;
    PackListReader::Read(file, doc);

    PackList expected;
    expected.Files = {
        {QStringLiteral("C:\\作業\\ビューア\\viewer.exe"), "viewer.exe", ""},
        {QStringLiteral("C:\\作業\\ビューア\\ソフト機能表.txt"), QStringLiteral("ソフト機能表.txt"), QStringLiteral("文書")}};
    expected.WindowTitle = QStringLiteral("ビューア セットアップ");
    expected.InstallTitle = QStringLiteral("ビューア 1.0 ～ 表示ソフト");
    expected.InstallDir = QStringLiteral("%ProgramFiles%\\ビューア");
    expected.Flag = 2561;
    expected.ClassTitle = QStringLiteral("ビューア文書");
    expected.AskRegist = true;
    expected.GroupTitle = QStringLiteral("ﾋﾞｭｰｱ");
    expected.Command = "viewer.exe";
    expected.Classes = {{"vwd", QStringLiteral("ビューア文書"), "viewer.exe", "Viewer.Document"}};
    expected.Groups = {{QStringLiteral("ビューア"), QStringLiteral("ビューア"), "viewer.exe", ""},
                       {QStringLiteral("ビューア"), QStringLiteral("お読みください①"),
                        QStringLiteral("文書\\ソフト機能表.txt"), "viewer.exe"}};
    expected.Telop = QStringLiteral("ご利用ありがとうございます。\r\n\r\nＯＫを押すと始まります。\r\n");
    expected.ArchiveName = "viewer_setup.exe";
    expected.ArchiveFolder = QStringLiteral("C:\\作業\\出力");
    QCOMPARE(doc, expected);
}

QTEST_GUILESS_MAIN(tst_PackListReader)
#include "tst_PackListReader.moc"
