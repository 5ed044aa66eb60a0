#include "HeadlessBuild.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(QUORIN_VERSION));
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    return Headless::Run(args, stdout, stderr);
}
