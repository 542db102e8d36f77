/*
 * Splits Markdown text into formatted runs in one pass from left to right. parseInline looks at
 * the character under its cursor; where that opens a construct whose closing marker MarkerFinder
 * can find, the plain text gathered so far is flushed as a run, the construct becomes a run of its
 * own and the cursor jumps past the closer. Otherwise the character joins the plain text, except
 * that an unclosed backtick takes the rest. Constructs do not nest: what stands between two
 * markers goes into its run without being parsed again.
 */
#include "formats/misc/bxmarkdownparser.h"

#include <QHash>

#include <utility>

namespace brixo::Misc {

using namespace brixo::Doc;

namespace {

const QColor kLinkColour(51, 102, 204);

// Letters, digits and spaces are not in the list, so the backslash in C:\new stays while the one
// in \* is dropped.
bool isAsciiPunctuation(QChar c)
{
    return c.unicode() < 0x80 && QStringView(u"!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~").contains(c);
}

// The underscore counts as a word character so that the second one in a__b, which follows the
// first, does not open emphasis either.
bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Finds markers in one text. Searches move forward through the text, so
// the last answer for a marker also answers every search that starts
// between its start and the place found; a paragraph full of unclosed
// brackets or asterisks is then read in linear time.
class MarkerFinder
{
public:
    explicit MarkerFinder(const QString &text) : m_text(text) {}

    qsizetype find(const QString &marker, qsizetype from)
    {
        auto it = m_last.find(marker);
        if (it != m_last.end()) {
            const auto [start, found] = *it;
            // In "a*b*c" a search from 0 finds 1, which also answers a search from 1; one from 2
            // has to scan again. A stored -1 answers every later start, as nothing can turn up
            // further on.
            if (from >= start && (found < 0 || from <= found))
                return found;
        }
        const qsizetype found = m_text.indexOf(marker, from);
        m_last.insert(marker, {from, found});
        return found;
    }
    qsizetype find(QChar marker, qsizetype from) { return find(QString(marker), from); }

    // The first underscore marker at or after `from` that no letter or
    // digit follows (underscores do not close inside words). Memoised like
    // find, so that a text of many "_a" words stays linear.
    qsizetype findClosingUnderscores(const QString &marker, qsizetype from)
    {
        // These answers need a table of their own: find may have stored a marker that is refused
        // here because a letter follows it.
        auto it = m_lastClosing.find(marker);
        if (it != m_lastClosing.end()) {
            const auto [start, found] = *it;
            if (from >= start && (found < 0 || from <= found))
                return found;
        }
        const qsizetype j = marker.size();
        qsizetype t = find(marker, from);
        // In "_a_b_", searching from 1, the underscore at 2 is passed over because b follows it,
        // and the one at 4 closes, so the emphasised text is a_b.
        while (t >= 0 && t + j < m_text.size() && m_text.at(t + j).isLetterOrNumber())
            t = find(marker, t + j);
        m_lastClosing.insert(marker, {from, t});
        return t;
    }

    // The first marker at or after `from` that no backslash escapes (an odd
    // number of backslashes before it). Memoised like find.
    qsizetype findUnescaped(QChar marker, qsizetype from)
    {
        const QString key(marker);
        auto it = m_lastUnescaped.find(key);
        if (it != m_lastUnescaped.end()) {
            const auto [start, found] = *it;
            if (from >= start && (found < 0 || from <= found))
                return found;
        }
        qsizetype t = find(marker, from);
        while (t >= 0 && isEscaped(t))
            t = find(marker, t + 1);
        m_lastUnescaped.insert(key, {from, t});
        return t;
    }

private:
    bool isEscaped(qsizetype at) const
    {
        // Backslashes pair up: one before the marker escapes it, while two are an escaped
        // backslash and leave the marker active.
        qsizetype slashes = 0;
        while (at - slashes - 1 >= 0 && m_text.at(at - slashes - 1) == QLatin1Char('\\'))
            ++slashes;
        return slashes % 2 == 1;
    }

