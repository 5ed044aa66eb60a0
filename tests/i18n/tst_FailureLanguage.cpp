// A build that fails says so in one language, reason included: a source
// that cannot be read, a full disk, the archiver refusing (no installer
// stub), for the window and for quorin-build, in Japanese and in English.
// Each message names the file and the reason in the language chosen and
// holds no word of the other, the archiver's own report included.
#include "RealArchiver.h"
#include "ScriptedWindow.h"
#include "ShownTexts.h"
#include "outside/UiLanguage.h"
#include "outside/UnlhaLibrary.h"

#include <QTemporaryDir>
#include <QTest>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace RealArchiver;
using UiLanguage::Language;
// Makes the enum known to Qt's meta-type system, through which addColumn<Language>() and QFETCH
// pass the language of a row.
Q_DECLARE_METATYPE(UiLanguage::Language)

namespace {

// Bytes that do not compress, from a small generator: the same every run.
QByteArray Noise(int n)
{
    QByteArray out(n, '\0');
    // The fixed start value gives the same bytes in each run. The multiplication wraps modulo
    // 2^32, which unsigned arithmetic defines, and the top byte is taken because the low bits of
    // such a generator repeat after short periods. From 11 the first step gives 1032213998, whose
    // top byte is 61.
    quint32 seed = 11;
    for (char& c : out) {
        seed = seed * 1664525u + 1013904223u;
        c = static_cast<char>(seed >> 24);
    }
    return out;
}

// A 128 KiB disk for as long as it lives, where this machine lets the test
// mount one (root with the right to mount).
class SmallDisk {
public:
    // mkpath comes first because mount needs an existing folder. A failed mount is no error here:
    // mounted() stays false and Prepare() turns that into a skip. Mode 0777 lets the window write
    // to the disk while AsNobody is in force.
    explicit SmallDisk(const QString& at) : at_(QFile::encodeName(at))
    {
        QDir().mkpath(at);
        mounted_ = ::mount("tmpfs", at_.constData(), "tmpfs", 0, "size=128k,mode=0777") == 0;
    }
    ~SmallDisk()
    {
        // Unmounts only what the constructor mounted. MNT_DETACH takes the disk out of the tree at
        // once even if a file on it is still open, so the folder around it can be removed
        // afterwards.
        if (mounted_)
            ::umount2(at_.constData(), MNT_DETACH);
    }
    // A copy would unmount the same place a second time.
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool mounted() const { return mounted_; }

private:
    QByteArray at_;
    bool mounted_ = false;
};

// Root reads every file: for the time it lives the process acts as nobody
// (all its threads), so a file without read permission cannot be read.
class AsNobody {
public:
    AsNobody() : wasRoot_(::geteuid() == 0)
    {
        // The group goes first: once the user is no longer root, the process has no right to
        // change it. If setegid fails, seteuid is not tried and dropped_ stays false, which
        // works() reports.
        if (wasRoot_)
            dropped_ = ::setegid(65534) == 0 && ::seteuid(65534) == 0;
    }
    ~AsNobody()
    {
        // The reverse order: the user must be root again before the group can be set back. The way
        // back is open because seteuid leaves the saved user ID as it was.
        if (wasRoot_) {
            (void)!::seteuid(0);
            (void)!::setegid(0);
        }
    }
    AsNobody(const AsNobody&) = delete;
    AsNobody& operator=(const AsNobody&) = delete;
    // True also when the process was not root to begin with, since the mode of a file then holds
    // for it anyway.
    bool works() const { return !wasRoot_ || dropped_; }

private:
    bool wasRoot_;
    bool dropped_ = false;
};

}  // namespace

