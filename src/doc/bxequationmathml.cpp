// The Hangul equation script as presentation MathML (MathML 3, chapter 3)
// and back. Writing walks the parsed script; reading turns each MathML
// layout element into the script construct that draws it.

#include "doc/bxequationmathml.h"

#include "doc/bxequationtree_p.h"
#include "doc/bxmathnames.h"

#include <QStringList>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace brixo::Doc {

namespace {

using Node = BxEquationNode;
using Kind = BxEquationNode::Kind;

// Elements a converted formula reads at most; the rest is skipped.
constexpr int MaxMathmlElements = 100000;

// Decides where a large operator's limits go: these two characters keep them at the side, and
// whatever else reaches the caller gets them above and below.
bool isIntegral(const QString &character)
{
    return character == QChar(0x222B) || character == QChar(0x222E);
}

// Limits of these words go under them, as for the large operators.
bool takesLimitsBelow(const Node &node)
{
    // A row holding a single node is looked through, one level deep, so a wrapped "lim" counts
    // like a bare one.
    const Node &base = node.kind == Kind::Row && node.children.size() == 1 ? node.children.front() : node;
    if (base.kind != Kind::Identifier)
        return false;
    // Case does not matter: "Lim" and "MAX" match as well.
    const QString word = base.text.toLower();
    return word == u"lim" || word == u"max" || word == u"min";
}

// Writes a parsed script by recursion, one element for one node. That one-to-one rule matters
// because MathML tells the parts of a fraction, root or script apart by position alone: a part
// that wrote two elements or none would shift those after it.
class Writer
{
public:
    explicit Writer(QXmlStreamWriter &xml)
        : xml(xml)
    {
    }

    // One element for the node (a row of several becomes mrow).
    void write(const Node &node)
    {
        switch (node.kind) {
        case Kind::Row: {
            // Words that vanish (look words, empty groups) leave empty rows.
            std::vector<const Node *> shown;
            for (const Node &child : node.children) {
                if (!child.isEmpty())
                    shown.push_back(&child);
            }
            // A large operator at the end has an empty operand, as Math
            // writes it (without one it shows a placeholder).
            const bool emptyOperand = !shown.empty() && shown.back()->kind == Kind::LargeOperator;
            // A lone visible child stands for the row without an mrow around it. A row with
            // nothing to show falls through and writes an empty mrow, so a fraction with an empty
            // denominator still has two children.
            if (shown.size() == 1 && !emptyOperand) {
                write(*shown.front());
                return;
            }
            start("mrow");
            for (const Node *child : shown)
                write(*child);
            if (emptyOperand)
                xml.writeEmptyElement(ns, QStringLiteral("mrow"));
            end();
            return;
        }
        case Kind::Identifier:
            start("mi");
            // A word of several Latin letters is a product of variables,
            // shown in italics like a single letter; function names stay
            // upright (the default for a multi-character mi).
            if (node.text.size() > 1 && !isMathFunctionName(node.text) && isLatinWord(node.text))
                xml.writeAttribute(QStringLiteral("mathvariant"), QStringLiteral("italic"));
            xml.writeCharacters(node.text);
            end();
            return;
        case Kind::Number:
            token("mn", node.text);
            return;
        case Kind::Operator:
            token("mo", node.text);
            return;
        case Kind::Text:
            token("mtext", node.text);
            return;
        case Kind::Space:
            // The attribute must follow at once: QXmlStreamWriter still accepts attributes for an
            // empty element until the next thing is written.
            xml.writeEmptyElement(ns, QStringLiteral("mspace"));
            xml.writeAttribute(QStringLiteral("width"),
                               node.text == u" " ? QStringLiteral("0.5em") : QStringLiteral("0.25em"));
            return;
        case Kind::Fraction:
            // The numbers are positions in the node's children, in the order MathML wants them, so
            // the numerator is child 0 and the denominator child 1.
            layout("mfrac", node, {0, 1});
            return;
        case Kind::SquareRoot:
            layout("msqrt", node, {0});
            return;
        case Kind::Root:
            // MathML puts the base first, then the index.
            layout("mroot", node, {1, 0});
            return;
        case Kind::Scripts:
            // A scripts node holds base, lower and upper in that order. A large operator further
            // down has no base child, so its lower limit is child 0 and its upper one child 1.
            scripts(node.children[0], node.children[1], node.children[2],
                    takesLimitsBelow(node.children[0]));
            return;
        case Kind::LargeOperator: {
            // The operator's character is put into a temporary operator node, so that it goes
            // through the same script code as an ordinary base and comes out as an mo.
            Node op;
            op.kind = Kind::Operator;
            op.text = node.text;
            // Integrals carry their limits at the side, sums and products
            // above and below.
            scripts(op, node.children[0], node.children[1], !isIntegral(node.text));
            return;
        }
        case Kind::Fenced:
            start("mfenced");
            xml.writeAttribute(QStringLiteral("open"), node.text);
            xml.writeAttribute(QStringLiteral("close"), node.closing);
            argument(node.children.front());
            end();
            return;
        case Kind::Accent:
            accent(node);
            return;
        case Kind::Matrix:
            matrix(node);
            return;
        }
    }

private:
    QXmlStreamWriter &xml;
    // Passed with each element; the stream writer declares the namespace where it is not yet in
    // scope and reuses the declaration below that.
    const QString ns = mathmlNamespace();

