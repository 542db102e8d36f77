#include "text/bxpagestory_p.h"

#include "doc/bxdocument.h"
#include "doc/bximage.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "doc/bxshape.h"
#include "doc/bxtable.h"
#include "text/bxdocumentbuilder.h"
#include "text/bxextendeddocument.h"
#include "text/bxlaidoutcache_p.h"
#include "text/bxshapewrap_p.h"
#include "text/bxtextlayouter.h"

#include <QPainter>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextTable>

namespace brixo::Doc {

namespace {

// A story laid out, with where its first line starts on the page.
struct LaidOutStory
{
    std::unique_ptr<BxExtendedDocument> document;
    qreal top = 0;
};

// The stories laid out lately: a header and a footer for each of a few
// pages in view.
using StoryCache = BxLaidOutCache<LaidOutStory, 24>;

thread_local int storyLayouts = 0;

QString lengthText(qreal value)
{
    return QString::number(value, 'g', 10);
}

// The words of a table's cells, row by row, those of tables in its cells
// included (as deep as the model's own nesting allows).
void appendCellWords(const BxTable &table, QStringList &parts, int depth)
{
    if (depth > 32)
        return;
    for (int r = 0; r < table.rowCount(); ++r) {
        for (int c = 0; c < table.columnCount(); ++c) {
            const BxTableCell *cell = table.cellAt(r, c);
            if (!cell)
                continue;
            parts << QStringLiteral("|");
            for (const auto &block : cell->blocks) {
                if (!block)
                    continue;
                if (block->type() == BxBlockType::Paragraph) {
                    for (const BxRun &run : static_cast<const BxParagraph *>(block.get())->runs)
                        parts << run.text;
                } else if (block->type() == BxBlockType::Table) {
                    appendCellWords(*static_cast<const BxTable *>(block.get()), parts, depth + 1);
                }
            }
        }
    }
}

// What a story's layout depends on, cheaply: each block by its address and
// what a header's edits change (its words, a picture's size and place).
QString storyKey(const BxDocument &model, const BxSection &section,
                 const std::vector<std::unique_ptr<BxBlock>> &blocks, const BxPageStoryPlace &place,
                 const QString &pageText, const QString &pagesText)
{
    const BxPageSetup &setup = section.pageSetup;
    QStringList parts = {QString::number(quintptr(&model), 16), QString::number(int(model.sourceFormat())),
                         QString::fromLatin1(model.stylesDigest().toHex()),
                         lengthText(place.page.width()), lengthText(place.page.height()), lengthText(place.edge),
                         QString::number(place.header), lengthText(setup.margins.left),
                         lengthText(setup.margins.right), pageText, pagesText};
    for (const auto &block : blocks) {
        if (!block)
            continue;
        parts << QString::number(quintptr(block.get()), 16) + QLatin1Char(':')
                     + QString::number(int(block->type()));
        switch (block->type()) {
        case BxBlockType::Paragraph:
            for (const BxRun &run : static_cast<const BxParagraph *>(block.get())->runs)
                parts << run.text;
            break;
        case BxBlockType::Table:
            appendCellWords(*static_cast<const BxTable *>(block.get()), parts, 0);
            break;
        case BxBlockType::Image: {
            const auto *image = static_cast<const BxImage *>(block.get());
            parts << QString::number(image->data.size()) << lengthText(image->width) << lengthText(image->height)
                  << lengthText(image->position.x()) << lengthText(image->position.y())
                  << QString::number(image->placement);
            break;
        }
        case BxBlockType::Shape: {
            const auto *shape = static_cast<const BxShape *>(block.get());
            parts << lengthText(shape->x) << lengthText(shape->y) << lengthText(shape->width) << lengthText(shape->height);
            break;
        }
        default:
            break;
        }
    }
    return parts.join(QChar(0x1f));
}

// The story as a document of its own: the model's styles, the section's
// page, and the story's blocks as its body, their page numbers filled in.
// The page fields of a header or footer block filled in with the page's
// number and the number of pages: in its paragraphs, in the text boxes that
// often hold a page number, and in the cells of its tables.
void fillInPageFields(BxBlock &block, const QString &pageText, const QString &pagesText, int depth)
{
    constexpr int MaxDepth = 16;
    if (block.type() == BxBlockType::Paragraph) {
        for (BxRun &run : static_cast<BxParagraph &>(block).runs) {
            run.text.replace(QLatin1String("{page}"), pageText);
            run.text.replace(QLatin1String("{pages}"), pagesText);
        }
    } else if (block.type() == BxBlockType::Shape) {
        for (const auto &paragraph : static_cast<BxShape &>(block).textBlocks) {
            if (paragraph)
                fillInPageFields(*paragraph, pageText, pagesText, depth);
        }
    } else if (block.type() == BxBlockType::Table && depth < MaxDepth) {
        for (auto &row : static_cast<BxTable &>(block).cells) {
            for (BxTableCell &cell : row) {
                for (const auto &inner : cell.blocks) {
                    if (inner)
                        fillInPageFields(*inner, pageText, pagesText, depth + 1);
                }
            }
        }
    }
}

BxDocument storyModel(const BxDocument &model, const BxSection &section,
                      const std::vector<std::unique_ptr<BxBlock>> &blocks, const QString &pageText,
                      const QString &pagesText)
{
    BxDocument story;
    story.setSourceFormat(int(model.sourceFormat()));
    if (model.hasDefaultStyle())
        story.setDefaultStyle(model.defaultStyle());
    story.setStyles(model.styles());
    story.setFontSubstitutes(model.fontSubstitutes());
    story.setBalanceSingleByteDoubleByteWidth(model.balanceSingleByteDoubleByteWidth());
    story.setWordDefaultFacesUnstated(model.wordDefaultFacesUnstated());
    story.setMetadata(model.metadata());
    BxSection *body = story.addSection();
    body->pageSetup = section.pageSetup;
    body->pageSetup.columns = 1;
    for (const auto &block : blocks) {
        if (!block)
            continue;
        std::unique_ptr<BxBlock> copy = block->clone();
        fillInPageFields(*copy, pageText, pagesText, 0);
        body->addBlock(std::move(copy));
    }
    return story;
}

// How far down a laid-out story's blocks reach: to where its line rules
// end its last paragraph, not to Qt's last line rounded up to a whole
// point, which lifts a footer and pushes the body below a header by up to
// a point more than the lines take.
qreal storyBottom(const BxTextLayouter &layouter, const QTextDocument &document)
{
    const QTextBlock last = document.lastBlock();
    return qMax<qreal>(0, layouter.blockBoundingRect(last).top() + layouter.blockFlowHeight(last));
}

std::shared_ptr<LaidOutStory> layOutStory(const BxDocument &model, const BxSection &section,
                                          const std::vector<std::unique_ptr<BxBlock>> &blocks,
                                          const BxPageStoryPlace &place, const QString &pageText,
                                          const QString &pagesText)
{
    const BxDocument story = storyModel(model, section, blocks, pageText, pagesText);
    auto laidOut = std::make_shared<LaidOutStory>();
    laidOut->document = buildExtendedDocument(story);
    auto *layouter = qobject_cast<BxTextLayouter *>(laidOut->document->documentLayout());
    if (!layouter)
        return nullptr;
    ++storyLayouts;
    const BxPageMargins &m = section.pageSetup.margins;
    const qreal width = place.page.width();
    const qreal height = place.page.height();
    // The story runs down from the header's edge, on a page as the body's
    // is, so that what is placed against the page stands where it does
    // there; a footer's last line ends at the footer's edge. A footer is
    // measured from the page's top first, with the whole page for room: a
    // tall one laid out from its edge would run onto a next page of its own.
    laidOut->top = place.header ? qBound<qreal>(0, place.edge, height) : 0.0;
    layouter->setPageGeometry(width, height, m.left, m.right, laidOut->top, 0);
    layouter->setColumns(1, 0);
    // What is placed against the margins stands against the page's: Word
    // measures from its margins, Hangul from the body below its header.
    const BxFileFormat source = model.sourceFormat();
    if (source == BxFileFormat::Hwpx || source == BxFileFormat::Hwp) {
        const auto [bodyTop, bodyBottom] = effectiveVerticalMargins(model, section);
        layouter->setObjectMargins(bodyTop, bodyBottom);
    } else {
        layouter->setObjectMargins(m.top, m.bottom);
    }
    if (!place.header) {
        const qreal used = storyBottom(*layouter, *laidOut->document);
        laidOut->top = qBound<qreal>(0, place.edge - used, height);
        layouter->setPageGeometry(width, height, m.left, m.right, laidOut->top, 0);
    }
    return laidOut;
}

} // namespace

bool storyNeedsLayout(const std::vector<std::unique_ptr<BxBlock>> &blocks)
{
    for (const auto &block : blocks) {
        if (!block)
            continue;
        // Words stand where their paragraph's alignment, indents and tab
        // stops put them, on the page as while they are written.
        if (block->type() != BxBlockType::Paragraph
            || !static_cast<const BxParagraph *>(block.get())->plainText().isEmpty())
            return true;
    }
    return false;
}

namespace {

// The story laid out for `place`, from the cache when it was drawn there.
std::shared_ptr<LaidOutStory> placedStory(const BxDocument &model, const BxSection &section,
                                          const std::vector<std::unique_ptr<BxBlock>> &blocks,
                                          const BxPageStoryPlace &place, const QString &pageText,
                                          const QString &pagesText)
{
    const QString key = storyKey(model, section, blocks, place, pageText, pagesText);
    std::shared_ptr<LaidOutStory> laidOut = StoryCache::forThisThread().find(key);
    if (!laidOut) {
        laidOut = layOutStory(model, section, blocks, place, pageText, pagesText);
        if (laidOut)
            StoryCache::forThisThread().insert(key, laidOut);
    }
    return laidOut;
}

} // namespace

void paintPageStory(QPainter *painter, const BxDocument &model, const BxSection &section,
                    const std::vector<std::unique_ptr<BxBlock>> &blocks,
                    const BxPageStoryPlace &place, const QString &pageText,
                    const QString &pagesText)
{
    if (!painter || blocks.empty() || place.page.width() < 1 || place.page.height() < 1)
        return;
    const std::shared_ptr<LaidOutStory> laidOut = placedStory(model, section, blocks, place, pageText, pagesText);
    if (!laidOut)
        return;
    auto *layouter = qobject_cast<BxTextLayouter *>(laidOut->document->documentLayout());
    if (!layouter)
        return;
    painter->save();
    painter->translate(place.page.topLeft());
    layouter->drawPage(painter, 0);
    painter->restore();
}

bool drawnAt(const QTextDocument &document, QPointF point, bool wordsOnly)
{
    auto *layouter = qobject_cast<BxTextLayouter *>(document.documentLayout());
    if (!layouter)
        return false;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QRectF shape = layouter->shapeRect(block);
        if (!shape.isNull()) {
            if (!wordsOnly && shape.contains(point))
                return true;
            continue;
        }
        const QTextLayout *layout = block.layout();
        if (!layout || block.length() <= 1)
            continue;
        // Where the painter draws the block's lines; those of a block
        // standing above or below the point need no look.
        const QRectF box = layouter->blockBoundingRect(block);
        const QPointF origin(box.left(), box.top() + layouter->topMargin());
        const QRectF lines = layout->boundingRect().translated(origin);
        if (point.y() < lines.top() || point.y() > lines.bottom())
            continue;
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            if (line.textLength() > 0 && line.naturalTextRect().translated(origin).contains(point))
                return true;
        }
    }
    if (wordsOnly)
        return false;
    // A table's cells and borders, though no words stand there.
    QSet<QTextTable *> tables;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextTable *table = QTextCursor(block).currentTable();
        if (table && !tables.contains(table)) {
            tables.insert(table);
            if (layouter->tableLayout(table).bounds.contains(point))
                return true;
        }
    }
    if (const auto *extended = qobject_cast<const BxExtendedDocument *>(&document)) {
        for (int i = 0; i < extended->floats.size(); ++i) {
            if (layouter->floatRect(i).contains(point))
                return true;
        }
    }
    return false;
}

