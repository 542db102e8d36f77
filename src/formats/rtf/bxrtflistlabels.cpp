#include "formats/rtf/bxrtflistlabels.h"

#include "doc/bxparaformat.h"

#include <QRegularExpression>

#include <utility>

namespace brixo::Rtf {

using namespace brixo::Doc;

namespace {

// Bounds the labels one text is searched for and a number's size.
constexpr qsizetype kMaxLabel = 4096;
constexpr int kMaxNumber = 100000;

// The number a label shows in the numbering type, from 1; 0 where it is not one.
int numberOf(const QString &token, int numberingType)
{
    if (token.isEmpty() || token.size() > 16)
        return 0;
    if (numberingType == 1) {
        bool ok = false;
        const int n = token.toInt(&ok);
        return ok && n > 0 && n < kMaxNumber ? n : 0;
    }
    if (numberingType == 2 || numberingType == 3) {
        // a ... z, aa ... zz: the letter repeated.
        const QChar c = token.at(0);
        if (!c.isLetter() || c.unicode() > 127 || token.count(c) != token.size())
            return 0;
        return (c.toLower().unicode() - 'a' + 1) + 26 * int(token.size() - 1);
    }
    if (numberingType == 4 || numberingType == 5) {
        static const QHash<QChar, int> values{{QLatin1Char('i'), 1}, {QLatin1Char('v'), 5}, {QLatin1Char('x'), 10}, {QLatin1Char('l'), 50}, {QLatin1Char('c'), 100}, {QLatin1Char('d'), 500}, {QLatin1Char('m'), 1000}};
        int total = 0;
        for (qsizetype k = 0; k < token.size(); ++k) {
            const int v = values.value(token.at(k).toLower(), 0);
            const int next = k + 1 < token.size() ? values.value(token.at(k + 1).toLower(), 0) : 0;
            if (v == 0)
                return 0;
            total += v < next ? -v : v;
        }
        return total > 0 && total < 4000 ? total : 0;
    }
    return 0;
}

QString numberText(int n, int numberingType)
{
    if (numberingType == 2 || numberingType == 3) {
        const QChar c = QChar(char16_t((numberingType == 2 ? 'a' : 'A') + (n - 1) % 26));
        return QString((n - 1) / 26 + 1, c);
    }
    if (numberingType == 4 || numberingType == 5) {
        static const std::pair<int, const char *> parts[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"}, {40, "xl"}, {10, "x"}, {9, "ix"}, {5, "v"}, {4, "iv"}, {1, "i"}};
        QString out;
        for (const auto &[value, letters] : parts) {
            for (; n >= value; n -= value)
                out += QLatin1String(letters);
        }
        return numberingType == 5 ? out.toUpper() : out;
    }
    return QString::number(n);
}

} // namespace

void BxRtfListLabels::note(int ls, int level, const QString &label)
{
    QHash<int, Label> &levels = m_labels[ls];
    levels[level] = {label, false};
    // The levels below it count anew.
    for (auto it = levels.begin(); it != levels.end(); ++it) {
        if (it.key() > level)
            it->restarts = true;
    }
}

void BxRtfListLabels::noteKept(QStringView text)
{
    static const QRegularExpression words(
        QStringLiteral("\\{\\\\listtext(?![a-z])[^{}]{0,4096}\\}|\\\\(ls|ilvl)(\\d+)|\\\\pard?(?![a-z])"));
    // A label stands for the paragraph whose \par comes next, in the list
    // and level in force there; one at a text's end, for the paragraph
    // after it.
    for (QRegularExpressionMatchIterator it = words.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QStringView whole = m.capturedView(0);
        if (whole.startsWith(QLatin1String("{\\listtext"))) {
            m_pending = whole.size() <= kMaxLabel ? whole.toString() : QString();
        } else if (whole == QLatin1String("\\pard")) {
            m_ls = -1;
            m_level = 0;
        } else if (whole == QLatin1String("\\par")) {
            if (!m_pending.isEmpty() && m_ls >= 0)
                note(m_ls, m_level, m_pending);
            m_pending.clear();
        } else if (m.capturedView(1) == QLatin1String("ls")) {
            m_ls = m.capturedView(2).toInt();
        } else {
            m_level = std::min(m.capturedView(2).toInt(), 8);
        }
    }
}

QString BxRtfListLabels::labelFor(int ls, const BxParaFormat &format)
{
    // Word writes a label after the \par of the paragraph before, in its
    // group: where the text written last ends in one, a label already
    // stands before this paragraph.
    if (!std::exchange(m_pending, QString()).isEmpty())
        return {};
    const int level = std::clamp(format.numberingLevel, 0, 8);
    const auto list = m_labels.constFind(ls);
    if (list == m_labels.constEnd() || !list->contains(level))
        return {};
    const Label last = list->value(level);
    QString label = last.text;
    if (format.numberingType >= 1 && format.numberingType <= 5) {
        // The number stands last before the label's \tab, after a blank or
        // a group's end, its punctuation after it ("2.", "b)").
        static const QRegularExpression number(QStringLiteral("([ }])([0-9A-Za-z]+)([^0-9A-Za-z\\\\{} ]*)\\\\tab"));
        QRegularExpressionMatch found;
        for (QRegularExpressionMatchIterator it = number.globalMatch(label); it.hasNext();)
            found = it.next();
        const int was = found.hasMatch() ? numberOf(found.captured(2), format.numberingType) : 0;
        if (was == 0)
            return {};
        const int now = last.restarts ? std::max(1, format.numberingStart) : was + 1;
        if (now >= kMaxNumber)
            return {};
        label.replace(found.capturedStart(2), found.capturedLength(2), numberText(now, format.numberingType));
    } else if (format.bulletType == 0) {
        return {};
    }
    note(ls, level, label);
    m_pending.clear();
    m_ls = -1;
    return label;
}

} // namespace brixo::Rtf
