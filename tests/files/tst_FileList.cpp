// The file list of the main window: adding by the file dialog and by drops,
// the refresh of a row, the refusal of paths the pack list or the build
// cannot carry, and header-click sorting.
#include "ScriptedWindow.h"
#include "app/StatusPanels.h"
#include "app/frmQuorin.h"
#include "files/FileIconList.h"
#include "files/FileRows.h"
#include "outside/QtDialogService.h"

#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>

#include <memory>

namespace {

using namespace FileRows;

struct Fixture : ScriptedWindow {
    QTemporaryDir dir;
    ScriptedDialogService& scripted = dialogs;

    QString Path(const QString& name) const { return dir.filePath(name); }
    QString Write(const QString& name, qint64 bytes, const QDateTime& when = {}) const
    {
        const QString path = Path(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || !f.resize(bytes))
            qFatal("cannot write %s", qPrintable(path));
        if (when.isValid())
            f.setFileTime(when, QFileDevice::FileModificationTime);
        return path;
    }
    QTreeWidget* list() const { return w->lsvFile; }
    int rows() const { return list()->topLevelItemCount(); }
    QStringList Names() const
    {
        QStringList names;
        for (int i = 0; i < rows(); ++i)
            names << Name(list()->topLevelItem(i));
        return names;
    }
    bool Drop(const QList<QUrl>& urls, const QString& text = {})
    {
        QMimeData data;
        if (!urls.isEmpty())
            data.setUrls(urls);
        if (!text.isNull())
            data.setText(text);
        return w->DropOnFileList(&data);
    }
    QString ExeName() const { return w->stbExe->Panel(QStringLiteral("ExeName"))->text(); }
};

QUrl Url(const QString& path) { return QUrl::fromLocalFile(path); }

}  // namespace

class tst_FileList : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void addByDialog_data();
    void addByDialog();
    void reAddRefreshesAndKeepsRow_data();
    void reAddRefreshesAndKeepsRow();
    void deletedFileGoesMissing();
    void hugeFileShowsTrueSize();
    void equalPicturesAreShared();
    void drop_data();
    void drop();
    void dropEventReachesTheList();
    void equalsSignIsRefused_data();
    void equalsSignIsRefused();
    void headerClicksSort();
    void addAcrossFolders();
    void sizesSortByNumberBeyondTheirField();
    void extractPathGoesToTheSelectedRows_data();
    void extractPathGoesToTheSelectedRows();
};

void tst_FileList::addByDialog_data()
{
    QTest::addColumn<bool>("multiple");
    QTest::addColumn<bool>("confirm");
    QTest::newRow("single selection") << false << true;
    QTest::newRow("multiple selection") << true << true;
    QTest::newRow("cancelled") << false << false;
}

void tst_FileList::addByDialog()
{
    QFETCH(bool, multiple);
    QFETCH(bool, confirm);
    Fixture f;
    const QString a = f.Write(QStringLiteral("sub/a.txt"), 3);
    const QString b = f.Write(QStringLiteral("sub/b.dat"), 4);
    const QString sub = f.Path(QStringLiteral("sub"));
    f.w->FileFolder = QStringLiteral("/start");
    f.w->setChanged(false);
    if (!confirm)
        f.scripted.cancelFile();
    else if (multiple)
        f.scripted.fileAnswers.push_back({true, sub + QChar(u'\0') + "a.txt" + QChar(u'\0') + "b.dat", "a.txt"});
    else
        f.scripted.fileAnswers.push_back({true, a, QStringLiteral("a.txt")});

    f.w->AddFilesByDialog();

    QCOMPARE(f.scripted.fileDialogs.size(), 1);
    const RecordedFileDialog& asked = f.scripted.fileDialogs.front();
    QCOMPARE(asked.mode, 0);
    QCOMPARE(asked.dialog.Flags, 2628100);
    QCOMPARE(asked.dialog.Filter, QStringLiteral("全てのファイル(*.*) | *.*"));
    QCOMPARE(asked.dialog.DialogTitle, QStringLiteral("対象ファイルの追加"));
    QCOMPARE(asked.dialog.InitDir, QStringLiteral("/start"));
    QCOMPARE(asked.dialog.FileName, QString());
    QCOMPARE(asked.dialog.MaxFileSize, 16384);

    if (!confirm) {
        QCOMPARE(f.rows(), 0);
        QCOMPARE(f.w->FileFolder, QStringLiteral("/start"));
        QVERIFY(!f.w->Changed());
        return;
    }
    QVERIFY(f.w->Changed());
    QCOMPARE(f.w->FileFolder, sub);
    QCOMPARE(f.rows(), multiple ? 2 : 1);
    QTreeWidgetItem* first = Find(f.list(), a);
    QVERIFY(first);
    QCOMPARE(Name(first), QStringLiteral("a.txt"));
    QCOMPARE(first->text(ColFolder), sub);
    QCOMPARE(first->text(ColSize), QStringLiteral("           3"));
    QVERIFY(IconIndex(first) >= 2);
    if (multiple)
        QCOMPARE(Name(Find(f.list(), b)), QStringLiteral("b.dat"));

    // The same files again: no second row, and the document still counts as changed.
    f.w->setChanged(false);
    f.scripted.fileAnswers.push_back({true, a, QStringLiteral("a.txt")});
    f.w->AddFilesByDialog();
    QCOMPARE(f.rows(), multiple ? 2 : 1);
    QVERIFY(f.w->Changed());
}

