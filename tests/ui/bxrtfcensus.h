#pragma once

// RTF: a file saved back as RTF keeps its header groups. The stylesheet's
// style names and the font table's font names stand as the source had them,
// in its order (a save may add styles and fonts after them), and every
// entry of the information group stands as the source wrote it, but the
// revision time, which a save updates, and the counts of words and
// characters, which follow the typed words. The colour table (a save may add
// colours at its end, each one a word of the saved file names), the list tables and the document's own destinations
// (revision ids, defaults, theme, data store, mathematics settings, section
// numbering) stand as the source wrote them; a file that states no paper
// size is saved without one.

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace BxRtfCensus {

struct Figures
{
    int styles = 0;
    int fonts = 0;
    int infoEntries = 0;
    int destinations = 0;
    int counts = 0;
    int pageWords = 0;
    int kept = 0;
    int pictureWords = 0;
    int headTokens = 0;
    int tableRows = 0;
    int paragraphGroups = 0;
    int picturesAmongWords = 0;
    int headLines = 0;
    int ownParagraphs = 0;
    int addedColours = 0;
    int listLabels = 0;
    int typedParagraphs = 0;
};

// The number an information entry such as {\nofwords21} holds; -1 when the
// group has none.
inline qint64 infoCount(const QString &info, const QString &word)
{
    const QRegularExpression entry(QStringLiteral("\\{\\\\") + word + QStringLiteral("(\\d+)\\}"));
    const QRegularExpressionMatch match = entry.match(info);
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

// The counts of the information group after words were typed, each with a
// blank beside it: the characters grow by the typed ones exactly (without
// blanks in \nofchars, with them in \nofcharsws); the words by one for
// each typed word at most, and at least one (a word typed against another
// joins it).
inline QStringList changedCounts(const QString &sourceInfo, const QString &savedInfo, const QStringList &typed,
                                 Figures &figures)
{
    qint64 letters = 0;
    for (const QString &word : typed)
        letters += word.size();
    const struct
    {
        const char *word;
        qint64 least;
        qint64 most;
    } counts[] = {{"nofchars", letters, letters},
                  {"nofcharsws", letters + typed.size(), letters + typed.size()},
                  {"nofwords", typed.isEmpty() ? 0 : 1, typed.size()}};
    QStringList problems;
    for (const auto &count : counts) {
        const QString word = QLatin1String(count.word);
        const qint64 before = infoCount(sourceInfo, word);
        if (before < 0)
            continue;
        ++figures.counts;
        const qint64 after = infoCount(savedInfo, word);
        if (after < before + count.least || after > before + count.most)
            problems << QStringLiteral("\\%1 was %2, saved after typing %3 it is %4")
                            .arg(word)
                            .arg(before)
                            .arg(typed.join(QLatin1Char(' ')))
                            .arg(after);
    }
    return problems;
}

// The group of `text` that starts with "{\<word>", braces included; empty
// when the text has none.
inline QString groupOf(const QString &text, const QString &word)
{
    const QRegularExpression open(QStringLiteral("\\{\\s*(\\\\\\*\\s*)?\\\\") + word + QStringLiteral("(?![a-z])"));
    const QRegularExpressionMatch match = open.match(text);
    if (!match.hasMatch())
        return {};
    int depth = 0;
    for (qsizetype at = match.capturedStart(); at < text.size(); ++at) {
        const QChar c = text.at(at);
        if (c == QLatin1Char('\\')) {
            ++at;
        } else if (c == QLatin1Char('{')) {
            ++depth;
        } else if (c == QLatin1Char('}') && --depth == 0) {
            return text.mid(match.capturedStart(), at - match.capturedStart() + 1);
        }
    }
    return {};
}

// The names of a table's entries (fonts or styles): the text of each entry
// before its ";", with the control words and the groups inside entries
// (panose numbers, alternative names) left out.
inline QStringList entryNames(const QString &table)
{
    QString text;
    int depth = 0;
    int skipFrom = 0; // the depth of a group inside an entry being passed over
    for (qsizetype at = 0; at < table.size(); ++at) {
        const QChar c = table.at(at);
        if (c == QLatin1Char('{')) {
            ++depth;
            if (skipFrom == 0 && depth >= 3)
                skipFrom = depth;
            continue;
        }
        if (c == QLatin1Char('}')) {
            if (depth == skipFrom)
                skipFrom = 0;
            --depth;
            continue;
        }
        if (skipFrom != 0)
            continue;
        if (c == QLatin1Char('\\') && at + 1 < table.size()) {
            const QChar next = table.at(at + 1);
            if (!next.isLetter()) {
                if (next == QLatin1Char('\''))
                    at += 3;
                else
                    ++at;
                continue;
            }
            ++at;
            while (at < table.size() && table.at(at).isLetter())
                ++at;
            if (at < table.size() && table.at(at) == QLatin1Char('-'))
                ++at;
            while (at < table.size() && table.at(at).isDigit())
                ++at;
            if (at >= table.size() || table.at(at) != QLatin1Char(' '))
                --at;
            continue;
        }
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            text.append(c);
    }
    QStringList names;
    for (const QString &piece : text.split(QLatin1Char(';'))) {
        if (!piece.trimmed().isEmpty())
            names << piece.trimmed();
    }
    return names;
}

// The entries of the information group directly inside it, each as written.
inline QStringList infoEntries(const QString &info)
{
    QStringList entries;
    int depth = 0;
    qsizetype start = -1;
    for (qsizetype at = 0; at < info.size(); ++at) {
        const QChar c = info.at(at);
        if (c == QLatin1Char('\\')) {
            ++at;
        } else if (c == QLatin1Char('{')) {
            if (++depth == 2)
                start = at;
        } else if (c == QLatin1Char('}')) {
            if (depth == 2 && start >= 0)
                entries << info.mid(start, at - start + 1);
            --depth;
        }
    }
    return entries;
}

// The margins and the size a file does not state stay unstated, widow control and
// hyphenation it states stay stated, the \\uc word opening it
// stands as read, and its page-number fields (PAGE, NUMPAGES, SECTIONPAGES)
// are still fields, as many as it had.
inline QStringList changedPageWords(const QString &source, const QString &saved, Figures &figures)
{
    QStringList problems;
    for (const char *word : {"margt", "margb", "margl", "margr", "headery", "footery"}) {
        const QRegularExpression stated(QStringLiteral("\\\\") + QLatin1String(word) + QStringLiteral("-?\\d"));
        if (source.contains(stated))
            continue;
        ++figures.pageWords;
        if (saved.contains(stated))
            problems << QStringLiteral("\\%1, which the file does not state, is saved").arg(QLatin1String(word));
    }
    // Widow control and hyphenation stand for the whole document.
    for (const char *word : {"widowctrl", "hyphauto", "hyphcaps", "hyphconsec", "hyphhotz"}) {
        const QRegularExpression stated(QStringLiteral("\\\\") + QLatin1String(word) + QStringLiteral("(?![a-z])"));
        if (!source.contains(stated))
            continue;
        ++figures.pageWords;
        if (!saved.contains(stated))
            problems << QStringLiteral("\\%1, which the file states, is not saved").arg(QLatin1String(word));
    }
    // A file that never states a size leaves every size to RTF's plain
    // one, and typed words take their runs' words: it states none saved.
    const QRegularExpression size(QStringLiteral("\\\\fs\\d"));
    if (!source.contains(size)) {
        ++figures.pageWords;
        if (saved.contains(size))
            problems << QStringLiteral("\\fs, which the file never states, is saved");
    }
    const QRegularExpression opening(QStringLiteral("^\\{\\\\rtf1[^{]*?\\\\uc(\\d+)"));
    const QRegularExpressionMatch before = opening.match(source);
    if (before.hasMatch()) {
        ++figures.pageWords;
        const QRegularExpressionMatch after = opening.match(saved);
        if (after.captured(1) != before.captured(1))
            problems << QStringLiteral("the opening's \\uc%1 is saved as \"%2\"").arg(before.captured(1), after.captured());
    }
    const QRegularExpression pageField(
        QStringLiteral("\\\\fldinst[^}]*?(?<![A-Za-z])(PAGE|NUMPAGES|SECTIONPAGES)(?![A-Za-z])"));
    const qsizetype fields = source.count(pageField);
    if (fields > 0) {
        ++figures.pageWords;
        if (saved.count(pageField) != fields)
            problems << QStringLiteral("%1 page-number fields are saved as %2").arg(fields).arg(saved.count(pageField));
    }
    return problems;
}

// Each PNG or JPEG picture of the source is saved once, its data written a
// single time after the words its group opened with in the source; a font table, stylesheet or colour table the source does
// without is added only for words that name its entries; the first section's \\sectd and
// the words after it stand as the source wrote them (line breaks aside).
inline QStringList changedPicturesTablesAndSection(const QString &source, const QString &saved, Figures &figures)
{
    QStringList problems;
    QString flatSaved = saved;
    flatSaved.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    const QRegularExpression picture(
        QStringLiteral("\\{\\\\pict(?:\\\\[a-z]+-?\\d* ?)*?\\\\(?:png|jpeg)blip(?:\\\\[a-z]+-?\\d* ?)*\\s*([0-9a-fA-F\\s]+)\\}"));
    for (auto it = picture.globalMatch(source); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        QString hex = match.captured(1);
        hex.remove(QRegularExpression(QStringLiteral("\\s")));
        if (hex.size() < 16)
            continue;
        ++figures.kept;
        const qsizetype copies = flatSaved.count(hex);
        if (copies != 1)
            problems << QStringLiteral("a picture of %1 bytes is saved %2 times").arg(hex.size() / 2).arg(copies);
        // Its group opens with the words it was read with.
        QString words = source.mid(match.capturedStart(), match.capturedStart(1) - match.capturedStart());
        words.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        ++figures.pictureWords;
        if (!flatSaved.contains(words + hex.left(64)))
            problems << QStringLiteral("a picture's group \"%1\" is not saved with those words").arg(words);
    }
    const struct
    {
        const char *table;
        const char *use; // the words naming an entry of the table
    } tables[] = {{"fonttbl", "a?f"}, {"stylesheet", "s"}, {"colortbl", "(?:cf|cb|cbpat|clcbpat|brdrcf|highlight)"}};
    for (const auto &[word, use] : tables) {
        const QRegularExpression table(QStringLiteral("\\{\\\\") + QLatin1String(word) + QStringLiteral("(?![a-z])"));
        if (source.contains(table))
            continue;
        ++figures.kept;
        const QRegularExpression named(QStringLiteral("\\\\") + QLatin1String(use) + QStringLiteral("\\d"));
        if (saved.contains(table) && !saved.contains(named))
            problems << QStringLiteral("a %1 the file does without is saved, though no words name its entries")
                            .arg(QLatin1String(word));
    }
    const QRegularExpression section(QStringLiteral("\\\\sectd(?![a-z])[^{}]*?(?=\\{|\\\\pard|\\\\par(?![a-z])|$)"));
    const QRegularExpressionMatch stated = section.match(source);
    if (stated.hasMatch()) {
        QString words = stated.captured();
        words.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        ++figures.kept;
        if (!flatSaved.contains(words.trimmed()))
            problems << QStringLiteral("the section's \"%1\" is not saved as read").arg(words.trimmed().left(200));
    }
    return problems;
}

// What a file writes before its body, in its order: the words of the root
// group (with their numbers) and the names of its groups, up to the body's
// first paragraph, row or list label; the information group, which a save
// dates, left out.
inline QStringList headTokens(const QString &text)
{
    static const QStringList body{QStringLiteral("pard"), QStringLiteral("trowd"), QStringLiteral("par"),
                                  QStringLiteral("intbl"), QStringLiteral("listtext")};
    static const QRegularExpression word(QStringLiteral("^\\\\([a-z]+-?\\d*)"));
    static const QRegularExpression group(QStringLiteral("^\\{\\s*(?:\\\\\\*\\s*)?\\\\([a-z]+)"));
    QStringList tokens;
    int depth = 0;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text.at(at);
        if (c == QLatin1Char('{')) {
            if (++depth == 2) {
                const QRegularExpressionMatch name = group.match(QStringView(text).mid(at));
                if (name.hasMatch() && body.contains(name.captured(1)))
                    break;
                if (!name.hasMatch() || name.captured(1) != QLatin1String("info"))
                    tokens << QLatin1Char('{') + (name.hasMatch() ? name.captured(1) : QString());
            }
        } else if (c == QLatin1Char('}')) {
            --depth;
        } else if (c == QLatin1Char('\\')) {
            const QRegularExpressionMatch control = word.match(QStringView(text).mid(at));
            static const QRegularExpression letters(QStringLiteral("^[a-z]+"));
            if (control.hasMatch() && body.contains(letters.match(control.captured(1)).captured()))
                break;
            if (depth == 1 && control.hasMatch())
                tokens << control.captured(1);
            ++at;
        }
    }
    return tokens;
}

// The head of `source` stands in `saved` in its order; a save may add words
// and groups among its own.
inline QStringList changedHeadOrder(const QString &source, const QString &saved, Figures &figures)
{
    const QStringList before = headTokens(source);
    const QStringList after = headTokens(saved);
    qsizetype next = 0;
    for (const QString &token : before) {
        ++figures.headTokens;
        while (next < after.size() && after.at(next) != token)
            ++next;
        if (next == after.size())
            return {QStringLiteral("the head's \"%1\" is not saved in the file's order: \"%2\" is saved as \"%3\"")
                        .arg(token, before.join(QLatin1Char(' ')).left(400), after.join(QLatin1Char(' ')).left(400))};
        ++next;
    }
    return {};
}

// The rows a file writes as groups of their own at the document's level
// ({\trowd … \row}, as Pandoc does), each as written.
inline QStringList rowGroups(const QString &text)
{
    static const QRegularExpression opening(QStringLiteral("^\\{\\s*\\\\trowd(?![a-z])"));
    QStringList rows;
    int depth = 0;
    qsizetype start = -1;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text.at(at);
        if (c == QLatin1Char('\\')) {
            ++at;
        } else if (c == QLatin1Char('{')) {
            if (++depth == 2 && opening.match(QStringView(text).mid(at)).hasMatch())
                start = at;
        } else if (c == QLatin1Char('}')) {
            if (depth-- == 2 && start >= 0) {
                rows << text.mid(start, at - start + 1);
                start = -1;
            }
        }
    }
    return rows;
}

