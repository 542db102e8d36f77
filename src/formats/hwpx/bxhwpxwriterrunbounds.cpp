// The run elements of a paragraph the user typed into, as the file held
// them. The writer groups a paragraph's objects and words into run elements
// by their formats, where Hancom may have put a picture in a run of its own
// before one that opens with another picture, or the words after a picture
// into the picture's run. Once the section is written, a paragraph whose
// objects and controls stand as they were read gets the run elements of the
// file back: each run keeps its bounds and format, the words typed go into
// the run that held the words beside them.

#include "formats/hwpx/bxhwpxwriter_p.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QXmlStreamReader>

namespace brixo::Hwpx {

// Its own namespace: a unity build puts this file beside others of the writer.
namespace RunBounds {

struct Span
{
    qsizetype start = 0;
    qsizetype end = 0;
};

// A child of a run element: a text or anything else (an object, a control).
struct RunChild
{
    Span span;
    bool text = false;
};

struct Run
{
    Span span;
    Span startTag;
    QString charPr;
    bool otherAttributes = false;
    QList<RunChild> children;
};

// A paragraph at the section's own level and its run elements.
struct Paragraph
{
    QString id;
    QList<Run> runs;
    bool contiguous = true; // no other element stands between its runs
};

// The paragraphs of a section at its own level; empty when the text is not
// well-formed.
QList<Paragraph> paragraphsOf(const QString &text)
{
    QList<Paragraph> paragraphs;
    QXmlStreamReader reader(text);
    qsizetype before = 0;
    const auto next = [&] {
        const qsizetype from = reader.characterOffset();
        const QXmlStreamReader::TokenType token = reader.readNext();
        before = token == QXmlStreamReader::StartElement ? text.lastIndexOf(u'<', from) : from;
        return token;
    };
    while (!reader.atEnd() && next() != QXmlStreamReader::StartElement) {
    }
    // The section's root; its children are the paragraphs.
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = next();
        if (token == QXmlStreamReader::EndElement)
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() != u"p") {
            reader.skipCurrentElement();
            continue;
        }
        Paragraph paragraph;
        paragraph.id = reader.attributes().value(QLatin1String("id")).toString();
        bool afterRuns = false;
        while (!reader.atEnd() && next() != QXmlStreamReader::EndElement) {
            if (reader.tokenType() != QXmlStreamReader::StartElement)
                continue;
            if (reader.name() != u"run") {
                afterRuns = afterRuns || !paragraph.runs.isEmpty();
                reader.skipCurrentElement();
                continue;
            }
            if (afterRuns)
                paragraph.contiguous = false;
            Run run;
            run.span.start = before;
            for (const QXmlStreamAttribute &attribute : reader.attributes()) {
                if (attribute.qualifiedName() == u"charPrIDRef")
                    run.charPr = attribute.value().toString();
                else
                    run.otherAttributes = true;
            }
            run.startTag = {before, reader.characterOffset()};
            while (!reader.atEnd() && next() != QXmlStreamReader::EndElement) {
                if (reader.tokenType() != QXmlStreamReader::StartElement)
                    continue;
                RunChild child;
                child.span.start = before;
                child.text = reader.name() == u"t";
                reader.skipCurrentElement();
                child.span.end = reader.characterOffset();
                run.children.append(child);
            }
            run.span.end = reader.characterOffset();
            // A run written short (<hp:run .../>) has no end tag of its own.
            if (text.at(run.startTag.end - 2) == u'/')
                run.startTag.end = run.span.end;
            paragraph.runs.append(run);
        }
        paragraphs.append(paragraph);
    }
    if (reader.hasError())
        return {};
    return paragraphs;
}

// Where a child stands: its run and its index in that run.
struct Place
{
    int run = 0;
    int child = 0;
};

// The objects and controls of a paragraph in order, and the texts around
// them: segment k holds the texts between object k - 1 and object k.
struct Layout
{
    QList<Place> objects;
    QList<QList<Place>> segments;
};

Layout layoutOf(const Paragraph &paragraph)
{
    Layout layout;
    layout.segments.append(QList<Place>());
    for (int r = 0; r < paragraph.runs.size(); ++r) {
        const QList<RunChild> &children = paragraph.runs.at(r).children;
        for (int c = 0; c < children.size(); ++c) {
            if (children.at(c).text) {
                layout.segments.last().append(Place{r, c});
            } else {
                layout.objects.append(Place{r, c});
                layout.segments.append(QList<Place>());
            }
        }
    }
    return layout;
}

QString childText(const QString &text, const Paragraph &paragraph, const Place &place)
{
    const Span &span = paragraph.runs.at(place.run).children.at(place.child).span;
    return text.mid(span.start, span.end - span.start);
}