// A row of failureSaysItInOneLanguage() goes through init(), which makes a fresh folder, then
// Prepare(), which sets up the cause, then the window or quorin-build, and last Check().
// everyLineOfQuorinBuild() has the same fresh folder but runs quorin-build with arguments of its
// own.
class tst_FailureLanguage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    // QTest calls this after a row however it ended, so the small disk is unmounted even when a
    // check returned early.
    void cleanup() { disk_.reset(); }
    // InTheWindow() leaves the language of its last row installed, so Japanese is put back at the
    // end.
    void cleanupTestCase() { UiLanguage::Install(Language::Japanese); }
    void failureSaysItInOneLanguage_data();
    void failureSaysItInOneLanguage();
    void everyLineOfQuorinBuild_data();
    void everyLineOfQuorinBuild();

private:
    QString path(const QString& rel) const { return dir_->path() + u'/' + rel; }
    // Sets up `cause`: the pack list to build and the output; false with a
    // reason when this machine cannot make it.
    bool Prepare(const QString& cause, QString* list, QString* output, QString* skip);
    // The window builds inside this process, quorin-build in a child process. Both want each piece
    // of `says` in what was said.
    void InTheWindow(const QString& cause, Language language, const QStringList& says, const QString& list, const QString& output);
    void WithQuorinBuild(const QString& cause, Language language, const QStringList& says, const QString& list,
                         const QString& output);
    void Check(const QString& said, bool japanese);

    std::unique_ptr<QTemporaryDir> dir_;
    // Declared after dir_ and so destroyed before it: the disk is mounted inside that folder,
    // which cannot be removed while the mount stands.
    std::unique_ptr<SmallDisk> disk_;
};

void tst_FailureLanguage::initTestCase()
{
    // A skip in initTestCase leaves out the whole class. Without a stub the builds could not reach
    // the cause that their row is about.
    if (Stub().isEmpty())
        QSKIP("the installer stub quorin-sfx.exe is not built (needs mingw-w64; or set QUORIN_SFX_STUB)");
}

void tst_FailureLanguage::init()
{
    // Comes before dir_ is replaced, since that assignment deletes the old folder, with the mount
    // point in it.
    disk_.reset();
    // QTemporaryDir opens its folder to the owner alone. 0x7777 sets Qt's read, write and execute
    // flags for owner, user, group and others.
    dir_ = std::make_unique<QTemporaryDir>();
    // Nobody walks in it too.
    QVERIFY(QFile::setPermissions(dir_->path(), QFileDevice::Permissions(0x7777)));
    Touch(path("src/readme.txt"), "read me\r\n");
    // 300000 bytes of noise stay far above the 131072 bytes of the small disk even after
    // archiving, so the "disk full" rows cannot succeed by compressing well.
    Touch(path("src/big.bin"), Noise(300000));
    Touch(path("src/secret.txt"), "secret");
    // With mode 0 an ordinary user cannot open the file, but root still can, which is why the rows
    // that list it give up root first.
    QCOMPARE(::chmod(QFile::encodeName(path("src/secret.txt")).constData(), 0), 0);
    QVERIFY(QDir().mkpath(path("out")));
    // The umask takes rights away from a folder that mkpath makes, so they are set explicitly.
    QCOMPARE(::chmod(QFile::encodeName(path("out")).constData(), 0777), 0);
    // The builds keep their member cache in the test's folder, where nobody
    // may write too, not in the user's own.
    QVERIFY(QDir().mkpath(path("xdg")));
    QCOMPARE(::chmod(QFile::encodeName(path("xdg")).constData(), 0777), 0);
    // Set again for each row, as the folder it names is a new one each time.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(path("xdg")));
}

