// The pack list document on the main window: the save question and change
// tracking, saving, loading, and what a failed save leaves behind.
#include "ScriptedWindow.h"
#include "app/frmQuorin.h"
#include "FilesRead.h"
#include "outside/RecentFileList.h"
#include "TestFiles.h"
#include "WriteFailure.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace {

const QString kAsk = QStringLiteral("パックリストを保存しますか？");

QByteArray Crlf(QByteArray text)
{
    return text.replace("\n", "\r\n");
}

struct Window : ScriptedWindow {
    explicit Window(const QString& commandLine = QString()) : ScriptedWindow(commandLine) { w->show(); }

    bool save(const QString& path)
    {
        dialogs.answerFile(path);
        return w->SavePackList();
    }
    QStringList rowTexts(QTreeWidget* list) const
    {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QStringList cells;
            for (int c = 0; c < 4; ++c)
                cells << list->topLevelItem(i)->text(c);
            out << cells.join(u'|');
        }
        return out;
    }
    int checkedFlags() const
    {
        int bits = 0;
        for (int i = 0; i < 8; ++i)
            bits |= w->chkFlag[size_t(i)]->isChecked() ? 1 << i : 0;
        return bits;
    }
    void addRow(QTreeWidget* list, const QStringList& cells) const
    {
        list->addTopLevelItem(new QTreeWidgetItem(cells));
    }
};

} // namespace

class tst_DocumentWindow : public QObject {
    Q_OBJECT
    QTemporaryDir settings_;

private slots:
    void initTestCase();

    void roundTripGivesTheSameBytes();
    void exampleListComesOutUnchanged();
    void everyFixtureComesOutUnchanged();
    void saveDialogAndWhatASaveRecords();

    void changeTracking_data();
    void changeTracking();
    void confirmSaveAnswers_data();
    void confirmSaveAnswers();
    void abandonedCommands_data();
    void abandonedCommands();
    void noThenCancelledOpen();

    void commandLine_data();
    void commandLine();
    void relativePathIsRecordedInFull();
    void failedLoadLeavesDocumentAlone();
    void noPackListIsRefusedAndNeverWritten();
    void oneBadByteNamesItsLine();
    void loadAppliesEverySection();
    void missingPackKeepsArchive();
    void legacyCp932ListShowsJapanese();

    void noticeKeepsWhatWasTyped();
    void legacyKatakanaThatIsValidUtf8();
    void tooLargeToReadBack();
    void failedSaveKeepsOldFile_data();
    void failedSaveKeepsOldFile();
};

void tst_DocumentWindow::initTestCase()
{
    // Settings and the recent list of these runs stay out of the user's.
    QVERIFY(settings_.isValid());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings_.path());
}

