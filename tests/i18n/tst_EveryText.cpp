// Every window, dialog, menu, tool tip, status text and message box of the
// window program in each language, reached as a user reaches them: the
// commands that open the dialogs (through ShowEx) and raise the messages
// (through the dialog service). None holds a word of the other language
// outside the user's data, and each one was reached.
#include "RealArchiver.h"
#include "ShownTexts.h"
#include "TestFiles.h"
#include "ModalWait.h"
#include "ScriptedDialogService.h"
#include "app/StatusPanels.h"
#include "app/frmQuorin.h"
#include "app/modMain.h"
#include "build/frmProgress.h"
#include "build/frmResult.h"
#include "entries/frmInput.h"
#include "files/FileListView.h"
#include "files/frmMeltPath.h"
#include "files/frmMeltView.h"
#include "outside/QtDialogService.h"
#include "outside/UiLanguage.h"
#include "outside/UnlhaLibrary.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <functional>

#include <sys/stat.h>

using UiLanguage::Language;
using ShownTexts::Text;
Q_DECLARE_METATYPE(UiLanguage::Language)

namespace {

// Closes what a failed step left open, so no modal loop waits for ever.
class Watchdog {
public:
    Watchdog()
    {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [] {
            while (QWidget* modal = QApplication::activeModalWidget()) {
                qWarning() << "left open:" << modal;
                modal->close();
            }
        });
        timer_.start(30000);
    }
    bool fired() const { return !timer_.isActive(); }

private:
    QTimer timer_;
};

// The main window with the program's own dialogs (ShowEx), its messages
// and file dialogs answered by the test.
struct Window {
    ScriptedDialogService dialogs;
    std::unique_ptr<frmQuorin> w;
    Window(const QString& list, UnlhaLibrary* archiver)
    {
        frmQuorin::Services s;
        s.dialogs = &dialogs;
        s.archiver = archiver;
        s.commandLine = list;
        w = std::make_unique<frmQuorin>(s);
        w->show();
    }
    ~Window()
    {
        w->ClearChanged();
        w->close();
    }
};

QString SettingsFile()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("quorin"), QStringLiteral("quorin")).fileName();
}

}  // namespace

class tst_EveryText : public QObject {
    Q_OBJECT
private slots:
    // The walk builds an installer, so it needs the stub; a build tree
    // without it (the sanitizer build) skips the walk, visibly.
    void initTestCase()
    {
        if (RealArchiver::Stub().isEmpty())
            QSKIP("the installer stub quorin-sfx.exe is not built (needs mingw-w64; or set QUORIN_SFX_STUB)");
        qputenv("QUORIN_SFX_STUB", QFile::encodeName(RealArchiver::Stub()));
    }
    void init() { QFile::remove(SettingsFile()); }
    void cleanupTestCase() { UiLanguage::Install(Language::Japanese); }
    void everyTextInOneLanguage_data();
    void everyTextInOneLanguage();

private:
    QString path(const QString& rel) const { return dir_->path() + u'/' + rel; }
    void take(const QList<Text>& texts) { shown_ += texts; }
    void take(const QString& where, const QString& text) { ShownTexts::Add(shown_, where, text); }
    void takeMessages(const ScriptedDialogService& d, const QString& where);
    void walkMainWindow(Window& win);
    void walkEntryDialog(Window& win, frmQuorin::Page page);
    void walkPathDialog(Window& win);
    void walkPlacementView(Window& win);
    void walkBuild(Window& win);
    void walkQtsOwn(QWidget* owner, const CommonDialog& saveDialog);
    void raiseMessages(UnlhaLibrary& archiver);

    std::unique_ptr<QTemporaryDir> dir_;
    QList<Text> shown_;
};

