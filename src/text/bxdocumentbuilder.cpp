#include "text/bxdocumentbuilder.h"

#include "doc/bxcodeblock.h"
#include "doc/bxdocument.h"
#include "doc/bxhorizontalrule.h"
#include "doc/bximage.h"
#include "doc/bxmathblock.h"
#include "doc/bxpagebreak.h"
#include "doc/bxparagraph.h"
#include "doc/bxshape.h"
#include "doc/bxtable.h"
#include "doc/bxkeptattributes.h"
#include "text/bxbridgekeys_p.h"
#include "text/bxtableframe_p.h"
#include "text/bxconversioncontext.h"
#include "text/bxformatconversion.h"
#include "text/bxinlineshapes_p.h"
#include "text/bxobjectkeys_p.h"
#include "text/bxshapetext_p.h"
#include "text/bxtablekeys_p.h"
#include "text/bxtextlayouter.h"
#include "text/bxtextlayouter_p.h"
#include "text/bxpicturedecoder.h"

#include <algorithm>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextTable>

namespace brixo::Doc {

namespace {

using P = BxExtendedDocument;

struct ColumnChange
{
    int start;
    int columns;
    double gap;
    bool isTable;
    QByteArray asRead;
};

class Builder
{
public:
    Builder(BxExtendedDocument *doc, const BxDocument &model) : m_doc(doc), m_model(model) {}

    void build();

private:
    void applyAnchorLineGap(QTextTableFormat &format, const BxTable &table) const;
    void emitBlock(QTextCursor &cursor, bool &first, const BxBlock &block, bool topLevel,
                   bool moved, const BxPageSetup &setup);
    void newBlock(QTextCursor &cursor, bool &first, const QTextBlockFormat &format);
    void emitParagraph(QTextCursor &cursor, bool &first, const BxParagraph &paragraph,
                       bool inCell);
    void emitRuns(QTextCursor &cursor, const BxParagraph &paragraph);
    void emitShapesAlone(QTextCursor &cursor, bool &first, const BxShape &shape, bool inCell);
    void placeInTextBox(QTextBlockFormat &format, const BxShape &shape) const;
    QString boxObjectRooms(int boxId) const;
    QString placeInBoxRoom(const BxBlock &object, int boxId) const;
    void markShapeCaption(QTextCursor &cursor, const BxBlock *block);
    const BxParagraph *textBesideShape(const BxShape &shape) const;
    QString wordsBeforeFloatAtTheirEnd(const BxShape &shape) const;
    bool aloneInTiedParagraph(const BxImage &image) const;
    void emitImage(QTextCursor &cursor, bool &first, const BxImage &image, bool topLevel,
                   const BxPageSetup &setup);
    QTextImageFormat pictureFormat(const BxImage &image, const QImage &picture, bool topLevel,
                                   const BxPageSetup &setup);
    QTextTable *emitTable(QTextCursor &cursor, bool &first, const BxTable &table, bool topLevel,
                          bool moved, const BxPageSetup &setup, int depth);
    void takeSectionStart(QTextBlockFormat &format);

