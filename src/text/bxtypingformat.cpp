#include "text/bxformatconversion.h"

#include "text/bxbridgekeys_p.h"
#include "doc/bxwordplace.h"
#include "text/bxextendeddocument.h"
#include "text/bxinlineshapes_p.h"
#include "text/bxobjectkeys_p.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <algorithm>
#include <optional>

namespace brixo::Doc {

namespace {

using P = BxExtendedDocument;

// The format of the run the block's object stands in: the mark of a
// picture's or shape's paragraph, the run of an empty paragraph, or the
// first run of a paragraph that holds only runs without text (a video kept
// as markup).
bool objectRunFormat(const QTextBlock &block, BxCharFormat &format)
{
    const QTextBlockFormat blockFormat = block.blockFormat();
    const QJsonObject anchor =
        QJsonDocument::fromJson(blockFormat.stringProperty(P::BxObjectAnchor).toUtf8()).object();
    if (anchor.value(QLatin1String("mf")).isObject()) {
        format = BxCharFormat::fromJson(anchor.value(QLatin1String("mf")).toObject());
        return true;
    }
    // An empty paragraph still names the format of its run.
    if (block.length() <= 1 && blockFormat.hasProperty(P::BxMarkFormat)) {
        format = BxCharFormat::fromJson(
            QJsonDocument::fromJson(blockFormat.stringProperty(P::BxMarkFormat).toUtf8()).object());
        return true;
    }
    if (block.length() <= 1 && blockFormat.hasProperty(EmptyRunsOnly)) {
        const QJsonArray runs = QJsonDocument::fromJson(blockFormat.stringProperty(EmptyRunsOnly).toUtf8()).array();
        for (const QJsonValue &run : runs) {
            const QJsonObject chars = run.toObject().value(QLatin1String("charFormat")).toObject();
            if (!chars.isEmpty()) {
                format = BxCharFormat::fromJson(chars);
                return true;
            }
        }
    }
    return false;
}

// A shape set as a character among the words of its paragraph stands in a
// block of its own, and text typed beside it goes into that paragraph at
// the shape's place: the typed text takes the format of the words there,
// the one it is saved with.
std::optional<QTextCharFormat> formatAmongWords(const QTextBlock &block)
{
    const QJsonObject anchor =
        QJsonDocument::fromJson(block.blockFormat().stringProperty(P::BxObjectAnchor).toUtf8()).object();
    const QString before = anchor.value(QLatin1String("tb")).toString();
    const QString after = anchor.value(QLatin1String("ta")).toString();
    const int tie = textAnchorOf(block);
    if (before.isEmpty() || after.isEmpty() || tie == 0)
        return std::nullopt;
    QTextBlock paragraph = block.previous();
    for (int steps = 0; paragraph.isValid() && steps < 16; ++steps, paragraph = paragraph.previous()) {
        if (textAnchorOf(paragraph) != tie)
            return std::nullopt;
        if (paragraph.blockFormat().intProperty(P::BxBlockKind) == 0)
            break;
    }
    if (!paragraph.isValid() || textAnchorOf(paragraph) != tie)
        return std::nullopt;
    const int place = placeAmongWords(paragraph.text(), before, after);
    if (place < 0)
        return std::nullopt;
    const int probe = paragraph.position() + qMax(0, place - 1);
    for (auto it = paragraph.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.isValid() && probe >= fragment.position()
            && probe < fragment.position() + fragment.length() && !fragment.charFormat().isImageFormat())
            return fragment.charFormat();
    }
    return std::nullopt;
}

// A picture that stood alone in the line of its paragraph has a block of
// its own, and that paragraph, tied to it and empty, stands beside it: the
// words typed beside the picture go into that paragraph, in the format of
// its runs.
std::optional<QTextCharFormat> tiedParagraphFormat(const QTextBlock &block)
{
    const int tie = block.blockFormat().intProperty(P::BxTextAnchor);
    if (tie == 0)
        return std::nullopt;
    for (const QTextBlock &near : {block.next(), block.previous()}) {
        if (!near.isValid() || near.blockFormat().intProperty(P::BxTextAnchor) != tie || near.length() > 1
            || near.blockFormat().intProperty(P::BxBlockKind) != 0)
            continue;
        BxCharFormat run;
        if (!objectRunFormat(near, run))
            return near.charFormat();
        QTextCharFormat format;
        charFormatToTextFormat(format, run);
        return format;
    }
    return std::nullopt;
}

QTextCharFormat textFormatBeside(const QTextCursor &cursor)
{
    const QTextBlock block = cursor.block();
    QTextCharFormat before;
    QTextCharFormat after;
    bool beforeFound = false;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid() || fragment.charFormat().isImageFormat() || isShapeCharacter(fragment.charFormat()))
            continue;
        if (fragment.position() < cursor.position()) {
            before = fragment.charFormat();
            beforeFound = true;
        } else {
            after = fragment.charFormat();
            break;
        }
    }
    if (beforeFound)
        return before;
    if (after.isValid() && !after.properties().isEmpty())
        return after;
    return block.charFormat();
}

