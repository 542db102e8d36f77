/*
 * Turns formatting requests, given as an op name and a value, into edits of the document's
 * character and paragraph formats at the cursor. A request from the view model passes the
 * read-only and form-mode gate, is offered to the text boxes, then has its tracked-change record
 * written before the edit, because that record reads the format as it still stands. Paragraph
 * styles are converted from the old style to the new one, words included, while list,
 * picture-bullet and drop-cap requests rewrite the caret paragraph's block format as a whole. The
 * cursor, the document and the flag that spares the next rebuild are shared state, so the order of
 * flag, edit block and signals matters.
 */
#include "canvas/bxextendedcanvas_p.h"

#include "doc/bxcharfaces.h"
#include "doc/bxstyle.h"
#include "doc/bxtrackchangesmanager.h"
#include "text/bxconversioncontext.h"
#include "text/bxfontfamilies.h"
#include "text/bxformatconversion.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QTextBlock>

#include <algorithm>

namespace brixo::Pennix {

using Doc::BxProperty;

namespace {

// Sizes that the font-size step walks through; beyond them it goes by 1 pt.
constexpr double kFontSizeSteps[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
// A list paragraph is indented at least this far so that its mark fits.
constexpr double kListMinIndent = 24.0;
// Each level of a list stands this much further in than the one above it.
constexpr double kListLevelStep = 24.0;
// Levels 0 to 8: every format the program writes has nine.
constexpr int kMaxListLevel = 8;
// QFont takes a stretch from 1 to 4000 percent; applyFormatOp clamps a requested width to that.
constexpr int kMaxCharStretch = 4000;

// Ops whose value is a paragraph property: no tracked format change.
bool isParagraphOnlyOp(const QString &op)
{
    // The list is static, so it is built once and reused for later requests.
    static const QStringList ops{QStringLiteral("align"),       QStringLiteral("lineSpacing"),
                                 QStringLiteral("spaceBefore"), QStringLiteral("spaceAfter"),
                                 QStringLiteral("firstLineIndent"), QStringLiteral("style")};
    return ops.contains(op);
}

int fontWeightOf(const QTextCharFormat &f)
{
    // An absent property reads as 0 through intProperty, which would rank below Normal; unset
    // weight has to count as Normal for the comparisons made on it.
    return f.hasProperty(QTextFormat::FontWeight) ? f.intProperty(QTextFormat::FontWeight)
                                                  : int(QFont::Normal);
}

// Takes a ready QColor or a string that QColor can parse, such as "#ff0000" or "red". Anything
// else comes back as an invalid colour, which the callers test for: the text colour refuses it,
// the highlight turns it into transparent.
QColor colourFromValue(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QColor)
        return value.value<QColor>();
    return QColor(value.toString());
}

// Walks the lower-case text and capitalises the first letter after the start,
// a blank or a hyphen.
QString titleCased(const QString &text)
{
    // Lowering everything first means only the capitals set below remain: "mARY-ann lee" becomes
    // "Mary-Ann Lee".
    QString out = text.toLower();
    // The flag survives characters that are neither letter, blank nor hyphen, so an opening
    // bracket does not use it up: "(abc" becomes "(Abc".
    bool capitalise = true;
    for (QChar &c : out) {
        if (c.isSpace() || c == QLatin1Char('-')) {
            capitalise = true;
        } else if (capitalise && c.isLetter()) {
            // QChar::toUpper maps one character to one, so this step cannot change the length of
            // the text.
            c = c.toUpper();
            capitalise = false;
        }
    }
    return out;
}

} // namespace

// ---- tracked format changes -------------------------------------------------

void BxExtendedCanvasPrivate::recordTrackedFormatChange(const QString &op, const QVariant &value)
{
    // A record needs a range of words, so without a selection nothing is written even while
    // tracking is on.
    if (!document || cursor.isNull() || !cursor.hasSelection() || !isTracking()
        || isParagraphOnlyOp(op))
        return;
    // This must be read before the op is applied; afterwards it would describe the new look and
    // there would be nothing to go back to.
    const QTextCharFormat f = effectiveCharFormat();
    const QString author = currentAuthorName();
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    // Turns an absolute document position into block number and offset: with a block that starts
    // at 120, position 125 becomes offset 5 in that block. A position outside the document falls
    // back to block 0, offset 0.
    auto positionOf = [this](int p) {
        const QTextBlock b = document->findBlock(p);
        Doc::BxPosition pos;
        pos.block = b.isValid() ? b.blockNumber() : 0;
        pos.offset = b.isValid() ? p - b.position() : 0;
        return pos;
    };
    // The cast gives null when no manager is set or the object is of another type. The list entry
    // is then left out, but the marks in the text further down are still written.
    if (auto *manager = qobject_cast<Doc::BxTrackChangesManager *>(trackChangesManager.data())) {
        Doc::BxTrackedChange change;
        change.type = Doc::TrackedFormatChange;
        change.author = author;
        change.timestamp = QDateTime::currentDateTime();
        change.start = positionOf(start);
        change.end = positionOf(end);
        // Only the look changes, so both texts are the same words.
        change.oldText = cursor.selectedText();
        change.newText = change.oldText;
        Doc::BxCharFormat previous;
        previous.bold = fontWeightOf(f) > QFont::Normal;
        previous.italic = f.fontItalic();
        previous.underline = f.underlineStyle() == QTextCharFormat::SingleUnderline
            ? Doc::UnderlineSingle : Doc::UnderlineNone;
        const QStringList families = f.fontFamilies().toStringList();
        previous.fontFamily = families.value(0);
        previous.fontSize = f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize() : 0.0;
        // The new format starts as a copy of the previous one, so what the op does not touch reads
        // the same on both sides of the record.
        Doc::BxCharFormat next = previous;
        if (op == QLatin1String("bold"))
            next.bold = !next.bold;
        else if (op == QLatin1String("italic"))
            next.italic = !next.italic;
        else if (op == QLatin1String("underline"))
            next.underline = next.underline == Doc::UnderlineSingle ? Doc::UnderlineNone
                                                                    : Doc::UnderlineSingle;
        else if (op == QLatin1String("fontFamily"))
            next.fontFamily = value.toString();
        else if (op == QLatin1String("fontSize"))
            next.fontSize = value.toDouble();
        change.previousFormat = previous;
        change.newFormat = next;
        manager->addChange(change);
        // The list announces the change as a change of the content, which
        // the view model's own announcement of this edit follows: that one
        // still only needs a repaint, so that the edit stays in the text's
        // history and undo takes it back.
        skipNextRebuild = true;
    }
    // What each run had before also travels in the text, for a later
    // rejection: the run's own format as it stood (as the file gave it, its
    // properties as read along), or what a change already recorded there
    // took it from.
    QTextCharFormat mark;
    // Type 3 is the value the test for an already recorded run looks for below; the two must stay
    // equal.
    mark.setProperty(BxProperty::HwpxTrackChangeType, 3);
    mark.setProperty(BxProperty::HwpxTrackChangeAuthor, author);
    mark.setProperty(BxProperty::BxTrackChangeDate, brixo::Doc::trackedChangeStampNow());
    QTextCursor c(document);
    // A block that begins exactly at the end of the selection has no selected words, hence the
    // strict comparison.
    for (QTextBlock b = document->findBlock(start); b.isValid() && b.position() < end; b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Only the part of the run inside the selection is marked: a selection from 10 to 20
            // and a run from 5 to 12 give 10 to 12.
            const int from = std::max(start, fragment.position());
            const int to = std::min(end, fragment.position() + fragment.length());
            if (from >= to)
                continue;
            const QTextCharFormat own = fragment.charFormat();
            // A second tracked change on the same words keeps the format stored by the first.
            // Making words bold and then italic therefore still leads back to the state before
            // both.
            const bool recorded = own.intProperty(BxProperty::HwpxTrackChangeType) == 3
                                  && own.hasProperty(BxProperty::BxTrackPrevFormat);
            // The same mark object serves run after run; this property is overwritten on each
            // pass, while type, author and date stay the same for the whole request.
            mark.setProperty(BxProperty::BxTrackPrevFormat,
                             recorded ? own.stringProperty(BxProperty::BxTrackPrevFormat)
                                      : QString::fromUtf8(QJsonDocument(Doc::charFormatFromTextFormat(own).toJson())
                                                              .toJson(QJsonDocument::Compact)));
            c.setPosition(from);
            c.setPosition(to, QTextCursor::KeepAnchor);
            c.mergeCharFormat(mark);
        }
    }
    hasTrackedChangeMarks = true;
}