void tst_DocumentWindow::roundTripGivesTheSameBytes()
{
    QTemporaryDir dir;
    const QString first = dir.filePath("first.qrnl");
    const QString second = dir.filePath("second.qrnl");
    {
        Window win;
        frmQuorin& w = *win.w;
        FileRows& rows = w.lsvFile->Rows();
        rows.SetExtractPath(rows.Add(QStringLiteral("/src/作業/説明書.txt"), QStringLiteral("説明書.txt")),
                            QStringLiteral("文書\\日本語"));
        rows.Add("/src/a b.exe", "a b.exe");
        w.txtWindowTitle->setText(QStringLiteral(" セットアップ "));
        w.txtInstallTitle->setText("   ");
        w.txtInstallDir->setText("%ProgramFiles%\\Viewer");
        w.chkFlag[0]->setChecked(true);
        w.chkFlag[4]->setChecked(true);
        w.txtClassTitle->setText(QStringLiteral("関連付け"));
        w.chkAskRegist->setChecked(true);
        w.txtGroupTitle->setText(QStringLiteral("グループ"));
        w.txtCommand->setText("viewer.exe /s");
        w.txtVersion->setText(QStringLiteral("2.0 β"));
        w.txtPublisher->setText(QStringLiteral("\"株式会社\" -x"));
        win.addRow(w.lsvClass, {"vwd", QStringLiteral("文書"), "viewer.exe", "Viewer.Document"});
        win.addRow(w.lsvClass, {"x", "", "", ""});
        win.addRow(w.lsvGroup, {"m", "t", "f", ""});
        win.addRow(w.lsvGroup, {"m", "t", "f", "icon.ico"});
        w.txtTelop->setPlainText(QStringLiteral("一行目\n\n三行目 = x\n\n"));
        w.ArchiveName = "setup.exe";
        w.ArchiveFolder = "/out";
        QVERIFY(win.save(first));
        // One line break went from the box as it went from the file.
        QCOMPARE(w.txtTelop->toPlainText(), QStringLiteral("一行目\n\n三行目 = x\n"));
    }
    const QByteArray bytes = ReadAll(first);
    QCOMPARE(bytes, Crlf(QStringLiteral("[FILE]\n"
                                        "/src/作業/説明書.txt=文書\\日本語\\説明書.txt\n"
                                        "/src/a b.exe=a b.exe\n"
                                        "[SET]\n"
                                        "$WindowTitle= セットアップ \n"
                                        "$InstallDir=%ProgramFiles%\\Viewer\n"
                                        "$Flag=257\n"
                                        "$ClassTitle=関連付け\n"
                                        "$AskRegist=1\n"
                                        "$Command=viewer.exe /s\n"
                                        "$Version=2.0 β\n"
                                        "$Publisher=\"株式会社\" -x\n"
                                        "$GroupTitle=グループ\n"
                                        "[CLASS]\n"
                                        "1$Class=vwd,文書,viewer.exe,Viewer.Document\n"
                                        "2$Class=x,,,\n"
                                        "[GROUP]\n"
                                        "1$Group=m,t,f\n"
                                        "2$Group=m,t,f,icon.ico\n"
                                        "[TELOP]\n"
                                        "0=一行目\n"
                                        "1=\n"
                                        "2=三行目 = x\n"
                                        "3=\n"
                                        "[PACK]\n"
                                        "NAME=setup.exe\n"
                                        "PATH=/out\n")
                             .toUtf8()));

    Window win;
    win.w->LoadPackList(first);
    // Blanks around a value do not count, as the old profile reader and the
    // installer read it; the next save leaves the line as it stands.
    QCOMPARE(win.w->txtWindowTitle->text(), QStringLiteral("セットアップ"));
    QCOMPARE(win.checkedFlags(), 0x11);
    QVERIFY(win.w->chkAskRegist->isChecked());
    QCOMPARE(win.w->txtVersion->text(), QStringLiteral("2.0 β"));
    QCOMPARE(win.w->txtPublisher->text(), QStringLiteral("\"株式会社\" -x"));
    QVERIFY(win.save(second));
    QCOMPARE(ReadAll(second), bytes);
}

void tst_DocumentWindow::exampleListComesOutUnchanged()
{
    const QByteArray example = ReadAll(qEnvironmentVariable("QUORIN_TEST_DATA") + QStringLiteral("/example.qrnl"));
    QVERIFY(!example.isEmpty());
    QTemporaryDir dir;
    QVERIFY(WriteAll(dir.filePath("example.qrnl"), example));
    Window win;
    win.w->LoadPackList(dir.filePath("example.qrnl"));
    QCOMPARE(win.checkedFlags(), 0x61);  // boxes 0, 5 and 6
    QCOMPARE(win.w->lsvFile->Rows().At(1).ExtractPath, "doc");
    QVERIFY(win.save(dir.filePath("again.qrnl")));
    QCOMPARE(ReadAll(dir.filePath("again.qrnl")), example);
}

// Through the window's controls and back: every fixture, whatever its
// encoding, line ends, unknown keys or odd lines, saves as it was read.
void tst_DocumentWindow::everyFixtureComesOutUnchanged()
{
    const QDir data(qEnvironmentVariable("QUORIN_TEST_DATA"));
    const QStringList fixtures = data.entryList({QStringLiteral("*.qrnl")}, QDir::Files);
    QVERIFY(fixtures.size() >= 6);
    for (const QString& name : fixtures) {
        QTemporaryDir dir;
        const QByteArray original = ReadAll(data.filePath(name));
        QVERIFY(WriteAll(dir.filePath(name), original));
        Window win;
        win.w->LoadPackList(dir.filePath(name));
        QVERIFY2(win.w->Source.Writable(), qPrintable(name));
        QVERIFY(win.save(dir.filePath(name)));
        // A list without PATH puts its installer beside itself, which the
        // save keeps saying by writing no PATH.
        QVERIFY2(ReadAll(dir.filePath(name)) == original, qPrintable(name));
    }
}

