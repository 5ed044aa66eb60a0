// The pack list document as plain data: everything the user prepares for one
// self-extracting archive. The main window shows these values in its controls;
// the writer and reader move them to and from a pack list file.
#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// One file to pack. Only these three fields are kept in the file; the rest of
// a file row is read from disk each time the row is refreshed.
struct PackFile {
    QString SourcePath;   // full path on disk, unique among the rows
    QString Name;         // name inside the archive
    QString ExtractPath;  // folder under the install root, "\"-separated; empty: the root

    friend bool operator==(const PackFile&, const PackFile&) = default;
};

// One Start-menu entry. IconFile may be empty.
struct GroupEntry {
    QString Menu;
    QString Title;
    QString File;
    QString IconFile;

    friend bool operator==(const GroupEntry&, const GroupEntry&) = default;
};

// One file association.
struct ClassEntry {
    QString Extension;
    QString Title;
    QString File;
    QString RegKey;

    friend bool operator==(const ClassEntry&, const ClassEntry&) = default;
};

struct PackList {
    QList<PackFile> Files;
    QString WindowTitle;
    QString InstallTitle;
    QString InstallDir;
    quint16 Flag = 0;       // the eight flag boxes, see FlagWord.h
    QString ClassTitle;
    bool AskRegist = false;
    QString GroupTitle;
    QString Command;
    QString Version;        // shown in the uninstall entry; optional
    QString Publisher;      // likewise
    QList<ClassEntry> Classes;
    QList<GroupEntry> Groups;
    QString Telop;          // lines separated by CR LF
    QString ArchiveName;    // file name of the self-extracting archive
    QString ArchiveFolder;  // its folder

    friend bool operator==(const PackList&, const PackList&) = default;
};
