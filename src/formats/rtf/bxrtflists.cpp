/*
 * Turns the list table and list override table of an RTF file into levels that a paragraph's
 * format can take. read() cuts both tables into groups, keeps each list's levels under its
 * \listid, and keeps for each \ls the list it names and the starts it sets anew. apply() goes from
 * \ls to the list and on to the level at the format's numberingLevel, and writes that level into
 * the format. read() has to run first: until then no override is known and apply() returns false.
 */
#include "formats/rtf/bxrtflists.h"
#include "formats/rtf/bxrtfkeptheader.h"

#include "doc/bxparaformat.h"

#include <functional>

namespace brixo::Rtf {

using namespace brixo::Doc;

namespace {

// Levels a list may have, and lists and overrides a file may give.
constexpr int kMaxLevels = 9;
constexpr int kMaxLists = 10000;

// Calls `onWord` for each control word with a parameter standing directly
// in `group` (not in the groups inside it).
void forEachWord(QStringView group, const std::function<void(const QString &, int)> &onWord)
{
    // `group` still has its own braces, so the first "{" brings the depth to 1 and the words
    // directly inside are met there. In {\list{\listlevel\levelnfc0}\listid7} only listid with 7
    // is passed on, since levelnfc stands at depth 2.
    int depth = 0;
    for (qsizetype at = 0; at < group.size(); ++at) {
        const QChar c = group.at(at);
        if (c == QLatin1Char('{')) {
            ++depth;
        } else if (c == QLatin1Char('}')) {
            --depth;
        } else if (c == QLatin1Char('\\') && at + 1 < group.size()) {
            // An escaped sign such as \{ is stepped over whole, so that an escaped brace does not
            // change the depth.
            if (!group.at(at + 1).isLetter()) {
                ++at;
                continue;
            }
            const qsizetype start = ++at;
            while (at < group.size() && group.at(at).isLetter())
                ++at;
            const QString name = group.mid(start, at - start).toString();
            const qsizetype digits = at;
            if (at < group.size() && group.at(at) == QLatin1Char('-'))
                ++at;
            while (at < group.size() && group.at(at).isDigit())
                ++at;
            bool ok = false;
            const int value = group.mid(digits, at - digits).toInt(&ok);
            if (depth == 1 && ok)
                onWord(name, value);
            // The loop's own ++at would otherwise pass over the character after the word, which
            // may be a brace or the next backslash.
            --at;
        }
    }
}

// The characters of a {\leveltext ...} group: its \'hh bytes and \uN
// characters (with \uc replacements passed over) and its plain text, up to
// the ";". The first character is the text's length.
QString levelTextOf(QStringView group)
{
    // For {\leveltext\'02\'00.;} the word itself adds nothing, \'02 and \'00 add the characters 2
    // and 0, "." adds itself, and ";" ends the walk. The 2 then says how many characters count,
    // which leaves the character 0 and ".".
    QString out;
    int replacement = 1;
    qsizetype at = 1;
    while (at < group.size()) {
        const QChar c = group.at(at);
        if (c == QLatin1Char(';') || c == QLatin1Char('}'))
            break;
        if (c == QLatin1Char('\\') && at + 1 < group.size()) {
            const QChar next = group.at(at + 1);
            if (next == QLatin1Char('\'') && at + 3 < group.size()) {
                out.append(QChar(group.mid(at + 2, 2).toString().toInt(nullptr, 16)));
                at += 4;
                continue;
            }
            if (!next.isLetter()) {
                out.append(next);
                at += 2;
                continue;
            }
            const qsizetype start = ++at;
            while (at < group.size() && group.at(at).isLetter())
                ++at;
            const QStringView name = group.mid(start, at - start);
            const qsizetype digits = at;
            if (at < group.size() && group.at(at) == QLatin1Char('-'))
                ++at;
            while (at < group.size() && group.at(at).isDigit())
                ++at;
            const int value = group.mid(digits, at - digits).toInt();
            if (at < group.size() && group.at(at) == QLatin1Char(' '))
                ++at;
            if (name == u"uc") {
                replacement = std::max(0, value);
            } else if (name == u"u") {
                out.append(QChar(char16_t(value < 0 ? value + 65536 : value)));
                for (int i = 0; i < replacement && at < group.size() && group.at(at) != QLatin1Char(';'); ++i)
                    at += group.at(at) == QLatin1Char('\\') && group.mid(at + 1, 1) == u"'" ? 4 : 1;
            }
            continue;
        }
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            out.append(c);
        ++at;
    }
    if (out.isEmpty())
        return out;
    const int length = out.at(0).unicode();
    return out.mid(1, length);
}

// The bullet a level's text shows, as the model names bullets.
int bulletTypeOf(const QString &text, QString *custom)
{
    const QString bullet = text.trimmed();
    if (bullet.isEmpty() || bullet == QString(QChar(0x2022)))
        return 1;
    if (bullet == u"o")
        return 2;
    for (const QChar c : bullet) {
        const ushort u = c.unicode();
        // The range up to 0xDFFF takes in the surrogates, so a character made of a pair passes,
        // while the private use area from 0xE000 to 0xF8FF fails: 0xF0B7 gives the plain bullet,
        // 1. `custom` is written for type 5 alone.
        const bool printable = (u >= 0x20 && u <= 0x7E) || (u >= 0xA0 && u <= 0xDFFF) || u >= 0xF900;
        if (!printable)
            return 1; // a symbol font's private character
    }
    *custom = bullet;
    return 5;
}

int numberingTypeOf(int numberFormat)
{
    switch (numberFormat) {
    case 1: return 5; // upper roman
    case 2: return 4; // lower roman
    case 3: return 3; // upper letter
    case 4: return 2; // lower letter
    default: return 1;
    }
}

} // namespace

void BxRtfLists::read(QStringView listTable, QStringView overrideTable)
{
    m_lists.clear();
    m_overrides.clear();
    m_overrideStarts.clear();
    for (QStringView list : rtfInnerGroups(listTable)) {
        if (m_lists.size() >= kMaxLists)
            break;
        if (rtfGroupName(list) != QLatin1String("list"))
            continue;
        int id = -1;
        forEachWord(list, [&id](const QString &name, int value) {
            if (name == QLatin1String("listid"))
                id = value;
        });
        QList<BxRtfListLevel> levels;
        for (QStringView levelGroup : rtfInnerGroups(list)) {
            if (rtfGroupName(levelGroup) != QLatin1String("listlevel") || levels.size() >= kMaxLevels)
                continue;
            BxRtfListLevel level;
            forEachWord(levelGroup, [&level](const QString &name, int value) {
                if (name == QLatin1String("levelnfc"))
                    level.numberFormat = value;
                else if (name == QLatin1String("levelstartat"))
                    level.start = value;
            });
            for (QStringView inner : rtfInnerGroups(levelGroup)) {
                if (rtfGroupName(inner) == QLatin1String("leveltext"))
                    level.text = levelTextOf(inner);
            }
            levels.append(level);
        }
        if (id >= 0)
            m_lists.insert(id, levels);
    }
    for (QStringView entry : rtfInnerGroups(overrideTable)) {
        if (m_overrides.size() >= kMaxLists)
            break;
        int id = -1;
        int ls = -1;
        forEachWord(entry, [&](const QString &name, int value) {
            if (name == QLatin1String("listid"))
                id = value;
            else if (name == QLatin1String("ls"))
                ls = value;
        });
        if (id < 0 || ls < 0)
            continue;
        // The override is kept even when no list has this id; apply() then falls back on a default
        // level, decimal from 1.
        m_overrides.insert(ls, id);
        // An override's levels, in order, may restart the list's numbers:
        // \listoverridestartat with the level's \levelstartat, standing in
        // the \lfolevel group or in a \listlevel inside it.
        QHash<int, int> starts;
        // Counts each \lfolevel, also one that sets no start, so that the index stays the level's
        // own: if only the third group restarts its numbers, at 5, `starts` holds 5 under 2.
        int levelIndex = 0;
        for (QStringView level : rtfInnerGroups(entry)) {
            if (rtfGroupName(level) != QLatin1String("lfolevel"))
                continue;
            if (levelIndex >= kMaxLevels)
                break;
            const bool overridesStart = level.contains(u"\\listoverridestartat");
            int start = -1;
            const auto onWord = [&start](const QString &name, int value) {
                if (name == QLatin1String("levelstartat"))
                    start = value;
            };
            forEachWord(level, onWord);
            for (QStringView inner : rtfInnerGroups(level)) {
                if (start < 0 && rtfGroupName(inner) == QLatin1String("listlevel"))
                    forEachWord(inner, onWord);
            }
            if (overridesStart && start >= 0)
                starts.insert(levelIndex, start);
            ++levelIndex;
        }
        if (!starts.isEmpty())
            m_overrideStarts.insert(ls, starts);
    }
}

bool BxRtfLists::apply(int ls, BxParaFormat &format) const
{
    const auto id = m_overrides.constFind(ls);
    // An unknown \ls leaves the format as it was. Past this point the old bullet, numbering type
    // and level text are cleared before new ones are set, so that they do not outlive the list
    // they came from.
    if (id == m_overrides.constEnd())
        return false;
    const QList<BxRtfListLevel> levels = m_lists.value(id.value());
    const int index = std::clamp(format.numberingLevel, 0, kMaxLevels - 1);
    const BxRtfListLevel level = index < levels.size() ? levels.at(index) : BxRtfListLevel();
    format.bulletType = 0;
    format.numberingType = 0;
    format.bulletCustomChar.clear();
    format.listLevelText.clear();
    if (level.numberFormat == 255)
        return true; // a level that shows no number
    format.listId = QStringLiteral("rtf%1").arg(ls);
    if (level.numberFormat == 23) {
        format.bulletType = bulletTypeOf(level.text, &format.bulletCustomChar);
        return true;
    }
    format.numberingType = numberingTypeOf(level.numberFormat);
    format.numberingStart = m_overrideStarts.value(ls).value(index, level.start);
    QString text;
    // The characters 0 to 8 become %1 to %9. At level index 1 the characters 0 . 1 . become
    // "%1.%2.", which is stored; a lone 1 and "." become "%2.", the plain form for that level, and
    // listLevelText stays empty.
    for (const QChar c : level.text)
        text += c.unicode() < kMaxLevels ? QStringLiteral("%%1").arg(c.unicode() + 1) : QString(c);
    if (text != QStringLiteral("%%1.").arg(index + 1))
        format.listLevelText = text;
    return true;
}

QString rtfListKind(const BxParaFormat &format)
{
    // Bullet type, numbering type and level, in that order: a paragraph numbered with type 1 on
    // level 2 gives "0/1/2". The start and the level text are not part of it, so a change to those
    // keeps the kind.
    return QStringLiteral("%1/%2/%3").arg(format.bulletType).arg(format.numberingType).arg(format.numberingLevel);
}

} // namespace brixo::Rtf
