#pragma once

#include <QString>
#include <QStringList>

namespace brixo::Pennix {

// What the command line asks for. For every value the last argument that
// sets it wins.
struct BxCommandLine
{
    QString initialFilePath;   // absolute path of the last existing file or folder
    QString missingFilePath;   // last non-option argument naming nothing that exists
    bool startLightTheme = false;
    bool selfTest = false;
    bool renderTest = false;
    QString saveAsPath;
    QString exportPdfPath;
    QString grabPath;
    double grabScroll = 0.0;
    int grabTab = -1;
    QStringList unknownOptions; // each also logged as "unknown option: %s"
};

// Second pass over QCoreApplication::arguments() (index 0 is the program).
BxCommandLine parseCommandLine(const QStringList &arguments);

// First pass: " Selftest" or " Grab" for the first test-mode option, else empty.
QString testModeSuffix(const QStringList &arguments);
// Appends the test-mode suffix to the application name and clears the
// settings stores of that name (the default one and the shared one).
void applyTestModeName(const QStringList &arguments);

// The language asked for by "--lang <code>" (last one wins), else "ko" for
// the test modes, else empty.
QString commandLineLanguage(const QStringList &arguments);

// Only the language the user named with "--lang <code>" (last one wins):
// the one that holds for the run over the stored choice; empty without it.
QString namedLanguage(const QStringList &arguments);

} // namespace brixo::Pennix
