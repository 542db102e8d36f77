#pragma once

#include <QString>

#include <memory>

namespace brixo::Doc {
class BxDocument;
}

namespace brixo::Html {

// Writes a document as one HTML5 file in the program's HTML dialect: plain
// HTML for every browser, with data-bx-* attributes, -bx-* properties and a
// styles script that carry what plain HTML cannot say.
class BxHtmlWriter
{
public:
    BxHtmlWriter();
    ~BxHtmlWriter();
    BxHtmlWriter(const BxHtmlWriter &) = delete;
    BxHtmlWriter &operator=(const BxHtmlWriter &) = delete;

    // Replaces the file at `path` only once the whole text is written.
    bool write(const brixo::Doc::BxDocument &document, const QString &path);
    QString lastError() const;

    // The whole HTML text of the document.
    static QString toHtml(const brixo::Doc::BxDocument &document);

    class Impl;

private:
    std::unique_ptr<Impl> d;
};

} // namespace brixo::Html
