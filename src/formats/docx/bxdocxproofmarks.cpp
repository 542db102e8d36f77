#include "bxdocxwriter_p.h"

#include "doc/bxdocument.h"
#include "doc/bxkeptattributes.h"
#include "doc/bxparagraph.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

namespace brixo::Docx {

// Word's proofing marks stand between the runs of a paragraph; the model
// keeps them with the paragraph's own markup. The source's main part says
// where each stood: by the paragraph's id, its words as read and the offset
// in them of each mark.
void BxDocxWriterPrivate::readSourceProofMarks()
{
    if (sourceProofMarks)
        return;
    sourceProofMarks.emplace();
    if (!sourceIsDocx || !document)
        return;
    struct Frame
    {
        QString id;
        QString text;
        QList<QPair<int, QString>> marks;
    };
    QList<Frame> paragraphs;
    QStringList open; // local names of the open elements
    QXmlStreamReader reader(keptPartBytes(*document, sourceMainPart(*document)));
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (reader.name() == u"p" && reader.namespaceUri() == W && !paragraphs.isEmpty()) {
                Frame frame = paragraphs.takeLast();
                if (!frame.id.isEmpty() && !frame.marks.isEmpty())
                    sourceProofMarks->insert(frame.id, {frame.text, frame.marks});
            }
            if (!open.isEmpty())
                open.removeLast();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QString parent = open.isEmpty() ? QString() : open.constLast();
        open.append(reader.name().toString());
        if (reader.namespaceUri() != W)
            continue;
        const QStringView name = reader.name();
        if (name == u"p") {
            Frame frame;
            frame.id = reader.attributes().value(QString(kNsW14), QLatin1String("paraId")).toString();
            paragraphs.append(frame);
        } else if (paragraphs.isEmpty()) {
            continue;
        } else if (name == u"proofErr" && parent == QLatin1String("p")) {
            paragraphs.last().marks.append({int(paragraphs.last().text.size()),
                                            reader.attributes().value(W, QLatin1String("type")).toString()});
        } else if ((name == u"t" || name == u"delText") && parent == QLatin1String("r")) {
            paragraphs.last().text += reader.readElementText(QXmlStreamReader::IncludeChildElements);
            open.removeLast();
        } else if (name == u"tab" && parent == QLatin1String("r")) {
            paragraphs.last().text += QChar(0x0009);
        } else if ((name == u"br" || name == u"cr") && parent == QLatin1String("r")) {
            // As the reader takes them: a page or column break, else a line break.
            const QStringView type = reader.attributes().value(W, QLatin1String("type"));
            paragraphs.last().text += name == u"br" && type == u"page"     ? QChar(0x000C)
                                      : name == u"br" && type == u"column" ? QChar(0x000B)
                                                                           : QChar(0x2028);
        }
    }
}

// The proofing marks of a paragraph whose words are as the source had them,
// each at the offset in its words where it stood, taken out of `kept` (the
// paragraph's markup); none when the paragraph cannot say where they stood.
QList<QPair<int, QString>> BxDocxWriterPrivate::placedProofMarks(const BxParagraph &paragraph, QByteArray &kept)
{
    if (!sourceIsDocx || !kept.contains("proofErr"))
        return {};
    QString id;
    for (const auto &[name, value] : splitKeptAttributes(paragraph.paraFormat->keptAttributes)) {
        if (name == u"w14:paraId")
            id = value;
    }
    readSourceProofMarks();
    const auto source = id.isEmpty() ? sourceProofMarks->constEnd() : sourceProofMarks->constFind(id);
    if (source == sourceProofMarks->constEnd() || source->first != paragraph.plainText())
        return {};
    static const QRegularExpression mark(
        QStringLiteral("<(?:[A-Za-z_][\\w.-]*:)?proofErr\\s[^>]*?(?:[A-Za-z_][\\w.-]*:)?type=\"([^\"]*)\"[^>]*?/>"));
    QString text = QString::fromUtf8(kept);
    QStringList types;
    for (auto it = mark.globalMatch(text); it.hasNext();)
        types << it.next().captured(1);
    QStringList read;
    for (const auto &[offset, type] : source->second)
        read << type;
    if (types != read)
        return {};
    kept = text.remove(mark).trimmed().toUtf8();
    return source->second;
}

} // namespace brixo::Docx
