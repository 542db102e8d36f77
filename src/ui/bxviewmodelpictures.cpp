// Pictures: inserting, properties by index, counting, jumping and the picture at the caret.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"
#include "ui/bxviewmodelcommands_p.h"

#include "doc/bxcursor.h"
#include "doc/bximage.h"
#include "doc/bxsection.h"
#include "text/bxpicturedecoder.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace brixo::Ui {

using namespace brixo::Doc;

namespace {

// Checked twice in decodePicture: against the size the header announces, before memory is spent on
// decoding, and against the decoded image. 10,000 x 10,000 pixels just passes, one more row does
// not.
constexpr qint64 MaxPicturePixels = 100'000'000;

// Turns a section and block index into an image, or nullptr when there is no document, the section
// index is out of range, or the block is absent or of another type. The type test has to come
// before the static_cast, which checks nothing itself. The pointer belongs to the document, so it
// must not be kept across edits that remove the block.
BxImage *pictureAt(BxEditorViewModelPrivate *d, int sectionIdx, int blockIdx)
{
    if (!d->document || sectionIdx < 0 || sectionIdx >= d->document->sectionCount())
        return nullptr;
    BxBlock *block = d->document->section(sectionIdx)->blockAt(blockIdx);
    return block && block->type() == BxBlockType::Image ? static_cast<BxImage *>(block) : nullptr;
}

// The file's bytes when they decode as a picture within the limits, with
// its pixel size and MIME type; empty otherwise.
struct DecodedPicture
{
    QByteArray data;
    QSize pixels;
    QString mimeType;
};

// Every failure returns a default DecodedPicture, so callers test data.isEmpty() and need no error
// code. Inside this function the metafile branch has to write Doc::decodePicture in full to reach
// the reader's decoder instead of this function.
DecodedPicture decodePicture(const QString &path)
{
    QFile file(path);
    // The size is tested before reading, so an oversized file is turned away without being loaded.
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxInsertedPictureBytes)
        return {};
    DecodedPicture picture;
    // One byte more than the limit is requested: if it arrives, the file is larger than size()
    // told, for example because it grew after the test above.
    picture.data = file.read(MaxInsertedPictureBytes + 1);
    if (picture.data.size() > MaxInsertedPictureBytes)
        return {};
    // Windows metafiles are drawn from their records, as the readers draw
    // them, within the same bounds.
    if (Doc::isEnhancedMetafile(picture.data) || Doc::isWindowsMetafile(picture.data)) {
        // The drawing only proves that the records can be drawn and supplies the pixel size. What
        // gets stored is the original metafile, not this bitmap.
        const QImage drawn = Doc::decodePicture(picture.data);
        if (drawn.isNull())
            return {};
        picture.pixels = drawn.size();
        picture.mimeType = Doc::isEnhancedMetafile(picture.data) ? QStringLiteral("image/x-emf")
                                                                 : QStringLiteral("image/x-wmf");
        return picture;
    }
    // The buffer reads picture.data in place through a pointer, so the array must not be changed
    // or moved until the reader is finished.
    QBuffer buffer(&picture.data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    const QSize size = reader.size();
    // An empty format means no image plugin recognised the bytes. An invalid size only means the
    // header did not tell it, so such a picture goes on to the check after decoding. The cast to
    // qint64 comes before the multiplication, which could overflow an int.
    if (format.isEmpty() || (size.isValid() && qint64(size.width()) * size.height() > MaxPicturePixels))
        return {};
    // Decoding proves the bytes are a picture; it also gives the size a
    // reader cannot tell beforehand.
    const QImage image = reader.read();
    // Repeats the pixel limit for pictures whose header gave no size or a wrong one.
    if (image.isNull() || qint64(image.width()) * image.height() > MaxPicturePixels)
        return {};
    picture.pixels = size.isValid() && !size.isEmpty() ? size : image.size();
    // Qt's names for these two formats are not their MIME subtypes, so they are mapped by hand;
    // others are used as they are, so "png" becomes "image/png".
    picture.mimeType = format == "jpg" ? QStringLiteral("image/jpeg")
        : format == "svg"              ? QStringLiteral("image/svg+xml")
                                       : QStringLiteral("image/") + QString::fromLatin1(format);
    return picture;
}

} // namespace

