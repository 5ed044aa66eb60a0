// The window's side of travelling pack lists. A file row's key is the file's
// path on this machine, so refreshing, the freshness check and the build use
// it as they are; beside it the row keeps the key it was read with
// (FileRows::Row::LoadedKey), so a save writes relative keys back relative to
// the folder saved into and Windows keys unchanged.
#pragma once

#include "document/FileKeys.h"
#include "document/PackList.h"

#include <QString>

class DialogService;
class QWidget;
class SettingsStore;

namespace LoadedKeys {

// The mappings kept in the user's settings, and keeping them.
FileKeys::Mappings Saved(const SettingsStore& settings);
void Save(SettingsStore& settings, const FileKeys::Mappings& maps);

// The mapping that reads windowsKey as localFile: the longest common tail
// of names is cut from both; when even the file names differ, the folders
// map.
FileKeys::Mapping Between(const QString& windowsKey, const QString& localFile);

// The saved mappings, and for each Windows drive or share of the list that
// none covers, asks whether to locate one of its files here; a located file
// gives a new mapping, kept in the settings. Never touches the pack list.
FileKeys::Mappings Offer(QWidget* owner, DialogService& dialogs, SettingsStore& settings,
                         const QList<PackFile>& files, const QString& listFolder);

}  // namespace LoadedKeys
