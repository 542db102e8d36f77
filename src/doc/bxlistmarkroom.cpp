/*
 * Estimates the width of a list item's mark from fixed per-character shares of an em, with no font
 * consulted, and builds the mark of a level's first item from its level text.
 */
#include "doc/bxlistmarkroom.h"

#include <algorithm>

namespace brixo::Doc {

double listMarkRoom(const QString &mark, double size)
{
    double width = 0;
    for (const QChar c : mark) {
        const char16_t u = c.unicode();
        // The high surrogate before it already counted a full em, so a pair is one character wide.
        if (c.isLowSurrogate())
            continue;
        if (u == u'.' || u == u',' || u == u':' || u == u';' || u == u'i' || u == u'l' || u == u'I' || u == u'j')
            width += 0.27;
        else if (u == u'(' || u == u')' || u == u'[' || u == u']' || u == u' ')
            width += 0.3;
        else if (u == u'm' || u == u'w' || u == u'M' || u == u'W')
            width += 0.85;
        else if (u < 0x0250)
            width += 0.55;
        else if (u >= 0x1100)
            width += 1.0;
        else
            width += 0.6;
    }
    // At 10 points "1." takes (0.55 + 0.27 + 0.435) * 10 = 12.55 points.
    return (width + 0.3 * 1.45) * size;
}

QString firstListMark(int numberingType, const QString &levelText)
{
    // Decimal, lower and upper letters, lower and upper Roman numerals,
    // 가나다 and ㄱㄴㄷ.
    static const char16_t firsts[] = {u'1', u'a', u'A', u'i', u'I', u'\uAC00', u'\u3131'};
    // A type outside 1 to 7 falls back to "1".
    const QChar first(numberingType >= 1 && numberingType <= 7 ? firsts[numberingType - 1] : u'1');
    QString text;
    for (qsizetype i = 0; i < levelText.size(); ++i) {
        // Only one digit is taken after the percent sign: type 2 turns "%1.%2)" into "a.a)".
        if (levelText.at(i) == u'%' && i + 1 < levelText.size() && levelText.at(i + 1).isDigit()) {
            text += first;
            ++i;
        } else {
            text += levelText.at(i);
        }
    }
    return text;
}

} // namespace brixo::Doc
