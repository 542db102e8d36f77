/*
 * Picks the next step of a case cycle from the text's present case and rewrites text in a given
 * case.
 */
#include "ui/bxtextcase_p.h"

namespace brixo::Ui::TextCase {

Conversion nextConversion(const QString &text)
{
    // Tested first, so "123", equal to both its forms, goes to lower case.
    if (text == text.toUpper())
        return Conversion::Lower;
    if (text == text.toLower())
        return Conversion::Title;
    return Conversion::Upper;
}

QString convert(const QString &text, Conversion conversion, bool afterBreak)
{
    switch (conversion) {
    case Conversion::Lower:
        return text.toLower();
    case Conversion::Upper:
        return text.toUpper();
    case Conversion::Title:
        break;
    }
    // Lowered first, so "jean-PAUL" becomes "Jean-Paul".
    QString out = text.toLower();
    bool raise = afterBreak;
    for (QChar &c : out) {
        if (raise && c.isLetter())
            c = c.toUpper();
        raise = c.isSpace() || c == QLatin1Char('-');
    }
    return out;
}

} // namespace brixo::Ui::TextCase
