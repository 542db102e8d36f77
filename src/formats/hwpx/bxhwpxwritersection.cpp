// Section files: the section element, the body walk with host paragraphs
// for objects, paragraphs with their runs, fields and controls, the section
// properties, text elements, line segments and their repair pass.

#include "formats/hwpx/bxhwpxwriter_p.h"

#include "doc/bxfloatingtable.h"
#include "doc/bxcodeblock.h"
#include "doc/bxconnector.h"
#include "doc/bxdocument.h"
#include "doc/bxhwpxlisthelpers.h"
#include "doc/bximage.h"
#include "doc/bxmarginconvention.h"
#include "doc/bxmathblock.h"
#include "doc/bxpagebreak.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "doc/bxshape.h"
#include "doc/bxshapegroup.h"
#include "doc/bxtable.h"
#include "doc/bxtablecell.h"
#include "doc/bxwordplace.h"
#include "formats/hwpx/bxhwpxhelpers.h"
#include "formats/hwpx/bxhwpxstories.h"
#include "package/bxrawxml.h"

#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>
#include <utility>

using namespace brixo::Doc;

namespace brixo::Hwpx {

BxParaFormat anchorParagraphFormat(const BxBlock &block);
BxTableCell paragraphBorderSpec(const BxParaFormat &format);

namespace {

bool isSpecialChar(QChar c)
{
    const char16_t u = c.unicode();
    return u == 0x0009 || u == 0x00A0 || u == 0x00AD || u == 0x2005 || u == 0x2028;
}

QString pageNumberTypeName(const BxPageSetup &page)
{
    if (page.pageNumberFormat == u"roman")
        return QStringLiteral("ROMAN_SMALL");
    if (page.pageNumberFormat == u"alpha")
        return QStringLiteral("LATIN_SMALL");
    if (page.pageNumberFormat == u"none")
        return QStringLiteral("NONE");
    return QStringLiteral("DIGIT");
}

// The column count and the gap in HWPUNIT a column control as read gives.
std::pair<int, double> columnsOfControl(const QByteArray &control)
{
    if (control.isEmpty())
        return {0, 0.0};
    QXmlStreamReader reader(control);
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd() && reader.readNext() != QXmlStreamReader::StartElement) {
    }
    const QXmlStreamAttributes attributes = reader.attributes();
    return {hwpxInt(attributes.value(QLatin1String("colCount"))),
            hwpxDouble(attributes.value(QLatin1String("sameGap")))};
}

bool isInTextBox(const BxBlock *block, const QSet<int> &textBoxIds)
{
    const int box = placeInTextBox(block).box;
    return box >= 1 && textBoxIds.contains(box);
}

// The run that carries the section's properties (ending at `end`) goes on
// into the run written right after it when that run has the same character
// format and nothing else on its tag: one run, as the file had it.
void joinSectionRun(QByteArray &bytes, qint64 end, int charPrId)
{
    static const QByteArray close = "</hp:run>";
    if (end < close.size() || end > bytes.size() || bytes.mid(end - close.size(), close.size()) != close)
        return;
    qint64 next = end;
    while (next < bytes.size() && (bytes.at(next) == ' ' || bytes.at(next) == '\n' || bytes.at(next) == '\r'))
        ++next;
    const QByteArray open = "<hp:run charPrIDRef=\"" + QByteArray::number(charPrId) + "\">";
    if (bytes.mid(next, open.size()) != open)
        return;
    bytes.remove(end - close.size(), next + open.size() - (end - close.size()));
}

bool isTableOrImage(const BxBlock *block)
{
    return block
           && (block->type() == BxBlockType::Table || block->type() == BxBlockType::Image);
}

// An object a paragraph's run holds: a table, a picture or a drawing object.
bool isRunObject(const BxBlock *block)
{
    return isTableOrImage(block)
           || (block
               && (block->type() == BxBlockType::Shape || block->type() == BxBlockType::ShapeGroup
                   || block->type() == BxBlockType::Connector));
}

// A floating table of a model that keeps it before the paragraph it is
// placed against (a Word floating table): HWPX holds it in that paragraph,
// before its words, as the paragraph's own positioned table.
bool floatsFromParagraphAfter(const BxBlock *block)
{
    return block && block->type() == BxBlockType::Table && block->extras->textAnchor == 0
           && brixo::Doc::floatsFromParagraphAfter(static_cast<const BxTable *>(block)->properties);
}

} // namespace

// ---------------------------------------------------------------------------
// Text and line segments

static void writeChangeMark(QXmlStreamWriter &w, const BxHwpxChangeMark &mark, bool end)
{
    w.writeEmptyElement(QStringLiteral("hp:") + mark.name
                        + (end ? QStringLiteral("End") : QStringLiteral("Begin")));
    w.writeAttribute(QStringLiteral("Id"), QString::number(mark.id));
    if (mark.changeId >= 0)
        w.writeAttribute(QStringLiteral("TcId"), QString::number(mark.changeId));
    if (end)
        w.writeAttribute(QStringLiteral("paraend"), QStringLiteral("0"));
}

void writeHancomText(QXmlStreamWriter &w, const QString &text, BxHwpxLineEnds lineEnds)
{
    QString safe = xmlSafeText(text);
    if (lineEnds == BxHwpxLineEnds::CrLf) {
        safe.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        safe.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        safe.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    }
    // Raw bytes need the writer's device; a writer into a string escapes
    // as it does.
    if (!w.device()) {
        w.writeCharacters(safe);
        return;
    }
    QString escaped;
    escaped.reserve(safe.size());
    for (const QChar c : std::as_const(safe)) {
        switch (c.unicode()) {
        case u'&': escaped += QLatin1String("&amp;"); break;
        case u'<': escaped += QLatin1String("&lt;"); break;
        case u'>': escaped += QLatin1String("&gt;"); break;
        default: escaped += c; break;
        }
    }
    if (escaped.isEmpty())
        w.writeCharacters(QString());
    else
        writeRawXml(w, escaped.toUtf8());
}

void writeHancomTextElement(QXmlStreamWriter &w, const QString &name, const QString &text,
                            BxHwpxLineEnds lineEnds)
{
    const bool formatting = w.autoFormatting();
    w.writeStartElement(name);
    w.setAutoFormatting(false);
    writeHancomText(w, text, lineEnds);
    w.writeEndElement();
    w.setAutoFormatting(formatting);
}

void writeTextElement(QXmlStreamWriter &w, const QString &runText, const BxParaFormat *tabFormat,
                      int *tabIndex, const BxHwpxChangeMark *mark)
{
    // A control character or a lone surrogate would stop the stream writer
    // and with it the whole save: such code units are left out.
    const QString text = xmlSafeText(runText);
    // Hancom closes an empty text element on itself.
    if (!mark && text.isEmpty()) {
        w.writeEmptyElement(QStringLiteral("hp:t"));
        return;
    }
    if (!mark && std::none_of(text.cbegin(), text.cend(), isSpecialChar)) {
        writeHancomTextElement(w, QStringLiteral("hp:t"), text);
        return;
    }
    const bool formatting = w.autoFormatting();
    w.writeStartElement(QStringLiteral("hp:t"));
    w.setAutoFormatting(false);
    if (mark && mark->begin)
        writeChangeMark(w, *mark, false);
    QString buffer;
    for (const QChar c : text) {
        if (!isSpecialChar(c)) {
            buffer += c;
            continue;
        }
        if (!buffer.isEmpty()) {
            writeHancomText(w, buffer);
            buffer.clear();
        }
        switch (c.unicode()) {
        case 0x0009: {
            const bool known = tabFormat && tabIndex && *tabIndex < tabFormat->lines.authoredTabs->widths.size();
            if (known && tabFormat->lines.authoredTabs->widths.at(*tabIndex) == TabAsCharacterWidth) {
                ++*tabIndex;
                buffer += c;
                break;
            }
            w.writeEmptyElement(QStringLiteral("hp:tab"));
            if (known) {
                const int k = (*tabIndex)++;
                const double width = tabFormat->lines.authoredTabs->widths.at(k);
                if (width >= 0)
                    w.writeAttribute(QStringLiteral("width"), QString::number(hwpUnit(width)));
                if (k < tabFormat->lines.authoredTabs->leaders.size())
                    w.writeAttribute(QStringLiteral("leader"),
                                     QString::number(tabFormat->lines.authoredTabs->leaders.at(k)));
                if (k < tabFormat->lines.authoredTabs->types.size())
                    w.writeAttribute(QStringLiteral("type"),
                                     QString::number(tabFormat->lines.authoredTabs->types.at(k)));
            }
            break;
        }
        case 0x00A0: w.writeEmptyElement(QStringLiteral("hp:nbSpace")); break;
        case 0x00AD: w.writeEmptyElement(QStringLiteral("hp:hypen")); break;
        case 0x2005: w.writeEmptyElement(QStringLiteral("hp:fwSpace")); break;
        default: w.writeEmptyElement(QStringLiteral("hp:lineBreak")); break;
        }
    }
    if (!buffer.isEmpty())
        writeHancomText(w, buffer);
    if (mark && mark->end)
        writeChangeMark(w, *mark, true);
    w.writeEndElement();
    w.setAutoFormatting(formatting);
}

// The first segment of those read, where it starts the text.
static QByteArray firstSegmentAsRead(const QByteArray &raw)
{
    const qsizetype start = raw.indexOf("<hp:lineseg ");
    const qsizetype end = start < 0 ? -1 : raw.indexOf("/>", start);
    if (end < 0)
        return {};
    const QByteArray first = raw.mid(start, end + 2 - start);
    return first.contains(" textpos=\"0\"") && isWritableFragment(first, {u"hp"}) ? first : QByteArray();
}

// Segments as read without their vertical places (`vertpos`), for lines
// that no longer stand where they were read.
static QByteArray withoutVerticalPlaces(QByteArray segments)
{
    static const QByteArray name = " vertpos=\"";
    for (qsizetype at = segments.indexOf(name); at >= 0; at = segments.indexOf(name, at)) {
        const qsizetype end = segments.indexOf('"', at + name.size());
        if (end < 0)
            break;
        segments.remove(at, end + 1 - at);
    }
    return segments;
}

void writeLineSegArray(QXmlStreamWriter &w, const BxParaFormat &f, int textLength, bool *risky, bool frameAsRead,
                       bool *linesMoved)
{
    // Lines above that moved leave the places read for these lines stale;
    // the reader lays them out again from the rest of each segment.
    const bool movedAbove = linesMoved && *linesMoved;
    const auto placed = [movedAbove](const QByteArray &segments) {
        return movedAbove ? withoutVerticalPlaces(segments) : segments;
    };
    const QList<int> starts = f.lines.authoredLineStarts();
    if (starts.isEmpty())
        return;
    w.writeStartElement(QStringLiteral("hp:linesegarray"));
    const bool all = f.lines.authoredTextLength < 0 || f.lines.authoredTextLength == textLength;
    // A paragraph whose text is as long as it was read keeps its segments
    // as read; one the user changed gets the segments below.
    const QByteArray asRead = f.lines.lineSegments().markup();
    if (all && f.lines.authoredTextLength >= 0 && !asRead.isEmpty() && isWritableFragment(asRead, {u"hp"})) {
        writeRawXml(w, placed(asRead));
        for (const int pos : starts) {
            if (risky && pos > textLength)
                *risky = true;
        }
        w.writeEndElement();
        return;
    }
    // Changed text in a paragraph whose format is as read: its first line
    // stands where it stood, as wide as it was, so the segment read for it
    // is kept whole (the place on the page, the width, the flags). Where
    // the following lines break is left to the reader to lay out again.
    // Where it was read with several lines, the lines that follow it may
    // stand elsewhere now.
    if (!all && linesMoved && starts.size() > 1)
        *linesMoved = true;
    if (!all && frameAsRead) {
        const QByteArray first = firstSegmentAsRead(asRead);
        if (!first.isEmpty()) {
            writeRawXml(w, placed(first));
            w.writeEndElement();
            return;
        }
    }
    const QList<double> heights = f.lines.authoredLineHeights();
    const int count = all ? int(starts.size()) : 1;
    for (int i = 0; i < count; ++i) {
        const int pos = all ? starts.at(i) : 0;
        if (risky && pos > textLength)
            *risky = true;
        w.writeEmptyElement(QStringLiteral("hp:lineseg"));
        w.writeAttribute(QStringLiteral("textpos"), QString::number(pos));
        if (i < heights.size() && heights.at(i) > 0) {
            const int vertSize = hwpUnit(heights.at(i));
            w.writeAttribute(QStringLiteral("vertsize"), QString::number(vertSize));
            // The baseline travels too, so that the authored layout survives.
            if (f.lines.authoredBaseline > 0)
                w.writeAttribute(QStringLiteral("baseline"),
                                 QString::number(roundHalfAway(f.lines.authoredBaseline * vertSize)));
        }
        if (f.lines.authoredLinePitch > 0)
            w.writeAttribute(QStringLiteral("spacing"), QString::number(hwpUnit(f.lines.authoredLineGap)));
    }
    w.writeEndElement();
}

