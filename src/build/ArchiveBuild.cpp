#include "ArchiveBuild.h"

#include "BuildChecks.h"
#include "BuildFolder.h"
#include "BuildRounds.h"
#include "CommandText.h"
#include "ControlFiles.h"
#include "KeptArchive.h"
#include "LhaPath.h"
#include "OutputLock.h"
#include "SignStep.h"
#include "SystemReason.h"

#include "document/PackListFile.h"
#include "outside/ProfileFile.h"
#include "outside/UnlhaLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <utility>

namespace Build {

namespace {

struct Commands {
    const Job& job;
    UnlhaLibrary& archiver;
    const CallRunner& run;
    QString answers;
    int32_t result = 0;
    bool cancelled = false;
    qint64 base = 0, total = 0;  // the whole build's bytes: done before this command, all

    bool CancelAsked() const { return job.Cancel && job.Cancel->load(); }

    // Sends one command unless an earlier one failed or a cancel was asked;
    // keeps its answer. `weight`: the command's share of the build's bytes.
    void Send(const QString& command, int bufferBytes, qint64 weight = 0)
    {
        if (result != 0 || cancelled)
            return;
        if (CancelAsked()) {
            cancelled = true;
            return;
        }
        const QByteArray bytes = command.toLocal8Bit();
        UnlhaLibrary::Answer answer;
        const UnlhaLibrary::ProgressSink sink = [&](const UnlhaLibrary::Progress& p) {
            if (job.Progress) {
                const qint64 part = p.total ? static_cast<qint64>(static_cast<double>(weight) * static_cast<double>(p.done)
                                                                  / static_cast<double>(p.total))
                                            : 0;
                job.Progress(base + part, total, QString::fromUtf8(p.member));
            }
            return CancelAsked();
        };
        const auto call = [&] {
            answer = job.Progress || job.Cancel ? archiver.Call(job.Owner, bytes, bufferBytes, sink)
                                                : archiver.Call(job.Owner, bytes, bufferBytes);
        };
        if (run)
            run(call);
        else
            call();
        // Each answer is decoded on its own: a buffer cut short may end
        // inside a character, which must not run into the next answer.
        base += weight;
        if (answer.result == UnlhaLibrary::CancelledResult && CancelAsked()) {
            cancelled = true;  // the library kept its files as they were
            return;
        }
        answers += QString::fromLocal8Bit(answer.text);
        result = answer.result;
    }
};

// The same file, whether or not either path exists yet.
QString Identity(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

QString OutputProblem(const Job& job, const Places& places)
{
    const QFileInfo exe(places.exe);
    if (exe.fileName().isEmpty())
        return QStringLiteral("自己解凍書庫の名前がありません。");
    // The output path, and the private folder named after it, go into the
    // add and self-extractor commands, whose splitter toggles on '"' and ends a word at CR or LF.
    for (const QChar c : places.exe)
        if (c == u'"' || c == u'\r' || c == u'\n' || c == QChar(0))
            return QStringLiteral("出力先のパスに「\"」、改行またはNUL文字が含まれています。別の名前を選んでください: %1")
                .arg(places.exe);
    if (!QFileInfo(places.folder).isDir())
        return QStringLiteral("出力先のフォルダがありません: %1").arg(places.folder);
    if (exe.isDir())
        return QStringLiteral("出力先はフォルダです: %1").arg(places.exe);

    QSet<QString> inputs;
    if (!job.PackListPath.isEmpty())
        inputs << Identity(job.PackListPath);
    for (const SourceRow& row : job.Rows)
        inputs << Identity(row.SourcePath);
    if (inputs.contains(Identity(places.exe)))
        return QStringLiteral("出力先がパックリストまたは一覧のファイルと同じです。別の名前を選んでください: %1").arg(places.exe);
    if (job.KeepLha && inputs.contains(Identity(places.keptLha)))
        return QStringLiteral("残すLHAファイルがパックリストまたは一覧のファイルと同じです。別の名前を選んでください: %1")
            .arg(places.keptLha);
    if (job.KeepLha && QFileInfo(places.keptLha).isDir())
        return QStringLiteral("残すLHAファイルと同じ名前のフォルダがあります。別の名前を選んでください: %1").arg(places.keptLha);
    if (job.KeepLha && QFileInfo::exists(places.keptLha)
        && (job.PreviousExePath.isEmpty() || Identity(PlacesOf(job.PreviousExePath).keptLha) != Identity(places.keptLha)))
        return QStringLiteral("LHAファイルが既にあります。このパックリストで残したものではないので上書きしません。"
                              "別の名前を選ぶか、そのファイルを移してください: %1")
            .arg(places.keptLha);
    return {};
}

Outcome Stopped(Outcome outcome, Stop stop, const QString& message)
{
    outcome.stop = stop;
    outcome.message = message;
    outcome.verdict = QStringLiteral("自己解凍書庫は作成されませんでした: ") + message.section(u'\n', 0, 0);
    return outcome;
}

// Members a reused kept file holds that this build would not put there.
QStringList StaleMembers(const QStringList& members, const Job& job, const ControlFileSet& control)
{
    QSet<QString> wanted;
    if (control.hasSetup)
        wanted << MemberKey(QStringLiteral("$"));
    if (control.hasNotice)
        wanted << MemberKey(QStringLiteral("!"));
    for (const SourceRow& row : job.Rows) {
        if (!row.Missing)
            wanted << MemberKey(row.ExtractPath.isEmpty() ? row.Name : row.ExtractPath + u'\\' + row.Name);
    }
    QStringList stale;
    for (const QString& m : members) {
        if (!wanted.contains(MemberKey(m)))
            stale << m;
    }
    return stale;
}

QString Report(QString report, const QString& work, const Places& places, const QString& builtExe)
{
    report.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    // The archiver names the private folder; the user knows the output.
    report.replace(builtExe, places.exe);
    report.replace(work + u'/', places.folder + u'/');
    return report;
}

}  // namespace

QString KeptLhaNotice() { return QStringLiteral("LHAファイルが残されています"); }

QString Outcome::WindowText() const
{
    QString text = verdict + QStringLiteral("\r\n");
    if (!leftOut.isEmpty()) {
        text += QStringLiteral("見つからないため入れなかったファイル(%1 件):\r\n").arg(leftOut.size());
        for (const QString& path : leftOut)
            text += QStringLiteral("  ") + path + QStringLiteral("\r\n");
    }
    return text + report;
}

Findings PreCheck(const Job& job)
{
    Findings found;
    found.output = OutputProblem(job, PlacesOf(job.ExePath));
    ProfileFile profile;
    if (!job.Settings)
        profile.setFileName(job.PackListPath);
    const ControlFileSet control = ComposeControlFiles(job.Settings ? *job.Settings : profile);
    found.refused = RowProblems(job.Rows);
    if (control.hasSetup)
        found.refused += SetupProblems(control.setup);
    return found;
}

Outcome BuildArchive(const Job& job, UnlhaLibrary& archiver, const CallRunner& run)
{
    Outcome outcome;
    const Places places = PlacesOf(job.ExePath);
    for (const SourceRow& row : job.Rows) {
        if (row.Missing)
            outcome.leftOut << row.SourcePath;
    }

    // 1. Nothing is written before these checks pass.
    const Findings found = PreCheck(job);
    if (!found.output.isEmpty())
        return Stopped(outcome, Stop::Output, found.output);
    if (!found.refused.isEmpty())
        return Stopped(outcome, Stop::Refused, ProblemsMessage(found.refused));
    ProfileFile profile;
    profile.setFileName(job.PackListPath);
    const ControlFileSet control = ComposeControlFiles(job.Settings ? *job.Settings : profile);

    // 2. This output is ours until the build ends.
    OutputLock lock;
    int error = 0;
    switch (lock.Acquire(places.lockFile, job.WaitForLock, &error)) {
    case OutputLock::Result::Held:
        break;
    case OutputLock::Result::Busy:
        return Stopped(outcome, Stop::Busy,
                       QStringLiteral("この自己解凍書庫は別の作成処理が作成中です。終わってからやり直してください: %1").arg(places.exe));
    case OutputLock::Result::Failed:
        outcome.reason = SystemReason(error);
        return Stopped(outcome, Stop::Output,
                       QStringLiteral("出力先のフォルダに書き込めません(%1)\n%2").arg(places.folder, outcome.reason));
    }
    RemoveLeftovers(places);
    PrivateFolder work;
    if (!work.Create(places, &error)) {
        outcome.reason = SystemReason(error);
        return Stopped(outcome, Stop::Output,
                       QStringLiteral("出力先のフォルダに書き込めません(%1)\n%2").arg(places.folder, outcome.reason));
    }
    const QString lhaPath = work.path() + u'/' + WorkLhaName(places);
    const QString builtExe = ArchiverExePath(lhaPath);

    // The kept file of this pack list goes into the private folder for the
    // build and comes back at its end.
    QStringList stale;
    bool reused = false;
    if (job.KeepLha && QFileInfo::exists(places.keptLha) && QFile::rename(places.keptLha, lhaPath)) {
        reused = true;
        QStringList members;
        if (KeptMembers(lhaPath, &members))
            stale = StaleMembers(members, job, control);
        else {
            QFile::remove(lhaPath);  // not an archive any more: start afresh
            reused = false;
        }
    }
    const auto keep = [&] {
        if (job.KeepLha && QFileInfo::exists(lhaPath))
            std::rename(QFile::encodeName(lhaPath).constData(), QFile::encodeName(places.keptLha).constData());
    };

    // 5, here so that a cancelled build leaves the pack list as it was.
    const auto recordPack = [&] {
        if (!job.WritePack)
            return;
        // Only those two lines change, and only in a file that still reads
        // as a pack list. One that cannot be written does not stop the
        // build: the archive is still made from what the file held.
        QString why;
        PackListFile::RecordArchive(job.PackListPath, QFileInfo(places.exe).fileName(), places.folder, job.KeyMaps, &why);
    };

    // 3.
    const ControlFileResult written = WriteControlFiles(control, work.path(), job.ControlFileTime);
    if (!written.ok) {
        recordPack();
        keep();
        outcome.failedFile = QFileInfo(written.failedFile).fileName();
        outcome.reason = written.reason;
        return Stopped(outcome, Stop::ControlFile,
                       QStringLiteral("制御ファイルを作成できません(%1)\n%2").arg(outcome.failedFile, outcome.reason));
    }

    // 4.
    QString why;
    if (!archiver.Load(&why)) {
        recordPack();
        keep();
        outcome.reason = why;
        return Stopped(outcome, Stop::Library, QStringLiteral("UNLHA32.DLLを読み込めません"));
    }

    const int controls = (control.hasSetup ? 1 : 0) + (control.hasNotice ? 1 : 0);
    const int listBuffer = ListBufferBytes(static_cast<int>(job.Rows.size()) + controls);
    Commands commands{job, archiver, run, {}, 0};
    // The bar fills by bytes: the delete copies the kept file, each round
    // packs its files, the self-extractor step writes and reads back them all.
    const auto sizeOf = [](const QString& path) { return QFileInfo(path).size(); };
    const qint64 controlBytes = control.setup.size() + control.notice.size();
    qint64 sourceBytes = controlBytes;
    for (const SourceRow& row : job.Rows) {
        if (!row.Missing)
            sourceBytes += sizeOf(row.SourcePath);
    }
    const qint64 deleteBytes = stale.isEmpty() ? 0 : sizeOf(lhaPath);
    commands.total = deleteBytes + 2 * sourceBytes;
    if (!stale.isEmpty())
        commands.Send(DeleteCommand(lhaPath, stale), ListBufferBytes(static_cast<int>(stale.size())), deleteBytes);

    QList<int> present;
    QList<RoundRow> roundRows;
    for (qsizetype i = 0; i < job.Rows.size(); ++i) {
        if (job.Rows[i].Missing)
            continue;
        present << static_cast<int>(i);
        roundRows.append({job.Rows[i].Name, !job.Rows[i].ExtractPath.isEmpty()});
    }
    QList<QList<int>> rounds = PlanRounds(roundRows);
    if (rounds.isEmpty())
        rounds.append(QList<int>{});  // the control files still go in
    for (qsizetype k = 0; k < rounds.size(); ++k) {
        QStringList members;
        qint64 bytes = k == 0 ? controlBytes : 0;
        if (k == 0 && control.hasSetup)
            members << SetupFilePath(work.path());
        if (k == 0 && control.hasNotice)
            members << NoticeFilePath(work.path());
        for (const int r : rounds[k]) {
            members << job.Rows[present[r]].SourcePath;
            bytes += sizeOf(job.Rows[present[r]].SourcePath);
        }
        commands.Send(AddCommand(lhaPath, members), listBuffer, bytes);
        for (const int r : rounds[k]) {
            const SourceRow& row = job.Rows[present[r]];
            if (!row.ExtractPath.isEmpty())
                commands.Send(PathCommand(lhaPath, row.Name, row.ExtractPath), PathBufferBytes);
        }
    }
    commands.Send(SelfExtractorCommand(lhaPath), listBuffer, sourceBytes);
    outcome.result = commands.result;
    if (commands.cancelled || (outcome.result == 0 && commands.CancelAsked())) {
        // Asked too late for the library to stop: the installer it wrote
        // goes with the private folder.
        if (reused)
            keep();
        return Stopped(outcome, Stop::Cancelled, QStringLiteral("作成を中止しました"));
    }
    // 5a. Before the pack list is written, so a cancel here leaves it too.
    QString signProblem;
    if (outcome.result == 0 && !job.SignCommand.isEmpty() && QFileInfo(builtExe).isFile()) {
        if (SignInstaller(builtExe, job.SignCommand, job.Cancel, &signProblem) == SignResult::Cancelled) {
            if (reused)
                keep();
            return Stopped(outcome, Stop::Cancelled, QStringLiteral("作成を中止しました"));
        }
    }
    recordPack();

    // 6. Exactly the file the archiver wrote, to exactly the chosen path.
    QString placeProblem;
    if (outcome.result == 0) {
        if (!signProblem.isEmpty()) {
            placeProblem = signProblem;
        } else if (!QFileInfo(builtExe).isFile()) {
            placeProblem = QStringLiteral("書庫ライブラリが実行ファイルを書き出しませんでした。");
        } else if (std::rename(QFile::encodeName(builtExe).constData(), QFile::encodeName(places.exe).constData()) != 0) {
            placeProblem = QStringLiteral("%1 に置けませんでした: %2").arg(places.exe, SystemReason(errno));
        } else {
            outcome.placed = true;
        }
    }
    keep();

    // 7.
    outcome.report = Report(std::move(commands.answers), work.path(), places, builtExe);
    if (job.KeepLha && QFileInfo::exists(places.keptLha))
        outcome.report += KeptLhaNotice();
    if (outcome.placed)
        outcome.verdict = QStringLiteral("自己解凍書庫を作成しました: %1").arg(places.exe);
    else if (outcome.result != 0)
        outcome.verdict = QStringLiteral("自己解凍書庫は作成されませんでした: 書庫ライブラリがエラーを返しました(結果 %1)。").arg(outcome.result);
    else
        outcome.verdict = QStringLiteral("自己解凍書庫は作成されませんでした: ") + placeProblem;
    return outcome;
}

}  // namespace Build
