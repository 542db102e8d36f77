#include "app/shell/bxshellpaths.h"

#include <QDir>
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

QUrl BxShellPaths::fileUrl(const QString &path) const
{
    return QUrl::fromLocalFile(path);
}

QUrl BxShellPaths::dialogFileUrl(const QUrl &answer, const QString &defaultSuffix) const
{
    if (answer.isEmpty() || !answer.scheme().isEmpty())
        return answer;
    // Every part of the pasted text, the fragment and query included, in
    // the characters it was written with; the caller adds a suffix to a
    // name that has none.
    QString path = answer.path(QUrl::FullyDecoded);
    const QString added = QLatin1Char('.') + defaultSuffix;
    if ((answer.hasQuery() || answer.hasFragment()) && !defaultSuffix.isEmpty() && path.endsWith(added)
        && !path.chopped(added.size()).contains(QLatin1Char('.')))
        path.chop(added.size());
    if (answer.hasQuery())
        path += QLatin1Char('?') + answer.query(QUrl::FullyDecoded);
    if (answer.hasFragment())
        path += QLatin1Char('#') + answer.fragment(QUrl::FullyDecoded);
    return QDir::isAbsolutePath(path) ? QUrl::fromLocalFile(path) : answer;
}

} // namespace brixo::Pennix