// The base pack list names two readable files; a cause adds a file, moves the output or prepares
// another library. A small disk that cannot be mounted is the one case that returns false, with
// *skip filled and no pack list written.
bool tst_FailureLanguage::Prepare(const QString& cause, QString* list, QString* output, QString* skip)
{
    *list = path("src/list.qrnl");
    *output = path("out/setup.exe");
    // Two entries here and a third for the unreadable source: InTheWindow() expects exactly these
    // row counts, so an entry added here must be counted there too.
    QByteArray files = "readme.txt=readme.txt\r\nbig.bin=data\\big.bin\r\n";
    if (cause == u"unreadable source") {
        files += "secret.txt=secret.txt\r\n";
    } else if (cause == u"disk full") {
        // Held in the member, not in a local, because the disk must stay mounted until the build
        // has run. The sources stay on the ordinary disk, so reading them works and writing the
        // output is what fails.
        disk_ = std::make_unique<SmallDisk>(path("small"));
        if (!disk_->mounted()) {
            *skip = QStringLiteral("cannot mount a small disk here (needs root with the right to mount)");
            return false;
        }
        *output = path("small/setup.exe");
    } else if (cause == u"archiver refused") {
        // A library of its own with no stub beside it, and none named.
        QDir().mkpath(path("lib"));
        // The copy is alone in its folder, so a search beside the library finds no stub.
        QFile::copy(QStringLiteral(QUORIN_REAL_UNLHA), path("lib/libunlha32.so"));
    }
    // Written after the branches, because `files` may have grown in one of them.
    Touch(*list, "[FILE]\r\n" + files + "[SET]\r\n$InstallTitle=Viewer\r\n");
    return true;
}

// What the message says, by cause and language: the reason and a piece of
// the line that leads it; the same for the window and quorin-build.
void tst_FailureLanguage::failureSaysItInOneLanguage_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("cause");
    QTest::addColumn<Language>("language");
    QTest::addColumn<QStringList>("says");
    for (const char* program : {"window", "quorin-build"}) {
        // QTest matches the streamed values to the columns by position, so their order must follow
        // the addColumn calls. Six calls for each of the two programs give twelve rows, with names
        // like "window: disk full, en".
        const auto row = [program](const char* cause, Language language, const QStringList& says) {
            QTest::newRow(qPrintable(QStringLiteral("%1: %2, %3").arg(QLatin1String(program), QLatin1String(cause), UiLanguage::Code(language))))
                << QString::fromLatin1(program) << QString::fromLatin1(cause) << language << says;
        };
        row("unreadable source", Language::Japanese, {"次の理由で自己解凍書庫を作成できません。", "ファイルを読めません(アクセスが拒否されました): "});
        row("unreadable source", Language::English, {"The installer cannot be created, for these reasons:", "Cannot read the file (Access denied): "});
        row("disk full", Language::Japanese, {"ディスクの空き容量が足りません"});
        row("disk full", Language::English, {"Not enough free space on the disk"});
        // Matched in two pieces: what follows the open bracket is left unchecked, as it need not
        // be the same in each run.
        row("archiver refused", Language::Japanese,
            {"自己解凍書庫は作成されませんでした: インストーラのスタブ(", "が見つかりません。Quorin を入れ直してください"});
        row("archiver refused", Language::English, {"The installer was not created: The installer stub (", "was not found. Please reinstall Quorin"});
    }
}

void tst_FailureLanguage::Check(const QString& said, bool japanese)
{
    // The names and the folder are passed along because a message may quote them in either
    // language. An empty answer means that nothing of the other language was found. A failure here
    // returns from Check() alone, not from its caller.
    const QString why = ShownTexts::OtherLanguage(said, japanese, {"Viewer", "readme.txt", "data\\big.bin", "big.bin", "secret.txt", "setup.exe",
                                                                  "libunlha32.so"},
                                                  dir_->path());
    QVERIFY2(why.isEmpty(), qPrintable(why + u'\n' + said));
}

void tst_FailureLanguage::failureSaysItInOneLanguage()
{
    QFETCH(QString, program);
    QFETCH(QString, cause);
    QFETCH(Language, language);
    QFETCH(QStringList, says);
    QString list, output, skip;
    // A cause this machine cannot produce skips the row instead of failing it. QSKIP returns from
    // the function it stands in, so here it ends the row before a build starts.
    if (!Prepare(cause, &list, &output, &skip))
        QSKIP(qPrintable(skip));
    if (program == u"window")
        InTheWindow(cause, language, says, list, output);
    else
        WithQuorinBuild(cause, language, says, list, output);
}