int repairLineSegments(QByteArray &text)
{
    QXmlStreamReader reader(text);
    reader.setNamespaceProcessing(false);
    QList<QString> elements;
    QList<int> lengths;
    QSet<int> remove;
    int ordinal = 0;
    const auto parent = [&](int up) -> QStringView {
        const qsizetype i = elements.size() - 1 - up;
        return i >= 0 ? QStringView(elements.at(i)) : QStringView();
    };
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QString name = reader.qualifiedName().toString();
            if (!lengths.isEmpty()) {
                if (parent(0) == u"hp:run" && parent(1) == u"hp:p" && name != u"hp:t") {
                    lengths.last() += 8;
                } else if (parent(0) == u"hp:t" && parent(1) == u"hp:run" && parent(2) == u"hp:p") {
                    if (name == u"hp:tab" || name == u"hp:titleMark")
                        lengths.last() += 8;
                    else if (name == u"hp:lineBreak" || name == u"hp:nbSpace" || name == u"hp:fwSpace"
                             || name == u"hp:hypen" || name == u"hp:hyphen")
                        lengths.last() += 1;
                }
            }
            if (name == u"hp:lineseg") {
                if (!lengths.isEmpty() && parent(0) == u"hp:linesegarray" && parent(1) == u"hp:p") {
                    bool ok = false;
                    const int pos = reader.attributes().value(QLatin1String("textpos")).toInt(&ok);
                    if (ok && pos > lengths.last())
                        remove.insert(ordinal);
                }
                ++ordinal;
            }
            if (name == u"hp:p")
                lengths.append(0);
            elements.append(name);
        } else if (token == QXmlStreamReader::EndElement) {
            const QString name = elements.isEmpty() ? QString() : elements.takeLast();
            if (name == u"hp:p" && !lengths.isEmpty())
                lengths.removeLast();
        } else if (token == QXmlStreamReader::Characters && !lengths.isEmpty()) {
            if (parent(0) == u"hp:t" && parent(1) == u"hp:run" && parent(2) == u"hp:p")
                lengths.last() += int(reader.text().size());
        }
    }
    if (reader.hasError() || remove.isEmpty())
        return 0;
    static const QByteArray open = "<hp:lineseg ";
    QByteArray out;
    out.reserve(text.size());
    qsizetype position = 0;
    int occurrence = 0;
    while (true) {
        const qsizetype at = text.indexOf(open, position);
        if (at < 0)
            break;
        const qsizetype close = text.indexOf("/>", at);
        if (close < 0)
            break;
        if (remove.contains(occurrence)) {
            // The segment's own indented line goes with it, so that the file
            // reads as if the segment had never been written.
            qsizetype lineStart = at;
            while (lineStart > position && text.at(lineStart - 1) == ' ')
                --lineStart;
            if (lineStart > position && text.at(lineStart - 1) == '\n')
                --lineStart;
            else
                lineStart = at;
            out.append(text.constData() + position, lineStart - position);
            position = close + 2;
        } else {
            out.append(text.constData() + position, close + 2 - position);
            position = close + 2;
        }
        ++occurrence;
    }
    out.append(text.constData() + position, text.size() - position);
    text = out;
    return int(remove.size());
}

// ---------------------------------------------------------------------------
// Section file

bool BxHwpxWriterPrivate::writeSectionFile(const BxSection &section, int index,
                                           const QString &contentsDir)
{
    const QString path = contentsDir + QStringLiteral("/section%1.xml").arg(index);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        lastError = QStringLiteral("Cannot create section file: %1").arg(path);
        return false;
    }
    // The section is built in memory so that the repair pass, when needed,
    // works on it before anything reaches the disk.
    QByteArray bytes;
    const QByteArray sourceSection =
        sourceHasSections
            ? document->originalPart(QStringLiteral("Contents/section%1.xml").arg(index), BxFileFormat::Hwpx)
            : QByteArray();
    QString asReadText; // the source part, for a section the user left as read
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QXmlStreamWriter w(&buffer);
        // A section Hancom wrote on one line is written again on one line:
        // line breaks and indents between its elements would be changes the
        // user did not make.
        static const QRegularExpression lineBetweenElements(QStringLiteral(">[ \\t]*\\r?\\n[ \\t\\r\\n]*<"));
        w.setAutoFormatting(sourceSection.isEmpty()
                            || lineBetweenElements.match(QString::fromUtf8(sourceSection)).hasMatch());
        w.setAutoFormattingIndent(2);
        w.writeStartDocument();
        segmentsNeedRepair = false;
        // Blocks the user left as read are written as the section held them.
        sectionSplices.clear();
        sectionSource = splicesSourceSections()
                            ? BxSourceText(*document, QStringLiteral("Contents/section%1.xml").arg(index),
                                           int(BxFileFormat::Hwpx))
                            : BxSourceText();
        sectionSourceContext = sectionSource.isEmpty() ? BxDocumentSourceContext() : documentSourceContext(*document);
        // A section the user left as read is written as always, so that
        // everything the writer keeps count of (ids, pictures) stays right,
        // and then is the source's part again.
        const QString sourceText = sectionSource.isEmpty() ? QString() : QString::fromUtf8(sourceSection);
        if (!sourceText.isEmpty() && sectionStandsAsRead(section, sourceText) && splicedIdsAreFree(sourceText))
            asReadText = sourceText;
        sectionIndex = index;
        storyHostMarkup.clear();
        changedStories.clear();
        grains.clear();
        openGrains.clear();
        bodyLinesMoved = false;
        bodyLinesRead = false;
        sectionRunEnd = -1;
        // The root declares what the source's section declared, in its order.
        sectionRootNamespaces =
            sourceHasSections ? rootNamespaces(sourceSection) : QList<QPair<QString, QString>>();
        writeSection(w, section);
        w.writeEndDocument();
        if (w.hasError()) {
            lastError = QStringLiteral("Cannot write section file: %1").arg(path);
            return false;
        }
    }
    bytes = sectionSplices.apply(bytes);
    sectionSplices.clear();
    patchGrains(bytes);
    // The run of the section's controls stands in the paragraph as the
    // source has it: nothing to join.
    if (patchStoryHost(bytes))
        sectionRunEnd = -1;
    storyHostMarkup.clear();
    if (!asReadText.isEmpty()) {
        bytes = mapKeptReferences(asReadText, true, false).toUtf8();
    } else {
        if (sourceHasSections) {
            joinSectionRun(bytes, sectionRunEnd, sectionRunFormatId);
            regroupLeadControls(bytes, sourceSection);
            restoreRunBounds(bytes, sourceSection);
        }
        if (segmentsNeedRepair)
            repairLineSegments(bytes);
        if (sourceHasSections)
            keepSectionLayout(bytes, sourceSection);
    }
    sectionSource = BxSourceText();
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        lastError = QStringLiteral("Cannot write section file: %1 (%2)").arg(path, file.errorString());
        return false;
    }
    file.close();
    if (file.error() != QFileDevice::NoError) {
        lastError = QStringLiteral("Cannot write section file: %1 (%2)").arg(path, file.errorString());
        return false;
    }
    return true;
}

// The section's header and footer lists in the order the source's controls
// gave them, followed by the others in the order the format's own files use.
static QStringList headerFooterOrder(const BxPageSetup &page)
{
    const QStringList known = {QStringLiteral("header"), QStringLiteral("evenHeader"),
                               QStringLiteral("footer"), QStringLiteral("evenFooter")};
    const QJsonDocument kept = QJsonDocument::fromJson(page.sectionRaw.toUtf8());
    QStringList order;
    if (kept.isObject()) {
        for (const QJsonValue &value : kept.object().value(QLatin1String("headerFooterOrder")).toArray()) {
            const QString key = value.toString();
            if (known.contains(key) && !order.contains(key))
                order.append(key);
        }
    }
    for (const QString &key : known) {
        if (!order.contains(key))
            order.append(key);
    }
    return order;
}

void BxHwpxWriterPrivate::writeSection(QXmlStreamWriter &w, const BxSection &section)
{
    w.writeStartElement(QStringLiteral("hs:sec"));
    writeRootNamespaces(w, sectionRootNamespaces,
                        {{QStringLiteral("hs"), QStringLiteral("http://www.hancom.co.kr/hwpml/2011/section")},
                         {QStringLiteral("hp"), QStringLiteral("http://www.hancom.co.kr/hwpml/2011/paragraph")},
                         {QStringLiteral("hc"), QStringLiteral("http://www.hancom.co.kr/hwpml/2011/core")}});
    pendingSection = &section;
    currentSection = &section;
    const BxPageSetup &page = section.pageSetup;
    const QString numberType = pageNumberTypeName(page);
    sectionPageNumberType = numberType;
    auto counter = std::make_shared<int>(1);

    if (page.firstPageHeaderDifferent || !section.firstPageHeader.empty())
        writeHeaderFooter(w, section, QStringLiteral("hp:firstPageHeader"), section.firstPageHeader,
                          false, QStringLiteral("BOTH"), counter.get(), numberType);
    if (page.firstPageFooterDifferent || !section.firstPageFooter.empty())
        writeHeaderFooter(w, section, QStringLiteral("hp:firstPageFooter"), section.firstPageFooter,
                          false, QStringLiteral("BOTH"), counter.get(), numberType);

    const bool evenHeader = page.evenPageHeaderDifferent
                            && !(section.evenPageHeader.empty() && !section.header.empty());
    const bool evenFooter = page.evenPageFooterDifferent
                            && !(section.evenPageFooter.empty() && !section.footer.empty());
    if (!section.header.empty() || !section.footer.empty() || evenHeader || evenFooter) {
        QXmlStreamWriter *writer = &w;
        const BxSection *s = &section;
        pendingHeaderFooterWriter = [this, writer, s, numberType, counter, evenHeader, evenFooter] {
            const BxPageSetup &p = s->pageSetup;
            const QJsonDocument kept = QJsonDocument::fromJson(p.sectionRaw.toUtf8());
            const QJsonObject keptIds = kept.object().value(QLatin1String("headerFooterIds")).toObject();
            const auto write = [&](const QString &key) {
                // A control read from the file keeps its id.
                int keptId = keptIds.value(key).toInt(-1);
                int *id = keptId >= 0 ? &keptId : counter.get();
                if (key == u"header" && !s->header.empty())
                    writeHeaderFooter(*writer, *s, QStringLiteral("hp:header"), s->header, true,
                                      p.evenPageHeaderDifferent ? QStringLiteral("ODD") : QStringLiteral("BOTH"),
                                      id, numberType);
                else if (key == u"evenHeader" && evenHeader)
                    writeHeaderFooter(*writer, *s, QStringLiteral("hp:header"), s->evenPageHeader, true,
                                      QStringLiteral("EVEN"), id, numberType);
                else if (key == u"footer" && !s->footer.empty())
                    writeHeaderFooter(*writer, *s, QStringLiteral("hp:footer"), s->footer, true,
                                      p.evenPageFooterDifferent ? QStringLiteral("ODD") : QStringLiteral("BOTH"),
                                      id, numberType);
                else if (key == u"evenFooter" && evenFooter)
                    writeHeaderFooter(*writer, *s, QStringLiteral("hp:footer"), s->evenPageFooter, true,
                                      QStringLiteral("EVEN"), id, numberType);
            };
            // In the order the file gave them, then those it did not have.
            for (const QString &key : headerFooterOrder(p))
                write(key);
        };
    }

    pendingColumnCount = 0;
    writeBlockList(w, section.blocks, true);

    if (pendingSection || pendingHeaderFooterWriter)
        writeEmptyParagraph(w);
    pendingHeaderFooterWriter = nullptr;
    pendingSection = nullptr;
    currentSection = nullptr;
    w.writeEndElement();
}

