#include "bxdocxwriter_p.h"
#include "bxdocxkeptproperties.h"

#include "bxdocxnamespaces.h"
#include "bxdocxsectionsource.h"

#include "doc/bxcodeblock.h"
#include "doc/bxcomment.h"
#include "doc/bxcommentmanager.h"
#include "doc/bxconnector.h"
#include "doc/bxdocument.h"
#include "doc/bxhorizontalrule.h"
#include "doc/bximage.h"
#include "doc/bxmarginconvention.h"
#include "doc/bxmathblock.h"
#include "doc/bxpagebreak.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "doc/bxshape.h"
#include "doc/bxshapegroup.h"
#include "doc/bxtable.h"
#include "package/bxxmlcapture.h"

#include <QFileInfo>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

using namespace brixo::Doc;

namespace brixo::Docx {

namespace {

// Whether a paragraph split from `before` at a column or page break still
// stands as read: the same format, style and kept markup, its break aside.
bool splitAsRead(const BxParagraph &before, const BxParagraph &piece)
{
    BxParaFormat a = *before.paraFormat;
    BxParaFormat b = *piece.paraFormat;
    a.pageBreakBefore = b.pageBreakBefore = false;
    a.keptBreakBefore.clear();
    b.keptBreakBefore.clear();
    return a == b && before.styleName == piece.styleName && before.extras.value() == piece.extras.value();
}

// Whether two runs differ in their text alone.
bool sameRunButText(BxRun a, BxRun b)
{
    a.text.clear();
    b.text.clear();
    return a == b;
}

// Whether a break kept before a paragraph is a page break among the words
// of the paragraph before (see kPageBreakInRun).
bool pageBreakAmongWords(const QString &place)
{
    return place == kPageBreakInRun || place == kPageBreakEndsRun || place == kPageBreakStartsRun
           || place == kPageBreakOwnRun;
}

// Whether a break kept before a paragraph is a column or page break among
// the words of the paragraph before.
bool breakAmongWords(const QString &place)
{
    return pageBreakAmongWords(place) || place == kColumnBreakInRun || place == kColumnBreakEndsRun
           || place == kColumnBreakStartsRun || place == kColumnBreakOwnRun;
}

// Appends `runs` to `paragraph` with the column or page break (U+000B or
// U+000C) kept at `place` before them, where it stood among the runs.
void appendAtBreak(BxParagraph &paragraph, const QString &place, QList<BxRun> runs)
{
    const bool page = pageBreakAmongWords(place);
    const QChar mark(page ? 0x000C : 0x000B);
    const bool inRun = place == (page ? kPageBreakInRun : kColumnBreakInRun);
    const bool endsRun = place == (page ? kPageBreakEndsRun : kColumnBreakEndsRun);
    const bool startsRun = place == (page ? kPageBreakStartsRun : kColumnBreakStartsRun);
    QList<BxRun> &into = paragraph.runs;
    const bool endsBefore = (inRun || endsRun) && !into.isEmpty() && !into.last().text.isEmpty();
    const bool startsAfter = (inRun || startsRun) && !runs.isEmpty() && !runs.first().text.isEmpty();
    if (inRun && endsBefore && startsAfter && sameRunButText(into.last(), runs.first())) {
        into.last().text += mark + runs.takeFirst().text;
    } else if (endsBefore) {
        into.last().text += mark;
    } else if (startsAfter) {
        runs.first().text.prepend(mark);
    } else {
        // A run of its own, formatted as the run before it.
        BxRun own;
        if (!into.isEmpty()) {
            own.charFormat = into.last().charFormat;
            own.extras.ref().keptAttributes = into.last().extras->keptAttributes;
        }
        own.text = mark;
        into.append(own);
    }
    into.append(runs);
}

// Appends to `paragraph` the runs of `piece`, split from it at a column or
// page break, with the break where it stood among the runs.
void joinAtBreak(BxParagraph &paragraph, const BxParagraph &piece)
{
    appendAtBreak(paragraph, piece.paraFormat->keptBreakBefore, piece.runs);
    paragraph.markFormat = piece.markFormat;
}

QString uriOf(const QString &prefix)
{
    for (int i = 0; i < kDocxNamespaceCount; ++i) {
        if (kDocxNamespaces[i].prefix == prefix)
            return kDocxNamespaces[i].uri;
    }
    return QString();
}

} // namespace

bool isMarkerStyleId(QStringView styleId)
{
    return styleId.startsWith(QLatin1String("BxCodeBlock")) || styleId == QLatin1String("BxPageBreak")
           || styleId == QLatin1String("BxColumnBreak") || styleId == QLatin1String("BxHorizontalRule")
           || styleId == QLatin1String("BxTableSpacer") || styleId.startsWith(QLatin1String("BxMathBlock"));
}

// A marker paragraph's style: the styles part defines every one written.
void BxDocxWriterPrivate::writeMarkerStyle(QXmlStreamWriter &xml, const QString &styleId)
{
    referencedStyleIds.insert(styleId);
    xml.writeEmptyElement(W, QStringLiteral("pStyle"));
    xml.writeAttribute(W, QStringLiteral("val"), styleId);
}

// Declares the leading prefixes in their order, then every other prefix the
// writer knows, then the prefixes the source's parts declared at their roots:
// kept XML is written as it was read, with its prefixes but without their
// declarations, so the root must declare all of them. A source prefix for a
// namespace that one of ours already names is declared all the same (one
// namespace may have two prefixes), as a plain attribute so that the
// writer keeps using its own prefix for the elements it writes.
void BxDocxWriterPrivate::startPartRoot(QXmlStreamWriter &xml, const QStringList &leading,
                                        const QString &rootName)
{
    QSet<QString> prefixes;
    QSet<QString> uris;
    QHash<QString, QString> declared;
    auto declare = [&](const QString &prefix, const QString &uri) {
        if (prefix.isEmpty() || uri.isEmpty() || prefixes.contains(prefix) || uris.contains(uri))
            return;
        prefixes.insert(prefix);
        uris.insert(uri);
        declared.insert(prefix, uri);
        xml.writeNamespace(uri, prefix);
    };
    for (const QString &p : leading)
        declare(p, uriOf(p));
    for (int i = 0; i < kDocxNamespaceCount; ++i)
        declare(kDocxNamespaces[i].prefix, kDocxNamespaces[i].uri);
    QList<QPair<QString, QString>> secondPrefixes; // written on the root itself
    // The prefixes the source's roots told a reader it may ignore: kept XML
    // still carries their attributes and elements (w14:paraId and the like).
    QStringList ignorable;
    const auto finish = [&] {
        idState.rootPrefixes = prefixes;
        // Declared first so that the root element itself takes the prefix w.
        xml.writeStartElement(W, rootName);
        for (const auto &[prefix, uri] : std::as_const(secondPrefixes)) {
            xml.writeAttribute(QStringLiteral("xmlns:") + prefix, uri);
            declared.insert(prefix, uri);
        }
        idState.rootNamespaces = declared;
        idState.rootWriter = &xml;
        QStringList declared;
        for (const QString &prefix : std::as_const(ignorable))
            if (prefixes.contains(prefix))
                declared.append(prefix);
        if (!declared.isEmpty())
            xml.writeAttribute(kNsMc, QStringLiteral("Ignorable"), declared.join(u' '));
    };
    if (!sourceIsDocx || !document) {
        finish();
        return;
    }
    const QString mainPart = sourceMainPart(*document);
    QStringList sources = {mainPart};
    for (const QString &name : document->originalPartNames(BxFileFormat::Docx)) {
        if (name != mainPart && name.endsWith(QLatin1String(".xml"))
            && (name.startsWith(QLatin1String("word/")) || name.startsWith(QFileInfo(mainPart).path() + u'/'))
            && !name.contains(QLatin1String("/_rels/")))
            sources.append(name);
    }
    for (const QString &name : std::as_const(sources)) {
        QXmlStreamReader reader(keptPartBytes(*document, name));
        while (!reader.atEnd() && !reader.hasError()) {
            if (reader.readNext() != QXmlStreamReader::StartElement)
                continue;
            const QStringList listed = reader.attributes().value(kNsMc, QStringLiteral("Ignorable"))
                                           .toString().split(u' ', Qt::SkipEmptyParts);
            for (const QString &prefix : listed)
                if (!ignorable.contains(prefix))
                    ignorable.append(prefix);
            for (const QXmlStreamNamespaceDeclaration &ns : reader.namespaceDeclarations()) {
                const QString prefix = ns.prefix().toString();
                const QString uri = ns.namespaceUri().toString();
                if (prefix.isEmpty() || uri.isEmpty() || prefixes.contains(prefix))
                    continue;
                if (uris.contains(uri)) {
                    prefixes.insert(prefix);
                    secondPrefixes.append({prefix, uri});
                } else {
                    declare(prefix, uri);
                }
            }
            break;
        }
    }
    finish();
}

void BxDocxWriterPrivate::writeRawXml(QXmlStreamWriter &xml, const QByteArray &fragment)
{
    // Only into the part whose root was started last: another part's root
    // may declare less.
    if (&xml == idState.rootWriter)
        brixo::Doc::writeRawXml(xml, fragment, idState.rootNamespaces);
    else
        brixo::Doc::writeRawXml(xml, fragment);
}

// The page background of a Word source (its colour, and the picture or
// pattern its v:fill tiles the page with, by relationship) is written as
// read while the page colour is the one it gives.
bool BxDocxWriterPrivate::writeSourceBackground(QXmlStreamWriter &xml, const BxDocument &doc, const QColor &pageColor)
{
    if (!sourceIsDocx || int(doc.sourceFormat()) != 1)
        return false;
    QXmlStreamReader reader(keptPartBytes(doc, sourceMainPart(doc)));
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == u"body")
            return false;
        if (reader.name() != u"background" || reader.namespaceUri() != W)
            continue;
        QString color = reader.attributes().value(W, QLatin1String("color")).toString();
        if (!color.isEmpty() && !color.startsWith(QLatin1Char('#')))
            color.prepend(QLatin1Char('#'));
        const QColor read = color.compare(QLatin1String("#auto"), Qt::CaseInsensitive) == 0 ? QColor()
                                                                                               : QColor::fromString(color);
        if (read.isValid() != pageColor.isValid() || (read.isValid() && read.rgb() != pageColor.rgb()))
            return false;
        return writeKeptXml(xml, brixo::Doc::captureXmlSubtree(reader));
    }
    return false;
}

