#pragma once

#include <QString>

#include <optional>

namespace brixo::Doc {
class BxDocument;
}

namespace brixo::Misc {

// Reads a plain-text file: one paragraph per block of text between blank
// lines. The document counts as Markdown, the format it is saved in.
class BxTextParser
{
public:
    std::optional<brixo::Doc::BxDocument> open(const QString &path);
    QString lastError() const { return m_lastError; }

private:
    QString m_lastError;
};

} // namespace brixo::Misc
