#include "package/bxxmlcapture.h"

#include "package/bxrawxml.h"

#include <QList>
#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace brixo::Doc {

namespace {

// Namespaces declared on the element itself (Word declares a14, dgm and the
// like where they are used) go along, and so does the declaration of each
// prefix an attribute uses that the captured markup does not declare yet
// (wp14:anchorId under a prefix the part's root declares): the fragment
// stays readable on its own and its attributes keep their prefixes. The
// declarations come before the attributes, as a capture of the fragment
// itself would write them again.
void writeStart(QXmlStreamWriter &writer, const QXmlStreamReader &reader, QList<QSet<QString>> &scopes)
{
    writer.writeStartElement(reader.qualifiedName().toString());
    QSet<QString> declared;
    const auto isDeclared = [&](const QString &prefix) {
        if (declared.contains(prefix))
            return true;
        for (const QSet<QString> &scope : std::as_const(scopes)) {
            if (scope.contains(prefix))
                return true;
        }
        return false;
    };
    for (const QXmlStreamNamespaceDeclaration &ns : reader.namespaceDeclarations()) {
        if (ns.prefix().isEmpty()) {
            writer.writeDefaultNamespace(ns.namespaceUri().toString());
        } else {
            writer.writeNamespace(ns.namespaceUri().toString(), ns.prefix().toString());
            declared.insert(ns.prefix().toString());
        }
    }
    const QXmlStreamAttributes attributes = reader.attributes();
    for (const QXmlStreamAttribute &attribute : attributes) {
        const QString prefix = attribute.prefix().toString();
        if (prefix.isEmpty() || prefix == u"xml" || attribute.namespaceUri().isEmpty() || isDeclared(prefix))
            continue;
        writer.writeNamespace(attribute.namespaceUri().toString(), prefix);
        declared.insert(prefix);
    }
    for (const QXmlStreamAttribute &attribute : attributes)
        writer.writeAttribute(attribute.qualifiedName().toString(), attribute.value().toString());
    scopes.append(declared);
}

// Character data escaped as the file escapes it. A carriage return the
// file gave as a reference stays one: written bare, a reader would take it
// for a line end.
void writeText(QXmlStreamWriter &writer, QStringView text, BxTextQuotes quotes)
{
    if (text.isEmpty())
        return;
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&': escaped += QLatin1String("&amp;"); break;
        case u'<': escaped += QLatin1String("&lt;"); break;
        case u'>': escaped += QLatin1String("&gt;"); break;
        case u'\r': escaped += QLatin1String("&#13;"); break;
        case u'"':
            escaped += quotes == BxTextQuotes::Escaped ? QLatin1String("&quot;") : QLatin1String("\"");
            break;
        case u'\'':
            escaped += quotes == BxTextQuotes::Escaped ? QLatin1String("&apos;") : QLatin1String("'");
            break;
        default: escaped += c; break;
        }
    }
    writeRawXml(writer, escaped.toUtf8());
}

} // namespace

QByteArray captureXmlSubtree(QXmlStreamReader &reader, BxTextQuotes quotes)
{
    if (reader.tokenType() != QXmlStreamReader::StartElement)
        return QByteArray();

    QByteArray bytes;
    QXmlStreamWriter writer(&bytes);
    writer.setAutoFormatting(false);
    QList<QSet<QString>> scopes;
    writeStart(writer, reader, scopes);

    int depth = 1;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            writeStart(writer, reader, scopes);
            ++depth;
            break;
        case QXmlStreamReader::EndElement:
            writer.writeEndElement();
            scopes.removeLast();
            if (depth == 1)
                return bytes;
            --depth;
            break;
        case QXmlStreamReader::Characters:
            writeText(writer, reader.text(), quotes);
            break;
        case QXmlStreamReader::Comment:
            writer.writeComment(reader.text().toString());
            break;
        case QXmlStreamReader::EntityReference:
            writer.writeEntityReference(reader.name().toString());
            break;
        case QXmlStreamReader::ProcessingInstruction:
            writer.writeProcessingInstruction(reader.processingInstructionTarget().toString(),
                                              reader.processingInstructionData().toString());
            break;
        case QXmlStreamReader::NoToken:
        case QXmlStreamReader::Invalid:
            return bytes;
        case QXmlStreamReader::StartDocument:
        case QXmlStreamReader::EndDocument:
        case QXmlStreamReader::DTD:
            break;
        }
    }
    return bytes;
}

} // namespace brixo::Doc
