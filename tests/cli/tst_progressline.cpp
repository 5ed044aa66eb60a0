// quorin-build's progress line and Ctrl+C, with the real archiver: the line
// goes to a terminal only, -q silences it, and SIGINT in the middle of a
// build exits with 130 and leaves the earlier installer, the pack list and
// the folder as they were.
#include "cli/ProgressLine.h"
#include "outside/ProfileFile.h"
#include "FolderSnapshot.h"
#include "TestFiles.h"
#include "WordText.h"

#include <QDir>
#include <QElapsedTimer>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray Text(int bytes, quint32 seed) { return WordText(bytes, seed, {"w", 12, 5000, 16}); }

struct Terminal {
    int exit = -1;        // the exit code; -1: ended by a signal or not at all
    QByteArray seen;      // what the program wrote on its terminal (stderr)
};

// Runs quorin-build with stderr on a new pseudo-terminal and stdout on
// /dev/null; sends `signal` (0: none) once the terminal shows a percentage.
Terminal RunOnTerminal(const QStringList& args, int signal)
{
    Terminal t;
    int master = -1, slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
        return t;
    QList<QByteArray> argv8{QByteArrayLiteral(QUORIN_BUILD_EXE)};
    for (const QString& a : args)
        argv8 << a.toLocal8Bit();
    std::vector<char*> argv;
    for (QByteArray& a : argv8)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(slave, 2);
        ::close(master);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(slave);
    bool sent = false;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        pollfd p{master, POLLIN, 0};
        if (::poll(&p, 1, 200) > 0) {
            char buf[4096];
            const ssize_t n = ::read(master, buf, sizeof buf);
            if (n <= 0)
                break;  // the program closed its terminal: it ended
            t.seen.append(buf, static_cast<qsizetype>(n));
        }
        if (signal && !sent && t.seen.contains('%')) {
            ::kill(pid, signal);
            sent = true;
        }
        if (clock.elapsed() > 120000) {
            ::kill(pid, SIGKILL);
            break;
        }
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(master);
    t.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return t;
}

}  // namespace

class tst_ProgressLine : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void lineText_data();
    void lineText();
    void drawnOnATerminalOnly();
    void interruptCancelsSafely_data();
    void interruptCancelsSafely();

private:
    QString path(const QString& rel) const { return root->path() + u'/' + rel; }
    std::unique_ptr<QTemporaryDir> root;
};

void tst_ProgressLine::init()
{
    root = std::make_unique<QTemporaryDir>();
    QVERIFY(root->isValid());
    QDir(root->path()).mkpath(QStringLiteral("out"));
    QDir(root->path()).mkpath(QStringLiteral("src"));
    QVERIFY(WriteAll(path("stub.exe"), "MZ stub " + QByteArray(400, '\x90')));
    qputenv("QUORIN_SFX_STUB", path("stub.exe").toLocal8Bit());
    qputenv("QUORIN_UNLHA_LIBRARY", QUORIN_REAL_UNLHA);
    qputenv("QUORIN_THREADS", "1");  // long enough to be interrupted
    // And compressed, not taken from an earlier test's member cache.
    qputenv("XDG_CACHE_HOME", path("cache").toLocal8Bit());
    QVERIFY(WriteAll(path("src/big.txt"), Text(2 << 20, 1)));
    QVERIFY(WriteAll(path("src/-small.txt"), Text(2000, 2)));
    ProfileFile p;
    p.setFileName(path("list.qrnl"), ProfileFile::Start::Empty);
    p.WriteValue(QStringLiteral("FILE"), path("src/big.txt"), QStringLiteral("big.txt"));
    p.WriteValue(QStringLiteral("FILE"), path("src/-small.txt"), QStringLiteral("doc\\-small.txt"));
    p.WriteValue(QStringLiteral("SET"), QStringLiteral("$Command"), QStringLiteral("big.txt"));
    QVERIFY(p.Flush());
}

void tst_ProgressLine::cleanup()
{
    root.reset();
    qunsetenv("QUORIN_SFX_STUB");
    qunsetenv("QUORIN_UNLHA_LIBRARY");
    qunsetenv("QUORIN_THREADS");
    qunsetenv("XDG_CACHE_HOME");
}