    // Held by reference, so the text must outlive the finder and stay unchanged while stored
    // positions are in use.
    const QString &m_text;
    QHash<QString, std::pair<qsizetype, qsizetype>> m_last;
    QHash<QString, std::pair<qsizetype, qsizetype>> m_lastClosing;
    QHash<QString, std::pair<qsizetype, qsizetype>> m_lastUnescaped;
};

// The text with its backslash escapes resolved.
QString unescaped(const QString &text)
{
    if (!text.contains(QLatin1Char('\\')))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Stepping onto the escaped character copies it unexamined, so two backslashes give one
        // instead of starting another escape. A backslash at the very end has nothing to escape
        // and stays.
        if (text.at(i) == QLatin1Char('\\') && i + 1 < text.size() && isAsciiPunctuation(text.at(i + 1)))
            ++i;
        out += text.at(i);
    }
    return out;
}

} // namespace

QList<BxRun> parseInline(const QString &text)
{
    MarkerFinder finder(text);
    QList<BxRun> runs;
    QString pending;
    // Has to run before a construct's run is appended, or the plain text in front of it would end
    // up behind it.
    const auto flush = [&] {
        if (pending.isEmpty())
            return;
        BxRun run;
        run.text = pending;
        runs.append(run);
        pending.clear();
    };
    const qsizetype n = text.size();
    qsizetype b = 0;
    while (b < n) {
        const QChar c = text.at(b);
        // A backslash before ASCII punctuation stands for that character as
        // text, as in CommonMark; before anything else it is a backslash.
        if (c == QLatin1Char('\\') && b + 1 < n && isAsciiPunctuation(text.at(b + 1))) {
            pending.append(text.at(b + 1));
            b += 2;
            continue;
        }
        if (c == QLatin1Char('`')) {
            flush();
            // Backslashes do not count inside code, hence the plain find. Without a closer the
            // code runs to the end of the text, and the cursor lands past n, which ends the loop.
            qsizetype end = finder.find(QLatin1Char('`'), b + 1);
            if (end < 0)
                end = n;
            BxRun run;
            run.text = text.mid(b + 1, end - b - 1);
            run.charFormat->fontFamily = QStringLiteral("JetBrains Mono");
            runs.append(run);
            b = end + 1;
            continue;
        }
        if ((c == QLatin1Char('!') && b + 1 < n && text.at(b + 1) == QLatin1Char('['))
            || c == QLatin1Char('[')) {
            const bool image = c == QLatin1Char('!');
            const qsizetype open = image ? b + 1 : b;
            // An escaped bracket may stand in the label, and unescaped later takes its backslash
            // out. If no parenthesis follows the closing bracket, the opening character is plain
            // text and reading goes on right after it.
            const qsizetype t = finder.findUnescaped(QLatin1Char(']'), open + 1);
            if (t >= 0 && t + 1 < n && text.at(t + 1) == QLatin1Char('(')) {
                const qsizetype u = finder.find(QLatin1Char(')'), t + 2);
                if (u >= 0) {
                    flush();
                    const QString inner = text.mid(open + 1, t - open - 1);
                    BxRun run;
                    if (image) {
                        const QString source = text.mid(t + 2, u - t - 2);
                        // The block parser uses this text as the picture's alternative text, with
                        // the source standing in for an empty one.
                        run.text = inner.isEmpty() ? source : inner;
                        run.extras.ref().linkUrl = QStringLiteral("__md_image__:") + source;
                    } else {
                        const QString target = text.mid(t + 2, u - t - 2).trimmed();
                        run.text = unescaped(inner);
                        // Separates the address from a quoted title. For a.html "Home" the quote
                        // is at 7, so the address is a.html, and with the second quote at 12 the
                        // tooltip is the 4 characters from 8. Without a second quote the address
                        // is still cut but no tooltip is set.
                        const qsizetype quote = target.indexOf(QLatin1Char('"'), 1);
                        if (quote > 0) {
                            run.extras.ref().linkUrl = target.left(quote).trimmed();
                            const qsizetype second = target.indexOf(QLatin1Char('"'), quote + 1);
                            if (second > 0)
                                run.extras.ref().linkTooltip = target.mid(quote + 1, second - quote - 1);
                        } else {
                            run.extras.ref().linkUrl = target;
                        }
                        run.charFormat->underline = UnderlineSingle;
                        run.charFormat->color = kLinkColour;
                    }
                    runs.append(run);
                    b = u + 1;
                    continue;
                }
            }
            pending.append(c);
            ++b;
            continue;
        }
        if (c == QLatin1Char('*') || c == QLatin1Char('_')) {
            if (c == QLatin1Char('_') && b > 0 && isWordChar(text.at(b - 1))) {
                pending.append(c);
                ++b;
                continue;
            }
            // Up to three equal markers are taken together: one gives italic, two bold, three
            // both. When no equal closer exists, one character becomes text and the rest is tried
            // again, so "**a*" gives an asterisk and an italic a. Underscores get no such second
            // try, as the next one follows a word character.
            int j = 0;
            while (j < 3 && b + j < n && text.at(b + j) == c)
                ++j;
            const QString marker(j, c);
            const qsizetype t = c == QLatin1Char('_') ? finder.findClosingUnderscores(marker, b + j)
                                                       : finder.find(marker, b + j);
            if (t >= 0) {
                flush();
                BxRun run;
                run.text = text.mid(b + j, t - b - j);
                run.charFormat->italic = j != 2;
                run.charFormat->bold = j >= 2;
                runs.append(run);
                b = t + j;
                continue;
            }
            pending.append(c);
            ++b;
            continue;
        }
        if (c == QLatin1Char('$') && !(b + 1 < n && text.at(b + 1) == QLatin1Char('$'))) {
            const qsizetype t = finder.find(QLatin1Char('$'), b + 1);
            if (t > b + 1) {
                const QString formula = text.mid(b + 1, t - b - 1);
                // The lines of a quote arrive joined by line feeds, and a formula may not reach
                // across them.
                if (!formula.contains(QLatin1Char('\n'))) {
                    flush();
                    BxRun run;
                    run.text = formula;
                    run.extras.ref().linkUrl = QStringLiteral("__md_math__:") + formula;
                    run.charFormat->fontFamily = QStringLiteral("JetBrains Mono");
                    runs.append(run);
                    b = t + 1;
                    continue;
                }
            }
            pending.append(c);
            ++b;
            continue;
        }
        if (c == QLatin1Char('^')) {
            const qsizetype t = finder.find(QLatin1Char('^'), b + 1);
            // Refuses both a missing closer (-1) and an empty pair such as ^^, which then stays as
            // text.
            if (t > b + 1) {
                flush();
                BxRun run;
                run.text = text.mid(b + 1, t - b - 1);
                run.charFormat->verticalAlign = VerticalSuperscript;
                runs.append(run);
                b = t + 1;
                continue;
            }
            pending.append(c);
            ++b;
            continue;
        }
        if (c == QLatin1Char('~')) {
            if (b + 1 < n && text.at(b + 1) == QLatin1Char('~')) {
                // Without a closing pair the first tilde becomes text and the second may still
                // open a subscript: "~~a~" gives a tilde and a subscript a.
                const qsizetype t = finder.find(QLatin1String("~~"), b + 2);
                if (t >= 0) {
                    flush();
                    BxRun run;
                    run.text = text.mid(b + 2, t - b - 2);
                    run.charFormat->strikethrough = true;
                    runs.append(run);
                    b = t + 2;
                    continue;
                }
                pending.append(c);
                ++b;
                continue;
            }
            const qsizetype t = finder.find(QLatin1Char('~'), b + 1);
            if (t > b + 1) {
                flush();
                BxRun run;
                run.text = text.mid(b + 1, t - b - 1);
                run.charFormat->verticalAlign = VerticalSubscript;
                runs.append(run);
                b = t + 1;
                continue;
            }
            pending.append(c);
            ++b;
            continue;
        }
        pending.append(c);
        ++b;
    }
    flush();
    return runs;
}

} // namespace brixo::Misc