// Callers must look at "valid" first: the other keys exist only when it is true. byteSize counts
// the stored, still encoded bytes, not the decoded pixels.
QVariantMap BxEditorViewModel::getPictureProperties(int sectionIdx, int blockIdx)
{
    const BxImage *image = pictureAt(d.get(), sectionIdx, blockIdx);
    if (!image)
        return {{QStringLiteral("valid"), false}};
    return {{QStringLiteral("valid"), true},
            {QStringLiteral("width"), image->width},
            {QStringLiteral("height"), image->height},
            {QStringLiteral("mimeType"), image->mimeType},
            {QStringLiteral("byteSize"), int(image->data.size())}};
}

void BxEditorViewModel::setPictureProperties(int sectionIdx, int blockIdx, const QVariantMap &props)
{
    if (d->readOnly || !d->document)
        return;
    d->beginStructural();
    BxImage *image = pictureAt(d.get(), sectionIdx, blockIdx);
    if (!image)
        return;
    if (props.contains(QStringLiteral("width")))
        image->width = props.value(QStringLiteral("width")).toDouble();
    if (props.contains(QStringLiteral("height")))
        image->height = props.value(QStringLiteral("height")).toDouble();
    d->endStructural();
}

bool BxEditorViewModel::deletePictureControl(int sectionIdx, int blockIdx)
{
    if (d->readOnly || !d->document)
        return false;
    d->beginStructural();
    if (!pictureAt(d.get(), sectionIdx, blockIdx))
        return false;
    ModelEditScope edit(d.get(), sectionIdx);
    d->document->section(sectionIdx)->takeBlock(blockIdx);
    edit.commit(tr("Delete Picture"));
    d->endStructural();
    return true;
}

// Only files that decode as pictures, within a size limit, go in: anything
// else is refused with false and the document left as it was.
bool BxEditorViewModel::insertPicture(const QUrl &fileUrl)
{
    if (d->readOnly || !d->document)
        return false;
    // toLocalFile() is empty for a URL that is not a file, and then a local copy is fetched. Both
    // the decoding below and the canvas work from a path.
    QString path = fileUrl.toLocalFile();
    if (path.isEmpty())
        path = d->copyRemoteUrlToLocal(fileUrl);
    if (path.isEmpty())
        return false;
    // Decoding comes before the first signal or canvas call, which is what leaves the document
    // untouched when a file is refused.
    DecodedPicture picture = decodePicture(path);
    if (picture.data.isEmpty())
        return false;

    // Pixels become points at 96 pixels per inch: 72 / 96 = 0.75, so 800 pixels give 600 points.
    double width = 0.75 * picture.pixels.width();
    double height = 0.75 * picture.pixels.height();
    double contentWidth = 0.0;
    // The width between the margins of the caret's section. Without a section it stays 0 and the
    // picture keeps its natural size.
    if (const BxSection *section = d->document->section(d->cursor->position().section)) {
        const BxPageSetup &setup = section->pageSetup;
        contentWidth = setup.effectivePageWidth() - setup.margins.left - setup.margins.right;
    }
    // Pictures are only shrunk, never enlarged. The height must be computed first, while width
    // still holds the old value: 600 x 300 points on a 450 point column gives 300 * 450 / 600 =
    // 225, then width 450. In the other order the ratio would be 1 and the picture would be
    // distorted.
    if (contentWidth > 0 && contentWidth < width) {
        height = height * contentWidth / width;
        width = contentWidth;
    }
    // The canvas has the first try; a false answer leads to the model path below, which places the
    // picture as a block of its own.
    if (d->callCanvas<bool>("canvasInsertImageFile", false, path, width, height)) {
        Q_EMIT aboutToSave();
        d->canvasEditSequence();
        // The new picture stands alone in the caret's paragraph: it is the
        // picked one, so the picture tools act on it at once, as after a click.
        d->callCanvas<bool>("selectImageAtCursor", false);
        return true;
    }
    Q_EMIT aboutToSave();
    BxSection *section = d->document->section(d->cursor->position().section);
    if (!section)
        return false;
    auto image = std::make_unique<BxImage>();
    image->data = std::move(picture.data);
    image->mimeType = picture.mimeType;
    image->altText = QFileInfo(path).fileName();
    image->width = width;
    image->height = height;
    // The picture goes after the caret's block, so a paragraph holding the caret is not split.
    section->insertBlock(d->cursor->position().block + 1, std::move(image));
    d->endStructural();
    return true;
}

