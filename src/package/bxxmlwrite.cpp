/*
 * Filters text in one pass over its UTF-16 code units, copying what XML 1.0 allows and dropping
 * the rest.
 */
#include "bxxmlwrite.h"


namespace brixo::Doc {

QString xmlSafeText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        if (u == 0x9 || u == 0xA || u == 0xD) {
            out.append(c);
        } else if (QChar::isHighSurrogate(u)) {
            // A character above U+FFFF takes two units: U+1F600 is D83D DE00, and one step copies
            // both.
            if (i + 1 < n && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
                out.append(c);
                out.append(text.at(i + 1));
                ++i;
            }
        } else if (QChar::isLowSurrogate(u)) {
            continue;
        } else if (u >= 0x20 && u <= 0xFFFD) {
            out.append(c);
        }
    }
    return out;
}

} // namespace brixo::Doc
