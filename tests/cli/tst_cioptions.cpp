// quorin-build's options for CI: --set, --dry-run, --json, -q and -v,
// --warnings-as-errors and the pack list from standard input. The archiver
// is the recording fake; tst_endtoend runs them with the real one.
#include "FakeArchiver.h"

#include "outside/ProfileFile.h"
#include "TestFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run {
    int exit = -1;
    QString out, err;
    QByteArray rawOut;
};

QJsonObject Json(const Run& r)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(r.rawOut, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        qWarning("not one JSON object (%s): %s", qPrintable(error.errorString()), r.rawOut.constData());
    return doc.object();
}

QStringList Strings(const QJsonValue& v)
{
    QStringList out;
    for (const QJsonValue& s : v.toArray())
        out << s.toString();
    return out;
}

}  // namespace

class tst_CiOptions : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void setRefusals_data();
    void setRefusals();
    void setLeavesThePackListAlone();
    void dryRun_data();
    void dryRun();
    void jsonResult_data();
    void jsonResult();
    void verbosity_data();
    void verbosity();
    void warningsAsErrors_data();
    void warningsAsErrors();
    void packListFromStandardInput();
    void warningsOnStandardErrorUnderQuiet_data();
    void warningsOnStandardErrorUnderQuiet();
    void cacheOptions_data();
    void cacheOptions();

private:
    Run run(const QStringList& args, const QByteArray& input = {}) const;
    QString path(const QString& rel) const { return root->path() + QLatin1Char('/') + rel; }
    QString expand(QString text) const { return text.replace("{list}", packList).replace("{root}", root->path()); }
    QStringList expand(QStringList args) const
    {
        for (QString& a : args)
            a = expand(a);
        return args;
    }
    // Pack list rows: a.exe at the root and b.txt in doc; PACK = out/setup.exe
    // (`packPath` as given: absolute by default).
    QByteArray packListBytes(const QString& packPath, bool withFiles = true) const;
    QStringList outEntries() const { return QDir(path("out")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); }
    void breakWith(const QString& setup);

    std::unique_ptr<QTemporaryDir> root;
    std::unique_ptr<FakeArchiver> fake;
    QString packList;
};

void tst_CiOptions::init()
{
    root = std::make_unique<QTemporaryDir>();
    QVERIFY(root->isValid());
    fake = std::make_unique<FakeArchiver>(root->path());
    Touch(path("src/a.exe"), "program");
    Touch(path("src/b.txt"), "read me");
    QDir().mkpath(path("out"));
    packList = path("list.qrnl");
    QVERIFY(WriteAll(packList, packListBytes(path("out"))));
}

void tst_CiOptions::cleanup()
{
    fake.reset();
    root.reset();
}

QByteArray tst_CiOptions::packListBytes(const QString& packPath, bool withFiles) const
{
    ProfileFile p;
    p.setText({});
    if (withFiles) {
        p.WriteValue("FILE", path("src/a.exe"), "a.exe");
        p.WriteValue("FILE", path("src/b.txt"), "doc\\b.txt");
    }
    p.WriteValue("SET", "$InstallTitle", "Viewer");
    p.WriteValue("SET", "$Command", "a.exe");
    p.WriteValue("TELOP", "0", "hello");
    p.WriteValue("PACK", "NAME", "setup.exe");
    p.WriteValue("PACK", "PATH", packPath);
    return p.toBytes();
}

void tst_CiOptions::breakWith(const QString& setup)
{
    if (setup == "missing") {
        QVERIFY(QFile::remove(path("src/b.txt")));
    } else if (setup == "device-name") {
        Touch(path("src/CON"));
        ProfileFile p;
        p.setFileName(packList);
        p.WriteValue("FILE", path("src/CON"), "CON");
        QVERIFY(p.Flush());
    } else if (setup == "no-files") {
        QVERIFY(WriteAll(packList, packListBytes(path("out"), false)));
    } else {
        QVERIFY2(setup.isEmpty(), qPrintable(setup));
    }
}

