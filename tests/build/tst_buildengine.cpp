// The build engine against the recording fake archiver: command texts,
// buffer sizes, result rules, clean-up and the report.
#include "FakeArchiver.h"

#include "build/ArchiveBuild.h"
#include "build/BuildJob.h"
#include "build/LhaPath.h"
#include "build/SystemReason.h"
#include "build/OutputLock.h"
#include "outside/ProfileFile.h"
#include "outside/ProfileText.h"
#include "outside/UnlhaLibrary.h"
#include "TestFiles.h"

#include <QDir>
#include <QRegularExpression>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// The LHA file an add command names: the word after "-jp1".
QString LhaOf(const QString& addCommand)
{
    QString rest = addCommand.mid(QStringLiteral("u -+ -a1 -c1 -jp1 ").size());
    if (rest.startsWith(u'"'))
        return rest.mid(1, rest.indexOf(u'"', 1) - 1);
    return rest.left(rest.indexOf(u' '));
}

}  // namespace

class tst_BuildEngine : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void example();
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
    void recordKeepsTheListAsItWas();
    void neverWritesIntoWhatIsNoPackList();
    void libraryThatDoesNotLoad();
    void callsGoThroughTheRunner();

    void refusedBeforeAnythingIsWritten_data();
    void refusedBeforeAnythingIsWritten();
    void outputRefused_data();
    void outputRefused();
    void placedAtExactlyTheChosenPath_data();
    void placedAtExactlyTheChosenPath();
    void noExecutableWritten();
    void namesThatLookLikeSwitches();
    void secondBuildOfTheSameOutput();
    void leftoversOfAKilledBuild();
    void sourcesCheckedBeforeWriting_data();
    void sourcesCheckedBeforeWriting();
    void commandWarningIsShown();
    void keptFileOfThisOutput_data();
    void keptFileOfThisOutput();
    void memberCacheBelowTheCommands();
    void unwritableCacheSaidOnce();

private:
    // Pack list with a notice line and a set-up line, so both control files are made.
    void writePackList();
    Build::Job job(const QList<Build::SourceRow>& rows) const;
    QString out(const QString& name) const { return root->path() + QStringLiteral("/out/") + name; }
    QString src(const QString& name) const { return root->path() + QStringLiteral("/src/") + name; }
    // The private folder of the build just run, checked to be a fresh one
    // inside the output folder and gone after the build.
    QString work() const;

    std::unique_ptr<QTemporaryDir> root;
    std::unique_ptr<FakeArchiver> fake;
    QString packList;
};

void tst_BuildEngine::init()
{
    root = std::make_unique<QTemporaryDir>();
    QVERIFY(root->isValid());
    QVERIFY(!root->path().contains(QLatin1Char(' ')));
    fake = std::make_unique<FakeArchiver>(root->path());
    QDir(root->path()).mkpath(QStringLiteral("out"));
    Touch(src(QStringLiteral("a.exe")));
    Touch(src(QStringLiteral("b.txt")));
    packList = root->filePath(QStringLiteral("list.qrnl"));
    writePackList();
}

void tst_BuildEngine::cleanup()
{
    fake.reset();
    root.reset();
}

void tst_BuildEngine::writePackList()
{
    ProfileFile p;
    p.setFileName(packList, ProfileFile::Start::Empty);
    p.WriteValue(QStringLiteral("SET"), QStringLiteral("$Command"), QStringLiteral("a.exe"));
    p.WriteValue(QStringLiteral("TELOP"), QStringLiteral("0"), QStringLiteral("hello"));
    QVERIFY(p.Flush());
}

Build::Job tst_BuildEngine::job(const QList<Build::SourceRow>& rows) const
{
    Build::Job j;
    j.ExePath = out(QStringLiteral("setup.exe"));
    j.PackListPath = packList;
    ProfileFile setup;
    setup.setFileName(packList);
    j.Control = Build::ComposeControlFiles(setup);
    j.Rows = rows;
    j.ControlFileTime = 1700000000;
    return j;
}

QString tst_BuildEngine::work() const
{
    const QString lha = LhaOf(fake->commands().value(0));
    const QFileInfo folder(QFileInfo(lha).path());
    if (folder.path() != root->path() + QStringLiteral("/out") || !folder.fileName().startsWith(QStringLiteral(".setup.lzh.quorin-"))
        || folder.fileName().size() != QStringLiteral(".setup.lzh.quorin-").size() + 6 || folder.exists())
        return QStringLiteral("not a private folder: ") + lha;
    return folder.filePath();
}

void tst_BuildEngine::example()
{
    fake->script({{0, "added\n"}, {0, "path set\n"}, {0, "sfx\n"}});
    UnlhaLibrary lib;
    const Build::Outcome o = Build::BuildArchive(
        job({{src("a.exe"), "a.exe", "", false}, {src("b.txt"), "b.txt", "doc", false}}), lib);

    // The usual texts; the LHA file and the control files sit in the
    // build's private folder.
    const QString W = work();
    const QString L = W + "/setup.lzh";
    QCOMPARE(fake->commands(),
             (QStringList{"u -+ -a1 -c1 -jp1 " + L + " " + W + "/$ " + W + "/! " + src("a.exe") + " "
                              + src("b.txt") + " ",
                          "n " + L + " b.txt -grdoc\\b.txt", "s -gwj4 " + L + " -d "}));
    // Buffers of 321, 81 and 321 bytes: 80 per row and per control file,
    // plus 1, and room for the whole names the answer may repeat (the
    // command's bytes); the library may write one less.
    QCOMPARE(fake->sizes(), (QList<int>{320, 80, 320}));
    for (const FakeCall& c : fake->calls())
        QVERIFY2(c.zeroed, qPrintable(c.command));

    QVERIFY(o.succeeded());
    QCOMPARE(o.report, QStringLiteral("added\r\npath set\r\nsfx\r\n"));
    QCOMPARE(o.verdict, "自己解凍書庫を作成しました: " + out("setup.exe"));
    QVERIFY(o.WindowText().startsWith(o.verdict + "\r\nadded\r\n"));
    // The executable the archiver wrote is at the chosen path; beside it
    // nothing else is new.
    QCOMPARE(ReadAll(out("setup.exe")), QByteArray("FAKE SFX"));
    QCOMPARE(QDir(out("")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"setup.exe"});
    // The archive is recorded in the pack list.
    ProfileFile back;
    back.setFileName(packList);
    QCOMPARE(back.ReadValue("PACK", "NAME"), QStringLiteral("setup.exe"));
    QCOMPARE(back.ReadValue("PACK", "PATH"), root->path() + QStringLiteral("/out"));
    QCOMPARE(back.ReadValue("SET", "$Command"), QStringLiteral("a.exe"));
}

