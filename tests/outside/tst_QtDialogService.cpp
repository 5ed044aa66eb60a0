// The dialog service on Qt's own file dialogs, driven as a user drives them:
// typing names into the dialog's name box, answering its questions.
#include "outside/QtDialogService.h"

#include "WhenShown.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

constexpr int AddFlags = OfnFlag::HideReadOnly | OfnFlag::AllowMultiSelect | OfnFlag::PathMustExist |
                         OfnFlag::FileMustExist | OfnFlag::Explorer | OfnFlag::LongNames;
constexpr int OpenFlags = OfnFlag::HideReadOnly | OfnFlag::PathMustExist | OfnFlag::FileMustExist;
constexpr int CreateFlags = OfnFlag::HideReadOnly | OfnFlag::PathMustExist | OfnFlag::CreatePrompt | OfnFlag::NoReadOnlyReturn;
// The window's save and build dialogs.
constexpr int SaveFlags = OfnFlag::HideReadOnly | OfnFlag::PathMustExist | OfnFlag::OverwritePrompt | OfnFlag::NoReadOnlyReturn;
const QString kInstallers = QStringLiteral("自己解凍書庫(*.exe) | *.exe");
const QString kAllFiles = QStringLiteral("全てのファイル(*.*) | *.*");
const QString kPackLists = QStringLiteral("ﾊﾟｯｸﾘｽﾄ(*.qrnl) | *.qrnl");

struct Seen {
    QStringList nameFilters;
    QFileDialog::FileMode fileMode = QFileDialog::AnyFile;
    QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
    bool confirmsOverwrite = true;
    QStringList questions;
};

}  // namespace

class tst_QtDialogService : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