void BxDocxWriterPrivate::writeDocumentPart(QXmlStreamWriter &xml, const BxDocument &doc)
{
    xml.writeStartDocument();
    startPartRoot(xml, {QStringLiteral("w"), QStringLiteral("r"), QStringLiteral("wp"), QStringLiteral("mc"),
                        QStringLiteral("m"), QStringLiteral("v")},
                  QStringLiteral("document"));
    const QColor pageColor = doc.sectionCount() > 0 ? doc.section(0)->pageSetup.pageColor : QColor();
    if (!writeSourceBackground(xml, doc, pageColor) && pageColor.isValid()) {
        xml.writeEmptyElement(W, QStringLiteral("background"));
        xml.writeAttribute(W, QStringLiteral("color"), hexColor(pageColor));
    }
    writeBody(xml, doc);
    xml.writeEndElement();
    xml.writeEndDocument();
}

void BxDocxWriterPrivate::collectCommentAnchors(const BxDocument &doc)
{
    commentRangeStarts.clear();
    commentRangeEnds.clear();
    commentStartOffsets.clear();
    commentEndOffsets.clear();
    unanchoredCommentIds.clear();
    commentIds.clear();
    commentIdsAsRead.clear();
    const BxCommentManager *manager = doc.commentManager();
    if (!manager)
        return;
    auto valid = [&](const BxPosition &p) {
        const BxSection *s = doc.section(p.section);
        return s && p.block >= 0 && p.block < s->blockCount();
    };
    const QList<BxComment> &comments = manager->comments();
    // A comment keeps the number it was read with, so that the file stays
    // comparable with its source; others take numbers after the largest.
    commentIds = QList<int>(comments.size(), -1);
    QSet<int> used;
    int next = 0;
    for (int i = 0; i < comments.size(); ++i) {
        bool ok = false;
        const int id = comments.at(i).id.toInt(&ok, 10);
        if (ok && id >= 0 && id < kMaxKeptCommentId && !used.contains(id)) {
            commentIds[i] = id;
            if (sourceIsDocx)
                commentIdsAsRead.insert(id);
            used.insert(id);
            next = qMax(next, id + 1);
        }
    }
    for (int &id : commentIds) {
        if (id < 0)
            id = next++;
    }
    for (int i = 0; i < comments.size(); ++i) {
        const BxComment &c = comments.at(i);
        const int id = commentIds.at(i);
        // Marked in a note, a header or a footer: its marks are written
        // with that story.
        if (commentsInStories.contains(c.id))
            continue;
        if (!valid(c.start)) {
            unanchoredCommentIds.append(id);
            continue;
        }
        const BxBlockKey start(c.start.section, c.start.block);
        commentRangeStarts[start].append(id);
        const BxBlockKey end(c.end.section, c.end.block);
        const bool endValid = valid(c.end) && !(end < start);
        commentRangeEnds[endValid ? end : start].append(id);
        // In a paragraph, among its words where the anchor stands.
        const auto offsetOf = [&doc](const BxPosition &p) -> std::optional<int> {
            const BxBlock *block = doc.section(p.section)->blockAt(p.block);
            if (!block || block->type() != BxBlockType::Paragraph)
                return std::nullopt;
            const auto &runs = static_cast<const BxParagraph *>(block)->runs;
            qint64 offset = qMax(0, p.offset);
            for (int r = 0; r < p.run && r < runs.size(); ++r)
                offset += runs.at(r).text.size();
            return int(qMin<qint64>(offset, std::numeric_limits<int>::max()));
        };
        const std::optional<int> startOffset = offsetOf(c.start);
        const std::optional<int> endOffset = endValid ? offsetOf(c.end) : startOffset;
        if (startOffset && endOffset && (!endValid || end != start || *endOffset >= *startOffset)) {
            commentStartOffsets.insert(id, *startOffset);
            commentEndOffsets.insert(id, *endOffset);
        }
    }
}

