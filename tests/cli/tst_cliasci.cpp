// quorin-build as a CI user runs it, with the real archiver and stub: the
// one last line on standard error of every failure, --dry-run's exit code
// against the build's, the report's paths for outputs of every length,
// SOURCE_DATE_EPOCH across checkouts, and the command-line forms of GNU
// tools (--output=, --set=, "--", /dev/stdin, <(generate)).
#include "RealArchiver.h"
#include "TestFiles.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace RealArchiver;

class tst_CliAsCi : public QObject {
    Q_OBJECT
private slots:
    void init();
    void failureLine_data();
    void failureLine();
    void dryRunMatchesBuild_data();
    void dryRunMatchesBuild();
    void reportNamesTheChosenOutput_data();
    void reportNamesTheChosenOutput();
    void twoCheckoutsGiveOneInstaller();
    void malformedSourceDate_data();
    void malformedSourceDate();
    void commandLineForms_data();
    void commandLineForms();

private:
    QString path(const QString& rel) const { return root->path() + u'/' + rel; }
    QStringList leftBeside() const
    {
        QStringList e = QDir(path("out")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        return e;
    }
    std::unique_ptr<QTemporaryDir> root;
    QString list;
};

void tst_CliAsCi::init()
{
    if (Stub().isEmpty())
        QSKIP("the installer stub is not built (mingw-w64 missing?)");
    root = std::make_unique<QTemporaryDir>();
    Touch(path("src/readme.txt"), "hello\r\n");
    // Bytes that do not compress, from a small generator: the same every run.
    QByteArray noise(300000, '\0');
    quint32 seed = 7;
    for (char& c : noise) {
        seed = seed * 1664525u + 1013904223u;
        c = static_cast<char>(seed >> 24);
    }
    Touch(path("src/big.bin"), noise);
    QDir().mkpath(path("out"));
    list = path("src/p.qrnl");
    Touch(list, "[FILE]\r\nreadme.txt=readme.txt\r\nbig.bin=data\\big.bin\r\n[SET]\r\n$InstallTitle=T\r\n");
}

void tst_CliAsCi::failureLine_data()
{
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QStringList>("flags");
    for (const char* cause : {"disk full", "no stub"})
        for (const QStringList& flags : {QStringList{}, QStringList{"-q"}, QStringList{"--json"}, QStringList{"-q", "bare"}})
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(cause), flags.join(u' '))))
                << QString::fromLatin1(cause) << flags;
}

// The reason is one line at the end of standard error, naming the file and
// the system's reason in Japanese, whatever else was asked; --json says it too.
void tst_CliAsCi::failureLine()
{
    QFETCH(QString, cause);
    QFETCH(QStringList, flags);
    QProcessEnvironment env = BuildEnvironment();
    // "bare": as a fresh container user runs it, with no HOME and LANG=C.
    if (flags.removeAll("bare")) {
        for (const char* name : {"HOME", "LC_ALL", "LC_MESSAGES", "LANGUAGE", "XDG_RUNTIME_DIR"})
            env.remove(QLatin1String(name));
        env.insert("LANG", "C");
    }
    // An earlier installer at the output: a failed build leaves it as it was.
    Touch(path("out/setup.exe"), "the earlier installer");
    QProcess p;
    QString file, reason;
    if (cause == u"no stub") {
        // The library looks beside itself too: a copy in a folder of its own.
        QVERIFY(QDir().mkpath(path("lib")));
        QVERIFY(QFile::copy(QStringLiteral(QUORIN_REAL_UNLHA), path("lib/libunlha32.so")));
        env.insert("QUORIN_UNLHA_LIBRARY", path("lib/libunlha32.so"));
        env.insert("QUORIN_SFX_STUB", path("gone/quorin-sfx.exe"));
        file = QStringLiteral("quorin-sfx.exe");
        reason = QStringLiteral("スタブ");
    } else {
        // A full disk, as a file size limit makes it for the build alone.
        // Room for the stub and the control files, not for the archive.
        const rlim_t room = static_cast<rlim_t>(QFileInfo(Stub()).size()) + 8192;
        p.setChildProcessModifier([room] {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit small{room, room};
            setrlimit(RLIMIT_FSIZE, &small);
        });
        env.insert("SOURCE_DATE_EPOCH", "1700000000");
        file = path("out/setup.exe");
        reason = QStringLiteral("ファイルが大きすぎます");
    }
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(QUORIN_BUILD_EXE), QStringList{list, "-o", path("out/setup.exe")} + flags);
    QVERIFY(p.waitForFinished(120000));
    QCOMPARE(p.exitCode(), 1);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    const QString last = err.trimmed().section(u'\n', -1);
    QVERIFY2(last.startsWith(QStringLiteral("quorin-build: 自己解凍書庫は作成されませんでした: ")), qPrintable(err));
    QVERIFY2(last.contains(file) && last.contains(reason), qPrintable(last));
    // The archiver's own report stays out of it, in either language.
    QVERIFY2(!err.contains(u".quorin-") && !err.contains(u"error:") && !err.contains(u"エラー:"), qPrintable(err));
    QCOMPARE(leftBeside(), QStringList{"setup.exe"});
    QCOMPARE(ReadAll(path("out/setup.exe")), QByteArray("the earlier installer"));
    const QByteArray out = p.readAllStandardOutput();
    if (flags.contains("--json")) {
        const QJsonObject o = QJsonDocument::fromJson(out).object();
        QCOMPARE(o["verdict"].toString(), QStringLiteral("failed"));
        QVERIFY2(last.endsWith(o["message"].toString()), qPrintable(o["message"].toString()));
        bool listed = false;
        for (const QJsonValue& v : o["problems"].toArray())
            listed = listed || (v.toString().contains(file) && v.toString().contains(reason));
        QVERIFY(listed);
        QCOMPARE(o["failure"].toObject()["kind"].toString(), cause == u"no stub" ? "noStub" : "write");
    } else {
        QCOMPARE(out, QByteArray());
    }
}

