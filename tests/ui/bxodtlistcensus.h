#pragma once

// ODT: what an edited save must still hold of the source's lists and
// anchored pictures. Every list keeps its nesting, its headers and the
// attributes of its lists and items (style, id, continuation, start
// value), and the list styles it names keep their definitions; every
// picture frame anchored elsewhere than in the line keeps its attributes
// (anchor, position, size, name, graphic style) and its graphic style its
// definition, and a frame that stood before all the words of its paragraph
// still does. Typed words change no list and no frame.

#include "bxcanonicalxml.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

namespace BxOdtListCensus {

inline const QString &textNs()
{
    static const QString ns = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
    return ns;
}

// The list elements of the text, one line each with their attributes,
// indented by depth, with a mark for each paragraph in them; the names of
// the list styles the lists name; the picture frames not in the line with
// their attributes; and the graphic styles those name.
struct Shape
{
    QStringList lists;
    QSet<QString> listStyles;
    QStringList frames;
    QSet<QString> frameStyles;
};

inline Shape shapeOf(const QByteArray &content)
{
    static const QString draw = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:drawing:1.0");
    Shape shape;
    QXmlStreamReader xml(content);
    int depth = 0;
    QXmlStreamAttributes frame;
    bool inFrame = false;
    // For each paragraph open, whether words came in it yet.
    QList<bool> wordsSeen;
    bool frameAfterWords = false;
    const auto attributesText = [](const QXmlStreamAttributes &attributes) {
        QStringList items;
        for (const QXmlStreamAttribute &a : attributes)
            if (!a.namespaceUri().contains(QLatin1String("brixo.kr/ns/")))
                items << a.namespaceUri().toString() + QLatin1Char('|') + a.name().toString() + QLatin1Char('=')
                             + a.value().toString();
        items.sort();
        return items.join(QLatin1Char(' '));
    };
    while (!xml.atEnd() && !xml.hasError()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        const bool list = xml.namespaceUri() == textNs()
                          && (xml.name() == QLatin1String("list") || xml.name() == QLatin1String("list-item")
                              || xml.name() == QLatin1String("list-header"));
        const bool paragraph = xml.namespaceUri() == textNs()
                               && (xml.name() == QLatin1String("p") || xml.name() == QLatin1String("h"));
        if (token == QXmlStreamReader::Characters && !xml.isWhitespace() && !wordsSeen.isEmpty())
            wordsSeen.last() = true;
        if (token == QXmlStreamReader::EndElement) {
            if (paragraph && !wordsSeen.isEmpty())
                wordsSeen.removeLast();
            if (list)
                --depth;
            else if (xml.namespaceUri() == draw && xml.name() == QLatin1String("frame"))
                inFrame = false;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (paragraph)
            wordsSeen.append(false);
        if (list) {
            shape.lists << QString(depth * 2, QLatin1Char(' ')) + xml.name().toString() + QLatin1Char(' ')
                               + attributesText(xml.attributes());
            if (xml.name() == QLatin1String("list"))
                shape.listStyles.insert(xml.attributes().value(textNs(), QLatin1String("style-name")).toString());
            ++depth;
        } else if (depth > 0 && xml.namespaceUri() == textNs()
                   && (xml.name() == QLatin1String("p") || xml.name() == QLatin1String("h"))) {
            shape.lists << QString(depth * 2, QLatin1Char(' ')) + QStringLiteral("paragraph");
        } else if (xml.namespaceUri() == draw && xml.name() == QLatin1String("frame")) {
            frame = xml.attributes();
            inFrame = true;
            frameAfterWords = !wordsSeen.isEmpty() && wordsSeen.last();
        } else if (inFrame && xml.namespaceUri() == draw && xml.name() == QLatin1String("image")) {
            inFrame = false;
            const QStringView anchor = frame.value(textNs(), QLatin1String("anchor-type"));
            if (anchor.isEmpty() || anchor == QLatin1String("as-char"))
                continue;
            // Where it stands among its paragraph's words: before them all,
            // or after some.
            shape.frames << attributesText(frame)
                                + (frameAfterWords ? QStringLiteral(" after words") : QStringLiteral(" before words"));
            shape.frameStyles.insert(frame.value(draw, QLatin1String("style-name")).toString());
        }
    }
    shape.listStyles.remove(QString());
    shape.frameStyles.remove(QString());
    return shape;
}

// The canonical definitions of the named styles (`element` in `ns`) in the
// parts, by name.
inline QHash<QString, QString> definitions(const QList<QByteArray> &parts, const QString &ns, const QString &element,
                                           const QSet<QString> &names)
{
    static const QString style = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
    QHash<QString, QString> found;
    for (const QByteArray &part : parts) {
        QXmlStreamReader xml(part);
        while (!xml.atEnd() && !xml.hasError()) {
            if (xml.readNext() != QXmlStreamReader::StartElement || xml.namespaceUri() != ns || xml.name() != element)
                continue;
            const QString name = xml.attributes().value(style, QLatin1String("name")).toString();
            if (names.contains(name))
                found.insert(name, BxCanonicalXml::canonicalElement(xml));
        }
    }
    return found;
}

inline QStringList changed(const QHash<QString, QByteArray> &source, const QHash<QString, QByteArray> &saved,
                           int *compared = nullptr)
{
    static const QString style = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
    const QString content = QStringLiteral("content.xml");
    const QString styles = QStringLiteral("styles.xml");
    const Shape before = shapeOf(source.value(content));
    const Shape after = shapeOf(saved.value(content));
    QStringList problems;
    if (compared)
        *compared += int(before.lists.size() + before.frames.size());
    if (after.lists != before.lists)
        problems << QStringLiteral("content.xml: lists %1 became %2")
                        .arg(before.lists.join(QLatin1Char(';')).left(400), after.lists.join(QLatin1Char(';')).left(400));
    if (after.frames != before.frames)
        problems << QStringLiteral("content.xml: anchored frames %1 became %2")
                        .arg(before.frames.join(QLatin1Char(';')), after.frames.join(QLatin1Char(';')));
    const struct
    {
        const QString &ns;
        QString element;
        QSet<QString> names;
    } kinds[] = {{textNs(), QStringLiteral("list-style"), before.listStyles},
                 {style, QStringLiteral("style"), before.frameStyles}};
    for (const auto &kind : kinds) {
        const QHash<QString, QString> was =
            definitions({source.value(styles), source.value(content)}, kind.ns, kind.element, kind.names);
        const QHash<QString, QString> now =
            definitions({saved.value(styles), saved.value(content)}, kind.ns, kind.element, kind.names);
        for (auto it = was.cbegin(); it != was.cend(); ++it) {
            if (compared)
                ++*compared;
            if (now.value(it.key()) != it.value())
                problems << QStringLiteral("%1 %2 changed or lost").arg(kind.element, it.key());
        }
    }
    return problems;
}

// The ids of the text's notes, with their classes, and the notes the note
// references name, in their order: a note keeps the id the file gave it,
// which is what a reference to it names.
inline QStringList noteIdsOf(const QByteArray &content)
{
    QStringList ids;
    QXmlStreamReader reader(content);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.namespaceUri() != textNs())
            continue;
        if (reader.name() == QLatin1String("note"))
            ids << QStringLiteral("%1 %2").arg(reader.attributes().value(textNs(), QLatin1String("note-class")),
                                               reader.attributes().value(textNs(), QLatin1String("id")));
        else if (reader.name() == QLatin1String("note-ref"))
            ids << QStringLiteral("reference to %1")
                       .arg(reader.attributes().value(textNs(), QLatin1String("ref-name")));
    }
    return ids;
}

inline QStringList changedNoteIds(const QHash<QString, QByteArray> &source, const QHash<QString, QByteArray> &saved,
                                  int *compared = nullptr)
{
    const QString content = QStringLiteral("content.xml");
    const QStringList before = noteIdsOf(source.value(content));
    const QStringList after = noteIdsOf(saved.value(content));
    if (compared)
        *compared += int(before.size());
    if (after == before)
        return {};
    return {QStringLiteral("content.xml: note ids %1 became %2")
                .arg(before.join(QLatin1Char(',')), after.join(QLatin1Char(',')))};
}

} // namespace BxOdtListCensus
