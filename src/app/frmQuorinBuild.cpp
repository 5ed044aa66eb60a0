// The build command: the window's side of it. The engine (build/ArchiveBuild)
// does the work; here the user chooses the executable, the archiver's calls
// run behind a progress window, and the report or a stop message is shown.
#include "frmQuorin.h"

#include "ArchivePlace.h"
#include "DialogFactory.h"
#include "DocumentControls.h"
#include "build/ArchiveBuild.h"
#include "build/BuildJob.h"
#include "build/MemberCache.h"
#include "build/frmProgress.h"
#include "document/PackListWriter.h"
#include "files/FileRows.h"
#include "files/FileListView.h"
#include "files/LoadedKeys.h"
#include "outside/DialogService.h"
#include "outside/ProfileFile.h"
#include "outside/SettingsStore.h"
#include <QFileInfo>

namespace {

// Asks before replacing an installer, not before creating one.
constexpr int BuildDialogFlags =
    OfnFlag::HideReadOnly | OfnFlag::PathMustExist | OfnFlag::OverwritePrompt | OfnFlag::NoReadOnlyReturn;

}  // namespace

QString frmQuorin::ReportText(const Build::Outcome& outcome) const
{
    // The window's own lines: the verdict, where the installer's place was
    // recorded, the files left out; then, under a heading, what the
    // archiver said in its own words.
    const QString own = outcome.WindowText().chopped(outcome.report.size());
    const qsizetype verdictEnd = own.indexOf(QStringLiteral("\r\n")) + 2;
    const QString exe = ArchivePlace::Shown(ArchiveFolder, ArchiveName);
    QString recorded;
    if (PackListPath().isEmpty()) {
        recorded = tr("パックリストが保存されていないため、出力先 %1 はどこにも記録されていません").arg(exe);
    } else if (outcome.recorded) {
        // In the list's own form (a relative or empty PATH stays so): the
        // build says whether it wrote it, not a reading of the line back.
        recorded = tr("出力先 %1 をパックリスト %2 に記録しました").arg(exe, PackListPath());
    } else if (outcome.recordProblem.isEmpty()) {
        recorded = tr("出力先 %1 をパックリスト %2 に記録できませんでした").arg(exe, PackListPath());
    } else {
        recorded = tr("出力先 %1 をパックリスト %2 に記録できませんでした(%3)").arg(exe, PackListPath(), outcome.recordProblem);
    }
    QString text = own.left(verdictEnd) + recorded + QStringLiteral("\r\n") + own.mid(verdictEnd);
    if (!outcome.report.isEmpty())
        text += tr("書庫ライブラリの報告:") + QStringLiteral("\r\n") + outcome.report;
    return text;
}

void frmQuorin::BuildArchive()
{
    CommonDialog dlgQuorin;
    dlgQuorin.Flags = BuildDialogFlags;
    dlgQuorin.Filter = tr("自己解凍書庫(*.exe) | *.exe");
    dlgQuorin.DialogTitle = tr("自己解凍書庫作成");
    dlgQuorin.DefaultExt = QStringLiteral("exe");
    // Where the list says, else beside the list: a folder recorded on
    // another machine is not here.
    const QString recorded = ArchivePlace::Folder(ArchiveFolder, PackListPath());
    dlgQuorin.InitDir = QFileInfo(recorded).isDir() || PackListPath().isEmpty() ? recorded : QFileInfo(PackListPath()).absolutePath();
    dlgQuorin.FileName = ArchiveName;
    if (!dialogs().FileDialog(this, dlgQuorin, 1))
        return;

    // The output this pack list built before: its kept LHA file may be reused.
    const QString previous = ArchiveName.isEmpty() ? QString() : recorded + u'/' + ArchiveName;
    // A name may hold "\" on this platform; only "/" separates.
    const QFileInfo chosen(dlgQuorin.FileName);
    ArchiveFolder = chosen.absolutePath();
    ArchiveName = chosen.fileName();

    // Only a file read as a pack list, or saved as one, records the build.
    Build::JobSource source{chosen.absoluteFilePath(), previous, Source.Writable() ? Source.path() : QString(), KeepLha(), {}};
    // The build takes the files as they are now: a file put back since the
    // last refresh goes in, one gone since is left out.
    RefreshFileRows();
    const FileRows& rows = lsvFile->Rows();
    for (int i = 0; i < rows.Count(); ++i) {
        const FileRows::Row& row = rows.At(i);
        source.Rows.append({row.SourcePath, row.Name, row.ExtractPath, row.IconIndex == FileRows::MissingIcon});
    }
    // The set-up the window shows, saved or not: what the user sees is
    // built, over what the list held, so keys the window does not know
    // still reach the installer.
    ProfileFile setup = Source.text();
    PackListWriter::Write(DocumentOf(*this, QFileInfo(PackListPath()).absolutePath()), setup);
    Build::Job job = Build::MakeJob(source, setup);
    job.Owner = static_cast<uintptr_t>(winId());
    job.KeyMaps = LoadedKeys::Saved(settings());
    // Read at every build: a setting changed in the settings file counts
    // from the next build on.
    const Build::CacheChoice cache =
        Build::CacheChoiceFrom(settings().GetValue(QStringLiteral("MemberCache"), true).toBool(),
                               settings().GetValue(QStringLiteral("CacheFolder"), QString()).toString(),
                               settings().GetValue(QStringLiteral("CacheSize"), QString()).toString());
    job.CacheFolder = cache.Folder();
    job.CacheMaxBytes = cache.maxBytes;

    Build::Outcome outcome;
    {
        frmProgress progress(this);
        job.Progress = [&progress](qint64 done, qint64 total, const QString& member) { progress.Report(done, total, member); };
        job.Cancel = &progress.cancelRequested();
        outcome = Build::BuildArchive(job, archiver(), [&](const std::function<void()>& call) { progress.Run(call); });
    }

    switch (outcome.stop) {
    case Build::Stop::Refused:
    case Build::Stop::Sources:
    case Build::Stop::Busy:
        dialogs().MessageBox(this, outcome.message, MsgStyle::OkExclamation, appName());
        break;
    case Build::Stop::Output:
    case Build::Stop::ControlFile:
    case Build::Stop::Library:
        dialogs().MessageBox(this, outcome.message, MsgStyle::OkStop, appName());
        break;
    case Build::Stop::Cancelled:
        dialogs().MessageBox(this, outcome.message, MsgStyle::OkExclamation, appName());
        break;
    case Build::Stop::None:
        windows().ShowReport(this, ReportText(outcome));
        break;
    }

    CheckFreshness();
}
