#include "canvas/ui/fPM_CAD_Main.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pelmora"));
    TfrmPelm window;
    const QStringList args = QApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--instance-id")) {
            ++i;
            continue;
        }
        window.openProjectFile(args[i]);
        break;
    }
    window.show();
    return app.exec();
}
