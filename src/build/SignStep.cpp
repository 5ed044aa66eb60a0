#include "SignStep.h"

#include "QFileByteSource.h"
#include "SignCommand.h"
#include "SystemReason.h"

#include "core/payload.h"
#include "core/pe_certificate.h"
#include "lha/decode.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cerrno>
#include <cstdio>

namespace Build {

namespace {

struct Text {
    Q_DECLARE_TR_FUNCTIONS(Build)
};

// The name the stub part is signed under: what the installer writes it as.
const char kUninstallerName[] = "quorin-uninstall.exe";

// The stub part of `exe` ends where the archive starts.
bool ArchiveStart(const QString& exe, uint64_t* start)
{
    QFile file(exe);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QFileByteSource bytes(file);
    return lha::find_archive(bytes, qsfx::kMaxArchiveStart, *start) == lha::Status::Ok;
}

QByteArray ReadPart(const QString& path, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(size);
}

bool WriteAllTo(QFile& out, const QByteArray& bytes) { return out.write(bytes) == bytes.size(); }

// `signedStub`, then `exe` from `from` on, as `target`.
bool Compose(const QByteArray& signedStub, const QString& exe, qint64 from, const QString& target, QString* reason)
{
    QFile in(exe);
    QFile out(target);
    if (!in.open(QIODevice::ReadOnly) || !in.seek(from)) {
        *reason = SystemReason(errno);
        return false;
    }
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || !WriteAllTo(out, signedStub)) {
        *reason = SystemReason(errno);
        return false;
    }
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty() || !WriteAllTo(out, chunk)) {
            *reason = SystemReason(errno ? errno : EIO);
            return false;
        }
    }
    if (!out.flush()) {
        *reason = SystemReason(errno);
        return false;
    }
    return true;
}

// What the installer checks of itself before it writes anything.
QString InstallerProblem(const QString& exe, uint64_t stubSize)
{
    QFile file(exe);
    if (!file.open(QIODevice::ReadOnly))
        return SystemReason(errno);
    QFileByteSource bytes(file);
    qsfx::Payload payload;
    std::string error;
    if (qsfx::open_payload(bytes, nullptr, payload, error) != lha::Status::Ok)
        return QString::fromStdString(error);
    if (payload.archive_offset != stubSize)
        return Text::tr("書庫の位置が署名したスタブの後ろではありません(%1 バイト目)").arg(payload.archive_offset);
    return {};
}

QString Tail(const QByteArray& output)
{
    QString text = QString::fromLocal8Bit(output).trimmed();
    if (text.size() > 600)
        text = QStringLiteral("…") + text.right(600);
    return text;
}

}  // namespace

SignResult RunSignHook(const QStringList& words, const QString& file, const std::atomic<bool>* cancel, QString* problem)
{
    const QStringList argv = SignArguments(words, file);
    QProcess hook;
    hook.setProcessChannelMode(QProcess::MergedChannels);
    hook.setStandardInputFile(QProcess::nullDevice());
    hook.start(argv.first(), argv.mid(1));
    if (!hook.waitForStarted(-1)) {
        // Qt's own reason carries the system's words, in the locale's language.
        *problem = Text::tr("署名コマンド %1 を起動できません: %2").arg(argv.first(), Text::tr("見つからないか、実行できません"));
        return SignResult::Failed;
    }
    while (!hook.waitForFinished(100)) {
        if (hook.state() == QProcess::NotRunning)
            break;
        if (cancel && cancel->load()) {
            hook.kill();
            hook.waitForFinished(-1);
            return SignResult::Cancelled;
        }
    }
    const QString said = Tail(hook.readAll());
    if (hook.exitStatus() != QProcess::NormalExit || hook.exitCode() != 0) {
        *problem = hook.exitStatus() == QProcess::NormalExit
            ? Text::tr("署名コマンドが失敗しました(終了コード %1): %2").arg(hook.exitCode()).arg(QFileInfo(file).fileName())
            : Text::tr("署名コマンドが異常終了しました: %1").arg(QFileInfo(file).fileName());
        if (!said.isEmpty())
            *problem += QStringLiteral("\n") + said;
        return SignResult::Failed;
    }
    if (!QFileInfo(file).isFile()) {
        *problem = Text::tr("署名コマンドの後に %1 がありません").arg(QFileInfo(file).fileName());
        return SignResult::Failed;
    }
    return SignResult::Signed;
}