void BxDocxWriterPrivate::writeUnanchoredComments(QXmlStreamWriter &xml, const BxDocument &doc)
{
    if (!doc.commentManager() || doc.commentManager()->commentCount() == 0 || unanchoredCommentIds.isEmpty())
        return;
    xml.writeStartElement(W, QStringLiteral("p"));
    for (int id : unanchoredCommentIds) {
        const QString text = QString::number(id);
        xml.writeEmptyElement(W, QStringLiteral("commentRangeStart"));
        xml.writeAttribute(W, QStringLiteral("id"), text);
        xml.writeEmptyElement(W, QStringLiteral("commentRangeEnd"));
        xml.writeAttribute(W, QStringLiteral("id"), text);
        xml.writeStartElement(W, QStringLiteral("r"));
        xml.writeEmptyElement(W, QStringLiteral("commentReference"));
        xml.writeAttribute(W, QStringLiteral("id"), text);
        xml.writeEndElement();
    }
    xml.writeEndElement();
}

void BxDocxWriterPrivate::writeTableSpacer(QXmlStreamWriter &xml)
{
    xml.writeStartElement(W, QStringLiteral("p"));
    xml.writeStartElement(W, QStringLiteral("pPr"));
    writeMarkerStyle(xml, QStringLiteral("BxTableSpacer"));
    xml.writeEndElement();
    xml.writeEndElement();
}

