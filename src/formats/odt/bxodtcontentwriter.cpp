// content.xml of the ODT writer: the root, the named styles and comments as
// JSON, the sections with their breaks, headers, footers and alternation
// flags, the blocks with their list structure, paragraphs with their inline
// content, picture frames and tables.

#include "formats/odt/bxodtkeptmarkup.h"
#include "formats/odt/bxodtframeclip.h"
#include "formats/odt/bxodtnames.h"
#include "formats/odt/bxodtparser_p.h"
#include "formats/odt/bxodtwriter_p.h"

#include "doc/bxpageplaceholder.h"
#include "doc/bxcodeblock.h"
#include "doc/bxcomment.h"
#include "doc/bxcommentmanager.h"
#include "doc/bxconnector.h"
#include "doc/bxdocument.h"
#include "doc/bxfileformat.h"
#include "doc/bxhorizontalrule.h"
#include "doc/bximage.h"
#include "doc/bxlinepictures.h"
#include "doc/bxmarginconvention.h"
#include "doc/bxmathblock.h"
#include "doc/bxpagebreak.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "doc/bxshape.h"
#include "doc/bxshapegroup.h"
#include "doc/bxstyle.h"
#include "doc/bxtable.h"
#include "doc/bxtablecell.h"
#include "doc/bxwordplace.h"

#include <algorithm>
#include <functional>

#include <QBuffer>
#include <QDir>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>

namespace brixo::Odt {

using namespace brixo::Doc;

namespace {

QXmlStreamAttributes sourceTextAttributes(const QByteArray &source)
{
    QXmlStreamReader reader(source);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.namespaceUri() == kNsOffice
            && reader.name() == u"text")
            return reader.attributes();
    }
    return QXmlStreamAttributes();
}

} // namespace

bool BxOdtWriterPrivate::writeContent(const BxDocument &document, const QString &dir)
{
    QFile file(QDir(dir).filePath(QStringLiteral("content.xml")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        lastError = QStringLiteral("Cannot write content.xml: %1").arg(file.errorString());
        return false;
    }
    const QByteArray source = document.originalPart(QStringLiteral("content.xml"), BxFileFormat::Odt);
    sourceLinkedPictures.clear();
    QXmlStreamReader links(source);
    while (!links.atEnd() && !links.hasError()) {
        if (links.readNext() == QXmlStreamReader::StartElement && links.namespaceUri() == kNsDraw
            && links.name() == u"image")
            sourceLinkedPictures.insert(links.attributes().value(kNsXlink, QStringLiteral("href")).toString());
    }
    // A part read from a file keeps its root's namespaces and attributes.
    QXmlStreamNamespaceDeclarations sourceNamespaces;
    QXmlStreamAttributes sourceRootAttributes;
    readSourceRoot(source, &sourceNamespaces, &sourceRootAttributes);
    // Written into memory first: the blocks left as read then take their
    // source's bytes.
    QByteArray written;
    QBuffer buffer(&written);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter writer(&buffer);
    startContentSplices(document, source);
    writer.setAutoFormatting(true);
    writer.writeStartDocument(QStringLiteral("1.0"));
    BxOdtRootNamespaces namespaces(writer);
    namespaces.declareSource(sourceNamespaces);
    namespaces.declare(kNsOffice, QStringLiteral("office"));
    namespaces.declare(kNsStyle, QStringLiteral("style"));
    namespaces.declare(kNsFo, QStringLiteral("fo"));
    namespaces.declare(kNsText, QStringLiteral("text"));
    namespaces.declare(kNsTable, QStringLiteral("table"));
    namespaces.declare(kNsXlink, QStringLiteral("xlink"));
    namespaces.declare(bxNamespace(), QStringLiteral("bx"));
    namespaces.declare(kNsDraw, QStringLiteral("draw"));
    namespaces.declare(kNsSvg, QStringLiteral("svg"));
    if (!changeRegions.isEmpty() || !annotationMarks.isEmpty())
        namespaces.declare(kNsDc, QStringLiteral("dc"));
    if (!formControls.isEmpty())
        namespaces.declare(kNsForm, QStringLiteral("form"));
    writer.writeStartElement(kNsOffice, QStringLiteral("document-content"));
    writer.writeAttributes(sourceRootAttributes);
    // The source's scripts (empty in most files) stay before the fonts.
    copySourceChildren(source, kNsOffice, u"document-content", [](const QXmlStreamReader &reader) {
        return reader.namespaceUri() == kNsOffice && reader.name() == u"scripts";
    }, &writer);
    copySourceFontFaces(source, writer);
    writer.writeStartElement(kNsOffice, QStringLiteral("automatic-styles"));
    writeSourceAutomaticStyles(writer);
    writeAutomaticStyles(writer);
    writeGraphicStyles(writer);
    writer.writeEndElement();
    writer.writeStartElement(kNsOffice, QStringLiteral("body"));
    writer.writeStartElement(kNsOffice, QStringLiteral("text"));
    // The text's attributes as the file had them (text:use-soft-page-breaks
    // among them; LibreOffice lays the soft page breaks out again).
    writer.writeAttributes(sourceTextAttributes(source));
    writeBody(writer, document);
    writer.writeEndElement();
    writer.writeEndElement();
    writer.writeEndElement();
    writer.writeEndDocument();
    if (writer.hasError())
        return finishPart(file, &writer, QStringLiteral("content.xml"));
    const QByteArray bytes = contentSplices.apply(written);
    contentSplices.clear();
    contentSource = BxSourceText();
    contentSourceContext = BxDocumentSourceContext();
    splicedDocument = nullptr;
    if (file.write(bytes) != bytes.size()) {
        lastError = QStringLiteral("Cannot write content.xml: %1").arg(file.errorString());
        return false;
    }
    return finishPart(file, nullptr, QStringLiteral("content.xml"));
}

// Form fields are form controls (ODF 1.2, 13.5): a check box or a text
// field in office:forms, placed in the text by draw:control.
void BxOdtWriterPrivate::writeFormControls(QXmlStreamWriter &writer) const
{
    if (formControls.isEmpty())
        return;
    writer.writeStartElement(kNsOffice, QStringLiteral("forms"));
    writer.writeStartElement(kNsForm, QStringLiteral("form"));
    writer.writeAttribute(kNsForm, QStringLiteral("name"), QStringLiteral("Form"));
    for (const BxRun *run : formControls) {
        const bool box = run->extras->formFieldKind == 2;
        writer.writeEmptyElement(kNsForm, box ? QStringLiteral("checkbox") : QStringLiteral("text"));
        writer.writeAttribute(kNsForm, QStringLiteral("id"), formControlIds.value(run));
        writer.writeAttribute(kNsForm, QStringLiteral("name"), xmlSafeText(run->extras->formFieldName));
        if (box)
            writer.writeAttribute(kNsForm, QStringLiteral("current-state"),
                                  run->text.contains(QChar(0x2611)) ? QStringLiteral("checked")
                                                                    : QStringLiteral("unchecked"));
        else
            writer.writeAttribute(kNsForm, QStringLiteral("current-value"), xmlSafeText(run->text));
    }
    writer.writeEndElement();
    writer.writeEndElement();
}

void BxOdtWriterPrivate::writeBody(QXmlStreamWriter &writer, const BxDocument &document)
{
    const QString bx = bxNamespace();
    writeFormControls(writer);
    writeTrackedChanges(writer);
    // The source's declarations of sequences (the numbers of captions),
    // variables and user fields, which the model holds no record of.
    copySourceChildren(document.originalPart(QStringLiteral("content.xml"), BxFileFormat::Odt), kNsOffice, u"text",
                       [](const QXmlStreamReader &reader) {
                           return reader.namespaceUri() == kNsText && reader.name().endsWith(u"-decls");
                       }, &writer);
    // The file's own paragraph styles, as it has them, stay in its
    // styles.xml; only the styles the user made or changed are ours to add.
    // A built-in style as it is built in (one a paragraph was given) reads
    // back by its name alone.
    const QList<BxStyle> fileStyles =
        sourceStyleTables
            ? odtCommonParagraphStyles(document.originalPart(QStringLiteral("styles.xml"), BxFileFormat::Odt),
                                       *sourceStyleTables)
            : QList<BxStyle>();
    const QList<BxStyle> builtIns = sourceStyleTables ? BxDocument::defaultStyles() : QList<BxStyle>();
    QJsonArray array;
    for (const BxStyle &style : document.styles()) {
        if (!fileStyles.contains(style) && !builtIns.contains(style))
            array.append(style.toJson());
    }
    if (!array.isEmpty()) {
        writer.writeTextElement(bx, QStringLiteral("docstyles"),
                                xmlSafeText(QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact))));
    }
    if (document.commentManager() && document.commentManager()->commentCount() > 0) {
        QJsonArray array;
        const QList<BxComment> &comments = document.commentManager()->comments();
        for (int i = 0; i < comments.size(); ++i) {
            if (!annotationHoldsWholeComment(i))
                array.append(comments.at(i).toJson());
        }
        if (!array.isEmpty()) {
            writer.writeTextElement(
                bx, QStringLiteral("comments"),
                xmlSafeText(QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact))));
        }
    }
    const auto &sections = document.sections();
    for (size_t i = 0; i < sections.size(); ++i) {
        writeSectionContent(writer, sections[i]);
        if (i + 1 >= sections.size())
            break;
        const BxPageSetup &setup = sections[i + 1].pageSetup;
        writer.writeEmptyElement(bx, QStringLiteral("section-break"));
        const QString masterPage = sectionMasterPages.value(int(i) + 1);
        if (!masterPage.isEmpty())
            writer.writeAttribute(bx, QStringLiteral("master-page"), masterPage);
        auto margin = [&](const char *name, double value, double standard) {
            if (value != standard)
                writer.writeAttribute(bx, QLatin1StringView(name), generalNumber(value));
        };
        const BxPageMargins margins = marginsForFormat(document, setup.margins, BxFileFormat::Odt);
        margin("margin-top", margins.top, 72.0);
        margin("margin-bottom", margins.bottom, 72.0);
        margin("margin-left", margins.left, 72.0);
        margin("margin-right", margins.right, 72.0);
        margin("margin-header", margins.header, 36.0);
        margin("margin-footer", margins.footer, 36.0);
        if (setup.pageColor.isValid())
            writer.writeAttribute(bx, QStringLiteral("page-color"), colorText(setup.pageColor));
        if (setup.mirroredMargins)
            writer.writeAttribute(bx, QStringLiteral("mirrored-margins"), QStringLiteral("true"));
        if (setup.orientation == 1)
            writer.writeAttribute(bx, QStringLiteral("orientation"), QStringLiteral("landscape"));
        if (setup.columns > 1) {
            writer.writeAttribute(bx, QStringLiteral("columns"), QString::number(setup.columns));
            writer.writeAttribute(bx, QStringLiteral("column-spacing"),
                                  generalNumber(setup.columnSpacing));
        }
    }
}

