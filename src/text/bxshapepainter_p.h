#pragma once

// Drawing objects on the page: shapes from the keys of their paragraph, and
// the placeholders of objects the painter cannot draw itself.

#include <QColor>
#include <QHash>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;
class QTextBlockFormat;
class QTextFormat;

namespace brixo::Doc {

// Page geometry a shape placed against the page or paper needs.
struct BxShapePage
{
    qreal pageHeight = 0;
    qreal topMargin = 0;
    qreal leftMargin = 0;
    qreal pageWidth = 0;
    qreal contentWidth = 0;
    qreal bodyHeight = 0;
    // The format whose rules lay out the text inside shapes (BxFileFormat).
    int sourceFormat = 0;
};

// Where Word's alignment of a floating object (BxImage::alignRaw) puts an
// object of `size` on page `pageIndex` (from 0): its left and top in the
// layout's coordinates, each only when that axis is aligned against a frame
// the page gives (the page, its margins or the area between them).
struct BxAlignedPlace
{
    bool hasX = false;
    bool hasY = false;
    qreal x = 0;
    qreal y = 0;
};
BxAlignedPlace alignedPlace(const QString &alignRaw, const QSizeF &size, const BxShapePage &page,
                            int pageIndex);

// Where an object of `size` that floats off the text line stands, by its
// kept position `pos` (HWPX vertRelTo, horzRelTo, vertAlign, horzAlign) and
// its offsets in points: against the paper, the page's body or, for any
// other relation, the body's left and `anchor`'s top (its paragraph's
// origin, in the layout's coordinates, which also names the page).
QPointF floatingObjectPlace(const QHash<QString, QString> &pos, qreal horzOffset, qreal vertOffset,
                            const QSizeF &size, const QPointF &anchor, const BxShapePage &page);
// The rectangle a shape paragraph's shape takes, for a paragraph whose
// origin is p.
QRectF shapeRect(const QTextBlockFormat &format, const QPointF &p, const BxShapePage &page);
// Draws the shape a shape paragraph (block kind 7) carries.
void paintShape(QPainter *painter, const QTextBlockFormat &format, const QPointF &p,
                const BxShapePage &page);
// Draws an equation shape's script (BxShapeEquation) as its formula in the
// rectangle; false, drawing nothing, when it has none.
bool paintEquationShape(QPainter *painter, const QTextFormat &format, const QRectF &rect);
// The size, in points, of an equation shape's formula drawn at its base
// size; empty when it has no script.
QSizeF equationShapeDrawnSize(const QTextFormat &format);
// A filled, framed box with a label, standing for an object.
void drawObjectPlaceholder(QPainter *painter, const QRectF &rect, const QColor &color,
                           const QString &label);
// The dashed frame shown for a picture while pictures are hidden; nothing
// for a rectangle narrower or lower than 2.
void drawPicturePlaceholder(QPainter *painter, const QRectF &rect);

// Crop fractions of a picture: left, top, right, bottom.
struct BxImageCrop
{
    qreal left = 0;
    qreal top = 0;
    qreal right = 0;
    qreal bottom = 0;
};
// The crop a picture's format states (BxImageCrop as four numbers); none otherwise.
BxImageCrop imageCropFromFormat(const QTextFormat &format);
// The part of a picture of the given size that the crop leaves; the whole
// picture when nothing is cropped or the crop leaves nothing.
QRectF imageSourceRect(const QSizeF &size, const BxImageCrop &crop);

} // namespace brixo::Doc