// Every such row stands in the saved file as written, but those a typed
// word went into (one each at most).
inline QStringList changedRows(const QString &source, const QString &saved, const QStringList &typed,
                               Figures &figures)
{
    const QStringList rows = rowGroups(source);
    qsizetype kept = 0;
    for (const QString &row : rows)
        kept += saved.contains(row) ? 1 : 0;
    figures.tableRows += int(rows.size());
    if (kept + typed.size() < rows.size())
        return {QStringLiteral("%1 of %2 table rows are saved as written, though %3 words were typed")
                    .arg(kept)
                    .arg(rows.size())
                    .arg(typed.size())};
    return {};
}

// The paragraphs a file writes as groups of their own at the document's
// level ({\pard … \par}, as Pandoc does), each as written: those after the
// end of a paragraph, not after words of the document's level, which begin
// the paragraph.
inline QStringList ownParagraphGroups(const QString &text)
{
    static const QRegularExpression opening(QStringLiteral("^\\{\\s*\\\\pard(?![a-z])"));
    static const QRegularExpression closing(QStringLiteral("\\\\par\\s*\\}$"));
    static const QRegularExpression word(QStringLiteral("^\\\\([a-z]+)-?\\d* ?"));
    QStringList paragraphs;
    int depth = 0;
    qsizetype start = -1;
    bool wordsBefore = false; // words at the document's level since the last paragraph ended
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text.at(at);
        if (c == QLatin1Char('\\')) {
            const QRegularExpressionMatch control = word.match(QStringView(text).mid(at, 40));
            if (depth == 1 && control.hasMatch() && control.captured(1) == QLatin1String("par"))
                wordsBefore = false;
            else if (depth == 1 && !control.hasMatch())
                wordsBefore = true;
            at += control.hasMatch() ? control.capturedLength() - 1 : 1;
        } else if (c == QLatin1Char('{')) {
            if (++depth == 2 && !wordsBefore && opening.match(QStringView(text).mid(at, 16)).hasMatch())
                start = at;
        } else if (c == QLatin1Char('}')) {
            if (depth-- == 2 && start >= 0) {
                const QString group = text.mid(start, at - start + 1);
                if (closing.match(group).hasMatch())
                    paragraphs << group;
                start = -1;
            }
        } else if (depth == 1 && !c.isSpace()) {
            wordsBefore = true;
        }
    }
    return paragraphs;
}

