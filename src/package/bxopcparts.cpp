#include "package/bxopcparts.h"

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
    if (part.isEmpty())
        return std::nullopt;
    QMap<QString, QStringList> rels;
    QXmlStreamReader reader(part);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != QLatin1String("Relationship"))
            continue;
        const QXmlStreamAttributes a = reader.attributes();
        const QString id = a.value(QLatin1String("Id")).toString();
        if (id.isEmpty() || rels.contains(id))
            return std::nullopt;
        const QString mode = a.value(QLatin1String("TargetMode")).toString();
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
            types.defaults.insert(a.value(QLatin1String("Extension")).toString().toLower(), type);
        } else if (reader.name() == QLatin1String("Override")) {
            QString name = a.value(QLatin1String("PartName")).toString().toLower();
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
    if (over != types.overrides.constEnd())
        return *over;
    const int slash = name.lastIndexOf(QLatin1Char('/'));
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > slash ? types.defaults.value(name.mid(dot + 1)) : QString();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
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
std::optional<QStringList> elementLines(const QByteArray &part)
{
    if (part.isEmpty())
        return std::nullopt;
    QStringList lines;
    QXmlStreamReader reader(part);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            QStringList attributes;
            for (const QXmlStreamAttribute &a : reader.attributes())
                attributes << a.namespaceUri().toString() + u'|' + a.name().toString() + u'=' + a.value().toString();
            attributes.sort();
            lines << u'<' + reader.namespaceUri().toString() + u'|' + reader.name().toString() + u' '
                         + attributes.join(u' ');
            break;
        }
        case QXmlStreamReader::EndElement:
            lines << QStringLiteral("/");
            break;
        case QXmlStreamReader::Characters:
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

} // namespace

bool sameElements(const QByteArray &a, const QByteArray &b)
{
    const auto first = elementLines(a);
    const auto second = elementLines(b);
    return first && second && *first == *second;
}

bool keepEquivalentPart(const QString &dir, const QString &name, const QByteArray &sourcePart, QString *error)
{
    const QString path = QDir(dir).filePath(name);
    const QByteArray written = readFile(path);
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
    QSet<QString> present;
    for (const QString &name : partNames) {
        present.insert(name.toLower());
        if (typeOf(*first, name) != typeOf(*second, name))
            return false;
    }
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
    for (const QString &name : std::as_const(parts)) {
        if (name != kContentTypes)
            partNames << name;
    }
    for (const QString &name : std::as_const(parts)) {
        const bool rels = name.endsWith(QLatin1String(".rels"));
        if (!rels && name != kContentTypes)
            continue;
        const QByteArray source = sourcePart(name);
        if (source.isEmpty())
            continue;
        const QString path = root.filePath(name);
        const QByteArray written = readFile(path);
        if (written == source)
            continue;
        const bool same = rels ? sameRelationships(written, source) : sameContentTypes(written, source, partNames);
        if (same && !writeFile(path, source, error))
            return false;
    }
    return true;
}

} // namespace brixo::Doc
