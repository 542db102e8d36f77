#pragma once

// Floating drawing objects that the text wraps around: the room such an
// object takes beside the lines of its paragraph and of the paragraphs
// after it.

#include <QList>
#include <QPointF>
#include <QRectF>

#include <optional>

class QTextBlock;
class QTextBlockFormat;

namespace brixo::Doc {

struct BxFloatExclusion;
struct BxFloatingObject;
struct BxShapePage;

// Which sides of the object the lines may stand on (HWPX textFlow).
enum class BxWrapSides { Both, LeftOnly, RightOnly, Largest };

struct BxShapeWrap
{
    // The object's rectangle grown by its outer margins, in the
    // coordinates shapeRect gives.
    QRectF room;
    // The lines go below the object rather than beside it.
    bool topAndBottom = false;
    BxWrapSides sides = BxWrapSides::Both;
};

// The wrap of a shape paragraph's floating object (not set as a character)
// whose text wraps around it square, tight, through, or above and below
// it; none for any other paragraph or wrap (in front of or behind the
// text). `origin` is the paragraph's origin as shapeRect takes it.
std::optional<BxShapeWrap> shapeWrap(const QTextBlockFormat &format, const QPointF &origin,
                                     const BxShapePage &page);

// Where a picture placed against the page stands, in layout space, when
// the paragraph it belongs to starts at content y `anchorTop`: on that
// paragraph's page, at its offsets from the page's corner or where Word's
// alignment puts it.
QRectF pagePictureRect(const BxFloatingObject &picture, qreal anchorTop, const BxShapePage &page);
// Whether the text wraps round such a picture: square, tight, through, or
// above and below it, as the file says.
bool pagePictureWraps(const BxFloatingObject &picture);
// Its wrap when it does: the picture's rectangle with a gap of 6 pt on
// each side, the lines on the wider side or below it.
std::optional<BxShapeWrap> pagePictureWrap(const BxFloatingObject &picture, qreal anchorTop,
                                           const BxShapePage &page);

// A paragraph's floating drawing objects (not set as characters) may come
// in blocks of their own after the paragraph's words, tied to them by the
// paragraph's text anchor: they are placed from the paragraph's origin, and
// its words wrap round them. The object blocks that follow the words'
// block `block`, in order; none for any other block.
QList<QTextBlock> objectsAfterWords(const QTextBlock &block);
// The block of the words that the floating object of `block` follows; an
// invalid block when `block` is no such object.
QTextBlock wordsBeforeObject(const QTextBlock &block);

// Where lines from x `lineLeft`, `lineWidth` wide, stand beside the
// object's room [roomLeft, roomRight]: the room the object takes at their
// left and at their right (one of them 0), both 0 when the object does not
// reach the lines.
struct BxWrapBand
{
    qreal left = 0;
    qreal right = 0;
};
BxWrapBand wrapBand(qreal roomLeft, qreal roomRight, BxWrapSides sides, qreal lineLeft, qreal lineWidth);

// The drawing objects a paragraph meets, from the pass's exclusions
// (floating pictures left out): measured from the paragraph's first line
// at `linesTop`, the band of lines from `top` to `bottom` (no band when top
// is negative), the room the objects take at the lines' left and right,
// whether the lines go below them, and whether one of them is the
// paragraph's own (block `block`).
struct BxShapeBand
{
    qreal top = -1;
    qreal bottom = 0;
    qreal left = 0;
    qreal right = 0;
    bool below = false;
    bool own = false;
};
BxShapeBand shapeBand(const QList<BxFloatExclusion> &exclusions, int block, qreal linesTop, qreal lineLeft,
                      qreal lineWidth);

} // namespace brixo::Doc
