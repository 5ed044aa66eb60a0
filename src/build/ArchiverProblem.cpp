#include "ArchiverProblem.h"

#include "SystemReason.h"

#include "lha/unlha32.h"

#include <QCoreApplication>

namespace Build {

namespace {

struct Text {
    Q_DECLARE_TR_FUNCTIONS(Build)
};

}  // namespace

ArchiverProblem ProblemFrom(int code, const QString& file, int error, const QString& text)
{
    ArchiverProblem p;
    switch (code) {
    case UNLHA_PROBLEM_NONE: return p;
    case UNLHA_PROBLEM_NOT_FOUND: p.kind = QStringLiteral("notFound"); break;
    case UNLHA_PROBLEM_READ: p.kind = QStringLiteral("read"); break;
    case UNLHA_PROBLEM_NOT_REGULAR: p.kind = QStringLiteral("notRegular"); break;
    case UNLHA_PROBLEM_WRITE: p.kind = QStringLiteral("write"); break;
    case UNLHA_PROBLEM_REFUSED: p.kind = QStringLiteral("refused"); break;
    case UNLHA_PROBLEM_NO_STUB: p.kind = QStringLiteral("noStub"); break;
    default: p.kind = QStringLiteral("other"); break;
    }
    p.file = file;
    p.error = error;
    p.reason = error ? SystemReason(error) : QString();
    p.text = text;
    return p;
}

QString ProblemLine(const ArchiverProblem& p, int result)
{
    const bool why = !p.reason.isEmpty();
    if (p.kind == u"notFound")
        return Text::tr("ファイルが見つかりません: %1").arg(p.file);
    if (p.kind == u"read")
        return why ? Text::tr("ファイルを読めません(%1): %2").arg(p.reason, p.file) : Text::tr("ファイルを読めません: %1").arg(p.file);
    if (p.kind == u"notRegular")
        return Text::tr("通常のファイルではありません(フォルダ、FIFO、デバイスなど): %1").arg(p.file);
    if (p.kind == u"write")
        return why ? Text::tr("書き込めません(%1): %2").arg(p.reason, p.file) : Text::tr("書き込めません: %1").arg(p.file);
    if (p.kind == u"refused")
        return Text::tr("書庫ライブラリがこのファイルを受け付けません: %1").arg(p.file);
    if (p.kind == u"noStub")
        return Text::tr("インストーラのスタブ(%1)が見つかりません。Quorin を入れ直してください").arg(p.file);
    return Text::tr("書庫ライブラリがエラーを返しました(結果 %1)。").arg(result);
}

}  // namespace Build