Run tst_CiOptions::run(const QStringList& args, const QByteArray& input) const
{
    QProcess p;
    p.setWorkingDirectory(root->path());
    p.start(QStringLiteral(QUORIN_BUILD_EXE), args);
    if (!input.isEmpty())
        p.write(input);
    p.closeWriteChannel();
    Run r;
    if (!p.waitForFinished(60000))
        return r;
    r.exit = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.rawOut = p.readAllStandardOutput();
    r.out = QString::fromUtf8(r.rawOut);
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

void tst_CiOptions::setRefusals_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exit");
    QTest::addColumn<QString>("reason");

    QTest::newRow("no value given") << QStringList{"{list}", "--set"} << 2 << "--set";
    QTest::newRow("no =") << QStringList{"{list}", "--set", "$InstallTitle"} << 2 << "$InstallTitle";
    QTest::newRow("unknown key") << QStringList{"{list}", "--set", "$Installtitle=x"} << 2 << "$Installtitle";
    QTest::newRow("key without $") << QStringList{"{list}", "--set", "InstallTitle=x"} << 2 << "InstallTitle";
    QTest::newRow("a section's key") << QStringList{"{list}", "--set", "NAME=other.exe"} << 2 << "NAME";
    QTest::newRow("a line break would add a line") << QStringList{"{list}", "--set", "$InstallTitle=x\n$Class=a,b,c,d"} << 2
                                                    << "改行";
    QTest::newRow("a value the installer refuses") << QStringList{"{list}", "--set", "$GroupTitle=.."} << 8 << "..";
    QTest::newRow("a title holding quotes") << QStringList{"{list}", "--set", "$InstallTitle=Viewer \"1.2\""} << 8
                                            << "Viewer \"1.2\"";
    QTest::newRow("refused, even after a good value")
        << QStringList{"{list}", "--set", "$GroupTitle=Tools", "--set", "$GroupTitle=a\\..\\..\\b"} << 8 << "a\\..\\..\\b";
}

void tst_CiOptions::setRefusals()
{
    QFETCH(QStringList, args);
    QFETCH(int, exit);
    QFETCH(QString, reason);
    const QByteArray before = ReadAll(packList);

    const Run r = run(expand(args));
    QCOMPARE(r.exit, exit);
    QVERIFY2(r.err.startsWith("quorin-build: ") && r.err.count('\n') == 1 && r.err.contains(reason), qPrintable(r.err));
    QVERIFY(fake->calls().isEmpty());
    QCOMPARE(outEntries(), QStringList());
    QCOMPARE(ReadAll(packList), before);
}

void tst_CiOptions::setLeavesThePackListAlone()
{
    // A value with "=" and blanks, as a shell hands it over (quotes are not
    // for a title: it names the install folder); the dry run counts the
    // set-up file the changed entries make.
    const QByteArray before = ReadAll(packList);
    const Run plain = run({packList, "--dry-run", "--json"});
    const Run changed = run({packList, "--dry-run", "--json", "--set", "$InstallTitle=Viewer 1.2 = new"});
    QCOMPARE(plain.exit, 0);
    QCOMPARE(changed.exit, 0);
    const auto setupSize = [](const Run& r) { return Json(r)["planned"].toArray().at(0).toObject()["size"].toInt(); };
    QCOMPARE(Json(changed)["planned"].toArray().at(0).toObject()["path"].toString(), QStringLiteral("$"));
    QCOMPARE(setupSize(changed) - setupSize(plain), int(QByteArray(" 1.2 = new").size()));
    // Keys the pack list does not hold yet become lines of their own.
    const Run versioned = run({packList, "--dry-run", "--json", "--set", "$Version=2.0", "--set", "$Publisher=-Acme"});
    QCOMPARE(versioned.exit, 0);
    QCOMPARE(setupSize(versioned) - setupSize(plain), int(QByteArray("$Version=2.0\r\n$Publisher=-Acme\r\n").size()));

    const Run built = run({packList, "--set", "$InstallTitle=Viewer 1.2", "--set", "$InstallDir=C:\\Viewer"});
    QCOMPARE(built.exit, 0);
    QCOMPARE(fake->calls().size(), 3);
    QCOMPARE(ReadAll(packList), before);
}