void tst_FileList::reAddRefreshesAndKeepsRow_data()
{
    QTest::addColumn<bool>("byDrop");
    QTest::newRow("by dialog") << false;
    QTest::newRow("by drop") << true;
}

void tst_FileList::reAddRefreshesAndKeepsRow()
{
    QFETCH(bool, byDrop);
    Fixture f;
    const QDateTime first(QDate(2020, 1, 1), QTime(8, 0, 0));
    const QString path = f.Write(QStringLiteral("readme.txt"), 10, first);
    QVERIFY(f.Drop({Url(path)}));
    QTreeWidgetItem* row = Find(f.list(), path);
    QVERIFY(row);
    QCOMPARE(row->text(ColModified), QStringLiteral("2020/01/01 08:00:00"));
    row->setText(ColName, QStringLiteral("Custom.txt"));
    SetNewerMark(row, true);
    SetExtractPath(row, QStringLiteral("App\\Doc"));

    f.Write(QStringLiteral("readme.txt"), 2000, first.addDays(1));
    if (byDrop) {
        QVERIFY(f.Drop({Url(path)}));
    } else {
        f.scripted.answerFile(path);
        f.w->AddFilesByDialog();
    }
    QCOMPARE(f.rows(), 1);
    QCOMPARE(Find(f.list(), path), row);
    QCOMPARE(row->text(ColSize), QStringLiteral("       2,000"));
    QCOMPARE(row->text(ColModified), QStringLiteral("2020/01/02 08:00:00"));
    QCOMPARE(Name(row), QStringLiteral("Custom.txt"));
    QCOMPARE(NewerMark(row), QStringLiteral("*"));
    QCOMPARE(ExtractPath(row), QStringLiteral("App\\Doc"));
}

void tst_FileList::deletedFileGoesMissing()
{
    Fixture f;
    const QString path = f.Write(QStringLiteral("gone.txt"), 5, QDateTime(QDate(2030, 1, 1), QTime(0, 0)));
    f.Write(QStringLiteral("setup.exe"), 2, QDateTime(QDate(2020, 1, 1), QTime(0, 0)));
    f.w->ArchiveFolder = f.dir.path();
    f.w->ArchiveName = QStringLiteral("setup.exe");
    QVERIFY(f.Drop({Url(path)}));
    QTreeWidgetItem* row = Find(f.list(), path);
    QCOMPARE(NewerMark(row), QStringLiteral("*"));
    SetExtractPath(row, QStringLiteral("Doc"));

    QVERIFY(QFile::remove(path));
    f.w->RefreshFileRow(row);
    QCOMPARE(IconIndex(row), MissingIcon);
    QCOMPARE(row->icon(ColName).cacheKey(), f.w->imlIcon->Icon(MissingIcon).cacheKey());
    for (int column : {ColFolder, ColSize, ColType, ColCreated, ColModified})
        QCOMPARE(row->text(column), QString());
    QCOMPARE(Name(row), QStringLiteral("gone.txt"));
    QCOMPARE(ExtractPath(row), QStringLiteral("Doc"));
    f.w->CheckFreshness();
    QCOMPARE(NewerMark(row), QString());
}

void tst_FileList::hugeFileShowsTrueSize()
{
    Fixture f;
    // Sparse: five gibibytes that take no room on disk.
    const QString path = f.Write(QStringLiteral("huge.bin"), qint64(5) << 30);
    QVERIFY(f.Drop({Url(path)}));
    QCOMPARE(Find(f.list(), path)->text(ColSize), QStringLiteral("5,368,709,120"));
}

