// The build engine's progress and cancel with the real archiver library: the
// bar fills across the add, path and self-extractor steps, and a cancel at
// the first, a middle and the last report leaves every file beside the
// output, the pack list and the sources byte for byte as they were.
#include "build/ArchiveBuild.h"
#include "outside/ProfileFile.h"
#include "outside/UnlhaLibrary.h"
#include "FolderSnapshot.h"
#include "TestFiles.h"
#include "WordText.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QMutex>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <memory>

namespace {

QByteArray Text(int bytes, int seed) { return WordText(bytes, static_cast<quint32>(seed), {"word", 16, 97, 7}); }

struct Reports {
    QMutex mu;
    QList<qint64> done;
    qint64 total = -1;
    QStringList members;
    std::atomic<bool> cancel{false};
    int stopAt = -1;
};

}  // namespace

class tst_BuildProgress : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void fillsOnceAcrossEveryStep();
    void cancelLeavesEverythingAsItWas_data();
    void cancelLeavesEverythingAsItWas();
    void cancelBeforeTheFirstCommand();

private:
    Build::Job job(Reports& reports, bool keepLha) const;
    QString path(const QString& rel) const { return root->path() + u'/' + rel; }

    std::unique_ptr<QTemporaryDir> root;
    qint64 sourceBytes = 0;
};

void tst_BuildProgress::init()
{
    qputenv("QUORIN_PROGRESS_MS", "0");  // every unit reports: a middle one can be named
    root = std::make_unique<QTemporaryDir>();
    QVERIFY(root->isValid());
    QDir(root->path()).mkpath(QStringLiteral("out"));
    QDir(root->path()).mkpath(QStringLiteral("src"));
    const QString stub = path(QStringLiteral("stub.exe"));
    QVERIFY(WriteAll(stub, "MZ stub " + QByteArray(400, '\x90')));
    qputenv("QUORIN_SFX_STUB", stub.toLocal8Bit());
    sourceBytes = 0;
    const QList<QPair<QString, int>> files = {{"app.exe", 90000}, {"-readme.txt", 4000}, {"empty.dat", 0}, {"a b.txt", 3000}};
    for (int i = 0; i < files.size(); ++i) {
        QVERIFY(WriteAll(path("src/" + files[i].first), Text(files[i].second, i)));
        sourceBytes += files[i].second;
    }
    ProfileFile p;
    p.setFileName(path(QStringLiteral("list.qrnl")), ProfileFile::Start::Empty);
    p.WriteValue(QStringLiteral("SET"), QStringLiteral("$Command"), QStringLiteral("app.exe"));
    p.WriteValue(QStringLiteral("TELOP"), QStringLiteral("0"), QStringLiteral("hello"));
    QVERIFY(p.Flush());
}

void tst_BuildProgress::cleanup()
{
    root.reset();
    qunsetenv("QUORIN_SFX_STUB");
    qunsetenv("QUORIN_PROGRESS_MS");
}

Build::Job tst_BuildProgress::job(Reports& reports, bool keepLha) const
{
    Build::Job j;
    j.ExePath = path(QStringLiteral("out/setup.exe"));
    j.PreviousExePath = j.ExePath;
    j.PackListPath = path(QStringLiteral("list.qrnl"));
    ProfileFile setup;
    setup.setFileName(j.PackListPath);
    j.Control = Build::ComposeControlFiles(setup);
    j.KeepLha = keepLha;
    j.ControlFileTime = 1700000000;
    j.Rows = {{path("src/app.exe"), "app.exe", "", false},
              {path("src/-readme.txt"), "-readme.txt", "doc", false},
              {path("src/empty.dat"), "empty.dat", "data\\sub", false},
              {path("src/a b.txt"), "a b.txt", "", false}};
    j.Progress = [&reports](qint64 done, qint64 total, const QString& member) {
        QMutexLocker lk(&reports.mu);
        if (reports.done.size() == reports.stopAt)
            reports.cancel = true;
        reports.done << done;
        reports.total = total;
        if (!member.isEmpty() && (reports.members.isEmpty() || reports.members.last() != member))
            reports.members << member;
    };
    j.Cancel = &reports.cancel;
    return j;
}

