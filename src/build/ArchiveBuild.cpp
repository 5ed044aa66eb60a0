#include "ArchiveBuild.h"

#include "BuildChecks.h"
#include "BuildFolder.h"
#include "BuildRounds.h"
#include "CommandCheck.h"
#include "CommandText.h"
#include "ControlFiles.h"
#include "KeptArchive.h"
#include "KeptRecord.h"
#include "LhaPath.h"
#include "MemberCache.h"
#include "OutputLock.h"
#include "ReportPaths.h"
#include "SignStep.h"
#include "SystemReason.h"

#include "document/PackListFile.h"
#include "outside/ProfileFile.h"
#include "outside/UnlhaLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace Build {

namespace {

struct Text {
    Q_DECLARE_TR_FUNCTIONS(Build)
};

// The verdict of a build that placed nothing, with the reason after it.
QString NotBuilt(const QString& why) { return Text::tr("自己解凍書庫は作成されませんでした: %1").arg(why); }

struct Commands {
    const Job& job;
    UnlhaLibrary& archiver;
    const CallRunner& run;
    QString answers;
    int32_t result = 0;
    UnlhaLibrary::Problem problem;  // of the command that failed
    bool cancelled = false;
    qint64 base = 0, total = 0;  // the whole build's bytes: done before this command, all

    bool CancelAsked() const { return job.Cancel && job.Cancel->load(); }

    // Sends one command unless an earlier one failed or a cancel was asked;
    // keeps its answer. `weight`: the command's share of the build's bytes.
    void Send(const QString& command, int bufferBytes, qint64 weight = 0)
    {
        bufferBytes = WithRoomForNames(bufferBytes, command);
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
        problem = answer.problem;
    }
};

// A file by device and inode; false when nothing is there (a dangling
// link included).
using FileId = QPair<quint64, quint64>;
bool IdOf(const QString& path, FileId* id)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    *id = {quint64(st.st_dev), quint64(st.st_ino)};
    return true;
}

