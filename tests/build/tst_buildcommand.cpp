// The window's build command: the save dialog, the archive's name and
// folder, the calls behind a modal progress window, and what is shown.
#include "BuildFixture.h"
#include "ScriptedDialogService.h"

#include "app/DocumentControls.h"
#include "app/frmQuorin.h"
#include "build/frmResult.h"
#include "document/PackListReader.h"
#include "files/FileRows.h"
#include "outside/UnlhaLibrary.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <csignal>

#include <sys/resource.h>

namespace {

// Watches the build's windows as they appear: notes what they show and
// closes the result window, as the user would.
class WindowWatcher : public QObject {
public:
    explicit WindowWatcher(QWidget* mainWindow) : main_(mainWindow) { qApp->installEventFilter(this); }
    ~WindowWatcher() override { qApp->removeEventFilter(this); }

    QStringList results;          // text of every result window shown
    QRect resultFrame;            // where the last one stood
    int progressShown = 0;
    bool progressWasModal = false;
    bool cancelOnShow = false;    // press キャンセル once the progress window shows

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::Show || !o->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(o);
        if (w->objectName() == QLatin1String("frmResult")) {
            results << static_cast<frmResult*>(w)->txtResult->toPlainText();
            // Where it stands once shown, as the user sees it; then close it.
            QMetaObject::invokeMethod(
                w,
                [this, w] {
                    resultFrame = w->frameGeometry();
                    w->close();
                },
                Qt::QueuedConnection);
        } else if (w->objectName() == QLatin1String("frmProgress")) {
            ++progressShown;
            progressWasModal = w->windowModality() == Qt::ApplicationModal && w->parentWidget() == main_;
            if (cancelOnShow) {
                auto* cancel = w->findChild<QPushButton*>(QStringLiteral("cmdCancel"));
                QMetaObject::invokeMethod(w, [cancel] { cancel->click(); }, Qt::QueuedConnection);
            }
        }
        return false;
    }

private:
    QWidget* main_;
};


}  // namespace

class tst_BuildCommand : public QObject, private BuildFixture {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void cleanup();

    void buildsAndShowsTheReport();
    void cancelledDialogChangesNothing();
    void cancelButtonStopsTheBuild();
    void controlFileFailureIsOneMessage();
    void libraryFailureIsOneMessage();
    void keepLhaFromTheMenu();
    void refusalIsOneMessage_data();
    void refusalIsOneMessage();
    void missingFilesAreNamed();
    void verdictNamesTheFileAndReason();
    void filesAreLookedAtWhenTheBuildRuns();

private:
    frmQuorin* makeWindow(UnlhaLibrary* archiver = nullptr);

    ScriptedDialogService dialogs;
    std::unique_ptr<frmQuorin> window;
};

void tst_BuildCommand::init()
{
    dialogs = ScriptedDialogService();
    QVERIFY(SetUpBuildFiles(QStringLiteral("old.exe"), QStringLiteral("old")));
}

void tst_BuildCommand::cleanup()
{
    window.reset();
    TearDownBuildFiles();
}

frmQuorin* tst_BuildCommand::makeWindow(UnlhaLibrary* archiver)
{
    frmQuorin::Services s;
    s.dialogs = &dialogs;
    s.archiver = archiver;
    window = std::make_unique<frmQuorin>(s);
    // Loaded as a pack list, so a build may record its installer there; the
    // list holds src/a.exe and src/b.txt (into "doc").
    window->LoadPackList(packList);
    QDir().mkpath(path("old"));  // proposed only where it is a folder
    window->ArchiveFolder = path("old");
    window->ArchiveName = QStringLiteral("old.exe");
    window->setChanged(false);
    window->show();
    return window.get();
}

