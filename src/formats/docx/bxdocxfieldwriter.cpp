#include "bxdocxwriter_p.h"

#include "doc/bxrun.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>

// Fields kept as Word wrote them. A complex field's begin, instruction,
// separator and end stand on runs without text around its result and are
// written in those runs as read. A simple field's start tag stands on a run
// before its result and its end tag on one after it: the result's runs are
// written inside the element again.

namespace brixo::Docx {

namespace {

QStringView localName(QStringView qualifiedName)
{
    return qualifiedName.mid(qualifiedName.lastIndexOf(u':') + 1);
}

bool isSimpleFieldStart(const QByteArray &markup)
{
    if (!markup.startsWith('<') || markup.startsWith("</") || !markup.endsWith("/>"))
        return false;
    const qsizetype nameEnd = markup.indexOf(' ');
    const QByteArray name = markup.mid(1, nameEnd < 0 ? markup.size() - 3 : nameEnd - 1);
    return name == "fldSimple" || name.endsWith(":fldSimple");
}

bool isSimpleFieldEnd(const QByteArray &markup)
{
    return markup.startsWith("</") && markup.endsWith("fldSimple>") && !markup.contains(' ');
}

} // namespace

bool BxDocxWriterPrivate::writeSimpleFieldTag(QXmlStreamWriter &xml, const QByteArray &markup)
{
    if (!sourceIsDocx)
        return false;
    if (isSimpleFieldEnd(markup)) {
        // The end of a field opened inside the structure being written;
        // one whose start is gone is left out.
        if (openSimpleFields > simpleFieldFloor) {
            xml.writeEndElement();
            --openSimpleFields;
        }
        return true;
    }
    if (!isSimpleFieldStart(markup))
        return false;
    QXmlStreamReader tag(markup);
    tag.setNamespaceProcessing(false);
    while (!tag.atEnd() && tag.readNext() != QXmlStreamReader::StartElement) {
    }
    if (tag.hasError())
        return true;
    xml.writeStartElement(W, QStringLiteral("fldSimple"));
    for (const QXmlStreamAttribute &attribute : tag.attributes()) {
        const QStringView name = attribute.qualifiedName();
        if (name.startsWith(u"xmlns"))
            continue;
        xml.writeAttribute(W, localName(name).toString(), xmlSafeText(attribute.value().toString()));
    }
    ++openSimpleFields;
    return true;
}

// The run holding a field's end whose begin is gone (deleted with the text
// that carried it) is left out, so that every end written closes a field.
bool BxDocxWriterPrivate::skipsFieldEnd(const BxRun &run)
{
    const QByteArray &markup = run.extras->fieldRaw;
    if (!sourceIsDocx || !markup.contains("fldChar"))
        return false;
    const int begins = int(markup.count("fldCharType=\"begin\""));
    const int ends = int(markup.count("fldCharType=\"end\""));
    if (ends > begins + openKeptFields && run.text.isEmpty() && run.extras->extraXml.isEmpty()
        && begins == 0)
        return true;
    openKeptFields = std::max(0, openKeptFields + begins - ends);
    return false;
}

void BxDocxWriterPrivate::closeFieldScope(QXmlStreamWriter &xml, int floor)
{
    while (openSimpleFields > simpleFieldFloor) {
        xml.writeEndElement();
        --openSimpleFields;
    }
    simpleFieldFloor = floor;
}

} // namespace brixo::Docx
