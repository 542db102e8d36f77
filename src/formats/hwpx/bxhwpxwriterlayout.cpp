// The layout of a section part as the file had it. Hancom writes a section
// either on one line or with every element on a line of its own, indented
// by tabs, the lines ending in CR LF. Once the section is written, each
// paragraph at the section's own level that holds what the file's paragraph
// held (the same elements, attributes and text) gets the file's bytes back;
// the others, the ones the user changed, are laid out as the file's are.

#include "formats/hwpx/bxhwpxwriter_p.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace brixo::Hwpx {

// Its own namespace: a unity build puts this file beside others of the writer.
namespace SectionLayout {

struct Token
{
    enum Kind { Text, Start, End, Empty, Other };
    Kind kind = Text;
    qsizetype begin = 0;
    qsizetype end = 0;  // one past the token
    QByteArray name;    // of a tag
    int match = -1;     // a start tag's end tag, an end tag's start tag
    bool textual = false; // a start tag whose element's text is kept as it stands
};

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isBlank(const QByteArray &bytes, qsizetype begin, qsizetype end)
{
    for (qsizetype i = begin; i < end; ++i) {
        if (!isSpace(bytes.at(i)))
            return false;
    }
    return true;
}

bool startsAt(const QByteArray &bytes, qsizetype at, const char *text)
{
    return QByteArrayView(bytes).sliced(at).startsWith(QByteArrayView(text));
}

// One past the '>' that closes the tag opened at `at`, quotes respected;
// -1 when it does not close.
qsizetype tagEnd(const QByteArray &bytes, qsizetype at)
{
    char quote = 0;
    for (qsizetype i = at + 1; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i + 1;
        } else if (c == '<') {
            return -1;
        }
    }
    return -1;
}

QByteArray tagName(const QByteArray &bytes, qsizetype from, qsizetype end)
{
    qsizetype i = from;
    while (i < end && !isSpace(bytes.at(i)) && bytes.at(i) != '/' && bytes.at(i) != '>')
        ++i;
    return bytes.mid(from, i - from);
}

// The tokens of a part, start and end tags matched, and which elements keep
// their text as it stands: a text element, an element with words or without
// child elements, one that preserves its spaces. Nothing when the part is not
// one this reading understands (a document type, unmatched tags).
std::optional<QList<Token>> tokenize(const QByteArray &bytes)
{
    QList<Token> tokens;
    QList<int> open;
    // Per open element: whether it holds words, whether it holds elements.
    QList<std::pair<bool, bool>> content;
    qsizetype at = 0;
    while (at < bytes.size()) {
        Token token;
        token.begin = at;
        if (bytes.at(at) != '<') {
            const qsizetype next = bytes.indexOf('<', at);
            token.end = next < 0 ? bytes.size() : next;
            if (!content.isEmpty() && !isBlank(bytes, token.begin, token.end))
                content.last().first = true;
        } else if (startsAt(bytes, at, "<!--")) {
            const qsizetype close = bytes.indexOf("-->", at + 4);
            if (close < 0)
                return std::nullopt;
            token.kind = Token::Other;
            token.end = close + 3;
        } else if (startsAt(bytes, at, "<![CDATA[")) {
            const qsizetype close = bytes.indexOf("]]>", at + 9);
            if (close < 0)
                return std::nullopt;
            token.end = close + 3;
            if (!content.isEmpty())
                content.last().first = true;
        } else if (startsAt(bytes, at, "<?")) {
            const qsizetype close = bytes.indexOf("?>", at + 2);
            if (close < 0)
                return std::nullopt;
            token.kind = Token::Other;
            token.end = close + 2;
        } else if (startsAt(bytes, at, "<!")) {
            return std::nullopt;
        } else {
            token.end = tagEnd(bytes, at);
            if (token.end < 0)
                return std::nullopt;
            if (startsAt(bytes, at, "</")) {
                token.kind = Token::End;
                token.name = tagName(bytes, at + 2, token.end);
                if (open.isEmpty() || tokens.at(open.last()).name != token.name)
                    return std::nullopt;
                const int start = open.takeLast();
                const auto [words, elements] = content.takeLast();
                Token &startTag = tokens[start];
                startTag.match = int(tokens.size());
                token.match = start;
                startTag.textual = words || !elements || startTag.name == "hp:t"
                                   || bytes.mid(startTag.begin, startTag.end - startTag.begin)
                                          .contains("xml:space=\"preserve\"");
            } else {
                token.kind = bytes.at(token.end - 2) == '/' ? Token::Empty : Token::Start;
                token.name = tagName(bytes, at + 1, token.end);
                if (!content.isEmpty())
                    content.last().second = true;
                if (token.kind == Token::Start) {
                    open.append(int(tokens.size()));
                    content.append({false, false});
                }
            }
        }
        at = token.end;
        tokens.append(token);
    }
    if (!open.isEmpty())
        return std::nullopt;
    return tokens;
}

