#include "formats/docx/bxdocxreader_p.h"
#include "formats/docx/bxdocxkeptproperties.h"

#include "doc/bxstyle.h"
#include "package/bxvaluetext.h"
#include "package/bxxmlcapture.h"

#include <QScopedValueRollback>
#include <QBuffer>
#include <QDate>
#include <QRegularExpression>
#include <QTime>
#include <QXmlStreamWriter>

#include <algorithm>

namespace brixo::Docx {

using brixo::Doc::BxRuby;

namespace {

// Hashes of the fields that most often tell formats apart, for the pools
// of shared formats (which compare whole values before sharing).
// Puts the paragraph style's size and run format back when a paragraph read
// ends, however it ends.
class StyleScope
{
public:
    explicit StyleScope(BxDocxParserPrivate &parser)
        : m_parser(parser)
        , m_size(parser.paragraphStyleFontSize)
        , m_format(parser.inheritedRunFormat)
    {
    }
    ~StyleScope()
    {
        m_parser.paragraphStyleFontSize = m_size;
        m_parser.inheritedRunFormat = m_format;
    }
    StyleScope(const StyleScope &) = delete;
    StyleScope &operator=(const StyleScope &) = delete;

private:
    BxDocxParserPrivate &m_parser;
    double m_size;
    BxCharFormat m_format;
};

void appendExtra(QByteArray &target, const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    if (!target.isEmpty())
        target += '\n';
    target += bytes;
}

} // namespace

// The namespaces a kept subtree may use, declared on a wrapper so that the
// subtree can be read again on its own. Prefixes we do not know get a
// stand-in URI: nothing reads their attributes by namespace.
QByteArray wrapWithNamespaces(const QByteArray &xml, const QString &ownPrefix, const QString &ownUri)
{
    static const QRegularExpression prefixPattern(QStringLiteral("[<\\s/]([A-Za-z_][\\w.-]*):[A-Za-z_]"));
    QHash<QString, QString> known;
    for (int i = 0; i < kDocxNamespaceCount; ++i)
        known.insert(kDocxNamespaces[i].prefix.toString(), kDocxNamespaces[i].uri.toString());
    QSet<QString> prefixes;
    const QString text = QString::fromUtf8(xml);
    auto it = prefixPattern.globalMatch(text);
    while (it.hasNext())
        prefixes.insert(it.next().captured(1));
    QByteArray wrapper = "<bxwrap";
    if (ownPrefix.isEmpty() && !ownUri.isEmpty())
        wrapper += " xmlns=\"" + ownUri.toUtf8() + '"';
    for (const QString &prefix : prefixes) {
        if (prefix == u"xml" || prefix == u"xmlns")
            continue;
        const QString uri = !ownUri.isEmpty() && prefix == ownPrefix
                                ? ownUri : known.value(prefix, QStringLiteral("urn:x-unbound:") + prefix);
        wrapper += " xmlns:" + prefix.toUtf8() + "=\"" + uri.toUtf8() + '"';
    }
    wrapper += '>';
    return wrapper + xml + "</bxwrap>";
}

QByteArray readKeptCopy(QXmlStreamReader &reader, const std::function<void(QXmlStreamReader &)> &read)
{
    const QString prefix = reader.prefix().toString();
    const QString uri = reader.namespaceUri().toString();
    const QByteArray markup = brixo::Doc::captureXmlSubtree(reader);
    QXmlStreamReader copy(wrapWithNamespaces(markup, prefix, uri));
    copy.readNextStartElement();
    copy.readNextStartElement();
    read(copy);
    return prefix.isEmpty() ? QByteArray() : markup;
}

QString officeMathLatex(const QByteArray &markup, QString *error)
{
    if (markup.isEmpty())
        return QString();
    QXmlStreamReader reader(wrapWithNamespaces(markup));
    bool inGroup = false;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() == u"bxwrap")
            continue;
        if (reader.name() == u"oMathPara" && !inGroup) {
            inGroup = true; // a group of one equation: that equation
            continue;
        }
        if (inGroup && reader.name() != u"oMath") {
            reader.skipCurrentElement();
            continue;
        }
        if (reader.name() != u"oMath")
            return QString();
        BxDocxParserPrivate parser;
        const QString latex = parser.readOfficeMath(reader, u"oMath");
        if (error)
            *error = parser.lastError;
        return latex;
    }
    return QString();
}

double BxDocxParserPrivate::styleFontSize(const QString &name)
{
    if (!document)
        return 0.0;
    // In a table cell the size may come from the table's style.
    if (!cellTableStyle.isEmpty())
        return resolveStyleCharFormat(name).fontSize;
    const auto found = styleFontSizeCache.constFind(name);
    if (found != styleFontSizeCache.constEnd())
        return found.value();
    const double size = document->resolvedStyle(name).charFormat.fontSize;
    styleFontSizeCache.insert(name, size);
    return size;
}

// A paragraph's own properties apply on top of its style wherever w:pStyle
// stands among them (pandoc, for one, writes w:numPr first). Word and most
// writers put w:pStyle first, or leave it out: then the style is applied and
// the rest read in place. Otherwise the element is copied with its
// namespaces, the style found and applied, and the copy then read as usual.
void BxDocxParserPrivate::readOwnParagraphProperties(QXmlStreamReader &reader, BxParagraph &paragraph)
{
    // The first child, or the end of an empty w:pPr.
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement || token == QXmlStreamReader::Invalid)
            return;
        if (token == QXmlStreamReader::StartElement)
            break;
    }
    if (reader.tokenType() != QXmlStreamReader::StartElement)
        return;
    if (reader.name() == u"pStyle" || paragraphStylesLead) {
        styleAppliedFirst = reader.name() == u"pStyle";
        if (styleAppliedFirst)
            paragraph.paraFormat = resolveStyleParaFormat(wAttr(reader, "val"));
        parseParagraphProperties(reader, *paragraph.paraFormat, paragraph.styleName, true);
        styleAppliedFirst = false;
        return;
    }

    QByteArray copy;
    QString styleId;
    bool styleFound = false;
    {
        QXmlStreamWriter writer(&copy);
        writer.writeStartElement(QStringLiteral("pPr"));
        int depth = 1;
        while (true) {
            const QXmlStreamReader::TokenType token = reader.tokenType();
            if (token == QXmlStreamReader::StartElement) {
                if (depth == 1 && !styleFound && reader.name() == u"pStyle") {
                    styleId = wAttr(reader, "val");
                    styleFound = true;
                }
                writer.writeStartElement(reader.namespaceUri().toString(), reader.name().toString());
                for (const QXmlStreamAttribute &attribute : reader.attributes())
                    writer.writeAttribute(attribute.namespaceUri().toString(), attribute.name().toString(),
                                          attribute.value().toString());
                ++depth;
            } else if (token == QXmlStreamReader::EndElement) {
                writer.writeEndElement();
                if (--depth == 0)
                    break;
            } else if (token == QXmlStreamReader::Characters) {
                writer.writeCharacters(reader.text().toString());
            }
            if (reader.atEnd() || reader.readNext() == QXmlStreamReader::Invalid)
                break;
        }
        while (depth-- > 0)
            writer.writeEndElement();
    }
    if (styleFound)
        paragraph.paraFormat = resolveStyleParaFormat(styleId);
    QXmlStreamReader own(copy);
    while (!own.atEnd() && own.readNext() != QXmlStreamReader::StartElement) {
    }
    styleAppliedFirst = styleFound;
    parseParagraphProperties(own, *paragraph.paraFormat, paragraph.styleName);
    styleAppliedFirst = false;
}

