// quorin-build's member cache and kept LHA file with the real archiver and
// stub: on by default in its place, the same installer with it, without it
// and whatever it holds, a folder that cannot be written said once, two
// builds at once sharing one cache, and --keep-lha built again and again.
#include "RealArchiver.h"

#include "outside/ProfileFile.h"

#include <QDirIterator>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace RealArchiver;

namespace {

// Each test runs the real quorin-build program in a fresh temporary folder and judges it by exit
// code, messages, JSON report and the bytes of the installer. init() writes three source files and
// a pack list; build() starts the program there, and env() points the cache's default places into
// the same folder so that nothing outside it is touched. The tests share no files. A build with
// --no-cache usually gives the reference bytes, and builds with an empty, filled, damaged or
// shared cache must match them exactly.
constexpr qint64 kOlder = 1577836800;  // 2020-01-01 00:00:00 UTC

QByteArray Text(int lines, int seed)
{
    QByteArray text;
    for (int i = 0; i < lines; ++i)
        text += "line " + QByteArray::number(i) + " of file " + QByteArray::number(seed) + ": " +
                QByteArray::number((i * 7919 + seed) % 1000) + "\n";
    return text;
}

}  // namespace

class tst_MemberCache : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void onByDefaultInItsPlace_data();
    void onByDefaultInItsPlace();
    void theSameInstallerWhateverTheCacheHolds();
    void aFolderThatCannotBeWrittenIsSaidOnce();
    void twoBuildsAtOnceShareOneCache();
    void keepLhaAgainAndAgain();

private:
    QString path(const QString& rel) const { return root->path() + u'/' + rel; }
    // The program runs with the test's folder as its working folder, which is what makes a
    // relative option such as --cache-dir=mine land under root.
    Result build(QStringList args, const QProcessEnvironment& env) const
    {
        return Run(QStringLiteral(QUORIN_BUILD_EXE), args, env, root->path());
    }
    // The environment with the cache's default place under the test's folder.
    QProcessEnvironment env() const
    {
        // HOME is set as well as XDG_CACHE_HOME because a row may remove the latter, and the
        // fallback ~/.cache must then still lie in the test's folder.
        QProcessEnvironment e = BuildEnvironment();
        e.insert("XDG_CACHE_HOME", path("xdg"));
        e.insert("HOME", path("home"));
        return e;
    }
    // Output that is no JSON object parses to an empty one, and numbers looked up in it read as 0.
    // A check for 0 misses therefore needs the check of the hits beside it.
    static QJsonObject Json(const Result& r) { return QJsonDocument::fromJson(r.out).object(); }
    // The cache's entry files under `folder`.
    static int Entries(const QString& folder)
    {
        // Only names of exactly 64 characters count as entries, so CACHEDIR.TAG or other files are
        // left out. A folder that does not exist gives 0.
        int n = 0;
        QDirIterator it(folder + "/members", QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            n += QFileInfo(it.next()).fileName().size() == 64;
        return n;
    }
    void writeList(const QString& name, const QStringList& files) const;

    std::unique_ptr<QTemporaryDir> root;
};

void tst_MemberCache::initTestCase()
{
    // A skip in initTestCase() skips all tests of the class, since each of them needs an installer
    // made from the stub.
    if (Stub().isEmpty())
        QSKIP("the installer stub quorin-sfx.exe is not built (needs mingw-w64; or set QUORIN_SFX_STUB)");
}

void tst_MemberCache::init()
{
    // A new folder for each test, and for each data row, means that a cache always starts out
    // empty.
    root = std::make_unique<QTemporaryDir>();
    QVERIFY(root->isValid());
    Write(path("src/a.txt"), Text(20000, 1), kOlder);
    Write(path("src/b.txt"), Text(3000, 2), kOlder);
    Write(path("src/c.txt"), Text(500, 3), kOlder);
    QDir().mkpath(path("out"));
    writeList("list.qrnl", {"a.txt", "b.txt", "c.txt"});
}

// Destroying the QTemporaryDir removes the folder with everything the builds left in it.
void tst_MemberCache::cleanup() { root.reset(); }

void tst_MemberCache::writeList(const QString& name, const QStringList& files) const
{
    // Starts from an empty list, so writing list.qrnl a second time drops the files named before.
    // "a.txt" becomes the source src/a.txt under root, installed as doc\a.txt.
    ProfileFile p;
    p.setFileName(path(name), ProfileFile::Start::Empty);
    for (const QString& f : files)
        p.WriteValue("FILE", path("src/" + f), "doc\\" + f);
    p.WriteValue("SET", "$InstallDir", "C:\\Cached");
    p.WriteValue("TELOP", "0", "hello");
    // A failure here marks the test as failed but returns from this helper only; the caller goes
    // on.
    QVERIFY(p.Flush());
}

