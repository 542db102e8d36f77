#pragma once

#include <QString>

#include <memory>

namespace brixo::Doc {
class BxDocument;
}

namespace brixo::Odt {

class BxOdtWriterPrivate;

// Writes a document as an OpenDocument Text package. Built on the caller's
// stack for one call; keeps nothing afterwards and never throws.
class BxOdtWriter
{
public:
    BxOdtWriter();
    ~BxOdtWriter();
    BxOdtWriter(const BxOdtWriter &) = delete;
    BxOdtWriter &operator=(const BxOdtWriter &) = delete;

    // Writes the package to `path`; an existing file there is replaced only
    // once the new package is complete. False on failure (see lastError).
    bool write(const brixo::Doc::BxDocument &document, const QString &path);
    // Writes the unpacked package into the existing folder `dir`.
    bool writeToDir(const brixo::Doc::BxDocument &document, const QString &dir);

    QString lastError() const;

private:
    std::unique_ptr<BxOdtWriterPrivate> d;
};

} // namespace brixo::Odt