void tst_EveryText::takeMessages(const ScriptedDialogService& d, const QString& where)
{
    for (const RecordedMessage& m : d.messages) {
        take(where + QStringLiteral("/message"), m.text);
        take(where + QStringLiteral("/message title"), m.title);
    }
    for (const RecordedFileDialog& f : d.fileDialogs) {
        take(where + QStringLiteral("/file dialog"), f.dialog.DialogTitle);
        take(where + QStringLiteral("/file dialog filter"), f.dialog.Filter);
    }
}

void tst_EveryText::walkMainWindow(Window& win)
{
    // Every page once, so each is laid out as the user sees it.
    for (const auto page : {frmQuorin::Page::File, frmQuorin::Page::Set, frmQuorin::Page::Group, frmQuorin::Page::Class,
                            frmQuorin::Page::Telop})
        win.w->SelectPage(page);
    win.w->SelectPage(frmQuorin::Page::File);
    for (QMenu* menu : {win.w->mnuFile, win.w->mnuEdit, win.w->mnuPath, win.w->mnuTool, win.w->mnuLanguage, win.w->mnuHelp})
        emit menu->aboutToShow();
    take(ShownTexts::Of(win.w.get()));
    // The file dialogs of Add and Open, cancelled.
    win.w->mnuE_Click(frmQuorin::EditAdd);
    win.w->mnuF_Click(frmQuorin::FileOpen);
}

void tst_EveryText::walkEntryDialog(Window& win, frmQuorin::Page page)
{
    win.w->SelectPage(page);
    bool seen = false;
    WhenShown<frmInput>([&](frmInput* d) {
        seen = true;
        take(ShownTexts::Of(d));
        d->cmdOK->click();  // nothing typed
        for (QLineEdit* box : d->txtField)
            box->setText(QStringLiteral("a,b"));
        d->cmdOK->click();
        d->cmdCancel->click();
    });
    win.w->mnuE_Click(frmQuorin::EditAdd);
    QVERIFY(seen);
}

void tst_EveryText::walkPathDialog(Window& win)
{
    win.w->SelectPage(frmQuorin::Page::File);
    win.w->lsvFile->Select(0);
    bool seen = false;
    WhenShown<frmMeltPath>([&](frmMeltPath* d) {
        seen = true;
        take(ShownTexts::Of(d));
        for (const char* typed : {"a:b", ".hidden"}) {
            d->cboPath->setEditText(QString::fromLatin1(typed));
            d->cmdOK->click();
        }
        d->cmdCancel->click();
    });
    win.w->mnuE_Click(frmQuorin::EditModify);
    QVERIFY(seen);
}

void tst_EveryText::walkPlacementView(Window& win)
{
    bool seen = false;
    WhenShown<frmMeltView>([&](frmMeltView* d) {
        seen = true;
        take(ShownTexts::Of(d));
        // The root stands for the install folder; without one it is named.
        take(QStringLiteral("frmMeltView/root"), d->trvMelt->model()->index(0, 0).data().toString());
        d->close();
    });
    win.w->mnuT_Click(frmQuorin::ToolTree);
    QVERIFY(seen);
}

void tst_EveryText::walkBuild(Window& win)
{
    // A warning of the build shows in the report, and so does the kept
    // LHA file.
    win.w->txtCommand->setText(QStringLiteral("\"viewer.exe"));
    win.w->ClearChanged();
    win.w->mnuF_Click(frmQuorin::FileKeepLha);
    QVERIFY(win.w->KeepLha());
    win.dialogs.answerFile(path("out/viewer_setup.exe"));
    bool seen = false;
    WhenShown<frmResult>([&](frmResult* d) {
        seen = true;
        take(ShownTexts::Of(d));
        take(QStringLiteral("frmResult/txtResult"), d->txtResult->toPlainText());
        d->close();
    });
    win.w->mnuF_Click(frmQuorin::FileBuild);
    QVERIFY2(seen, "no result window");
    QVERIFY(QFileInfo::exists(path("out/viewer_setup.exe")));
    // A listed file changed since: the status bar says so.
    QFile readme(path("app/readme.txt"));
    QVERIFY(readme.open(QIODevice::ReadWrite));
    QVERIFY(readme.setFileTime(QDateTime::currentDateTime().addDays(1), QFileDevice::FileModificationTime));
    readme.close();
    win.w->RefreshFileRows();
    win.w->CheckFreshness();
    take(ShownTexts::Of(win.w->stbQuorin));

    // The progress window as it stands while the archiver works and after
    // キャンセル.
    frmProgress progress(win.w.get());
    take(ShownTexts::Of(&progress));
    progress.cmdCancel->click();
    take(QStringLiteral("frmProgress/cancelled"), progress.lblMember->text());
}

