#pragma once

#include <QString>

namespace brixo::Doc {
class BxDocument;
}

namespace brixo::Misc {

// Writes the body of a document as text. A document read from a text file
// is written as it was read: one line a paragraph, in the file's encoding,
// with its line end, its last line ended only when the file's was. Any
// other document is written as UTF-8: paragraphs separated by a blank line.
// Table rows are written as cells joined by " | ", page breaks as form feeds.
class BxTextWriter
{
public:
    bool write(const brixo::Doc::BxDocument &doc, const QString &path);
    static QString toText(const brixo::Doc::BxDocument &doc);
    // Whether the document was read from a text file (keeps its layout).
    static bool isTextFileDocument(const brixo::Doc::BxDocument &doc);
    // The text of a document read from a text file as its source view shows
    // it: the lines joined by line feeds, the last one ended when the file's
    // was. A document of no text file gives its lines joined by line feeds.
    static QString sourceText(const brixo::Doc::BxDocument &doc);
    QString lastError() const { return m_lastError; }

private:
    QString m_lastError;
};

} // namespace brixo::Misc
