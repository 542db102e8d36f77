#include "formats/docx/bxdocxreader_p.h"
#include "formats/docx/bxdocxdrawingframe.h"
#include "formats/docx/bxdocxvml_p.h"

#include "doc/bxkeptattributes.h"

#include "package/bxpackagepath.h"
#include "package/bxvaluetext.h"
#include "package/bxxmlwalk.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <functional>

namespace brixo::Docx {

using brixo::Doc::BxBlockType;
using brixo::Doc::BxImagePlacement;
using brixo::Doc::BxShape;
using brixo::Doc::BxShapeKind;
using brixo::Doc::BxXmlStep;
using brixo::Doc::walkXmlChildren;

namespace {

constexpr double EmuPerPoint = 914400.0 / 72.0;

} // namespace

double emuToPoints(QStringView text)
{
    if (const std::optional<double> points = brixo::Doc::universalMeasurePoints(text))
        return *points;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    return ok ? value / EmuPerPoint : 0.0;
}

QString mimeTypeFromSuffix(const QString &path)
{
    const QString suffix = path.section(QLatin1Char('.'), -1).toLower();
    static const QHash<QString, QString> types = {
        {QStringLiteral("png"), QStringLiteral("image/png")},
        {QStringLiteral("jpg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("jpeg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("gif"), QStringLiteral("image/gif")},
        {QStringLiteral("bmp"), QStringLiteral("image/bmp")},
        {QStringLiteral("svg"), QStringLiteral("image/svg+xml")},
        {QStringLiteral("emf"), QStringLiteral("image/x-emf")},
        {QStringLiteral("wmf"), QStringLiteral("image/x-wmf")},
        {QStringLiteral("tiff"), QStringLiteral("image/tiff")},
        {QStringLiteral("tif"), QStringLiteral("image/tiff")},
    };
    return types.value(suffix);
}

namespace {

// VML lengths: "pt" dropped, the rest read as points.
double vmlLength(QString text)
{
    text.remove(QLatin1String("pt"));
    return brixo::Doc::decimalNumber(text.trimmed());
}

bool vmlPoint(const QString &text, double &x, double &y)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 2)
        return false;
    x = vmlLength(parts.at(0));
    y = vmlLength(parts.at(1));
    return true;
}


// A polyline's corners (x,y pairs, commas or spaces between them) in its
// box; a count beyond what a drawing holds is not read.
QList<QPointF> vmlCorners(const QString &text, const VmlBox &box)
{
    constexpr qsizetype MaxCorners = 4096;
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    const QStringList numbers = text.split(separators, Qt::SkipEmptyParts);
    QList<QPointF> corners;
    for (qsizetype i = 0; i + 1 < numbers.size() && corners.size() < MaxCorners; i += 2)
        corners.append(QPointF(vmlLength(numbers.at(i)) - box.x, vmlLength(numbers.at(i + 1)) - box.y));
    return corners;
}

// What VML measures a floating shape from, in DrawingML's words.
QString vmlRelation(QStringView value, bool horizontal)
{
    if (value == u"page" || value.endsWith(u"margin-area"))
        return QStringLiteral("page");
    if (value == u"margin")
        return QStringLiteral("margin");
    if (horizontal)
        return value == u"char" ? QStringLiteral("character") : QStringLiteral("column");
    return value == u"line" ? QStringLiteral("line") : QStringLiteral("paragraph");
}

// mso-position-horizontal and -vertical in DrawingML's words (absolute:
// the offsets hold).
QString vmlAlignment(QStringView value)
{
    if (value == u"left" || value == u"right" || value == u"center" || value == u"inside" || value == u"outside"
        || value == u"top" || value == u"bottom")
        return value.toString();
    return {};
}

// A VML colour: "#rrggbb", "#rgb" or a named colour, with anything after
// the colour (Word's " [4]" palette index) left out.
QColor vmlColor(QStringView value)
{
    const QStringView colour = value.trimmed().split(u' ').first();
    if (colour.isEmpty())
        return QColor();
    const QColor read = QColor::fromString(colour);
    return read.isValid() ? read : QColor();
}

} // namespace

VmlBox vmlStyleBox(const QString &style)
{
    VmlBox box;
    for (const QString &declaration : style.split(QLatin1Char(';'))) {
        const QStringList parts = declaration.split(QLatin1Char(':'));
        if (parts.size() != 2)
            continue;
        const QString key = parts.at(0).trimmed();
        const double value = vmlLength(parts.at(1));
        if (key == u"left" || key == u"margin-left") {
            box.x = value;
        } else if (key == u"top" || key == u"margin-top") {
            box.y = value;
        } else if (key == u"width") {
            box.width = value;
            box.hasWidth = true;
        } else if (key == u"height") {
            box.height = value;
            box.hasHeight = true;
        } else if (key == u"z-index") {
            bool ok = false;
            const int z = parts.at(1).trimmed().toInt(&ok);
            box.zIndex = ok ? z : 0;
        } else if (key == u"position") {
            box.absolute = parts.at(1).trimmed() == u"absolute";
        } else if (key == u"mso-position-horizontal-relative") {
            box.fromH = vmlRelation(parts.at(1).trimmed(), true);
        } else if (key == u"mso-position-vertical-relative") {
            box.fromV = vmlRelation(parts.at(1).trimmed(), false);
        } else if (key == u"mso-position-horizontal") {
            box.alignH = vmlAlignment(parts.at(1).trimmed());
        } else if (key == u"mso-position-vertical") {
            box.alignV = vmlAlignment(parts.at(1).trimmed());
        }
    }
    return box;
}

QString vmlTextWrap(const QString &wrapType, int zIndex)
{
    const QString element = wrapType == u"square"         ? QStringLiteral("wrapSquare")
                            : wrapType == u"tight"        ? QStringLiteral("wrapTight")
                            : wrapType == u"through"      ? QStringLiteral("wrapThrough")
                            : wrapType == u"topAndBottom" ? QStringLiteral("wrapTopAndBottom")
                                                          : QStringLiteral("wrapNone");
    return textWrapOfDrawing(element, zIndex < 0);
}