void tst_ProgressLine::lineText_data()
{
    QTest::addColumn<qint64>("done");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("text");
    QTest::newRow("start") << qint64(0) << qint64(5000) << QString() << QStringLiteral("  0% 0 KiB / 5 KiB");
    QTest::newRow("half, MiB") << qint64(3 << 20) << qint64(6 << 20) << QStringLiteral("doc\\a.txt")
                               << QStringLiteral(" 50% 3.0 MiB / 6.0 MiB  doc\\a.txt");
    QTest::newRow("GiB") << (qint64(3) << 30) << (qint64(3) << 30) << QStringLiteral("x")
                         << QStringLiteral("100% 3.00 GiB / 3.00 GiB  x");
    QTest::newRow("done past total") << qint64(900) << qint64(100) << QString() << QStringLiteral("100% 1 KiB / 1 KiB");
    QTest::newRow("no total") << qint64(0) << qint64(0) << QString() << QStringLiteral("  0% 0 KiB / 0 KiB");
}

void tst_ProgressLine::lineText()
{
    QFETCH(qint64, done);
    QFETCH(qint64, total);
    QFETCH(QString, member);
    QFETCH(QString, text);
    QCOMPARE(Headless::ProgressLine::Text(done, total, member), text);
}

void tst_ProgressLine::drawnOnATerminalOnly()
{
    qputenv("QUORIN_THREADS", "4");  // nothing to interrupt here
    const QString exe = path("out/setup.exe");
    // A terminal: the line is redrawn in place and cleared at the end.
    const Terminal t = RunOnTerminal({path("list.qrnl"), QStringLiteral("-o"), exe}, 0);
    QCOMPARE(t.exit, 0);
    QVERIFY2(t.seen.contains("\r") && t.seen.contains("%") && t.seen.contains("big.txt"), t.seen.constData());
    QVERIFY2(t.seen.endsWith("\r\033[K"), t.seen.right(40).constData());
    // -q on a terminal: nothing.
    const Terminal quiet = RunOnTerminal({path("list.qrnl"), QStringLiteral("-o"), exe, QStringLiteral("-q")}, 0);
    QCOMPARE(quiet.exit, 0);
    QVERIFY2(quiet.seen.isEmpty(), quiet.seen.constData());
    // A pipe: no progress line, only what is said today.
    QProcess p;
    p.start(QStringLiteral(QUORIN_BUILD_EXE), {path("list.qrnl"), QStringLiteral("-o"), exe});
    QVERIFY(p.waitForFinished(120000));
    QCOMPARE(p.exitCode(), 0);
    const QByteArray err = p.readAllStandardError();
    QVERIFY2(!err.contains('\r') && !err.contains('%'), err.constData());
}

void tst_ProgressLine::interruptCancelsSafely_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<int>("exit");
    // Ctrl+C, and what timeout, docker and CI runners send.
    QTest::newRow("SIGINT") << int(SIGINT) << 130;
    QTest::newRow("SIGTERM") << int(SIGTERM) << 143;
    QTest::newRow("SIGHUP") << int(SIGHUP) << 129;
}

void tst_ProgressLine::interruptCancelsSafely()
{
    QFETCH(int, signal);
    QFETCH(int, exit);
    const QString exe = path("out/setup.exe");
    // The earlier installer, made without filling the member cache: the
    // build to interrupt compresses everything again.
    QCOMPARE(QProcess::execute(QStringLiteral(QUORIN_BUILD_EXE),
                               {path("list.qrnl"), QStringLiteral("-o"), exe, QStringLiteral("-q"), QStringLiteral("--no-cache")}),
             0);
    QVERIFY(WriteAll(path("src/-small.txt"), Text(2100, 3)));  // changed since
    const QMap<QString, QByteArray> before = Snapshot(root->path());
    const Terminal t = RunOnTerminal({path("list.qrnl"), QStringLiteral("-o"), exe}, signal);
    QVERIFY2(t.exit == exit, t.seen.constData());
    QVERIFY2(t.seen.contains(QStringLiteral("作成を中止しました").toUtf8()), t.seen.constData());
    QCOMPARE(Snapshot(root->path()), before);
    QVERIFY(QDir(path("out")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot) == QStringList{"setup.exe"});
}

QTEST_GUILESS_MAIN(tst_ProgressLine)
#include "tst_progressline.moc"