// Rows "name:extractPath:missing"; commands with {L}, {out} and {src}
// standing for the LHA file and the two folders.
void tst_BuildEngine::sequence_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QList<int>>("results");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QList<int>>("sizes");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("report");

    const QString add = QStringLiteral("u -+ -a1 -c1 -jp1 {L} {work}/$ {work}/! ");
    const QString sfx = QStringLiteral("s -gwj4 {L} -d ");

    // A missing file is left out of the add and of its path command, and
    // still counted in the buffers.
    QTest::newRow("missing rows left out, counted in the buffer")
        << QStringList{"a.exe::", "gone.txt:doc:missing", "b.txt::"} << QList<int>{}
        << QStringList{add + "{src}/a.exe {src}/b.txt ", sfx}
        << QList<int>{400, 400} << 0 << "0;1;";
    QTest::newRow("every row missing") << QStringList{"gone.txt::missing", "gone2.txt::missing"} << QList<int>{}
                                       << QStringList{add, sfx} << QList<int>{320, 320} << 0 << "0;1;";
    QTest::newRow("no extraction paths: two commands")
        << QStringList{"a.exe::", "b.txt::"} << QList<int>{}
        << QStringList{add + "{src}/a.exe {src}/b.txt ", sfx} << QList<int>{320, 320} << 0 << "0;1;";
    QTest::newRow("failing path command stops before the self-extractor")
        << QStringList{"a.exe:bin:", "b.txt:doc:"} << QList<int>{0, 7}
        << QStringList{add + "{src}/a.exe {src}/b.txt ", "n {L} a.exe -grbin\\a.exe"} << QList<int>{320, 80} << 7
        << "0;1;";
    QTest::newRow("failing add command: nothing after it")
        << QStringList{"a.exe:bin:"} << QList<int>{-1} << QStringList{add + "{src}/a.exe "} << QList<int>{240}
        << -1 << "0;";
    QTest::newRow("failing self-extractor") << QStringList{"a.exe:bin:"} << QList<int>{0, 0, 3}
                                            << QStringList{add + "{src}/a.exe ", "n {L} a.exe -grbin\\a.exe", sfx}
                                            << QList<int>{240, 80, 240} << 3 << "0;1;2;";
    QTest::newRow("nested extraction path") << QStringList{"b.txt:doc\\sub:"} << QList<int>{}
                                            << QStringList{add + "{src}/b.txt ", "n {L} b.txt -grdoc\\sub\\b.txt", sfx}
                                            << QList<int>{240, 80, 240} << 0 << "0;1;2;";
    // Same names: one round per file of a name, files with a path first;
    // the control files go with the first round only.
    QTest::newRow("same names in rounds")
        << QStringList{"config.ini:plugins\\a::a", "x.txt::", "CONFIG.INI::", "config.ini:plugins\\b::b"} << QList<int>{}
        << QStringList{add + "{src}/a/config.ini {src}/x.txt ", "n {L} config.ini -grplugins\\a\\config.ini",
                       "u -+ -a1 -c1 -jp1 {L} {src}/b/config.ini ", "n {L} config.ini -grplugins\\b\\config.ini",
                       "u -+ -a1 -c1 -jp1 {L} {src}/CONFIG.INI ", sfx}
        << QList<int>{480, 80, 480, 80, 480, 480} << 0 << "0;1;2;3;4;5;";
    QTest::newRow("a failing round stops the next")
        << QStringList{"config.ini:a::a", "config.ini:b::b"} << QList<int>{0, 0, 5}
        << QStringList{add + "{src}/a/config.ini ", "n {L} config.ini -gra\\config.ini",
                       "u -+ -a1 -c1 -jp1 {L} {src}/b/config.ini "}
        << QList<int>{320, 80, 320} << 5 << "0;1;2;";
}

void tst_BuildEngine::sequence()
{
    QFETCH(QStringList, rows);
    QFETCH(QList<int>, results);
    QFETCH(QStringList, commands);
    QFETCH(QList<int>, sizes);
    QFETCH(int, result);
    QFETCH(QString, report);

    // Each answer names its call, so the report shows which calls ran.
    QList<QPair<int, QString>> answers;
    for (int i = 0; i < 8; ++i)
        answers.append({i < results.size() ? results[i] : 0, QString::number(i) + ";"});
    fake->script(answers);

    QList<Build::SourceRow> jobRows;
    for (const QString& r : rows) {
        const QStringList f = r.split(QLatin1Char(':'));
        // An optional fourth field: the source's folder under src.
        const QString source = f.size() > 3 ? src(f[3] + u'/' + f[0]) : src(f[0]);
        jobRows.append({source, f[0], f[1], f[2] == QLatin1String("missing")});
        if (f[2] != QLatin1String("missing"))
            Touch(source);
    }
    UnlhaLibrary lib;
    const Build::Outcome o = Build::BuildArchive(job(jobRows), lib);

    const QString W = work();
    QStringList expected;
    for (QString c : commands)
        expected << c.replace("{L}", W + "/setup.lzh").replace("{work}", W).replace("{src}", root->path() + "/src");
    QCOMPARE(fake->commands(), expected);
    QCOMPARE(fake->sizes(), sizes);
    QCOMPARE(o.stop, Build::Stop::None);
    QCOMPARE(o.result, result);
    QCOMPARE(o.report, report);
    QCOMPARE(o.succeeded(), result == 0);
    QStringList missing;
    for (const Build::SourceRow& r : jobRows) {
        if (r.Missing)
            missing << r.SourcePath;
    }
    QCOMPARE(o.leftOut, missing);
    // Clean-up whatever happened: beside the output only the executable,
    // when built.
    QStringList left;
    if (result == 0)
        left << "setup.exe";
    QCOMPARE(QDir(out("")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), left);
}

