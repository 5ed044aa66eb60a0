// The control files "!" and "$" as made from a pack list on disk.
#include "build/ControlFiles.h"
#include "build/SourceDate.h"
#include "outside/ProfileFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Entry {
    QString section, key, value;
};
using Entries = QList<Entry>;

// Absent file: a null QByteArray; an empty file: QByteArray("").
QByteArray Absent() { return {}; }

QByteArray ReadIfThere(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = f.readAll();
    if (bytes.isNull())
        bytes = QByteArray("");  // present but empty
    return bytes;
}

void WritePackList(const QString& path, const Entries& entries)
{
    ProfileFile out;
    out.setFileName(path, ProfileFile::Start::Empty);
    // Each entry a line of its own, a key given twice included.
    for (const Entry& e : entries)
        out.Append(e.section, e.key, e.value);
    QString error;
    QVERIFY2(out.Flush(&error), qPrintable(error));
}

}  // namespace

Q_DECLARE_METATYPE(Entries)

class tst_ControlFiles : public QObject {
    Q_OBJECT
private slots:
    void lines_data();
    void lines();
    void goldenFixture();
    void handEditedLines();
    void neverSavedDocumentWritesNothing();
    void stampsBothFiles();
    void failureLeavesNothingBehind();
    void missingFolderNamesTheFile();
    void controlFileTime_data();
    void controlFileTime();
};

void tst_ControlFiles::lines_data()
{
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<QByteArray>("notice");
    QTest::addColumn<QByteArray>("setup");

    const QString S = QStringLiteral("SET"), C = QStringLiteral("CLASS"), G = QStringLiteral("GROUP"),
                  T = QStringLiteral("TELOP"), F = QStringLiteral("FILE"), P = QStringLiteral("PACK");

    // The example document: every kind of line, sections in the saved order.
    QTest::newRow("full document")
        << Entries{{F, "/w/viewer.exe", "viewer.exe"},
                   {S, "$WindowTitle", "Viewer Setup"},
                   {S, "$InstallTitle", "Viewer 1.0"},
                   {S, "$InstallDir", "%ProgramFiles%\\Viewer"},
                   {S, "$Flag", "2561"},
                   {S, "$ClassTitle", "Viewer documents"},
                   {S, "$AskRegist", "1"},
                   {S, "$Command", "viewer.exe"},
                   {C, "1$Class", "vwd,Viewer document,viewer.exe,Viewer.Document"},
                   {S, "$GroupTitle", "Viewer"},
                   {G, "1$Group", "Viewer,Viewer,viewer.exe"},
                   {G, "2$Group", "Viewer,Read me,doc\\readme.txt,viewer.exe"},
                   {T, "0", "Thank you for choosing Viewer."},
                   {T, "1", ""},
                   {T, "2", "Press OK to begin."},
                   {P, "NAME", "viewer_setup.exe"},
                   {P, "PATH", "/w/out"}}
        << QByteArray("Thank you for choosing Viewer.\r\n\r\nPress OK to begin.\r\n")
        << QByteArray("$WindowTitle=Viewer Setup\r\n$InstallTitle=Viewer 1.0\r\n"
                      "$InstallDir=%ProgramFiles%\\Viewer\r\n$Flag=2561\r\n$ClassTitle=Viewer documents\r\n"
                      "$AskRegist=1\r\n$Command=viewer.exe\r\n$GroupTitle=Viewer\r\n"
                      "$Class=vwd,Viewer document,viewer.exe,Viewer.Document\r\n"
                      "$Group=Viewer,Viewer,viewer.exe\r\n$Group=Viewer,Read me,doc\\readme.txt,viewer.exe\r\n");

    QTest::newRow("empty notice: no notice file")
        << Entries{{S, "$WindowTitle", "W"}, {P, "NAME", "x.exe"}} << Absent() << QByteArray("$WindowTitle=W\r\n");
    QTest::newRow("only AskRegist") << Entries{{S, "$AskRegist", "1"}} << Absent() << QByteArray("$AskRegist=1\r\n");
    QTest::newRow("duplicate associations give duplicate lines")
        << Entries{{C, "1$Class", "a,b,c,d"}, {C, "2$Class", "a,b,c,d"}} << Absent()
        << QByteArray("$Class=a,b,c,d\r\n$Class=a,b,c,d\r\n");
    QTest::newRow("notice splits at its first = only")
        << Entries{{T, "3", "a=b"}} << QByteArray("a=b\r\n") << Absent();
    // Every GROUP entry is a row in the window, whatever its key says, so it
    // is one for the installer too (here one it refuses, for the build to say).
    QTest::newRow("hand-made entries: $ in a SET value counts, none gives no line")
        << Entries{{S, "Note", "see $here=too"}, {S, "Plain", "text"}, {G, "Menu", "x"}} << Absent()
        << QByteArray("$here=too\r\n$Group=x,,\r\n");
    QTest::newRow("no qualifying entry: empty set-up file; an empty notice line is a line")
        << Entries{{S, "Plain", "text"}, {T, "0", ""}} << QByteArray("\r\n") << QByteArray("");
    QTest::newRow("blanks around values go, as the installer reads them; fields as the window shows them")
        << Entries{{S, "$WindowTitle", " a b "}, {G, "1$Group", ",,,"}} << Absent()
        << QByteArray("$WindowTitle=a b\r\n$Group=,,\r\n");
    QTest::newRow("section order SET, CLASS, GROUP whatever the file order")
        << Entries{{G, "1$Group", "g,t,f"}, {C, "1$Class", "c,t,f,k"}, {S, "$Command", "s"}} << Absent()
        << QByteArray("$Command=s\r\n$Class=c,t,f,k\r\n$Group=g,t,f\r\n");
    QTest::newRow("Japanese text in UTF-8")
        << Entries{{S, "$WindowTitle", QStringLiteral("ビューア")}, {T, "0", QStringLiteral("ようこそ")}}
        << QStringLiteral("ようこそ\r\n").toUtf8() << QStringLiteral("$WindowTitle=ビューア\r\n").toUtf8();
    // The window shows 769 for these; the installer must do the same.
    QTest::newRow("$Flag lines give one line with the bits the window shows")
        << Entries{{S, "$Flag", "1"}, {S, "$Command", "c"}, {S, "$Flag", "256"}, {S, "$Flag", "&H200"}} << Absent()
        << QByteArray("$Flag=769\r\n$Command=c\r\n");
    QTest::newRow("a text key given twice: one line, the later value")
        << Entries{{S, "$WindowTitle", "a"}, {S, "$Future", "1"}, {S, "$WindowTitle", "b"}} << Absent()
        << QByteArray("$WindowTitle=b\r\n$Future=1\r\n");
    QTest::newRow("keys the window does not read as the installer's are not passed on")
        << Entries{{S, "3$Flag", "1"}, {S, "$Class", "a,b,c,d"}, {S, "x", "$Group=a,b,c"}, {S, "$Future", "kept"}}
        << Absent() << QByteArray("$Future=kept\r\n");
    QTest::newRow("only FILE and PACK: neither file")
        << Entries{{F, "/w/a", "a"}, {P, "NAME", "a.exe"}, {P, "PATH", "/w"}} << Absent() << Absent();
}

