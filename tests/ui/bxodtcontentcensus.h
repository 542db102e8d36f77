#pragma once

// ODT: an edited save keeps the bytes of content.xml wherever the user
// typed nothing. The body's paragraphs (those no other paragraph holds)
// that hold no typed word are the file's own, byte for byte and in their
// order, and so is everything around the paragraphs (the declarations,
// the automatic styles, the tables, lists and sections and the white space
// between them), but for the automatic styles and the namespace
// declarations a typed word may add. A paragraph typed into is the file's
// with the typed words in it, bare.

#include <QHash>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <algorithm>

namespace BxOdtContentCensus {

struct Split
{
    QStringList paragraphs; // the body's paragraphs, as written
    QString around;         // the part with each of them as one U+0001
};

// The part split at its body's outermost paragraphs, found by the reader
// and cut at their own tags (a tag holds no '<' but its first).
inline Split splitAtParagraphs(const QString &content)
{
    static const QString office = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
    static const QString text = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
    Split split;
    QXmlStreamReader reader(content);
    bool inBody = false;
    int depth = 0;
    qsizetype start = -1;
    qsizetype done = 0;
    while (!reader.atEnd() && !reader.hasError()) {
        const auto token = reader.readNext();
        const bool paragraph = reader.namespaceUri() == text && (reader.name() == u"p" || reader.name() == u"h");
        const bool body = reader.namespaceUri() == office && reader.name() == u"text";
        if (token == QXmlStreamReader::StartElement) {
            if (body)
                inBody = true;
            else if (inBody && paragraph && depth++ == 0)
                start = content.lastIndexOf(u'<', reader.characterOffset() - 1);
        } else if (token == QXmlStreamReader::EndElement) {
            if (body) {
                inBody = false;
            } else if (inBody && paragraph && --depth == 0) {
                const qsizetype end = reader.characterOffset();
                split.around += content.mid(done, start - done) + QChar(1);
                split.paragraphs << content.mid(start, end - start);
                done = end;
            }
        }
    }
    split.around += content.mid(done);
    return split;
}

// `around` without the automatic styles and the namespace declarations
// `source` does not hold, each with the white space before it.
inline QString withoutAdded(QString around, const QString &source)
{
    static const QRegularExpression added(
        QStringLiteral("\\s*<style:style style:name=\"([^\"]+)\"[^>]*?(/>|>.*?</style:style>)| (xmlns:[A-Za-z0-9_.-]+=\"[^\"]*\")"),
        QRegularExpression::DotMatchesEverythingOption);
    for (qsizetype from = 0;;) {
        const QRegularExpressionMatch match = added.match(around, from);
        if (!match.hasMatch())
            break;
        const bool declaration = !match.captured(3).isEmpty();
        const bool known = declaration ? source.contains(match.captured(3))
                                       : source.contains(QStringLiteral("style:name=\"%1\"").arg(match.captured(1)));
        if (known) {
            from = match.capturedEnd();
            continue;
        }
        around.remove(match.capturedStart(), match.capturedLength());
        from = match.capturedStart();
    }
    return around;
}

// A paragraph as the file's, the typed words taken out with the space typed
// beside each, and every empty element written as one tag.
inline QString withoutTyped(QString paragraph, const QStringList &typed)
{
    // Spaces counted in one element are spaces one by one (ODF 1.3 part 3,
    // 6.1.3 text:s), and an empty element is closed as it may be.
    static const QRegularExpression counted(QStringLiteral("<text:s text:c=\"(\\d+)\"\\s*/>"));
    for (QRegularExpressionMatch match = counted.match(paragraph); match.hasMatch();
         match = counted.match(paragraph, match.capturedStart())) {
        paragraph.replace(match.capturedStart(), match.capturedLength(),
                          QStringLiteral("<text:s/>").repeated(qBound(1, match.captured(1).toInt(), 64)));
    }
    static const QRegularExpression emptyEnd(QStringLiteral("\\s+/>"));
    paragraph.replace(emptyEnd, QStringLiteral("/>"));
    for (const QString &word : typed) {
        const QRegularExpression typedWord(QStringLiteral("(?: |<text:s/>)?%1(?: |<text:s/>)?")
                                               .arg(QRegularExpression::escape(word)));
        paragraph.remove(typedWord);
    }
    // An element with nothing in it, however closed.
    static const QRegularExpression empty(QStringLiteral("<([A-Za-z0-9_.:-]+)([^<>]*?)></\\1>"));
    paragraph.replace(empty, QStringLiteral("<\\1\\2/>"));
    return paragraph;
}

inline QStringList rewritten(const QHash<QString, QByteArray> &source, const QHash<QString, QByteArray> &saved,
                             const QStringList &typed, int *paragraphs, int *typedParagraphs)
{
    const QString before = QString::fromUtf8(source.value(QStringLiteral("content.xml")));
    const QString after = QString::fromUtf8(saved.value(QStringLiteral("content.xml")));
    if (before.isEmpty())
        return {};
    const Split read = splitAtParagraphs(before);
    const Split written = splitAtParagraphs(after);
    QStringList problems;
    if (read.paragraphs.size() != written.paragraphs.size())
        return {QStringLiteral("content.xml held %1 paragraphs in its body, saved %2")
                    .arg(read.paragraphs.size())
                    .arg(written.paragraphs.size())};
    int changed = 0;
    for (qsizetype i = 0; i < read.paragraphs.size(); ++i) {
        const QString &paragraph = written.paragraphs.at(i);
        if (std::any_of(typed.cbegin(), typed.cend(), [&](const QString &word) { return paragraph.contains(word); })) {
            // Typed into, it keeps its style and markup: the words stand
            // bare among the file's.
            ++*typedParagraphs;
            if (withoutTyped(paragraph, typed) != withoutTyped(read.paragraphs.at(i), {}))
                problems << QStringLiteral("content.xml's paragraph %1 changed beyond the typed words: %2 from %3")
                                .arg(i)
                                .arg(paragraph.left(2000), read.paragraphs.at(i).left(2000));
            continue;
        }
        ++*paragraphs;
        if (paragraph != read.paragraphs.at(i) && changed++ == 0)
            problems << QStringLiteral("content.xml's paragraph %1, typed nothing into, was written anew: %2")
                            .arg(i)
                            .arg(paragraph.left(200));
    }
    if (changed > 1)
        problems << QStringLiteral("content.xml: %1 paragraphs typed nothing into were written anew").arg(changed);
    if (withoutAdded(written.around, before) != read.around)
        problems << QStringLiteral("content.xml was written anew around its paragraphs");
    return problems;
}

} // namespace BxOdtContentCensus