void tst_DocumentWindow::saveDialogAndWhatASaveRecords()
{
    QTemporaryDir dir;
    Window win;
    frmQuorin& w = *win.w;
    w.ListFolder = dir.path();
    w.txtCommand->setText("x");
    // Typed without extension: the dialog adds the one its filter names.
    const QString path = dir.filePath("sub name.qrnl");
    QVERIFY(QDir(dir.path()).mkdir("lists"));
    win.dialogs.answerFile(dir.filePath("sub name"));
    w.mnuF_Click(1);

    QCOMPARE(win.dialogs.fileDialogs.size(), 1);
    const RecordedFileDialog& d = win.dialogs.fileDialogs[0];
    QCOMPARE(d.mode, 1);
    QCOMPARE(d.dialog.Flags, OfnFlag::HideReadOnly | OfnFlag::PathMustExist | OfnFlag::OverwritePrompt | OfnFlag::NoReadOnlyReturn);
    QCOMPARE(d.dialog.DefaultExt, QStringLiteral("qrnl"));
    QCOMPARE(d.dialog.Filter, QStringLiteral("ﾊﾟｯｸﾘｽﾄ(*.qrnl) | *.qrnl"));
    QCOMPARE(d.dialog.DialogTitle, QStringLiteral("設定ファイル保存"));
    QCOMPARE(d.dialog.InitDir, dir.path());
    QCOMPARE(d.dialog.FileName, QString());
    QVERIFY(QFile::exists(path));
    QCOMPARE(w.PackListPath(), path);
    QCOMPARE(w.ListFolder, dir.path());
    QCOMPARE(w.recent().Files().value(0), path);
    QVERIFY(!w.Changed());
    QVERIFY(!w.TextsChanged());

    // The next dialogs start from the saved file; opening shows its own set-up.
    win.dialogs.cancelFile();
    w.mnuF_Click(0);
    QCOMPARE(win.dialogs.fileDialogs.size(), 2);
    const RecordedFileDialog& o = win.dialogs.fileDialogs[1];
    QCOMPARE(o.mode, 0);
    QCOMPARE(o.dialog.Flags, 6148);
    QCOMPARE(o.dialog.Filter, QStringLiteral("ﾊﾟｯｸﾘｽﾄ(*.qrnl) | *.qrnl"));
    QCOMPARE(o.dialog.DialogTitle, QStringLiteral("設定ファイル読込み"));
    QCOMPARE(o.dialog.InitDir, dir.path());
    QCOMPARE(o.dialog.FileName, path);
    QVERIFY(win.dialogs.messages.isEmpty());
}

void tst_DocumentWindow::changeTracking_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<bool>("changedAtOnce");
    QTest::addColumn<bool>("changedAfterPageSwitch");
    QTest::newRow("nothing") << "none" << false << false;
    QTest::newRow("a Set text typed") << "text" << false << true;
    QTest::newRow("a text edited back to what it was") << "text-back" << false << true;
    QTest::newRow("the notice text") << "telop" << false << true;
    QTest::newRow("a flag box checked and unchecked") << "flag-twice" << true << true;
    QTest::newRow("the association question box") << "ask" << true << true;
}

void tst_DocumentWindow::changeTracking()
{
    QFETCH(QString, edit);
    QFETCH(bool, changedAtOnce);
    QFETCH(bool, changedAfterPageSwitch);
    Window win;
    frmQuorin& w = *win.w;
    if (edit == "text") {
        w.txtInstallDir->setText("x");
    } else if (edit == "text-back") {
        w.txtInstallDir->setText("x");
        w.txtInstallDir->setText("");
    } else if (edit == "telop") {
        w.txtTelop->setPlainText("x");
    } else if (edit == "flag-twice") {
        w.chkFlag[3]->setChecked(true);
        w.chkFlag[3]->setChecked(false);
    } else if (edit == "ask") {
        w.chkAskRegist->setChecked(true);
    }
    QCOMPARE(w.Changed(), changedAtOnce);
    w.SelectPage("Set");
    QCOMPARE(w.Changed(), changedAfterPageSwitch);

    // Whether switched on yet or not, a change is asked about; Cancel stops.
    QVERIFY(win.dialogs.messages.isEmpty());
    win.dialogs.messageAnswers = {MsgResult::Cancel};
    QCOMPARE(w.ConfirmSave(), !changedAfterPageSwitch);
    QCOMPARE(win.dialogs.messages.size(), changedAfterPageSwitch ? 1 : 0);
    if (changedAfterPageSwitch) {
        QCOMPARE(win.dialogs.messages[0].text, kAsk);
        QCOMPARE(win.dialogs.messages[0].style, 67);
        QCOMPARE(win.dialogs.messages[0].title, QString());
    }
}

void tst_DocumentWindow::confirmSaveAnswers_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("confirmSaveDialog");
    QTest::addColumn<bool>("result");
    QTest::addColumn<bool>("changedAfter");
    QTest::addColumn<bool>("textsChangedAfter");
    QTest::newRow("Yes, saved") << MsgResult::Yes << true << true << false << false;
    QTest::newRow("Yes, save dialog cancelled") << MsgResult::Yes << false << false << true << true;
    // Not saved: still changed, so the next command or the close asks again.
    QTest::newRow("No") << MsgResult::No << false << true << true << true;
    QTest::newRow("Cancel") << MsgResult::Cancel << false << false << true << true;
}