void tst_CiOptions::dryRun_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("exit");
    QTest::addColumn<QStringList>("lines");  // each on standard output

    const QStringList plan{"自己解凍書庫: {root}/out/setup.exe", "入れるファイル(4 件):", "  $  (パックリストの設定から作成)",
                           "  !  (パックリストのテロップから作成)", "  a.exe  <- {root}/src/a.exe"};
    QTest::newRow("clean") << QStringList{"{list}"} << "" << 0
                           << plan + QStringList{"  doc\\b.txt  <- {root}/src/b.txt", "作成できます(試しのため何も書き込んでいません)"};
    QTest::newRow("a file missing") << QStringList{"{list}"} << "missing" << 5
                                    << QStringList{"入れるファイル(3 件):", "見つからないファイル(1 件):", "  {root}/src/b.txt"};
    QTest::newRow("missing, left out") << QStringList{"{list}", "--allow-missing"} << "missing" << 0
                                       << QStringList{"警告(1 件):", "  見つからないため入れないファイル: {root}/src/b.txt"};
    QTest::newRow("missing, warnings as errors") << QStringList{"{list}", "--allow-missing", "--warnings-as-errors"} << "missing"
                                                 << 9 << QStringList{"警告(1 件):"};
    QTest::newRow("nothing to pack") << QStringList{"{list}", "--warnings-as-errors"} << "no-files" << 9
                                     << QStringList{"入れるファイル(2 件):", "警告(1 件):"};
    QTest::newRow("a name the installer refuses") << QStringList{"{list}"} << "device-name" << 8
                                                  << QStringList{"問題(1 件):", "  CON  <- {root}/src/CON"};
    // Every problem at once, the output's first, as the build would stop on it.
    QTest::newRow("every problem") << QStringList{"{list}", "-o", "{root}/gone/x.exe", "--set", "$GroupTitle=.."} << "device-name"
                                   << 4
                                   << QStringList{"自己解凍書庫: {root}/gone/x.exe", "問題(3 件):",
                                                  "  出力先のフォルダがありません: {root}/gone"};
    QTest::newRow("output is the pack list") << QStringList{"{list}", "-o", "{list}"} << "" << 4 << QStringList{"問題(1 件):"};
}

void tst_CiOptions::dryRun()
{
    QFETCH(QStringList, args);
    QFETCH(QString, setup);
    QFETCH(int, exit);
    QFETCH(QStringList, lines);
    breakWith(setup);
    const QByteArray before = ReadAll(packList);

    args = expand(args) << "--dry-run";
    const Run r = run(args);
    QCOMPARE(r.exit, exit);
    const QStringList out = r.out.split('\n');
    for (const QString& line : lines)
        QVERIFY2(out.contains(expand(line)), qPrintable(expand(line) + "\n--- in ---\n" + r.out));
    if (exit == 0)
        QCOMPARE(r.err, QString());
    else
        QVERIFY2(r.err.startsWith("quorin-build: 作成できません(何も書き込んでいません)") && r.err.count('\n') == 1, qPrintable(r.err));

    // The same findings as JSON.
    const Run j = run(args << "--json");
    QCOMPARE(j.exit, exit);
    const QJsonObject o = Json(j);
    QCOMPARE(o["dryRun"].toBool(), true);
    QCOMPARE(o["exitCode"].toInt(), exit);
    QCOMPARE(o["verdict"].toString(), exit == 0 ? QStringLiteral("ready") : QStringLiteral("failed"));
    QVERIFY(o["members"].isNull() && o["sha256"].isNull());
    QStringList listed;
    for (const char* kind : {"missing", "problems", "warnings"}) {
        for (const QString& item : Strings(o[kind]))
            listed << "  " + item;
    }
    for (const QString& line : out) {
        if (line.startsWith("  ") && !line.contains("  <- ") && !line.contains("  ("))
            QVERIFY2(listed.contains(line), qPrintable(line));
    }

    // Nothing written, nothing loaded.
    QVERIFY(fake->calls().isEmpty());
    QCOMPARE(outEntries(), QStringList());
    QVERIFY(!QFileInfo::exists(path("gone")));
    QCOMPARE(ReadAll(packList), before);
}