// The local name of an element's text.
QStringView elementName(QStringView element)
{
    qsizetype end = 1;
    while (end < element.size() && !element.at(end).isSpace() && element.at(end) != u'>' && element.at(end) != u'/')
        ++end;
    QStringView name = element.mid(1, end - 1);
    const qsizetype colon = name.indexOf(u':');
    return colon >= 0 ? name.mid(colon + 1) : name;
}

bool isEmptyText(QStringView element)
{
    if (element.endsWith(u"/>"))
        return !element.chopped(2).contains(u'>');
    return element.mid(element.indexOf(u'>') + 1) == u"</hp:t>";
}

// Two texts written one after the other in one run, as one text element:
// the writer parts the words typed from those read when their formats differ
// only in what the run element does not say.
QString joinedTexts(const QString &texts, const QString &element)
{
    static const QString open = QStringLiteral("<hp:t>");
    static const QString close = QStringLiteral("</hp:t>");
    if (texts.isEmpty())
        return element;
    if (isEmptyText(element) && texts.startsWith(open))
        return texts;
    if (isEmptyText(texts) && element.startsWith(open))
        return element;
    if (texts.endsWith(close) && element.startsWith(open))
        return texts.chopped(close.size()) + element.mid(open.size());
    return texts + element;
}

// An object that stands in front of or behind the words, not set as a
// character: the words around it do not move for it.
bool floats(QStringView element)
{
    const QStringView tag = element.left(element.indexOf(u'>') + 1);
    return (tag.contains(u"textWrap=\"IN_FRONT_OF_TEXT\"") || tag.contains(u"textWrap=\"BEHIND_TEXT\""))
           && element.contains(u"treatAsChar=\"0\"") && !element.contains(u"treatAsChar=\"1\"");
}

// Whether a segment holds no words: no texts, or only empty ones.
bool holdsNoWords(const QString &text, const Paragraph &paragraph, const QList<Place> &segment)
{
    for (const Place &place : segment) {
        if (!isEmptyText(childText(text, paragraph, place)))
            return false;
    }
    return true;
}

// Puts the written objects in the order the file held them where the writer
// wrote objects standing at one place (no words between them, on either
// side) in another order: a drawing object before markup kept from the file
// that stood before it, say. Objects are matched by element name, in order;
// the empty texts the writer left between objects it reorders go. False
// when the objects do not pair off so.
bool alignObjects(const QString &written, const Paragraph &w, Layout &wl, const QString &source,
                  const Paragraph &s, const Layout &sl)
{
    const qsizetype count = wl.objects.size();
    qsizetype from = 0;
    while (from < count) {
        // The stretch of objects from `from` with no words between them,
        // written and read.
        qsizetype to = from + 1;
        while (to < count && holdsNoWords(written, w, wl.segments.at(to))
               && holdsNoWords(source, s, sl.segments.at(to)))
            ++to;
        // The written objects of the stretch by name, each name's in order.
        QHash<QString, QList<Place>> byName;
        for (qsizetype k = from; k < to; ++k)
            byName[elementName(childText(written, w, wl.objects.at(k))).toString()].append(wl.objects.at(k));
        QList<Place> order;
        for (qsizetype k = from; k < to; ++k) {
            QList<Place> &named = byName[elementName(childText(source, s, sl.objects.at(k))).toString()];
            if (named.isEmpty())
                return false;
            order.append(named.takeFirst());
        }
        bool moved = false;
        for (qsizetype k = from; k < to; ++k) {
            moved = moved || order.at(k - from).run != wl.objects.at(k).run
                    || order.at(k - from).child != wl.objects.at(k).child;
        }
        if (moved) {
            for (qsizetype k = from; k < to; ++k) {
                wl.objects[k] = order.at(k - from);
                if (k > from)
                    wl.segments[k].clear();
            }
        }
        from = to;
    }
    return true;
}

// What a text element holds between its tags.
QString textInside(const QString &element)
{
    if (element.isEmpty() || isEmptyText(element))
        return {};
    const qsizetype open = element.indexOf(u'>') + 1;
    const qsizetype close = element.lastIndexOf(QLatin1String("</hp:t>"));
    return close >= open ? element.mid(open, close - open) : QString();
}