namespace {

// The shape at the place, size and stacking of its style's box.
void placeInBox(BxShape &shape, const VmlBox &box)
{
    shape.x = box.x;
    shape.y = box.y;
    if (box.hasWidth)
        shape.width = box.width;
    if (box.hasHeight)
        shape.height = box.height;
    shape.zOrder = box.zIndex;
}

// The number of the shape type a VML shape names (type="#_x0000_t202" is
// type 202, a text box; 75 a picture frame; 136 plain WordArt), 0 for none.
int vmlShapeType(const QXmlStreamAttributes &attrs)
{
    static const QRegularExpression typeId(QStringLiteral("^#?_x0000_t(\\d{1,4})$"));
    const QRegularExpressionMatch m = typeId.match(attrs.value(QLatin1String("type")).toString());
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

constexpr int VmlPictureFrame = 75;
constexpr int VmlEllipse = 3;
constexpr int VmlPlainText = 136;

bool vmlTrue(QStringView value)
{
    return value == u"t" || value == u"true" || value == u"on" || value == u"1";
}

bool vmlFalse(QStringView value)
{
    return value == u"f" || value == u"false" || value == u"off" || value == u"0";
}

// WordArt's words and their face from its text path (v:textpath): the
// family, weight and slant its style states. Only a path that is on is
// drawn, as plain WordArt's shape type sets it; its words are stretched
// over the shape, as other programs draw them whether fitted or not.
void readVmlTextPath(const QXmlStreamAttributes &attrs, bool plainText, BxShape &shape)
{
    const QStringView on = attrs.value(QLatin1String("on"));
    if (!(on.isEmpty() ? plainText : vmlTrue(on)))
        return;
    shape.kind = BxShapeKind::TextArt;
    shape.textArtText = attrs.value(QLatin1String("string")).toString();
    for (const QString &declaration : attrs.value(QLatin1String("style")).toString().split(QLatin1Char(';'))) {
        const qsizetype colon = declaration.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        const QString key = declaration.left(colon).trimmed();
        const QString value = declaration.mid(colon + 1).trimmed();
        if (key == u"font-family") {
            QString family = value.section(QLatin1Char(','), 0, 0).trimmed();
            if (family.size() >= 2 && (family.startsWith(QLatin1Char('"')) || family.startsWith(QLatin1Char('\''))))
                family = family.mid(1, family.size() - 2);
            shape.textArtFont = family.trimmed();
        } else if (key == u"font-weight") {
            shape.textArtBold = value == u"bold" || value.toInt() >= 600;
        } else if (key == u"font-style") {
            shape.textArtItalic = value == u"italic" || value == u"oblique";
        }
    }
}

// The fill and the line of a VML shape from its attributes, with VML's
// defaults (filled in white, stroked in black 0.75 pt wide) where it states
// none; a picture frame's type neither fills nor strokes.
void readVmlLook(const QXmlStreamAttributes &attrs, BxShape &shape)
{
    const bool frame = vmlShapeType(attrs) == VmlPictureFrame;
    const QStringView filled = attrs.value(QLatin1String("filled"));
    if (vmlFalse(filled) || (frame && !vmlTrue(filled))) {
        shape.fillColor = QColor();
    } else {
        const QColor fill = vmlColor(attrs.value(QLatin1String("fillcolor")));
        shape.fillColor = fill.isValid() ? fill : QColor(Qt::white);
    }
    const QStringView stroked = attrs.value(QLatin1String("stroked"));
    if (vmlFalse(stroked) || (frame && !vmlTrue(stroked))) {
        shape.strokeColor = QColor();
        shape.strokeWidth = 0;
    } else {
        const QColor stroke = vmlColor(attrs.value(QLatin1String("strokecolor")));
        shape.strokeColor = stroke.isValid() ? stroke : QColor(Qt::black);
        const QString weight = attrs.value(QLatin1String("strokeweight")).toString();
        shape.strokeWidth = !weight.isEmpty() ? vmlLength(weight) : 0.75;
    }
}

// A v:fill or v:stroke inside the shape: it turns the fill or the line on
// or off and gives its colour and weight.
void readVmlFillElement(const QXmlStreamAttributes &attrs, BxShape &shape)
{
    if (vmlFalse(attrs.value(QLatin1String("on")))) {
        shape.fillColor = QColor();
        return;
    }
    const QColor fill = vmlColor(attrs.value(QLatin1String("color")));
    if (fill.isValid())
        shape.fillColor = fill;
}

void readVmlStrokeElement(const QXmlStreamAttributes &attrs, BxShape &shape)
{
    if (vmlFalse(attrs.value(QLatin1String("on")))) {
        shape.strokeColor = QColor();
        shape.strokeWidth = 0;
        return;
    }
    const QColor stroke = vmlColor(attrs.value(QLatin1String("color")));
    if (stroke.isValid())
        shape.strokeColor = stroke;
    const QString weight = attrs.value(QLatin1String("weight")).toString();
    if (!weight.isEmpty())
        shape.strokeWidth = vmlLength(weight);
}


// A colour element of DrawingML (ECMA-376 Part 1, 20.1.2.3): an RGB value, a
// preset name, a system colour's last value or a theme colour, before the
// transforms it holds (firstDrawingColor applies them).
QColor drawingColor(QStringView name, const QXmlStreamAttributes &attrs, const QMap<QString, QColor> &theme)
{
    const QStringView value = attrs.value(QLatin1String("val"));
    if (name == u"srgbClr")
        return QColor::fromString(QString(QLatin1Char('#') + value.toString()));
    if (name == u"sysClr")
        return QColor::fromString(QString(QLatin1Char('#') + attrs.value(QLatin1String("lastClr")).toString()));
    if (name == u"prstClr")
        return QColor::fromString(value.toString().toLower());
    if (name == u"scrgbClr") {
        const auto part = [&](const char *key) {
            return std::clamp(brixo::Doc::percentValue(attrs.value(QLatin1String(key)), 1000.0) / 100.0, 0.0, 1.0);
        };
        return QColor::fromRgbF(float(part("r")), float(part("g")), float(part("b")));
    }
    if (name == u"schemeClr") {
        // The text and background names stand for the scheme's dark and
        // light colours, as Word maps them by default.
        static const QHash<QString, QString> mapped = {
            {QStringLiteral("tx1"), QStringLiteral("dk1")}, {QStringLiteral("bg1"), QStringLiteral("lt1")},
            {QStringLiteral("tx2"), QStringLiteral("dk2")}, {QStringLiteral("bg2"), QStringLiteral("lt2")}};
        const QString key = mapped.value(value.toString(), value.toString());
        if (theme.contains(key))
            return theme.value(key);
        if (key == u"lt1" || key == u"lt2")
            return QColor(Qt::white);
        return QColor(Qt::black);
    }
    return QColor();
}

// The first colour inside the element the reader stands on, which is read to
// its end.
QColor firstDrawingColor(QXmlStreamReader &reader, const QMap<QString, QColor> &theme)
{
    QColor color;
    walkXmlChildren(reader, [&] {
        if (color.isValid())
            return BxXmlStep::Descend;
        color = drawingColor(reader.name(), reader.attributes(), theme);
        if (!color.isValid())
            return BxXmlStep::Descend;
        // Its transforms, in the order they stand.
        walkXmlChildren(reader, [&](int depth) {
            if (depth == 1)
                color = transformedDrawingColor(color, reader.name(), reader.attributes().value(QLatin1String("val")));
            return BxXmlStep::Descend;
        });
        return BxXmlStep::Consumed;
    });
    return color;
}

// Where a text box's text stands: its inner margins and its vertical
// alignment, in the form a drawn shape's text box keeps them
// (BxShape::drawTextRaw: "vertAlign=TOP|left=…|right=…|top=…|bottom=…",
// margins in hundredths of a point).
QString textBoxBody(const QString &anchor, double left, double right, double top, double bottom)
{
    const auto margin = [](double points) {
        return QString::number(qRound(std::clamp(points, 0.0, 10000.0) * 100));
    };
    return QStringLiteral("vertAlign=%1|left=%2|right=%3|top=%4|bottom=%5")
        .arg(anchor, margin(left), margin(right), margin(top), margin(bottom));
}

// DrawingML's body properties (wps:bodyPr, ECMA-376 Part 1, 21.1.2.1.1):
// insets default to 0.1 in left and right, 0.05 in top and bottom; the text
// is anchored at the top unless stated.
QString drawingTextBoxBody(const QXmlStreamAttributes &attrs)
{
    const auto inset = [&attrs](const char *name, double fallback) {
        const QStringView value = attrs.value(QLatin1String(name));
        return value.isEmpty() ? fallback : emuToPoints(value);
    };
    const QStringView anchor = attrs.value(QLatin1String("anchor"));
    const QString align = anchor == u"ctr" ? QStringLiteral("CENTER")
                          : anchor == u"b" ? QStringLiteral("BOTTOM")
                                           : QStringLiteral("TOP");
    return textBoxBody(align, inset("lIns", 7.2), inset("rIns", 7.2), inset("tIns", 3.6), inset("bIns", 3.6));
}

// VML's text box (v:textbox inset, the shape's v-text-anchor): the same
// defaults as DrawingML's.
QString vmlTextBoxBody(const QString &inset, const QString &shapeStyle)
{
    double margins[4] = {7.2, 3.6, 7.2, 3.6}; // left, top, right, bottom
    const QStringList parts = inset.split(QLatin1Char(','));
    for (int i = 0; i < 4 && i < parts.size() && !inset.isEmpty(); ++i) {
        const QString part = parts.at(i).trimmed();
        if (part.isEmpty())
            continue;
        if (const std::optional<double> points = brixo::Doc::universalMeasurePoints(part))
            margins[i] = *points;
        else
            margins[i] = vmlLength(part);
    }
    QString align = QStringLiteral("TOP");
    for (const QString &declaration : shapeStyle.split(QLatin1Char(';'))) {
        const QString key = declaration.section(QLatin1Char(':'), 0, 0).trimmed();
        const QString value = declaration.section(QLatin1Char(':'), 1).trimmed();
        if (key == u"v-text-anchor")
            align = value.startsWith(u"middle") ? QStringLiteral("CENTER")
                    : value.startsWith(u"bottom") ? QStringLiteral("BOTTOM")
                                                  : QStringLiteral("TOP");
    }
    return textBoxBody(align, margins[0], margins[2], margins[1], margins[3]);
}

bool isFillElement(QStringView name)
{
    return name == u"solidFill" || name == u"gradFill" || name == u"pattFill";
}

// The anchor's gaps between the drawing and the text (distL, distT, distR,
// distB in EMU), when it states any; a negative or unreadable gap is none,
// and none is wider than a page.
void readWrapGaps(const QXmlStreamAttributes &attrs, BxImage &image)
{
    double gaps[4] = {0, 0, 0, 0};
    bool stated = false;
    const char *names[4] = {"distL", "distT", "distR", "distB"};
    for (int i = 0; i < 4; ++i) {
        const QStringView text = attrs.value(QLatin1String(names[i]));
        if (text.isEmpty())
            continue;
        stated = true;
        const double points = emuToPoints(text.trimmed());
        gaps[i] = std::isfinite(points) ? qBound(0.0, points, 1584.0) : 0.0;
    }
    image.hasWrapGaps = stated;
    image.wrapGaps = QMarginsF(gaps[0], gaps[1], gaps[2], gaps[3]);
}

// The radius of a VML rounded rectangle's corners: its arcsize is a share
// of half the shorter side, a fraction, a percentage or a fixed-point
// number of 65536ths, 0.2 when it states none.
double vmlCornerRadius(QStringView arcsize, const BxShape &shape)
{
    double share = 0.2;
    const QStringView text = arcsize.trimmed();
    bool ok = false;
    if (text.endsWith(u'%')) {
        share = text.chopped(1).toDouble(&ok) / 100.0;
    } else if (text.endsWith(u'f')) {
        share = text.chopped(1).toDouble(&ok) / 65536.0;
    } else if (!text.isEmpty()) {
        share = text.toDouble(&ok);
    }
    if (!text.isEmpty() && (!ok || !std::isfinite(share)))
        share = 0.2;
    return std::clamp(share, 0.0, 1.0) * std::min(std::abs(shape.width), std::abs(shape.height)) / 2;
}

} // namespace

// The shape's own properties (wps:spPr): its outline's kind, its fill and
// its line. A fill or line it does not state comes from its style.
void DrawingShapeLook::readProperties(QXmlStreamReader &reader, const QMap<QString, QColor> &theme)
{
    walkXmlChildren(reader, [&](int depth) {
        const QStringView name = reader.name();
        if (depth == 2 && (name == u"off" || name == u"ext")) {
            const QXmlStreamAttributes a = reader.attributes();
            if (name == u"off")
                offset = QPointF(emuToPoints(a.value(QLatin1String("x"))), emuToPoints(a.value(QLatin1String("y"))));
            else
                extent = QSizeF(emuToPoints(a.value(QLatin1String("cx"))), emuToPoints(a.value(QLatin1String("cy"))));
            return BxXmlStep::Descend;
        }
        if (depth != 1)
            return BxXmlStep::Descend;
        if (name == u"custGeom")
            preset = QStringLiteral("custom");
        if (name == u"prstGeom") {
            preset = reader.attributes().value(QLatin1String("prst")).toString();
            ellipse = reader.attributes().value(QLatin1String("prst")) == u"ellipse";
            // A rounded rectangle's corners: its adjustment in 100000ths
            // of the shorter side, 16667 when it states none.
            walkXmlChildren(reader, [&](int geometryDepth) {
                const QXmlStreamAttributes a = reader.attributes();
                if (geometryDepth == 2 && reader.name() == u"gd" && a.value(QLatin1String("name")) == u"adj") {
                    const QStringView formula = a.value(QLatin1String("fmla")).trimmed();
                    bool ok = false;
                    const double value = formula.startsWith(u"val ") ? formula.mid(4).trimmed().toDouble(&ok) : 0.0;
                    if (ok && std::isfinite(value))
                        adjustment = value;
                }
                return BxXmlStep::Descend;
            });
            return BxXmlStep::Consumed;
        }
        if (name == u"noFill") {
            fill = QColor();
            return BxXmlStep::Descend;
        }
        if (isFillElement(name)) {
            fill = firstDrawingColor(reader, theme);
            return BxXmlStep::Consumed;
        }
        if (name != u"ln")
            return BxXmlStep::Descend;
        const QStringView width = reader.attributes().value(QLatin1String("w"));
        if (!width.isEmpty())
            lineWidth = emuToPoints(width);
        walkXmlChildren(reader, [&](int lineDepth) {
            if (lineDepth == 1 && reader.name() == u"noFill") {
                line = QColor();
            } else if (lineDepth == 1 && isFillElement(reader.name())) {
                const QColor color = firstDrawingColor(reader, theme);
                // A line whose colour is not known is drawn black.
                line = color.isValid() ? color : QColor(Qt::black);
                return BxXmlStep::Consumed;
            }
            return BxXmlStep::Descend;
        });
        return BxXmlStep::Consumed;
    });
}

// The shape's style (wps:style): a reference of index 0 is no line or no
// fill; another index takes the colour the reference gives.
void DrawingShapeLook::readStyle(QXmlStreamReader &reader, const QMap<QString, QColor> &theme)
{
    walkXmlChildren(reader, [&](int depth) {
        const QStringView name = reader.name();
        if (depth != 1 || (name != u"lnRef" && name != u"fillRef"))
            return BxXmlStep::Descend;
        bool ok = false;
        const int index = reader.attributes().value(QLatin1String("idx")).toInt(&ok);
        QColor color = firstDrawingColor(reader, theme);
        if (!ok || index == 0)
            color = QColor();
        else if (!color.isValid() && name == u"lnRef")
            color = QColor(Qt::black);
        if (name == u"lnRef")
            styleLine = color;
        else
            styleFill = color;
        return BxXmlStep::Consumed;
    });
}

// What the shape says, else what its style says, else nothing: DrawingML
// draws no outline and no fill that neither states.
void DrawingShapeLook::applyTo(BxShape &shape) const
{
    if (ellipse)
        shape.kind = BxShapeKind::Ellipse;
    if (preset == u"roundRect" && shape.kind == BxShapeKind::Rectangle) {
        const QSizeF box = extent.isValid() && !extent.isEmpty() ? extent : QSizeF(shape.width, shape.height);
        shape.cornerRadius = std::clamp(adjustment.value_or(16667.0), 0.0, 50000.0) / 100000.0
                             * std::min(box.width(), box.height());
    }
    shape.fillColor = fill ? *fill : styleFill.value_or(QColor());
    shape.strokeColor = line ? *line : styleLine.value_or(QColor());
    shape.strokeWidth = shape.strokeColor.isValid() ? (lineWidth >= 0 ? lineWidth : DefaultLineWidth) : 0.0;
}


// Where wp:align places a floating drawing, as BxImage::alignRaw holds it;
// empty when neither axis is aligned.
static QString drawingAlignment(const QString &fromH, const QString &alignH, const QString &fromV,
                         const QString &alignV)
{
    brixo::Doc::BxKeptAttributes items;
    if (!alignH.isEmpty())
        items << qMakePair(QStringLiteral("h"), alignH) << qMakePair(QStringLiteral("hFrom"), fromH);
    if (!alignV.isEmpty())
        items << qMakePair(QStringLiteral("v"), alignV) << qMakePair(QStringLiteral("vFrom"), fromV);
    return brixo::Doc::keptAttributesText(items);
}

// Whether a picture stands on the page is all the editor keeps of what its
// place is measured from.
QString drawingSignature(const BxImage &image)
{
    const bool onPage = image.hasPosition && image.anchorRelation == 0;
    return QStringList{QString::number(image.width, 'g', 10), QString::number(image.height, 'g', 10),
                       QString::number(image.cropLeft, 'g', 10), QString::number(image.cropTop, 'g', 10),
                       QString::number(image.cropRight, 'g', 10), QString::number(image.cropBottom, 'g', 10),
                       QString::number(image.zOrder), image.altText, QString::number(image.placement),
                       QString::number(onPage), QString::number(image.position.x(), 'g', 10),
                       QString::number(image.position.y(), 'g', 10), QString::number(image.wrapsTopAndBottom)}
        .join(QLatin1Char('|'));
}

// The values a kept w:drawing gives a picture, read again from it.
std::optional<BxImage> pictureOfDrawing(const QByteArray &markup)
{
    if (!markup.startsWith("<w:drawing"))
        return std::nullopt;
    QXmlStreamReader reader(wrapWithNamespaces(markup));
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != u"drawing")
            continue;
        BxDocxParserPrivate parser;
        BxImage image;
        parser.parseDrawing(reader, image);
        if (reader.hasError())
            return std::nullopt;
        return image;
    }
    return std::nullopt;
}

