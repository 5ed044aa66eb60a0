// One engine: the window's build command and quorin-build make the same
// installer, byte for byte, from the same pack list (real archiver and stub).
#include "RealArchiver.h"
#include "ScriptedDialogService.h"

#include "app/frmQuorin.h"
#include "outside/ProfileFile.h"
#include "outside/SettingsStore.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <functional>

using namespace RealArchiver;

namespace {

// Closes the result window as soon as it is shown, as the user would.
class ResultCloser : public QObject {
public:
    ResultCloser() { qApp->installEventFilter(this); }
    ~ResultCloser() override { qApp->removeEventFilter(this); }
    QString report;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show && o->objectName() == QLatin1String("frmResult")) {
            if (auto* text = o->findChild<QWidget*>(QStringLiteral("txtResult")))
                report = text->property("plainText").toString();
            QMetaObject::invokeMethod(static_cast<QWidget*>(o), &QWidget::close, Qt::QueuedConnection);
        }
        return false;
    }
};

struct WindowBuild {
    int rows = 0;
    QStringList messages;  // the message boxes shown
    QString report;        // the result window's text
};

// Opens the pack list in the window, lets `change` edit what it shows (not
// saved), and builds `exe` from it.
WindowBuild BuildInWindow(const QString& list, const QString& exe, const std::function<void(frmQuorin&)>& change = {})
{
    ScriptedDialogService dialogs;
    frmQuorin::Services services;
    services.dialogs = &dialogs;
    frmQuorin window(services);
    window.LoadPackList(list);
    if (change)
        change(window);
    WindowBuild b;
    b.rows = window.lsvFile->Rows().Count();
    dialogs.answerFile(exe);
    ResultCloser closer;
    window.BuildArchive();
    for (const auto& m : dialogs.messages)
        b.messages << m.text;
    b.report = closer.report;
    return b;
}

// A pack list of {section, key, value} lines.
bool WriteList(const QString& list, const QList<QStringList>& lines)
{
    ProfileFile p;
    p.setFileName(list, ProfileFile::Start::Empty);
    for (const QStringList& l : lines)
        p.WriteValue(l[0], l[1], l[2]);
    return p.Flush();
}

}  // namespace

class tst_GuiCli : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void sameBytes();
    void unsavedSetUpIsBuilt();
    void windowCacheFollowsItsSettings();
};

void tst_GuiCli::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    if (Stub().isEmpty())
        QSKIP("the installer stub quorin-sfx.exe is not built (needs mingw-w64; or set QUORIN_SFX_STUB)");
    // The window loads the library in this process.
    qputenv("QUORIN_UNLHA_LIBRARY", QUORIN_REAL_UNLHA);
    qputenv("QUORIN_SFX_STUB", Stub().toLocal8Bit());
    qunsetenv("SOURCE_DATE_EPOCH");
}

void tst_GuiCli::sameBytes()
{
    QTemporaryDir root;
    const auto path = [&](const char* rel) { return root.path() + QLatin1Char('/') + QLatin1String(rel); };
    Write(path("src/setup/app.exe"), QByteArray(5000, 'a') + "MZ", 1577836800);
    Write(path("src/doc/read me.txt"), "read me, a file with a blank in its name\r\n", 1577923200);
    QDir().mkpath(path("gui"));
    QDir().mkpath(path("cli"));

    const QString list = path("list.qrnl");
    ProfileFile p;
    p.setFileName(list, ProfileFile::Start::Empty);
    p.WriteValue("FILE", path("src/setup/app.exe"), "app.exe");
    p.WriteValue("FILE", path("src/doc/read me.txt"), "my docs\\read me.txt");
    p.WriteValue("SET", "$InstallDir", "%ProgramFiles%\\Test");
    p.WriteValue("TELOP", "0", QStringLiteral("ようこそ"));
    QVERIFY(p.Flush());

    const WindowBuild built = BuildInWindow(list, path("gui/setup.exe"));
    QCOMPARE(built.rows, 2);
    QVERIFY2(built.messages.isEmpty(), qPrintable(built.messages.value(0)));
    // The archiver's report, in the window's language (Japanese in the tests).
    QVERIFY2(built.report.contains(QStringLiteral("インストーラの格納ファイル 4 個を検査しました")), qPrintable(built.report));

    const Result r = Run(QStringLiteral(QUORIN_BUILD_EXE), {list, "-o", path("cli/setup.exe")}, BuildEnvironment());
    QVERIFY2(r.exit == 0, r.err.constData());

    const QByteArray gui = ReadAll(path("gui/setup.exe"));
    QVERIFY(!gui.isEmpty());
    QVERIFY2(gui == ReadAll(path("cli/setup.exe")), "the window's installer and quorin-build's differ");
    if (!QStandardPaths::findExecutable("7z").isEmpty())
        QCOMPARE(Paths(SevenZipMembers(path("gui/setup.exe"))),
                 (QStringList{"$", "!", "app.exe", "my docs/read me.txt"}));
}

