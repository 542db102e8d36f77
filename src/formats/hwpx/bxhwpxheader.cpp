// header.xml: the two passes, the element loop, font faces, compatibility
// flags, track-change configuration and the style step.

#include "formats/hwpx/bxhwpxparser_p.h"

#include "doc/bxdocument.h"
#include "doc/bxrun.h"
#include "doc/bxstyle.h"
#include "formats/hwpx/bxhwpxhelpers.h"
#include "package/bxxmlcapture.h"

#include <QXmlStreamReader>

namespace brixo::Hwpx {

using brixo::Doc::BxDocument;
using brixo::Doc::BxDocumentMetadata;
using brixo::Doc::BxStyle;

namespace {

// The layout-compatibility elements the model keeps, in the order of the
// metadata fields.
struct CompatFlag
{
    // Compared with the element's local name, so the prefix does not matter.
    const char *name;
    // A pointer to the member, which lets one loop in parseHeader set whichever field belongs to
    // the name.
    bool BxDocumentMetadata::*field;
};

// A further flag needs only its bool field and a row here. parseHeader sets a field to true when
// its element is met and never to false, so an absent element leaves the field as it was.
const CompatFlag kCompatFlags[] = {
    {"applyFontWeightToBold", &BxDocumentMetadata::applyFontWeightToBold},
    {"adjustLineheightToFont", &BxDocumentMetadata::adjustLineheightToFont},
    {"applyFontspaceToLatin", &BxDocumentMetadata::applyFontspaceToLatin},
    {"baseLineSpacingOnLineGrid", &BxDocumentMetadata::baseLineSpacingOnLineGrid},
    {"baseCharUnitOnEAsian", &BxDocumentMetadata::baseCharUnitOnEAsian},
    {"applyCharSpacingToCharGrid", &BxDocumentMetadata::applyCharSpacingToCharGrid},
    {"applyAtLeastToPercent100Pct", &BxDocumentMetadata::applyAtLeastToPercent100Pct},
    {"doNotApplyAutoSpaceEAsianEng", &BxDocumentMetadata::doNotApplyAutoSpaceEAsianEng},
    {"doNotApplyAutoSpaceEAsianNum", &BxDocumentMetadata::doNotApplyAutoSpaceEAsianNum},
    {"doNotAdjustWordInJustify", &BxDocumentMetadata::doNotAdjustWordInJustify},
    {"doNotAlignWhitespaceOnRight", &BxDocumentMetadata::doNotAlignWhitespaceOnRight},
    {"doNotApplyGridInHeaderFooter", &BxDocumentMetadata::doNotApplyGridInHeaderFooter},
    {"doNotApplyLinegridAtNoLinespacing", &BxDocumentMetadata::doNotApplyLinegridAtNoLinespacing},
    {"extendLineheightToOffset", &BxDocumentMetadata::extendLineheightToOffset},
    {"doNotApplyImageEffect", &BxDocumentMetadata::doNotApplyImageEffect},
};

} // namespace

// Fills the parser's tables by id and the document's metadata, then turns the collected styles
// into document styles. The elements are told apart by the list they stand in, which the in...
// flags remember between start and end tags.
bool BxHwpxParserPrivate::parseHeader(const QString &path, BxDocument &document)
{
    const QByteArray bytes = readPart(path);
    if (bytes.isEmpty())
        return false;

    // First pass: markup kept whole, wherever it stands.
    {
        // Capturing a subtree reads on through it, so this pass has a reader of its own. The
        // second starts over from the same bytes and meets the borderFill elements again, to read
        // what they define.
        QXmlStreamReader reader(bytes);
        while (!reader.atEnd() && !reader.hasError()) {
            if (reader.readNext() != QXmlStreamReader::StartElement)
                continue;
            const QStringView name = reader.name();
            if (name == QLatin1String("borderFill")) {
                const int id = hwpxInt(reader.attributes().value(QLatin1String("id")));
                borderFillXmlById.insert(id, brixo::Doc::captureXmlSubtree(reader));
            } else if (name == QLatin1String("compatibleDocument")) {
                // The metadata is copied, changed in one field and set back whole, so the fields
                // set by other elements survive.
                BxDocumentMetadata metadata = document.metadata();
                metadata.compatibleDocumentXml = brixo::Doc::captureXmlSubtree(reader);
                document.setMetadata(metadata);
            }
        }
    }

    // Second pass: the definitions.
    QMap<QString, QStringList> fontFacesByLang;
    QString currentLang;
    bool inFontFaces = false;
    bool inCharProperties = false;
    bool inParaProperties = false;
    bool inBorderFills = false;
    bool inStyles = false;
    bool inNumberings = false;
    // Remembers which of the two container names was opened, since readNumbering is told which
    // kind it is in.
    bool numberingsAreList = false;
    bool inLayoutCompatibility = false;

    QXmlStreamReader reader(bytes);
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        // Broken markup ends the loop but does not fail the header by itself: what was read up to
        // there is still completed and converted below.
        if (reader.hasError())
            break;
        // A view into the reader's own data, good only until the reader moves on. The branches
        // that hand the reader to a read function therefore do not use it afterwards.
        const QStringView name = reader.name();
        if (token == QXmlStreamReader::EndElement) {
            if (name == QLatin1String("charProperties"))
                inCharProperties = false;
            else if (name == QLatin1String("paraProperties"))
                inParaProperties = false;
            else if (name == QLatin1String("fontfaces"))
                inFontFaces = false;
            else if (name == QLatin1String("borderFills"))
                inBorderFills = false;
            else if (name == QLatin1String("styles"))
                inStyles = false;
            else if (name == QLatin1String("numberingList") || name == QLatin1String("numberings"))
                inNumberings = false;
            else if (name == QLatin1String("layoutCompatibility"))
                inLayoutCompatibility = false;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;

        const QXmlStreamAttributes attributes = reader.attributes();
        if (name == QLatin1String("fontfaces")) {
            inFontFaces = true;
        } else if (inFontFaces && name == QLatin1String("fontface")) {
            // Holds for the font elements that follow, until the next fontface.
            currentLang = attributes.value(QLatin1String("lang")).toString();
        } else if (inFontFaces && name == QLatin1String("font")) {
            const int id = hwpxInt(attributes.value(QLatin1String("id")));
            // Ids index a list that grows to reach them: a negative or absurd id
            // must neither write out of range nor exhaust memory.
            if (id < 0 || id > MaxTableId)
                continue;
            QStringList &faces = fontFacesByLang[currentLang];
            // Ids may leave gaps: id 3 on an empty list first appends four empty names and then
            // fills the last, and 0 to 2 stay empty until their own fonts come.
            while (faces.size() <= id)
                faces.append(QString());
            faces[id] = attributes.value(QLatin1String("face")).toString();
        } else if (name == QLatin1String("trackchageConfig")) {
            const int flags = hwpxInt(attributes.value(QLatin1String("flags")));
            // One bit decides: flags of 1 give true, flags of 8 or 9 give false. Without this
            // element the member keeps the value it had.
            ignoreAuthoredLineSegments = (flags & 8) == 0;
            BxDocumentMetadata metadata = document.metadata();
            metadata.trackChangeFlags = flags;
            // The lowest bit is the tracking state: set, the file asks for
            // its edits to be tracked.
            metadata.tracksChanges = (flags & TrackChangesOnFlag) != 0;
            document.setMetadata(metadata);
        } else if (name == QLatin1String("trackChange")) {
            readTrackChangeEntry(attributes);
        } else if (name == QLatin1String("trackChangeAuthor")) {
            if (trackAuthorsInOrder.size() < MaxTrackChanges) {
                const QString author = attributes.value(QLatin1String("name")).toString();
                // Every author goes into the ordered list, also one without a usable id, because
                // trackChangeAuthor falls back on the position; leaving one out would shift those
                // after it. In the map the first author of an id stays.
                trackAuthorsInOrder.append(author);
                const int id = hwpxId(attributes.value(QLatin1String("id")));
                if (id >= 0 && !trackAuthorsById.contains(id))
                    trackAuthorsById.insert(id, author);
            }
        } else if (name == QLatin1String("layoutCompatibility")) {
            // While this is set, the next branch takes every start tag that no earlier branch
            // took, so the definitions further down are not looked for inside this element.
            inLayoutCompatibility = true;
        } else if (inLayoutCompatibility) {
            BxDocumentMetadata metadata = document.metadata();
            for (const CompatFlag &flag : kCompatFlags) {
                if (name == QLatin1String(flag.name))
                    metadata.*(flag.field) = true;
            }
            document.setMetadata(metadata);
        } else if (name == QLatin1String("charProperties")) {
            inCharProperties = true;
        } else if (name == QLatin1String("styles")) {
            inStyles = true;
        } else if (name == QLatin1String("numberingList") || name == QLatin1String("numberings")) {
            inNumberings = true;
            numberingsAreList = name == QLatin1String("numberingList");
        } else if (name == QLatin1String("bullet")) {
            readBullet(reader);
        } else if (name == QLatin1String("tabPr") && attributes.hasAttribute(QLatin1String("id"))) {
            readTabPr(reader);
        } else if (inNumberings && name == QLatin1String("numbering")) {
            readNumbering(reader, numberingsAreList);
        } else if (inStyles && name == QLatin1String("style")) {
            readStyle(reader);
        } else if (name == QLatin1String("paraProperties")) {
            inParaProperties = true;
        } else if (inCharProperties && name == QLatin1String("charPr")) {
            // Gets the font lists as gathered so far: faces that stand later in the part are not
            // in them yet.
            readCharPr(reader, fontFacesByLang);
        } else if (name == QLatin1String("borderFills")) {
            inBorderFills = true;
        } else if (inBorderFills && name == QLatin1String("borderFill")) {
            readBorderFill(reader);
        } else if (inParaProperties && name == QLatin1String("paraPr")) {
            readParaPr(reader);
        }
    }

    completeListMemberships();
    // Has to come after the loop, as styles name their formats and following styles by id and the
    // definitions may stand anywhere in the part. It copies the formats, so whatever still changes
    // them must run before it.
    convertStyles(document);
    // A header without a single character or paragraph format counts as not read, even if its
    // markup was sound.
    return !charFormatsById.isEmpty() || !paraFormatsById.isEmpty();
}

// Only collects the entry; its references stay ids until convertStyles resolves them. The English
// name is the style's name, the other one stands in when it is missing, and a style with neither
// is dropped.
void BxHwpxParserPrivate::readStyle(QXmlStreamReader &reader)
{
    const QXmlStreamAttributes attributes = reader.attributes();
    const int id = hwpxInt(attributes.value(QLatin1String("id")));
    const QString displayName = attributes.value(QLatin1String("name")).toString();
    QString styleName = attributes.value(QLatin1String("engName")).toString();
    if (styleName.isEmpty())
        styleName = displayName;
    if (styleName.isEmpty())
        return;
    // Lets convertStyles turn a nextStyleIDRef into a name.
    styleNamesById.insert(id, styleName);
    BxHwpxStyleEntry entry;
    entry.name = styleName;
    entry.displayName = displayName;
    entry.paraPrIDRef = hwpxInt(attributes.value(QLatin1String("paraPrIDRef")));
    entry.charPrIDRef = hwpxInt(attributes.value(QLatin1String("charPrIDRef")));
    // Without the attribute the entry keeps its default, so that "none given" is not read as an
    // id.
    if (attributes.hasAttribute(QLatin1String("nextStyleIDRef")))
        entry.nextStyleIDRef = hwpxInt(attributes.value(QLatin1String("nextStyleIDRef")));
    styleEntries.append(entry);
}

// Runs once all entries are collected and the format tables are full. An id without a format gives
// a default one, so the style is still added.
void BxHwpxParserPrivate::convertStyles(BxDocument &document)
{
    for (const BxHwpxStyleEntry &entry : std::as_const(styleEntries)) {
        BxStyle style;
        style.name = entry.name;
        style.displayName = entry.displayName.isEmpty() ? entry.name : entry.displayName;
        style.charFormat = charFormatsById.value(entry.charPrIDRef).constRef();
        style.paraFormat = paraFormatsById.value(entry.paraPrIDRef).constRef();
        // All names are known by now, so style 0 can name style 3 as its next although 3 was read
        // after it. An unknown id gives an empty name.
        style.nextStyle = styleNamesById.value(entry.nextStyleIDRef);
        document.addStyle(style);
    }
}

// ---------------------------------------------------------------------------
// Tracked changes

void BxHwpxParserPrivate::readTrackChangeEntry(const QXmlStreamAttributes &attributes)
{
    const int id = hwpxId(attributes.value(QLatin1String("id")));
    // The first entry of an id stands and later ones are ignored. The limit keeps a file from
    // growing the table without end.
    if (id < 0 || trackChangesById.size() >= MaxTrackChanges || trackChangesById.contains(id))
        return;
    BxHwpxTrackChange change;
    // The codes 1, 2 and 3 are the ones applyTrackMark and applyTrackChangeId compare with.
    // Another type leaves the entry's default, and the entry is kept all the same.
    const QStringView type = attributes.value(QLatin1String("type"));
    if (type == u"Insert")
        change.type = 1;
    else if (type == u"Delete")
        change.type = 2;
    else if (type == u"CharShape")
        change.type = 3;
    // Kept as ids and looked up only when a change is applied, since the author or format may
    // stand later in the header than this entry.
    change.authorId = hwpxId(attributes.value(QLatin1String("authorID")));
    change.charShapeId = hwpxId(attributes.value(QLatin1String("charShapeID")));
    change.date = parseHwpxDate(attributes.value(QLatin1String("date")).toString());
    trackChangesById.insert(id, change);
}

QString BxHwpxParserPrivate::trackChangeAuthor(int authorId) const
{
    const auto found = trackAuthorsById.constFind(authorId);
    if (found != trackAuthorsById.constEnd())
        return *found;
    // Some writers number the authors from 0 in their list and from 1 where
    // a change names its author: the list position is the fallback.
    if (authorId >= 1 && authorId <= trackAuthorsInOrder.size())
        return trackAuthorsInOrder.at(authorId - 1);
    return QString();
}

// Switches the parser's open change on and off as marks are met. A name that does not begin with
// "insert" is taken as a deletion, and one that does not end in "End" as a beginning.
void BxHwpxParserPrivate::applyTrackMark(QStringView name, const QXmlStreamAttributes &attributes)
{
    const bool insertion = name.startsWith(u"insert");
    if (name.endsWith(u"End")) {
        // An end mark closes only a change of its own kind: the end of a deletion leaves an open
        // insertion standing.
        if (openChange.type == (insertion ? 1 : 2))
            openChange = BxHwpxOpenChange();
        return;
    }
    // Changes do not nest: a new mark replaces the open one even if that was not ended. Starting
    // from a fresh value also keeps the former author and date from passing to a mark whose TcId
    // is unknown.
    openChange = BxHwpxOpenChange();
    // Set before the lookup, so a mark without a matching entry is still a change, only without
    // author and date.
    openChange.type = insertion ? 1 : 2;
    const auto found = trackChangesById.constFind(hwpxId(attributes.value(QLatin1String("TcId"))));
    if (found != trackChangesById.constEnd()) {
        openChange.author = trackChangeAuthor(found->authorId);
        openChange.date = found->date;
    }
}

// Completes a run from the header's entry for the id; an unknown id leaves the run untouched. The
// date is overwritten in any case, while an author the run already has is kept.
void BxHwpxParserPrivate::applyTrackChangeId(int trackChangeId, brixo::Doc::BxRun &run)
{
    const auto found = trackChangesById.constFind(trackChangeId);
    if (found == trackChangesById.constEnd())
        return;
    run.extras.ref().changeDate = found->date;
    if (run.extras->changeAuthor.isEmpty())
        run.extras.ref().changeAuthor = trackChangeAuthor(found->authorId);
    // Only a character format change (type 3) has an earlier format to keep, and one already on
    // the run is not replaced. If the entry's charShapeId names no known format, the run stays
    // without one.
    if (run.extras->changeType == 3 && !run.extras->previousCharFormat) {
        const auto previous = charFormatsById.constFind(found->charShapeId);
        if (previous != charFormatsById.constEnd())
            run.extras.ref().previousCharFormat = *previous;
    }
}

} // namespace brixo::Hwpx
