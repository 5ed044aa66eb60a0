#include "document/FileEntryText.h"

#include "document/FileKeys.h"
#include "document/SetupText.h"

namespace FileEntryText {

namespace {

bool Quoted(const QString& text)
{
    return text.size() >= 2 && text.startsWith(u'"') && text.endsWith(u'"');
}

QString Unquoted(const QString& text)
{
    return Quoted(text) ? text.mid(1, text.size() - 2) : text;
}

bool Blank(QChar c)
{
    return c == u' ' || c == u'\t';
}

} // namespace

QString ReadKey(const QString& raw)
{
    return Unquoted(SetupText::Trimmed(raw));
}

QString ReadValue(const QString& raw)
{
    return Unquoted(SetupText::Trimmed(raw));
}

QString NameOf(const QString& key)
{
    const qsizetype slash = key.lastIndexOf(u'/');
    const qsizetype back = FileKeys::IsWindowsKey(key) ? key.lastIndexOf(u'\\') : -1;
    return key.mid(std::max(slash, back) + 1);
}

QString KeyText(const QString& key)
{
    if (key.isEmpty() || key.contains(u'=') || key.contains(u'\r') || key.contains(u'\n') || key.contains(QChar(0)))
        return {};
    QString text = key;
    if (FileKeys::IsRelativeKey(key) && (Blank(key.front()) || key.startsWith(u'[') || key.startsWith(u';')))
        text.prepend(QStringLiteral("./"));
    if (Blank(text.front()) || Blank(text.back()) || text.startsWith(u'"'))
        text = u'"' + text + u'"';
    return text;
}

QString ValueText(const QString& value)
{
    if (!value.isEmpty() && (Blank(value.front()) || Blank(value.back()) || Quoted(value)))
        return u'"' + value + u'"';
    return value;
}

} // namespace FileEntryText
