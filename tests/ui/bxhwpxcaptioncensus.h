#pragma once

// The captions of the objects of an HWPX package saved in its own format,
// compared with the package it was read from: every caption stays inside
// its object, with its text and its counted numbers (hp:autoNum), once the
// words the user typed into it are taken out.

#include "bxmarkupcensus.h"

#include <QHash>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

namespace BxHwpxCaptionCensus {

// The caption text of each object of a section part that has one, by the
// key the markup census matches objects by (name, id and the number of
// objects of that name and id before it); a counted number stands as "#".
inline QHash<QString, QString> captionsOf(const QString &part, const QByteArray &xml)
{
    QHash<QString, QString> found;
    QHash<QString, int> seen;
    QStringList objects; // the keys of the objects we are in, innermost last
    QList<int> objectDepths;
    int depth = 0;
    int captionDepth = 0; // the depth of the caption being read, 0 for none
    QString text;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            const QString name = reader.qualifiedName().toString();
            if (BxMarkupCensus::objectElements().contains(name)) {
                const QString base = name + QLatin1Char('#') + reader.attributes().value(QLatin1String("id")).toString();
                objects.append(part + QLatin1Char(':') + base + QLatin1Char('/') + QString::number(seen[base]++));
                objectDepths.append(depth);
            } else if (name == QLatin1String("hp:caption") && captionDepth == 0 && !objectDepths.isEmpty()
                       && objectDepths.last() == depth - 1) {
                captionDepth = depth;
                text.clear();
            } else if (captionDepth != 0 && name == QLatin1String("hp:t")) {
                text += reader.readElementText(QXmlStreamReader::IncludeChildElements);
                --depth;
            } else if (captionDepth != 0 && name == QLatin1String("hp:autoNum")) {
                text += QLatin1Char('#');
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == captionDepth) {
                found.insert(objects.last(), text);
                captionDepth = 0;
            }
            if (!objectDepths.isEmpty() && depth == objectDepths.last()) {
                objects.removeLast();
                objectDepths.removeLast();
            }
            --depth;
        }
    }
    return found;
}

// Each caption of the source is saved in the same object with the same text
// and numbers, the typed words (`typed`) aside. `compared` counts the
// captions compared.
inline void compareCaptions(const QHash<QString, QByteArray> &source, const QHash<QString, QByteArray> &saved,
                            const QStringList &typed, int *compared, QStringList *problems)
{
    static const QRegularExpression sectionPart(QStringLiteral("^Contents/section\\d+\\.xml$"));
    for (auto it = source.cbegin(); it != source.cend(); ++it) {
        if (!sectionPart.match(it.key()).hasMatch())
            continue;
        const QHash<QString, QString> read = captionsOf(it.key(), it.value());
        if (read.isEmpty())
            continue;
        const QHash<QString, QString> written = captionsOf(it.key(), saved.value(it.key()));
        for (auto caption = read.cbegin(); caption != read.cend(); ++caption) {
            ++*compared;
            const auto now = written.constFind(caption.key());
            if (now == written.constEnd())
                *problems << QStringLiteral("%1 lost its caption \"%2\"").arg(caption.key(), caption->left(40));
            else if (BxMarkupCensus::withoutTyped(*now, typed) != *caption)
                *problems << QStringLiteral("%1 had the caption \"%2\", saved \"%3\"")
                                 .arg(caption.key(), caption->left(40), now->left(40));
        }
    }
}

} // namespace BxHwpxCaptionCensus