void tst_DocumentWindow::confirmSaveAnswers()
{
    QFETCH(int, answer);
    QFETCH(bool, confirmSaveDialog);
    QFETCH(bool, result);
    QFETCH(bool, changedAfter);
    QFETCH(bool, textsChangedAfter);
    QTemporaryDir dir;
    const QString path = dir.filePath("list.qrnl");
    Window win;
    win.w->txtGroupTitle->setText("g");
    win.dialogs.messageAnswers = {answer};
    if (confirmSaveDialog)
        win.dialogs.answerFile(path);
    else
        win.dialogs.cancelFile();

    QCOMPARE(win.w->ConfirmSave(), result);
    QCOMPARE(win.w->Changed(), changedAfter);
    QCOMPARE(win.w->TextsChanged(), textsChangedAfter);
    QCOMPARE(QFile::exists(path), confirmSaveDialog);
    QCOMPARE(win.w->txtGroupTitle->text(), "g");
}

void tst_DocumentWindow::abandonedCommands_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("yesThenCancel");  // else Cancel at the question
    for (const char* command : {"open", "recent", "close"}) {
        QTest::addRow("%s, Yes then save cancelled", command) << command << true;
        QTest::addRow("%s, Cancel", command) << command << false;
    }
}

void tst_DocumentWindow::abandonedCommands()
{
    QFETCH(QString, command);
    QFETCH(bool, yesThenCancel);
    QTemporaryDir dir;
    const QString other = dir.filePath("other.qrnl");
    QVERIFY(WriteAll(other, "[SET]\r\n$Command=other\r\n"));

    Window win;
    frmQuorin& w = *win.w;
    w.recent().AddFile(other);
    w.txtCommand->setText("mine");
    if (yesThenCancel) {
        win.dialogs.messageAnswers = {MsgResult::Yes};
        win.dialogs.cancelFile();
    } else {
        win.dialogs.messageAnswers = {MsgResult::Cancel};
    }
    if (command == "open")
        w.mnuF_Click(0);
    else if (command == "recent")
        w.mnuF_Click(6);
    else
        w.close();

    QCOMPARE(win.dialogs.messages.size(), 1);
    QCOMPARE(win.dialogs.messages[0].text, kAsk);
    // At most the save dialog was shown; the command itself did not run.
    QCOMPARE(win.dialogs.fileDialogs.size(), yesThenCancel ? 1 : 0);
    if (yesThenCancel)
        QCOMPARE(win.dialogs.fileDialogs[0].mode, 1);
    QVERIFY(w.isVisible());
    QCOMPARE(w.txtCommand->text(), "mine");
    QCOMPARE(w.PackListPath(), QString());
    QVERIFY(w.Changed());
}

// No at the question, then the open dialog cancelled: the document is the
// one it was, unsaved, so it stays marked and closing asks again.
void tst_DocumentWindow::noThenCancelledOpen()
{
    Window win;
    frmQuorin& w = *win.w;
    w.lsvFile->Rows().Add("/src/a", "a");
    w.setChanged(true);
    w.txtWindowTitle->setText("edited");
    win.dialogs.messageAnswers = {MsgResult::No};
    win.dialogs.cancelFile();
    w.mnuF_Click(0);
    QCOMPARE(win.dialogs.fileDialogs.size(), 1);
    QCOMPARE(win.dialogs.fileDialogs[0].mode, 0);
    QCOMPARE(w.txtWindowTitle->text(), "edited");
    QCOMPARE(w.lsvFile->Rows().Count(), 1);
    QVERIFY(w.Changed());

    win.dialogs.messageAnswers = {MsgResult::Cancel};
    QVERIFY(!w.close());
    QCOMPARE(win.dialogs.messages.size(), 2);
    QCOMPARE(win.dialogs.messages[1].text, kAsk);
    QVERIFY(w.isVisible());
}

void tst_DocumentWindow::commandLine_data()
{
    QTest::addColumn<QString>("argument");  // %1 stands for the folder
    QTest::addColumn<bool>("loads");
    QTest::addColumn<QString>("shownPath");
    QTest::newRow("quoted path with blanks") << "\"%1/a list.qrnl\"" << true << "%1/a list.qrnl";
    QTest::newRow("quote at the start only") << "\"%1/a list.qrnl" << true << "%1/a list.qrnl";
    QTest::newRow("path followed by an option") << "\"%1/a list.qrnl\" /x" << false << "%1/a list.qrnl\" /x";
    QTest::newRow("a folder") << "%1/folder.qrnl" << false << "%1/folder.qrnl";
    QTest::newRow("a hidden file") << "%1/.hidden.qrnl" << false << "%1/.hidden.qrnl";
    QTest::newRow("missing") << "%1/missing.qrnl" << false << "%1/missing.qrnl";
}