bool pageStoryDrawnAt(const BxDocument &model, const BxSection &section,
                      const std::vector<std::unique_ptr<BxBlock>> &blocks, const BxPageStoryPlace &place,
                      const QString &pageText, const QString &pagesText, QPointF point)
{
    if (blocks.empty() || !place.page.contains(point))
        return false;
    const std::shared_ptr<LaidOutStory> laidOut = placedStory(model, section, blocks, place, pageText, pagesText);
    // The story is laid out on a page of its own, drawn at the page's corner.
    return laidOut && drawnAt(*laidOut->document, point - place.page.topLeft(), false);
}

namespace {

// The story laid out from the top of a page of `section`'s size, as a
// header's height is measured; null when it cannot be.
std::shared_ptr<LaidOutStory> measuredStory(const BxDocument &model, const BxSection &section,
                                            const std::vector<std::unique_ptr<BxBlock>> &blocks)
{
    const QSizeF paper(section.pageSetup.effectivePageWidth(), section.pageSetup.effectivePageHeight());
    if (blocks.empty() || paper.width() < 1 || paper.height() < 1)
        return nullptr;
    const BxPageStoryPlace place{QRectF(QPointF(0, 0), paper), 0, true};
    const QString one = QStringLiteral("1");
    const QString key = storyKey(model, section, blocks, place, one, one);
    std::shared_ptr<LaidOutStory> laidOut = StoryCache::forThisThread().find(key);
    if (!laidOut) {
        laidOut = layOutStory(model, section, blocks, place, one, one);
        if (laidOut)
            StoryCache::forThisThread().insert(key, laidOut);
    }
    return laidOut;
}

} // namespace

