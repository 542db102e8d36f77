/*
 * Inserts pictures at the caret and reads or changes their size, crop and wrapping. A picture is
 * either an image character in the text or an entry in the document's list of floats, and the
 * lookups return a text position or a float index accordingly. Size commands look at the selected
 * picture first, through pictureToSize; crop and wrapping go by the caret, through pictureAtCaret.
 * Inline changes rewrite the character's format, while float changes mostly pass through
 * commitFloatEdit. Changing the wrapping moves a picture from one form to the other, after which
 * the selection must be pointed at its new place.
 */
#include "canvas/bxextendedcanvas_p.h"

#include "doc/bximage.h"
#include "text/bxbridgekeys_p.h"
#include "text/bxformatconversion.h"
#include "text/bxmodelfromtext.h"
#include "text/bxpicturedecoder.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTextBlock>
#include <QTextDocumentFragment>

#include <atomic>
#include <cmath>
#include <utility>

namespace brixo::Pennix {

using Doc::BxFloatingObject;
using Doc::BxProperty;

// One counter for the whole run names every picture the canvas adds to a text
// document, so no two pictures ever share a resource name.
static QString nextPictureName(const char *prefix)
{
    // The prefixes share the counter, which is written in hexadecimal: the 26th picture of the run
    // ends in "1a", whichever prefix it has.
    static std::atomic<quint64> counter{0};
    return QString::fromLatin1(prefix) + QString::number(++counter, 16);
}

static int firstInlinePicture(const QTextBlock &block)
{
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        if (it.fragment().charFormat().isImageFormat())
            return it.fragment().position();
    }
    return -1;
}

// The resource may be held as an image or as a pixmap. Anything else, or an unknown name, gives a
// null image, which the callers test for.
static QImage resourceImage(QTextDocument *document, const QString &name)
{
    const QVariant v = document->resource(QTextDocument::ImageResource, QUrl(name));
    if (v.canConvert<QImage>())
        return v.value<QImage>();
    if (v.canConvert<QPixmap>())
        return v.value<QPixmap>().toImage();
    return {};
}

static QTextImageFormat imageFormatAt(QTextDocument *document, int position)
{
    // The document's last character is its closing paragraph mark, never a picture, and position +
    // 1 must still be a valid cursor position. The format returned for a non-picture is not valid,
    // which pictureToSize and resizeInlinePicture rely on.
    if (position < 0 || position >= document->characterCount() - 1)
        return {};
    QTextCursor at(document);
    at.setPosition(position);
    at.setPosition(position + 1, QTextCursor::KeepAnchor);
    return at.charFormat().toImageFormat();
}

static void setImageFormatAt(QTextDocument *document, int position, const QTextImageFormat &format)
{
    QTextCursor at(document);
    at.setPosition(position);
    at.setPosition(position + 1, QTextCursor::KeepAnchor);
    // Replaces the character's whole format. Pass a changed copy of what imageFormatAt returned,
    // or the picture loses its resource name and other properties.
    at.setCharFormat(format);
}

// The crop of an inline picture: only a list of exactly four counts.
static QList<double> inlineCrop(const QTextImageFormat &format)
{
    const QVariantList crop = format.property(BxProperty::BxImageCrop).toList();
    if (crop.size() != 4)
        return {0, 0, 0, 0};
    // The order is left, top, right, bottom, as shares of the picture; canvasCropImageAtCursor
    // writes them in the same order.
    return {crop.at(0).toDouble(), crop.at(1).toDouble(), crop.at(2).toDouble(),
            crop.at(3).toDouble()};
}

// Pixels to points at 96 dots per inch.
static double naturalPoints(int pixels)
{
    // For example, 400 pixels become 300 points.
    return pixels * 72.0 / 96.0;
}

bool BxExtendedCanvasPrivate::objectEditsBlocked() const
{
    // Stricter than isEditable: a document and a caret are needed too, so commands that pass this
    // test may use both without asking again.
    return !document || cursor.isNull() || isViewModelReadOnly() || isFormModeEnabled();
}