void tst_BuildEngine::keepLha()
{
    fake->script({{0, "a\n"}, {0, "done"}});
    Build::Job j = job({{src("a.exe"), "a.exe", "", false}});
    j.KeepLha = true;
    UnlhaLibrary lib;
    Build::Outcome o = Build::BuildArchive(j, lib);
    QVERIFY(QFileInfo::exists(out("setup.lzh")));
    QCOMPARE(o.report, QStringLiteral("a\r\ndoneLHAファイルが残されています"));
    QVERIFY(!QFileInfo::exists(out("!")));
    QVERIFY(!QFileInfo::exists(out("$")));

    // The next build of this pack list (which recorded setup.exe) takes the
    // kept file into its private folder and puts it back.
    Touch(out("setup.lzh"), "");
    fake->reset();
    j.PreviousExePath = out("setup.exe");
    o = Build::BuildArchive(j, lib);
    QVERIFY(o.succeeded());
    QVERIFY(QFileInfo::exists(out("setup.lzh")));
    QVERIFY(o.report.endsWith(Build::KeptLhaNotice()));

    // A kept file of another pack list is not this build's to update.
    fake->reset();
    Touch(out("setup.lzh"), "someone else's");
    j.PreviousExePath = out("other.exe");
    o = Build::BuildArchive(j, lib);
    QCOMPARE(o.stop, Build::Stop::Output);
    QVERIFY(o.message.contains(out("setup.lzh")));
    QVERIFY(fake->calls().isEmpty());
    QCOMPARE(ReadAll(out("setup.lzh")), QByteArray("someone else's"));

    // The notice only when there is a file to keep: here the add fails and
    // leaves no LHA file (the runner takes away what the fake made).
    fake->reset();
    QVERIFY(QFile::remove(out("setup.lzh")));
    fake->script({{4, "cannot add\n"}});
    j.PreviousExePath = out("setup.exe");
    o = Build::BuildArchive(j, lib, [&](const std::function<void()>& call) {
        call();
        for (const QString& folder : QDir(out("")).entryList({".setup.lzh.quorin-*"}, QDir::Dirs | QDir::Hidden))
            QFile::remove(out(folder + "/setup.lzh"));
    });
    QCOMPARE(o.result, 4);
    QCOMPARE(o.report, QStringLiteral("cannot add\r\n"));
    QVERIFY(!QFileInfo::exists(out("setup.lzh")));
    Touch(out("setup.lzh"), "someone else's");

    // With the option off the build starts from an empty file of its own
    // and leaves the existing one alone.
    fake->reset();
    j.KeepLha = false;
    o = Build::BuildArchive(j, lib);
    QVERIFY(o.succeeded());
    QVERIFY(!fake->commands().value(0).contains(out("setup.lzh")));
    QCOMPARE(ReadAll(out("setup.lzh")), QByteArray("someone else's"));
    QVERIFY(!o.report.contains(Build::KeptLhaNotice()));
}

void tst_BuildEngine::reportLineBreaks()
{
    // LF becomes CR LF; a CR already there is left alone, so CR LF becomes
    // CR CR LF. Japanese text arrives in the locale's character set.
    fake->script({{0, "one\r\ntwo\n"}, {0, "\n\n"}, {0, QStringLiteral("完了\r")}});
    UnlhaLibrary lib;
    const Build::Outcome o = Build::BuildArchive(job({{src("b.txt"), "b.txt", "doc", false}}), lib);
    QCOMPARE(o.report, QStringLiteral("one\r\r\ntwo\r\n\r\n\r\n完了\r"));
}

void tst_BuildEngine::lhaPath_data()
{
    QTest::addColumn<QString>("exe");
    QTest::addColumn<QString>("lha");
    QTest::newRow("plain") << "/out/setup.exe" << "/out/setup.lzh";
    QTest::newRow("upper case") << "/out/Setup.EXE" << "/out/Setup.lzh";
    QTest::newRow("every .exe") << "/out/a.exe.exe" << "/out/a.lzh.lzh";
    QTest::newRow("inside the name") << "/out/my.ExE-tool.exe" << "/out/my.lzh-tool.lzh";
    QTest::newRow("no .exe: the chosen path") << "/out/setup" << "/out/setup";
    QTest::newRow("folder untouched") << "/x.exe/setup.exe" << "/x.exe/setup.lzh";
}

void tst_BuildEngine::lhaPath()
{
    QFETCH(QString, exe);
    QFETCH(QString, lha);
    QCOMPARE(Build::LhaPathOf(exe), lha);
}

void tst_BuildEngine::controlFileFailureStopsBeforeTheArchiver()
{
    // A full disk, as far as this process is concerned: every write fails.
    // Files named "$" and "!" beside the output are the user's and stay.
    QVERIFY(QDir(root->path() + "/out").mkdir(QStringLiteral("$")));
    Touch(out("!"), "mine");
    Touch(out("setup.lzh"), "mine too");
    Build::Job j = job({{src("a.exe"), "a.exe", "", false}});
    j.WritePack = false;
    rlimit before{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit none = before;
    none.rlim_cur = 0;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &none), 0);
    UnlhaLibrary lib;
    const Build::Outcome o = Build::BuildArchive(j, lib);
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);

    QCOMPARE(o.stop, Build::Stop::ControlFile);
    QCOMPARE(o.failedFile, QStringLiteral("!"));
    QVERIFY(!o.succeeded());
    QVERIFY2(o.message.startsWith(QStringLiteral("制御ファイルを作成できません(!)\n")), qPrintable(o.message));
    QVERIFY(fake->calls().isEmpty());
    QVERIFY(QFileInfo(out("$")).isDir());
    QCOMPARE(ReadAll(out("!")), QByteArray("mine"));
    QCOMPARE(ReadAll(out("setup.lzh")), QByteArray("mine too"));
    QCOMPARE(QDir(out("")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{"!", "$", "setup.lzh"}));
}

void tst_BuildEngine::blanksAreQuoted()
{
    const QString folder = root->path() + QStringLiteral("/out dir");
    QDir().mkpath(folder);
    Touch(root->path() + "/my src/my file.txt");
    Build::Job j = job({{root->path() + "/my src/my file.txt", "my file.txt", "my docs", false},
                        {src("a.exe"), "a.exe", "bin", false}});
    j.ExePath = folder + QStringLiteral("/my setup.exe");
    j.KeepLha = true;
    UnlhaLibrary lib;
    Build::BuildArchive(j, lib);
    // The private folder is named after the kept file, blank and all; the
    // LHA file in it has a plain name. A path command's target is quoted
    // after its switch, so the word stays a switch.
    const QString W = QFileInfo(LhaOf(fake->commands().value(0))).path();
    QVERIFY2(W.startsWith(folder + "/.my setup.lzh.quorin-"), qPrintable(W));
    const QString L = QLatin1Char('"') + W + QStringLiteral("/setup.lzh\"");
    QCOMPARE(fake->commands(),
             (QStringList{"u -+ -a1 -c1 -jp1 " + L + " \"" + W + "/$\" \"" + W + "/!\" \"" + root->path()
                              + "/my src/my file.txt\" " + src("a.exe") + " ",
                          "n " + L + " \"my file.txt\" -gr\"my docs\\my file.txt\"",
                          "n " + L + " a.exe -grbin\\a.exe", "s -gwj4 " + L + " -d "}));
    // The fake took the quoted LHA path as one word and made that file,
    // which is kept beside the output under the chosen name.
    QVERIFY(QFileInfo::exists(folder + "/my setup.lzh"));
    QCOMPARE(ReadAll(folder + "/my setup.exe"), QByteArray("FAKE SFX"));
}