namespace {

bool isNoteReference(const BxRun &run);

// The named style a body or cell paragraph refers to.
QString parentStyleFor(const BxParagraph &paragraph)
{
    const int level = paragraph.paraFormat->outlineLevel;
    if (level >= 1 && level <= 6)
        return QStringLiteral("Heading_20_%1").arg(level);
    if (!paragraph.styleName.isEmpty())
        return paragraph.styleName;
    return QStringLiteral("Normal");
}

} // namespace

static QHash<int, QList<const BxBlock *>> shapesAmongWords(const std::vector<std::unique_ptr<BxBlock>> &blocks);

void BxOdtWriterPrivate::writeHeaderFooterList(QXmlStreamWriter &writer,
                                               const std::vector<std::unique_ptr<BxBlock>> &blocks,
                                               const QString &ns, const QString &elementName,
                                               const QHash<qint64, SourceSection> &sections)
{
    writer.writeStartElement(ns, elementName);
    // The story's sections are its own: the body's stay as they are.
    const QHash<qint64, SourceSection> bodySections = std::exchange(sourceSections, sections);
    const QList<qint64> bodyOpen = std::exchange(openSections, {});
    const QSet<qint64> bodyClosed = std::exchange(closedSections, {});
    const qint64 bodyBase = std::exchange(sectionBase, -1);
    const QSet<qint64> bodyEmpty = std::exchange(writtenEmptySections, {});
    // A story written on more than one master page holds its groups on each.
    for (const auto &block : blocks) {
        if (const QList<const BxBlock *> *group = block ? drawingGroupOf(*block) : nullptr)
            drawingGroupsWritten.remove(group->constFirst());
    }
    // The drawings, groups and pictures set in the line read among a
    // paragraph's words go back between them, as in the body.
    QHash<const BxBlock *, QList<const BxBlock *>> lineShapes;
    QSet<const BxBlock *> inParagraph;
    const QHash<int, QList<const BxBlock *>> shapes = shapesAmongWords(blocks);
    for (auto it = shapes.cbegin(); it != shapes.cend(); ++it) {
        lineShapes[blocks[size_t(it.key())].get()] = *it;
        for (const BxBlock *shape : *it)
            inParagraph.insert(shape);
    }
    const BxBlock *paragraph = nullptr; // the last one met, with its anchor
    for (const auto &block : blocks) {
        if (!block)
            continue;
        if (block->type() == BxBlockType::Paragraph) {
            paragraph = block->extras->textAnchor != 0 ? block.get() : nullptr;
            continue;
        }
        const auto *image = block->type() == BxBlockType::Image ? static_cast<const BxImage *>(block.get()) : nullptr;
        if (image && paragraph && !drawingGroupOf(*image) && image->extras->textAnchor == paragraph->extras->textAnchor
            && !image->extras->beforeText && image->inBoxOf == 0 && image->placement == int(BxImagePlacement::Inline)
            && !image->hasPosition) {
            lineShapes[paragraph].append(block.get());
            inParagraph.insert(block.get());
        }
    }
    const QHash<const BxBlock *, QList<const BxBlock *>> groups = drawingGroupsAmongWords(blocks, inParagraph);
    for (auto it = groups.cbegin(); it != groups.cend(); ++it)
        lineShapes[it.key()] += *it;
    QList<const BxBlock *> written;
    for (const auto &block : blocks) {
        if (block && !inParagraph.contains(block.get()))
            written.append(block.get());
    }
    const QList<QList<qint64>> chains = sourceSectionsOf(written);
    // A master page's story keeps the bytes of the elements the user left
    // as read (storySplice names the story while one is written).
    const bool splicing = ns == kNsStyle;
    // A story's list paragraphs stand in lists as the body's do; a list
    // closes before anything else, and with the element it was read as.
    OpenList storyList;
    auto inList = [this](const BxBlock *block) {
        if (block->type() != BxBlockType::Paragraph)
            return false;
        const BxParaFormat &format = static_cast<const BxParagraph *>(block)->paraFormat;
        return sourceListOf(format) || !listStyleOf(format).isEmpty();
    };
    for (qsizetype at = 0; at < written.size(); ++at) {
        const BxBlock *block = written.at(at);
        if (!inList(block) || (!block->sourceSpan.isNull() && block->sourceSpan.member == 0))
            closeListElement(writer, storyList);
        // An element read as one stands in one section.
        if (splicing && openStoryElement.index >= 0
            && (chains.at(at) != chains.at(at - 1) || hasEmptySections(*block, u"before")))
            openStoryElement.broken = true;
        writeEmptySections(writer, *block, u"before", chains.at(at));
        writeSectionsFor(writer, chains.at(at));
        if (splicing)
            openStorySplice(writer, written, at);
        if (block->type() == BxBlockType::Paragraph) {
            paragraphShapes = lineShapes.value(block);
            if (inList(block))
                writeListedParagraph(writer, *static_cast<const BxParagraph *>(block), storyList);
            else
                writeParagraph(writer, *static_cast<const BxParagraph *>(block),
                               QStringLiteral("Default_20_Style"));
        }
        else if (block->type() == BxBlockType::Image)
            writeImageFrame(writer, *static_cast<const BxImage *>(block));
        else if (block->type() == BxBlockType::Table)
            writeTable(writer, *static_cast<const BxTable *>(block));
        else
            writeDrawingBlock(writer, *block);
        if (splicing) {
            if (openStoryElement.index >= 0 && at < openStoryElement.lastAt && hasEmptySections(*block, u"after"))
                openStoryElement.broken = true;
            if (openStoryElement.index >= 0 && at >= openStoryElement.lastAt)
                closeListElement(writer, storyList);
            closeStorySplice(writer, at, block, lineShapes.value(block));
        }
        const bool nextInSection = at + 1 < written.size() && chains.at(at + 1) == chains.at(at)
                                   && !hasEmptySections(*block, u"after");
        if (!nextInSection)
            closeListElement(writer, storyList);
        writeEmptySections(writer, *block, u"after", openSections);
    }
    closeListElement(writer, storyList);
    writeSectionsFor(writer, {});
    sourceSections = bodySections;
    openSections = bodyOpen;
    closedSections = bodyClosed;
    sectionBase = bodyBase;
    writtenEmptySections = bodyEmpty;
    writer.writeEndElement();
}

void BxOdtWriterPrivate::closeListElement(QXmlStreamWriter &writer, OpenList &openList)
{
    while (!openList.items.isEmpty()) {
        if (openList.items.takeLast())
            writer.writeEndElement(); // the item
        writer.writeEndElement(); // the list
    }
    openList = OpenList();
}

void BxOdtWriterPrivate::closeListsBelow(QXmlStreamWriter &writer, OpenList &openList, int depth)
{
    while (openList.items.size() > depth) {
        if (openList.items.takeLast())
            writer.writeEndElement(); // the item
        writer.writeEndElement(); // the list
    }
}

void BxOdtWriterPrivate::openListsTo(QXmlStreamWriter &writer, OpenList &openList, int depth)
{
    if (openList.items.size() == depth && openList.items.last()) {
        writer.writeEndElement();
        openList.items.last() = false;
    }
    while (openList.items.size() < depth) {
        if (!openList.items.last()) {
            writer.writeStartElement(kNsText, QStringLiteral("list-item"));
            openList.items.last() = true;
        }
        writer.writeStartElement(kNsText, QStringLiteral("list"));
        openList.items.append(false);
    }
}

