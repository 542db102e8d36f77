// content.hpf: the section files in manifest order and the BinData items.

#include "formats/hwpx/bxhwpxparser_p.h"

#include "doc/bxdocumentmetadata.h"
#include "package/bxpackagemanifest.h"
#include "package/bxpackagepath.h"

#include <QDir>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace brixo::Hwpx {

using brixo::Doc::BxDocumentMetadata;
using brixo::Doc::cleanAbsolutePath;
using brixo::Doc::relativePathInside;

// The package's own description in content.hpf: the title, the language and
// the named entries Hancom's application writes (creator, subject,
// description, keyword, CreatedDate, ModifiedDate). Entries that are empty
// here leave the field unset.
void BxHwpxParserPrivate::readManifestMetadata(QXmlStreamReader &reader)
{
    const QStringView name = reader.name();
    if (name != QLatin1String("title") && name != QLatin1String("language") && name != QLatin1String("meta"))
        return;
    const QString key = reader.attributes().value(QLatin1String("name")).toString();
    const QString text = reader.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
    if (text.isEmpty())
        return;
    BxDocumentMetadata &m = manifestMetadata;
    if (name == QLatin1String("title"))
        m.title = text;
    else if (name == QLatin1String("language"))
        m.language = text;
    else if (key == QLatin1String("creator"))
        m.author = text;
    else if (key == QLatin1String("subject"))
        m.subject = text;
    else if (key == QLatin1String("description"))
        m.description = text;
    else if (key == QLatin1String("keyword"))
        m.keywords = text;
    else if (key == QLatin1String("CreatedDate"))
        m.created = QDateTime::fromString(text, Qt::ISODateWithMs);
    else if (key == QLatin1String("ModifiedDate"))
        m.modified = QDateTime::fromString(text, Qt::ISODateWithMs);
}

bool BxHwpxParserPrivate::manifestEncryptsParts(const QString &folder) const
{
    const QString path = QDir(folder).filePath(QStringLiteral("META-INF/manifest.xml"));
    if (!QFileInfo::exists(path))
        return false;
    return brixo::Doc::manifestEncryptsParts(readPart(path));
}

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
            if (reader.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (reader.name() != QLatin1String("item")) {
                readManifestMetadata(reader);
                continue;
            }
            const QXmlStreamAttributes attributes = reader.attributes();
            const QString id = attributes.value(QLatin1String("id")).toString();
            const QString href = attributes.value(QLatin1String("href")).toString();

            if (!id.isEmpty() && !href.isEmpty() && href.contains(QLatin1String("BinData")))
                binDataManifest.insert(id, href);
            else if (!id.isEmpty() && !href.isEmpty()
                     && attributes.value(QLatin1String("isEmbeded")) == u"0")
                linkedItems.insert(id, href);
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
