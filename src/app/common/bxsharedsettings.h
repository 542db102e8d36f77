#pragma once

#include <QSettings>

namespace brixo::Core {

// The settings store of the shared window documents (theme, consent, an old
// home of the AI key), apart from the program's default store whose name
// changes in the test modes.
inline QSettings sharedSettings()
{
    return QSettings(QStringLiteral("brixo"), QStringLiteral("Pennix"));
}

} // namespace brixo::Core
