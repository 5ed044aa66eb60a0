#include "SystemReason.h"

#include <cerrno>
#include <cstring>

namespace Build {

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
    default: return QString::fromLocal8Bit(std::strerror(error));
    }
}

}  // namespace Build
