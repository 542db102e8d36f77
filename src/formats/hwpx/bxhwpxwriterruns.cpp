// Runs of text as the section files hold them: a run's text with the
// objects standing among its characters, its kept field and control markup,
// check boxes, and the run elements of the file that the reader cut into
// several runs, written back as one element.

#include "formats/hwpx/bxhwpxwriter_p.h"

#include "doc/bxparagraph.h"
#include "formats/hwpx/bxhwpxhelpers.h"
#include "package/bxrawxml.h"

#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

using namespace brixo::Doc;

namespace brixo::Hwpx {

// A kept number control (a caption's picture number) stands before the
// digits the reader showed for it: the number it holds is not written again
// as text after it.
static qsizetype countedNumberLength(const QByteArray &kept, QStringView textAfter)
{
    static const QRegularExpression control(
        QStringLiteral("^<hp:ctrl[^>]*><hp:autoNum\\b[^>]*\\bnum=\"([^\"]*)\""));
    const QRegularExpressionMatch m = control.match(QString::fromUtf8(kept));
    if (!m.hasMatch() || !textAfter.startsWith(m.capturedView(1)))
        return 0;
    return m.capturedLength(1);
}

// The kept markup of a run's check boxes with each box's value as the run's
// text shows it, the n-th box by the n-th box glyph. Only the boxes' own
// tags change: controls kept after a box keep theirs. Where the glyphs do
// not pair off with the boxes (a caption holding one), a lone box is ticked
// by any ticked glyph and several keep their values as read.
static QByteArray boxesAsShown(QByteArray box, QStringView text)
{
    QList<bool> shown;
    for (const QChar c : text) {
        if (c == QChar(0x2610) || c == QChar(0x2611))
            shown.append(c == QChar(0x2611));
    }
    QList<qsizetype> tags;
    for (qsizetype at = box.indexOf("<hp:checkBtn "); at >= 0; at = box.indexOf("<hp:checkBtn ", at + 1))
        tags.append(at);
    if (tags.size() != shown.size()) {
        if (tags.size() != 1)
            return box;
        shown = {text.contains(QChar(0x2611))};
    }
    // From the last box, so that the places of those before stay.
    for (qsizetype i = tags.size() - 1; i >= 0; --i) {
        const qsizetype end = box.indexOf('>', tags.at(i));
        const QByteArray wanted = shown.at(i) ? " value=\"CHECKED\"" : " value=\"UNCHECKED\"";
        for (const char *value : {" value=\"CHECKED\"", " value=\"UNCHECKED\""}) {
            const qsizetype at = box.indexOf(value, tags.at(i));
            if (at >= 0 && at < end) {
                box.replace(at, qsizetype(qstrlen(value)), wanted);
                break;
            }
        }
    }
    return box;
}

bool BxHwpxWriterPrivate::sameChangeAs(const BxBlock &object, const BxHwpxChangeMark &mark) const
{
    const int change = object.extras->changeType;
    return (change == 1 || change == 2)
           && mark.name == (change == 1 ? QLatin1String("insert") : QLatin1String("delete"))
           && trackChangeId(objectChange(object)) == mark.changeId;
}

void BxHwpxWriterPrivate::writeTextWithObjects(QXmlStreamWriter &w, const QString &text,
                                               const QList<BxRunPlace> &objects, const BxParaFormat *tabFormat,
                                               int *tabIndex, const BxHwpxChangeMark *mark)
{
    BxHwpxChangeMark open = mark ? *mark : BxHwpxChangeMark();
    int from = 0;
    for (const BxRunPlace &place : objects) {
        const int to = std::clamp(place.offset, from, int(text.size()));
        if (to > from) {
            BxHwpxChangeMark piece = open;
            piece.end = false;
            writeRunText(w, text.mid(from, to - from), tabFormat, tabIndex, mark ? &piece : nullptr);
            open.begin = false;
        }
        from = to;
        if (!place.object)
            continue;
        // An object of the change whose marks the text has opened stands
        // inside them, as it was read.
        if (mark && !open.begin && sameChangeAs(*place.object, *mark))
            writeObjectElement(w, *place.object);
        else
            writeObjectInRun(w, *place.object);
    }
    writeRunText(w, text.mid(from), tabFormat, tabIndex, mark ? &open : nullptr);
}

// A check box read from a file: its markup names it and says what it is,
// so the run needs no attribute of ours to say it again.
static bool checkBoxAsRead(const BxRun &run)
{
    return run.extras->formFieldKind == 2 && run.extras->formFieldRaw.contains("<hp:checkBtn ");
}

// A run with a reading: hp:dutmal with the run's words as its main text and
// the reading as its sub text, under the attributes it was read with, or
// with those the ruby's place and alignment give.
static void writeDutmal(QXmlStreamWriter &w, const BxRun &run)
{
    const BxRuby &ruby = run.charFormat->ruby;
    w.writeStartElement(QStringLiteral("hp:dutmal"));
    QXmlStreamAttributes kept;
    if (!ruby.keptProperties.startsWith(QLatin1Char('<'))) {
        QXmlStreamReader reader(QLatin1String("<a ") + ruby.keptProperties + QLatin1String("/>"));
        if (reader.readNextStartElement())
            kept = reader.attributes();
    }
    if (kept.hasAttribute(QLatin1String("posType"))) {
        for (const QXmlStreamAttribute &attribute : std::as_const(kept))
            w.writeAttribute(attribute.qualifiedName().toString(), xmlSafeText(attribute.value().toString()));
    } else {
        static const char *const alignments[] = {"LEFT", "CENTER", "RIGHT", "DISTRIBUTE"};
        const int alignment = ruby.alignment >= 0 && ruby.alignment <= 3 ? ruby.alignment : 0;
        w.writeAttribute(QStringLiteral("posType"), ruby.below ? QStringLiteral("BOTTOM") : QStringLiteral("TOP"));
        w.writeAttribute(QStringLiteral("szRatio"), QStringLiteral("0"));
        w.writeAttribute(QStringLiteral("option"), QStringLiteral("0"));
        w.writeAttribute(QStringLiteral("styleIDRef"), QStringLiteral("0"));
        w.writeAttribute(QStringLiteral("align"), QLatin1String(alignments[alignment]));
    }
    w.writeTextElement(QStringLiteral("hp:mainText"), xmlSafeText(run.text));
    w.writeTextElement(QStringLiteral("hp:subText"), xmlSafeText(ruby.rubyText));
    w.writeEndElement();
}

// Whether two formats differ in their readings alone: the pieces of one
// run element of the file, a word with a reading among them.
static bool sameBesideReading(const BxCharFormat &a, const BxCharFormat &b)
{
    if (a == b)
        return true;
    if (a.ruby.rubyText.isEmpty() && b.ruby.rubyText.isEmpty())
        return false;
    BxCharFormat plainA = a;
    BxCharFormat plainB = b;
    plainA.ruby = BxRuby();
    plainB.ruby = BxRuby();
    return plainA == plainB;
}

// True when `run` may go on in a run element opened before it, in the
// format `open` was written with: it was read from one element with what
// stands before it, its format is that element's, and it puts nothing on
// the element's start tag.
bool goesOnInElement(const BxRun &run, const BxCharFormat &open)
{
    return run.extras->sharedElement != 0 && sameBesideReading(run.charFormat, open) && run.extras->linkUrl.isEmpty()
           && (run.extras->formFieldKind == 0 || checkBoxAsRead(run)) && run.extras->changeType == 0
           && run.extras->bookmarkName.isEmpty() && run.extras->crossRefTarget.isEmpty();
}

void BxHwpxWriterPrivate::writeOrdinaryRun(QXmlStreamWriter &w, const BxRun &run,
                                           const BxParaFormat *tabFormat, int *tabIndex,
                                           const QList<BxRunPlace> &objectsInside, BxRunElement element)
{
    if (!element.opened) {
        w.writeStartElement(QStringLiteral("hp:run"));
        w.writeAttribute(QStringLiteral("charPrIDRef"), QString::number(internCharPr(run.charFormat)));
    }
    BxHwpxChangeMark mark = writeRunChange(w, run);
    const BxHwpxChangeMark *marked = mark.name.isEmpty() ? nullptr : &mark;
    if (!run.extras->bookmarkName.isEmpty())
        w.writeAttribute(QStringLiteral("hp:bxBookmark"), xmlSafeText(run.extras->bookmarkName));
    if (!run.extras->crossRefTarget.isEmpty())
        w.writeAttribute(QStringLiteral("hp:bxCrossRef"), xmlSafeText(run.extras->crossRefTarget));
    if (run.extras->formFieldKind != 0 && !checkBoxAsRead(run)) {
        w.writeAttribute(QStringLiteral("hp:bxFormField"), xmlSafeText(run.extras->formFieldName));
        w.writeAttribute(QStringLiteral("hp:bxFormFieldKind"),
                         run.extras->formFieldKind == 2 ? QStringLiteral("checkbox") : QStringLiteral("text"));
    }
    writeRawXml(w, rewriteKeptXml(run.extras->fieldRaw));
    const QByteArray extra = rewriteKeptXml(run.extras->extraXml);
    if (!run.extras->formFieldRaw.isEmpty() && run.extras->formFieldKind == 2) {
        const QByteArray box = boxesAsShown(rewriteKeptXml(run.extras->formFieldRaw), run.text);
        // Kept XML that stood before the box in the source stays before it.
        if (run.extras->extraXmlAt == 0)
            writeRawXml(w, extra);
        writeRawXml(w, box);
        if (run.extras->extraXmlAt != 0)
            writeRawXml(w, extra);
        writeObjectsInRun(w, objectsInside);
    } else if (run.text.isEmpty() && !run.extras->fieldRaw.isEmpty()) {
        writeRawXml(w, extra);
        writeObjectsInRun(w, objectsInside);
    } else if (!extra.isEmpty() && run.extras->extraXmlAt >= 0 && run.extras->extraXmlAt < run.text.size()) {
        // Objects among the characters stand before the kept markup up to
        // its place, after it (and the number it shows) beyond.
        const int at = run.extras->extraXmlAt;
        const int skipped = countedNumberLength(extra, run.text.mid(at));
        QList<BxRunPlace> before;
        QList<BxRunPlace> beyond;
        for (BxRunPlace place : objectsInside) {
            if (place.offset <= at) {
                before.append(place);
            } else {
                place.offset -= at + skipped;
                beyond.append(place);
            }
        }
        BxHwpxChangeMark opening = mark;
        opening.end = false;
        if (at > 0) {
            writeTextWithObjects(w, run.text.left(at), before, tabFormat, tabIndex, marked ? &opening : nullptr);
            mark.begin = false;
        } else {
            writeObjectsInRun(w, before);
        }
        writeRawXml(w, extra);
        const QString after = run.text.mid(at + skipped);
        if (!after.isEmpty() || marked || !beyond.isEmpty())
            writeTextWithObjects(w, after, beyond, tabFormat, tabIndex, marked);
    } else if (!run.charFormat->ruby.rubyText.isEmpty() && !run.text.isEmpty()) {
        writeObjectsInRun(w, objectsInside);
        writeDutmal(w, run);
        writeRawXml(w, extra);
    } else {
        writeTextWithObjects(w, run.text, objectsInside, tabFormat, tabIndex, marked);
        writeRawXml(w, extra);
    }
    if (!element.staysOpen)
        w.writeEndElement();
}

} // namespace brixo::Hwpx
