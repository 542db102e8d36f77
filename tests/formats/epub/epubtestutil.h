/*
 * Builds small EPUB books from bytes held in memory and checks the structure of books on disk.
 * makeEpub writes a map of entries to a temporary folder and zips it; container, packageDocument
 * and chapter make bytes that such a map can hold. checkStructure goes the other way: it reads the
 * raw ZIP header, then unpacks the book and follows the container to the package document, its
 * manifest and its chapters. It stops at the first problem and returns it as text, so a caller
 * tests the result with isEmpty.
 */
#pragma once

// EPUB fixtures built in code, and the structural check every package we
// write must pass.

#include "htmltestutil.h"

#include "package/bxzip.h"

#include <QHash>
#include <QMap>
#include <QTemporaryDir>
#include <QXmlStreamReader>

namespace EpubTest {

// Packs `files` (entry name -> bytes) into `path`.
inline bool makeEpub(const QString &path, const QMap<QString, QByteArray> &files)
{
    // The staging folder is deleted when dir goes out of scope, so the archive has to be complete
    // by the time createZip returns.
    QTemporaryDir dir;
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        if (!HtmlTest::writeFile(dir.filePath(it.key()), it.value()))
            return false;
    }
    return brixo::Doc::createZip(dir.path(), path);
}

inline QByteArray container(const QByteArray &fullPath = "OEBPS/content.opf")
{
    return "<?xml version=\"1.0\"?><container version=\"1.0\" "
           "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\"><rootfiles>"
           "<rootfile full-path=\"" + fullPath + "\" media-type=\"application/oebps-package+xml\"/>"
           "</rootfiles></container>";
}

// A package document whose spine lists `hrefs` in order.
inline QByteArray packageDocument(const QStringList &hrefs, const QByteArray &metadata = QByteArray())
{
    // Two hrefs give the ids c0 and c1, and the shared id ties an itemref to its item. The hrefs
    // go in unescaped, so they must hold no quotes or ampersands.
    QByteArray manifest, spine;
    for (int i = 0; i < hrefs.size(); ++i) {
        const QByteArray id = "c" + QByteArray::number(i);
        manifest += "<item id=\"" + id + "\" href=\"" + hrefs.at(i).toUtf8()
                    + "\" media-type=\"application/xhtml+xml\"/>";
        spine += "<itemref idref=\"" + id + "\"/>";
    }
    return "<?xml version=\"1.0\"?><package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\">"
           "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">" + metadata + "</metadata>"
           "<manifest>" + manifest + "</manifest><spine>" + spine + "</spine></package>";
}

// bodyAttributes follows "<body" directly, so a value that is not empty must begin with a space,
// as in " class=\"x\"".
inline QByteArray chapter(const QByteArray &body, const QByteArray &bodyAttributes = QByteArray())
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><html xmlns=\"http://www.w3.org/1999/xhtml\">"
           "<head><title>t</title></head><body" + bodyAttributes + ">" + body + "</body></html>";
}

inline bool wellFormed(const QByteArray &xml, QString *error)
{
    QXmlStreamReader reader(xml);
    // atEnd is also true after an error, so broken XML ends the loop at its first fault.
    while (!reader.atEnd())
        reader.readNext();
    if (reader.hasError())
        *error = reader.errorString();
    return !reader.hasError();
}

// The structural check: mimetype first and stored, container -> package
// document -> every manifest item present, a non-empty spine for a document
// with sections, a navigation document, well-formed XHTML. Empty when sound.
inline QString checkStructure(const QString &path, int sections)
{
    const QByteArray raw = HtmlTest::readFile(path);
    // 58 bytes are the fixed local header (30), the name "mimetype" (8) and its content (20); with
    // fewer, the reads below would run past the end.
    if (raw.size() < 58 || !raw.startsWith("PK\x03\x04"))
        return QStringLiteral("not a ZIP archive");
    // ZIP numbers are little-endian. The bytes go through quint8 because a plain char may be
    // signed.
    const auto u16 = [&](int at) { return quint8(raw[at]) | (quint8(raw[at + 1]) << 8); };
    // Offset 8 of the local header is the compression method; 0 means stored.
    if (u16(8) != 0)
        return QStringLiteral("first entry is compressed");
    const int nameLength = u16(26);
    const int extraLength = u16(28);
    if (raw.mid(30, nameLength) != "mimetype")
        return QStringLiteral("first entry is not mimetype");
    if (raw.mid(30 + nameLength + extraLength, 20) != "application/epub+zip")
        return QStringLiteral("wrong mimetype content");
    QHash<QString, QByteArray> entries;
    QString error;
    if (!brixo::Doc::extractZipToMemory(path, &entries, &error))
        return error;
    QXmlStreamReader containerReader(entries.value(QStringLiteral("META-INF/container.xml")));
    QString opfPath;
    while (!containerReader.atEnd()) {
        if (containerReader.readNext() == QXmlStreamReader::StartElement && containerReader.name() == QLatin1String("rootfile"))
            opfPath = containerReader.attributes().value(QLatin1String("full-path")).toString();
    }
    if (opfPath.isEmpty() || !entries.contains(opfPath))
        return QStringLiteral("container names no package document");
    // Manifest hrefs are relative to the package document: "OEBPS/content.opf" gives the base
    // "OEBPS/". A package document at the root gives an empty base.
    const QString base = opfPath.contains(QLatin1Char('/')) ? opfPath.left(opfPath.lastIndexOf(QLatin1Char('/')) + 1) : QString();
    QXmlStreamReader opf(entries.value(opfPath));
    int spineItems = 0;
    bool nav = false;
    QStringList documents;
    while (!opf.atEnd()) {
        if (opf.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (opf.name() == QLatin1String("item")) {
            const QString href = base + opf.attributes().value(QLatin1String("href")).toString();
            if (!entries.contains(href))
                return QStringLiteral("manifest item missing: %1").arg(href);
            // properties is a list, so an item with further values beside nav counts as well.
            if (opf.attributes().value(QLatin1String("properties")).contains(QLatin1String("nav")))
                nav = true;
            if (href.endsWith(QLatin1String(".xhtml")))
                documents << href;
        } else if (opf.name() == QLatin1String("itemref")) {
            ++spineItems;
        }
    }
    if (opf.hasError())
        return QStringLiteral("package document: %1").arg(opf.errorString());
    if (!nav)
        return QStringLiteral("no navigation document");
    if (sections > 0 && spineItems == 0)
        return QStringLiteral("empty spine");
    if (spineItems != sections)
        return QStringLiteral("spine has %1 items for %2 sections").arg(spineItems).arg(sections);
    for (const QString &document : documents) {
        if (!wellFormed(entries.value(document), &error))
            return QStringLiteral("%1: %2").arg(document, error);
    }
    return QString();
}

} // namespace EpubTest
