// The Hangul equation script parsed into a tree. The script is a sequence of
// items separated by spaces; braces group, "over" makes a fraction of the
// items on either side, "_"/"sub" and "^"/"sup" attach scripts, and words
// name symbols, functions and layout commands.

#include "doc/bxequationtree_p.h"

#include "doc/bxmathnames.h"

#include <QHash>
#include <QStringList>

namespace brixo::Doc {

namespace {

using Node = BxEquationNode;
using Kind = BxEquationNode::Kind;

// The meaning of a symbol word: atom() puts the character in a leaf and lets the flag choose
// between an identifier and an operator.
struct Symbol
{
    QString character;
    bool letter = false; // an identifier (infinity), else an operator
};

// Built once, on first use, and matched exactly, including case. Several spellings may share one
// character, so the reverse lookup in equationScriptWord() has to choose among them.
const QHash<QString, Symbol> &symbols()
{
    static const QHash<QString, Symbol> table = [] {
        QHash<QString, Symbol> t;
        const std::pair<const char *, char16_t> ops[] = {
            {"times", 0x00D7}, {"div", 0x00F7}, {"cdot", 0x22C5}, {"pm", 0x00B1}, {"+-", 0x00B1},
            {"mp", 0x2213}, {"-+", 0x2213}, {"le", 0x2264}, {"leq", 0x2264}, {"<=", 0x2264},
            {"ge", 0x2265}, {"geq", 0x2265}, {">=", 0x2265}, {"ne", 0x2260}, {"neq", 0x2260},
            {"!=", 0x2260}, {"approx", 0x2248}, {"equiv", 0x2261}, {"sim", 0x223C},
            {"->", 0x2192}, {"rarrow", 0x2192},
            {"larrow", 0x2190}, {"<-", 0x2190}, {"in", 0x2208}, {"notin", 0x2209},
            {"subset", 0x2282}, {"supset", 0x2283}, {"cup", 0x222A}, {"cap", 0x2229},
            {"forall", 0x2200}, {"exist", 0x2203}, {"partial", 0x2202}, {"nabla", 0x2207},
            {"cdots", 0x22EF}, {"ldots", 0x2026}, {"angle", 0x2220}, {"deg", 0x00B0},
            {"therefore", 0x2234}, {"because", 0x2235}, {"prime", 0x2032}, {"circ", 0x2218}};
        for (const auto &op : ops)
            t.insert(QLatin1String(op.first), {QString(QChar(op.second)), false});
        for (const char *name : {"inf", "infinity", "INF"})
            t.insert(QLatin1String(name), {QString(QChar(0x221E)), true});
        return t;
    }();
    return table;
}

// Words that change only the look (font, style, size).
bool isLookWord(const QString &word)
{
    // atom() turns these words into an empty node, so "rm x" keeps only the x. Only the all-lower
    // and all-upper spellings count.
    static const QStringList words = {QStringLiteral("rm"), QStringLiteral("it"), QStringLiteral("bold"),
                                      QStringLiteral("RM"), QStringLiteral("IT"), QStringLiteral("BOLD")};
    return words.contains(word);
}

// Words that lay out a table of cells: "&" separates cells, "#" rows.
bool isMatrixWord(const QString &word)
{
    static const QStringList words = {QStringLiteral("matrix"), QStringLiteral("pmatrix"),
                                      QStringLiteral("bmatrix"), QStringLiteral("dmatrix"),
                                      QStringLiteral("cases"),  QStringLiteral("pile"),
                                      QStringLiteral("lpile"),  QStringLiteral("rpile"),
                                      QStringLiteral("eqalign")};
    // Any mix of case is accepted here, so atom() lower-cases the word before storing it; latex()
    // compares with the lower-case names.
    return words.contains(word.toLower());
}

Node leaf(Kind kind, const QString &text)
{
    Node node;
    node.kind = kind;
    node.text = text;
    return node;
}

// A recursive descent parser over a token list that is filled once by the constructor.
// expression() reads a row of items, item() an atom with its scripts, and atom() a single token or
// a construct that leads back into expression() or item(). They share the cursor `pos`, which only
// moves forward, and `depth` is passed down to limit the recursion. A parser is good for one run,
// since nothing resets the cursor.
class Parser
{
public:
    explicit Parser(const QString &script) { tokenize(script); }

