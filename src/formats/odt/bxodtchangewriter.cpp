// Tracked changes of the ODT writer, in ODF's own form: every change is a
// text:changed-region of text:tracked-changes with its author and time in
// office:change-info; the text marks where it stands (text:change-start and
// text:change-end around an insertion or a format change, text:change where
// a deletion was) and a deletion's text lives in its region.

#include "formats/odt/bxodtnames.h"
#include "formats/odt/bxodtparser_p.h"
#include "formats/odt/bxodtwriter_p.h"

#include "doc/bximage.h"
#include "doc/bxparagraph.h"

#include <QJsonDocument>
#include <QXmlStreamReader>

#include <limits>

namespace brixo::Odt {

using namespace brixo::Doc;

namespace {

// Runs that belong to one region: same kind of change, author and time, and
// for a format change the same former format.
bool sameChange(const BxRun &a, const BxRun &b)
{
    return a.extras->changeType == b.extras->changeType && a.extras->changeAuthor == b.extras->changeAuthor
           && a.extras->changeDate == b.extras->changeDate && a.extras->previousCharFormat == b.extras->previousCharFormat;
}

// A change's time as a key; one for every time nobody knew.
qint64 changeTimeKey(const QDateTime &time)
{
    return time.isValid() ? time.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
}

// The text of each dc:date of the source's changes, by the time it gives.
QHash<qint64, QString> sourceChangeDates(const QByteArray &content)
{
    QHash<qint64, QString> dates;
    QXmlStreamReader reader(content);
    bool inChangeInfo = false;
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement && reader.namespaceUri() == kNsText
            && reader.name() == u"tracked-changes")
            break;
        const bool changeInfo = reader.namespaceUri() == kNsOffice && reader.name() == u"change-info";
        if (token == QXmlStreamReader::EndElement && changeInfo)
            inChangeInfo = false;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (changeInfo) {
            inChangeInfo = true;
        } else if (inChangeInfo && reader.namespaceUri() == kNsDc && reader.name() == u"date") {
            const QString text = reader.readElementText();
            dates.insert(changeTimeKey(parseChangeTime(text)), text);
        }
    }
    return dates;
}

// The source's changed regions in the order the text first marks them.
struct SourceRegion
{
    QXmlStreamAttributes attributes;
    int type = 0;
    QString author;
    qint64 time = 0;
    // The paragraph style a deletion's text names.
    QString paragraphStyle;
};

struct SourceChanges
{
    // The attributes of text:tracked-changes; whether the file had one.
    QXmlStreamAttributes attributes;
    bool present = false;
    QList<SourceRegion> regions;
};

SourceChanges sourceChanges(const QByteArray &content)
{
    SourceChanges changes;
    QHash<QString, SourceRegion> regions;
    QSet<QString> marked;
    QXmlStreamReader reader(content);
    SourceRegion *region = nullptr;
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement && reader.namespaceUri() == kNsText
            && reader.name() == u"changed-region")
            region = nullptr;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = reader.name();
        if (reader.namespaceUri() == kNsText) {
            if (name == u"tracked-changes") {
                changes.present = true;
                changes.attributes = reader.attributes();
            } else if (name == u"changed-region") {
                const QString id = attributeValue(reader.attributes(), kNsText, u"id");
                region = id.isEmpty() || regions.contains(id) ? nullptr : &regions[id];
                if (region)
                    region->attributes = reader.attributes();
            } else if (region && (name == u"insertion" || name == u"deletion" || name == u"format-change")) {
                region->type = name == u"insertion" ? 1 : name == u"deletion" ? 2 : 3;
            } else if (region && region->type == 2 && region->paragraphStyle.isNull() && (name == u"p" || name == u"h")) {
                region->paragraphStyle = attributeValue(reader.attributes(), kNsText, u"style-name");
            } else if (name == u"change" || name == u"change-start") {
                const QString id = attributeValue(reader.attributes(), kNsText, u"change-id");
                const auto found = regions.constFind(id);
                if (found != regions.constEnd() && !marked.contains(id)) {
                    marked.insert(id);
                    changes.regions.append(*found);
                }
            }
        } else if (region && reader.namespaceUri() == kNsDc && name == u"creator") {
            region->author = reader.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (region && reader.namespaceUri() == kNsDc && name == u"date") {
            region->time = changeTimeKey(parseChangeTime(reader.readElementText()));
        }
    }
    return changes;
}

} // namespace

QString BxOdtWriterPrivate::changeRegionId(int region) const
{
    return changeRegionIds.value(region, QStringLiteral("ct%1").arg(region + 1));
}

