#pragma once

#include "doc/bxblock.h"
#include "doc/bxparagraph.h"

#include <QColor>
#include <QMarginsF>
#include <QPointF>

#include <vector>

namespace brixo::Doc {

enum class BxShapeKind : int {
    Rectangle = 0,
    Ellipse = 1,
    Line = 2,
    Polygon = 3,
    Arc = 4,
    Curve = 5,
    TextArt = 6,
    Equation = 7,
    Ole = 8,
    ShapeObject = 9
};

BxShapeKind shapeKindFromName(const QString &name);
QString shapeKindName(BxShapeKind kind);

// One drawing object with an optional text box. Lengths in points, angles in
// degrees; the kind does not restrict which fields are used.
class BxShape : public BxBlock
{
public:
    BxShape();
    explicit BxShape(BxShapeKind kind);
    ~BxShape() override;

    BxBlockType type() const override { return BxBlockType::Shape; }
    std::unique_ptr<BxBlock> clone() const override;
    QJsonObject toJson() const override;
    static std::unique_ptr<BxShape> fromJson(const QJsonObject &json);

    BxShapeKind kind = BxShapeKind::Rectangle;
    double x = 0.0;
    double y = 0.0;
    double width = 100.0;
    double height = 50.0;
    QColor fillColor;
    QColor strokeColor;
    double strokeWidth = 1.0;
    // The radius of a rectangle's rounded corners; 0 for square ones.
    double cornerRadius = 0.0;
    QString strokeStyle;
    int zOrder = 0;
    double arcStartAngle = 0.0;
    double arcSweepAngle = 90.0;
    QList<QPointF> points;
    QList<QPointF> curveControlPoints;
    QString textArtText;
    // The face text art's words are drawn in where the file names one.
    QString textArtFont;
    bool textArtBold = false;
    bool textArtItalic = false;
    QString equationSource;
    QString oleMimeType;
    QByteArray oleData;
    QString shapeObjectType;
    QByteArray shapeObjectData;
    QString altText;
    std::vector<std::unique_ptr<BxParagraph>> textBlocks;
    // Kept source attributes: name=value pairs joined by "|".
    QString placementRaw;
    QString posRaw;
    QString outMarginRaw;
    QString drawTextRaw;
    // The attributes of the source object element (its number, its lock,
    // an equation's version, base line, colour, unit and font) and of its
    // size element, as read: an untouched object is written with them.
    QString objectRaw;
    QString sizeRaw;
    // The child elements of the source object element as read (a text
    // box's paragraphs and a caption left out): an untouched object is
    // written with them, a changed one with the model's values put in.
    QString childrenRaw;
    // A member of a container of pictures and drawing objects whose markup
    // its first picture keeps (BxImage::groupRaw): the container's number
    // (0 for none) and the member's place in it, after the pictures. In a
    // container of drawing objects alone, the first member keeps the
    // container's markup and the number of its members.
    int inGroupOf = 0;
    int inGroupIndex = 0;
    int groupSize = 0;
    QByteArray groupRaw;
    // A picture the shape is filled with: its bytes, and the fill brush
    // markup as read (which names the picture and says how it is laid).
    QByteArray fillImageData;
    QString fillImageMimeType;
    QString fillBrushRaw;
    // A digest of the text box's paragraphs as they were read from markup
    // the shape keeps (a Word drawing in extraXml): while the paragraphs
    // still give it, the box's markup is written back as read.
    QString textBlocksDigest;
    // Where Word's wp:align places the text box (BxImage::alignRaw).
    QString alignRaw;
    // Word's gaps between a floating drawing and the text round it, and
    // the sides the text may take (BxImage::wrapGaps, BxImage::wrapSides):
    // read from the file each time, never written to one.
    QMarginsF wrapGaps;
    bool hasWrapGaps = false;
    QString wrapSides;
    int boxId = 0;
    // A drawing object that stands in another shape's text box, as a
    // picture there does (BxImage): that box's number (0 for none), the
    // index of its paragraph there and the place among that paragraph's
    // characters (-1 when not known).
    int inBoxOf = 0;
    int inBoxParagraph = 0;
    int inBoxOffset = -1;
};

} // namespace brixo::Doc
