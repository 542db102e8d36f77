// Section properties: the source body's w:sectPr elements as read, and each
// section's properties written as read while the section stands, else from
// its page setup with what the model does not hold kept from the source.
#include "bxdocxwriter_p.h"

#include "bxdocxnamespaces.h"

#include "doc/bxdocument.h"
#include "package/bxxmlcapture.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

using namespace brixo::Doc;

namespace brixo::Docx {

namespace {

// Tells whether an element was written, so that the caller can put the source's own in its place.
// An empty format counts as the default one. With decimal as default, decimal from 1 writes
// nothing, decimal from 3 writes a numStart alone, and lowerRoman from 1 a numFmt alone.
bool writeNoteProperties(QXmlStreamWriter &xml, const QString &element, const QString &format, int start,
                         const QString &defaultFormat)
{
    const QString effective = format.isEmpty() ? defaultFormat : format;
    if (effective == defaultFormat && start == 1)
        return false;
    xml.writeStartElement(W, element);
    if (effective != defaultFormat) {
        xml.writeEmptyElement(W, QStringLiteral("numFmt"));
        xml.writeAttribute(W, QStringLiteral("val"), effective);
    }
    if (start != 1) {
        xml.writeEmptyElement(W, QStringLiteral("numStart"));
        xml.writeAttribute(W, QStringLiteral("val"), QString::number(start));
    }
    xml.writeEndElement();
    return true;
}

// The slot of a header or footer reference: default header, default footer,
// first-page header and footer, even-page header and footer.
int referenceSlot(QXmlStreamReader &reader)
{
    // A missing or unknown type counts as the default one. An even-page footer gets 4 + 1 = 5.
    const QStringView type = reader.attributes().value(QString(kNsW), QLatin1String("type"));
    const int kind = type == QLatin1String("first") ? 2 : type == QLatin1String("even") ? 4 : 0;
    return kind + (reader.name() == QLatin1String("footerReference") ? 1 : 0);
}

// What the writer does not say of a section itself.
const QSet<QString> &unheldChildren()
{
    // pgSz, pgMar, pgBorders and titlePg are left out because writeSectionProperties writes them
    // from the page setup. A name added here is captured but goes out again only with a matching
    // keep() call there.
    static const QSet<QString> names = {
        QStringLiteral("footnotePr"), QStringLiteral("endnotePr"), QStringLiteral("type"),
        QStringLiteral("paperSrc"), QStringLiteral("lnNumType"), QStringLiteral("pgNumType"),
        QStringLiteral("cols"), QStringLiteral("formProt"), QStringLiteral("vAlign"),
        QStringLiteral("noEndnote"), QStringLiteral("textDirection"), QStringLiteral("bidi"),
        QStringLiteral("rtlGutter"), QStringLiteral("docGrid")};
    return names;
}

// One w:sectPr as read, taken apart; none when it is not well formed.
// `declarations`: the namespace declarations of the part's root, which the
// captured element relies on.
std::optional<BxDocxSourceSection> sourceSection(const QByteArray &markup, const QByteArray &declarations,
                                                 const QHash<QString, QString> &targets)
{
    BxDocxSourceSection section;
    section.markup = markup;
    QXmlStreamReader reader("<root" + declarations + ">" + markup + "</root>");
    // Starting at -1 puts the wrapping root at 0, the w:sectPr at 1 and its direct children at 2.
    int depth = -1;
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement)
            --depth;
        if (token != QXmlStreamReader::StartElement)
            continue;
        ++depth;
        if (depth == 1) {
            for (const QXmlStreamAttribute &a : reader.attributes()) {
                // Attributes of other namespaces are passed over, as writeSectionProperties writes
                // these back in the main namespace.
                if (a.namespaceUri() == QLatin1String(kNsW))
                    section.attributes.append({a.name().toString(), a.value().toString()});
            }
            continue;
        }
        if (depth != 2)
            continue;
        const QString name = reader.name().toString();
        // Names are noted even for children whose content is not kept: a missing pgSz or pgMar
        // later tells that the source stated no page size or margins.
        section.names.insert(name);
        if (reader.name() == QLatin1String("headerReference") || reader.name() == QLatin1String("footerReference")) {
            const int slot = referenceSlot(reader);
            const QString id = reader.attributes().value(QString(kNsR), QLatin1String("id")).toString();
            section.referenceIds[slot] = id;
            // An id that is not among the targets leaves the part name empty, while the id itself
            // is still kept for the comparison in writeKeptSection.
            section.partNames[slot] = targets.value(id);
        } else if (reader.namespaceUri() == QLatin1String(kNsW) && unheldChildren().contains(name)) {
            section.children.insert(name, brixo::Doc::captureXmlSubtree(reader));
            // The capture has read the child's end tag too, so the loop will not see it and the
            // depth is lowered here.
            --depth;
        }
    }
    if (reader.hasError())
        return std::nullopt;
    return section;
}

} // namespace

