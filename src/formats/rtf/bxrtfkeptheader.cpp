/*
 * Turns the kept header of an RTF file into a compact JSON record and back, and holds the helpers
 * that pick raw RTF groups apart, count a document's text and carry line breaks across a save.
 * toRecord() and fromRecord() are a pair: a key or default changed in one must change in the
 * other, and of() is the way from a document to the decoded struct. Stylesheet reading goes from
 * rtfInnerGroups(), which cuts the group into entries, to styleEntry(), which reads each one.
 * rtfLineBreaks() and rtfWithLineBreaks() both work on text flattened by withoutLineBreaks(), so
 * an entry recorded by the first can be matched by the second even when other breaks have moved.
 */
#include "formats/rtf/bxrtfkeptheader.h"
#include "formats/rtf/bxrtfparser_p.h"

#include "doc/bxdocument.h"
#include "doc/bxdocumentmetadata.h"
#include "doc/bxfileformat.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"
#include "doc/bxtable.h"
#include "doc/bxwordcount.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace brixo::Rtf {

namespace {

// The pattern is anchored at both ends and takes one digit, so "Heading 3" and "heading3" give 3,
// while "heading 10" and "heading 1 char" give -1.
int headingLevelOfName(const QString &name)
{
    static const QRegularExpression heading(QStringLiteral("^heading\\s*([1-9])$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = heading.match(name.trimmed());
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// Scans one stylesheet entry, braces included, in a single pass. The entry's own brace brings
// depth to 1, and only text and control words at that depth count; whatever sits in nested groups
// is stepped over so that it cannot leak into the name or number.
BxRtfStyleEntry styleEntry(QStringView group)
{
    BxRtfStyleEntry entry;
    QString text;
    int outlineLevel = -1;
    int depth = 0;
    qsizetype at = 0;
    while (at < group.size()) {
        const QChar c = group.at(at);
        if (c == QLatin1Char('{')) {
            ++depth;
            ++at;
            continue;
        }
        if (c == QLatin1Char('}')) {
            --depth;
            ++at;
            continue;
        }
        if (c == QLatin1Char('\\') && at + 1 < group.size()) {
            const QChar next = group.at(at + 1);
            // A hex escape is four characters long, and its value is used directly as the
            // character's code: \'e9 adds U+00E9.
            if (next == QLatin1Char('\'') && at + 3 < group.size()) {
                if (depth == 1)
                    text.append(QChar(group.mid(at + 2, 2).toString().toInt(nullptr, 16)));
                at += 4;
                continue;
            }
            // A control symbol is two characters long. Escaped backslashes and braces are part of
            // the name; others, such as the \* that may open the entry, add nothing.
            if (!next.isLetter()) {
                if (depth == 1 && (next == QLatin1Char('\\') || next == QLatin1Char('{') || next == QLatin1Char('}')))
                    text.append(next);
                at += 2;
                continue;
            }
            QString name;
            QString word;
            at = scanControlWord(group, at + 1, &name, &word);
            bool hasParam = false;
            const int param = word.toInt(&hasParam);
            if (at < group.size() && group.at(at) == QLatin1Char(' '))
                ++at; // the word's delimiting blank
            // The position is already past the word here, so skipping it is enough. Words without
            // a number, such as a plain \b, have no bearing on the entry.
            if (depth != 1 || !hasParam)
                continue;
            if (name == QLatin1String("s") || name == QLatin1String("cs") || name == QLatin1String("ts")
                || name == QLatin1String("ds")) {
                // The kind is the first letter of the control word, so \cs10 gives number 10 and
                // kind 'c'. An entry without any of these words keeps number 0 and kind 's', which
                // is how RTF leaves its default paragraph style.
                entry.number = param;
                entry.kind = name.at(0).toLatin1();
            } else if (name == QLatin1String("outlinelevel")) {
                outlineLevel = param;
            } else if (name == QLatin1String("u")) {
                text.append(QChar(char16_t(param < 0 ? param + 65536 : param)));
                if (at < group.size() && group.at(at) != QLatin1Char('\\') && group.at(at) != QLatin1Char('{')
                    && group.at(at) != QLatin1Char('}'))
                    ++at; // the replacement character
            }
            continue;
        }
        // Bare line breaks in the source are layout, not part of the style's name.
        if (depth == 1 && c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            text.append(c);
        ++at;
    }
    // The last semicolon closes the name, so one inside it survives: "A;B;" gives "A;B". Without a
    // semicolon the whole text is the name.
    const qsizetype semicolon = text.lastIndexOf(QLatin1Char(';'));
    entry.name = (semicolon >= 0 ? text.left(semicolon) : text).trimmed();
    // Outline levels count from 0 and heading levels from 1, so \outlinelevel2 gives heading 3. A
    // level outside 0 to 8, or none, leaves the decision to the name. Other kinds of style keep
    // -1.
    if (entry.kind == 's')
        entry.headingLevel = outlineLevel >= 0 && outlineLevel <= 8 ? outlineLevel + 1 : headingLevelOfName(entry.name);
    return entry;
}

} // namespace

// Tests the raw groups, the words and the flags for things the file left unstated. The code page,
// default font, story order, text counts, information values and head breaks are not consulted, so
// a header holding only those still reports empty.
bool BxRtfKeptHeader::isEmpty() const
{
    return fontTable.isEmpty() && colorTable.isEmpty() && stylesheet.isEmpty() && info.isEmpty() && listTable.isEmpty()
           && listOverrides.isEmpty() && headDestinations.isEmpty() && tailDestinations.isEmpty()
           && documentWords.isEmpty() && sectionWords.isEmpty() && headOrder.isEmpty() && !wordHeaders && unicodeSkip < 0 && !paperUnstated
           && unstatedMargins.isEmpty() && !fontTableUnstated && !stylesheetUnstated && !colorTableUnstated;
}

// Fields with a plain default are written only when they differ from it, and fromRecord() restores
// that default for an absent key. The code page is written even when it is -1, so a record made
// here is not an empty object, which fromRecord() takes for no header.
QByteArray BxRtfKeptHeader::toRecord() const
{
    QJsonObject record;
    record.insert(QStringLiteral("codePage"), codePage);
    record.insert(QStringLiteral("defaultFont"), defaultFont);
    record.insert(QStringLiteral("fontTable"), fontTable);
    QJsonArray fontList;
    for (const auto &[number, name] : fonts)
        fontList.append(QJsonArray{number, name});
    record.insert(QStringLiteral("fonts"), fontList);
    record.insert(QStringLiteral("colorTable"), colorTable);
    QJsonArray colourList;
    // An invalid colour stands for the automatic one and is stored as an empty string, because
    // QColor::name() would give it as "#000000" and it would come back as black.
    for (const QColor &colour : colours)
        colourList.append(colour.isValid() ? colour.name() : QString());
    record.insert(QStringLiteral("colours"), colourList);
    record.insert(QStringLiteral("stylesheet"), stylesheet);
    record.insert(QStringLiteral("info"), info);
    record.insert(QStringLiteral("listTable"), listTable);
    record.insert(QStringLiteral("listOverrides"), listOverrides);
    record.insert(QStringLiteral("headDestinations"), QJsonArray::fromStringList(headDestinations));
    record.insert(QStringLiteral("tailDestinations"), QJsonArray::fromStringList(tailDestinations));
    record.insert(QStringLiteral("documentWords"), documentWords);
    if (!headOrder.isEmpty())
        record.insert(QStringLiteral("headOrder"), QJsonArray::fromStringList(headOrder));
    if (!sectionWords.isEmpty())
        record.insert(QStringLiteral("sectionWords"), sectionWords);
    if (wordHeaders)
        record.insert(QStringLiteral("wordHeaders"), true);
    if (!storyOrder.isEmpty()) {
        QJsonArray order;
        for (int kind : storyOrder)
            order.append(kind);
        record.insert(QStringLiteral("storyOrder"), order);
    }
    if (unicodeSkip >= 0)
        record.insert(QStringLiteral("unicodeSkip"), unicodeSkip);
    if (paperUnstated)
        record.insert(QStringLiteral("paperUnstated"), true);
    if (fontTableUnstated)
        record.insert(QStringLiteral("fontTableUnstated"), true);
    if (stylesheetUnstated)
        record.insert(QStringLiteral("stylesheetUnstated"), true);
    if (colorTableUnstated)
        record.insert(QStringLiteral("colorTableUnstated"), true);
    if (!unstatedMargins.isEmpty())
        record.insert(QStringLiteral("unstatedMargins"), QJsonArray::fromStringList(unstatedMargins));
    if (evenStoriesAsRead)
        record.insert(QStringLiteral("evenStoriesAsRead"), true);
    // The three counts travel as one array under the word count's condition. JSON numbers are
    // doubles, which hold whole numbers exactly up to 2^53.
    if (wordsAsRead >= 0) {
        record.insert(QStringLiteral("counts"), QJsonArray{double(wordsAsRead), double(charactersAsRead),
                                                           double(charactersWithSpacesAsRead)});
    }
    // Written even when the list is empty: the presence of the key is what tells fromRecord() that
    // the head was read and had no breaks.
    if (headBreaksAsRead)
        record.insert(QStringLiteral("headBreaks"), QJsonArray::fromStringList(headBreaks));
    QJsonObject read;
    for (auto it = infoAsRead.cbegin(); it != infoAsRead.cend(); ++it)
        read.insert(it.key(), it.value());
    record.insert(QStringLiteral("infoAsRead"), read);
    return QJsonDocument(record).toJson(QJsonDocument::Compact);
}

// Bytes that do not parse as a JSON object yield a default header, as an empty record does. A
// missing or wrongly typed value falls back to the field's default, so records lacking some keys
// still load.
BxRtfKeptHeader BxRtfKeptHeader::fromRecord(const QByteArray &bytes)
{
    BxRtfKeptHeader header;
    const QJsonObject record = QJsonDocument::fromJson(bytes).object();
    if (record.isEmpty())
        return header;
    header.codePage = record.value(QStringLiteral("codePage")).toInt(-1);
    header.defaultFont = record.value(QStringLiteral("defaultFont")).toInt(-1);
    header.fontTable = record.value(QStringLiteral("fontTable")).toString();
    for (const QJsonValue &value : record.value(QStringLiteral("fonts")).toArray()) {
        const QJsonArray pair = value.toArray();
        header.fonts.append({pair.at(0).toInt(), pair.at(1).toString()});
    }
    header.colorTable = record.value(QStringLiteral("colorTable")).toString();
    // The counterpart of the empty string written for an automatic colour; it must become an
    // invalid QColor again.
    for (const QJsonValue &value : record.value(QStringLiteral("colours")).toArray())
        header.colours.append(value.toString().isEmpty() ? QColor() : QColor(value.toString()));
    header.stylesheet = record.value(QStringLiteral("stylesheet")).toString();
    header.info = record.value(QStringLiteral("info")).toString();
    header.listTable = record.value(QStringLiteral("listTable")).toString();
    header.listOverrides = record.value(QStringLiteral("listOverrides")).toString();
    for (const QJsonValue &value : record.value(QStringLiteral("headDestinations")).toArray())
        header.headDestinations.append(value.toString());
    for (const QJsonValue &value : record.value(QStringLiteral("tailDestinations")).toArray())
        header.tailDestinations.append(value.toString());
    header.documentWords = record.value(QStringLiteral("documentWords")).toString();
    for (const QJsonValue &value : record.value(QStringLiteral("headOrder")).toArray())
        header.headOrder.append(value.toString());
    header.sectionWords = record.value(QStringLiteral("sectionWords")).toString();
    header.wordHeaders = record.value(QStringLiteral("wordHeaders")).toBool();
    for (const QJsonValue &value : record.value(QStringLiteral("storyOrder")).toArray()) {
        // Unknown kinds and repeats are dropped, so the order holds each kind at most once: [1, 7,
        // 1, 0] becomes [1, 0].
        const int kind = value.toInt(-1);
        if (kind >= 0 && kind < 6 && !header.storyOrder.contains(kind))
            header.storyOrder.append(kind);
    }
    header.unicodeSkip = record.value(QStringLiteral("unicodeSkip")).toInt(-1);
    header.paperUnstated = record.value(QStringLiteral("paperUnstated")).toBool();
    header.fontTableUnstated = record.value(QStringLiteral("fontTableUnstated")).toBool();
    header.stylesheetUnstated = record.value(QStringLiteral("stylesheetUnstated")).toBool();
    header.colorTableUnstated = record.value(QStringLiteral("colorTableUnstated")).toBool();
    for (const QJsonValue &value : record.value(QStringLiteral("unstatedMargins")).toArray())
        header.unstatedMargins.append(value.toString());
    header.evenStoriesAsRead = record.value(QStringLiteral("evenStoriesAsRead")).toBool();
    const QJsonArray counts = record.value(QStringLiteral("counts")).toArray();
    // The counts are taken together or not at all; with any other array size all three stay at -1,
    // meaning not counted.
    if (counts.size() == 3) {
        header.wordsAsRead = qint64(counts.at(0).toDouble());
        header.charactersAsRead = qint64(counts.at(1).toDouble());
        header.charactersWithSpacesAsRead = qint64(counts.at(2).toDouble());
    }
    // Recorded from the key itself, since an empty list and an absent one would otherwise look the
    // same.
    header.headBreaksAsRead = record.contains(QStringLiteral("headBreaks"));
    for (const QJsonValue &value : record.value(QStringLiteral("headBreaks")).toArray())
        header.headBreaks.append(value.toString());
    const QJsonObject read = record.value(QStringLiteral("infoAsRead")).toObject();
    for (auto it = read.constBegin(); it != read.constEnd(); ++it)
        header.infoAsRead.insert(it.key(), it.value().toString());
    return header;
}

namespace {

// Bounds the breaks kept and the text searched for each.
constexpr qsizetype kMaxLineBreaks = 4096;
// Up to this many characters before a break are stored to find its place again.
constexpr qsizetype kLineBreakContext = 80;
// How far beyond the last placed break the search for the next one reaches, which bounds the work
// per break in a long text.
constexpr qsizetype kLineBreakWindow = 8192;
// Up to this many characters after a break are stored to tell apart several places that have the
// same text before them.
constexpr qsizetype kLineBreakAfter = 64;
// Between the characters before a break and those after it in its record.
constexpr QChar kAfterBreak(0x1);

bool isLineBreak(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

// Whether the break between `before` and the character `next` may go: it
// neither follows a backslash nor ends a control word that the next
// character would go on.
bool breakMayGo(QStringView before, QChar next)
{
    if (before.isEmpty())
        return true;
    // A backslash followed by a line break is itself a control in RTF, equal to \par, so removing
    // the break would change the text.
    if (before.back() == QLatin1Char('\\'))
        return false;
    // Only a letter, digit, blank or hyphen could be absorbed by a control word before it. A null
    // `next`, meaning nothing follows, also ends here and lets the break go.
    if (!next.isLetterOrNumber() && next != QLatin1Char(' ') && next != QLatin1Char('-'))
        return true;
    // Walks back over a possible parameter, its minus sign and the word's letters to see whether a
    // backslash starts them. With `\fs24` before and `0` after, the walk stops at the backslash
    // and the break stays, as joining them would read `\fs240`. With `page24` before there is no
    // backslash, so the break may go.
    qsizetype k = before.size();
    while (k > 0 && before.at(k - 1).isDigit())
        --k;
    if (k > 0 && before.at(k - 1) == QLatin1Char('-'))
        --k;
    qsizetype letters = k;
    while (letters > 0 && before.at(letters - 1).isLetter())
        --letters;
    return !(letters < k && letters > 0 && before.at(letters - 1) == QLatin1Char('\\'));
}

// `text` without the breaks that may go, and where each stood in what is
// left, with its characters.
QString withoutLineBreaks(QStringView text, QList<std::pair<qsizetype, QString>> *places, QChar next = QChar())
{
    QString flat;
    flat.reserve(text.size());
    for (qsizetype at = 0; at < text.size();) {
        if (!isLineBreak(text.at(at))) {
            flat += text.at(at++);
            continue;
        }
        // A run of breaks is handled as one, so "\r\n" or several blank lines are kept or removed
        // whole.
        qsizetype end = at;
        while (end < text.size() && isLineBreak(text.at(end)))
            ++end;
        // Judged against the text flattened so far, because that is what the next character will
        // end up touching. `next` stands in for the character after a run that ends the text.
        if (breakMayGo(flat, end < text.size() ? text.at(end) : next)) {
            // Once the limit is reached, breaks are still taken out of the flat text but no longer
            // recorded. Callers that need only the flat text pass null.
            if (places && places->size() < kMaxLineBreaks)
                places->append({flat.size(), text.mid(at, end - at).toString()});
        } else {
            flat += text.mid(at, end - at);
        }
        at = end;
    }
    return flat;
}

} // namespace

// Each entry is the break's characters, the flat text before it, the U+0001 mark and the flat text
// after it. For `{\rtf1`, a line break and `{\fonttbl}`, the entry is the break, `{\rtf1`, the
// mark and `{\fonttbl}`. Both contexts are cut from the finished flat text, so neither contains a
// break that was removed.
QStringList rtfLineBreaks(QStringView text)
{
    QList<std::pair<qsizetype, QString>> places;
    const QString flat = withoutLineBreaks(text, &places);
    QStringList breaks;
    for (const auto &[place, characters] : std::as_const(places)) {
        const qsizetype from = std::max<qsizetype>(0, place - kLineBreakContext);
        breaks.append(characters + flat.mid(from, place - from) + kAfterBreak + flat.mid(place, kLineBreakAfter));
    }
    return breaks;
}

// Flattens `text` first, then walks the entries once, copying flat text up to each place found and
// inserting the break there. `at` is the flat position already copied and only moves forward,
// which keeps the breaks in their recorded order. An entry whose place is not found is dropped
// without moving `at`, so later ones can still be set.
QString rtfWithLineBreaks(const QString &text, const QStringList &breaks, QChar next)
{
    const QString flat = withoutLineBreaks(text, nullptr, next);
    QString out;
    out.reserve(flat.size() + 2 * breaks.size());
    qsizetype at = 0;
    for (const QString &entry : breaks) {
        // The leading break characters are what gets inserted; the rest of the entry is context
        // for the search. An entry without the mark is read as having only text before the break.
        qsizetype split = 0;
        while (split < entry.size() && isLineBreak(entry.at(split)))
            ++split;
        const qsizetype mark = entry.indexOf(kAfterBreak, split);
        const QStringView before = QStringView(entry).mid(split, mark < 0 ? -1 : mark - split);
        const QStringView after = mark < 0 ? QStringView() : QStringView(entry).mid(mark + 1);
        // With no text before it there is nothing to search for, so a break that opened the file
        // is not set again.
        if (split == 0 || before.isEmpty())
            continue;
        // Where the characters on both sides stand as they did; else where
        // those before it do.
        // The characters before it may reach back past the break before.
        const qsizetype start = std::max<qsizetype>(0, at - before.size());
        const QStringView window = QStringView(flat).mid(start, at - start + kLineBreakWindow + before.size());
        qsizetype found = -1;
        // Takes the first match whose following text also agrees, and otherwise the first match of
        // the preceding text alone. If `}` occurs twice and only the second is followed by
        // `after`, the second wins. Once a break is set, matches ending at or before it are passed
        // over, so two breaks cannot land on one spot. An empty `after` agrees with any match.
        for (qsizetype from = window.indexOf(before); from >= 0; from = window.indexOf(before, from + 1)) {
            if (start + from + before.size() <= at && at > 0)
                continue;
            if (found < 0)
                found = from;
            if (QStringView(flat).mid(start + from + before.size()).startsWith(after)) {
                found = from;
                break;
            }
        }
        qsizetype place = found < 0 ? -1 : start + found + before.size();
        // Where what the save added stands among the characters before it:
        // where those after it stand, after the last one before it.
        for (qsizetype from = after.size() < 16 || found >= 0 ? -1 : window.indexOf(after); from >= 0 && place < 0;
             from = window.indexOf(after, from + 1)) {
            // The character just before the candidate must equal the last one recorded before the
            // break, and the place must lie past the previous break.
            if ((start + from > at || at == 0) && QStringView(flat).left(start + from).endsWith(before.right(1)))
                place = start + from;
        }
        // One that ended the file's head ends it still.
        if (place < 0 && after.isEmpty() && flat.size() > at && flat.endsWith(before.right(8)))
            place = flat.size();
        if (place < 0)
            continue;
        // Set where it cannot split a control word from its letters.
        if (!breakMayGo(QStringView(flat).left(place), place < flat.size() ? flat.at(place) : next))
            continue;
        out += QStringView(flat).mid(at, place - at);
        out += QStringView(entry).left(split);
        at = place;
    }
    out += QStringView(flat).mid(at);
    return out;
}

// of() looks the record up by this name, so whatever stores a header must use the same one.
QString BxRtfKeptHeader::partName()
{
    return QStringLiteral("rtf/header");
}

BxRtfKeptHeader BxRtfKeptHeader::of(const brixo::Doc::BxDocument &document)
{
    return fromRecord(document.originalPart(partName(), brixo::Doc::BxFileFormat::Rtf));
}

// One result for each group directly inside the stylesheet, in file order.
QList<BxRtfStyleEntry> rtfStylesheetEntries(QStringView stylesheet)
{
    QList<BxRtfStyleEntry> entries;
    for (QStringView group : rtfInnerGroups(stylesheet))
        entries.append(styleEntry(group));
    return entries;
}

BxRtfTextCounts rtfTextCounts(const brixo::Doc::BxDocument &document)
{
    using namespace brixo::Doc;
    BxRtfTextCounts counts;
    const auto countParagraph = [&counts](const BxParagraph &paragraph) {
        const QString text = paragraph.plainText();
        counts.words += wordCountOf(text);
        // Sizes are in UTF-16 units, so a character outside the basic plane, such as an emoji,
        // counts as two here and in the count without spaces.
        counts.charactersWithSpaces += text.size();
        for (const QChar c : text)
            counts.characters += c.isSpace() ? 0 : 1;
    };
    // Tables inside cells are visited from a list, not by recursion.
    std::vector<const BxBlock *> blocks;
    for (const BxSection &section : document.sections()) {
        for (const auto &block : section.blocks)
            blocks.push_back(block.get());
    }
    // Goes by index because the vector grows inside the loop, which can invalidate iterators. Cell
    // contents join the end of the list, so blocks are not visited in reading order; the sums do
    // not depend on it.
    for (size_t i = 0; i < blocks.size(); ++i) {
        const BxBlock *block = blocks.at(i);
        if (!block)
            continue;
        if (block->type() == BxBlockType::Paragraph) {
            countParagraph(static_cast<const BxParagraph &>(*block));
        } else if (block->type() == BxBlockType::Table) {
            const auto &table = static_cast<const BxTable &>(*block);
            for (int r = 0; r < table.rowCount(); ++r) {
                for (int c = 0; c < table.columnCount(); ++c) {
                    // Positions without a cell are skipped.
                    if (const BxTableCell *cell = table.cellAt(r, c)) {
                        for (const auto &inner : cell->blocks)
                            blocks.push_back(inner.get());
                    }
                }
            }
        }
    }
    return counts;
}

// The keys are the control words used in infoAsRead, so the two maps can be compared entry by
// entry. ISO text stops at whole seconds, so dates differing only in milliseconds come out equal.
QHash<QString, QString> rtfInfoValues(const brixo::Doc::BxDocumentMetadata &metadata)
{
    const auto date = [](const QDateTime &stamp) {
        return stamp.isValid() ? stamp.toString(Qt::ISODate) : QString();
    };
    return {{QStringLiteral("title"), metadata.title},
            {QStringLiteral("author"), metadata.author},
            {QStringLiteral("subject"), metadata.subject},
            {QStringLiteral("keywords"), metadata.keywords},
            {QStringLiteral("doccomm"), metadata.description},
            {QStringLiteral("bxlang"), metadata.language},
            {QStringLiteral("creatim"), date(metadata.created)},
            {QStringLiteral("revtim"), date(metadata.modified)}};
}

// Tracks brace depth: the outer group is depth 1, and a group is collected when it opens at 2 and
// closes again. `{\x{a}{b{c}}}` gives `{a}` and `{b{c}}`, with `{c}` left inside its parent. The
// results are views into the caller's text, which must outlive them. An inner group that is not
// closed is left out.
QList<QStringView> rtfInnerGroups(QStringView group)
{
    QList<QStringView> groups;
    int depth = 0;
    qsizetype start = -1;
    for (qsizetype at = 0; at < group.size(); ++at) {
        const QChar c = group.at(at);
        if (c == QLatin1Char('\\')) {
            ++at; // an escaped brace or backslash, or a word's first letter
            continue;
        }
        if (c == QLatin1Char('{')) {
            if (++depth == 2)
                start = at;
        } else if (c == QLatin1Char('}')) {
            if (depth == 2 && start >= 0)
                groups.append(group.mid(start, at - start + 1));
            // The outer group has closed; anything after it is ignored.
            if (--depth <= 0)
                break;
        }
    }
    return groups;
}

// Starts after the opening brace, which it takes for granted. Blanks, line breaks included, may
// stand around the \*, and the word's number is left off: `{\*\cs10 Name;}` gives "cs". A control
// symbol such as \' has no letters and also gives an empty name.
QString rtfGroupName(QStringView group)
{
    qsizetype at = 1;
    const auto skipBlanks = [&] {
        while (at < group.size() && group.at(at).isSpace())
            ++at;
    };
    skipBlanks();
    if (group.mid(at, 2) == QLatin1String("\\*")) {
        at += 2;
        skipBlanks();
    }
    if (at >= group.size() || group.at(at) != QLatin1Char('\\'))
        return {};
    const qsizetype start = ++at;
    while (at < group.size() && group.at(at).isLetter())
        ++at;
    return group.mid(start, at - start).toString();
}

} // namespace brixo::Rtf
