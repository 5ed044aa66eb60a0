// The build command: the window's side of it. The engine (build/ArchiveBuild)
// does the work; here the user chooses the executable, the archiver's calls
// run behind a progress window, and the report or a stop message is shown.
#include "frmQuorin.h"

#include "build/ArchiveBuild.h"
#include "build/SourceDate.h"
#include "build/frmProgress.h"
#include "build/frmResult.h"
#include "files/FileRows.h"
#include "outside/DialogService.h"
#include "outside/PathTools.h"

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

    ArchiveFolder = PathTools::FolderOf(dlgQuorin.FileName);
    ArchiveName = dlgQuorin.FileTitle;

    Build::Job job;
    job.ExePath = dlgQuorin.FileName;
    job.ArchiveFolder = ArchiveFolder;
    job.ArchiveName = ArchiveName;
    job.PackListPath = PackListPath();
    job.KeepLha = KeepLha();
    job.Owner = static_cast<uintptr_t>(winId());
    QStringList packed;
    for (int i = 0; i < lsvFile->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = lsvFile->topLevelItem(i);
        const bool missing = FileRows::IconIndex(row) == FileRows::MissingIcon;
        job.Rows.append({FileRows::SourcePath(row), FileRows::Name(row), FileRows::ExtractPath(row), missing});
        if (!missing)
            packed << FileRows::SourcePath(row);
    }
    job.ControlFileTime = Build::ControlFileTime(packed);

    Build::Outcome outcome;
    {
        frmProgress progress(this);
        outcome = Build::BuildArchive(job, archiver(), [&](const std::function<void()>& call) { progress.Run(call); });
    }

    switch (outcome.stop) {
    case Build::Stop::ControlFile:
        dialogs().MessageBox(this,
                             QStringLiteral("制御ファイルを作成できません(%1)\n%2").arg(outcome.failedFile, outcome.reason),
                             MsgStyle::OkStop, appName());
        break;
    case Build::Stop::Library:
        dialogs().MessageBox(this, QStringLiteral("UNLHA32.DLLを読み込めません\n%1").arg(outcome.reason),
                             MsgStyle::OkStop, appName());
        break;
    case Build::Stop::None: {
        frmResult result;
        result.Text(outcome.report);
        result.ShowEx(this);
        break;
    }
    }

    CheckFreshness();
}