inline QString wordsWithPictures(const QString &text);

// The saved text with the typed words taken out, line breaks aside.
inline QString withoutTypedWords(const QString &saved, const QStringList &typed)
{
    QString text = saved;
    text.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    for (const QString &word : typed)
        text.remove(QLatin1Char(' ') + word).remove(word + QLatin1Char(' ')).remove(word);
    return text;
}

// Every such paragraph stands in the saved file as written, pictures among
// its words included; one a word was typed into stands there too, the
// typed word aside (and the group it stands in, in a paragraph that had no
// words). Only a paragraph without words of its own (empty, or a
// picture alone) may be written anew where a word went into it (one each
// at most).
inline QStringList changedOwnParagraphs(const QString &source, const QString &saved, const QStringList &typed,
                                        Figures &figures)
{
    const QStringList paragraphs = ownParagraphGroups(source);
    const QString withoutTyped = withoutTypedWords(saved, typed);
    // Words typed into a paragraph without words stand in a group of their
    // own, with their format.
    static const QRegularExpression emptyGroup(QStringLiteral("\\{(?:\\\\[a-z]+-?\\d* ?)*\\}"));
    const QString withoutTypedGroups = QString(withoutTyped).remove(emptyGroup);
    QStringList lost;
    qsizetype wordless = 0;
    for (const QString &paragraph : paragraphs) {
        QString flat = paragraph;
        flat.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        if (saved.contains(paragraph) || withoutTyped.contains(flat) || withoutTypedGroups.contains(flat))
            continue;
        if (wordsWithPictures(paragraph).remove(QChar(0xFFFC)).trimmed().isEmpty())
            ++wordless;
        else
            lost << paragraph;
    }
    figures.ownParagraphs += int(paragraphs.size());
    if (!lost.isEmpty() || wordless > typed.size())
        return {QStringLiteral("%1 of %2 paragraphs in groups of their own are not saved as written, the typed words "
                               "aside (and %3 without words, though %4 words were typed); the first: \"%5\"")
                    .arg(lost.size())
                    .arg(paragraphs.size())
                    .arg(wordless)
                    .arg(typed.size())
                    .arg(lost.value(0).left(300))};
    return {};
}

