#include "text/bxlistmarkers.h"

#include "doc/bxhwpxlisthelpers.h"
#include "text/bxextendeddocument.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

namespace brixo::Doc {

namespace {

constexpr char16_t KoreanSyllables[14] = {u'\uAC00', u'\uB098', u'\uB2E4', u'\uB77C', u'\uB9C8',
                                          u'\uBC14', u'\uC0AC', u'\uC544', u'\uC790', u'\uCC28',
                                          u'\uCE74', u'\uD0C0', u'\uD30C', u'\uD558'};
constexpr char16_t KoreanJamo[14] = {u'\u3131', u'\u3134', u'\u3137', u'\u3139', u'\u3141',
                                     u'\u3142', u'\u3145', u'\u3147', u'\u3148', u'\u314A',
                                     u'\u314B', u'\u314C', u'\u314D', u'\u314E'};

QString bulletText(const QTextBlockFormat &format, int bulletType)
{
    switch (bulletType) {
    case 1: return QStringLiteral("\u2022");
    case 2: return QStringLiteral("\u25E6");
    case 3: return QStringLiteral("\u25AA");
    case 4: return QStringLiteral("\u2013");
    case 5: {
        const QString checked = format.stringProperty(BxExtendedDocument::HwpxBulletCheckedChar);
        if (format.boolProperty(BxExtendedDocument::HwpxBulletChecked) && !checked.isEmpty())
            return checked;
        const QString custom = format.stringProperty(BxExtendedDocument::HwpxBulletCustomChar);
        return custom.isEmpty() ? QStringLiteral("\u2022") : custom;
    }
    default:
        return QString();
    }
}

int levelOf(const QTextBlockFormat &format)
{
    return qMax(0, format.intProperty(BxExtendedDocument::HwpxNumberingLevel));
}

QString numberedText(const QTextBlockFormat &format, int type, int count)
{
    QString pattern;
    if (type == 10)
        pattern = customListPattern(format.stringProperty(BxExtendedDocument::BxParaListRaw));
    return listNumberLabel(type, count, pattern);
}

// The counter alone, as a level text shows it: no full stop, no brackets.
QString counterText(int type, int count)
{
    const int n = qMax(1, count);
    const int i = n - 1;
    switch (type) {
    case 2: return QString(QChar(char16_t(u'a' + i % 26)));
    case 3: return QString(QChar(char16_t(u'A' + i % 26)));
    case 4: return formatNoteNumber(n, QStringLiteral("lowerRoman"));
    case 5: return formatNoteNumber(n, QStringLiteral("upperRoman"));
    case 6: return QString(QChar(KoreanSyllables[i % 14]));
    case 7: return QString(QChar(KoreanJamo[i % 14]));
    case 8: return n <= 20 ? QString(QChar(char16_t(0x245F + n))) : QString::number(n);
    default: return QString::number(n);
    }
}

// The counters of a list, one per level: the numbering type in force there
// and its count. A block without numbering ends every list; a block at
// level L ends the deeper ones.
class ListCounters
{
public:
    void reset()
    {
        types.clear();
        counts.clear();
    }

    // Counts one numbered block and returns its number text.
    QString advance(const QTextBlockFormat &format, int type)
    {
        const int level = levelOf(format);
        if (types.size() > level + 1) {
            types.resize(level + 1);
            counts.resize(level + 1);
        }
        while (types.size() <= level) {
            types.append(0);
            counts.append(0);
        }
        if (types.at(level) == type) {
            ++counts[level];
        } else {
            types[level] = type;
            counts[level] = 1;
        }
        const QString levelText = format.stringProperty(BxExtendedDocument::BxParaListLevelText);
        if (levelText.isEmpty())
            return numberedText(format, type, counts.at(level));
        return fromLevelText(levelText, level);
    }

private:
    // "%1" to "%9" become the counters of levels 1 to 9; a level above the
    // block's own that has not been counted yet shows 1; a deeper level shows
    // nothing.
    QString fromLevelText(const QString &levelText, int level) const
    {
        QString out;
        for (int k = 0; k < levelText.size(); ++k) {
            const QChar c = levelText.at(k);
            if (c == QLatin1Char('%') && k + 1 < levelText.size()
                && levelText.at(k + 1) >= QLatin1Char('1') && levelText.at(k + 1) <= QLatin1Char('9')) {
                const int at = levelText.at(k + 1).unicode() - u'1';
                ++k;
                if (at > level)
                    continue;
                const int type = types.at(at) > 0 ? types.at(at) : 1;
                out += counterText(type, types.at(at) > 0 ? counts.at(at) : 1);
            } else {
                out += c;
            }
        }
        return out;
    }

