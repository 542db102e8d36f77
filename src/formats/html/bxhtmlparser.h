#pragma once

#include "doc/bxdocument.h"

#include <QString>

#include <memory>
#include <optional>

class QIODevice;

namespace brixo::Html {

// Reads an HTML file, or HTML text taken from the clipboard, into a document.
// The source is cleaned into XHTML and read in one streaming pass; what still
// cannot be read that way opens as plain paragraphs.
class BxHtmlParser
{
public:
    BxHtmlParser();
    ~BxHtmlParser();
    BxHtmlParser(const BxHtmlParser &) = delete;
    BxHtmlParser &operator=(const BxHtmlParser &) = delete;

    std::optional<brixo::Doc::BxDocument> parseFile(const QString &path);
    std::optional<brixo::Doc::BxDocument> parse(const QString &html);
    QString lastError() const;

    class Impl;

private:
    friend std::optional<brixo::Doc::BxDocument> readHtmlText(const QString &text, const QString &folder);
    std::unique_ptr<Impl> d;
};

// The remaining bytes of `device` as UTF-8, without one leading byte-order mark.
QString readUtf8Text(QIODevice &device);

// The textual clean-up that turns HTML as people write it into XHTML.
QString cleanHtml(const QString &source);
// `xhtml` with the end tags HTML lets a file leave out (of p, li, dd, dt,
// td, th, tr, the table sections, option and optgroup) put in where a
// browser takes them; a table ends an open paragraph only with
// `tableClosesParagraph` (a page with a DOCTYPE).
QString closeImpliedElements(const QString &xhtml, bool tableClosesParagraph);
QString normalizeAttributes(const QString &attributes);
QString escapeXmlText(const QString &value);

// The tag-stripping reader used when the XHTML pass fails; always a document.
std::optional<brixo::Doc::BxDocument> parsePlainText(const QString &source);

} // namespace brixo::Html