// ---- character and paragraph requests ------------------------------------------

void BxExtendedCanvasPrivate::mergeCharChange(const QTextCharFormat &change)
{
    // With a selection the change goes to the selected words alone and the paragraph's own
    // character format is left as it is.
    if (cursor.hasSelection()) {
        cursor.mergeCharFormat(change);
        return;
    }
    // Without a selection, words already in the paragraph keep their look. The change goes to the
    // paragraph's own character format and to the cursor's typing format, which the next typed
    // words take.
    cursor.mergeBlockCharFormat(change);
    cursor.mergeCharFormat(change);
}

// Works out the heading level, then hands each touched paragraph to restyleParagraph with the part
// of it that is selected. The resolved style's outline level decides first and the name is only a
// fallback; level 0 means the paragraph is no heading.
void BxExtendedCanvasPrivate::applyParagraphStyle(const QString &name)
{
    int level = 0;
    Doc::BxStyle style;
    if (modelDocument) {
        style = modelDocument->resolvedStyle(name);
        if (style.paraFormat.outlineLevel >= 1 && style.paraFormat.outlineLevel <= 6)
            level = style.paraFormat.outlineLevel;
    }
    // Reads the number behind the eight characters of "Heading ": "Heading 3" gives 3. "Heading 7"
    // is outside 1 to 6 and "Heading x" is no number, so both leave the level at 0.
    if (level == 0 && name.startsWith(QLatin1String("Heading "))) {
        bool ok = false;
        const int n = name.mid(8).trimmed().toInt(&ok, 10);
        if (ok && n >= 1 && n <= 6)
            level = n;
    }
    // With no model there are no style definitions to convert between, so only the name and the
    // heading level are merged in and the rest of the block format stays.
    if (!modelDocument) {
        QTextBlockFormat block;
        block.setProperty(BxProperty::BxStyleName, name);
        block.setHeadingLevel(level);
        cursor.mergeBlockFormat(block);
        return;
    }
    // Each paragraph the selection touches moves from its style to this
    // one: what it took from its old style it takes from the new, what it
    // states of its own stays. The words that move are the selection's, or
    // without one the whole paragraph's and the typing format.
    Doc::BxConversionScope scope;
    // The conversions called in the loop are handed formats, not the document, so the font
    // substitutes and the kind of source file are put into the current context before it starts.
    Doc::BxConversionContext::current().substitutionTable = &document->fontSubstitutes;
    Doc::BxConversionContext::current().docxSource = int(modelDocument->sourceFormat()) == 1;
    QTextBlock b = document->findBlock(cursor.selectionStart());
    const QTextBlock last = document->findBlock(cursor.selectionEnd());
    // Without a selection the first and last block are the same, so the loop runs once and this
    // format is restyled exactly once.
    QTextCharFormat typing = cursor.charFormat();
    for (; b.isValid(); b = b.next()) {
        const int from = cursor.hasSelection() ? std::max(cursor.selectionStart(), b.position()) : b.position();
        // A block's length counts its closing separator, which is no word. A block at 100 with
        // length 21 holds its words from 100 up to 120; the selection is cut to such a range in
        // each paragraph.
        const int to = cursor.hasSelection() ? std::min(cursor.selectionEnd(), b.position() + b.length() - 1)
                                             : b.position() + b.length() - 1;
        restyleParagraph(b, name, style, level, from, to, cursor.hasSelection() ? nullptr : &typing);
        if (b == last)
            break;
    }
    // The restyled typing format is put back on the cursor, as the block edits were made through
    // other cursors.
    if (!cursor.hasSelection())
        cursor.setCharFormat(typing);
}