void BxHwpxWriterPrivate::writeEmptyParagraph(QXmlStreamWriter &w)
{
    writeParagraphStart(w, 0, 0, false, false, {}, 0);
    w.writeEndElement();
}

QSet<int> BxHwpxWriterPrivate::collectTableCaptions(const std::vector<std::unique_ptr<BxBlock>> &blocks)
{
    QSet<int> captions;
    const int n = int(blocks.size());
    for (int i = 0; i < n; ++i) {
        const BxBlock *block = blocks[size_t(i)].get();
        if (!block
            || (block->type() != BxBlockType::Table && block->type() != BxBlockType::Image
                && block->type() != BxBlockType::Shape && block->type() != BxBlockType::Connector))
            continue;
        QList<const BxParagraph *> taken;
        QString first;
        for (int j = i + 1; j < n; ++j) {
            const BxBlock *next = blocks[size_t(j)].get();
            if (!next || next->type() != BxBlockType::Paragraph)
                break;
            const auto *p = static_cast<const BxParagraph *>(next);
            // The paragraph that holds the object, typed beside it, stands
            // between the object and its caption.
            if (taken.isEmpty() && p->captionRaw.isEmpty() && block->extras->textAnchor != 0
                && p->extras->textAnchor == block->extras->textAnchor)
                continue;
            if (p->captionRaw.isEmpty() || (!taken.isEmpty() && p->captionRaw != first))
                break;
            if (taken.isEmpty())
                first = p->captionRaw;
            taken.append(p);
            captions.insert(j);
        }
        if (!taken.isEmpty())
            tableCaptions.insert(block, taken);
    }
    return captions;
}

QHash<int, QList<int>> BxHwpxWriterPrivate::collectAnchoredObjects(
    const std::vector<std::unique_ptr<BxBlock>> &blocks, const QSet<int> &captions)
{
    QHash<int, QList<int>> anchored;
    QSet<int> taken;
    const int n = int(blocks.size());
    for (int a = 0; a < n; ++a) {
        const BxBlock *block = blocks[size_t(a)].get();
        if (!block || block->type() != BxBlockType::Paragraph)
            continue;
        // The floating tables placed against this paragraph go before its
        // words.
        const auto tablesBefore = [&](int from, QList<int> &list) {
            for (int back = from - 1; back >= 0; --back) {
                if (captions.contains(back) || isInTextBox(blocks[size_t(back)].get(), textBoxIds))
                    continue;
                if (!floatsFromParagraphAfter(blocks[size_t(back)].get()) || taken.contains(back))
                    break;
                list.prepend(back);
            }
        };
        if (block->extras->textAnchor == 0) {
            QList<int> list;
            tablesBefore(a, list);
            for (int k : std::as_const(list))
                taken.insert(k);
            if (!list.isEmpty())
                anchored.insert(a, list);
            continue;
        }
        QList<int> list;
        const auto passes = [&](int i) {
            const BxBlock *b = blocks[size_t(i)].get();
            if (!b || b->extras->textAnchor != block->extras->textAnchor || taken.contains(i))
                return false;
            if (isInTextBox(b, textBoxIds))
                return false;
            // A shape set as a character (an equation) stands in the text of
            // its paragraph as a table or a picture does; a floating one is
            // held there at its place among the words.
            // A connector or a group the reader tied to the paragraph floats
            // from its place among the words; a drawing object of a group of
            // pictures is written with the group.
            if (isTableOrImage(b) || b->type() == BxBlockType::Connector || b->type() == BxBlockType::ShapeGroup
                || isCompleteGroupShape(b))
                return true;
            if (b->type() != BxBlockType::Shape)
                return false;
            const auto &shape = static_cast<const BxShape &>(*b);
            return standsInText(shape) || floatsFromParagraph(shape);
        };
        // What a text box holds is written with the box.
        int back = a - 1;
        for (; back >= 0; --back) {
            if (captions.contains(back) || isInTextBox(blocks[size_t(back)].get(), textBoxIds))
                continue;
            if (!passes(back))
                break;
            list.prepend(back);
        }
        // Paragraphs the user split off this one (Return, lines pasted)
        // stand between its words and the objects read in it; the objects
        // stay in it, where the file had them.
        const auto splitOff = [&](int i) {
            const BxBlock *b = blocks[size_t(i)].get();
            return b && b->type() == BxBlockType::Paragraph && b->extras->textAnchor == 0 && !captions.contains(i)
                   && !isInTextBox(b, textBoxIds);
        };
        int i = a + 1;
        for (; i < n; ++i) {
            if (captions.contains(i) || isInTextBox(blocks[size_t(i)].get(), textBoxIds))
                continue;
            if (passes(i)) {
                list.append(i);
                continue;
            }
            int past = i;
            while (past < n && splitOff(past))
                ++past;
            if (past == i || past >= n || !passes(past))
                break;
            i = past - 1;
        }
        // Objects read together from a paragraph without words, one of
        // which the user typed beside, stay in one paragraph: this one takes
        // the rest of them that stand before and after it.
        int group = 0;
        for (const int k : std::as_const(list)) {
            if (blocks[size_t(k)]->extras->anchorGroup > 0) {
                group = blocks[size_t(k)]->extras->anchorGroup;
                break;
            }
        }
        for (; group > 0 && back >= 0; --back) {
            const BxBlock *b = blocks[size_t(back)].get();
            if (captions.contains(back) || isInTextBox(b, textBoxIds))
                continue;
            if (!isRunObject(b) || b->extras->anchorGroup != group || b->extras->textAnchor != 0 || taken.contains(back))
                break;
            list.prepend(back);
        }
        while (group > 0 && i < n) {
            const BxBlock *b = blocks[size_t(i)].get();
            if (isRunObject(b) && b->extras->anchorGroup == group && b->extras->textAnchor == 0
                && !taken.contains(i)) {
                list.append(i++);
                continue;
            }
            break;
        }
        tablesBefore(list.isEmpty() ? a : std::min(a, list.first()), list);
        for (int k : std::as_const(list))
            taken.insert(k);
        if (!list.isEmpty())
            anchored.insert(a, list);
    }
    return anchored;
}

// A drawing object of a complete group is written with the group's first
// picture, as part of the group's markup.
bool BxHwpxWriterPrivate::isCompleteGroupShape(const BxBlock *block) const
{
    if (!block || block->type() != BxBlockType::Shape)
        return false;
    const int group = static_cast<const BxShape *>(block)->inGroupOf;
    return group >= 1 && completeGroupIds.contains(group);
}

// The first member of a complete group of drawing objects alone, which
// writes the group's markup.
bool BxHwpxWriterPrivate::isGroupLeadShape(const BxBlock *block) const
{
    if (!isCompleteGroupShape(block))
        return false;
    const int group = static_cast<const BxShape *>(block)->inGroupOf;
    return groupLeadShapes.value(group) == block && !groupPictures.contains(group);
}

bool BxHwpxWriterPrivate::isCompleteGroupImage(const BxBlock *block) const
{
    if (!block || block->type() != BxBlockType::Image)
        return false;
    const int group = static_cast<const BxImage *>(block)->inGroupOf;
    return group >= 1 && completeGroupIds.contains(group);
}

// The walk over a list of blocks, for a section body (body true) or the
// content of a table cell, header or footer.
void BxHwpxWriterPrivate::writeBlockList(QXmlStreamWriter &w,
                                         const std::vector<std::unique_ptr<BxBlock>> &blocks,
                                         bool body)
{
    const QSet<int> captions = collectTableCaptions(blocks);
    const QHash<int, QList<int>> anchored = collectAnchoredObjects(blocks, captions);
    QSet<int> skip = captions;
    for (const QList<int> &list : anchored)
        for (int i : list)
            skip.insert(i);
    const int n = int(blocks.size());
    // One block, or the group of blocks that goes into one paragraph (`s`
    // moves to the last of them).
    const auto writeAt = [&](int &s) {
        const BxBlock *block = blocks[size_t(s)].get();
        if (!block)
        return;
        if (body && block->extras->columnsFromHere > 0) {
            pendingColumnCount = block->extras->columnsFromHere;
            pendingColumnGap = block->extras->columnGapFromHere;
            pendingColumnsRaw = block->extras->columnsRawFromHere;
        }
        if (isInTextBox(block, textBoxIds) || (body && skippedBlocks.contains(block))
            || skip.contains(s))
            return;
        // The objects read from one paragraph without words go back into
        // one paragraph, in one run.
        if (isRunObject(block) && block->extras->anchorGroup > 0) {
            int last = s;
            for (int j = s + 1; j < n; ++j) {
                const BxBlock *next = blocks[size_t(j)].get();
                if (isInTextBox(next, textBoxIds) || captions.contains(j)
                    || (isRunObject(next) && next->extras->anchorGroup == block->extras->anchorGroup)) {
                    last = j;
                    continue;
                }
                break;
            }
            if (last > s) {
                QList<const BxBlock *> group;
                for (int j = s; j <= last; ++j) {
                    const BxBlock *member = blocks[size_t(j)].get();
                    if (member && !isInTextBox(member, textBoxIds) && !captions.contains(j))
                        group.append(member);
                }
                writeObjectParagraph(w, group, false, !body);
                s = last;
                return;
            }
        }
        switch (block->type()) {
        case BxBlockType::Paragraph: {
            const auto &paragraph = static_cast<const BxParagraph &>(*block);
            QList<const BxBlock *> before;
            QList<const BxBlock *> after;
            QList<QPair<int, const BxBlock *>> placed;
            const QString text = paragraph.plainText();
            for (int i : anchored.value(s)) {
                const BxBlock *object = blocks[size_t(i)].get();
                int place = object->extras->beforeText
                                ? -1
                                : placeAmongWords(text, object->extras->anchorTextBefore,
                                                  object->extras->anchorTextAfter);
                // A shape set as a character before or after all the words
                // stands at their start or end, in the run it opens or ends.
                if (place < 0 && object->type() == BxBlockType::Shape
                    && standsInText(static_cast<const BxShape &>(*object)))
                    place = object->extras->beforeText ? 0 : int(text.size());
                // The others of a group of objects read from a paragraph
                // without words stay with the one typed beside, in their
                // order, before the words as the objects stood in their run.
                const bool groupBefore = (object->extras->anchorGroup > 0 && object->extras->textAnchor == 0)
                                         || floatsFromParagraphAfter(object);
                if (place >= 0)
                    placed.append({place, object});
                else
                    (object->extras->beforeText || groupBefore ? before : after).append(object);
            }
            if (body)
                bodyParagraph = &paragraph;
            writeParagraphWithPlacedObjects(w, paragraph, before, placed, after);
            bodyParagraph = nullptr;
            break;
        }
        case BxBlockType::Table:
            writeObjectParagraph(w, {block}, false, !body);
            break;
        case BxBlockType::Image: {
            const auto &image = static_cast<const BxImage &>(*block);
            if (isCompleteGroupImage(block)) {
                if (isGroupLeadImage(image))
                    writeObjectParagraph(w, {block}, body && image.pageBreakBefore, !body);
                break;
            }
            writeObjectParagraph(w, {block}, body && image.pageBreakBefore, !body);
            break;
        }
        case BxBlockType::CodeBlock:
        case BxBlockType::MathBlock:
        case BxBlockType::HorizontalRule:
            writeBxParagraph(w, *block);
            break;
        case BxBlockType::PageBreak:
            // Written with the paragraph after it.
            break;
        case BxBlockType::Shape:
        case BxBlockType::ShapeGroup:
        case BxBlockType::Connector:
            if (!isCompleteGroupShape(block))
                writeDrawingObject(w, *block);
            else if (isGroupLeadShape(block))
                writeObjectParagraph(w, {block}, false, !body);
            break;
        }

    };
    for (int s = 0; s < n; ++s) {
        // A page or column break goes on the paragraph after it, which is
        // then written anew; two in a row leave an empty paragraph between.
        if (blocks[size_t(s)] && blocks[size_t(s)]->type() == BxBlockType::PageBreak) {
            if (pendingBreak != 0)
                writeEmptyParagraph(w);
            pendingBreak = static_cast<const BxPageBreak &>(*blocks[size_t(s)]).columnBreak ? 2 : 1;
            continue;
        }
        // The blocks of an element the user left as read are written as
        // always, between two marks; the element's own markup replaces what
        // stands between them.
        const bool spliceable = (body || cellListDepth > 0) && !sectionSource.isEmpty() && pendingBreak == 0;
        const int splice = spliceable ? unchangedElementAt(blocks, s, anchored, body) : -1;
        if (splice < 0) {
            const bool host = body && !sectionSource.isEmpty() && storyHostMarkup.isEmpty() && storyHostAt(blocks, s);
            // An element whose tables were typed into in their cells alone
            // is its source markup with those cells as written.
            const int grain = spliceable && !host ? grainAt(blocks, s, anchored, body) : -1;
            if (grain >= 0) {
                const int last = s + int(blocks[size_t(s)]->sourceSpan.members) - 1;
                w.writeComment(QStringLiteral("bxGrain %1").arg(grain));
                openGrains.append(grain);
                for (; s <= last; ++s)
                    writeAt(s);
                --s;
                openGrains.removeLast();
                // A block of the element took blocks after it along.
                if (s != last)
                    grains[grain].markup.clear();
                w.writeComment(QStringLiteral("/bxGrain %1").arg(grain));
                continue;
            }
            if (host) {
                w.writeComment(QStringLiteral("bxStoryHost"));
                markStories = true;
            }
            writeAt(s);
            if (host) {
                markStories = false;
                w.writeComment(QStringLiteral("/bxStoryHost"));
            }
            continue;
        }
        const int last = s + int(blocks[size_t(s)]->sourceSpan.members) - 1;
        w.writeComment(BxSourceSplices::openMark(splice));
        for (; s <= last; ++s)
            writeAt(s);
        --s;
        // A block of the element took blocks after it along.
        if (s != last)
            sectionSplices.drop(splice);
        w.writeComment(BxSourceSplices::closeMark(splice));
    }
    // A break after the last block starts a page of its own.
    if (pendingBreak != 0)
        writeEmptyParagraph(w);
}