void tst_CliAsCi::dryRunMatchesBuild_data()
{
    QTest::addColumn<QString>("row");   // the FILE entry, or a whole pack list after "list:"
    QTest::addColumn<int>("exit");
    QTest::addColumn<QString>("says");  // on standard error

    QTest::newRow("a folder") << "docs=docs" << 5 << "通常のファイルではありません";
    QTest::newRow("a FIFO") << "fifo=fifo" << 5 << "通常のファイルではありません";
    QTest::newRow("a device") << "/dev/null=null" << 5 << "通常のファイルではありません";
    QTest::newRow("a file nobody may read") << "/proc/sys/vm/drop_caches=x" << 5 << "ファイルを読めません";
    QTest::newRow("no pack list") << "list:hello world\n" << 3 << "パックリストではありません";
    QTest::newRow("an empty FILE section") << "list:[FILE]\r\n" << 8 << "入れるファイルも制御ファイルもありません";
    QTest::newRow("a good row") << "readme.txt=readme.txt" << 0 << "";
    QTest::newRow("refused, with a warning under --warnings-as-errors")
        << "list:[FILE]\r\nreadme.txt=CON\r\n[SET]\r\n$Command=C:\\Program Files\\x.exe\r\n" << 8 << "CON";
    QTest::newRow("only a warning under --warnings-as-errors")
        << "list:[FILE]\r\nreadme.txt=readme.txt\r\n[SET]\r\n$Command=C:\\Program Files\\x.exe\r\n" << 9 << "警告";
}

void tst_CliAsCi::dryRunMatchesBuild()
{
    QFETCH(QString, row);
    QFETCH(int, exit);
    QFETCH(QString, says);
    QDir().mkpath(path("src/docs"));
    QCOMPARE(::mkfifo(QFile::encodeName(path("src/fifo")).constData(), 0600), 0);
    Touch(list, row.startsWith("list:") ? row.mid(5).toUtf8() : "[FILE]\r\n" + row.toUtf8() + "\r\n");
    const QStringList args{list, "-o", path("out/setup.exe"), "--warnings-as-errors"};
    const Result dry = Run(QStringLiteral(QUORIN_BUILD_EXE), args + QStringList{"--dry-run"}, BuildEnvironment());
    const Result build = Run(QStringLiteral(QUORIN_BUILD_EXE), args, BuildEnvironment());
    QCOMPARE(dry.exit, exit);
    QCOMPARE(build.exit, exit);
    // The reason is the last line; warnings may stand before it.
    const QString last = QString::fromUtf8(build.err).trimmed().section(u'\n', -1);
    QVERIFY2(last.startsWith(u"quorin-build: ") || exit == 0, build.err.constData());
    QVERIFY2(last.contains(says), build.err.constData());
    if (exit == 0)
        QCOMPARE(build.err, QByteArray());
    QCOMPARE(leftBeside(), exit == 0 ? QStringList{"setup.exe"} : QStringList{});
}

void tst_CliAsCi::reportNamesTheChosenOutput_data()
{
    QTest::addColumn<QString>("name");  // the output, under out/
    QTest::newRow("20 characters") << QStringLiteral("s").repeated(16) + ".exe";
    QTest::newRow("60 characters") << QStringLiteral("a_rather_long_name_").repeated(3) + "s.exe";
    QTest::newRow("120 characters") << QStringLiteral("deep/").repeated(10) + QStringLiteral("n").repeated(66) + ".exe";
    QTest::newRow("a blank") << QStringLiteral("my setup.exe");
}

void tst_CliAsCi::reportNamesTheChosenOutput()
{
    QFETCH(QString, name);
    const QString exe = path("out/" + name);
    QVERIFY(QDir().mkpath(QFileInfo(exe).path()));
    const Result r = Run(QStringLiteral(QUORIN_BUILD_EXE), {list, "-o", exe, "--json"}, BuildEnvironment());
    QVERIFY2(r.exit == 0, r.err.constData());
    const QString report = QJsonDocument::fromJson(r.out).object()["report"].toString();
    QVERIFY2(!report.contains(u".quorin-"), qPrintable(report));
    QVERIFY2(report.contains(QStringLiteral("作成     ") + exe), qPrintable(report));
}

