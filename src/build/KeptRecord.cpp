#include "KeptRecord.h"

#include "BuildFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>

namespace Build {

namespace {

constexpr char kHeading[] = "quorin kept lha 1";

// The file as the record holds it; empty when it cannot be read.
QString FileState(const QString& path)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    return QStringLiteral("%1 %2 %3 %4.%5 %6.%7")
        .arg(quint64(st.st_dev))
        .arg(quint64(st.st_ino))
        .arg(qint64(st.st_size))
        .arg(qint64(st.st_mtim.tv_sec))
        .arg(qint64(st.st_mtim.tv_nsec), 9, 10, QLatin1Char('0'))
        .arg(qint64(st.st_ctim.tv_sec))
        .arg(qint64(st.st_ctim.tv_nsec), 9, 10, QLatin1Char('0'));
}

QString OutputKey(const QString& exe) { return QDir::cleanPath(QFileInfo(exe).absoluteFilePath()); }

}  // namespace

QString KeptRecordPath(const Places& places)
{
    QString path = places.lockFile;
    path.chop(int(sizeof("lock") - 1));
    return path + QStringLiteral("kept");
}

void RecordKept(const Places& places)
{
    const QString state = FileState(places.keptLha);
    if (state.isEmpty()) {
        QFile::remove(KeptRecordPath(places));
        return;
    }
    QSaveFile record(KeptRecordPath(places));
    if (!record.open(QIODevice::WriteOnly))
        return;
    const QByteArray text = QByteArray(kHeading) + '\n' + OutputKey(places.exe).toUtf8() + '\n' + state.toUtf8() + '\n';
    record.write(text);
    record.commit();   // a record that cannot be written leaves the file unrecognised, no more
}

bool KeptByRecord(const Places& places)
{
    QFile record(KeptRecordPath(places));
    if (!record.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> lines = record.read(64 * 1024).split('\n');
    if (lines.size() < 3 || lines[0] != kHeading || QString::fromUtf8(lines[1]) != OutputKey(places.exe))
        return false;
    const QString state = FileState(places.keptLha);
    return !state.isEmpty() && QString::fromUtf8(lines[2]) == state;
}

}  // namespace Build