// Gives the encoded bytes as they were stored; getControlImageMime tells how to read them. Both
// are empty when the indices do not name a picture.
QByteArray BxEditorViewModel::getControlImageData(int sectionIdx, int blockIdx)
{
    const BxImage *image = pictureAt(d.get(), sectionIdx, blockIdx);
    return image ? image->data : QByteArray();
}

QString BxEditorViewModel::getControlImageMime(int sectionIdx, int blockIdx)
{
    const BxImage *image = pictureAt(d.get(), sectionIdx, blockIdx);
    return image ? image->mimeType : QString();
}

// Drops the result of insertPicture, so a caller that must know about a refused file has to call
// that one instead.
void BxEditorViewModel::insertImage(const QUrl &fileUrl) { insertPicture(fileUrl); }

// Runs an at-caret operation of the canvas and marks the document when the
// canvas changed it.
static bool canvasPictureEdit(BxEditorViewModelPrivate *d, bool answer)
{
    // The canvas call is an argument of this function and has already run here, so the callers
    // test readOnly or formatLocked before they call it.
    if (answer && d->document)
        d->canvasEditSequence();
    return answer;
}

bool BxEditorViewModel::resizeImageAtCursor(double w, double h)
{
    if (d->readOnly)
        return false;
    return canvasPictureEdit(d.get(), d->callCanvas<bool>("canvasResizeImageAtCursor", false, w, h));
}

// imageIndex counts from 1 in document order, the same order and the same blocks as imageCount. An
// index beyond the last picture moves nothing.
void BxEditorViewModel::goToImage(int imageIndex)
{
    if (!d->document || imageIndex < 1)
        return;
    Q_EMIT aboutToSave();
    int n = 0;
    for (int s = 0; s < d->document->sectionCount(); ++s) {
        const BxSection *section = d->document->section(s);
        for (int b = 0; b < section->blockCount(); ++b) {
            // The type test short-circuits, so n grows only on pictures. With a paragraph followed
            // by two pictures, index 2 stops at block 2.
            if (section->blocks.at(b)->type() == BxBlockType::Image && ++n == imageIndex) {
                goToBlock(s, b);
                return;
            }
        }
    }
}

// Counts the blocks directly in each section's body. Headers, footers and pictures nested inside
// other blocks are not visited, and goToImage must keep to the same rule or its numbers stop
// matching.
int BxEditorViewModel::imageCount()
{
    Q_EMIT aboutToSave();
    if (!d->document)
        return 0;
    int n = 0;
    for (int s = 0; s < d->document->sectionCount(); ++s) {
        for (const auto &block : d->document->section(s)->blocks)
            n += block->type() == BxBlockType::Image ? 1 : 0;
    }
    return n;
}

// Guarded by formatLocked() where the resizing, cropping and arranging calls test readOnly.
bool BxEditorViewModel::setImageWrap(const QString &mode)
{
    if (d->formatLocked())
        return false;
    return canvasPictureEdit(d.get(), d->callCanvas<bool>("canvasSetImageWrap", false, mode));
}

QString BxEditorViewModel::imageWrap() { return d->callCanvas<QString>("canvasImageWrap", QString()); }

bool BxEditorViewModel::resetImageSize()
{
    if (d->readOnly)
        return false;
    return canvasPictureEdit(d.get(), d->callCanvas<bool>("canvasResetImageSizeAtCursor", false));
}

QVariantMap BxEditorViewModel::imageSizeAtCursor()
{
    return d->callCanvas<QVariantMap>("canvasImageSizeAtCursor", QVariantMap());
}

bool BxEditorViewModel::cropImage(double left, double top, double right, double bottom)
{
    if (d->readOnly)
        return false;
    return canvasPictureEdit(
        d.get(), d->callCanvas<bool>("canvasCropImageAtCursor", false, left, top, right, bottom));
}

QVariantList BxEditorViewModel::imageCrop()
{
    return d->callCanvas<QVariantList>("canvasImageCropAtCursor", QVariantList());
}

bool BxEditorViewModel::arrangeImage(int step)
{
    if (d->readOnly)
        return false;
    return canvasPictureEdit(d.get(), d->callCanvas<bool>("canvasArrangeFloatAtCursor", false, step));
}

// The lock is kept by the canvas, not the document, so setting it records no edit and works in a
// read-only document too.
bool BxEditorViewModel::imageAspectLocked()
{
    return d->callCanvas<bool>("imageAspectLocked", false);
}

void BxEditorViewModel::setImageAspectLocked(bool on) { d->runCanvas("setImageAspectLocked", on); }

} // namespace brixo::Ui
