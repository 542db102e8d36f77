#pragma once

#include "doc/bxdocument.h"

#include <QString>

#include <memory>
#include <optional>

namespace brixo::Docx {

class BxDocxParserPrivate;

// Reads an Office Open XML word-processing package (.docx) into a document.
// Built on the caller's stack for one file; keeps nothing afterwards and never
// throws. When nothing comes back, lastError() says why in English.
class BxDocxParser
{
public:
    BxDocxParser();
    ~BxDocxParser();
    BxDocxParser(const BxDocxParser &) = delete;
    BxDocxParser &operator=(const BxDocxParser &) = delete;

    // Reads the package at `path`, each part straight from the archive in
    // memory; the document's file path is `path`.
    std::optional<brixo::Doc::BxDocument> open(const QString &path);
    // Reads a package that is already unpacked in `dir`.
    std::optional<brixo::Doc::BxDocument> parseFromDir(const QString &dir);

    // The last error text; never cleared, so it may also describe a problem
    // that did not stop the read (a refused nested table, say).
    QString lastError() const;

private:
    std::unique_ptr<BxDocxParserPrivate> d;
};

} // namespace brixo::Docx
