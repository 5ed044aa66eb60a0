// quorin-build with the real archiver library and installer stub: what the
// installer holds, as independent LHA readers see it, and that the bytes
// depend on nothing but the inputs.
#include "RealArchiver.h"

#include "outside/ProfileFile.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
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
    void missingFileWithAPathIsLeftOut();
    void sameNamesInRounds();
    void namesThatLookLikeSwitches();
    void injectionIsRefused();
    void keptFileLosesRemovedRows();
    void existingFilesBesideTheOutput();
    void reportKeepsEveryLine();
    void buildsSideBySide();
    void leftoversAreRemoved();
    void ciOptions();

private:
    QString path(const QString& rel) const { return root->path() + QLatin1Char('/') + rel; }
    Result build(const QStringList& args, const QProcessEnvironment& env) const
    {
        return Run(QStringLiteral(QUORIN_BUILD_EXE), args, env, root->path());
    }

    // A small pack list of its own: FILE entries "source=extract\\name" with
    // sources under src2/, a notice line, PACK = out/small.exe.
    QString smallList(const QString& name, const QList<QPair<QString, QString>>& files, const QString& notice = "hi") const;
    QStringList members(const QString& archive) const;
    QStringList entries(const QString& folder) const
    {
        QStringList e = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        e.sort();
        return e;
    }

    std::unique_ptr<QTemporaryDir> root;
    QString packList;
};

QString tst_EndToEnd::smallList(const QString& name, const QList<QPair<QString, QString>>& files, const QString& notice) const
{
    const QString list = path(name);
    ProfileFile p;
    p.setFileName(list, ProfileFile::Start::Empty);
    for (const auto& [source, target] : files)
        p.WriteValue("FILE", path("src2/" + source), target);
    p.WriteValue("SET", "$InstallDir", "C:\\Small");
    p.WriteValue("TELOP", "0", notice);
    p.WriteValue("PACK", "NAME", "small.exe");
    p.WriteValue("PACK", "PATH", path("out"));
    if (!p.Flush())
        qFatal("cannot write %s", qPrintable(list));
    return list;
}

QStringList tst_EndToEnd::members(const QString& archive) const
{
    if (QStandardPaths::findExecutable("7z").isEmpty())
        return LhasaNames(archive);
    return Paths(SevenZipMembers(archive));
}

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

    // The installer is the stub (its version block written with the
    // product's texts) followed by the archive. The kept LHA file
    // still holds the room its headers had for the renames; the installer's
    // copy does not, so it is never the larger of the two.
    const QByteArray stub = ReadAll(Stub());
    const QByteArray installer = ReadAll(exe);
    QVERIFY(StartsWithStub(installer, stub));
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
    // A "stub" that is itself an LHA archive: the library's check of the
    // installer finds the archive inside the stub and the self-extractor
    // command fails.
    const QString lha = QStringLiteral(QUORIN_BUILD_EXE).replace("quorin-build", "quorin-lha");
    QCOMPARE(Run(lha, {"a", path("bad-stub.lzh"), path("src/a.exe")}).exit, 0);
    QProcessEnvironment env = BuildEnvironment();
    env.insert("QUORIN_SFX_STUB", path("bad-stub.lzh"));
    const Result r = build({packList}, env);
    QCOMPARE(r.exit, 1);
    QVERIFY2(r.err.startsWith(QStringLiteral("quorin-build: 自己解凍書庫は作成されませんでした: ").toUtf8()), r.err.constData());
    // Standard output holds nothing of a failed build; --json and -v carry
    // what the archiver said.
    QCOMPARE(r.out, QByteArray());
    QCOMPARE(entries(path("out")), QStringList{});
}

void tst_EndToEnd::missingFileWithAPathIsLeftOut()
{
    // Left out of the add and of its path command, and named; the rest is
    // built.
    QVERIFY(QFile::remove(path("src/doc/readme.txt")));
    const Result r = build({packList, "--allow-missing"}, BuildEnvironment());
    QVERIFY2(r.exit == 0, r.err.constData());
    QVERIFY2(r.err.contains(path("src/doc/readme.txt").toUtf8()), r.err.constData());
    QCOMPARE(members(path("out/setup.exe")), (QStringList{"$", "!", "a.exe", "doc/sub/notice.txt", "bin/noise.dat"}));
    QCOMPARE(entries(path("out")), QStringList{"setup.exe"});
}