bool paragraphStylesLeadIn(QIODevice &device)
{
    // The bytes come a block at a time. The tail of what came before stays
    // in front of each block, so that the tags before a w:pStyle can be
    // looked back at; a look back that would reach past what is kept cannot
    // tell, and gives false.
    constexpr qint64 Block = 256 * 1024;
    constexpr qsizetype Kept = 64 * 1024;
    constexpr qsizetype MaxDeclaration = 1024 * 1024;
    QByteArray xml;
    bool atEnd = false;
    bool failed = false;
    // Each block is read straight behind what is kept.
    const auto readBlock = [&]() {
        const qsizetype kept = xml.size();
        xml.resize(kept + Block);
        const qint64 count = device.read(xml.data() + kept, Block);
        xml.resize(kept + std::max<qint64>(count, 0));
        if (count <= 0) {
            atEnd = true;
            failed = count < 0 || !device.atEnd();
        }
    };
    while (!atEnd && xml.size() < 8)
        readBlock();
    // Only UTF-8 (or ASCII) text is judged.
    if (xml.startsWith("\xEF\xBB\xBF"))
        xml.remove(0, 3);
    if (!xml.startsWith('<'))
        return xml.isEmpty() && !failed;
    qsizetype declarationEnd = 0;
    if (xml.startsWith("<?xml")) {
        while ((declarationEnd = xml.indexOf("?>")) < 0 && !atEnd && xml.size() <= MaxDeclaration)
            readBlock();
        if (declarationEnd < 0)
            return false;
    }
    const QByteArray declaration = xml.first(declarationEnd).toLower();
    const qsizetype encoding = declaration.indexOf("encoding");
    if (encoding >= 0) {
        const QByteArray rest = declaration.mid(encoding + 8).trimmed();
        if (!rest.startsWith('=') || rest.mid(1).trimmed().mid(1, 5) != "utf-8")
            return false;
    }
    const auto isNameChar = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'
               || c == '-' || c == '.';
    };
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    // Where the tag whose name ends just before `end` opens: at its '<', or
    // at a '/' right after it; -1 when the bytes there are no tag name.
    const auto tagOpen = [&](qsizetype end) -> qsizetype {
        qsizetype at = end - 1;
        if (at >= 0 && xml.at(at) == ':') {
            --at;
            const qsizetype prefixEnd = at;
            while (at >= 0 && isNameChar(xml.at(at)))
                --at;
            if (at == prefixEnd)
                return -1;
        }
        if (at >= 0 && xml.at(at) == '/' && at >= 1 && xml.at(at - 1) == '<')
            return at;
        return at >= 0 && xml.at(at) == '<' ? at : -1;
    };
    constexpr QByteArrayView name("pStyle");
    for (qsizetype from = 0;;) {
        for (;;) {
            const qsizetype at = xml.indexOf(name, from);
            if (at < 0) {
                // A name cut by the end of the block is found in the next.
                from = std::max(from, xml.size() - name.size() + 1);
                break;
            }
            if (!atEnd && at + name.size() >= xml.size()) {
                from = at; // the byte after the name is still to come
                break;
            }
            from = at + name.size();
            const qsizetype open = tagOpen(at);
            if (open < 0)
                return false;
            if (xml.at(open) == '/')
                continue; // an end tag
            if (from < xml.size() && !isSpace(xml.at(from)) && xml.at(from) != '/' && xml.at(from) != '>')
                continue; // another element whose name starts so
            qsizetype before = open - 1;
            while (before >= 0 && isSpace(xml.at(before)))
                --before;
            if (before < 3 || xml.at(before) != '>' || QByteArrayView(xml).sliced(before - 3, 3) != "pPr")
                return false;
            const qsizetype parent = tagOpen(before - 3);
            if (parent < 0 || xml.at(parent) != '<')
                return false;
        }
        if (atEnd)
            return !failed;
        const qsizetype drop = std::min(from, xml.size() - Kept);
        if (drop > 0) {
            xml.remove(0, drop);
            from -= drop;
        }
        readBlock();
    }
}

bool paragraphStylesLeadIn(QByteArrayView xml)
{
    QBuffer buffer;
    buffer.setData(QByteArray::fromRawData(xml.data(), xml.size()));
    buffer.open(QIODevice::ReadOnly);
    return paragraphStylesLeadIn(buffer);
}

bool BxDocxParserPrivate::parseParagraph(QXmlStreamReader &reader, BxParagraph &paragraph)
{
    const StyleScope scope(*this);
    ++paragraphSerial;
    picturesBeforeText.clear();
    pictureRuns.clear();
    pictureOffsetsInRun.clear();
    shapeTextBefore.clear();
    shapeHostRuns.clear();
    connectorTextBefore.clear();
    paragraphStyleFontSize = styleFontSize(QString());
    inheritedRunFormat = resolveStyleCharFormat(QString());
    paragraph.paraFormat = resolveStyleParaFormat(QString());
    // Bookmarks begun one after another before the paragraph: each but the
    // last on a run of its own at its start, the last on its first words.
    for (QString &later : laterBookmarksBetweenBlocks) {
        flushPendingBookmarks(paragraph);
        pendingBookmarkName = std::move(later);
    }
    laterBookmarksBetweenBlocks.clear();
    int wordWrap = -1;
    int autoSpaceDE = -1;
    int autoSpaceDN = -1;
    const QString keptAttributes = keptElementAttributes(reader.attributes());
    QString keptProperties = kNoKeptProperties;

    const BxDocxInlineContext context;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement && reader.name() == u"p")
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == u"pPr") {
            pendingMarkFormat.reset();
            readingOwnParagraphProperties = true;
            statedWordWrap = statedAutoSpaceDE = statedAutoSpaceDN = -1;
            const QByteArray properties =
                readKeptCopy(reader, [&](QXmlStreamReader &copy) { readOwnParagraphProperties(copy, paragraph); });
            // Properties that close a section are kept to say so; they are
            // written from the model.
            const QString text = QString::fromUtf8(properties);
            keptProperties = !properties.isEmpty()
                                     && (keptParagraphPropertiesWritable(properties)
                                         || keptParagraphPropertiesCloseSection(text))
                                 ? text : QString();
            wordWrap = statedWordWrap;
            autoSpaceDE = statedAutoSpaceDE;
            autoSpaceDN = statedAutoSpaceDN;
            readingOwnParagraphProperties = false;
            if (pendingMarkFormat) {
                paragraph.markFormat = *pendingMarkFormat;
                if (!pendingMarkFormat->keptProperties.isEmpty())
                    paragraph.paraFormat->markPropertiesRaw = pendingMarkFormat->keptProperties;
            }
            paragraphStyleFontSize = styleFontSize(paragraph.styleName);
            inheritedRunFormat = resolveStyleCharFormat(paragraph.styleName);
            continue;
        }
        readInlineChild(reader, paragraph, context);
    }
    // A bookmark after the last text of its paragraph stays at its end
    // rather than moving to the next paragraph's text.
    if (!pendingBookmarkName.isEmpty()
        && std::any_of(paragraph.runs.cbegin(), paragraph.runs.cend(), [](const BxRun &run) { return !run.text.isEmpty(); }))
        flushPendingBookmarks(paragraph);
    // An empty paragraph of the body or of a table cell holds the bookmarks
    // it stands in (Word's _GoBack, and any set at the same spot before it,
    // each on a run of its own), which would otherwise move on to the next
    // text read, wherever that is, another paragraph or cell. A paragraph
    // that holds only an object gives way to it, and our own spacer of a
    // cell is no paragraph of the file.
    if (!pendingBookmarkName.isEmpty() && (inBodyParagraph || inCellParagraph) && !paragraphEndsSection
        && pendingImages.empty() && pendingShapes.empty() && pendingConnectors.empty()
        && !(inCellParagraph && paragraph.styleName == u"BxTableSpacer"))
        flushPendingBookmarks(paragraph);

    // Written only where it changes, so that a paragraph keeps sharing the
    // format of its style.
    const BxParaFormat &format = paragraph.paraFormat.constRef();
    if (!hasStyleChain(paragraph.styleName)) {
        const int wrap = wordWrap >= 0 ? wordWrap : 0;
        if (format.wordWrap != wrap || format.autoSpaceEAsianEng != (autoSpaceDE == 1)
            || format.autoSpaceEAsianNum != (autoSpaceDN == 1)) {
            BxParaFormat &own = *paragraph.paraFormat;
            own.wordWrap = wrap;
            own.autoSpaceEAsianEng = autoSpaceDE == 1;
            own.autoSpaceEAsianNum = autoSpaceDN == 1;
        }
    } else if (format.wordWrap < 0) {
        paragraph.paraFormat->wordWrap = 1;
    }
    if (!keptAttributes.isEmpty())
        paragraph.paraFormat->keptAttributes = keptAttributes;
    if (!keptProperties.isEmpty()) {
        paragraph.paraFormat->keptProperties = keptProperties;
        paragraph.paraFormat->keptPropertiesKey = keptParagraphPropertiesKey(
            paragraph.paraFormat, paragraph.styleName);
    }
    paragraphFormats.share(paragraph.paraFormat, formatKey(paragraph.paraFormat.constRef()));
    paragraph.squeeze();
    return !reader.hasError();
}

