#include "HeadlessBuild.h"

#include "BuildResult.h"
#include "CliOptions.h"
#include "PackListInput.h"
#include "ProgressLine.h"

#include "build/ArchiveBuild.h"
#include "build/BuildFolder.h"
#include "build/BuildJob.h"
#include "build/MemberCache.h"
#include "document/FileKeys.h"
#include "document/PackList.h"
#include "document/PackListFile.h"
#include "document/PackListReader.h"
#include "outside/ProfileFile.h"
#include "outside/UnlhaLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Headless {

namespace {

struct Text {
    Q_DECLARE_TR_FUNCTIONS(Headless)
};

void Print(std::FILE* stream, const QString& text)
{
    // Standard output holds LF line ends only; the archiver's report and the
    // notice text come with CR LF.
    QString lf = text;
    lf.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QByteArray bytes = lf.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
}

int Fail(std::FILE* err, int code, const QString& reason)
{
    Print(err, QStringLiteral("quorin-build: ") + reason + QLatin1Char('\n'));
    return code;
}

// The installer's path: -o, else the pack list's PACK entries, a relative
// folder counting from the pack list's folder (the working folder for a
// stream) and an empty one meaning that folder itself, as the window reads
// them; a Windows folder is read through the mappings, as the files are.
// Empty when there is none here.
QString OutputPath(const QString& output, const PackList& doc, const QString& listFolder, const FileKeys::Mappings& maps)
{
    if (!output.isEmpty())
        return QFileInfo(output).absoluteFilePath();
    if (doc.ArchiveName.isEmpty())
        return {};
    const QString folder = doc.ArchiveFolder.isEmpty() ? listFolder : FileKeys::Resolve(doc.ArchiveFolder, listFolder, maps);
    return folder.isEmpty() ? QString() : QFileInfo(QDir(folder), doc.ArchiveName).absoluteFilePath();
}

QList<PlannedFile> Plan(const Build::Job& job)
{
    QList<PlannedFile> planned;
    const Build::ControlFileSet& control = job.Control;
    if (control.hasSetup)
        planned.append({QStringLiteral("$"), {}, control.setup.size()});
    if (control.hasNotice)
        planned.append({QStringLiteral("!"), {}, control.notice.size()});
    for (const Build::SourceRow& row : job.Rows) {
        if (!row.Missing)
            planned.append({row.ExtractPath.isEmpty() ? row.Name : row.ExtractPath + u'\\' + row.Name, row.SourcePath,
                            QFileInfo(row.SourcePath).size()});
    }
    return planned;
}

QString NothingToPack() { return Text::tr("入れるファイルがありません(制御ファイルだけの自己解凍書庫になります)"); }

// What the build would warn of; --warnings-as-errors stops on them. Without
// --allow-missing a missing file is an error, not a warning.
QStringList Warnings(const Build::Job& job, const Build::Findings& found, bool allowMissing)
{
    QStringList warnings;
    bool any = false;
    for (const Build::SourceRow& row : job.Rows) {
        if (row.Missing && allowMissing)
            warnings << Text::tr("見つからないため入れないファイル: %1").arg(row.SourcePath);
        any = any || !row.Missing;
    }
    if (!any)
        warnings << NothingToPack();
    return warnings + found.warnings;
}

void PrintJson(std::FILE* out, const BuildResult& result)
{
    const QByteArray json = JsonText(result);
    std::fwrite(json.constData(), 1, static_cast<size_t>(json.size()), out);
    std::fflush(out);
}

// Ends the run: the JSON document when asked for, and the one line on
// standard error of a failure.
int Finish(const Options& o, BuildResult& result, std::FILE* out, std::FILE* err, int code, const QString& message)
{
    result.exitCode = code;
    if (code != Built) {
        result.verdict = QStringLiteral("failed");
        result.message = message;
    }
    if (o.json)
        PrintJson(out, result);
    return code == Built ? code : Fail(err, code, message);
}

int DryRun(const Options& o, const Build::Findings& found, BuildResult& result, std::FILE* out, std::FILE* err)
{
    // As the build says them, also under -q and --json.
    for (const QString& w : found.warnings)
        Print(err, QStringLiteral("quorin-build: ") + Text::tr("警告: %1").arg(w) + QLatin1Char('\n'));
    if (!found.output.isEmpty())
        result.problems << found.output;
    result.problems += found.sources + found.refused;
    if (!o.json)
        Print(out, PlanText(result));

    int code = Built;
    QString why;
    if (!result.missing.isEmpty() && !o.allowMissing) {
        code = SourcesMissing;
        why = Text::tr("ファイルが %n 件見つかりません", nullptr, int(result.missing.size()));
    } else if (!found.output.isEmpty()) {
        code = NoOutput;
        why = QString(found.output).replace(QLatin1Char('\n'), QStringLiteral(" / "));
    } else if (!found.sources.isEmpty()) {
        code = SourcesMissing;
        why = found.sources.join(QStringLiteral(" / "));
    } else if (!found.refused.isEmpty()) {
        code = Refused;
        why = Text::tr("インストーラが受け付けない名前や設定が %n 件あります", nullptr, int(found.refused.size()));
    } else if (!result.warnings.isEmpty() && o.warningsAsErrors) {
        code = WarningsAsErrors;
        why = Text::tr("警告が %n 件あります(--warnings-as-errors)", nullptr, int(result.warnings.size()));
    }
    if (code == Built) {
        result.verdict = QStringLiteral("ready");
        result.message = Text::tr("作成できます(試しのため何も書き込んでいません)");
        if (!o.json && !o.quiet)
            Print(out, result.message + u'\n');
    }
    return Finish(o, result, out, err, code, Text::tr("作成できません(何も書き込んでいません): %1").arg(why));
}

// The rows of the pack list as found on this machine; `missing` names the
// ones that are not there, with where they were looked for.
QList<Build::SourceRow> Rows(const PackList& doc, const QString& listFolder, const FileKeys::Mappings& maps,
                             QStringList* missing)
{
    QList<Build::SourceRow> rows;
    for (const PackFile& f : doc.Files) {
        const QString local = FileKeys::Resolve(f.SourcePath, listFolder, maps);
        // Present is anything there: a folder or a FIFO is named by the
        // build's checks for what it is, not as missing.
        const bool isMissing = local.isEmpty() || !QFileInfo::exists(local);
        rows.append({isMissing ? f.SourcePath : local, f.Name, f.ExtractPath, isMissing});
        if (!isMissing)
            continue;
        if (local.isEmpty())
            *missing << Text::tr("%1 (読み替えがありません: --map)").arg(f.SourcePath);
        else
            *missing << (local == f.SourcePath ? local : QStringLiteral("%1 (%2)").arg(f.SourcePath, local));
    }
    return rows;
}

int StopCode(Build::Stop stop)
{
    switch (stop) {
    case Build::Stop::Refused: return Refused;
    case Build::Stop::Sources: return SourcesMissing;
    case Build::Stop::Busy:
    case Build::Stop::Output: return NoOutput;
    case Build::Stop::ControlFile: return ControlFileFailed;
    case Build::Stop::Library: return LibraryFailed;
    case Build::Stop::Cancelled: return Cancelled;
    case Build::Stop::None: break;
    }
    return Built;
}

// The engine's run, with the progress line and the signals that cancel it.
Build::Outcome RunEngine(const Options& o, Build::Job& job, int* signal, std::FILE* err)
{
    UnlhaLibrary archiver;
    ProgressLine line(err, !o.quiet);
    InterruptCatcher interrupt;
    if (line.active())
        job.Progress = [&line](qint64 done, qint64 total, const QString& member) { line.Show(done, total, member); };
    job.Cancel = &InterruptCatcher::flag();
    Build::Outcome outcome = Build::BuildArchive(job, archiver);
    *signal = InterruptCatcher::signal();
    return outcome;
}

// What goes on standard output after a build: the members the installer
// holds, read back from it, and the verdict; one language, LF only.
QString BuiltText(const BuildResult& result, const Build::Job& job, const QString& verdict)
{
    QString text;
    if (result.read) {
        text += Text::tr("自己解凍書庫の中身(%n 件):", nullptr, int(result.members.size())) + u'\n';
        for (const Member& m : result.members)
            text += Text::tr("  %1  %2 → %3 バイト  %4")
                        .arg(m.path)
                        .arg(m.size)
                        .arg(m.packedSize)
                        .arg(m.method)
                + u'\n';
    }
    const QString kept = Build::PlacesOf(job.ExePath).keptLha;
    if (job.KeepLha && QFileInfo::exists(kept))
        text += Build::KeptLhaNotice() + QStringLiteral(": ") + kept + u'\n';
    return text + verdict + u'\n';
}

int BuildInstaller(const Options& o, Build::Job& job, const Build::Findings& found, BuildResult& result, std::FILE* out,
                   std::FILE* err)
{
    if (!result.missing.isEmpty() && !o.allowMissing)
        return Finish(o, result, out, err, SourcesMissing,
                      Text::tr("ファイルが %n 件見つかりません: %1", nullptr, int(result.missing.size())).arg(result.missing.join(QStringLiteral(", "))));
    // In the dry run's order: what the engine refuses comes before warnings.
    if (!result.warnings.isEmpty() && o.warningsAsErrors && found.clean())
        return Finish(o, result, out, err, WarningsAsErrors,
                      Text::tr("警告があるため作成しません(--warnings-as-errors): %1").arg(result.warnings.join(QStringLiteral(" / "))));
    // Files left out are named after the build, with what it did.
    for (const QString& w : found.warnings)
        Print(err, QStringLiteral("quorin-build: ") + Text::tr("警告: %1").arg(w) + u'\n');
    // With no control file either the build refuses, and says so itself.
    if (result.missing.size() == job.Rows.size() && (job.Control.hasSetup || job.Control.hasNotice))
        Print(err, QStringLiteral("quorin-build: ") + Text::tr("警告: %1").arg(NothingToPack()) + u'\n');
    if (o.verbose && !o.json) {
        Print(out, PlanText(result));
        std::fflush(out);
    }

    int signal = 0;
    const Build::Outcome outcome = RunEngine(o, job, &signal, err);
    result.report = QString(outcome.report).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    result.cacheHits = outcome.cacheHits;
    result.cacheMisses = outcome.cacheMisses;
    result.cacheNote = outcome.cacheNote;
    // Once, whatever else is said: the build went on without storing.
    if (!outcome.cacheNote.isEmpty())
        Print(err, QStringLiteral("quorin-build: ") + Text::tr("警告: %1").arg(outcome.cacheNote)
                       + u'\n');
    if (outcome.problem.noted())
        result.problem = outcome.problem;
    // The message may name many rows; one line on standard error.
    const QString message = QString(outcome.stop == Build::Stop::None ? outcome.verdict : outcome.message)
                                .replace(QLatin1Char('\n'), QStringLiteral(" / "));
    if (outcome.stop == Build::Stop::Cancelled)
        return Finish(o, result, out, err, signal ? 128 + signal : Cancelled, message);
    if (outcome.stop != Build::Stop::None) {
        result.problems = found.sources + found.refused;
        return Finish(o, result, out, err, StopCode(outcome.stop), message);
    }
    if (!outcome.leftOut.isEmpty())
        Print(err, QStringLiteral("quorin-build: ")
                       + Text::tr("見つからないため入れなかったファイル(%n 件): %1", nullptr, int(outcome.leftOut.size()))
                             .arg(outcome.leftOut.join(QStringLiteral(", ")))
                       + u'\n');
    // The archiver's own words, for whoever reads the log: standard output
    // keeps to one language.
    if (o.verbose && !outcome.report.isEmpty())
        Print(err, outcome.report + (outcome.report.endsWith(u'\n') ? QString() : QStringLiteral("\n")));
    if (!outcome.succeeded()) {
        if (outcome.problem.noted())
            result.problems << Build::ProblemLine(outcome.problem, outcome.result);
        return Finish(o, result, out, err, ArchiverFailed, message);
    }

    result.verdict = QStringLiteral("built");
    result.message = outcome.verdict;
    const QFileInfo built(job.ExePath);
    result.size = built.isFile() ? built.size() : -1;
    // Read back only for what is said: hashing a large installer costs a
    // rebuild from the member cache more than its own work.
    if (o.json || o.verbose)
        result.sha256 = Sha256Of(job.ExePath);
    if (o.json || !o.quiet)
        result.read = InstallerMembers(job.ExePath, &result.members);
    if (o.json)
        return Finish(o, result, out, err, Built, {});
    if (!o.quiet)
        Print(out, BuiltText(result, job, outcome.verdict));
    if (o.verbose)
        Print(out, QStringLiteral("SHA-256: %1\n").arg(result.sha256));
    std::fflush(out);
    return Built;
}

}  // namespace