void tst_EndToEnd::sameNamesInRounds()
{
    Write(path("src2/a/config.ini"), "a", kOlder);
    Write(path("src2/b/config.ini"), "b", kOlder);
    Write(path("src2/c/Config.ini"), "root", kOlder);
    Write(path("src2/x.txt"), "x", kOlder);
    const QString list = smallList("same.qrnl", {{"a/config.ini", "plugins\\a\\config.ini"},
                                                 {"c/Config.ini", "Config.ini"},
                                                 {"x.txt", "x.txt"},
                                                 {"b/config.ini", "plugins\\b\\config.ini"}});
    const Result r = build({list}, BuildEnvironment());
    QVERIFY2(r.exit == 0, r.err.constData());
    const QString exe = path("out/small.exe");
    QStringList sorted = members(exe);
    sorted.sort();
    QCOMPARE(sorted, (QStringList{"!", "$", "Config.ini", "plugins/a/config.ini", "plugins/b/config.ini", "x.txt"}));
    if (!QStandardPaths::findExecutable("7z").isEmpty()) {
        QCOMPARE(Run("7z", {"x", "-so", exe, "plugins/a/config.ini"}).out, QByteArray("a"));
        QCOMPARE(Run("7z", {"x", "-so", exe, "plugins/b/config.ini"}).out, QByteArray("b"));
        QCOMPARE(Run("7z", {"x", "-so", exe, "Config.ini"}).out, QByteArray("root"));
    }
    // The installer reads it through: verify checks every member.
    QCOMPARE(Run(QStringLiteral(QUORIN_BUILD_EXE).replace("quorin-build", "quorin-lha"), {"t", exe}).exit, 0);
}

void tst_EndToEnd::namesThatLookLikeSwitches()
{
    Write(path("src2/-n.txt"), "n", kOlder);
    Write(path("src2/-a"), "a", kOlder);
    const QString list = smallList("dash.qrnl", {{"-n.txt", "doc\\-n.txt"}, {"-a", "-a"}});
    const Result r = build({list}, BuildEnvironment());
    QVERIFY2(r.exit == 0, r.err.constData());
    QStringList names = members(path("out/small.exe"));
    names.sort();
    QCOMPARE(names, (QStringList{"!", "$", "-a", "doc/-n.txt"}));
}

void tst_EndToEnd::injectionIsRefused()
{
    // A name that would close the quote and name files of the working
    // folder: refused before anything is written.
    Write(path(".ssh/id_rsa"), "secret", kOlder);
    Write(path(".profile"), "profile", kOlder);
    Write(path("src2/a\" .ssh \".profile"), "x", kOlder);
    const QString list = smallList("inject.qrnl", {{"a\" .ssh \".profile", "a\" .ssh \".profile"}});
    const Result r = build({list}, BuildEnvironment());
    QCOMPARE(r.exit, 8);
    QVERIFY2(r.err.contains("a\" .ssh \".profile"), r.err.constData());
    QCOMPARE(entries(path("out")), QStringList{});
}

void tst_EndToEnd::keptFileLosesRemovedRows()
{
    Write(path("src2/keep.txt"), "keep", kOlder);
    Write(path("src2/old.txt"), "old", kOlder);
    QString list = smallList("kept.qrnl", {{"keep.txt", "doc\\keep.txt"}, {"old.txt", "old.txt"}});
    QCOMPARE(build({list, "--keep-lha", "--quiet"}, BuildEnvironment()).exit, 0);
    QVERIFY(members(path("out/small.lzh")).contains("old.txt"));

    // The user takes old.txt out of the list; the kept file is reused and
    // the removed row does not ship.
    list = smallList("kept.qrnl", {{"keep.txt", "doc\\keep.txt"}});
    const Result r = build({list, "--keep-lha", "--json"}, BuildEnvironment());
    QVERIFY2(r.exit == 0, r.err.constData());
    const QString report = QJsonDocument::fromJson(r.out).object()["report"].toString();
    QVERIFY2(report.contains(QStringLiteral("削除     old.txt")), qPrintable(report));  // reused, not rebuilt
    const Result loud = build({list, "--keep-lha"}, BuildEnvironment());
    QCOMPARE(loud.exit, 0);
    QVERIFY2(loud.out.contains(QStringLiteral("LHAファイルが残されています").toUtf8()), loud.out.constData());
    for (const QString& archive : {path("out/small.exe"), path("out/small.lzh")}) {
        QStringList names = members(archive);
        names.sort();
        QCOMPARE(names, (QStringList{"!", "$", "doc/keep.txt"}));
    }
}

