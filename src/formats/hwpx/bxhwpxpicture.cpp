// Pictures: size, crop, placement and the picture's bytes.

#include "formats/hwpx/bxhwpxparser_p.h"

#include "doc/bximage.h"
#include "doc/bxpagesetup.h"
#include "doc/bxsection.h"
#include "formats/hwpx/bxhwpxhelpers.h"
#include "package/bxxmlcapture.h"
#include "package/bxxmlwalk.h"

#include <QXmlStreamReader>

#include <algorithm>

using namespace brixo::Doc;

namespace brixo::Hwpx {

namespace {

// Goes by the ending of the item id, in any letter case: "image1.PNG" gives image/png. An id
// without a known ending, such as "image1", gives an empty string, and parsePicture then turns to
// the bytes.
QString mimeTypeFromSuffix(const QString &id)
{
    const QString lower = id.toLower();
    if (lower.endsWith(QLatin1String(".png")))
        return QStringLiteral("image/png");
    if (lower.endsWith(QLatin1String(".jpg")) || lower.endsWith(QLatin1String(".jpeg")))
        return QStringLiteral("image/jpeg");
    if (lower.endsWith(QLatin1String(".gif")))
        return QStringLiteral("image/gif");
    if (lower.endsWith(QLatin1String(".bmp")))
        return QStringLiteral("image/bmp");
    if (lower.endsWith(QLatin1String(".emf")))
        return QStringLiteral("image/emf");
    if (lower.endsWith(QLatin1String(".wmf")))
        return QStringLiteral("image/wmf");
    return QString();
}

} // namespace

// Turns the `pos` attributes into the model's placement. Only a stated treatAsChar of "0" takes
// the picture out of the line; a missing attribute counts as inline. anchorRelation becomes 0 for
// the paper or page, 2 for the column and 1 for the rest. `margins` may be null, and page-relative
// offsets are then left as stated.
void applyPicturePlacement(BxImage &image, const QXmlStreamAttributes &pos, const QString &textWrap,
                           const BxPageMargins *margins)
{
    if (pos.value(QLatin1String("treatAsChar")) == u"0") {
        image.placement = int(BxImagePlacement::Anchor);
        image.hasPosition = true;
        // Offsets are in hundredths of a point: 7200 becomes 72.
        image.position = QPointF(hwpxDouble(pos.value(QLatin1String("horzOffset"))) * 0.01,
                                 hwpxDouble(pos.value(QLatin1String("vertOffset"))) * 0.01);
        const QStringView vertRelTo = pos.value(QLatin1String("vertRelTo"));
        if (vertRelTo == u"PAPER" || vertRelTo == u"PAGE") {
            image.anchorRelation = 0;
            // Example: vertOffset 1000 relative to PAGE, with a top margin of 20 and a header of
            // 10, gives 10 + 20 + 10 = 40 points from the paper's top. The horizontal side is
            // judged by its own attribute, so a picture can be shifted in one direction only.
            if (margins) {
                // Page-relative offsets count from the body; the model keeps
                // them from the paper's corner.
                if (vertRelTo == u"PAGE")
                    image.position.ry() += margins->top + std::max(0.0, margins->header);
                if (pos.value(QLatin1String("horzRelTo")) == u"PAGE")
                    image.position.rx() += margins->left;
            }
        } else {
            // vertRelTo names the paper, the page or the paragraph; files
            // this program wrote before also said "COLUMN" for a place
            // measured from the column, and are read as they meant it.
            image.anchorRelation = vertRelTo == u"COLUMN" ? 2 : 1;
        }
        // Needs anchorRelation as settled above: a picture placed on the paper keeps its exact
        // position and does not become a float. Pictures with text above and below are left out so
        // that the last step can still find them as Anchor.
        if (image.anchorRelation != 0 && pos.value(QLatin1String("horzAlign")) == u"RIGHT"
            && textWrap != QLatin1String("TOP_AND_BOTTOM"))
            image.placement = int(BxImagePlacement::FloatRight);
    } else {
        image.placement = int(BxImagePlacement::Inline);
    }
    // Text above and below only is modelled as an inline picture, so the position set above is
    // taken back. parsePicture has kept the attributes themselves in posRaw.
    if (textWrap == QLatin1String("TOP_AND_BOTTOM")
        && image.placement == int(BxImagePlacement::Anchor)) {
        image.placement = int(BxImagePlacement::Inline);
        image.hasPosition = false;
        image.position = QPointF();
    }
}

// The clip is a rectangle in the units of `dim`, while the model holds the share cut from each
// side. With dimwidth 1000, left 100 and right 900, cropLeft is 0.1 and cropRight is 1 - 0.9 =
// 0.1. A missing or empty rectangle, or a size of 0, leaves the crop as it was and avoids a
// division by zero.
void applyPictureClip(BxImage &image, const QXmlStreamAttributes &clip, const QXmlStreamAttributes &dim)
{
    const double dimWidth = hwpxDouble(dim.value(QLatin1String("dimwidth")));
    const double dimHeight = hwpxDouble(dim.value(QLatin1String("dimheight")));
    const double left = hwpxDouble(clip.value(QLatin1String("left")));
    const double right = hwpxDouble(clip.value(QLatin1String("right")));
    const double top = hwpxDouble(clip.value(QLatin1String("top")));
    const double bottom = hwpxDouble(clip.value(QLatin1String("bottom")));
    if (dimWidth <= 0 || dimHeight <= 0 || right <= left || bottom <= top)
        return;
    // Rounding in the file can leave a sliver: right 99995 of 100000 gives 0.00005, which counts
    // as no crop. A clip reaching past the picture is held to the range 0 to 1.
    const auto clean = [](double value) {
        value = std::clamp(value, 0.0, 1.0);
        return value < 0.0001 ? 0.0 : value;
    };
    image.cropLeft = clean(left / dimWidth);
    image.cropRight = clean(1.0 - right / dimWidth);
    image.cropTop = clean(top / dimHeight);
    image.cropBottom = clean(1.0 - bottom / dimHeight);
}

bool BxHwpxParserPrivate::parsePicture(QXmlStreamReader &source)
{
    // The element is taken whole, so that what the model does not hold of
    // it is kept as read, and then read from that copy.
    const QString elementName = source.name().toString();
    // Copied before the capture, which moves `source` past the element and its attributes.
    const QXmlStreamAttributes attributes = source.attributes();
    const QByteArray markup = captureXmlSubtree(source);
    QXmlStreamReader reader(markup);
    // The copy is cut out of its document and may lack the declarations of its prefixes; with
    // namespace processing on, an undeclared prefix is an error.
    reader.setNamespaceProcessing(false);
    // Steps onto the copy's own start tag, so that the walk below begins inside the element.
    while (!reader.atEnd() && reader.readNext() != QXmlStreamReader::StartElement) {
    }
    const QString textWrap = attributes.value(QLatin1String("textWrap")).toString();

    auto image = std::make_unique<BxImage>();
    image->zOrder = hwpxInt(attributes.value(QLatin1String("zOrder")));
    image->placementRaw = attributesToText(
        attributes, {QStringLiteral("numberingType"), QStringLiteral("textWrap"),
                     QStringLiteral("textFlow")});
    if (elementName == u"pic") {
        image->objectRaw = attributesToText(attributes);
        image->childrenRaw = keptObjectChildren(markup);
    }

    // `imgClip` and `imgDim` may come in either order, and the crop needs both, so they are only
    // collected during the walk and applied after it.
    QXmlStreamAttributes clip, dim;
    double orgWidth = 0, orgHeight = 0;
    readXmlUntilEndTag(reader, elementName, [&] {
        const QStringView name = reader.name();
        const QXmlStreamAttributes a = reader.attributes();
        if (name == u"imgClip") {
            clip = a;
        } else if (name == u"imgDim") {
            dim = a;
        } else if (name == u"sz" || name == u"curSz") {
            readObjectSize(a, image->width, image->height);
        } else if (name == u"shapeComment") {
            image->altText =
                reader.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        } else if (name == u"caption") {
            readObjectCaption(reader, image.get());
        } else if (name == u"orgSz") {
            orgWidth = hwpxDouble(a.value(QLatin1String("width")));
            orgHeight = hwpxDouble(a.value(QLatin1String("height")));
        } else if (name == u"outMargin") {
            image->outMarginRaw = attributesToText(a);
        } else if (name == u"transMatrix") {
            image->transformRaw = attributesToText(a);
        } else if (name == u"pos") {
            image->posRaw = attributesToText(a);
            // Uses the margins as they stand when the picture is read; outside a section there are
            // none, and the offsets are not shifted.
            applyPicturePlacement(*image, a, textWrap, currentSection ? &currentSection->pageSetup.margins : nullptr);
        } else if (name == u"img") {
            const QString id = a.value(QLatin1String("binaryItemIDRef")).toString();
            // Returning leaves only this handler, not parsePicture: the walk goes on, and the
            // picture may still be kept for its width.
            if (id.isEmpty() || packageDir.isEmpty())
                return;
            const QByteArray bytes = loadBinData(id);
            if (bytes.isEmpty()) {
                // A linked picture names its file; it is never read from
                // outside the package, but the link stays.
                image->sourcePath = linkedItems.value(id);
                return;
            }
            image->data = bytes;
            image->sourcePath = id;
            // The ending of the id decides before the content does; the bytes are looked at only
            // when no type is known yet.
            const QString mime = mimeTypeFromSuffix(id);
            if (!mime.isEmpty())
                image->mimeType = mime;
            if (image->mimeType.isEmpty())
                image->mimeType = mimeTypeFromImageBytes(bytes);
        }
    });

    // The original size stands in only where no positive size was read, each side by itself: an
    // orgSz width of 14400 gives 144 points.
    if (image->width <= 0 && orgWidth > 0)
        image->width = orgWidth * 0.01;
    if (image->height <= 0 && orgHeight > 0)
        image->height = orgHeight * 0.01;

    applyPictureClip(*image, clip, dim);

    // A picture without bytes, such as a linked one, is kept as long as it has a width, so that
    // its place in the text is not lost. With neither it is dropped here.
    if (!image->data.isEmpty() || image->width > 0) {
        // Noted before the move, which empties `image`. The object's address does not change when
        // its owner does, so it still matches in takePendingInReadOrder.
        notePending(image.get());
        pendingPictures.push_back(std::move(image));
    }
    return true;
}

} // namespace brixo::Hwpx
