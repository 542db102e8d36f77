#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace brixo::Doc {
class BxDocument;
}

namespace brixo::Rtf {

class BxRtfParserPrivate;

// Reads RTF text, with the program's own destinations, into a document
// model. Built on the caller's stack for one file. Any text that starts as
// RTF yields a document however damaged the rest is.
class BxRtfParser
{
public:
    BxRtfParser();
    ~BxRtfParser();
    BxRtfParser(const BxRtfParser &) = delete;
    BxRtfParser &operator=(const BxRtfParser &) = delete;

    std::optional<brixo::Doc::BxDocument> open(const QString &path);
    std::optional<brixo::Doc::BxDocument> parse(const QString &text);
    QString lastError() const;

private:
    std::unique_ptr<BxRtfParserPrivate> d;
};

} // namespace brixo::Rtf
