#pragma once

#include <QString>

namespace brixo::Pennix {

// Installs handlers for the fatal signals (SIGSEGV, SIGABRT, SIGBUS, SIGFPE,
// SIGILL) that write a short text report into folder and then let the process
// die of the signal. Old reports beyond the five newest are removed first.
void installCrashHandler(const QString &folder);

// Keeps the five newest "brixo-pennix-crash-*" files of folder.
void pruneCrashFiles(const QString &folder);

} // namespace brixo::Pennix