void BxDocxParserPrivate::readInlineContent(QXmlStreamReader &reader, BxParagraph &paragraph,
                                            QStringView endName, const BxDocxInlineContext &context)
{
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement && reader.name() == endName)
            return;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = reader.name();
        if (name == u"smartTagPr" || name == u"customXmlPr" || name == u"sdtPr" || name == u"sdtEndPr"
            || name == u"rPr") {
            skipElement(reader);
            continue;
        }
        readInlineChild(reader, paragraph, context);
    }
}

void BxDocxParserPrivate::appendRun(BxParagraph &paragraph, BxRun run, const BxDocxInlineContext &context)
{
    if (context.dropEmptyRuns && run.text.isEmpty() && run.extras->extraXml.isEmpty()
        && run.extras->fieldRaw.isEmpty()) {
        // A bookmark the dropped run took waits for the next run instead.
        if (!run.extras->bookmarkName.isEmpty() && pendingBookmarkName.isEmpty())
            pendingBookmarkName = run.extras->bookmarkName;
        return;
    }
    if (context.hasLink) {
        auto &extras = run.extras.ref();
        extras.linkUrl = context.linkUrl;
        extras.linkTooltip = context.linkTooltip;
        extras.linkTargetType = context.linkTargetType;
        extras.linkTarget = context.linkTarget;
        extras.linkBookmarkName = context.linkBookmarkName;
    }
    if (context.changeType != 0) {
        auto &extras = run.extras.ref();
        extras.changeType = context.changeType;
        extras.changeAuthor = context.changeAuthor;
        extras.changeDate = context.changeDate;
        extras.previousCharFormat.reset();
    }
    if (!context.crossRefTarget.isEmpty())
        run.extras.ref().crossRefTarget = context.crossRefTarget;
    // A run made here for markup without words (a field's tags, a bookmark
    // alone) was read with no properties: it takes its paragraph's, as
    // words typed beside it do.
    if (run.text.isEmpty() && run.charFormat->keptProperties.isEmpty() && run.charFormat.constRef() == BxCharFormat())
        inheritParagraphRunFormat(*run.charFormat);
    runFormats.share(run.charFormat, formatKey(run.charFormat.constRef()));
    paragraph.runs.append(std::move(run));
}

