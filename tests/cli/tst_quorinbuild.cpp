// quorin-build as a program: options, output path, exit codes, the report,
// and that the pack list is only read. The archiver is the recording fake.
#include "BuildFixture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

struct Run {
    int exit = -1;
    QString out, err;
};

// The LHA file an add command names: the word after "-jp1".
QString LhaOf(const QString& addCommand)
{
    const QString rest = addCommand.mid(QStringLiteral("u -+ -a1 -c1 -jp1 ").size());
    return rest.left(rest.indexOf(u' '));
}

// Every write to a file fails in the child: a full disk, for it alone.
void NoFileSpace()
{
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit none{};
    getrlimit(RLIMIT_FSIZE, &none);
    none.rlim_cur = 0;
    setrlimit(RLIMIT_FSIZE, &none);
}

}  // namespace

class tst_QuorinBuild : public QObject, private BuildFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void buildsFromPackEntries();
    void outputOption();
    void packFolderCountsFromTheList_data();
    void packFolderCountsFromTheList();
    void failures_data();
    void failures();
    void allowMissing();
    void packListProblemsAreWarnings();
    void quietAndKeepLha();
    void help();
    void waitsForAnotherBuildOfTheOutput();

private:
    Run run(const QStringList& args, const QProcessEnvironment& extra = {}, bool diskFull = false) const;
};

void tst_QuorinBuild::init()
{
    QVERIFY(SetUpBuildFiles(QStringLiteral("setup.exe"), QStringLiteral("out")));
}

void tst_QuorinBuild::cleanup()
{
    TearDownBuildFiles();
}

Run tst_QuorinBuild::run(const QStringList& args, const QProcessEnvironment& extra, bool diskFull) const
{
    QProcess p;
    if (diskFull)
        p.setChildProcessModifier(NoFileSpace);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& k : extra.keys())
        env.insert(k, extra.value(k));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(root->path());
    p.start(QStringLiteral(QUORIN_BUILD_EXE), args);
    Run r;
    if (!p.waitForFinished(60000))
        return r;
    r.exit = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

void tst_QuorinBuild::buildsFromPackEntries()
{
    fake->script({{0, "added\n"}, {0, "path\r\n"}, {0, "sfx\n"}});
    const QByteArray before = ReadAll(packList);
    const QDateTime stamp = QFileInfo(packList).lastModified();

    const Run r = run({packList});
    QCOMPARE(r.exit, 0);
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err));

    // The same command sequence as the window's build command, in the
    // build's private folder beside the output.
    const QString L = LhaOf(fake->commands().value(0));
    const QString W = QFileInfo(L).path();
    QVERIFY2(W.startsWith(path("out/.setup.lzh.quorin-")) && L.endsWith("/setup.lzh"), qPrintable(L));
    QCOMPARE(fake->commands(), (QStringList{"u -+ -a1 -c1 -jp1 " + L + " " + W + "/$ " + W + "/! "
                                                + path("src/a.exe") + " " + path("src/b.txt") + " ",
                                            "n " + L + " b.txt -grdoc\\b.txt", "s -gwj4 " + L + " -d "}));
    QCOMPARE(fake->sizes(), (QList<int>{320, 80, 320}));
    // One language and LF only: the archiver's English report is not shown.
    QCOMPARE(r.out, QStringLiteral("自己解凍書庫を作成しました: ") + path("out/setup.exe") + "\n");
    // Only read: same bytes, same time.
    QCOMPARE(ReadAll(packList), before);
    QCOMPARE(QFileInfo(packList).lastModified(), stamp);
    QVERIFY(!QFileInfo::exists(L));
    QVERIFY(!QFileInfo::exists(path("out/$")));
    QVERIFY(!QFileInfo::exists(path("out/!")));
}

