// The build engine against the recording fake archiver: command texts,
// buffer sizes, result rules, clean-up and the report.
#include "FakeArchiver.h"

#include "build/ArchiveBuild.h"
#include "build/LhaPath.h"
#include "outside/ProfileFile.h"
#include "outside/UnlhaLibrary.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {


}  // namespace

// Runs Build::BuildArchive against a fake archiver and compares what it sent, what it returned and
// what it left on disk. Qt Test calls init before and cleanup after each test function and data
// row, so a run starts with a new temporary folder, fake and pack list. A test scripts the fake's
// answers if it needs to, turns rows into a Build::Job with job(), runs the build, then reads the
// recorded commands and buffer sizes back from the fake. The members root, fake and packList are
// the shared state, and the path helpers work only while root exists.
class tst_ArchiveBuild : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void example();
    // Qt Test pairs this with sequence() by the _data suffix and runs sequence() once per row
    // added here.
    void sequence_data();
    void sequence();
    void keepLha();
    void reportLineBreaks();
    void lhaPath_data();
    void lhaPath();

    void controlFileFailureStopsBeforeTheArchiver();
    void blanksAreQuoted();
    void neverSavedDocument();
    void packListUntouchedWhenAsked();
    void libraryThatDoesNotLoad();
    void callsGoThroughTheRunner();

private:
    // Pack list with a notice line and a set-up line, so both control files are made.
    void writePackList();
    Build::Job job(const QList<Build::SourceRow>& rows) const;
    // Only composes the path text; nothing is created, so a test may name files that must not
    // exist.
    QString out(const QString& name) const { return root->path() + QStringLiteral("/out/") + name; }
    QString src(const QString& name) const { return root->path() + QStringLiteral("/src/") + name; }

    std::unique_ptr<QTemporaryDir> root;
    // Declared after root, so it is also destroyed before the folder it was given if cleanup has
    // not already released both.
    std::unique_ptr<FakeArchiver> fake;
    QString packList;
};

void tst_ArchiveBuild::init()
{
    root = std::make_unique<QTemporaryDir>();
    QVERIFY(root->isValid());
    // Words with a blank in them are quoted in the commands, as blanksAreQuoted shows. The other
    // tests expect bare paths, so a temporary folder with a blank in its name would make them fail
    // for the wrong reason.
    QVERIFY(!root->path().contains(QLatin1Char(' ')));
    // Made before any test creates its UnlhaLibrary, because a library object built without a path
    // has to reach this fake.
    fake = std::make_unique<FakeArchiver>(root->path());
    QDir(root->path()).mkpath(QStringLiteral("out"));
    Touch(src(QStringLiteral("a.exe")));
    Touch(src(QStringLiteral("b.txt")));
    packList = root->filePath(QStringLiteral("list.qrnl"));
    writePackList();
}

void tst_ArchiveBuild::cleanup()
{
    // The dot matters: this destroys the fake, while fake->reset() in keepLha calls the fake's own
    // method and keeps the object. The fake goes first because it was set up on the folder that
    // root deletes.
    fake.reset();
    root.reset();
}

void tst_ArchiveBuild::writePackList()
{
    ProfileFile p;
    p.setFileName(packList, ProfileFile::Start::Empty);
    // The SET entry leads to the set-up file "$" and the TELOP entry to the notice file "!".
    // Without them the add command would name neither, as neverSavedDocument shows for an empty
    // set-up.
    p.WriteValue(QStringLiteral("SET"), QStringLiteral("$Command"), QStringLiteral("a.exe"));
    p.WriteValue(QStringLiteral("TELOP"), QStringLiteral("0"), QStringLiteral("hello"));
    QVERIFY(p.Flush());
}

Build::Job tst_ArchiveBuild::job(const QList<Build::SourceRow>& rows) const
{
    // The archive name is given twice, inside ExePath and on its own. A test that moves the
    // output, such as blanksAreQuoted, changes ExePath and ArchiveFolder together.
    Build::Job j;
    j.ExePath = out(QStringLiteral("setup.exe"));
    j.ArchiveFolder = root->path() + QStringLiteral("/out");
    j.ArchiveName = QStringLiteral("setup.exe");
    j.PackListPath = packList;
    j.Rows = rows;
    j.ControlFileTime = 1700000000;
    return j;
}