// The list labels a file writes for readers without lists ({\listtext …},
// RTF 1.9.1) stand in the saved file as written, each as often as in the
// file.
inline QStringList changedListLabels(const QString &source, const QString &saved, Figures &figures)
{
    static const QRegularExpression label(QStringLiteral("\\{\\\\listtext(?![a-z])[^{}]*\\}"));
    QString flatSource = source;
    flatSource.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    QString flatSaved = saved;
    flatSaved.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    QHash<QString, int> counts;
    for (auto it = label.globalMatch(flatSource); it.hasNext();)
        ++counts[it.next().captured()];
    QStringList problems;
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
        figures.listLabels += it.value();
        const qsizetype written = flatSaved.count(it.key());
        if (written < it.value())
            problems << QStringLiteral("the list label \"%1\" stands %2 times in the file, saved %3 times")
                            .arg(it.key().left(200))
                            .arg(it.value())
                            .arg(written);
    }
    return problems;
}

// The colours a save adds after the entries of the file's colour table are
// each named by a word of the saved file.
inline QStringList unnamedAddedColours(const QString &source, const QString &saved, Figures &figures)
{
    const qsizetype asRead = groupOf(source, QStringLiteral("colortbl")).count(QLatin1Char(';'));
    const qsizetype written = groupOf(saved, QStringLiteral("colortbl")).count(QLatin1Char(';'));
    if (asRead == 0)
        return {};
    QStringList problems;
    for (qsizetype index = asRead; index < written; ++index) {
        ++figures.addedColours;
        const QRegularExpression named(
            QStringLiteral("\\\\(?:cf|cb|chcbpat|chcfpat|cbpat|cfpat|clcbpat|clcfpat|highlight|brdrcf|ulc)%1(?![0-9])")
                .arg(index));
        if (!saved.contains(named))
            problems << QStringLiteral("the colour table gains entry %1, though no word of the saved file names it")
                            .arg(index);
    }
    return problems;
}