// The section properties of the source body in order, with the header and
// footer parts each refers to by kind; only parts that sit beside the main
// part in word/ are named.
namespace {

// The white space before the markup at `start` of `text`, after the markup
// before it; null when text stands there.
QString spaceBefore(const QString &text, qsizetype start)
{
    // Walks back over ASCII white space only, so a no-break space counts as text. A line break and
    // two spaces after a closing tag come back as those three characters; at the very start of the
    // text the result is null.
    qsizetype space = start;
    while (space > 0 && text.at(space - 1).isSpace() && text.at(space - 1).unicode() < 0x80)
        --space;
    return space > 0 && text.at(space - 1) == u'>' ? text.mid(space, start - space) : QString();
}

// Whether a paragraph holds nothing but its properties and empty runs:
// nothing a reader keeps of it but the section it closes.
bool holdsNothingButItsMark(QStringView paragraph)
{
    QXmlStreamReader reader(paragraph.toString());
    // The paragraph is cut out of its part without the root's namespace declarations, so its
    // prefixes are undeclared and namespace processing would end in an error. Names are therefore
    // compared by what follows the colon.
    reader.setNamespaceProcessing(false);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            --depth;
            continue;
        }
        if (token == QXmlStreamReader::Characters && !reader.isWhitespace())
            return false;
        if (token != QXmlStreamReader::StartElement)
            continue;
        // Without a prefix indexOf gives -1, and mid(0) keeps the whole name.
        const QStringView name = reader.qualifiedName().mid(reader.qualifiedName().indexOf(u':') + 1);
        // Properties are skipped whole, the w:sectPr inside pPr included. The skip reads up to the
        // end tag, so the depth stays as it is.
        if (depth > 0 && (name == u"pPr" || name == u"rPr")) {
            reader.skipCurrentElement();
            continue;
        }
        // The depth counts the elements open around this one: the paragraph stands at 0, its runs
        // at 1. Anything else, such as a bookmark or even an empty w:t in a run, makes the
        // paragraph count as content.
        if (!(depth == 0 && name == u"p") && !(depth == 1 && (name == u"r" || name == u"proofErr")))
            return false;
        ++depth;
    }
    // A slice that does not parse is treated as holding content, so it is not kept.
    return !reader.hasError();
}

} // namespace

// The paragraph from `start` to `end` of the main part's `text` closes
// `section`: when it holds nothing else, it is the section's break as read.
void keepSectionParagraph(BxDocxSourceSection &section, const QString &text, qsizetype start, qsizetype end)
{
    const QStringView paragraph = QStringView(text).mid(start, end - start);
    // An end that does not fall right after a tag shows that the offsets do not fit the text. The
    // section then keeps its properties but no paragraph.
    if (end <= start || !paragraph.endsWith(u'>') || !holdsNothingButItsMark(paragraph))
        return;
    section.paragraphAsRead = paragraph.toString();
    section.paragraphSpaceBefore = spaceBefore(text, start);
}

