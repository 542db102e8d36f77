#include "formats/misc/bxlineends.h"

#include "package/bxinordermatch.h"

#include <QList>

namespace brixo::Misc {

namespace {

// Lines between the ends two texts share are paired while their table
// stays this small; past it they go by their place.
constexpr qint64 kMaxPairingCells = qint64(1) << 22;

} // namespace

char lineEndCode(QStringView end)
{
    if (end == u"\r\n")
        return 'c';
    if (end == u"\r")
        return 'r';
    return 'n';
}

QString lineEndOf(char code)
{
    if (code == 'c')
        return QStringLiteral("\r\n");
    if (code == 'r')
        return QStringLiteral("\r");
    return QStringLiteral("\n");
}

QString unifyLineEnds(const QString &text, QByteArray *ends)
{
    if (ends)
        ends->clear();
    if (!text.contains(u'\r')) {
        if (ends)
            *ends = QByteArray(text.count(u'\n'), 'n');
        return text;
    }
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == u'\r') {
            const bool pair = i + 1 < n && text.at(i + 1) == u'\n';
            if (ends)
                ends->append(pair ? 'c' : 'r');
            if (pair)
                ++i;
            out += u'\n';
        } else {
            if (c == u'\n' && ends)
                ends->append('n');
            out += c;
        }
    }
    return out;
}

QString applyLineEnds(const QString &text, const QByteArray &ends, QStringView fallback)
{
    QString out;
    out.reserve(text.size() + ends.count('c') + 16);
    qsizetype k = 0;
    for (const QChar c : text) {
        if (c != u'\n') {
            out += c;
            continue;
        }
        if (k < ends.size())
            out += lineEndOf(ends.at(k));
        else
            out += fallback;
        ++k;
    }
    return out;
}

QByteArray carryLineEnds(const QString &was, const QByteArray &wasEnds, const QString &now, char fallback)
{
    // The lines of a text; a line feed at its end starts none.
    const auto linesOf = [](const QString &text) {
        QList<QStringView> lines = QStringView(text).split(u'\n');
        if (text.endsWith(u'\n'))
            lines.removeLast();
        return lines;
    };
    const QList<QStringView> before = linesOf(was);
    const QList<QStringView> after = linesOf(now);
    const qsizetype n = before.size();
    const qsizetype m = after.size();
    const qsizetype ended = now.count(u'\n');
    const auto endOf = [&](qsizetype i) -> char { return i >= 0 && i < wasEnds.size() ? wasEnds.at(i) : 0; };
    const QList<int> pairs = brixo::Doc::matchInOrder(
        n, m, [&](qsizetype i, qsizetype j) { return before.at(i) == after.at(j); }, kMaxPairingCells);
    QList<int> pairedWith(m, -1);
    for (qsizetype i = 0; i < n; ++i)
        if (pairs.at(i) >= 0)
            pairedWith[pairs.at(i)] = int(i);
    // For each line of `now`, the first line of `was` past the last pair
    // before it, and the line of `was` of the next pair after it.
    QList<int> nextPaired(m, int(n));
    for (qsizetype j = m - 2; j >= 0; --j)
        nextPaired[j] = pairedWith.at(j + 1) >= 0 ? pairedWith.at(j + 1) : nextPaired.at(j + 1);

    QByteArray ends;
    ends.reserve(ended);
    qsizetype gapStart = 0; // first line of `was` after the last pair
    qsizetype gapAt = 0;    // how far into the gap the lines of `now` are
    for (qsizetype j = 0; j < ended; ++j) {
        char code = 0;
        if (pairedWith.at(j) >= 0) {
            code = endOf(pairedWith.at(j));
            gapStart = pairedWith.at(j) + 1;
            gapAt = 0;
        } else {
            // A changed line, and each split from it, takes the end of the
            // line at its place; a line added takes that of the line before.
            const qsizetype gap = nextPaired.at(j) - gapStart;
            if (gap > 0)
                code = endOf(gapStart + std::min(gapAt, gap - 1));
            else if (!ends.isEmpty())
                code = ends.back();
            ++gapAt;
        }
        ends.append(code ? code : fallback);
    }
    return ends;
}

} // namespace brixo::Misc
