#pragma once

// Helpers of the ODT tests: packages made in code, the text of a document and
// its JSON form with the parts that differ by nature between two reads left
// out.

#include "bxcanonicalxml.h"

#include "doc/bxdocument.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "doc/bxtable.h"
#include "doc/bxtablecell.h"
#include "doc/bxtextconstants.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QRegularExpression>
#include <QString>
#include <QXmlStreamReader>

namespace OdtTest {

inline QString namespaces()
{
    return QStringLiteral(
               " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
               " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
               " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
               " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
               " xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\""
               " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\""
               " xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\""
               " xmlns:xlink=\"http://www.w3.org/1999/xlink\""
               " xmlns:dc=\"http://purl.org/dc/elements/1.1/\""
               " xmlns:meta=\"urn:oasis:names:tc:opendocument:xmlns:meta:1.0\""
               " xmlns:config=\"urn:oasis:names:tc:opendocument:xmlns:config:1.0\""
               " xmlns:bx=\"")
           + brixo::Doc::extensionNamespaceUri + QStringLiteral("\"");
}

// content.xml with the given automatic styles and office:text content.
inline QByteArray content(const QString &body, const QString &automaticStyles = QString())
{
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content")
            + namespaces() + QStringLiteral("><office:automatic-styles>") + automaticStyles
            + QStringLiteral("</office:automatic-styles><office:body><office:text>") + body
            + QStringLiteral("</office:text></office:body></office:document-content>"))
        .toUtf8();
}

inline QByteArray styles(const QString &inner)
{
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-styles")
            + namespaces() + QStringLiteral(">") + inner
            + QStringLiteral("</office:document-styles>"))
        .toUtf8();
}

// META-INF/manifest.xml of a text package: the package itself, content.xml,
// styles.xml and then `more` (path, media type), in that order.
inline QByteArray manifest(const QList<QPair<QString, QString>> &more = {})
{
    QString entries = QStringLiteral("<manifest:file-entry manifest:full-path=\"/\" "
                                     "manifest:media-type=\"application/vnd.oasis.opendocument.text\"/>"
                                     "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
                                     "<manifest:file-entry manifest:full-path=\"styles.xml\" manifest:media-type=\"text/xml\"/>");
    for (const auto &entry : more)
        entries += QStringLiteral("<manifest:file-entry manifest:full-path=\"%1\" manifest:media-type=\"%2\"/>")
                       .arg(entry.first, entry.second);
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><manifest:manifest "
                           "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" manifest:version=\"1.3\">")
            + entries + QStringLiteral("</manifest:manifest>"))
        .toUtf8();
}

// A LibreOffice text package whose content.xml holds `body` and
// `automaticStyles`, with the one paragraph style the body names.
inline QHash<QString, QByteArray> libreOfficeText(const QString &body, const QString &automaticStyles = QString())
{
    QHash<QString, QByteArray> parts;
    parts.insert(QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.text");
    parts.insert(QStringLiteral("META-INF/manifest.xml"), OdtTest::manifest());
    parts.insert(QStringLiteral("styles.xml"),
                 OdtTest::styles(QStringLiteral("<office:styles><style:style style:name=\"Standard\" "
                                                "style:family=\"paragraph\" style:class=\"text\"/></office:styles>")));
    parts.insert(QStringLiteral("content.xml"), OdtTest::content(body, automaticStyles));
    return parts;
}

// Writes the parts into `dir`, folders made as needed.
inline bool writeParts(const QString &dir, const QMap<QString, QByteArray> &parts)
{
    for (auto it = parts.constBegin(); it != parts.constEnd(); ++it) {
        const QString path = QDir(dir).filePath(it.key());
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(it.value()) != it.value().size())
            return false;
    }
    return true;
}

// Calls `visit` with every block of every cell of the table, row by row.
template<typename Visit>
inline void forEachCellBlock(const brixo::Doc::BxTable &table, Visit visit)
{
    for (int r = 0; r < table.rowCount(); ++r) {
        for (int c = 0; c < table.columnCount(); ++c) {
            if (const brixo::Doc::BxTableCell *cell = table.cellAt(r, c)) {
                for (const auto &inner : cell->blocks)
                    visit(inner.get());
            }
        }
    }
}

