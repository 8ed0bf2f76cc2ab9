// pelmora-cli: headless batch work on Pelmora files.

#include "cli/CliCommands.h"

#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv) {
    // Rendering needs fonts, which come with a GUI application; without a
    // display the offscreen platform serves.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Pelmora"));
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    return runCli(args);
}