void tst_ControlFiles::lines()
{
    QFETCH(Entries, entries);
    QFETCH(QByteArray, notice);
    QFETCH(QByteArray, setup);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString list = dir.filePath(QStringLiteral("list.qrnl"));
    WritePackList(list, entries);

    ProfileFile profile;
    profile.setFileName(list);
    const Build::ControlFileResult r = Build::WriteControlFiles(profile, dir.path(), 1700000000);
    QVERIFY2(r.ok, qPrintable(r.failedFile + QLatin1String(": ") + r.reason));

    const QByteArray gotNotice = ReadIfThere(dir.filePath(QStringLiteral("!")));
    const QByteArray gotSetup = ReadIfThere(dir.filePath(QStringLiteral("$")));
    QCOMPARE(gotNotice.isNull(), notice.isNull());
    QCOMPARE(gotNotice, notice);
    QCOMPARE(gotSetup.isNull(), setup.isNull());
    QCOMPARE(gotSetup, setup);
}

// The door to the installer: the stub core's test parses the same two files.
void tst_ControlFiles::goldenFixture()
{
    const QString data = QStringLiteral(QUORIN_DATA_DIR);
    ProfileFile profile;
    profile.setFileName(data + QStringLiteral("/control-files.qrnl"));
    QVERIFY(profile.Readable());
    const Build::ControlFileSet set = Build::ComposeControlFiles(profile);
    QVERIFY(set.hasSetup);
    QVERIFY(set.hasNotice);
    const QByteArray setup = ReadIfThere(data + QStringLiteral("/control-files.setup"));
    const QByteArray notice = ReadIfThere(data + QStringLiteral("/control-files.notice"));
    QVERIFY(!setup.isEmpty() && !notice.isEmpty());
    QCOMPARE(set.setup, setup);
    QCOMPARE(set.notice, notice);
}

// Lines edited by hand reach the installer as the window shows them, not
// as keys with blanks in them that the installer would not know.
void tst_ControlFiles::handEditedLines()
{
    ProfileFile profile;
    profile.setBytes("[SET]\n $WindowTitle = X \n\t$InstallTitle=Y\n[CLASS]\n1$Class = a , b ,c,d\n"
                     "[GROUP]\n 1$Group = m , t , f \n[TELOP]\n0=  indented\n");
    const Build::ControlFileSet set = Build::ComposeControlFiles(profile);
    QCOMPARE(set.setup, QByteArray("$WindowTitle=X\r\n$InstallTitle=Y\r\n$Class=a,b,c,d\r\n$Group=m,t,f\r\n"));
    QCOMPARE(set.notice, QByteArray("  indented\r\n"));
}

