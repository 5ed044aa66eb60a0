// Times the file list with many rows, each operation beside `ls -l` of the
// same folder measured in the same run (once a round, before the round's
// operations): a drop of every file of a folder, a sort by each column (up,
// then down: the slower counts), the freshness check, selecting and deleting
// all rows, the load of a pack list that lists them all, the placement tree,
// a save, the build's refresh of every row. A drop and a load count until
// every row is read from disk and shown; beside them, the longest time the
// window's thread did not answer. Memory: the resident size with the rows of
// the drop and of the load above the empty window's, the larger one. Each
// round runs the whole sequence; the figures are the medians.
//
//   files_bench FOLDER [ROUNDS]   (the folder holds the files, nothing else)
#include "app/frmQuorin.h"
#include "files/FileListView.h"
#include "files/frmMeltView.h"
#include "outside/DialogService.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <map>
#include <vector>

namespace {

const char* const ColumnNames[FileRows::ColumnCount] = {"name", "folder", "mark", "size",
                                                         "type", "created", "modified", "extract path"};

// Saves go to one file; nothing else is asked.
class SilentDialogs final : public DialogService {
public:
    QString savePath;
    int MessageBox(QWidget*, const QString&, int, const QString&) override { return MsgResult::Ok; }
    void AboutBox(QWidget*, const QString&, const QString&) override {}
    bool FileDialog(QWidget*, CommonDialog& d, int mode) override
    {
        if (mode != 1)
            return false;
        d.FileName = savePath;
        return true;
    }
};

// The bytes in use in the allocator's main arena, beside the resident size
// that also counts what the allocator keeps after a free.
long HeapKiB()
{
    const struct mallinfo2 m = mallinfo2();
    return long((m.uordblks + m.hblkhd) / 1024);
}

long RssKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').front().toLong();
    }
    return -1;
}

// A pack list that lists every file, each in a folder of its own kind.
bool WritePackList(const QString& path, const QStringList& files)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray text = "[FILE]\r\n";
    for (const QString& p : files) {
        const QFileInfo fi(p);
        text += (p + QLatin1Char('=') + fi.suffix() + QLatin1Char('\\') + fi.fileName()).toUtf8() + "\r\n";
    }
    return f.write(text) == text.size();
}

double LsMs(const QString& folder)
{
    QProcess ls;
    ls.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    ls.start(QStringLiteral("ls"), {QStringLiteral("-l"), folder});
    ls.waitForFinished(-1);
    return double(t.nsecsElapsed()) / 1e6;
}

// Runs the event loop until the list has read every row; the longest gap
// between two turns of the loop is how long the window did not answer.
struct Settle {
    double ms = 0;
    double longestPauseMs = 0;
};

Settle RunUntilRead(FileListView* list, QElapsedTimer& since)
{
    QElapsedTimer gap;
    gap.start();
    double longest = double(since.nsecsElapsed()) / 1e6;  // the call itself held the thread
    while (list->Refresh().Busy()) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        longest = std::max(longest, double(gap.nsecsElapsed()) / 1e6);
        gap.restart();
    }
    QApplication::processEvents();
    return {double(since.nsecsElapsed()) / 1e6, longest};
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