// Whether a character format starts an equation run that a Word file gave:
// its first character keeps the m:oMath (or m:oMathPara) it was read from.
bool startsKeptEquation(const QTextCharFormat &format)
{
    static const QRegularExpression root(QStringLiteral("^<(?:[A-Za-z_][\\w.-]*:)?oMath(?:Para)?[\\s/>]"));
    const QByteArray kept = format.property(P::HwpxExtraXml).toByteArray();
    return kept.startsWith('<') && root.match(QString::fromUtf8(kept.left(64))).hasMatch();
}

QTextCharFormat withoutKeptMarkup(QTextCharFormat format)
{
    format.clearProperty(P::HwpxExtraXml);
    format.clearProperty(P::BxRunExtraXmlAt);
    format.clearProperty(EmptyRunsBefore);
    format.clearProperty(EmptyRunsAfter);
    format.clearProperty(KeptMarkupBeforeThis);
    format.clearProperty(KeptMarkupAfterThis);
    return format;
}

// Next to such an equation the caret reports the equation's format, and text
// typed there would join the equation's run. Unless the caret stands inside
// the equation's text (an edit of its LaTeX), typed text takes the format of
// the nearest text outside equations before the caret, else after it, else
// the paragraph's.
std::optional<QTextCharFormat> formatBesideEquation(const QTextCursor &cursor)
{
    const QTextBlock block = cursor.block();
    const int caret = cursor.position();
    // The character whose format the caret reports.
    const int probe = caret > block.position() ? caret - 1 : caret;
    struct Span
    {
        int start;
        int end;
    };
    QList<Span> spans;
    QTextCharFormat spanFormat;
    QTextCharFormat before;
    QTextCharFormat after;
    bool beforeFound = false;
    bool afterFound = false;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid())
            continue;
        const QTextCharFormat format = fragment.charFormat();
        const int start = fragment.position();
        const int end = start + fragment.length();
        if (startsKeptEquation(format)) {
            spans.append({start, end});
            spanFormat = withoutKeptMarkup(format);
            continue;
        }
        if (!spans.isEmpty() && spans.last().end == start && withoutKeptMarkup(format) == spanFormat) {
            spans.last().end = end;
            continue;
        }
        spanFormat = QTextCharFormat();
        if (format.isImageFormat())
            continue;
        if (end <= caret) {
            before = format;
            beforeFound = true;
        } else if (!afterFound && start >= caret) {
            after = format;
            afterFound = true;
        }
    }
    for (const Span &span : std::as_const(spans)) {
        if (probe < span.start || probe >= span.end)
            continue;
        if (caret > span.start && caret < span.end)
            return std::nullopt;
        if (beforeFound)
            return before;
        if (afterFound)
            return after;
        return block.charFormat();
    }
    return std::nullopt;
}