// Names the style for the paragraph that follows when the caret stands at a paragraph's end. An
// empty result means that no change of style is called for: there is a selection, the caret is
// inside the words, the paragraph has no style name, or the style is followed by itself.
QString BxExtendedCanvasPrivate::styleAfterParagraphEnd() const
{
    if (cursor.hasSelection() || !cursor.atBlockEnd())
        return QString();
    const QTextBlockFormat f = cursor.blockFormat();
    const QString name = f.stringProperty(BxProperty::BxStyleName);
    if (name.isEmpty())
        return QString();
    const Doc::BxStyle style = modelDocument ? modelDocument->resolvedStyle(name) : Doc::BxStyle();
    // What the style itself names as its successor wins over the heading rule below.
    if (!style.nextStyle.isEmpty())
        return style.nextStyle == name ? QString() : style.nextStyle;
    // A heading whose file names no style to follow it is followed by the
    // body text.
    const bool heading = f.headingLevel() > 0 || style.paraFormat.outlineLevel >= 1
                         || name.startsWith(QLatin1String("Heading "));
    if (!heading)
        return QString();
    const QString body = modelDocument ? modelDocument->defaultStyle().name : QString();
    // "Normal" is used when there is no model or its default style has no name.
    return body.isEmpty() ? QStringLiteral("Normal") : body;
}

