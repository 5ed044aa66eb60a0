// The build command: the window's side of it. The engine (build/ArchiveBuild)
// does the work; here the user chooses the executable, the archiver's calls
// run behind a progress window, and the report or a stop message is shown.
#include "frmQuorin.h"

#include "DialogFactory.h"
#include "build/ArchiveBuild.h"
#include "build/BuildJob.h"
#include "build/frmProgress.h"
#include "files/FileRows.h"
#include "files/LoadedKeys.h"
#include "outside/DialogService.h"
#include <QFileInfo>
#include <QTreeWidget>

namespace {

constexpr int BuildDialogFlags =
    OfnFlag::HideReadOnly | OfnFlag::PathMustExist | OfnFlag::CreatePrompt | OfnFlag::NoReadOnlyReturn;
static_assert(BuildDialogFlags == 43012);

}  // namespace

void frmQuorin::BuildArchive()
{
    CommonDialog dlgQuorin;
    dlgQuorin.Flags = BuildDialogFlags;
    dlgQuorin.Filter = QStringLiteral("自己解凍書庫(*.exe) | *.exe");
    dlgQuorin.DialogTitle = QStringLiteral("自己解凍書庫作成");
    dlgQuorin.InitDir = ArchiveFolder;
    dlgQuorin.FileName = ArchiveName;
    if (!dialogs().FileDialog(this, dlgQuorin, 1))
        return;

    // The output this pack list built before: its kept LHA file may be reused.
    const QString previous = ArchiveFolder.isEmpty() || ArchiveName.isEmpty() ? QString() : ArchiveFolder + u'/' + ArchiveName;
    // A name may hold "\" on this platform; only "/" separates.
    const QFileInfo chosen(dlgQuorin.FileName);
    ArchiveFolder = chosen.absolutePath();
    ArchiveName = chosen.fileName();

    // Only a file read as a pack list, or saved as one, records the build.
    Build::JobSource source{chosen.absoluteFilePath(), previous, Source.Writable() ? Source.path() : QString(), KeepLha(), {}};
    // A row is missing as the last refresh of the list found it.
    for (int i = 0; i < lsvFile->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = lsvFile->topLevelItem(i);
        const bool missing = FileRows::IconIndex(row) == FileRows::MissingIcon;
        source.Rows.append({FileRows::SourcePath(row), FileRows::Name(row), FileRows::ExtractPath(row), missing});
    }
    Build::Job job = Build::MakeJob(source);
    job.Owner = static_cast<uintptr_t>(winId());
    job.KeyMaps = LoadedKeys::Saved(settings());

    Build::Outcome outcome;
    {
        frmProgress progress(this);
        job.Progress = [&progress](qint64 done, qint64 total, const QString& member) { progress.Report(done, total, member); };
        job.Cancel = &progress.cancelRequested();
        outcome = Build::BuildArchive(job, archiver(), [&](const std::function<void()>& call) { progress.Run(call); });
    }

    switch (outcome.stop) {
    case Build::Stop::Refused:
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
        windows().ShowReport(this, outcome.WindowText());
        break;
    }

    CheckFreshness();
}