    // Accepts ASCII letters alone, so a Greek or Hangul word gets no italic attribute. An empty
    // word would pass, but the caller has already asked for more than one character.
    static bool isLatinWord(const QString &word)
    {
        for (const QChar c : word) {
            if (c.unicode() > 0x7F || !c.isLetter())
                return false;
        }
        return true;
    }

    void start(const char *name) { xml.writeStartElement(ns, QLatin1String(name)); }
    void end() { xml.writeEndElement(); }

    void token(const char *name, const QString &text)
    {
        start(name);
        xml.writeCharacters(text);
        end();
    }

    // A part of a layout: one element, a large operator with its (empty)
    // operand.
    void argument(const Node &node)
    {
        if (node.kind == Kind::LargeOperator) {
            // Wrapping the operator in a row of one sends it through the row branch of write,
            // which sees a large operator in last place and adds the empty mrow after it.
            Node row;
            row.children.push_back(node);
            write(row);
        } else {
            write(node);
        }
    }

    void layout(const char *name, const Node &node, std::initializer_list<std::size_t> order)
    {
        start(name);
        // The node must have a child at each listed position. For a root the order is 1, 0, which
        // swaps the script's index and base into MathML's base and index.
        for (std::size_t i : order)
            argument(node.children[i]);
        end();
    }

    void scripts(const Node &base, const Node &lower, const Node &upper, bool below)
    {
        const bool hasLower = !lower.isEmpty();
        const bool hasUpper = !upper.isEmpty();
        // Without limits no script element is opened: a plain sum sign comes out as a bare mo.
        if (!hasLower && !hasUpper) {
            write(base);
            return;
        }
        // The element name follows from which limits exist and where they go. A lower limit alone
        // gives munder for "lim" but msub for "x"; with both, MathML expects the base, then the
        // lower, then the upper, which is the order written below.
        if (hasLower && hasUpper)
            start(below ? "munderover" : "msubsup");
        else if (hasLower)
            start(below ? "munder" : "msub");
        else
            start(below ? "mover" : "msup");
        // The base goes through write rather than argument, so a large operator standing as base
        // gets no empty operand inside the script element.
        write(base);
        if (hasLower)
            argument(lower);
        if (hasUpper)
            argument(upper);
        end();
    }

