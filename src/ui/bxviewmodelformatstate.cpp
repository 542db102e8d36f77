// Format state and model-path format access.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"
#include "ui/bxparagraphedit.h"

#include "doc/bxcursor.h"
#include "doc/bxparagraph.h"

#include <QHash>

#include <cmath>

namespace brixo::Ui {

using namespace brixo::Doc;

namespace {

// An invalid colour becomes an empty string, and QColor reads an empty string back as invalid, so
// "no colour set" survives a trip through the property maps. HexRgb writes #rrggbb without alpha,
// so two colours that differ only in opacity get the same name.
QString colorName(const QColor &color)
{
    return color.isValid() ? color.name(QColor::HexRgb) : QString();
}

// Shared lookup for the index-based format calls and for refreshFormatState. It gives null for no
// document, no section, no block or a block of another type, so callers need one null check. The
// type test must come before the static_cast, which checks nothing itself. The caller does not own
// the result: the block stays with its section.
BxParagraph *formatParagraphAt(BxDocument *doc, int sectionIdx, int blockIdx)
{
    if (!doc)
        return nullptr;
    BxSection *section = doc->section(sectionIdx);
    BxBlock *block = section ? section->blockAt(blockIdx) : nullptr;
    if (!block || block->type() != BxBlockType::Paragraph)
        return nullptr;
    return static_cast<BxParagraph *>(block);
}

// Assigns value to target when it differs and records that something changed.
template <typename T>
void assign(T &target, const T &value, bool &changed)
{
    // changed is only ever raised here, never cleared, so one flag can run through a long row of
    // assigns and tell at the end whether any of them made a difference. Both arguments must have
    // exactly the same type T, which is why callers convert with int() or toBool() first.
    if (target != value) {
        target = value;
        changed = true;
    }
}

} // namespace

// With valid false the map still carries every key, filled from the format passed in, so a reader
// must look at "valid" before using the rest. Underline is a number in the model and is flattened
// to on or off here.
QVariantMap charFormatToMap(const BxCharFormat &format, bool valid)
{
    return {
        {QStringLiteral("valid"), valid},
        {QStringLiteral("bold"), format.bold},
        {QStringLiteral("italic"), format.italic},
        {QStringLiteral("underline"), format.underline != 0},
        {QStringLiteral("strikethrough"), format.strikethrough},
        {QStringLiteral("fontFamily"), format.fontFamily},
        {QStringLiteral("fontSize"), format.fontSize},
        {QStringLiteral("color"), colorName(format.color)},
        {QStringLiteral("bgColor"), colorName(format.bgColor)},
    };
}

// Follows the same "valid" convention as charFormatToMap. The "lineSpacing" key carries
// lineSpacingValue.
QVariantMap paraFormatToMap(const BxParaFormat &format, bool valid)
{
    return {
        {QStringLiteral("valid"), valid},
        {QStringLiteral("alignment"), format.alignment},
        {QStringLiteral("leftIndent"), format.leftIndent},
        {QStringLiteral("rightIndent"), format.rightIndent},
        {QStringLiteral("firstLineIndent"), format.firstLineIndent},
        {QStringLiteral("spaceBefore"), format.spaceBefore},
        {QStringLiteral("spaceAfter"), format.spaceAfter},
        {QStringLiteral("lineSpacing"), format.lineSpacingValue},
    };
}

// ---- refreshing the current format ------------------------------------------------

void BxEditorViewModel::refreshFormatStateFromCanvas()
{
    // Copies what the canvas reports at its cursor into the cached fields and emits formatChanged
    // at most once, after all of them are up to date, so that listeners never see a half-updated
    // state.
    if (!d->hasCanvas())
        return;
    const QVariantMap chr = d->callCanvas("canvasCurrentCharFormat", QVariantMap());
    const QVariantMap blk = d->callCanvas("canvasCurrentBlockFormat", QVariantMap());
    // An empty character map counts as no answer. Going on would read every missing key as false
    // or 0 and switch off the cached bold, italic and the rest.
    if (chr.isEmpty())
        return;

    bool changed = false;
    assign(d->isBold, chr.value(QStringLiteral("bold")).toBool(), changed);
    assign(d->isItalic, chr.value(QStringLiteral("italic")).toBool(), changed);
    assign(d->isUnderline, chr.value(QStringLiteral("underline")).toBool(), changed);
    assign(d->isStrikethrough, chr.value(QStringLiteral("strikethrough")).toBool(), changed);
    assign(d->isCharBorder, chr.value(QStringLiteral("charBorder")).toBool(), changed);
    assign(d->isSubscript, chr.value(QStringLiteral("subscript")).toBool(), changed);
    assign(d->isSuperscript, chr.value(QStringLiteral("superscript")).toBool(), changed);
    // A missing size reads as 0, and then the last known size stays.
    const double size = chr.value(QStringLiteral("fontSize")).toDouble();
    if (size > 0)
        assign(d->currentFontSize, size, changed);
    // The family falls back in two steps, first to the default style of the document and then to a
    // fixed name, so the cached family is never left empty.
    QString family = chr.value(QStringLiteral("fontFamily")).toString();
    if (family.isEmpty() && d->document)
        family = d->document->defaultStyle().charFormat.fontFamily;
    if (family.isEmpty())
        family = QStringLiteral("Malgun Gothic");
    assign(d->currentFontFamily, family, changed);
    // A missing width reads as 0. Anything below 1 is taken as the normal width of 100 percent.
    int width = chr.value(QStringLiteral("charWidth")).toInt();
    if (width < 1)
        width = 100;
    assign(d->currentCharWidth, width, changed);
    // 95 gives -5 and 120 gives 20. A missing value reads as 0 and means no extra spacing; without
    // that case it would come out as -100.
    const double spacing = chr.value(QStringLiteral("letterSpacing")).toDouble();
    // The canvas holds 자간 as percentage spacing 100 + value whatever the
    // character width (장평), so the width takes no part in reading it back.
    const int letterSpacing = spacing <= 0 ? 0 : int(std::round(spacing - 100.0));
    assign(d->currentLetterSpacing, letterSpacing, changed);

    // The paragraph values are refreshed only when the canvas returned a block format. Otherwise
    // the earlier ones stay, while the character values above are still taken over.
    if (!blk.isEmpty()) {
        // Turns Qt alignment flags into the model's numbers: 1 centre, 2 right, 3 justify. Left,
        // or no horizontal flag at all, stays 0. The flags are tested as bits because the value
        // may also hold vertical alignment.
        const int flags = blk.value(QStringLiteral("alignment")).toInt();
        int alignment = 0;
        if (flags & Qt::AlignHCenter)
            alignment = 1;
        else if (flags & Qt::AlignRight)
            alignment = 2;
        else if (flags & Qt::AlignJustify)
            alignment = 3;
        assign(d->currentAlignment, alignment, changed);
        assign(d->currentLeftIndent, blk.value(QStringLiteral("leftIndent")).toDouble(), changed);
        assign(d->currentRightIndent, blk.value(QStringLiteral("rightIndent")).toDouble(), changed);
        assign(d->currentFirstLineIndent, blk.value(QStringLiteral("firstLineIndent")).toDouble(),
               changed);
        assign(d->currentSpaceBefore, blk.value(QStringLiteral("spaceBefore")).toDouble(), changed);
        assign(d->currentSpaceAfter, blk.value(QStringLiteral("spaceAfter")).toDouble(), changed);
        assign(d->currentLineSpacing, blk.value(QStringLiteral("lineSpacingMultiple")).toDouble(),
               changed);
        // An empty bullet key or style name leaves the cached one as it was, so neither can be
        // cleared from here.
        const QString bullet = blk.value(QStringLiteral("bulletKey")).toString();
        if (!bullet.isEmpty())
            assign(d->currentBullet, bullet, changed);
        const QString style = blk.value(QStringLiteral("styleName")).toString();
        if (!style.isEmpty())
            assign(d->currentStyleName, style, changed);
    }

    // An empty or unreadable colour string gives an invalid QColor, and the previous font colour
    // then stays. The highlight below is handled the same way.
    const QColor color(chr.value(QStringLiteral("color")).toString());
    if (color.isValid())
        assign(d->currentFontColor, color, changed);
    const QColor highlight(chr.value(QStringLiteral("highlight")).toString());
    if (highlight.isValid())
        assign(d->currentHighlightColor, highlight, changed);

    if (changed)
        Q_EMIT formatChanged();
}

// Uses the canvas as the source when there is one and otherwise works the state out from the model
// at the cursor. Both ways end in checkCompatibility, but the model way returns before it when
// there is no section or the cursor is not in a paragraph.
void BxEditorViewModelPrivate::refreshFormatState()
{
    if (hasCanvas()) {
        q->refreshFormatStateFromCanvas();
        q->checkCompatibility();
        return;
    }
    if (!document || document->sectionCount() == 0)
        return;
    const BxPosition at = cursor->position();
    const BxParagraph *paragraph = formatParagraphAt(document.get(), at.section, at.block);
    if (!paragraph)
        return;
    // The paragraph style is the base and the format of the run at the cursor is merged over it. A
    // run index outside the list, as in a paragraph without runs, leaves the style alone in
    // effect.
    BxCharFormat format = document->resolvedStyle(paragraph->styleName).charFormat;
    if (at.run >= 0 && at.run < paragraph->runs.size())
        format = format.mergedWith(paragraph->runs.at(at.run).charFormat);
    // The cursor gets the merged format too, so that it agrees with the state shown by the view
    // model.
    cursor->setCharFormat(format);

    bool changed = false;
    if (!format.fontFamily.isEmpty())
        assign(currentFontFamily, format.fontFamily, changed);
    // Sizes are compared with qFuzzyCompare so that a rounding difference alone does not count as
    // a change. A size of 0 or less is treated as not set and keeps the last one.
    if (format.fontSize > 0 && !qFuzzyCompare(format.fontSize, currentFontSize)) {
        currentFontSize = format.fontSize;
        changed = true;
    }
    assign(isBold, format.bold, changed);
    assign(isItalic, format.italic, changed);
    assign(isUnderline, format.underline != 0, changed);
    assign(isStrikethrough, format.strikethrough, changed);
    // verticalAlign holds one number, so subscript (2) and superscript (1) can never both be on by
    // this path.
    assign(isSubscript, format.verticalAlign == 2, changed);
    assign(isSuperscript, format.verticalAlign == 1, changed);
    if (format.color.isValid())
        assign(currentFontColor, format.color, changed);
    if (format.bgColor.isValid())
        assign(currentHighlightColor, format.bgColor, changed);
    // The casts cut off the fraction, so a spacing of 2.7 is cached as 2.
    assign(currentLetterSpacing, int(format.letterSpacing), changed);
    assign(currentCharWidth, int(format.charWidth), changed);
    assign(currentAlignment, paragraph->paraFormat->alignment, changed);
    if (changed)
        Q_EMIT q->formatChanged();
    q->checkCompatibility();
}

// ---- model-path format access ------------------------------------------------------

QVariantMap BxEditorViewModel::getCharPropertiesAt(int sectionIdx, int blockIdx, int charOffset)
{
    // Reports the format of the run itself, without merging the paragraph style as
    // refreshFormatState does. A missing paragraph and an offset with no run both end as -1 and
    // give the map with "valid" false.
    const BxParagraph *p = formatParagraphAt(d->document.get(), sectionIdx, blockIdx);
    const int run = p ? runIndexAtOffset(*p, charOffset) : -1;
    if (run < 0)
        return charFormatToMap(BxCharFormat(), false);
    return charFormatToMap(p->runs.at(run).charFormat, true);
}

QVariantMap BxEditorViewModel::getParaPropertiesAt(int sectionIdx, int blockIdx)
{
    const BxParagraph *p = formatParagraphAt(d->document.get(), sectionIdx, blockIdx);
    return p ? paraFormatToMap(p->paraFormat, true) : paraFormatToMap(BxParaFormat(), false);
}

int BxEditorViewModel::findOrCreateFontId(const QString &name)
{
    // The id is computed from the name and stored nowhere. The fixed seed makes equal names give
    // equal ids, and the mask clears the top bit so that the int is never negative.
    return int(qHash(name, 0) & 0x7fffffffu);
}

bool BxEditorViewModel::applyCharFormat(int sectionIdx, int blockIdx, int startOff, int endOff,
                                        const QVariantMap &props)
{
    // Offsets count UTF-16 units from the start of the paragraph, with endOff exclusive. An empty
    // or reversed range is refused here, before any structural edit begins.
    if (d->readOnly || !d->document || startOff < 0 || startOff >= endOff)
        return false;
    d->beginStructural();
    BxParagraph *p = formatParagraphAt(d->document.get(), sectionIdx, blockIdx);
    if (!p)
        return false;
    int c = 0;
    for (BxRun &run : p->runs) {
        const int e = c + int(run.text.size());
        // The run covers c up to but not including e. With runs at 0-5 and 5-11 and the range 5-8,
        // the first fails since 5 < 5 is false, and the second passes since 5 < 11 and 5 < 8.
        if (startOff < e && c < endOff) {
            BxCharFormat &f = *run.charFormat;
            // Only keys present in props are written, so a caller can change one property and
            // leave the others alone.
            if (props.contains(QStringLiteral("bold")))
                f.bold = props.value(QStringLiteral("bold")).toBool();
            if (props.contains(QStringLiteral("italic")))
                f.italic = props.value(QStringLiteral("italic")).toBool();
            if (props.contains(QStringLiteral("underline")))
                f.underline = props.value(QStringLiteral("underline")).toBool() ? 1 : 0;
            if (props.contains(QStringLiteral("fontSize")))
                f.fontSize = props.value(QStringLiteral("fontSize")).toDouble();
            if (props.contains(QStringLiteral("fontFamily")))
                f.fontFamily = props.value(QStringLiteral("fontFamily")).toString();
            // An empty string gives an invalid colour, which removes the colour from the run. This
            // matches what colorName returns for a colour that is not set.
            if (props.contains(QStringLiteral("color")))
                f.color = QColor(props.value(QStringLiteral("color")).toString());
            if (props.contains(QStringLiteral("bgColor")))
                f.bgColor = QColor(props.value(QStringLiteral("bgColor")).toString());
        }
        c = e;
    }
    d->endStructural();
    return true;
}

bool BxEditorViewModel::applyParaFormatAt(int sectionIdx, int blockIdx, const QVariantMap &props)
{
    if (d->readOnly || !d->document)
        return false;
    d->beginStructural();
    BxParagraph *p = formatParagraphAt(d->document.get(), sectionIdx, blockIdx);
    if (!p)
        return false;
    BxParaFormat &f = *p->paraFormat;
    // As in applyCharFormat, a key that is absent leaves its value untouched, while a key that is
    // present is written even when it is 0.
    if (props.contains(QStringLiteral("alignment")))
        f.alignment = props.value(QStringLiteral("alignment")).toInt();
    if (props.contains(QStringLiteral("leftIndent")))
        f.leftIndent = props.value(QStringLiteral("leftIndent")).toDouble();
    if (props.contains(QStringLiteral("rightIndent")))
        f.rightIndent = props.value(QStringLiteral("rightIndent")).toDouble();
    if (props.contains(QStringLiteral("spaceBefore")))
        f.spaceBefore = props.value(QStringLiteral("spaceBefore")).toDouble();
    if (props.contains(QStringLiteral("spaceAfter")))
        f.spaceAfter = props.value(QStringLiteral("spaceAfter")).toDouble();
    d->endStructural();
    return true;
}

} // namespace brixo::Ui
