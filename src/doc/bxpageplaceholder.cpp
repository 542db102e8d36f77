/*
 * Finds the page placeholders in header and footer text one at a time, and strips them by
 * repeating that search.
 */
#include "doc/bxpageplaceholder.h"

namespace brixo::Doc {

BxPagePlaceholder nextPagePlaceholder(const QString &text, qsizetype from)
{
    static const QLatin1String page("{page}");
    static const QLatin1String pages("{pages}");
    const qsizetype onePage = text.indexOf(page, from);
    const qsizetype count = text.indexOf(pages, from);
    if (onePage < 0 && count < 0)
        return {};
    const bool pageCount = onePage < 0 || (count >= 0 && count < onePage);
    return {pageCount ? count : onePage, pageCount ? pages.size() : page.size(), pageCount};
}

QString withoutPagePlaceholders(QString text)
{
    // Searching goes on from the cut itself, where the following text has moved: "a{page}{pages}"
    // finds 1, then 1 again.
    for (BxPagePlaceholder found = nextPagePlaceholder(text, 0); found.at >= 0;
         found = nextPagePlaceholder(text, found.at))
        text.remove(found.at, found.length);
    return text;
}

} // namespace brixo::Doc
