/*
 * Reads and builds the command line of further windows. launchAnotherInstance starts the
 * executable detached with newWindowArguments, so the new process's parseCommandLine sees the
 * instance option and marks itself as an additional window.
 */
#include "app/LaunchAnotherInstance.h"

#include <QProcess>

TCommandLine parseCommandLine(const QStringList& arguments) {
    TCommandLine cl;
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments[i].compare(kInstanceIdOption, Qt::CaseInsensitive) == 0) {
            cl.isAdditionalWindow = true;
            // With the option given twice, the first id is kept; an option as the last argument
            // still marks a further window but leaves the id empty.
            if (cl.instanceId.isEmpty() && i + 1 < arguments.size())
                cl.instanceId = arguments[i + 1];
        }
    }
    // Scanned in order, the first parameter opens as a project unless the
    // instance option came first.
    if (arguments.size() > 1 && arguments[1].compare(kInstanceIdOption, Qt::CaseInsensitive) != 0)
        cl.projectFile = arguments[1];
    return cl;
}

QString makeInstanceId(const QTime& time) {
    // For example, 14:05:09.123 gives "140509123".
    return time.toString(QStringLiteral("hhmmsszzz"));
}

QStringList newWindowArguments(const QString& instanceId) {
    return {kInstanceIdOption, instanceId};
}

bool launchAnotherInstance(const QString& program, const QString& instanceId, QString* error) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(newWindowArguments(instanceId));
    if (process.startDetached())
        return true;
    if (error)
        *error = process.errorString();
    return false;
}
