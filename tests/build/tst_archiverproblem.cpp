// The archiver library's problem entry point (UnlhaGetProblem) and its time
// limit (UnlhaSetTimeLimit), against the real libunlha32.so: each failure a
// build can meet comes back as its code, file and system error, and file
// times later than the limit are stored as the limit.
#include "FakeArchiver.h"
#include "build/KeptArchive.h"
#include "outside/UnlhaLibrary.h"
#include "TestFiles.h"
#include "WriteFailure.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Bytes that do not compress, from a small generator: the same every run.
QByteArray RandomBytes(int n, quint32 seed)
{
    QByteArray out(n, '\0');
    for (char& c : out) {
        seed = seed * 1664525u + 1013904223u;
        c = static_cast<char>(seed >> 24);
    }
    return out;
}

}  // namespace

class tst_ArchiverProblem : public QObject {
    Q_OBJECT
private slots:
    void init();
    void problem_data();
    void problem();
    void unreadableFile();
    void writeFailureNamesTheArchive();
    void successLeavesNoProblem();
    void timeLimitClampsLaterTimes();
    void fakeAnswersAsTheArchiver_data();
    void fakeAnswersAsTheArchiver();

private:
    UnlhaLibrary::Answer run(const QString& command);
    QString path(const QString& rel) const { return dir->path() + u'/' + rel; }
    std::unique_ptr<QTemporaryDir> dir;
    UnlhaLibrary lib{qEnvironmentVariable("QUORIN_UNLHA_LIBRARY")};
};

void tst_ArchiverProblem::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(lib.Load());
    Touch(path("src/a.txt"), "hello");
}

UnlhaLibrary::Answer tst_ArchiverProblem::run(const QString& command)
{
    return lib.Call(0, command.toLocal8Bit(), 4001);
}

void tst_ArchiverProblem::problem_data()
{
    QTest::addColumn<QString>("source");  // added to a new archive; {dir} for the folder
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("error");

    QTest::newRow("missing file") << "{dir}/src/gone.txt" << UNLHA_PROBLEM_NOT_FOUND << ENOENT;
    QTest::newRow("a FIFO") << "{dir}/fifo" << UNLHA_PROBLEM_NOT_REGULAR << 0;
    QTest::newRow("a device") << "/dev/null" << UNLHA_PROBLEM_NOT_REGULAR << 0;
    QTest::newRow("a name with a blank") << "{dir}/src/my gone.txt" << UNLHA_PROBLEM_NOT_FOUND << ENOENT;
}

void tst_ArchiverProblem::problem()
{
    QFETCH(QString, source);
    QFETCH(int, code);
    QFETCH(int, error);
    QCOMPARE(::mkfifo(QFile::encodeName(path("fifo")).constData(), 0600), 0);
    source.replace("{dir}", dir->path());
    const UnlhaLibrary::Answer a = run("u -+ -a1 -c1 -jp1 " + path("a.lzh") + " " + path("src/a.txt") + " \"" + source + "\" ");
    QVERIFY(a.result != 0);
    QCOMPARE(a.problem.code, code);
    QCOMPARE(a.problem.error, error);
    QCOMPARE(a.problem.file, source);
    // The report keeps its own text for callers that know only Unlha.
    QVERIFY2(a.text.contains(QFile::encodeName(source)), a.text.constData());
    QVERIFY(!a.problem.text.isEmpty());
    QVERIFY(a.text.contains(a.problem.text.toLocal8Bit()));
}

// Root reads any file: the command then runs in a child that gave up root.
void tst_ArchiverProblem::unreadableFile()
{
    Touch(path("src/secret.txt"), "secret");
    QCOMPARE(::chmod(QFile::encodeName(path("src/secret.txt")).constData(), 0), 0);
    QCOMPARE(::chmod(QFile::encodeName(dir->path()).constData(), 0777), 0);
    int fds[2];
    QCOMPARE(::pipe(fds), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        int32_t out[2] = {-1, -1};
        if (::geteuid() != 0 || (::setgid(65534) == 0 && ::setuid(65534) == 0)) {
            const UnlhaLibrary::Answer a = run("u -+ -a1 -c1 -jp1 " + path("a.lzh") + " " + path("src/secret.txt") + " ");
            out[0] = a.problem.code;
            out[1] = a.problem.error;
        }
        (void)!::write(fds[1], out, sizeof out);
        ::_exit(0);
    }
    ::close(fds[1]);
    int32_t got[2] = {-2, -2};
    const ssize_t n = ::read(fds[0], got, sizeof got);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    QCOMPARE(n, ssize_t(sizeof got));
    if (got[0] == -1)
        QSKIP("cannot give up root here: no unreadable file can be made");
    QCOMPARE(got[0], UNLHA_PROBLEM_READ);
    QCOMPARE(got[1], EACCES);
}

// A full disk, as a file size limit makes it for this process.
void tst_ArchiverProblem::writeFailureNamesTheArchive()
{
    Touch(path("src/big.bin"), RandomBytes(256 * 1024, 7));
    UnlhaLibrary::Answer a;
    WriteFailure::Limited(QStringLiteral("size-limit"), [&] {
        a = run("u -+ -a1 -c1 -jp1 -jm0 " + path("out.lzh") + " " + path("src/big.bin") + " ");
    });
    QVERIFY(a.result != 0);
    QCOMPARE(a.problem.code, UNLHA_PROBLEM_WRITE);
    QCOMPARE(a.problem.error, EFBIG);
    QCOMPARE(a.problem.file, path("out.lzh"));
}