// Where the cache goes with the environment and options of each row.
void tst_MemberCache::onByDefaultInItsPlace_data()
{
    QTest::addColumn<QString>("xdg");       // XDG_CACHE_HOME; "-": unset
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("expected");  // the folder that gets the entries; empty: none anywhere
    // {root} is a placeholder: the folder is made anew by init() for each row and is not known
    // when the rows are written.
    QTest::newRow("XDG_CACHE_HOME") << "{root}/xdg" << QStringList{} << "{root}/xdg/quorin";
    QTest::newRow("no XDG_CACHE_HOME: ~/.cache") << "-" << QStringList{} << "{root}/home/.cache/quorin";
    QTest::newRow("a relative XDG_CACHE_HOME is not used") << "rel" << QStringList{} << "{root}/home/.cache/quorin";
    QTest::newRow("--cache-dir") << "{root}/xdg" << QStringList{"--cache-dir", "{root}/mine"} << "{root}/mine";
    QTest::newRow("--cache-dir relative") << "{root}/xdg" << QStringList{"--cache-dir=mine"} << "{root}/mine";
    QTest::newRow("--no-cache") << "{root}/xdg" << QStringList{"--no-cache"} << "";
}

void tst_MemberCache::onByDefaultInItsPlace()
{
    QFETCH(QString, xdg);
    QFETCH(QStringList, options);
    QFETCH(QString, expected);
    // Takes its string by value, so the replacement changes a copy and the row's own text keeps
    // its placeholder.
    const auto at = [&](QString s) { return s.replace("{root}", root->path()); };
    QProcessEnvironment e = env();
    if (xdg == "-")
        e.remove("XDG_CACHE_HOME");
    else
        e.insert("XDG_CACHE_HOME", at(xdg));
    QStringList args{path("list.qrnl"), "-o", path("out/setup.exe"), "--json"};
    for (const QString& o : options)
        args << at(o);
    // The first build fills the cache and the second, with the same arguments, must be served from
    // it.
    const Result first = build(args, e);
    QVERIFY2(first.exit == 0, first.err.constData());
    const Result again = build(args, e);
    QVERIFY2(again.exit == 0, again.err.constData());
    const QJsonObject cache = Json(again)["cache"].toObject();
    if (expected.isEmpty()) {
        QVERIFY(Json(again)["cache"].isNull());
        // The home folder is never created by the test, so its mere existence would show that the
        // build had written there.
        for (const char* place : {"xdg", "home", "mine", "rel"})
            QVERIFY2(!QFileInfo::exists(path(place)), place);
        return;
    }
    // The report names the folder in full even where the option was relative: "mine" is reported
    // as root/mine.
    QCOMPARE(cache["folder"].toString(), at(expected));
    QVERIFY(QFileInfo(at(expected) + "/CACHEDIR.TAG").isFile());
    // "$", "!" and the three files: compressed once, then taken as they are.
    QCOMPARE(Json(first)["cache"].toObject()["misses"].toInt(), 5);
    QCOMPARE(cache["hits"].toInt(), 5);
    QCOMPARE(cache["misses"].toInt(), 0);
    QCOMPARE(Entries(at(expected)), 5);
    for (const char* place : {"xdg", "home", "mine"}) {
        // Skips the place that holds the expected folder; the others must not have been made. For
        // root/home/.cache/quorin, home is skipped while xdg and mine must be absent.
        if (!at(expected).startsWith(path(place)))
            QVERIFY2(!QFileInfo::exists(path(place)), place);
    }
}

