// The pack list document on the main window: change tracking, the save
// question, saving and loading. The document's values live in the controls;
// this file moves them to and from the plain PackList of src/document, which
// does the file format.
#include "frmQuorin.h"

#include "StatusPanels.h"
#include "document/FlagWord.h"
#include "document/LoadTarget.h"
#include "document/PackList.h"
#include "document/PackListReader.h"
#include "document/PackListWriter.h"
#include "files/FileRows.h"
#include "files/LoadedKeys.h"
#include "outside/DialogService.h"
#include "outside/PathTools.h"
#include "outside/ProfileFile.h"
#include "outside/RecentFileList.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTreeWidget>

namespace {

constexpr int SaveDialogFlags =
    OfnFlag::HideReadOnly | OfnFlag::PathMustExist | OfnFlag::CreatePrompt | OfnFlag::NoReadOnlyReturn;
static_assert(SaveDialogFlags == 43012);
constexpr int OpenDialogFlags = OfnFlag::HideReadOnly | OfnFlag::PathMustExist | OfnFlag::FileMustExist;
static_assert(OpenDialogFlags == 6148);

const QString kFilter = QStringLiteral("ﾊﾟｯｸﾘｽﾄ(*.qrnl) | *.qrnl");

// The notice box separates lines with the paragraph separator; the document
// with CR LF. The raw text, because the plain one turns a no-break space
// into a blank and a line separator into a line break.
QString TelopOf(const QPlainTextEdit* box)
{
    return box->document()->toRawText().replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
}

void SetTelop(QPlainTextEdit* box, QString telop)
{
    box->setPlainText(telop.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

QStringList RowTexts(const QTreeWidgetItem* row)
{
    QStringList texts;
    for (int i = 0; i < 4; ++i)
        texts << row->text(i);
    return texts;
}

void AddEntryRow(QTreeWidget* list, const QStringList& texts)
{
    auto* row = new QTreeWidgetItem;
    for (int i = 0; i < texts.size(); ++i)
        row->setText(i, texts[i]);
    list->addTopLevelItem(row);
}

PackList DocumentOf(const frmQuorin& w, const QString& listFolder)
{
    PackList doc;
    for (int i = 0; i < w.lsvFile->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = w.lsvFile->topLevelItem(i);
        const QString key = FileKeys::ForSave(FileRows::SourcePath(row), LoadedKeys::Of(row), listFolder);
        doc.Files.append({key, FileRows::Name(row), FileRows::ExtractPath(row)});
    }
    doc.WindowTitle = w.txtWindowTitle->text();
    doc.InstallTitle = w.txtInstallTitle->text();
    doc.InstallDir = w.txtInstallDir->text();
    std::array<bool, FlagWord::kBoxes> checked{};
    for (size_t i = 0; i < checked.size(); ++i)
        checked[i] = w.chkFlag[i]->checkState() == Qt::Checked;  // a grey box does not count
    doc.Flag = FlagWord::Pack(checked);
    doc.ClassTitle = w.txtClassTitle->text();
    doc.AskRegist = w.chkAskRegist->checkState() != Qt::Unchecked;
    doc.GroupTitle = w.txtGroupTitle->text();
    doc.Command = w.txtCommand->text();
    doc.Version = w.txtVersion->text();
    doc.Publisher = w.txtPublisher->text();
    for (int i = 0; i < w.lsvClass->topLevelItemCount(); ++i) {
        const QStringList t = RowTexts(w.lsvClass->topLevelItem(i));
        doc.Classes.append({t[0], t[1], t[2], t[3]});
    }
    for (int i = 0; i < w.lsvGroup->topLevelItemCount(); ++i) {
        const QStringList t = RowTexts(w.lsvGroup->topLevelItem(i));
        doc.Groups.append({t[0], t[1], t[2], t[3]});
    }
    doc.Telop = TelopOf(w.txtTelop);
    doc.ArchiveName = w.ArchiveName;
    doc.ArchiveFolder = w.ArchiveFolder;
    return doc;
}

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
    switch (dialogs().MessageBox(this, QStringLiteral("パックリストを保存しますか？"), MsgStyle::YesNoCancelInfo, QString())) {
    case MsgResult::Yes:
        return SavePackList();
    case MsgResult::No:
        setChanged(false);  // the edited flags stay set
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
    dlgQuorin.Filter = kFilter;
    dlgQuorin.DialogTitle = QStringLiteral("設定ファイル保存");
    dlgQuorin.InitDir = ListFolder;
    dlgQuorin.FileName = PackListPath();
    if (!dialogs().FileDialog(this, dlgQuorin, 1))
        return false;

    // The writer drops one trailing line break of the notice text; the box
    // loses it as well.
    const PackList doc = DocumentOf(*this, QFileInfo(dlgQuorin.FileName).absolutePath());
    if (const QString saved = PackListWriter::TelopForSave(doc.Telop); saved != doc.Telop)
        SetTelop(txtTelop, saved);

    // A fresh file replaces the old one only once it is completely written,
    // so a failed save leaves the old pack list as it was.
    ProfileFile file;
    file.setFileName(dlgQuorin.FileName, ProfileFile::Start::Empty);
    PackListWriter::Write(doc, file);
    QString reason;
    if (!file.Flush(&reason)) {
        dialogs().MessageBox(this,
                             QStringLiteral("パックリストを保存できませんでした(%1)\n%2").arg(file.fileName(), reason),
                             MsgStyle::OkStop, appName());
        setChanged(true);
        return false;
    }

    // The next save to another folder rewrites what this one wrote.
    for (int i = 0; i < lsvFile->topLevelItemCount(); ++i)
        LoadedKeys::Set(lsvFile->topLevelItem(i), doc.Files[i].SourcePath);

    const QString path = file.fileName();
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
    dlgQuorin.Filter = kFilter;
    dlgQuorin.DialogTitle = QStringLiteral("設定ファイル読込み");
    dlgQuorin.InitDir = ListFolder;
    dlgQuorin.FileName = PackListPath();
    if (dialogs().FileDialog(this, dlgQuorin, 0))
        LoadPackList(dlgQuorin.FileName);
}

void frmQuorin::LoadPackList(const QString& given)
{
    const QString path = LoadTarget::Unquoted(given);
    if (!LoadTarget::IsPlainFile(path)) {
        dialogs().MessageBox(this, QStringLiteral("ファイルが有りません(") + path + u')', MsgStyle::OkExclamation, appName());
        return;
    }

    ProfileFile file;
    file.setFileName(path);
    // A file that cannot be read leaves the document as it was.
    if (!file.Readable()) {
        const QString why = QFileInfo(path).size() > ProfileFile::kMaxBytes
                                ? QStringLiteral("%1 MB を超えるファイルは読み込めません").arg(ProfileFile::kMaxBytes / (1024 * 1024))
                                : QStringLiteral("ファイルを読めません");
        dialogs().MessageBox(this, QStringLiteral("パックリストを読み込めませんでした(%1)\n%2").arg(path, why),
                             MsgStyle::OkExclamation, appName());
        return;
    }

    // Clear the document; the archive's name and folder stay.
    FileRows::Clear(lsvFile);
    lsvClass->clear();
    lsvGroup->clear();
    for (QLineEdit* box : {txtWindowTitle, txtInstallTitle, txtInstallDir, txtClassTitle, txtGroupTitle, txtCommand, txtVersion,
                           txtPublisher})
        box->clear();
    txtTelop->clear();
    for (QCheckBox* box : chkFlag)
        box->setChecked(false);
    chkAskRegist->setChecked(false);

    PackList doc;
    doc.ArchiveName = ArchiveName;
    doc.ArchiveFolder = ArchiveFolder;
    PackListReader::Read(file, doc);

    // Rows are keyed by where the files are here; relative keys count from
    // the pack list's folder, Windows keys go through the user's mappings.
    const QString listFolder = QFileInfo(path).absolutePath();
    const FileKeys::Mappings maps = LoadedKeys::Offer(this, dialogs(), settings(), doc.Files, listFolder);
    for (const PackFile& f : doc.Files) {
        const QString local = FileKeys::Resolve(f.SourcePath, listFolder, maps);
        const QString rowKey = local.isEmpty() ? f.SourcePath : local;
        QTreeWidgetItem* row = FileRows::Find(lsvFile, rowKey);
        if (!row) {
            row = FileRows::Add(lsvFile, rowKey, f.Name);
            FileRows::SetExtractPath(row, f.ExtractPath);
            LoadedKeys::Set(row, f.SourcePath);
        }
        RefreshFileRow(row);
    }
    txtWindowTitle->setText(doc.WindowTitle);
    txtInstallTitle->setText(doc.InstallTitle);
    txtInstallDir->setText(doc.InstallDir);
    const auto checked = FlagWord::Unpack(doc.Flag);
    for (size_t i = 0; i < checked.size(); ++i) {
        if (checked[i])
            chkFlag[i]->setChecked(true);
    }
    txtClassTitle->setText(doc.ClassTitle);
    if (doc.AskRegist)
        chkAskRegist->setChecked(true);
    txtGroupTitle->setText(doc.GroupTitle);
    txtCommand->setText(doc.Command);
    txtVersion->setText(doc.Version);
    txtPublisher->setText(doc.Publisher);
    for (const ClassEntry& e : doc.Classes)
        AddEntryRow(lsvClass, {e.Extension, e.Title, e.File, e.RegKey});
    for (const GroupEntry& e : doc.Groups)
        AddEntryRow(lsvGroup, {e.Menu, e.Title, e.File, e.IconFile});
    SetTelop(txtTelop, doc.Telop);
    ArchiveName = doc.ArchiveName;
    ArchiveFolder = doc.ArchiveFolder;

    CheckFreshness();
    // The recent list and the next dialogs need a full path, also when the
    // command line gave a relative one.
    const QString full = QFileInfo(path).absoluteFilePath();
    recent().AddFile(full);
    setPackListPath(full);
    ListFolder = PathTools::FolderOf(full);
    SelectPage(QStringLiteral("File"));
    ClearChanged();
}