void BxOdtWriterPrivate::writeListedParagraph(QXmlStreamWriter &writer, const BxParagraph &paragraph,
                                              OpenList &openList)
{
    const BxParaFormat &format = paragraph.paraFormat;
    if (const SourceList *source = sourceListOf(format)) {
        writeSourceListedParagraph(writer, paragraph, *source, openList);
        return;
    }
    const QString list = listStyleOf(format);
    const bool named = list.startsWith(u"BX_NL_");
    if (list.isEmpty()) {
        closeListElement(writer, openList);
        writeParagraph(writer, paragraph, parentStyleFor(paragraph));
        return;
    }
    if (list != openList.style || !openList.sourceListId.isEmpty()) {
        closeListElement(writer, openList);
        writer.writeStartElement(kNsText, QStringLiteral("list"));
        // A named list that went on before continues that list; its first
        // list element carries the id the later ones continue.
        if (named) {
            const int number = namedLists.value(format.listId);
            const QString xmlId = QStringLiteral("BX_LIST_%1").arg(number);
            if (openedNamedLists.contains(number)) {
                writer.writeAttribute(kNsText, QStringLiteral("continue-list"), xmlId);
            } else {
                writer.writeAttribute(kNsXml, QStringLiteral("id"), xmlId);
                openedNamedLists.insert(number);
            }
        }
        writer.writeAttribute(kNsText, QStringLiteral("style-name"), list);
        openList.style = list;
        openList.items = {false};
    }
    // A paragraph of level N stands in an item of a list N lists deep, each
    // deeper list inside the item before it (an item of its own where there
    // is none); the item stays open for a deeper list that may follow.
    const int depth = std::clamp(format.numberingLevel, 0, 9) + 1;
    closeListsBelow(writer, openList, depth);
    openListsTo(writer, openList, depth);
    writer.writeStartElement(kNsText, QStringLiteral("list-item"));
    openList.items.last() = true;
    // A named list's levels state their first numbers.
    if (!named && format.numberingType != 0 && format.numberingStart != 1)
        writer.writeAttribute(kNsText, QStringLiteral("start-value"), QString::number(format.numberingStart));
    writeListParagraph(writer, paragraph, parentStyleFor(paragraph));
}

// A paragraph of a list of the source's, nested as the file nests lists:
// a paragraph of level N stands in an item of a list N lists deep, each
// deeper list inside the item before it (an item of its own where there is
// none). The item stays open for a deeper list that may follow.
void BxOdtWriterPrivate::writeSourceListedParagraph(QXmlStreamWriter &writer, const BxParagraph &paragraph,
                                                    const SourceList &source, OpenList &openList)
{
    const BxParaFormat &format = paragraph.paraFormat;
    if (openList.sourceListId != format.listId) {
        closeListElement(writer, openList);
        // The list's elements of the source in their order; a list the
        // user split further goes on from the last of them.
        const QList<SourceList> &elements = sourceLists.value(format.listId);
        int &written = sourceListsWritten[format.listId];
        if (written < elements.size() && elements.at(written).softPageBreakBefore)
            writer.writeEmptyElement(kNsText, QStringLiteral("soft-page-break"));
        writer.writeStartElement(kNsText, QStringLiteral("list"));
        if (written < elements.size()) {
            writer.writeAttributes(elements.at(written).attributes);
        } else {
            const QString first = attributeValue(elements.first().attributes, kNsXml, u"id");
            if (!first.isEmpty())
                writer.writeAttribute(kNsText, QStringLiteral("continue-list"), first);
            writer.writeAttribute(kNsText, QStringLiteral("style-name"), source.styleName);
        }
        ++written;
        openList.style = source.styleName;
        openList.sourceListId = format.listId;
        openList.items = {false};
    }
    const int depth = std::clamp(format.numberingLevel, 0, 9) + 1;
    // The file gave the paragraph an item of its own from this level on:
    // the items open there and below end.
    const int ownFrom = ownItemFrom.value(&paragraph, 0);
    if (ownFrom > 0 && ownFrom < depth) {
        while (openList.items.size() > ownFrom) {
            if (openList.items.takeLast())
                writer.writeEndElement();
            writer.writeEndElement();
        }
        if (openList.items.size() == ownFrom && openList.items.last()) {
            writer.writeEndElement();
            openList.items.last() = false;
        }
    }
    closeListsBelow(writer, openList, depth);
    const BxOdtListStyle level = sourceListLevel(source.styleName, depth);
    const bool marked = format.bulletType != 0 || format.numberingType != 0;
    // A level that shows no number holds items without one. Elsewhere an
    // unnumbered paragraph goes on the item (or header) open at its level,
    // and with none open it is the list's header, which only comes first.
    const bool unnumbered = !marked && !(level.isBullet && level.bulletType == 0);
    if (!(unnumbered && openList.items.size() == depth && openList.items.last())) {
        openListsTo(writer, openList, depth);
        if (softPageBreakBeforeItem.contains(&paragraph))
            writer.writeEmptyElement(kNsText, QStringLiteral("soft-page-break"));
        writer.writeStartElement(kNsText, unnumbered ? QStringLiteral("list-header") : QStringLiteral("list-item"));
        openList.items.last() = true;
        if (format.bulletType == 0 && format.numberingType != 0 && format.numberingStart != level.start)
            writer.writeAttribute(kNsText, QStringLiteral("start-value"), QString::number(format.numberingStart));
    }
    if (softPageBreakInItem.contains(&paragraph))
        writer.writeEmptyElement(kNsText, QStringLiteral("soft-page-break"));
    writeListParagraph(writer, paragraph, parentStyleFor(paragraph));
}


void BxOdtWriterPrivate::writeSectionContent(QXmlStreamWriter &writer, const BxSection &section)
{
    const QString bx = bxNamespace();

    const BxPageSetup &setup = section.pageSetup;
    if (setup.firstPageHeaderDifferent || setup.firstPageFooterDifferent
        || setup.evenPageHeaderDifferent || setup.evenPageFooterDifferent) {
        writer.writeEmptyElement(bx, QStringLiteral("section-alternation"));
        if (setup.firstPageHeaderDifferent)
            writer.writeAttribute(bx, QStringLiteral("first-header"), QStringLiteral("true"));
        if (setup.firstPageFooterDifferent)
            writer.writeAttribute(bx, QStringLiteral("first-footer"), QStringLiteral("true"));
        if (setup.evenPageHeaderDifferent)
            writer.writeAttribute(bx, QStringLiteral("even-header"), QStringLiteral("true"));
        if (setup.evenPageFooterDifferent)
            writer.writeAttribute(bx, QStringLiteral("even-footer"), QStringLiteral("true"));
    }

    // Pictures set in a paragraph's line beside its text are written in the
    // paragraph, and so are the file's frames floating from it while they
    // stand as read or were only moved. A picture the package does not hold
    // is linked where it was.
    const QHash<int, BxLinePictures> linePictures = linePicturesOf(
        section,
        [this](const BxImage &image) {
            return picturePaths.contains(&image) || (image.data.isEmpty() && !image.sourcePath.isEmpty());
        },
        [this](const BxImage &image) {
            const QString path = picturePaths.value(&image);
            return !path.isEmpty() && (mayStandAsRead(path, image) || mayStandMoved(path, image));
        });
    QSet<const BxBlock *> inParagraph = picturesInLines(linePictures);
    QHash<int, QList<const BxBlock *>> lineShapes = shapesAmongWords(section.blocks);
    for (const QList<const BxBlock *> &shapes : lineShapes) {
        for (const BxBlock *shape : shapes)
            inParagraph.insert(shape);
    }
    // So are the groups read among its words.
    const QHash<const BxBlock *, QList<const BxBlock *>> lineGroups =
        drawingGroupsAmongWords(section.blocks, inParagraph);
    for (int k = 0; !lineGroups.isEmpty() && k < section.blockCount(); ++k) {
        if (const auto it = lineGroups.constFind(section.blockAt(k)); it != lineGroups.constEnd())
            lineShapes[k] += *it;
    }

    OpenList openList;
    auto closeList = [&] { closeListElement(writer, openList); };
    QList<int> order;
    QList<const BxBlock *> written;
    for (int index : section.blockFlowOrder()) {
        const BxBlock *block = section.blockAt(index);
        if (!block || inParagraph.contains(block) || noteParagraphs.contains(block))
            continue;
        order.append(index);
        written.append(block);
    }
    const QList<QList<qint64>> chains = sourceSectionsOf(written);
    for (qsizetype at = 0; at < order.size(); ++at) {
        const int index = order.at(at);
        const BxBlock *block = written.at(at);
        const QList<qint64> &sections = chains.at(at);
        if (sections != openSections || hasEmptySections(*block, u"before")) {
            // An element read as one stands in one place.
            openSplice.broken = openSplice.index >= 0;
            closeList();
            writeEmptySections(writer, *block, u"before", sections);
            writeSectionsFor(writer, sections);
        }
        // A floating table waits for the paragraph after it, which holds
        // its frame; with none there it has a paragraph of its own.
        const bool floating = block->type() == BxBlockType::Table
                              && floatsOffTheFlow(static_cast<const BxTable *>(block)->properties);
        if (!floating && block->type() != BxBlockType::Paragraph)
            writePendingFloatingTables(writer, true);
        openSourceSplice(writer, section, written, at, index, openList);
        switch (block->type()) {
        case BxBlockType::Paragraph: {
            const BxLinePictures line = linePictures.value(index);
            paragraphPicturesBefore = line.before;
            paragraphPicturesAfter = line.after;
            paragraphShapes = lineShapes.value(index);
            writeListedParagraph(writer, *static_cast<const BxParagraph *>(block), openList);
            break;
        }
        case BxBlockType::Table:
            if (floating) {
                pendingFloatingTables.append(static_cast<const BxTable *>(block));
                break;
            }
            closeList();
            writeTable(writer, *static_cast<const BxTable *>(block));
            break;
        case BxBlockType::Image:
            closeList();
            if (drawingGroupOf(*block))
                writeDrawingBlock(writer, *block);
            else
                writeImageFrame(writer, *static_cast<const BxImage *>(block));
            break;
        case BxBlockType::CodeBlock: {
            closeList();
            const auto &code = *static_cast<const BxCodeBlock *>(block);
            writer.writeStartElement(bx, QStringLiteral("code-block"));
            if (!code.language.isEmpty())
                writer.writeAttribute(bx, QStringLiteral("language"), code.language);
            if (code.showLineNumbers)
                writer.writeAttribute(bx, QStringLiteral("show-line-numbers"), QStringLiteral("true"));
            writer.writeCharacters(xmlSafeText(code.code));
            writer.writeEndElement();
            break;
        }
        case BxBlockType::MathBlock: {
            closeList();
            const auto &math = *static_cast<const BxMathBlock *>(block);
            writer.writeStartElement(bx, QStringLiteral("math-block"));
            if (math.isInline)
                writer.writeAttribute(bx, QStringLiteral("inline"), QStringLiteral("true"));
            writer.writeCharacters(xmlSafeText(math.latex));
            writer.writeEndElement();
            break;
        }
        case BxBlockType::HorizontalRule: {
            closeList();
            const auto &rule = *static_cast<const BxHorizontalRule *>(block);
            // An empty paragraph ruled below, which other programs draw as
            // the rule; it reads back as the rule.
            writer.writeEmptyElement(kNsText, QStringLiteral("p"));
            writer.writeAttribute(kNsText, QStringLiteral("style-name"), ruleStyles.value(borderSpec(ruleLine(rule))));
            writer.writeAttribute(bx, QStringLiteral("horizontal-rule"), QStringLiteral("true"));
            if (rule.thickness != 0.5)
                writer.writeAttribute(bx, QStringLiteral("thickness"),
                                      generalNumber(rule.thickness) + QStringLiteral("pt"));
            if (rule.color.isValid())
                writer.writeAttribute(bx, QStringLiteral("color"), colorText(rule.color));
            break;
        }
        case BxBlockType::PageBreak: {
            closeList();
            const bool column = static_cast<const BxPageBreak *>(block)->columnBreak;
            const BxBlock *next = written.value(at + 1);
            if (column) {
                writer.writeEmptyElement(bx, QStringLiteral("page-break"));
                writer.writeAttribute(bx, QStringLiteral("column"), QStringLiteral("true"));
            } else if (!next || next->type() != BxBlockType::Paragraph
                       || !pageBreakParagraphs.contains(static_cast<const BxParagraph *>(next))) {
                // Nothing to break before: an empty paragraph that breaks
                // the page, which reads back as the break alone.
                writer.writeEmptyElement(kNsText, QStringLiteral("p"));
                if (const QString style = paragraphStyles.value(paragraphKey(pageBreakAloneFormat())); !style.isEmpty())
                    writer.writeAttribute(kNsText, QStringLiteral("style-name"), style);
                writer.writeAttribute(bx, QStringLiteral("page-break"), QStringLiteral("alone"));
            }
            break;
        }
        case BxBlockType::Shape:
        case BxBlockType::ShapeGroup:
            closeList();
            writeDrawingBlock(writer, *block);
            break;
        case BxBlockType::Connector:
            closeList();
            writeConnector(writer, *static_cast<const BxConnector *>(block));
            break;
        default:
            closeList();
            break;
        }
        if (openSplice.index >= 0) {
            const BxLinePictures line = linePictures.value(index);
            QList<const BxBlock *> inside = lineShapes.value(index);
            for (const QList<const BxImage *> *pictures : {&line.before, &line.after})
                inside += QList<const BxBlock *>(pictures->cbegin(), pictures->cend());
            closeSourceSplice(writer, at, block, inside, openList);
        }
        if (hasEmptySections(*block, u"after")) {
            closeList();
            writeEmptySections(writer, *block, u"after", openSections);
        }
    }
    writePendingFloatingTables(writer, true);
    closeList();
    writeSectionsFor(writer, {});
}