// Moves one paragraph from the style it is in to the style `name`
// (resolved: `style`), with `level` as the heading level it shows; the
// words from `start` to `end` move with it, and so do the paragraph's own
// character format and `typing` (the format the next typed words take)
// when `typing` is given.
void BxExtendedCanvasPrivate::restyleParagraph(const QTextBlock &block, const QString &name,
                                                const Doc::BxStyle &style, int level, int start, int end,
                                                QTextCharFormat *typing)
{
    // A copy of the format as it stood; the cell margin tests further down still need the old
    // values after the new format has been built.
    const QTextBlockFormat old = block.blockFormat();
    // A paragraph begun from a picture's paragraph is in that paragraph's style.
    const QString oldName = old.hasProperty(BxProperty::BxStyleName)
                                ? old.stringProperty(BxProperty::BxStyleName)
                                : old.stringProperty(BxProperty::BxAnchorStyleName);
    const Doc::BxStyle from = modelDocument->resolvedStyle(oldName);
    QTextCursor at(block);
    const bool inCell = at.currentTable() != nullptr;
    const Doc::BxParaFormat before = inCell ? Doc::cellParaFormatFromBlockFormat(old)
                                            : Doc::paraFormatFromBlockFormat(old);
    // Old paragraph values, old style and new style all go in, since only a comparison with the
    // old style can tell inherited values from the paragraph's own.
    Doc::BxParaFormat pf = Doc::restyledParaFormat(before, from.paraFormat, style.paraFormat);
    if (level > 0)
        pf.outlineLevel = level;
    // Starting from the old format keeps properties the conversion does not write, because
    // setBlockFormat below replaces the block's format rather than merging into it.
    QTextBlockFormat format = old;
    Doc::paraFormatToBlockFormat(format, pf);
    if (inCell) {
        // A cell paragraph's spacing travels in its own key; its margins
        // stay as the cell draws them.
        format.setTopMargin(old.topMargin() == 0 ? 0 : pf.spaceBefore);
        format.setBottomMargin(old.bottomMargin() == 0 ? 0 : pf.spaceAfter);
        Doc::applyCellParaSpacing(format, pf);
    }
    // Written even when it is 0, so that a paragraph that leaves a heading style does not keep its
    // old heading level.
    format.setHeadingLevel(level);
    format.setProperty(BxProperty::BxStyleName, name);
    at.setBlockFormat(format);

    // Takes the format by value and edits the copy, so properties outside the conversion stay on
    // the run. The same steps serve the paragraph's character format, the typing format and the
    // words.
    auto restyled = [&](QTextCharFormat f) {
        Doc::BxCharFormat cf = Doc::restyledCharFormat(Doc::charFormatFromTextFormat(f), from.charFormat,
                                                       style.charFormat);
        // The style's weight, slant, size, face and colour are the words'
        // whatever they had.
        const Doc::BxCharFormat &sf = style.charFormat;
        // Weight and slant are taken without a condition, so a bold word loses its weight in a
        // style that is not bold. Size, faces and colour are taken only when the style states
        // them; otherwise the result of restyledCharFormat stands.
        cf.bold = sf.bold;
        cf.italic = sf.italic;
        if (sf.fontSize > 0)
            cf.fontSize = sf.fontSize;
        if (!sf.fontFamily.isEmpty())
            cf.fontFamily = sf.fontFamily;
        if (!sf.latinFontFamily.isEmpty())
            cf.latinFontFamily = sf.latinFontFamily;
        if (sf.color.isValid())
            cf.color = sf.color;
        // What the conversion sets only when the record has it goes first.
        for (const int id : {int(QTextFormat::ForegroundBrush), int(QTextFormat::BackgroundBrush),
                             int(QTextFormat::TextOutline), int(QTextFormat::FontCapitalization),
                             int(BxProperty::BxCharHidden)})
            f.clearProperty(id);
        // The properties must be cleared before this call; a colour or background left on the
        // format would outlive a style change whose record has none.
        Doc::charFormatToTextFormat(f, cf);
        keepPixelSizeInStep(f);
        return f;
    };
    // A typing format is passed only when there is no selection, which is also when the
    // paragraph's own character format moves with the words.
    if (typing) {
        at.setBlockCharFormat(restyled(block.charFormat()));
        *typing = restyled(*typing);
    }
    // The words' formats are taken before any is set: a format set merges
    // fragments the block's iterator still stands in.
    struct Words
    {
        // First position of the run, counted from the start of the document.
        int first;
        // Position just behind the last character, so the run's length is past minus first.
        int past;
        QTextCharFormat format;
    };
    QList<Words> words;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        // Cuts the run to the range that moves; a run wholly outside gives first >= past and is
        // skipped below.
        const int first = std::max(start, fragment.position());
        const int past = std::min(end, fragment.position() + fragment.length());
        // Pictures and other inline objects are held as an object replacement character whose
        // format describes the object, so their runs are not restyled as words.
        if (!fragment.isValid() || first >= past || fragment.charFormat().isImageFormat()
            || fragment.text().contains(QChar::ObjectReplacementCharacter))
            continue;
        words.append({first, past, fragment.charFormat()});
    }
    // Setting a format neither inserts nor removes characters, so the positions collected above
    // still hold for the later runs.
    for (const Words &run : std::as_const(words)) {
        QTextCursor range(document);
        range.setPosition(run.first);
        range.setPosition(run.past, QTextCursor::KeepAnchor);
        range.setCharFormat(restyled(run.format));
    }
}

