#include "Freshness.h"

#include "FileRowFormat.h"
#include "FileRows.h"

#include <QFileInfo>
#include <QLabel>

namespace Freshness {

void CheckFreshness(FileRows& rows, const QString& archiveFolder, const QString& archiveName, const Panels& panels)
{
    panels.info->setText(QString());
    if (archiveName.isEmpty())
        return;
    const QString exePath = archiveFolder + u'/' + archiveName;
    panels.exeName->setText(exePath);
    const QFileInfo exe(exePath);
    if (!exe.isFile() || exe.isHidden())
        return;
    const qint64 exeStamp = FileRowFormat::Stamp(exe.lastModified());
    panels.exeDate->setText(FileRowFormat::StampText(exeStamp));
    if (rows.MarkNewer(exeStamp))
        panels.info->setText(NewerNotice());
}

}  // namespace Freshness