void BxDocxWriterPrivate::collectSourceSections(const BxDocument &doc)
{
    // The results are reset first and filled in only once the whole part has been read. An early
    // return thus leaves an empty list with sourceSectionsRead false, which tells a failed read
    // from a body that has no w:sectPr.
    sourceSections.clear();
    sourceSectionsRead = false;
    sourceHeaderFooterSet.clear();
    const QString mainPart = sourceMainPart(doc);
    if (QFileInfo(mainPart).path() != QLatin1String("word"))
        return;
    QHash<QString, QString> targets;
    for (const KeptRelationship &rel : keptRelationships(doc, sourceMainRelsPart(doc))) {
        const QString part = resolveTarget(mainPart, rel.target);
        // The first five characters are the folder: word/header1.xml becomes header1.xml, while
        // word/media/image1.png still holds a slash and is passed over.
        if (part.startsWith(QLatin1String("word/")) && !part.mid(5).contains(QLatin1Char('/')))
            targets.insert(rel.id, part.mid(5));
    }
    // The reader parses the bytes, but slices are cut from the decoded text at the reader's
    // character offsets, so both must count characters alike. The later checks of the bounds and
    // of the closing '>' drop a slice that does not fit.
    const QByteArray bytes = keptPartBytes(doc, mainPart);
    const QString text = QString::fromUtf8(bytes);
    QXmlStreamReader reader(bytes);
    QList<BxDocxSourceSection> sections;
    QByteArray declarations;
    bool rootSeen = false;
    // The body paragraph being read (its depth, where it starts) and the
    // section whose properties it holds.
    int depth = 0;
    // Until the body is found, bodyDepth + 1 is 0, a depth no open element has, so the tests for
    // children of the body match nothing.
    int bodyDepth = -1;
    qsizetype paragraphStart = -1;
    int paragraphSection = -1;
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            // The depth still counts the closing element, so this is the end of a direct child of
            // the body. The reader stands just after its end tag, which makes its offset the
            // paragraph's end. This must come before the depth is lowered and paragraphSection
            // reset below.
            if (depth == bodyDepth + 1 && paragraphSection >= 0 && paragraphStart >= 0
                && reader.characterOffset() <= text.size())
                keepSectionParagraph(sections[paragraphSection], text, paragraphStart, reader.characterOffset());
            if (depth-- == bodyDepth + 1)
                paragraphSection = -1;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        ++depth;
        if (bodyDepth < 0 && reader.name() == QLatin1String("body"))
            bodyDepth = depth;
        if (depth == bodyDepth + 1) {
            paragraphSection = -1;
            // The reader stands after the start tag, and XML allows no bare '<' in an attribute
            // value, so the nearest '<' before that is where the tag opens. A table or other child
            // of the body gets -1, so a section met inside it is kept without a paragraph.
            paragraphStart = reader.name() == QLatin1String("p") && reader.characterOffset() <= text.size()
                                 ? text.lastIndexOf(u'<', reader.characterOffset() - 1)
                                 : -1;
        }
        if (!rootSeen) {
            rootSeen = true;
            // The root's declarations are rebuilt as text because sourceSection parses each
            // captured element on its own. Escaping keeps a quote or an ampersand in a URI from
            // breaking that wrapper.
            for (const QXmlStreamNamespaceDeclaration &d : reader.namespaceDeclarations()) {
                const QString attribute = d.prefix().isEmpty() ? QStringLiteral("xmlns")
                                                               : QStringLiteral("xmlns:") + d.prefix().toString();
                declarations += ' ' + attribute.toUtf8() + "=\""
                                + d.namespaceUri().toString().toHtmlEscaped().toUtf8() + '"';
            }
        }
        if (reader.name() != QLatin1String("sectPr") || reader.namespaceUri() != QLatin1String(kNsW))
            continue;
        // Taken before the capture, which moves the reader past the end tag. As the capture takes
        // the whole subtree, an older w:sectPr inside a tracked change of this one is not counted
        // as a section of its own.
        const qint64 openEnd = reader.characterOffset();
        std::optional<BxDocxSourceSection> section = sourceSection(captureXmlSubtree(reader), declarations, targets);
        --depth;
        // Leaving out one section would shift the index of those after it, and sections are found
        // by index, so one that cannot be read gives up the whole list.
        if (!section)
            return;
        // The depth is now that of the parent. With the body at 2, a paragraph is at 3 and its pPr
        // at 4, so 4 > 3 holds; for the w:sectPr directly in the body the parent is the body
        // itself. The size is the index this section gets when appended below.
        if (paragraphStart >= 0 && depth > bodyDepth + 1)
            paragraphSection = int(sections.size());
        // Its markup as the part's text holds it, and the white space before.
        const qint64 end = reader.characterOffset();
        const qsizetype start = openEnd > 0 && openEnd <= text.size() ? text.lastIndexOf(u'<', openEnd - 1) : -1;
        // When the offsets do not fit, asRead stays empty but the section is still added, so the
        // indexes hold.
        if (start >= 0 && end <= text.size() && end > start && text.at(end - 1) == u'>') {
            section->asRead = text.mid(start, end - start);
            section->spaceBefore = spaceBefore(text, start);
        }
        sections.append(*section);
    }
    if (reader.hasError())
        return;
    sourceSections = sections;
    sourceSectionsRead = true;
    int highestId = 0;
    for (const BxDocxSourceSection &section : std::as_const(sourceSections)) {
        for (int i = 0; i < 6; ++i) {
            if (!section.partNames[i].isEmpty())
                sourceHeaderFooterSet.insert(section.partNames[i]);
            // Six digits at most keep toInt from overflowing; unused slots and ids of another form
            // do not match. With rId7 and rId12 in the source, the next id made is at least 13.
            static const QRegularExpression numbered(QStringLiteral("^rId(\\d{1,6})$"));
            const QRegularExpressionMatch m = numbered.match(section.referenceIds[i]);
            if (m.hasMatch())
                highestId = std::max(highestId, m.captured(1).toInt());
        }
    }
    // The ids this write makes come after the ones it keeps.
    idState.nextRelId = std::max(idState.nextRelId, highestId + 1);
    // Parts are also taken by name, so a header or footer that the main part relates to but no
    // section refers to is in the set as well.
    for (const QString &name : std::as_const(targets))
        if (name.startsWith(QLatin1String("header")) || name.startsWith(QLatin1String("footer")))
            sourceHeaderFooterSet.insert(name);
}

