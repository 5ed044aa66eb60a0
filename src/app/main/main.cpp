// quorin: builds self-extracting installers from pack lists.
#include "InfoRequest.h"
#include "WindowIcon.h"
#include "app/LanguageFont.h"
#include "app/modMain.h"
#include "outside/QtDialogService.h"
#include "outside/UiLanguage.h"

#include <QApplication>
#include <QFileInfo>
#include <QSessionManager>
#include <QStringList>

#include <cstdlib>

namespace {

// Without a display Qt would print a stack of platform-plugin warnings and
// abort; one line says what is wrong.
bool HaveDisplay()
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return true;
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// The language of the desktop, or the one chosen in the window or by
// QUORIN_LANG: the program's texts, Qt's own buttons and the file type
// names of the file list follow it.
void UseLanguage(const QString& appName)
{
    const UiLanguage::Language language = InfoRequest::ChosenLanguage(appName);
    // A translation that is not there leaves its texts in Japanese; the
    // packaging tests see that every one is installed.
    UiLanguage::Install(language);
    LanguageFont::Use(language);
}

}  // namespace

int main(int argc, char* argv[])
{
    if (InfoRequest::Answer(argc, argv))
        return 0;
    if (!HaveDisplay()) {
        InfoRequest::NoDisplay(argc, argv);
        return 2;
    }
    QApplication app(argc, argv);
    const QString base = QFileInfo(QApplication::applicationFilePath()).completeBaseName();
    QApplication::setApplicationName(base);
    QApplication::setApplicationVersion(QStringLiteral(QUORIN_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("quorin"));
    QApplication::setWindowIcon(WindowIcon::Load());
    UseLanguage(base);

    QtDialogService dialogs;
    frmQuorin::Services services;
    services.dialogs = &dialogs;
    services.appName = base;
    // The whole rest of the command line is one path, as a file manager
    // passes it; joining the words back keeps a path with blanks whole.
    services.commandLine = QApplication::arguments().mid(1).join(QLatin1Char(' '));

    auto window = modMain::Main(services);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, window.get(), [&window](QSessionManager& manager) {
        if (window->isVisible() && !window->QueryUnload())
            manager.cancel();
    });
    if (!window->isVisible())
        return 0;
    return app.exec();
}
