// Times the file list with many rows: a drop of every file of a folder, the
// load of a pack list that lists them all, done twice to compare the memory
// each leaves behind, and the delete of all the rows at once.
//
//   files_bench FOLDER   (the folder holds the files, nothing else)
#include "app/frmQuorin.h"
#include "files/FileRows.h"
#include "outside/DialogService.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMimeData>
#include <QStandardPaths>
#include <QTreeWidget>
#include <QUrl>

#include <cstdio>

namespace {

class SilentDialogs final : public DialogService {
public:
    int MessageBox(QWidget*, const QString&, int, const QString&) override { return MsgResult::Ok; }
    void AboutBox(QWidget*, const QString&, const QString&) override {}
    bool FileDialog(QWidget*, CommonDialog&, int) override { return false; }
};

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
QString WritePackList(const QStringList& paths)
{
    const QString path = QDir::temp().filePath(QStringLiteral("files_bench.qrnl"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    QByteArray text = "[FILE]\r\n";
    for (const QString& p : paths) {
        const QFileInfo fi(p);
        text += (p + QLatin1Char('=') + fi.suffix() + QLatin1Char('\\') + fi.fileName()).toUtf8() + "\r\n";
    }
    f.write(text);
    return path;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: files_bench FOLDER\n");
        return 2;
    }
    QStandardPaths::setTestModeEnabled(true);
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    QStringList paths;
    QList<QUrl> urls;
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
        paths << folder.filePath(name);
        urls << QUrl::fromLocalFile(paths.back());
    }
    SilentDialogs dialogs;
    frmQuorin::Services services;
    services.dialogs = &dialogs;
    frmQuorin w(services);
    w.ArchiveFolder = folder.path();
    w.ArchiveName = QStringLiteral("setup.exe");
    w.show();
    QApplication::processEvents();

    QMimeData data;
    data.setUrls(urls);
    QElapsedTimer timer;
    timer.start();
    w.DropOnFileList(&data);
    QApplication::processEvents();
    std::printf("drop of %lld files: %lld ms, %d rows\n", qlonglong(urls.size()), qlonglong(timer.elapsed()),
                w.lsvFile->topLevelItemCount());

    // Sorted mode on, as after a header click, for the refills.
    w.lsvFile_ColumnClick(FileRows::ColSize);
    const QString packList = WritePackList(paths);
    long rss[2] = {};
    for (int run = 0; run < 2; ++run) {
        timer.restart();
        w.LoadPackList(packList);
        QApplication::processEvents();
        rss[run] = RssKiB();
        std::printf("load %d of %lld rows: %lld ms, RSS %ld KiB\n", run + 1, qlonglong(paths.size()),
                    qlonglong(timer.elapsed()), rss[run]);
    }
    std::printf("second load memory: %+.1f %% of the first\n", 100.0 * double(rss[1] - rss[0]) / double(rss[0]));

    // Deleting every row, all selected, against loading them: the delete
    // must stay a small part of the load, not grow with the square.
    timer.restart();
    w.LoadPackList(packList);
    QApplication::processEvents();
    const qint64 loadMs = timer.elapsed();
    w.SelectPage(QStringLiteral("File"));
    w.lsvFile->selectAll();
    w.UpdateCommands();
    const int rows = w.lsvFile->topLevelItemCount();
    timer.restart();
    w.mnuE_Click(2);
    QApplication::processEvents();
    const qint64 deleteMs = timer.elapsed();
    std::printf("delete of %d selected rows: %lld ms, %d rows left; load of them: %lld ms; delete/load %.3f\n", rows,
                qlonglong(deleteMs), w.lsvFile->topLevelItemCount(), qlonglong(loadMs),
                double(deleteMs) / double(qMax<qint64>(1, loadMs)));
    QFile::remove(packList);
    return 0;
}
