// The main window as a user works it, command after command, with the
// dialogs answered as the user answers them and the build going to the
// recording fake archiver: nothing of the user's is overwritten without a
// question, nothing unsaved is dropped without one.
#include "FakeArchiver.h"
#include "ScriptedWindow.h"
#include "TestFiles.h"
#include "app/StatusPanels.h"
#include "app/frmQuorin.h"
#include "files/FileRows.h"
#include "outside/ProfileFile.h"
#include "outside/RecentFileList.h"

#include <QAction>
#include <QMenu>
#include <QApplication>
#include <QLineEdit>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace {

const QString kAsk = QStringLiteral("パックリストを保存しますか？");

struct Sequence : ScriptedWindow {
    QTemporaryDir root;
    std::unique_ptr<FakeArchiver> fake;

    Sequence()
    {
        fake = std::make_unique<FakeArchiver>(root.path());
        Touch(path("src/a.exe"), "program");
        Touch(path("src/readme.txt"), "text");
        QDir().mkpath(path("out"));
        w->show();
        w->activateWindow();
    }
    QString path(const QString& rel) const { return root.path() + u'/' + rel; }

    // Add on the File page, the file dialog answered with `file`.
    void addFile(const QString& file)
    {
        w->SelectPage(QStringLiteral("File"));
        dialogs.answerFile(file);
        w->tlbUnQuorin_ButtonClick(QStringLiteral("Add"));
    }
    // 保存 with the save dialog answered with `list`.
    void saveAs(const QString& list)
    {
        dialogs.answerFile(list);
        w->mnuF_Click(frmQuorin::FileSave);
    }
    // 作成 on the toolbar.
    void build() { w->tlbUnQuorin_ButtonClick(QStringLiteral("Pack")); }
    void quitByKey()
    {
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QTest::keyClick(w.get(), Qt::Key_Q, Qt::ControlModifier);
    }
    QStringList rowPaths() const
    {
        QStringList out;
        for (int i = 0; i < w->lsvFile->Rows().Count(); ++i)
            out << w->lsvFile->Rows().At(i).SourcePath;
        return out;
    }
};

}  // namespace

class tst_UserSequences : public QObject {
    Q_OBJECT
    QTemporaryDir settings_;

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings_.path());
    }

    void noAtTheBuildQuestionKeepsTheRowsAndClosingAsks();
    void buildOverAnExistingInstallerAsksFirst_data();
    void buildOverAnExistingInstallerAsksFirst();
    void packListAsBuildOutputStaysRefused();
    void namesTypedWithoutExtension_data();
    void namesTypedWithoutExtension();
    void reportSaysWhereTheOutputWasRecorded_data();
    void reportSaysWhereTheOutputWasRecorded();
    void newListAsksAndStartsAfresh();
    void listWithoutFolderBuildsBesideIt();
    void windowsListShowsItsOwnPath();
    void noDateOfAnInstallerThatIsNotThere_data();
    void noDateOfAnInstallerThatIsNotThere();
    void goneRecentFileIsShownAndDropped();
};

