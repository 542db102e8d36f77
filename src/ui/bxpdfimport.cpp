/*
 * Turns a PDF into a document of pictures: each page is rendered to an image, stored as PNG and
 * added as one block to a single section. The first page's size sets up that section, and the
 * pages after it are shrunk where needed to fit the same area. A file that does not load gives no
 * document.
 */
#include "ui/bxdocumentio.h"

#include "doc/bximage.h"
#include "formats/misc/bxpdfreader.h"

#include <QBuffer>
#include <QImage>

#include <algorithm>
#include <memory>

namespace brixo::Ui {

using brixo::Doc::BxDocument;

namespace {
constexpr int PageDpi = 150;
constexpr double PageMargin = 6.0;
} // namespace

std::optional<BxDocument> importPdfPages(const QString &path)
{
    brixo::Misc::BxPdfReader reader;
    // load() returns a value that tests true on failure.
    if (reader.load(path))
        return std::nullopt;

    BxDocument document;
    brixo::Doc::BxSection *section = document.sectionCount() > 0 ? document.section(0)
                                                                 : document.addSection();
    const QSizeF firstPage = reader.pageSize(0);
    // Without a usable first page size the section keeps the page setup it came with, and the area
    // below is worked out from that.
    if (firstPage.width() > 1 && firstPage.height() > 1) {
        brixo::Doc::BxPageSetup &setup = section->pageSetup;
        setup.paperSize = brixo::Doc::PaperCustom;
        setup.customSize = firstPage;
        setup.margins.top = PageMargin;
        setup.margins.bottom = PageMargin;
        setup.margins.left = PageMargin;
        setup.margins.right = PageMargin;
    }
    const brixo::Doc::BxPageSetup &setup = section->pageSetup;
    const double availableWidth = setup.effectivePageWidth() - setup.margins.left
                                  - setup.margins.right;
    const double availableHeight = setup.effectivePageHeight() - setup.margins.top
                                   - setup.margins.bottom;

    for (int page = 0; page < reader.pageCount(); ++page) {
        const QImage image = reader.renderPage(page, PageDpi);
        if (image.isNull())
            continue;
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");

        QSizeF natural = reader.pageSize(page);
        // A page without a usable size takes it from its image: 1240 pixels at 150 per inch make
        // 1240 * 72 / 150 = 595.2 points.
        if (natural.width() <= 1 || natural.height() <= 1)
            natural = QSizeF(image.width() * 72.0 / PageDpi, image.height() * 72.0 / PageDpi);
        double scale = 1.0;
        // The smallest ratio keeps the proportions, and the 1.0 stops small pages from being
        // enlarged. A page of 600 x 800 in an area of 588 x 830 gets min(0.98, 1.0375, 1.0) = 0.98
        // and becomes 588 x 784.
        if (availableWidth > 1 && availableHeight > 1)
            scale = std::min({availableWidth / natural.width(),
                              availableHeight / natural.height(), 1.0});

        auto picture = std::make_unique<brixo::Doc::BxImage>();
        picture->data = png;
        picture->mimeType = QStringLiteral("image/png");
        picture->width = natural.width() * scale;
        picture->height = natural.height() * scale;
        picture->pageBreakBefore = page > 0;
        section->addBlock(std::move(picture));
    }
    return document;
}

} // namespace brixo::Ui