// The field markup of the character at `position` of the block; empty
// when none or outside it.
QString fieldMarkupAt(const QTextBlock &block, int position)
{
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.isValid() && position >= fragment.position()
            && position < fragment.position() + fragment.length())
            return fragment.charFormat().stringProperty(P::BxFieldRaw);
    }
    return {};
}

// Text typed beside a field is not the field's: only a caret between two
// characters of one field types into it.
void leaveFieldBeside(const QTextCursor &cursor, QTextCharFormat &format)
{
    if (!format.hasProperty(P::BxFieldRaw))
        return;
    const QTextBlock block = cursor.block();
    const int caret = cursor.position();
    const QString before = caret > block.position() ? fieldMarkupAt(block, caret - 1) : QString();
    if (before.isEmpty() || before != fieldMarkupAt(block, caret))
        format.clearProperty(P::BxFieldRaw);
}

// The bookmark the character at `position` of the block starts or stands
// in; empty when none or outside it.
QString bookmarkAt(const QTextBlock &block, int position)
{
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.isValid() && position >= fragment.position()
            && position < fragment.position() + fragment.length())
            return fragment.charFormat().stringProperty(P::BxBookmarkName);
    }
    return {};
}

// Whether the runs without words that follow the paragraph's last character
// hold the mark that ends the named bookmark's range (an ODF bookmark-end).
bool endsBookmarkAfter(const QTextBlock &block, int caret, const QString &name)
{
    if (caret != block.position() + block.length() - 1)
        return false;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid() || fragment.position() + fragment.length() != caret)
            continue;
        const QString carried = fragment.charFormat().stringProperty(EmptyRunsAfter);
        if (carried.isEmpty())
            return false;
        const QByteArray quoted = '"' + name.toHtmlEscaped().toUtf8() + '"';
        for (const QJsonValue &value : QJsonDocument::fromJson(carried.toUtf8()).array()) {
            const QByteArray mark = BxRun::fromJson(value.toObject()).extras->fieldRaw;
            if (mark.contains("bookmark-end") && mark.contains(quoted))
                return true;
        }
        return false;
    }
    return false;
}

// A bookmark is one: text typed before the words it marks is not marked by
// it a second time, only text typed among or after those words joins them.
// After the mark that closes its range, at the paragraph's end, the words
// typed follow that mark and are outside the range.
void leaveBookmarkBeside(const QTextCursor &cursor, QTextCharFormat &format)
{
    if (!format.hasProperty(P::BxBookmarkName))
        return;
    const QTextBlock block = cursor.block();
    const int caret = cursor.position();
    const QString name = format.stringProperty(P::BxBookmarkName);
    const QString before = caret > block.position() ? bookmarkAt(block, caret - 1) : QString();
    if (before.isEmpty() || before != name || endsBookmarkAfter(block, caret, name))
        format.clearProperty(P::BxBookmarkName);
}

// Whether the runs a character carries before it open a field of the
// section file (a click-here field, say) that goes on over that character:
// a field begin and no end, no link.
bool opensFieldOver(const QString &carried)
{
    bool begins = false;
    for (const QJsonValue &value : QJsonDocument::fromJson(carried.toUtf8()).array()) {
        const QByteArray code = BxRun::fromJson(value.toObject()).extras->fieldRaw;
        if (code.contains("fieldEnd") || code.contains("type=\"HYPERLINK\""))
            return false;
        begins = begins || code.contains("<hp:fieldBegin");
    }
    return begins;
}

// In an empty paragraph of a table cell the caret reports the format Qt
// keeps on the cell's first character, the cell's own (its fill, borders,
// padding and alignment), or a copy of it that a Return there passed on:
// none of that is the words'. What differs from the cell's (a format the
// user chose for the next words) stays.
QTextCharFormat caretFormat(const QTextCursor &cursor)
{
    QTextCharFormat format = cursor.charFormat();
    if (cursor.block().length() > 1)
        return format;
    const QTextTable *table = cursor.currentTable();
    const QTextTableCell cell = table ? table->cellAt(cursor) : QTextTableCell();
    if (!cell.isValid())
        return format;
    const QMap<int, QVariant> cellOwn = cell.format().properties();
    for (auto it = cellOwn.cbegin(); it != cellOwn.cend(); ++it) {
        if (format.property(it.key()) == it.value())
            format.clearProperty(it.key());
    }
    return format;
}