void tst_BuildEngine::neverSavedDocument()
{
    // An empty pack list path and no set-up: nothing is written anywhere,
    // so no control file is made or named.
    const QString cwd = QDir::currentPath();
    QVERIFY(QDir::setCurrent(root->path()));
    const QStringList before = QDir(root->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    Build::Job j = job({{src("a.exe"), "a.exe", "", false}});
    j.PackListPath.clear();
    j.Control = {};
    UnlhaLibrary lib;
    const Build::Outcome o = Build::BuildArchive(j, lib);
    QDir::setCurrent(cwd);
    QVERIFY(o.succeeded());
    QCOMPARE(fake->commands().value(0), "u -+ -a1 -c1 -jp1 " + work() + "/setup.lzh " + src("a.exe") + " ");
    QStringList after = QDir(root->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    QStringList expected = before;
    for (const char* fakes : {"fake-unlha.log", "fake-unlha.model", "fake-unlha.cache"}) {
        after.removeAll(QLatin1String(fakes));
        expected.removeAll(QLatin1String(fakes));
    }
    QCOMPARE(after, expected);
}

void tst_BuildEngine::packListUntouchedWhenAsked()
{
    const QByteArray before = ReadAll(packList);
    const QDateTime stamp = QFileInfo(packList).lastModified();
    Build::Job j = job({{src("a.exe"), "a.exe", "", false}});
    j.WritePack = false;
    UnlhaLibrary lib;
    QVERIFY(Build::BuildArchive(j, lib).succeeded());
    QCOMPARE(ReadAll(packList), before);
    QCOMPARE(QFileInfo(packList).lastModified(), stamp);
    // The set-up was still read from it.
    QVERIFY(fake->commands().value(0).contains(work() + "/$ "));
}

// The build records its installer in PACK NAME and PATH and leaves every
// other byte of the list as it was: a CP932, CR LF list made on Windows stays
// one, and its PATH keeps the Windows form through the user's mapping.
void tst_BuildEngine::recordKeepsTheListAsItWas()
{
    const auto cp932 = [](const QString& text) {
        QByteArray out;
        if (!ProfileText::Encode(text, ProfileText::Encoding::Cp932, &out))
            qFatal("not CP932");
        return out;
    };
    const QString head = QStringLiteral("[FILE]\r\nC:\\作業\\a.exe=a.exe\r\n[SET]\r\n $WindowTitle = ビューア \r\n"
                                        "$Future=x\r\n[Other]\r\nq=1\r\n");
    QVERIFY(WriteAll(packList, cp932(head + QStringLiteral("[PACK]\r\nNAME=old.exe\r\nPATH=C:\\作業\\出力\r\n"))));
    fake->script({{0, "added\n"}, {0, "sfx\n"}});
    Build::Job j = job({{src("a.exe"), "a.exe", "", false}});
    j.KeyMaps = {{QStringLiteral("C:\\作業"), root->path()}};
    UnlhaLibrary lib;
    QVERIFY(Build::BuildArchive(j, lib).succeeded());
    QCOMPARE(ReadAll(packList), cp932(head + QStringLiteral("[PACK]\r\nNAME=setup.exe\r\nPATH=C:\\作業\\out\r\n")));
}

// A file that no longer reads as a pack list (here a program put in its
// place) is not written, and the build still makes its installer.
void tst_BuildEngine::neverWritesIntoWhatIsNoPackList()
{
    QByteArray program("MZ\x90\x00\x03\x00\x00\x00", 8);
    program += QByteArray(300, '\0') + "[PACK]\r\nNAME=x\r\n";
    QVERIFY(WriteAll(packList, program));
    fake->script({{0, "added\n"}, {0, "sfx\n"}});
    UnlhaLibrary lib;
    QVERIFY(Build::BuildArchive(job({{src("a.exe"), "a.exe", "", false}}), lib).succeeded());
    QCOMPARE(ReadAll(packList), program);
}

void tst_BuildEngine::libraryThatDoesNotLoad()
{
    const QString notALibrary = root->filePath(QStringLiteral("libunlha32.so"));
    Touch(notALibrary, "not an ELF file");
    Touch(out("setup.lzh"));
    UnlhaLibrary lib(notALibrary);
    const Build::Outcome o = Build::BuildArchive(job({{src("a.exe"), "a.exe", "", false}}), lib);
    QCOMPARE(o.stop, Build::Stop::Library);
    QVERIFY(!o.reason.isEmpty());
    QVERIFY(o.report.isEmpty());
    QCOMPARE(o.message, QStringLiteral("UNLHA32.DLLを読み込めません"));
    // Clean-up ran; the file that was there before is not this build's.
    QCOMPARE(QDir(out("")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"setup.lzh"});
}

void tst_BuildEngine::callsGoThroughTheRunner()
{
    fake->script({{0, "x"}, {0, "y"}, {0, "z"}});
    QStringList seen;
    UnlhaLibrary lib;
    const Build::Outcome o = Build::BuildArchive(
        job({{src("b.txt"), "b.txt", "doc", false}}), lib, [&](const std::function<void()>& call) {
            const int before = static_cast<int>(fake->calls().size());
            call();
            seen << QString::number(fake->calls().size() - before);
        });
    QCOMPARE(seen, (QStringList{"1", "1", "1"}));
    QCOMPARE(o.report, QStringLiteral("xyz"));
}

// Rows "source TAB name TAB extractPath" (source under src/, made unless
// its name holds NUL) and set-up entries "SECTION|key|value" added to the pack
// list; the message part is what the refusal must name ("" builds).
void tst_BuildEngine::refusedBeforeAnythingIsWritten_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QString>("names");

    const QStringList plain{"a.exe\ta.exe\t"};
    QTest::newRow("ordinary set-up builds")
        << QStringList{"a.exe\ta.exe\t", "doc/Readme.txt\tReadme.txt\tdoc"}
        << QStringList{"CLASS|1$Class|.foo,Foo file,a.exe,Foo.File", "GROUP|1$Group|Tools,Run,a.exe",
                       "SET|$GroupTitle|My App"}
        << "";
    QTest::newRow("quote and blanks in a name") << QStringList{"a\" .ssh \".profile\ta\" .ssh \".profile\t"} << QStringList{}
                                                << "a\" .ssh \".profile";
    QTest::newRow("line feed in a path") << QStringList{"new\nline.txt\tnew\nline.txt\t"} << QStringList{} << "new\\nline.txt";
    QTest::newRow("carriage return in an extraction path") << QStringList{"b.txt\tb.txt\tdoc\r"} << QStringList{} << "b.txt";
    QTest::newRow("quote in an extraction path") << QStringList{"b.txt\tb.txt\tdo\"c"} << QStringList{} << "b.txt";
    QTest::newRow("NUL in a name") << QStringList{QStringLiteral("n%1l.txt\tn%1l.txt\t").arg(QChar(0))} << QStringList{}
                                   << "n\\0l.txt";
    QTest::newRow("backslash in a Linux name") << QStringList{"a\\b.txt\ta\\b.txt\t"} << QStringList{} << "a\\b.txt";
    QTest::newRow("same final place without case")
        << QStringList{"one/readme.txt\treadme.txt\tdoc", "two/README.TXT\tREADME.TXT\tDOC"} << QStringList{} << "one/readme.txt";
    QTest::newRow("same name at the root") << QStringList{"one/x.txt\tx.txt\t", "two/X.txt\tX.txt\t"} << QStringList{}
                                           << "two/X.txt";
    for (const char* device : {"CON", "aux.txt", "Com1.log", "lpt9", "nul.tar.gz", "PRN"})
        QTest::newRow(qPrintable(QStringLiteral("device name %1").arg(device)))
            << QStringList{QStringLiteral("%1\t%1\t").arg(device)} << QStringList{} << QString::fromLatin1(device);
    // Windows strips a trailing dot or blank, so these would land on another
    // file's place; superscript digits make device names too.
    for (const char* name : {"trail.", "trail ", "COM\u00b9", "lpt\u00b2.txt"})
        QTest::newRow(qPrintable(QStringLiteral("name %1").arg(QString::fromUtf8(name))))
            << QStringList{QStringLiteral("%1\t%1\t").arg(QString::fromUtf8(name))} << QStringList{} << QString::fromUtf8(name);
    QTest::newRow("extraction path with a trailing dot") << QStringList{"x.txt\tx.txt\tsub."} << QStringList{} << "sub.";
    for (const char* name : {"a<b.txt", "a>b", "a|b", "a?.txt", "a*.txt", "a:b.txt", "unit\x1fsep.txt", "bell\a.txt"})
        QTest::newRow(qPrintable(QStringLiteral("character in %1").arg(name)))
            << QStringList{QStringLiteral("%1\t%1\t").arg(name)} << QStringList{} << QString::fromLatin1(name);
    for (const char* path : {"..\\evil", "doc\\..\\..", "C:\\x", "\\abs", "..."})
        QTest::newRow(qPrintable(QStringLiteral("extraction path %1").arg(path)))
            << QStringList{QStringLiteral("b.txt\tb.txt\t%1").arg(path)} << QStringList{} << QString::fromLatin1(path);
    QTest::newRow("the install record") << QStringList{"Quorin-Uninstall.DAT\tQuorin-Uninstall.DAT\t"} << QStringList{}
                                        << "Quorin-Uninstall.DAT";
    QTest::newRow("the uninstaller") << QStringList{"quorin-uninstall.exe\tquorin-uninstall.exe\tbin"} << QStringList{}
                                     << "quorin-uninstall.exe";
    QTest::newRow("a control file's name") << QStringList{"$\t$\t"} << QStringList{} << "$";
    // A hand-edited list may name a file otherwise; the archive would hold
    // the file's own name, unchecked.
    QTest::newRow("listed under another name") << QStringList{"trail.\tok.txt\t"} << QStringList{} << "trail.";
    QTest::newRow("two files listed under other names")
        << QStringList{"one/config.ini\tx.ini\t", "two/config.ini\ty.ini\t"} << QStringList{} << "two/config.ini";
    for (const char* key : {"CLSID", "clsid", "", "a\\b", "a/b", "\\", "*", ".txt", " . "})
        QTest::newRow(qPrintable(QStringLiteral("class key [%1]").arg(key)))
            << plain << QStringList{QStringLiteral("CLASS|1$Class|.foo,Foo,a.exe,%1").arg(key)} << "関連付け";
    for (const char* ext : {"", ".", "\\", ".a/b"})
        QTest::newRow(qPrintable(QStringLiteral("class extension [%1]").arg(ext)))
            << plain << QStringList{QStringLiteral("CLASS|1$Class|%1,Foo,a.exe,Foo.File").arg(ext)} << "関連付け";
    QTest::newRow("class file with a quote")
        << plain << QStringList{"CLASS|1$Class|.foo,Foo,a.exe\" /evil,Foo.File"} << "関連付け";
    QTest::newRow("class line short of fields") << plain << QStringList{"CLASS|1$Class|.foo,Foo"} << "関連付け";
    for (const char* title : {"..\\..\\x", "a\\b", "CON", "a:b"})
        QTest::newRow(qPrintable(QStringLiteral("group title %1").arg(title)))
            << plain << QStringList{QStringLiteral("SET|$GroupTitle|%1").arg(title)} << QString::fromLatin1(title);
    for (const char* menu : {"..", "a\\b", "a/b", "LPT1"})
        QTest::newRow(qPrintable(QStringLiteral("menu name %1").arg(menu)))
            << plain << QStringList{QStringLiteral("GROUP|1$Group|%1,Run,a.exe").arg(menu)} << QString::fromLatin1(menu);
    QTest::newRow("shortcut title") << plain << QStringList{"GROUP|1$Group|Tools,..\\..\\x,a.exe"} << "..\\..\\x";
    QTest::newRow("ordinary install title builds") << plain << QStringList{"SET|$InstallTitle|Viewer 1.0"} << "";
    for (const char* title : {"..\\..\\..\\titleclimb", "a/b", "CON", "a:b", "trail."})
        QTest::newRow(qPrintable(QStringLiteral("install title %1").arg(title)))
            << plain << QStringList{QStringLiteral("SET|$InstallTitle|%1").arg(title)} << QString::fromLatin1(title);
    // What only the installer's own rules know: program extensions and keys
    // other programs share.
    for (const char* line : {".exe,Foo,a.exe,Foo.File", ".foo,Foo,a.exe,exefile", ".foo,Foo,a.exe,http"})
        QTest::newRow(qPrintable(QStringLiteral("class %1").arg(line)))
            << plain << QStringList{QStringLiteral("CLASS|1$Class|%1").arg(line)} << "関連付け";
}

void tst_BuildEngine::refusedBeforeAnythingIsWritten()
{
    QFETCH(QStringList, rows);
    QFETCH(QStringList, setup);
    QFETCH(QString, names);

    ProfileFile p;
    p.setFileName(packList);
    for (const QString& entry : setup) {
        const QStringList f = entry.split(u'|');
        p.WriteValue(f[0], f[1], f[2]);
    }
    QVERIFY(p.Flush());
    QList<Build::SourceRow> jobRows;
    for (const QString& r : rows) {
        const QStringList f = r.split(u'\t');
        jobRows.append({src(f[0]), f[1], f[2], false});
        if (!f[0].contains(QChar(0)))
            Touch(src(f[0]));
    }
    const QByteArray before = ReadAll(packList);
    UnlhaLibrary lib;
    const Build::Outcome o = Build::BuildArchive(job(jobRows), lib);
    if (names.isEmpty()) {
        QVERIFY2(o.succeeded(), qPrintable(o.message));
        return;
    }
    QCOMPARE(o.stop, Build::Stop::Refused);
    QVERIFY2(o.message.startsWith(QStringLiteral("次の理由で自己解凍書庫を作成できません。\n")), qPrintable(o.message));
    QVERIFY2(o.message.contains(names), qPrintable(o.message));
    QVERIFY(o.verdict.startsWith(QStringLiteral("自己解凍書庫は作成されませんでした: ")));
    // Nothing written, nothing called.
    QVERIFY(fake->calls().isEmpty());
    QCOMPARE(ReadAll(packList), before);
    QCOMPARE(QDir(out("")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{});
}

void tst_BuildEngine::outputRefused_data()
{
    QTest::addColumn<QString>("exe");
    QTest::addColumn<bool>("keep");
    QTest::newRow("the pack list") << "{list}" << false;
    QTest::newRow("a listed file") << "{src}/b.txt" << false;
    QTest::newRow("a listed file, through a symbolic link") << "{out}/link.txt" << false;
    QTest::newRow("a folder") << "{out}/folder" << false;
    QTest::newRow("folder missing") << "{out}/gone/setup.exe" << false;
    QTest::newRow("kept file would be a listed file") << "{src}/b" << true;
    QTest::newRow("kept file would be a folder") << "{out}/folder.exe" << true;
    QTest::newRow("quote in the name") << "{out}/q\" -x .exe" << false;
    QTest::newRow("line feed in the name") << "{out}/new\nline.exe" << false;
    QTest::newRow("quote in the name, kept file") << "{out}/q\"uote.exe" << true;
}

void tst_BuildEngine::outputRefused()
{
    QFETCH(QString, exe);
    QFETCH(bool, keep);
    QVERIFY(QFile::link(src("b.txt"), out("link.txt")));
    QVERIFY(QDir(out("")).mkdir("folder"));
    QVERIFY(QDir(out("")).mkdir("folder.lzh"));
    Touch(src("b.lzh"));
    Build::Job j = job({{src("a.exe"), "a.exe", "", false}, {src("b.txt"), "b.txt", "", false}, {src("b.lzh"), "b.lzh", "x", false}});
    j.ExePath = exe.replace("{list}", packList).replace("{src}", root->path() + "/src").replace("{out}", root->path() + "/out");
    j.KeepLha = keep;
    const QByteArray list = ReadAll(packList), listed = ReadAll(src("b.txt"));
    UnlhaLibrary lib;
    const Build::Outcome o = Build::BuildArchive(j, lib);
    QCOMPARE(o.stop, Build::Stop::Output);
    QVERIFY(!o.message.isEmpty());
    QVERIFY(fake->calls().isEmpty());
    QCOMPARE(ReadAll(packList), list);
    QCOMPARE(ReadAll(src("b.txt")), listed);
    QCOMPARE(QDir(out("")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{"folder", "folder.lzh", "link.txt"}));
}

// The chosen name, and the files beside it before the build.
void tst_BuildEngine::placedAtExactlyTheChosenPath_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("kept");  // the kept LHA file's name; kept unless it is there already
    QTest::newRow("no extension") << "setup" << QStringList{} << "setup.lzh";
    QTest::newRow("another extension") << "setup.bin" << QStringList{} << "setup.bin.lzh";
    QTest::newRow("two .exe") << "a.exe.exe" << QStringList{} << "a.lzh.lzh";
    QTest::newRow("a rebuild of Setup.EXE beside Setup.exe") << "Setup.EXE" << QStringList{"Setup.EXE", "Setup.exe", "setup.exe"}
                                                            << "Setup.lzh";
    QTest::newRow("backslash in the name") << "my\\setup.exe" << QStringList{} << "my\\setup.lzh";
    QTest::newRow("the user's own archive beside it") << "tools.exe" << QStringList{"tools.lzh", "tools.lzh.tmp"}
                                                      << "tools.lzh";
}

void tst_BuildEngine::placedAtExactlyTheChosenPath()
{
    QFETCH(QString, name);
    QFETCH(QStringList, before);
    QFETCH(QString, kept);
    for (const QString& f : before)
        Touch(out(f), "old " + f.toUtf8());
    Build::Job j = job({{src("a.exe"), "a.exe", "", false}});
    j.ExePath = out(name);
    j.KeepLha = !before.contains(kept);
    UnlhaLibrary lib;
    const Build::Outcome o = Build::BuildArchive(j, lib);
    QVERIFY2(o.succeeded(), qPrintable(o.verdict));
    QCOMPARE(ReadAll(out(name)), QByteArray("FAKE SFX"));
    QCOMPARE(o.report.endsWith(Build::KeptLhaNotice()), j.KeepLha);
    for (const QString& f : before) {
        if (f != name)
            QCOMPARE(ReadAll(out(f)), "old " + f.toUtf8());
    }
    QStringList expected = before;
    expected << name << kept;
    // A kept file goes with the record that this output's build left it.
    if (j.KeepLha)
        expected << "." + kept.toLower() + ".quorin.kept";
    expected.removeDuplicates();
    expected.sort();
    QStringList after = QDir(out("")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    after.sort();
    QCOMPARE(after, expected);
}

void tst_BuildEngine::noExecutableWritten()
{
    // The archiver answers 0 but writes nothing: not built, and the stale
    // executable from before is not taken for the new one.
    Touch(out("setup.exe"), "stale");
    qputenv("FAKE_UNLHA_NO_SFX", "1");
    UnlhaLibrary lib;
    const Build::Outcome o = Build::BuildArchive(job({{src("a.exe"), "a.exe", "", false}}), lib);
    qunsetenv("FAKE_UNLHA_NO_SFX");
    QCOMPARE(o.stop, Build::Stop::None);
    QCOMPARE(o.result, 0);
    QVERIFY(!o.succeeded());
    QVERIFY(o.verdict.startsWith(QStringLiteral("自己解凍書庫は作成されませんでした: ")));
    QCOMPARE(ReadAll(out("setup.exe")), QByteArray("stale"));
}

void tst_BuildEngine::namesThatLookLikeSwitches()
{
    Touch(src("-n.txt"));
    Touch(src("-a"));
    UnlhaLibrary lib;
    const Build::Outcome o = Build::BuildArchive(
        job({{src("-n.txt"), "-n.txt", "doc", false}, {src("-a"), "-a", "", false}}), lib);
    QVERIFY(o.succeeded());
    const QString L = work() + "/setup.lzh";
    // Source paths are absolute and never begin with "-"; a bare name that
    // does is quoted, and the archiver takes a quoted word as a name.
    QCOMPARE(fake->commands().value(1), "n " + L + " \"-n.txt\" -grdoc\\-n.txt");
    QVERIFY(fake->commands().value(0).endsWith(" " + src("-n.txt") + " " + src("-a") + " "));
}

void tst_BuildEngine::secondBuildOfTheSameOutput()
{
    // Another build holds the output (here: this test holds its lock; a
    // build of "SETUP.exe" shares it, as they share the kept file).
    Build::OutputLock other;
    int error = 0;
    QCOMPARE(other.Acquire(out(".setup.lzh.quorin.lock"), false, &error), Build::OutputLock::Result::Held);
    Build::Job j = job({{src("a.exe"), "a.exe", "", false}});
    j.ExePath = out("SETUP.exe");
    const QByteArray list = ReadAll(packList);
    UnlhaLibrary lib;
    const Build::Outcome o = Build::BuildArchive(j, lib);
    QCOMPARE(o.stop, Build::Stop::Busy);
    QVERIFY(o.message.contains(QStringLiteral("別の作成処理")));
    QVERIFY(fake->calls().isEmpty());
    QCOMPARE(ReadAll(packList), list);

    // Another output in the same folder builds meanwhile.
    j.ExePath = out("other.exe");
    QVERIFY(Build::BuildArchive(j, lib).succeeded());

    // A build that waits for the lock still ends when it is cancelled (what
    // a SIGTERM to quorin-build does), and leaves nothing.
    j.ExePath = out("setup.exe");
    j.WaitForLock = true;
    std::atomic<bool> cancel{false};
    j.Cancel = &cancel;
    const qsizetype calls = fake->calls().size();
    QTimer::singleShot(200, [&] { cancel = true; });
    QElapsedTimer clock;
    clock.start();
    Build::Outcome waited;
    QThread* worker = QThread::create([&] { waited = Build::BuildArchive(j, lib); });
    worker->start();
    QTRY_VERIFY_WITH_TIMEOUT(worker->isFinished(), 10000);
    delete worker;
    QCOMPARE(waited.stop, Build::Stop::Cancelled);
    QVERIFY(clock.elapsed() < 5000);
    QCOMPARE(fake->calls().size(), calls);
}

void tst_BuildEngine::leftoversOfAKilledBuild()
{
    // What a killed build of this output left, and look-alikes that are not
    // ours to remove.
    Touch(out(".setup.lzh.quorin-AbC123/setup.lzh"), "half");
    Touch(out(".setup.lzh.quorin-AbC123/$"), "old set-up");
    Touch(out("setup.lzh.tmpXyZ789"), "archiver temp");
    Touch(out("setup.exe.tmp123abc"), "archiver temp");
    Touch(out(".other.lzh.quorin-AbC123/other.lzh"), "another output's");
    Touch(out("setup.exe.tmp"), "mine");
    Touch(out("setup.lzh.tmpTooLong1"), "mine");
    UnlhaLibrary lib;
    QVERIFY(Build::BuildArchive(job({{src("a.exe"), "a.exe", "", false}}), lib).succeeded());
    QStringList after = QDir(out("")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    after.sort();
    QCOMPARE(after, (QStringList{".other.lzh.quorin-AbC123", "setup.exe", "setup.exe.tmp",
                                 "setup.lzh.tmpTooLong1"}));
}

void tst_BuildEngine::sourcesCheckedBeforeWriting_data()
{
    QTest::addColumn<QString>("source");  // {src}: the sources' folder; empty: no row at all
    QTest::addColumn<bool>("noSetup");    // and no control file either
    QTest::addColumn<QString>("date");    // SOURCE_DATE_EPOCH; null: unset
    QTest::addColumn<int>("stop");
    QTest::addColumn<QString>("says");

    const int sources = int(Build::Stop::Sources), refused = int(Build::Stop::Refused);
    QTest::newRow("a folder") << "{src}/folder" << false << QString() << sources << "通常のファイルではありません";
    QTest::newRow("a FIFO") << "{src}/fifo" << false << QString() << sources << "通常のファイルではありません";
    QTest::newRow("a device") << "/dev/null" << false << QString() << sources << "通常のファイルではありません";
    QTest::newRow("gone since the list was refreshed") << "{src}/gone.txt" << false << QString() << sources
                                                       << "ファイルが見つかりません";
    QTest::newRow("a file nobody may read") << "/proc/sys/vm/drop_caches" << false << QString() << sources
                                            << "ファイルを読めません(アクセスが拒否されました)";
    QTest::newRow("nothing at all") << "" << true << QString() << refused << "入れるファイルも制御ファイルもありません";
    QTest::newRow("malformed SOURCE_DATE_EPOCH") << "{src}/a.exe" << false << "soon" << refused << "SOURCE_DATE_EPOCH";
}

// What the archiver would fail on is found before anything is written, in
// the words the library's problem would give.
void tst_BuildEngine::sourcesCheckedBeforeWriting()
{
    QFETCH(QString, source);
    QFETCH(bool, noSetup);
    QFETCH(QString, date);
    QFETCH(int, stop);
    QFETCH(QString, says);
    QVERIFY(QDir().mkpath(src("folder")));
    QCOMPARE(::mkfifo(QFile::encodeName(src("fifo")).constData(), 0600), 0);
    Touch(src("a.exe"));
    source.replace("{src}", root->path() + "/src");

    Build::JobSource js{out("setup.exe"), {}, packList, false, {}};
    if (!source.isEmpty())
        js.Rows.append({source, QFileInfo(source).fileName(), {}, false});
    ProfileFile setup;
    if (!noSetup)
        setup.setFileName(packList);
    const Build::Job j = Build::MakeJob(js, setup, Build::ParseSourceDate(date, !date.isNull()));
    const QByteArray before = ReadAll(packList);
    UnlhaLibrary lib;
    const Build::Outcome o = Build::BuildArchive(j, lib);
    QCOMPARE(int(o.stop), stop);
    QVERIFY2(o.message.contains(says), qPrintable(o.message));
    QVERIFY2(source.isEmpty() || !date.isNull() || o.message.contains(source), qPrintable(o.message));
    QVERIFY(fake->calls().isEmpty());
    QCOMPARE(ReadAll(packList), before);
    QVERIFY(QDir(root->path() + "/out").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

// A post-install command the installer would not start is built, and said.
void tst_BuildEngine::commandWarningIsShown()
{
    ProfileFile p;
    p.setFileName(packList);
    p.WriteValue(QStringLiteral("SET"), QStringLiteral("$Command"), QStringLiteral("C:\\Program Files\\x.exe /a"));
    QVERIFY(p.Flush());
    UnlhaLibrary lib;
    const Build::Outcome o = Build::BuildArchive(job({{src("a.exe"), "a.exe", "", false}}), lib);
    QVERIFY2(o.succeeded(), qPrintable(o.WindowText()));
    QCOMPARE(o.warnings.size(), 1);
    QVERIFY2(o.WindowText().section(QStringLiteral("\r\n"), 1, 1).startsWith(QStringLiteral("警告: 展開後実行コマンド")),
             qPrintable(o.WindowText()));
}

// What happens to the kept file between two builds that keep it, and
// whether the second takes it up again. The first build is quorin-build's:
// no pack list names its output, only the record it leaves.
void tst_BuildEngine::keptFileOfThisOutput_data()
{
    QTest::addColumn<QString>("between");
    QTest::addColumn<QString>("second");    // the second build's output
    QTest::addColumn<QString>("previous");  // what its pack list names
    QTest::addColumn<bool>("reused");
    QTest::newRow("the same output again") << "nothing" << "setup.exe" << "" << true;
    QTest::newRow("changed since") << "append" << "setup.exe" << "" << false;
    QTest::newRow("replaced by another file") << "replace" << "setup.exe" << "" << false;
    QTest::newRow("moved away and back") << "move" << "setup.exe" << "" << false;
    QTest::newRow("record damaged") << "record junk" << "setup.exe" << "" << false;
    QTest::newRow("another output of that kept name") << "nothing" << "setup" << "" << false;
    QTest::newRow("no record, the pack list names the output") << "no record" << "setup.exe" << "setup.exe" << true;
    QTest::newRow("no record, nothing names it") << "no record" << "setup.exe" << "" << false;
}

void tst_BuildEngine::keptFileOfThisOutput()
{
    QFETCH(QString, between);
    QFETCH(QString, second);
    QFETCH(QString, previous);
    QFETCH(bool, reused);
    Build::Job j = job({{src("a.exe"), "a.exe", "", false}});
    j.KeepLha = true;
    UnlhaLibrary lib;
    QVERIFY(Build::BuildArchive(j, lib).succeeded());
    const QString kept = out("setup.lzh"), record = out(".setup.lzh.quorin.kept");
    QVERIFY(QFileInfo::exists(kept));
    QVERIFY(QFileInfo::exists(record));

    if (between == "append") {
        QFile f(kept);
        QVERIFY(f.open(QIODevice::Append));
        f.write("the user's own bytes");
    } else if (between == "replace") {
        QVERIFY(QFile::remove(kept));
        Touch(kept, "another program's archive");
    } else if (between == "move") {
        QVERIFY(QFile::rename(kept, out("elsewhere.lzh")));
        QVERIFY(QFile::rename(out("elsewhere.lzh"), kept));
    } else if (between == "record junk") {
        Touch(record, "quorin kept lha 1\nnot a path\n1 2 3\n");
    } else if (between == "no record") {
        QVERIFY(QFile::remove(record));
    }
    const QByteArray before = ReadAll(kept);

    fake->reset();
    j.ExePath = out(second);
    j.PreviousExePath = previous.isEmpty() ? QString() : out(previous);
    const Build::Outcome o = Build::BuildArchive(j, lib);
    if (!reused) {
        QCOMPARE(o.stop, Build::Stop::Output);
        QVERIFY2(o.message.contains(QStringLiteral("LHAファイルが既にあります")), qPrintable(o.message));
        QVERIFY(fake->calls().isEmpty());
        QCOMPARE(ReadAll(kept), before);
        return;
    }
    QVERIFY2(o.succeeded(), qPrintable(o.WindowText()));
    // Taken into the private folder for the add command, and back.
    QCOMPARE(LhaOf(fake->commands().value(0)), work() + "/setup.lzh");
    QVERIFY(QFileInfo::exists(kept));
    // The record follows the file, so a third build takes it up too.
    fake->reset();
    j.PreviousExePath.clear();
    QVERIFY2(Build::BuildArchive(j, lib).succeeded(), "a third build");
}

namespace {
// The commands with the build's private folder named alike.
QStringList Alike(QStringList commands)
{
    static const QRegularExpression folder(QStringLiteral("\\.setup\\.lzh\\.quorin-[A-Za-z0-9]{6}"));
    for (QString& c : commands)
        c.replace(folder, QStringLiteral("PRIVATE"));
    return commands;
}
}  // namespace

void tst_BuildEngine::memberCacheBelowTheCommands()
{
    Build::Job j = job({{src("a.exe"), "a.exe", "", false}, {src("b.txt"), "b.txt", "doc", false}});
    UnlhaLibrary lib;
    QVERIFY(Build::BuildArchive(j, lib).succeeded());
    const QStringList without = Alike(fake->commands());
    // The archive is the build's scratch file: not synced either way.
    QCOMPARE(fake->cacheCalls(), (QStringList{"(off)\t0", "sync\t0"}));

    // The same commands with the cache: it works below them.
    fake->reset();
    j.CacheFolder = root->path() + "/cache";
    j.CacheMaxBytes = 5u << 20;
    fake->cacheStatus(3, 1, 0, "-");
    const Build::Outcome o = Build::BuildArchive(j, lib);
    QVERIFY2(o.succeeded(), qPrintable(o.WindowText()));
    QCOMPARE(Alike(fake->commands()), without);
    QCOMPARE(fake->cacheCalls(), (QStringList{j.CacheFolder + "\t5242880", "sync\t0"}));
    QCOMPARE(o.cacheHits, 3u);
    QCOMPARE(o.cacheMisses, 1u);
    QVERIFY(o.cacheNote.isEmpty());

    // The next build without it switches it off: nothing carries over.
    fake->reset();
    j.CacheFolder.clear();
    j.CacheMaxBytes = 0;
    const Build::Outcome off = Build::BuildArchive(j, lib);
    QCOMPARE(fake->cacheCalls(), (QStringList{"(off)\t0", "sync\t0"}));
    QCOMPARE(off.cacheHits, 0u);
}

void tst_BuildEngine::unwritableCacheSaidOnce()
{
    Build::Job j = job({{src("a.exe"), "a.exe", "", false}});
    j.CacheFolder = root->path() + "/ro/quorin";
    fake->cacheStatus(0, 1, EROFS, root->path() + "/ro/quorin/members/ab");
    UnlhaLibrary lib;
    const Build::Outcome o = Build::BuildArchive(j, lib);
    QVERIFY2(o.succeeded(), qPrintable(o.WindowText()));
    QVERIFY2(o.cacheNote.contains(root->path() + "/ro/quorin/members/ab"), qPrintable(o.cacheNote));
    QVERIFY2(o.cacheNote.contains(Build::SystemReason(EROFS)), qPrintable(o.cacheNote));
    QCOMPARE(o.WindowText().count(o.cacheNote), 1);
    QVERIFY(o.WindowText().contains(QStringLiteral("警告: ") + o.cacheNote));
}

QTEST_GUILESS_MAIN(tst_BuildEngine)
#include "tst_buildengine.moc"