void tst_DocumentWindow::commandLine()
{
    QFETCH(QString, argument);
    QFETCH(bool, loads);
    QFETCH(QString, shownPath);
    QTemporaryDir dir;
    for (const char* name : {"a list.qrnl", ".hidden.qrnl"})
        QVERIFY(WriteAll(dir.filePath(name), "[SET]\r\n$Command=loaded\r\n"));
    QVERIFY(QDir(dir.path()).mkdir("folder.qrnl"));

    Window win(argument.arg(dir.path()));
    frmQuorin& w = *win.w;
    QVERIFY(!w.Changed());
    if (loads) {
        QVERIFY(win.dialogs.messages.isEmpty());
        QCOMPARE(w.txtCommand->text(), "loaded");
        QCOMPARE(w.PackListPath(), shownPath.arg(dir.path()));
        QCOMPARE(w.ListFolder, dir.path());
    } else {
        QCOMPARE(win.dialogs.messages.size(), 1);
        QCOMPARE(win.dialogs.messages[0].text, QStringLiteral("ファイルが有りません(%1)").arg(shownPath.arg(dir.path())));
        QCOMPARE(win.dialogs.messages[0].style, 48);
        QCOMPARE(win.dialogs.messages[0].title, "quorin");
        QCOMPARE(w.txtCommand->text(), QString());
        QCOMPARE(w.PackListPath(), QString());
    }
}

void tst_DocumentWindow::relativePathIsRecordedInFull()
{
    // The recent list and the next session need a path that does not depend
    // on the folder the program was started in.
    QTemporaryDir dir;
    QVERIFY(WriteAll(dir.filePath("rel.qrnl"), "[SET]\r\n$Command=loaded\r\n"));
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    Window win("rel.qrnl");
    QDir::setCurrent(before);
    QCOMPARE(win.w->txtCommand->text(), "loaded");
    QCOMPARE(win.w->PackListPath(), QDir(dir.path()).canonicalPath() + "/rel.qrnl");
    QCOMPARE(win.w->recent().Files().value(0), win.w->PackListPath());
    QCOMPARE(win.w->ListFolder, QDir(dir.path()).canonicalPath());
}

void tst_DocumentWindow::failedLoadLeavesDocumentAlone()
{
    QTemporaryDir dir;
    Window win;
    frmQuorin& w = *win.w;
    QVERIFY(win.save(dir.filePath("mine.qrnl")));
    w.txtCommand->setText("edited");
    w.chkFlag[1]->setChecked(true);
    w.lsvFile->Rows().Add("/src/a", "a");
    w.LoadPackList(dir.path());
    QCOMPARE(win.dialogs.messages.size(), 1);
    QCOMPARE(w.txtCommand->text(), "edited");
    QCOMPARE(w.lsvFile->Rows().Count(), 1);
    QVERIFY(w.Changed());
    QVERIFY(w.TextsChanged());
    QCOMPARE(w.PackListPath(), dir.filePath("mine.qrnl"));
}

// A program renamed like a pack list: the load refuses it and the document
// stays as it was; a save that picks it refuses too, and the program keeps
// every byte.
void tst_DocumentWindow::noPackListIsRefusedAndNeverWritten()
{
    QTemporaryDir dir;
    QByteArray program("MZ\x90\x00\x03\x00\x00\x00", 8);
    program += QByteArray(500, '\0') + "This program cannot be run in DOS mode.\r\n[PACK]\r\n";
    const QString hello = dir.filePath("hello.qrnl");
    QVERIFY(WriteAll(hello, program));
    Window win;
    frmQuorin& w = *win.w;
    QVERIFY(win.save(dir.filePath("mine.qrnl")));
    w.txtCommand->setText("edited");
    w.LoadPackList(hello);
    QCOMPARE(win.dialogs.messages.size(), 1);
    QCOMPARE(win.dialogs.messages[0].text,
             QStringLiteral("パックリストを読み込めませんでした(%1)\nパックリストではありません(テキストではなくバイナリのファイルです)").arg(hello));
    QCOMPARE(win.dialogs.messages[0].style, int(MsgStyle::OkExclamation));
    QCOMPARE(w.PackListPath(), dir.filePath("mine.qrnl"));
    QCOMPARE(w.Source.path(), dir.filePath("mine.qrnl"));
    QCOMPARE(w.txtCommand->text(), "edited");

    w.lsvFile->Rows().Add("/src/a", "a");
    w.setChanged(true);
    QVERIFY(!win.save(hello));
    QCOMPARE(win.dialogs.messages.size(), 2);
    QVERIFY2(win.dialogs.messages[1].text.contains(QStringLiteral("上書きしません")), qPrintable(win.dialogs.messages[1].text));
    QVERIFY(w.Changed());
    QCOMPARE(ReadAll(hello), program);
}