void tst_CiOptions::jsonResult_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("exit");

    QTest::newRow("built") << "" << 0;
    QTest::newRow("the archiver fails") << "add-fails" << 1;
    QTest::newRow("a file missing") << "missing" << 5;
    QTest::newRow("pack list missing") << "no-list" << 3;
}

void tst_CiOptions::jsonResult()
{
    QFETCH(QString, setup);
    QFETCH(int, exit);
    if (setup == "add-fails")
        fake->script({{9, "cannot add\n"}});
    else if (setup == "no-list")
        QVERIFY(QFile::remove(packList));
    else
        breakWith(setup);

    // The report goes into the JSON, not beside it.
    if (setup.isEmpty())
        fake->script({{0, "added\n"}, {0, "path\n"}, {0, "sfx\n"}});
    const Run r = run({packList, "--json"});
    QCOMPARE(r.exit, exit);
    const QJsonObject o = Json(r);
    QCOMPARE(o["exitCode"].toInt(), exit);
    QCOMPARE(o["dryRun"].toBool(), false);
    if (exit == 0) {
        QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
        const QString exe = path("out/setup.exe");
        QCOMPARE(o["verdict"].toString(), QStringLiteral("built"));
        QCOMPARE(o["output"].toString(), exe);
        QCOMPARE(o["message"].toString(), QStringLiteral("自己解凍書庫を作成しました: ") + exe);
        QCOMPARE(o["schemaVersion"].toInt(), 2);
        QCOMPARE(o["report"].toString(), QStringLiteral("added\npath\nsfx\n"));
        QCOMPARE(o["sha256"].toString(), QString::fromLatin1(QCryptographicHash::hash(ReadAll(exe), QCryptographicHash::Sha256).toHex()));
        QCOMPARE(o["size"].toInteger(), QFileInfo(exe).size());
        // The fake writes no archive to read members from: said, not guessed.
        QVERIFY(o["members"].isNull());
        QCOMPARE(o["planned"].toArray().size(), 4);
        QCOMPARE(o["planned"].toArray().at(3).toObject()["size"].toInt(), 7);
    } else {
        QCOMPARE(o["verdict"].toString(), QStringLiteral("failed"));
        QVERIFY(o["sha256"].isNull() && o["members"].isNull() && o["size"].isNull());
        QVERIFY2(r.err.startsWith("quorin-build: ") && r.err.count('\n') == 1, qPrintable(r.err));
        QVERIFY2(r.err.contains(o["message"].toString()), qPrintable(r.err));
        QVERIFY(!QFileInfo::exists(path("out/setup.exe")));
    }
    if (setup == "add-fails")
        QVERIFY(o["report"].toString().contains("cannot add"));
    if (setup == "missing")
        QCOMPARE(Strings(o["missing"]), QStringList{path("src/b.txt")});
}

void tst_CiOptions::verbosity_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exit");
    QTest::addColumn<QString>("out");  // {sha}: the installer's SHA-256

    // Standard output in one language with LF ends: the archiver's report
    // goes to standard error under -v only.
    const QString report = "自己解凍書庫を作成しました: {root}/out/setup.exe\n";
    QTest::newRow("default") << QStringList{} << 0 << report;
    QTest::newRow("-q") << QStringList{"-q"} << 0 << "";
    QTest::newRow("--quiet") << QStringList{"--quiet"} << 0 << "";
    QTest::newRow("-v") << QStringList{"-v"} << 0
                        << "自己解凍書庫: {root}/out/setup.exe\n入れるファイル(4 件):\n  $  (パックリストの設定から作成)\n"
                           "  !  (パックリストのテロップから作成)\n  a.exe  <- {root}/src/a.exe\n  doc\\b.txt  <- {root}/src/b.txt\n"
                               + report + "SHA-256: {sha}\n";
    QTest::newRow("-q and -v") << QStringList{"-q", "-v"} << 2 << "";
}