bool BxHwpxWriterPrivate::splicesSourceSections() const
{
    return sourceHasSections && keepsSourceHead && document && document->isModified();
}

bool BxHwpxWriterPrivate::elementStandsAlone(const std::vector<std::unique_ptr<BxBlock>> &blocks, int index,
                                             int last, const QHash<int, QList<int>> &anchored) const
{
    const auto inside = [&](int i) { return i >= index && i <= last; };
    // Every block of the element must be the element's alone: none is
    // written with a block outside it.
    for (int i = index; i <= last; ++i) {
        const BxBlock *block = blocks[size_t(i)].get();
        if (skippedBlocks.contains(block) || isInTextBox(block, textBoxIds))
            return false;
    }
    for (auto it = anchored.cbegin(); it != anchored.cend(); ++it) {
        if (inside(it.key()))
            continue;
        for (const int i : it.value()) {
            if (inside(i))
                return false;
        }
    }
    for (auto it = tableCaptions.cbegin(); it != tableCaptions.cend(); ++it) {
        bool ownerInside = false;
        for (int i = index; i <= last; ++i)
            ownerInside = ownerInside || blocks[size_t(i)].get() == it.key();
        for (const BxParagraph *caption : it.value()) {
            for (int i = index; i <= last; ++i) {
                if (blocks[size_t(i)].get() == caption && !ownerInside)
                    return false;
            }
        }
    }
    return true;
}

int BxHwpxWriterPrivate::unchangedElementAt(const std::vector<std::unique_ptr<BxBlock>> &blocks, int index,
                                            const QHash<int, QList<int>> &anchored, bool body)
{
    if (!currentSection)
        return -1;
    const int count = unchangedSourceRun(*document, *currentSection, blocks, size_t(index), sectionSource.crc(),
                                         sectionSourceContext);
    if (count == 0 || !elementStandsAlone(blocks, index, index + count - 1, anchored))
        return -1;
    const BxSourceSpan &span = blocks[size_t(index)]->sourceSpan;
    QString space;
    const QString markup = sectionSource.element(span, &space);
    if (!markup.startsWith(u"<hp:p") || markup.size() < 6 || !(markup.at(5) == u' ' || markup.at(5) == u'>'
                                                                || markup.at(5) == u'/'))
        return -1;
    // The section's own controls go into its first paragraph: an element
    // that held them stands there, and no other.
    const bool sectionBound = span.flags & BxSourceSpan::SectionBound;
    if (sectionBound != (pendingSection != nullptr) || (!sectionBound && pendingHeaderFooterWriter))
        return -1;
    // The ids it holds are its own unless a block written before took them:
    // then it is written anew, with ids of its own.
    if (!splicedIdsAreFree(markup))
        return -1;
    // Lines above that moved leave its lines' vertical places stale, as for
    // a paragraph written anew (a cell's paragraph's lines stand in their
    // cell).
    QString kept = mapKeptReferences(markup, true, false);
    if (bodyLinesMoved && body)
        kept = withoutOwnVerticalPlaces(kept);
    return sectionSplices.add(space, kept);
}

bool BxHwpxWriterPrivate::sectionStandsAsRead(const BxSection &section, const QString &text) const
{
    // Past the root's start tag (the declaration and comments before it
    // aside).
    qsizetype position = 0;
    while ((position = text.indexOf(u'<', position)) >= 0
           && (text.mid(position, 2) == u"<?" || text.mid(position, 2) == u"<!")) {
        position = text.indexOf(u'>', position);
        if (position < 0)
            return false;
    }
    position = position < 0 ? -1 : text.indexOf(u'>', position);
    if (position < 0 || text.at(position - 1) == u'/')
        return false;
    ++position;
    const auto blank = [&text](qsizetype from, qsizetype to) {
        return from <= to && QStringView(text).mid(from, to - from).trimmed().isEmpty();
    };
    const BxBlockList &blocks = section.blocks;
    for (size_t i = 0; i < blocks.size();) {
        // A note is written inside the element that refers to it, which is
        // unchanged only while the note is.
        if (skippedBlocks.contains(blocks[i].get()) && blocks[i]->sourceSpan.isNull()) {
            ++i;
            continue;
        }
        const int count =
            unchangedSourceRun(*document, section, blocks, i, sectionSource.crc(), sectionSourceContext);
        if (count == 0)
            return false;
        const BxSourceSpan &span = blocks[i]->sourceSpan;
        const qsizetype open = text.lastIndexOf(u'<', qsizetype(span.begin) - 1);
        if (open < 0 || !blank(position, open))
            return false;
        position = qsizetype(span.begin) + qsizetype(span.length);
        i += size_t(count);
    }
    // The root's end tag alone follows.
    const qsizetype close = text.indexOf(u"</", position);
    return close >= 0 && blank(position, close) && text.indexOf(u'<', close + 2) < 0;
}

bool BxHwpxWriterPrivate::storyHostAt(const std::vector<std::unique_ptr<BxBlock>> &blocks, int index)
{
    const BxBlock *block = blocks[size_t(index)].get();
    if (!currentSection || !block || !pendingSection || sectionIndex < 0 || &blocks != &currentSection->blocks)
        return false;
    const BxSourceSpan &span = block->sourceSpan;
    if (!(span.flags & BxSourceSpan::SectionBound) || span.member != 0 || span.members != 1
        || span.partCrc != sectionSource.crc() || span.fingerprint == 0)
        return false;
    const BxSection &section = *currentSection;
    const BxPageSetup &page = section.pageSetup;
    if (!section.firstPageHeader.empty() || !section.firstPageFooter.empty() || page.firstPageHeaderDifferent
        || page.firstPageFooterDifferent)
        return false;
    // The paragraph, its page setup and all else but its stories as read.
    const QByteArray host = document->storyAsRead(storyKey(sectionIndex, QStringLiteral("host")));
    if (host.isEmpty() || host != storyHostDigest(*document, section, index))
        return false;
    const QString markup = sectionSource.element(span);
    if (!markup.startsWith(u"<hp:p") || !splicedIdsAreFree(markup))
        return false;
    const auto contents = storyContents(markup);
    QSet<QString> changed;
    for (const QString &name : storyNames()) {
        const QByteArray asRead = document->storyAsRead(storyKey(sectionIndex, name));
        if (asRead.isEmpty())
            return false;
        if (asRead == storyDigest(section, name))
            continue;
        // A story changed is written anew into the control that held it.
        if (!contents.contains(name) || storyList(section, name)->empty())
            return false;
        changed.insert(name);
    }
    if (changed.isEmpty())
        return false;
    storyHostMarkup = mapKeptReferences(markup, true, false);
    changedStories = changed;
    return true;
}

int BxHwpxWriterPrivate::storySpliceAt(const BxSection &section, const std::vector<std::unique_ptr<BxBlock>> &blocks,
                                       size_t index)
{
    if (sectionSource.isEmpty() || unchangedSourceRun(*document, section, blocks, index, sectionSource.crc()) != 1)
        return -1;
    QString space;
    const QString markup = sectionSource.element(blocks[index]->sourceSpan, &space);
    if (!markup.startsWith(u"<hp:p") || markup.size() < 6 || markup.at(5) != u' ' || !splicedIdsAreFree(markup))
        return -1;
    return sectionSplices.add(space, mapKeptReferences(markup, true, false));
}

bool BxHwpxWriterPrivate::patchStoryHost(QByteArray &bytes) const
{
    static const QByteArray open = "<!--bxStoryHost-->";
    static const QByteArray close = "<!--/bxStoryHost-->";
    const qsizetype at = bytes.indexOf(open);
    const qsizetype end = at < 0 ? -1 : bytes.indexOf(close, at);
    if (end < 0)
        return false;
    const QString written = QString::fromUtf8(bytes.mid(at + open.size(), end - at - open.size()));
    // Each changed story's paragraphs as written.
    QHash<QString, QString> stories;
    for (const QString &name : std::as_const(changedStories)) {
        const QString from = QStringLiteral("<!--bxStory %1-->").arg(name);
        const QString to = QStringLiteral("<!--/bxStory %1-->").arg(name);
        const qsizetype a = written.indexOf(from);
        const qsizetype b = a < 0 ? -1 : written.indexOf(to, a);
        if (b < 0)
            break;
        stories.insert(name, written.mid(a + from.size(), b - a - from.size()).trimmed());
    }
    const auto contents = storyContents(storyHostMarkup);
    QString patched;
    if (stories.size() == changedStories.size() && !storyHostMarkup.isEmpty()) {
        // The source markup with the changed stories' paragraphs replaced,
        // from the last so that the places before stay.
        patched = storyHostMarkup;
        QList<std::pair<qsizetype, qsizetype>> places;
        for (const QString &name : std::as_const(changedStories))
            places.append(contents.value(name, {-1, -1}));
        std::sort(places.begin(), places.end());
        for (qsizetype i = places.size() - 1; i >= 0; --i) {
            const auto [from, to] = places.at(i);
            QString name;
            for (auto it = contents.cbegin(); it != contents.cend(); ++it) {
                if (it.value().first == from)
                    name = it.key();
            }
            if (from < 0 || name.isEmpty()) {
                patched.clear();
                break;
            }
            patched.replace(from, to - from, stories.value(name));
        }
    }
    if (patched.isEmpty()) {
        // As written, without the marks.
        static const QRegularExpression marks(QStringLiteral("<!--/?bxStory [A-Za-z]+-->"));
        patched = QString(written).remove(marks);
    }
    bytes.replace(at, end + close.size() - at, patched.toUtf8());
    return true;
}

// The paragraph's own line segments (the last child of the paragraph, not
// those of the paragraphs in its objects) without their vertical places.
QString withoutOwnVerticalPlaces(const QString &markup)
{
    const qsizetype open = markup.lastIndexOf(u"<hp:linesegarray");
    const qsizetype close = open < 0 ? -1 : markup.indexOf(u"</hp:linesegarray>", open);
    if (close < 0)
        return markup;
    const qsizetype end = close + qsizetype(qstrlen("</hp:linesegarray>"));
    if (QStringView(markup).mid(end).trimmed() != u"</hp:p>")
        return markup;
    return markup.left(open) + QString::fromUtf8(withoutVerticalPlaces(markup.mid(open, end - open).toUtf8()))
           + markup.mid(end);
}