void tst_BuildCommand::buildsAndShowsTheReport()
{
    frmQuorin* w = makeWindow();
    w->mnuF[4]->setChecked(true);  // keep the LHA file
    fake->script({{0, "added\n"}, {0, "path\r\n"}, {0, "sfx"}});
    dialogs.answerFile(path("out/Setup.EXE"));
    WindowWatcher watch(w);

    w->BuildArchive();

    QCOMPARE(dialogs.fileDialogs.size(), 1);
    const RecordedFileDialog& d = dialogs.fileDialogs[0];
    QCOMPARE(d.mode, 1);
    QCOMPARE(d.dialog.Flags, OfnFlag::HideReadOnly | OfnFlag::PathMustExist | OfnFlag::OverwritePrompt | OfnFlag::NoReadOnlyReturn);
    QCOMPARE(d.dialog.DefaultExt, QStringLiteral("exe"));
    QCOMPARE(d.dialog.Filter, QStringLiteral("自己解凍書庫(*.exe) | *.exe"));
    QCOMPARE(d.dialog.DialogTitle, QStringLiteral("自己解凍書庫作成"));
    QCOMPARE(d.dialog.InitDir, path("old"));
    QCOMPARE(d.dialog.FileName, QStringLiteral("old.exe"));

    QCOMPARE(w->ArchiveFolder, path("out"));
    QCOMPARE(w->ArchiveName, QStringLiteral("Setup.EXE"));
    QVERIFY(!w->Changed());
    ProfileFile back;
    back.setFileName(packList);
    QCOMPARE(back.ReadValue("PACK", "NAME"), QStringLiteral("Setup.EXE"));
    QCOMPARE(back.ReadValue("PACK", "PATH"), path("out"));

    // The LHA file and the control files in the build's private folder.
    const QString first = fake->commands().value(0);
    const QString L = first.section(u' ', 5, 5);
    const QString W = QFileInfo(L).path();
    QVERIFY2(W.startsWith(path("out/.setup.lzh.quorin-")) && L.endsWith("/Setup.lzh"), qPrintable(first));
    QCOMPARE(fake->commands(), (QStringList{"u -+ -a1 -c1 -jp1 " + L + " " + W + "/$ " + W + "/! "
                                                + path("src/a.exe") + " " + path("src/b.txt") + " ",
                                            "n " + L + " b.txt -grdoc\\b.txt", "s -gwj4 " + L + " -d "}));
    QCOMPARE(fake->sizes(), (QList<int>{320, 80, 320}));
    // Off the user-interface thread, behind a modal progress window.
    for (const FakeCall& c : fake->calls())
        QVERIFY2(c.worker, qPrintable(c.command));
    QCOMPARE(watch.progressShown, 1);
    QVERIFY(watch.progressWasModal);

    // A one-line verdict, where the output was recorded, then what the
    // archiver said.
    QCOMPARE(watch.results, QStringList{QStringLiteral("自己解凍書庫を作成しました: ") + path("out/Setup.EXE")
                                        + QStringLiteral("\n出力先 ") + path("out/Setup.EXE")
                                        + QStringLiteral(" をパックリスト ") + packList + QStringLiteral(" に記録しました")
                                        + QStringLiteral("\n書庫ライブラリの報告:\nadded\npath\nsfxLHAファイルが残されています")});
    QCOMPARE(watch.resultFrame, w->geometry());   // lies over the main window's client area
    QVERIFY(QFileInfo::exists(path("out/Setup.lzh")));
    QVERIFY(QFileInfo::exists(path("out/Setup.EXE")));  // as chosen, not as the archiver spells it
    QVERIFY(!QFileInfo::exists(path("out/Setup.exe")));
    QVERIFY(!QFileInfo::exists(path("out/!")));
    QVERIFY(!QFileInfo::exists(path("out/$")));
    QVERIFY(dialogs.messages.isEmpty());
}

void tst_BuildCommand::cancelledDialogChangesNothing()
{
    frmQuorin* w = makeWindow();
    dialogs.cancelFile();
    const QByteArray before = ReadAll(packList);
    WindowWatcher watch(w);

    w->BuildArchive();

    QCOMPARE(dialogs.fileDialogs.size(), 1);
    QCOMPARE(w->ArchiveFolder, path("old"));
    QCOMPARE(w->ArchiveName, QStringLiteral("old.exe"));
    QCOMPARE(ReadAll(packList), before);
    QVERIFY(fake->calls().isEmpty());
    QVERIFY(watch.results.isEmpty());
    QCOMPARE(watch.progressShown, 0);
    QVERIFY(dialogs.messages.isEmpty());
    QVERIFY(QDir(path("out")).isEmpty());
}

