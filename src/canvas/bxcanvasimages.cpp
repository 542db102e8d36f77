#include "canvas/bxextendedcanvas_p.h"

#include <QFileInfo>
#include <QTextBlock>
#include <QTextDocumentFragment>

#include <atomic>
#include <cmath>

namespace brixo::Pennix {

using Doc::BxFloatingObject;
using Doc::BxProperty;

// One counter for the whole run names every picture the canvas adds to a text
// document, so no two pictures ever share a resource name.
static QString nextPictureName(const char *prefix)
{
    static std::atomic<quint64> counter{0};
    return QString::fromLatin1(prefix) + QString::number(++counter, 16);
}

struct PictureAtCaret
{
    int floatIndex = -1;
    int position = -1; // of an inline picture
};

static int firstInlinePicture(const QTextBlock &block)
{
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        if (it.fragment().charFormat().isImageFormat())
            return it.fragment().position();
    }
    return -1;
}

static PictureAtCaret pictureAtCaret(const BxExtendedCanvasPrivate *d)
{
    PictureAtCaret result;
    if (!d->document || d->cursor.isNull())
        return result;
    const QTextBlock block = d->cursor.block();
    for (int i = 0; i < d->document->floats.size(); ++i) {
        if (d->document->floats.at(i).anchorBlock == block.blockNumber()) {
            result.floatIndex = i;
            return result;
        }
    }
    result.position = firstInlinePicture(block);
    if (result.position >= 0)
        return result;
    if (!d->document->floats.isEmpty()) {
        result.floatIndex = 0;
        return result;
    }
    for (QTextBlock b = d->document->begin(); b.isValid(); b = b.next()) {
        result.position = firstInlinePicture(b);
        if (result.position >= 0)
            break;
    }
    return result;
}

static QImage resourceImage(QTextDocument *document, const QString &name)
{
    const QVariant v = document->resource(QTextDocument::ImageResource, QUrl(name));
    if (v.canConvert<QImage>())
        return v.value<QImage>();
    if (v.canConvert<QPixmap>())
        return v.value<QPixmap>().toImage();
    return {};
}

QString BxExtendedCanvas::canvasImageWrap() const
{
    const PictureAtCaret target = pictureAtCaret(d.get());
    if (target.floatIndex >= 0) {
        const BxFloatingObject &f = d->document->floats.at(target.floatIndex);
        if (f.pageAnchored)
            return QStringLiteral("page");
        return f.floatRight == 1 ? QStringLiteral("right") : QStringLiteral("left");
    }
    return target.position >= 0 ? QStringLiteral("inline") : QString();
}

bool BxExtendedCanvas::canvasInsertImage(const QImage &image, const QString &altText, double w,
                                         double h)
{
    if (!d->document || d->cursor.isNull() || d->isViewModelReadOnly() || d->isFormModeEnabled()
        || image.isNull())
        return false;
    d->cursor.beginEditBlock();
    const QString name = nextPictureName("bx-img-live-");
    d->document->addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat f;
    f.setName(name);
    f.setWidth(w > 0 ? w : image.width());
    f.setHeight(h > 0 ? h : image.height());
    if (!altText.isEmpty())
        f.setProperty(QTextFormat::ImageAltText, altText);
    d->cursor.clearSelection();
    d->cursor.movePosition(QTextCursor::EndOfBlock);
    d->cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    d->cursor.insertImage(f);
    d->cursor.endEditBlock();
    d->editsFinished(true);
    return true;
}

bool BxExtendedCanvas::canvasSetImageWrap(const QString &mode)
{
    if (!d->document || d->cursor.isNull() || d->isViewModelReadOnly() || d->isFormModeEnabled())
        return false;
    Doc::BxTextLayouter *l = d->layouter();
    const PictureAtCaret target = pictureAtCaret(d.get());
    auto &floats = d->document->floats;
    if (target.floatIndex >= 0) {
        BxFloatingObject &f = floats[target.floatIndex];
        if (mode == QLatin1String("inline")) {
            if (f.image.isNull())
                return false;
            const BxFloatingObject taken = f;
            floats.removeAt(target.floatIndex);
            const QTextBlock anchor = d->document->findBlockByNumber(taken.anchorBlock);
            if (anchor.isValid())
                d->cursor.setPosition(anchor.position());
            const QString name = nextPictureName("bxwrap://");
            d->document->addResource(QTextDocument::ImageResource, QUrl(name), taken.image);
            QTextImageFormat image;
            image.setName(name);
            image.setWidth(taken.width > 0 ? taken.width : taken.image.width());
            image.setHeight(taken.height > 0 ? taken.height : taken.image.height());
            d->cursor.insertImage(image);
            d->document->markContentsDirty(0, d->document->characterCount());
            d->editsFinished(true);
            return true;
        }
        if (mode == QLatin1String("page")) {
            if (f.pageAnchored)
                return true;
            const QRectF r = l ? l->floatRect(target.floatIndex) : QRectF();
            const double h = pageHeightPt();
            if (r.isEmpty() || h <= 0)
                return false;
            const double page = std::floor(r.top() / h);
            f.pageAnchored = true;
            f.hasAnchorParaFormat = false;
            f.x = r.left();
            f.y = r.top() - page * h;
        } else {
            const int side = mode == QLatin1String("right") ? 1 : 0;
            if (!f.pageAnchored && f.floatRight == side)
                return true;
            f.pageAnchored = false;
            f.hasAnchorParaFormat = false;
            f.x = 0;
            f.y = 0;
            f.floatRight = side;
        }
        d->document->markContentsDirty(0, d->document->characterCount());
        d->editsFinished(true);
        return true;
    }
    if (target.position < 0 || mode == QLatin1String("inline"))
        return false;
    QTextCursor at(d->document);
    at.setPosition(target.position);
    at.setPosition(target.position + 1, QTextCursor::KeepAnchor);
    const QTextImageFormat image = at.charFormat().toImageFormat();
    const QImage picture = resourceImage(d->document, image.name());
    if (picture.isNull())
        return false;
    BxFloatingObject f;
    f.image = picture;
    int z = 0;
    for (const BxFloatingObject &other : std::as_const(floats))
        z = qMax(z, other.zOrder);
    f.zOrder = qMax(1, z + 1);
    f.width = image.width() > 0 ? image.width() : picture.width();
    f.height = image.height() > 0 ? image.height() : picture.height();
    f.anchorBlock = d->document->findBlock(target.position).blockNumber();
    f.floatRight = mode == QLatin1String("right") ? 1 : 0;
    const QVariantList crop = image.property(BxProperty::BxImageCrop).toList();
    if (crop.size() == 4) {
        f.cropLeft = crop.at(0).toDouble();
        f.cropTop = crop.at(1).toDouble();
        f.cropRight = crop.at(2).toDouble();
        f.cropBottom = crop.at(3).toDouble();
    }
    at.removeSelectedText();
    floats.append(f);
    d->document->markContentsDirty(0, d->document->characterCount());
    if (mode == QLatin1String("page") && l) {
        const QRectF r = l->floatRect(int(floats.size()) - 1);
        const double h = pageHeightPt();
        if (!r.isEmpty() && h > 0) {
            BxFloatingObject &placed = floats.last();
            const double page = std::floor(r.top() / h);
            placed.pageAnchored = true;
            placed.x = r.left();
            placed.y = r.top() - page * h;
            d->document->markContentsDirty(0, d->document->characterCount());
        }
    }
    d->editsFinished(true);
    return true;
}

} // namespace brixo::Pennix