SignResult SignInstaller(const QString& exe, const QStringList& words, const std::atomic<bool>* cancel, QString* problem)
{
    uint64_t start = 0;
    if (!ArchiveStart(exe, &start)) {
        *problem = Text::tr("署名の前に、作成した自己解凍書庫の書庫を読めません");
        return SignResult::Failed;
    }
    const QString folder = QFileInfo(exe).absolutePath();

    // 1. The stub part, as the uninstaller it becomes.
    const QString stubPath = folder + u'/' + QLatin1String(kUninstallerName);
    QByteArray stub = ReadPart(exe, qint64(start));
    if (stub.size() != qint64(start)) {
        *problem = Text::tr("作成した自己解凍書庫を読めません: %1").arg(SystemReason(errno));
        return SignResult::Failed;
    }
    qsfx::settle_certificate_entry(reinterpret_cast<uint8_t*>(stub.data()), size_t(stub.size()));
    {
        QFile out(stubPath);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || !WriteAllTo(out, stub)) {
            *problem = Text::tr("スタブを書き出せません: %1").arg(SystemReason(errno));
            return SignResult::Failed;
        }
    }
    SignResult r = RunSignHook(words, stubPath, cancel, problem);
    if (r != SignResult::Signed)
        return r;
    QFile signedFile(stubPath);
    if (!signedFile.open(QIODevice::ReadOnly)) {
        *problem = Text::tr("署名したスタブを読めません: %1").arg(SystemReason(errno));
        return SignResult::Failed;
    }
    // The installer looks for its archive only a little way past the
    // program: a signature is a few KiB (payload_layout.h).
    QByteArray signedStub = signedFile.read(qint64(qsfx::kMaxArchiveStart) + 1);
    signedFile.close();
    lha::MemorySource signedBytes(signedStub.constData(), size_t(signedStub.size()));
    const uint64_t imageEnd = qsfx::pe_overlay_start(signedBytes);
    if (imageEnd != 0 && !qsfx::archive_in_reach(imageEnd, uint64_t(signedStub.size()))) {
        *problem = Text::tr("署名したスタブのプログラムの後ろに %1 バイトあります。インストーラーが書庫を見つけられません")
                       .arg(signedStub.size() - qint64(imageEnd));
        return SignResult::Failed;
    }
    // 2. The installer's entry would name the stub's signature.
    if (qsfx::set_certificate_entry(reinterpret_cast<uint8_t*>(signedStub.data()), size_t(signedStub.size()), 0, 0)
        == qsfx::CertificateEntry::NotPe) {
        *problem = Text::tr("署名コマンドの後、スタブが Windows の実行ファイルではありません");
        return SignResult::Failed;
    }
    const QString composed = exe + QStringLiteral(".signing");
    QString reason;
    if (!Compose(signedStub, exe, qint64(start), composed, &reason)
        || std::rename(QFile::encodeName(composed).constData(), QFile::encodeName(exe).constData()) != 0) {
        if (reason.isEmpty())
            reason = SystemReason(errno);
        QFile::remove(composed);
        *problem = Text::tr("署名したスタブから自己解凍書庫を作れません: %1").arg(reason);
        return SignResult::Failed;
    }
    QFile::remove(stubPath);

    // 3.
    r = RunSignHook(words, exe, cancel, problem);
    if (r != SignResult::Signed)
        return r;

    // 4.
    if (const QString why = InstallerProblem(exe, uint64_t(signedStub.size())); !why.isEmpty()) {
        *problem = Text::tr("署名した自己解凍書庫をインストーラーが受け付けません: %1").arg(why);
        return SignResult::Failed;
    }
    return SignResult::Signed;
}

}  // namespace Build