// Whether the ids of the paragraphs and objects of `markup` are free: no
// block written before took them.
bool BxHwpxWriterPrivate::splicedIdsAreFree(const QString &markup) const
{
    static const QRegularExpression tagPattern(QStringLiteral("<([A-Za-z_][\\w.\\-]*:?[\\w.\\-]*)(\\s[^>]*)?>"));
    static const QRegularExpression idPattern(QStringLiteral("\\s(id|instid)\\s*=\\s*([\"'])(.*?)\\2"));
    QStringList paragraphIds;
    QStringList objectKeys;
    QRegularExpressionMatchIterator tags = tagPattern.globalMatch(markup);
    while (tags.hasNext()) {
        const QRegularExpressionMatch tag = tags.next();
        const QString attributes = tag.captured(2);
        const bool paragraph = tag.captured(1) == u"hp:p";
        if (!paragraph && !attributes.contains(u" zOrder=\""))
            continue;
        QRegularExpressionMatchIterator ids = idPattern.globalMatch(attributes);
        while (ids.hasNext()) {
            const QRegularExpressionMatch id = ids.next();
            if (paragraph && id.captured(1) == u"id")
                paragraphIds.append(id.captured(3));
            else if (!paragraph && !id.captured(3).isEmpty())
                objectKeys.append(id.captured(1) + u'=' + id.captured(3));
        }
    }
    for (const QString &id : std::as_const(paragraphIds)) {
        if (writtenParagraphIds.contains(id) && sourceParagraphIds.value(id) <= 1)
            return false;
    }
    for (const QString &key : std::as_const(objectKeys)) {
        if (writtenObjectIds.contains(key))
            return false;
    }
    return true;
}

void BxHwpxWriterPrivate::writeObjectParagraph(QXmlStreamWriter &w,
                                               const QList<const BxBlock *> &objects,
                                               bool pageBreak, bool inCell)
{
    const BxBlock &b = *objects.constFirst();
    const int runId = b.extras->anchorMarkFormat ? internCharPr(*b.extras->anchorMarkFormat) : 0;
    const int leadId = b.extras->anchorLeadFormat && !inCell ? internCharPr(*b.extras->anchorLeadFormat) : runId;
    const BxParaFormat format = anchorParagraphFormat(b);
    writeParagraphStart(w, internParaPr(format), objectParagraphStyleId(b), pageBreak, false, {},
                        inCell ? 0 : leadId, format.lines.paragraphIdRaw, &format);
    writeParagraphControls(w, format, runId);
    writeAnchorRuns(w, b.extras->anchorRunsBefore);
    w.writeStartElement(QStringLiteral("hp:run"));
    w.writeAttribute(QStringLiteral("charPrIDRef"), QString::number(runId));
    for (const BxBlock *object : objects)
        writeObjectInRun(w, *object);
    // Nothing after the objects in their paragraph: the run ends with an
    // empty text, as Hancom ends it.
    if (sourceHasSections && b.extras->anchorRunsAfter.isEmpty())
        w.writeEmptyElement(QStringLiteral("hp:t"));
    w.writeEndElement();
    writeAnchorRuns(w, b.extras->anchorRunsAfter);
    writeBlockLineSegArray(w, b);
    w.writeEndElement();
}

void BxHwpxWriterPrivate::writeBxParagraph(QXmlStreamWriter &w, const BxBlock &block)
{
    QMap<QString, QString> extra;
    QString text;
    switch (block.type()) {
    case BxBlockType::CodeBlock: {
        const auto &code = static_cast<const BxCodeBlock &>(block);
        extra.insert(QStringLiteral("bxBlockKind"), QStringLiteral("code"));
        if (!code.language.isEmpty())
            extra.insert(QStringLiteral("bxLang"), code.language);
        if (!code.showLineNumbers)
            extra.insert(QStringLiteral("bxShowLn"), QStringLiteral("0"));
        text = code.code;
        text.replace(u'\n', QChar(0x2028));
        break;
    }
    case BxBlockType::MathBlock: {
        const auto &math = static_cast<const BxMathBlock &>(block);
        extra.insert(QStringLiteral("bxBlockKind"), QStringLiteral("math"));
        if (math.isInline)
            extra.insert(QStringLiteral("bxInline"), QStringLiteral("1"));
        text = math.latex;
        break;
    }
    case BxBlockType::HorizontalRule:
        extra.insert(QStringLiteral("bxBlockKind"), QStringLiteral("hr"));
        text = QStringLiteral("---");
        break;
    default:
        return;
    }
    writeParagraphStart(w, 0, 0, false, false, extra, 0);
    w.writeStartElement(QStringLiteral("hp:run"));
    w.writeAttribute(QStringLiteral("charPrIDRef"), QStringLiteral("0"));
    writeTextElement(w, text);
    w.writeEndElement();
    w.writeEndElement();
}

// The id of the next paragraph: the one it was read with where it may keep
// it, else a number no paragraph of the source or of this package has.
QString BxHwpxWriterPrivate::nextParagraphId(const QString &keptId)
{
    bool number = false;
    keptId.toUInt(&number);
    if (number && (!writtenParagraphIds.contains(keptId) || sourceParagraphIds.value(keptId) > 1)) {
        writtenParagraphIds.insert(keptId);
        return keptId;
    }
    QString id;
    do {
        ++paragraphIdCounter;
        id = QString::number(paragraphIdCounter);
    } while (sourceParagraphIds.contains(id) || writtenParagraphIds.contains(id));
    writtenParagraphIds.insert(id);
    return id;
}

void BxHwpxWriterPrivate::writeParagraphStart(QXmlStreamWriter &w, int paraPrId, int styleId,
                                              bool pageBreak, bool columnBreak,
                                              const QMap<QString, QString> &extraAttributes,
                                              int sectionRunCharPrId, const QString &keptId,
                                              const BxParaFormat *startingFormat)
{
    if (pendingBreak != 0) {
        pageBreak = pageBreak || pendingBreak == 1;
        columnBreak = !pageBreak && (columnBreak || pendingBreak == 2);
        pendingBreak = 0;
    }
    w.writeStartElement(QStringLiteral("hp:p"));
    ++paragraphsWritten;
    w.writeAttribute(QStringLiteral("id"), nextParagraphId(keptId));
    w.writeAttribute(QStringLiteral("paraPrIDRef"), QString::number(paraPrAsRead(paraPrId, keptId)));
    w.writeAttribute(QStringLiteral("styleIDRef"), QString::number(styleId));
    w.writeAttribute(QStringLiteral("pageBreak"), pageBreak ? QStringLiteral("1") : QStringLiteral("0"));
    w.writeAttribute(QStringLiteral("columnBreak"), columnBreak ? QStringLiteral("1") : QStringLiteral("0"));
    w.writeAttribute(QStringLiteral("merged"), QStringLiteral("0"));
    for (auto it = extraAttributes.cbegin(); it != extraAttributes.cend(); ++it)
        w.writeAttribute(it.key(), it.value());
    if (pendingSection && !inSubList) {
        const BxSection *section = pendingSection;
        pendingSection = nullptr;
        w.writeStartElement(QStringLiteral("hp:run"));
        w.writeAttribute(QStringLiteral("charPrIDRef"), QString::number(sectionRunCharPrId));
        writeSectionProperties(w, *section);
        {
            // The reader takes a count of 2 or more from the control.
            const BxPageSetup &setup = section->pageSetup;
            const QByteArray asRead = setup.columnsRaw.toUtf8();
            const int count = columnsOfControl(asRead).first;
            writeColumnDefinition(w, setup.columns, setup.columnSpacing, asRead, std::max(count, 1),
                                  setup.columnSpacingAsRead);
        }
        // The page number, the new number and the page hiding in the order
        // they were read; the number first, as Hancom writes them, unless
        // the hiding was read before it.
        BxKeptAttributes pageNum = splitKeptAttributes(section->pageSetup.pageNumberControlRaw);
        const bool numberAfterHiding =
            pageNum.removeAll(qMakePair(QStringLiteral("bxAfterHiding"), QStringLiteral("1"))) > 0;
        const auto writeControl = [&w](const QString &name, const BxKeptAttributes &attributes) {
            w.writeStartElement(QStringLiteral("hp:ctrl"));
            w.writeEmptyElement(name);
            for (const auto &pair : attributes)
                w.writeAttribute(pair.first, pair.second);
            w.writeEndElement();
        };
        const BxPageSetup &setup = section->pageSetup;
        const bool hiding = setup.hidePage || setup.hideHeader || setup.hideFooter;
        const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
        BxKeptAttributes hidingAttributes;
        if (hiding) {
            hidingAttributes.append({QStringLiteral("hideHeader"), flag(setup.hidePage || setup.hideHeader)});
            hidingAttributes.append({QStringLiteral("hideFooter"), flag(setup.hidePage || setup.hideFooter)});
            for (const char *key : {"hideMasterPage", "hideBorder", "hideFill", "hidePageNum"})
                hidingAttributes.append({QLatin1String(key), flag(setup.hidePage)});
        }
        BxKeptAttributes newNumber;
        if (hiding && startingFormat) {
            newNumber = splitKeptAttributes(startingFormat->pageNumberRestartRaw);
            if (newNumber.removeAll(qMakePair(QStringLiteral("bxBeforeHiding"), QStringLiteral("1"))) == 0)
                newNumber.clear();
        }
        const bool hasNumber = !section->pageSetup.pageNumberControlRaw.isEmpty();
        if (hasNumber && !numberAfterHiding)
            writeControl(QStringLiteral("hp:pageNum"), pageNum);
        if (!newNumber.isEmpty()) {
            writeControl(QStringLiteral("hp:newNum"), newNumber);
            newNumberWrittenWithSection = true;
        }
        if (hiding)
            writeControl(QStringLiteral("hp:pageHiding"), hidingAttributes);
        if (hasNumber && numberAfterHiding)
            writeControl(QStringLiteral("hp:pageNum"), pageNum);
        if (pendingHeaderFooterWriter) {
            const std::function<void()> action = std::move(pendingHeaderFooterWriter);
            pendingHeaderFooterWriter = nullptr;
            action();
        }
        w.writeEndElement();
        if (QIODevice *device = w.device()) {
            sectionRunEnd = device->pos();
            sectionRunFormatId = sectionRunCharPrId;
        }
    }
    if (pendingColumnCount > 0 && !inSubList) {
        w.writeStartElement(QStringLiteral("hp:run"));
        w.writeAttribute(QStringLiteral("charPrIDRef"), QString::number(sectionRunCharPrId));
        const auto [count, gap] = columnsOfControl(pendingColumnsRaw);
        writeColumnDefinition(w, pendingColumnCount, pendingColumnGap, pendingColumnsRaw,
                              std::max(1, count), gap > 0 ? gap * 0.01 : 0.0);
        w.writeEndElement();
        pendingColumnCount = 0;
        pendingColumnsRaw.clear();
    }
}

void BxHwpxWriterPrivate::writeColumnDefinition(QXmlStreamWriter &w, int columnCount, double gap,
                                                const QByteArray &asRead, int countAsRead,
                                                double gapAsRead)
{
    w.writeStartElement(QStringLiteral("hp:ctrl"));
    // A gap matters only between columns.
    const bool gapStands = columnCount < 2 || hwpUnit(gap) == hwpUnit(gapAsRead);
    if (!asRead.isEmpty() && std::max(columnCount, 1) == countAsRead && gapStands) {
        const QByteArray kept = rewriteKeptXml(asRead, false);
        if (!kept.isEmpty()) {
            writeRawXml(w, kept);
            w.writeEndElement();
            return;
        }
    }
    w.writeEmptyElement(QStringLiteral("hp:colPr"));
    w.writeAttribute(QStringLiteral("id"), QString());
    w.writeAttribute(QStringLiteral("type"), QStringLiteral("NEWSPAPER"));
    w.writeAttribute(QStringLiteral("layout"), QStringLiteral("LEFT"));
    w.writeAttribute(QStringLiteral("colCount"), QString::number(std::max(columnCount, 1)));
    w.writeAttribute(QStringLiteral("sameSz"), QStringLiteral("1"));
    w.writeAttribute(QStringLiteral("sameGap"), QString::number(columnCount >= 2 ? hwpUnit(gap) : 0));
    w.writeEndElement();
}