void BxOdtWriterPrivate::matchSourceChangeRegions()
{
    changeRegionIds.clear();
    changeRegionAttributes.clear();
    changeRegionParagraphStyles.clear();
    sourceTrackedChanges = QXmlStreamAttributes();
    hasSourceTrackedChanges = false;
    if (changeRegions.isEmpty() && !recordsChanges)
        return;
    const SourceChanges source = sourceChanges(sourceContent);
    sourceTrackedChanges = source.attributes;
    hasSourceTrackedChanges = source.present;
    if (changeRegions.isEmpty())
        return;
    // A region read from the file keeps the ids it had: the next source
    // region of its kind, author and time after the one matched last. A
    // region of the user's making takes an id no region of the file has.
    QSet<QString> sourceIds;
    for (const SourceRegion &region : source.regions)
        sourceIds.insert(attributeValue(region.attributes, kNsText, u"id"));
    qsizetype next = 0;
    int fresh = 0;
    for (const ChangeRegion &region : std::as_const(changeRegions)) {
        const BxRun run = regionChange(region);
        qsizetype match = -1;
        for (qsizetype i = next; i < source.regions.size() && match < 0; ++i) {
            const SourceRegion &candidate = source.regions.at(i);
            if (candidate.type == run.extras->changeType && candidate.author == run.extras->changeAuthor
                && candidate.time == changeTimeKey(run.extras->changeDate))
                match = i;
        }
        if (match >= 0) {
            next = match + 1;
            changeRegionIds.append(attributeValue(source.regions.at(match).attributes, kNsText, u"id"));
            changeRegionAttributes.append(source.regions.at(match).attributes);
            changeRegionParagraphStyles.append(source.regions.at(match).paragraphStyle);
            continue;
        }
        QString id;
        do
            id = QStringLiteral("ct%1").arg(++fresh);
        while (sourceIds.contains(id));
        changeRegionIds.append(id);
        changeRegionAttributes.append(QXmlStreamAttributes());
        changeRegionParagraphStyles.append(QString());
    }
}

void BxOdtWriterPrivate::collectChangeRegions(const BxParagraph &paragraph)
{
    const QList<BxRun> &runs = paragraph.runs;
    for (int i = 0; i < runs.size(); ++i) {
        const BxRun &run = runs.at(i);
        if (run.extras->changeType < 1 || run.extras->changeType > 3 || changeRegionOfRun.contains(&run))
            continue;
        ChangeRegion region;
        region.paragraph = &paragraph;
        region.first = i;
        region.last = i;
        while (region.last + 1 < runs.size() && sameChange(runs.at(region.last + 1), run))
            ++region.last;
        const int index = int(changeRegions.size());
        changeRegions.append(region);
        for (int j = region.first; j <= region.last; ++j)
            changeRegionOfRun.insert(&runs.at(j), index);
        i = region.last;
    }
}

void BxOdtWriterPrivate::collectPictureChange(const BxImage &image)
{
    // Only a picture the package holds is written as a frame that the
    // region and its marks can hold.
    const int type = image.extras->changeType;
    if ((type != 1 && type != 2) || image.data.isEmpty() || changeRegionOfPicture.contains(&image))
        return;
    ChangeRegion region;
    region.picture = &image;
    changeRegionOfPicture.insert(&image, int(changeRegions.size()));
    changeRegions.append(region);
}

BxRun BxOdtWriterPrivate::regionChange(const ChangeRegion &region) const
{
    if (!region.picture)
        return region.paragraph->runs.at(region.first);
    BxRun change;
    BxRunExtras &x = change.extras.ref();
    x.changeType = region.picture->extras->changeType;
    x.changeAuthor = region.picture->extras->changeAuthor;
    x.changeDate = region.picture->extras->changeDate;
    return change;
}

