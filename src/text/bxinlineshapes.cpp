#include "text/bxinlineshapes_p.h"

#include "doc/bximage.h"
#include "doc/bxlinepictures.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "doc/bxshape.h"
#include "doc/bxtable.h"
#include "doc/bxtablecell.h"
#include "doc/bxwordplace.h"
#include "text/bxbridgekeys_p.h"
#include "text/bxextendeddocument.h"
#include "text/bxformatconversion.h"
#include "text/bxobjectkeys_p.h"
#include "text/bxshapepainter_p.h"

#include <QJsonDocument>
#include <QPainter>
#include <QTextBlockFormat>
#include <QTextCharFormat>

#include <algorithm>
#include <cmath>

namespace brixo::Doc {

namespace {

using P = BxExtendedDocument;

// The room the character takes: the shape's size, its offset and its right
// margin, as the line of an object set as a character gives it.
constexpr int ShapeCharacterRoom = 0x10003a;

// The keys the shape painter draws a shape from, its text among them.
constexpr int PaintKeys[] = {P::BxShapeKind,  P::BxShapeX,    P::BxShapeY,           P::BxShapeWidth,
                             P::BxShapeHeight, P::BxShapeFill, P::BxShapeStroke,      P::BxShapeStrokeWidth,
                             P::BxShapeStrokeStyle, P::BxShapeCornerRadius, P::BxShapeArcAngles,
                             P::BxShapeArcGeometry, P::BxShapePoints, P::BxShapeOutline, P::BxShapeFillImage,
                             P::BxShapeEquation, P::BxShapeEquationLook, P::BxShapeTextArtLook,
                             P::BxShapeTextJson, P::BxShapePlacement, P::BxBoxContentExtent,
                             P::BxBoxObjectRooms};

const BxShape *asShape(const BxBlock *block)
{
    return block && block->type() == BxBlockType::Shape ? static_cast<const BxShape *>(block) : nullptr;
}

// A caption paragraph of an object, kept as a paragraph after it.
bool isCaption(const BxBlock *block)
{
    return block && block->type() == BxBlockType::Paragraph
           && !static_cast<const BxParagraph *>(block)->captionRaw.isEmpty();
}

// A shape set as a character tied to the paragraph with this anchor.
const BxShape *tiedShape(const BxBlock *block, int anchor, bool beforeText)
{
    const BxShape *shape = asShape(block);
    if (!shape || !standsAsCharacter(*shape) || shape->extras->textAnchor != anchor
        || shape->extras->beforeText != beforeText || shape->extras->columnsFromHere > 0)
        return nullptr;
    return shape;
}

} // namespace

bool standsAsCharacter(const BxShape &shape)
{
    return shape.inGroupOf < 1 && shape.boxId <= 0 && shape.inBoxOf == 0
           && parseRawAttributes(shape.posRaw).value(QStringLiteral("treatAsChar")) == QLatin1String("1");
}

bool isShapeCharacter(const QTextFormat &format)
{
    return format.objectType() == ShapeCharacterObject;
}

namespace {

using BlockList = std::vector<std::unique_ptr<BxBlock>>;

const BxBlock *blockIn(const BlockList &blocks, int index)
{
    return index >= 0 && index < int(blocks.size()) ? blocks[size_t(index)].get() : nullptr;
}

// The shapes set as characters of one list of blocks (a section's body or a
// table cell's content), and those of the cells of its tables, to the depth
// the builder builds nested tables.
void collectShapeCharacters(const BlockList &blocks, BxShapeCharacters &result, int depth)
{
    const int n = int(blocks.size());
    for (int b = 0; b < n; ++b) {
        const BxBlock *block = blockIn(blocks, b);
        if (!block)
            continue;
        if (block->type() == BxBlockType::Table) {
            const auto *table = static_cast<const BxTable *>(block);
            if (depth > MaxBuildNesting)
                continue;
            for (int r = 0; r < table->rowCount(); ++r) {
                for (int c = 0; c < table->columnCount(); ++c) {
                    if (const BxTableCell *cell = table->cellAt(r, c))
                        collectShapeCharacters(cell->blocks, result, depth + 1);
                }
            }
            continue;
        }
        if (block->type() != BxBlockType::Paragraph) {
            // A paragraph of the file that held one such shape and nothing
            // else: the shape stands for it.
            const BxShape *shape = asShape(block);
            if (shape && standsAsCharacter(*shape) && shape->extras->textAnchor == 0
                && shape->extras->anchorParaFormat && shape->extras->anchorGroup == 0
                && shape->extras->columnsFromHere == 0) {
                result.alone.insert(shape);
                result.taken.insert(shape);
            }
            continue;
        }
        const auto *paragraph = static_cast<const BxParagraph *>(block);
        const int anchor = paragraph->extras->textAnchor;
        if (anchor == 0)
            continue;
        // Only the shapes right next to their paragraph, or beyond the
        // captions of such shapes: whatever else of the paragraph stands
        // between keeps its place before or after it.
        QList<BxShapeCharacters::Placed> placed;
        QList<QPair<const BxBlock *, int>> captions; // with the number of their shape
        int first = b;
        for (int i = b - 1; i >= 0; --i) {
            const BxBlock *before = blockIn(blocks, i);
            const BxShape *shape = tiedShape(before, anchor, true);
            if (shape ? result.taken.contains(shape) : !isCaption(before))
                break;
            first = i;
        }
        // A caption follows its shape: the run starts with a shape.
        while (first < b && !asShape(blockIn(blocks, first)))
            ++first;
        for (int i = first; i < b; ++i) {
            const BxBlock *before = blockIn(blocks, i);
            if (const BxShape *shape = asShape(before))
                placed.append({0, shape});
            else
                captions.append({before, int(placed.size()) - 1});
        }
        const QString text = paragraph->plainText();
        for (int i = b + 1; i < n; ++i) {
            const BxBlock *after = blockIn(blocks, i);
            const BxShape *shape = tiedShape(after, anchor, false);
            if (!shape) {
                // The captions of the shape just taken.
                if (placed.size() > 0 && isCaption(after) && i > b + 1) {
                    captions.append({after, int(placed.size()) - 1});
                    continue;
                }
                break;
            }
            const int place = placeAmongWords(text, shape->extras->anchorTextBefore, shape->extras->anchorTextAfter);
            placed.append({place >= 0 ? place : int(text.size()), shape});
        }
        if (placed.isEmpty())
            continue;
        for (const auto &[caption, owner] : std::as_const(captions))
            result.captions.insert(caption, QPoint(anchor, owner));
        // The places are in the order of the text, the shapes in the order
        // they were read: an offset never goes back.
        for (int k = 1; k < placed.size(); ++k)
            placed[k].offset = qMax(placed[k].offset, placed[k - 1].offset);
        for (const BxShapeCharacters::Placed &p : std::as_const(placed))
            result.taken.insert(p.shape);
        result.inParagraph.insert(paragraph, placed);
    }
}

} // namespace

BxShapeCharacters shapeCharactersOf(const BxSection &section)
{
    BxShapeCharacters result;
    collectShapeCharacters(section.blocks, result, 0);
    return result;
}

BxPicturesAmongWords picturesAmongWordsOf(const BxSection &section)
{
    BxPicturesAmongWords result;
    const auto inLine = [](const BxImage &picture) {
        return picture.inBoxOf < 1 && picture.inGroupOf == 0 && !picture.pageBreakBefore
               && picture.extras->columnsFromHere == 0;
    };
    const QHash<int, BxLinePictures> lines = linePicturesOf(section, inLine);
    for (auto line = lines.cbegin(); line != lines.cend(); ++line) {
        const BxBlock *block = section.blockAt(line.key());
        const auto *paragraph = static_cast<const BxParagraph *>(block);
        const QString text = paragraph->plainText();
        if (text.trimmed().isEmpty())
            continue;
        QList<BxPicturesAmongWords::Placed> placed;
        for (const BxImage *picture : line->before)
            placed.append({0, picture});
        for (const BxImage *picture : line->after) {
            const int place = placeAmongWords(text, picture->extras->anchorTextBefore, picture->extras->anchorTextAfter);
            placed.append({place >= 0 ? place : int(text.size()), picture});
        }
        // The places go with the text, the pictures in the order they were
        // read: a place never goes back.
        for (int k = 1; k < placed.size(); ++k)
            placed[k].offset = qMax(placed[k].offset, placed[k - 1].offset);
        for (const BxPicturesAmongWords::Placed &p : std::as_const(placed))
            result.taken.insert(p.picture);
        result.inParagraph.insert(paragraph, placed);
    }
    return result;
}

QTextCharFormat shapeCharacterFormat(const BxShape &shape, const QTextCharFormat &text)
{
    QTextCharFormat format = text;
    for (int key : {int(P::HwpxExtraXml), int(P::BxRunExtraXmlAt), EmptyRunsBefore, EmptyRunsAfter,
                    KeptMarkupBeforeThis, KeptMarkupAfterThis, RunLineFeed, int(P::BxFieldRaw)})
        format.clearProperty(key);
    format.setObjectType(ShapeCharacterObject);
    format.setProperty(P::BxShapeGroupJson, compactJson(withSourceSpan(shape.toJson(), shape)));
    // The shape's own tracked change, not that of the words it stands by.
    objectChangeToTextFormat(format, shape);
    keepRecordFieldCodes(format, shape);
    QTextBlockFormat keys;
    applyShapeToBlockFormat(keys, shape);
    for (int key : PaintKeys) {
        if (keys.hasProperty(key))
            format.setProperty(key, keys.property(key));
    }
    const double right = qBound(0.0, parseRawAttributes(shape.outMarginRaw).value(QStringLiteral("right")).toDouble() / 100.0,
                                100.0);
    // An equation's box is what Hancom measured of its own rendering; ours
    // may be larger, and the line makes room for all of it.
    const QSizeF drawn = equationShapeDrawnSize(format);
    format.setProperty(ShapeCharacterRoom,
                       QSizeF(qMax(shape.x, 0.0) + std::max({shape.width, drawn.width(), 1.0}) + right,
                              qMax(shape.y, 0.0) + std::max({shape.height, drawn.height(), 1.0})));
    return format;
}

QTextCharFormat resizedShapeCharacterFormat(const QTextCharFormat &format, double width, double height)
{
    const std::unique_ptr<BxShape> shape = shapeFromCharacter(format);
    if (!shape || !(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height))
        return QTextCharFormat();
    shape->width = width;
    shape->height = height;
    return shapeCharacterFormat(*shape, format);
}

QTextCharFormat roomCharacterFormat(const QTextCharFormat &text, const QSizeF &room)
{
    QTextCharFormat format = text;
    format.setObjectType(ShapeCharacterObject);
    format.setProperty(ShapeCharacterRoom, room);
    return format;
}

std::unique_ptr<BxShape> shapeFromCharacter(const QTextFormat &format)
{
    if (!isShapeCharacter(format))
        return nullptr;
    std::unique_ptr<BxBlock> block = BxBlock::fromJson(
        QJsonDocument::fromJson(format.stringProperty(P::BxShapeGroupJson).toUtf8()).object());
    if (!block || block->type() != BxBlockType::Shape)
        return nullptr;
    std::unique_ptr<BxShape> shape(static_cast<BxShape *>(block.release()));
    restoreRecordFieldCodes(format, *shape);
    objectChangeFromTextFormat(format, *shape);
    return shape;
}

QSizeF shapeCharacterSize(const QTextFormat &format)
{
    const QSizeF room = format.property(ShapeCharacterRoom).toSizeF();
    return QSizeF(qBound(1.0, room.width(), 10000.0), qBound(1.0, room.height(), 10000.0));
}

void paintShapeCharacter(QPainter *painter, const QRectF &rect, const QTextFormat &format)
{
    // A room only.
    if (!format.hasProperty(P::BxShapeKind))
        return;
    QTextBlockFormat keys;
    for (int key : PaintKeys) {
        if (format.hasProperty(key))
            keys.setProperty(key, format.property(key));
    }
    paintShape(painter, keys, rect.topLeft(), BxShapePage());
}

void clearShapeCharacterKeys(QTextFormat &format)
{
    format.clearProperty(QTextFormat::ObjectType);
    for (int key : {int(P::BxShapeGroupJson), RecordFieldCodes, ShapeCharacterRoom})
        format.clearProperty(key);
    for (int key : PaintKeys)
        format.clearProperty(key);
}

} // namespace brixo::Doc