void tst_EveryText::walkQtsOwn(QWidget* owner, const CommonDialog& saveDialog)
{
    QtDialogService service;
    // The about box and the message boxes with their buttons.
    WhenShown<QMessageBox>([&](QMessageBox* box) {
        take(ShownTexts::Of(box));
        box->accept();
    });
    service.AboutBox(owner, QStringLiteral("quorin"), QStringLiteral("9.9"));
    for (const int style : {MsgStyle::OkStop, MsgStyle::OkExclamation, MsgStyle::YesNoCancelInfo}) {
        WhenShown<QMessageBox>([&](QMessageBox* box) {
            take(ShownTexts::Of(box));
            box->reject();
        });
        service.MessageBox(owner, QStringLiteral("x"), style, QStringLiteral("quorin"));
    }
    // The save dialog as the window sets it up, its own questions: a folder
    // that is not there, a file that is.
    Touch(path("there.qrnl"), "[PACK]\r\n");
    CommonDialog dialog = saveDialog;
    dialog.InitDir = dir_->path();
    dialog.FileName.clear();
    QStringList typed{QStringLiteral("gone/new.qrnl"), QStringLiteral("there.qrnl")};
    std::function<void(QFileDialog*)> type;
    type = [&](QFileDialog* fd) {
        take(ShownTexts::Of(fd));
        if (typed.isEmpty()) {
            fd->reject();
            return;
        }
        auto* name = fd->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(typed.takeFirst());
        WhenShown<QMessageBox>([&](QMessageBox* box) {
            take(ShownTexts::Of(box));
            if (QAbstractButton* no = box->button(QMessageBox::No))
                no->click();
            else
                box->accept();
            WhenShown<QFileDialog>(type);
        });
        QTest::keyClick(name, Qt::Key_Return);
    };
    WhenShown<QFileDialog>(type);
    QVERIFY(!service.FileDialog(owner, dialog, 1));
    QVERIFY(typed.isEmpty());
}

