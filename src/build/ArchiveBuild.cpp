#include "ArchiveBuild.h"

#include "CommandText.h"
#include "ControlFiles.h"
#include "LhaPath.h"

#include "outside/ProfileFile.h"
#include "outside/UnlhaLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <utility>

namespace Build {

namespace {

bool IsFile(const QString& path) { return QFileInfo(path).isFile(); }

struct Commands {
    const Job& job;
    UnlhaLibrary& archiver;
    const CallRunner& run;

    UnlhaLibrary::Answer Send(const QString& command, int bufferBytes) const
    {
        const QByteArray bytes = command.toLocal8Bit();
        UnlhaLibrary::Answer answer;
        const auto call = [&] { answer = archiver.Call(job.Owner, bytes, bufferBytes); };
        if (run)
            run(call);
        else
            call();
        return answer;
    }
};

void CleanUp(const Job& job, const QString& lhaPath)
{
    QFile::remove(NoticeFilePath(job.ArchiveFolder));
    QFile::remove(SetupFilePath(job.ArchiveFolder));
    if (!job.KeepLha)
        QFile::remove(lhaPath);
}

// Each answer is decoded on its own: a buffer cut short may end inside a
// character, which must not run into the next answer.
QString Report(QString report, bool keepLha)
{
    report.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    if (keepLha)
        report += KeptLhaNotice();
    return report;
}

// The archiver names the executable after the LHA file, so a name chosen
// as "Setup.EXE" comes out as "Setup.exe". Windows would see one file; here
// the file is given the chosen spelling, where the rest of the program looks.
void MatchChosenCase(const QString& exePath)
{
    const QFileInfo chosen(exePath);
    if (chosen.exists())
        return;
    const QStringList names = chosen.dir().entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (name.compare(chosen.fileName(), Qt::CaseInsensitive) == 0) {
            QFile::rename(chosen.dir().filePath(name), exePath);
            return;
        }
    }
}

}  // namespace

QString KeptLhaNotice() { return QStringLiteral("LHAファイルが残されています"); }

Outcome BuildArchive(const Job& job, UnlhaLibrary& archiver, const CallRunner& run)
{
    const QString lhaPath = LhaPathOf(job.ExePath);
    const QString setupFile = SetupFilePath(job.ArchiveFolder);
    const QString noticeFile = NoticeFilePath(job.ArchiveFolder);
    Outcome outcome;

    QFile::remove(noticeFile);
    QFile::remove(setupFile);

    ProfileFile profile;
    profile.setFileName(job.PackListPath);
    if (job.WritePack) {
        profile.WriteValue(QStringLiteral("PACK"), QStringLiteral("NAME"), job.ArchiveName);
        profile.WriteValue(QStringLiteral("PACK"), QStringLiteral("PATH"), job.ArchiveFolder);
        // A pack list that cannot be written does not stop the build: the
        // archive is still made from what the file held.
        profile.Flush();
    }

    const ControlFileResult control = WriteControlFiles(profile, job.ArchiveFolder, job.ControlFileTime);
    if (!control.ok) {
        outcome.stop = Stop::ControlFile;
        outcome.failedFile = control.failedFile;
        outcome.reason = control.reason;
        CleanUp(job, lhaPath);
        return outcome;
    }

    if (!archiver.Load(&outcome.reason)) {
        outcome.stop = Stop::Library;
        CleanUp(job, lhaPath);
        return outcome;
    }

    const Commands commands{job, archiver, run};
    const int rows = static_cast<int>(job.Rows.size());
    QString answers;

    QStringList members;
    if (IsFile(setupFile))
        members << setupFile;
    if (IsFile(noticeFile))
        members << noticeFile;
    for (const SourceRow& row : job.Rows) {
        if (!row.Missing)
            members << row.SourcePath;
    }
    UnlhaLibrary::Answer answer = commands.Send(AddCommand(lhaPath, members), ListBufferBytes(rows));
    answers += QString::fromLocal8Bit(answer.text);
    outcome.result = answer.result;

    for (const SourceRow& row : job.Rows) {
        if (outcome.result != 0)
            break;
        if (row.ExtractPath.isEmpty())
            continue;
        answer = commands.Send(PathCommand(lhaPath, row.Name, row.ExtractPath), PathBufferBytes);
        answers += QString::fromLocal8Bit(answer.text);
        outcome.result = answer.result;
    }

    if (outcome.result == 0) {
        answer = commands.Send(SelfExtractorCommand(lhaPath), ListBufferBytes(rows));
        answers += QString::fromLocal8Bit(answer.text);
        outcome.result = answer.result;
        if (outcome.result == 0)
            MatchChosenCase(job.ExePath);
    }

    CleanUp(job, lhaPath);
    outcome.report = Report(std::move(answers), job.KeepLha);
    return outcome;
}

}  // namespace Build