void tst_CiOptions::verbosity()
{
    QFETCH(QStringList, args);
    QFETCH(int, exit);
    QFETCH(QString, out);
    fake->script({{0, "added\n"}});

    const Run r = run(QStringList{packList} + args);
    QCOMPARE(r.exit, exit);
    const QString sha = QString::fromLatin1(QCryptographicHash::hash(ReadAll(path("out/setup.exe")), QCryptographicHash::Sha256).toHex());
    QCOMPARE(r.out, expand(out).replace("{sha}", sha));
    QCOMPARE(fake->calls().size(), exit == 0 ? 3 : 0);
    if (exit == 0)
        QCOMPARE(r.err, args.contains("-v") ? QStringLiteral("added\n") : QString());
}

void tst_CiOptions::warningsAsErrors_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("asErrors");
    QTest::addColumn<int>("exit");
    QTest::addColumn<QString>("err");  // part of standard error

    QTest::newRow("no warning") << "" << true << 0 << "";
    QTest::newRow("a file left out") << "missing" << true << 9 << "{root}/src/b.txt";
    QTest::newRow("a file left out, allowed") << "missing" << false << 0 << "見つからないため入れなかったファイル(1 件)";
    QTest::newRow("nothing to pack") << "no-files" << true << 9 << "入れるファイルがありません";
    QTest::newRow("nothing to pack, allowed") << "no-files" << false << 0 << "警告: 入れるファイルがありません";
}

void tst_CiOptions::warningsAsErrors()
{
    QFETCH(QString, setup);
    QFETCH(bool, asErrors);
    QFETCH(int, exit);
    QFETCH(QString, err);
    breakWith(setup);

    QStringList args{packList, "--allow-missing", "-q"};
    if (asErrors)
        args << "--warnings-as-errors";
    const Run r = run(args);
    QCOMPARE(r.exit, exit);
    QVERIFY2(r.err.contains(expand(err)), qPrintable(r.err));
    if (err.isEmpty())
        QCOMPARE(r.err, QString());
    QCOMPARE(fake->calls().isEmpty(), exit != 0);
    QCOMPARE(QFileInfo::exists(path("out/setup.exe")), exit == 0);
    if (exit != 0)
        QCOMPARE(outEntries(), QStringList());
}

// A warning of the build's checks reaches standard error under -q in a
// dry run as in a build: a CI step that keeps only standard error sees it.
void tst_CiOptions::warningsOnStandardErrorUnderQuiet_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("build") << QStringList{};
    QTest::newRow("dry run") << QStringList{"--dry-run"};
    QTest::newRow("dry run, JSON") << QStringList{"--dry-run", "--json"};
}

void tst_CiOptions::warningsOnStandardErrorUnderQuiet()
{
    QFETCH(QStringList, args);
    fake->script({{0, "added\n"}});
    const Run r = run(QStringList{packList, "-q", "--set", "$Command=C:\\Program Files\\x.exe /a"} + args);
    QCOMPARE(r.exit, 0);
    QCOMPARE(r.err.count(QStringLiteral("quorin-build: 警告: 展開後実行コマンドのプログラムのパスに空白があります")), 1);
}

void tst_CiOptions::packListFromStandardInput()
{
    // A relative PACK PATH counts from the working folder, as no pack list
    // folder exists.
    QDir().mkpath(path("out/rel"));
    const Run relative = run({"-", "-q"}, packListBytes("out/rel"));
    QCOMPARE(relative.exit, 0);
    QVERIFY(QFileInfo::exists(path("out/rel/setup.exe")));
    const QString L = fake->commands().value(0);
    QVERIFY2(L.contains(path("src/a.exe")) && L.contains(path("src/b.txt")) && L.contains(path("out/rel/.setup.lzh.quorin-")),
             qPrintable(L));

    // -o wins; a CP932 pack list as older versions saved it.
    fake->reset();
    QByteArray cp932 = "[FILE]\r\n" + QFile::encodeName(path("src/a.exe")) + "=\x83\x65\x83\x58\x83\x67\\a.exe\r\n";
    const Run named = run({"-", "-o", "other.exe", "--dry-run"}, cp932);
    QCOMPARE(named.exit, 0);
    QVERIFY2(named.out.contains(QStringLiteral("  テスト\\a.exe  <- ") + path("src/a.exe")), qPrintable(named.out));
    QVERIFY2(named.out.startsWith(QStringLiteral("自己解凍書庫: ") + path("other.exe")), qPrintable(named.out));

    // Nothing to read is an unreadable pack list, not an empty installer.
    for (const QByteArray& input : {QByteArray(), QByteArray("\r\n  \n")}) {
        const Run empty = run({"-", "-o", "x.exe"}, input);
        QCOMPARE(empty.exit, 3);
        QVERIFY2(empty.err.contains("標準入力"), qPrintable(empty.err));
    }
    QVERIFY(fake->calls().isEmpty());
    QVERIFY(!QFileInfo::exists(path("x.exe")));
}