bool BxDocxParserPrivate::readInlineChild(QXmlStreamReader &reader, BxParagraph &paragraph,
                                          const BxDocxInlineContext &context)
{
    const QStringView name = reader.name();
    if (context.depth >= MaxInlineDepth) {
        skipElement(reader);
        return false;
    }
    BxDocxInlineContext inner = context;
    inner.depth = context.depth + 1;

    if (name == u"r") {
        BxRun run;
        // The run's own attributes (revision ids): they stay with its words
        // and with the drawings it holds.
        const QString runAttributes = keptElementAttributes(reader.attributes());
        const size_t imagesBefore = pendingImages.size();
        const size_t shapesBefore = pendingShapes.size();
        BxParagraph *const savedParagraph = std::exchange(inlineParagraph, &paragraph);
        const bool read = parseRun(reader, run);
        inlineParagraph = savedParagraph;
        if (!read)
            return false;
        if (!runAttributes.isEmpty())
            run.extras.ref().keptAttributes = runAttributes;
        for (size_t i = imagesBefore; i < pendingImages.size(); ++i) {
            pendingReadOrder.insert(pendingImages[i].get(), ++pendingReadCounter);
            if (!runAttributes.isEmpty())
                pendingImages[i]->extras.ref().anchorRunAttributes = runAttributes;
        }
        for (size_t i = shapesBefore; i < pendingShapes.size(); ++i) {
            pendingReadOrder.insert(pendingShapes[i].get(), ++pendingReadCounter);
            if (!runAttributes.isEmpty())
                pendingShapes[i]->extras.ref().anchorRunAttributes = runAttributes;
        }
        // A picture met before any visible text of its paragraph (and of its
        // own run) stood before the text.
        if (!hasVisibleText(paragraph)) {
            for (size_t i = imagesBefore; i < pendingImages.size(); ++i) {
                if (!hasVisibleText(run.text.left(pictureOffsetsInRun.value(pendingImages[i].get()))))
                    picturesBeforeText.insert(pendingImages[i].get());
            }
        }
        if (imagesBefore < pendingImages.size())
            pictureRuns.insert(pendingImages[imagesBefore].get(), run);
        // A picture set in the line among words: it keeps the run's
        // properties and the words before it, and goes back there. A run
        // holding only the picture (and a bookmark begun before it) is the
        // picture's, not an empty one; one holding words too keeps them.
        // Among the words of a link or of an insertion it goes back there
        // too, inside that element.
        // So do the pictures of one Word group, which stand where it does.
        const bool amongLinkOrInsertion = context.depth == 1 && (context.hasLink || context.changeType == 1);
        const auto oneDrawing = [&] {
            const int group = pendingImages.size() > imagesBefore ? pendingImages[imagesBefore]->inGroupOf : 0;
            return pendingImages.size() == imagesBefore + 1
                   || (group >= 1 && std::all_of(pendingImages.cbegin() + qsizetype(imagesBefore), pendingImages.cend(),
                                                 [group](const auto &image) { return image->inGroupOf == group; }));
        };
        if (pendingImages.size() > imagesBefore && oneDrawing()
            && (amongLinkOrInsertion || (context.depth == 0 && !context.hasLink && context.changeType == 0))) {
            bool placed = true;
            for (size_t i = imagesBefore; i < pendingImages.size(); ++i)
                placed = placePictureAmongWords(paragraph, run, *pendingImages[i]) && placed;
            if (placed && run.text.isEmpty())
                return true;
        }
        // A run that held only pictures before any words of its paragraph is
        // theirs, not an empty one: they are written back in runs of their
        // own (with its attributes and properties).
        if (pendingImages.size() > imagesBefore && run.text.isEmpty() && run.extras->extraXml.isEmpty()
            && run.extras->fieldRaw.isEmpty() && run.extras->bookmarkName.isEmpty() && !runHeldReferenceMark
            && context.depth == 0 && !context.hasLink && context.changeType == 0 && !hasVisibleText(paragraph))
            return true;
        if (context.depth == 0 && !fieldFrames.isEmpty() && fieldFrames.constLast().state == 2
            && pendingFormFieldKind == 1 && run.extras->formFieldKind == 0) {
            run.extras.ref().formFieldName = pendingFormFieldName;
            run.extras.ref().formFieldKind = 1;
        }
        if (runHeldReferenceMark && run.text.isEmpty() && run.extras->extraXml.isEmpty() && run.extras->formFieldKind == 0) {
            // The run only carried a field's begin, instruction or separator,
            // or the mark of a note or a comment: structure, not text, which
            // the fields, notes and comments bring back on writing.
            BxDocxInlineContext mark = context;
            mark.dropEmptyRuns = true;
            appendRun(paragraph, run, mark);
        } else {
            const qsizetype runsBefore = paragraph.runs.size();
            // A run that held nothing but shapes is theirs.
            const bool shapesAlone = pendingShapes.size() > shapesBefore && run.text.isEmpty()
                                     && run.extras->extraXml.isEmpty() && run.extras->fieldRaw.isEmpty()
                                     && run.extras->bookmarkName.isEmpty() && run.extras->formFieldKind == 0
                                     && !runHeldReferenceMark && context.depth == 0
                                     && !context.hasLink && context.changeType == 0;
            appendRun(paragraph, run, context);
            if (shapesAlone && paragraph.runs.size() == runsBefore + 1) {
                for (size_t i = shapesBefore; i < pendingShapes.size(); ++i)
                    shapeHostRuns.insert(pendingShapes[i].get(), runsBefore);
            }
        }
        if (!trailingFieldMarkup.isEmpty()) {
            // Field structure after the run's text stands after it.
            BxRun tail;
            tail.charFormat = paragraph.runs.isEmpty() ? tail.charFormat : paragraph.runs.constLast().charFormat;
            tail.extras.ref().fieldRaw = std::exchange(trailingFieldMarkup, QByteArray());
            appendRun(paragraph, tail, context);
        }
    } else if (name == u"fldSimple") {
        readSimpleField(reader, paragraph, inner);
    } else if (name == u"hyperlink") {
        inner.dropEmptyRuns = false;
        readHyperlink(reader, paragraph, inner);
    } else if (name == u"ins" || name == u"moveTo") {
        inner.changeType = 1;
        inner.changeAuthor = wAttr(reader, "author");
        inner.changeDate = QDateTime::fromString(wAttr(reader, "date"), Qt::ISODate);
        readInlineContent(reader, paragraph, name.toString(), inner);
    } else if (name == u"del" || name == u"moveFrom") {
        BxDocxInlineContext deletion = inner;
        deletion.changeType = 2;
        deletion.changeAuthor = wAttr(reader, "author");
        deletion.changeDate = QDateTime::fromString(wAttr(reader, "date"), Qt::ISODate);
        readDeletedText(reader, paragraph, name.toString(), deletion);
    } else if (name == u"oMath") {
        // The equation run keeps the element it was read from: a save writes
        // it back as it stood unless the run's LaTeX was changed.
        const QByteArray markup = brixo::Doc::captureXmlSubtree(reader);
        QString mathError;
        const QString latex = officeMathLatex(markup, &mathError);
        if (!mathError.isEmpty())
            lastError = mathError;
        if (!latex.isEmpty()) {
            BxRun run;
            run.text = QLatin1Char('$') + latex + QLatin1Char('$');
            run.charFormat->fontFamily = QStringLiteral("JetBrains Mono");
            run.extras.ref().extraXml = markup;
            appendRun(paragraph, run, context);
        }
    } else if (name == u"oMathPara") {
        // A display equation inside a paragraph: each equation becomes an
        // equation run, so that none is lost. A group of one equation keeps
        // the whole element, so that a save writes it back as display math
        // with its properties; equations of a larger group keep their own.
        const QByteArray group = brixo::Doc::captureXmlSubtree(reader);
        QList<QPair<QString, QByteArray>> equations;
        QXmlStreamReader inner(wrapWithNamespaces(group));
        int depth = 0;
        while (!inner.atEnd()) {
            const QXmlStreamReader::TokenType token = inner.readNext();
            if (token == QXmlStreamReader::EndElement)
                --depth;
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (++depth != 3 || inner.name() != u"oMath")
                continue;
            --depth; // the capture consumes the end tag
            const QByteArray markup = brixo::Doc::captureXmlSubtree(inner);
            QString mathError;
            const QString latex = officeMathLatex(markup, &mathError);
            if (!mathError.isEmpty())
                lastError = mathError;
            if (!latex.isEmpty())
                equations.append({latex, markup});
        }
        for (const auto &[latex, markup] : std::as_const(equations)) {
            if (collectsDisplayMath && paragraph.runs.isEmpty()
                && paragraph.styleName.startsWith(QLatin1String("BxMathBlock"))) {
                pendingDisplayMath << latex;
                continue;
            }
            BxRun run;
            run.text = QLatin1Char('$') + latex + QLatin1Char('$');
            run.charFormat->fontFamily = QStringLiteral("JetBrains Mono");
            run.extras.ref().extraXml = equations.size() == 1 ? group : markup;
            appendRun(paragraph, run, context);
        }
    } else if (name == u"sdt") {
        while (!reader.atEnd()) {
            const QXmlStreamReader::TokenType token = reader.readNext();
            if (token == QXmlStreamReader::EndElement && reader.name() == u"sdt")
                break;
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (reader.name() == u"sdtContent") {
                BxDocxInlineContext content = inner;
                content.dropEmptyRuns = true;
                readInlineContent(reader, paragraph, u"sdtContent", content);
            }
            else
                skipElement(reader);
        }
    } else if (name == u"smartTag" || name == u"customXml") {
        // Wrappers that only label their runs: the runs are read as they are.
        inner.dropEmptyRuns = false;
        readInlineContent(reader, paragraph, name.toString(), inner);
    } else if (name == u"bookmarkStart") {
        const QString bookmark = wAttr(reader, "name");
        if (!bookmark.isEmpty()) {
            // Two bookmarks at one spot: the earlier one keeps its own place on
            // an empty run rather than being replaced.
            flushPendingBookmarks(paragraph);
            pendingBookmarkName = bookmark;
        }
        skipElement(reader);
    } else if (name == u"bookmarkEnd") {
        skipElement(reader);
    } else if (name == u"commentRangeStart" || name == u"commentRangeEnd") {
        bool ok = false;
        const int id = wAttr(reader, "id").toInt(&ok, 10);
        if (ok && noteCommentSink) {
            if (!noteCommentSink->contains(id))
                noteCommentSink->append(id);
        } else if (ok) {
            const bool start = name == u"commentRangeStart";
            auto &map = start ? commentStartBlocks : commentEndBlocks;
            if (!map.contains(id)) {
                map.insert(id, qMakePair(currentSectionIndex, currentBlockIndex));
                if (tableDepth == 0)
                    (start ? commentStartOffsets : commentEndOffsets).insert(id, int(paragraph.plainText().size()));
            }
        }
        skipElement(reader);
    } else {
        appendExtra(paragraph.extras.ref().extraXml, brixo::Doc::captureXmlSubtree(reader));
    }
    return true;
}

