#include "formats/html/bxhtmlsafety.h"

#include "doc/bxdocumentbudget.h"
#include "package/bxpackagepath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace brixo::Html {

bool isUnsafeLinkTarget(const QString &url)
{
    // Browsers ignore white space and control characters inside a scheme, so
    // "java\tscript:" must count as well.
    QString scheme;
    for (const QChar c : url) {
        if (c == QLatin1Char(':'))
            break;
        if (c.isSpace() || c.unicode() < 0x20)
            continue;
        scheme.append(c.toLower());
        if (scheme.size() > 16)
            return false;
    }
    if (!url.contains(QLatin1Char(':')))
        return false;
    return scheme == QLatin1String("javascript") || scheme == QLatin1String("vbscript")
           || scheme == QLatin1String("data");
}

QString safeLinkTarget(const QString &url)
{
    return isUnsafeLinkTarget(url) ? QString() : url;
}

QString writableLinkTarget(const QString &url)
{
    const QString trimmed = url.trimmed();
    if (trimmed.startsWith(QLatin1Char('#')))
        return trimmed.size() > 1 ? trimmed : QString();
    const int colon = int(trimmed.indexOf(QLatin1Char(':')));
    if (colon <= 0)
        return QString();
    const QString scheme = trimmed.left(colon).toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")
        || scheme == QLatin1String("mailto"))
        return trimmed;
    return QString();
}

QString cssString(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    out.append(QLatin1Char('\''));
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == 0 || c.isSurrogate() || u == 0xFFFE || u == 0xFFFF) {
            continue; // nothing a style sheet or XML could hold
        } else if (u < 0x20 || u == 0x7F || u == u'\'' || u == u'"' || u == u'\\') {
            // Only a quote, a backslash or a line end can leave a CSS string;
            // a hexadecimal escape ends at the space that follows it.
            out.append(QLatin1Char('\\') + QString::number(u, 16) + QLatin1Char(' '));
        } else {
            out.append(c);
        }
    }
    out.append(QLatin1Char('\''));
    return out;
}

QString pictureMimeTypeForName(const QString &fileName)
{
    const QString lower = fileName.toLower();
    if (lower.endsWith(QLatin1String(".jpg")) || lower.endsWith(QLatin1String(".jpeg")))
        return QStringLiteral("image/jpeg");
    if (lower.endsWith(QLatin1String(".png")))
        return QStringLiteral("image/png");
    if (lower.endsWith(QLatin1String(".gif")))
        return QStringLiteral("image/gif");
    if (lower.endsWith(QLatin1String(".bmp")))
        return QStringLiteral("image/bmp");
    // A compressed drawing (.svgz) is SVG as well: the type names the
    // language, the gzip layer is the file's own.
    if (lower.endsWith(QLatin1String(".svg")) || lower.endsWith(QLatin1String(".svgz")))
        return QStringLiteral("image/svg+xml");
    if (lower.endsWith(QLatin1String(".webp")))
        return QStringLiteral("image/webp");
    // Windows metafiles, as the office formats hold them.
    if (lower.endsWith(QLatin1String(".emf")))
        return QStringLiteral("image/emf");
    if (lower.endsWith(QLatin1String(".wmf")))
        return QStringLiteral("image/wmf");
    return QString();
}

std::optional<QByteArray> readConfinedPicture(const QString &root, const QString &baseDir,
                                              const QString &reference)
{
    if (root.isEmpty() || baseDir.isEmpty() || reference.isEmpty())
        return std::nullopt;
    if (reference.contains(QLatin1String("://")) || reference.startsWith(QLatin1Char('/'))
        || reference.startsWith(QLatin1Char('\\')) || QDir::isAbsolutePath(reference)
        || reference.contains(QLatin1Char(':')))
        return std::nullopt;
    if (pictureMimeTypeForName(reference).isEmpty())
        return std::nullopt;
    const QString candidate =
        brixo::Doc::cleanAbsolutePath(QDir(baseDir).filePath(reference));
    // Compared after resolving symbolic links, so that neither ".." nor a
    // link inside the folder leads out of it.
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    const QString canonical = QFileInfo(candidate).canonicalFilePath();
    if (canonicalRoot.isEmpty() || canonical.isEmpty()
        || !brixo::Doc::relativePathInside(canonicalRoot, canonical))
        return std::nullopt;
    QFile file(canonical);
    if (!QFileInfo(canonical).isFile() || file.size() > MaxPictureFileBytes
        || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Read at the file's size (a buffer sized for the largest picture would
    // keep its capacity), and only what the document budget still allows.
    const qint64 size = file.size();
    if (!brixo::Doc::BxDocumentBudget::takePictureBytes(size))
        return std::nullopt;
    QByteArray bytes = file.read(size);
    if (bytes.size() != size)
        return std::nullopt;
    return bytes;
}

} // namespace brixo::Html