std::optional<BxImage> pictureOfPict(const QByteArray &markup)
{
    if (!markup.startsWith("<w:pict"))
        return std::nullopt;
    QXmlStreamReader reader(wrapWithNamespaces(markup));
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != u"pict")
            continue;
        BxDocxParserPrivate parser;
        parser.rereadingKeptPicture = true;
        parser.parsePict(reader);
        if (reader.hasError() || parser.pendingImages.size() != 1 || !parser.pendingShapes.empty()
            || !parser.pendingConnectors.empty())
            return std::nullopt;
        return *parser.pendingImages.front();
    }
    return std::nullopt;
}

// Lengths to a hundredth of a point: what the editor's own arithmetic may
// add to a length read is no move of the user's.
QString shapeSignature(const BxShape &shape)
{
    const auto length = [](double value) { return QString::number(value, 'f', 2); };
    QStringList values = {QString::number(int(shape.kind)),
                          length(shape.x),
                          length(shape.y),
                          length(shape.width),
                          length(shape.height),
                          QString::number(shape.zOrder),
                          shape.fillColor.isValid() ? shape.fillColor.name(QColor::HexArgb) : QString(),
                          shape.strokeColor.isValid() ? shape.strokeColor.name(QColor::HexArgb) : QString(),
                          length(shape.strokeWidth),
                          shape.strokeStyle,
                          shape.altText};
    for (const QPointF &point : shape.points)
        values << length(point.x()) + QLatin1Char(',') + length(point.y());
    return values.join(QLatin1Char('|'));
}

