#pragma once

#include <QString>

#include <optional>

namespace brixo::Doc {
class BxDocument;
}

namespace brixo::Hwp {

// Reads a binary HWP 5.0 document (a compound file) into a document model:
// paragraphs with their text, runs and formats, tables, page size, margins
// and columns. Built on the caller's stack for one file; keeps nothing.
class BxHwpParser
{
public:
    std::optional<brixo::Doc::BxDocument> open(const QString &path);
    // Empty after a successful open; otherwise why the file was refused.
    QString lastError() const { return m_lastError; }

private:
    QString m_lastError;
};

} // namespace brixo::Hwp
