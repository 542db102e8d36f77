/*
 * Builds a text document from the model, has its layouter paint page 0 onto a white image, and can
 * encode that image as PNG bytes.
 */
#include "text/bxfirstpagepicture.h"

#include "text/bxdocumentbuilder.h"
#include "text/bxtextlayouter.h"

#include <QBuffer>
#include <QPainter>

namespace brixo::Doc {

QImage firstPagePicture(const BxDocument &document, int longerSide)
{
    if (longerSide < 1)
        return {};
    const std::unique_ptr<BxExtendedDocument> text = buildExtendedDocument(document);
    // The document owns its layouter, so `text` must stay alive until painting is done.
    auto *layouter = qobject_cast<BxTextLayouter *>(text->documentLayout());
    if (!layouter || layouter->pageCount() < 1)
        return {};
    const qreal width = layouter->pageWidth();
    const qreal height = layouter->pageHeight();
    // Negated comparisons turn away NaN as well as zero, before the division below.
    if (!(width > 0) || !(height > 0))
        return {};
    // One factor keeps the proportions: a 600 by 800 page at 1024 gets 1.28, giving 768 by 1024.
    const qreal scale = longerSide / qMax(width, height);
    const QSize size(qMax(1, qRound(width * scale)), qMax(1, qRound(height * scale)));
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.scale(scale, scale);
    layouter->drawPage(&painter, 0);
    painter.end();
    return picture;
}

QByteArray firstPagePreviewPng(const BxDocument &document)
{
    const QImage picture = firstPagePicture(document, 1024);
    if (picture.isNull())
        return {};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // A failed write yields an empty array, not the bytes written so far.
    if (!picture.convertToFormat(QImage::Format_RGB888).save(&buffer, "PNG"))
        return {};
    return png;
}

} // namespace brixo::Doc