QTextCharFormat typedTextFormatBeside(const QTextCursor &cursor)
{
    QTextCharFormat format = caretFormat(cursor);
    if (const std::optional<QTextCharFormat> beside = formatBesideEquation(cursor))
        format = *beside;
    // Next to a picture the format there is the picture's: the text takes
    // that of the text nearest before it in the paragraph, else after it,
    // else the paragraph's.
    if (format.isImageFormat())
        format = textFormatBeside(cursor);
    // Next to a shape set as a character the format is the one the shape
    // took from its words: the text takes it without the shape.
    if (isShapeCharacter(format))
        clearShapeCharacterKeys(format);
    leaveFieldBeside(cursor, format);
    leaveBookmarkBeside(cursor, format);
    // What is typed beside a tab that stands at the margin is words of
    // their own, not more such tabs.
    for (int key : {int(P::HwpxExtraXml), int(P::BxRunExtraXmlAt), EmptyRunsBefore, EmptyRunsAfter,
                    KeptMarkupBeforeThis, KeptMarkupAfterThis, int(QTextFormat::ObjectType), ImageModelJson,
                    ImageSourceBytes, int(P::BxRunPositionalTab)})
        format.clearProperty(key);
    if (format.hasProperty(QTextFormat::FontPointSize))
        return format;
    if (std::optional<QTextCharFormat> among = formatAmongWords(cursor.block())) {
        for (int key : {int(P::HwpxExtraXml), int(P::BxRunExtraXmlAt), EmptyRunsBefore, EmptyRunsAfter,
                        KeptMarkupBeforeThis, KeptMarkupAfterThis, int(P::BxFieldRaw)})
            among->clearProperty(key);
        among->merge(format);
        return *among;
    }
    BxCharFormat run;
    if (!objectRunFormat(cursor.block(), run)) {
        std::optional<QTextCharFormat> tied = tiedParagraphFormat(cursor.block());
        if (!tied)
            return format;
        tied->merge(format);
        return *tied;
    }
    QTextCharFormat typed;
    charFormatToTextFormat(typed, run);
    typed.merge(format);
    return typed;
}

} // namespace

QTextCharFormat typedTextFormat(const QTextCursor &cursor)
{
    // Beside hidden text the caret reports its format: what the user types
    // there is seen, as the words are that the user sees.
    QTextCharFormat format = typedTextFormatBeside(cursor);
    format.clearProperty(P::BxCharHidden);
    // Nor is it part of a change read beside it: typed while changes are
    // tracked it is marked as the user's own insertion, else not at all.
    for (int key : {int(P::HwpxTrackChangeType), int(P::HwpxTrackChangeAuthor), int(P::BxTrackChangeDate),
                    int(P::BxTrackPrevFormat)})
        format.clearProperty(key);
    return format;
}

} // namespace brixo::Doc

namespace brixo::Doc {

// The format of the character at `position` of the block.
static QTextCharFormat formatAt(const QTextBlock &block, int position)
{
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.isValid() && position >= fragment.position()
            && position < fragment.position() + fragment.length())
            return fragment.charFormat();
    }
    return {};
}

bool fieldOpensParagraphAt(const QTextCursor &cursor)
{
    const QTextBlock block = cursor.block();
    if (cursor.hasSelection() || cursor.position() != block.position() || block.length() <= 1)
        return false;
    const QString carried = formatAt(block, cursor.position()).stringProperty(EmptyRunsBefore);
    return !carried.isEmpty() && opensFieldOver(carried);
}

