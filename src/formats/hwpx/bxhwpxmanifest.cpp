// content.hpf: the section files in manifest order and the BinData items.

#include "formats/hwpx/bxhwpxparser_p.h"

#include "package/bxpackagepath.h"

#include <QDir>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace brixo::Hwpx {

using brixo::Doc::cleanAbsolutePath;
using brixo::Doc::relativePathInside;

QList<QString> BxHwpxParserPrivate::readManifest(const QString &folder)
{
    QList<QString> result;
    const QDir dir(folder);
    const QString manifestPath = dir.filePath(QStringLiteral("content.hpf"));

    if (QFileInfo::exists(manifestPath)) {
        const QByteArray bytes = readPart(manifestPath);
        const QString base = packageDir.isEmpty() ? folder : packageDir;
        const QString baseClean = cleanAbsolutePath(base);
        const QString baseCanonical = QFileInfo(base).canonicalFilePath();

        QXmlStreamReader reader(bytes);
        while (!bytes.isEmpty() && !reader.atEnd() && !reader.hasError()) {
            if (reader.readNext() != QXmlStreamReader::StartElement
                || reader.name() != QLatin1String("item"))
                continue;
            const QXmlStreamAttributes attributes = reader.attributes();
            const QString id = attributes.value(QLatin1String("id")).toString();
            const QString href = attributes.value(QLatin1String("href")).toString();

            if (!id.isEmpty() && !href.isEmpty() && href.contains(QLatin1String("BinData")))
                binDataManifest.insert(id, href);
            if (!href.contains(QLatin1String("section")))
                continue;

            QStringList candidates{dir.filePath(href)};
            if (!packageDir.isEmpty())
                candidates.append(QDir(packageDir).filePath(href));
            candidates.append(dir.filePath(QFileInfo(href).fileName()));

            // Every candidate is checked against the package folder before the
            // file system is asked about it: a name that leads outside is
            // refused whether or not such a file exists, and the next
            // candidate (down to the bare file name) is tried.
            QString accepted;
            for (const QString &candidate : std::as_const(candidates)) {
                const QString clean = cleanAbsolutePath(candidate);
                if (!relativePathInside(baseClean, clean))
                    continue;
                const QFileInfo info(clean);
                if (!info.isFile())
                    continue;
                const QString canonical = info.canonicalFilePath();
                if (!relativePathInside(baseCanonical, canonical))
                    continue; // a link that leads outside
                accepted = canonical;
                break;
            }
            if (!accepted.isEmpty())
                result.append(accepted);
        }
    }

    if (result.isEmpty()) {
        // Numbered section files without a usable manifest: the run starts at
        // section0.xml when there is one, else at section1.xml, and ends at the
        // first gap.
        auto sectionPath = [&dir](int number) {
            return dir.filePath(QStringLiteral("section%1.xml").arg(number));
        };
        const int first = QFileInfo::exists(sectionPath(0)) ? 0 : 1;
        for (int number = first; number <= 99; ++number) {
            const QString path = sectionPath(number);
            if (!QFileInfo::exists(path))
                break;
            result.append(path);
        }
    }
    return result;
}

} // namespace brixo::Hwpx
