#pragma once

// The attributes Word gave the runs of a DOCX main part (revision ids such as
// w:rsidR and w:rsidRPr), compared before and after an edited save: every
// paragraph no word was typed into holds its runs with the attributes they
// had, drawings' runs included. Neighbouring runs with the same attributes
// count as one stretch on both sides, so runs joined or cut where nothing
// else tells them apart do not count as a change.

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

namespace BxDocxRunAttributesCensus {

// Each paragraph of the part with a run attribute, as its stretches in order
// ("attributes{words}"), with whether it holds the typed mark. Paragraphs
// of text boxes are their own paragraphs; runs of no words and no drawing
// (the structure of fields and notes) are left out.
struct Paragraphs
{
    QSet<QString> all;
    QSet<QString> untyped;
};

inline Paragraphs paragraphsOf(const QByteArray &part, const QString &typedMark)
{
    struct Open
    {
        QStringList stretches;
        QString lastAttributes;
        QString text;
        bool anyAttribute = false;
        int depth = 0;
    };
    Paragraphs found;
    QList<Open> open;
    QList<QPair<int, QString>> runs; // depth and attributes of the runs being read
    QXmlStreamReader reader(part);
    int depth = 0;
    const auto add = [&](const QString &words) {
        if (open.isEmpty() || runs.isEmpty())
            return;
        Open &paragraph = open.last();
        const QString &attributes = runs.constLast().second;
        paragraph.text += words;
        paragraph.anyAttribute = paragraph.anyAttribute || !attributes.isEmpty();
        if (!paragraph.stretches.isEmpty() && paragraph.lastAttributes == attributes) {
            paragraph.stretches.last().insert(paragraph.stretches.last().size() - 1, words);
        } else {
            paragraph.stretches << attributes + QLatin1Char('{') + words + QLatin1Char('}');
            paragraph.lastAttributes = attributes;
        }
    };
    while (!reader.atEnd() && !reader.hasError()) {
        reader.readNext();
        if (reader.isEndElement()) {
            if (!runs.isEmpty() && runs.constLast().first == depth)
                runs.removeLast();
            if (!open.isEmpty() && open.constLast().depth == depth) {
                const Open paragraph = open.takeLast();
                if (paragraph.anyAttribute) {
                    const QString stretches = paragraph.stretches.join(QString());
                    found.all.insert(stretches);
                    if (!paragraph.text.contains(typedMark))
                        found.untyped.insert(stretches);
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
            open.append({});
            open.last().depth = depth;
        } else if (name == u"r" && reader.namespaceUri().endsWith(u"/main")) {
            QStringList attributes;
            for (const QXmlStreamAttribute &a : reader.attributes())
                attributes << QStringLiteral("%1=%2").arg(a.name(), a.value());
            attributes.sort();
            runs.append({depth, attributes.join(QLatin1Char(' '))});
        } else if ((name == u"t" || name == u"delText") && !runs.isEmpty() && runs.constLast().first == depth - 1) {
            add(reader.readElementText(QXmlStreamReader::SkipChildElements));
            --depth;
        } else if ((name == u"drawing" || name == u"AlternateContent" || name == u"pict") && !runs.isEmpty()
                   && runs.constLast().first == depth - 1) {
            // The drawing's own markup is compared elsewhere; its text boxes'
            // paragraphs count as paragraphs of their own.
            add(QStringLiteral("[drawing]"));
        }
    }
    return found;
}

// Untouched paragraphs whose runs lost or changed their attributes.
inline QStringList problems(const QHash<QString, QByteArray> &source, const QHash<QString, QByteArray> &saved,
                            const QString &typedMark, int *compared)
{
    const QString main = QStringLiteral("word/document.xml");
    if (!source.contains(main) || !saved.contains(main))
        return {};
    const Paragraphs before = paragraphsOf(source.value(main), typedMark);
    const Paragraphs after = paragraphsOf(saved.value(main), typedMark);
    *compared += int(before.untyped.size());
    QStringList lost = (before.untyped - after.all).values();
    lost.sort();
    if (lost.isEmpty())
        return {};
    return {QStringLiteral("run attributes of %1 untouched paragraphs changed: %2")
                .arg(lost.size())
                .arg(lost.mid(0, 2).join(QStringLiteral(" | ")).left(600))};
}

} // namespace BxDocxRunAttributesCensus
