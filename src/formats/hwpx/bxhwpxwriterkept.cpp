// What an edited save carries over from the parts of the package it was read
// from, beside what the model holds: the fonts of the head part with their
// type information and substitutes, and the package description of
// content.hpf with the entries the model does not hold.

#include "formats/hwpx/bxhwpxwriter_p.h"
#include "formats/hwpx/bxhwpxhelpers.h"

#include "doc/bxdocument.h"
#include "doc/bxdocumentmetadata.h"
#include "package/bxxmlcapture.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace brixo::Hwpx {

using namespace brixo::Doc;

namespace {

QString fontKey(const QString &lang, const QString &face)
{
    return lang + u'/' + face;
}

// The children of the element the reader stands on, as read, up to its end.
QByteArray captureChildren(QXmlStreamReader &reader)
{
    QByteArray children;
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement)
            break;
        if (token == QXmlStreamReader::StartElement)
            children += captureXmlSubtree(reader);
    }
    return children;
}

} // namespace

void BxHwpxWriterPrivate::loadSourceFonts()
{
    sourceFonts.clear();
    sourceFontFaces.clear();
    const QByteArray header = document->originalPart(QStringLiteral("Contents/header.xml"), BxFileFormat::Hwpx);
    if (header.isEmpty())
        return;
    QXmlStreamReader reader(header);
    QString lang;
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == u"fontface") {
            lang = reader.attributes().value(QLatin1String("lang")).toString();
            continue;
        }
        if (reader.name() != u"font")
            continue;
        KeptFont font;
        QString face;
        for (const QXmlStreamAttribute &a : reader.attributes()) {
            if (a.qualifiedName() == u"face")
                face = a.value().toString();
            else if (a.qualifiedName() != u"id")
                font.attributes.append({a.qualifiedName().toString(), a.value().toString()});
        }
        font.children = captureChildren(reader);
        if (!isWritableFragment(font.children, {u"hh", u"hc"}))
            font.children.clear();
        if (face.isEmpty())
            continue;
        if (!sourceFonts.contains(fontKey(QString(), face))) {
            sourceFonts.insert(fontKey(QString(), face), font);
            sourceFontFaces.append(face);
        }
        if (!sourceFonts.contains(fontKey(lang, face)))
            sourceFonts.insert(fontKey(lang, face), font);
    }
}

// One font of the font-face table of `lang`: a face the source's head part
// had is written with what it had there (its kind, embedding, type
// information and substitute), preferring its entry for the same language.
// An embedded font's data become an item of this package; a font whose data
// cannot be found is written as a face without them.
void BxHwpxWriterPrivate::writeFont(QXmlStreamWriter &w, const QString &lang, int id, const QString &face)
{
    auto kept = sourceFonts.constFind(fontKey(lang, face));
    if (kept == sourceFonts.constEnd())
        kept = sourceFonts.constFind(fontKey(QString(), face));
    QList<QPair<QString, QString>> attributes;
    QByteArray children;
    bool found = kept != sourceFonts.constEnd();
    if (found) {
        attributes = kept->attributes;
        for (auto &attribute : attributes) {
            if (attribute.first == u"binaryItemIDRef" && !attribute.second.isEmpty()) {
                attribute.second = mapSourceBinaryItem(attribute.second);
                found = found && !attribute.second.isEmpty();
            }
        }
        children = mapKeptReferences(QString::fromUtf8(kept->children), true).toUtf8();
    }
    if (!found) {
        attributes = {{QStringLiteral("type"), QStringLiteral("TTF")},
                      {QStringLiteral("isEmbedded"), QStringLiteral("0")}};
        children.clear();
    }
    if (children.isEmpty())
        w.writeEmptyElement(QStringLiteral("hh:font"));
    else
        w.writeStartElement(QStringLiteral("hh:font"));
    w.writeAttribute(QStringLiteral("id"), QString::number(id));
    w.writeAttribute(QStringLiteral("face"), xmlSafeText(face));
    for (const auto &attribute : std::as_const(attributes))
        w.writeAttribute(attribute.first, xmlSafeText(attribute.second));
    if (!children.isEmpty()) {
        writeRawXml(w, children);
        w.writeEndElement();
    }
}