inline void collectText(const brixo::Doc::BxBlock *block, QStringList &out, bool withDeletedText = true)
{
    using namespace brixo::Doc;
    if (!block)
        return;
    if (block->type() == BxBlockType::Paragraph) {
        const auto *paragraph = static_cast<const BxParagraph *>(block);
        if (withDeletedText) {
            out.append(paragraph->plainText());
            return;
        }
        QString text;
        for (const BxRun &run : paragraph->runs) {
            if (run.extras->changeType != 2)
                text += run.text;
        }
        out.append(text);
    } else if (block->type() == BxBlockType::Table) {
        forEachCellBlock(*static_cast<const BxTable *>(block),
                         [&out, withDeletedText](const BxBlock *inner) { collectText(inner, out, withDeletedText); });
    }
}

// Every paragraph's text, body blocks of every section, tables cell by cell;
// without the text of tracked deletions, the text as the document shows it
// once its changes are accepted.
inline QStringList documentText(const brixo::Doc::BxDocument &document, bool withDeletedText = true)
{
    QStringList out;
    for (const auto &section : document.sections()) {
        for (const auto &block : section.blocks)
            collectText(block.get(), out, withDeletedText);
    }
    return out;
}

// Automatic style names differ from one write to the next and carry no
// meaning of the user's, nor does where a table stood in the file it was
// read from (its source key); lengths are written with one or two decimals, so
// numbers compare to one decimal.
inline void normalise(QJsonValueRef value)
{
    if (value.isDouble()) {
        const double rounded = QString::number(value.toDouble(), 'f', 1).toDouble();
        value = rounded == 0.0 ? 0.0 : rounded;
        return;
    }
    static const QRegularExpression automatic(QStringLiteral("^(P|T|N|Char|TableCell)\\d+$"));
    if (value.isObject()) {
        QJsonObject object = value.toObject();
        if (automatic.match(object.value(QStringLiteral("styleName")).toString()).hasMatch())
            object.remove(QStringLiteral("styleName"));
        object.remove(QStringLiteral("sourceKey"));
        for (auto it = object.begin(); it != object.end(); ++it)
            normalise(it.value());
        value = object;
    } else if (value.isArray()) {
        QJsonArray array = value.toArray();
        for (auto it = array.begin(); it != array.end(); ++it)
            normalise(*it);
        value = array;
    }
}

inline QJsonObject normalisedJson(const brixo::Doc::BxDocument &document)
{
    QJsonObject root = document.toJson();
    QJsonValueRef ref = root[QStringLiteral("sections")];
    normalise(ref);
    return root;
}

// The sections of the text with the blocks they hold, in document order,
// each line indented by the sections it stands in: a section with its
// attributes sorted, a link to its source, a paragraph with its words
// (trimmed), a list, a table, a soft page break.
inline QStringList sectionOutline(const QByteArray &content)
{
    static const QString kText = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
    static const QString kTable = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
    QStringList found;
    QXmlStreamReader reader(content);
    int depth = 0;
    int paragraphs = 0;
    QString words;
    while (!reader.atEnd() && !reader.hasError()) {
        const auto token = reader.readNext();
        const QString name = reader.name().toString();
        const bool text = reader.namespaceUri() == kText;
        const bool section = text && name == u"section";
        const bool paragraph = text && (name == u"p" || name == u"h");
        const QString indent(depth * 2, u' ');
        if (token == QXmlStreamReader::EndElement) {
            if (section)
                --depth;
            if (paragraph && --paragraphs == 0)
                found << indent + QStringLiteral("p ") + words.simplified();
            continue;
        }
        if (token == QXmlStreamReader::Characters && paragraphs > 0)
            words += reader.text();
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (paragraph) {
            if (paragraphs++ == 0)
                words.clear();
        } else if (paragraphs == 0 && (section || (text && (name == u"section-source" || name == u"list" || name == u"soft-page-break"))
                   || (reader.namespaceUri() == kTable && name == u"table"))) {
            found << indent + BxCanonicalXml::elementLine(reader);
            if (section)
                ++depth;
        }
    }
    return found;
}

} // namespace OdtTest
