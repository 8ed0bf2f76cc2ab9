/*
 * Locates the per-user data folder and paths inside it. Every call to appDataFolder asks the
 * system again and runs mkpath, so a sub-folder or the options path always has its parent created
 * first.
 */
#include "app/AppPaths.h"

#include "base/Error.h"

#include <QDir>
#include <QStandardPaths>

namespace {

QString ensureFolder(const QString& path) {
    if (!QDir().mkpath(path))
        throw TPelmoraError(QStringLiteral("FolderNotCreatable"),
                            QStringLiteral("The folder cannot be created:"), path);
    return path;
}

} // namespace

QString appDataFolder() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // An empty location means the platform gives none, and the error names the folder that would
    // have been made.
    if (base.isEmpty())
        throw TPelmoraError(QStringLiteral("FolderNotCreatable"),
                            QStringLiteral("The folder cannot be created:"),
                            QStringLiteral("pelmora"));
    return ensureFolder(QDir(base).filePath(QStringLiteral("pelmora")));
}

QString appDataSubFolder(const QString& name) {
    return ensureFolder(QDir(appDataFolder()).filePath(name));
}

QString optionsFilePath() {
    return QDir(appDataFolder()).filePath(QStringLiteral("pm_options.ini"));
}