// Add a row to a saved list, 作成, いいえ, build, Ctrl+Q: the row is still
// there and unsaved, so the program asks before it quits, and a Yes then
// saves it.
void tst_UserSequences::noAtTheBuildQuestionKeepsTheRowsAndClosingAsks()
{
    Sequence s;
    frmQuorin& w = *s.w;
    const QString list = s.path("list.qrnl");
    s.addFile(s.path("src/a.exe"));
    s.saveAs(list);
    QVERIFY(!w.Changed());

    s.addFile(s.path("src/readme.txt"));
    QVERIFY(w.Changed());
    s.dialogs.messageAnswers = {MsgResult::No};
    s.dialogs.answerFile(s.path("out/setup.exe"));
    s.build();

    QCOMPARE(s.dialogs.messages.size(), 1);
    QCOMPARE(s.dialogs.messages[0].text, kAsk);
    QCOMPARE(s.windows.reports.size(), 1);
    QVERIFY(QFileInfo::exists(s.path("out/setup.exe")));
    // Both rows went into the installer; the list on disk still has one.
    QVERIFY2(s.fake->commands().value(0).contains(s.path("src/readme.txt")), qPrintable(s.fake->commands().value(0)));
    ProfileFile disk;
    disk.setFileName(list);
    QCOMPARE(disk.ReadSection(QStringLiteral("FILE")).split(QChar(u'\0')).size(), 1);
    QVERIFY(w.Changed());
    QCOMPARE(s.rowPaths(), (QStringList{s.path("src/a.exe"), s.path("src/readme.txt")}));

    // Ctrl+Q asks; Cancel keeps the window and the rows.
    s.dialogs.messageAnswers = {MsgResult::Cancel};
    s.quitByKey();
    QCOMPARE(s.dialogs.messages.size(), 2);
    QCOMPARE(s.dialogs.messages[1].text, kAsk);
    QVERIFY(w.isVisible());
    QCOMPARE(s.rowPaths().size(), 2);

    // Ctrl+Q, Yes: saved over the list (the dialog asks, and is told Yes), then closed.
    s.dialogs.messageAnswers = {MsgResult::Yes};
    s.dialogs.answerFile(list);
    s.quitByKey();
    QCOMPARE(s.dialogs.replaceQuestions, QStringList{list});
    QVERIFY(!w.isVisible());
    disk.setFileName(list);
    QCOMPARE(disk.ReadSection(QStringLiteral("FILE")).split(QChar(u'\0')).size(), 2);
}

// An installer already at the chosen path: the dialog asks; No sends the
// user back to it, and cancelling there builds nothing.
void tst_UserSequences::buildOverAnExistingInstallerAsksFirst_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("Yes: replaced") << MsgResult::Yes;
    QTest::newRow("No, then cancelled: untouched") << MsgResult::No;
}

void tst_UserSequences::buildOverAnExistingInstallerAsksFirst()
{
    QFETCH(int, answer);
    Sequence s;
    frmQuorin& w = *s.w;
    Touch(s.path("out/setup.exe"), "the installer of last week");
    s.addFile(s.path("src/a.exe"));
    w.ClearChanged();
    s.dialogs.answerFile(s.path("out/setup"));  // typed without extension
    s.dialogs.replaceAnswers = {answer};
    if (answer == MsgResult::No)
        s.dialogs.cancelFile();
    s.build();

    QCOMPARE(s.dialogs.replaceQuestions, QStringList{s.path("out/setup.exe")});
    if (answer == MsgResult::Yes) {
        QCOMPARE(s.windows.reports.size(), 1);
        QVERIFY(ReadAll(s.path("out/setup.exe")) != "the installer of last week");
        QCOMPARE(w.ArchiveName, QStringLiteral("setup.exe"));
    } else {
        QVERIFY(s.fake->calls().isEmpty());
        QVERIFY(s.windows.reports.isEmpty());
        QCOMPARE(ReadAll(s.path("out/setup.exe")), QByteArray("the installer of last week"));
        QVERIFY(w.ArchiveName.isEmpty());
    }
    QVERIFY(s.dialogs.messages.isEmpty());
}

// The pack list itself chosen as the output: the dialog asks about
// replacing it, and even after Yes the build refuses and leaves it whole.
void tst_UserSequences::packListAsBuildOutputStaysRefused()
{
    Sequence s;
    frmQuorin& w = *s.w;
    const QString list = s.path("out/list.exe");
    s.addFile(s.path("src/a.exe"));
    s.saveAs(list);
    QCOMPARE(w.PackListPath(), list);
    const QByteArray before = ReadAll(list);

    s.dialogs.answerFile(list);
    s.build();
    QCOMPARE(s.dialogs.replaceQuestions, QStringList{list});
    QCOMPARE(s.dialogs.messages.size(), 1);
    QVERIFY2(s.dialogs.messages[0].text.contains(list), qPrintable(s.dialogs.messages[0].text));
    QVERIFY(s.fake->calls().isEmpty());
    QCOMPARE(ReadAll(list), before);
}