void tst_FailureLanguage::InTheWindow(const QString& cause, Language language, const QStringList& says, const QString& list,
                                      const QString& output)
{
    QVERIFY(UiLanguage::Install(language));
    // For this cause both ways to a stub are closed: the variable names a file in a folder that is
    // not made, and the library is the lone copy from Prepare(). The other causes name the real
    // stub, so that they fail for their own reason.
    const bool noStub = cause == u"archiver refused";
    if (noStub)
        qputenv("QUORIN_SFX_STUB", QFile::encodeName(path("gone/quorin-sfx.exe")));
    else
        qputenv("QUORIN_SFX_STUB", QFile::encodeName(Stub()));
    // Declared before the window, which is given a pointer to it, so that it is destroyed after
    // the window.
    UnlhaLibrary archiver(noStub ? path("lib/libunlha32.so") : QStringLiteral(QUORIN_REAL_UNLHA));
    // Lives outside the block because the recorded messages go away with the window.
    QString said;
    {
        ScriptedWindow s(list, &archiver);
        // The unreadable source is listed like the others, so its row expects 3 and the other
        // causes 2. A wrong count shows that the list was not read, before the build can fail for
        // that reason.
        QCOMPARE(s.w->lsvFile->Rows().Count(), cause == u"unreadable source" ? 3 : 2);
        // The answer has to be in place before the click, during which the output file is asked
        // for.
        s.dialogs.answerFile(output);
        {
            // Root is given up for the click alone: the list is loaded before it, and the end of
            // the block restores root before the messages are read. This happens for each cause,
            // so "out" and the small disk must be writable for others. A skip inside the block
            // restores root as well.
            const AsNobody nobody;
            if (cause == u"unreadable source" && !nobody.works())
                QSKIP("cannot give up root here: no unreadable file can be made");
            s.w->mnuF_Click(frmQuorin::FileBuild);
        }
        for (const RecordedMessage& m : s.dialogs.messages)
            said += m.text + u'\n';
        said += s.windows.reports.join(u'\n');
    }
    qunsetenv("QUORIN_SFX_STUB");
    QVERIFY2(!said.isEmpty(), "the window said nothing");
    for (const QString& piece : says)
        QVERIFY2(said.contains(piece), qPrintable(piece + QStringLiteral(" not in:\n") + said));
    Check(said, language == Language::Japanese);
    // A failed build may leave an empty file behind, but no bytes of an installer.
    QVERIFY(!QFileInfo::exists(output) || ReadAll(output).isEmpty());
}