// PACK PATH as the window reads it: empty is the list's own folder, a
// relative one counts from there; never from the working folder.
void tst_QuorinBuild::packFolderCountsFromTheList_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("built");
    QTest::newRow("empty: beside the list (the example's)") << "" << "lists/beside.exe";
    QTest::newRow("relative") << "out" << "lists/out/beside.exe";
    QTest::newRow("relative with a blank") << "my out" << "lists/my out/beside.exe";
    QTest::newRow("Windows, through --map") << "C:\\Work\\Out" << "mapped/Out/beside.exe";
    QTest::newRow("Windows, no mapping: refused, named") << "D:\\Out" << "";
}

void tst_QuorinBuild::packFolderCountsFromTheList()
{
    QFETCH(QString, folder);
    QFETCH(QString, built);
    const QString list = path("lists/l.qrnl");
    QVERIFY(QDir().mkpath(path("lists")));
    if (!built.isEmpty())
        QVERIFY(QDir().mkpath(path(QFileInfo(built).path())));
    QByteArray text = ReadAll(packList);
    text = text.left(text.indexOf("[PACK]")) + "[PACK]\r\nNAME=beside.exe\r\nPATH=" + folder.toUtf8() + "\r\n";
    QVERIFY(WriteAll(list, text));
    const Run r = run({list, "-q", "--map", "C:\\Work=" + path("mapped")});
    if (built.isEmpty()) {
        QCOMPARE(r.exit, 4);
        QCOMPARE(r.err, "quorin-build: 出力先のフォルダ " + folder
                            + " はこのマシンのフォルダではありません: -o OUTPUT.exe を指定するか、--map で読み替えてください\n");
        QCOMPARE(QDir(path("lists")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden), QStringList{"l.qrnl"});
        return;
    }
    QVERIFY2(r.exit == 0, qPrintable(r.err));
    QVERIFY(QFileInfo::exists(path(built)));
    QVERIFY(!QFileInfo::exists(path("beside.exe")));
}

void tst_QuorinBuild::outputOption()
{
    QDir().mkpath(path("other"));
    // Relative to the working folder; wins over the PACK entries.
    const Run r = run({packList, "-o", "other/My.EXE"});
    QCOMPARE(r.exit, 0);
    const QString L = LhaOf(fake->commands().value(0));
    QVERIFY2(L.startsWith(path("other/.my.lzh.quorin-")) && L.endsWith("/My.lzh"), qPrintable(L));
    // The archiver wrote My.exe; exactly that file takes the chosen name.
    QVERIFY(QFileInfo::exists(path("other/My.EXE")));
    QVERIFY(!QFileInfo::exists(path("other/My.exe")));
}

