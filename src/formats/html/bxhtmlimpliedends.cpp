// End tags that HTML lets a file leave out: "<p>one<p>two", "<li>a<li>b",
// "<td>x<td>y". A browser closes such an element where the next one starts
// or where its parent ends; the same end tags are put in here, so that the
// XML pass reads the paragraphs, items and cells the browser shows. Only
// elements whose end tags may be left out are closed this way; any other
// element left open still makes the source unreadable as XHTML.

#include "formats/html/bxhtmlparser.h"
#include "formats/html/bxhtmlparser_p.h"

#include <QList>

#include <initializer_list>

namespace brixo::Html {

namespace {

// How far down the open elements a start or end tag looks for the element
// it closes; real markup needs three or four.
constexpr qsizetype MaxImpliedWalk = 8;

using Names = std::initializer_list<QStringView>;

bool isOneOf(QStringView name, Names names)
{
    for (QStringView n : names)
        if (name == n)
            return true;
    return false;
}

// Elements whose end tag may be left out where something else closes them.
constexpr Names kOptionalEnds = {u"p", u"li", u"dd", u"dt", u"option", u"optgroup"};

// The start tags that end an open paragraph.
bool closesParagraph(QStringView name, bool tableToo)
{
    static constexpr Names names = {u"address", u"article", u"aside", u"blockquote", u"center",  u"details",
                                    u"dialog",  u"dir",     u"div",   u"dl",         u"fieldset", u"figcaption",
                                    u"figure",  u"footer",  u"form",  u"h1",         u"h2",       u"h3",
                                    u"h4",      u"h5",      u"h6",    u"header",     u"hgroup",   u"hr",
                                    u"li",      u"dd",      u"dt",    u"listing",    u"main",     u"menu",
                                    u"nav",     u"ol",      u"p",     u"pre",        u"section",  u"summary",
                                    u"ul"};
    return isOneOf(name, names) || (tableToo && name == u"table");
}

struct OpenElement
{
    QString name; // as the file writes it
    QString lower;
};

class ImpliedEnds
{
public:
    explicit ImpliedEnds(QString *out)
        : m_out(out)
    {
    }

    // Closes the nearest open element among `targets` when only elements
    // among `passable` (or those whose end tags may be left out, with
    // `optional`) stand above it, writing the end tags of those above it
    // and, with `withTarget`, its own. False, and nothing closed, otherwise.
    bool close(Names targets, Names passable, bool optional, bool withTarget)
    {
        const qsizetype top = m_open.size() - 1;
        for (qsizetype k = top; k >= 0 && top - k < MaxImpliedWalk; --k) {
            const QString &name = m_open.at(k).lower;
            if (isOneOf(name, targets)) {
                for (qsizetype q = top; q > k || (withTarget && q == k); --q)
                    *m_out += QLatin1String("</") + m_open.at(q).name + QLatin1Char('>');
                m_open.resize(k);
                return true;
            }
            if (!isOneOf(name, passable) && !(optional && isOneOf(name, kOptionalEnds)))
                return false;
        }
        return false;
    }

    void startTag(const QString &name, bool selfClosed, bool tableClosesParagraph)
    {
        const QString lower = name.toLower();
        if (lower == u"li")
            close({u"li"}, {u"p"}, false, true);
        else if (lower == u"dd" || lower == u"dt")
            close({u"dd", u"dt"}, {u"p"}, false, true);
        else if (lower == u"td" || lower == u"th")
            close({u"td", u"th"}, {}, true, true);
        else if (lower == u"tr")
            close({u"tr"}, {u"td", u"th"}, true, true);
        else if (lower == u"tbody" || lower == u"thead" || lower == u"tfoot")
            close({u"tbody", u"thead", u"tfoot"}, {u"tr", u"td", u"th"}, true, true);
        else if (lower == u"option")
            close({u"option"}, {}, false, true);
        if (lower == u"optgroup") {
            close({u"option"}, {}, false, true);
            close({u"optgroup"}, {}, false, true);
        }
        if (closesParagraph(lower, tableClosesParagraph))
            close({u"p"}, {}, false, true);
        if (!selfClosed)
            m_open.append({name, lower});
    }

