/*
 * Decides between which characters of mixed Latin and East Asian text a line may break, and moves
 * a break Qt has already made where it offends. The predicates look only at the string, while the
 * three rule functions change the QTextLine in place and read its new extent back. They have to
 * run before the next line is created, because that line starts where this one ends.
 */
#include "text/bxlinebreaking.h"

#include <QTextLine>

namespace brixo::Doc {

bool isLineStartForbidden(QChar c)
{
    switch (c.unicode()) {
    case '!': case ')': case ',': case '.': case ':': case ';': case '?': case ']': case '}':
    case 0x00B7: case 0x2015: case 0x2025: case 0x2026: case 0x203B: case 0x3001:
    case 0x3002: case 0x3009: case 0x300B: case 0x300D: case 0x300F: case 0x3011:
    case 0x3015: case 0x3017: case 0x3019: case 0x301B: case 0xFF01: case 0xFF09:
    case 0xFF0C: case 0xFF0E: case 0xFF1A: case 0xFF1B: case 0xFF1F: case 0xFF3D:
    case 0xFF5D: case 0xFF5E:
        return true;
    default:
        return false;
    }
}

bool isLineEndForbidden(QChar c)
{
    switch (c.unicode()) {
    case '(': case '[': case '{':
    case 0x2018: case 0x201C: case 0x3008: case 0x300A: case 0x300C: case 0x300E:
    case 0x3010: case 0x3014: case 0x3016: case 0x3018: case 0x301A: case 0xFF08:
    case 0xFF3B: case 0xFF5B:
        return true;
    default:
        return false;
    }
}

namespace {

// Printable ASCII counts whole, punctuation included, so "3.14" or "a-b" holds together. The bound
// 0x1100 is where Hangul Jamo begin: Hangul, kana and ideographs lie above it and may part
// anywhere.
bool isWordChar(QChar c)
{
    const ushort u = c.unicode();
    if (u >= 0x21 && u <= 0x7E)
        return true;
    return u < 0x1100 && c.isLetterOrNumber();
}

bool isSpace(QChar c) { return c == QLatin1Char(' ') || c == QChar(0x3000) || c == QChar(0x00A0); }

// Adds the closing quotes 0x2019 and 0x201D, which isLineStartForbidden lets through.
bool isHangingMark(QChar c)
{
    return isLineStartForbidden(c) || c.unicode() == 0x2019 || c.unicode() == 0x201D;
}

qreal xAt(const QTextLine &line, int p) { return line.cursorToX(p) - line.x(); }

} // namespace

bool canBreakBetween(const QString &text, int p)
{
    if (p <= 0 || p >= text.size())
        return false;
    const QChar before = text.at(p - 1);
    const QChar at = text.at(p);
    if (isSpace(before) || isSpace(at) || isLineStartForbidden(at) || isLineEndForbidden(before))
        return false;
    // Must precede the word test: in "a(" both characters are word characters, which would
    // otherwise forbid the break.
    if (isLineEndForbidden(at))
        return true;
    return !(isWordChar(before) && isWordChar(at));
}

bool isHangingPunctuationAt(const QString &text, int p)
{
    if (p <= 0 || p >= text.size())
        return false;
    if (!isHangingMark(text.at(p)))
        return false;
    const QChar before = text.at(p - 1);
    if (isSpace(before) || isHangingMark(before))
        return false;
    // Only a lone mark hangs: in "a.)" neither the stop nor the bracket qualifies, as each has the
    // other beside it.
    if (p + 1 < text.size() && isHangingMark(text.at(p + 1)))
        return false;
    return true;
}

void applyLineStartRule(QTextLine &line, const QString &text, qreal width, qreal allowance)
{
    const int a = line.textStart();
    const int b = a + line.textLength();
    if (b <= 0 || b >= text.size() || !isLineStartForbidden(text.at(b)))
        return;
    line.setLineWidth(width + allowance);
    // The wider line is kept only if it grew and the next line no longer opens with a forbidden
    // character.
    const int newEnd = line.textStart() + line.textLength();
    if (newEnd > b && (newEnd >= text.size() || !isLineStartForbidden(text.at(newEnd))))
        return;
    // Cut before the last character that may start a line, so that it goes
    // down together with the forbidden starters.
    int k = b - 1;
    // With "ab.)" and b at the bracket, k steps from the stop to "b". It stays above a, so the
    // line is not emptied.
    while (k > a + 1 && isLineStartForbidden(text.at(k)))
        --k;
    line.setLineWidth(width);
    const qreal xk = xAt(line, k);
    if (k > a && xk > 1)
        line.setLineWidth(qMax(xk - 0.5, 1.0));
}

void applyLineEndRule(QTextLine &line, const QString &text)
{
    // Each pass narrows the line to 95% of its text, 200 to 190 say, and looks at the new end; it
    // gives up after four passes or once the end stays put.
    for (int attempt = 0; attempt < 4; ++attempt) {
        const int a = line.textStart();
        const int end = a + line.textLength();
        if (line.textLength() <= 1 || end > text.size())
            return;
        // Trailing spaces belong to the line; look at the last real character.
        int last = end - 1;
        while (last > a && isSpace(text.at(last)))
            --last;
        if (!isLineEndForbidden(text.at(last)))
            return;
        const qreal w = 0.95 * line.naturalTextWidth();
        if (w <= 0)
            return;
        line.setLineWidth(w);
        if (line.textStart() + line.textLength() == end)
            return;
    }
}

void adjustBreakKeepWord(QTextLine &line, const QString &text, qreal width)
{
    const int a = line.textStart();
    const int b = a + line.textLength();
    if (!(a < b && b < text.size()))
        return;
    // The line swallows the whole run of spaces, so the next one starts with a visible character.
    if (isSpace(text.at(b))) {
        int e = b;
        while (e < text.size() && isSpace(text.at(e)))
            ++e;
        line.setNumColumns(e - a, width);
        return;
    }
    if (isHangingPunctuationAt(text, b)) {
        int e = b + 1;
        while (e < text.size() && isSpace(text.at(e)))
            ++e;
        line.setNumColumns(e - a, qMax(width, xAt(line, b + 1)));
        return;
    }
    // Walks back to the nearest permitted break: "foo bar" cut before "r" goes back to 4 columns,
    // "foo ". If none is found, the word fills the line and Qt's break stands.
    for (int p = b; p > a; --p) {
        if (isSpace(text.at(p - 1)) || canBreakBetween(text, p)) {
            if (p != b)
                line.setNumColumns(p - a, width);
            return;
        }
    }
}

} // namespace brixo::Doc
