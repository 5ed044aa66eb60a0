// 新規作成: the window as at start-up, for a pack list of its own.
#include "frmQuorin.h"

#include "DocumentControls.h"
#include "StatusPanels.h"

#include <QDir>
#include <QLabel>

void frmQuorin::NewPackList()
{
    ClearDocument(*this);
    setPackListPath(QString());
    // The installer of the last list is not this one's.
    ArchiveFolder = QDir::currentPath();
    ArchiveName.clear();
    for (QLabel* panel : {stbExe->Panel(QStringLiteral("ExeName")), stbExe->Panel(QStringLiteral("ExeDate")),
                          stbQuorin->Panel(QStringLiteral("Info"))})
        panel->clear();
    SelectPage(Page::File);
    ClearChanged();
}