std::optional<QList<BxTextBoxSpan>> textBoxesOfDrawing(const QString &markup)
{
    static const QRegularExpression tag(
        QStringLiteral("<(/?)((?:[A-Za-z_][\\w.-]*:)?txbxContent)\\b[^>]*?(/?)>"));
    // Tags are found in the text: a comment, a character-data section or a
    // processing instruction could hold what reads as one.
    if (markup.contains(QLatin1String("<!")) || markup.contains(QLatin1String("<?")))
        return std::nullopt;
    QList<BxTextBoxSpan> spans;
    bool open = false;
    auto it = tag.globalMatch(markup);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedLength(1) == 0) {
            if (open)
                return std::nullopt; // a text box in a text box
            BxTextBoxSpan span;
            span.start = span.end = m.capturedEnd(0);
            span.qualifiedName = m.captured(2);
            span.empty = m.capturedLength(3) > 0;
            open = !span.empty;
            spans.append(span);
        } else {
            if (!open || m.captured(2) != spans.last().qualifiedName)
                return std::nullopt;
            spans.last().end = m.capturedStart(0);
            open = false;
        }
    }
    if (open)
        return std::nullopt;
    if (spans.size() <= 1)
        return spans;
    // Two: the shape's own box in the drawing and the same box in the
    // fallback.
    const qsizetype fallback = markup.indexOf(QLatin1String("<mc:Fallback"));
    if (spans.size() > 2 || !markup.startsWith(QLatin1String("<mc:AlternateContent")) || fallback < 0
        || spans.at(0).end > fallback || spans.at(1).start < fallback)
        return std::nullopt;
    return spans;
}

