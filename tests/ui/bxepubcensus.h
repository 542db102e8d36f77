#pragma once

// EPUB: the content documents of a book saved back into its own package
// keep their markup. The document type and every element, with its name
// and attributes (class, id, epub:type, lang, dir, style...), stand as the
// source had them, in the same order; text may change (the typed words),
// and a paragraph the typing made is an element more.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <algorithm>

namespace BxEpubCensus {

// The markup of an XHTML document, text aside: the document type and each
// element with its attributes sorted, in document order.
inline QStringList markupOf(const QByteArray &document)
{
    QStringList items;
    QXmlStreamReader reader(document);
    while (!reader.atEnd() && !reader.hasError()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            items << QStringLiteral("doctype ") + reader.text().toString().simplified();
            break;
        case QXmlStreamReader::StartElement: {
            QStringList attributes;
            for (const QXmlStreamAttribute &a : reader.attributes())
                attributes << a.namespaceUri().toString() + QLatin1Char('|') + a.name().toString() + QLatin1Char('=')
                                  + a.value().toString();
            std::sort(attributes.begin(), attributes.end());
            items << QLatin1Char('<') + reader.namespaceUri().toString() + QLatin1Char('|') + reader.name().toString()
                         + (attributes.isEmpty() ? QString() : QLatin1Char(' ') + attributes.join(QLatin1Char(' ')))
                         + QLatin1Char('>');
            break;
        }
        default:
            break;
        }
    }
    if (reader.hasError())
        items << QStringLiteral("error ") + reader.errorString();
    return items;
}

// One line for each content document of `source` whose markup `saved`
// does not hold as it was; `compared` counts the elements compared.
inline QStringList changedChapterMarkup(const QHash<QString, QByteArray> &source,
                                        const QHash<QString, QByteArray> &saved, int *compared = nullptr)
{
    QStringList changed;
    for (auto it = source.cbegin(); it != source.cend(); ++it) {
        const QString name = it.key().toLower();
        if (!name.endsWith(QLatin1String(".xhtml")) && !name.endsWith(QLatin1String(".html"))
            && !name.endsWith(QLatin1String(".htm")))
            continue;
        const auto now = saved.constFind(it.key());
        if (now == saved.constEnd())
            continue; // a lost part is told elsewhere
        const QStringList before = markupOf(it.value());
        const QStringList after = markupOf(now.value());
        if (compared)
            *compared += int(before.size());
        // Each item of the source, in order, among the saved ones.
        qsizetype j = 0;
        for (qsizetype i = 0; i < before.size(); ++i) {
            const qsizetype at = after.indexOf(before.at(i), j);
            if (at < 0) {
                changed << QStringLiteral("%1: %2 (item %3 of the source) is gone or changed; the saved document "
                                          "has %4 there")
                               .arg(it.key(), before.at(i))
                               .arg(i)
                               .arg(j < after.size() ? after.at(j) : QStringLiteral("nothing"));
                break;
            }
            j = at + 1;
        }
    }
    changed.sort();
    return changed;
}

// One line when `word` stands in no `element` (an li, a td) of the content
// documents of `saved`: it was typed into one.
inline QStringList typedOutside(const QHash<QString, QByteArray> &saved, const QString &word,
                                const QString &element)
{
    for (auto it = saved.cbegin(); it != saved.cend(); ++it) {
        const QString name = it.key().toLower();
        if (!name.endsWith(QLatin1String(".xhtml")) && !name.endsWith(QLatin1String(".html"))
            && !name.endsWith(QLatin1String(".htm")))
            continue;
        QXmlStreamReader reader(it.value());
        int inside = 0;
        while (!reader.atEnd() && !reader.hasError()) {
            const auto token = reader.readNext();
            if (token == QXmlStreamReader::StartElement && reader.name() == element)
                ++inside;
            else if (token == QXmlStreamReader::EndElement && reader.name() == element)
                --inside;
            else if (token == QXmlStreamReader::Characters && inside > 0 && reader.text().contains(word))
                return {};
        }
    }
    return {QStringLiteral("%1 was typed into a %2, saved it stands in none").arg(word, element)};
}

} // namespace BxEpubCensus
