#include "formats/rtf/bxrtfkeptheader.h"
#include "formats/rtf/bxrtfparser_p.h"
#include "formats/rtf/bxrtfwriter_p.h"

#include "doc/bxdocument.h"
#include "doc/bxdocumentmetadata.h"

#include <QDateTime>

#include <algorithm>

namespace brixo::Rtf {

using namespace brixo::Doc;

namespace {

QString rtfInfoText(const QString &name, const QString &text)
{
    if (text.isEmpty())
        return {};
    return QStringLiteral("{\\%1 %2}").arg(name, escapeRtf(text));
}

QString rtfInfoDate(const QString &name, const QDateTime &stamp)
{
    if (!stamp.isValid())
        return {};
    const QDate d = stamp.date();
    const QTime t = stamp.time();
    return QStringLiteral("{\\%1\\yr%2\\mo%3\\dy%4\\hr%5\\min%6\\sec%7}")
        .arg(name)
        .arg(d.year())
        .arg(d.month())
        .arg(d.day())
        .arg(t.hour())
        .arg(t.minute())
        .arg(t.second());
}

// The entries the model holds, in the order this writer gives them.
const QStringList &heldInfoNames()
{
    static const QStringList names{QStringLiteral("title"),   QStringLiteral("author"),
                                   QStringLiteral("subject"), QStringLiteral("keywords"),
                                   QStringLiteral("doccomm"), QStringLiteral("bxlang"),
                                   QStringLiteral("creatim"), QStringLiteral("revtim")};
    return names;
}

QString infoEntry(const QString &name, const BxDocumentMetadata &meta)
{
    if (name == QLatin1String("creatim"))
        return rtfInfoDate(name, meta.created);
    if (name == QLatin1String("revtim"))
        return rtfInfoDate(name, meta.modified);
    return rtfInfoText(name, rtfInfoValues(meta).value(name));
}

// What the edit changed in the counts of words and characters: the text
// as it is now against the text as read, counted alike, so that the file's
// counts keep the way their program counted. The pages, editing minutes and
// version stay as read (a page count needs the laid-out document).
QHash<QString, qint64> textCountChanges(const BxDocument &doc, const BxRtfKeptHeader &kept)
{
    if (kept.wordsAsRead < 0)
        return {};
    const BxRtfTextCounts now = rtfTextCounts(doc);
    return {{QStringLiteral("nofwords"), now.words - kept.wordsAsRead},
            {QStringLiteral("nofchars"), now.characters - kept.charactersAsRead},
            {QStringLiteral("nofcharsws"), now.charactersWithSpaces - kept.charactersWithSpacesAsRead}};
}

// A count's group with the change laid on its number; as read when it holds
// no number.
QString renewedCount(QStringView group, const QString &name, qint64 change)
{
    const qsizetype at = group.indexOf(QStringView(QString(QLatin1Char('\\') + name)));
    QString word, digits;
    const qsizetype end = at < 0 ? -1 : scanControlWord(group, at + 1, &word, &digits);
    bool ok = false;
    const qint64 count = digits.toLongLong(&ok);
    if (!ok || word != name)
        return group.toString();
    return group.left(at + 1 + name.size()).toString() + QString::number(std::max<qint64>(0, count + change))
           + group.mid(end).toString();
}

} // namespace

QString rtfFontTableGroup(const BxDocument &doc, const BxRtfKeptHeader &kept, BxRtfTables &tables)
{
    // Font names go through the same escaping as text, so that a brace or a
    // backslash in a name cannot break the table.
    if (kept.fontTable.isEmpty()) {
        // A file without a table stays without one while no words name a font.
        if (kept.fontTableUnstated && collectRtfFonts(doc, false).isEmpty())
            return {};
        const QStringList fonts = collectRtfFonts(doc);
        QString out = QStringLiteral("{\\fonttbl");
        for (int i = 0; i < fonts.size(); ++i) {
            tables.fontNumbers.insert(fonts.at(i), i);
            out += QStringLiteral("{\\f%1 %2;}").arg(i).arg(escapeRtf(fonts.at(i)));
        }
        return out + QStringLiteral("}\n");
    }
    // The file's table as it wrote it; a font the user brought in gets a
    // number of its own after the file's.
    int next = 0;
    for (const auto &[number, name] : kept.fonts) {
        if (!tables.fontNumbers.contains(name))
            tables.fontNumbers.insert(name, number);
        next = std::max(next, number + 1);
    }
    QString added;
    for (const QString &name : collectRtfFonts(doc, false)) {
        if (tables.fontNumbers.contains(name))
            continue;
        tables.fontNumbers.insert(name, next);
        added += QStringLiteral("{\\f%1 %2;}").arg(next++).arg(escapeRtf(name));
    }
    return kept.fontTable.chopped(1) + added + QStringLiteral("}\n");
}

void prepareKeptStyles(const BxRtfKeptHeader &kept, BxRtfTables &tables)
{
    if (kept.stylesheet.isEmpty())
        return;
    tables.keptStyles = true;
    int next = 0;
    for (const BxRtfStyleEntry &entry : rtfStylesheetEntries(kept.stylesheet)) {
        next = std::max(next, entry.number + 1);
        if (entry.kind != 's' || tables.styleLevels.contains(entry.number))
            continue;
        const int level = entry.headingLevel >= 1 && entry.headingLevel <= 6 ? entry.headingLevel : -1;
        tables.styleLevels.insert(entry.number, level);
        if (level > 0 && !tables.headingStyles.contains(level))
            tables.headingStyles.insert(level, entry.number);
    }
    tables.nextStyleNumber = next;
}

QString rtfOwnStylesheet()
{
    QString out = QStringLiteral("{\\stylesheet\n{\\s0 Normal;}\n");
    for (int n = 1; n <= 6; ++n)
        out += addedHeadingDefinition(n, n);
    return out + QStringLiteral("}\n");
}

QString addedHeadingDefinition(int number, int level)
{
    static const int headingSizes[6] = {28, 26, 24, 22, 20, 18};
    return QStringLiteral("{\\s%1\\outlinelevel%2\\b\\fs%3 Heading %4;}\n")
        .arg(number)
        .arg(level - 1)
        .arg(headingSizes[level - 1])
        .arg(level);
}

QString rtfInfoGroup(const BxDocument &doc, const BxRtfKeptHeader &kept)
{
    BxDocumentMetadata meta = doc.metadata();
    // An edited document was last changed now, to the second.
    if (doc.isModified()) {
        const QDateTime now = QDateTime::currentDateTime();
        meta.modified = now.addMSecs(-now.time().msec());
    }
    if (kept.info.isEmpty()) {
        QString entries;
        for (const QString &name : heldInfoNames())
            entries += infoEntry(name, meta);
        return entries.isEmpty() ? QString() : QStringLiteral("{\\info") + entries + QStringLiteral("}\n");
    }
    // The file's entries as it wrote them, but those the model holds and
    // the user changed, which take their new value; the model's entries the
    // file lacked come last.
    const QHash<QString, QString> values = rtfInfoValues(meta);
    const QHash<QString, qint64> countChanges = textCountChanges(doc, kept);
    QString out = QStringLiteral("{\\info");
    QSet<QString> written;
    for (QStringView group : rtfInnerGroups(kept.info)) {
        const QString name = rtfGroupName(group);
        if (countChanges.value(name) != 0) {
            out += renewedCount(group, name, countChanges.value(name));
            continue;
        }
        if (!values.contains(name)) {
            out += group;
            continue;
        }
        if (written.contains(name))
            continue;
        written.insert(name);
        out += values.value(name) == kept.infoAsRead.value(name) ? group.toString() : infoEntry(name, meta);
    }
    for (const QString &name : heldInfoNames()) {
        if (!written.contains(name))
            out += infoEntry(name, meta);
    }
    return out + QStringLiteral("}\n");
}

QString rtfHeadInOrder(const QList<BxRtfHeadPiece> &pieces, const QStringList &order)
{
    // Which piece each entry of the order names: the first of its name not
    // yet named.
    QHash<QString, QList<int>> byKey;
    for (int i = 0; i < pieces.size(); ++i) {
        if (!pieces.at(i).key.isEmpty())
            byKey[pieces.at(i).key].append(i);
    }
    QList<int> named;
    QList<bool> isNamed(pieces.size(), false);
    QList<bool> blankAfter(pieces.size(), false);
    for (const QString &entry : order) {
        // A word the file ended with a blank is written with it.
        const bool blank = entry.startsWith(QLatin1Char('=')) && entry.endsWith(QLatin1Char(' '));
        const auto it = byKey.find(blank ? entry.chopped(1) : entry);
        if (it == byKey.end() || it->isEmpty())
            continue;
        const int at = it->takeFirst();
        named.append(at);
        isNamed[at] = true;
        blankAfter[at] = blank && !pieces.at(at).text.endsWith(QLatin1Char(' '));
    }
    // The others follow the named piece before them; those before every
    // named one open the text.
    QString out;
    QHash<int, QString> following;
    int anchor = -1;
    for (int i = 0; i < pieces.size(); ++i) {
        if (isNamed.at(i))
            anchor = i;
        else if (anchor < 0)
            out += pieces.at(i).text;
        else
            following[anchor] += pieces.at(i).text;
    }
    for (int at : std::as_const(named))
        out += pieces.at(at).text + (blankAfter.at(at) ? QStringLiteral(" ") : QString()) + following.value(at);
    return out;
}

} // namespace brixo::Rtf
