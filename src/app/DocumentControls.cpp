#include "DocumentControls.h"

#include "frmQuorin.h"
#include "document/FlagWord.h"
#include "files/FileListView.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTreeWidget>

namespace {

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

}  // namespace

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

PackList DocumentOf(const frmQuorin& w, const QString& listFolder)
{
    PackList doc;
    const FileRows& rows = w.lsvFile->Rows();
    doc.Files.reserve(rows.Count());
    for (int i = 0; i < rows.Count(); ++i) {
        const FileRows::Row& row = rows.At(i);
        doc.Files.append({FileKeys::ForSave(row.SourcePath, row.LoadedKey, listFolder), row.Name, row.ExtractPath});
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

void ClearDocument(frmQuorin& w)
{
    w.lsvFile->Rows().Clear();
    w.lsvClass->clear();
    w.lsvGroup->clear();
    for (QLineEdit* box : {w.txtWindowTitle, w.txtInstallTitle, w.txtInstallDir, w.txtClassTitle, w.txtGroupTitle, w.txtCommand,
                           w.txtVersion, w.txtPublisher})
        box->clear();
    w.txtTelop->clear();
    for (QCheckBox* box : w.chkFlag)
        box->setChecked(false);
    w.chkAskRegist->setChecked(false);
}

void ApplyDocument(frmQuorin& w, const PackList& doc, const QString& listFolder, const FileKeys::Mappings& maps)
{
    ClearDocument(w);
    // Rows are keyed by where the files are here; they are read from disk
    // while the window goes on.
    std::vector<FileRows::Row> rows;
    rows.reserve(size_t(doc.Files.size()));
    for (const PackFile& f : doc.Files) {
        const QString local = FileKeys::Resolve(f.SourcePath, listFolder, maps);
        FileRows::Row row;
        row.SourcePath = local.isEmpty() ? f.SourcePath : local;
        row.Name = f.Name;
        row.ExtractPath = f.ExtractPath;
        row.LoadedKey = f.SourcePath;
        rows.push_back(std::move(row));
    }
    w.lsvFile->Rows().Append(std::move(rows));
    w.lsvFile->Refresh().StartAll();
    w.txtWindowTitle->setText(doc.WindowTitle);
    w.txtInstallTitle->setText(doc.InstallTitle);
    w.txtInstallDir->setText(doc.InstallDir);
    const auto checked = FlagWord::Unpack(doc.Flag);
    for (size_t i = 0; i < checked.size(); ++i)
        w.chkFlag[i]->setChecked(checked[i]);
    w.txtClassTitle->setText(doc.ClassTitle);
    w.chkAskRegist->setChecked(doc.AskRegist);
    w.txtGroupTitle->setText(doc.GroupTitle);
    w.txtCommand->setText(doc.Command);
    w.txtVersion->setText(doc.Version);
    w.txtPublisher->setText(doc.Publisher);
    for (const ClassEntry& e : doc.Classes)
        AddEntryRow(w.lsvClass, {e.Extension, e.Title, e.File, e.RegKey});
    for (const GroupEntry& e : doc.Groups)
        AddEntryRow(w.lsvGroup, {e.Menu, e.Title, e.File, e.IconFile});
    SetTelop(w.txtTelop, doc.Telop);
    w.ArchiveName = doc.ArchiveName;
    w.ArchiveFolder = doc.ArchiveFolder;
}
