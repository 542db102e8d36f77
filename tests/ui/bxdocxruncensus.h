#pragma once

// What a DOCX main part says about its runs, compared before and after an
// edited save: the properties of every text run (and of a simple field's
// result) and of the mark of every paragraph with text, each in canonical
// form, every table's style and look, and every cell's properties. A typed word takes the properties of the run it is typed
// into, so the kinds of properties the part holds stay the same: none is
// lost and none is added.

#include "bxcanonicalxml.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

namespace BxDocxRunCensus {

struct Figures
{
    int runProperties = 0;
    int markProperties = 0;
    int tableStyles = 0;
    int storyProperties = 0; // run and mark properties of headers and footers
    int storiesAsRead = 0;   // headers and footers no word was typed into
    int cellProperties = 0;
    int paragraphHeads = 0;  // attributes and properties of paragraphs
};

// A part's root element with its subtree in canonical form.
inline QString canonicalRoot(const QByteArray &xml)
{
    QXmlStreamReader reader(xml);
    while (!reader.atEnd() && reader.readNext() != QXmlStreamReader::StartElement) {
    }
    return reader.hasError() || reader.atEnd() ? QString() : BxCanonicalXml::canonicalElement(reader);
}

struct Properties
{
    QSet<QString> runs;        // of runs holding text
    QSet<QString> untypedRuns; // of those holding no typed word
    QSet<QString> marks;       // of the marks of paragraphs with text
    QSet<QString> untypedMarks; // of those of paragraphs holding no typed word
    QStringList tableStyles;   // every table's w:tblStyle and w:tblLook, in order
};

// The faces the part's symbols (w:sym) name: a symbol is written as a
// character in its face, so runs in those faces are left out on both sides.
inline QSet<QString> symbolFacesOf(const QByteArray &mainPart)
{
    QSet<QString> faces;
    QXmlStreamReader reader(mainPart);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"sym")
            faces.insert(reader.attributes().value(reader.namespaceUri().toString(), QStringLiteral("font")).toString());
    }
    return faces;
}

inline bool inSymbolFace(const QString &properties, const QSet<QString> &faces)
{
    for (const QString &face : faces) {
        if (properties.contains(QStringLiteral("|ascii=%1 ").arg(face))
            || properties.contains(QStringLiteral("|ascii=%1>").arg(face)))
            return true;
    }
    return false;
}

inline Properties propertiesOf(const QByteArray &mainPart, const QString &typedMark,
                               const QSet<QString> &symbolFaces = {})
{
    Properties found;
    QXmlStreamReader reader(mainPart);
    QString pending;
    QString text;
    bool inRun = false;
    bool hasText = false;
    bool inParagraphProperties = false;
    int simpleFieldDepth = 0;       // a simple field's result may be left to the reader to find
    QString mark;                   // of the paragraph being read
    bool paragraphHasText = false;
    QString paragraphText;
    while (!reader.atEnd()) {
        reader.readNext();
        const QStringView name = reader.name();
        if (reader.isEndElement()) {
            if (name == u"r" && inRun) {
                if ((hasText || simpleFieldDepth > 0) && !inSymbolFace(pending, symbolFaces)) {
                    found.runs.insert(pending);
                    if (!text.contains(typedMark))
                        found.untypedRuns.insert(pending);
                }
                inRun = false;
            } else if (name == u"pPr") {
                inParagraphProperties = false;
            } else if (name == u"fldSimple") {
                --simpleFieldDepth;
            } else if (name == u"p") {
                if (paragraphHasText && !mark.isEmpty()) {
                    found.marks.insert(mark);
                    if (!paragraphText.contains(typedMark))
                        found.untypedMarks.insert(mark);
                }
                mark.clear();
                paragraphHasText = false;
                paragraphText.clear();
            }
            continue;
        }
        if (!reader.isStartElement())
            continue;
        if (name == u"p") {
            mark.clear();
            paragraphHasText = false;
            paragraphText.clear();
        } else if (name == u"fldSimple") {
            ++simpleFieldDepth;
        } else if (name == u"r") {
            inRun = true;
            hasText = false;
            text.clear();
            pending = QStringLiteral("(none)");
        } else if (name == u"tblStyle" || name == u"tblLook") {
            found.tableStyles << BxCanonicalXml::canonicalElement(reader);
        } else if (name == u"pPr") {
            inParagraphProperties = true;
        } else if (name == u"rPr") {
            const QString canonical = BxCanonicalXml::canonicalElement(reader);
            if (inRun)
                pending = canonical;
            else if (inParagraphProperties)
                mark = canonical;
        } else if (name == u"t" && inRun) {
            hasText = true;
            paragraphHasText = true;
            const QString words = reader.readElementText(QXmlStreamReader::SkipChildElements);
            text += words;
            paragraphText += words;
        }
    }
    return found;
}

