#pragma once

// Character data and marks of an HWPX section as Hancom wrote them, after
// an edit that only typed words: every tab with its width, leader and type,
// every object's comment (its lines ending as written) and every equation's
// script (its quotes bare) comes back byte for byte. Where the objects stand
// is another census's: the marks are compared as sets of their bytes. A
// section Hancom wrote on one line is saved on one line, one laid out on
// lines keeps its line ends and indents, an empty text element closes on
// itself and quotes in text stay bare, as Hancom writes them.

#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

namespace BxHwpxTextCensus {

inline QStringList marksOf(const QByteArray &part)
{
    static const QRegularExpression pattern(
        QStringLiteral("<hp:tab\\b[^>]*/>|<hp:shapeComment>.*?</hp:shapeComment>|<hp:script>.*?</hp:script>"),
        QRegularExpression::DotMatchesEverythingOption);
    QStringList marks;
    const QString text = QString::fromUtf8(part);
    for (QRegularExpressionMatchIterator it = pattern.globalMatch(text); it.hasNext();)
        marks.append(it.next().captured(0));
    return marks;
}

// Whether a line break stands between two elements of the part.
inline bool hasLinesBetweenElements(const QByteArray &part)
{
    static const QRegularExpression line(QStringLiteral(">[ \\t]*\\r?\\n[ \\t\\r\\n]*<"));
    return line.match(QString::fromUtf8(part)).hasMatch();
}

// The kinds of line break and indent between the part's elements: "CR LF"
// or "LF", then "tab" or "space" for each indent character used.
inline QSet<QString> layoutKinds(const QByteArray &part)
{
    static const QRegularExpression line(QStringLiteral(">([ \\t]*\\r?\\n[ \\t\\r\\n]*)<"));
    QSet<QString> kinds;
    const QString text = QString::fromUtf8(part);
    for (QRegularExpressionMatchIterator it = line.globalMatch(text); it.hasNext();) {
        const QString space = it.next().captured(1);
        for (qsizetype i = 0; i < space.size(); ++i) {
            if (space.at(i) == u'\n')
                kinds.insert(i > 0 && space.at(i - 1) == u'\r' ? QStringLiteral("CR LF") : QStringLiteral("LF"));
            else if (space.at(i) == u'\t')
                kinds.insert(QStringLiteral("tab"));
            else if (space.at(i) == u' ')
                kinds.insert(QStringLiteral("space"));
        }
    }
    return kinds;
}

inline QStringList problems(const QHash<QString, QByteArray> &source, const QHash<QString, QByteArray> &saved,
                            int *compared, int *oneLineSections, int *emptyTexts, int *laidOutSections)
{
    QStringList out;
    for (auto it = source.cbegin(); it != source.cend(); ++it) {
        if (!it.key().startsWith(QLatin1String("Contents/section")) || !it.key().endsWith(QLatin1String(".xml")))
            continue;
        if (!hasLinesBetweenElements(it.value())) {
            ++*oneLineSections;
            if (hasLinesBetweenElements(saved.value(it.key())))
                out << QStringLiteral("%1: read on one line, written on several").arg(it.key());
        } else {
            // Laid out on lines: the saved part's line ends and indents are
            // of the kinds the file's are.
            ++*laidOutSections;
            const QSet<QString> read = layoutKinds(it.value());
            const QSet<QString> written = layoutKinds(saved.value(it.key()));
            if (!read.contains(written)) {
                QStringList added = (written - read).values();
                added.sort();
                out << QStringLiteral("%1: laid out with %2, which the file's part does not use")
                           .arg(it.key(), added.join(QStringLiteral(", ")));
            }
        }
        // Hancom writes an empty text as <hp:t/>; a section that did not
        // hold the open and closed form does not gain it.
        *emptyTexts += int(it.value().count("<hp:t/>"));
        if (!it.value().contains("<hp:t></hp:t>") && saved.value(it.key()).contains("<hp:t></hp:t>"))
            out << QStringLiteral("%1: an empty text is written <hp:t></hp:t> (read as <hp:t/>)").arg(it.key());
        // Hancom leaves quotes bare in text; kept markup does too.
        static const QRegularExpression quoteReference(QStringLiteral(">[^<]*&(quot|apos);[^<]*<"));
        if (!quoteReference.match(QString::fromUtf8(it.value())).hasMatch()
            && quoteReference.match(QString::fromUtf8(saved.value(it.key()))).hasMatch())
            out << QStringLiteral("%1: a quote in text is written as a reference (read bare)").arg(it.key());
        QStringList before = marksOf(it.value());
        QStringList after = marksOf(saved.value(it.key()));
        before.sort();
        after.sort();
        *compared += int(before.size());
        for (qsizetype i = 0; i < std::max(before.size(), after.size()); ++i) {
            if (after.value(i) != before.value(i)) {
                const auto shown = [](const QString &mark) {
                    return mark.isEmpty() ? QStringLiteral("nothing")
                                          : mark.left(200).replace(QLatin1Char('\r'), QLatin1String("\\r"));
                };
                out << QStringLiteral("%1: a text mark is written as %2 (read as %3)")
                           .arg(it.key())
                           .arg(shown(after.value(i)), shown(before.value(i)));
                break;
            }
        }
    }
    return out;
}

} // namespace BxHwpxTextCensus
