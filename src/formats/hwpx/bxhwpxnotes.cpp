// Footnotes and endnotes met in a run: the collected note and the numbered
// reference run that links to it.

#include "formats/hwpx/bxhwpxparser_p.h"

#include "doc/bxhwpxlisthelpers.h"
#include "doc/bxparagraph.h"
#include "package/bxxmlwalk.h"

#include <QXmlStreamReader>

using namespace brixo::Doc;

namespace brixo::Hwpx {

// Turns one note element into two things: a numbered entry in footnotes or endnotes, and a
// superscript reference run in the surrounding paragraph that links to it. The note is read to its
// end before the reference is built, because the reference needs the finished label. The number is
// taken before the body is read, so a note nested in this one gets a later number. At the depth
// limit the scope has already skipped the element, and neither number nor entry is made.
void BxHwpxParserPrivate::readNote(ControlContext &context, bool footnote)
{
    QXmlStreamReader &reader = *context.reader;
    const NestingScope nesting(*this, reader, nestedContentDepth, MaxNestedContentDepth, "Note");
    if (!nesting.entered())
        return;

    int &counter = footnote ? footnoteCounter : endnoteCounter;
    BxHwpxNote note;
    // The label counts from the document's start number while note.number counts from 1. With a
    // start number of 5, the first note has number 1 and label value 1 - 1 + 5 = 5.
    note.number = ++counter;
    note.label = formatNoteNumber(note.number - 1 + (footnote ? footnoteStartNumber
                                                              : endnoteStartNumber),
                                  footnote ? footnoteNumberFormat : endnoteNumberFormat);

    QString collected;
    walkXmlChildren(reader, [&] {
        if (reader.name() == u"p") {
            auto paragraph = std::make_shared<BxParagraph>();
            parseOwpmlParagraph(reader, *paragraph);
            collected += paragraph->plainText();
            if (!note.paragraph) {
                note.paragraph = paragraph;
            } else if (!paragraph->runs.isEmpty()) {
                // Further paragraphs are folded into the first one, a line separator standing
                // where the paragraph break was. The separator takes the format of the run it
                // precedes.
                BxRun separator;
                separator.text = QString(QChar(0x2028));
                separator.charFormat = paragraph->runs.constFirst().charFormat;
                note.paragraph->runs.append(separator);
                note.paragraph->runs.append(paragraph->runs);
            }
        } else if (reader.name() == u"t") {
            collected += reader.readElementText(QXmlStreamReader::IncludeChildElements);
        } else {
            return BxXmlStep::Descend;
        }
        return BxXmlStep::Consumed;
    });

    note.text = collected.trimmed();
    if (note.text.isEmpty())
        note.text = (footnote ? QStringLiteral("(각주 %1)") : QStringLiteral("(미주 %1)"))
                        .arg(note.number);
    (footnote ? footnotes : endnotes).append(note);

    BxRun &run = *context.run;
    BxParagraph &paragraph = *context.paragraph;
    // Text gathered before the note has to be appended first, or the reference would land ahead of
    // it.
    if (!run.text.isEmpty())
        appendRunPiece(paragraph, run);
    BxRun reference;
    reference.charFormat = run.charFormat;
    reference.charFormat->verticalAlign = 1;
    reference.text = note.label;
    reference.extras.ref().linkUrl = (footnote ? QStringLiteral("#fn-%1") : QStringLiteral("#en-%1"))
                            .arg(note.number);
    // A bookmark on the run that holds only the note marks the reference.
    reference.extras.ref().bookmarkName = run.extras->bookmarkName;
    // Cleared after the copy, so that text read later into this run does not carry the same
    // bookmark a second time.
    if (!run.extras.isNull())
        run.extras.edit([](BxRunExtras &x) { x.bookmarkName.clear(); });
    paragraph.runs.append(reference);
}

} // namespace brixo::Hwpx
