#include "app/shell/bxshellpaths.h"

#include <QStandardPaths>

namespace brixo::Pennix {

BxShellPaths::BxShellPaths(QObject *parent)
    : QObject(parent)
{
}

QString BxShellPaths::cacheLocation() const
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
}

} // namespace brixo::Pennix
