// An INI-style file of sections and key=value entries, kept in the order of
// writing. The whole file is held in memory; Flush() replaces the file on disk
// in one step, so a failed write never leaves half a file behind.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <memory>

class ProfileFile {
public:
    enum class Start { FromDisk, Empty };

    ProfileFile();
    ~ProfileFile();
    ProfileFile(const ProfileFile&) = delete;
    ProfileFile& operator=(const ProfileFile&) = delete;

    // Selects the file. FromDisk reads what is there (a missing or unreadable
    // file reads as empty); Empty starts a new file that replaces the old one
    // at the next Flush(). An empty name reads empty and writes nothing.
    void setFileName(const QString& path, Start start = Start::FromDisk);
    QString fileName() const;

    // Adds or replaces the entry; a new section goes to the end of the file,
    // a new key to the end of its section, a replaced key keeps its place.
    void WriteValue(const QString& section, const QString& key, const QString& value);
    void WriteValue(const QString& section, const QString& key, qint64 value);

    // Every entry of the section as key=value, in file order, joined by one
    // NUL character; empty text for a missing section.
    QString ReadSection(const QString& section) const;
    // The value, or empty text when the entry is missing.
    QString ReadValue(const QString& section, const QString& key) const;

    // Writes the file when anything was written since the last flush.
    // Returns false with a readable reason when the file could not be written;
    // the old file is then left as it was.
    bool Flush(QString* error = nullptr);

private:
    struct Data;
    std::unique_ptr<Data> d;
};