// One bad byte in a UTF-8 list costs that line: the others read as UTF-8,
// the message names the line, and a save without changes writes the file
// back as it was.
void tst_DocumentWindow::oneBadByteNamesItsLine()
{
    QTemporaryDir dir;
    const QByteArray bytes = ReadAll(qEnvironmentVariable("QUORIN_TEST_DATA") + QStringLiteral("/utf8-bad-byte.qrnl"));
    QVERIFY(!bytes.isEmpty());
    const QString list = dir.filePath("utf8-bad-byte.qrnl");
    QVERIFY(WriteAll(list, bytes));
    Window win;
    frmQuorin& w = *win.w;
    w.LoadPackList(list);
    QCOMPARE(w.txtWindowTitle->text(), QStringLiteral("ビューア"));
    QCOMPARE(w.lsvFile->Rows().Count(), 2);
    QCOMPARE(w.lsvFile->Rows().At(0).Name, QStringLiteral("説明書.txt"));
    QCOMPARE(win.dialogs.messages.size(), 1);
    QCOMPARE(win.dialogs.messages[0].text.split(u'\n').value(1),
             QStringLiteral("utf8-bad-byte.qrnl:3: 文字コードが読めない行です(この行は読みませんが、保存してもそのまま残ります)"));
    QVERIFY(win.save(list));
    QCOMPARE(ReadAll(list), bytes);
}

void tst_DocumentWindow::loadAppliesEverySection()
{
    QTemporaryDir dir;
    const QString list = dir.filePath("list.qrnl");
    QVERIFY(WriteAll(list, "[FILE]\n/src/a.txt=doc\\a.txt\n/src/b.txt=b.txt\nno equals\n/src/a.txt=other\\x.txt\n"
                           "[SET]\n$WindowTitle=first\n$windowtitle=other case\n$WindowTitle=second\n"
                           "$Flag=257\n$AskRegist=0\n$Unknown=1\n"
                           "[CLASS]\n1$Class=a,b\n2$Class=a,b,c,d,e\n3$Class=\n"
                           "[GROUP]\n1$Group=\n2$Group=m,t,f\n"
                           "[TELOP]\n1=b\n0=a\n"));
    Window win;
    frmQuorin& w = *win.w;
    w.txtInstallDir->setText("from before");
    win.addRow(w.lsvClass, {"old", "old", "old", "old"});
    w.chkFlag[7]->setChecked(true);
    w.SelectPage("Set");
    QVERIFY(w.Changed());

    w.LoadPackList(list);
    QVERIFY(FilesRead(w));
    const FileRows& rows = w.lsvFile->Rows();
    QCOMPARE(rows.Count(), 2);
    QCOMPARE(rows.At(0).SourcePath, "/src/a.txt");
    QCOMPARE(rows.At(0).Name, "a.txt");
    QCOMPARE(rows.At(0).ExtractPath, "doc");
    QCOMPARE(rows.At(1).ExtractPath, QString());
    // Missing on disk: kept, with the missing-file picture.
    QCOMPARE(rows.At(1).IconIndex, FileRows::MissingIcon);
    QCOMPARE(w.txtWindowTitle->text(), "second");
    QCOMPARE(w.txtInstallDir->text(), QString());
    QCOMPARE(win.checkedFlags(), 0x11);
    QCOMPARE(w.chkFlag[0]->text(), QStringLiteral("自動実行する"));
    QCOMPARE(w.chkFlag[4]->text(), QStringLiteral("自動実行しない"));
    QVERIFY(w.chkAskRegist->isChecked());
    QCOMPARE(win.rowTexts(w.lsvClass), (QStringList{"a|b||", "a|b|c|d"}));
    QCOMPARE(win.rowTexts(w.lsvGroup), (QStringList{"m|t|f|"}));
    QCOMPARE(w.txtTelop->toPlainText(), "b\na\n");

    QCOMPARE(w.SelectedPageKey(), "File");
    QVERIFY(w.lsvFile->isVisible());
    QVERIFY(!w.Changed());
    QVERIFY(!w.TextsChanged());
    QCOMPARE(w.recent().Files().value(0), list);
    // Every line read other than it stands, named like a compiler names it.
    QCOMPARE(win.dialogs.messages.size(), 1);
    QCOMPARE(win.dialogs.messages[0].style, int(MsgStyle::OkExclamation));
    QCOMPARE(win.dialogs.messages[0].text.split(u'\n'),
             (QStringList{QStringLiteral("パックリストに、そのままでは読めない行がありました。"),
                          QStringLiteral("list.qrnl:4: 「キー=値」の形ではありません(この行は読みません): no equals"),
                          QStringLiteral("list.qrnl:5: 同じファイルがもう一度あります(2 行目のほうを使います): /src/a.txt"),
                          QStringLiteral("list.qrnl:9: $WindowTitle がもう一度あります(7 行目ではなくこの行の値を使います)"),
                          QStringLiteral("list.qrnl:15: 5 番目からの項目は使われません: a,b,c,d,e"),
                          QStringLiteral("list.qrnl:15: 関連付けのファイル「c」は一覧にありません"),
                          QStringLiteral("list.qrnl:16: 値が空なので項目になりません(この行は使われません)"),
                          QStringLiteral("list.qrnl:18: 値が空なので項目になりません(この行は使われません)"),
                          QStringLiteral("list.qrnl:19: スタートメニューの項目のファイル「f」は一覧にありません")}));
}