template <typename F>
double Time(F&& f)
{
    QElapsedTimer t;
    t.start();
    f();
    QApplication::processEvents();
    return double(t.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: files_bench FOLDER [ROUNDS]\n");
        return 2;
    }
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    QStandardPaths::setTestModeEnabled(true);
    const QString folderPath = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const QDir folder(folderPath);
    QStringList paths;
    QList<QUrl> urls;
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
        paths << folder.filePath(name);
        urls << QUrl::fromLocalFile(paths.back());
    }
    QTemporaryDir work;
    const QString packList = work.filePath(QStringLiteral("files_bench.qrnl"));
    if (!WritePackList(packList, paths)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(packList));
        return 1;
    }
    // An executable from 2001: the rows of files changed since get the mark.
    QFile exe(work.filePath(QStringLiteral("setup.exe")));
    if (!exe.open(QIODevice::WriteOnly) || !exe.setFileTime(QDateTime(QDate(2001, 1, 1), QTime(0, 0)),
                                                            QFileDevice::FileModificationTime))
        return 1;
    exe.close();

    SilentDialogs dialogs;
    dialogs.savePath = work.filePath(QStringLiteral("saved.qrnl"));
    frmQuorin::Services services;
    services.dialogs = &dialogs;
    frmQuorin w(services);
    w.show();
    QApplication::processEvents();
    // The list gives freed pages back after a long read; so does the empty
    // window here, or its start-up's freed pages would count against it.
    malloc_trim(0);
    const long emptyRss = RssKiB();
    const long emptyHeap = HeapKiB();
    FileListView* list = w.lsvFile;

    std::map<std::string, std::vector<double>> ms;
    std::vector<double> ls;
    double dropPause = 0, loadPause = 0;
    long loadRss[2] = {0, 0};
    long dropRss = 0;
    long loadHeap = 0;
    int shown = 0;
    for (int round = 0; round < rounds; ++round) {
        ls.push_back(LsMs(folderPath));

        QElapsedTimer t;
        Settle drop;
        {
            QMimeData data;
            data.setUrls(urls);
            t.start();
            w.DropOnFileList(&data);
            drop = RunUntilRead(list, t);
        }
        ms["drop"].push_back(drop.ms);
        dropPause = std::max(dropPause, drop.longestPauseMs);
        shown = list->Rows().Count();
        if (round == 0)
            dropRss = RssKiB();

        for (int column = 0; column < FileRows::ColumnCount; ++column) {
            const double up = Time([&] { w.lsvFile_ColumnClick(column); });
            const double down = Time([&] { w.lsvFile_ColumnClick(column); });
            ms[std::string("sort by ") + ColumnNames[column]].push_back(std::max(up, down));
        }

        w.ArchiveFolder = work.path();
        w.ArchiveName = QStringLiteral("setup.exe");
        ms["freshness check"].push_back(Time([&] { w.CheckFreshness(); }));

        w.SelectPage(QStringLiteral("File"));
        ms["select all"].push_back(Time([&] { list->selectAll(); }));
        ms["delete all"].push_back(Time([&] { w.mnuE_Click(frmQuorin::EditDelete); }));

        t.restart();
        w.LoadPackList(packList);
        const Settle load = RunUntilRead(list, t);
        ms["load"].push_back(load.ms);
        loadPause = std::max(loadPause, load.longestPauseMs);
        if (round < 2)
            loadRss[round] = RssKiB();
        if (round == 0)
            loadHeap = HeapKiB();

        ms["placement tree"].push_back(Time([&] {
            frmMeltView view(&w, list, QString());
            view.Prepare();
            view.show();
            QApplication::processEvents();
        }));
        ms["save"].push_back(Time([&] { w.SavePackList(); }));
        ms["refresh of every row"].push_back(Time([&] { w.RefreshFileRows(); }));

        list->selectAll();
        w.mnuE_Click(frmQuorin::EditDelete);
        w.ClearChanged();
    }

    const double lsMs = Median(ls);
    std::printf("%d rows, %d round(s); ls -l of the folder: %.0f ms (median)\n\n", shown, rounds, lsMs);
    std::printf("| operation | ms (median) | / ls -l |\n|---|---:|---:|\n");
    std::vector<std::string> order{"drop", "load"};
    for (const char* column : ColumnNames)
        order.push_back(std::string("sort by ") + column);
    for (const char* name : {"select all", "delete all", "placement tree", "freshness check", "save", "refresh of every row"})
        order.push_back(name);
    for (const std::string& name : order) {
        const double m = Median(ms[name]);
        std::printf("| %s | %.0f | %.2f |\n", name.c_str(), m, m / std::max(lsMs, 0.001));
    }
    std::printf("\nlongest pause of the window's thread: drop %.0f ms, load %.0f ms\n", dropPause, loadPause);
    std::printf("memory above the empty window (%ld KiB): with the dropped rows +%.1f MiB, with the loaded rows +%.1f MiB "
                "(main arena in use +%.1f MiB)",
                emptyRss, double(dropRss - emptyRss) / 1024.0, double(loadRss[0] - emptyRss) / 1024.0,
                double(loadHeap - emptyHeap) / 1024.0);
    if (rounds > 1)
        std::printf("; after the second load %+.1f %% of the first", 100.0 * double(loadRss[1] - loadRss[0]) / double(loadRss[0]));
    std::printf("\n");
    return 0;
}
