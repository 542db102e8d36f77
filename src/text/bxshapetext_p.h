#pragma once

// The text a drawing object holds in its text box, drawn inside it.

#include <QList>
#include <QRectF>
#include <QString>

#include <memory>

class QPainter;
class QTextFormat;

namespace brixo::Doc {

class BxExtendedDocument;

// Draws the paragraphs of a shape paragraph's text box (BxShapeTextJson)
// inside `rect`, the shape's rectangle: within the box's text margins, laid
// out as the document's own paragraphs are and placed at the top, middle or
// bottom as the box's vertical alignment says, by the layout rules of
// `sourceFormat` (BxFileFormat). Only a box read with its margins and
// alignment (an HWPX drawText, a Word text box's body) is drawn.
// Text beyond the shape's rectangle is cut off (not in Word's boxes); a
// box's text is laid out once and drawn again from that layout until the
// box or its text changes.
void paintShapeText(QPainter *painter, const QTextFormat &format, const QRectF &rect, int sourceFormat = 0);

// Where the rooms of the box's objects set as characters (BxBoxObjectRooms)
// stand once its text is laid out as paintShapeText lays it out in `rect`:
// one rectangle for each room, in its order; none when the box's text is
// not drawn.
QList<QRectF> shapeTextRooms(const QTextFormat &format, const QRectF &rect, int sourceFormat = 0);

// The box's paragraphs laid out as paintShapeText lays them out in `rect`,
// as a text document to edit, and where its top-left corner stands
// (*origin). Null when the box's text is not drawn (no text, no margins
// read). The objects set as characters among its words (BxBoxObjectRooms)
// stand in it as room characters, in the order of their places; the box's
// paragraphs (shapeTextJson) leave them out.
std::unique_ptr<BxExtendedDocument> shapeTextForEditing(const QTextFormat &format, const QRectF &rect,
                                                        int sourceFormat, QPointF *origin);

// The paragraphs of an edited box text, as the shape keeps them
// (BxShapeTextJson).
QString shapeTextJson(const BxExtendedDocument &edited);

// How many box texts this thread has laid out (each reuse of a layout
// counts nothing).
int shapeTextLayoutCount();

} // namespace brixo::Doc