// What quorin-build hands the library's cache (folder TAB max bytes), or
// how it refuses the options before anything is written.
void tst_CiOptions::cacheOptions_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exit");
    QTest::addColumn<QString>("handed");  // the UnlhaSetCache call; the reason when refused
    QTest::newRow("default") << QStringList{"{list}"} << 0 << "{root}/xdg/quorin\t1073741824";
    QTest::newRow("--no-cache") << QStringList{"{list}", "--no-cache"} << 0 << "(off)\t1073741824";
    QTest::newRow("--cache-dir") << QStringList{"{list}", "--cache-dir", "{root}/c"} << 0 << "{root}/c\t1073741824";
    QTest::newRow("--cache-dir= relative") << QStringList{"{list}", "--cache-dir=c/d/"} << 0 << "{root}/c/d\t1073741824";
    QTest::newRow("--cache-size 512M") << QStringList{"{list}", "--cache-size", "512M"} << 0 << "{root}/xdg/quorin\t536870912";
    QTest::newRow("--cache-size 2GiB") << QStringList{"{list}", "--cache-size=2GiB"} << 0 << "{root}/xdg/quorin\t2147483648";
    QTest::newRow("--cache-size in bytes") << QStringList{"{list}", "--cache-size", "3000000"} << 0 << "{root}/xdg/quorin\t3000000";
    QTest::newRow("the last size wins") << QStringList{"{list}", "--cache-size", "1T", "--cache-size", "8m"} << 0
                                        << "{root}/xdg/quorin\t8388608";
    QTest::newRow("size below 1 MiB") << QStringList{"{list}", "--cache-size", "100K"} << 2 << "100K";
    QTest::newRow("size zero") << QStringList{"{list}", "--cache-size", "0"} << 2 << "--cache-size";
    QTest::newRow("size negative") << QStringList{"{list}", "--cache-size=-5G"} << 2 << "-5G";
    QTest::newRow("size with a fraction") << QStringList{"{list}", "--cache-size", "1.5G"} << 2 << "1.5G";
    QTest::newRow("size past 64 bits") << QStringList{"{list}", "--cache-size", "99999999999T"} << 2 << "99999999999T";
    QTest::newRow("size without a value") << QStringList{"{list}", "--cache-size"} << 2 << "--cache-size";
    QTest::newRow("empty folder") << QStringList{"{list}", "--cache-dir="} << 2 << "--cache-dir";
}

void tst_CiOptions::cacheOptions()
{
    QFETCH(QStringList, args);
    QFETCH(int, exit);
    QFETCH(QString, handed);
    qputenv("XDG_CACHE_HOME", QFile::encodeName(path("xdg")));
    const Run r = run(expand(args));
    qunsetenv("XDG_CACHE_HOME");
    QCOMPARE(r.exit, exit);
    if (exit != 0) {
        QVERIFY2(r.err.startsWith("quorin-build: ") && r.err.count('\n') == 1 && r.err.contains(handed), qPrintable(r.err));
        QVERIFY(fake->calls().isEmpty());
        QCOMPARE(outEntries(), QStringList());
        return;
    }
    QCOMPARE(fake->cacheCalls(), (QStringList{expand(handed), "sync\t0"}));
}

QTEST_GUILESS_MAIN(tst_CiOptions)
#include "tst_cioptions.moc"