void tst_MemberCache::theSameInstallerWhateverTheCacheHolds()
{
    const QProcessEnvironment e = env();
    // Builds list.qrnl under a new output name and returns the installer's bytes. Each call has
    // its own name, so a file from an earlier call cannot be taken for the result. A failed build
    // is only warned about here and shows up when the bytes are compared.
    const auto installer = [&](const QString& name, const QStringList& more) {
        const Result r = build(QStringList{path("list.qrnl"), "-o", path("out/" + name), "--quiet"} + more, e);
        if (r.exit != 0)
            qWarning("%s", r.err.constData());
        QFile f(path("out/" + name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray plain = installer("plain.exe", {"--no-cache"});
    // Without this check, two builds that both wrote nothing would compare as equal.
    QVERIFY(!plain.isEmpty());
    QVERIFY(!QFileInfo::exists(path("xdg")));

    // Filled by another pack list with another output first: some files
    // alike, one changed, one more.
    Write(path("src/other/a.txt"), Text(20000, 1), kOlder + 50);
    // Same file name and number of lines as src/c.txt but other bytes; an entry chosen by the name
    // alone would put the wrong text into the installer.
    Write(path("src/other/c.txt"), Text(500, 33), kOlder);
    Write(path("src/other/d.txt"), Text(900, 4), kOlder);
    writeList("other.qrnl", {"other/a.txt", "other/c.txt", "other/d.txt"});
    QCOMPARE(build({path("other.qrnl"), "-o", path("elsewhere.exe"), "--quiet"}, e).exit, 0);

    // The first build finds a cache filled by the other list, the second one also finds what the
    // first added. Neither may change a byte.
    QCOMPARE(installer("first.exe", {}), plain);
    QCOMPARE(installer("second.exe", {}), plain);
    // One file changed: the same bytes as a build of the change without it.
    Write(path("src/b.txt"), Text(3000, 22), kOlder);
    const QByteArray changed = installer("changed-plain.exe", {"--no-cache"});
    // Shows that the edit reaches the installer at all; otherwise the next comparison would also
    // pass with a stale entry for b.txt.
    QVERIFY(changed != plain);
    QCOMPARE(installer("changed.exe", {}), changed);
    // The entries damaged: cut, or another program's file.
    QDirIterator it(path("xdg/quorin/members"), QDir::Files, QDirIterator::Subdirectories);
    // Counts the entries and alternates the damage: the 1st, 3rd and 5th are overwritten at their
    // start, the 2nd and 4th are cut to half their size.
    int damaged = 0;
    while (it.hasNext()) {
        const QString entry = it.next();
        if (QFileInfo(entry).fileName().size() != 64)
            continue;
        QFile f(entry);
        // ReadWrite does not truncate, so an overwritten entry keeps its old bytes after the
        // foreign text.
        QVERIFY(f.open(QIODevice::ReadWrite));
        if (damaged++ % 2)
            QVERIFY(f.resize(f.size() / 2));
        else
            f.write("GIF89a another program's file");
    }
    // At least the five members of list.qrnl must have been hit, or the last comparison would
    // prove nothing.
    QVERIFY(damaged >= 5);
    QCOMPARE(installer("damaged.exe", {}), changed);
}

void tst_MemberCache::aFolderThatCannotBeWrittenIsSaidOnce()
{
    // A plain file in place of the parent folder makes creating the cache fail for every user,
    // root included, which removed write permissions would not.
    Write(path("blocked"), "a file where the cache folder would be", kOlder);
    const Result plain = build({path("list.qrnl"), "-o", path("out/plain.exe"), "--quiet", "--no-cache"}, env());
    QCOMPARE(plain.exit, 0);
    // The plain build says nothing at all, so what the next build prints comes from the cache
    // folder.
    QCOMPARE(plain.err, QByteArray());
    const Result r = build({path("list.qrnl"), "-o", path("out/setup.exe"), "--quiet", "--cache-dir", path("blocked/quorin")}, env());
    QVERIFY2(r.exit == 0, r.err.constData());
    const QByteArray note = QStringLiteral("キャッシュのフォルダに書き込めない").toUtf8();
    // Five members could each fail to be stored, yet the note may appear once only.
    QCOMPARE(r.err.count(note), 1);
    QVERIFY2(r.err.contains(path("blocked").toUtf8()), r.err.constData());
    QVERIFY2(r.err.startsWith("quorin-build: "), r.err.constData());
    QFile a(path("out/plain.exe")), b(path("out/setup.exe"));
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    // The unusable cache costs the note and nothing else: exit code 0 and the same installer.
    QCOMPARE(b.readAll(), a.readAll());
}

void tst_MemberCache::twoBuildsAtOnceShareOneCache()
{
    // A large member keeps both builds busy for longer, so that they overlap in the cache.
    Write(path("src/big.txt"), Text(120000, 9), kOlder);
    writeList("big.qrnl", {"a.txt", "b.txt", "c.txt", "big.txt"});
    const Result plain = build({path("big.qrnl"), "-o", path("out/plain.exe"), "--quiet", "--no-cache"}, env());
    QCOMPARE(plain.exit, 0);
    QFile p(path("out/plain.exe"));
    QVERIFY(p.open(QIODevice::ReadOnly));
    const QByteArray expected = p.readAll();
    // Round 0 starts with no cache folder, so both builds fill it; round 1 starts with the entries
    // that round 0 left.
    for (int round = 0; round < 2; ++round) {
        QProcess one, two;
        for (QProcess* proc : {&one, &two}) {
            proc->setProcessEnvironment(env());
            proc->setWorkingDirectory(root->path());
        }
        // Each build has its own output file. The cache folder is what they contend for.
        one.start(QUORIN_BUILD_EXE, {path("big.qrnl"), "-o", path("out/one.exe"), "--quiet", "--cache-dir", path("shared")});
        two.start(QUORIN_BUILD_EXE, {path("big.qrnl"), "-o", path("out/two.exe"), "--quiet", "--cache-dir", path("shared")});
        for (QProcess* proc : {&one, &two}) {
            QVERIFY(proc->waitForFinished(120000));
            QVERIFY2(proc->exitCode() == 0, proc->readAllStandardError().constData());
        }
        for (const char* name : {"out/one.exe", "out/two.exe"}) {
            QFile f(path(name));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY2(f.readAll() == expected, qPrintable(QString::fromUtf8(name) + " in round " + QString::number(round)));
        }
    }
    // Every entry whole: a third build takes all of them.
    const Result third = build({path("big.qrnl"), "-o", path("out/three.exe"), "--json", "--cache-dir", path("shared")}, env());
    QCOMPARE(third.exit, 0);
    // Six members: "$", "!" and the four files of big.qrnl.
    QCOMPARE(Json(third)["cache"].toObject()["hits"].toInt(), 6);
    QCOMPARE(Json(third)["cache"].toObject()["misses"].toInt(), 0);
}

void tst_MemberCache::keepLhaAgainAndAgain()
{
    // An output the pack list does not name: only the record beside the
    // kept file says whose it is.
    const QStringList args{path("list.qrnl"), "-o", path("out/custom.exe"), "--keep-lha", "--json"};
    Result r = build(args, env());
    QVERIFY2(r.exit == 0, r.err.constData());
    // Both names follow the output: custom.exe gives custom.lzh, and the record is a hidden file
    // beside it.
    QVERIFY(QFileInfo::exists(path("out/custom.lzh")));
    QVERIFY(QFileInfo::exists(path("out/.custom.lzh.quorin.kept")));
    // Again, with a file taken out of the list: the kept file is reused.
    writeList("list.qrnl", {"a.txt", "b.txt"});
    r = build(args, env());
    QVERIFY2(r.exit == 0, r.err.constData());
    QVERIFY2(Json(r)["report"].toString().contains(QStringLiteral("削除     doc\\c.txt")), r.out.constData());
    // Once more with nothing changed: the file as the second build left it must also be recognised
    // as the build's own.
    r = build(args, env());
    QVERIFY2(r.exit == 0, r.err.constData());

    // Someone else's bytes in it since: never overwritten.
    {
        // The inner block closes the file and so flushes the appended bytes before the next build
        // reads it.
        QFile f(path("out/custom.lzh"));
        QVERIFY(f.open(QIODevice::Append));
        f.write("appended by hand");
    }
    QFile kept(path("out/custom.lzh"));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    const QByteArray before = kept.readAll();
    kept.close();
    r = build(args, env());
    // The record is still there, but the file no longer is what the build left, so the build
    // refuses with 4 instead of replacing it.
    QCOMPARE(r.exit, 4);
    QVERIFY2(r.err.contains(QStringLiteral("LHAファイルが既にあります").toUtf8()), r.err.constData());
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), before);
    kept.close();

    // A file of that name that no build made: never overwritten either.
    Write(path("out/tools.lzh"), "the user's own archive", kOlder);
    // Here no record lies beside the file, and the answer is the same: exit code 4 and untouched
    // bytes.
    r = build({path("list.qrnl"), "-o", path("out/tools.exe"), "--keep-lha"}, env());
    QCOMPARE(r.exit, 4);
    QFile tools(path("out/tools.lzh"));
    QVERIFY(tools.open(QIODevice::ReadOnly));
    QCOMPARE(tools.readAll(), QByteArray("the user's own archive"));
}

// Runs without a GUI, so no display is needed. The .moc include has to follow because the Q_OBJECT
// class is defined in this source file.
QTEST_GUILESS_MAIN(tst_MemberCache)
#include "tst_membercache.moc"