// Searches from near to far: a float anchored in the caret's paragraph, an inline picture there,
// the document's first float, then its first inline picture. Callers test floatIndex before
// position.
BxExtendedCanvasPrivate::PictureAtCaret BxExtendedCanvasPrivate::pictureAtCaret() const
{
    PictureAtCaret result;
    if (!document || cursor.isNull())
        return result;
    const QTextBlock block = cursor.block();
    for (int i = 0; i < document->floats.size(); ++i) {
        if (document->floats.at(i).anchorBlock == block.blockNumber()) {
            result.floatIndex = i;
            return result;
        }
    }
    result.position = firstInlinePicture(block);
    if (result.position >= 0)
        return result;
    if (!document->floats.isEmpty()) {
        result.floatIndex = 0;
        return result;
    }
    result.position = inlinePictureAtCaret();
    return result;
}

int BxExtendedCanvasPrivate::inlinePictureAtCaret() const
{
    if (!document || cursor.isNull())
        return -1;
    const int here = firstInlinePicture(cursor.block());
    if (here >= 0)
        return here;
    // With no picture in the caret's paragraph, the first one in the document is taken, so the
    // caret need not stand beside a picture.
    for (QTextBlock b = document->begin(); b.isValid(); b = b.next()) {
        const int found = firstInlinePicture(b);
        if (found >= 0)
            return found;
    }
    return -1;
}

QRectF BxExtendedCanvasPrivate::inlineImageRect(int position) const
{
    Doc::BxTextLayouter *l = layouter();
    if (!l || position < 0)
        return {};
    const QTextBlock block = document->findBlock(position);
    if (!block.isValid())
        return {};
    const QRectF r = l->blockBoundingRect(block);
    const QTextLayout *layout = block.layout();
    const QTextImageFormat image = imageFormatAt(document, position);
    if (!layout || r.isNull())
        return {};
    const int offset = position - block.position();
    const QTextLine line = layout->lineForTextPosition(offset);
    if (!line.isValid())
        return {};
    // Without a stated width the rectangle is empty, and canvasSetImageWrap then places a page
    // picture by another way. Without a stated height the line's height stands in.
    const double w = image.width() > 0 ? image.width() : 0.0;
    const double h = image.height() > 0 ? image.height() : line.height();
    // The picture stands on the baseline: with an ascent of 100 and a height of 80 it begins 20
    // below the line's top.
    const double top = r.y() + l->topMargin() + line.y() + qMax(0.0, line.ascent() - h);
    return QRectF(r.x() + line.cursorToX(offset), top, w, h);
}

// A picture that changed between inline and floating stays the picked one
// in its new place; a position it left behind may hold another picture now.
void BxExtendedCanvasPrivate::pictureSelectionMoved(int floatIndex, int position)
{
    // With no picture picked beforehand, none becomes picked, so changing the wrapping at the
    // caret does not create a selection.
    if (selectedImagePosition < 0 && selectedFloat < 0)
        return;
    selectedFloat = floatIndex;
    selectedImagePosition = position;
    emit q->imageSelectedChanged();
}

void BxExtendedCanvasPrivate::floatsChanged()
{
    q->update();
    emit q->contentChanged();
    emit q->contentModified();
}

// Answers with the words canvasSetImageWrap takes, or an empty string without a picture. A
// page-anchored float is "page" whatever its side says.
QString BxExtendedCanvas::canvasImageWrap() const
{
    const BxExtendedCanvasPrivate::PictureAtCaret target = d->pictureAtCaret();
    if (target.floatIndex >= 0) {
        const BxFloatingObject &f = d->document->floats.at(target.floatIndex);
        if (f.pageAnchored)
            return QStringLiteral("page");
        return f.floatRight == 1 ? QStringLiteral("right") : QStringLiteral("left");
    }
    return target.position >= 0 ? QStringLiteral("inline") : QString();
}

namespace {

// The picture in a paragraph of its own after the caret's, `w` by `h`
// points (its own size when not given). A picture that keeps bytes of its
// own (a metafile, drawn as `image`) is saved as those bytes.
void insertPictureParagraph(QTextDocument *document, QTextCursor &cursor, const QImage &image,
                            const QString &altText, double w, double h, const QByteArray &ownBytes = QByteArray(),
                            const QString &ownMimeType = QString())
{
    // The new paragraph and its picture are grouped so that a single undo takes both away.
    cursor.beginEditBlock();
    const QString name = nextPictureName("bx-img-live-");
    // The image is stored under its name before the character that refers to it goes in, so the
    // layout can find it.
    document->addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat f;
    f.setName(name);
    f.setWidth(w > 0 ? w : image.width());
    f.setHeight(h > 0 ? h : image.height());
    if (!altText.isEmpty())
        f.setProperty(QTextFormat::ImageAltText, altText);
    // The record carries type, alternative text and size as JSON, while the bytes go in a property
    // of their own beside it.
    if (!ownBytes.isEmpty()) {
        Doc::BxImage record;
        record.mimeType = ownMimeType;
        record.altText = altText;
        record.width = f.width();
        record.height = f.height();
        f.setProperty(Doc::ImageModelJson, Doc::compactJson(record.toJson()));
        f.setProperty(Doc::ImageSourceBytes, ownBytes);
    }
    // The selection is dropped first, or inserting the block would replace the selected text.
    // Going to the end of the block keeps the caret's paragraph from being split, and the empty
    // formats keep the new one from taking over its style.
    cursor.clearSelection();
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    cursor.insertImage(f);
    cursor.endEditBlock();
}

} // namespace

