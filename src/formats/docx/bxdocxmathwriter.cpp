#include "bxdocxwriter_p.h"

#include "bxdocxnamespaces.h"
#include "bxdocxreader_p.h"

#include "doc/bxmathnames.h"

#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamWriter>

namespace brixo::Docx {

namespace {

const QString M = QString(kNsM);

// Nesting depth of groups that the converter follows; deeper groups are
// written as text so that hostile input cannot exhaust the stack.
constexpr int kMaxMathDepth = 64;

void convert(QXmlStreamWriter &xml, const QString &latex, int depth);

// A run of the formula; `style` is the m:sty value ("p" upright, "b"
// bold), empty for the default italic letters.
void writeMathRun(QXmlStreamWriter &xml, const QString &text, const QString &style = QString())
{
    if (text.isEmpty())
        return;
    xml.writeStartElement(M, QStringLiteral("r"));
    if (!style.isEmpty()) {
        xml.writeStartElement(M, QStringLiteral("rPr"));
        xml.writeEmptyElement(M, QStringLiteral("sty"));
        xml.writeAttribute(M, QStringLiteral("val"), style);
        xml.writeEndElement();
    }
    xml.writeTextElement(M, QStringLiteral("t"), xmlSafeText(text));
    xml.writeEndElement();
}

// Commands that stand for one character: Greek letters, operators,
// relations, arrows and spaces.
QString symbolFor(const QString &name)
{
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        const std::pair<const char *, char16_t> symbols[] = {
            {"varepsilon", 0x03B5}, {"vartheta", 0x03D1}, {"varphi", 0x03C6}, {"varsigma", 0x03C2},
            {"times", 0x00D7}, {"div", 0x00F7}, {"cdot", 0x22C5}, {"pm", 0x00B1}, {"mp", 0x2213},
            {"le", 0x2264}, {"leq", 0x2264}, {"ge", 0x2265}, {"geq", 0x2265}, {"ne", 0x2260},
            {"neq", 0x2260}, {"approx", 0x2248}, {"equiv", 0x2261}, {"sim", 0x223C},
            {"simeq", 0x2243}, {"propto", 0x221D}, {"ll", 0x226A}, {"gg", 0x226B},
            {"infty", 0x221E}, {"to", 0x2192}, {"rightarrow", 0x2192}, {"leftarrow", 0x2190},
            {"gets", 0x2190}, {"Rightarrow", 0x21D2}, {"Leftarrow", 0x21D0},
            {"leftrightarrow", 0x2194}, {"Leftrightarrow", 0x21D4}, {"mapsto", 0x21A6},
            {"in", 0x2208}, {"notin", 0x2209}, {"ni", 0x220B}, {"subset", 0x2282},
            {"supset", 0x2283}, {"subseteq", 0x2286}, {"supseteq", 0x2287}, {"cup", 0x222A},
            {"cap", 0x2229}, {"emptyset", 0x2205}, {"forall", 0x2200}, {"exists", 0x2203},
            {"neg", 0x00AC}, {"wedge", 0x2227}, {"land", 0x2227}, {"vee", 0x2228}, {"lor", 0x2228},
            {"partial", 0x2202}, {"nabla", 0x2207}, {"cdots", 0x22EF}, {"ldots", 0x2026},
            {"dots", 0x2026}, {"vdots", 0x22EE}, {"ddots", 0x22F1}, {"angle", 0x2220},
            {"circ", 0x2218}, {"bullet", 0x2219}, {"prime", 0x2032}, {"therefore", 0x2234},
            {"because", 0x2235}, {"perp", 0x22A5}, {"parallel", 0x2225}, {"degree", 0x00B0},
            {"langle", 0x27E8}, {"rangle", 0x27E9}, {"lbrace", 0x007B}, {"rbrace", 0x007D},
            {"hbar", 0x210F}, {"ell", 0x2113}, {"Re", 0x211C}, {"Im", 0x2111}, {"aleph", 0x2135},
            {"quad", 0x2003}};
        for (const auto &symbol : symbols)
            t.insert(QLatin1String(symbol.first), QString(QChar(symbol.second)));
        t.insert(QStringLiteral("qquad"), QString(2, QChar(0x2003)));
        return t;
    }();
    const QString letter = brixo::Doc::greekLetterForName(name);
    return letter.isEmpty() ? table.value(name) : letter;
}

// The combining mark m:acc puts over its base for an accent command.
QString accentFor(const QString &name)
{
    static const QHash<QString, char16_t> table = {
        {QStringLiteral("hat"), 0x0302},   {QStringLiteral("widehat"), 0x0302},
        {QStringLiteral("check"), 0x030C}, {QStringLiteral("tilde"), 0x0303},
        {QStringLiteral("widetilde"), 0x0303}, {QStringLiteral("acute"), 0x0301},
        {QStringLiteral("grave"), 0x0300}, {QStringLiteral("dot"), 0x0307},
        {QStringLiteral("ddot"), 0x0308},  {QStringLiteral("bar"), 0x0305},
        {QStringLiteral("vec"), 0x20D7},   {QStringLiteral("breve"), 0x0306}};
    const auto it = table.constFind(name);
    return it == table.constEnd() ? QString() : QString(QChar(*it));
}

// The delimiter after \left or \right: one character, an escaped brace or
// bar, or a command naming one; "." is none.
QString readDelimiter(const QString &s, int &pos)
{
    while (pos < s.size() && s.at(pos).isSpace())
        ++pos;
    if (pos >= s.size())
        return QString();
    if (s.at(pos) != QLatin1Char('\\')) {
        const QChar c = s.at(pos++);
        return c == QLatin1Char('.') ? QString() : QString(c);
    }
    ++pos;
    if (pos < s.size() && !s.at(pos).isLetter()) {
        const QChar c = s.at(pos++);
        return c == QLatin1Char('|') ? QString(QChar(0x2016)) : QString(c);
    }
    const int start = pos;
    while (pos < s.size() && s.at(pos).isLetter())
        ++pos;
    const QString name = s.mid(start, pos - start);
    if (name == QLatin1String("vert"))
        return QStringLiteral("|");
    if (name == QLatin1String("Vert"))
        return QString(QChar(0x2016));
    return symbolFor(name);
}

// The content between \left and its matching \right, which is consumed up
// to the right delimiter (returned in `close`).
QString readFenced(const QString &s, int &pos, QString &close)
{
    int nesting = 0;
    const int start = pos;
    while (pos < s.size()) {
        if (s.at(pos) == QLatin1Char('\\')) {
            const QStringView rest = QStringView(s).mid(pos + 1);
            const bool opens = rest.startsWith(QLatin1String("left"))
                               && (rest.size() == 4 || !rest.at(4).isLetter());
            const bool closes = rest.startsWith(QLatin1String("right"))
                                && (rest.size() == 5 || !rest.at(5).isLetter());
            if (closes && nesting == 0) {
                const QString inner = s.mid(start, pos - start);
                pos += 6;
                close = readDelimiter(s, pos);
                return inner;
            }
            nesting += opens ? 1 : closes ? -1 : 0;
            pos += 2;
            continue;
        }
        ++pos;
    }
    close.clear();
    return s.mid(start);
}

void writeMathElement(QXmlStreamWriter &xml, const QString &name, const QString &latex, int depth)
{
    xml.writeStartElement(M, name);
    convert(xml, latex, depth + 1);
    xml.writeEndElement();
}

QString readGroup(const QString &s, int &pos)
{
    QString out;
    int depth = 0;
    while (pos < s.size()) {
        const QChar c = s.at(pos++);
        if (c == QLatin1Char('{')) {
            if (depth > 0)
                out.append(c);
            ++depth;
        } else if (c == QLatin1Char('}')) {
            if (depth == 1)
                return out;
            --depth;
            out.append(c);
        } else {
            out.append(c);
        }
    }
    return out;
}

QString readOptionalGroup(const QString &s, int &pos)
{
    if (pos < s.size() && s.at(pos) == QLatin1Char('{'))
        return readGroup(s, pos);
    return QString();
}

// The argument of a one-argument command: a braced group, or else the next
// character.
QString readArgument(const QString &s, int &pos)
{
    while (pos < s.size() && s.at(pos) == QLatin1Char(' '))
        ++pos;
    if (pos < s.size() && s.at(pos) == QLatin1Char('{'))
        return readGroup(s, pos);
    return pos < s.size() ? QString(s.at(pos++)) : QString();
}

void parseLatexScripts(const QString &s, int &pos, QString &sub, QString &sup)
{
    for (int pass = 0; pass < 2; ++pass) {
        if (pos >= s.size() || (s.at(pos) != QLatin1Char('_') && s.at(pos) != QLatin1Char('^')))
            return;
        const bool isSub = s.at(pos) == QLatin1Char('_');
        ++pos;
        QString arg;
        if (pos < s.size() && s.at(pos) == QLatin1Char('{'))
            arg = readGroup(s, pos);
        else if (pos < s.size())
            arg = s.at(pos++);
        (isSub ? sub : sup) = arg;
    }
}

void convert(QXmlStreamWriter &xml, const QString &s, int depth)
{
    if (depth > kMaxMathDepth) {
        writeMathRun(xml, s);
        return;
    }
    QString pending;
    auto flush = [&] {
        writeMathRun(xml, pending);
        pending.clear();
    };
    int pos = 0;
    while (pos < s.size()) {
        const QChar c = s.at(pos);
        if (c == QLatin1Char('\\')) {
            ++pos;
            const int start = pos;
            while (pos < s.size() && s.at(pos).isLetter())
                ++pos;
            const QString name = s.mid(start, pos - start);
            if (name == QLatin1String("frac")) {
                flush();
                const QString num = readOptionalGroup(s, pos);
                const QString den = readOptionalGroup(s, pos);
                xml.writeStartElement(M, QStringLiteral("f"));
                writeMathElement(xml, QStringLiteral("num"), num, depth);
                writeMathElement(xml, QStringLiteral("den"), den, depth);
                xml.writeEndElement();
            } else if (name == QLatin1String("sqrt")) {
                flush();
                QString degree;
                if (pos < s.size() && s.at(pos) == QLatin1Char('[')) {
                    ++pos;
                    const int close = s.indexOf(QLatin1Char(']'), pos);
                    if (close < 0) {
                        degree = s.mid(pos);
                        pos = s.size();
                    } else {
                        degree = s.mid(pos, close - pos);
                        pos = close + 1;
                    }
                }
                const QString radicand = readOptionalGroup(s, pos);
                xml.writeStartElement(M, QStringLiteral("rad"));
                if (degree.isEmpty()) {
                    xml.writeStartElement(M, QStringLiteral("radPr"));
                    xml.writeEmptyElement(M, QStringLiteral("degHide"));
                    xml.writeAttribute(M, QStringLiteral("val"), QStringLiteral("1"));
                    xml.writeEndElement();
                    xml.writeEmptyElement(M, QStringLiteral("deg"));
                } else {
                    writeMathElement(xml, QStringLiteral("deg"), degree, depth);
                }
                writeMathElement(xml, QStringLiteral("e"), radicand, depth);
                xml.writeEndElement();
            } else if (name == QLatin1String("int") || name == QLatin1String("sum") || name == QLatin1String("prod")
                       || name == QLatin1String("oint")) {
                flush();
                QString sub;
                QString sup;
                parseLatexScripts(s, pos, sub, sup);
                xml.writeStartElement(M, QStringLiteral("nary"));
                if (name != QLatin1String("int")) {
                    const QChar chr = name == QLatin1String("sum") ? QChar(0x2211)
                                      : name == QLatin1String("prod") ? QChar(0x220F) : QChar(0x222E);
                    xml.writeStartElement(M, QStringLiteral("naryPr"));
                    xml.writeEmptyElement(M, QStringLiteral("chr"));
                    xml.writeAttribute(M, QStringLiteral("val"), QString(chr));
                    xml.writeEndElement();
                }
                writeMathElement(xml, QStringLiteral("sub"), sub, depth);
                writeMathElement(xml, QStringLiteral("sup"), sup, depth);
                xml.writeEmptyElement(M, QStringLiteral("e"));
                xml.writeEndElement();
            } else if (const QString accent = accentFor(name); !accent.isEmpty()) {
                flush();
                xml.writeStartElement(M, QStringLiteral("acc"));
                xml.writeStartElement(M, QStringLiteral("accPr"));
                xml.writeEmptyElement(M, QStringLiteral("chr"));
                xml.writeAttribute(M, QStringLiteral("val"), accent);
                xml.writeEndElement();
                writeMathElement(xml, QStringLiteral("e"), readArgument(s, pos), depth);
                xml.writeEndElement();
            } else if (name == QLatin1String("overline") || name == QLatin1String("underline")) {
                flush();
                xml.writeStartElement(M, QStringLiteral("bar"));
                xml.writeStartElement(M, QStringLiteral("barPr"));
                xml.writeEmptyElement(M, QStringLiteral("pos"));
                xml.writeAttribute(M, QStringLiteral("val"),
                                   name == QLatin1String("overline") ? QStringLiteral("top") : QStringLiteral("bot"));
                xml.writeEndElement();
                writeMathElement(xml, QStringLiteral("e"), readArgument(s, pos), depth);
                xml.writeEndElement();
            } else if (name == QLatin1String("left")) {
                flush();
                const QString open = readDelimiter(s, pos);
                QString close;
                const QString inner = readFenced(s, pos, close);
                xml.writeStartElement(M, QStringLiteral("d"));
                xml.writeStartElement(M, QStringLiteral("dPr"));
                xml.writeEmptyElement(M, QStringLiteral("begChr"));
                xml.writeAttribute(M, QStringLiteral("val"), open);
                xml.writeEmptyElement(M, QStringLiteral("endChr"));
                xml.writeAttribute(M, QStringLiteral("val"), close);
                xml.writeEndElement();
                writeMathElement(xml, QStringLiteral("e"), inner, depth);
                xml.writeEndElement();
            } else if (name == QLatin1String("text") || name == QLatin1String("mathrm")
                       || name == QLatin1String("operatorname") || name == QLatin1String("mbox")
                       || name == QLatin1String("textrm")) {
                flush();
                writeMathRun(xml, readArgument(s, pos), QStringLiteral("p"));
            } else if (name == QLatin1String("mathbf") || name == QLatin1String("textbf")) {
                flush();
                writeMathRun(xml, readArgument(s, pos), QStringLiteral("b"));
            } else if (name == QLatin1String("mathit") || name == QLatin1String("textit")) {
                pending += readArgument(s, pos);
            } else if (brixo::Doc::isMathFunctionName(name)) {
                flush();
                writeMathRun(xml, name, QStringLiteral("p"));
            } else if (const QString symbol = symbolFor(name); !symbol.isEmpty()) {
                pending += symbol;
            } else if (name.isEmpty() && pos < s.size()) {
                // An escaped character: braces and the like stand for
                // themselves, the spacing commands for spaces.
                const QChar c = s.at(pos++);
                if (c == QLatin1Char(',') || c == QLatin1Char(':') || c == QLatin1Char(';')
                    || c == QLatin1Char(' '))
                    pending += c == QLatin1Char(',') ? QChar(0x2009) : QChar(0x2005);
                else if (c == QLatin1Char('|'))
                    pending += QChar(0x2016);
                else if (c != QLatin1Char('!'))
                    pending += c;
            } else {
                pending += QLatin1Char('\\') + name;
            }
        } else if (c == QLatin1Char('{')) {
            flush();
            const QString group = readGroup(s, pos);
            QString sub;
            QString sup;
            parseLatexScripts(s, pos, sub, sup);
            if (!sub.isEmpty() && !sup.isEmpty()) {
                xml.writeStartElement(M, QStringLiteral("sSubSup"));
                writeMathElement(xml, QStringLiteral("e"), group, depth);
                writeMathElement(xml, QStringLiteral("sub"), sub, depth);
                writeMathElement(xml, QStringLiteral("sup"), sup, depth);
                xml.writeEndElement();
            } else if (!sub.isEmpty()) {
                xml.writeStartElement(M, QStringLiteral("sSub"));
                writeMathElement(xml, QStringLiteral("e"), group, depth);
                writeMathElement(xml, QStringLiteral("sub"), sub, depth);
                xml.writeEndElement();
            } else if (!sup.isEmpty()) {
                xml.writeStartElement(M, QStringLiteral("sSup"));
                writeMathElement(xml, QStringLiteral("e"), group, depth);
                writeMathElement(xml, QStringLiteral("sup"), sup, depth);
                xml.writeEndElement();
            } else {
                convert(xml, group, depth + 1);
            }
        } else {
            pending.append(c);
            ++pos;
        }
    }
    flush();
}

} // namespace

