#pragma once

#include <QString>

namespace brixo::Doc {
class BxDocument;
}

namespace brixo::Misc {

// Writes the body of a document as UTF-8 text: paragraphs separated by a
// blank line, table rows as cells joined by " | ", page breaks as form feeds.
class BxTextWriter
{
public:
    bool write(const brixo::Doc::BxDocument &doc, const QString &path);
    static QString toText(const brixo::Doc::BxDocument &doc);
    QString lastError() const { return m_lastError; }

private:
    QString m_lastError;
};

} // namespace brixo::Misc