void tst_QuorinBuild::failures_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("setup");  // what to break first
    QTest::addColumn<int>("exit");
    QTest::addColumn<QString>("reason");  // part of the one-line reason
    QTest::addColumn<int>("calls");

    QTest::newRow("no pack list given") << QStringList{} << "" << 2 << "パックリストが指定されていません" << 0;
    QTest::newRow("unknown option") << QStringList{"{list}", "--fast"} << "" << 2 << "--fast" << 0;
    QTest::newRow("-o without a name") << QStringList{"{list}", "-o"} << "" << 2 << "-o" << 0;
    QTest::newRow("--map without a mapping") << QStringList{"{list}", "--map"} << "" << 2 << "--map" << 0;
    QTest::newRow("--map without =") << QStringList{"{list}", "--map", "C:\\Work"} << "" << 2 << "C:\\Work" << 0;
    QTest::newRow("--map to a relative folder") << QStringList{"{list}", "--map=C:\\Work=work"} << "" << 2 << "work" << 0;
    QTest::newRow("pack list missing") << QStringList{"{root}/none.qrnl"} << "" << 3 << "none.qrnl" << 0;
    QTest::newRow("pack list is a folder") << QStringList{"{root}/src"} << "" << 3 << "src" << 0;
    // The reason once, then the file.
    QTest::newRow("a text that is no pack list")
        << QStringList{"{list}"} << "hello-world" << 3
        << QStringLiteral("quorin-build: パックリストではありません([FILE] や [PACK] などのセクションがひとつもありません): {list}\n")
        << 0;
    QTest::newRow("a program named like a pack list")
        << QStringList{"{list}"} << "program" << 3
        << QStringLiteral("quorin-build: パックリストではありません(テキストではなくバイナリのファイルです): {list}\n") << 0;
    QTest::newRow("pack list too large to read") << QStringList{"{list}"} << "huge-list" << 3 << QStringLiteral("大きすぎるか") << 0;
    QTest::newRow("no output anywhere") << QStringList{"{list}"} << "no-pack" << 4 << "-o" << 0;
    QTest::newRow("output folder missing") << QStringList{"{list}", "-o", "{root}/gone/x.exe"} << "" << 4 << "gone"
                                           << 0;
    QTest::newRow("source files missing, listed") << QStringList{"{list}"} << "remove-sources" << 5
                                                  << "{root}/src/a.exe, {root}/src/b.txt" << 0;
    QTest::newRow("control file cannot be made") << QStringList{"{list}"} << "disk-full" << 6
                                                 << "制御ファイルを作成できません(!) / ファイルが大きすぎます" << 0;
    QTest::newRow("library does not load") << QStringList{"{list}"} << "bad-library" << 7 << "UNLHA32.DLL" << 0;
    QTest::newRow("archiver fails") << QStringList{"{list}"} << "add-fails" << 1 << "結果 9" << 1;
    QTest::newRow("no executable written") << QStringList{"{list}"} << "sfx-writes-nothing" << 1
                                           << "実行ファイルを書き出しませんでした" << 3;
    QTest::newRow("output is the pack list") << QStringList{"{list}", "-o", "{list}"} << "" << 4 << "パックリスト" << 0;
    QTest::newRow("a name the installer refuses") << QStringList{"{list}"} << "device-name" << 8 << "{root}/src/CON" << 0;
    QTest::newRow("a kept file of another output")
        << QStringList{"{list}", "-o", "{root}/out/other.exe", "--keep-lha"} << "foreign-lzh" << 4 << "{root}/out/other.lzh"
        << 0;
}

void tst_QuorinBuild::failures()
{
    QFETCH(QStringList, args);
    QFETCH(QString, setup);
    QFETCH(int, exit);
    QFETCH(QString, reason);
    QFETCH(int, calls);

    QProcessEnvironment env;
    if (setup == "no-pack")
        QVERIFY(WritePackList({}, {}));
    else if (setup == "hello-world")
        QVERIFY(WriteAll(packList, "hello world\n"));
    else if (setup == "program")
        QVERIFY(WriteAll(packList, QByteArray("MZ\x90\x00\x03\x00", 6) + QByteArray(64, '\0') + "[PACK]\r\n"));
    else if (setup == "huge-list") {
        // Larger than the reader takes: a notice of 65 MB.
        QFile f(packList);
        QVERIFY(f.open(QIODevice::Append));
        QVERIFY(f.write("[TELOP]\r\n0=" + QByteArray(65 * 1024 * 1024, 'x') + "\r\n") > 0);
    } else if (setup == "remove-sources")
        QVERIFY(QFile::remove(path("src/a.exe")) && QFile::remove(path("src/b.txt")));
    else if (setup == "device-name") {
        Touch(path("src/CON"));
        ProfileFile p;
        p.setFileName(packList);
        p.WriteValue("FILE", path("src/CON"), "CON");
        QVERIFY(p.Flush());
    } else if (setup == "foreign-lzh")
        Touch(path("out/other.lzh"), "someone's");
    else if (setup == "bad-library") {
        Touch(path("libunlha32.so"));
        env.insert("QUORIN_UNLHA_LIBRARY", path("libunlha32.so"));
    } else if (setup == "add-fails")
        fake->script({{9, "cannot add\n"}});
    else if (setup == "sfx-writes-nothing") {
        // The self-extractor answers 0 but writes nothing.
        env.insert("FAKE_UNLHA_NO_SFX", "1");
    }
    const QByteArray before = ReadAll(packList);

    for (QString& a : args)
        a.replace("{list}", packList).replace("{root}", root->path());
    reason.replace("{list}", packList).replace("{root}", root->path());
    const Run r = run(args, env, setup == "disk-full");

    QCOMPARE(r.exit, exit);
    QVERIFY2(r.err.startsWith("quorin-build: ") && r.err.endsWith('\n') && r.err.count('\n') == 1, qPrintable(r.err));
    QVERIFY2(r.err.contains(reason), qPrintable(r.err));
    QCOMPARE(fake->calls().size(), calls);
    QCOMPARE(ReadAll(packList), before);
    QVERIFY(!QFileInfo::exists(path("out/!")));
    QVERIFY(!QFileInfo::exists(path("out/setup.lzh")));
    QVERIFY(!QFileInfo::exists(path("out/setup.exe")));
    if (setup == "foreign-lzh")
        QCOMPARE(ReadAll(path("out/other.lzh")), QByteArray("someone's"));
}

