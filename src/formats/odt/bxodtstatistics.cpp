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

void countParagraph(const QString &text, TextCounts &counts)
{
    counts.words += brixo::Doc::wordCountOf(text);
    counts.characters += text.size();
    for (const QChar c : text)
        counts.nonWhitespaceCharacters += c.isSpace() ? 0 : 1;
    counts.paragraphs += text.isEmpty() ? 0 : 1;
}

// The text of office:text's paragraphs (those in tables and notes among
// them), each paragraph's own characters, spaces and tabs as ODF writes them.
TextCounts countText(const QByteArray &content)
{
    TextCounts counts;
    QXmlStreamReader reader(content);
    bool inText = false;
    QStringList open;
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        const bool paragraph = reader.namespaceUri() == kNsText && (reader.name() == u"p" || reader.name() == u"h");
        if (token == QXmlStreamReader::StartElement) {
            if (reader.namespaceUri() == kNsOffice && reader.name() == u"text")
                inText = true;
            if (!inText)
                continue;
            if (paragraph && open.size() < MaxOpenParagraphs)
                open.append(QString());
            else if (paragraph)
                reader.skipCurrentElement();
            else if (reader.namespaceUri() == kNsTable && reader.name() == u"table")
                ++counts.tables;
            else if (!open.isEmpty() && reader.namespaceUri() == kNsText && reader.name() == u"s")
                open.last() += QString(qBound(1, reader.attributes().value(kNsText, QLatin1String("c")).toInt(), 1000), u' ');
            else if (!open.isEmpty() && reader.namespaceUri() == kNsText && reader.name() == u"tab")
                open.last() += u'\t';
            else if (!open.isEmpty() && reader.namespaceUri() == kNsText && reader.name() == u"line-break")
                open.last() += u'\n';
        } else if (token == QXmlStreamReader::EndElement) {
            if (paragraph && !open.isEmpty())
                countParagraph(open.takeLast(), counts);
            else if (reader.namespaceUri() == kNsOffice && reader.name() == u"text")
                break;
        } else if (token == QXmlStreamReader::Characters && !open.isEmpty()) {
            open.last() += reader.text();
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
