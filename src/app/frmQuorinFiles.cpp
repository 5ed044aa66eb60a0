// The file list's commands on the main window: thin glue over src/files.
#include "frmQuorin.h"

#include "ArchivePlace.h"
#include "DialogFactory.h"
#include "StatusPanels.h"
#include "files/FileAdding.h"
#include "files/FileIconList.h"
#include "files/FileRefresh.h"
#include "files/FileRows.h"
#include "files/FileSort.h"
#include "files/Freshness.h"
#include "outside/DialogService.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QTreeWidget>

namespace {

constexpr int AddFilesFlags = OfnFlag::HideReadOnly | OfnFlag::AllowMultiSelect | OfnFlag::PathMustExist |
                              OfnFlag::FileMustExist | OfnFlag::Explorer | OfnFlag::LongNames;
static_assert(AddFilesFlags == 2628100);

}  // namespace

void frmQuorin::AddFilesByDialog()
{
    CommonDialog dlgQuorin;
    dlgQuorin.Flags = AddFilesFlags;
    dlgQuorin.Filter = QStringLiteral("全てのファイル(*.*) | *.*");
    dlgQuorin.DialogTitle = QStringLiteral("対象ファイルの追加");
    dlgQuorin.InitDir = FileFolder;
    dlgQuorin.MaxFileSize = 16384;
    dlgQuorin.FileName = QString();
    if (!dialogs().FileDialog(this, dlgQuorin, 0))
        return;
    FileAdding::DialogChoice choice = FileAdding::ParseDialogResult(dlgQuorin.FileName, dlgQuorin.FileTitle);
    // A selection across folders: the folder piece holds them all, and the
    // full paths give each file its own folder and name.
    if (dlgQuorin.Files.size() > 1) {
        choice.files.clear();
        for (const QString& path : dlgQuorin.Files)
            choice.files.append({path, QFileInfo(path).fileName()});
    }
    FileFolder = choice.folder;
    const QStringList refused = FileAdding::AddOrRefresh(lsvFile, *imlIcon, choice.files);
    if (!refused.isEmpty())
        dialogs().MessageBox(this, FileAdding::RefusedMessage(refused), MsgStyle::OkExclamation, QString());
    setChanged(true);
}

void frmQuorin::RefreshFileRow(QTreeWidgetItem* row)
{
    FileRefresh::RefreshFileRow(row, *imlIcon);
}

void frmQuorin::CheckFreshness()
{
    const Freshness::Panels panels{stbExe->Panel(QStringLiteral("ExeName")), stbExe->Panel(QStringLiteral("ExeDate")),
                                   stbQuorin->Panel(QStringLiteral("Info"))};
    if (ArchiveName.isEmpty()) {
        panels.info->clear();  // no installer named yet: nothing to compare with
        return;
    }
    const QString folder = ArchivePlace::Folder(ArchiveFolder, PackListPath());
    const QFileInfo exe(folder + u'/' + ArchiveName);
    if (!exe.isFile() || exe.isHidden()) {
        // No installer there: no date, and no file is newer than it. The
        // date and marks of one found before (another list's, or one a
        // failed build did not replace) would say otherwise.
        panels.exeName->setText(ArchivePlace::Shown(folder, ArchiveName));
        panels.exeDate->clear();
        panels.info->clear();
        for (int i = 0, n = lsvFile->topLevelItemCount(); i < n; ++i)
            FileRows::SetNewerMark(lsvFile->topLevelItem(i), false);
        return;
    }
    Freshness::CheckFreshness(lsvFile, folder, ArchiveName, panels);
    panels.exeName->setText(ArchivePlace::Shown(folder, ArchiveName));
}

bool frmQuorin::DropOnFileList(const QMimeData* mimeData)
{
    const auto files = FileAdding::DroppedFiles(mimeData);
    if (!files)
        return false;
    const QStringList refused = FileAdding::AddOrRefresh(lsvFile, *imlIcon, *files);
    if (!refused.isEmpty())
        dialogs().MessageBox(this, FileAdding::RefusedMessage(refused), MsgStyle::OkExclamation, QString());
    CheckFreshness();
    setChanged(true);
    return true;
}

void frmQuorin::lsvFile_ColumnClick(int column)
{
    FileSort::ColumnClick(lsvFile, column);
}

bool frmQuorin::ShowMeltPath()
{
    const std::optional<QString> path = windows().AskExtractPath(this, lsvFile);
    if (!path)
        return false;
    for (int i = 0, n = lsvFile->topLevelItemCount(); i < n; ++i) {
        QTreeWidgetItem* row = lsvFile->topLevelItem(i);
        if (row->isSelected())
            FileRows::SetExtractPath(row, *path);
    }
    return true;
}

void frmQuorin::ShowMeltView()
{
    windows().ShowPlacement(this, lsvFile, txtInstallDir->text());
}