void tst_FailureLanguage::WithQuorinBuild(const QString& cause, Language language, const QStringList& says, const QString& list,
                                          const QString& output)
{
    // QUORIN_LANG chooses, and the locale alone.
    for (const bool byLocale : {false, true}) {
        QProcessEnvironment env = BuildEnvironment();
        // Cleared so that the one variable inserted below decides; an inherited LC_ALL would win
        // over LANG.
        for (const char* name : {"QUORIN_LANG", "LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"})
            env.remove(QString::fromLatin1(name));
        if (byLocale)
            env.insert(QStringLiteral("LANG"), language == Language::Japanese ? QStringLiteral("ja_JP.UTF-8") : QStringLiteral("en_US.UTF-8"));
        else
            env.insert(QStringLiteral("QUORIN_LANG"), UiLanguage::Code(language));
        if (cause == u"archiver refused") {
            env.insert(QStringLiteral("QUORIN_UNLHA_LIBRARY"), path("lib/libunlha32.so"));
            env.insert(QStringLiteral("QUORIN_SFX_STUB"), path("gone/quorin-sfx.exe"));
        }
        QProcess p;
        p.setProcessEnvironment(env);
        const bool asNobody = cause == u"unreadable source" && ::geteuid() == 0;
        if (asNobody)
            p.setChildProcessModifier([] {
                // Runs in the child between fork and exec, so the test itself stays root. The
                // group again goes before the user. _exit leaves without running the exit handlers
                // copied from the parent, and 99 tells the test below that the change failed.
                if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                    ::_exit(99);
            });
        // -v: the archiver's own report goes to standard error as well.
        p.start(QStringLiteral(QUORIN_BUILD_EXE), {list, "-o", output, "-v"});
        // waitForFinished also returns false when the program could not be started, so the skip is
        // decided before `finished` is verified.
        const bool finished = p.waitForFinished(120000);
        // Nobody may not reach the build tree (a checkout under /root).
        if (asNobody && (p.exitCode() == 99 || p.error() == QProcess::FailedToStart))
            QSKIP("cannot run the build as nobody here: no unreadable file can be made");
        QVERIFY(finished);
        QVERIFY2(p.exitCode() != 0, "the build did not fail");
        const QString err = QString::fromUtf8(p.readAllStandardError());
        const QString said = QString::fromUtf8(p.readAllStandardOutput()) + err;
        // trimmed() removes the closing newline, which would otherwise make the last section
        // empty: "a\nquorin-build: b\n" gives "quorin-build: b".
        const QString last = err.trimmed().section(u'\n', -1);
        // A piece counts as said if the last line holds it with its line breaks taken out, or if
        // the two streams together hold it as written.
        for (const QString& piece : says)
            QVERIFY2(last.contains(QString(piece).remove(u'\n')) || said.contains(piece),
                     qPrintable(piece + QStringLiteral(" not in:\n") + said));
        QVERIFY2(last.startsWith(QStringLiteral("quorin-build: ")), qPrintable(last));
        Check(said, language == Language::Japanese);
    }
}

// quorin-build's other answers: each in one language on both streams.
void tst_FailureLanguage::everyLineOfQuorinBuild_data()
{
    QTest::addColumn<QStringList>("arguments");  // {dir} the test's folder
    QTest::addColumn<QString>("environment");    // NAME=value, or empty
    // As the rows have it: 2 for a bad command line or environment, 3 for a pack list that is
    // absent or is none, 4 for no output, 5 for missing files, 9 for warnings taken as errors, 0
    // for success.
    QTest::addColumn<int>("exit");
    // Placeholders stand in for the paths because QTest calls this function before init() has made
    // the folder of the row.
    const QString list = QStringLiteral("{dir}/src/list.qrnl");
    const QString quirks = QStringLiteral("{dir}/src/quirks.qrnl");
    QTest::newRow("unknown option") << QStringList{"--frobnicate", list} << QString() << 2;
    QTest::newRow("an option without its value") << QStringList{list, "-o"} << QString() << 2;
    QTest::newRow("two pack lists") << QStringList{list, list} << QString() << 2;
    QTest::newRow("-q with -v") << QStringList{list, "-q", "-v"} << QString() << 2;
    QTest::newRow("no pack list") << QStringList{} << QString() << 2;
    QTest::newRow("--set without a value") << QStringList{list, "--set", "$Nope"} << QString() << 2;
    QTest::newRow("--set of an unknown key") << QStringList{list, "--set", "$Nope=1"} << QString() << 2;
    QTest::newRow("--map without =") << QStringList{list, "--map", "C:\\Work"} << QString() << 2;
    QTest::newRow("--sign without {}") << QStringList{list, "--sign", "sign-tool"} << QString() << 2;
    QTest::newRow("a bad SOURCE_DATE_EPOCH") << QStringList{list} << "SOURCE_DATE_EPOCH=yesterday" << 2;
    QTest::newRow("a pack list that is not there") << QStringList{"{dir}/src/gone.qrnl"} << QString() << 3;
    QTest::newRow("no pack list at all") << QStringList{"{dir}/src/big.bin"} << QString() << 3;
    QTest::newRow("no output") << QStringList{quirks} << QString() << 4;
    // The pack list names gone.txt, which does not exist, so --allow-missing is needed to get past
    // exit code 5. {lang} gives each language an output name of its own.
    QTest::newRow("a dry run with warnings") << QStringList{quirks, "-o", "{dir}/out/q-{lang}.exe", "--dry-run", "--allow-missing"}
                                             << QString() << 0;
    QTest::newRow("warnings as errors") << QStringList{quirks, "-o", "{dir}/out/q-{lang}.exe", "--allow-missing", "--warnings-as-errors"}
                                        << QString() << 9;
    QTest::newRow("missing files") << QStringList{quirks, "-o", "{dir}/out/q-{lang}.exe"} << QString() << 5;
    QTest::newRow("a verbose build") << QStringList{quirks, "-o", "{dir}/out/q-{lang}.exe", "--allow-missing", "-v", "--keep-lha"}
                                     << QString() << 0;
}

