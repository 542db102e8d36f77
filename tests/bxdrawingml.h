#pragma once

// The drawings (wp:inline and wp:anchor, or the mc:AlternateContent that
// holds one with its fallback) of a WordprocessingML part, each in a
// canonical text form: element and attribute names by namespace URI and
// local name, attributes sorted, white space between elements dropped. An
// attribute in the relationships namespace stands for what it refers to (the
// bytes of the target part, or an external target), and the drawing's docPr
// id, which a package numbers as it likes, is left out, and so is the text of
// its text boxes (w:txbxContent), which is the document's text. Two parts
// hold the same drawings when their lists are equal.

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <functional>

#include "bxcanonicalxml.h"

namespace BxDrawingMl {

inline constexpr QLatin1StringView kRelNs("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
inline constexpr QLatin1StringView kWpNs("http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing");
inline constexpr QLatin1StringView kMcNs("http://schemas.openxmlformats.org/markup-compatibility/2006");

using Parts = QHash<QString, QByteArray>;

// What the relationships of `part` point at, by id: "part:" and the SHA-1
// of the target part's bytes, "external:" and the target, or "missing:". A
// diagram's data part names its drawing part by a relationship id of
// `part` (dsp:dataModelExt relId): that id is read as the part it names.
inline QHash<QString, QString> referencesOf(const Parts &parts, const QString &part)
{
    const QFileInfo info(part);
    const QString folder = info.path() == QLatin1String(".") ? QString() : info.path() + QLatin1Char('/');
    QHash<QString, QString> targets;
    QHash<QString, QString> references;
    QXmlStreamReader reader(parts.value(folder + QLatin1String("_rels/") + info.fileName() + QLatin1String(".rels")));
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != u"Relationship")
            continue;
        const QXmlStreamAttributes a = reader.attributes();
        const QString id = a.value(QLatin1String("Id")).toString();
        const QString target = a.value(QLatin1String("Target")).toString();
        if (a.value(QLatin1String("TargetMode")) == u"External") {
            references.insert(id, QLatin1String("external:") + target);
            continue;
        }
        const QString name = target.startsWith(QLatin1Char('/')) ? target.mid(1) : QDir::cleanPath(folder + target);
        targets.insert(id, name);
    }
    const auto hashOf = [](const QByteArray &bytes) {
        return QLatin1String("part:")
               + QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
    };
    static const QRegularExpression dataModelExt(
        QStringLiteral("(<(?:[A-Za-z_][\\w.-]*:)?dataModelExt\\b[^>]*?\\srelId=\")([^\"]*)(\")"));
    for (auto it = targets.cbegin(); it != targets.cend(); ++it) {
        if (!parts.contains(it.value())) {
            references.insert(it.key(), QLatin1String("missing:") + it.value());
            continue;
        }
        QByteArray bytes = parts.value(it.value());
        if (bytes.contains("dataModelExt")) {
            QString text = QString::fromUtf8(bytes);
            const QRegularExpressionMatch m = dataModelExt.match(text);
            if (m.hasMatch()) {
                const QString named = targets.value(m.captured(2));
                text.replace(m.capturedStart(2), m.capturedLength(2),
                             parts.contains(named) ? hashOf(parts.value(named)) : QStringLiteral("missing"));
                bytes = text.toUtf8();
            }
        }
        references.insert(it.key(), hashOf(bytes));
    }
    return references;
}

// The canonical form of the element the reader stands on, with its
// subtree; the reader is left on its end tag.
inline QString canonicalDrawing(QXmlStreamReader &reader, const QHash<QString, QString> &references)
{
    return BxCanonicalXml::canonicalElement(
        reader, [&references](const QXmlStreamReader &element, const QXmlStreamAttribute &a) -> std::optional<QString> {
            if (element.namespaceUri() == kWpNs && element.name() == u"docPr" && a.namespaceUri().isEmpty()
                && a.name() == u"id")
                return std::nullopt;
            if (a.namespaceUri() == kRelNs)
                return references.value(a.value().toString(), QLatin1String("missing:") + a.value().toString());
            return a.value().toString();
        },
        [](const QXmlStreamReader &element) { return element.name() != u"txbxContent"; });
}