    BxExtendedDocument *m_doc;
    const BxDocument &m_model;
    int m_pendingSectionId = -1;
    const BxSection *m_section = nullptr; // the section and model index being built
    int m_blockIndex = -1;
    QString m_pendingMeta;
    QList<ColumnChange> m_columnChanges;
    QList<QPair<QTextTable *, QList<qreal>>> m_rowHeights;
    int m_imageNumber = 0;
    // The width a picture in the cell being filled is fitted to; not above
    // 0 when it keeps its size.
    double m_cellPictureLimit = -1;
    // Text boxes of the section by number, and the pictures in each box
    // paragraph, in block order.
    QHash<int, const BxShape *> m_boxes;
    QHash<QPair<int, int>, QList<const BxImage *>> m_boxPictures;
    // The drawing objects in each box, in block order.
    QHash<int, QList<const BxShape *>> m_boxShapes;
    // The pictures and drawing objects set as characters in each box, at a
    // known place among its words, in block order.
    QHash<int, QList<const BxBlock *>> m_boxRooms;
    // Where those objects stand in each box's rectangle, once asked.
    mutable QHash<int, QList<QRectF>> m_boxRoomRects;
    // Text boxes moved before their pictures: block index, pictures passed.
    QHash<int, int> m_boxMovedOver;
    // Paragraphs built into the line of the shape before them.
    QSet<const BxBlock *> m_besideShapes;
    // Shapes of the section set as characters among their paragraph's words.
    BxShapeCharacters m_shapeCharacters;
    // Pictures of the section set in the line among their paragraph's words.
    BxPicturesAmongWords m_picturesAmongWords;
    // The empty line after the last table built, and the anchor the table
    // shares with the text after it in its paragraph.
    QTextBlock m_tableLine;
    int m_tableLineAnchor = 0;
};

// The width a picture fits into in a cell starting at `column`: its columns'
// stated widths less the cell's sides; a top-level table without stated
// widths offers the text width.
double cellPictureLimit(const BxTable &table, int column, int colSpan, bool topLevel,
                        const BxPageSetup &setup)
{
    double sum = 0;
    for (int c = column; c < column + qMax(colSpan, 1) && c < table.columnWidths.size(); ++c) {
        if (table.columnWidths.at(c) > 0)
            sum += table.columnWidths.at(c);
    }
    if (sum <= 0 && topLevel)
        sum = setup.effectivePageWidth() - setup.margins.left - setup.margins.right;
    if (sum <= 0)
        return -1;
    return qMax(sum - 6, 1.0);
}

// The line of a wrapped picture's anchor paragraph: its mark's font, its
// line factor and exact height, and the picture's place below the anchor.
QVariantList imageHolderLine(const BxImage &image)
{
    if (image.placement == 0 || !image.wrapsTopAndBottom || !image.extras->anchorMarkFormat
        || !image.extras->anchorParaFormat)
        return {};
    QTextCharFormat mark;
    charFormatToTextFormat(mark, *image.extras->anchorMarkFormat);
    const BxParaFormat &pf = *image.extras->anchorParaFormat;
    double factor = 1.0;
    double height = 0.0;
    switch (pf.lineSpacingMode) {
    case 1: factor = 1.5; break;
    case 2: factor = 2.0; break;
    case 3: height = pf.lineSpacingValue; break;
    case 4: factor = pf.lineSpacingValue; break;
    default: break;
    }
    return {mark.font(), factor, height, image.position.y()};
}

// The line that stands for the paragraph a table was read alone in takes
// that paragraph's line metrics, so that text typed there is drawn as the
// paragraph draws it once saved and read again. (Empty, the line takes no
// room.)
void applyStandInLineMetrics(QTextBlockFormat &format, const BxParaFormat &pf)
{
    QTextBlockFormat paragraph;
    paraFormatToBlockFormat(paragraph, pf);
    for (const int id : {int(QTextFormat::LineHeight), int(QTextFormat::LineHeightType), int(P::BxAuthoredLinePitch),
                         int(P::BxAuthoredLineGap), int(P::BxAuthoredBaseline), int(P::HwpxLineSpacingMode),
                         int(P::HwpxLineSpacingValue), int(P::HwpxAuthoredLineHeights)}) {
        if (paragraph.hasProperty(id))
            format.setProperty(id, paragraph.property(id));
    }
}

// The keys of an inline picture's own paragraph: its anchor data and kept
// position texts, and the line gap and height its line keeps in the layout.
void applyPictureLineKeys(QTextBlockFormat &format, const BxImage &image)
{
    const QString anchor = objectAnchorJson(image);
    if (!anchor.isEmpty())
        format.setProperty(P::BxObjectAnchor, anchor);
    if (image.extras->anchorParaFormat && !image.extras->anchorParaFormat->pageHidingRaw.isEmpty())
        format.setProperty(P::BxPageHidingRaw, image.extras->anchorParaFormat->pageHidingRaw);
    const bool inLine = image.placement == 0 && image.inBoxOf < 1 && image.extras->anchorParaFormat
                        && keptAttributeMap(image.posRaw).value(QStringLiteral("treatAsChar")) != QLatin1String("0");
    if (inLine && image.extras->anchorParaFormat->lines.authoredLineGap > 0)
        format.setProperty(P::BxImageLineGap, image.extras->anchorParaFormat->lines.authoredLineGap);
    if (inLine && image.extras->anchorGroup == 0 && image.extras->anchorParaFormat->lines.authoredLinePitch > 0) {
        const double height = image.extras->anchorParaFormat->lines.authoredLinePitch - image.extras->anchorParaFormat->lines.authoredLineGap;
        if (image.height > 0 && height > image.height + 0.75)
            format.setProperty(P::BxImageLineHeight, height);
    }
    if (image.inGroupOf > 0) {
        QJsonObject group{{QStringLiteral("g"), image.inGroupOf},
                          {QStringLiteral("i"), image.inGroupIndex},
                          {QStringLiteral("n"), image.groupSize}};
        if (!image.groupRaw.isEmpty())
            group.insert(QStringLiteral("raw"), QString::fromUtf8(image.groupRaw));
        format.setProperty(P::BxImageGroup, compactJson(group));
    }
    const QVariantList holder = imageHolderLine(image);
    if (!holder.isEmpty())
        format.setProperty(P::BxImageHolderLine, holder);
    if (!image.placementRaw.isEmpty() || !image.posRaw.isEmpty() || !image.outMarginRaw.isEmpty()) {
        QJsonObject placement;
        if (!image.placementRaw.isEmpty())
            placement.insert(QStringLiteral("placement"), image.placementRaw);
        if (!image.posRaw.isEmpty())
            placement.insert(QStringLiteral("pos"), image.posRaw);
        if (!image.outMarginRaw.isEmpty())
            placement.insert(QStringLiteral("outMargin"), image.outMarginRaw);
        format.setProperty(P::BxImagePlacement, compactJson(placement));
    }
}

// The picture drawn for a picture record: a metafile drawn for the size the
// record shows it at (a cropped one for its whole, uncropped size).
QImage shownPicture(const BxImage &image)
{
    if (image.data.isEmpty())
        return QImage();
    QSizeF shown(image.width, image.height);
    const double keptWidth = 1.0 - image.cropLeft - image.cropRight;
    const double keptHeight = 1.0 - image.cropTop - image.cropBottom;
    if (keptWidth > 0.01 && keptHeight > 0.01 && keptWidth < 1.0 && keptHeight <= 1.0)
        shown = QSizeF(shown.width() / keptWidth, shown.height() / keptHeight);
    return decodePicture(image.data, shown);
}

// The size of words whose runs and styles state none, as their format
// gives it; 0 where it leaves the size to the program.
double unstatedWordSize(const BxDocument &model)
{
    const double ofDefaultStyle = model.defaultStyle().charFormat.fontSize;
    switch (model.sourceFormat()) {
    case BxFileFormat::Unknown:
        // Made here, or read from a format of no styles: its default
        // style's, as every format saves it.
        return ofDefaultStyle;
    case BxFileFormat::Docx:
        // The document defaults' run properties (w:docDefaults), else the
        // 10 pt Word and LibreOffice take for a size stated nowhere.
        return model.hasDefaultStyle() && ofDefaultStyle > 0 ? ofDefaultStyle : 10.0;
    case BxFileFormat::Odt: {
        // The paragraphs' default style (style:default-style), else the
        // 12 pt LibreOffice takes for a size stated nowhere.
        const double ofDefaults = model.metadata().defaultFontSize;
        return ofDefaults > 0 ? ofDefaults : 12.0;
    }
    default:
        return 0.0;
    }
}

} // namespace

bool anchorMetricsOfImage(const BxImage &image, QFont &font, double &lineFactor, double &lineHeight)
{
    if (!image.extras->anchorMarkFormat || !image.extras->anchorParaFormat)
        return false;
    QTextCharFormat mark;
    charFormatToTextFormat(mark, *image.extras->anchorMarkFormat);
    font = mark.font();
    lineFactor = 1.0;
    lineHeight = 0.0;
    const BxParaFormat &pf = *image.extras->anchorParaFormat;
    switch (pf.lineSpacingMode) {
    case 1: lineFactor = 1.5; break;
    case 2: lineFactor = 2.0; break;
    case 3: lineHeight = pf.lineSpacingValue; break;
    case 4: lineFactor = pf.lineSpacingValue; break;
    default: break;
    }
    return true;
}

std::unique_ptr<BxExtendedDocument> buildExtendedDocument(const BxDocument &model)
{
    auto doc = std::make_unique<BxExtendedDocument>();
    doc->fontSubstitutes = model.fontSubstitutes();
    doc->balanceSingleByteDoubleByteWidth = model.balanceSingleByteDoubleByteWidth();
    BxConversionScope scope;
    BxConversionContext::current().substitutionTable = &doc->fontSubstitutes;
    BxConversionContext::current().docxSource = int(model.sourceFormat()) == 1;
    doc->setUndoRedoEnabled(false);
    // Words that name no size are drawn in the size their format gives
    // them, not in the platform's font: set before any format is made, so
    // that each resolves against it.
    const double unstated = unstatedWordSize(model);
    if (unstated > 0) {
        QFont font = doc->defaultFont();
        font.setPointSizeF(unstated);
        doc->setDefaultFont(font);
    }
    Builder builder(doc.get(), model);
    builder.build();
    doc->followAnchors();
    doc->clearUndoRedoStacks();
    doc->setUndoRedoEnabled(true);
    return doc;
}

void Builder::build()
{
    auto *layouter = qobject_cast<BxTextLayouter *>(m_doc->documentLayout());
    const int source = int(m_model.sourceFormat());
    if (layouter) {
        if (const BxSection *first = m_model.section(0)) {
            const BxPageSetup &s = first->pageSetup;
            const auto [top, bottom] = effectiveVerticalMargins(m_model, *first);
            layouter->setPageGeometry(s.effectivePageWidth(), s.effectivePageHeight(), s.margins.left,
                                      s.margins.right, top, bottom);
            layouter->setColumns(s.columns, s.columnSpacing, statedColumnSizes(s.columnsRaw.toUtf8(), s.columns));
            layouter->setDefaultTabStop(s.defaultTabStop);
            layouter->setFootnoteSeparator(s.footnoteSeparatorCustom, s.footnoteSeparatorLength,
                                           s.footnoteSeparatorWidth, s.footnoteSeparatorColor,
                                           s.footnoteSeparatorGap, s.footnoteSpacing);
        }
        layouter->setDocxMode(source == 1);
        layouter->setOdtMode(source == 2);
        layouter->setOdtLineMetrics(source == 2, m_model.metadata().wordCompGridMetrics);
    }

    QTextCursor cursor(m_doc);
    cursor.beginEditBlock();
    bool first = true;
    for (int i = 0; i < m_model.sectionCount(); ++i) {
        const BxSection *section = m_model.section(i);
        if (!section)
            continue;
        m_pendingMeta = compactJson(section->pageSetup.toJson());
        if (i > 0)
            m_pendingSectionId = i;
        m_boxes.clear();
        m_boxPictures.clear();
        m_boxShapes.clear();
        m_boxRooms.clear();
        m_boxRoomRects.clear();
        m_boxMovedOver.clear();
        for (int b = 0; b < section->blockCount(); ++b) {
            const BxBlock *block = section->blockAt(b);
            if (block && block->type() == BxBlockType::Shape
                && static_cast<const BxShape *>(block)->boxId > 0) {
                m_boxes.insert(static_cast<const BxShape *>(block)->boxId, static_cast<const BxShape *>(block));
            }
            if (block && block->type() == BxBlockType::Shape && static_cast<const BxShape *>(block)->inBoxOf > 0) {
                const auto *shape = static_cast<const BxShape *>(block);
                m_boxShapes[shape->inBoxOf].append(shape);
                if (shape->inBoxOffset >= 0 && setAsCharacter(shape->posRaw))
                    m_boxRooms[shape->inBoxOf].append(shape);
            } else if (block && block->type() == BxBlockType::Image
                       && static_cast<const BxImage *>(block)->inBoxOf > 0) {
                const auto *image = static_cast<const BxImage *>(block);
                m_boxPictures[{image->inBoxOf, image->inBoxParagraph}].append(image);
                if (image->inBoxOffset >= 0 && setAsCharacter(image->posRaw))
                    m_boxRooms[image->inBoxOf].append(image);
            }
        }
        m_shapeCharacters = shapeCharactersOf(*section);
        // Pictures in the line among the words stand there, as Word,
        // LibreOffice and a browser show them. An HWPX or HWP picture set as
        // a character keeps the line the file's own line records give it,
        // and an OpenDocument frame the place its graphic style gives it.
        m_picturesAmongWords = source != BxFileFormat::Hwpx && source != BxFileFormat::Hwp
                                       && source != BxFileFormat::Odt
                                   ? picturesAmongWordsOf(*section)
                                   : BxPicturesAmongWords();
        QSet<int> moved;
        QList<int> order = section->blockFlowOrder(&moved);
        // A text box goes before the pictures and drawing objects that sit in
        // it, so that their blocks follow the box's and the box's paragraph
        // keeps its line; the box notes how many it passed, so that the way
        // back gives the file's order again.
        for (int p = 1; p < order.size(); ++p) {
            const BxBlock *block = section->blockAt(order.at(p));
            if (!block || block->type() != BxBlockType::Shape)
                continue;
            const int box = static_cast<const BxShape *>(block)->boxId;
            if (box <= 0)
                continue;
            int q = p;
            while (q > 0) {
                const BxBlock *before = section->blockAt(order.at(q - 1));
                const bool held = before
                                  && ((before->type() == BxBlockType::Image
                                       && static_cast<const BxImage *>(before)->inBoxOf == box)
                                      || (before->type() == BxBlockType::Shape
                                          && static_cast<const BxShape *>(before)->inBoxOf == box));
                if (!held)
                    break;
                --q;
            }
            if (q < p) {
                m_boxMovedOver.insert(order.at(p), p - q);
                order.move(p, q);
            }
        }
        for (int index : order) {
            const BxBlock *block = section->blockAt(index);
            if (!block || m_besideShapes.contains(block))
                continue;
            m_section = section;
            m_blockIndex = index;
            if (block->extras->columnsFromHere > 0)
                m_columnChanges.append({first ? 0 : m_doc->blockCount(), block->extras->columnsFromHere,
                                        block->extras->columnGapFromHere,
                                        block->type() == BxBlockType::Table,
                                        block->extras->columnsRawFromHere});
            if (m_shapeCharacters.alone.contains(block)) {
                emitShapesAlone(cursor, first, static_cast<const BxShape &>(*block), false);
                continue;
            }
            if (m_shapeCharacters.taken.contains(block) || m_picturesAmongWords.taken.contains(block))
                continue;
            if (m_pendingSectionId >= 0 && block->type() != BxBlockType::Paragraph) {
                QTextBlockFormat spacer;
                spacer.setProperty(P::BxStructuralSpacer, 1);
                spacer.setProperty(P::HwpxSectionId, m_pendingSectionId);
                spacer.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
                if (!m_pendingMeta.isEmpty()) {
                    spacer.setProperty(P::HwpxSectionMeta, m_pendingMeta);
                    m_pendingMeta.clear();
                }
                newBlock(cursor, first, spacer);
                m_pendingSectionId = -1;
                // The spacer also serves as the paragraph before a table.
                if (block->type() == BxBlockType::Table) {
                    emitTable(cursor, first, static_cast<const BxTable &>(*block), true,
                              moved.contains(index), section->pageSetup, 0);
                    continue;
                }
            }
            emitBlock(cursor, first, *block, true, moved.contains(index), section->pageSetup);
            markShapeCaption(cursor, block);
        }
    }
    // A model whose text holds only floats never used the document's first
    // block: the floats anchor to it, and it is no paragraph of the model.
    if (first && !m_doc->floats.isEmpty()) {
        QTextBlockFormat spacer;
        spacer.setProperty(P::BxStructuralSpacer, 1);
        QTextCursor(m_doc->firstBlock()).mergeBlockFormat(spacer);
    }
    m_section = nullptr;
    m_blockIndex = -1;
    m_shapeCharacters = BxShapeCharacters();
    m_picturesAmongWords = BxPicturesAmongWords();
    for (const ColumnChange &change : std::as_const(m_columnChanges)) {
        QTextBlock block = m_doc->findBlockByNumber(change.start);
        if (change.isTable) {
            while (block.isValid() && !QTextCursor(block).currentTable())
                block = block.next();
        }
        if (!block.isValid())
            continue;
        QTextCursor c(block);
        QTextBlockFormat f;
        f.setProperty(P::BxColumnsFromHere, change.columns);
        f.setProperty(P::BxColumnGapFromHere, change.gap);
        if (!change.asRead.isEmpty())
            f.setProperty(P::BxColumnsRawFromHere, change.asRead);
        c.mergeBlockFormat(f);
    }
    // One edit block for the whole build: the layout runs once at its end.
    cursor.endEditBlock();

    if (layouter) {
        for (const auto &entry : std::as_const(m_rowHeights))
            layouter->setTableRowHeights(entry.first, entry.second);
    }
    if (const BxSection *first = m_model.section(0)) {
        auto plain = [](const std::vector<std::unique_ptr<BxBlock>> &blocks) {
            QString text;
            for (const auto &b : blocks) {
                if (b && b->type() == BxBlockType::Paragraph)
                    text += static_cast<const BxParagraph &>(*b).plainText() + QLatin1Char('\n');
            }
            return text.trimmed();
        };
        m_doc->headerText = plain(first->header);
        m_doc->footerText = plain(first->footer);
    }
}

void Builder::newBlock(QTextCursor &cursor, bool &first, const QTextBlockFormat &format)
{
    if (first) {
        cursor.setBlockFormat(format);
        // The first block of a table cell carries the cell's format, spans
        // included: clearing it must leave a merged cell merged.
        const QTextCharFormat old = cursor.blockCharFormat();
        QTextCharFormat chars;
        for (int span : {int(QTextFormat::TableCellRowSpan), int(QTextFormat::TableCellColumnSpan)}) {
            if (old.hasProperty(span))
                chars.setProperty(span, old.property(span));
        }
        cursor.setBlockCharFormat(chars);
        first = false;
    } else {
        cursor.insertBlock(format, QTextCharFormat());
    }
    cursor.setCharFormat(QTextCharFormat());
}

void Builder::takeSectionStart(QTextBlockFormat &format)
{
    if (m_pendingSectionId >= 0) {
        format.setProperty(P::HwpxSectionId, m_pendingSectionId);
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        m_pendingSectionId = -1;
    }
    if (!m_pendingMeta.isEmpty()) {
        format.setProperty(P::HwpxSectionMeta, m_pendingMeta);
        m_pendingMeta.clear();
    }
}

void Builder::emitParagraph(QTextCursor &cursor, bool &first, const BxParagraph &paragraph,
                            bool inCell)
{
    QTextBlockFormat format;
    if (inCell) {
        // Inside a cell the spacing travels in its own key: the table layout
        // stacks it between paragraphs and drops it at the cell's end.
        BxParaFormat pf = paragraph.format();
        pf.spaceBefore = 0;
        pf.spaceAfter = 0;
        paraFormatToBlockFormat(format, pf);
        applyCellParaSpacing(format, paragraph.paraFormat);
    } else if (paragraph.lines.isNull()) {
        paraFormatToBlockFormat(format, paragraph.paraFormat);
    } else {
        paraFormatToBlockFormat(format, paragraph.format());
    }
    takeSectionStart(format);
    if (!paragraph.extras->extraXml.isEmpty())
        format.setProperty(P::HwpxExtraXml, paragraph.extras->extraXml);
    if (!paragraph.styleName.isEmpty())
        format.setProperty(P::BxStyleName, paragraph.styleName);
    if (paragraph.runs.isEmpty())
        format.setProperty(P::BxAuthoredEmptyPara, 1);
    if (paragraph.markFormat)
        format.setProperty(P::BxMarkFormat, compactJson(paragraph.markFormat->toJson()));
    if (!paragraph.captionRaw.isEmpty())
        format.setProperty(P::BxCaptionRaw, paragraph.captionRaw.value());
    if (paragraph.extras->anchorLeadFormat)
        format.setProperty(P::BxLeadFormat, compactJson(paragraph.extras->anchorLeadFormat->toJson()));
    if (paragraph.extras->textAnchor != 0)
        format.setProperty(P::BxTextAnchor, paragraph.extras->textAnchor);
    format.setProperty(BlockModelJson, compactJson(blockCommonJson(paragraph)));
    // A paragraph that goes on after the table just built, in the table's
    // own paragraph, stands on the empty line the table left after it: the
    // line it was typed on.
    // A caption of a table read alone in its paragraph takes the empty line
    // the table left after it; that line, which stands for the table's
    // paragraph, goes on after the caption: the paragraph's words follow the
    // table and its caption.
    const bool captionBeforeTableLine = !inCell && !first && !paragraph.captionRaw.isEmpty()
                                        && cursor.block() == m_tableLine && m_tableLine.text().isEmpty()
                                        && m_tableLine.blockFormat().boolProperty(P::BxFloatParagraph);
    const QTextBlockFormat tableLine = captionBeforeTableLine ? m_tableLine.blockFormat() : QTextBlockFormat();
    if (captionBeforeTableLine
        || (!inCell && !first && paragraph.extras->textAnchor != 0 && m_tableLineAnchor == paragraph.extras->textAnchor
            && cursor.block() == m_tableLine && m_tableLine.text().isEmpty())) {
        cursor.setBlockFormat(format);
        cursor.setBlockCharFormat(QTextCharFormat());
        cursor.setCharFormat(QTextCharFormat());
    } else {
        newBlock(cursor, first, format);
    }
    if (paragraph.runs.isEmpty() && paragraph.markFormat
        && (BxConversionContext::current().docxSource || m_model.sourceFormat() == BxFileFormat::Odt)) {
        // Word and LibreOffice size an empty paragraph by its mark.
        QTextCharFormat mark;
        charFormatToTextFormat(mark, *paragraph.markFormat);
        if (inCell) {
            mark.clearProperty(QTextFormat::TextVerticalAlignment);
            cursor.mergeBlockCharFormat(mark);
        } else {
            cursor.setBlockCharFormat(mark);
        }
    }
    emitRuns(cursor, paragraph);
    if (captionBeforeTableLine) {
        cursor.insertBlock(tableLine, QTextCharFormat());
        cursor.setCharFormat(QTextCharFormat());
        m_tableLine = cursor.block();
    }
}

void Builder::emitRuns(QTextCursor &cursor, const BxParagraph &paragraph)
{
    // The text pieces of all runs first: runs without text ride on the
    // piece after them, or on the last character when nothing follows.
    struct Piece
    {
        QString text;
        QTextCharFormat format;
    };
    // Shapes set as characters of this paragraph, at their places.
    const QList<BxShapeCharacters::Placed> shapes = m_shapeCharacters.inParagraph.value(&paragraph);
    QList<Piece> pieces;
    QJsonArray pendingEmpty;
    const BxRun *previousTextRun = nullptr;
    bool oddRun = false;
    for (const BxRun &run : paragraph.runs) {
        if (run.text.isEmpty()) {
            // The run's JSON form keeps a field code only for form fields;
            // a field begin or end needs it too.
            QJsonObject json = run.toJson();
            if (!run.extras->fieldRaw.isEmpty() && !json.contains(QLatin1String("fieldRaw")))
                json.insert(QStringLiteral("fieldRaw"), QString::fromLatin1(run.extras->fieldRaw.toBase64()));
            pendingEmpty.append(json);
            continue;
        }
        QTextCharFormat cf;
        charFormatToTextFormat(cf, run.charFormat);
        runAttributesToTextFormat(cf, run);
        if (previousTextRun && continuesRun(*previousTextRun, run))
            oddRun = !oddRun;
        if (oddRun)
            cf.setProperty(RunParity, 1);
        previousTextRun = &run;
        const int len = run.text.size() > 1 && run.text.at(0).isHighSurrogate() ? 2 : 1;
        const bool splitFirst = !run.extras->extraXml.isEmpty() || !pendingEmpty.isEmpty();
        if (!splitFirst) {
            pieces.append({run.text, cf});
            continue;
        }
        QTextCharFormat firstFormat = cf;
        if (!run.extras->extraXml.isEmpty()) {
            firstFormat.setProperty(P::HwpxExtraXml, run.extras->extraXml);
            if (run.extras->extraXmlAt >= 0)
                firstFormat.setProperty(P::BxRunExtraXmlAt, run.extras->extraXmlAt);
        }
        if (!pendingEmpty.isEmpty()) {
            firstFormat.setProperty(EmptyRunsBefore, compactJson(pendingEmpty));
            pendingEmpty = QJsonArray();
        }
        // The characters beside the place of the kept markup inside the
        // run's text carry that place.
        const qsizetype place = !run.extras->extraXml.isEmpty() && run.extras->extraXmlAt > 0
                                    && run.extras->extraXmlAt <= run.text.size()
                                    ? run.extras->extraXmlAt
                                    : -1;
        QList<qsizetype> cuts{0, len};
        if (place > 0) {
            for (const qsizetype at : {place - 1, place, place + 1}) {
                const bool inPair = at > 0 && at < run.text.size() && run.text.at(at - 1).isHighSurrogate()
                                    && run.text.at(at).isLowSurrogate();
                if (at > len && at < run.text.size() && !inPair && !cuts.contains(at))
                    cuts.append(at);
            }
            std::sort(cuts.begin(), cuts.end());
        }
        cuts.append(run.text.size());
        for (qsizetype i = 0; i + 1 < cuts.size(); ++i) {
            const qsizetype from = cuts.at(i);
            const qsizetype to = cuts.at(i + 1);
            if (to <= from)
                continue;
            QTextCharFormat format = i == 0 ? firstFormat : cf;
            if (place > 0 && from <= place - 1 && place - 1 < to)
                format.setProperty(KeptMarkupAfterThis, true);
            if (place > 0 && from <= place && place < to)
                format.setProperty(KeptMarkupBeforeThis, true);
            pieces.append({run.text.mid(from, to - from), format});
        }
    }
    if (!pendingEmpty.isEmpty()) {
        if (pieces.isEmpty()) {
            QTextBlockFormat carrier;
            carrier.setProperty(EmptyRunsOnly, compactJson(pendingEmpty));
            cursor.mergeBlockFormat(carrier);
        } else {
            Piece &last = pieces.last();
            int len = 1;
            if (last.text.size() > 1 && last.text.at(last.text.size() - 1).isLowSurrogate()
                && last.text.at(last.text.size() - 2).isHighSurrogate())
                len = 2;
            QTextCharFormat lastFormat = last.format;
            lastFormat.setProperty(EmptyRunsAfter, compactJson(pendingEmpty));
            if (last.text.size() > len) {
                const QString tail = last.text.right(len);
                last.text.chop(len);
                pieces.append({tail, lastFormat});
            } else {
                last.format = lastFormat;
            }
        }
    }
    // The objects set among the words: shapes and pictures, each at its
    // place, in the order of the text.
    struct Placed
    {
        int offset;
        const BxShape *shape;
        const BxImage *picture;
    };
    QList<Placed> objects;
    for (const BxShapeCharacters::Placed &placed : shapes)
        objects.append({placed.offset, placed.shape, nullptr});
    for (const BxPicturesAmongWords::Placed &placed : m_picturesAmongWords.inParagraph.value(&paragraph))
        objects.append({placed.offset, nullptr, placed.picture});
    std::stable_sort(objects.begin(), objects.end(),
                     [](const Placed &a, const Placed &b) { return a.offset < b.offset; });
    if (!objects.isEmpty()) {
        QTextCharFormat mark;
        if (paragraph.markFormat)
            charFormatToTextFormat(mark, *paragraph.markFormat);
        else if (!paragraph.runs.isEmpty())
            charFormatToTextFormat(mark, paragraph.runs.constFirst().charFormat);
        qsizetype start = 0;
        int p = 0;
        for (const Placed &placed : std::as_const(objects)) {
            while (p < pieces.size() && start + pieces.at(p).text.size() <= placed.offset && placed.offset > start) {
                start += pieces.at(p).text.size();
                ++p;
            }
            if (p < pieces.size() && placed.offset > start) {
                // Inside a piece: split it there.
                Piece tail = pieces.at(p);
                tail.text = tail.text.mid(placed.offset - start);
                pieces[p].text.truncate(placed.offset - start);
                start += pieces.at(p).text.size();
                pieces.insert(++p, tail);
            }
            if (placed.picture) {
                const BxImage &image = *placed.picture;
                const QImage picture = shownPicture(image);
                QTextImageFormat format = pictureFormat(image, picture, true, m_section->pageSetup);
                format.setProperty(PictureAmongWords, true);
                pieces.insert(p++, {QString(QChar::ObjectReplacementCharacter), format});
                continue;
            }
            // The shape takes the format of the words before it, else of
            // those after it: text typed beside it takes that format.
            const QTextCharFormat &words = p > 0 && !pieces.at(p - 1).format.isImageFormat()
                                               ? pieces.at(p - 1).format
                                           : p < pieces.size() && !pieces.at(p).format.isImageFormat()
                                               ? pieces.at(p).format
                                               : mark;
            pieces.insert(p++, {QString(QChar::ObjectReplacementCharacter), shapeCharacterFormat(*placed.shape, words)});
        }
    }
    for (const Piece &piece : std::as_const(pieces)) {
        if (!piece.text.contains(QLatin1Char('\n'))) {
            cursor.insertText(piece.text, piece.format);
            continue;
        }
        // A line feed would end the text block: it goes in as a marked line
        // separator, with the formats of its run.
        QTextCharFormat lineFeed = piece.format;
        lineFeed.setProperty(RunLineFeed, true);
        const QStringList lines = piece.text.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                cursor.insertText(QString(QChar::LineSeparator), lineFeed);
            if (!lines.at(i).isEmpty())
                cursor.insertText(lines.at(i), piece.format);
        }
    }
}

