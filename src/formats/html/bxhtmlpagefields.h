#pragma once

// Page numbers in a web page or a book of pages that flow: neither has pages
// of its own, so a page number or page count is written as an empty element
// that names the field, <span data-bx-field="page"></span> (or "pages"): a
// browser or reading system shows nothing for it, and the readers of HTML
// and EPUB make it the field again.

#include <QString>

namespace brixo::Html {

// The attribute that names a page field on its element.
inline constexpr char kPageFieldAttribute[] = "data-bx-field";

// The attribute's value for a page number, or for the page count.
QString pageFieldValue(bool pageCount);

// The model's placeholder for the field the attribute's value names
// ("{page}", "{pages}"); empty for any other value.
QString pageFieldPlaceholder(const QString &value);

// `html` (text already escaped) with each page placeholder written as the
// field's element.
QString withPageFieldElements(const QString &html);

} // namespace brixo::Html
