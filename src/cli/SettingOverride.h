// --set KEY=VALUE: a set-up entry of the pack list changed for one build.
// The entry goes into the pack list held in memory, which is never written
// back; the build's checks then see the changed value like any other.
#pragma once

#include <QList>
#include <QString>

class ProfileFile;

namespace Headless {

struct Setting {
    QString key;  // one of the SET keys, "$InstallTitle"
    QString value;
};

// False with a Japanese reason when `text` is not KEY=VALUE with a key the
// set-up knows, or the value holds a line break the pack list cannot carry.
bool ParseSetting(const QString& text, Setting* setting, QString* reason);

// Later settings of one key win, as the last line of a repeated option does.
void ApplySettings(const QList<Setting>& settings, ProfileFile& packList);

}  // namespace Headless
