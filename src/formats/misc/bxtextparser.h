#pragma once

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace brixo::Doc {
class BxBlock;
class BxDocument;
}

namespace brixo::Misc {

// Reads a plain-text file as the text it is: one paragraph a line, blank
// lines and leading white space included. How the file was laid out (its
// encoding, byte-order mark, line end and whether the last line is ended)
// is kept with the document, so that a save gives back the bytes read plus
// the user's edits. The document counts as Markdown, the format whose view
// shows its source.
class BxTextParser
{
public:
    std::optional<brixo::Doc::BxDocument> open(const QString &path);
    QString lastError() const { return m_lastError; }

    // The paragraphs of `text`, whose lines are ended by line feeds and
    // whose last line is not: one a line, or, past the number of paragraphs
    // a read may build, lines grouped so that all of the text is kept.
    static std::vector<std::unique_ptr<brixo::Doc::BxBlock>> paragraphsOf(const QString &text);

private:
    QString m_lastError;
};

} // namespace brixo::Misc
