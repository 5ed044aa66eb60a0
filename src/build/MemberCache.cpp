#include "MemberCache.h"

#include "SystemReason.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>

namespace Build {

QString CacheChoice::Folder() const
{
    if (!on)
        return {};
    return folder.isEmpty() ? DefaultCacheFolder() : QDir::cleanPath(folder);
}

QString DefaultCacheFolder()
{
    const QString xdg = qEnvironmentVariable("XDG_CACHE_HOME");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return QDir::cleanPath(xdg) + QStringLiteral("/quorin");
    const QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty())
        return {};
    return QDir::cleanPath(home) + QStringLiteral("/.cache/quorin");
}

bool ParseCacheSize(const QString& text, uint64_t* bytes)
{
    static const QRegularExpression form(QStringLiteral("^\\s*([0-9]{1,19})\\s*(?:([kKmMgGtT])(?:i?[bB])?)?\\s*$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return false;
    bool ok = false;
    const quint64 n = m.captured(1).toULongLong(&ok);
    if (!ok)
        return false;
    int shift = 0;
    switch (m.captured(2).isEmpty() ? u' ' : m.captured(2).at(0).toLower().unicode()) {
    case u'k': shift = 10; break;
    case u'm': shift = 20; break;
    case u'g': shift = 30; break;
    case u't': shift = 40; break;
    default: break;
    }
    if (shift && n > (UINT64_MAX >> shift))
        return false;
    const uint64_t value = n << shift;
    if (value < (uint64_t{1} << 20))
        return false;
    *bytes = value;
    return true;
}

CacheChoice CacheChoiceFrom(bool on, const QString& folder, const QString& size)
{
    CacheChoice c;
    c.on = on;
    c.folder = folder;
    uint64_t bytes = 0;
    if (ParseCacheSize(size, &bytes))
        c.maxBytes = bytes;
    return c;
}

QString CacheNote(int error, const QString& file)
{
    return QCoreApplication::translate("Build",
                                       "キャッシュのフォルダに書き込めないため、圧縮した結果を残せませんでした(%1): %2"
                                       "。作成には影響しませんが、次の作成は速くなりません")
        .arg(SystemReason(error), file);
}

}  // namespace Build
