// The Hangul equation script in LaTeX. The script is a sequence of items
// separated by spaces; braces group, "over" makes a fraction of the items on
// either side, "_"/"sub" and "^"/"sup" attach scripts, and words name
// symbols, functions and layout commands.

#include "doc/bxequationscript.h"

#include <QHash>
#include <QStringList>

namespace brixo::Doc {

namespace {

// Nesting the converter follows; deeper groups are kept as text.
constexpr int MaxDepth = 64;

const QHash<QString, QString> &symbols()
{
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        const char *const greek[] = {"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta",
                                     "theta", "iota", "kappa", "lambda", "mu", "nu", "xi",
                                     "omicron", "pi", "rho", "sigma", "tau", "upsilon", "phi",
                                     "chi", "psi", "omega"};
        for (int i = 0; i < 24; ++i) {
            // Lower case from U+03B1, upper case from U+0391; final sigma
            // (U+03C2) and the empty upper slot U+03A2 are skipped.
            const int offset = i >= 17 ? i + 1 : i;
            const QString name = QLatin1String(greek[i]);
            t.insert(name, QString(QChar(0x03B1 + offset)));
            t.insert(name.toUpper(), QString(QChar(0x0391 + offset)));
            QString capital = name;
            capital[0] = capital[0].toUpper();
            t.insert(capital, QString(QChar(0x0391 + offset)));
        }
        const std::pair<const char *, char16_t> ops[] = {
            {"times", 0x00D7}, {"div", 0x00F7}, {"cdot", 0x22C5}, {"pm", 0x00B1}, {"+-", 0x00B1},
            {"mp", 0x2213}, {"-+", 0x2213}, {"le", 0x2264}, {"leq", 0x2264}, {"<=", 0x2264},
            {"ge", 0x2265}, {"geq", 0x2265}, {">=", 0x2265}, {"ne", 0x2260}, {"neq", 0x2260},
            {"!=", 0x2260}, {"approx", 0x2248}, {"equiv", 0x2261}, {"sim", 0x223C},
            {"inf", 0x221E}, {"infinity", 0x221E}, {"INF", 0x221E}, {"->", 0x2192}, {"rarrow", 0x2192},
            {"larrow", 0x2190}, {"<-", 0x2190}, {"in", 0x2208}, {"notin", 0x2209},
            {"subset", 0x2282}, {"supset", 0x2283}, {"cup", 0x222A}, {"cap", 0x2229},
            {"forall", 0x2200}, {"exist", 0x2203}, {"partial", 0x2202}, {"nabla", 0x2207},
            {"cdots", 0x22EF}, {"ldots", 0x2026}, {"angle", 0x2220}, {"deg", 0x00B0},
            {"therefore", 0x2234}, {"because", 0x2235}, {"prime", 0x2032}, {"circ", 0x2218}};
        for (const auto &op : ops)
            t.insert(QLatin1String(op.first), QString(QChar(op.second)));
        return t;
    }();
    return table;
}

// Words that change only the look (font, style, size).
bool isLookWord(const QString &word)
{
    static const QStringList words = {QStringLiteral("rm"), QStringLiteral("it"), QStringLiteral("bold"),
                                      QStringLiteral("RM"), QStringLiteral("IT"), QStringLiteral("BOLD")};
    return words.contains(word);
}

bool isLargeOperator(const QString &word, QString *latex)
{
    static const QHash<QString, QString> table = {
        {QStringLiteral("sum"), QStringLiteral("\\sum")},   {QStringLiteral("SUM"), QStringLiteral("\\sum")},
        {QStringLiteral("int"), QStringLiteral("\\int")},   {QStringLiteral("INT"), QStringLiteral("\\int")},
        {QStringLiteral("prod"), QStringLiteral("\\prod")}, {QStringLiteral("PROD"), QStringLiteral("\\prod")},
        {QStringLiteral("oint"), QStringLiteral("\\oint")}, {QStringLiteral("OINT"), QStringLiteral("\\oint")}};
    const auto it = table.constFind(word);
    if (it == table.constEnd())
        return false;
    *latex = *it;
    return true;
}

// Text shown as it is: braces in it must not group.
QString shownText(QString text)
{
    text.replace(QLatin1Char('{'), QChar(0xFF5B));
    text.replace(QLatin1Char('}'), QChar(0xFF5D));
    return text;
}

class Converter
{
public:
    explicit Converter(const QString &script) { tokenize(script); }

    QString run()
    {
        QString out;
        while (pos < tokens.size())
            out += expression(0, false);
        return out;
    }

private:
    QStringList tokens;
    qsizetype pos = 0;

