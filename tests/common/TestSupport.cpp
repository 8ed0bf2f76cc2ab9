/*
 * Small file helpers for tests: paths into the checked-in test data folder, and whole-file reads
 * and writes.
 */
#include "TestSupport.h"

#include <QDir>
#include <QFile>

namespace testsupport {

QString dataPath(const QString& name) {
    return QDir(QStringLiteral(PELMORA_TEST_DATA_DIR)).filePath(name);
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    // A file that cannot be opened reads as an empty array, the same as an empty file.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

} // namespace testsupport
