#include "HeadlessBuild.h"
#include "outside/UiLanguage.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // QUORIN_LANG, else the locale; its texts and the archiver's reports follow.
    UiLanguage::Install(UiLanguage::Choose());
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    if (args == QStringList{QStringLiteral("--version")}) {
        std::fputs("quorin-build " QUORIN_VERSION "\n", stdout);
        return Headless::Built;
    }
    return Headless::Run(args, stdout, stderr);
}