private slots:
    void initTestCase()
    {
        QVERIFY(QDir(dir_.path()).mkdir("sub"));
        for (const char* name : {"a.txt", "LICENSE", "zero.dat", "list.qrnl", "sub/b.txt"}) {
            QFile f(dir_.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
    }

    void fileDialog_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("answers");  // to the questions, in order: "Yes", "No"
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<QStringList>("pieces");    // FileName split at NUL; {dir} the folder
        QTest::addColumn<QStringList>("files");     // full paths, {dir} the folder
        QTest::addColumn<QStringList>("filters");   // as the dialog shows them
        QTest::addColumn<int>("questions");
        QTest::addColumn<QString>("defaultExt");
        QTest::addColumn<QString>("question");      // the first one asked

        const QStringList all{"全てのファイル (*)"};
        const QStringList lists{"ﾊﾟｯｸﾘｽﾄ (*.qrnl)"};
        QTest::newRow("all files, names without extension too")
            << 0 << AddFlags << kAllFiles << "\"a.txt\" \"LICENSE\" \"zero.dat\"" << QStringList{} << true
            << QStringList{"{dir}", "a.txt", "LICENSE", "zero.dat"}
            << QStringList{"{dir}/a.txt", "{dir}/LICENSE", "{dir}/zero.dat"} << all << 0 << "" << "";
        QTest::newRow("single file without extension")
            << 0 << OpenFlags << kAllFiles << "LICENSE" << QStringList{} << true << QStringList{"{dir}/LICENSE"}
            << QStringList{"{dir}/LICENSE"} << all << 0 << "" << "";
        QTest::newRow("multiple selection across folders")
            << 0 << AddFlags << kAllFiles << "\"a.txt\" \"sub/b.txt\"" << QStringList{} << true
            << QStringList{"{dir}", "a.txt", "sub/b.txt"} << QStringList{"{dir}/a.txt", "{dir}/sub/b.txt"} << all << 0 << "" << "";
        QTest::newRow("pack lists")
            << 0 << OpenFlags << kPackLists << "list.qrnl" << QStringList{} << true << QStringList{"{dir}/list.qrnl"}
            << QStringList{"{dir}/list.qrnl"} << lists << 0 << "" << "";
        const QString create = QStringLiteral("new.qrnl は存在しません。作成しますか？");
        QTest::newRow("create prompt: a new file asked, Yes")
            << 1 << CreateFlags << kPackLists << "new.qrnl" << QStringList{"Yes"} << true
            << QStringList{"{dir}/new.qrnl"} << QStringList{"{dir}/new.qrnl"} << lists << 1 << "" << create;
        QTest::newRow("create prompt: a new file asked, No, then cancelled")
            << 1 << CreateFlags << kPackLists << "new.qrnl" << QStringList{"No"} << false << QStringList{}
            << QStringList{} << lists << 1 << "" << create;
        QTest::newRow("create prompt: an existing file not asked")
            << 1 << CreateFlags << kPackLists << "list.qrnl" << QStringList{} << true << QStringList{"{dir}/list.qrnl"}
            << QStringList{"{dir}/list.qrnl"} << lists << 0 << "" << "";

        const QString replace = QStringLiteral("list.qrnl は既に存在します。\n上書きしますか？");
        QTest::newRow("save: a new file, not asked")
            << 1 << SaveFlags << kPackLists << "new.qrnl" << QStringList{} << true << QStringList{"{dir}/new.qrnl"}
            << QStringList{"{dir}/new.qrnl"} << lists << 0 << "qrnl" << "";
        QTest::newRow("save: the extension added to a name without one")
            << 1 << SaveFlags << kPackLists << QStringLiteral("みかんメモ") << QStringList{} << true
            << QStringList{QStringLiteral("{dir}/みかんメモ.qrnl")} << QStringList{QStringLiteral("{dir}/みかんメモ.qrnl")} << lists
            << 0 << "qrnl" << "";
        QTest::newRow("save: an existing file asked, Yes")
            << 1 << SaveFlags << kPackLists << "list.qrnl" << QStringList{"Yes"} << true << QStringList{"{dir}/list.qrnl"}
            << QStringList{"{dir}/list.qrnl"} << lists << 1 << "qrnl" << replace;
        QTest::newRow("save: an existing file asked, No, then cancelled")
            << 1 << SaveFlags << kPackLists << "list.qrnl" << QStringList{"No"} << false << QStringList{} << QStringList{}
            << lists << 1 << "qrnl" << replace;
        QTest::newRow("save: typed without extension, the existing file with it asked about")
            << 1 << SaveFlags << kPackLists << "list" << QStringList{"Yes"} << true << QStringList{"{dir}/list.qrnl"}
            << QStringList{"{dir}/list.qrnl"} << lists << 1 << "qrnl" << replace;
        QTest::newRow("build: a version number is no extension")
            << 1 << SaveFlags << kInstallers << "viewer-1.0" << QStringList{} << true << QStringList{"{dir}/viewer-1.0.exe"}
            << QStringList{"{dir}/viewer-1.0.exe"} << QStringList{QStringLiteral("自己解凍書庫 (*.exe)")} << 0 << "exe" << "";
    }

    void fileDialog()
    {
        QFETCH(int, mode);
        QFETCH(int, flags);
        QFETCH(QString, filter);
        QFETCH(QString, typed);
        QFETCH(QStringList, answers);
        QFETCH(bool, confirmed);
        QFETCH(QStringList, pieces);
        QFETCH(QStringList, files);
        QFETCH(QStringList, filters);
        QFETCH(int, questions);
        QFETCH(QString, defaultExt);
        QFETCH(QString, question);
        for (QString& p : pieces)
            p.replace("{dir}", dir_.path());
        for (QString& f : files)
            f.replace("{dir}", dir_.path());

        CommonDialog dialog;
        dialog.Flags = flags;
        dialog.Filter = filter;
        dialog.DialogTitle = QStringLiteral("題");
        dialog.InitDir = dir_.path();
        dialog.DefaultExt = defaultExt;
        Seen seen;
        std::function<void(QMessageBox*)> answer;
        answer = [&](QMessageBox* box) {
            seen.questions << box->text();
            const QString a = answers.value(seen.questions.size() - 1, "No");
            box->button(a == "Yes" ? QMessageBox::Yes : QMessageBox::No)->click();
            if (a == "No")  // the file dialog stays open: cancel it
                WhenShown<QFileDialog>([](QFileDialog* fd) { fd->reject(); });
        };
        WhenShown<QFileDialog>([&](QFileDialog* fd) {
            seen.nameFilters = fd->nameFilters();
            seen.fileMode = fd->fileMode();
            seen.acceptMode = fd->acceptMode();
            seen.confirmsOverwrite = !fd->testOption(QFileDialog::DontConfirmOverwrite);
            auto* name = fd->findChild<QLineEdit*>("fileNameEdit");
            QVERIFY(name);
            // Pasted: typing would open the name box's completion list,
            // which takes the Enter below.
            name->setText(typed);
            if (!answers.isEmpty())
                WhenShown<QMessageBox>(answer);
            QTest::keyClick(name, Qt::Key_Return);
        });
        // Nothing may stay open when a step above went wrong.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        connect(&watchdog, &QTimer::timeout, [] {
            while (QWidget* modal = QApplication::activeModalWidget()) {
                qWarning() << "left open:" << modal;
                modal->close();
            }
        });
        watchdog.start(5000);
        QtDialogService service;
        const bool ok = service.FileDialog(nullptr, dialog, mode);
        QVERIFY(watchdog.isActive());

        QCOMPARE(ok, confirmed);
        if (ok) {
            QCOMPARE(dialog.FileName.split(QChar(u'\0')), pieces);
            QCOMPARE(dialog.Files, files);
        }
        QCOMPARE(seen.nameFilters, filters);
        QCOMPARE(seen.acceptMode, mode == 1 ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        if (mode == 0)
            QCOMPARE(seen.fileMode, (flags & OfnFlag::AllowMultiSelect) ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
        else
            QVERIFY(!seen.confirmsOverwrite);
        QCOMPARE(seen.questions.size(), questions);
        if (questions > 0)
            QCOMPARE(seen.questions[0], question);
        // Nothing was written by the dialog itself.
        QVERIFY(!QFile::exists(dir_.filePath("new.qrnl")));
    }
};

QTEST_MAIN(tst_QtDialogService)
#include "tst_QtDialogService.moc"
