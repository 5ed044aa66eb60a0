// quorin-build as a program: options, output path, exit codes, the report,
// and that the pack list is only read. The archiver is the recording fake.
#include "FakeArchiver.h"

#include "outside/ProfileFile.h"
#include "TestFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {


struct Run {
    int exit = -1;
    QString out, err;
};

}  // namespace

class tst_QuorinBuild : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void buildsFromPackEntries();
    void outputOption();
    void failures_data();
    void failures();
    void allowMissing();
    void quietAndKeepLha();
    void help();

private:
    Run run(const QStringList& args, const QProcessEnvironment& extra = {}) const;
    QString path(const QString& rel) const { return root->path() + QLatin1Char('/') + rel; }
    void writePackList(bool withPack);

    std::unique_ptr<QTemporaryDir> root;
    std::unique_ptr<FakeArchiver> fake;
    QString packList;
};

void tst_QuorinBuild::init()
{
    root = std::make_unique<QTemporaryDir>();
    QVERIFY(root->isValid());
    fake = std::make_unique<FakeArchiver>(root->path());
    Touch(path("src/a.exe"));
    Touch(path("src/b.txt"));
    QDir().mkpath(path("out"));
    packList = path("list.qrnl");
    writePackList(true);
}

void tst_QuorinBuild::cleanup()
{
    fake.reset();
    root.reset();
}

void tst_QuorinBuild::writePackList(bool withPack)
{
    ProfileFile p;
    p.setFileName(packList, ProfileFile::Start::Empty);
    p.WriteValue("FILE", path("src/a.exe"), "a.exe");
    p.WriteValue("FILE", path("src/b.txt"), "doc\\b.txt");
    p.WriteValue("SET", "$Command", "a.exe");
    p.WriteValue("TELOP", "0", "hello");
    if (withPack) {
        p.WriteValue("PACK", "NAME", "setup.exe");
        p.WriteValue("PACK", "PATH", path("out"));
    }
    QVERIFY(p.Flush());
}

Run tst_QuorinBuild::run(const QStringList& args, const QProcessEnvironment& extra) const
{
    QProcess p;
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

    // The same command sequence as the window's build command.
    const QString L = path("out/setup.lzh");
    QCOMPARE(fake->commands(), (QStringList{"u -+ -a1 -c1 -jp1 " + L + " " + path("out/$") + " " + path("out/!") + " "
                                                + path("src/a.exe") + " " + path("src/b.txt") + " ",
                                            "n " + L + " b.txt -grdoc\\b.txt", "s -gwj4 " + L + " -d "}));
    QCOMPARE(fake->sizes(), (QList<int>{160, 80, 160}));
    QCOMPARE(r.out, "added\r\npath\r\r\nsfx\r\nbuilt " + path("out/setup.exe") + "\n");
    // Only read: same bytes, same time.
    QCOMPARE(ReadAll(packList), before);
    QCOMPARE(QFileInfo(packList).lastModified(), stamp);
    QVERIFY(!QFileInfo::exists(L));
    QVERIFY(!QFileInfo::exists(path("out/$")));
    QVERIFY(!QFileInfo::exists(path("out/!")));
}