void BxDocxWriterPrivate::writeCodeBlock(QXmlStreamWriter &xml, const QString &code, const QString &language)
{
    xml.writeStartElement(W, QStringLiteral("p"));
    xml.writeStartElement(W, QStringLiteral("pPr"));
    writeMarkerStyle(xml, language.isEmpty() ? QStringLiteral("BxCodeBlock") : QStringLiteral("BxCodeBlock@") + language);
    xml.writeEndElement();
    xml.writeStartElement(W, QStringLiteral("r"));
    xml.writeStartElement(W, QStringLiteral("rPr"));
    xml.writeEmptyElement(W, QStringLiteral("rFonts"));
    xml.writeAttribute(W, QStringLiteral("ascii"), QStringLiteral("Courier New"));
    xml.writeAttribute(W, QStringLiteral("hAnsi"), QStringLiteral("Courier New"));
    xml.writeEndElement();
    xml.writeStartElement(W, QStringLiteral("t"));
    xml.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
    xml.writeCharacters(xmlSafeText(code));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
}

void writeDisplayMath(QXmlStreamWriter &xml, const QString &latex)
{
    // A display equation stands in a paragraph of its own, of our equation
    // style: WordprocessingML allows it beside paragraphs too, but
    // LibreOffice does not open such a file.
    const QString m = QString(kNsM);
    xml.writeStartElement(W, QStringLiteral("p"));
    xml.writeStartElement(W, QStringLiteral("pPr"));
    xml.writeEmptyElement(W, QStringLiteral("pStyle"));
    xml.writeAttribute(W, QStringLiteral("val"), QStringLiteral("BxMathBlock"));
    xml.writeEndElement();
    xml.writeStartElement(m, QStringLiteral("oMathPara"));
    xml.writeStartElement(m, QStringLiteral("oMath"));
    writeLatexAsOmml(xml, latex);
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
}

void BxDocxWriterPrivate::writeMathBlock(QXmlStreamWriter &xml, const QString &latex)
{
    referencedStyleIds.insert(QStringLiteral("BxMathBlock"));
    writeDisplayMath(xml, latex);
}

void BxDocxWriterPrivate::writeMarkerParagraph(QXmlStreamWriter &xml, const QString &style,
                                               const QString &breakType)
{
    xml.writeStartElement(W, QStringLiteral("p"));
    if (!style.isEmpty()) {
        xml.writeStartElement(W, QStringLiteral("pPr"));
        writeMarkerStyle(xml, style);
        xml.writeEndElement();
    }
    xml.writeStartElement(W, QStringLiteral("r"));
    xml.writeEmptyElement(W, QStringLiteral("br"));
    xml.writeAttribute(W, QStringLiteral("type"), breakType);
    xml.writeEndElement();
    xml.writeEndElement();
}

void BxDocxWriterPrivate::writeHorizontalRule(QXmlStreamWriter &xml)
{
    // The styles part defines the style the rule names: a reader drops the
    // rule's border with a style that is nowhere defined.
    xml.writeStartElement(W, QStringLiteral("p"));
    xml.writeStartElement(W, QStringLiteral("pPr"));
    writeMarkerStyle(xml, QStringLiteral("BxHorizontalRule"));
    xml.writeStartElement(W, QStringLiteral("pBdr"));
    xml.writeEmptyElement(W, QStringLiteral("bottom"));
    xml.writeAttribute(W, QStringLiteral("val"), QStringLiteral("single"));
    xml.writeAttribute(W, QStringLiteral("sz"), QStringLiteral("6"));
    xml.writeAttribute(W, QStringLiteral("space"), QStringLiteral("1"));
    xml.writeAttribute(W, QStringLiteral("color"), QStringLiteral("auto"));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
}

