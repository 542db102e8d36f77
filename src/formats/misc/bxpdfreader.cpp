/*
 * Opens a PDF through Qt PDF and answers questions about its pages. A load has to succeed first:
 * until then the page count is 0, sizes are invalid and pictures are null. The capped page count
 * bounds pageSize, and renderPage goes through pageSize, so one range check serves both.
 */
#include "formats/misc/bxpdfreader.h"

#include <QFileInfo>
#include <QPdfDocument>

#include <cmath>

namespace brixo::Misc {

class BxPdfReaderPrivate
{
public:
    QString path;
    bool loaded = false;
    QPdfDocument document;
};

BxPdfReader::BxPdfReader() : d(std::make_unique<BxPdfReaderPrivate>()) {}
BxPdfReader::~BxPdfReader() = default;

std::optional<QString> BxPdfReader::load(const QString &path)
{
    // Both path checks come before the close, so an empty or missing path leaves the document
    // loaded earlier in use.
    if (path.isEmpty())
        return QStringLiteral("Empty file path");
    if (!QFileInfo::exists(path))
        return QStringLiteral("File not found: %1").arg(path);
    d->document.close();
    d->path.clear();
    d->loaded = false;
    const QPdfDocument::Error error = d->document.load(path);
    switch (error) {
    case QPdfDocument::Error::None:
        d->path = path;
        d->loaded = true;
        return std::nullopt;
    case QPdfDocument::Error::InvalidFileFormat:
        return QStringLiteral("Invalid PDF format");
    case QPdfDocument::Error::IncorrectPassword:
        return QStringLiteral("PDF requires a password");
    case QPdfDocument::Error::UnsupportedSecurityScheme:
        return QStringLiteral("Unsupported PDF security scheme");
    default:
        return QStringLiteral("Unknown PDF error");
    }
}

QString BxPdfReader::lastError() const
{
    // Asks the document itself, since pageCount is already capped and could not show the excess.
    if (!d->loaded || d->document.pageCount() <= BxPdfLimits().maxPages)
        return QString();
    return QStringLiteral("PDF has %1 pages; only the first %2 were read")
        .arg(d->document.pageCount())
        .arg(BxPdfLimits().maxPages);
}

int BxPdfReader::pageCount() const
{
    return d->loaded ? std::min(d->document.pageCount(), BxPdfLimits().maxPages) : 0;
}

QSizeF BxPdfReader::pageSize(int page) const
{
    if (!d->loaded || page < 0 || page >= pageCount())
        return QSizeF();
    return d->document.pagePointSize(page);
}

QImage BxPdfReader::renderPage(int page, int dpi) const
{
    const QSizeF points = pageSize(page);
    if (!points.isValid() || dpi <= 0)
        return QImage();
    double scale = dpi / 72.0;
    const double pixels = points.width() * scale * points.height() * scale;
    const double cap = double(BxPdfLimits().maxPagePixels);
    // The scale acts on both sides, so the square root brings the area down to the cap: 8192 x
    // 8192 points at 72 dpi is four times the cap, the scale halves and the picture is 4096 x
    // 4096.
    if (pixels > cap)
        scale *= std::sqrt(cap / pixels);
    const QSize size(int(points.width() * scale), int(points.height() * scale));
    if (size.width() < 1 || size.height() < 1)
        return QImage();
    return d->document.render(page, size);
}

} // namespace brixo::Misc
