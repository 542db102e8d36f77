#pragma once

#include <QString>

class QTextCharFormat;

namespace brixo::Doc {

// The rules by which the layouter sets the height of a paragraph's lines.
// Documents of the HWP family (and of formats without a rule of their own)
// take Hancom's: a line is its font's ascent and descent times the spacing,
// at least the size the text states, and lines of large type (14 pt or
// more) keep a tenth of their height as a gap. Word documents take the
// height of the face that draws each character (ascent, descent and gap),
// ODF documents the larger of its Windows and hhea heights, both times
// the spacing.
enum class BxLineRule { Hancom, Word, Odf };

// The rule the documents of a file format are laid out by.
BxLineRule lineRuleOf(int format);

// One kind of line: its text in one character format as the layouter gets
// it (families and size), and how the rule meets it. Without text it is a
// line of the format's own face (a style's).
struct BxRuleLine
{
    const QTextCharFormat *format = nullptr;
    QString text;
    // The line of an empty paragraph.
    bool empty = false;
    // ODF lines: the factor of the document's grid metrics (1 without).
    double odfGapFactor = 1.0;
};

// How tall such a line is drawn at `factor` times single spacing.
double ruleLineHeight(const BxRuleLine &line, double factor, BxLineRule rule);

// The factor that draws the line under `to` as tall as `factor` draws it
// under `from`. Where `to` draws it the same at `factor`, `factor` stays;
// a height below what `to` draws at any factor gets the factor of that
// least height.
double convertedLineFactor(const BxRuleLine &line, double factor, BxLineRule from, BxLineRule to);

} // namespace brixo::Doc