// A paragraph of the file that held a shape set as a character and nothing
// else: a paragraph of the text holding the shape's character, in the format
// of the file's paragraph and its mark.
// A floating text box's drawing objects stand where the box puts them and
// are drawn after it; the box's text is aligned with the room they take.
void Builder::placeInTextBox(QTextBlockFormat &format, const BxShape &shape) const
{
    if (shape.boxId > 0) {
        const double extent = boxContentExtent(shape, m_boxShapes.value(shape.boxId));
        if (extent > 0)
            format.setProperty(P::BxBoxContentExtent, extent);
    }
    const BxShape *box = shape.inBoxOf > 0 ? m_boxes.value(shape.inBoxOf) : nullptr;
    if (!box)
        return;
    QString place = placeInBoxRoom(shape, shape.inBoxOf);
    if (place.isEmpty())
        place = boxShapePlacement(shape, *box, boxContentExtent(*box, m_boxShapes.value(box->boxId)));
    if (place.isEmpty())
        return;
    format.setProperty(P::BxBoxPicturePlace, place);
    format.setProperty(P::BxShapeInBox, shape.inBoxOf);
}

// The rooms of the box's objects set as characters (BxBoxObjectRooms), or
// an empty text.
QString Builder::boxObjectRooms(int boxId) const
{
    const BxShape *box = m_boxes.value(boxId);
    if (!box || !boxPlacesItsObjects(*box))
        return {};
    QStringList rooms;
    for (const BxBlock *object : m_boxRooms.value(boxId)) {
        if (object->type() == BxBlockType::Image) {
            const auto *image = static_cast<const BxImage *>(object);
            rooms << boxObjectRoom(image->inBoxParagraph, image->inBoxOffset, image->width, image->height);
        } else {
            const auto *shape = static_cast<const BxShape *>(object);
            rooms << boxObjectRoom(shape->inBoxParagraph, shape->inBoxOffset, shape->width, shape->height);
        }
    }
    return rooms.join(QLatin1Char(';'));
}