// The name as typed in the save and build dialogs, and the file made.
void tst_UserSequences::namesTypedWithoutExtension_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("made");
    QTest::newRow("save: a Japanese name") << "save" << QStringLiteral("みかんメモ") << QStringLiteral("みかんメモ.qrnl");
    QTest::newRow("save: a name with blanks and a trailing dot") << "save" << "my list." << "my list.qrnl";
    QTest::newRow("save: its own extension") << "save" << "list.qrnl" << "list.qrnl";
    QTest::newRow("build: no extension") << "build" << "mikan_noext" << "mikan_noext.exe";
    QTest::newRow("build: a version number") << "build" << "mikan-1.2" << "mikan-1.2.exe";
    QTest::newRow("build: a leading dash") << "build" << "-setup" << "-setup.exe";
    QTest::newRow("build: in capitals") << "build" << "SETUP.EXE" << "SETUP.EXE";
}

void tst_UserSequences::namesTypedWithoutExtension()
{
    QFETCH(QString, command);
    QFETCH(QString, typed);
    QFETCH(QString, made);
    Sequence s;
    frmQuorin& w = *s.w;
    s.addFile(s.path("src/a.exe"));
    s.dialogs.answerFile(s.path("out/") + typed);
    if (command == "save") {
        w.mnuF_Click(frmQuorin::FileSave);
        QCOMPARE(w.PackListPath(), s.path("out/") + made);
    } else {
        w.ClearChanged();
        s.build();
        QCOMPARE(w.ArchiveName, made);
        QCOMPARE(s.windows.reports.size(), 1);
    }
    QCOMPARE(QDir(s.path("out")).entryList(QDir::Files), QStringList{made});
    QVERIFY(s.dialogs.replaceQuestions.isEmpty());
}

// The result window says, in the window's own Japanese lines, where the
// build wrote the output path, and marks off what the archiver said. A list
// that records its folder relative keeps that form, and is still told as
// recorded; one that is no pack list by the time of the build is not
// written, and the line says why.
void tst_UserSequences::reportSaysWhereTheOutputWasRecorded_data()
{
    QTest::addColumn<QString>("list");    // saved, untitled, relative, replaced
    QTest::addColumn<QString>("line");    // the second line; {exe}, {list}
    QTest::addColumn<QString>("folder");  // PACK PATH on disk after the build; {root}
    const QString recorded = QStringLiteral("出力先 {exe} をパックリスト {list} に記録しました");
    QTest::newRow("a saved list") << "saved" << recorded << "{root}/out";
    QTest::newRow("an untitled list") << "untitled"
                                      << QStringLiteral("パックリストが保存されていないため、出力先 {exe} はどこにも記録されていません")
                                      << "";
    QTest::newRow("a list recording a relative folder") << "relative" << recorded << "out";
    QTest::newRow("a list replaced by a program before the build")
        << "replaced"
        << QStringLiteral("出力先 {exe} をパックリスト {list} に記録できませんでした"
                          "(パックリストではありません(テキストではなくバイナリのファイルです))")
        << "";
}

