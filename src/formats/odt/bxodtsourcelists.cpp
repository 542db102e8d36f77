// Lists of the source's text written as the file had them: the list
// elements that begin at the top level with their attributes, their list
// styles, and the automatic list styles carried over from the source.

#include "formats/odt/bxodtnames.h"
#include "formats/odt/bxodtwriter_p.h"

#include "doc/bxdocument.h"
#include "doc/bxfileformat.h"
#include "doc/bxparaformat.h"

#include <QXmlStreamReader>

#include <algorithm>

namespace brixo::Odt {

using namespace brixo::Doc;

namespace {

// Elements whose content the reader reads as lists of their own: a list in
// a table cell, a note or a text box begins at the top level again.
bool startsOwnText(const QXmlStreamReader &reader)
{
    return (reader.namespaceUri() == kNsTable && reader.name() == u"table-cell")
           || (reader.namespaceUri() == kNsText && reader.name() == u"note-body")
           || (reader.namespaceUri() == kNsDraw && reader.name() == u"text-box");
}

} // namespace

void BxOdtWriterPrivate::collectSourceLists(const BxDocument &document)
{
    sourceLists.clear();
    sourceListsWritten.clear();
    sourceListLevels.clear();
    usedSourceListStyles.clear();
    reservedNamedLists.clear();
    const QByteArray content = document.originalPart(QStringLiteral("content.xml"), BxFileFormat::Odt);
    if (content.isEmpty())
        return;
    // The levels of the list styles, as the reader takes them: a later
    // definition of a name replaces an earlier one.
    for (const QByteArray &part : {document.originalPart(QStringLiteral("styles.xml"), BxFileFormat::Odt), content}) {
        QXmlStreamReader reader(part);
        while (!reader.atEnd() && !reader.hasError()) {
            if (reader.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (reader.namespaceUri() == kNsOffice && reader.name() == u"body")
                break;
            if (reader.namespaceUri() != kNsText || reader.name() != u"list-style")
                continue;
            const QString name = attributeValue(reader.attributes(), kNsStyle, u"name");
            if (!name.isEmpty() && (!name.startsWith(u"BX_") || name.startsWith(u"BX_NL_")))
                sourceListLevels.insert(name, BxOdtParserPrivate::readLevelStyles(reader));
            else
                reader.skipCurrentElement();
        }
    }
    // The list elements that begin at the top level, given their ids as
    // the reader gives them. Lists without an xml:id of their own are not
    // found again for sure, and are written as lists of the model's.
    BxOdtListIds ids;
    QList<int> depths{0};
    QXmlStreamReader reader(content);
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        const bool list = reader.namespaceUri() == kNsText && reader.name() == u"list";
        if (token == QXmlStreamReader::StartElement) {
            if (startsOwnText(reader)) {
                depths.append(0);
            } else if (list) {
                if (depths.last()++ > 0)
                    continue;
                const QXmlStreamAttributes attributes = reader.attributes();
                const QString style = attributeValue(attributes, kNsText, u"style-name");
                const QString id = ids.topListId(attributes, style);
                if (!id.startsWith(u"xml:") || style.isEmpty())
                    continue;
                sourceLists[id].append({style, attributes});
                if (style.startsWith(u"BX_NL_"))
                    reservedNamedLists.insert(style.mid(6).toInt());
                const QString xmlId = attributeValue(attributes, kNsXml, u"id");
                if (xmlId.startsWith(u"BX_LIST_"))
                    reservedNamedLists.insert(xmlId.mid(8).toInt());
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (startsOwnText(reader) && depths.size() > 1)
                depths.removeLast();
            else if (list && depths.last() > 0)
                --depths.last();
        }
    }
}

BxOdtListStyle BxOdtWriterPrivate::sourceListLevel(const QString &styleName, int level) const
{
    const auto levels = sourceListLevels.constFind(styleName);
    if (levels != sourceListLevels.constEnd()) {
        const auto it = levels->constFind(level);
        if (it != levels->constEnd())
            return *it;
    }
    return classifyListStyle(styleName);
}

const BxOdtWriterPrivate::SourceList *BxOdtWriterPrivate::sourceListOf(const BxParaFormat &format) const
{
    if (format.listId.isEmpty())
        return nullptr;
    const auto elements = sourceLists.constFind(format.listId);
    if (elements == sourceLists.constEnd() || elements->isEmpty())
        return nullptr;
    const SourceList &source = elements->first();
    if (format.bulletType == 0 && format.numberingType == 0)
        return &source;
    const BxOdtListStyle level = sourceListLevel(source.styleName, std::clamp(format.numberingLevel, 0, 9) + 1);
    bool holds = false;
    if (format.bulletType != 0)
        holds = level.isBullet && level.bulletType == format.bulletType
                && (format.bulletType != 5 || level.bulletChar.isEmpty() || level.bulletChar == format.bulletCustomChar);
    else
        holds = !level.isBullet && level.numberingType == format.numberingType
                && level.levelText == format.listLevelText;
    return holds ? &source : nullptr;
}

void BxOdtWriterPrivate::writeSourceListStyles(QXmlStreamWriter &writer, const QByteArray &content) const
{
    if (usedSourceListStyles.isEmpty())
        return;
    copySourceChildren(content, kNsOffice, u"automatic-styles", [this](const QXmlStreamReader &reader) {
        return reader.namespaceUri() == kNsText && reader.name() == u"list-style"
               && usedSourceListStyles.contains(reader.attributes().value(kNsStyle, QStringLiteral("name")).toString());
    }, &writer);
}

} // namespace brixo::Odt