// Where a picture or drawing object set as a character in a floating text
// box stands: in its room among the box's words, as the box's text is laid
// out (BxBoxPicturePlace); an empty text when it has no room there.
QString Builder::placeInBoxRoom(const BxBlock &object, int boxId) const
{
    const BxShape *box = m_boxes.value(boxId);
    const qsizetype index = m_boxRooms.value(boxId).indexOf(&object);
    if (!box || index < 0 || !boxPlacesItsObjects(*box))
        return {};
    auto found = m_boxRoomRects.constFind(boxId);
    if (found == m_boxRoomRects.constEnd()) {
        // The box's keys as its own block has them: its text is laid out
        // once for both.
        QTextBlockFormat format;
        applyShapeToBlockFormat(format, *box);
        placeInTextBox(format, *box);
        format.setProperty(P::BxBoxObjectRooms, boxObjectRooms(boxId));
        const int source = int(m_model.sourceFormat());
        found = m_boxRoomRects.insert(boxId, shapeTextRooms(format, QRectF(0, 0, box->width, box->height),
                                                            source == Docx || source == Odt ? source : 0));
    }
    return boxRoomPlacement(*box, found->value(index));
}

void Builder::emitShapesAlone(QTextCursor &cursor, bool &first, const BxShape &shape, bool inCell)
{
    QTextBlockFormat format;
    if (inCell) {
        // As a cell's paragraph is built: its spacing in its own key.
        BxParaFormat pf = *shape.extras->anchorParaFormat;
        pf.spaceBefore = 0;
        pf.spaceAfter = 0;
        paraFormatToBlockFormat(format, pf);
        applyCellParaSpacing(format, *shape.extras->anchorParaFormat);
    } else {
        paraFormatToBlockFormat(format, *shape.extras->anchorParaFormat);
        takeSectionStart(format);
    }
    format.setProperty(ShapeCharactersAlone, 1);
    newBlock(cursor, first, format);
    QTextCharFormat mark;
    if (shape.extras->anchorMarkFormat)
        charFormatToTextFormat(mark, *shape.extras->anchorMarkFormat);
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), shapeCharacterFormat(shape, mark));
}

