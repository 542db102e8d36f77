#pragma once

// ODT: an edited save writes the source's tables and tracked changes with
// the file's own markup. Every table keeps its name and style, its columns
// as the file gave them, its header rows, row groups, rows and cells with
// their attributes (styles, spans, value types); every changed region keeps its
// ids (xml:id too) and kind, and the marks in the text name them; the
// tracked changes keep the file's setting. Soft page breaks (LibreOffice's
// record of where its pages broke) stay in their paragraphs, before their
// tables and before their tables' rows; the others between the blocks of
// the text are laid out again by whoever opens the file and are not
// compared. The paragraphs in the cells name the styles they named (none
// where they named none).

#include "bxcanonicalxml.h"

#include <QHash>
#include <algorithm>
#include <utility>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

namespace BxOdtTableCensus {

// Each element of the content whose namespace and local name `take`
// accepts, one line each with its attributes sorted.
template<typename Take>
QStringList elementLines(const QByteArray &content, Take take)
{
    QStringList lines;
    QXmlStreamReader xml(content);
    while (!xml.atEnd() && !xml.hasError()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || !take(xml.namespaceUri(), xml.name()))
            continue;
        lines << BxCanonicalXml::elementLine(xml);
    }
    return lines;
}

inline QStringList tableLines(const QByteArray &content)
{
    static const QString table = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
    return elementLines(content, [](QStringView ns, QStringView) { return ns == table; });
}

inline QStringList changeLines(const QByteArray &content)
{
    static const QString text = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
    return elementLines(content, [](QStringView ns, QStringView name) {
        return ns == text
               && (name == u"tracked-changes" || name == u"changed-region" || name == u"insertion"
                   || name == u"deletion" || name == u"format-change" || name == u"change"
                   || name == u"change-start" || name == u"change-end");
    });
}

// Each soft page break in a paragraph, among a table's rows or right
// before a table, by where it stands, in document order.
inline QStringList softPageBreakLines(const QByteArray &content)
{
    static const QString text = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
    static const QString table = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
    QStringList lines;
    QStringList open; // the names of the open elements
    bool loose = false; // the last element was a break between blocks
    QXmlStreamReader xml(content);
    while (!xml.atEnd() && !xml.hasError()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && !open.isEmpty()) {
            loose = loose && xml.name() == u"soft-page-break";
            open.removeLast();
        } else if (token == QXmlStreamReader::StartElement) {
            if (std::exchange(loose, false) && xml.namespaceUri() == table && xml.name() == u"table")
                lines << QStringLiteral("soft-page-break before a table");
            if (xml.namespaceUri() == text && xml.name() == u"soft-page-break") {
                const bool inParagraph = open.contains(QStringLiteral("text|p")) || open.contains(QStringLiteral("text|h"));
                const bool inTable = !open.isEmpty() && open.last().startsWith(QLatin1String("table|"));
                // Among the words the spans around it may differ.
                if (inParagraph)
                    lines << QStringLiteral("soft-page-break in a paragraph");
                else if (inTable)
                    lines << QStringLiteral("soft-page-break in ") + open.last();
                else
                    loose = true;
            }
            const QString prefix = xml.namespaceUri() == text ? QStringLiteral("text|")
                                   : xml.namespaceUri() == table ? QStringLiteral("table|")
                                                                 : QStringLiteral("other|");
            open << prefix + xml.name().toString();
        }
    }
    return lines;
}

// The style each paragraph in a table's cell names, in document order:
// "p P3", "h Heading_20_1", "p" for one that names none.
inline QStringList cellParagraphLines(const QByteArray &content)
{
    static const QString text = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
    static const QString table = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
    QStringList lines;
    int cells = 0; // the cells open
    QList<bool> open; // for each open element, whether it is a cell
    QXmlStreamReader xml(content);
    while (!xml.atEnd() && !xml.hasError()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && !open.isEmpty()) {
            cells -= int(open.takeLast());
        } else if (token == QXmlStreamReader::StartElement) {
            const bool cell = xml.namespaceUri() == table
                              && (xml.name() == u"table-cell" || xml.name() == u"covered-table-cell");
            if (cells > 0 && xml.namespaceUri() == text && (xml.name() == u"p" || xml.name() == u"h")) {
                const QString style = xml.attributes().value(text, QLatin1String("style-name")).toString();
                lines << (style.isEmpty() ? xml.name().toString() : xml.name().toString() + QLatin1Char(' ') + style);
            }
            open << cell;
            cells += int(cell);
        }
    }
    return lines;
}

// The first line that differs, told as the problem; `compared` counts the
// elements compared.
inline QStringList changed(const QHash<QString, QByteArray> &source, const QHash<QString, QByteArray> &saved,
                           int *tableElements, int *changeElements, int *softPageBreaks, int *cellParagraphs)
{
    const QByteArray before = source.value(QStringLiteral("content.xml"));
    const QByteArray after = saved.value(QStringLiteral("content.xml"));
    QStringList problems;
    const auto compare = [&](const QStringList &read, const QStringList &written, const char *what, int *count) {
        *count += int(read.size());
        for (qsizetype i = 0; i < std::max(read.size(), written.size()); ++i) {
            const QString was = read.value(i);
            const QString now = written.value(i);
            if (was != now) {
                problems << QStringLiteral("%1 element %2 was \"%3\", saved \"%4\"")
                                .arg(QLatin1String(what)).arg(i).arg(was.left(200), now.left(200));
                return;
            }
        }
    };
    compare(tableLines(before), tableLines(after), "table", tableElements);
    compare(changeLines(before), changeLines(after), "tracked-change", changeElements);
    compare(softPageBreakLines(before), softPageBreakLines(after), "soft page break", softPageBreaks);
    // A paragraph in a cell names the style it named, or none as it did.
    compare(cellParagraphLines(before), cellParagraphLines(after), "paragraph in a cell", cellParagraphs);
    return problems;
}

} // namespace BxOdtTableCensus