    QList<int> types;
    QList<int> counts;
};

} // namespace

QString customListPattern(const QString &listDefRaw)
{
    const QString tag = paraHeadForLevel(listDefRaw);
    if (tag.isEmpty())
        return QString();
    const int at = listDefRaw.indexOf(tag);
    if (at < 0 || tag.endsWith(QLatin1String("/>")))
        return QString();
    const int textStart = at + tag.size();
    const int textEnd = listDefRaw.indexOf(QLatin1Char('<'), textStart);
    if (textEnd < 0)
        return QString();
    return listDefRaw.mid(textStart, textEnd - textStart);
}

QString listNumberLabel(int numberingType, int count, const QString &customPattern)
{
    const int n = qMax(1, count);
    const int i = n - 1;
    switch (numberingType) {
    case 2: return QString(QChar(char16_t(u'a' + i % 26))) + QLatin1Char('.');
    case 3: return QString(QChar(char16_t(u'A' + i % 26))) + QLatin1Char('.');
    case 4: return formatNoteNumber(n, QStringLiteral("lowerRoman")) + QLatin1Char('.');
    case 5: return formatNoteNumber(n, QStringLiteral("upperRoman")) + QLatin1Char('.');
    case 6: return QString(QChar(KoreanSyllables[i % 14])) + QLatin1Char('.');
    case 7: return QString(QChar(KoreanJamo[i % 14])) + QLatin1Char('.');
    case 8:
        if (n <= 20)
            return QString(QChar(char16_t(0x245F + n)));
        return QString::number(n);
    case 9: return QLatin1Char('(') + QString::number(n) + QLatin1Char(')');
    case 10:
        if (customPattern.contains(QLatin1Char('^'))) {
            QString out;
            for (int k = 0; k < customPattern.size(); ++k) {
                const QChar c = customPattern.at(k);
                if (c == QLatin1Char('^') && k + 1 < customPattern.size()
                    && customPattern.at(k + 1).isDigit()) {
                    out += QString::number(n);
                    ++k;
                } else {
                    out += c;
                }
            }
            return out;
        }
        return QString::number(n) + QLatin1Char('.');
    default:
        return QString::number(n) + QLatin1Char('.');
    }
}

QString listMarkText(const QTextBlock &block)
{
    const QTextBlockFormat format = block.blockFormat();
    const int bullet = format.intProperty(BxExtendedDocument::HwpxBulletType);
    if (bullet > 0)
        return bulletText(format, bullet);
    const int type = format.intProperty(BxExtendedDocument::HwpxNumberingType);
    if (type <= 0)
        return QString();
    // The counters depend only on the numbered blocks since the last block
    // without numbering: count forward from there.
    QTextBlock first = block;
    for (QTextBlock b = block.previous(); b.isValid(); b = b.previous()) {
        if (b.blockFormat().intProperty(BxExtendedDocument::HwpxNumberingType) == 0)
            break;
        first = b;
    }
    ListCounters counters;
    QString text;
    for (QTextBlock b = first; b.isValid(); b = b.next()) {
        const QTextBlockFormat f = b.blockFormat();
        text = counters.advance(f, f.intProperty(BxExtendedDocument::HwpxNumberingType));
        if (b == block)
            break;
    }
    return text;
}

QList<QString> listMarkTexts(const QTextDocument *document)
{
    QList<QString> marks;
    if (!document)
        return marks;
    marks.resize(document->blockCount());
    ListCounters counters;
    for (QTextBlock b = document->begin(); b.isValid(); b = b.next()) {
        const int number = b.blockNumber();
        const QTextBlockFormat f = b.blockFormat();
        const int type = f.intProperty(BxExtendedDocument::HwpxNumberingType);
        const int bullet = f.intProperty(BxExtendedDocument::HwpxBulletType);
        if (type == 0) {
            counters.reset();
        } else {
            const QString text = counters.advance(f, type);
            if (bullet <= 0 && number < marks.size())
                marks[number] = text;
        }
        if (bullet > 0 && number < marks.size())
            marks[number] = bulletText(f, bullet);
    }
    return marks;
}

QFont listMarkFont(const QTextBlock &block, const QString &markText)
{
    QFont textFont = block.charFormat().font();
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.isValid() && fragment.length() > 0) {
            textFont = fragment.charFormat().font();
            break;
        }
    }
    QFont mark = textFont;
    const QVariant v = block.blockFormat().property(BxExtendedDocument::BxListMarkFont);
    if (v.isValid() && v.canConvert<QFont>()) {
        mark = v.value<QFont>();
        if (textFont.pixelSize() > 0 && mark.pointSizeF() > 0)
            mark.setPixelSize(qMax(1, int(mark.pointSizeF() + 0.5)));
    }
    if (!markText.isEmpty() && markText.at(0).unicode() >= 0xF020
        && markText.at(0).unicode() <= 0xF0FF) {
        mark.setFamilies({QStringLiteral("Wingdings")});
        mark.setFamily(QStringLiteral("Wingdings"));
    }
    return mark;
}

QString pageNumberText(int page, const QString &format)
{
    if (format == QLatin1String("none"))
        return QString();
    if (format == QLatin1String("roman"))
        return formatNoteNumber(qMax(1, page), QStringLiteral("lowerRoman"));
    if (format == QLatin1String("alpha")) {
        int n = qMax(page, 1);
        QString out;
        while (n > 0) {
            --n;
            out.prepend(QChar(char16_t(u'a' + n % 26)));
            n /= 26;
        }
        return out;
    }
    return QString::number(page);
}

} // namespace brixo::Doc