// A caption of a shape set as a character, just built: its paragraph notes
// the shape it belongs to, so that the way back puts it after that shape.
void Builder::markShapeCaption(QTextCursor &cursor, const BxBlock *block)
{
    const auto found = m_shapeCharacters.captions.constFind(block);
    if (found == m_shapeCharacters.captions.constEnd())
        return;
    QTextBlockFormat mark;
    mark.setProperty(ShapeCaptionOf, *found);
    cursor.mergeBlockFormat(mark);
}

// Whether the picture being built stands alone in the line of the paragraph
// its anchor ties it to: that paragraph, beside it past the other pictures
// tied with it, has no words.
bool Builder::aloneInTiedParagraph(const BxImage &image) const
{
    const int anchor = image.extras->textAnchor;
    if (!m_section || m_blockIndex < 0 || anchor == 0)
        return false;
    for (const int step : {1, -1}) {
        for (int i = m_blockIndex + step; i >= 0 && i < m_section->blockCount(); i += step) {
            const BxBlock *near = m_section->blockAt(i);
            if (!near || near->extras->textAnchor != anchor)
                break;
            if (near->type() == BxBlockType::Paragraph)
                return static_cast<const BxParagraph *>(near)->plainText().trimmed().isEmpty();
            if (near->type() != BxBlockType::Image)
                break;
        }
    }
    return false;
}

// The paragraph that follows a shape set as a character (an equation) on its
// line: the next block, tied to the shape, holding nothing the shape's line
// would not give back (the format of the shape's paragraph, its style).
const BxParagraph *Builder::textBesideShape(const BxShape &shape) const
{
    if (!m_section || m_blockIndex < 0 || shape.extras->textAnchor == 0 || !shape.extras->beforeText
        || parseRawAttributes(shape.posRaw).value(QStringLiteral("treatAsChar")) != QLatin1String("1"))
        return nullptr;
    const BxBlock *next = m_section->blockAt(m_blockIndex + 1);
    if (!next || next->type() != BxBlockType::Paragraph || next->extras->textAnchor != shape.extras->textAnchor)
        return nullptr;
    const auto *paragraph = static_cast<const BxParagraph *>(next);
    const BxParaFormat expected = shape.extras->anchorParaFormat ? *shape.extras->anchorParaFormat : BxParaFormat();
    if (paragraph->runs.isEmpty() || !(paragraph->format() == expected) || paragraph->markFormat
        || !paragraph->captionRaw.isEmpty() || !paragraph->extras->extraXml.isEmpty()
        || paragraph->extras->columnsFromHere > 0)
        return nullptr;
    return paragraph;
}

// The words of the paragraph a shape floats from, when it stood after all
// of them (its record keeps no words on either side of it and it is not
// before them); else nothing.
QString Builder::wordsBeforeFloatAtTheirEnd(const BxShape &shape) const
{
    const int anchor = shape.extras->textAnchor;
    if (!m_section || m_blockIndex < 0 || anchor == 0 || shape.extras->beforeText || shape.inGroupOf >= 1
        || shape.inBoxOf != 0 || !shape.extras->anchorTextBefore.isEmpty()
        || !shape.extras->anchorTextAfter.isEmpty()
        || parseRawAttributes(shape.posRaw).value(QStringLiteral("treatAsChar")) != QLatin1String("0"))
        return {};
    constexpr int MaxObjectsBefore = 256;
    for (int b = m_blockIndex - 1; b >= 0 && b >= m_blockIndex - MaxObjectsBefore; --b) {
        const BxBlock *before = m_section->blockAt(b);
        if (!before || before->extras->textAnchor != anchor)
            return {};
        if (before->type() == BxBlockType::Paragraph)
            return static_cast<const BxParagraph *>(before)->plainText();
    }
    return {};
}

