// pelmora-cli: headless batch work on Pelmora files.

#include "cli/CliCommands.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstring>
#include <memory>

int main(int argc, char** argv) {
    // Rendering needs fonts, which come with a GUI application; without a
    // display the offscreen platform serves. The other commands stay on a
    // plain core application.
    std::unique_ptr<QCoreApplication> app;
    if (argc > 1 && std::strcmp(argv[1], "render") == 0) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("Pelmora"));
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    return runCli(args);
}