bool BxExtendedCanvas::canvasInsertImage(const QImage &image, const QString &altText, double w,
                                         double h)
{
    if (d->objectEditsBlocked() || image.isNull())
        return false;
    insertPictureParagraph(d->document, d->cursor, image, altText, w, h);
    d->editsFinished(true);
    return true;
}

bool BxExtendedCanvas::canvasInsertImageFile(const QString &path, double w, double h)
{
    if (d->objectEditsBlocked() || path.isEmpty())
        return false;
    QFile file(path);
    // The size is checked before reading, so an oversized file is turned away without being
    // loaded.
    if (!file.open(QIODevice::ReadOnly) || file.size() > Doc::MaxInsertedPictureBytes)
        return false;
    // One byte more than the limit is asked for: if it arrives, the file is larger than its
    // reported size said and is refused.
    const QByteArray bytes = file.read(Doc::MaxInsertedPictureBytes + 1);
    if (bytes.size() > Doc::MaxInsertedPictureBytes)
        return false;
    const bool emf = Doc::isEnhancedMetafile(bytes);
    // Other formats are left to Qt's image reader and stored as decoded pixels, with the file name
    // as alternative text.
    if (!emf && !Doc::isWindowsMetafile(bytes)) {
        QImageReader reader(path);
        const QImage image = reader.read();
        if (image.isNull())
            return false;
        return canvasInsertImage(image, QFileInfo(path).fileName(), w, h);
    }
    // A metafile is drawn as the readers draw it, within their bounds, and
    // keeps its own bytes: a save writes the metafile, not its drawing.
    const QImage image = Doc::decodePicture(bytes, QSizeF(w, h));
    if (image.isNull())
        return false;
    insertPictureParagraph(d->document, d->cursor, image, QFileInfo(path).fileName(), w, h, bytes,
                           emf ? QStringLiteral("image/x-emf") : QStringLiteral("image/x-wmf"));
    d->editsFinished(true);
    return true;
}

// The picture the size commands act on: the selected one, floating or in
// line, else a floating picture anchored in the caret's paragraph, else the
// inline picture at the caret.
BxExtendedCanvasPrivate::PictureAtCaret BxExtendedCanvasPrivate::pictureToSize() const
{
    PictureAtCaret result;
    if (!document || cursor.isNull())
        return result;
    // The remembered index or position may be out of date after edits, so it is used just if it is
    // still in range and, for an inline picture, still on one.
    if (selectedFloat >= 0 && selectedFloat < document->floats.size()) {
        result.floatIndex = selectedFloat;
        return result;
    }
    if (selectedImagePosition >= 0 && selectedImagePosition < document->characterCount() - 1
        && imageFormatAt(document, selectedImagePosition).isValid()) {
        result.position = selectedImagePosition;
        return result;
    }
    const int block = cursor.block().blockNumber();
    for (int i = 0; i < document->floats.size(); ++i) {
        if (document->floats.at(i).anchorBlock == block) {
            result.floatIndex = i;
            return result;
        }
    }
    result.position = inlinePictureAtCaret();
    return result;
}

QVariantMap BxExtendedCanvas::canvasImageSizeAtCursor() const
{
    const BxExtendedCanvasPrivate::PictureAtCaret target = d->pictureToSize();
    if (target.floatIndex >= 0) {
        const BxFloatingObject &f = d->document->floats.at(target.floatIndex);
        return {{QStringLiteral("width"), f.width}, {QStringLiteral("height"), f.height}};
    }
    const int position = target.position;
    if (position < 0)
        return {};
    const QTextImageFormat image = imageFormatAt(d->document, position);
    double w = image.width();
    double h = image.height();
    // A picture may lack one or both measures. The missing one comes from its pixels, 200 pixels
    // giving 150 points, while a stated one is kept.
    if (w <= 0 || h <= 0) {
        const QImage picture = resourceImage(d->document, image.name());
        if (picture.isNull() || picture.width() < 1 || picture.height() < 1)
            return {};
        if (w <= 0)
            w = naturalPoints(picture.width());
        if (h <= 0)
            h = naturalPoints(picture.height());
    }
    return {{QStringLiteral("width"), w}, {QStringLiteral("height"), h}};
}

