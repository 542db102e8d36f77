#include "formats/html/bxhtmlparser.h"

#include "doc/bxdocument.h"
#include "doc/bxdocumentbudget.h"
#include "doc/bxparagraph.h"

#include <QRegularExpression>

using namespace brixo::Doc;

namespace brixo::Html {

namespace {

// Removes every "<!--" ... "-->" without a pattern that rescans the rest of
// the text for each unclosed comment.
QString removeComments(const QString &text)
{
    QString out;
    out.reserve(text.size());
    int pos = 0;
    while (pos < text.size()) {
        const int start = text.indexOf(QLatin1String("<!--"), pos);
        if (start < 0)
            break;
        const int end = text.indexOf(QLatin1String("-->"), start + 4);
        if (end < 0)
            break;
        out += QStringView(text).mid(pos, start - pos);
        pos = end + 3;
    }
    out += QStringView(text).mid(pos);
    return out;
}

// Removes script, style, title and noscript elements with their content, up
// to the first end tag of the same name. An element name whose end tag is
// missing is not looked for again. One pass: the search for the start tags
// and, for each name, the search for its end tags only move forward.
QString removeSkippedElements(const QString &text)
{
    static const QLatin1String names[] = {QLatin1String("script"), QLatin1String("style"),
                                          QLatin1String("title"), QLatin1String("noscript")};
    constexpr int nameCount = 4;
    struct EndTag
    {
        qsizetype start = -1; // the next end tag found, from where it was last looked for
        qsizetype end = -1;
        bool none = false;    // no end tag of this name after that place
    };
    EndTag ends[nameCount];
    bool exhausted[nameCount] = {};

    const auto isWordChar = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
    // The first "</name" followed by white space and ">" at or after `from`.
    const auto endTagFrom = [&](int k, qsizetype from) -> const EndTag & {
        EndTag &tag = ends[k];
        if (tag.none || tag.start >= from)
            return tag;
        const QString open = QLatin1String("</") + names[k];
        qsizetype at = from;
        while (true) {
            const qsizetype found = text.indexOf(open, at, Qt::CaseInsensitive);
            if (found < 0) {
                tag.none = true;
                return tag;
            }
            qsizetype q = found + open.size();
            while (q < text.size() && text.at(q).isSpace())
                ++q;
            if (q < text.size() && text.at(q) == QLatin1Char('>')) {
                tag.start = found;
                tag.end = q + 1;
                return tag;
            }
            at = found + 1;
        }
    };

    QString out;
    out.reserve(text.size());
    qsizetype pos = 0;
    qsizetype searchFrom = 0;
    while (true) {
        const qsizetype lt = text.indexOf(QLatin1Char('<'), searchFrom);
        if (lt < 0)
            break;
        int k = 0;
        for (; k < nameCount; ++k) {
            const qsizetype nameEnd = lt + 1 + names[k].size();
            if (nameEnd <= text.size()
                && QStringView(text).mid(lt + 1, names[k].size()).compare(names[k], Qt::CaseInsensitive) == 0
                && (nameEnd == text.size() || !isWordChar(text.at(nameEnd))))
                break;
        }
        if (k == nameCount) {
            searchFrom = lt + 1;
            continue;
        }
        const qsizetype close = text.indexOf(QLatin1Char('>'), lt + 1 + names[k].size());
        if (close < 0)
            break; // no start tag can end any more
        if (exhausted[k]) {
            searchFrom = close + 1;
            continue;
        }
        const EndTag &tag = endTagFrom(k, close + 1);
        if (tag.none) {
            exhausted[k] = true;
            searchFrom = close + 1;
            continue;
        }
        out += QStringView(text).mid(pos, lt - pos);
        pos = tag.end;
        searchFrom = pos;
    }
    out += QStringView(text).mid(pos);
    return out;
}

QString decodeReferences(const QString &text)
{
    static const std::pair<const char *, char16_t> named[] = {
        {"&amp;", '&'},       {"&lt;", '<'},        {"&gt;", '>'},        {"&quot;", '"'},
        {"&apos;", '\''},     {"&nbsp;", 0x00A0},   {"&mdash;", 0x2014},  {"&ndash;", 0x2013},
        {"&laquo;", 0x00AB},  {"&raquo;", 0x00BB},
    };
    static const QRegularExpression decimal(QStringLiteral("^&#(\\d+);"));
    static const QRegularExpression hex(QStringLiteral("^&#x([0-9a-fA-F]+);"));
    QString out;
    out.reserve(text.size());
    int i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('&')) {
            out += c;
            ++i;
            continue;
        }
        bool done = false;
        for (const auto &[name, code] : named) {
            const QLatin1String ref(name);
            if (QStringView(text).mid(i).startsWith(ref)) {
                out += QChar(code);
                i += ref.size();
                done = true;
                break;
            }
        }
        if (done)
            continue;
        const QString window = text.mid(i, 24);
        QRegularExpressionMatch m = decimal.match(window);
        bool isHex = false;
        if (!m.hasMatch()) {
            m = hex.match(window);
            isHex = m.hasMatch();
        }
        if (m.hasMatch()) {
            bool ok = false;
            const uint code = m.captured(1).toUInt(&ok, isHex ? 16 : 10);
            if (ok && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF) && code != 0) {
                const char32_t cp = code;
                out += QString::fromUcs4(&cp, 1);
            }
            i += m.capturedLength();
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

} // namespace

std::optional<BxDocument> parsePlainText(const QString &source)
{
    BxDocument document;
    document.setSourceFormat(int(BxFileFormat::Unknown));
    BxSection *section = document.addSection();

    QString text = removeComments(source);
    text = removeSkippedElements(text);
    // No tag can end after the last ">", so the patterns below only run on
    // the part before it and never rescan an unclosed tag to the end.
    const int lastClose = text.lastIndexOf(QLatin1Char('>'));
    QString head = text.left(lastClose + 1);
    const QString tail = text.mid(lastClose + 1);
    static const QRegularExpression br(QStringLiteral("<br\\s*/?>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression block(QStringLiteral("</?(?:p|div|h[1-6]|li|tr)\\b[^>]*>"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression anyTag(QStringLiteral("<[^>]+>"));
    head.replace(br, QStringLiteral("\n"));
    head.replace(block, QStringLiteral("\n\n"));
    head.remove(anyTag);
    text = decodeReferences(head + tail);

    static const QRegularExpression blankLines(QStringLiteral("\n{2,}"));
    for (const QString &piece : text.split(blankLines, Qt::SkipEmptyParts)) {
        if (BxDocumentBudget::exceeded())
            break;
        const QString trimmed = piece.trimmed();
        if (trimmed.isEmpty())
            continue;
        auto paragraph = std::make_unique<BxParagraph>();
        BxRun run;
        run.text = trimmed;
        paragraph->runs.append(run);
        section->addBlock(std::move(paragraph));
    }
    return std::optional<BxDocument>(std::move(document));
}

} // namespace brixo::Html