// What `before` had that `after` lacks, and what `addedTo` has that `before`
// lacked.
inline QStringList differences(const QString &what, const QSet<QString> &before, const QSet<QString> &after,
                               const QSet<QString> &addedTo)
{
    QStringList problems;
    QStringList lost = (before - after).values();
    QStringList added = (addedTo - before).values();
    lost.sort();
    added.sort();
    if (!lost.isEmpty())
        problems << QStringLiteral("%1 lost: %2").arg(what, lost.mid(0, 3).join(QStringLiteral(" | ")));
    if (!added.isEmpty())
        problems << QStringLiteral("%1 added: %2").arg(what, added.mid(0, 3).join(QStringLiteral(" | ")));
    return problems;
}

struct Cell
{
    QString properties; // canonical; empty when the cell states none
    bool typed = false; // holds the typed word
};

// Every table cell of the main part, in order.
inline QList<Cell> cellsOf(const QByteArray &mainPart, const QString &typedMark)
{
    QList<Cell> cells;
    QList<qsizetype> open; // cells being read, nested tables included
    QXmlStreamReader reader(mainPart);
    while (!reader.atEnd()) {
        reader.readNext();
        const QStringView name = reader.name();
        if (reader.isEndElement() && name == u"tc" && !open.isEmpty()) {
            open.removeLast();
        } else if (!reader.isStartElement()) {
            continue;
        } else if (name == u"tc") {
            open.append(cells.size());
            cells.append(Cell());
        } else if (name == u"tcPr" && !open.isEmpty()) {
            cells[open.last()].properties = BxCanonicalXml::canonicalElement(reader);
        } else if (name == u"t" && !open.isEmpty()
                   && reader.readElementText(QXmlStreamReader::SkipChildElements).contains(typedMark)) {
            for (qsizetype at : std::as_const(open))
                cells[at].typed = true;
        }
    }
    return cells;
}

// Typing changes no cell's properties. A word typed where a row leaves a
// grid column empty makes a cell there: such cells are the user's.
inline QStringList cellProblems(const QByteArray &source, const QByteArray &saved, const QString &typedMark,
                                Figures &figures)
{
    const QList<Cell> before = cellsOf(source, typedMark);
    QList<Cell> after = cellsOf(saved, typedMark);
    figures.cellProperties += int(before.size());
    for (qsizetype i = 0; i < after.size() && after.size() > before.size();) {
        if (after.at(i).typed)
            after.removeAt(i);
        else
            ++i;
    }
    if (before.size() != after.size())
        return {QStringLiteral("table cells: %1 became %2").arg(before.size()).arg(after.size())};
    for (qsizetype i = 0; i < before.size(); ++i) {
        if (!after.at(i).typed && before.at(i).properties != after.at(i).properties)
            return {QStringLiteral("cell %1 properties changed: \"%2\" became \"%3\"")
                        .arg(i).arg(before.at(i).properties.left(300), after.at(i).properties.left(300))};
    }
    return {};
}

struct ParagraphHeads
{
    QSet<QString> all;
    QSet<QString> untyped; // of paragraphs holding no typed word
};

// The head of every paragraph of a part: the attributes of its w:p, by
// namespace and name, and its canonical w:pPr. A paragraph whose
// properties end a section or record a revision is left out: the section's
// properties are written where the section ends, revisions from the model.
inline ParagraphHeads paragraphHeadsOf(const QByteArray &part, const QString &typedMark)
{
    struct Open
    {
        QString head;
        bool typed = false;
        int depth = 0;
    };
    static const QRegularExpression unkept(
        QStringLiteral("[|}](?:sectPr|pPrChange|rPrChange|ins|del|moveFrom|moveTo)[ >]"));
    ParagraphHeads found;
    QList<Open> open;
    // A strict part is saved with the transitional names: compared by those.
    QByteArray transitional = part;
    transitional.replace("http://purl.oclc.org/ooxml/wordprocessingml/main",
                         "http://schemas.openxmlformats.org/wordprocessingml/2006/main");
    QXmlStreamReader reader(transitional);
    int depth = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement()) {
            if (!open.isEmpty() && open.last().depth == depth) {
                const Open paragraph = open.takeLast();
                if (!unkept.match(paragraph.head).hasMatch()) {
                    found.all.insert(paragraph.head);
                    if (!paragraph.typed)
                        found.untyped.insert(paragraph.head);
                }
            }
            --depth;
            continue;
        }
        if (!reader.isStartElement())
            continue;
        ++depth;
        const QStringView name = reader.name();
        if (name == u"p") {
            QStringList attributes;
            for (const QXmlStreamAttribute &a : reader.attributes())
                attributes << QStringLiteral("{%1}%2=%3").arg(a.namespaceUri(), a.name(), a.value());
            attributes.sort();
            open.append({attributes.join(QLatin1Char(' ')) + QLatin1Char('|'), false, depth});
        } else if (name == u"pPr" && !open.isEmpty() && open.last().depth == depth - 1) {
            open.last().head += BxCanonicalXml::canonicalElement(reader);
            --depth;
        } else if (name == u"t" && !open.isEmpty()) {
            const bool typed = reader.readElementText(QXmlStreamReader::SkipChildElements).contains(typedMark);
            --depth;
            for (Open &paragraph : open)
                paragraph.typed = paragraph.typed || typed;
        }
    }
    return found;
}

