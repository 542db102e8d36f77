// The run that opens a section holds its properties and the controls read
// with them (columns, a new page number, a field's start) in the control
// elements Hancom grouped them in. The writer writes each control apart,
// and a field's start in a run of its own: once the section is written, the
// controls go back into the elements of the file they came from.

#include "formats/hwpx/bxhwpxwriter_p.h"

#include <QStringList>
#include <QXmlStreamReader>

namespace brixo::Hwpx {

namespace {

struct Span
{
    qsizetype start = 0;
    qsizetype end = 0;
};

// The section's lead: its first paragraph's first run, holding the section
// properties and control elements only, with (when `joinRuns`) the runs
// of its format after it that hold control elements only.
struct Lead
{
    Span run;
    Span properties;
    QString charPr;
    QList<QStringList> controls; // each control element's children, by local name
    QList<Span> children;        // every child of those elements, in order
    int runs = 0;
};

// Reads `text` up to the end of the paragraph's lead; `wanted` children of
// control elements end it early (0: the lead run alone).
std::optional<Lead> leadOf(const QString &text, qsizetype wanted)
{
    QXmlStreamReader reader(text);
    qsizetype before = 0;
    // Where the token read next starts: the reader may have taken the '<'
    // of a tag already when it reported the text before it.
    const auto next = [&] {
        const qsizetype from = reader.characterOffset();
        const QXmlStreamReader::TokenType token = reader.readNext();
        before = token == QXmlStreamReader::StartElement ? text.lastIndexOf(u'<', from) : from;
        return token;
    };
    while (!reader.atEnd() && !(next() == QXmlStreamReader::StartElement && reader.name() == u"p")) {
    }
    if (reader.atEnd() || reader.hasError())
        return std::nullopt;
    Lead lead;
    while (!reader.atEnd() && (wanted == 0 ? lead.runs == 0 : lead.children.size() < wanted)) {
        const QXmlStreamReader::TokenType token = next();
        if (token == QXmlStreamReader::EndElement)
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QString charPr = reader.attributes().value(QLatin1String("charPrIDRef")).toString();
        if (reader.name() != u"run" || (lead.runs > 0 && charPr != lead.charPr))
            break;
        const qsizetype runStart = before;
        QList<QStringList> controls;
        QList<Span> children;
        Span properties{-1, -1};
        bool controlsOnly = true;
        while (!reader.atEnd() && next() != QXmlStreamReader::EndElement) {
            if (reader.tokenType() != QXmlStreamReader::StartElement)
                continue;
            if (reader.name() == u"secPr" && lead.runs == 0 && controls.isEmpty() && properties.start < 0) {
                properties.start = before;
                reader.skipCurrentElement();
                properties.end = reader.characterOffset();
            } else if (reader.name() == u"ctrl") {
                QStringList names;
                while (!reader.atEnd() && next() != QXmlStreamReader::EndElement) {
                    if (reader.tokenType() != QXmlStreamReader::StartElement)
                        continue;
                    names.append(reader.name().toString());
                    const qsizetype start = before;
                    reader.skipCurrentElement();
                    children.append({start, reader.characterOffset()});
                }
                controls.append(names);
            } else {
                controlsOnly = false;
                reader.skipCurrentElement();
            }
        }
        if (reader.hasError() || !controlsOnly || controls.isEmpty()
            || (lead.runs == 0 && properties.start < 0))
            return lead.runs == 0 ? std::nullopt : std::optional<Lead>(lead);
        if (lead.runs == 0) {
            lead.run.start = runStart;
            lead.properties = properties;
            lead.charPr = charPr;
        }
        lead.run.end = reader.characterOffset();
        lead.controls += controls;
        lead.children += children;
        ++lead.runs;
    }
    if (reader.hasError() || lead.runs == 0)
        return std::nullopt;
    return lead;
}

QStringList flattened(const QList<QStringList> &controls)
{
    QStringList names;
    for (const QStringList &children : controls)
        names += children;
    return names;
}

} // namespace

void regroupLeadControls(QByteArray &section, const QByteArray &source)
{
    if (source.isEmpty())
        return;
    const std::optional<Lead> read = leadOf(QString::fromUtf8(source), 0);
    if (!read)
        return;
    const QStringList names = flattened(read->controls);
    const QString text = QString::fromUtf8(section);
    const std::optional<Lead> written = leadOf(text, names.size());
    if (!written || flattened(written->controls) != names
        || (written->runs == 1 && written->controls == read->controls))
        return;
    QString run = QStringLiteral("<hp:run charPrIDRef=\"") + written->charPr + QStringLiteral("\">")
                  + text.mid(written->properties.start, written->properties.end - written->properties.start);
    qsizetype k = 0;
    for (const QStringList &children : read->controls) {
        run += QStringLiteral("<hp:ctrl>");
        for (qsizetype c = 0; c < children.size(); ++c, ++k) {
            const Span &span = written->children.at(k);
            run += text.mid(span.start, span.end - span.start);
        }
        run += QStringLiteral("</hp:ctrl>");
    }
    run += QStringLiteral("</hp:run>");
    section = (text.left(written->run.start) + run + text.mid(written->run.end)).toUtf8();
}

} // namespace brixo::Hwpx