void tst_ArchiveBuild::example()
{
    // Answers are used in call order, each a result and a text: add, then one path command for
    // b.txt, then the self-extractor.
    fake->script({{0, "added\n"}, {0, "path set\n"}, {0, "sfx\n"}});
    UnlhaLibrary lib;
    // A row is the file's path, its name, its extraction path and whether it is missing. The empty
    // path of a.exe means no "n" command for it.
    const Build::Outcome o = Build::BuildArchive(
        job({{src("a.exe"), "a.exe", "", false}, {src("b.txt"), "b.txt", "doc", false}}), lib);

    const QString L = out("setup.lzh");
    // The blank after the last source and after -d is part of the expected text. The set-up file
    // comes before the notice file, and both come before the rows' files.
    QCOMPARE(fake->commands(),
             (QStringList{"u -+ -a1 -c1 -jp1 " + L + " " + out("$") + " " + out("!") + " " + src("a.exe") + " "
                              + src("b.txt") + " ",
                          "n " + L + " b.txt -grdoc\\b.txt", "s -gwj4 " + L + " -d "}));
    // Buffers of 161, 81 and 161 bytes: the library may write one less.
    QCOMPARE(fake->sizes(), (QList<int>{160, 80, 160}));
    for (const FakeCall& c : fake->calls())
        QVERIFY2(c.zeroed, qPrintable(c.command));

    QVERIFY(o.succeeded());
    // The texts are joined in call order with nothing between them; each LF has become CR LF.
    QCOMPARE(o.report, QStringLiteral("added\r\npath set\r\nsfx\r\n"));
    // Clean-up: no control files, no LHA file.
    QVERIFY(!QFileInfo::exists(out("!")));
    QVERIFY(!QFileInfo::exists(out("$")));
    QVERIFY(!QFileInfo::exists(L));
    // The archive is recorded in the pack list.
    ProfileFile back;
    back.setFileName(packList);
    QCOMPARE(back.ReadValue("PACK", "NAME"), QStringLiteral("setup.exe"));
    QCOMPARE(back.ReadValue("PACK", "PATH"), root->path() + QStringLiteral("/out"));
    // Recording the archive must keep the entries that were already there, so a value from
    // writePackList is read back as well.
    QCOMPARE(back.ReadValue("SET", "$Command"), QStringLiteral("a.exe"));
}

// Rows "name:extractPath:missing"; commands with {L}, {out} and {src}
// standing for the LHA file and the two folders.
void tst_ArchiveBuild::sequence_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QList<int>>("results");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QList<int>>("sizes");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("report");

    const QString add = QStringLiteral("u -+ -a1 -c1 -jp1 {L} {out}/$ {out}/! ");
    const QString sfx = QStringLiteral("s -gwj4 {L} -d ");

    // The buffer grows by 80 per row of the job, missing or not: 3 rows give 3 * 80 = 240, though
    // only two files are added. The missing row still gets its path command, which has a fixed 80.
    QTest::newRow("missing rows left out, counted in the buffer")
        << QStringList{"a.exe::", "gone.txt:doc:missing", "b.txt::"} << QList<int>{}
        << QStringList{add + "{src}/a.exe {src}/b.txt ", "n {L} gone.txt -grdoc\\gone.txt", sfx}
        << QList<int>{240, 80, 240} << 0 << "0;1;2;";
    // With no file to add, the add command is still sent with the two control files, and the
    // self-extractor command follows.
    QTest::newRow("every row missing") << QStringList{"gone.txt::missing", "gone2.txt::missing"} << QList<int>{}
                                       << QStringList{add, sfx} << QList<int>{160, 160} << 0 << "0;1;";
    QTest::newRow("no extraction paths: two commands")
        << QStringList{"a.exe::", "b.txt::"} << QList<int>{}
        << QStringList{add + "{src}/a.exe {src}/b.txt ", sfx} << QList<int>{160, 160} << 0 << "0;1;";
    // The second answer is 7, so the third call is not made. The outcome carries that 7, and the
    // report keeps the text of both calls that ran.
    QTest::newRow("failing path command stops before the self-extractor")
        << QStringList{"a.exe:bin:", "b.txt:doc:"} << QList<int>{0, 7}
        << QStringList{add + "{src}/a.exe {src}/b.txt ", "n {L} a.exe -grbin\\a.exe"} << QList<int>{160, 80} << 7
        << "0;1;";
    // A negative result stops the build just as a positive one does: any value but 0 is a failure.
    QTest::newRow("failing add command: nothing after it")
        << QStringList{"a.exe:bin:"} << QList<int>{-1} << QStringList{add + "{src}/a.exe "} << QList<int>{80}
        << -1 << "0;";
    QTest::newRow("failing self-extractor") << QStringList{"a.exe:bin:"} << QList<int>{0, 0, 3}
                                            << QStringList{add + "{src}/a.exe ", "n {L} a.exe -grbin\\a.exe", sfx}
                                            << QList<int>{80, 80, 80} << 3 << "0;1;2;";
    QTest::newRow("nested extraction path") << QStringList{"b.txt:doc\\sub:"} << QList<int>{}
                                            << QStringList{add + "{src}/b.txt ", "n {L} b.txt -grdoc\\sub\\b.txt", sfx}
                                            << QList<int>{80, 80, 80} << 0 << "0;1;2;";
}

