// The progress callback's cost: the same build of the files in a folder,
// with the window's progress and cancel hooked up and without them, in
// pairs whose order alternates. Prints each pair and the median ratio.
//   progress_bench FOLDER OUT_FOLDER PAIRS
#include "build/ArchiveBuild.h"
#include "outside/UnlhaLibrary.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: progress_bench FOLDER OUT_FOLDER PAIRS\n");
        return 2;
    }
    const QString folder = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    const QString out = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();
    const int pairs = std::max(1, std::atoi(argv[3]));

    Build::Job job;
    job.ExePath = out + QStringLiteral("/setup.exe");
    job.ControlFileTime = 1700000000;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    qint64 bytes = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = QDir(folder).relativeFilePath(path);
        const QString dir = QFileInfo(rel).path();
        job.Rows.append({path, QFileInfo(path).fileName(), dir == QStringLiteral(".") ? QString() : QString(dir).replace(u'/', u'\\'), false});
        bytes += QFileInfo(path).size();
    }
    std::atomic<bool> cancel{false};
    std::atomic<long> reports{0};

    UnlhaLibrary lib;
    QString why;
    if (!lib.Load(&why) || !lib.HasProgress()) {
        std::fprintf(stderr, "progress_bench: the library does not load or has no progress: %s\n", qPrintable(why));
        return 1;
    }
    auto build = [&](bool hooked) {
        Build::Job j = job;
        if (hooked) {
            j.Progress = [&](qint64, qint64, const QString&) { ++reports; };
            j.Cancel = &cancel;
        }
        QElapsedTimer t;
        t.start();
        const Build::Outcome o = Build::BuildArchive(j, lib);
        const double s = static_cast<double>(t.nsecsElapsed()) / 1e9;
        if (!o.succeeded()) {
            std::fprintf(stderr, "progress_bench: the build failed:\n%s\n", qPrintable(o.WindowText()));
            std::exit(1);
        }
        return s;
    };
    build(false);  // warm the page cache
    std::printf("%d files, %.1f MiB; pairs of builds, order alternating\n", static_cast<int>(job.Rows.size()),
                static_cast<double>(bytes) / 1048576.0);
    std::vector<double> ratios;
    for (int i = 0; i < pairs; ++i) {
        double with = 0, without = 0;
        if (i % 2 == 0) {
            with = build(true);
            without = build(false);
        } else {
            without = build(false);
            with = build(true);
        }
        ratios.push_back(with / without);
        std::printf("pair %2d: with %.3f s, without %.3f s, ratio %.4f\n", i + 1, with, without, with / without);
    }
    std::sort(ratios.begin(), ratios.end());
    const double median = ratios.size() % 2 ? ratios[ratios.size() / 2]
                                            : (ratios[ratios.size() / 2 - 1] + ratios[ratios.size() / 2]) / 2;
    std::printf("reports per build: %ld\n", reports.load() / pairs);
    std::printf("median ratio with/without callback: %.4f (spread %.4f .. %.4f)\n", median, ratios.front(), ratios.back());
    return 0;
}