void tst_BuildCommand::cancelButtonStopsTheBuild()
{
    // The fake has no progress entry point: the cancel is taken between
    // calls, and the window says so instead of showing a result.
    frmQuorin* w = makeWindow();
    fake->script({{0, "added\n"}, {0, "path\n"}, {0, "sfx"}});
    dialogs.answerFile(path("out/setup.exe"));
    const QByteArray before = ReadAll(packList);
    WindowWatcher watch(w);
    watch.cancelOnShow = true;

    w->BuildArchive();

    QCOMPARE(watch.progressShown, 1);
    QVERIFY2(fake->calls().size() < 3, qPrintable(fake->commands().join(u'|')));
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.messages[0].text, QStringLiteral("作成を中止しました"));
    QVERIFY(watch.results.isEmpty());
    QCOMPARE(ReadAll(packList), before);
    QVERIFY(QDir(path("out")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

void tst_BuildCommand::controlFileFailureIsOneMessage()
{
    frmQuorin* w = makeWindow();
    QVERIFY(QDir(path("out")).mkdir("$"));  // the user's, beside the output
    dialogs.answerFile(path("out/setup.exe"));
    WindowWatcher watch(w);

    // The disk is full for this process while the build runs.
    rlimit before{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit none = before;
    none.rlim_cur = 0;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &none), 0);
    w->BuildArchive();
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);

    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.messages[0].style, 16);
    QCOMPARE(dialogs.messages[0].text, QStringLiteral("制御ファイルを作成できません(!)\nファイルが大きすぎます"));
    QVERIFY(fake->calls().isEmpty());
    QVERIFY(watch.results.isEmpty());
    QVERIFY(!QFileInfo::exists(path("out/!")));
    QVERIFY(QFileInfo(path("out/$")).isDir());
    // The archive's place is still recorded.
    QCOMPARE(w->ArchiveName, QStringLiteral("setup.exe"));
}

void tst_BuildCommand::libraryFailureIsOneMessage()
{
    Touch(path("bad/libunlha32.so"));
    UnlhaLibrary bad(path("bad/libunlha32.so"));
    frmQuorin* w = makeWindow(&bad);
    dialogs.answerFile(path("out/setup.exe"));
    WindowWatcher watch(w);

    w->BuildArchive();

    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.messages[0].style, 16);
    // Japanese only: the loader's own reason is not appended.
    QCOMPARE(dialogs.messages[0].text, QStringLiteral("UNLHA32.DLLを読み込めません"));
    QVERIFY(watch.results.isEmpty());
    QVERIFY(!QFileInfo::exists(path("out/!")));
    QVERIFY(!QFileInfo::exists(path("out/$")));
    window.reset();  // before `bad` goes
}

void tst_BuildCommand::keepLhaFromTheMenu()
{
    // Through the real menu item, as a click sends it.
    frmQuorin* w = makeWindow();
    QVERIFY(!w->KeepLha());
    w->mnuF[4]->trigger();
    QVERIFY(w->KeepLha());
    QVERIFY(w->mnuF[4]->isChecked());
    w->mnuF[4]->trigger();
    QVERIFY(!w->KeepLha());

    // Switched on, the build keeps the file and says so.
    w->mnuF[4]->trigger();
    dialogs.answerFile(path("out/setup.exe"));
    WindowWatcher watch(w);
    w->BuildArchive();
    QVERIFY(QFileInfo::exists(path("out/setup.lzh")));
    QCOMPARE(watch.results.size(), 1);
    QVERIFY(watch.results[0].endsWith(QStringLiteral("LHAファイルが残されています")));
}

// Chosen output; rows added to the list ("path|name|extract"); what the one
// message names.
void tst_BuildCommand::refusalIsOneMessage_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("names");
    QTest::newRow("the pack list as output") << "list.qrnl" << QStringList{} << "list.qrnl";
    QTest::newRow("a listed file as output") << "src/b.txt" << QStringList{} << "src/b.txt";
    QTest::newRow("a device name") << "out/setup.exe" << QStringList{"src/aux.txt|aux.txt|"} << "src/aux.txt";
    QTest::newRow("a name with a quote") << "out/setup.exe" << QStringList{"src/a\" b|a\" b|"} << "src/a\" b";
    QTest::newRow("two files for one place")
        << "out/setup.exe" << QStringList{"src/x/B.TXT|B.TXT|DOC"} << "src/x/B.TXT";
}