// The character of a picture in its line: its record without the bytes, the
// bytes as read, and the size it is shown at, fitted to the column or cell.
QTextImageFormat Builder::pictureFormat(const BxImage &image, const QImage &picture, bool topLevel,
                                        const BxPageSetup &setup)
{
    const QString name = !image.sourcePath.isEmpty()
                             ? image.sourcePath
                             : QStringLiteral("bx-img-%1").arg(++m_imageNumber, 0, 16);
    QTextImageFormat imageFormat;
    // The model record without its bytes, and the bytes as read: a picture
    // that does not decode still comes back whole.
    std::unique_ptr<BxBlock> clone = image.clone();
    auto &kept = static_cast<BxImage &>(*clone);
    kept.data.clear();
    imageFormat.setProperty(ImageModelJson, compactJson(withSourceSpan(kept.toJson(), image)));
    keepRecordFieldCodes(imageFormat, image);
    if (!image.data.isEmpty())
        imageFormat.setProperty(ImageSourceBytes, image.data);
    if (!picture.isNull()) {
        m_doc->addResource(QTextDocument::ImageResource, QUrl(name), picture);
        imageFormat.setName(name);
        if (image.width <= 0)
            imageFormat.setWidth(picture.width());
        if (image.height <= 0)
            imageFormat.setHeight(picture.height());
    } else if (!image.sourcePath.isEmpty()) {
        imageFormat.setName(name);
    }
    if (image.width > 0)
        imageFormat.setWidth(image.width);
    if (image.height > 0)
        imageFormat.setHeight(image.height);
    double available = setup.effectivePageWidth() - setup.margins.left - setup.margins.right;
    if (setup.columns > 1)
        available = (available - (setup.columns - 1) * setup.columnSpacing) / setup.columns;
    if (!topLevel)
        available = m_cellPictureLimit; // a cell fits the picture to its columns
    if (available > 0 && available < imageFormat.width()) {
        const double w = imageFormat.width();
        const double h = imageFormat.height();
        if (h > 0)
            imageFormat.setHeight(h * available / w);
        imageFormat.setWidth(available);
    }
    // The size the picture is shown at differs from the record's (fitted to
    // the page, or taken from the picture when the record states none): the
    // record's own size comes back while the editor leaves the shown one.
    if (image.width != imageFormat.width() || image.height != imageFormat.height())
        imageFormat.setProperty(P::BxImageAuthoredSize, QStringLiteral("%1;%2;%3;%4")
                                                             .arg(image.width, 0, 'g', 17)
                                                             .arg(image.height, 0, 'g', 17)
                                                             .arg(imageFormat.width(), 0, 'g', 17)
                                                             .arg(imageFormat.height(), 0, 'g', 17));
    if (!image.altText.isEmpty())
        imageFormat.setProperty(QTextFormat::ImageAltText, image.altText);
    if (image.cropLeft > 0 || image.cropTop > 0 || image.cropRight > 0 || image.cropBottom > 0)
        imageFormat.setProperty(P::BxImageCrop, QVariantList{image.cropLeft, image.cropTop,
                                                             image.cropRight, image.cropBottom});
    if (!topLevel && (image.placement != 0 || image.hasPosition))
        imageFormat.setProperty(P::BxCellImageFloat,
                                QVariantList{image.placement, image.hasPosition, image.position.x(),
                                             image.position.y(), image.anchorRelation,
                                             image.wrapsTopAndBottom, image.zOrder});
    objectChangeToTextFormat(imageFormat, image);
    return imageFormat;
}

void Builder::emitImage(QTextCursor &cursor, bool &first, const BxImage &image, bool topLevel,
                        const BxPageSetup &setup)
{
    const QImage picture = shownPicture(image);
    if (topLevel && image.placement != 0) {
        // Floats travel in the float list, also when the picture does not
        // decode: their bytes must survive a rebuild of the model.
        BxFloatingObject f;
        f.image = picture;
        auto kept = std::make_shared<BxImage>();
        std::unique_ptr<BxBlock> clone = image.clone();
        *kept = static_cast<const BxImage &>(*clone);
        kept->data.clear();
        f.block = kept;
        f.originalData = image.data;
        f.mimeType = image.mimeType;
        f.cacheKey = picture.cacheKey();
        f.cropLeft = image.cropLeft;
        f.cropTop = image.cropTop;
        f.cropRight = image.cropRight;
        f.cropBottom = image.cropBottom;
        f.zOrder = image.zOrder;
        f.width = image.width > 0 ? image.width : picture.width();
        f.height = image.height > 0 ? image.height : picture.height();
        f.anchorBlock = cursor.block().blockNumber();
        f.beforeAnchorBlock = first;
        // A picture read alone in its paragraph anchors to an empty line,
        // which stands for that paragraph: text typed there takes the
        // paragraph's run format and comes back in the picture's paragraph.
        // A paragraph built into this block later sets a format of its own.
        if (image.extras->textAnchor == 0 && image.extras->anchorParaFormat && cursor.block().text().isEmpty()
            && (first || cursor.blockFormat().hasProperty(P::BxStructuralSpacer))) {
            QTextBlockFormat standIn;
            standIn.setProperty(P::BxFloatParagraph, true);
            const QString anchor = objectAnchorJson(image);
            if (!anchor.isEmpty())
                standIn.setProperty(P::BxObjectAnchor, anchor);
            cursor.mergeBlockFormat(standIn);
        }
        if (image.hasPosition && image.anchorRelation == 0) {
            f.pageAnchored = true;
            f.x = image.position.x();
            f.y = image.position.y();
        } else {
            f.hasAnchorParaFormat = image.extras->anchorParaFormat.has_value();
            f.floatRight = image.placement == 2 ? 1 : 0;
            if (image.hasPosition) {
                f.x = image.position.x();
                f.y = image.position.y();
            }
        }
        f.hasPosition = image.hasPosition;
        f.placement = image.placement;
        f.alignRaw = image.alignRaw;
        f.wrapsTopAndBottom = image.wrapsTopAndBottom;
        if (BxConversionContext::current().docxSource)
            anchorMetricsOfImage(image, f.anchorFont, f.anchorLineFactor, f.anchorLineHeight);
        m_doc->floats.append(f);
        return;
    }
    const bool docx = BxConversionContext::current().docxSource;
    // In Word documents an inline picture's paragraph is its anchor
    // paragraph; elsewhere it only takes that paragraph's spacing and
    // alignment.
    const bool anchorParagraph = docx && image.placement == 0 && image.extras->anchorParaFormat;
    QTextBlockFormat format;
    if (anchorParagraph) {
        BxParaFormat pf = *image.extras->anchorParaFormat;
        if (!topLevel) {
            pf.spaceBefore = 0;
            pf.spaceAfter = 0;
        }
        paraFormatToBlockFormat(format, pf);
        if (!topLevel)
            applyCellParaSpacing(format, *image.extras->anchorParaFormat);
        format.setProperty(P::BxWordPictureGroup, image.extras->anchorGroup);
        if (!image.styleName.isEmpty())
            format.setProperty(P::BxAnchorStyleName, image.styleName);
    } else if (image.extras->anchorParaFormat && image.placement == 0) {
        if (keptAttributeMap(image.posRaw).value(QStringLiteral("treatAsChar")) != QLatin1String("0")) {
            format.setTopMargin(image.extras->anchorParaFormat->spaceBefore);
            format.setBottomMargin(image.extras->anchorParaFormat->spaceAfter);
        }
        if (image.extras->anchorParaFormat->alignment == 1)
            format.setAlignment(Qt::AlignHCenter);
        else if (image.extras->anchorParaFormat->alignment == 2)
            format.setAlignment(Qt::AlignRight);
    } else if (image.placement == 0 && !image.alignRaw.isEmpty()) {
        // A picture on a line of its own that the file placed across the
        // column.
        const QString across = keptAttributeMap(image.alignRaw).value(QStringLiteral("h"));
        if (across == QLatin1String("center"))
            format.setAlignment(Qt::AlignHCenter);
        else if (across == QLatin1String("right"))
            format.setAlignment(Qt::AlignRight);
    }
    if (image.pageBreakBefore)
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    if (image.inBoxOf >= 1)
        format.setProperty(P::BxImageInBox, QStringLiteral("%1:%2").arg(image.inBoxOf).arg(image.inBoxParagraph));
    if (image.extras->textAnchor != 0) {
        format.setProperty(P::BxTextAnchor, image.extras->textAnchor);
        format.setProperty(P::BxBeforeText, image.extras->beforeText);
    }
    applyPictureLineKeys(format, image);
    if (topLevel && image.inBoxOf >= 1) {
        if (const BxShape *box = m_boxes.value(image.inBoxOf)) {
            QString place = placeInBoxRoom(image, image.inBoxOf);
            if (place.isEmpty())
                place = boxPicturePlacement(image, *box, m_boxPictures.value({image.inBoxOf, image.inBoxParagraph}));
            if (!place.isEmpty())
                format.setProperty(P::BxBoxPicturePlace, place);
        }
    }
    if (topLevel) {
        takeSectionStart(format);
        newBlock(cursor, first, format);
    } else if (first) {
        cursor.setBlockFormat(format);
        first = false;
    } else {
        cursor.insertBlock(format, QTextCharFormat());
    }
    if (anchorParagraph && image.extras->anchorMarkFormat) {
        QTextCharFormat mark;
        charFormatToTextFormat(mark, *image.extras->anchorMarkFormat);
        if (topLevel) {
            cursor.setBlockCharFormat(mark);
        } else {
            // A cell's first block carries the cell's format in its
            // character format: the mark only adds to it.
            mark.clearProperty(QTextFormat::TextVerticalAlignment);
            cursor.mergeBlockCharFormat(mark);
        }
    }
    QTextImageFormat pictureInLine = pictureFormat(image, picture, topLevel, setup);
    // Words typed beside a picture that the save keeps in its paragraph's
    // line share that line: a Word paragraph's, one set as a character, or
    // one alone in the empty paragraph tied to it.
    if (topLevel && image.placement == 0
        && (anchorParagraph || keptAttributeMap(image.posRaw).value(QStringLiteral("treatAsChar")) == QLatin1String("1")
            || aloneInTiedParagraph(image)))
        pictureInLine.setProperty(PictureKeptInItsParagraph, true);
    cursor.insertImage(pictureInLine);
}