QString textBlocksDigest(const BxShape &shape)
{
    QJsonArray paragraphs;
    for (const auto &paragraph : shape.textBlocks) {
        if (paragraph)
            paragraphs.append(paragraph->toJson());
    }
    const QByteArray json = QJsonDocument(paragraphs).toJson(QJsonDocument::Compact);
    return QString::fromLatin1(QCryptographicHash::hash(json, QCryptographicHash::Sha1).toHex());
}

bool textBoxMarkupStandsAlone(QStringView content)
{
    static const QRegularExpression numbered(
        QStringLiteral("<(?:[A-Za-z_][\\w.-]*:)?(?:bookmarkStart|bookmarkEnd|footnoteReference|endnoteReference|"
                       "commentReference|commentRangeStart|commentRangeEnd|ins|del|moveFrom|moveTo|"
                       "moveFromRangeStart|moveFromRangeEnd|moveToRangeStart|moveToRangeEnd|permStart|permEnd)[\\s/>]"));
    return !numbered.match(content.toString()).hasMatch();
}

std::unique_ptr<BxShape> shapeOfDrawing(const QByteArray &markup, const QMap<QString, QColor> &themeColors)
{
    QString text = QString::fromUtf8(markup);
    const std::optional<QList<BxTextBoxSpan>> boxes = textBoxesOfDrawing(text);
    if (!boxes)
        return nullptr;
    for (auto box = boxes->crbegin(); box != boxes->crend(); ++box)
        text.remove(box->start, box->end - box->start);
    QXmlStreamReader reader(wrapWithNamespaces(text.toUtf8()));
    BxDocxParserPrivate parser;
    parser.themeColors = themeColors;
    BxRun run;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == u"drawing")
            parser.readDrawing(reader, run);
        else if (reader.name() == u"AlternateContent")
            parser.readAlternateContent(reader, run);
        else if (reader.name() == u"pict")
            parser.readPict(reader, run);
        else
            continue;
        break;
    }
    if (reader.hasError() || parser.pendingShapes.size() != 1 || !parser.pendingImages.empty()
        || !parser.pendingConnectors.empty())
        return nullptr;
    return std::move(parser.pendingShapes.front());
}

QByteArray BxDocxParserPrivate::loadTargetBytes(const QString &target, QString *partName) const
{
    if (!parts)
        return QByteArray();
    const std::optional<QString> part = brixo::Doc::resolvePartTarget(relationshipsSource, target);
    if (!part)
        return QByteArray();
    if (partName)
        *partName = *part;
    // A picture used many times is read, charged and held once.
    if (const auto cached = targetBytesCache.constFind(*part); cached != targetBytesCache.constEnd())
        return cached.value();
    const qint64 size = parts->partSize(*part);
    QByteArray bytes;
    if (size >= 0 && size <= MaxPartBytes && brixo::Doc::BxDocumentBudget::takePictureBytes(size))
        bytes = parts->partBytes(*part, MaxPartBytes);
    targetBytesCache.insert(*part, bytes);
    return bytes;
}

// The paragraphs of a text box (w:txbxContent) as a text-box shape. Tables in
// a text box give their cell paragraphs, in order.
std::unique_ptr<BxShape> BxDocxParserPrivate::readTextBox(QXmlStreamReader &reader, QStringView endName)
{
    if (textBoxDepth >= MaxTextBoxDepth) {
        skipElement(reader);
        return nullptr;
    }
    ++textBoxDepth;
    const bool savedInBody = inBodyParagraph;
    const bool savedInCell = inCellParagraph;
    const bool savedCollectsMath = collectsDisplayMath;
    // The box's paragraphs are read as paragraphs of their own; the words
    // before the shapes met so far in the paragraph holding the box stay
    // that paragraph's.
    const QHash<const BxShape *, QString> savedTextBefore = shapeTextBefore;
    const QHash<const BxShape *, qsizetype> savedHostRuns = shapeHostRuns;
    const QHash<const BxConnector *, QString> savedConnectorsBefore = connectorTextBefore;
    inBodyParagraph = false;
    inCellParagraph = false;
    collectsDisplayMath = false;
    auto shape = std::make_unique<BxShape>(BxShapeKind::Rectangle);
    shape->boxId = ++textBoxCounter;
    const QString end = endName.toString();
    const std::function<void(BxTable &)> flatten = [&](BxTable &table) {
        for (int r = 0; r < table.rowCount(); ++r) {
            for (int c = 0; c < table.columnCount(); ++c) {
                for (auto &block : table.cellAt(r, c)->blocks) {
                    if (block->type() == BxBlockType::Paragraph)
                        shape->textBlocks.emplace_back(static_cast<BxParagraph *>(block.release()));
                    else if (block->type() == BxBlockType::Table)
                        flatten(static_cast<BxTable &>(*block));
                }
            }
        }
    };
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement && reader.name() == end)
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == u"p") {
            auto paragraph = std::make_unique<BxParagraph>();
            const size_t images = pendingImages.size();
            if (parseParagraph(reader, *paragraph)) {
                // A picture in the box's paragraph sits in the box, set as
                // that paragraph sets it; the paragraph's ids and markup as
                // read stay the box's own.
                BxParaFormat format = paragraph->paraFormat;
                format.keptAttributes.clear();
                format.keptProperties.clear();
                format.keptPropertiesKey.clear();
                for (size_t i = images; i < pendingImages.size(); ++i) {
                    picturesInTextBoxes.insert(pendingImages[i].get());
                    pendingImages[i]->extras.ref().anchorParaFormat = format;
                }
                shape->textBlocks.push_back(std::move(paragraph));
            }
        } else if (reader.name() == u"tbl") {
            BxTable table;
            if (parseTable(reader, table))
                flatten(table);
        } else if (reader.name() != u"sdt" && reader.name() != u"sdtContent") {
            skipElement(reader);
        }
    }
    inBodyParagraph = savedInBody;
    inCellParagraph = savedInCell;
    collectsDisplayMath = savedCollectsMath;
    shapeTextBefore = savedTextBefore;
    shapeHostRuns = savedHostRuns;
    connectorTextBefore = savedConnectorsBefore;
    --textBoxDepth;
    shape->fillColor = QColor();
    shape->strokeColor = QColor(0, 0, 0);
    return shape;
}

// A group may hold several text boxes: their paragraphs join the first box,
// in reading order, so that no box's text is lost.
void BxDocxParserPrivate::keepTextBox(std::unique_ptr<BxShape> &kept, std::unique_ptr<BxShape> box)
{
    if (!box)
        return;
    if (!kept) {
        kept = std::move(box);
        return;
    }
    for (auto &block : box->textBlocks)
        kept->textBlocks.push_back(std::move(block));
}