void tst_BuildProgress::fillsOnceAcrossEveryStep()
{
    Reports reports;
    UnlhaLibrary lib;
    const Build::Outcome o = Build::BuildArchive(job(reports, false), lib);
    QVERIFY2(o.succeeded(), qPrintable(o.WindowText()));
    QVERIFY(lib.HasProgress());
    QVERIFY(reports.done.size() >= 6);
    // Files and control files, added and then written into the installer.
    QVERIFY(reports.total > 2 * sourceBytes);
    QCOMPARE(reports.done.last(), reports.total);
    for (int i = 1; i < reports.done.size(); ++i)
        QVERIFY2(reports.done[i] >= reports.done[i - 1], qPrintable(QString::number(i)));
    // The add's members, then the self-extractor's (the installer's names).
    QVERIFY2(reports.members.contains(QStringLiteral("app.exe")), qPrintable(reports.members.join(u'|')));
    QVERIFY2(reports.members.contains(QStringLiteral("-readme.txt")), qPrintable(reports.members.join(u'|')));
    QVERIFY2(reports.members.contains(QStringLiteral("doc\\-readme.txt")), qPrintable(reports.members.join(u'|')));
}

void tst_BuildProgress::cancelLeavesEverythingAsItWas_data()
{
    QTest::addColumn<bool>("keepLha");
    QTest::addColumn<int>("which");  // 0 first, 1 middle, 2 last report
    for (const bool keep : {false, true}) {
        const char* k = keep ? "kept LHA file" : "no kept file";
        QTest::addRow("first, %s", k) << keep << 0;
        QTest::addRow("middle, %s", k) << keep << 1;
        QTest::addRow("last, %s", k) << keep << 2;
    }
}

void tst_BuildProgress::cancelLeavesEverythingAsItWas()
{
    QFETCH(bool, keepLha);
    QFETCH(int, which);
    // An earlier build left its installer (and its LHA file, when kept);
    // this one would replace them.
    UnlhaLibrary lib;
    {
        Reports first;
        const Build::Outcome o = Build::BuildArchive(job(first, keepLha), lib);
        QVERIFY2(o.succeeded(), qPrintable(o.WindowText()));
    }
    QVERIFY(WriteAll(path("src/app.exe"), Text(95000, 9)));  // changed since
    // How many reports the build makes, on a copy of the folder.
    int count = 0;
    {
        QTemporaryDir copy;
        const QString saved = root->path();
        QVERIFY(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), saved + QStringLiteral("/."), copy.path()}) == 0);
        Reports dry;
        Build::Job j = job(dry, keepLha);
        auto moved = [&](QString p) { return p.replace(saved, copy.path()); };
        j.ExePath = moved(j.ExePath);
        j.PreviousExePath = moved(j.PreviousExePath);
        j.PackListPath = moved(j.PackListPath);
        for (Build::SourceRow& row : j.Rows)
            row.SourcePath = moved(row.SourcePath);
        const Build::Outcome o = Build::BuildArchive(j, lib);
        QVERIFY2(o.succeeded(), qPrintable(o.WindowText()));
        count = static_cast<int>(dry.done.size());
    }
    QVERIFY(count >= 6);

    const QMap<QString, QByteArray> before = Snapshot(root->path());
    Reports reports;
    reports.stopAt = which == 0 ? 0 : which == 1 ? count / 2 : count - 1;
    const Build::Outcome o = Build::BuildArchive(job(reports, keepLha), lib);
    QCOMPARE(o.stop, Build::Stop::Cancelled);
    QCOMPARE(o.message, QStringLiteral("作成を中止しました"));
    QVERIFY(!o.placed);
    QCOMPARE(reports.done.size(), reports.stopAt + 1);  // the library stopped at once
    const QMap<QString, QByteArray> after = Snapshot(root->path());
    QCOMPARE(after.keys(), before.keys());
    // A kept LHA file comes back holding what the finished commands put
    // there (it is the next build's starting point, not an output), with
    // the record that this output's build left it as it is now.
    const QString kept = QStringLiteral("out/setup.lzh");
    const QString record = QStringLiteral("out/.setup.lzh.quorin.kept");
    for (const QString& name : before.keys()) {
        if (keepLha && (name == kept || name == record))
            continue;
        QVERIFY2(after.value(name) == before.value(name), qPrintable(name + QStringLiteral(" changed")));
    }
    if (keepLha)
        QCOMPARE(lib.Call(0, "t " + path(kept).toLocal8Bit(), 4096).result, 0);
    QVERIFY(QDir(path("out")).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

void tst_BuildProgress::cancelBeforeTheFirstCommand()
{
    // Asked before the build starts: no command is sent, nothing is made.
    Reports reports;
    reports.cancel = true;
    UnlhaLibrary lib;
    const QMap<QString, QByteArray> before = Snapshot(root->path());
    const Build::Outcome o = Build::BuildArchive(job(reports, true), lib);
    QCOMPARE(o.stop, Build::Stop::Cancelled);
    QVERIFY(reports.done.isEmpty());
    QVERIFY(o.report.isEmpty());
    QCOMPARE(Snapshot(root->path()), before);
    QVERIFY(QDir(path("out")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

QTEST_GUILESS_MAIN(tst_BuildProgress)
#include "tst_buildprogress.moc"
