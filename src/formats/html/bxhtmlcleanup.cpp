/*
 * Turns loose HTML into text that an XML stream reader can take. cleanHtml drops the doctype and
 * control characters, swaps common named references for their characters and closes void elements,
 * then rewrites start tags with normalizeAttributes, which quotes values and escapes them through
 * escapeXmlText. The result gets a root element where needed and goes to closeImpliedElements with
 * the doctype flag. The order matters: the void element pass adds the slash that the start tag
 * pass then carries through.
 */
#include "formats/html/bxhtmlparser.h"

#include <QRegularExpression>

namespace brixo::Html {

namespace {

const QRegularExpression &doctypePattern()
{
    static const QRegularExpression pattern(QStringLiteral("<!DOCTYPE[^>]*>"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

const QRegularExpression &voidElementPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("<(area|base|br|col|embed|hr|img|input|link|meta|param|source|track|wbr)(\\s[^>]*)?>"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// Quoted parts are matched whole, so a > inside a value does not end the tag. End tags and
// comments do not match, as a letter must follow the <.
const QRegularExpression &startTagPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("<([A-Za-z][A-Za-z0-9:_.-]*)((?:[^<>\"']|\"[^\"]*\"|'[^']*')*)>"));
    return pattern;
}

const QRegularExpression &referencePattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("^&(#[0-9]+|#x[0-9A-Fa-f]+|[A-Za-z][A-Za-z0-9]*);"));
    return pattern;
}

} // namespace

// An & that already starts a reference is kept, so "&amp;" does not turn into "&amp;amp;", while
// "a & b" becomes "a &amp; b". Only the form is tested, within 12 characters counting the & and
// the semicolon; a longer one is escaped.
QString escapeXmlText(const QString &value)
{
    QString out;
    out.reserve(value.size() + 16);
    for (int i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == QLatin1Char('<')) {
            out += QLatin1String("&lt;");
        } else if (c == QLatin1Char('>')) {
            out += QLatin1String("&gt;");
        } else if (c == QLatin1Char('&')) {
            if (referencePattern().match(value.mid(i, 12)).hasMatch())
                out += c;
            else
                out += QLatin1String("&amp;");
        } else {
            out += c;
        }
    }
    return out;
}

// Walks the text between the tag name and its >. For example ' value=5 checked/' becomes '
// value="5" checked="checked"/': the bare value gains quotes, the lone name becomes its own value,
// and the slash is copied.
QString normalizeAttributes(const QString &attributes)
{
    QString out;
    out.reserve(attributes.size() + 16);
    const int n = attributes.size();
    int i = 0;
    const auto isBreak = [&](int k) {
        const QChar c = attributes.at(k);
        return c.isSpace() || c == QLatin1Char('=') || c == QLatin1Char('/');
    };
    while (i < n) {
        const QChar c = attributes.at(i);
        if (c.isSpace() || c == QLatin1Char('/')) {
            out += c;
            ++i;
            continue;
        }
        int end = i;
        while (end < n && !isBreak(end))
            ++end;
        // No name starts here, so without stepping over the character the loop would stay at the
        // same i for good.
        if (end == i) {
            // An "=" without a name before it.
            out += attributes.at(i);
            ++i;
            continue;
        }
        const QString name = attributes.mid(i, end - i);
        int look = end;
        while (look < n && attributes.at(look).isSpace())
            ++look;
        if (look >= n || attributes.at(look) != QLatin1Char('=')) {
            out += name + QLatin1String("=\"") + name + QLatin1Char('"');
            i = end;
            continue;
        }
        out += attributes.mid(i, look + 1 - i);
        int pos = look + 1;
        while (pos < n && attributes.at(pos).isSpace()) {
            out += attributes.at(pos);
            ++pos;
        }
        if (pos >= n) {
            out += QLatin1String("\"\"");
            i = pos;
            continue;
        }
        // The value goes back inside the quote mark it came with, so the other kind may stand in
        // it unescaped. With no closing mark the value runs to the end and one is added.
        const QChar quote = attributes.at(pos);
        if (quote == QLatin1Char('"') || quote == QLatin1Char('\'')) {
            const int close = attributes.indexOf(quote, pos + 1);
            const int valueEnd = close < 0 ? n : close;
            out += quote + escapeXmlText(attributes.mid(pos + 1, valueEnd - pos - 1)) + quote;
            i = close < 0 ? n : close + 1;
        } else {
            int valueEnd = pos;
            while (valueEnd < n && !attributes.at(valueEnd).isSpace() && attributes.at(valueEnd) != QLatin1Char('/'))
                ++valueEnd;
            out += QLatin1Char('"') + escapeXmlText(attributes.mid(pos, valueEnd - pos)) + QLatin1Char('"');
            i = valueEnd;
        }
    }
    return out;
}

QString cleanHtml(const QString &source)
{
    QString text = source.trimmed();
    // Has to be tested before the removal, after which there is nothing left to find.
    const bool doctype = text.contains(doctypePattern());
    text.remove(doctypePattern());
    {
        QString kept;
        kept.reserve(text.size());
        for (const QChar c : text) {
            // XML 1.0 allows no character below U+0020 except tab, line feed and carriage return;
            // a reader would stop with an error at the others.
            if (c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
                continue;
            kept += c;
        }
        text = kept.trimmed();
    }
    // XML itself defines only amp, lt, gt, quot and apos. Those must stay out of this table:
    // turning "&lt;" into < here would make markup out of text.
    static const std::pair<const char *, char16_t> references[] = {
        {"&nbsp;", 0x00A0},  {"&mdash;", 0x2014}, {"&ndash;", 0x2013}, {"&ldquo;", 0x201C},
        {"&rdquo;", 0x201D}, {"&lsquo;", 0x2018}, {"&rsquo;", 0x2019}, {"&hellip;", 0x2026},
        {"&copy;", 0x00A9},  {"&reg;", 0x00AE},   {"&trade;", 0x2122},
    };
    if (text.contains(QLatin1Char('&'))) {
        for (const auto &[name, code] : references)
            text.replace(QLatin1String(name), QString(QChar(code)));
    }

    // Void elements closed in one pass over the matches (equal tags all get
    // the same rewrite, as replacing each distinct tag everywhere would).
    {
        QString out;
        out.reserve(text.size() + 128);
        int last = 0;
        auto it = voidElementPattern().globalMatch(text);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            out += QStringView(text).mid(last, m.capturedStart() - last);
            const QString tag = m.captured();
            // "<br />" matches the pattern and is kept, "<br>" becomes "<br/>", and "<br/>" does
            // not match in the first place.
            if (tag.endsWith(QLatin1String("/>")))
                out += tag;
            else
                out += tag.chopped(1) + QLatin1String("/>");
            last = m.capturedEnd();
        }
        out += QStringView(text).mid(last);
        text = out;
    }
    {
        QString out;
        out.reserve(text.size() + 128);
        int last = 0;
        auto it = startTagPattern().globalMatch(text);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            out += QStringView(text).mid(last, m.capturedStart() - last);
            out += QLatin1Char('<') + m.captured(1) + normalizeAttributes(m.captured(2)) + QLatin1Char('>');
            last = m.capturedEnd();
        }
        out += QStringView(text).mid(last);
        text = out;
    }
    // XML needs one root element, so a fragment such as two p elements in a row is wrapped in a
    // div.
    if (!text.startsWith(QLatin1String("<html"), Qt::CaseInsensitive) && !text.startsWith(QLatin1String("<div")))
        text = QLatin1String("<div>") + text + QLatin1String("</div>");
    return closeImpliedElements(text, doctype);
}

} // namespace brixo::Html