// The same file, whether or not either path exists yet.
QString Identity(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

// The kept file is this output's: the record a build of it left says so
// (a window's build or quorin-build's), or the pack list's earlier output
// is this one (as it always was for the window).
bool KeptByThisOutput(const Job& job, const Places& places)
{
    if (!job.PreviousExePath.isEmpty() && Identity(PlacesOf(job.PreviousExePath).keptLha) == Identity(places.keptLha))
        return true;
    return KeptByRecord(places);
}

QString OutputProblem(const Job& job, const Places& places)
{
    const QFileInfo exe(places.exe);
    if (exe.fileName().isEmpty())
        return Text::tr("自己解凍書庫の名前がありません。");
    // The output path, and the private folder named after it, go into the
    // add and self-extractor commands, whose splitter toggles on '"' and ends a word at CR or LF.
    for (const QChar c : places.exe)
        if (c == u'"' || c == u'\r' || c == u'\n' || c == QChar(0))
            return Text::tr("出力先のパスに「\"」、改行またはNUL文字が含まれています。別の名前を選んでください: %1")
                .arg(places.exe);
    if (!QFileInfo(places.folder).isDir())
        return Text::tr("出力先のフォルダがありません: %1").arg(places.folder);
    if (exe.isDir())
        return Text::tr("出力先はフォルダです: %1").arg(places.exe);

    // An output that is not there yet is no input; one that is there is
    // compared by device and inode (a stat per row, where a path made
    // canonical cost a lookup per folder of every row).
    bool exeIsInput = false, keptIsInput = false;
    FileId exeId, keptId;
    const bool exeThere = IdOf(places.exe, &exeId), keptThere = job.KeepLha && IdOf(places.keptLha, &keptId);
    if (exeThere || keptThere) {
        const auto compare = [&](const QString& input) {
            FileId id;
            if (IdOf(input, &id)) {
                exeIsInput = exeIsInput || (exeThere && id == exeId);
                keptIsInput = keptIsInput || (keptThere && id == keptId);
            }
        };
        if (!job.PackListPath.isEmpty())
            compare(job.PackListPath);
        for (const SourceRow& row : job.Rows)
            compare(row.SourcePath);
    }
    if (exeIsInput)
        return Text::tr("出力先がパックリストまたは一覧のファイルと同じです。別の名前を選んでください: %1").arg(places.exe);
    if (keptIsInput)
        return Text::tr("残すLHAファイルがパックリストまたは一覧のファイルと同じです。別の名前を選んでください: %1")
            .arg(places.keptLha);
    if (job.KeepLha && QFileInfo(places.keptLha).isDir())
        return Text::tr("残すLHAファイルと同じ名前のフォルダがあります。別の名前を選んでください: %1").arg(places.keptLha);
    if (job.KeepLha && QFileInfo::exists(places.keptLha) && !KeptByThisOutput(job, places))
        return Text::tr("LHAファイルが既にあります。このパックリストで残したものではないので上書きしません。"
                              "別の名前を選ぶか、そのファイルを移してください: %1")
            .arg(places.keptLha);
    return {};
}

Outcome Stopped(Outcome outcome, Stop stop, const QString& message)
{
    outcome.stop = stop;
    outcome.message = message;
    outcome.verdict = NotBuilt(message.section(u'\n', 0, 0));
    return outcome;
}

// Members a reused kept file holds that this build would not put there.
QStringList StaleMembers(const QStringList& members, const Job& job)
{
    const ControlFileSet& control = job.Control;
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

// A listed file the archiver would fail on, found before anything is
// written: the same reasons the library gives, in the UI's language.
QStringList SourceProblems(const QList<SourceRow>& rows)
{
    QStringList problems;
    for (const SourceRow& row : rows) {
        // A path the command line cannot carry is the rules' to name.
        if (row.Missing || row.SourcePath.contains(QChar(0)))
            continue;
        const QFileInfo info(row.SourcePath);
        if (info.isDir() || (info.exists() && !info.isFile())) {
            problems << ProblemLine(ProblemFrom(UNLHA_PROBLEM_NOT_REGULAR, row.SourcePath, 0, {}), 1);
            continue;
        }
        // Opened the way the archiver opens it; O_NONBLOCK so that nothing
        // waits on a file that turned into a FIFO since the check above.
        const int fd = ::open(QFile::encodeName(row.SourcePath).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            problems << ProblemLine(ProblemFrom(errno == ENOENT ? UNLHA_PROBLEM_NOT_FOUND : UNLHA_PROBLEM_READ,
                                                row.SourcePath, errno, {}), 1);
        else
            ::close(fd);
    }
    return problems;
}

bool NothingAtAll(const Job& job)
{
    if (job.Control.hasSetup || job.Control.hasNotice)
        return false;
    for (const SourceRow& row : job.Rows) {
        if (!row.Missing)
            return false;
    }
    return true;
}

// One build from its lock to its report; each step a member, run in order
// by BuildArchive while the one before it let the build go on.
class Run {
public:
    Run(const Job& job, UnlhaLibrary& archiver, const CallRunner& run)
        : job_(job), archiver_(archiver), places_(PlacesOf(job.ExePath)), commands_{job, archiver, run, {}, 0, {}}
    {
        for (const SourceRow& row : job.Rows) {
            if (row.Missing)
                outcome_.leftOut << row.SourcePath;
        }
    }

    bool Check();          // 1
    bool Hold();           // 2
    void ReuseKept();
    bool WriteControls();  // 3
    bool LoadArchiver();   // 4
    void SendCommands();
    bool Cancelled();
    bool Sign();           // 5a
    void RecordPack();     // 5
    void Place();          // 6
    Outcome Finish();      // 7
    Outcome Stopped() { return std::move(pending_); }  // after a step returned false

private:
    void Keep() const
    {
        if (job_.KeepLha && QFileInfo::exists(lhaPath_)
            && std::rename(QFile::encodeName(lhaPath_).constData(), QFile::encodeName(places_.keptLha).constData()) == 0)
            RecordKept(places_);
    }
    QList<PathShown> Shown() const
    {
        // The LHA file is the user's only when kept; else it is part of
        // making the installer they chose.
        return {{builtExe_, places_.exe},
                {lhaPath_, job_.KeepLha ? places_.keptLha : places_.exe},
                {work_.path() + u'/', places_.folder + u'/'}};
    }
    void StopCancelled();
    void Stopping(Build::Stop stop, const QString& message) { pending_ = Build::Stopped(std::move(outcome_), stop, message); }

    const Job& job_;
    UnlhaLibrary& archiver_;
    const Places places_;
    Commands commands_;
    Outcome outcome_;
    OutputLock lock_;
    PrivateFolder work_;
    QString lhaPath_, builtExe_;
    QStringList stale_;
    bool reused_ = false;
    QString placeProblem_;  // the signing hook's, or why the installer was not placed
    Outcome pending_;       // the outcome of the step that stopped the build
};

bool Run::Check()
{
    const Findings found = job_.Checked ? *job_.Checked : PreCheck(job_);
    outcome_.warnings = found.warnings;
    if (!found.output.isEmpty())
        Stopping(Build::Stop::Output, found.output);
    else if (!found.sources.isEmpty())
        Stopping(Build::Stop::Sources, ProblemsMessage(found.sources));
    else if (!found.refused.isEmpty())
        Stopping(Build::Stop::Refused, ProblemsMessage(found.refused));
    else
        return true;
    return false;
}

bool Run::Hold()
{
    int error = 0;
    switch (lock_.Acquire(places_.lockFile, job_.WaitForLock, &error, job_.Cancel)) {
    case OutputLock::Result::Held:
        break;
    case OutputLock::Result::Cancelled:
        Stopping(Build::Stop::Cancelled, Text::tr("作成を中止しました"));
        return false;
    case OutputLock::Result::Busy:
        Stopping(Build::Stop::Busy,
                 Text::tr("この自己解凍書庫は別の作成処理が作成中です。終わってからやり直してください: %1").arg(places_.exe));
        return false;
    case OutputLock::Result::Failed:
        outcome_.reason = SystemReason(error);
        Stopping(Build::Stop::Output,
                 Text::tr("出力先のフォルダに書き込めません(%1)\n%2").arg(places_.folder, outcome_.reason));
        return false;
    }
    RemoveLeftovers(places_);
    if (!work_.Create(places_, &error)) {
        outcome_.reason = SystemReason(error);
        Stopping(Build::Stop::Output,
                 Text::tr("出力先のフォルダに書き込めません(%1)\n%2").arg(places_.folder, outcome_.reason));
        return false;
    }
    lhaPath_ = work_.path() + u'/' + WorkLhaName(places_);
    builtExe_ = ArchiverExePath(lhaPath_);
    return true;
}

// The kept file of this pack list goes into the private folder for the
// build and comes back at its end.
void Run::ReuseKept()
{
    if (!job_.KeepLha || !QFileInfo::exists(places_.keptLha) || !QFile::rename(places_.keptLha, lhaPath_))
        return;
    reused_ = true;
    QStringList members;
    if (KeptMembers(lhaPath_, &members)) {
        stale_ = StaleMembers(members, job_);
    } else {
        QFile::remove(lhaPath_);  // not an archive any more: start afresh
        reused_ = false;
    }
}

bool Run::WriteControls()
{
    const ControlFileResult written = WriteControlFiles(job_.Control, work_.path(), job_.ControlFileTime);
    if (written.ok)
        return true;
    RecordPack();
    Keep();
    outcome_.failedFile = QFileInfo(written.failedFile).fileName();
    outcome_.reason = written.reason;
    Stopping(Build::Stop::ControlFile,
             Text::tr("制御ファイルを作成できません(%1)\n%2").arg(outcome_.failedFile, outcome_.reason));
    return false;
}

bool Run::LoadArchiver()
{
    QString why;
    if (!archiver_.Load(&why)) {
        RecordPack();
        Keep();
        outcome_.reason = why;
        Stopping(Build::Stop::Library, Text::tr("UNLHA32.DLLを読み込めません"));
        return false;
    }
    // Every build sets them, so an earlier build's never carry over.
    archiver_.SetTimeLimit(job_.TimeLimit);
    archiver_.SetCache(job_.CacheFolder, job_.CacheMaxBytes);
    // The LHA file is the build's own scratch file, deleted or kept beside
    // an installer that is not synced either: one wait for the disk per
    // renamed member bought nothing.
    archiver_.SetSync(false);
    return true;
}

// The bar fills by bytes: the delete copies the kept file, each round packs
// its files, the self-extractor step writes and reads back them all.
void Run::SendCommands()
{
    const int controls = (job_.Control.hasSetup ? 1 : 0) + (job_.Control.hasNotice ? 1 : 0);
    const int listBuffer = ListBufferBytes(static_cast<int>(job_.Rows.size()) + controls);
    const auto sizeOf = [](const QString& path) { return QFileInfo(path).size(); };
    const qint64 controlBytes = job_.Control.setup.size() + job_.Control.notice.size();
    qint64 sourceBytes = controlBytes;
    for (const SourceRow& row : job_.Rows) {
        if (!row.Missing)
            sourceBytes += sizeOf(row.SourcePath);
    }
    const qint64 deleteBytes = stale_.isEmpty() ? 0 : sizeOf(lhaPath_);
    commands_.total = deleteBytes + 2 * sourceBytes;
    if (!stale_.isEmpty())
        commands_.Send(DeleteCommand(lhaPath_, stale_), ListBufferBytes(static_cast<int>(stale_.size())), deleteBytes);

    QList<int> present;
    QList<RoundRow> roundRows;
    for (qsizetype i = 0; i < job_.Rows.size(); ++i) {
        if (job_.Rows[i].Missing)
            continue;
        present << static_cast<int>(i);
        roundRows.append({job_.Rows[i].Name, !job_.Rows[i].ExtractPath.isEmpty()});
    }
    QList<QList<int>> rounds = PlanRounds(roundRows);
    if (rounds.isEmpty())
        rounds.append(QList<int>{});  // the control files still go in
    for (qsizetype k = 0; k < rounds.size(); ++k) {
        QStringList members;
        qint64 bytes = k == 0 ? controlBytes : 0;
        if (k == 0 && job_.Control.hasSetup)
            members << SetupFilePath(work_.path());
        if (k == 0 && job_.Control.hasNotice)
            members << NoticeFilePath(work_.path());
        for (const int r : rounds[k]) {
            members << job_.Rows[present[r]].SourcePath;
            bytes += sizeOf(job_.Rows[present[r]].SourcePath);
        }
        commands_.Send(AddCommand(lhaPath_, members), listBuffer, bytes);
        for (const int r : rounds[k]) {
            const SourceRow& row = job_.Rows[present[r]];
            if (!row.ExtractPath.isEmpty())
                commands_.Send(PathCommand(lhaPath_, row.Name, row.ExtractPath), PathBufferBytes);
        }
    }
    commands_.Send(SelfExtractorCommand(lhaPath_), listBuffer, sourceBytes);
    outcome_.result = commands_.result;
    UnlhaLibrary::CacheStatus cache;
    if (!job_.CacheFolder.isEmpty() && archiver_.GetCacheStatus(&cache)) {
        outcome_.cacheHits = cache.hits;
        outcome_.cacheMisses = cache.misses;
        if (cache.error != 0)
            outcome_.cacheNote = CacheNote(cache.error, cache.file);
    }
}

// Asked too late for the library to stop: the installer it wrote goes with
// the private folder.
bool Run::Cancelled()
{
    if (!commands_.cancelled && !(outcome_.result == 0 && commands_.CancelAsked()))
        return false;
    StopCancelled();
    return true;
}

// A reused kept file goes back beside the output with the commands that
// had finished; nothing else is placed.
void Run::StopCancelled()
{
    if (reused_)
        Keep();
    Stopping(Build::Stop::Cancelled, Text::tr("作成を中止しました"));
}

// Before the pack list is written, so a cancel here leaves it too.
bool Run::Sign()
{
    if (outcome_.result != 0 || job_.SignCommand.isEmpty() || !QFileInfo(builtExe_).isFile())
        return true;
    if (SignInstaller(builtExe_, job_.SignCommand, job_.Cancel, &placeProblem_) != SignResult::Cancelled)
        return true;
    StopCancelled();
    return false;
}

// Here, not first, so that a cancelled build leaves the pack list as it was.
void Run::RecordPack()
{
    if (!job_.WritePack || job_.PackListPath.isEmpty())
        return;
    // Only those two lines change, and only in a file that still reads as a
    // pack list. One that cannot be written does not stop the build: the
    // archive is still made from what the window showed.
    QString why;
    outcome_.recorded =
        PackListFile::RecordArchive(job_.PackListPath, QFileInfo(places_.exe).fileName(), places_.folder, job_.KeyMaps, &why);
    if (!outcome_.recorded)
        outcome_.recordProblem = why;
}

// Exactly the file the archiver wrote, to exactly the chosen path.
void Run::Place()
{
    if (outcome_.result == 0) {
        if (!placeProblem_.isEmpty()) {
            // the signing hook failed: nothing is placed
        } else if (!QFileInfo(builtExe_).isFile()) {
            placeProblem_ = Text::tr("書庫ライブラリが実行ファイルを書き出しませんでした。");
        } else if (std::rename(QFile::encodeName(builtExe_).constData(), QFile::encodeName(places_.exe).constData()) != 0) {
            placeProblem_ = Text::tr("%1 に置けませんでした: %2").arg(places_.exe, SystemReason(errno));
        } else {
            outcome_.placed = true;
        }
    }
    Keep();
}

Outcome Run::Finish()
{
    const QList<PathShown> shown = Shown();
    QString report = std::move(commands_.answers);
    report.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    outcome_.report = ShowUserPaths(report, shown);
    if (job_.KeepLha && QFileInfo::exists(places_.keptLha))
        outcome_.report += KeptLhaNotice();
    if (outcome_.placed) {
        outcome_.verdict = Text::tr("自己解凍書庫を作成しました: %1").arg(places_.exe);
    } else if (outcome_.result != 0) {
        const UnlhaLibrary::Problem& p = commands_.problem;
        outcome_.problem = ProblemFrom(p.code, ShowUserPaths(p.file, shown), p.error, ShowUserPaths(p.text, shown));
        outcome_.verdict = NotBuilt(ProblemLine(outcome_.problem, outcome_.result));
    } else {
        outcome_.verdict = NotBuilt(placeProblem_);
    }
    return std::move(outcome_);
}

}  // namespace

QString KeptLhaNotice() { return Text::tr("LHAファイルが残されています"); }

QString Outcome::WindowText() const
{
    QString text = verdict + QStringLiteral("\r\n");
    for (const QString& w : warnings)
        text += QCoreApplication::translate("Build", "警告: %1").arg(w) + QStringLiteral("\r\n");
    if (!cacheNote.isEmpty())
        text += QCoreApplication::translate("Build", "警告: %1").arg(cacheNote) + QStringLiteral("\r\n");
    if (!leftOut.isEmpty()) {
        text += Text::tr("見つからないため入れなかったファイル(%n 件):", nullptr, int(leftOut.size())) + QStringLiteral("\r\n");
        for (const QString& path : leftOut)
            text += QStringLiteral("  ") + path + QStringLiteral("\r\n");
    }
    return text + report;
}

Findings PreCheck(const Job& job)
{
    Findings found;
    found.output = OutputProblem(job, PlacesOf(job.ExePath));
    found.sources = SourceProblems(job.Rows);
    found.refused = RowProblems(job.Rows);
    if (job.Control.hasSetup)
        found.refused += SetupProblems(job.Control.setup);
    if (NothingAtAll(job))
        found.refused << Text::tr("入れるファイルも制御ファイルもありません: 一覧のファイルがすべて見つからず、パックリストに設定もテロップもありません");
    if (!job.SourceDateProblem.isEmpty())
        found.refused << job.SourceDateProblem;
    if (job.Control.hasSetup)
        found.warnings = SetupCommandWarnings(job.Control.setup);
    return found;
}

Outcome BuildArchive(const Job& job, UnlhaLibrary& archiver, const CallRunner& run)
{
    Run build(job, archiver, run);
    if (!build.Check() || !build.Hold())
        return build.Stopped();
    build.ReuseKept();
    if (!build.WriteControls() || !build.LoadArchiver())
        return build.Stopped();
    build.SendCommands();
    if (build.Cancelled() || !build.Sign())
        return build.Stopped();
    build.RecordPack();
    build.Place();
    return build.Finish();
}

}  // namespace Build
