#pragma once

// The markup of the objects of an HWPX package saved in its own format,
// compared with the package it was read from: every picture, equation,
// drawing object, OLE object, container, text art and table keeps its
// attributes and child elements (ids, sizes, matrices, clip, effects,
// comments, cell attributes). The
// paragraphs inside a text box are left to the text comparisons, since the
// user types into some of them, and so are the paragraphs of a caption,
// which are read as paragraphs of the document; the caption element itself
// is compared.

#include <QHash>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <algorithm>

namespace BxMarkupCensus {

// A paragraph's text without the words typed into it (`typed`, each taken
// out once, with a space beside it where it has one).
inline QString withoutTyped(QString text, const QStringList &typed)
{
    for (const QString &word : typed) {
        for (const QString &piece : {word + QLatin1Char(' '), QLatin1Char(' ') + word, word}) {
            const qsizetype at = text.indexOf(piece);
            if (at >= 0) {
                text.remove(at, piece.size());
                break;
            }
        }
    }
    return text;
}

// The object elements compared, by qualified name.
inline const QStringList &objectElements()
{
    static const QStringList names = {
        QStringLiteral("hp:pic"),     QStringLiteral("hp:equation"), QStringLiteral("hp:rect"),
        QStringLiteral("hp:ellipse"), QStringLiteral("hp:line"),     QStringLiteral("hp:arc"),
        QStringLiteral("hp:curve"),   QStringLiteral("hp:polygon"),  QStringLiteral("hp:connectLine"),
        QStringLiteral("hp:ole"),     QStringLiteral("hp:container"), QStringLiteral("hp:textart"),
        QStringLiteral("hp:tbl"),
    };
    return names;
}

// One object element of a section: where it is, the key it is matched by
// (its name, id and the number of objects of that name and id before it)
// and its markup in canonical form, one line per element: the qualified
// name with the attributes sorted, then the trimmed text. The contents of
// a sub-list (a text box's or a cell's paragraphs) and of a caption are
// left out, the caption element stays; an object standing in them is an
// object of its own, which knows the key of the object it stands in
// (`within`, empty for one in the section's own paragraphs).
struct Markup
{
    QString part;
    QString key;
    QStringList lines;
    QString within;
};

inline QList<Markup> objectMarkups(const QString &part, const QByteArray &xml)
{
    // The objects being read, innermost last: each with the depth of its
    // element and the depth of the sub-list or caption it is inside of
    // (0 when it is in none).
    struct Open
    {
        int index;
        int depth;
        int skipFrom;
    };
    QList<Markup> found;
    QList<Open> open;
    QHash<QString, int> seen;
    QXmlStreamReader reader(xml);
    int depth = 0;
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            const QString name = reader.qualifiedName().toString();
            QStringList attributes;
            for (const QXmlStreamAttribute &a : reader.attributes())
                attributes << QStringLiteral("%1=\"%2\"").arg(a.qualifiedName(), a.value());
            attributes.sort();
            const bool skipping = name == QLatin1String("hp:subList") || name == QLatin1String("hp:caption");
            for (Open &o : open) {
                if (o.skipFrom > 0 && depth > o.skipFrom)
                    continue;
                found[o.index].lines << QString(depth - o.depth, QLatin1Char(' ')) + name + QLatin1Char(' ')
                                            + attributes.join(QLatin1Char(' '));
                if (skipping)
                    o.skipFrom = depth;
            }
            if (objectElements().contains(name)) {
                const QString id = reader.attributes().value(QLatin1String("id")).toString();
                const QString base = name + QLatin1Char('#') + id;
                QString within;
                for (const Open &o : std::as_const(open)) {
                    if (o.skipFrom > 0)
                        within = found.at(o.index).key;
                }
                found << Markup{part, base + QLatin1Char('/') + QString::number(seen[base]++),
                                {name + QLatin1Char(' ') + attributes.join(QLatin1Char(' '))}, within};
                open << Open{int(found.size()) - 1, depth, 0};
            }
        } else if (token == QXmlStreamReader::Characters && !reader.isWhitespace()) {
            for (const Open &o : std::as_const(open)) {
                if (!(o.skipFrom > 0 && depth > o.skipFrom))
                    found[o.index].lines << QString(depth - o.depth + 1, QLatin1Char(' '))
                                                + reader.text().trimmed().toString();
            }
        } else if (token == QXmlStreamReader::EndElement) {
            while (!open.isEmpty() && open.constLast().depth == depth)
                open.removeLast();
            for (Open &o : open) {
                if (o.skipFrom == depth)
                    o.skipFrom = 0;
            }
            --depth;
        }
    }
    return found;
}

