#pragma once

#include <QStringList>

// pelmora-cli generate watchband|jigsaw|boxjoint OUT.pel [--append IN.pel]
// [--OPTION VALUE ...]: the pattern generators on the same functions the
// window uses. Returns the exit status (0, 1 failure, 2 usage error).
int cmdGenerate(const QStringList& args);

// The usage lines of the generate command.
extern const char* const kGenerateUsage;