// The messages of loading, saving and building that the main walk does not
// meet, each from the command that raises it.
void tst_EveryText::raiseMessages(UnlhaLibrary& archiver)
{
    // A Windows path, a line that is no entry, an association of a file not
    // in the list.
    Touch(path("windows.qrnl"), "[FILE]\r\nC:\\Work\\viewer.exe=viewer.exe\r\nstray\r\n[CLASS]\r\n1$Class=vwd,V,other.exe,V.D\r\n");
    // Bytes, not text.
    Touch(path("binary.qrnl"), QByteArray("\x00\x01\x02\xff\xfe", 5));
    // A file that is no regular file, and a place the installer refuses.
    QCOMPARE(::mkfifo(QFile::encodeName(path("app/pipe")).constData(), 0600), 0);
    Touch(path("fifo.qrnl"), "[FILE]\r\napp/pipe=pipe\r\n");
    Touch(path("refused.qrnl"), "[FILE]\r\napp/viewer.exe=..\\up\r\n[SET]\r\n$InstallTitle=a/b\r\n");
    // A pack list in CP932 (ようこそ) that cannot hold what is typed.
    Touch(path("cp932.qrnl"), "[FILE]\r\napp/viewer.exe=viewer.exe\r\n[TELOP]\r\n0=\x82\xe6\x82\xa4\x82\xb1\x82\xbb\r\n");

    Window win(path("windows.qrnl"), &archiver);
    win.w->LoadPackList(path("gone.qrnl"));
    win.w->LoadPackList(path("binary.qrnl"));
    // The save question, cancelled.
    win.w->setChanged(true);
    win.w->mnuF_Click(frmQuorin::FileNew);
    win.w->ClearChanged();
    // A save into a "folder" that is a file.
    win.dialogs.answerFile(path("binary.qrnl/inner.qrnl"));
    QVERIFY(!win.w->SavePackList());
    win.w->ClearChanged();
    // The encoding the list cannot keep.
    win.w->LoadPackList(path("cp932.qrnl"));
    win.w->txtWindowTitle->setText(QStringLiteral("😀"));
    win.dialogs.answerFile(path("cp932.qrnl"));
    QVERIFY(win.w->SavePackList());
    // A recent file that has gone.
    win.dialogs.answerFile(path("recent.qrnl"));
    QVERIFY(win.w->SavePackList());
    QVERIFY(QFile::remove(path("recent.qrnl")));
    emit win.w->mnuFile->aboutToShow();
    take(ShownTexts::Of(win.w->mnuFile));
    win.w->mnuF[frmQuorin::FileRecentFirst]->trigger();
    // A file whose name a pack list cannot hold.
    Touch(path("app/a=b.txt"), "x");
    win.w->SelectPage(frmQuorin::Page::File);
    win.dialogs.answerFile(path("app/a=b.txt"));
    win.w->mnuE_Click(frmQuorin::EditAdd);
    // Builds that stop before anything is written.
    for (const char* list : {"fifo.qrnl", "refused.qrnl"}) {
        win.w->LoadPackList(path(QString::fromLatin1(list)));
        win.dialogs.answerFile(path("out/stopped.exe"));
        win.w->mnuF_Click(frmQuorin::FileBuild);
    }
    win.dialogs.answerFile(path("out/a\"b.exe"));
    win.w->mnuF_Click(frmQuorin::FileBuild);
    takeMessages(win.dialogs, QStringLiteral("commands"));

    // No archiver library where the build looks.
    UnlhaLibrary none(path("gone/libunlha32.so"));
    Window noLibrary(path("list.qrnl"), &none);
    noLibrary.dialogs.answerFile(path("out/nolib.exe"));
    noLibrary.w->mnuF_Click(frmQuorin::FileBuild);
    takeMessages(noLibrary.dialogs, QStringLiteral("build without a library"));
}