bool BxDocxParserPrivate::placePictureAmongWords(const BxParagraph &paragraph, const BxRun &run, BxImage &image)
{
    // The words of the picture's own run before it count as words before it.
    const QString before = paragraph.plainText() + run.text.left(pictureOffsetsInRun.value(&image));
    if (!hasVisibleText(before) || !run.extras->extraXml.isEmpty()
        || !run.extras->fieldRaw.isEmpty() || (!run.extras->bookmarkName.isEmpty() && !run.text.isEmpty())
        || run.extras->formFieldKind != 0 || run.extras->changeType != 0 || !run.extras->linkUrl.isEmpty()
        || runHeldReferenceMark || !fieldFrames.isEmpty())
        return false;
    // A floating picture anchored in its run among the words goes back into
    // that run too, wherever its offsets are measured from: the run's
    // paragraph is its anchor all the same.
    const bool inLine = image.placement == int(brixo::Doc::BxImagePlacement::Inline) && !image.hasPosition;
    if (!inLine && !image.hasPosition)
        return false;
    brixo::Doc::BxBlockExtras &extras = image.extras.ref();
    extras.anchorTextBefore = before;
    const QString &kept = run.charFormat->keptProperties;
    if (!kept.isEmpty() && kept != kNoKeptProperties)
        extras.anchorLeadFormat = run.charFormat.constRef();
    // A bookmark begun right before the picture stands before it again.
    if (!run.extras->bookmarkName.isEmpty()) {
        BxRun holder;
        holder.extras.ref().bookmarkName = run.extras->bookmarkName;
        extras.anchorRunsBefore = {holder};
    }
    return true;
}

void BxDocxParserPrivate::noteShapesTextBefore(size_t from, const BxRun &run)
{
    if (!inlineParagraph)
        return;
    const QString before = inlineParagraph->plainText() + run.text;
    for (size_t i = from; i < pendingShapes.size(); ++i)
        shapeTextBefore.insert(pendingShapes[i].get(), before);
    for (const auto &connector : pendingConnectors) {
        if (!connectorTextBefore.contains(connector.get()))
            connectorTextBefore.insert(connector.get(), before);
    }
}

void BxDocxParserPrivate::flushPendingBookmarks(BxParagraph &paragraph)
{
    if (pendingBookmarkName.isEmpty())
        return;
    BxRun holder;
    holder.extras.ref().bookmarkName = pendingBookmarkName;
    pendingBookmarkName.clear();
    inheritParagraphRunFormat(*holder.charFormat);
    paragraph.runs.append(holder);
}

void BxDocxParserPrivate::readHyperlink(QXmlStreamReader &reader, BxParagraph &paragraph,
                                        const BxDocxInlineContext &outer)
{
    const BxDocxInlineContext context = linkContext(reader, outer);
    const qsizetype runs = paragraph.runs.size();
    const size_t images = pendingImages.size();
    readInlineContent(reader, paragraph, u"hyperlink", context);
    if (!outer.hasLink)
        keepLinkAroundPictures(paragraph, runs, images, context);
}

void BxDocxParserPrivate::keepLinkAroundPictures(BxParagraph &paragraph, qsizetype runs, size_t images,
                                                 const BxDocxInlineContext &link)
{
    if (pendingImages.size() <= images || runs > paragraph.runs.size())
        return;
    const bool holdsOnlyThePictures =
        std::all_of(paragraph.runs.cbegin() + runs, paragraph.runs.cend(), [](const BxRun &run) {
            return run.text.isEmpty() && run.extras->extraXml.isEmpty() && run.extras->fieldRaw.isEmpty()
                   && run.extras->bookmarkName.isEmpty() && run.extras->formFieldKind == 0
                   && run.extras->crossRefTarget.isEmpty();
        });
    const bool inTextBox = std::any_of(pendingImages.cbegin() + qsizetype(images), pendingImages.cend(),
                                       [this](const auto &image) { return picturesInTextBoxes.contains(image.get()); });
    if (!holdsOnlyThePictures || inTextBox)
        return;
    paragraph.runs.remove(runs, paragraph.runs.size() - runs);
    BxRun carrier;
    auto &extras = carrier.extras.ref();
    extras.linkUrl = link.linkUrl;
    extras.linkTooltip = link.linkTooltip;
    extras.linkTargetType = link.linkTargetType;
    extras.linkTarget = link.linkTarget;
    extras.linkBookmarkName = link.linkBookmarkName;
    for (size_t i = images; i < pendingImages.size(); ++i) {
        brixo::Doc::BxBlockExtras &x = pendingImages[i]->extras.ref();
        x.anchorLink = {carrier};
        // A link inside an insertion: the pictures are the insertion's.
        if (link.changeType == 1 && x.changeType == 0) {
            x.changeType = 1;
            x.changeAuthor = link.changeAuthor;
            x.changeDate = link.changeDate;
        }
    }
}

BxDocxInlineContext BxDocxParserPrivate::linkContext(QXmlStreamReader &reader, const BxDocxInlineContext &outer) const
{
    BxDocxInlineContext context = outer;
    QString url;
    const QString id = rAttr(reader, "id");
    if (!id.isEmpty() && relationships.contains(id))
        url = relationships.value(id);
    QString anchor = wAttr(reader, "anchor");
    context.hasLink = true;
    context.linkTooltip = wAttr(reader, "tooltip");
    // The frame the link opens in; our earlier files named it w:target.
    context.linkTarget = wAttr(reader, "tgtFrame");
    if (context.linkTarget.isEmpty())
        context.linkTarget = wAttr(reader, "target");
    if (!anchor.isEmpty() && !url.isEmpty()) {
        // An anchor beside an outside target is a place in that target, not
        // a bookmark of this document.
        if (!url.contains(QLatin1Char('#')))
            url += QLatin1Char('#') + anchor;
        anchor.clear();
    }
    if (!anchor.isEmpty() && url.isEmpty())
        url = QLatin1Char('#') + anchor;
    if (!anchor.isEmpty()) {
        context.linkTargetType = 4;
        context.linkBookmarkName = anchor;
    } else {
        context.linkBookmarkName.clear();
        context.linkTargetType = url.startsWith(QLatin1String("mailto:")) ? 1
                                 : url.startsWith(QLatin1String("file://")) ? 2
                                                                            : 0;
    }
    context.linkUrl = url;
    return context;
}

// A picture or shape in a deleted run: read as one among the words is, and
// marked with the deletion. A drawing the model keeps as its run's markup
// stays on the deleted run.
void BxDocxParserPrivate::readDeletedDrawing(QXmlStreamReader &reader, BxRun &run,
                                             const BxDocxInlineContext &deletion)
{
    const size_t images = pendingImages.size();
    const size_t shapes = pendingShapes.size();
    if (reader.name() == u"drawing")
        readDrawing(reader, run);
    else if (reader.name() == u"AlternateContent")
        readAlternateContent(reader, run);
    else
        readPict(reader, run);
    if (pendingImages.size() == images + 1)
        pictureOffsetsInRun.insert(pendingImages.back().get(), int(run.text.size()));
    noteShapesTextBefore(shapes, run);
    const auto mark = [&deletion](BxBlock *object) {
        object->extras.edit([&deletion](brixo::Doc::BxBlockExtras &x) {
            x.changeType = 2;
            x.changeAuthor = deletion.changeAuthor;
            x.changeDate = deletion.changeDate;
        });
    };
    for (size_t i = images; i < pendingImages.size(); ++i)
        mark(pendingImages[i].get());
    for (size_t i = shapes; i < pendingShapes.size(); ++i)
        mark(pendingShapes[i].get());
}

