#include "text/bxlistmarkers.h"

#include "doc/bxhwpxlisthelpers.h"
#include "text/bxextendeddocument.h"

#include <algorithm>
#include <iterator>

#include <QFont>
#include <QHash>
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

struct SymbolCode
{
    char16_t code; // the code in the font, U+F000 + its byte
    char16_t shown;
};

// The bullet shapes of Wingdings at their private-use codes, as the font's
// character chart shows them.
constexpr SymbolCode WingdingsCodes[] = {
    {0xF06C, 0x25CF}, {0xF06D, 0x274D}, {0xF06E, 0x25A0}, {0xF06F, 0x25A1}, {0xF071, 0x2751},
    {0xF072, 0x2752}, {0xF073, 0x2B27}, {0xF074, 0x29EB}, {0xF075, 0x25C6}, {0xF076, 0x2756},
    {0xF077, 0x2B25}, {0xF078, 0x2327}, {0xF07A, 0x2318}, {0xF09F, 0x2022}, {0xF0A1, 0x25CB},
    {0xF0A4, 0x25C9}, {0xF0A5, 0x25CE}, {0xF0A7, 0x25AA}, {0xF0A8, 0x25FB}, {0xF0AA, 0x2726},
    {0xF0AB, 0x2605}, {0xF0AC, 0x2736}, {0xF0AD, 0x2734}, {0xF0AE, 0x2739}, {0xF0AF, 0x2735},
    {0xF0D8, 0x27A2}, {0xF0E0, 0x2192}, {0xF0E8, 0x2794}, {0xF0FB, 0x2717}, {0xF0FC, 0x2714},
    {0xF0FD, 0x2612}, {0xF0FE, 0x2611}};

// The same for the Symbol font (Adobe's symbol encoding).
constexpr SymbolCode SymbolCodes[] = {
    {0xF0A7, 0x2663}, {0xF0A8, 0x2666}, {0xF0A9, 0x2665}, {0xF0AA, 0x2660}, {0xF0B0, 0x00B0},
    {0xF0B7, 0x2022}, {0xF0D7, 0x22C5}, {0xF0E0, 0x25CA}};

bool isSymbolFamily(const QTextBlockFormat &format)
{
    const QVariant v = format.property(BxExtendedDocument::BxListMarkFont);
    return v.isValid() && v.canConvert<QFont>()
           && v.value<QFont>().family().compare(QLatin1String("Symbol"), Qt::CaseInsensitive) == 0;
}

// A bullet stored as a symbol font's private-use code becomes the character
// that font shows there, so that any font with that character draws it; a
// code not known stays for the symbol font itself.
QString shownSymbols(const QString &text, bool symbolFont)
{
    QString shown = text;
    for (QChar &c : shown) {
        if (c.unicode() < 0xF020 || c.unicode() > 0xF0FF)
            continue;
        auto match = [&](const SymbolCode &entry) { return entry.code == c.unicode(); };
        const SymbolCode *found = symbolFont ? std::find_if(std::begin(SymbolCodes), std::end(SymbolCodes), match)
                                             : std::find_if(std::begin(WingdingsCodes), std::end(WingdingsCodes), match);
        if (found != (symbolFont ? std::end(SymbolCodes) : std::end(WingdingsCodes)))
            c = QChar(found->shown);
    }
    return shown;
}

QString storedBulletText(const QTextBlockFormat &format, int bulletType)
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

QString bulletText(const QTextBlockFormat &format, int bulletType)
{
    return shownSymbols(storedBulletText(format, bulletType), isSymbolFamily(format));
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

// The counters of one list, one per level: the numbering type in force
// there and its count. A block at level L ends the deeper levels.
struct LevelCounters
{
    // A level passed over by a deeper block: it shows its first number, and
    // a block at that level later counts on from it (1. / 1.1.1. / 1.2.), as
    // Hancom and Word number such lists.
    static constexpr int Implied = -1;

    QList<int> types;
    QList<int> counts;

    // Counts one block at `level`; a level that starts counts from `start`.
    void advance(int level, int type, int start)
    {
        if (types.size() > level + 1) {
            types.resize(level + 1);
            counts.resize(level + 1);
        }
        while (types.size() <= level) {
            types.append(types.size() < level ? Implied : 0);
            counts.append(0);
        }
        if (types.at(level) == type) {
            ++counts[level];
        } else if (types.at(level) == Implied) {
            types[level] = type;
            counts[level] = start + 1;
        } else {
            types[level] = type;
            counts[level] = start;
        }
    }
};

// The counters of every list of a document. A list the file names (the
// block's list id) keeps counting past blocks without numbering and past
// blocks of other lists; a block without a list id belongs to the run of
// numbered blocks it stands in, which any other block ends, and counts from 1.
class ListCounters
{
public:
    // A block without numbering.
    void skip() { unnamed = LevelCounters(); }

    // Counts one numbered block and returns its number text.
    QString advance(const QTextBlockFormat &format, int type)
    {
        const int level = levelOf(format);
        const QString id = format.stringProperty(BxExtendedDocument::BxParaListId);
        LevelCounters *counters = &unnamed;
        int start = 1;
        if (!id.isEmpty()) {
            unnamed = LevelCounters();
            counters = &named[id];
            start = format.intProperty(BxExtendedDocument::BxParaNumberingStart);
            if (!format.hasProperty(BxExtendedDocument::BxParaNumberingStart))
                start = 1;
        }
        counters->advance(level, type, start);
        const QString levelText = format.stringProperty(BxExtendedDocument::BxParaListLevelText);
        if (levelText.isEmpty())
            return numberedText(format, type, counters->counts.at(level));
        return fromLevelText(*counters, levelText, level);
    }

private:
    // "%1" to "%9" become the counters of levels 1 to 9; a level above the
    // block's own that has not been counted yet shows 1; a deeper level shows
    // nothing.
    static QString fromLevelText(const LevelCounters &c, const QString &levelText, int level)
    {
        QString out;
        for (int k = 0; k < levelText.size(); ++k) {
            const QChar ch = levelText.at(k);
            if (ch == QLatin1Char('%') && k + 1 < levelText.size()
                && levelText.at(k + 1) >= QLatin1Char('1') && levelText.at(k + 1) <= QLatin1Char('9')) {
                const int at = levelText.at(k + 1).unicode() - u'1';
                ++k;
                if (at > level)
                    continue;
                const int type = c.types.at(at) > 0 ? c.types.at(at) : 1;
                out += counterText(type, c.types.at(at) > 0 ? c.counts.at(at) : 1);
            } else {
                out += ch;
            }
        }
        return out;
    }

    LevelCounters unnamed;
    QHash<QString, LevelCounters> named;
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
    // The counters of a block without a list id depend only on the numbered
    // blocks since the last block without numbering; a named list may have
    // begun anywhere before.
    const bool named = format.hasProperty(BxExtendedDocument::BxParaListId);
    QTextBlock first = block;
    for (QTextBlock b = block.previous(); b.isValid(); b = b.previous()) {
        if (!named && b.blockFormat().intProperty(BxExtendedDocument::HwpxNumberingType) == 0)
            break;
        first = b;
    }
    ListCounters counters;
    QString text;
    for (QTextBlock b = first; b.isValid(); b = b.next()) {
        const QTextBlockFormat f = b.blockFormat();
        const int t = f.intProperty(BxExtendedDocument::HwpxNumberingType);
        if (t == 0) {
            counters.skip();
            continue;
        }
        text = counters.advance(f, t);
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
            counters.skip();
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