    Node run()
    {
        Node root;
        while (pos < tokens.size()) {
            // With these arguments expression() returns only at the end of the tokens, skipping
            // any unmatched "}". The children are moved over so that the root is itself the row,
            // not a row within a row. An empty script leaves the root without children.
            Node part = expression(0, false);
            for (Node &child : part.children)
                root.children.push_back(std::move(child));
        }
        return root;
    }

private:
    QStringList tokens;
    qsizetype pos = 0;

    void tokenize(const QString &s)
    {
        // Spaces separate tokens and are dropped. Every branch below must move `i` forward, or the
        // loop would not end.
        qsizetype i = 0;
        const qsizetype n = s.size();
        while (i < n) {
            const QChar c = s.at(i);
            if (c.isSpace()) {
                ++i;
            } else if (c == u'"') {
                // Quoted text becomes one token that keeps its opening quote as a marker and loses
                // the closing one. The marker is what stops a quoted "over" from matching the
                // command. Without a closing quote the text runs to the end of the script.
                const qsizetype end = s.indexOf(u'"', i + 1);
                const qsizetype stop = end < 0 ? n : end;
                tokens << QLatin1Char('"') + s.mid(i + 1, stop - i - 1);
                i = stop + 1;
            } else if (c.isLetter()) {
                // A word is letters only, so "x2" splits into "x" and "2", and "sum_" into "sum"
                // and "_".
                qsizetype end = i;
                while (end < n && s.at(end).isLetter())
                    ++end;
                tokens << s.mid(i, end - i);
                i = end;
            } else if (c.isDigit() || c == u'.') {
                // "3.14" is one token. A dot by itself also comes through here, as the "." that
                // delimiter() reads as no delimiter.
                qsizetype end = i;
                while (end < n && (s.at(end).isDigit() || s.at(end) == u'.'))
                    ++end;
                tokens << s.mid(i, end - i);
                i = end;
            } else {
                // Two-character operators first.
                const QString pair = s.mid(i, 2);
                // Tested before single characters, otherwise "<=" would reach the symbol table as
                // "<" and "=". On the last character mid() returns just that one, which matches no
                // pair.
                if (pair == u"<=" || pair == u">=" || pair == u"!=" || pair == u"->" || pair == u"<-"
                    || pair == u"+-" || pair == u"-+") {
                    tokens << pair;
                    i += 2;
                } else {
                    tokens << QString(c);
                    ++i;
                }
            }
        }
    }

    // False past the end of the tokens, so callers can test for a word without checking the
    // position first.
    bool at(const char *text) const { return pos < tokens.size() && tokens.at(pos) == QLatin1String(text); }
    bool atSubscript() const { return at("_") || at("sub") || at("SUB"); }
    bool atSuperscript() const { return at("^") || at("sup") || at("SUP"); }
    bool atRight() const { return at("RIGHT") || at("right"); }

