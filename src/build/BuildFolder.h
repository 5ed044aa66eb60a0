// The places of one build. Everything the archiver writes goes into a
// private folder of this build beside the output, named
// ".<kept LHA name, lower case>.quorin-XXXXXX", so that
//   - two builds into one folder never see each other's control files;
//   - nothing that existed before the build is ever written or deleted
//     (the user's own "tools.lzh" beside "tools.exe", the pack list);
//   - a killed build leaves only that folder, which the next build of the
//     same output removes while it holds the output's lock.
// The finished executable is renamed from there to exactly the chosen path.
#pragma once

#include <QString>

namespace Build {

struct Places {
    QString exe;       // the chosen path, absolute
    QString folder;    // its folder
    QString keptLha;   // the LHA file kept beside it when asked
    QString key;       // the kept LHA file's name in lower case: one lock per
                       // kept file, since "a.exe" and "A.EXE" share it
    QString lockFile;  // folder + "/." + key + ".quorin.lock"
};

Places PlacesOf(const QString& exePath);

// Template for the private folder (QTemporaryDir).
QString PrivateFolderTemplate(const Places& places);

// The private folder itself: made with mkdtemp, removed with all it holds
// when the build ends.
class PrivateFolder {
public:
    PrivateFolder() = default;
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    bool Create(const Places& places, int* error);
    const QString& path() const { return path_; }

private:
    QString path_;
};

// The LHA file's name inside the private folder: the kept file's name, so
// the commands read as they always did, unless that name would be read
// differently by the archiver.
QString WorkLhaName(const Places& places);

// Removes what earlier, killed builds of this output left: their private
// folders, and the archiver's "<name>.tmpXXXXXX" files beside the output
// from builds that wrote there. Call only while holding the lock.
void RemoveLeftovers(const Places& places);

}  // namespace Build
