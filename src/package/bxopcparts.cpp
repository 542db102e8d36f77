/*
 * Compares freshly written package parts with the source's by what they say, and puts the source's
 * bytes back where both agree. Each comparison first turns a part into a value that plain equality
 * can judge: a map of relationships, tables of content types, or a flat list of element lines. A
 * part that cannot be read gives no value and so does not compare equal. The keepEquivalent
 * functions work on files on disk, so they have to run after the parts are written. Where a
 * relationships part agrees only in places, single elements are exchanged in its text.
 */
#include "package/bxopcparts.h"

#include "package/bxpackagepath.h"
#include "package/bxzip.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QXmlStreamReader>

#include <optional>

namespace brixo::Doc {

namespace {

const QString kContentTypes = QStringLiteral("[Content_Types].xml");

// Relationship id to its type, target and target mode.
std::optional<QMap<QString, QStringList>> readRelationships(const QByteArray &part)
{
    // Empty bytes count as unreadable, so two empty parts do not compare as the same.
    if (part.isEmpty())
        return std::nullopt;
    QMap<QString, QStringList> rels;
    QXmlStreamReader reader(part);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != QLatin1String("Relationship"))
            continue;
        const QXmlStreamAttributes a = reader.attributes();
        const QString id = a.value(QLatin1String("Id")).toString();
        // A missing or repeated id makes the whole part unreadable: the map could hold only one of
        // two entries with the same id and would hide a difference.
        if (id.isEmpty() || rels.contains(id))
            return std::nullopt;
        const QString mode = a.value(QLatin1String("TargetMode")).toString();
        // The target is kept as it is spelled. "media/a.png" and "/word/media/a.png" therefore
        // differ here, though relationshipEntries resolves both to one part for word/document.xml.
        rels.insert(id, {a.value(QLatin1String("Type")).toString(), a.value(QLatin1String("Target")).toString(),
                         mode.isEmpty() ? QStringLiteral("Internal") : mode});
    }
    if (reader.hasError())
        return std::nullopt;
    return rels;
}

struct ContentTypes
{
    QHash<QString, QString> defaults;  // extension, lower case
    QHash<QString, QString> overrides; // part name without the leading slash, lower case
};

std::optional<ContentTypes> readContentTypes(const QByteArray &part)
{
    if (part.isEmpty())
        return std::nullopt;
    ContentTypes types;
    QXmlStreamReader reader(part);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = reader.attributes();
        const QString type = a.value(QLatin1String("ContentType")).toString();
        if (reader.name() == QLatin1String("Default")) {
            // A second entry for the same extension replaces the first.
            types.defaults.insert(a.value(QLatin1String("Extension")).toString().toLower(), type);
        } else if (reader.name() == QLatin1String("Override")) {
            QString name = a.value(QLatin1String("PartName")).toString().toLower();
            // "/word/document.xml" becomes "word/document.xml", the form in which typeOf looks
            // names up.
            if (name.startsWith(QLatin1Char('/')))
                name.remove(0, 1);
            types.overrides.insert(name, type);
        }
    }
    if (reader.hasError())
        return std::nullopt;
    return types;
}

QString typeOf(const ContentTypes &types, const QString &partName)
{
    const QString name = partName.toLower();
    const auto over = types.overrides.constFind(name);
    // An override for the part wins over the default of its extension.
    if (over != types.overrides.constEnd())
        return *over;
    const int slash = name.lastIndexOf(QLatin1Char('/'));
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // The dot has to stand after the last slash. In "_rels/.rels" the slash is at 5 and the dot at
    // 6, which gives "rels"; in "a.b/c" the dot at 1 lies before the slash at 3, so there is no
    // extension. A part without a type gives an empty string, and two tables that both leave it
    // out agree on it.
    return dot > slash ? types.defaults.value(name.mid(dot + 1)) : QString();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened looks the same to the callers as an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size())
        return true;
    if (error)
        *error = QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
    return false;
}

