/*
 * Puts a document through the DOCX writer and looks for broken references in the result.
 * writeParts yields a map from part name to bytes, which is what checkPackage takes. The check
 * first gathers what the package declares (content types, relationship ids, styles, numbering
 * instances), then walks the XML parts and compares their references with those sets. The
 * gathering has to be finished first because a QHash gives its parts in no fixed order.
 */
#pragma once

// Test helpers for the DOCX writer: unpacking a written package into memory
// and a small checker of package validity (relationships, styles, numbering
// and drawing ids, namespaces, content types).

#include "formats/docx/bxdocxnamespaces.h"
#include "formats/docx/bxdocxwriter.h"
#include "package/bxzip.h"

#include "doc/bxdocument.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <QXmlStreamReader>

namespace DocxWriterCheck {

using Parts = QHash<QString, QByteArray>;

// Writes the document as a package and returns its parts; empty on failure
// with the writer's message in `error`.
inline Parts writeParts(const brixo::Doc::BxDocument &doc, QString *error = nullptr)
{
    // The temporary directory and the package in it are deleted when this function returns, so the
    // parts must be read into memory before then.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.docx"));
    brixo::Docx::BxDocxWriter writer;
    Parts parts;
    if (!writer.write(doc, path)) {
        if (error)
            *error = writer.lastError();
        return parts;
    }
    brixo::Doc::extractZipToMemory(path, &parts, error);
    return parts;
}

// Gives the relationships part that belongs to a part: "word/document.xml" becomes
// "word/_rels/document.xml.rels". QFileInfo reports "." as the path of a name without a folder, so
// that case is turned into an empty folder, and "a.xml" gives "_rels/a.xml.rels".
inline QString relsPartFor(const QString &part)
{
    const QFileInfo info(part);
    const QString folder = info.path() == QLatin1String(".") ? QString() : info.path() + QLatin1Char('/');
    return folder + QLatin1String("_rels/") + info.fileName() + QLatin1String(".rels");
}

// Turns a relationship target into a key of Parts, which has no leading slash. A target starting
// with "/" counts from the package root, others from the folder of the source part. For
// "word/document.xml", "media/a.png" gives "word/media/a.png" and "../b.xml" gives "b.xml".
inline QString resolveTarget(const QString &sourcePart, const QString &target)
{
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    const QString folder = sourcePart.contains(QLatin1Char('/')) ? QFileInfo(sourcePart).path() : QString();
    return QDir::cleanPath((folder.isEmpty() ? QString() : folder + QLatin1Char('/')) + target);
}

// Every problem found, one line each; empty for a valid package.
inline QStringList checkPackage(const Parts &parts)
{
    using namespace brixo::Docx;
    QStringList problems;
    // Calls visit at each start element of a part and adds a problem if the XML is malformed. An
    // absent part reads as empty bytes, which the reader reports as a premature end, so optional
    // parts are tested with contains before being parsed.
    auto parse = [&](const QString &name, auto &&visit) {
        QXmlStreamReader reader(parts.value(name));
        while (!reader.atEnd()) {
            reader.readNext();
            if (reader.isStartElement())
                visit(reader);
        }
        if (reader.hasError())
            problems << QStringLiteral("%1: XML error: %2").arg(name, reader.errorString());
    };

    // Content types cover every part.
    QSet<QString> defaults;
    QSet<QString> overrides;
    if (!parts.contains(QStringLiteral("[Content_Types].xml")))
        problems << QStringLiteral("no [Content_Types].xml");
    parse(QStringLiteral("[Content_Types].xml"), [&](QXmlStreamReader &r) {
        if (r.name() == QLatin1String("Default"))
            defaults.insert(r.attributes().value(QLatin1String("Extension")).toString().toLower());
        else if (r.name() == QLatin1String("Override"))
            overrides.insert(r.attributes().value(QLatin1String("PartName")).toString());
    });
    for (auto it = parts.cbegin(); it != parts.cend(); ++it) {
        const QString &name = it.key();
        if (name == QLatin1String("[Content_Types].xml"))
            continue;
        const QString ext = QFileInfo(name).suffix().toLower();
        // PartName starts with a slash while the keys of Parts do not, hence the slash added here
        // and cut off again with mid(1) below.
        if (!overrides.contains(QLatin1Char('/') + name) && !defaults.contains(ext))
            problems << QStringLiteral("%1: no content type").arg(name);
    }
    for (const QString &o : std::as_const(overrides)) {
        if (!parts.contains(o.mid(1)))
            problems << QStringLiteral("%1: content type for a missing part").arg(o);
    }

    // Relationships: every internal target exists; ids per source part.
    QHash<QString, QSet<QString>> idsByPart;
    for (auto it = parts.cbegin(); it != parts.cend(); ++it) {
        const QString &name = it.key();
        if (!name.endsWith(QLatin1String(".rels")))
            continue;
        // Recovers the owning part: "word/_rels/document.xml.rels" loses "_rels/" and the five
        // characters of ".rels", leaving "word/document.xml". The package's own "_rels/.rels"
        // leaves an empty name, and its targets then resolve from the root.
        QString source = name;
        source.remove(QLatin1String("_rels/"));
        source.chop(5);
        parse(name, [&](QXmlStreamReader &r) {
            if (r.name() != QLatin1String("Relationship"))
                return;
            const QXmlStreamAttributes a = r.attributes();
            // The id is recorded before external targets are left out, since an r:id naming an
            // outside link is just as valid.
            idsByPart[source].insert(a.value(QLatin1String("Id")).toString());
            if (a.value(QLatin1String("TargetMode")) == QLatin1String("External"))
                return;
            const QString target = resolveTarget(source, a.value(QLatin1String("Target")).toString());
            if (!parts.contains(target))
                problems << QStringLiteral("%1: target %2 missing").arg(name, target);
        });
    }

    // Defined styles and numbering instances. The styles part is optional
    // (ECMA-376 Part 1, 11.3.12): without one, no style may be named.
    QSet<QString> styles;
    if (parts.contains(QStringLiteral("word/styles.xml"))) {
        parse(QStringLiteral("word/styles.xml"), [&](QXmlStreamReader &r) {
            if (r.name() == QLatin1String("style"))
                styles.insert(r.attributes().value(kNsW, QLatin1String("styleId")).toString());
        });
    }
    QSet<QString> numIds;
    if (parts.contains(QStringLiteral("word/numbering.xml"))) {
        parse(QStringLiteral("word/numbering.xml"), [&](QXmlStreamReader &r) {
            if (r.name() == QLatin1String("num"))
                numIds.insert(r.attributes().value(kNsW, QLatin1String("numId")).toString());
        });
    }

    // Kept outside the loop, so a drawing id must be unique across the word/ parts together, not
    // just within one. An id used three times is reported twice.
    QSet<QString> docPrIds;
    for (auto it = parts.cbegin(); it != parts.cend(); ++it) {
        const QString &name = it.key();
        if (!name.endsWith(QLatin1String(".xml")) || name == QLatin1String("[Content_Types].xml"))
            continue;
        const QSet<QString> ids = idsByPart.value(name);
        // Namespace processing reports undeclared prefixes as errors.
        parse(name, [&](QXmlStreamReader &r) {
            for (const QXmlStreamAttribute &a : r.attributes()) {
                // Covers r:id, r:embed and whatever else stands in that namespace, in parts
                // outside word/ as well. Ids are local to a part: rId1 in a header must be found
                // in the header's own relationships.
                if (a.namespaceUri() == kNsR && !a.value().isEmpty() && !ids.contains(a.value().toString()))
                    problems << QStringLiteral("%1: r:%2=\"%3\" has no relationship")
                                    .arg(name, a.name().toString(), a.value().toString());
            }
            if (!name.startsWith(QLatin1String("word/")))
                return;
            if (r.namespaceUri() == kNsW
                && (r.name() == QLatin1String("pStyle") || r.name() == QLatin1String("rStyle"))) {
                const QString v = r.attributes().value(kNsW, QLatin1String("val")).toString();
                if (!styles.contains(v))
                    problems << QStringLiteral("%1: style %2 undefined").arg(name, v);
            }
            if (r.namespaceUri() == kNsW && r.name() == QLatin1String("numId") && name != QLatin1String("word/numbering.xml")) {
                const QString v = r.attributes().value(kNsW, QLatin1String("val")).toString();
                // In WordprocessingML numId 0 takes numbering off a paragraph, so it refers to no
                // instance.
                if (v != QLatin1String("0") && !numIds.contains(v))
                    problems << QStringLiteral("%1: numId %2 undefined").arg(name, v);
            }
            if (r.namespaceUri() == kNsWp && r.name() == QLatin1String("docPr")) {
                const QString id = r.attributes().value(QLatin1String("id")).toString();
                if (docPrIds.contains(id))
                    problems << QStringLiteral("%1: docPr id %2 repeated").arg(name, id);
                docPrIds.insert(id);
            }
        });
    }
    return problems;
}

} // namespace DocxWriterCheck