// A paragraph's new page number and page hiding, in one run and in the
// order the file gave them: the number first, as Hancom writes them, unless
// the hiding was read before it.
void BxHwpxWriterPrivate::writeParagraphControls(QXmlStreamWriter &w, const BxParaFormat &format,
                                                 int charPrId)
{
    BxKeptAttributes number = splitKeptAttributes(format.pageNumberRestartRaw);
    const bool afterHiding = number.removeAll(qMakePair(QStringLiteral("bxAfterHiding"), QStringLiteral("1"))) > 0;
    const BxKeptAttributes hiding = splitKeptAttributes(format.pageHidingRaw);
    QList<QPair<QString, BxKeptAttributes>> controls;
    number.removeAll(qMakePair(QStringLiteral("bxBeforeHiding"), QStringLiteral("1")));
    // A new number read before the page setup's hiding stands with it.
    const bool numberWritten = std::exchange(newNumberWrittenWithSection, false);
    if (!format.pageNumberRestartRaw.isEmpty() && !numberWritten)
        controls.append({QStringLiteral("hp:newNum"), number});
    if (!format.pageHidingRaw.isEmpty())
        controls.insert(afterHiding ? 0 : controls.size(), {QStringLiteral("hp:pageHiding"), hiding});
    if (controls.isEmpty())
        return;
    w.writeStartElement(QStringLiteral("hp:run"));
    w.writeAttribute(QStringLiteral("charPrIDRef"), QString::number(charPrId));
    for (const auto &control : std::as_const(controls)) {
        w.writeStartElement(QStringLiteral("hp:ctrl"));
        w.writeEmptyElement(control.first);
        for (const auto &pair : control.second)
            w.writeAttribute(pair.first, pair.second);
        w.writeEndElement();
    }
    w.writeEndElement();
}

void BxHwpxWriterPrivate::writeAnchorRuns(QXmlStreamWriter &w, const QList<BxRun> &runs)
{
    for (const BxRun &run : runs) {
        w.writeStartElement(QStringLiteral("hp:run"));
        w.writeAttribute(QStringLiteral("charPrIDRef"), QString::number(internCharPr(run.charFormat)));
        writeTextElement(w, run.text);
        w.writeEndElement();
    }
}

// An object inserted or deleted with changes tracked stands between the
// marks of its change, each in a text element of its own, as the marks of
// words stand around them.
void BxHwpxWriterPrivate::writeObjectInRun(QXmlStreamWriter &w, const BxBlock &block)
{
    const int change = block.extras->changeType;
    if (change != 1 && change != 2) {
        writeObjectElement(w, block);
        return;
    }
    const BxHwpxChangeMark mark = textChangeMark(objectChange(block));
    BxHwpxChangeMark begin = mark;
    begin.end = false;
    writeTextElement(w, QString(), nullptr, nullptr, &begin);
    writeObjectElement(w, block);
    BxHwpxChangeMark end = mark;
    end.begin = false;
    writeTextElement(w, QString(), nullptr, nullptr, &end);
}

void BxHwpxWriterPrivate::writeObjectElement(QXmlStreamWriter &w, const BxBlock &block)
{
    if (block.type() == BxBlockType::Table) {
        writeTable(w, static_cast<const BxTable &>(block));
        return;
    }
    if (block.type() == BxBlockType::Shape) {
        // A drawing object standing among the text of its paragraph or of a
        // text box; one of a group is written with the group, by the group's
        // first picture or, in a group of drawing objects alone, its first
        // member.
        if (isCompleteGroupShape(&block)) {
            if (isGroupLeadShape(&block))
                writeShapeGroupXml(w, static_cast<const BxShape &>(block));
            return;
        }
        writeShapeElement(w, static_cast<const BxShape &>(block));
        w.writeEndElement();
        return;
    }
    if (block.type() == BxBlockType::ShapeGroup) {
        writeShapeGroupElement(w, static_cast<const BxShapeGroup &>(block));
        return;
    }
    if (block.type() == BxBlockType::Connector) {
        writeConnectorElement(w, static_cast<const BxConnector &>(block));
        return;
    }
    if (block.type() != BxBlockType::Image)
        return;
    const auto &image = static_cast<const BxImage &>(block);
    if (isCompleteGroupImage(&block)) {
        if (isGroupLeadImage(image))
            writeGroupXml(w, image);
        return;
    }
    const QString id = pictureItem(image);
    if (id.isEmpty())
        w.writeTextElement(QStringLiteral("hp:t"), xmlSafeText(QStringLiteral("[Image: %1]").arg(image.sourcePath)));
    else
        writePicture(w, image, id);
}

void BxHwpxWriterPrivate::writeObjectsInRun(QXmlStreamWriter &w, const QList<BxRunPlace> &places)
{
    for (const BxRunPlace &place : places) {
        if (place.object)
            writeObjectInRun(w, *place.object);
    }
}

void BxHwpxWriterPrivate::writeBlockLineSegArray(QXmlStreamWriter &w, const BxBlock &block)
{
    if (!block.extras->anchorParaFormat)
        return;
    int length = 0;
    for (const BxRun &run : block.extras->anchorRunsBefore)
        length += int(run.text.size());
    for (const BxRun &run : block.extras->anchorRunsAfter)
        length += int(run.text.size());
    writeLineSegArray(w, *block.extras->anchorParaFormat, length, &segmentsNeedRepair);
}

// ---------------------------------------------------------------------------
// Paragraphs

namespace {

bool sameLink(const BxRun &a, const BxRun &b)
{
    return a.extras->linkUrl == b.extras->linkUrl && a.extras->linkTooltip == b.extras->linkTooltip && a.extras->linkTarget == b.extras->linkTarget
           && a.extras->linkTargetType == b.extras->linkTargetType && a.extras->linkBookmarkName == b.extras->linkBookmarkName;
}

// True when run i goes on with the check box of the run before it: both
// carry the same check box markup.
bool continuesCheckBox(const QList<BxRun> &runs, int i)
{
    if (i <= 0)
        return false;
    const BxRun &run = runs.at(i);
    const BxRun &before = runs.at(i - 1);
    return run.extras->formFieldKind == 2 && before.extras->formFieldKind == 2 && !run.extras->formFieldRaw.isEmpty()
           && run.extras->formFieldRaw == before.extras->formFieldRaw && run.extras->formFieldName == before.extras->formFieldName;
}

} // namespace

void BxHwpxWriterPrivate::writeParagraphBlock(QXmlStreamWriter &w, const BxParagraph &paragraph,
                                              const QList<const BxBlock *> &objectsBefore,
                                              const QList<const BxBlock *> &objectsAfter,
                                              const QList<BxRunPlace> &objectsAmongRuns)
{
    const QList<BxRun> &runs = paragraph.runs;
    const int firstRunId = !runs.isEmpty()       ? internCharPr(runs.constFirst().charFormat)
                           : paragraph.markFormat ? internCharPr(*paragraph.markFormat)
                                                  : 0;
    const int leadId = paragraph.extras->anchorLeadFormat ? internCharPr(*paragraph.extras->anchorLeadFormat)
                                                  : firstRunId;
    bool breakOnParagraph = false;
    const BxParaFormat format = formatToWrite(paragraphFormatToWrite(paragraph), &breakOnParagraph);
    // A break the paragraph carried itself goes back as the kind it was
    // read as: a column break stays one.
    qsizetype sourceIndex = 0;
    const SourceParagraphRefs *source = nextSourceParagraph(format.lines.paragraphIdRaw, &sourceIndex);
    const bool columnBreak = (format.columnBreakBefore && !breakOnParagraph && !format.pageBreakBefore)
                             || (breakOnParagraph && source && source->breaks.value(sourceIndex) == 2);
    writeParagraphStart(w, internParaPr(format), paragraphStyleId(paragraph), breakOnParagraph && !columnBreak,
                        columnBreak, {}, leadId, format.lines.paragraphIdRaw, &format);
    const bool formatAsRead = paragraphFormatAsRead;
    writeParagraphControls(w, format, leadId);
    // A run element of the file the reader cut into several runs (where a
    // field or an object stood among its words) is written whole again: a
    // run that goes on in it leaves it open for the next.
    bool elementOpen = false;
    const auto goesOn = [&](int k, const BxCharFormat &open) {
        return k >= 0 && k < runs.size() && goesOnInElement(runs.at(k), open) && !continuesCheckBox(runs, k);
    };
    if (!objectsBefore.isEmpty()) {
        w.writeStartElement(QStringLiteral("hp:run"));
        w.writeAttribute(QStringLiteral("charPrIDRef"), QString::number(firstRunId));
        for (const BxBlock *object : objectsBefore) {
            if (object)
                writeObjectInRun(w, *object);
        }
        elementOpen = goesOn(0, runs.value(0).charFormat);
        if (!elementOpen)
            w.writeEndElement();
    }

    // Tabs keep the width, leader and type the file gave them while the
    // paragraph holds as many tabs as it was read with, words typed beside
    // them or not (the layout shows them so too).
    const QString plain = paragraph.plainText();
    const bool useTabs = !format.lines.authoredTabs->widths.isEmpty()
                         && format.lines.authoredTabs->widths.size() == plain.count(u'\t');
    int tabIndex = 0;
    const BxParaFormat *tabFormat = useTabs ? &format : nullptr;

    bool insideKeptField = false;
    qsizetype nextObject = 0;
    for (int i = 0; i < runs.size(); ++i) {
        const BxRun &run = runs.at(i);
        // Objects that stand among the text go in before the run that
        // follows them, in a run of that run's format, or inside it.
        const auto startsHere = [&] {
            const BxRunPlace &place = objectsAmongRuns.at(nextObject);
            return place.run < i || (place.run == i && place.offset <= 0 && !place.opensRun);
        };
        if (elementOpen && !goesOn(i, run.charFormat)) {
            w.writeEndElement();
            elementOpen = false;
        }
        if (nextObject < objectsAmongRuns.size() && startsHere()) {
            if (!elementOpen) {
                w.writeStartElement(QStringLiteral("hp:run"));
                w.writeAttribute(QStringLiteral("charPrIDRef"), QString::number(internCharPr(run.charFormat)));
            }
            for (; nextObject < objectsAmongRuns.size() && startsHere(); ++nextObject) {
                if (const BxBlock *object = objectsAmongRuns.at(nextObject).object)
                    writeObjectInRun(w, *object);
            }
            elementOpen = goesOn(i, run.charFormat);
            if (!elementOpen)
                w.writeEndElement();
        }
        // Whether this run goes into the element open before it, and leaves
        // its own open for the next run.
        const bool nextGoesOn = goesOn(i + 1, run.charFormat) && runs.at(i + 1).extras->sharedElement == 1;
        const BxRunElement element{elementOpen, nextGoesOn};
        if (!run.extras->fieldRaw.isEmpty()) {
            if (run.extras->fieldRaw.contains("fieldEnd"))
                insideKeptField = false;
            else if (run.extras->fieldRaw.contains("fieldBegin"))
                insideKeptField = true;
        }
        // The objects that stand between the characters of run k.
        const auto objectsInRun = [&](int k) {
            QList<BxRunPlace> inside;
            for (; nextObject < objectsAmongRuns.size() && objectsAmongRuns.at(nextObject).run == k; ++nextObject)
                inside.append(objectsAmongRuns.at(nextObject));
            return inside;
        };
        const bool noteRun = run.extras->linkUrl.startsWith(u"#fn-") || run.extras->linkUrl.startsWith(u"#en-");
        const bool linkRun = !noteRun && !run.extras->linkUrl.isEmpty() && run.extras->fieldRaw.isEmpty()
                             && !insideKeptField;
        const QList<BxRunPlace> inside = objectsInRun(i);
        if (!inside.isEmpty() && !linkRun) {
            writeOrdinaryRun(w, run, tabFormat, &tabIndex, inside, element);
            elementOpen = element.staysOpen;
            continue;
        }
        if (noteRun) {
            if (writeNoteRun(w, run))
                continue;
        }
        if (linkRun) {
            int last = i;
            while (last + 1 < runs.size() && sameLink(runs.at(last + 1), run))
                ++last;
            const int fieldId = 600000001 + hyperlinkFieldCounter++;
            for (int k = i; k <= last; ++k) {
                const BxRun &member = runs.at(k);
                const QList<BxRunPlace> within = k == i ? inside : objectsInRun(k);
                w.writeStartElement(QStringLiteral("hp:run"));
                // A link's words are drawn in the link's colour and
                // underlined where they name neither; the shape they name
                // is all another reader has to draw them by.
                w.writeAttribute(QStringLiteral("charPrIDRef"),
                                 QString::number(internCharPr(drawnAsLink(member.charFormat))));
                const BxHwpxChangeMark mark = writeRunChange(w, member);
                if (!member.extras->bookmarkName.isEmpty())
                    w.writeAttribute(QStringLiteral("hp:bxBookmark"), xmlSafeText(member.extras->bookmarkName));
                if (k == i) {
                    w.writeStartElement(QStringLiteral("hp:ctrl"));
                    w.writeStartElement(QStringLiteral("hp:fieldBegin"));
                    w.writeAttribute(QStringLiteral("id"), QString::number(fieldId));
                    w.writeAttribute(QStringLiteral("type"), QStringLiteral("HYPERLINK"));
                    w.writeAttribute(QStringLiteral("name"), QString());
                    w.writeAttribute(QStringLiteral("editable"), QStringLiteral("0"));
                    w.writeAttribute(QStringLiteral("dirty"), QStringLiteral("0"));
                    w.writeAttribute(QStringLiteral("zorder"), QStringLiteral("0"));
                    w.writeAttribute(QStringLiteral("fieldid"), QString::number(fieldId));
                    w.writeAttribute(QStringLiteral("metaTag"), QString());
                    w.writeStartElement(QStringLiteral("hp:parameters"));
                    w.writeAttribute(QStringLiteral("cnt"), QStringLiteral("6"));
                    w.writeAttribute(QStringLiteral("name"), QString());
                    w.writeStartElement(QStringLiteral("hp:integerParam"));
                    w.writeAttribute(QStringLiteral("name"), QStringLiteral("Prop"));
                    w.writeCharacters(QStringLiteral("0"));
                    w.writeEndElement();
                    const auto param = [&](const char *name, const QString &value) {
                        w.writeStartElement(QStringLiteral("hp:stringParam"));
                        w.writeAttribute(QStringLiteral("name"), QLatin1String(name));
                        w.writeCharacters(xmlSafeText(value));
                        w.writeEndElement();
                    };
                    QString command = run.extras->linkUrl;
                    command.replace(u':', QStringLiteral("\\:"));
                    param("Command", command + QStringLiteral(";1;5;-1;"));
                    param("Path", run.extras->linkUrl);
                    param("Category", QStringLiteral("HWPHYPERLINK_TYPE_URL"));
                    param("TargetType", QStringLiteral("HWPHYPERLINK_TARGET_HYPERLINK"));
                    param("DocOpenType", QStringLiteral("HWPHYPERLINK_JUMP_DONTCARE"));
                    w.writeEndElement();
                    w.writeEndElement();
                    w.writeEndElement();
                }
                writeTextWithObjects(w, member.text, within, tabFormat, &tabIndex,
                                     mark.name.isEmpty() ? nullptr : &mark);
                if (k == last) {
                    w.writeStartElement(QStringLiteral("hp:ctrl"));
                    w.writeEmptyElement(QStringLiteral("hp:fieldEnd"));
                    w.writeAttribute(QStringLiteral("beginIDRef"), QString::number(fieldId));
                    w.writeAttribute(QStringLiteral("fieldid"), QString::number(fieldId));
                    w.writeEndElement();
                }
                writeRawXml(w, rewriteKeptXml(member.extras->extraXml));
                w.writeEndElement();
            }
            i = last;
            continue;
        }
        if (continuesCheckBox(runs, i)) {
            // One check box split over runs (part of its caption formatted
            // apart, say) is one control: its text is the box's own, written
            // with the box by the first run.
            if (!run.extras->extraXml.isEmpty()) {
                w.writeStartElement(QStringLiteral("hp:run"));
                w.writeAttribute(QStringLiteral("charPrIDRef"), QString::number(internCharPr(run.charFormat)));
                writeRawXml(w, rewriteKeptXml(run.extras->extraXml));
                w.writeEndElement();
            }
            continue;
        }
        writeOrdinaryRun(w, run, tabFormat, &tabIndex, {}, element);
        elementOpen = element.staysOpen;
    }
    if (elementOpen)
        w.writeEndElement();

    if (!objectsAfter.isEmpty() || nextObject < objectsAmongRuns.size()) {
        const int id = runs.isEmpty() ? firstRunId : internCharPr(runs.constLast().charFormat);
        w.writeStartElement(QStringLiteral("hp:run"));
        w.writeAttribute(QStringLiteral("charPrIDRef"), QString::number(id));
        for (; nextObject < objectsAmongRuns.size(); ++nextObject) {
            if (const BxBlock *object = objectsAmongRuns.at(nextObject).object)
                writeObjectInRun(w, *object);
        }
        for (const BxBlock *object : objectsAfter) {
            if (object)
                writeObjectInRun(w, *object);
        }
        w.writeEndElement();
    }
    if (paragraph.markFormat
        && (runs.isEmpty() || !(runs.constLast().charFormat == *paragraph.markFormat))) {
        w.writeEmptyElement(QStringLiteral("hp:run"));
        w.writeAttribute(QStringLiteral("charPrIDRef"), QString::number(internCharPr(*paragraph.markFormat)));
    }
    writeRawXml(w, rewriteKeptXml(paragraph.extras->extraXml));
    bool *linesMoved = &paragraph == bodyParagraph ? &bodyLinesMoved : nullptr;
    if (linesMoved && !format.lines.authoredLineStarts().isEmpty()) {
        bodyLinesRead = true;
    } else if (linesMoved && bodyLinesRead && !plain.isEmpty()) {
        // A paragraph with words and no lines read, among paragraphs whose
        // lines were read: a new one, whose lines push those after it down.
        bodyLinesMoved = true;
    }
    writeLineSegArray(w, format, int(plain.size()), &segmentsNeedRepair, formatAsRead, linesMoved);
    w.writeEndElement();
}

