#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace brixo::Doc {
class BxDocument;
}

namespace brixo::Html {

// The HTML file a document was read from, kept with the document so that a
// save back to HTML keeps the file's own markup: its head, style sheet,
// classes and attributes stay as they were, and only the words the user
// typed change. Only the HTML reader and writer use it.
class BxHtmlSource
{
public:
    // Keeps the file's `bytes`, read from the folder `folder`, with `doc`.
    static void keep(brixo::Doc::BxDocument &doc, const QByteArray &bytes, const QString &folder);

    // The bytes to write for `doc` at `path`: the file's own bytes when the
    // document is as it was read, those bytes with the typed words put in
    // where they stand when only the words of paragraphs (table cells
    // included) changed and the result reads back as the document. Nothing
    // when the document keeps no file, is written to another folder, or
    // changed otherwise: it is then written whole.
    static std::optional<QByteArray> bytes(const brixo::Doc::BxDocument &doc, const QString &path);
};

inline constexpr char kHtmlSourcePart[] = "html-source";
inline constexpr char kHtmlFolderPart[] = "html-source-folder";

} // namespace brixo::Html
