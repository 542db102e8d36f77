#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>

namespace brixo::Misc {

class BxPdfReaderPrivate;

// Page count, page sizes (points) and page pictures of a PDF file, through
// Qt PDF. No text is extracted.
class BxPdfReader
{
public:
    BxPdfReader();
    ~BxPdfReader();
    BxPdfReader(const BxPdfReader &) = delete;
    BxPdfReader &operator=(const BxPdfReader &) = delete;

    // Empty on success, else the reason.
    std::optional<QString> load(const QString &path);
    // At most BxPdfLimits::maxPages.
    int pageCount() const;
    // Empty after a complete load; names the pages left out of a longer file.
    QString lastError() const;
    QSizeF pageSize(int page) const;
    // A page scaled from points at `dpi`; held to BxPdfLimits::maxPagePixels
    // by rendering a very large page at a lower resolution.
    QImage renderPage(int page, int dpi) const;

private:
    std::unique_ptr<BxPdfReaderPrivate> d;
};

struct BxPdfLimits
{
    int maxPages = 2000;
    qint64 maxPagePixels = 16LL * 1024 * 1024;
};

} // namespace brixo::Misc