// A table set in the text of its paragraph keeps that paragraph's line gap
// below it: the nearest paragraph before it anchored the same way says how
// much.
void Builder::applyAnchorLineGap(QTextTableFormat &format, const BxTable &table) const
{
    if (!table.properties.treatAsChar || table.extras->textAnchor == 0 || table.extras->beforeText
        || format.hasProperty(P::BxTableLineGap) || !m_section || m_blockIndex < 0)
        return;
    for (int i = m_blockIndex - 1; i >= 0 && i >= m_blockIndex - 8; --i) {
        const BxBlock *block = m_section->blockAt(i);
        if (!block || block->extras->textAnchor != table.extras->textAnchor)
            return;
        if (block->type() != BxBlockType::Paragraph)
            continue;
        const BxParaFormat pf = static_cast<const BxParagraph *>(block)->format();
        if (pf.lines.authoredLinePitch > 0 && pf.lines.authoredLineGap != 0)
            format.setProperty(P::BxTableLineGap, pf.lines.authoredLineGap);
        return;
    }
}

QTextTable *Builder::emitTable(QTextCursor &cursor, bool &first, const BxTable &table,
                               bool topLevel, bool moved, const BxPageSetup &setup, int depth)
{
    if (table.rows < 1 || table.cols < 1)
        return nullptr;
    if (topLevel) {
        if (first || cursor.block().text().isEmpty()) {
            QTextBlockFormat f;
            f.setProperty(P::BxStructuralSpacer, 1);
            if (first && cursor.block().text().isEmpty()) {
                QTextBlockFormat current = cursor.blockFormat();
                current.setProperty(P::BxStructuralSpacer, 1);
                // A document that starts with a table read alone in its
                // paragraph: the line before the table stands for that
                // paragraph, and text typed there takes the paragraph's
                // format and run format and is saved in it, before the table.
                if (table.extras->textAnchor == 0 && table.extras->anchorParaFormat) {
                    current.setProperty(P::BxFloatParagraph, true);
                    const QString anchor = objectAnchorJson(table);
                    if (!anchor.isEmpty())
                        current.setProperty(P::BxObjectAnchor, anchor);
                    applyStandInLineMetrics(current, *table.extras->anchorParaFormat);
                }
                takeSectionStart(current);
                cursor.setBlockFormat(current);
            } else if (cursor.block().text().isEmpty()
                       && cursor.blockFormat().hasProperty(P::BxStructuralSpacer)) {
                // a section-start spacer already stands before the table
            } else {
                newBlock(cursor, first, f);
            }
            first = false;
        } else {
            QTextBlockFormat f;
            f.setProperty(P::BxStructuralSpacer, 1);
            newBlock(cursor, first, f);
        }
    }
    const BxTableProperties &p = table.properties;
    QTextTableFormat format;
    format.setTopMargin(qMax(p.spaceBefore, 0.0));
    format.setBottomMargin(qMax(p.spaceAfter, 0.0));
    applyTableOuterMargins(format, table);
    if (topLevel)
        applyAnchorLineGap(format, table);
    // A nested table keeps the frame of its cells' heaviest line as well: a
    // fixed frame would draw lines around a table whose cells have none.
    applyTableFrameBorder(format, tableFrameBorder(table));
    format.setCellPadding(2);
    format.setCellSpacing(0);
    if (topLevel) {
        if (!table.columnWidths.isEmpty()) {
            QList<QTextLength> constraints;
            for (int c = 0; c < table.cols; ++c) {
                const double w = c < table.columnWidths.size() ? table.columnWidths.at(c) : 0;
                constraints.append(w > 0 ? QTextLength(QTextLength::FixedLength, w)
                                         : QTextLength(QTextLength::VariableLength, 0));
            }
            format.setColumnWidthConstraints(constraints);
        }
        format.setAlignment(p.alignment == 1   ? Qt::AlignHCenter
                            : p.alignment == 2 ? Qt::AlignRight
                            : p.alignment == 3 ? Qt::AlignJustify
                                               : Qt::AlignLeft);
        if (p.preferredWidth > 0)
            format.setWidth(QTextLength(p.preferredWidthPercent ? QTextLength::PercentageLength
                                                                : QTextLength::FixedLength,
                                        p.preferredWidth));
        format.setHeaderRowCount(p.repeatHeaderRows ? 1 : 0);
        if (p.allowRowBreak)
            format.setProperty(P::BxTableAllowRowBreak, true);
        if (table.extras->anchorParaFormat && table.extras->anchorParaFormat->pageBreakBefore)
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    }
    applyTableProperties(format, table);
    if (!topLevel)
        applyNestedTableKeys(format, table);
    if (topLevel)
        applyRowFloorKeys(format, table);
    if (moved)
        format.setProperty(P::BxTableFloatReordered, true);
    // The table record without its cells' content comes back whole.
    {
        std::unique_ptr<BxBlock> clone = table.clone();
        auto &bare = static_cast<BxTable &>(*clone);
        for (auto &row : bare.cells)
            for (BxTableCell &cell : row)
                cell.blocks.clear();
        format.setProperty(TableModelJson, compactJson(withSourceSpan(bare.toJson(), table)));
        keepRecordFieldCodes(format, table);
    }
    QTextTable *text = cursor.insertTable(table.rows, table.cols, format);
    if (!text)
        return nullptr;
    for (int r = 0; r < table.rows; ++r) {
        for (int c = 0; c < table.cols; ++c) {
            const BxTableCell *cell = table.cellAt(r, c);
            if (cell && (cell->rowSpan > 1 || cell->colSpan > 1))
                text->mergeCells(r, c, qMin(cell->rowSpan, table.rows - r), qMin(cell->colSpan, table.cols - c));
        }
    }
    if (topLevel && (!table.rowHeights.isEmpty() || !table.rowSpanHeights.isEmpty())) {
        QList<qreal> heights(table.rows, 0.0);
        for (int r = 0; r < table.rows && r < table.rowHeights.size(); ++r)
            heights[r] = table.rowHeights.at(r);
        for (bool progress = true; progress;) {
            progress = false;
            for (const BxRowSpanHeight &span : table.rowSpanHeights) {
                if (span.span <= 0)
                    continue;
                double sum = 0;
                int open = -1;
                int openCount = 0;
                for (int r = span.row; r < span.row + span.span && r < table.rows; ++r) {
                    if (r < 0)
                        continue;
                    if (heights.at(r) > 0) {
                        sum += heights.at(r);
                    } else {
                        open = r;
                        ++openCount;
                    }
                }
                if (openCount == 1) {
                    heights[open] = qMax(span.height - sum, 0.001);
                    progress = true;
                }
            }
        }
        // Rows that only merged cells cover share what such a cell states
        // beyond the rows sized already.
        for (const BxRowSpanHeight &span : table.rowSpanHeights) {
            double sum = 0;
            QList<int> open;
            for (int r = qMax(span.row, 0); r < span.row + span.span && r < table.rows; ++r) {
                if (heights.at(r) > 0)
                    sum += heights.at(r);
                else
                    open.append(r);
            }
            if (open.size() > 1 && span.height > sum)
                for (int r : std::as_const(open))
                    heights[r] = (span.height - sum) / open.size();
        }
        m_rowHeights.append({text, heights});
    }
    for (int r = 0; r < table.rows; ++r) {
        for (int c = 0; c < table.cols; ++c) {
            const BxTableCell *cell = table.cellAt(r, c);
            QTextTableCell textCell = text->cellAt(r, c);
            if (!textCell.isValid() || textCell.row() != r || textCell.column() != c)
                continue;
            if (!cell || cell->rowSpan == 0)
                continue;
            QTextCursor cellCursor = textCell.firstCursorPosition();
            bool cellFirst = true;
            const double pictureLimit = cellPictureLimit(table, c, cell->colSpan, topLevel, setup);
            for (const auto &block : cell->blocks) {
                if (!block)
                    continue;
                if (block->type() == BxBlockType::Table) {
                    if (cellFirst) {
                        // A nested table needs a paragraph before it.
                        QTextBlockFormat f;
                        f.setProperty(P::BxStructuralSpacer, 1);
                        cellCursor.setBlockFormat(f);
                        cellFirst = false;
                    }
                    if (depth < MaxBuildNesting) {
                        QTextTable *nested = emitTable(cellCursor, cellFirst,
                                                       static_cast<const BxTable &>(*block), false,
                                                       false, setup, depth + 1);
                        if (nested) {
                            cellCursor = nested->lastCursorPosition();
                            cellCursor.movePosition(QTextCursor::NextBlock);
                            QTextBlockFormat f = cellCursor.blockFormat();
                            f.setProperty(P::BxStructuralSpacer, 1);
                            cellCursor.setBlockFormat(f);
                        }
                    }
                    continue;
                }
                if (m_shapeCharacters.alone.contains(block.get())) {
                    emitShapesAlone(cellCursor, cellFirst, static_cast<const BxShape &>(*block), true);
                    continue;
                }
                if (m_shapeCharacters.taken.contains(block.get()))
                    continue;
                m_cellPictureLimit = pictureLimit;
                emitBlock(cellCursor, cellFirst, *block, false, false, setup);
                markShapeCaption(cellCursor, block.get());
            }
        }
    }
    // Cell formats after the content: a cell's format lives on its first
    // block's character format, which filling the cell would overwrite.
    for (int r = 0; r < table.rows; ++r) {
        for (int c = 0; c < table.cols; ++c) {
            const BxTableCell *cell = table.cellAt(r, c);
            QTextTableCell textCell = text->cellAt(r, c);
            if (!textCell.isValid() || textCell.row() != r || textCell.column() != c)
                continue;
            QTextTableCellFormat cf = textCell.format().toTableCellFormat();
            if (!cell || cell->rowSpan == 0) {
                cf.setProperty(P::BxCellAbsent, true);
                textCell.setFormat(cf);
                continue;
            }
            applyCellFormat(cf, *cell, table.properties, topLevel);
            if (cell->blocks.empty())
                cf.setProperty(CellReadEmpty, true);
            textCell.setFormat(cf);
        }
    }
    if (topLevel) {
        cursor.movePosition(QTextCursor::End);
        if (cursor.block().text().isEmpty()) {
            QTextBlockFormat f;
            f.setProperty(P::BxStructuralSpacer, 1);
            // A table read alone in its paragraph: the empty line after it
            // stands for that paragraph, and text typed there takes the
            // paragraph's format and run format and is saved in it.
            if (table.extras->textAnchor == 0 && table.extras->anchorParaFormat) {
                f.setProperty(P::BxFloatParagraph, true);
                const QString anchor = objectAnchorJson(table);
                if (!anchor.isEmpty())
                    f.setProperty(P::BxObjectAnchor, anchor);
                applyStandInLineMetrics(f, *table.extras->anchorParaFormat);
            }
            cursor.mergeBlockFormat(f);
            m_tableLine = cursor.block();
            m_tableLineAnchor = table.extras->beforeText ? table.extras->textAnchor : 0;
        }
    }
    return text;
}