// The groups of a file in which a paragraph ends and the next begins (Word's
// "{… \par \loch x}"), each as written: innermost groups, not destinations,
// with words after their last \par.
inline QStringList paragraphGroups(const QString &text)
{
    static const QRegularExpression lastPar(QStringLiteral("\\\\par(?![a-z])(?!.*\\\\par(?![a-z]))"),
                                            QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression words(QStringLiteral("\\\\[a-z]+-?\\d* ?|\\s"));
    QStringList groups;
    QList<qsizetype> starts;
    QList<bool> inner;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text.at(at);
        if (c == QLatin1Char('\\')) {
            ++at;
        } else if (c == QLatin1Char('{')) {
            if (!inner.isEmpty())
                inner.last() = false;
            starts.append(at);
            inner.append(true);
        } else if (c == QLatin1Char('}') && !starts.isEmpty()) {
            const qsizetype start = starts.takeLast();
            if (inner.takeLast()) {
                const QString group = text.mid(start, at - start + 1);
                const QRegularExpressionMatch par = lastPar.match(group);
                if (!group.startsWith(QLatin1String("{\\*")) && par.hasMatch()
                    && !group.mid(par.capturedEnd(), group.size() - 1 - par.capturedEnd()).remove(words).isEmpty())
                    groups << group;
            }
        }
    }
    return groups;
}