// Typing leaves every paragraph with the attributes and properties the
// file gave it; a paragraph a word was typed into is the user's.
inline QStringList paragraphHeadProblems(const QByteArray &source, const QByteArray &saved,
                                         const QString &typedMark, Figures &figures)
{
    const ParagraphHeads before = paragraphHeadsOf(source, typedMark);
    const ParagraphHeads after = paragraphHeadsOf(saved, typedMark);
    figures.paragraphHeads += int(before.all.size());
    return differences(QStringLiteral("paragraph attributes and properties"), before.all, after.all, after.untyped);
}

inline QStringList problems(const QHash<QString, QByteArray> &source, const QHash<QString, QByteArray> &saved,
                            const QString &typedMark, Figures &figures)
{
    const QString main = QStringLiteral("word/document.xml");
    if (!source.contains(main))
        return {};
    const QSet<QString> symbolFaces = symbolFacesOf(source.value(main));
    const Properties before = propertiesOf(source.value(main), typedMark, symbolFaces);
    const Properties after = propertiesOf(saved.value(main), typedMark, symbolFaces);
    figures.runProperties += int(before.runs.size());
    figures.markProperties += int(before.marks.size());
    figures.tableStyles += int(before.tableStyles.size());
    QStringList tables;
    if (after.tableStyles != before.tableStyles)
        tables << QStringLiteral("table styles and looks changed: %1 became %2")
                      .arg(before.tableStyles.join(QStringLiteral(" ")), after.tableStyles.join(QStringLiteral(" ")));
    // A run or paragraph a word was typed into may be written anew: it is
    // the user's.
    return differences(QStringLiteral("run properties"), before.runs, after.runs, after.untypedRuns)
           + differences(QStringLiteral("paragraph mark properties"), before.marks, after.marks,
                         after.untypedMarks)
           + tables + cellProblems(source.value(main), saved.value(main), typedMark, figures)
           + paragraphHeadProblems(source.value(main), saved.value(main), typedMark, figures);
}

// Headers and footers: an edit in the body leaves the properties of their
// runs and paragraph marks as the file had them, part by part, and one no
// word was typed into is written as the file had it.
inline QStringList storyProblems(const QHash<QString, QByteArray> &source, const QHash<QString, QByteArray> &saved,
                                 const QString &typedMark, Figures &figures)
{
    static const QRegularExpression story(QStringLiteral("^word/(header|footer)[0-9]*\\.xml$"));
    QStringList found;
    QStringList names = source.keys();
    names.sort();
    for (const QString &name : std::as_const(names)) {
        if (!story.match(name).hasMatch() || !saved.contains(name))
            continue;
        const QSet<QString> symbolFaces = symbolFacesOf(source.value(name));
        const Properties before = propertiesOf(source.value(name), typedMark, symbolFaces);
        const Properties after = propertiesOf(saved.value(name), typedMark, symbolFaces);
        figures.storyProperties += int(before.runs.size() + before.marks.size());
        if (!saved.value(name).contains(typedMark.toUtf8())) {
            ++figures.storiesAsRead;
            if (canonicalRoot(saved.value(name)) != canonicalRoot(source.value(name)))
                found << name + QStringLiteral(" changed though no word was typed into it");
        }
        found += differences(name + QStringLiteral(" run properties"), before.runs, after.runs, after.untypedRuns)
                 + differences(name + QStringLiteral(" paragraph mark properties"), before.marks, after.marks,
                               after.untypedMarks);
    }
    return found;
}

} // namespace BxDocxRunCensus
