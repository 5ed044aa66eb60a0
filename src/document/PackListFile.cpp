#include "document/PackListFile.h"

#include "document/PackListFormat.h"
#include "document/PackListWriter.h"
#include "document/SetupText.h"

#include <QCoreApplication>
#include <QFileInfo>

PackListSource PackListSource::Loaded(const QString& path, const ProfileFile& text)
{
    PackListSource s;
    s.state_ = State::Loaded;
    s.path_ = path;
    s.text_ = text;
    return s;
}

PackListSource PackListSource::Saved(const QString& path, const ProfileFile& text)
{
    PackListSource s = Loaded(path, text);
    s.state_ = State::Saved;
    return s;
}

namespace PackListFile {

namespace {

struct Text {
    Q_DECLARE_TR_FUNCTIONS(PackListFile)
};

QString UnreadableReason(const QString& path)
{
    return QFileInfo(path).size() > ProfileFile::kMaxBytes
               ? Text::tr("%1 MB を超えるファイルは読み込めません").arg(ProfileFile::kMaxBytes / (1024 * 1024))
               : Text::tr("ファイルを読めません");
}

Loaded Read(const ProfileFile& file, const PackList& before)
{
    Loaded loaded;
    loaded.reason = NotAPackList(file);
    if (!loaded.reason.isEmpty())
        return loaded;
    loaded.doc = before;
    PackListReader::Read(file, loaded.doc, &loaded.problems);
    loaded.ok = true;
    return loaded;
}

} // namespace

QString NotAPackList(const ProfileFile& file)
{
    if (!file.Readable())
        return UnreadableReason(file.fileName());
    if (file.HoldsNul())
        return Text::tr("パックリストではありません(テキストではなくバイナリのファイルです)");
    int text = 0, unreadable = 0;
    bool known = false;
    for (const ProfileFile::Line& l : file.Lines()) {
        if (l.kind == ProfileFile::Kind::Unreadable)
            ++unreadable;
        else if (l.kind != ProfileFile::Kind::Blank)
            ++text;
        known = known || (l.kind == ProfileFile::Kind::Header && PackListFormat::IsKnownSection(l.section));
    }
    if (unreadable > text)
        return Text::tr("パックリストではありません(UTF-8 としても CP932 としても読めないテキストです)");
    if (!known && text + unreadable > 0)
        return Text::tr("パックリストではありません([FILE] や [PACK] などのセクションがひとつもありません)");
    return {};
}

Loaded Load(const QString& path, const PackList& before)
{
    ProfileFile file;
    file.setFileName(path);
    Loaded loaded = Read(file, before);
    if (loaded.ok)
        loaded.source = PackListSource::Loaded(QFileInfo(path).absoluteFilePath(), file);
    return loaded;
}

Loaded LoadBytes(const QByteArray& bytes, const PackList& before)
{
    ProfileFile file;
    file.setBytes(bytes);
    return Read(file, before);
}

Saved Save(const PackList& doc, const PackListSource& from, const QString& path)
{
    Saved saved;
    const QFileInfo target(path);
    // Replacing a file is fine when it is a pack list; anything else stays.
    if (target.isFile()) {
        ProfileFile existing;
        existing.setFileName(path);
        if (const QString why = NotAPackList(existing); !why.isEmpty()) {
            saved.reason = Text::tr("上書きしません: %1").arg(why);
            return saved;
        }
    }
    ProfileFile file;
    if (from.Writable()) {
        file = from.text();
        file.setTarget(path);
    } else {
        file.setFileName(path, ProfileFile::Start::Empty);
    }
    const QStringList unwritable = PackListWriter::Write(doc, file);
    if (!unwritable.isEmpty()) {
        saved.reason = Text::tr("「=」などパックリストに書けない文字を含むパスがあります: %1").arg(unwritable.join(QStringLiteral(", ")));
        return saved;
    }
    if (!file.Flush(&saved.reason))
        return saved;
    saved.ok = true;
    saved.encodingKept = file.encodingKept();
    saved.source = PackListSource::Saved(QFileInfo(path).absoluteFilePath(), file);
    return saved;
}

bool RecordArchive(const QString& listPath, const QString& exeName, const QString& folder,
                   const FileKeys::Mappings& maps, QString* reason)
{
    ProfileFile file;
    file.setFileName(listPath);
    if (!QFileInfo(listPath).isFile()) {
        *reason = Text::tr("パックリストがありません");
        return false;
    }
    if (const QString why = NotAPackList(file); !why.isEmpty()) {
        *reason = why;
        return false;
    }
    QString stored;
    for (const ProfileFile::Line& e : file.Entries(PackListFormat::kPack)) {
        if (e.key == PackListFormat::kPath) {
            stored = SetupText::Trimmed(e.value);
            break;
        }
    }
    const QString listFolder = QFileInfo(listPath).absolutePath();
    PackListWriter::WritePack(file, exeName, FileKeys::FolderForSave(folder, stored, listFolder, maps));
    return file.Flush(reason);
}

} // namespace PackListFile