// The attributes of a tag, each as written, in the order of their names.
QList<QByteArray> attributesOf(const QByteArray &bytes, const Token &token)
{
    QList<QByteArray> attributes;
    qsizetype i = token.begin + 1 + token.name.size();
    const qsizetype end = token.end - (token.kind == Token::Empty ? 2 : 1);
    while (i < end) {
        while (i < end && isSpace(bytes.at(i)))
            ++i;
        const qsizetype from = i;
        while (i < end && bytes.at(i) != '=' && !isSpace(bytes.at(i)))
            ++i;
        const QByteArray name = bytes.mid(from, i - from);
        while (i < end && bytes.at(i) != '"' && bytes.at(i) != '\'')
            ++i;
        if (i >= end)
            break;
        const char quote = bytes.at(i);
        const qsizetype close = bytes.indexOf(quote, i + 1);
        if (close < 0 || close >= end)
            break;
        attributes.append(name + '=' + bytes.mid(i + 1, close - i - 1));
        i = close + 1;
    }
    std::sort(attributes.begin(), attributes.end());
    return attributes;
}

// What the element from token `first` to token `last` holds: its tags with
// their attributes in any order, and its text where the text counts (not the
// line breaks and indents between elements).
QByteArray contentKey(const QByteArray &bytes, const QList<Token> &tokens, int first, int last)
{
    QByteArray key;
    QList<bool> textual;
    for (int i = first; i <= last; ++i) {
        const Token &t = tokens.at(i);
        switch (t.kind) {
        case Token::Text:
            if (textual.isEmpty() || textual.last() || !isBlank(bytes, t.begin, t.end))
                key += "\x01" + bytes.mid(t.begin, t.end - t.begin);
            break;
        case Token::Start:
        case Token::Empty:
            key += "\x02" + t.name + "\x03" + attributesOf(bytes, t).join('\x03');
            if (t.kind == Token::Start)
                textual.append(t.textual);
            else
                key += "\x04";
            break;
        case Token::End:
            key += "\x04";
            if (!textual.isEmpty())
                textual.removeLast();
            break;
        case Token::Other:
            key += "\x05" + bytes.mid(t.begin, t.end - t.begin);
            break;
        }
    }
    return key;
}

// The element from token `first` to token `last` laid out as Hancom lays out
// a section: each element on its own line, `depth` indents in, the text of
// an element that holds text as it stands.
QByteArray laidOut(const QByteArray &bytes, const QList<Token> &tokens, int first, int last, int depth,
                   const QByteArray &lineEnd, const QByteArray &indent)
{
    struct Open
    {
        bool textual = false;
        bool children = false;
    };
    QByteArray out;
    QList<Open> open;
    const auto newLine = [&](qsizetype level) {
        out += lineEnd;
        for (qsizetype k = 0; k < level; ++k)
            out += indent;
    };
    for (int i = first; i <= last; ++i) {
        const Token &t = tokens.at(i);
        const bool inElements = !open.isEmpty() && !open.last().textual;
        switch (t.kind) {
        case Token::Text:
            if (inElements && isBlank(bytes, t.begin, t.end))
                continue;
            break;
        case Token::Start:
        case Token::Empty:
        case Token::Other:
            if (inElements) {
                newLine(depth + open.size());
                open.last().children = true;
            }
            break;
        case Token::End:
            if (!open.isEmpty()) {
                const Open closed = open.takeLast();
                if (!closed.textual && closed.children)
                    newLine(depth + open.size());
            }
            break;
        }
        out += bytes.mid(t.begin, t.end - t.begin);
        if (t.kind == Token::Start)
            open.append({t.textual, false});
    }
    return out;
}

struct Part
{
    QList<Token> tokens;
    int root = -1;          // the root's start tag
    QList<int> children;    // the first token of each child of the root
};

std::optional<Part> partOf(const QByteArray &bytes)
{
    std::optional<QList<Token>> tokens = tokenize(bytes);
    if (!tokens)
        return std::nullopt;
    Part part;
    part.tokens = *tokens;
    for (int i = 0; i < part.tokens.size(); ++i) {
        if (part.tokens.at(i).kind == Token::Start) {
            part.root = i;
            break;
        }
        if (part.tokens.at(i).kind != Token::Other && part.tokens.at(i).kind != Token::Text)
            return std::nullopt;
    }
    if (part.root < 0)
        return std::nullopt;
    const int rootEnd = part.tokens.at(part.root).match;
    for (int i = part.root + 1; i < rootEnd;) {
        const Token &t = part.tokens.at(i);
        if (t.kind == Token::Text) {
            // Words between the section's paragraphs: not a part this
            // reading lays out.
            if (!isBlank(bytes, t.begin, t.end))
                return std::nullopt;
            ++i;
        } else if (t.kind == Token::Start) {
            part.children.append(i);
            i = t.match + 1;
        } else if (t.kind == Token::Empty) {
            part.children.append(i);
            ++i;
        } else {
            return std::nullopt;
        }
    }
    return part;
}

