#include "document/FileKeys.h"

#include <QCoreApplication>
#include <QDir>

namespace FileKeys {

namespace {

struct Text {
    Q_DECLARE_TR_FUNCTIONS(FileKeys)
};

bool IsSlash(QChar c)
{
    return c == u'\\' || c == u'/';
}

// "C:\Work\" and "C:\Work" are the same prefix; "/" stays "/".
QString WithoutTrailingSlash(QString path)
{
    while (path.size() > 1 && IsSlash(path.back()) && !(path.size() == 3 && path[1] == u':'))
        path.chop(1);
    return path;
}

// What is left of key below prefix, or a null string when the prefix does
// not cover the key (it must end at a folder boundary).
QString Below(const QString& key, const QString& prefix)
{
    // "C:/Work" and "C:\Work" name the same folder.
    if (!QString(key).replace(u'\\', u'/').startsWith(QString(prefix).replace(u'\\', u'/'), Qt::CaseInsensitive))
        return {};
    if (key.size() == prefix.size())
        return QStringLiteral("");
    if (IsSlash(prefix.back()))
        return key.mid(prefix.size());
    if (!IsSlash(key[prefix.size()]))
        return {};
    return key.mid(prefix.size() + 1);
}

bool IsUnder(const QString& path, const QString& folder)
{
    const QString f = QDir::cleanPath(folder);
    return path.startsWith(f == QLatin1String("/") ? f : f + u'/');
}

}  // namespace

bool ParseMapping(const QString& text, Mapping* out, QString* reason)
{
    const qsizetype eq = text.indexOf(u'=');
    if (eq <= 0 || eq == text.size() - 1) {
        *reason = Text::tr("読み替えは「元のフォルダ=このマシンのフォルダ」の形で指定してください: %1").arg(text);
        return false;
    }
    const QString to = text.mid(eq + 1);
    if (!QDir::isAbsolutePath(to)) {
        *reason = Text::tr("読み替え先は絶対パスで指定してください: %1").arg(to);
        return false;
    }
    out->from = WithoutTrailingSlash(text.left(eq));
    out->to = QDir::cleanPath(to);
    return true;
}

QString MappingText(const Mapping& m)
{
    return m.from + u'=' + m.to;
}

bool IsWindowsKey(const QString& key)
{
    if (key.size() >= 2 && key[1] == u':' && key[0].isLetter() && key[0].unicode() < 128)
        return key.size() == 2 || IsSlash(key[2]);
    return key.startsWith(QLatin1String("\\\\"));
}

bool IsRelativeKey(const QString& key)
{
    return !key.isEmpty() && !key.startsWith(u'/') && !IsWindowsKey(key);
}

QString WindowsRoot(const QString& key)
{
    if (!IsWindowsKey(key))
        return {};
    if (key[1] == u':')
        return key.left(2).toUpper();
    const qsizetype server = key.indexOf(u'\\', 2);
    if (server < 0)
        return key;
    const qsizetype share = key.indexOf(u'\\', server + 1);
    return share < 0 ? key : key.left(share);
}

QString Resolve(const QString& key, const QString& listFolder, const Mappings& maps)
{
    const Mapping* best = nullptr;
    QString rest;
    for (const Mapping& m : maps) {
        const QString below = Below(key, m.from);
        if (!below.isNull() && (!best || m.from.size() > best->from.size())) {
            best = &m;
            rest = below;
        }
    }
    if (best) {
        rest.replace(u'\\', u'/');
        return QDir::cleanPath(rest.isEmpty() ? best->to : best->to + u'/' + rest);
    }
    if (IsWindowsKey(key) || key.isEmpty())
        return {};
    if (key.startsWith(u'/'))
        return key;
    return QDir::cleanPath(QDir(listFolder).absoluteFilePath(key));
}

QString ForSave(const QString& localPath, const QString& loadedKey, const QString& listFolder)
{
    if (loadedKey.isEmpty()) {
        if (listFolder.isEmpty() || !localPath.startsWith(u'/') || !IsUnder(QDir::cleanPath(localPath), listFolder))
            return localPath;
        return QDir(listFolder).relativeFilePath(localPath);
    }
    if (!IsRelativeKey(loadedKey) || listFolder.isEmpty())
        return loadedKey;
    if (Resolve(loadedKey, listFolder) == QDir::cleanPath(localPath))
        return loadedKey;
    return QDir(listFolder).relativeFilePath(localPath);
}

QString FolderForSave(const QString& folder, const QString& stored, const QString& listFolder, const Mappings& maps)
{
    const QString clean = QDir::cleanPath(folder);
    if (!stored.isEmpty() && Resolve(stored, listFolder, maps) == clean)
        return stored;
    if (IsWindowsKey(stored)) {
        const Mapping* best = nullptr;
        for (const Mapping& m : maps) {
            if ((clean == m.to || IsUnder(clean, m.to)) && (!best || m.to.size() > best->to.size()))
                best = &m;
        }
        if (best) {
            QString rest = clean.mid(best->to.size());
            rest.replace(u'/', u'\\');
            return best->from + (rest.isEmpty() || rest.startsWith(u'\\') ? rest : u'\\' + rest);
        }
    }
    if (IsRelativeKey(stored) && !listFolder.isEmpty()) {
        if (clean == QDir::cleanPath(listFolder))
            return QStringLiteral(".");
        if (IsUnder(clean, listFolder))
            return QDir(listFolder).relativeFilePath(clean);
    }
    return folder;
}

}  // namespace FileKeys