void tst_ArchiverProblem::successLeavesNoProblem()
{
    QVERIFY(run("u -+ -a1 -c1 -jp1 " + path("a.lzh") + " " + path("src/gone") + " ").result != 0);
    // Asked after a success, nothing of the earlier failure is left.
    UnlhaLibrary::Answer ok = run("u -+ -a1 -c1 -jp1 " + path("a.lzh") + " " + path("src/a.txt") + " ");
    QCOMPARE(ok.result, 0);
    QCOMPARE(ok.problem.code, UNLHA_PROBLEM_NONE);
    const UnlhaLibrary::Answer usage = run("q " + path("a.lzh"));
    QVERIFY(usage.result != 0);
    QCOMPARE(usage.problem.code, UNLHA_PROBLEM_OTHER);
    QVERIFY(usage.problem.file.isEmpty());
}

// Two checkouts of one commit: the same bytes, whatever time each file got.
void tst_ArchiverProblem::timeLimitClampsLaterTimes()
{
    const auto archive = [&](const QString& name, qint64 mtime, qint64 limit) {
        const QString file = path(name + "/a.txt");
        Touch(file, "same bytes");
        QFile f(file);
        if (!f.open(QIODevice::ReadWrite) || !f.setFileTime(QDateTime::fromSecsSinceEpoch(mtime), QFileDevice::FileModificationTime))
            return QByteArray();
        f.close();
        lib.SetTimeLimit(limit);
        const bool ok = run("u -+ -a1 -c1 -jp1 " + path(name + ".lzh") + " " + file + " ").result == 0;
        lib.SetTimeLimit(-1);
        return ok ? ReadAll(path(name + ".lzh")) : QByteArray();
    };
    const qint64 limit = 1700000000;
    const QByteArray one = archive("one", limit + 100, limit), two = archive("two", limit + 5000, limit);
    QVERIFY(!one.isEmpty());
    QCOMPARE(one, two);
    // An earlier time is kept, and without the limit the later ones differ.
    QVERIFY(archive("three", limit - 100, limit) != one);
    QVERIFY(archive("four", limit + 100, -1) != archive("five", limit + 5000, -1));
}

void tst_ArchiverProblem::fakeAnswersAsTheArchiver_data()
{
    QTest::addColumn<QStringList>("commands");  // {L}: the archive, {src}: the sources
    const QString add = "u -+ -a1 -c1 -jp1 {L} ";
    QTest::newRow("s before any u") << QStringList{"s -gwj4 {L} -d "};
    QTest::newRow("add, rename, self-extractor")
        << QStringList{add + "{src}/a.txt {src}/b.txt ", "n {L} b.txt -grdoc\\b.txt", "s -gwj4 {L} -d "};
    QTest::newRow("rename a member never added") << QStringList{add + "{src}/a.txt ", "n {L} gone.txt -grdoc\\gone.txt"};
    QTest::newRow("rename twice") << QStringList{add + "{src}/a.txt ", "n {L} a.txt -grx\\a.txt", "n {L} a.txt -gry\\a.txt"};
    QTest::newRow("add a file that is not there") << QStringList{add + "{src}/a.txt {src}/gone.txt "};
    QTest::newRow("delete what is there and what is not")
        << QStringList{add + "{src}/a.txt {src}/b.txt ", "d {L} a.txt", "d {L} a.txt", "d {L} gone.txt"};
    QTest::newRow("same name again replaces") << QStringList{add + "{src}/a.txt ", add + "{src}/A.TXT ", "d {L} a.txt", "s -gwj4 {L} -d "};
}

// The test double's default answers are the real library's: the same
// results for the same commands, and the same members afterwards.
void tst_ArchiverProblem::fakeAnswersAsTheArchiver()
{
    QFETCH(QStringList, commands);
    Touch(path("src/b.txt"), "bee");
    Touch(path("src/A.TXT"), "big a");
    // Any stub will do for the archiver's s; a build without the real one
    // (no mingw-w64) still runs this.
    Touch(path("stub.exe"), "MZ" + QByteArray(1022, '\0'));
    const QByteArray savedStub = qgetenv("QUORIN_SFX_STUB");
    qputenv("QUORIN_SFX_STUB", QFile::encodeName(path("stub.exe")));
    QList<int> real, fake;
    QStringList realMembers, fakeMembers;
    for (const bool useFake : {false, true}) {
        const QString folder = path(useFake ? "fake" : "real");
        QVERIFY(QDir().mkpath(folder));
        FakeArchiver model(folder);  // its environment; the real library ignores it
        UnlhaLibrary library(useFake ? QStringLiteral(QUORIN_FAKE_UNLHA) : qEnvironmentVariable("QUORIN_UNLHA_LIBRARY"));
        QVERIFY(library.Load());
        for (QString c : commands) {
            c.replace("{L}", folder + "/a.lzh").replace("{src}", dir->path() + "/src");
            (useFake ? fake : real) << (library.Call(0, c.toLocal8Bit(), 4001).result != 0 ? 1 : 0);
        }
        QStringList members;
        if (useFake) {
            members = model.members(folder + "/a.lzh");
        } else {
            QList<Build::ArchiveMember> found;
            if (QFileInfo::exists(folder + "/a.lzh") && Build::ArchiveMembers(folder + "/a.lzh", false, &found))
                for (const Build::ArchiveMember& m : found)
                    members << m.path;
        }
        members.sort(Qt::CaseInsensitive);
        (useFake ? fakeMembers : realMembers) = members;
    }
    if (savedStub.isNull())
        qunsetenv("QUORIN_SFX_STUB");
    else
        qputenv("QUORIN_SFX_STUB", savedStub);
    QCOMPARE(fake, real);
    QCOMPARE(fakeMembers, realMembers);
}

QTEST_GUILESS_MAIN(tst_ArchiverProblem)
#include "tst_archiverproblem.moc"
