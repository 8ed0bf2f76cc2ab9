#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifdef PELMORA_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

int main(int argc, char** argv) {
    // Test discovery and CI run without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never touch the real user's data or settings: point the per-user folders
    // at a scratch folder that lives as long as the test program.
    QTemporaryDir scratch;
    if (qEnvironmentVariableIsEmpty("PELMORA_TEST_KEEP_XDG")) {
        QDir(scratch.path()).mkpath("data");
        QDir(scratch.path()).mkpath("config");
        qputenv("XDG_DATA_HOME", QDir(scratch.path()).filePath("data").toUtf8());
        qputenv("XDG_CONFIG_HOME", QDir(scratch.path()).filePath("config").toUtf8());
    }
    ::testing::InitGoogleTest(&argc, argv);
    TestApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
