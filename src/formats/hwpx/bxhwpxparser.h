#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace brixo::Doc {
class BxDocument;
}

namespace brixo::Hwpx {

class BxHwpxParserPrivate;

// Reads one HWPX package (or its unpacked folder) into a document model. Built
// on the caller's stack for one file; it keeps nothing after the call.
class BxHwpxParser
{
public:
    BxHwpxParser();
    ~BxHwpxParser();
    BxHwpxParser(const BxHwpxParser &) = delete;
    BxHwpxParser &operator=(const BxHwpxParser &) = delete;

    // Unpacks the package at `path` and reads it; a folder path is read from the
    // folder of the same base name beside it. Nothing on failure (see lastError).
    std::optional<brixo::Doc::BxDocument> open(const QString &path);
    // Reads an unpacked package folder.
    std::optional<brixo::Doc::BxDocument> parseFromDir(const QString &dir);

    // Empty after a complete read; names the failure, or the sections that could
    // not be read when a document was still returned.
    QString lastError() const;
    int failedSectionCount() const;

    BxHwpxParserPrivate *d_func() { return d.get(); }

private:
    std::unique_ptr<BxHwpxParserPrivate> d;
};

} // namespace brixo::Hwpx