void tst_ArchiveBuild::sequence()
{
    QFETCH(QStringList, rows);
    QFETCH(QList<int>, results);
    QFETCH(QStringList, commands);
    QFETCH(QList<int>, sizes);
    QFETCH(int, result);
    QFETCH(QString, report);

    // Each answer names its call, so the report shows which calls ran.
    QList<QPair<int, QString>> answers;
    // No row expects more than three calls, so the fourth answer is a spare: an unexpected extra
    // call would show as "3;" in the report. Calls without a listed result answer 0.
    for (int i = 0; i < 4; ++i)
        answers.append({i < results.size() ? results[i] : 0, QString::number(i) + ";"});
    fake->script(answers);

    QList<Build::SourceRow> jobRows;
    for (const QString& r : rows) {
        // The row text needs both colons even when the fields are empty: "a.exe::" splits into
        // three parts, and f[2] below relies on the third.
        const QStringList f = r.split(QLatin1Char(':'));
        jobRows.append({src(f[0]), f[0], f[1], f[2] == QLatin1String("missing")});
    }
    UnlhaLibrary lib;
    const Build::Outcome o = Build::BuildArchive(job(jobRows), lib);

    QStringList expected;
    // Taken by value because replace() edits the string in place.
    for (QString c : commands)
        expected << c.replace("{L}", out("setup.lzh")).replace("{out}", root->path() + "/out").replace("{src}", root->path() + "/src");
    QCOMPARE(fake->commands(), expected);
    QCOMPARE(fake->sizes(), sizes);
    // A failing archiver call is told by result alone. Stop stays None even for the rows that end
    // with 7, -1 or 3; its other values are for a build that could not get as far as a result.
    QCOMPARE(o.stop, Build::Stop::None);
    QCOMPARE(o.result, result);
    QCOMPARE(o.report, report);
    // Clean-up whatever happened.
    QVERIFY(!QFileInfo::exists(out("!")));
    QVERIFY(!QFileInfo::exists(out("$")));
    QVERIFY(!QFileInfo::exists(out("setup.lzh")));
}

void tst_ArchiveBuild::keepLha()
{
    // One row without an extraction path makes two calls. The second text has no line end, which
    // shows below that the notice about the kept file is appended directly, without a break of its
    // own.
    fake->script({{0, "a\n"}, {0, "done"}});
    Build::Job j = job({{src("a.exe"), "a.exe", "", false}});
    j.KeepLha = true;
    UnlhaLibrary lib;
    const Build::Outcome o = Build::BuildArchive(j, lib);
    QVERIFY(QFileInfo::exists(out("setup.lzh")));
    QCOMPARE(o.report, QStringLiteral("a\r\ndoneLHAファイルが残されています"));
    QVERIFY(!QFileInfo::exists(out("!")));
    QVERIFY(!QFileInfo::exists(out("$")));

    // A kept file is what the next build's add command names again; with
    // the option off it goes.
    fake->reset();
    j.KeepLha = false;
    Build::BuildArchive(j, lib);
    QVERIFY(fake->commands().value(0).contains(out("setup.lzh")));
    QVERIFY(!QFileInfo::exists(out("setup.lzh")));
}