// Each such group stands in the saved file as written, the words typed into
// it aside: typed beside its words, they are added to the file's words.
inline QStringList changedParagraphGroups(const QString &source, const QString &saved, const QStringList &typed,
                                          Figures &figures)
{
    QString flatSaved = saved;
    flatSaved.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    QString withoutTyped = flatSaved;
    for (const QString &word : typed)
        withoutTyped.remove(QLatin1Char(' ') + word).remove(word + QLatin1Char(' ')).remove(word);
    QStringList problems;
    for (QString group : paragraphGroups(source)) {
        ++figures.paragraphGroups;
        group.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        if (!flatSaved.contains(group) && !withoutTyped.contains(group))
            problems << QStringLiteral("the group \"%1\", in which a paragraph begins after the \\par of the one "
                                       "before, is not saved as written")
                            .arg(group.left(300));
    }
    return problems;
}

// The words of a file's body as a reader shows them, each picture as a
// U+FFFC in their line: groups of the head and destinations left out,
// control words dropped but for the paragraph's end.
inline QString wordsWithPictures(const QString &text)
{
    static const QRegularExpression skipped(
        QStringLiteral("^\\{\\s*(?:\\\\\\*|\\\\(?:fonttbl|colortbl|stylesheet|info|nonshppict|header|footer)[a-z]*(?![a-z]))"));
    static const QRegularExpression picture(QStringLiteral("^\\{\\s*\\\\pict(?![a-z])"));
    static const QRegularExpression word(QStringLiteral("^\\\\([a-z]+)-?\\d* ?"));
    QString out;
    const auto skipGroup = [&text](qsizetype at) {
        int depth = 0;
        for (; at < text.size(); ++at) {
            const QChar c = text.at(at);
            if (c == QLatin1Char('\\'))
                ++at;
            else if (c == QLatin1Char('{'))
                ++depth;
            else if (c == QLatin1Char('}') && --depth == 0)
                return at;
        }
        return at;
    };
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text.at(at);
        if (c == QLatin1Char('{')) {
            const QStringView rest = QStringView(text).mid(at, 64);
            if (picture.match(rest).hasMatch()) {
                out += QChar(0xFFFC);
                at = skipGroup(at);
            } else if (skipped.match(rest).hasMatch()) {
                at = skipGroup(at);
            }
        } else if (c == QLatin1Char('\\')) {
            const QRegularExpressionMatch control = word.match(QStringView(text).mid(at, 64));
            if (control.hasMatch()) {
                if (control.captured(1) == QLatin1String("par"))
                    out += QLatin1Char('\n');
                at += control.capturedLength() - 1;
            } else {
                if (at + 1 < text.size() && text.at(at + 1) != QLatin1Char('\''))
                    out += text.at(at + 1);
                at += at + 1 < text.size() && text.at(at + 1) == QLatin1Char('\'') ? 3 : 1;
            }
        } else if (c != QLatin1Char('}') && c != QLatin1Char('\r') && c != QLatin1Char('\n')) {
            out += c;
        }
    }
    return out;
}

// A picture the file sets among the words of a paragraph stands between the
// same words in the saved file (the typed words aside).
inline QStringList changedPicturesAmongWords(const QString &source, const QString &saved, const QStringList &typed,
                                             Figures &figures)
{
    const QString before = wordsWithPictures(source);
    QString after = wordsWithPictures(saved);
    for (const QString &word : typed)
        after.remove(QLatin1Char(' ') + word).remove(word + QLatin1Char(' ')).remove(word);
    static const QRegularExpression among(QStringLiteral("[A-Za-z][^\\n\\x{FFFC}]{0,11}\\x{FFFC}[^\\n\\x{FFFC}]{0,11}[A-Za-z]"));
    QStringList problems;
    for (auto it = among.globalMatch(before); it.hasNext();) {
        const QString place = it.next().captured();
        ++figures.picturesAmongWords;
        if (!after.contains(place))
            problems << QStringLiteral("a picture among the words \"%1\" is not saved between them")
                            .arg(QString(place).replace(QChar(0xFFFC), QStringLiteral("[picture]")));
    }
    return problems;
}