void BxOdtWriterPrivate::writeTrackedChanges(QXmlStreamWriter &writer)
{
    // The list states whether new edits are recorded, as the window has it;
    // a document that records them keeps the list, empty or not.
    if (changeRegions.isEmpty() && !recordsChanges)
        return;
    // A change read from the file keeps its time as the file wrote it.
    const QHash<qint64, QString> sourceDates = sourceChangeDates(sourceContent);
    writer.writeStartElement(kNsText, QStringLiteral("tracked-changes"));
    // The file's own attributes stay as they were while they say what the
    // window has; ODF takes a list that states nothing as recording.
    const QString recording = recordsChanges ? QStringLiteral("true") : QStringLiteral("false");
    const QString read =
        hasSourceTrackedChanges ? attributeValue(sourceTrackedChanges, kNsText, u"track-changes") : QString();
    if (hasSourceTrackedChanges && (read == u"false") == !recordsChanges) {
        writer.writeAttributes(sourceTrackedChanges);
    } else {
        for (const QXmlStreamAttribute &attribute : std::as_const(sourceTrackedChanges)) {
            if (!(attribute.namespaceUri() == kNsText && attribute.name() == u"track-changes"))
                writer.writeAttribute(attribute);
        }
        writer.writeAttribute(kNsText, QStringLiteral("track-changes"), recording);
    }
    for (int index = 0; index < changeRegions.size(); ++index) {
        const ChangeRegion &region = changeRegions.at(index);
        const BxRun run = regionChange(region);
        writer.writeStartElement(kNsText, QStringLiteral("changed-region"));
        // A region read from the file keeps its attributes (xml:id too).
        const QXmlStreamAttributes read = changeRegionAttributes.value(index);
        if (!read.isEmpty())
            writer.writeAttributes(read);
        else
            writer.writeAttribute(kNsText, QStringLiteral("id"), changeRegionId(index));
        const QString kind = run.extras->changeType == 1   ? QStringLiteral("insertion")
                             : run.extras->changeType == 2 ? QStringLiteral("deletion")
                                                   : QStringLiteral("format-change");
        writer.writeStartElement(kNsText, kind);
        // The format a format change replaced has no place in ODF: it is
        // kept in our own attribute, so that rejecting the change after
        // reopening gives it back.
        if (run.extras->changeType == 3 && run.extras->previousCharFormat) {
            const QByteArray json = QJsonDocument(run.extras->previousCharFormat->toJson()).toJson(QJsonDocument::Compact);
            writer.writeAttribute(bxNamespace(), QStringLiteral("previous-format"),
                                  xmlSafeText(QString::fromUtf8(json)));
        }
        writer.writeStartElement(kNsOffice, QStringLiteral("change-info"));
        if (!run.extras->changeAuthor.isEmpty())
            writer.writeTextElement(kNsDc, QStringLiteral("creator"), xmlSafeText(run.extras->changeAuthor));
        // ODF requires the time; an unknown one is written as LibreOffice
        // writes it, the first day of 1970.
        const QDateTime &time = run.extras->changeDate;
        QString date = sourceDates.value(changeTimeKey(time));
        if (date.isEmpty())
            date = time.isValid() ? time.toUTC().toString(Qt::ISODate) : QStringLiteral("1970-01-01");
        writer.writeTextElement(kNsDc, QStringLiteral("date"), date);
        writer.writeEndElement();
        if (run.extras->changeType == 2 && region.picture) {
            // A deleted picture stands in its region's paragraph.
            const bool indenting = writer.autoFormatting();
            writer.setAutoFormatting(false);
            writer.writeStartElement(kNsText, QStringLiteral("p"));
            writeFrameElement(writer, *region.picture,
                              picturePaths.value(region.picture, region.picture->sourcePath));
            writer.writeEndElement();
            writer.setAutoFormatting(indenting);
        } else if (run.extras->changeType == 2) {
            const bool indenting = writer.autoFormatting();
            writer.setAutoFormatting(false);
            // The deleted text takes the styles of its paragraph, the file's
            // own while the paragraph keeps them; where the paragraph takes
            // one of ours for a format or style given anew, a deletion the
            // file held, which that edit did not reach, keeps the styles the
            // file named for it.
            const auto kept = keptParagraphStyles.constFind(region.paragraph);
            QString paragraphStyle = kept != keptParagraphStyles.constEnd() ? *kept : QString();
            QHash<const BxRun *, QString> spans;
            const QString sourceStyle = changeRegionParagraphStyles.value(index);
            if (paragraphStyle.isEmpty() && !sourceStyle.isEmpty() && bodySourceStyles.keepable.contains(sourceStyle)
                && keepSourceSpans(*region.paragraph, sourceStyle, bodySourceStyles, true, spans))
                paragraphStyle = sourceStyle;
            const bool keptStyles = !paragraphStyle.isEmpty();
            const QString parent = paragraphParents.value(region.paragraph);
            if (!keptStyles)
                paragraphStyle = paragraphStyles.value(paragraphStyleKey(region.paragraph->paraFormat, parent));
            writer.writeStartElement(kNsText, QStringLiteral("p"));
            if (!paragraphStyle.isEmpty())
                writer.writeAttribute(kNsText, QStringLiteral("style-name"), paragraphStyle);
            bool afterText = false;
            for (int i = region.first; i <= region.last; ++i) {
                const BxRun &deleted = region.paragraph->runs.at(i);
                const QString style = keptStyles ? spans.value(&deleted, keptRunStyles.value(&deleted))
                                                 : textStyleName(runTextStyleKey(deleted, parent));
                if (!style.isEmpty()) {
                    writer.writeStartElement(kNsText, QStringLiteral("span"));
                    writer.writeAttribute(kNsText, QStringLiteral("style-name"), style);
                }
                if (noteBodies.contains(deleted.extras->linkUrl) && !writtenNotes.contains(deleted.extras->linkUrl)) {
                    // A deleted reference keeps its note until the deletion
                    // is accepted.
                    writeNote(writer, deleted);
                    afterText = true;
                } else {
                    // A space between two runs is the words' own.
                    writeRunText(writer, deleted.text, afterText, i < region.last);
                    if (!deleted.text.isEmpty())
                        afterText = !deleted.text.back().isSpace();
                }
                if (!style.isEmpty())
                    writer.writeEndElement();
            }
            writer.writeEndElement();
            writer.setAutoFormatting(indenting);
        }
        writer.writeEndElement();
        writer.writeEndElement();
    }
    writer.writeEndElement();
}

} // namespace brixo::Odt
