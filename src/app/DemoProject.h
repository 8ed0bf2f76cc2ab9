#pragma once

// The demo projects built into the program: a small card case with
// stitching holes, in English and Japanese. They are unpacked into the
// "demo" folder of the application-data folder so that the user opens,
// changes and saves an ordinary file.

#include <QString>

// "demo_ja.pel" for Japanese, else "demo_en.pel", in dataFolder/demo.
QString demoProjectPath(const QString& dataFolder, const QString& langId);

// Writes the built-in demo projects into dataFolder/demo: missing files
// always, existing ones only with overwrite (a new program version). Returns
// false when a file could not be written.
bool unpackDemoProjects(const QString& dataFolder, bool overwrite);
