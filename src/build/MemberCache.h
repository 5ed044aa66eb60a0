// The member cache as the window and quorin-build choose it: the archiver
// keeps each compressed member there and takes it back when a later build
// meets the same file, so a rebuild costs what changed (UnlhaSetCache).
// The installer is the same, byte for byte, with or without it.
#pragma once

#include <QString>

#include <cstdint>

namespace Build {

constexpr uint64_t DefaultCacheBytes = uint64_t{1} << 30;

struct CacheChoice {
    bool on = true;
    QString folder;                       // empty: DefaultCacheFolder()
    uint64_t maxBytes = DefaultCacheBytes;
    // The folder the build hands the archiver; empty when off or when no
    // folder is known (no HOME).
    QString Folder() const;
};

// $XDG_CACHE_HOME/quorin when that is an absolute path, else
// $HOME/.cache/quorin; empty when neither is set.
QString DefaultCacheFolder();

// "1073741824", "512M", "1G", "2g", "64KiB"...: bytes, or a whole number of
// KiB, MiB, GiB or TiB. False for anything else and for less than 1 MiB.
bool ParseCacheSize(const QString& text, uint64_t* bytes);

// From the window's settings MemberCache (on unless false), CacheFolder
// (empty: the default) and CacheSize (as ParseCacheSize reads it; a value
// it cannot read is the default).
CacheChoice CacheChoiceFrom(bool on, const QString& folder, const QString& size);

// The line a build says once when the folder could not take what it
// compressed (`error`: errno; `file`: what it was writing).
QString CacheNote(int error, const QString& file);

}  // namespace Build
