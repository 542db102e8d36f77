#pragma once

#include <QString>

namespace brixo::Doc {
class BxDocument;
}

namespace brixo::Misc {

// Writes a document in the Markdown dialect that BxMarkdownParser reads.
// Nothing is escaped: text that looks like Markdown reads back as Markdown.
class BxMarkdownWriter
{
public:
    bool write(const brixo::Doc::BxDocument &doc, const QString &path);
    static QString toMarkdown(const brixo::Doc::BxDocument &doc);
    QString lastError() const { return m_lastError; }

private:
    QString m_lastError;
};

} // namespace brixo::Misc
