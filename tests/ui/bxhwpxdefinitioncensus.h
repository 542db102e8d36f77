#pragma once

// The head part of an HWPX package saved after an edit holds every
// definition of its source's head part with its id and its bytes as the
// file had them: each font of each language's table, and each item of the
// reference list's lists (character and paragraph properties, border fills,
// tab properties, numberings, bullets, styles, memo properties, tracked
// changes and their authors), and every setting beside the reference list
// (the numbers pages start from, forbidden characters, document options,
// the change-tracking setting). The bytes are compared, not what they say,
// so that a definition written anew in another attribute order or quoting
// counts as changed.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QXmlStreamReader>

namespace BxHwpxDefinitionCensus {

// The definitions of a head part: a path that names each ("refList/
// charProperties/charPr 3", "refList/fontfaces/fontface LATIN/font 0",
// "beginNum 1") and its bytes, as the part holds them.
inline QHash<QString, QString> definitionsOf(const QByteArray &part)
{
    const QString text = QString::fromUtf8(part);
    QHash<QString, QString> out;
    QXmlStreamReader reader(text);
    QStringList path;
    QList<qsizetype> starts;
    QList<QHash<QString, int>> ordinals(1);
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QXmlStreamAttributes a = reader.attributes();
            const QString name = reader.name().toString();
            QString step = name;
            if (a.hasAttribute(QLatin1String("id")))
                step += u' ' + a.value(QLatin1String("id")).toString();
            else if (a.hasAttribute(QLatin1String("lang")))
                step += u' ' + a.value(QLatin1String("lang")).toString();
            else
                step += u' ' + QString::number(++ordinals.last()[name]);
            path.append(step);
            ordinals.append(QHash<QString, int>());
            starts.append(text.lastIndexOf(u'<', reader.characterOffset() - 1));
        } else if (token == QXmlStreamReader::EndElement && !path.isEmpty()) {
            const qsizetype start = starts.takeLast();
            // Below the root: a setting (depth 2), a definition of a list
            // (depth 4) or a font (depth 5).
            const qsizetype depth = path.size();
            const bool refList = depth >= 2 && path.at(1).startsWith(QLatin1String("refList "));
            const bool fonts = depth >= 3 && path.at(2).startsWith(QLatin1String("fontfaces "));
            if ((depth == 2 && !refList) || (depth == 4 && refList && !fonts) || (depth == 5 && fonts)) {
                const qsizetype end = reader.characterOffset();
                out.insert(path.mid(1).join(u'/'), text.mid(start, end - start));
            }
            path.removeLast();
            ordinals.removeLast();
        }
    }
    return out;
}

// What differs in the saved head part; `compared` counts the definitions
// of the source's head part.
inline QStringList problems(const QHash<QString, QByteArray> &source, const QHash<QString, QByteArray> &saved,
                            int *compared)
{
    const QString name = QStringLiteral("Contents/header.xml");
    if (!source.contains(name))
        return {};
    const QHash<QString, QString> before = definitionsOf(source.value(name));
    const QHash<QString, QString> after = definitionsOf(saved.value(name));
    QStringList out;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        ++*compared;
        const auto found = after.constFind(it.key());
        if (found == after.cend())
            out << QStringLiteral("%1: the definition %2 is not in the saved head part").arg(name, it.key());
        else if (*found != *it)
            out << QStringLiteral("%1: the definition %2 is written %3 (read: %4)")
                       .arg(name, it.key(), found->left(300), it->left(300));
    }
    return out;
}

} // namespace BxHwpxDefinitionCensus