void tst_EveryText::everyTextInOneLanguage_data()
{
    QTest::addColumn<Language>("language");
    // Texts the walk must meet, as a text or in one: proof that it reached
    // each window and message; in Japanese every text the program has
    // always shown, exactly as it was.
    QTest::addColumn<QStringList>("landmarks");
    QTest::newRow("Japanese") << Language::Japanese
                              << QStringList{"(ルート)", "(例：MyApp\\Doc)", "LHAファイルが残されています", "LHAファイルを残す",
                                             "UNLHA32.DLLがありません", "アイコン", "アイコン(name2)", "インストールタイトル",
                                             "インストールディレクトリ", "ウィンドウタイトル", "キャンセル", "グループ", "グループタイトル",
                                             "サイズ", "タイトル", "タイトル(Title)", "タイムスタンプをチェック", "タイムスタンプを無視",
                                             "ツール(&T)", "テロップ", "バージョン情報(&A)", "パス", "パスの入力が不正です",
                                             "パス変数(&P)", "パックリストを保存しますか？", "ファイル", "ファイル(&F)",
                                             "ファイル(name)", "ファイルが有りません(", "ファイル名", "ヘルプ(&H)", "メニュー",
                                             "メニュー(Group)", "メニュー登録", "ルートフォルダ以下のパスを入力して下さい",
                                             "上書き確認する", "上書き確認の抑制", "不正な文字が含まれています", "作成", "作成日時",
                                             "保存", "保存(&S)", "入力が足りません", "全てのファイル(*.*) | *.*", "削除", "削除(&D)",
                                             "動作フラグ", "変更", "変更(&M)", "対象ファイルの追加", "展開先パス", "展開後実行コマンド",
                                             "属性を展開", "属性を展開しない", "拡張子", "拡張子(ext)", "更新日時", "登録キー",
                                             "登録キー(key)", "種類", "終了(&Q)", "結果", "編集(&E)", "自動実行しない", "自動実行する",
                                             "自己解凍ファイル", "自己解凍ファイルよりも新しいファイルがあります",
                                             "自己解凍書庫(*.exe) | *.exe", "自己解凍書庫作成", "設定", "設定ファイル保存",
                                             "設定ファイル読込み", "説明", "説明(title)", "追加", "追加(&A)", "配置ツリー", "配置パス",
                                             "配置ビュー", "開く", "開く(&O)", "関連付け", "関連付けタイトル", "関連付け確認",
                                             "ﾊﾟｯｸﾘｽﾄ(*.qrnl) | *.qrnl",
                                             // and the program's own
                                             "ファイル(&F)", "メニュー登録", "関連付け", "配置パス", "配置ビュー", "(ルート)", "結果",
                                             "自己解凍書庫作成", "自己解凍書庫を作成しています...", "中止しています...",
                                             "ウィンドウタイトル", "タイムスタンプをチェック", "パックリストを保存しますか？",
                                             "入力が足りません", "「,」(カンマ)は入力できません", "不正な文字が含まれています",
                                             "パスの入力が不正です", "ファイルが有りません(", "UNLHA32.DLLがありません",
                                             "設定ファイル保存", "ﾊﾟｯｸﾘｽﾄ(*.qrnl) | *.qrnl", "自己解凍書庫(*.exe) | *.exe",
                                             "パックリストを読み込めませんでした(", "パックリストを保存できませんでした(",
                                             "パックリストのもとの文字コードでは書けない文字があるため",
                                             "パックリストに、そのままでは読めない行がありました。",
                                             "このパックリストのファイルは Windows のパス", "次の理由で自己解凍書庫を作成できません。",
                                             "UNLHA32.DLLを読み込めません", "出力先のパスに", "自己解凍書庫を作成しました: ",
                                             "パスに「=」「\\」「\"」、改行またはNUL文字を含むファイルは追加できません。",
                                             "バージョン情報", "はい", "キャンセル"};
    QTest::newRow("English") << Language::English
                             << QStringList{"&File", "Start Menu Entry", "File Association", "Extraction Path", "Placement View",
                                            "(root)", "Result", "Create Self-Extracting Archive",
                                            "Creating the self-extracting archive...", "Cancelling...", "Window title",
                                            "Check time stamps", "Do you want to save the pack list?", "Please fill in every field",
                                            "A comma (“,”) cannot be used here", "The path contains characters that are not allowed",
                                            "The path is not valid", "File not found (", "UNLHA32.DLL was not found",
                                            "Save Pack List", "Pack lists (*.qrnl) | *.qrnl", "Self-extracting archives (*.exe) | *.exe",
                                            "The pack list could not be read (", "The pack list could not be saved (",
                                            "Some characters cannot be written in the pack list's own encoding",
                                            "Some lines of the pack list could not be read as they stand.",
                                            "The files of this pack list are given as Windows paths",
                                            "The installer cannot be created, for these reasons:", "Cannot load UNLHA32.DLL",
                                            "The output path contains", "Installer created: ", "About", "Yes", "Cancel",
                                            "Files whose paths contain “=”",
                                            "The LHA file has been kept", "Some files are newer than the installer"};
}

