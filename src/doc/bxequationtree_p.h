#pragma once

// The Hangul equation script parsed into a tree that every equation writer
// (LaTeX, MathML) walks, so that the script's grammar lives in one place.

#include <QString>

#include <vector>

namespace brixo::Doc {

struct BxEquationNode
{
    enum class Kind {
        Row,           // children side by side (a braced group, the whole script)
        Identifier,    // a letter, a word or a Greek letter
        Number,        // digits
        Operator,      // an operator or a punctuation character
        Text,          // quoted text, shown as written
        Space,         // ~ (text " "), ` (text U+2009), & and # outside a matrix
        Fraction,      // children: numerator, denominator
        SquareRoot,    // children: radicand
        Root,          // children: degree, radicand
        Scripts,       // children: base, subscript, superscript (an empty Row when absent)
        LargeOperator, // text: the operator character; children: lower limit, upper limit
        Fenced,        // text: opening delimiter, closing: closing one ("" for none); children: the content
        Matrix,        // text: the layout word (matrix, pmatrix, cases...); children: rows of cells
        Accent,        // text: the accent word (hat, bar, vec...); children: the base
    };

    Kind kind = Kind::Row;
    QString text;
    QString closing;
    std::vector<BxEquationNode> children;

    bool isEmpty() const { return kind == Kind::Row && children.empty(); }
};

// Nesting the parser follows; deeper groups are kept as text.
constexpr int MaxEquationDepth = 64;

// The script as a Row. Never fails: unknown words stay identifiers,
// unbalanced braces end at the end of the script, dangling "over", "_" and
// "^" take an empty side.
BxEquationNode parseEquationScript(const QString &script);

// The character of a large operator word ("sum" gives U+2211), or an empty
// string when the word names none.
QString largeOperatorCharacter(const QString &word);

// The script word for a symbol character (U+03B1 gives "alpha", U+2264
// "le", U+2211 "sum"), or an empty string when the script has none.
QString equationScriptWord(const QString &character);

// The accent words of the script ("hat", "bar", "vec", ...; "under" draws
// the line below) and the character each puts over (or under) its base.
QString accentCharacter(const QString &word);

} // namespace brixo::Doc