void tst_ControlFiles::neverSavedDocumentWritesNothing()
{
    QTemporaryDir dir;
    ProfileFile profile;
    profile.setFileName(QString());
    QVERIFY(Build::WriteControlFiles(profile, dir.path(), 1700000000).ok);
    QVERIFY(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

void tst_ControlFiles::stampsBothFiles()
{
    QTemporaryDir dir;
    const QString list = dir.filePath(QStringLiteral("list.qrnl"));
    WritePackList(list, {{QStringLiteral("SET"), QStringLiteral("$Command"), QStringLiteral("x")},
                         {QStringLiteral("TELOP"), QStringLiteral("0"), QStringLiteral("y")}});
    ProfileFile profile;
    profile.setFileName(list);
    const qint64 stamp = 946684800;  // far from the clock, so a missed stamp shows
    QVERIFY(Build::WriteControlFiles(profile, dir.path(), stamp).ok);
    for (const char* name : {"!", "$"})
        QCOMPARE(QFileInfo(dir.filePath(QLatin1String(name))).lastModified().toSecsSinceEpoch(), stamp);
}

void tst_ControlFiles::failureLeavesNothingBehind()
{
    // "$" cannot be made because a folder holds its name; the "!" written
    // just before must go again.
    QTemporaryDir dir;
    const QString list = dir.filePath(QStringLiteral("list.qrnl"));
    WritePackList(list, {{QStringLiteral("SET"), QStringLiteral("$Command"), QStringLiteral("x")},
                         {QStringLiteral("TELOP"), QStringLiteral("0"), QStringLiteral("y")}});
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("$")));
    ProfileFile profile;
    profile.setFileName(list);

    const Build::ControlFileResult r = Build::WriteControlFiles(profile, dir.path(), 1700000000);
    QVERIFY(!r.ok);
    QCOMPARE(r.failedFile, dir.path() + QStringLiteral("/$"));
    QVERIFY(!r.reason.isEmpty());
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("!"))));
}

void tst_ControlFiles::missingFolderNamesTheFile()
{
    QTemporaryDir dir;
    const QString list = dir.filePath(QStringLiteral("list.qrnl"));
    WritePackList(list, {{QStringLiteral("TELOP"), QStringLiteral("0"), QStringLiteral("y")}});
    ProfileFile profile;
    profile.setFileName(list);
    const QString gone = dir.filePath(QStringLiteral("gone"));
    const Build::ControlFileResult r = Build::WriteControlFiles(profile, gone, 1700000000);
    QVERIFY(!r.ok);
    QCOMPARE(r.failedFile, gone + QStringLiteral("/!"));
}

void tst_ControlFiles::controlFileTime_data()
{
    QTest::addColumn<QByteArray>("sourceDateEpoch");  // null: unset
    QTest::addColumn<QList<qint64>>("mtimes");         // of the files that exist
    QTest::addColumn<bool>("withMissingFile");
    QTest::addColumn<qint64>("expected");

    QTest::newRow("SOURCE_DATE_EPOCH wins") << QByteArray("1234567890") << QList<qint64>{1600000000} << false
                                            << qint64(1234567890);
    QTest::newRow("newest source file") << QByteArray() << QList<qint64>{1500000000, 1600000000, 1550000000} << true
                                        << qint64(1600000000);
    QTest::newRow("no file: fixed epoch") << QByteArray() << QList<qint64>{} << true << Build::FixedEpoch;
    QTest::newRow("files older than the fixed epoch") << QByteArray() << QList<qint64>{86400} << false
                                                      << Build::FixedEpoch;
    QTest::newRow("unusable SOURCE_DATE_EPOCH is ignored") << QByteArray("soon") << QList<qint64>{1600000000}
                                                           << false << qint64(1600000000);
}

void tst_ControlFiles::controlFileTime()
{
    QFETCH(QByteArray, sourceDateEpoch);
    QFETCH(QList<qint64>, mtimes);
    QFETCH(bool, withMissingFile);
    QFETCH(qint64, expected);

    QTemporaryDir dir;
    QStringList files;
    for (qsizetype i = 0; i < mtimes.size(); ++i) {
        const QString path = dir.filePath(QString::number(i));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.setFileTime(QDateTime::fromSecsSinceEpoch(mtimes[i]), QFileDevice::FileModificationTime));
        files << path;
    }
    if (withMissingFile)
        files << dir.filePath(QStringLiteral("missing"));

    const QByteArray saved = qgetenv("SOURCE_DATE_EPOCH");
    const bool wasSet = qEnvironmentVariableIsSet("SOURCE_DATE_EPOCH");
    if (sourceDateEpoch.isNull())
        qunsetenv("SOURCE_DATE_EPOCH");
    else
        qputenv("SOURCE_DATE_EPOCH", sourceDateEpoch);
    const qint64 got = Build::ControlFileTime(files);
    if (wasSet)
        qputenv("SOURCE_DATE_EPOCH", saved);
    else
        qunsetenv("SOURCE_DATE_EPOCH");
    QCOMPARE(got, expected);
}

QTEST_GUILESS_MAIN(tst_ControlFiles)
#include "tst_controlfiles.moc"
