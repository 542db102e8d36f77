#include "formats/docx/bxdocxreader_p.h"

#include "package/bxxmlcapture.h"

#include <QDate>
#include <QTime>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

// Fields. A field this program computes (page numbers, form fields) becomes
// what the model has for it. Every other field keeps its structure as Word
// wrote it: the runs that hold its begin, instruction and separator and the
// run that holds its end stand as runs without text among the runs of its
// result, each keeping that markup, so that the result stays text the user
// sees and edits and a save writes the field back around it. Fields inside a
// field's instruction stay part of that instruction. A simple field keeps its
// start tag on a run before its result and its end tag on one after it.

namespace brixo::Docx {

namespace {

QString fieldPlaceholder(const QString &instruction, QString *target)
{
    const QString upper = instruction.trimmed().toUpper();
    if (upper.startsWith(QLatin1String("NUMPAGES")) || upper.startsWith(QLatin1String("SECTIONPAGES")))
        return QStringLiteral("{pages}");
    if (upper.startsWith(QLatin1String("PAGEREF"))) {
        if (target) {
            const QString rest = instruction.trimmed().mid(7).trimmed();
            const QString name = rest.section(QLatin1Char(' '), 0, 0);
            if (!name.startsWith(QLatin1Char('\\')))
                *target = name;
        }
        return QStringLiteral("{page}");
    }
    if (upper.startsWith(QLatin1String("PAGE")))
        return QStringLiteral("{page}");
    return QString();
}

// The text an instruction of a field without a result shows, for the few
// fields the program fills in itself.
QString computedFieldText(const QString &instruction, QString *target)
{
    const QString placeholder = fieldPlaceholder(instruction, target);
    if (!placeholder.isEmpty())
        return placeholder;
    const QString upper = instruction.trimmed().toUpper();
    if (upper.startsWith(QLatin1String("DATE")))
        return QDate::currentDate().toString(Qt::ISODate);
    if (upper.startsWith(QLatin1String("TIME")))
        return QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
    if (upper.startsWith(QLatin1String("FILENAME")))
        return QStringLiteral("[filename]");
    if (upper.startsWith(QLatin1String("AUTHOR")))
        return QStringLiteral("[author]");
    return QString();
}

// The start tag of the element being read, with its attributes, as an empty
// element; the reader stays on it.
QByteArray startTagAlone(const QXmlStreamReader &reader)
{
    QByteArray bytes;
    QXmlStreamWriter writer(&bytes);
    writer.writeEmptyElement(reader.qualifiedName().toString());
    const QXmlStreamAttributes attributes = reader.attributes();
    for (const QXmlStreamAttribute &attribute : attributes)
        writer.writeAttribute(attribute.qualifiedName().toString(), attribute.value().toString());
    writer.writeEndDocument();
    return bytes.trimmed();
}

} // namespace

BxDocxParserPrivate::FieldState BxDocxParserPrivate::takeFieldState()
{
    FieldState saved{fieldFrames, fieldOverflow};
    fieldFrames.clear();
    fieldOverflow = 0;
    return saved;
}

void BxDocxParserPrivate::restoreFieldState(const FieldState &saved)
{
    fieldFrames = saved.frames;
    fieldOverflow = saved.overflow;
}

bool BxDocxParserPrivate::fieldShowsText() const
{
    for (const FieldFrame &frame : fieldFrames) {
        if (frame.state == 1 || frame.resultReplaced)
            return false;
    }
    return true;
}

bool BxDocxParserPrivate::inKeptFieldInstruction() const
{
    for (const FieldFrame &frame : fieldFrames) {
        if (frame.state == 1 && frame.kept)
            return true;
    }
    return false;
}

// Markup read after the run's text stands after it: the paragraph reader
// gives it a run of its own.
void BxDocxParserPrivate::keepFieldMarkup(BxRun &run, const QByteArray &markup)
{
    if (markup.isEmpty())
        return;
    if (run.text.isEmpty() && trailingFieldMarkup.isEmpty())
        run.extras.ref().fieldRaw += markup;
    else
        trailingFieldMarkup += markup;
}

void BxDocxParserPrivate::readInstructionText(QXmlStreamReader &reader, BxRun &run)
{
    QByteArray markup;
    QXmlStreamWriter writer(&markup);
    writer.writeStartElement(reader.qualifiedName().toString());
    const QXmlStreamAttributes attributes = reader.attributes();
    for (const QXmlStreamAttribute &attribute : attributes)
        writer.writeAttribute(attribute.qualifiedName().toString(), attribute.value().toString());
    const QString text = reader.readElementText(QXmlStreamReader::SkipChildElements);
    writer.writeCharacters(text);
    writer.writeEndElement();
    if (fieldOverflow > 0 || fieldFrames.isEmpty())
        return;
    FieldFrame &frame = fieldFrames.last();
    if (frame.state != 1)
        return;
    frame.instruction += text;
    if (frame.kept)
        keepFieldMarkup(run, markup);
}

void BxDocxParserPrivate::readFieldChar(QXmlStreamReader &reader, BxRun &run)
{
    const QString type = wAttr(reader, "fldCharType");
    const QByteArray markup = brixo::Doc::captureXmlSubtree(reader);
    if (type == u"begin")
        beginField(run, markup);
    else if (type == u"separate")
        separateField(run, markup);
    else if (type == u"end")
        endField(run, markup);
    else if (inKeptFieldInstruction())
        keepFieldMarkup(run, markup);
}

void BxDocxParserPrivate::beginField(BxRun &run, const QByteArray &markup)
{
    if (fieldFrames.size() >= MaxFieldDepth || fieldOverflow > 0) {
        ++fieldOverflow;
        return;
    }
    pendingFormFieldName.clear();
    pendingFormFieldKind = 0;
    pendingFormFieldChecked = false;
    QXmlStreamReader data(markup);
    data.setNamespaceProcessing(false);
    while (!data.atEnd()) {
        if (data.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = data.name().mid(data.name().lastIndexOf(u':') + 1);
        const auto value = [&data] {
            for (const QXmlStreamAttribute &attribute : data.attributes()) {
                const QStringView attributeName = attribute.qualifiedName();
                if (attributeName.mid(attributeName.lastIndexOf(u':') + 1) == u"val")
                    return attribute.value().toString();
            }
            return QString();
        };
        if (name == u"name")
            pendingFormFieldName = value();
        else if (name == u"textInput")
            pendingFormFieldKind = 1;
        else if (name == u"checkBox")
            pendingFormFieldKind = 2;
        else if (name == u"checked")
            pendingFormFieldChecked = docxOnOff(value());
    }
    FieldFrame frame;
    frame.kept = fieldFrames.isEmpty() || fieldFrames.constLast().kept;
    frame.paragraph = paragraphSerial;
    frame.firstRun = inlineParagraph ? inlineParagraph->runs.size() : 0;
    frame.deleted = readingDeletion;
    fieldFrames.append(frame);
    if (frame.kept)
        keepFieldMarkup(run, markup);
}

void BxDocxParserPrivate::separateField(BxRun &run, const QByteArray &markup)
{
    if (fieldOverflow > 0 || fieldFrames.isEmpty())
        return;
    FieldFrame &frame = fieldFrames.last();
    if (frame.state != 1) {
        if (frame.kept)
            keepFieldMarkup(run, markup);
        return;
    }
    frame.state = 2;
    QString target;
    // A deleted field is kept as read, whatever it counts.
    const bool outermost = fieldFrames.size() == 1 && !frame.deleted;
    const QString placeholder = outermost ? fieldPlaceholder(frame.instruction, &target) : QString();
    if (frame.kept && outermost && (!placeholder.isEmpty() || pendingFormFieldKind != 0))
        dropKeptField(frame, run);
    if (frame.kept) {
        keepFieldMarkup(run, markup);
        return;
    }
    // A page-number field keeps counting pages: the placeholder replaces
    // the cached result, which is dropped up to the field's end.
    if (!placeholder.isEmpty()) {
        run.text += placeholder;
        if (!target.isEmpty())
            run.extras.ref().crossRefTarget = target;
        run.extras.ref().fieldInstruction = frame.instruction;
        frame.resultReplaced = true;
    }
}

void BxDocxParserPrivate::endField(BxRun &run, const QByteArray &markup)
{
    if (fieldOverflow > 0) {
        --fieldOverflow;
        return;
    }
    if (fieldFrames.isEmpty())
        return;
    FieldFrame frame = fieldFrames.takeLast();
    const bool outermost = fieldFrames.isEmpty();
    QString target;
    const QString computed =
        frame.state == 1 && !frame.deleted ? computedFieldText(frame.instruction, &target) : QString();
    if (frame.kept && outermost && !frame.deleted && (!computed.isEmpty() || pendingFormFieldKind != 0))
        dropKeptField(frame, run);
    if (frame.kept) {
        keepFieldMarkup(run, markup);
    } else {
        if (!computed.isEmpty()) {
            run.text += computed;
            if (!target.isEmpty())
                run.extras.ref().crossRefTarget = target;
            if (!fieldPlaceholder(frame.instruction, nullptr).isEmpty())
                run.extras.ref().fieldInstruction = frame.instruction;
        }
        if (outermost && pendingFormFieldKind == 2) {
            run.text += pendingFormFieldChecked ? QChar(0x2611) : QChar(0x2610);
            run.extras.ref().formFieldName = pendingFormFieldName;
            run.extras.ref().formFieldKind = 2;
        }
    }
    if (outermost) {
        pendingFormFieldName.clear();
        pendingFormFieldKind = 0;
        pendingFormFieldChecked = false;
    }
}

// The field turns out to be one the model holds in its own way: the runs
// that kept its structure so far go again. A field that began in an earlier
// paragraph keeps its structure.
void BxDocxParserPrivate::dropKeptField(FieldFrame &frame, BxRun &run)
{
    if (!inlineParagraph || frame.paragraph != paragraphSerial)
        return;
    QList<BxRun> &runs = inlineParagraph->runs;
    for (qsizetype i = runs.size() - 1; i >= frame.firstRun && i >= 0; --i) {
        const BxRun &kept = runs.at(i);
        if (!kept.text.isEmpty() || kept.extras->fieldRaw.isEmpty())
            continue;
        if (!kept.extras->bookmarkName.isEmpty() && pendingBookmarkName.isEmpty())
            pendingBookmarkName = kept.extras->bookmarkName;
        runs.removeAt(i);
    }
    if (!run.extras->fieldRaw.isEmpty())
        run.extras.ref().fieldRaw.clear();
    trailingFieldMarkup.clear();
    frame.kept = false;
}

void BxDocxParserPrivate::readSimpleField(QXmlStreamReader &reader, BxParagraph &paragraph,
                                          const BxDocxInlineContext &context)
{
    const QString instructionAsRead = wAttr(reader, "instr");
    const QString instruction = instructionAsRead.trimmed();
    if (instruction.startsWith(QLatin1String("REF "), Qt::CaseInsensitive)) {
        // A cross-reference as the program makes one: its result runs
        // carry the bookmark they repeat. Another (other switches, say)
        // is kept as it stands.
        const QString rest = instruction.mid(4).trimmed();
        const QString target = rest.section(QLatin1Char(' '), 0, 0);
        if (!target.isEmpty() && !target.startsWith(QLatin1Char('\\'))
            && rest.simplified().compare(target + QLatin1String(" \\h"), Qt::CaseInsensitive) == 0) {
            BxDocxInlineContext inner = context;
            inner.crossRefTarget = target;
            const qsizetype before = paragraph.runs.size();
            const QByteArray start = startTagAlone(reader);
            const QString closing = QStringLiteral("</%1>").arg(reader.qualifiedName());
            readInlineContent(reader, paragraph, u"fldSimple", inner);
            if (paragraph.runs.size() == before) {
                // No result to carry it: the field keeps its tags.
                BxRun empty;
                empty.extras.ref().fieldRaw = start;
                appendRun(paragraph, empty, context);
                empty.extras.ref().fieldRaw = closing.toUtf8();
                appendRun(paragraph, empty, context);
            }
            return;
        }
    }
    QString target;
    const QString placeholder = fieldPlaceholder(instruction, &target);
    if (!placeholder.isEmpty()) {
        // A page-number field stays a page-number field: its cached result
        // gives way to the placeholder, in the result's format.
        BxParagraph scratch;
        readInlineContent(reader, scratch, u"fldSimple", context);
        BxRun run;
        if (!scratch.runs.isEmpty()) {
            run.charFormat = scratch.runs.first().charFormat;
            run.extras.ref().bookmarkName = scratch.runs.first().extras->bookmarkName;
        } else {
            if (paragraphStyleFontSize > 0)
                run.charFormat->fontSize = paragraphStyleFontSize;
        }
        run.text = placeholder;
        if (!target.isEmpty())
            run.extras.ref().crossRefTarget = target;
        run.extras.ref().fieldInstruction = instructionAsRead;
        appendRun(paragraph, run, context);
        return;
    }
    // A field the program does not compute (SEQ, say: "Figure 1") shows its
    // cached result between its start and end tags.
    const QString closing = QStringLiteral("</%1>").arg(reader.qualifiedName());
    BxRun start;
    start.extras.ref().fieldRaw = startTagAlone(reader);
    appendRun(paragraph, start, context);
    readInlineContent(reader, paragraph, u"fldSimple", context);
    BxRun end;
    end.extras.ref().fieldRaw = closing.toUtf8();
    appendRun(paragraph, end, context);
}

} // namespace brixo::Docx
