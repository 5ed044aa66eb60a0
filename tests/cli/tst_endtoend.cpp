// quorin-build with the real archiver library and installer stub: what the
// installer holds, as independent LHA readers see it, and that the bytes
// depend on nothing but the inputs.
#include "RealArchiver.h"

#include "outside/ProfileFile.h"

#include <QTemporaryDir>
#include <QTest>

using namespace RealArchiver;

namespace {

constexpr qint64 kOlder = 1577836800;  // 2020-01-01 00:00:00 UTC
constexpr qint64 kNewest = 1577923200; // 2020-01-02 00:00:00 UTC

// Text that compresses, long enough to keep several encoder threads busy.
QByteArray CompressibleText()
{
    QByteArray text;
    for (int i = 0; text.size() < 1500000; ++i)
        text += "line " + QByteArray::number(i) + " of the notice: " + QByteArray::number(i * 7919 % 1000) + "\n";
    return text;
}

// Bytes that do not compress, from a fixed seed.
QByteArray NoiseBytes(quint32 seed, int size)
{
    QByteArray out(size, '\0');
    for (int i = 0; i < size; ++i) {
        seed = seed * 1664525u + 1013904223u;
        out[i] = static_cast<char>(seed >> 24);
    }
    return out;
}

}  // namespace

class tst_EndToEnd : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void installerHoldsEveryMember();
    void reproducible();
    void archiverFailure();

private:
    QString path(const QString& rel) const { return root->path() + QLatin1Char('/') + rel; }
    Result build(const QStringList& args, const QProcessEnvironment& env) const
    {
        return Run(QStringLiteral(QUORIN_BUILD_EXE), args, env, root->path());
    }

    std::unique_ptr<QTemporaryDir> root;
    QString packList;
};

void tst_EndToEnd::initTestCase()
{
    if (Stub().isEmpty())
        QSKIP("the installer stub quorin-sfx.exe is not built (needs mingw-w64; or set QUORIN_SFX_STUB)");
}

void tst_EndToEnd::init()
{
    root = std::make_unique<QTemporaryDir>();
    QVERIFY(root->isValid());
    Write(path("src/a.exe"), "MZ program", kOlder);
    Write(path("src/doc/readme.txt"), "read me\r\n", kNewest);
    Write(path("src/doc/sub/notice.txt"), CompressibleText(), kOlder);
    Write(path("src/bin/noise.dat"), NoiseBytes(20261220, 70000), kOlder);
    QDir().mkpath(path("out"));

    packList = path("list.qrnl");
    ProfileFile p;
    p.setFileName(packList, ProfileFile::Start::Empty);
    p.WriteValue("FILE", path("src/a.exe"), "a.exe");
    p.WriteValue("FILE", path("src/doc/readme.txt"), "doc\\readme.txt");
    p.WriteValue("FILE", path("src/doc/sub/notice.txt"), "doc\\sub\\notice.txt");
    p.WriteValue("FILE", path("src/bin/noise.dat"), "bin\\noise.dat");
    p.WriteValue("SET", "$WindowTitle", QStringLiteral("テスト"));
    p.WriteValue("SET", "$Command", "a.exe");
    p.WriteValue("GROUP", "1$Group", "Test,Read me,doc\\readme.txt");
    p.WriteValue("TELOP", "0", "hello");
    p.WriteValue("TELOP", "1", "");
    p.WriteValue("PACK", "NAME", "setup.exe");
    p.WriteValue("PACK", "PATH", path("out"));
    QVERIFY(p.Flush());
}

void tst_EndToEnd::cleanup() { root.reset(); }

