/*
 * Carries ODF text elements and span style names through the document model, so that they can be
 * written out again. Stored markup is wrapped in a root element that declares the usual prefixes,
 * parsed, and then either copied whole or given new text. On writing, collectKeptMarks must have
 * gone over the runs before bookmarkElementName and writeKeptMark are called, because these look
 * up the other end of a range in the two sets it fills. Span names travel in the character format
 * beside a key of its look, which shows whether the format has changed since.
 */
#include "formats/odt/bxodtkeptmarkup.h"

#include "formats/odt/bxodtnames.h"
#include "formats/odt/bxodtwriter_p.h"
#include "package/bxxmlcapture.h"

#include "doc/bxparagraph.h"

#include "doc/bxcharformat.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace brixo::Odt {

namespace {

void writeStart(QXmlStreamWriter &writer, const QXmlStreamReader &reader)
{
    // Names go out by namespace URI rather than by the prefix that was read, so the writer puts
    // its own prefixes on them.
    writer.writeStartElement(reader.namespaceUri().toString(), reader.name().toString());
    for (const QXmlStreamAttribute &attribute : reader.attributes()) {
        if (attribute.namespaceUri().isEmpty())
            writer.writeAttribute(attribute.name().toString(), attribute.value().toString());
        else
            writer.writeAttribute(attribute.namespaceUri().toString(), attribute.name().toString(),
                                  attribute.value().toString());
    }
}

} // namespace

// Kept markup declares the prefixes its attributes use; the element's own
// prefix and those of its children may stand on an ancestor in the source.
// The usual ODF prefixes are declared around it when it is read again.
namespace {

// Marks a keptProperties value as a span style name; the readers below ignore values without it.
const QLatin1StringView SpanStylePrefix("odt-span:");

// The format as it looks, without what it keeps of its file.
QString spanFormatKey(const brixo::Doc::BxCharFormat &format)
{
    // Both kept fields are emptied on a copy, so the key comes out the same before and after they
    // are filled in. Otherwise the key could never match the format that holds it.
    brixo::Doc::BxCharFormat bare = format;
    bare.keptProperties.clear();
    bare.keptPropertiesKey.clear();
    return QString::fromUtf8(QJsonDocument(bare.toJson()).toJson(QJsonDocument::Compact));
}

} // namespace

void keepSpanStyle(brixo::Doc::BxCharFormat &format, const QString &styleName)
{
    // A span in a span, or one without a style, keeps no name.
    if (!format.keptProperties.isEmpty() || styleName.isEmpty()) {
        // Clearing also drops the name an outer span left here, so a run inside two nested spans
        // keeps neither.
        format.keptProperties.clear();
        format.keptPropertiesKey.clear();
        return;
    }
    format.keptProperties = SpanStylePrefix + styleName;
    format.keptPropertiesKey = spanFormatKey(format);
}

QString keptSpanStyle(const brixo::Doc::BxCharFormat &format)
{
    // The key is worked out afresh and compared with the stored one. A format changed since in
    // anything its JSON shows no longer yields the name.
    if (!format.keptProperties.startsWith(SpanStylePrefix) || format.keptPropertiesKey != spanFormatKey(format))
        return QString();
    return format.keptProperties.mid(SpanStylePrefix.size());
}

QString readSpanStyle(const brixo::Doc::BxCharFormat &format)
{
    if (!format.keptProperties.startsWith(SpanStylePrefix))
        return QString();
    return format.keptProperties.mid(SpanStylePrefix.size());
}

QByteArray keptMarkupDocument(const QByteArray &markup)
{
    // Built once, on the first call. openKeptMarkup depends on this root being called "kept".
    static const QByteArray open =
        "<kept xmlns:office=\"" + kNsOffice.toUtf8() + "\" xmlns:style=\"" + kNsStyle.toUtf8()
        + "\" xmlns:text=\"" + kNsText.toUtf8() + "\" xmlns:table=\"" + kNsTable.toUtf8()
        + "\" xmlns:draw=\"" + kNsDraw.toUtf8() + "\" xmlns:fo=\"" + kNsFo.toUtf8()
        + "\" xmlns:svg=\"" + kNsSvg.toUtf8() + "\" xmlns:xlink=\"" + kNsXlink.toUtf8()
        + "\" xmlns:meta=\"" + kNsMeta.toUtf8() + "\" xmlns:dc=\"" + kNsDc.toUtf8() + "\">";
    return open + markup + "</kept>";
}

// Stands the reader on the kept element's start tag; false when the markup
// is not one well-formed ODF text element.
bool openKeptMarkup(QXmlStreamReader &reader)
{
    reader.setNamespaceProcessing(true);
    // The first step enters the wrapper, the second the element inside it. Empty markup fails at
    // the second step.
    if (reader.readNextStartElement() && reader.name() == u"kept" && reader.readNextStartElement())
        return reader.namespaceUri() == kNsText && !reader.hasError();
    return false;
}

bool isTextMark(QStringView name)
{
    // The start of a bookmark range is not listed: the writer makes it from the run's
    // bookmarkName, through bookmarkElementName.
    static const char16_t *const marks[] = {
        u"bookmark-end", u"reference-mark", u"reference-mark-start", u"reference-mark-end",
        u"toc-mark", u"toc-mark-start", u"toc-mark-end", u"alphabetical-index-mark",
        u"alphabetical-index-mark-start", u"alphabetical-index-mark-end", u"user-index-mark",
        u"user-index-mark-start", u"user-index-mark-end", u"hidden-text", u"hidden-paragraph",
        u"soft-page-break"};
    for (const char16_t *mark : marks) {
        if (name == QStringView(mark))
            return true;
    }
    return false;
}