void BxDocxParserPrivate::readDeletedText(QXmlStreamReader &reader, BxParagraph &paragraph,
                                          QStringView endName,
                                          const BxDocxInlineContext &deletion)
{
    const QString end = endName.toString();
    const QScopedValueRollback<bool> deleting(readingDeletion, true);
    // A link some programs write inside the deletion (rather than the
    // deletion inside the link): its runs are deleted words of the link.
    BxDocxInlineContext current = deletion;
    int linkDepth = 0;
    qsizetype linkRuns = 0;  // the paragraph's runs when the link began
    size_t linkImages = 0;   // the pictures read when the link began
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement && reader.name() == end)
            return;
        if (token == QXmlStreamReader::EndElement && reader.name() == u"hyperlink" && linkDepth > 0
            && --linkDepth == 0) {
            // A link that held only deleted pictures goes back around them.
            keepLinkAroundPictures(paragraph, linkRuns, linkImages, current);
            current = deletion;
        }
        if (token == QXmlStreamReader::StartElement && reader.name() == u"hyperlink" && !deletion.hasLink
            && linkDepth++ == 0) {
            current = linkContext(reader, deletion);
            linkRuns = paragraph.runs.size();
            linkImages = pendingImages.size();
        }
        if (token != QXmlStreamReader::StartElement || reader.name() != u"r")
            continue;
        BxRun run;
        const size_t imagesBefore = pendingImages.size();
        // It takes its paragraph's style as the runs around it do; one
        // that states no properties is written back stating none.
        inheritParagraphRunFormat(*run.charFormat);
        run.charFormat->keptProperties = kNoKeptProperties;
        const QString runAttributes = keptElementAttributes(reader.attributes());
        if (!runAttributes.isEmpty())
            run.extras.ref().keptAttributes = runAttributes;
        trailingFieldMarkup.clear();
        while (!reader.atEnd()) {
            const QXmlStreamReader::TokenType inner = reader.readNext();
            if (inner == QXmlStreamReader::EndElement && reader.name() == u"r")
                break;
            if (inner != QXmlStreamReader::StartElement)
                continue;
            // Its properties are kept as read, as those of the runs around it.
            if (reader.name() == u"rPr") {
                const QString kept = readKeptRunProperties(reader, *run.charFormat, nullptr);
                run.charFormat->keptProperties = kept;
            } else if (reader.name() == u"delText" || reader.name() == u"t")
                run.text += reader.readElementText(QXmlStreamReader::SkipChildElements);
            // A deleted field keeps its structure and instruction, as the
            // fields the text holds do.
            else if (reader.name() == u"fldChar")
                readFieldChar(reader, run);
            else if (reader.name() == u"delInstrText" || reader.name() == u"instrText")
                readInstructionText(reader, run);
            else if (reader.name() == u"drawing" || reader.name() == u"AlternateContent" || reader.name() == u"pict")
                readDeletedDrawing(reader, run, deletion);
            else
                skipElement(reader);
        }
        // A deleted picture keeps its place among the words as one outside
        // the deletion does: before the paragraph's words, or between the
        // words it was read between.
        if (pendingImages.size() == imagesBefore + 1) {
            BxImage &picture = *pendingImages.back();
            // The deletion stands in the paragraph or right inside a link,
            // or holds the link.
            const bool amongWords = deletion.depth == 1 || (deletion.depth == 2 && deletion.hasLink);
            if (!hasVisibleText(paragraph) && !hasVisibleText(run.text.left(pictureOffsetsInRun.value(&picture))))
                picturesBeforeText.insert(&picture);
            else if (amongWords)
                placePictureAmongWords(paragraph, run, picture);
        }
        if (!run.text.isEmpty() || !run.extras->fieldRaw.isEmpty() || !run.extras->extraXml.isEmpty()) {
            // The run keeps its own look: deleted text shows struck through
            // because of its change mark, which a rejection or another
            // format's writer must not find in its format. A deletion
            // inside a link stays in the link.
            appendRun(paragraph, run, current);
        }
        if (!trailingFieldMarkup.isEmpty()) {
            BxRun tail;
            tail.charFormat = run.charFormat;
            tail.extras.ref().fieldRaw = std::exchange(trailingFieldMarkup, QByteArray());
            appendRun(paragraph, tail, current);
        }
    }
}

// What a run takes from its paragraph's style before its own properties.
void BxDocxParserPrivate::inheritParagraphRunFormat(BxCharFormat &format) const
{
    if (paragraphStyleFontSize > 0)
        format.fontSize = paragraphStyleFontSize;
    format.bold = inheritedRunFormat.bold;
    format.italic = inheritedRunFormat.italic;
    format.underline = inheritedRunFormat.underline;
    format.strikethrough = inheritedRunFormat.strikethrough;
    if (inheritedRunFormat.color.isValid())
        format.color = inheritedRunFormat.color;
}