void tst_EndToEnd::existingFilesBesideTheOutput()
{
    // The user's own archive beside the chosen output, and a name without
    // ".exe": both stay, the installer lands exactly at the chosen path.
    Write(path("src2/f.txt"), "f", kOlder);
    const QString list = smallList("beside.qrnl", {{"f.txt", "f.txt"}});
    Write(path("out/tools.lzh"), "the user's own archive", kOlder);
    Write(path("out/notes.txt"), "notes", kOlder);
    QCOMPARE(build({list, "-o", path("out/tools.exe"), "--quiet"}, BuildEnvironment()).exit, 0);
    QCOMPARE(ReadAll(path("out/tools.lzh")), QByteArray("the user's own archive"));
    QVERIFY(StartsWithStub(ReadAll(path("out/tools.exe")), ReadAll(Stub())));

    for (const QString& name : {QStringLiteral("setup"), QStringLiteral("notes.txt"), QStringLiteral("a.exe.exe")}) {
        const Result r = build({list, "-o", path("out/" + name), "--quiet"}, BuildEnvironment());
        QVERIFY2(r.exit == 0, r.err.constData());
        QVERIFY2(StartsWithStub(ReadAll(path("out/" + name)), ReadAll(Stub())), qPrintable(name));
    }
    QCOMPARE(entries(path("out")), (QStringList{"a.exe.exe", "notes.txt", "setup", "tools.exe",
                                                "tools.lzh"}));

    // A quote in the output would split the archiver's commands: refused
    // before anything is written.
    const Result quoted = build({list, "-o", path("out/q\" -x .exe"), "--quiet"}, BuildEnvironment());
    QCOMPARE(quoted.exit, 4);
    QVERIFY2(QString::fromUtf8(quoted.err).contains(QStringLiteral("出力先のパスに")), quoted.err.constData());
    QCOMPARE(entries(path("out")), (QStringList{"a.exe.exe", "notes.txt", "setup", "tools.exe",
                                                "tools.lzh"}));
}

void tst_EndToEnd::reportKeepsEveryLine()
{
    // One row: the answers of the add and the self-extractor command keep
    // the lines of "$" and "!" and the user's file.
    Write(path("src2/only.txt"), "only", kOlder);
    const QString list = smallList("one.qrnl", {{"only.txt", "only.txt"}});
    const Result r = build({list, "--json"}, BuildEnvironment());
    QVERIFY2(r.exit == 0, r.err.constData());
    const QString out = QJsonDocument::fromJson(r.out).object()["report"].toString();
    for (const QString& line : {QStringLiteral("$"), QStringLiteral("!"), QStringLiteral("only.txt"),
                                QStringLiteral("インストーラの格納ファイル 3 個を検査しました")})
        QVERIFY2(out.contains(line), qPrintable(out));
    // The archiver's paths name the output, not the build's private folder.
    QVERIFY2(out.contains(QStringLiteral("作成     ") + path("out/small.exe")), qPrintable(out));
}

void tst_EndToEnd::buildsSideBySide()
{
    // Two builds into one folder at once, each with its own notice: each
    // installer carries its own.
    if (QStandardPaths::findExecutable("7z").isEmpty())
        QSKIP("7z is not installed");
    Write(path("src2/f.txt"), "f", kOlder);
    const QString a = smallList("a.qrnl", {{"f.txt", "f.txt"}}, "notice A");
    const QString b = smallList("b.qrnl", {{"f.txt", "f.txt"}}, "notice B");
    for (int round = 0; round < 3; ++round) {
        QProcess one, two;
        for (QProcess* p : {&one, &two})
            p->setProcessEnvironment(BuildEnvironment());
        one.start(QStringLiteral(QUORIN_BUILD_EXE), {a, "-o", path("out/A.exe"), "--quiet"});
        two.start(QStringLiteral(QUORIN_BUILD_EXE), {b, "-o", path("out/B.exe"), "--quiet"});
        QVERIFY(one.waitForFinished(60000) && two.waitForFinished(60000));
        QCOMPARE(one.exitCode(), 0);
        QCOMPARE(two.exitCode(), 0);
        QCOMPARE(Run("7z", {"x", "-so", path("out/A.exe"), "!"}).out, QByteArray("notice A\r\n"));
        QCOMPARE(Run("7z", {"x", "-so", path("out/B.exe"), "!"}).out, QByteArray("notice B\r\n"));
    }
}

void tst_EndToEnd::leftoversAreRemoved()
{
    // What killed builds of this output left beside it.
    Write(path("out/.small.lzh.quorin-Kill3d/small.lzh"), "half", kOlder);
    Write(path("out/.small.lzh.quorin-Kill3d/!"), "old notice", kOlder);
    Write(path("out/small.lzh.tmpAb12Cd"), "half", kOlder);
    Write(path("out/small.exe.tmpAb12Cd"), "half", kOlder);
    Write(path("src2/f.txt"), "f", kOlder);
    const QString list = smallList("left.qrnl", {{"f.txt", "f.txt"}});
    QCOMPARE(build({list, "--quiet"}, BuildEnvironment()).exit, 0);
    QCOMPARE(entries(path("out")), QStringList{"small.exe"});
}