// Two fresh checkouts of one commit: same bytes, every file time later than
// the source date stored as it.
void tst_CliAsCi::twoCheckoutsGiveOneInstaller()
{
    QProcessEnvironment env = BuildEnvironment();
    env.insert("SOURCE_DATE_EPOCH", "1600000000");
    QByteArray installers[2];
    for (int i = 0; i < 2; ++i) {
        const QString clone = path(QStringLiteral("clone%1").arg(i));
        QVERIFY(QProcess::execute("cp", {"-r", path("src"), clone}) == 0);  // new times, as a checkout gets
        for (const QString& f : {QStringLiteral("readme.txt"), QStringLiteral("big.bin")})
            Write(clone + u'/' + f, ReadAll(path("src/" + f)), 1700000000 + i * 3600);
        const Result r = Run(QStringLiteral(QUORIN_BUILD_EXE), {clone + "/p.qrnl", "-o", clone + "/setup.exe", "-q"}, env);
        QVERIFY2(r.exit == 0, r.err.constData());
        installers[i] = ReadAll(clone + "/setup.exe");
    }
    QVERIFY(!installers[0].isEmpty());
    QVERIFY(installers[0] == installers[1]);
}

void tst_CliAsCi::malformedSourceDate_data()
{
    QTest::addColumn<QString>("value");
    for (const char* v : {"abc", "-5", "", "1e9", " 5"})
        QTest::newRow(qPrintable(QStringLiteral("'%1'").arg(QLatin1String(v)))) << QString::fromLatin1(v);
}

void tst_CliAsCi::malformedSourceDate()
{
    QFETCH(QString, value);
    QProcessEnvironment env = BuildEnvironment();
    env.insert("SOURCE_DATE_EPOCH", value);
    for (const QStringList& extra : {QStringList{}, QStringList{"--dry-run"}}) {
        const Result r = Run(QStringLiteral(QUORIN_BUILD_EXE), QStringList{list, "-o", path("out/setup.exe")} + extra, env);
        QCOMPARE(r.exit, 2);
        QVERIFY2(r.err.contains("SOURCE_DATE_EPOCH"), r.err.constData());
    }
    QCOMPARE(leftBeside(), QStringList{});
}

void tst_CliAsCi::commandLineForms_data()
{
    QTest::addColumn<QString>("shell");  // run by bash in src/; {exe} {out}
    QTest::addColumn<QString>("title");  // the $InstallTitle the installer gets; empty: T

    QTest::newRow("--output=") << "{exe} p.qrnl --output={out} -q" << "";
    QTest::newRow("--set=KEY=VALUE") << "{exe} --set='$InstallTitle=Viewer 1.2' p.qrnl --output={out} -q"
                                     << "Viewer 1.2";
    QTest::newRow("-- before a name with a dash") << "cp p.qrnl ./-p.qrnl && {exe} -q -o {out} -- -p.qrnl" << "";
    QTest::newRow("/dev/stdin") << "sed 's#=#=#' p.qrnl | {exe} /dev/stdin -q -o {out}" << "";
    QTest::newRow("/dev/stdin from a file") << "cp p.qrnl ../q.qrnl && {exe} /dev/stdin -q -o {out} < ../q.qrnl" << "";
    QTest::newRow("/dev/fd/0 from a file") << "{exe} -q -o {out} /dev/fd/0 < p.qrnl" << "";
    QTest::newRow("<(generate)") << "{exe} <(cat p.qrnl) -q -o {out}" << "";
    QTest::newRow("grouped short options") << "{exe} p.qrnl -qo {out}" << "";
}

void tst_CliAsCi::commandLineForms()
{
    QFETCH(QString, shell);
    QFETCH(QString, title);
    const QString bash = QStandardPaths::findExecutable("bash");
    if (bash.isEmpty())
        QSKIP("bash is not installed");
    const QString out = path("out/setup.exe");
    shell.replace("{exe}", QStringLiteral("'" QUORIN_BUILD_EXE "'")).replace("{out}", "'" + out + "'");
    const Result r = Run(bash, {"-c", shell}, BuildEnvironment(), path("src"));
    QVERIFY2(r.exit == 0, r.err.constData());
    QVERIFY2(r.out.isEmpty(), r.out.constData());
    const Result json = Run(QStringLiteral(QUORIN_BUILD_EXE), {"--dry-run", "--json", "-o", out, list}, BuildEnvironment());
    QCOMPARE(QJsonDocument::fromJson(json.out).object()["schemaVersion"].toInt(), 2);
    const QByteArray exe = ReadAll(out);
    QVERIFY(StartsWithStub(exe, ReadAll(Stub())));
    QVERIFY2(exe.contains(("$InstallTitle=" + (title.isEmpty() ? QStringLiteral("T") : title)).toUtf8()),
             "the installer's set-up");
}

QTEST_GUILESS_MAIN(tst_CliAsCi)
#include "tst_cliasci.moc"