void typeIntoFieldOpeningParagraph(QTextCursor &cursor, const QString &text, QTextCharFormat format)
{
    const QTextBlock block = cursor.block();
    const int start = cursor.position();
    QTextCharFormat next = formatAt(block, start);
    const QString carried = next.stringProperty(EmptyRunsBefore);
    cursor.beginEditBlock();
    if (!carried.isEmpty() && opensFieldOver(carried) && !text.isEmpty()) {
        // The field's begin goes from its first character to the first one
        // typed; the insertion comes last in the step, so that the letters
        // typed after it in that format join it (one undo step for the word).
        QTextCursor edit(cursor.document());
        edit.setPosition(start);
        edit.setPosition(start + 1, QTextCursor::KeepAnchor);
        next.clearProperty(EmptyRunsBefore);
        edit.setCharFormat(next);
        format.setProperty(EmptyRunsBefore, carried);
    }
    cursor.setPosition(start);
    cursor.insertText(text, format);
    cursor.endEditBlock();
}

QTextCharFormat typedFormatInFieldOpeningParagraph(const QTextCursor &cursor, const QTextCharFormat &format)
{
    // Right after words typed into the field at the start of the paragraph:
    // the characters before carry the field's begin, and letters in their
    // format go on in their run.
    const QTextBlock block = cursor.block();
    const int position = cursor.position();
    if (cursor.hasSelection() || position <= block.position() || format.hasProperty(EmptyRunsBefore))
        return format;
    const QTextCharFormat before = formatAt(block, position - 1);
    const QString carried = before.stringProperty(EmptyRunsBefore);
    if (carried.isEmpty() || !opensFieldOver(carried))
        return format;
    QTextCharFormat plain = before;
    plain.clearProperty(EmptyRunsBefore);
    return plain == format ? before : format;
}

QTextBlockFormat splitOffBlockFormat(QTextBlockFormat format)
{
    // A code block goes on as code; any other object's paragraph gives a
    // paragraph of text, in the format and run format of the paragraph the
    // object was read in. So does the line that stands for the paragraph a
    // floating picture or a table was read alone in.
    const int kind = format.intProperty(P::BxBlockKind);
    if (kind != 3)
        format.clearProperty(P::BxBlockKind);
    const QJsonObject anchor =
        QJsonDocument::fromJson(format.stringProperty(P::BxObjectAnchor).toUtf8()).object();
    const bool objectParagraph = (kind != 0 || format.boolProperty(P::BxFloatParagraph)) && kind != 3;
    if (objectParagraph && anchor.value(QLatin1String("pf")).isObject())
        paraFormatToBlockFormat(format, BxParaFormat::fromJson(anchor.value(QLatin1String("pf")).toObject()));
    if (objectParagraph && anchor.value(QLatin1String("mf")).isObject() && !format.hasProperty(P::BxMarkFormat))
        format.setProperty(P::BxMarkFormat, compactJson(anchor.value(QLatin1String("mf")).toObject()));
    static const int objectKeys[] = {
        // The object the paragraph holds: a drawing, a group, a connector,
        // an equation, a rule, an embedded object.
        P::BxShapeKind, P::BxShapeX, P::BxShapeY, P::BxShapeWidth, P::BxShapeHeight, P::BxShapeFill,
        P::BxShapeStroke, P::BxShapeStrokeWidth, P::BxShapeCornerRadius, P::BxShapeZOrder, P::BxShapeGroupJson, P::BxConnectorJson,
        P::BxShapePoints, P::BxShapeArcAngles, P::BxShapeArcGeometry, P::BxShapeOutline, P::BxShapeInBox, P::BxBoxContentExtent,
        P::BxBoxObjectRooms, P::BxShapeEquation, P::BxShapeEquationLook, P::BxShapeTextArt, P::BxShapeTextArtLook,
        P::BxShapeTextArtFace, P::BxShapeFillImage,
        P::BxShapeOleMime, P::BxShapeOleData, P::BxShapeObjectType, P::BxShapeObjectData, P::BxShapeTextJson,
        P::BxShapeAltText, P::BxShapeStrokeStyle, P::BxShapePlacement, P::BxBoxAfterPictures, P::BxMathLatex,
        P::BxMathIsInline, P::BxHRuleThickness, P::BxHRuleColor, RecordFieldCodes,
        // Where the object stands and the line it was read on.
        P::BxObjectAnchor, P::BxFloatParagraph, P::BxStructuralSpacer, P::BxImageInBox, P::BxBoxPicturePlace,
        P::BxImageLineGap, P::BxImageLineHeight, P::BxTextAnchor, P::BxBeforeText,
        // The one paragraph of the file: its kept markup and record, the
        // runs without text it carries, its caption, the section and
        // columns it starts and the lines its text was laid out in.
        P::HwpxExtraXml, EmptyRunsOnly, P::BxCaptionRaw, P::BxLeadFormat, P::BxAuthoredEmptyPara,
        P::HwpxSectionId, P::HwpxSectionMeta, P::HwpxSectionBreak, P::HwpxHeaderRef, P::HwpxFooterRef,
        P::BxPageHidingRaw, P::BxPageNumRestartRaw, P::BxColumnsFromHere, P::BxColumnGapFromHere,
        P::BxColumnsRawFromHere, P::HwpxAuthoredLineStarts, P::HwpxAuthoredLineHeights, P::HwpxAuthoredTextLength,
        // The column break before it starts one column only.
        P::BxColumnBreak};
    for (const int key : objectKeys)
        format.clearProperty(key);
    // The record's common fields belong to the paragraph read; the new
    // paragraph keeps its style and stays in the sections it stands in.
    if (format.hasProperty(BlockModelJson)) {
        const QJsonObject record = QJsonDocument::fromJson(format.stringProperty(BlockModelJson).toUtf8()).object();
        QJsonObject kept;
        for (const QLatin1String field : {QLatin1String("styleName"), QLatin1String("keptSections")}) {
            if (record.contains(field))
                kept.insert(field, record.value(field));
        }
        format.clearProperty(BlockModelJson);
        if (!kept.isEmpty())
            format.setProperty(BlockModelJson, compactJson(kept));
    }
    return format;
}