// The elements of a part in document order, each with its sorted attributes
// and the text it holds; white space between elements left out.
std::optional<QStringList> elementLines(const QByteArray &part,
                                        const std::function<bool(QStringView, QStringView)> &saysNothing = {})
{
    if (part.isEmpty())
        return std::nullopt;
    // The lines show the nesting as well: a start tag gives a line beginning with '<', text one
    // beginning with a quote mark, and an end tag "/". An element "a" that holds an empty "b"
    // gives four lines, the last two both "/", whether "b" is closed in its own tag or by an end
    // tag.
    QStringList lines;
    qsizetype quiet = -1; // the line of an open element that may say nothing
    QXmlStreamReader reader(part);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            QStringList attributes;
            // Names go in by namespace URI instead of prefix, so two parts that bind different
            // prefixes to the same namespace still compare equal.
            for (const QXmlStreamAttribute &a : reader.attributes())
                attributes << a.namespaceUri().toString() + u'|' + a.name().toString() + u'=' + a.value().toString();
            attributes.sort();
            // The size is taken before the element's line is appended, so it is the index that
            // line will have. A namespace declaration on the tag also keeps the element from being
            // left out.
            quiet = saysNothing && attributes.isEmpty() && reader.namespaceDeclarations().isEmpty()
                            && saysNothing(reader.namespaceUri(), reader.name())
                        ? lines.size()
                        : -1;
            lines << u'<' + reader.namespaceUri().toString() + u'|' + reader.name().toString() + u' '
                         + attributes.join(u' ');
            break;
        }
        case QXmlStreamReader::EndElement:
            // Nothing was added since the start tag, so its line is taken back and no "/" is
            // written. Because quiet is then cleared, an outer element that held only this one
            // still gets its own lines.
            if (quiet >= 0 && quiet == lines.size() - 1)
                lines.removeLast();
            else
                lines << QStringLiteral("/");
            quiet = -1;
            break;
        case QXmlStreamReader::Characters:
            // White space clears it too: an element that holds a single blank is not empty,
            // although the blank gives no line of its own.
            quiet = -1;
            if (!reader.isWhitespace())
                lines << u'"' + reader.text().toString();
            break;
        default:
            break;
        }
    }
    if (reader.hasError())
        return std::nullopt;
    return lines;
}

// One relationship of a relationships part: what it says, and where its
// element stands in the part's text.
struct RelationshipEntry
{
    QString id;
    QString says; // type, resolved target and mode
    // The span is half open and counted in the decoded QString, not in the UTF-8 bytes: from the
    // element's '<' to just past its last '>'.
    qsizetype start = 0;
    qsizetype end = 0;
};

// The relationships of `text`, the relationships part `relsName`, in their
// order; nothing when it cannot be read.
std::optional<QList<RelationshipEntry>> relationshipEntries(const QString &text, const QString &relsName)
{
    // "word/_rels/document.xml.rels" relates from "word/document.xml",
    // "_rels/.rels" from the package root.
    const qsizetype folder = relsName.lastIndexOf(QLatin1String("_rels/"));
    if (folder < 0 || !relsName.endsWith(QLatin1String(".rels")))
        return std::nullopt;
    // For "word/_rels/document.xml.rels" the folder is 5: the first 5 characters give "word/", the
    // rest from 11 is "document.xml.rels", and cutting the last 5 leaves "word/document.xml". For
    // "_rels/.rels" both pieces are empty, which stands for the package root.
    const QString from = relsName.left(folder) + relsName.mid(folder + 6).chopped(5);
    QList<RelationshipEntry> entries;
    QXmlStreamReader reader(text);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != QLatin1String("Relationship"))
            continue;
        // No '<' stands inside a tag: the last one before the reader's place
        // opens this one.
        const qsizetype start = text.lastIndexOf(QLatin1Char('<'), reader.characterOffset() - 1);
        const QXmlStreamAttributes a = reader.attributes();
        const QString target = a.value(QLatin1String("Target")).toString();
        QString mode = a.value(QLatin1String("TargetMode")).toString();
        if (mode.isEmpty())
            mode = QStringLiteral("Internal");
        // An internal target that does not resolve is compared as it is spelled, and so is an
        // external one, which names no part.
        const QString resolved = mode == QLatin1String("Internal") ? resolvePartTarget(from, target).value_or(target)
                                                                    : target;
        RelationshipEntry entry{a.value(QLatin1String("Id")).toString(),
                                a.value(QLatin1String("Type")).toString() + QLatin1Char(' ') + resolved + QLatin1Char(' ') + mode,
                                start, 0};
        // Moving to the end of the element first lets the search for '>' cover both an element
        // closed in its own tag and one with a separate end tag.
        reader.skipCurrentElement();
        entry.end = text.lastIndexOf(QLatin1Char('>'), reader.characterOffset() - 1) + 1;
        // A span that makes no sense refuses the whole part, since the caller would otherwise
        // replace the wrong stretch of text.
        if (start < 0 || entry.end <= start)
            return std::nullopt;
        entries.append(entry);
    }
    if (reader.hasError())
        return std::nullopt;
    return entries;
}

