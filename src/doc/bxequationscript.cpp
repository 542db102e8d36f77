// The Hangul equation script in LaTeX, written from the parsed script.

#include "doc/bxequationscript.h"

#include "doc/bxequationtree_p.h"

#include <QStringList>

namespace brixo::Doc {

namespace {

using Node = BxEquationNode;
using Kind = BxEquationNode::Kind;

// Text shown as it is: braces in it must not group.
QString shownText(QString text)
{
    // The full-width forms U+FF5B and U+FF5D stand in for the braces, so a quoted "{x" cannot open
    // a group and unbalance a surrounding \frac{}{}.
    text.replace(QLatin1Char('{'), QChar(0xFF5B));
    text.replace(QLatin1Char('}'), QChar(0xFF5D));
    return text;
}

QString latexOperator(const QString &character)
{
    // The empty check comes first because at(0) needs a character. U+222B has no case of its own
    // and takes the default, \int.
    switch (character.isEmpty() ? 0 : character.at(0).unicode()) {
    case 0x2211: return QStringLiteral("\\sum");
    case 0x220F: return QStringLiteral("\\prod");
    case 0x222E: return QStringLiteral("\\oint");
    default: return QStringLiteral("\\int");
    }
}

QString latex(const Node &node)
{
    // Recurses down the tree, so the parser's nesting limits also bound the stack here. A child
    // that is not there reads as an empty string.
    const auto child = [&node](std::size_t i) {
        return i < node.children.size() ? latex(node.children[i]) : QString();
    };
    switch (node.kind) {
    case Kind::Row: {
        QString out;
        for (const Node &part : node.children)
            out += latex(part);
        return out;
    }
    case Kind::Text:
    case Kind::Identifier:
    case Kind::Number:
    case Kind::Operator:
    case Kind::Space:
        return shownText(node.text);
    case Kind::Fraction:
        // Both arguments go into one arg() call, which substitutes in a single pass: a "%2" that
        // comes from the numerator's own text is left alone.
        return QStringLiteral("\\frac{%1}{%2}").arg(child(0), child(1));
    case Kind::SquareRoot:
        return QStringLiteral("\\sqrt{%1}").arg(child(0));
    case Kind::Root:
        return QStringLiteral("\\sqrt[%1]{%2}").arg(child(0), child(1));
    case Kind::Scripts: {
        // The children are base, subscript and superscript, and item() pushes all three, so
        // indexes 1 and 2 exist. "x^2" gives "{x}^{2}".
        QString out = QLatin1Char('{') + child(0) + QLatin1Char('}');
        if (!node.children[1].isEmpty())
            out += QStringLiteral("_{") + child(1) + QLatin1Char('}');
        if (!node.children[2].isEmpty())
            out += QStringLiteral("^{") + child(2) + QLatin1Char('}');
        return out;
    }
    case Kind::LargeOperator: {
        QString out = latexOperator(node.text);
        // Child 0 is the lower limit and child 1 the upper one; item() creates both even when the
        // script has none. "sum _{i=1} ^{n}" gives "\sum_{i=1}^{n}".
        if (!node.children[0].isEmpty())
            out += QStringLiteral("_{") + child(0) + QLatin1Char('}');
        if (!node.children[1].isEmpty())
            out += QStringLiteral("^{") + child(1) + QLatin1Char('}');
        return out;
    }
    case Kind::Fenced:
        // A brace delimiter must be shown, not group, hence shownText(). The closing text is empty
        // when the script had no RIGHT.
        return shownText(node.text) + child(0) + shownText(node.closing);
    case Kind::Accent: {
        // The node holds the lower-case script word, which is used directly as the LaTeX command;
        // "under" is the one that needs another name.
        const QString command = node.text == u"under" ? QStringLiteral("underline") : node.text;
        return QStringLiteral("\\%1{%2}").arg(command, child(0));
    }
    case Kind::Matrix: {
        // The equation writers fed from LaTeX have no tables: the cells in
        // reading order, inside the fences of the kind of matrix.
        QStringList cells;
        for (const Node &row : node.children) {
            for (const Node &cell : row.children)
                cells << latex(cell);
        }
        // "pmatrix {1 & 2 # 3 & 4}" ends up as "(1 2 3 4)"; the row boundary is lost.
        const QString inner = cells.join(QLatin1Char(' '));
        if (node.text == u"pmatrix")
            return QLatin1Char('(') + inner + QLatin1Char(')');
        if (node.text == u"bmatrix")
            return QLatin1Char('[') + inner + QLatin1Char(']');
        if (node.text == u"dmatrix")
            return QLatin1Char('|') + inner + QLatin1Char('|');
        // Cases have an opening brace only, so nothing is added after the cells.
        if (node.text == u"cases")
            return shownText(QStringLiteral("{")) + inner;
        return inner;
    }
    }
    return QString();
}

} // namespace

QString equationScriptToLatex(const QString &script)
{
    return latex(parseEquationScript(script));
}

} // namespace brixo::Doc
