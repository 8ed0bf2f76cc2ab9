#include "base/Error.h"
#include "canvas/ui/MainWindow.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pelmora"));
    TfrmPelm window;
    try {
        window.startUp(QApplication::arguments());
    } catch (const TPelmoraError& e) {
        // Only a data folder that cannot be created stops the start-up.
        QMessageBox::critical(nullptr, QStringLiteral("Pelmora"), e.message());
        return 1;
    }
    window.show();
    return app.exec();
}
