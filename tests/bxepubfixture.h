/*
 * Builds the parts of a minimal EPUB in memory, from container to package file to a single
 * chapter, and hands them to zipParts to be written at the given path.
 */
#pragma once

// Small EPUB books of our own making, packed into a real package.

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QString>

#include "bxzipparts.h"

namespace BxEpubFixture {

// A one-chapter book whose chapter body is `body`, with the PNG pictures
// given (file name under OEBPS/images to bytes).
inline bool packBook(const QString &path, const QByteArray &body, const QMap<QString, QByteArray> &pictures)
{
    // A QHash keeps no insertion order, so the order of entries in the package is up to zipParts,
    // not to the inserts below.
    QHash<QString, QByteArray> parts;
    parts.insert(QStringLiteral("mimetype"), "application/epub+zip");
    parts.insert(QStringLiteral("META-INF/container.xml"),
                 "<?xml version=\"1.0\"?><container version=\"1.0\" "
                 "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\"><rootfiles>"
                 "<rootfile full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\"/>"
                 "</rootfiles></container>");
    QByteArray manifest = "<item id=\"c1\" href=\"cover.xhtml\" media-type=\"application/xhtml+xml\"/>";
    // Each picture needs both its part and its manifest item; the map's key order keeps the
    // manifest the same from run to run.
    for (auto it = pictures.cbegin(); it != pictures.cend(); ++it) {
        parts.insert(QStringLiteral("OEBPS/images/") + it.key(), it.value());
        // The id swaps dots for hyphens while href keeps the name: "a.png" gives id "a-png" and
        // href "images/a.png". Names go in unescaped, so they must hold no XML special characters.
        manifest += "<item id=\"" + it.key().toUtf8().replace('.', '-') + "\" href=\"images/" + it.key().toUtf8()
                    + "\" media-type=\"image/png\"/>";
    }
    parts.insert(QStringLiteral("OEBPS/content.opf"),
                 "<?xml version=\"1.0\"?><package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" "
                 "unique-identifier=\"id\"><metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
                 "<dc:identifier id=\"id\">book</dc:identifier><dc:title>Book</dc:title>"
                 "<dc:language>en</dc:language></metadata><manifest>"
                     + manifest + "</manifest><spine><itemref idref=\"c1\"/></spine></package>");
    // The body is pasted in as is, so it must be well-formed XHTML; it reaches a picture as
    // "images/a.png", relative to OEBPS.
    parts.insert(QStringLiteral("OEBPS/cover.xhtml"),
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?><html xmlns=\"http://www.w3.org/1999/xhtml\">"
                 "<head><title>cover</title></head><body>" + body + "</body></html>");
    return zipParts(parts, path);
}

} // namespace BxEpubFixture