    // Items up to the end, a closing brace (consumed when `inGroup`), at
    // `stopAtRight` the word RIGHT, and in a matrix cell "&" or "#" (not
    // consumed). "over" takes the item before it and the item after it.
    Node expression(int depth, bool inGroup, bool stopAtRight = false, bool inCell = false)
    {
        Node row;
        // How many fractions the last item nests ("a over b over c" makes
        // the first the numerator of the second); where that and the depth
        // pass the limit, "over" stays as text.
        int fractionChain = 0;
        while (pos < tokens.size()) {
            if (at("}")) {
                // Consumed in either case: inside a group it ends the row, elsewhere it is skipped
                // so that the loop can go on.
                ++pos;
                if (inGroup)
                    break;
                continue;
            }
            // RIGHT stays unconsumed: the LEFT branch of atom() looks for it to tell a closed
            // fence from one that ran to the end.
            if (stopAtRight && atRight())
                break;
            // matrix() reads the separator itself to decide between a new cell and a new row. A
            // braced group inside the cell is parsed without `inCell`, so it does not stop here.
            if (inCell && (at("&") || at("#")))
                break;
            if ((at("over") || at("OVER")) && depth + fractionChain >= MaxEquationDepth) {
                row.children.push_back(leaf(Kind::Text, tokens.at(pos++)));
                // The last item is now a plain text leaf, which nests nothing, so the count starts
                // again.
                fractionChain = 0;
                continue;
            }
            if (at("over") || at("OVER")) {
                ++pos;
                ++fractionChain;
                Node fraction;
                fraction.kind = Kind::Fraction;
                // A fraction must have two children. With nothing before "over" the numerator is
                // an empty node, and with nothing after it the denominator is one.
                if (row.children.empty()) {
                    fraction.children.emplace_back();
                } else {
                    // Only the last item is taken: in "x 1 over 2" the numerator is 1 and x stays
                    // in the row before the fraction.
                    fraction.children.push_back(std::move(row.children.back()));
                    row.children.pop_back();
                }
                // item() rather than expression() keeps the denominator to one item with its
                // scripts: "a over b^2 c" is a over b^2, followed by c.
                fraction.children.push_back(pos < tokens.size() ? item(depth) : Node());
                row.children.push_back(std::move(fraction));
                continue;
            }
            row.children.push_back(item(depth));
            fractionChain = 0;
        }
        return row;
    }

    // One item with the scripts attached to it.
    Node item(int depth)
    {
        // Large operators are recognised before atom() sees the token, because their scripts
        // become limits in the same node instead of a Scripts node around it. The operand is not
        // part of the node; it follows as the next item of the row.
        const QString character =
            pos < tokens.size() ? largeOperatorCharacter(tokens.at(pos)) : QString();
        if (!character.isEmpty()) {
            ++pos;
            Node op = leaf(Kind::LargeOperator, character);
            // Lower limit first, then upper. Both exist from the start, since latex() indexes them
            // without a size check.
            op.children.resize(2);
            // Two rounds let the limits come in either order: "sum ^n _i" gives the same node as
            // "sum _i ^n".
            for (int k = 0; k < 2; ++k) {
                if (atSubscript()) {
                    ++pos;
                    op.children[0] = atom(depth);
                } else if (atSuperscript()) {
                    ++pos;
                    op.children[1] = atom(depth);
                }
            }
            return op;
        }
        Node base = atom(depth);
        Node sub;
        Node sup;
        // Scripts are accepted in either order, at most one of each kind. Each is a single atom,
        // so a longer one needs braces: "x^2n" raises x to 2 and leaves n as the next item.
        for (int k = 0; k < 2; ++k) {
            if (atSubscript() && sub.isEmpty()) {
                ++pos;
                sub = atom(depth);
            } else if (atSuperscript() && sup.isEmpty()) {
                ++pos;
                sup = atom(depth);
            }
        }
        // Without scripts the base is returned unwrapped. A Scripts node has three children, with
        // an empty one in place of the script that is absent.
        if (sub.isEmpty() && sup.isEmpty())
            return base;
        Node scripts;
        scripts.kind = Kind::Scripts;
        scripts.children.push_back(std::move(base));
        scripts.children.push_back(std::move(sub));
        scripts.children.push_back(std::move(sup));
        return scripts;
    }