int Run(const QStringList& arguments, std::FILE* out, std::FILE* err)
{
    Options o;
    QString reason;
    if (!ParseOptions(arguments, &o, &reason))
        return Fail(err, Usage, reason);
    if (o.help) {
        Print(out, HelpText());
        return Built;
    }
    if (o.version) {
        Print(out, QStringLiteral("quorin-build %1\n").arg(QCoreApplication::applicationVersion()));
        return Built;
    }
    const Build::SourceDate date = Build::SourceDateFromEnvironment();
    if (!date.problem.isEmpty())
        return Fail(err, Usage, date.problem);

    BuildResult result;
    result.dryRun = o.dryRun;
    ProfileFile profile;
    PackListInput input;
    if (!ReadPackList(o.packList, profile, &input, &reason))
        return Finish(o, result, out, err, PackListUnreadable, reason);
    // Only in memory: the pack list is never written.
    ApplySettings(o.settings, profile);
    PackList doc;
    PackListReader::Problems listProblems;
    PackListReader::Read(profile, doc, &listProblems);

    const QString exePath = OutputPath(o.output, doc, input.folder, o.maps);
    if (exePath.isEmpty() && !doc.ArchiveName.isEmpty())
        return Finish(o, result, out, err, NoOutput,
                      Text::tr("出力先のフォルダ %1 はこのマシンのフォルダではありません: "
                                                                  "-o OUTPUT.exe を指定するか、--map で読み替えてください")
                          .arg(doc.ArchiveFolder));
    if (exePath.isEmpty())
        return Finish(o, result, out, err, NoOutput,
                      Text::tr("出力先がありません: -o OUTPUT.exe を指定するか、パックリストに書庫の名前とフォルダを保存してください"));
    result.output = exePath;

    Build::JobSource source{exePath, OutputPath({}, doc, input.folder, o.maps), input.path, o.keepLha, {}};
    source.Rows = Rows(doc, input.folder, o.maps, &result.missing);
    Build::Job job = Build::MakeJob(source, profile, date);
    job.WritePack = false;
    job.WaitForLock = true;
    job.SignCommand = o.sign;
    Build::CacheChoice cache;
    cache.on = !o.noCache;
    cache.folder = o.cacheDir.isEmpty() ? QString() : QFileInfo(o.cacheDir).absoluteFilePath();
    if (o.cacheBytes)
        cache.maxBytes = o.cacheBytes;
    job.CacheFolder = cache.Folder();
    job.CacheMaxBytes = cache.maxBytes;
    result.cacheFolder = job.CacheFolder;
    // What the build will check first, found once: the dry run lists it,
    // the build says it beside its own stop.
    const Build::Findings found = Build::PreCheck(job);
    job.Checked = &found;
    result.planned = Plan(job);
    result.warnings = Warnings(job, found, o.allowMissing);
    // Lines of the pack list read other than they stand: warnings, named as
    // a compiler names them.
    const QString label = input.stream ? (o.packList == u"-" ? QStringLiteral("<stdin>") : o.packList) : o.packList;
    for (const PackListReader::Problem& p : listProblems) {
        result.warnings << PackListReader::ProblemText(label, p);
        Print(err, PackListReader::ProblemText(label, p, Text::tr("警告")) + QLatin1Char('\n'));
    }
    return o.dryRun ? DryRun(o, found, result, out, err) : BuildInstaller(o, job, found, result, out, err);
}

}  // namespace Headless
