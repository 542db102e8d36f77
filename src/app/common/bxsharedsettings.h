#pragma once

#include <QCoreApplication>
#include <QSettings>

namespace brixo::Core {

// The settings store of the shared window documents (theme, consent, an old
// home of the AI key), apart from the program's default store. In the test
// modes the application's name carries the test's name (" Selftest",
// " Grab") and this store follows it, so that a test run neither reads nor
// changes the user's own.
inline QSettings sharedSettings()
{
    const QString application = QCoreApplication::applicationName();
    const QLatin1String program("brixo Pennix");
    const QString testName = application.startsWith(program) ? application.mid(program.size()) : QString();
    return QSettings(QStringLiteral("brixo"), QStringLiteral("Pennix") + testName);
}

} // namespace brixo::Core
