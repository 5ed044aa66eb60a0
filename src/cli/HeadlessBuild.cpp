#include "HeadlessBuild.h"

#include "BuildResult.h"
#include "ProgressLine.h"
#include "SettingOverride.h"

#include "build/ArchiveBuild.h"
#include "build/BuildJob.h"
#include "build/ControlFiles.h"
#include "build/SignCommand.h"
#include "document/FileKeys.h"
#include "document/PackList.h"
#include "document/PackListReader.h"
#include "outside/ProfileFile.h"
#include "outside/UnlhaLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Headless {

namespace {

const char kHelp[] =
    "使い方: quorin-build PACKLIST [-o OUTPUT.exe] [--keep-lha] [-q | -v] [--allow-missing]\n"
    "                    [--set KEY=VALUE]... [--dry-run] [--json] [--warnings-as-errors]\n"
    "                    [--map 元=先]... [--sign 'コマンド {}']\n"
    "\n"
    "保存済みのパックリスト(.qrnl)から、プログラムの「自己解凍書庫作成」と同じ\n"
    "手順で自己解凍書庫を作成します。ダイアログは出しません。パックリストは読む\n"
    "だけで、書き換えません。PACKLIST が - のときは標準入力から読みます(相対の\n"
    "出力先は今のフォルダから数えます)。\n"
    "\n"
    "  -o OUTPUT.exe    作成する自己解凍書庫。省略するとパックリストに保存された\n"
    "                   書庫の名前とフォルダ(PACK の NAME と PATH)\n"
    "  --keep-lha       途中の .lzh ファイルを自己解凍書庫の隣に残す\n"
    "  -q, --quiet      書庫ライブラリの報告も結果の行も進み具合も表示しない\n"
    "                   (エラーと警告だけ)\n"
    "  -v, --verbose    作成の前に入れるファイルとその置き場所を、作成の後に\n"
    "                   自己解凍書庫の SHA-256 を表示する\n"
    "  --allow-missing  見つからないファイルを失敗にせず、プログラムと同じく\n"
    "                   除いて作成する(除いたファイルは標準エラーに表示)\n"
    "  --set KEY=VALUE  パックリストの設定(SET の $InstallTitle など)をこの作成だけ\n"
    "                   変える。パックリストは書き換えない。何度でも指定できる\n"
    "  --dry-run        何も書き込まず、入れるファイル、その置き場所、作成前の\n"
    "                   検査で見つかった問題をすべて表示する\n"
    "  --json           結果を JSON で標準出力に書く(入れたファイルとその大きさと\n"
    "                   圧縮法、結果、警告、自己解凍書庫の SHA-256)\n"
    "  --warnings-as-errors  警告(見つからず除くファイル、入れるファイルがない)が\n"
    "                   あれば、何も書き込まずに終了コード 9 で終わる\n"
    "  --map 元=先      パックリストのファイルのパスの先頭「元」(大文字小文字を\n"
    "                   区別しない)を、このマシンのフォルダ「先」と読み替える。\n"
    "                   例: --map 'C:\\Work=/home/me/work'。「元」より下の \\ は /\n"
    "                   と読む。何度でも指定できる\n"
    "  --sign 'コマンド {}'  作成した自己解凍書庫に署名するコマンド。まずスタブ\n"
    "                   (アンインストーラーになる部分)に、次にそれから作った\n"
    "                   自己解凍書庫に、それぞれ一度ずつ実行する。{} は署名する\n"
    "                   ファイルのパス(一つの引数として渡す)に置き換わる。コマンドは\n"
    "                   シェルを通さず、空白で区切り、'…' と \"…\" でまとめる。\n"
    "                   ファイルをその場で署名し、0 で終わること。失敗すると\n"
    "                   何も置かず終了コード 1 で終わる\n"
    "  --help           この説明を表示する\n"
    "  --version        版を表示する\n"
    "\n"
    "相対パスのファイルは、パックリストのあるフォルダから数えます。\n"
    "\n"
    "同じ出力への作成が別に動いているときは、それが終わるまで待ちます。\n"
    "標準エラーが端末のときは、進み具合(割合、バイト数、処理中のファイル)を\n"
    "1 行で表示します。Ctrl+C で作成を中止します。前の自己解凍書庫も\n"
    "パックリストもそのまま残り、途中のファイルは残りません。\n"
    "\n"
    "自己解凍書庫の先頭はインストーラのプログラム(64 KiB を超え 128 KiB 以内)\n"
    "です。lhasa と bsdtar は先頭 64 KiB の中しか書庫を探さないので、自己解凍\n"
    "書庫の中身を表示しません。quorin-lha l と 7z l は表示します。そのための\n"
    "エラーや警告は出しません。インストーラのプロパティ(バージョン情報)には\n"
    "$InstallTitle、$Version、$Publisher が入ります。\n"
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
    "終了コード: 0 作成した; 1 書庫ライブラリか署名コマンドが失敗した; 2 コマンドラインの\n"
    "誤り; 3 パックリストがない、または読めない; 4 使える出力先がない; 5 ファイルが\n"
    "見つからない; 6 制御ファイルを作成できない; 7 書庫ライブラリを読み込めない;\n"
    "8 インストーラが受け付けない名前や設定がある(何も書き込んでいない);\n"
    "9 --warnings-as-errors で警告があった(何も書き込んでいない); 130 Ctrl+C で\n"
    "中止した。\n"
    "--dry-run は作成と同じ順に検査し、作成が止まるはずのコード(5, 4, 8, 9)か 0 で\n"
    "終わります。\n";

struct Options {
    QString packList;
    QString output;
    bool keepLha = false;
    bool quiet = false;
    bool allowMissing = false;
    bool help = false;
    bool verbose = false;
    bool dryRun = false;
    bool json = false;
    bool warningsAsErrors = false;
    QList<Setting> settings;
    FileKeys::Mappings maps;
    QStringList sign;  // the hook's words; empty: no signing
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
        } else if (a == QLatin1String("--verbose") || a == QLatin1String("-v")) {
            o.verbose = true;
        } else if (a == QLatin1String("--dry-run")) {
            o.dryRun = true;
        } else if (a == QLatin1String("--json")) {
            o.json = true;
        } else if (a == QLatin1String("--warnings-as-errors")) {
            o.warningsAsErrors = true;
        } else if (a == QLatin1String("--set")) {
            Setting setting;
            if (i + 1 >= args.size()) {
                *reason = QStringLiteral("--set には 名前=値 が必要です");
                return false;
            }
            if (!ParseSetting(args[++i], &setting, reason))
                return false;
            o.settings.append(setting);
        } else if (a == QLatin1String("--sign")) {
            if (i + 1 >= args.size()) {
                *reason = QStringLiteral("--sign には署名するコマンドが必要です(例: --sign 'sign-tool {}')");
                return false;
            }
            if (!Build::ParseSignCommand(args[++i], &o.sign, reason))
                return false;
        } else if (a == QLatin1String("-o") || a == QLatin1String("--output")) {
            if (i + 1 >= args.size()) {
                *reason = QStringLiteral("%1 にはファイル名が必要です").arg(a);
                return false;
            }
            o.output = args[++i];
        } else if (a == QLatin1String("--map") || a.startsWith(QLatin1String("--map="))) {
            if (a == QLatin1String("--map") && i + 1 >= args.size()) {
                *reason = QStringLiteral("--map には「元のフォルダ=このマシンのフォルダ」が必要です");
                return false;
            }
            FileKeys::Mapping m;
            if (!FileKeys::ParseMapping(a == QLatin1String("--map") ? args[++i] : a.mid(6), &m, reason))
                return false;
            o.maps.append(m);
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
    if (o.quiet && o.verbose) {
        *reason = QStringLiteral("-q と -v は一緒に指定できません");
        return false;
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

// The pack list from a file, or from standard input for "-". False with the
// exit code's reason when there is none to read.
bool ReadPackList(const QString& name, ProfileFile& profile, QString* reason)
{
    if (name == QLatin1String("-")) {
        QFile in;
        if (!in.open(stdin, QIODevice::ReadOnly)) {
            *reason = QStringLiteral("標準入力を読めません");
            return false;
        }
        const QByteArray bytes = in.readAll();
        if (bytes.trimmed().isEmpty()) {
            *reason = QStringLiteral("標準入力のパックリストが空です");
            return false;
        }
        profile.setText(ProfileText::Decode(bytes));
        return true;
    }
    const QFileInfo packList(name);
    if (!packList.isFile()) {
        *reason = QStringLiteral("パックリストがありません: %1").arg(name);
        return false;
    }
    if (!packList.isReadable()) {
        *reason = QStringLiteral("パックリストを読めません: %1").arg(name);
        return false;
    }
    profile.setFileName(packList.absoluteFilePath());
    if (!profile.Readable()) {
        // Present but beyond what a pack list may hold (64 MB), or unreadable.
        *reason = QStringLiteral("パックリストを読めません(大きすぎるか、読み取りに失敗しました): %1").arg(name);
        return false;
    }
    return true;
}

QList<PlannedFile> Plan(const Build::Job& job)
{
    QList<PlannedFile> planned;
    const Build::ControlFileSet control = Build::ComposeControlFiles(*job.Settings);
    if (control.hasSetup)
        planned.append({QStringLiteral("$"), {}, control.setup.size()});
    if (control.hasNotice)
        planned.append({QStringLiteral("!"), {}, control.notice.size()});
    for (const Build::SourceRow& row : job.Rows) {
        if (!row.Missing)
            planned.append({row.ExtractPath.isEmpty() ? row.Name : row.ExtractPath + u'\\' + row.Name, row.SourcePath,
                            QFileInfo(row.SourcePath).size()});
    }
    return planned;
}

QString NothingToPack() { return QStringLiteral("入れるファイルがありません(制御ファイルだけの自己解凍書庫になります)"); }

// What the build would warn of; --warnings-as-errors stops on them. Without
// --allow-missing a missing file is an error, not a warning.
QStringList Warnings(const Build::Job& job, bool allowMissing)
{
    QStringList warnings;
    bool any = false;
    for (const Build::SourceRow& row : job.Rows) {
        if (row.Missing && allowMissing)
            warnings << QStringLiteral("見つからないため入れないファイル: %1").arg(row.SourcePath);
        any = any || !row.Missing;
    }
    if (!any)
        warnings << NothingToPack();
    return warnings;
}

void PrintJson(std::FILE* out, const BuildResult& result)
{
    const QByteArray json = JsonText(result);
    std::fwrite(json.constData(), 1, static_cast<size_t>(json.size()), out);
    std::fflush(out);
}

// Ends the run: the JSON document when asked for, and the one line on
// standard error of a failure.
int Finish(const Options& o, BuildResult& result, std::FILE* out, std::FILE* err, int code, const QString& message)
{
    result.exitCode = code;
    if (code != Built) {
        result.verdict = QStringLiteral("failed");
        result.message = message;
    }
    if (o.json)
        PrintJson(out, result);
    return code == Built ? code : Fail(err, code, message);
}

int DryRun(const Options& o, const Build::Job& job, BuildResult& result, std::FILE* out, std::FILE* err)
{
    const Build::Findings found = Build::PreCheck(job);
    if (!found.output.isEmpty())
        result.problems << found.output;
    result.problems += found.refused;
    if (!o.json)
        Print(out, PlanText(result));

    int code = Built;
    QString why;
    if (!result.missing.isEmpty() && !o.allowMissing) {
        code = SourcesMissing;
        why = QStringLiteral("ファイルが %1 件見つかりません").arg(result.missing.size());
    } else if (!found.output.isEmpty()) {
        code = NoOutput;
        why = QString(found.output).replace(QLatin1Char('\n'), QStringLiteral(" / "));
    } else if (!found.refused.isEmpty()) {
        code = Refused;
        why = QStringLiteral("インストーラが受け付けない名前や設定が %1 件あります").arg(found.refused.size());
    } else if (!result.warnings.isEmpty() && o.warningsAsErrors) {
        code = WarningsAsErrors;
        why = QStringLiteral("警告が %1 件あります(--warnings-as-errors)").arg(result.warnings.size());
    }
    if (code == Built) {
        result.verdict = QStringLiteral("ready");
        result.message = QStringLiteral("作成できます(試しのため何も書き込んでいません)");
        if (!o.json && !o.quiet)
            Print(out, result.message + u'\n');
    }
    return Finish(o, result, out, err,
                  code, QStringLiteral("作成できません(何も書き込んでいません): ") + why);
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

    BuildResult result;
    result.dryRun = o.dryRun;
    ProfileFile profile;
    if (!ReadPackList(o.packList, profile, &reason))
        return Finish(o, result, out, err, PackListUnreadable, reason);
    // Only in memory: the pack list is never written.
    ApplySettings(o.settings, profile);
    const bool fromStdin = o.packList == QLatin1String("-");
    // From standard input, a relative PACK PATH counts from the working folder.
    const QFileInfo packList = fromStdin ? QFileInfo(QDir::current(), o.packList) : QFileInfo(o.packList);
    PackList doc;
    PackListReader::Read(profile, doc);

    const QString exePath = OutputPath(o, doc, packList);
    if (exePath.isEmpty())
        return Finish(o, result, out, err, NoOutput,
                      QStringLiteral("出力先がありません: -o OUTPUT.exe を指定するか、パックリストに書庫の名前とフォルダを保存してください"));
    const QFileInfo exe(exePath);
    result.output = exe.absoluteFilePath();
    // A dry run leaves these to the engine's check, which lists them with
    // everything else it finds.
    if (!o.dryRun && !exe.absoluteDir().exists())
        return Finish(o, result, out, err, NoOutput, QStringLiteral("出力先のフォルダがありません: %1").arg(exe.absolutePath()));
    if (!o.dryRun && exe.isDir())
        return Finish(o, result, out, err, NoOutput, QStringLiteral("出力先はフォルダです: %1").arg(exePath));

    Build::JobSource source{exe.absoluteFilePath(), OutputPath(Options{}, doc, packList),
                            fromStdin ? QString() : packList.absoluteFilePath(), o.keepLha, {}};
    QStringList missing;
    const QString listFolder = packList.absolutePath();
    for (const PackFile& f : doc.Files) {
        const QString local = FileKeys::Resolve(f.SourcePath, listFolder, o.maps);
        const bool isMissing = !QFileInfo(local).isFile();
        source.Rows.append({isMissing ? f.SourcePath : local, f.Name, f.ExtractPath, isMissing});
        // The key as listed, and where it was looked for when that differs.
        if (!isMissing)
            continue;
        if (local.isEmpty())
            missing << QStringLiteral("%1 (読み替えがありません: --map)").arg(f.SourcePath);
        else
            missing << (local == f.SourcePath ? local : QStringLiteral("%1 (%2)").arg(f.SourcePath, local));
    }
    Build::Job job = Build::MakeJob(source);
    job.Settings = &profile;
    job.WritePack = false;
    job.WaitForLock = true;
    job.SignCommand = o.sign;
    result.planned = Plan(job);
    result.missing = missing;
    result.warnings = Warnings(job, o.allowMissing);
    if (o.dryRun)
        return DryRun(o, job, result, out, err);
    if (!missing.isEmpty() && !o.allowMissing)
        return Finish(o, result, out, err, SourcesMissing,
                      QStringLiteral("ファイルが %1 件見つかりません: %2").arg(missing.size()).arg(missing.join(QStringLiteral(", "))));
    if (!result.warnings.isEmpty() && o.warningsAsErrors)
        return Finish(o, result, out, err, WarningsAsErrors,
                      QStringLiteral("警告があるため作成しません(--warnings-as-errors): ") + result.warnings.join(QStringLiteral(" / ")));
    if (missing.size() == job.Rows.size())
        Print(err, QStringLiteral("quorin-build: 警告: %1\n").arg(NothingToPack()));
    if (o.verbose && !o.json) {
        Print(out, PlanText(result));
        std::fflush(out);
    }

    UnlhaLibrary archiver;
    Build::Outcome outcome;
    {
        ProgressLine line(err, !o.quiet);
        InterruptCatcher interrupt;
        if (line.active())
            job.Progress = [&line](qint64 done, qint64 total, const QString& member) { line.Show(done, total, member); };
        job.Cancel = &InterruptCatcher::flag();
        outcome = Build::BuildArchive(job, archiver);
    }
    // The message may name many rows; one line on standard error.
    const QString message = QString(outcome.message).replace(QLatin1Char('\n'), QStringLiteral(" / "));
    if (outcome.stop == Build::Stop::Refused)
        result.problems = Build::PreCheck(job).refused;
    switch (outcome.stop) {
    case Build::Stop::Refused: return Finish(o, result, out, err, Refused, message);
    case Build::Stop::Busy:
    case Build::Stop::Output: return Finish(o, result, out, err, NoOutput, message);
    case Build::Stop::ControlFile: return Finish(o, result, out, err, ControlFileFailed, message);
    case Build::Stop::Library: return Finish(o, result, out, err, LibraryFailed, message);
    case Build::Stop::Cancelled: return Finish(o, result, out, err, Cancelled, message);
    case Build::Stop::None: break;
    }

    result.report = outcome.report;
    if (!o.quiet && !o.json && !outcome.report.isEmpty()) {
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
        return Finish(o, result, out, err, ArchiverFailed, QString(outcome.verdict).replace(QLatin1Char('\n'), QStringLiteral(" / ")));

    result.verdict = QStringLiteral("built");
    result.message = outcome.verdict;
    const QFileInfo built(exe.absoluteFilePath());  // `exe` holds what was there before
    result.size = built.isFile() ? built.size() : -1;
    result.sha256 = Sha256Of(exe.absoluteFilePath());
    result.read = InstallerMembers(exe.absoluteFilePath(), &result.members);
    if (o.json)
        return Finish(o, result, out, err, Built, {});
    if (!o.quiet)
        Print(out, outcome.verdict + QLatin1Char('\n'));
    if (o.verbose)
        Print(out, QStringLiteral("SHA-256: %1\n").arg(result.sha256));
    return Built;
}

}  // namespace Headless
