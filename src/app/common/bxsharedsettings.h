#ifndef BRIXO_CORE_BXSHAREDSETTINGS_H
#define BRIXO_CORE_BXSHAREDSETTINGS_H

#include <QSettings>

namespace brixo {
namespace Core {

// The settings store of the shared window documents (theme, consent, an old
// home of the AI key), apart from the program's default store whose name
// changes in the test modes.
inline QSettings sharedSettings()
{
    return QSettings(QStringLiteral("brixo"), QStringLiteral("Pennix"));
}

} // namespace Core
} // namespace brixo

#endif
