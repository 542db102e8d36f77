// Lists of the source's text written as the file had them: the list
// elements that begin at the top level with their attributes, their list
// styles, and the automatic list styles carried over from the source.

#include "formats/odt/bxodtnames.h"
#include "formats/odt/bxodtwriter_p.h"

#include "doc/bxdocument.h"
#include "doc/bxfileformat.h"
#include "doc/bxparaformat.h"
#include "doc/bxparagraph.h"

#include <QXmlStreamReader>

#include <algorithm>
#include <utility>

namespace brixo::Odt {

using namespace brixo::Doc;

namespace {

// The levels a list of the model has.
constexpr int MaxListLevels = 10;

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
    sourceListParagraphs.clear();
    modelListParagraphs.clear();
    ownItemFrom.clear();
    softPageBreakBeforeItem.clear();
    softPageBreakInItem.clear();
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
    // For each text, the id of the source list open at its top and the
    // items open at each level (each by a number of its own).
    QStringList topIds{QString()};
    QList<QList<int>> items{{}};
    QHash<QString, QList<int>> lastItems; // by list: the items of its paragraph before
    int itemCount = 0;
    // Whether the element met comes right after a soft page break (a break
    // that ends a paragraph is the paragraph's own).
    bool pageBreak = false;
    // A soft page break right before the item opened last, which goes with
    // the item's first paragraph.
    bool breakBeforeItem = false;
    QXmlStreamReader reader(content);
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        const bool list = reader.namespaceUri() == kNsText && reader.name() == u"list";
        const bool softPageBreak = reader.namespaceUri() == kNsText && reader.name() == u"soft-page-break";
        const bool breakBefore = token == QXmlStreamReader::StartElement && std::exchange(pageBreak, false);
        if (token == QXmlStreamReader::EndElement)
            pageBreak = pageBreak && softPageBreak;
        else if (token == QXmlStreamReader::Characters)
            pageBreak = pageBreak && reader.isWhitespace();
        else if (token == QXmlStreamReader::StartElement && softPageBreak)
            pageBreak = true;
        if (token == QXmlStreamReader::StartElement) {
            const bool item = reader.namespaceUri() == kNsText
                              && (reader.name() == u"list-item" || reader.name() == u"list-header");
            const bool paragraph = reader.namespaceUri() == kNsText && (reader.name() == u"p" || reader.name() == u"h");
            if (item)
                breakBeforeItem = breakBefore;
            const bool itemBreak = paragraph && std::exchange(breakBeforeItem, false);
            // Levels past the tenth are written as the tenth: such a list
            // takes no items from the source.
            if (item && depths.last() > 0 && depths.last() <= MaxListLevels) {
                QList<int> &open = items.last();
                open.resize(depths.last() - 1);
                open.append(++itemCount);
            } else if (paragraph && depths.last() > 0 && !topIds.last().isEmpty()) {
                const QList<int> &open = items.last();
                QList<int> &before = lastItems[topIds.last()];
                int own = 0;
                for (qsizetype level = 0; level < open.size() && own == 0; ++level) {
                    if (level >= before.size())
                        break;
                    if (open.at(level) != before.at(level))
                        own = int(level) + 1;
                }
                const int level = depths.last() <= MaxListLevels ? int(open.size()) : 0;
                sourceListParagraphs[topIds.last()].append(
                    {level, own, itemBreak, breakBefore});
                before = open;
            }
            if (startsOwnText(reader)) {
                depths.append(0);
                topIds.append(QString());
                items.append(QList<int>());
            } else if (list) {
                if (depths.last()++ > 0)
                    continue;
                items.last().clear();
                topIds.last().clear();
                const QXmlStreamAttributes attributes = reader.attributes();
                const QString style = attributeValue(attributes, kNsText, u"style-name");
                const QString id = ids.topListId(attributes, style);
                if (!id.startsWith(u"xml:") || style.isEmpty())
                    continue;
                topIds.last() = id;
                sourceLists[id].append({style, attributes, breakBefore});
                if (style.startsWith(u"BX_NL_"))
                    reservedNamedLists.insert(style.mid(6).toInt());
                const QString xmlId = attributeValue(attributes, kNsXml, u"id");
                if (xmlId.startsWith(u"BX_LIST_"))
                    reservedNamedLists.insert(xmlId.mid(8).toInt());
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (startsOwnText(reader) && depths.size() > 1) {
                depths.removeLast();
                topIds.removeLast();
                items.removeLast();
            } else if (list && depths.last() > 0) {
                --depths.last();
            }
        }
    }
}

// The model's paragraphs of each source list, gathered by the pre-pass in
// the order they are written, take the items of the source's paragraphs
// while the list's levels are still the source's.
void BxOdtWriterPrivate::matchSourceListParagraphs()
{
    for (auto it = modelListParagraphs.cbegin(); it != modelListParagraphs.cend(); ++it) {
        const QList<SourceListParagraph> source = sourceListParagraphs.value(it.key());
        const QList<const BxParagraph *> &paragraphs = it.value();
        if (source.size() != paragraphs.size())
            continue;
        bool same = true;
        for (qsizetype i = 0; i < source.size() && same; ++i)
            same = source.at(i).level == std::clamp(paragraphs.at(i)->paraFormat->numberingLevel, 0, 9) + 1;
        if (!same)
            continue;
        for (qsizetype i = 0; i < source.size(); ++i) {
            if (source.at(i).ownItemFrom > 0)
                ownItemFrom.insert(paragraphs.at(i), source.at(i).ownItemFrom);
            if (source.at(i).softPageBreakBeforeItem)
                softPageBreakBeforeItem.insert(paragraphs.at(i));
            if (source.at(i).softPageBreakBefore)
                softPageBreakInItem.insert(paragraphs.at(i));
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

} // namespace brixo::Odt