void tst_ArchiveBuild::reportLineBreaks()
{
    // LF becomes CR LF; a CR already there is left alone, so CR LF becomes
    // CR CR LF. Japanese text arrives in the locale's character set.
    fake->script({{0, "one\r\ntwo\n"}, {0, "\n\n"}, {0, QStringLiteral("完了\r")}});
    UnlhaLibrary lib;
    // The extraction path is there so that three calls are made and all three scripted texts reach
    // the report.
    const Build::Outcome o = Build::BuildArchive(job({{src("b.txt"), "b.txt", "doc", false}}), lib);
    // Traced: "one\r\ntwo\n" gives "one\r\r\ntwo\r\n", "\n\n" gives two CR LF pairs, and the lone
    // CR after the Japanese text stays as it is.
    QCOMPARE(o.report, QStringLiteral("one\r\r\ntwo\r\n\r\n\r\n完了\r"));
}

void tst_ArchiveBuild::lhaPath_data()
{
    // These paths are text only and need not exist. The rows pin down that ".exe" is matched in
    // any case, at each place in the file name, and not in the folder part.
    QTest::addColumn<QString>("exe");
    QTest::addColumn<QString>("lha");
    QTest::newRow("plain") << "/out/setup.exe" << "/out/setup.lzh";
    QTest::newRow("upper case") << "/out/Setup.EXE" << "/out/Setup.lzh";
    QTest::newRow("every .exe") << "/out/a.exe.exe" << "/out/a.lzh.lzh";
    QTest::newRow("inside the name") << "/out/my.ExE-tool.exe" << "/out/my.lzh-tool.lzh";
    QTest::newRow("no .exe: the chosen path") << "/out/setup" << "/out/setup";
    QTest::newRow("folder untouched") << "/x.exe/setup.exe" << "/x.exe/setup.lzh";
}

void tst_ArchiveBuild::lhaPath()
{
    QFETCH(QString, exe);
    QFETCH(QString, lha);
    QCOMPARE(Build::LhaPathOf(exe), lha);
}

void tst_ArchiveBuild::controlFileFailureStopsBeforeTheArchiver()
{
    // A folder named "$" blocks the set-up file; the notice file made just
    // before and a stale LHA file both go, and the archiver is never called.
    QVERIFY(QDir(root->path() + "/out").mkdir(QStringLiteral("$")));
    // Stands for a file left by an earlier build; it must go even though this build never reaches
    // the archiver.
    Touch(out("setup.lzh"));
    UnlhaLibrary lib;
    const Build::Outcome o = Build::BuildArchive(job({{src("a.exe"), "a.exe", "", false}}), lib);
    QCOMPARE(o.stop, Build::Stop::ControlFile);
    // The full path is reported, and it is the file that could not be made, not the notice file
    // that was.
    QCOMPARE(o.failedFile, out("$"));
    QVERIFY(!o.succeeded());
    QVERIFY(fake->calls().isEmpty());
    QVERIFY(!QFileInfo::exists(out("!")));
    QVERIFY(!QFileInfo::exists(out("setup.lzh")));
}

void tst_ArchiveBuild::blanksAreQuoted()
{
    // Blanks are put in the output folder, the archive name, the source path, the member name and
    // the extraction path, so each kind of word in a command is covered.
    const QString folder = root->path() + QStringLiteral("/out dir");
    QDir().mkpath(folder);
    Touch(root->path() + "/my src/my file.txt");
    // The second row has no blanks and must stay bare: quoting is decided word by word, not for
    // the whole command.
    Build::Job j = job({{root->path() + "/my src/my file.txt", "my file.txt", "my docs", false},
                        {src("a.exe"), "a.exe", "bin", false}});
    j.ExePath = folder + QStringLiteral("/my setup.exe");
    j.ArchiveFolder = folder;
    // Keeps the LHA file so that the last check can find it on disk.
    j.KeepLha = true;
    UnlhaLibrary lib;
    Build::BuildArchive(j, lib);
    // The quotes are part of L here. For a path command the switch is quoted as a whole, from -gr
    // to the end of the name.
    const QString L = QLatin1Char('"') + folder + QStringLiteral("/my setup.lzh\"");
    QCOMPARE(fake->commands(),
             (QStringList{"u -+ -a1 -c1 -jp1 " + L + " \"" + folder + "/$\" \"" + folder + "/!\" \"" + root->path()
                              + "/my src/my file.txt\" " + src("a.exe") + " ",
                          "n " + L + " \"my file.txt\" \"-grmy docs\\my file.txt\"",
                          "n " + L + " a.exe -grbin\\a.exe", "s -gwj4 " + L + " -d "}));
    // The fake took the quoted LHA path as one word and made that file.
    QVERIFY(QFileInfo::exists(folder + "/my setup.lzh"));
}

