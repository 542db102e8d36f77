// OWPML paragraphs: attributes, runs with their inline text, links, tracked
// changes, check boxes, and the authored line layout of the paragraph.

#include "formats/hwpx/bxhwpxparser_p.h"

#include "doc/bxconnector.h"
#include "doc/bximage.h"
#include "doc/bxparagraph.h"
#include "doc/bxshape.h"
#include "doc/bxshapegroup.h"
#include "doc/bxtable.h"
#include "formats/hwpx/bxhwpxhelpers.h"
#include "package/bxxmlcapture.h"
#include "package/bxxmlwalk.h"

#include <QVarLengthArray>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <array>
#include <cmath>

using namespace brixo::Doc;

namespace brixo::Hwpx {

namespace {

using PendingSizes = std::array<size_t, 5>;

PendingSizes pendingSizes(const BxHwpxParserPrivate &d)
{
    return {d.pendingTables.size(), d.pendingPictures.size(), d.pendingShapes.size(),
            d.pendingShapeGroups.size(), d.pendingConnectors.size()};
}

bool isTrue(QStringView value)
{
    return value == u"true" || value == u"1";
}

// Working state of one paragraph.
struct ParagraphState
{
    int runCounter = 0;
    // The formats as the file's table of formats holds them, shared.
    std::optional<BxShared<BxCharFormat>> runFormat;      // format of the last run element
    std::optional<BxShared<BxCharFormat>> firstRunFormat; // format of the first plain run
    bool leadControlSeen = false;
    bool leadControlsOnly = true;
};

// The tab widths a paragraph's text records, gathered over one run and then
// added to the paragraph's format: a paragraph without tabs keeps sharing the
// format it was given.
struct AuthoredTabs
{
    QList<double> widths;
    QList<int> types;
    QList<int> leaders;

