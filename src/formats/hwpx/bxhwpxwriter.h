#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

namespace brixo::Doc {
class BxDocument;
}

namespace brixo::Hwpx {

class BxHwpxWriterPrivate;

// Writes one document model as an HWPX package. Parts of the package the
// document was read from are carried over where the model cannot express
// them; a document that is not modified gets its source parts back byte for
// byte. Built on the caller's stack for one file; it keeps nothing after the
// call and never throws.
class BxHwpxWriter
{
public:
    BxHwpxWriter();
    ~BxHwpxWriter();
    BxHwpxWriter(const BxHwpxWriter &) = delete;
    BxHwpxWriter &operator=(const BxHwpxWriter &) = delete;

    // Writes the package to `path`. The file there is replaced only once the
    // whole package has been written; on failure it is left as it was and
    // lastError() names the reason.
    bool write(const brixo::Doc::BxDocument &document, const QString &path);

    // The thumbnail of the document's first page, as PNG bytes, that the
    // package shows as its preview picture. The writer lays nothing out
    // itself: the caller renders the page. Without one (or with bytes that
    // are not a PNG picture), a modified document gets no preview picture
    // rather than the stale one of its source package.
    void setPreviewImage(const QByteArray &png);

    // Lays the package out as files below `dir` without packing it.
    bool writeToDir(const brixo::Doc::BxDocument &document, const QString &dir);

    QString lastError() const;

private:
    std::unique_ptr<BxHwpxWriterPrivate> d;
};

} // namespace brixo::Hwpx