// The children of opf:metadata. With the source's content.hpf, its entries
// are written as read, in their order, except those the model holds and
// the user may have changed (title, author, subject, description,
// keywords, creation date), which say what the model says, and the modified
// date, which an edited save sets to now. Entries the model holds and the
// source had not follow.
void BxHwpxWriterPrivate::writeKeptMetadata(QXmlStreamWriter &w, const QByteArray &sourceHpf)
{
    const BxDocumentMetadata &metadata = document->metadata();
    const auto utcText = [](const QDateTime &time) {
        return time.isValid() ? hwpxDateText(time) : QString();
    };
    const QDateTime modified = document->isModified() ? saveTime : metadata.modified;
    // The model's value of an entry, and whether the model holds it.
    const auto modelValue = [&](const QString &key, bool *held) -> QString {
        *held = true;
        if (key == u"title")
            return metadata.title;
        if (key == u"creator")
            return metadata.author;
        if (key == u"subject")
            return metadata.subject;
        if (key == u"description")
            return metadata.description;
        if (key == u"keyword")
            return metadata.keywords;
        if (key == u"CreatedDate")
            return utcText(metadata.created);
        if (key == u"ModifiedDate")
            return utcText(modified);
        *held = false;
        return QString();
    };
    const auto writeEntry = [&](const QString &key, const QString &value) {
        if (key == u"title") {
            w.writeTextElement(QStringLiteral("opf:title"), xmlSafeText(value));
            return;
        }
        w.writeStartElement(QStringLiteral("opf:meta"));
        w.writeAttribute(QStringLiteral("name"), key);
        w.writeAttribute(QStringLiteral("content"), QStringLiteral("text"));
        if (!value.isEmpty())
            w.writeCharacters(xmlSafeText(value));
        w.writeEndElement();
    };

    QSet<QString> written;
    QXmlStreamReader reader(sourceHpf);
    int depth = 0;
    bool inMetadata = false;
    while (!sourceHpf.isEmpty() && !reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            --depth;
            if (inMetadata && reader.name() == u"metadata")
                break;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        ++depth;
        if (!inMetadata) {
            inMetadata = reader.name() == u"metadata" && depth == 2;
            continue;
        }
        const QString key = reader.name() == u"meta"
                                ? reader.attributes().value(QLatin1String("name")).toString()
                                : reader.name().toString();
        const QByteArray raw = captureXmlSubtree(reader);
        --depth;
        bool held = false;
        const QString value = modelValue(key, &held);
        if (written.contains(key) && held)
            continue;
        written.insert(key);
        if (held) {
            // An entry the reader took as it stands is written as read.
            QXmlStreamReader entry(raw);
            entry.setNamespaceProcessing(false); // the prefix is declared by the source's root
            while (!entry.atEnd() && entry.readNext() != QXmlStreamReader::StartElement) { }
            const QString read = entry.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
            const bool same = key.endsWith(u"Date")
                                  ? utcText(QDateTime::fromString(read, Qt::ISODateWithMs)) == value
                                  : read == value;
            if (!same || !isWritableFragment(raw, {u"opf"})) {
                writeEntry(key, value);
                continue;
            }
        } else if (!isWritableFragment(raw, {u"opf"})) {
            continue;
        }
        writeRawXml(w, raw);
    }

    if (!written.contains(QStringLiteral("title")))
        writeEntry(QStringLiteral("title"), metadata.title);
    if (!written.contains(QStringLiteral("language")))
        w.writeTextElement(QStringLiteral("opf:language"), QStringLiteral("ko"));
    for (const char *name : {"creator", "subject", "description", "CreatedDate", "ModifiedDate", "keyword"}) {
        const QString key = QLatin1String(name);
        bool held = false;
        const QString value = modelValue(key, &held);
        // A new package names the text entries even when empty, as it always has.
        const bool date = key.endsWith(u"Date");
        if (!written.contains(key) && (!value.isEmpty() || (sourceHpf.isEmpty() && !date)))
            writeEntry(key, value);
    }
}

} // namespace brixo::Hwpx