    Node atom(int depth)
    {
        // Past the end the result is an empty node. Otherwise one token is consumed before
        // anything else is decided, which guarantees progress in the loop of expression().
        if (pos >= tokens.size())
            return Node();
        const QString token = tokens.at(pos++);
        // At the limit even "{" and command words become plain text, so nothing below can recurse
        // further. The quote marker still has to be removed.
        if (depth >= MaxEquationDepth)
            return leaf(Kind::Text, token.startsWith(QLatin1Char('"')) ? token.mid(1) : token);
        if (token == u"{")
            return expression(depth + 1, true);
        // Must precede the word tests, so that quoted text is taken literally.
        if (token.startsWith(QLatin1Char('"')))
            return leaf(Kind::Text, token.mid(1));
        if (token == u"sqrt" || token == u"SQRT") {
            Node root;
            root.kind = Kind::SquareRoot;
            // An item, not an atom, so scripts go under the root: "sqrt x^2" is the root of x^2.
            root.children.push_back(item(depth + 1));
            return root;
        }
        if (token == u"root" || token == u"ROOT") {
            Node root;
            root.kind = Kind::Root;
            // The index comes first and the radicand second, with "of" optional between them:
            // "root 3 of x" becomes \sqrt[3]{x} in latex().
            root.children.push_back(item(depth + 1));
            if (at("of") || at("OF"))
                ++pos;
            root.children.push_back(item(depth + 1));
            return root;
        }
        if (token == u"LEFT" || token == u"left") {
            Node fenced = leaf(Kind::Fenced, delimiter());
            // The content runs up to RIGHT. If there is none, it takes all remaining tokens and
            // the closing delimiter stays empty.
            fenced.children.push_back(expression(depth + 1, false, true));
            if (atRight()) {
                ++pos;
                fenced.closing = delimiter();
            }
            return fenced;
        }
        // An accent needs something to sit on; as the last token the word goes on to the tests
        // below. The leaf keeps the lower-case word and not the accent character, because latex()
        // builds its command from it.
        if (const QString accent = accentCharacter(token); !accent.isEmpty() && pos < tokens.size()) {
            Node accented = leaf(Kind::Accent, token.toLower());
            // The accent sits on the next atom; scripts after it belong to
            // the accented atom.
            accented.children.push_back(atom(depth + 1));
            return accented;
        }
        // Without a brace after it there are no cells to read, and the name is handled like any
        // other word.
        if (isMatrixWord(token) && at("{")) {
            ++pos;
            return matrix(token.toLower(), depth + 1);
        }
        // In a matrix cell expression() checks for "&" and "#" before it asks for an item; in
        // other rows they come here and count as a space.
        if (token == u"~" || token == u"&" || token == u"#")
            return leaf(Kind::Space, QStringLiteral(" "));
        if (token == u"`")
            return leaf(Kind::Space, QString(QChar(0x2009)));
        if (isLookWord(token))
            return Node();
        const auto symbol = symbols().constFind(token);
        if (symbol != symbols().constEnd())
            return leaf(symbol->letter ? Kind::Identifier : Kind::Operator, symbol->character);
        // Greek letters: "alpha", "Alpha" and "ALPHA" for the capital.
        const QString letter = greekLetterForName(
            token.size() > 1 && token == token.toUpper() ? token.at(0) + token.mid(1).toLower() : token);
        if (!letter.isEmpty())
            return leaf(Kind::Identifier, letter);
        // A word with no known meaning, such as "sin", is kept as it was written.
        if (token.at(0).isLetter())
            return leaf(Kind::Identifier, token);
        // The second character is checked for numbers that begin with a dot, such as ".5"; a lone
        // "." falls through to the operator.
        if (token.at(0).isDigit() || (token.size() > 1 && token.at(1).isDigit()))
            return leaf(Kind::Number, token);
        return leaf(Kind::Operator, token);
    }

    // The cells after "matrix {" up to the closing brace.
    Node matrix(const QString &word, int depth)
    {
        Node table = leaf(Kind::Matrix, word);
        // The first row must exist before the loop, which adds cells to back(). "{}" therefore
        // gives one row with one empty cell, and rows are not padded to equal length.
        table.children.emplace_back();
        while (true) {
            // expression() either stops before a separator or consumes the closing brace, which
            // ends the loop. "{1 & 2 # 3 & 4}" reads 1, 2, starts a row at "#", then reads 3 and
            // 4: two rows of two cells.
            table.children.back().children.push_back(expression(depth, true, false, true));
            if (at("&")) {
                ++pos;
            } else if (at("#")) {
                ++pos;
                table.children.emplace_back();
            } else {
                break;
            }
        }
        return table;
    }