void tst_QuorinBuild::allowMissing()
{
    QVERIFY(QFile::remove(path("src/b.txt")));
    const Run r = run({packList, "--allow-missing"});
    QCOMPARE(r.exit, 0);
    // Left out of the add command and of its path command, counted in the
    // buffers, as in the window; and named.
    const QString L = LhaOf(fake->commands().value(0));
    const QString W = QFileInfo(L).path();
    QCOMPARE(fake->commands(), (QStringList{"u -+ -a1 -c1 -jp1 " + L + " " + W + "/$ " + W + "/! " + path("src/a.exe") + " ",
                                            "s -gwj4 " + L + " -d "}));
    QCOMPARE(fake->sizes(), (QList<int>{320, 320}));
    QCOMPARE(r.err, QStringLiteral("quorin-build: 見つからないため入れなかったファイル(1 件): ") + path("src/b.txt") + "\n");
}

// What the build reads other than it stands is named like a compiler names
// it; an empty value is the file's own name at the install root.
void tst_QuorinBuild::packListProblemsAreWarnings()
{
    const QByteArray a = path("src/a.exe").toUtf8(), b = path("src/b.txt").toUtf8();
    QVERIFY(WriteAll(packList, "[FILE]\r\n" + a + "=\r\n" + b + "=doc\\b.txt\r\nstray line\r\n" + a
                                   + "=again.exe\r\n[SET]\r\n$Flag=lots\r\n[PACK]\r\nNAME=setup.exe\r\nPATH="
                                   + path("out").toUtf8() + "\r\n"));
    const QByteArray before = ReadAll(packList);
    const QStringList warnings{
        packList + QStringLiteral(":4: 警告: 「キー=値」の形ではありません(この行は読みません): stray line"),
        packList + QStringLiteral(":5: 警告: 同じファイルがもう一度あります(2 行目のほうを使います): ") + path("src/a.exe"),
        packList + QStringLiteral(":7: 警告: $Flag の値が数ではありません(0 と読みます): lots")};

    const Run built = run({packList, "-q"});
    QCOMPARE(built.exit, 0);
    QCOMPARE(built.err, warnings.join(u'\n') + u'\n');
    const QString L = LhaOf(fake->commands().value(0));
    QCOMPARE(fake->commands().value(1), "n " + L + " b.txt -grdoc\\b.txt");  // a.exe at the root: no path command
    QCOMPARE(fake->commands().size(), 3);

    fake->reset();
    for (const QStringList& args : {QStringList{packList, "--warnings-as-errors"}, QStringList{packList, "--dry-run", "--warnings-as-errors"}}) {
        const Run r = run(args);
        QCOMPARE(r.exit, 9);
        const QStringList lines = r.err.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.mid(0, 3), warnings);
        QCOMPARE(lines.size(), 4);
        QVERIFY2(lines[3].startsWith(QStringLiteral("quorin-build: ")), qPrintable(lines[3]));
        QVERIFY(fake->calls().isEmpty());
    }
    QCOMPARE(ReadAll(packList), before);

    const Run json = run({packList, "--dry-run", "--json"});
    QCOMPARE(json.exit, 0);
    QVERIFY2(json.out.contains(QStringLiteral("list.qrnl:4: 「キー=値」の形ではありません")), qPrintable(json.out));
}