bool BxDocxParserPrivate::parseRun(QXmlStreamReader &reader, BxRun &run)
{
    runHeldReferenceMark = false;
    trailingFieldMarkup.clear();
    // Built here and then shared: most runs of a document use one of a few
    // formats, and a run whose format is already pooled costs no copy.
    BxCharFormat format = run.charFormat.constRef();
    inheritParagraphRunFormat(format);
    QString keptProperties = kNoKeptProperties;
    bool symbolFace = false;
    QByteArray symbol; // the markup of the symbol that gave the run its face

    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement && reader.name() == u"r")
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = reader.name();
        if (name != u"rPr" && name != u"fldChar" && name != u"instrText" && inKeptFieldInstruction()) {
            // Inside a kept field's instruction everything belongs to the
            // field, nested fields and their results included.
            runHeldReferenceMark = true;
            keepFieldMarkup(run, brixo::Doc::captureXmlSubtree(reader));
            continue;
        }
        if (name == u"rPr") {
            BxDocxRunChange change;
            keptProperties = readKeptRunProperties(reader, format, &change);
            if (change.previous && run.extras->changeType == 0) {
                run.extras.ref().changeType = 3;
                run.extras.ref().previousCharFormat = change.previous;
                if (!change.author.isEmpty())
                    run.extras.ref().changeAuthor = change.author;
                run.extras.ref().changeDate = change.date;
            }
        } else if (name == u"t") {
            const QString text = reader.readElementText(QXmlStreamReader::SkipChildElements);
            if (fieldShowsText())
                run.text += text;
        } else if (name == u"tab" && !run.extras->positionalTab.isSet()) {
            run.text += QChar(0x0009);
            skipElement(reader);
        } else if (name == u"ptab" && !run.text.contains(QChar(0x0009))) {
            // A tab at the margin or the indent; the run's tabs are all of
            // this kind, so one beside ordinary tabs stays kept markup.
            brixo::Doc::BxPositionalTab tab;
            const QString alignment = wAttr(reader, "alignment");
            tab.alignment = alignment == u"center" ? 1 : alignment == u"right" ? 2 : 0;
            tab.fromIndent = wAttr(reader, "relativeTo") == u"indent";
            tab.leader = brixo::Doc::tabLeaderFromName(wAttr(reader, "leader"));
            run.extras.ref().positionalTab = tab;
            run.text += QChar(0x0009);
            skipElement(reader);
        } else if (name == u"br") {
            const QString type = wAttr(reader, "type");
            if (type == u"page")
                run.text += QChar(0x000C);
            else if (type == u"column" && inBodyParagraph)
                run.text += QChar(0x000B);
            else
                run.text += QChar(0x2028);
            skipElement(reader);
        } else if (name == u"cr") {
            run.text += QChar(0x2028);
            skipElement(reader);
        } else if (name == u"drawing" || name == u"AlternateContent") {
            // Where among the run's words a picture or shape stands.
            const size_t images = pendingImages.size();
            const size_t shapes = pendingShapes.size();
            if (name == u"drawing")
                readDrawing(reader, run);
            else
                readAlternateContent(reader, run);
            for (size_t i = images; i < pendingImages.size(); ++i)
                pictureOffsetsInRun.insert(pendingImages[i].get(), int(run.text.size()));
            noteShapesTextBefore(shapes, run);
        } else if (name == u"pict") {
            const size_t images = pendingImages.size();
            const size_t shapes = pendingShapes.size();
            readPict(reader, run);
            for (size_t i = images; i < pendingImages.size(); ++i)
                pictureOffsetsInRun.insert(pendingImages[i].get(), int(run.text.size()));
            noteShapesTextBefore(shapes, run);
        } else if (name == u"footnoteReference" || name == u"endnoteReference") {
            const bool foot = name == u"footnoteReference";
            const int id = brixo::Doc::decimalInt(wAttr(reader, "id"));
            if ((foot ? footnoteTexts : endnoteTexts).contains(id)) {
                run.text += QString::number(id);
                format.verticalAlign = brixo::Doc::VerticalSuperscript;
                run.extras.ref().linkUrl = (foot ? QStringLiteral("#fn-%1") : QStringLiteral("#en-%1")).arg(id);
            }
            skipElement(reader);
        } else if (name == u"footnoteRef" || name == u"endnoteRef" || name == u"annotationRef"
                   || name == u"commentReference") {
            runHeldReferenceMark = true;
            skipElement(reader);
        } else if (name == u"fldChar") {
            runHeldReferenceMark = true;
            readFieldChar(reader, run);
        } else if (name == u"instrText") {
            runHeldReferenceMark = true;
            readInstructionText(reader, run);
        } else if (name == u"sym") {
            // A symbol-font character: kept as the character it names, in its
            // font when the run has nothing else to show.
            bool ok = false;
            const uint code = wAttr(reader, "char").toUInt(&ok, 16);
            const QString font = wAttr(reader, "font");
            const QByteArray markup = brixo::Doc::captureXmlSubtree(reader);
            if (ok && code > 0 && code < 0x110000 && !(code >= 0xD800 && code < 0xE000)) {
                if (run.text.isEmpty() && !font.isEmpty()) {
                    format.fontFamily = font;
                    format.latinFontFamily = font;
                    // The face is the symbol's, which the run's properties do not say.
                    symbolFace = true;
                    symbol = markup;
                } else {
                    symbol.clear();
                }
                run.text += QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1);
            }
        } else if (name == u"ruby") {
            readRuby(reader, run, format, keptProperties);
        } else {
            appendExtra(run.extras.ref().extraXml, brixo::Doc::captureXmlSubtree(reader));
        }
    }
    if (!symbolFace) {
        format.keptProperties = keptProperties;
    } else if (!symbol.isEmpty() && !keptProperties.isEmpty() && run.extras->extraXml.isEmpty()
               && run.extras->fieldRaw.isEmpty() && run.text.size() <= 2
               && run.text.toUcs4().size() == 1) {
        // A run of one symbol alone is written back as the symbol it was
        // read as, with its properties as read, while its format and its
        // character stay.
        format.keptProperties = (keptProperties == kNoKeptProperties ? QString() : keptProperties)
                                + QString::fromUtf8(symbol);
    }
    run.charFormat = runFormats.shared(format, formatKey(format));
    if (!pendingBookmarkName.isEmpty()) {
        run.extras.ref().bookmarkName = pendingBookmarkName;
        pendingBookmarkName.clear();
    }
    return !reader.hasError();
}

namespace {

// ST_RubyAlign as the model's alignment.
int rubyAlignmentOf(QStringView value)
{
    if (value == u"center")
        return brixo::Doc::RubyCenter;
    if (value == u"right" || value == u"rightVertical")
        return brixo::Doc::RubyRight;
    if (value == u"distributeLetter" || value == u"distributeSpace")
        return brixo::Doc::RubyDistribute;
    return brixo::Doc::RubyLeft;
}

// The alignment and the reading's size (w:hps, in half-points) of a kept
// w:rubyPr, whose prefix is the document's.
void readRubyProperties(const QByteArray &markup, BxRuby &ruby)
{
    QXmlStreamReader reader(markup);
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = reader.qualifiedName();
        const QStringView value = reader.attributes().value(QLatin1String("w:val"));
        if (name == u"w:rubyAlign") {
            ruby.alignment = rubyAlignmentOf(value);
        } else if (name == u"w:hps") {
            bool ok = false;
            const double halfPoints = value.toDouble(&ok);
            if (ok && halfPoints > 0 && halfPoints < 3200)
                ruby.fontSize = halfPoints / 2;
        }
    }
}

} // namespace

// w:ruby (ECMA-376 17.3.3.25): its properties, the reading's runs in w:rt and
// the base's runs in w:rubyBase. The base's words are the paragraph's, in the
// format of the base's run; the reading and the properties as written go
// with that format's ruby.
void BxDocxParserPrivate::readRuby(QXmlStreamReader &reader, BxRun &run, BxCharFormat &format,
                                   QString &keptProperties)
{
    BxRuby ruby = format.ruby;
    ruby.baseText.clear();
    ruby.rubyText.clear();
    QByteArray rubyProperties;
    QByteArray readingProperties;
    QString *part = nullptr;
    QStringView partName;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (reader.name() == u"ruby")
                break;
            if (part && reader.name() == partName)
                part = nullptr;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = reader.name();
        if (name == u"rubyPr") {
            rubyProperties = brixo::Doc::captureXmlSubtree(reader);
            readRubyProperties(rubyProperties, ruby);
        } else if (name == u"rt" || name == u"rubyBase") {
            const bool base = name == u"rubyBase";
            part = base ? &ruby.baseText : &ruby.rubyText;
            partName = base ? QStringView(u"rubyBase") : QStringView(u"rt");
        } else if (part && name == u"rPr") {
            if (part == &ruby.baseText)
                keptProperties = readKeptRunProperties(reader, format, nullptr);
            else
                readingProperties = brixo::Doc::captureXmlSubtree(reader);
        } else if (part && name == u"t") {
            *part += reader.readElementText(QXmlStreamReader::SkipChildElements);
        } else if (part && name == u"r") {
            continue;
        } else {
            skipElement(reader);
        }
    }
    if (ruby.baseText.isEmpty())
        return;
    run.text += ruby.baseText;
    if (ruby.rubyText.isEmpty())
        return;
    ruby.keptProperties = QString::fromUtf8(rubyProperties + readingProperties);
    format.ruby = ruby;
}