    // The delimiter after LEFT or RIGHT ("." for none).
    QString delimiter()
    {
        // An empty result means no delimiter, whether from "." or from the end of the script. A
        // token not listed below is returned as written.
        if (pos >= tokens.size())
            return QString();
        const QString token = tokens.at(pos++);
        if (token == u".")
            return QString();
        if (token == u"lbrace" || token == u"LBRACE")
            return QStringLiteral("{");
        if (token == u"rbrace" || token == u"RBRACE")
            return QStringLiteral("}");
        if (token == u"langle" || token == u"LANGLE")
            return QString(QChar(0x27E8));
        if (token == u"rangle" || token == u"RANGLE")
            return QString(QChar(0x27E9));
        return token;
    }
};

} // namespace

BxEquationNode parseEquationScript(const QString &script)
{
    return Parser(script).run();
}

QString largeOperatorCharacter(const QString &word)
{
    // Words in all-lower or all-upper case match, "Sum" does not. The empty string for other words
    // is how item() tells that the token is not a large operator.
    static const QHash<QString, QString> table = {
        {QStringLiteral("sum"), QString(QChar(0x2211))},  {QStringLiteral("SUM"), QString(QChar(0x2211))},
        {QStringLiteral("int"), QString(QChar(0x222B))},  {QStringLiteral("INT"), QString(QChar(0x222B))},
        {QStringLiteral("prod"), QString(QChar(0x220F))}, {QStringLiteral("PROD"), QString(QChar(0x220F))},
        {QStringLiteral("oint"), QString(QChar(0x222E))}, {QStringLiteral("OINT"), QString(QChar(0x222E))}};
    return table.value(word);
}

QString accentCharacter(const QString &word)
{
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        const std::pair<const char *, char16_t> accents[] = {
            {"hat", 0x005E},   {"check", 0x02C7}, {"tilde", 0x007E}, {"acute", 0x00B4},
            {"grave", 0x0060}, {"dot", 0x02D9},   {"ddot", 0x00A8},  {"bar", 0x00AF},
            {"vec", 0x2192},   {"under", 0x0332}};
        for (const auto &accent : accents) {
            // Each accent is entered in lower and upper case, so "hat" and "HAT" match but "Hat"
            // does not. Other words give an empty string.
            t.insert(QLatin1String(accent.first), QString(QChar(accent.second)));
            t.insert(QString::fromLatin1(accent.first).toUpper(), QString(QChar(accent.second)));
        }
        return t;
    }();
    return table.value(word);
}

QString equationScriptWord(const QString &character)
{
    if (const QString greek = nameOfGreekLetter(character); !greek.isEmpty())
        return greek;
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        for (auto it = symbols().constBegin(); it != symbols().constEnd(); ++it) {
            // The lower-case word for a Greek letter, the shortest spelling
            // for an operator ("le", not "leq" or "<=").
            const QString &word = it.key();
            // Leaves out spellings made of signs, such as "<=", and all-capital ones, such as
            // "INF".
            if (!word.at(0).isLetter() || (word.size() > 1 && word.at(1).isUpper()))
                continue;
            const auto known = t.constFind(it->character);
            // Hash order is not fixed, so the choice must not depend on it: the shorter word wins,
            // and between equal lengths the alphabetically first. U+2260 has "ne" and "neq" and
            // gets "ne".
            if (known == t.constEnd() || word.size() < known->size()
                || (word.size() == known->size() && word < *known))
                t.insert(it->character, word);
        }
        // Large operators are not in symbols(), so they are added here, with characters from the
        // same table the parser uses.
        for (const char *word : {"sum", "int", "prod", "oint"})
            t.insert(largeOperatorCharacter(QLatin1String(word)), QLatin1String(word));
        return t;
    }();
    // A character without a word gives an empty string.
    return table.value(character);
}

} // namespace brixo::Doc
