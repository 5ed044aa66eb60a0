// The set-up the build tests share: a fresh folder holding two source files,
// an output folder, the recording fake archiver, and a pack list that lists
// the two files, a command and a notice.
#pragma once

#include "FakeArchiver.h"
#include "TestFiles.h"
#include "outside/ProfileFile.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>

struct BuildFixture {
    std::unique_ptr<QTemporaryDir> root;
    std::unique_ptr<FakeArchiver> fake;
    QString packList;

    QString path(const QString& rel) const { return root->path() + QLatin1Char('/') + rel; }

    // PACK names packName in packFolder, a folder under the fixture's own;
    // an empty name writes no PACK entries. False when the folder or the
    // pack list cannot be made.
    bool SetUpBuildFiles(const QString& packName, const QString& packFolder)
    {
        root = std::make_unique<QTemporaryDir>();
        if (!root->isValid())
            return false;
        fake = std::make_unique<FakeArchiver>(root->path());
        Touch(path("src/a.exe"));
        Touch(path("src/b.txt"));
        QDir().mkpath(path("out"));
        packList = path("list.qrnl");
        return WritePackList(packName, packFolder);
    }

    bool WritePackList(const QString& packName, const QString& packFolder) const
    {
        ProfileFile p;
        p.setFileName(packList, ProfileFile::Start::Empty);
        p.WriteValue("FILE", path("src/a.exe"), "a.exe");
        p.WriteValue("FILE", path("src/b.txt"), "doc\\b.txt");
        p.WriteValue("SET", "$Command", "a.exe");
        p.WriteValue("TELOP", "0", "hello");
        if (!packName.isEmpty()) {
            p.WriteValue("PACK", "NAME", packName);
            p.WriteValue("PACK", "PATH", path(packFolder));
        }
        return p.Flush();
    }

    void TearDownBuildFiles()
    {
        fake.reset();
        root.reset();
    }
};
