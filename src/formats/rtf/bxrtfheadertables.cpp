/*
 * Turns the header parts of an RTF text into tables and metadata, and keeps their source so that
 * they can be given again as they stood. The font table, colour table and information parsers take
 * text that is already captured and walk it with the same control word scanner. The keep methods
 * instead cut a group's source out of `src`, from `keptGroupStart` to `pos`, and store it in
 * `kept`. Each part that stands before the body is also noted in `kept.headOrder`, which holds the
 * order of groups and stretches of words. `bodyBegun()` decides where that head ends, so it
 * depends on the sections, blocks and runs read so far.
 */
#include "formats/rtf/bxrtfparser_p.h"

#include <QDateTime>
#include <QTimeZone>

namespace brixo::Rtf {

using namespace brixo::Doc;

namespace {

constexpr int kMaxFontNumber = 65535;
// Characters of one font-table entry that are read: far more than any font
// name with its family and character-set words takes.
constexpr qsizetype kMaxFontEntryChars = 1024;

// Skips the replacement units after a \u inside a captured text.
qsizetype skipReplacement(QStringView text, qsizetype at, int count)
{
    // One replacement unit is a plain character, a whole `\'xx` (four characters) or a backslash
    // with the character after it. A text cut off inside `\'xx` stops at its end.
    for (int i = 0; i < count && at < text.size(); ++i) {
        if (text.at(at) == QLatin1Char('\\') && at + 1 < text.size()) {
            if (text.at(at + 1) == QLatin1Char('\''))
                at = std::min(text.size(), at + 4);
            else
                at += 2;
        } else {
            ++at;
        }
    }
    return at;
}

// Decodes a captured text with \uN escapes and other control words that add
// nothing; used for font names and information entries. An information entry
// (`keepEscapes`) keeps \\, \{ and \} as their characters and its inner braces.
QString decodeCapturedText(QStringView text, bool keepEscapes)
{
    QString out;
    int replacement = 1;
    qsizetype at = 0;
    while (at < text.size()) {
        const QChar c = text.at(at);
        if (c == QLatin1Char('\\')) {
            if (at + 1 < text.size()) {
                const QChar next = text.at(at + 1);
                if (keepEscapes && (next == QLatin1Char('\\') || next == QLatin1Char('{') || next == QLatin1Char('}'))) {
                    out.append(next);
                    at += 2;
                    continue;
                }
                if (next == QLatin1Char('\'')) {
                    at = std::min(text.size(), at + 4);
                    continue;
                }
            }
            QString name, param;
            at = scanControlWord(text, at + 1, &name, &param);
            if (name == QLatin1String("uc")) {
                // A negative or unreadable count leaves the one in force; it starts as 1.
                bool ok = false;
                const int value = param.toInt(&ok);
                if (ok && value >= 0)
                    replacement = value;
            } else if (name == QLatin1String("u") && !param.isEmpty()) {
                // The number is a signed 16-bit value, so units above 32767 come as negatives:
                // -10179 becomes 55357 and -8704 becomes 56832. Appended one after the other,
                // these two surrogates form a single character.
                int value = param.toInt();
                if (value < 0)
                    value += 65536;
                // Zero and values beyond 16 bits give no character, but their replacement units
                // are still skipped below.
                if (value >= 1 && value <= 65535)
                    out.append(QChar(char16_t(value)));
                if (at < text.size() && text.at(at) == QLatin1Char(' '))
                    ++at;
                at = skipReplacement(text, at, replacement);
                continue;
            }
            if (at < text.size() && text.at(at) == QLatin1Char(' '))
                ++at;
            continue;
        }
        if (keepEscapes || (c != QLatin1Char('{') && c != QLatin1Char('}')))
            out.append(c);
        ++at;
    }
    return out;
}

} // namespace

qsizetype scanControlWord(QStringView text, qsizetype at, QString *name, QString *param)
{
    const qsizetype start = at;
    while (at < text.size() && text.at(at).isLetter())
        ++at;
    *name = text.mid(start, at - start).toString();
    const qsizetype paramStart = at;
    if (at < text.size() && text.at(at) == QLatin1Char('-'))
        ++at;
    while (at < text.size() && text.at(at).isDigit())
        ++at;
    *param = text.mid(paramStart, at - paramStart).toString();
    return at;
}

void BxRtfParserPrivate::parseFontTable(const QString &text)
{
    fontTable.clear();
    qsizetype at = 0;
    // The ";" that ends the entries from `at` on, found once for all the
    // entries before it; and each entry decoded over a bounded length, so
    // that a table of many entries without ";" costs linear work.
    qsizetype end = -1;
    while (true) {
        at = text.indexOf(QLatin1String("\\f"), at);
        if (at < 0)
            return;
        at += 2;
        // `\fnil`, `\froman` or `\fcharset0` also begin with `\f`; only a digit right after it
        // marks a font number.
        qsizetype digitsEnd = at;
        while (digitsEnd < text.size() && text.at(digitsEnd).isDigit())
            ++digitsEnd;
        if (digitsEnd == at)
            continue;
        bool ok = false;
        int number = QStringView(text).mid(at, digitsEnd - at).toInt(&ok);
        if (!ok)
            number = 0;
        at = digitsEnd;
        // The table is a dense list indexed by font number, so one huge number would make it grow
        // to that size. Such entries are passed over.
        if (number > kMaxFontNumber)
            continue;
        // `end` is still good for the following entries as long as it is not behind `at`. With no
        // ";" left it is the end of the text, and no further search is made.
        if (end < at) {
            end = text.indexOf(QLatin1Char(';'), at);
            if (end < 0)
                end = text.size();
        }
        const qsizetype length = std::min<qsizetype>(end - at, kMaxFontEntryChars);
        const QString name = decodeCapturedText(QStringView(text).mid(at, length).trimmed(), false).trimmed();
        // Numbers the file leaves out get empty names: `\f0` followed by `\f5` makes six entries,
        // with 1 to 4 empty. A number given twice keeps its last name.
        while (fontTable.size() <= number)
            fontTable.append(QString());
        fontTable[number] = name;
    }
}

// An entry's place between the semicolons is its colour index, so every part appends exactly one
// entry, usable or not. `;\red255\green0\blue0;` gives an invalid colour at 0, red at 1 and
// another invalid one at 2 for the empty part after the last semicolon.
void BxRtfParserPrivate::parseColorTable(const QString &text)
{
    colorTable.clear();
    const QStringList parts = text.split(QLatin1Char(';'));
    for (const QString &raw : parts) {
        const QString part = raw.trimmed();
        if (part.isEmpty()) {
            colorTable.append(QColor());
            continue;
        }
        int rgb[3] = {0, 0, 0};
        qsizetype at = 0;
        while (at < part.size()) {
            if (part.at(at) != QLatin1Char('\\')) {
                ++at;
                continue;
            }
            QString name, param;
            at = scanControlWord(part, at + 1, &name, &param);
            if (param.isEmpty())
                continue;
            const int value = param.toInt();
            if (name == QLatin1String("red"))
                rgb[0] = value;
            else if (name == QLatin1String("green"))
                rgb[1] = value;
            else if (name == QLatin1String("blue"))
                rgb[2] = value;
        }
        // A component outside 0 to 255 makes the entry an invalid colour instead of dropping it,
        // which would shift the indexes after it. A component that is not given stays 0.
        bool valid = true;
        for (int component : rgb)
            valid = valid && component >= 0 && component <= 255;
        colorTable.append(valid ? QColor(rgb[0], rgb[1], rgb[2]) : QColor());
    }
}

// Expects the inside of the information group, without its own opening: with that in front, the
// first entry found would be the whole group and the titles and dates in it would be lost. Entries
// with names not known here are read through and ignored, and a repeated entry replaces the
// earlier value.
void BxRtfParserPrivate::parseInfoGroup(const QString &text, BxDocumentMetadata &meta)
{
    qsizetype at = 0;
    while (true) {
        at = text.indexOf(QLatin1Char('{'), at);
        if (at < 0)
            return;
        ++at;
        while (at < text.size() && text.at(at).isSpace())
            ++at;
        if (at >= text.size())
            return;
        if (text.at(at) != QLatin1Char('\\')) {
            // Not a named entry: pass the whole group over.
            int depth = 1;
            while (at < text.size() && depth > 0) {
                if (text.at(at) == QLatin1Char('{'))
                    ++depth;
                else if (text.at(at) == QLatin1Char('}'))
                    --depth;
                ++at;
            }
            // The text ended before the group closed, so there is nothing left to look for.
            if (depth > 0)
                return;
            continue;
        }
        qsizetype nameEnd = at + 1;
        while (nameEnd < text.size() && text.at(nameEnd).isLetter())
            ++nameEnd;
        const QString name = text.mid(at + 1, nameEnd - at - 1);
        at = nameEnd;
        if (at < text.size() && text.at(at) == QLatin1Char(' '))
            ++at;
        if (name == QLatin1String("creatim") || name == QLatin1String("revtim")) {
            const qsizetype end = text.indexOf(QLatin1Char('}'), at);
            const QString body = text.mid(at, (end < 0 ? text.size() : end) - at);
            // Parts a stamp does not give keep these values: `\yr2024\mo5` is midnight on 1 May
            // 2024. Without `\yr` the date is invalid, as QDate has no year 0.
            int year = 0, month = 1, day = 1, hour = 0, minute = 0, second = 0;
            qsizetype k = 0;
            while (k < body.size()) {
                if (body.at(k) != QLatin1Char('\\')) {
                    ++k;
                    continue;
                }
                QString word, param;
                k = scanControlWord(body, k + 1, &word, &param);
                if (param.isEmpty())
                    continue;
                const int value = param.toInt();
                if (word == QLatin1String("yr")) year = value;
                else if (word == QLatin1String("mo")) month = value;
                else if (word == QLatin1String("dy")) day = value;
                else if (word == QLatin1String("hr")) hour = value;
                else if (word == QLatin1String("min")) minute = value;
                else if (word == QLatin1String("sec")) second = value;
            }
            // Without a time zone given, QDateTime takes the parts as local time.
            const QDateTime stamp(QDate(year, month, day), QTime(hour, minute, second));
            (name == QLatin1String("creatim") ? meta.created : meta.modified) = stamp;
            at = end < 0 ? text.size() : end + 1;
            continue;
        }
        // Collect the group's text up to its closing brace.
        int depth = 1;
        const qsizetype start = at;
        while (at < text.size()) {
            const QChar c = text.at(at);
            if (c == QLatin1Char('\\')) {
                // Stepping over the escaped character keeps `\{` and `\}` out of the depth count.
                // A backslash as the very last character takes `at` one past the end, which the
                // clamp after the loop puts right before the length is worked out.
                at += 2;
                continue;
            }
            if (c == QLatin1Char('{'))
                ++depth;
            else if (c == QLatin1Char('}') && --depth == 0)
                break;
            ++at;
        }
        at = std::min(at, text.size());
        const QString value = decodeCapturedText(text.mid(start, at - start), true).trimmed();
        if (name == QLatin1String("title")) meta.title = value;
        else if (name == QLatin1String("author")) meta.author = value;
        else if (name == QLatin1String("subject")) meta.subject = value;
        else if (name == QLatin1String("keywords")) meta.keywords = value;
        else if (name == QLatin1String("doccomm")) meta.description = value;
        else if (name == QLatin1String("bxlang")) meta.language = value;
        // Goes past the closing brace. For a group that never closed this is beyond the text,
        // where the next indexOf finds nothing and the loop ends.
        ++at;
    }
}

// The character at `pos` is part of the result, so `pos` must still be on the group's closing
// brace for the braces to balance. The result is empty where no start is set or the start is not
// an opening brace.
QString BxRtfParserPrivate::keptGroupText() const
{
    if (keptGroupStart < 0 || keptGroupStart >= pos || src.at(keptGroupStart) != QLatin1Char('{'))
        return {};
    return src.mid(keptGroupStart, pos - keptGroupStart + 1);
}

// The heading levels are rebuilt from the kept source each time, so a later stylesheet replaces an
// earlier one. Within one stylesheet the first paragraph style with a given number counts.
void BxRtfParserPrivate::keepStylesheet()
{
    kept.stylesheet = keptGroupText();
    if (kept.stylesheet.isEmpty())
        return;
    haveStylesheet = true;
    noteHead(QStringLiteral("stylesheet"));
    styleHeadingLevels.clear();
    for (const BxRtfStyleEntry &entry : rtfStylesheetEntries(kept.stylesheet)) {
        if (entry.kind == 's' && !styleHeadingLevels.contains(entry.number))
            styleHeadingLevels.insert(entry.number, entry.headingLevel);
    }
}

void BxRtfParserPrivate::keepInfo()
{
    kept.info = keptGroupText();
    if (!kept.info.isEmpty())
        noteHead(QStringLiteral("info"));
    // Taken from `metadata` as it is now, so the information entries must have been parsed into it
    // before this call. It is set even where no source was kept.
    kept.infoAsRead = rtfInfoValues(metadata);
}

bool BxRtfParserPrivate::isKeptDocumentDestination(const QString &name) const
{
    // Looked up only for a group directly inside the root group and outside the other special
    // groups; the same name deeper down is refused.
    static const QStringList names{
        QStringLiteral("rsidtbl"),   QStringLiteral("generator"),  QStringLiteral("xmlnstbl"),
        QStringLiteral("themedata"), QStringLiteral("colorschememapping"), QStringLiteral("datastore"),
        QStringLiteral("defchp"),    QStringLiteral("defpap"),     QStringLiteral("pgdsctbl"),
        QStringLiteral("wgrffmtfilter"), QStringLiteral("userprops"), QStringLiteral("docvar"),
        QStringLiteral("revtbl"),    QStringLiteral("protusertbl"), QStringLiteral("latentstyles"),
        QStringLiteral("mmathPr"),   QStringLiteral("pnseclvl")};
    // The group of the destination is open: the root group holds it.
    return groups.size() == 3 && unkeptGroups == 0 && !inFontTable && !inColorTable && stylesheetDepth == 0
           && !inInfo && ownDest == RtfOwnDest::None && headerFooter < 0 && !inPicture && names.contains(name);
}

void BxRtfParserPrivate::keepDestination()
{
    // Must be read before `keptDestination` is reset at the end, and while the group's start and
    // `pos` still frame it.
    const QString text = keptGroupText();
    switch (keptDestination) {
    case KeptDestination::ListTable:
        kept.listTable = text;
        noteHead(QStringLiteral("listtable"));
        lists.read(kept.listTable, kept.listOverrides);
        // Both kept texts are read again whenever either arrives, so the two tables may come in
        // any order; the first call works with whatever the other one holds at that time.
        break;
    case KeptDestination::ListOverrides:
        kept.listOverrides = text;
        noteHead(QStringLiteral("listoverridetable"));
        lists.read(kept.listTable, kept.listOverrides);
        break;
    case KeptDestination::Document: {
        if (!text.isEmpty() && !bodyBegun()) {
            // The number is the index the text is about to get in `headDestinations`, so the note
            // has to come before the append.
            noteHead(QStringLiteral("dest:%1").arg(kept.headDestinations.size()));
            kept.headDestinations.append(text);
        } else if (!text.isEmpty()) {
            kept.tailDestinations.append(text);
        }
        break;
    }
    case KeptDestination::None:
        break;
    }
    keptDestination = KeptDestination::None;
}

// Text not yet made into a block counts too, through `runs` and `runText`. So does a second
// section, even while it is empty.
bool BxRtfParserPrivate::bodyBegun() const
{
    return doc->sectionCount() > 1 || section->blockCount() > 0 || !runs.isEmpty() || !runText.isEmpty();
}

void BxRtfParserPrivate::keepDocumentWord(const RtfControlWord &word)
{
    // Words the writer gives itself, and a bound on what a hostile file keeps.
    static const QStringList own{QStringLiteral("rtf"), QStringLiteral("ansi"), QStringLiteral("mac"),
                                 QStringLiteral("pc"), QStringLiteral("pca")};
    // Words of the whole document's formatting that a file may give after
    // its first words, before any paragraph or section word: they stand for
    // the document wherever they are, and are kept with its other words.
    static const QStringList documentWide{QStringLiteral("widowctrl"), QStringLiteral("hyphauto"),
                                          QStringLiteral("hyphcaps"), QStringLiteral("hyphconsec"),
                                          QStringLiteral("hyphhotz")};
    constexpr qsizetype kMaxDocumentWords = 65536;
    // Only words directly in the root group pass: `groups` holds two entries there, and three
    // inside a destination group. Once the body has begun, only the document-wide words still
    // pass, and only while no section word or paragraph has closed that chance.
    if ((!documentWordsOpen && !sectionWordsOpen) || groups.size() != 2 || unkeptGroups != 0
        || ownDest != RtfOwnDest::None || headerFooter >= 0 || inPicture || inFieldInstruction
        || (bodyBegun() && !(documentWordsOpen && !paragraphSpan && documentWide.contains(word.name)))
        || word.name.isEmpty() || own.contains(word.name))
        return;
    // The words before the first \sectd are the document's, those after it
    // the first section's.
    QString &words = documentWordsOpen ? kept.documentWords : kept.sectionWords;
    // Checked before appending, so the last word may run a little over the bound but is never cut
    // in the middle.
    if (words.size() > kMaxDocumentWords)
        return;
    const qsizetype from = words.size();
    words += QLatin1Char('\\') + word.name;
    if (word.hasParam)
        words += QString::number(word.param);
    // The blank the parser consumed is put back, so the kept words read as they did in the file.
    if (word.spaceConsumed)
        words += QLatin1Char(' ');
    // Section words and words found after the body began are kept, but get no place in the head
    // order.
    if (!documentWordsOpen || bodyBegun())
        return;
    // Words in a row are one stretch.
    const QString previous = QStringLiteral("words:%1:").arg(from);
    // An entry is `words:from:to`, offsets into `documentWords`. After `\deff0` it is `words:0:6`;
    // `\deflang1033` right behind it starts at 6, where that entry ends, and makes it
    // `words:0:18`. A group noted in between is then the last entry, so the next word opens a new
    // stretch at 18.
    if (!kept.headOrder.isEmpty() && kept.headOrder.constLast().startsWith(QLatin1String("words:"))
        && kept.headOrder.constLast().endsWith(QLatin1Char(':') + QString::number(from)))
        kept.headOrder.last() = kept.headOrder.constLast().section(QLatin1Char(':'), 0, 1) + QLatin1Char(':')
                                + QString::number(words.size());
    else
        noteHead(previous + QString::number(words.size()));
}

void BxRtfParserPrivate::noteHead(const QString &entry)
{
    constexpr qsizetype kMaxHeadEntries = 4096;
    // The bound covers new entries only; a stretch of words that is already last can still be
    // extended by keepDocumentWord.
    if (bodyBegun() || kept.headOrder.size() >= kMaxHeadEntries)
        return;
    // A group or word the writer writes once is noted where it first stood.
    if (!entry.startsWith(QLatin1String("dest:")) && !entry.startsWith(QLatin1String("words:"))
        && kept.headOrder.contains(entry))
        return;
    kept.headOrder.append(entry);
}

// `from` is the lowest index that counts as a colour: with 1, index 0 gives an invalid colour
// whatever the table holds. An index past the table also gives an invalid colour.
QColor BxRtfParserPrivate::colour(int index, int from) const
{
    if (index < from || index >= colorTable.size())
        return QColor();
    return colorTable.at(index);
}

} // namespace brixo::Rtf
