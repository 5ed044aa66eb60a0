#include "HeadlessBuild.h"
#include "outside/UiLanguage.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(QUORIN_VERSION));
    // QUORIN_LANG, else the locale; its texts and the archiver's reports follow.
    UiLanguage::Install(UiLanguage::Choose());
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    return Headless::Run(args, stdout, stderr);
}
