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
    "使い方: quorin-build PACKLIST [-o OUTPUT.exe] [--keep-lha] [--quiet] [--allow-missing]\n"
    "\n"
    "保存済みのパックリスト(.qrnl)から、プログラムの「自己解凍書庫作成」と同じ\n"
    "手順で自己解凍書庫を作成します。ダイアログは出しません。パックリストは読む\n"
    "だけで、書き換えません。\n"
    "\n"
    "  -o OUTPUT.exe    作成する自己解凍書庫。省略するとパックリストに保存された\n"
    "                   書庫の名前とフォルダ(PACK の NAME と PATH)\n"
    "  --keep-lha       途中の .lzh ファイルを自己解凍書庫の隣に残す\n"
    "  --quiet          書庫ライブラリの報告を表示しない\n"
    "  --allow-missing  見つからないファイルを失敗にせず、プログラムと同じく\n"
    "                   除いて作成する(除いたファイルは標準エラーに表示)\n"
    "  --help           この説明を表示する\n"
    "  --version        版を表示する\n"
    "\n"
    "同じ出力への作成が別に動いているときは、それが終わるまで待ちます。\n"
    "\n"
    "再現できる出力: 時計の時刻は書庫に入りません。制御ファイルの時刻は\n"
    "SOURCE_DATE_EPOCH があればその値、なければ入れるファイルの最新の更新時刻\n"
    "(1980-01-02 00:00:00 UTC より前にはしない)です。\n"
    "\n"
    "環境変数:\n"
    "  SOURCE_DATE_EPOCH     制御ファイルの時刻(1970 年からの秒数)\n"
    "  QUORIN_UNLHA_LIBRARY  インストールされた libunlha32.so の代わりに読み込む\n"
    "                        書庫ライブラリ\n"
    "  QUORIN_SFX_STUB       インストールされた quorin-sfx.exe の代わりに使う\n"
    "                        インストーラのスタブ\n"
    "  QUORIN_THREADS        圧縮のスレッド数(既定: すべてのコア)\n"
    "\n"
    "終了コード: 0 作成した; 1 書庫ライブラリが失敗を報告した; 2 コマンドラインの\n"
    "誤り; 3 パックリストがない、または読めない; 4 使える出力先がない; 5 ファイルが\n"
    "見つからない; 6 制御ファイルを作成できない; 7 書庫ライブラリを読み込めない;\n"
    "8 インストーラが受け付けない名前や設定がある(何も書き込んでいない)。\n";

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
                *reason = QStringLiteral("%1 にはファイル名が必要です").arg(a);
                return false;
            }
            o.output = args[++i];
        } else if (a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            *reason = QStringLiteral("不明なオプションです: %1 (--help を参照)").arg(a);
            return false;
        } else if (o.packList.isEmpty()) {
            o.packList = a;
        } else {
            *reason = QStringLiteral("パックリストが二つ以上指定されています(%1, %2)").arg(o.packList, a);
            return false;
        }
    }
    if (!o.help && o.packList.isEmpty()) {
        *reason = QStringLiteral("パックリストが指定されていません(--help を参照)");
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
        return Fail(err, PackListUnreadable, QStringLiteral("パックリストがありません: %1").arg(o.packList));
    if (!packList.isReadable())
        return Fail(err, PackListUnreadable, QStringLiteral("パックリストを読めません: %1").arg(o.packList));

    ProfileFile profile;
    profile.setFileName(packList.absoluteFilePath());
    if (!profile.Readable())
        return Fail(err, PackListUnreadable, QStringLiteral("パックリストを読めません(64 MiB を超えるか、読み取りに失敗しました): %1").arg(o.packList));
    PackList doc;
    PackListReader::Read(profile, doc);

    const QString exePath = OutputPath(o, doc, packList);
    if (exePath.isEmpty())
        return Fail(err, NoOutput, QStringLiteral("出力先がありません: -o OUTPUT.exe を指定するか、パックリストに書庫の名前とフォルダを保存してください"));
    const QFileInfo exe(exePath);
    if (!exe.absoluteDir().exists())
        return Fail(err, NoOutput, QStringLiteral("出力先のフォルダがありません: %1").arg(exe.absolutePath()));
    if (exe.isDir())
        return Fail(err, NoOutput, QStringLiteral("出力先はフォルダです: %1").arg(exePath));

    Build::Job job;
    job.ExePath = exe.absoluteFilePath();
    job.PackListPath = packList.absoluteFilePath();
    job.WritePack = false;
    job.KeepLha = o.keepLha;
    job.WaitForLock = true;
    const QString previous = OutputPath(Options{}, doc, packList);
    job.PreviousExePath = previous;
    QStringList missing, packed;
    for (const PackFile& f : doc.Files) {
        const bool isMissing = !QFileInfo(f.SourcePath).isFile();
        job.Rows.append({f.SourcePath, f.Name, f.ExtractPath, isMissing});
        (isMissing ? missing : packed) << f.SourcePath;
    }
    if (!missing.isEmpty() && !o.allowMissing)
        return Fail(err, SourcesMissing,
                    QStringLiteral("ファイルが %1 件見つかりません: %2").arg(missing.size()).arg(missing.join(QStringLiteral(", "))));
    job.ControlFileTime = Build::ControlFileTime(packed);

    UnlhaLibrary archiver;
    const Build::Outcome outcome = Build::BuildArchive(job, archiver);
    // The message may name many rows; one line on standard error.
    const QString message = QString(outcome.message).replace(QLatin1Char('\n'), QStringLiteral(" / "));
    switch (outcome.stop) {
    case Build::Stop::Refused: return Fail(err, Refused, message);
    case Build::Stop::Busy:
    case Build::Stop::Output: return Fail(err, NoOutput, message);
    case Build::Stop::ControlFile: return Fail(err, ControlFileFailed, message);
    case Build::Stop::Library: return Fail(err, LibraryFailed, message);
    case Build::Stop::None: break;
    }

    if (!o.quiet && !outcome.report.isEmpty()) {
        Print(out, outcome.report);
        if (!outcome.report.endsWith(QLatin1Char('\n')))
            Print(out, QStringLiteral("\n"));
    }
    std::fflush(out);
    if (!outcome.leftOut.isEmpty())
        Print(err, QStringLiteral("quorin-build: 見つからないため入れなかったファイル(%1 件): %2\n")
                       .arg(outcome.leftOut.size())
                       .arg(outcome.leftOut.join(QStringLiteral(", "))));
    if (!outcome.succeeded())
        return Fail(err, ArchiverFailed, outcome.verdict);
    if (!o.quiet)
        Print(out, outcome.verdict + QLatin1Char('\n'));
    return Built;
}

}  // namespace Headless