void BxOdtWriterPrivate::writePendingFloatingTables(QXmlStreamWriter &writer, bool ownParagraph)
{
    if (pendingFloatingTables.isEmpty())
        return;
    if (ownParagraph)
        writer.writeStartElement(kNsText, QStringLiteral("p"));
    for (const BxTable *table : std::exchange(pendingFloatingTables, {}))
        writeFloatingTable(writer, *table);
    if (ownParagraph)
        writer.writeEndElement();
}

namespace {

const QRegularExpression &automaticNamePattern()
{
    static const QRegularExpression pattern(QStringLiteral("^(P|T|N|Char|TableCell)\\d+$"));
    return pattern;
}

bool isTrimmedEmpty(QStringView text)
{
    return text.trimmed().isEmpty();
}

} // namespace

void writeRunText(QXmlStreamWriter &writer, const QString &runText, bool afterText, bool beforeText)
{
    // Code units XML cannot hold would stop the stream writer and the save.
    const QString text = xmlSafeText(runText);
    const int n = int(text.size());
    int i = 0;
    BxPagePlaceholder field = nextPagePlaceholder(text, 0);
    while (i < n) {
        const QChar c = text.at(i);
        // A line break read from the other formats is the line separator.
        if (c == u'\n' || c == QChar::LineSeparator) {
            writer.writeEmptyElement(kNsText, QStringLiteral("line-break"));
            ++i;
        } else if (c == u'\t') {
            writer.writeEmptyElement(kNsText, QStringLiteral("tab"));
            ++i;
        } else if (c == u' ') {
            int end = i;
            while (end < n && text.at(end) == u' ')
                ++end;
            const int count = end - i;
            // A single space between words is a plain space, also the one
            // that opens or closes a run between the paragraph's words or
            // beside a note.
            if (count == 1 && (!isTrimmedEmpty(QStringView(text).left(i)) || (i == 0 && afterText))
                && (!isTrimmedEmpty(QStringView(text).mid(end)) || (end == n && beforeText))) {
                writer.writeCharacters(QStringLiteral(" "));
            } else {
                writer.writeEmptyElement(kNsText, QStringLiteral("s"));
                if (count > 1)
                    writer.writeAttribute(kNsText, QStringLiteral("c"), QString::number(count));
            }
            i = end;
        } else if (field.at == i) {
            // The page's number and the number of pages, which the reading
            // program fills in; the text is only what it shows until then.
            writer.writeStartElement(kNsText, field.pageCount ? QStringLiteral("page-count")
                                                               : QStringLiteral("page-number"));
            if (!field.pageCount)
                writer.writeAttribute(kNsText, QStringLiteral("select-page"), QStringLiteral("current"));
            writer.writeCharacters(QStringLiteral("1"));
            writer.writeEndElement();
            i += int(field.length);
            field = nextPagePlaceholder(text, i);
        } else {
            int end = i;
            while (end < n && text.at(end) != u'\n' && text.at(end) != QChar::LineSeparator && text.at(end) != u'\t'
                   && text.at(end) != u' ')
                ++end;
            if (field.at > i && field.at < end)
                end = int(field.at);
            writer.writeCharacters(text.mid(i, end - i));
            i = end;
        }
    }
}

// Writes a run's text starting at `start` of its paragraph's text, broken
// where `nextPlace` gives a place before the end offset it is asked about,
// with `writeObjectsAt` writing what stands there.
// The drawing shapes of a story that stand among a paragraph's words (set
// in its line, or floating from it): blocks beside the paragraph that share
// its anchor, by the paragraph's block index.
static QHash<int, QList<const BxBlock *>> shapesAmongWords(const std::vector<std::unique_ptr<BxBlock>> &blocks)
{
    QHash<int, QList<const BxBlock *>> lines;
    QSet<int> claimed;
    const auto tied = [&](int i, int anchor) {
        const BxBlock *block = blocks[size_t(i)].get();
        return block && block->extras->textAnchor == anchor
               && (block->type() == BxBlockType::Image || block->type() == BxBlockType::Shape
                   || block->type() == BxBlockType::Connector);
    };
    for (int k = 0; k < int(blocks.size()); ++k) {
        const BxBlock *block = blocks[size_t(k)].get();
        if (!block || block->type() != BxBlockType::Paragraph || block->extras->textAnchor == 0)
            continue;
        const int anchor = block->extras->textAnchor;
        const auto take = [&](int i) {
            const BxBlock *next = blocks[size_t(i)].get();
            if (claimed.contains(i))
                return;
            // A connector line stands among the words as well.
            if (next->type() == BxBlockType::Connector) {
                claimed.insert(i);
                lines[k].append(next);
                return;
            }
            if (next->type() != BxBlockType::Shape)
                return;
            const auto *shape = static_cast<const BxShape *>(next);
            // A shape's own text goes in it; one whose text holds objects
            // stays where the file's order puts it.
            if (shape->kind == BxShapeKind::Equation || shape->inGroupOf >= 1
                || shape->inBoxOf != 0 || shape->boxId > 0 || !shape->posRaw.contains(QLatin1String("treatAsChar=")))
                return;
            claimed.insert(i);
            lines[k].append(shape);
        };
        int first = k;
        while (first - 1 >= 0 && tied(first - 1, anchor))
            --first;
        for (int i = first; i < k; ++i)
            take(i);
        for (int i = k + 1; i < int(blocks.size()) && tied(i, anchor); ++i)
            take(i);
    }
    return lines;
}

static void writeRunTextAround(QXmlStreamWriter &writer, const QString &runText, qsizetype start, bool afterText,
                        bool beforeText, const std::function<qsizetype(qsizetype)> &nextPlace,
                        const std::function<void(qsizetype)> &writeObjectsAt)
{
    QString rest = runText;
    qsizetype at = start;
    for (qsizetype place = nextPlace(at + rest.size()); place > at; place = nextPlace(at + rest.size())) {
        writeRunText(writer, rest.left(place - at), afterText, true);
        writeObjectsAt(place);
        rest = rest.mid(place - at);
        at = place;
        // What follows an object opens with spaces that nothing collapses.
        afterText = false;
    }
    writeRunText(writer, rest, afterText, beforeText);
}

