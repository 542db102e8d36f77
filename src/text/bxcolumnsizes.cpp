// Columns of unequal widths, as an HWPX column control states them: with
// sameSz="0" each hp:colSz gives its column's width and the gap after it.

#include "text/bxtextlayouter_p.h"

#include <QXmlStreamReader>

namespace brixo::Doc {

QList<qreal> statedColumnSizes(const QByteArray &markup, int count)
{
    if (count < 2 || count > 16 || !markup.contains("colSz"))
        return {};
    // The control is kept without its namespace declarations.
    QXmlStreamReader reader(markup);
    reader.setNamespaceProcessing(false);
    QList<qreal> sizes;
    bool sameSize = true;
    while (!reader.atEnd() && sizes.size() <= 2 * count) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = reader.name();
        const QXmlStreamAttributes attributes = reader.attributes();
        if (name.endsWith(u"colPr")) {
            sameSize = attributes.value(QLatin1String("sameSz")) != u"0";
        } else if (name.endsWith(u"colSz")) {
            const qreal width = attributes.value(QLatin1String("width")).toDouble() / 100.0;
            const qreal gap = attributes.value(QLatin1String("gap")).toDouble() / 100.0;
            if (!(width > 0 && width < MaxLength) || !(gap >= 0 && gap < MaxLength))
                return {};
            sizes << width << gap;
        }
    }
    if (sameSize || sizes.size() != 2 * count)
        return {};
    return sizes;
}

} // namespace brixo::Doc