// Applies one request of the table; false when the value is refused.
bool BxExtendedCanvasPrivate::applyFormatOp(const QString &op, const QVariant &value)
{
    // The toggles below decide from this one format and then set a single value for the whole
    // selection, so mixed words all end up alike.
    const QTextCharFormat current = effectiveCharFormat();
    // An op fills the character format, the block format or neither. Only the properties set here
    // are merged at the end, so the rest of the existing format stays.
    QTextCharFormat c;
    QTextBlockFormat b;
    if (op == QLatin1String("bold")) {
        c.setFontWeight(fontWeightOf(current) == QFont::Bold ? QFont::Normal : QFont::Bold);
    } else if (op == QLatin1String("italic")) {
        c.setFontItalic(!current.fontItalic());
    } else if (op == QLatin1String("underline")) {
        c.setUnderlineStyle(current.underlineStyle() == QTextCharFormat::SingleUnderline
                                ? QTextCharFormat::NoUnderline
                                : QTextCharFormat::SingleUnderline);
    } else if (op == QLatin1String("strikethrough")) {
        c.setFontStrikeOut(!current.fontStrikeOut());
    } else if (op == QLatin1String("charBorder")) {
        c.setProperty(BxProperty::BxCharBorder,
                      current.intProperty(BxProperty::BxCharBorder) == 0 ? 1 : 0);
    } else if (op == QLatin1String("subscript") || op == QLatin1String("superscript")) {
        const int want = op == QLatin1String("subscript") ? QTextCharFormat::AlignSubScript
                                                          : QTextCharFormat::AlignSuperScript;
        // Both ops write the same property, so asking for subscript on superscript words switches
        // them over, and asking again for the one already set goes back to normal.
        c.setVerticalAlignment(current.verticalAlignment() == want
                                   ? QTextCharFormat::AlignNormal
                                   : QTextCharFormat::VerticalAlignment(want));
    } else if (op == QLatin1String("color")) {
        const QColor colour = colourFromValue(value);
        if (!colour.isValid())
            return false;
        c.setForeground(QBrush(colour));
    } else if (op == QLatin1String("highlight")) {
        const QColor colour = colourFromValue(value);
        // Unlike the text colour, a value that is no colour is accepted here and takes the
        // highlight away by painting it transparent.
        c.setBackground(QBrush(colour.isValid() ? colour : QColor(Qt::transparent)));
    } else if (op == QLatin1String("fontFamily")) {
        const QString family = value.toString();
        if (family.isEmpty())
            return false;
        c.setFontFamilies(QStringList{family});
        // A Word file names a face for each script: the face chosen is the
        // words' face in every one, Latin text included, not the East
        // Asian one alone.
        if (modelDocument && int(modelDocument->sourceFormat()) == 1) {
            c.setProperty(BxProperty::HwpxLatinFont, family);
            c.setProperty(BxProperty::BxOtherFont, family);
            c.setProperty(BxProperty::BxLatinFamilies, Doc::fontFallbackFamilies(family));
            c.setProperty(BxProperty::BxOtherFamilies, Doc::fontFallbackFamilies(family));
        }
    } else if (op == QLatin1String("fontSize")) {
        const double size = value.toDouble();
        if (size <= 0)
            return false;
        c.setFontPointSize(size);
    } else if (op == QLatin1String("letterSpacing")) {
        c.setFontLetterSpacingType(QFont::PercentageSpacing);
        // The request gives a difference from normal spacing while Qt wants a percentage: 0
        // becomes 100, and -5 becomes 95.
        c.setFontLetterSpacing(value.toDouble() + 100.0);
    } else if (op == QLatin1String("charWidth")) {
        const double width = value.toDouble();
        if (width <= 0)
            return false;
        // The fraction is cut off before the clamp, so a width of 0.5 turns into 0 and is then
        // raised to 1.
        c.setFontStretch(qBound(1, int(width), kMaxCharStretch));
    } else if (op == QLatin1String("clearFormat")) {
        QTextCharFormat plain;
        plain.setFont(document->defaultFont(), QTextCharFormat::FontPropertiesAll);
        // Replaces the character format where a merge would only add to it, so colours, underline
        // and the like go too. Returning here keeps the merge at the end out of it.
        cursor.setCharFormat(plain);
        return true;
    } else if (op == QLatin1String("align")) {
        switch (value.toInt()) {
        case 1: b.setAlignment(Qt::AlignHCenter); break;
        case 2: b.setAlignment(Qt::AlignRight); break;
        case 3: b.setAlignment(Qt::AlignJustify); break;
        // Values other than 1, 2 and 3 count as left, and so does one that cannot be read as a
        // number, since toInt then gives 0.
        default: b.setAlignment(Qt::AlignLeft); break;
        }
    } else if (op == QLatin1String("leftIndent")) {
        b.setLeftMargin(qMax(value.toDouble(), 0.0));
    } else if (op == QLatin1String("rightIndent")) {
        b.setRightMargin(qMax(value.toDouble(), 0.0));
    } else if (op == QLatin1String("indentDelta")) {
        // The difference may be negative, but the margin stops at the edge: 30 with a delta of -48
        // gives 0, not -18.
        b.setLeftMargin(qMax(cursor.blockFormat().leftMargin() + value.toDouble(), 0.0));
    } else if (op == QLatin1String("firstLineIndent")) {
        // Not held at 0 as the side margins are, since a negative value is how a hanging first
        // line is expressed.
        b.setTextIndent(value.toDouble());
    } else if (op == QLatin1String("spaceBefore")) {
        b.setTopMargin(value.toDouble());
    } else if (op == QLatin1String("spaceAfter")) {
        b.setBottomMargin(value.toDouble());
    } else if (op == QLatin1String("lineSpacing")) {
        const double factor = value.toDouble();
        // Qt takes proportional height in percent, so a factor of 1.5 is set as 150, while the
        // document's own property below keeps the bare factor.
        b.setLineHeight(factor * 100.0, QTextBlockFormat::ProportionalHeight);
        b.setProperty(BxProperty::HwpxLineSpacingMode, 4);
        b.setProperty(BxProperty::HwpxLineSpacingValue, factor);
        // Set to 0 and not cleared, because the block format is merged: a merge cannot remove a
        // property the paragraph already has.
        b.setProperty(BxProperty::BxAuthoredLinePitch, 0.0);
    } else if (op == QLatin1String("style")) {
        const QString name = value.toString();
        if (name.isEmpty())
            return false;
        // applyParagraphStyle edits the paragraphs itself, so there is nothing left to merge.
        applyParagraphStyle(name);
        return true;
    } else {
        return false;
    }
    keepPixelSizeInStep(c);
    // A paragraph op leaves this format empty; skipping it avoids a merge without effect.
    if (!c.isEmpty())
        mergeCharChange(c);
    if (!b.isEmpty())
        cursor.mergeBlockFormat(b);
    return true;
}

// Entry point for the view model's formatting requests. The flag is raised even if no document or
// cursor is there or a text box takes the request, because the view model announces its own change
// in those cases as well.
void BxExtendedCanvas::applyVmCharFormat(const QString &op, const QVariant &value)
{
    if (d->isViewModelReadOnly() || d->isFormModeEnabled())
        return;
    d->scheduleCaretStateRefresh();
    // The view model changes its own model for the same request: the rebuild
    // it announces next only needs a repaint.
    d->skipNextRebuild = true;
    if (!d->document || d->cursor.isNull())
        return;
    // Words selected in a text box take the look there.
    if (d->formatBoxText(op, value))
        return;
    // The tracked-change marks and the edit they describe go into one edit block, so a single undo
    // takes back both.
    d->cursor.beginEditBlock();
    d->recordTrackedFormatChange(op, value);
    if (op == QLatin1String("fontSizeStep")) {
        // The step repaints and announces the change itself.
        canvasStepFontSize(value.toInt());
        // Each way out after beginEditBlock has to close the block. The step opens a block of its
        // own when words are selected, which is fine because Qt counts nested edit blocks.
        d->cursor.endEditBlock();
        return;
    }
    const bool applied = d->applyFormatOp(op, value);
    // Closed before the result is looked at, so a refused value leaves no edit block open.
    d->cursor.endEditBlock();
    if (!applied)
        return;
    update();
    emit contentModified();
}