void writeLatexAsOmml(QXmlStreamWriter &xml, const QString &latex)
{
    convert(xml, latex, 0);
}

bool isKeptOfficeMath(const QByteArray &kept)
{
    return !keptOfficeMathRoot(kept).isEmpty();
}

QString keptOfficeMathRoot(const QByteArray &kept)
{
    static const QRegularExpression root(QStringLiteral("^<(?:[A-Za-z_][\\w.-]*:)?(oMath(?:Para)?)[\\s/>]"));
    if (!kept.startsWith('<'))
        return QString();
    return root.match(QString::fromUtf8(kept.left(64))).captured(1);
}

// An equation read from a Word paragraph is a run of "$" + LaTeX + "$"
// that keeps the m:oMath (or m:oMathPara) it was read from. While its LaTeX
// is the one that markup gives, the markup is written back as it stood; a
// changed LaTeX is written as new Office Math. Text that joined the run on
// either side of the equation is written as text beside it, and a run whose
// dollar signs were deleted is text.
void BxDocxWriterPrivate::writeInlineMath(QXmlStreamWriter &xml, const BxRun &run, bool pageFields)
{
    const QByteArray &kept = run.extras->extraXml;
    const QString keptLatex = officeMathLatex(kept);
    const QString &text = run.text;
    QString latex;
    qsizetype open = keptLatex.isEmpty() ? -1 : text.indexOf(QLatin1Char('$') + keptLatex + QLatin1Char('$'));
    qsizetype close = -1;
    if (open >= 0) {
        latex = keptLatex;
        close = open + keptLatex.size() + 1;
    } else {
        open = text.indexOf(QLatin1Char('$'));
        close = text.lastIndexOf(QLatin1Char('$'));
        if (open >= 0 && close > open)
            latex = text.mid(open + 1, close - open - 1);
    }
    BxRun plain = run;
    plain.extras.ref().extraXml.clear();
    plain.extras.ref().extraXmlAt = -1;
    if (latex.isEmpty()) {
        writeRun(xml, plain, pageFields);
        return;
    }
    if (open > 0) {
        plain.text = text.left(open);
        writeRun(xml, plain, pageFields);
    }
    if (latex != keptLatex || !writeKeptXml(xml, kept)) {
        const bool display = keptOfficeMathRoot(kept) == u"oMathPara";
        if (display)
            xml.writeStartElement(M, QStringLiteral("oMathPara"));
        xml.writeStartElement(M, QStringLiteral("oMath"));
        writeLatexAsOmml(xml, latex);
        xml.writeEndElement();
        if (display)
            xml.writeEndElement();
    }
    if (close + 1 < text.size()) {
        plain.text = text.mid(close + 1);
        writeRun(xml, plain, pageFields);
    }
}

} // namespace brixo::Docx