BxHwpxChangeMark BxHwpxWriterPrivate::textChangeMark(const BxRun &run)
{
    BxHwpxChangeMark mark;
    mark.name = run.extras->changeType == 1 ? QStringLiteral("insert") : QStringLiteral("delete");
    mark.changeId = trackChangeId(run);
    // The first marks of a change take its id, as Hancom writes them;
    // more marks of one change take numbers after every change's.
    if (mark.changeId > 0 && !trackMarkIdsUsed.contains(mark.changeId)) {
        mark.id = mark.changeId;
    } else {
        trackMarkCounter = std::max(trackMarkCounter, nextTrackChangeId() - 1) + 1;
        mark.id = trackMarkCounter;
    }
    trackMarkIdsUsed.insert(mark.id);
    mark.begin = true;
    mark.end = true;
    return mark;
}

// Insertions and deletions are marked in the text; a format change, which the
// text marks cannot carry, on the run (open in `w`), with the head part's entry
// for its author, time and previous format. Returns the text's mark.
BxHwpxChangeMark BxHwpxWriterPrivate::writeRunChange(QXmlStreamWriter &w, const BxRun &run)
{
    BxHwpxChangeMark mark;
    const bool textElements = !run.text.isEmpty() && run.extras->formFieldKind != 2;
    if ((run.extras->changeType == 1 || run.extras->changeType == 2) && textElements) {
        mark = textChangeMark(run);
    } else if (run.extras->changeType >= 1 && run.extras->changeType <= 3) {
        // (Also an insertion or deletion that writes no text element.)
        w.writeAttribute(QStringLiteral("hp:bxTrackType"),
                         run.extras->changeType == 1   ? QStringLiteral("ins")
                         : run.extras->changeType == 2 ? QStringLiteral("del")
                                               : QStringLiteral("fmt"));
        if (!run.extras->changeAuthor.isEmpty())
            w.writeAttribute(QStringLiteral("hp:bxTrackAuthor"), xmlSafeText(run.extras->changeAuthor));
        if (run.extras->previousCharFormat)
            w.writeAttribute(QStringLiteral("hp:bxTrackPrevCharPrIDRef"),
                             QString::number(internCharPr(*run.extras->previousCharFormat)));
        const int changeId = trackChangeId(run);
        if (changeId >= 0)
            w.writeAttribute(QStringLiteral("hp:bxTrackTcId"), QString::number(changeId));
    }
    return mark;
}

// ---------------------------------------------------------------------------
// Section properties

BxPageMargins BxHwpxWriterPrivate::pageMargins(const BxPageSetup &page) const
{
    return document ? marginsForFormat(*document, page.margins, BxFileFormat::Hwpx) : page.margins;
}

// The fill brush of a page with a background picture: the source's markup
// with its picture stored as an item of this package and its colour the
// page's present one; a picture from elsewhere stretched over the paper.
// Empty when the page has no picture.
QString BxHwpxWriterPrivate::pageImageFill(const BxPageSetup &page)
{
    const BxWatermarkPicture picture = watermarkPictureFromDataUrl(page.pageImage);
    if (picture.data.isEmpty())
        return {};
    const QString item = addBinaryItem(picture.data, picture.mimeType);
    if (item.isEmpty())
        return {};
    static const QRegularExpression itemPattern(QStringLiteral("binaryItemIDRef=\"[^\"]*\""));
    static const QRegularExpression facePattern(QStringLiteral("(<hc:winBrush\\b[^>]*\\bfaceColor=\")[^\"]*\""));
    QString fill = page.pageFillRaw;
    if (!fill.startsWith(u"<hc:fillBrush") || !fill.contains(itemPattern)
        || !isWritableFragment(fill.toUtf8(), {u"hh", u"hc", u"hp"})) {
        const QString mode = page.pageImageMode.isEmpty() ? QStringLiteral("TOTAL") : page.pageImageMode;
        QString brush;
        if (page.pageColor.isValid())
            brush = QStringLiteral("<hc:winBrush faceColor=\"%1\" hatchColor=\"#000000\" alpha=\"0\"/>")
                        .arg(colorText(page.pageColor).toUpper());
        fill = QStringLiteral("<hc:fillBrush>%1<hc:imgBrush mode=\"%2\"><hc:img binaryItemIDRef=\"x\" "
                              "bright=\"0\" contrast=\"0\" effect=\"REAL_PIC\" alpha=\"0\"/>"
                              "</hc:imgBrush></hc:fillBrush>")
                   .arg(brush, mode.toHtmlEscaped());
    } else if (page.pageColor.isValid()) {
        fill.replace(facePattern, QStringLiteral("\\1%1\"").arg(colorText(page.pageColor).toUpper()));
    }
    fill.replace(itemPattern, QStringLiteral("binaryItemIDRef=\"%1\"").arg(item));
    return fill;
}

