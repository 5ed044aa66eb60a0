#include "SignCommand.h"

#include <QCoreApplication>

namespace Build {

namespace {
struct Text {
    Q_DECLARE_TR_FUNCTIONS(Build)
};
}  // namespace

bool ParseSignCommand(const QString& text, QStringList* words, QString* reason)
{
    words->clear();
    QString word;
    bool inWord = false;
    QChar quote;  // the quote that is open, or none
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quote == u'\'') {
            if (c == u'\'')
                quote = QChar();
            else
                word += c;
        } else if (quote == u'"') {
            if (c == u'"')
                quote = QChar();
            else if (c == u'\\' && i + 1 < text.size() && (text[i + 1] == u'"' || text[i + 1] == u'\\'))
                word += text[++i];
            else
                word += c;
        } else if (c == u' ' || c == u'\t') {
            if (inWord)
                words->append(word);
            word.clear();
            inWord = false;
        } else {
            inWord = true;
            if (c == u'\'' || c == u'"')
                quote = c;
            else if (c == u'\\' && i + 1 < text.size())
                word += text[++i];
            else
                word += c;
        }
    }
    if (!quote.isNull()) {
        *reason = Text::tr("--sign のコマンドの引用符 %1 が閉じていません: %2").arg(quote, text);
        return false;
    }
    if (inWord)
        words->append(word);
    if (words->isEmpty()) {
        *reason = Text::tr("--sign には署名するコマンドが必要です(例: --sign 'sign-tool {}')");
        return false;
    }
    bool named = false;
    for (const QString& w : *words)
        named = named || w.contains(QStringLiteral("{}"));
    if (!named) {
        *reason = Text::tr("--sign のコマンドに署名するファイルの置き場所 {} がありません: %1").arg(text);
        return false;
    }
    return true;
}

QStringList SignArguments(const QStringList& words, const QString& path)
{
    QStringList out;
    for (const QString& w : words)
        out.append(QString(w).replace(QStringLiteral("{}"), path));
    return out;
}

}  // namespace Build
