#pragma once

// DOCX: an edited save writes the main part's tables with the file's own
// markup. Each table keeps its properties and grid as read, each row its
// attributes (ids and revision marks) and properties (w:trPr, w:cnfStyle,
// w:tblPrEx), each cell its properties, element by element in their order.
// The paragraphs in the cells are compared by the run and paragraph
// censuses; the words typed into them are the user's.

#include "bxcanonicalxml.h"

#include <QHash>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <algorithm>

namespace BxDocxTableCensus {

// Each element of the part's tables outside their paragraphs and marks, one
// line each with its attributes sorted.
inline QStringList tableLines(const QByteArray &document)
{
    static const QString w = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
    // Marks of ranges and places the bookmark, comment and proofing censuses
    // compare by what they cover.
    static const QStringList marks{QStringLiteral("bookmarkStart"),      QStringLiteral("bookmarkEnd"),
                                   QStringLiteral("commentRangeStart"),  QStringLiteral("commentRangeEnd"),
                                   QStringLiteral("permStart"),          QStringLiteral("permEnd"),
                                   QStringLiteral("proofErr"),           QStringLiteral("moveFromRangeStart"),
                                   QStringLiteral("moveFromRangeEnd"),   QStringLiteral("moveToRangeStart"),
                                   QStringLiteral("moveToRangeEnd")};
    QStringList lines;
    QXmlStreamReader xml(document);
    int tables = 0;
    int inParagraph = 0;
    while (!xml.atEnd() && !xml.hasError()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        const bool isW = xml.namespaceUri() == w;
        if (token == QXmlStreamReader::EndElement) {
            if (inParagraph > 0)
                --inParagraph;
            else if (isW && xml.name() == u"tbl")
                --tables;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (inParagraph > 0 || (tables > 0 && isW && (xml.name() == u"p" || marks.contains(xml.name())))) {
            ++inParagraph;
            continue;
        }
        if (isW && xml.name() == u"tbl")
            ++tables;
        if (tables == 0)
            continue;
        lines << BxCanonicalXml::elementLine(xml);
    }
    return lines;
}

// The parts that hold stories of their own: headers, footers and notes.
inline bool isStoryPart(const QString &name)
{
    static const QRegularExpression story(
        QStringLiteral("^word/(?:(?:header|footer)\\d*|footnotes|endnotes)\\.xml$"));
    return story.match(name).hasMatch();
}

// The first element that differs in the main part (text boxes included) and
// in each header, footer and notes part, told as the problem; `compared`
// counts the elements compared in the main part, `inStories` those in the
// other parts.
inline QStringList changed(const QHash<QString, QByteArray> &source, const QHash<QString, QByteArray> &saved,
                           int *compared, int *inStories)
{
    QStringList parts{QStringLiteral("word/document.xml")};
    QStringList stories;
    for (auto it = source.cbegin(); it != source.cend(); ++it) {
        if (isStoryPart(it.key()))
            stories << it.key();
    }
    std::sort(stories.begin(), stories.end());
    parts += stories;
    for (const QString &part : std::as_const(parts)) {
        const QStringList before = tableLines(source.value(part));
        const QStringList after = tableLines(saved.value(part));
        *(part == parts.constFirst() ? compared : inStories) += int(before.size());
        for (qsizetype i = 0; i < std::max(before.size(), after.size()); ++i) {
            if (before.value(i) != after.value(i))
                return {QStringLiteral("%1: table element %2 was \"%3\", saved \"%4\"")
                            .arg(part)
                            .arg(i)
                            .arg(before.value(i).left(200), after.value(i).left(200))};
        }
    }
    return {};
}

} // namespace BxDocxTableCensus
