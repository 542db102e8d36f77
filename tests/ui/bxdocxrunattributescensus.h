#pragma once

// The attributes Word gave the runs of a DOCX main part (revision ids such as
// w:rsidR and w:rsidRPr), compared before and after an edited save: every
// paragraph holds its runs with the attributes they had, drawings' runs
// included. Neighbouring runs with the same attributes count as one stretch
// on both sides, so runs joined or cut where nothing else tells them apart
// do not count as a change. In a paragraph typed into, the typed words are
// left out: the run typed into keeps its attributes on both halves, the
// other runs exactly theirs.

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

namespace BxDocxRunAttributesCensus {

// Each paragraph of the part with a run attribute, as its stretches in order
// ("attributes{words}"). Paragraphs of text boxes are their own paragraphs; runs of no words and no drawing
// (the structure of fields and notes) are left out.
struct Paragraphs
{
    QSet<QString> all;
};

// `typedMark` with the letters after it is a typed word: left out of the
// saved part's words with the one space typed with it (after it, or before
// it where it was typed after the words).
inline Paragraphs paragraphsOf(const QByteArray &part, const QString &typedMark, bool leaveTypedOut)
{
    const QString word = QRegularExpression::escape(typedMark) + QStringLiteral("[a-z]*");
    const QRegularExpression typed(word + QStringLiteral(" | ") + word + QLatin1Char('|') + word);
    struct Open
    {
        QStringList stretches;
        QString lastAttributes;
        bool anyAttribute = false;
        int depth = 0;
    };
    Paragraphs found;
    QList<Open> open;
    QList<QPair<int, QString>> runs; // depth and attributes of the runs being read
    QXmlStreamReader reader(part);
    int depth = 0;
    const auto add = [&](QString words) {
        if (open.isEmpty() || runs.isEmpty())
            return;
        if (leaveTypedOut && words.contains(typedMark)) {
            words.remove(typed);
            if (words.isEmpty())
                return;
        }
        Open &paragraph = open.last();
        const QString &attributes = runs.constLast().second;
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
                if (paragraph.anyAttribute)
                    found.all.insert(paragraph.stretches.join(QString()));
            }
            --depth;
            continue;
        }
        if (!reader.isStartElement())
            continue;
        ++depth;
        const QStringView name = reader.name();
        if (name == u"p") {
            open.append(Open());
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

// Paragraphs whose runs lost or changed their attributes.
inline QStringList problems(const QHash<QString, QByteArray> &source, const QHash<QString, QByteArray> &saved,
                            const QString &typedMark, int *compared)
{
    const QString main = QStringLiteral("word/document.xml");
    if (!source.contains(main) || !saved.contains(main))
        return {};
    const Paragraphs before = paragraphsOf(source.value(main), typedMark, false);
    const Paragraphs after = paragraphsOf(saved.value(main), typedMark, true);
    // A paragraph typed into compares as well: the typed words are left out
    // of it, and the run typed into keeps its attributes on both halves, so
    // its stretches read as before.
    QStringList lost;
    for (const QString &stretches : before.all) {
        ++*compared;
        if (!after.all.contains(stretches))
            lost << stretches;
    }
    lost.sort();
    if (lost.isEmpty())
        return {};
    return {QStringLiteral("run attributes of %1 paragraphs changed: %2")
                .arg(lost.size())
                .arg(lost.mid(0, 2).join(QStringLiteral(" | ")).left(600))};
}

} // namespace BxDocxRunAttributesCensus
