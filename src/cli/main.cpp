#include "HeadlessBuild.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    if (args == QStringList{QStringLiteral("--version")}) {
        std::fputs("quorin-build " QUORIN_VERSION "\n", stdout);
        return Headless::Built;
    }
    return Headless::Run(args, stdout, stderr);
}