void keepBreakOfDeletedParagraph(QTextCursor &cursor, const QTextBlockFormat &deleted)
{
    if (!(deleted.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
        || !deleted.hasProperty(ParaFormatModelJson))
        return;
    const QString kept = QJsonDocument::fromJson(deleted.stringProperty(ParaFormatModelJson).toUtf8())
                             .object()
                             .value(QLatin1String("keptBreakBefore"))
                             .toString();
    const QTextBlock standing = cursor.block();
    if (kept.isEmpty() || standing.position() != cursor.position())
        return;
    QTextBlockFormat format = standing.blockFormat();
    if ((format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) || !format.hasProperty(ParaFormatModelJson))
        return;
    QJsonObject model = QJsonDocument::fromJson(format.stringProperty(ParaFormatModelJson).toUtf8()).object();
    model.insert(QLatin1String("pageBreakBefore"), true);
    model.insert(QLatin1String("keptBreakBefore"), kept);
    format.setProperty(ParaFormatModelJson, compactJson(model));
    format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    cursor.setBlockFormat(format);
}

// The names of the bookmarks the runs without words of `json` carry.
static QStringList bookmarksOfEmptyRuns(const QString &json)
{
    QStringList names;
    if (json.isEmpty())
        return names;
    for (const QJsonValue &run : QJsonDocument::fromJson(json.toUtf8()).array()) {
        const QString name = run.toObject().value(QLatin1String("bookmarkName")).toString();
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

// Every bookmark the paragraph carries, on its words or its runs without
// words, with whether each mark lies within [from, to) of the document.
static void collectBookmarks(const QTextBlock &block, int from, int to, QStringList &inside, QSet<QString> &outside)
{
    const auto note = [&](const QStringList &names, bool in) {
        for (const QString &name : names) {
            if (!in)
                outside.insert(name);
            else if (!inside.contains(name))
                inside << name;
        }
    };
    const int end = block.position() + block.length();
    note(bookmarksOfEmptyRuns(block.blockFormat().stringProperty(EmptyRunsOnly)),
         block.position() >= from && end <= to);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid())
            continue;
        const QTextCharFormat format = fragment.charFormat();
        const QString name = format.stringProperty(P::BxBookmarkName);
        const int first = fragment.position();
        const int last = first + fragment.length();
        // The runs without words stand before the fragment's first
        // character, or after its last.
        note(bookmarksOfEmptyRuns(format.stringProperty(EmptyRunsBefore)), first >= from && first < to);
        if (!name.isEmpty()) {
            note({name}, first >= from && last <= to);
            if (first < from || last > to)
                note({name}, false);
        }
        note(bookmarksOfEmptyRuns(format.stringProperty(EmptyRunsAfter)), last - 1 >= from && last <= to);
    }
}

QStringList bookmarksOnlyInSelection(const QTextCursor &cursor)
{
    QTextDocument *document = cursor.document();
    if (!document || !cursor.hasSelection())
        return {};
    const int from = cursor.selectionStart();
    const int to = cursor.selectionEnd();
    QStringList inside;
    QSet<QString> outside;
    // Only the paragraphs the selection reaches hold what it takes; a
    // bookmark of theirs marked elsewhere too stays where it is marked.
    const QTextBlock last = document->findBlock(to);
    for (QTextBlock block = document->findBlock(from); block.isValid(); block = block.next()) {
        collectBookmarks(block, from, to, inside, outside);
        if (block == last)
            break;
    }
    if (inside.isEmpty())
        return inside;
    // Those marked in another paragraph of the document as well, in one
    // pass over the paragraphs the selection does not reach.
    if (std::any_of(inside.cbegin(), inside.cend(), [&](const QString &name) { return !outside.contains(name); })) {
        QStringList unused;
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            if (block.position() + block.length() > from && block.position() <= to)
                continue;
            collectBookmarks(block, -1, -1, unused, outside);
        }
    }
    QStringList gone;
    for (const QString &name : std::as_const(inside)) {
        if (!outside.contains(name))
            gone << name;
    }
    return gone;
}

