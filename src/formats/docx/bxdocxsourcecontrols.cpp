#include "bxdocxwriter_p.h"

#include "doc/bxdocument.h"
#include "doc/bxkeptattributes.h"
#include "doc/bxparagraph.h"
#include "doc/bxtable.h"
#include "package/bxxmlcapture.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace brixo::Docx {

namespace {

// Content controls around the body's blocks that are followed; a hostile
// file may hold any number.
constexpr qsizetype kMostBodyControls = 4096;

QString paragraphIdOf(const BxParagraph &paragraph)
{
    for (const auto &[name, value] : splitKeptAttributes(paragraph.paraFormat->keptAttributes)) {
        if (name == u"w14:paraId")
            return value;
    }
    return {};
}

// The words of a block as the source's markup gives them: a paragraph's,
// or those of every paragraph of a table's cells in order.
void appendWords(const BxBlock &block, QString &words, int depth)
{
    if (block.type() == BxBlockType::Paragraph) {
        words += static_cast<const BxParagraph &>(block).plainText();
    } else if (block.type() == BxBlockType::Table && depth < kMaxTableDepth) {
        for (const auto &row : static_cast<const BxTable &>(block).cells) {
            for (const BxTableCell &cell : row) {
                if (cell.rowSpan == 0 || cell.colSpan == 0)
                    continue;
                for (const auto &inner : cell.blocks) {
                    if (inner)
                        appendWords(*inner, words, depth + 1);
                }
            }
        }
    }
}

} // namespace

// The content controls Word set around blocks of the body: the reader takes
// their blocks into the body and leaves the control, so the writer finds
// each in the source's main part, with its properties as read, the words
// and id of its first and last block and how many blocks of the body come
// before it. Read once per save.
void BxDocxWriterPrivate::readSourceControls()
{
    if (sourceControlsRead)
        return;
    sourceControlsRead = true;
    if (!sourceIsDocx || !document)
        return;
    QXmlStreamReader reader(keptPartBytes(*document, sourceMainPart(*document)));
    QStringList open;          // local names of the open elements
    int blocks = 0;            // the body's blocks begun
    int blockDepth = -1;       // the depth of the block being read, -1 between blocks
    QString words;
    QString id;
    bool inControl = false;
    int controlBlocks = 0;
    const auto wrapsBlocks = [](const QString &name) {
        return name == QLatin1String("sdt") || name == QLatin1String("sdtContent")
               || name == QLatin1String("customXml");
    };
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (open.size() - 1 == blockDepth) {
                // A block of the body ends.
                blockDepth = -1;
                if (inControl && !sourceControls.isEmpty()) {
                    SourceControl &control = sourceControls.last();
                    if (controlBlocks++ == 0) {
                        control.firstWords = words;
                        control.firstId = id;
                    }
                    control.lastWords = words;
                    control.lastId = id;
                    control.blocks = controlBlocks;
                }
            } else if (open.size() == 3 && inControl && reader.name() == u"sdt") {
                inControl = false;
            }
            if (!open.isEmpty())
                open.removeLast();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = reader.name();
        // document, body, then the body's children.
        const bool amongBlocks = open.size() >= 2 && reader.namespaceUri() == W
                                 && std::all_of(open.cbegin() + 2, open.cend(), wrapsBlocks);
        if (amongBlocks && open.size() == 2 && name == u"sdt" && sourceControls.size() < kMostBodyControls) {
            SourceControl control;
            control.blocksBefore = blocks;
            sourceControls.append(control);
            inControl = true;
            controlBlocks = 0;
        } else if (amongBlocks && open.size() == 3 && inControl && (name == u"sdtPr" || name == u"sdtEndPr")) {
            QByteArray &properties = sourceControls.last().properties;
            properties += brixo::Doc::captureXmlSubtree(reader);
            continue; // the reader stands on the element's end
        } else if (amongBlocks && blockDepth < 0 && (name == u"p" || name == u"tbl")) {
            ++blocks;
            blockDepth = int(open.size());
            words.clear();
            id = name == u"p" ? reader.attributes().value(QString(kNsW14), QLatin1String("paraId")).toString()
                              : QString();
        } else if (blockDepth >= 0 && reader.namespaceUri() == W && !open.isEmpty() && open.constLast() == u"r") {
            if (name == u"t" || name == u"delText") {
                open.append(name.toString());
                words += reader.readElementText(QXmlStreamReader::IncludeChildElements);
                open.removeLast();
                continue;
            }
            if (name == u"tab") {
                words += QChar(0x0009);
            } else if (name == u"br" || name == u"cr") {
                const QStringView type = reader.attributes().value(W, QLatin1String("type"));
                words += name == u"br" && type == u"page"     ? QChar(0x000C)
                         : name == u"br" && type == u"column" ? QChar(0x000B)
                                                              : QChar(0x2028);
            }
        }
        open.append(name.toString());
    }
    // A control whose blocks the reader did not take cannot be found again.
    sourceControls.removeIf([](const SourceControl &control) { return control.blocks == 0; });
}

namespace {

// Whether a block written (its words and id) is the one read (its words and
// id as read), `since` blocks after where it stood counted from the same
// place as `at`: by its id where Word gave one; else the block at its place
// that still holds half its words read (an empty one, if it was empty), or
// a later one that holds them all.
bool sameBlock(const QString &readWords, const QString &readId, int at, const QString &words, const QString &id,
               int since)
{
    if (!readId.isEmpty())
        return readId == id;
    if (since < at)
        return false;
    if (readWords.isEmpty())
        return since == at && words.isEmpty();
    const int kept = keptWordCount(readWords, words);
    return kept >= readWords.size() || (since == at && 2 * kept >= readWords.size());
}

} // namespace

void BxDocxWriterPrivate::beginControlAt(QXmlStreamWriter &xml, const BxBlock &block)
{
    readSourceControls();
    if (openControl >= 0 || nextControl >= sourceControls.size()) {
        ++blocksWritten;
        return;
    }
    QString words;
    appendWords(block, words, 0);
    const QString id = block.type() == BxBlockType::Paragraph
                           ? paragraphIdOf(static_cast<const BxParagraph &>(block)) : QString();
    for (qsizetype k = nextControl; k < sourceControls.size(); ++k) {
        const SourceControl &control = sourceControls.at(k);
        if (!sameBlock(control.firstWords, control.firstId, control.blocksBefore, words, id, blocksWritten))
            continue;
        const std::optional<QString> properties = keptXmlText(control.properties);
        if (!properties && !control.properties.isEmpty())
            break;
        xml.writeStartElement(W, QStringLiteral("sdt"));
        if (properties)
            writeRawXml(xml, properties->toUtf8());
        xml.writeStartElement(W, QStringLiteral("sdtContent"));
        openControl = k;
        nextControl = k + 1;
        controlBlocksWritten = 0;
        break;
    }
    ++blocksWritten;
}

void BxDocxWriterPrivate::endControlAfter(QXmlStreamWriter &xml, const BxBlock *block)
{
    if (openControl < 0)
        return;
    if (block) {
        const SourceControl &control = sourceControls.at(openControl);
        QString words;
        appendWords(*block, words, 0);
        const QString id = block->type() == BxBlockType::Paragraph
                               ? paragraphIdOf(*static_cast<const BxParagraph *>(block)) : QString();
        if (!sameBlock(control.lastWords, control.lastId, control.blocks - 1, words, id, controlBlocksWritten++))
            return;
    }
    xml.writeEndElement(); // sdtContent
    xml.writeEndElement(); // sdt
    openControl = -1;
}

} // namespace brixo::Docx
