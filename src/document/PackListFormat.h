// Names of the pack list file's sections and fixed keys.
#pragma once

#include <QString>

namespace PackListFormat {

inline const QString kFile = QStringLiteral("FILE");
inline const QString kSet = QStringLiteral("SET");
inline const QString kClass = QStringLiteral("CLASS");
inline const QString kGroup = QStringLiteral("GROUP");
inline const QString kTelop = QStringLiteral("TELOP");
inline const QString kPack = QStringLiteral("PACK");

inline const QString kWindowTitle = QStringLiteral("$WindowTitle");
inline const QString kInstallTitle = QStringLiteral("$InstallTitle");
inline const QString kInstallDir = QStringLiteral("$InstallDir");
inline const QString kFlag = QStringLiteral("$Flag");
inline const QString kClassTitle = QStringLiteral("$ClassTitle");
inline const QString kAskRegist = QStringLiteral("$AskRegist");
inline const QString kCommand = QStringLiteral("$Command");
inline const QString kGroupTitle = QStringLiteral("$GroupTitle");
inline const QString kVersion = QStringLiteral("$Version");
inline const QString kPublisher = QStringLiteral("$Publisher");
inline const QString kClassKey = QStringLiteral("$Class");  // after the row number
inline const QString kGroupKey = QStringLiteral("$Group");
inline const QString kName = QStringLiteral("NAME");
inline const QString kPath = QStringLiteral("PATH");

inline const QString kCrLf = QStringLiteral("\r\n");

// The sections a pack list holds; any other is kept but not read.
inline bool IsKnownSection(const QString& name)
{
    for (const QString& known : {kFile, kSet, kClass, kGroup, kTelop, kPack}) {
        if (name.compare(known, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace PackListFormat
