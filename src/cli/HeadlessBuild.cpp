#include "HeadlessBuild.h"

#include "build/ArchiveBuild.h"
#include "build/SourceDate.h"
#include "document/PackList.h"
#include "document/PackListReader.h"
#include "outside/ProfileFile.h"
#include "outside/UnlhaLibrary.h"

#include <QDir>
#include <QFileInfo>

namespace Headless {

namespace {

const char kHelp[] =
    "Usage: quorin-build PACKLIST [-o OUTPUT.exe] [--keep-lha] [--quiet] [--allow-missing]\n"
    "\n"
    "Builds the self-extracting installer of a saved pack list (.qrnl) with the\n"
    "same steps as the program's build command, without any dialog. The pack\n"
    "list file is only read.\n"
    "\n"
    "  -o OUTPUT.exe    the installer to write; without it, the archive name\n"
    "                   and folder saved in the pack list (PACK NAME and PATH)\n"
    "  --keep-lha       keep the intermediate .lzh file beside the installer\n"
    "  --quiet          do not print the archiver's report\n"
    "  --allow-missing  leave out listed files that do not exist, as the\n"
    "                   program does, instead of failing\n"
    "  --help           show this text\n"
    "\n"
    "Reproducible output: no clock time goes into the installer. The control\n"
    "files carry SOURCE_DATE_EPOCH when it is set, else the newest last-write\n"
    "time of the packed files (never before 1980-01-02 00:00:00 UTC).\n"
    "\n"
    "Exit status: 0 built; 1 the archiver reported a failure; 2 bad command\n"
    "line; 3 pack list missing or unreadable; 4 no usable output path; 5 source\n"
    "files missing; 6 a control file could not be made; 7 the archiver library\n"
    "could not be loaded.\n";

struct Options {
    QString packList;
    QString output;
    bool keepLha = false;
    bool quiet = false;
    bool allowMissing = false;
    bool help = false;
};

void Print(std::FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
}

int Fail(std::FILE* err, int code, const QString& reason)
{
    Print(err, QStringLiteral("quorin-build: ") + reason + QLatin1Char('\n'));
    return code;
}

// False with a reason when the command line does not fit the usage.
bool Parse(const QStringList& args, Options& o, QString* reason)
{
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            o.help = true;
        } else if (a == QLatin1String("--keep-lha")) {
            o.keepLha = true;
        } else if (a == QLatin1String("--quiet") || a == QLatin1String("-q")) {
            o.quiet = true;
        } else if (a == QLatin1String("--allow-missing")) {
            o.allowMissing = true;
        } else if (a == QLatin1String("-o") || a == QLatin1String("--output")) {
            if (i + 1 >= args.size()) {
                *reason = QStringLiteral("%1 needs a file name").arg(a);
                return false;
            }
            o.output = args[++i];
        } else if (a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            *reason = QStringLiteral("unknown option %1 (see --help)").arg(a);
            return false;
        } else if (o.packList.isEmpty()) {
            o.packList = a;
        } else {
            *reason = QStringLiteral("more than one pack list given (%1, %2)").arg(o.packList, a);
            return false;
        }
    }
    if (!o.help && o.packList.isEmpty()) {
        *reason = QStringLiteral("no pack list given (see --help)");
        return false;
    }
    return true;
}

// The installer's path: -o, else the pack list's PACK entries, a relative
// folder counting from the pack list's folder.
QString OutputPath(const Options& o, const PackList& doc, const QFileInfo& packList)
{
    if (!o.output.isEmpty())
        return QFileInfo(o.output).absoluteFilePath();
    if (doc.ArchiveName.isEmpty() || doc.ArchiveFolder.isEmpty())
        return {};
    return QFileInfo(packList.absoluteDir(), doc.ArchiveFolder + QLatin1Char('/') + doc.ArchiveName).absoluteFilePath();
}

}  // namespace

int Run(const QStringList& arguments, std::FILE* out, std::FILE* err)
{
    Options o;
    QString reason;
    if (!Parse(arguments, o, &reason))
        return Fail(err, Usage, reason);
    if (o.help) {
        Print(out, QString::fromUtf8(kHelp));
        return Built;
    }

    const QFileInfo packList(o.packList);
    if (!packList.isFile())
        return Fail(err, PackListUnreadable, QStringLiteral("pack list %1 not found").arg(o.packList));
    if (!packList.isReadable())
        return Fail(err, PackListUnreadable, QStringLiteral("pack list %1 cannot be read").arg(o.packList));

    ProfileFile profile;
    profile.setFileName(packList.absoluteFilePath());
    if (!profile.Readable())
        return Fail(err, PackListUnreadable, QStringLiteral("pack list %1 cannot be read").arg(o.packList));
    PackList doc;
    PackListReader::Read(profile, doc);

    const QString exePath = OutputPath(o, doc, packList);
    if (exePath.isEmpty())
        return Fail(err, NoOutput, QStringLiteral("no output: give -o OUTPUT.exe or save the archive's name and folder in the pack list"));
    const QFileInfo exe(exePath);
    if (!exe.absoluteDir().exists())
        return Fail(err, NoOutput, QStringLiteral("output folder %1 does not exist").arg(exe.absolutePath()));
    if (exe.isDir())
        return Fail(err, NoOutput, QStringLiteral("output %1 is a folder").arg(exePath));

    Build::Job job;
    job.ExePath = exe.absoluteFilePath();
    job.ArchiveFolder = exe.absolutePath();
    job.ArchiveName = exe.fileName();
    job.PackListPath = packList.absoluteFilePath();
    job.WritePack = false;
    job.KeepLha = o.keepLha;
    QStringList missing, packed;
    for (const PackFile& f : doc.Files) {
        const bool isMissing = !QFileInfo(f.SourcePath).isFile();
        job.Rows.append({f.SourcePath, f.Name, f.ExtractPath, isMissing});
        (isMissing ? missing : packed) << f.SourcePath;
    }
    if (!missing.isEmpty() && !o.allowMissing)
        return Fail(err, SourcesMissing,
                    QStringLiteral("%1 listed file(s) missing: %2").arg(missing.size()).arg(missing.join(QStringLiteral(", "))));
    job.ControlFileTime = Build::ControlFileTime(packed);

    UnlhaLibrary archiver;
    const Build::Outcome outcome = Build::BuildArchive(job, archiver);
    switch (outcome.stop) {
    case Build::Stop::ControlFile:
        return Fail(err, ControlFileFailed,
                    QStringLiteral("cannot create control file %1: %2").arg(outcome.failedFile, outcome.reason));
    case Build::Stop::Library:
        return Fail(err, LibraryFailed, QStringLiteral("cannot load the archiver library: %1").arg(outcome.reason));
    case Build::Stop::None:
        break;
    }

    if (!o.quiet && !outcome.report.isEmpty()) {
        Print(out, outcome.report);
        if (!outcome.report.endsWith(QLatin1Char('\n')))
            Print(out, QStringLiteral("\n"));
    }
    std::fflush(out);
    if (outcome.result != 0)
        return Fail(err, ArchiverFailed, QStringLiteral("the archiver failed (result %1)").arg(outcome.result));
    if (!QFileInfo(job.ExePath).isFile())
        return Fail(err, ArchiverFailed, QStringLiteral("the archiver reported success but wrote no %1").arg(job.ExePath));
    if (!o.quiet)
        Print(out, QStringLiteral("built %1\n").arg(job.ExePath));
    return Built;
}

}  // namespace Headless
