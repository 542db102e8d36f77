#pragma once

// A word typed where the editor puts the caret for an object set as a
// character (right before the object's character) is saved right before
// that object, in the object's paragraph: the saved text of the paragraph
// before the object ends with the word and the space typed after it.

#include <QHash>
#include <QStringList>
#include <QXmlStreamReader>

namespace BxTypedBeforeCensus {

// For every object element of the HWPX section parts, the text its paragraph
// holds before it.
inline QStringList textsBeforeObjects(const QHash<QString, QByteArray> &parts)
{
    static const QStringList objects{QStringLiteral("equation"), QStringLiteral("rect"), QStringLiteral("ellipse"),
                                     QStringLiteral("line"), QStringLiteral("arc"), QStringLiteral("polygon"),
                                     QStringLiteral("curve"), QStringLiteral("connectLine"),
                                     QStringLiteral("textart"), QStringLiteral("ole"), QStringLiteral("pic"),
                                     QStringLiteral("container")};
    QStringList found;
    for (auto it = parts.cbegin(); it != parts.cend(); ++it) {
        if (!it.key().startsWith(QLatin1String("Contents/section")))
            continue;
        QXmlStreamReader reader(it.value());
        QStringList paragraphs; // the text so far of each open paragraph
        while (!reader.atEnd()) {
            const QXmlStreamReader::TokenType token = reader.readNext();
            if (token == QXmlStreamReader::EndElement && reader.name() == u"p" && !paragraphs.isEmpty()) {
                paragraphs.removeLast();
            } else if (token == QXmlStreamReader::StartElement) {
                if (reader.name() == u"p")
                    paragraphs.append(QString());
                else if (reader.name() == u"t" && !paragraphs.isEmpty())
                    paragraphs.last() += reader.readElementText(QXmlStreamReader::IncludeChildElements);
                else if (objects.contains(reader.name().toString()) && !paragraphs.isEmpty())
                    found.append(paragraphs.last());
            }
        }
    }
    return found;
}

// The words (each typed with a space after it) that do not stand right
// before an object of the saved parts.
inline QStringList wordsNotBeforeObjects(const QHash<QString, QByteArray> &saved, const QStringList &words)
{
    const QStringList before = textsBeforeObjects(saved);
    QStringList missing;
    for (const QString &word : words) {
        const QString typed = word + QLatin1Char(' ');
        if (std::none_of(before.cbegin(), before.cend(), [&](const QString &text) { return text.endsWith(typed); }))
            missing.append(word);
    }
    return missing;
}

} // namespace BxTypedBeforeCensus
