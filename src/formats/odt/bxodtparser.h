#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace brixo::Doc {
class BxDocument;
}

namespace brixo::Odt {

class BxOdtParserPrivate;

// Reads an OpenDocument Text package into the document model. Built on the
// caller's stack for one call; keeps nothing afterwards and never throws.
class BxOdtParser
{
public:
    BxOdtParser();
    ~BxOdtParser();
    BxOdtParser(const BxOdtParser &) = delete;
    BxOdtParser &operator=(const BxOdtParser &) = delete;

    // Unpacks the package at `path` and reads it. Nothing on failure.
    std::optional<brixo::Doc::BxDocument> open(const QString &path);
    // Reads an already unpacked package folder.
    std::optional<brixo::Doc::BxDocument> parseFromDir(const QString &dir);

    // Why the last call returned nothing; or, beside a returned document, the
    // part that broke off early (XML error), whose content read so far is kept.
    QString lastError() const;

private:
    std::unique_ptr<BxOdtParserPrivate> d;
};

} // namespace brixo::Odt