void tst_UserSequences::reportSaysWhereTheOutputWasRecorded()
{
    QFETCH(QString, list);
    QFETCH(QString, line);
    QFETCH(QString, folder);
    Sequence s;
    frmQuorin& w = *s.w;
    const QString file = s.path("list.qrnl");
    if (list == "saved" || list == "untitled")
        s.addFile(s.path("src/a.exe"));
    if (list == "saved")
        s.saveAs(file);
    if (list == "relative" || list == "replaced") {
        Touch(file, "[FILE]\r\n" + s.path("src/a.exe").toUtf8() + "=a.exe\r\n[PACK]\r\nNAME=old.exe\r\nPATH=out\r\n");
        w.LoadPackList(file);
        QCOMPARE(w.lsvFile->Rows().Count(), 1);
    }
    const QByteArray program = QByteArray("MZ\x90\x00\x03\x00", 6) + QByteArray(64, '\0');
    if (list == "replaced")
        Touch(file, program);
    w.ClearChanged();
    s.fake->script({{0, "added   a.exe\n"}, {0, "created  x\n"}});
    s.dialogs.answerFile(s.path("out/setup.exe"));
    s.build();
    QCOMPARE(s.windows.reports.size(), 1);
    const QStringList lines = s.windows.reports[0].split(QStringLiteral("\r\n"));
    QCOMPARE(lines.value(0), QStringLiteral("自己解凍書庫を作成しました: ") + s.path("out/setup.exe"));
    QCOMPARE(lines.value(1), QString(line).replace("{exe}", s.path("out/setup.exe")).replace("{list}", file));
    QCOMPARE(lines.value(2), QStringLiteral("書庫ライブラリの報告:"));
    QCOMPARE(lines.value(3), QStringLiteral("added   a.exe"));
    if (list == "replaced")
        QCOMPARE(ReadAll(file), program);
    if (!folder.isEmpty()) {
        ProfileFile disk;
        disk.setFileName(file);
        QCOMPARE(disk.ReadValue("PACK", "NAME"), QStringLiteral("setup.exe"));
        QCOMPARE(disk.ReadValue("PACK", "PATH"), QString(folder).replace("{root}", s.root.path()));
    }
}

// 新規作成 (Ctrl+N) on a loaded, edited list: asked first; Cancel keeps it,
// No gives the window of a fresh start, with nothing of the old list in the
// status bars, and the next save asks for a name.
void tst_UserSequences::newListAsksAndStartsAfresh()
{
    Sequence s;
    frmQuorin& w = *s.w;
    s.addFile(s.path("src/a.exe"));
    w.txtInstallTitle->setText(QStringLiteral("みかんメモ"));
    w.ClearChanged();
    s.dialogs.answerFile(s.path("out/setup.exe"));
    s.build();
    QVERIFY(!w.stbExe->Panel("ExeDate")->text().isEmpty());
    s.saveAs(s.path("list.qrnl"));
    w.txtCommand->setText(QStringLiteral("edited"));

    const auto newByKey = [&] {
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::keyClick(&w, Qt::Key_N, Qt::ControlModifier);
    };
    s.dialogs.messageAnswers = {MsgResult::Cancel};
    newByKey();
    QCOMPARE(s.dialogs.messages.size(), 1);
    QCOMPARE(s.dialogs.messages[0].text, kAsk);
    QCOMPARE(w.txtCommand->text(), QStringLiteral("edited"));
    QCOMPARE(w.PackListPath(), s.path("list.qrnl"));

    s.dialogs.messageAnswers = {MsgResult::No};
    newByKey();
    QCOMPARE(s.dialogs.messages.size(), 2);
    QCOMPARE(w.lsvFile->Rows().Count(), 0);
    QCOMPARE(w.txtInstallTitle->text(), QString());
    QCOMPARE(w.txtCommand->text(), QString());
    QCOMPARE(w.PackListPath(), QString());
    QVERIFY(w.ArchiveName.isEmpty());
    for (const char* panel : {"ExeName", "ExeDate"})
        QCOMPARE(w.stbExe->Panel(panel)->text(), QString());
    QCOMPARE(w.SelectedPageKey(), QStringLiteral("File"));
    QVERIFY(!w.Changed());
    QVERIFY(!w.buttons["Pack"]->isEnabled());
    // The old list is as it was saved.
    ProfileFile disk;
    disk.setFileName(s.path("list.qrnl"));
    QCOMPARE(disk.ReadValue("SET", "$InstallTitle"), QStringLiteral("みかんメモ"));

    // A clean document: no question. The next save proposes no name.
    newByKey();
    QCOMPARE(s.dialogs.messages.size(), 2);
    s.dialogs.cancelFile();
    w.mnuF_Click(frmQuorin::FileSave);
    QCOMPARE(s.dialogs.fileDialogs.last().dialog.FileName, QString());
}

