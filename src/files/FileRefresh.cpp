#include "FileRefresh.h"

#include "FileIconList.h"
#include "FileRowFormat.h"
#include "FileRows.h"
#include "outside/FileInfo.h"

#include <QTreeWidgetItem>

namespace FileRefresh {

void RefreshFileRow(QTreeWidgetItem* row, FileIconList& icons)
{
    using namespace FileRows;
    const QString path = SourcePath(row);
    FileInfo info;
    info.Locate(path);
    if (!info.Exists()) {
        for (int column : {ColFolder, ColType, ColCreated, ColModified})
            row->setText(column, QString());
        SetSize(row, std::nullopt);
        SetIconIndex(row, MissingIcon);
        row->setIcon(ColName, icons.Icon(MissingIcon));
        return;
    }
    info.Load(path);
    row->setText(ColFolder, info.Path());
    SetSize(row, info.Size());
    row->setText(ColType, info.TypeName());
    row->setText(ColCreated, FileRowFormat::DateText(info.Created()));
    row->setText(ColModified, FileRowFormat::DateText(info.Modified()));
    const int index = icons.Add(info.Icon());
    SetIconIndex(row, index);
    row->setIcon(ColName, icons.Icon(index));
}

}  // namespace FileRefresh