    void tokenize(const QString &s)
    {
        qsizetype i = 0;
        const qsizetype n = s.size();
        while (i < n) {
            const QChar c = s.at(i);
            if (c.isSpace()) {
                ++i;
            } else if (c == u'"') {
                const qsizetype end = s.indexOf(u'"', i + 1);
                const qsizetype stop = end < 0 ? n : end;
                tokens << QLatin1Char('"') + s.mid(i + 1, stop - i - 1);
                i = stop + 1;
            } else if (c.isLetter()) {
                qsizetype end = i;
                while (end < n && s.at(end).isLetter())
                    ++end;
                tokens << s.mid(i, end - i);
                i = end;
            } else if (c.isDigit() || c == u'.') {
                qsizetype end = i;
                while (end < n && (s.at(end).isDigit() || s.at(end) == u'.'))
                    ++end;
                tokens << s.mid(i, end - i);
                i = end;
            } else {
                // Two-character operators first.
                const QString pair = s.mid(i, 2);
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

    bool at(const char *text) const { return pos < tokens.size() && tokens.at(pos) == QLatin1String(text); }

    // Items up to the end, a closing brace (consumed when `inGroup`) or,
    // at `stopAtRight`, the word RIGHT. "over" takes the item before it and
    // the item after it.
    QString expression(int depth, bool inGroup, bool stopAtRight = false)
    {
        QStringList items;
        while (pos < tokens.size()) {
            if (at("}")) {
                ++pos;
                if (inGroup)
                    break;
                continue;
            }
            if (stopAtRight && (at("RIGHT") || at("right")))
                break;
            if (at("over") || at("OVER")) {
                ++pos;
                const QString numerator = items.isEmpty() ? QString() : items.takeLast();
                const QString denominator = pos < tokens.size() ? item(depth) : QString();
                items << QStringLiteral("\\frac{%1}{%2}").arg(numerator, denominator);
                continue;
            }
            items << item(depth);
        }
        return items.join(QString());
    }

    QString braced(int depth) { return QLatin1Char('{') + atom(depth) + QLatin1Char('}'); }

    // One item with the scripts attached to it.
    QString item(int depth)
    {
        QString largeOperator;
        if (pos < tokens.size() && isLargeOperator(tokens.at(pos), &largeOperator)) {
            ++pos;
            QString out = largeOperator;
            for (int k = 0; k < 2; ++k) {
                if (at("_") || at("sub") || at("SUB")) {
                    ++pos;
                    out += QLatin1Char('_') + braced(depth);
                } else if (at("^") || at("sup") || at("SUP")) {
                    ++pos;
                    out += QLatin1Char('^') + braced(depth);
                }
            }
            return out;
        }
        const QString base = atom(depth);
        QString sub;
        QString sup;
        for (int k = 0; k < 2; ++k) {
            if ((at("_") || at("sub") || at("SUB")) && sub.isEmpty()) {
                ++pos;
                sub = atom(depth);
            } else if ((at("^") || at("sup") || at("SUP")) && sup.isEmpty()) {
                ++pos;
                sup = atom(depth);
            }
        }
        if (sub.isEmpty() && sup.isEmpty())
            return base;
        QString out = QLatin1Char('{') + base + QLatin1Char('}');
        if (!sub.isEmpty())
            out += QStringLiteral("_{") + sub + QLatin1Char('}');
        if (!sup.isEmpty())
            out += QStringLiteral("^{") + sup + QLatin1Char('}');
        return out;
    }

    QString atom(int depth)
    {
        if (pos >= tokens.size())
            return QString();
        const QString token = tokens.at(pos++);
        if (depth >= MaxDepth)
            return shownText(token.startsWith(QLatin1Char('"')) ? token.mid(1) : token);
        if (token == u"{")
            return expression(depth + 1, true);
        if (token.startsWith(QLatin1Char('"')))
            return shownText(token.mid(1));
        if (token == u"sqrt" || token == u"SQRT")
            return QStringLiteral("\\sqrt{%1}").arg(item(depth + 1));
        if (token == u"root" || token == u"ROOT") {
            const QString degree = item(depth + 1);
            if (at("of") || at("OF"))
                ++pos;
            return QStringLiteral("\\sqrt[%1]{%2}").arg(degree, item(depth + 1));
        }
        if (token == u"LEFT" || token == u"left") {
            const QString open = delimiter();
            const QString inner = expression(depth + 1, false, true);
            QString close;
            if (at("RIGHT") || at("right")) {
                ++pos;
                close = delimiter();
            }
            return open + inner + close;
        }
        if (token == u"~")
            return QStringLiteral(" ");
        if (token == u"`")
            return QString(QChar(0x2009));
        if (token == u"&" || token == u"#")
            return QStringLiteral(" ");
        if (isLookWord(token))
            return QString();
        const auto symbol = symbols().constFind(token);
        if (symbol != symbols().constEnd())
            return *symbol;
        return token;
    }

    // The delimiter after LEFT or RIGHT ("." for none).
    QString delimiter()
    {
        if (pos >= tokens.size())
            return QString();
        const QString token = tokens.at(pos++);
        if (token == u".")
            return QString();
        // Braces group in LaTeX: a brace that is shown is the wide one.
        if (token == u"lbrace" || token == u"LBRACE" || token == u"{")
            return QString(QChar(0xFF5B));
        if (token == u"rbrace" || token == u"RBRACE" || token == u"}")
            return QString(QChar(0xFF5D));
        return token;
    }
};

} // namespace

QString equationScriptToLatex(const QString &script)
{
    return Converter(script).run();
}

} // namespace brixo::Doc