void Builder::emitBlock(QTextCursor &cursor, bool &first, const BxBlock &block, bool topLevel,
                        bool moved, const BxPageSetup &setup)
{
    auto placeholder = [&](QTextBlockFormat format) {
        if (topLevel)
            takeSectionStart(format);
        format.setProperty(BlockModelJson, compactJson(blockCommonJson(block)));
        newBlock(cursor, first, format);
    };
    switch (block.type()) {
    case BxBlockType::Paragraph:
        emitParagraph(cursor, first, static_cast<const BxParagraph &>(block), !topLevel);
        break;
    case BxBlockType::PageBreak: {
        QTextBlockFormat format;
        if (static_cast<const BxPageBreak &>(block).columnBreak) {
            format.setProperty(P::BxColumnBreak, true);
        } else {
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            format.setProperty(P::BxBlockKind, 6);
        }
        placeholder(format);
        break;
    }
    case BxBlockType::Image:
        emitImage(cursor, first, static_cast<const BxImage &>(block), topLevel, setup);
        break;
    case BxBlockType::Table:
        emitTable(cursor, first, static_cast<const BxTable &>(block), topLevel, moved, setup, 0);
        break;
    case BxBlockType::Connector:
    case BxBlockType::ShapeGroup: {
        // Groups and connectors travel whole as their JSON.
        QTextBlockFormat format;
        const int kind = int(block.type());
        format.setProperty(P::BxBlockKind, kind);
        format.setProperty(kind == 9 ? P::BxConnectorJson : P::BxShapeGroupJson,
                           compactJson(withSourceSpan(block.toJson(), block)));
        keepRecordFieldCodes(format, block);
        placeholder(format);
        break;
    }
    case BxBlockType::Shape: {
        // The keys the layouter, the painter and the editor use, and the
        // whole record, which the editor keeps in step with the geometry it
        // changes, for what no key carries.
        QTextBlockFormat format;
        applyShapeToBlockFormat(format, static_cast<const BxShape &>(block));
        format.setProperty(P::BxShapeGroupJson, compactJson(withSourceSpan(block.toJson(), block)));
        if (topLevel)
            placeInTextBox(format, static_cast<const BxShape &>(block));
        if (topLevel && static_cast<const BxShape &>(block).boxId > 0) {
            const QString rooms = boxObjectRooms(static_cast<const BxShape &>(block).boxId);
            if (!rooms.isEmpty())
                format.setProperty(P::BxBoxObjectRooms, rooms);
        }
        if (topLevel && m_boxMovedOver.contains(m_blockIndex))
            format.setProperty(P::BxBoxAfterPictures, m_boxMovedOver.value(m_blockIndex));
        keepRecordFieldCodes(format, block);
        // A shape floating after all its paragraph's words keeps those words
        // as the words before it, so that what is typed at the paragraph's
        // end, after the shape, is saved after it.
        if (const QString words = topLevel ? wordsBeforeFloatAtTheirEnd(static_cast<const BxShape &>(block))
                                           : QString();
            !words.isEmpty()) {
            QJsonObject anchor = QJsonDocument::fromJson(format.stringProperty(P::BxObjectAnchor).toUtf8()).object();
            anchor.insert(QStringLiteral("tb"), words);
            anchor.insert(QStringLiteral("ta"), QString());
            format.setProperty(P::BxObjectAnchor, compactJson(anchor));
        }
        // Text typed beside an equation stands after it on its line, in its
        // paragraph's style.
        const BxParagraph *beside = topLevel ? textBesideShape(static_cast<const BxShape &>(block)) : nullptr;
        if (beside && !beside->styleName.isEmpty())
            format.setProperty(P::BxStyleName, beside->styleName);
        if (!block.extras->anchorParaFormat && !block.extras->anchorMarkFormat)
            format.setProperty(P::BxTypedBesideStyle,
                               compactJson(m_model.resolvedStyle(format.stringProperty(P::BxStyleName)).toJson()));
        placeholder(format);
        if (beside) {
            emitRuns(cursor, *beside);
            m_besideShapes.insert(beside);
        }
        break;
    }
    case BxBlockType::HorizontalRule: {
        const auto &rule = static_cast<const BxHorizontalRule &>(block);
        QTextBlockFormat format;
        format.setProperty(P::BxBlockKind, 5);
        format.setProperty(P::BxHRuleThickness, rule.thickness);
        if (rule.color.isValid())
            format.setProperty(P::BxHRuleColor, rule.color);
        placeholder(format);
        break;
    }
    case BxBlockType::MathBlock: {
        const auto &math = static_cast<const BxMathBlock &>(block);
        QTextBlockFormat format;
        format.setProperty(P::BxBlockKind, 4);
        format.setProperty(P::BxMathLatex, math.latex);
        format.setProperty(P::BxMathIsInline, math.isInline ? 1 : 0);
        placeholder(format);
        cursor.insertText(QString(math.latex).replace(QLatin1Char('\n'), QChar::LineSeparator));
        break;
    }
    case BxBlockType::CodeBlock: {
        const auto &code = static_cast<const BxCodeBlock &>(block);
        QTextBlockFormat format;
        format.setProperty(P::BxBlockKind, 3);
        format.setProperty(P::BxCodeLanguage, code.language);
        format.setProperty(P::BxCodeShowLineNumbers, code.showLineNumbers ? 1 : 0);
        format.setBackground(QColor(245, 245, 245));
        format.setLeftMargin(12);
        format.setRightMargin(12);
        format.setTopMargin(6);
        format.setBottomMargin(6);
        placeholder(format);
        QTextCharFormat mono;
        mono.setFontFamilies({QStringLiteral("JetBrains Mono"), QStringLiteral("Consolas"),
                              QStringLiteral("monospace")});
        cursor.setCharFormat(mono);
        cursor.insertText(QString(code.code).replace(QLatin1Char('\n'), QChar::LineSeparator), mono);
        cursor.setCharFormat(QTextCharFormat());
        break;
    }
    }
}

} // namespace brixo::Doc