// ---- size steps, case, style names -------------------------------------------------

Doc::BxCharFormat BxExtendedCanvasPrivate::faceAndSizeOf(const QTextCharFormat &words) const
{
    const Doc::BxCharFormat from = Doc::charFormatFromTextFormat(words);
    const Doc::BxCharFormat fallback = modelDocument ? modelDocument->defaultStyle().charFormat : Doc::BxCharFormat();
    // The faces come as a set either from the words or from the default style, never mixed: words
    // that name only a Latin face do not borrow the other face from the default.
    const bool named = !from.fontFamily.isEmpty() || !from.latinFontFamily.isEmpty();
    const Doc::BxCharFormat &faces = named ? from : fallback;
    Doc::BxCharFormat look;
    Doc::takeFaces(look, faces);
    // The size falls back by itself, so words with their own face but no size still get the
    // default style's size.
    look.fontSize = from.fontSize > 0 ? from.fontSize : fallback.fontSize;
    return look;
}

// Gives the same face and size as a fresh text format, without the colours, marks or other
// properties the words carry.
QTextCharFormat BxExtendedCanvasPrivate::faceAndSizeFormatOf(const QTextCharFormat &words) const
{
    QTextCharFormat format;
    Doc::charFormatToTextFormat(format, faceAndSizeOf(words));
    return format;
}

// Finds the next size in the given direction. Going up, 13 gives 14 and 72 gives 73; going down,
// 13 gives 12, 8 gives 7, and the result never falls below 1.
double BxExtendedCanvasPrivate::steppedFontSize(double size, int dir)
{
    if (dir > 0) {
        for (double step : kFontSizeSteps) {
            // The margin of 0.01 keeps a size that is off by rounding, such as 11.995, from
            // stepping to the 12 it already stands for.
            if (step > size + 0.01)
                return step;
        }
        return size + 1;
    }
    // Stands only if no listed size is smaller; otherwise the loop overwrites it and, as the sizes
    // rise, ends on the largest one below.
    double next = qMax(size - 1, 1.0);
    for (double step : kFontSizeSteps) {
        if (step < size - 0.01)
            next = step;
    }
    return next;
}

// Returns the new size in points, or 0 when the request is refused. The step is worked out once
// from the size at the cursor, so a selection of mixed sizes ends up in one size.
double BxExtendedCanvas::canvasStepFontSize(int dir)
{
    if (!d->document || d->cursor.isNull() || dir == 0 || d->isViewModelReadOnly()
        || d->isFormModeEnabled())
        return 0.0;
    double size = d->cursor.charFormat().fontPointSize();
    // A format without a point size reports 0, and a default font set in pixels reports -1; both
    // are caught so that the step has a positive size to start from.
    if (size <= 0)
        size = d->document->defaultFont().pointSizeF();
    if (size <= 0)
        size = 10.0;
    const double next = BxExtendedCanvasPrivate::steppedFontSize(size, dir);
    QTextCharFormat change;
    change.setFontPointSize(next);
    d->keepPixelSizeInStep(change);
    if (d->cursor.hasSelection()) {
        d->cursor.beginEditBlock();
        d->cursor.mergeCharFormat(change);
        d->cursor.endEditBlock();
    } else {
        // Only the typing format changes here, so no text is edited and no edit block is needed.
        d->cursor.mergeCharFormat(change);
    }
    update();
    emit contentModified();
    return next;
}

// Cycles the selection through three forms: "HELLO WORLD" becomes "hello world", then "Hello
// World", then capitals again. Mixed text goes to capitals first. Returns true once there are
// words to work on, even if they hold no letters and stay as they were.
bool BxExtendedCanvas::canvasToggleCaseSelection()
{
    if (!d->document || d->cursor.isNull() || d->isViewModelReadOnly() || d->isFormModeEnabled()
        || !d->cursor.hasSelection())
        return false;
    const QString text = d->cursor.selectedText();
    if (text.isEmpty())
        return false;
    QString next;
    if (text == text.toUpper())
        next = text.toLower();
    else if (text == text.toLower())
        next = titleCased(text);
    else
        next = text.toUpper();
    const int start = d->cursor.selectionStart();
    QTextCursor edit(d->document);
    edit.beginEditBlock();
    // Case mapping can change the length: "straße" has six characters and "STRASSE" seven.
    // Positions then no longer match one to one, so the selection is replaced in one piece.
    if (next.size() != text.size()) {
        edit.setPosition(start);
        edit.setPosition(d->cursor.selectionEnd(), QTextCursor::KeepAnchor);
        edit.insertText(next);
    } else {
        // Replacing character by character lets each keep its own format, and as one character
        // goes out for one that comes in, the later positions stay right.
        for (int i = 0; i < text.size(); ++i) {
            if (text.at(i) == next.at(i))
                continue;
            edit.setPosition(start + i);
            edit.setPosition(start + i + 1, QTextCursor::KeepAnchor);
            const QTextCharFormat format = edit.charFormat();
            edit.insertText(QString(next.at(i)), format);
        }
    }
    edit.endEditBlock();
    // The words are selected again, by the new length, so that the command can be repeated on
    // them.
    d->cursor.setPosition(start);
    d->cursor.setPosition(start + next.size(), QTextCursor::KeepAnchor);
    update();
    emit contentModified();
    return true;
}

