#pragma once

#include <QStringList>

// Runs one command line (without the program name); returns the exit status:
// 0 success, 1 failure (message on standard error), 2 usage error.
int runCli(const QStringList& args);