bool BxExtendedCanvas::canvasResizeImageAtCursor(double w, double h)
{
    if (d->objectEditsBlocked())
        return false;
    const BxExtendedCanvasPrivate::PictureAtCaret target = d->pictureToSize();
    if (target.floatIndex < 0)
        return d->resizeInlinePicture(target.position, w, h);
    // NaN passes the comparisons with zero, so finiteness is tested separately. An inline picture
    // has already gone to resizeInlinePicture by now.
    if (w <= 0 || h <= 0 || !std::isfinite(w) || !std::isfinite(h))
        return false;
    const int index = target.floatIndex;
    d->commitFloatEdit([=](QList<BxFloatingObject> &floats) {
        floats[index].width = w;
        floats[index].height = h;
    });
    return true;
}

bool BxExtendedCanvasPrivate::resizeInlinePicture(int position, double w, double h)
{
    if (objectEditsBlocked() || w <= 0 || h <= 0 || position < 0
        || position >= document->characterCount() - 1)
        return false;
    // The format is read, altered and written back, so the name, crop and alternative text survive
    // the new size.
    QTextImageFormat image = imageFormatAt(document, position);
    if (!image.isValid())
        return false;
    image.setWidth(w);
    image.setHeight(h);
    setImageFormatAt(document, position, image);
    q->update();
    emit q->contentModified();
    return true;
}

bool BxExtendedCanvas::canvasResetImageSizeAtCursor()
{
    // Form mode is not tested here; canvasResizeImageAtCursor turns it away below.
    if (!d->document || d->isViewModelReadOnly())
        return false;
    const BxExtendedCanvasPrivate::PictureAtCaret target = d->pictureToSize();
    QImage picture;
    if (target.floatIndex >= 0)
        picture = d->document->floats.at(target.floatIndex).image;
    else if (target.position >= 0)
        picture = resourceImage(d->document, imageFormatAt(d->document, target.position).name());
    if (picture.isNull() || picture.width() < 1 || picture.height() < 1)
        return false;
    // The resize looks up its target again and finds the same picture, as nothing has changed in
    // between. A picture of 640 by 480 pixels becomes 480 by 360 points.
    return canvasResizeImageAtCursor(naturalPoints(picture.width()),
                                     naturalPoints(picture.height()));
}

// The list is left, top, right, bottom. An uncropped inline picture gives four zeros, and an empty
// list means no picture.
QVariantList BxExtendedCanvas::canvasImageCropAtCursor() const
{
    const BxExtendedCanvasPrivate::PictureAtCaret target = d->pictureAtCaret();
    if (target.floatIndex >= 0) {
        const BxFloatingObject &f = d->document->floats.at(target.floatIndex);
        return {f.cropLeft, f.cropTop, f.cropRight, f.cropBottom};
    }
    if (target.position < 0)
        return {};
    QVariantList out;
    for (double v : inlineCrop(imageFormatAt(d->document, target.position)))
        out << v;
    return out;
}

// The visible part keeps its scale: a new crop shrinks or grows the displayed
// box by the share of the picture that becomes visible.
static double recropped(double size, double oldFirst, double oldSecond, double first, double second)
{
    // A box 300 wide with a quarter cropped shows a share of 0.75; removing the crop gives 300 * 1
    // / 0.75 = 400. When almost nothing was visible the size is kept, which avoids dividing by
    // zero.
    const double oldShare = 1.0 - oldFirst - oldSecond;
    return oldShare > 1e-6 ? size * (1.0 - first - second) / oldShare : size;
}

