// The file list of the main window: adding by the file dialog and by drops,
// the refresh of a row, the refusal of paths the pack list or the build
// cannot carry, header-click sorting, and the rows read again when the user
// comes back to the window.
#include "FilesRead.h"
#include "ScriptedWindow.h"
#include "app/StatusPanels.h"
#include "app/frmQuorin.h"
#include "files/FileIconList.h"
#include "files/FileListView.h"
#include "outside/QtDialogService.h"

#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

namespace {

constexpr int ColName = FileRows::ColName;
constexpr int ColFolder = FileRows::ColFolder;
constexpr int ColSize = FileRows::ColSize;
constexpr int ColType = FileRows::ColType;
constexpr int ColCreated = FileRows::ColCreated;
constexpr int ColModified = FileRows::ColModified;
constexpr int ColNewer = FileRows::ColNewer;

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
    FileListView* list() const { return w->lsvFile; }
    FileRows& Rows() const { return w->lsvFile->Rows(); }
    int rows() const { return Rows().Count(); }
    int Find(const QString& path) const { return Rows().Find(path); }
    QString Text(int row, int column) const { return Rows().Text(row, column); }
    QStringList Names() const
    {
        QStringList names;
        for (int i = 0; i < rows(); ++i)
            names << Rows().At(i).Name;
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
    // A drop, and the wait until the dropped files are read.
    bool DropAndRead(const QList<QUrl>& urls) { return Drop(urls) && FilesRead(*w); }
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
    void headerClicksSort_data();
    void headerClicksSort();
    void droppedRowsAreShown_data();
    void droppedRowsAreShown();
    void addAcrossFolders();
    void sizesSortByNumberBeyondTheirField();
    void rowsFollowTheDiskWhenTheUserComesBack();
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
    QVERIFY(FilesRead(*f.w));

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
    const int first = f.Find(a);
    QVERIFY(first >= 0);
    QCOMPARE(f.Rows().At(first).Name, QStringLiteral("a.txt"));
    QCOMPARE(f.Text(first, ColFolder), sub);
    QCOMPARE(f.Text(first, ColSize), QStringLiteral("           3"));
    QVERIFY(!f.Text(first, ColType).isEmpty());
    QVERIFY(f.Rows().At(first).IconIndex >= 2);
    if (multiple)
        QCOMPARE(f.Rows().At(f.Find(b)).Name, QStringLiteral("b.dat"));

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
    // A check against an older build marks the row; with no archive named
    // later checks leave the mark alone.
    f.Write(QStringLiteral("setup.exe"), 2, first.addYears(-1));
    f.w->ArchiveFolder = f.dir.path();
    f.w->ArchiveName = QStringLiteral("setup.exe");
    QVERIFY(f.DropAndRead({Url(path)}));
    f.w->ArchiveName.clear();
    const int row = f.Find(path);
    QCOMPARE(row, 0);
    QCOMPARE(f.Text(row, ColModified), QStringLiteral("2020/01/01 08:00:00"));
    QCOMPARE(f.Text(row, ColNewer), QStringLiteral("*"));
    f.Rows().SetName(row, QStringLiteral("Custom.txt"));
    f.Rows().SetExtractPath(row, QStringLiteral("App\\Doc"));

    f.Write(QStringLiteral("readme.txt"), 2000, first.addDays(1));
    if (byDrop) {
        QVERIFY(f.DropAndRead({Url(path)}));
    } else {
        f.scripted.answerFile(path);
        f.w->AddFilesByDialog();
        QVERIFY(FilesRead(*f.w));
    }
    QCOMPARE(f.rows(), 1);
    QCOMPARE(f.Find(path), row);
    QCOMPARE(f.Text(row, ColSize), QStringLiteral("       2,000"));
    QCOMPARE(f.Text(row, ColModified), QStringLiteral("2020/01/02 08:00:00"));
    QCOMPARE(f.Rows().At(row).Name, QStringLiteral("Custom.txt"));
    QCOMPARE(f.Text(row, ColNewer), QStringLiteral("*"));
    QCOMPARE(f.Rows().At(row).ExtractPath, QStringLiteral("App\\Doc"));
}

void tst_FileList::deletedFileGoesMissing()
{
    Fixture f;
    const QString path = f.Write(QStringLiteral("gone.txt"), 5, QDateTime(QDate(2030, 1, 1), QTime(0, 0)));
    f.Write(QStringLiteral("setup.exe"), 2, QDateTime(QDate(2020, 1, 1), QTime(0, 0)));
    f.w->ArchiveFolder = f.dir.path();
    f.w->ArchiveName = QStringLiteral("setup.exe");
    QVERIFY(f.DropAndRead({Url(path)}));
    const int row = f.Find(path);
    QCOMPARE(f.Text(row, ColNewer), QStringLiteral("*"));
    f.Rows().SetExtractPath(row, QStringLiteral("Doc"));
    const QModelIndex name = f.Rows().index(row, ColName);
    QCOMPARE(name.data(Qt::AccessibleDescriptionRole), QVariant());

    QVERIFY(QFile::remove(path));
    f.w->RefreshFileRow(row);
    QCOMPARE(f.Rows().At(row).IconIndex, FileRows::MissingIcon);
    QCOMPARE(name.data(Qt::DecorationRole).value<QIcon>().cacheKey(),
             f.w->imlIcon->Icon(FileRows::MissingIcon).cacheKey());
    // Not only the picture says so: a screen reader and a tooltip do too.
    QCOMPARE(name.data(Qt::AccessibleDescriptionRole).toString(), QStringLiteral("ファイルが見つかりません"));
    QCOMPARE(name.data(Qt::ToolTipRole).toString(), QStringLiteral("ファイルが見つかりません"));
    for (int column : {ColFolder, ColSize, ColType, ColCreated, ColModified})
        QCOMPARE(f.Text(row, column), QString());
    QCOMPARE(f.Rows().At(row).Name, QStringLiteral("gone.txt"));
    QCOMPARE(f.Rows().At(row).ExtractPath, QStringLiteral("Doc"));
    f.w->CheckFreshness();
    QCOMPARE(f.Text(row, ColNewer), QString());
}

void tst_FileList::hugeFileShowsTrueSize()
{
    Fixture f;
    // Sparse: five gibibytes that take no room on disk.
    const QString path = f.Write(QStringLiteral("huge.bin"), qint64(5) << 30);
    QVERIFY(f.DropAndRead({Url(path)}));
    QCOMPARE(f.Text(f.Find(path), ColSize), QStringLiteral("5,368,709,120"));
}

void tst_FileList::equalPicturesAreShared()
{
    Fixture f;
    const QString a = f.Write(QStringLiteral("a.txt"), 1);
    const QString b = f.Write(QStringLiteral("b.txt"), 2);
    QVERIFY(f.DropAndRead({Url(a), Url(b)}));
    const int index = f.Rows().At(f.Find(a)).IconIndex;
    QVERIFY(index >= 2);
    QCOMPARE(f.Rows().At(f.Find(b)).IconIndex, index);
    const int held = f.w->imlIcon->Count();
    for (int i = 0; i < 5; ++i)
        QVERIFY(f.DropAndRead({Url(a), Url(b)}));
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
    // Looked at on several threads: every file once, in the order dropped.
    QStringList many;
    for (int i = 700; i > 0; --i)
        many << QStringLiteral("n%1.dat").arg(i);
    QTest::newRow("a folder's worth of files and a folder") << many << QStringList{"sub"} << QString() << true << many;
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
    QVERIFY(FilesRead(*f.w));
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
    QVERIFY(FilesRead(*f.w));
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

void tst_FileList::headerClicksSort_data()
{
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("changed");
    // Dropped in the order b, a, c, d; sizes 1000, 999, 12345, 5.
    QTest::newRow("first click ascending") << QList<int>{ColSize} << QStringList{"d.txt", "a.txt", "b.txt", "c.txt"} << true;
    QTest::newRow("second click descending")
        << QList<int>{ColSize, ColSize} << QStringList{"c.txt", "b.txt", "a.txt", "d.txt"} << true;
    QTest::newRow("a new column starts ascending")
        << QList<int>{ColSize, ColSize, ColName} << QStringList{"a.txt", "b.txt", "c.txt", "d.txt"} << true;
    QTest::newRow("and again after a descending one")
        << QList<int>{ColName, ColName, ColSize} << QStringList{"d.txt", "a.txt", "b.txt", "c.txt"} << true;
    // Every mark is empty: the order stays, and nothing is to be saved.
    QTest::newRow("a sort that moves no row") << QList<int>{ColNewer} << QStringList{"b.txt", "a.txt", "c.txt", "d.txt"}
                                               << false;
}

// Clicks on the headers as a user makes them; the rows' order is the pack
// order, so a sort that changes it marks the document changed.
void tst_FileList::headerClicksSort()
{
    QFETCH(QList<int>, clicks);
    QFETCH(QStringList, names);
    QFETCH(bool, changed);
    Fixture f;
    QList<QUrl> urls;
    urls << Url(f.Write(QStringLiteral("b.txt"), 1000)) << Url(f.Write(QStringLiteral("a.txt"), 999))
         << Url(f.Write(QStringLiteral("c.txt"), 12345)) << Url(f.Write(QStringLiteral("d.txt"), 5));
    QVERIFY(f.DropAndRead(urls));
    f.w->setChanged(false);
    f.w->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.w.get()));
    QHeaderView* header = f.list()->header();
    for (int column : clicks) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 4, header->height() / 2));
        QApplication::processEvents();
    }
    QCOMPARE(f.Names(), names);
    QCOMPARE(f.w->Changed(), changed);
    QVERIFY(header->isSortIndicatorShown());
    QCOMPARE(header->sortIndicatorSection(), clicks.back());
    // The key index follows the rows.
    for (int i = 0; i < f.rows(); ++i)
        QCOMPARE(f.Find(f.Rows().At(i).SourcePath), i);
}

