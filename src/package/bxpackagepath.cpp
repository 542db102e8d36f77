#include "package/bxpackagepath.h"

#include <QDir>
#include <QFileInfo>
#include <QtGlobal>

namespace brixo::Doc {

QString cleanAbsolutePath(const QString &path)
{
    if (path.isEmpty())
        return QString();
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

std::optional<QString> relativePathInside(const QString &root, const QString &path)
{
    constexpr Qt::CaseSensitivity pathCase =
#ifdef Q_OS_WIN
        Qt::CaseInsensitive;
#else
        Qt::CaseSensitive;
#endif
    if (root.isEmpty() || path.isEmpty())
        return std::nullopt;
    const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    if (path.size() <= prefix.size() || !path.startsWith(prefix, pathCase))
        return std::nullopt;
    return path.mid(prefix.size());
}

} // namespace brixo::Doc