void tst_DocumentWindow::missingPackKeepsArchive()
{
    QTemporaryDir dir;
    QVERIFY(WriteAll(dir.filePath("with.qrnl"), "[PACK]\r\nNAME=setup.exe\r\nPATH=/built\r\n"));
    QVERIFY(WriteAll(dir.filePath("without.qrnl"), "[SET]\r\n$Command=x\r\n"));
    QVERIFY(WriteAll(dir.filePath("empty name.qrnl"), "[PACK]\r\nNAME=\r\nPATH=/elsewhere\r\n"));
    Window win;
    frmQuorin& w = *win.w;
    w.LoadPackList(dir.filePath("with.qrnl"));
    QCOMPARE(w.ArchiveName, "setup.exe");
    QCOMPARE(w.ArchiveFolder, "/built");
    // No folder recorded: beside this list (empty), not where the last went.
    w.LoadPackList(dir.filePath("without.qrnl"));
    QCOMPARE(w.ArchiveName, "setup.exe");
    QCOMPARE(w.ArchiveFolder, QString());
    w.LoadPackList(dir.filePath("empty name.qrnl"));
    QCOMPARE(w.ArchiveName, "setup.exe");
    QCOMPARE(w.ArchiveFolder, "/elsewhere");
}

void tst_DocumentWindow::legacyCp932ListShowsJapanese()
{
    Window win;
    frmQuorin& w = *win.w;
    w.LoadPackList(QStringLiteral(QUORIN_DATA_DIR "/legacy-cp932.qrnl"));
    // Its Windows paths bring the offer to map them, and nothing else.
    QCOMPARE(win.dialogs.messages.size(), 1);
    QVERIFY(win.dialogs.messages[0].text.contains(QStringLiteral("Windows のパス")));
    w.SelectPage("Set");
    QCOMPARE(w.txtWindowTitle->text(), QStringLiteral("ビューア セットアップ"));
    QCOMPARE(w.txtInstallTitle->text(), QStringLiteral("ビューア 1.0 ～ 表示ソフト"));
    QCOMPARE(w.txtInstallDir->text(), QStringLiteral("%ProgramFiles%\\ビューア"));
    QCOMPARE(w.txtClassTitle->text(), QStringLiteral("ビューア文書"));
    QCOMPARE(w.txtGroupTitle->text(), QStringLiteral("ﾋﾞｭｰｱ"));
    QCOMPARE(win.checkedFlags(), 0x61);
    QCOMPARE(w.lsvFile->Rows().At(1).Name, QStringLiteral("ソフト機能表.txt"));
    QCOMPARE(win.rowTexts(w.lsvGroup).value(1),
             QStringLiteral("ビューア|お読みください①|文書\\ソフト機能表.txt|viewer.exe"));
    QCOMPARE(w.txtTelop->toPlainText(), QStringLiteral("ご利用ありがとうございます。\n\nＯＫを押すと始まります。\n"));
    QVERIFY(!w.Changed());
}

// A legacy list whose half-width katakana happen to form UTF-8 loads as
// katakana, and the next save keeps them (in the list's own CP932) instead
// of making the misreading permanent.
void tst_DocumentWindow::legacyKatakanaThatIsValidUtf8()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("legacy.qrnl");
    QVERIFY(WriteAll(path, "[SET]\r\n$WindowTitle=\xC3\xBD\r\n"));
    Window win;
    frmQuorin& w = *win.w;
    w.LoadPackList(path);
    QCOMPARE(w.txtWindowTitle->text(), QStringLiteral("ﾃｽ"));
    QVERIFY(win.save(path));
    w.LoadPackList(path);
    QCOMPARE(w.txtWindowTitle->text(), QStringLiteral("ﾃｽ"));
    // The line as it stood; only PACK, which every save writes, is new.
    QVERIFY(ReadAll(path).startsWith("[SET]\r\n$WindowTitle=\xC3\xBD\r\n[PACK]\r\nNAME=\r\n"));
}