void tst_FileList::equalPicturesAreShared()
{
    Fixture f;
    const QString a = f.Write(QStringLiteral("a.txt"), 1);
    const QString b = f.Write(QStringLiteral("b.txt"), 2);
    QVERIFY(f.Drop({Url(a), Url(b)}));
    const int index = IconIndex(Find(f.list(), a));
    QVERIFY(index >= 2);
    QCOMPARE(IconIndex(Find(f.list(), b)), index);
    const int held = f.w->imlIcon->Count();
    for (int i = 0; i < 5; ++i)
        QVERIFY(f.Drop({Url(a), Url(b)}));
    QCOMPARE(f.w->imlIcon->Count(), held);
}

void tst_FileList::drop_data()
{
    QTest::addColumn<QStringList>("files");    // made as files, dropped
    QTest::addColumn<QStringList>("folders");  // made as folders, dropped
    QTest::addColumn<QString>("text");         // dropped as plain text besides
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QStringList>("names");    // rows afterwards
    QTest::newRow("three files and a folder")
        << QStringList{"one.txt", "two.txt", "three.txt"} << QStringList{"folder"} << QString() << true
        << QStringList{"one.txt", "two.txt", "three.txt"};
    QTest::newRow("only folders") << QStringList{} << QStringList{"f1", "f2"} << QString() << true << QStringList{};
    QTest::newRow("plain text") << QStringList{} << QStringList{} << QStringLiteral("/etc/hosts") << false
                                << QStringList{};
}

void tst_FileList::drop()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, folders);
    QFETCH(QString, text);
    QFETCH(bool, taken);
    QFETCH(QStringList, names);
    Fixture f;
    f.w->ArchiveFolder = f.dir.path();
    f.w->ArchiveName = QStringLiteral("setup.exe");
    f.w->setChanged(false);
    QList<QUrl> urls;
    for (const QString& name : files)
        urls << Url(f.Write(name, 1));
    for (const QString& name : folders) {
        QVERIFY(QDir(f.dir.path()).mkpath(name + QStringLiteral("/inside")));
        f.Write(name + QStringLiteral("/inside/deep.txt"), 1);
        urls << Url(f.Path(name));
    }
    QCOMPARE(f.Drop(urls, text), taken);
    QCOMPARE(f.Names(), names);
    QCOMPARE(f.w->Changed(), taken);
    // The freshness check ran exactly when the drop was taken.
    QCOMPARE(f.ExeName(), taken ? f.Path(QStringLiteral("setup.exe")) : QString());
    QVERIFY(f.scripted.messages.isEmpty());
}

void tst_FileList::dropEventReachesTheList()
{
    Fixture f;
    const QString path = f.Write(QStringLiteral("dragged.txt"), 1);
    QMimeData data;
    data.setUrls({Url(path)});
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Without a drag under way the application delivers no drop event, so
    // the window's filter is handed the event the way delivery would.
    QObject* window = f.w.get();
    QVERIFY(window->eventFilter(f.list()->viewport(), &drop));
    QCOMPARE(f.Names(), QStringList{"dragged.txt"});
    QVERIFY(f.w->Changed());
}

void tst_FileList::equalsSignIsRefused_data()
{
    QTest::addColumn<bool>("byDrop");
    QTest::addColumn<QString>("folder");       // the dialog's folder piece
    QTest::addColumn<QStringList>("chosen");   // names in that folder
    QTest::addColumn<QStringList>("refused");
    QTest::addColumn<QStringList>("names");    // rows afterwards
    QTest::newRow("drop: names and folders with =")
        << true << QString() << QStringList{"a=b.txt", "ok.txt", "x=y/c.txt"}
        << QStringList{"a=b.txt", "x=y/c.txt"} << QStringList{"ok.txt"};
    QTest::newRow("dialog: a name with =")
        << false << QString() << QStringList{"a=b.txt", "ok.txt"} << QStringList{"a=b.txt"} << QStringList{"ok.txt"};
    QTest::newRow("dialog: a folder with =")
        << false << QStringLiteral("x=y") << QStringList{"c.txt", "d.txt"}
        << QStringList{"x=y/c.txt", "x=y/d.txt"} << QStringList{};
    // What the pack list or the build's command line cannot carry either.
    QTest::newRow("drop: quote, backslash and line breaks")
        << true << QString() << QStringList{"a\"b.txt", "a\\b.txt", "new\nline.txt", "cr\r.txt", "ok.txt"}
        << QStringList{"a\"b.txt", "a\\b.txt", "new\nline.txt", "cr\r.txt"} << QStringList{"ok.txt"};
    QTest::newRow("dialog: quote, backslash and a line break")
        << false << QString() << QStringList{"ok.txt", "a\"b.txt", "x\\y", "new\nline.txt"}
        << QStringList{"a\"b.txt", "x\\y", "new\nline.txt"} << QStringList{"ok.txt"};
    QTest::newRow("dialog: a folder with a quote")
        << false << QStringLiteral("q\"d") << QStringList{"c.txt"} << QStringList{"q\"d/c.txt"} << QStringList{};
}