QString BxDocxParserPrivate::readKeptRunProperties(QXmlStreamReader &reader, BxCharFormat &format,
                                                  BxDocxRunChange *change)
{
    const QByteArray properties =
        readKeptCopy(reader, [&](QXmlStreamReader &copy) { parseRunProperties(copy, format, change); });
    return !properties.isEmpty() && keptPropertiesWritable(properties) ? QString::fromUtf8(properties) : QString();
}

// A DrawingML drawing in a run. A drawing that gives neither a picture nor a
// shape nor a text box (a SmartArt diagram, a chart, any graphic the model
// does not hold) is kept as it stands in the run, so that a save writes it
// back with the parts it refers to.
void BxDocxParserPrivate::readDrawing(QXmlStreamReader &reader, BxRun &run)
{
    const QByteArray captured = brixo::Doc::captureXmlSubtree(reader);
    if (captured.isEmpty())
        return;
    if (captured.contains("wordprocessingGroup") && readWordGroup(captured))
        return;
    const size_t images = pendingImages.size();
    const size_t shapes = pendingShapes.size();
    const size_t connectors = pendingConnectors.size();
    const QByteArray wrapped = wrapWithNamespaces(captured);
    QXmlStreamReader inner(wrapped);
    const BxDocxTableRows rows(*this, inner, wrapped);
    while (!inner.atEnd()) {
        if (inner.readNext() != QXmlStreamReader::StartElement || inner.name() != u"drawing")
            continue;
        auto image = std::make_unique<BxImage>();
        if (parseDrawing(inner, *image)) {
            // A picture alone keeps the drawing it was read from: a save
            // writes it back while the picture has the values it gives.
            if (pendingShapes.size() == shapes && pendingConnectors.size() == connectors)
                image->extras.ref().extraXml = captured;
            pendingImages.push_back(std::move(image));
        }
        break;
    }
    const bool produced = pendingImages.size() > images || pendingShapes.size() > shapes
                          || pendingConnectors.size() > connectors;
    if (!produced)
        appendExtra(run.extras.ref().extraXml, captured);
    keepShapeDrawing(captured, images, shapes, connectors);
}

// A VML drawing in a run. A shape or text box read alone from it keeps it,
// as one from a DrawingML drawing does.
void BxDocxParserPrivate::readPict(QXmlStreamReader &reader, BxRun &run)
{
    const QByteArray captured = brixo::Doc::captureXmlSubtree(reader);
    if (captured.isEmpty())
        return;
    if (captured.contains(":group") && readVmlGroup(captured))
        return;
    const size_t images = pendingImages.size();
    const size_t shapes = pendingShapes.size();
    const size_t connectors = pendingConnectors.size();
    const QByteArray wrapped = wrapWithNamespaces(captured);
    QXmlStreamReader inner(wrapped);
    const BxDocxTableRows rows(*this, inner, wrapped);
    while (!inner.atEnd()) {
        if (inner.readNext() != QXmlStreamReader::StartElement || inner.name() != u"pict")
            continue;
        parsePict(inner);
        break;
    }
    // A drawing the model has no object for (WordArt, a shape of a preset
    // type) stays in its run as read, as an unread markup-compatibility
    // wrapper does. A watermark belongs to the page, which holds it.
    const bool watermark = captured.contains("PowerPlusWaterMarkObject") || captured.contains("WordPictureWatermark");
    if (pendingImages.size() == images && pendingShapes.size() == shapes && pendingConnectors.size() == connectors
        && !watermark) {
        appendExtra(run.extras.ref().extraXml, captured);
        return;
    }
    // A picture alone keeps the markup it was read from, as one of a
    // DrawingML drawing does.
    if (pendingImages.size() == images + 1 && pendingShapes.size() == shapes && pendingConnectors.size() == connectors
        && !picturesInTextBoxes.contains(pendingImages.back().get()))
        pendingImages.back()->extras.ref().extraXml = captured;
    keepShapeDrawing(captured, images, shapes, connectors);
}

// A shape or text box read alone from a drawing keeps that drawing (with
// its markup-compatibility wrapper and fallback): a save writes it back
// while the shape has the values it gives. A group or a canvas, which the
// model holds as one box or not at all, is written from the model.
void BxDocxParserPrivate::keepShapeDrawing(const QByteArray &captured, size_t images, size_t shapes,
                                          size_t connectors)
{
    // Pictures read in the shape's own text box are kept in its drawing.
    const bool outsideTheBox = std::any_of(pendingImages.cbegin() + qsizetype(std::min(images, pendingImages.size())),
                                           pendingImages.cend(),
                                           [this](const auto &image) { return !picturesInTextBoxes.contains(image.get()); });
    if (pendingShapes.size() != shapes + 1 || pendingImages.size() < images || outsideTheBox
        || pendingConnectors.size() != connectors)
        return;
    if (captured.contains("wordprocessingGroup") || captured.contains("wordprocessingCanvas")
        || !textBoxesOfDrawing(QString::fromUtf8(captured)))
        return;
    brixo::Doc::BxShape &shape = *pendingShapes.back();
    shape.extras.ref().extraXml = captured;
    // The paragraphs of its text boxes as read: while the model still has
    // them, the boxes are written as they were.
    shape.textBlocksDigest = textBlocksDigest(shape);
}

// Markup-compatibility wrapper inside a run: the first branch that yields a
// picture, a shape or a text box is read; when none does, the wrapper is kept
// verbatim so that nothing is lost.
void BxDocxParserPrivate::readAlternateContent(QXmlStreamReader &reader, BxRun &run)
{
    const QByteArray captured = brixo::Doc::captureXmlSubtree(reader);
    if (captured.isEmpty())
        return;
    const size_t images = pendingImages.size();
    const size_t shapes = pendingShapes.size();
    const size_t connectors = pendingConnectors.size();
    const QByteArray wrapped = wrapWithNamespaces(captured);
    QXmlStreamReader inner(wrapped);
    const BxDocxTableRows rows(*this, inner, wrapped);
    bool produced = false;
    drawingTextWrap.clear();
    while (!inner.atEnd() && !produced) {
        if (inner.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (inner.name() != u"Choice" && inner.name() != u"Fallback")
            continue;
        const QString branch = inner.name().toString();
        while (!inner.atEnd()) {
            const QXmlStreamReader::TokenType token = inner.readNext();
            if (token == QXmlStreamReader::EndElement && inner.name() == branch)
                break;
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (inner.name() == u"drawing") {
                auto image = std::make_unique<BxImage>();
                const bool savedFallback =
                    std::exchange(drawingHasFallback, branch == u"Choice" && captured.contains(":Fallback"));
                if (parseDrawing(inner, *image))
                    pendingImages.push_back(std::move(image));
                drawingHasFallback = savedFallback;
            } else if (inner.name() == u"pict") {
                parsePict(inner);
            }
        }
        produced = pendingImages.size() > images || pendingShapes.size() > shapes
                   || pendingConnectors.size() > connectors;
    }
    if (!produced)
        appendExtra(run.extras.ref().extraXml, captured);
    if (pendingShapes.size() == shapes + 1 && pendingImages.size() == images)
        takeDrawingOutline(captured, *pendingShapes.back());
    // A shape read from the fallback floats with the wrap of Word's own
    // drawing, over the wrap its VML would have alone.
    for (size_t i = shapes; !drawingTextWrap.isEmpty() && i < pendingShapes.size(); ++i)
        pendingShapes[i]->placementRaw =
            brixo::Doc::keptAttributesText({qMakePair(QStringLiteral("textWrap"), drawingTextWrap)});
    keepShapeDrawing(captured, images, shapes, connectors);
}

} // namespace brixo::Docx