void tst_QuorinBuild::outputOption()
{
    QDir().mkpath(path("other"));
    // Relative to the working folder; wins over the PACK entries.
    const Run r = run({packList, "-o", "other/My.EXE"});
    QCOMPARE(r.exit, 0);
    QVERIFY(fake->commands().value(0).startsWith("u -+ -a1 -c1 -jp1 " + path("other/My.lzh") + " " + path("other/$")));
    // The archiver wrote My.exe; the file takes the chosen spelling.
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

    QTest::newRow("no pack list given") << QStringList{} << "" << 2 << "no pack list" << 0;
    QTest::newRow("unknown option") << QStringList{"{list}", "--fast"} << "" << 2 << "--fast" << 0;
    QTest::newRow("-o without a name") << QStringList{"{list}", "-o"} << "" << 2 << "-o" << 0;
    QTest::newRow("pack list missing") << QStringList{"{root}/none.qrnl"} << "" << 3 << "none.qrnl" << 0;
    QTest::newRow("pack list is a folder") << QStringList{"{root}/src"} << "" << 3 << "src" << 0;
    QTest::newRow("pack list too large to read") << QStringList{"{list}"} << "huge-list" << 3 << "cannot be read" << 0;
    QTest::newRow("no output anywhere") << QStringList{"{list}"} << "no-pack" << 4 << "-o" << 0;
    QTest::newRow("output folder missing") << QStringList{"{list}", "-o", "{root}/gone/x.exe"} << "" << 4 << "gone"
                                           << 0;
    QTest::newRow("source files missing, listed") << QStringList{"{list}"} << "remove-sources" << 5
                                                  << "{root}/src/a.exe, {root}/src/b.txt" << 0;
    QTest::newRow("control file cannot be made") << QStringList{"{list}"} << "block-setup" << 6 << "{root}/out/$"
                                                 << 0;
    QTest::newRow("library does not load") << QStringList{"{list}"} << "bad-library" << 7 << "archiver library" << 0;
    QTest::newRow("archiver fails") << QStringList{"{list}"} << "add-fails" << 1 << "result 9" << 1;
    QTest::newRow("no executable written") << QStringList{"{list}"} << "sfx-writes-nothing" << 1 << "setup.exe"
                                           << 3;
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
        writePackList(false);
    else if (setup == "huge-list") {
        // Larger than the reader takes: a notice of 65 MB.
        QFile f(packList);
        QVERIFY(f.open(QIODevice::Append));
        QVERIFY(f.write("[TELOP]\r\n0=" + QByteArray(65 * 1024 * 1024, 'x') + "\r\n") > 0);
    } else if (setup == "remove-sources")
        QVERIFY(QFile::remove(path("src/a.exe")) && QFile::remove(path("src/b.txt")));
    else if (setup == "block-setup")
        QVERIFY(QDir(path("out")).mkdir("$"));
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
    reason.replace("{root}", root->path());
    const Run r = run(args, env);

    QCOMPARE(r.exit, exit);
    QVERIFY2(r.err.startsWith("quorin-build: ") && r.err.endsWith('\n') && r.err.count('\n') == 1, qPrintable(r.err));
    QVERIFY2(r.err.contains(reason), qPrintable(r.err));
    QCOMPARE(fake->calls().size(), calls);
    QCOMPARE(ReadAll(packList), before);
    QVERIFY(!QFileInfo::exists(path("out/!")));
    QVERIFY(!QFileInfo::exists(path("out/setup.lzh")));
}

void tst_QuorinBuild::allowMissing()
{
    QVERIFY(QFile::remove(path("src/b.txt")));
    const Run r = run({packList, "--allow-missing"});
    QCOMPARE(r.exit, 0);
    const QString L = path("out/setup.lzh");
    // Left out of the add command but counted in its buffer, as in the window.
    QCOMPARE(fake->commands().value(0),
             "u -+ -a1 -c1 -jp1 " + L + " " + path("out/$") + " " + path("out/!") + " " + path("src/a.exe") + " ");
    QCOMPARE(fake->sizes().value(0), 160);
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
    QVERIFY(loud.out.startsWith(QStringLiteral("added\r\nLHAファイルが残されています\n")));
}

void tst_QuorinBuild::help()
{
    const Run r = run({"--help"});
    QCOMPARE(r.exit, 0);
    QVERIFY(r.out.startsWith("Usage: quorin-build PACKLIST"));
    for (const char* option : {"-o OUTPUT.exe", "--keep-lha", "--quiet", "--allow-missing", "SOURCE_DATE_EPOCH"})
        QVERIFY2(r.out.contains(QLatin1String(option)), option);
    QVERIFY(fake->calls().isEmpty());
}

QTEST_GUILESS_MAIN(tst_QuorinBuild)
#include "tst_quorinbuild.moc"
