#include "formats/rtf/bxrtflistlabels.h"

#include "doc/bxdocument.h"
#include "doc/bxkeptattributes.h"
#include "doc/bxparaformat.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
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

// The number in a label: where it stands and what it reads in the
// numbering type; none where the label shows no number.
struct LabelNumber
{
    qsizetype at = -1;
    qsizetype length = 0;
    int value = 0;
};

LabelNumber labelNumber(const QString &label, int numberingType)
{
    // The number stands last before the label's \tab, after a blank or
    // a group's end, its punctuation after it ("2.", "b)").
    static const QRegularExpression number(QStringLiteral("([ }])([0-9A-Za-z]+)([^0-9A-Za-z\\\\{} ]*)\\\\tab"));
    QRegularExpressionMatch found;
    for (QRegularExpressionMatchIterator it = number.globalMatch(label); it.hasNext();)
        found = it.next();
    if (!found.hasMatch())
        return {};
    return {found.capturedStart(2), found.capturedLength(2), numberOf(found.captured(2), numberingType)};
}

} // namespace

QHash<const BxParagraph *, BxRtfListPlace> listPlacesOf(const BxDocument &document)
{
    constexpr int kLevels = 9;
    QHash<const BxParagraph *, BxRtfListPlace> places;
    QHash<QString, std::array<int, kLevels>> counts; // by list, the paragraphs of each level so far
    for (const BxSection &section : document.sections()) {
        for (const int index : section.blockFlowOrder()) {
            const BxBlock *block = section.blockAt(index);
            if (!block || block->type() != BxBlockType::Paragraph)
                continue;
            const auto *paragraph = static_cast<const BxParagraph *>(block);
            const BxParaFormat &format = *paragraph->paraFormat;
            if (format.numberingType == 0 && format.bulletType == 0)
                continue;
            QString list = keptAttributeMap(format.keptAttributes).value(QStringLiteral("rtf:ls"));
            if (list.isEmpty())
                list = format.listId;
            const int level = std::clamp(format.numberingLevel, 0, kLevels - 1);
            auto found = counts.find(list);
            if (found == counts.end())
                found = counts.insert(list, std::array<int, kLevels>{});
            std::array<int, kLevels> &levels = *found;
            // A paragraph of a level counts on; the levels below it count anew.
            levels[level] = std::min(levels[level] + 1, kMaxNumber);
            std::fill(levels.begin() + level + 1, levels.end(), 0);
            if (format.numberingType >= 1 && format.numberingType <= 5)
                places.insert(paragraph, {list, level, levels[level], format.numberingType});
        }
    }
    return places;
}

void nextParagraphs(const BxSection &section, QHash<const BxBlock *, const BxParagraph *> &next)
{
    const QList<int> order = section.blockFlowOrder();
    const BxParagraph *after = nullptr;
    for (qsizetype k = order.size() - 1; k >= 0; --k) {
        const BxBlock *block = section.blockAt(order.at(k));
        if (!block)
            continue;
        next.insert(block, after);
        if (block->type() == BxBlockType::Paragraph)
            after = static_cast<const BxParagraph *>(block);
        else if (block->type() != BxBlockType::Image)
            after = nullptr;
    }
}

QString BxRtfListLabels::renumbered(const QString &text, const QList<BxRtfListPlace> &asRead,
                                   const QList<BxRtfListPlace> &now)
{
    static const QRegularExpression words(
        QStringLiteral("\\{\\\\listtext(?![a-z])[^{}]{0,4096}\\}|\\\\par(?![a-z])"));
    QString out;
    qsizetype from = 0;
    qsizetype paragraph = 0;
    for (QRegularExpressionMatchIterator it = words.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedView(0) == QLatin1String("\\par")) {
            ++paragraph;
            continue;
        }
        // The paragraph the label stands for, as read and now.
        if (paragraph >= asRead.size() || paragraph >= now.size())
            continue;
        const BxRtfListPlace &was = asRead.at(paragraph);
        const BxRtfListPlace &is = now.at(paragraph);
        if (!was.sameLevel(is) || was.number == is.number)
            continue;
        const QString label = m.captured(0);
        const LabelNumber number = labelNumber(label, was.numberingType);
        const int moved = number.value + is.number - was.number;
        if (number.value == 0 || moved < 1 || moved >= kMaxNumber)
            continue;
        out += QStringView(text).mid(from, m.capturedStart(0) + number.at - from);
        out += numberText(moved, is.numberingType);
        from = m.capturedStart(0) + number.at + number.length;
    }
    if (from == 0)
        return text;
    out += QStringView(text).mid(from);
    return out;
}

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

template<typename Note>
void BxRtfListLabels::walk(QStringView text, Walk &state, Note note)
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
            state.pending = whole.size() <= kMaxLabel ? whole.toString() : QString();
        } else if (whole == QLatin1String("\\pard")) {
            state.ls = -1;
            state.level = 0;
        } else if (whole == QLatin1String("\\par")) {
            if (!state.pending.isEmpty() && state.ls >= 0)
                note(state.ls, state.level, state.pending);
            state.pending.clear();
        } else if (m.capturedView(1) == QLatin1String("ls")) {
            state.ls = m.capturedView(2).toInt();
        } else {
            state.level = std::min(m.capturedView(2).toInt(), 8);
        }
    }
}

void BxRtfListLabels::noteKept(QStringView text)
{
    walk(text, m_written, [this](int ls, int level, const QString &label) { note(ls, level, label); });
}

void BxRtfListLabels::noteAsRead(QStringView text, bool goesOn)
{
    // A label at the end of a text stands for the paragraph right after it.
    if (!goesOn)
        m_read = {};
    walk(text, m_read, [this](int ls, int level, const QString &label) {
        QHash<int, QString> &levels = m_asRead[ls];
        if (!levels.contains(level))
            levels.insert(level, label);
    });
}

QString BxRtfListLabels::labelFor(int ls, const BxParaFormat &format, int number)
{
    // Word writes a label after the \par of the paragraph before, in its
    // group: where the text written last ends in one, a label already
    // stands before this paragraph.
    const int level = std::clamp(format.numberingLevel, 0, 8);
    if (const QString pending = std::exchange(m_written.pending, QString()); !pending.isEmpty()) {
        // That label is this paragraph's: the next of its list counts on from it.
        note(ls, level, pending);
        return {};
    }
    const auto list = m_labels.constFind(ls);
    const bool first = list == m_labels.constEnd() || !list->contains(level);
    // Before the others of its list and level it takes the first of them,
    // which counts on from it.
    if (first && !m_asRead.value(ls).contains(level))
        return {};
    const Label last = first ? Label{m_asRead.value(ls).value(level), false} : list->value(level);
    QString label = last.text;
    if (format.numberingType >= 1 && format.numberingType <= 5) {
        const LabelNumber was = labelNumber(label, format.numberingType);
        if (was.value == 0 || (first && number < 1))
            return {};
        const int now = first           ? was.value + number - 1
                        : last.restarts ? std::max(1, format.numberingStart)
                                        : was.value + 1;
        if (now >= kMaxNumber)
            return {};
        label.replace(was.at, was.length, numberText(now, format.numberingType));
    } else if (format.bulletType == 0) {
        return {};
    }
    note(ls, level, label);
    m_written.pending.clear();
    m_written.ls = -1;
    return label;
}

} // namespace brixo::Rtf
