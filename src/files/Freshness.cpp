#include "Freshness.h"

#include "FileRowFormat.h"
#include "FileRows.h"

#include <QFileInfo>
#include <QLabel>
#include <QTreeWidget>

namespace Freshness {

void CheckFreshness(QTreeWidget* list, const QString& archiveFolder, const QString& archiveName, const Panels& panels)
{
    panels.info->setText(QString());
    if (archiveName.isEmpty())
        return;
    const QString exePath = archiveFolder + u'/' + archiveName;
    panels.exeName->setText(exePath);
    const QFileInfo exe(exePath);
    if (!exe.isFile() || exe.isHidden())
        return;
    const QString exeDate = FileRowFormat::DateText(exe.lastModified());
    panels.exeDate->setText(exeDate);
    bool anyNewer = false;
    for (int i = 0, n = list->topLevelItemCount(); i < n; ++i) {
        QTreeWidgetItem* row = list->topLevelItem(i);
        const bool newer = exeDate < FileRows::Modified(row);
        FileRows::SetNewerMark(row, newer);
        anyNewer = anyNewer || newer;
    }
    if (anyNewer)
        panels.info->setText(NewerNotice);
}

}  // namespace Freshness