qreal pageStoryHeight(const BxDocument &model, const BxSection &section,
                      const std::vector<std::unique_ptr<BxBlock>> &blocks)
{
    const std::shared_ptr<LaidOutStory> laidOut = measuredStory(model, section, blocks);
    auto *layouter = laidOut ? qobject_cast<BxTextLayouter *>(laidOut->document->documentLayout()) : nullptr;
    if (!layouter)
        return 0;
    return storyBottom(*layouter, *laidOut->document);
}

qreal pageStoryReach(const BxDocument &model, const BxSection &section,
                     const std::vector<std::unique_ptr<BxBlock>> &blocks)
{
    const std::shared_ptr<LaidOutStory> laidOut = measuredStory(model, section, blocks);
    BxExtendedDocument *document = laidOut ? laidOut->document.get() : nullptr;
    auto *layouter = document ? qobject_cast<BxTextLayouter *>(document->documentLayout()) : nullptr;
    if (!layouter)
        return 0;
    qreal reach = storyBottom(*layouter, *document);
    // The story stands from the page's top here: a picture's rectangle is
    // measured from the story's top as its blocks are.
    const qreal pageHeight = section.pageSetup.effectivePageHeight();
    for (int i = 0; i < document->floats.size(); ++i) {
        if (!pagePictureWraps(document->floats.at(i)))
            continue;
        const QRectF rect = layouter->floatRect(i);
        if (rect.isValid() && rect.bottom() > 0 && rect.bottom() < pageHeight)
            reach = qMax(reach, rect.bottom() + pictureWrapGaps(document->floats.at(i)).bottom());
    }
    return reach;
}

int pageStoryLayoutCount()
{
    return storyLayouts;
}

BxDocument pageStoryModel(const BxDocument &model, const BxSection &section,
                          const std::vector<std::unique_ptr<BxBlock>> &blocks)
{
    return storyModel(model, section, blocks, QStringLiteral("{page}"), QStringLiteral("{pages}"));
}

} // namespace brixo::Doc