void BxHwpxWriterPrivate::writeSectionProperties(QXmlStreamWriter &w, const BxSection &section)
{
    const BxPageSetup &page = section.pageSetup;
    const QJsonDocument rawDoc = QJsonDocument::fromJson(page.sectionRaw.toUtf8());
    const QJsonObject raw = rawDoc.isObject() ? rawDoc.object() : QJsonObject();
    const int outlineId = numberingIds.value(page.outlineShapeRaw, 0);
    const bool outlineValid = !page.outlineShapeRaw.isEmpty() && outlineId >= 1;
    const auto writeRaw = [&](const char *member) {
        const QString text = raw.value(QLatin1String(member)).toString();
        if (!text.startsWith(u"<hp:") || !isWritableFragment(text.toUtf8(), {u"hp", u"hc", u"hs"}))
            return false;
        writeRawXml(w, text.toUtf8());
        return true;
    };

    w.writeStartElement(QStringLiteral("hp:secPr"));
    bool keptDirection = false, keptTabStopVal = false, keptTabStopUnit = false, keptOutline = false;
    QString keptTabStop;
    bool hasKeptTabStop = false;
    for (const auto &pair : splitKeptAttributes(raw.value(QLatin1String("secPr")).toString())) {
        if (pair.first == u"mirrorMargins")
            continue;
        if (pair.first == u"outlineShapeIDRef") {
            if (outlineValid) {
                w.writeAttribute(pair.first, QString::number(outlineId));
                keptOutline = true;
            }
            continue;
        }
        if (pair.first == u"textDirection")
            keptDirection = true;
        else if (pair.first == u"tabStopVal")
            keptTabStopVal = true;
        else if (pair.first == u"tabStopUnit")
            keptTabStopUnit = true;
        else if (pair.first == u"tabStop") {
            keptTabStop = pair.second;
            hasKeptTabStop = true;
        }
        w.writeAttribute(pair.first, pair.second);
    }
    if (!keptDirection)
        w.writeAttribute(QStringLiteral("textDirection"), QStringLiteral("HORIZONTAL"));
    if (!keptTabStopVal) {
        bool ok = false;
        const int kept = keptTabStop.toInt(&ok);
        int v = 4000;
        if (hasKeptTabStop && ok && kept > 0)
            v = kept / 2;
        else if (page.defaultTabStop > 0)
            v = hwpUnit(page.defaultTabStop);
        if (!hasKeptTabStop)
            w.writeAttribute(QStringLiteral("tabStop"), QString::number(2 * v));
        w.writeAttribute(QStringLiteral("tabStopVal"), QString::number(v));
    }
    if (!keptTabStopUnit)
        w.writeAttribute(QStringLiteral("tabStopUnit"), QStringLiteral("HWPUNIT"));
    if (outlineValid && !keptOutline)
        w.writeAttribute(QStringLiteral("outlineShapeIDRef"), QString::number(outlineId));
    if (page.mirroredMargins)
        w.writeAttribute(QStringLiteral("mirrorMargins"), QStringLiteral("true"));

    if (!writeRaw("grid")) {
        w.writeEmptyElement(QStringLiteral("hp:grid"));
        w.writeAttribute(QStringLiteral("lineGrid"), QStringLiteral("0"));
        w.writeAttribute(QStringLiteral("charGrid"), QStringLiteral("0"));
        w.writeAttribute(QStringLiteral("wonggojiFormat"), QStringLiteral("0"));
    }
    if (!writeRaw("startNum")) {
        w.writeEmptyElement(QStringLiteral("hp:startNum"));
        w.writeAttribute(QStringLiteral("pageStartsOn"), QStringLiteral("BOTH"));
        for (const char *name : {"page", "pic", "tbl", "equation"})
            w.writeAttribute(QLatin1String(name), QStringLiteral("0"));
    }
    if (!writeRaw("visibility")) {
        w.writeEmptyElement(QStringLiteral("hp:visibility"));
        w.writeAttribute(QStringLiteral("hideFirstHeader"), QStringLiteral("0"));
        w.writeAttribute(QStringLiteral("hideFirstFooter"), QStringLiteral("0"));
        w.writeAttribute(QStringLiteral("hideFirstMasterPage"), QStringLiteral("0"));
        w.writeAttribute(QStringLiteral("border"), QStringLiteral("SHOW_ALL"));
        w.writeAttribute(QStringLiteral("fill"), QStringLiteral("SHOW_ALL"));
        w.writeAttribute(QStringLiteral("hideFirstPageNum"), QStringLiteral("0"));
        w.writeAttribute(QStringLiteral("hideFirstEmptyLine"), QStringLiteral("0"));
        w.writeAttribute(QStringLiteral("showLineNumber"), QStringLiteral("0"));
    }
    if (!writeRaw("lineNumberShape")) {
        w.writeEmptyElement(QStringLiteral("hp:lineNumberShape"));
        for (const char *name : {"restartType", "countBy", "distance", "startNumber"})
            w.writeAttribute(QLatin1String(name), QStringLiteral("0"));
    }
    w.writeStartElement(QStringLiteral("hp:pagePr"));
    const bool landscape = page.orientation == 1;
    w.writeAttribute(QStringLiteral("landscape"), landscape ? QStringLiteral("NARROWLY") : QStringLiteral("WIDELY"));
    const double width = landscape ? page.effectivePageHeight() : page.effectivePageWidth();
    const double height = landscape ? page.effectivePageWidth() : page.effectivePageHeight();
    w.writeAttribute(QStringLiteral("width"), QString::number(hwpUnit(width)));
    w.writeAttribute(QStringLiteral("height"), QString::number(hwpUnit(height)));
    for (const auto &pair : splitKeptAttributes(raw.value(QLatin1String("pagePr")).toString())) {
        if (pair.first == u"landscape" || pair.first == u"width" || pair.first == u"height")
            continue;
        w.writeAttribute(pair.first, pair.second);
    }
    // The margins the page holds, in the order the source wrote them; what
    // the page does not hold (the gutter) as the source had it.
    const BxPageMargins m = pageMargins(page);
    const QList<QPair<QString, double>> margins = {
        {QStringLiteral("top"), m.top},       {QStringLiteral("bottom"), m.bottom},
        {QStringLiteral("left"), m.left},     {QStringLiteral("right"), m.right},
        {QStringLiteral("header"), m.header}, {QStringLiteral("footer"), m.footer}};
    QList<QPair<QString, QString>> marginAttributes;
    for (const auto &margin : margins)
        marginAttributes.append({margin.first, QString::number(hwpUnit(margin.second))});
    marginAttributes.append({QStringLiteral("gutter"), QStringLiteral("0")});
    const auto keptMargins = splitKeptAttributes(raw.value(QLatin1String("margin")).toString());
    w.writeEmptyElement(QStringLiteral("hp:margin"));
    QSet<QString> marginsWritten;
    for (const auto &pair : keptMargins) {
        if (marginsWritten.contains(pair.first))
            continue;
        marginsWritten.insert(pair.first);
        auto own = std::find_if(marginAttributes.cbegin(), marginAttributes.cend() - 1,
                                [&pair](const auto &attribute) { return attribute.first == pair.first; });
        w.writeAttribute(pair.first, own != marginAttributes.cend() - 1 ? own->second : pair.second);
    }
    for (const auto &attribute : std::as_const(marginAttributes)) {
        if (!marginsWritten.contains(attribute.first))
            w.writeAttribute(attribute.first, attribute.second);
    }
    w.writeEndElement();

    if (page.pageNumberFormat == u"roman" || page.pageNumberFormat == u"alpha"
        || page.pageNumberFormat == u"none") {
        w.writeEmptyElement(QStringLiteral("hp:pageNum"));
        w.writeAttribute(QStringLiteral("formatType"),
                         page.pageNumberFormat == u"roman"   ? QStringLiteral("ROMAN_SMALL")
                         : page.pageNumberFormat == u"alpha" ? QStringLiteral("LATIN_SMALL")
                                                             : QStringLiteral("NONE"));
    }
    if (!page.watermarkText.isEmpty() || !page.watermarkImagePath.isEmpty()) {
        w.writeEmptyElement(QStringLiteral("hp:bxWatermark"));
        if (!page.watermarkText.isEmpty())
            w.writeAttribute(QStringLiteral("text"), xmlSafeText(page.watermarkText));
        if (!page.watermarkImagePath.isEmpty())
            w.writeAttribute(QStringLiteral("image"), xmlSafeText(page.watermarkImagePath));
    }
    QString footFormat = numberingNameToHwpx(page.footnoteNumberFormat);
    QString endFormat = numberingNameToHwpx(page.endnoteNumberFormat.isEmpty()
                                                ? QStringLiteral("lowerRoman")
                                                : page.endnoteNumberFormat);
    if (footFormat.isEmpty())
        footFormat = QStringLiteral("DIGIT");
    if (endFormat.isEmpty())
        endFormat = QStringLiteral("DIGIT");
    const auto writeNote = [&](const QString &element, const QString &place, int spacing,
                               const QString &numFormat, int start) {
        w.writeStartElement(element);
        w.writeEmptyElement(QStringLiteral("hp:autoNumFormat"));
        w.writeAttribute(QStringLiteral("type"), numFormat);
        w.writeAttribute(QStringLiteral("userChar"), QString());
        w.writeAttribute(QStringLiteral("prefixChar"), QString());
        w.writeAttribute(QStringLiteral("suffixChar"), QString());
        w.writeAttribute(QStringLiteral("supscript"), QStringLiteral("1"));
        w.writeEmptyElement(QStringLiteral("hp:noteLine"));
        w.writeAttribute(QStringLiteral("length"), QStringLiteral("-1"));
        w.writeAttribute(QStringLiteral("type"), QStringLiteral("SOLID"));
        w.writeAttribute(QStringLiteral("width"), QStringLiteral("0.12 mm"));
        w.writeAttribute(QStringLiteral("color"), QStringLiteral("#000000"));
        w.writeEmptyElement(QStringLiteral("hp:noteSpacing"));
        w.writeAttribute(QStringLiteral("betweenNotes"), QString::number(spacing));
        w.writeAttribute(QStringLiteral("belowLine"), QStringLiteral("567"));
        w.writeAttribute(QStringLiteral("aboveLine"), QStringLiteral("850"));
        w.writeEmptyElement(QStringLiteral("hp:numbering"));
        w.writeAttribute(QStringLiteral("type"), QStringLiteral("CONTINUOUS"));
        w.writeAttribute(QStringLiteral("newNum"), QString::number(start < 2 ? 1 : start));
        w.writeEmptyElement(QStringLiteral("hp:placement"));
        w.writeAttribute(QStringLiteral("place"), place);
        w.writeAttribute(QStringLiteral("beneathText"), QStringLiteral("0"));
        w.writeEndElement();
    };
    if (!writeRaw("footNotePr"))
        writeNote(QStringLiteral("hp:footNotePr"), QStringLiteral("EACH_COLUMN"), 283, footFormat,
                  page.footnoteNumberStart);
    if (!writeRaw("endNotePr"))
        writeNote(QStringLiteral("hp:endNotePr"), QStringLiteral("END_OF_DOCUMENT"), 0, endFormat,
                  page.endnoteNumberStart);
    static const QRegularExpression autoNum(QStringLiteral("<hp:autoNumFormat [^>]*/>"));
    const auto autoNumFormat = [&](const char *member, const QString &numFormat) {
        const QRegularExpressionMatch m = autoNum.match(raw.value(QLatin1String(member)).toString());
        if (m.hasMatch())
            return m.captured(0);
        return QStringLiteral("<hp:autoNumFormat type=\"%1\" userChar=\"\" prefixChar=\"\" "
                              "suffixChar=\"\" supscript=\"1\"/>")
            .arg(numFormat);
    };
    footNoteAutoNumFormat = autoNumFormat("footNotePr", footFormat);
    endNoteAutoNumFormat = autoNumFormat("endNotePr", endFormat);

    const bool hasBorder = page.pageBorderTop.isPresent() || page.pageBorderBottom.isPresent()
                           || page.pageBorderLeft.isPresent() || page.pageBorderRight.isPresent();
    BxTableCell pageSpec;
    const bool decorated = pageBorderSpec(page, pageSpec);
    for (const char *type : {"BOTH", "EVEN", "ODD"}) {
        const bool both = qstrcmp(type, "BOTH") == 0;
        const bool used = both && decorated;
        const bool border = both && hasBorder;
        int fillId = 1;
        if (used)
            fillId = pageBorderFillId(page, pageSpec);
        w.writeStartElement(QStringLiteral("hp:pageBorderFill"));
        w.writeAttribute(QStringLiteral("type"), QLatin1String(type));
        w.writeAttribute(QStringLiteral("borderFillIDRef"), QString::number(fillId));
        w.writeAttribute(QStringLiteral("textBorder"),
                         border && page.pageBorderFromPaper ? QStringLiteral("CONTENT") : QStringLiteral("PAPER"));
        w.writeAttribute(QStringLiteral("headerInside"),
                         border && page.pageBorderAroundHeader ? QStringLiteral("1") : QStringLiteral("0"));
        w.writeAttribute(QStringLiteral("footerInside"),
                         border && page.pageBorderAroundFooter ? QStringLiteral("1") : QStringLiteral("0"));
        w.writeAttribute(QStringLiteral("fillArea"), QStringLiteral("PAPER"));
        w.writeEmptyElement(QStringLiteral("hp:offset"));
        w.writeAttribute(QStringLiteral("left"), border ? QString::number(hwpUnit(page.pageBorderGapLeft)) : QStringLiteral("1417"));
        w.writeAttribute(QStringLiteral("right"), border ? QString::number(hwpUnit(page.pageBorderGapRight)) : QStringLiteral("1417"));
        w.writeAttribute(QStringLiteral("top"), border ? QString::number(hwpUnit(page.pageBorderGapTop)) : QStringLiteral("1417"));
        w.writeAttribute(QStringLiteral("bottom"), border ? QString::number(hwpUnit(page.pageBorderGapBottom)) : QStringLiteral("1417"));
        w.writeEndElement();
    }
    w.writeEndElement();
}

} // namespace brixo::Hwpx
