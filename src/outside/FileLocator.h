// Finds the program's companion files. The archiver library, named as on the
// platform it came from ("UNLHA32.DLL"), is looked up as libunlha32.so:
// first the override QUORIN_UNLHA_LIBRARY (a full path, for tests and
// packagers), then the program's own folder (the build tree), then the
// installed plugin folder, then the library path.
#pragma once

#include <QString>
#include <QStringList>

namespace FileLocator {
// Full path of the file, or empty text when it is nowhere to be found.
QString FindFile(const QString& name);
// Every full path FindFile tries, in the order it tries them.
QStringList Candidates(const QString& name);
// This platform's file name for a library named in the program's own terms.
QString PlatformName(const QString& name);
}