    void endTag(const QString &name)
    {
        const QString lower = name.toLower();
        const QStringView target = lower;
        if (lower == u"table")
            close({target}, {u"tbody", u"thead", u"tfoot", u"tr", u"td", u"th"}, true, false);
        else if (lower == u"tbody" || lower == u"thead" || lower == u"tfoot")
            close({target}, {u"tr", u"td", u"th"}, true, false);
        else if (lower == u"tr")
            close({target}, {u"td", u"th"}, true, false);
        else
            close({target}, {}, true, false);
    }

    qsizetype depth() const { return m_open.size(); }

private:
    QString *m_out;
    QList<OpenElement> m_open;
};

// The end of the tag that starts at `at` (past its `>`), quotes respected.
qsizetype tagEnd(const QString &text, qsizetype at)
{
    QChar quote;
    for (qsizetype j = at + 1; j < text.size(); ++j) {
        const QChar c = text.at(j);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'>') {
            return j + 1;
        }
    }
    return text.size();
}

// Past the first `marker` from `from`, or the end of the text.
qsizetype past(const QString &text, QLatin1StringView marker, qsizetype from)
{
    const qsizetype found = text.indexOf(marker, from);
    return found < 0 ? text.size() : found + marker.size();
}

} // namespace

QString closeImpliedElements(const QString &xhtml, bool tableClosesParagraph)
{
    QString out;
    out.reserve(xhtml.size() + 256);
    ImpliedEnds open(&out);
    const qsizetype n = xhtml.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype lt = xhtml.indexOf(u'<', i);
        if (lt < 0 || lt + 1 >= n)
            break;
        out += QStringView(xhtml).mid(i, lt - i);
        const QChar next = xhtml.at(lt + 1);
        qsizetype end = lt + 1;
        if (QStringView(xhtml).mid(lt).startsWith(u"<!--")) {
            end = past(xhtml, QLatin1StringView("-->"), lt + 4);
        } else if (QStringView(xhtml).mid(lt).startsWith(u"<![CDATA[")) {
            end = past(xhtml, QLatin1StringView("]]>"), lt + 9);
        } else if (next == u'!' || next == u'?') {
            end = past(xhtml, QLatin1StringView(">"), lt + 2);
        } else if (next == u'/' || next.isLetter()) {
            end = tagEnd(xhtml, lt);
            const qsizetype nameStart = lt + (next == u'/' ? 2 : 1);
            qsizetype nameEnd = nameStart;
            while (nameEnd < end && !xhtml.at(nameEnd).isSpace() && xhtml.at(nameEnd) != u'/'
                   && xhtml.at(nameEnd) != u'>')
                ++nameEnd;
            const QString name = xhtml.mid(nameStart, nameEnd - nameStart);
            if (next == u'/') {
                open.endTag(name);
            } else {
                const bool selfClosed = end >= 2 && xhtml.at(end - 2) == u'/';
                open.startTag(name, selfClosed, tableClosesParagraph);
                // The text of a script or a style sheet holds no tags.
                const QString lower = name.toLower();
                if (!selfClosed && (lower == u"script" || lower == u"style")) {
                    const qsizetype close = xhtml.indexOf(QLatin1String("</") + lower, end, Qt::CaseInsensitive);
                    out += QStringView(xhtml).mid(lt, (close < 0 ? n : close) - lt);
                    i = close < 0 ? n : close;
                    continue;
                }
            }
            // Deeper than the reader goes: the rest is left as it is.
            if (open.depth() > MaxHtmlElementDepth) {
                out += QStringView(xhtml).mid(lt);
                return out;
            }
        }
        out += QStringView(xhtml).mid(lt, end - lt);
        i = end;
    }
    out += QStringView(xhtml).mid(i);
    return out;
}

} // namespace brixo::Html
