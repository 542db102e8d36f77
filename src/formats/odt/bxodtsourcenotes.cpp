// Notes of the source's text keep their ids: a note reference
// (text:note-ref) names its note by the id the file gave it.

#include "formats/odt/bxodtnames.h"
#include "formats/odt/bxodtwriter_p.h"

#include "doc/bxdocument.h"
#include "doc/bxfileformat.h"

#include <QXmlStreamReader>

namespace brixo::Odt {

using namespace brixo::Doc;

void BxOdtWriterPrivate::collectSourceNoteIds(const BxDocument &document)
{
    sourceFootnoteIds.clear();
    sourceEndnoteIds.clear();
    sourceNoteIds.clear();
    writtenNoteIds.clear();
    const QByteArray content = document.originalPart(QStringLiteral("content.xml"), BxFileFormat::Odt);
    if (content.isEmpty())
        return;
    // The reader numbers a note once its body is read, so a note within a
    // note's body comes before it.
    struct OpenNote
    {
        QString id;
        bool endnote = false;
    };
    QList<OpenNote> open;
    QXmlStreamReader reader(content);
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (reader.namespaceUri() != kNsText || reader.name() != u"note")
            continue;
        if (token == QXmlStreamReader::StartElement) {
            const QXmlStreamAttributes attributes = reader.attributes();
            open.append({attributeValue(attributes, kNsText, u"id"),
                         attributeValue(attributes, kNsText, u"note-class") == u"endnote"});
        } else if (token == QXmlStreamReader::EndElement && !open.isEmpty()) {
            const OpenNote note = open.takeLast();
            if (sourceFootnoteIds.size() + sourceEndnoteIds.size() >= MaxNotes)
                break;
            (note.endnote ? sourceEndnoteIds : sourceFootnoteIds).append(note.id);
            if (!note.id.isEmpty())
                sourceNoteIds.insert(note.id);
        }
    }
}

QString BxOdtWriterPrivate::noteIdFor(const QString &link)
{
    const bool endnote = link.startsWith(u"#en-");
    const int number = link.mid(4).toInt();
    const QStringList &read = endnote ? sourceEndnoteIds : sourceFootnoteIds;
    QString id = number >= 1 && number <= read.size() ? read.at(number - 1) : QString();
    if (id.isEmpty() || writtenNoteIds.contains(id)) {
        // A note of the user's, or one whose id the file gave twice.
        const QString prefix = endnote ? QStringLiteral("edn") : QStringLiteral("ftn");
        qint64 candidate = qMax(number, 1);
        do {
            id = prefix + QString::number(candidate++);
        } while (sourceNoteIds.contains(id) || writtenNoteIds.contains(id));
    }
    writtenNoteIds.insert(id);
    return id;
}

} // namespace brixo::Odt
