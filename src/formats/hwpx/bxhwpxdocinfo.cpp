// docInfo.xml (descriptive metadata) and the character formats embedded in
// kept markup.

#include "formats/hwpx/bxhwpxparser_p.h"

#include "doc/bxdocument.h"

#include <QJsonDocument>
#include <QXmlStreamReader>

namespace brixo::Hwpx {

using brixo::Doc::BxDocument;
using brixo::Doc::BxDocumentMetadata;

// Refills the document's descriptive metadata from the reader. Elements are matched by local name
// at whatever depth they stand, and the result is false on an XML error, though what was read
// before it is still stored.
bool BxHwpxParserPrivate::parseDocInfo(QXmlStreamReader &reader, BxDocument &document)
{
    BxDocumentMetadata metadata = document.metadata();
    // Cleared first, so that a field whose element is absent ends up empty instead of keeping the
    // document's earlier value; metadata not reset here is carried over.
    metadata.title.clear();
    metadata.author.clear();
    metadata.subject.clear();
    metadata.description.clear();
    metadata.keywords.clear();
    metadata.created = QDateTime();
    metadata.modified = QDateTime();
    metadata.language.clear();

    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString name = reader.name().toString();
        QString *textField = nullptr;
        QDateTime *dateField = nullptr;
        if (name == QLatin1String("title"))
            textField = &metadata.title;
        else if (name == QLatin1String("author"))
            textField = &metadata.author;
        else if (name == QLatin1String("subject"))
            textField = &metadata.subject;
        else if (name == QLatin1String("description"))
            textField = &metadata.description;
        else if (name == QLatin1String("keywords"))
            textField = &metadata.keywords;
        else if (name == QLatin1String("language"))
            textField = &metadata.language;
        else if (name == QLatin1String("createdDate"))
            dateField = &metadata.created;
        else if (name == QLatin1String("modifiedDate"))
            dateField = &metadata.modified;
        else
            continue;
        // Text only: a child element is an XML error that ends the reading.
        const QString text = reader.readElementText();
        // Leaves before the assignment, so the text of a broken element is not stored.
        if (reader.hasError())
            break;
        // Exactly one of the two pointers is set here. A repeated element overwrites the earlier
        // value, and a date that does not parse becomes an invalid QDateTime.
        if (textField)
            *textField = text;
        else
            *dateField = QDateTime::fromString(text, Qt::ISODateWithMs);
    }
    document.setMetadata(metadata);
    return !reader.hasError();
}

// Adds each known character format beside its reference, so that charPrIDRef="3" is followed by
// bxCharPr holding format 3 as Base64 of compact JSON.
void BxHwpxParserPrivate::injectCharPrAttributes(QByteArray &bytes) const
{
    static const QByteArray marker = "charPrIDRef=\"";
    QByteArray output;
    qsizetype position = 0;
    while (true) {
        const qsizetype found = bytes.indexOf(marker, position);
        if (found < 0)
            break;
        const qsizetype valueStart = found + marker.size();
        const qsizetype closing = bytes.indexOf('"', valueStart);
        // An unclosed value ends the scan; the rest is then copied unchanged.
        if (closing < 0)
            break;
        // Copies through the closing quote, so the new attribute lands right after the reference.
        output.append(bytes.constData() + position, closing + 1 - position);
        bool ok = false;
        const int id = bytes.mid(valueStart, closing - valueStart).toInt(&ok, 10);
        if (ok) {
            const auto it = charFormatsById.constFind(id);
            if (it != charFormatsById.constEnd()) {
                // Base64 has no quotes, ampersands or angle brackets, so the JSON needs no XML
                // escaping.
                const QByteArray json = QJsonDocument((*it)->toJson()).toJson(QJsonDocument::Compact);
                output.append(" bxCharPr=\"").append(json.toBase64()).append('"');
            }
        }
        position = closing + 1;
    }
    output.append(bytes.mid(position));
    bytes = output;
}

} // namespace brixo::Hwpx