// In sorted mode a dropped file takes its sorted place once it is read, and
// is scrolled into view there; without sorted mode it goes last, in view.
void tst_FileList::droppedRowsAreShown_data()
{
    QTest::addColumn<bool>("sorted");
    QTest::newRow("unsorted: last") << false;
    QTest::newRow("sorted by size, descending: first") << true;
}

void tst_FileList::droppedRowsAreShown()
{
    QFETCH(bool, sorted);
    Fixture f;
    // More rows than the list shows at once, with no size known.
    for (int i = 0; i < 400; ++i)
        f.Rows().Add(QStringLiteral("/gone/%1.txt").arg(i, 3, 10, QChar(u'0')), QStringLiteral("%1.txt").arg(i));
    f.w->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.w.get()));
    if (sorted) {
        f.w->lsvFile_ColumnClick(ColSize);
        f.w->lsvFile_ColumnClick(ColSize);
        f.list()->scrollToBottom();
    }
    const QString added = f.Write(QStringLiteral("added.bin"), 7);
    QVERIFY(f.DropAndRead({Url(added)}));
    QApplication::processEvents();
    const int at = f.Find(added);
    QCOMPARE(at, sorted ? 0 : 400);
    const QRect shown = f.list()->viewport()->rect();
    QVERIFY(shown.intersects(f.list()->visualRect(f.Rows().index(at, ColName))));
    QVERIFY(!shown.intersects(f.list()->visualRect(f.Rows().index(sorted ? 400 : 0, ColName))));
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
    QVERIFY(f.DropAndRead(urls));
    QFile::remove(f.Path("gone.bin"));
    f.w->RefreshFileRow(f.Find(f.Path("gone.bin")));
    QCOMPARE(f.Text(f.Find(f.Path("ten.bin")), ColSize), QStringLiteral("10,000,000,000"));
    QCOMPARE(f.Text(f.Find(f.Path("two.bin")), ColSize), QStringLiteral("2,000,000,000"));
    f.w->lsvFile_ColumnClick(ColSize);
    QCOMPARE(f.Names(), (QStringList{"gone.bin", "five.bin", "two.bin", "ten.bin", "hundred.bin"}));
    f.w->lsvFile_ColumnClick(ColSize);
    QCOMPARE(f.Names(), (QStringList{"hundred.bin", "ten.bin", "two.bin", "five.bin", "gone.bin"}));
}