void BxOdtWriterPrivate::writeParagraph(QXmlStreamWriter &writer, const BxParagraph &paragraph,
                                        const QString &parentStyleName)
{
    const QString bx = bxNamespace();
    const BxParaFormat &format = paragraph.paraFormat;
    const bool heading = format.outlineLevel >= 1 && format.outlineLevel <= 6;
    // A paragraph whose source style still holds keeps it, and its spans theirs.
    const auto kept = keptParagraphStyles.constFind(&paragraph);
    const bool keptStyles = kept != keptParagraphStyles.constEnd();
    const auto master = masterPageParagraphs.constFind(&paragraph);
    // A style of ours derives from the paragraph's named style of the file's.
    const QString fileStyle = paragraphParents.value(&paragraph);
    const QString styleName = keptStyles ? *kept
                              : master != masterPageParagraphs.constEnd()
                                  ? masterParagraphStyles.value(paragraphStyleIdentity(format, fileStyle, &paragraph)
                                                                + QLatin1Char('\n') + *master)
                                  : paragraphStyles.value(
                                        paragraphStyleIdentity(writtenFormat(paragraph), fileStyle, &paragraph));

    const bool indenting = writer.autoFormatting();
    writer.setAutoFormatting(false);
    writer.writeStartElement(kNsText, heading ? QStringLiteral("h") : QStringLiteral("p"));
    if (!styleName.isEmpty())
        writer.writeAttribute(kNsText, QStringLiteral("style-name"), styleName);
    // The break its style gives it is the page break block before it.
    if (pageBreakParagraphs.contains(&paragraph))
        writer.writeAttribute(bx, QStringLiteral("page-break"), QStringLiteral("before"));
    bool bulletImageWritten = false;
    if (format.bulletType == 6 && !format.bulletImageData.isEmpty()) {
        writer.writeAttribute(bx, QStringLiteral("bullet-image"),
                              QString::fromLatin1(format.bulletImageData.toBase64()));
        bulletImageWritten = true;
    }
    if (bulletImageWritten && !format.bulletImageMimeType.isEmpty())
        writer.writeAttribute(bx, QStringLiteral("bullet-image-type"), format.bulletImageMimeType);
    if (format.bulletChecked)
        writer.writeAttribute(bx, QStringLiteral("bullet-checked"), QStringLiteral("true"));
    if (!format.bulletCheckedChar.isEmpty())
        writer.writeAttribute(bx, QStringLiteral("bullet-checked-char"), xmlSafeText(format.bulletCheckedChar));
    // The paragraph's named style, where the style written is one of ours
    // made for its format; a paragraph keeping the file's style names it
    // already.
    if (!parentStyleName.isEmpty() && parentStyleName != u"Normal" && !keptStyles
        && !automaticNamePattern().match(parentStyleName).hasMatch())
        writer.writeAttribute(bx, QStringLiteral("para-style-name"), parentStyleName);
    if (heading)
        writer.writeAttribute(kNsText, QStringLiteral("outline-level"),
                              QString::number(format.outlineLevel));

    const QList<const BxImage *> picturesBefore = std::exchange(paragraphPicturesBefore, {});
    const QList<const BxImage *> picturesAfter = std::exchange(paragraphPicturesAfter, {});
    writePendingFloatingTables(writer, false);
    for (const BxImage *image : picturesBefore)
        writeFrame(writer, *image, picturePaths.value(image, image->sourcePath));
    bool afterText = false; // what was written last is a character other than white space, or a note
    // Whether text is written after run `index`: a space ending the run is
    // then no trailing space of the paragraph (a space opening that text
    // is written as text:s, which nothing collapses).
    const auto textFollows = [&](int index) {
        for (int next = index + 1; next < paragraph.runs.size(); ++next) {
            const BxRun &run = paragraph.runs.at(next);
            const int region = changeRegionOfRun.value(&run, -1);
            if (!run.text.isEmpty() && !(region >= 0 && run.extras->changeType == 2))
                return true;
        }
        return false;
    };
    // Those set among the words, and the drawing shapes there, go back
    // between the words they stood between, the rest after the text.
    const QList<const BxBlock *> shapes = std::exchange(paragraphShapes, {});
    const QString paragraphText = paragraph.plainText();
    QList<QPair<qsizetype, const BxBlock *>> amongWords;
    QList<const BxBlock *> atTheEnd;
    QList<const BxBlock *> placed(picturesAfter.cbegin(), picturesAfter.cend());
    const auto writeDrawn = [&](const BxBlock *drawing) {
        if (const QList<const BxBlock *> *group = drawingGroupOf(*drawing))
            writeDrawingGroup(writer, *group, true);
        else if (drawing->type() == BxBlockType::Connector)
            writeConnector(writer, *static_cast<const BxConnector *>(drawing));
        else
            writeShape(writer, *static_cast<const BxShape *>(drawing), false, true);
    };
    for (const BxBlock *shape : shapes) {
        if (shape->extras->beforeText)
            writeDrawn(shape);
        else
            placed.append(shape);
    }
    for (const BxBlock *object : std::as_const(placed)) {
        const int place = placeAmongWords(paragraphText, object->extras->anchorTextBefore, object->extras->anchorTextAfter);
        if (place > 0 && place < paragraphText.size())
            amongWords.append({place, object});
        else
            atTheEnd.append(object);
    }
    std::stable_sort(amongWords.begin(), amongWords.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    const auto writeObject = [&](const BxBlock *object) {
        if (object->type() == BxBlockType::Image && !drawingGroupOf(*object)) {
            const auto *image = static_cast<const BxImage *>(object);
            writeFrame(writer, *image, picturePaths.value(image, image->sourcePath));
        } else {
            writeDrawn(object);
        }
    };
    // The comments among its words stand there too, before what is set at
    // their place.
    const QList<AnnotationMark> marks = annotationMarks.value(&paragraph);
    qsizetype nextMark = 0;
    qsizetype nextPicture = 0;
    const auto writePicturesUpTo = [&](qsizetype offset) {
        for (;;) {
            const bool mark = nextMark < marks.size() && marks.at(nextMark).place <= offset;
            const bool object = nextPicture < amongWords.size() && amongWords.at(nextPicture).first <= offset;
            if (mark && (!object || marks.at(nextMark).place <= amongWords.at(nextPicture).first))
                writeAnnotationMark(writer, marks.at(nextMark++));
            else if (object)
                writeObject(amongWords.at(nextPicture++).second);
            else
                break;
            afterText = false;
        }
    };
    const auto nextPlaceBefore = [&](qsizetype offset) {
        qsizetype place = -1;
        if (nextPicture < amongWords.size() && amongWords.at(nextPicture).first < offset)
            place = amongWords.at(nextPicture).first;
        if (nextMark < marks.size() && marks.at(nextMark).place < offset && (place < 0 || marks.at(nextMark).place < place))
            place = marks.at(nextMark).place;
        return place;
    };
    qsizetype runEnd = 0;
    for (int index = 0; index < paragraph.runs.size(); ++index) {
        const qsizetype runStart = std::exchange(runEnd, runEnd + paragraph.runs.at(index).text.size());
        writePicturesUpTo(runStart);
        if (index == 0 && &paragraph == noteMarkParagraph)
            continue;
        const BxRun &run = paragraph.runs.at(index);
        const QString textStyle = keptStyles ? keptRunStyles.value(&run)
                                             : textStyleName(runTextStyleKey(run, fileStyle));
        if (!run.extras->bookmarkName.isEmpty()) {
            writer.writeEmptyElement(kNsText, bookmarkElementName(run));
            writer.writeAttribute(kNsText, QStringLiteral("name"), xmlSafeText(run.extras->bookmarkName));
        }
        // A mark, or a field that shows no text, stands by itself.
        BxOdtKeptElement keptElement;
        bool kept = readKeptElement(run.extras->fieldRaw, &keptElement)
            && (run.extras->crossRefTarget.isEmpty()
                || keptElement.attributes.value(kNsText, QLatin1String("ref-name")) == run.extras->crossRefTarget);
        if (kept && run.text.isEmpty()) {
            writeKeptMark(writer, run);
            continue;
        }
        // Words typed at a mark (hidden text, an index mark, a range's end)
        // follow it: a mark holds no text.
        if (kept && isTextMark(keptElement.name)) {
            writeKeptMark(writer, run);
            kept = false;
        }
        // A tracked change: a deletion's text stands in its changed region
        // and the text holds only the point where it was; an insertion or a
        // format change is the text between its start and end marks.
        const int region = changeRegionOfRun.value(&run, -1);
        const bool regionStarts = region >= 0 && changeRegions.at(region).first == index;
        const bool regionEnds = region >= 0 && changeRegions.at(region).last == index;
        if (region >= 0 && run.extras->changeType == 2) {
            if (regionStarts) {
                writer.writeEmptyElement(kNsText, QStringLiteral("change"));
                writer.writeAttribute(kNsText, QStringLiteral("change-id"), changeRegionId(region));
            }
            continue;
        }
        if (regionStarts) {
            writer.writeEmptyElement(kNsText, QStringLiteral("change-start"));
            writer.writeAttribute(kNsText, QStringLiteral("change-id"), changeRegionId(region));
        }
        if (const QString control = formControlIds.value(&run); !control.isEmpty()) {
            // The field's control (its value is in office:forms); the run's
            // text follows as it shows.
            writer.writeEmptyElement(kNsDraw, QStringLiteral("control"));
            writer.writeAttribute(kNsText, QStringLiteral("anchor-type"), QStringLiteral("as-char"));
            writer.writeAttribute(kNsDraw, QStringLiteral("control"), control);
            writer.writeAttribute(kNsSvg, QStringLiteral("width"), run.extras->formFieldKind == 2 ? QStringLiteral("12pt")
                                                                                         : QStringLiteral("72pt"));
            writer.writeAttribute(kNsSvg, QStringLiteral("height"), QStringLiteral("12pt"));
        }
        // A run the pre-pass did not see keeps its change in our own mark.
        const bool change = region < 0 && (run.extras->changeType == 1 || run.extras->changeType == 2);
        if (change) {
            writer.writeStartElement(bx, QStringLiteral("change"));
            writer.writeAttribute(bx, QStringLiteral("type"),
                                  run.extras->changeType == 1 ? QStringLiteral("ins") : QStringLiteral("del"));
            if (!run.extras->changeAuthor.isEmpty())
                writer.writeAttribute(bx, QStringLiteral("author"), xmlSafeText(run.extras->changeAuthor));
            if (run.extras->changeDate.isValid())
                writer.writeAttribute(bx, QStringLiteral("date"), run.extras->changeDate.toUTC().toString(Qt::ISODate));
        }
        if (isNoteReference(run) && noteBodies.contains(run.extras->linkUrl)
            && !writtenNotes.contains(run.extras->linkUrl)) {
            if (!textStyle.isEmpty()) {
                writer.writeStartElement(kNsText, QStringLiteral("span"));
                writer.writeAttribute(kNsText, QStringLiteral("style-name"), textStyle);
            }
            writeNote(writer, run);
            afterText = true;
            if (!textStyle.isEmpty())
                writer.writeEndElement();
            if (change)
                writer.writeEndElement();
            if (regionEnds) {
                writer.writeEmptyElement(kNsText, QStringLiteral("change-end"));
                writer.writeAttribute(kNsText, QStringLiteral("change-id"), changeRegionId(region));
            }
            continue;
        }
        if (!run.extras->linkUrl.isEmpty()) {
            writer.writeStartElement(kNsText, QStringLiteral("a"));
            writer.writeAttribute(kNsXlink, QStringLiteral("href"), run.extras->linkUrl);
            writer.writeAttribute(kNsXlink, QStringLiteral("type"), QStringLiteral("simple"));
        }
        // A field's text is a span of its own, so that it ends where the field does.
        const bool span = !textStyle.isEmpty() || run.extras->formFieldKind != 0;
        if (span) {
            writer.writeStartElement(kNsText, QStringLiteral("span"));
            if (!textStyle.isEmpty())
                writer.writeAttribute(kNsText, QStringLiteral("style-name"), textStyle);
        }
        // A cross-reference shows the text of the bookmark it points to.
        const bool crossReference = !run.extras->crossRefTarget.isEmpty() && !kept;
        if (crossReference) {
            writer.writeStartElement(kNsText, QStringLiteral("bookmark-ref"));
            writer.writeAttribute(kNsText, QStringLiteral("reference-format"), QStringLiteral("text"));
            writer.writeAttribute(kNsText, QStringLiteral("ref-name"), xmlSafeText(run.extras->crossRefTarget));
        }
        // A field whose text is still the one it showed is written as read,
        // its spaces, tabs and spans included.
        // A word with a reading is ODF's ruby: the word as its base, the
        // reading as its ruby text.
        const bool ruby = !kept && !run.text.isEmpty() && !run.charFormat->ruby.rubyText.isEmpty();
        if (ruby) {
            writer.writeStartElement(kNsText, QStringLiteral("ruby"));
            writer.writeStartElement(kNsText, QStringLiteral("ruby-base"));
        }
        if (kept)
            writeKeptElement(writer, run.extras->fieldRaw,
                             run.text == keptFieldShownText(run.extras->fieldRaw) ? nullptr : &run.text);
        else
            writeRunTextAround(writer, run.text, runStart, afterText, textFollows(index), nextPlaceBefore,
                               writePicturesUpTo);
        if (ruby) {
            writer.writeEndElement();
            writer.writeTextElement(kNsText, QStringLiteral("ruby-text"), xmlSafeText(run.charFormat->ruby.rubyText));
            writer.writeEndElement();
        }
        if (!run.text.isEmpty())
            afterText = !run.text.back().isSpace();
        if (crossReference)
            writer.writeEndElement();
        if (span)
            writer.writeEndElement();
        if (!run.extras->linkUrl.isEmpty())
            writer.writeEndElement();
        if (change)
            writer.writeEndElement();
        if (regionEnds) {
            writer.writeEmptyElement(kNsText, QStringLiteral("change-end"));
            writer.writeAttribute(kNsText, QStringLiteral("change-id"), changeRegionId(region));
        }
    }
    writePicturesUpTo(paragraphText.size());
    for (const BxBlock *object : std::as_const(atTheEnd))
        writeObject(object);
    writer.writeEndElement();
    writer.setAutoFormatting(indenting);
}

namespace {

bool isNoteReference(const BxRun &run)
{
    return run.extras->linkUrl.startsWith(u"#fn-") || run.extras->linkUrl.startsWith(u"#en-");
}

void collectNoteReferences(const std::vector<std::unique_ptr<BxBlock>> &blocks, QHash<QString, QString> &labels,
                           int depth = 0)
{
    if (depth > 16)
        return;
    for (const auto &block : blocks) {
        if (!block)
            continue;
        if (block->type() == BxBlockType::Paragraph) {
            for (const BxRun &run : static_cast<const BxParagraph &>(*block).runs)
                if (isNoteReference(run) && !labels.contains(run.extras->linkUrl))
                    labels.insert(run.extras->linkUrl, run.text);
        } else if (block->type() == BxBlockType::Table) {
            const auto &table = static_cast<const BxTable &>(*block);
            for (int r = 0; r < table.rowCount(); ++r)
                for (int c = 0; c < table.columnCount(); ++c)
                    if (const BxTableCell *cell = table.cellAt(r, c))
                        collectNoteReferences(cell->blocks, labels, depth + 1);
        }
    }
}

bool isNoteParagraph(const BxBlock *block)
{
    if (!block || block->type() != BxBlockType::Paragraph)
        return false;
    const QString &style = static_cast<const BxParagraph *>(block)->styleName;
    return style == u"Footnote" || style == u"Endnote";
}

} // namespace

// The paragraphs of the notes stand, in the order of their numbers (the
// footnotes and the endnotes each counted on their own), at the end of the
// last section; a note's first paragraph starts with its mark, the label of
// its reference, raised. Notes are paired with their references only when
// every mark matches its reference's label.
void BxOdtWriterPrivate::collectNotes(const BxDocument &document)
{
    noteBodies.clear();
    noteParagraphs.clear();
    writtenNotes.clear();
    collectSourceNoteIds(document);
    if (document.sectionCount() == 0)
        return;
    QHash<QString, QString> labels;
    for (const BxSection &section : document.sections()) {
        collectNoteReferences(section.blocks, labels);
        // A note of a header or footer stands with those of the body.
        for (const BxOdtStory story : kOdtStories)
            collectNoteReferences(odtStoryBlocks(section, story), labels);
    }
    if (labels.isEmpty())
        return;
    // A note's mark is its reference's label: each note goes with the first
    // reference of its kind and label not yet taken, in the order of the
    // references' numbers (a note put in before others has a larger one, and
    // a deleted reference leaves a gap).
    QStringList links = labels.keys();
    std::sort(links.begin(), links.end(),
              [](const QString &a, const QString &b) { return a.mid(4).toInt() < b.mid(4).toInt(); });
    QHash<QString, QStringList> untaken; // by kind and label: "#fn-" or "#en-", then the label
    for (const QString &link : std::as_const(links))
        untaken[link.left(4) + labels.value(link)].append(link);
    const BxSection &last = *document.section(document.sectionCount() - 1);
    int first = last.blockCount();
    while (first > 0 && isNoteParagraph(last.blockAt(first - 1)))
        --first;
    QHash<QString, QList<const BxParagraph *>> bodies;
    QString current;
    for (int index = first; index < last.blockCount(); ++index) {
        const auto *paragraph = static_cast<const BxParagraph *>(last.blockAt(index));
        const bool endnote = paragraph->styleName == u"Endnote";
        const bool marked = !paragraph->runs.isEmpty()
                            && paragraph->runs.first().charFormat->verticalAlign == VerticalSuperscript;
        if (marked) {
            QStringList &candidates =
                untaken[(endnote ? QStringLiteral("#en-") : QStringLiteral("#fn-")) + paragraph->runs.first().text];
            if (candidates.isEmpty())
                return;
            current = candidates.takeFirst();
        } else if (current.isEmpty() || current.startsWith(u"#en-") != endnote) {
            return;
        }
        bodies[current].append(paragraph);
    }
    if (bodies.size() != labels.size())
        return;
    noteBodies = bodies;
    for (int index = first; index < last.blockCount(); ++index)
        noteParagraphs.insert(last.blockAt(index), index);
}

bool BxOdtWriterPrivate::writeNote(QXmlStreamWriter &writer, const BxRun &run)
{
    const QList<const BxParagraph *> paragraphs = noteBodies.value(run.extras->linkUrl);
    if (paragraphs.isEmpty())
        return false;
    writtenNotes.insert(run.extras->linkUrl);
    const bool endnote = run.extras->linkUrl.startsWith(u"#en-");
    writer.writeStartElement(kNsText, QStringLiteral("note"));
    writer.writeAttribute(kNsText, QStringLiteral("id"), noteIdFor(run.extras->linkUrl));
    writer.writeAttribute(kNsText, QStringLiteral("note-class"),
                          endnote ? QStringLiteral("endnote") : QStringLiteral("footnote"));
    writer.writeTextElement(kNsText, QStringLiteral("note-citation"), xmlSafeText(run.text));
    writer.writeStartElement(kNsText, QStringLiteral("note-body"));
    // The note's own sections, inside those around the paragraph citing it.
    const qint64 outerBase = std::exchange(sectionBase, openSections.isEmpty() ? sectionBase : openSections.last());
    const QList<qint64> outerOpen = std::exchange(openSections, {});
    const QList<QList<qint64>> chains =
        sourceSectionsOf(QList<const BxBlock *>(paragraphs.cbegin(), paragraphs.cend()));
    for (qsizetype at = 0; at < paragraphs.size(); ++at) {
        const BxParagraph *paragraph = paragraphs.at(at);
        if (chains.at(at) != openSections || hasEmptySections(*paragraph, u"before")) {
            // An element read as one stands in one section.
            openNoteElement.broken = openNoteElement.index >= 0;
            writeEmptySections(writer, *paragraph, u"before", chains.at(at));
            writeSectionsFor(writer, chains.at(at));
        }
        openNoteSplice(writer, paragraphs, at);
        // The mark is the citation's; the reader puts it back.
        noteMarkParagraph = paragraph == paragraphs.first() ? paragraph : nullptr;
        writeParagraph(writer, *paragraph, paragraph->styleName);
        if (openNoteElement.index >= 0 && at < openNoteElement.lastAt && hasEmptySections(*paragraph, u"after"))
            openNoteElement.broken = true;
        closeNoteSplice(writer, at);
        writeEmptySections(writer, *paragraph, u"after", openSections);
    }
    writeSectionsFor(writer, {});
    openSections = outerOpen;
    sectionBase = outerBase;
    noteMarkParagraph = nullptr;
    writer.writeEndElement();
    writer.writeEndElement();
    return true;
}

void BxOdtWriterPrivate::writeImageFrame(QXmlStreamWriter &writer, const BxImage &image)
{
    QString path = picturePaths.value(&image);
    // A picture the source package linked to (stored beside it, not in it)
    // is linked where it was, as it was read.
    if (path.isEmpty() && image.data.isEmpty() && sourceLinkedPictures.contains(image.sourcePath))
        path = image.sourcePath;
    if (path.isEmpty()) {
        writeImageElement(writer, image);
        return;
    }
    // A frame the file anchored to the page stood in the text itself.
    const SourceFrame *source = sourceFrameOf(path, false);
    const bool onPage = source && frameStandsAsRead(*source, image)
                        && attributeValue(source->attributes, kNsText, u"anchor-type") == u"page";
    if (!onPage)
        writer.writeStartElement(kNsText, QStringLiteral("p"));
    writeFrame(writer, image, path);
    if (!onPage)
        writer.writeEndElement();
}

void BxOdtWriterPrivate::writeFrame(QXmlStreamWriter &writer, const BxImage &image, const QString &path)
{
    const int region = changeRegionOfPicture.value(&image, -1);
    if (region < 0) {
        writeFrameElement(writer, image, path);
        return;
    }
    const bool deleted = image.extras->changeType == 2;
    writer.writeEmptyElement(kNsText, deleted ? QStringLiteral("change") : QStringLiteral("change-start"));
    writer.writeAttribute(kNsText, QStringLiteral("change-id"), changeRegionId(region));
    if (deleted)
        return;
    writeFrameElement(writer, image, path);
    writer.writeEmptyElement(kNsText, QStringLiteral("change-end"));
    writer.writeAttribute(kNsText, QStringLiteral("change-id"), changeRegionId(region));
}

void BxOdtWriterPrivate::writeFrameElement(QXmlStreamWriter &writer, const BxImage &image, const QString &path)
{
    const QString bx = bxNamespace();
    writer.writeStartElement(kNsDraw, QStringLiteral("frame"));
    const SourceFrame *source = sourceFrameOf(path);
    const bool asRead = source && frameStandsAsRead(*source, image);
    const bool moved = !asRead && source && frameMovedOnly(*source, image);
    if (asRead || moved) {
        // Anchored and styled as the file had it, where it was or where
        // the user moved it.
        writeSourceFrameAttributes(writer, *source, image, moved);
    } else {
        writeFramePlacement(writer, image);
    }
    // The picture's own source and type where the frame does not say them:
    // the picture it shows is its source, and a picture in the package has
    // the type its name gives.
    if (!image.sourcePath.isEmpty() && image.sourcePath != path)
        writer.writeAttribute(bx, QStringLiteral("src"), image.sourcePath);
    // Which of our placements the frame stands for (ODF's anchor, offsets
    // and wrap do not tell a float from a picture set at a place); the
    // file's frame as read says what it said.
    if (image.placement != 0 && !asRead && (!moved || image.placement == int(BxImagePlacement::FloatRight)))
        writer.writeAttribute(bx, QStringLiteral("placement"), imagePlacementName(image.placement));
    if (!image.mimeType.isEmpty()
        && (image.data.isEmpty() || BxOdtParserPrivate::pictureMimeType(path) != image.mimeType))
        writer.writeAttribute(bx, QStringLiteral("mime-type"), image.mimeType);
    // A crop ODF cannot measure (the bytes are no picture we can size)
    // travels as fractions of the picture cut from each side: left, top,
    // right, bottom.
    if ((image.cropLeft > 0 || image.cropTop > 0 || image.cropRight > 0 || image.cropBottom > 0)
        && pictureNaturalSize(image.data).isEmpty())
        writer.writeAttribute(bx, QStringLiteral("crop"),
                              QStringList{generalNumber(image.cropLeft), generalNumber(image.cropTop),
                                          generalNumber(image.cropRight), generalNumber(image.cropBottom)}
                                  .join(QLatin1Char(' ')));
    // The picture, its title, description and the rest of the source
    // frame as read.
    if (source) {
        writeSourceFrameChildren(writer, *source, image);
        writer.writeEndElement();
        return;
    }
    writeFrameImage(writer, path, image.altText);
}

void BxOdtWriterPrivate::writeImageElement(QXmlStreamWriter &writer, const BxImage &image)
{
    const QString bx = bxNamespace();
    writer.writeStartElement(bx, QStringLiteral("image"));
    if (!image.sourcePath.isEmpty())
        writer.writeAttribute(bx, QStringLiteral("src"), image.sourcePath);
    if (!image.altText.isEmpty())
        writer.writeAttribute(bx, QStringLiteral("alt"), xmlSafeText(image.altText));
    if (image.width > 0)
        writer.writeAttribute(bx, QStringLiteral("width"), fixedNumber(image.width, 2));
    if (image.height > 0)
        writer.writeAttribute(bx, QStringLiteral("height"), fixedNumber(image.height, 2));
    if (image.placement != 0)
        writer.writeAttribute(bx, QStringLiteral("placement"), imagePlacementName(image.placement));
    if (image.hasPosition) {
        writer.writeAttribute(bx, QStringLiteral("abs-x"), fixedNumber(image.position.x(), 2));
        writer.writeAttribute(bx, QStringLiteral("abs-y"), fixedNumber(image.position.y(), 2));
    }
    if (!image.mimeType.isEmpty())
        writer.writeAttribute(bx, QStringLiteral("mime-type"), image.mimeType);
    if (!image.data.isEmpty())
        writer.writeTextElement(bx, QStringLiteral("data"), QString::fromLatin1(image.data.toBase64()));
    writer.writeEndElement();
}

namespace {

QString borderValue(const BxBorderLine &border)
{
    const QString word = border.style == BorderDotted   ? QStringLiteral("dotted")
                         : border.style == BorderDashed ? QStringLiteral("dashed")
                         : border.style == BorderDouble ? QStringLiteral("double")
                                                        : QStringLiteral("solid");
    return QStringLiteral("%1pt %2 %3")
        .arg(generalNumber(border.width), word,
             border.color.isValid() ? colorText(border.color) : QStringLiteral("#000000"));
}

void writeBorderAttribute(QXmlStreamWriter &writer, const char *name, const BxBorderLine &border)
{
    if (border.style == BorderNone)
        return;
    writer.writeAttribute(bxNamespace(), QLatin1StringView(name), borderValue(border));
}

} // namespace

std::vector<char> coveredPositions(const BxTable &table)
{
    const int rows = table.rowCount();
    const int columns = table.columnCount();
    std::vector<char> covered(size_t(rows) * size_t(columns), 0);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const BxTableCell *cell = table.cellAt(r, c);
            if (!cell || covered[size_t(r) * columns + c])
                continue;
            const int rs = std::max(1, cell->rowSpan);
            const int cs = std::max(1, cell->colSpan);
            for (int i = 0; i < rs && r + i < rows; ++i)
                for (int j = 0; j < cs && c + j < columns; ++j)
                    if (i || j)
                        covered[size_t(r + i) * columns + c + j] = 1;
        }
    }
    return covered;
}

