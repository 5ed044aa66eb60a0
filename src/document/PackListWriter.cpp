#include "document/PackListWriter.h"

#include "document/FileEntryText.h"
#include "document/FlagWord.h"
#include "document/PackListFormat.h"
#include "document/PackListReader.h"
#include "document/SetupText.h"
#include "outside/ProfileFile.h"

#include <QHash>

namespace PackListWriter {

using namespace PackListFormat;
using Line = ProfileFile::Line;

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

// The "SET" keys in the order of writing.
const QStringList& SetOrder()
{
    static const QStringList order{kWindowTitle, kInstallTitle, kInstallDir, kFlag,      kClassTitle,
                                   kAskRegist,   kCommand,      kVersion,    kPublisher, kGroupTitle};
    return order;
}

QList<Line> LinesOf(const ProfileFile& file, const QString& key)
{
    QList<Line> lines;
    for (const Line& e : file.Entries(kSet)) {
        if (e.key == key)
            lines.append(e);
    }
    return lines;
}

// A new "SET" key goes after the last line of the nearest key before it in
// the order of writing, else before the first of the nearest after it.
void InsertSet(ProfileFile& file, const QString& key, const QString& value)
{
    const QStringList& order = SetOrder();
    const qsizetype at = order.indexOf(key);
    for (qsizetype i = at - 1; i >= 0; --i) {
        if (const QList<Line> lines = LinesOf(file, order[i]); !lines.isEmpty()) {
            file.InsertAfter(lines.last().id, key, value);
            return;
        }
    }
    for (qsizetype i = at + 1; i < order.size(); ++i) {
        if (const QList<Line> lines = LinesOf(file, order[i]); !lines.isEmpty()) {
            file.InsertBefore(lines.first().id, key, value);
            return;
        }
    }
    file.Append(kSet, key, value);
}

// The key's lines become one with `value` (null: none), unless they read
// as `value` already.
void SetKey(ProfileFile& file, const QString& key, const QString& value, bool readsAlike)
{
    const QList<Line> lines = LinesOf(file, key);
    if (readsAlike)
        return;
    if (value.isNull()) {
        for (const Line& l : lines)
            file.Remove(l.id);
        return;
    }
    if (lines.isEmpty()) {
        InsertSet(file, key, value);
        return;
    }
    file.Replace(lines.first().id, key, value);
    for (qsizetype i = 1; i < lines.size(); ++i)
        file.Remove(lines[i].id);
}

void WriteText(ProfileFile& file, const QString& key, const QString& text)
{
    const QList<Line> lines = LinesOf(file, key);
    const QString stored = lines.isEmpty() ? QString() : SetupText::Trimmed(lines.last().value);
    const QString wanted = IsBlank(text) ? QString() : text;
    // A blank value stored reads as none written.
    SetKey(file, key, wanted, wanted.isNull() ? IsBlank(stored) : stored == wanted);
}

void WriteFlag(ProfileFile& file, quint16 flag)
{
    const QList<Line> lines = LinesOf(file, kFlag);
    quint16 stored = 0;
    for (const Line& l : lines)
        stored |= SetupText::FlagBits(SetupText::Trimmed(l.value));
    const quint16 wanted = FlagWord::Known(flag);
    SetKey(file, kFlag, wanted ? QString::number(wanted) : QString(), stored == wanted);
}

void WriteAskRegist(ProfileFile& file, bool ask)
{
    const bool stored = !LinesOf(file, kAskRegist).isEmpty();
    SetKey(file, kAskRegist, ask ? QStringLiteral("1") : QString(), stored == ask);
}

// The rows as the file holds them, read as a load reads them.
QList<PackFile> StoredRows(const ProfileFile& file)
{
    PackList doc;
    PackListReader::Read(file, doc);
    return doc.Files;
}

QStringList WriteFiles(const PackList& doc, ProfileFile& file)
{
    QStringList unwritable;
    if (StoredRows(file) == doc.Files)
        return unwritable;
    // An entry that still reads as the row keeps its text.
    QHash<QString, Line> stored;
    for (const Line& e : file.Entries(kFile)) {
        const QString key = FileEntryText::ReadKey(e.key);
        if (!stored.contains(key))
            stored.insert(key, e);
    }
    QList<ProfileFile::KeyValue> entries;
    for (const PackFile& row : doc.Files) {
        const QString key = FileEntryText::KeyText(row.SourcePath);
        if (key.isNull()) {
            unwritable << row.SourcePath;
            continue;
        }
        if (const auto it = stored.constFind(row.SourcePath); it != stored.cend()) {
            const QString value = FileEntryText::ReadValue(it->value);
            const bool same = value.isEmpty() ? row.ExtractPath.isEmpty() && row.Name == FileEntryText::NameOf(row.SourcePath)
                                              : value == FileValue(row);
            if (same) {
                entries.append({it->key, it->value});
                continue;
            }
        }
        entries.append({key, FileEntryText::ValueText(FileValue(row))});
    }
    file.ReplaceEntries(kFile, entries);
    return unwritable;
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

template <typename Entry>
void WriteList(ProfileFile& file, const QString& section, const QString& keySuffix, const QList<Entry>& wanted,
               const QList<Entry>& stored)
{
    if (wanted == stored)
        return;
    QList<ProfileFile::KeyValue> entries;
    for (qsizetype i = 0; i < wanted.size(); ++i)
        entries.append({QString::number(i + 1) + keySuffix, Joined(wanted[i])});
    file.ReplaceEntries(section, entries);
}

void WriteTelop(ProfileFile& file, const QString& telop, const QString& stored)
{
    if (telop == stored)
        return;
    QList<ProfileFile::KeyValue> entries;
    const QString text = TelopForSave(telop);
    if (!text.isEmpty()) {
        const QStringList lines = text.split(kCrLf);
        for (qsizetype k = 0; k < lines.size(); ++k)
            entries.append({QString::number(k), lines[k]});
    }
    file.ReplaceEntries(kTelop, entries);
}

// A list that has its PACK section but not the key reads the same without
// an empty one; a new list always gets both.
void WritePackValue(ProfileFile& file, const QString& key, const QString& value, bool hadPack)
{
    for (const Line& e : file.Entries(kPack)) {
        if (e.key != key)
            continue;
        if (SetupText::Trimmed(e.value) != value)
            file.Replace(e.id, key, value);
        return;
    }
    if (!value.isEmpty() || !hadPack)
        file.Append(kPack, key, value);
}

bool HasSection(const ProfileFile& file, const QString& name)
{
    for (const QString& s : file.Sections()) {
        if (s.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

QStringList Write(const PackList& doc, ProfileFile& file)
{
    PackList stored;
    stored.ArchiveName = doc.ArchiveName;
    stored.ArchiveFolder = doc.ArchiveFolder;
    PackListReader::Read(file, stored);

    const QStringList unwritable = WriteFiles(doc, file);

    WriteText(file, kWindowTitle, doc.WindowTitle);
    WriteText(file, kInstallTitle, doc.InstallTitle);
    WriteText(file, kInstallDir, doc.InstallDir);
    WriteFlag(file, doc.Flag);
    WriteText(file, kClassTitle, doc.ClassTitle);
    WriteAskRegist(file, doc.AskRegist);
    WriteText(file, kCommand, doc.Command);
    WriteText(file, kVersion, doc.Version);
    WriteText(file, kPublisher, doc.Publisher);

    WriteList(file, kClass, kClassKey, doc.Classes, stored.Classes);
    WriteText(file, kGroupTitle, doc.GroupTitle);
    WriteList(file, kGroup, kGroupKey, doc.Groups, stored.Groups);
    WriteTelop(file, doc.Telop, stored.Telop);

    WritePack(file, doc.ArchiveName, doc.ArchiveFolder);
    return unwritable;
}

void SetSetting(ProfileFile& file, const QString& key, const QString& value)
{
    SetKey(file, key, value.isNull() ? QStringLiteral("") : value, false);
}

void WritePack(ProfileFile& file, const QString& name, const QString& folder)
{
    const bool hadPack = HasSection(file, kPack);
    WritePackValue(file, kName, name, hadPack);
    WritePackValue(file, kPath, folder, hadPack);
}

} // namespace PackListWriter
