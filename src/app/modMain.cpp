#include "modMain.h"

#include "outside/DialogService.h"
#include "outside/FileLocator.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QStringList>

namespace {

// The second line of the missing-library message: where the library was
// looked for, one line per file name (the override may name another file).
QString WhereItLooked()
{
    QStringList names;
    QHash<QString, QStringList> folders;
    for (const QString& path : FileLocator::Candidates(QStringLiteral("UNLHA32.DLL"))) {
        const QFileInfo file(path);
        if (!names.contains(file.fileName()))
            names << file.fileName();
        folders[file.fileName()] << file.absolutePath();
    }
    QStringList lines;
    for (const QString& name : names)
        lines << QCoreApplication::translate("modMain", "%1 を探したフォルダ: %2").arg(name, folders.value(name).join(QStringLiteral(", ")));
    return lines.join(u'\n');
}

}  // namespace

namespace modMain {

std::unique_ptr<frmQuorin> Main(const frmQuorin::Services& services)
{
    auto window = std::make_unique<frmQuorin>(services);
    window->setWindowTitle(window->appName());
    window->show();
    if (FileLocator::FindFile(QStringLiteral("UNLHA32.DLL")).isEmpty()) {
        window->dialogs().MessageBox(window.get(), QCoreApplication::translate("modMain", "UNLHA32.DLLがありません") + u'\n' + WhereItLooked(),
                                     MsgStyle::OkStop, window->appName());
        window->close();
    }
    return window;
}

}  // namespace modMain
