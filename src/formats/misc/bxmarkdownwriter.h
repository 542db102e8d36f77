#pragma once

#include <QString>

namespace brixo::Doc {
class BxDocument;
struct BxSection;
}

namespace brixo::Misc {

// Writes a document in the Markdown dialect that BxMarkdownParser reads.
// Nothing is escaped: text that looks like Markdown reads back as Markdown.
// A document read from a Markdown file is written as the file's own text
// for every block the user left as it was (BxMarkdownSource), with the
// file's line end and byte-order mark.
class BxMarkdownWriter
{
public:
    bool write(const brixo::Doc::BxDocument &doc, const QString &path);
    // The writer's form of the whole document, or of one section's body.
    static QString toMarkdown(const brixo::Doc::BxDocument &doc);
    static QString toMarkdown(const brixo::Doc::BxSection &section);
    // What a save writes, lines ended by line feeds: the file's own text
    // where the document keeps it, else the writer's form.
    static QString sourceText(const brixo::Doc::BxDocument &doc);
    QString lastError() const { return m_lastError; }

private:
    QString m_lastError;
};

} // namespace brixo::Misc