// The written relationships part with each relationship that says what the
// source's of the same id said in the source's words; the written one when
// either cannot be read.
QByteArray withSourceRelationshipWords(const QByteArray &written, const QByteArray &source, const QString &relsName)
{
    QString text = QString::fromUtf8(written);
    const QString sourceText = QString::fromUtf8(source);
    const auto now = relationshipEntries(text, relsName);
    const auto read = relationshipEntries(sourceText, relsName);
    if (!now || !read)
        return written;
    // The pointers lead into the list held by read, which must not change while this map is in
    // use.
    QHash<QString, const RelationshipEntry *> byId;
    for (const RelationshipEntry &entry : *read)
        byId.insert(entry.id, &entry);
    bool changed = false;
    // Goes from the last element to the first, because a replacement shifts what follows it. With
    // spans 10 to 20 and 30 to 45, changing the later one first leaves 10 and 20 valid.
    for (auto entry = now->crbegin(); entry != now->crend(); ++entry) {
        const RelationshipEntry *was = byId.value(entry->id);
        // A relationship the source lacks, or one that now says something else, stays as written.
        if (!was || was->says != entry->says)
            continue;
        const QStringView words = QStringView(sourceText).mid(was->start, was->end - was->start);
        if (QStringView(text).mid(entry->start, entry->end - entry->start) == words)
            continue;
        text.replace(entry->start, entry->end - entry->start, words.toString());
        changed = true;
    }
    // Without a change the bytes themselves go back, not a copy that went through QString and
    // might differ from them.
    return changed ? text.toUtf8() : written;
}

} // namespace

bool sameElements(const QByteArray &a, const QByteArray &b)
{
    const auto first = elementLines(a);
    const auto second = elementLines(b);
    // Both lists have to exist before they are compared; two unreadable parts would otherwise pass
    // as equal.
    return first && second && *first == *second;
}

bool sameElements(const QByteArray &a, const QByteArray &b,
                  const std::function<bool(QStringView namespaceUri, QStringView name)> &saysNothing)
{
    const auto first = elementLines(a, saysNothing);
    const auto second = elementLines(b, saysNothing);
    return first && second && *first == *second;
}

bool keepEquivalentPart(const QString &dir, const QString &name, const QByteArray &sourcePart, QString *error)
{
    const QString path = QDir(dir).filePath(name);
    const QByteArray written = readFile(path);
    // The byte checks come before the costlier parse. True means only that no write failed, not
    // that the file now holds the source's bytes.
    if (written.isEmpty() || sourcePart.isEmpty() || written == sourcePart || !sameElements(written, sourcePart))
        return true;
    return writeFile(path, sourcePart, error);
}

bool sameRelationships(const QByteArray &a, const QByteArray &b)
{
    const auto first = readRelationships(a);
    const auto second = readRelationships(b);
    return first && second && *first == *second;
}

bool sameContentTypes(const QByteArray &a, const QByteArray &b, const QStringList &partNames)
{
    const auto first = readContentTypes(a);
    const auto second = readContentTypes(b);
    if (!first || !second)
        return false;
    // Override keys are stored in lower case, so the names they are looked up in have to be as
    // well.
    QSet<QString> present;
    for (const QString &name : partNames) {
        present.insert(name.toLower());
        if (typeOf(*first, name) != typeOf(*second, name))
            return false;
    }
    // The loop above asks only about parts that are present, so an override for an absent part
    // would go unnoticed without this search of both tables. Defaults are not searched: one for an
    // extension that no part has changes no type.
    for (const ContentTypes *types : {&*first, &*second}) {
        for (auto it = types->overrides.cbegin(); it != types->overrides.cend(); ++it) {
            if (!present.contains(it.key()))
                return false;
        }
    }
    return true;
}

bool keepEquivalentPackagePlumbing(const QString &dir, const std::function<QByteArray(const QString &)> &sourcePart,
                                   QString *error)
{
    const QDir root(dir);
    const QStringList parts = listFilesRecursive(dir);
    QStringList partNames;
    // The table is not itself a part to be typed, so its name stays out of the comparison.
    for (const QString &name : std::as_const(parts)) {
        if (name != kContentTypes)
            partNames << name;
    }
    for (const QString &name : std::as_const(parts)) {
        const bool rels = name.endsWith(QLatin1String(".rels"));
        if (!rels && name != kContentTypes)
            continue;
        const QByteArray source = sourcePart(name);
        // A part for which the source gives no bytes stays as written.
        if (source.isEmpty())
            continue;
        const QString path = root.filePath(name);
        const QByteArray written = readFile(path);
        if (written == source)
            continue;
        const bool same = rels ? sameRelationships(written, source) : sameContentTypes(written, source, partNames);
        if (same && !writeFile(path, source, error))
            return false;
        // A part that says more or less than the source's still says each
        // relationship it kept in the source's words.
        if (!same && rels) {
            const QByteArray patched = withSourceRelationshipWords(written, source, name);
            // The exchange can make the part equal after all. If the written target is
            // "/word/media/a.png" and the source has "media/a.png", the first comparison fails on
            // the spelling, but both resolve alike and the source's words go in. Once each
            // relationship matches this way, the source's whole part is taken, formatting and
            // order included.
            const QByteArray bytes = sameRelationships(patched, source) ? source : patched;
            // Writes only when the exchange changed something.
            if (bytes != written && !writeFile(path, bytes, error))
                return false;
        }
    }
    return true;
}

} // namespace brixo::Doc
