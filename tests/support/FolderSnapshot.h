// Every file under a folder with its bytes, to show that a cancelled or
// failed run left the folder exactly as it was.
#pragma once

#include "TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QMap>

// Every file under `root` (hidden ones too), relative path -> bytes.
inline QMap<QString, QByteArray> Snapshot(const QString& root)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(root).relativeFilePath(path), ReadAll(path));
    }
    return files;
}