void tst_EndToEnd::ciOptions()
{
    // --set and --json: the installer holds the changed set-up, the pack
    // list keeps its bytes, and the JSON names what the installer holds.
    const QByteArray listBytes = ReadAll(packList);
    QDir().mkpath(path("one"));
    QDir().mkpath(path("two"));
    const QStringList set{"--set", "$WindowTitle=Viewer 1.2", "--set", "$InstallTitle=Viewer 1.3 = beta"};
    const Result r = build(QStringList{packList, "-o", "one/setup.exe", "--json"} + set, BuildEnvironment());
    QVERIFY2(r.exit == 0, r.err.constData());
    QCOMPARE(ReadAll(packList), listBytes);
    const QString exe = path("one/setup.exe");
    const QByteArray bytes = ReadAll(exe);
    const QString sha = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    const QJsonObject o = QJsonDocument::fromJson(r.out).object();
    QCOMPARE(o["verdict"].toString(), QStringLiteral("built"));
    QCOMPARE(o["exitCode"].toInt(), 0);
    QCOMPARE(o["sha256"].toString(), sha);
    QCOMPARE(o["size"].toInteger(), bytes.size());

    const QStringList expected{"$", "!", "a.exe", "doc\\readme.txt", "doc\\sub\\notice.txt", "bin\\noise.dat"};
    const QStringList sources{{}, {}, "src/a.exe", "src/doc/readme.txt", "src/doc/sub/notice.txt", "src/bin/noise.dat"};
    const QJsonArray members = o["members"].toArray();
    QCOMPARE(members.size(), expected.size());
    const QRegularExpression method(QStringLiteral("^-lh[0-7]-$"));
    for (qsizetype i = 0; i < members.size(); ++i) {
        const QJsonObject m = members[i].toObject();
        QCOMPARE(m["path"].toString(), expected[i]);
        QVERIFY2(method.match(m["method"].toString()).hasMatch(), qPrintable(m["method"].toString()));
        if (!sources[i].isEmpty())
            QCOMPARE(m["size"].toInteger(), QFileInfo(path(sources[i])).size());
    }
    // The text compresses; the noise is stored as it is.
    QVERIFY(members[4].toObject()["packedSize"].toInteger() < members[4].toObject()["size"].toInteger() / 4);
    QCOMPARE(members[5].toObject()["method"].toString(), QStringLiteral("-lh0-"));

    if (QStandardPaths::findExecutable("7z").isEmpty()) {
        qWarning("7z is not installed: the installer is not read back by 7z");
    } else {
        QStringList seen = Paths(SevenZipMembers(exe));
        for (QString& p : seen)
            p.replace(u'/', u'\\');
        QCOMPARE(seen, expected);
        const QByteArray setup = Run("7z", {"x", "-so", exe, "$"}).out;
        // The --set key in its place among the settings.
        QCOMPARE(setup, QStringLiteral("$WindowTitle=Viewer 1.2\r\n$InstallTitle=Viewer 1.3 = beta\r\n$Command=a.exe\r\n"
                                       "$Group=Test,Read me,doc\\readme.txt\r\n").toUtf8());
        QCOMPARE(members[0].toObject()["size"].toInteger(), setup.size());
    }

    // The same pack list through a pipe, -v: the same bytes, and the hash said.
    const Result piped = Run(QStringLiteral(QUORIN_BUILD_EXE), QStringList{"-", "-o", "two/setup.exe", "-v"} + set,
                             BuildEnvironment(), root->path(), listBytes);
    QVERIFY2(piped.exit == 0, piped.err.constData());
    QCOMPARE(ReadAll(path("two/setup.exe")), bytes);
    QVERIFY2(piped.out.contains(QStringLiteral("  doc\\sub\\notice.txt  <- %1\n").arg(path("src/doc/sub/notice.txt")).toUtf8()),
             piped.out.constData());
    QVERIFY(piped.out.endsWith(("SHA-256: " + sha + "\n").toUtf8()));

    // A dry run and a warning as an error write nothing, with the real library too.
    QVERIFY(QFile::remove(path("src/a.exe")));
    QDir().mkpath(path("three"));
    for (const QStringList& args : {QStringList{"--dry-run", "--allow-missing"}, QStringList{"--allow-missing", "--warnings-as-errors"}}) {
        const Result stopped = build(QStringList{packList, "-o", "three/setup.exe"} + args, BuildEnvironment());
        QCOMPARE(stopped.exit, args.contains("--dry-run") ? 0 : 9);
        QCOMPARE(entries(path("three")), QStringList());
    }
}

QTEST_GUILESS_MAIN(tst_EndToEnd)
#include "tst_endtoend.moc"