    void accent(const Node &node)
    {
        // The line under is the one mark placed below. The base is written first and the mark
        // second, the order in which overUnder looks for them when reading.
        const bool under = node.text == u"under";
        start(under ? "munder" : "mover");
        xml.writeAttribute(under ? QStringLiteral("accentunder") : QStringLiteral("accent"),
                           QStringLiteral("true"));
        argument(node.children.front());
        // The line under is the low line, stretched under its base.
        token("mo", under ? QStringLiteral("_") : accentCharacter(node.text));
        end();
    }

    void matrix(const Node &node)
    {
        QString open;
        QString close;
        if (node.text == u"pmatrix") {
            open = QStringLiteral("(");
            close = QStringLiteral(")");
        } else if (node.text == u"bmatrix") {
            open = QStringLiteral("[");
            close = QStringLiteral("]");
        } else if (node.text == u"dmatrix") {
            open = close = QStringLiteral("|");
        } else if (node.text == u"cases") {
            open = QStringLiteral("{");
        }
        // The opening delimiter alone decides: "cases" has a left brace and an empty closing one,
        // and is still fenced. The mtable is then the only child of the mfenced, so no separators
        // show up.
        const bool fenced = !open.isEmpty();
        if (fenced) {
            start("mfenced");
            xml.writeAttribute(QStringLiteral("open"), open);
            xml.writeAttribute(QStringLiteral("close"), close);
        }
        start("mtable");
        if (node.text == u"cases" || node.text == u"lpile")
            xml.writeAttribute(QStringLiteral("columnalign"), QStringLiteral("left"));
        else if (node.text == u"rpile")
            xml.writeAttribute(QStringLiteral("columnalign"), QStringLiteral("right"));
        else if (node.text == u"eqalign")
            xml.writeAttribute(QStringLiteral("columnalign"), QStringLiteral("right left"));
        // The node's children are rows and their children are cells. Rows are written as long as
        // they are; short ones are not filled up.
        for (const Node &row : node.children) {
            start("mtr");
            for (const Node &cell : row.children) {
                start("mtd");
                argument(cell);
                end();
            }
            end();
        }
        end();
        if (fenced)
            end();
    }
};

// ---------------------------------------------------------------------------
// Reading

// A word the script reads as a command: written as quoted text instead.
bool isScriptKeyword(const QString &word)
{
    static const QStringList words = {
        QStringLiteral("over"),  QStringLiteral("sqrt"),    QStringLiteral("root"),
        QStringLiteral("of"),    QStringLiteral("left"),    QStringLiteral("right"),
        QStringLiteral("sub"),   QStringLiteral("sup"),     QStringLiteral("rm"),
        QStringLiteral("it"),    QStringLiteral("bold"),    QStringLiteral("matrix"),
        QStringLiteral("pmatrix"), QStringLiteral("bmatrix"), QStringLiteral("dmatrix"),
        QStringLiteral("cases"), QStringLiteral("pile"),    QStringLiteral("lpile"),
        QStringLiteral("rpile"), QStringLiteral("eqalign"), QStringLiteral("lbrace"),
        QStringLiteral("rbrace"), QStringLiteral("langle"), QStringLiteral("rangle")};
    // Compared in lower case, so "Over" counts like "over". Words for large operators and accents
    // are found through their own lookups and need no entry in the list.
    const QString lower = word.toLower();
    return words.contains(lower) || !largeOperatorCharacter(lower).isEmpty()
           || !accentCharacter(lower).isEmpty();
}

QString quoted(QString text)
{
    // A straight quote inside would end the quoted text early, so it becomes a right curly quote:
    // a"b is written as "a”b" and does not turn back into the straight form.
    text.replace(QLatin1Char('"'), QChar(0x201D));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// QChar's letter test covers Greek, Hangul and other scripts, not just Latin. Empty text is
// refused here and in isNumber, where the loops alone would accept it.
bool isLetters(const QString &text)
{
    for (const QChar c : text) {
        if (!c.isLetter())
            return false;
    }
    return !text.isEmpty();
}

bool isNumber(const QString &text)
{
    // This is a test of characters, not of form: "1.2.3" and a single "." pass too and are written
    // unchanged.
    for (const QChar c : text) {
        if (!c.isDigit() && c != u'.')
            return false;
    }
    return !text.isEmpty();
}

// A token's text as script: symbol words, plain words and numbers as they
// are, characters that the script reads as commands quoted.
QString tokenScript(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Nothing at all stays nothing, but a token of blanks alone is a deliberate space and becomes
    // "~".
    if (trimmed.isEmpty())
        return text.isEmpty() ? QString() : QStringLiteral("~");
    // The lookup comes before the letter test, so a letter that has a script word of its own gives
    // that word instead of passing as plain text.
    const QString word = equationScriptWord(trimmed);
    if (!word.isEmpty())
        return word;
    if (isLetters(trimmed))
        return isScriptKeyword(trimmed) ? quoted(trimmed) : trimmed;
    if (isNumber(trimmed))
        return trimmed;
    // A lone character such as "+" passes as it is, while "{" or "&" is quoted, because the script
    // would take it as grouping or a cell break. Longer mixed text such as "x1" falls through and
    // is quoted whole.
    if (trimmed.size() == 1) {
        static const QString special = QStringLiteral("{}_^~`&#\"");
        return special.contains(trimmed.at(0)) ? quoted(trimmed) : trimmed;
    }
    return quoted(trimmed);
}

// A delimiter after LEFT or RIGHT.
QString delimiterScript(const QString &text)
{
    const QString d = text.trimmed();
    // The script needs something after LEFT and RIGHT, so a missing delimiter is written as ".".
    // Braces need their words because bare ones group.
    if (d.isEmpty())
        return QStringLiteral(".");
    if (d == u"{")
        return QStringLiteral("lbrace");
    if (d == u"}")
        return QStringLiteral("rbrace");
    if (d == QChar(0x27E8) || d == QChar(0x2329))
        return QStringLiteral("langle");
    if (d == QChar(0x27E9) || d == QChar(0x232A))
        return QStringLiteral("rangle");
    return d;
}

// Makes a script of several words count as one argument of the command next to it.
QString braced(const QString &script)
{
    return QLatin1Char('{') + script + QLatin1Char('}');
}

// What one element gave: its script, and for a token its text (the base of
// a large operator or an accent is recognised by it).
struct Part
{
    Part() = default;
    // Not explicit on purpose of use: the reading methods return brace lists such as {script} or
    // {script, text}, which build a Part through this constructor.
    Part(const QString &script, const QString &token = QString(), bool isOperator = false,
         bool stretchy = false)
        : script(script), token(token), isOperator(isOperator), stretchy(stretchy)
    {
    }

    QString script;
    // The text as it stood in the element, not trimmed. Composed layouts leave it empty, so an
    // mrow around a sum sign is no longer recognised as a large operator.
    QString token;
    bool isOperator = false;
    bool stretchy = false;
};

// Pulls one formula from the stream by recursion. A method that handles an element starts with the
// stream on its start tag and must leave it on the matching end tag: the loops in children and
// table take the next end tag they see for their own parent's, so a handler that stops early or
// reads too far breaks the nesting for the rest of the formula.
class Reader
{
public:
    explicit Reader(QXmlStreamReader &reader)
        : r(reader)
    {
    }

    QString run()
    {
        // The whole formula is read before choosing, because the annotation usually follows the
        // presentation. A matching annotation wins even when it is empty, which is why a flag is
        // kept beside the text.
        const Part whole = row(0);
        return hasAnnotation ? annotation : whole.script;
    }

private:
    QXmlStreamReader &r;
    // Runs on over the whole formula and is not reset for nested elements.
    int elements = 0;
    bool hasAnnotation = false;
    QString annotation;

    // The children of the current element, up to its end tag.
    QList<Part> children(int depth)
    {
        QList<Part> parts;
        // Text and comments between child elements are passed over. An XML error also ends the
        // loop, since atEnd then turns true, and what was read up to there is kept.
        while (!r.atEnd()) {
            const auto token = r.readNext();
            if (token == QXmlStreamReader::EndElement)
                break;
            // A part is added even when the element gave nothing or was skipped, because callers
            // find base, index and limits by position.
            if (token == QXmlStreamReader::StartElement)
                parts << element(depth + 1);
        }
        return parts;
    }

    static QString joined(const QList<Part> &parts)
    {
        QStringList scripts;
        // Empty parts are dropped here so that no double spaces appear; in a plain row positions
        // carry no meaning.
        for (const Part &part : parts) {
            if (!part.script.isEmpty())
                scripts << part.script;
        }
        return scripts.join(QLatin1Char(' '));
    }

    // The current element's children side by side; an mrow fenced by
    // stretchy operators becomes LEFT ... RIGHT.
    Part row(int depth)
    {
        const QList<Part> parts = children(depth);
        // Both ends must be mo elements marked as stretchy or as fences; a plain "(" without such
        // an attribute stays an ordinary character. Marked parentheses around a + b give "LEFT ( a
        // + b RIGHT )", and two fences with nothing between them give an empty middle.
        if (parts.size() >= 2 && parts.front().isOperator && parts.back().isOperator
            && parts.front().stretchy && parts.back().stretchy) {
            // The three texts go in through one arg call, which replaces the places in a single
            // pass, so a "%1" within the formula is not taken for a place to fill.
            return {QStringLiteral("LEFT %1 %2 RIGHT %3")
                        .arg(delimiterScript(parts.front().token), joined(parts.mid(1, parts.size() - 2)),
                             delimiterScript(parts.back().token))};
        }
        return {joined(parts)};
    }

    static const Part &argument(const QList<Part> &parts, int i)
    {
        // Stands in for a child the element should have had, so a fraction with one child reads as
        // having an empty denominator. The returned reference otherwise points into the list,
        // which must outlive it.
        static const Part none;
        return i < parts.size() ? parts.at(i) : none;
    }

    QString scripts(const QList<Part> &parts, bool hasLower, bool hasUpper)
    {
        const Part &base = argument(parts, 0);
        const Part &lower = argument(parts, 1);
        // With no lower script the upper one is the second child, as in msup; with one it is the
        // third, as in msubsup.
        const Part &upper = argument(parts, hasLower ? 2 : 1);
        // The original text is looked up, not the script, so that a sum sign is known by its
        // character. Other bases are braced when they contain a space: "a + b" squared becomes "{a
        // + b} ^{2}", while "x" stays "x ^{2}".
        const QString word = equationScriptWord(base.token.trimmed());
        // A large operator takes its limits unbraced on its own word.
        QString out = !largeOperatorCharacter(word).isEmpty() ? word
                      : base.script.contains(u' ') ? braced(base.script)
                                                   : base.script;
        // A script needs a base to attach to, so a missing one becomes an empty group, as in "{}
        // ^{2}".
        if (out.isEmpty())
            out = QStringLiteral("{}");
        if (hasLower)
            out += QStringLiteral(" _") + braced(lower.script);
        if (hasUpper)
            out += QStringLiteral(" ^") + braced(upper.script);
        return out;
    }

    // An accent over (or a line under) a base, or limits as scripts.
    QString overUnder(const QList<Part> &parts, bool hasLower, bool hasUpper)
    {
        // Two children can be a base with its mark. With three there are limits on both sides,
        // which go straight to scripts.
        if (parts.size() == 2) {
            static const std::pair<char16_t, const char *> accents[] = {
                {0x005E, "hat"},   {0x02C6, "hat"},   {0x0302, "hat"},  {0x02C7, "check"},
                {0x030C, "check"}, {0x007E, "tilde"}, {0x02DC, "tilde"}, {0x0303, "tilde"},
                {0x00B4, "acute"}, {0x0301, "acute"}, {0x0060, "grave"}, {0x0300, "grave"},
                {0x02D9, "dot"},   {0x0307, "dot"},   {0x00A8, "ddot"},  {0x0308, "ddot"},
                {0x00AF, "bar"},   {0x0304, "bar"},   {0x0305, "bar"},   {0x203E, "bar"},
                {0x2192, "vec"},   {0x20D7, "vec"}};
            const QString mark = parts.at(1).token.trimmed();
            // The character of the mark decides, not the accent attributes. An mover of x and "^"
            // gives "hat {x}", whereas an munder of "lim" and "n" matches nothing and ends as
            // limits.
            if (mark.size() == 1) {
                // Tested before the accent list because the macron appears in both: below a base
                // it is the line under, above it a bar.
                if (hasLower && (mark == u"_" || mark == QChar(0x0332) || mark == QChar(0x00AF)))
                    return QStringLiteral("under ") + braced(parts.at(0).script);
                // Spacing and combining forms of a mark lead to the same script word, since
                // producers differ in which they write.
                for (const auto &accent : accents) {
                    if (hasUpper && mark.at(0).unicode() == accent.first)
                        return QLatin1String(accent.second) + QLatin1Char(' ')
                               + braced(parts.at(0).script);
                }
            }
        }
        return scripts(parts, hasLower, hasUpper);
    }

    QString table(int depth)
    {
        QStringList rows;
        while (!r.atEnd()) {
            const auto token = r.readNext();
            if (token == QXmlStreamReader::EndElement)
                break;
            if (token != QXmlStreamReader::StartElement)
                continue;
            // Rows are counted here because their cells are read directly through children, not
            // through element. A refused row has already been skipped to its end tag, so the loop
            // can simply go on.
            if (!counted(depth + 1))
                continue;
            if (r.name() != u"mtr" && r.name() != u"mlabeledtr") {
                // A child that is not a row becomes a row of one cell. It has been counted above,
                // and the flag keeps element from counting it twice.
                rows << element(depth + 1, true).script;
                continue;
            }
            // The name has to be taken before the cells are read, since reading moves the stream
            // on. The first cell of a labeled row is its label, not part of the matrix.
            const bool labeled = r.name() == u"mlabeledtr";
            QList<Part> cells = children(depth + 1);
            if (labeled && !cells.isEmpty())
                cells.removeFirst();
            QStringList cellScripts;
            // Empty cells are kept, unlike in joined, so that the cells after them stay in their
            // column.
            for (const Part &cell : cells)
                cellScripts << cell.script;
            rows << cellScripts.join(QStringLiteral(" & "));
        }
        // Cells are parted by "&" and rows by "#": two rows of two give "matrix {a & b # c & d}".
        // Delimiters come from an mfenced around the table, so a parenthesised matrix reads as
        // LEFT ( matrix {...} RIGHT ).
        return QStringLiteral("matrix {") + rows.join(QStringLiteral(" # ")) + QLatin1Char('}');
    }

    // Counts one more element; false (and the element skipped) past the
    // limits of depth and count.
    bool counted(int depth)
    {
        // Element number 100000 is still read and the next one is not. Skipping moves to the end
        // tag, just as reading the element would have, so callers need no special case.
        if (depth > MaxEquationDepth || ++elements > MaxMathmlElements) {
            r.skipCurrentElement();
            return false;
        }
        return true;
    }

    Part element(int depth, bool alreadyCounted = false)
    {
        if (!alreadyCounted && !counted(depth))
            return {};
        // The local name, without prefix, selects the handling. It is copied because the reader's
        // own view of it does not last once reading goes on, and some branches compare it
        // afterwards.
        const QString name = r.name().toString();
        if (name == u"mi" || name == u"mn" || name == u"mo" || name == u"ms") {
            const QXmlStreamAttributes a = r.attributes();
            // Attributes belong to the start tag and must be fetched before the text is read. An
            // explicit stretchy="false" overrides fence="true", and with neither attribute the
            // operator counts as not stretchy.
            const bool stretchy = a.value(QLatin1String("stretchy")) != u"false"
                                  && (a.value(QLatin1String("stretchy")) == u"true"
                                      || a.value(QLatin1String("fence")) == u"true");
            // Including child elements lets markup nested in a token add its text instead of
            // raising an error that would end the whole read.
            const QString text = r.readElementText(QXmlStreamReader::IncludeChildElements);
            if (name == u"ms")
                return {quoted(text), text};
            return {tokenScript(text), text, name == u"mo", stretchy};
        }
        if (name == u"mtext") {
            const QString text = r.readElementText(QXmlStreamReader::IncludeChildElements);
            // Text is quoted even when it is a single plain word, so that it stays text and is not
            // read as a variable or a command. Blanks alone become one "~".
            return {text.trimmed().isEmpty() ? (text.isEmpty() ? QString() : QStringLiteral("~"))
                                             : quoted(text),
                    text};
        }
        if (name == u"mspace") {
            // The width is not looked at; a space of whatever size becomes one "~".
            r.skipCurrentElement();
            return {QStringLiteral("~")};
        }
        if (name == u"annotation") {
            const bool ours = r.attributes().value(QLatin1String("encoding")) == equationScriptEncoding();
            const QString text = r.readElementText(QXmlStreamReader::IncludeChildElements);
            // The first annotation in the script's own encoding is kept and later ones are
            // ignored. Text in other encodings is read too, merely to get past the element.
            if (ours && !hasAnnotation) {
                hasAnnotation = true;
                annotation = text;
            }
            return {};
        }
        if (name == u"annotation-xml" || name == u"mphantom" || name == u"none"
            || name == u"mprescripts") {
            // These show nothing of their own, but the empty part returned still holds a place: in
            // mmultiscripts a "none" keeps the upper script from sliding into the lower one's
            // position.
            r.skipCurrentElement();
            return {};
        }
        // Both sides are braced whatever they hold, so a over 2 gives "{a} over {2}" and longer
        // sides need no separate case.
        if (name == u"mfrac") {
            const QList<Part> parts = children(depth);
            return {braced(argument(parts, 0).script) + QStringLiteral(" over ")
                    + braced(argument(parts, 1).script)};
        }
        // Unlike mroot, msqrt may have several children, which together form one row under the
        // sign.
        if (name == u"msqrt")
            return {QStringLiteral("sqrt ") + braced(row(depth).script)};
        if (name == u"mroot") {
            const QList<Part> parts = children(depth);
            // MathML has the base first and the script the index first: children x and 3 give
            // "root {3} of {x}".
            return {QStringLiteral("root ") + braced(argument(parts, 1).script) + QStringLiteral(" of ")
                    + braced(argument(parts, 0).script)};
        }
        // The two flags come from what the name is not: msub has no upper script, msup no lower
        // one, and msubsup passes both tests. The under and over elements below work the same way.
        if (name == u"msub" || name == u"msup" || name == u"msubsup")
            return {scripts(children(depth), name != u"msup", name != u"msub")};
        if (name == u"munder" || name == u"mover" || name == u"munderover")
            return {overUnder(children(depth), name != u"mover", name != u"munder")};
        if (name == u"mmultiscripts") {
            // The base with its first pair of scripts after it.
            const QList<Part> parts = children(depth);
            QList<Part> firstPair = parts.mid(0, 3);
            // Presence is judged by a non-empty script, since a "none" element leaves an empty
            // part in its place.
            const bool lower = !argument(firstPair, 1).script.isEmpty();
            const bool upper = !argument(firstPair, 2).script.isEmpty();
            // With no lower script, scripts expects the upper one as the second part. Removing the
            // empty lower part moves it there: base, empty, 2 becomes base, 2.
            if (!lower && upper)
                firstPair.removeAt(1);
            return {scripts(firstPair, lower, upper)};
        }
        if (name == u"mfenced") {
            const QXmlStreamAttributes a = r.attributes();
            // An absent attribute and an empty one differ: absent means MathML's default
            // parenthesis or comma, while an empty one means no delimiter, or no separators.
            const QString open = a.hasAttribute(QLatin1String("open"))
                                     ? a.value(QLatin1String("open")).toString() : QStringLiteral("(");
            const QString close = a.hasAttribute(QLatin1String("close"))
                                      ? a.value(QLatin1String("close")).toString() : QStringLiteral(")");
            const QString separators = a.hasAttribute(QLatin1String("separators"))
                                           ? a.value(QLatin1String("separators")).toString().remove(u' ')
                                           : QStringLiteral(",");
            const QList<Part> parts = children(depth);
            QStringList inner;
            for (int i = 0; i < parts.size(); ++i) {
                // The separator before part i is number i - 1, and the last one repeats when they
                // run out: ";," with four parts gives a ; b , c , d.
                if (i > 0 && !separators.isEmpty())
                    inner << tokenScript(separators.at(std::min<qsizetype>(i - 1, separators.size() - 1)));
                inner << parts.at(i).script;
            }
            return {QStringLiteral("LEFT %1 %2 RIGHT %3")
                        .arg(delimiterScript(open), inner.join(QLatin1Char(' ')), delimiterScript(close))};
        }
        if (name == u"mtable")
            return {table(depth)};
        if (name == u"maction") {
            // The shown child is the first.
            const QList<Part> parts = children(depth);
            // The child's part is passed on whole, token included, so an operator wrapped in
            // maction can still serve as the base of limits.
            return parts.isEmpty() ? Part() : parts.front();
        }
        // mrow, mstyle, semantics, mpadded, menclose, merror and anything
        // unknown: their content (whoever takes it as an argument braces it).
        return {row(depth).script};
    }
};

} // namespace

QString mathmlNamespace()
{
    return QStringLiteral("http://www.w3.org/1998/Math/MathML");
}

// Writing marks its annotation with this value and reading looks for exactly the same one, so a
// change here stops formulas saved earlier from giving back their script verbatim.
QString equationScriptEncoding()
{
    return QStringLiteral("application/x-hwp-equation");
}

void writeEquationMathml(QXmlStreamWriter &xml, const QString &script)
{
    const QString ns = mathmlNamespace();
    xml.writeStartElement(ns, QStringLiteral("math"));
    xml.writeStartElement(ns, QStringLiteral("semantics"));
    // semantics takes the presentation as its first child, so this call must yield exactly one
    // element. The script then follows unchanged as an annotation, and reading prefers it, so a
    // formula written here comes back as it was rather than rebuilt from its layout.
    Writer(xml).write(parseEquationScript(script));
    xml.writeStartElement(ns, QStringLiteral("annotation"));
    xml.writeAttribute(QStringLiteral("encoding"), equationScriptEncoding());
    xml.writeCharacters(script);
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
}

QString equationScriptFromMathml(QXmlStreamReader &reader)
{
    // The reader must stand on the start tag of the formula's element. Afterwards it stands on the
    // matching end tag, unless the XML broke off, and the caller can continue with what surrounds
    // the formula.
    return Reader(reader).run();
}

QString equationScriptFromMathml(const QByteArray &document)
{
    QXmlStreamReader reader(document);
    while (!reader.atEnd()) {
        // Takes the first math element of the MathML namespace and reads nothing after it. The
        // result is empty when there is none or the XML fails before it, which looks the same as
        // an empty formula.
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"math"
            && reader.namespaceUri() == mathmlNamespace())
            return equationScriptFromMathml(reader);
    }
    return QString();
}

} // namespace brixo::Doc