// The texts of a segment read in several runs, all of one format, with the
// words written there: where those are the words read with words typed
// before or after them (in that format too), every read text stays and the
// typed words go into the first or the last one. False otherwise.
bool spreadOverRuns(const Paragraph &w, const QList<Place> &wrote, const QString &texts,
                    const QString &source, const Paragraph &s, const QList<Place> &read,
                    QHash<QPair<int, int>, QString> &replaced)
{
    const QString format = s.runs.at(read.constFirst().run).charPr;
    QString readWords;
    for (const Place &place : read) {
        const QString element = childText(source, s, place);
        if (s.runs.at(place.run).charPr != format || (!isEmptyText(element) && !element.startsWith(u"<hp:t>")))
            return false;
        readWords += textInside(element);
    }
    for (const Place &place : wrote) {
        if (w.runs.at(place.run).charPr != format)
            return false;
    }
    if (!texts.isEmpty() && !isEmptyText(texts) && !texts.startsWith(u"<hp:t>"))
        return false;
    const QString writtenWords = textInside(texts);
    if (writtenWords.size() < readWords.size() || readWords.isEmpty() || writtenWords.contains(u'<'))
        return false;
    const bool after = writtenWords.startsWith(readWords);
    if (!after && !writtenWords.endsWith(readWords))
        return false;
    const QString typed = after ? writtenWords.mid(readWords.size()) : writtenWords.left(writtenWords.size() - readWords.size());
    // The read text the typed words go into: the last (first) holding words.
    qsizetype target = -1;
    for (qsizetype i = 0; i < read.size(); ++i) {
        const qsizetype k = after ? read.size() - 1 - i : i;
        if (!textInside(childText(source, s, read.at(k))).isEmpty()) {
            target = k;
            break;
        }
    }
    if (target < 0)
        return false;
    for (qsizetype i = 0; i < read.size(); ++i) {
        QString element = childText(source, s, read.at(i));
        if (i == target)
            element = after ? element.left(element.lastIndexOf(QLatin1String("</hp:t>"))) + typed + QLatin1String("</hp:t>")
                            : element.left(6) + typed + element.mid(6);
        replaced.insert({read.at(i).run, read.at(i).child}, element);
    }
    return true;
}

// The written paragraph's runs cut as the read one's were; empty when that
// cannot be done without moving a word, an object or a format.
QString runsAsRead(const QString &written, const Paragraph &w, const QString &source, const Paragraph &s)
{
    if (w.runs.isEmpty() || s.runs.isEmpty() || !w.contiguous || !s.contiguous)
        return {};
    for (const Run &run : w.runs) {
        if (run.otherAttributes)
            return {};
    }
    Layout wl = layoutOf(w);
    const Layout sl = layoutOf(s);
    if (wl.objects.size() != sl.objects.size() || !alignObjects(written, w, wl, source, s, sl))
        return {};
    // Words written before a floating object, where the file had none but
    // held an empty text after it, go into that text: the object's place
    // among the characters is only where it is anchored.
    for (qsizetype k = 0; k < wl.objects.size(); ++k) {
        const QList<Place> &next = sl.segments.at(k + 1);
        if (sl.segments.at(k).isEmpty() && !wl.segments.at(k).isEmpty() && wl.segments.at(k + 1).isEmpty()
            && next.size() == 1 && isEmptyText(childText(source, s, next.constFirst()))
            && floats(childText(written, w, wl.objects.at(k)))) {
            wl.segments[k + 1] = wl.segments.at(k);
            wl.segments[k].clear();
        }
    }
    // A run the writer added without children (the format of the
    // paragraph's mark) goes where the file had none, if the file had runs
    // of that format.
    QStringList formats;
    for (const Run &run : s.runs)
        formats.append(run.charPr);
    for (const Run &run : w.runs) {
        if (run.children.isEmpty() && !formats.contains(run.charPr))
            return {};
    }
    // For each child of the read runs, what takes its place; texts of a
    // segment go into the read run that held its texts.
    QHash<QPair<int, int>, QString> replaced;   // read child -> written markup
    QHash<QPair<int, int>, QString> insertedAt; // written texts put before a read child
    QHash<int, QString> appended;               // written texts put at the end of a read run
    for (qsizetype k = 0; k < sl.objects.size(); ++k) {
        const Place &at = sl.objects.at(k);
        replaced.insert({at.run, at.child}, childText(written, w, wl.objects.at(k)));
    }
    for (qsizetype k = 0; k < sl.segments.size(); ++k) {
        const QList<Place> &read = sl.segments.at(k);
        const QList<Place> &wrote = wl.segments.at(k);
        QString texts;
        for (const Place &place : wrote)
            texts = joinedTexts(texts, childText(written, w, place));
        // The same texts in the same formats: nothing to move.
        bool same = read.size() == wrote.size();
        for (qsizetype i = 0; same && i < read.size(); ++i) {
            same = s.runs.at(read.at(i).run).charPr == w.runs.at(wrote.at(i).run).charPr
                   && childText(source, s, read.at(i)) == childText(written, w, wrote.at(i));
        }
        if (same) {
            for (qsizetype i = 0; i < read.size(); ++i)
                replaced.insert({read.at(i).run, read.at(i).child}, childText(written, w, wrote.at(i)));
            continue;
        }
        // The run that holds the segment's texts as read: the one run its
        // texts stood in, else the one run the segment lies in.
        int home = -1;
        if (!read.isEmpty()) {
            home = read.constFirst().run;
            bool oneRun = true;
            for (const Place &place : read)
                oneRun = oneRun && place.run == home;
            if (!oneRun) {
                // Texts read in several runs of one format (an empty run of
                // another between them, say): the words typed before or
                // after them go into the first or the last, the runs stay.
                if (!spreadOverRuns(w, wrote, texts, source, s, read, replaced))
                    return {};
                continue;
            }
        } else {
            const int first = k > 0 ? sl.objects.at(k - 1).run : 0;
            const int last = k < sl.objects.size() ? sl.objects.at(k).run : int(s.runs.size()) - 1;
            if (first != last && !wrote.isEmpty())
                return {};
            home = first;
        }
        for (const Place &place : wrote) {
            if (w.runs.at(place.run).charPr != s.runs.at(home).charPr)
                return {};
        }
        if (!read.isEmpty()) {
            // An empty text as read stays where nothing was written; words
            // read here and written nowhere here were deleted or stand
            // elsewhere now, and go.
            bool keepRead = wrote.isEmpty();
            for (qsizetype i = 0; keepRead && i < read.size(); ++i)
                keepRead = isEmptyText(childText(source, s, read.at(i)));
            for (qsizetype i = 0; i < read.size(); ++i) {
                const Place &place = read.at(i);
                if (keepRead)
                    replaced.insert({place.run, place.child}, childText(source, s, place));
                else
                    replaced.insert({place.run, place.child}, i == 0 ? texts : QString());
            }
        } else if (!texts.isEmpty()) {
            if (k < sl.objects.size() && sl.objects.at(k).run == home)
                insertedAt[{home, sl.objects.at(k).child}] += texts;
            else
                appended[home] += texts;
        }
    }
    QString runs;
    for (int r = 0; r < s.runs.size(); ++r) {
        const Run &run = s.runs.at(r);
        const QString tag = source.mid(run.startTag.start, run.startTag.end - run.startTag.start);
        if (run.startTag.end == run.span.end && !appended.contains(r)) {
            runs += tag;
            continue;
        }
        const bool shortRun = run.startTag.end == run.span.end;
        runs += shortRun ? tag.chopped(2) + u'>' : tag;
        // The white space the file held between a run's children stays.
        qsizetype from = run.startTag.end;
        for (int c = 0; c < run.children.size(); ++c) {
            const Span &child = run.children.at(c).span;
            runs += QStringView(source).mid(from, child.start - from);
            runs += insertedAt.value({r, c});
            const auto found = replaced.constFind({r, c});
            runs += found != replaced.constEnd() ? *found : source.mid(child.start, child.end - child.start);
            from = child.end;
        }
        runs += appended.value(r);
        if (shortRun)
            runs += QStringLiteral("</hp:run>");
        else
            runs += QStringView(source).mid(from, run.span.end - from);
    }
    return runs;
}

} // namespace RunBounds

