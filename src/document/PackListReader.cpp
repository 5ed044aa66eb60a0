#include "document/PackListReader.h"

#include "document/FileEntryText.h"
#include "document/PackListFormat.h"
#include "document/SetupText.h"
#include "outside/PathTools.h"
#include "outside/ProfileFile.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>

namespace PackListReader {

namespace {
struct Text {
    Q_DECLARE_TR_FUNCTIONS(PackListReader)
};
}  // namespace

using namespace PackListFormat;

QList<Piece> Pieces(const ProfileFile& file, const QString& section)
{
    QList<Piece> pieces;
    for (const ProfileFile::Line& e : file.Entries(section))
        pieces.append(Piece{e.key, e.value});
    return pieces;
}

QString ProblemText(const QString& fileLabel, const Problem& problem, const QString& severity)
{
    const QString text = severity.isEmpty() ? problem.text : severity + QStringLiteral(": ") + problem.text;
    return problem.line > 0 ? QStringLiteral("%1:%2: %3").arg(fileLabel).arg(problem.line).arg(text)
                            : QStringLiteral("%1: %2").arg(fileLabel, text);
}

namespace {

struct Reading {
    PackList& doc;
    Problems* problems;

    void problem(int line, const QString& text)
    {
        if (problems)
            problems->append(Problem{line, text});
    }
};

// Where a Start-menu entry or an association points, as a place under the
// install root ("doc\readme.txt"), or empty when it points elsewhere or to
// a place only the installer knows (another path variable).
QString PlaceUnderRoot(QString target)
{
    target = SetupText::Trimmed(target).replace(u'/', u'\\');
    static const QString work = QStringLiteral("%WORK%");
    if (target.startsWith(work, Qt::CaseInsensitive))
        target = target.mid(work.size());
    else if (target.contains(u'%') || (target.size() >= 2 && target[1] == u':') || target.startsWith(u'\\'))
        return {};
    while (target.startsWith(u'\\'))
        target.remove(0, 1);
    while (target.startsWith(QStringLiteral(".\\")))
        target.remove(0, 2);
    return target.toCaseFolded();
}

void ReadFiles(const ProfileFile& file, Reading& r)
{
    QHash<QString, int> firstLine;
    for (const ProfileFile::Line& e : file.Entries(kFile)) {
        const QString key = FileEntryText::ReadKey(e.key);
        if (key.isEmpty()) {
            r.problem(e.number, Text::tr("ファイルのパスが空です(この行は読みません)"));
            continue;
        }
        if (const auto seen = firstLine.constFind(key); seen != firstLine.cend()) {
            r.problem(e.number, Text::tr("同じファイルがもう一度あります(%1 行目のほうを使います): %2").arg(*seen).arg(key));
            continue;
        }
        firstLine.insert(key, e.number);
        const QString value = FileEntryText::ReadValue(e.value);
        if (value.isEmpty())
            r.doc.Files.append(PackFile{key, FileEntryText::NameOf(key), QString()});
        else
            r.doc.Files.append(PackFile{key, PathTools::NameOf(value), PathTools::FolderOf(value)});
    }
}

// The document's text fields in the installer's order of text keys.
QString* TextField(PackList& doc, const QString& key)
{
    static QString PackList::* const fields[SetupText::kTextKeys] = {
        &PackList::WindowTitle, &PackList::InstallTitle, &PackList::InstallDir, &PackList::ClassTitle,
        &PackList::Command,     &PackList::GroupTitle,   &PackList::Version,    &PackList::Publisher};
    const int slot = SetupText::TextSlot(key);
    return slot < 0 ? nullptr : &(doc.*fields[slot]);
}

void ReadSet(const ProfileFile& file, Reading& r)
{
    QHash<QString, int> firstLine;
    for (const ProfileFile::Line& e : file.Entries(kSet)) {
        const QString value = SetupText::Trimmed(e.value);
        const SetupText::Kind kind = SetupText::KindOf(e.key);
        if (kind == SetupText::Kind::Unknown) {
            // Passed on to the installer as they stand, unless they look like
            // a key of its own that the window does not read that way.
            const QString passed = SetupText::DollarKey(e.key, e.value);
            if (SetupText::KindOf(passed) != SetupText::Kind::Unknown)
                r.problem(e.number, Text::tr("「%1」は %2 ではありません(この行は使われません)").arg(e.key, passed));
            continue;
        }
        if (kind == SetupText::Kind::ClassFields || kind == SetupText::Kind::GroupFields) {
            r.problem(e.number, Text::tr("%1 は [SET] では使われません([CLASS] か [GROUP] に書いてください)").arg(e.key));
            continue;
        }
        const auto seen = firstLine.constFind(e.key);
        if (seen != firstLine.cend() && kind != SetupText::Kind::Presence) {
            r.problem(e.number, kind == SetupText::Kind::Flags
                                    ? Text::tr("%1 がもう一度あります(%2 行目とビットを合わせて読みます)").arg(e.key).arg(*seen)
                                    : Text::tr("%1 がもう一度あります(%2 行目ではなくこの行の値を使います)").arg(e.key).arg(*seen));
        } else if (seen == firstLine.cend()) {
            firstLine.insert(e.key, e.number);
        }
        switch (kind) {
        case SetupText::Kind::Text:
            *TextField(r.doc, e.key) = value;
            break;
        case SetupText::Kind::Flags:
            if (!SetupText::LeadingNumber(value).digits)
                r.problem(e.number, Text::tr("%1 の値が数ではありません(0 と読みます): %2").arg(e.key, value));
            r.doc.Flag |= SetupText::FlagBits(value);
            break;
        case SetupText::Kind::Presence:
            r.doc.AskRegist = true;
            break;
        default:
            break;
        }
    }
}

void ReadEntries(const ProfileFile& file, Reading& r)
{
    const auto read = [&](const QString& section, auto add) {
        for (const ProfileFile::Line& e : file.Entries(section)) {
            const QString value = SetupText::Trimmed(e.value);
            if (value.isEmpty()) {
                r.problem(e.number, Text::tr("値が空なので項目になりません(この行は使われません)"));
                continue;
            }
            qsizetype count = 0;
            const std::array<QString, 4> f = SetupText::Fields(value, &count);
            if (count > 4)
                r.problem(e.number, Text::tr("5 番目からの項目は使われません: %1").arg(value));
            add(f);
        }
    };
    read(kClass, [&](const std::array<QString, 4>& f) { r.doc.Classes.append(ClassEntry{f[0], f[1], f[2], f[3]}); });
    read(kGroup, [&](const std::array<QString, 4>& f) { r.doc.Groups.append(GroupEntry{f[0], f[1], f[2], f[3]}); });
}

void ReadTelop(const ProfileFile& file, Reading& r)
{
    for (const ProfileFile::Line& e : file.Entries(kTelop))
        r.doc.Telop += e.value + kCrLf;
}

void ReadPack(const ProfileFile& file, Reading& r)
{
    QHash<QString, int> firstLine;
    for (const ProfileFile::Line& e : file.Entries(kPack)) {
        if (e.key != kName && e.key != kPath)
            continue;
        if (const auto seen = firstLine.constFind(e.key); seen != firstLine.cend()) {
            r.problem(e.number, Text::tr("%1 がもう一度あります(%2 行目の値を使います)").arg(e.key).arg(*seen));
            continue;
        }
        firstLine.insert(e.key, e.number);
        const QString value = SetupText::Trimmed(e.value);
        if (value.isEmpty())
            continue;
        (e.key == kName ? r.doc.ArchiveName : r.doc.ArchiveFolder) = value;
    }
}

// Lines the sections above do not read.
void StrayLines(const ProfileFile& file, Reading& r)
{
    for (const ProfileFile::Line& l : file.Lines()) {
        switch (l.kind) {
        case ProfileFile::Kind::Header:
            if (!IsKnownSection(l.section))
                r.problem(l.number, Text::tr("知らないセクション [%1] です(読みませんが、保存してもそのまま残ります)").arg(l.section));
            break;
        case ProfileFile::Kind::Other:
            if (IsKnownSection(l.section))
                r.problem(l.number, Text::tr("「キー=値」の形ではありません(この行は読みません): %1").arg(l.text));
            break;
        case ProfileFile::Kind::Outside:
            r.problem(l.number, Text::tr("最初のセクションより前にある行です(この行は読みません): %1").arg(l.text));
            break;
        case ProfileFile::Kind::Unreadable:
            r.problem(l.number, Text::tr("文字コードが読めない行です(この行は読みませんが、保存してもそのまま残ります)"));
            break;
        case ProfileFile::Kind::Blank:
        case ProfileFile::Kind::Entry:
            break;
        }
    }
}

// Start-menu entries and associations whose file is none of the listed
// ones: the installer would make a shortcut or association to nothing.
void UnpackedTargets(const ProfileFile& file, Reading& r)
{
    QSet<QString> packed;
    for (const PackFile& f : r.doc.Files)
        packed << (f.ExtractPath.isEmpty() ? f.Name : f.ExtractPath + u'\\' + f.Name).toCaseFolded();
    const auto check = [&](const QString& section, const QString& what) {
        for (const ProfileFile::Line& e : file.Entries(section)) {
            const QString target = SetupText::Fields(SetupText::Trimmed(e.value))[2];
            const QString place = PlaceUnderRoot(target);
            if (!target.isEmpty() && !place.isEmpty() && !packed.contains(place))
                r.problem(e.number, what.arg(target));
        }
    };
    check(kGroup, Text::tr("スタートメニューの項目のファイル「%1」は一覧にありません"));
    check(kClass, Text::tr("関連付けのファイル「%1」は一覧にありません"));
}

} // namespace

void Read(const ProfileFile& file, PackList& doc, Problems* problems)
{
    PackList fresh;
    fresh.ArchiveName = doc.ArchiveName;
    fresh.ArchiveFolder = doc.ArchiveFolder;
    Problems found;
    Reading r{fresh, problems ? &found : nullptr};
    StrayLines(file, r);
    ReadFiles(file, r);
    ReadSet(file, r);
    ReadEntries(file, r);
    ReadTelop(file, r);
    ReadPack(file, r);
    UnpackedTargets(file, r);
    doc = std::move(fresh);
    if (problems) {
        std::stable_sort(found.begin(), found.end(), [](const Problem& a, const Problem& b) { return a.line < b.line; });
        *problems = std::move(found);
    }
}

} // namespace PackListReader