// Built without saving (the user answered いいえ): the installer gets the
// set-up the window shows, as quorin-build gets it with --set, and the pack
// list on disk keeps its own.
void tst_GuiCli::unsavedSetUpIsBuilt()
{
    QTemporaryDir root;
    const auto path = [&](const char* rel) { return root.path() + QLatin1Char('/') + QLatin1String(rel); };
    Write(path("src/app.exe"), QByteArray(3000, 'b') + "MZ", 1577836800);
    QDir().mkpath(path("gui"));
    QDir().mkpath(path("cli"));
    const QString list = path("list.qrnl");
    QVERIFY(WriteList(list, {{"FILE", path("src/app.exe"), "app.exe"}, {"SET", "$InstallDir", "%ProgramFiles%\\On Disk"}}));

    const WindowBuild built = BuildInWindow(list, path("gui/setup.exe"), [](frmQuorin& w) {
        w.txtInstallDir->setText(QStringLiteral("%ProgramFiles%\\On Screen"));
    });
    QVERIFY2(built.messages.isEmpty(), qPrintable(built.messages.value(0)));

    const Result r = Run(QStringLiteral(QUORIN_BUILD_EXE),
                         {list, "-o", path("cli/setup.exe"), "--set", "$InstallDir=%ProgramFiles%\\On Screen"},
                         BuildEnvironment());
    QVERIFY2(r.exit == 0, r.err.constData());
    const QByteArray gui = ReadAll(path("gui/setup.exe"));
    QVERIFY(gui.contains("On Screen"));
    QVERIFY(!gui.contains("On Disk"));
    QVERIFY2(gui == ReadAll(path("cli/setup.exe")), "the window built other settings than it shows");
    ProfileFile back;
    back.setFileName(list);
    QCOMPARE(back.ReadValue("SET", "$InstallDir"), QStringLiteral("%ProgramFiles%\\On Disk"));
}

// The window's build keeps its member cache in the default place, or where
// its settings say, or nowhere; the installer is the same each time.
void tst_GuiCli::windowCacheFollowsItsSettings()
{
    QTemporaryDir root;
    const auto path = [&](const QString& rel) { return root.path() + u'/' + rel; };
    Write(path("src/app.exe"), QByteArray(30000, 'c') + "MZ", 1577836800);
    const QString list = path("list.qrnl");
    QVERIFY(WriteList(list, {{"FILE", path("src/app.exe"), "app.exe"}, {"TELOP", "0", "hello"}}));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(path("xdg")));
    SettingsStore settings;
    settings.setAppName(QStringLiteral("quorin"));
    const auto set = [&](bool on, const QString& folder, const QString& size) {
        settings.SaveValue("MemberCache", on);
        settings.SaveValue("CacheFolder", folder);
        settings.SaveValue("CacheSize", size);
    };
    const auto built = [&](const QString& exe) {
        const WindowBuild b = BuildInWindow(list, path(exe));
        if (!b.messages.isEmpty())
            qWarning("%s", qPrintable(b.messages.first()));
        return ReadAll(path(exe));
    };
    QDir().mkpath(path("out"));

    set(true, {}, {});
    const QByteArray first = built("out/a.exe");
    QVERIFY(!first.isEmpty());
    QVERIFY(QFileInfo(path("xdg/quorin/members")).isDir());

    set(true, path("mine"), "64M");
    QCOMPARE(built("out/b.exe"), first);
    QVERIFY(QFileInfo(path("mine/members")).isDir());

    set(false, path("mine"), {});
    QVERIFY(QDir(path("xdg")).removeRecursively() && QDir(path("mine")).removeRecursively());
    QCOMPARE(built("out/c.exe"), first);
    QVERIFY(!QFileInfo::exists(path("xdg")));
    QVERIFY(!QFileInfo::exists(path("mine")));

    set(true, {}, {});
    qunsetenv("XDG_CACHE_HOME");
}

QTEST_MAIN(tst_GuiCli)
#include "tst_guicli.moc"
