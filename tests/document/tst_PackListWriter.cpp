#include "document/PackListWriter.h"
#include "outside/ProfileFile.h"

#include <QFile>
#include <QTest>

Q_DECLARE_METATYPE(PackList)

namespace {

QByteArray Written(const PackList& doc)
{
    ProfileFile file;
    PackListWriter::Write(doc, file);
    return file.toBytes();
}

QByteArray Crlf(QByteArray text)
{
    return text.replace("\n", "\r\n");
}

const QByteArray kPackOnly = "[PACK]\r\nNAME=\r\nPATH=\r\n";

} // namespace

class tst_PackListWriter : public QObject {
    Q_OBJECT
private slots:
    void exampleDocument();
    void rules_data();
    void rules();
};

void tst_PackListWriter::exampleDocument()
{
    PackList doc;
    doc.Files = {{"C:\\Work\\Viewer\\viewer.exe", "viewer.exe", ""},
                 {"C:\\Work\\Viewer\\readme.txt", "readme.txt", "doc"}};
    doc.WindowTitle = "Viewer Setup";
    doc.InstallTitle = "Viewer 1.0";
    doc.InstallDir = "%ProgramFiles%\\Viewer";
    doc.Flag = 0x0001 | 0x0200 | 0x0800;
    doc.ClassTitle = "Viewer documents";
    doc.AskRegist = true;
    doc.GroupTitle = "Viewer";
    doc.Command = "viewer.exe";
    doc.Classes = {{"vwd", "Viewer document", "viewer.exe", "Viewer.Document"}};
    doc.Groups = {{"Viewer", "Viewer", "viewer.exe", ""}, {"Viewer", "Read me", "doc\\readme.txt", "viewer.exe"}};
    doc.Telop = "Thank you for choosing Viewer.\r\n\r\nPress OK to begin.";
    doc.ArchiveName = "viewer_setup.exe";
    doc.ArchiveFolder = "C:\\Work\\Out";

    QFile example(QStringLiteral(QUORIN_DATA_DIR "/example.qrnl"));
    QVERIFY(example.open(QIODevice::ReadOnly));
    QCOMPARE(Written(doc), example.readAll());
}

void tst_PackListWriter::rules_data()
{
    QTest::addColumn<PackList>("doc");
    QTest::addColumn<QByteArray>("file");

    PackList doc;
    doc.ArchiveFolder = "/start";
    QTest::newRow("empty document: only PACK") << doc << QByteArray("[PACK]\r\nNAME=\r\nPATH=/start\r\n");

    doc = {};
    doc.WindowTitle = "   ";
    doc.InstallTitle = QStringLiteral("\u3000 ");
    doc.Command = " a ";
    QTest::newRow("blanks alone are not written, blanks around text are")
        << doc << Crlf("[SET]\n$Command= a \n") + kPackOnly;

    doc = {};
    doc.Flag = 0x1000;
    QTest::newRow("only box 7") << doc << Crlf("[SET]\n$Flag=4096\n") + kPackOnly;
    doc.Flag = 0x0101;
    QTest::newRow("both auto-run boxes") << doc << Crlf("[SET]\n$Flag=257\n") + kPackOnly;
    doc.Flag = 0x0004 | 0x0400;
    QTest::newRow("bits of no box") << doc << kPackOnly;

    doc = {};
    doc.Files = {{"/src/a.txt", "a.txt", "doc\\sub"}, {"/src/b.txt", "b.txt", ""}};
    QTest::newRow("extraction paths")
        << doc << Crlf("[FILE]\n/src/a.txt=doc\\sub\\a.txt\n/src/b.txt=b.txt\n") + kPackOnly;

    doc = {};
    doc.Groups = {{"m", "t", "f", ""}};
    doc.Classes = {{"e", "", "f", "k"}};
    QTest::newRow("group without icon, class with an empty field")
        << doc << Crlf("[CLASS]\n1$Class=e,,f,k\n[GROUP]\n1$Group=m,t,f\n") + kPackOnly;

    doc = {};
    doc.Telop = "a\r\n\r\n";
    QTest::newRow("telop: one trailing CR LF dropped") << doc << Crlf("[TELOP]\n0=a\n1=\n") + kPackOnly;
    doc.Telop = "\r\n";
    QTest::newRow("telop: a lone CR LF writes nothing") << doc << kPackOnly;
    doc.Telop = "\r\n\r\nb";
    QTest::newRow("telop: leading empty lines kept") << doc << Crlf("[TELOP]\n0=\n1=\n2=b\n") + kPackOnly;

    doc = {};
    doc.Publisher = "Acme";
    doc.Version = QStringLiteral("\u3000");
    doc.Command = "run.exe";
    QTest::newRow("version and publisher after the command, a blank one left out")
        << doc << Crlf("[SET]\n$Command=run.exe\n$Publisher=Acme\n") + kPackOnly;

    // With no Set field before it, "SET" is created by "$GroupTitle" and
    // so stands after the associations it is written after.
    doc = {};
    doc.GroupTitle = "g";
    doc.Classes = {{"e", "t", "f", "k"}};
    QTest::newRow("GroupTitle written after the associations")
        << doc << Crlf("[CLASS]\n1$Class=e,t,f,k\n[SET]\n$GroupTitle=g\n") + kPackOnly;
}

void tst_PackListWriter::rules()
{
    QFETCH(PackList, doc);
    QFETCH(QByteArray, file);
    QCOMPARE(Written(doc), file);
}

QTEST_GUILESS_MAIN(tst_PackListWriter)
#include "tst_PackListWriter.moc"