// Removes a style's name from the paragraphs that carry it and leaves their other block properties
// as they are, so they keep their look. Returns whether a paragraph was changed.
bool BxExtendedCanvas::canvasClearStyleName(const QString &name)
{
    if (!d->document || d->isViewModelReadOnly() || d->isFormModeEnabled() || name.isEmpty())
        return false;
    bool changed = false;
    QTextCursor edit(d->document);
    edit.beginEditBlock();
    for (QTextBlock b = d->document->begin(); b.isValid(); b = b.next()) {
        QTextBlockFormat f = b.blockFormat();
        if (!f.hasProperty(BxProperty::BxStyleName)
            || f.stringProperty(BxProperty::BxStyleName) != name)
            continue;
        // The property has to be cleared on a copy that is then set whole; merging a format
        // without it would leave the name in place.
        f.clearProperty(BxProperty::BxStyleName);
        edit.setPosition(b.position());
        edit.setBlockFormat(f);
        changed = true;
    }
    edit.endEditBlock();
    // Without a match the document was not touched, so neither a repaint nor a signal follows.
    if (changed) {
        update();
        emit contentModified();
    }
    return changed;
}

// ---- lists, picture bullets, drop caps ------------------------------------------------

bool BxExtendedCanvasPrivate::formatRefused() const
{
    return !document || cursor.isNull() || isViewModelReadOnly() || isFormModeEnabled();
}

// Sets the caret paragraph's format as a whole, so callers pass a changed copy of the current one:
// properties they cleared really go. A separate cursor does the edit, which leaves the user's
// selection alone, and only the caret's paragraph changes even when the selection spans several.
void BxExtendedCanvasPrivate::writeCaretBlockFormat(const QTextBlockFormat &format)
{
    QTextCursor at(document);
    at.setPosition(cursor.block().position());
    at.setBlockFormat(format);
    q->update();
    emit q->contentChanged();
    emit q->contentModified();
}

void BxExtendedCanvas::canvasApplyList(const QString &type)
{
    d->scheduleCaretStateRefresh();
    if (d->formatRefused())
        return;
    // A type that matches no known kind leaves both at 0, and with remove preset to true that
    // takes an existing list away.
    int bullet = 0;
    int numbering = 0;
    QString custom;
    for (const ListKind &kind : kListKinds) {
        if (type == QLatin1String(kind.key)) {
            bullet = kind.bullet;
            numbering = kind.numbering;
            if (kind.character)
                custom = QString(QChar(kind.character));
            break;
        }
    }
    QTextBlockFormat f = d->cursor.block().blockFormat();
    const int currentBullet = f.intProperty(BxProperty::HwpxBulletType);
    const int currentNumbering = f.intProperty(BxProperty::HwpxNumberingType);
    // Choosing the list the paragraph already has takes the list away; any
    // other choice gives the paragraph that one.
    bool remove = true;
    if (bullet > 0)
        remove = bullet == currentBullet && currentNumbering == 0
                 && custom == f.stringProperty(BxProperty::HwpxBulletCustomChar);
    else if (numbering > 0)
        remove = numbering == currentNumbering && currentBullet == 0;
    // Whether the list goes or changes, a picture from an earlier bullet must not stay behind.
    f.clearProperty(BxProperty::BxBulletImage);
    f.clearProperty(BxProperty::BxBulletImageMime);
    if (remove) {
        f.clearProperty(BxProperty::HwpxBulletType);
        f.clearProperty(BxProperty::HwpxNumberingType);
        f.clearProperty(BxProperty::HwpxBulletCustomChar);
        f.setLeftMargin(0);
    } else {
        f.setProperty(BxProperty::HwpxBulletType, bullet);
        f.setProperty(BxProperty::HwpxNumberingType, numbering);
        if (custom.isEmpty())
            f.clearProperty(BxProperty::HwpxBulletCustomChar);
        else
            f.setProperty(BxProperty::HwpxBulletCustomChar, custom);
        // Only raises the margin: a paragraph already indented further, say by 48, stays there.
        if (f.leftMargin() < kListMinIndent)
            f.setLeftMargin(kListMinIndent);
    }
    d->writeCaretBlockFormat(f);
}

bool BxExtendedCanvasPrivate::isListItem(const QTextBlock &block)
{
    const QTextBlockFormat f = block.blockFormat();
    // An absent property reads as 0, so paragraphs that never were in a list need no test of their
    // own.
    return f.intProperty(BxProperty::HwpxBulletType) > 0 || f.intProperty(BxProperty::HwpxNumberingType) > 0;
}

