#pragma once

// Text art: the words an HWPX text-art object shows and the look it gives
// them, kept on its shape paragraph, and the words drawn from it.

#include <QRectF>
#include <QString>

class QPainter;
class QTextFormat;

namespace brixo::Doc {

class BxShape;

// The words of a text-art object and their look, as JSON: "text" (the
// object's text attribute, or its text element), "font", "style" (the
// face's style as Hancom names it, such as 진하게), "align", "lineSpacing"
// and "charSpacing" (percent) and "shape" (the outline the words are laid
// on, such as THIN_CURVE_DOWN1), read from the object markup the shape keeps;
// empty for any other shape and for text art without words.
QString textArtLookText(const BxShape &shape);

// Draws the words of a text-art shape (BxShapeTextArtLook) stretched over
// `rect`, or bent along the curve its shape names, filled with the shape's
// fill and outlined with its line; false, drawing nothing, when the shape
// has no words.
bool paintTextArtShape(QPainter *painter, const QTextFormat &format, const QRectF &rect);

} // namespace brixo::Doc
