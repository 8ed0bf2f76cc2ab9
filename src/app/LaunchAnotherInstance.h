#pragma once

// Further windows of the program are processes of their own: the program's
// own executable started again with "--instance-id" and an id. Such a window
// starts empty and never recovers auto-saved work, which belongs to the
// window that was started first.

#include <QString>
#include <QStringList>
#include <QTime>

inline const QString kInstanceIdOption = QStringLiteral("--instance-id");

struct TCommandLine {
    // The project to open at start-up: the first parameter, unless it is the
    // instance option. Empty when there is none.
    QString projectFile;
    // "--instance-id" was given (in any letter case): a further window.
    bool isAdditionalWindow = false;
    QString instanceId; // the parameter after the option, when there is one
};

// Reads the parameters; arguments[0] is the program itself.
TCommandLine parseCommandLine(const QStringList& arguments);

// The id of a new window: the time as hours, minutes, seconds, milliseconds
// ("hhmmsszzz").
QString makeInstanceId(const QTime& time);
// The parameters that start a further window.
QStringList newWindowArguments(const QString& instanceId);

// Starts program detached with the parameters of a further window. On
// failure returns false with the system's reason in error.
bool launchAnotherInstance(const QString& program, const QString& instanceId, QString* error);