void BxOdtWriterPrivate::writeTable(QXmlStreamWriter &writer, const BxTable &table)
{
    if (const BxOdtSourceTable *source = tablesAsRead.value(&table)) {
        writeSourceTable(writer, table, *source);
        return;
    }
    const QString bx = bxNamespace();
    const int rows = table.rowCount();
    const int columns = table.columnCount();
    const std::vector<char> covered = coveredPositions(table);

    writer.writeStartElement(kNsTable, QStringLiteral("table"));
    // A table of the user's making takes a name no table of the file has.
    QString name;
    do
        name = QStringLiteral("Table%1").arg(++tableCount);
    while (sourceTableNames.contains(name));
    writer.writeAttribute(kNsTable, QStringLiteral("name"), name);
    writer.writeAttribute(kNsTable, QStringLiteral("style-name"), tableStyleName(table));
    const BxTableProperties &properties = table.properties;
    if (properties.alignment == 1 || properties.alignment == 2)
        writer.writeAttribute(bx, QStringLiteral("alignment"),
                              properties.alignment == 1 ? QStringLiteral("center")
                                                        : QStringLiteral("right"));
    if (properties.cellSpacing > 0)
        writer.writeAttribute(bx, QStringLiteral("cell-spacing"),
                              generalNumber(properties.cellSpacing) + QStringLiteral("pt"));
    if (properties.repeatHeaderRows)
        writer.writeAttribute(bx, QStringLiteral("repeat-header"), QStringLiteral("true"));
    if (properties.preferredWidth > 0)
        writer.writeAttribute(bx, QStringLiteral("preferred-width"),
                              generalNumber(properties.preferredWidth)
                                  + (properties.preferredWidthPercent ? QStringLiteral("%")
                                                                      : QStringLiteral("pt")));
    writeBorderAttribute(writer, "table-border-top", properties.borderTop);
    writeBorderAttribute(writer, "table-border-bottom", properties.borderBottom);
    writeBorderAttribute(writer, "table-border-left", properties.borderLeft);
    writeBorderAttribute(writer, "table-border-right", properties.borderRight);
    writeBorderAttribute(writer, "table-border-inside-h", properties.borderInsideH);
    writeBorderAttribute(writer, "table-border-inside-v", properties.borderInsideV);

    for (int c = 0; c < columns; ++c) {
        writer.writeEmptyElement(kNsTable, QStringLiteral("table-column"));
        if (c < table.columnWidths.size()) {
            const QString name = columnStyleName(table.columnWidths.at(c));
            if (!name.isEmpty())
                writer.writeAttribute(kNsTable, QStringLiteral("style-name"), name);
        }
    }
    // Header rows that repeat on every page: the first row and the rows of
    // header cells after it, when no cell among them reaches below them.
    int headerRows = 0;
    if (properties.repeatHeaderRows && rows > 1) {
        const auto allHeader = [&](int r) {
            for (int c = 0; c < columns; ++c) {
                const BxTableCell *cell = table.cellAt(r, c);
                if (!covered[size_t(r) * columns + c] && (!cell || !cell->isHeader))
                    return false;
            }
            return true;
        };
        headerRows = 1;
        while (headerRows < rows && allHeader(headerRows))
            ++headerRows;
        for (int r = 0; r < headerRows && headerRows < rows; ++r)
            for (int c = 0; c < columns; ++c)
                if (const BxTableCell *cell = table.cellAt(r, c);
                    cell && !covered[size_t(r) * columns + c] && r + std::max(1, cell->rowSpan) > headerRows)
                    headerRows = rows;
        if (headerRows >= rows)
            headerRows = 0;
    }
    for (int r = 0; r < rows; ++r) {
        if (headerRows > 0 && r == 0)
            writer.writeStartElement(kNsTable, QStringLiteral("table-header-rows"));
        writer.writeStartElement(kNsTable, QStringLiteral("table-row"));
        if (r < table.rowHeights.size()) {
            const double height = table.rowHeights.at(r);
            const QString name = rowStyleName(height, table.rowHeightExact(r));
            if (!name.isEmpty())
                writer.writeAttribute(kNsTable, QStringLiteral("style-name"), name);
            if (height > 0)
                writer.writeAttribute(bx, QStringLiteral("row-height"),
                                      generalNumber(height) + QStringLiteral("pt"));
        }
        for (int c = 0; c < columns; ++c) {
            if (covered[size_t(r) * columns + c]) {
                writer.writeEmptyElement(kNsTable, QStringLiteral("covered-table-cell"));
                continue;
            }
            writer.writeStartElement(kNsTable, QStringLiteral("table-cell"));
            const BxTableCell *cell = table.cellAt(r, c);
            if (!cell) {
                writer.writeEmptyElement(kNsText, QStringLiteral("p"));
                writer.writeEndElement();
                continue;
            }
            const QString styleName = cellStyleName(table, r, c);
            if (!styleName.isEmpty())
                writer.writeAttribute(kNsTable, QStringLiteral("style-name"), styleName);
            if (cell->colSpan > 1)
                writer.writeAttribute(kNsTable, QStringLiteral("number-columns-spanned"),
                                      QString::number(cell->colSpan));
            if (cell->rowSpan > 1)
                writer.writeAttribute(kNsTable, QStringLiteral("number-rows-spanned"),
                                      QString::number(cell->rowSpan));
            writeBorderAttribute(writer, "border-top", cell->borderTop);
            writeBorderAttribute(writer, "border-bottom", cell->borderBottom);
            writeBorderAttribute(writer, "border-left", cell->borderLeft);
            writeBorderAttribute(writer, "border-right", cell->borderRight);
            auto padding = [&](const char *name, double value, double standard) {
                if (!fuzzyEqual(value, standard))
                    writer.writeAttribute(bx, QLatin1StringView(name),
                                          generalNumber(value) + QStringLiteral("pt"));
            };
            padding("padding-top", cell->paddingTop, 2.0);
            padding("padding-bottom", cell->paddingBottom, 2.0);
            padding("padding-left", cell->paddingLeft, 5.0);
            padding("padding-right", cell->paddingRight, 5.0);
            if (cell->bgColor.isValid())
                writer.writeAttribute(bx, QStringLiteral("bg-color"), colorText(cell->bgColor));
            if (cell->isHeader)
                writer.writeAttribute(bx, QStringLiteral("is-header"), QStringLiteral("true"));
            if (cell->verticalAlign == 1 || cell->verticalAlign == 2)
                writer.writeAttribute(bx, QStringLiteral("vertical-align"),
                                      cell->verticalAlign == 1 ? QStringLiteral("middle")
                                                               : QStringLiteral("bottom"));
            writeCellContent(writer, *cell);
            writer.writeEndElement();
        }
        writer.writeEndElement();
        if (headerRows > 0 && r == headerRows - 1)
            writer.writeEndElement(); // table-header-rows
    }
    writer.writeEndElement();
}