void tst_FailureLanguage::everyLineOfQuorinBuild()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, environment);
    QFETCH(int, exit);
    // Lines the reader reads other than they stand, a command the installer
    // cannot start, a file that is not there, a place the installer refuses.
    Touch(path("src/quirks.qrnl"), "[FILE]\r\nreadme.txt=readme.txt\r\ngone.txt=gone.txt\r\nstray\r\n"
                                   "[SET]\r\n$Flag=x\r\n$Command=\"readme.txt\r\n[CLASS]\r\n1$Class=vwd,V,other.exe,V.D\r\n");
    // {dir} is the same for both languages and is filled in once. {lang} is replaced in a copy
    // inside the loop, so that the second turn still finds the placeholder.
    for (QString& a : arguments)
        a.replace(QStringLiteral("{dir}"), dir_->path());
    for (const Language language : {Language::Japanese, Language::English}) {
        QStringList args = arguments;
        args.replaceInStrings(QStringLiteral("{lang}"), UiLanguage::Code(language));
        QProcessEnvironment env = BuildEnvironment();
        env.insert(QStringLiteral("QUORIN_LANG"), UiLanguage::Code(language));
        // Cuts at the first "=": "SOURCE_DATE_EPOCH=yesterday" gives the name and "yesterday". A
        // later "=" would stay in the value.
        if (!environment.isEmpty())
            env.insert(environment.section(u'=', 0, 0), environment.section(u'=', 1));
        const Result r = Run(QStringLiteral(QUORIN_BUILD_EXE), args, env);
        // The exit code must not depend on the language; both turns compare with the same number.
        QCOMPARE(r.exit, exit);
        const QString said = QString::fromUtf8(r.out + r.err);
        QVERIFY2(!said.trimmed().isEmpty(), "quorin-build said nothing");
        // These words are quoted from the arguments, the environment or the pack list, or are
        // option names, so they may stand in a Japanese answer too. A new row with other words
        // needs them added here.
        const QString why = ShownTexts::OtherLanguage(said, language == Language::Japanese,
                                                      {"--frobnicate", "$Nope", "C:\\Work", "sign-tool", "yesterday", "readme.txt",
                                                       "gone.txt", "stray", "other.exe", "big.bin", "q-ja.exe", "q-en.exe", "q-ja.lzh", "q-en.lzh",
                                                       "-o", "--set", "--map", "--sign", "--help", "--warnings-as-errors",
                                                       "--allow-missing", "-q", "-v"},
                                                      dir_->path());
        QVERIFY2(why.isEmpty(), qPrintable(UiLanguage::Code(language) + QStringLiteral(": ") + why + u'\n' + said));
    }
}

// The variant with a GUI application, since the window rows create widgets. The .moc include
// brings in the meta-object code for a Q_OBJECT class declared in a .cpp file.
QTEST_MAIN(tst_FailureLanguage)
#include "tst_FailureLanguage.moc"