void tst_FileList::equalsSignIsRefused()
{
    QFETCH(bool, byDrop);
    QFETCH(QString, folder);
    QFETCH(QStringList, chosen);
    QFETCH(QStringList, refused);
    QFETCH(QStringList, names);
    Fixture f;
    const QString base = folder.isEmpty() ? f.dir.path() : f.Path(folder);
    QList<QUrl> urls;
    QString selection = base;
    for (const QString& name : chosen) {
        urls << Url(f.Write(folder.isEmpty() ? name : folder + u'/' + name, 1));
        selection += QChar(u'\0') + name;
    }
    f.w->setChanged(false);
    if (byDrop) {
        QVERIFY(f.Drop(urls));
    } else {
        f.scripted.fileAnswers.push_back({true, selection, {}});
        f.w->AddFilesByDialog();
    }
    QCOMPARE(f.Names(), names);
    QCOMPARE(f.scripted.messages.size(), 1);
    const RecordedMessage& m = f.scripted.messages.front();
    QCOMPARE(m.style, 48);
    QVERIFY2(m.text.startsWith(QStringLiteral("パスに「=」「\\」「\"」、改行またはNUL文字を含むファイルは追加できません。\n")),
             qPrintable(m.text));
    // A line break in a name is shown as \n, so the list stays one name a line.
    for (const QString& name : refused)
        QVERIFY2(m.text.contains(QString(f.Path(name)).replace(u'\r', QStringLiteral("\\r")).replace(u'\n', QStringLiteral("\\n"))),
                 qPrintable(m.text));
    for (const QString& name : names)
        QVERIFY2(!m.text.contains(name), qPrintable(m.text));
    QVERIFY(f.w->Changed());
}

void tst_FileList::headerClicksSort()
{
    Fixture f;
    QList<QUrl> urls;
    urls << Url(f.Write(QStringLiteral("b.txt"), 1000)) << Url(f.Write(QStringLiteral("a.txt"), 999))
         << Url(f.Write(QStringLiteral("c.txt"), 12345)) << Url(f.Write(QStringLiteral("d.txt"), 5));
    QVERIFY(f.Drop(urls));
    f.w->setChanged(false);
    f.w->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.w.get()));
    QHeaderView* header = f.list()->header();
    const auto click = [&](int column) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 4, header->height() / 2));
        QApplication::processEvents();
    };
    // The order before the first click counts as ascending: the first click flips it.
    click(ColSize);
    QCOMPARE(f.Names(), (QStringList{"c.txt", "b.txt", "a.txt", "d.txt"}));
    click(ColSize);
    QCOMPARE(f.Names(), (QStringList{"d.txt", "a.txt", "b.txt", "c.txt"}));
    click(ColName);
    QCOMPARE(f.Names(), (QStringList{"d.txt", "c.txt", "b.txt", "a.txt"}));
    QVERIFY(f.list()->isSortingEnabled());
    QVERIFY(!f.w->Changed());

    // Sorted mode stays on: a file added later takes its place.
    QVERIFY(f.Drop({Url(f.Write(QStringLiteral("bb.txt"), 1))}));
    QApplication::processEvents();
    QCOMPARE(f.Names(), (QStringList{"d.txt", "c.txt", "bb.txt", "b.txt", "a.txt"}));
}

