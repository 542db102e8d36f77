#pragma once

// Floating drawing objects that the text wraps around: the room such an
// object takes beside the lines of its paragraph and of the paragraphs
// after it.

#include <QList>
#include <QMarginsF>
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
// Its wrap when it does: the picture's rectangle grown by its gaps, the
// lines on the sides the file lets them take, or below it.
std::optional<BxShapeWrap> pagePictureWrap(const BxFloatingObject &picture, qreal anchorTop,
                                           const BxShapePage &page);

// The gaps between a floating picture and the text round it: Word's, as
// its file states them, else 6 pt at its left and right.
QMarginsF pictureWrapGaps(const BxFloatingObject &picture);
// The sides of a floating picture the text may take, as Word's file says;
// both when it says nothing.
BxWrapSides pictureWrapSides(const BxFloatingObject &picture);
// The sides in Word's words (wrapText: "bothSides", "left", "right" or
// "largest"); both for any other.
BxWrapSides wordWrapSides(const QString &sides);

// A paragraph's floating drawing objects (not set as characters) may come
// in blocks of their own after the paragraph's words, tied to them by the
// paragraph's text anchor: they are placed from the paragraph's origin, and
// its words wrap round them. The object blocks that follow the words'
// block `block`, in order; none for any other block.
QList<QTextBlock> objectsAfterWords(const QTextBlock &block);
// The block of the words that the floating object of `block` follows (a
// drawing object, or a text box placed against the paragraph's top); an
// invalid block when `block` is no such object.
QTextBlock wordsBeforeObject(const QTextBlock &block);

// The lines' exclusion for a drawing object's or picture's wrap, in layout
// space (from the top of the page's content) for the paragraph `block`.
BxFloatExclusion wrapExclusion(const BxShapeWrap &wrap, qreal topMargin, int block);

// Where lines from x `lineLeft`, `lineWidth` wide, stand beside the
// object's room [roomLeft, roomRight]: the room the object takes at their
// left and at their right (one of them 0), both 0 when the object does not
// reach the lines. When the words may stand on both sides and each side
// has room for them, the object's room measured from the lines' left,
// [gapFrom, gapTo]; the one side stays as well, for a band that cannot
// hold two.
struct BxWrapBand
{
    qreal left = 0;
    qreal right = 0;
    qreal gapFrom = 0;
    qreal gapTo = 0;
    bool splits() const { return gapTo > gapFrom; }
};
// A side of a wrapped object narrower than this (a quarter inch, in
// points) holds no words: they take the other side.
constexpr qreal MinWrapSide = 18;
BxWrapBand wrapBand(qreal roomLeft, qreal roomRight, BxWrapSides sides, qreal lineLeft, qreal lineWidth);

// The drawing objects a paragraph meets, from the pass's exclusions
// (floating pictures left out): measured from the paragraph's first line
// at `linesTop`, the band of lines from `top` to `bottom` (no band when top
// is negative), the room the objects take at the lines' left and right,
// whether the lines go below them, and whether one of them is the
// paragraph's own (block `block`). The words stand on both sides of the
// band's one object, left and right of [gapFrom, gapTo], where it lets
// them and each side has room.
struct BxShapeBand
{
    qreal top = -1;
    qreal bottom = 0;
    qreal left = 0;
    qreal right = 0;
    qreal gapFrom = 0;
    qreal gapTo = 0;
    bool below = false;
    bool own = false;
};
BxShapeBand shapeBand(const QList<BxFloatExclusion> &exclusions, int block, qreal linesTop, qreal lineLeft,
                      qreal lineWidth);

} // namespace brixo::Doc