std::optional<BxKeptMarkupCarry> keptMarkupBeyondSelection(const QTextCursor &cursor)
{
    QTextDocument *document = cursor.document();
    if (!document || !cursor.hasSelection())
        return std::nullopt;
    const int from = cursor.selectionStart();
    const int to = cursor.selectionEnd();
    // Only the words the selection leaves in its last paragraph can take
    // the markup on.
    const QTextBlock block = document->findBlock(to);
    if (!block.isValid() || to >= block.position() + block.length() - 1)
        return std::nullopt;
    const QTextCharFormat next = formatAt(block, to);
    if (next.hasProperty(P::HwpxExtraXml))
        return std::nullopt;
    std::optional<BxKeptMarkupCarry> carry;
    int carrier = -1;
    QTextCharFormat carried;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid())
            continue;
        const QTextCharFormat format = fragment.charFormat();
        const int start = fragment.position();
        if (format.hasProperty(P::HwpxExtraXml)) {
            // A run begins here; the last one begun in the selection is the
            // one whose words the selection's end may stand among.
            if (start >= to)
                break;
            carrier = start >= from ? start : -1;
            carried = format;
            carry.reset();
            if (carrier >= 0 && format.hasProperty(P::BxRunExtraXmlAt))
                carry = BxKeptMarkupCarry{format.property(P::HwpxExtraXml),
                                          carrier + format.intProperty(P::BxRunExtraXmlAt) - to};
        }
        if (carrier < 0)
            continue;
        // The place as the characters beside it have it now.
        if (format.boolProperty(KeptMarkupAfterThis) && carry)
            carry->at = start + fragment.length() - to;
        if (format.boolProperty(KeptMarkupBeforeThis) && carry) {
            carry->at = start - to;
            break;
        }
    }
    // Neither a markup of the words deleted (its place among them) nor one
    // the words after the selection are no run of.
    if (!carry || carry->at < 0 || withoutKeptMarkup(next) != withoutKeptMarkup(carried))
        return std::nullopt;
    return carry;
}

