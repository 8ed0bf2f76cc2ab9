// pelmora-cli: headless batch work on Pelmora files.

#include "cli/CliCommands.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Pelmora"));
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    return runCli(args);
}
