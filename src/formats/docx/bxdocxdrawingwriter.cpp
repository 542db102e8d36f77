#include "bxdocxwriter_p.h"

#include "bxdocxdrawingframe.h"
#include "bxdocxnamespaces.h"
#include "bxdocxreader_p.h"
#include "bxdocxstoryframe.h"

#include "doc/bxequationscript.h"
#include "doc/bximage.h"
#include "doc/bxshape.h"
#include "doc/bxshapeoutline.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QRegularExpression>
#include <QRectF>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>

using namespace brixo::Doc;

namespace brixo::Docx {

namespace {

QString formatCropValue(double fraction)
{
    return QString::number(roundHalfAway(fraction * 100000.0));
}

// The markup of a kept text box's content around its paragraphs (see
// BxDocxStoryFrame): one piece before each of the shape's paragraphs and
// one after the last. None when the paragraphs no longer stand one for one
// as read, when nothing but white space stands around them, or when that
// markup holds marks numbered across the document.
std::optional<QList<QByteArray>> textBoxFrame(QStringView content, const BxShape &shape)
{
    int paragraphs = 0;
    for (const auto &paragraph : shape.textBlocks)
        paragraphs += paragraph ? 1 : 0;
    const std::optional<BxDocxStoryFrame> frame =
        readDocxStoryFrame(wrapWithNamespaces(content.toString().toUtf8()));
    if (!frame || frame->blocks() != paragraphs || paragraphs == 0 || !frame->holdsMarkup())
        return std::nullopt;
    for (const QByteArray &piece : frame->around) {
        if (!textBoxMarkupStandsAlone(QString::fromUtf8(piece)))
            return std::nullopt;
    }
    return frame->around;
}

// The points an arc's outline runs through in its box: along the stretch
// of its ellipse from one end to the other, a few degrees apart, from the
// centre and back there for a pie, back to its start for a chord. The
// model's angles run counter-clockwise along the ellipse's own parameter.
QList<QPointF> arcCorners(const BxShape &shape)
{
    const BxArcStretch arc = arcStretchOf(shape);
    const double sweep = std::isfinite(arc.sweepAngle) ? std::clamp(arc.sweepAngle, 0.0, 360.0) : 0.0;
    const double start = std::isfinite(arc.startAngle) ? arc.startAngle : 0.0;
    const QPointF centre = arc.ellipse.center();
    const int steps = std::max(2, int(std::ceil(sweep / 3.0)));
    QList<QPointF> corners;
    const bool pie = arc.type == QLatin1String("PIE");
    if (pie)
        corners.append(centre);
    for (int i = 0; i <= steps; ++i) {
        const double t = (start + sweep * i / steps) * M_PI / 180.0;
        // To a hundredth of a point, as other lengths are written.
        const auto rounded = [](double value) { return qRound64(value * 100.0) / 100.0; };
        corners.append(QPointF(rounded(centre.x() + arc.ellipse.width() / 2 * std::cos(t)),
                               rounded(centre.y() - arc.ellipse.height() / 2 * std::sin(t))));
    }
    if (pie || arc.type == QLatin1String("CHORD"))
        corners.append(corners.constFirst());
    return corners;
}

} // namespace

QString BxDocxWriterPrivate::addImageMedia(const BxImage &image)
{
    if (currentPartMedia)
        return addPartMediaBytes(image.data, pictureExtension(image.mimeType), currentPartStem);
    return addMediaBytes(image.data, pictureExtension(image.mimeType), image.mimeType);
}

// Whether the drawing a picture was read from still says what the picture
// is: the same values, and the same bytes as the source's picture part it
// refers to.
bool BxDocxWriterPrivate::keptDrawingHolds(const BxImage &image) const
{
    const QByteArray &kept = image.extras->extraXml;
    const bool vml = kept.startsWith("<w:pict");
    if (!sourceIsDocx || !document || !(vml || kept.startsWith("<w:drawing")))
        return false;
    const std::optional<BxImage> read = vml ? pictureOfPict(kept) : pictureOfDrawing(kept);
    if (!read || drawingSignature(*read) != drawingSignature(image))
        return false;
    static const QRegularExpression embed(QStringLiteral("\\sr:embed=\"([^\"]*)\""));
    static const QRegularExpression imageData(
        QStringLiteral("<(?:[A-Za-z_][\\w.-]*:)?imagedata\\s[^>]*?\\sr:id=\"([^\"]*)\""));
    const QRegularExpressionMatch m = (vml ? imageData : embed).match(QString::fromUtf8(kept));
    if (!m.hasMatch())
        return false;
    const QString part = keptReferencedPart(m.captured(1));
    return !part.isEmpty() && !image.data.isEmpty() && keptPartBytes(*document, part) == image.data;
}

// Whether the drawing a shape or text box was read from still says what the
// shape is: the values it gives are still the shape's. The text of its
// boxes is the model's and is written into it.
bool BxDocxWriterPrivate::keptShapeHolds(const BxShape &shape) const
{
    const QByteArray &kept = shape.extras->extraXml;
    if (!sourceIsDocx || !document || !kept.startsWith('<'))
        return false;
    const std::unique_ptr<BxShape> read = shapeOfDrawing(kept, sourceThemeColors());
    return read && shapeSignature(*read) == shapeSignature(shape);
}

const QMap<QString, QColor> &BxDocxWriterPrivate::sourceThemeColors() const
{
    if (!sourceTheme) {
        BxDocxParserPrivate parser;
        if (document) {
            QByteArray bytes = keptPartBytes(*document, QStringLiteral("word/theme/theme1.xml"));
            QBuffer buffer(&bytes);
            if (!bytes.isEmpty() && buffer.open(QIODevice::ReadOnly))
                parser.readTheme(&buffer);
        }
        sourceTheme = parser.themeColors;
    }
    return *sourceTheme;
}

void BxDocxWriterPrivate::writeShape(QXmlStreamWriter &xml, const BxShape &shape,
                                     const std::function<void(const BxParagraph &)> &writeTextBoxParagraph)
{
    if (shape.kind == BxShapeKind::Equation) {
        referencedStyleIds.insert(QStringLiteral("BxMathBlock"));
        writeVmlShape(xml, shape, writeTextBoxParagraph);
        return;
    }
    xml.writeStartElement(W, QStringLiteral("p"));
    writeShapeRun(xml, shape, writeTextBoxParagraph);
    xml.writeEndElement();
}

// The run a shape stands in, with the attributes and properties of the
// run the file set it in.
void BxDocxWriterPrivate::startShapeRun(QXmlStreamWriter &xml, const BxShape &shape)
{
    xml.writeStartElement(W, QStringLiteral("r"));
    writeKeptRunAttributes(xml, shape.extras->anchorRunAttributes);
    if (shape.extras->anchorLeadFormat)
        writeKeptRunProperties(xml, shape.extras->anchorLeadFormat->keptProperties, nullptr);
}

void BxDocxWriterPrivate::writeShapeRun(QXmlStreamWriter &xml, const BxShape &shape,
                                        const std::function<void(const BxParagraph &)> &writeTextBoxParagraph)
{
    const bool keptHolds = keptShapeHolds(shape);
    // A shape of another format is Word's shape of its kind at its place,
    // in a paragraph of its own as well as among words.
    if (!keptHolds && drawsAsWordShape(shape)) {
        writeWordShapeRun(xml, shape, writeTextBoxParagraph);
        return;
    }
    std::optional<QString> kept;
    std::optional<QList<BxTextBoxSpan>> boxes;
    if (keptHolds) {
        kept = keptXmlText(shape.extras->extraXml);
        if (kept)
            boxes = textBoxesOfDrawing(*kept);
    }
    if (!boxes) {
        writeVmlShapeRun(xml, shape, writeTextBoxParagraph);
        return;
    }
    if (boxesStandAsRead(shape, *kept)) {
        // The paragraph styles they name that the file defines are written
        // with them; a name the file never defined stays as it was read,
        // pointing at no style, so that it does not keep the file's styles
        // part from being saved as read.
        static const QRegularExpression paragraphStyle(
            QStringLiteral("<(?:[A-Za-z_][\\w.-]*:)?pStyle\\s[^>]*?(?:[A-Za-z_][\\w.-]*:)?val=\"([^\"<&]+)\""));
        for (const BxTextBoxSpan &box : std::as_const(*boxes)) {
            auto it = paragraphStyle.globalMatch(kept->mid(box.start, box.end - box.start));
            while (it.hasNext()) {
                const QString id = it.next().captured(1);
                if (!isMarkerStyleId(id) && sourceDefinesStyle(id))
                    referencedStyleIds.insert(id);
            }
        }
        startShapeRun(xml, shape);
        writeRawXml(xml, kept->toUtf8());
        xml.writeEndElement();
        return;
    }
    bool hasParagraphs = false;
    for (const auto &paragraph : shape.textBlocks)
        hasParagraphs = hasParagraphs || paragraph;
    startShapeRun(xml, shape);
    qsizetype last = 0;
    for (const BxTextBoxSpan &box : std::as_const(*boxes)) {
        QString head = kept->mid(last, box.start - last);
        last = box.end;
        if (box.empty && !hasParagraphs) {
            writeRawXml(xml, head.toUtf8());
            continue;
        }
        if (box.empty) {
            head.chop(2); // "/>"
            head += QLatin1Char('>');
        }
        writeRawXml(xml, head.toUtf8());
        // A text box holds at least one paragraph.
        if (!hasParagraphs)
            xml.writeEmptyElement(W, QStringLiteral("p"));
        // The tables and content controls of the box stay around its
        // paragraphs while those stand as many as read.
        const std::optional<QList<QByteArray>> frame =
            box.empty ? std::nullopt : textBoxFrame(QStringView(*kept).mid(box.start, box.end - box.start), shape);
        int written = 0;
        for (const auto &paragraph : shape.textBlocks) {
            if (!paragraph)
                continue;
            if (frame)
                writeRawXml(xml, frame->at(written++));
            writeTextBoxParagraph(*paragraph);
        }
        if (frame)
            writeRawXml(xml, frame->constLast());
        if (box.empty)
            writeRawXml(xml, QStringLiteral("</%1>").arg(box.qualifiedName).toUtf8());
    }
    writeRawXml(xml, kept->mid(last).toUtf8());
    xml.writeEndElement();
}

// Boxes whose paragraphs and pictures the user did not change go back as
// they were read, with the properties, styles and fields the model does not
// hold.
bool BxDocxWriterPrivate::boxesStandAsRead(const BxShape &shape, const QString &kept) const
{
    const std::optional<QList<BxTextBoxSpan>> boxes = textBoxesOfDrawing(kept);
    bool asRead = boxes && !shape.textBlocksDigest.isEmpty() && shape.textBlocksDigest == textBlocksDigest(shape)
                  && !boxesWithPicturesChanged.contains(&shape);
    for (const BxTextBoxSpan &box : boxes.value_or(QList<BxTextBoxSpan>()))
        asRead = asRead && textBoxMarkupStandsAlone(QStringView(kept).mid(box.start, box.end - box.start));
    return asRead;
}

QSet<const BxImage *> BxDocxWriterPrivate::picturesInBoxesAsRead(const std::vector<std::unique_ptr<BxBlock>> &blocks)
{
    // A drawing's id is unique in the file: it names the picture.
    static const QRegularExpression drawingId(
        QStringLiteral("<(?:[A-Za-z_][\\w.-]*:)?docPr\\s[^>]*?\\bid=\"(\\d+)\""));
    QHash<QString, const BxImage *> pictures;
    for (const auto &block : blocks) {
        if (!block || block->type() != BxBlockType::Image)
            continue;
        const auto &image = static_cast<const BxImage &>(*block);
        const QRegularExpressionMatch m = drawingId.match(QString::fromUtf8(image.extras->extraXml));
        if (m.hasMatch() && image.extras->textAnchor == 0 && image.extras->anchorGroup == 0 && keptDrawingHolds(image))
            pictures.insert(m.captured(1), &image);
    }
    static const QRegularExpression picture(
        QStringLiteral("<(?:[A-Za-z_][\\w.-]*:)?(?:drawing|imagedata)[\\s/>]"));
    QSet<const BxImage *> held;
    for (const auto &block : blocks) {
        if (!block || block->type() != BxBlockType::Shape)
            continue;
        const auto &shape = static_cast<const BxShape &>(*block);
        if (!keptShapeHolds(shape))
            continue;
        // The drawing as read: ids and references are the file's.
        const QString kept = QString::fromUtf8(shape.extras->extraXml);
        const std::optional<QList<BxTextBoxSpan>> boxes = textBoxesOfDrawing(kept);
        if (!boxes || boxes->isEmpty())
            continue;
        // The pictures of the box as the file had them: those of its first
        // box (a fallback repeats them), each still a picture of the model
        // the user did not touch.
        const QString first = kept.mid(boxes->first().start, boxes->first().end - boxes->first().start);
        const qsizetype read = first.count(picture);
        if (read == 0)
            continue;
        QList<const BxImage *> inBox;
        auto it = drawingId.globalMatch(first);
        while (it.hasNext()) {
            if (const BxImage *image = pictures.value(it.next().captured(1)))
                inBox.append(image);
        }
        if (inBox.size() != read) {
            boxesWithPicturesChanged.insert(&shape);
            continue;
        }
        if (boxesStandAsRead(shape, kept)) {
            for (const BxImage *image : std::as_const(inBox))
                held.insert(image);
        }
    }
    return held;
}

int BxDocxWriterPrivate::takeDrawingId(int wanted)
{
    if (wanted <= 0 || idState.usedDrawingIds.contains(wanted)) {
        while (idState.usedDrawingIds.contains(idState.nextDrawingId))
            ++idState.nextDrawingId;
        wanted = idState.nextDrawingId++;
    }
    idState.usedDrawingIds.insert(wanted);
    return wanted;
}

void writePictureGraphic(QXmlStreamWriter &xml, const BxImage &image, const QString &relId, int id,
                         const QString &name, const QRectF &box)
{
    const QString a = QString(kNsA);
    const QString pic = QString(kNsPic);
    xml.writeStartElement(pic, QStringLiteral("pic"));
    xml.writeStartElement(pic, QStringLiteral("nvPicPr"));
    xml.writeEmptyElement(pic, QStringLiteral("cNvPr"));
    xml.writeAttribute(QStringLiteral("id"), QString::number(id));
    xml.writeAttribute(QStringLiteral("name"), name);
    xml.writeEmptyElement(pic, QStringLiteral("cNvPicPr"));
    xml.writeEndElement();
    xml.writeStartElement(pic, QStringLiteral("blipFill"));
    xml.writeEmptyElement(a, QStringLiteral("blip"));
    xml.writeAttribute(QString(kNsR), QStringLiteral("embed"), relId);
    if (image.cropLeft > 0 || image.cropTop > 0 || image.cropRight > 0 || image.cropBottom > 0) {
        xml.writeEmptyElement(a, QStringLiteral("srcRect"));
        xml.writeAttribute(QStringLiteral("l"), formatCropValue(image.cropLeft));
        xml.writeAttribute(QStringLiteral("t"), formatCropValue(image.cropTop));
        xml.writeAttribute(QStringLiteral("r"), formatCropValue(image.cropRight));
        xml.writeAttribute(QStringLiteral("b"), formatCropValue(image.cropBottom));
    }
    xml.writeStartElement(a, QStringLiteral("stretch"));
    xml.writeEmptyElement(a, QStringLiteral("fillRect"));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeStartElement(pic, QStringLiteral("spPr"));
    writeMemberTransform(xml, box);
    xml.writeStartElement(a, QStringLiteral("prstGeom"));
    xml.writeAttribute(QStringLiteral("prst"), QStringLiteral("rect"));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement(); // pic:pic
}

void BxDocxWriterPrivate::writeDrawing(QXmlStreamWriter &xml, const BxImage &image, const QString &relId)
{
    const QString a = QString(kNsA);
    const QString pic = QString(kNsPic);
    // A picture the user did not touch goes back as the drawing it was read
    // from, its references pointed at this package's relationships.
    if (keptDrawingHolds(image) && writeKeptXml(xml, image.extras->extraXml))
        return;
    BxDocxDrawingFrame frame;
    frame.width = image.width > 0 ? image.width : 300.0;
    frame.height = image.height > 0 ? image.height : 200.0;
    if (image.hasPosition) {
        const bool relative = image.anchorRelation != 0;
        frame.inLine = false;
        frame.zOrder = image.zOrder;
        frame.fromH = relative ? QStringLiteral("column") : QStringLiteral("page");
        frame.fromV = relative ? QStringLiteral("paragraph") : QStringLiteral("page");
        if (relative && image.placement == int(BxImagePlacement::FloatRight))
            frame.alignH = QStringLiteral("right");
        frame.offset = image.position;
        // The wrap the picture's file gave it, else the one its placement says.
        const bool kept = frame.takeTextWrap(keptAttributeMap(image.placementRaw).value(QStringLiteral("textWrap")));
        if (!kept && image.wrapsTopAndBottom)
            frame.wrap = BxDocxDrawingFrame::Wrap::TopAndBottom;
        else if (!kept && (image.placement == int(BxImagePlacement::FloatLeft)
                           || image.placement == int(BxImagePlacement::FloatRight)))
            frame.wrap = BxDocxDrawingFrame::Wrap::Square;
    }
    // Drawing ids are unique in the whole package, headers and footers included.
    frame.id = takeDrawingId(0);
    frame.name = QStringLiteral("Image %1").arg(frame.id);
    frame.description = image.altText;

    openDrawingGraphic(xml, frame, QString(kNsPic));
    writePictureGraphic(xml, image, relId, frame.id, frame.name, QRectF(0, 0, frame.width, frame.height));
    closeDrawingGraphic(xml);
}

void writeVmlShape(QXmlStreamWriter &xml, const BxShape &shape,
                   const std::function<void(const BxParagraph &)> &writeTextBoxParagraph)
{
    if (shape.kind == BxShapeKind::Equation) {
        // An equation is a display equation of Office Math (ECMA-376 Part 1,
        // 22.1), written as every equation block is.
        writeDisplayMath(xml, equationScriptToLatex(shape.equationSource));
        return;
    }
    xml.writeStartElement(W, QStringLiteral("p"));
    writeVmlShapeRun(xml, shape, writeTextBoxParagraph);
    xml.writeEndElement();
}

void writeVmlShapeRun(QXmlStreamWriter &xml, const BxShape &shape,
                      const std::function<void(const BxParagraph &)> &writeTextBoxParagraph)
{
    xml.writeStartElement(W, QStringLiteral("r"));
    writeVmlPict(xml, shape, writeTextBoxParagraph, false);
    xml.writeEndElement();
}

void writeVmlPict(QXmlStreamWriter &xml, const BxShape &shape,
                  const std::function<void(const BxParagraph &)> &writeTextBoxParagraph, bool inLine,
                  std::optional<QPointF> at)
{
    const QPointF origin = at.value_or(QPointF(shape.x, shape.y));
    const QString v = QString(kNsV);
    // A curve's fallback runs straight through the points the curve runs
    // through.
    QList<QPointF> corners = shape.kind == BxShapeKind::Polygon ? shape.points : QList<QPointF>();
    if (shape.kind == BxShapeKind::Curve) {
        for (const BxPathStep &step : curvePathOf(shape.curveControlPoints))
            corners.append(step.to);
    }
    // An arc's is a polyline along it: VML's own arc spans the box of its
    // whole ellipse, and not every reader draws one.
    bool openArc = false;
    if (shape.kind == BxShapeKind::Arc) {
        const QString type = arcStretchOf(shape).type;
        openArc = type != QLatin1String("PIE") && type != QLatin1String("CHORD");
        corners = arcCorners(shape);
    }
    // WordArt is Word's plain-text shape type with its words on its path.
    const bool wordArt = shape.kind == BxShapeKind::TextArt && !shape.textArtText.isEmpty();
    QString element = QStringLiteral("rect");
    if (wordArt)
        element = QStringLiteral("shape");
    else if (corners.size() >= 2)
        element = QStringLiteral("polyline");
    else if (shape.kind == BxShapeKind::Ellipse || shape.kind == BxShapeKind::Arc || shape.kind == BxShapeKind::Curve)
        element = QStringLiteral("oval");
    else if (shape.kind == BxShapeKind::Line)
        element = QStringLiteral("line");
    xml.writeStartElement(W, QStringLiteral("pict"));
    if (wordArt) {
        // The shape type its words are laid out by, defined where it is
        // used: a reader knows a type only by its definition.
        xml.writeStartElement(v, QStringLiteral("shapetype"));
        xml.writeAttribute(QStringLiteral("id"), QStringLiteral("_x0000_t136"));
        xml.writeAttribute(QStringLiteral("coordsize"), QStringLiteral("21600,21600"));
        xml.writeAttribute(QString(kNsO), QStringLiteral("spt"), QStringLiteral("136"));
        xml.writeAttribute(QStringLiteral("adj"), QStringLiteral("10800"));
        xml.writeAttribute(QStringLiteral("path"), QStringLiteral("m@7,l@8,m@5,21600l@6,21600e"));
        xml.writeEmptyElement(v, QStringLiteral("path"));
        xml.writeAttribute(QStringLiteral("textpathok"), QStringLiteral("t"));
        xml.writeAttribute(QString(kNsO), QStringLiteral("connecttype"), QStringLiteral("custom"));
        xml.writeEmptyElement(v, QStringLiteral("textpath"));
        xml.writeAttribute(QStringLiteral("on"), QStringLiteral("t"));
        xml.writeAttribute(QStringLiteral("fitshape"), QStringLiteral("t"));
        xml.writeEndElement(); // v:shapetype
    }
    xml.writeStartElement(v, element);
    if (wordArt)
        xml.writeAttribute(QStringLiteral("type"), QStringLiteral("#_x0000_t136"));
    // A shape set in the line has no position of its own (VML's default,
    // static positioning).
    const QString position = inLine ? QString() : QStringLiteral("position:absolute");
    if (shape.kind == BxShapeKind::Line) {
        QString style = position;
        if (shape.zOrder != 0)
            style += (style.isEmpty() ? QString() : QStringLiteral(";")) + QStringLiteral("z-index:%1").arg(shape.zOrder);
        if (!style.isEmpty())
            xml.writeAttribute(QStringLiteral("style"), style);
        xml.writeAttribute(QStringLiteral("from"), QStringLiteral("%1pt,%2pt").arg(numberText(origin.x()), numberText(origin.y())));
        xml.writeAttribute(QStringLiteral("to"), QStringLiteral("%1pt,%2pt")
                                                     .arg(numberText(origin.x() + shape.width),
                                                          numberText(origin.y() + shape.height)));
    } else {
        QString style = inLine ? QStringLiteral("width:%1pt;height:%2pt").arg(numberText(shape.width), numberText(shape.height))
                               : QStringLiteral("position:absolute;left:%1pt;top:%2pt;width:%3pt;height:%4pt")
                                     .arg(numberText(origin.x()), numberText(origin.y()), numberText(shape.width),
                                          numberText(shape.height));
        if (shape.zOrder != 0)
            style += QStringLiteral(";z-index:%1").arg(shape.zOrder);
        xml.writeAttribute(QStringLiteral("style"), style);
    }
    if (element == u"polyline") {
        // The corners stand where the box puts them (VML points are in the
        // coordinates the box's own left and top are given in).
        const QPointF corner = inLine ? QPointF() : origin;
        QStringList points;
        for (const QPointF &point : std::as_const(corners))
            points << numberText(corner.x() + point.x()) + QStringLiteral("pt,")
                          + numberText(corner.y() + point.y()) + QStringLiteral("pt");
        xml.writeAttribute(QStringLiteral("points"), points.join(QLatin1Char(',')));
    }
    // An open arc is not filled, though its colour is kept.
    if (shape.fillColor.isValid())
        xml.writeAttribute(QStringLiteral("fillcolor"), shape.fillColor.name());
    if (!shape.fillColor.isValid() || openArc)
        xml.writeAttribute(QStringLiteral("filled"), QStringLiteral("f"));
    // A stroke of no width keeps its colour: the reader gives such a
    // rectangle its stated colour and width as read.
    if (shape.strokeColor.isValid() && shape.strokeWidth >= 0) {
        xml.writeAttribute(QStringLiteral("strokecolor"), shape.strokeColor.name());
        xml.writeAttribute(QStringLiteral("strokeweight"), numberText(shape.strokeWidth) + QStringLiteral("pt"));
    } else {
        xml.writeAttribute(QStringLiteral("stroked"), QStringLiteral("f"));
    }
    if (wordArt) {
        // Its words in their face: the family, weight and slant.
        QStringList style;
        if (!shape.textArtFont.isEmpty())
            style << QStringLiteral("font-family:\"%1\"").arg(QString(shape.textArtFont).remove(QLatin1Char('"')));
        if (shape.textArtBold)
            style << QStringLiteral("font-weight:bold");
        if (shape.textArtItalic)
            style << QStringLiteral("font-style:italic");
        xml.writeEmptyElement(v, QStringLiteral("textpath"));
        if (!style.isEmpty())
            xml.writeAttribute(QStringLiteral("style"), xmlSafeText(style.join(QLatin1Char(';'))));
        xml.writeAttribute(QStringLiteral("string"), xmlSafeText(shape.textArtText));
    }
    if (!shape.textBlocks.empty() && shape.kind != BxShapeKind::Line && writeTextBoxParagraph) {
        xml.writeStartElement(v, QStringLiteral("textbox"));
        xml.writeStartElement(W, QStringLiteral("txbxContent"));
        for (const auto &paragraph : shape.textBlocks) {
            if (paragraph)
                writeTextBoxParagraph(*paragraph);
        }
        xml.writeEndElement();
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndElement();
}

} // namespace brixo::Docx