void putKeptMarkup(QTextCursor &cursor, const std::optional<BxKeptMarkupCarry> &carry)
{
    QTextDocument *document = cursor.document();
    if (!carry || !document || cursor.hasSelection() || cursor.atBlockEnd())
        return;
    QTextCursor edit(document);
    edit.setPosition(cursor.position());
    edit.setPosition(cursor.position() + 1, QTextCursor::KeepAnchor);
    QTextCharFormat format = edit.charFormat();
    if (format.hasProperty(P::HwpxExtraXml))
        return;
    format.setProperty(P::HwpxExtraXml, carry->markup);
    format.setProperty(P::BxRunExtraXmlAt, carry->at);
    edit.setCharFormat(format);
}

QStringList bookmarksMissing(const QTextDocument *document, const QStringList &names)
{
    if (!document || names.isEmpty())
        return names;
    QStringList in;
    QSet<QString> marked;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        collectBookmarks(block, -1, -1, in, marked);
    QStringList missing;
    for (const QString &name : names) {
        if (!marked.contains(name))
            missing << name;
    }
    return missing;
}

void setBookmarkPoints(QTextCursor &cursor, const QStringList &names)
{
    QTextDocument *document = cursor.document();
    if (!document || names.isEmpty())
        return;
    QJsonArray points;
    for (const QString &name : names) {
        BxRun point;
        point.extras.ref().bookmarkName = name;
        points.append(point.toJson());
    }
    const auto joined = [&](const QString &carried, bool first) {
        QJsonArray runs = QJsonDocument::fromJson(carried.toUtf8()).array();
        for (qsizetype i = 0; i < points.size(); ++i) {
            if (first)
                runs.insert(i, points.at(i));
            else
                runs.append(points.at(i));
        }
        return compactJson(runs);
    };
    int at = cursor.position();
    QTextBlock block = cursor.block();
    // The line before a table that stands for no paragraph holds nothing of
    // the document: the points go before the table's first words, as a
    // bookmark set between the blocks before a table is read.
    if (block.length() <= 1 && block.blockFormat().hasProperty(P::BxStructuralSpacer)) {
        const QTextBlock next = block.next();
        QTextTable *table = next.isValid() ? QTextCursor(next).currentTable() : nullptr;
        if (table && table->cellAt(0, 0).firstCursorPosition().position() == next.position()) {
            block = next;
            at = next.position();
        }
    }
    const int end = block.position() + block.length() - 1;
    QTextCursor edit(document);
    if (at < end || at > block.position()) {
        // On the character after the place, or the paragraph's last one.
        const bool before = at < end;
        const int character = before ? at : at - 1;
        edit.setPosition(character);
        edit.setPosition(character + 1, QTextCursor::KeepAnchor);
        const int key = before ? EmptyRunsBefore : EmptyRunsAfter;
        QTextCharFormat format = edit.charFormat();
        format.setProperty(key, joined(format.stringProperty(key), before));
        edit.setCharFormat(format);
        return;
    }
    edit.setPosition(block.position());
    QTextBlockFormat format = block.blockFormat();
    format.setProperty(EmptyRunsOnly, joined(format.stringProperty(EmptyRunsOnly), true));
    edit.setBlockFormat(format);
}

void clearSplitOffBlocks(QTextCursor &cursor, int firstBlockNumber)
{
    QTextDocument *document = cursor.document();
    const int last = cursor.blockNumber();
    if (!document || last <= firstBlockNumber)
        return;
    QTextCursor edit(document);
    edit.beginEditBlock();
    for (QTextBlock block = document->findBlockByNumber(firstBlockNumber + 1);
         block.isValid() && block.blockNumber() <= last; block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        const QTextBlockFormat split = splitOffBlockFormat(format);
        if (split == format)
            continue;
        edit.setPosition(block.position());
        edit.setBlockFormat(split);
    }
    edit.endEditBlock();
}

} // namespace brixo::Doc