void tst_EndToEnd::installerHoldsEveryMember()
{
    const Result r = build({packList, "--keep-lha"}, BuildEnvironment());
    QVERIFY2(r.exit == 0, r.err.constData());
    const QString exe = path("out/setup.exe");
    const QString lzh = path("out/setup.lzh");
    QVERIFY(QFileInfo(exe).isFile());
    QVERIFY(!QFileInfo::exists(path("out/$")));
    QVERIFY(!QFileInfo::exists(path("out/!")));

    // The installer is the stub followed by the archive. The kept LHA file
    // still holds the room its headers had for the renames; the installer's
    // copy does not, so it is never the larger of the two.
    const QByteArray stub = ReadAll(Stub());
    const QByteArray installer = ReadAll(exe);
    QVERIFY(installer.startsWith(stub));
    QVERIFY(installer.size() - stub.size() <= ReadAll(lzh).size());

    const QStringList expected{"$", "!", "a.exe", "doc/readme.txt", "doc/sub/notice.txt", "bin/noise.dat"};
    if (QStandardPaths::findExecutable("7z").isEmpty()) {
        qWarning("7z is not installed: the installer is not read back by 7z");
    } else {
        const QList<Member> members = SevenZipMembers(exe);
        QCOMPARE(Paths(members), expected);
        QCOMPARE(Paths(SevenZipMembers(lzh)), expected);
        // The control files carry the newest source time, not the clock's;
        // the others their own.
        const QStringList times{"2020-01-02 00:00:00", "2020-01-02 00:00:00", "2020-01-01 00:00:00",
                                "2020-01-02 00:00:00", "2020-01-01 00:00:00", "2020-01-01 00:00:00"};
        for (qsizetype i = 0; i < members.size(); ++i)
            QCOMPARE(members[i].modified, times.value(i));
        const Result setup = Run("7z", {"x", "-so", exe, "$"});
        QCOMPARE(setup.out, QStringLiteral("$WindowTitle=テスト\r\n$Command=a.exe\r\n$Group=Test,Read me,doc\\readme.txt\r\n").toUtf8());
        QCOMPARE(Run("7z", {"x", "-so", exe, "!"}).out, QByteArray("hello\r\n\r\n"));
        QCOMPARE(Run("7z", {"x", "-so", exe, "doc/sub/notice.txt"}).out, CompressibleText());
    }
    if (QStandardPaths::findExecutable("lhasa").isEmpty()) {
        QSKIP("lhasa is not installed: the archive is not read back by lhasa");
    } else {
        QCOMPARE(LhasaNames(lzh), expected);
        QCOMPARE(Run("lhasa", {"t", lzh}).exit, 0);
    }
}

void tst_EndToEnd::reproducible()
{
    // Two builds in different folders, time zones, locales and thread
    // counts give the same bytes.
    QDir().mkpath(path("one"));
    QDir().mkpath(path("two"));
    QProcessEnvironment a = BuildEnvironment();
    a.insert("TZ", "UTC");
    a.insert("LANG", "C.UTF-8");
    a.insert("LC_ALL", "C.UTF-8");
    a.insert("QUORIN_THREADS", "1");
    QProcessEnvironment b = BuildEnvironment();
    b.insert("TZ", "Asia/Tokyo");
    b.insert("LANG", "ja_JP.UTF-8");
    b.remove("LC_ALL");
    b.insert("QUORIN_THREADS", "4");

    const Result first = build({packList, "-o", path("one/setup.exe"), "--quiet"}, a);
    QVERIFY2(first.exit == 0, first.err.constData());
    const Result second = build({packList, "-o", path("two/setup.exe"), "--quiet"}, b);
    QVERIFY2(second.exit == 0, second.err.constData());
    const QByteArray one = ReadAll(path("one/setup.exe"));
    QVERIFY(!one.isEmpty());
    QVERIFY2(one == ReadAll(path("two/setup.exe")), "the two installers differ");

    // SOURCE_DATE_EPOCH decides the control files' time, so it changes the bytes.
    QDir().mkpath(path("three"));
    QProcessEnvironment c = a;
    c.insert("SOURCE_DATE_EPOCH", "1600000000");
    QCOMPARE(build({packList, "-o", path("three/setup.exe"), "--quiet"}, c).exit, 0);
    QVERIFY(ReadAll(path("three/setup.exe")) != one);
}

void tst_EndToEnd::archiverFailure()
{
    // A listed file that is missing but has an extraction path: the path
    // command names a member the archive does not hold.
    QVERIFY(QFile::remove(path("src/doc/readme.txt")));
    const Result r = build({packList, "--allow-missing"}, BuildEnvironment());
    QCOMPARE(r.exit, 1);
    QVERIFY2(r.err.startsWith("quorin-build: the archiver failed"), r.err.constData());
    QVERIFY(!r.out.isEmpty());  // what the archiver said
    QVERIFY(!QFileInfo::exists(path("out/setup.exe")));
    QVERIFY(!QFileInfo::exists(path("out/setup.lzh")));
    QVERIFY(!QFileInfo::exists(path("out/$")));
    QVERIFY(!QFileInfo::exists(path("out/!")));
}

QTEST_GUILESS_MAIN(tst_EndToEnd)
#include "tst_endtoend.moc"
