#pragma once

// Header and footer words hold the page's number as "{page}" and the number
// of pages as "{pages}"; writers turn each into their format's field.

#include <QString>

namespace brixo::Doc {

struct BxPagePlaceholder
{
    qsizetype at = -1;      // where it stands in the text; -1 for none
    qsizetype length = 0;   // its length in the text
    bool pageCount = false; // "{pages}" rather than "{page}"
};

// The first placeholder in `text` at or after `from`.
BxPagePlaceholder nextPagePlaceholder(const QString &text, qsizetype from);

// `text` without its placeholders: the words as a format without pages
// (plain text, Markdown) holds them.
QString withoutPagePlaceholders(QString text);

} // namespace brixo::Doc
