// The pack list document on the main window: change tracking, the save
// question, saving and loading. The document's values live in the controls;
// DocumentControls moves them to and from the plain PackList of src/document,
// which does the file format.
#include "frmQuorin.h"

#include "DocumentControls.h"
#include "StatusPanels.h"
#include "build/ListedPath.h"
#include "document/LoadTarget.h"
#include "document/PackList.h"
#include "document/PackListFormat.h"
#include "document/PackListFile.h"
#include "document/PackListReader.h"
#include "document/PackListWriter.h"
#include "files/FileListView.h"
#include "files/LoadedKeys.h"
#include "outside/DialogService.h"
#include "outside/PathTools.h"
#include "outside/ProfileFile.h"
#include "outside/RecentFileList.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPlainTextEdit>

namespace {

// Asks before replacing a file, not before creating one: a new name is the
// usual case, an existing one is where something can be lost.
constexpr int SaveDialogFlags =
    OfnFlag::HideReadOnly | OfnFlag::PathMustExist | OfnFlag::OverwritePrompt | OfnFlag::NoReadOnlyReturn;
constexpr int OpenDialogFlags = OfnFlag::HideReadOnly | OfnFlag::PathMustExist | OfnFlag::FileMustExist;
static_assert(OpenDialogFlags == 6148);

// Read when a dialog opens: the translation is in force by then.
QString Filter() { return QCoreApplication::translate("frmQuorin", "ﾊﾟｯｸﾘｽﾄ(*.qrnl) | *.qrnl"); }

} // namespace

// ---- change tracking -----------------------------------------------------------

bool frmQuorin::TextsChanged() const
{
    for (QWidget* box : TextBoxes()) {
        if (DataChanged(box))
            return true;
    }
    return false;
}

void frmQuorin::ClearChanged()
{
    for (QWidget* box : TextBoxes())
        setDataChanged(box, false);
    setChanged(false);
}

bool frmQuorin::ConfirmSave()
{
    setChanged(Changed() || TextsChanged());
    if (!Changed())
        return true;
    switch (dialogs().MessageBox(this, tr("パックリストを保存しますか？"), MsgStyle::YesNoCancelInfo, QString())) {
    case MsgResult::Yes:
        return SavePackList();
    case MsgResult::No:
        // Not saved, so still changed: a command that then keeps the
        // document (a build, a cancelled open) leaves it marked, and closing
        // asks again. A load that replaces it clears the mark itself.
        return true;
    default:
        return false;
    }
}

// ---- saving --------------------------------------------------------------------

bool frmQuorin::SavePackList()
{
    CommonDialog dlgQuorin;
    dlgQuorin.Flags = SaveDialogFlags;
    dlgQuorin.Filter = Filter();
    dlgQuorin.DialogTitle = tr("設定ファイル保存");
    dlgQuorin.DefaultExt = QStringLiteral("qrnl");
    dlgQuorin.InitDir = ListFolder;
    dlgQuorin.FileName = PackListPath();
    if (!dialogs().FileDialog(this, dlgQuorin, 1))
        return false;

    // The writer drops one trailing line break of the notice text; the box
    // loses it as well.
    const PackList doc = DocumentOf(*this, QFileInfo(dlgQuorin.FileName).absolutePath());
    if (const QString saved = PackListWriter::TelopForSave(doc.Telop); saved != doc.Telop)
        SetTelop(txtTelop, saved);

    // Merged into what the list held when it was read, and replacing the
    // old file only once it is completely written, so a failed save leaves
    // the old pack list as it was.
    const PackListFile::Saved saved = PackListFile::Save(doc, Source, dlgQuorin.FileName);
    if (!saved.ok) {
        dialogs().MessageBox(this,
                             tr("パックリストを保存できませんでした(%1)\n%2").arg(dlgQuorin.FileName, saved.reason),
                             MsgStyle::OkStop, appName());
        setChanged(true);
        return false;
    }
    Source = saved.source;
    if (!saved.encodingKept)
        dialogs().MessageBox(this,
                             tr("パックリストのもとの文字コードでは書けない文字があるため、UTF-8 で保存しました(%1)")
                                 .arg(Source.path()),
                             MsgStyle::OkExclamation, appName());

    // The next save to another folder rewrites what this one wrote.
    for (int i = 0; i < lsvFile->Rows().Count(); ++i)
        lsvFile->Rows().SetLoadedKey(i, doc.Files[i].SourcePath);

    const QString path = Source.path();
    recent().AddFile(path);
    setPackListPath(path);
    ListFolder = PathTools::FolderOf(path);
    ClearChanged();
    return true;
}

// ---- loading -------------------------------------------------------------------

void frmQuorin::OpenPackListDialog()
{
    CommonDialog dlgQuorin;
    dlgQuorin.Flags = OpenDialogFlags;
    dlgQuorin.Filter = Filter();
    dlgQuorin.DialogTitle = tr("設定ファイル読込み");
    dlgQuorin.InitDir = ListFolder;
    dlgQuorin.FileName = PackListPath();
    if (dialogs().FileDialog(this, dlgQuorin, 0))
        LoadPackList(dlgQuorin.FileName);
}

void frmQuorin::LoadPackList(const QString& given)
{
    const QString path = LoadTarget::Unquoted(given);
    if (!LoadTarget::IsPlainFile(path)) {
        dialogs().MessageBox(this, tr("ファイルが有りません(%1)").arg(path), MsgStyle::OkExclamation, appName());
        return;
    }

    // A file that cannot be read, or that is no pack list, leaves the
    // document as it was.
    PackList before;
    before.ArchiveName = ArchiveName;
    before.ArchiveFolder = ArchiveFolder;
    const PackListFile::Loaded loaded = PackListFile::Load(path, before);
    if (!loaded.ok) {
        dialogs().MessageBox(this, tr("パックリストを読み込めませんでした(%1)\n%2").arg(path, loaded.reason),
                             MsgStyle::OkExclamation, appName());
        return;
    }

    // Clear the document; the archive's name and folder stay.
    ClearDocument(*this);
    PackList doc = loaded.doc;
    Source = loaded.source;
    // No folder recorded: the installer goes beside this list, not where
    // the last list's went (ArchivePlace.h).
    if (Source.text().ReadValue(PackListFormat::kPack, PackListFormat::kPath).isEmpty())
        doc.ArchiveFolder.clear();

    // Relative keys count from the pack list's folder, Windows keys go
    // through the user's mappings.
    const QString listFolder = QFileInfo(path).absolutePath();
    const FileKeys::Mappings maps = LoadedKeys::Offer(this, dialogs(), settings(), doc.Files, listFolder);
    ApplyDocument(*this, doc, listFolder, maps);

    // The recent list and the next dialogs need a full path, also when the
    // command line gave a relative one.
    const QString full = QFileInfo(path).absoluteFilePath();
    recent().AddFile(full);
    setPackListPath(full);
    ListFolder = PathTools::FolderOf(full);
    // After the path: an installer without folder goes beside the list.
    CheckFreshness();
    SelectPage(Page::File);
    ClearChanged();
    ShowLoadProblems(path, loaded.problems);
}

void frmQuorin::ShowLoadProblems(const QString& path, const PackListReader::Problems& problems)
{
    if (problems.isEmpty())
        return;
    QStringList lines;
    for (const PackListReader::Problem& p : problems)
        lines << PackListReader::ProblemText(QFileInfo(path).fileName(), p);
    dialogs().MessageBox(this, ListedPath::NameRows(tr("パックリストに、そのままでは読めない行がありました。"), lines),
                         MsgStyle::OkExclamation, appName());
}
