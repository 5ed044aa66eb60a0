#include "document/PackListReader.h"

#include "document/FlagWord.h"
#include "document/LeadingNumber.h"
#include "document/PackListFormat.h"
#include "outside/PathTools.h"
#include "outside/ProfileFile.h"

#include <QSet>

#include <array>

namespace PackListReader {

using namespace PackListFormat;

QList<Piece> Pieces(const ProfileFile& file, const QString& section)
{
    QList<Piece> pieces;
    const QString text = file.ReadSection(section);
    for (QStringView piece : QStringView(text).split(u'\0')) {
        const qsizetype eq = piece.indexOf(u'=');
        if (eq >= 0)
            pieces.append(Piece{piece.left(eq).toString(), piece.mid(eq + 1).toString()});
    }
    return pieces;
}

namespace {

// The first four fields of a comma-separated value, missing ones empty.
std::array<QString, 4> Fields(const QString& value)
{
    std::array<QString, 4> fields;
    const QStringList parts = value.split(u',');
    for (qsizetype i = 0; i < parts.size() && i < 4; ++i)
        fields[size_t(i)] = parts[i];
    return fields;
}

void ReadFiles(const ProfileFile& file, PackList& doc)
{
    QSet<QString> seen;
    for (const Piece& p : Pieces(file, kFile)) {
        if (seen.contains(p.key))
            continue;
        seen.insert(p.key);
        doc.Files.append(PackFile{p.key, PathTools::NameOf(p.value), PathTools::FolderOf(p.value)});
    }
}

void ReadSet(const ProfileFile& file, PackList& doc)
{
    for (const Piece& p : Pieces(file, kSet)) {
        if (p.key == kWindowTitle) {
            doc.WindowTitle = p.value;
        } else if (p.key == kInstallTitle) {
            doc.InstallTitle = p.value;
        } else if (p.key == kInstallDir) {
            doc.InstallDir = p.value;
        } else if (p.key == kFlag) {
            // Two's complement, so a negative number sets bits as the
            // 16-bit word it stood for did.
            if (const auto n = LeadingNumber::Whole(p.value))
                doc.Flag |= FlagWord::Known(quint64(*n));
        } else if (p.key == kClassTitle) {
            doc.ClassTitle = p.value;
        } else if (p.key == kAskRegist) {
            doc.AskRegist = true;
        } else if (p.key == kGroupTitle) {
            doc.GroupTitle = p.value;
        } else if (p.key == kCommand) {
            doc.Command = p.value;
        } else if (p.key == kVersion) {
            doc.Version = p.value;
        } else if (p.key == kPublisher) {
            doc.Publisher = p.value;
        }
    }
}

void ReadEntries(const ProfileFile& file, PackList& doc)
{
    for (const Piece& p : Pieces(file, kClass)) {
        if (p.value.isEmpty())
            continue;
        auto [extension, title, target, regKey] = Fields(p.value);
        doc.Classes.append(ClassEntry{extension, title, target, regKey});
    }
    for (const Piece& p : Pieces(file, kGroup)) {
        if (p.value.isEmpty())
            continue;
        auto [menu, title, target, icon] = Fields(p.value);
        doc.Groups.append(GroupEntry{menu, title, target, icon});
    }
}

void ReadTelop(const ProfileFile& file, PackList& doc)
{
    for (const Piece& p : Pieces(file, kTelop))
        doc.Telop += p.value + kCrLf;
}

void ReadPack(const ProfileFile& file, PackList& doc)
{
    if (const QString name = file.ReadValue(kPack, kName); !name.isEmpty())
        doc.ArchiveName = name;
    if (const QString folder = file.ReadValue(kPack, kPath); !folder.isEmpty())
        doc.ArchiveFolder = folder;
}

} // namespace

void Read(const ProfileFile& file, PackList& doc)
{
    PackList fresh;
    fresh.ArchiveName = doc.ArchiveName;
    fresh.ArchiveFolder = doc.ArchiveFolder;
    ReadFiles(file, fresh);
    ReadSet(file, fresh);
    ReadEntries(file, fresh);
    ReadTelop(file, fresh);
    ReadPack(file, fresh);
    doc = std::move(fresh);
}

} // namespace PackListReader