// Moves the list items the selection touches one level in or out. False means the key was not for
// the list; true means it was taken, even when an item already stood at the outermost or innermost
// level and nothing moved.
bool BxExtendedCanvasPrivate::moveListLevel(bool deeper)
{
    if (!isListItem(cursor.block()))
        return false;
    const QTextBlock first = document->findBlock(cursor.selectionStart());
    const QTextBlock last = document->findBlock(cursor.selectionEnd());
    // Within the words of one item Tab is a tab; Shift+Tab anywhere in an
    // item moves it up.
    if (deeper && first == last && (cursor.hasSelection() || cursor.positionInBlock() != 0))
        return false;
    QTextCursor edit(document);
    edit.beginEditBlock();
    // Paragraphs between the items that belong to no list are passed over.
    for (QTextBlock b = first; b.isValid(); b = b.next()) {
        if (isListItem(b)) {
            QTextBlockFormat f = b.blockFormat();
            const int level = std::max(0, f.intProperty(BxProperty::HwpxNumberingLevel));
            // Level 8 going deeper stays 8 and level 0 going up stays 0; the comparison below then
            // leaves the paragraph untouched.
            const int moved = std::clamp(level + (deeper ? 1 : -1), 0, kMaxListLevel);
            if (moved != level) {
                // Level 0 is kept as the absence of the property, which reads back as 0.
                if (moved > 0)
                    f.setProperty(BxProperty::HwpxNumberingLevel, moved);
                else
                    f.clearProperty(BxProperty::HwpxNumberingLevel);
                // The number's text was the old level's; the new level shows
                // its own counter.
                f.clearProperty(BxProperty::BxParaListLevelText);
                // The margin moves with the level but keeps room for the mark: 48 going one level
                // deeper becomes 72, while 30 going up would be 6 and is held at 24.
                f.setLeftMargin(std::max(kListMinIndent, f.leftMargin() + (moved - level) * kListLevelStep));
                edit.setPosition(b.position());
                edit.setBlockFormat(f);
            }
        }
        if (b == last)
            break;
    }
    edit.endEditBlock();
    return true;
}

// Turns an empty list item back into a plain paragraph and reports whether it did. It only edits
// the format; unlike writeCaretBlockFormat it neither repaints nor emits a signal.
bool BxExtendedCanvasPrivate::endListAtEmptyItem()
{
    const QTextBlock block = cursor.block();
    // A block's length includes its separator, so an empty paragraph has length 1.
    if (cursor.hasSelection() || block.length() > 1 || !isListItem(block))
        return false;
    QTextBlockFormat f = block.blockFormat();
    // The level, the number's text and the picture go along with the list type, so that a list
    // begun here later does not pick up leftovers.
    for (const int key : {int(BxProperty::HwpxBulletType), int(BxProperty::HwpxNumberingType),
                          int(BxProperty::HwpxBulletCustomChar), int(BxProperty::HwpxNumberingLevel),
                          int(BxProperty::BxParaListLevelText), int(BxProperty::BxBulletImage),
                          int(BxProperty::BxBulletImageMime)})
        f.clearProperty(key);
    f.setLeftMargin(0);
    QTextCursor at(document);
    at.setPosition(block.position());
    at.setBlockFormat(f);
    return true;
}

bool BxExtendedCanvas::canvasApplyPictureBullet(const QByteArray &data, const QString &mimeType)
{
    d->scheduleCaretStateRefresh();
    if (d->formatRefused())
        return false;
    // Bytes that do not decode to an image are refused before the paragraph is touched, so a
    // failed request leaves the old bullet in place.
    if (data.isEmpty() || QImage::fromData(data).isNull())
        return false;
    QTextBlockFormat f = d->cursor.block().blockFormat();
    f.setProperty(BxProperty::HwpxBulletType, 6);
    // A paragraph is either bulleted or numbered, so an earlier numbering is set to 0 along with
    // the new bullet.
    f.setProperty(BxProperty::HwpxNumberingType, 0);
    f.clearProperty(BxProperty::HwpxBulletCustomChar);
    // The encoded bytes are stored as given, not the decoded image, which is why their type is
    // stored beside them.
    f.setProperty(BxProperty::BxBulletImage, data);
    f.setProperty(BxProperty::BxBulletImageMime,
                  mimeType.isEmpty() ? QStringLiteral("image/png") : mimeType);
    if (f.leftMargin() < kListMinIndent)
        f.setLeftMargin(kListMinIndent);
    d->writeCaretBlockFormat(f);
    return true;
}

// Sets or removes the drop cap of the caret paragraph. A mode other than "dropped" or "margin"
// removes it, and that also counts as success.
bool BxExtendedCanvas::canvasApplyDropCap(const QString &mode, int lines)
{
    d->scheduleCaretStateRefresh();
    if (d->formatRefused())
        return false;
    const int kind = mode == QLatin1String("dropped") ? 1 : mode == QLatin1String("margin") ? 2 : 0;
    QTextBlockFormat f = d->cursor.block().blockFormat();
    if (kind == 0) {
        f.clearProperty(BxProperty::BxDropCap);
        f.clearProperty(BxProperty::BxDropCapLines);
    } else {
        f.setProperty(BxProperty::BxDropCap, kind);
        // A height outside 2 to 5 lines is not cut to the nearest bound but replaced by 3: asking
        // for 7 gives 3, asking for 5 gives 5.
        f.setProperty(BxProperty::BxDropCapLines, lines >= 2 && lines <= 5 ? lines : 3);
    }
    d->writeCaretBlockFormat(f);
    return true;
}

} // namespace brixo::Pennix
