#pragma once

#include <QByteArray>
#include <QString>

namespace testsupport {

// Folder of the small fixture files checked into tests/data.
QString dataPath(const QString& name);
QByteArray readFile(const QString& path);
bool writeFile(const QString& path, const QByteArray& bytes);

} // namespace testsupport
