#include "SystemReason.h"

#include <QCoreApplication>

#include <cerrno>

namespace Build {

namespace {
QString Tr(const char* text) { return QCoreApplication::translate("Build", text); }
}  // namespace

// Every reason in the UI's language: the system's own text follows the
// locale, which need not be the UI's, so it is never shown.
QString SystemReason(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT: return QStringLiteral("ディスクの空き容量が足りません");
    case EACCES:
    case EPERM: return QStringLiteral("アクセスが拒否されました");
    case EROFS: return QStringLiteral("読み取り専用の場所です");
    case ENOTDIR: return QStringLiteral("フォルダではありません");
    case ENOENT: return QStringLiteral("ファイルまたはフォルダがありません");
    case EISDIR: return QStringLiteral("フォルダです");
    case EEXIST: return QStringLiteral("同じ名前のものが既にあります");
    case EFBIG: return QStringLiteral("ファイルが大きすぎます");
    case EIO: return Tr("入出力エラーです(ディスクやネットワークの故障かもしれません)");
    case ENAMETOOLONG: return Tr("名前が長すぎます");
    case ELOOP: return Tr("シンボリックリンクが多すぎるか、循環しています");
    case EMFILE:
    case ENFILE: return Tr("開いているファイルが多すぎます");
    case EBUSY:
    case ETXTBSY: return Tr("ほかのプログラムが使用中です");
    case EXDEV: return Tr("別のファイルシステムへは移せません");
    case ENOTEMPTY: return Tr("フォルダが空ではありません");
    case ENOMEM: return Tr("メモリが足りません");
    case EAGAIN: return Tr("一時的に使えません。やり直してください");
    default: return Tr("システムのエラーです(エラー番号 %1)").arg(error);
    }
}

}  // namespace Build
