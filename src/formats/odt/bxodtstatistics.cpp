// The counts of meta:document-statistic that follow from the text. An
// edited save renews those the file had by what the edit changed: the text
// of the content written and of the source's are counted alike, and the
// difference is laid on the file's own counts, which keep the way their
// program counted (list labels, headers and all). The page count, which
// only a laid-out page gives, and what no text gives stay as read.

#include "formats/odt/bxodtnames.h"
#include "formats/odt/bxodtwriter_p.h"

#include "doc/bxwordcount.h"

#include <QXmlStreamReader>

namespace brixo::Odt {

namespace {

// Paragraphs open inside one another beyond this many are counted with the
// outer one (hostile files).
constexpr int MaxOpenParagraphs = 256;

struct TextCounts
{
    qint64 words = 0;
    qint64 characters = 0;
    qint64 nonWhitespaceCharacters = 0;
    qint64 paragraphs = 0; // those holding text
    qint64 tables = 0;
};

// One paragraph being read: its text, and whether it holds something that
// stands in the text as a character of its own (a field, a note, a
// comment, a frame set as a character), as LibreOffice holds it.
struct OpenParagraph
{
    QString text;
    bool holdsCharacter = false;
};

void countParagraph(const OpenParagraph &paragraph, TextCounts &counts)
{
    const QString &text = paragraph.text;
    counts.words += brixo::Doc::wordCountOf(text);
    counts.characters += text.size();
    for (const QChar c : text)
        counts.nonWhitespaceCharacters += c.isSpace() ? 0 : 1;
    counts.paragraphs += text.isEmpty() && !paragraph.holdsCharacter ? 0 : 1;
}

// Elements of the text that hold or mark text but are no character.
bool isCharacterElement(const QXmlStreamReader &reader)
{
    static const QSet<QString> noCharacter{
        QStringLiteral("span"), QStringLiteral("a"), QStringLiteral("meta"), QStringLiteral("ruby"),
        QStringLiteral("ruby-base"), QStringLiteral("ruby-text"), QStringLiteral("bookmark"),
        QStringLiteral("bookmark-start"), QStringLiteral("bookmark-end"), QStringLiteral("reference-mark-start"),
        QStringLiteral("reference-mark-end"), QStringLiteral("change"), QStringLiteral("change-start"),
        QStringLiteral("change-end"), QStringLiteral("soft-page-break"), QStringLiteral("s"),
        QStringLiteral("tab"), QStringLiteral("line-break"), QStringLiteral("toc-mark-start"),
        QStringLiteral("toc-mark-end"), QStringLiteral("user-index-mark-start"),
        QStringLiteral("user-index-mark-end"), QStringLiteral("alphabetical-index-mark-start"),
        QStringLiteral("alphabetical-index-mark-end"), QStringLiteral("note-citation"),
        QStringLiteral("note-body")};
    if (reader.namespaceUri() == kNsText)
        return !noCharacter.contains(reader.name().toString());
    if (reader.namespaceUri() == kNsOffice)
        return reader.name() == u"annotation";
    if (reader.namespaceUri() == kNsDraw)
        return reader.attributes().value(kNsText, QLatin1String("anchor-type")) == u"as-char";
    return false;
}

// The text of office:text's paragraphs (those in tables and notes among
// them), each paragraph's own characters, spaces and tabs as ODF writes them.
TextCounts countText(const QByteArray &content)
{
    TextCounts counts;
    QXmlStreamReader reader(content);
    bool inText = false;
    QList<OpenParagraph> open;
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        const bool paragraph = reader.namespaceUri() == kNsText && (reader.name() == u"p" || reader.name() == u"h");
        if (token == QXmlStreamReader::StartElement) {
            if (reader.namespaceUri() == kNsOffice && reader.name() == u"text")
                inText = true;
            if (!inText)
                continue;
            if (paragraph && open.size() < MaxOpenParagraphs)
                open.append(OpenParagraph());
            else if (paragraph)
                reader.skipCurrentElement();
            else if (reader.namespaceUri() == kNsTable && reader.name() == u"table")
                ++counts.tables;
            else if (!open.isEmpty() && reader.namespaceUri() == kNsText && reader.name() == u"s")
                open.last().text += QString(qBound(1, reader.attributes().value(kNsText, QLatin1String("c")).toInt(), 1000), u' ');
            else if (!open.isEmpty() && reader.namespaceUri() == kNsText && reader.name() == u"tab")
                open.last().text += u'\t';
            else if (!open.isEmpty() && reader.namespaceUri() == kNsText && reader.name() == u"line-break")
                open.last().text += u'\n';
            else if (!open.isEmpty() && isCharacterElement(reader))
                open.last().holdsCharacter = true;
        } else if (token == QXmlStreamReader::EndElement) {
            if (paragraph && !open.isEmpty())
                countParagraph(open.takeLast(), counts);
            else if (reader.namespaceUri() == kNsOffice && reader.name() == u"text")
                break;
        } else if (token == QXmlStreamReader::Characters && !open.isEmpty()) {
            open.last().text += reader.text();
        }
    }
    return counts;
}

} // namespace

QXmlStreamAttributes renewedStatistics(const QXmlStreamAttributes &read, const QByteArray &sourceContent,
                                       const QByteArray &writtenContent)
{
    const TextCounts before = countText(sourceContent);
    const TextCounts after = countText(writtenContent);
    const QHash<QString, qint64> change{
        {QStringLiteral("word-count"), after.words - before.words},
        {QStringLiteral("character-count"), after.characters - before.characters},
        {QStringLiteral("non-whitespace-character-count"), after.nonWhitespaceCharacters - before.nonWhitespaceCharacters},
        {QStringLiteral("paragraph-count"), after.paragraphs - before.paragraphs},
        {QStringLiteral("table-count"), after.tables - before.tables}};
    QXmlStreamAttributes written;
    for (const QXmlStreamAttribute &attribute : read) {
        QString value = attribute.value().toString();
        bool isCount = false;
        const qint64 count = value.toLongLong(&isCount);
        const auto by = attribute.namespaceUri() == kNsMeta ? change.constFind(attribute.name().toString())
                                                            : change.constEnd();
        if (isCount && by != change.constEnd())
            value = QString::number(std::max<qint64>(0, count + *by));
        written.append(attribute.namespaceUri().toString(), attribute.name().toString(), value);
    }
    return written;
}

} // namespace brixo::Odt
