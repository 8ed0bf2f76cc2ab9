/*
 * Copies the demo projects embedded as Qt resources into the "demo" sub-folder of the data folder,
 * and picks which of them to open for a language. The resource has to be registered before any
 * ":/demo/" path can be opened.
 */
#include "app/DemoProject.h"

#include "base/Error.h"
#include "model/ProjectFile.h"

#include <QDir>
#include <QFile>

// Resources of a static library are registered by hand, outside any namespace.
static void initDemoResource() {
    Q_INIT_RESOURCE(demo);
}

namespace {

const char* const kDemoFiles[] = {"demo_en.pel", "demo_ja.pel"};

} // namespace

QString demoProjectPath(const QString& dataFolder, const QString& langId) {
    // Every id other than "ja", an empty one included, gets the English demo.
    const QString name = langId == QLatin1String("ja") ? QStringLiteral("demo_ja.pel")
                                                       : QStringLiteral("demo_en.pel");
    return QDir(QDir(dataFolder).filePath(QStringLiteral("demo"))).filePath(name);
}

bool unpackDemoProjects(const QString& dataFolder, bool overwrite) {
    initDemoResource();
    const QString folder = QDir(dataFolder).filePath(QStringLiteral("demo"));
    if (!QDir().mkpath(folder))
        return false;
    bool ok = true;
    for (const char* name : kDemoFiles) {
        const QString target = QDir(folder).filePath(QLatin1String(name));
        // A failure to open or to write one file sets the result to false but the loop goes on, so
        // the other file is still written.
        if (QFile::exists(target) && !overwrite)
            continue;
        QFile source(QStringLiteral(":/demo/") + QLatin1String(name));
        if (!source.open(QIODevice::ReadOnly)) {
            ok = false;
            continue;
        }
        try {
            writeFileAtomically(target, source.readAll());
        } catch (const TPelmoraError&) {
            ok = false;
        }
    }
    return ok;
}
