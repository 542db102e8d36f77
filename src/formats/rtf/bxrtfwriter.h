#pragma once

#include <QString>

namespace brixo::Doc {
class BxDocument;
}

namespace brixo::Rtf {

// Writes a document model as RTF with the program's own destinations beside
// the standard words. Built on the caller's stack for one call.
class BxRtfWriter
{
public:
    // Replaces the file at `path` only once the whole text is written.
    bool write(const brixo::Doc::BxDocument &doc, const QString &path);
    QString toRtf(const brixo::Doc::BxDocument &doc) const;
    QString lastError() const { return m_lastError; }

private:
    QString m_lastError;
};

} // namespace brixo::Rtf
