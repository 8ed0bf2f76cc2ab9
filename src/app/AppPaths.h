#pragma once

// The per-user application-data folder: the system's per-user data location
// (XDG_DATA_HOME on Linux) joined with "pelmora". Windows of the program share
// it; the options file, the pricking irons, the template repository and the
// catalogues live there.

#include <QString>

// The folder, created when missing. Throws TPelmoraError when it cannot be
// created.
QString appDataFolder();
// A sub-folder of it ("repository", "catalogs", "demo"), created when missing.
QString appDataSubFolder(const QString& name);
// The options file "pm_options.ini" in the application-data folder.
QString optionsFilePath();
