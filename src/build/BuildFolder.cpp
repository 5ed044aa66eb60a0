#include "BuildFolder.h"

#include "LhaPath.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstdlib>

namespace Build {

Places PlacesOf(const QString& exePath)
{
    Places p;
    const QFileInfo exe(exePath);
    p.exe = exe.absoluteFilePath();
    p.folder = exe.absolutePath();
    p.keptLha = KeptLhaPathOf(p.exe);
    p.key = QFileInfo(p.keptLha).fileName().toLower();
    p.lockFile = p.folder + QStringLiteral("/.") + p.key + QStringLiteral(".quorin.lock");
    return p;
}

QString PrivateFolderTemplate(const Places& places)
{
    return places.folder + QStringLiteral("/.") + places.key + QStringLiteral(".quorin-XXXXXX");
}

PrivateFolder::~PrivateFolder()
{
    if (!path_.isEmpty())
        QDir(path_).removeRecursively();
}

bool PrivateFolder::Create(const Places& places, int* error)
{
    QByteArray name = QFile::encodeName(PrivateFolderTemplate(places));
    if (!::mkdtemp(name.data())) {
        *error = errno;
        return false;
    }
    path_ = QFile::decodeName(name);
    return true;
}

QString WorkLhaName(const Places& places)
{
    const QString name = QFileInfo(places.keptLha).fileName();
    const bool plain = !name.startsWith(u'.') && !name.startsWith(u'-') && !name.contains(u'\\')
        && !name.contains(u'"') && !name.contains(u' ') && !name.contains(u'\t');
    return plain ? name : QStringLiteral("setup.lzh");
}

void RemoveLeftovers(const Places& places)
{
    QDir folder(places.folder);
    const QRegularExpression ours(QStringLiteral("^\\.%1\\.quorin-[A-Za-z0-9]{6}$").arg(QRegularExpression::escape(places.key)));
    for (const QString& name : folder.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (ours.match(name).hasMatch())
            QDir(folder.filePath(name)).removeRecursively();
    }
    // The archiver's temporary files beside its target: mkstemp's six
    // characters after ".tmp".
    const QStringList targets{QFileInfo(places.exe).fileName(), QFileInfo(places.keptLha).fileName(),
                              QFileInfo(LhaPathOf(places.exe)).fileName()};
    for (const QString& target : targets) {
        const QRegularExpression temp(QStringLiteral("^%1\\.tmp[A-Za-z0-9]{6}$").arg(QRegularExpression::escape(target)));
        for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            if (temp.match(name).hasMatch())
                QFile::remove(folder.filePath(name));
        }
    }
}

}  // namespace Build