// The lines a file writes before its body (up to the line of its first
// paragraph or row, or the first line of words) stand as lines of the saved
// file, but those holding the revision time and the counts, which a save
// updates; the information group a save adds to date a file without one,
// and the colours it adds at the colour table's end, aside.
inline QStringList changedHeadLines(const QString &source, const QString &saved, Figures &figures)
{
    static const QRegularExpression body(QStringLiteral("\\\\(?:pard|trowd)(?![a-z])"));
    static const QRegularExpression updated(QStringLiteral("\\\\(?:revtim|nofwords|nofchars|nofcharsws)(?![a-z])"));
    static const QRegularExpression lineEnd(QStringLiteral("\\r?\\n|\\r"));
    static const QRegularExpression dated(QStringLiteral("\\{\\\\info\\{\\\\revtim[^{}]*\\}\\}"));
    const qsizetype bodyAt = source.indexOf(body);
    const QStringList lines = source.left(bodyAt < 0 ? source.size() : bodyAt).split(lineEnd);
    QString savedText = saved;
    if (!source.contains(QLatin1String("{\\info")))
        savedText.remove(dated);
    const QStringList savedLines = savedText.split(lineEnd);
    const QSet<QString> written(savedLines.cbegin(), savedLines.cend());
    QStringList problems;
    // The last line goes on into the body.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('{')) && !line.startsWith(QLatin1Char('\\'))
            && !line.startsWith(QLatin1Char('}')))
            break;
        if (line.trimmed().isEmpty() || line.contains(updated))
            continue;
        ++figures.headLines;
        const bool colours = line.startsWith(QLatin1String("{\\colortbl")) && line.endsWith(QLatin1Char('}'));
        const bool kept = written.contains(line)
                          || (colours && std::any_of(savedLines.cbegin(), savedLines.cend(), [&line](const QString &s) {
                                 return s.startsWith(line.chopped(1)) && s.endsWith(QLatin1Char('}'));
                             }));
        if (!kept)
            problems << QStringLiteral("the head's line \"%1\" is not saved as a line of its own").arg(line.left(200));
    }
    return problems;
}

inline QString textOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

inline QString wordsWithPictures(const QString &text);

// The paragraph each word was typed into stands in the saved file as the
// source wrote it, from its \\pard to its \\par, the typed words aside (and
// the group one stands in, in a paragraph that had no words): wherever the
// source holds a paragraph of the same words from a \\pard to a \\par.
// A paragraph of a table cell, which a save writes anew, is not compared;
// one with a picture among its words, a field or a bookmark is.
inline QStringList changedTypedParagraphs(const QString &source, const QString &saved, const QStringList &typed,
                                          Figures &figures)
{
    static const QRegularExpression pard(QStringLiteral("\\\\pard(?![a-z])"));
    static const QRegularExpression par(QStringLiteral("\\\\par(?![a-z])"));
    static const QRegularExpression emptyGroup(QStringLiteral("\\{(?:\\\\[a-z]+-?\\d* ?)*\\}"));
    static const QRegularExpression notWritten(QStringLiteral("\\\\intbl|\\\\cell"));
    const auto flat = [](QString text) { return text.remove(QLatin1Char('\r')).remove(QLatin1Char('\n')); };
    // The paragraphs of a text: each \\par with what stands since the last
    // \\pard before it.
    const auto paragraphsOf = [](const QString &text) {
        QList<qsizetype> opens;
        for (QRegularExpressionMatchIterator it = pard.globalMatch(text); it.hasNext();)
            opens.append(it.next().capturedStart());
        QList<std::pair<qsizetype, qsizetype>> spans;
        qsizetype next = 0;
        qsizetype open = -1;
        for (QRegularExpressionMatchIterator it = par.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch end = it.next();
            while (next < opens.size() && opens.at(next) < end.capturedStart())
                open = opens.at(next++);
            if (open >= 0)
                spans.append({open, end.capturedEnd()});
        }
        return spans;
    };
    const auto key = [](const QString &paragraph) {
        QString words = wordsWithPictures(paragraph);
        words.removeIf([](QChar c) { return c.unicode() > 127 || !c.isLetterOrNumber(); });
        return words;
    };
    const QString flatSource = flat(source);
    const QString flatSaved = flat(saved);
    QSet<QString> sourceKeys;
    for (const auto &[from, to] : paragraphsOf(flatSource))
        sourceKeys.insert(key(flatSource.mid(from, to - from)));
    QStringList problems;
    QSet<qsizetype> seen;
    for (const auto &[from, to] : paragraphsOf(flatSaved)) {
        const QString paragraph = flatSaved.mid(from, to - from);
        if (!std::any_of(typed.cbegin(), typed.cend(), [&](const QString &w) { return paragraph.contains(w); })
            || paragraph.contains(notWritten) || seen.contains(from))
            continue;
        seen.insert(from);
        const QString without = withoutTypedWords(paragraph, typed);
        const QString wordsOfIt = key(without);
        if (wordsOfIt.isEmpty() || !sourceKeys.contains(wordsOfIt))
            continue;
        ++figures.typedParagraphs;
        if (!flatSource.contains(without) && !flatSource.contains(QString(without).remove(emptyGroup)))
            problems << QStringLiteral("a paragraph typed into is not saved as the file wrote it, the typed "
                                       "words aside: \"%1\"")
                            .arg(without.left(300));
    }
    return problems;
}