bool BxExtendedCanvas::canvasCropImageAtCursor(double left, double top, double right, double bottom)
{
    // Opposite sides together may take at most 0.95, so a twentieth of the picture stays visible
    // in each direction and the next recrop has a share to divide by.
    if (d->objectEditsBlocked() || left < 0 || top < 0 || right < 0 || bottom < 0
        || left + right > 0.95 || top + bottom > 0.95)
        return false;
    const BxExtendedCanvasPrivate::PictureAtCaret target = d->pictureAtCaret();
    if (target.floatIndex >= 0) {
        const int index = target.floatIndex;
        d->commitFloatEdit([=](QList<BxFloatingObject> &floats) {
            BxFloatingObject &f = floats[index];
            // The size is worked out from the old crop, so it must come before the four crop
            // fields are overwritten.
            f.width = recropped(f.width, f.cropLeft, f.cropRight, left, right);
            f.height = recropped(f.height, f.cropTop, f.cropBottom, top, bottom);
            f.cropLeft = left;
            f.cropTop = top;
            f.cropRight = right;
            f.cropBottom = bottom;
        });
    } else if (target.position >= 0) {
        QTextImageFormat image = imageFormatAt(d->document, target.position);
        const QList<double> old = inlineCrop(image);
        double w = image.width();
        double h = image.height();
        if (w <= 0 || h <= 0) {
            const QVariantMap size = canvasImageSizeAtCursor();
            if (w <= 0)
                w = size.value(QStringLiteral("width")).toDouble();
            if (h <= 0)
                h = size.value(QStringLiteral("height")).toDouble();
        }
        // If a size is still missing, the crop is stored without rescaling the box.
        if (w > 0 && h > 0) {
            image.setWidth(recropped(w, old.at(0), old.at(2), left, right));
            image.setHeight(recropped(h, old.at(1), old.at(3), top, bottom));
        }
        // No crop is written as no property at all, which inlineCrop reads back as four zeros.
        if (left > 0 || top > 0 || right > 0 || bottom > 0)
            image.setProperty(BxProperty::BxImageCrop, QVariantList{left, top, right, bottom});
        else
            image.clearProperty(BxProperty::BxImageCrop);
        setImageFormatAt(d->document, target.position, image);
    } else {
        return false;
    }
    update();
    emit contentModified();
    return true;
}

