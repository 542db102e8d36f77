// Tracked changes of an ODT document: text:tracked-changes with its changed
// regions (an insertion, a deletion with the text it removed, a format
// change; each with its office:change-info), and the marks in the text that
// say where each region stands.

#include "formats/odt/bxodtnames.h"
#include "formats/odt/bxodtparser_p.h"

#include "doc/bxparagraph.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace brixo::Odt {

using namespace brixo::Doc;

// dc:date of a change. LibreOffice writes the time without a zone, the UTC
// time that DOCX gave it: a time without a zone is taken as UTC. The first
// moment of 1970 stands for a time nobody knew.
QDateTime parseChangeTime(const QString &text)
{
    QDateTime time = QDateTime::fromString(text.trimmed(), Qt::ISODate);
    if (!time.isValid())
        time = QDateTime(QDate::fromString(text.trimmed(), Qt::ISODate), QTime(0, 0));
    if (time.isValid() && time.timeSpec() == Qt::LocalTime)
        time.setTimeSpec(Qt::UTC);
    if (time.isValid() && time.toSecsSinceEpoch() == 0)
        return QDateTime();
    return time;
}

void BxOdtParserPrivate::readTrackedChanges(QXmlStreamReader &reader)
{
    while (reader.readNextStartElement()) {
        if (reader.namespaceUri() == kNsText && reader.name() == u"changed-region"
            && changeRegions.size() < MaxChangeRegions)
            readChangedRegion(reader);
        else
            reader.skipCurrentElement();
    }
}

void BxOdtParserPrivate::readChangedRegion(QXmlStreamReader &reader)
{
    QString id = attributeValue(reader.attributes(), kNsText, u"id");
    if (id.isEmpty())
        id = reader.attributes().value(QStringLiteral("http://www.w3.org/XML/1998/namespace"),
                                       QStringLiteral("id")).toString();
    BxOdtChangeRegion region;
    while (reader.readNextStartElement()) {
        const QStringView name = reader.name();
        if (reader.namespaceUri() != kNsText || region.type != 0) {
            reader.skipCurrentElement();
            continue;
        }
        if (name == u"insertion")
            region.type = 1;
        else if (name == u"deletion")
            region.type = 2;
        else if (name == u"format-change")
            region.type = 3;
        else {
            reader.skipCurrentElement();
            continue;
        }
        const QString previous = attributeValue(reader.attributes(), bxNamespace(), u"previous-format");
        if (region.type == 3 && !previous.isEmpty()) {
            const QJsonDocument json = QJsonDocument::fromJson(previous.toUtf8());
            if (json.isObject())
                region.previousFormat = BxCharFormat::fromJson(json.object());
        }
        while (reader.readNextStartElement()) {
            if (reader.namespaceUri() == kNsOffice && reader.name() == u"change-info") {
                while (reader.readNextStartElement()) {
                    if (reader.namespaceUri() == kNsDc && reader.name() == u"creator")
                        region.author = reader.readElementText(QXmlStreamReader::IncludeChildElements);
                    else if (reader.namespaceUri() == kNsDc && reader.name() == u"date")
                        region.date = parseChangeTime(reader.readElementText());
                    else
                        reader.skipCurrentElement();
                }
            } else if (region.type == 2) {
                const std::size_t before = pendingImages.size();
                readDeletedText(reader, region, containerDepth);
                // The pictures of the deleted text go back with it.
                for (std::size_t i = before; i < pendingImages.size(); ++i) {
                    if (pendingImages[i] && pendingImages[i]->type() == BxBlockType::Image)
                        region.deletedPictures.append(std::shared_ptr<const BxBlock>(std::move(pendingImages[i])));
                }
            } else {
                reader.skipCurrentElement();
            }
        }
    }
    // A region without an id cannot be referred to; a second region with a
    // known id does not replace the first.
    if (!id.isEmpty() && region.type != 0 && !changeRegions.contains(id))
        changeRegions.insert(id, std::move(region));
    // Whatever else deleted text held belongs to no paragraph of the body.
    pendingImages.clear();
}

// The paragraphs of a deletion, found in lists, sections and other
// containers; tables and drawings are left out.
void BxOdtParserPrivate::readDeletedText(QXmlStreamReader &reader, BxOdtChangeRegion &region, int depth)
{
    if (reader.namespaceUri() == kNsText && (reader.name() == u"p" || reader.name() == u"h")) {
        BxParagraph paragraph;
        const QString styleName = attributeValue(reader.attributes(), kNsText, u"style-name");
        inDeletedText = true;
        readParagraph(reader, reader.name().toString(), styleName, paragraph);
        inDeletedText = false;
        region.deletedParagraphs.append(paragraph.runs);
        return;
    }
    if (depth >= MaxContainerDepth || reader.namespaceUri() != kNsText) {
        reader.skipCurrentElement();
        return;
    }
    while (reader.readNextStartElement())
        readDeletedText(reader, region, depth + 1);
}

void BxOdtParserPrivate::applyOpenChange(BxRun &run) const
{
    if (run.extras->changeType != 0 || openChangeId.isEmpty())
        return;
    const auto found = changeRegions.constFind(openChangeId);
    if (found == changeRegions.constEnd() || found->type == 2)
        return;
    auto &extras = run.extras.ref();
    extras.changeType = found->type;
    extras.changeAuthor = found->author;
    extras.changeDate = found->date;
    if (found->type == 3 && found->previousFormat)
        run.extras.ref().previousCharFormat = *found->previousFormat;
}

QList<QList<BxRun>> BxOdtParserPrivate::readChangeMark(QXmlStreamReader &reader)
{
    const QStringView name = reader.name();
    const QString id = attributeValue(reader.attributes(), kNsText, u"change-id");
    QList<QList<BxRun>> deleted;
    if (name == u"change-start") {
        if (changeRegions.contains(id))
            openChangeId = id;
    } else if (name == u"change-end") {
        if (id == openChangeId)
            openChangeId.clear();
    } else if (name == u"change") {
        const auto found = changeRegions.find(id);
        if (found != changeRegions.end() && found->type == 2 && !found->placed) {
            found->placed = true;
            for (const QList<BxRun> &paragraph : std::as_const(found->deletedParagraphs)) {
                QList<BxRun> runs = paragraph;
                for (BxRun &run : runs) {
                    auto &extras = run.extras.ref();
                    extras.changeType = 2;
                    extras.changeAuthor = found->author;
                    extras.changeDate = found->date;
                }
                deleted.append(runs);
            }
            for (const std::shared_ptr<const BxBlock> &picture : std::as_const(found->deletedPictures)) {
                std::unique_ptr<BxBlock> copy = picture->clone();
                copy->extras.edit([&](BxBlockExtras &x) {
                    x.changeType = 2;
                    x.changeAuthor = found->author;
                    x.changeDate = found->date;
                });
                pendingImages.push_back(std::move(copy));
            }
        }
    }
    reader.skipCurrentElement();
    return deleted;
}

} // namespace brixo::Odt
