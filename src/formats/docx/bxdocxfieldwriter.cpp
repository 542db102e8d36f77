#include "bxdocxwriter_p.h"

#include "bxdocxnamespaces.h"

#include "doc/bxrun.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>

// Fields and links kept as Word wrote them. A complex field's begin, instruction,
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

// An outside link. The reader joins a link's target and its w:anchor (a
// place in that target) into one address: a target the source's links
// named is written again with the anchor beside it.
void BxDocxWriterPrivate::readSourceLinks()
{
    if (sourceLinkTargets)
        return;
    sourceLinkTargets.emplace();
    if (!sourceIsDocx || !document)
        return;
    QHash<QString, QString> targets;
    for (const KeptRelationship &rel : keptRelationships(*document, QStringLiteral("word/_rels/document.xml.rels"))) {
        if (rel.external && rel.type.endsWith(QLatin1String("/hyperlink"))) {
            sourceLinkTargets->insert(rel.target);
            targets.insert(rel.id, rel.target);
        }
    }
    // The links of the body marked as followed (w:history), by the address
    // the reader gives them.
    QXmlStreamReader reader(keptPartBytes(*document, QStringLiteral("word/document.xml")));
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != u"hyperlink")
            continue;
        const QXmlStreamAttributes a = reader.attributes();
        const QStringView history = a.value(W, QStringLiteral("history"));
        if (history != u"1" && history != u"true" && history != u"on")
            continue;
        const QString anchor = a.value(W, QStringLiteral("anchor")).toString();
        const QString target = targets.value(a.value(kNsR, QStringLiteral("id")).toString());
        if (target.isEmpty())
            sourceLinkHistory.insert(QLatin1Char('#') + anchor);
        else
            sourceLinkHistory.insert(anchor.isEmpty() || target.contains(QLatin1Char('#')) ? target
                                                                                           : target + QLatin1Char('#') + anchor);
    }
}

void BxDocxWriterPrivate::writeLinkHistory(QXmlStreamWriter &xml, const QString &address)
{
    readSourceLinks();
    if (sourceLinkHistory.contains(address))
        xml.writeAttribute(W, QStringLiteral("history"), QStringLiteral("1"));
}

void BxDocxWriterPrivate::writeLinkTarget(QXmlStreamWriter &xml, const QString &url)
{
    readSourceLinks();
    QString target = url;
    QString anchor;
    const qsizetype hash = url.indexOf(QLatin1Char('#'));
    if (hash > 0 && !sourceLinkTargets->contains(url) && sourceLinkTargets->contains(url.left(hash))) {
        target = url.left(hash);
        anchor = url.mid(hash + 1);
    }
    // A part's own pictures are numbered from rId1: its links take another series.
    const QString id = (partHyperlinks ? QStringLiteral("rIdL%1") : QStringLiteral("rId%1")).arg(nextRelId++);
    xml.writeAttribute(QString(kNsR), QStringLiteral("id"), id);
    (partHyperlinks ? *partHyperlinks : hyperlinkRels).append({id, xmlSafeText(target)});
    if (!anchor.isEmpty())
        xml.writeAttribute(W, QStringLiteral("anchor"), xmlSafeText(anchor));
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