// Files changed, removed or put back in another program while this one was
// in the background: coming back to it reads them again, and the marks and
// missing pictures follow. Nothing is marked to be saved.
void tst_FileList::rowsFollowTheDiskWhenTheUserComesBack()
{
    Fixture f;
    const QDateTime built(QDate(2024, 3, 1), QTime(12, 0));
    const QString edited = f.Write(QStringLiteral("edited.txt"), 3, built.addDays(-1));
    const QString removed = f.Write(QStringLiteral("removed.txt"), 3, built.addDays(-1));
    const QString putBack = f.Path(QStringLiteral("put-back.txt"));
    f.Write(QStringLiteral("setup.exe"), 2, built);
    f.w->ArchiveFolder = f.dir.path();
    f.w->ArchiveName = QStringLiteral("setup.exe");
    QVERIFY(f.DropAndRead({Url(edited), Url(removed)}));
    f.Rows().Add(putBack, QStringLiteral("put-back.txt"));
    f.w->RefreshFileRow(f.Find(putBack));
    QCOMPARE(f.Rows().At(f.Find(putBack)).IconIndex, FileRows::MissingIcon);
    QCOMPARE(f.Text(f.Find(edited), ColNewer), QString());
    f.w->ClearChanged();

    f.Write(QStringLiteral("edited.txt"), 30, built.addDays(1));
    QVERIFY(QFile::remove(removed));
    f.Write(QStringLiteral("put-back.txt"), 4, built.addDays(-2));
    // Still in the background: nothing read yet.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    QVERIFY(!f.list()->Refresh().Busy());
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    QVERIFY(FilesRead(*f.w));
    QCOMPARE(f.Text(f.Find(edited), ColSize), QStringLiteral("          30"));
    QCOMPARE(f.Text(f.Find(edited), ColNewer), QStringLiteral("*"));
    QCOMPARE(f.w->stbQuorin->Panel(QStringLiteral("Info"))->text(),
             QStringLiteral("自己解凍ファイルよりも新しいファイルがあります"));
    QCOMPARE(f.Rows().At(f.Find(removed)).IconIndex, FileRows::MissingIcon);
    QVERIFY(f.Rows().At(f.Find(putBack)).IconIndex >= 2);
    QCOMPARE(f.Text(f.Find(putBack), ColSize), QStringLiteral("           4"));
    QVERIFY(!f.w->Changed());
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
    QVERIFY(FilesRead(w));
    QCOMPARE(w.lsvFile->Rows().Count(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(w.lsvFile->Rows().At(i).SourcePath, chosen[i]);
        QCOMPARE(w.lsvFile->Rows().At(i).Name, QFileInfo(chosen[i]).fileName());
        QCOMPARE(w.lsvFile->Rows().Text(i, ColFolder), QFileInfo(chosen[i]).absolutePath());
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
        f.Rows().SetExtractPath(f.Rows().Add(QStringLiteral("/f%1").arg(i), QStringLiteral("f%1").arg(i)), paths[i]);
    for (int i : {0, 2, 3})
        f.list()->Select(i);
    f.w->SelectPage(QStringLiteral("File"));
    f.w->ClearChanged();
    f.w->UpdateCommands();
    const FileListView* offered = nullptr;
    f.windows.onPath = [&offered, confirm](const FileListView* list) -> std::optional<QString> {
        offered = list;
        return confirm ? std::optional<QString>(QStringLiteral("My App\\Doc")) : std::nullopt;
    };
    f.w->mnuE_Click(frmQuorin::EditModify);

    QCOMPARE(f.windows.opened, QStringList{"frmMeltPath"});
    QCOMPARE(offered, f.list());
    QStringList after;
    for (int i = 0; i < f.rows(); ++i)
        after << f.Rows().At(i).ExtractPath;
    const QString chosen = QStringLiteral("My App\\Doc");
    const QStringList expected = confirm ? QStringList{chosen, "App", chosen, chosen} : paths;
    QCOMPARE(after, expected);
    QCOMPARE(f.w->Changed(), confirm);
}

QTEST_MAIN(tst_FileList)
#include "tst_FileList.moc"