bool BxDocxParserPrivate::parseDrawing(QXmlStreamReader &reader, BxImage &image)
{
    std::unique_ptr<BxShape> textBox;
    const auto readBlip = [&](bool fallback) {
        QString id = rAttr(reader, "embed");
        if (id.isEmpty() && fallback)
            id = reader.attributes().value(QLatin1String("r:embed")).toString();
        if (!id.isEmpty() && relationships.contains(id)) {
            image.sourcePath = relationships.value(id);
            QString full;
            image.data = loadTargetBytes(image.sourcePath, &full);
            if (!image.data.isEmpty()) {
                const QString mime = mimeTypeFromSuffix(full);
                if (!mime.isEmpty())
                    image.mimeType = mime;
            }
        }
    };
    const auto readExtent = [&]() {
        const double cx = emuToPoints(reader.attributes().value(QLatin1String("cx")));
        const double cy = emuToPoints(reader.attributes().value(QLatin1String("cy")));
        if (cx > 0)
            image.width = cx;
        if (cy > 0)
            image.height = cy;
    };
    const auto readCrop = [&]() {
        const auto crop = [&](const char *name) {
            // Thousandths of a percent, or a percentage ("12.5%").
            const double value =
                brixo::Doc::percentValue(reader.attributes().value(QLatin1String(name)), 1000.0) / 100.0;
            return std::clamp(value, 0.0, 1.0);
        };
        image.cropLeft = crop("l");
        image.cropTop = crop("t");
        image.cropRight = crop("r");
        image.cropBottom = crop("b");
    };
    // What the anchor's offsets are measured from (ECMA-376 20.4.2.10,
    // 20.4.2.11).
    QString offsetFromH, offsetFromV;
    // The look of the shape being read; its text box, the first of the
    // drawing, is drawn with it.
    DrawingShapeLook look;
    bool shapeRead = false; // a Word drawing shape (wps:wsp)
    const auto readTextBoxHere = [&]() {
        const bool first = !textBox;
        keepTextBox(textBox, readTextBox(reader, u"txbxContent"));
        if (first && textBox)
            look.applyTo(*textBox);
    };
    // A shape's properties and style, read whole; what it returns tells
    // whether the element was one of them.
    const auto readShapeLook = [&]() {
        if (reader.namespaceUri() != kNsWps)
            return false;
        if (reader.name() == u"wsp") {
            look = DrawingShapeLook();
            shapeRead = true;
        } else if (reader.name() == u"spPr") {
            look.readProperties(reader, themeColors);
        } else if (reader.name() == u"style") {
            look.readStyle(reader, themeColors);
        } else if (reader.name() == u"bodyPr") {
            // It follows the box's text: the first box takes its own.
            if (textBox && textBox->drawTextRaw.isEmpty())
                textBox->drawTextRaw = drawingTextBoxBody(reader.attributes());
            reader.skipCurrentElement();
        } else {
            return false;
        }
        return reader.name() != u"wsp";
    };

    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement && reader.name() == u"drawing")
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (readShapeLook())
            continue;
        const QStringView name = reader.name();
        if (name == u"extent") {
            readExtent();
        } else if (name == u"srcRect") {
            readCrop();
        } else if (name == u"docPr") {
            const QString description = reader.attributes().value(QLatin1String("descr")).toString();
            if (!description.isEmpty())
                image.altText = description;
        } else if (name == u"blip") {
            readBlip(true);
        } else if (name == u"txbxContent") {
            readTextBoxHere();
        } else if (name == u"inline") {
            image.placement = int(BxImagePlacement::Inline);
        } else if (name == u"anchor") {
            image.placement = int(BxImagePlacement::Anchor);
            const bool behindText = docxOnOffStated(reader.attributes().value(QLatin1String("behindDoc")));
            QString textWrap;
            bool ok = false;
            const int z = reader.attributes().value(QLatin1String("relativeHeight")).toInt(&ok, 10);
            image.zOrder = ok ? z : 0;
            readWrapGaps(reader.attributes(), image);
            int depth = 1;
            bool horizontal = false;
            bool vertical = false;
            // What each axis is measured from and where wp:align puts the
            // drawing there (ECMA-376 20.4.2.10, 20.4.2.11).
            QString fromH, fromV, alignH, alignV;
            while (!reader.atEnd() && depth >= 1) {
                const QXmlStreamReader::TokenType inner = reader.readNext();
                if (inner == QXmlStreamReader::EndElement) {
                    --depth;
                    if (reader.name() == u"positionH")
                        horizontal = false;
                    else if (reader.name() == u"positionV")
                        vertical = false;
                    continue;
                }
                if (inner != QXmlStreamReader::StartElement)
                    continue;
                const QStringView child = reader.name();
                if (child == u"align" && horizontal) {
                    const QString text = reader.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
                    alignH = text;
                    if (image.anchorRelation != 0) {
                        if (text == u"right") {
                            image.placement = int(BxImagePlacement::FloatRight);
                            image.hasPosition = true;
                        } else if (text == u"left") {
                            image.placement = int(BxImagePlacement::FloatLeft);
                            image.hasPosition = true;
                        }
                    }
                    horizontal = false;
                    continue;
                }
                if (child == u"align") {
                    const QString text = reader.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
                    if (vertical)
                        alignV = text;
                    vertical = false;
                    continue;
                }
                if (child == u"posOffset") {
                    const double value = emuToPoints(
                        QStringView(reader.readElementText(QXmlStreamReader::SkipChildElements)).trimmed());
                    if (horizontal) {
                        image.position.setX(value);
                        image.hasPosition = true;
                    } else if (vertical) {
                        image.position.setY(value);
                        image.hasPosition = true;
                    }
                    horizontal = vertical = false;
                    continue;
                }
                if (child == u"txbxContent") {
                    readTextBoxHere();
                    continue;
                }
                if (readShapeLook())
                    continue;
                ++depth;
                if (child == u"positionH") {
                    const QStringView from = reader.attributes().value(QLatin1String("relativeFrom"));
                    image.anchorRelation = from == u"page" ? 0 : from == u"column" ? 2 : 1;
                    fromH = from.toString();
                    horizontal = true;
                    vertical = false;
                } else if (child == u"positionV") {
                    fromV = reader.attributes().value(QLatin1String("relativeFrom")).toString();
                    vertical = true;
                    horizontal = false;
                } else if (const QString wrap = textWrapOfDrawing(child, behindText); !wrap.isEmpty()) {
                    textWrap = wrap;
                    image.wrapsTopAndBottom = child == u"wrapTopAndBottom";
                    image.wrapSides = reader.attributes().value(QLatin1String("wrapText")).toString();
                } else if (child == u"extent") {
                    readExtent();
                } else if (child == u"srcRect") {
                    readCrop();
                } else if (child == u"docPr") {
                    const QString description = reader.attributes().value(QLatin1String("descr")).toString();
                    if (!description.isEmpty())
                        image.altText = description;
                } else if (child == u"blip") {
                    readBlip(false);
                }
            }
            image.alignRaw = drawingAlignment(fromH, alignH, fromV, alignV);
            offsetFromH = fromH;
            offsetFromV = fromV;
            // The wrap, in the model's words, for every format to write.
            if (!textWrap.isEmpty())
                image.placementRaw = brixo::Doc::keptAttributesText({qMakePair(QStringLiteral("textWrap"), textWrap)});
            drawingTextWrap = textWrap;
        }
    }
    // A shape without words is drawn as the model's shape of its outline
    // and look, unless an older drawing stands beside it for programs that
    // do not read it: that one is read instead, as it always was. One in
    // a tracked deletion stays its run's markup, in the deletion.
    if (!textBox && shapeRead && image.data.isEmpty() && !drawingHasFallback && !readingDeletion) {
        textBox = std::make_unique<BxShape>(BxShapeKind::Rectangle);
        look.applyTo(*textBox);
    }
    if (textBox) {
        // A text box keeps its text as the model's text box, sized and placed
        // like the drawing that holds it.
        textBox->width = image.width > 0 ? image.width : textBox->width;
        textBox->height = image.height > 0 ? image.height : textBox->height;
        textBox->x = image.position.x();
        textBox->y = image.position.y();
        textBox->zOrder = image.zOrder;
        textBox->altText = image.altText;
        textBox->alignRaw = image.alignRaw;
        textBox->placementRaw = image.placementRaw;
        textBox->wrapGaps = image.wrapGaps;
        textBox->hasWrapGaps = image.hasWrapGaps;
        textBox->wrapSides = image.wrapSides;
        // A box floating at offsets floats from what they are measured from
        // (the page, the margins, or its paragraph and column), in the
        // model's words; the offsets stay its place.
        if (image.placement != int(BxImagePlacement::Inline) && image.alignRaw.isEmpty())
            textBox->posRaw = floatingShapePos(offsetFromH, offsetFromV);
        pendingShapes.push_back(std::move(textBox));
        if (image.data.isEmpty())
            return false;
    }
    return !image.data.isEmpty() || !image.sourcePath.isEmpty();
}