void tst_ArchiveBuild::neverSavedDocument()
{
    // An empty pack list path: nothing is written anywhere, the set-up reads
    // empty, so no control file is made or named.
    const QString cwd = QDir::currentPath();
    // A file written under an empty or relative name would land in the current folder, so that is
    // made the folder whose entries are compared.
    QVERIFY(QDir::setCurrent(root->path()));
    const QStringList before = QDir(root->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    Build::Job j = job({{src("a.exe"), "a.exe", "", false}});
    j.PackListPath.clear();
    UnlhaLibrary lib;
    const Build::Outcome o = Build::BuildArchive(j, lib);
    // Put back before the checks, since a failing QVERIFY returns at once and the current folder
    // belongs to the whole process.
    QDir::setCurrent(cwd);
    QVERIFY(o.succeeded());
    // Only one blank stands between the LHA path and the source: neither control file is named.
    QCOMPARE(fake->commands().value(0), "u -+ -a1 -c1 -jp1 " + out("setup.lzh") + " " + src("a.exe") + " ");
    QStringList after = QDir(root->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    // The log is dropped from both lists, because it may first appear between the two listings and
    // is not the build's output.
    after.removeAll(QStringLiteral("fake-unlha.log"));
    QStringList expected = before;
    expected.removeAll(QStringLiteral("fake-unlha.log"));
    QCOMPARE(after, expected);
}

void tst_ArchiveBuild::packListUntouchedWhenAsked()
{
    const QByteArray before = ReadAll(packList);
    const QDateTime stamp = QFileInfo(packList).lastModified();
    Build::Job j = job({{src("a.exe"), "a.exe", "", false}});
    j.WritePack = false;
    UnlhaLibrary lib;
    QVERIFY(Build::BuildArchive(j, lib).succeeded());
    QCOMPARE(ReadAll(packList), before);
    // The time catches a rewrite with identical bytes, which comparing the contents would miss.
    QCOMPARE(QFileInfo(packList).lastModified(), stamp);
    // The set-up was still read from it.
    QVERIFY(fake->commands().value(0).contains(out("$")));
}

void tst_ArchiveBuild::libraryThatDoesNotLoad()
{
    // The explicit path below makes this library object load this file instead of the fake. The
    // file exists but holds plain text, so loading fails on its content and not on a missing file.
    const QString notALibrary = root->filePath(QStringLiteral("libunlha32.so"));
    Touch(notALibrary, "not an ELF file");
    Touch(out("setup.lzh"));
    UnlhaLibrary lib(notALibrary);
    const Build::Outcome o = Build::BuildArchive(job({{src("a.exe"), "a.exe", "", false}}), lib);
    QCOMPARE(o.stop, Build::Stop::Library);
    QVERIFY(!o.reason.isEmpty());
    QVERIFY(o.report.isEmpty());
    // Clean-up ran.
    QVERIFY(!QFileInfo::exists(out("!")));
    QVERIFY(!QFileInfo::exists(out("$")));
    QVERIFY(!QFileInfo::exists(out("setup.lzh")));
}

void tst_ArchiveBuild::callsGoThroughTheRunner()
{
    fake->script({{0, "x"}, {0, "y"}, {0, "z"}});
    QStringList seen;
    UnlhaLibrary lib;
    // The third argument is handed each library call as a function and has to run it; the build
    // gets its answer only through that.
    const Build::Outcome o = Build::BuildArchive(
        job({{src("b.txt"), "b.txt", "doc", false}}), lib, [&](const std::function<void()>& call) {
            // Counting before and after shows how many archiver calls one run of the function
            // makes. Three entries of "1" mean that add, path and self-extractor commands each
            // pass through separately; a call made outside would leave an entry short.
            const int before = static_cast<int>(fake->calls().size());
            call();
            seen << QString::number(fake->calls().size() - before);
        });
    QCOMPARE(seen, (QStringList{"1", "1", "1"}));
    QCOMPARE(o.report, QStringLiteral("xyz"));
}

// Starts the tests without a GUI application, as nothing here shows a window. The .moc file is
// included after it because the Q_OBJECT class is defined in a source file, not a header.
QTEST_GUILESS_MAIN(tst_ArchiveBuild)
#include "tst_archivebuild.moc"