// One line for each header entry of the source file at `sourcePath` that
// the saved file at `savedPath` no longer holds as it was.
inline QStringList changedHeader(const QString &sourcePath, const QString &savedPath, const QStringList &typed,
                                 Figures &figures)
{
    const QString source = textOf(sourcePath);
    const QString saved = textOf(savedPath);
    QStringList problems;
    const struct
    {
        const char *word;
        int *count;
    } tables[] = {{"stylesheet", &figures.styles}, {"fonttbl", &figures.fonts}};
    for (const auto &table : tables) {
        const QString word = QLatin1String(table.word);
        const QStringList before = entryNames(groupOf(source, word));
        const QStringList after = entryNames(groupOf(saved, word));
        *table.count += int(before.size());
        if (after.mid(0, before.size()) != before)
            problems << QStringLiteral("%1 entries were \"%2\", saved they are \"%3\"")
                            .arg(word, before.join(QStringLiteral("; ")).left(300),
                                 after.join(QStringLiteral("; ")).left(300));
    }
    for (const char *word : {"colortbl", "listtable", "listoverridetable", "rsidtbl", "xmlnstbl", "defchp", "defpap", "themedata",
                             "colorschememapping", "datastore", "wgrffmtfilter", "mmathPr", "pnseclvl"}) {
        const QString table = groupOf(source, QLatin1String(word));
        if (table.isEmpty())
            continue;
        ++figures.destinations;
        if (!saved.contains(qstrcmp(word, "colortbl") == 0 ? table.chopped(1) : table))
            problems << QStringLiteral("the %1 is not saved as read").arg(QLatin1String(word));
    }
    const QStringList savedInfo = infoEntries(groupOf(saved, QStringLiteral("info")));
    for (const QString &entry : infoEntries(groupOf(source, QStringLiteral("info")))) {
        if (entry.contains(QRegularExpression(QStringLiteral("^\\{\\\\(revtim|nofwords|nofchars|nofcharsws)(?![a-z])"))))
            continue;
        ++figures.infoEntries;
        if (!savedInfo.contains(entry))
            problems << QStringLiteral("information entry %1 is not saved as read").arg(entry);
    }
    // A file that states no paper size is on RTF's Letter; typing leaves it so.
    const QRegularExpression paper(QStringLiteral("\\\\paper[wh]\\d"));
    if (!source.contains(paper)) {
        ++figures.destinations;
        if (saved.contains(paper))
            problems << QStringLiteral("a file stating no paper size is saved with one");
    }
    problems += changedCounts(groupOf(source, QStringLiteral("info")), groupOf(saved, QStringLiteral("info")), typed,
                              figures);
    problems += changedPageWords(source, saved, figures);
    problems += changedPicturesTablesAndSection(source, saved, figures);
    problems += changedHeadOrder(source, saved, figures);
    problems += changedRows(source, saved, typed, figures);
    problems += changedParagraphGroups(source, saved, typed, figures);
    problems += changedPicturesAmongWords(source, saved, typed, figures);
    problems += changedHeadLines(source, saved, figures);
    problems += changedOwnParagraphs(source, saved, typed, figures);
    problems += unnamedAddedColours(source, saved, figures);
    problems += changedListLabels(source, saved, figures);
    problems += changedTypedParagraphs(source, saved, typed, figures);
    return problems;
}

} // namespace BxRtfCensus
