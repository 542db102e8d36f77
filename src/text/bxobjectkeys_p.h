#pragma once

// Drawing objects and anchoring data between the model and the text
// document: the shape paragraph keys, the object-anchor text and the kept
// raw attribute texts of HWPX objects.

#include <QHash>
#include <QRectF>
#include <QString>

#include <memory>

class QTextBlock;
class QTextFormat;

namespace brixo::Doc {

class BxBlock;
class BxImage;
class BxShape;

// "name=value" items joined by "|": a later item wins; items without a name
// or without "=" are skipped.
QHash<QString, QString> parseRawAttributes(const QString &text);

// The paragraph number that ties the block to the other blocks made from
// one paragraph of the file; 0 when none does.
int textAnchorOf(const QTextBlock &block);

// The compact JSON of a block's anchor fields, with the style of the
// paragraph it stood in, or empty when it has none.
QString objectAnchorJson(const BxBlock &block);
// Reads that JSON into the block's anchor fields and style; an empty text
// changes nothing.
void objectAnchorFromJson(const QString &text, BxBlock &block);

// Where a picture inside a floating text box stands: "vertRelTo|horzRelTo|
// y|x" in the box's reference frames, on the baseline of the tallest picture
// of its line (`lineImages`, in order) inside the box's inner margins;
// empty when the box is not floating at the top left of its frames.
QString boxPicturePlacement(const BxImage &image, const BxShape &box,
                            const QList<const BxImage *> &lineImages);
// How far down the first paragraph of a floating text box the drawing
// objects floating in it (`inner`) reach: the largest vertical offset plus
// height of those placed against that paragraph; 0 when none is.
double boxContentExtent(const BxShape &box, const QList<const BxShape *> &inner);
// Where a drawing object floating in the first paragraph of a floating
// text box stands, as boxPicturePlacement gives it for a picture: its
// offsets inside the box's text margins, below the inset that the box's
// vertical alignment gives content reaching `extent` down; empty when the
// box or the object is placed otherwise.
QString boxShapePlacement(const BxShape &shape, const BxShape &box, double extent);
// Whether the pictures and drawing objects in the box's text are placed
// inside it: the box floats in front of or behind the text, placed from the
// top left of its frames.
bool boxPlacesItsObjects(const BxShape &box);
// Whether a picture or drawing object stands as a character among its
// paragraph's words (treatAsChar="1" in its kept position attributes).
bool setAsCharacter(const QString &posRaw);
// A room an object set as a character takes in a text box's paragraph, as
// one item of BxBoxObjectRooms.
QString boxObjectRoom(int paragraph, int offset, double width, double height);
// Where an object set as a character in a floating text box stands, as
// boxPicturePlacement gives it: `room` is its place in the box's rectangle,
// as the box's text is laid out; empty when the box is placed otherwise or
// the room is unknown (null).
QString boxRoomPlacement(const BxShape &box, const QRectF &room);
// The keys of an inline picture's paragraph read back into the picture.
void readImageBlockProperties(const QTextFormat &format, BxImage &image);

// The field codes of the runs an object's record holds, kept beside the
// record's JSON on `format`, and put back into the record read from it.
void keepRecordFieldCodes(QTextFormat &format, const BxBlock &block);
void restoreRecordFieldCodes(const QTextFormat &format, BxBlock &block);

// The keys of a shape paragraph (block kind 7), and the shape from them.
void applyShapeToBlockFormat(QTextFormat &format, const BxShape &shape);
std::unique_ptr<BxShape> shapeFromBlockFormat(const QTextFormat &format);
// The same keys read over a shape that already holds the rest of its record.
void applyShapeKeys(const QTextFormat &format, BxShape &shape);

} // namespace brixo::Doc