void tst_BuildCommand::refusalIsOneMessage()
{
    QFETCH(QString, output);
    QFETCH(QStringList, rows);
    QFETCH(QString, names);
    frmQuorin* w = makeWindow();
    for (const QString& r : rows) {
        const QStringList f = r.split(u'|');
        Touch(path(f[0]));
        w->lsvFile->Rows().SetExtractPath(w->lsvFile->Rows().Add(path(f[0]), f[1]), f[2]);
    }
    dialogs.answerFile(path(output));
    const QByteArray before = ReadAll(packList);
    const QByteArray listed = ReadAll(path("src/b.txt"));
    WindowWatcher watch(w);

    w->BuildArchive();

    QCOMPARE(dialogs.messages.size(), 1);
    QVERIFY2(dialogs.messages[0].text.contains(path(names)), qPrintable(dialogs.messages[0].text));
    QVERIFY(fake->calls().isEmpty());
    QVERIFY(watch.results.isEmpty());
    QCOMPARE(watch.progressShown, 0);
    QCOMPARE(ReadAll(packList), before);
    QCOMPARE(ReadAll(path("src/b.txt")), listed);
    QVERIFY(QDir(path("out")).isEmpty());
}

void tst_BuildCommand::missingFilesAreNamed()
{
    frmQuorin* w = makeWindow();
    w->lsvFile->Rows().SetExtractPath(w->lsvFile->Rows().Add(path("src/gone.txt"), "gone.txt"), "doc");
    dialogs.answerFile(path("out/setup.exe"));
    WindowWatcher watch(w);

    w->BuildArchive();

    // Neither added nor renamed; the result window says it was left out.
    for (const QString& c : fake->commands())
        QVERIFY2(!c.contains("gone.txt"), qPrintable(c));
    QCOMPARE(fake->commands().size(), 3);
    QCOMPARE(watch.results.size(), 1);
    QVERIFY2(watch.results[0].contains(QStringLiteral("見つからないため入れなかったファイル(1 件):\n  ") + path("src/gone.txt")),
             qPrintable(watch.results[0]));
}

// The archiver's problem, in the window's language: the verdict line names
// the file and the system's reason.
void tst_BuildCommand::verdictNamesTheFileAndReason()
{
    frmQuorin* w = makeWindow();
    fake->scriptAnswers({{1, "error: cannot read it\n", UNLHA_PROBLEM_READ, EACCES, path("src/b.txt")}});
    dialogs.answerFile(path("out/setup.exe"));
    WindowWatcher watch(w);

    w->BuildArchive();

    QCOMPARE(fake->calls().size(), 1);
    QCOMPARE(watch.results.size(), 1);
    QCOMPARE(watch.results[0].section(u'\n', 0, 0),
             QStringLiteral("自己解凍書庫は作成されませんでした: ファイルを読めません(アクセスが拒否されました): ") + path("src/b.txt"));
    QVERIFY(watch.results[0].contains(QStringLiteral("error: cannot read it")));
    QVERIFY(QDir(path("out")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

// The build reads the rows' files when it runs: a file put back since the
// list last looked goes in, one removed since is left out and named.
void tst_BuildCommand::filesAreLookedAtWhenTheBuildRuns()
{
    frmQuorin* w = makeWindow();
    FileRows& rows = w->lsvFile->Rows();
    const int back = rows.Add(path("src/back.txt"), "back.txt");
    w->RefreshFileRows();
    QCOMPARE(rows.At(back).IconIndex, FileRows::MissingIcon);
    QVERIFY(rows.At(rows.Find(path("src/b.txt"))).IconIndex != FileRows::MissingIcon);
    Touch(path("src/back.txt"));
    QVERIFY(QFile::remove(path("src/b.txt")));
    dialogs.answerFile(path("out/setup.exe"));
    WindowWatcher watch(w);

    w->BuildArchive();

    QVERIFY2(fake->commands().join(u'\n').contains("back.txt"), qPrintable(fake->commands().join(u'\n')));
    for (const QString& c : fake->commands())
        QVERIFY2(!c.contains("b.txt") || c.contains("back.txt"), qPrintable(c));
    QCOMPARE(watch.results.size(), 1);
    QVERIFY2(watch.results[0].contains(QStringLiteral("見つからないため入れなかったファイル(1 件):\n  ") + path("src/b.txt")),
             qPrintable(watch.results[0]));
}

QTEST_MAIN(tst_BuildCommand)
#include "tst_buildcommand.moc"