// Every object element of the package's sections, in their order.
inline QList<Markup> objectMarkups(const QHash<QString, QByteArray> &parts)
{
    static const QRegularExpression sectionPart(QStringLiteral("^Contents/section\\d+\\.xml$"));
    QStringList sections;
    for (auto it = parts.cbegin(); it != parts.cend(); ++it)
        if (sectionPart.match(it.key()).hasMatch())
            sections << it.key();
    std::sort(sections.begin(), sections.end(), [](const QString &a, const QString &b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    QList<Markup> found;
    for (const QString &section : std::as_const(sections))
        found << objectMarkups(section, parts.value(section));
    return found;
}

// Compares the objects of the source package with those of the saved one,
// matched by their keys in the same section part; `compared` counts the
// objects compared, and each difference is told in `problems` (the first
// differing line of each object).
inline void compareObjectMarkups(const QHash<QString, QByteArray> &source,
                                 const QHash<QString, QByteArray> &saved, int *compared,
                                 QStringList *problems)
{
    QHash<QString, Markup> written;
    for (const Markup &markup : objectMarkups(saved))
        written.insert(markup.part + QLatin1Char(':') + markup.key, markup);
    for (const Markup &read : objectMarkups(source)) {
        ++*compared;
        const auto it = written.constFind(read.part + QLatin1Char(':') + read.key);
        if (it == written.constEnd()) {
            *problems << QStringLiteral("%1 %2 is not in the saved section").arg(read.part, read.key);
            continue;
        }
        if (it->within != read.within) {
            *problems << QStringLiteral("%1 %2 stood in \"%3\", saved in \"%4\"")
                             .arg(read.part, read.key, read.within, it->within);
            continue;
        }
        const QStringList &now = it->lines;
        for (qsizetype i = 0; i < std::max(read.lines.size(), now.size()); ++i) {
            const QString was = read.lines.value(i, QStringLiteral("(nothing)"));
            const QString is = now.value(i, QStringLiteral("(nothing)"));
            if (was != is) {
                *problems << QStringLiteral("%1 %2 markup differs: read \"%3\", saved \"%4\"")
                                 .arg(read.part, read.key, was.trimmed().left(160), is.trimmed().left(160));
                break;
            }
        }
    }
}

// The words around each object set as a character among the words of a
// paragraph of a section's own (not in a cell, a text box or a caption), by
// the key the object is matched by: the text of its paragraph before it and
// after it. Objects with no word on one side are left out. With `floating`,
// the objects not set as a character that a paragraph with words holds,
// wherever they stand in it.
inline QHash<QString, QPair<QString, QString>> wordsAroundObjects(const QString &part, const QByteArray &xml,
                                                                  bool floating = false)
{
    struct Placed
    {
        QString key;
        int at = 0;  // the length of the paragraph's text before it
        bool asCharacter = false;
    };
    QHash<QString, QPair<QString, QString>> found;
    QHash<QString, int> seen;
    QXmlStreamReader reader(xml);
    int depth = 0;
    int objectDepth = 0; // the depth of the object being passed over, 0 for none
    bool inParagraph = false;
    QString text;
    QList<Placed> objects;
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            const QString name = reader.qualifiedName().toString();
            if (objectDepth == 0 && objectElements().contains(name)) {
                const QString base = name + QLatin1Char('#') + reader.attributes().value(QLatin1String("id")).toString();
                const QString key = base + QLatin1Char('/') + QString::number(seen[base]++);
                if (inParagraph)
                    objects.append({key, int(text.size()), false});
                objectDepth = depth;
            } else if (objectElements().contains(name)) {
                const QString base = name + QLatin1Char('#') + reader.attributes().value(QLatin1String("id")).toString();
                ++seen[base];
            } else if (objectDepth != 0 && depth == objectDepth + 1 && name == QLatin1String("hp:pos") && inParagraph
                       && !objects.isEmpty()) {
                objects.last().asCharacter = reader.attributes().value(QLatin1String("treatAsChar")) == u"1";
            } else if (name == QLatin1String("hp:p") && depth == 2) {
                inParagraph = true;
                text.clear();
                objects.clear();
            } else if (name == QLatin1String("hp:t") && objectDepth == 0 && inParagraph) {
                text += reader.readElementText(QXmlStreamReader::IncludeChildElements);
                --depth;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == objectDepth)
                objectDepth = 0;
            if (depth == 2 && inParagraph) {
                for (const Placed &object : std::as_const(objects)) {
                    const QString before = text.left(object.at);
                    const QString after = text.mid(object.at);
                    const bool wanted = floating ? !object.asCharacter && !text.trimmed().isEmpty()
                                                 : object.asCharacter && !before.trimmed().isEmpty()
                                                       && !after.trimmed().isEmpty();
                    if (wanted)
                        found.insert(part + QLatin1Char(':') + object.key, {before, after});
                }
                inParagraph = false;
            }
            --depth;
        }
    }
    return found;
}

// Each object set as a character among the words of its paragraph (with
// `floating`, each object floating from a paragraph with words) is saved
// between the same words: the words before it end the saved text before it,
// those after it start the saved text after it, once the words the user
// typed (`typed`, each with a space beside it) are taken out. `compared`
// counts the objects compared.
inline void compareWordsAroundObjects(const QHash<QString, QByteArray> &source,
                                      const QHash<QString, QByteArray> &saved, const QStringList &typed,
                                      int *compared, QStringList *problems, bool floating = false)
{
    static const QRegularExpression sectionPart(QStringLiteral("^Contents/section\\d+\\.xml$"));
    for (auto it = source.cbegin(); it != source.cend(); ++it) {
        if (!sectionPart.match(it.key()).hasMatch())
            continue;
        const QHash<QString, QPair<QString, QString>> read = wordsAroundObjects(it.key(), it.value(), floating);
        if (read.isEmpty())
            continue;
        const QHash<QString, QPair<QString, QString>> written =
            wordsAroundObjects(it.key(), saved.value(it.key()), floating);
        for (auto object = read.cbegin(); object != read.cend(); ++object) {
            ++*compared;
            const auto now = written.constFind(object.key());
            if (now == written.constEnd() || !withoutTyped(now->first, typed).endsWith(object->first)
                || !withoutTyped(now->second, typed).startsWith(object->second))
                *problems << QStringLiteral("%1 stood between \"%2\" and \"%3\", saved %4")
                                 .arg(object.key(), object->first.right(40), object->second.left(40),
                                      now == written.constEnd()
                                          ? QStringLiteral("not among words")
                                          : QStringLiteral("between \"%1\" and \"%2\"")
                                                .arg(now->first.right(40), now->second.left(40)));
        }
    }
}

} // namespace BxMarkupCensus