bool keptElementShowsText(const BxOdtKeptElement &element)
{
    // A missing display attribute reads as empty, which counts as shown.
    return !isTextMark(element.name) && element.attributes.value(kNsText, QLatin1String("display")) != u"none";
}

QString keptRangeKey(const BxOdtKeptElement &element, bool *start)
{
    const bool opens = element.name.endsWith(QLatin1String("-start"));
    const bool closes = element.name.endsWith(QLatin1String("-end"));
    // Set before the early return, so the caller's flag is defined for elements without a key too.
    if (start)
        *start = opens;
    if (!opens && !closes)
        return {};
    // Cutting at the last hyphen gives both ends the same kind: "toc-mark-start" and
    // "toc-mark-end" with id "a" both become "toc-mark|a".
    const QString kind = element.name.left(element.name.lastIndexOf(u'-'));
    // Reference marks and bookmarks pair by name, index marks by id.
    const bool byName = kind == u"reference-mark" || kind == u"bookmark";
    const QString key = element.attributes.value(kNsText, byName ? QLatin1String("name") : QLatin1String("id")).toString();
    return kind + u'|' + key;
}

QByteArray captureKeptElement(QXmlStreamReader &reader)
{
    // LibreOffice writes quotes and apostrophes in text as references.
    return brixo::Doc::captureXmlSubtree(reader, brixo::Doc::BxTextQuotes::Escaped);
}

bool readKeptElement(const QByteArray &markup, BxOdtKeptElement *element)
{
    if (markup.isEmpty() || !markup.startsWith('<'))
        return false;
    QXmlStreamReader reader(keptMarkupDocument(markup));
    if (!openKeptMarkup(reader))
        return false;
    BxOdtKeptElement found;
    found.name = reader.name().toString();
    found.attributes = reader.attributes();
    // Reading the text moves the reader to the end tag, so name and attributes are taken first.
    // Errors deeper in the subtree surface only here, hence the second check below.
    found.text = reader.readElementText(QXmlStreamReader::IncludeChildElements);
    if (reader.hasError())
        return false;
    // A null element only asks whether the markup can be read. On failure the caller's element is
    // left untouched.
    if (element)
        *element = found;
    return true;
}

void writeKeptElement(QXmlStreamWriter &writer, const QByteArray &markup, const QString *text)
{
    BxOdtKeptElement element;
    if (!readKeptElement(markup, &element)) {
        // Markup that cannot be read must not cost the user the words, so they are written as
        // plain text.
        if (text)
            writeRunText(writer, *text);
        return;
    }
    // readKeptElement used up a reader of its own, so copying needs a fresh one. The same markup
    // has just opened successfully there.
    QXmlStreamReader reader(keptMarkupDocument(markup));
    openKeptMarkup(reader);
    // Changed text replaces the whole content, child elements included; only the element's name
    // and attributes survive.
    if (text && *text != element.text) {
        writeStart(writer, reader);
        writeRunText(writer, *text);
        writer.writeEndElement();
        return;
    }
    copyElementAsRead(writer, reader);
}

void copyElementAsRead(QXmlStreamWriter &writer, QXmlStreamReader &reader)
{
    writeStart(writer, reader);
    // Counts the start tag just written, so the loop ends on that element's own end tag and leaves
    // what follows to the caller.
    int depth = 1;
    while (depth > 0 && !reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            writeStart(writer, reader);
            ++depth;
            break;
        case QXmlStreamReader::EndElement:
            writer.writeEndElement();
            --depth;
            break;
        case QXmlStreamReader::Characters:
            writer.writeCharacters(reader.text().toString());
            break;
        // Comments and processing instructions are not copied.
        default:
            break;
        }
    }
}


// Writer side: which ranges are whole, and the marks themselves.

void BxOdtWriterPrivate::collectKeptMarks(const brixo::Doc::BxRun &run)
{
    // Entered in the form keptRangeKey gives, so that a kept "bookmark-end" finds its start. Point
    // bookmarks are entered as well, since only the presence of an end tells them apart.
    if (!run.extras->bookmarkName.isEmpty())
        keptRangeStarts.insert(QStringLiteral("bookmark|") + run.extras->bookmarkName);
    BxOdtKeptElement kept;
    if (!readKeptElement(run.extras->fieldRaw, &kept))
        return;
    bool start = false;
    const QString key = keptRangeKey(kept, &start);
    if (!key.isEmpty())
        (start ? keptRangeStarts : keptRangeEnds).insert(key);
}

QString BxOdtWriterPrivate::bookmarkElementName(const brixo::Doc::BxRun &run) const
{
    // An end mark collected under the same name makes this the start of a range; without one it is
    // a bookmark at a point.
    return keptRangeEnds.contains(QStringLiteral("bookmark|") + run.extras->bookmarkName)
        ? QStringLiteral("bookmark-start")
        : QStringLiteral("bookmark");
}

void BxOdtWriterPrivate::writeKeptMark(QXmlStreamWriter &writer, const brixo::Doc::BxRun &run)
{
    BxOdtKeptElement kept;
    if (!readKeptElement(run.extras->fieldRaw, &kept))
        return;
    bool start = false;
    // Each end looks for its partner in the opposite set: an end mark "toc-mark|a" is written only
    // if keptRangeStarts holds "toc-mark|a". Point marks have an empty key and skip this test.
    const QString key = keptRangeKey(kept, &start);
    // Half a range is left out, and so is a field whose text was deleted.
    if (!key.isEmpty() && !(start ? keptRangeEnds : keptRangeStarts).contains(key))
        return;
    if (keptElementShowsText(kept) && !kept.text.trimmed().isEmpty())
        return;
    writeKeptElement(writer, run.extras->fieldRaw);
}

} // namespace brixo::Odt