int lastTokenOf(const Part &part, int first)
{
    const Token &t = part.tokens.at(first);
    return t.kind == Token::Start ? t.match : first;
}

} // namespace SectionLayout

void keepSectionLayout(QByteArray &section, const QByteArray &source)
{
    using namespace SectionLayout;
    if (source.isEmpty() || section.isEmpty())
        return;
    const std::optional<Part> read = partOf(source);
    const std::optional<Part> written = partOf(section);
    if (!read || !written || read->children.isEmpty())
        return;

    // The file's line end and indent: those before its first paragraph.
    const Token &readRoot = read->tokens.at(read->root);
    const Token &firstRead = read->tokens.at(read->children.first());
    const QByteArray lead = source.mid(readRoot.end, firstRead.begin - readRoot.end);
    const qsizetype lineFeed = lead.lastIndexOf('\n');
    const QByteArray lineEnd = lineFeed < 0                                  ? QByteArray()
                               : lineFeed > 0 && lead.at(lineFeed - 1) == '\r' ? QByteArrayLiteral("\r\n")
                                                                             : QByteArrayLiteral("\n");
    const QByteArray indent = lineFeed < 0 ? QByteArray() : lead.mid(lineFeed + 1);
    if (!isBlank(lead, 0, lead.size()) || (lineEnd.isEmpty() && !lead.isEmpty()))
        return;

    // The file's paragraphs may stand for the written ones only where the
    // roots declare the same.
    const Token &writtenRoot = written->tokens.at(written->root);
    const bool sameRoot = readRoot.name == writtenRoot.name
                          && attributesOf(source, readRoot) == attributesOf(section, writtenRoot);
    QHash<QByteArray, QList<int>> readByContent;
    if (sameRoot) {
        for (int c = 0; c < read->children.size(); ++c) {
            const int first = read->children.at(c);
            readByContent[contentKey(source, read->tokens, first, lastTokenOf(*read, first))].append(c);
        }
    }

    QByteArray out = section.left(writtenRoot.end);
    int lastRead = -1;
    for (const int first : written->children) {
        const int last = lastTokenOf(*written, first);
        int found = -1;
        if (sameRoot) {
            auto it = readByContent.find(contentKey(section, written->tokens, first, last));
            if (it != readByContent.end()) {
                // The first of the file's paragraphs with this content after
                // the last one taken, so that the order stays the file's.
                QList<int> &candidates = it.value();
                while (!candidates.isEmpty() && candidates.first() <= lastRead)
                    candidates.removeFirst();
                if (!candidates.isEmpty())
                    found = candidates.takeFirst();
            }
        }
        // The white space the file put before its paragraph `c`.
        const auto gapBefore = [&](int c) {
            const qsizetype begin = read->tokens.at(read->children.at(c)).begin;
            const qsizetype gapStart =
                c == 0 ? readRoot.end : read->tokens.at(lastTokenOf(*read, read->children.at(c - 1))).end;
            return source.mid(gapStart, begin - gapStart);
        };
        if (found >= 0) {
            // A paragraph as the file held it, after the white space the
            // file put before it.
            const int readFirst = read->children.at(found);
            const qsizetype begin = read->tokens.at(readFirst).begin;
            out += gapBefore(found);
            lastRead = found;
            out += source.mid(begin, read->tokens.at(lastTokenOf(*read, readFirst)).end - begin);
        } else {
            // One written anew stands where the file's next paragraph stood.
            out += lastRead + 1 < read->children.size() ? gapBefore(lastRead + 1) : lineEnd + indent;
            out += laidOut(section, written->tokens, first, last, 1, lineEnd, indent);
        }
    }
    // The root closes as the file's did, after a line end of its own.
    const Token &readRootEnd = read->tokens.at(readRoot.match);
    const Token &lastReadChild = read->tokens.at(lastTokenOf(*read, read->children.last()));
    const QByteArray trail = source.mid(lastReadChild.end, readRootEnd.begin - lastReadChild.end);
    out += isBlank(trail, 0, trail.size()) ? trail : lineEnd;
    out += section.mid(written->tokens.at(writtenRoot.match).begin);
    section = out;
}

} // namespace brixo::Hwpx