    void moveInto(BxParagraph &paragraph)
    {
        if (widths.isEmpty() && types.isEmpty() && leaders.isEmpty())
            return;
        BxAuthoredTabs &tabs = paragraph.lines.ref().authoredTabs.ref();
        tabs.widths += widths;
        tabs.types += types;
        tabs.leaders += leaders;
        widths.clear();
        types.clear();
        leaders.clear();
    }
};

bool sameChange(const BxHwpxOpenChange &a, const BxHwpxOpenChange &b)
{
    return a.type == b.type && a.author == b.author && a.date == b.date;
}

void applyOpenChange(BxRun &run, const BxHwpxOpenChange &change)
{
    if (change.type == 0)
        return;
    BxRunExtras &x = run.extras.ref();
    x.changeType = change.type;
    x.changeAuthor = change.author;
    x.changeDate = change.date;
    x.previousCharFormat.reset();
}

// One "lineseg" of the authored layout.
struct LineSegment
{
    double vertSize = 0.0;
    double spacing = 0.0;
    double textHeight = 0.0;
    double baseline = 0.0;
};

} // namespace

// From a text offset of a run on, the tracked change in force.
struct ChangeSpan
{
    int at = 0;
    BxHwpxOpenChange change;
};

// Calls `visit` for every object that joined a pending list after `before`.
template<typename Visit>
static void forEachNewObject(const BxHwpxParserPrivate &d, const PendingSizes &before, Visit visit)
{
    for (size_t i = before[0]; i < d.pendingTables.size(); ++i)
        visit(d.pendingTables[i].get());
    for (size_t i = before[1]; i < d.pendingPictures.size(); ++i)
        visit(d.pendingPictures[i].get());
    for (size_t i = before[2]; i < d.pendingShapes.size(); ++i)
        visit(d.pendingShapes[i].get());
    for (size_t i = before[3]; i < d.pendingShapeGroups.size(); ++i)
        visit(d.pendingShapeGroups[i].get());
    for (size_t i = before[4]; i < d.pendingConnectors.size(); ++i)
        visit(d.pendingConnectors[i].get());
}

// Gives every object that joined a pending list after `before` the tracked
// insertion or deletion it stood in.
static void applyObjectChange(BxHwpxParserPrivate &d, const PendingSizes &before, const BxHwpxOpenChange &change)
{
    if (change.type != 1 && change.type != 2)
        return;
    forEachNewObject(d, before, [&](BxBlock *block) {
        block->extras.edit([&](BxBlockExtras &x) {
            x.changeType = change.type;
            x.changeAuthor = change.author;
            x.changeDate = change.date;
        });
    });
}

// Gives every object that joined a pending list after `before` the anchor of
// the run child that brought it in.
static void anchorNewObjects(BxHwpxParserPrivate &d, const PendingSizes &before, int runCount,
                             int textLength, const BxCharFormat &format)
{
    const QPair<int, int> anchor(runCount, textLength);
    forEachNewObject(d, before, [&](const BxBlock *block) {
        d.anchorPositions.insert(block, anchor);
        d.anchorFormats.insert(block, format);
    });
}

static void readHyperLink(BxHwpxParserPrivate &d, QXmlStreamReader &reader,
                          BxParagraph &paragraph, ParagraphState &state)
{
    QString url;
    QString tooltip;
    QString target;
    {
        // Dropped before the children are read: a copy held across readNext()
        // would make the stream reader copy its attribute list.
        const QXmlStreamAttributes attributes = reader.attributes();
        url = attributes.value(QLatin1String("url")).toString();
        tooltip = attributes.value(QLatin1String("tooltip")).toString();
        target = attributes.value(QLatin1String("target")).toString();
    }
    int type = 0;
    QString bookmark;
    if (url.startsWith(QLatin1Char('#'))) {
        type = 3;
        bookmark = url.mid(1);
    } else if (url.startsWith(QLatin1String("mailto:"))) {
        type = 1;
    } else if (url.startsWith(QLatin1String("file://"))) {
        type = 2;
    }

    AuthoredTabs tabs;
    readXmlUntilEndTag(reader, u"hyperLink", [&] {
        if (reader.name() != u"run") {
            reader.skipCurrentElement();
            return;
        }
        BxRun run;
        auto &extras = run.extras.ref();
        extras.linkUrl = url;
        extras.linkTooltip = tooltip;
        extras.linkTargetType = type;
        extras.linkTarget = target;
        extras.linkBookmarkName = bookmark;
        const int id = hwpxInt(reader.attributes().value(QLatin1String("charPrIDRef")));
        const auto found = d.charFormatsById.constFind(id);
        state.runFormat = found != d.charFormatsById.constEnd() ? *found : BxShared<BxCharFormat>();
        if (state.runCounter == 0)
            state.leadControlsOnly = false;
        ++state.runCounter;
        if (found != d.charFormatsById.constEnd())
            run.charFormat = *found;
        // A link's text takes the change in force at its start, or the first
        // one a mark inside it opens.
        applyOpenChange(run, d.openChange);
        const BxHwpxMarkHandler onMark = [&](QStringView name, const QXmlStreamAttributes &attributes) {
            d.applyTrackMark(name, attributes);
            if (run.extras->changeType == 0)
                applyOpenChange(run, d.openChange);
        };
        readXmlUntilEndTag(reader, u"run", [&] {
            if (reader.name() == u"t")
                readRunText(reader, run.text, &tabs.widths, &tabs.types, &tabs.leaders, onMark);
        });
        tabs.moveInto(paragraph);
        if (!run.text.isEmpty())
            paragraph.runs.append(std::move(run));
    });
}

static void appendTab(AuthoredTabs &tabs, const QXmlStreamAttributes &attributes)
{
    bool ok = false;
    const double width = attributes.value(QLatin1String("width")).toDouble(&ok);
    tabs.widths.append(ok && std::isfinite(width) ? width / 100.0 : -1.0);
    tabs.types.append(hwpxInt(attributes.value(QLatin1String("type"))));
    tabs.leaders.append(hwpxInt(attributes.value(QLatin1String("leader"))));
}

static void readCheckButton(BxHwpxParserPrivate &d, QXmlStreamReader &reader, BxRun &run)
{
    {
        const QXmlStreamAttributes attributes = reader.attributes();
        run.text += attributes.value(QLatin1String("value")) == u"CHECKED" ? QChar(0x2611)
                                                                            : QChar(0x2610);
        QString caption = attributes.value(QLatin1String("caption")).toString();
        caption.replace(QLatin1String("&&"), QLatin1String("&"));
        if (!caption.isEmpty())
            run.text += QLatin1Char(' ') + caption;
        run.extras.ref().formFieldName = attributes.value(QLatin1String("name")).toString();
    }
    QByteArray raw = captureXmlSubtree(reader);
    d.injectCharPrAttributes(raw);
    // A second box in the run goes on after the first and what followed it.
    if (run.extras->formFieldKind == 2 && !run.extras->formFieldRaw.isEmpty() && !raw.isEmpty())
        raw = run.extras->formFieldRaw + '\n' + raw;
    run.extras.ref().formFieldRaw = raw;
    run.extras.ref().formFieldKind = 2;
}

// Applies the attributes of a run element; true for the paragraph's first run.
static bool startRun(BxHwpxParserPrivate &d, const QXmlStreamAttributes &attributes, BxRun &run,
                     ParagraphState &state)
{
    const int id = hwpxInt(attributes.value(QLatin1String("charPrIDRef")));
    const auto found = d.charFormatsById.constFind(id);
    state.runFormat = found != d.charFormatsById.constEnd() ? *found : BxShared<BxCharFormat>();
    const bool firstRun = state.runCounter == 0;
    if (firstRun)
        state.firstRunFormat = state.runFormat;
    ++state.runCounter;
    if (found != d.charFormatsById.constEnd())
        run.charFormat = *found;

    // The marks are looked up by local name: the writer puts them in the
    // paragraph namespace, so they arrive as "hp:bxTrackType" and so on.
    const auto localValue = [&attributes](QStringView name) {
        for (const QXmlStreamAttribute &attribute : attributes) {
            if (attribute.name() == name)
                return attribute.value();
        }
        return QStringView();
    };
    const QStringView trackType = localValue(u"bxTrackType");
    if (trackType == u"ins") {
        run.extras.ref().changeType = 1;
    } else if (trackType == u"del") {
        run.extras.ref().changeType = 2;
    } else if (trackType == u"fmt") {
        run.extras.ref().changeType = 3;
        const int previous = hwpxInt(localValue(u"bxTrackPrevCharPrIDRef"));
        const auto prev = d.charFormatsById.constFind(previous);
        if (prev != d.charFormatsById.constEnd())
            run.extras.ref().previousCharFormat = *prev;
    }
    if (!trackType.isEmpty()) {
        run.extras.ref().changeAuthor = localValue(u"bxTrackAuthor").toString();
        const int changeId = hwpxId(localValue(u"bxTrackTcId"));
        if (changeId >= 0 && run.extras->changeType != 0)
            d.applyTrackChangeId(changeId, run);
    }
    for (const QXmlStreamAttribute &attribute : attributes) {
        const QStringView name = attribute.name();
        if (name == u"bxBookmark")
            run.extras.ref().bookmarkName = attribute.value().toString();
        else if (name == u"bxCrossRef")
            run.extras.ref().crossRefTarget = attribute.value().toString();
        else if (name == u"bxFormField")
            run.extras.ref().formFieldName = attribute.value().toString();
        else if (name == u"bxFormFieldKind")
            run.extras.ref().formFieldKind = attribute.value() == u"checkbox" ? 2 : 1;
    }
    return firstRun;
}

// Appends a run cut into one piece per tracked change in force over its
// text. Kept markup goes with the piece holding its place; objects anchored
// in the run move to the piece and offset that hold their anchor.
static void appendTrackedRun(BxHwpxParserPrivate &d, BxParagraph &paragraph, BxRun run,
                             const QList<ChangeSpan> &spans, const PendingSizes &atRunStart)
{
    if (spans.size() == 1 || run.extras->formFieldKind != 0 || !run.extras->fieldRaw.isEmpty()) {
        // Nothing to cut (or a field that must stay whole): the first change
        // in force over the run marks it all.
        for (const ChangeSpan &span : spans) {
            if (span.change.type != 0) {
                applyOpenChange(run, span.change);
                break;
            }
        }
        paragraph.runs.append(std::move(run));
        return;
    }

    const int textLength = int(run.text.size());
    QList<BxRun> pieces;
    QList<int> starts;
    for (qsizetype i = 0; i < spans.size(); ++i) {
        const int start = std::min(spans.at(i).at, textLength);
        const int end = i + 1 < spans.size() ? std::min(spans.at(i + 1).at, textLength) : textLength;
        if (end <= start)
            continue;
        BxRun piece = run;
        piece.text = run.text.mid(start, end - start);
        const bool first = pieces.isEmpty();
        if (!piece.extras.isNull()) {
            piece.extras.edit([first](BxRunExtras &x) {
                x.extraXml.clear();
                x.extraXmlAt = -1;
                if (!first)
                    x.bookmarkName.clear();
            });
        }
        applyOpenChange(piece, spans.at(i).change);
        pieces.append(std::move(piece));
        starts.append(start);
    }
    if (pieces.isEmpty()) {
        applyOpenChange(run, spans.constLast().change);
        paragraph.runs.append(std::move(run));
        return;
    }
    const auto pieceAt = [&](int offset) {
        qsizetype k = starts.size() - 1;
        while (k > 0 && starts.at(k) > offset)
            --k;
        return k;
    };
    if (!run.extras->extraXml.isEmpty()) {
        const qsizetype k = run.extras->extraXmlAt < 0 ? pieces.size() - 1 : pieceAt(run.extras->extraXmlAt);
        pieces[k].extras.ref().extraXml = run.extras->extraXml;
        pieces[k].extras.ref().extraXmlAt = run.extras->extraXmlAt < 0 ? -1 : run.extras->extraXmlAt - starts.at(k);
    }
    const int index = int(paragraph.runs.size());
    forEachNewObject(d, atRunStart, [&](const BxBlock *block) {
        const auto found = d.anchorPositions.find(block);
        if (found == d.anchorPositions.end() || found->first != index)
            return;
        const qsizetype k = pieceAt(found->second);
        *found = QPair<int, int>(index + int(k), found->second - starts.at(k));
    });
    for (BxRun &piece : pieces)
        paragraph.runs.append(std::move(piece));
}

// The run element being read: from which text offset each tracked change is in
// force, and the objects read before it began.
struct BxHwpxRunCut
{
    QList<ChangeSpan> spans;
    PendingSizes atStart;
};

void BxHwpxParserPrivate::appendRunPiece(BxParagraph &paragraph, BxRun &run)
{
    if (runCut) {
        appendTrackedRun(*this, paragraph, run, runCut->spans, runCut->atStart);
        runCut->spans = {{0, openChange}};
        runCut->atStart = pendingSizes(*this);
    } else {
        paragraph.runs.append(run);
    }
    run.text.clear();
    // A record left at its defaults goes, or every later piece would copy it.
    // The piece that goes on stands in the element of the one appended.
    run.extras.edit([](BxRunExtras &x) {
        x.sharedElement = 1;
        x.fieldRaw.clear();
        // The appended piece keeps the raw markup it already carried; the piece
        // that goes on must not carry it again, or a writer would put the same
        // control into the file twice.
        x.extraXml.clear();
        x.extraXmlAt = -1;
        // So does a bookmark: it marks where the run began.
        x.bookmarkName.clear();
        if (!x.formFieldRaw.isEmpty()) {
            // A check box stays with the piece that shows it.
            x.formFieldRaw.clear();
            x.formFieldName.clear();
            x.formFieldKind = 0;
        }
    });
}

// hp:dutmal: a main text with its reading set over or under it. The main
// text is the paragraph's, a piece of the run's element of its own whose
// format carries the reading; the attributes go with the reading as read.
// A dutmal without a main text shows nothing and is kept as it stands.
static void readDutmal(BxHwpxParserPrivate &d, QXmlStreamReader &reader, BxParagraph &paragraph, BxRun &run)
{
    const QByteArray raw = captureXmlSubtree(reader);
    QXmlStreamReader dutmal(raw);
    dutmal.setNamespaceProcessing(false);
    BxRuby ruby;
    QString kept;
    int sizeRatio = 0;
    while (!dutmal.atEnd()) {
        if (dutmal.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = dutmal.qualifiedName();
        if (name == u"hp:mainText") {
            ruby.baseText += dutmal.readElementText(QXmlStreamReader::SkipChildElements);
        } else if (name == u"hp:subText") {
            ruby.rubyText += dutmal.readElementText(QXmlStreamReader::SkipChildElements);
        } else if (name == u"hp:dutmal") {
            for (const QXmlStreamAttribute &attribute : dutmal.attributes()) {
                if (!kept.isEmpty())
                    kept += QLatin1Char(' ');
                kept += attribute.qualifiedName().toString() + QLatin1String("=\"")
                        + attribute.value().toString().toHtmlEscaped() + QLatin1Char('"');
                const QStringView value = attribute.value();
                if (attribute.qualifiedName() == u"posType")
                    ruby.below = value == u"BOTTOM";
                else if (attribute.qualifiedName() == u"align")
                    ruby.alignment = value == u"LEFT"     ? RubyLeft
                                     : value == u"RIGHT"  ? RubyRight
                                     : value == u"CENTER" ? RubyCenter
                                                          : RubyDistribute;
                else if (attribute.qualifiedName() == u"szRatio")
                    sizeRatio = hwpxInt(value);
            }
        }
    }
    if (ruby.baseText.isEmpty() || ruby.rubyText.isEmpty()) {
        d.keepControlInRun(paragraph, run, raw);
        return;
    }
    // The reading's size: its share of the base's (szRatio, percent), half
    // of it when the file leaves that to the program.
    const double baseSize = run.charFormat->fontSize > 0 ? run.charFormat->fontSize : 10.0;
    ruby.fontSize = sizeRatio > 0 && sizeRatio <= 100 ? baseSize * sizeRatio / 100 : baseSize / 2;
    ruby.keptProperties = kept;
    if (!run.text.isEmpty() || !run.extras->extraXml.isEmpty() || !run.extras->fieldRaw.isEmpty())
        d.appendRunPiece(paragraph, run);
    const BxShared<BxCharFormat> plain = run.charFormat;
    BxCharFormat format = run.charFormat;
    format.ruby = ruby;
    run.charFormat = std::move(format);
    run.text = ruby.baseText;
    d.appendRunPiece(paragraph, run);
    run.charFormat = plain;
}

static void readRun(BxHwpxParserPrivate &d, QXmlStreamReader &reader, BxParagraph &paragraph,
                    ParagraphState &state)
{
    BxRun run;
    // The attribute list is a temporary here: a copy held while the children
    // are read would make the stream reader copy its list on every element.
    const bool firstRun = startRun(d, reader.attributes(), run, state);

    // Insert and delete marks may stand anywhere in the text, and a change
    // may run on over runs and paragraphs: the run is cut where one begins
    // or ends.
    BxHwpxRunCut cut{{{0, d.openChange}}, pendingSizes(d)};
    BxHwpxRunCut *const outerCut = std::exchange(d.runCut, &cut);
    QList<ChangeSpan> &spans = cut.spans;
    const BxHwpxMarkHandler onMark = [&](QStringView name, const QXmlStreamAttributes &attributes) {
        d.applyTrackMark(name, attributes);
        const int at = int(run.text.size());
        if (spans.constLast().at == at) {
            spans.last().change = d.openChange;
            if (spans.size() > 1 && sameChange(spans.at(spans.size() - 2).change, d.openChange))
                spans.removeLast();
        } else if (!sameChange(spans.constLast().change, d.openChange)) {
            spans.append({at, d.openChange});
        }
    };

    AuthoredTabs tabs;
    // Whether objects stood in the element before its first text.
    const int firstPiece = int(paragraph.runs.size());
    bool objectsOpenElement = false;
    readXmlUntilEndTag(reader, u"run", [&] {
        const PendingSizes before = pendingSizes(d);
        const int runCount = int(paragraph.runs.size());
        const int textLength = int(run.text.size());
        const QStringView name = reader.name();
        if (firstRun) {
            if (name == u"secPr" || name == u"ctrl")
                state.leadControlSeen = true;
            else
                state.leadControlsOnly = false;
        }

        if (name == u"t") {
            readRunText(reader, run.text, &tabs.widths, &tabs.types, &tabs.leaders, onMark);
            // The empty text Hancom writes after a field's control (its end,
            // mostly) goes with the control, so that a save writes the run
            // as it stood.
            if (run.text.isEmpty() && run.extras->extraXml.isEmpty()
                && run.extras->fieldRaw.endsWith("</hp:ctrl>"))
                run.extras.ref().fieldRaw += QByteArrayLiteral("<hp:t/>");
            // So does the empty text after a check box, with the box.
            else if (run.text.size() == textLength && run.extras->formFieldKind == 2
                     && run.extras->formFieldRaw.endsWith("</hp:checkBtn>"))
                run.extras.ref().formFieldRaw += QByteArrayLiteral("<hp:t/>");
        } else if (isTrackChangeMark(name)) {
            onMark(name, reader.attributes());
            reader.skipCurrentElement();
        } else if (name == u"fwSpace") {
            run.text += QChar(0x2005);
            reader.skipCurrentElement();
        } else if (name == u"lineBreak") {
            run.text += QLatin1Char('\n');
            reader.skipCurrentElement();
        } else if (name == u"nbSpace") {
            run.text += QChar(0x00A0);
            reader.skipCurrentElement();
        } else if (name == u"tab") {
            run.text += QLatin1Char('\t');
            appendTab(tabs, reader.attributes());
            reader.skipCurrentElement();
        } else if (name == u"hypen") {
            run.text += QChar(0x00AD);
            reader.skipCurrentElement();
        } else if (name == u"checkBtn") {
            readCheckButton(d, reader, run);
        } else if (name == u"dutmal") {
            readDutmal(d, reader, paragraph, run);
        } else {
            // An object may take the paragraph's format as its anchor's.
            tabs.moveInto(paragraph);
            // An object between the marks of an insertion or deletion is
            // part of it; the marks inside it (its caption's) end none of
            // the text's.
            const BxHwpxOpenChange atObject = d.openChange;
            const bool isObject = d.readRunObject(reader, paragraph, run);
            if (isObject) {
                d.openChange = atObject;
                applyObjectChange(d, before, atObject);
            } else {
                QByteArray raw = captureXmlSubtree(reader);
                // Kept markup names character properties by the source's ids:
                // carry the formats along so that a writer can renumber them.
                d.injectCharPrAttributes(raw);
                if (!raw.isEmpty() && run.extras->formFieldKind == 2 && !run.extras->formFieldRaw.isEmpty()) {
                    // A control after a check box goes on after it, so that
                    // the run's controls are written in the order they stood.
                    run.extras.ref().formFieldRaw.append('\n');
                    run.extras.ref().formFieldRaw.append(raw);
                } else {
                    // Markup kept earlier in the run with words since (a
                    // composed character, the space, another) stays with the
                    // words before this.
                    d.keepControlInRun(paragraph, run, raw);
                }
            }
        }
        anchorNewObjects(d, before, runCount, textLength, run.charFormat);
        if (pendingSizes(d) != before && run.text.isEmpty() && paragraph.runs.size() == firstPiece)
            objectsOpenElement = true;
    });
    tabs.moveInto(paragraph);

    if (!d.pendingFieldPath.isEmpty() && run.extras->linkUrl.isEmpty() && !run.text.isEmpty())
        run.extras.ref().linkUrl = d.pendingFieldPath;
    // A run without text stays when it holds a bookmark: a point bookmark
    // (a heading's table-of-contents mark, say) is such a run.
    if (!run.text.isEmpty() || !run.extras->extraXml.isEmpty() || !run.extras->fieldRaw.isEmpty()
        || !run.extras->formFieldRaw.isEmpty() || !run.extras->bookmarkName.isEmpty())
        appendTrackedRun(d, paragraph, std::move(run), spans, cut.atStart);
    if (objectsOpenElement && paragraph.runs.size() > firstPiece
        && paragraph.runs.at(firstPiece).extras->sharedElement == 0)
        paragraph.runs[firstPiece].extras.ref().sharedElement = 2;
    d.runCut = outerCut;
}

static void readLineSegments(BxHwpxParserPrivate &d, QXmlStreamReader &reader,
                             BxParagraph &paragraph, const PendingSizes &atStart)
{
    QVarLengthArray<LineSegment, 4> segments;
    QVarLengthArray<int, 4> starts;
    // The segments as read, every attribute kept, for a save that leaves
    // the paragraph's text as it is.
    BxLineSegments kept;
    walkXmlChildren(reader, [&] {
        if (reader.name() != u"lineseg")
            return BxXmlStep::Descend;
        const QXmlStreamAttributes attributes = reader.attributes();
        LineSegment segment;
        // Segments held as numbers give them as their attributes say them.
        if (const std::optional<BxLineSegments::Numbers> numbers = kept.append(attributes)) {
            segment.vertSize = numbers->at(BxLineSegments::VertSize);
            segment.textHeight = numbers->at(BxLineSegments::TextHeight);
            segment.spacing = numbers->at(BxLineSegments::Spacing);
            segment.baseline = numbers->at(BxLineSegments::Baseline);
            starts.append(numbers->at(BxLineSegments::TextPos));
        } else {
            static constexpr std::array<QLatin1String, 5> Names = {QLatin1String("vertsize"),
                QLatin1String("textheight"), QLatin1String("spacing"), QLatin1String("baseline"),
                QLatin1String("textpos")};
            const std::array<QStringView, 5> values = xmlAttributeValues(attributes, Names);
            segment.vertSize = hwpxDouble(values[0]);
            segment.textHeight = hwpxDouble(values[1]);
            segment.spacing = hwpxDouble(values[2]);
            segment.baseline = hwpxDouble(values[3]);
            starts.append(hwpxInt(values[4]));
        }
        segments.append(segment);
        return BxXmlStep::Descend;
    });

    if (d.ignoreAuthoredLineSegments)
        return;

    BxParaLines &lines = paragraph.lines.ref();
    const bool objectsAdded = pendingSizes(d) != atStart;
    const int count = int(segments.size());
    int startLine = 0;
    if (objectsAdded && count >= 2) {
        double smallest = 0.0;
        for (const LineSegment &segment : std::as_const(segments)) {
            if (segment.vertSize > 0 && (smallest <= 0 || segment.vertSize < smallest))
                smallest = segment.vertSize;
        }
        if (smallest > 0) {
            while (startLine < count - 1 && !(segments.at(startLine).vertSize < 3 * smallest))
                ++startLine;
        }
    }
    for (int i = startLine; i < count; ++i) {
        const LineSegment &segment = segments.at(i);
        const double gap = segment.spacing * 0.01;
        const double height = !objectsAdded && segment.textHeight > 0
                                      && segment.textHeight < segment.vertSize
                                  ? segment.textHeight
                                  : segment.vertSize;
        const double pitch = height * 0.01 + gap;
        if (pitch >= 1.0) {
            lines.authoredLinePitch = pitch;
            lines.authoredLineGap = gap;
            break;
        }
    }

    lines.authoredLineCount = count;
    for (int i = 0; i < count; ++i) {
        const LineSegment &segment = segments.at(i);
        if (segment.vertSize > 0 && segment.baseline > segment.vertSize / 2
            && segment.baseline < segment.vertSize) {
            lines.authoredBaseline = segment.baseline / segment.vertSize;
            break;
        }
    }
    const BxHwpxParserPrivate::ParagraphScan *scan = d.scanParagraph(paragraph);
    lines.authoredTextLength = int(scan ? scan->textLength : paragraph.plainText().size());
    kept.squeeze();
    // The heights and starts cost nothing beside segments that give them,
    // which give them as read.
    if (lines.setLinesOfSegments(kept))
        return;
    QList<double> heights;
    heights.reserve(count);
    for (const LineSegment &segment : std::as_const(segments))
        heights.append(segment.textHeight > 0 && segment.textHeight < segment.vertSize / 3
                           ? segment.textHeight * 0.01
                           : segment.vertSize * 0.01);
    lines.setLineSegments(kept);
    lines.setAuthoredLines(heights, QList<int>(starts.cbegin(), starts.cend()));
}

static bool showsVisibleText(const QString &text)
{
    for (const QChar c : text) {
        if (!c.isSpace() && c != QChar(0xFFFC))
            return true;
    }
    return false;
}

const BxHwpxParserPrivate::ParagraphScan *
BxHwpxParserPrivate::scanParagraph(const BxParagraph &paragraph)
{
    ParagraphScan *scan = paragraphScan;
    if (!scan || scan->paragraph != &paragraph)
        return nullptr;
    // Runs are only ever appended while a paragraph is read.
    for (; scan->runsScanned < paragraph.runs.size(); ++scan->runsScanned) {
        const QString &text = paragraph.runs.at(scan->runsScanned).text;
        scan->textLength += text.size();
        if (!scan->visibleText)
            scan->visibleText = showsVisibleText(text);
    }
    return scan;
}

bool BxHwpxParserPrivate::hasVisibleTextBefore(const BxParagraph &paragraph,
                                               const QString &runText)
{
    if (showsVisibleText(runText))
        return true;
    if (const ParagraphScan *scan = scanParagraph(paragraph))
        return scan->visibleText;
    for (const BxRun &run : paragraph.runs) {
        if (showsVisibleText(run.text))
            return true;
    }
    return false;
}

void BxHwpxParserPrivate::shareEqualParaFormat(BxParagraph &paragraph, int paraId)
{
    const auto entry = paraFormatsById.constFind(paraId);
    if (entry != paraFormatsById.constEnd() && entry->isSharedWith(paragraph.paraFormat))
        return;
    const BxParaFormat &format = paragraph.paraFormat.constRef();
    // A format changed on the way and changed back (the paragraph's own
    // layout taken out of it) is the file's again.
    if (entry != paraFormatsById.constEnd() && entry->constRef() == format) {
        paragraph.paraFormat = *entry;
        return;
    }
    const size_t key = qHashMulti(size_t(paraId), format.pageBreakBefore, format.columnBreakBefore,
                                  format.lines.authoredLineCount, format.lines.authoredTextLength);
    // A few formats of one key are compared, so that formats made to share a
    // key cost bounded work.
    int compared = 0;
    for (auto it = ownParaFormats.constFind(key);
         it != ownParaFormats.cend() && it.key() == key && compared < MaxComparedParaFormats;
         ++it, ++compared) {
        if (it->constRef() == format) {
            paragraph.paraFormat = *it;
            return;
        }
    }
    if (ownParaFormats.size() < MaxOwnParaFormats)
        ownParaFormats.insert(key, paragraph.paraFormat);
}

bool BxHwpxParserPrivate::parseOwpmlParagraph(QXmlStreamReader &reader, BxParagraph &paragraph)
{
    const NestingScope nesting(*this, reader, paragraphDepth, MaxParagraphDepth, "Paragraph");
    if (!nesting.entered())
        return !reader.hasError();
    ParagraphScan scan;
    scan.paragraph = &paragraph;
    struct ScanScope
    {
        ParagraphScan *&current;
        ParagraphScan *outer;
        ScanScope(ParagraphScan *&slot, ParagraphScan *mine) : current(slot), outer(slot)
        {
            current = mine;
        }
        ~ScanScope() { current = outer; }
    } scanScope(paragraphScan, &scan);

    int paraId = 0;
    int styleId = 0;
    bool breakBefore = false;
    bool columnBreakBefore = false;
    QString paragraphId;
    {
        const QXmlStreamAttributes attributes = reader.attributes();
        static constexpr std::array<QLatin1String, 5> Names = {QLatin1String("id"),
            QLatin1String("paraPrIDRef"), QLatin1String("styleIDRef"), QLatin1String("pageBreak"),
            QLatin1String("columnBreak")};
        const std::array<QStringView, 5> values = xmlAttributeValues(attributes, Names);
        paragraphId = paragraphIds.shared(values[0]);
        paraId = hwpxInt(values[1]);
        styleId = hwpxInt(values[2]);
        breakBefore = isTrue(values[3]);
        // A column break moves the paragraph to the next column only; a
        // page break, stated with it, wins.
        columnBreakBefore = !breakBefore && isTrue(values[4]);
    }
    const auto paraFormat = paraFormatsById.constFind(paraId);
    if (paraFormat != paraFormatsById.constEnd())
        paragraph.paraFormat = *paraFormat;
    // What of the layout is the paragraph's own is read beside its format,
    // so that the paragraphs of one format share it without a copy.
    if (!paragraph.paraFormat.constRef().lines.isEmpty()) {
        paragraph.lines = paragraph.paraFormat.constRef().lines;
        paragraph.paraFormat->lines = BxParaLines();
    }
    if (breakBefore)
        paragraph.paraFormat->pageBreakBefore = true;
    if (columnBreakBefore)
        paragraph.paraFormat->columnBreakBefore = true;
    if (!paragraphId.isEmpty())
        paragraph.lines.ref().paragraphIdRaw = paragraphId;
    const auto styleName = styleNamesById.constFind(styleId);
    if (styleName != styleNamesById.constEnd())
        paragraph.styleName = *styleName;
    else if (styleId > 0)
        paragraph.styleName = QStringLiteral("Style%1").arg(styleId);
    if (paragraph.paraFormat.constRef().outlineLevel >= 1)
        paragraph.styleName = QStringLiteral("Heading %1").arg(paragraph.paraFormat.constRef().outlineLevel);

    const PendingSizes atStart = pendingSizes(*this);
    ParagraphState state;
    readXmlUntilEndTag(reader, u"p", [&] {
        const QStringView name = reader.name();
        if (name == u"hyperLink") {
            readHyperLink(*this, reader, paragraph, state);
        } else if (name == u"run") {
            readRun(*this, reader, paragraph, state);
        } else if (name == u"linesegarray" || name == u"lineSegArray") {
            readLineSegments(*this, reader, paragraph, atStart);
        } else {
            QByteArray raw = captureXmlSubtree(reader);
            injectCharPrAttributes(raw);
            if (!raw.isEmpty()) {
                if (!paragraph.extras->extraXml.isEmpty())
                    paragraph.extras.ref().extraXml.append('\n');
                paragraph.extras.ref().extraXml.append(raw);
            }
        }
    });

    const bool leadOnly = state.leadControlSeen && state.leadControlsOnly;
    if (ignoreAuthoredLineSegments && paragraph.paraFormat.constRef().lineSpacingMode == 4) {
        const BxParaFormat &format = paragraph.paraFormat.constRef();
        double largest = 0.0;
        for (const BxRun &run : std::as_const(paragraph.runs)) {
            if (!run.text.isEmpty())
                largest = std::max(largest, run.charFormat->fontSize);
        }
        if (leadOnly && state.firstRunFormat)
            largest = std::max(largest, state.firstRunFormat->constRef().fontSize);
        if (largest <= 0 && state.runFormat)
            largest = state.runFormat->constRef().fontSize;
        if (largest > 0) {
            BxParaLines &lines = paragraph.lines.ref();
            lines.authoredLinePitch = format.lineSpacingValue * largest;
            lines.authoredLineGap = (format.lineSpacingValue - 1.0) * largest;
        }
    }
    if (!paragraph.lines.isNull() && paragraph.lines.isEmpty())
        paragraph.lines.clear();
    numberOutlineHeading(paragraph);
    shareEqualParaFormat(paragraph, paraId);
    lastParagraphMarkFormat = state.runFormat;
    leadControlFormat = leadOnly && state.firstRunFormat
        ? std::optional<BxCharFormat>(state.firstRunFormat->constRef())
        : std::nullopt;

    if (state.runFormat
        && (paragraph.plainText().isEmpty()
            || (!paragraph.runs.isEmpty()
                && !(paragraph.runs.constLast().charFormat == *state.runFormat))))
        paragraph.markFormat = state.runFormat->constRef();

    if (leadControlFormat) {
        BxCharFormat reference;
        if (!paragraph.runs.isEmpty())
            reference = paragraph.runs.constLast().charFormat;
        else if (paragraph.markFormat)
            reference = *paragraph.markFormat;
        if (!(reference == *leadControlFormat))
            paragraph.extras.ref().anchorLeadFormat = leadControlFormat;
    }
    paragraph.squeeze();
    return !reader.hasError();
}

} // namespace brixo::Hwpx