void tst_EveryText::everyTextInOneLanguage()
{
    QFETCH(Language, language);
    QFETCH(QStringList, landmarks);
    QVERIFY2(UiLanguage::Install(language), "a translation file is missing");
    dir_ = std::make_unique<QTemporaryDir>();
    shown_.clear();
    Watchdog watchdog;

    // The user's data: plain words, so that a program text left in the
    // other language could hide among them only where they are taken out.
    Touch(path("app/viewer.exe"), "MZ viewer");
    Touch(path("app/readme.txt"), "Read me");
    Touch(path("list.qrnl"), "[FILE]\r\napp/viewer.exe=viewer.exe\r\napp/readme.txt=doc\\readme.txt\r\n"
                             "[SET]\r\n$WindowTitle=Viewer Setup\r\n$InstallTitle=Viewer\r\n$Flag=1\r\n"
                             "$GroupTitle=Viewer\r\n$Command=viewer.exe\r\n"
                             "[CLASS]\r\n1$Class=vwd,Viewer document,viewer.exe,Viewer.Document\r\n"
                             "[GROUP]\r\n1$Group=,Viewer,viewer.exe\r\n[TELOP]\r\n0=Thank you\r\n"
                             "[PACK]\r\nNAME=viewer_setup.exe\r\nPATH=out\r\n");
    QVERIFY(QDir().mkpath(path("out")));
    const QStringList userData{"Viewer Setup", "Viewer document", "Viewer.Document", "viewer_setup.exe", "viewer.exe",
                               "readme.txt", "Viewer", "Thank you", "doc\\", "vwd", "9.9", "C:\\Work", "C:", "a,b",
                               "a:b", ".hidden", "..\\up", "a/b", "ようこそ", "😀", "there.qrnl", "windows.qrnl", "stray",
                               "other.exe", "a=b.txt", QDir::homePath()};

    // Start-up without the library.
    {
        qputenv("QUORIN_UNLHA_LIBRARY", QFile::encodeName(path("gone/libunlha32.so")));
        ScriptedDialogService d;
        frmQuorin::Services s;
        s.dialogs = &d;
        auto w = modMain::Main(s);
        qunsetenv("QUORIN_UNLHA_LIBRARY");
        takeMessages(d, QStringLiteral("start-up"));
    }

    UnlhaLibrary archiver(qEnvironmentVariable("QUORIN_BIN_DIR") + QStringLiteral("/libunlha32.so"));
    {
        Window win(path("list.qrnl"), &archiver);
        walkMainWindow(win);
        walkEntryDialog(win, frmQuorin::Page::Group);
        walkEntryDialog(win, frmQuorin::Page::Class);
        walkPathDialog(win);
        walkPlacementView(win);
        walkBuild(win);
        win.dialogs.answerFile(path("saved.qrnl"));
        QVERIFY(win.w->SavePackList());
        takeMessages(win.dialogs, QStringLiteral("window"));
        walkQtsOwn(win.w.get(), win.dialogs.fileDialogs.last().dialog);
    }
    raiseMessages(archiver);
    QVERIFY2(!watchdog.fired(), "a window was left open");

    const bool japanese = language == Language::Japanese;
    QStringList wrong;
    for (const Text& t : std::as_const(shown_)) {
        const QString why = ShownTexts::OtherLanguage(t.text, japanese, userData, dir_->path());
        if (!why.isEmpty())
            wrong << QStringLiteral("%1: %2: %3").arg(t.where, why, t.text);
    }
    wrong.removeDuplicates();
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
    for (const QString& mark : landmarks) {
        const bool met = std::any_of(shown_.cbegin(), shown_.cend(), [&](const Text& t) { return t.text.contains(mark); });
        QVERIFY2(met, qPrintable(QStringLiteral("never shown: ") + mark));
    }
}

QTEST_MAIN(tst_EveryText)
#include "tst_EveryText.moc"