// Every drawing of `part`, in document order, canonical: each wp:inline and
// wp:anchor, or the mc:AlternateContent around one.
inline QStringList drawingsOf(const Parts &parts, const QString &part)
{
    const QHash<QString, QString> references = referencesOf(parts, part);
    const QString drawing = kWpNs + QLatin1Char('|');
    QStringList drawings;
    QXmlStreamReader reader(parts.value(part));
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.namespaceUri() == kMcNs && reader.name() == u"AlternateContent") {
            const QString whole = canonicalDrawing(reader, references);
            if (whole.contains(drawing + QLatin1String("inline")) || whole.contains(drawing + QLatin1String("anchor")))
                drawings << whole;
        } else if (reader.namespaceUri() == kWpNs && (reader.name() == u"inline" || reader.name() == u"anchor")) {
            drawings << canonicalDrawing(reader, references);
        }
    }
    return drawings;
}

// Every VML drawing (w:pict) of `part` that stands on its own, not as the
// fallback of a DrawingML one, in document order, canonical.
inline QStringList vmlDrawingsOf(const Parts &parts, const QString &part)
{
    const QHash<QString, QString> references = referencesOf(parts, part);
    QStringList drawings;
    QXmlStreamReader reader(parts.value(part));
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.namespaceUri() == kMcNs && reader.name() == u"AlternateContent")
            reader.skipCurrentElement();
        else if (reader.name() == u"pict")
            drawings << canonicalDrawing(reader, references);
    }
    return drawings;
}

// The content of every text box (w:txbxContent) of `part`, in document
// order, canonical: the paragraphs with their properties, styles and fields.
inline QStringList textBoxesOf(const Parts &parts, const QString &part)
{
    const QHash<QString, QString> references = referencesOf(parts, part);
    QStringList boxes;
    QXmlStreamReader reader(parts.value(part));
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != u"txbxContent")
            continue;
        boxes << BxCanonicalXml::canonicalElement(
            reader, [&references](const QXmlStreamReader &, const QXmlStreamAttribute &a) -> std::optional<QString> {
                if (a.namespaceUri() == kRelNs)
                    return references.value(a.value().toString(), QLatin1String("missing:") + a.value().toString());
                return a.value().toString();
            });
    }
    return boxes;
}

// The graphicData kind of a canonical drawing (the last part of its uri).
inline QString graphicKind(const QString &canonical)
{
    const qsizetype at = canonical.indexOf(QLatin1String("graphicData |uri="));
    if (at < 0)
        return QString();
    const qsizetype end = canonical.indexOf(QLatin1Char('>'), at);
    const QString uri = canonical.mid(at + 17, end - at - 17).section(QLatin1Char(' '), 0, 0);
    return uri.section(QLatin1Char('/'), -1);
}

// Walks a WordprocessingML part and calls `atElement` at each start element
// but w:hyperlink with the name of the innermost link around it ("" outside
// every link); `nameOf` names a w:hyperlink by its attributes.
inline void walkInsideLinks(const QByteArray &part,
                            const std::function<QString(const QXmlStreamAttributes &)> &nameOf,
                            const std::function<void(const QXmlStreamReader &, const QString &)> &atElement)
{
    QStringList open; // the links around the reader, innermost last
    QList<bool> isLink;
    QXmlStreamReader reader(part);
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (!isLink.isEmpty() && isLink.takeLast())
                open.removeLast();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const bool link = reader.name() == u"hyperlink";
        isLink.append(link);
        if (link)
            open.append(nameOf(reader.attributes()));
        else
            atElement(reader, open.isEmpty() ? QString() : open.constLast());
    }
}

} // namespace BxDrawingMl