bool BxDocxWriterPrivate::writeKeptSection(QXmlStreamWriter &xml, const BxDocxSourceSection &source,
                                           const QString ids[6])
{
    // The markup goes out with its reference ids inside it, so each slot must have the same id in
    // this write, or be empty in both; otherwise it would point at another part. On false nothing
    // has been written, and the caller can still write the section another way.
    for (int i = 0; i < 6; ++i) {
        if (ids[i] != source.referenceIds[i])
            return false;
    }
    if (!sourceIsDocx || !isWritableFragment(source.markup, idState.rootPrefixes))
        return false;
    writeRawXml(xml, source.markup);
    return true;
}

void BxDocxWriterPrivate::writeSectionProperties(QXmlStreamWriter &xml, const BxPageSetup &setup,
                                                 const QString ids[6], bool continuous,
                                                 const BxDocxSourceSection *source)
{
    // Children go out in the order the schema fixes for w:sectPr, with the kept ones set between
    // those from the model, so a new child belongs at its place in that order. The source may be
    // null; then everything comes from the page setup.
    xml.writeStartElement(W, QStringLiteral("sectPr"));
    if (source) {
        for (const auto &attribute : std::as_const(source->attributes))
            xml.writeAttribute(W, attribute.first, attribute.second);
    }
    const QString r = QString(kNsR);
    auto ref = [&](const char *element, const char *type, const QString &id) {
        // No reference is written for an empty slot; by the standard the section then takes the
        // header or footer of the section before it.
        if (id.isEmpty())
            return;
        xml.writeEmptyElement(W, QLatin1String(element));
        xml.writeAttribute(W, QStringLiteral("type"), QLatin1String(type));
        xml.writeAttribute(r, QStringLiteral("id"), id);
    };
    // The slots are those of referenceSlot: 0, 2 and 4 are headers, 1, 3 and 5 footers.
    ref("headerReference", "first", ids[2]);
    ref("headerReference", "even", ids[4]);
    ref("headerReference", "default", ids[0]);
    ref("footerReference", "first", ids[3]);
    ref("footerReference", "even", ids[5]);
    ref("footerReference", "default", ids[1]);
    // A section keeps, in its place, what the source said of it and the
    // model does not hold, where the writer says nothing of its own.
    const QHash<QString, QByteArray> none;
    const QHash<QString, QByteArray> &kept = source ? source->children : none;
    const auto keep = [&](const char *name) { writeKeptXml(xml, kept.value(QLatin1String(name))); };
    // The model's numbering is written when the document has footnotes and they differ from
    // decimal from 1. In any other case the source's element takes the place, so there is at most
    // one footnotePr.
    const bool footnoteProperties = !footnotes.isEmpty()
                                    && writeNoteProperties(xml, QStringLiteral("footnotePr"), setup.footnoteNumberFormat,
                                                           setup.footnoteNumberStart, QStringLiteral("decimal"));
    if (!footnoteProperties)
        keep("footnotePr");
    const bool endnoteProperties = !endnotes.isEmpty()
                                   && writeNoteProperties(xml, QStringLiteral("endnotePr"), setup.endnoteNumberFormat,
                                                          setup.endnoteNumberStart, QStringLiteral("lowerRoman"));
    if (!endnoteProperties)
        keep("endnotePr");
    if (continuous) {
        xml.writeEmptyElement(W, QStringLiteral("type"));
        xml.writeAttribute(W, QStringLiteral("val"), QStringLiteral("continuous"));
    } else {
        keep("type");
    }
    // A section whose source said nothing of its page size or margins keeps
    // saying nothing while the page is the one a reader assumes then.
    const BxPageSetup assumed;
    const bool unstated = source != nullptr;
    // Lengths are compared in twips, the unit written to the file, so a difference in points too
    // small to be written does not make the size stated. A section without a source always states
    // its size and margins.
    const bool sizeUnstated =
        unstated && !source->names.contains(QStringLiteral("pgSz")) && setup.orientation == assumed.orientation
        && twipsFromPoints(setup.effectivePageWidth()) == twipsFromPoints(assumed.effectivePageWidth())
        && twipsFromPoints(setup.effectivePageHeight()) == twipsFromPoints(assumed.effectivePageHeight());
    const auto sameTwips = [](double a, double b) { return twipsFromPoints(a) == twipsFromPoints(b); };
    const bool marginsUnstated =
        unstated && !source->names.contains(QStringLiteral("pgMar"))
        && sameTwips(setup.margins.top, assumed.margins.top) && sameTwips(setup.margins.right, assumed.margins.right)
        && sameTwips(setup.margins.bottom, assumed.margins.bottom)
        && sameTwips(setup.margins.left, assumed.margins.left)
        && sameTwips(setup.margins.header, assumed.margins.header)
        && sameTwips(setup.margins.footer, assumed.margins.footer);
    if (!sizeUnstated) {
        xml.writeEmptyElement(W, QStringLiteral("pgSz"));
        xml.writeAttribute(W, QStringLiteral("w"), QString::number(twipsFromPoints(setup.effectivePageWidth())));
        xml.writeAttribute(W, QStringLiteral("h"), QString::number(twipsFromPoints(setup.effectivePageHeight())));
        // By the standard, a missing orient means portrait.
        if (setup.orientation == 1)
            xml.writeAttribute(W, QStringLiteral("orient"), QStringLiteral("landscape"));
    }
    if (!marginsUnstated) {
        xml.writeEmptyElement(W, QStringLiteral("pgMar"));
        xml.writeAttribute(W, QStringLiteral("top"), QString::number(twipsFromPoints(setup.margins.top)));
        xml.writeAttribute(W, QStringLiteral("right"), QString::number(twipsFromPoints(setup.margins.right)));
        xml.writeAttribute(W, QStringLiteral("bottom"), QString::number(twipsFromPoints(setup.margins.bottom)));
        xml.writeAttribute(W, QStringLiteral("left"), QString::number(twipsFromPoints(setup.margins.left)));
        xml.writeAttribute(W, QStringLiteral("header"), QString::number(twipsFromPoints(setup.margins.header)));
        xml.writeAttribute(W, QStringLiteral("footer"), QString::number(twipsFromPoints(setup.margins.footer)));
        // The schema requires this attribute, so it is written even at zero.
        xml.writeAttribute(W, QStringLiteral("gutter"), QStringLiteral("0"));
    }
    keep("paperSrc");
    if (setup.pageBorderTop.isPresent() || setup.pageBorderBottom.isPresent() || setup.pageBorderLeft.isPresent()
        || setup.pageBorderRight.isPresent()) {
        // One border is enough to open the element. The sides follow the schema's order: top,
        // left, bottom, right.
        xml.writeStartElement(W, QStringLiteral("pgBorders"));
        xml.writeAttribute(W, QStringLiteral("offsetFrom"),
                           setup.pageBorderFromPaper ? QStringLiteral("page") : QStringLiteral("text"));
        writeBorderLine(xml, QStringLiteral("top"), setup.pageBorderTop, setup.pageBorderGapTop);
        writeBorderLine(xml, QStringLiteral("left"), setup.pageBorderLeft, setup.pageBorderGapLeft);
        writeBorderLine(xml, QStringLiteral("bottom"), setup.pageBorderBottom, setup.pageBorderGapBottom);
        writeBorderLine(xml, QStringLiteral("right"), setup.pageBorderRight, setup.pageBorderGapRight);
        xml.writeEndElement();
    }
    keep("lnNumType");
    if (setup.pageNumberFormat == QLatin1String("roman") || setup.pageNumberFormat == QLatin1String("alpha")) {
        xml.writeEmptyElement(W, QStringLiteral("pgNumType"));
        xml.writeAttribute(W, QStringLiteral("fmt"), setup.pageNumberFormat == QLatin1String("roman")
                                                         ? QStringLiteral("lowerRoman")
                                                         : QStringLiteral("lowerLetter"));
    } else {
        // For another format the source's element goes out as read, along with a start number it
        // may hold.
        keep("pgNumType");
    }
    if (setup.columns > 1) {
        xml.writeEmptyElement(W, QStringLiteral("cols"));
        xml.writeAttribute(W, QStringLiteral("num"), QString::number(setup.columns));
        xml.writeAttribute(W, QStringLiteral("space"), QString::number(twipsFromPoints(setup.columnSpacing)));
    } else {
        // Columns the source had and the model no longer has are not brought back.
        static const QRegularExpression several(QStringLiteral("\\bw:num=\"([2-9]|\\d\\d+)\""));
        // A source element with num 1 or without a num is kept, along with its spacing; num 2 or
        // 12 matches and is left out.
        if (!QString::fromUtf8(kept.value(QStringLiteral("cols"))).contains(several))
            keep("cols");
    }
    keep("formProt");
    keep("vAlign");
    keep("noEndnote");
    // The format has one switch for both, so either a different first header or a different first
    // footer sets it.
    if (setup.firstPageHeaderDifferent || setup.firstPageFooterDifferent)
        xml.writeEmptyElement(W, QStringLiteral("titlePg"));
    keep("textDirection");
    keep("bidi");
    keep("rtlGutter");
    keep("docGrid");
    xml.writeEndElement();
}

} // namespace brixo::Docx
