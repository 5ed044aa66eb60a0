#include "document/PackListWriter.h"

#include "document/FlagWord.h"
#include "document/PackListFormat.h"
#include "outside/ProfileFile.h"

namespace PackListWriter {

using namespace PackListFormat;

bool IsBlank(const QString& text)
{
    // A Japanese input method types the wide blank U+3000 for a space; a
    // title made of those is just as empty.
    for (QChar c : text) {
        if (c != u' ' && c != QChar(0x3000))
            return false;
    }
    return true;
}

QString TelopForSave(const QString& telop)
{
    return telop.endsWith(kCrLf) ? telop.chopped(2) : telop;
}

QString FileValue(const PackFile& row)
{
    return row.ExtractPath.isEmpty() ? row.Name : row.ExtractPath + u'\\' + row.Name;
}

namespace {

void WriteUnlessBlank(ProfileFile& file, const QString& key, const QString& text)
{
    if (!IsBlank(text))
        file.WriteValue(kSet, key, text);
}

QString Joined(const ClassEntry& e)
{
    return QStringList{e.Extension, e.Title, e.File, e.RegKey}.join(u',');
}

QString Joined(const GroupEntry& e)
{
    QStringList fields{e.Menu, e.Title, e.File};
    if (!e.IconFile.isEmpty())
        fields.append(e.IconFile);
    return fields.join(u',');
}

} // namespace

void Write(const PackList& doc, ProfileFile& file)
{
    for (const PackFile& row : doc.Files)
        file.WriteValue(kFile, row.SourcePath, FileValue(row));

    WriteUnlessBlank(file, kWindowTitle, doc.WindowTitle);
    WriteUnlessBlank(file, kInstallTitle, doc.InstallTitle);
    WriteUnlessBlank(file, kInstallDir, doc.InstallDir);
    if (const quint16 flag = FlagWord::Known(doc.Flag))
        file.WriteValue(kSet, kFlag, qint64(flag));
    WriteUnlessBlank(file, kClassTitle, doc.ClassTitle);
    if (doc.AskRegist)
        file.WriteValue(kSet, kAskRegist, qint64(1));
    WriteUnlessBlank(file, kCommand, doc.Command);
    WriteUnlessBlank(file, kVersion, doc.Version);
    WriteUnlessBlank(file, kPublisher, doc.Publisher);

    for (qsizetype i = 0; i < doc.Classes.size(); ++i)
        file.WriteValue(kClass, QString::number(i + 1) + kClassKey, Joined(doc.Classes[i]));

    WriteUnlessBlank(file, kGroupTitle, doc.GroupTitle);
    for (qsizetype i = 0; i < doc.Groups.size(); ++i)
        file.WriteValue(kGroup, QString::number(i + 1) + kGroupKey, Joined(doc.Groups[i]));

    const QString telop = TelopForSave(doc.Telop);
    if (!telop.isEmpty()) {
        const QStringList lines = telop.split(kCrLf);
        for (qsizetype k = 0; k < lines.size(); ++k)
            file.WriteValue(kTelop, QString::number(k), lines[k]);
    }

    file.WriteValue(kPack, kName, doc.ArchiveName);
    file.WriteValue(kPack, kPath, doc.ArchiveFolder);
}

} // namespace PackListWriter
