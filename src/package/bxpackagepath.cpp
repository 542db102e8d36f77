/*
 * Brings paths to one clean spelling and refuses those that lead out of a root. cleanAbsolutePath
 * prepares file system paths for relativePathInside, which compares text only; resolvePartTarget
 * works on names inside a package. A refusal is an empty optional, so callers have to test the
 * result.
 */
#include "package/bxpackagepath.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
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
    // The closing '/' keeps "/a/bc" from counting as inside "/a/b".
    const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    if (path.size() <= prefix.size() || !path.startsWith(prefix, pathCase))
        return std::nullopt;
    return path.mid(prefix.size());
}

std::optional<QString> resolvePartTarget(const QString &sourcePart, const QString &target)
{
    QString decoded = target.trimmed();
    if (decoded.isEmpty())
        return std::nullopt;
    // Decoding comes before the checks below, so "%2E%2E" is walked as ".." and "%3A" is seen as a
    // colon.
    if (decoded.contains(QLatin1Char('%')))
        decoded = QUrl::fromPercentEncoding(decoded.toUtf8());
    decoded.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A scheme ("http:", "file:") or a drive letter names something outside
    // the package.
    const int colon = decoded.indexOf(QLatin1Char(':'));
    const int slash = decoded.indexOf(QLatin1Char('/'));
    // A colon after the first slash belongs to a name: "a/b:c" passes, "c:/x" does not.
    if (colon >= 0 && (slash < 0 || colon < slash))
        return std::nullopt;

    QString joined;
    if (decoded.startsWith(QLatin1Char('/'))) {
        joined = decoded;
    } else {
        const int cut = sourcePart.lastIndexOf(QLatin1Char('/'));
        const QString folder = cut < 0 ? QString() : sourcePart.left(cut);
        // "../media/a.png" seen from "word/document.xml" becomes "/word/../media/a.png", which the
        // walk reduces to "media/a.png".
        joined = QLatin1Char('/') + (folder.isEmpty() ? decoded : folder + QLatin1Char('/') + decoded);
    }
    // Walk the segments ourselves: a ".." at the root is a way out, not a no-op.
    QStringList kept;
    const QStringList segments = joined.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &segment : segments) {
        if (segment == QLatin1String("."))
            continue;
        if (segment == QLatin1String("..")) {
            if (kept.isEmpty())
                return std::nullopt;
            kept.removeLast();
            continue;
        }
        kept.append(segment);
    }
    // A target such as "/" names the root and no part.
    if (kept.isEmpty())
        return std::nullopt;
    return kept.join(QLatin1Char('/'));
}

} // namespace brixo::Doc