// A no-break space and a pasted line separator are saved as they are; Shift
// +Enter starts a new line as Enter does.
void tst_DocumentWindow::noticeKeepsWhatWasTyped()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("notice.qrnl");
    Window win;
    frmQuorin& w = *win.w;
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.SelectPage("Telop");
    w.txtTelop->setFocus();
    QTest::keyClicks(w.txtTelop, QStringLiteral("a\u00A0b"));
    QApplication::clipboard()->setText(QStringLiteral("x\u2028y"));
    QTest::keyClick(w.txtTelop, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(w.txtTelop, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(w.txtTelop, QStringLiteral("c"));
    QVERIFY(win.save(path));
    const QByteArray bytes = ReadAll(path);
    QVERIFY2(bytes.contains(QStringLiteral("[TELOP]\r\n0=a\u00A0bx\u2028y\r\n1=c\r\n").toUtf8()), bytes.constData());

    w.LoadPackList(path);
    QCOMPARE(w.txtTelop->document()->toRawText(), QStringLiteral("a\u00A0bx\u2028y\u2029c\u2029"));
}

// What would not load again is not saved, and a file too large to read is
// refused with a word; neither loses the document or the old file.
void tst_DocumentWindow::tooLargeToReadBack()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("list.qrnl");
    Window win;
    frmQuorin& w = *win.w;
    w.txtCommand->setText("kept");
    QVERIFY(win.save(path));
    const QByteArray oldBytes = ReadAll(path);
    // 65 Start-menu entries of a megabyte each.
    const QString big(1024 * 1024, u'g');
    for (int i = 0; i < 65; ++i)
        win.addRow(w.lsvGroup, {big, "t", "f"});
    w.setChanged(true);
    QVERIFY(!win.save(path));
    QCOMPARE(win.dialogs.messages.size(), 1);
    QCOMPARE(win.dialogs.messages[0].text,
             QStringLiteral("パックリストを保存できませんでした(%1)\n大きすぎて読み直せません(64 MB まで)").arg(path));
    QCOMPARE(ReadAll(path), oldBytes);
    QVERIFY(w.Changed());

    // A file over the limit made elsewhere: refused, the document stays.
    const QString huge = dir.filePath("huge.qrnl");
    QVERIFY(WriteAll(huge, "[SET]\r\n$Command=other\r\n[TELOP]\r\n0=" + QByteArray(65 * 1024 * 1024, 'x') + "\r\n"));
    w.LoadPackList(huge);
    QCOMPARE(win.dialogs.messages.size(), 2);
    QCOMPARE(win.dialogs.messages[1].text,
             QStringLiteral("パックリストを読み込めませんでした(%1)\n64 MB を超えるファイルは読み込めません").arg(huge));
    QCOMPARE(win.dialogs.messages[1].style, 48);
    QCOMPARE(w.txtCommand->text(), QStringLiteral("kept"));
    QCOMPARE(w.lsvGroup->topLevelItemCount(), 65);
    QCOMPARE(w.PackListPath(), path);
}

void tst_DocumentWindow::failedSaveKeepsOldFile_data()
{
    WriteFailure::AddRows();
}

void tst_DocumentWindow::failedSaveKeepsOldFile()
{
    QFETCH(QString, how);
    QTemporaryDir dir;
    const QString old = dir.filePath("old.qrnl");
    Window win;
    frmQuorin& w = *win.w;
    w.txtCommand->setText("first");
    QVERIFY(win.save(old));
    const QByteArray oldBytes = ReadAll(old);

    const QString target = WriteFailure::Target(how, dir.path(), "old.qrnl");
    w.txtCommand->setText(QString(64 * 1024, u'x'));
    w.txtTelop->setPlainText("line\n");

    // The save runs as the answer Yes before Open: a failure stops the Open.
    win.dialogs.messageAnswers = {MsgResult::Yes};
    win.dialogs.answerFile(target);
    WriteFailure::Limited(how, [&] { w.mnuF_Click(0); });

    QCOMPARE(win.dialogs.fileDialogs.size(), 2);  // the first save, this save; no open dialog
    QCOMPARE(win.dialogs.messages.size(), 2);
    const RecordedMessage& m = win.dialogs.messages[1];
    QVERIFY2(m.text.startsWith(QStringLiteral("パックリストを保存できませんでした(%1)").arg(target)), qPrintable(m.text));
    QCOMPARE(m.style, 16);
    QCOMPARE(m.title, "quorin");
    // The reason in Japanese where it is a common one.
    if (how == "parent-file")
        QCOMPARE(m.text.section(u'\n', 1), QStringLiteral("フォルダではありません(%1)").arg(old));
    if (how == "target-folder")
        QCOMPARE(m.text.section(u'\n', 1), QStringLiteral("同じ名前のフォルダがあります"));
    QCOMPARE(ReadAll(old), oldBytes);
    QVERIFY(w.Changed());
    QCOMPARE(w.PackListPath(), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"old.qrnl"});
}

QTEST_MAIN(tst_DocumentWindow)
#include "tst_DocumentWindow.moc"