// Sizes from 10 GB up are wider than the column's field, so their text no
// longer sorts as a number; the shown text stays as it is.
void tst_FileList::sizesSortByNumberBeyondTheirField()
{
    Fixture f;
    // Sparse files: they take no room on disk.
    const QList<std::pair<QString, qint64>> files{{"ten.bin", 10'000'000'000}, {"two.bin", 2'000'000'000},
                                                  {"hundred.bin", 100'000'000'000}, {"five.bin", 5},
                                                  {"gone.bin", 1}};
    QList<QUrl> urls;
    for (const auto& [name, bytes] : files)
        urls << Url(f.Write(name, bytes));
    QVERIFY(f.Drop(urls));
    QFile::remove(f.Path("gone.bin"));
    f.w->RefreshFileRow(Find(f.list(), f.Path("gone.bin")));
    QCOMPARE(Find(f.list(), f.Path("ten.bin"))->text(ColSize), QStringLiteral("10,000,000,000"));
    QCOMPARE(Find(f.list(), f.Path("two.bin"))->text(ColSize), QStringLiteral("2,000,000,000"));
    f.w->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.w.get()));
    QHeaderView* header = f.list()->header();
    const auto click = [&] {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(ColSize) + 4, header->height() / 2));
        QApplication::processEvents();
    };
    click();
    QCOMPARE(f.Names(), (QStringList{"hundred.bin", "ten.bin", "two.bin", "five.bin", "gone.bin"}));
    click();
    QCOMPARE(f.Names(), (QStringList{"gone.bin", "five.bin", "two.bin", "ten.bin", "hundred.bin"}));
}

// The dialog reports a selection across folders with each file's full path:
// every file gets its own folder and name.
void tst_FileList::addAcrossFolders()
{
    QTemporaryDir dir;
    const QStringList chosen{dir.filePath("a.txt"), dir.filePath("sub/b.txt"), dir.filePath("sub/deep/LICENSE")};
    QDir().mkpath(dir.filePath("sub/deep"));
    for (const QString& path : chosen) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    struct Chooser final : DialogService {
        QStringList files;
        int MessageBox(QWidget*, const QString&, int, const QString&) override { return MsgResult::Ok; }
        void AboutBox(QWidget*, const QString&, const QString&) override {}
        bool FileDialog(QWidget*, CommonDialog& d, int) override
        {
            d.FileName = QtDialogService::JoinSelection(files);
            d.FileTitle = QFileInfo(files.back()).fileName();
            d.Files = files;
            return true;
        }
    } dialogs;
    dialogs.files = chosen;
    frmQuorin::Services s;
    s.dialogs = &dialogs;
    frmQuorin w(s);
    w.AddFilesByDialog();
    QCOMPARE(w.lsvFile->topLevelItemCount(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(SourcePath(w.lsvFile->topLevelItem(i)), chosen[i]);
        QCOMPARE(Name(w.lsvFile->topLevelItem(i)), QFileInfo(chosen[i]).fileName());
    }
    QCOMPARE(w.FileFolder, dir.path());
    w.ClearChanged();
}

void tst_FileList::extractPathGoesToTheSelectedRows_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::newRow("confirmed") << true;
    QTest::newRow("cancelled") << false;
}

// Modify on the File page: the path the dialog returns goes to every
// selected row and only to those; a cancel changes no row and no mark.
void tst_FileList::extractPathGoesToTheSelectedRows()
{
    QFETCH(bool, confirm);
    Fixture f;
    const QStringList paths{"App", "App", "Doc", ""};
    for (int i = 0; i < paths.size(); ++i)
        SetExtractPath(Add(f.list(), QStringLiteral("/f%1").arg(i), QStringLiteral("f%1").arg(i)), paths[i]);
    for (int i : {0, 2, 3})
        f.list()->topLevelItem(i)->setSelected(true);
    f.w->SelectPage(QStringLiteral("File"));
    f.w->ClearChanged();
    f.w->UpdateCommands();
    const QTreeWidget* offered = nullptr;
    f.windows.onPath = [&offered, confirm](const QTreeWidget* list) -> std::optional<QString> {
        offered = list;
        return confirm ? std::optional<QString>(QStringLiteral("My App\\Doc")) : std::nullopt;
    };
    f.w->mnuE_Click(frmQuorin::EditModify);

    QCOMPARE(f.windows.opened, QStringList{"frmMeltPath"});
    QCOMPARE(offered, f.list());
    QStringList after;
    for (int i = 0; i < f.rows(); ++i)
        after << ExtractPath(f.list()->topLevelItem(i));
    const QString chosen = QStringLiteral("My App\\Doc");
    const QStringList expected = confirm ? QStringList{chosen, "App", chosen, chosen} : paths;
    QCOMPARE(after, expected);
    QCOMPARE(f.w->Changed(), confirm);
}

QTEST_MAIN(tst_FileList)
#include "tst_FileList.moc"