// Modes are "inline", "page" and "right"; any other word counts as left. Asking for the placement
// a float already has returns true without an edit, but "inline" for a picture already inline
// returns false.
bool BxExtendedCanvas::canvasSetImageWrap(const QString &mode)
{
    if (d->objectEditsBlocked())
        return false;
    Doc::BxTextLayouter *l = d->layouter();
    const BxExtendedCanvasPrivate::PictureAtCaret target = d->pictureAtCaret();
    auto &floats = d->document->floats;
    if (target.floatIndex >= 0) {
        const int index = target.floatIndex;
        const BxFloatingObject &f = floats.at(index);
        if (mode == QLatin1String("inline")) {
            if (f.image.isNull())
                return false;
            // The insertion below is the undo step; the snapshot before it
            // still holds this float.
            const BxFloatingObject taken = f;
            // `f` refers into the list and must not be used after the removal; the copy in `taken`
            // serves from here on.
            floats.removeAt(index);
            const QTextBlock anchor = d->document->findBlockByNumber(taken.anchorBlock);
            // The picture goes to the start of its anchor paragraph, or to the caret if that
            // paragraph no longer exists.
            if (anchor.isValid())
                d->cursor.setPosition(anchor.position());
            const QString name = nextPictureName("bxwrap://");
            d->document->addResource(QTextDocument::ImageResource, QUrl(name), taken.image);
            QTextImageFormat image;
            image.setName(name);
            image.setWidth(taken.width > 0 ? taken.width : taken.image.width());
            image.setHeight(taken.height > 0 ? taken.height : taken.image.height());
            if (taken.block && !taken.block->altText.isEmpty())
                image.setProperty(QTextFormat::ImageAltText, taken.block->altText);
            d->cursor.insertImage(image);
            d->relayoutWholeDocument();
            // Inserting leaves the caret just after the picture, so the picture itself is one
            // position back.
            d->pictureSelectionMoved(-1, d->cursor.position() - 1);
            d->floatsChanged();
            return true;
        }
        if (mode == QLatin1String("page")) {
            if (f.pageAnchored)
                return true;
            // The drawn place is read before the float is anchored to the page, as its coordinates
            // mean something else afterwards. The move then puts it back where it was seen.
            const QRectF r = l ? l->floatRect(index) : QRectF();
            if (r.isEmpty())
                return false;
            d->commitFloatEdit([=](QList<BxFloatingObject> &list) { list[index].pageAnchored = true; });
            return canvasMoveFloatTo(index, r.left(), r.top());
        }
        const int side = mode == QLatin1String("right") ? 1 : 0;
        // Offsets kept from a page placement have no meaning beside a paragraph, so they go back
        // to zero along with the anchor.
        if (f.pageAnchored || f.floatRight != side) {
            d->commitFloatEdit([=](QList<BxFloatingObject> &list) {
                BxFloatingObject &changed = list[index];
                changed.pageAnchored = false;
                changed.x = 0;
                changed.y = 0;
                changed.floatRight = side;
            });
            d->floatsChanged();
        }
        return true;
    }
    if (target.position < 0 || mode == QLatin1String("inline"))
        return false;
    const QTextImageFormat image = imageFormatAt(d->document, target.position);
    const QImage picture = resourceImage(d->document, image.name());
    if (picture.isNull())
        return false;
    BxFloatingObject f;
    f.image = picture;
    // The float keeps the picture's whole record (alternative text, bytes as
    // read, every attribute of its file) so that only its placement changes.
    if (std::unique_ptr<Doc::BxImage> record = Doc::inlinePictureRecord(*d->document, target.position)) {
        // The bytes are moved out of the record, so they are held once, in originalData. The type
        // must be read before the record is handed over to `block`.
        f.originalData = std::exchange(record->data, QByteArray());
        f.mimeType = record->mimeType;
        f.cacheKey = picture.cacheKey();
        f.block = std::shared_ptr<Doc::BxImage>(std::move(record));
    }
    // The new float goes on top: others at 0 and 3 make it 4, and the first float in a document
    // gets 1.
    int z = 0;
    for (const BxFloatingObject &other : std::as_const(floats))
        z = qMax(z, other.zOrder);
    f.zOrder = qMax(1, z + 1);
    f.width = image.width() > 0 ? image.width() : picture.width();
    f.height = image.height() > 0 ? image.height() : picture.height();
    // Removing the picture takes one character and no paragraph, so this number still holds after
    // the removal below.
    f.anchorBlock = d->document->findBlock(target.position).blockNumber();
    f.floatRight = mode == QLatin1String("right") ? 1 : 0;
    const QList<double> crop = inlineCrop(image);
    f.cropLeft = crop.at(0);
    f.cropTop = crop.at(1);
    f.cropRight = crop.at(2);
    f.cropBottom = crop.at(3);
    // Must be measured while the picture is still in the text; once removed, the position belongs
    // to another character.
    const QRectF before = d->inlineImageRect(target.position);
    const double pageHeight = l ? l->pageHeight() : 0.0;
    bool placed = false;
    if (mode == QLatin1String("page") && !before.isEmpty() && pageHeight > 0) {
        // With a page height of 800, a top of 1700 lies on page 2, counted from 0, and y becomes
        // 1700 - 1600 = 100.
        const int page = qMax(0, int(std::floor(before.top() / pageHeight)));
        f.pageAnchored = true;
        f.x = before.left();
        f.y = before.top() - page * pageHeight;
        f.anchorBlock = d->anchorBlockForPage(page, f.anchorBlock);
        placed = true;
    }
    // The removal and the new float are one undo step, also inside an edit
    // group, whose undo state before it keeps the floats as they are now.
    QTextCursor at(d->document);
    at.beginEditBlock();
    at.setPosition(target.position);
    at.setPosition(target.position + 1, QTextCursor::KeepAnchor);
    at.removeSelectedText();
    // The float is appended, and the code below relies on this when it takes the last index as the
    // new one.
    d->commitFloatEdit([&f](QList<BxFloatingObject> &list) { list.append(f); });
    at.endEditBlock();
    // Reached when the inline rectangle or the page height was not usable. The float is laid out
    // beside its paragraph first, and the place it gets there becomes its place on the page; if
    // that is empty too, it stays beside the paragraph.
    if (mode == QLatin1String("page") && !placed && l) {
        const int index = int(floats.size()) - 1;
        const QRectF r = l->floatRect(index);
        if (!r.isEmpty()) {
            d->commitFloatEdit(
                [=](QList<BxFloatingObject> &list) { list[index].pageAnchored = true; });
            canvasMoveFloatTo(index, r.left(), r.top());
        }
    }
    d->pictureSelectionMoved(int(floats.size()) - 1, -1);
    d->floatsChanged();
    return true;
}

} // namespace brixo::Pennix