// The example's PACK has no PATH: started from another folder, the window
// shows and proposes the installer beside the list, builds it there, and a
// save keeps the list's empty PATH.
void tst_UserSequences::listWithoutFolderBuildsBesideIt()
{
    QTemporaryDir elsewhere;
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(elsewhere.path()));
    Sequence s;
    QDir::setCurrent(before);
    frmQuorin& w = *s.w;
    const QString list = s.path("lists/viewer.qrnl");
    Touch(list, "[FILE]\r\n" + s.path("src/a.exe").toUtf8() + "=a.exe\r\n[PACK]\r\nNAME=viewer_setup.exe\r\nPATH=\r\n");
    w.LoadPackList(list);
    QCOMPARE(w.stbExe->Panel("ExeName")->text(), s.path("lists/viewer_setup.exe"));

    s.dialogs.cancelFile();
    s.build();
    QCOMPARE(s.dialogs.fileDialogs.last().dialog.InitDir, s.path("lists"));
    QCOMPARE(s.dialogs.fileDialogs.last().dialog.FileName, QStringLiteral("viewer_setup.exe"));

    s.saveAs(list);
    QVERIFY(ReadAll(list).contains("[PACK]\r\nNAME=viewer_setup.exe\r\nPATH=\r\n"));

    // The user takes the proposal.
    s.dialogs.answerFile(s.path("lists/viewer_setup.exe"));
    s.build();
    QVERIFY(QFileInfo::exists(s.path("lists/viewer_setup.exe")));
    QVERIFY(!QFileInfo::exists(elsewhere.filePath("viewer_setup.exe")));
}

// A list made on Windows records a Windows folder: the status bar shows it
// with its own separators and no date, and the build proposes the list's
// folder, since that one is not here.
void tst_UserSequences::windowsListShowsItsOwnPath()
{
    Sequence s;
    frmQuorin& w = *s.w;
    const QString list = s.path("lists/viewer.qrnl");
    Touch(list, "[FILE]\r\nC:\\Work\\a.exe=a.exe\r\n[PACK]\r\nNAME=viewer_setup.exe\r\nPATH=C:\\Work\\Out\r\n");
    s.dialogs.messageAnswers = {MsgResult::No};  // no mapping of the Windows paths
    w.LoadPackList(list);
    QCOMPARE(w.stbExe->Panel("ExeName")->text(), QStringLiteral("C:\\Work\\Out\\viewer_setup.exe"));
    QCOMPARE(w.stbExe->Panel("ExeDate")->text(), QString());
    s.dialogs.cancelFile();
    s.build();
    QCOMPARE(s.dialogs.fileDialogs.last().dialog.InitDir, s.path("lists"));
}

// A date in the upper status bar belongs to an installer that is there.
// After a build that placed none, or after loading a list whose installer
// is not built, neither the old date nor the old marks stay.
void tst_UserSequences::noDateOfAnInstallerThatIsNotThere_data()
{
    QTest::addColumn<QString>("then");
    QTest::newRow("a failed build to another name") << "failed";
    QTest::newRow("a build to another name refused") << "refused";
    QTest::newRow("another list loaded") << "load";
}

