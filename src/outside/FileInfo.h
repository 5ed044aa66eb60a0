// Facts about one file, as the file list shows them.
#pragma once

#include <QDateTime>
#include <QPixmap>
#include <QString>

class FileInfo {
public:
    void Locate(const QString& path);
    // True when the located path names an existing file (not a folder).
    bool Exists() const { return exists_; }
    void Load(const QString& path);

    QString Path() const { return folder_; }
    qint64 Size() const { return size_; }
    QString TypeName() const { return typeName_; }
    QDateTime Created() const { return created_; }
    QDateTime Modified() const { return modified_; }
    // The file's small icon, 16 by 16 pixels.
    QPixmap Icon() const;

private:
    QString path_;
    bool exists_ = false;
    QString folder_;
    qint64 size_ = 0;
    QString typeName_;
    QDateTime created_;
    QDateTime modified_;
};