void BxOdtWriterPrivate::writeCellContent(QXmlStreamWriter &writer, const BxTableCell &cell)
{
    bool wrote = false;
    // A cell holds lists as the body does, and sections: its own, inside
    // those standing around its table.
    OpenList openList;
    // A group read among a paragraph's words goes back between them.
    QSet<const BxBlock *> inParagraph;
    const QHash<const BxBlock *, QList<const BxBlock *>> lineGroups = drawingGroupsAmongWords(cell.blocks, inParagraph);
    QList<const BxBlock *> blocks;
    for (const auto &block : cell.blocks) {
        if (block && !inParagraph.contains(block.get()))
            blocks.append(block.get());
    }
    const qint64 outerBase = std::exchange(sectionBase, openSections.isEmpty() ? sectionBase : openSections.last());
    const QList<qint64> outerOpen = std::exchange(openSections, {});
    const QList<QList<qint64>> chains = sourceSectionsOf(blocks);
    for (qsizetype at = 0; at < blocks.size(); ++at) {
        const BxBlock *block = blocks.at(at);
        if (chains.at(at) != openSections || hasEmptySections(*block, u"before")) {
            closeListElement(writer, openList);
            writeEmptySections(writer, *block, u"before", chains.at(at));
            writeSectionsFor(writer, chains.at(at));
        }
        paragraphShapes = lineGroups.value(block);
        writeCellBlock(writer, *block, openList, wrote);
        paragraphShapes.clear();
        if (hasEmptySections(*block, u"after")) {
            closeListElement(writer, openList);
            writeEmptySections(writer, *block, u"after", openSections);
        }
    }
    closeListElement(writer, openList);
    writeSectionsFor(writer, {});
    openSections = outerOpen;
    sectionBase = outerBase;
    if (!wrote)
        writer.writeEmptyElement(kNsText, QStringLiteral("p"));
}

void BxOdtWriterPrivate::writeCellBlock(QXmlStreamWriter &writer, const BxBlock &block, OpenList &openList,
                                        bool &wrote)
{
    if (block.type() == BxBlockType::Paragraph) {
        writeListedParagraph(writer, static_cast<const BxParagraph &>(block), openList);
        wrote = true;
        return;
    }
    closeListElement(writer, openList);
    if (block.type() == BxBlockType::Table) {
        writeTable(writer, static_cast<const BxTable &>(block));
        wrote = true;
    } else if (block.type() == BxBlockType::Image && !drawingGroupOf(block)) {
        writeImageFrame(writer, static_cast<const BxImage &>(block));
        wrote = true;
    } else if (block.type() == BxBlockType::Shape || block.type() == BxBlockType::ShapeGroup
               || block.type() == BxBlockType::Image) {
        writeDrawingBlock(writer, block);
        wrote = true;
    } else if (block.type() == BxBlockType::Connector) {
        writeConnector(writer, static_cast<const BxConnector &>(block));
    }
}

} // namespace brixo::Odt
