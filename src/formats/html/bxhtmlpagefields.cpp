/*
 * Turns page placeholders in escaped text into empty marker elements, and a marker's value back
 * into the placeholder's text.
 */
#include "formats/html/bxhtmlpagefields.h"

#include "doc/bxpageplaceholder.h"

namespace brixo::Html {

QString pageFieldValue(bool pageCount)
{
    return pageCount ? QStringLiteral("pages") : QStringLiteral("page");
}

QString pageFieldPlaceholder(const QString &value)
{
    if (value == QLatin1String("page"))
        return QStringLiteral("{page}");
    if (value == QLatin1String("pages"))
        return QStringLiteral("{pages}");
    return {};
}

QString withPageFieldElements(const QString &html)
{
    QString out;
    qsizetype from = 0;
    for (;;) {
        const Doc::BxPagePlaceholder field = Doc::nextPagePlaceholder(html, from);
        if (field.at < 0)
            break;
        out += html.mid(from, field.at - from);
        out += QStringLiteral("<span %1=\"%2\"></span>")
                   .arg(QLatin1String(kPageFieldAttribute), pageFieldValue(field.pageCount));
        from = field.at + field.length;
    }
    // The start moves on past a found placeholder, so zero means none was found and the input goes
    // back unchanged; otherwise the text after the last one is still to be added.
    return from == 0 ? html : out + html.mid(from);
}

} // namespace brixo::Html