void BxDocxWriterPrivate::writeBody(QXmlStreamWriter &xml, const BxDocument &doc)
{
    // A text box's paragraphs are not among the body's own.
    const auto textBoxParagraph = [&](const BxParagraph &paragraph) {
        ++paragraphDepth;
        writeParagraph(xml, paragraph, -1, -1);
        --paragraphDepth;
    };
    xml.writeStartElement(W, QStringLiteral("body"));
    bodyXml = &xml;
    paragraphDepth = 0;
    collectCommentAnchors(doc);
    findWordGroups(doc);
    const int sectionCount = doc.sectionCount();
    for (int s = 0; s < sectionCount && !abandonWrite; ++s) {
        const BxSection *section = doc.section(s);
        if (!section)
            continue;
        QString ids[6];
        // The section properties of the source the section was read from:
        // one for each of its column changes and one that closes it.
        const std::optional<BxDocxSectionSource> origin =
            sourceSectionsRead ? docxSectionSource(*section) : std::nullopt;
        int breaks = 0;
        for (int b = 1; b < section->blockCount(); ++b) {
            const BxBlock *block = section->blockAt(b);
            if (block && block->extras->columnsFromHere >= 1)
                ++breaks;
        }
        const bool last = s == sectionCount - 1;
        // Still as read: written as the source has it, or, where the body
        // stated none, left unstated.
        const bool standing = origin && origin->standing
                              && (origin->count == breaks + 1 || (origin->count == 0 && breaks == 0 && last));
        int written = 0;
        const auto sourceAt = [&](int j) -> const BxDocxSourceSection * {
            if (origin && j < origin->count && origin->first + j < sourceSections.size())
                return &sourceSections.at(origin->first + j);
            // The body's own properties close the last section.
            if ((!origin || origin->count > 0) && last && j == breaks && !sourceSections.isEmpty())
                return &sourceSections.last();
            return nullptr;
        };
        headerFooterSource = origin ? (origin->count > 0 ? origin->first : -1) : s;
        headerFooterMayStayAway = standing || s == 0;
        bool setUpDone = false;
        if (breaks > 0) {
            if (!writeSectionHeadersFooters(*section, doc, ids))
                abandonWrite = true;
            setUpDone = true;
        }
        BxPageSetup working(section->pageSetup);
        working.margins = marginsForFormat(doc, working.margins, BxFileFormat::Docx);
        bool firstBreakPending = true;
        bool sectionClosed = false; // in the last paragraph of the section
        QSet<int> claimedImages;
        QHash<int, QList<const BxBlock *>> anchoredImagesByParagraph;
        QSet<int> groupedImages;
        const QSet<const BxImage *> inKeptBoxes = picturesInBoxesAsRead(section->blocks);

        auto sectionBreak = [&](bool inParagraph) {
            const BxDocxSourceSection *source = sourceAt(written++);
            if (standing && !source)
                return;
            // Written as read, it is written in the source's bytes; so is
            // the paragraph of its own that held it.
            const int paragraphSplice = inParagraph && standing && !bodySource.isEmpty() && !writingBodySplice
                                                && !source->paragraphAsRead.isEmpty()
                                            ? bodySplices.add(source->paragraphSpaceBefore, source->paragraphAsRead)
                                            : -1;
            const bool outerSplice = std::exchange(writingBodySplice, writingBodySplice || paragraphSplice >= 0);
            if (paragraphSplice >= 0)
                xml.writeComment(BxSourceSplices::openMark(paragraphSplice));
            if (inParagraph) {
                xml.writeStartElement(W, QStringLiteral("p"));
                xml.writeStartElement(W, QStringLiteral("pPr"));
            }
            const QString none[6];
            const int splice = standing && !bodySource.isEmpty() && !writingBodySplice && !source->asRead.isEmpty()
                                   ? bodySplices.add(source->spaceBefore, source->asRead)
                                   : -1;
            if (splice >= 0)
                xml.writeComment(BxSourceSplices::openMark(splice));
            const bool asRead = standing && writeKeptSection(xml, *source, firstBreakPending ? ids : none);
            if (splice >= 0) {
                if (!asRead)
                    bodySplices.drop(splice);
                xml.writeComment(BxSourceSplices::closeMark(splice));
            }
            if (!asRead && firstBreakPending) {
                writeSectionProperties(xml, working, ids, false, source);
            } else if (!asRead) {
                BxPageSetup later(working);
                later.firstPageHeaderDifferent = false;
                later.firstPageFooterDifferent = false;
                later.pageNumberFormat = QStringLiteral("arabic");
                writeSectionProperties(xml, later, none, true, source);
            }
            if (inParagraph) {
                xml.writeEndElement();
                xml.writeEndElement();
            }
            writingBodySplice = outerSplice;
            if (paragraphSplice >= 0) {
                if (!asRead)
                    bodySplices.drop(paragraphSplice);
                xml.writeComment(BxSourceSplices::closeMark(paragraphSplice));
            }
        };

        const int count = section->blockCount();
        auto isPositionedPictureWithAnchor = [&](int i, int anchor) {
            const BxBlock *blk = section->blockAt(i);
            if (!blk || blk->extras->textAnchor != anchor || claimedImages.contains(i))
                return false;
            // Drawing shapes kept as the file wrote them stand among the
            // paragraph's words as well.
            if (blk->type() == BxBlockType::Shape)
                return keptShapeHolds(*static_cast<const BxShape *>(blk))
                       || drawsAsWordShape(*static_cast<const BxShape *>(blk)) || wordGroupOf(*blk);
            // So do connector lines.
            if (blk->type() == BxBlockType::Connector)
                return true;
            if (blk->type() != BxBlockType::Image)
                return false;
            // Positioned pictures and pictures set in the paragraph's line.
            const auto *image = static_cast<const BxImage *>(blk);
            return image->hasPosition || image->placement == 0;
        };
        for (int k = 0; k < count; ++k) {
            const BxBlock *blk = section->blockAt(k);
            if (!blk || blk->type() != BxBlockType::Paragraph || blk->extras->textAnchor == 0)
                continue;
            // Objects of the paragraph it does not hold (a text box) stand
            // beside it and do not part it from those it holds.
            const int anchor = blk->extras->textAnchor;
            const auto sharesAnchor = [&](int i) {
                const BxBlock *other = section->blockAt(i);
                return other && other->type() != BxBlockType::Paragraph && other->extras->textAnchor == anchor;
            };
            QList<int> found;
            for (int i = k - 1; i >= 0 && sharesAnchor(i); --i) {
                if (isPositionedPictureWithAnchor(i, anchor))
                    found.prepend(i);
            }
            for (int i = k + 1; i < count && sharesAnchor(i); ++i) {
                if (isPositionedPictureWithAnchor(i, anchor))
                    found.append(i);
            }
            for (int i : found) {
                claimedImages.insert(i);
                anchoredImagesByParagraph[k].append(section->blockAt(i));
            }
        }

        // Pictures and shapes (an equation aside) the file set in one
        // paragraph share a group: the paragraph holds them all again.
        const auto joinsDrawings = [this](const BxBlock *blk) {
            return blk->extras->anchorGroup >= 1 && !wordGroupOf(*blk)
                   && (blk->type() == BxBlockType::Image
                       || (blk->type() == BxBlockType::Shape
                           && static_cast<const BxShape *>(blk)->kind != BxShapeKind::Equation));
        };
        const auto drawingGroup = [&](int b) {
            const BxBlock *first = section->blockAt(b);
            QList<const BxBlock *> group = {first};
            if (!joinsDrawings(first))
                return group;
            for (int i = b + 1; i < count; ++i) {
                const BxBlock *next = section->blockAt(i);
                if (!next || !joinsDrawings(next) || next->extras->anchorGroup != first->extras->anchorGroup
                    || claimedImages.contains(i) || noteBodyBlocks.contains(next))
                    break;
                groupedImages.insert(i);
                group.append(next);
            }
            return group;
        };
        const QList<int> flow = section->blockFlowOrder();
        auto skipped = [&](int b) {
            const BxBlock *blk = section->blockAt(b);
            return !blk || groupedImages.contains(b) || claimedImages.contains(b) || noteBodyBlocks.contains(blk)
                   || (blk->type() == BxBlockType::Image && inKeptBoxes.contains(static_cast<const BxImage *>(blk)));
        };
        // A paragraph the reading split at the file's column and page
        // breaks, whole again with the breaks among its words, while its
        // pieces stand as read: the paragraph at flow position `p` joined with the pieces
        // after it (`p` moves to the last one joined); null when none joins.
        const auto joinedAtBreaks = [&](int &p) -> std::unique_ptr<BxBlock> {
            std::unique_ptr<BxBlock> whole;
            const auto *first = static_cast<const BxParagraph *>(section->blockAt(flow.at(p)));
            int q = p + 1;
            const auto next = [&]() -> const BxBlock * {
                while (q < flow.size() && skipped(flow.at(q)))
                    ++q;
                return q < flow.size() ? section->blockAt(flow.at(q)) : nullptr;
            };
            for (;;) {
                const BxBlock *between = next();
                // In a section of columns the break is a block of its own;
                // in one of a single column, a page break before the piece.
                const bool columnBlock = between && between->type() == BxBlockType::PageBreak
                                         && static_cast<const BxPageBreak *>(between)->columnBreak
                                         && between->extras->columnsFromHere < 1;
                if (columnBlock)
                    ++q;
                const BxBlock *after = columnBlock ? next() : between;
                if (!after || after->type() != BxBlockType::Paragraph || after->extras->columnsFromHere >= 1)
                    break;
                const auto *piece = static_cast<const BxParagraph *>(after);
                const QString &place = piece->paraFormat->keptBreakBefore;
                const int index = flow.at(q);
                const bool page = pageBreakAmongWords(place);
                if (!(page || place.startsWith(kColumnBreakInRun)) || (page && columnBlock)
                    || columnBlock == piece->paraFormat->pageBreakBefore
                    || !splitAsRead(whole ? *static_cast<const BxParagraph *>(whole.get()) : *first, *piece)
                    // A paragraph of its own in the file, the break of words
                    // deleted before it come to it, stays one.
                    || (!first->sourceSpan.isNull() && !piece->sourceSpan.isNull()
                        && !first->sourceSpan.sameElement(piece->sourceSpan))
                    || commentRangeStarts.contains({s, index}) || commentRangeEnds.contains({s, index})
                    || anchoredImagesByParagraph.contains(index))
                    break;
                if (!whole)
                    whole = first->clone();
                joinAtBreak(*static_cast<BxParagraph *>(whole.get()), *piece);
                p = q++;
            }
            return whole;
        };
        // The block written in place of the one at the flow position being
        // written, where one is.
        std::unique_ptr<BxBlock> standIn;
        // The block at flow position `p`, or the blocks written with it
        // (`p` moves to the last of them).
        const auto writeAt = [&](int &p) {
            const int b = flow.at(p);
            if (skipped(b))
                return;
            const BxBlock *block = standIn ? standIn.get() : section->blockAt(b);
            std::unique_ptr<BxBlock> joined;
            if (!standIn && block->type() == BxBlockType::Paragraph && block->extras->columnsFromHere < 1)
                joined = joinedAtBreaks(p);
            if (joined)
                block = joined.get();
            if (b >= 1 && block->extras->columnsFromHere >= 1) {
                endControlAfter(xml, nullptr);
                sectionBreak(true);
                firstBreakPending = false;
                working.columns = block->extras->columnsFromHere;
                working.columnSpacing = block->extras->columnGapFromHere > 0 ? block->extras->columnGapFromHere
                                                                     : section->pageSetup.columnSpacing;
            }
            beginControlAt(xml, *block);
            switch (block->type()) {
            case BxBlockType::Paragraph: {
                const auto *paragraph = static_cast<const BxParagraph *>(block);
                std::unique_ptr<BxBlock> endedAtBreak;
                const BxParagraph *breakEndsParagraph = nullptr; // the paragraph whose break it is
                paragraphAnchoredImages = anchoredImagesByParagraph.value(b);
                // A paragraph of text the file closed a section in closes it
                // again when it still ends its section.
                bool lastOfSection = s < sectionCount - 1;
                for (int q = p + 1; lastOfSection && q < flow.size(); ++q)
                    lastOfSection = skipped(flow.at(q));
                const bool closes = lastOfSection && paragraph->paraFormat->dropCap == 0
                                    && keptParagraphPropertiesCloseSection(paragraph->paraFormat->keptProperties);
                if (closes)
                    sectionInParagraph = [&]() { sectionBreak(false); };
                // The page break the next paragraph starts with, if Word
                // wrote it at the end of this one.
                for (int q = p + 1; q < flow.size(); ++q) {
                    if (skipped(flow.at(q)))
                        continue;
                    const BxBlock *next = section->blockAt(flow.at(q));
                    const auto *following = next->type() == BxBlockType::Paragraph
                                                ? static_cast<const BxParagraph *>(next) : nullptr;
                    if (following && following->paraFormat->pageBreakBefore && next->extras->columnsFromHere < 1
                        && following->paraFormat->keptBreakBefore.startsWith(QLatin1String("<w:r"))) {
                        trailingBreakRun = following->paraFormat->keptBreakBefore;
                        trailingBreakOwner = following;
                    } else if (following && following->paraFormat->pageBreakBefore
                               && next->extras->columnsFromHere < 1
                               && breakAmongWords(following->paraFormat->keptBreakBefore)) {
                        // A break among the words of a paragraph that the
                        // words after it no longer follow (deleted): it ends
                        // the words before it, where it stood.
                        endedAtBreak = paragraph->clone();
                        auto *ended = static_cast<BxParagraph *>(endedAtBreak.get());
                        appendAtBreak(*ended, following->paraFormat->keptBreakBefore, {});
                        paragraph = ended;
                        breakEndsParagraph = following;
                    }
                    break;
                }
                // A paragraph that starts the next column (as an HWPX paragraph
                // says) gets Word's column break before it.
                if (paragraph->paraFormat->columnBreakBefore)
                    writeMarkerParagraph(xml, QStringLiteral("BxColumnBreak"), QStringLiteral("column"));
                writeParagraph(xml, *paragraph, s, b);
                if (breakEndsParagraph)
                    breakWrittenBefore = breakEndsParagraph;
                sectionClosed = closes && !sectionInParagraph;
                sectionInParagraph = {};
                trailingBreakRun.clear();
                trailingBreakOwner = nullptr;
                break;
            }
            case BxBlockType::Table: {
                writeTable(xml, *static_cast<const BxTable *>(block), 0);
                endOpenBookmarks(xml, BookmarkEnds::AfterTable);
                for (int q = p + 1; q < flow.size(); ++q) {
                    if (skipped(flow.at(q)))
                        continue;
                    const BxBlock *next = section->blockAt(flow.at(q));
                    if (next->type() == BxBlockType::Table && !static_cast<const BxTable *>(next)->joinsPrevious)
                        writeTableSpacer(xml);
                    break;
                }
                break;
            }
            case BxBlockType::Image: {
                if (!writeGroupParagraph(xml, *block, textBoxParagraph))
                    writePictureParagraph(xml, drawingGroup(b), textBoxParagraph);
                break;
            }
            case BxBlockType::CodeBlock: {
                const auto *code = static_cast<const BxCodeBlock *>(block);
                writeCodeBlock(xml, code->code, code->language);
                break;
            }
            case BxBlockType::MathBlock:
                writeMathBlock(xml, static_cast<const BxMathBlock *>(block)->latex);
                break;
            case BxBlockType::HorizontalRule:
                writeHorizontalRule(xml);
                break;
            case BxBlockType::PageBreak:
                if (static_cast<const BxPageBreak *>(block)->columnBreak)
                    writeMarkerParagraph(xml, QStringLiteral("BxColumnBreak"), QStringLiteral("column"));
                else if (sourceIsDocx)
                    // A page break put into a Word file is written as Word
                    // writes one, a paragraph holding the break: it reads
                    // back as a break, and a style of ours would be a
                    // definition the file never needed.
                    writeMarkerParagraph(xml, QString(), QStringLiteral("page"));
                else
                    writeMarkerParagraph(xml, QStringLiteral("BxPageBreak"), QStringLiteral("page"));
                break;
            case BxBlockType::Shape:
                if (writeGroupParagraph(xml, *block, textBoxParagraph))
                    break;
                if (joinsDrawings(block)
                    || (block->extras->anchorParaFormat
                        && static_cast<const BxShape *>(block)->kind != BxShapeKind::Equation))
                    writePictureParagraph(xml, drawingGroup(b), textBoxParagraph);
                else
                    writeShape(xml, *static_cast<const BxShape *>(block), textBoxParagraph);
                break;
            case BxBlockType::ShapeGroup:
                for (const auto &member : static_cast<const BxShapeGroup *>(block)->members) {
                    if (member)
                        writeShape(xml, *member, textBoxParagraph);
                }
                break;
            case BxBlockType::Connector:
                writeConnector(xml, *static_cast<const BxConnector *>(block));
                break;
            }
            endControlAfter(xml, block);
        };
        for (int p = 0; p < flow.size(); ++p) {
            // A page break the file held apart from the paragraph it stood
            // before, which that paragraph's deletion gave on to this one,
            // is written where it stood (a paragraph of its own is written
            // here, a run ending the paragraph before is already written);
            // this paragraph stays as read.
            QString breakMarkup;
            std::unique_ptr<BxBlock> withoutBreak =
                skipped(flow.at(p)) ? nullptr : withoutBreakKeptBefore(*section, flow.at(p), &breakMarkup);
            // The bookmarks the user's deletion left as points before the
            // words of a paragraph or table that held them nowhere stand
            // between the blocks, where the words they marked stood; the
            // block stays as read.
            QStringList points;
            standIn = skipped(flow.at(p)) ? nullptr
                                          : withoutPointsLeftBefore(*section, flow, p, &points, withoutBreak.get());
            if (!standIn && withoutBreak && standsInAsRead(*section, flow.at(p), *withoutBreak))
                standIn = std::move(withoutBreak);
            if (standIn && !breakMarkup.isEmpty()
                && !static_cast<const BxParagraph *>(standIn.get())->paraFormat->pageBreakBefore
                && !writeKeptXml(xml, breakMarkup.toUtf8())) {
                standIn.reset();
                points.clear();
            }
            if (standIn && breakWrittenBefore == section->blockAt(flow.at(p)))
                breakWrittenBefore = nullptr;
            if (const BxBlock *block = section->blockAt(flow.at(p)); block->type() == BxBlockType::Paragraph)
                endBookmarksOfParagraphsGone(xml, *static_cast<const BxParagraph *>(block));
            if (!points.isEmpty())
                readSourceMarks();
            for (const QString &name : std::as_const(points)) {
                const int id = bookmarkId(name);
                xml.writeEmptyElement(W, QStringLiteral("bookmarkStart"));
                xml.writeAttribute(W, QStringLiteral("id"), QString::number(id));
                xml.writeAttribute(W, QStringLiteral("name"), xmlSafeText(name));
                // One that went on past the paragraph deleted, into a later
                // one, ends where it ended, counted from that paragraph.
                if (sourceBookmarkSpanEnds.value(name).paragraphsLater > 0) {
                    bookmarksEndingLater.append({name, id, 0, false});
                    continue;
                }
                xml.writeEmptyElement(W, QStringLiteral("bookmarkEnd"));
                xml.writeAttribute(W, QStringLiteral("id"), QString::number(id));
            }
            // The blocks of an element the user left as read are written as
            // always, between two marks; the element's own markup replaces
            // what stands between them once the part is complete.
            const int splice = bodySource.isEmpty() ? -1 : unchangedBodyElementAt(*section, flow, p, standIn.get());
            if (splice < 0) {
                writeAt(p);
                standIn.reset();
                continue;
            }
            const int last = p + int(section->blockAt(flow.at(p))->sourceSpan.members) - 1;
            xml.writeComment(BxSourceSplices::openMark(splice));
            writingBodySplice = true;
            for (; p <= last; ++p)
                writeAt(p);
            writingBodySplice = false;
            --p;
            // A block of the element took blocks after it along.
            if (p != last)
                bodySplices.drop(splice);
            xml.writeComment(BxSourceSplices::closeMark(splice));
        }
        // A control may hold the paragraph closing a section and go on
        // into the next one.
        if (!sectionClosed || s == sectionCount - 1)
            endControlAfter(xml, nullptr);
        if (!setUpDone && !writeSectionHeadersFooters(*section, doc, ids))
            abandonWrite = true;
        if (s == sectionCount - 1) {
            writeUnanchoredComments(xml, doc);
            endOpenBookmarks(xml);
            sectionBreak(false);
        } else if (!sectionClosed) {
            sectionBreak(true);
        }
    }
    endOpenBookmarks(xml);
    bodyXml = nullptr;
    xml.writeEndElement();
}

void writeBorderLine(QXmlStreamWriter &xml, const QString &side, const BxBorderLine &line, double distance)
{
    if (line.style == BorderNone)
        return;
    xml.writeEmptyElement(W, side);
    QString val = QStringLiteral("single");
    if (line.style == BorderDouble)
        val = QStringLiteral("double");
    else if (line.style == BorderDotted)
        val = QStringLiteral("dotted");
    else if (line.style == BorderDashed)
        val = QStringLiteral("dashed");
    xml.writeAttribute(W, QStringLiteral("val"), val);
    const double width = line.style == BorderDouble ? line.width * 8.0 / 3.0 : line.width * 8.0;
    xml.writeAttribute(W, QStringLiteral("sz"), QString::number(qBound(2, roundHalfAway(width), 96)));
    xml.writeAttribute(W, QStringLiteral("space"), QString::number(qBound(0, roundHalfAway(distance), 31)));
    xml.writeAttribute(W, QStringLiteral("color"), line.color.isValid() ? hexColor(line.color) : QStringLiteral("auto"));
}

} // namespace brixo::Docx
