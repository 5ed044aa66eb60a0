#include "outside/SystemError.h"

#include <QCoreApplication>

#include <cerrno>

namespace SystemError {

namespace {

struct Text {
    Q_DECLARE_TR_FUNCTIONS(SystemError)
};
}  // namespace

// Every reason in the UI's language: the system's own text follows the
// locale, which need not be the UI's, so it is never shown.
QString Reason(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT: return Text::tr("ディスクの空き容量が足りません");
    case EACCES:
    case EPERM: return Text::tr("アクセスが拒否されました");
    case EROFS: return Text::tr("読み取り専用の場所です");
    case ENOTDIR: return Text::tr("フォルダではありません");
    case ENOENT: return Text::tr("ファイルまたはフォルダがありません");
    case EISDIR: return Text::tr("フォルダです");
    case EEXIST: return Text::tr("同じ名前のものが既にあります");
    case EFBIG: return Text::tr("ファイルが大きすぎます");
    case EIO: return Text::tr("入出力エラーです(ディスクやネットワークの故障かもしれません)");
    case ENAMETOOLONG: return Text::tr("名前が長すぎます");
    case ELOOP: return Text::tr("シンボリックリンクが多すぎるか、循環しています");
    case EMFILE:
    case ENFILE: return Text::tr("開いているファイルが多すぎます");
    case EBUSY:
    case ETXTBSY: return Text::tr("ほかのプログラムが使用中です");
    case EXDEV: return Text::tr("別のファイルシステムへは移せません");
    case ENOTEMPTY: return Text::tr("フォルダが空ではありません");
    case ENOMEM: return Text::tr("メモリが足りません");
    case EAGAIN: return Text::tr("一時的に使えません。やり直してください");
    default: return Text::tr("システムのエラーです(エラー番号 %1)").arg(error);
    }
}

}  // namespace SystemError