void tst_QuorinBuild::quietAndKeepLha()
{
    fake->script({{0, "added\n"}});
    const Run r = run({packList, "--quiet", "--keep-lha"});
    QCOMPARE(r.exit, 0);
    QCOMPARE(r.out, QString());
    QVERIFY(QFileInfo::exists(path("out/setup.lzh")));

    fake->reset();
    fake->script({{0, "added\n"}});
    const Run loud = run({packList, "--keep-lha"});
    QCOMPARE(loud.out, QStringLiteral("LHAファイルが残されています: ") + path("out/setup.lzh") + "\n"
                           + QStringLiteral("自己解凍書庫を作成しました: ") + path("out/setup.exe") + "\n");
}

void tst_QuorinBuild::help()
{
    const Run r = run({"--help"});
    QCOMPARE(r.exit, 0);
    QVERIFY(r.out.startsWith(QStringLiteral("使い方: quorin-build [オプション]... [--] PACKLIST")));
    for (const char* option : {"-o, --output OUTPUT.exe", "--keep-lha", "--quiet", "--allow-missing", "SOURCE_DATE_EPOCH", "lhasa"})
        QVERIFY2(r.out.contains(QLatin1String(option)), option);
    // Every option's text starts in one column as a terminal shows it,
    // Japanese value names (two columns a character) included.
    const QStringList lines = r.out.split(u'\n');
    const qsizetype start = lines.indexOf(QRegularExpression(QStringLiteral("^  -.*")));
    QVERIFY(start > 0);
    for (qsizetype i = start; i < lines.size() && lines[i].startsWith(u"  "); ++i) {
        const QRegularExpressionMatch item = QRegularExpression(QStringLiteral("^(  \\S.*?  +)\\S")).match(lines[i]);
        const QString lead = item.hasMatch() ? item.captured(1) : QString();
        qsizetype columns = 0;
        for (const char32_t c : lead.toUcs4())
            columns += c >= 0x3000 && c <= 0x9FFF ? 2 : 1;
        if (item.hasMatch())
            QVERIFY2(columns == 24, qPrintable(lines[i]));
        else
            QVERIFY2(lines[i].startsWith(QString(24, u' ')) || !lines[i].mid(2).contains(u"  "), qPrintable(lines[i]));
    }
    QVERIFY(fake->calls().isEmpty());
}

void tst_QuorinBuild::waitsForAnotherBuildOfTheOutput()
{
    // This test holds the output's lock as another build would.
    const QByteArray lockFile = QFile::encodeName(path("out/.setup.lzh.quorin.lock"));
    const int fd = ::open(lockFile.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    QVERIFY(fd >= 0);
    QCOMPARE(::flock(fd, LOCK_EX), 0);
    QProcess p;
    p.setWorkingDirectory(root->path());
    p.start(QStringLiteral(QUORIN_BUILD_EXE), {packList, "--quiet"});
    QVERIFY(p.waitForStarted());
    const bool finishedEarly = p.waitForFinished(400);
    const qsizetype callsWhileHeld = fake->calls().size();
    // The other build is done: it removes the file while holding it, so the
    // waiting build must take a new one.
    ::unlink(lockFile.constData());
    ::close(fd);
    QVERIFY(!finishedEarly);
    QCOMPARE(callsWhileHeld, 0);
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(fake->calls().size(), 3);
    QVERIFY(!QFileInfo::exists(path("out/.setup.lzh.quorin.lock")));
}

QTEST_GUILESS_MAIN(tst_QuorinBuild)
#include "tst_quorinbuild.moc"