void BxDocxParserPrivate::parsePict(QXmlStreamReader &reader)
{
    auto picture = std::make_unique<BxImage>();
    std::unique_ptr<BxShape> shape;
    std::unique_ptr<BxConnector> connector;
    std::unique_ptr<BxShape> textBox;
    VmlBox lastBox;
    QXmlStreamAttributes lastLook; // the last v:shape's, which give its fill and stroke
    QString shapeStyle; // the last shape's style, which anchors its text
    QString textBoxInset;
    QString wrapType; // the shape's w10:wrap type
    bool grouped = false; // the members' boxes are in their group's units
    bool loaded = false;
    static const QRegularExpression widthPattern(QStringLiteral("width:(\\d+\\.?\\d*)pt"));
    static const QRegularExpression heightPattern(QStringLiteral("height:(\\d+\\.?\\d*)pt"));

    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement && reader.name() == u"pict")
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = reader.name();
        const QXmlStreamAttributes attrs = reader.attributes();
        // Word's watermarks belong to the page; the header reader takes them
        // from the part apart.
        if (name == u"shape" && (attrs.value(QLatin1String("id")).startsWith(u"PowerPlusWaterMarkObject")
                                 || attrs.value(QLatin1String("id")).startsWith(u"WordPictureWatermark"))) {
            metWatermarkShape = true;
            while (!reader.atEnd() && !(reader.readNext() == QXmlStreamReader::EndElement && reader.name() == u"pict")) {
            }
            return;
        }
        // A shape type's fill, line and path are those of the shapes that
        // name it, which read them from the type's number.
        if (name == u"shapetype") {
            reader.skipCurrentElement();
            continue;
        }
        if (name == u"group")
            grouped = true;
        if (name == u"imagedata") {
            const QString id = attrs.value(QLatin1String("r:id")).toString();
            if (!id.isEmpty() && rereadingKeptPicture) {
                loaded = true;
            } else if (!id.isEmpty() && relationships.contains(id) && parts) {
                const QString target = relationships.value(id);
                QString full;
                const QByteArray bytes = loadTargetBytes(target, &full);
                if (!bytes.isEmpty()) {
                    picture->data = bytes;
                    picture->sourcePath = target;
                    const QString type = mimeTypeFromSuffix(target);
                    picture->mimeType = !type.isEmpty() ? type : QStringLiteral("image/jpeg");
                    loaded = true;
                }
            }
        } else if (name == u"shape") {
            const QString style = attrs.value(QLatin1String("style")).toString();
            const QRegularExpressionMatch width = widthPattern.match(style);
            const QRegularExpressionMatch height = heightPattern.match(style);
            if (width.hasMatch())
                picture->width = width.captured(1).toDouble();
            if (height.hasMatch())
                picture->height = height.captured(1).toDouble();
            lastBox = vmlStyleBox(style);
            lastLook = attrs;
            // The shape drawn as its type's outline: a box, an ellipse, or
            // WordArt's words over the box.
            const int type = vmlShapeType(attrs);
            shape = std::make_unique<BxShape>(type == VmlEllipse     ? BxShapeKind::Ellipse
                                              : type == VmlPlainText ? BxShapeKind::TextArt
                                                                     : BxShapeKind::Rectangle);
            placeInBox(*shape, lastBox);
            readVmlLook(attrs, *shape);
        } else if (name == u"line" && attrs.hasAttribute(QLatin1String("data-bx-connector"))) {
            connector = std::make_unique<BxConnector>();
            connector->kind = brixo::Doc::connectorKindFromName(
                attrs.value(QLatin1String("data-bx-connector")).toString());
            double x = 0, y = 0;
            if (vmlPoint(attrs.value(QLatin1String("from")).toString(), x, y)) {
                connector->startX = x;
                connector->startY = y;
            }
            if (vmlPoint(attrs.value(QLatin1String("to")).toString(), x, y)) {
                connector->endX = x;
                connector->endY = y;
            }
            const QString stroke = attrs.value(QLatin1String("strokecolor")).toString();
            if (!stroke.isEmpty())
                connector->strokeColor = QColor::fromString(stroke);
            const QString weight = attrs.value(QLatin1String("strokeweight")).toString();
            if (!weight.isEmpty())
                connector->strokeWidth = vmlLength(weight);
        } else if (name == u"rect" || name == u"oval" || name == u"line" || name == u"roundrect"
                   || name == u"polyline") {
            shape = std::make_unique<BxShape>(name == u"oval"       ? BxShapeKind::Ellipse
                                              : name == u"line"     ? BxShapeKind::Line
                                              : name == u"polyline" ? BxShapeKind::Polygon
                                                                    : BxShapeKind::Rectangle);
            if (name == u"line") {
                double fx = 0, fy = 0, tx = 0, ty = 0;
                if (!vmlPoint(attrs.value(QLatin1String("from")).toString(), fx, fy))
                    fx = fy = 0;
                if (!vmlPoint(attrs.value(QLatin1String("to")).toString(), tx, ty))
                    tx = ty = 0;
                shape->x = fx;
                shape->y = fy;
                shape->width = tx - fx;
                shape->height = ty - fy;
                const VmlBox box = vmlStyleBox(attrs.value(QLatin1String("style")).toString());
                shape->zOrder = box.zIndex;
                // A line's place is its ends; its style says what they are
                // measured from.
                lastBox.absolute = box.absolute;
                lastBox.fromH = box.fromH;
                lastBox.fromV = box.fromV;
                lastBox.zIndex = box.zIndex;
            } else {
                const VmlBox box = vmlStyleBox(attrs.value(QLatin1String("style")).toString());
                placeInBox(*shape, box);
                lastBox = box;
                if (name == u"polyline")
                    shape->points = vmlCorners(attrs.value(QLatin1String("points")).toString(), box);
            }
            readVmlLook(attrs, *shape);
            if (name == u"line")
                shape->fillColor = QColor();
            if (name == u"roundrect")
                shape->cornerRadius = vmlCornerRadius(attrs.value(QLatin1String("arcsize")), *shape);
        } else if (name == u"fill" && shape) {
            readVmlFillElement(attrs, *shape);
        } else if (name == u"stroke" && shape) {
            readVmlStrokeElement(attrs, *shape);
        } else if (name == u"textpath" && shape && attrs.hasAttribute(QLatin1String("string"))) {
            readVmlTextPath(attrs, shape->kind == BxShapeKind::TextArt, *shape);
        } else if (name == u"wrap") {
            wrapType = attrs.hasAttribute(QLatin1String("type")) ? attrs.value(QLatin1String("type")).toString()
                                                                 : attrs.value(QLatin1String("v:type")).toString();
        } else if (name == u"textbox") {
            textBoxInset = attrs.value(QLatin1String("inset")).toString();
        } else if (name == u"txbxContent") {
            const bool first = !textBox;
            keepTextBox(textBox, readTextBox(reader, u"txbxContent"));
            if (first && textBox)
                textBox->drawTextRaw = vmlTextBoxBody(textBoxInset, shapeStyle);
        }
        if (name == u"shape" || name == u"rect" || name == u"oval" || name == u"roundrect")
            shapeStyle = attrs.value(QLatin1String("style")).toString();
    }
    // A shape placed apart from the text floats from what its style
    // measures it from, over, under or beside the text as its wrap says,
    // as a DrawingML anchor of the same values does.
    const auto floatShape = [&](BxShape &floating) {
        if (!lastBox.absolute || grouped)
            return;
        floating.alignRaw = drawingAlignment(lastBox.fromH, lastBox.alignH, lastBox.fromV, lastBox.alignV);
        if (floating.alignRaw.isEmpty())
            floating.posRaw = floatingShapePos(lastBox.fromH, lastBox.fromV);
        const QString wrap = vmlTextWrap(wrapType, lastBox.zIndex);
        if (!wrap.isEmpty())
            floating.placementRaw = brixo::Doc::keptAttributesText({qMakePair(QStringLiteral("textWrap"), wrap)});
    };
    const auto floatPicture = [&](BxImage &floating) {
        if (!lastBox.absolute || grouped)
            return;
        floating.placement = int(BxImagePlacement::Anchor);
        floating.hasPosition = true;
        floating.position = QPointF(lastBox.x, lastBox.y);
        floating.anchorRelation = lastBox.fromH == u"page" ? 0 : lastBox.fromH == u"column" ? 2 : 1;
        floating.zOrder = lastBox.zIndex;
        floating.alignRaw = drawingAlignment(lastBox.fromH, lastBox.alignH, lastBox.fromV, lastBox.alignV);
        if (floating.anchorRelation != 0 && lastBox.alignH == u"right")
            floating.placement = int(BxImagePlacement::FloatRight);
        else if (floating.anchorRelation != 0 && lastBox.alignH == u"left")
            floating.placement = int(BxImagePlacement::FloatLeft);
        const QString wrap = vmlTextWrap(wrapType, lastBox.zIndex);
        if (!wrap.isEmpty())
            floating.placementRaw = brixo::Doc::keptAttributesText({qMakePair(QStringLiteral("textWrap"), wrap)});
        floating.wrapsTopAndBottom = wrapType == u"topAndBottom";
    };
    if (connector) {
        pendingConnectors.push_back(std::move(connector));
    } else if (textBox) {
        // The text box takes the geometry and colours of the shape around it.
        if (shape) {
            textBox->kind = shape->kind == BxShapeKind::TextArt ? BxShapeKind::Rectangle : shape->kind;
            textBox->x = shape->x;
            textBox->y = shape->y;
            textBox->width = shape->width;
            textBox->height = shape->height;
            textBox->fillColor = shape->fillColor;
            textBox->strokeColor = shape->strokeColor;
            textBox->strokeWidth = shape->strokeWidth;
            textBox->cornerRadius = shape->cornerRadius;
            textBox->zOrder = shape->zOrder;
            textBox->points = shape->points;
        } else {
            textBox->x = lastBox.x;
            textBox->y = lastBox.y;
            if (lastBox.hasWidth)
                textBox->width = lastBox.width;
            if (lastBox.hasHeight)
                textBox->height = lastBox.height;
            // A shape of no fill and no stroke (filled="f", stroked="f")
            // draws neither.
            const QString fill = lastLook.value(QLatin1String("fillcolor")).toString();
            if (lastLook.value(QLatin1String("filled")) == u"f")
                textBox->fillColor = QColor();
            else if (!fill.isEmpty())
                textBox->fillColor = QColor::fromString(fill);
            if (lastLook.value(QLatin1String("stroked")) == u"f") {
                textBox->strokeColor = QColor();
                textBox->strokeWidth = 0;
            } else {
                const QString stroke = lastLook.value(QLatin1String("strokecolor")).toString();
                if (!stroke.isEmpty())
                    textBox->strokeColor = QColor::fromString(stroke);
                const QString weight = lastLook.value(QLatin1String("strokeweight")).toString();
                if (!weight.isEmpty())
                    textBox->strokeWidth = vmlLength(weight);
            }
        }
        floatShape(*textBox);
        pendingShapes.push_back(std::move(textBox));
        if (loaded)
            pendingImages.push_back(std::move(picture));
    } else if (shape && loaded && shape->kind == BxShapeKind::Rectangle) {
        // A box filled with a picture (v:imagedata) is that picture, at the
        // box's size and place.
        if (lastBox.hasWidth)
            picture->width = lastBox.width;
        if (lastBox.hasHeight)
            picture->height = lastBox.height;
        floatPicture(*picture);
        pendingImages.push_back(std::move(picture));
    } else if (shape && (shape->kind != BxShapeKind::TextArt || !shape->textArtText.trimmed().isEmpty())) {
        floatShape(*shape);
        pendingShapes.push_back(std::move(shape));
    } else if (loaded) {
        floatPicture(*picture);
        pendingImages.push_back(std::move(picture));
    }
}

} // namespace brixo::Docx