void tst_UserSequences::noDateOfAnInstallerThatIsNotThere()
{
    QFETCH(QString, then);
    Sequence s;
    frmQuorin& w = *s.w;
    // A file from the future is newer than any installer built now.
    Touch(s.path("src/later.txt"), "later");
    {
        QFile f(s.path("src/later.txt"));
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(QDateTime(QDate(2099, 1, 1), QTime(0, 0)), QFileDevice::FileModificationTime));
    }
    s.addFile(s.path("src/a.exe"));
    s.addFile(s.path("src/later.txt"));
    w.ClearChanged();
    s.dialogs.answerFile(s.path("out/first.exe"));
    s.build();
    QVERIFY(!w.stbExe->Panel("ExeDate")->text().isEmpty());
    QCOMPARE(w.lsvFile->Rows().Text(1, FileRows::ColNewer), QStringLiteral("*"));
    QVERIFY(!w.stbQuorin->Panel("Info")->text().isEmpty());

    QString expectedName = s.path("out/second.exe");
    if (then == "failed") {
        s.fake->reset();
        s.fake->script({{1, "cannot add"}});
        s.dialogs.answerFile(s.path("out/second.exe"));
        s.build();
        QCOMPARE(s.windows.reports.size(), 2);
    } else if (then == "refused") {
        Touch(s.path("src/a\"b.txt"));
        w.lsvFile->Rows().Add(s.path("src/a\"b.txt"), "a\"b.txt");
        s.dialogs.answerFile(s.path("out/second.exe"));
        s.build();
        QCOMPARE(s.dialogs.messages.size(), 1);
    } else {
        const QString other = s.path("other.qrnl");
        Touch(other, "[FILE]\r\n" + s.path("src/later.txt").toUtf8() + "=later.txt\r\n[PACK]\r\nNAME=other.exe\r\nPATH=" +
                         s.path("out").toUtf8() + "\r\n");
        w.LoadPackList(other);
        expectedName = s.path("out/other.exe");
    }
    QVERIFY(QFileInfo::exists(s.path("out/first.exe")));
    QVERIFY(!QFileInfo::exists(expectedName));
    QCOMPARE(w.stbExe->Panel("ExeName")->text(), expectedName);
    QCOMPARE(w.stbExe->Panel("ExeDate")->text(), QString());
    for (int i = 0; i < w.lsvFile->Rows().Count(); ++i)
        QCOMPARE(w.lsvFile->Rows().Text(i, FileRows::ColNewer), QString());
    QCOMPARE(w.stbQuorin->Panel("Info")->text(), QString());
}

// A recent list whose file went away: marked in the menu; choosing it says
// so at once, without the save question, takes it off the list and leaves
// the document alone.
void tst_UserSequences::goneRecentFileIsShownAndDropped()
{
    Sequence s;
    frmQuorin& w = *s.w;
    const QString kept = s.path("kept.qrnl");
    const QString gone = s.path("gone.qrnl");
    for (const QString& list : {gone, kept}) {
        s.saveAs(list);
    }
    QVERIFY(QFile::remove(gone));
    emit w.mnuFile->aboutToShow();
    QCOMPARE(w.mnuF[frmQuorin::FileRecentFirst]->text(), kept);
    QCOMPARE(w.mnuF[frmQuorin::FileRecentFirst + 1]->text(), gone + QStringLiteral("（見つかりません）"));

    w.txtCommand->setText(QStringLiteral("unsaved"));
    w.mnuF[frmQuorin::FileRecentFirst + 1]->trigger();
    QCOMPARE(s.dialogs.messages.size(), 1);
    QCOMPARE(s.dialogs.messages[0].text,
             QStringLiteral("ファイルが有りません(%1)\n最近使ったファイルの一覧から外しました").arg(gone));
    QCOMPARE(s.dialogs.messages[0].style, MsgStyle::OkExclamation);
    QVERIFY(!w.recent().Files().contains(gone));
    QCOMPARE(w.recent().Files().value(0), kept);
    for (size_t i = frmQuorin::FileRecentFirst; i <= frmQuorin::FileRecentLast; ++i)
        QVERIFY(RecentFileList::PathOf(w.mnuF[i]) != gone);
    QCOMPARE(w.txtCommand->text(), QStringLiteral("unsaved"));
    QCOMPARE(w.PackListPath(), kept);
    QVERIFY(w.TextsChanged());
}

QTEST_MAIN(tst_UserSequences)
#include "tst_UserSequences.moc"