void restoreRunBounds(QByteArray &section, const QByteArray &source)
{
    using namespace RunBounds;
    if (source.isEmpty())
        return;
    const QString sourceText = QString::fromUtf8(source);
    const QString text = QString::fromUtf8(section);
    const QList<Paragraph> read = paragraphsOf(sourceText);
    const QList<Paragraph> written = paragraphsOf(text);
    if (read.isEmpty() || written.isEmpty())
        return;
    // A written paragraph is matched with the read one of its id where
    // that id is found once on each side, else by its place when both sides
    // hold as many paragraphs.
    QHash<QString, int> readIds;
    QHash<QString, int> writtenIds;
    for (const Paragraph &p : read)
        ++readIds[p.id];
    for (const Paragraph &p : written)
        ++writtenIds[p.id];
    QHash<QString, int> readById;
    for (int i = 0; i < read.size(); ++i)
        readById.insert(read.at(i).id, i);
    QString out;
    qsizetype copied = 0;
    for (int i = 0; i < written.size(); ++i) {
        const Paragraph &p = written.at(i);
        int match = -1;
        if (!p.id.isEmpty() && readIds.value(p.id) == 1 && writtenIds.value(p.id) == 1)
            match = readById.value(p.id);
        else if (read.size() == written.size())
            match = i;
        if (match < 0 || p.runs.isEmpty())
            continue;
        const QString runs = runsAsRead(text, p, sourceText, read.at(match));
        const qsizetype start = p.runs.constFirst().span.start;
        const qsizetype end = p.runs.constLast().span.end;
        if (runs.isEmpty() || QStringView(text).mid(start, end - start) == runs)
            continue;
        out += QStringView(text).mid(copied, start - copied);
        out += runs;
        copied = end;
    }
    if (copied == 0)
        return;
    out += QStringView(text).mid(copied);
    section = out.toUtf8();
}

} // namespace brixo::Hwpx
